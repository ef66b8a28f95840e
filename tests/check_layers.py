#!/usr/bin/env python3
"""Checks that every folder of the program includes only headers of the folders below it, and
that no CMake target needs a link-cycle workaround. Run by ctest; prints each offending line.

Data flows down only: core <- foil, plane <- engines, project <- views <- modules <- app.
"""
import os
import re
import sys

DATA = {'core', 'foil', 'plane'}
ENGINES = {'xfoil', 'analysis3d'}
LOW = DATA | ENGINES | {'project', 'resources'}
VIEWS = {'widgets', 'graph', 'view3d'}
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
    'view3d': LOW,
    'graph': LOW,
    'app': LOW | VIEWS | MODULES,
    'program': LOW,
}
for module in MODULES:
    ALLOWED[module] = LOW | VIEWS
# The wing and plane module opens the editors and the windows of the 3-D analyses.
ALLOWED['planemodule'] |= {'editors', 'analysis3d/dialogs'}

# The graph's widget and settings dialog (library graphwidget) use the shared numeric and
# line-style widgets; the graph model and painting beside them link no widgets.
GRAPH_WIDGET_FILES = ('graph/GraphWidget.', 'graph/GraphDlg.')
# The 3-D styles dialog edits its rows with the same line-style buttons and picker; the 3-D
# scales panel uses the shared numeric edits and reads the units and its dock from the host.
VIEW3D_WIDGET_FILES = ('view3d/W3dPrefsDlg.', 'view3d/GL3DScales.')

SKIPPED = {'tests', 'fuzz', 'bench', 'build', 'cmake'}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    parts = path.split('/')
    # A folder's driver/ and tools/ hold programs of their own (command-line drivers, generators),
    # which no library links: they may use every headless library.
    if len(parts) >= 3 and parts[1] in ('driver', 'tools'):
        return 'program'
    if len(parts) >= 3 and parts[0] == 'analysis3d' and parts[1] == 'dialogs':
        return 'analysis3d/dialogs'
    return parts[0]


def main(root):
    errors = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        top = rel_dir.split(os.sep)[0]
        if rel_dir != '.' and (top.startswith('.') or top.startswith('build') or top in SKIPPED):
            dirnames[:] = []
            continue
        for name in filenames:
            rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/')
            if name == 'CMakeLists.txt' or name.endswith('.cmake'):
                with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        if 'LINK_INTERFACE_MULTIPLICITY' in line and not line.lstrip().startswith('#'):
                            errors.append(f'{rel}:{number}: a link-cycle workaround: {line.strip()}')
                continue
            if not name.endswith(('.h', '.cpp')) or '/' not in rel:
                continue
            source = folder_of(rel)
            if source not in ALLOWED:
                errors.append(f'{rel}: folder {source} has no place in the layers of this script')
                continue
            with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or '/' not in m.group(1):
                        continue
                    target = folder_of(m.group(1))
                    if target == source or target not in ALLOWED or target == 'program':
                        continue
                    allowed = ALLOWED[source]
                    if rel.startswith(GRAPH_WIDGET_FILES + VIEW3D_WIDGET_FILES):
                        allowed = allowed | {'widgets'}
                    if target not in allowed:
                        errors.append(f'{rel}:{number}: {source} must not include {m.group(1)} ({target} is not below it)')
    for e in errors:
        print(e)
    print(f'{len(errors)} layer violation(s)' if errors else 'include direction: all folders depend downwards only')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')))
