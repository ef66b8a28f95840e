// Arc-length splines of closed foil contours and the geometric routines built on them.
// All arrays are 1-based.
#include "xfoil/XFoil.h"
#include "core/MathConstants.h"
#include "xfoil/XFoilSplineSearch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kRadToDeg = 57.29577951308238;
// Local storage for lines of one point more than the largest buffer.
constexpr int kLineSlots = XFoil::IBX + 2;

using xfoilspline::Span;

inline Span bisectedSpan(double ss, const double s[], int n)
{
    return xfoilspline::span(ss, s, xfoilspline::findInterval(ss, s, n));
}

// A point closer than tol to the one before it goes; the next is then compared with the point
// kept before it. Returns the points left.
int thinSorted(double tol, int n, double x[], double y[])
{
    // Point 1 always stays. Packing in place works because kept never passes i. With tol 0.1 and
    // points at x = 0, 0.06, 0.12 on one level, the second goes and the third stays, being 0.12
    // from the first.
    int kept = 1;
    for (int i = 2; i <= n; ++i) {
        const double d = std::sqrt((x[i] - x[kept]) * (x[i] - x[kept]) + (y[i] - y[kept]) * (y[i] - y[kept]));
        if (d < tol)
            continue;
        ++kept;
        x[kept] = x[i];
        y[kept] = y[i];
    }
    return kept;
}

// order[1..n]: the points 1..n of x (no NaN, n < kLineSlots) stably sorted by x. The lines
// run down one side of the foil and up the other: strictly falling runs are turned (no equal
// keys, so still stable), then neighbouring runs merged, the left one first on ties.
void stableOrderByX(const double x[], int n, int order[])
{
    int start[kLineSlots + 1];
    int runs = 0;
    // For x = 3, 2, 1, 2, 3 the first run covers points 1 to 3 and is stored turned as 3, 2, 1;
    // the second is 4, 5. Merging them gives 3, 2, 4, 1, 5, with point 2 ahead of point 4 at equal
    // x.
    for (int k = 1; k <= n;) {
        int e = k + 1;
        if (e <= n && x[e] < x[k]) {
            while (e <= n && x[e] < x[e - 1])
                ++e;
            for (int i = k; i < e; ++i)
                order[i] = e - 1 - (i - k);
        } else {
            while (e <= n && !(x[e] < x[e - 1]))
                ++e;
            for (int i = k; i < e; ++i)
                order[i] = i;
        }
        start[runs++] = k;
        k = e;
    }
    // The end marker lets the last run find its end the same way as the others, as the start of
    // the next run.
    start[runs] = n + 1;

    int buffer[kLineSlots];
    int *src = order, *dst = buffer;
    while (runs > 1) {
        int merged = 0;
        for (int r = 0; r < runs; r += 2) {
            const int lo = start[r];
            // When the number of runs is odd, the last one has no partner: mid and hi both land on
            // the end marker and the run is simply copied.
            const int mid = start[std::min(r + 1, runs)];
            const int hi = start[std::min(r + 2, runs)];
            int a = lo, b = mid, o = lo;
            // The right run wins only if strictly smaller, which keeps equal keys in their
            // original order.
            while (a < mid && b < hi)
                dst[o++] = x[src[b]] < x[src[a]] ? src[b++] : src[a++];
            while (a < mid)
                dst[o++] = src[a++];
            while (b < hi)
                dst[o++] = src[b++];
            // Overwriting start while it is being read works because merged never exceeds r, so
            // the entries still needed lie further on.
            start[merged++] = lo;
        }
        start[merged] = n + 1;
        runs = merged;
        std::swap(src, dst);
    }
    // Each pass swaps the two arrays, so after an odd number of passes the result lies in the
    // local buffer and must be copied back.
    if (src != order)
        std::copy(src + 1, src + n + 1, order + 1);
}

// The frame the opposite point is measured in: leading edge and unit chord direction.
struct ChordFrame
{
    double xle, yle, xte, yte, dxc, dyc;
};

ChordFrame chordFrame(double xle, double yle, const double x[], const double y[], int n)
{
    ChordFrame f;
    f.xle = xle;
    f.yle = yle;
    // The trailing edge is the midpoint between the first and last contour points, so a blunt base
    // is handled like a sharp one.
    f.xte = 0.5 * (x[1] + x[n]);
    f.yte = 0.5 * (y[1] + y[n]);
    const double chordLen = std::sqrt((f.xte - f.xle) * (f.xte - f.xle) + (f.yte - f.yle) * (f.yte - f.yle));
    // A zero chord leaves the direction along x, which avoids dividing by zero.
    f.dxc = 1.0;
    f.dyc = 0.0;
    if (chordLen > 0.0) {
        f.dxc = (f.xte - f.xle) / chordLen;
        f.dyc = (f.yte - f.yle) / chordLen;
    }
    return f;
}

// A contour point and its derivatives with respect to arc length.
struct ContourSample
{
    double x, y, xd, yd;
};

// Arc length of the point on the other side of the leading edge sle at the same chordwise
// position as si. pointAt(ss) gives the contour point at ss, sampleAt(ss) the point with its
// derivatives.
template <class PointAt, class SampleAt>
double oppositeArc(double si, double sle, const ChordFrame &f, const double s[], int n, PointAt &&pointAt,
                   SampleAt &&sampleAt)
{
    const double slen = s[n] - s[1];
    double sfrac, sopp;
    // The first guess lies at the same fraction of its side as si does of its own, counted from
    // the leading edge. With s from 0 to 2, sle = 0.9 and si = 0.45, the fraction is 0.5 and the
    // guess 0.9 + 0.5 * 1.1 = 1.45.
    if (si < sle) {
        const double own = s[1], opp = s[n];
        sfrac = (si - sle) / (own - sle);
        sopp = sle + sfrac * (opp - sle);
    } else {
        const double own = s[n], opp = s[1];
        sfrac = (si - sle) / (own - sle);
        sopp = sle + sfrac * (opp - sle);
    }
    // At the leading edge the contour runs across the chord, so the Newton slope below would be
    // close to zero. Points this near are their own opposite.
    if (std::fabs(sfrac) <= 1.0e-5)
        return sle;

    const auto [xi, yi] = pointAt(si);
    const double xbar = (xi - f.xle) * f.dxc + (yi - f.yle) * f.dyc;

    const double sguess = sopp;
    for (int iter = 1; iter <= 12; ++iter) {
        const ContourSample p = sampleAt(sopp);
        // Residual is the difference in chordwise position, and ress is its derivative along the
        // contour. Both stopping tests are relative to total arc length, so the foil's scale
        // doesn't matter.
        const double res = (p.x - f.xle) * f.dxc + (p.y - f.yle) * f.dyc - xbar;
        if (std::fabs(res) / slen < 1.0e-5)
            return sopp;
        const double ress = f.dxc * p.xd + f.dyc * p.yd;
        if (ress == 0.0)
            break;
        const double dsopp = -res / ress;
        sopp += dsopp;
        if (std::fabs(dsopp) / slen < 1.0e-5)
            return sopp;
    }
    // If the slope vanishes or twelve steps don't suffice, the proportional guess is returned
    // rather than the last iterate, which may have wandered off.
    return sguess;
}

ContourSample sampleOf(const Span &p, const double x[], const double xs[], const double y[], const double ys[])
{
    return {xfoilspline::value(p, x, xs), xfoilspline::value(p, y, ys), xfoilspline::deriv(p, x, xs),
            xfoilspline::deriv(p, y, ys)};
}

