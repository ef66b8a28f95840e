#!/usr/bin/env python3
"""Runs check_layers.py on small CMake projects, configured and built with ninja: one clean, and
one per way of breaking the layers, each of which must be caught and named, with nothing else
reported. Most of the ways are the ones a text scan of the sources and CMakeLists misses."""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layers.py')
CMAKE = os.environ.get('PLUMO_CMAKE', 'cmake')
NINJA = os.environ.get('PLUMO_NINJA')

TOP = '''cmake_minimum_required(VERSION 3.24)
project(layers LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
file(WRITE ${CMAKE_BINARY_DIR}/.cmake/api/v1/query/codemodel-v2 "")
include_directories(${PROJECT_SOURCE_DIR})
foreach(d core foil plane xfoil analysis3d analysis3d/driver graph widgets graphwidget tests)
  add_subdirectory(${d})
endforeach()
'''

# Everything here depends downwards: each case below replaces or adds a few files.
CLEAN = {
    'CMakeLists.txt': TOP,
    'core/Vector3d.h': '#pragma once\nstruct Vector3d { double x, y, z; };\n',
    'core/Vector3d.cpp': '#include "Vector3d.h"\n',
    'core/CMakeLists.txt': 'add_library(core STATIC Vector3d.cpp)\ntarget_link_libraries(core PUBLIC Qt6::Core)\n',
    'foil/Foil.h': '#pragma once\n#include "core/Vector3d.h"\n',
    'foil/Foil.cpp': '#include "Foil.h"\n',
    'foil/CMakeLists.txt': 'add_library(foil STATIC Foil.cpp)\ntarget_link_libraries(foil PUBLIC core)\n',
    'plane/Wing.h': '#pragma once\n#include "foil/Foil.h"\n',
    'plane/Wing.cpp': '#include "Wing.h"\n#include <core/Vector3d.h>\n#include <vector>\n',
    'plane/CMakeLists.txt': ('add_library(plane STATIC Wing.cpp)\n'
                             '# target_link_libraries(plane PUBLIC xfoil) in a comment is no link\n'
                             'target_link_libraries(plane\n  PUBLIC foil\n  Qt6::Gui)\n'),
    'xfoil/XFoil.h': '#pragma once\n#include "foil/Foil.h"\n',
    'xfoil/XFoil.cpp': '#include "XFoil.h"\n',
    'xfoil/CMakeLists.txt': 'add_library(xfoil STATIC XFoil.cpp)\ntarget_link_libraries(xfoil PUBLIC foil)\n',
    'analysis3d/PanelMesh.h': '#pragma once\n#include "plane/Wing.h"\n',
    'analysis3d/PanelMesh.cpp': '#include "PanelMesh.h"\n',
    'analysis3d/CMakeLists.txt': 'add_library(analysis3d STATIC PanelMesh.cpp)\ntarget_link_libraries(analysis3d PUBLIC plane)\n',
    'analysis3d/driver/Sweep.h': '#pragma once\n#include "analysis3d/PanelMesh.h"\n',
    'analysis3d/driver/Sweep.cpp': '#include "Sweep.h"\n',
    'analysis3d/driver/plumo-wing.cpp': '#include "analysis3d/driver/Sweep.h"\n#include "Sweep.h"\nint main() { return 0; }\n',
    'analysis3d/driver/CMakeLists.txt': ('add_library(driverlib STATIC Sweep.cpp)\n'
                                         'target_link_libraries(driverlib PUBLIC analysis3d)\n'
                                         'add_executable(plumo-wing plumo-wing.cpp)\n'
                                         'target_link_libraries(plumo-wing PRIVATE driverlib xfoil)\n'),
    'graph/Graph.h': '#pragma once\n#include "core/Vector3d.h"\n',
    'graph/Graph.cpp': '#include "Graph.h"\n',
    'graph/CMakeLists.txt': 'add_library(graph STATIC Graph.cpp)\ntarget_link_libraries(graph PUBLIC core Qt6::Gui)\n',
    'widgets/LineBtn.h': '#pragma once\n#include "xfoil/XFoil.h"\n',
    'widgets/LineBtn.cpp': '#include "LineBtn.h"\n#include <QtWidgets/qtwidgetsglobal.h>\n',
    'widgets/CMakeLists.txt': 'add_library(widgets STATIC LineBtn.cpp)\ntarget_link_libraries(widgets PUBLIC xfoil Qt6::Widgets)\n',
    'graphwidget/GraphWidget.h': '#pragma once\n#include "graph/Graph.h"\n#include "widgets/LineBtn.h"\n',
    'graphwidget/GraphWidget.cpp': '#include "GraphWidget.h"\n#include <QtWidgets/qtwidgetsglobal.h>\n',
    'graphwidget/CMakeLists.txt': ('add_library(graphwidget STATIC GraphWidget.cpp)\n'
                                   'target_link_libraries(graphwidget PUBLIC graph widgets Qt6::Widgets)\n'),
    'tests/test_wing.cpp': ('#include "analysis3d/driver/Sweep.h"\n#include "graphwidget/GraphWidget.h"\n'
                            'int main() { return 0; }\n'),
    'tests/CMakeLists.txt': 'add_executable(test_wing test_wing.cpp)\ntarget_link_libraries(test_wing PRIVATE driverlib graphwidget)\n',
}

