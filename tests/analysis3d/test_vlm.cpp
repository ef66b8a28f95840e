// Vortex lattice against published lift slopes (Bertin & Cummings ch. 7; flat rectangular wings
// computed with horseshoes at ¼ and control points at ¾ of each panel).

#include "LatticeFixture.h"
#include "core/TaskFeedback.h"

#include <QTest>

#include <cmath>

namespace {

// The engine takes its angles in degrees, so this factor is needed only where a test does its own
// trigonometry or wants a slope per radian.
constexpr double kDeg = 3.14159265358979 / 180.0;

// Coefficients of the last point a solve reported. They stay zero when no point was reported, so
// callers look at ok before relying on the numbers.
struct Result
{
    double CL = 0.0, CX = 0.0, CY = 0.0, Cl = 0.0, Cn = 0.0, ICd = 0.0, Cm = 0.0;
    bool ok = false;
};

// Solves one incidence with a fresh engine: alpha equal to alphaMax makes the sweep a single
// point. The coefficients are copied inside the callback, while the engine holds that point's
// values. Nothing carries over from one call to the next, so two results differ only by the
// arguments given.
Result solve(const LatticeFixture &lattice, bool vlm1, bool symmetric, double alphaDeg, double speed = 10.0,
             int polarType = 0)
{
    // Each solve attaches its own copy, so a test can pass the same const lattice to several
    // solves.
    LatticeFixture copy = lattice;
    PanelAnalysis engine;
    copy.attach(engine, vlm1, symmetric);
    engine.polar.polarType = WPolarType(polarType);
    engine.polar.QInf = speed;
    engine.alpha = engine.alphaMax = alphaDeg;
    engine.alphaDelta = 1.0;
    Result r;
    r.ok = engine.AlphaLoop([&](int, double) {
        r.CL = engine.CL;
        r.CX = engine.CX;
        r.CY = engine.CY;
        r.Cl = engine.Cl;
        r.Cn = engine.Cn;
        r.ICd = engine.ICd;
        r.Cm = engine.Cm;
    });
    return r;
}

} // namespace

// Qt Test runs each private slot as a test, and liftSlope once for each row of liftSlope_data.
// Every test builds its own lattices and engines, so the slots can run alone or in any order.
class TestVlm : public QObject
{
    Q_OBJECT

private slots:
    void liftSlope_data()
    {
        QTest::addColumn<double>("aspectRatio");
        QTest::addColumn<double>("sweep");
        QTest::addColumn<int>("nx");
        // Counts the panels over the whole span, while the reference labels count them per half:
        // "4 x 2.10" is nx 4 and ny 20.
        QTest::addColumn<int>("ny");
        QTest::addColumn<bool>("cosine");
        // The expected slope is per radian, and the tolerance is relative to it: 3.443 with 1e-3
        // accepts about 3.440 to 3.446.
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("B&C AR 5, 45 deg, 1 x 2.4") << 5.0 << 45.0 << 1 << 8 << false << 3.443 << 1e-3;
        QTest::newRow("B&C AR 5, 45 deg, 4 x 2.10") << 5.0 << 45.0 << 4 << 20 << false << 3.291 << 1e-3;
        QTest::newRow("B&C AR 5, 45 deg, 8 x 2.20") << 5.0 << 45.0 << 8 << 40 << false << 3.238 << 1e-3;
        QTest::newRow("AR 4, 4 x 20") << 4.0 << 0.0 << 4 << 20 << false << 3.735 << 1e-3;
        QTest::newRow("AR 4, 8 x 40") << 4.0 << 0.0 << 8 << 40 << false << 3.675 << 1e-3;
        QTest::newRow("AR 6, 4 x 20") << 6.0 << 0.0 << 4 << 20 << false << 4.345 << 1e-3;
        QTest::newRow("AR 6, 8 x 40") << 6.0 << 0.0 << 8 << 40 << false << 4.282 << 1e-3;
        QTest::newRow("AR 8, 4 x 20") << 8.0 << 0.0 << 4 << 20 << false << 4.719 << 1e-3;
        QTest::newRow("AR 8, 8 x 40") << 8.0 << 0.0 << 8 << 40 << false << 4.655 << 1e-3;
        QTest::newRow("AR 6, cosine 8 x 40") << 6.0 << 0.0 << 8 << 40 << true << 4.276 << 1e-3;
        // The 2-D slope is the limit; even an elliptic loading stays 2/AR below it.
        QTest::newRow("AR 100 near 2 pi") << 100.0 << 0.0 << 2 << 400 << false
                                          << 2 * 3.14159265358979 / (1.0 + 2.0 / 100.0) << 2e-2;
    }
    // The uncambered lattice lifts nothing at 0°, so the slope follows from one point at 1°
    // instead of a difference of two. An expected 3.443 per radian means a CL of about 0.0601
    // here.
    void liftSlope()
    {
        QFETCH(double, aspectRatio);
        QFETCH(double, sweep);
        QFETCH(int, nx);
        QFETCH(int, ny);
        QFETCH(bool, cosine);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        // With a constant chord the aspect ratio is span over chord, so the span is the ratio
        // times 0.2: 1.0 for AR 5 and 20 for AR 100.
        const LatticeFixture lattice(aspectRatio * 0.2, 0.2, nx, ny, sweep, cosine);
        const Result r = solve(lattice, true, true, 1.0);
        QVERIFY(r.ok);
        const double slope = r.CL / (1.0 * kDeg);
        QVERIFY2(std::fabs(slope / expected - 1.0) < tolerance,
                 qPrintable(QString("CL alpha %1, expected %2").arg(slope, 0, 'f', 4).arg(expected)));
    }