// Interior row i of a spline's slope system (sub-diagonal b, diagonal a, super-diagonal c);
// returns the knot spacings on both sides.
inline std::pair<double, double> interiorRow(const double s[], int i, double a[], double b[], double c[])
{
    // The row states that the second derivatives of the cubics left and right of knot i agree,
    // multiplied through by the spacings. With unit spacing it reads 1, 4, 1 against 3 * (x[i+1] -
    // x[i-1]).
    const double dsm = s[i] - s[i - 1];
    const double dsp = s[i + 1] - s[i];
    b[i] = dsp;
    a[i] = 2.0 * (dsm + dsp);
    c[i] = dsm;
    return {dsm, dsp};
}

// Its right side for the coordinate x.
inline double interiorSlopeRhs(const double x[], int i, double dsm, double dsp)
{
    // Both spacings are divisors, so a doubled knot must never be an interior row. That is why
    // contours with corners are split into segments first.
    return 3.0 * ((x[i + 1] - x[i]) * dsm / dsp + (x[i] - x[i - 1]) * dsp / dsm);
}

// The segments of a segmented spline, split at doubled knots (s[i] == s[i - 1]), in order:
// fit(first knot, knot count); the last one runs to knot n.
template <class Fit>
void forEachSegment(const double s[], int n, Fit &&fit)
{
    // A doubled knot ends one segment and starts the next, so each side of a corner gets its own
    // slope. For s = 0, 1, 2, 2, 3 the calls are fit(1, 3) and fit(4, 2). The scan leaves out both
    // ends because callers refuse doubled knots there.
    int first = 1;
    if (n >= 4) {
        for (int i = 3; i <= n - 1; ++i) {
            if (s[i] == s[i - 1]) {
                fit(first, i - first);
                first = i;
            }
        }
    }
    fit(first, n - first + 1);
}

} // namespace

// Coincident neighbours get exactly equal s, since the added distance is zero. The segmented
// splines rely on this exact equality to recognise corners.
bool XFoil::ArcLength(const double x[], const double y[], double s[], int n)
{
    s[1] = 0.0;
    for (int i = 2; i <= n; ++i)
        s[i] = s[i - 1] + std::sqrt((x[i] - x[i - 1]) * (x[i] - x[i - 1]) + (y[i] - y[i - 1]) * (y[i] - y[i - 1]));
    return true;
}

// The four arrays must not overlap. The running pivot and right side stay in registers, so the
// elimination's chain is division, product, difference; the stored values are the same.
bool XFoil::SolveTridiagonal(double a[], const double b[], double c[], double d[], int n)
{
    // Elimination without pivoting: a ends up holding the pivots, c is scaled, and d holds the
    // solution. The entries b[1] and c[n] are never read, so callers needn't set them. A zero
    // pivot is not caught here.
    if (n < 1)
        return true;
    double ak = a[1];
    double dk = d[1];
    for (int k = 2; k <= n; ++k) {
        const double ck = c[k - 1] / ak;
        const double dq = dk / ak;
        c[k - 1] = ck;
        d[k - 1] = dq;
        ak = a[k] - b[k] * ck;
        dk = d[k] - b[k] * dq;
        a[k] = ak;
    }
    dk /= ak;
    d[n] = dk;
    // Back substitution starts from d[n], and each value needs just the one after it.
    for (int k = n - 1; k >= 1; --k) {
        dk = d[k] - c[k] * dk;
        d[k] = dk;
    }
    return true;
}

// Computes the knot slopes of a cubic spline. An end value of 998 or more requests zero second
// derivative, -998 or less requests zero third derivative, and anything between is imposed as the
// slope itself. A slope to be imposed must therefore stay strictly inside that range.
bool XFoil::splind(const double x[], double xs[], const double s[], int n, double xs1, double xs2)
{
    if (n > MaxSplinePoints) {
        WriteLog("splind: array overflow, increase nmax", true);
        return false;
    }
    if (n < 2)
        return false;

    double a[MaxSplinePoints + 1], b[MaxSplinePoints + 1], c[MaxSplinePoints + 1];
    for (int i = 2; i <= n - 1; ++i) {
        const auto [dsm, dsp] = interiorRow(s, i, a, b, c);
        xs[i] = interiorSlopeRhs(x, i, dsm, dsp);
    }

    // Zero second derivative at the first knot: twice the first slope plus the second equals three
    // times the slope of the chord between them.
    if (xs1 >= 998.0) {
        a[1] = 2.0;
        c[1] = 1.0;
        xs[1] = 3.0 * (x[2] - x[1]) / (s[2] - s[1]);
    } else if (xs1 <= -998.0) {
        // Zero third derivative makes the first interval a parabola, so its two end slopes average
        // to the chord slope.
        a[1] = 1.0;
        c[1] = 1.0;
        xs[1] = 2.0 * (x[2] - x[1]) / (s[2] - s[1]);
    } else {
        a[1] = 1.0;
        c[1] = 0.0;
        xs[1] = xs1;
    }

    if (xs2 >= 998.0) {
        b[n] = 1.0;
        a[n] = 2.0;
        xs[n] = 3.0 * (x[n] - x[n - 1]) / (s[n] - s[n - 1]);
    } else if (xs2 <= -998.0) {
        b[n] = 1.0;
        a[n] = 1.0;
        xs[n] = 2.0 * (x[n] - x[n - 1]) / (s[n] - s[n - 1]);
    } else {
        a[n] = 1.0;
        b[n] = 0.0;
        xs[n] = xs2;
    }

    // Two points with free third derivatives at both ends: the straight line.
    if (n == 2 && xs1 <= -998.0 && xs2 <= -998.0) {
        // With two points both end rows would read 1, 1, and the second pivot would become 1 - 1 =
        // 0. Replacing the last row by the zero second derivative condition gives xs1 + xs2 = 2m
        // and xs1 + 2 xs2 = 3m, so both slopes equal the chord slope m.
        b[n] = 1.0;
        a[n] = 2.0;
        xs[n] = 3.0 * (x[n] - x[n - 1]) / (s[n] - s[n - 1]);
    }

    // The right side was built in xs, and the solver overwrites it with the slopes.
    SolveTridiagonal(a, b, c, xs, n);
    return true;
}

bool XFoil::SegmentedSplineWithEnds(const double x[], double xs[], const double s[], int n, double xs1, double xs2)
{
    if (n < 2)
        return false;
    // A doubled knot at either end would leave a segment of one point, too few for a fit.
    if (s[1] == s[2] || s[n] == s[n - 1])
        return false;

    bool last = false;
    // Shifting every array by first - 1 keeps the segment 1-based for splind. The end conditions
    // apply to every segment, so also at corners, and the returned flag is that of the last
    // segment.
    forEachSegment(s, n, [&](int first, int count) {
        last = splind(x + first - 1, xs + first - 1, s + first - 1, count, xs1, xs2);
    });
    return last;
}

bool XFoil::SegmentedSpline(const double x[], double xs[], const double s[], int n)
{
    return SegmentedSplineWithEnds(x, xs, s, n, -999.0, -999.0);
}

