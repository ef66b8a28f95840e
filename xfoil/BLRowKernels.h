// Row kernels of the boundary-layer block solver: the same operations compiled for each
// instruction set the processor may have, chosen at run time.
#pragma once

namespace BLRowKernels {

struct Set
{
    // y[l] -= a * x[l]; for two and three rows with one source row
    void (*rowUpdate)(double *y, const double *x, double a, int count);
    void (*rowUpdate2)(double *y1, double *y2, const double *x, double a1, double a2, int count);
    void (*rowUpdate3)(double *y1, double *y2, double *y3, const double *x, double a1, double a2, double a3,
                       int count);
    // y[l] -= a1 * x1[l] + a2 * x2[l] (+ a3 * x3[l]), the sum formed left to right
    void (*rowUpdateSum2)(double *y, const double *x1, const double *x2, double a1, double a2, int count);
    void (*rowUpdateSum3)(double *y, const double *x1, const double *x2, const double *x3, double a1,
                          double a2, double a3, int count);
    // y[l] *= a
    void (*rowScale)(double *y, double a, int count);
    // out[k][j] = c[k] . (d1, u1, d2, u2, le)[j] for k = 0..2, le[j] = x1 * le1[j] + x2 * le2[j],
    // each sum formed left to right
    void (*massRows)(double *const out[3], const double (*c)[5], const double *d1, const double *u1,
                     const double *d2, const double *u2, const double *le1, const double *le2, double x1,
                     double x2, int count);
    // sum of a[j] * b[j] (and of a[j] * c[j]): partial sums in a fixed pattern, the same in
    // every set, but not the left-to-right sum
    double (*dot)(const double *a, const double *b, int count);
    void (*dot2)(const double *a, const double *b, const double *c, int count, double &ab, double &ac);
};

// The widest set this processor runs; all sets give identical results.
const Set &active();

// Every set this processor runs, the widest first (for checking them against each other).
int count();
const Set &path(int index);

} // namespace BLRowKernels
