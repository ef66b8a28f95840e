// The stability run on a small plane (main wing with a flap, elevator, fin), thin and thick:
// control settings, trim, derivatives against independent figures, eigenmodes against their
// classical approximations and an independent root finder, and the run's answers to bad input.

#include "StabilityPlaneFixture.h"

#include "analysis3d/PolarDefinition.h"
#include "analysis3d/StabilityRun.h"
#include "core/TaskFeedback.h"
#include "plane/WOpp.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>

namespace {

constexpr double kG = 9.81;
constexpr double kPi = 3.14159265358979;

// Builds the whole chain one test needs: mesh fixture, engine, stability run and feedback. The run
// holds a reference to the engine, so the engine is declared first and destroyed after it. The
// observers capture this, so a Run must stay at the address where it was built.
struct Run
{
    StabilityPlaneFixture fx;
    std::unique_ptr<PanelAnalysis> engine = std::make_unique<PanelAnalysis>();
    std::unique_ptr<StabilityRun> run;
    TaskFeedback feedback;
    QString log;
    int points = 0;
    double lastCL = 0.0;

    explicit Run(bool thick, bool plane = true, bool elevator = true)
        : fx(thick, plane, elevator)
    {
        fx.attach(*engine);
        engine->feedback = &feedback;
        feedback.logObserver = [this](const QString &t) { log += t; };
        run = std::make_unique<StabilityRun>(*engine);
        // Called for a finished point. The CL is read here because the engine's value belongs to
        // the point just computed; a control position that is skipped adds nothing to points,
        // which is how the tests tell a trimmed position from a refused one.
        run->onPoint = [this](double) {
            ++points;
            lastCL = engine->CL;
        };
    }
    // One control value (or the range when sequence is set).
    bool go(double ctrl = 0.0, double ctrlMax = 0.0, double step = 1.0)
    {
        // The last entry sets the sequence flag from the two limits. go(1.0, 1.0) is a single
        // value, while go(0.5) leaves ctrlMax at 0 and so asks for a range from 0.5 down to 0.
        fx.setUp(*engine, *run, {ctrl, ctrlMax, step, ctrlMax != ctrl});
        // Feedback, log and points start afresh on each call, so one Run can be flown twice with a
        // changed polar. A cancel left by an earlier call is not meant to carry over. lastCL is
        // not cleared and keeps its old value if the new call yields no point.
        feedback.reset();
        log.clear();
        points = 0;
        return run->StabilityLoop();
    }
};

// Characteristic polynomial of a 4 × 4 matrix by Faddeev–LeVerrier and its roots by
// Durand–Kerner: an eigenvalue route that shares nothing with the engine's.
void independentEigenvalues(const double (&A)[4][4], std::complex<double> out[4])
{
    double M[4][4] = {}, AM[4][4];
    double c[5];
    c[4] = 1.0;
    for (int k = 1; k <= 4; ++k) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0.0;
                for (int l = 0; l < 4; ++l) s += A[i][l] * M[l][j];
                AM[i][j] = s;
            }
        // AM holds the finished product before M is overwritten; writing into M directly would
        // feed half-updated values into the product.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) M[i][j] = AM[i][j] + (i == j ? c[5 - k] : 0.0);
        double tr = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int l = 0; l < 4; ++l) tr += A[i][l] * M[l][i];
        c[4 - k] = -tr / k;
    }
    const auto p = [&c](std::complex<double> z) { return (((z + c[3]) * z + c[2]) * z + c[1]) * z + c[0]; };
    std::complex<double> z[4];
    // The starting points must be distinct, or the product of differences below becomes zero, and
    // not all real, or the iteration on real coefficients could never reach a complex pair. The
    // powers give magnitudes of about 10, 9.85, 9.70 and 9.56 at angles 0°, 66°, 132° and 198°.
    for (int k = 0; k < 4; ++k) z[k] = std::pow(std::complex<double>(0.4, 0.9), k) * 10.0;
    // A fixed number of passes with no convergence test: once the roots are found p(z) is
    // practically zero and further passes leave them in place. Each new z[i] is used at once for
    // the roots after it.
    for (int it = 0; it < 2000; ++it)
        for (int i = 0; i < 4; ++i) {
            std::complex<double> d = 1.0;
            for (int j = 0; j < 4; ++j)
                if (j != i) d *= z[i] - z[j];
            z[i] -= p(z[i]) / d;
        }
    for (int k = 0; k < 4; ++k) out[k] = z[k];
}

// Distance from v to the closest of the four values in set. The independent roots come out in an
// order unrelated to the engine's, so comparing them index by index would fail.
double nearest(const std::complex<double> &v, const std::complex<double> *set)
{
    double best = 1e300;
    for (int k = 0; k < 4; ++k) best = std::min(best, std::abs(v - set[k]));
    return best;
}

// Turns v about the axis through the origin by an angle in radians and writes the result to out.
// The axis may have any length but zero, since it is normalised here. With axis (0,1,0), 90° and v
// = (1,0,0) the result is (0,0,-1). A point must first be taken relative to a point on the axis.
std::complex<double> rodrigues(const Vector3d &axis, double angle, const Vector3d &v, Vector3d &out)
{
    const Vector3d k = axis * (1.0 / axis.VAbs());
    out = v * std::cos(angle) + k.cross(v) * std::sin(angle) + k * (k.dot(v) * (1.0 - std::cos(angle)));
    return {};
}

