// Frames and the NURBS surface they span: knots, weights, evaluation, the axial search, point
// editing and the frame record.
#include "BodySupport.h"
#include "foil/RecordStream.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

namespace {

// Fills the given surface with frames at x = 0, 1, 2 and so on, each made with the same number of
// control points, and hands back the address of its argument. Knots are set here too, so a caller
// can evaluate the surface or read its knots straight away.
NURBSSurface *MakeSurface(NURBSSurface &s, int frames, int points, int degree)
{
    s.uDegree = s.vDegree = degree;
    for (int i = 0; i < frames; ++i) {
        auto *f = new Frame(points);
        f->SetXPosition(i);
        s.frames.append(f);
    }
    // Comes last because the knot count follows from the number of frames and points as well as
    // the degrees. The call may also lower the degrees set above, so a caller has to read them
    // back from the surface rather than rely on what it passed in.
    s.SetKnots();
    return &s;
}

// Copies the first n knots of the raw array into a list, so that one QCOMPARE checks both the knot
// count and the values.
QList<double> Knots(const double *k, int n)
{
    return QList<double>(k, k + n);
}

} // namespace

// Each private slot without the _data suffix is a test that Qt Test runs by itself; a slot with
// the suffix supplies the rows for the test of the same name.
class TestNurbs : public QObject
{
    Q_OBJECT

private slots:
    void knots_data();
    void knots();
    void knotsAtTheBodyLimits();
    void weights_data();
    void weights();
    void pointMatchesTheFullSum_data();
    void pointMatchesTheFullSum();
    void shiftedPolygonGivesOneSection();
    void axialSearchInvertsX();
    void axialSearchEnds();
    void hitTest();
    void insertPoint_data();
    void insertPoint();
    void interpolatedPoint();
    void frameRecord_data();
    void frameRecord();
};

// The expected vectors are clamped: degree + 1 zeros, evenly spaced inner knots, degree + 1 ones,
// which makes points + degree + 1 in all. Seven frames at degree 3 give 11 knots, three of them
// inside at quarter steps; five points give 9 knots with a single inner one at 0.5.
void TestNurbs::knots_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("degree");
    QTest::addColumn<QList<double>>("u");
    QTest::addColumn<QList<double>>("v");
    QTest::addColumn<int>("uDegree");
    QTest::newRow("7 x 5 cubic") << 7 << 5 << 3 << QList<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}
                                 << QList<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1} << 3;
    // The order (degree + 1) never exceeds the number of control points.
    QTest::newRow("as many frames as the degree") << 3 << 5 << 3 << QList<double>{0, 0, 0, 1, 1, 1}
                                                  << QList<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1} << 2;
    // Two frames carry at most a straight line, so the u degree drops from 3 to 1 and 2 + 1 + 1 =
    // 4 knots remain. Along v, four points are just enough for a cubic and leave no inner knot.
    QTest::newRow("degree above the frames") << 2 << 4 << 3 << QList<double>{0, 0, 1, 1}
                                             << QList<double>{0, 0, 0, 0, 1, 1, 1, 1} << 1;
}

void TestNurbs::knots()
{
    QFETCH(int, frames);
    QFETCH(int, points);
    QFETCH(int, degree);
    QFETCH(QList<double>, u);
    QFETCH(QList<double>, v);
    QFETCH(int, uDegree);
    NURBSSurface s;
    MakeSurface(s, frames, points, degree);
    // The degree is read back after SetKnots, since the lowered value is written into the surface
    // itself.
    QCOMPARE(s.uDegree, uDegree);
    QCOMPARE(Knots(s.uKnots, s.nuKnots), u);
    QCOMPARE(Knots(s.vKnots, s.nvKnots), v);
}

void TestNurbs::knotsAtTheBodyLimits()
{
    // 60 frames of 40 points at degree 3 fill the knot storage exactly and evaluate inside it.
    NURBSSurface s;
    MakeSurface(s, Body::MaxFrames, Body::MaxSideLines, 3);
    // 60 + 3 + 1 = 64 along the frames and 40 + 3 + 1 = 44 along the points.
    QCOMPARE(s.nuKnots, 64);
    QCOMPARE(s.nvKnots, 44);
    QCOMPARE(s.uKnots[63], 1.0);
    // A degree the storage cannot carry is lowered rather than written past it.
    s.uDegree = 6;
    // Degree 6 on 60 frames would need 60 + 6 + 1 = 67 knots, three more than the 64 counted
    // above.
    s.SetKnots();
    QVERIFY(s.nuKnots <= NURBSSurface::MaxUKnots);
    Vector3d p;
    // Evaluating after the degree was lowered shows that degree, knots and basis still agree with
    // one another.
    s.GetPoint(0.5, 0.5, p);
    QVERIFY(std::isfinite(p.x));
}

