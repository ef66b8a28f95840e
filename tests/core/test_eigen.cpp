#include "core/Eigen4x4.h"
#include "core/LinearSolvers.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using Mat4 = std::array<double, 16>;
using Roots = std::vector<Complex>;
Q_DECLARE_METATYPE(Mat4)
Q_DECLARE_METATYPE(Roots)

namespace {

// S·B·S⁻¹ with B block-diagonal: a 2 x 2 block [a, −b; b, a] per complex pair a ± ib and a
// diagonal entry per real eigenvalue. The spectrum is known exactly; S mixes all components.
Mat4 withSpectrum(const Roots &spectrum)
{
    Mat4 B{};
    int k = 0;
    for (size_t e = 0; e < spectrum.size(); ++e) {
        const Complex z = spectrum[e];
        if (z.imag() == 0.0) {
            B[size_t(5 * k)] = z.real();
            ++k;
        } else if (z.imag() > 0.0) {
            B[size_t(5 * k)] = z.real();
            B[size_t(5 * k + 1)] = -z.imag();
            B[size_t(5 * k + 4)] = z.imag();
            B[size_t(5 * (k + 1))] = z.real();
            k += 2;
        }
    }
    const Mat4 S = {2, 1, 0, 1, -1, 3, 1, 0, 0.5, 0, 2, 1, 1, 1, -1, 2};
    // S⁻¹ column by column through Gauss.
    Mat4 Sinv{};
    for (int c = 0; c < 4; ++c) {
        Mat4 work = S;
        double e[4] = {0, 0, 0, 0};
        e[c] = 1.0;
        Gauss(work.data(), 4, e, 1, nullptr);
        for (int r = 0; r < 4; ++r) Sinv[size_t(4 * r + c)] = e[r];
    }
    Mat4 SB{}, A{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int l = 0; l < 4; ++l) SB[size_t(4 * i + j)] += S[size_t(4 * i + l)] * B[size_t(4 * l + j)];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int l = 0; l < 4; ++l) A[size_t(4 * i + j)] += SB[size_t(4 * i + l)] * Sinv[size_t(4 * l + j)];
    return A;
}

Roots sorted(Roots z)
{
    SortComplex(z.data(), int(z.size()));
    return z;
}

std::array<Complex, 16> matrixProduct(const Complex *A, const Complex *B)
{
    std::array<Complex, 16> C{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int l = 0; l < 4; ++l) C[size_t(4 * i + j)] += A[4 * i + l] * B[4 * l + j];
    return C;
}

} // namespace

class TestEigen : public QObject
{
    Q_OBJECT

private slots:
    void characteristicPolynomial_data();
    void characteristicPolynomial();
    void eigenAnalysisOfKnownSpectra_data();
    void eigenAnalysisOfKnownSpectra();
    void rootOrderOfXToTheFourMinusOne();
    void bairstowFailures();
    void sortComplex();
    void eigenvectorSkipsSingularReduction();
    void complexInverse();
    void splineBlend();
    void bernstein();
    void spanIntegrals();
};

void TestEigen::characteristicPolynomial_data()
{
    QTest::addColumn<Mat4>("A");
    QTest::addColumn<QList<double>>("p");
    QTest::newRow("identity") << Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
                              << QList<double>{1, -4, 6, -4, 1};
    QTest::newRow("diag 1..4") << Mat4{1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4}
                               << QList<double>{24, -50, 35, -10, 1};
    // Companion matrix of x⁴ + 2x³ − 3x² + 5x − 7: the last row holds the negated coefficients.
    QTest::newRow("companion") << Mat4{0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 7, -5, 3, -2}
                               << QList<double>{-7, 5, -3, 2, 1};
}

void TestEigen::characteristicPolynomial()
{
    QFETCH(Mat4, A);
    QFETCH(QList<double>, p);
    double q[5];
    CharacteristicPolynomial4x4(A.data(), q);
    for (int k = 0; k < 5; ++k) QCOMPARE(q[k], p[k]);
}

