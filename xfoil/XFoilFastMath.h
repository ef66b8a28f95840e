#pragma once

// Vectorised natural log and atan2 for the n^2 tables of the inviscid set-up. Each agrees with
// std::log / std::atan2 to a few ulp over the whole double range (zeros, subnormals,
// infinities, NaN, both signed zeros). The array forms pick an AVX-512 or AVX2 kernel at run
// time where the processor has one, otherwise a two-lane SSE2 kernel that any x86-64 runs; all
// give the same bits.

#include <cmath>

namespace FastMath {

// tanh from one exponential: absolute error within a few 1e-16 everywhere, but near zero the
// relative error grows as 1e-16 / |x|. For closure terms that use it as 1 +- t or 1 - t^2,
// where libm's tanh (through expm1) costs five times as much.
inline double tanhAbs(double x)
{
    const double t = std::exp(-2.0 * std::fabs(x));
    return std::copysign((1.0 - t) / (1.0 + t), x);
}

// out[k] = log(in[k]) for k < count
void logArray(const double *in, double *out, int count);

// out[k] = atan2(y[k], x[k]) for k < count
void atan2Array(const double *y, const double *x, double *out, int count);

// The portable kernels on one value, for checks.
double log(double v);
double atan2(double y, double x);

} // namespace FastMath