namespace {

// splind with free third derivatives at both ends for two functions over the same knots: both
// systems have one matrix, eliminated once; each right side takes splind's steps.
// 2 <= n <= MaxSplinePoints.
void splindPair(const double x[], double xs[], const double y[], double ys[], const double s[], int n)
{
    double a[XFoil::MaxSplinePoints + 1], b[XFoil::MaxSplinePoints + 1], c[XFoil::MaxSplinePoints + 1];
    int i = 2;
#if defined(__SSE2__)
    // Two rows at a time.
    const __m128d two = _mm_set1_pd(2.0), three = _mm_set1_pd(3.0);
    // Rows i and i + 1 are built together. The highest element loaded is i + 2, which the loop
    // condition keeps at or below n. Arithmetic follows the order of interiorRow and
    // interiorSlopeRhs, so the results match the scalar form.
    for (; i + 1 <= n - 1; i += 2) {
        const __m128d dsm = _mm_sub_pd(_mm_loadu_pd(s + i), _mm_loadu_pd(s + i - 1));
        const __m128d dsp = _mm_sub_pd(_mm_loadu_pd(s + i + 1), _mm_loadu_pd(s + i));
        _mm_storeu_pd(b + i, dsp);
        _mm_storeu_pd(a + i, _mm_mul_pd(two, _mm_add_pd(dsm, dsp)));
        _mm_storeu_pd(c + i, dsm);
        const auto rhs = [&](const double *f) {
            const __m128d fm = _mm_loadu_pd(f + i - 1), f0 = _mm_loadu_pd(f + i), fp = _mm_loadu_pd(f + i + 1);
            return _mm_mul_pd(three, _mm_add_pd(_mm_div_pd(_mm_mul_pd(_mm_sub_pd(fp, f0), dsm), dsp),
                                                _mm_div_pd(_mm_mul_pd(_mm_sub_pd(f0, fm), dsp), dsm)));
        };
        _mm_storeu_pd(xs + i, rhs(x));
        _mm_storeu_pd(ys + i, rhs(y));
    }
#endif
    // Takes the one row left over from the paired loop, or all interior rows when SSE2 is not
    // available, because i simply carries on.
    for (; i <= n - 1; ++i) {
        const auto [dsm, dsp] = interiorRow(s, i, a, b, c);
        xs[i] = interiorSlopeRhs(x, i, dsm, dsp);
        ys[i] = interiorSlopeRhs(y, i, dsm, dsp);
    }
    a[1] = 1.0;
    c[1] = 1.0;
    xs[1] = 2.0 * (x[2] - x[1]) / (s[2] - s[1]);
    ys[1] = 2.0 * (y[2] - y[1]) / (s[2] - s[1]);
    // As in splind, two points need a different last row; two zero third derivative rows would
    // make the system singular.
    if (n == 2) {
        // The straight line.
        b[n] = 1.0;
        a[n] = 2.0;
        xs[n] = 3.0 * (x[n] - x[n - 1]) / (s[n] - s[n - 1]);
        ys[n] = 3.0 * (y[n] - y[n - 1]) / (s[n] - s[n - 1]);
    } else {
        b[n] = 1.0;
        a[n] = 1.0;
        xs[n] = 2.0 * (x[n] - x[n - 1]) / (s[n] - s[n - 1]);
        ys[n] = 2.0 * (y[n] - y[n - 1]) / (s[n] - s[n - 1]);
    }

    // XFoil::SolveTridiagonal for both right sides.
    double ak = a[1];
#if defined(__SSE2__)
    // The two right sides side by side.
    __m128d d = _mm_set_pd(ys[1], xs[1]);
    // The low lane carries x and the high lane y (_mm_set_pd takes the high one first). The pivot
    // ak and the scaled c depend on the knots alone, so they are worked out once for both. Pivots
    // aren't written back to a, as nothing reads them again.
    for (int k = 2; k <= n; ++k) {
        const double ck = c[k - 1] / ak;
        const __m128d q = _mm_div_pd(d, _mm_set1_pd(ak));
        c[k - 1] = ck;
        _mm_storel_pd(xs + k - 1, q);
        _mm_storeh_pd(ys + k - 1, q);
        ak = a[k] - b[k] * ck;
        d = _mm_sub_pd(_mm_set_pd(ys[k], xs[k]), _mm_mul_pd(_mm_set1_pd(b[k]), q));
    }
    d = _mm_div_pd(d, _mm_set1_pd(ak));
    _mm_storel_pd(xs + n, d);
    _mm_storeh_pd(ys + n, d);
    // Back substitution for both lanes; d still holds the values of knot k + 1 when row k is
    // computed.
    for (int k = n - 1; k >= 1; --k) {
        d = _mm_sub_pd(_mm_set_pd(ys[k], xs[k]), _mm_mul_pd(_mm_set1_pd(c[k]), d));
        _mm_storel_pd(xs + k, d);
        _mm_storeh_pd(ys + k, d);
    }
#else
    double dx = xs[1], dy = ys[1];
    for (int k = 2; k <= n; ++k) {
        const double ck = c[k - 1] / ak;
        const double qx = dx / ak;
        const double qy = dy / ak;
        c[k - 1] = ck;
        xs[k - 1] = qx;
        ys[k - 1] = qy;
        ak = a[k] - b[k] * ck;
        dx = xs[k] - b[k] * qx;
        dy = ys[k] - b[k] * qy;
    }
    dx /= ak;
    dy /= ak;
    xs[n] = dx;
    ys[n] = dy;
    for (int k = n - 1; k >= 1; --k) {
        dx = xs[k] - c[k] * dx;
        dy = ys[k] - c[k] * dy;
        xs[k] = dx;
        ys[k] = dy;
    }
#endif
}

// Normals from the spline slopes in nx, ny, as XFoil::Normals turns them.
void turnSlopesToNormals(const double s[], int n, double nx[], double ny[])
{
    // On entry nx and ny hold the slopes dx/ds and dy/ds; on return they hold (dy/ds, -dx/ds)
    // scaled to unit length. A surface running toward -x, slope (-1, 0), gets the normal (0, 1).
    int i0 = 1;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd(), sign = _mm_set1_pd(-0.0);
    for (; i0 + 1 <= n; i0 += 2) {
        // Both slopes are loaded before either array is stored to, since input and output share
        // the same memory. Flipping the sign bit does the work of the scalar minus.
        const __m128d sx = _mm_loadu_pd(ny + i0);
        const __m128d sy = _mm_xor_pd(_mm_loadu_pd(nx + i0), sign);
        const __m128d smod = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(sx, sx), _mm_mul_pd(sy, sy)));
        // The mask picks the divided value where the length is positive and the undivided one
        // elsewhere, so a zero slope stays zero instead of turning into 0/0.
        const __m128d unit = _mm_cmpgt_pd(smod, zero);
        _mm_storeu_pd(nx + i0, _mm_or_pd(_mm_and_pd(unit, _mm_div_pd(sx, smod)), _mm_andnot_pd(unit, sx)));
        _mm_storeu_pd(ny + i0, _mm_or_pd(_mm_and_pd(unit, _mm_div_pd(sy, smod)), _mm_andnot_pd(unit, sy)));
    }
#endif
    for (int i = i0; i <= n; ++i) {
        const double sx = ny[i];
        const double sy = -nx[i];
        const double smod = std::sqrt(sx * sx + sy * sy);
        if (smod > 0.0) {
            nx[i] = sx / smod;
            ny[i] = sy / smod;
        } else {
            nx[i] = sx;
            ny[i] = sy;
        }
    }
    // A corner (doubled point) gets one normal: the bisector of both sides'.
    for (int i = 1; i <= n - 1; ++i) {
        // This runs after all normals have unit length, so both sides of a corner weigh the same.
        // Normals (0, 1) and (1, 0) average to (0.5, 0.5) and become (0.707, 0.707). Exactly
        // opposite ones cancel, and each then keeps its own.
        if (s[i] == s[i + 1]) {
            const double sx = 0.5 * (nx[i] + nx[i + 1]);
            const double sy = 0.5 * (ny[i] + ny[i + 1]);
            const double smod = std::sqrt(sx * sx + sy * sy);
            if (smod > 0.0) {
                nx[i] = nx[i + 1] = sx / smod;
                ny[i] = ny[i + 1] = sy / smod;
            }
        }
    }
}

} // namespace