// Compares the geometry vectors of the engine's current panels with a copy taken earlier. The
// tolerance is absolute and close to rounding level, so geometry built twice from the same start
// passes while an added rotation does not. ref must hold at least panelCount panels.
bool samePanels(const PanelAnalysis &e, const std::vector<Panel> &ref)
{
    for (int p = 0; p < e.panelCount; ++p) {
        const Panel &a = e.panels[p], &b = ref[size_t(p)];
        if ((a.normal - b.normal).VAbs() > 1e-14 || (a.collPoint - b.collPoint).VAbs() > 1e-14
            || (a.vortexA - b.vortexA).VAbs() > 1e-14 || (a.ctrlPoint - b.ctrlPoint).VAbs() > 1e-14)
            return false;
    }
    return true;
}

} // namespace

// Qt Test calls the private slots one after another; a slot ending in _data fills the table whose
// rows the slot of the same name reads with QFETCH. Each test builds its own Run or fixture, so
// none relies on what another left behind.
class TestStabilityRun : public QObject
{
    Q_OBJECT

private slots:
    void trim_data();
    void trim();
    void turnOfBankedTrim();
    void speedDerivativeOfThinSurfaces();
    void pitchStiffnessMatchesFixedSpeedSlope_data();
    void pitchStiffnessMatchesFixedSpeedSlope();
    void neutralPointCancelsPitchStiffness();
    void modes_data();
    void modes();
    void controlsNumberedAsTheControlList();
    void controlSettings_data();
    void controlSettings();
    void flapTurnsWithItsTiltedWing();
    void loneWingFlaps();
    void controlDerivatives();
    void rangeAndPoints();
    void progressOverTheWholeRun_data();
    void progressOverTheWholeRun();
    void badInput_data();
    void badInput();
};

void TestStabilityRun::trim_data()
{
    QTest::addColumn<bool>("thick");
    QTest::addColumn<double>("phi");
    QTest::newRow("thin level") << false << 0.0;
    QTest::newRow("thin banked") << false << 30.0;
    QTest::newRow("thick level") << true << 0.0;
    QTest::newRow("thick banked") << true << 30.0;
}

void TestStabilityRun::trim()
{
    QFETCH(bool, thick);
    QFETCH(double, phi);
    Run r(thick);
    r.fx.polar.bankAngle = phi;
    QVERIFY(r.go());
    QCOMPARE(r.points, 1);
    const StabilityRun &s = *r.run;
    const WPolar &p = r.fx.polar;
    // Dynamic pressure at the trimmed speed. It scales the moment limit below, so the check is on
    // a moment coefficient of 1e-6 and does not depend on the size of the plane.
    const double q = 0.5 * p.density * s.u0 * s.u0;
    QVERIFY2(std::fabs(s.moment0.y) < 1e-6 * q * p.refArea * r.fx.plane->MainWing.MAC,
             qPrintable(QString::number(s.moment0.y)));
    const double a = s.alphaEq * kPi / 180.0;
    // The wind blows along (cos a, 0, sin a) in body axes, so lift is the force component along
    // the perpendicular (-sin a, 0, cos a).
    const double lift = s.force0.dot(Vector3d(-std::sin(a), 0.0, std::cos(a)));
    // In a banked turn only the vertical part of the lift carries the weight. For the 2 kg plane
    // at 30° the lift has to be 19.62 / 0.866 = 22.66 N instead of 19.62 N, hence a higher trim
    // speed.
    QVERIFY(std::fabs(lift * std::cos(phi * kPi / 180.0) - p.mass * kG) < 1e-9 * p.mass * kG);
    QVERIFY(r.log.contains(QString::fromUtf8("      Searching for zero-moment angle... Alpha=")));
    QVERIFY(r.log.contains("      Calculating speed to balance the weight...VInf = "));
    QCOMPARE(r.log.contains("      Turn radius ="), phi != 0.0);
    // The point's lift carries the weight too (the trimmed strengths, not a perturbed set).
    QVERIFY(std::fabs(r.lastCL * q * p.refArea * std::cos(phi * kPi / 180.0) - p.mass * kG) < 0.02 * p.mass * kG);
}

