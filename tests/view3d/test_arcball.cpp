/*
 * Drives the arcball through pixel positions and quaternions, then inspects the 4 x 4 matrices it
 * leaves behind. All cases share one widget that is never shown here and only supplies the window
 * rectangle. The ball reads the pan offsets through pointers to members of the test object, so a
 * case can pan after the ball is set up. A press records the starting matrix, and each drag is
 * judged against that state, so the order is set up, press, drag, check.
 */
#include "view3d/ArcBall.h"
#include "view3d/ThreeDWidget.h"

#include <QtTest>

#include <cmath>

namespace {

// The matrices are stored column by column: element(m, 1, 2) reads m[9].
double element(const float m[16], int row, int col) { return m[4 * col + row]; }

// Checks that the upper 3 x 3 block is a pure rotation. A failed check returns from this helper
// only, so the caller's loop carries on.
void checkRotation(const float m[16], double tolerance = 1e-6)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Dot product of columns i and j: 1 for a column with itself, 0 for two different
            // ones.
            double dot = 0.0;
            for (int k = 0; k < 3; ++k) dot += element(m, k, i) * element(m, k, j);
            QVERIFY2(std::fabs(dot - (i == j ? 1.0 : 0.0)) < tolerance,
                     qPrintable(QString("RtR(%1,%2) = %3").arg(i).arg(j).arg(dot, 0, 'g', 12)));
        }
    // Unit, perpendicular columns also fit a mirror image, for example diag(1, 1, -1), whose
    // determinant is -1. Only the determinant tells the two apart.
    const double det = element(m, 0, 0) * (element(m, 1, 1) * element(m, 2, 2) - element(m, 1, 2) * element(m, 2, 1))
                       - element(m, 0, 1) * (element(m, 1, 0) * element(m, 2, 2) - element(m, 1, 2) * element(m, 2, 0))
                       + element(m, 0, 2) * (element(m, 1, 0) * element(m, 2, 1) - element(m, 1, 1) * element(m, 2, 0));
    QVERIFY(std::fabs(det - 1.0) < tolerance);
    // The translation column and the last row never change.
    QCOMPARE(m[3], 0.f);
    // Indices 3, 7, 11 and 15 form the bottom row. Qt's float comparison is relative, so against 0
    // it passes only for an exact zero.
    QCOMPARE(m[7], 0.f);
    QCOMPARE(m[11], 0.f);
    QCOMPARE(m[15], 1.f);
}

} // namespace

class TestArcBall : public QObject
{
    Q_OBJECT

    ThreeDWidget *view = nullptr;
    double transX = 0.0, transY = 0.0;

    void setUp(ArcBall &ball, int w, int h, double radius)
    {
        // The widget is never resized by the window system, so the rectangle that pixel positions
        // are measured against is set by hand.
        view->rCltRect = QRect(0, 0, w, h);
        ball.pView = view;
        ball.pTransX = &transX;
        ball.pTransY = &transY;
        ball.SetSphere(radius, Vector3d(0, 0, 1), Vector3d(0, 1, 0));
    }

private slots:
    void initTestCase() { view = new ThreeDWidget; }
    void cleanupTestCase() { delete view; }
    // Runs before every test function and data row, so a pan set by one row does not leak into the
    // next.
    void init() { transX = transY = 0.0; }

    void defaultIsAnIsometricRotation()
    {
        // The stored isometric matrix is orthogonal only to its six decimals (columns 0 and 2
        // meet at 6.6e-4); it is kept as it is.
        ArcBall ball;
        checkRotation(ball.Rotation, 1e-3);
        QVERIFY(std::fabs(ball.Rotation[0] + 0.659877f) < 1e-7);
        QVERIFY(std::fabs(ball.Rotation[9] - 0.858990f) < 1e-7);
    }

