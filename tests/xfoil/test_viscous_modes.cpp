// Viscous points beyond the plain angle sweep: refused and invalid points, compressibility,
// prescribed lift, a Reynolds number that follows the lift, deep stall, and the
// boundary-layer distributions for plots.

#include "test_viscous_support.h"

#include <QtTest>

using namespace visctest;

class TestViscousModes : public QObject
{
    Q_OBJECT

private slots:
    void refusedStationMapAbandonsThePoint();
    void invalidReynoldsNumberIsRefused();
    void compressibleLiftGrows();
    void prescribedLiftFindsItsAngle();
    void reynoldsNumberFollowsLift();
    void stalledPointStaysFinite();
    void plotDistributions();
    void stagnationPointMoveShiftsTheStations();
};

void TestViscousModes::refusedStationMapAbandonsThePoint()
{
    // 301 nodes with the stagnation point near the upper trailing edge: the lower side and
    // the wake need more stations than a side holds.
    auto xf = nacaSolver(12, 301, 1e6);
    QVERIFY(xf);
    xf->alpha = 0.0;
    xf->alphaSpecified = true;
    QVERIFY(xf->Specal());
    for (int i = 1; i <= xf->nodeCount; ++i)
        xf->qViscous[i] = i <= 5 ? 1.0 : -1.0;
    xf->blInitialized = true; // the stagnation point then follows the viscous speeds
    xf->stationsMapped = false;
    xf->viscousConverged = true;
    QVERIFY(!xf->StartViscousSolution());
    QVERIFY(!xf->viscousConverged);
    QVERIFY(!xf->stationsMapped);
    QVERIFY(!xf->ViscousIteration()); // nothing to iterate on
    QVERIFY(!xf->viscousConverged);

    // the next regular point starts afresh
    QVERIFY(runPoint(*xf, 2.0).converged);
}

void TestViscousModes::invalidReynoldsNumberIsRefused()
{
    auto xf = nacaSolver(12, 120, -1e5);
    QVERIFY(xf);
    const Point p = runPoint(*xf, 2.0, 20);
    QVERIFY(!p.started);
    QVERIFY(!xf->viscousConverged);
    QVERIFY(std::isfinite(xf->cl) && std::isfinite(xf->cd));
}

void TestViscousModes::compressibleLiftGrows()
{
    // Mach 0.5 raises the lift slope by about the Prandtl-Glauert factor 1/sqrt(1 - M^2)
    auto low = nacaSolver(12, 160, 3e6);
    auto high = nacaSolver(12, 160, 3e6);
    QVERIFY(low && high);
    high->machRef = 0.5;
    QVERIFY(runPoint(*low, 2.0).converged);
    QVERIFY(runPoint(*high, 2.0).converged);
    const double ratio = high->cl / low->cl;
    QVERIFY2(ratio > 1.12 && ratio < 1.25, qPrintable(QString("Cl ratio %1").arg(ratio)));
    QVERIFY(high->cd > low->cd);
}

void TestViscousModes::prescribedLiftFindsItsAngle()
{
    auto byCl = nacaSolver(2412, 160, 1e6);
    QVERIFY(byCl);
    byCl->clSpecified = 0.8;
    byCl->alpha = 0.0;
    byCl->alphaSpecified = false;
    byCl->qInf = 1.0;
    QVERIFY(byCl->Speccl());
    byCl->wakeComputed = false;
    byCl->viscousConverged = false;
    QVERIFY(byCl->StartViscousSolution());
    for (int it = 0; it < 60 && !byCl->viscousConverged; ++it)
        QVERIFY(byCl->ViscousIteration());
    QVERIFY(byCl->viscousConverged);
    QVERIFY(std::fabs(byCl->cl - 0.8) < 1e-6);

    // the same point run at the angle it found
    auto byAlpha = nacaSolver(2412, 160, 1e6);
    QVERIFY(byAlpha);
    QVERIFY(runPoint(*byAlpha, byCl->alpha / byCl->degToRad).converged);
    QVERIFY2(std::fabs(byAlpha->cl - 0.8) < 2e-3, qPrintable(QString("Cl %1").arg(byAlpha->cl)));
    QVERIFY(std::fabs(byAlpha->cd - byCl->cd) < 2e-5);
}

void TestViscousModes::reynoldsNumberFollowsLift()
{
    // Re proportional to 1/sqrt(Cl) (a fixed wing loading): the Newton system carries the
    // Reynolds-number sensitivities of every interval
    auto xf = nacaSolver(12, 160, 1e6);
    QVERIFY(xf);
    xf->reType = 2;
    QVERIFY(runPoint(*xf, 4.0).converged);
    QVERIFY(std::fabs(xf->reCurrent - 1e6 / std::sqrt(xf->cl)) < 1e-6 * xf->reCurrent);
    QVERIFY(xf->reCurrent > 1.3e6); // Cl below 0.6
}