void TestStabilityRun::turnOfBankedTrim()
{
    Run r(false);
    r.fx.polar.bankAngle = 30.0;
    QVERIFY(r.go());
    // The mass that flies the same trim at 10 m/s: u0 goes with the square root of the mass.
    r.fx.polar.mass *= std::pow(10.0 / r.run->u0, 2.0);
    // At an unchanged trim angle lift grows with the square of the speed, so scaling the mass by
    // (10/u0)² must bring the speed to exactly 10 m/s. A first speed of 20 m/s, for example, would
    // need a quarter of the mass.
    QVERIFY(r.go());
    QVERIFY(std::fabs(r.run->u0 - 10.0) < 1e-9);
    // The radius is u0²/(g·tan φ) = 100 / (9.81 × 0.5774) = 17.66 m. The added 0.005 covers the
    // rounding of that figure to two decimals.
    QVERIFY(std::fabs(r.run->turnRadius - 17.66) < 1e-3 * 17.66 + 0.005);
    // The turn rate is u0 over the radius, 10 / 17.66 = 0.566 rad/s. Its body components are the
    // next two figures: 0.566 × sin 30° = 0.283 in pitch and 0.566 × cos 30° = 0.490 in yaw, with
    // nothing left in roll.
    QVERIFY(std::fabs(r.run->turnRate - 0.566) < 1e-3);
    QVERIFY(std::fabs(r.run->pitchRate - 0.283) < 1e-3);
    QVERIFY(std::fabs(r.run->yawRate - 0.490) < 1e-3);
    QCOMPARE(r.run->rollRate, 0.0);
    QVERIFY(r.log.contains(QString::fromUtf8("      Phi         =30.00°\n")));
    QVERIFY(r.log.contains("      Turn radius =17.66\n"));
    QVERIFY(r.log.contains("      Pitch rate  = 0.28\n"));
}

void TestStabilityRun::speedDerivativeOfThinSurfaces()
{
    Run r(false);
    QVERIFY(r.go());
    const StabilityRun &s = *r.run;
    const WPolar &p = r.fx.polar;
    // The expected value is small but not zero. A force that grows with u² changes by 0.02·u0 +
    // 0.0001 for a step of 0.01 m/s; the second term is what a one-sided difference leaves over
    // the true slope. Relative to the weight coefficient m·g/(q·S) it amounts to 0.01/u0.
    const double expected = -(0.01 / s.u0) * p.mass * kG / (0.5 * p.density * s.u0 * s.u0 * p.refArea);
    QVERIFY2(std::fabs(s.Czu - expected) < 1e-6, qPrintable(QString("%1 %2").arg(s.Czu).arg(expected)));
}

void TestStabilityRun::pitchStiffnessMatchesFixedSpeedSlope_data()
{
    QTest::addColumn<bool>("thick");
    QTest::newRow("thin") << false;
    QTest::newRow("thick") << true;
}

void TestStabilityRun::pitchStiffnessMatchesFixedSpeedSlope()
{
    QFETCH(bool, thick);
    Run r(thick);
    QVERIFY(r.go());
    const double alphaEq = r.run->alphaEq, Cma = r.run->Cma;
    // A negative slope means a rise in angle brings a nose-down moment. It also ensures that the
    // relative tolerance at the end is not taken on a slope near zero.
    QVERIFY(Cma < 0.0);

    // Cm(α) of a fixed-speed sweep about the trimmed angle, same mesh, same CoG.
    StabilityPlaneFixture fx(thick);
    fx.polar.polarType = WPolar::FixedSpeed;
    fx.polar.QInf = r.run->u0;
    PanelAnalysis engine;
    fx.attach(engine);
    // Half a degree to each side of the trim with a step of one degree gives exactly two points,
    // whose chord is centred on the trimmed angle.
    engine.alpha = alphaEq - 0.5;
    engine.alphaMax = alphaEq + 0.5;
    engine.alphaDelta = 1.0;
    // Thick surfaces: the moment of every panel's pressure, tip patches included (the polar's
    // own Cm sums the strips only).
    std::vector<double> cm;
    QVERIFY(engine.AlphaLoop([&](int i, double) {
        if (!thick) {
            cm.push_back(engine.Cm);
            return;
        }
        cm.push_back(fx.pressureCm(engine, i));
    }));
    QCOMPARE(int(cm.size()), 2);
    // The sweep is in degrees and Cma is per radian, so the difference is divided by 0.01745. A
    // drop of 0.01 in Cm over the degree is a slope of -0.573.
    const double slope = (cm[1] - cm[0]) / (1.0 * kPi / 180.0);
    QVERIFY2(std::fabs(Cma - slope) < 0.02 * std::fabs(slope), qPrintable(QString("%1 %2").arg(Cma).arg(slope)));
}

void TestStabilityRun::neutralPointCancelsPitchStiffness()
{
    Run r(false);
    QVERIFY(r.go());
    StabilityRun &s = *r.run;
    // Copied now because s refers to the run itself, and the second round of derivatives below
    // overwrites its members.
    const double before = s.Cma, xnp = s.XNP;
    QVERIFY(r.log.contains(QString("      Neutral Point position=%1m").arg(xnp, 10, 'f', 5)));
    // The same trimmed state seen from a CoG at the neutral point (a trim there has no
    // zero-moment angle to find): the trimmed moment about it, then the derivatives again.
    const int N = r.engine->panelCount;
    const double a = s.alphaEq * kPi / 180.0;
    // Uniform onset flow at the trimmed speed and angle, stored by component: the first N entries
    // are x, the next N are y and stay zero, the last N are z.
    std::vector<double> field(size_t(3 * N), 0.0);
    for (int p = 0; p < N; ++p) {
        field[size_t(p)] = s.u0 * std::cos(a);
        field[size_t(p + 2 * N)] = s.u0 * std::sin(a);
    }
    r.engine->polar.cog.x = xnp;
    Vector3d F;
    // The moment goes straight into the run's moment0, replacing the one about the old CoG. The
    // force goes to a separate F, because shifting the reference point must change the moment but
    // leave the force as it was.
    s.ComputeForces(r.engine->mu.data(), r.engine->sigma.data(), s.alphaEq, field.data(), F, s.moment0);
    QVERIFY((F - s.force0).VAbs() < 1e-12 * s.force0.VAbs());
    s.ComputeStabilityDerivatives();
    s.LogDerivatives();
    QVERIFY2(std::fabs(s.Cma) < 0.02 * std::fabs(before), qPrintable(QString("%1 %2").arg(s.Cma).arg(before)));
}

