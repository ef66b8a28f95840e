/*
 * Checks the spline against values worked out by hand: knots, basis sums, sampled curve, editing,
 * lookup, text, picking, copying and painting. Most tests take their curve from makeSpline, which
 * fills the control points directly and then computes the knots before the curve, because the
 * curve is evaluated over the knots. Tests that edit through InsertPoint or RemovePoint call
 * neither step afterwards and so also require that editing leaves knots and output points current.
 * A change of interiorWeight needs the curve computed again, but not the knots.
 */
#include "core/Spline.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextStream>

#include <cmath>

using Points = QList<QPointF>;

namespace {

// Writing into controlPoints bypasses InsertPoint's ordering and range check, so the caller passes
// the points in ascending x. degree and outputCount have to be in place before the two Compute
// calls: 7 points of degree 3 give 7 + 3 + 1 = 11 knots.
Spline makeSpline(const Points &points, int degree = 3, int outputCount = 79)
{
    Spline s;
    s.degree = degree;
    s.outputCount = outputCount;
    for (const QPointF &p : points) s.controlPoints.append(Vector3d(p.x(), p.y(), 0.0));
    s.ComputeKnots();
    s.ComputeCurve();
    return s;
}

// Spreads n points evenly in x from 0 to 1; n must be at least 2, as n - 1 is the divisor. The
// sine term makes the y steps uneven, so points shifted by one show up in a comparison.
Points polygon(int n)
{
    Points p;
    for (int j = 0; j < n; ++j) p.append(QPointF(double(j) / (n - 1), 0.05 * std::sin(1.7 * j) + 0.02 * j));
    return p;
}

} // namespace

class TestSpline : public QObject
{
    Q_OBJECT

private slots:
    void knots_data();
    void knots();
    void threePointCurve();
    void basisSumsToOne_data();
    void basisSumsToOne();
    void degreeOneIsThePolygon();
    void interiorWeightPullsTheCurve();
    void insertPoint_data();
    void insertPoint();
    void insertRefusesTheFiftyFirst();
    void removePoint();
    void getY();
    void exportToText();
    void pickControlPoints();
    void copies();
    void outputCountBeyondCapacity();
    void degreeBeyondTheKnotsStaysFinite();
    void drawing();
};

void TestSpline::knots_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("degree");
    QTest::addColumn<QList<double>>("knots");
    QTest::newRow("3 points, degree 3") << 3 << 3 << QList<double>{0, 0, 0, 0, 1, 1, 1};
    // n points of degree p give n + p + 1 knots: p + 1 zeros, then (j - p) / (n - p) rising to 1.
    // Here index 4 is (4 - 3) / (7 - 3) = 0.25.
    QTest::newRow("7 points, degree 3") << 7 << 3 << QList<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    QTest::newRow("5 points, degree 2") << 5 << 2 << QList<double>{0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1};
    QTest::newRow("4 points, degree 1") << 4 << 1 << QList<double>{0, 0, 1.0 / 3, 2.0 / 3, 1, 1};
}

void TestSpline::knots()
{
    QFETCH(int, n);
    QFETCH(int, degree);
    QFETCH(QList<double>, knots);
    Spline s = makeSpline(polygon(n), degree);
    QCOMPARE(s.knots.size(), knots.size());
    for (int j = 0; j < knots.size(); ++j) QVERIFY(std::fabs(s.knots[j] - knots[j]) < 1e-15);
}

void TestSpline::threePointCurve()
{
    Spline s;
    QVERIFY(s.InsertPoint(0, 0));
    QVERIFY(s.InsertPoint(0.5, 0.1));
    QVERIFY(s.InsertPoint(1, 0));
    QCOMPARE(s.knots, (QList<double>{0, 0, 0, 0, 1, 1, 1}));
    QCOMPARE(s.outputCount, 79);
    QCOMPARE(s.outputPoints[0].x, 0.0);
    QCOMPARE(s.outputPoints[0].y, 0.0);
    QCOMPARE(s.outputPoints[78].x, 1.0);
    QCOMPARE(s.outputPoints[78].y, 0.0);
    // From the first to the last control point, below the middle one.
    for (int k = 1; k < 78; ++k) {
        QVERIFY(s.outputPoints[k].x > s.outputPoints[k - 1].x);
        QVERIFY(s.outputPoints[k].y > 0.0 && s.outputPoints[k].y < 0.1);
    }
}

