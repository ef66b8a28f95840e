#!/usr/bin/env python3
"""Builds the byte fixtures of the wing record from its layout alone (little-endian int32,
4-byte floats, strings as a signed count byte and Latin-1 bytes, colours as r + 256 g + 65536 b),
without any of the program's code. The same files seed the wing record fuzz target.

    make_wing_fixtures.py DATA CORPUS          writes the fixtures into both folders
    make_wing_fixtures.py --check DATA CORPUS  fails when a committed fixture differs
"""
import struct
import sys
from pathlib import Path


def i32(v):
    return struct.pack('<i', v)


def f32(v):
    return struct.pack('<f', v)


def text(s):
    b = s.encode('latin-1')
    return struct.pack('<b', len(b)) + b


def colour(r, g, b):
    return i32(r + 256 * g + 65536 * b)


def section(right, left, chord, y, offset, dihedral, twist, nx, ny, xdist, ydist):
    return dict(right=right, left=left, chord=chord, y=y, offset=offset, dihedral=dihedral, twist=twist,
                nx=nx, ny=ny, xdist=xdist, ydist=ydist)


THREE = [
    section('NACA 2412', 'NACA 2412', 0.25, 0.0, 0.0, 2.0, 1.5, 12, 10, 1, 0),
    section('SD7003', 'SD7003 left', 0.2, 0.5, 0.0625, 5.0, 0.0, 12, 8, 1, 1),
    section('SD7003', 'SD7003 left', 0.125, 0.75, 0.125, 0.0, -2.0, 12, 8, 0, -2),
]

MASSES = [(0.03125, 0.125, 0.0, -0.015625, 'Servo'), (0.5, -0.0625, 0.25, 0.0, 'Ballast')]


def wing(version, sections=THREE, name='Main wing \u00e9', description='Fixture wing', symmetric=1,
         reserved=0, last=None, masses=MASSES, mass_count=None, alpha=140, scale=None, float_counts=None,
         mutate=None):
    """A record as a wing of that version writes it; mutate(field, bytes) may replace a field."""
    def field(key, data):
        return mutate(key, data) if mutate else data

    n = len(sections)
    if scale is None:
        scale = 1000.0 if version <= 1006 else 1.0  # millimetres in the oldest records
    if float_counts is None:
        float_counts = version <= 1003
    b = i32(version) + field('name', text(name))
    if version > 1007:
        b += text(description)
    b += i32(reserved) + i32(symmetric) + field('last', i32(n - 1 if last is None else last))
    b += b''.join(text(s['right']) for s in sections)
    b += b''.join(text(s['left']) for s in sections)
    b += field('chords', b''.join(f32(s['chord'] * scale) for s in sections))
    b += b''.join(f32(s['y'] * scale) for s in sections)
    b += b''.join(f32(s['offset'] * scale) for s in sections)
    b += b''.join(f32(s['dihedral']) for s in sections)
    b += b''.join(f32(s['twist']) for s in sections)
    b += f32(0.0) + i32(0)
    count = f32 if float_counts else i32
    b += field('nx', b''.join(count(s['nx']) for s in sections))
    b += b''.join(count(s['ny']) for s in sections)
    if version > 1004:
        b += b''.join(i32(s['xdist']) for s in sections)
    b += b''.join(i32(s['ydist']) for s in sections)
    if version > 1005:
        b += colour(10, 120, 200)
    if version > 1008:
        b += f32(0.25) + field('masscount', i32(len(masses) if mass_count is None else mass_count))
        b += field('masses', b''.join(f32(m[0]) for m in masses))
        b += b''.join(f32(m[1]) + f32(m[2]) + f32(m[3]) for m in masses)
        b += field('tags', b''.join(text(m[4]) for m in masses))
    if version > 1009:
        b += i32(alpha) + f32(0.0) * 20 + i32(0) * 20
    return b


def with_ny(counts):
    return [dict(s, ny=c) for s, c in zip(THREE, counts)]


def sections_of(count):
    return [section('F', 'F', 0.2 - 0.005 * i, 0.03125 * i, 0.00390625 * i, 1.0, 0.0, 5, 1, 1, 0)
            for i in range(count)]


def replace(key, data):
    def m(k, d):
        return data if k == key else d
    return m