// Tells whether a segmented fit sets the slope of every knot. For s = 0, 1, 1, 1, 2 the middle
// point forms a segment of its own, so the answer is false.
bool xfoilspline::splineWritesAll(const double s[], int n)
{
    if (n < 2 || n > XFoil::MaxSplinePoints)
        return false;
    if (s[1] == s[2] || s[n] == s[n - 1])
        return false;
    // A segment of a single point (three equal knots in a row) is left as it was.
    int iseg0 = 1;
    for (int i = 3; i <= n - 1; ++i) {
        if (s[i] == s[i - 1]) {
            if (i - iseg0 < 2)
                return false;
            iseg0 = i;
        }
    }
    return true;
}

bool xfoilspline::fitContour(XFoil &xf, const double x[], double xs[], const double y[], double ys[],
                             const double s[], int n)
{
    // splindPair has fixed local arrays and doesn't check n, so counts outside its range must not
    // reach it. The single fits check each segment separately, so a long contour can still succeed
    // if corners cut it into short enough pieces.
    if (n < 2 || n > XFoil::MaxSplinePoints) {
        // The refusals (and their messages) of the single fits.
        const bool fx = xf.SegmentedSpline(x, xs, s, n);
        const bool fy = xf.SegmentedSpline(y, ys, s, n);
        return fx && fy;
    }
    if (s[1] == s[2] || s[n] == s[n - 1])
        return false;

    forEachSegment(s, n, [&](int first, int count) {
        // A one-point segment is skipped because splindPair reads the second point. Its slopes
        // keep whatever the arrays held before.
        if (count >= 2 || first + count - 1 == n)
            splindPair(x + first - 1, xs + first - 1, y + first - 1, ys + first - 1, s + first - 1, count);
    });
    return true;
}

void xfoilspline::normalsFromFit(XFoil &xf, const double x[], const double xs[], const double y[],
                                 const double ys[], const double s[], int n, double nx[], double ny[])
{
    // If the fit left some slopes unwritten, copying xs and ys would carry their old contents into
    // the normals. Normals then does its own fit directly in nx and ny instead.
    if (!splineWritesAll(s, n)) {
        xf.Normals(x, y, s, n, nx, ny);
        return;
    }
    // Reusing the slopes already fitted saves a second solution of the same system. The copy also
    // keeps xs and ys intact, since the turning works in place.
    std::copy(xs + 1, xs + n + 1, nx + 1);
    std::copy(ys + 1, ys + n + 1, ny + 1);
    turnSlopesToNormals(s, n, nx, ny);
}

// Value of the spline at arc length ss. With a single point its value is returned, and with none
// the result is 0. The derivative functions below return 0 in both cases.
double XFoil::SplineEval(double ss, const double x[], const double xs[], const double s[], int n) const
{
    if (n < 2)
        return n == 1 ? x[1] : 0.0;
    return xfoilspline::value(bisectedSpan(ss, s, n), x, xs);
}

double XFoil::SplineDeriv(double ss, const double x[], const double xs[], const double s[], int n) const
{
    if (n < 2)
        return 0.0;
    return xfoilspline::deriv(bisectedSpan(ss, s, n), x, xs);
}

double XFoil::SplineDeriv2(double ss, const double x[], const double xs[], const double s[], int n) const
{
    if (n < 2)
        return 0.0;
    return xfoilspline::deriv2(bisectedSpan(ss, s, n), x, xs);
}

// Curvature of the planar curve (x(s), y(s)) at ss. It carries a sign, so callers interested in
// size must take the absolute value.
double XFoil::Curvature(double ss, const double x[], const double xs[], const double y[], const double ys[],
                        const double s[], int n) const
{
    if (n < 2)
        return 0.0;
    return xfoilspline::curvature(bisectedSpan(ss, s, n), x, xs, y, ys);
}

// Solves x(si) = xi by Newton's method, with si as starting guess and result. Because x usually
// takes the same value on both surfaces, the guess decides which side is found.
bool XFoil::Sinvrt(double &si, double xi, const double x[], const double xs[], const double s[], int n)
{
    const double sisav = si;
    for (int iter = 1; iter <= 10; ++iter) {
        const double res = SplineEval(si, x, xs, s, n) - xi;
        const double resp = SplineDeriv(si, x, xs, s, n);
        const double ds = -res / resp;
        si += ds;
        if (std::fabs(ds / (s[n] - s[1])) < 1.0e-5)
            return true;
    }
    WriteLog("Sinvrt: spline inversion failed, input value returned\n", true);
    // Undoing the steps means a failed search hands back the caller's guess, not a diverged
    // position.
    si = sisav;
    return false;
}

void XFoil::ThicknessFractionY(const double x[], const double xs[], const double y[], const double ys[],
                               const double s[], int n, double &s1, double &s2, double xc, double &f)
{
    // Guesses treat the surfaces as running nearly along x near the trailing edge, where arc
    // length changes about as much as x. With x[1] = 1, s[1] = 0 and xc = 0.7 the first search
    // starts at 0.3.
    s1 = s[1] + (x[1] - xc);
    s2 = s[n] - (x[n] - xc);
    Sinvrt(s1, xc, x, xs, s, n);
    Sinvrt(s2, xc, x, xs, s, n);
    // On entry f is a weight, on return the blended y. A weight of 1 takes the side of the first
    // point, 0 the side of the last.
    f = f * SplineEval(s1, y, ys, s, n) + (1.0 - f) * SplineEval(s2, y, ys, s, n);
}

// The leading edge is where the contour is perpendicular to the line from the trailing-edge
// midpoint, which need not be the point of smallest x. Besides sle, the search writes xTE and yTE
// and, once it iterates, xLE and yLE.
bool XFoil::FindLE(double &sle, const double x[], const double xs[], const double y[], const double ys[],
                   const double s[], int n)
{
    const double dseps = (s[n] - s[1]) * 1.0e-5;
    xTE = 0.5 * (x[1] + x[n]);
    yTE = 0.5 * (y[1] + y[n]);

    int i = 3;
    if (n > 4) {
        bool found = false;
        for (i = 3; i <= n - 2; ++i) {
            const double dxte = x[i] - xTE;
            const double dyte = y[i] - yTE;
            const double dx = x[i + 1] - x[i];
            const double dy = y[i + 1] - y[i];
            // A negative product means the step from i to i + 1 heads back toward the trailing
            // edge, so the farthest point is close by. If none is found, the last interior knot
            // serves as the start.
            if (dxte * dx + dyte * dy < 0.0) {
                found = true;
                break;
            }
        }
        if (!found)
            i = n - 1;
    }
    if (n < 3) {
        sle = s[std::max(n, 1)];
        return false;
    }

    sle = s[i];
    // A doubled knot here is a sharp leading edge: the knot itself is the answer, and no smooth
    // tangent exists to iterate on. xLE and yLE are not set on this path, so callers evaluate them
    // from sle.
    if (s[i] == s[i - 1])
        return false;

    for (int iter = 1; iter <= 50; ++iter) {
        xLE = SplineEval(sle, x, xs, s, n);
        yLE = SplineEval(sle, y, ys, s, n);
        const double dxds = SplineDeriv(sle, x, xs, s, n);
        const double dyds = SplineDeriv(sle, y, ys, s, n);
        const double dxdd = SplineDeriv2(sle, x, xs, s, n);
        const double dydd = SplineDeriv2(sle, y, ys, s, n);

        const double xchord = xLE - xTE;
        const double ychord = yLE - yTE;
        // Residual is half the derivative of the squared distance to the trailing edge, and ress
        // is its own derivative, hence the second derivatives of x and y.
        const double res = xchord * dxds + ychord * dyds;
        const double ress = dxds * dxds + dyds * dyds + xchord * dxdd + ychord * dydd;

        double dsle = -res / ress;
        // Steps are limited so that Newton's method can't jump to another part of the contour. For
        // a unit chord along x the limit is 0.02.
        const double lim = 0.02 * std::fabs(xchord + ychord);
        dsle = std::max(dsle, -lim);
        dsle = std::min(dsle, lim);
        sle += dsle;
        if (std::fabs(dsle) < dseps)
            return true;
    }
    // After 50 passes without convergence the starting knot is used, and the result is still true.
    sle = s[i];
    return true;
}

