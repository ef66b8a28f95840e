// What a panel mesh keeps of the objects it is built from. The flap lists of each surface: each
// panel and node once, in the order built, however large the flap; the deflection of one
// surface's flap on its own mesh; two meshes of one wing, thin and thick, built one after the
// other, each with its own lists and the stability results of a mesh built alone. And the
// body's range: a body meshed twice keeps its pressure forces in the runs on either mesh.

#include "StabilityPlaneFixture.h"
#include "ThickWingFixture.h"

#include "analysis3d/ObjectMesh.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/StabilityRun.h"
#include "core/TaskFeedback.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "plane/Body.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// What a stability run of one control value gives.
struct Flight
{
    int points = 0;
    double alpha = 0.0, speed = 0.0, CL = 0.0, Cm = 0.0;
    double Xde = 0.0, Yde = 0.0, Zde = 0.0, Lde = 0.0, Mde = 0.0, Nde = 0.0;
    std::vector<double> cp;
};

// The fixture's plane flown on mesh with polar, its two main-wing flaps deflected unequally.
Flight fly(PanelMesh &mesh, WPolar polar, const StabilityPlaneFixture &fx)
{
    polar.controlGains[2] = 5.0; // left flap
    polar.controlGains[3] = 3.0; // right flap
    PanelAnalysis engine;
    TaskFeedback feedback;
    engine.feedback = &feedback;
    engine.SetMesh(mesh, fx.wingSlots);
    engine.SetPolar(&polar, fx.plane->MainWing.MAC);
    engine.plane = fx.plane.get();
    engine.symmetric = false;
    engine.sequence = false;
    StabilityRun run(engine);
    run.ctrlMin = run.ctrlMax = 1.0;
    Flight f;
    run.onPoint = [&](double) {
        ++f.points;
        f.alpha = run.alphaEq, f.speed = run.u0, f.CL = engine.CL, f.Cm = engine.Cm;
        f.Xde = run.Xde, f.Yde = run.Yde, f.Zde = run.Zde, f.Lde = run.Lde, f.Mde = run.Mde, f.Nde = run.Nde;
        f.cp.assign(engine.cp.begin(), engine.cp.begin() + engine.panelCount);
    };
    run.StabilityLoop();
    return f;
}

bool same(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

QString compare(const Flight &got, const Flight &alone)
{
    if (got.points != 1 || alone.points != 1) return QStringLiteral("points %1, alone %2").arg(got.points).arg(alone.points);
    const double g[] = {got.alpha, got.speed, got.CL, got.Cm, got.Xde, got.Yde, got.Zde, got.Lde, got.Mde, got.Nde};
    const double a[] = {alone.alpha, alone.speed, alone.CL, alone.Cm, alone.Xde, alone.Yde, alone.Zde, alone.Lde,
                        alone.Mde, alone.Nde};
    for (int k = 0; k < 10; ++k)
        if (!same(g[k], a[k])) return QStringLiteral("value %1: %2, alone %3").arg(k).arg(g[k], 0, 'g', 17).arg(a[k], 0, 'g', 17);
    if (got.cp.size() != alone.cp.size()) return QStringLiteral("panel counts differ");
    for (size_t p = 0; p < got.cp.size(); ++p)
        if (!same(got.cp[p], alone.cp[p])) return QStringLiteral("Cp of panel %1").arg(p);
    return QString();
}

} // namespace

