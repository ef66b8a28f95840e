// The LU factorisation of the panel system against a textbook Crout routine with the same
// pivoting: the same pivots and factors to the last bit, and solutions that satisfy the system.
#include "inviscid_support.h"

#include "xfoil/XFoilLUPaths.h"

#include <QtTest>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

using namespace invtest;

namespace {

using Row = double[XFoil::IQX + 1];

// Rows and columns 1..m in a 1-based array of exactly m + 1 rows, so that the sanitizer sees
// any read past the last row.
struct Matrix
{
    int m = 0;
    std::unique_ptr<Row[]> a;
    explicit Matrix(int size) : m(size), a(new Row[size + 1]()) {}
    Matrix(const Matrix &o) : Matrix(o.m) { std::memcpy(a.get(), o.a.get(), sizeof(Row) * (m + 1)); }
    Matrix &operator=(const Matrix &) = delete;
    double *operator[](int i) { return a[i]; }
    const double *operator[](int i) const { return a[i]; }
};

// Crout's column-by-column form with implicit row scaling, one pivot at a time: every element
// receives its subtractions in increasing pivot order, those of a zero multiplier left out.
void referenceCrout(Matrix &a, int pivot[])
{
    const int m = a.m;
    std::vector<double> vv(m + 1);
    for (int i = 1; i <= m; ++i) {
        double big = 0.0;
        for (int j = 1; j <= m; ++j)
            big = std::max(std::fabs(a[i][j]), big);
        vv[i] = 1.0 / big;
    }
    for (int j = 1; j <= m; ++j) {
        for (int i = 1; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < i; ++k)
                if (a[i][k] != 0.0)
                    sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        int imax = j;
        double big = 0.0;
        for (int i = j; i <= m; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < j; ++k)
                if (a[i][k] != 0.0)
                    sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                imax = i;
                big = dum;
            }
        }
        if (imax != j) {
            for (int k = 1; k <= m; ++k)
                std::swap(a[imax][k], a[j][k]);
            vv[imax] = vv[j];
        }
        pivot[j] = imax;
        if (j != m) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i <= m; ++i)
                a[i][j] *= dum;
        }
    }
}

double uniform(std::mt19937_64 &rng)
{
    return double(rng() >> 11) * 0x1p-52 - 1.0; // [-1, 1)
}

Matrix randomMatrix(int m, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    Matrix a(m);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j)
            a[i][j] = uniform(rng);
    return a;
}

// The panel system as the inviscid set-up builds it: stream-function rows of the surface nodes
// and the Kutta row.
Matrix panelMatrix(int digits, int panels)
{
    auto xf = makeSolver();
    if (!panelNaca(*xf, digits, panels))
        return Matrix(0);
    const int n = xf->nodeCount;
    Matrix a(n + 1);
    double psi, psiN;
    for (int i = 1; i <= n; ++i) {
        xf->PanelInfluence(i, xf->xNode[i], xf->yNode[i], xf->nxNode[i], xf->nyNode[i], psi, psiN, false, false);
        for (int j = 1; j <= n; ++j)
            a[i][j] = xf->dPsiDGamma[j];
        a[i][n + 1] = -1.0;
    }
    a[n + 1][1] = 1.0;
    a[n + 1][n] = 1.0;
    return a;
}

// Whole columns are zero below the diagonal: their multipliers are all zero.
Matrix zeroColumnsMatrix(int m)
{
    Matrix a = randomMatrix(m, 7);
    for (int j = 1; j <= m; ++j)
        if (j % 3 != 1)
            for (int i = j + 1; i <= m; ++i)
                a[i][j] = 0.0;
    for (int i = 1; i <= m; ++i)
        a[i][i] += i % 2 ? 4.0 : -4.0;
    return a;
}

// Mostly zeros, a good part of them negative: a zero subtracted from -0 would turn it into +0.
Matrix signedZerosMatrix(int m)
{
    std::mt19937_64 rng(11);
    Matrix a(m);
    for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= m; ++j) {
            const double u = uniform(rng);
            a[i][j] = std::fabs(u) < 0.75 ? (u < 0.0 ? -0.0 : 0.0) : u;
        }
        a[i][i] = 2.0 + uniform(rng);
    }
    return a;
}

// Row i is dominated by column i + 1 (the last row by column 1): every column takes its pivot
// from the last row.
Matrix cyclicPivotMatrix(int m)
{
    Matrix a = randomMatrix(m, 5);
    for (int i = 1; i <= m; ++i)
        a[i][i % m + 1] += 50.0;
    return a;
}

