#!/usr/bin/env python3
"""Runs every command that the README and the guide show, against the built drivers.

Usage: check_docs.py --foil PLUMO_FOIL --wing PLUMO_WING FILE.md...

Each line of a fenced code block is either one of the two set-up commands (./plumo.sh,
./plumo.sh test, which CI runs itself) or a call of plumo-foil or plumo-wing (a trailing
backslash continues it on the next line). Each call must exit 0 and print something; with
--json every line it prints must be a JSON object holding every field that the documents name
for that driver (and, for plumo-wing, that polar type) in a line such as
    `plumo-wing` JSON fields (types 1, 2, 4): `alpha`, `CL`, ...
Every such list must be checked by at least one command.
"""
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

SETUP = {"./plumo.sh", "./plumo.sh test"}
FIELDS = re.compile(r"^`(plumo-foil|plumo-wing)` JSON fields(?: \(types? ([0-9, ]+)\))?: (.+)$")


def blocks(path):
    """(line number, command words) of each command of the fenced code blocks."""
    inside, pending, start = False, "", 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.lstrip().startswith("```"):
                inside = not inside
                continue
            if not inside or not (pending or line.strip()):
                continue
            if not pending:
                start = number
            if line.endswith("\\"):
                pending += line[:-1] + " "
                continue
            yield start, (pending + line).strip()
            pending = ""


def field_lists(paths):
    lists = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = FIELDS.match(line.strip())
                if m:
                    types = {int(t) for t in re.findall(r"\d+", m.group(2))} if m.group(2) else None
                    lists.append({"driver": m.group(1), "types": types,
                                  "fields": re.findall(r"`([^`]+)`", m.group(3)), "checked": False})
    return lists


def main():
    args = sys.argv[1:]
    drivers = {}
    while args and args[0] in ("--foil", "--wing"):
        drivers["plumo-" + args[0][2:]] = os.path.abspath(args[1])
        args = args[2:]
    paths = args
    lists = field_lists(paths)
    failures, runs, failed = [], 0, 0
    with tempfile.TemporaryDirectory() as work:
        for path in paths:
            for number, text in blocks(path):
                if text in SETUP:
                    continue
                where = "%s:%d" % (os.path.basename(path), number)
                before = len(failures)
                runs += 1
                check(where, text, drivers, lists, work, failures)
                failed += len(failures) > before
    for l in lists:
        if not l["checked"]:
            failures.append("no command checks the %s fields %s" % (l["driver"], ", ".join(l["fields"])))
    if runs == 0:
        failures.append("no command found")
    for f in failures:
        print(f)
    print("%d passed, %d failed" % (runs - failed, failed))
    return 1 if failures else 0


def check(where, text, drivers, lists, work, failures):
    """Runs one command in work and adds what is wrong with it to failures."""
    words = shlex.split(text)
    name = os.path.basename(words[0])
    if name not in drivers:
        failures.append("%s: not a command the tests can run: %s" % (where, text))
        return
    try:
        done = subprocess.run([drivers[name]] + words[1:], cwd=work, capture_output=True, text=True, timeout=300)
    except subprocess.TimeoutExpired:
        failures.append("%s: timed out: %s" % (where, text))
        return
    if done.returncode != 0 or not done.stdout.strip():
        failures.append("%s: exit %d: %s\n%s" % (where, done.returncode, text, done.stderr))
        return
    if "--json" not in words:
        return
    kind = int(words[words.index("--type") + 1]) if "--type" in words else 1
    wanted = [l for l in lists if l["driver"] == name and (l["types"] is None or kind in l["types"])]
    if not wanted:
        failures.append("%s: the documents name no JSON fields for %s type %d" % (where, name, kind))
    for line in done.stdout.splitlines():
        try:
            point = json.loads(line)
        except ValueError:
            failures.append("%s: not a JSON line: %s" % (where, line))
            return
        for l in wanted:
            missing = [k for k in l["fields"] if k not in point]
            if missing:
                failures.append("%s: no field %s in %s" % (where, ", ".join(missing), line))
            l["checked"] = True


if __name__ == "__main__":
    sys.exit(main())