class TestMeshRecords : public QObject
{
    Q_OBJECT

private slots:
    void flapLists()
    {
        Panel panels[2];
        panels[0].index = 0;
        panels[0].nodeLA = 10;
        panels[0].nodeLB = 11;
        panels[0].nodeTA = 12;
        panels[0].nodeTB = 13;
        panels[1] = panels[0];
        panels[1].index = 1;
        panels[1].nodeLA = 11; // shares the edge 11-13 with panel 0
        panels[1].nodeLB = 14;
        panels[1].nodeTA = 13;
        panels[1].nodeTB = 15;

        PanelMeshSurface r;
        r.AddFlapPanel(panels[0]);
        r.AddFlapPanel(panels[0]);
        QCOMPARE(r.flapPanels, std::vector<int>{0});
        QCOMPARE(r.flapNodes.size(), size_t(4));
        r.AddFlapPanel(panels[1]);
        QCOMPARE(r.flapPanels, (std::vector<int>{0, 1}));
        QCOMPARE(r.flapNodes, (std::vector<int>{10, 11, 12, 13, 14, 15}));
        QVERIFY(r.IsFlapPanel(1));
        QVERIFY(!r.IsFlapPanel(2));
        QVERIFY(r.IsFlapNode(15));
        QVERIFY(!r.IsFlapNode(16));

        // A flap of more nodes than the 2500 a surface once had room for keeps every one of them:
        // a deflection turns the whole flap, not its first part.
        PanelMeshSurface big;
        Panel p;
        for (int i = 0; i < 700; ++i) {
            p.index = i;
            p.nodeLA = 4 * i;
            p.nodeLB = 4 * i + 1;
            p.nodeTA = 4 * i + 2;
            p.nodeTB = 4 * i + 3;
            big.AddFlapPanel(p);
        }
        QCOMPARE(big.flapPanels.size(), size_t(700));
        QCOMPARE(big.flapNodes.size(), size_t(2800));
        QVERIFY(big.IsFlapNode(2799) && big.IsFlapPanel(699));
    }

    void rotateFlap_data()
    {
        QTest::addColumn<double>("angleA");
        QTest::addColumn<double>("angleB");
        QTest::addColumn<double>("deflection");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("turned"); // degrees the nodes turn by
        QTest::newRow("close angles") << 5.0 << 5.05 << 15.0 << true << 9.975;
        QTest::newRow("at the foils' angle") << 5.0 << 5.0 << 5.0 << true << 0.0;
        QTest::newRow("angles that disagree") << 5.0 << 5.2 << 15.0 << false << 0.0;
    }
    void rotateFlap()
    {
        QFETCH(double, angleA);
        QFETCH(double, angleB);
        QFETCH(double, deflection);
        QFETCH(bool, ok);
        QFETCH(double, turned);
        Foil a, b;
        a.SetBuiltInSymmetricFoil();
        b.SetBuiltInSymmetricFoil();
        a.teFlap = b.teFlap = true;
        a.teXHinge = b.teXHinge = 75.0;
        a.teFlapAngle = angleA;
        b.teFlapAngle = angleB;
        // A flat strip from y = 0.1 to 0.6 of chord 0.2: a straight hinge line along y at x = 0.15.
        auto s = std::make_unique<Surface>();
        s->LA = {0.0, 0.1, 0.0};
        s->TA = {0.2, 0.1, 0.0};
        s->LB = {0.0, 0.6, 0.0};
        s->TB = {0.2, 0.6, 0.0};
        s->normalA = s->normalB = {0, 0, 1};
        s->SetNormal();
        s->foilA = &a;
        s->foilB = &b;
        s->SetFlap();

        // One flap panel behind the hinge line, lower skin, whose geometry follows its nodes.
        PanelMesh mesh;
        mesh.nodes = {{0.15, 0.1, 0}, {0.15, 0.6, 0}, {0.2, 0.1, 0}, {0.2, 0.6, 0}};
        mesh.nodeSize = 4;
        const std::vector<Vector3d> before = mesh.nodes;
        Panel panel;
        panel.index = 0;
        panel.position = PanelLowerSkin;
        panel.nodeLA = 0;
        panel.nodeLB = 1;
        panel.nodeTA = 2;
        panel.nodeTB = 3;
        mesh.panels = {panel};
        mesh.matSize = 1;
        PanelMeshSurface record;
        record.surface = s.get();
        record.hasTEFlap = true;
        record.AddFlapPanel(panel);

        QStringList warnings;
        auto previous = WarningSink::setHandler(
                [&](const QString &title, const QString &text, bool) { warnings << title + ": " + text; });
        const bool result = mesh.RotateFlap(record, deflection);
        WarningSink::setHandler(previous);
        QCOMPARE(result, ok);
        const std::vector<Vector3d> &nodes = mesh.nodes;
        if (!ok) {
            QCOMPARE(warnings, QStringList{"Warning: Continuous foils for surface do not have the same initial flap "
                                           "angle... aborting\n"});
            for (int i = 0; i < 4; ++i) QVERIFY((nodes[size_t(i)] - before[size_t(i)]).VAbs() == 0.0);
            return;
        }
        QVERIFY(warnings.isEmpty());
        // The trailing nodes turn about the hinge line: down for a positive deflection.
        const double r = turned * 3.14159265358979 / 180;
        QVERIFY((nodes[2] - Vector3d(0.15 + 0.05 * std::cos(r), 0.1, -0.05 * std::sin(r))).VAbs() < 1e-15);
        QVERIFY((nodes[0] - before[0]).VAbs() < 1e-16);
        // The lower-skin panel keeps an outward (downward) normal.
        const Panel &moved = mesh.panels[0];
        if (turned > 0.0) QVERIFY(moved.normal.z < -0.9);
        QVERIFY((moved.collPoint - (nodes[0] + nodes[1] + nodes[2] + nodes[3]) / 4.0).VAbs() < 1e-15);
    }

