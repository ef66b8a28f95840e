// Row kernels of the boundary-layer block solver for each instruction set. Every element sees the
// same multiplications, additions and subtractions in the same order at every width, each rounded
// on its own (never fused into a multiply-add, which the AVX-512 code could otherwise form), so all
// sets give identical results.
#include "xfoil/BLRowKernels.h"

#include <cstdint>
#include <cstring>

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#if defined(__x86_64__) || defined(__i386__)
// Gates both the wider kernels and the run-time processor queries in Paths. The two must stay
// under the same condition, since Paths takes the addresses of the kernel sets that are defined
// only here.
#define PLUMO_BL_X86 1
#endif

namespace {

// The operations written once for W doubles at a time.
#define BL_INLINE inline __attribute__((always_inline))

// Maps a width to its vector type through the compiler's vector extension, whose size is given in
// bytes: W = 4 makes 32 bytes. W must be a power of two, which also lets the kernels halve it down
// to 1.
template <int W>
struct Lanes
{
    typedef double V __attribute__((vector_size(W * 8)));
};
// One lane is a plain double, so the same template bodies also serve as the scalar code that
// handles heads and the last odd element.
template <>
struct Lanes<1>
{
    typedef double V;
};

template <int W>
using Vec = typename Lanes<W>::V;

// Copying through memcpy puts no alignment demand on p. That matters because the kernels align
// just one destination row, while source rows and further destinations may start at any element.
template <int W>
BL_INLINE void load(Vec<W> &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

template <int W>
BL_INLINE void store(double *p, const Vec<W> &v)
{
    std::memcpy(p, &v, sizeof v);
}

// Elements before the first 64-byte boundary of y: done one at a time, so that the vectors of
// calls on the same row starting one element apart fall on the same addresses (a load of a
// vector just stored elsewhere than exactly there waits for the store to finish).
BL_INLINE int headTo64(const double *y, int count)
{
    // Negating the address and keeping the low six bits gives the bytes up to the next 64-byte
    // boundary. An address 40 bytes past a boundary gives 24 bytes, so 3 elements; one on a
    // boundary gives 0. The count is exact when y is aligned to a double.
    const int h = int((-reinterpret_cast<std::uintptr_t>(y) & 63) / sizeof(double));
    // A short row can end before the boundary is reached; the head then takes the whole row and
    // the vector loop finds nothing left.
    return h < count ? h : count;
}

// The loops take W elements at a time, then hand the rest to the next narrower width.
// y[l] -= a * x[l]
template <int W>
BL_INLINE void rowUpdateT(double *__restrict y, const double *__restrict x, double a, int count)
{
    // Width 1 has no head and no tail. Discarding both branches at compile time is also what ends
    // the recursion of the template into itself.
    if constexpr (W > 1) {
        // Where the head ends has no effect on the values, because the scalar code does the same
        // two rounded operations per element as a vector lane.
        if (const int h = headTo64(y, count); h > 0) {
            rowUpdateT<1>(y, x, a, h);
            y += h, x += h, count -= h;
        }
    }
    int l = 0;
    // The bound l + W <= count keeps each load and store inside the row, so a count of zero or
    // less touches no memory. After the head, a vector of eight doubles covers exactly one 64-byte
    // block of y.
    for (; l + W <= count; l += W) {
        Vec<W> vy, vx;
        load<W>(vy, y + l);
        load<W>(vx, x + l);
        // The scalar a applies to each lane. The product is rounded before the subtraction, which
        // holds only while contraction stays off for this file.
        vy -= a * vx;
        store<W>(y + l, vy);
    }
    // With 13 elements left from a boundary, W = 8 takes 8 and W = 4 takes 4. The width 2 call
    // measures its head anew, finds 4 elements to the boundary, cuts that to the 1 remaining, and
    // does it as a scalar.
    if constexpr (W > 1)
        if (l < count)
            rowUpdateT<W / 2>(y + l, x + l, a, count - l);
}

// the same for two and for three rows with one source row, read once
template <int W>
BL_INLINE void rowUpdate2T(double *__restrict y1, double *__restrict y2, const double *__restrict x,
                           double a1, double a2, int count)
{
    // The head is measured on y1 alone. y2 reaches a boundary at the same element only if both
    // rows start at the same offset within 64 bytes; otherwise its loads and stores are merely
    // unaligned.
    if constexpr (W > 1) {
        if (const int h = headTo64(y1, count); h > 0) {
            rowUpdate2T<1>(y1, y2, x, a1, a2, h);
            y1 += h, y2 += h, x += h, count -= h;
        }
    }
    int l = 0;
    // The three rows must not overlap, as __restrict promises the compiler. A source row that was
    // also a destination could be read before or after its update, depending on the width.
    for (; l + W <= count; l += W) {
        Vec<W> vx, v1, v2;
        load<W>(vx, x + l);
        load<W>(v1, y1 + l);
        load<W>(v2, y2 + l);
        // Each destination gets exactly the operations of a separate rowUpdateT call, so handling
        // two rows together saves loads of x without changing a bit of either row.
        v1 -= a1 * vx;
        v2 -= a2 * vx;
        store<W>(y1 + l, v1);
        store<W>(y2 + l, v2);
    }
    if constexpr (W > 1)
        if (l < count)
            rowUpdate2T<W / 2>(y1 + l, y2 + l, x + l, a1, a2, count - l);
}

template <int W>
BL_INLINE void rowUpdate3T(double *__restrict y1, double *__restrict y2, double *__restrict y3,
                           const double *__restrict x, double a1, double a2, double a3, int count)
{
    // As in the two-row kernel, y1 sets the alignment for all rows, and every pointer has to
    // advance by the same h to keep the columns matched.
    if constexpr (W > 1) {
        if (const int h = headTo64(y1, count); h > 0) {
            rowUpdate3T<1>(y1, y2, y3, x, a1, a2, a3, h);
            y1 += h, y2 += h, y3 += h, x += h, count -= h;
        }
    }
    int l = 0;
    for (; l + W <= count; l += W) {
        Vec<W> vx, v1, v2, v3;
        load<W>(vx, x + l);
        load<W>(v1, y1 + l);
        load<W>(v2, y2 + l);
        load<W>(v3, y3 + l);
        // The three updates are independent of each other: vx is loaded once and none of the
        // destinations feeds another.
        v1 -= a1 * vx;
        v2 -= a2 * vx;
        v3 -= a3 * vx;
        store<W>(y1 + l, v1);
        store<W>(y2 + l, v2);
        store<W>(y3 + l, v3);
    }
    if constexpr (W > 1)
        if (l < count)
            rowUpdate3T<W / 2>(y1 + l, y2 + l, y3 + l, x + l, a1, a2, a3, count - l);
}

// y[l] -= a1 * x1[l] + a2 * x2[l] (+ a3 * x3[l]), the sum formed left to right
template <int W>
BL_INLINE void rowUpdateSum2T(double *__restrict y, const double *__restrict x1, const double *__restrict x2,
                              double a1, double a2, int count)
{
    if constexpr (W > 1) {
        if (const int h = headTo64(y, count); h > 0) {
            rowUpdateSum2T<1>(y, x1, x2, a1, a2, h);
            y += h, x1 += h, x2 += h, count -= h;
        }
    }
    int l = 0;
    for (; l + W <= count; l += W) {
        Vec<W> vy, v1, v2;
        load<W>(vy, y + l);
        load<W>(v1, x1 + l);
        load<W>(v2, x2 + l);
        // The sum is rounded first and then subtracted in one step. Two rowUpdateT calls would
        // round y - a1 * x1 in between and could differ in the last bits, so the two forms are not
        // interchangeable where identical results matter.
        vy -= a1 * v1 + a2 * v2;
        store<W>(y + l, vy);
    }
    if constexpr (W > 1)
        if (l < count)
            rowUpdateSum2T<W / 2>(y + l, x1 + l, x2 + l, a1, a2, count - l);
}

template <int W>
BL_INLINE void rowUpdateSum3T(double *__restrict y, const double *__restrict x1, const double *__restrict x2,
                              const double *__restrict x3, double a1, double a2, double a3, int count)
{
    if constexpr (W > 1) {
        if (const int h = headTo64(y, count); h > 0) {
            rowUpdateSum3T<1>(y, x1, x2, x3, a1, a2, a3, h);
            y += h, x1 += h, x2 += h, x3 += h, count -= h;
        }
    }
    int l = 0;
    for (; l + W <= count; l += W) {
        Vec<W> vy, v1, v2, v3;
        load<W>(vy, y + l);
        load<W>(v1, x1 + l);
        load<W>(v2, x2 + l);
        load<W>(v3, x3 + l);
        // Evaluated as (a1 * v1 + a2 * v2) + a3 * v3 before the subtraction. Regrouping the terms
        // would change the rounding, and so would replacing this by a two-row sum followed by a
        // single update.
        vy -= a1 * v1 + a2 * v2 + a3 * v3;
        store<W>(y + l, vy);
    }
    if constexpr (W > 1)
        if (l < count)
            rowUpdateSum3T<W / 2>(y + l, x1 + l, x2 + l, x3 + l, a1, a2, a3, count - l);
}

// y[l] *= a
template <int W>
BL_INLINE void rowScaleT(double *y, double a, int count)
{
    if constexpr (W > 1) {
        if (const int h = headTo64(y, count); h > 0) {
            rowScaleT<1>(y, a, h);
            y += h, count -= h;
        }
    }
    int l = 0;
    for (; l + W <= count; l += W) {
        Vec<W> vy;
        load<W>(vy, y + l);
        // One multiplication per element in place, so a factor that is a rounded reciprocal gives
        // slightly different values than a division would.
        vy *= a;
        store<W>(y + l, vy);
    }
    if constexpr (W > 1)
        if (l < count)
            rowScaleT<W / 2>(y + l, a, count - l);
}

// The three rows' mass coefficients of a line: out[k][j] = c[k] . (d1, u1, d2, u2, le)[j]
// with le[j] = x1 * le1[j] + x2 * le2[j], each sum formed left to right.
template <int W>
BL_INLINE void massRowsT(double *const out[3], const double (*c)[5], const double *d1, const double *u1,
                         const double *d2, const double *u2, const double *le1, const double *le2, double x1,
                         double x2, int count)
{
    // No head is split off here: the vectors start at element 0 of all rows, whatever their
    // alignment.
    int j = 0;
    for (; j + W <= count; j += W) {
        Vec<W> vd1, vu1, vd2, vu2, vl1, vl2;
        load<W>(vd1, d1 + j);
        load<W>(vu1, u1 + j);
        load<W>(vd2, d2 + j);
        load<W>(vu2, u2 + j);
        load<W>(vl1, le1 + j);
        load<W>(vl2, le2 + j);
        // Formed once per group of columns and shared by the three output rows, since it does not
        // depend on k.
        const Vec<W> le = x1 * vl1 + x2 * vl2;
        for (int k = 0; k < 3; ++k) {
            // The additions run strictly from left to right over the five products. All inputs of
            // these W columns are already in vectors, so storing row 0 does not disturb what rows
            // 1 and 2 are computed from.
            const Vec<W> v = c[k][0] * vd1 + c[k][1] * vu1 + c[k][2] * vd2 + c[k][3] * vu2 + c[k][4] * le;
            store<W>(out[k] + j, v);
        }
    }
    if constexpr (W > 1) {
        if (j < count) {
            // out is an array of pointers, so the narrower call needs a shifted copy of it; c is
            // indexed by row and coefficient, not by column, and is passed on unchanged.
            double *const rest[3] = {out[0] + j, out[1] + j, out[2] + j};
            massRowsT<W / 2>(rest, c, d1 + j, u1 + j, d2 + j, u2 + j, le1 + j, le2 + j, x1, x2, count - j);
        }
    }
}

// Dot products in DotLanes partial sums: element j goes to sum j % DotLanes, whatever the
// width, and the sums are combined in one fixed order, so every set gives the same result.
constexpr int DotLanes = 8;

// Adds the sums four apart, then two apart, then the even and odd halves. Floating-point addition
// is not associative, so another order here would change the last bits of the dot products of
// every set.
BL_INLINE double combineLanes(const double (&s)[DotLanes])
{
    return ((s[0] + s[4]) + (s[2] + s[6])) + ((s[1] + s[5]) + (s[3] + s[7]));
}

// sum of a[j] * b[j] and of a[j] * c[j] (the second when c is given)
template <int W>
BL_INLINE void dotT(const double *a, const double *b, const double *c, int count, double &ab, double &ac)
{
    // The eight partial sums are spread over 4, 2 or 1 vectors for W = 2, 4 or 8, so W has to
    // divide DotLanes.
    constexpr int Groups = DotLanes / W;
    Vec<W> sb[Groups], sc[Groups];
    for (int g = 0; g < Groups; ++g)
        sb[g] = sc[g] = Vec<W>{};
    int j = 0;
    for (; j + DotLanes <= count; j += DotLanes) {
        // Lane i of group g takes element j + g * W + i. As j is a multiple of 8, element 13
        // always lands in partial sum 5: lane 1 of group 2 for W = 2, lane 1 of group 1 for W = 4,
        // lane 5 for W = 8.
        for (int g = 0; g < Groups; ++g) {
            Vec<W> va, vb;
            load<W>(va, a + j + g * W);
            load<W>(vb, b + j + g * W);
            sb[g] += va * vb;
            if (c) {
                Vec<W> vc;
                load<W>(vc, c + j + g * W);
                sc[g] += va * vc;
            }
        }
    }
    double lb[DotLanes], lc[DotLanes];
    for (int g = 0; g < Groups; ++g) {
        store<W>(lb + g * W, sb[g]);
        store<W>(lc + g * W, sc[g]);
    }
    // j is a multiple of 8 here, so restarting i at 0 keeps the rule j % DotLanes. For count = 11
    // the loop above takes elements 0 to 7, and elements 8, 9 and 10 go to sums 0, 1 and 2.
    for (int i = 0; j < count; ++j, ++i) {
        lb[i] += a[j] * b[j];
        if (c)
            lc[i] += a[j] * c[j];
    }
    // An empty row gives 0, as the partial sums start at zero. Without c the second result is set
    // to 0 as well, so ac is written in either case.
    ab = combineLanes(lb);
    ac = c ? combineLanes(lc) : 0.0;
}

// The kernels of width W, each compiled with the attributes ATTR.
#define BL_KERNELS(NAME, ATTR, W)                                                                               \
    ATTR void NAME##RowUpdate(double *y, const double *x, double a, int count)                                  \
    {                                                                                                           \
        rowUpdateT<W>(y, x, a, count);                                                                          \
    }                                                                                                           \
    ATTR void NAME##RowUpdate2(double *y1, double *y2, const double *x, double a1, double a2, int count)        \
    {                                                                                                           \
        rowUpdate2T<W>(y1, y2, x, a1, a2, count);                                                               \
    }                                                                                                           \
    ATTR void NAME##RowUpdate3(double *y1, double *y2, double *y3, const double *x, double a1, double a2,       \
                               double a3, int count)                                                            \
    {                                                                                                           \
        rowUpdate3T<W>(y1, y2, y3, x, a1, a2, a3, count);                                                       \
    }                                                                                                           \
    ATTR void NAME##RowUpdateSum2(double *y, const double *x1, const double *x2, double a1, double a2,          \
                                  int count)                                                                    \
    {                                                                                                           \
        rowUpdateSum2T<W>(y, x1, x2, a1, a2, count);                                                            \
    }                                                                                                           \
    ATTR void NAME##RowUpdateSum3(double *y, const double *x1, const double *x2, const double *x3, double a1,   \
                                  double a2, double a3, int count)                                              \
    {                                                                                                           \
        rowUpdateSum3T<W>(y, x1, x2, x3, a1, a2, a3, count);                                                    \
    }                                                                                                           \
    ATTR void NAME##RowScale(double *y, double a, int count)                                                    \
    {                                                                                                           \
        rowScaleT<W>(y, a, count);                                                                              \
    }                                                                                                           \
    ATTR void NAME##MassRows(double *const out[3], const double (*c)[5], const double *d1, const double *u1,    \
                             const double *d2, const double *u2, const double *le1, const double *le2,          \
                             double x1, double x2, int count)                                                   \
    {                                                                                                           \
        massRowsT<W>(out, c, d1, u1, d2, u2, le1, le2, x1, x2, count);                                          \
    }                                                                                                           \
    ATTR double NAME##Dot(const double *a, const double *b, int count)                                          \
    {                                                                                                           \
        double ab, unused;                                                                                      \
        dotT<W>(a, b, nullptr, count, ab, unused);                                                              \
        return ab;                                                                                              \
    }                                                                                                           \
    ATTR void NAME##Dot2(const double *a, const double *b, const double *c, int count, double &ab, double &ac)  \
    {                                                                                                           \
        dotT<W>(a, b, c, count, ab, ac);                                                                        \
    }                                                                                                           \
    const BLRowKernels::Set NAME##Kernels = {NAME##RowUpdate,     NAME##RowUpdate2,     NAME##RowUpdate3,       \
                                             NAME##RowUpdateSum2, NAME##RowUpdateSum3, NAME##RowScale,          \
                                             NAME##MassRows,      NAME##Dot,           NAME##Dot2};

