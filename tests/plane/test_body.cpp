// The body: default shape, frame and side-line editing within the limits, segment crossings,
// panel row positions and the mass model.
#include "BodySupport.h"
#include "plane/Panel.h"

#include <QTest>

namespace {

// A flat-panel box from x = 0 to 1: half-width 0.1, z from -0.1 to 0.1.
void MakeBox(Body &body, int intervals = 1)
{
    // Removes the frames a new Body starts with, and those of an earlier box when a test calls
    // this twice on one body.
    body.splineSurface.ClearFrames();
    body.bodyType = Body::FlatPanels;
    for (int i = 0; i <= intervals; ++i) {
        const double x = double(i) / intervals;
        auto *f = new Frame(0);
        f->SetXPosition(x);
        // The outline runs from the top centre round the right side to the bottom centre. Only the
        // half with y >= 0 is stored; the other side is its mirror image.
        for (const auto &q : {std::pair{0.0, 0.1}, {0.1, 0.1}, {0.1, -0.1}, {0.0, -0.1}})
            f->AppendPoint(Vector3d(x, q.first, q.second));
        body.splineSurface.frames.append(f);
    }
    // The knot vectors depend on the number of frames and points, so they are rebuilt once the
    // last frame is in.
    body.SetKnots();
}

// The tolerance bounds the distance between the points, not each coordinate, and a tolerance of 0
// asks for equality.
bool Near(const Vector3d &a, const Vector3d &b, double tol)
{
    return (a - b).VAbs() <= tol;
}

} // namespace

// Each test starts from a new Body, keeps its default shape or replaces it with a box, an ellipse
// or a tube, then edits it or asks it for a result. Edits are checked through counts, knots and
// coordinates together, because these must stay in step. Crossings and masses are checked against
// values worked out by hand or against the surface itself. Tests that provoke a refusal install a
// WarningRecorder first.
class TestBody : public QObject
{
    Q_OBJECT

private slots:
    void defaultBody();
    void insertFrame_data();
    void insertFrame();
    void removeFrame();
    void limits();
    void copyKeepsTheArraysInBounds();
    void insertPointNeedsAnActiveFrame();
    void translateAndScale();
    void panelPositions_data();
    void panelPositions();
    void flatPanelCrossing_data();
    void flatPanelCrossing();
    void nurbsCrossingLandsOnTheSkin();
    void crossingFailures();
    void pointMassProducts_data();
    void pointMassProducts();
    void flatSkinStrips();
    void skinStripsSitOnTheAxis();
    void degenerateSkins();
    void pressureForces_data();
    void pressureForces();
};

// Pins the starting shape that the editing tests build their numbers on, such as frame 2 at x =
// -0.0067.
void TestBody::defaultBody()
{
    Body body;
    QCOMPARE(body.FrameCount(), 7);
    QCOMPARE(body.SideLineCount(), 5);
    QCOMPARE(body.activeFrame, 1);
    QCOMPARE(body.bodyType, 2);
    QCOMPARE(body.color, QColor(200, 228, 216, 255));
    // From the nose at -0.1 to the tail at 0.66.
    QVERIFY(std::fabs(body.Length() - 0.76) < 1e-12);
    QVERIFY(Near(body.NosePoint(), Vector3d(-0.1, 0, -0.0124), 1e-15));
    // A cubic surface needs frames + 4 knots: 7 + 4 = 11, four at each end and three spread
    // between them.
    QCOMPARE(QList<double>(body.splineSurface.uKnots, body.splineSurface.uKnots + body.splineSurface.nuKnots),
             (QList<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}));
    for (const Frame *f : std::as_const(body.splineSurface.frames))
        for (const Vector3d &p : f->points) QCOMPARE(p.x, f->position.x);
    // The nose and tail frames collapse to points: the surface closes there.
    Vector3d nose, tail;
    body.GetPoint(0.0, 0.4, true, nose);
    body.GetPoint(1.0, 0.4, true, tail);
    QVERIFY(Near(nose, Vector3d(-0.1, 0, -0.0124), 1e-9));
    QVERIFY(Near(tail, Vector3d(0.66, 0, 0), 1e-6));
}