void TestSpline::basisSumsToOne_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("degree");
    QTest::newRow("4, cubic (one span)") << 4 << 3;
    QTest::newRow("7, cubic") << 7 << 3;
    QTest::newRow("12, quadratic") << 12 << 2;
    QTest::newRow("50, degree 5") << 50 << 5;
    QTest::newRow("9, linear") << 9 << 1;
}

void TestSpline::basisSumsToOne()
{
    QFETCH(int, n);
    QFETCH(int, degree);
    const Spline s = makeSpline(polygon(n), degree);
    for (int step = 0; step < 200; ++step) {
        const double t = step / 200.0;
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += s.SplineBlend(j, degree, t);
        QVERIFY2(std::fabs(sum - 1.0) < 1e-12, qPrintable(QString("t = %1, sum = %2").arg(t).arg(sum)));
    }
    // A request beyond the knot list is 0, with a debug message.
    QTest::ignoreMessage(QtDebugMsg, "Error here");
    // Basis n of this degree needs knot n + degree + 1, one past the last index; for 4 points and
    // degree 3 that is knot 8 of a list ending at 7. The ignored message is also required: the
    // test fails if it does not appear.
    QCOMPARE(s.SplineBlend(n, degree, 0.5), 0.0);
}

void TestSpline::degreeOneIsThePolygon()
{
    const Points P = polygon(5);
    // The knots of 5 points at degree 1 lie at 0, 0.25, 0.5, 0.75 and 1. Nine output points step
    // by 1/8, so even indices fall on the control points and odd ones halfway between them.
    const Spline s = makeSpline(P, 1, 9); // two output steps per polygon side
    for (int j = 0; j < 5; ++j) {
        QVERIFY(std::fabs(s.outputPoints[2 * j].x - P[j].x()) < 1e-12);
        QVERIFY(std::fabs(s.outputPoints[2 * j].y - P[j].y()) < 1e-12);
    }
    for (int j = 0; j < 4; ++j) {
        const Vector3d &mid = s.outputPoints[2 * j + 1];
        QVERIFY(std::fabs(mid.x - (P[j].x() + P[j + 1].x()) / 2) < 1e-12);
        QVERIFY(std::fabs(mid.y - (P[j].y() + P[j + 1].y()) / 2) < 1e-12);
    }
}

void TestSpline::interiorWeightPullsTheCurve()
{
    const Points P = {{0, 0}, {0.3, 0.2}, {0.7, 0.2}, {1, 0}};
    Spline plain = makeSpline(P);
    Spline heavy = plain;
    heavy.interiorWeight = 4.0;
    heavy.ComputeCurve();
    double yPlain = 0.0, yHeavy = 0.0;
    for (int k = 0; k < 79; ++k) {
        yPlain = std::max(yPlain, plain.outputPoints[k].y);
        yHeavy = std::max(yHeavy, heavy.outputPoints[k].y);
    }
    QVERIFY(std::fabs(yPlain - 0.15) < 1e-12); // the cubic Bézier's mid-point: 3/4 of 0.2
    // A larger interior weight moves the peak towards the polygon's height of 0.2 but cannot reach
    // it while the end points keep a share. With end weights of 1 the value at t = 0.5 would be
    // 0.2 * 3 / 3.25, about 0.185.
    QVERIFY(yHeavy > yPlain && yHeavy < 0.2);
    QCOMPARE(heavy.outputPoints[0].x, 0.0);
    QCOMPARE(heavy.outputPoints[78].x, 1.0);
}

