#include "xfoil/PanelRows.h"

#include "xfoil/VortexPanel.h"
#include "xfoil/XFoilFastMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PLUMO_ROWS_X86 1 // AVX2 and AVX-512 kernels, picked at run time
#endif

// Every lane width must give the bits of the scalar form: no fused operations.
#pragma GCC optimize("fp-contract=off")

namespace {

constexpr int kMaxNodes = 301;
constexpr int kPad = 8;                       // the widest kernel reads this far past a row's end
constexpr int kStride = kMaxNodes + 1 + kPad; // row length of the node-pair tables

// pi to full precision: the branch of the angles is measured with it
constexpr double fullPi = 3.14159265358979323846;

// The node-pair tables and the per-panel data of the contour being built, and one row's
// per-panel results. Kept per thread: solvers in several threads build at once.
struct Tables
{
    std::vector<double> logR2;     // ln |ri - rj|^2 at [i * kStride + j]; 0 for i = j or coincident nodes
    std::vector<double> direction; // atan2(yi - yj, xi - xj) at [i * kStride + j]
    double sx[kStride], sy[kStride], invLength[kStride], offset[kStride];
    std::vector<int> zeroLength;   // regular panels of no length: they carry nothing
    double a[kStride], b[kStride]; // contributions of panel j to columns j and j + 1 (b[0] = 0)
    double row[kStride];           // the row being summed
    int flagged[kStride];          // panels of this row that need the exact angle
    int flaggedCount = 0;
};

Tables &tables()
{
    thread_local Tables t;
    return t;
}

void fillPanels(const PanelRows::Contour &c, Tables &t)
{
    const int n = c.n;
    const double *x = c.x, *y = c.y;
    t.zeroLength.clear();
    for (int jo = 1; jo <= n; ++jo) {
        const int jp = jo == n ? 1 : jo + 1;
        const double length = std::sqrt((x[jo] - x[jp]) * (x[jo] - x[jp]) + (y[jo] - y[jp]) * (y[jo] - y[jp]));
        const double inv = length != 0.0 ? 1.0 / length : 0.0;
        t.invLength[jo] = inv;
        t.sx[jo] = (x[jp] - x[jo]) * inv;
        t.sy[jo] = (y[jp] - y[jo]) * inv;
        t.offset[jo] = 0.5 * fullPi + std::atan2(y[jp] - y[jo], x[jp] - x[jo]);
        if (length == 0.0 && jo < n)
            t.zeroLength.push_back(jo);
    }
    for (int jo = n + 1; jo <= n + kPad; ++jo)
        t.invLength[jo] = t.sx[jo] = t.sy[jo] = t.offset[jo] = 0.0;
    t.b[0] = 0.0;
}

template<int W>
struct Lanes
{
    typedef double D __attribute__((vector_size(W * 8)));
    typedef std::int64_t I __attribute__((vector_size(W * 8)));
};

// (by reference: a vector passed by value would change the calling convention between
// the kernels' instruction sets)
template<class D>
__attribute__((always_inline)) inline D &load(D &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
    return v;
}

#if defined(PLUMO_ROWS_X86)
// Rows bi..bi+3, columns bj..bj+3 of a table into rows bj..bj+3, columns bi..bi+3; for the
// direction table each angle turned by pi into (-pi, pi].
__attribute__((target("avx2"))) void transposeTile(double *table, int bi, int bj, bool turn)
{
    const double *from = table + std::size_t(bi) * kStride + bj;
    const __m256d r0 = _mm256_loadu_pd(from), r1 = _mm256_loadu_pd(from + kStride);
    const __m256d r2 = _mm256_loadu_pd(from + 2 * kStride), r3 = _mm256_loadu_pd(from + 3 * kStride);
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    __m256d c[4] = {_mm256_permute2f128_pd(t0, t2, 0x20), _mm256_permute2f128_pd(t1, t3, 0x20),
                    _mm256_permute2f128_pd(t0, t2, 0x31), _mm256_permute2f128_pd(t1, t3, 0x31)};
    const __m256d pi = _mm256_set1_pd(fullPi);
    double *to = table + std::size_t(bj) * kStride + bi;
    for (int k = 0; k < 4; ++k) {
        if (turn) {
            const __m256d positive = _mm256_cmp_pd(c[k], _mm256_setzero_pd(), _CMP_GT_OQ);
            c[k] = _mm256_blendv_pd(_mm256_add_pd(c[k], pi), _mm256_sub_pd(c[k], pi), positive);
        }
        _mm256_storeu_pd(to + k * kStride, c[k]);
    }
}
#endif

// The node-pair tables for W lanes: the pairs above the diagonal row by row, then the lower
// triangles from them.
template<int W>
__attribute__((always_inline)) inline void fillPairs(const PanelRows::Contour &c, Tables &t)
{
    typedef typename Lanes<W>::D D;
    const int n = c.n;
    const std::size_t size = std::size_t(n + 4) * kStride;
    if (t.logR2.size() < size) {
        t.logR2.resize(size, 0.0);
        t.direction.resize(size, 0.0);
    }
    double *logs = t.logR2.data(), *dirs = t.direction.data();
    const D zero = D{};
    alignas(64) double dx[kStride + kPad], dy[kStride + kPad], rs[kStride + kPad];
    for (int i = 1; i <= n; ++i) {
        double *logRow = logs + std::size_t(i) * kStride;
        double *dirRow = dirs + std::size_t(i) * kStride;
        logRow[i] = 0.0;
        dirRow[i] = 0.0;
        if (i == n)
            break;
        const D xi = zero + c.x[i], yi = zero + c.y[i];
        for (int j = i + 1; j <= n; j += W) {
            D v;
            const D ddx = xi - load(v, c.x + j);
            const D ddy = yi - load(v, c.y + j);
            D r = ddx * ddx + ddy * ddy;
            r = r > 0.0 ? r : zero + 1.0; // coincident nodes: ln 1 = 0
            std::memcpy(dx + j, &ddx, sizeof ddx);
            std::memcpy(dy + j, &ddy, sizeof ddy);
            std::memcpy(rs + j, &r, sizeof r);
        }
        // one log and one atan2 per node pair: the distance is the same both ways round and the
        // direction turns by pi
        FastMath::logArray(rs + i + 1, logRow + i + 1, n - i);
        FastMath::atan2Array(dy + i + 1, dx + i + 1, dirRow + i + 1, n - i);
    }

    // The lower triangles, in 4 x 4 tiles that stay in the cache: transposed in registers off
    // the diagonal (rows and columns past n land in the tables' padding), one by one on it.
    constexpr int tile = 4;
    const auto mirror = [logs, dirs](int i, int j) {
        const std::size_t upper = std::size_t(i) * kStride + j, lower = std::size_t(j) * kStride + i;
        logs[lower] = logs[upper];
        const double a = dirs[upper];
        dirs[lower] = a > 0.0 ? a - fullPi : a + fullPi;
    };
    for (int bi = 1; bi <= n; bi += tile) {
        const int iEnd = std::min(bi + tile - 1, n);
        for (int i = bi; i <= iEnd; ++i)
            for (int j = i + 1; j <= iEnd; ++j)
                mirror(i, j);
        for (int bj = bi + tile; bj <= n; bj += tile) {
#if defined(PLUMO_ROWS_X86)
            if constexpr (W == 4) {
                transposeTile(logs, bi, bj, false);
                transposeTile(dirs, bi, bj, true);
                continue;
            }
#endif
            for (int i = bi; i < bi + tile; ++i)
                for (int j = bj; j < bj + tile; ++j)
                    mirror(i, j);
        }
    }
}

// atan2(s.r, s x r) for the unit panel direction s, from the direction of r and the panel
// offset: the same angle as the panel frame gives, on the same branch. Near the branch cut
// (+-pi) a rounding difference could move the result by 2 pi, so there the panel-frame atan2
// itself decides.
inline double wrapAngle(double t)
{
    if (t > fullPi)
        t -= 2.0 * fullPi;
    else if (t <= -fullPi)
        t += 2.0 * fullPi;
    return t;
}

inline double panelFrameAngle(double offset, double direction, double x, double yy)
{
    const double t = wrapAngle(offset - direction);
    return std::fabs(t) > 3.1 ? std::atan2(x, yy) : t;
}

// Local coordinates of field point i in the frame of panel jo -> jp.
struct Local
{
    double x1, x2, yy, rs1, rs2, g1, t1, g2, t2;
};

Local localFrame(const PanelRows::Contour &c, const Tables &t, int i, int jo, int jp)
{
    const double *logRow = t.logR2.data() + std::size_t(i) * kStride;
    const double *dirRow = t.direction.data() + std::size_t(i) * kStride;
    const double sx = t.sx[jo], sy = t.sy[jo];
    const double rx1 = c.x[i] - c.x[jo];
    const double ry1 = c.y[i] - c.y[jo];
    const double rx2 = c.x[i] - c.x[jp];
    const double ry2 = c.y[i] - c.y[jp];
    Local l;
    l.x1 = sx * rx1 + sy * ry1;
    l.x2 = sx * rx2 + sy * ry2;
    l.yy = sx * ry1 - sy * rx1;
    l.rs1 = rx1 * rx1 + ry1 * ry1;
    l.rs2 = rx2 * rx2 + ry2 * ry2;
    l.g1 = l.t1 = l.g2 = l.t2 = 0.0;
    if (i != jo && l.rs1 > 0.0) {
        l.g1 = logRow[jo];
        l.t1 = panelFrameAngle(t.offset[jo], dirRow[jo], l.x1, l.yy);
    }
    if (i != jp && l.rs2 > 0.0) {
        l.g2 = logRow[jp];
        l.t2 = panelFrameAngle(t.offset[jo], dirRow[jp], l.x2, l.yy);
    }
    return l;
}

// Panel jo (1..n-1) of row i, one at a time: the kernels' results for the panels they flag.
void regularPanel(const PanelRows::Contour &c, Tables &t, int i, int jo)
{
    if (t.invLength[jo] == 0.0) {
        t.a[jo] = t.b[jo] = -0.0; // adds nothing, not even a sign to a zero
        return;
    }
    const Local l = localFrame(c, t, i, jo, jo + 1);
    const double x1 = l.x1, x2 = l.x2, yy = l.yy, g1 = l.g1, g2 = l.g2;
    double psis, psid;
    VortexPanelSum(psis, x1, x2, yy, g1, g2, l.t1, l.t2);
    VortexPanelDifference(psid, psis, x1, x2, l.rs1, l.rs2, g1, g2, t.invLength[jo]);
    t.a[jo] = c.qopi * (psis - psid);
    t.b[jo] = c.qopi * (psis + psid);
}

// The regular panels 1..n-1 of row i, W at a time, by the formulas of regularPanel, and their
// sums into columns 1..n-1. Lanes whose angle lies near the branch cut are flagged and left to
// regularPanel.
template<int W>
__attribute__((always_inline)) inline void rowKernel(const PanelRows::Contour &c, Tables &t, int i)
{
    typedef typename Lanes<W>::D D;
    typedef typename Lanes<W>::I I;
    const double *logRow = t.logR2.data() + std::size_t(i) * kStride;
    const double *dirRow = t.direction.data() + std::size_t(i) * kStride;
    const D zero = D{};
    const D xi = zero + c.x[i], yi = zero + c.y[i];
    const D fieldIndex = zero + double(i);
    D jd = zero;
    for (int k = 0; k < W; ++k)
        jd[k] = 1.0 + k;
    const int last = c.n - 1;
    t.flaggedCount = 0;
    for (int jo = 1; jo <= last; jo += W, jd += double(W)) {
        D v;
        const D rx1 = xi - load(v, c.x + jo);
        const D ry1 = yi - load(v, c.y + jo);
        const D rx2 = xi - load(v, c.x + jo + 1);
        const D ry2 = yi - load(v, c.y + jo + 1);
        const D sx = load(v, t.sx + jo), sy = load(v, t.sy + jo);
        const D x1 = sx * rx1 + sy * ry1;
        const D x2 = sx * rx2 + sy * ry2;
        const D yy = sx * ry1 - sy * rx1;
        const D rs1 = rx1 * rx1 + ry1 * ry1;
        const D rs2 = rx2 * rx2 + ry2 * ry2;
        const I valid1 = (jd != fieldIndex) & (rs1 > 0.0);
        const I valid2 = (jd + 1.0 != fieldIndex) & (rs2 > 0.0);

        const D offset = load(v, t.offset + jo);
        D t1 = offset - load(v, dirRow + jo);
        t1 = t1 > fullPi ? t1 - 2.0 * fullPi : (t1 <= -fullPi ? t1 + 2.0 * fullPi : t1);
        D t2 = offset - load(v, dirRow + jo + 1);
        t2 = t2 > fullPi ? t2 - 2.0 * fullPi : (t2 <= -fullPi ? t2 + 2.0 * fullPi : t2);
        const I nearCut = (valid1 & ((t1 > 3.1) | (t1 < -3.1))) | (valid2 & ((t2 > 3.1) | (t2 < -3.1)));
        const D g1 = valid1 ? load(v, logRow + jo) : zero;
        const D g2 = valid2 ? load(v, logRow + jo + 1) : zero;
        t1 = valid1 ? t1 : zero;
        t2 = valid2 ? t2 : zero;

        D psis, psid;
        VortexPanelSum(psis, x1, x2, yy, g1, g2, t1, t2);
        VortexPanelDifference(psid, psis, x1, x2, rs1, rs2, g1, g2, load(v, t.invLength + jo));
        const D a = c.qopi * (psis - psid);
        const D b = c.qopi * (psis + psid);
        std::memcpy(t.a + jo, &a, sizeof a);
        std::memcpy(t.b + jo, &b, sizeof b);
        for (int k = 0; k < W; ++k)
            if (nearCut[k] && jo + k <= last)
                t.flagged[t.flaggedCount++] = jo + k;
        // column j takes panel j - 1, then panel j (t.b[0] is 0)
        const D sum = (0.0 + load(v, t.b + jo - 1)) + a;
        std::memcpy(t.row + jo, &sum, sizeof sum);
    }
}

#if defined(PLUMO_ROWS_X86)
// The same for eight lanes, written out: the generic form's lane masks do not map onto the
// AVX-512 mask registers. The operations and their order are those of rowKernel.
__attribute__((target("avx512f"))) void rowKernel8(const PanelRows::Contour &c, Tables &t, int i)
{
    const double *logRow = t.logR2.data() + std::size_t(i) * kStride;
    const double *dirRow = t.direction.data() + std::size_t(i) * kStride;
    const __m512d zero = _mm512_setzero_pd();
    const __m512d xi = _mm512_set1_pd(c.x[i]), yi = _mm512_set1_pd(c.y[i]);
    const __m512d fieldIndex = _mm512_set1_pd(double(i));
    const __m512d one = _mm512_set1_pd(1.0), eight = _mm512_set1_pd(8.0), half = _mm512_set1_pd(0.5);
    const __m512d pi = _mm512_set1_pd(fullPi), minusPi = _mm512_set1_pd(-fullPi);
    const __m512d twoPi = _mm512_set1_pd(2.0 * fullPi);
    const __m512d cut = _mm512_set1_pd(3.1), minusCut = _mm512_set1_pd(-3.1);
    const __m512d qopi = _mm512_set1_pd(c.qopi);
    __m512d jd = _mm512_setr_pd(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0);
    const int last = c.n - 1;
    t.flaggedCount = 0;
    for (int jo = 1; jo <= last; jo += 8, jd = _mm512_add_pd(jd, eight)) {
        const __m512d rx1 = _mm512_sub_pd(xi, _mm512_loadu_pd(c.x + jo));
        const __m512d ry1 = _mm512_sub_pd(yi, _mm512_loadu_pd(c.y + jo));
        const __m512d rx2 = _mm512_sub_pd(xi, _mm512_loadu_pd(c.x + jo + 1));
        const __m512d ry2 = _mm512_sub_pd(yi, _mm512_loadu_pd(c.y + jo + 1));
        const __m512d sx = _mm512_loadu_pd(t.sx + jo), sy = _mm512_loadu_pd(t.sy + jo);
        const __m512d x1 = _mm512_add_pd(_mm512_mul_pd(sx, rx1), _mm512_mul_pd(sy, ry1));
        const __m512d x2 = _mm512_add_pd(_mm512_mul_pd(sx, rx2), _mm512_mul_pd(sy, ry2));
        const __m512d yy = _mm512_sub_pd(_mm512_mul_pd(sx, ry1), _mm512_mul_pd(sy, rx1));
        const __m512d rs1 = _mm512_add_pd(_mm512_mul_pd(rx1, rx1), _mm512_mul_pd(ry1, ry1));
        const __m512d rs2 = _mm512_add_pd(_mm512_mul_pd(rx2, rx2), _mm512_mul_pd(ry2, ry2));
        const __mmask8 valid1 = _mm512_cmp_pd_mask(jd, fieldIndex, _CMP_NEQ_UQ) & _mm512_cmp_pd_mask(rs1, zero, _CMP_GT_OQ);
        const __mmask8 valid2 = _mm512_cmp_pd_mask(_mm512_add_pd(jd, one), fieldIndex, _CMP_NEQ_UQ) &
                                _mm512_cmp_pd_mask(rs2, zero, _CMP_GT_OQ);

        const __m512d offset = _mm512_loadu_pd(t.offset + jo);
        __m512d t1 = _mm512_sub_pd(offset, _mm512_loadu_pd(dirRow + jo));
        __m512d t2 = _mm512_sub_pd(offset, _mm512_loadu_pd(dirRow + jo + 1));
        {
            const __mmask8 high1 = _mm512_cmp_pd_mask(t1, pi, _CMP_GT_OQ);
            const __mmask8 low1 = _mm512_cmp_pd_mask(t1, minusPi, _CMP_LE_OQ);
            t1 = _mm512_mask_sub_pd(t1, high1, t1, twoPi);
            t1 = _mm512_mask_add_pd(t1, __mmask8(low1 & ~high1), t1, twoPi);
            const __mmask8 high2 = _mm512_cmp_pd_mask(t2, pi, _CMP_GT_OQ);
            const __mmask8 low2 = _mm512_cmp_pd_mask(t2, minusPi, _CMP_LE_OQ);
            t2 = _mm512_mask_sub_pd(t2, high2, t2, twoPi);
            t2 = _mm512_mask_add_pd(t2, __mmask8(low2 & ~high2), t2, twoPi);
        }
        const __mmask8 nearCut =
            (valid1 & (_mm512_cmp_pd_mask(t1, cut, _CMP_GT_OQ) | _mm512_cmp_pd_mask(t1, minusCut, _CMP_LT_OQ))) |
            (valid2 & (_mm512_cmp_pd_mask(t2, cut, _CMP_GT_OQ) | _mm512_cmp_pd_mask(t2, minusCut, _CMP_LT_OQ)));
        const __m512d g1 = _mm512_maskz_loadu_pd(valid1, logRow + jo);
        const __m512d g2 = _mm512_maskz_loadu_pd(valid2, logRow + jo + 1);
        t1 = _mm512_maskz_mov_pd(valid1, t1);
        t2 = _mm512_maskz_mov_pd(valid2, t2);

        const __m512d psis = _mm512_add_pd(
            _mm512_sub_pd(_mm512_add_pd(_mm512_sub_pd(_mm512_mul_pd(_mm512_mul_pd(half, x1), g1),
                                                      _mm512_mul_pd(_mm512_mul_pd(half, x2), g2)),
                                        x2),
                          x1),
            _mm512_mul_pd(yy, _mm512_sub_pd(t1, t2)));
        const __m512d inner = _mm512_sub_pd(
            _mm512_add_pd(_mm512_sub_pd(_mm512_mul_pd(rs2, g2), _mm512_mul_pd(rs1, g1)), _mm512_mul_pd(x1, x1)),
            _mm512_mul_pd(x2, x2));
        const __m512d psid = _mm512_mul_pd(
            _mm512_add_pd(_mm512_mul_pd(_mm512_add_pd(x1, x2), psis), _mm512_mul_pd(half, inner)),
            _mm512_loadu_pd(t.invLength + jo));
        const __m512d a = _mm512_mul_pd(qopi, _mm512_sub_pd(psis, psid));
        const __m512d b = _mm512_mul_pd(qopi, _mm512_add_pd(psis, psid));
        _mm512_storeu_pd(t.a + jo, a);
        _mm512_storeu_pd(t.b + jo, b);
        for (unsigned m = nearCut; m != 0; m &= m - 1) {
            const int jf = jo + __builtin_ctz(m);
            if (jf <= last)
                t.flagged[t.flaggedCount++] = jf;
        }
        const __m512d sum = _mm512_add_pd(_mm512_add_pd(zero, _mm512_loadu_pd(t.b + jo - 1)), a);
        _mm512_storeu_pd(t.row + jo, sum);
    }
}

__attribute__((target("avx2"))) void fillPairs4(const PanelRows::Contour &c, Tables &t)
{
    fillPairs<4>(c, t);
}

__attribute__((target("avx2"))) void rowKernel4(const PanelRows::Contour &c, Tables &t, int i)
{
    rowKernel<4>(c, t, i);
}
#endif

void fillPairs2(const PanelRows::Contour &c, Tables &t)
{
    fillPairs<2>(c, t);
}

void rowKernel2(const PanelRows::Contour &c, Tables &t, int i)
{
    rowKernel<2>(c, t, i);
}

// Flagged and empty panels, the last column and the trailing-edge panel of row i, which is
// then copied out.
void finishRow(const PanelRows::Contour &c, Tables &t, int i, double *out)
{
    const int n = c.n;
    double *row = t.row;
    auto redo = [&](int jo) {
        regularPanel(c, t, i, jo);
        row[jo] = (0.0 + t.b[jo - 1]) + t.a[jo];
        if (jo + 1 < n)
            row[jo + 1] = (0.0 + t.b[jo]) + t.a[jo + 1];
    };
    for (int k = 0; k < t.flaggedCount; ++k)
        redo(t.flagged[k]);
    for (int jo : t.zeroLength)
        redo(jo);
    row[n] = 0.0 + t.b[n - 1];

    // trailing-edge panel n -> 1: uniform source and vortex strengths from the TE gap
    const double dx = c.x[n] - c.x[1];
    const double dy = c.y[n] - c.y[1];
    if (dx * dx + dy * dy >= c.seps * c.seps && t.invLength[n] != 0.0) {
        const Local l = localFrame(c, t, i, n, 1);
        const double x1 = l.x1, x2 = l.x2, yy = l.yy, g1 = l.g1, g2 = l.g2, t1 = l.t1, t2 = l.t2;
        const double apan = c.teAngle;
        const double psig = TEPanelSource(x1, x2, yy, g1, g2, t1, t2, apan);
        double pgam;
        VortexPanelSum(pgam, x1, x2, yy, g1, g2, t1, t2);
        AddTEPanelVorticity(row, n, 1, c.hopi, psig, pgam, c.scs, c.sds);
    }
    std::memcpy(out + 1, row + 1, sizeof(double) * n);
}

int detectLanes()
{
#if defined(PLUMO_ROWS_X86)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return 8;
    if (__builtin_cpu_supports("avx2"))
        return 4;
#endif
    return 2;
}

const int kWidestLanes = detectLanes();

} // namespace

namespace PanelRows {

int widestLanes()
{
    return kWidestLanes;
}

bool build(const Contour &contour, double *rows, int stride, int lanes)
{
    const int n = contour.n;
    if (n < 2 || n > kMaxNodes || !contour.x || !contour.y || !rows || stride <= n)
        return false;
    if (lanes == 0)
        lanes = kWidestLanes;
    if ((lanes != 2 && lanes != 4 && lanes != 8) || lanes > kWidestLanes)
        return false;

    Tables &t = tables();
    void (*kernel)(const Contour &, Tables &, int) = rowKernel2;
#if defined(PLUMO_ROWS_X86)
    if (lanes >= 4)
        fillPairs4(contour, t);
    else
        fillPairs2(contour, t);
    if (lanes == 8)
        kernel = rowKernel8;
    else if (lanes == 4)
        kernel = rowKernel4;
#else
    fillPairs2(contour, t);
#endif
    fillPanels(contour, t);
    for (int i = 1; i <= n; ++i) {
        kernel(contour, t, i);
        finishRow(contour, t, i, rows + std::size_t(i) * stride);
    }
    return true;
}

} // namespace PanelRows
