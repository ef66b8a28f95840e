#!/usr/bin/env python3
"""Builds five_point_foil.plr from the polar-file layout alone: the foil block of one foil
(version 100003, one foil record of version 1006, the count and records of its polars, version
1004), little-endian, 4-byte floats, strings as a signed count byte and Latin-1 bytes, colours as
r + 256 g + 65536 b. The foil has five points; its polar two."""
import os, struct

def text(s):
    b = s.encode('latin-1')
    return struct.pack('<b', len(b)) + b

def colour(r, g, b):
    return struct.pack('<i', r + 256 * g + 65536 * b)

points = [(1.0, 0.0), (0.5, 0.06), (0.0, 0.0), (0.5, -0.04), (1.0, 0.0)]
foil = struct.pack('<i', 1006) + text('F5') + text('five points')
foil += struct.pack('<2i', 1, 2) + colour(10, 20, 30)
foil += struct.pack('<3i', 1, 0, 0)                 # visible, points shown, centre line
foil += struct.pack('<i3f', 0, 0.0, 20.0, 50.0)     # leading-edge flap: off, angle, hinge x, y
foil += struct.pack('<i3f', 0, 0.0, 80.0, 50.0)     # trailing-edge flap
foil += struct.pack('<3f', 1.0, 1.0, 9.0)
for _ in range(2):                                  # base contour, then current contour
    foil += struct.pack('<i', len(points))
    for x, y in points:
        foil += struct.pack('<2f', x, y)

rows = [(0.0, 0.01, 0.005, 0.25, -0.05, 0.6, 0.9, 0.0, -0.8, 200000.0, 0.3),
        (2.0, 0.011, 0.0055, 0.45, -0.052, 0.5, 0.95, 0.0, -1.0, 200000.0, 0.28)]
polar = struct.pack('<i', 1004) + text('F5') + text('T1')
polar += struct.pack('<3i', 1, 1, 1)                # type code (type + 1), Mach law, Reynolds law
polar += struct.pack('<i2f', 200000, 0.0, 0.0)      # Reynolds number, Mach, fixed angle
polar += struct.pack('<i3f', len(rows), 9.0, 1.0, 1.0)
polar += colour(0, 0, 255) + struct.pack('<4i', 0, 1, 1, 0)  # style, width, visible, points shown
for r in rows:                                      # alpha, Cd, Cdp, Cl, Cm, Xtr1, Xtr2, HMom, Cpmin, Re, XCp
    polar += struct.pack('<11f', *r)
polar += struct.pack('<3d', 9.0, 1.0, 1.0)

data = struct.pack('<2i', 100003, 1) + foil + struct.pack('<i', 1) + polar
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'five_point_foil.plr'), 'wb').write(data)