// Small integers: equal scaled candidates are frequent and the last of them must win.
Matrix integerTiesMatrix(int m)
{
    std::mt19937_64 rng(3);
    Matrix a(m);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j)
            a[i][j] = double(int(rng() % 5) - 2);
    return a;
}

// The first columns repeat every 8 rows and every row has the same scale: each pivot search of
// the first panel meets exact ties among rows 8 apart, and the last of them must win.
Matrix repeatedRowsMatrix(int m)
{
    Matrix a = randomMatrix(m, 13);
    for (int i = 9; i <= m; ++i)
        for (int j = 1; j <= 8; ++j)
            a[i][j] = a[(i - 1) % 8 + 1][j];
    for (int i = 1; i <= m; ++i)
        a[i][9 + i % (m - 8)] = 10.0;
    return a;
}

// An infinity and a NaN: the scaling and the pivot search must treat them as the scalar loops
// do. A row's scale is then the largest magnitude after its last NaN, and a NaN candidate never
// wins.
Matrix nonFiniteMatrix(int m)
{
    Matrix a = randomMatrix(m, 9);
    a[3][m - 2] = std::numeric_limits<double>::infinity();
    a[m - 4][2] = 5.0;
    a[m - 4][m / 2] = std::numeric_limits<double>::quiet_NaN();
    return a;
}

Matrix buildCase(const QString &kind, int m)
{
    if (kind == "random")
        return randomMatrix(m, 1000 + m);
    if (kind == "naca0012")
        return panelMatrix(12, m - 1);
    if (kind == "naca4412")
        return panelMatrix(4412, m - 1);
    if (kind == "naca0003")
        return panelMatrix(3, m - 1);
    if (kind == "zero columns")
        return zeroColumnsMatrix(m);
    if (kind == "signed zeros")
        return signedZerosMatrix(m);
    if (kind == "cyclic pivots")
        return cyclicPivotMatrix(m);
    if (kind == "repeated rows")
        return repeatedRowsMatrix(m);
    if (kind == "non-finite")
        return nonFiniteMatrix(m);
    return integerTiesMatrix(m);
}

QString firstDifference(const Matrix &a, const Matrix &b, const int pa[], const int pb[])
{
    for (int j = 1; j <= a.m; ++j)
        if (pa[j] != pb[j])
            return QString("pivot %1: %2 instead of %3").arg(j).arg(pa[j]).arg(pb[j]);
    for (int i = 0; i <= a.m; ++i)
        for (int j = 0; j <= XFoil::IQX; ++j)
            if (std::memcmp(&a[i][j], &b[i][j], sizeof(double)) != 0) {
                char text[120];
                std::snprintf(text, sizeof text, "a[%d][%d] = %a instead of %a", i, j, a[i][j], b[i][j]);
                return QString(text);
            }
    return QString();
}

} // namespace

class TestLU : public QObject
{
    Q_OBJECT

private slots:
    void factorsMatchReference_data();
    void factorsMatchReference();
    void solutionsSatisfyTheSystem_data() { factorsMatchReference_data(); }
    void solutionsSatisfyTheSystem();
    void nonFiniteEntriesMatchReference_data();
    void nonFiniteEntriesMatchReference() { factorsMatchReference(); }
    void pairSolveMatchesSingleSolves_data();
    void pairSolveMatchesSingleSolves();
    void manySolveMatchesSingleSolves_data();
    void manySolveMatchesSingleSolves();
    void refusesOversizedSystem();
};

void TestLU::factorsMatchReference_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("minExchanges"); // shows the case pivots as intended

    for (int m : {1, 2, 3, 5, 8, 9, 16, 17, 23, 100, 161, 203, 302})
        QTest::addRow("random %d", m) << "random" << m << 0;
    QTest::newRow("NACA 0012, 160 panels") << "naca0012" << 161 << 0;
    QTest::newRow("NACA 4412, 160 panels") << "naca4412" << 161 << 0;
    QTest::newRow("NACA 0003, 300 panels") << "naca0003" << 301 << 0;
    QTest::newRow("zero columns 61") << "zero columns" << 61 << 0;
    QTest::newRow("signed zeros 45") << "signed zeros" << 45 << 0;
    QTest::newRow("cyclic pivots 63") << "cyclic pivots" << 63 << 61;
    QTest::newRow("integer ties 40") << "integer ties" << 40 << 10;
    QTest::newRow("repeated rows 50") << "repeated rows" << 50 << 5;
}

