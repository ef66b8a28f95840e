// Choosing a point of a stability polar turns the module's working mesh by the point's control
// value: the elevator's nodes turn about its leading edge, the rest stays, and a point at 0 or a
// point of another polar brings the undeflected mesh back.

#include "planemodule/QVentrix.h"

#include "analysis3d/StabilityPlaneFixture.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "ModuleLists.h"

#include <QTest>

#include <cmath>
#include <memory>

// A glider with a stability polar, a fixed-speed polar and two points is set up once, and the test
// moves between them. The mesh holds working nodes and saved nodes, and each check compares the
// first with the second. The sequence matters: the mesh is deflected, brought back by the point at
// 0, deflected again and then brought back by the other polar.
class TestStabilityPoint : public QObject, ModuleLists
{
    Q_OBJECT

    std::unique_ptr<QVentrix> m_module;
    std::unique_ptr<StabilityPlaneFixture> m_fixture; // keeps the foils

    // Control and alpha are written both to the plane point and to its main wing's point, since
    // the wing point becomes current along with the plane point.
    PlaneOpp *addPoint(const QString &polar, double ctrl, double alpha)
    {
        auto *o = new PlaneOpp;
        o->PlaneName = "Glider";
        o->PolarName = polar;
        o->PolarType = WPolar::Stability;
        o->Ctrl = ctrl;
        o->Alpha = alpha;
        o->WingOpp[0].Ctrl = ctrl;
        o->WingOpp[0].Alpha = alpha;
        m_popps.append(o);
        return o;
    }

private slots:
    void initTestCase()
    {
        m_module = std::make_unique<QVentrix>();
        QVentrix &v = *m_module;
        v.SetProject(&m_project);

        m_fixture = std::make_unique<StabilityPlaneFixture>(false);
        // Ownership leaves the fixture here and passes to the m_planes list, which cleanupTestCase
        // deletes. The fixture itself must stay alive for the foils.
        Plane *plane = m_fixture->plane.release();
        plane->PlaneName = "Glider";
        plane->HasBody = false;
        m_planes.append(plane);
        auto *polar = new WPolar;
        polar->CopySettings(m_fixture->polar);
        polar->ufoName = "Glider";
        polar->polarName = "T7";
        polar->usePlaneInertia = false;
        polar->controlCount = 4;
        polar->controlGains[1] = 3.0; // elevator
        m_polars.append(polar);
        // The second polar shares the fixture's settings but has a fixed-speed type, so it brings
        // no control deflection.
        auto *level = new WPolar;
        level->CopySettings(m_fixture->polar);
        level->ufoName = "Glider";
        level->polarName = "T1";
        level->polarType = WPolar::FixedSpeed;
        m_polars.append(level);
        addPoint("T7", 2.0, 1.5);
        addPoint("T7", 0.0, 3.0);
    }
    void cleanupTestCase()
    {
        QVentrix &v = *m_module;
        // The selection is emptied before the module and the objects are destroyed, so no pointer
        // to a deleted object is left in it.
        v.selection().set<Plane>(nullptr);
        v.selection().set<Wing>(nullptr);
        v.selection().set<WPolar>(nullptr);
        v.selection().set<WOpp>(nullptr);
        v.selection().set<PlaneOpp>(nullptr);
        m_module.reset();
        qDeleteAll(m_planes);
        m_planes.clear();
        qDeleteAll(m_polars);
        m_polars.clear();
        qDeleteAll(m_popps);
        m_popps.clear();
    }

    void choosingAPointDeflectsTheMesh()
    {
        QVentrix &v = *m_module;
        v.SelectUFO("Glider");
        QVERIFY(v.selection().plane());
        v.SelectWPolar(false, "T7");
        QCOMPARE(v.selection().wpolar() ? v.selection().wpolar()->polarName : QString(), QString("T7"));
        // On a stability polar the number is the control value: 2.0 finds the point whose alpha is
        // 1.5.
        QVERIFY(v.SelectPOpp(false, 2.0));
        QCOMPARE(v.selection().popp()->Ctrl, 2.0);
        QVERIFY(v.Stale().bResetglMesh);

        // These references are used across all later selections, which relies on the module
        // reworking one mesh object in place.
        const PanelMesh &m = *v.panelMesh();
        const PanelMeshPart &elevator = m.wingParts[Plane::ElevatorIndex];
        const PanelMeshPart &main = m.wingParts[Plane::MainWingIndex];
        QVERIFY(elevator.panelCount > 0 && main.panelCount > 0);
        const Vector3d LE = v.selection().plane()->WingLE(Plane::ElevatorIndex);
        const double a = 6.0 * 3.14159265358979 / 180.0; // gain 3 × control 2
        for (int p = elevator.firstPanel; p < elevator.firstPanel + elevator.panelCount; ++p)
            for (int n : {m.panels[p].nodeLA, m.panels[p].nodeTB}) {
                // About y through the leading edge, positive by the right-hand rule.
                const Vector3d d = m.savedNodes[n] - LE;
                // A node 0.1 behind the leading edge ends 0.0995 behind it and 0.0105 lower, so a
                // positive angle takes the trailing edge down. The expected place is worked out
                // from the saved node, not from an already turned one.
                const Vector3d expected = LE + Vector3d(d.x * std::cos(a) + d.z * std::sin(a), d.y,
                                                        -d.x * std::sin(a) + d.z * std::cos(a));
                QVERIFY((m.nodes[n] - expected).VAbs() < 1e-12);
            }
        // The main wing is compared with exactly 0, since its nodes should not be touched at all,
        // not even turned by a zero angle with rounding.
        for (int p = main.firstPanel; p < main.firstPanel + main.panelCount; ++p)
            QVERIFY((m.nodes[m.panels[p].nodeTA] - m.savedNodes[m.panels[p].nodeTA]).VAbs() == 0.0);
        // The panels follow their nodes.
        const Panel &P = m.panels[elevator.firstPanel];
        // A unit normal turned by 6° about an axis square to it moves by 2 sin 3°, about 0.105.
        // The limit of 0.05 therefore tells a recomputed normal from a stale one.
        QVERIFY((P.normal - m.savedPanels[elevator.firstPanel].normal).VAbs() > 0.05);

        // The point at 0, then a polar without controls: the mesh as it was.
        QVERIFY(v.SelectPOpp(false, 0.0));
        for (int n = 0; n < m.nodeSize; ++n) QVERIFY((m.nodes[n] - m.savedNodes[n]).VAbs() == 0.0);
        // The mesh is deflected again so that the change of polar has something to undo.
        QVERIFY(v.SelectPOpp(false, 2.0));
        v.SelectWPolar(false, "T1");
        for (int n = 0; n < m.nodeSize; ++n) QVERIFY((m.nodes[n] - m.savedNodes[n]).VAbs() < 1e-15);
    }
};

QTEST_MAIN(TestStabilityPoint)
#include "test_stabilitypoint.moc"