    // Crosses the two lattice methods with whole and half solves, at a sweep and an incidence
    // where lift, drag and moment are all nonzero, because the relative bounds below could not be
    // met against a zero reference.
    void methodsAndHalvesAgree()
    {
        const LatticeFixture lattice(1.2, 0.2, 4, 20, 20.0);
        const Result ref = solve(lattice, true, false, 3.0);
        // The reference is the first case too, so a failed reference solve stops the test at its
        // ok flag before other results are compared with it.
        const Result cases[] = {ref, solve(lattice, true, true, 3.0), solve(lattice, false, false, 3.0),
                                solve(lattice, false, true, 3.0)};
        for (const Result &r : cases) {
            QVERIFY(r.ok);
            // Inviscid, the far-field force along the stream is the induced drag, counted once.
            QVERIFY2(std::fabs(r.CX - r.ICd) < 1e-6 * r.ICd, qPrintable(QString("CX %1, CDi %2").arg(r.CX).arg(r.ICd)));
            QVERIFY2(std::fabs(r.CL - ref.CL) < 1e-6 * std::fabs(ref.CL), qPrintable(QString::number(r.CL - ref.CL)));
            // The bound has no absolute value around the reference drag, so this also demands that
            // the induced drag is positive.
            QVERIFY(std::fabs(r.ICd - ref.ICd) < 1e-6 * ref.ICd);
            QVERIFY(std::fabs(r.Cm - ref.Cm) < 1e-6 * std::fabs(ref.Cm));
        }
    }