void TestLU::nonFiniteEntriesMatchReference_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("minExchanges");
    QTest::newRow("non-finite 40") << "non-finite" << 40 << 0;
}

void TestLU::factorsMatchReference()
{
    QFETCH(QString, kind);
    QFETCH(int, m);
    QFETCH(int, minExchanges);

    const Matrix original = buildCase(kind, m);
    QCOMPARE(original.m, m);
    Matrix ref(original);
    std::vector<int> refPivot(m + 1, 0);
    referenceCrout(ref, refPivot.data());

    Matrix a(original);
    std::vector<int> pivot(m + 1, 0);
    auto xf = makeSolver();
    QVERIFY(xf->ludcmp(m, a.a.get(), pivot.data()));
    QString diff = firstDifference(a, ref, pivot.data(), refPivot.data());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    const int paths = XFoilLUPaths::count();
    QVERIFY(paths >= 1);
    for (int path = 1; path < paths; ++path) {
        Matrix b(original);
        std::vector<int> pathPivot(m + 1, 0);
        XFoilLUPaths::factor(path, m, b.a.get(), pathPivot.data());
        diff = firstDifference(b, ref, pathPivot.data(), refPivot.data());
        QVERIFY2(diff.isEmpty(), qPrintable(QString("path %1: %2").arg(path).arg(diff)));
    }

    int exchanges = 0;
    for (int j = 1; j <= m; ++j)
        exchanges += pivot[j] != j;
    QVERIFY2(exchanges >= minExchanges, qPrintable(QString("%1 row exchanges").arg(exchanges)));
}

void TestLU::solutionsSatisfyTheSystem()
{
    QFETCH(QString, kind);
    QFETCH(int, m);

    const Matrix a = buildCase(kind, m);
    Matrix lu(a);
    std::vector<int> pivot(m + 1, 0);
    auto xf = makeSolver();
    QVERIFY(xf->ludcmp(m, lu.a.get(), pivot.data()));

    std::mt19937_64 rng(m);
    std::vector<double> x(m + 1, 0.0), b(m + 1, 0.0);
    for (int j = 1; j <= m; ++j)
        x[j] = uniform(rng);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j)
            b[i] += a[i][j] * x[j];
    const std::vector<double> rhs = b;
    QVERIFY(xf->LUBackSubstitution(m, lu.a.get(), pivot.data(), b.data()));

    // norm-wise backward error of the computed solution
    double residual = 0.0, normA = 0.0, normX = 0.0;
    for (int i = 1; i <= m; ++i) {
        double r = -rhs[i], row = 0.0;
        for (int j = 1; j <= m; ++j) {
            r += a[i][j] * b[j];
            row += std::fabs(a[i][j]);
        }
        residual = std::max(residual, std::fabs(r));
        normA = std::max(normA, row);
        normX = std::max(normX, std::fabs(b[i]));
    }
    QVERIFY(std::isfinite(normX));
    const double backwardError = residual / (normA * normX);
    QVERIFY2(backwardError < 1e-14, qPrintable(QString::number(backwardError)));
}

void TestLU::pairSolveMatchesSingleSolves_data()
{
    // Right sides whose leading zeros end at different rows: the forward sweep of each starts at
    // its own first nonzero entry.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("zeros1");
    QTest::addColumn<int>("zeros2");
    QTest::newRow("random, both full") << "random" << 0 << 0;
    QTest::newRow("random, first starts later") << "random" << 17 << 3;
    QTest::newRow("random, second starts later") << "random" << 2 << 40;
    QTest::newRow("random, second all zero") << "random" << 0 << 161;
    QTest::newRow("NACA 4412, 160 panels") << "naca4412" << 0 << 0;
}

