// Buffer foil preparation, point-for-point copy to the analysis foil and curvature-based
// repaneling.
#include "xfoil/XFoil.h"
#include "xfoil/XFoilSplineSearch.h"

#include "core/TaskFeedback.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// AVX kernels are built where GCC or Clang targets x86-64, because they rely on the target
// attribute and the CPU builtins of those compilers. The rest of the file keeps its normal
// instruction set, so a kernel may be entered only after hasAvx() has returned true.
#define PLUMO_PANGEN_AVX 1
#endif

namespace {

// Smallest panel count PanGen accepts: fewer leaves no room for the trailing-edge and
// leading-edge rows of its spacing system.
constexpr int kMinPanels = XFoil::MinPanels;

// True when two panels cross each other properly (each one's ends strictly on both sides of
// the other). Panels that only touch, as around a doubled corner node or at a sharp trailing
// edge, do not count.
bool nodesCrossing(const XFoil &xf, int n)
{
    // Sign of the cross product: +1 when r lies left of the line from p to q, -1 when it lies
    // right, 0 when it is on the line.
    auto side = [&xf](int p, int q, int r) {
        const double v = (xf.xNode[q] - xf.xNode[p]) * (xf.yNode[r] - xf.yNode[p])
                         - (xf.yNode[q] - xf.yNode[p]) * (xf.xNode[r] - xf.xNode[p]);
        return (v > 0.0) - (v < 0.0);
    };
    // The panel from i to i + 1 is compared with later panels, so a pair is tested once. The
    // closing gap between nodes n and 1 is no panel here. With 200 nodes the two loops visit 19503
    // pairs, which is why the cheap box test comes first.
    for (int i = 1; i < n - 1; ++i) {
        const double xmin = std::min(xf.xNode[i], xf.xNode[i + 1]), xmax = std::max(xf.xNode[i], xf.xNode[i + 1]);
        const double ymin = std::min(xf.yNode[i], xf.yNode[i + 1]), ymax = std::max(xf.yNode[i], xf.yNode[i + 1]);
        // Starting at i + 2 skips the next panel, which shares node i + 1 with this one.
        for (int j = i + 2; j < n; ++j) {
            // most pairs are far apart: a box test first
            if (std::max(xf.xNode[j], xf.xNode[j + 1]) < xmin || std::min(xf.xNode[j], xf.xNode[j + 1]) > xmax
                || std::max(xf.yNode[j], xf.yNode[j + 1]) < ymin || std::min(xf.yNode[j], xf.yNode[j + 1]) > ymax)
                continue;
            // A product below zero needs two nonzero signs that differ. An end lying exactly on
            // the other panel gives a zero factor, so a touch is not reported. Both panels must
            // separate the other's ends, since one test alone would also accept a panel that
            // merely crosses the other's extended line.
            if (side(i, i + 1, j) * side(i, i + 1, j + 1) < 0 && side(j, j + 1, i) * side(j, j + 1, i + 1) < 0)
                return true;
        }
    }
    return false;
}

using xfoilspline::Span;

#if defined(PLUMO_PANGEN_AVX)
// Four lanes of the kernels below, where the processor has AVX (no FMA: every product and
// sum is rounded as in the scalar formulas). They return the first index left to do.
bool hasAvx()
{
    // The processor is asked once, on the first call; the static keeps the answer for the later
    // ones.
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return avx;
}

// _mm256_set_pd takes its highest lane first, so the reversed order puts a[i0] into lane 0,
// matching the lane order of an unaligned load from consecutive nodes.
__attribute__((target("avx"))) inline __m256d gather4(const double *a, int i0, int i1, int i2, int i3)
{
    return _mm256_set_pd(a[i3], a[i2], a[i1], a[i0]);
}

// Evaluates a cubic given by end values and end slopes on one interval per lane. It handles full
// groups of four and returns where it stopped: with nn = 10 it does nodes 1 to 8 and returns 9,
// and the caller finishes the rest. The operations must keep the same order as the SSE2 version,
// or results would differ in the last bits between processors.
__attribute__((target("avx"))) int splineValuesAndSlopesAvx(const double sn[], const int iv[], int nn,
                                                             const double s[], const double w[],
                                                             const double ws[], double value[], double slope[])
{
    const __m256d one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0), three = _mm256_set1_pd(3.0),
                  four = _mm256_set1_pd(4.0);
    int k = 1;
    for (; k + 3 <= nn; k += 4) {
        const int i0 = iv[k], i1 = iv[k + 1], i2 = iv[k + 2], i3 = iv[k + 3];
        const __m256d ss = _mm256_loadu_pd(sn + k);
        // Interval i lies between knots i - 1 and i, so the base pointer moved back by one fetches
        // the left end and the unmoved one the right end.
        const __m256d sm = gather4(s - 1, i0, i1, i2, i3), sp = gather4(s, i0, i1, i2, i3);
        const __m256d xm = gather4(w - 1, i0, i1, i2, i3), xp = gather4(w, i0, i1, i2, i3);
        const __m256d xsm = gather4(ws - 1, i0, i1, i2, i3), xsp = gather4(ws, i0, i1, i2, i3);
        const __m256d ds = _mm256_sub_pd(sp, sm);
        const __m256d t = _mm256_div_pd(_mm256_sub_pd(ss, sm), ds);
        // c1 and c2 measure how far the end slopes, times the interval length, depart from the
        // straight chord. Both are zero on a straight stretch, where the value reduces to linear
        // interpolation.
        const __m256d c1 = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(ds, xsm), xp), xm);
        const __m256d c2 = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(ds, xsp), xp), xm);
        const __m256d omt = _mm256_sub_pd(one, t);
        const __m256d v = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(t, xp), _mm256_mul_pd(omt, xm)),
                                        _mm256_mul_pd(_mm256_sub_pd(t, _mm256_mul_pd(t, t)),
                                                      _mm256_sub_pd(_mm256_mul_pd(omt, c1), _mm256_mul_pd(t, c2))));
        // f1 and f2 weight c1 and c2 in the slope. At t = 0 they are 1 and 0, at t = 1 they are 0
        // and 1, so the result meets the stored end slopes exactly in theory: (xp - xm + c1) / ds
        // is xsm.
        const __m256d f1 =
            _mm256_add_pd(_mm256_sub_pd(one, _mm256_mul_pd(four, t)), _mm256_mul_pd(_mm256_mul_pd(three, t), t));
        const __m256d f2 = _mm256_mul_pd(t, _mm256_sub_pd(_mm256_mul_pd(three, t), two));
        const __m256d d = _mm256_div_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_sub_pd(xp, xm), _mm256_mul_pd(f1, c1)), _mm256_mul_pd(f2, c2)), ds);
        _mm256_storeu_pd(value + k, v);
        _mm256_storeu_pd(slope + k, d);
    }
    return k;
}

