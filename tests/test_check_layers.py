#!/usr/bin/env python3
"""Runs check_layers.py over small trees: one clean, and one per kind of violation, each of which
must fail and name the offending file and line."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layers.py')

# Everything here depends downwards: each violation below adds one file to this tree.
CLEAN = {
    'core/Vector3d.h': '#pragma once\n',
    'core/CMakeLists.txt': 'add_library(core STATIC Vector3d.h)\ntarget_link_libraries(core PUBLIC Qt6::Core)\n',
    'plane/Wing.h': '#pragma once\n#include "core/Vector3d.h"\n#include <core/Vector3d.h>\n#include <QString>\n',
    'plane/Wing.cpp': '#include "Wing.h"\n#include <vector>\n',
    'plane/CMakeLists.txt': ('add_library(plane STATIC Wing.cpp)\n'
                             '# target_link_libraries(plane PUBLIC analysis3d) in a comment is no link\n'
                             'target_link_libraries(plane\n  PUBLIC core\n  Qt6::Gui)\n'),
    'analysis3d/PanelMesh.h': '#include "plane/Wing.h"\n',
    'analysis3d/CMakeLists.txt': 'add_library(analysis3d STATIC PanelMesh.h)\ntarget_link_libraries(analysis3d PUBLIC plane)\n',
    'analysis3d/driver/Sweep.h': '#include "analysis3d/PanelMesh.h"\n',
    'analysis3d/driver/plumo-wing.cpp': '#include "analysis3d/driver/Sweep.h"\n#include "Sweep.h"\n',
    'analysis3d/driver/CMakeLists.txt': ('add_library(driverlib STATIC Sweep.h)\n'
                                         'add_executable(plumo-wing plumo-wing.cpp)\n'
                                         'target_link_libraries(plumo-wing PRIVATE analysis3d driverlib)\n'),
    'view3d/gl/WingLists.h': '#include "plane/Wing.h"\n',
    'view3d/gl/CMakeLists.txt': 'add_library(view3dgl STATIC WingLists.h)\ntarget_link_libraries(view3dgl PUBLIC plane)\n',
    'view3d/ThreeDWidget.h': '#include "view3d/gl/WingLists.h"\n#include "gl/WingLists.h"\n',
    'view3d/CMakeLists.txt': 'add_library(view3d STATIC ThreeDWidget.h)\ntarget_link_libraries(view3d PUBLIC view3dgl core)\n',
    'tests/plane/test_wing.cpp': '#include "analysis3d/driver/Sweep.h"\n#include "view3d/ThreeDWidget.h"\n',
}

# (what, added files, the offending location the output must name)
VIOLATIONS = [
    ('quoted include upwards', {'plane/Surface.h': '#pragma once\n\n#include "analysis3d/PanelMesh.h"\n'},
     'plane/Surface.h:3:'),
    ('angle include upwards', {'core/Units.h': '#include <QString>\n#include <plane/Wing.h>\n'},
     'core/Units.h:2:'),
    ('relative include upwards', {'plane/sub/Frame.h': '#include "../../analysis3d/PanelMesh.h"\n'},
     'plane/sub/Frame.h:1:'),
    ('library includes a driver header', {'analysis3d/Run.cpp': '#include "analysis3d/driver/Sweep.h"\n'},
     'analysis3d/Run.cpp:1:'),
    ('headless 3-D geometry includes a view widget',
     {'view3d/gl/BodyLists.cpp': '#include "plane/Wing.h"\n#include "view3d/ThreeDWidget.h"\n'},
     'view3d/gl/BodyLists.cpp:2:'),
    ('library links upwards', {'core/CMakeLists.txt': ('add_library(core STATIC Vector3d.h)\n'
                                                       'target_link_libraries(core PUBLIC\n'
                                                       '  Qt6::Core\n  plane)\n')},
     'core/CMakeLists.txt:4:'),
    ('headless 3-D geometry links the view widgets',
     {'view3d/gl/CMakeLists.txt': 'add_library(view3dgl STATIC WingLists.h)\ntarget_link_libraries(view3dgl PUBLIC plane view3d)\n'},
     'view3d/gl/CMakeLists.txt:2:'),
    ('library links a driver library',
     {'analysis3d/CMakeLists.txt': 'add_library(analysis3d STATIC PanelMesh.h)\ntarget_link_libraries(analysis3d PUBLIC plane driverlib)\n'},
     'analysis3d/CMakeLists.txt:2:'),
    ('link-cycle workaround',
     {'plane/CMakeLists.txt': 'add_library(plane STATIC Wing.cpp)\nset_property(TARGET plane PROPERTY LINK_INTERFACE_MULTIPLICITY 3)\n'},
     'plane/CMakeLists.txt:2:'),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    failures = []
    code, output = run(CLEAN)
    if code != 0:
        failures.append(f'clean tree: exit {code}\n{output}')
    for what, added, location in VIOLATIONS:
        code, output = run({**CLEAN, **added})
        lines = [line for line in output.splitlines() if line.startswith(location)]
        if code == 0 or len(lines) != 1 or len(output.splitlines()) != 2:
            failures.append(f'{what}: exit {code}, expected one error at {location}\n{output}')
    for f in failures:
        print('FAIL', f)
    print(f'{len(VIOLATIONS) + 1 - len(failures)} of {len(VIOLATIONS) + 1} trees judged right')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
