// Leading- and trailing-edge flaps of a foil's current contour.
#include "foil/Foil.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The literal is cut after 14 decimals, an error near 3e-15, which is far inside the 1e-12
// tolerance that trailingEdgeFlapDown allows on turned points.
constexpr double Pi = 3.14159265358979;

std::unique_ptr<Foil> BuiltIn()
{
    auto f = std::make_unique<Foil>();
    f->SetBuiltInSymmetricFoil();
    return f;
}

// Compares without tolerance: the same flaps applied to the same base must give identical numbers.
// A NaN is unequal even to itself, so it makes the result false.
bool SameContour(const Foil &a, const Foil &b)
{
    if (a.n != b.n)
        return false;
    for (int i = 0; i < a.n; ++i)
        if (a.x[i] != b.x[i] || a.y[i] != b.y[i])
            return false;
    return true;
}

} // namespace

// Gives a Foil hinge positions and angles, lets ApplyFlaps rebuild the current contour (n, x, y)
// from the base (nb, xb, yb) and checks the result. Hinges go in as percent of the chord and come
// out as fractions, 80 as 0.8. upper and lower run from the nose aft and share the nose point,
// while x and y run from the trailing edge over the upper side to the nose and back below.
class TestFoilFlaps : public QObject
{
    Q_OBJECT

private slots:
    void intersect_data();
    void intersect();
    void noFlapGivesBaseContour();
    void zeroAngleInsertsHingePoints_data();
    void zeroAngleInsertsHingePoints();
    void trailingEdgeFlapDown();
    void flapsAreIdempotent_data();
    void flapsAreIdempotent();
    void hingeOutsideTheSideIsRefused_data();
    void hingeOutsideTheSideIsRefused();
    void fullSidesAreNotOverrun();
};

void TestFoilFlaps::intersect_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("c");
    QTest::addColumn<QPointF>("d");
    QTest::addColumn<bool>("onBoth");
    QTest::addColumn<QPointF>("i");

    QTest::newRow("crossing diagonals") << QPointF(0, 0) << QPointF(1, 1) << QPointF(0, 1) << QPointF(1, 0) << true
                                        << QPointF(0.5, 0.5);
    QTest::newRow("parallel") << QPointF(0, 0) << QPointF(1, 1) << QPointF(0, 1) << QPointF(1, 2) << false
                              << QPointF(0, 0);
    // The first segment ends at x = 1 and the other line stands at x = 2, so onBoth is false while
    // the crossing of the extended lines, (2, 0), is still reported.
    QTest::newRow("lines cross beyond a segment") << QPointF(0, 0) << QPointF(1, 0) << QPointF(2, 1) << QPointF(2, -1)
                                                  << false << QPointF(2, 0);
    QTest::newRow("touching at an end") << QPointF(0, 0) << QPointF(1, 0) << QPointF(1, 1) << QPointF(1, -1) << true
                                        << QPointF(1, 0);
}

void TestFoilFlaps::intersect()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, c);
    QFETCH(QPointF, d);
    QFETCH(bool, onBoth);
    QFETCH(QPointF, i);
    // Preset to values no row expects, so an output left unwritten fails, also in the parallel
    // row, which wants (0, 0).
    Vector3d cross(7, 7, 7);
    QCOMPARE(Foil::Intersect(Vector3d(a.x(), a.y(), 0), Vector3d(b.x(), b.y(), 0), Vector3d(c.x(), c.y(), 0),
                             Vector3d(d.x(), d.y(), 0), cross),
             onBoth);
    QVERIFY(qAbs(cross.x - i.x()) < 1e-15);
    QVERIFY(qAbs(cross.y - i.y()) < 1e-15);
    QCOMPARE(cross.z, 0.0);
}

void TestFoilFlaps::noFlapGivesBaseContour()
{
    auto f = BuiltIn();
    f->x[3] = 5; // a current contour that differs from the base
    QCOMPARE(f->ApplyFlaps(), 69);
    for (int i = 0; i < 69; ++i) {
        QCOMPARE(f->x[i], f->xb[i]);
        QCOMPARE(f->y[i], f->yb[i]);
    }
}

void TestFoilFlaps::zeroAngleInsertsHingePoints_data()
{
    QTest::addColumn<double>("xHinge");
    QTest::addColumn<int>("added");
    // The contour passes x = 0.8 once above and once below, so one hinge point per side makes 71.
    QTest::newRow("between points") << 80.0 << 2;
    QTest::newRow("within 0.001 of a point") << 75.05 << 0;
}

void TestFoilFlaps::zeroAngleInsertsHingePoints()
{
    QFETCH(double, xHinge);
    QFETCH(int, added);
    auto f = BuiltIn();
    f->SetTEFlapData(true, xHinge, 50, 0);
    QCOMPARE(f->ApplyFlaps(), 69 + added);
    // Every base point is still there, in order, unmoved.
    int j = 0;
    // Walks both contours and moves j on only at an exact match. Inserted points are passed over,
    // and a moved or dropped base point leaves j short of 69.
    for (int i = 0; i < f->n && j < 69; ++i)
        if (f->x[i] == f->xb[j] && f->y[i] == f->yb[j])
            ++j;
    QCOMPARE(j, 69);
}

