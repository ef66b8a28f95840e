#pragma once
// Small fixed-size numerics: the eigen-analysis of the 4 x 4 stability matrices (characteristic
// polynomial, Bairstow root finder, eigenvectors), complex 3 x 3 and 4 x 4 determinants and the
// complex 4 x 4 inverse of the time responses, the B-spline basis and two span integrals of the
// wing geometry.
//
// Real matrices are row-major (element (i, j) of a 4 x 4 matrix at index 4i + j); complex
// matrices likewise. Polynomials of degree n are n + 1 coefficients, p[k] that of x^k.
// Nothing here allocates or keeps state.

#include <complex>

using Complex = std::complex<double>;

// p[0..4] = the coefficients of det(λI − A), p[4] = 1.
void CharacteristicPolynomial4x4(const double *A, double *p);

// The n complex roots of the polynomial p of degree n, 2 <= n <= 5, by Bairstow's method
// (quadratic factors x² − r·x − s, starting from r = −2, s = −1, at most 30 iterations each).
// Overwrites p with the deflated polynomials. False when a factor takes 30 iterations, when the
// last factor is linear with a vanishing leading coefficient, or for n outside 2..5; the roots
// found before a failure stay in the array.
bool FindPolynomialRoots(double *p, Complex *roots, int n);

// Sorts ascending by real part, ties ascending by imaginary part (a conjugate pair ends with
// the negative imaginary part first).
void SortComplex(Complex *z, int n);

// 1 when a sorts after b, −1 when before, 0 when equal, in the order of SortComplex.
int CompareComplex(const Complex &a, const Complex &b);

// An eigenvector V (4 components) of the real 4 x 4 matrix A for the eigenvalue λre + i·λim,
// normalised so that its first component whose reduced 3 x 3 system is regular is exactly 1.
// False when all four reduced determinants are exactly 0 (V then holds 1 everywhere).
bool ComputeEigenvector(const double *A, double lambdaRe, double lambdaIm, Complex *V);

double Det3x3(const double *m);
Complex ComplexDet3x3(const Complex *M);
Complex ComplexDet4x4(const Complex *M);
// Determinant of the 3 x 3 matrix left when row i and column j are deleted from M (no sign).
Complex ComplexCofactor4x4(const Complex *M, int i, int j);
// Inv = M⁻¹ through the adjugate; false (Inv untouched) when |det M| < 1e-11.
bool InvertComplex4x4(const Complex *M, Complex *Inv);

// The B-spline basis function N(i, p) of degree p at t on the non-decreasing knot array
// (Cox–de Boor; spans shorter than 1e-6 count as empty). The array must hold i + p + 2 knots.
double SplineBlend(int i, int p, double t, const double *knots);

// The Bernstein polynomial C(n, k)·t^k·(1 − t)^(n − k); 0 for k outside 0..n.
double Bernstein(int k, int n, double t);

// Integrals over [x1, x2] of y² and of x·y for the straight line y through (x1, y1), (x2, y2);
// 0 when |x2 − x1| < 1e-5.
double IntegralYSquared(double x1, double x2, double y1, double y2);
double IntegralXY(double x1, double x2, double y1, double y2);