// Finds the smallest x, where dx/ds = 0, starting at the first knot after which x grows. Unlike
// FindLE it ignores the chord direction and leaves the edge members alone. A sharp nose returns
// its knot at once.
void XFoil::FindMinX(double &sle, const double x[], const double xs[], const double y[], const double ys[],
                     const double s[], int n) const
{
    (void)y;
    (void)ys;
    int i = 3;
    if (n > 4) {
        bool found = false;
        for (i = 3; i <= n - 2; ++i) {
            if (x[i + 1] - x[i] > 0.0) {
                found = true;
                break;
            }
        }
        if (!found)
            i = n - 1;
    }
    if (n < 3) {
        sle = s[std::max(n, 1)];
        return;
    }
    sle = s[i];
    if (std::fabs(s[i] - s[i - 1]) < 1.0e-6)
        return;

    const double slen = std::fabs(s[n] - s[1]);
    const double dseps = (s[n] - s[1]) * 1.0e-5;
    for (int iter = 1; iter <= 50; ++iter) {
        const double dxds = SplineDeriv(sle, x, xs, s, n);
        const double dxdd = SplineDeriv2(sle, x, xs, s, n);
        // With no second derivative there is no Newton step, so the search gives up and the
        // starting knot is returned.
        if (dxdd == 0.0)
            break;
        double dsle = -dxds / dxdd;
        // The step limit of one percent of arc length keeps the search near its starting knot.
        dsle = std::max(dsle, -0.01 * slen);
        dsle = std::min(dsle, 0.01 * slen);
        sle += dsle;
        if (std::fabs(dsle) < dseps)
            return;
    }
    sle = s[i];
}

void XFoil::OppositePoint(double &sopp, double si, const double x[], const double xs[], const double y[],
                          const double ys[], const double s[], int n, double sle)
{
    // Overwrites xLE, yLE, xTE and yTE with the edges of the contour passed in. Callers working on
    // a foil other than the analysed one must save these members if they still need them.
    const ChordFrame f =
        chordFrame(SplineEval(sle, x, xs, s, n), SplineEval(sle, y, ys, s, n), x, y, n);
    xLE = f.xle;
    yLE = f.yle;
    xTE = f.xte;
    yTE = f.yte;
    sopp = oppositeArc(
        si, sle, f, s, n,
        [&](double ss) { return std::pair(SplineEval(ss, x, xs, s, n), SplineEval(ss, y, ys, s, n)); },
        [&](double ss) {
            return ContourSample{SplineEval(ss, x, xs, s, n), SplineEval(ss, y, ys, s, n),
                                 SplineDeriv(ss, x, xs, s, n), SplineDeriv(ss, y, ys, s, n)};
        });
}

namespace {

// The running sums of AreaInertia over the contour's segments.
struct InertiaSums
{
    // sint is the contour length and aint the area, or the skin's cross-section. The others are
    // first and second moments about the origin; inertiaFromSums shifts them to the centroid.
    double sint = 0.0, aint = 0.0, xint = 0.0, yint = 0.0, xxint = 0.0, xyint = 0.0, yyint = 0.0;
};

// Segment io of AreaInertia's sweep into the sums of both kinds: area (type 1) and skin of
// thickness t (type 2). Each sum takes its terms in the order of the sweep.
template <bool Area, bool Skin>
void addSegment(int io, int n, const double x[], const double y[], const double t[], InertiaSums &area,
                InertiaSums &skin)
{
    // The last segment closes the contour from point n to point 1.
    const int ip = io == n ? 1 : io + 1;
    const double dx = x[io] - x[ip];
    const double dy = y[io] - y[ip];
    const double xa = 0.5 * (x[io] + x[ip]);
    const double ya = 0.5 * (y[io] + y[ip]);
    const double ta = 0.5 * (t[io] + t[ip]);
    const double ds = std::sqrt(dx * dx + dy * dy);
    if (Area) {
        // Each segment contributes the strip between it and the x axis. On a contour from the
        // trailing edge over the upper side and back below, both sides add positively, because dx
        // and ya change sign together.
        const double da = ya * dx;
        area.sint += ds;
        area.aint += da;
        area.xint += xa * da;
        // Integrating y and y squared from 0 to ya is what brings in the divisors 2 and 3. With ya
        // = 0.1 and dx = 0.2, da is 0.02, the first moment 0.001 and the second about 0.0000667.
        area.yint += ya * da / 2.0;
        area.xxint += xa * xa * da;
        area.xyint += xa * ya * da / 2.0;
        area.yyint += ya * ya * da / 3.0;
    }
    if (Skin) {
        // Skin is concentrated along the segment, so its moments use the midpoint directly and
        // need no such divisors.
        const double da = ta * ds;
        skin.sint += ds;
        skin.aint += da;
        skin.xint += xa * da;
        skin.yint += ya * da;
        skin.xxint += xa * xa * da;
        skin.xyint += xa * ya * da;
        skin.yyint += ya * ya * da;
    }
}

// AreaInertia's results from its sums.
bool inertiaFromSums(const InertiaSums &m, double &area, double &xc, double &yc, double &ei11, double &ei22,
                     double &apx1, double &apx2)
{
    area = m.aint;
    // Without area there is no centroid. Everything except area is left as it was, which is why
    // callers preset the outputs.
    if (m.aint == 0.0)
        return false;

    xc = m.xint / m.aint;
    yc = m.yint / m.aint;
    // Parallel-axis shift of the second moments from the origin to the centroid.
    const double eixx = m.yyint - yc * yc * m.aint;
    const double eixy = m.xyint - xc * yc * m.aint;
    const double eiyy = m.xxint - xc * xc * m.aint;
    const double eisq = 0.25 * (eixx - eiyy) * (eixx - eiyy) + eixy * eixy;
    // The sign ties ei11 to the axis nearer to x, whichever moment is larger. With eixx = 1, eiyy
    // = 3 and eixy = 0 this gives ei11 = 1 and ei22 = 3; swapping the two values swaps both
    // results.
    const double sgn = eiyy - eixx >= 0.0 ? 1.0 : -1.0;
    ei11 = 0.5 * (eixx + eiyy) - sgn * std::sqrt(eisq);
    ei22 = 0.5 * (eixx + eiyy) + sgn * std::sqrt(eisq);

    const double s4 = std::pow(0.001 * m.sint, 4);
    // When the principal moments are practically equal, the axes have no definite direction, so
    // they are set to 0 and 90 degrees.
    if (ei11 == 0.0 || ei22 == 0.0 || eisq / (ei11 * ei22) < s4) {
        apx1 = 0.0;
        apx2 = 0.5 * PI;
    } else {
        const double c1 = eixx - ei11;
        const double c2 = eixx - ei22;
        // The larger difference fixes its axis more accurately, since the smaller one may be
        // mostly rounding error. The other axis follows at a right angle.
        if (std::fabs(c1) > std::fabs(c2)) {
            apx1 = std::atan2(c1, eixy);
            apx2 = apx1 + 0.5 * PI;
        } else {
            apx2 = std::atan2(c2, eixy);
            apx1 = apx2 - 0.5 * PI;
        }
        const double halfPi = 0.5 * PI;
        // An axis is the same after half a turn, so both angles are brought into the range from
        // -90 to 90 degrees.
        if (apx1 < -halfPi) apx1 += PI;
        if (apx1 > halfPi) apx1 -= PI;
        if (apx2 < -halfPi) apx2 += PI;
        if (apx2 > halfPi) apx2 -= PI;
    }
    return true;
}

} // namespace