void TestSpline::insertPoint_data()
{
    QTest::addColumn<Points>("start");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("index");    // where the point lands, -1 when nothing is inserted
    QTest::addColumn<int>("selected"); // selection afterwards (starting from 7)

    const Points flat = {{0, 0}, {0.5, 0}, {1, 0}};
    QTest::newRow("equal x goes after") << flat << 0.5 << 2 << 2;
    QTest::newRow("between") << flat << 0.2 << 1 << 1;
    QTest::newRow("at the end") << flat << 1.0 << 3 << 3;
    QTest::newRow("before the first") << Points{{0.1, 0}, {0.5, 0}, {1, 0}} << 0.0 << 0 << 0;
    // An x outside [0, 1] is ignored without an error: the list and the selection stay, and
    // InsertPoint still returns true.
    QTest::newRow("outside [0, 1]") << flat << 1.2 << -1 << 7;
    QTest::newRow("negative") << flat << -0.01 << -1 << 7;
    QTest::newRow("into an empty list") << Points{} << 0.3 << 0 << 7;
}

void TestSpline::insertPoint()
{
    QFETCH(Points, start);
    QFETCH(double, x);
    QFETCH(int, index);
    QFETCH(int, selected);
    Spline s = makeSpline(start);
    s.selected = 7;
    QVERIFY(s.InsertPoint(x, 0.04));
    QCOMPARE(s.selected, selected);
    QCOMPARE(int(s.controlPoints.size()), int(start.size()) + (index >= 0 ? 1 : 0));
    if (index >= 0) {
        QCOMPARE(s.controlPoints[index].x, x);
        QCOMPARE(s.controlPoints[index].y, 0.04);
    }
    for (int k = 1; k < s.controlPoints.size(); ++k) QVERIFY(s.controlPoints[k - 1].x <= s.controlPoints[k].x);
    // The degree counts for no more than the number of points: one point gives 1 + 1 + 1 = 3
    // knots, four give 4 + 3 + 1 = 8.
    QCOMPARE(int(s.knots.size()), int(s.controlPoints.size()) + std::min(3, int(s.controlPoints.size())) + 1);
}

void TestSpline::insertRefusesTheFiftyFirst()
{
    Spline s;
    for (int k = 0; k < 50; ++k) QVERIFY(s.InsertPoint(k / 49.0, 0.01 * k));
    QCOMPARE(s.controlPoints.size(), 50);
    const QList<Vector3d> before = s.controlPoints;
    const int sel = s.selected;
    QVERIFY(!s.InsertPoint(0.5, 0.3));
    QCOMPARE(s.controlPoints.size(), 50);
    QCOMPARE(s.selected, sel);
    for (int k = 0; k < 50; ++k) QCOMPARE(s.controlPoints[k].y, before[k].y);
}

void TestSpline::removePoint()
{
    Spline s = makeSpline(polygon(5));
    // A refused index is no error: the first point and indices outside the list return true and
    // change nothing. False is kept for a list that may not shrink further.
    QVERIFY(s.RemovePoint(0)); // the first point stays
    QVERIFY(s.RemovePoint(5)); // past the end: nothing
    QVERIFY(s.RemovePoint(-1));
    QCOMPARE(s.controlPoints.size(), 5);
    const double lastX = s.controlPoints[4].x;
    QVERIFY(s.RemovePoint(2));
    QCOMPARE(s.controlPoints.size(), 4);
    QCOMPARE(s.controlPoints[3].x, lastX);
    QCOMPARE(s.knots.size(), 8);
    QCOMPARE(s.outputPoints[78].x, lastX);
    // The count is tested before the index, so even 0 and an index past the end, which gave true
    // on the longer list, now give false.
    for (int index : {0, 1, 3, 9}) QVERIFY(!s.RemovePoint(index)); // degree + 1 points left
    QCOMPARE(s.controlPoints.size(), 4);
}

void TestSpline::getY()
{
    const Spline s = makeSpline({{0, 0}, {0.2, 0.08}, {0.6, 0.06}, {1, 0}});
    QCOMPARE(s.GetY(0.0), 0.0);
    QCOMPARE(s.GetY(1.0), 0.0);
    QCOMPARE(s.GetY(-0.3), 0.0);
    int k = 0;
    while (s.outputPoints[k + 1].x < 0.5) ++k;
    const Vector3d a = s.outputPoints[k], b = s.outputPoints[k + 1];
    QVERIFY(a.x <= 0.5 && 0.5 <= b.x);
    QVERIFY(std::fabs(s.GetY(0.5) - (a.y + (b.y - a.y) * (0.5 - a.x) / (b.x - a.x))) < 1e-15);

    Spline single = s;
    single.outputCount = 1;
    QCOMPARE(single.GetY(0.5), 0.0);
}

