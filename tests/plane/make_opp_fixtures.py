#!/usr/bin/env python3
"""Builds the byte fixtures of the wing polar, wing operating point and plane operating point
records from the record layouts alone (little-endian int32, 4-byte floats, 8-byte doubles,
strings as a signed count byte and Latin-1 bytes, colours as r + 256 g + 65536 b), without any
of the program's code. It also reads the golden CSV exports with Python's csv module, so that
they stay readable by a stock reader.

    make_opp_fixtures.py DIR          writes the fixtures into DIR
    make_opp_fixtures.py --check DIR  fails when a committed fixture differs or a CSV is unreadable
"""
import csv
import io
import struct
import sys
from pathlib import Path


def i32(v):
    return struct.pack('<i', v)


def f32(v):
    return struct.pack('<f', v)


def f64(v):
    return struct.pack('<d', v)


def floats(values):
    return b''.join(f32(v) for v in values)


def text(s):
    b = s.encode('latin-1')
    assert len(b) <= 127
    return struct.pack('<b', len(b)) + b


def colour(r, g, b):
    return i32(r + 256 * g + 65536 * b)


# ---------------------------------------------------------------- wing polar

# alpha, CL, CY, ICd, PCd, GCm, VCm, ICm, GRm, GYm, VYm, IYm, V, XCP, YCP, ZCP, BM, Ctrl, XNP
POLAR_POINTS = [
    (-2.0, -0.125, 0.0, 0.001, 0.00732421875, 0.03125, 0.0, 0.03125, 0.0, 0.0, 0.0, 0.0, 12.5, 0.25, 0.0, 0.0, 1.5, 0.0, 0.0),
    (4.0, 0.5, 0.015625, 0.0126953125, 0.009765625, -0.046875, 0.00732421875, -0.0546875, 0.001953125, -0.0009765625,
     0.00048828125, -0.00146484375, 10.0, 0.1875, 0.0625, 0.015625, 8.25, 0.5, 0.21875),
]

# Etkin and Reid's 747 roots, rows 0-7, as (re, im).
ROOTS_747 = [(-0.3719, 0.8875), (-0.3719, -0.8875), (-0.003289, 0.06723), (-0.003289, -0.06723),
             (-0.56248, 0.0), (-0.033011, 0.94655), (-0.033011, -0.94655), (-0.0072973, 0.0)]


def eigen_row(roots):
    re = [r for r, _ in roots]
    im = [i for _, i in roots]
    return floats(re[0:4] + im[0:4] + re[4:8] + im[4:8])


def wpolar(v, points, type_code=1, method=1, area=0.5, chord=0.25, span=2.0, cog=(0.0625, 0.0, -0.015625),
           controls=(), roots=None, inertia_flag=1, ignore_body=0, neumann=0, bool_override=None, count_field=None):
    b = i32(v) + text('Wing \u00e9') + text('T1-10.0 m/s-LLT')
    b += floats([area, chord, span]) + i32(2) + i32(3) + colour(10, 20, 200)
    b += i32(method)
    if v > 1004:
        b += i32(1) + i32(bool_override if bool_override is not None else 1)
    if v > 1007:
        b += i32(0)
    if v > 1005:
        b += i32(neumann)
        if v > 1008:
            b += i32(1)
        if v > 1009:
            b += i32(0) + f32(0.0)
    if v > 1006:
        b += i32(5)
        if v > 1010:
            b += f32(50.0) + f32(1.25)
    b += i32(1) + i32(0) + i32(type_code)
    b += floats([10.0, 1.5, 2.5])
    if v > 1014:
        b += f32(0.0)
    if 1002 <= v <= 1017:
        b += f32(cog[0])
    elif v > 1017:
        b += floats(cog)
    b += f32(1.25) + f32(1.5e-5)
    if v > 1015:
        b += i32(1)
    b += i32(len(points) if count_field is None else count_field)
    for p in points:
        (a, cl, cy, icd, pcd, gcm, vcm, icm, grm, gym, vym, iym, V, xcp, ycp, zcp, bm, ctrl, xnp) = p
        row = [a, cl] + ([cy] if v > 1014 else []) + [icd, pcd, gcm]
        row += [vcm, icm] if v > 1016 else []
        row += [grm, gym, 0.0, vym, iym, V, xcp, ycp]
        row += [zcp] if v > 1022 else []
        row += [bm] if v > 1002 else []
        row += [ctrl] if v > 1013 else []
        row += [xnp] if v > 1021 else []
        b += floats(row)
    if v > 1012:
        b += i32(len(controls))
        b += b''.join(f32(0.0) + f32(g) for g in controls)
        b += b''.join(i32(1) for _ in controls)
    if v > 1018:
        for _ in points:
            b += eigen_row(roots or [(0.0, 0.0)] * 8)
    if v > 1019:
        b += i32(inertia_flag) + floats([0.5, 0.25, 0.75, -0.125])
    if v >= 1022:
        b += floats(range(20)) + i32(ignore_body) + b''.join(i32(k) for k in range(1, 20))
    return b


