// Contour splines, geometric parameters and the NACA generators of the solver.
#include "inviscid_support.h"

#include <QBuffer>
#include <QtTest>

using namespace invtest;

// Qt Test runs each private slot as a test; a slot ending in _data fills the table that its
// partner reads row by row. Solver arrays count from 1, so the local arrays carry an unused
// element 0. No state passes between tests.
class TestGeometry : public QObject
{
    Q_OBJECT

private slots:
    void splineExactForLowOrderData_data();
    void splineExactForLowOrderData();
    void splineRefusesOverlongContour();
    void cornerSplitsSplineAndSharesNormal();
    void leadingEdgeOfSymmetricAndSharpNose();
    void naca0012GeometryParameters();
    void naca0012OrdinatesMatchPublishedTable_data();
    void naca0012OrdinatesMatchPublishedTable();
    void nacaGenerators();
    void naca5RefusesUnknownSeries();
    void cornerAngleCheck();
    void trailingEdgeGapClassification();
    void continuousAtan2StaysNearReference_data();
    void continuousAtan2StaysNearReference();
    void sortByXMergesNearDuplicates();
};

void TestGeometry::splineExactForLowOrderData_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("endCode");
    QTest::addColumn<int>("n");
    // Zero third derivative at the ends reproduces a parabola, zero second derivative a line.
    QTest::newRow("parabola, zero third derivative") << 2 << -999.0 << 9;
    QTest::newRow("line, zero second derivative") << 1 << 999.0 << 7;
    QTest::newRow("two points, zero third derivative") << 1 << -999.0 << 2;
}

void TestGeometry::splineExactForLowOrderData()
{
    QFETCH(int, order);
    QFETCH(double, endCode);
    QFETCH(int, n);
    auto xf = makeSolver();
    auto f = [order](double s) { return order == 2 ? 0.3 + 1.7 * s - 2.1 * s * s : 0.4 - 0.8 * s; };
    // fd is the exact derivative of f and must change with it: 0.3 + 1.7 s - 2.1 s^2 gives 1.7 -
    // 4.2 s.
    auto fd = [order](double s) { return order == 2 ? 1.7 - 4.2 * s : -0.8; };

    double s[20], x[20], xs[20];
    double si = 0.0;
    for (int i = 1; i <= n; ++i) {
        s[i] = si;
        x[i] = f(si);
        // The steps cycle through 0.15, 0.20 and 0.10, so s runs 0, 0.15, 0.35, 0.45 and so on.
        si += 0.1 + 0.05 * (i % 3); // uneven spacing
    }
    QVERIFY(xf->splind(x, xs, s, n, endCode, endCode));
    for (int i = 1; i <= n; ++i)
        QCOMPARE_LE(std::fabs(xs[i] - fd(s[i])), 1e-12);
    // Midpoints test the cubic between the points and not just the stored values.
    for (int i = 2; i <= n; ++i) {
        const double sm = 0.5 * (s[i - 1] + s[i]);
        QCOMPARE_LE(std::fabs(xf->SplineEval(sm, x, xs, s, n) - f(sm)), 1e-12);
        QCOMPARE_LE(std::fabs(xf->SplineDeriv(sm, x, xs, s, n) - fd(sm)), 1e-11);
    }
}

void TestGeometry::splineRefusesOverlongContour()
{
    auto xf = makeSolver();
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    xf->logFile = &log;

    static double s[700], x[700], xs[700];
    for (int i = 1; i <= 601; ++i) {
        // With x equal to s the exact slope is 1. The 42 in xs is a marker that shows whether
        // splind wrote to its output.
        s[i] = i;
        x[i] = i;
        xs[i] = 42.0;
    }
    // 601 points are one too many: splind returns false, logs the reason and leaves xs as it was.
    // The same data with 600 points passes, which pins the limit from both sides.
    QVERIFY(!xf->splind(x, xs, s, 601, -999, -999));
    QCOMPARE(xs[1], 42.0);
    QVERIFY(log.data().contains("splind: array overflow, increase nmax"));
    QVERIFY(xf->splind(x, xs, s, 600, -999, -999));
    QCOMPARE_LE(std::fabs(xs[300] - 1.0), 1e-12);
}