void TestStabilityRun::modes_data()
{
    QTest::addColumn<bool>("thick");
    QTest::newRow("thin") << false;
    QTest::newRow("thick") << true;
}

void TestStabilityRun::modes()
{
    QFETCH(bool, thick);
    Run r(thick);
    QVERIFY(r.go());
    const StabilityRun &s = *r.run;
    const double m = r.fx.polar.mass;

    const double phugoid = std::abs(s.eigenLong[2]);
    // Lanchester's phugoid frequency √2·g/u0 depends on the speed alone; at 14 m/s it is 0.99
    // rad/s. It ignores drag and pitch dynamics, hence the wide 20 % margin.
    const double lanchester = std::sqrt(2.0) * kG / s.u0;
    QVERIFY2(std::fabs(phugoid - lanchester) < 0.2 * lanchester, qPrintable(QString("%1 %2").arg(phugoid).arg(lanchester)));

    const double roll = s.eigenLat[0].real();
    // Pure rolling against its own damping: the rate decays with Lp over the roll inertia. The
    // mode must be a single real root, so its imaginary part is compared with zero.
    const double rollApprox = s.Lp / s.Is[0][0];
    QCOMPARE(s.eigenLat[0].imag(), 0.0);
    QVERIFY2(std::fabs(roll - rollApprox) < 0.1 * std::fabs(rollApprox), qPrintable(QString("%1 %2").arg(roll).arg(rollApprox)));

    // Short period with u and θ frozen: the (w, q) block.
    const double a = s.Zw / m, b = s.u0 + s.Zq / m, c = s.Mw / s.Is[1][1], d = s.Mq / s.Is[1][1];
    // The two roots of the block are (a + d ± disc)/2. The square root is taken as complex because
    // its argument is negative when the mode oscillates: a = -4, b = 10, c = -10, d = -6 gives
    // √-396 = 19.9i and roots -5 ± 9.95i.
    const std::complex<double> disc = std::sqrt(std::complex<double>((a - d) * (a - d) + 4.0 * b * c));
    const std::complex<double> sp = (a + d - disc) / 2.0;
    const std::complex<double> sp1 = (a + d + disc) / 2.0;
    // Both roots are candidates, since which one of a conjugate pair the run stores first is not
    // part of what is tested.
    const std::complex<double> best = std::abs(s.eigenLong[0] - sp) < std::abs(s.eigenLong[0] - sp1) ? sp : sp1;
    QVERIFY2(std::abs(s.eigenLong[0] - best) < 0.1 * std::abs(best),
             qPrintable(QString("%1%2i %3%4i").arg(s.eigenLong[0].real()).arg(s.eigenLong[0].imag()).arg(best.real()).arg(best.imag())));

    // Every eigenvalue from an independent route, and the logged matrices are the ones used.
    std::complex<double> lon[4], lat[4];
    independentEigenvalues(s.ALong, lon);
    independentEigenvalues(s.ALat, lat);
    for (int k = 0; k < 4; ++k) {
        // The limit is relative for large eigenvalues and becomes an absolute 1e-6 once the
        // magnitude falls below 1, where a slow mode could otherwise ask for more digits than the
        // iteration gives.
        QVERIFY(nearest(s.eigenLong[k], lon) < 1e-6 * std::max(1.0, std::abs(s.eigenLong[k])));
        QVERIFY(nearest(s.eigenLat[k], lat) < 1e-6 * std::max(1.0, std::abs(s.eigenLat[k])));
    }
    QVERIFY(r.log.contains(QString("        %1      %2").arg(s.ALong[0][0], 14, 'g', 6).arg(s.ALong[0][1], 14, 'g', 6)));

    WOpp opp;
    s.FillStabilityResults(opp);
    // The operating point keeps all the modes in one array: the longitudinal ones keep their index
    // and the lateral ones begin at 4.
    QCOMPARE(opp.EigenValue[2], s.eigenLong[2]);
    QCOMPARE(opp.EigenValue[4], s.eigenLat[0]);
    QCOMPARE(opp.Cma, s.Cma);
    QCOMPARE(opp.ALat[1][1], s.ALat[1][1]);
}

