// LU factorisation of the panel system with implicit row-scaled partial pivoting, and the
// matching forward and back substitution.
//
// The factors and pivots are bit for bit those of Crout's column-by-column form: every element
// receives its subtractions r -= l * p in increasing pivot order, each rounded on its own (never
// fused into a multiply-add, which the AVX-512 code could otherwise form), those of a zero
// multiplier left out, and each pivot is the last of the largest scaled candidates. The work is
// organised for speed around that constraint, a panel of B columns at a time:
//  - the panel is copied out transposed, so that its column operations run along vectors of
//    rows, and factored one column at a time: row exchange, multipliers, their update of the
//    panel's later columns, the next column's pivot;
//  - its B pivot rows are brought up to date among themselves, then copied so that the trailing
//    rows read them in aligned vectors;
//  - one pass over the trailing rows applies all B pivot rows, R rows at a time held in
//    registers. The few columns before the first whole vector are left to the next panel,
//    which applies them in its transposed copy.
// Vector width, B and R are chosen per instruction set at run time.
#include "xfoil/XFoilLUPaths.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {

constexpr int Stride = XFoil::IQX + 1; // doubles from one row of the panel system to the next

typedef void (*FactorFn)(int, double[][Stride], int[]);

#if defined(__GNUC__)
#define LU_INLINE inline __attribute__((always_inline))

// W doubles in a vector register, and the matching lane mask
template <int W>
struct VecOf;
template <>
struct VecOf<1>
{
    typedef double type;
};
template <>
struct VecOf<2>
{
    typedef double type __attribute__((vector_size(16)));
    typedef long long mask __attribute__((vector_size(16)));
};
template <>
struct VecOf<4>
{
    typedef double type __attribute__((vector_size(32)));
    typedef long long mask __attribute__((vector_size(32)));
};
template <>
struct VecOf<8>
{
    typedef double type __attribute__((vector_size(64)));
    typedef long long mask __attribute__((vector_size(64)));
};

template <int L>
LU_INLINE void load(typename VecOf<L>::type &x, const double *p)
{
    std::memcpy(&x, p, sizeof x);
}

template <int L>
LU_INLINE void store(double *p, const typename VecOf<L>::type &x)
{
    std::memcpy(p, &x, sizeof x);
}

// Transposes of W x W blocks (W vectors of W lanes), in log2(W) butterfly stages: the stage of
// distance h exchanges bit h between the row and the lane index.
#if defined(__clang__)
#define LU_SHUFFLE(M, a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define LU_SHUFFLE(M, a, b, ...) __builtin_shuffle(a, b, M{__VA_ARGS__})
#endif