void TestGeometry::cornerSplitsSplineAndSharesNormal()
{
    auto xf = makeSolver();
    // Two straight sides meeting at a right-angle corner, the corner point doubled.
    double x[] = {0, 2, 1, 0, 0, 0, 0};
    double y[] = {0, 0, 0, 0, 0, 1, 2};
    double s[8], xs[8], ys[8], nx[8], ny[8];
    const int n = 6;
    xf->ArcLength(x, y, s, n);
    // Points 1 to 6 are (2,0), (1,0), (0,0), (0,0), (0,1), (0,2), with arc lengths 0, 1, 2, 2, 3,
    // 4. The equal pair tells SegmentedSpline where one spline ends and the next begins.
    QCOMPARE(s[3], s[4]);
    QVERIFY(xf->SegmentedSpline(x, xs, s, n));
    QVERIFY(xf->SegmentedSpline(y, ys, s, n));
    // slopes of the two segments on each side of the corner
    QCOMPARE_LE(std::fabs(xs[3] + 1.0), 1e-12);
    QCOMPARE_LE(std::fabs(ys[4] - 1.0), 1e-12);

    xf->Normals(x, y, s, n, nx, ny);
    // The sides run along the x and y axes, so their own normals are at right angles; the shared
    // unit normal lies between them, with both components 0.7071 in size.
    QCOMPARE(nx[3], nx[4]);
    QCOMPARE(ny[3], ny[4]);
    QCOMPARE_LE(std::fabs(nx[3] - ny[3]), 1e-12); // along the bisector
    QCOMPARE_LE(std::fabs(std::hypot(nx[3], ny[3]) - 1.0), 1e-12);

    // A contour that starts on a doubled point cannot be splined.
    double x2[] = {0, 1, 1, 0.5, 0};
    double y2[] = {0, 0, 0, 0.3, 0};
    double s2[5], xs2[5];
    xf->ArcLength(x2, y2, s2, 4);
    QVERIFY(!xf->SegmentedSpline(x2, xs2, s2, 4));
}

void TestGeometry::leadingEdgeOfSymmetricAndSharpNose()
{
    auto xf = makeSolver();
    xf->NACA4(12, 60);
    const int n = xf->bufferCount;
    double sle = 0.0;
    QVERIFY(xf->FindLE(sle, xf->xBuffer, xf->xBufferDeriv, xf->yBuffer, xf->yBufferDeriv, xf->sBuffer, n));
    // With 60 points per side and a shared nose, the nose is point 60 of 119.
    QCOMPARE_LE(std::fabs(sle - xf->sBuffer[60]), 1e-6);
    QCOMPARE_LE(std::fabs(xf->xLE), 1e-6);
    QCOMPARE_LE(std::fabs(xf->yLE), 1e-6);

    // A diamond with a doubled nose point
    double x[] = {0, 1, 0.5, 0, 0, 0.5, 1};
    double y[] = {0, 0, 0.1, 0, 0, -0.1, 0};
    double s[8], xs[8], ys[8];
    xf->ArcLength(x, y, s, 6);
    xf->SegmentedSpline(x, xs, s, 6);
    xf->SegmentedSpline(y, ys, s, 6);
    // FindLE answers false for the doubled nose but still sets sle to the arc length of that
    // point, here s[3] = s[4] = 1.0198.
    QVERIFY(!xf->FindLE(sle, x, xs, y, ys, s, 6));
    QCOMPARE(sle, s[4]);
}