void TestStabilityRun::controlsNumberedAsTheControlList()
{
    // A plane with and without elevator, with a second wing that carries flaps of its own: the
    // run's indexes are the rows of the polar's control list, the second wing has none.
    for (const bool elevator : {true, false}) {
        StabilityPlaneFixture fx(false, true, elevator);
        fx.plane->Biplane = true;
        fx.plane->SecondWing.CopyFrom(fx.plane->MainWing);
        fx.plane->SecondWing.ComputeGeometry();
        ControlTarget t;
        t.polar = &fx.polar;
        t.plane = fx.plane.get();
        for (int k = 0; k < 4; ++k) t.wings[k] = fx.wingSlots[k];
        // Slot 1 is pointed at the second wing by hand, so that the target really offers its flaps
        // and their absence from the list is a result, not a lack of data.
        t.wings[1] = &fx.plane->SecondWing;
        int count = 0;
        const std::vector<ControlEntry> list = ControlList(t, count);
        const QList<PolarDefinition::StabControl> rows = PolarDefinition::StabControls(fx.plane.get(), nullptr, fx.foils);
        QCOMPARE(count, int(rows.size()));
        QCOMPARE(int(list.size()), int(rows.size()));
        for (const ControlEntry &c : list) {
            QVERIFY(c.wing != Plane::SecondWingIndex);
            QCOMPARE(c.wing, rows.at(c.index).wingIndex);
            QCOMPARE(c.surface == nullptr, rows.at(c.index).flap == 0);
        }
        // The first flap follows the tilts.
        QCOMPARE(list[elevator ? 2 : 1].index, elevator ? 2 : 1);
        // An entry's surface is null for a tilt and set for a flap. With an elevator the rows are
        // wing tilt, elevator tilt, then flaps, so the first flap has index 2; without one it
        // moves up to 1.
        QVERIFY(list[elevator ? 2 : 1].surface);
    }
}

void TestStabilityRun::controlSettings_data()
{
    QTest::addColumn<bool>("thick");
    QTest::addColumn<bool>("bcOnly");
    QTest::newRow("thin, boundary data") << false << true;
    QTest::newRow("thin, nodes") << false << false;
    QTest::newRow("thick, boundary data") << true << true;
    QTest::newRow("thick, nodes") << true << false;
}

void TestStabilityRun::controlSettings()
{
    QFETCH(bool, thick);
    QFETCH(bool, bcOnly);
    StabilityPlaneFixture fx(thick);
    PanelAnalysis engine;
    fx.attach(engine);
    engine.CountPanels();
    // Wing tilt, elevator tilt, the two flaps.
    fx.polar.controlGains[0] = 1.5;
    fx.polar.controlGains[1] = -2.0;
    fx.polar.controlGains[2] = 4.0;
    fx.polar.controlGains[3] = 4.0;
    const ControlTarget t = ControlTarget::Of(engine);

    int n = 0;
    QString once, twice;
    // Each angle is gain times control: 1.5 × 1.2 = 1.80° for the wing, -2.0 × 1.2 = -2.40° for
    // the elevator and 4.0 × 1.2 = 4.80° for each flap. The elevator's total is -4.40° because it
    // is built in at -2.00°.
    QVERIFY(ApplyControlSettings(t, 1.2, n, once, bcOnly));
    QCOMPARE(n, 4);
    const std::vector<Panel> p1(engine.panels, engine.panels + engine.panelCount);
    const std::vector<Vector3d> n1(engine.nodes, engine.nodes + engine.nodeCount);
    // The same setting applied again must give the same geometry, since each call sets out from
    // the saved mesh. If rotations added up, the wing would stand at 3.60° now.
    QVERIFY(ApplyControlSettings(t, 1.2, n, twice, bcOnly));
    QCOMPARE(twice, once);
    QVERIFY(samePanels(engine, p1));
    for (int k = 0; k < engine.nodeCount; ++k) QVERIFY((engine.nodes[k] - n1[size_t(k)]).VAbs() < 1e-15);
    QVERIFY(once.contains(QString::fromUtf8("         Rotating the wing by  1.80°, total angle is  1.80°\n")));
    QVERIFY(once.contains(QString::fromUtf8("         Rotating the elevator by -2.40°, total angle is -4.40°\n")));
    QCOMPARE(once.count(QString::fromUtf8("         Rotating the flap by  4.80°, total angle is  4.80°\n")), 2);
    // With bcOnly the panels' boundary data turn while the nodes stay where they were saved;
    // without it the nodes move too.
    QCOMPARE(bool((engine.nodes[engine.panels[0].nodeLA] - engine.savedNodes[engine.panels[0].nodeLA]).VAbs() > 0.0),
             !bcOnly);

    // At 0 nothing moves, yet the active tilts log their line.
    QString zero;
    // Zero is a real setting: it must bring back the saved panels after the deflected call above.
    // A control counts as active by its gain, not by its angle, so four lines are logged here as
    // well.
    QVERIFY(ApplyControlSettings(t, 0.0, n, zero, bcOnly));
    QVERIFY(samePanels(engine, std::vector<Panel>(engine.savedPanels, engine.savedPanels + engine.panelCount)));
    QVERIFY(zero.contains(QString::fromUtf8("         Rotating the wing by  0.00°, total angle is  0.00°\n")));
    QVERIFY(zero.contains(QString::fromUtf8("         Rotating the elevator by  0.00°, total angle is -2.00°\n")));
    QCOMPARE(zero.count("Rotating"), 4);
}