// Starts at pair 2 because pair 1 is summed in another order by the caller. The bound j + 3 <= nn
// - 1 keeps the last load, which reaches cv[j + 4], within cv[nn].
__attribute__((target("avx"))) int pairCurvaturesAvx(const double cv[], const double cvs[], int nn, double cav[],
                                                      double left[], double right[])
{
    const __m256d zero = _mm256_setzero_pd();
    int j = 2;
    for (; j + 3 <= nn - 1; j += 4) {
        const __m256d a = _mm256_loadu_pd(cv + j), b = _mm256_loadu_pd(cv + j + 1);
        const __m256d as = _mm256_loadu_pd(cvs + j), bs = _mm256_loadu_pd(cvs + j + 1);
        const __m256d m = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(b, b), _mm256_mul_pd(a, a)));
        // The unordered comparison is also true for NaN, as != is in the scalar code. NaN thus
        // passes through, while a lane with m = 0 has its 0 / 0 masked to zero.
        const __m256d nonzero = _mm256_cmp_pd(m, zero, _CMP_NEQ_UQ);
        _mm256_storeu_pd(cav + j, m);
        _mm256_storeu_pd(left + j, _mm256_and_pd(nonzero, _mm256_div_pd(_mm256_mul_pd(as, a), m)));
        _mm256_storeu_pd(right + j, _mm256_and_pd(nonzero, _mm256_div_pd(_mm256_mul_pd(bs, b), m)));
    }
    return j;
}
#endif

// |curvature| * scale of the contour (x, y) at its own knots s[1..n], whose intervals are
// iv[1..n], into out[1..n]: XFoil::Curvature's formulas, two knots at a time with SSE2.
void curvatureAtKnots(const double s[], const int iv[], int n, const double x[], const double xs[],
                      const double y[], const double ys[], double scale, double out[])
{
    int k = 1;
#if defined(__SSE2__)
    // Loads two values from unrelated indices into one register, i0 in the low lane and i1 in the
    // high lane.
    const auto pair = [](const double *a, int i0, int i1) { return _mm_loadh_pd(_mm_load_sd(a + i0), a + i1); };
    const __m128d one = _mm_set1_pd(1.0), two = _mm_set1_pd(2.0), three = _mm_set1_pd(3.0),
                  four = _mm_set1_pd(4.0), six = _mm_set1_pd(6.0), milli = _mm_set1_pd(0.001),
                  factor = _mm_set1_pd(scale), sign = _mm_set1_pd(-0.0);
    for (; k + 1 <= n; k += 2) {
        // The interval indices come from the caller, so no search is done here. An iv entry must
        // name an interval of nonzero length, since t divides by it.
        const int i0 = iv[k], i1 = iv[k + 1];
        const __m128d ss = _mm_loadu_pd(s + k);
        const __m128d sm = pair(s, i0 - 1, i1 - 1), sp = pair(s, i0, i1);
        const __m128d ds = _mm_sub_pd(sp, sm);
        const __m128d t = _mm_div_pd(_mm_sub_pd(ss, sm), ds);
        const __m128d f1 = _mm_add_pd(_mm_sub_pd(one, _mm_mul_pd(four, t)), _mm_mul_pd(_mm_mul_pd(three, t), t));
        const __m128d f2 = _mm_mul_pd(t, _mm_sub_pd(_mm_mul_pd(three, t), two));
        // Derivatives of f1 and f2 with respect to t; they weight c1 and c2 in the second
        // derivative.
        const __m128d g1 = _mm_sub_pd(_mm_mul_pd(six, t), four), g2 = _mm_sub_pd(_mm_mul_pd(six, t), two);
        // Slope and second derivative (times ds and ds^2) of one coordinate.
        const auto derivs = [&](const double *f, const double *fs, __m128d &d1, __m128d &d2) {
            const __m128d fm = pair(f, i0 - 1, i1 - 1), fp = pair(f, i0, i1);
            const __m128d fsm = pair(fs, i0 - 1, i1 - 1), fsp = pair(fs, i0, i1);
            const __m128d c1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(ds, fsm), fp), fm);
            const __m128d c2 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(ds, fsp), fp), fm);
            d1 = _mm_add_pd(_mm_add_pd(_mm_sub_pd(fp, fm), _mm_mul_pd(f1, c1)), _mm_mul_pd(f2, c2));
            d2 = _mm_add_pd(_mm_mul_pd(g1, c1), _mm_mul_pd(g2, c2));
        };
        __m128d xd, xdd, yd, ydd;
        derivs(x, xs, xd, xdd);
        derivs(y, ys, yd, ydd);
        // std::max(length, floor): the floor only where the length is smaller.
        const __m128d sd = _mm_max_pd(_mm_mul_pd(milli, ds),
                                      _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(xd, xd), _mm_mul_pd(yd, yd))));
        // The factors of ds cancel: first times second derivative carries ds * ds^2, and the cubed
        // length carries ds^3. No division by ds is therefore needed beyond the one in t. The
        // floor of 0.001 * ds keeps the denominator away from zero where both first derivatives
        // vanish.
        const __m128d cv = _mm_div_pd(_mm_sub_pd(_mm_mul_pd(xd, ydd), _mm_mul_pd(yd, xdd)),
                                      _mm_mul_pd(_mm_mul_pd(sd, sd), sd));
        // Clearing the sign bit gives the absolute value without a branch; the factor is applied
        // afterwards, as in the scalar loop.
        _mm_storeu_pd(out + k, _mm_mul_pd(_mm_andnot_pd(sign, cv), factor));
    }
#endif
    // Takes the one knot left over when n is odd, or all knots where SSE2 is not available.
    for (; k <= n; ++k) {
        const Span p = xfoilspline::span(s[k], s, iv[k]);
        out[k] = std::fabs(xfoilspline::curvature(p, x, xs, y, ys)) * scale;
    }
}

