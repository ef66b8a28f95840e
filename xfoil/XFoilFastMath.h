#pragma once

// Vectorised natural log and atan2 for the n^2 tables of the inviscid set-up. Each agrees with
// std::log / std::atan2 to a few ulp over the whole double range (zeros, subnormals,
// infinities, NaN, both signed zeros). The array forms pick an AVX-512 or AVX2 kernel at run
// time where the processor has one, otherwise a two-lane SSE2 kernel that any x86-64 runs; all
// give the same bits.

namespace FastMath {

// out[k] = log(in[k]) for k < count
void logArray(const double *in, double *out, int count);

// out[k] = atan2(y[k], x[k]) for k < count
void atan2Array(const double *y, const double *x, double *out, int count);

// The portable kernels on one value, for checks.
double log(double v);
double atan2(double y, double x);

} // namespace FastMath
