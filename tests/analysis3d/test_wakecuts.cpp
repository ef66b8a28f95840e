// A thick tail in the main wing's wake: on the tilted geometry the wake runs along the stream,
// so at some angles its sheet passes through the elevator; on the fixed one an elevator set in
// the wing's plane has the sheet run along its chord and leave through its trailing edge. The
// run must still give the plane's lift, moment and induced drag, as a geometry whose wake runs
// clear of the tail gives them.

#include "StabilityPlaneFixture.h"
#include "analysis3d/RunRequest.h"

#include <QTest>

#include <cmath>
#include <optional>

namespace {

struct Point
{
    bool handed = false;
    double CL = 0.0, Cm = 0.0, ICd = 0.0;
};

// The elevator's leading edge height and tilt, when not the fixture's (3 cm up, -2°).
struct Elevator
{
    double z = 0.03, tilt = -2.0;
};

Point runAt(double alpha, bool tilted, bool fin, std::optional<Elevator> elevator = std::nullopt)
{
    StabilityPlaneFixture fx(true);
    if (elevator) {
        fx.plane->WingLEPos[Plane::ElevatorIndex].z = elevator->z;
        fx.plane->WingTilt[Plane::ElevatorIndex] = elevator->tilt;
    }
    if (!fin) {
        fx.plane->HasFin = false;
        fx.wingSlots[3] = nullptr;
    }
    if (elevator || !fin) fx.remesh();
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
    sweep.pointSink = [&](int, double, double) { point = {true, engine.CL, engine.Cm, engine.ICd}; };
    QString refusal;
    request.Start(engine, sweep, nullptr, &refusal);
    return point;
}

QString describe(const char *what, double got, double expected)
{
    return QString("%1 %2, expected %3").arg(what).arg(got, 0, 'g', 5).arg(expected, 0, 'g', 5);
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
        QVERIFY2(std::fabs(tilted.CL - fixed.CL) < 1e-3, qPrintable(describe("CL", tilted.CL, fixed.CL)));
        QVERIFY2(std::fabs(tilted.Cm - fixed.Cm) < cmGap, qPrintable(describe("Cm", tilted.Cm, fixed.Cm)));
        // The elevator's trailing vortices lie close to the wing's sheet in the far field: before,
        // the tilted run's induced drag fell (0.00253 against 0.00463 at 4°).
        QVERIFY2(std::fabs(tilted.ICd - fixed.ICd) < 0.02 * fixed.ICd, qPrintable(describe("CDi", tilted.ICd, fixed.ICd)));
    }

    // The elevator set in the wing's plane (no tilt, leading edge at the wing's height): on the
    // fixed geometry the sheet runs along its chord and leaves through its trailing edge, the
    // two trailing panels on either side of it; a millimetre or a few off, it leaves through a
    // skin ahead of the edge. Compared with the elevator 3 cm above the plane, clear of the sheet.
    void elevatorInTheWakePlane_data()
    {
        QTest::addColumn<double>("z");
        QTest::addColumn<bool>("tilted");
        QTest::addColumn<bool>("fin"); // without it the half system is solved
        // Before: CL -3.63, Cm 13.4 in the plane, reported as sound; 1 mm down and 3 mm up
        // refused for their induced drag (0.00067 against 0.00136 at 3 mm).
        QTest::newRow("in the plane") << 0.0 << false << true;
        QTest::newRow("in the plane, half system") << 0.0 << false << false;
        QTest::newRow("1 mm down") << -0.001 << false << true;
        QTest::newRow("3 mm up") << 0.003 << false << true;
        QTest::newRow("3 mm up, half system") << 0.003 << false << false;
        QTest::newRow("in the plane, tilted") << 0.0 << true << true;
        QTest::newRow("3 mm up, tilted, half system") << 0.003 << true << false;
    }
    void elevatorInTheWakePlane()
    {
        QFETCH(double, z);
        QFETCH(bool, tilted);
        QFETCH(bool, fin);
        const double alpha = 2.0;
        const Point clear = runAt(alpha, tilted, fin, Elevator{0.03, 0.0});
        const Point in = runAt(alpha, tilted, fin, Elevator{z, 0.0});
        QVERIFY(clear.handed);
        QVERIFY2(in.handed, "the point was refused");
        QVERIFY2(std::fabs(in.CL - clear.CL) < 1e-3, qPrintable(describe("CL", in.CL, clear.CL)));
        QVERIFY2(std::fabs(in.Cm - clear.Cm) < 2e-3, qPrintable(describe("Cm", in.Cm, clear.Cm)));
        // The tail's height changes the two sheets' mutual drag by a few per cent.
        QVERIFY2(std::fabs(in.ICd - clear.ICd) < 0.05 * clear.ICd, qPrintable(describe("CDi", in.ICd, clear.ICd)));
    }
};

QTEST_GUILESS_MAIN(TestWakeCuts)
#include "test_wakecuts.moc"