// Value and slope of the spline (w, ws) over the knots s at sn[1..nn], whose intervals are
// iv[1..nn]: the formulas of the spline evaluations, several nodes at a time where the
// processor allows.
void splineValuesAndSlopes(const double sn[], const int iv[], int nn, const double s[], const double w[],
                           const double ws[], double value[], double slope[])
{
    // k is handed from one width to the next, so the loops together cover 1 to nn without gap or
    // overlap. With nn = 11 and AVX, the wide kernel does 1 to 8, SSE2 does 9 and 10, and the
    // scalar loop does 11.
    int k = 1;
#if defined(PLUMO_PANGEN_AVX)
    if (hasAvx())
        k = splineValuesAndSlopesAvx(sn, iv, nn, s, w, ws, value, slope);
#endif
#if defined(__SSE2__)
    const auto pair = [](const double *a, int i0, int i1) { return _mm_loadh_pd(_mm_load_sd(a + i0), a + i1); };
    const __m128d one = _mm_set1_pd(1.0), two = _mm_set1_pd(2.0), three = _mm_set1_pd(3.0),
                  four = _mm_set1_pd(4.0);
    for (; k + 1 <= nn; k += 2) {
        const int i0 = iv[k], i1 = iv[k + 1];
        const __m128d ss = _mm_loadu_pd(sn + k);
        const __m128d sm = pair(s, i0 - 1, i1 - 1), sp = pair(s, i0, i1);
        const __m128d xm = pair(w, i0 - 1, i1 - 1), xp = pair(w, i0, i1);
        const __m128d xsm = pair(ws, i0 - 1, i1 - 1), xsp = pair(ws, i0, i1);
        const __m128d ds = _mm_sub_pd(sp, sm);
        const __m128d t = _mm_div_pd(_mm_sub_pd(ss, sm), ds);
        const __m128d c1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(ds, xsm), xp), xm);
        const __m128d c2 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(ds, xsp), xp), xm);
        const __m128d omt = _mm_sub_pd(one, t);
        const __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(t, xp), _mm_mul_pd(omt, xm)),
                                     _mm_mul_pd(_mm_sub_pd(t, _mm_mul_pd(t, t)),
                                                _mm_sub_pd(_mm_mul_pd(omt, c1), _mm_mul_pd(t, c2))));
        const __m128d f1 = _mm_add_pd(_mm_sub_pd(one, _mm_mul_pd(four, t)), _mm_mul_pd(_mm_mul_pd(three, t), t));
        const __m128d f2 = _mm_mul_pd(t, _mm_sub_pd(_mm_mul_pd(three, t), two));
        const __m128d d = _mm_div_pd(
            _mm_add_pd(_mm_add_pd(_mm_sub_pd(xp, xm), _mm_mul_pd(f1, c1)), _mm_mul_pd(f2, c2)), ds);
        _mm_storeu_pd(value + k, v);
        _mm_storeu_pd(slope + k, d);
    }
#endif
    for (; k <= nn; ++k) {
        const Span p = xfoilspline::span(sn[k], s, iv[k]);
        value[k] = xfoilspline::value(p, w, ws);
        slope[k] = xfoilspline::deriv(p, w, ws);
    }
}

// Mean curvature of each pair of neighbouring nodes j, j + 1 and its derivatives through the
// left and the right node. The first pair sums its squares left to right, the others right to
// left, as the paneling always has.
void pairCurvatures(const double cv[], const double cvs[], int nn, double cav[], double left[], double right[])
{
    // The combined curvature is the root of the sum of both squares, not divided by two, and its
    // derivative through one node is slope * curvature / root. Curvatures 3 and 4 with slopes 1
    // and 2 give 5, with derivatives 0.6 and 1.6. A zero root would divide by zero, so its
    // derivatives stay zero.
    const auto one = [&](int j, double sq) {
        cav[j] = std::sqrt(sq);
        left[j] = 0.0;
        right[j] = 0.0;
        if (cav[j] != 0.0) {
            left[j] = cvs[j] * cv[j] / cav[j];
            right[j] = cvs[j + 1] * cv[j + 1] / cav[j];
        }
    };
    // Pair j needs node j + 1, so nn must be at least 2; the last pair is nn - 1.
    one(1, cv[1] * cv[1] + cv[2] * cv[2]);
    int j = 2;
#if defined(PLUMO_PANGEN_AVX)
    if (hasAvx())
        j = pairCurvaturesAvx(cv, cvs, nn, cav, left, right);
#endif
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    for (; j + 1 <= nn - 1; j += 2) {
        const __m128d a = _mm_loadu_pd(cv + j), b = _mm_loadu_pd(cv + j + 1);
        const __m128d as = _mm_loadu_pd(cvs + j), bs = _mm_loadu_pd(cvs + j + 1);
        const __m128d m = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(b, b), _mm_mul_pd(a, a)));
        const __m128d nonzero = _mm_cmpneq_pd(m, zero);
        _mm_storeu_pd(cav + j, m);
        _mm_storeu_pd(left + j, _mm_and_pd(nonzero, _mm_div_pd(_mm_mul_pd(as, a), m)));
        _mm_storeu_pd(right + j, _mm_and_pd(nonzero, _mm_div_pd(_mm_mul_pd(bs, b), m)));
    }
#endif
    for (; j <= nn - 1; ++j)
        one(j, cv[j + 1] * cv[j + 1] + cv[j] * cv[j]);
}

void warnBox(const TaskFeedback *feedback, const QString &text)
{
    TaskFeedback::Warn(feedback, QCoreApplication::translate("QXDirect", "Warning"), text);
}

// Arc length and splines of the analysis foil's nodes 1..n, its leading and trailing edge and
// its chord. With bufferFitted, the nodes are the buffer points as they were just fitted and
// the buffer's fit is taken over where it is complete.
void fitNodes(XFoil &xf, int n, bool bufferFitted = false)
{
    // Equal counts show that no doubled point was stripped, so index i means the same point in
    // both sets of arrays. After a removal the indices are shifted and the nodes must be fitted on
    // their own.
    if (bufferFitted && n == xf.bufferCount && xfoilspline::splineWritesAll(xf.sBuffer, n)) {
        std::copy(xf.sBuffer + 1, xf.sBuffer + n + 1, xf.sNode + 1);
        std::copy(xf.xBufferDeriv + 1, xf.xBufferDeriv + n + 1, xf.xNodeDeriv + 1);
        std::copy(xf.yBufferDeriv + 1, xf.yBufferDeriv + n + 1, xf.yNodeDeriv + 1);
        xf.sLE = xf.sBufferLE;
    } else {
        // The order matters: the splines are fitted over the arc lengths, and the leading-edge
        // search reads both the arc lengths and the spline derivatives.
        xf.ArcLength(xf.xNode, xf.yNode, xf.sNode, n);
        xfoilspline::fitContour(xf, xf.xNode, xf.xNodeDeriv, xf.yNode, xf.yNodeDeriv, xf.sNode, n);
        xf.FindLE(xf.sLE, xf.xNode, xf.xNodeDeriv, xf.yNode, xf.yNodeDeriv, xf.sNode, n);
    }
    xf.xLE = xf.SplineEval(xf.sLE, xf.xNode, xf.xNodeDeriv, xf.sNode, n);
    xf.yLE = xf.SplineEval(xf.sLE, xf.yNode, xf.yNodeDeriv, xf.sNode, n);
    // The trailing edge is the midpoint between the first and the last node, so an open trailing
    // edge also has one reference point. The chord runs from there to the leading edge found on
    // the spline, which need not be a node.
    xf.xTE = 0.5 * (xf.xNode[1] + xf.xNode[n]);
    xf.yTE = 0.5 * (xf.yNode[1] + xf.yNode[n]);
    xf.chord = std::sqrt((xf.xTE - xf.xLE) * (xf.xTE - xf.xLE) + (xf.yTE - xf.yLE) * (xf.yTE - xf.yLE));
}