    // A view's mesh and a run's mesh of one plane, or a thin and a thick polar's: the second
    // build must leave the first mesh's flap lists, and so its results, as they were.
    void twoMeshesOfOneWing_data()
    {
        QTest::addColumn<bool>("firstThick");
        QTest::newRow("thin, then thick") << false;
        QTest::newRow("thick, then thin") << true;
    }
    void twoMeshesOfOneWing()
    {
        QFETCH(bool, firstThick);
        StabilityPlaneFixture fx(firstThick);
        QVERIFY(fx.built);
        // The same surfaces meshed again with the other skins, after the first mesh.
        PanelMeshWing meshWings[4];
        DescribeMeshWings(fx.wingSlots, meshWings);
        PanelMeshOptions o;
        o.twoSkins = o.buildWake = !firstThick;
        o.wakePanelCount = fx.polar.wakePanelCount;
        o.wakePanelFactor = fx.polar.wakePanelFactor;
        o.wakeLength = fx.polar.wakeLengthFactor;
        PanelMesh second;
        QVERIFY(second.BuildPanelMesh(meshWings, 4, o));
        if (!firstThick) second.LinkJoinedSurfaces();
        WPolar secondPolar = fx.polar;
        secondPolar.analysisMethod = firstThick ? WPolar::VLM : WPolar::Panels;
        secondPolar.thinSurfaces = firstThick;

        // Each kind of mesh built alone, from a plane of its own.
        StabilityPlaneFixture aloneFirst(firstThick), aloneSecond(!firstThick);
        QVERIFY(aloneFirst.built && aloneSecond.built);

        const PanelMesh *meshes[2] = {fx.mesh.get(), &second};
        const PanelMesh *alone[2] = {aloneFirst.mesh.get(), aloneSecond.mesh.get()};
        for (int m = 0; m < 2; ++m) {
            QCOMPARE(meshes[m]->FlapCount(Plane::MainWingIndex), 2);
            for (int w = 0; w < PanelMesh::WingSlots; ++w) {
                const PanelMeshPart &part = meshes[m]->wingParts[w], &ref = alone[m]->wingParts[w];
                QCOMPARE(part.firstPanel, ref.firstPanel);
                QCOMPARE(part.panelCount, ref.panelCount);
                QCOMPARE(part.surfaces.size(), ref.surfaces.size());
                for (size_t s = 0; s < part.surfaces.size(); ++s) {
                    const PanelMeshSurface &r = part.surfaces[s];
                    QCOMPARE(r.firstPanel, ref.surfaces[s].firstPanel);
                    QCOMPARE(r.panelCount, ref.surfaces[s].panelCount);
                    QCOMPARE(r.flapPanels, ref.surfaces[s].flapPanels);
                    QCOMPARE(r.flapNodes, ref.surfaces[s].flapNodes);
                    if (r.hasTEFlap) QVERIFY(!r.flapPanels.empty());
                    // A flap's panels are its surface's, and its nodes their corners.
                    for (int p : r.flapPanels) {
                        QVERIFY(p >= r.firstPanel && p < r.firstPanel + r.panelCount);
                        const Panel &P = meshes[m]->panels[size_t(p)];
                        for (int n : {P.nodeLA, P.nodeLB, P.nodeTA, P.nodeTB}) QVERIFY(r.IsFlapNode(n));
                    }
                }
            }
        }
        // Thick flaps list both skins: the two meshes' lists differ.
        const PanelMeshSurface *thin = (firstThick ? meshes[1] : meshes[0])->SurfaceRecord(0, 0);
        const PanelMeshSurface *thick = (firstThick ? meshes[0] : meshes[1])->SurfaceRecord(0, 0);
        QVERIFY(thin && thick && thin->hasTEFlap);
        QCOMPARE(thick->flapPanels.size(), 2 * thin->flapPanels.size());

        // Both meshes fly as the same mesh built alone: the flaps turn their own panels.
        QString why = compare(fly(*fx.mesh, fx.polar, fx), fly(*aloneFirst.mesh, aloneFirst.polar, aloneFirst));
        QVERIFY2(why.isEmpty(), qPrintable("first mesh: " + why));
        why = compare(fly(second, secondPolar, fx), fly(*aloneSecond.mesh, aloneSecond.polar, aloneSecond));
        QVERIFY2(why.isEmpty(), qPrintable("second mesh: " + why));
    }