void TestLU::pairSolveMatchesSingleSolves()
{
    QFETCH(QString, kind);
    QFETCH(int, zeros1);
    QFETCH(int, zeros2);
    const int m = 161;
    Matrix lu = buildCase(kind, m);
    std::vector<int> pivot(m + 1, 0);
    auto xf = makeSolver();
    QVERIFY(xf->ludcmp(m, lu.a.get(), pivot.data()));

    std::mt19937_64 rng(29);
    std::vector<double> b1(m + 1, 0.0), b2(m + 1, 0.0);
    for (int i = 1; i <= m; ++i) {
        b1[i] = uniform(rng);
        b2[i] = uniform(rng);
    }
    // zero the entries that the row exchanges bring to the first rows
    std::vector<int> origin(m + 1);
    for (int i = 1; i <= m; ++i)
        origin[i] = i;
    for (int i = 1; i <= m; ++i) {
        if (i <= zeros1)
            b1[origin[pivot[i]]] = 0.0;
        if (i <= zeros2)
            b2[origin[pivot[i]]] = 0.0;
        origin[pivot[i]] = origin[i];
    }
    std::vector<double> s1 = b1, s2 = b2;
    QVERIFY(xf->LUBackSubstitution(m, lu.a.get(), pivot.data(), s1.data()));
    QVERIFY(xf->LUBackSubstitution(m, lu.a.get(), pivot.data(), s2.data()));
    QVERIFY(xf->LUBackSubstitutionPair(m, lu.a.get(), pivot.data(), b1.data(), b2.data()));
    QCOMPARE(std::memcmp(b1.data(), s1.data(), sizeof(double) * (m + 1)), 0);
    QCOMPARE(std::memcmp(b2.data(), s2.data(), sizeof(double) * (m + 1)), 0);
}

void TestLU::manySolveMatchesSingleSolves_data()
{
    // Right sides stored side by side, more of them than go through at once, each with its own
    // count of leading zeros (after the row exchanges), one all zero.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stride");
    QTest::newRow("random, one side") << "random" << 1 << 1;
    QTest::newRow("random, 3 sides in a wider array") << "random" << 3 << 8;
    QTest::newRow("random, 22 sides") << "random" << 22 << 22;
    QTest::newRow("random, 37 sides") << "random" << 37 << 40;
    QTest::newRow("NACA 4412, 160 panels, 23 sides") << "naca4412" << 23 << 30;
}

void TestLU::manySolveMatchesSingleSolves()
{
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(int, stride);
    const int m = 161;
    Matrix lu = buildCase(kind, m);
    std::vector<int> pivot(m + 1, 0);
    auto xf = makeSolver();
    QVERIFY(xf->ludcmp(m, lu.a.get(), pivot.data()));

    std::mt19937_64 rng(31);
    std::vector<std::vector<double>> single(count, std::vector<double>(m + 1, 0.0));
    for (int c = 0; c < count; ++c) {
        std::vector<double> &b = single[c];
        for (int i = 1; i <= m; ++i)
            b[i] = uniform(rng);
        const int zeros = c == 1 ? m : (c * 7) % 50;
        std::vector<int> origin(m + 1);
        for (int i = 1; i <= m; ++i)
            origin[i] = i;
        for (int i = 1; i <= m; ++i) {
            if (i <= zeros)
                b[origin[pivot[i]]] = 0.0;
            origin[pivot[i]] = origin[i];
        }
    }
    std::vector<double> many(std::size_t(m + 1) * stride, -7.0);
    for (int c = 0; c < count; ++c)
        for (int i = 1; i <= m; ++i)
            many[std::size_t(i) * stride + c] = single[c][i];
    for (int c = 0; c < count; ++c)
        QVERIFY(xf->LUBackSubstitution(m, lu.a.get(), pivot.data(), single[c].data()));
    QVERIFY(xf->LUBackSubstitutionMany(m, lu.a.get(), pivot.data(), many.data(), stride, count));
    for (int c = 0; c < count; ++c)
        for (int i = 1; i <= m; ++i)
            QCOMPARE(std::memcmp(&many[std::size_t(i) * stride + c], &single[c][i], sizeof(double)), 0);
    // the entries beside the sides are left alone
    for (int i = 0; i <= m; ++i)
        for (int c = (i == 0 ? 0 : count); c < stride; ++c)
            QCOMPARE(many[std::size_t(i) * stride + c], -7.0);
}

void TestLU::refusesOversizedSystem()
{
    Matrix a = randomMatrix(3, 1);
    const Matrix before(a);
    int pivot[4] = {};
    auto xf = makeSolver();
    QVERIFY(!xf->ludcmp(XFoil::IQX + 1, a.a.get(), pivot));
    QCOMPARE(std::memcmp(a.a.get(), before.a.get(), sizeof(Row) * 4), 0);
}

QTEST_GUILESS_MAIN(TestLU)
#include "test_lu.moc"
