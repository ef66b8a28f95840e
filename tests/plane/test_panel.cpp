// Panel geometry from its corners against hand-worked panels, ray picking and rotations.
#include "core/Quaternion.h"
#include "plane/Panel.h"
#include "tests/plane/GeometryCompare.h"

#include <QTest>

#include <algorithm>
#include <cmath>

// Panel corners are named by edge and side: L leading, T trailing, A and B for the two sides.
// ComputeGeometry takes them in the order LA, LB, TA, TB, and so do the tables here.
class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    void unitSquare();
    void orientationAndSymPlane_data();
    void orientationAndSymPlane();
    void degeneratePanel();
    void frameRoundTrip_data();
    void frameRoundTrip();
    void intersect_data();
    void intersect();
    void rotations();
    void inversion_data();
    void inversion();

private:
    // Corner storage for the tests that address nodes by index. Both of them fill all four entries
    // first, because the tests share the one object and RotateNodes turns the nodes it is given.
    Vector3d nodes[4];
};

// On a unit square in the plane z = 0 all results can be read off by eye: the bound vortex at a
// quarter of the chord, the control point at three quarters, the collocation point in the middle,
// l along the chord and m along the span.
void TestPanel::unitSquare()
{
    Panel p;
    QVERIFY(p.ComputeGeometry({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}));
    QVERIFY_NEAR(p.normal, Vector3d(0, 0, 1), 1e-15);
    QCOMPARE(p.area, 1.0);
    QVERIFY_NEAR(p.vortexA, Vector3d(0.25, 0, 0), 1e-15);
    QVERIFY_NEAR(p.vortexB, Vector3d(0.25, 1, 0), 1e-15);
    QVERIFY_NEAR(p.vortexMid, Vector3d(0.25, 0.5, 0), 1e-15);
    QCOMPARE(p.vortexLength, 1.0);
    QVERIFY_NEAR(p.ctrlPoint, Vector3d(0.75, 0.5, 0), 1e-15);
    QVERIFY_NEAR(p.collPoint, Vector3d(0.5, 0.5, 0), 1e-15);
    QVERIFY_NEAR(p.mVector, Vector3d(0, 1, 0), 1e-15);
    QVERIFY_NEAR(p.lVector, Vector3d(1, 0, 0), 1e-15);
    QCOMPARE(p.halfChord, 0.5);
    QCOMPARE(p.halfSpan, 0.5);
    QCOMPARE(p.size, 1.0);
    QVERIFY(!p.inSymPlane);
    // Mean-surface order: LB, LA, TA, TB.
    QVERIFY_NEAR(p.localCorners[0], Vector3d(-0.5, 0.5, 0), 1e-15);
    // Local corners are measured from the collocation point along l, m and n: LA at the origin
    // less (0.5, 0.5, 0) gives (-0.5, -0.5, 0).
    QVERIFY_NEAR(p.localCorners[1], Vector3d(-0.5, -0.5, 0), 1e-15);
    QVERIFY_NEAR(p.localCorners[2], Vector3d(0.5, -0.5, 0), 1e-15);
    QVERIFY_NEAR(p.localCorners[3], Vector3d(0.5, 0.5, 0), 1e-15);

    // Upper skin: LA, LB, TB, TA.
    p.position = PanelUpperSkin;
    // The position has to be set before this call, which is what lays out the corners in the order
    // of the chosen side.
    p.ComputeGeometry({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0});
    QVERIFY_NEAR(p.localCorners[0], Vector3d(-0.5, -0.5, 0), 1e-15);
    QVERIFY_NEAR(p.localCorners[1], Vector3d(-0.5, 0.5, 0), 1e-15);
    QVERIFY_NEAR(p.localCorners[2], Vector3d(0.5, 0.5, 0), 1e-15);
    QVERIFY_NEAR(p.localCorners[3], Vector3d(0.5, -0.5, 0), 1e-15);

    // The fractions are the caller's at every computation.
    p.ComputeGeometry({0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, 0.5, 0.9);
    // The chord is now 2, so the fractions 0.5 and 0.9 put the vortex at x = 1.0 and the control
    // point at x = 1.8.
    QVERIFY_NEAR(p.vortexMid, Vector3d(1.0, 0.5, 0), 1e-15);
    QVERIFY_NEAR(p.ctrlPoint, Vector3d(1.8, 0.5, 0), 1e-15);
}

// Exchanging the A and B sides turns the normal over. A panel lies in the symmetry plane when all
// its corners are less than 1e-5 from y = 0; exactly 1e-5 is already outside. In the last row LA
// and LB are 1.8e-5 apart yet pass, because the distance is taken from the plane and not between
// corners.
void TestPanel::orientationAndSymPlane_data()
{
    QTest::addColumn<Vector3d>("LA");
    QTest::addColumn<Vector3d>("LB");
    QTest::addColumn<Vector3d>("TA");
    QTest::addColumn<Vector3d>("TB");
    QTest::addColumn<Vector3d>("normal");
    QTest::addColumn<bool>("inSymPlane");
    QTest::newRow("square A/B exchanged") << Vector3d(0, 1, 0) << Vector3d(0, 0, 0) << Vector3d(1, 1, 0)
                                          << Vector3d(1, 0, 0) << Vector3d(0, 0, -1) << false;
    QTest::newRow("vertical in y = 0") << Vector3d(0, 0, 0) << Vector3d(0, 0, 1) << Vector3d(1, 0, 0)
                                       << Vector3d(1, 0, 1) << Vector3d(0, -1, 0) << true;
    QTest::newRow("vertical, one corner at 1e-5") << Vector3d(0, 0, 0) << Vector3d(0, 0, 1) << Vector3d(1, 0, 0)
                                                  << Vector3d(1, 1e-5, 1) << Vector3d(0, -1, 0) << false;
    QTest::newRow("vertical, corners within 1e-5") << Vector3d(0, -9e-6, 0) << Vector3d(0, 9e-6, 1)
                                                   << Vector3d(1, 0, 0) << Vector3d(1, 0, 1) << Vector3d(0, -1, 0)
                                                   << true;
}

void TestPanel::orientationAndSymPlane()
{
    QFETCH(Vector3d, LA);
    QFETCH(Vector3d, LB);
    QFETCH(Vector3d, TA);
    QFETCH(Vector3d, TB);
    QFETCH(Vector3d, normal);
    QFETCH(bool, inSymPlane);
    Panel p;
    QVERIFY(p.ComputeGeometry(LA, LB, TA, TB));
    // The tolerance is wide because the last two rows tilt the panel by about 1e-5, while their
    // expected normal is the one of the untilted panel.
    QVERIFY_NEAR(p.normal, normal, 1e-4);
    QCOMPARE(p.inSymPlane, inSymPlane);
    // The frame is right-handed: l × m = n.
    QVERIFY_NEAR(p.lVector.cross(p.mVector), p.normal, 1e-12);
}

// With all corners in one place there is no direction to normalise. The call must report failure
// and leave exact zeros, not the NaN that a division by a zero length would give.
void TestPanel::degeneratePanel()
{
    Panel p;
    const Vector3d c(0.3, -0.2, 0.1);
    QVERIFY(!p.ComputeGeometry(c, c, c, c));
    QCOMPARE(p.area, 0.0);
    QVERIFY_NEAR(p.normal, Vector3d(0, 0, 0), 0.0);
    QVERIFY_NEAR(p.lVector, Vector3d(0, 0, 0), 0.0);
    for (double m : p.localFrame)
        QCOMPARE(m, 0.0); // left uninverted
}

// None of these shapes is a plain rectangle, and between them they cover the three panel
// positions. The lower skin row has A at y = 1 and B at y = 0, which makes its normal point down.
void TestPanel::frameRoundTrip_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<Vector3d>("LA");
    QTest::addColumn<Vector3d>("LB");
    QTest::addColumn<Vector3d>("TA");
    QTest::addColumn<Vector3d>("TB");
    QTest::newRow("swept, dihedral, tapered") << int(PanelMeanSurface) << Vector3d(0.1, 0.2, 0.01)
                                             << Vector3d(0.15, 0.5, 0.04) << Vector3d(0.3, 0.2, 0.0)
                                             << Vector3d(0.28, 0.5, 0.03);
    QTest::newRow("lower skin, twisted") << int(PanelLowerSkin) << Vector3d(0, 1, 0) << Vector3d(0, 0, 0.02)
                                         << Vector3d(0.2, 1, -0.01) << Vector3d(0.25, 0, 0);
    QTest::newRow("fin") << int(PanelUpperSkin) << Vector3d(1, 0, 0) << Vector3d(1.05, 0.01, 0.3)
                         << Vector3d(1.2, 0, 0) << Vector3d(1.2, 0.01, 0.3);
}