# ---------------------------------------------------------------- wing operating point

def station_values(i):
    # Re, Chord, Twist, Ai, Cl, PCd, ICd, CmGeom, CmAirf, LocalXCP, LocalXCPAbs, XTrTop, XTrBot, BM
    return dict(re=100000.0 + 1000 * i, chord=0.25 - 0.00732421875 * i, twist=-0.5 * i, ai=-1.25 + 0.125 * i,
                cl=0.5 + 0.0625 * i, pcd=0.00732421875, icd=0.0048828125 * (i + 1), cmg=-0.03125, cma=-0.0625,
                xcp=0.25, xabs=0.0625 * i, top=0.5, bot=0.875, bm=2.0 - 0.25 * i,
                iv=(0.0, 0.0, -0.25 * i), sf=(0.0, 0.125, 1.0 + i), pos=0.25 * i, area=0.0625)


def wopp(v, method_code=1, type_code=1, stations=3, panels=0, flaps=(), control_sets=1, csc=1,
         bools=(1, 0, 0), roots=None, name='Wing \u00e9', stations_field=None, panels_field=None, flaps_field=None):
    b = i32(v) + text(name) + text('T1-10.0 m/s-LLT')
    b += i32(bools[0]) + i32(bools[1]) + i32(bools[2]) + i32(method_code)
    if v >= 1005:
        b += i32(1) + i32(1)
    if v >= 1013:
        b += i32(0)
    b += i32(1) + i32(2) + colour(255, 0, 0) + i32(type_code)
    b += i32(stations if stations_field is None else stations_field)
    b += floats([4.0, 10.0, 1.5, 2.0, 0.25, 0.5, 0.00732421875, 0.0126953125])
    if v >= 1015:
        b += floats([0.0, -0.0205078125, 0.015625])
    b += floats([-0.046875, 0.001953125, -0.0009765625, 0.0, 0.00048828125, -0.00146484375, 0.1875, 0.0625])
    for i in range(stations):
        s = station_values(i)
        row = [s['re'], s['chord'], s['twist'], s['ai'], s['cl'], s['pcd'], s['icd'], s['cmg'], s['cma'], 0.0, s['xcp']]
        row += [s['xabs']] if v >= 1007 else []
        row += [s['top'], s['bot']]
        row += [s['bm']] if v >= 1002 else []
        row += list(s['iv']) if v >= 1005 else []
        row += list(s['sf']) if v >= 1006 else []
        b += floats(row)
    for i in range(stations + 1):
        s = station_values(i)
        b += f32(s['pos'])
        if v >= 1012:
            b += f32(s['area'])
    if v >= 1003:
        b += i32(panels if panels_field is None else panels_field)
        b += floats([-0.5 + 0.125 * k for k in range(panels)])
        if v >= 1009:
            b += floats([0.25 * k for k in range(panels)])
        if v >= 1011 and method_code == 3:
            b += floats([-0.0625 * k for k in range(panels)])
    if v >= 1004:
        b += i32(0)
    if v >= 1008:
        b += i32(0) + i32(1) + f64(2.0) + f64(1.0)
    if v >= 1010:
        b += i32(len(flaps) if flaps_field is None else flaps_field) + floats(flaps)
    if v >= 1016:
        roots = roots or [(0.0, 0.0)] * 8
        for k in range(8):
            b += floats(roots[k])
            b += floats([1.0, 0.0, 0.5, -0.25, 0.0, 0.125, 1.0, 0.0])
    if v >= 1020:
        b += floats([0.25, -0.5, -0.0625, -0.75, 0.0])
    if v >= 1017:
        b += floats([5.25, 7.5, -1.125, -12.5, -0.375, 0.0625, 0.25, -0.0625, -0.5, 0.125, 0.0625, -0.03125, -0.0625])
    if v >= 1018:
        b += i32(csc)
        sets = 1 if v >= 1022 else control_sets
        for k in range(sets):
            b += floats([0.0, 0.0, -0.25 - k, 0.0, -1.5 - k, 0.0])
            b += floats([0.0625 * k, 1.0 + k, 2.0 + k, 3.0 + k])
            b += floats([4.0 + k, 5.0 + k, 6.0 + k, 7.0 + k])
        for r in range(4):
            b += floats([r + 0.25 * c for c in range(4)]) + floats([-r - 0.125 * c for c in range(4)])
    if v >= 1019:
        b += f32(0.21875) + f32(0.5) + floats([0.0] * 19) + b''.join(i32(0) for _ in range(20))
    if v >= 1021:
        b += f32(0.015625)
    return b


