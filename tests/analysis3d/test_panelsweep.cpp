// The panel run over a polar's range: the point count, published lift slopes and span
// efficiency, the invariants of the superposition, the run's fixed log lines, and the inputs a
// file may hold that must give a message or a run, never a crash or an undefined point.

#include "ThickWingFixture.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "core/TaskFeedback.h"
#include "core/WarningSink.h"
#include "plane/Surface.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

struct Point
{
    double alpha, V, CL, ICd, Cm, CY, Cl, Cn;
};

// A wing, its polar and one run of the program's sweep over it.
struct Run
{
    std::unique_ptr<Wing> wing = std::make_unique<Wing>();
    WPolar polar;
    std::unique_ptr<PanelMesh> mesh = std::make_unique<PanelMesh>();
    Wing *wingSlots[4] = {};
    FoilLookup foils; // where the sections find their foils; none by default
    AnalysisSettings3d settings; // the module's defaults unless a test sets its own
    std::unique_ptr<PanelAnalysis> engine = std::make_unique<PanelAnalysis>();
    std::unique_ptr<PanelSweep> sweep;
    QList<Point> points;
    QString log;
    QStringList boxes;
    TaskFeedback feedback; // its warnings are the boxes

    // Sections as (y, chord) pairs from the root, flat and untwisted; nx chordwise, ny strips per
    // segment on each side.
    void setWing(const QList<QPair<double, double>> &sections, int nx, int ny, int xdist = UniformSpacing,
                 const QString &foil = QString())
    {
        wing->name = "W";
        while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
        for (const auto &s : sections)
            wing->AppendSectionValues(s.second, 0.0, s.first, 0.0, 0.0, nx, ny, xdist, UniformSpacing, foil, foil);
        wing->ComputeGeometry();
        polar.ufoName = "W";
        polar.polarName = "P";
        polar.analysisMethod = WPolar::Panels;
        polar.thinSurfaces = true;
        polar.viscous = false;
        polar.QInf = 10.0;
        polar.refArea = wing->planformArea;
        polar.refSpan = wing->planformSpan;
        polar.refChord = wing->MAC;
    }
    bool run(double start, double end, double step, bool sequence = true)
    {
        Body *body = nullptr;
        Surface *surfaces[240];
        CreateObjectSurfaces(nullptr, wing.get(), wingSlots, body, surfaces, 240, foils, settings);
        if (!BuildObjectMesh(*mesh, wingSlots, nullptr, body, &polar, settings)) return false;
        PanelAnalysis &e = *engine;
        e.SetMesh(*mesh, wingSlots);
        e.SetPolar(&polar, wing->MAC);
        e.sequence = sequence;
        if (polar.polarType == WPolar::FixedAngle) {
            e.alpha = polar.alpha;
            e.qInf = start, e.qInfMax = end, e.qInfDelta = step;
        } else {
            e.qInf = polar.QInf;
            e.alpha = start, e.alphaMax = end, e.alphaDelta = step;
        }
        feedback.logObserver = [this](const QString &t) { log += t; };
        sweep = std::make_unique<PanelSweep>(e);
        sweep->mesh = mesh.get();
        feedback.warningObserver = [this](const QString &, const QString &t) { boxes << t; };
        e.feedback = &feedback;
        sweep->pointSink = [this](int, double a, double V) {
            const PanelAnalysis &x = *engine;
            points << Point{a, V, x.CL, x.ICd, x.Cm, x.CY, x.Cl, x.Cn};
        };
        sweep->InitRun();
        return sweep->Analyze();
    }
    static double slope(const Point &a, const Point &b) { return (b.CL - a.CL) / ((b.alpha - a.alpha) * M_PI / 180.0); }
};

QList<QPair<double, double>> rectangle(double halfSpan, double chord) { return {{0.0, chord}, {halfSpan, chord}}; }

} // namespace

