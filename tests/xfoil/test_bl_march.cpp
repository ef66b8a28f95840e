// Marches of the boundary layer on a flat plate (edge speed 1): the laminar layer against
// Blasius, e^n transition against its expected Reynolds number and its move with NCrit, the
// turbulent skin friction against the one-seventh-power law; the mass-defect march on a
// converged state and its cancel request; the local solver and the station map.

#include "core/TaskFeedback.h"
#include "test_bl_support.h"

#include <QtTest>

#include <memory>

namespace {

// A flat plate of unit length on side 1, `count` stations in geometric progression from
// xi = 1e-6 (a growth of about 5 % per station, so that the stagnation-flow start at the first
// station relaxes smoothly to the flat-plate layer); side 2 is empty.
void setFlatPlate(XFoil &xf, double re, double ncrit, int count)
{
    bltest::setFlowParameters(xf, 0.0, re);
    xf.blNCrit = ncrit;
    xf.xtrForcedTop = xf.xtrForcedBottom = 1.0;
    xf.blStationCount[1] = xf.blTEStation[1] = count;
    xf.blStationCount[2] = xf.blTEStation[2] = 1;
    for (int ibl = 2; ibl <= count; ++ibl) {
        xf.blXi[ibl][1] = std::pow(1e6, double(ibl - count) / double(count - 2));
        xf.blUe[ibl][1] = 1.0;
    }
}

// Station of side 1 nearest to xi.
int stationAt(const XFoil &xf, double xi)
{
    int best = 2;
    for (int ibl = 2; ibl <= xf.blStationCount[1]; ++ibl)
        if (std::fabs(xf.blXi[ibl][1] - xi) < std::fabs(xf.blXi[best][1] - xi))
            best = ibl;
    return best;
}

} // namespace

class TestBLMarch : public QObject
{
    Q_OBJECT

private slots:
    void laminarFlatPlateNearBlasius_data();
    void laminarFlatPlateNearBlasius();
    void transitionMovesAftWithNCrit();
    void turbulentSkinFriction_data();
    void turbulentSkinFriction();
    void massDefectMarchKeepsAConvergedState();
    void massDefectMarchStopsOnCancel();
    void localSolverPivots();
    void stationMapRefusesOverflow();
};

void TestBLMarch::laminarFlatPlateNearBlasius_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("x");
    QTest::newRow("Re 1e5, mid plate") << 1e5 << 0.5;
    QTest::newRow("Re 1e5, near the end") << 1e5 << 0.9;
    QTest::newRow("Re 1e6, mid plate") << 1e6 << 0.4;
}

void TestBLMarch::laminarFlatPlateNearBlasius()
{
    QFETCH(double, re);
    QFETCH(double, x);
    auto xf = std::make_unique<XFoil>();
    setFlatPlate(*xf, re, 9.0, 260);
    xf->mrchue();

    const int i = stationAt(*xf, x);
    const double xi = xf->blXi[i][1];
    const double rex = re * xi;
    const double theta = xf->blTheta[i][1];
    const double h = xf->blDstar[i][1] / theta;
    const double cf = 2.0 * xf->blTau[i][1]; // rho = ue = 1
    QVERIFY(i < xf->blTransitionStation[1]); // still laminar
    QVERIFY2(std::fabs(theta * std::sqrt(rex) / xi / 0.664 - 1.0) < 0.02,
             qPrintable(QString("theta sqrt(Re_x)/x = %1").arg(theta * std::sqrt(rex) / xi)));
    QVERIFY2(std::fabs(h / 2.59 - 1.0) < 0.02, qPrintable(QString("H = %1").arg(h)));
    QVERIFY2(std::fabs(cf * std::sqrt(rex) / 0.664 - 1.0) < 0.03,
             qPrintable(QString("Cf sqrt(Re_x) = %1").arg(cf * std::sqrt(rex))));
}

void TestBLMarch::transitionMovesAftWithNCrit()
{
    double last = 0.0;
    for (double ncrit : {7.0, 9.0, 11.0}) {
        auto xf = std::make_unique<XFoil>();
        setFlatPlate(*xf, 2e7, ncrit, 260);
        xf->mrchue();
        QVERIFY(!xf->blTransitionForced[1]);
        const double rexTr = 2e7 * xf->blTransitionXi[1];
        if (ncrit == 9.0)
            QVERIFY2(rexTr > 2.5e6 && rexTr < 6e6, qPrintable(QString("Re_x,tr = %1").arg(rexTr)));
        QVERIFY2(rexTr > 1.2 * last, qPrintable(QString("NCrit %1: Re_x,tr = %2").arg(ncrit).arg(rexTr)));
        last = rexTr;
    }
}

void TestBLMarch::turbulentSkinFriction_data()
{
    QTest::addColumn<double>("rex");
    QTest::newRow("Re_x 3e6") << 3e6;
    QTest::newRow("Re_x 1e7") << 1e7;
    QTest::newRow("Re_x 2e7") << 2e7;
}