void TestPanel::frameRoundTrip()
{
    QFETCH(int, position);
    QFETCH(Vector3d, LA);
    QFETCH(Vector3d, LB);
    QFETCH(Vector3d, TA);
    QFETCH(Vector3d, TB);
    Panel p;
    // The corner order depends on the position, so it is set before the geometry is computed.
    p.position = position;
    QVERIFY(p.ComputeGeometry(LA, LB, TA, TB));
    // The frame is orthonormal for every panel, even a warped one.
    QVERIFY(std::abs(p.lVector.dot(p.mVector)) < 1e-12);
    // With warped corners the chord and span directions need not be at right angles, so l and m
    // have to be made so. Otherwise the local axes would not form a rotation.
    QVERIFY(std::abs(p.lVector.dot(p.normal)) < 1e-12);
    QVERIFY(std::abs(p.lVector.VAbs() - 1.0) < 1e-12);
    const Vector3d v(0.3, -1.7, 2.2);
    // Going to local axes and back uses both the frame and its inverse, so an error in either
    // shows up here.
    QVERIFY_NEAR(p.LocalToGlobal(p.GlobalToLocal(v)), v, 1e-12);
    // The version taking three numbers must give the very same result, hence the tolerance of
    // zero.
    QVERIFY_NEAR(p.GlobalToLocalXYZ(v.x, v.y, v.z), p.GlobalToLocal(v), 0.0);
    // The local corners are the corners seen from the collocation point.
    const Vector3d *order[4];
    // The comparison rests on the numeric order of the position constants: values up to and
    // including PanelMeanSurface use the order that starts at LB, larger ones the order that
    // starts at LA.
    if (position <= PanelMeanSurface) {
        const Vector3d *o[4] = {&LB, &LA, &TA, &TB};
        std::copy(o, o + 4, order);
    } else {
        const Vector3d *o[4] = {&LA, &LB, &TB, &TA};
        std::copy(o, o + 4, order);
    }
    // The local corners keep their height off the panel plane, so the match holds for warped
    // panels too.
    for (int i = 0; i < 4; ++i)
        QVERIFY_NEAR(p.collPoint + p.LocalToGlobal(p.localCorners[i]), *order[i], 1e-12);
}

