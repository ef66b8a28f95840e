/*
 * Finds eigenvalues and eigenvectors of real 4 x 4 matrices by way of the characteristic
 * polynomial, and evaluates determinants, spline bases and line integrals. In an eigen-analysis
 * the coefficients go from CharacteristicPolynomial4x4 to FindPolynomialRoots, and each root then
 * goes with the original matrix to ComputeEigenvector. The complex inverse rests on the cofactors,
 * which also build the 4 x 4 determinant. The spline and integral functions stand apart from this
 * chain.
 */
#include "core/Eigen4x4.h"

#include <cmath>
#include <utility>
#include <vector>

// Each coefficient is a sum of principal minors with alternating sign: minus the trace, plus the 2
// x 2 minors, minus the 3 x 3 minors, plus the determinant. The diagonal matrix 1, 2, 3, 4 gives p
// = 24, -50, 35, -10, 1.
void CharacteristicPolynomial4x4(const double *A, double *p)
{
    auto a = [A](int i, int j) { return A[4 * i + j]; };

    p[4] = 1.0;
    p[3] = -(a(0, 0) + a(1, 1) + a(2, 2) + a(3, 3));

    // Principal 2 x 2 minors.
    p[2] = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)
         + a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)
         + a(0, 0) * a(3, 3) - a(0, 3) * a(3, 0)
         + a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)
         + a(1, 1) * a(3, 3) - a(1, 3) * a(3, 1)
         + a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);

    // Principal 3 x 3 minors, written out.
    auto minor3 = [&a](int i, int j, int k) {
        return a(i, i) * (a(j, j) * a(k, k) - a(j, k) * a(k, j))
             - a(i, j) * (a(j, i) * a(k, k) - a(j, k) * a(k, i))
             + a(i, k) * (a(j, i) * a(k, j) - a(j, j) * a(k, i));
    };
    p[1] = -(minor3(0, 1, 2) + minor3(0, 1, 3) + minor3(0, 2, 3) + minor3(1, 2, 3));

    // Determinant along the first row, each 3 x 3 minor written out.
    auto det3 = [&a](int r0, int r1, int r2, int c0, int c1, int c2) {
        return a(r0, c0) * (a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1))
             - a(r0, c1) * (a(r1, c0) * a(r2, c2) - a(r1, c2) * a(r2, c0))
             + a(r0, c2) * (a(r1, c0) * a(r2, c1) - a(r1, c1) * a(r2, c0));
    };
    p[0] = a(0, 0) * det3(1, 2, 3, 1, 2, 3)
         - a(0, 1) * det3(1, 2, 3, 0, 2, 3)
         + a(0, 2) * det3(1, 2, 3, 0, 1, 3)
         - a(0, 3) * det3(1, 2, 3, 0, 1, 2);
}

namespace {

// Roots of p2·x² + p1·x + p0 into roots[1], roots[0]; a vanishing p2 leaves a linear factor.
bool solveQuadratic(const double *p, Complex *roots)
{
    // The leading coefficient passes through deflation unchanged, so for a characteristic
    // polynomial it is 1 here and the quadratic branch is taken.
    if (std::fabs(p[2]) >= 1e-11) {
        const double D = p[1] * p[1] - 4.0 * p[0] * p[2];
        if (D >= 0.0) {
            const double sq = std::sqrt(D);
            roots[1] = Complex((sq - p[1]) / (2.0 * p[2]), 0.0);
            roots[0] = Complex((-p[1] - sq) / (2.0 * p[2]), 0.0);
        } else {
            const double re = -p[1] / (2.0 * p[2]);
            const double im = std::sqrt(-D) / (2.0 * p[2]);
            roots[1] = Complex(re, im);
            roots[0] = Complex(re, -im);
        }
        return true;
    }
    if (std::fabs(p[1]) <= 1e-11) return false;
    roots[0] = Complex(-p[0] / p[1], 0.0);
    return true;
}

} // namespace