// The columns give the returned value, the active frame afterwards and the index where the new
// frame really lies. The last needs its own column: at either end, and between frames 0 and 1, the
// call returns 1 and leaves frame 0 active, even when the new frame lands at 7.
void TestBody::insertFrame_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("at");
    QTest::newRow("before the nose") << -0.2 << 1 << 0 << 0;
    QTest::newRow("after the tail") << 1.0 << 1 << 0 << 7;
    QTest::newRow("between 0 and 1") << -0.095 << 1 << 0 << 1;
    QTest::newRow("between 2 and 3") << 0.05 << 3 << 3 << 3;
    // The new frame goes in before the tail that shares its x, which moves to index 7.
    QTest::newRow("on the last frame") << 0.66 << 6 << 6 << 6;
}

void TestBody::insertFrame()
{
    QFETCH(double, x);
    QFETCH(int, result);
    QFETCH(int, active);
    QFETCH(int, at);
    Body body;
    QCOMPARE(body.InsertFrame(Vector3d(x, 0, 0.01)), result);
    QCOMPARE(body.activeFrame, active);
    QCOMPARE(body.FrameCount(), 8);
    // 8 frames + 4.
    QCOMPARE(body.splineSurface.nuKnots, 12);
    const Frame *f = body.GetFrame(at);
    QCOMPARE(f->position.x, x);
    QCOMPARE(f->points.size(), 5);
    for (const Vector3d &p : f->points) QCOMPARE(p.x, x);
    // The new frame is centred on the height passed in, measured midway between its first and last
    // points.
    QVERIFY(std::fabs((f->points.first().z + f->points.last().z) / 2 - 0.01) < 1e-15);
    // Equal positions are allowed, since the row on the last frame leaves two frames at 0.66.
    for (int i = 0; i + 1 < body.FrameCount(); ++i)
        QVERIFY(body.FramePosition(i) <= body.FramePosition(i + 1));
}

// RemoveFrame returns the number of frames left. Taking out the last one leaves no active frame,
// and an index past the end changes nothing, so the second call returns 6 again.
void TestBody::removeFrame()
{
    Body body;
    QCOMPARE(body.RemoveFrame(6), 6);
    QCOMPARE(body.FrameCount(), 6);
    QVERIFY(!body.ActiveFrame());
    QCOMPARE(body.RemoveFrame(17), 6);
    QCOMPARE(body.FrameCount(), 6);
    QCOMPARE(body.splineSurface.nuKnots, 10);
}

// Fills the body to both limits and checks that a further frame, point or side line is turned away
// without a partial change.
void TestBody::limits()
{
    // Catches the warnings of the refused edits, so they do not reach the handler installed
    // before.
    WarningRecorder quiet;
    Body body;
    MakeEllipseBody(body, Body::MaxFrames, Body::MaxSideLines);
    QCOMPARE(body.InsertFrame(Vector3d(0.5, 0, 0)), -1);
    QCOMPARE(body.FrameCount(), Body::MaxFrames);
    // A valid active frame is needed here; otherwise InsertPoint would return -1 for that reason
    // and the side-line limit would go untested.
    body.activeFrame = 3;
    QCOMPARE(body.InsertPoint(Vector3d(0, 0.01, 0)), -1);
    body.InsertSideLine(5);
    QCOMPARE(body.SideLineCount(), Body::MaxSideLines);
    // The frames must agree on their point count, so a refused side line may not have reached even
    // one of them.
    for (const Frame *f : std::as_const(body.splineSurface.frames)) QCOMPARE(f->points.size(), 40);
    // One below each limit the edits still go through.
    body.RemoveFrame(10);
    body.RemoveSideLine(4);
    QVERIFY(body.InsertFrame(Vector3d(0.5, 0, 0)) > 0);
    QCOMPARE(body.InsertPoint(Vector3d(0, 0.01, 0)) >= 0, true);
    QCOMPARE(body.FrameCount(), Body::MaxFrames);
    QCOMPARE(body.SideLineCount(), Body::MaxSideLines);
}

// Copies a body at both limits, so the last slots of the panel arrays are in use.
void TestBody::copyKeepsTheArraysInBounds()
{
    Body big;
    MakeEllipseBody(big, Body::MaxFrames, Body::MaxSideLines);
    // Filling with index + 2 and index + 3 gives each slot its own value: slot 59 holds 61 and
    // slot 39 holds 42, so a shifted or shortened copy is noticed.
    for (int i = 0; i < Body::MaxFrames; ++i) big.xPanels[i] = i + 2;
    for (int j = 0; j < Body::MaxSideLines; ++j) big.hPanels[j] = j + 3;
    big.name = QStringLiteral("big");
    big.volumeMass = 3.0;
    Body copy;
    copy.CopyFrom(&big);
    QCOMPARE(copy.name, QStringLiteral("big"));
    QCOMPARE(copy.FrameCount(), Body::MaxFrames);
    QCOMPARE(copy.xPanels[59], 61);
    QCOMPARE(copy.hPanels[39], 42);
    // The skin mass is not carried over: the source has 3.0, the copy keeps its own 0.
    QCOMPARE(copy.volumeMass, 0.0);
    // A null source leaves the body as it was.
    copy.CopyFrom(nullptr);
    QCOMPARE(copy.FrameCount(), Body::MaxFrames);
}

