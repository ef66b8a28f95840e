// The panel mesh of a two-surface wing: counts, wake columns, mirror indices, links, limits, a
// wake along a body's tail boom, and two meshes side by side.

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "plane/Body.h"
#include "core/WarningSink.h"
#include "plane/Surface.h"

#include <QTest>
#include <QTextStream>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// A flat wing of span 2 and the given chord as its left (tip to root) and right surfaces; with
// root > 0 the halves start at y = ±root, as on the sides of a body.
void makeWing(Surface *s, int nx, int ny, double chord = 1.0, double root = 0.0)
{
    for (int side = 0; side < 2; ++side) {
        Surface &f = s[side];
        const double y0 = side == 0 ? -1.0 : root, y1 = side == 0 ? -root : 1.0;
        f.LA = Vector3d(0.1 * std::fabs(y0), y0, 0);
        f.LB = Vector3d(0.1 * std::fabs(y1), y1, 0);
        f.TA = f.LA + Vector3d(chord, 0, 0);
        f.TB = f.LB + Vector3d(chord, 0, 0);
        f.Init();
        f.normalA = f.normalB = Vector3d(0, 0, 1);
        f.NX = nx;
        f.NY = ny;
        f.xDistrib = 0;
        f.yDistrib = 0;
        f.isLeft = side == 0;
        f.isRight = side == 1;
        f.isTipLeft = side == 0;
        f.isTipRight = side == 1;
        f.ComputeChordwisePositions();
        f.ComputeSidePoints(nullptr, 0, 0);
    }
}

// A wing, its mesh and the moves a run makes on it.
struct MeshedWing
{
    Surface s[2];
    PanelMeshWing wing;
    PanelMeshOptions options;
    PanelMesh mesh;
    double beta = 0.0, alpha = 0.0;

    MeshedWing(int nx, int ny, double chord, bool twoSkins, double sideslip, double aoa)
    {
        makeWing(s, nx, ny, chord);
        wing.surfaces = s;
        wing.surfaceCount = 2;
        wing.MAC = chord;
        options.twoSkins = twoSkins;
        options.buildWake = true;
        options.wakePanelCount = 3;
        beta = sideslip;
        alpha = aoa;
    }
    bool run()
    {
        if (!mesh.BuildPanelMesh(&wing, 1, options)) return false;
        mesh.TransformMeshForPolar(beta, Vector3d(0.25, 0, 0));
        mesh.RotateMeshAndWake(alpha, Vector3d(0.25, 0, 0));
        return true;
    }
};

// Every number of a mesh's tables that a run reads, byte for byte.
std::vector<double> tables(const PanelMesh &m)
{
    std::vector<double> v;
    auto add = [&v](const Vector3d &P) { v.insert(v.end(), {P.x, P.y, P.z}); };
    for (int k = 0; k < m.nodeSize; ++k) add(m.nodes[size_t(k)]);
    for (int k = 0; k < m.wakeNodeCount; ++k) add(m.wakeNodes[size_t(k)]);
    for (const std::vector<Panel> *list : {&m.panels, &m.wakePanels})
        for (const Panel &p : *list) {
            for (const Vector3d *P : {&p.collPoint, &p.ctrlPoint, &p.normal, &p.vortexA, &p.vortexB})
                add(*P);
            v.insert(v.end(), {p.area, double(p.nodeLA), double(p.nodeLB), double(p.nodeTA), double(p.nodeTB)});
        }
    return v;
}