void TestGeometry::naca0012GeometryParameters()
{
    auto xf = makeSolver();
    xf->NACA4(12, 100);
    // Published: area 0.685 t c^2, LE radius 1.1019 t^2, maximum thickness 12 % at 30 % chord.
    QCOMPARE_LE(std::fabs(xf->bufferArea - 0.0822), 0.0005);
    QCOMPARE_LE(std::fabs(xf->bufferLERadius - 1.1019 * 0.12 * 0.12) / (1.1019 * 0.12 * 0.12), 0.03);
    QCOMPARE_LE(std::fabs(xf->geomThickness - 0.12), 0.0005);
    QCOMPARE_LE(std::fabs(xf->geomCamber), 1e-6);
    QCOMPARE_LE(std::fabs(xf->bufferChord - 1.0), 1e-6);
    QVERIFY(xf->bufferEI11Area > 0.0 && xf->bufferEI22Area > xf->bufferEI11Area);

    // The same contour traversed the other way round has the opposite area sign.
    double xr[210], yr[210], t[210];
    const int n = xf->bufferCount;
    for (int i = 1; i <= n; ++i) {
        // Point i takes point n + 1 - i: with n = 199, point 1 becomes the old 199 and the nose,
        // point 100, stays.
        xr[i] = xf->xBuffer[n + 1 - i];
        yr[i] = xf->yBuffer[n + 1 - i];
        t[i] = 1.0;
    }
    double area, xc, yc, e1, e2, a1, a2;
    QVERIFY(XFoil::AreaInertia(n, xr, yr, t, 1, area, xc, yc, e1, e2, a1, a2));
    QCOMPARE_LE(std::fabs(area + xf->bufferArea), 1e-12);
    // Zero points are refused, yet the outputs are still set: area to 0 and a2 to pi / 2, so
    // neither holds the value of the previous call.
    QVERIFY(!XFoil::AreaInertia(0, xr, yr, t, 1, area, xc, yc, e1, e2, a1, a2));
    QCOMPARE(area, 0.0);
    QCOMPARE(a2, 0.5 * XFoil::pi);
}

void TestGeometry::naca0012OrdinatesMatchPublishedTable_data()
{
    // Abbott & von Doenhoff, Theory of Wing Sections, appendix I (NACA 0012).
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("yt");
    QTest::newRow("1.25") << 0.0125 << 0.01894;
    QTest::newRow("2.5") << 0.025 << 0.02615;
    QTest::newRow("5") << 0.05 << 0.03555;
    QTest::newRow("10") << 0.1 << 0.04683;
    QTest::newRow("20") << 0.2 << 0.05737;
    QTest::newRow("30") << 0.3 << 0.06002;
    QTest::newRow("40") << 0.4 << 0.05803;
    QTest::newRow("50") << 0.5 << 0.05294;
    QTest::newRow("70") << 0.7 << 0.03664;
    QTest::newRow("90") << 0.9 << 0.01448;
    // The last ordinate is half the open trailing-edge gap: 0.0105 * 0.12 = 0.00126.
    QTest::newRow("100") << 1.0 << 0.00126;
}

void TestGeometry::naca0012OrdinatesMatchPublishedTable()
{
    QFETCH(double, x);
    QFETCH(double, yt);
    auto xf = makeSolver();
    xf->NACA4(12, 100);
    const int n = xf->bufferCount;
    // upper side: arc length from the trailing edge
    double s = x == 1.0 ? 0.0 : xf->sBuffer[1] + (1.0 - x);
    // Sinvrt refines s from a first guess, for example 0.7 at x = 0.3. The guess also picks the
    // side, since such an x occurs on both. At x = 1 the guess 0 is the trailing edge already, so
    // a false result is accepted.
    QVERIFY(xf->Sinvrt(s, x, xf->xBuffer, xf->xBufferDeriv, xf->sBuffer, n) || x == 1.0);
    const double yUpper = xf->SplineEval(s, xf->yBuffer, xf->yBufferDeriv, xf->sBuffer, n);
    QCOMPARE_LE(std::fabs(yUpper - yt), 1.5e-5);
}