// The analysis foil's normals, right after fitNodes.
void nodeNormals(XFoil &xf, int n)
{
    xfoilspline::normalsFromFit(xf, xf.xNode, xf.xNodeDeriv, xf.yNode, xf.yNodeDeriv, xf.sNode, n, xf.nxNode,
                                xf.nyNode);
}

// Declared ahead because the two member functions below call it before its definition.
bool copyBufferToNodes(XFoil &xf, bool bufferFitted);

} // namespace

// Fits the buffer contour, derives its geometry and passes it on as the analysis foil. Fewer than
// 3 points, more than IBX - 1 (the arrays are used from index 1) or a coordinate that is not
// finite end the call before anything is changed, so the former foil stays in place.
bool XFoil::PrepareBufferFoil()
{
    if (bufferCount < 3 || bufferCount > IBX - 1)
        return false;
    for (int i = 1; i <= bufferCount; ++i)
        if (!std::isfinite(xBuffer[i]) || !std::isfinite(yBuffer[i]))
            return false;

    ArcLength(xBuffer, yBuffer, sBuffer, bufferCount);
    xfoilspline::fitContour(*this, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, bufferCount);
    GeometryParameters(xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, bufferCount, w1, sBufferLE,
                       bufferChord, bufferArea, bufferLERadius, bufferTEAngle, bufferEI11Area, bufferEI22Area,
                       bufferAxis1Area, bufferAxis2Area, bufferEI11Skin, bufferEI22Skin, bufferAxis1Skin,
                       bufferAxis2Skin);
    // With the flap flag cleared, the copy below leaves xHinge, yHinge and hingeSet as they are.
    xHingeBuffer = 0.0;
    yHingeBuffer = 0.0;
    bufferFlap = false;
    // The fit above belongs to the present points, so the copy may take it over instead of
    // repeating it.
    return copyBufferToNodes(*this, true);
}

// Does not rely on the buffer's stored fit being current, so the nodes are measured and splined
// afresh even when no point is stripped.
bool XFoil::abcopy()
{
    return copyBufferToNodes(*this, false);
}

namespace {

// abcopy; bufferFitted when the buffer's arc lengths, splines and leading edge are those of its
// current points.
bool copyBufferToNodes(XFoil &xf, bool bufferFitted)
{
    // This check and the next one return before any member is written, so a refused copy leaves
    // the former analysis foil and its results untouched.
    if (xf.bufferCount <= 1) {
        warnBox(xf.feedback, QCoreApplication::translate("QXDirect", "abcopy: buffer airfoil not available"));
        return false;
    }
    if (xf.bufferCount > XFoil::MaxCopyPoints) {
        QString text = QCoreApplication::translate("QXDirect", "Maximum number of panel nodes  : %1\n").arg(XFoil::MaxCopyPoints);
        text += QCoreApplication::translate("QXDirect", "Number of buffer airfoil points: %1\n").arg(xf.bufferCount);
        text += QCoreApplication::translate("QXDirect", "Current airfoil cannot be set\n");
        text += QCoreApplication::translate("QXDirect", "Try executing PANE at top level instead");
        warnBox(xf.feedback, text);
        return false;
    }

    // The boundary-layer state survives a copy when the buffer has as many points as the present
    // foil; a different count would not match its arrays.
    if (xf.bufferCount != xf.nodeCount)
        xf.blInitialized = false;

    int n = xf.bufferCount;
    int origin[XFoil::IBX];   // buffer point of each node while doubled points are stripped
    int duplicate[XFoil::IBX]; // for a stripped buffer point, the kept point it repeats
    for (int i = 1; i <= n; ++i) {
        xf.xNode[i] = xf.xBuffer[i];
        xf.yNode[i] = xf.yBuffer[i];
        origin[i] = i;
        duplicate[i] = 0;
    }

    if (xf.bufferFlap) {
        xf.xHinge = xf.xHingeBuffer;
        xf.yHinge = xf.yHingeBuffer;
        xf.hingeSet = true;
    }

    // Of a run of equal nodes every second one is removed; the scan goes on after a removal.
    for (int i = 2; i <= n; ++i) {
        // Coordinates are compared exactly, so points that are merely close stay. Four equal
        // points A, B, C, D lose B as the copy of A; C then takes B's place and is not compared
        // with A, and D goes as the copy of C. Two of the four remain.
        if (xf.xNode[i] == xf.xNode[i - 1] && xf.yNode[i] == xf.yNode[i - 1]) {
            duplicate[origin[i]] = origin[i - 1];
            for (int k = i; k < n; ++k) {
                xf.xNode[k] = xf.xNode[k + 1];
                xf.yNode[k] = xf.yNode[k + 1];
                origin[k] = origin[k + 1];
            }
            --n;
        }
    }
    xf.nodeCount = n;
    // The kept points get their node first, then the stripped ones borrow it; the second loop
    // reads entries that the first has set. If points 4 and 5 of the buffer are equal, point 6
    // maps to node 5 and point 5 maps to node 4, like point 4.
    for (int k = 1; k <= n; ++k)
        xf.bufferToNode[origin[k]] = k;
    for (int b = 1; b <= xf.bufferCount; ++b)
        if (duplicate[b] > 0)
            xf.bufferToNode[b] = xf.bufferToNode[duplicate[b]];

    // These flags describe results computed for the old nodes. They are cleared before the early
    // return below, so they cannot outlast a foil that was thrown away either.
    xf.unitVorticityValid = false;
    xf.vortexMatrixFactored = false;
    xf.surfaceSourceInfluenceValid = false;
    xf.wakeSourceInfluenceValid = false;
    xf.wakeComputed = false;
    xf.stationsMapped = false;
    xf.viscousConverged = false;

    if (n < 3) {
        // Nothing left to analyse once the repeated points are gone.
        xf.nodeCount = 0;
        xf.blInitialized = false;
        return false;
    }

    // The normals use the spline derivatives from fitNodes, and PanelAngles reads the normals and
    // sharpTE, so it has to come last.
    fitNodes(xf, n, bufferFitted);
    nodeNormals(xf, n);
    xf.TEGeometry();
    xf.PanelAngles();
    return true;
}

} // namespace