// Computes the shape parameters of a contour with known spline slopes. It also writes xLE, yLE,
// xTE, yTE, geomCamber and geomThickness. The work array needs n entries after index 0 and is
// filled with ones.
bool XFoil::GeometryParameters(const double x[], const double xs[], const double y[], const double ys[],
                               const double s[], int n, double work[], double &sle, double &chordOut,
                               double &area, double &radius, double &teAngle, double &ei11a, double &ei22a,
                               double &apx1a, double &apx2a, double &ei11t, double &ei22t, double &apx1t,
                               double &apx2t)
{
    FindLE(sle, x, xs, y, ys, s, n);
    // Evaluated again because FindLE may return early without setting these, or have them one
    // small step behind sle.
    xLE = SplineEval(sle, x, xs, s, n);
    yLE = SplineEval(sle, y, ys, s, n);
    xTE = 0.5 * (x[1] + x[n]);
    yTE = 0.5 * (y[1] + y[n]);
    chordOut = std::sqrt((xTE - xLE) * (xTE - xLE) + (yTE - yLE) * (yTE - yLE));

    const double curv = Curvature(sle, x, xs, y, ys, s, n);
    // Radius keeps the sign of the curvature. A nose that is almost flat for the size of the
    // contour reports 0 instead of a huge radius.
    radius = std::fabs(curv) > 0.001 * (s[n] - s[1]) ? 1.0 / curv : 0.0;

    // Both directions point toward the trailing edge: the reversed slope at the first point and
    // the slope at the last. At about -0.1 and 0.1 radians the angle between them is 0.2.
    // ContinuousAtan2 prevents a jump of a full turn.
    const double ang1 = std::atan2(-ys[1], -xs[1]);
    const double ang2 = ContinuousAtan2(ys[n], xs[n], ang1);
    teAngle = ang2 - ang1;

    // Unit thickness makes the skin properties those per unit of wall thickness.
    for (int i = 1; i <= n; ++i)
        work[i] = 1.0;

    // AreaInertia of kind 1 and then of kind 2, both in one sweep.
    double xcen = 0.0, ycen = 0.0, skinArea = 0.0;
    area = ei11a = ei22a = apx1a = 0.0;
    apx2a = 0.5 * PI;
    ei11t = ei22t = apx1t = 0.0;
    apx2t = 0.5 * PI;
    if (n >= 1) {
        InertiaSums areaSums, skinSums;
        for (int io = 1; io <= n; ++io)
            addSegment<true, true>(io, n, x, y, work, areaSums, skinSums);
        inertiaFromSums(areaSums, area, xcen, ycen, ei11a, ei22a, apx1a, apx2a);
        inertiaFromSums(skinSums, skinArea, xcen, ycen, ei11t, ei22t, apx1t, apx2t);
    }

    double xcam[kLineSlots], ycam[kLineSlots], xthk[kLineSlots], ythk[kLineSlots], wk[kLineSlots];
    int ncam = 0, nthk = 0;
    ThicknessCamberLines(xcam, ycam, ncam, xthk, ythk, nthk, x, xs, y, ys, s, n);

    double xcamMax, ycamMax, xthkMax, ythkMax;
    CurveMaximum(xcam, ycam, wk, ncam, xcamMax, ycamMax);
    CurveMaximum(xthk, ythk, wk, nthk, xthkMax, ythkMax);
    geomCamber = ycamMax;
    // The thickness line holds half thicknesses, so its maximum is doubled. Camber keeps its sign,
    // because CurveMaximum selects by magnitude but returns the signed value.
    geomThickness = 2.0 * ythkMax;
    return true;
}

void XFoil::ThicknessCamberLines(double xcam[], double ycam[], int &ncam, double xthk[], double ythk[], int &nthk,
                                 const double x[], const double xs[], const double y[], const double ys[],
                                 const double s[], int n)
{
    // The lines get one point more than the contour; longer contours are cut to the storage.
    const int np = std::min(n, kLineSlots - 2);
    double sl;
    // The lines are split at the smallest x, not at the leading edge FindLE would find.
    FindMinX(sl, x, xs, y, ys, s, n);
    const double xl = SplineEval(sl, x, xs, s, n);
    const double yl = SplineEval(sl, y, ys, s, n);

    if (n >= 2) {
        const ChordFrame f = chordFrame(xl, yl, x, y, n);
        // The contour points come in order and their opposite points move steadily: both
        // searches start from their last interval.
        const bool ordered = xfoilspline::nonDecreasing(s, n);
        // Two cursors are needed, since contour points and their opposites move through different
        // intervals at the same time.
        xfoilspline::IntervalCursor own(s, n, ordered), opposite(s, n, ordered);
        const auto pointAt = [&](double ss) {
            const Span p = xfoilspline::span(ss, s, own.find(ss));
            return std::pair(xfoilspline::value(p, x, xs), xfoilspline::value(p, y, ys));
        };
        const auto sampleAt = [&](double ss) {
            return sampleOf(xfoilspline::span(ss, s, opposite.find(ss)), x, xs, y, ys);
        };
        for (int i = 1; i <= np; ++i) {
            const double sopp = oppositeArc(s[i], sl, f, s, n, pointAt, sampleAt);
            const Span p = xfoilspline::span(sopp, s, opposite.find(sopp));
            const double xo = xfoilspline::value(p, x, xs);
            const double yo = xfoilspline::value(p, y, ys);
            // Half the sum of a point and its opposite lies on the camber line, and half their
            // difference in y is the local half thickness. Points from both surfaces are used, so
            // most stations occur in near-identical pairs until the lines are sorted and thinned.
            xcam[i] = 0.5 * (x[i] + xo);
            ycam[i] = 0.5 * (y[i] + yo);
            xthk[i] = 0.5 * (x[i] + xo);
            ythk[i] = std::fabs(0.5 * (y[i] - yo));
        }
        // As the opposite-point searches leave them.
        xLE = f.xle;
        yLE = f.yle;
        xTE = f.xte;
        yTE = f.yte;
    } else {
        for (int i = 1; i <= np; ++i) {
            double sopp;
            OppositePoint(sopp, s[i], x, xs, y, ys, s, n, sl);
            const double xo = SplineEval(sopp, x, xs, s, n);
            const double yo = SplineEval(sopp, y, ys, s, n);
            xcam[i] = 0.5 * (x[i] + xo);
            ycam[i] = 0.5 * (y[i] + yo);
            xthk[i] = 0.5 * (x[i] + xo);
            ythk[i] = std::fabs(0.5 * (y[i] - yo));
        }
    }
    // The nose is added as an extra point with zero thickness, so both lines begin there once
    // sorted.
    xcam[np + 1] = xl;
    ycam[np + 1] = yl;
    xthk[np + 1] = xl;
    ythk[np + 1] = 0.0;
    ncam = np + 1;
    nthk = np + 1;

    const double tol = 0.001 * (s[n] - s[1]);
    bool finite = true;
    for (int i = 1; i <= ncam; ++i)
        finite = finite && !std::isnan(xcam[i]);
    // Sorting by comparison has no meaning with NaN, so such lines go to SortByX, which handles
    // them separately.
    if (finite && ncam <= kLineSlots - 1) {
        // SortByX on both lines: they share their abscissae, so one ordering serves both.
        int order[kLineSlots];
        stableOrderByX(xcam, ncam, order);
        double xs[kLineSlots], yc[kLineSlots], yt[kLineSlots];
        for (int i = 1; i <= ncam; ++i) {
            xs[i] = xcam[order[i]];
            yc[i] = ycam[order[i]];
            yt[i] = ythk[order[i]];
        }
        std::copy(xs + 1, xs + ncam + 1, xcam + 1);
        std::copy(xs + 1, xs + ncam + 1, xthk + 1);
        std::copy(yc + 1, yc + ncam + 1, ycam + 1);
        std::copy(yt + 1, yt + ncam + 1, ythk + 1);
        // Each line is thinned on its own: the distance test includes y, so the two may keep
        // different numbers of points.
        ncam = thinSorted(tol, ncam, xcam, ycam);
        nthk = thinSorted(tol, nthk, xthk, ythk);
    } else {
        SortByX(tol, ncam, xcam, ycam);
        SortByX(tol, nthk, xthk, ythk);
    }

    // Camber is measured from the first point of the sorted line, so it starts at 0.
    const double ycam0 = ycam[1];
    for (int i = 1; i <= ncam; ++i)
        ycam[i] -= ycam0;
}

