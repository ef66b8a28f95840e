// The module's runs and the command-line driver's prepare the same mesh: a plane with a body, a
// fin on the centre plane and an elevator, run from the module's Analyze in sideslip by the ring
// lattice and by thick panels (on the fixed and on the tilted geometry, and a stability polar,
// whose runs restore the mesh between points), gives every coefficient and every panel's Cp of
// the same run made the driver's way on a copy of the plane; so does a second run after a point
// was chosen, which brings the reference mesh back into the working one.

#include "planemodule/QVentrix.h"

#include "analysis3d/BodyPlaneFixture.h"
#include "analysis3d/StabilityPlaneFixture.h"
#include "analysis3d/StabilityRun.h"
#include "foil/Foil.h"
#include "graph/CCurve.h"
#include "plane/BuiltObject.h"
#include "plane/PlaneOpp.h"
#include "project/Project.h"
#include "project/ProjectFixture.h"
#include "widgets/FloatEdit.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>
#include <vector>

#include "VentrixEdits.h"

namespace {

enum Case { Lattice, Thick, ThickTilted, ThickStability };

void setUp(WPolar &p, int kind, double beta)
{
    p.polarName = QString("P%1").arg(kind);
    p.beta = beta;
    p.vlm1 = false;
    p.thinSurfaces = kind == Lattice;
    p.tiltedGeometry = kind == ThickTilted;
    p.usePlaneInertia = false; // the plane's own masses would move the polar's CoG in the window
    if (kind == ThickStability) {
        p.polarType = WPolar::Stability;
        p.alpha = 2.0;
        p.mass = 0.3;
        p.Ixx = 0.004, p.Iyy = 0.006, p.Izz = 0.009, p.Ixz = 0.0;
        p.controlCount = 4;
        p.controlGains[1] = 2.0; // elevator
    }
}

// The fixture's plane ("Plane"), its foil ("f") and a polar of that kind moved into the project;
// with ownBody a copy of the fixture's body too, held by the project.
WPolar *moveIntoProject(BodyPlaneFixture &fx, Project &project, int kind, double beta, bool ownBody)
{
    fx.foil->name = "f";
    ProjectFixture::foils(project).append(fx.foil.release());
    Plane *plane = fx.plane.release();
    fx.plane = std::make_unique<Plane>(); // the fixture lets go of its body on this one
    plane->PlaneName = "Plane";
    if (ownBody) {
        auto *body = new Body;
        CopyBodyState(*body, fx.body);
        body->name = "Fuse";
        ProjectFixture::bodies(project).append(body);
        plane->SetBody(body);
    }
    ProjectFixture::planes(project).append(plane);
    auto *polar = new WPolar;
    polar->CopySettings(fx.polar);
    polar->ufoName = "Plane";
    setUp(*polar, kind, beta);
    ProjectFixture::wpolars(project).append(polar);
    return polar;
}

// The driver's way: the object's surfaces and mesh by the engine layer's routines, the sweep
// (and stability loop) on a fresh engine, each point filled as the module fills it.
std::vector<std::unique_ptr<PlaneOpp>> driverRun(int kind, double beta, double min, double max, double delta,
                                                 const QVentrix &module)
{
    BodyPlaneFixture fx(SingleFin, true);
    fx.foil->name = "f";
    setUp(fx.polar, kind, beta);
    Wing *wingSlots[4];
    Body *body = nullptr;
    Surface *surfaces[240];
    CreateObjectSurfaces(fx.plane.get(), nullptr, wingSlots, body, surfaces, 240, fx.foils, module.runSettings().Settings3d);
    auto mesh = std::make_unique<PanelMesh>();
    std::vector<std::unique_ptr<PlaneOpp>> points;
    if (!BuildObjectMesh(*mesh, wingSlots, fx.plane.get(), body, &fx.polar, module.runSettings().Settings3d)) return points;
    auto engine = std::make_unique<PanelAnalysis>();
    PanelAnalysis &e = *engine;
    e.SetMesh(*mesh, wingSlots);
    e.SetPolar(&fx.polar, fx.plane->MainWing.MAC);
    e.plane = fx.plane.get();
    e.body = body;
    e.sequence = true;
    e.trefftz = module.runSettings().Trefftz;
    e.maxWakeIter = module.runSettings().MaxWakeIter;
    PanelSweep sweep(e);
    sweep.mesh = mesh.get();
    sweep.maxWakeIter = module.runSettings().MaxWakeIter;
    TaskFeedback quiet;
    quiet.warningObserver = [](const QString &, const QString &) {};
    e.feedback = &quiet;
    auto fill = [&](int i, double alpha) {
        const size_t n = size_t(e.panelCount);
        auto p = std::make_unique<PlaneOpp>();
        FillPlaneOpp(*p, e, wingSlots, fx.polar, alpha, e.pointOut, e.mu.data() + i * n, e.sigma.data() + i * n,
                     e.cp.data() + i * n);
        points.push_back(std::move(p));
    };
    std::unique_ptr<StabilityRun> stability;
    if (kind == ThickStability) {
        e.alpha = fx.polar.alpha;
        e.qInf = fx.polar.QInf;
        sweep.ctrlMin = min, sweep.ctrlMax = max, sweep.ctrlDelta = delta;
        stability = std::make_unique<StabilityRun>(e);
        StabilityRun &run = *stability;
        run.ctrlMin = min, run.ctrlMax = max, run.ctrlDelta = delta;
        run.onPoint = [&](double) {
            fill(0, run.alphaEq);
            run.FillStabilityResults(points.back()->WingOpp[0]);
            points.back()->Ctrl = run.ctrl;
        };
        sweep.stabilityLoop = [&run] { run.StabilityLoop(); };
    } else {
        e.qInf = fx.polar.QInf;
        e.alpha = min, e.alphaMax = max, e.alphaDelta = delta;
        sweep.pointSink = [&](int i, double alpha, double) { fill(i, alpha); };
    }
    sweep.InitRun();
    sweep.Analyze();
    return points;
}

} // namespace