#define LU_BUTTERFLY(W, h, ...)                                                                      \
    _Pragma("GCC unroll 8") for (int x = 0; x < W; ++x)                                              \
        if ((x & h) == 0) {                                                                          \
            const V p = r[x], q = r[x + h];                                                          \
            r[x] = LU_SHUFFLE(M, p, q, __VA_ARGS__);                                                 \
            r[x + h] = LU_SHUFFLE(M, p, q, LU_HI_##W##_##h);                                         \
        }

#define LU_HI_2_1 1, 3
#define LU_HI_4_1 1, 5, 3, 7
#define LU_HI_4_2 2, 3, 6, 7
#define LU_HI_8_1 1, 9, 3, 11, 5, 13, 7, 15
#define LU_HI_8_2 2, 3, 10, 11, 6, 7, 14, 15
#define LU_HI_8_4 4, 5, 6, 7, 12, 13, 14, 15

LU_INLINE void transpose(VecOf<2>::type (&r)[2])
{
    typedef VecOf<2>::type V;
    [[maybe_unused]] typedef VecOf<2>::mask M;
    LU_BUTTERFLY(2, 1, 0, 2)
}

LU_INLINE void transpose(VecOf<4>::type (&r)[4])
{
    typedef VecOf<4>::type V;
    [[maybe_unused]] typedef VecOf<4>::mask M;
    LU_BUTTERFLY(4, 1, 0, 4, 2, 6)
    LU_BUTTERFLY(4, 2, 0, 1, 4, 5)
}

LU_INLINE void transpose(VecOf<8>::type (&r)[8])
{
    typedef VecOf<8>::type V;
    [[maybe_unused]] typedef VecOf<8>::mask M;
    LU_BUTTERFLY(8, 1, 0, 8, 2, 10, 4, 12, 6, 14)
    LU_BUTTERFLY(8, 2, 0, 1, 8, 9, 4, 5, 12, 13)
    LU_BUTTERFLY(8, 4, 0, 1, 2, 3, 8, 9, 10, 11)
}

// One load of a pivot vector serves all the rows of a tile: without this the compiler tends to
// fold a load into every multiplication, which costs more than the registers it saves.
template <class V>
LU_INLINE void inRegister(V &y)
{
#if defined(__x86_64__) && !defined(__clang__)
    __asm__("" : "+v"(y));
#else
    (void)y;
#endif
}

// x[k] -= l[k][q] * (vector of pivot row q at column c), for q = 0..N-1 in order.
template <int W, int N, int R, int PS>
LU_INLINE void subtractPivots(typename VecOf<W>::type (&x)[R], const double (&l)[R][N], const double *pv, int c)
{
    typedef typename VecOf<W>::type V;
#pragma GCC unroll 16
    for (int q = 0; q < N; ++q) {
        V y;
        load<W>(y, pv + q * PS + c);
        if constexpr (R > 1)
            inRegister(y);
        for (int k = 0; k < R; ++k)
            x[k] -= l[k][q] * y;
    }
}

// R rows r, r + Stride, ...: row k -= l[k][q] * pivot row q (rows PS apart from pv), for
// q = 0..N-1 in order, over `count` columns. When count is not a whole number of vectors, the
// first vector starts before the columns, on the panel columns to their left, and puts those
// lanes back as they were.
template <int W, int N, int R, int PS>
LU_INLINE void applyTile(double *r, const double (&l)[R][N], const double *pv, int count)
{
    typedef typename VecOf<W>::type V;
    typedef typename VecOf<W>::mask Lanes;
    int c = count % W;
    if (c != 0) {
        const int before = W - c;
        c -= W;
        V x[R], x0[R];
        for (int k = 0; k < R; ++k) {
            load<W>(x0[k], r + k * Stride + c);
            x[k] = x0[k];
        }
        subtractPivots<W, N, R, PS>(x, l, pv, c);
        Lanes lane;
        for (int i = 0; i < W; ++i)
            lane[i] = i;
        for (int k = 0; k < R; ++k) {
            x[k] = lane < before ? x0[k] : x[k];
            store<W>(r + k * Stride + c, x[k]);
        }
        c += W;
    }
    for (; c < count; c += W) {
        V x[R];
        for (int k = 0; k < R; ++k)
            load<W>(x[k], r + k * Stride + c);
        subtractPivots<W, N, R, PS>(x, l, pv, c);
        for (int k = 0; k < R; ++k)
            store<W>(r + k * Stride + c, x[k]);
    }
}

// One row and n pivot rows p[q] known at run time, in the same way.
template <int W>
LU_INLINE void applyListed(double *row, const double *const p[], const double l[], int n, int count)
{
    typedef typename VecOf<W>::type V;
    typedef typename VecOf<W>::mask Lanes;
    int c = count % W;
    if (c != 0) {
        const int before = W - c;
        c -= W;
        V x, x0;
        load<W>(x0, row + c);
        x = x0;
        for (int q = 0; q < n; ++q) {
            V y;
            load<W>(y, p[q] + c);
            x -= l[q] * y;
        }
        Lanes lane;
        for (int i = 0; i < W; ++i)
            lane[i] = i;
        x = lane < before ? x0 : x;
        store<W>(row + c, x);
        c += W;
    }
    for (; c < count; c += W) {
        V x;
        load<W>(x, row + c);
        for (int q = 0; q < n; ++q) {
            V y;
            load<W>(y, p[q] + c);
            x -= l[q] * y;
        }
        store<W>(row + c, x);
    }
}

// Scaling and factoring with vectors of W doubles, panels of B columns and tiles of R rows.
template <int W, int B, int R>
struct Factor
{
    typedef typename VecOf<W>::type Vec;
    typedef typename VecOf<W>::mask Mask;
    static constexpr int NV = B / W;                 // vectors per panel row
    static constexpr int PS = (Stride + 2 * W - 1) / W * W; // row stride of the copies
    static_assert(B % W == 0 && W >= 2, "a panel row is whole vectors");

    // 1 / the largest magnitude of each row. The vector maximum equals the scalar one unless
    // the row holds a NaN, where the order of the comparisons matters: rows with a NaN or an
    // infinity (x - x is not zero) take the scalar loop.
    static LU_INLINE void scaleRows(int m, const double a[][Stride], double vv[])
    {
        const Mask absBits = Mask{} + 0x7fffffffffffffffLL;
        for (int i = 1; i <= m; ++i) {
            const double *row = a[i] + 1;
            double aamax = 0.0;
            int k = 0;
            if (m >= 2 * W) {
                Vec big0 = {}, big1 = {}, finite = {};
                for (; k + 2 * W <= m; k += 2 * W) {
                    Vec x0, x1;
                    load<W>(x0, row + k);
                    load<W>(x1, row + k + W);
                    finite += (x0 - x0) + (x1 - x1);
                    x0 = (Vec)((Mask)x0 & absBits);
                    x1 = (Vec)((Mask)x1 & absBits);
                    big0 = x0 > big0 ? x0 : big0;
                    big1 = x1 > big1 ? x1 : big1;
                }
                big0 = big1 > big0 ? big1 : big0;
                double check = 0.0;
                for (int l = 0; l < W; ++l) {
                    check += finite[l];
                    aamax = std::max(big0[l], aamax);
                }
                if (check != 0.0) {
                    k = 0;
                    aamax = 0.0;
                }
            }
            for (; k < m; ++k)
                aamax = std::max(std::fabs(row[k]), aamax);
            vv[i] = 1.0 / aamax;
        }
    }

    // The pivot row among the candidates d[from..to], as a forward scan with `d >= best` from
    // best = 0 picks it: the last of the largest. NaN candidates never win; when all are NaN
    // the scan keeps `from`.
    static LU_INLINE int lastOfLargest(const double d[], int from, int to)
    {
        // each lane keeps the largest of its candidates and the last row holding it
        int i = from;
        double big = 0.0;
        int best = -1;
        if (to - from + 1 >= W) {
            Vec acc = {};
            Mask row = {}, at = Mask{} - 1;
            for (int l = 0; l < W; ++l)
                row[l] = from + l;
            for (; i + W - 1 <= to; i += W) {
                Vec x;
                load<W>(x, d + i);
                at = x >= acc ? row : at;
                acc = x >= acc ? x : acc;
                row += W;
            }
            for (int l = 0; l < W; ++l)
                big = acc[l] > big ? acc[l] : big;
            for (int l = 0; l < W; ++l)
                if (acc[l] == big && at[l] > best)
                    best = int(at[l]);
        }
        for (; i <= to; ++i) {
            if (d[i] >= big) {
                big = d[i];
                best = i;
            }
        }
        return best < 0 ? from : best;
    }

    static LU_INLINE void swapRows(double *r, double *s, int count)
    {
        int k = 0;
        for (; k + W <= count; k += W) {
            Vec x, y;
            load<W>(x, r + k);
            load<W>(y, s + k);
            store<W>(r + k, y);
            store<W>(s + k, x);
        }
        for (; k < count; ++k)
            std::swap(r[k], s[k]);
    }

    // row -= mult[q] * pivot row q (q = 0..n-1, rows PivotStride apart from pv) over count
    // columns, the zero multipliers left out
    template <int PivotStride>
    static LU_INLINE void applySparse(double *row, const double *mult, const double *pv, int n, int count)
    {
        const double *p[B];
        double l[B];
        int used = 0;
        for (int q = 0; q < n; ++q) {
            if (mult[q] != 0.0) {
                p[used] = pv + q * PivotStride;
                l[used++] = mult[q];
            }
        }
        if (used == B) {
            double lm[1][B];
            std::memcpy(lm[0], l, sizeof l);
            applyTile<W, B, 1, PivotStride>(row, lm, pv, count);
        } else if (used > 0) {
            applyListed<W>(row, p, l, used, count);
        }
    }

    // The panel columns j..j+B-1 of rows j..m, transposed: t[k][i] holds a[i][j + k], so that
    // the column operations run along vectors of rows. The rows of the vectors outside j..m
    // hold zeros.
    static LU_INLINE void gatherPanel(const double a[][Stride], int m, int j, double t[][PS])
    {
        for (int g = j / W * W; g <= m; g += W) {
            for (int b = 0; b < NV; ++b) {
                Vec r[W];
                for (int l = 0; l < W; ++l) {
                    if (g + l >= j && g + l <= m)
                        load<W>(r[l], a[g + l] + j + b * W);
                    else
                        r[l] = Vec{};
                }
                transpose(r);
                for (int l = 0; l < W; ++l)
                    store<W>(t[b * W + l] + g, r[l]);
            }
        }
    }

    static LU_INLINE void scatterPanel(double a[][Stride], int m, int j, const double t[][PS])
    {
        for (int g = j / W * W; g <= m; g += W) {
            for (int b = 0; b < NV; ++b) {
                Vec r[W];
                for (int l = 0; l < W; ++l)
                    load<W>(r[l], t[b * W + l] + g);
                transpose(r);
                for (int l = 0; l < W; ++l)
                    if (g + l >= j && g + l <= m)
                        store<W>(a[g + l] + j + b * W, r[l]);
            }
        }
    }

    // Column c = j + Q of a full panel, transposed in t: the exchange that brings its pivot row
    // imax to row c, the multipliers, their update of the panel columns after c, and the pivot
    // of column c + 1, searched as lastOfLargest does. Lanes of rows up to c take no part
    // (their multiplier is made zero, their candidate negative); rows after m have NaN scales.
    template <int Q>
    static LU_INLINE void panelColumn(int m, double a[][Stride], int j, double vv[], int pivot[], int &imax,
                                      double t[][PS])
    {
        const int c = j + Q;
        if (imax != c) {
            swapRows(a[imax] + 1, a[c] + 1, m);
            for (int k = 0; k < B; ++k)
                std::swap(t[k][imax], t[k][c]);
            vv[imax] = vv[c];
        }
        pivot[c] = imax;
        if (c == m)
            return;
        const double dum = 1.0 / t[Q][c];
        double u[B];
        for (int k = Q + 1; k < B; ++k)
            u[k] = t[k][c];
        const Mask absBits = Mask{} + 0x7fffffffffffffffLL;
        const int i0 = (c + 1) / W * W;
        Mask row;
        for (int l = 0; l < W; ++l)
            row[l] = i0 + l;
        Vec acc = {};
        Mask at = Mask{} - 1;
        const Vec none = Vec{} - 1.0;
        for (int i = i0; i <= m; i += W, row += W) {
            Vec x;
            load<W>(x, t[Q] + i);
            Vec l = x * dum;
            l = row > c ? l : Vec{};
            store<W>(t[Q] + i, row > c ? l : x);
#pragma GCC unroll 8
            for (int k = Q + 1; k < B; ++k) {
                Vec y;
                load<W>(y, t[k] + i);
                const Vec y1 = y - l * u[k];
                y = l != Vec{} ? y1 : y;
                store<W>(t[k] + i, y);
            }
            if (Q + 1 < B) {
                Vec y, s;
                load<W>(y, t[Q + 1 < B ? Q + 1 : Q] + i);
                load<W>(s, vv + i);
                Vec x = s * (Vec)((Mask)y & absBits);
                x = row > c ? x : none;
                at = x >= acc ? row : at;
                acc = x >= acc ? x : acc;
            }
        }
        if (Q + 1 < B) {
            double big = 0.0;
            for (int l = 0; l < W; ++l)
                big = acc[l] > big ? acc[l] : big;
            long long best = -1;
            for (int l = 0; l < W; ++l)
                if (acc[l] == big && at[l] > best)
                    best = at[l];
            imax = best < 0 ? c + 1 : int(best);
        }
    }

    // The first `strip` columns of a panel have not yet received the previous panel's pivots
    // (its multipliers in prev, its pivot rows from row j - B): applied here, in order, before
    // the panel's own pivots.
    static LU_INLINE void stripUpdate(const double a[][Stride], int m, int j, int strip, const double prev[][PS],
                                      double t[][PS])
    {
        const int jp = j - B;
        for (int k = 0; k < strip; ++k) {
            double u[B];
            for (int q = 0; q < B; ++q)
                u[q] = a[jp + q][j + k];
            for (int i = j / W * W; i <= m; i += W) {
                Vec y;
                load<W>(y, t[k] + i);
#pragma GCC unroll 8
                for (int q = 0; q < B; ++q) {
                    Vec l;
                    load<W>(l, prev[q] + i);
                    const Vec y1 = y - l * u[q];
                    y = l != Vec{} ? y1 : y;
                }
                store<W>(t[k] + i, y);
            }
        }
    }

    template <int... Q>
    static LU_INLINE void panel(std::integer_sequence<int, Q...>, int m, double a[][Stride], int j, double vv[],
                                int pivot[], double d[], double t[][PS], int strip, const double prev[][PS],
                                double nonZero[])
    {
        gatherPanel(a, m, j, t);
        if (strip > 0)
            stripUpdate(a, m, j, strip, prev, t);
        // the pivot of column j
        const Mask absBits = Mask{} + 0x7fffffffffffffffLL;
        for (int i = j / W * W; i <= m; i += W) {
            Vec x, s;
            load<W>(x, t[0] + i);
            load<W>(s, vv + i);
            store<W>(d + i, s * (Vec)((Mask)x & absBits));
        }
        int imax = lastOfLargest(d, j, m);
        (panelColumn<Q>(m, a, j, vv, pivot, imax, t), ...);
        // how many of each row's B multipliers are non-zero
        const Vec one = Vec{} + 1.0;
        for (int i = j / W * W; i <= m; i += W) {
            Vec n = {};
#pragma GCC unroll 8
            for (int q = 0; q < B; ++q) {
                Vec l;
                load<W>(l, t[q] + i);
                n += l != Vec{} ? one : Vec{};
            }
            store<W>(nonZero + i, n);
        }
        scatterPanel(a, m, j, t);
    }

    // Pivot row j + N of a panel takes the N pivot rows above it (N of them, fixed: the common
    // case of no zero multiplier in a fixed-size kernel).
    template <int N>
    static LU_INLINE void pivotRow(double a[][Stride], int j, int count)
    {
        const int c0 = j + B;
        const double *mult = a[j + N] + j;
        bool full = true;
        for (int q = 0; q < N; ++q)
            full &= mult[q] != 0.0;
        if (full) {
            double lm[1][N];
            std::memcpy(lm[0], mult, sizeof lm[0]);
            applyTile<W, N, 1, Stride>(a[j + N] + c0, lm, a[j] + c0, count);
        } else {
            applySparse<Stride>(a[j + N] + c0, mult, a[j] + c0, N, count);
        }
    }

    template <int... Q>
    static LU_INLINE void pivotRows(std::integer_sequence<int, Q...>, double a[][Stride], int j, int count)
    {
        (pivotRow<Q + 1>(a, j, count), ...);
    }

    static LU_INLINE void run(int m, double a[][Stride], int pivot[])
    {
        // vv and d are read in whole vectors, beyond row m too
        alignas(64) double vv[PS], d[PS], nonZero[PS];
        alignas(64) double pivotCopy[B][PS], panelT[2][B][PS];
        scaleRows(m, a, vv);
        vv[0] = 0.0;
        for (int i = m + 1; i < PS; ++i)
            vv[i] = std::numeric_limits<double>::quiet_NaN(); // never a pivot candidate

        int j = 1, strip = 0, imax = 0;
        for (; j + B - 1 <= m; j += B) {
            double(*t)[PS] = panelT[(j / B) % 2];
            panel(std::make_integer_sequence<int, B>(), m, a, j, vv, pivot, d, t, strip, panelT[(j / B + 1) % 2],
                  nonZero);
            if (j + B - 1 == m)
                return;

            // the panel's pivot rows among themselves, in order
            const int c0 = j + B;
            const int count = m - c0 + 1;
            const double *pv = a[j] + c0;
            pivotRows(std::make_integer_sequence<int, B - 1>(), a, j, count);

            // When another panel follows, the trailing rows leave it the columns before the
            // first whole vector; otherwise they search the next pivot.
            const bool nextPanel = c0 + B - 1 <= m;
            strip = nextPanel ? count % W : 0;
            const int cs = c0 + strip;
            const int n = count - strip;

            // a copy of the pivot rows in which every vector the trailing rows read is aligned
            const int shift = (W - n % W) % W;
            for (int q = 0; q < B; ++q)
                std::memcpy(pivotCopy[q], pv + strip + q * Stride - shift, (n + shift) * sizeof(double));
            const double *pc = pivotCopy[0] + shift;

            // the trailing rows, R at a time
            int i = c0;
            for (; i + R - 1 <= m; i += R) {
                bool full = true;
                for (int k = 0; k < R; ++k)
                    full &= nonZero[i + k] == B;
                if (full) {
                    double lm[R][B];
                    for (int k = 0; k < R; ++k)
                        std::memcpy(lm[k], a[i + k] + j, sizeof lm[k]);
                    applyTile<W, B, R, PS>(a[i] + cs, lm, pc, n);
                } else {
                    for (int k = 0; k < R; ++k)
                        applySparse<PS>(a[i + k] + cs, a[i + k] + j, pc, B, n);
                }
            }
            for (; i <= m; ++i)
                applySparse<PS>(a[i] + cs, a[i] + j, pc, B, n);
            if (!nextPanel) {
                for (i = c0; i <= m; ++i)
                    d[i] = vv[i] * std::fabs(a[i][c0]);
                imax = lastOfLargest(d, c0, m);
            }
        }

        // the last columns, fewer than a panel, one at a time
        if (j == 1) {
            for (int i = 1; i <= m; ++i)
                d[i] = vv[i] * std::fabs(a[i][1]);
            imax = lastOfLargest(d, 1, m);
        }
        for (; j <= m; ++j) {
            if (imax != j) {
                swapRows(a[imax] + 1, a[j] + 1, m);
                vv[imax] = vv[j];
            }
            pivot[j] = imax;
            if (j == m)
                break;
            const double dum = 1.0 / a[j][j];
            const double *rowJ = a[j];
            for (int i = j + 1; i <= m; ++i) {
                double *rowI = a[i];
                const double l = rowI[j] * dum;
                rowI[j] = l;
                if (l != 0.0)
                    for (int k = j + 1; k <= m; ++k)
                        rowI[k] -= l * rowJ[k];
                d[i] = vv[i] * std::fabs(rowI[j + 1]);
            }
            imax = lastOfLargest(d, j + 1, m);
        }
    }
};

#if defined(__x86_64__)
__attribute__((target("avx512f"))) void factorAvx512(int m, double a[][Stride], int pivot[])
{
    Factor<8, 8, 2>::run(m, a, pivot);
}

__attribute__((target("avx2"))) void factorAvx2(int m, double a[][Stride], int pivot[])
{
    Factor<4, 8, 1>::run(m, a, pivot);
}
#endif

void factorBase(int m, double a[][Stride], int pivot[])
{
    Factor<2, 4, 2>::run(m, a, pivot);
}

// The factorisations this processor can run, the widest vectors first.
int runnablePaths(FactorFn paths[])
{
    int n = 0;
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        paths[n++] = factorAvx512;
    if (__builtin_cpu_supports("avx2"))
        paths[n++] = factorAvx2;
#endif
    paths[n++] = factorBase;
    return n;
}

#else // no vector extensions: the plain right-looking form, one pivot at a time

void factorPlain(int m, double a[][Stride], int pivot[])
{
    double vv[Stride];
    for (int i = 1; i <= m; ++i) {
        double aamax = 0.0;
        for (int j = 1; j <= m; ++j)
            aamax = std::max(std::fabs(a[i][j]), aamax);
        vv[i] = 1.0 / aamax;
    }
    for (int j = 1; j <= m; ++j) {
        int imax = j;
        double aamax = 0.0;
        for (int i = j; i <= m; ++i) {
            const double dum = vv[i] * std::fabs(a[i][j]);
            if (dum >= aamax) {
                imax = i;
                aamax = dum;
            }
        }
        if (imax != j) {
            for (int k = 1; k <= m; ++k)
                std::swap(a[imax][k], a[j][k]);
            vv[imax] = vv[j];
        }
        pivot[j] = imax;
        if (j == m)
            break;
        const double dum = 1.0 / a[j][j];
        for (int i = j + 1; i <= m; ++i) {
            const double l = a[i][j] * dum;
            a[i][j] = l;
            if (l != 0.0)
                for (int k = j + 1; k <= m; ++k)
                    a[i][k] -= l * a[j][k];
        }
    }
}

int runnablePaths(FactorFn paths[])
{
    paths[0] = factorPlain;
    return 1;
}
#endif

} // namespace