# ---------------------------------------------------------------- plane operating point

def planeopp(v, panels, has=(0, 1, 0), wings=(), type_code=7, panels_field=None):
    b = i32(v) + text('Plane') + text('T7-stab')
    if v >= 1005:
        b += i32(has[0])
    b += i32(has[1]) + i32(has[2])
    b += i32(1) + i32(0) + i32(0) + i32(1) + i32(1)
    b += i32(0) + i32(1) + colour(255, 0, 0) + i32(type_code) + i32(3)
    b += floats([2.5, 12.0, 0.0])
    if v >= 1007:
        b += f32(0.0)
    if v <= 1001:
        b += floats([0.0] * 11)
        if v == 1000:
            b += floats([0.0] * (2 * 4))
    else:
        b += i32(panels if panels_field is None else panels_field)
        cp = [-0.5 + 0.125 * k for k in range(panels)]
        src = [0.0625 * k for k in range(panels)]
        dbl = [0.25 * k for k in range(panels)]
        if v >= 1009:
            for k in range(panels):
                b += floats([cp[k], src[k], dbl[k]])
        elif v in (1006, 1007):
            b += floats(cp + [0.0]) + floats(dbl + [0.0]) + floats(src + [0.0])
        elif v >= 1003:
            b += floats(cp + [0.0]) + floats(dbl + [0.0])
        elif v == 1002:
            b += floats(cp + [0.0])
    b += i32(1)
    for w in wings:
        b += w
    return b