    void invariants()
    {
        const LatticeFixture lattice(1.2, 0.2, 4, 20, 10.0);
        // No sideslip, no side force or lateral moments.
        const Result r = solve(lattice, true, false, 4.0);
        QVERIFY(std::fabs(r.CY) < 1e-12 && std::fabs(r.Cl) < 1e-12 && std::fabs(r.Cn) < 1e-12);
        // Coefficients depend neither on speed nor on the size of the model.
        const Result fast = solve(lattice, true, false, 4.0, 37.0);
        // Forces grow with the square of the speed and are divided by the dynamic pressure, so
        // going from 10 to 37 may change only the rounding.
        QVERIFY(std::fabs(fast.CL - r.CL) < 1e-12 && std::fabs(fast.Cm - r.Cm) < 1e-12);
        // Span and chord both grow tenfold with the same panel counts and sweep, so the aspect
        // ratio stays 6 and the two lattices are geometrically similar.
        const Result big = solve(LatticeFixture(12.0, 2.0, 4, 20, 10.0), true, false, 4.0);
        QVERIFY(std::fabs(big.CL - r.CL) < 1e-9 && std::fabs(big.Cm - r.Cm) < 1e-9 && std::fabs(big.ICd - r.ICd) < 1e-9);

        // A sweep combines two unit solutions by cos α and sin α: each of its points is the
        // point solved alone.
        QVERIFY(std::fabs(solve(lattice, true, false, 0.0).CL) < 1e-12);
        const Result r8 = solve(lattice, true, false, 8.0);
        LatticeFixture copy = lattice;
        PanelAnalysis engine;
        copy.attach(engine, true, false);
        engine.alpha = 0.0;
        engine.alphaMax = 8.0;
        engine.alphaDelta = 4.0;
        std::vector<double> cls;
        QVERIFY(engine.AlphaLoop([&](int, double) { cls.push_back(engine.CL); }));
        // The upper limit is included: 0°, 4° and 8° make three points. A failure here returns
        // from the test, so the indexing below stays in range.
        QCOMPARE(int(cls.size()), 3);
        QVERIFY(std::fabs(cls[0]) < 1e-12 && std::fabs(cls[1] - r.CL) < 1e-12 && std::fabs(cls[2] - r8.CL) < 1e-12);

        // The strips tile the planform.
        double sum = 0.0;
        // Uses the engine of the sweep above. A gap or an overlap between strips would make the
        // sum differ from the lattice's area.
        for (double s : engine.wings[0].stripArea) sum += s;
        QVERIFY(std::fabs(sum - lattice.area()) < 1e-12);
    }

    void farFieldFromUnitSolutions()
    {
        // The sweep evaluates the far field once per unit solution; evaluated directly from the
        // point's own strengths it must agree.
        for (const bool vlm1 : {true, false}) {
            LatticeFixture lattice(1.2, 0.2, 4, 20, 15.0);
            PanelAnalysis engine;
            lattice.attach(engine, vlm1, false);
            engine.alpha = 2.0;
            engine.alphaMax = 6.0;
            engine.alphaDelta = 2.0;
            QVERIFY(engine.AlphaLoop(nullptr));
            // Points 0, 1 and 2 are 2°, 4° and 6°, which is why the direct call below receives 2.0
            // + 2.0 * i as its angle.
            for (int i = 0; i < 3; ++i) {
                const size_t e = engine.StationSlot(i, 0);
                // The sweep's values are copied before the direct call, which writes its own lift
                // into the wing's stripCl. Strip 7 stands as a sample for the others.
                const double cachedCl = engine.stationB[e + 7];
                // The per-wing results take four entries for each operating point, so point i
                // starts at 4 * i, and wing 0 is the first of them.
                const Vector3d cachedF = engine.wingForces[size_t(4 * i)];
                Vector3d F;
                double drag = 0.0;
                const size_t N = size_t(engine.panelCount);
                // The strengths of all points lie one after another, panelCount to a point, so
                // point i begins at i * N in both arrays.
                engine.ComputeWingFarFieldForces(engine.wings[0], engine.pointQInf[i], 2.0 + 2.0 * i,
                                                 engine.mu.data() + i * N, engine.sigma.data() + i * N, F, drag);
                QVERIFY(std::fabs(engine.wings[0].stripCl[7] - cachedCl) < 1e-10 * std::fabs(cachedCl));
                QVERIFY((F - cachedF).VAbs() < 1e-10 * cachedF.VAbs());
                QVERIFY(std::fabs(drag - engine.wingIDrag[size_t(4 * i)]) < 1e-10 * drag);
            }
        }
    }

