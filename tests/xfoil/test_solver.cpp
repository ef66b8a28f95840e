// The solver object: defaults, reset, logging, cancel flag and the Re/Mach laws.
#include "inviscid_support.h"

#include <QBuffer>
#include <QtTest>

#include <type_traits>

using namespace invtest;

// Each test builds its own solver with makeSolver and sets the public fields it needs, so no state
// passes between tests and they can run in any order. Those that solve a flow panel a NACA foil
// first and then run one angle of attack, while the Re and Mach laws are called directly through
// mrcl with no foil at all. Log output is caught in a local QBuffer that the solver reaches
// through a plain pointer, so the buffer has to stay alive while the solver may write.
class TestSolver : public QObject
{
    Q_OBJECT

private slots:
    void freshSolverDefaults();
    void initializeResetsPanelingButKeepsPolarSettings();
    void logWritesOnlyWhatItShould();
    void reynoldsAndMachLaws_data();
    void reynoldsAndMachLaws();
    void lawsCapAndRepairSettings();
};

void TestSolver::freshSolverDefaults()
{
    auto xf = makeSolver();
    QCOMPARE(xf->nodeCount, 0);
    QCOMPARE(xf->bufferCount, 0);
    QCOMPARE(xf->panelCount, 140);
    QCOMPARE(xf->panelBunching, 1.0);
    QCOMPARE(xf->teLeDensityRatio, 0.15);
    QCOMPARE(xf->refinedLeDensityRatio, 0.2);
    QCOMPARE(xf->nCrit, 9.0);
    QCOMPARE(xf->vAccel, 0.01);
    QCOMPARE(xf->xtrTop, 1.0);
    QCOMPARE(xf->xtrBottom, 1.0);
    QCOMPARE(xf->qInf, 1.0);
    QCOMPARE(xf->gamma, 1.4);
    QCOMPARE(xf->circlePointCount, 257);
    QCOMPARE(xf->xMomentRef, 0.25);
    QCOMPARE(xf->yMomentRef, 0.0);
    QCOMPARE(xf->cornerAngleTolerance, 40.0);
    QCOMPARE(xf->mixedInverseIterLimit, 6);
    QVERIFY(xf->logFile == nullptr);
    QVERIFY(!xf->viscous && !xf->alphaSpecified && !xf->unitVorticityValid);
    // pi-derived constants come from the 15-digit pi
    QCOMPARE(xf->degToRad, 3.14159265358979 / 180.0);
    QCOMPARE(xf->halfOverPi, 1.0 / (2.0 * 3.14159265358979));
    // QCOMPARE on doubles accepts a relative difference of about 1e-12, while the two values of pi
    // differ by only about 1e-15 of their size. Only this exact comparison can tell them apart.
    QVERIFY(xf->degToRad != M_PI / 180.0);
    // a fresh solver has consistent compressibility values
    QCOMPARE(xf->machCurrent, 0.0);
    QCOMPARE(xf->karmanTsien, 0.0);
}

void TestSolver::initializeResetsPanelingButKeepsPolarSettings()
{
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 2412, 100));
    // Solving a real point fills the geometry, matrix and coefficients, so the zeros checked after
    // Initialize show a reset and not values that were never set.
    QVERIFY(runAlpha(*xf, 3.0));
    xf->panelCount = 200;
    xf->panelBunching = 0.5;
    xf->teLeDensityRatio = 0.3;
    xf->refinedLeDensityRatio = 0.5;
    xf->xRefinedTop1 = 0.2;
    xf->xRefinedBottom2 = 0.7;
    xf->vAccel = 0.0;
    xf->nCrit = 7.0;
    xf->xtrForcedTop = 0.3;
    xf->xtrForcedBottom = 0.4;
    xf->reType = 2;
    xf->machType = 2;
    xf->reRef = 200000.0;
    xf->machRef = 0.25;
    xf->fullReport = true;
    xf->foilName = "kept";
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    xf->logFile = &log;

    // Every setting above differs from its default, so each comparison below tells a reset from a
    // kept value.
    QVERIFY(xf->Initialize());
    QCOMPARE(xf->panelCount, 140);
    QCOMPARE(xf->panelBunching, 1.0);
    QCOMPARE(xf->teLeDensityRatio, 0.15);
    QCOMPARE(xf->refinedLeDensityRatio, 0.2);
    QCOMPARE(xf->xRefinedTop1, 1.0);
    QCOMPARE(xf->xRefinedBottom2, 1.0);
    QCOMPARE(xf->vAccel, 0.01);
    QCOMPARE(xf->nodeCount, 0);
    QCOMPARE(xf->cl, 0.0);
    QCOMPARE(xf->xNode[5], 0.0);
    QCOMPARE(xf->vortexMatrix[3][3], 0.0);
    QVERIFY(!xf->unitVorticityValid);
    // Initialize also drops the log device, so a caller that wants logging must set logFile again
    // afterwards.
    QVERIFY(xf->logFile == nullptr);

    QCOMPARE(xf->nCrit, 7.0);
    QCOMPARE(xf->xtrForcedTop, 0.3);
    QCOMPARE(xf->xtrForcedBottom, 0.4);
    QCOMPARE(xf->reType, 2);
    QCOMPARE(xf->machType, 2);
    QCOMPARE(xf->reRef, 200000.0);
    QCOMPARE(xf->machRef, 0.25);
    QVERIFY(xf->fullReport);
    QCOMPARE(xf->foilName, QString("kept"));
    // the laws ran at Cl = 1
    QCOMPARE(xf->reCurrent, 200000.0);
    QCOMPARE(xf->machCurrent, 0.25);
    // The kept Mach number of 0.25 must also reach the compressibility terms, which are zero only
    // at Mach 0.
    QVERIFY(xf->karmanTsien > 0.0);
}

