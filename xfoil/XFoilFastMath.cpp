#include "xfoil/XFoilFastMath.h"

#include <cstdint>
#include <cstring>
#include <limits>

// The error-free splits and sums below must be evaluated as written, without fused operations.
#pragma GCC optimize("fp-contract=off")

namespace {

// log: v = 2^k m with m in [sqrt(1/2), sqrt(2)); with f = m - 1 and s = f / (2 + f),
// log(1 + f) = 2 atanh(s) = f - f^2/2 + s (f^2/2 + R), R = sum 2 s^2j / (2j + 1).
// |s| < 0.1716, so the series through s^22 leaves a relative error below 1e-17.
// k ln 2 is added in two parts, the high one short enough that k * ln2Hi is exact.
constexpr double ln2Hi = 0.6931467056274414;
constexpr double ln2Lo = 4.7493250390316726e-07;

// atan2: with a = min(|x|,|y|), b = max(|x|,|y|), the ratio a/b in [0, 1] is taken to the nearest
// c_k = tan(k pi/16), k = 0..4, and atan(a/b) = k pi/16 + atan(u), u = (a - c b)/(b + c a),
// |u| <= tan(pi/32). The quadrant adds whole multiples of pi/16 again, so the result is
// m pi/16 +- atan(u), m = 0..16, and the Taylor series of atan(u) through u^15 is below
// 1e-17 relative. pi/16 is split so that m * pi16Hi is exact.
constexpr double pi16Hi = 0.1963495408493614;
constexpr double pi16Lo = 6.737878572697649e-16;
constexpr double tanK[5] = {0.0, 0.198912367379658, 0.41421356237309503, 0.6681786379192989, 1.0};
constexpr double tanMid[4] = {0.09849140335716425, 0.3033466836073424, 0.5345111359507916,
                              0.8206787908286602};

template<int W>
struct Lanes
{
    typedef double D __attribute__((vector_size(W * 8)));
    typedef std::int64_t I __attribute__((vector_size(W * 8)));
    typedef std::uint64_t U __attribute__((vector_size(W * 8)));
};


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
    const D x = sub ? v * (D{} + 18014398509481984.0) : v; // 2^54
    const D kAdjust = sub ? (D{} + 54.0) : (D{} + 0.0);

    U bits = (U)x;
    // exponent that puts the mantissa in [sqrt(1/2), sqrt(2)), biased by 1023
    const std::uint64_t sqrtHalf = 0x3fe6a09e667f3bcdULL;
    const std::uint64_t oneBits = 0x3ff0000000000000ULL;
    const U kb = (bits + (oneBits - sqrtHalf)) >> 52;
    const U mBits = bits - (kb << 52) + oneBits;
    const D m = (D)mBits;
    const D kd = (D)(kb | 0x4330000000000000ULL) - (D{} + 4503599627370496.0 + 1023.0) - kAdjust;

    const D f = m - one;
    const D s = f / ((D{} + 2.0) + f);
    const D z = s * s;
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
    const D fh = fc - (fc - f);
    const D fl = f - fh;
    const D sq = f * f;
    const D sqErr = ((fh * fh - sq) + 2.0 * fh * fl) + fl * fl;
    const D hfsq = 0.5 * sq;
    const D a = f - hfsq;
    const D aErr = (f - a) - hfsq;
    const D kHi = kd * ln2Hi;
    const D b = kHi + a;
    const D bv = b - kHi;
    const D bErr = (kHi - (b - bv)) + (a - bv);
    const D tail = s * (hfsq + r) + kd * ln2Lo - 0.5 * sqErr + aErr + bErr;
    D res = b + tail;

    const double inf = std::numeric_limits<double>::infinity();
    res = v == (D{} + inf) ? (D{} + inf) : res;
    res = v == (D{} + 0.0) ? (D{} + -inf) : res;
    res = v < (D{} + 0.0) ? (D{} + std::numeric_limits<double>::quiet_NaN()) : res;
    result = v != v ? v : res;
}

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
    a = bInf ? ((a == (D{} + inf)) ? (D{} + 1.0) : (D{} + 0.0)) : a;
    b = bInf ? (D{} + 1.0) : b;
    b = b == (D{} + 0.0) ? (D{} + 1.0) : b;
    // keep b + c a finite and a - c b away from the subnormal range
    const I big = b > (D{} + 1e300);
    const I small = b < (D{} + 1e-290);
    const D scale = big ? (D{} + 0x1p-600) : (small ? (D{} + 0x1p600) : (D{} + 1.0));
    a *= scale;
    b *= scale;

    const D t = a / b;
    const D c1 = (D{} + tanK[1]), c2 = (D{} + tanK[2]), c3 = (D{} + tanK[3]), c4 = (D{} + 1.0);
    const I s1 = t > tanMid[0], s2 = t > tanMid[1], s3 = t > tanMid[2], s4 = t > tanMid[3];
    D c = s4 ? c4 : (s3 ? c3 : (s2 ? c2 : (s1 ? c1 : (D{} + 0.0))));
    const D k = s4 ? (D{} + 4.0) : (s3 ? (D{} + 3.0) : (s2 ? (D{} + 2.0) : (s1 ? (D{} + 1.0) : (D{} + 0.0))));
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

    D m = swap ? (D{} + 8.0) - k : k;
    D sigma = swap ? (D{} + -1.0) : (D{} + 1.0);
    const I xNeg = (I)((U)x & signMask) != 0;
    m = xNeg ? (D{} + 16.0) - m : m;
    sigma = xNeg ? -sigma : sigma;
    D res = m * pi16Hi + (m * pi16Lo + sigma * p);
    res = (D)(((U)res & ~signMask) | ((U)y & signMask));
    const I nan = (x != x) | (y != y);
    result = nan ? x + y : res;
}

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

bool detectAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

const bool haveAvx2 = detectAvx2();

} // namespace

namespace FastMath {

bool usesAvx2()
{
    return haveAvx2;
}

void logArray(const double *in, double *out, int count)
{
    if (haveAvx2)
        logAvx2(in, out, count);
    else
        logLoop<2>(in, out, count);
}

void atan2Array(const double *y, const double *x, double *out, int count)
{
    if (haveAvx2)
        atan2Avx2(y, x, out, count);
    else
        atan2Loop<2>(y, x, out, count);
}

double log(double v)
{
    double r;
    logLoop<2>(&v, &r, 1);
    return r;
}

double atan2(double y, double x)
{
    double r;
    atan2Loop<2>(&y, &x, &r, 1);
    return r;
}

} // namespace FastMath