// The base set has no target attribute and uses whatever the build enables by default. The
// templates are always inlined, so their bodies are compiled for the target of the kernel that
// calls them. The initializer of each set is positional and must follow the member order of Set.
BL_KERNELS(base, , 2)
#ifdef PLUMO_BL_X86
BL_KERNELS(avx2, __attribute__((target("avx2"))), 4)
BL_KERNELS(avx512, __attribute__((target("avx512f"))), 8)
#endif

} // namespace

namespace BLRowKernels {

namespace {

// The sets this processor can run, widest first. Only the first count entries are filled; the rest
// of the array stays unset. Its size must be at least the number of sets the constructor can add.
struct Paths
{
    const Set *sets[3];
    int count = 0;
    Paths()
    {
#ifdef PLUMO_BL_X86
        // Fills in the processor data that the queries below read, so they also work if the first
        // use comes from a static initializer.
        __builtin_cpu_init();
        // The order of the tests is the order of preference. A processor with AVX2 but no AVX-512
        // gets avx2 at index 0 and base at index 1, with count 2.
        if (__builtin_cpu_supports("avx512f"))
            sets[count++] = &avx512Kernels;
        if (__builtin_cpu_supports("avx2"))
            sets[count++] = &avx2Kernels;
#endif
        // Added unconditionally, so count is at least 1 and active() has a valid first entry on
        // any processor.
        sets[count++] = &baseKernels;
    }
};

const Paths &paths()
{
    // Built on the first call and then unchanged; the language makes this initialization safe when
    // several threads arrive at once.
    static const Paths p;
    return p;
}

} // namespace

// The returned set is a constant that lasts as long as the program, so a caller can keep the
// reference instead of asking again in each loop.
const Set &active()
{
    return *paths().sets[0];
}

int count()
{
    return paths().count;
}

// The index must lie from 0 to count() - 1. It is not checked, and entries beyond that are unset
// pointers.
const Set &path(int index)
{
    return *paths().sets[index];
}

} // namespace BLRowKernels
