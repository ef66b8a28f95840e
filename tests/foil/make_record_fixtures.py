#!/usr/bin/env python3
"""Builds the byte fixtures of the foil, polar and operating-point records from the record
layouts alone (little-endian int32, 4-byte floats, 8-byte doubles, strings as a signed count
byte and Latin-1 bytes, colours as r + 256 g + 65536 b), without any of the program's code.

    make_record_fixtures.py DIR          writes the fixtures into DIR
    make_record_fixtures.py --check DIR  fails when a committed fixture differs
"""
import struct
import sys
from pathlib import Path


def i32(v):
    return struct.pack('<i', v)


def f32(v):
    return struct.pack('<f', v)


def f64(v):
    return struct.pack('<d', v)


def text(s):
    b = s.encode('latin-1')
    assert len(b) <= 127
    return struct.pack('<b', len(b)) + b


def colour(r, g, b):
    return i32(r + 256 * g + 65536 * b)


def pairs(points):
    return b''.join(f32(a) + f32(b) for a, b in points)


FIVE = [(1, 0), (0.5, 0.05), (0, 0), (0.5, -0.05), (1, 0)]
FIVE_CURRENT = [(1, 0), (0.5, 0.0625), (0, 0), (0.5, -0.0625), (1, 0.1)]
TEN = [(1 - 0.1 * i, 0.01 * i) for i in range(10)]
TWELVE = [(abs(1 - i / 5.5), 0.02 * (i - 5.5)) for i in range(12)]


def foil(version, visible=0, base=FIVE, current=FIVE_CURRENT):
    b = i32(version) + text('Test \u00e9')
    if version > 1005:
        b += text('Symmetric test')
    if version > 1001:
        b += i32(2) + i32(3) + colour(10, 20, 30)
    if version > 1002:
        b += i32(visible)
    if version > 1003:
        b += i32(1) + i32(0)
    if version > 1004:
        b += i32(1) + f32(5.0) + f32(15.0) + f32(40.0)
    b += i32(1) + f32(-7.5) + f32(75.0) + f32(45.0)
    b += f32(1) + f32(1) + f32(9)
    b += i32(len(base)) + pairs(base)
    if version > 1000:
        b += i32(len(current)) + pairs(current)
    return b


POLAR_POINTS = [
    # alpha, Cd, Cdp, Cl, Cm, Xtr1, Xtr2, HMom, Cpmin, Re, XCp
    (-2.0, 0.012, 0.005, -0.2, -0.01, 0.8, 0.3, 0.0, -0.5, 100000.0, 0.3),
    (0.0, 0.01, 0.004, 0.0, 0.0, 0.7, 0.7, 0.0, -0.3, 100000.0, 0.25),
    (2.5, 0.011, 0.0045, 0.3, 0.01, 0.5, 0.9, 0.001, -0.9, 100000.0, 0.27),
]

LIFT_POINTS = [
    (1.0, 0.01, 0.004, 0.25, -0.02, 0.6, 0.8, 0.0, -0.6, 200000.0, 0.26),
    (3.0, 0.012, 0.005, 0.5, -0.03, 0.4, 0.9, 0.0, -1.0, 141421.36, 0.27),
]


def polar(version, type_code, points, foil_name='NACA 0009', polar_name='T1_Re0.100_M0.00_N9.0', visible=1,
          mach_type=1, re_type=1, reynolds=100000, ncrit_double=9.0):
    b = i32(version) + text(foil_name) + text(polar_name)
    b += i32(type_code) + i32(mach_type) + i32(re_type) + i32(reynolds)
    b += f32(0.0) + f32(0.0) + i32(len(points))
    b += f32(9.0) + f32(1.0) + f32(0.5)
    b += colour(0, 128, 255) + i32(1) + i32(2)
    if version >= 1002:
        b += i32(visible)
    b += i32(0)
    for p in points:
        b += b''.join(f32(v) for v in p[:10])
        if version >= 1004:
            b += f32(p[10])
    if version >= 1003:
        b += f64(ncrit_double) + f64(1.0) + f64(0.5)
    return b


def oppoint(version, with_trailer=True, viscous=1):
    b = i32(version) if version else b''
    b += text('NACA 0009') + text('T1')
    b += f32(200000.0) + f32(0.1) + f32(2.0)
    b += i32(3) + i32(2) + i32(1) + i32(2)
    b += i32(viscous) + i32(1)
    b += b''.join(f32(v) for v in (0.25, -0.01, 0.0125, 0.005, 0.4, 0.9, 9.0, 0.0, -0.75))
    b += pairs([(0.5, 0.25), (-1.0, -1.5), (0.125, 0.0)])
    for q in [(1.0, 1.25), (0.5, 0.75), (0.875, 0.625)]:
        if version <= 100002:
            b += f32(7.0)
        b += f32(q[0]) + f32(q[1])
    b += pairs([(0.0, 0.0), (1.0, 0.01), (0.5, 0.02)])
    b += pairs([(1.0, 0.0)])
    b += pairs([(1.0, -0.005), (1.5, -0.0025)])
    if with_trailer:
        b += i32(1) + i32(2) + colour(255, 0, 100) + i32(1) + i32(0)
    return b


FIXTURES = {
    'foil_1006.bin': foil(1006),
    'foil_1005.bin': foil(1005),
    'foil_1000.bin': foil(1000, base=TEN),
    'foil_nb0.bin': foil(1006, base=[], current=TWELVE),
    'foil_flag7.bin': foil(1006, visible=7),
    'polar_1004.bin': polar(1004, 1, POLAR_POINTS),
    'polar_lift.bin': polar(1004, 2, LIFT_POINTS),
    'polar_1001.bin': polar(1001, 1, POLAR_POINTS),
    'polar_1003.bin': polar(1003, 1, POLAR_POINTS, ncrit_double=7.5),
    'polar_dup.bin': polar(1004, 1, [POLAR_POINTS[1], (0.0005,) + POLAR_POINTS[2][1:]]),
    'oppoint_100003.bin': oppoint(100003),
    'oppoint_100002.bin': oppoint(100002),
    'oppoint_format0.bin': oppoint(0, with_trailer=False),
}


def main(argv):
    check = '--check' in argv
    args = [a for a in argv if a != '--check']
    out = Path(args[0]) if args else Path(__file__).with_name('data')
    bad = []
    for name, data in FIXTURES.items():
        path = out / name
        if check:
            if not path.exists() or path.read_bytes() != data:
                bad.append(name)
        else:
            out.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if bad:
        print('fixtures differ from their layout: ' + ', '.join(bad))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