// A round body of flat panels whose tail boom narrows behind a wing root at x = 0.203, where
// its radius is 0.03, and closes at x = 0.8.
void makeBoom(Body &body)
{
    QString text = "Boom\nBODYTYPE\n1\n";
    const double frames[][2] = {{-0.2, 0.002}, {-0.1, 0.05}, {0.1, 0.04}, {0.203, 0.03}, {0.4, 0.02}, {0.7, 0.01}, {0.8, 0.0}};
    for (const auto &f : frames) {
        text += "FRAME\n";
        for (int k = 0; k <= 4; ++k) {
            const double t = 3.14159265358979 * (0.5 - 0.25 * k);
            text += QString("%1 %2 %3\n").arg(f[0], 0, 'g', 17).arg(f[1] * std::cos(t), 0, 'g', 17).arg(f[1] * std::sin(t), 0, 'g', 17);
        }
    }
    QTextStream in(&text);
    QVERIFY(body.ImportDefinition(in, 1.0));
    for (int i = 0; i < Body::MaxFrames; ++i) body.xPanels[i] = 2;
    for (int j = 0; j < Body::MaxSideLines; ++j) body.hPanels[j] = 1;
}

bool sameBytes(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

} // namespace

class TestMesh : public QObject
{
    Q_OBJECT

private slots:
    void counts_data()
    {
        QTest::addColumn<bool>("twoSkins");
        QTest::addColumn<int>("panels");
        QTest::addColumn<int>("columns");
        QTest::newRow("thin") << false << 100 << 10;
        QTest::newRow("thick") << true << 220 << 10;
    }
    void counts()
    {
        QFETCH(bool, twoSkins);
        QFETCH(int, panels);
        QFETCH(int, columns);
        Surface s[2];
        makeWing(s, 10, 5);
        PanelMeshWing wing;
        wing.surfaces = s;
        wing.surfaceCount = 2;
        wing.MAC = 1.0;
        PanelMeshOptions o;
        o.twoSkins = twoSkins;
        o.buildWake = true;
        o.wakePanelCount = 3;
        PanelMesh mesh;
        QVERIFY(mesh.BuildPanelMesh(&wing, 1, o));
        QCOMPARE(mesh.matSize, panels);
        QCOMPARE(wing.panelCount, panels);
        QCOMPARE(mesh.wakeColumnCount, columns);
        QCOMPARE(mesh.wakeSize, 3 * columns);

        for (const Panel &p : mesh.panels) {
            // Mirror images: the left half points at its reflection to 1e-12.
            if (p.isLeftPanel) {
                QVERIFY(p.auxIndex >= 0);
                const Panel &m = mesh.panels[size_t(p.auxIndex)];
                QVERIFY(std::fabs(m.collPoint.x - p.collPoint.x) < 1e-12);
                QVERIFY(std::fabs(m.collPoint.y + p.collPoint.y) < 1e-12);
                QVERIFY(std::fabs(m.collPoint.z - p.collPoint.z) < 1e-12);
                QCOMPARE(m.position, p.position);
            } else {
                QCOMPARE(p.auxIndex, -1);
            }
            // Links are mutual: a neighbour's opposite link comes back; round the nose the two
            // skins meet leading edge to leading edge.
            if (p.prevPanel >= 0) QCOMPARE(mesh.panels[size_t(p.prevPanel)].nextPanel, p.index);
            if (p.nextPanel >= 0) {
                const Panel &n = mesh.panels[size_t(p.nextPanel)];
                QCOMPARE(p.isLeading && n.isLeading ? n.nextPanel : n.prevPanel, p.index);
            }
            if (p.position != PanelTipPatch) {
                const int a = p.prevStripPanel, b = p.nextStripPanel;
                if (a >= 0 && mesh.panels[size_t(a)].position == p.position)
                    QCOMPARE(mesh.panels[size_t(a)].nextStripPanel, p.index);
                if (b >= 0 && mesh.panels[size_t(b)].position == p.position)
                    QCOMPARE(mesh.panels[size_t(b)].prevStripPanel, p.index);
            }
            // Trailing panels find their wake column, and the column starts at their edge.
            if (p.isTrailing && p.position != PanelTipPatch) {
                QVERIFY(p.wakePanel >= 0 && p.wakePanel < mesh.wakeSize);
                const Panel &w = mesh.wakePanels[size_t(p.wakePanel)];
                QVERIFY((mesh.wakeNodes[size_t(w.nodeLA)] - mesh.nodes[size_t(p.nodeTA)]).VAbs() < 1e-9);
            }
        }
        // The wake ends 100 chords downstream, whatever the growth of its panels.
        const Panel &lastWake = mesh.wakePanels[size_t(mesh.wakeSize - 1)];
        QVERIFY(std::fabs(mesh.wakeNodes[size_t(lastWake.nodeTA)].x - 100.0) < 1e-9);

        // The centre join links the root strips of both surfaces in both directions.
        QCOMPARE(int(mesh.wingParts[0].surfaces.size()), 2);
        QCOMPARE(mesh.wingParts[0].surfaces[1].firstPanel, mesh.wingParts[0].surfaces[0].panelCount);
        mesh.LinkSurfacePanels(s[0], s[1], 0, mesh.wingParts[0].surfaces[1].firstPanel);
        const int rootLeft = twoSkins ? 10 + 4 * 20 : 4 * 10;
        const Panel &root = mesh.panels[size_t(rootLeft)];
        const int across = mesh.panels[size_t(root.prevStripPanel)].collPoint.y > 0 ? root.prevStripPanel
                                                                                     : root.nextStripPanel;
        QVERIFY(across >= 0);
        const Panel &other = mesh.panels[size_t(across)];
        QVERIFY(other.collPoint.y > 0 && std::fabs(other.collPoint.x - root.collPoint.x) < 1e-12);
        QVERIFY(other.prevStripPanel == rootLeft || other.nextStripPanel == rootLeft);

        // The wing's share of the table, and none for an empty slot or a table cut since.
        int count = -1;
        QCOMPARE(mesh.WingPanels(0, count), mesh.panels.data());
        QCOMPARE(count, mesh.wingParts[0].panelCount);
        QVERIFY(!mesh.WingPanels(1, count) && count == 0);
        QVERIFY(!mesh.WingPanels(PanelMesh::WingSlots, count));
        mesh.panels.resize(size_t(mesh.wingParts[0].panelCount - 1));
        QVERIFY(!mesh.WingPanels(0, count) && count == 0);
    }