bool FindPolynomialRoots(double *p, Complex *roots, int n)
{
    if (n < 2 || n > 5) return false;

    // The zeros matter for degree 2: c[3] is then read in the step below without having been
    // written.
    double b[6] = {}, c[6] = {};
    double r = -2.0, s = -1.0;
    int m = n;

    for (;;) {
        int iterations = 0;
        for (;;) {
            // Synthetic division by x² − r·x − s: b[m] to b[2] are the quotient, and b[1] and b[0]
            // vanish when the factor divides exactly. Dividing b once more gives in c the
            // derivatives of these remainders with respect to r and s.
            b[m] = p[m];
            b[m - 1] = p[m - 1] + r * b[m];
            for (int k = m - 2; k >= 0; --k) b[k] = p[k] + r * b[k + 1] + s * b[k + 2];
            c[m] = b[m];
            c[m - 1] = b[m - 1] + r * c[m];
            for (int k = m - 2; k >= 1; --k) c[k] = b[k] + r * c[k + 1] + s * c[k + 2];

            // Newton step for r and s, solving the 2 x 2 system that drives b[1] and b[0] to zero,
            // by Cramer's rule.
            const double d = c[1] * c[3] - c[2] * c[2];
            const double dr = (c[2] * b[1] - c[3] * b[0]) / d;
            const double ds = (c[2] * b[0] - c[1] * b[1]) / d;
            r += dr;
            s += ds;
            ++iterations;
            // Tested before convergence, so a step that gets small enough on iteration 30 still
            // counts as a failure. NaN steps never pass the tolerance test and end here as well.
            if (iterations >= 30) return false;
            if (std::fabs(dr) <= 1e-8 && std::fabs(ds) <= 1e-8) break;
        }

        // Roots of x² − r·x − s. They fill the array from its top end, leaving the lower places to
        // the remaining factors: for degree 4 this writes roots 3 and 2, and the final quadratic
        // writes 1 and 0.
        const double D = r * r + 4.0 * s;
        if (D >= 0.0) {
            roots[m - 1] = Complex(r / 2.0 + std::sqrt(D) / 2.0, 0.0);
            roots[m - 2] = Complex(r / 2.0 - std::sqrt(D) / 2.0, 0.0);
        } else {
            roots[m - 1] = Complex(r / 2.0, std::sqrt(-D) / 2.0);
            roots[m - 2] = Complex(r / 2.0, -std::sqrt(-D) / 2.0);
        }

        // The quotient moves down two places and becomes the next polynomial; r and s keep their
        // values as the start for its factor.
        for (int k = m; k >= 2; --k) p[k - 2] = b[k];

        const int left = m - 2;
        if (left == 2) return solveQuadratic(p, roots);
        if (left == 1) {
            if (std::fabs(p[1]) <= 1e-11) return false;
            roots[0] = Complex(-p[0] / p[1], 0.0);
            return true;
        }
        if (left == 0) return true;
        m = left;
    }
}

int CompareComplex(const Complex &a, const Complex &b)
{
    if (a.real() > b.real()) return 1;
    if (a.real() < b.real()) return -1;
    if (a.imag() > b.imag()) return 1;
    if (a.imag() < b.imag()) return -1;
    return 0;
}

void SortComplex(Complex *z, int n)
{
    for (int i = 1; i < n; ++i) {
        bool exchanged = false;
        // Each pass runs from the end and carries the smallest remaining value to z[i - 1], so the
        // places before it are final. A pass without an exchange means the rest is in order.
        for (int j = n - 1; j >= i; --j) {
            const Complex &lo = z[j - 1], &hi = z[j];
            const bool greaterRe = lo.real() > hi.real();
            const bool tieRe = !greaterRe && !(hi.real() > lo.real());
            if (greaterRe || (tieRe && lo.imag() > hi.imag())) {
                std::swap(z[j - 1], z[j]);
                exchanged = true;
            }
        }
        if (!exchanged) break;
    }
}

double Det3x3(const double *m)
{
    return m[0] * (m[4] * m[8] - m[5] * m[7])
         - m[1] * (m[3] * m[8] - m[5] * m[6])
         + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

Complex ComplexDet3x3(const Complex *M)
{
    return M[0] * (M[4] * M[8] - M[5] * M[7])
         - M[1] * (M[3] * M[8] - M[5] * M[6])
         + M[2] * (M[3] * M[7] - M[4] * M[6]);
}

Complex ComplexCofactor4x4(const Complex *M, int i, int j)
{
    Complex R[9];
    int q = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == i) continue;
        for (int c = 0; c < 4; ++c) {
            if (c == j) continue;
            // The kept elements close up in row-major order: deleting row 0 and column 1 makes
            // M[4], M[6], M[7] the first row of R.
            R[q++] = M[4 * r + c];
        }
    }
    return ComplexDet3x3(R);
}

Complex ComplexDet4x4(const Complex *M)
{
    Complex det = 0.0;
    double sign = 1.0;
    for (int j = 0; j < 4; ++j) {
        det += sign * M[j] * ComplexCofactor4x4(M, 0, j);
        sign = -sign;
    }
    return det;
}

bool InvertComplex4x4(const Complex *M, Complex *Inv)
{
    const Complex det = ComplexDet4x4(M);
    // The limit is absolute, so it depends on the scale of M: 0.001 times the identity has
    // determinant 1e-12 and is rejected.
    if (std::abs(det) < 1e-11) return false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
            // The swapped indices transpose the cofactors into the adjugate. Inv must not overlap
            // M, which is still being read while Inv is written.
            Inv[4 * j + i] = sign * ComplexCofactor4x4(M, i, j) / det;
        }
    return true;
}

