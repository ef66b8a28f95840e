// Operating points taken from the solver after a run: what they copy of it, what a failed run
// gives, the flap's hinge moment, and which points enter a polar's data.
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "xfoil/FoilAnalysisRunner.h"
#include "xfoil/SolverPoint.h"
#include "xfoil/XFoil.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<XFoil> nacaSolver(int digits, bool viscous)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(digits, 100);
    if (!xf->PrepareBufferFoil()) return nullptr;
    xf->panelCount = 140;
    if (!xf->PanGen()) return nullptr;
    xf->reRef = 1e6;
    xf->machRef = 0.0;
    xf->reType = xf->machType = 1;
    xf->nCrit = 9.0;
    xf->viscous = viscous;
    return xf;
}

// The foil of the solver's paneled nodes, with a trailing-edge flap hinged at 75 % chord.
Foil flappedFoil(const XFoil &xf)
{
    Foil foil;
    foil.name = "NACA 0012";
    foil.n = xf.nodeCount;
    for (int i = 0; i < foil.n; ++i) {
        foil.x[i] = foil.xb[i] = xf.xNode[i + 1];
        foil.y[i] = foil.yb[i] = xf.yNode[i + 1];
    }
    foil.nb = foil.n;
    foil.InitGeometry();
    foil.teFlap = true;
    foil.teXHinge = 75.0;
    foil.teYHinge = 50.0;
    return foil;
}

Polar polarOf(int type)
{
    Polar polar;
    polar.foilName = "NACA 0012";
    polar.polarName = "T1";
    polar.polarType = type;
    return polar;
}

} // namespace

class TestSolverPoint : public QObject
{
    Q_OBJECT

private slots:
    void viscousPointCopiesTheRun();
    void inviscidAndFailedRuns();
    void flapHingeMoment();
    void entersPolar_data();
    void entersPolar();
};

void TestSolverPoint::viscousPointCopiesTheRun()
{
    auto xf = nacaSolver(12, true);
    QVERIFY(xf);
    FoilAnalysisRunner runner(*xf);
    QVERIFY(runner.runPoint(FoilAnalysisRunner::Variable::Alpha, 4.0).converged);
    const Polar polar = polarOf(Polar::FixedSpeed);
    std::unique_ptr<OpPoint> opp(SolverPoint::Make(*xf, polar, nullptr));
    QVERIFY(opp);
    QCOMPARE(opp->foilName, polar.foilName);
    QCOMPARE(opp->polarName, polar.polarName);
    QVERIFY(std::abs(opp->alpha - 4.0) < 1e-9);
    QCOMPARE(opp->cl, xf->cl);
    QCOMPARE(opp->cd, xf->cd);
    QCOMPARE(opp->reynolds, xf->reCurrent);
    QCOMPARE(opp->xtr1, xf->xtrTop);
    QVERIFY(opp->viscous && opp->hasBL);
    QVERIFY(!opp->teFlap && !opp->leFlap);
    // The solver counts its nodes from 1, the point from 0.
    QCOMPARE(opp->n, xf->nodeCount);
    for (int k : {0, opp->n / 2, opp->n - 1}) {
        QCOMPARE(opp->x[k], xf->xNode[k + 1]);
        QCOMPARE(opp->cpv[k], xf->cpViscous[k + 1]);
        QCOMPARE(opp->qi[k], xf->qInviscid[k + 1]);
    }
    // The boundary-layer edge lies outside the surface, the wake edges run downstream of the
    // trailing edge on either side of the wake.
    QVERIFY(opp->blLast > opp->n / 2);
    for (int side : {1, 2}) {
        const int i = xf->blStationPanel[xf->blTEStation[side] / 2][side];
        const double outward = (opp->blX[i] - xf->xNode[i]) * xf->nxNode[i] + (opp->blY[i] - xf->yNode[i]) * xf->nyNode[i];
        QVERIFY(outward > 0.0);
        QCOMPARE(side == 1, opp->blY[i] > xf->yNode[i]);
    }
    QVERIFY(opp->wakeTopCount > 10 && opp->wakeTopCount == opp->wakeBottomCount);
    QVERIFY(opp->wakeTopCount <= OpPoint::MaxWakePoints);
    for (int j = 1; j < opp->wakeTopCount; ++j) {
        QVERIFY(opp->wakeTopX[j] > 0.99 && opp->wakeBottomX[j] > 0.99);
        QVERIFY(opp->wakeTopY[j] >= opp->wakeBottomY[j]);
    }
}

