// Wake trajectory, its geometric spacing and the source-influence matrix; a tripped
// boundary layer through the whole solver.

#include "xfoil/XFoil.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<XFoil> panelled(int digits, int panels)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(digits, 100);
    if (!xf->PrepareBufferFoil())
        return nullptr;
    xf->panelCount = panels;
    if (!xf->PanGen())
        return nullptr;
    xf->alpha = 3.0 * xf->degToRad;
    xf->alphaSpecified = true;
    if (!xf->Specal())
        return nullptr;
    return xf;
}

} // namespace

class TestBLWake : public QObject
{
    Q_OBJECT

private slots:
    void stretchedSpacing_data();
    void stretchedSpacing();
    void spacingRefusesTooFewPoints();
    void wakeFollowsTheTrailingEdge();
    void sourceInfluenceOfTheFirstWakeNode();
    void viscousStartKeepsTheWakeInfluences_data();
    void viscousStartKeepsTheWakeInfluences();
    void trippedLayerTransitionsAtTheTrip_data();
    void trippedLayerTransitionsAtTheTrip();
    void tripAtTheLeadingEdgeTripsBothSides_data();
    void tripAtTheLeadingEdgeTripsBothSides();
};

void TestBLWake::stretchedSpacing_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("ds1");
    QTest::addColumn<double>("length");
    QTest::newRow("closed-form ratio, 3 points") << 3 << 0.1 << 0.5;
    QTest::newRow("uniform") << 6 << 0.2 << 1.0;
    QTest::newRow("wake of 160 panels") << 22 << 0.004 << 1.0;
    QTest::newRow("wake of 301 panels") << 39 << 0.002 << 1.0;
    QTest::newRow("shrinking intervals") << 10 << 0.2 << 1.0;
}

void TestBLWake::stretchedSpacing()
{
    QFETCH(int, count);
    QFETCH(double, ds1);
    QFETCH(double, length);
    auto xf = std::make_unique<XFoil>();
    double s[64] = {};
    QVERIFY(xf->setexp(s, ds1, length, count));
    QCOMPARE(s[1], 0.0);
    QVERIFY(std::fabs(s[2] - ds1) < 1e-15);
    QVERIFY2(std::fabs(s[count] - length) < 1e-4 * length,
             qPrintable(QString("last %1, length %2").arg(s[count]).arg(length)));
    // one constant ratio between successive intervals
    const double ratio = (s[3] - s[2]) / (s[2] - s[1]);
    for (int i = 3; i <= count; ++i)
        QVERIFY(std::fabs((s[i] - s[i - 1]) / (s[i - 1] - s[i - 2]) - ratio) < 1e-9 || i == 2);
}

void TestBLWake::spacingRefusesTooFewPoints()
{
    auto xf = std::make_unique<XFoil>();
    double s[4] = {7.0, 7.0, 7.0, 7.0};
    QVERIFY(!xf->setexp(s, 0.1, 1.0, 2));
    QCOMPARE(s[1], 7.0); // untouched
}

void TestBLWake::wakeFollowsTheTrailingEdge()
{
    auto xf = panelled(12, 160);
    QVERIFY(xf);
    QVERIFY(xf->XYWake());
    const int n = xf->nodeCount;
    QCOMPARE(xf->wakeCount, n / 8 + 2);
    QVERIFY(xf->wakeComputed);
    QVERIFY(!xf->wakeSourceInfluenceValid);
    // the first node sits 0.0001 behind the trailing-edge midpoint, on the bisector
    const double xte = 0.5 * (xf->xNode[1] + xf->xNode[n]);
    const double yte = 0.5 * (xf->yNode[1] + xf->yNode[n]);
    QVERIFY(std::fabs(std::hypot(xf->xNode[n + 1] - xte, xf->yNode[n + 1] - yte) - 0.0001) < 1e-12);
    QVERIFY(xf->xNode[n + 1] > xte);
    // it ends one chord downstream, bending towards the freestream direction
    const int last = n + xf->wakeCount;
    QVERIFY(std::fabs(xf->sNode[last] - xf->sNode[n] - xf->chord) < 1e-3);
    QVERIFY(xf->xNode[last] > 1.8);
    // alpha 3 degrees: far behind, the wake turns into the freestream direction
    const double slope = (xf->yNode[last] - xf->yNode[last - 1]) / (xf->xNode[last] - xf->xNode[last - 1]);
    QVERIFY2(slope > 0.5 * std::tan(xf->alpha) && slope < 1.5 * std::tan(xf->alpha),
             qPrintable(QString("slope %1").arg(slope)));
    for (int i = n + 2; i <= last; ++i)
        QVERIFY(xf->xNode[i] > xf->xNode[i - 1]);
}

