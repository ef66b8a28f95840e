#!/usr/bin/env python3
"""Builds the byte fixtures of the frame, body and plane records from the record layouts alone
(little-endian int32, 4-byte floats, 8-byte doubles, strings as a signed count byte and Latin-1
bytes, colours as r + 256 g + 65536 b), without any of the program's code.

    make_record_fixtures.py DIR          writes the fixtures into DIR
    make_record_fixtures.py --check DIR  fails when a committed fixture differs
"""
import struct
import sys
from pathlib import Path

INT_MAX = 2**31 - 1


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


def frame_record(points, version=1000, count=None):
    b = i32(version) + i32(len(points) if count is None else count)
    for p in points:
        b += f32(p[0]) + f32(p[1]) + f32(p[2])
    return b


# Three frames of three points; a point's own x, when it differs (point_x), gives way to its frame's.
FRAME_X = [-0.125, 0.25, 0.5]
FRAME_YZ = [
    [(0.0, 0.0), (0.0, 0.0), (0.0, 0.0)],
    [(0.0, 0.0625), (0.03125, 0.0), (0.0, -0.0625)],
    [(0.0, 0.015625), (0.0078125, 0.0), (0.0, -0.015625)],
]
MASSES = [(0.125, (0.0, 0.0, 0.0625), 'nose'), (0.25, (0.375, 0.0, -0.03125), '')]


def body(version, alpha=1.0, k=None, m=None, marker=0, frame_count=None, masses=MASSES, mass_count=None,
         body_type=2, point_x=None, degrees=(3, 3)):
    k_real = len(FRAME_X)
    m_real = len(FRAME_YZ[0])
    b = i32(version) + text('Fuselage \u00e9')
    if version > 1002:
        b += text('Pod of a glider')
    b += colour(10, 20, 30) + i32(body_type)
    b += i32(m_real if m is None else m) + i32(k_real if k is None else k)
    b += i32(31) + i32(degrees[0]) + i32(degrees[1]) + i32(13) + i32(7)
    if version > 1000:
        b += f32(0.25)
    if version > 1001:
        b += b''.join(i32(v) for v in (2, 3, 4)[:k_real])
        b += b''.join(i32(v) for v in (5, 6, 7)[:m_real])
    b += i32(marker)
    for i, yz in enumerate(FRAME_YZ):
        px = FRAME_X[i] if point_x is None else point_x
        b += frame_record([(px, y, z) for y, z in yz], count=frame_count if i == 1 else None)
    b += i32(0)
    for x in FRAME_X:
        b += f32(x) + f32(0.0)
    if version > 1003:
        b += f32(0.75) + i32(len(masses) if mass_count is None else mass_count)
        b += b''.join(f32(mass) for mass, _, _ in masses)
        b += b''.join(f32(p[0]) + f32(p[1]) + f32(p[2]) for _, p, _ in masses)
        b += b''.join(text(tag) for _, _, tag in masses)
    b += f32(alpha)
    if version > 1005:
        b += f64(1.5) + f64(-2.5) + f64(3.25)
    b += f32(0.0)
    return b


FIXTURES = {
    'body_1006.bin': body(1006),
    'body_1005.bin': body(1005, alpha=0.5),
    'body_1004.bin': body(1004, alpha=0.5, point_x=99.0, degrees=(5, 7)),
    'body_1000.bin': body(1000, point_x=99.0, degrees=(5, 7)),
    'body_999.bin': body(999),
    'body_1101.bin': body(1101),
    'body_marker2.bin': body(1006, marker=2),
    'body_k61.bin': body(1006, k=61),
    'body_k-1.bin': body(1006, k=-1),
    'body_kmax.bin': body(1006, k=INT_MAX),
    'body_m41.bin': body(1006, m=41),
    'body_m-1.bin': body(1006, m=-1),
    'body_frame_points.bin': body(1006, frame_count=4),
    'body_masses-1.bin': body(1006, mass_count=-1),
    'body_masses1001.bin': body(1006, mass_count=1001),
    'body_massesmax.bin': body(1006, mass_count=INT_MAX),
    'body_nan.bin': body(1006, masses=[(float('nan'), (float('nan'), 0.0, 0.0), 'nan')], alpha=float('nan')),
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
