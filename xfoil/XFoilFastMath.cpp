/*
 * Evaluates natural logs and two-argument arctangents of whole arrays, several values at a time.
 * Loop templates cut the input into vectors, pad the last one and pass each to a branch-free
 * kernel that computes every lane alike and then overwrites the special cases. The generic kernels
 * serve two and four lanes, and a second pair written with intrinsics serves eight. The array
 * functions pick a width from two CPU flags set during static initialisation. A change to a
 * constant or to the order of operations in one kernel must be repeated in its twin, or results
 * would depend on the processor.
 */
#include "xfoil/XFoilFastMath.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include <immintrin.h>

// The error-free splits and sums below must be evaluated as written, without fused operations.
#pragma GCC optimize("fp-contract=off")

namespace {

// log: v = 2^k m with m in [sqrt(1/2), sqrt(2)); with f = m - 1 and s = f / (2 + f),
// log(1 + f) = 2 atanh(s) = f - f^2/2 + s (f^2/2 + R), R = sum 2 s^2j / (2j + 1).
// |s| < 0.1716, so the series through s^22 leaves a relative error below 1e-17.
// k ln 2 is added in two parts, the high one short enough that k * ln2Hi is exact.
constexpr double ln2Hi = 0.6931467056274414;
// The rest of ln 2 after ln2Hi. Its product with k does round, but k * ln2Lo stays below about
// 5e-4, so that rounding is far below the last bit of the result.
constexpr double ln2Lo = 4.7493250390316726e-07;

// atan2: with a = min(|x|,|y|), b = max(|x|,|y|), the ratio a/b in [0, 1] is taken to the nearest
// c_k = tan(k pi/16), k = 0..4, and atan(a/b) = k pi/16 + atan(u), u = (a - c b)/(b + c a),
// |u| <= tan(pi/32). The quadrant adds whole multiples of pi/16 again, so the result is
// m pi/16 +- atan(u), m = 0..16, and the Taylor series of atan(u) through u^15 is below
// 1e-17 relative. pi/16 is split so that m * pi16Hi is exact.
constexpr double pi16Hi = 0.1963495408493614;
constexpr double pi16Lo = 6.737878572697649e-16;
// The table points are equally spaced in angle, not in ratio, so the index k itself counts
// sixteenths of pi.
constexpr double tanK[5] = {0.0, 0.198912367379658, 0.41421356237309503, 0.6681786379192989, 1.0};
// Switching points tan((2k + 1) pi/32), halfway in angle between neighbouring tanK entries; this
// is what bounds |u| by tan(pi/32). A ratio of 0.3 lies between 0.0985 and 0.3033, so it takes k =
// 1.
constexpr double tanMid[4] = {0.09849140335716425, 0.3033466836073424, 0.5345111359507916,
                              0.8206787908286602};

template<int W>
struct Lanes
{
    typedef double D __attribute__((vector_size(W * 8)));
    typedef std::int64_t I __attribute__((vector_size(W * 8)));
    typedef std::uint64_t U __attribute__((vector_size(W * 8)));
};


// Takes v in result and leaves log(v) there. Forced inlining lets the body be compiled for the
// instruction set of the calling wrapper. For v = 6 the mantissa 1.5 exceeds sqrt(2), so k = 3 and
// m = 0.75; then f = -0.25, s = -0.142857, and 3 ln 2 - 0.287682 = 1.791759.
template<int W>
__attribute__((always_inline)) inline void logKernel(typename Lanes<W>::D &result)
{
    typedef typename Lanes<W>::D D;
    typedef typename Lanes<W>::I I;
    typedef typename Lanes<W>::U U;
    const D v = result;
    const D one = (D{} + 1.0);
    // subnormals: scale into the normal range first
    const I sub = v < (D{} + std::numeric_limits<double>::min());
    // Zeros and negative values are caught by this test too; what they produce is replaced at the
    // end. The smallest subnormal 2^-1074 becomes 2^-1020 here, and kAdjust later takes the 54 off
    // the exponent again.
    const D x = sub ? v * (D{} + 18014398509481984.0) : v; // 2^54
    const D kAdjust = sub ? (D{} + 54.0) : (D{} + 0.0);

    U bits = (U)x;
    // exponent that puts the mantissa in [sqrt(1/2), sqrt(2)), biased by 1023
    const std::uint64_t sqrtHalf = 0x3fe6a09e667f3bcdULL;
    const std::uint64_t oneBits = 0x3ff0000000000000ULL;
    // The added offset carries into the exponent field once the mantissa reaches sqrt(2): 1.0
    // gives 1023, so k = 0, while 1.5 gives 1024, so k = 1.
    const U kb = (bits + (oneBits - sqrtHalf)) >> 52;
    // Integer arithmetic on the exponent field divides by 2^k without rounding.
    const U mBits = bits - (kb << 52) + oneBits;
    const D m = (D)mBits;
    // Turns the integer kb into a double without a 64-bit conversion instruction: placed in the
    // low mantissa bits of 2^52 it reads as 2^52 + kb, and the subtraction leaves kb - 1023
    // exactly.
    const D kd = (D)(kb | 0x4330000000000000ULL) - (D{} + 4503599627370496.0 + 1023.0) - kAdjust;

    const D f = m - one;
    const D s = f / ((D{} + 2.0) + f);
    const D z = s * s;
    // Horner's rule from the highest power down. The extra factor z at the end is there because
    // the sum starts at j = 1.
    D r = (D{} + 2.0 / 23.0);
    r = r * z + 2.0 / 21.0;
    r = r * z + 2.0 / 19.0;
    r = r * z + 2.0 / 17.0;
    r = r * z + 2.0 / 15.0;
    r = r * z + 2.0 / 13.0;
    r = r * z + 2.0 / 11.0;
    r = r * z + 2.0 / 9.0;
    r = r * z + 2.0 / 7.0;
    r = r * z + 2.0 / 5.0;
    r = r * z + 2.0 / 3.0;
    r = r * z;
    // f - f^2/2 + k ln2Hi carries most of the result: its roundings are kept (exact product and
    // sums) and added back with the small terms, so the result is rounded about once.
    const D fc = f * 134217729.0; // 2^27 + 1: splits f into two 26-bit halves
    // Subtracting in this order rounds f to its upper bits, and fl is the exact remainder, so the
    // partial products below carry no rounding. Algebraic simplification by the compiler would
    // turn fh into f and lose the split.
    const D fh = fc - (fc - f);
    const D fl = f - fh;
    const D sq = f * f;
    // The rounding error of the square: f * f equals sq + sqErr. The terms must be summed from the
    // largest down.
    const D sqErr = ((fh * fh - sq) + 2.0 * fh * fl) + fl * fl;
    const D hfsq = 0.5 * sq;
    const D a = f - hfsq;
    // This short form of the error is exact only because |f| is larger than f^2/2, which holds for
    // |f| < 0.42.
    const D aErr = (f - a) - hfsq;
    const D kHi = kd * ln2Hi;
    const D b = kHi + a;
    // The longer two-sum is needed here because either term may be the larger: for k = 0, kHi is
    // zero and a carries the whole value.
    const D bv = b - kHi;
    const D bErr = (kHi - (b - bv)) + (a - bv);
    // Half of sqErr is subtracted because a was formed with the rounded square; aErr and bErr
    // return what the two sums dropped.
    const D tail = s * (hfsq + r) + kd * ln2Lo - 0.5 * sqErr + aErr + bErr;
    D res = b + tail;

    const double inf = std::numeric_limits<double>::infinity();
    // The arithmetic above gives meaningless numbers for these inputs, so they are replaced lane
    // by lane. Both zeros give -inf, negative values including -inf give NaN, and a NaN input
    // fails these three comparisons and is passed through last.
    res = v == (D{} + inf) ? (D{} + inf) : res;
    res = v == (D{} + 0.0) ? (D{} + -inf) : res;
    res = v < (D{} + 0.0) ? (D{} + std::numeric_limits<double>::quiet_NaN()) : res;
    result = v != v ? v : res;
}

// Takes y in result and leaves the angle there. For y = 1, x = -2 the ratio 0.5 selects k = 2 and
// u = 0.071068; the negative x turns m into 14 and sigma into -1, so the angle is 14 pi/16 -
// 0.070949 = 2.677945.
template<int W>
__attribute__((always_inline)) inline void atan2Kernel(typename Lanes<W>::D &result, const typename Lanes<W>::D &x)
{
    typedef typename Lanes<W>::D D;
    typedef typename Lanes<W>::I I;
    typedef typename Lanes<W>::U U;
    const D y = result;
    const U signMask = U{} | 0x8000000000000000ULL;
    const D ax = (D)((U)x & ~signMask);
    const D ay = (D)((U)y & ~signMask);
    const I swap = ay > ax;
    D a = swap ? ax : ay; // a <= b
    D b = swap ? ay : ax;

    const double inf = std::numeric_limits<double>::infinity();
    const I bInf = b == (D{} + inf);
    // Infinity over infinity would be NaN. Two infinite arguments become the ratio 1, giving an
    // odd multiple of pi/4, and one infinite argument becomes the ratio 0, giving a multiple of
    // pi/2.
    a = bInf ? ((a == (D{} + inf)) ? (D{} + 1.0) : (D{} + 0.0)) : a;
    b = bInf ? (D{} + 1.0) : b;
    // The larger magnitude is zero only when both arguments are. Dividing by 1 then gives angle 0,
    // and the signs of x and y still choose between 0 and pi and their negatives.
    b = b == (D{} + 0.0) ? (D{} + 1.0) : b;
    // keep b + c a finite and a - c b away from the subnormal range
    const I big = b > (D{} + 1e300);
    const I small = b < (D{} + 1e-290);
    // Both terms get the same power of two, which keeps their ratio. Near 1.8e308 with c = 1 the
    // sum b + c a would overflow; after scaling b is about 4e127.
    const D scale = big ? (D{} + 0x1p-600) : (small ? (D{} + 0x1p600) : (D{} + 1.0));
    a *= scale;
    b *= scale;

    const D t = a / b;
    const D c1 = (D{} + tanK[1]), c2 = (D{} + tanK[2]), c3 = (D{} + tanK[3]), c4 = (D{} + 1.0);
    const I s1 = t > tanMid[0], s2 = t > tanMid[1], s3 = t > tanMid[2], s4 = t > tanMid[3];
    // The masks are nested, as a ratio above one threshold is above the lower ones too, so the
    // highest must be tested first.
    D c = s4 ? c4 : (s3 ? c3 : (s2 ? c2 : (s1 ? c1 : (D{} + 0.0))));
    const D k = s4 ? (D{} + 4.0) : (s3 ? (D{} + 3.0) : (s2 ? (D{} + 2.0) : (s1 ? (D{} + 1.0) : (D{} + 0.0))));
    // Tangent of the angle difference, multiplied through by b. The denominator is at least b,
    // which is positive by now.
    const D u = (a - c * b) / (b + c * a);
    const D z = u * u;
    D p = (D{} + -1.0 / 15.0);
    p = p * z + 1.0 / 13.0;
    p = p * z - 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z - 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z - 1.0 / 3.0;
    p = u + u * z * p;

    // After a swap the ratio measures the angle from the y axis, so it is taken from pi/2, which
    // is 8 steps; a negative x mirrors it about pi, 16 steps.
    D m = swap ? (D{} + 8.0) - k : k;
    D sigma = swap ? (D{} + -1.0) : (D{} + 1.0);
    // Reads the sign bit instead of comparing with zero, so that x = -0.0 counts as negative:
    // atan2(0.0, -0.0) is pi.
    const I xNeg = (I)((U)x & signMask) != 0;
    m = xNeg ? (D{} + 16.0) - m : m;
    sigma = xNeg ? -sigma : sigma;
    // The small parts are added together first, so that the large exact product is rounded only
    // once.
    D res = m * pi16Hi + (m * pi16Lo + sigma * p);
    // Up to here the angle belongs to |y|. Copying the sign bit also handles y = -0.0, where a
    // negative x must give -pi.
    res = (D)(((U)res & ~signMask) | ((U)y & signMask));
    const I nan = (x != x) | (y != y);
    result = nan ? x + y : res;
}

// Since a block is read before its result is stored, in and out may be the same array. With W = 4
// and count = 7 one full vector is followed by a padded one of three values.
template<int W>
__attribute__((always_inline)) inline void logLoop(const double *in, double *out, int count)
{
    typedef typename Lanes<W>::D D;
    int k = 0;
    for (; k + W <= count; k += W) {
        D v;
        std::memcpy(&v, in + k, sizeof v);
        logKernel<W>(v);
        std::memcpy(out + k, &v, sizeof v);
    }
    if (k < count) {
        // The unused lanes hold 1.0, a harmless argument, and only the count - k valid results are
        // copied out, so nothing past either array is touched.
        D v = (D{} + 1.0);
        std::memcpy(&v, in + k, sizeof(double) * (count - k));
        logKernel<W>(v);
        std::memcpy(out + k, &v, sizeof(double) * (count - k));
    }
}

template<int W>
__attribute__((always_inline)) inline void atan2Loop(const double *y, const double *x, double *out, int count)
{
    typedef typename Lanes<W>::D D;
    int k = 0;
    for (; k + W <= count; k += W) {
        D vy, vx;
        std::memcpy(&vy, y + k, sizeof vy);
        std::memcpy(&vx, x + k, sizeof vx);
        atan2Kernel<W>(vy, vx);
        std::memcpy(out + k, &vy, sizeof vy);
    }
    if (k < count) {
        // Unused lanes compute atan2(0, 1) = 0 and are not copied out.
        D vy = (D{} + 0.0), vx = (D{} + 1.0);
        std::memcpy(&vy, y + k, sizeof(double) * (count - k));
        std::memcpy(&vx, x + k, sizeof(double) * (count - k));
        atan2Kernel<W>(vy, vx);
        std::memcpy(out + k, &vy, sizeof(double) * (count - k));
    }
}

__attribute__((target("avx2,fma"))) void logAvx2(const double *in, double *out, int count)
{
    logLoop<4>(in, out, count);
}

__attribute__((target("avx2,fma"))) void atan2Avx2(const double *y, const double *x, double *out, int count)
{
    atan2Loop<4>(y, x, out, count);
}

// GCC 12's own AVX-512 headers trip -Wmaybe-uninitialized on their undefined pass-through
// operands.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The kernels again for eight lanes, written out: the generic form's lane masks do not map
// onto the AVX-512 mask registers. Operations and their order are those above, so every
// kernel gives the same bits.
__attribute__((target("avx512f"), always_inline)) inline __m512d logKernel8(__m512d v)
{
    const __m512d one = _mm512_set1_pd(1.0);
    const __mmask8 sub = _mm512_cmp_pd_mask(v, _mm512_set1_pd(std::numeric_limits<double>::min()), _CMP_LT_OQ);
    // Lanes outside the mask keep v unchanged.
    const __m512d x = _mm512_mask_mul_pd(v, sub, v, _mm512_set1_pd(18014398509481984.0));
    // Mind the operand order of the blends: the last argument is taken where the mask bit is set,
    // the middle one where it is clear.
    const __m512d kAdjust = _mm512_mask_blend_pd(sub, _mm512_setzero_pd(), _mm512_set1_pd(54.0));

    const __m512i bits = _mm512_castpd_si512(x);
    const std::uint64_t sqrtHalf = 0x3fe6a09e667f3bcdULL;
    const std::uint64_t oneBits = 0x3ff0000000000000ULL;
    const __m512i kb = _mm512_srli_epi64(_mm512_add_epi64(bits, _mm512_set1_epi64(std::int64_t(oneBits - sqrtHalf))), 52);
    const __m512i mBits = _mm512_add_epi64(_mm512_sub_epi64(bits, _mm512_slli_epi64(kb, 52)),
                                           _mm512_set1_epi64(std::int64_t(oneBits)));
    const __m512d m = _mm512_castsi512_pd(mBits);
    const __m512d kd = _mm512_sub_pd(
        _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(kb, _mm512_set1_epi64(0x4330000000000000LL))),
                      _mm512_set1_pd(4503599627370496.0 + 1023.0)),
        kAdjust);

    const __m512d f = _mm512_sub_pd(m, one);
    const __m512d s = _mm512_div_pd(f, _mm512_add_pd(_mm512_set1_pd(2.0), f));
    const __m512d z = _mm512_mul_pd(s, s);
    __m512d r = _mm512_set1_pd(2.0 / 23.0);
    // A multiply followed by an add, on purpose not a fused one: a fused step rounds once instead
    // of twice and would give other bits than the generic kernel.
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 21.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 19.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 17.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 15.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 13.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 11.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 9.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 7.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 5.0));
    r = _mm512_add_pd(_mm512_mul_pd(r, z), _mm512_set1_pd(2.0 / 3.0));
    r = _mm512_mul_pd(r, z);
    const __m512d fc = _mm512_mul_pd(f, _mm512_set1_pd(134217729.0));
    const __m512d fh = _mm512_sub_pd(fc, _mm512_sub_pd(fc, f));
    const __m512d fl = _mm512_sub_pd(f, fh);
    const __m512d sq = _mm512_mul_pd(f, f);
    const __m512d sqErr = _mm512_add_pd(
        _mm512_add_pd(_mm512_sub_pd(_mm512_mul_pd(fh, fh), sq), _mm512_mul_pd(_mm512_mul_pd(_mm512_set1_pd(2.0), fh), fl)),
        _mm512_mul_pd(fl, fl));
    const __m512d hfsq = _mm512_mul_pd(_mm512_set1_pd(0.5), sq);
    const __m512d a = _mm512_sub_pd(f, hfsq);
    const __m512d aErr = _mm512_sub_pd(_mm512_sub_pd(f, a), hfsq);
    const __m512d kHi = _mm512_mul_pd(kd, _mm512_set1_pd(ln2Hi));
    const __m512d b = _mm512_add_pd(kHi, a);
    const __m512d bv = _mm512_sub_pd(b, kHi);
    const __m512d bErr = _mm512_add_pd(_mm512_sub_pd(kHi, _mm512_sub_pd(b, bv)), _mm512_sub_pd(a, bv));
    // The nesting reproduces the left-to-right order of the generic tail expression; regrouping it
    // would change the last bits.
    const __m512d tail = _mm512_add_pd(
        _mm512_add_pd(_mm512_sub_pd(_mm512_add_pd(_mm512_mul_pd(s, _mm512_add_pd(hfsq, r)),
                                                  _mm512_mul_pd(kd, _mm512_set1_pd(ln2Lo))),
                                    _mm512_mul_pd(_mm512_set1_pd(0.5), sqErr)),
                      aErr),
        bErr);
    __m512d res = _mm512_add_pd(b, tail);

    const double inf = std::numeric_limits<double>::infinity();
    res = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(v, _mm512_set1_pd(inf), _CMP_EQ_OQ), res, _mm512_set1_pd(inf));
    res = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_EQ_OQ), res, _mm512_set1_pd(-inf));
    res = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_LT_OQ), res,
                               _mm512_set1_pd(std::numeric_limits<double>::quiet_NaN()));
    // The unordered comparison of v with itself is true for NaN only.
    return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(v, v, _CMP_NEQ_UQ), res, v);
}