void TestBody::insertPointNeedsAnActiveFrame()
{
    WarningRecorder warnings;
    Body body;
    // Past the 7 default frames, so it selects none.
    body.activeFrame = 9;
    QCOMPARE(body.InsertPoint(Vector3d(0, 0.01, 0)), -1);
    QCOMPARE(warnings.titles, QStringList{QStringLiteral("Warning")});
    QCOMPARE(warnings.texts, QStringList{QStringLiteral("Please select a Frame before inserting a point")});
    QCOMPARE(body.SideLineCount(), 5);
    body.activeFrame = 2;
    // On frame 2 the height 0.02 lies below point 1 at 0.0406, and the new point becomes number 2.
    const int n = body.InsertPoint(Vector3d(-0.0067, 0.03, 0.02));
    QCOMPARE(n, 2);
    QCOMPARE(body.SideLineCount(), 6);
    // 6 side lines + 4.
    QCOMPARE(body.splineSurface.nvKnots, 10);
    // Other frames take the midpoint of their neighbours at that index.
    const Frame *f = body.GetFrame(3);
    QVERIFY(Near(f->points[2], (f->points[1] + f->points[3]) / 2, 1e-15));
}

// The flag chooses between one frame and the whole body. When it is false the index is ignored:
// frame 2 moves although 0 is passed.
void TestBody::translateAndScale()
{
    Body body;
    body.Translate(0.1, 0.5, 0.2, false, 0);
    const Frame *f = body.GetFrame(2);
    QCOMPARE(f->position.x, -0.0067 + 0.1);
    // The sideways shift of 0.5 has no effect, as a body stays symmetric about y = 0.
    QCOMPARE(f->points[1].y, 0.028);
    QCOMPARE(f->points[1].z, 0.0406 + 0.2);
    QCOMPARE(f->points[1].x, f->position.x);
    const double x = f->position.x;
    // Scaling a single frame changes its section but not its place along the body, so the factor 3
    // is not applied to x. Heights are scaled from z = 0, not from the middle of the frame: 0.2406
    // becomes 0.1203.
    body.Scale(3.0, 2.0, 0.5, true, 2);
    QCOMPARE(f->position.x, x);
    QCOMPARE(f->points[1].y, 0.056);
    QCOMPARE(f->points[1].z, (0.0406 + 0.2) * 0.5);
    // For the whole body x is scaled too, from the origin: 0.0933 becomes 0.1866, and the points
    // follow their frame.
    body.Scale(2.0, 1.0, 1.0, false, 0);
    QCOMPARE(f->position.x, 2 * x);
    QCOMPARE(f->points[3].x, 2 * x);
}

void TestBody::panelPositions_data()
{
    QTest::addColumn<int>("nx");
    QTest::addColumn<double>("bunch");
    QTest::newRow("default") << 19 << 0.0;
    QTest::newRow("bunched") << 19 << 0.8;
    QTest::newRow("one row") << 1 << 0.3;
    QTest::newRow("many rows") << 200 << 0.5;
}

// Row positions are fractions of the length, so nx rows need nx + 1 values from 0 to 1.
void TestBody::panelPositions()
{
    QFETCH(int, nx);
    QFETCH(double, bunch);
    Body body;
    body.nxPanels = nx;
    body.bunchFactor = bunch;
    body.SetPanelPositions();
    const std::vector<double> &p = body.XPanelPos;
    QCOMPARE(int(p.size()), nx + 1);
    QVERIFY(std::fabs(p.front()) < 1e-15);
    QVERIFY(std::fabs(p.back() - 1) < 1e-15);
    for (int i = 0; i < nx; ++i) {
        QVERIFY(p[i] < p[i + 1]);
        // Bunching works alike at both ends: position i lies as far from the nose as position nx -
        // i from the tail.
        QVERIFY(std::fabs(p[i] + p[nx - i] - 1) < 1e-12);
    }
    // Bunched rows are narrower at the nose than in the middle. For 19 rows the first interval is
    // compared with the one from 9 to 10.
    if (bunch > 0 && nx > 2) QVERIFY(p[1] - p[0] < p[nx / 2 + 1] - p[nx / 2]);
}