int XFoilLUPaths::count()
{
    FactorFn paths[3];
    return runnablePaths(paths);
}

void XFoilLUPaths::factor(int path, int m, double a[][XFoil::IQX + 1], int pivot[])
{
    FactorFn paths[3];
    const int n = runnablePaths(paths);
    paths[std::clamp(path, 0, n - 1)](m, a, pivot);
}

bool XFoil::ludcmp(int m, double a[][IQX + 1], int pivot[])
{
    if (m > IQX) {
        WriteLog("Stop ludcmp: array overflow. Increase nvx", true);
        return false;
    }
    static const FactorFn factor = [] {
        FactorFn paths[3];
        runnablePaths(paths);
        return paths[0];
    }();
    factor(m, a, pivot);
    return true;
}

bool XFoil::LUBackSubstitution(int m, const double a[][IQX + 1], const int pivot[], double b[])
{
    int ii = 0;
    for (int i = 1; i <= m; ++i) {
        const int ll = pivot[i];
        double sum = b[ll];
        b[ll] = b[i];
        if (ii != 0) {
            for (int j = ii; j <= i - 1; ++j)
                sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            ii = i;
        }
        b[i] = sum;
    }
    for (int i = m; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= m; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
    return true;
}

bool XFoil::LUBackSubstitutionPair(int m, const double a[][IQX + 1], const int pivot[], double b1[], double b2[])
{
    // The two right sides of LUBackSubstitution side by side: each sees its own operations in
    // their own order, so each result is that of a call of its own, while the two chains of
    // dependent subtractions overlap.
    int ii1 = 0, ii2 = 0;
    for (int i = 1; i <= m; ++i) {
        const int ll = pivot[i];
        double sum1 = b1[ll], sum2 = b2[ll];
        b1[ll] = b1[i];
        b2[ll] = b2[i];
        // a right side takes part from its first nonzero entry on
        const int from1 = ii1 != 0 ? ii1 : i, from2 = ii2 != 0 ? ii2 : i;
        int j = std::min(from1, from2);
        for (; j < std::max(from1, from2); ++j) {
            if (j >= from1)
                sum1 -= a[i][j] * b1[j];
            else
                sum2 -= a[i][j] * b2[j];
        }
        for (; j <= i - 1; ++j) {
            sum1 -= a[i][j] * b1[j];
            sum2 -= a[i][j] * b2[j];
        }
        if (ii1 == 0 && sum1 != 0.0)
            ii1 = i;
        if (ii2 == 0 && sum2 != 0.0)
            ii2 = i;
        b1[i] = sum1;
        b2[i] = sum2;
    }
    for (int i = m; i >= 1; --i) {
        double sum1 = b1[i], sum2 = b2[i];
        for (int j = i + 1; j <= m; ++j) {
            sum1 -= a[i][j] * b1[j];
            sum2 -= a[i][j] * b2[j];
        }
        b1[i] = sum1 / a[i][i];
        b2[i] = sum2 / a[i][i];
    }
    return true;
}

namespace {

typedef double Lanes2 __attribute__((vector_size(16)));

inline Lanes2 loadLanes(const double *p)
{
    Lanes2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void storeLanes(double *p, Lanes2 v)
{
    std::memcpy(p, &v, sizeof v);
}

// sum[c] -= a[j] * b[j * stride + c] for c < W and j = from..to in ascending order: one chain
// of subtractions per column, W of them interleaved.
template <int W>
inline void subtractRows(double *sum, const double *a, int from, int to, const double *b, std::ptrdiff_t stride)
{
    static_assert(W == 1 || W % 2 == 0, "columns in pairs");
    if constexpr (W == 1) {
        double s = sum[0];
        for (int j = from; j <= to; ++j)
            s -= a[j] * b[j * stride];
        sum[0] = s;
    } else {
        constexpr int P = W / 2;
        Lanes2 s[P];
        for (int p = 0; p < P; ++p)
            s[p] = loadLanes(sum + 2 * p);
        for (int j = from; j <= to; ++j) {
            const double *bj = b + j * stride;
            const Lanes2 aj = {a[j], a[j]};
            for (int p = 0; p < P; ++p)
                s[p] -= aj * loadLanes(bj + 2 * p);
        }
        for (int p = 0; p < P; ++p)
            storeLanes(sum + 2 * p, s[p]);
    }
}

inline void subtractRowsAll(double *sum, int count, const double *a, int from, int to, const double *b,
                            std::ptrdiff_t stride)
{
    if (from > to)
        return;
    // as many columns at a time as the registers hold, so that the chains overlap
    int c = 0;
    for (; c + 16 <= count; c += 16)
        subtractRows<16>(sum + c, a, from, to, b + c, stride);
    switch ((count - c) / 2) {
    case 7: subtractRows<14>(sum + c, a, from, to, b + c, stride); c += 14; break;
    case 6: subtractRows<12>(sum + c, a, from, to, b + c, stride); c += 12; break;
    case 5: subtractRows<10>(sum + c, a, from, to, b + c, stride); c += 10; break;
    case 4: subtractRows<8>(sum + c, a, from, to, b + c, stride); c += 8; break;
    case 3: subtractRows<6>(sum + c, a, from, to, b + c, stride); c += 6; break;
    case 2: subtractRows<4>(sum + c, a, from, to, b + c, stride); c += 4; break;
    case 1: subtractRows<2>(sum + c, a, from, to, b + c, stride); c += 2; break;
    default: break;
    }
    if (c < count)
        subtractRows<1>(sum + c, a, from, to, b + c, stride);
}

} // namespace

bool XFoil::LUBackSubstitutionMany(int m, const double a[][IQX + 1], const int pivot[], double *b, int stride,
                                   int count)
{
    // The sides run side by side in the innermost loop: independent chains of subtractions
    // instead of one long dependent chain, each side with its own operations in its own order.
    constexpr int Chunk = 32;
    for (int c0 = 0; c0 < count; c0 += Chunk) {
        const int nc = std::min(Chunk, count - c0);
        double *base = b + c0;
        int first[Chunk] = {}; // first row that takes part in the forward sums, 0 until known
        double sum[Chunk];
        for (int i = 1; i <= m; ++i) {
            double *bi = base + std::ptrdiff_t(i) * stride;
            double *bl = base + std::ptrdiff_t(pivot[i]) * stride;
            // side c takes part from row f[c] on (none yet: f[c] = i); all of them from hi on
            int f[Chunk];
            int lo = i, hi = 1;
            for (int c = 0; c < nc; ++c) {
                sum[c] = bl[c];
                bl[c] = bi[c];
                f[c] = first[c] != 0 ? first[c] : i;
                lo = std::min(lo, f[c]);
                hi = std::max(hi, f[c]);
            }
            const double *ai = a[i];
            for (int j = lo; j < hi; ++j) {
                const double *bj = base + std::ptrdiff_t(j) * stride;
                for (int c = 0; c < nc; ++c)
                    if (j >= f[c])
                        sum[c] -= ai[j] * bj[c];
            }
            subtractRowsAll(sum, nc, ai, hi, i - 1, base, stride);
            for (int c = 0; c < nc; ++c) {
                if (first[c] == 0 && sum[c] != 0.0)
                    first[c] = i;
                bi[c] = sum[c];
            }
        }
        for (int i = m; i >= 1; --i) {
            double *bi = base + std::ptrdiff_t(i) * stride;
            for (int c = 0; c < nc; ++c)
                sum[c] = bi[c];
            const double *ai = a[i];
            subtractRowsAll(sum, nc, ai, i + 1, m, base, stride);
            const double d = ai[i];
            for (int c = 0; c < nc; ++c)
                bi[c] = sum[c] / d;
        }
    }
    return true;
}