void TestGeometry::nacaGenerators()
{
    auto xf = makeSolver();
    xf->NACA4(12, 50);
    // Both sides share the nose: 2 * 50 - 1 = 99. Point i therefore mirrors point 100 - i, and
    // point 50 is the nose.
    QCOMPARE(xf->bufferCount, 99);
    for (int i = 1; i <= 49; ++i) {
        QCOMPARE(xf->xBuffer[i], xf->xBuffer[100 - i]);
        QCOMPARE(xf->yBuffer[i], -xf->yBuffer[100 - i]);
    }
    QCOMPARE_LE(std::fabs((xf->yBuffer[1] - xf->yBuffer[99]) - 2 * 0.0105 * 0.12), 1e-12);

    xf->NACA4(2412, 150);
    // 150 points per side would give 299; the 199 shows that the request is cut to 100 per side.
    QCOMPARE(xf->bufferCount, 199);
    // The mean of both sides at each station is the mean line: 0.02 at 40 % chord.
    double best = -1.0, xBest = 0.0;
    for (int i = 1; i <= 100; ++i) {
        const double yc = 0.5 * (xf->yBuffer[i] + xf->yBuffer[200 - i]);
        const double x = xf->xBuffer[i];
        // Two parabolas meet at 40 % chord: the front one gives 0.125 * 0.16 = 0.02 there, the
        // rear one 0.02 / 0.36 * 0.36 = 0.02.
        const double expected = x < 0.4 ? 0.02 / 0.16 * (0.8 * x - x * x) : 0.02 / 0.36 * (0.2 + 0.8 * x - x * x);
        QCOMPARE_LE(std::fabs(yc - expected), 1e-12);
        if (yc > best) {
            best = yc;
            xBest = x;
        }
    }
    QCOMPARE_LE(std::fabs(best - 0.02), 1e-5);
    QCOMPARE_LE(std::fabs(xBest - 0.4), 0.02);
    QCOMPARE_LE(std::fabs(xf->geomCamber - 0.02), 2e-4);

    // 23012: mean line of the 230 row (m = 0.2025, k1 = 15.957) aft of m is linear.
    QVERIFY(xf->NACA5(23012, 100));
    QCOMPARE(xf->bufferCount, 199);
    for (int i = 1; i <= 100; ++i) {
        const double x = xf->xBuffer[i];
        if (x < 0.2025)
            continue;
        const double yc = 0.5 * (xf->yBuffer[i] + xf->yBuffer[200 - i]);
        // 15.957 / 6 * 0.2025^3 is 0.02208, so this line falls from 0.0176 at m to 0 at the
        // trailing edge. Ahead of m the mean line is a cubic, hence the skipped stations.
        QCOMPARE_LE(std::fabs(yc - 15.957 / 6.0 * std::pow(0.2025, 3) * (1.0 - x)), 1e-12);
    }
}

void TestGeometry::naca5RefusesUnknownSeries()
{
    auto xf = makeSolver();
    xf->NACA4(12, 50);
    const double y10 = xf->yBuffer[10];
    WarningRecorder warnings;
    // 260 is not among 210 to 250, so the call must fail before it touches the buffer: the count
    // stays 99 and point 10 keeps its ordinate.
    QVERIFY(!xf->NACA5(26012, 100));
    QCOMPARE(warnings.texts.size(), 1);
    QCOMPARE(warnings.texts.first(),
             QString("Warning|Illegal 5-digit designation\nfirst three digits must be 210, 220, ... 250"));
    QCOMPARE(xf->bufferCount, 99);
    QCOMPARE(xf->yBuffer[10], y10);
}