// Finds the extreme of largest magnitude on a curve by solving y' = 0 on its spline, starting next
// to the largest sampled point. work receives the spline slopes, and x must be in ascending order.
void XFoil::CurveMaximum(const double x[], const double y[], double work[], int n, double &xmax, double &ymax)
{
    xmax = x[1];
    ymax = y[1];
    if (n < 2)
        return;

    const double xlen = x[n] - x[1];
    SegmentedSpline(y, work, x, n);

    int imax = 1;
    for (int i = 2; i <= n; ++i)
        if (std::fabs(y[i]) > std::fabs(y[imax]))
            imax = i;
    // If the first point is the largest, i becomes 2 so that the interval to its left exists.
    const int i = std::max(imax, 2);
    const double xmax0 = 0.5 * (x[i - 1] + x[i]);
    const double ymax0 = y[imax];
    // With the maximum at the last point, the left neighbour bounds the step.
    const double ddx = i < n ? 0.5 * std::fabs(x[i + 1] - x[i - 1]) : std::fabs(x[i] - x[i - 1]);

    xmax = xmax0;
    for (int iter = 1; iter <= 10; ++iter) {
        ymax = SplineEval(xmax, y, work, x, n);
        const double res = SplineDeriv(xmax, y, work, x, n);
        const double ress = SplineDeriv2(xmax, y, work, x, n);
        // On an almost straight curve the Newton step has no usable denominator, so the current
        // position and value are accepted.
        if (std::fabs(xlen * ress) < 1.0e-6)
            return;
        double dx = -res / ress;
        // Cutting the step to a quarter of the distance between the neighbours keeps the iteration
        // at this peak.
        if (std::fabs(dx) > 0.5 * ddx)
            dx = std::copysign(0.5 * ddx, dx);
        xmax += dx;
        if (std::fabs(dx) < 1.0e-5 * xlen) {
            ymax = SplineEval(xmax, y, work, x, n);
            return;
        }
    }
    // Without convergence the starting abscissa is returned along with the largest sampled value.
    xmax = xmax0;
    ymax = ymax0;
}

void XFoil::SortByX(double tol, int &n, double x[], double y[]) const
{
    if (n < 1)
        return;
    // NaN breaks the strict ordering std::stable_sort requires, so lines containing it take the
    // bubble passes, where a comparison with NaN causes no swap.
    bool finite = true;
    for (int i = 1; i <= n; ++i)
        finite = finite && !std::isnan(x[i]);

    if (finite && n <= kLineSlots - 1) {
        // Bubble passes end within n - 1 passes and keep equal x in order: a stable sort.
        std::pair<double, double> pts[kLineSlots];
        for (int i = 1; i <= n; ++i)
            pts[i] = {x[i], y[i]};
        std::stable_sort(pts + 1, pts + n + 1,
                         [](const std::pair<double, double> &a, const std::pair<double, double> &b) {
                             return a.first < b.first;
                         });
        for (int i = 1; i <= n; ++i) {
            x[i] = pts[i].first;
            y[i] = pts[i].second;
        }
    } else {
        // The fixed number of passes guarantees an end for any input; it normally stops at the
        // first pass without a swap.
        for (int pass = 1; pass <= 1234; ++pass) {
            bool swapped = false;
            for (int j = 1; j <= n - 1; ++j) {
                if (x[j] > x[j + 1]) {
                    std::swap(x[j], x[j + 1]);
                    std::swap(y[j], y[j + 1]);
                    swapped = true;
                }
            }
            if (!swapped)
                break;
        }
    }

    n = thinSorted(tol, n, x, y);
}

void XFoil::Normals(const double x[], const double y[], const double s[], int n, double nx[], double ny[])
{
    if (n < 2)
        return;
    // nx and ny serve as storage for the slopes until turnSlopesToNormals converts them in place.
    xfoilspline::fitContour(*this, x, nx, y, ny, s, n);
    turnSlopesToNormals(s, n, nx, ny);
}

bool XFoil::TEGeometry()
{
    const int n = nodeCount;
    if (n < 2)
        return true;
    const double dxte = xNode[1] - xNode[n];
    const double dyte = yNode[1] - yNode[n];
    // Mean of the two surface directions at the trailing edge, both taken as pointing downstream.
    // The gap is then split across and along it: with bisector (1, 0) and gap (0, 0.02), the
    // normal part is 0.02 and the streamwise part 0.
    const double dxs = 0.5 * (xNodeDeriv[n] - xNodeDeriv[1]);
    const double dys = 0.5 * (yNodeDeriv[n] - yNodeDeriv[1]);

    teGapNormal = dxs * dyte - dys * dxte;
    teGapStreamwise = dxs * dxte + dys * dyte;
    teGapLength = std::sqrt(dxte * dxte + dyte * dyte);

    // A gap of exactly zero is sharp whatever the chord, so nothing divides by it.
    sharpTE = teGapLength < 0.0001 * chord || teGapLength == 0.0;

    double scs, sds;
    // A sharp edge has no usable gap direction, so the split is fixed as if the gap lay fully
    // across the flow.
    if (sharpTE) {
        scs = 1.0;
        sds = 0.0;
    } else {
        scs = teGapNormal / teGapLength;
        sds = teGapStreamwise / teGapLength;
    }
    // Strengths follow from the jump in surface vorticity between the first and last nodes, so
    // this must run again after the vorticity changes. A jump of 2 across a purely normal gap
    // gives a source strength of 1 and no vortex strength.
    const double dgam = surfaceVorticity[1] - surfaceVorticity[n];
    teSourceStrength = 0.5 * dgam * scs;
    teVortexStrength = -0.5 * dgam * sds;
    return true;
}

bool XFoil::MaxCornerAngle(const double x[], const double y[], int n, int &node, double &angle) const
{
    angle = 0.0;
    node = 1;
    for (int i = 2; i <= n - 1; ++i) {
        double dx1 = x[i] - x[i - 1];
        double dy1 = y[i] - y[i - 1];
        // On a doubled point the zero step is replaced by the one to the next distinct neighbour,
        // so the corner angle is still measured.
        if (dx1 == 0.0 && dy1 == 0.0 && i >= 3) {
            dx1 = x[i] - x[i - 2];
            dy1 = y[i] - y[i - 2];
        }
        double dx2 = x[i] - x[i + 1];
        double dy2 = y[i] - y[i + 1];
        if (dx2 == 0.0 && dy2 == 0.0 && i + 2 <= n) {
            dx2 = x[i] - x[i + 2];
            dy2 = y[i] - y[i + 2];
        }
        const double den = std::sqrt((dx1 * dx1 + dy1 * dy1) * (dx2 * dx2 + dy2 * dy2));
        if (!(den > 0.0))
            continue;
        // The cross product over both lengths is the sine of the turn. Heading along +x and then
        // 30 degrees to the left gives 0.5, hence +30. Clamping stops rounding from pushing the
        // value beyond 1, where asin returns NaN.
        const double sn = std::clamp((dy1 * dx2 - dx1 * dy2) / den, -1.0, 1.0);
        const double a = std::asin(sn) * kRadToDeg;
        if (std::fabs(a) > std::fabs(angle)) {
            angle = a;
            node = i;
        }
    }
    return true;
}