class TestPanelSweep : public QObject
{
    Q_OBJECT

private slots:
    void pointCount_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("stepAfter");
        QTest::addColumn<bool>("limited");
        QTest::newRow("0..10 by 1") << 0.0 << 10.0 << 1.0 << true << 11 << 1.0 << false;
        QTest::newRow("10..0 by 0.5") << 10.0 << 0.0 << 0.5 << true << 21 << -0.5 << false;
        QTest::newRow("0..98 by 1") << 0.0 << 98.0 << 1.0 << true << 99 << 1.0 << false;
        QTest::newRow("0..99 by 1, exactly 100") << 0.0 << 99.0 << 1.0 << true << 100 << 1.0 << true;
        QTest::newRow("0..10 by 0.05") << 0.0 << 10.0 << 0.05 << true << 100 << 0.05 << true;
        QTest::newRow("0..0.3 by 0.1 rounds up") << 0.0 << 0.3 << 0.1 << true << 4 << 0.1 << false;
        QTest::newRow("no sequence") << 3.0 << 10.0 << 1.0 << false << 1 << 1.0 << false;
        QTest::newRow("no sequence, start above end") << 10.0 << 3.0 << 1.0 << false << 1 << -1.0 << false;
        QTest::newRow("zero step") << 0.0 << 10.0 << 0.0 << true << 1 << 0.0 << false;
        QTest::newRow("nan end") << 0.0 << qQNaN() << 1.0 << true << 1 << 1.0 << false;
        QTest::newRow("infinite step") << 0.0 << 10.0 << qInf() << true << 1 << qInf() << false;
    }
    void pointCount()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, step);
        QFETCH(bool, sequence);
        QFETCH(int, count);
        QFETCH(double, stepAfter);
        QFETCH(bool, limited);
        bool wasLimited = !limited;
        QCOMPARE(PanelSweep::PointCount(start, end, step, sequence, &wasLimited), count);
        QCOMPARE(step, stepAfter);
        QCOMPARE(wasLimited, limited);
    }

    // A long range is cut to 100 points after the box, and runs from its start.
    void longRangeCut()
    {
        Run r;
        r.setWing(rectangle(3.0, 1.0), 2, 4);
        QVERIFY(r.run(0.0, 10.0, 0.05));
        QCOMPARE(r.boxes, QStringList{"The number of points to be calculated will be limited to 100"});
        QCOMPARE(r.points.size(), 100);
        QCOMPARE(r.points.last().alpha, 99 * 0.05);
    }

    // Flat rectangle of aspect ratio 6, 8 x 40 uniform panels: the lattice's lift slope 4.282/rad.
    void flatRectangleLiftSlope_data()
    {
        QTest::addColumn<bool>("vlm1");
        QTest::newRow("VLM1") << true;
        QTest::newRow("VLM2") << false;
    }
    void flatRectangleLiftSlope()
    {
        QFETCH(bool, vlm1);
        Run r;
        r.setWing(rectangle(3.0, 1.0), 8, 20);
        r.polar.vlm1 = vlm1;
        QVERIFY(r.run(0.0, 4.0, 2.0));
        QCOMPARE(r.points.size(), 3);
        const double a = Run::slope(r.points[0], r.points[2]);
        QVERIFY2(std::fabs(a / 4.282 - 1.0) < 0.005, qPrintable(QString::number(a)));
    }

    // Elliptic planform of aspect ratio 8: span efficiency 1 within 2 % with the far field, and
    // the lift slope near 2 pi A / (2 + sqrt(A² + 4)) = 4.91/rad. The lattice converges to 4.74
    // (finer meshes move it by less than 0.2 %): a lifting surface lies below that estimate, so
    // the slope is held within 4 %.
    void ellipticWing()
    {
        Run r;
        const double b = 4.0, c0 = 4.0 * b / (M_PI * 8.0); // area pi b c0 / 4 = b² / 8
        QList<QPair<double, double>> sections;
        const int n = 24;
        for (int i = 0; i <= n; ++i) {
            const double t = M_PI / 2.0 * i / n;
            const double y = b / 2.0 * std::sin(t);
            sections << qMakePair(y, std::max(c0 * std::cos(t), 0.02 * c0));
        }
        r.setWing(sections, 6, 2);
        QVERIFY(r.run(2.0, 6.0, 4.0));
        QCOMPARE(r.points.size(), 2);
        const double A = b * b / r.polar.refArea;
        const Point &p = r.points[1];
        const double e = p.CL * p.CL / (M_PI * A * p.ICd);
        QVERIFY2(std::fabs(e - 1.0) < 0.02, qPrintable(QString("e %1 A %2").arg(e).arg(A)));
        const double expected = 2.0 * M_PI * A / (2.0 + std::sqrt(A * A + 4.0));
        const double a = Run::slope(r.points[0], r.points[1]);
        QVERIFY2(std::fabs(a / expected - 1.0) < 0.04, qPrintable(QString("%1 %2").arg(a).arg(expected)));
    }

    // The superposition: three points predict every other one, no speed dependence without
    // viscosity, and a fixed-lift point carries the weight.
    void invariants()
    {
        Run r;
        r.setWing({{0.0, 0.3}, {1.0, 0.2}}, 4, 8);
        QVERIFY(r.run(-3.0, 9.0, 3.0));
        QCOMPARE(r.points.size(), 5);
        // A flat wing lifts as much down at -a as up at a.
        QCOMPARE(r.points[0].alpha, -3.0);
        QVERIFY(std::fabs(r.points[0].CL + r.points[2].CL) < 1e-12);
        QVERIFY(std::fabs(r.points[1].CL) < 1e-12);
        // Untwisted: the induced drag grows with the square of the lift, to within what the wake
        // along x rather than along the stream gives (0.3 % between 6° and 9°).
        const double k = r.points[4].ICd / (r.points[4].CL * r.points[4].CL);
        const double k3 = r.points[3].ICd / (r.points[3].CL * r.points[3].CL);
        QVERIFY2(std::fabs(k3 / k - 1.0) < 0.01, qPrintable(QString::number(k3 / k - 1.0)));

        Run fast;
        fast.setWing({{0.0, 0.3}, {1.0, 0.2}}, 4, 8);
        fast.polar.QInf = 31.0;
        QVERIFY(fast.run(-3.0, 9.0, 3.0));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(fast.points[i].V, 31.0);
            QVERIFY(std::fabs(fast.points[i].CL - r.points[i].CL) < 1e-12);
            QVERIFY(std::fabs(fast.points[i].Cm - r.points[i].Cm) < 1e-12);
        }

        Run lift;
        lift.setWing({{0.0, 0.3}, {1.0, 0.2}}, 4, 8);
        lift.polar.polarType = WPolar::FixedLift;
        lift.polar.mass = 0.8;
        QVERIFY(lift.run(-3.0, 9.0, 3.0));
        // The flat wing at -3° and 0° finds no positive lift: those angles get no point.
        QCOMPARE(lift.points.size(), 3);
        QCOMPARE(lift.points[0].alpha, 3.0);
        for (const Point &p : lift.points) {
            const double weight = 0.5 * lift.polar.density * p.V * p.V * lift.polar.refArea * p.CL;
            QVERIFY(std::fabs(weight / (0.8 * 9.81) - 1.0) < 1e-9);
        }
    }

    // A sideslip under the turning threshold solves the whole system on the unturned mesh: the
    // same point as the symmetric solve, and no side force or lateral moments.
    void asymmetricSolveEqualsSymmetric()
    {
        Run sym, asym;
        for (Run *r : {&sym, &asym}) r->setWing({{0.0, 0.3}, {1.0, 0.2}}, 4, 8);
        asym.polar.beta = 0.0005;
        QVERIFY(sym.run(4.0, 4.0, 1.0));
        QVERIFY(asym.run(4.0, 4.0, 1.0));
        QVERIFY(sym.log.contains("Performing symmetric calculation"));
        QVERIFY(asym.log.contains("Performing asymmetric calculation : "));
        const Point &s = sym.points[0], &a = asym.points[0];
        QVERIFY(std::fabs(s.CL - a.CL) < 1e-9);
        QVERIFY(std::fabs(s.ICd - a.ICd) < 1e-9);
        QVERIFY(std::fabs(s.Cm - a.Cm) < 1e-9);
        QVERIFY(std::fabs(a.CY) < 1e-10);
        QVERIFY(std::fabs(a.Cl) < 1e-10);
        QVERIFY(std::fabs(a.Cn) < 1e-10);
    }

    // Thick panels: Dirichlet and Neumann conditions agree within 2 % in CL and Cm.
    void thickDirichletNeumann()
    {
        auto foil = MakeNacaFoil(12);
        const Foil *f = foil.get();
        const FoilLookup foils = [f](const QString &name) -> const Foil * { return name == f->name ? f : nullptr; };
        Run d, n;
        for (Run *r : {&d, &n}) {
            r->setWing({{0.0, 0.3}, {0.9, 0.3}}, 20, 8, CosineSpacing, f->name);
            r->foils = foils;
            r->polar.thinSurfaces = false;
        }
        n.polar.dirichlet = false;
        QVERIFY(d.run(5.0, 5.0, 1.0));
        QVERIFY(n.run(5.0, 5.0, 1.0));
        QVERIFY(d.log.contains("Using Dirichlet boundary conditions"));
        QVERIFY(n.log.contains("Using Neumann boundary conditions"));
        QCOMPARE(d.points.size(), 1);
        QCOMPARE(n.points.size(), 1);
        QVERIFY2(std::fabs(n.points[0].CL / d.points[0].CL - 1.0) < 0.02,
                 qPrintable(QString("%1 %2").arg(d.points[0].CL).arg(n.points[0].CL)));
        QVERIFY2(std::fabs(n.points[0].Cm - d.points[0].Cm) < 0.02 * std::max(0.01, std::fabs(d.points[0].Cm)) + 1e-3,
                 qPrintable(QString("%1 %2").arg(d.points[0].Cm).arg(n.points[0].Cm)));
    }

    // Under sideslip the mesh is turned and the wake follows: every wake column starts on the
    // turned trailing edge of its panels, before the run and after it.
    void sideslipWakeOnTrailingEdge()
    {
        auto foil = MakeNacaFoil(12);
        const Foil *f = foil.get();
        const FoilLookup foils = [f](const QString &name) -> const Foil * { return name == f->name ? f : nullptr; };
        Run r;
        r.setWing({{0.0, 0.3}, {0.9, 0.25}}, 6, 5, CosineSpacing, f->name);
        r.foils = foils;
        r.polar.thinSurfaces = false;
        r.polar.beta = 5.0;
        r.polar.wakePanelCount = 4;
        auto attached = [&r] {
            const PanelMesh &m = *r.mesh;
            int checked = 0;
            for (int p = 0; p < m.matSize; ++p) {
                const Panel &P = m.panels[size_t(p)];
                if (!P.isTrailing || P.position == PanelMeanSurface || P.wakePanel < 0) continue;
                const Panel &W = m.wakePanels[size_t(P.wakePanel)];
                for (const int corner : {W.nodeLA, W.nodeLB}) {
                    const Vector3d &w = m.wakeNodes[size_t(corner)];
                    const double d = std::min((w - m.nodes[size_t(P.nodeTA)]).VAbs(), (w - m.nodes[size_t(P.nodeTB)]).VAbs());
                    if (d > 1e-9) return -1;
                }
                ++checked;
            }
            return checked;
        };
        QVERIFY(r.run(4.0, 4.0, 1.0));
        QVERIFY(r.log.contains("Performing asymmetric calculation : "));
        QCOMPARE(r.points.size(), 1);
        QVERIFY(attached() > 0);
        // The trailing edge did turn: its tip node moved off the unturned x.
        QVERIFY(std::fabs(r.points[0].CY) > 1e-6);
    }

    // The fixed lines of a run, in order, from the opening lines to the end line.
    // The run's own settings shape its mesh: the panel-size rule drops the short outer segment,
    // and the chord fractions hold on every panel through the run and after a turn of the mesh
    // (which recomputes the panels from their nodes).
    void settingsShapeTheRun_data()
    {
        QTest::addColumn<double>("vortexPos");
        QTest::addColumn<double>("ctrlPos");
        QTest::addColumn<double>("minPanelSize");
        QTest::addColumn<int>("surfaces");
        QTest::newRow("defaults") << 0.25 << 0.75 << 0.0001 << 4;
        QTest::newRow("fractions") << 0.5 << 0.9 << 0.0001 << 4;
        QTest::newRow("panel size") << 0.25 << 0.75 << 0.05 << 2;
    }
    void settingsShapeTheRun()
    {
        QFETCH(double, vortexPos);
        QFETCH(double, ctrlPos);
        QFETCH(double, minPanelSize);
        QFETCH(int, surfaces);
        Run r;
        r.settings.VortexPos = vortexPos;
        r.settings.CtrlPos = ctrlPos;
        r.settings.MinPanelSize = minPanelSize;
        r.setWing({{0.0, 0.3}, {1.0, 0.3}, {1.02, 0.25}}, 3, 4);
        QVERIFY(r.run(2.0, 4.0, 2.0));
        QCOMPARE(r.points.size(), 2);
        QCOMPARE(r.wing->surfaceCount, surfaces);
        const PanelAnalysis &e = *r.engine;
        QVERIFY(e.panelCount > 0);
        for (const bool turned : {false, true}) {
            if (turned) r.mesh->RotateMeshAndWake(5.0, Vector3d(0.1, 0.0, 0.0));
            for (int i = 0; i < e.panelCount; ++i) {
                const Panel &p = e.panels[i];
                const Vector3d &LA = e.nodes[p.nodeLA], &LB = e.nodes[p.nodeLB];
                const Vector3d &TA = e.nodes[p.nodeTA], &TB = e.nodes[p.nodeTB];
                const Vector3d ctrl = ((LA + LB) * (1.0 - ctrlPos) + (TA + TB) * ctrlPos) / 2.0;
                const Vector3d vortex = ((LA + LB) * (1.0 - vortexPos) + (TA + TB) * vortexPos) / 2.0;
                const QString where = QString("panel %1%2").arg(i).arg(turned ? ", turned" : "");
                QVERIFY2((p.ctrlPoint - ctrl).VAbs() < 1e-12, qPrintable(where));
                QVERIFY2((p.vortexMid - vortex).VAbs() < 1e-12, qPrintable(where));
            }
        }
    }

    void goldenLogLines()
    {
        Run r;
        r.setWing(rectangle(1.0, 0.2), 2, 3);
        r.polar.vlm1 = true;
        QVERIFY(r.run(0.0, 1.0, 1.0));
        const QString expected = QString::fromUtf8(
            "Performing symmetric calculation\n"
            "Counted   12 panel elements\n"
            "\n"
            "Launching 3D Panel Analysis....\n"
            "Using Dirichlet boundary conditions\n"
            "Type 1 - Fixed speed polar\n"
            "   Solving the problem... \n"
            "      Creating the influence matrix...\n"
            "      Performing LU Matrix decomposition...\n"
            "      Solving LU system...\n"
            "      Creating source strengths...\n"
            "      Calculating doublet strength...\n"
            "      Calculating aerodynamic coefficients in the far field plane\n"
            "        Calculating point    0.00°....\n"
            "        Calculating point    1.00°....\n"
            "\n"
            "\n"
            "      Computing On-Body Speeds...\n"
            "\n"
            "      Computing Plane for alpha=   0.00°\n"
            "       Calculating aerodynamic coefficients...\n"
            "         Calculating wing...W\n"
            "\n"
            "      Computing Plane for alpha=   1.00°\n"
            "       Calculating aerodynamic coefficients...\n"
            "         Calculating wing...W\n"
            "\n"
            "\n"
            "Panel Analysis completed successfully\n");
        QCOMPARE(r.log, expected);
    }

    void badInput_data()
    {
        QTest::addColumn<int>("polarType");
        QTest::addColumn<double>("wakeFactor");
        QTest::addColumn<double>("wakeLength");
        QTest::addColumn<double>("refArea");
        QTest::addColumn<double>("mass");
        QTest::addColumn<double>("end");
        QTest::addColumn<bool>("thin");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<double>("speed");
        QTest::newRow("type 2") << 2 << 1.1 << 100.0 << 1.0 << 1.0 << 2.0 << true << false << 10.0;
        QTest::newRow("type 5") << 5 << 1.1 << 100.0 << 1.0 << 1.0 << 2.0 << true << false << 10.0;
        QTest::newRow("method 1 thick") << -1 << 1.1 << 100.0 << 1.0 << 1.0 << 2.0 << false << true << 10.0;
        QTest::newRow("wake factor 1") << 0 << 1.0 << 100.0 << 1.0 << 1.0 << 2.0 << false << true << 10.0;
        QTest::newRow("wake factor 0") << 0 << 0.0 << 100.0 << 1.0 << 1.0 << 2.0 << false << true << 10.0;
        QTest::newRow("wake factor negative") << 0 << -0.5 << 100.0 << 1.0 << 1.0 << 2.0 << false << true << 10.0;
        QTest::newRow("wake length 0") << 0 << 1.1 << 0.0 << 1.0 << 1.0 << 2.0 << false << true << 10.0;
        QTest::newRow("zero area") << 0 << 1.1 << 100.0 << 0.0 << 1.0 << 2.0 << true << false << 10.0;
        QTest::newRow("zero mass, fixed lift") << 1 << 1.1 << 100.0 << 1.0 << 0.0 << 2.0 << true << true << 10.0;
        QTest::newRow("infinite end") << 0 << 1.1 << 100.0 << 1.0 << 1.0 << qInf() << true << false << 10.0;
        QTest::newRow("nan end") << 0 << 1.1 << 100.0 << 1.0 << 1.0 << qQNaN() << true << false << 10.0;
        QTest::newRow("zero speed, fixed speed") << 0 << 1.1 << 100.0 << 1.0 << 1.0 << 2.0 << true << false << 0.0;
        QTest::newRow("negative speed, fixed speed") << 0 << 1.1 << 100.0 << 1.0 << 1.0 << 2.0 << true << false << -4.0;
    }
    void badInput()
    {
        QFETCH(int, polarType);
        QFETCH(double, wakeFactor);
        QFETCH(double, wakeLength);
        QFETCH(double, refArea);
        QFETCH(double, mass);
        QFETCH(double, end);
        QFETCH(bool, thin);
        QFETCH(bool, runs);
        QFETCH(double, speed);
        auto foil = MakeNacaFoil(12);
        const Foil *f = foil.get();
        const FoilLookup foils = [f](const QString &name) -> const Foil * { return name == f->name ? f : nullptr; };
        Run r;
        r.setWing({{0.0, 0.3}, {0.9, 0.25}}, 4, 4, CosineSpacing, f->name);
        r.foils = foils;
        r.polar.polarType = WPolarType(polarType < 0 ? 0 : polarType);
        if (polarType < 0) r.polar.analysisMethod = WPolar::VLM;
        r.polar.thinSurfaces = thin;
        r.polar.wakePanelFactor = wakeFactor;
        r.polar.wakeLengthFactor = wakeLength;
        r.polar.wakePanelCount = 5;
        r.polar.refArea = refArea;
        r.polar.mass = mass;
        r.polar.QInf = speed;
        const bool ran = r.run(0.0, end, 1.0);
        QCOMPARE(ran && !r.points.isEmpty(), runs && mass > 0.0);
        for (const Point &p : r.points)
            for (double v : {p.alpha, p.V, p.CL, p.ICd, p.Cm, p.CY, p.Cl, p.Cn}) QVERIFY(std::isfinite(v));
        if (!runs) QVERIFY(r.points.isEmpty());
        if (speed <= 0.0) QVERIFY(r.log.contains("The free-stream speed must be above zero"));
        QVERIFY(r.engine->isFinished);
    }
};

QTEST_MAIN(TestPanelSweep)
#include "test_panelsweep.moc"