void TestBLWake::sourceInfluenceOfTheFirstWakeNode()
{
    auto xf = panelled(12, 120);
    QVERIFY(xf);
    QVERIFY(xf->XYWake());
    QVERIFY(xf->WakeSpeeds());
    QVERIFY(xf->SourceInfluence());
    QVERIFY(xf->surfaceSourceInfluenceValid && xf->wakeSourceInfluenceValid);
    const int n = xf->nodeCount, nw = xf->wakeCount;
    for (int j = 1; j <= n + nw; ++j)
        QCOMPARE(xf->massInfluence[n + 1][j], xf->massInfluence[n][j]);
    // a source raises the speed downstream of it along the surface more than far away
    double nearSum = 0.0;
    for (int j = 1; j <= n + nw; ++j) {
        QVERIFY(std::isfinite(xf->massInfluence[n / 2][j]));
        nearSum += std::fabs(xf->massInfluence[n / 2][j]);
    }
    QVERIFY(nearSum > 0.0);
    // the wake speeds continue the trailing-edge speeds
    QCOMPARE(xf->qInviscidUnit[n + 1][1], xf->qInviscidUnit[n][1]);
    QVERIFY(std::fabs(xf->qInviscidUnit[n + nw][1]) > 0.9); // close to the freestream
}

void TestBLWake::viscousStartKeepsTheWakeInfluences_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("alphaDeg");
    QTest::newRow("0012, 0 deg") << 12 << 0.0;
    QTest::newRow("2412, 6 deg") << 2412 << 6.0;
    QTest::newRow("4412, -5 deg") << 4412 << -5.0;
    QTest::newRow("0012, 15 deg") << 12 << 15.0;
}

// A viscous start takes the wake nodes' logarithms and angles from the vector kernels, all of
// a node at once: the wake, its speeds and the source influence must be those that the
// one-at-a-time evaluation gives, to round-off.
void TestBLWake::viscousStartKeepsTheWakeInfluences()
{
    QFETCH(int, digits);
    QFETCH(double, alphaDeg);
    auto ref = panelled(digits, 160);
    auto xf = panelled(digits, 160);
    QVERIFY(ref && xf);
    for (XFoil *f : {ref.get(), xf.get()}) {
        f->alpha = alphaDeg * f->degToRad;
        QVERIFY(f->Specal());
    }
    QVERIFY(ref->XYWake());
    QVERIFY(ref->WakeSpeeds());
    QVERIFY(ref->SourceInfluence());
    xf->reRef = xf->reCurrent = 1e6;
    xf->viscous = true;
    QVERIFY(xf->StartViscousSolution());
    QVERIFY(xf->wakeSourceInfluenceValid);

    const int n = ref->nodeCount, nw = ref->wakeCount;
    QCOMPARE(xf->wakeCount, nw);
    for (int i = n + 1; i <= n + nw; ++i) {
        QVERIFY(std::fabs(xf->xNode[i] - ref->xNode[i]) < 1e-13);
        QVERIFY(std::fabs(xf->yNode[i] - ref->yNode[i]) < 1e-13);
        for (int k = 1; k <= 2; ++k)
            QVERIFY(std::fabs(xf->qInviscidUnit[i][k] - ref->qInviscidUnit[i][k]) < 1e-12);
    }
    double scale = 0.0, worst = 0.0;
    for (int i = 1; i <= n + nw; ++i)
        for (int j = 1; j <= n + nw; ++j) {
            scale = std::max(scale, std::fabs(ref->massInfluence[i][j]));
            worst = std::max(worst, std::fabs(xf->massInfluence[i][j] - ref->massInfluence[i][j]));
        }
    // (the first wake node lies 1e-4 behind the trailing edge: its round-off is magnified)
    QVERIFY2(worst <= 1e-9 * scale, qPrintable(QString("largest difference %1 of %2").arg(worst).arg(scale)));
}