// Stores the direction of the panel from node i to i + 1, measured from the downward direction
// towards +x: a panel going straight down gives 0, one along +x gives pi / 2. A panel of zero
// length has no direction of its own and takes its angle from the normal at node i. Entry n
// belongs to the trailing-edge gap.
bool XFoil::PanelAngles()
{
    const int n = nodeCount;
    for (int i = 1; i <= n - 1; ++i) {
        const double sx = xNode[i + 1] - xNode[i];
        const double sy = yNode[i + 1] - yNode[i];
        if (sx == 0.0 && sy == 0.0)
            panelAngle[i] = std::atan2(-nyNode[i], -nxNode[i]);
        else
            panelAngle[i] = std::atan2(sx, -sy);
    }
    if (n >= 1) {
        // The gap runs from node n back to node 1. Negating both arguments and adding pi gives the
        // same direction as the formula above, but in the range 0 to 2 pi. A gap going straight up
        // gives pi, the same value that a sharp trailing edge receives.
        if (sharpTE)
            panelAngle[n] = pi;
        else
            panelAngle[n] = std::atan2(-(xNode[1] - xNode[n]), yNode[1] - yNode[n]) + pi;
    }
    return true;
}

// Spreads panelCount nodes along the buffer spline, denser where the smoothed curvature is high,
// then adds a node at buffer corners and derives the foil's geometry. It overwrites the work
// arrays w1 to w6. On success nodeCount can exceed panelCount because of the corner nodes;
// whenever it returns false, nodeCount is 0.
bool XFoil::PanGen()
{
    const int nb = bufferCount;
    if (nb < 2) {
        warnBox(feedback, QCoreApplication::translate("QXDirect", "PanGen: buffer airfoil not available."));
        nodeCount = 0;
        return false;
    }

    // Invalidate everything derived from the analysis foil before it is rewritten.
    unitVorticityValid = false;
    wakeComputed = false;
    vortexMatrixFactored = false;
    surfaceSourceInfluenceValid = false;
    wakeSourceInfluenceValid = false;
    stationsMapped = false;
    blInitialized = false;
    viscousConverged = false;

    panelingError.clear();
    if (panelCount > MaxNodes) {
        WriteLog("Panel: Too many panels. Increase IQX", true);
        panelingError = QString("%1 panels are more than the %2 that the solver holds").arg(panelCount).arg(MaxNodes);
        nodeCount = 0;
        return false;
    }
    // Checked before any fit, because the arrays and the spacing rows below depend on these
    // limits.
    if (panelCount < kMinPanels || nb > MaxSplinePoints) {
        WriteLog(QString("PanGen: cannot panel %1 buffer points into %2 panels\n").arg(nb).arg(panelCount), true);
        panelingError = QString("%1 points cannot be paneled into %2 panels").arg(nb).arg(panelCount);
        nodeCount = 0;
        return false;
    }

    int n = panelCount;
    double *sB = sBuffer;
    const double *xB = xBuffer;
    const double *yB = yBuffer;

    ArcLength(xBuffer, yBuffer, sBuffer, nb);
    xfoilspline::fitContour(*this, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, nb);

    // Half the contour length makes curvature dimensionless, so the spacing does not depend on the
    // foil's size. A circle of radius r has sbref = pi * r, and its curvature times sbref is pi
    // for any r.
    const double sbref = 0.5 * (sB[nb] - sB[1]);

    // Arc lengths of a finite contour never decrease: the many evaluations below at ordered
    // abscissae then start their interval search from the last one.
    const bool ordered = xfoilspline::nonDecreasing(sB, nb);
    {
        // Knots are visited in order, so one cursor can walk along with them. The curvatures land
        // in w5, which stays the working curvature from here until the nodes are placed.
        std::vector<int> interval(nb + 1);
        xfoilspline::IntervalCursor cursor(sB, nb, ordered);
        for (int i = 1; i <= nb; ++i)
            interval[i] = cursor.find(sB[i]);
        curvatureAtKnots(sB, interval.data(), nb, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sbref, w5);
    }

    FindLE(sBufferLE, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sB, nb);
    const double sble = sBufferLE;
    const double cvle = std::fabs(Curvature(sble, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sB, nb)) * sbref;

    // A leading edge that falls on a doubled buffer point is a sharp corner; ible is then the
    // first of the two points. Zero means a smooth leading edge, and later steps branch on it.
    int ible = 0;
    for (int i = 1; i <= nb - 1; ++i) {
        if (sB[i] == sble && sB[i + 1] == sble) {
            ible = i;
            break;
        }
    }

    const double xble = SplineEval(sble, xBuffer, xBufferDeriv, sB, nb);
    const double yble = SplineEval(sble, yBuffer, yBufferDeriv, sB, nb);
    const double xbte = 0.5 * (xB[1] + xB[nb]);
    const double ybte = 0.5 * (yB[1] + yB[nb]);
    const double chbsq = (xbte - xble) * (xbte - xble) + (ybte - yble) * (ybte - yble);

    double cvavg;
    // No curvature is sampled at a corner, where it has no single value, so a fixed level stands
    // in for the average.
    if (ible != 0) {
        cvavg = 10.0;
    } else {
        // Averages seven curvatures across the nose, so that one uneven point does not set the
        // level alone. The window reaches about one nose radius to either side: with cvle = 40 and
        // sbref = 1 it runs from -0.025 to +0.025 around the leading edge. The lower limit of 20
        // keeps it within sbref / 20 on a blunt nose.
        double cvsum = 0.0;
        for (int k = -3; k <= 3; ++k) {
            const double frac = k / 3.0;
            const double sbk = sble + frac * sbref / std::max(cvle, 20.0);
            cvsum += std::fabs(Curvature(sbk, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sB, nb)) * sbref;
        }
        cvavg = cvsum / 7.0;
    }

    const double cc = 6.0 * panelBunching;
    // The trailing-edge ends get an artificial curvature as a share of the nose level, which sets
    // how dense the panels become there. With cvavg = 40 and a ratio of 0.15 the value is 6.
    w5[1] = cvavg * teLeDensityRatio;
    w5[nb] = cvavg * teLeDensityRatio;

    // Smoothing length as a fraction of sbref. For cvavg = 40 and 160 panels the terms are 0.025
    // and 0.25 / 80 = 0.003125, so the first one rules; the second takes over above cvavg = 320.
    // The halving is an integer division, so 161 panels give the same limit as 160.
    const double smool = std::max(1.0 / std::max(cvavg, 20.0), 0.25 / (panelCount / 2));
    const double smoosq = (smool * sbref) * (smool * sbref);

    // Smoothing of the curvature: w1 sub-diagonal, w2 diagonal, w3 super-diagonal, w5 right side.
    w2[1] = 1.0;
    w3[1] = 0.0;
    w1[1] = 0.0;
    int i0 = 2;
#if defined(__SSE2__)
    {
        // Two rows at a time; rows beside a corner are identity rows.
        const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0), half = _mm_set1_pd(0.5);
        const __m128d sq = _mm_set1_pd(smoosq), negSq = _mm_set1_pd(-smoosq);
        for (; i0 + 1 <= nb - 1; i0 += 2) {
            const __m128d sm = _mm_loadu_pd(sB + i0 - 1), s0 = _mm_loadu_pd(sB + i0), sp = _mm_loadu_pd(sB + i0 + 1);
            const __m128d dsm = _mm_sub_pd(s0, sm), dsp = _mm_sub_pd(sp, s0);
            const __m128d dso = _mm_mul_pd(half, _mm_sub_pd(sp, sm));
            // At a corner one spacing is zero and the divisions below give infinities or NaN. The
            // mask discards them and puts in 0, 1, 0, so no branch is needed.
            const __m128d corner = _mm_or_pd(_mm_cmpeq_pd(dsm, zero), _mm_cmpeq_pd(dsp, zero));
            const __m128d lo = _mm_div_pd(negSq, _mm_mul_pd(dsm, dso));
            const __m128d di = _mm_add_pd(
                _mm_div_pd(_mm_mul_pd(sq, _mm_add_pd(_mm_div_pd(one, dsp), _mm_div_pd(one, dsm))), dso), one);
            const __m128d up = _mm_div_pd(negSq, _mm_mul_pd(dsp, dso));
            _mm_storeu_pd(w1 + i0, _mm_andnot_pd(corner, lo));
            _mm_storeu_pd(w2 + i0, _mm_or_pd(_mm_and_pd(corner, one), _mm_andnot_pd(corner, di)));
            _mm_storeu_pd(w3 + i0, _mm_andnot_pd(corner, up));
        }
    }