void TestSolverPoint::inviscidAndFailedRuns()
{
    // An inviscid solution stands as it is: no boundary layer, no transitions taken.
    auto xf = nacaSolver(12, false);
    QVERIFY(xf);
    FoilAnalysisRunner runner(*xf);
    QVERIFY(runner.runPoint(FoilAnalysisRunner::Variable::Alpha, 2.0).converged);
    std::unique_ptr<OpPoint> opp(SolverPoint::Make(*xf, polarOf(Polar::FixedSpeed), nullptr));
    QVERIFY(opp);
    QVERIFY(!opp->viscous && !opp->hasBL);
    QCOMPARE(opp->blLast, 0);
    QCOMPARE(opp->cl, xf->cl);

    // A viscous run that did not converge gives no point.
    xf->viscous = true;
    xf->viscousConverged = false;
    QVERIFY(!SolverPoint::Make(*xf, polarOf(Polar::FixedSpeed), nullptr));
}

void TestSolverPoint::flapHingeMoment()
{
    auto xf = nacaSolver(12, false);
    QVERIFY(xf);
    const Foil foil = flappedFoil(*xf);
    // A uniform pressure on the flap pushes it by the thickness at the hinge, along the chord
    // (the integral runs over the panels wholly behind the hinge).
    OpPoint opp;
    opp.n = foil.n;
    for (int i = 0; i < opp.n; ++i) opp.cpi[i] = 1.0;
    SolverPoint::ComputeHingeMoment(opp, foil);
    const double thickness = foil.BaseUpperY(0.75) - foil.BaseLowerY(0.75);
    QVERIFY2(std::abs(opp.hingeForceX + thickness) < 0.1 * thickness, qPrintable(QString::number(opp.hingeForceX)));
    QVERIFY(std::abs(opp.hingeForceY) < 0.02);

    // Taken from a run on the flapped foil, the point knows its flap and carries its moment.
    FoilAnalysisRunner runner(*xf);
    QVERIFY(runner.runPoint(FoilAnalysisRunner::Variable::Alpha, 3.0).converged);
    std::unique_ptr<OpPoint> run(SolverPoint::Make(*xf, polarOf(Polar::FixedSpeed), &foil));
    QVERIFY(run && run->teFlap && !run->leFlap);
    QVERIFY(run->teHingeMoment != 0.0);
    OpPoint again = *run;
    SolverPoint::ComputeHingeMoment(again, foil);
    QCOMPARE(again.teHingeMoment, run->teHingeMoment);

    // A foil without a flap leaves the point as it is.
    Foil plain = foil;
    plain.teFlap = false;
    OpPoint untouched;
    untouched.n = plain.n;
    SolverPoint::ComputeHingeMoment(untouched, plain);
    QCOMPARE(untouched.teHingeMoment, 0.0);
}

void TestSolverPoint::entersPolar_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("reynolds");
    QTest::addColumn<bool>("enters");
    QTest::newRow("fixed speed, any Re") << int(Polar::FixedSpeed) << 2e8 << true;
    QTest::newRow("fixed lift, usable Re") << int(Polar::FixedLift) << 5e5 << true;
    QTest::newRow("fixed lift, Re of an unreached lift") << int(Polar::FixedLift) << 1e8 << false;
    QTest::newRow("fixed Re.Cl, Re of an unreached lift") << int(Polar::FixedReCl) << 3e8 << false;
    QTest::newRow("fixed angle, any Re") << int(Polar::FixedAngle) << 1e9 << true;
}

void TestSolverPoint::entersPolar()
{
    QFETCH(int, type);
    QFETCH(double, reynolds);
    QFETCH(bool, enters);
    OpPoint opp;
    opp.reynolds = reynolds;
    QCOMPARE(SolverPoint::EntersPolar(opp, polarOf(type)), enters);
}

QTEST_MAIN(TestSolverPoint)
#include "test_solverpoint.moc"
