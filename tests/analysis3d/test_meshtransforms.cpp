// The sideslip turn and the incidence tilt of a finished panel mesh, on the meshes the builder
// makes of a wing (thin and thick) and of a plane with an elevator and a fin.

#include "PlaneMeshFixture.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rows shared by the tests that run on all four models. The column is an int named "model" because
// each test fetches it by that exact name and type; a mismatch in either makes QFETCH fail at run
// time.
void addModels()
{
    QTest::addColumn<int>("model");
    QTest::newRow("thin wing") << int(ThinWing);
    QTest::newRow("thick wing") << int(ThickWing);
    QTest::newRow("thick plane") << int(ThickPlane);
    QTest::newRow("thin plane") << int(ThinPlane);
}

// A NaN coordinate gives a NaN distance, which fails every comparison made on it here, so a broken
// mesh cannot pass as close or as equal.
double distance(const Vector3d &a, const Vector3d &b) { return std::sqrt((a - b).VSquare()); }

// Bitwise comparison of the first count entries, with no tolerance. The count is passed in because
// the mesh keeps its number of nodes in use apart from the vectors; both must hold at least that
// many.
bool same(const std::vector<Vector3d> &a, const std::vector<Vector3d> &b, int count)
{
    for (int k = 0; k < count; ++k)
        if (a[size_t(k)].x != b[size_t(k)].x || a[size_t(k)].y != b[size_t(k)].y || a[size_t(k)].z != b[size_t(k)].z)
            return false;
    return true;
}

// Every wake panel's side edges run along x, and each column starts on the trailing edge of
// the panel that sheds it.
void checkWakeAttached(const PanelMesh &m)
{
    for (int k = 0; k < m.wakeSize; ++k) {
        const Panel &w = m.wakePanels[size_t(k)];
        // The two side edges, each taken from its leading to its trailing node. The difference
        // must have no y or z part and a positive x, so a reversed or zero-length edge fails too.
        // This holds after a turn or tilt only if the wake is shifted with the trailing edge and
        // not rotated with it.
        for (auto [from, to] : {std::pair{w.nodeLA, w.nodeTA}, std::pair{w.nodeLB, w.nodeTB}}) {
            const Vector3d d = m.wakeNodes[size_t(to)] - m.wakeNodes[size_t(from)];
            QVERIFY2(std::fabs(d.y) < 1e-12 && std::fabs(d.z) < 1e-12, qPrintable(QString("wake panel %1").arg(k)));
            QVERIFY(d.x > 0.0);
        }
    }
    int columns = 0;
    for (int p = 0; p < m.matSize; ++p) {
        const Panel &panel = m.panels[size_t(p)];
        // On a thick surface the lower-skin panel at the trailing edge is passed over, so that a
        // column counts once, through the other skin; thin panels are not affected.
        if (!panel.isTrailing || panel.wakePanel < 0 || panel.position == PanelLowerSkin) continue;
        ++columns;
        // The panel's wake index names the first panel of its column, so the leading nodes of that
        // one must lie on the shedding panel's trailing nodes, side A on A and B on B.
        const Panel &head = m.wakePanels[size_t(panel.wakePanel)];
        QVERIFY2(distance(m.wakeNodes[size_t(head.nodeLA)], m.nodes[size_t(panel.nodeTA)]) < 1e-12,
                 qPrintable(QString("column of panel %1, side A").arg(p)));
        QVERIFY2(distance(m.wakeNodes[size_t(head.nodeLB)], m.nodes[size_t(panel.nodeTB)]) < 1e-12,
                 qPrintable(QString("column of panel %1, side B").arg(p)));
    }
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // goes on to its next statement.
    QCOMPARE(columns, m.wakeColumnCount);
}

// Sum of normal times area over the panels, which is the zero vector for a closed surface with
// outward normals. On a unit cube the six faces cancel in pairs while area comes out as 6; that
// total gives the scale for judging the remainder.
Vector3d closure(const PanelMesh &m, double &area)
{
    Vector3d sum;
    area = 0.0;
    for (int p = 0; p < m.matSize; ++p) {
        sum += m.panels[size_t(p)].normal * m.panels[size_t(p)].area;
        area += m.panels[size_t(p)].area;
    }
    return sum;
}