void TestSolver::logWritesOnlyWhatItShould()
{
    auto xf = makeSolver();
    QBuffer log;
    xf->logFile = &log;
    xf->WriteLog("closed device\n", true); // silently dropped
    log.open(QIODevice::WriteOnly);
    // With fullReport off, a line passed with false is dropped; true lets it through regardless.
    xf->WriteLog("progress\n", false);
    xf->WriteLog("warning\n", true);
    xf->fullReport = true;
    xf->WriteLog("detail\n", false);
    QCOMPARE(log.data(), QByteArray("warning\ndetail\n"));

    // progress lines of the panel solution reach the log only in full-report mode
    QVERIFY(panelNaca(*xf, 12, 60));
    // fullReport is still on from the step above, which is what lets the progress line through.
    QVERIFY(runAlpha(*xf, 1.0));
    QVERIFY(log.data().contains("   Calculating unit vorticity distributions ...\n"));
}

// Column names and types must match the QFETCH calls of the test that reads them.
void TestSolver::reynoldsAndMachLaws_data()
{
    QTest::addColumn<int>("reType");
    QTest::addColumn<int>("machType");
    QTest::addColumn<double>("clValue");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("reDCl");
    QTest::addColumn<double>("mach");
    QTest::addColumn<double>("machDCl");
    const double re = 100000.0, m = 0.2;
    QTest::newRow("fixed") << 1 << 1 << 0.5 << re << 0.0 << m << 0.0;
    // At Cl 0.25 the root is 0.5, so Re doubles to 200000 with slope -0.5 * 200000 / 0.25 =
    // -400000, and Mach becomes 0.4 with slope -0.8.
    QTest::newRow("1/sqrt(Cl)") << 2 << 2 << 0.25 << 2 * re << -0.5 * 2 * re / 0.25 << 2 * m << -0.5 * 2 * m / 0.25;
    QTest::newRow("1/Cl, Mach type 3 is fixed") << 3 << 3 << 0.5 << 2 * re << -2 * re / 0.5 << m << 0.0;
    // The result stops at 100 times reRef, where Re no longer varies with Cl, hence the zero
    // slope.
    QTest::newRow("negative Cl is clipped") << 3 << 1 << -1.0 << 100 * re << 0.0 << m << 0.0;
}

void TestSolver::reynoldsAndMachLaws()
{
    QFETCH(int, reType);
    QFETCH(int, machType);
    QFETCH(double, clValue);
    QFETCH(double, re);
    QFETCH(double, reDCl);
    QFETCH(double, mach);
    QFETCH(double, machDCl);
    auto xf = makeSolver();
    xf->reRef = 100000.0;
    xf->machRef = 0.2;
    xf->reType = reType;
    xf->machType = machType;
    // Starting from 1.0 shows that mrcl really writes the zero slopes of the fixed laws.
    double mDCl = 1.0, rDCl = 1.0;
    QVERIFY(xf->mrcl(clValue, mDCl, rDCl));
    QCOMPARE_LE(std::fabs(xf->reCurrent - re), 1e-6);
    QCOMPARE_LE(std::fabs(rDCl - reDCl), 1e-6);
    QCOMPARE_LE(std::fabs(xf->machCurrent - mach), 1e-12);
    QCOMPARE_LE(std::fabs(mDCl - machDCl), 1e-12);
}

void TestSolver::lawsCapAndRepairSettings()
{
    auto xf = makeSolver();
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    xf->logFile = &log;
    double mDCl, rDCl;

    xf->reRef = 100000.0;
    xf->reType = 3;
    // Uncapped, 100000 / 0.005 would give 2e7, above the limit of 100 * reRef = 1e7.
    xf->mrcl(0.005, mDCl, rDCl);
    QCOMPARE(xf->reCurrent, 10000000.0);
    QCOMPARE(rDCl, 0.0);
    QVERIFY(log.data().contains("mrcl: cl too low for chosen Re(Cl) dependence\n"
                                "      artificially limiting Re to 10000000\n"));

    xf->machRef = 0.1;
    xf->machType = 2;
    // Uncapped, 0.1 / sqrt(1e-6) would give Mach 100.
    xf->mrcl(0.000001, mDCl, rDCl);
    QCOMPARE(xf->machCurrent, 0.99);
    QCOMPARE(mDCl, 0.0);
    QVERIFY(log.data().contains("mrcl: Cl too low for chosen Mach(Cl) dependence\n"
                                "      artificially limiting mach to  0.99"));

    // variation types from a damaged polar are reset to fixed
    log.buffer().clear();
    // Clearing the bytes does not move the write position, so the buffer is rewound before the
    // next messages.
    log.seek(0);
    xf->reType = 0;
    xf->machType = 7;
    xf->mrcl(0.5, mDCl, rDCl);
    QCOMPARE(xf->reType, 1);
    QCOMPARE(xf->machType, 1);
    QCOMPARE(xf->reCurrent, 100000.0);
    QVERIFY(log.data().contains("    mrcl:  illegal Re(cls) dependence trigger, Setting fixed Re "));
    QVERIFY(log.data().contains("    mrcl:  illegal Mach(cls) dependence trigger\n Setting fixed Mach"));
}

QTEST_GUILESS_MAIN(TestSolver)
#include "test_solver.moc"
