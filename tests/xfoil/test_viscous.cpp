// The viscous operating point through the whole solver: symmetry, drag against flat-plate
// theory, the trend with Reynolds number, the Newton convergence rate, the approximate block
// solve, warm starts, refused points and the boundary-layer distributions for plots.

#include "xfoil/XFoil.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

struct Point
{
    bool started = false;
    bool converged = false;
    int iterations = 0;
    std::vector<double> rms;
};

std::unique_ptr<XFoil> nacaSolver(int digits, int panels, double re, double ncrit = 9.0)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(digits, 100);
    if (!xf->PrepareBufferFoil())
        return nullptr;
    xf->panelCount = panels;
    if (!xf->PanGen())
        return nullptr;
    xf->reRef = re;
    xf->machRef = 0.0;
    xf->nCrit = ncrit;
    xf->viscous = true;
    return xf;
}

// One point as the analysis runs it: inviscid solution, then Newton iterations.
Point runPoint(XFoil &xf, double alphaDeg, int limit = 100)
{
    Point p;
    xf.alpha = alphaDeg * xf.degToRad;
    xf.alphaSpecified = true;
    xf.qInf = 1.0;
    if (!xf.Specal())
        return p;
    xf.wakeComputed = false;
    xf.viscousConverged = false;
    p.started = xf.StartViscousSolution();
    if (!p.started)
        return p;
    for (int it = 1; it <= limit; ++it) {
        p.iterations = it;
        const bool ok = xf.ViscousIteration();
        p.rms.push_back(xf.rmsResidual);
        if (!ok || xf.viscousConverged)
            break;
    }
    p.converged = xf.viscousConverged;
    return p;
}

} // namespace

class TestViscous : public QObject
{
    Q_OBJECT

private slots:
    void symmetricFoilIsSymmetric();
    void thinFoilLaminarDragNearBlasius();
    void dragFallsWithReynoldsNumber();
    void lastStepsConvergeQuadratically();
    void approximateBlockSolveAgreesWithExact();
    void warmAndColdStartsAgree();
    void refusedStationMapAbandonsThePoint();
    void invalidReynoldsNumberIsRefused();
    void compressibleLiftGrows();
    void prescribedLiftFindsItsAngle();
    void reynoldsNumberFollowsLift();
    void stalledPointStaysFinite();
    void plotDistributions();
};

void TestViscous::symmetricFoilIsSymmetric()
{
    auto xf = nacaSolver(12, 160, 1e6);
    QVERIFY(xf);
    QVERIFY(runPoint(*xf, 0.0).converged);
    QVERIFY(std::fabs(xf->cl) < 1e-3);
    QVERIFY(std::fabs(xf->xtrTop - xf->xtrBottom) < 1e-3);
    QVERIFY(xf->cd > xf->cdf && xf->cdf > 0.0);
    // the first wake station carries both trailing-edge layers
    const int te1 = xf->blTEStation[1], te2 = xf->blTEStation[2];
    QVERIFY(std::fabs(xf->blTheta[te2 + 1][2] - (xf->blTheta[te1][1] + xf->blTheta[te2][2]))
            < 1e-6 * xf->blTheta[te2 + 1][2]);

    QVERIFY(runPoint(*xf, 4.0).converged);
    const double cdPlus = xf->cd, clPlus = xf->cl, xtrTop = xf->xtrTop, xtrBottom = xf->xtrBottom;
    QVERIFY(xtrTop < xtrBottom); // the suction side transitions first
    QVERIFY(runPoint(*xf, -4.0).converged);
    QVERIFY(std::fabs(xf->cd / cdPlus - 1.0) < 0.01);
    QVERIFY(std::fabs(xf->cl + clPlus) < 1e-3 * std::fabs(clPlus) + 1e-4);
    QVERIFY(std::fabs(xf->xtrTop - xtrBottom) < 2e-3);
    QVERIFY(std::fabs(xf->xtrBottom - xtrTop) < 2e-3);
}