    void body_data()
    {
        QTest::addColumn<int>("type");
        // Coarse flat panels between unlike frames are warped quadrilaterals: their solid angle
        // is that of the flat panels the kernels see, a little off the closed surface's.
        QTest::addColumn<double>("tolerance");
        QTest::newRow("NURBS") << int(Body::NURBS) << 1e-4;
        QTest::newRow("flat panels") << int(Body::FlatPanels) << 2e-2;
    }
    void body()
    {
        QFETCH(int, type);
        QFETCH(double, tolerance);
        Body body;
        body.bodyType = type;
        for (int i = 0; i < Body::MaxFrames; ++i) body.xPanels[i] = 2;
        for (int j = 0; j < Body::MaxSideLines; ++j) body.hPanels[j] = 3;
        Surface s[2];
        makeWing(s, 4, 3);
        PanelMeshWing wing;
        wing.surfaces = s;
        wing.surfaceCount = 2;
        PanelMeshOptions o;
        o.twoSkins = o.buildWake = true;
        o.body = &body;
        o.bodyShift = Vector3d(-0.3, 0, 0.1);
        const int expected = type == Body::FlatPanels
                                 ? 2 * 2 * (body.FrameCount() - 1) * 3 * (body.SideLineCount() - 1)
                                 : 2 * body.nxPanels * body.nhPanels;
        PanelMesh mesh;
        QCOMPARE(PanelMesh::CountPanels(&wing, 1, o), wing.panelCount + 2 * 4 * 3 * 2 + 2 * 4 + expected);
        QVERIFY(mesh.BuildPanelMesh(&wing, 1, o));
        QCOMPARE(mesh.bodyPanelCount, expected);
        QCOMPARE(mesh.bodyFirstPanel, wing.panelCount);
        QCOMPARE(mesh.matSize, wing.panelCount + expected);

        // The body is closed and its normals point out: the solid angle seen from inside is −4π.
        Vector3d inside;
        for (int p = mesh.bodyFirstPanel; p < mesh.matSize; ++p) inside += mesh.panels[size_t(p)].collPoint;
        inside = inside / double(expected);
        PanelAnalysis engine;
        engine.nodes = mesh.nodes.data();
        double solid = 0.0;
        for (int p = mesh.bodyFirstPanel; p < mesh.matSize; ++p) {
            const Panel &P = mesh.panels[size_t(p)];
            QCOMPARE(P.position, int(PanelBody));
            Vector3d V;
            double phi;
            engine.QuadDoubletInfluence(inside, P, V, phi, false);
            solid += phi;
            // Mirror images and mutual links, round the hoop across the plane of symmetry too.
            if (P.isLeftPanel) {
                const Panel &m = mesh.panels[size_t(P.auxIndex)];
                QVERIFY(std::fabs(m.collPoint.y + P.collPoint.y) < 1e-12);
                QVERIFY(std::fabs(m.collPoint.x - P.collPoint.x) < 1e-12);
                QVERIFY(std::fabs(m.collPoint.z - P.collPoint.z) < 1e-12);
            }
            if (P.prevPanel >= 0) QCOMPARE(mesh.panels[size_t(P.prevPanel)].nextPanel, P.index);
            if (P.prevStripPanel >= 0) QCOMPARE(mesh.panels[size_t(P.prevStripPanel)].nextStripPanel, P.index);
        }
        QVERIFY2(std::fabs(solid / (-4 * 3.14159265358979) - 1.0) < tolerance, qPrintable(QString::number(solid)));
    }