// The weight is w raised to the distance from the nearer edge, min(i, n - 1 - i). With w = 2,
// index 3 of 7 gives 2³ = 8, index 5 of 8 gives 2² = 4, and both edges give 1.
void TestNurbs::weights_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("weight");
    // Index 3 matters here: the plain power would be about 1 + 3e-12, which lies outside the
    // relative 1e-12 that QCOMPARE allows for doubles. The row passes because a w this close to
    // one counts as exactly one.
    QTest::newRow("one within 1e-11") << 1.0 + 1e-12 << 3 << 7 << 1.0;
    QTest::newRow("first edge") << 2.0 << 0 << 7 << 1.0;
    QTest::newRow("middle") << 2.0 << 3 << 7 << 8.0;
    QTest::newRow("last edge") << 2.0 << 6 << 7 << 1.0;
    QTest::newRow("below one") << 0.5 << 2 << 8 << 0.25;
    QTest::newRow("second half of an even count") << 2.0 << 5 << 8 << 4.0;
}

void TestNurbs::weights()
{
    QFETCH(double, w);
    QFETCH(int, i);
    QFETCH(int, n);
    QFETCH(double, weight);
    QCOMPARE(NURBSSurface::Weight(w, i, n), weight);
}

void TestNurbs::pointMatchesTheFullSum_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("degree");
    QTest::addColumn<double>("uWeight");
    QTest::addColumn<double>("vWeight");
    // Zero frames is a marker for the test below: it keeps the body as constructed, and the degree
    // in this row is then not used.
    QTest::newRow("default body") << 0 << 0 << 3 << 1.0 << 1.0;
    QTest::newRow("60 x 40 cubic") << 60 << 40 << 3 << 1.0 << 1.0;
    QTest::newRow("edge weights") << 12 << 9 << 3 << 1.7 << 0.6;
    QTest::newRow("quadratic") << 9 << 7 << 2 << 1.0 << 1.3;
    QTest::newRow("degree equal to the frames") << 3 << 5 << 3 << 1.0 << 1.0;
    QTest::newRow("two frames") << 2 << 3 << 3 << 1.0 << 1.0;
}

// Checks GetPoint against ReferencePoint over a grid of 46 by 46 parameters, both ends included,
// for plain and weighted surfaces and for degrees that have to be lowered.
void TestNurbs::pointMatchesTheFullSum()
{
    QFETCH(int, frames);
    QFETCH(int, points);
    QFETCH(int, degree);
    QFETCH(double, uWeight);
    QFETCH(double, vWeight);
    Body body;
    if (frames > 0) {
        body.splineSurface.uDegree = body.splineSurface.vDegree = degree;
        MakeEllipseBody(body, frames, points);
    }
    body.SetEdgeWeight(uWeight, vWeight);
    const NURBSSurface &s = body.splineSurface;
    // A fixed seed gives the same parameters on each run, so a failure can be repeated.
    QRandomGenerator rng(7);
    // These values aim at span selection: both ends, a hair inside them, and likely knots. With
    // nine points at degree 3 the inner v knots are sixths, so 0.5 falls right on one.
    QList<double> ts{0.0, 1e-9, 0.25, 0.5, 0.999, 1.0};
    for (int k = 0; k < 40; ++k) ts << rng.generateDouble();
    for (double u : ts)
        for (double v : ts) {
            Vector3d p;
            s.GetPoint(u, v, p);
            const Vector3d r = ReferencePoint(s, u, v);
            QVERIFY2((p - r).VAbs() <= 1e-12, qPrintable(QStringLiteral("u %1 v %2").arg(u).arg(v)));
        }
}

