// Loading a Foil into the solver and taking the analysis settings from a Polar.
#include "inviscid_support.h"

#include "foil/Foil.h"
#include "foil/Polar.h"

#include <QBuffer>
#include <QtTest>

using namespace invtest;

namespace {

std::unique_ptr<Foil> nacaFoil(int digits, int pointsPerSide)
{
    auto xf = makeSolver();
    xf->NACA4(digits, pointsPerSide);
    auto foil = std::make_unique<Foil>();
    foil->name = QString("NACA %1").arg(digits, 4, 10, QChar('0'));
    foil->n = xf->bufferCount;
    for (int i = 0; i < foil->n; ++i) {
        foil->x[i] = xf->xBuffer[i + 1];
        foil->y[i] = xf->yBuffer[i + 1];
    }
    return foil;
}

} // namespace

class TestLoading : public QObject
{
    Q_OBJECT

private slots:
    void loadsAndWritesNormalsBack();
    void keepsTheCallersPointsWhenDoubledPointsAreStripped();
    void refusesUnusableFoils_data();
    void refusesUnusableFoils();
    void setupFromPolar();
    void compressibleSetupChecksTheCorrection();
    void viscousSetupRestartsTheBoundaryLayer();
};

void TestLoading::loadsAndWritesNormalsBack()
{
    auto xf = makeSolver();
    auto foil = nacaFoil(2412, 60);
    xf->viscous = true;
    xf->bufferFlap = xf->hingeSet = true;
    QVERIFY(xf->LoadFoil(foil.get()));
    QCOMPARE(xf->foilName, QString("NACA 2412"));
    QCOMPARE(xf->nodeCount, 119);
    QCOMPARE(foil->n, 119);
    QVERIFY(!xf->viscous && !xf->bufferFlap && !xf->hingeSet);
    for (int i = 0; i < foil->n; ++i) {
        QCOMPARE(foil->nx[i], xf->nxNode[i + 1]);
        QCOMPARE(foil->ny[i], xf->nyNode[i + 1]);
    }
    // outward normals: up on the top side at mid-chord, down on the bottom side
    QVERIFY(foil->ny[30] > 0.9 && foil->ny[90] < -0.9);
    QVERIFY(std::fabs(xf->cornerAngleMax) < 40.0);
    QVERIFY(runAlpha(*xf, 2.0));
}

void TestLoading::keepsTheCallersPointsWhenDoubledPointsAreStripped()
{
    auto xf = makeSolver();
    auto foil = nacaFoil(12, 40);
    // repeat point 20
    for (int i = foil->n; i > 20; --i) {
        foil->x[i] = foil->x[i - 1];
        foil->y[i] = foil->y[i - 1];
    }
    ++foil->n;
    const int n = foil->n;
    const double lastX = foil->x[n - 1], lastY = foil->y[n - 1];

    QVERIFY(xf->LoadFoil(foil.get()));
    QCOMPARE(xf->nodeCount, n - 1);
    QCOMPARE(foil->n, n); // the foil is not shortened
    QCOMPARE(foil->x[n - 1], lastX);
    QCOMPARE(foil->y[n - 1], lastY);
    // every point carries the normal of its own node, the repeated pair the same one
    QCOMPARE(foil->nx[21], foil->nx[20]);
    QCOMPARE(foil->ny[21], foil->ny[20]);
    QCOMPARE(foil->nx[n - 1], xf->nxNode[n - 1]);
    QCOMPARE(foil->ny[n - 1], xf->nyNode[n - 1]);
}

void TestLoading::refusesUnusableFoils_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("boxes");
    QTest::newRow("two points") << "two" << 0;
    QTest::newRow("301 points") << "301" << 1;
    QTest::newRow("NaN") << "nan" << 0;
    QTest::newRow("negative count") << "negative" << 0;
}

void TestLoading::refusesUnusableFoils()
{
    QFETCH(QString, kind);
    QFETCH(int, boxes);
    auto xf = makeSolver();
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    xf->logFile = &log;
    xf->fullReport = true;

    // a valid foil first, so that a stale analysis foil would be there to misuse
    auto good = nacaFoil(12, 50);
    QVERIFY(xf->LoadFoil(good.get()));
    QVERIFY(runAlpha(*xf, 2.0));

    auto foil = std::make_unique<Foil>();
    foil->name = "bad foil";
    if (kind == "two") {
        foil->n = 2;
        foil->x[0] = 1.0;
    } else if (kind == "301") {
        foil->n = 301;
        for (int i = 0; i < 301; ++i) {
            const double t = 2.0 * M_PI * i / 301.0;
            foil->x[i] = 0.5 + 0.5 * std::cos(t);
            foil->y[i] = 0.05 * std::sin(t);
        }
    } else if (kind == "nan") {
        *foil = *good;
        foil->name = "bad foil";
        foil->y[10] = std::nan("");
    } else if (kind == "negative") {
        foil->n = -4;
    }
    const Foil before = *foil;

    WarningRecorder warnings;
    QVERIFY(!xf->LoadFoil(foil.get()));
    QCOMPARE(warnings.texts.size(), boxes);
    QVERIFY(log.data().contains("Unrecognized foil format bad foil"));
    QCOMPARE(foil->n, before.n);
    // no analysis on what was left of the previous foil
    QCOMPARE(xf->nodeCount, 0);
    QVERIFY(!runAlpha(*xf, 2.0));

    QVERIFY(!xf->LoadFoil(nullptr));
}

