#!/usr/bin/env python3
"""Checks that every folder of the program includes only headers of the folders below it, that
every folder library links only libraries of the folders below it, and that no CMake target needs
a link-cycle workaround. Run by ctest; prints each offending line.

Data flows down only: core <- foil, plane <- engines, project <- views <- modules <- app.
"""
import os
import re
import sys

DATA = {'core', 'foil', 'plane'}
ENGINES = {'xfoil', 'analysis3d'}
LOW = DATA | ENGINES | {'project', 'resources'}
# view3d/gl is the headless geometry of the 3-D views: it sits below the view widgets beside it.
VIEWS = {'widgets', 'graph', 'view3d', 'view3d/gl'}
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
    'view3d': LOW | {'view3d/gl'},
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
# The libraries that hold those files.
WIDGET_LIBRARIES = {'graphwidget', 'view3d'}

SKIPPED = {'tests', 'fuzz', 'bench', 'build', 'cmake'}
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
CMAKE_COMMAND = re.compile(r'\b(add_library|target_link_libraries)\s*\(([^)]*)\)', re.IGNORECASE)


def folder_of(path):
    parts = path.split('/')
    # A folder's driver/ and tools/ hold programs of their own (command-line drivers, generators),
    # which no library links: they may use every headless library.
    if len(parts) >= 3 and parts[1] in ('driver', 'tools'):
        return 'program'
    if len(parts) >= 3 and parts[0] == 'analysis3d' and parts[1] == 'dialogs':
        return 'analysis3d/dialogs'
    if len(parts) >= 3 and parts[0] == 'view3d' and parts[1] == 'gl':
        return 'view3d/gl'
    return parts[0]


def below(source, target, widgets_allowed):
    allowed = ALLOWED[source] | ({'widgets'} if widgets_allowed else set())
    return target == source or target in allowed


def resolve_include(root, rel_dir, m):
    """The included file relative to the root, or None for a header from outside the program."""
    if m.group(1) is not None:
        # A quoted name is looked up beside the including file first, then on the include path.
        beside = os.path.normpath(os.path.join(rel_dir, m.group(1))).replace(os.sep, '/')
        if not beside.startswith('../') and os.path.isfile(os.path.join(root, beside)):
            return beside
        name = m.group(1)
    else:
        name = m.group(2)
    name = os.path.normpath(name).replace(os.sep, '/')
    if '/' not in name or name.startswith('../'):
        return None
    return name


def check_includes(root, rel, source, errors):
    rel_dir = os.path.dirname(rel)
    widgets_allowed = rel.startswith(GRAPH_WIDGET_FILES + VIEW3D_WIDGET_FILES)
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            included = resolve_include(root, rel_dir, m)
            if included is None:
                continue
            target = folder_of(included)
            if target == 'program' and source != 'program':
                errors.append(f'{rel}:{number}: {source} must not include {included} '
                              f'(a program\'s own header, which no library may use)')
            elif target in ALLOWED and not below(source, target, widgets_allowed):
                errors.append(f'{rel}:{number}: {source} must not include {included} ({target} is not below it)')


def strip_cmake_comments(text):
    """The text with every comment blanked, newlines kept so that offsets still give line numbers."""
    out = []
    quoted = False
    comment = False
    for c in text:
        if comment:
            if c == '\n':
                comment = False
                out.append(c)
            else:
                out.append(' ')
            continue
        if c == '"':
            quoted = not quoted
        elif c == '#' and not quoted:
            comment = True
            out.append(' ')
            continue
        out.append(c)
    return ''.join(out)


def read_cmake(root, rel, errors):
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
        text = f.read()
    for number, line in enumerate(text.splitlines(), 1):
        if 'LINK_INTERFACE_MULTIPLICITY' in line and not line.lstrip().startswith('#'):
            errors.append(f'{rel}:{number}: a link-cycle workaround: {line.strip()}')
    commands = []
    text = strip_cmake_comments(text)
    for m in CMAKE_COMMAND.finditer(text):
        words = [(w.group(0), text.count('\n', 0, m.start(2) + w.start()) + 1)
                 for w in re.finditer(r'\S+', m.group(2))]
        if words:
            commands.append((m.group(1).lower(), words))
    return commands


def check_links(cmake_files, errors):
    """Each folder library links only the libraries of the folders below its own."""
    libraries = {}
    for rel, commands in cmake_files:
        for command, words in commands:
            if command == 'add_library':
                libraries[words[0][0]] = folder_of(rel)
    for rel, commands in cmake_files:
        for command, words in commands:
            if command != 'target_link_libraries' or words[0][0] not in libraries:
                continue
            name = words[0][0]
            source = libraries[name]
            if source not in ALLOWED:
                errors.append(f'{rel}:{words[0][1]}: folder {source} has no place in the layers of this script')
                continue
            for word, number in words[1:]:
                target = libraries.get(word)
                if target is None:
                    continue
                if target == 'program' and source != 'program':
                    errors.append(f'{rel}:{number}: {source} library {name} must not link {word} '
                                  f'(a program\'s own library, which no library may use)')
                elif target in ALLOWED and not below(source, target, name in WIDGET_LIBRARIES):
                    errors.append(f'{rel}:{number}: {source} library {name} must not link {word} '
                                  f'({target} is not below it)')


def main(root):
    errors = []
    cmake_files = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        rel_dir = os.path.relpath(dirpath, root)
        top = rel_dir.split(os.sep)[0]
        if rel_dir != '.' and (top.startswith('.') or top.startswith('build') or top in SKIPPED):
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/')
            if name == 'CMakeLists.txt' or name.endswith('.cmake'):
                cmake_files.append((rel, read_cmake(root, rel, errors)))
                continue
            if not name.endswith(('.h', '.cpp')) or '/' not in rel:
                continue
            source = folder_of(rel)
            if source not in ALLOWED:
                errors.append(f'{rel}: folder {source} has no place in the layers of this script')
                continue
            check_includes(root, rel, source, errors)
    check_links(cmake_files, errors)
    for e in errors:
        print(e)
    print(f'{len(errors)} layer violation(s)' if errors else 'include and link direction: all folders depend downwards only')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')))