// The distance counts multiples of the direction vector and is not a length: the oblique ray has
// dist 1.0 though it travels about 1.24. It is set on a miss as well: from z = 4 with a direction
// of -2 the plane is met at 2.0, outside the square. A parallel ray reports 10000, and a hit on an
// edge counts.
void TestPanel::intersect_data()
{
    QTest::addColumn<Vector3d>("origin");
    QTest::addColumn<Vector3d>("direction");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<double>("dist");
    QTest::addColumn<Vector3d>("point");
    QTest::newRow("parallel") << Vector3d(0, 0, 1) << Vector3d(1, 0, 0) << false << 10000.0 << Vector3d();
    QTest::newRow("through the centre along the normal")
            << Vector3d(0.5, 0.5, -2) << Vector3d(0, 0, 1) << true << 2.0 << Vector3d(0.5, 0.5, 0);
    QTest::newRow("oblique inside") << Vector3d(0, 0, 1) << Vector3d(0.2, 0.7, -1) << true << 1.0
                                    << Vector3d(0.2, 0.7, 0);
    QTest::newRow("on an edge") << Vector3d(1, 0.3, 3) << Vector3d(0, 0, -1) << true << 3.0 << Vector3d(1, 0.3, 0);
    QTest::newRow("outside") << Vector3d(1.5, 0.5, 4) << Vector3d(0, 0, -2) << false << 2.0 << Vector3d();
}

void TestPanel::intersect()
{
    QFETCH(Vector3d, origin);
    QFETCH(Vector3d, direction);
    QFETCH(bool, hit);
    QFETCH(double, dist);
    QFETCH(Vector3d, point);
    nodes[0] = {0, 0, 0}; // LA
    nodes[1] = {0, 1, 0}; // LB
    nodes[2] = {1, 0, 0}; // TA
    nodes[3] = {1, 1, 0}; // TB
    Panel p;
    // The panel stores indices into the node array, so the same array has to be passed to each
    // call that needs the corners.
    p.nodeLA = 0;
    p.nodeLB = 1;
    p.nodeTA = 2;
    p.nodeTB = 3;
    QVERIFY(p.ComputeGeometryFromNodes(nodes));
    // An unlikely value, so that the check below can tell whether a miss leaves the output point
    // alone.
    const Vector3d untouched(-7, -7, -7);
    Vector3d I = untouched;
    double d = 0;
    QCOMPARE(p.Intersect(nodes, origin, direction, I, d), hit);
    QCOMPARE(d, dist);
    QVERIFY_NEAR(I, hit ? point : untouched, 1e-15);
    QCOMPARE(p.GetWidth(nodes), 1.0);
}