// Records the sharpest corner of the current foil and its node, and returns true if it exceeds the
// tolerance.
bool XFoil::CheckCornerAngles()
{
    MaxCornerAngle(xNode, yNode, nodeCount, cornerAngleNode, cornerAngleMax);
    return std::fabs(cornerAngleMax) > cornerAngleTolerance;
}

void XFoil::SegmentSlopes(const double x[], double xp[], const double s[], int n) const
{
    bool fresh = true;
    double prevSlope = 0.0;
    for (int i = 1; i <= n - 1; ++i) {
        const double ds = s[i + 1] - s[i];
        // A doubled knot closes a segment with the slope of its last interval, and the next knot
        // starts afresh with its own. Elsewhere neighbouring slopes are averaged: x = 0, 1, 3 at s
        // = 0, 1, 2 gives 1, 1.5, 2.
        if (std::fabs(ds) < 1.0e-10) {
            xp[i] = prevSlope;
            fresh = true;
        } else {
            const double slope = (x[i + 1] - x[i]) / ds;
            xp[i] = fresh ? slope : 0.5 * (prevSlope + slope);
            prevSlope = slope;
            fresh = false;
        }
    }
    if (n >= 1)
        xp[n] = prevSlope;
}

void XFoil::LERadiusScaling(const double x[], const double xs[], const double y[], const double ys[],
                            const double s[], int n, double blend, double factor, double xnew[], double ynew[])
{
    FindLE(sLE, x, xs, y, ys, s, n);
    xLE = SplineEval(sLE, x, xs, s, n);
    yLE = SplineEval(sLE, y, ys, s, n);
    xTE = 0.5 * (x[1] + x[n]);
    yTE = 0.5 * (y[1] + y[n]);
    chord = std::sqrt((xTE - xLE) * (xTE - xLE) + (yTE - yLE) * (yTE - yLE));
    const double dxc = (xTE - xLE) / chord;
    const double dyc = (yTE - yLE) / chord;
    // Nose radius grows with the square of thickness, so scaling the radius by factor means
    // scaling the thickness by its square root.
    const double srfac = std::sqrt(std::fabs(factor));

    const double xle = xLE, yle = yLE;
    for (int i = 1; i <= n; ++i) {
        const double xbar = (x[i] - xle) * dxc + (y[i] - yle) * dyc;
        const double ybar = (y[i] - yle) * dxc - (x[i] - xle) * dyc;
        double sopp;
        OppositePoint(sopp, s[i], x, xs, y, ys, s, n, sLE);
        const double xopp = SplineEval(sopp, x, xs, s, n);
        const double yopp = SplineEval(sopp, y, ys, s, n);
        const double ybarop = (yopp - yle) * dxc - (xopp - xle) * dyc;

        // The effect fades along the chord over a length of blend chords, which must not be zero.
        // With factor 4 the thickness doubles at the nose, where ex = 1, and is practically
        // unchanged where the capped exponent reaches 15.
        const double ex = std::exp(-std::min(xbar / chord / blend, 15.0));
        // Splitting the pair into mean and half difference lets the thickness change without
        // moving the camber line.
        const double ybarct = 0.5 * (ybar + ybarop);
        const double ybart = 0.5 * (ybar - ybarop);
        const double ybarnew = ybarct + (1.0 - ex * (1.0 - srfac)) * ybart;

        // Turns the chord coordinates back to the original axes, around the leading edge.
        xnew[i] = xle + xbar * dxc - ybarnew * dyc;
        ynew[i] = yle + ybarnew * dxc + xbar * dyc;
    }
    xLE = xle;
    yLE = yle;
}

void XFoil::InterpolateContours(const double x1[], const double xs1[], const double y1[], const double ys1[],
                                const double s1[], int n1, double sle1, const double x2[], const double xs2[],
                                const double y2[], const double ys2[], const double s2[], int n2, double sle2,
                                double xout[], double yout[], double fraction) const
{
    for (int i = 1; i <= n1; ++i) {
        const double st1 = s1[i];
        double st2;
        // Points correspond by their fraction of the arc between leading and trailing edge,
        // separately on each side, so nose matches nose. With sle1 = 1 and sle2 = 1.2 and both
        // contours starting at 0, st1 = 0.5 maps to st2 = 0.6.
        if (st1 < sle1)
            st2 = sle2 + (st1 - sle1) / (s1[1] - sle1) * (s2[1] - sle2);
        else
            st2 = sle2 + (st1 - sle1) / (s1[n1] - sle1) * (s2[n2] - sle2);
        // fraction 0 reproduces the first contour and 1 gives the second. The result has n1
        // points, spaced as on the first.
        xout[i] = (1.0 - fraction) * SplineEval(st1, x1, xs1, s1, n1) + fraction * SplineEval(st2, x2, xs2, s2, n2);
        yout[i] = (1.0 - fraction) * SplineEval(st1, y1, ys1, s1, n1) + fraction * SplineEval(st2, y2, ys2, s2, n2);
    }
}

bool XFoil::IsInside(const double x[], const double y[], int n, double xf, double yf) const
{
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        const int ip = i == n ? 1 : i + 1;
        const double xb1 = x[i] - xf, yb1 = y[i] - yf;
        const double xb2 = x[ip] - xf, yb2 = y[ip] - yf;
        // Adds the sines of the angles under which the segments are seen from the point. Outside
        // they largely cancel; inside they add up, as in the middle of a square, where four right
        // angles give 4. The absolute value makes the direction of the contour irrelevant.
        sum += (xb1 * yb2 - yb1 * xb2) / std::sqrt((xb1 * xb1 + yb1 * yb1) * (xb2 * xb2 + yb2 * yb2));
    }
    return std::fabs(sum) > 1.0;
}

// Returns the angle of (x, y) shifted by full turns to lie within half a turn of theta0. For an
// angle of -3.0 and theta0 = 3.1 the difference is -6.1, so one turn is added and the result is
// 3.28.
double XFoil::ContinuousAtan2(double y, double x, double theta0)
{
    const double d = std::atan2(y, x) - theta0;
    const double sgn = d >= 0.0 ? 1.0 : -1.0;
    return theta0 + d - 6.283185307179586 * std::trunc((d + PI * sgn) / 6.283185307179586);
}

bool XFoil::AreaInertia(int n, const double x[], const double y[], const double t[], int type, double &area,
                        double &xc, double &yc, double &ei11, double &ei22, double &apx1, double &apx2)
{
    // Preset because the outputs must be defined even if there are no points or the area is zero;
    // both cases return false.
    area = xc = yc = ei11 = ei22 = apx1 = 0.0;
    apx2 = 0.5 * PI;
    if (n < 1)
        return false;

    InertiaSums sums, unused;
    for (int io = 1; io <= n; ++io) {
        // Type 1 treats the contour as a solid section and ignores t in the results; any other
        // type treats it as a skin of local thickness t.
        if (type == 1)
            addSegment<true, false>(io, n, x, y, t, sums, unused);
        else
            addSegment<false, true>(io, n, x, y, t, unused, sums);
    }
    return inertiaFromSums(sums, area, xc, yc, ei11, ei22, apx1, apx2);
}