    // Sweeps the speed at a fixed incidence through QInfLoop, where the other tests sweep the
    // angle through AlphaLoop. The coefficients must not move with speed, while the stored
    // strengths must grow in proportion to it.
    void fixedAngleSpeedSweep()
    {
        LatticeFixture lattice(1.2, 0.2, 4, 20);
        PanelAnalysis engine;
        lattice.attach(engine, false, true);
        engine.polar.polarType = WPolarType::FixedAngle;
        engine.alpha = 3.0;
        engine.qInf = 5.0;
        engine.qInfMax = 25.0;
        engine.qInfDelta = 5.0;
        std::vector<double> cl, speed;
        QVERIFY(engine.QInfLoop([&](int, double a) {
            // Inside a lambda a failed Qt check returns only from the lambda. The failure is still
            // recorded, and the skipped push_back then also makes the count below come out short.
            QCOMPARE(a, 3.0);
            cl.push_back(engine.CL);
            speed.push_back(engine.qInf);
        }));
        QCOMPARE(int(cl.size()), 5);
        const size_t N = size_t(engine.panelCount);
        // Speeds 5 to 25 in steps of 5 give five points with the end included. For the last one
        // the strengths must be 25 / 5 = 5 times those of point 0. Every seventh panel is sampled,
        // and the small absolute term keeps the bound above zero where a strength vanishes.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(speed[size_t(i)], 5.0 + 5.0 * i);
            QVERIFY(std::fabs(cl[size_t(i)] - cl[0]) < 1e-12);
            // One solve, scaled: the strengths of point i are its speed times the unit ones.
            for (size_t j = 0; j < N; j += 7)
                QVERIFY(std::fabs(engine.mu[i * N + j] - engine.pointQInf[i] / engine.pointQInf[0] * engine.mu[j])
                        < 1e-12 * std::fabs(engine.mu[i * N + j]) + 1e-15);
        }
        // The angle sweep runs at the default speed of 10, so this also ties the two loops to each
        // other.
        QVERIFY(std::fabs(cl[0] - solve(lattice, false, true, 3.0).CL) < 1e-12);
    }

    void engineReusedForLargerMesh()
    {
        // The module keeps one engine: a larger mesh after a smaller one gets room of its own.
        LatticeFixture small(1.2, 0.2, 2, 4), large(1.2, 0.2, 8, 40, 0.0);
        PanelAnalysis engine;
        double cl = 0.0;
        // The order matters: the small mesh must come first, so that the engine already holds
        // arrays and a factored matrix of the smaller size when the large one is attached. After
        // the loop cl belongs to the large mesh.
        for (LatticeFixture *mesh : {&small, &large}) {
            mesh->attach(engine, true, false);
            engine.alpha = engine.alphaMax = 1.0;
            QVERIFY(engine.AlphaLoop([&](int, double) { cl = engine.CL; }));
        }
        QVERIFY(std::fabs(cl - solve(large, true, false, 1.0).CL) < 1e-12);
    }

    void singularSystemIsReported()
    {
        // A lattice whose every panel is there twice: two equal columns.
        LatticeFixture lattice(1.2, 0.2, 2, 4);
        // Taken before the loop, because the vector grows while its first n panels are being
        // copied.
        const int n = int(lattice.panels.size());
        for (int k = 0; k < n; ++k) {
            Panel p = lattice.panels[size_t(k)];
            // The duplicates keep the nodes of their originals but are numbered after them, so
            // they enter the system as unknowns of their own with identical influence.
            p.index += n;
            p.auxIndex = -1;
            p.isLeftPanel = false;
            lattice.panels.push_back(p);
        }
        PanelAnalysis engine;
        lattice.attach(engine, true, false);
        QString log;
        TaskFeedback feedback;
        feedback.logObserver = [&](const QString &t) { log += t; };
        engine.feedback = &feedback;
        int points = 0;
        QVERIFY(!engine.AlphaLoop([&](int, double) { ++points; }));
        QCOMPARE(points, 0);
        QVERIFY(engine.warning);
        QVERIFY(!engine.matrixFactored);
        // The text is matched literally, with its leading spaces and line end, so rewording the
        // engine's message means changing this test as well.
        QVERIFY(log.contains("      Singular Matrix.... Aborting calculation...\n"));
    }

    // In this polar type the speed is a result: each point flies at the speed where lift equals
    // weight, which exists only for positive lift.
    void fixedLiftBalancesWeight()
    {
        LatticeFixture lattice(1.2, 0.2, 4, 20);
        PanelAnalysis engine;
        lattice.attach(engine, true, true);
        engine.polar.polarType = WPolarType::FixedLift;
        engine.polar.mass = 0.35;
        engine.polar.density = 1.1;
        engine.alpha = -2.0;
        engine.alphaMax = 6.0;
        engine.alphaDelta = 2.0;
        int points = 0;
        QVERIFY(engine.AlphaLoop([&](int, double) {
            ++points;
            // The weight is 0.35 * 9.81 = 3.43 and the area 0.24. At a CL of 0.3, for instance,
            // balance needs a speed of about 9.3, since 0.5 * 1.1 * 9.31² * 0.24 * 0.3 = 3.43.
            const double lift = 0.5 * 1.1 * engine.qInf * engine.qInf * lattice.area() * engine.CL;
            QVERIFY2(std::fabs(lift / (0.35 * 9.81) - 1.0) < 1e-6, qPrintable(QString::number(lift)));
        }));
        // -2° and 0° lift nothing or less: skipped, marked, and the run warns.
        QCOMPARE(points, 3);
        QVERIFY(engine.warning);
        // A skipped point keeps its slot, so indices still follow the sweep: entry 0 is the -2°
        // point, and -100 marks it as having no speed.
        QCOMPARE(engine.pointQInf[0], -100.0);
    }

    void groundImageIsMirrorWing()
    {
        const double h = 0.15, a = 6.0 * kDeg;
        // The wing itself pitched up by 6° at height h, the flow along x.
        LatticeFixture wing(1.0, 0.2, 3, 12);
        // Points further downstream are lowered, which raises the nose: a node at x = 0.2 ends at
        // z = 0.15 - 0.2 * sin 6° = 0.129, still above the ground at z = 0.
        for (Vector3d &n : wing.nodes) n = Vector3d(n.x * std::cos(a), n.y, h - n.x * std::sin(a));
        // The panels carry geometry derived from the nodes, so it has to be recomputed once the
        // nodes have moved.
        for (Panel &p : wing.panels) p.ComputeGeometryFromNodes(wing.nodes.data());
        // The same wing and its image under the ground plane, as one mesh of two wings.
        LatticeFixture pair = wing;
        const int np = int(wing.panels.size()), nn = int(wing.nodes.size());
        for (int k = 0; k < nn; ++k) {
            const Vector3d &n = wing.nodes[size_t(k)];
            pair.nodes.push_back(Vector3d(n.x, n.y, -n.z));
        }
        for (int k = 0; k < np; ++k) {
            Panel p = wing.panels[size_t(k)];
            p.index += np;
            // The image's nodes were appended after the nn original ones, so the same offset makes
            // each copied panel point to the mirrored corners.
            p.nodeLA += nn;
            p.nodeLB += nn;
            p.nodeTA += nn;
            p.nodeTB += nn;
            pair.panels.push_back(p);
        }
        // The copied panels still hold the upper wing's geometry until this pass derives theirs
        // from the mirrored nodes.
        for (Panel &p : pair.panels) p.ComputeGeometryFromNodes(pair.nodes.data());

        auto run = [&](LatticeFixture &mesh, bool ground, int wingPanels) {
            PanelAnalysis engine;
            mesh.attach(engine, true, false);
            engine.polar.groundEffect = ground;
            engine.polar.groundHeight = 0.0;
            // Set after attach so that wing 0 covers only the first wingPanels panels. In the
            // pair, the image then takes part in the solve but the lift is that of the upper wing,
            // comparable with the single-wing runs.
            engine.wings[0].panelCount = wingPanels;
            // The incidence is already in the nodes. The stream has to stay parallel to the
            // ground, or a mirrored wing in the same stream would no longer reproduce the ground
            // plane.
            engine.alpha = engine.alphaMax = 0.0;
            double cl = 0.0;
            engine.AlphaLoop([&](int, double) { cl = engine.CL; });
            return cl;
        };
        const double inGround = run(wing, true, np);
        const double free = run(wing, false, np);
        const double mirrored = run(pair, false, np);
        QVERIFY2(std::fabs(inGround - mirrored) < 1e-9, qPrintable(QString("%1 %2").arg(inGround).arg(mirrored)));
        // Close to the ground the wing lifts more.
        QVERIFY(inGround > free * 1.05);
    }
};

// The guiless main sets up a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestVlm)
#include "test_vlm.moc"