void TestBLWake::trippedLayerTransitionsAtTheTrip_data()
{
    QTest::addColumn<double>("xtrTop");
    QTest::addColumn<double>("xtrBottom");
    QTest::newRow("both sides at 10 %") << 0.1 << 0.1;
    QTest::newRow("top at 5 %, bottom free") << 0.05 << 1.0;
}

void TestBLWake::trippedLayerTransitionsAtTheTrip()
{
    QFETCH(double, xtrTop);
    QFETCH(double, xtrBottom);
    auto xf = panelled(12, 160);
    QVERIFY(xf);
    xf->reRef = 1e6;
    xf->nCrit = 9.0;
    xf->viscous = true;
    xf->xtrForcedTop = xtrTop;
    xf->xtrForcedBottom = xtrBottom;
    xf->alpha = 0.0;
    QVERIFY(xf->Specal());
    xf->wakeComputed = false;
    QVERIFY(xf->StartViscousSolution());
    for (int it = 0; it < 60 && !xf->viscousConverged; ++it)
        QVERIFY(xf->ViscousIteration());
    QVERIFY(xf->viscousConverged);
    QVERIFY2(std::fabs(xf->xtrTop - xtrTop) < 0.01, qPrintable(QString("top %1").arg(xf->xtrTop)));
    QVERIFY(xf->blTransitionForced[1]);
    if (xtrBottom < 1.0) {
        QVERIFY(std::fabs(xf->xtrBottom - xtrBottom) < 0.01);
        QVERIFY(xf->blTransitionForced[2]);
    } else {
        QVERIFY(!xf->blTransitionForced[2]);
        QVERIFY(xf->xtrBottom > 0.5); // free transition far aft at zero lift
    }
    // an early trip costs drag: fully turbulent plate, Prandtl-Schlichting 0.455/(log Re)^2.58
    // per side, within the bounds a 12 % thick section adds
    const double plate = 0.455 / std::pow(std::log10(1e6), 2.58);
    if (xtrBottom < 1.0)
        QVERIFY2(xf->cd > 2.0 * plate * 0.9 && xf->cd < 2.0 * plate * 1.35,
                 qPrintable(QString("Cd %1, plate %2").arg(xf->cd).arg(2.0 * plate)));
}

void TestBLWake::tripAtTheLeadingEdgeTripsBothSides_data()
{
    QTest::addColumn<double>("alpha");
    QTest::newRow("2 deg") << 2.0;
    QTest::newRow("-2 deg") << -2.0;
}

void TestBLWake::tripAtTheLeadingEdgeTripsBothSides()
{
    // With lift the stagnation point lies behind the leading edge on one side, so that side's
    // layer starts downstream of a trip at x/c 0; it must be turbulent from its start, not
    // laminar to the trailing edge.
    QFETCH(double, alpha);
    auto xf = panelled(12, 160);
    QVERIFY(xf);
    xf->reRef = 1e6;
    xf->nCrit = 9.0;
    xf->viscous = true;
    xf->xtrForcedTop = xf->xtrForcedBottom = 0.0;
    xf->alpha = alpha * xf->degToRad;
    QVERIFY(xf->Specal());
    xf->wakeComputed = false;
    QVERIFY(xf->StartViscousSolution());
    for (int it = 0; it < 60 && !xf->viscousConverged; ++it)
        QVERIFY(xf->ViscousIteration());
    QVERIFY(xf->viscousConverged);
    for (int side = 1; side <= 2; ++side)
        QVERIFY2(xf->blTransitionForced[side], qPrintable(QString("side %1").arg(side)));
    QVERIFY2(xf->xtrTop < 0.01 && xf->xtrBottom < 0.01,
             qPrintable(QString("xtr %1, %2").arg(xf->xtrTop).arg(xf->xtrBottom)));
}

QTEST_GUILESS_MAIN(TestBLWake)
#include "test_bl_wake.moc"