// Compares the two ways of turning a panel: Rotate turns the points and vectors already computed,
// RotateNodes turns the corners and computes the panel again.
void TestPanel::rotations()
{
    nodes[0] = {0.1, 0.2, 0.0};
    nodes[1] = {0.12, 0.6, 0.05};
    nodes[2] = {0.4, 0.2, 0.01};
    nodes[3] = {0.35, 0.6, 0.06};
    Panel p;
    p.nodeLA = 0;
    p.nodeLB = 1;
    p.nodeTA = 2;
    p.nodeTB = 3;
    p.ComputeGeometryFromNodes(nodes);

    Panel same = p;
    // The unit quaternion turns nothing, about whatever centre. Points may pick up rounding from
    // taking the centre off and adding it back; the normal and the vortex vector have no position
    // and must come out exactly equal.
    same.Rotate({1, 2, 3}, Quaternion(1, 0, 0, 0));
    QVERIFY_NEAR(same.collPoint, p.collPoint, 1e-15);
    QVERIFY_NEAR(same.normal, p.normal, 0.0);
    QVERIFY_NEAR(same.vortexVector, p.vortexVector, 0.0);

    // Turning the panel's points agrees with turning its nodes and recomputing.
    const Vector3d O(0.2, 0.1, -0.3);
    const double half = 0.3;
    Vector3d axis(0.2, 1, 0.4);
    axis.Normalize();
    // A rotation quaternion holds the cosine and sine of half the angle, so 0.3 here turns the
    // panel by 0.6 radians. The axis must have unit length first, or the quaternion would scale as
    // well as turn.
    const Quaternion q(std::cos(half), std::sin(half) * axis.x, std::sin(half) * axis.y, std::sin(half) * axis.z);
    Panel turned = p;
    turned.Rotate(O, q);
    Panel moved = p;
    moved.RotateNodes(nodes, O, q);
    QVERIFY_NEAR(turned.collPoint, moved.collPoint, 1e-14);
    QVERIFY_NEAR(turned.ctrlPoint, moved.ctrlPoint, 1e-14);
    QVERIFY_NEAR(turned.vortexA, moved.vortexA, 1e-14);
    QVERIFY_NEAR(turned.vortexMid, moved.vortexMid, 1e-14);
    QVERIFY_NEAR(turned.vortexVector, moved.vortexVector, 1e-14);
    QVERIFY_NEAR(turned.normal, moved.normal, 1e-14);
    // Rotate leaves the frame as it was; RotateNodes rebuilt it.
    QVERIFY_NEAR(turned.lVector, p.lVector, 0.0);
    // The angle is large enough to change l visibly, so the unchanged l of the other panel is not
    // just a turn too small to notice.
    QVERIFY(!Near(moved.lVector, p.lVector, 1e-3));
}

// The general matrix has determinant 2·(6 - 2) + 1·(1 - 3) = 6, which is why its inverse is
// written in sixths.
void TestPanel::inversion_data()
{
    using M = QVector<double>;
    QTest::addColumn<M>("m");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<M>("inverse");
    QTest::newRow("identity") << M{1, 0, 0, 0, 1, 0, 0, 0, 1} << true << M{1, 0, 0, 0, 1, 0, 0, 0, 1};
    QTest::newRow("general") << M{2, 0, 1, 1, 3, 2, 1, 1, 2} << true
                             << M{4 / 6., 1 / 6., -3 / 6., 0, 3 / 6., -3 / 6., -2 / 6., -2 / 6., 1};
    // Singular: left as it was.
    QTest::newRow("two equal rows") << M{1, 2, 3, 4, 5, 6, 1, 2, 3} << false << M{1, 2, 3, 4, 5, 6, 1, 2, 3};
}

void TestPanel::inversion()
{
    using M = QVector<double>;
    QFETCH(M, m);
    QFETCH(bool, ok);
    QFETCH(M, inverse);
    double a[9];
    // The inversion works in place, so each row's matrix is copied to a plain array first. The
    // singular row expects its own input back, which shows that nothing is written before the
    // determinant is known to be usable.
    std::copy(m.begin(), m.end(), a);
    QCOMPARE(InvertMatrix3x3(a), ok);
    for (int i = 0; i < 9; ++i)
        QVERIFY2(std::abs(a[i] - inverse[i]) < 1e-15, QByteArray::number(i));
}

// These tests need no application object, so none is created.
QTEST_APPLESS_MAIN(TestPanel)
#include "test_panel.moc"
