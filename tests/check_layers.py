#!/usr/bin/env python3
"""Checks the layers on what the build really does, not on what its files seem to say: the
targets, sources, compile flags and link dependencies come from CMake's file API (the codemodel
reply in the build tree), and the headers each object was compiled from come from ninja's
dependency log, which the compiler wrote. So a link through a variable, a generator expression or
link_libraries, a source added from another folder, an include the preprocessor resolves in a way
no text scan sees (a comment inside it, a macro, an unusual suffix), and a Qt module that a
target reaches through its links are all judged as the compiler and linker see them.

Every folder library may depend only on the folders below its own; no library may use a
program's own code; nothing below the views may use Qt's widget modules; and no targets may
depend on each other in a cycle. Run by ctest on the build tree it runs in; prints each offence.

Data flows down only: core <- foil, plane <- engines, project <- views <- modules <- app.
"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys

DATA = {'core', 'foil', 'plane'}
ENGINES = {'xfoil', 'analysis3d'}
LOW = DATA | ENGINES | {'project', 'resources'}
# graph is the headless model and painting of the 2-D graphs, view3d/gl the headless geometry of
# the 3-D views: both sit below the view widgets beside them.
VIEWS = {'widgets', 'graph', 'graphwidget', 'view3d', 'view3d/gl'}
MODULES = {'foilanalysis', 'design', 'inverse', 'planemodule', 'editors', 'analysis3d/dialogs'}

ALLOWED = {
    'core': set(),
    'foil': {'core'},
    'plane': {'foil', 'core'},
    'xfoil': {'foil', 'plane', 'core'},
    'analysis3d': {'foil', 'plane', 'core'},
    'project': {'foil', 'plane', 'core'},
    'resources': set(),
    'widgets': LOW,
    'view3d/gl': LOW,
    'graph': LOW,
    # The graph's widget and settings dialog use the shared numeric and line-style widgets.
    'graphwidget': LOW | {'graph', 'widgets'},
    # The 3-D view links the shared widgets for two files only (see WIDGET_FILES).
    'view3d': LOW | {'view3d/gl', 'widgets'},
    'app': LOW | VIEWS | MODULES,
    'program': LOW,
}
for module in MODULES:
    ALLOWED[module] = LOW | VIEWS
# The wing and plane module opens the editors and the windows of the 3-D analyses.
ALLOWED['planemodule'] |= {'editors', 'analysis3d/dialogs'}

# The 3-D styles dialog edits its rows with the same line-style buttons and picker; the 3-D scales
# panel uses the shared numeric edits. The rest of view3d paints and takes input only.
WIDGET_FILES = {'view3d': ('view3d/W3dPrefsDlg.', 'view3d/GL3DScales.')}

# Qt's widget modules, which only the views and the layers above them may use.
WIDGET_QT_MODULES = {'Widgets', 'OpenGLWidgets'}
MAY_USE_QT_WIDGETS = {'widgets', 'graphwidget', 'view3d', 'app'} | MODULES

# Folders whose targets are checks and measurements of the program, free to use all of it.
SKIPPED = {'tests', 'fuzz', 'bench'}
CHECKED_TYPES = {'STATIC_LIBRARY', 'SHARED_LIBRARY', 'MODULE_LIBRARY', 'OBJECT_LIBRARY', 'EXECUTABLE'}
QT_DEFINE = re.compile(r'^QT_([A-Z]+)_LIB$')
QT_LIBRARY = re.compile(r'libQt\d(\w+?)\.(?:so|a|dylib)')
QT_HEADER_DIR = re.compile(r'^Qt[A-Z][A-Za-z]*$')


def folder_of(rel):
    """The layer folder of a path relative to the source root."""
    parts = rel.split('/')
    # A folder's driver/ and tools/ hold programs of their own (command-line drivers, generators),
    # which no library links: they may use every headless library.
    if len(parts) >= 2 and parts[1] in ('driver', 'tools'):
        return 'program'
    if len(parts) >= 2 and parts[0] == 'analysis3d' and parts[1] == 'dialogs':
        return 'analysis3d/dialogs'
    if len(parts) >= 2 and parts[0] == 'view3d' and parts[1] == 'gl':
        return 'view3d/gl'
    return parts[0]


def qt_modules_of_defines(defines):
    names = {m.group(1) for m in map(QT_DEFINE.match, defines) if m}
    return {q for q in WIDGET_QT_MODULES if q.upper() in names}


def qt_module_of_header(path):
    """The Qt module a header outside the program belongs to, from its folder (.../QtWidgets/x.h)."""
    parts = path.split('/')[:-1]
    for part in reversed(parts):
        if QT_HEADER_DIR.match(part):
            return part[2:]
    return None


class Target:
    def __init__(self, data, source_root):
        self.name = data['name']
        self.type = data['type']
        self.id = data['id']
        self.build_dir = data['paths']['build']
        source_dir = data['paths']['source']
        self.source_dir = '' if source_dir == '.' else source_dir
        self.folder = folder_of(self.source_dir) if self.source_dir else '.'
        self.dependencies = [d['id'] for d in data.get('dependencies', [])]
        self.defines = set()
        self.include_dirs = set()
        for group in data.get('compileGroups', []):
            self.defines |= {d['define'] for d in group.get('defines', [])}
            self.include_dirs |= {i['path'] for i in group.get('includes', [])}
        self.link = ' '.join(f['fragment'] for f in data.get('link', {}).get('commandFragments', []))
        self.sources = [s['path'] for s in data.get('sources', []) if not s.get('isGenerated')]
        self.artifacts = [a['path'] for a in data.get('artifacts', [])]
        # A program a folder's CMakeLists makes from its driver/ or tools/ sources is a program.
        compiled = [s for s in self.sources if not os.path.isabs(s) and s.endswith(('.cpp', '.cc', '.cxx', '.c'))]
        if self.type == 'EXECUTABLE' and compiled and all(folder_of(s) == 'program' for s in compiled):
            self.folder = 'program'
        self.where = self.source_dir or '.'
        self.checked = (self.type in CHECKED_TYPES and self.source_dir.split('/')[0] not in SKIPPED
                        and not self.source_dir.startswith('..'))

    def widget_qt_modules(self):
        """Qt widget modules the target compiles or links against, as CMake resolved its links."""
        found = qt_modules_of_defines(self.defines)
        for path in self.include_dirs:
            module = qt_module_of_header(path + '/x.h')
            if module in WIDGET_QT_MODULES:
                found.add(module)
        for m in QT_LIBRARY.finditer(self.link):
            if m.group(1) in WIDGET_QT_MODULES:
                found.add(m.group(1))
        return found


def read_codemodel(build):
    reply = os.path.join(build, '.cmake', 'api', 'v1', 'reply')
    indices = sorted(glob.glob(os.path.join(reply, 'index-*.json')))
    if not indices:
        return None
    with open(indices[-1], encoding='utf-8') as f:
        index = json.load(f)
    entry = index.get('reply', {}).get('codemodel-v2')
    if not entry or 'jsonFile' not in entry:
        return None
    with open(os.path.join(reply, entry['jsonFile']), encoding='utf-8') as f:
        codemodel = json.load(f)
    source_root = os.path.realpath(codemodel['paths']['source'])
    build_root = os.path.realpath(codemodel['paths']['build'])
    targets = []
    # One build type is enough: the links and sources of the program do not depend on it.
    configuration = codemodel['configurations'][0]
    for t in configuration['targets']:
        with open(os.path.join(reply, t['jsonFile']), encoding='utf-8') as f:
            targets.append(Target(json.load(f), source_root))
    return source_root, build_root, targets


def ensure_codemodel(build, cmake):
    """The file API answers only the queries it finds when it generates: the build's CMakeLists
    writes the query, so a tree configured once has none yet, and configuring it again (which
    changes nothing else in it) writes the reply."""
    model = read_codemodel(build)
    if model is None:
        query = os.path.join(build, '.cmake', 'api', 'v1', 'query', 'codemodel-v2')
        os.makedirs(os.path.dirname(query), exist_ok=True)
        open(query, 'a').close()
        done = subprocess.run([cmake, build], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f'configuring {build} again for its target graph failed:\n{done.stdout}{done.stderr}')
        model = read_codemodel(build)
    if model is None:
        sys.exit(f'{build} has no codemodel reply from CMake\'s file API')
    return model


def default_outputs(build, ninja):
    """What a plain build makes: the inputs of ninja's target all, followed through the phony
    targets of the folders."""
    seen, queue = set(), ['all']
    while queue:
        done = subprocess.run([ninja, '-C', build, '-t', 'query'] + queue, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f'ninja could not list what {build} builds:\n{done.stderr}')
        queue = []
        section = None
        for line in done.stdout.splitlines():
            stripped = line.strip()
            if not line.startswith(' '):
                section = None
            elif stripped.startswith('input:'):
                section = 'input'
            elif stripped == 'outputs:':
                section = 'outputs'
            elif section == 'input' and line.startswith('    '):
                name = stripped.split(' ', 1)[-1] if stripped.startswith(('|', '||')) else stripped
                if name not in seen:
                    seen.add(name)
                    if name.endswith('/all'):
                        queue.append(name)
    return seen


def read_ninja_deps(build, ninja):
    """Each object's headers as the compiler reported them, keyed by the object's path in the build."""
    outputs = subprocess.run([ninja, '-C', build, '-t', 'targets', 'all'], capture_output=True, text=True)
    done = subprocess.run([ninja, '-C', build, '-t', 'deps'], capture_output=True, text=True)
    if outputs.returncode != 0 or done.returncode != 0:
        sys.exit(f'ninja could not list the dependencies of {build}:\n{outputs.stderr}{done.stderr}')
    # The log keeps entries of objects the build no longer makes: only the current ones count.
    current = {line.rsplit(': ', 1)[0] for line in outputs.stdout.splitlines() if ': ' in line}
    deps = {}
    headers = None
    for line in done.stdout.splitlines():
        if not line.strip():
            continue
        if not line.startswith(' '):
            obj = line.split(': #deps', 1)[0]
            headers = deps.setdefault(obj, []) if obj in current else None
        elif headers is not None:
            path = line.strip()
            headers.append(path if os.path.isabs(path) else os.path.join(build, path))
    return deps


def relative_to(root, path):
    path = os.path.realpath(path)
    if path == root or path.startswith(root + os.sep):
        return os.path.relpath(path, root).replace(os.sep, '/')
    return None


def may_use(target, folder, rel_file=None):
    if folder == target.folder:
        return True
    if folder == 'program':
        return False
    if folder not in ALLOWED[target.folder]:
        return False
    exceptions = WIDGET_FILES.get(target.folder)
    if folder == 'widgets' and exceptions is not None and rel_file is not None:
        return rel_file.startswith(exceptions)
    return True


def why_not(folder):
    if folder == 'program':
        return 'a program\'s own code, which no library may use'
    if folder not in ALLOWED:
        return f'{folder} has no place in the layers'
    return f'{folder} is not below it'


def check(source_root, build_root, targets, deps, built, errors):
    by_id = {t.id: t for t in targets}
    checked = [t for t in targets if t.checked]
    for t in checked:
        if t.folder not in ALLOWED:
            errors.append(f'{t.where}: target {t.name}: folder {t.folder} has no place in the layers of this check')
    checked = [t for t in checked if t.folder in ALLOWED]

    # Links, as CMake resolved them (the dependencies are already transitive): each offence is
    # named once, where it enters, not again on every target above that inherits it.
    for t in checked:
        closure = {d: by_id[d] for d in t.dependencies if d in by_id}
        for d in sorted(closure.values(), key=lambda x: x.name):
            if not d.checked:
                continue
            if t.id in d.dependencies:
                if t.name < d.name:
                    errors.append(f'{t.where}: targets {t.name} and {d.name} depend on each other')
                continue
            if may_use(t, d.folder):
                continue
            inherited = any(d.id in e.dependencies for e in closure.values() if e.id != d.id)
            if not inherited:
                errors.append(f'{t.where}: {t.folder} target {t.name} links {d.name} ({why_not(d.folder)})')

    # Qt's widget modules, from the compile flags and link lines their usage requirements gave.
    for t in checked:
        if t.folder in MAY_USE_QT_WIDGETS:
            continue
        modules = t.widget_qt_modules()
        for e in (by_id[d] for d in t.dependencies if d in by_id):
            modules -= e.widget_qt_modules()
        for module in sorted(modules):
            errors.append(f'{t.where}: {t.folder} target {t.name} links Qt6::{module} (only the views and above may)')

    # Sources: a target compiles only files of its own folder.
    for t in checked:
        for src in t.sources:
            rel = src if not os.path.isabs(src) else relative_to(source_root, src)
            if rel is None or relative_to(build_root, os.path.join(source_root, rel)) is not None:
                continue
            folder = folder_of(rel)
            if folder != t.folder:
                errors.append(f'{rel}: compiled into {t.folder} target {t.name} ({folder} is not its folder)')

    # Headers, as the compiler read them.
    for t in checked:
        prefix = (t.build_dir + '/' if t.build_dir != '.' else '') + f'CMakeFiles/{t.name}.dir/'
        objects = sorted(obj for obj in deps if obj.startswith(prefix))
        if not objects and any(s.endswith(('.cpp', '.cc', '.cxx', '.c')) for s in t.sources):
            # A target the plain build leaves out (EXCLUDE_FROM_ALL) is judged once it is built.
            if any(a in built for a in t.artifacts):
                errors.append(f'{t.where}: target {t.name} has no dependency record: build the tree before this check')
            continue
        reported = set()
        for obj in objects:
            headers = deps[obj]
            if not headers:
                continue
            first = relative_to(source_root, headers[0])
            compiled = first if first is not None else os.path.relpath(headers[0], build_root)
            for header in headers[1:]:
                if relative_to(build_root, header) is not None:
                    continue
                rel = relative_to(source_root, header)
                if rel is None:
                    module = qt_module_of_header(os.path.realpath(header))
                    if (module in WIDGET_QT_MODULES and t.folder not in MAY_USE_QT_WIDGETS
                            and ('Qt', module) not in reported):
                        reported.add(('Qt', module))
                        errors.append(f'{compiled}: {t.folder} target {t.name} includes Qt{module} header '
                                      f'{os.path.basename(header)} (only the views and above may)')
                    continue
                folder = folder_of(rel)
                if rel in reported or may_use(t, folder, first):
                    continue
                reported.add(rel)
                errors.append(f'{compiled}: {t.folder} target {t.name} includes {rel} ({why_not(folder)})')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('build', help='the configured and built build tree')
    parser.add_argument('--cmake', default='cmake')
    parser.add_argument('--ninja', default=None, help='defaults to the make program the tree was configured with')
    args = parser.parse_args()
    build = os.path.realpath(args.build)
    if not os.path.isfile(os.path.join(build, 'build.ninja')):
        sys.exit(f'{build}: the layer check reads ninja\'s dependency log: configure the tree with -G Ninja')
    ninja = args.ninja
    if ninja is None:
        ninja = 'ninja'
        with open(os.path.join(build, 'CMakeCache.txt'), encoding='utf-8', errors='replace') as f:
            for line in f:
                if line.startswith('CMAKE_MAKE_PROGRAM:'):
                    ninja = line.split('=', 1)[1].strip()
    source_root, build_root, targets = ensure_codemodel(build, args.cmake)
    deps = read_ninja_deps(build, ninja)
    built = default_outputs(build, ninja)
    errors = []
    check(source_root, build_root, targets, deps, built, errors)
    for e in errors:
        print(e)
    print(f'{len(errors)} layer violation(s)' if errors else
          f'{sum(t.checked for t in targets)} targets include, compile and link downwards only')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