// Reference rotation, worked out apart from the mesh code. A positive angle lowers points
// downstream of O: (1, 0, 0) turned 90 degrees about the origin goes to (0, 0, -1). y is left
// alone.
void rotateAboutY(Vector3d &P, const Vector3d &O, double deg)
{
    const double a = deg * kPi / 180.0;
    // Both offsets are taken before P is written, since the new z needs the old x.
    const double x = P.x - O.x, z = P.z - O.z;
    P.x = O.x + x * std::cos(a) + z * std::sin(a);
    P.z = O.z - x * std::sin(a) + z * std::cos(a);
}

} // namespace

// Each test builds its own mesh, copies what it needs, applies a transform and compares. The two
// transforms differ in what they touch: TransformMeshForPolar also updates the saved reference
// copies, while RotateMeshAndWake moves the working mesh and leaves the saved panels as they were.
class TestMeshTransforms : public QObject
{
    Q_OBJECT

private slots:
    void turnAndBack_data() { addModels(); }
    void turnAndBack()
    {
        QFETCH(int, model);
        PlaneMeshFixture f(model);
        QVERIFY(f.built);
        PanelMesh &m = f.mesh;
        // Copies by value, since m refers to the fixture's mesh and the turns below change it in
        // place.
        const std::vector<Vector3d> nodes = m.nodes, wakeNodes = m.wakeNodes;
        const std::vector<Panel> panels = m.panels;

        m.TransformMeshForPolar(7.5, Vector3d());
        // The reference copies hold the turned mesh and wake: a run restoring the wake from
        // them keeps it on the turned trailing edge.
        for (int k = 0; k < m.wakeNodeCount; ++k)
            QVERIFY(distance(m.savedWakeNodes[size_t(k)], m.wakeNodes[size_t(k)]) == 0.0);
        for (int k = 0; k < m.nodeSize; ++k) QVERIFY(distance(m.savedNodes[size_t(k)], m.nodes[size_t(k)]) == 0.0);
        // The equalities above would also hold if nothing had moved, so this one shows that the
        // saved wake really left its old place.
        QVERIFY(distance(m.savedWakeNodes[size_t(m.wakePanels[0].nodeTA)], wakeNodes[size_t(m.wakePanels[0].nodeTA)]) > 1e-3);
        QCOMPARE(int(m.savedWakePanels.size()), m.wakeSize);

        // Opposite turns about the same origin cancel, leaving only rounding. Panel points,
        // normals and areas are compared as well as nodes, so a panel left stale after its nodes
        // moved would show.
        m.TransformMeshForPolar(-7.5, Vector3d());
        for (int k = 0; k < m.nodeSize; ++k) QVERIFY(distance(m.nodes[size_t(k)], nodes[size_t(k)]) < 1e-12);
        for (int k = 0; k < m.wakeNodeCount; ++k) QVERIFY(distance(m.wakeNodes[size_t(k)], wakeNodes[size_t(k)]) < 1e-12);
        for (int p = 0; p < m.matSize; ++p) {
            QVERIFY(distance(m.panels[size_t(p)].collPoint, panels[size_t(p)].collPoint) < 1e-12);
            QVERIFY(distance(m.panels[size_t(p)].normal, panels[size_t(p)].normal) < 1e-12);
            QVERIFY(std::fabs(m.panels[size_t(p)].area - panels[size_t(p)].area) < 1e-12);
        }
    }

    void smallSideslipLeavesMesh()
    {
        PlaneMeshFixture f(ThickPlane);
        QVERIFY(f.built);
        const std::vector<Vector3d> nodes = f.mesh.nodes, wakeNodes = f.mesh.wakeNodes;
        // The comparison below is exact because a turn this small must be skipped; really turning
        // there and back could leave rounding in the last digits.
        f.mesh.TransformMeshForPolar(0.001, Vector3d());
        f.mesh.TransformMeshForPolar(-0.001, Vector3d());
        QVERIFY(same(f.mesh.nodes, nodes, f.mesh.nodeSize));
        QVERIFY(same(f.mesh.wakeNodes, wakeNodes, f.mesh.wakeNodeCount));
    }