void TestNurbs::shiftedPolygonGivesOneSection()
{
    // Frames that are one polygon shifted along x: every u gives the same section, and the
    // section's ends are the polygon's ends.
    Body body;
    // A new body already has frames of its own; they have to go before the test adds its eight.
    body.splineSurface.ClearFrames();
    const QList<QPointF> polygon{{0, 0.04}, {0.02, 0.03}, {0.03, 0}, {0.02, -0.035}, {0, -0.05}};
    for (int i = 0; i < 8; ++i) {
        auto *f = new Frame(0);
        f->SetXPosition(0.1 * i * i);
        // The polygon's two coordinates are y and z of the section. All points of a frame share
        // its x, here 0, 0.1, 0.4, 0.9 and so on, so the frames are unevenly spaced.
        for (const QPointF &q : polygon) f->AppendPoint(Vector3d(0.1 * i * i, q.x(), q.y()));
        body.splineSurface.frames.append(f);
    }
    body.SetKnots();
    for (double v : {0.0, 0.2, 0.5, 0.77, 1.0}) {
        Vector3d first;
        body.GetPoint(0.0, v, true, first);
        for (double u : {0.1, 0.35, 0.6, 0.99, 1.0}) {
            Vector3d p;
            body.GetPoint(u, v, true, p);
            // The frame weights at a given u add up to one, so blending frames with equal y and z
            // must give back that same y and z, whatever the spacing in x.
            QVERIFY(std::fabs(p.y - first.y) < 1e-12);
            QVERIFY(std::fabs(p.z - first.z) < 1e-12);
        }
    }
    Vector3d top, bottom, left;
    body.GetPoint(0.5, 0.0, true, top);
    body.GetPoint(0.5, 1.0, true, bottom);
    QVERIFY(std::fabs(top.z - 0.04) < 1e-9 && std::fabs(top.y) < 1e-12);
    QVERIFY(std::fabs(bottom.z + 0.05) < 1e-6);
    body.GetPoint(0.5, 0.5, false, left);
    Vector3d right;
    body.GetPoint(0.5, 0.5, true, right);
    // The flag picks the side: true gives the right half with positive y, false its mirror image.
    QCOMPARE(left.y, -right.y);
}

// GetU is the inverse of GetPoint along x: the u found for x must lead back to a surface point at
// that x, within 1e-6.
void TestNurbs::axialSearchInvertsX()
{
    Body body; // unevenly spaced frames
    for (double x : {-0.099, -0.05, 0.0, 0.1, 0.3, 0.5, 0.65}) {
        const double u = body.GetU(x);
        Vector3d p;
        body.GetPoint(u, 0.0, true, p);
        QVERIFY2(std::fabs(p.x - x) < 1e-6, qPrintable(QString::number(p.x - x)));
    }
    Body even;
    MakeEllipseBody(even, 20, 9);
    for (double x : {0.013, 0.2, 0.5, 0.91}) {
        Vector3d p;
        even.GetPoint(even.GetU(x), 0.0, true, p);
        QVERIFY(std::fabs(p.x - x) < 1e-6);
    }
}

void TestNurbs::axialSearchEnds()
{
    Body body;
    // An x outside the body is clamped: 0 ahead of the first frame, 1 behind the last.
    QCOMPARE(body.GetU(-1.0), 0.0);
    QCOMPARE(body.GetU(2.0), 1.0);
    // With all frames at one x the body has no length to search, and an x just behind it still
    // yields the far end.
    for (Frame *f : std::as_const(body.splineSurface.frames)) f->SetXPosition(0.3);
    QCOMPARE(body.GetU(0.3 + 1e-9), 1.0);
    // The body is now 1e-8 long and the x asked for lies halfway along it. The answer is the
    // start, 0, and not 0.5: so short a length is not searched.
    body.splineSurface.frames.last()->SetXPosition(0.3 + 1e-8);
    QCOMPARE(body.GetU(0.3 + 5e-9), 0.0);
}

// The reach is a twentieth of the distance between the frame's end points, divided by the zoom.
// The first probe is about 0.0028 from point 1 and hits; the second is 0.006 away and misses.
void TestNurbs::hitTest()
{
    Frame f(0);
    f.AppendPoint(Vector3d(0, 0, 0.1));
    f.AppendPoint(Vector3d(0, 0.05, 0));
    f.AppendPoint(Vector3d(0, 0, -0.1));
    // Reach 0.2 * 0.05 / 2 = 0.005.
    QCOMPARE(f.PointHitTest(Vector3d(0, 0.052, 0.002), 2.0), 1);
    QCOMPARE(f.PointHitTest(Vector3d(0, 0.056, 0), 2.0), Frame::NoPoint);
    // Coinciding ends: no reach at all.
    f.points.last() = f.points.first();
    // Even a probe exactly on the point misses, so the distance has to be smaller than the reach,
    // not equal to it.
    QCOMPARE(f.PointHitTest(f.points[1], 1.0), Frame::NoPoint);
}

// Axis 3 sorts by z, from the top down, and axis 1 by x. Along z a new point stays between the two
// ends: above the top it goes to index 1, level with the bottom to index 2. Along x it may become
// the first or last point. An unknown axis number gives index 1.
void TestNurbs::insertPoint_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("z");
    QTest::addColumn<int>("index");
    QTest::newRow("z inside") << 3 << 0.0 << 0.05 << 1;
    QTest::newRow("z lower half") << 3 << 0.0 << -0.05 << 2;
    QTest::newRow("z above the top") << 3 << 0.0 << 0.5 << 1;
    QTest::newRow("z at the bottom") << 3 << 0.0 << -0.1 << 2;
    QTest::newRow("x before") << 1 << -1.0 << 0.0 << 0;
    QTest::newRow("x after") << 1 << 1.0 << 0.0 << 3;
    QTest::newRow("other axis") << 7 << 0.0 << 0.0 << 1;
}