    // A wing root set on the skin of a narrowing tail boom: the root columns' free edges follow
    // the skin to the boom's end, on the body's own nodes, and the body's hoop-wise links across
    // that line are cut; turned and tilted, those nodes stay on the moved body and the rest of
    // the wake along x. A root beside the skin keeps its straight free edge.
    void wakeAlongBody_data()
    {
        QTest::addColumn<double>("root");
        QTest::addColumn<bool>("onSkin");
        QTest::newRow("root on the skin") << 0.03 << true;
        QTest::newRow("root beside the skin") << 0.036 << false;
    }
    void wakeAlongBody()
    {
        QFETCH(double, root);
        QFETCH(bool, onSkin);
        Body body;
        makeBoom(body);
        Surface s[2];
        makeWing(s, 4, 3, 0.2, root);
        PanelMeshWing wing;
        wing.surfaces = s;
        wing.surfaceCount = 2;
        wing.MAC = 0.2;
        PanelMeshOptions o;
        o.twoSkins = o.buildWake = true;
        o.wakePanelCount = 3;
        o.body = &body;
        PanelMesh mesh;
        QVERIFY(mesh.BuildPanelMesh(&wing, 1, o));
        const int columns = mesh.wakeColumnCount;
        QCOMPARE(columns, 6);
        QCOMPARE(int(mesh.wakeColumnStart.size()), columns + 1);
        QCOMPARE(int(mesh.wakeNodeOnBody.size()), mesh.wakeNodeCount);
        QCOMPARE(mesh.wakeColumnStart.back(), mesh.wakeSize);

        // The body's node each skin node of the wake sits on.
        std::vector<std::pair<int, int>> onBody;
        for (int k = 0; k < mesh.wakeNodeCount; ++k) {
            if (!mesh.wakeNodeOnBody[size_t(k)]) continue;
            int match = -1;
            for (int p = mesh.bodyFirstPanel; p < mesh.matSize; ++p) {
                const Panel &P = mesh.panels[size_t(p)];
                for (int n : {P.nodeLA, P.nodeLB, P.nodeTA, P.nodeTB})
                    if ((mesh.nodes[size_t(n)] - mesh.wakeNodes[size_t(k)]).VAbs() < 1e-12) match = n;
            }
            QVERIFY2(match >= 0, qPrintable(QString::number(k)));
            QVERIFY(mesh.wakeNodes[size_t(k)].x > 0.203);
            onBody.emplace_back(k, match);
        }
        int longColumns = 0;
        for (int c = 0; c < columns; ++c) {
            const int first = mesh.wakeColumnStart[size_t(c)], last = mesh.wakeColumnStart[size_t(c) + 1];
            QVERIFY(last - first >= 3);
            if (last - first > 3) ++longColumns;
            // Each column is a closed strip: a panel starts where the one before it ends.
            for (int k = first + 1; k < last; ++k) {
                QCOMPARE(mesh.wakePanels[size_t(k)].nodeLA, mesh.wakePanels[size_t(k - 1)].nodeTA);
                QCOMPARE(mesh.wakePanels[size_t(k)].nodeLB, mesh.wakePanels[size_t(k - 1)].nodeTB);
            }
        }
        int cut = 0;
        for (int p = mesh.bodyFirstPanel; p < mesh.matSize; ++p) {
            const Panel &P = mesh.panels[size_t(p)];
            if (P.prevStripPanel < 0 || P.nextStripPanel < 0) {
                ++cut;
                QVERIFY(P.collPoint.x > 0.203);
            }
        }
        QCOMPARE(longColumns, onSkin ? 2 : 0);
        QCOMPARE(onBody.empty(), !onSkin);
        // Both halves, each side of the line, at every body panel station behind the root.
        QCOMPARE(cut, onSkin ? 2 * 2 * 2 * 3 : 0);
        // The trailing panels shed into the first panel of their column.
        for (const Panel &P : mesh.panels)
            if (P.isTrailing && P.position != PanelTipPatch)
                QCOMPARE(P.wakePanel, mesh.wakeColumnStart[size_t(P.wakeColumn)]);

        mesh.TransformMeshForPolar(4.0, Vector3d(0.1, 0.0, 0.0));
        mesh.RotateMeshAndWake(3.0, Vector3d(0.1, 0.0, 0.0));
        for (const auto &[k, n] : onBody)
            QVERIFY((mesh.wakeNodes[size_t(k)] - mesh.nodes[size_t(n)]).VAbs() < 1e-12);
        for (int c = 0; c < columns; ++c) {
            const Panel &W = mesh.wakePanels[size_t(mesh.wakeColumnStart[size_t(c) + 1] - 1)];
            for (const auto &[a, b] : {std::pair{W.nodeLA, W.nodeTA}, std::pair{W.nodeLB, W.nodeTB}}) {
                const Vector3d d = mesh.wakeNodes[size_t(b)] - mesh.wakeNodes[size_t(a)];
                QVERIFY2(std::fabs(d.y) < 1e-9 && std::fabs(d.z) < 1e-9 && d.x > 0.0, qPrintable(QString("%1 %2 %3 %4").arg(c).arg(d.x).arg(d.y).arg(d.z)));
            }
        }
    }