__attribute__((target("avx512f"), always_inline)) inline __m512d atan2Kernel8(__m512d y, __m512d x)
{
    const __m512i signMask = _mm512_set1_epi64(std::int64_t(0x8000000000000000ULL));
    // The andnot complements its first operand, so this clears the sign bit. The integer form is
    // used because the floating-point bitwise operations need AVX-512DQ, which this target does
    // not enable.
    const __m512d ax = _mm512_castsi512_pd(_mm512_andnot_si512(signMask, _mm512_castpd_si512(x)));
    const __m512d ay = _mm512_castsi512_pd(_mm512_andnot_si512(signMask, _mm512_castpd_si512(y)));
    const __mmask8 swap = _mm512_cmp_pd_mask(ay, ax, _CMP_GT_OQ);
    __m512d a = _mm512_mask_blend_pd(swap, ay, ax); // a <= b
    __m512d b = _mm512_mask_blend_pd(swap, ax, ay);

    const __m512d one = _mm512_set1_pd(1.0), zero = _mm512_setzero_pd();
    const __m512d inf = _mm512_set1_pd(std::numeric_limits<double>::infinity());
    const __mmask8 bInf = _mm512_cmp_pd_mask(b, inf, _CMP_EQ_OQ);
    a = _mm512_mask_blend_pd(bInf, a, _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a, inf, _CMP_EQ_OQ), zero, one));
    b = _mm512_mask_blend_pd(bInf, b, one);
    b = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(b, zero, _CMP_EQ_OQ), b, one);
    const __mmask8 big = _mm512_cmp_pd_mask(b, _mm512_set1_pd(1e300), _CMP_GT_OQ);
    const __mmask8 small = _mm512_cmp_pd_mask(b, _mm512_set1_pd(1e-290), _CMP_LT_OQ);
    const __m512d scale =
        _mm512_mask_blend_pd(big, _mm512_mask_blend_pd(small, one, _mm512_set1_pd(0x1p600)), _mm512_set1_pd(0x1p-600));
    a = _mm512_mul_pd(a, scale);
    b = _mm512_mul_pd(b, scale);

    const __m512d t = _mm512_div_pd(a, b);
    const __mmask8 s1 = _mm512_cmp_pd_mask(t, _mm512_set1_pd(tanMid[0]), _CMP_GT_OQ);
    const __mmask8 s2 = _mm512_cmp_pd_mask(t, _mm512_set1_pd(tanMid[1]), _CMP_GT_OQ);
    const __mmask8 s3 = _mm512_cmp_pd_mask(t, _mm512_set1_pd(tanMid[2]), _CMP_GT_OQ);
    const __mmask8 s4 = _mm512_cmp_pd_mask(t, _mm512_set1_pd(tanMid[3]), _CMP_GT_OQ);
    // Built from the lowest threshold up, each later blend overriding the earlier one; with nested
    // masks this selects the same entry as the highest-first choice of the generic kernel.
    __m512d c = _mm512_mask_blend_pd(s1, zero, _mm512_set1_pd(tanK[1]));
    c = _mm512_mask_blend_pd(s2, c, _mm512_set1_pd(tanK[2]));
    c = _mm512_mask_blend_pd(s3, c, _mm512_set1_pd(tanK[3]));
    c = _mm512_mask_blend_pd(s4, c, one);
    __m512d k = _mm512_mask_blend_pd(s1, zero, one);
    k = _mm512_mask_blend_pd(s2, k, _mm512_set1_pd(2.0));
    k = _mm512_mask_blend_pd(s3, k, _mm512_set1_pd(3.0));
    k = _mm512_mask_blend_pd(s4, k, _mm512_set1_pd(4.0));
    const __m512d u = _mm512_div_pd(_mm512_sub_pd(a, _mm512_mul_pd(c, b)), _mm512_add_pd(b, _mm512_mul_pd(c, a)));
    const __m512d z = _mm512_mul_pd(u, u);
    __m512d p = _mm512_set1_pd(-1.0 / 15.0);
    p = _mm512_add_pd(_mm512_mul_pd(p, z), _mm512_set1_pd(1.0 / 13.0));
    p = _mm512_sub_pd(_mm512_mul_pd(p, z), _mm512_set1_pd(1.0 / 11.0));
    p = _mm512_add_pd(_mm512_mul_pd(p, z), _mm512_set1_pd(1.0 / 9.0));
    p = _mm512_sub_pd(_mm512_mul_pd(p, z), _mm512_set1_pd(1.0 / 7.0));
    p = _mm512_add_pd(_mm512_mul_pd(p, z), _mm512_set1_pd(1.0 / 5.0));
    p = _mm512_sub_pd(_mm512_mul_pd(p, z), _mm512_set1_pd(1.0 / 3.0));
    p = _mm512_add_pd(u, _mm512_mul_pd(_mm512_mul_pd(u, z), p));

    __m512d m = _mm512_mask_blend_pd(swap, k, _mm512_sub_pd(_mm512_set1_pd(8.0), k));
    __m512d sigma = _mm512_mask_blend_pd(swap, one, _mm512_set1_pd(-1.0));
    const __mmask8 xNeg = _mm512_test_epi64_mask(_mm512_castpd_si512(x), signMask);
    m = _mm512_mask_blend_pd(xNeg, m, _mm512_sub_pd(_mm512_set1_pd(16.0), m));
    // For sigma = 1 or -1, subtracting from zero is the same as negating.
    sigma = _mm512_mask_blend_pd(xNeg, sigma, _mm512_sub_pd(zero, sigma));
    __m512d res = _mm512_add_pd(_mm512_mul_pd(m, _mm512_set1_pd(pi16Hi)),
                                _mm512_add_pd(_mm512_mul_pd(m, _mm512_set1_pd(pi16Lo)), _mm512_mul_pd(sigma, p)));
    res = _mm512_castsi512_pd(_mm512_or_si512(_mm512_andnot_si512(signMask, _mm512_castpd_si512(res)),
                                              _mm512_and_si512(_mm512_castpd_si512(y), signMask)));
    const __mmask8 nan = _mm512_cmp_pd_mask(x, x, _CMP_NEQ_UQ) | _mm512_cmp_pd_mask(y, y, _CMP_NEQ_UQ);
    return _mm512_mask_blend_pd(nan, res, _mm512_add_pd(x, y));
}

