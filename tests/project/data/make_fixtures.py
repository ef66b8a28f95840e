#!/usr/bin/env python3
"""Builds the project-file and foil-file fixtures of the project tests from the file layouts alone.

empty_project_head.bin: the 132 bytes an empty project starts with (header, empty wing
sections, empty foil block, empty body/plane sections) and the spline foil record's version.
naca0012_selig.dat: an analytic NACA 0012 in Selig order (trailing edge, upper side, leading
edge, lower side), 6 decimals, with a comment, a blank line, tabs and CRLF line ends.
"""
import math, os, struct

here = os.path.dirname(os.path.abspath(__file__))

# Header values the test sets: units length, area, mass, speed, force, moment; type code
# (type 3 -> 4); mass, V, CoG x, y, z, rho, nu, alpha, beta; method code (2 -> 3); VLM1;
# reserved 123; tilted; wake roll-up.
head = struct.pack('<8i9f5i', 100014, 3, 2, 1, 4, 1, 2, 4,
                   1.5, 12.5, 0.1, 0.02, -0.03, 1.225, 1.5e-5, 2.0, -1.0,
                   3, 1, 123, 1, 0)
head += struct.pack('<3i', 0, 0, 0)            # wings, wing polars, wing operating points
head += struct.pack('<4i', 100003, 0, 0, 0)    # foil block: version, foils, polars, points
head += struct.pack('<3i', 0, 0, 0)            # bodies, planes, plane operating points
head += struct.pack('<i', 100306)              # the spline foil record's version
assert len(head) == 132
open(os.path.join(here, 'empty_project_head.bin'), 'wb').write(head)

def naca0012(n=60):
    xs = [0.5 * (1 - math.cos(math.pi * i / n)) for i in range(n + 1)]
    t = 0.12
    yt = [5 * t * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x**2 + 0.2843 * x**3 - 0.1015 * x**4) for x in xs]
    upper = [(xs[i], yt[i]) for i in range(n, -1, -1)]
    lower = [(xs[i], -yt[i]) for i in range(1, n + 1)]
    return upper + lower

lines = ['NACA 0012 (analytic)  ', '# generated for the tests', '']
for k, (x, y) in enumerate(naca0012()):
    sep = '\t' if k % 3 == 0 else '  '
    lines.append(f' {x:.6f}{sep}{y:.6f}' + ('   # leading edge' if x == 0 else ''))
    if k == 30:
        lines.append('')
open(os.path.join(here, 'naca0012_selig.dat'), 'wb').write(('\r\n'.join(lines) + '\r\n').encode('ascii'))