    void dragsStayRotations_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("tx");
        QTest::newRow("module wide") << 800 << 500 << 0.45 << 0.0;
        QTest::newRow("editor tall") << 300 << 700 << 0.3 << 0.0;
        QTest::newRow("panned off centre") << 640 << 640 << 0.45 << 0.2;
    }
    void dragsStayRotations()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, radius);
        QFETCH(double, tx);
        ArcBall ball;
        setUp(ball, w, h, radius);
        transX = tx;
        // From an orthonormal preset, as the view buttons set it.
        Quaternion q(0.8, 0.2, -0.4, 0.4);
        // The squares 0.64 + 0.04 + 0.16 + 0.16 already sum to 1, so this only removes rounding.
        // The default matrix would not do as a start: it misses the 1e-6 tolerance used below.
        q.Normalize();
        ball.SetQuaternion(q);
        // Several drags in turn, some reaching outside the sphere's silhouette.
        const int path[][4] = {{w / 2, h / 2, w / 2 + 40, h / 2 + 10},
                               {10, 10, w - 10, h - 10},
                               {w / 3, 2 * h / 3, w / 2, h / 4},
                               {w - 5, h / 2, 5, h / 2},
                               {w / 2 + 3, h / 2 - 7, w / 2 - 60, h / 2 + 90}};
        // The ball is not reset between paths. Each press starts from the matrix the previous drag
        // left, so an error that builds up would show.
        for (const auto &p : path) {
            ball.Click(p[0], p[1]);
            for (int s = 1; s <= 8; ++s)
            {
                // Integer steps: from 10 to 790 the first stop is 10 + 780 / 8 = 107, and s = 8
                // lands exactly on the end point.
                ball.Drag(p[0] + (p[2] - p[0]) * s / 8, p[1] + (p[3] - p[1]) * s / 8);
                checkRotation(ball.DragRotation);
            }
            checkRotation(ball.Rotation);
        }
    }

    void dragBackRestoresExactly()
    {
        ArcBall ball;
        setUp(ball, 800, 600, 0.45);
        ball.Click(300, 280);
        ball.Drag(420, 350);
        ball.Drag(500, 120);
        // Proves that the ball really turned, so the equality after the return is not met by a
        // ball that never moved.
        QVERIFY(std::memcmp(ball.Rotation, ball.LastRotation, sizeof(ball.Rotation)) != 0);
        ball.Drag(300, 280);
        QVERIFY(std::memcmp(ball.Rotation, ball.LastRotation, sizeof(ball.Rotation)) == 0);
        ArcBall fresh;
        // The ball was untouched before the press, so returning to the press point must also give
        // the default matrix, bit for bit.
        QVERIFY(std::memcmp(ball.Rotation, fresh.Rotation, sizeof(ball.Rotation)) == 0);
    }

    void samePathEndsGiveSameMatrix()
    {
        // Only the button-down and the last position matter, not the way between.
        ArcBall a, b;
        setUp(a, 800, 600, 0.45);
        setUp(b, 800, 600, 0.45);
        a.Click(380, 310);
        a.Drag(470, 250);
        b.Click(380, 310);
        // Ball b makes two detours before it reaches the end point of a. Turning step by step
        // would leave different rounding, which the bytewise comparison would catch.
        b.Drag(200, 100);
        b.Drag(600, 500);
        b.Drag(470, 250);
        QVERIFY(std::memcmp(a.Rotation, b.Rotation, sizeof(a.Rotation)) == 0);
    }

    void oppositeRimPointsKeepOrientation()
    {
        ArcBall ball;
        // The silhouette is 0.45 * 400 = 180 px in radius, and both points lie 400 px from the
        // centre. Their vectors are opposite, so the cross product is zero and gives no turning
        // axis. The orientation must then stay as it was.
        setUp(ball, 800, 800, 0.45);
        // Far outside the silhouette on both sides: (-1, 0, 0) to (1, 0, 0).
        ball.Click(0, 400);
        ball.Drag(800, 400);
        for (int i = 0; i < 16; ++i) QCOMPARE(ball.Rotation[i], ball.LastRotation[i]);
    }

    void mapToSphere_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("ex");
        QTest::addColumn<double>("ey");
        QTest::addColumn<double>("ez");
        // 400 × 400 window: half-size 200 px is one view unit; radius 0.5 is 100 px.
        QTest::newRow("centre") << 200 << 200 << 0.0 << 0.0 << 1.0;
        QTest::newRow("on the rim") << 300 << 200 << 1.0 << 0.0 << 0.0;
        // 190 px from the centre is 1.9 radii, so the point is pulled back to the rim with z = 0.
        // Larger pixel y gives positive y here.
        QTest::newRow("outside") << 200 << 390 << 0.0 << 1.0 << 0.0;
        // Offsets of 40 and 30 px over a 100 px radius give 0.4 and 0.3, and z = sqrt(1 - 0.16 -
        // 0.09) = sqrt(0.75).
        QTest::newRow("inside") << 240 << 230 << 0.4 << 0.3 << std::sqrt(0.75);
    }
    void mapToSphere()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(double, ex);
        QFETCH(double, ey);
        QFETCH(double, ez);
        ArcBall ball;
        setUp(ball, 400, 400, 0.5);
        Vector3d p;
        ball.MapToSphere(x, y, p);
        QVERIFY(std::fabs(p.x - ex) < 1e-12 && std::fabs(p.y - ey) < 1e-12 && std::fabs(p.z - ez) < 1e-12);
    }

    void sphereFollowsTranslation()
    {
        ArcBall ball;
        setUp(ball, 400, 400, 0.5);
        // A pan of 0.25 view units is 0.25 * 200 = 50 px, which moves the sphere's centre from x =
        // 200 to x = 250. On a unit vector z = 1 leaves no room for x or y.
        transX = 0.25;
        Vector3d p;
        ball.MapToSphere(250, 200, p);
        QVERIFY(std::fabs(p.z - 1.0) < 1e-12);
    }

    void setQuatExample()
    {
        ArcBall ball;
        const double h = std::sqrt(2.0) / 2.0;
        ball.SetQuat(h, -h, 0, 0);
        // Listed by column, hence expected[c][r] below: y turns to -z and z turns to y. The angle
        // is 2 * acos(h) = 90 degrees.
        const double expected[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) QVERIFY(std::fabs(element(ball.Rotation, r, c) - expected[c][r]) < 1e-6);
        QVERIFY(std::fabs(ball.Angle - 90.0) < 1e-9);
        // A scalar part outside [-1, 1] still sets the matrix but keeps the angle.
        ball.SetQuat(2.0, 1.0, 0, 0);
        QVERIFY(std::fabs(ball.Angle - 90.0) < 1e-9);
        // The input is not normalised: 1 - 2 * 1 * 1 = -1 here, and 2 * 2 * 1 = 4 in the next
        // element.
        QCOMPARE(ball.Rotation[5], -1.f);
        QCOMPARE(ball.Rotation[6], 4.f);
    }

    void arcUnderCursor()
    {
        ArcBall ball;
        ball.CurrentVector.Set(0, 1, 0);
        ball.XAxisToSphereRotation();
        QVERIFY(std::fabs(ball.Angle - 90.0) < 1e-9);
        QVERIFY(std::fabs(ball.Axis.z - 1.0) < 1e-12);
        // Turning x by Angle about Axis lands on the cursor's sphere point.
        ball.CurrentVector.Set(0.6, 0.0, -0.8);
        ball.XAxisToSphereRotation();
        Vector3d x(1, 0, 0);
        x.Rotate(ball.Axis, ball.Angle);
        QVERIFY((x - ball.CurrentVector).VAbs() < 1e-9);
    }
};

QTEST_MAIN(TestArcBall)
#include "test_arcball.moc"