#endif
    for (int i = i0; i <= nb - 1; ++i) {
        const double dsm = sB[i] - sB[i - 1];
        const double dsp = sB[i + 1] - sB[i];
        const double dso = 0.5 * (sB[i + 1] - sB[i - 1]);
        // A doubled point keeps its own curvature, and smoothing does not reach through the
        // corner.
        if (dsm == 0.0 || dsp == 0.0) {
            w1[i] = 0.0;
            w2[i] = 1.0;
            w3[i] = 0.0;
        } else {
            // Discrete form of f - smoosq * f'' = curvature on uneven spacing. With equal spacing
            // h and smoosq = h^2 the row is -1, 3, -1. Its entries add up to 1, so a constant
            // curvature passes unchanged.
            w1[i] = -smoosq / (dsm * dso);
            w2[i] = smoosq * (1.0 / dsp + 1.0 / dsm) / dso + 1.0;
            w3[i] = -smoosq / (dsp * dso);
        }
    }
    w1[nb] = 0.0;
    w2[nb] = 1.0;
    w3[nb] = 0.0;

    // The leading edge keeps its own curvature.
    for (int i = 2; i <= nb - 1; ++i) {
        if (sB[i] == sble || i == ible || i == ible + 1) {
            w1[i] = 0.0;
            w2[i] = 1.0;
            w3[i] = 0.0;
            w5[i] = cvle;
        } else if (sB[i - 1] < sble && sB[i] > sble) {
            // The leading edge lies between two buffer points, so both neighbouring rows are
            // rebuilt as if it were a knot with the known value cvle. For i = 2 the left neighbour
            // is the trailing-edge end, which stays fixed and has no point before it.
            if (i >= 3) {
                const double dsm = sB[i - 1] - sB[i - 2];
                const double dsp = sble - sB[i - 1];
                const double dso = 0.5 * (sble - sB[i - 2]);
                w1[i - 1] = -smoosq / (dsm * dso);
                w2[i - 1] = smoosq * (1.0 / dsp + 1.0 / dsm) / dso + 1.0;
                w3[i - 1] = 0.0;
                // The leading-edge value is known, so its off-diagonal term moves to the right
                // side with its sign reversed. With w3 here and w1 in the next row at zero, the
                // two surfaces no longer couple directly.
                w5[i - 1] += smoosq * cvle / (dsp * dso);
            }
            {
                const double dsm = sB[i] - sble;
                const double dsp = sB[i + 1] - sB[i];
                const double dso = 0.5 * (sB[i + 1] - sble);
                w1[i] = 0.0;
                w2[i] = smoosq * (1.0 / dsp + 1.0 / dsm) / dso + 1.0;
                w3[i] = -smoosq / (dsp * dso);
                w5[i] += smoosq * cvle / (dsm * dso);
            }
            // One interval holds the leading edge, so the search can end here.
            break;
        }
    }

    // Refined areas
    for (int i = 2; i <= nb - 1; ++i) {
        // Projection onto the chord divided by its squared length: 0 at the leading edge and 1 at
        // the trailing-edge midpoint, whatever the foil's incidence or size.
        const double xoc = ((xB[i] - xble) * (xbte - xble) + (yB[i] - yble) * (ybte - yble)) / chbsq;
        const bool top = sB[i] < sble && xoc > xRefinedTop1 && xoc < xRefinedTop2;
        const bool bottom = sB[i] > sble && xoc > xRefinedBottom1 && xoc < xRefinedBottom2;
        if (top || bottom) {
            // The curvature inside the range is fixed by an identity row. Neighbouring smoothed
            // rows still refer to this point and blend towards it. This must follow the row set-up
            // above, which would otherwise overwrite it.
            w1[i] = 0.0;
            w2[i] = 1.0;
            w3[i] = 0.0;
            w5[i] = cvle * refinedLeDensityRatio;
        }
    }

    if (ible == 0) {
        SolveTridiagonal(w2, w1, w3, w5, nb);
    } else {
        // The two points of a sharp leading edge have identity rows, so each side can be solved
        // separately. The arrays count from 1, so shifting them by ible makes point ible + 1 the
        // first of the second system.
        SolveTridiagonal(w2, w1, w3, w5, ible);
        SolveTridiagonal(w2 + ible, w1 + ible, w3 + ible, w5 + ible, nb - ible);
    }

    double cvmax = 0.0;
    for (int i = 1; i <= nb; ++i)
        cvmax = std::max(cvmax, std::fabs(w5[i]));
    // Scaling the peak to 1 leaves cc alone to set the strength of the bunching. A straight
    // contour with no curvature at all is left unscaled.
    if (cvmax > 0.0)
        for (int i = 1; i <= nb; ++i)
            w5[i] /= cvmax;
    // w6 receives the derivative of w5 along the contour, which the Newton iteration needs for its
    // matrix.
    SegmentedSpline(w5, w6, sB, nb);

    // Temporary nodes, three per final panel.
    const int nn = 3 * (n - 1) + 1;
    // rtf works out at 0.001. The first of the three steps in a trailing-edge panel is that
    // fraction of a normal step, so the panel is 2.001 steps long instead of 3, a ratio of 0.667.
    const double rtf = (0.667 - 1.0) * 3.0 + 1.0;
    double *snew = sNewNodes;
    int nn1 = 0;

    if (ible == 0) {
        // Of the nn - 1 steps, nn - 3 are full and the two end steps are rtf long, hence the
        // divisor. These equal steps are the starting guess for the iteration.
        const double dsavg = (sB[nb] - sB[1]) / (double(nn - 3) + 2.0 * rtf);
        snew[1] = sB[1];
        for (int i = 2; i <= nn - 1; ++i)
            snew[i] = sB[1] + dsavg * (double(i - 2) + rtf);
        snew[nn] = sB[nb];
    } else {
        // Nodes are shared between the sides in proportion to their buffer points, rounded down.
        // With n = 100, ible = 40 and nb = 100, the first side gets 40 nodes, so nn1 = 118 and nn2
        // = 181; both counts include the shared node at the leading edge.
        const int nfrac1 = (n * ible) / nb;
        nn1 = 3 * (nfrac1 - 1) + 1;
        const int nn2 = nn - nn1 + 1;
        if (nn1 < 4 || nn2 < 4) {
            WriteLog(QString("PanGen: cannot panel %1 buffer points into %2 panels\n").arg(nb).arg(panelCount), true);
        panelingError = QString("%1 points cannot be paneled into %2 panels").arg(nb).arg(panelCount);
            panelingError = QString("%1 points cannot be paneled into %2 panels").arg(nb).arg(panelCount);
            nodeCount = 0;
            return false;
        }
        // The divisor is chosen so that temporary node nn1 lands on the leading edge, where its
        // Newton row then holds it.
        const double dsavg1 = (sble - sB[1]) / (double(nn1 - 2) + rtf);
        snew[1] = sB[1];
        for (int i = 2; i <= nn1; ++i)
            snew[i] = sB[1] + dsavg1 * (double(i - 2) + rtf);
        const double dsavg2 = (sB[nb] - sble) / (double(nn2 - 2) + rtf);
        for (int i = 2; i <= nn2 - 1; ++i)
            snew[i - 1 + nn1] = sble + dsavg2 * (double(i - 2) + rtf);
        snew[nn] = sB[nb];
    }

    // Newton iteration: (1 + cc * curvature) * spacing equal on both sides of every node.
    // Per node: the smoothed curvature and its slope; per pair of neighbours: their mean
    // curvature and its derivatives with respect to both nodes.
    // Every entry is written before it is read: no clearing needed.
    const std::unique_ptr<double[]> scratch(new double[6 * std::size_t(nn + 2)]);
    // One block is cut into six arrays of nn + 2 entries, so indices 1 to nn fit in each one.
    double *cv = scratch.get(), *cvs = cv + nn + 2;
    double *cav = cvs + nn + 2, *cavL = cav + nn + 2, *cavR = cavL + nn + 2, *growth = cavR + nn + 2;
    const std::unique_ptr<int[]> interval(new int[nn + 2]);
    bool converged = false;
    for (int iter = 1; iter <= 20; ++iter) {
        // The temporary nodes stay in order: the interval searches walk forward.
        xfoilspline::IntervalCursor cursor(sB, nb, ordered);
        for (int k = 1; k <= nn; ++k)
            interval[k] = cursor.find(snew[k]);
        splineValuesAndSlopes(snew, interval.get(), nn, sB, w5, w6, cv, cvs);
        pairCurvatures(cv, cvs, nn, cav, cavL, cavR);

        // Row i of the Newton system: sub-diagonal b, diagonal a, super-diagonal c, right side d.
        // Rows 1 and nn hold the ends, rows 2 and nn-1 the trailing-edge panel ratio, row nn1
        // the leading edge; the others equal spacings weighted by curvature.
        const auto row = [&](int i, double &b, double &a, double &c, double &d) {
            if (i == 1 || i == nn) {
                b = 0.0;
                a = 1.0;
                c = 0.0;
                d = 0.0;
            } else if (ible != 0 && i == nn1) {
                b = 0.0;
                a = 1.0;
                c = 0.0;
                // Pulls the node back to the leading edge should rounding have moved it.
                d = sble - snew[nn1];
            } else if (i == 2) {
                // Asks for (s2 - s1) = rtf * (s3 - s2), which fixes the short end step relative to
                // its neighbour without using curvature. Row nn - 1 mirrors this at the other end.
                b = -1.0;
                a = 1.0 + rtf;
                c = -rtf;
                d = -((snew[2] - snew[1]) + rtf * (snew[2] - snew[3]));
            } else if (i == nn - 1) {
                c = -1.0;
                a = 1.0 + rtf;
                b = -rtf;
                d = -((snew[nn - 1] - snew[nn]) + rtf * (snew[nn - 1] - snew[nn - 2]));
            } else {
                // dsp is negative, since node i + 1 lies further on, so a zero sum means equal
                // weighted spacings on both sides. With cc = 6 and pair curvatures 0 and 1 the
                // weights are 1 and 7, so the right spacing becomes a seventh of the left.
                const double dsm = snew[i] - snew[i - 1];
                const double dsp = snew[i] - snew[i + 1];
                const double fm = cc * cav[i - 1] + 1.0;
                const double fp = cc * cav[i] + 1.0;
                const double rez = dsp * fp + dsm * fm;
                // The three entries are the derivatives of rez with respect to nodes i - 1, i and
                // i + 1. The cc terms arise because moving a node also changes the curvature read
                // there.
                b = -fm + cc * dsm * cavL[i - 1];
                a = fp + fm + cc * (dsp * cavL[i] + dsm * cavR[i - 1]);
                c = -fp + cc * dsp * cavR[i];
                d = -rez;
            }
        };

        // Each row is set up as the elimination reaches it: SolveTridiagonal(w2, w1, w3, w4, nn)
        // step for step, its division chain hiding the set-up. The back substitution also forms
        // the spacing growth ratios (w4[i+1] - w4[i]) / (snew[i+1] - snew[i]).
        {
            double b, a, c, d;
            row(1, b, a, c, d);
            w1[1] = b;
            w2[1] = a;
            double ak = a, dk = d, cPrev = c;
            for (int k = 2; k <= nn; ++k) {
                row(k, b, a, c, d);
                // Forward elimination: the previous row is scaled by its pivot, then subtracted.
                // The scaled super-diagonal and right side are kept in w3 and w4 for the way back.
                const double ck = cPrev / ak;
                const double dq = dk / ak;
                w3[k - 1] = ck;
                w4[k - 1] = dq;
                ak = a - b * ck;
                dk = d - b * dq;
                w1[k] = b;
                w2[k] = ak;
                cPrev = c;
            }
            w3[nn] = cPrev;
            dk /= ak;
            w4[nn] = dk;
            for (int k = nn - 1; k >= 1; --k) {
                // dk still holds the correction of node k + 1 here; it is saved before being
                // replaced, because the growth ratio needs both.
                const double next = dk;
                dk = w4[k] - w3[k] * dk;
                w4[k] = dk;
                growth[k] = (next - dk) / (snew[k + 1] - snew[k]);
            }
        }

        // Until a limit cuts it, rlx is 1 and rlx * dds is dds itself.
        double rlx = 1.0;
        double dmax = 0.0;
        for (int i = 1; i <= nn - 1; ++i) {
            const double ds = snew[i + 1] - snew[i];
            const double dds = w4[i + 1] - w4[i];
            // Ratio of a spacing after the step to the spacing before it. If it would leave the
            // range 0.2 to 4, the whole step is shortened: dds = 9 * ds would give 10, so rlx
            // becomes 1/3 and the ratio 4. Keeping the ratio positive also keeps the nodes in
            // order, on which the cursor relies.
            const double dsrat = 1.0 + (rlx == 1.0 ? growth[i] : rlx * dds / ds);
            if (dsrat > 4.0)
                rlx = (4.0 - 1.0) * ds / dds;
            if (dsrat < 0.2)
                rlx = (0.2 - 1.0) * ds / dds;
            dmax = std::max(std::fabs(w4[i]), dmax);
        }
        relaxation = rlx;
        // The two ends are left out and stay on the ends of the contour.
        for (int i = 2; i <= nn - 1; ++i)
            snew[i] += rlx * w4[i];

        // The test uses the full correction before relaxation, in the length units of the buffer,
        // so a strongly shortened step does not pass as convergence. The step has already been
        // applied by then.
        if (std::fabs(dmax) < 0.001) {
            converged = true;
            break;
        }
    }
    // Not treated as a failure: the nodes of the last iteration are used as they are.
    if (!converged)
        WriteLog("Paneling convergence failed.  Continuing anyway...\n", true);

    {
        xfoilspline::IntervalCursor cursor(sB, nb, ordered);
        for (int i = 1; i <= n; ++i) {
            const int ind = 3 * (i - 1) + 1;
            const Span p = xfoilspline::span(snew[ind], sB, cursor.find(snew[ind]));
            // For now sNode holds arc lengths along the buffer, which the corner search below
            // compares with sB. The later fitNodes call replaces them with the arc lengths of the
            // nodes themselves.
            sNode[i] = snew[ind];
            xNode[i] = xfoilspline::value(p, xBuffer, xBufferDeriv);
            yNode[i] = xfoilspline::value(p, yBuffer, yBufferDeriv);
        }
    }

    // A node at every corner of the buffer.
    for (int ib = 1; ib <= nb - 1; ++ib) {
        // Two equal arc lengths in succession mark a doubled point, that is, a corner.
        if (sB[ib] != sB[ib + 1])
            continue;
        int i = 0;
        for (int k = 1; k <= n; ++k) {
            // The strict comparison finds the first node beyond the corner. A node lying exactly
            // on it stays at i - 1 and is moved away below, so the corner does not end up doubled.
            if (sNode[k] > sB[ib]) {
                i = k;
                break;
            }
        }
        if (i == 0)
            continue;
        if (n + 1 > MaxNodes) {
            WriteLog("Panel: Too many panels. Increase IQX", true);
            nodeCount = 0;
            return false;
        }
        // Runs from the top down, so an entry is moved before its place is overwritten.
        for (int k = n; k >= i; --k) {
            xNode[k + 1] = xNode[k];
            yNode[k + 1] = yNode[k];
            sNode[k + 1] = sNode[k];
        }
        ++n;
        xNode[i] = xB[ib];
        yNode[i] = yB[ib];
        sNode[i] = sB[ib];

        // The neighbours are recentred to avoid a very short panel beside the corner. For nodes at
        // 0.40, 0.50, 0.60 and 0.70 and a corner at 0.52, the node at 0.50 moves to 0.46 and the
        // one at 0.60 to 0.61. The conditions keep the first and last node in place.
        if (i >= 3) {
            sNode[i - 1] = 0.5 * (sNode[i] + sNode[i - 2]);
            xNode[i - 1] = SplineEval(sNode[i - 1], xBuffer, xBufferDeriv, sB, nb);
            yNode[i - 1] = SplineEval(sNode[i - 1], yBuffer, yBufferDeriv, sB, nb);
        }
        if (i + 2 <= n) {
            sNode[i + 1] = 0.5 * (sNode[i] + sNode[i + 2]);
            xNode[i + 1] = SplineEval(sNode[i + 1], xBuffer, xBufferDeriv, sB, nb);
            yNode[i + 1] = SplineEval(sNode[i + 1], yBuffer, yBufferDeriv, sB, nb);
        }
    }
    nodeCount = n;

    // The inserted and moved nodes need a fit of their own, and the normals and angles below are
    // built on it.
    fitNodes(*this, n);

    if (bufferFlap) {
        xHinge = xHingeBuffer;
        yHinge = yHingeBuffer;
        hingeSet = true;
    }

    TEGeometry();
    nodeNormals(*this, n);
    PanelAngles();

    // A contour that produced no usable numbers (NaN coordinates) cannot be analysed.
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(xNode[i]) || !std::isfinite(yNode[i])) {
            WriteLog("PanGen: the buffer contour gives no valid nodes\n", true);
            panelingError = "the contour gives no valid nodes";
            nodeCount = 0;
            return false;
        }
    }
    // Nor can one that crosses itself: the panel system still solves, into speeds that no flow has.
    if (nodesCrossing(*this, n)) {
        WriteLog("PanGen: the contour crosses itself\n", true);
        panelingError = "the contour crosses itself";
        nodeCount = 0;
        return false;
    }
    return true;
}