    // A thin and a thick wing of other sizes, meshed, turned and tilted side by side, one after
    // the other or at the same time: each mesh ends as it does alone, and its panels read their
    // corners from its own nodes.
    void twoMeshesAtOnce_data()
    {
        QTest::addColumn<bool>("concurrent");
        QTest::newRow("one after the other") << false;
        QTest::newRow("on two threads") << true;
    }
    void twoMeshesAtOnce()
    {
        QFETCH(bool, concurrent);
        auto thin = [] { return std::make_unique<MeshedWing>(6, 4, 1.0, false, 5.0, 4.0); };
        auto thick = [] { return std::make_unique<MeshedWing>(9, 7, 0.3, true, -3.0, -2.0); };
        std::vector<double> aloneA, aloneB;
        {
            auto a = thin();
            QVERIFY(a->run());
            aloneA = tables(a->mesh);
        }
        {
            auto b = thick();
            QVERIFY(b->run());
            aloneB = tables(b->mesh);
        }
        QVERIFY(!sameBytes(aloneA, aloneB));

        for (int repeat = 0; repeat < (concurrent ? 20 : 1); ++repeat) {
            auto a = thin();
            auto b = thick();
            bool builtA = false, builtB = false;
            if (concurrent) {
                std::thread other([&] { builtB = b->run(); });
                builtA = a->run();
                other.join();
            } else {
                // Interleaved: the second mesh is built before the first one is read or moves.
                QVERIFY(a->mesh.BuildPanelMesh(&a->wing, 1, a->options));
                QVERIFY(b->mesh.BuildPanelMesh(&b->wing, 1, b->options));
                for (const PanelMesh *mesh : {&a->mesh, &b->mesh}) {
                    // The trailing strips of the flat wing span 2 in the y-z plane.
                    double span = 0.0;
                    for (const Panel &p : mesh->panels)
                        if (p.isTrailing && p.position <= PanelMeanSurface) span += p.GetWidth(mesh->nodes.data());
                    QVERIFY(std::fabs(span - 2.0) < 1e-12);
                }
                a->mesh.TransformMeshForPolar(a->beta, Vector3d(0.25, 0, 0));
                b->mesh.TransformMeshForPolar(b->beta, Vector3d(0.25, 0, 0));
                a->mesh.RotateMeshAndWake(a->alpha, Vector3d(0.25, 0, 0));
                b->mesh.RotateMeshAndWake(b->alpha, Vector3d(0.25, 0, 0));
                builtA = builtB = true;
            }
            QVERIFY(builtA && builtB);
            QVERIFY(sameBytes(tables(a->mesh), aloneA));
            QVERIFY(sameBytes(tables(b->mesh), aloneB));

            // Each panel's geometry is the one its own mesh's nodes give.
            for (const PanelMesh *mesh : {&a->mesh, &b->mesh})
                for (const Panel &p : mesh->panels) {
                    Panel again = p;
                    // (Without foils the tip patches are flat: their frame fails, as it does in the build.)
                    again.ComputeGeometryFromNodes(mesh->nodes.data());
                    QVERIFY(std::memcmp(&again.collPoint, &p.collPoint, sizeof(Vector3d)) == 0);
                    QVERIFY(std::memcmp(&again.normal, &p.normal, sizeof(Vector3d)) == 0);
                }
        }
    }

