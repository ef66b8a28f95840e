// The assembled global Newton system around a transition point: its blocks (own and upstream
// shear and theta coefficients, mass-defect coefficients) against central differences of the
// assembled residuals. A wrong transition-point sensitivity shows up here, in the rows of the
// transition interval and of the interval after it.

#include "core/TaskFeedback.h"
#include "test_viscous_support.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The station state that an assembly reads, so that each evaluation starts from the same one.
struct StationState
{
    double ctau[XFoil::BLStationSlots][3], theta[XFoil::BLStationSlots][3], dstar[XFoil::BLStationSlots][3],
        ue[XFoil::BLStationSlots][3], mass[XFoil::BLStationSlots][3];
    int transition[3];

    void save(const XFoil &xf)
    {
        std::memcpy(ctau, xf.blCtau, sizeof ctau);
        std::memcpy(theta, xf.blTheta, sizeof theta);
        std::memcpy(dstar, xf.blDstar, sizeof dstar);
        std::memcpy(ue, xf.blUe, sizeof ue);
        std::memcpy(mass, xf.blMass, sizeof mass);
        std::memcpy(transition, xf.blTransitionStation, sizeof transition);
    }
    void restore(XFoil &xf) const
    {
        std::memcpy(xf.blCtau, ctau, sizeof ctau);
        std::memcpy(xf.blTheta, theta, sizeof theta);
        std::memcpy(xf.blDstar, dstar, sizeof dstar);
        std::memcpy(xf.blUe, ue, sizeof ue);
        std::memcpy(xf.blMass, mass, sizeof mass);
        std::memcpy(xf.blTransitionStation, transition, sizeof transition);
    }
};

// Assembles the system without re-marching the layers: the mass-defect march is stopped by a
// cancel request after the first station of side 1, which leaves side 2 as it is. Side 1 is
// then laminar to its trailing edge, a different but equally valid system for this check.
void assembleWithoutMarch(XFoil &xf)
{
    TaskFeedback cancelled;
    cancelled.cancel();
    xf.feedback = &cancelled;
    xf.setbl();
    xf.feedback = nullptr;
}

enum Var { Shear, Theta, Mass };

} // namespace

class TestViscousNewton : public QObject
{
    Q_OBJECT

private slots:
    void transitionBlocksMatchDifferences_data();
    void transitionBlocksMatchDifferences();
};

void TestViscousNewton::transitionBlocksMatchDifferences_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("xtrBottom");

    // free transition early and late in its interval, and a trip
    QTest::newRow("free, alpha 1.5") << 1.5 << 1.0;
    QTest::newRow("free, alpha 0") << 0.0 << 1.0;
    QTest::newRow("forced at x/c 0.3") << 2.0 << 0.3;
}

void TestViscousNewton::transitionBlocksMatchDifferences()
{
    QFETCH(double, alpha);
    QFETCH(double, xtrBottom);
    auto xf = visctest::nacaSolver(12, 160, 1e6);
    QVERIFY(xf);
    xf->xtrForcedBottom = xtrBottom;
    const visctest::Point p = visctest::runPoint(*xf, alpha);
    QVERIFY(p.converged);

    const int side = 2;
    StationState s0;
    s0.save(*xf);
    assembleWithoutMarch(*xf);
    const int itr = s0.transition[side];
    QVERIFY(itr > 3 && itr < xf->blTEStation[side] - 2);
    QCOMPARE(xf->blTransitionStation[side], itr);
    QCOMPARE(xf->blTransitionForced[side], xtrBottom < 1.0);

    const int nsys = xf->blSystemSize;
    const int firstRow = itr - 2, lastRow = itr + 2;
    struct Rows
    {
        double r[8][4];
    };
    auto residuals = [&](Rows &out) {
        for (int ibl = firstRow; ibl <= lastRow; ++ibl)
            for (int k = 1; k <= 3; ++k)
                out.r[ibl - firstRow][k] = xf->blSysRhs[xf->blSystemLine[ibl][side]][k][1];
    };
    // analytic blocks of the base assembly
    double own[8][4][3], up[8][4][3], mass[8][4][8];
    for (int ibl = firstRow; ibl <= lastRow; ++ibl) {
        const int iv = xf->blSystemLine[ibl][side];
        for (int k = 1; k <= 3; ++k) {
            for (int c = 1; c <= 2; ++c) {
                own[ibl - firstRow][k][c] = xf->blSysA[iv][k][c];
                up[ibl - firstRow][k][c] = xf->blSysB[iv][k][c];
            }
            for (int jbl = firstRow; jbl <= lastRow; ++jbl)
                mass[ibl - firstRow][k][jbl - firstRow] =
                    xf->blSysMass[iv][k][xf->blSystemLine[jbl][side]];
        }
    }
    QVERIFY(nsys > lastRow);

    const char *names[3] = {"shear", "theta", "mass"};
    for (int jbl = itr - 2; jbl <= itr + 1; ++jbl) {
        for (int var = Shear; var <= Mass; ++var) {
            // Only the stored value changes: Ue stays, so a mass change acts through the
            // forced edge-speed changes exactly as the Newton step linearises it.
            double *field = var == Shear ? &s0.ctau[jbl][side]
                            : var == Theta ? &s0.theta[jbl][side]
                                           : &s0.mass[jbl][side];
            const double base = *field;
            const double h = 1e-5 * std::fabs(base);
            Rows plus, minus;
            *field = base + h;
            s0.restore(*xf);
            assembleWithoutMarch(*xf);
            QCOMPARE(xf->blTransitionStation[side], itr);
            residuals(plus);
            *field = base - h;
            s0.restore(*xf);
            assembleWithoutMarch(*xf);
            residuals(minus);
            *field = base;

            for (int ibl = firstRow; ibl <= lastRow; ++ibl) {
                const int i = ibl - firstRow;
                for (int k = 1; k <= 3; ++k) {
                    // the right-hand side holds minus the residual
                    const double fd = -(plus.r[i][k] - minus.r[i][k]) / (2.0 * h);
                    double an = 0.0;
                    if (var == Mass)
                        an = mass[i][k][jbl - firstRow];
                    else if (ibl == jbl)
                        an = own[i][k][var + 1];
                    else if (ibl == jbl + 1)
                        an = up[i][k][var + 1];
                    const double scale = std::max(std::fabs(an), std::fabs(fd));
                    if (std::fabs(an - fd) > 2e-3 * scale + 1e-8 / std::fabs(base))
                        QFAIL(qPrintable(QString("row %1 of station %2, %3 of station %4: "
                                                 "analytic %5, central difference %6")
                                             .arg(k)
                                             .arg(ibl)
                                             .arg(names[var])
                                             .arg(jbl)
                                             .arg(an, 0, 'g', 8)
                                             .arg(fd, 0, 'g', 8)));
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestViscousNewton)
#include "test_viscous_newton.moc"