void TestEigen::eigenAnalysisOfKnownSpectra_data()
{
    QTest::addColumn<Roots>("spectrum");
    QTest::newRow("four real") << Roots{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    QTest::newRow("short period and phugoid")
        << Roots{{-2.5, 3.1}, {-2.5, -3.1}, {-0.012, 0.21}, {-0.012, -0.21}};
    QTest::newRow("spiral, roll, dutch roll")
        << Roots{{-8.0, 0}, {0.03, 0}, {-0.4, 2.2}, {-0.4, -2.2}};
    QTest::newRow("mixed signs") << Roots{{-1.5, 0}, {0.7, 0}, {2.0, 0.5}, {2.0, -0.5}};
}

void TestEigen::eigenAnalysisOfKnownSpectra()
{
    QFETCH(Roots, spectrum);
    const Mat4 A = withSpectrum(spectrum);
    double p[5];
    CharacteristicPolynomial4x4(A.data(), p);
    Roots roots(4);
    QVERIFY(FindPolynomialRoots(p, roots.data(), 4));
    SortComplex(roots.data(), 4);
    const Roots expected = sorted(spectrum);
    for (int k = 0; k < 4; ++k)
        QVERIFY2(std::abs(roots[size_t(k)] - expected[size_t(k)]) < 1e-7,
                 qPrintable(QString("%1: %2%3i").arg(k).arg(roots[size_t(k)].real()).arg(roots[size_t(k)].imag())));

    double normA = 0.0;
    for (double v : A) normA = std::max(normA, std::fabs(v));
    for (const Complex &lambda : roots) {
        Complex V[4];
        QVERIFY(ComputeEigenvector(A.data(), lambda.real(), lambda.imag(), V));
        double normV = 0.0, res = 0.0;
        bool hasUnit = false;
        for (int i = 0; i < 4; ++i) {
            normV = std::max(normV, std::abs(V[i]));
            if (V[i] == Complex(1.0, 0.0)) hasUnit = true;
            Complex s = -lambda * V[i];
            for (int j = 0; j < 4; ++j) s += A[size_t(4 * i + j)] * V[j];
            res = std::max(res, std::abs(s));
        }
        QVERIFY(hasUnit);
        // λ is only as accurate as Bairstow's 1e-8 stopping test, and V may be scaled up a lot
        // when the component set to 1 is nearly zero; the direction is what has to be right.
        QVERIFY2(res < 1e-6 * normA * normV, qPrintable(QString::number(res)));
    }
}

void TestEigen::rootOrderOfXToTheFourMinusOne()
{
    double p[5] = {-1, 0, 0, 0, 1};
    Complex r[4];
    QVERIFY(FindPolynomialRoots(p, r, 4));
    QVERIFY(std::abs(r[3] - Complex(1, 0)) < 1e-9);
    QVERIFY(std::abs(r[2] - Complex(-1, 0)) < 1e-9);
    QVERIFY(std::abs(r[1] - Complex(0, 1)) < 1e-9);
    QVERIFY(std::abs(r[0] - Complex(0, -1)) < 1e-9);
    // The deflated quotient x² + 1 is left in the coefficient array.
    QVERIFY(std::fabs(p[0] - 1.0) < 1e-9 && std::fabs(p[1]) < 1e-9 && std::fabs(p[2] - 1.0) < 1e-9);
    r[1] = Complex(1e-17, 1); // real parts "zero within rounding" must not upset the order
    SortComplex(r, 4);
    QVERIFY(r[0].real() < -0.5 && r[1].imag() < 0 && r[2].imag() > 0 && r[3].real() > 0.5);

    // Degree 5 and 3 deflate through a linear factor: roots 1, -2, 3, 0.5, -1.
    double q[6] = {-3, 5.5, 4.5, -6.5, -1.5, 1}; // (x−1)(x+2)(x−3)(x−0.5)(x+1)
    Complex r5[5];
    QVERIFY(FindPolynomialRoots(q, r5, 5));
    SortComplex(r5, 5);
    const double expected[5] = {-2, -1, 0.5, 1, 3};
    for (int k = 0; k < 5; ++k) QVERIFY(std::abs(r5[k] - Complex(expected[k], 0)) < 1e-8);
}

void TestEigen::bairstowFailures()
{
    // The fourfold root of the identity's polynomial: the iteration crawls and hits its limit.
    double p[5];
    const Mat4 I = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CharacteristicPolynomial4x4(I.data(), p);
    Complex r[4];
    QVERIFY(!FindPolynomialRoots(p, r, 4));

    // Degrees outside 2..5 are refused before the work arrays are touched.
    double q[7] = {1, 1, 1, 1, 1, 1, 1};
    QVERIFY(!FindPolynomialRoots(q, r, 1));
    QVERIFY(!FindPolynomialRoots(q, r, 6));

    // A degenerate factor (all coefficients zero) gives non-finite corrections: it fails too.
    double z[5] = {0, 0, 0, 0, 0};
    QVERIFY(!FindPolynomialRoots(z, r, 4));
}

void TestEigen::sortComplex()
{
    Roots z = {{0, 1}, {0, -1}, {-2, 0}};
    SortComplex(z.data(), 3);
    QCOMPARE(z, (Roots{{-2, 0}, {0, -1}, {0, 1}}));
    Roots w = {{3, 0}, {1, 2}, {1, -2}, {-4, 5}, {1, -2}};
    SortComplex(w.data(), 5);
    QCOMPARE(w, (Roots{{-4, 5}, {1, -2}, {1, -2}, {1, 2}, {3, 0}}));
    QCOMPARE(CompareComplex({1, 2}, {1, -2}), 1);
    QCOMPARE(CompareComplex({0, 2}, {1, -2}), -1);
    QCOMPARE(CompareComplex({1, 2}, {1, 2}), 0);
}

void TestEigen::eigenvectorSkipsSingularReduction()
{
    // For λ = 1 of diag(5, 1, 2, 3) the reduction without row and column 0 is singular.
    const Mat4 A = {5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3};
    Complex V[4];
    QVERIFY(ComputeEigenvector(A.data(), 1.0, 0.0, V));
    QCOMPARE(V[1], Complex(1, 0));
    QCOMPARE(std::abs(V[0]) + std::abs(V[2]) + std::abs(V[3]), 0.0);

    // [[2, 1], [0, 2]] ⊕ diag(4, 5), λ = 4: the reductions for o = 0 and 1 are singular, o = 2 is used.
    const Mat4 B = {2, 1, 0, 0, 0, 2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5};
    QVERIFY(ComputeEigenvector(B.data(), 4.0, 0.0, V));
    QCOMPARE(V[2], Complex(1, 0));

    const Mat4 Z{};
    QVERIFY(!ComputeEigenvector(Z.data(), 0.0, 0.0, V));
    for (const Complex &v : V) QCOMPARE(v, Complex(1, 0));
}

void TestEigen::complexInverse()
{
    Complex M[16];
    for (int k = 0; k < 16; ++k) M[k] = Complex(std::sin(1.3 * k + 0.2), std::cos(0.7 * k * k));
    Complex Inv[16];
    QVERIFY(InvertComplex4x4(M, Inv));
    for (const auto &P : {matrixProduct(Inv, M), matrixProduct(M, Inv)})
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                QVERIFY(std::abs(P[size_t(4 * i + j)] - Complex(i == j ? 1 : 0, 0)) < 1e-12);

    // Upper triangular: the determinant is the product of the diagonal.
    Complex T[16] = {};
    const Complex diag[4] = {{1, 2}, {-0.5, 1}, {3, 0}, {0, -2}};
    for (int i = 0; i < 4; ++i) {
        T[5 * i] = diag[i];
        for (int j = i + 1; j < 4; ++j) T[4 * i + j] = Complex(i + j, i - j);
    }
    QVERIFY(std::abs(ComplexDet4x4(T) - diag[0] * diag[1] * diag[2] * diag[3]) < 1e-12);

    Complex I[16] = {};
    for (int i = 0; i < 4; ++i) I[5 * i] = 1.0;
    QVERIFY(InvertComplex4x4(I, Inv));
    for (int k = 0; k < 16; ++k) QCOMPARE(Inv[k], I[k]);

    // A zero row: refused, the output left as it was.
    M[4] = M[5] = M[6] = M[7] = 0.0;
    for (Complex &v : Inv) v = Complex(7, 7);
    QVERIFY(!InvertComplex4x4(M, Inv));
    for (const Complex &v : Inv) QCOMPARE(v, Complex(7, 7));
}

void TestEigen::splineBlend()
{
    // Clamped cubic on a single span: the basis is the cubic Bernstein basis.
    const double bezier[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (double t : {0.0, 0.25, 0.6, 0.999}) {
        for (int i = 0; i < 4; ++i)
            QVERIFY(std::fabs(SplineBlend(i, 3, t, bezier) - Bernstein(i, 3, t)) < 1e-14);
    }
    for (int i = 0; i < 4; ++i) QCOMPARE(SplineBlend(i, 3, 1.0, bezier), 0.0);

    // Partition of unity on a clamped vector with interior knots (and a doubled one).
    const double knots[12] = {0, 0, 0, 0, 0.2, 0.5, 0.5, 0.8, 1, 1, 1, 1};
    for (double t = 0.0; t < 1.0; t += 0.01) {
        double sum = 0.0;
        for (int i = 0; i < 8; ++i) {
            const double N = SplineBlend(i, 3, t, knots);
            QVERIFY(N >= -1e-15);
            sum += N;
        }
        QVERIFY2(std::fabs(sum - 1.0) < 1e-12, qPrintable(QString::number(t)));
    }

    // A high degree stays cheap (a plain recursion would make 2^40 calls per value) and is
    // still the Bernstein basis on a single clamped span.
    std::vector<double> clamped(82, 0.0);
    std::fill(clamped.begin() + 41, clamped.end(), 1.0);
    double sum = 0.0;
    for (int i = 0; i <= 40; ++i) sum += SplineBlend(i, 40, 0.3, clamped.data());
    QVERIFY(std::fabs(sum - 1.0) < 1e-12);
    QVERIFY(std::fabs(SplineBlend(12, 40, 0.3, clamped.data()) - Bernstein(12, 40, 0.3)) < 1e-14);
}

void TestEigen::bernstein()
{
    // Sums to one even where integer factorials would overflow.
    for (int n : {3, 12, 30}) {
        double sum = 0.0;
        for (int k = 0; k <= n; ++k) sum += Bernstein(k, n, 0.37);
        QVERIFY(std::fabs(sum - 1.0) < 1e-12);
    }
    QVERIFY(std::fabs(Bernstein(15, 30, 0.5) - 155117520.0 / 1073741824.0) < 1e-15);
    QCOMPARE(Bernstein(4, 3, 0.5), 0.0);
}

void TestEigen::spanIntegrals()
{
    QCOMPARE(IntegralYSquared(0, 2, 1, 1), 2.0);
    QCOMPARE(IntegralXY(0, 2, 1, 1), 2.0);
    QCOMPARE(IntegralYSquared(1, 1 + 5e-6, 1, 3), 0.0);
    QCOMPARE(IntegralXY(1, 1 - 5e-6, 1, 3), 0.0);
    // Simpson's rule is exact for these quadratics.
    const double x1 = 0.4, x2 = 3.1, y1 = 2.0, y2 = -0.7;
    const double xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
    const double simpsonY2 = (x2 - x1) / 6 * (y1 * y1 + 4 * ym * ym + y2 * y2);
    const double simpsonXY = (x2 - x1) / 6 * (x1 * y1 + 4 * xm * ym + x2 * y2);
    QVERIFY(std::fabs(IntegralYSquared(x1, x2, y1, y2) - simpsonY2) < 1e-12);
    QVERIFY(std::fabs(IntegralXY(x1, x2, y1, y2) - simpsonXY) < 1e-12);
}

QTEST_GUILESS_MAIN(TestEigen)
#include "test_eigen.moc"