bool ComputeEigenvector(const double *A, double lambdaRe, double lambdaIm, Complex *V)
{
    const Complex lambda(lambdaRe, lambdaIm);
    Complex R[9];
    Complex detR = 0.0;
    int o = 0;
    // Looks for a component that can be fixed at 1, with R as A − λI without row and column o. For
    // the diagonal matrix 1, 2, 3, 4 and λ = 2, o = 0 gives determinant 0 and o = 1 gives −2, so
    // V[1] stays 1 and the solve below resets V[0] to 0.
    for (; o < 4; ++o) {
        V[o] = Complex(1.0, 0.0);
        int q = 0;
        for (int r = 0; r < 4; ++r) {
            if (r == o) continue;
            for (int c = 0; c < 4; ++c) {
                if (c == o) continue;
                R[q++] = Complex(A[4 * r + c], 0.0) - (r == c ? lambda : Complex(0.0, 0.0));
            }
        }
        detR = ComplexDet3x3(R);
        if (std::abs(detR) > 0.0) break;
    }
    if (o == 4) return false;

    // Column o of A without row o, negated: the right-hand side of the reduced system.
    Complex rhs[3];
    int q = 0;
    for (int k = 0; k < 4; ++k)
        if (k != o) rhs[q++] = -A[4 * k + o];

    for (int t = 0; t < 4; ++t) {
        if (t == o) continue;
        // Cramer's rule: column u of the reduced system belongs to component t, and components
        // after o move down by one. With o = 1, t = 0, 2, 3 use columns 0, 1, 2.
        const int u = t < o ? t : t - 1;
        Complex S[9];
        for (int e = 0; e < 9; ++e) S[e] = R[e];
        for (int row = 0; row < 3; ++row) S[3 * row + u] = rhs[row];
        V[t] = ComplexDet3x3(S) / detR;
    }
    return true;
}

double SplineBlend(int i, int p, double t, const double *knots)
{
    // The Cox–de Boor recursion evaluated bottom-up: N(j, q) for j = i .. i + p − q from the
    // degree-0 values, each with the same arithmetic as the recursive form but in O(p²) steps
    // instead of 2^p calls (a spline of degree 30 would otherwise hang the program).
    constexpr double eps = 1e-6;
    if (p < 0) p = 0;
    double local[64];
    std::vector<double> heap;
    double *N = local;
    if (p + 1 > 64) {
        heap.resize(size_t(p) + 1);
        N = heap.data();
    }
    for (int j = 0; j <= p; ++j) {
        // Spans are half-open, so a t on an inner knot belongs to the span starting there; at the
        // last knot of the array all these values are 0.
        const int k = i + j;
        N[j] = (knots[k] <= t && t < knots[k + 1]) ? 1.0 : 0.0;
    }
    for (int q = 1; q <= p; ++q) {
        // Ascending j allows the update in place, as N[j + 1] still holds degree q − 1 when N[j]
        // is replaced. For knots 0, 1, 2, degree 1 and t = 0.5, N goes from 1, 0 to N[0] = 0.5.
        for (int j = 0; j + q <= p; ++j) {
            const int k = i + j;
            const double d1 = knots[k + q] - knots[k];
            const double d2 = knots[k + q + 1] - knots[k + 1];
            double value = 0.0;
            // The term of an empty span is left out, which avoids dividing by zero at repeated
            // knots.
            if (std::fabs(d1) >= eps) value += (t - knots[k]) / d1 * N[j];
            if (std::fabs(d2) >= eps) value += (knots[k + q + 1] - t) / d2 * N[j + 1];
            N[j] = value;
        }
    }
    return N[0];
}

double Bernstein(int k, int n, double t)
{
    if (k < 0 || n < 0 || k > n) return 0.0;
    // The binomial coefficient as a running product of doubles: integer factorials overflow
    // from n = 13 on.
    double binomial = 1.0;
    // Each intermediate product is itself a binomial coefficient: C(5, 2) goes through 4 / 1 = 4
    // and 4 · 5 / 2 = 10.
    for (int j = 1; j <= k; ++j) binomial = binomial * double(n - k + j) / double(j);
    return binomial * std::pow(t, k) * std::pow(1.0 - t, n - k);
}

double IntegralYSquared(double x1, double x2, double y1, double y2)
{
    if (std::fabs(x2 - x1) < 1e-5) return 0.0;
    const double g = (y2 - y1) / (x2 - x1);
    const double h = y1 - g * x1;
    // Integrates (g·x + h)² term by term. The result is signed, so swapping the two end points
    // negates it; from (0, 0) to (1, 1) it is 1/3.
    return (x2 - x1) * h * h + g * h * (x2 * x2 - x1 * x1)
         + g * g / 3.0 * (x2 * x2 * x2 - x1 * x1 * x1);
}

double IntegralXY(double x1, double x2, double y1, double y2)
{
    if (std::fabs(x2 - x1) < 1e-5) return 0.0;
    const double g = (y2 - y1) / (x2 - x1);
    const double h = y1 - g * x1;
    // Integrates g·x² + h·x; the constant line y = 1 from x = 0 to 2 gives 1/2 · 4 = 2.
    return h / 2.0 * (x2 * x2 - x1 * x1) + g / 3.0 * (x2 * x2 * x2 - x1 * x1 * x1);
}