void TestSpline::exportToText()
{
    const Spline s = makeSpline({{0, 0}, {0.3, -0.05}, {1, 0}});
    QString text;
    QTextStream out(&text);
    // True writes all 79 points from x = 1 back to 0. False, below, runs forward and leaves out
    // the first point, so two splines written one each way name their shared point at x = 0 once.
    s.ExportToText(out, true);
    out.flush();
    QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 79);
    QCOMPARE(lines.first(), QString("  1.0000   0.0000"));
    QCOMPARE(lines.last(), QString("  0.0000   0.0000"));
    QCOMPARE(lines[1], QString(" %1  %2").arg(s.outputPoints[77].x, 7, 'f', 4).arg(s.outputPoints[77].y, 7, 'f', 4));
    QVERIFY(lines[1].contains('-'));

    text.clear();
    s.ExportToText(out, false);
    out.flush();
    lines = text.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 78);
    QCOMPARE(lines.last(), QString("  1.0000   0.0000"));
}

void TestSpline::pickControlPoints()
{
    const Spline s = makeSpline({{0, 0}, {0.5, 0.1}, {1, 0}});
    // Both offsets are 0.0029, so the direct distance is about 0.0041, yet the point is hit: x and
    // y are compared separately, as a box and not a circle. The box shrinks as the second argument
    // grows: 0.0031 misses at 2.0 and hits at 1.0.
    QCOMPARE(s.IsControlPoint(Vector3d(0.5029, 0.0971, 0), 2.0), 1);
    QCOMPARE(s.IsControlPoint(Vector3d(0.5031, 0.1, 0), 2.0), Spline::NoPoint);
    QCOMPARE(s.IsControlPoint(Vector3d(0.5, 0.1031, 0), 2.0), Spline::NoPoint);
    QCOMPARE(s.IsControlPoint(Vector3d(0.5031, 0.1, 0), 1.0), 1);
    QCOMPARE(Spline().IsControlPoint(Vector3d(0, 0, 0), 1.0), Spline::NoPoint);

    // Within 4 pixels at 0.01 units per pixel in x and 0.001 in y.
    QCOMPARE(s.IsControlPointScaled(0.539, 0.1039, 0.01, 0.001), 1);
    QCOMPARE(s.IsControlPointScaled(0.539, 0.1041, 0.01, 0.001), Spline::NoPoint);
    QCOMPARE(s.IsControlPointScaled(0.03, 0.0, 0.01, 0.001), 0);
}

void TestSpline::copies()
{
    Spline source = makeSpline(polygon(6), 2, 31);
    source.selected = 2;
    source.highlighted = 4;
    source.interiorWeight = 2.0;
    source.ComputeCurve();

    Spline copy;
    copy.color = Qt::red;
    copy.interiorWeight = 1.5;
    copy.Copy(source);
    QCOMPARE(copy.controlPoints.size(), 6);
    QCOMPARE(copy.degree, 2);
    QCOMPARE(copy.outputCount, 31);
    QCOMPARE(copy.selected, 2);
    QCOMPARE(copy.highlighted, 4);
    QCOMPARE(copy.color, QColor(Qt::red));
    QCOMPARE(copy.interiorWeight, 1.5);
    QCOMPARE(copy.knots, source.knots);
    // Recomputed with its own weight: not the source's curve near the ends, where the end
    // points' fixed weight takes part.
    QVERIFY(std::fabs(copy.outputPoints[2].y - source.outputPoints[2].y) > 1e-6);

    Spline mirror;
    // The output points below match a curve computed with weight 2 while the mirror's own weight
    // stays 1, so they are mirrored rather than computed anew. Calling ComputeCurve on the mirror
    // would give a different curve.
    mirror.CopySymmetric(source);
    QCOMPARE(mirror.knots, source.knots);
    QCOMPARE(mirror.outputCount, 31);
    for (int k = 0; k < 31; ++k) {
        QCOMPARE(mirror.outputPoints[k].x, source.outputPoints[k].x);
        QCOMPARE(mirror.outputPoints[k].y, -source.outputPoints[k].y);
    }
    for (int j = 0; j < 6; ++j) QCOMPARE(mirror.controlPoints[j].y, -source.controlPoints[j].y);
    QCOMPARE(mirror.interiorWeight, 1.0);
}