void TestBLMarch::turbulentSkinFriction()
{
    QFETCH(double, rex);
    // early transition (NCrit 2) so that the layer is turbulent over nearly the whole plate
    auto xf = std::make_unique<XFoil>();
    const double re = 2e7;
    setFlatPlate(*xf, re, 2.0, 260);
    xf->mrchue();
    QVERIFY(xf->blTransitionXi[1] * re < 1e6);
    const int i = stationAt(*xf, rex / re);
    const double cf = 2.0 * xf->blTau[i][1];
    const double law = 0.0592 * std::pow(re * xf->blXi[i][1], -0.2);
    QVERIFY2(std::fabs(cf / law - 1.0) < 0.10, qPrintable(QString("Cf %1, law %2").arg(cf).arg(law)));
    const double h = xf->blDstar[i][1] / xf->blTheta[i][1];
    QVERIFY2(h > 1.25 && h < 1.5, qPrintable(QString("H = %1").arg(h)));
}

void TestBLMarch::massDefectMarchKeepsAConvergedState()
{
    auto xf = std::make_unique<XFoil>();
    setFlatPlate(*xf, 2e6, 9.0, 260);
    xf->mrchue();
    double theta[XFoil::BLStationSlots], dstar[XFoil::BLStationSlots], ue[XFoil::BLStationSlots];
    for (int i = 2; i <= 260; ++i) {
        theta[i] = xf->blTheta[i][1];
        dstar[i] = xf->blDstar[i][1];
        ue[i] = xf->blUe[i][1]; // 1, except where the trip at the end put the station in inverse mode
    }
    const int itr = xf->blTransitionStation[1];
    xf->mrchdu();
    QCOMPARE(xf->blTransitionStation[1], itr);
    for (int i = 3; i <= 260; ++i) {
        QVERIFY2(std::fabs(xf->blTheta[i][1] / theta[i] - 1.0) < 2e-3,
                 qPrintable(QString("station %1: theta %2 -> %3").arg(i).arg(theta[i]).arg(xf->blTheta[i][1])));
        QVERIFY(std::fabs(xf->blDstar[i][1] / dstar[i] - 1.0) < 2e-3);
        QVERIFY(std::fabs(xf->blUe[i][1] - ue[i]) < 2e-3);
    }
}

void TestBLMarch::massDefectMarchStopsOnCancel()
{
    auto xf = std::make_unique<XFoil>();
    setFlatPlate(*xf, 1e5, 9.0, 60);
    xf->mrchue();
    for (int i = 2; i <= 60; ++i)
        xf->blTheta[i][1] *= 1.2;
    const double theta3 = xf->blTheta[3][1];
    TaskFeedback cancelled;
    cancelled.cancel();
    xf->feedback = &cancelled;
    xf->mrchdu();
    xf->feedback = nullptr;
    QCOMPARE(xf->blTheta[3][1], theta3); // untouched after the stop
    // station 2 was marched and stored from the similarity solution
    const double thwaites = std::sqrt(0.45 / (6.0 * (1.0 / xf->blXi[2][1]) * 1e5));
    QVERIFY(std::fabs(xf->blTheta[2][1] * 1.2 - theta3) > 1e-12);
    QVERIFY(xf->blTheta[2][1] > 0.0 && xf->blTheta[2][1] < 10.0 * thwaites);
}

void TestBLMarch::localSolverPivots()
{
    // a zero leading entry needs the row exchange
    double a[5][6] = {};
    double b[5] = {};
    const double m[4][4] = {{0, 2, 1, 0}, {3, 1, 0, 1}, {1, 0, 4, 2}, {2, 1, 1, 5}};
    const double x[4] = {1.0, -2.0, 0.5, 3.0};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i + 1][j + 1] = m[i][j];
            b[i + 1] += m[i][j] * x[j];
        }
    }
    XFoil::SolveLocalSystem(4, a, b);
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::fabs(b[i + 1] - x[i]) < 1e-13);
}

void TestBLMarch::stationMapRefusesOverflow()
{
    auto xf = std::make_unique<XFoil>();
    // 301 nodes, stagnation near the upper trailing edge: side 2 plus the wake needs more
    // stations than the arrays hold
    xf->nodeCount = 301;
    xf->wakeCount = 39;
    xf->stagnationIndex = 10;
    xf->blStationCount[1] = xf->blStationCount[2] = 7;
    QVERIFY(!xf->iblpan());
    QVERIFY(!xf->stationsMapped);
    QCOMPARE(xf->blStationCount[2], 7); // nothing written
    // the usual case maps both sides and the wake
    xf->stagnationIndex = 150;
    QVERIFY(xf->iblpan());
    QCOMPARE(xf->blTEStation[1], 151);
    QCOMPARE(xf->blTEStation[2], 152);
    QCOMPARE(xf->blStationCount[2], 152 + 39);
    QCOMPARE(xf->blStationPanel[2][1], 150);
    QCOMPARE(xf->blStationPanel[151][1], 1);
    QCOMPARE(xf->blStationPanel[2][2], 151);
    QCOMPARE(xf->blStationPanel[152][2], 301);
    QCOMPARE(xf->blStationPanel[153][2], 302);
    QCOMPARE(xf->blPanelSign[153][2], -1.0);
    QCOMPARE(xf->blStationPanel[152][1], 302); // plotting copy of the wake on side 1
    QVERIFY(xf->iblsys());
    QCOMPARE(xf->blSystemSize, 150 + 151 + 39);
    QCOMPARE(xf->blSystemLine[2][2], 151);
}

QTEST_GUILESS_MAIN(TestBLMarch)
#include "test_bl_march.moc"