UP = '#include "Wing.h"\n'

# (what, files replaced or added, the start of each line the check must print, and no other)
CASES = [
    ('a comment inside an include',
     {'plane/Wing.cpp': UP + '#include /* the mesh */ "analysis3d/PanelMesh.h"\n'},
     ['plane/Wing.cpp: plane target plane includes analysis3d/PanelMesh.h (analysis3d is not below it)']),
    ('an include through a macro',
     {'plane/Wing.cpp': UP + '#define MESH "analysis3d/PanelMesh.h"\n#include MESH\n'},
     ['plane/Wing.cpp: plane target plane includes analysis3d/PanelMesh.h']),
    ('a relative include',
     {'plane/Wing.cpp': UP + '#include "../analysis3d/PanelMesh.h"\n'},
     ['plane/Wing.cpp: plane target plane includes analysis3d/PanelMesh.h']),
    ('a .hpp header',
     {'analysis3d/Mesh.hpp': '#pragma once\n', 'plane/Wing.cpp': UP + '#include "analysis3d/Mesh.hpp"\n'},
     ['plane/Wing.cpp: plane target plane includes analysis3d/Mesh.hpp']),
    ('a header reached through a header of its own folder',
     {'plane/Wing.h': '#pragma once\n#include "foil/Foil.h"\n#include "xfoil/XFoil.h"\n'},
     # Every target that includes the header reaches it; each one that may not is named.
     ['plane/Wing.cpp: plane target plane includes xfoil/XFoil.h',
      'analysis3d/PanelMesh.cpp: analysis3d target analysis3d includes xfoil/XFoil.h']),
    ('Qt Widgets headers in core',
     {'core/Vector3d.cpp': '#include "Vector3d.h"\n#include <QtWidgets/qtwidgetsglobal.h>\n'},
     ['core/Vector3d.cpp: core target core includes QtWidgets header qtwidgetsglobal.h']),
    ('a library includes a driver header',
     {'analysis3d/PanelMesh.cpp': '#include "PanelMesh.h"\n#include "analysis3d/driver/Sweep.h"\n'},
     ['analysis3d/PanelMesh.cpp: analysis3d target analysis3d includes analysis3d/driver/Sweep.h (a program']),
    ('graph includes graphwidget',
     {'graph/Graph.cpp': '#include "Graph.h"\n#include "graphwidget/GraphWidget.h"\n'},
     ['graph/Graph.cpp: graph target graph includes graphwidget/GraphWidget.h (graphwidget is not below it)',
      'graph/Graph.cpp: graph target graph includes widgets/LineBtn.h (widgets is not below it)']),
    ('a link through a CMake variable',
     {'plane/CMakeLists.txt': 'add_library(plane STATIC Wing.cpp)\nset(ENGINE xfoil)\ntarget_link_libraries(plane PUBLIC foil ${ENGINE})\n'},
     ['plane: plane target plane links xfoil (xfoil is not below it)']),
    ('a link through a generator expression',
     {'plane/CMakeLists.txt': 'add_library(plane STATIC Wing.cpp)\ntarget_link_libraries(plane PUBLIC foil $<$<BOOL:ON>:xfoil>)\n'},
     ['plane: plane target plane links xfoil (xfoil is not below it)']),
    ('a link through link_libraries',
     {'plane/CMakeLists.txt': 'link_libraries(xfoil)\nadd_library(plane STATIC Wing.cpp)\ntarget_link_libraries(plane PUBLIC foil)\n'},
     ['plane: plane target plane links xfoil (xfoil is not below it)']),
    ('a source added to a lower target with target_sources',
     {'plane/Extra.cpp': '#include "plane/Wing.h"\n',
      'plane/CMakeLists.txt': CLEAN['plane/CMakeLists.txt'] + 'target_sources(foil PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Extra.cpp)\n'},
     ['plane/Extra.cpp: compiled into foil target foil (plane is not its folder)',
      'plane/Extra.cpp: foil target foil includes plane/Wing.h (plane is not below it)']),
    ('plane links Qt6::Widgets',
     {'plane/CMakeLists.txt': 'add_library(plane STATIC Wing.cpp)\ntarget_link_libraries(plane PUBLIC foil Qt6::Widgets)\n'},
     # Named once, where it enters: not again on analysis3d and the driver, which inherit it.
     ['plane: plane target plane links Qt6::Widgets']),
    ('a headless library links a view library',
     {'graph/CMakeLists.txt': 'add_library(graph STATIC Graph.cpp)\ntarget_link_libraries(graph PUBLIC core widgets)\n'},
     # The Qt Widgets it reaches through widgets are the same fault, not a second one.
     ['graph: graph target graph links widgets (widgets is not below it)']),
    ('a library links a driver library',
     {'xfoil/CMakeLists.txt': 'add_library(xfoil STATIC XFoil.cpp)\ntarget_link_libraries(xfoil PUBLIC foil driverlib)\n'},
     ['xfoil: xfoil target xfoil links driverlib (a program']),
    ('a link cycle',
     {'foil/CMakeLists.txt': 'add_library(foil STATIC Foil.cpp)\ntarget_link_libraries(foil PUBLIC core plane)\n'},
     # CMake orders a cycle of static libraries one way; its upward edge is the fault.
     ['foil: foil target foil links plane (plane is not below it)']),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


def judge(files, build_it=True):
    """Configures and builds the tree (without a file-API reply yet, as a first configure leaves
    it), runs the check, and returns (exit code, the check's lines without its summary)."""
    root = tempfile.mkdtemp(prefix='layers-')
    try:
        source, build = os.path.join(root, 'src'), os.path.join(root, 'build')
        write_tree(source, files)
        configure = [CMAKE, '-S', source, '-B', build, '-G', 'Ninja'] + ([f'-DCMAKE_MAKE_PROGRAM={NINJA}'] if NINJA else [])
        commands = [configure, [CMAKE, '--build', build]]
        for command in commands[:2 if build_it else 1]:
            done = subprocess.run(command, capture_output=True, text=True)
            if done.returncode != 0:
                return None, [f'{" ".join(command)} failed:', done.stdout, done.stderr]
        done = subprocess.run([sys.executable, CHECKER, build, '--cmake', CMAKE], capture_output=True, text=True)
        lines = (done.stdout + done.stderr).splitlines()
        return done.returncode, [line.replace(source + '/', '') for line in lines[:-1]]
    finally:
        shutil.rmtree(root, ignore_errors=True)


def verdict(what, files, expected, build_it=True):
    code, lines = judge(files, build_it)
    if code is None:
        return f'{what}: the fixture did not build\n' + '\n'.join(lines)
    unexpected = [line for line in lines if not any(line.startswith(e) for e in expected)]
    missing = [e for e in expected if not any(line.startswith(e) for line in lines)]
    if (code == 0) != (not expected) or unexpected or missing:
        return (f'{what}: exit {code}\n  expected: {expected}\n  missing: {missing}\n'
                f'  unexpected: {unexpected}')
    return None


def main():
    runs = [('clean tree', CLEAN, [])] + [(what, {**CLEAN, **changed}, expected) for what, changed, expected in CASES]
    # Configured, never built: there is nothing to judge the headers by, which must not pass.
    runs.append(('a tree not built', CLEAN,
                 [f'{where}: target {name} has no dependency record: build the tree before this check'
                  for where, name in [('core', 'core'), ('foil', 'foil'), ('plane', 'plane'), ('xfoil', 'xfoil'),
                                      ('analysis3d', 'analysis3d'), ('analysis3d/driver', 'driverlib'),
                                      ('analysis3d/driver', 'plumo-wing'), ('graph', 'graph'),
                                      ('widgets', 'widgets'), ('graphwidget', 'graphwidget')]], False))
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        failures = [f for f in pool.map(lambda run: verdict(*run), runs) if f]
    for f in failures:
        print('FAIL', f)
    print(f'{len(runs) - len(failures)} of {len(runs)} trees judged right')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