void TestViscousModes::stalledPointStaysFinite()
{
    // well past maximum lift at a low Reynolds number: converged or not, the results are
    // numbers and a converged flag is never set on a broken state
    auto xf = nacaSolver(4412, 140, 5e4);
    QVERIFY(xf);
    const Point p = runPoint(*xf, 16.0, 30);
    QVERIFY(p.started);
    for (double v : {xf->cl, xf->cd, xf->cdf, xf->cm, xf->rmsResidual})
        QVERIFY(std::isfinite(v));
    if (p.converged)
        QVERIFY(xf->rmsResidual < 1e-4);
    for (int is = 1; is <= 2; ++is)
        for (int ibl = 2; ibl <= xf->blStationCount[is]; ++ibl)
            QVERIFY(std::isfinite(xf->blTheta[ibl][is]) || !xf->blInitialized);
}

void TestViscousModes::plotDistributions()
{
    auto xf = nacaSolver(12, 160, 1e6);
    QVERIFY(xf);
    QVERIFY(runPoint(*xf, 3.0).converged);
    static double x[XFoil::BLStationSlots][3], hk[XFoil::BLStationSlots][3], rt[XFoil::BLStationSlots][3];
    int n1 = 0, n2 = 0;
    xf->GetBLStationX(x, n1, n2);
    const int te1 = xf->blTEStation[1], te2 = xf->blTEStation[2];
    const int nw = xf->blStationCount[2] - te2;
    QCOMPARE(n1, te1 + nw);
    QCOMPARE(n2, te2 + nw);
    for (int iw = 1; iw <= nw; ++iw)
        QCOMPARE(x[te1 + iw][1], x[te2 + iw][2]);
    QVERIFY(x[te2 + nw][2] > 1.5); // the wake reaches a chord behind the trailing edge

    xf->GetHk(hk, n1, n2);
    xf->GetRTheta(rt, n1, n2);
    // at Mach 0 both are the plain definitions
    for (int is = 1; is <= 2; ++is) {
        for (int ibl = 2; ibl < (is == 1 ? te1 : n2); ++ibl) {
            const double h = xf->blDstar[ibl][is] / xf->blTheta[ibl][is];
            QVERIFY(std::fabs(hk[ibl][is] - h) < 1e-12 * h);
            const double r = 1e6 * xf->blUe[ibl][is] * xf->blTheta[ibl][is];
            QVERIFY(std::fabs(rt[ibl][is] - r) < 1e-9 * r);
        }
    }
}

void TestViscousModes::stagnationPointMoveShiftsTheStations()
{
    auto xf = nacaSolver(12, 160, 1e6);
    QVERIFY(xf);
    QVERIFY(runPoint(*xf, 1.0).converged);
    const int ist = xf->stagnationIndex;
    const int n1 = xf->blStationCount[1], n2 = xf->blStationCount[2];
    const int tr1 = xf->blTransitionStation[1], tr2 = xf->blTransitionStation[2];
    static double theta[XFoil::BLStationSlots][3], ue[XFoil::BLStationSlots][3];
    for (int is = 1; is <= 2; ++is)
        for (int ibl = 1; ibl < XFoil::BLStationSlots; ++ibl) {
            theta[ibl][is] = xf->blTheta[ibl][is];
            ue[ibl][is] = xf->blUe[ibl][is];
        }

    // surface speeds whose sign changes two nodes further along, towards the lower side
    for (int i = 1; i <= xf->nodeCount; ++i)
        xf->surfaceVorticity[i] = i <= ist + 2 ? 1.0 : -1.0;
    xf->MoveStagnationPoint();
    QCOMPARE(xf->stagnationIndex, ist + 2);
    QCOMPARE(xf->blStationCount[1], n1 + 2);
    QCOMPARE(xf->blStationCount[2], n2 - 2);
    QCOMPARE(xf->blTransitionStation[1], tr1 + 2);
    QCOMPARE(xf->blTransitionStation[2], tr2 - 2);
    // side 1 moves two stations downstream, its new leading stations copy station 4 with
    // the edge speed proportional to the arc length
    for (int ibl = 4; ibl <= n1 + 2; ++ibl)
        QCOMPARE(xf->blTheta[ibl][1], theta[ibl - 2][1]);
    for (int ibl = 2; ibl <= 3; ++ibl) {
        QCOMPARE(xf->blTheta[ibl][1], xf->blTheta[4][1]);
        QVERIFY(std::fabs(xf->blUe[ibl][1] - xf->blUe[4][1] / xf->blXi[4][1] * xf->blXi[ibl][1])
                < 1e-12);
    }
    // side 2 moves two stations upstream
    for (int ibl = 2; ibl <= n2 - 2; ++ibl) {
        QCOMPARE(xf->blTheta[ibl][2], theta[ibl + 2][2]);
        QCOMPARE(xf->blUe[ibl][2], ue[ibl + 2][2]);
    }
    for (int is = 1; is <= 2; ++is)
        for (int ibl = 2; ibl <= xf->blStationCount[is]; ++ibl)
            QCOMPARE(xf->blMass[ibl][is], xf->blDstar[ibl][is] * xf->blUe[ibl][is]);
}

QTEST_GUILESS_MAIN(TestViscousModes)
#include "test_viscous_modes.moc"
