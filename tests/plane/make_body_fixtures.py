#!/usr/bin/env python3
"""Builds the byte fixtures of the body and plane records from the record layouts alone
(little-endian int32, 4-byte floats, 8-byte doubles, strings as a signed count byte and Latin-1
bytes, colours as r + 256 g + 65536 b), without any of the program's code; a plane's wing records
come from the wing fixture script. The same files seed the body and plane record fuzz targets.

    make_body_fixtures.py DATA CORPUS          writes the fixtures into DATA and the seeds below CORPUS
    make_body_fixtures.py --check DATA CORPUS  fails when a committed fixture differs
"""
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_wing_fixtures import sections_of, wing  # noqa: E402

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
         body_type=2, point_x=None, degrees=(3, 3), grid=(13, 7), bunch=0.25, x_panels=(2, 3, 4),
         h_panels=(5, 6, 7), point_z=None, frame_x=FRAME_X):
    k_real = len(FRAME_X)
    m_real = len(FRAME_YZ[0])
    b = i32(version) + text('Fuselage \u00e9')
    if version > 1002:
        b += text('Pod of a glider')
    b += colour(10, 20, 30) + i32(body_type)
    b += i32(m_real if m is None else m) + i32(k_real if k is None else k)
    b += i32(31) + i32(degrees[0]) + i32(degrees[1]) + i32(grid[0]) + i32(grid[1])
    if version > 1000:
        b += f32(bunch)
    if version > 1001:
        b += b''.join(i32(v) for v in x_panels[:k_real])
        b += b''.join(i32(v) for v in h_panels[:m_real])
    b += i32(marker)
    for i, yz in enumerate(FRAME_YZ):
        px = FRAME_X[i] if point_x is None else point_x
        points = [(px, y, z) for y, z in yz]
        if point_z is not None and i == 1:
            points[1] = (px, points[1][1], point_z)
        b += frame_record(points, count=frame_count if i == 1 else None)
    b += i32(0)
    for x in frame_x:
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


def vec(v):
    return f64(v[0]) + f64(v[1]) + f64(v[2])


PLANE_MASSES = [(0.0625, (0.125, 0.0, -0.03125), 'Battery'), (0.015625, (-0.0625, 0.0, 0.0), '')]


def plane(version, name='Glider \u00e9', body_flag=1, body_name='Fuselage \u00e9', masses=PLANE_MASSES,
          mass_count=None, elevator_x=0.6, fin_x=0.65, wings=None, flags=(1, 1, 0, 1, 1), biplane=0):
    """A record as a plane of that version writes it. Before 1006 the elevator and the fin are
    placed in millimetres."""
    scale = 1000.0 if version <= 1005 else 1.0
    wv = 1010 if version >= 1010 else 1006
    if wings is None:
        wings = [wing(wv, name='Main'), wing(wv, name='Second'), wing(wv, name='Elevator', sections=sections_of(2)),
                 wing(wv, name='Fin', sections=sections_of(2))]
    b = i32(version) + text(name)
    if version >= 1011:
        b += text('Two-metre glider')
    b += wings[0]
    if version >= 1007:
        b += wings[1]
    b += wings[2] + wings[3]
    b += i32(flags[0]) + i32(flags[1])
    if version >= 1002:
        b += i32(flags[2]) + i32(flags[3])
    if version >= 1005:
        b += i32(flags[4])
    if version >= 1007:
        b += i32(0) + i32(biplane) + vec((0.0625, 0.0, 0.125)) + f64(1.5)
    b += vec((elevator_x * scale, 0.0, 0.03125 * scale)) + f64(0.5) + f64(-2.0)
    if version >= 1003:
        b += f64(0.25)
    b += vec((fin_x * scale, 0.0, 0.015625 * scale))
    if version >= 1010:
        b += f64(-0.125) + f64(0.0078125)
    if version >= 1009:
        b += f64(0.03125) + f64(0.0625)
    if version <= 1003:
        b += colour(1, 2, 3) * 3
    if version >= 1008:
        b += i32(body_flag) + text(body_name if body_flag else 'Nobody')
    if version >= 1012:
        b += i32(len(masses) if mass_count is None else mass_count)
        b += b''.join(f32(m) for m, _, _ in masses)
        b += b''.join(f32(p[0]) + f32(p[1]) + f32(p[2]) for _, p, _ in masses)
        b += b''.join(text(t) for _, _, t in masses)
    return b


BODIES = {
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
    'body_nan_alpha.bin': body(1006, alpha=float('nan')),
    'body_xpanels_max.bin': body(1006, x_panels=(2, INT_MAX, 4)),
    'body_xpanels-1.bin': body(1006, x_panels=(2, -1, 4)),
    'body_hpanels2501.bin': body(1006, h_panels=(5, 2501, 7)),
    'body_grid_max.bin': body(1006, grid=(INT_MAX, 7)),
    'body_grid_6000.bin': body(1006, grid=(1000, 3)),
    'body_grid-5.bin': body(1006, grid=(13, -5)),
    'body_bunch_nan.bin': body(1006, bunch=float('nan')),
    'body_bunch2.bin': body(1006, bunch=2.0),
    'body_inf_point.bin': body(1006, point_z=float('-inf')),
    'body_inf_frame_x.bin': body(1006, frame_x=[-0.125, float('inf'), 0.5]),
    'body_inf_mass.bin': body(1006, masses=[(float('inf'), (0.0, 0.0, 0.0), 'inf')]),
}

PLANES = {
    'plane_1012.bin': plane(1012),
    'plane_1012_nobody.bin': plane(1012, body_flag=0),
    'plane_1010.bin': plane(1010, biplane=1),
    'plane_1006.bin': plane(1006),
    'plane_1004.bin': plane(1004),
    'plane_1001.bin': plane(1001),
    'plane_1000.bin': plane(1000),
    'plane_1101.bin': plane(1101),
    'plane_no_name.bin': plane(1012, name=''),
    'plane_bad_wing.bin': plane(1012, wings=[wing(1010), wing(1010, sections=sections_of(31), last=31),
                                             wing(1010), wing(1010)]),
    'plane_cut_wing.bin': plane(1012, wings=[wing(1010), wing(1010)[:150], wing(1010), wing(1010)]),
    'plane_masses-1.bin': plane(1012, mass_count=-1),
    'plane_masses1001.bin': plane(1012, mass_count=1001),
    'plane_massesmax.bin': plane(1012, mass_count=INT_MAX),
    'plane_flags7.bin': plane(1012, flags=(7, -1, 2, 0, 0)),
}

FIXTURES = dict(BODIES, **PLANES)


def corpus_of(name):
    return 'body_record' if name.startswith('body_') else 'plane_record'


def main(argv):
    check = '--check' in argv
    args = [a for a in argv if a != '--check']
    here = Path(__file__).resolve().parent
    data = Path(args[0]) if args else here / 'data'
    corpus = Path(args[1]) if len(args) > 1 else here.parents[1] / 'fuzz' / 'plane' / 'corpus'
    bad = []
    for name, content in FIXTURES.items():
        for path in (data / name, corpus / corpus_of(name) / name):
            if check:
                if not path.exists() or path.read_bytes() != content:
                    bad.append(str(path))
            else:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(content)
    if bad:
        print('fixtures differ from their layout: ' + ', '.join(bad))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