void TestFoilFlaps::trailingEdgeFlapDown()
{
    auto f = BuiltIn();
    const int upperBefore = f->upperLast;
    const int lowerBefore = f->lowerLast;
    f->SetTEFlapData(true, 80, 50, 10);
    const int n = f->ApplyFlaps();
    // The sides hold upperLast + 1 and lowerLast + 1 points, and the nose is in both, so the
    // contour has one point less than the two together.
    QCOMPARE(n, f->upperLast + f->lowerLast + 1);

    // The hinge lies on y = 0: the trailing edge turns down by 10 degrees about (0.8, 0).
    const double a = 10 * Pi / 180;
    // Turning (1, 0) about (0.8, 0) by 10 degrees gives about (0.99696, -0.03473). The first and
    // the last contour point are both that trailing edge.
    QVERIFY(qAbs(f->x[0] - (0.8 + 0.2 * std::cos(a))) < 1e-12);
    QVERIFY(qAbs(f->y[0] + 0.2 * std::sin(a)) < 1e-12);
    QVERIFY(qAbs(f->y[n - 1] + 0.2 * std::sin(a)) < 1e-12);

    // Upper side: the hinge point and two bridging points.
    QCOMPARE(f->upperLast, upperBefore + 3);
    int hinge = -1;
    for (int i = 0; i <= f->upperLast; ++i)
        if (f->upper[i].x == 0.8)
            hinge = i;
    QVERIFY(hinge > 0);
    for (int k = 1; k <= 2; ++k) {
        QVERIFY(f->upper[hinge + k].x > f->upper[hinge + k - 1].x);
        QVERIFY(f->upper[hinge + k].y < f->upper[hinge + k - 1].y);
    }
    // Lower side: the hinge point is replaced by the crossing of the fixed and turned parts.
    QCOMPARE(f->lowerLast, lowerBefore + 1);
    // Strictly growing x shows that the turned part does not fold back over the fixed part at the
    // crossing.
    for (int i = 1; i <= f->lowerLast; ++i)
        QVERIFY(f->lower[i].x > f->lower[i - 1].x);
    // Points ahead of the hinge stay where they were.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(f->upper[i].y, f->baseUpper[i].y);
}

void TestFoilFlaps::flapsAreIdempotent_data()
{
    QTest::addColumn<double>("teAngle");
    QTest::addColumn<double>("leAngle");
    QTest::newRow("trailing edge down") << 10.0 << 0.0;
    QTest::newRow("trailing edge up") << -8.0 << 0.0;
    QTest::newRow("nose down") << 0.0 << 12.0;
    QTest::newRow("nose up") << 0.0 << -6.0;
    QTest::newRow("both") << 15.0 << 10.0;
}

void TestFoilFlaps::flapsAreIdempotent()
{
    QFETCH(double, teAngle);
    QFETCH(double, leAngle);
    auto f = BuiltIn();
    f->SetTEFlapData(teAngle != 0, 75, 40, teAngle);
    f->SetLEFlapData(leAngle != 0, 15, 50, leAngle);
    f->ApplyFlaps();
    auto once = std::make_unique<Foil>();
    once->CopyFrom(*f);
    // A second run must start from the base again; starting from the deflected contour would turn
    // 10 degrees into 20.
    f->ApplyFlaps();
    QVERIFY(SameContour(*f, *once));
    QVERIFY(f->n > 69);
    for (int i = 0; i < f->n; ++i)
        QVERIFY(std::isfinite(f->x[i]) && std::isfinite(f->y[i]));
    // Both sides still run from the nose aft once the contour is split again.
    QVERIFY(f->InitGeometry());
    QCOMPARE(f->upperLast + f->lowerLast + 1, f->n);

    f->teFlap = f->leFlap = false;
    f->ApplyFlaps();
    QCOMPARE(f->n, 69);
}

void TestFoilFlaps::hingeOutsideTheSideIsRefused_data()
{
    QTest::addColumn<bool>("trailing");
    QTest::addColumn<double>("xHinge");
    QTest::newRow("trailing edge at the nose") << true << 0.0;
    QTest::newRow("trailing edge at the tail") << true << 100.0;
    QTest::newRow("trailing edge beyond the tail") << true << 130.0;
    // 0.05 and 99.9 percent still lie on the chord, at 0.0005 and 0.999, yet too close to an end
    // to be taken as a hinge.
    QTest::newRow("leading edge at the nose") << false << 0.05;
    QTest::newRow("leading edge at the tail") << false << 99.9;
}

void TestFoilFlaps::hingeOutsideTheSideIsRefused()
{
    QFETCH(bool, trailing);
    QFETCH(double, xHinge);
    auto f = BuiltIn();
    if (trailing) {
        f->SetTEFlapData(true, xHinge, 50, 10);
        QVERIFY(!f->DeflectTrailingEdgeFlap());
    } else {
        f->SetLEFlapData(true, xHinge, 50, 10);
        QVERIFY(!f->DeflectLeadingEdgeFlap());
    }
    QCOMPARE(f->ApplyFlaps(), 69);
    for (int i = 0; i < 69; ++i)
        QCOMPARE(f->x[i], f->xb[i]);
}

void TestFoilFlaps::fullSidesAreNotOverrun()
{
    // 300 points a side: no room for what the flaps insert.
    auto f = std::make_unique<Foil>();
    f->nb = f->n = 601;
    for (int i = 0; i < 601; ++i) {
        // t falls from 1 at the trailing edge to 0 at point 300 and rises to 1 again. Point 150
        // gets t = 0.5 and y = 0.0177, point 450 the same with a minus.
        const double t = std::abs(i - 300) / 300.0;
        f->xb[i] = f->x[i] = t;
        f->yb[i] = f->y[i] = (i < 300 ? 1 : -1) * 0.05 * std::sqrt(t) * (1 - t);
    }
    QVERIFY(f->InitGeometry());
    f->SetTEFlapData(true, 80.05, 50, 10);
    f->SetLEFlapData(true, 20.05, 50, 10);
    QCOMPARE(f->ApplyFlaps(), 601);
    QVERIFY(f->upperLast <= Foil::MaxSidePoints - 1);
}

QTEST_GUILESS_MAIN(TestFoilFlaps)
#include "test_foilflaps.moc"