// The box used has frames at 0, 1/3, 2/3 and 1, and these rows cross the skin in all three bays.
// In the slanted row the height rises from 0 to 0.2, so z = 0.1 is reached halfway, at x = 0.4 and
// y = 0.04.
void TestBody::flatPanelCrossing_data()
{
    QTest::addColumn<Vector3d>("A");
    QTest::addColumn<Vector3d>("B");
    QTest::addColumn<Vector3d>("I");
    QTest::newRow("right side") << Vector3d(0.5, 0.05, 0.0) << Vector3d(0.5, 0.3, 0.0) << Vector3d(0.5, 0.1, 0.0);
    QTest::newRow("left side") << Vector3d(0.3, -0.5, 0.02) << Vector3d(0.3, -0.05, 0.02) << Vector3d(0.3, -0.1, 0.02);
    QTest::newRow("top, slanted") << Vector3d(0.2, 0.02, 0.0) << Vector3d(0.6, 0.06, 0.2) << Vector3d(0.4, 0.04, 0.1);
    QTest::newRow("bottom") << Vector3d(0.7, 0.03, -0.5) << Vector3d(0.7, 0.03, 0.0) << Vector3d(0.7, 0.03, -0.1);
}

Q_DECLARE_METATYPE(Vector3d)

void TestBody::flatPanelCrossing()
{
    QFETCH(Vector3d, A);
    QFETCH(Vector3d, B);
    QFETCH(Vector3d, I);
    Body body;
    MakeBox(body, 3);
    // Starts well off the box, so a result that was never written cannot pass.
    Vector3d hit(9, 9, 9);
    // The side flag is true for the left row as well: with flat panels the crossing is found on
    // either side.
    QVERIFY(body.Intersect(A, B, hit, true));
    QVERIFY2(Near(hit, I, 1e-12), qPrintable(QStringLiteral("%1 %2 %3").arg(hit.x).arg(hit.y).arg(hit.z)));
}

// A lies on the axis inside the skin, and B far outside it: the half-width is at most 0.03 * 1.3 =
// 0.039, against 0.4.
void TestBody::nurbsCrossingLandsOnTheSkin()
{
    Body body;
    MakeEllipseBody(body, 9, 7);
    for (double x : {0.2, 0.45, 0.8}) {
        for (double side : {1.0, -1.0}) {
            const Vector3d A(x, 0.0, 0.0), B(x + 0.05, side * 0.4, 0.03);
            Vector3d I;
            QVERIFY(body.Intersect(A, B, I, side > 0));
            // I lies on the segment and on the section the surface has at I.x.
            const Vector3d d = (B - A) * (1.0 / (B - A).VAbs());
            // What remains of I - A after taking off its part along d is the distance from the
            // line through A and B.
            QVERIFY(((I - A) - d * (I - A).dot(d)).VAbs() < 1e-12);
            // The point is sent back through the surface: x gives u, the place in the section
            // gives v, and GetPoint must return the same y and z.
            const double u = body.GetU(I.x);
            const double v = body.GetSectionParameter(u, Vector3d(0, I.y, I.z), side > 0);
            Vector3d S;
            body.GetPoint(u, v, side > 0, S);
            QVERIFY2(std::hypot(S.y - I.y, S.z - I.z) < 1e-5, qPrintable(QStringLiteral("%1 %2 %3 %4").arg(x).arg(std::hypot(S.y - I.y, S.z - I.z)).arg(I.y).arg(I.z)));
        }
    }
}

void TestBody::crossingFailures()
{
    Body body;
    Vector3d I(7, 7, 7);
    body.bodyType = 3;
    QVERIFY(!body.Intersect(Vector3d(0, 0, 0), Vector3d(0, 1, 0), I, true));
    QCOMPARE(I.x, 7.0);
    // Both ends outside the skin: the nearer to the axis comes back.
    body.bodyType = Body::NURBS;
    // The ends lie 0.5 and about 0.316 from the axis, so the second one is returned.
    QVERIFY(!body.Intersect(Vector3d(0.2, 0.5, 0), Vector3d(0.2, 0.3, 0.1), I, true));
    QVERIFY(Near(I, Vector3d(0.2, 0.3, 0.1), 0));
    // A flat-panel miss leaves I alone.
    MakeBox(body);
    I = Vector3d(7, 7, 7);
    // The segment lies at x = 2, beyond the tail at 1.
    QVERIFY(!body.Intersect(Vector3d(2, 0, 0), Vector3d(2, 1, 0), I, true));
    QCOMPARE(I.x, 7.0);
}