__attribute__((target("avx512f"))) void logAvx512(const double *in, double *out, int count)
{
    int k = 0;
    for (; k + 8 <= count; k += 8)
        _mm512_storeu_pd(out + k, logKernel8(_mm512_loadu_pd(in + k)));
    if (k < count) {
        // One bit for each value left, 1 to 7 of them: three left give binary 111. The masked load
        // and store do not access memory for clear bits, and the load fills those lanes with 1.0.
        const __mmask8 rest = __mmask8((1u << (count - k)) - 1u);
        _mm512_mask_storeu_pd(out + k, rest, logKernel8(_mm512_mask_loadu_pd(_mm512_set1_pd(1.0), rest, in + k)));
    }
}

__attribute__((target("avx512f"))) void atan2Avx512(const double *y, const double *x, double *out, int count)
{
    int k = 0;
    for (; k + 8 <= count; k += 8)
        _mm512_storeu_pd(out + k, atan2Kernel8(_mm512_loadu_pd(y + k), _mm512_loadu_pd(x + k)));
    if (k < count) {
        const __mmask8 rest = __mmask8((1u << (count - k)) - 1u);
        // The same padding as in atan2Loop: y = 0 and x = 1 in the lanes beyond the end.
        const __m512d vy = _mm512_mask_loadu_pd(_mm512_setzero_pd(), rest, y + k);
        const __m512d vx = _mm512_mask_loadu_pd(_mm512_set1_pd(1.0), rest, x + k);
        _mm512_mask_storeu_pd(out + k, rest, atan2Kernel8(vy, vx));
    }
}