class TestVentrixMesh : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", m_dir.path().toLocal8Bit()); }

    void windowRunsAsTheDriver_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("beta");
        QTest::addColumn<bool>("editedWhileRunning");
        QTest::newRow("ring lattice, sideslip") << int(Lattice) << 5.0 << false;
        QTest::newRow("thick") << int(Thick) << 0.0 << false;
        QTest::newRow("thick, sideslip") << int(Thick) << 5.0 << false;
        QTest::newRow("thick tilted") << int(ThickTilted) << 0.0 << false;
        QTest::newRow("thick tilted, sideslip") << int(ThickTilted) << 5.0 << false;
        QTest::newRow("thick stability, sideslip") << int(ThickStability) << 3.0 << false;
        // The run is made on its own copy: what happens to the project's plane meanwhile does not
        // reach it.
        QTest::newRow("thick stability, plane edited during the run") << int(ThickStability) << 3.0 << true;
    }
    void windowRunsAsTheDriver()
    {
        QFETCH(int, kind);
        QFETCH(double, beta);
        QFETCH(bool, editedWhileRunning);
        auto fx = std::make_unique<BodyPlaneFixture>(SingleFin, true);
        Project project;
        auto module = std::make_unique<QVentrix>();
        QVentrix &v = *module;
        v.SetProject(&project);
        WPolar *polar = moveIntoProject(*fx, project, kind, beta, false);
        Plane *plane = project.planes().first();
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.keepOutOpps = true; });
        v.SelectUFO("Plane");
        v.selection().set<WPolar>(polar);
        v.SelectWPolar(true, polar->polarName);
        QCOMPARE(v.selection().wpolar(), polar);

        const bool stability = kind == ThickStability;
        auto runFromWindow = [&](double min, double max, double delta) {
            v.findChild<QCheckBox *>("sequenceCheck")->setChecked(true);
            v.findChild<FloatEdit *>("alphaMinEdit")->SetValue(min);
            v.findChild<FloatEdit *>("alphaMaxEdit")->SetValue(max);
            v.findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(delta);
            v.OnAnalyze();
        };
        auto compare = [&](double min, double max, double delta) {
            const std::vector<std::unique_ptr<PlaneOpp>> expected = driverRun(kind, beta, min, max, delta, v);
            QVERIFY(!expected.empty());
            for (size_t n = 0; n < expected.size(); ++n) {
                const std::unique_ptr<PlaneOpp> &want = expected[n];
                const double key = stability ? want->Ctrl : want->Alpha;
                const PlaneOpp *got = nullptr;
                for (const PlaneOpp *p : project.popps())
                    if (p->PolarName == polar->polarName && std::fabs((stability ? p->Ctrl : p->Alpha) - key) < 1e-9)
                        got = p;
                QVERIFY2(got, qPrintable(QString("no point at %1").arg(key)));
                const WOpp &a = got->WingOpp[0], &b = want->WingOpp[0];
                QCOMPARE(got->Alpha, want->Alpha);
                QCOMPARE(got->QInf, want->QInf);
                const struct
                {
                    const char *name;
                    double WOpp::*field;
                } fields[] = {{"CL", &WOpp::CL},   {"CY", &WOpp::CY},   {"ICD", &WOpp::ICD}, {"XCP", &WOpp::XCP},
                              {"GCm", &WOpp::GCm}, {"GRm", &WOpp::GRm}, {"GYm", &WOpp::GYm}};
                for (const auto &f : fields)
                    QVERIFY2(a.*f.field == b.*f.field, qPrintable(QString("%1 at %2: %3 against %4")
                                                                      .arg(f.name)
                                                                      .arg(key)
                                                                      .arg(a.*f.field, 0, 'g', 17)
                                                                      .arg(b.*f.field, 0, 'g', 17)));
                QCOMPARE(got->PanelCount, want->PanelCount);
                // A tilted sweep solves each point in the first slot of the strength and Cp
                // tables but hands its points over by their place in the sweep: only its first
                // point's Cp is that point's own.
                if (kind == ThickTilted && n > 0) continue;
                for (int q = 0; q < got->PanelCount; ++q)
                    QVERIFY2(got->Cp[q] == want->Cp[q], qPrintable(QString("panel %1: %2 against %3")
                                                                        .arg(q)
                                                                        .arg(double(got->Cp[q]), 0, 'g', 9)
                                                                        .arg(double(want->Cp[q]), 0, 'g', 9)));
            }
        };
        const double min = stability ? -1.0 : 0.0, max = stability ? 1.0 : 4.0, delta = stability ? 1.0 : 2.0;
        if (editedWhileRunning)
            QTimer::singleShot(0, [&] {
                plane->MainWing.MAC *= 2.0;
                plane->MainWing.sections[1]->chord *= 1.5;
                plane->MainWing.ComputeGeometry();
                plane->Elevator.name = "Edited";
                plane->WingLEPos[Plane::ElevatorIndex].x += 0.1;
                plane->BodyPosition.z += 0.01;
                for (int k = 0; k < 4; ++k) plane->GetWing(k)->surfaceCount = 0;
            });
        runFromWindow(min, max, delta);
        compare(min, max, delta);
        if (QTest::currentTestFailed() || editedWhileRunning) return;

        // A point chosen brings the reference mesh back into the working one; the next run is
        // made on the polar's mesh all the same.
        QVERIFY(v.selection().popp());
        v.SelectPOpp(false, stability ? 1.0 : 4.0);
        runFromWindow(stability ? 0.5 : 1.0, stability ? 0.5 : 3.0, 2.0);
        compare(stability ? 0.5 : 1.0, stability ? 0.5 : 3.0, 2.0);

        v.selection().clear();
        v.ForgetCurrentObject();
    }

    // What the module shows follows an edit of its object or of a foil that object uses made
    // through the project, with no new selection: its copy, its mesh and the current point's Cp
    // curves are those a fresh selection of the edited plane makes.
    void followsTheProject_data()
    {
        QTest::addColumn<int>("edit");
        QTest::newRow("main wing's tip chord") << 0;
        QTest::newRow("elevator moved back") << 1;
        QTest::newRow("fin's sections") << 2;
        QTest::newRow("body lengthened") << 3;
        QTest::newRow("foil flapped") << 4;
        QTest::newRow("foil replaced by another of its name") << 5;
    }
    void followsTheProject()
    {
        QFETCH(int, edit);
        auto fx = std::make_unique<BodyPlaneFixture>(SingleFin, true);
        Project project;
        auto module = std::make_unique<QVentrix>();
        QVentrix &v = *module;
        v.SetProject(&project);
        WPolar *polar = moveIntoProject(*fx, project, Thick, 0.0, true);
        Plane *plane = project.planes().first();
        Foil *foil = project.foils().first();
        Body *body = project.bodies().first();
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.keepOutOpps = true; });
        v.SelectUFO("Plane");
        v.SelectWPolar(false, polar->polarName);
        v.findChild<QCheckBox *>("sequenceCheck")->setChecked(false);
        v.findChild<FloatEdit *>("alphaMinEdit")->SetValue(2.0);
        v.OnAnalyze();
        QVERIFY(v.SelectPOpp(false, 2.0));
        v.OnCpView();
        QVERIFY(v.CpGraph.GetCurve(0)->GetCount() > 0);
        const PanelMesh &m = *v.panelMesh();
        const std::vector<Vector3d> before(m.nodes.begin(), m.nodes.begin() + m.nodeSize);

        switch (edit) {
        case 0:
            project.Edit(plane, [](Plane &p) {
                p.MainWing.sections.last()->chord *= 1.5;
                p.MainWing.ComputeGeometry();
            });
            break;
        case 1: project.Edit(plane, [](Plane &p) { p.WingLEPos[Plane::ElevatorIndex].x += 0.05; }); break;
        case 2:
            project.Edit(plane, [](Plane &p) {
                p.Fin.sections.last()->yPosition *= 1.3;
                p.Fin.ComputeGeometry();
            });
            break;
        case 3: project.Edit(body, [](Body &b) { b.Scale(1.2, 1.0, 1.0, false, 0); }); break;
        case 4:
            project.Edit(foil, [](Foil &f) {
                f.SetTEFlapData(true, 70.0, 50.0, 8.0);
                f.ApplyFlaps();
            });
            break;
        default: {
            // The old foil goes: the copy holds no pointer to it.
            Foil *cambered = fx->cambered.release();
            cambered->name = "f";
            project.AddFoil(cambered);
            break;
        }
        }
        QCOMPARE(v.selection().plane(), plane);
        QCOMPARE(v.ShownObject()->plane()->Fin.sections.last()->yPosition, plane->Fin.sections.last()->yPosition);

        auto fresh = std::make_unique<QVentrix>();
        QVentrix &w = *fresh;
        w.SetProject(&project);
        w.SelectUFO("Plane");
        w.SelectWPolar(false, polar->polarName);
        QVERIFY(w.SelectPOpp(false, 2.0));
        w.OnCpView();
        const PanelMesh &n = *w.panelMesh();
        QCOMPARE(m.nodeSize, n.nodeSize);
        QCOMPARE(m.matSize, n.matSize);
        bool moved = false;
        for (int k = 0; k < m.nodeSize; ++k) {
            QVERIFY2((m.nodes[k] - n.nodes[k]).VAbs() == 0.0, qPrintable(QString("node %1").arg(k)));
            moved = moved || size_t(k) >= before.size() || (m.nodes[k] - before[size_t(k)]).VAbs() > 0.0;
        }
        QVERIFY(moved || m.nodeSize != int(before.size()));
        for (int k = 0; k < 4; ++k) {
            const CCurve *a = v.CpGraph.GetCurve(k), *b = w.CpGraph.GetCurve(k);
            QCOMPARE(a != nullptr, b != nullptr);
            if (!a) continue;
            QCOMPARE(a->GetCount(), b->GetCount());
            for (int i = 0; i < a->GetCount(); ++i) {
                QCOMPARE(a->x[size_t(i)], b->x[size_t(i)]);
                QCOMPARE(a->y[size_t(i)], b->y[size_t(i)]);
            }
        }
        w.selection().clear();
        v.selection().clear();
    }

    // After a run the working mesh is the run's (built on its copy of the plane): a stability
    // point chosen then turns the flaps as it does on the mesh of the plane itself.
    void flapsOfAPointChosenAfterARun()
    {
        auto fx = std::make_unique<StabilityPlaneFixture>(false);
        Project project;
        auto module = std::make_unique<QVentrix>();
        QVentrix &v = *module;
        v.SetProject(&project);
        ProjectFixture::foils(project) << fx->plain.release() << fx->flapped.release();
        Plane *plane = fx->plane.release();
        plane->PlaneName = "Plane";
        plane->HasBody = false;
        ProjectFixture::planes(project).append(plane);
        auto *polar = new WPolar;
        polar->CopySettings(fx->polar);
        polar->ufoName = "Plane";
        polar->polarName = "T7";
        polar->usePlaneInertia = false;
        polar->controlCount = 4;
        polar->controlGains[2] = 4.0; // the main wing's first flap
        ProjectFixture::wpolars(project).append(polar);
        changeRunSettings(v, [&](VentrixRunSettings &s) { s.keepOutOpps = true; });
        v.SelectUFO("Plane");
        v.SelectWPolar(false, "T7");
        QCOMPARE(v.selection().wpolar(), polar);

        v.findChild<QCheckBox *>("sequenceCheck")->setChecked(true);
        v.findChild<FloatEdit *>("alphaMinEdit")->SetValue(1.0);
        v.findChild<FloatEdit *>("alphaMaxEdit")->SetValue(1.0);
        v.findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(1.0);
        v.OnAnalyze();
        QVERIFY(v.SelectPOpp(false, 1.0));
        QCOMPARE(v.selection().popp()->Ctrl, 1.0);
        const PanelMesh &m = *v.panelMesh();
        const std::vector<Vector3d> afterRun(m.nodes.begin(), m.nodes.begin() + m.nodeSize);
        int moved = 0;
        for (int n = 0; n < m.nodeSize; ++n) moved += (m.nodes[n] - m.savedNodes[n]).VAbs() > 1e-6;
        QVERIFY(moved > 0);

        v.SelectWPolar(false, "T7"); // the plane's own mesh again
        QVERIFY(v.SelectPOpp(false, 1.0));
        QCOMPARE(m.nodeSize, int(afterRun.size()));
        for (int n = 0; n < m.nodeSize; ++n) QVERIFY2((m.nodes[n] - afterRun[size_t(n)]).VAbs() == 0.0, qPrintable(QString::number(n)));
        v.selection().clear();
    }
};

QTEST_MAIN(TestVentrixMesh)
#include "test_ventrixmesh.moc"