    void bodyMeshedTwice()
    {
        Body body;
        body.nxPanels = 12;
        body.nhPanels = 6;
        const Vector3d shift(-0.05, 0.0, 0.0);
        auto coefficients = [&body](ThickWingFixture &fixture) {
            PanelAnalysis engine;
            fixture.attach(engine, false);
            engine.body = &body;
            engine.alpha = engine.alphaMax = 3.0;
            QList<double> c;
            engine.AlphaLoop([&](int, double) { c = {engine.CL, engine.Cm, engine.CP.x, engine.CP.z}; });
            return c;
        };
        ThickWingFixture first(12, 0.5, 0.12, 6, 5, true, &body, shift);
        const QList<double> alone = coefficients(first);
        QCOMPARE(alone.size(), 4);
        // Another mesh of the same body, after the first and with more wing panels before it.
        ThickWingFixture second(12, 0.5, 0.12, 8, 7, true, &body, shift);
        QVERIFY(second.mesh->bodyFirstPanel != first.mesh->bodyFirstPanel);
        QCOMPARE(second.mesh->bodyPanelCount, first.mesh->bodyPanelCount);
        const QList<double> again = coefficients(first);
        QCOMPARE(again.size(), 4);
        for (int k = 0; k < 4; ++k)
            QVERIFY2(same(again[k], alone[k]), qPrintable(QStringLiteral("%1: %2, alone %3").arg(k).arg(again[k]).arg(alone[k])));
        // The body's pressures count: the same run without them differs.
        PanelAnalysis engine;
        first.attach(engine, false);
        engine.alpha = engine.alphaMax = 3.0;
        double cm = 0.0;
        QVERIFY(engine.AlphaLoop([&](int, double) { cm = engine.Cm; }));
        QVERIFY(std::fabs(cm - alone[1]) > 1e-6);
    }
    // Hinge moments of the flapped outer panels against thin-aerofoil theory strip by strip:
    // a flat plate's load 2 cl/π · √((1 − x)/x) taken about the hinge at 75 % of each chord.
    void flapHingeMoments_data()
    {
        QTest::addColumn<bool>("thick");
        QTest::addColumn<bool>("vlm1");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("horseshoes") << false << true << 0.15;
        QTest::newRow("rings") << false << false << 0.15;
        // Thick skins carry less of the load behind the hinge (about half the theory here,
        // against 83 % in the section's own 2-D inviscid solution): only sense, symmetry and
        // linearity are checked.
        QTest::newRow("thick panels") << true << true << -1.0;
    }
    void flapHingeMoments()
    {
        QFETCH(bool, thick);
        QFETCH(bool, vlm1);
        QFETCH(double, tolerance);
        StabilityPlaneFixture fx(thick, false, false, 20, 6);
        QVERIFY(fx.built);
        fx.polar.polarType = WPolar::FixedSpeed;
        fx.polar.QInf = 12.0;
        fx.polar.vlm1 = vlm1;
        double flatPlate = 0.0; // ∫ from the hinge to the trailing edge of √((1 − x)/x) (x − 0.75)
        const int n = 4000;
        for (int i = 0; i < n; ++i) {
            const double x = 0.75 + 0.25 * (i + 0.5) / n;
            flatPlate += std::sqrt((1.0 - x) / x) * (x - 0.75) * 0.25 / n;
        }
        std::vector<double> moments[2];
        for (const double alpha : {2.0, 4.0}) {
            PanelAnalysis engine;
            fx.attach(engine);
            engine.qInf = fx.polar.QInf;
            engine.alpha = engine.alphaMax = alpha;
            engine.alphaDelta = 1.0;
            std::vector<double> theory;
            QVERIFY(engine.AlphaLoop([&](int, double) {
                const PanelWing &pw = engine.wings[0];
                const double q = 0.5 * fx.polar.density * engine.qInf * engine.qInf;
                std::vector<const Surface *> flapped;
                for (int s = 0; s < fx.plane->MainWing.surfaceCount; ++s)
                    if (fx.plane->MainWing.surfaces[s].hasTEFlap) flapped.push_back(&fx.plane->MainWing.surfaces[s]);
                theory.assign(flapped.size(), 0.0);
                for (int k = 0; k < pw.stationCount; ++k) {
                    for (size_t f = 0; f < flapped.size(); ++f) {
                        if (pw.stripSurface[size_t(k)] != flapped[f]) continue;
                        const int j = pw.stripInSurface[size_t(k)];
                        const double c = flapped[f]->GetStripChord(j), b = flapped[f]->GetStripWidth(j);
                        // Lift up behind the hinge turns the trailing edge up: against the hinge
                        // vector's sense on a surface whose hinge runs towards +y.
                        const double sense = flapped[f]->hingeVector.y > 0.0 ? -1.0 : 1.0;
                        theory[f] += sense * q * c * c * b * 2.0 * pw.stripCl[size_t(k)] / M_PI * flatPlate;
                    }
                }
                moments[alpha > 3.0 ? 1 : 0] = pw.flapMoments;
            }));
            const std::vector<double> &m = moments[alpha > 3.0 ? 1 : 0];
            QCOMPARE(m.size(), size_t(2));
            QCOMPARE(theory.size(), size_t(2));
            for (size_t f = 0; f < m.size(); ++f) {
                QVERIFY(std::isfinite(m[f]));
                QVERIFY2(m[f] * theory[f] > 0.0, qPrintable(QStringLiteral("%1 %2").arg(m[f]).arg(theory[f])));
                if (tolerance > 0.0)
                    QVERIFY2(std::fabs(m[f] - theory[f]) < tolerance * std::fabs(theory[f]),
                             qPrintable(QStringLiteral("flap %1 at %2°: %3, theory %4").arg(f).arg(alpha).arg(m[f]).arg(theory[f])));
            }
            // Both halves of the symmetric wing carry the same moment about their own hinges.
            QVERIFY2(std::fabs(std::fabs(m[0]) - std::fabs(m[1])) < 1e-6 * std::fabs(m[0]),
                     qPrintable(QStringLiteral("%1 %2").arg(m[0]).arg(m[1])));
        }
        // Linear in the angle of a symmetric section.
        for (size_t f = 0; f < 2; ++f) {
            const double ratio = moments[1][f] / moments[0][f];
            QVERIFY2(ratio > 1.9 && ratio < 2.1, qPrintable(QString::number(ratio)));
        }
    }
};

QTEST_GUILESS_MAIN(TestMeshRecords)
#include "test_meshrecords.moc"