    void wakeFollowsTrailingEdge_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("tilt");
        QTest::addColumn<double>("angle");
        for (int model : {int(ThinWing), int(ThickWing), int(ThickPlane), int(ThinPlane)}) {
            // Indexed by the model's enum value, so the order here must match the enum's.
            const char *names[] = {"thin wing", "thick wing", "thick plane", "thin plane"};
            QTest::addRow("%s turned 7.5", names[model]) << model << false << 7.5;
            QTest::addRow("%s turned -20", names[model]) << model << false << -20.0;
            QTest::addRow("%s tilted 12", names[model]) << model << true << 12.0;
        }
    }
    void wakeFollowsTrailingEdge()
    {
        QFETCH(int, model);
        QFETCH(bool, tilt);
        QFETCH(double, angle);
        PlaneMeshFixture f(model);
        QVERIFY(f.built);
        // Checked before the move as well, so that a failure after it points to the transform and
        // not to the builder.
        checkWakeAttached(f.mesh);
        if (tilt)
            f.mesh.RotateMeshAndWake(angle, Vector3d(0.05, 0.0, 0.02));
        else
            f.mesh.TransformMeshForPolar(angle, Vector3d());
        checkWakeAttached(f.mesh);
    }

    void tiltZeroChangesNothing_data() { addModels(); }
    void tiltZeroChangesNothing()
    {
        QFETCH(int, model);
        PlaneMeshFixture f(model);
        QVERIFY(f.built);
        PanelMesh &m = f.mesh;
        const std::vector<Vector3d> nodes = m.nodes, wakeNodes = m.wakeNodes;
        const std::vector<Panel> panels = m.panels, wakePanels = m.wakePanels;
        m.RotateMeshAndWake(0.0, Vector3d(0.3, 0.0, 0.1));
        // Not an exact comparison: even at zero angle, subtracting the pivot and adding it back
        // can round the last digit. The panel values below get a wider margin, as more arithmetic
        // lies behind them.
        for (int k = 0; k < m.nodeSize; ++k) QVERIFY(distance(m.nodes[size_t(k)], nodes[size_t(k)]) < 1e-15);
        for (int k = 0; k < m.wakeNodeCount; ++k) QVERIFY(distance(m.wakeNodes[size_t(k)], wakeNodes[size_t(k)]) < 1e-15);
        for (int p = 0; p < m.matSize; ++p) {
            QVERIFY(distance(m.panels[size_t(p)].normal, panels[size_t(p)].normal) < 1e-14);
            QVERIFY(distance(m.panels[size_t(p)].collPoint, panels[size_t(p)].collPoint) < 1e-14);
            QVERIFY(distance(m.panels[size_t(p)].ctrlPoint, panels[size_t(p)].ctrlPoint) < 1e-14);
        }
        for (int k = 0; k < m.wakeSize; ++k)
            QVERIFY(distance(m.wakePanels[size_t(k)].collPoint, wakePanels[size_t(k)].collPoint) < 1e-14);
    }

    void tiltIsRotationAboutY_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<double>("alpha");
        QTest::newRow("thin wing 5") << int(ThinWing) << 5.0;
        QTest::newRow("thick wing -8") << int(ThickWing) << -8.0;
        QTest::newRow("thick plane 15") << int(ThickPlane) << 15.0;
        QTest::newRow("thin plane 3") << int(ThinPlane) << 3.0;
    }
    void tiltIsRotationAboutY()
    {
        QFETCH(int, model);
        QFETCH(double, alpha);
        PlaneMeshFixture f(model);
        QVERIFY(f.built);
        PanelMesh &m = f.mesh;
        // A pivot off the origin, so that a tilt ignoring it would miss the expected nodes.
        const Vector3d O(0.07, 0.0, -0.03);
        std::vector<Vector3d> expected = m.nodes;
        for (int k = 0; k < m.nodeSize; ++k) rotateAboutY(expected[size_t(k)], O, alpha);
        std::vector<Vector3d> normals;
        for (int p = 0; p < m.matSize; ++p) {
            Vector3d n = m.panels[size_t(p)].normal;
            // A normal is a direction, so it turns about the origin; using O would add a shift to
            // it.
            rotateAboutY(n, Vector3d(), alpha);
            normals.push_back(n);
        }
        const std::vector<Panel> saved = m.savedPanels;

        m.RotateMeshAndWake(alpha, O);
        for (int k = 0; k < m.nodeSize; ++k) QVERIFY(distance(m.nodes[size_t(k)], expected[size_t(k)]) < 1e-12);
        // Panels are rebuilt from their moved nodes (the lower skin with its sides exchanged),
        // so every normal turns with the mesh and none flips.
        for (int p = 0; p < m.matSize; ++p)
            QVERIFY2(distance(m.panels[size_t(p)].normal, normals[size_t(p)]) < 1e-12, qPrintable(QString::number(p)));
        // The tilt is for one run: the reference copy stays untilted.
        for (int p = 0; p < m.matSize; ++p)
            QVERIFY(distance(m.savedPanels[size_t(p)].collPoint, saved[size_t(p)].collPoint) == 0.0);
    }

    void closedMeshStaysClosed_data()
    {
        // Thick models only: a thin surface is an open sheet, whose normals do not cancel.
        QTest::addColumn<int>("model");
        QTest::newRow("thick wing") << int(ThickWing);
        QTest::newRow("thick plane") << int(ThickPlane);
    }
    void closedMeshStaysClosed()
    {
        QFETCH(int, model);
        PlaneMeshFixture f(model);
        QVERIFY(f.built);
        double area = 0.0;
        QVERIFY(std::sqrt(closure(f.mesh, area).VSquare()) < 1e-9 * area);
        f.mesh.TransformMeshForPolar(9.0, Vector3d());
        f.mesh.RotateMeshAndWake(11.0, Vector3d(0.1, 0.0, 0.0));
        // Kept because the next closure call overwrites area. A turn and a tilt are rigid motions,
        // so the total must not change.
        const double before = area;
        QVERIFY(std::sqrt(closure(f.mesh, area).VSquare()) < 1e-9 * area);
        QVERIFY(std::fabs(area - before) < 1e-12 * before);
    }

    // Indices and counts that point outside the tables (a corrupt mesh, a wake count that
    // disagrees with the polar's) are never followed.
    void corruptIndicesAreNotRead()
    {
        PlaneMeshFixture f(ThickPlane);
        QVERIFY(f.built);
        PanelMesh &m = f.mesh;
        // The bad indices lie on both sides of the valid range; nodeSize itself is the first one
        // past the end.
        m.panels[3].nodeLA = m.nodeSize;
        m.panels[4].nodeTB = -1;
        m.wakePanels[2].nodeTA = m.wakeNodeCount + 100;
        m.wakePanels[5].nodeLB = -7;
        m.wakeColumnCount = m.wakeColumnCount * 5;
        const Vector3d kept = m.panels[3].collPoint;
        m.TransformMeshForPolar(5.0, Vector3d());
        m.RotateMeshAndWake(5.0, Vector3d());
        // A panel with a bad node is not recomputed, so its collocation point stays where it was
        // through both transforms.
        QCOMPARE(m.panels[3].collPoint.x, kept.x);
        // The intact panels must still move: the tilt takes panel 10 away from its saved copy,
        // which has the turn but not the tilt.
        QVERIFY(distance(m.panels[10].collPoint, m.savedPanels[10].collPoint) > 1e-4);

        // Now the counts themselves are too large, the node counts by 10 over MaxNodes. Nothing is
        // compared after these calls; the test passes by returning from them.
        m.matSize = PanelMesh::MaxPanels;
        m.nodeSize = PanelMesh::MaxNodes + 10;
        m.wakeSize = PanelMesh::MaxPanels;
        m.wakeNodeCount = PanelMesh::MaxNodes + 10;
        m.RotateMeshAndWake(1.0, Vector3d());
        m.TransformMeshForPolar(1.0, Vector3d());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestMeshTransforms)
#include "test_meshtransforms.moc"