void TestGeometry::cornerAngleCheck()
{
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 12, 140));
    QVERIFY(!xf->CheckCornerAngles());
    QVERIFY(std::fabs(xf->cornerAngleMax) < 40.0);

    // A 45-degree kink in the middle of a polyline
    double x[] = {0, 0, 1, 2, 2 + M_SQRT1_2, 2 + 2 * M_SQRT1_2};
    // Points 1 to 5 are one unit apart, the first three along the x axis and the rest at 45
    // degrees, so point 3 is the only corner.
    double y[] = {0, 0, 0, 0, M_SQRT1_2, 2 * M_SQRT1_2};
    // The node arrays still hold the rest of the 140-panel foil; the count of 5 keeps it out of
    // the check.
    xf->nodeCount = 5;
    for (int i = 1; i <= 5; ++i) {
        xf->xNode[i] = x[i];
        xf->yNode[i] = y[i];
    }
    QVERIFY(xf->CheckCornerAngles());
    QCOMPARE(xf->cornerAngleNode, 3);
    QCOMPARE_LE(std::fabs(std::fabs(xf->cornerAngleMax) - 45.0), 1e-9);
}

void TestGeometry::trailingEdgeGapClassification()
{
    auto xf = makeSolver();
    xf->NACA4(12, 100);
    // Close the gap down to 5e-5 chord: sharp; the open NACA gap is not.
    QVERIFY(xf->PrepareBufferFoil());
    QVERIFY(!xf->sharpTE);
    QCOMPARE_LE(std::fabs(xf->teGapLength - 0.00252), 1e-6);

    const int n = xf->bufferCount;
    xf->yBuffer[1] = 0.000025;
    xf->yBuffer[n] = -0.000025;
    // The edited ends are 0.00005 apart. The foil has to be prepared again, because sharpTE and
    // the gap length still describe the open one.
    QVERIFY(xf->PrepareBufferFoil());
    QVERIFY(xf->sharpTE);
    xf->surfaceVorticity[1] = 1.0;
    xf->surfaceVorticity[xf->nodeCount] = -1.0;
    xf->TEGeometry();
    QCOMPARE(xf->teSourceStrength, 1.0); // scs = 1
    QCOMPARE(xf->teVortexStrength, -0.0); // sds = 0
}

void TestGeometry::continuousAtan2StaysNearReference_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("theta0");
    QTest::addColumn<double>("expected");
    QTest::newRow("same turn") << 1.0 << 1.0 << 0.0 << M_PI / 4;
    // atan2 gives -0.75 pi = -2.356, which is 5.36 from the reference 3.0. One turn more gives
    // 3.927, only 0.93 away.
    QTest::newRow("one turn up") << -1.0 << -1.0 << 3.0 << 1.25 * M_PI;
    QTest::newRow("one turn down") << 1.0 << -1.0 << -3.0 << -1.25 * M_PI;
    // The reference may be more than one turn away: atan2 gives 0, and 12.67 pulls it up to 4 pi =
    // 12.57.
    QTest::newRow("two turns up") << 0.0 << 1.0 << 4.0 * M_PI + 0.1 << 4.0 * M_PI;
}

void TestGeometry::continuousAtan2StaysNearReference()
{
    QFETCH(double, y);
    QFETCH(double, x);
    QFETCH(double, theta0);
    QFETCH(double, expected);
    QCOMPARE_LE(std::fabs(XFoil::ContinuousAtan2(y, x, theta0) - expected), 1e-12);
}

void TestGeometry::sortByXMergesNearDuplicates()
{
    auto xf = makeSolver();
    double x[] = {0, 0.5, 0.1, 0.3, 0.30001, 0.9, 0.0};
    double y[] = {0, 5.0, 1.0, 3.0, 3.0, 9.0, 0.0};
    int n = 6;
    // n goes in as 6 and comes back as 5: 0.3 and 0.30001 are closer than the tolerance 0.001 and
    // become one point.
    xf->SortByX(0.001, n, x, y);
    QCOMPARE(n, 5);
    const double ex[] = {0, 0.0, 0.1, 0.3, 0.5, 0.9};
    for (int i = 1; i <= n; ++i) {
        QCOMPARE(x[i], ex[i]);
        // y is 10 x for each point, so this fails if the sort moves x without its y.
        QCOMPARE(y[i], ex[i] * 10.0);
    }
}

QTEST_GUILESS_MAIN(TestGeometry)
#include "test_geometry.moc"
