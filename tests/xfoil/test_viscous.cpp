// The viscous operating point through the whole solver: symmetry, drag against flat-plate
// theory, the trend with Reynolds number, the Newton convergence rate, the approximate block
// solve and warm starts.

#include "test_viscous_support.h"

#include <QtTest>

using namespace visctest;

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
    void transitionDoesNotCycleBetweenStations();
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

QTEST_GUILESS_MAIN(TestViscous)
#include "test_viscous.moc"

void TestViscous::transitionDoesNotCycleBetweenStations()
{
    // At 160 panels the converged transition point of NACA 0012 at 2 degrees lies just past a
    // station that the previous point left laminar; the march must not hold that station on the
    // upstream shape reference once transition comes back to it, or the Newton steps and the
    // march undo each other forever.
    auto xf = nacaSolver(12, 160, 1e6);
    QVERIFY(xf);
    for (double alpha = 0.0; alpha <= 3.0; alpha += 0.5)
        QVERIFY2(runPoint(*xf, alpha).converged, qPrintable(QString("alpha %1").arg(alpha)));
}