void TestStabilityRun::flapTurnsWithItsTiltedWing()
{
    StabilityPlaneFixture fx(false);
    PanelAnalysis engine;
    fx.attach(engine);
    engine.CountPanels();
    const ControlTarget t = ControlTarget::Of(engine);
    const Surface *flap = nullptr;
    const PanelMeshSurface *record = nullptr;
    int count = 0;
    for (const ControlEntry &c : ControlList(t, count))
        if (c.index == 3) flap = c.surface, record = c.flap;
    // Index 3 follows the wing tilt, the elevator tilt and the first flap. Without this guard a
    // changed numbering would lead to a null pointer below.
    QVERIFY(flap && record && !record->flapPanels.empty());
    const int p = record->flapPanels[0];
    // Start values come from the saved panels, so they stay undeflected through both passes of the
    // loop.
    const Vector3d n0 = engine.savedPanels[p].normal;
    const Vector3d c0 = engine.savedPanels[p].ctrlPoint;

    fx.polar.controlGains[0] = 5.0;  // wing tilt
    fx.polar.controlGains[3] = 10.0; // the right flap
    for (const bool bcOnly : {true, false}) {
        int n = 0;
        QString log;
        QVERIFY(ApplyControlSettings(t, 1.0, n, log, bcOnly));
        // Flap about the untilted hinge, then the tilt: the same as the tilted hinge after the tilt.
        Vector3d nf, nt, cf, ct;
        rodrigues(flap->hingeVector, 10.0 * kPi / 180.0, n0, nf);
        rodrigues(Vector3d(0, 1, 0), 5.0 * kPi / 180.0, nf, nt);
        // Normals are directions and turn as they are, but a point must be measured from a point
        // on the axis: first from the hinge, then from the wing's leading edge, about which the
        // tilt turns. LE is added back in the comparison.
        rodrigues(flap->hingeVector, 10.0 * kPi / 180.0, c0 - flap->hingePoint, cf);
        const Vector3d LE = fx.plane->WingLE(0);
        rodrigues(Vector3d(0, 1, 0), 5.0 * kPi / 180.0, cf + flap->hingePoint - LE, ct);
        QVERIFY2((engine.panels[p].normal - nt).VAbs() < 1e-9, bcOnly ? "boundary data" : "nodes");
        if (bcOnly) QVERIFY((engine.panels[p].ctrlPoint - (ct + LE)).VAbs() < 1e-9);
    }
}

void TestStabilityRun::loneWingFlaps()
{
    StabilityPlaneFixture fx(false, false);
    PanelAnalysis engine;
    fx.attach(engine);
    engine.CountPanels();
    fx.polar.controlGains[0] = 0.0;
    fx.polar.controlGains[1] = 2.0;
    const ControlTarget t = ControlTarget::Of(engine);
    int n = 0;
    QString log;
    QVERIFY(ApplyControlSettings(t, 1.5, n, log, true));
    // Without elevator the lone wing has no tilt entry, so gain 0 is the first flap and gain 1 the
    // second. Both are counted, though the one with zero gain logs no line.
    QCOMPARE(n, 2);
    QCOMPARE(log, QString::fromUtf8("         Rotating the flap by  3.00°, total angle is  3.00°\n"));
    // Only the second flapped surface turned, by 3°.
    int count = 0;
    const std::vector<ControlEntry> list = ControlList(t, count);
    QCOMPARE(int(list.size()), 2);
    for (int p = 0; p < engine.panelCount; ++p) {
        const Vector3d &a = engine.panels[p].normal, &b = engine.savedPanels[p].normal;
        // The angle between the two normals from sine and cosine together. An arccosine loses
        // about half its digits near zero, too many for the 1e-9 limit on panels that must not
        // have turned.
        const double turn = std::atan2(a.cross(b).VAbs(), a.dot(b));
        QVERIFY(std::fabs(turn - (list[1].flap->IsFlapPanel(p) ? 3.0 * kPi / 180.0 : 0.0)) < 1e-9);
    }
}

