#pragma once
// The stability tests' own numerics: real 4 x 4 products and inverse, a matrix exponential by
// scaled Taylor series, and a state matrix built from chosen eigenvalues and eigenvectors.

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace StabilityFixture {

using Complex = std::complex<double>;

constexpr double Pi = 3.14159265358979;

// Real 4 x 4 helpers of the test's own, row-major.
inline void MatMul(const double *a, const double *b, double *c)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a[4 * i + k] * b[4 * k + j];
            c[4 * i + j] = s;
        }
}

inline bool Inverse(const double *m, double *inv)
{
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m[4 * i + j] : (j - 4 == i ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
        if (std::abs(a[p][c]) < 1e-14) return false;
        std::swap(a[p], a[c]);
        const double d = a[c][c];
        for (double &v : a[c]) v /= d;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                const double f = a[r][c];
                for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
            }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) inv[4 * i + j] = a[i][j + 4];
    return true;
}

// exp(M) by scaling and squaring of a 24-term Taylor series.
inline void Expm(const double *m, double *e)
{
    double norm = 0.0;
    for (int i = 0; i < 16; ++i) norm = std::max(norm, std::abs(m[i]));
    int s = 0;
    while (norm * 4.0 / double(1 << s) > 0.5) ++s;
    double a[16], term[16], next[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i] / double(1 << s);
    for (int i = 0; i < 16; ++i) e[i] = term[i] = (i % 5 == 0) ? 1.0 : 0.0;
    for (int k = 1; k <= 24; ++k) {
        MatMul(term, a, next);
        for (int i = 0; i < 16; ++i) {
            term[i] = next[i] / k;
            e[i] += term[i];
        }
    }
    for (int q = 0; q < s; ++q) {
        MatMul(e, e, next);
        std::copy(next, next + 16, e);
    }
}

// A with eigenvalues a ± ib, l3, l4 and eigenvectors p1 ± i p2, p3, p4 (P's columns).
struct Fixture
{
    double A[16];
    Complex lambda[4];
    Complex vectors[4][4];
};

inline Fixture MakeFixture(double a, double b, double l3, double l4)
{
    const double P[16] = {1.0, 0.3, -0.2, 0.5, 0.4, 1.2, 0.1, -0.3, -0.1, 0.6, 0.9, 0.2, 0.2, -0.4, 0.3, 1.1};
    double M[16] = {a, b, 0, 0, -b, a, 0, 0, 0, 0, l3, 0, 0, 0, 0, l4};
    double Pinv[16], PM[16];
    Fixture f;
    Inverse(P, Pinv);
    MatMul(P, M, PM);
    MatMul(PM, Pinv, f.A);
    f.lambda[0] = Complex(a, b);
    f.lambda[1] = Complex(a, -b);
    f.lambda[2] = l3;
    f.lambda[3] = l4;
    for (int j = 0; j < 4; ++j) {
        f.vectors[0][j] = Complex(P[4 * j], P[4 * j + 1]);
        f.vectors[1][j] = Complex(P[4 * j], -P[4 * j + 1]);
        f.vectors[2][j] = P[4 * j + 2];
        f.vectors[3][j] = P[4 * j + 3];
    }
    return f;
}

} // namespace StabilityFixture