    void limits_data()
    {
        QTest::addColumn<int>("ny");
        QTest::addColumn<int>("wakePanels");
        QTest::addColumn<bool>("accepted");
        // 2 surfaces x 10 chordwise x ny: 250 strips each give 5000 panels exactly.
        QTest::newRow("5000 panels") << 250 << 1 << true;
        QTest::newRow("5020 panels") << 251 << 1 << false;
        QTest::newRow("wake over 5000") << 100 << 30 << false;
    }
    void limits()
    {
        QFETCH(int, ny);
        QFETCH(int, wakePanels);
        QFETCH(bool, accepted);
        QString message;
        WarningSink::setHandler([&](const QString &, const QString &text, bool) { message = text; });
        Surface s[2];
        makeWing(s, 10, 5);
        PanelMeshWing small;
        small.surfaces = s;
        small.surfaceCount = 2;
        PanelMeshOptions o;
        o.buildWake = true;
        o.wakePanelCount = wakePanels;
        PanelMesh mesh;
        QVERIFY(mesh.BuildPanelMesh(&small, 1, o));
        const int before = mesh.matSize;

        Surface big[2];
        makeWing(big, 10, ny);
        PanelMeshWing wing = small;
        wing.surfaces = big;
        QCOMPARE(mesh.BuildPanelMesh(&wing, 1, o), accepted);
        if (accepted) {
            QCOMPARE(mesh.matSize, 5000);
        } else {
            // Refused with a message, the previous mesh untouched.
            QVERIFY(!message.isEmpty());
            QCOMPARE(mesh.matSize, before);
            QCOMPARE(int(mesh.panels.size()), before);
        }
        WarningSink::setHandler({});
    }
};

QTEST_GUILESS_MAIN(TestMesh)
#include "test_mesh.moc"