// CoGIxz is minus the sum of m x z. Two unit masses at (1, 1) and (-1, -1) give -(1 + 1) = -2.
void TestBody::pointMassProducts_data()
{
    QTest::addColumn<Vector3d>("a");
    QTest::addColumn<Vector3d>("b");
    QTest::addColumn<double>("Ixz");
    QTest::newRow("same signs") << Vector3d(1, 0, 1) << Vector3d(-1, 0, -1) << -2.0;
    QTest::newRow("opposite signs") << Vector3d(1, 0, -1) << Vector3d(-1, 0, 1) << 2.0;
}

void TestBody::pointMassProducts()
{
    QFETCH(Vector3d, a);
    QFETCH(Vector3d, b);
    QFETCH(double, Ixz);
    Body body;
    // Masses, positions and tags are parallel lists and are filled to the same length.
    body.pointMasses = {1.0, 1.0};
    body.pointMassPositions = {a, b};
    body.pointMassTags = {QString(), QString()};
    body.ComputeInertia();
    QCOMPARE(body.totalMass, 2.0);
    QVERIFY(Near(body.CoG, Vector3d(), 1e-15));
    QCOMPARE(body.CoGIxz, Ixz);
    // The sums of y² + z², x² + z² and x² + y² over both masses are 2, 4 and 2.
    QCOMPARE(body.CoGIxx, 2.0);
    QCOMPARE(body.CoGIyy, 4.0);
    QCOMPARE(body.CoGIzz, 2.0);

    Body one;
    one.pointMasses = {1.0};
    one.pointMassPositions = {Vector3d(1, 0, 0.5)};
    one.pointMassTags = {QStringLiteral("battery")};
    one.ComputeInertia();
    QCOMPARE(one.totalMass, 1.0);
    QVERIFY(Near(one.CoG, Vector3d(1, 0, 0.5), 1e-15));
    // A single mass has no inertia about itself, wherever it sits. The absolute value keeps a
    // negative product from cancelling the other terms.
    QCOMPARE(one.CoGIxx + one.CoGIyy + one.CoGIzz + std::fabs(one.CoGIxz), 0.0);
}

void TestBody::flatSkinStrips()
{
    // A box of four sub-strips along x: equal strip masses at x = 1/8, 3/8, 5/8, 7/8, all on z = 0.
    Body body;
    MakeBox(body);
    body.xPanels[0] = 4;
    body.volumeMass = 2.0;
    Vector3d G;
    double Ixx, Iyy, Izz, Ixz;
    body.ComputeVolumeInertia(G, Ixx, Iyy, Izz, Ixz);
    QVERIFY(Near(G, Vector3d(0.5, 0, 0), 1e-15));
    // Each strip weighs 0.5, and two lie at each distance from the centre: 0.5 * 2 * 0.15625 =
    // 0.15625.
    const double expected = 2.0 / 4 * 2 * (0.375 * 0.375 + 0.125 * 0.125);
    QVERIFY(std::fabs(Iyy - expected) < 1e-14);
    QVERIFY(std::fabs(Izz - expected) < 1e-14);
    QVERIFY(std::fabs(Ixx) < 1e-15 && std::fabs(Ixz) < 1e-15);
    // An interval without strips carries no mass, though its area counts.
    MakeBox(body, 2);
    body.xPanels[0] = 0;
    body.xPanels[1] = 1;
    body.ComputeVolumeInertia(G, Ixx, Iyy, Izz, Ixz);
    // Two equal bays share the area, so the one strip in the second bay carries half of the mass.
    QVERIFY(std::fabs(G.x - 0.75 / 2.0) < 1e-15); // half the mass at 0.75, divided by the whole
}