void TestStabilityRun::controlDerivatives()
{
    // No active control: the fields are cleared and the message logged.
    {
        Run r(false);
        // Values other than zero are planted first, so the zeros found afterwards show that the
        // run cleared the fields.
        r.run->Xde = r.run->Mde = 7.0;
        QVERIFY(r.go());
        QVERIFY(r.log.contains("\n      No active control - skipping control derivatives\n\n\n"));
        QCOMPARE(r.run->Mde, 0.0);
        QCOMPARE(r.run->Xde, 0.0);
    }
    // A flap's derivatives follow the sign of its gain, not its size; the elevator pitches down.
    double mde[2] = {};
    for (int s = 0; s < 2; ++s) {
        Run r(false);
        // The control value is 0 in both runs, so both trim with undeflected flaps and only the
        // sign of the gains can tell their derivatives apart. Hence the two moments should nearly
        // cancel.
        r.fx.polar.controlGains[2] = r.fx.polar.controlGains[3] = s == 0 ? 2.0 : -5.0;
        QVERIFY(r.go());
        QVERIFY(!r.log.contains("No active control"));
        mde[s] = r.run->Mde;
    }
    QVERIFY(std::fabs(mde[0] + mde[1]) < 0.02 * std::fabs(mde[0]));
    {
        Run r(false);
        r.fx.polar.controlGains[1] = 1.0;
        QVERIFY(r.go(1.0, 1.0));
        QVERIFY(r.run->Mde < 0.0);
        QVERIFY(r.run->Zde < 0.0);
        // The point's geometry is the trimmed one: the extra 0.001 rad is gone.
        const ControlTarget t = ControlTarget::Of(*r.engine);
        const std::vector<Panel> after(r.engine->panels, r.engine->panels + r.engine->panelCount);
        int n = 0;
        QString log;
        // This rebuilds the geometry of control 1.0 from the saved mesh. Had the run left its
        // small extra deflection in place, the panels copied before would differ from it by far
        // more than samePanels allows.
        ApplyControlSettings(t, 1.0, n, log, true);
        QVERIFY(samePanels(*r.engine, after));
    }
}

void TestStabilityRun::rangeAndPoints()
{
    double step = 1.0;
    // The step is passed by reference because the count also gives it the sign of the range: 2 to
    // 0 with step 1 returns 3 and turns the step into -1. Both ends count, so 0 to 10 by 0.1 is
    // 101 values; the limit on points is not applied here.
    QCOMPARE(StabilityRun::ControlCount(0.0, 2.0, step, true), 3);
    QCOMPARE(StabilityRun::ControlCount(0.0, 10.0, step = 0.1, true), 101);
    QCOMPARE(StabilityRun::ControlCount(2.0, 0.0, step = 1.0, true), 3);
    QCOMPARE(step, -1.0);
    QCOMPARE(StabilityRun::ControlCount(0.0, 2.0, step = 1.0, false), 1);
    QCOMPARE(StabilityRun::ControlCount(1.0, 1.0, step = 1.0, true), 1);

    // Elevator gain 1 over 0, 1, 2: one point per value, each with the speed of its own trim.
    Run r(false);
    r.fx.polar.controlGains[1] = 1.0;
    std::vector<double> ctrls, speeds;
    r.run->onPoint = [&](double c) {
        ctrls.push_back(c);
        speeds.push_back(r.engine->qInf);
    };
    QVERIFY(r.go(0.0, 1.0, 1.0));
    QCOMPARE(int(ctrls.size()), 2);
    QCOMPARE(ctrls[1], 1.0);
    // More elevator pushes the nose down and trims at a smaller angle, which needs more speed for
    // the same weight.
    QVERIFY(speeds[1] > speeds[0]);
    QVERIFY(r.log.contains("      Calculation for control position  0.00\n"));
    QVERIFY(r.log.contains("      Calculation for control position  1.00\n"));
    QVERIFY(r.log.contains(QString::fromUtf8("         Rotating the elevator by  1.00°, total angle is -1.00°\n")));
    QVERIFY(r.log.contains("Finished operating point calculation for control position  1.00"));
    QVERIFY(r.log.contains("   Mass=       2.000 kg\n"));

    // More than 99 points: the warning, then at most 100; the cancel from the box stops the run.
    QString warned;
    r.feedback.warningObserver = [&](const QString &, const QString &text) {
        warned = text;
        r.feedback.cancel();
    };
    // The range holds 101 values, enough to raise the warning. The observer cancels while the run
    // is under way, and a cancelled run still returns true.
    QVERIFY(r.go(0.0, 10.0, 0.1));
    QCOMPARE(warned, QString("The number of points to be calculated will be limited to 100"));
    QCOMPARE(r.points, 0);
}

void TestStabilityRun::progressOverTheWholeRun_data()
{
    QTest::addColumn<bool>("thick");
    QTest::newRow("thin") << false;
    QTest::newRow("thick") << true;
}

// The bar of a run over four control positions: a quarter of it per position, never beyond its
// end, never going back.
void TestStabilityRun::progressOverTheWholeRun()
{
    QFETCH(bool, thick);
    Run r(thick);
    r.fx.polar.controlGains[1] = 0.5;
    // With a maximum of 400 each of the four positions owns 100 units, so they must begin at 0,
    // 100, 200 and 300.
    r.feedback.setProgressMaximum(400.0);
    QList<double> atPosition;
    double highest = 0.0, last = 0.0;
    bool backwards = false;
    // This replaces the observer set by Run, so it has to append to the log itself. The bar is
    // read at the moment a position announces itself, before that position's own steps move it.
    r.feedback.logObserver = [&](const QString &t) {
        r.log += t;
        if (t.contains("Calculation for control position")) atPosition << r.feedback.progress();
    };
    r.feedback.progressObserver = [&](double v) {
        if (v < last - 1e-9) backwards = true;
        last = v;
        highest = std::max(highest, v);
    };
    QVERIFY(r.go(0.0, 3.0, 1.0));
    // Detached so that last and highest keep the values of the run for the checks below.
    r.feedback.progressObserver = nullptr;
    QCOMPARE(r.points, 4);
    QCOMPARE(atPosition.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::fabs(atPosition[i] - 100.0 * i) < 1e-9, qPrintable(QString("position %1 at %2").arg(i).arg(atPosition[i])));
    QVERIFY2(highest <= 400.0 + 1e-9, qPrintable(QString::number(highest)));
    // The fourth position starts at 300, so its own work must have moved the bar further.
    QVERIFY(last > 300.0);
    QVERIFY(!backwards);
    // The engine's own runs after it take their steps as before, on the run's own feedback.
    QCOMPARE(r.engine->feedback, &r.feedback);
    // An infinite ceiling is no ceiling: a limit set for one control position must not hold back
    // later runs of the engine.
    QVERIFY(std::isinf(r.engine->progressCeiling));
}