#pragma GCC diagnostic pop

bool detectAvx512()
{
    // Fills the processor data that the support query reads; the call comes during static
    // initialisation.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

// Until this initialiser has run the flag reads false, so a call from another static initialiser
// would take a narrower kernel, with the same results.
const bool haveAvx512 = detectAvx512();

bool detectAvx2()
{
    __builtin_cpu_init();
    // Both features are required because the wrappers are compiled for both.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

const bool haveAvx2 = detectAvx2();

} // namespace

namespace FastMath {

void logArray(const double *in, double *out, int count)
{
    // The widest kernel is tested first, since a processor with AVX-512 normally passes the AVX2
    // test as well.
    if (haveAvx512)
        logAvx512(in, out, count);
    else if (haveAvx2)
        logAvx2(in, out, count);
    else
        logLoop<2>(in, out, count);
}

void atan2Array(const double *y, const double *x, double *out, int count)
{
    if (haveAvx512)
        atan2Avx512(y, x, out, count);
    else if (haveAvx2)
        atan2Avx2(y, x, out, count);
    else
        atan2Loop<2>(y, x, out, count);
}

// Uses the two-lane kernel whatever the processor; the single value goes through the padded tail
// of the loop.
double log(double v)
{
    double r;
    logLoop<2>(&v, &r, 1);
    return r;
}

// Like log above, independent of the CPU flags, so it can serve as a reference for the array form.
double atan2(double y, double x)
{
    double r;
    atan2Loop<2>(&y, &x, &r, 1);
    return r;
}

} // namespace FastMath