// The strips act as masses on the axis, which leaves out the inertia of the section about x.
void TestBody::skinStripsSitOnTheAxis()
{
    // A round body of constant section: a shell would have Ixx = m r², the strips have none.
    Body body;
    body.splineSurface.ClearFrames();
    for (int i = 0; i < 6; ++i) {
        auto *f = new Frame(0);
        f->SetXPosition(0.2 * i);
        for (int j = 0; j < 9; ++j) {
            const double a = 3.14159265358979 * j / 8;
            f->AppendPoint(Vector3d(0.2 * i, 0.05 * std::sin(a), 0.05 * std::cos(a)));
        }
        body.splineSurface.frames.append(f);
    }
    body.SetKnots();
    body.volumeMass = 1.0;
    body.ComputeInertia();
    QVERIFY(std::fabs(body.CoG.x - 0.5) < 1e-9);
    QVERIFY(std::fabs(body.CoG.z) < 1e-12);
    QCOMPARE(body.CoG.y, 0.0);
    // A shell of this mass and radius 0.05 would give 0.0025.
    QVERIFY(std::fabs(body.CoGIxx) < 1e-12);
    // Uniform strips over the length: Iyy close to m L² / 12.
    QVERIFY(std::fabs(body.CoGIyy - 1.0 / 12) < 0.01 / 12);
}

void TestBody::degenerateSkins()
{
    Vector3d G(1, 1, 1);
    // Started at 1 to show that the zeros are written and not just left over.
    double Ixx = 1, Iyy = 1, Izz = 1, Ixz = 1;
    Body body;
    MakeBox(body);
    body.volumeMass = 1.0;
    // One frame: no strip.
    body.RemoveFrame(1);
    body.ComputeVolumeInertia(G, Ixx, Iyy, Izz, Ixz);
    QVERIFY(Near(G, Vector3d(), 0) && Ixx == 0 && Iyy == 0 && Izz == 0 && Ixz == 0);
    // Every point in one place: no area, zeros rather than NaN.
    for (int type : {1, 2}) {
        Body flat;
        flat.bodyType = type;
        // Moving points without adding any leaves the knots valid, so SetKnots is not needed.
        for (Frame *f : std::as_const(flat.splineSurface.frames))
            for (Vector3d &p : f->points) p = Vector3d(f->position.x, 0, 0);
        flat.volumeMass = 1.0;
        flat.ComputeInertia();
        QVERIFY(std::isfinite(flat.CoG.x) && std::isfinite(flat.CoGIyy));
        QCOMPARE(flat.CoGIxx, 0.0);
    }
    // No mass at all.
    Body empty;
    // A default body has neither skin mass nor point masses, so the total that the centre would be
    // divided by is 0.
    empty.ComputeInertia();
    QCOMPARE(empty.totalMass, 0.0);
    QVERIFY(Near(empty.CoG, Vector3d(), 0));
}

// A Cp of -1 on area 2 pulls with a force of 2 along the normal. Level, the first three sums are
// that lift times the position: 1.0, 0.4 and 0.2. Pitch is -2 * (0.5 - 0.25) = -0.5 and roll is 2
// * 0.2 = 0.4. At 90 degrees the force lies along the wind, so the lift sums vanish, pitch stays
// and the roll turns into a yaw of -0.4.
void TestBody::pressureForces_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("cp");
    QTest::addColumn<QList<double>>("sums"); // x, y, z, pitch, roll, yaw
    QTest::newRow("level") << 0.0 << -1.0 << QList<double>{1.0, 0.4, 0.2, -0.5, 0.4, 0.0};
    QTest::newRow("upright") << 90.0 << -1.0 << QList<double>{0.0, 0.0, 0.0, -0.5, 0.0, -0.4};
    QTest::newRow("no pressure") << 12.0 << 0.0 << QList<double>{0, 0, 0, 0, 0, 0};
}

void TestBody::pressureForces()
{
    QFETCH(double, alpha);
    QFETCH(double, cp);
    QFETCH(QList<double>, sums);
    // One panel of area 2 facing up at (0.5, 0.2, 0.1); the second body panel carries no load.
    Panel panels[2];
    panels[0].area = 2.0;
    panels[0].normal = Vector3d(0, 0, 1);
    panels[0].collPoint = Vector3d(0.5, 0.2, 0.1);
    panels[1].area = 1.0;
    panels[1].normal = Vector3d(1, 0, 0);
    // Without pressure the second panel must add nothing, whatever its area and normal.
    const double Cp[2] = {cp, 0.0};
    // The sums are added to.
    QList<double> got{1, 1, 1, 1, 1, 1};
    Body::ComputeAero(panels, 2, Cp, got[0], got[1], got[2], got[3], got[4], got[5], alpha, Vector3d(0.25, 0, 0));
    for (int i = 0; i < 6; ++i)
        QVERIFY2(std::fabs(got[i] - 1 - sums[i]) < 1e-12, qPrintable(QStringLiteral("sum %1: %2").arg(i).arg(got[i] - 1)));
}

QTEST_GUILESS_MAIN(TestBody)
#include "test_body.moc"