void TestSpline::outputCountBeyondCapacity()
{
    // The callers should hold the count within 151; a larger one must not write or read past
    // the output array.
    Spline s = makeSpline(polygon(7), 3, 400);
    // The 400 asked for is cut to 151 and the parameter is spread over those, so index 150 is the
    // end of the curve and 149 still lies before it.
    QCOMPARE(s.UsableOutputCount(), 151);
    QCOMPARE(s.outputPoints[150].x, 1.0);
    QVERIFY(s.outputPoints[149].x < 1.0);
    QString text;
    QTextStream out(&text);
    s.ExportToText(out, false);
    out.flush();
    QCOMPARE(text.count('\n'), 150);
    QVERIFY(s.GetY(0.5) != 0.0);

    Spline mirror;
    mirror.CopySymmetric(s);
    QCOMPARE(mirror.outputPoints[150].x, 1.0);
}

void TestSpline::degreeBeyondTheKnotsStaysFinite()
{
    // The modules keep the degree below the point count; if one does not, the curve must not
    // turn into NaN. Two of the three basis requests per output point run past the knots.
    for (int k = 0; k < 2 * 20; ++k) QTest::ignoreMessage(QtDebugMsg, "Error here");
    Spline s = makeSpline({{0, 0}, {0.4, 0.1}, {1, 0}}, 5, 20);
    for (int k = 0; k < 20; ++k) {
        QVERIFY(std::isfinite(s.outputPoints[k].x));
        QVERIFY(std::isfinite(s.outputPoints[k].y));
    }
    QCOMPARE(s.outputPoints[19].x, 1.0);
}

void TestSpline::drawing()
{
    Spline s = makeSpline({{0, 0}, {0.5, 0.2}, {1, 0}});
    s.color = QColor(10, 200, 30);
    s.selected = 1;
    QImage image(220, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read. Positions map as 10 + 200 * x and
        // 100 - 200 * y, since y points up in the spline and down in the image.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        s.DrawCtrlPoints(painter, 200.0, 200.0, QPointF(10.0, 100.0));
        s.DrawSpline(painter, 200.0, 200.0, QPointF(10.0, 100.0));
        QCOMPARE(painter.pen().color(), QColor(Qt::black)); // state restored
    }
    // The selected point (0.5, 0.2) is ringed in dark blue around pixel (110, 60); the first
    // control point in the spline's colour near (10, 100).
    QCOMPARE(image.pixelColor(110 - 3, 60), QColor(0, 0, 150));
    QCOMPARE(image.pixelColor(110, 60 - 3), QColor(0, 0, 150));
    // The curve passes its mid-point (0.5, 0.1) at pixel (110, 80).
    bool curve = false;
    for (int dy = -1; dy <= 1; ++dy) curve = curve || image.pixelColor(110, 80 + dy) == s.color;
    QVERIFY(curve);

    // Fewer than 3 control points: no curve.
    Spline two = makeSpline({{0, 0}, {1, 0}});
    // The output array holds a drawable curve, so only the number of control points can stop the
    // drawing. Both control points have y = 0, which is pixel row 100, so a curve drawn anyway
    // would cross the pixel tested at (60, 100).
    two.outputPoints[0] = Vector3d(0, 0, 0);
    two.outputPoints[78] = Vector3d(1, 0.2, 0);
    QImage blank(220, 120, QImage::Format_RGB32);
    blank.fill(Qt::white);
    {
        QPainter painter(&blank);
        two.DrawSpline(painter, 200.0, 200.0, QPointF(10.0, 100.0));
    }
    QCOMPARE(blank.pixelColor(60, 100), QColor(Qt::white));
}

QTEST_MAIN(TestSpline)
#include "test_spline.moc"