void TestNurbs::insertPoint()
{
    QFETCH(int, axis);
    QFETCH(double, x);
    QFETCH(double, z);
    QFETCH(int, index);
    Frame f(0);
    f.AppendPoint(Vector3d(0, 0, 0.1));
    f.AppendPoint(Vector3d(0, 0.05, 0));
    f.AppendPoint(Vector3d(0, 0, -0.1));
    QCOMPARE(f.InsertPoint(Vector3d(x, 0.01, z), axis), index);
    QCOMPARE(f.selectedPoint, index);
    QCOMPARE(f.points.size(), 4);
    QCOMPARE(f.points[index].z, z);
}

// Index 2 lies past the end, and the new point lands 0.2 below the last one, at -1.2. Index 1 then
// halves the gap between 0 and -1. At index 0 the new point lies at the origin, level with the old
// first point and not beyond it.
void TestNurbs::interpolatedPoint()
{
    Frame f(0);
    f.AppendPoint(Vector3d(0, 0, 0));
    f.AppendPoint(Vector3d(0, 0, -1));
    f.InsertInterpolatedPoint(2);
    QCOMPARE(f.points[2].z, -1.2);
    QCOMPARE(f.selectedPoint, 2);
    f.InsertInterpolatedPoint(1);
    QCOMPARE(f.points[1].z, -0.5);
    f.InsertInterpolatedPoint(0);
    QCOMPARE(f.points[0].VAbs(), 0.0);
}

// A record holds a version, a point count and three floats for each point. Versions 1000 to 1100
// and counts 0 to 40 are accepted. The row with 41 points supplies all 123 floats, so the limit
// alone can refuse it; the cut-off row lacks the last of its 9 floats.
void TestNurbs::frameRecord_data()
{
    QTest::addColumn<qint32>("version");
    QTest::addColumn<qint32>("count");
    QTest::addColumn<int>("floats");
    QTest::addColumn<bool>("ok");
    QTest::newRow("1000") << 1000 << 2 << 6 << true;
    QTest::newRow("1100") << 1100 << 1 << 3 << true;
    QTest::newRow("999") << 999 << 1 << 3 << false;
    QTest::newRow("1101") << 1101 << 1 << 3 << false;
    QTest::newRow("no points") << 1000 << 0 << 0 << true;
    QTest::newRow("count -1") << 1000 << -1 << 3 << false;
    QTest::newRow("count at capacity") << 1000 << 40 << 120 << true;
    QTest::newRow("count above capacity") << 1000 << 41 << 123 << false;
    QTest::newRow("count INT_MAX") << 1000 << std::numeric_limits<qint32>::max() << 3 << false;
    QTest::newRow("cut off") << 1000 << 3 << 8 << false;
}

void TestNurbs::frameRecord()
{
    QFETCH(qint32, version);
    QFETCH(qint32, count);
    QFETCH(int, floats);
    QFETCH(bool, ok);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        Prepare(out);
        out << version << count;
        // Multiples of one half are exact in single precision, so they can be compared with
        // doubles without loss. With two points the last value is 0.5 · 5 = 2.5.
        for (int i = 0; i < floats; ++i) out << float(0.5f * i);
    }
    Frame f(0);
    // This point serves both outcomes: a refused record must leave it in place, and an accepted
    // one must replace it rather than add to it.
    f.AppendPoint(Vector3d(9, 9, 9));
    QDataStream in(bytes);
    Prepare(in);
    QCOMPARE(f.Serialize(in, false), ok);
    if (!ok) {
        QCOMPARE(f.points.size(), 1);
        QCOMPARE(f.points[0].x, 9.0);
        return;
    }
    QCOMPARE(f.points.size(), count);
    if (count > 0) QCOMPARE(f.points.last().z, 0.5 * (3 * count - 1));
    // Written back as version 1000 with the same points.
    QByteArray again;
    QDataStream out(&again, QIODevice::WriteOnly);
    Prepare(out);
    QVERIFY(f.Serialize(out, true));
    // The first four bytes hold the version, which may change from 1100 to 1000; the count and the
    // coordinates after it must match byte for byte.
    QCOMPARE(again.mid(4), bytes.mid(4));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestNurbs)
#include "test_nurbs.moc"