void TestViscous::thinFoilLaminarDragNearBlasius()
{
    // Laminar on both sides at Re 1e5: twice the Blasius plate drag 1.328/sqrt(Re), a few
    // per cent more for the thickness of the section.
    auto xf = nacaSolver(3, 160, 1e5);
    QVERIFY(xf);
    QVERIFY(runPoint(*xf, 0.0).converged);
    const double blasius = 2.0 * 1.328 / std::sqrt(1e5);
    QVERIFY2(xf->cd / blasius > 1.0 && xf->cd / blasius < 1.12,
             qPrintable(QString("Cd %1, plate %2").arg(xf->cd).arg(blasius)));
    QVERIFY(xf->xtrTop > 0.9 && xf->xtrBottom > 0.9);
}

void TestViscous::dragFallsWithReynoldsNumber()
{
    double last = 1.0;
    for (double re : {2e5, 1e6, 5e6}) {
        auto xf = nacaSolver(12, 160, re);
        QVERIFY(xf);
        QVERIFY(runPoint(*xf, 0.0).converged);
        QVERIFY2(xf->cd < last, qPrintable(QString("Re %1: Cd %2").arg(re).arg(xf->cd)));
        last = xf->cd;
    }
}

void TestViscous::lastStepsConvergeQuadratically()
{
    auto xf = nacaSolver(12, 160, 1e6);
    QVERIFY(xf);
    const Point p = runPoint(*xf, 3.0);
    QVERIFY(p.converged);
    QVERIFY(p.rms.size() >= 3);
    // once close, each step squares the error (within a modest factor)
    const size_t k = p.rms.size() - 1;
    const double r0 = p.rms[k - 2], r1 = p.rms[k - 1];
    QVERIFY2(r1 < 10.0 * r0 * r0 || r1 < 1e-6,
             qPrintable(QString("rms %1 then %2").arg(r0).arg(r1)));
}

void TestViscous::approximateBlockSolveAgreesWithExact()
{
    auto exact = nacaSolver(12, 160, 1e6);
    auto approx = nacaSolver(12, 160, 1e6);
    QVERIFY(exact && approx);
    exact->vAccel = 0.0;
    approx->vAccel = 0.01;
    QVERIFY(runPoint(*exact, 5.0).converged);
    QVERIFY(runPoint(*approx, 5.0).converged);
    QVERIFY(std::fabs(exact->cl - approx->cl) < 1e-3);
    QVERIFY(std::fabs(exact->cd - approx->cd) < 1e-4);
}

void TestViscous::warmAndColdStartsAgree()
{
    auto warm = nacaSolver(12, 160, 1e6);
    auto cold = nacaSolver(12, 160, 1e6);
    QVERIFY(warm && cold);
    QVERIFY(runPoint(*warm, 5.0).converged);
    QVERIFY(runPoint(*warm, 6.0).converged); // starts from the 5 degree layers
    QVERIFY(runPoint(*cold, 6.0).converged);
    QVERIFY(std::fabs(warm->cl - cold->cl) < 1e-3);
    QVERIFY(std::fabs(warm->cd - cold->cd) < 1e-4);
}

void TestViscous::refusedStationMapAbandonsThePoint()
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

void TestViscous::invalidReynoldsNumberIsRefused()
{
    auto xf = nacaSolver(12, 120, -1e5);
    QVERIFY(xf);
    const Point p = runPoint(*xf, 2.0, 20);
    QVERIFY(!p.started);
    QVERIFY(!xf->viscousConverged);
    QVERIFY(std::isfinite(xf->cl) && std::isfinite(xf->cd));
}

void TestViscous::compressibleLiftGrows()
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

void TestViscous::prescribedLiftFindsItsAngle()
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

void TestViscous::reynoldsNumberFollowsLift()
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

void TestViscous::stalledPointStaysFinite()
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

void TestViscous::plotDistributions()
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

QTEST_GUILESS_MAIN(TestViscous)
#include "test_viscous.moc"