FIXTURES = {
    'wpolar_1024.bin': wpolar(1024, POLAR_POINTS, controls=(0.0, 2.0, 1.5)),
    'wpolar_1024_stab.bin': wpolar(1024, POLAR_POINTS, type_code=7, method=3, roots=ROOTS_747, controls=(1.0,)),
    'wpolar_1018.bin': wpolar(1018, POLAR_POINTS, controls=(0.5,)),
    'wpolar_1020.bin': wpolar(1020, POLAR_POINTS, type_code=6, method=4, roots=ROOTS_747, inertia_flag=1),
    'wpolar_1009.bin': wpolar(1009, POLAR_POINTS[:1], area=5000.0, chord=250.0, span=2000.0, cog=(80.0, 0, 0),
                              neumann=1),
    'wpolar_bool2.bin': wpolar(1024, POLAR_POINTS, bool_override=2),
    'wpolar_type3.bin': wpolar(1024, POLAR_POINTS, type_code=3),
    'wpolar_type5.bin': wpolar(1024, POLAR_POINTS, type_code=5),
    'wpolar_count_huge.bin': wpolar(1024, [], count_field=100001),
    'wpolar_count_neg.bin': wpolar(1024, [], count_field=-1),
    'wopp_1022.bin': wopp(1022, method_code=3, type_code=7, stations=4, panels=6, flaps=(0.5, -0.25),
                          roots=ROOTS_747),
    'wopp_1015.bin': wopp(1015, stations=3, panels=0, flaps=(0.125,)),
    'wopp_1004_llt.bin': wopp(1004, stations=2),
    'wopp_1020_sets.bin': wopp(1020, method_code=3, type_code=6, stations=1, panels=2, control_sets=3, csc=3,
                               roots=ROOTS_747),
    'wopp_stations251.bin': wopp(1022, stations=2, stations_field=251),
    'wopp_panels_neg.bin': wopp(1022, stations=2, panels=0, panels_field=-1),
    'wopp_flaps61.bin': wopp(1022, stations=2, flaps=(), flaps_field=61),
    'planeopp_1009.bin': planeopp(1009, 5, has=(0, 1, 0), type_code=7,
                                  wings=(wopp(1022, method_code=3, type_code=7, stations=2, panels=3),
                                         wopp(1022, method_code=3, type_code=7, stations=1, panels=2,
                                              name='Elevator'))),
    'planeopp_1007.bin': planeopp(1007, 4, has=(0, 0, 0), type_code=1,
                                  wings=(wopp(1015, method_code=3, type_code=1, stations=2, panels=4),)),
    'planeopp_1002.bin': planeopp(1002, 3, has=(0, 0, 0), type_code=1,
                                  wings=(wopp(1004, method_code=3, type_code=1, stations=1, panels=3),)),
    'planeopp_type6.bin': planeopp(1009, 0, has=(0, 0, 0), type_code=6, wings=(wopp(1022, stations=1),)),
}