void TestStabilityRun::badInput_data()
{
    // kind selects the case in the switch of badInput. trims says whether a point is expected for
    // kinds below 10, and for every kind it is the opposite of the engine's warning flag.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("trims");
    QTest::newRow("zero mass") << 0 << false;
    QTest::newRow("negative mass") << 1 << false;
    QTest::newRow("zero reference area") << 2 << false;
    QTest::newRow("bank 90") << 3 << false;
    QTest::newRow("bank NaN") << 4 << false;
    QTest::newRow("NaN gain") << 5 << true;
    QTest::newRow("200 controls") << 6 << true;
    QTest::newRow("NaN control range") << 7 << false;
    QTest::newRow("zero inertia") << 8 << false;
    QTest::newRow("zero roll inertia") << 9 << false;
    QTest::newRow("CoG 5 m behind") << 10 << false;
    QTest::newRow("near-zero roll inertia") << 11 << false;
}

void TestStabilityRun::badInput()
{
    QFETCH(int, kind);
    QFETCH(bool, trims);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Run r(false);
    WPolar &p = r.fx.polar;
    double ctrl = 0.5;
    switch (kind) {
    case 0: p.mass = 0.0; break;
    case 1: p.mass = -2.0; break;
    case 2: p.refArea = 0.0; break;
    case 3: p.bankAngle = 90.0; break;
    case 4: p.bankAngle = nan; break;
    case 5: p.controlGains[1] = nan; break;
    // The polar claims 200 controls while the fixture's plane has four; the surplus must be
    // ignored and the point still computed.
    case 6:
        p.controlCount = 200;
        for (double &g : p.controlGains) g = 1e-3;
        break;
    case 7: ctrl = nan; break;
    case 8: p.Ixx = p.Iyy = p.Izz = 0.0; break;
    case 9: p.Ixx = 0.0; break; // every mass on the centre line
    case 10: p.CoG.x = 5.0; break;
    // Masses all near the centre line: a radius of gyration of 1 % of the span.
    case 11: p.Ixx = 1e-4 * p.mass * p.refSpan * p.refSpan; break;
    }
    // Bad input is not reported through the return value, which stays true; the log and the
    // engine's warning flag carry it.
    QVERIFY(r.go(ctrl));
    if (kind == 7) {
        QVERIFY(r.log.contains("The control range is not a range of numbers"));
    } else if (kind == 8 || kind == 9) {
        QVERIFY2(r.log.contains("      The inertia Ibxx is zero: the masses of the plane cannot turn it about that axis.\n"),
                 qPrintable(r.log));
        // A zero inertia is refused before the first control position, unlike a failed trim, which
        // is reported for the position it skips.
        QVERIFY(!r.log.contains("Calculation for control position"));
    } else if (kind == 10) {
        QVERIFY2(r.log.contains("      Warning: the centre of gravity x=5.000 m lies far outside the plane"), qPrintable(r.log));
    } else if (kind == 11) {
        QVERIFY2(r.log.contains("      Warning: the inertia Ibxx is very small for the plane's mass and span"), qPrintable(r.log));
        QVERIFY(r.log.contains("Calculation for control position")); // the run goes on
    } else if (!trims) {
        QVERIFY(r.log.contains("      Unsuccessful attempt to trim the model for control position= 0.50 - skipping.\n\n\n"));
    }
    // For the far CoG and the near-zero inertia the warning is what counts, so the number of
    // points is left open.
    if (kind < 10) QCOMPARE(r.points, trims ? 1 : 0);
    // The fixture's own inertia is a plane's: no warning about it.
    if (kind != 11) QVERIFY(!r.log.contains("is very small for the plane's mass and span"));
    QCOMPARE(r.engine->warning, !trims);
    if (kind == 5) QVERIFY(r.log.contains("Control 1 has no valid deflection"));
    if (r.points) {
        QVERIFY(std::isfinite(r.run->u0) && std::isfinite(r.run->alphaEq));
        // The magnitude is not finite as soon as either part of the eigenvalue is NaN or infinite,
        // so one test covers both.
        for (int k = 0; k < 4; ++k) QVERIFY(std::isfinite(std::abs(r.run->eigenLong[k])));
    }
}

// Runs the tests with a core application only, so no display is needed. The .moc include after it
// is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestStabilityRun)
#include "test_stabilityrun.moc"