NAN = struct.pack('<I', 0x7fc00000)

FIXTURES = {
    'wing_1010.bin': wing(1010),
    'wing_1009.bin': wing(1009),
    # Lengths in millimetres; no description and no masses yet.
    'wing_1006.bin': wing(1006),
    # Counts as floats, no chordwise spacing and no colour.
    'wing_1003.bin': wing(1003, sections=[dict(THREE[0], nx=19.7, ny=13.2), dict(THREE[1], nx=7.9, ny=5.5),
                                          dict(THREE[2], nx=12.0, ny=8.0)]),
    # Spanwise sums of a half wing around the 125 strips of the station arrays.
    'wing_sum124.bin': wing(1010, sections=with_ny([62, 62, 9])),
    'wing_sum125.bin': wing(1010, sections=with_ny([63, 62, 9])),
    'wing_sum130.bin': wing(1010, sections=with_ny([67, 63, 9])),
    'wing_sum300.bin': wing(1010, sections=with_ny([200, 100, 7])),
    # Halving would leave 139 strips: one-strip segments keep their strip.
    'wing_sum_ones.bin': wing(1010, sections=[dict(s, ny=220 if i == 0 else 1) for i, s in enumerate(sections_of(31))]),
    'wing_counts_huge.bin': wing(1010, sections=with_ny([2147483647, -5, 0])),
    # Chordwise counts beyond the strips' 49 panels, and below one.
    'wing_nx.bin': wing(1010, sections=[dict(THREE[0], nx=50), dict(THREE[1], nx=0), dict(THREE[2], nx=-3)]),
    'wing_31_sections.bin': wing(1010, sections=sections_of(31)),
    'wing_name_127.bin': wing(1010, name='N' * 127),
    'wing_masses_0.bin': wing(1010, masses=[]),
    # A tag count of -1 reads as an empty tag.
    'wing_tag_minus1.bin': wing(1010, mutate=replace('tags', text('Servo') + struct.pack('<b', -1))),
    # Records to refuse.
    'wing_32_sections.bin': wing(1010, sections=sections_of(31), last=31),
    'wing_last_0.bin': wing(1010, sections=sections_of(1), last=0),
    'wing_last_max.bin': wing(1010, last=2147483647),
    'wing_last_negative.bin': wing(1010, last=-1),
    'wing_version_1000.bin': wing(1000),
    'wing_version_1101.bin': wing(1101),
    'wing_empty_name.bin': wing(1010, name=''),
    'wing_name_length_minus1.bin': wing(1010, mutate=replace('name', struct.pack('<b', -1) + b'abc')),
    'wing_reserved_1.bin': wing(1010, reserved=1),
    'wing_symmetric_2.bin': wing(1010, symmetric=2),
    'wing_nan_chord.bin': wing(1010, mutate=replace('chords', NAN + f32(0.2) + f32(0.125))),
    'wing_nan_mass.bin': wing(1010, mutate=replace('masses', f32(0.03125) + NAN)),
    'wing_nan_count.bin': wing(1003, mutate=replace('nx', NAN + f32(1.0) + f32(2.0))),
    'wing_masses_minus1.bin': wing(1010, mass_count=-1),
    'wing_masses_max.bin': wing(1010, mass_count=2147483647),
    # One more point mass than the bytes left could hold.
    'wing_masses_over.bin': wing(1010, mass_count=(len(b''.join(f32(m[0]) + f32(0) * 3 + text(m[4]) for m in MASSES))
                                                   + 4 + 160) // 17 + 1),
    'wing_cut.bin': wing(1010)[:150],
}


def main(argv):
    check = '--check' in argv
    args = [a for a in argv if a != '--check']
    here = Path(__file__).resolve().parent
    data = Path(args[0]) if args else here / 'data'
    corpus = Path(args[1]) if len(args) > 1 else here.parents[1] / 'fuzz' / 'plane' / 'corpus' / 'wing_record'
    bad = []
    for folder in (data, corpus):
        for name, content in FIXTURES.items():
            path = folder / name
            if check:
                if not path.exists() or path.read_bytes() != content:
                    bad.append(str(path))
            else:
                folder.mkdir(parents=True, exist_ok=True)
                path.write_bytes(content)
    if bad:
        print('fixtures differ from their layout: ' + ', '.join(bad))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