def as_float(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def wpolar_export(csv_layout):
    """The export of wpolar_1024.bin with the version label "Plumo test" and SI units."""
    if csv_layout:
        out = 'Plumo test\n\nWing name :,Wing \u00e9\nWing polar name :,T1-10.0 m/s-LLT\n'
        out += 'Freestream speed :,%.3f,m/s\n\n' % 10.0
        out += 'Units :,alpha in \u00b0; QInf in m/s; XCP in m\n'
        out += 'alpha,CL,ICd,PCd,TCd,CY,Cm,Rm,Ym,IYm,QInf,XCP\n'
        row = ','.join(['%s'] * 12) + '\n'
        fmts = ['%.3f'] + ['%.6f'] * 9 + ['%.4f', '%.4f']
    else:
        out = 'Plumo test\n\nWing name :        Wing \u00e9\nWing polar name :  T1-10.0 m/s-LLT\n'
        out += 'Freestream speed : %7.3f m/s\n\n\n' % 10.0
        # Each title at the right end of its column: the field and the blanks before it.
        out += 'Units : alpha in \u00b0; QInf in m/s; XCP in m\n'
        titles = ['alpha', 'CL', 'ICd', 'PCd', 'TCd', 'CY', 'Cm', 'Rm', 'Ym', 'IYm', 'QInf', 'XCP']
        widths = [8] + [9] * 9 + [8, 9]
        slots = [w + (1 if k == 0 else 2) for k, w in enumerate(widths)]
        out += ''.join(t.rjust(s) for t, s in zip(titles, slots)) + '\n'
        out += ''.join(' ' * (s - w) + '_' * w for s, w in zip(slots, widths)) + '\n'
        row = ' ' + '  '.join(['%s'] * 12) + '\n'
        fmts = ['%8.3f'] + ['%9.6f'] * 9 + ['%8.4f', '%9.4f']
    for p in POLAR_POINTS:
        (a, cl, cy, icd, pcd, gcm, vcm, icm, grm, gym, vym, iym, V, xcp) = [as_float(x) for x in p[:14]]
        values = (a, cl, icd, pcd, icd + pcd, cy, gcm, grm, gym, iym, V, xcp)
        out += row % tuple(f % v for f, v in zip(fmts, values))
    return (out + '\n\n').encode('utf-8')


def wopp_distribution(csv_layout, stations, first):
    """The span table of a wing point written by wopp() with that many stations."""
    if csv_layout:
        # Clean fields: the numbers without padding.
        out = 'Units :,y-span and Chord in m; Ai in \u00b0; BM in N.m; XTrtop XTrBot and XCP in chord fractions\n'
        out += 'y-span,Chord,Ai,Cl,PCd,ICd,CmGeom,CmAirf,XTrtop,XTrBot,XCP,BM\n'
        decimals = [4, 4, 3, 6, 6, 6, 6, 6, 4, 4, 4, 4]
        for i in range(first, stations):
            st = station_values(i)
            vals = [as_float(st[k]) for k in ('pos', 'chord', 'ai', 'cl', 'pcd', 'icd', 'cmg', 'cma', 'top', 'bot',
                                              'xcp', 'bm')]
            out += ','.join('%.*f' % (d, v) for d, v in zip(decimals, vals)) + '\n'
        return (out + '\n\n').encode('utf-8')
    else:
        out = 'Units : y-span and Chord in m; Ai in \u00b0; BM in N.m; XTrtop XTrBot and XCP in chord fractions\n'
        out += ('  y-span        Chord      Ai         Cl        PCd          ICd        CmGeom      CmAirf      XTrtop'
                '    XTrBot      XCP       BM\n')
        sep = ['  ', '   ', '   ', '   ', '   ', '   ', '   ', '    ', '   ', '   ', '   ']
    for i in range(first, stations):
        st = station_values(i)
        vals = [as_float(st[k]) for k in ('pos', 'chord', 'ai', 'cl', 'pcd', 'icd', 'cmg', 'cma', 'top', 'bot', 'xcp',
                                          'bm')]
        fmts = ['%10.4f', '%9.4f', '%7.3f'] + ['%9.6f'] * 5 + ['%7.4f'] * 4
        cells = [f % v for f, v in zip(fmts, vals)]
        out += cells[0] + ''.join(sep[k] + cells[k + 1] for k in range(11)) + '\n'
    return (out + '\n\n').encode('utf-8')


FIXTURES['wopp_distribution_llt.txt'] = wopp_distribution(False, 3, 1)
FIXTURES['wopp_distribution_panels.csv'] = wopp_distribution(True, 4, 0)
FIXTURES['wpolar_export.txt'] = wpolar_export(False)
FIXTURES['wpolar_export.csv'] = wpolar_export(True)


def check_csv(path):
    """A golden CSV export must parse with a stock reader: every all-numeric row has 12 fields."""
    data = 0
    for row in csv.reader(io.StringIO(path.read_text(encoding='utf-8'))):
        try:
            values = [float(x) for x in row]
        except ValueError:
            continue
        if values:
            data += 1
            if len(values) != 12:
                return False
    return data > 0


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
    if check:
        for path in sorted(list(out.glob('wpolar_*.csv')) + list(out.glob('wopp_*.csv'))):
            if not check_csv(path):
                bad.append(path.name)
    if bad:
        print('fixtures differ from their layout or do not parse: ' + ', '.join(bad))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
