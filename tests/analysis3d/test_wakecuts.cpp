// A thick tail in the main wing's wake: on the tilted geometry the wake runs along the stream,
// so at some angles its sheet passes through the elevator. The run must still give the plane's
// lift and moment, as the fixed geometry (whose wake runs clear of the tail) gives them.

#include "StabilityPlaneFixture.h"
#include "analysis3d/RunRequest.h"

#include <QTest>

#include <cmath>

namespace {

struct Point
{
    bool handed = false;
    double CL = 0.0, Cm = 0.0;
};

Point runAt(double alpha, bool tilted, bool fin)
{
    StabilityPlaneFixture fx(true);
    if (!fin) {
        fx.plane->HasFin = false;
        fx.wingSlots[3] = nullptr;
        fx.remesh();
    }
    RunKinds::ByWord("panel")->SelectIn(fx.polar);
    fx.polar.polarType = WPolarType::FixedSpeed;
    fx.polar.tiltedGeometry = tilted;
    fx.polar.QInf = 12.0;
    RunObject o;
    o.wing = &fx.plane->MainWing;
    o.plane = fx.plane.get();
    std::copy(std::begin(fx.wingSlots), std::end(fx.wingSlots), o.wingSlots);
    o.mesh = fx.mesh.get();
    RunRequest request(fx.polar, o, {alpha, alpha, 1.0, false});
    PanelAnalysis engine;
    PanelSweep sweep(engine);
    Point point;
    sweep.pointSink = [&](int, double, double) { point = {true, engine.CL, engine.Cm}; };
    QString refusal;
    request.Start(engine, sweep, nullptr, &refusal);
    return point;
}

} // namespace

class TestWakeCuts : public QObject
{
    Q_OBJECT
private slots:
    void tailInTheWingsWake_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<bool>("fin"); // without it the half system is solved, the wake mirrored
        // Away from the tail the two geometries differ by about 2e-3 in Cm; where the sheet cuts
        // the fin, the fin's place in the wake moves the moment more.
        QTest::addColumn<double>("cmGap");
        // The sheet enters the elevator's upper skin and leaves through the lower one; before,
        // the run was refused at 3.75° to 4.25° and gave CL 1.48 at 4.5°.
        QTest::newRow("3.75") << 3.75 << true << 3e-3;
        QTest::newRow("4") << 4.0 << true << 3e-3;
        QTest::newRow("4.25") << 4.25 << true << 3e-3;
        QTest::newRow("4.5") << 4.5 << true << 3e-3;
        QTest::newRow("3.75 half system") << 3.75 << false << 3e-3;
        QTest::newRow("4.5 half system") << 4.5 << false << 3e-3;
        // The sheet passes through the fin's root, below the elevator (before: CL 0.6627).
        QTest::newRow("8 through the fin") << 8.0 << true << 0.015;
    }
    void tailInTheWingsWake()
    {
        QFETCH(double, alpha);
        QFETCH(bool, fin);
        QFETCH(double, cmGap);
        const Point fixed = runAt(alpha, false, fin), tilted = runAt(alpha, true, fin);
        QVERIFY(fixed.handed);
        QVERIFY2(tilted.handed, "the tilted point was refused");
        QVERIFY2(std::fabs(tilted.CL - fixed.CL) < 1e-3, qPrintable(QString("CL %1 tilted, %2 fixed").arg(tilted.CL).arg(fixed.CL)));
        QVERIFY2(std::fabs(tilted.Cm - fixed.Cm) < cmGap, qPrintable(QString("Cm %1 tilted, %2 fixed").arg(tilted.Cm).arg(fixed.Cm)));
    }
};

QTEST_GUILESS_MAIN(TestWakeCuts)
#include "test_wakecuts.moc"