void TestLoading::setupFromPolar()
{
    auto xf = makeSolver();
    auto foil = nacaFoil(4412, 60);
    QVERIFY(xf->LoadFoil(foil.get()));
    QVERIFY(!xf->SetupFromPolar(nullptr));

    Polar polar;
    polar.reynolds = 250000.0;
    polar.mach = 0.0;
    polar.reType = 2;
    polar.machType = 1;
    polar.nCrit = 7.5;
    polar.xtrForcedTop = 0.4;
    polar.xtrForcedBottom = 0.6;
    polar.polarType = Polar::FixedSpeed;
    polar.alphaSpec = 5.0;
    xf->alpha = 0.01;
    xf->blInitialized = xf->stationsMapped = true;
    QVERIFY(xf->SetupFromPolar(&polar));
    QCOMPARE(xf->reRef, 250000.0);
    QCOMPARE(xf->reType, 2);
    QCOMPARE(xf->nCrit, 7.5);
    QCOMPARE(xf->xtrForcedTop, 0.4);
    QCOMPARE(xf->xtrForcedBottom, 0.6);
    QVERIFY(xf->alphaSpecified);
    QCOMPARE(xf->alpha, 0.01); // only a fixed-angle polar sets the angle
    QVERIFY(!xf->blInitialized && !xf->stationsMapped);
    QCOMPARE(xf->cl, 0.0); // an incompressible polar computes nothing

    polar.polarType = Polar::FixedAngle;
    QVERIFY(xf->SetupFromPolar(&polar));
    QCOMPARE(xf->alpha, 5.0 * XFoil::pi / 180.0);
}

void TestLoading::compressibleSetupChecksTheCorrection()
{
    auto xf = makeSolver();
    auto foil = nacaFoil(12, 60);
    QVERIFY(xf->LoadFoil(foil.get()));
    QVERIFY(runAlpha(*xf, 6.0)); // inviscid speeds of a lifting point

    Polar polar;
    polar.mach = 0.3;
    QVERIFY(xf->SetupFromPolar(&polar));
    QCOMPARE(xf->machCurrent, 0.3);
    QVERIFY(xf->karmanTsien > 0.0);
    QVERIFY(!xf->viscousConverged);

    QBuffer log;
    log.open(QIODevice::WriteOnly);
    xf->logFile = &log;
    xf->fullReport = true;
    polar.mach = 0.9;
    WarningRecorder warnings;
    QVERIFY(!xf->SetupFromPolar(&polar));
    QCOMPARE(warnings.texts.size(), 1);
    QCOMPARE(xf->machRef, 0.9); // the settings are taken all the same
    QVERIFY(log.data().contains("... Invalid Analysis Settings\nCpCalc: local speed too large\n"
                                " Compressibility corrections invalid "));
}

namespace {

// Newton iterations of one viscous point from the current inviscid solution.
bool convergeViscous(XFoil &xf)
{
    xf.wakeComputed = xf.viscousConverged = false;
    if (!xf.StartViscousSolution())
        return false;
    for (int it = 0; it < 50 && !xf.viscousConverged; ++it)
        if (!xf.ViscousIteration())
            return false;
    return xf.viscousConverged;
}

} // namespace

void TestLoading::viscousSetupRestartsTheBoundaryLayer()
{
    auto xf = makeSolver();
    auto foil = nacaFoil(12, 80);
    QVERIFY(xf->LoadFoil(foil.get()));
    Polar polar;
    polar.reynolds = 1e6;
    polar.mach = 0.0;
    QVERIFY(xf->SetupFromPolar(&polar));
    xf->viscous = true;
    QVERIFY(runAlpha(*xf, 4.0));
    QVERIFY(convergeViscous(*xf));
    QVERIFY(xf->blInitialized);
    const int n = xf->nodeCount;
    const double cdIncompressible = xf->cd;
    QVERIFY(cdIncompressible > 0.004);

    // a compressible polar: the viscous pressures follow the new Mach number at once, and the
    // old boundary layer no longer stands for a result
    int suction = 1;
    for (int i = 1; i <= n; ++i)
        if (xf->cpViscous[i] < xf->cpViscous[suction])
            suction = i;
    const double cpBefore = xf->cpViscous[suction];
    polar.mach = 0.4;
    QVERIFY(xf->SetupFromPolar(&polar));
    QVERIFY(!xf->viscousConverged && !xf->blInitialized && !xf->stationsMapped);
    QVERIFY(xf->cpViscous[suction] < 1.05 * cpBefore); // Karman-Tsien deepens the suction peak
    QCOMPARE(xf->cd, 0.0);
    for (int i = 1; i <= n + xf->wakeCount; ++i)
        QVERIFY(std::isfinite(xf->cpViscous[i]) && std::isfinite(xf->cpInviscid[i]));

    // the next point starts new boundary layers and converges, with more drag at Mach 0.4
    QVERIFY(runAlpha(*xf, 4.0));
    QVERIFY(convergeViscous(*xf));
    QVERIFY(xf->cd > cdIncompressible);
}

QTEST_GUILESS_MAIN(TestLoading)
#include "test_loading.moc"
