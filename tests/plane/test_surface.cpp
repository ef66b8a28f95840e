// Strip geometry of a wing surface: span and chord spacing, panel corners, strip queries, twist,
// side points from the foils, and the flap hinge.
#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/Panel.h"
#include "plane/Surface.h"
#include "tests/plane/GeometryCompare.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The caller owns the foil. Surfaces are handed only foil.get(), so the returned pointer has to
// stay alive for as long as a surface reads its foil.
std::unique_ptr<Foil> SymmetricFoil()
{
    auto f = std::make_unique<Foil>();
    f->SetBuiltInSymmetricFoil();
    return f;
}

// A flat strip from y = 0.1 to y = 0.6, chords 0.2 and 0.1, leading edge swept back by 0.05.
std::unique_ptr<Surface> FlatStrip(int nx = 4, int ny = 3)
{
    // No foil is attached here, so a strip is a bare chord surface until a test sets both foilA
    // and foilB. The chordwise positions and side points are not built either: tests that need
    // them call ComputeChordwisePositions first and ComputeSidePoints after it, once foils and
    // distributions are set.
    auto s = std::make_unique<Surface>();
    s->LA = {0.0, 0.1, 0.0};
    s->TA = {0.2, 0.1, 0.0};
    s->LB = {0.05, 0.6, 0.0};
    s->TB = {0.15, 0.6, 0.0};
    s->normalA = s->normalB = {0, 0, 1};
    // The length is the distance in y, 0.6 - 0.1, and leaves out the sweep of the leading edge.
    s->length = 0.5;
    s->NX = nx;
    s->NY = ny;
    s->SetNormal();
    return s;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another with _data added fills
// the table that the other reads row by row through QFETCH. The tests share no members; each
// builds its own surfaces and foils, so their order does not matter.
class TestSurface : public QObject
{
    Q_OBJECT

private slots:
    void spanFractions_data();
    void spanFractions();
    void chordwisePositions_data();
    void chordwisePositions();
    void panelCorners();
    void stripQueries();
    void twist();
    void stripTwist_data();
    void stripTwist();
    void mirror();
    void sidePoints();
    void rootCutByBody_data();
    void rootCutByBody();
    void surfacePointAndNormal();
    void setFlap_data();
    void setFlap();
};

void TestSurface::spanFractions_data()
{
    QTest::addColumn<int>("yDistrib");
    QTest::addColumn<int>("ny");
    // Holds the ny + 1 strip boundaries from side A at 0 to side B at 1, written to three
    // decimals.
    QTest::addColumn<QVector<double>>("expected");
    // Cosine spacing crowds both ends: boundary k is (1 - cos(k pi / 4)) / 2, so k = 1 gives 0.146
    // and k = 3 gives 0.854.
    QTest::newRow("cosine 4") << 1 << 4 << QVector<double>{0, 0.146, 0.5, 0.854, 1};
    // Code 2 crowds side A: boundary k is 1 - cos(k pi / 8), so k = 1 gives 0.076.
    QTest::newRow("sine 4") << 2 << 4 << QVector<double>{0, 0.076, 0.293, 0.617, 1};
    // Code -2 is code 2 seen from the other end, sin(k pi / 8): its last strip, 0.924 to 1, is as
    // wide as the first strip of code 2. A mirrored surface needs this pair.
    QTest::newRow("minus sine 4") << -2 << 4 << QVector<double>{0, 0.383, 0.707, 0.924, 1};
    QTest::newRow("uniform 4") << 0 << 4 << QVector<double>{0, 0.25, 0.5, 0.75, 1};
    QTest::newRow("default code 3 is uniform") << 3 << 4 << QVector<double>{0, 0.25, 0.5, 0.75, 1};
    // A single strip has to cover the whole span under each spacing law.
    QTest::newRow("cosine 1") << 1 << 1 << QVector<double>{0, 1};
    QTest::newRow("sine 1") << 2 << 1 << QVector<double>{0, 1};
    QTest::newRow("minus sine 1") << -2 << 1 << QVector<double>{0, 1};
}

void TestSurface::spanFractions()
{
    QFETCH(int, yDistrib);
    QFETCH(int, ny);
    QFETCH(QVector<double>, expected);
    Surface s;
    s.yDistrib = yDistrib;
    s.NY = ny;
    // Strip k lies between boundaries k and k + 1, so its t2 must agree with the t1 of the next
    // strip. The tolerance is half a unit of the table's last decimal.
    for (int k = 0; k < ny; ++k) {
        double t1, t2;
        s.GetSpanFractions(k, t1, t2);
        QVERIFY2(std::abs(t1 - expected[k]) < 5e-4, QByteArray::number(k));
        QVERIFY2(std::abs(t2 - expected[k + 1]) < 5e-4, QByteArray::number(k));
    }
}

void TestSurface::chordwisePositions_data()
{
    QTest::addColumn<bool>("flap");
    QTest::addColumn<double>("hinge");
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("xDistrib");
    // The value of NX after the call, which may differ from the requested nx because the count is
    // brought into range.
    QTest::addColumn<int>("builtNX");
    QTest::addColumn<int>("nxFlap");
    QTest::addColumn<int>("flapIntervals"); // intervals of side A behind its hinge

    // With the flap switched off the hinge setting of 80 has no effect, and no panel counts as
    // flap.
    QTest::newRow("no flap") << false << 80.0 << 10 << 0 << 10 << 0 << 0;
    // A fifth of the chord lies behind the hinge, so 2 of the 10 panels go to the flap and the
    // hinge falls on point 2.
    QTest::newRow("80 %, uniform") << true << 80.0 << 10 << 0 << 10 << 2 << 2;
    QTest::newRow("80 %, cosine") << true << 80.0 << 10 << 1 << 10 << 2 << 2;
    QTest::newRow("100 %: a zero-chord flap panel") << true << 100.0 << 10 << 0 << 10 << 1 << 1;
    // With 70 % of the chord behind the hinge, the hinge is point 7 of 10, while nxFlap stops at
    // 5, half of NX. The two numbers must not be taken for one another.
    QTest::newRow("30 %: count capped at half") << true << 30.0 << 10 << 0 << 10 << 5 << 7;
    // Out-of-range input is brought back into the arrays.
    QTest::newRow("hinge above the chord") << true << 150.0 << 10 << 1 << 10 << 1 << 1;
    // The hinge is moved to the leading edge, so all 10 intervals of side A lie behind it, and
    // nxFlap is again held at half.
    QTest::newRow("hinge ahead of the chord") << true << -20.0 << 10 << 0 << 10 << 5 << 10;
    // A request for 50 panels is cut to 49, and the next row raises 0 to 1, so there is at least
    // one panel to build.
    QTest::newRow("50 panels") << false << 80.0 << 50 << 1 << 49 << 0 << 0;
    QTest::newRow("zero panels") << false << 80.0 << 0 << 0 << 1 << 0 << 0;
}

void TestSurface::chordwisePositions()
{
    QFETCH(bool, flap);
    QFETCH(double, hinge);
    QFETCH(int, nx);
    QFETCH(int, xDistrib);
    QFETCH(int, builtNX);
    QFETCH(int, nxFlap);
    QFETCH(int, flapIntervals);
    auto foil = SymmetricFoil();
    // Only the foil of side A gets the flap. The two sides share NX but not their spacing, so the
    // same index can stand for different chord fractions on A and B.
    foil->teFlap = flap;
    foil->teXHinge = hinge;
    auto plain = SymmetricFoil();
    Surface s;
    s.foilA = foil.get();
    s.foilB = plain.get();
    s.NX = nx;
    s.xDistrib = xDistrib;
    s.ComputeChordwisePositions();
    QCOMPARE(s.NX, builtNX);
    QCOMPARE(s.nxFlap, nxFlap);
    QCOMPARE(s.nxLead, builtNX - nxFlap);
    // Points are counted from the trailing edge: index 0 is chord fraction 1 and index NX is the
    // leading edge. QCOMPARE on doubles is relative, so against 0.0 nothing but an exact zero
    // passes.
    QCOMPARE(s.xPointA[0], 1.0);
    QCOMPARE(s.xPointA[s.NX], 0.0);
    QCOMPARE(s.xPointB[s.NX], 0.0);
    // The hinge is given in percent and limited to the chord, so 150 becomes 1 and -20 becomes 0.
    const double h = flap ? std::clamp(hinge / 100.0, 0.0, 1.0) : 1.0;
    if (flap)
        QVERIFY(std::abs(s.xPointA[flapIntervals] - h) < 1e-15);
    for (int i = 0; i < s.NX; ++i) {
        // Equal neighbours are allowed because a hinge at 100 % gives a flap panel of no chord.
        QVERIFY(s.xPointA[i] >= s.xPointA[i + 1] && s.xPointA[i + 1] >= 0.0);
        // Side B has no flap: the whole chord in one spacing.
        const double b = xDistrib == 1 ? 0.5 * (1 + std::cos(i * 3.14159265358979 / s.NX)) : 1.0 - double(i) / s.NX;
        QVERIFY(std::abs(s.xPointB[i] - b) < 1e-15);
    }
    // With the hinge on the trailing edge, points 0 and 1 of side A coincide.
    if (flapIntervals == 1 && h == 1.0)
        QCOMPARE(s.xPointA[1], 1.0);
}

void TestSurface::panelCorners()
{
    auto s = FlatStrip(2, 2);
    s->ComputeChordwisePositions(); // uniform: 1, 0.5, 0
    s->ComputeSidePoints(nullptr, 0, 0);
    // Strip 1, leading panel (l = 1): between tau 0.5 and 1, chord fractions 0.5 and 0.
    PanelCorners c;
    // At tau 0.5 the chord runs from x = 0.025 to 0.175 and at side B from 0.05 to 0.15, so the
    // middle of both is 0.1, the x of both rear corners.
    s->GetPanelCorners(1, 1, PanelMeanSurface, c);
    QVERIFY_NEAR(c.LA, Vector3d(0.025, 0.35, 0), 1e-15);
    QVERIFY_NEAR(c.LB, Vector3d(0.05, 0.6, 0), 1e-15);
    QVERIFY_NEAR(c.TA, Vector3d(0.1, 0.35, 0), 1e-15);
    QVERIFY_NEAR(c.TB, Vector3d(0.1, 0.6, 0), 1e-15);
    // A position outside 0..2 leaves the previous corners.
    s->GetPanelCorners(0, 0, PanelTipPatch, c);
    QVERIFY_NEAR(c.LA, Vector3d(0.025, 0.35, 0), 0.0);
    QVERIFY_NEAR(c.TB, Vector3d(0.1, 0.6, 0), 0.0);

    // Without foils the three skins coincide and the panel areas sum to the planform area.
    double area = 0;
    for (int pos : {0, 1, 2}) {
        double sum = 0;
        for (int k = 0; k < s->NY; ++k)
            for (int l = 0; l < s->NX; ++l) {
                s->GetPanelCorners(k, l, pos, c);
                Panel p;
                p.ComputeGeometry(c.LA, c.LB, c.TA, c.TB);
                sum += p.area;
            }
        // The trapezoid has parallel sides 0.2 and 0.1 and height 0.5, which gives 0.075. Gaps or
        // overlaps between panels would change the sum.
        area = 0.5 * (0.2 + 0.1) * 0.5;
        QVERIFY(std::abs(sum - area) < 1e-15);
    }
}

void TestSurface::stripQueries()
{
    // Two uniform strips put the strip middles at tau 0.25 and 0.75; the expected values below
    // follow from these.
    auto s = FlatStrip(4, 2);
    s->ComputeChordwisePositions();
    s->ComputeSidePoints(nullptr, 0, 0);
    QCOMPARE(s->GetChord(0.0), 0.2);
    QCOMPARE(s->GetChord(1.0), 0.1);
    // The sign of tau is dropped: both calls give the chord halfway along, 0.15.
    QCOMPARE(s->GetChord(-0.5), s->GetChord(0.5));
    // At tau 0.25 the chord is 0.2 - 0.25 * 0.1 = 0.175.
    QVERIFY(std::abs(s->GetStripChord(0) - 0.175) < 1e-15);
    QVERIFY(std::abs(s->LeadingEdgeX(0.5) - 0.025) < 1e-15);

    Vector3d P;
    s->GetLeadingPoint(0, P);
    QVERIFY_NEAR(P, Vector3d(0.0125, 0.225, 0), 1e-15);
    s->GetTrailingPoint(0, P);
    QVERIFY_NEAR(P, Vector3d(0.1875, 0.225, 0), 1e-15);
    double tau;
    s->GetC4(1, P, tau);
    // At tau 0.75 the leading edge is at 0.0375 and the chord is 0.125; the point lies a quarter
    // of that chord further aft.
    QVERIFY_NEAR(P, Vector3d(0.0375 + 0.25 * 0.125, 0.475, 0), 1e-15);
    QVERIFY(std::abs(tau - 0.75) < 1e-14);
    // The span position is measured from side A, 0.75 * 0.5 = 0.375, and is not the y of the
    // strip, which is 0.475.
    QVERIFY(std::abs(s->GetStripSpanPos(1) - 0.375) < 1e-14);
    QVERIFY(std::abs(s->GetStripWidth(1) - 0.25) < 1e-15);

    double chord, area;
    Vector3d C4;
    s->GetSection(0.5, chord, area, C4);
    QVERIFY(std::abs(chord - 0.15) < 1e-15);
    QCOMPARE(area, 0.0); // no foils
    QVERIFY_NEAR(C4, Vector3d(0.025 + 0.25 * 0.15, 0.35, 0), 1e-15);
    QCOMPARE(s->GetFoilArea(0.5), 0.0);

    auto foil = SymmetricFoil();
    s->foilA = foil.get();
    s->GetSection(0.5, chord, area, C4);
    QCOMPARE(area, 0.0); // one foil is not enough
    s->GetSurfacePoint(0.5, 0.5, 0.5, P, 1);
    QVERIFY_NEAR(P, Vector3d(0.025 + 0.075, 0.35, 0), 1e-15); // stays on the chord surface
    s->foilB = foil.get();
    s->GetSection(0.5, chord, area, C4);
    // Foil::Area is for a chord of 1, so it is scaled by the square of the local chord, here 0.15.
    QVERIFY(std::abs(area - 0.15 * 0.15 * foil->Area()) < 1e-15);
    QVERIFY(std::abs(s->GetFoilArea(0.5) - 0.15 * 0.15 * foil->Area()) < 1e-15);
    // On the skins the thickness of each side scales with that side's chord.
    s->GetSurfacePoint(0.5, 0.5, 0.5, P, 1);
    const double t = foil->UpperY(0.5);
    QVERIFY(std::abs(P.z - (0.5 * 0.2 * t + 0.5 * 0.1 * t)) < 1e-15);
    s->GetSurfacePoint(0.5, 0.5, 0.5, P, -1);
    QVERIFY(std::abs(P.z - 0.15 * foil->LowerY(0.5)) < 1e-15);
}

void TestSurface::twist()
{
    auto s = FlatStrip();
    s->twistA = 10.0;
    s->twistB = -4.0;
    // The quarter-chord points are stored before SetTwist moves the corners, because the twist
    // turns each side about its own quarter chord and has to leave them in place.
    const Vector3d c4A = s->LA * 0.75 + s->TA * 0.25;
    const Vector3d c4B = s->LB * 0.75 + s->TB * 0.25;
    s->SetTwist();
    QVERIFY_NEAR(s->LA * 0.75 + s->TA * 0.25, c4A, 1e-15);
    QVERIFY_NEAR(s->LB * 0.75 + s->TB * 0.25, c4B, 1e-15);
    QVERIFY(std::abs(s->GetChord(0) - 0.2) < 1e-15);
    // Positive twist raises the leading edge.
    const Vector3d chordA = s->TA - s->LA;
    // A raised leading edge puts the trailing edge lower, so the z of the vector from LA to TA is
    // negative for positive twist; its sign is turned to get the angle.
    QVERIFY(std::abs(std::atan2(-chordA.z, chordA.x) * 180 / 3.14159265358979 - 10.0) < 1e-12);
    const Vector3d chordB = s->TB - s->LB;
    QVERIFY(std::abs(std::atan2(-chordB.z, chordB.x) * 180 / 3.14159265358979 + 4.0) < 1e-12);
    // The side normal turns with its chord: from straight up it leans aft by the same 10 degrees.
    QVERIFY_NEAR(s->normalA, Vector3d(std::sin(10 * 3.14159265358979 / 180), 0, std::cos(10 * 3.14159265358979 / 180)),
                 1e-15);
}

void TestSurface::stripTwist_data()
{
    QTest::addColumn<double>("dihedral");
    QTest::newRow("planar") << 0.0;
    // On a vertical surface both sides have practically the same y, so a twist interpolated on y
    // would divide by almost nothing. These rows need the span fraction instead.
    QTest::newRow("fin turned by -90") << -90.0;
    QTest::newRow("vertical, exactly") << 90.0;
}

void TestSurface::stripTwist()
{
    QFETCH(double, dihedral);
    auto s = FlatStrip(3, 4);
    s->yDistrib = 1;
    s->twistA = 2.0;
    s->twistB = 6.0;
    // The twist is applied while the strip is flat; the rotation about LA then stands it up
    // without changing the twist that is expected back.
    s->SetTwist();
    s->RotateX(s->LA, dihedral);
    s->ComputeChordwisePositions();
    s->ComputeSidePoints(nullptr, 0, 0);
    for (int k = 0; k < s->NY; ++k) {
        double t1, t2;
        s->GetSpanFractions(k, t1, t2);
        const double twist = s->GetStripTwist(k);
        QVERIFY(std::isfinite(twist));
        // The twist is linear in tau and taken at the strip's middle: strip 0 runs from 0 to
        // 0.146, so it gets 2 + 4 * 0.073, about 2.29.
        QVERIFY(std::abs(twist - (2.0 + 4.0 * (t1 + t2) / 2)) < 1e-12);
        if (dihedral == 0.0) {
            // The same as interpolating on y between the strip's sides.
            PanelCorners c;
            s->GetPanelCorners(k, 0, PanelMeanSurface, c);
            const double yc = (c.LA.y + c.LB.y + c.TA.y + c.TB.y) / 4;
            QVERIFY(std::abs(twist - (2.0 + 4.0 * (yc - s->LA.y) / (s->LB.y - s->LA.y))) < 1e-12);
        }
    }
}

void TestSurface::mirror()
{
    // Two separate foil objects, unequal twists and a tilted normal on side A alone make an
    // exchange of the sides visible.
    auto foilIn = SymmetricFoil();
    auto foilOut = SymmetricFoil();
    auto s = FlatStrip(5, 3);
    s->foilA = foilIn.get();
    s->foilB = foilOut.get();
    s->twistA = 1;
    s->twistB = 3;
    s->normalA = {0, -0.1, 0.99};
    s->normalA.Normalize();
    s->isRight = true;
    s->isTipRight = true;
    s->xDistrib = 1;
    s->yDistrib = 2;
    s->ComputeChordwisePositions();
    auto m = std::make_unique<Surface>();
    m->Mirror(*s);
    // Mirroring changes the sign of y and also exchanges the sides, so A keeps the smaller y: LA
    // comes from LB at y = 0.6 and lands at -0.6, while side B lands at -0.1.
    QVERIFY_NEAR(m->LA, Vector3d(0.05, -0.6, 0), 0.0);
    QVERIFY_NEAR(m->TB, Vector3d(0.2, -0.1, 0), 0.0);
    QVERIFY_NEAR(m->normalB, Vector3d(s->normalA.x, -s->normalA.y, s->normalA.z), 0.0);
    QVERIFY(m->foilA == foilOut.get() && m->foilB == foilIn.get());
    QCOMPARE(m->twistA, 3.0);
    QVERIFY(m->isLeft && !m->isRight && m->isTipLeft && !m->isTipRight);
    QCOMPARE(m->NX, 5);
    QCOMPARE(m->nxFlap, s->nxFlap);
    // Mirroring twice gives the surface back.
    auto back = std::make_unique<Surface>();
    back->Mirror(*m);
    QVERIFY_NEAR(back->LA, s->LA, 0.0);
    QVERIFY_NEAR(back->normalA, s->normalA, 0.0);
    QCOMPARE(back->xPointA[1], s->xPointA[1]);
    QVERIFY(back->isRight && back->isTipRight);

    // Copy takes the listed members whole.
    auto c = std::make_unique<Surface>();
    // These flags are set after the mirroring, so they test Copy alone.
    s->isRoot = true;
    s->joinNext = false;
    c->Copy(*s);
    QVERIFY_NEAR(c->TB, s->TB, 0.0);
    QVERIFY(c->isRoot && !c->joinNext && c->isTipRight);
    QCOMPARE(c->xPointA[3], s->xPointA[3]);
    // A copied surface keeps its own nxLead, so code that reads it after Copy has to run
    // ComputeChordwisePositions first.
    QCOMPARE(c->nxLead, 1); // not copied
}

void TestSurface::sidePoints()
{
    auto foil = SymmetricFoil();
    auto s = FlatStrip(8, 2);
    s->foilA = s->foilB = foil.get();
    // Side A lays its thickness off along a tilted normal, side B along z.
    s->normalA = {0, -0.6, 0.8};
    s->xDistrib = 1;
    s->ComputeChordwisePositions();
    s->ComputeSidePoints(nullptr, 0, 0);
    // The skins meet exactly at the trailing edge; a difference however small would leave the mesh
    // open.
    QVERIFY_NEAR(s->topA[0], s->botA[0], 0.0);
    QVERIFY_NEAR(s->topB[0], s->botB[0], 0.0);
    QVERIFY_NEAR(s->meanA[s->NX], s->LA + s->normalA * (foil->MidY(0) * 0.2), 1e-15);
    // The end points are left out, since the skins have no thickness between them at the trailing
    // edge.
    for (int l = 1; l < s->NX; ++l) {
        const double x = s->xPointA[l];
        const Vector3d chordPoint = s->LA * (1 - x) + s->TA * x;
        QVERIFY_NEAR(s->topA[l], chordPoint + s->normalA * (foil->UpperY(x) * 0.2), 1e-15);
        QVERIFY_NEAR(s->botA[l], chordPoint + s->normalA * (foil->LowerY(x) * 0.2), 1e-15);
        QVERIFY(s->topB[l].z > s->meanB[l].z && s->meanB[l].z > s->botB[l].z);
        QCOMPARE(s->topB[l].y, s->LB.y);
    }
    // A trailing edge left open is closed on the middle of its gap with the foil's own edge angle:
    // the foil opened by a gap that grows from nothing at the nose meshes as the closed foil.
    auto open = SymmetricFoil();
    // The points before index 35 go up and the others down by 0.005 x, so the gap is 0.01 at the
    // trailing edge and 0.004 at x = 0.4. Both y and yb receive the new value.
    for (int i = 0; i < open->nb; ++i) open->yb[i] = open->y[i] += (i < 35 ? 0.005 : -0.005) * open->x[i];
    // Called after the points have been edited, so that derived values such as teGap belong to the
    // opened shape.
    open->InitGeometry();
    QVERIFY(std::fabs(open->teGap - 0.01) < 1e-12);
    auto closed = FlatStrip(20, 2), opened = FlatStrip(20, 2);
    closed->foilA = closed->foilB = foil.get();
    opened->foilA = opened->foilB = open.get();
    for (Surface *t : {closed.get(), opened.get()}) {
        t->xDistrib = 1;
        t->ComputeChordwisePositions();
        t->ComputeSidePoints(nullptr, 0, 0);
    }
    for (int l = 0; l <= 20; ++l) {
        QVERIFY_NEAR(opened->topA[l], closed->topA[l], 1e-15);
        QVERIFY_NEAR(opened->botB[l], closed->botB[l], 1e-15);
        QVERIFY_NEAR(opened->meanA[l], closed->meanA[l], 1e-15);
    }
    // Without the second foil every skin lies on the chord surface.
    s->foilB = nullptr;
    s->ComputeSidePoints(nullptr, 0, 0);
    for (int l = 0; l <= s->NX; ++l) {
        QVERIFY_NEAR(s->topA[l], s->botA[l], 0.0);
        QVERIFY_NEAR(s->meanA[l], s->LA * (1 - s->xPointA[l]) + s->TA * s->xPointA[l], 1e-16);
    }
}

void TestSurface::rootCutByBody_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("crosses");
    // The default body runs from x = -0.1 to 0.66 and ends in a point on the axis.
    QTest::newRow("left, across the body") << 0.2 << true << true;
    QTest::newRow("right, across the body") << 0.2 << false << true;
    QTest::newRow("left, behind the tail") << 0.7 << true << false;
    QTest::newRow("right, behind the tail") << 0.7 << false << false;
    QTest::newRow("right, ahead of the nose") << -0.3 << false << false;
}

void TestSurface::rootCutByBody()
{
    QFETCH(double, x);
    QFETCH(bool, left);
    QFETCH(bool, crosses);
    // A flat, swept root surface on the body's axis, no foils: every chord line lies at z = 0
    // and runs aft towards the tip.
    Surface s;
    // A left surface has its tip on side A and its root on side B, a right one the reverse, so
    // that y grows from A to B on both.
    const double tip = left ? -0.15 : 0.15, sweep = 0.02;
    s.LA = {left ? x + sweep : x, left ? tip : 0.0, 0.0};
    s.TA = {left ? x + sweep + 0.1 : x + 0.1, left ? tip : 0.0, 0.0};
    s.LB = {left ? x : x + sweep, left ? 0.0 : tip, 0.0};
    s.TB = {left ? x + 0.1 : x + sweep + 0.1, left ? 0.0 : tip, 0.0};
    s.normalA = s.normalB = {0, 0, 1};
    s.length = 0.15;
    s.NX = 4;
    s.NY = 2;
    s.SetNormal();
    s.isRoot = true;
    s.isLeft = left;
    s.isRight = !left;
    s.ComputeChordwisePositions();
    Body body;
    // Cubic both ways, as the body editor makes it: its tail point then lies a hair off the axis.
    body.splineSurface.uDegree = body.splineSurface.vDegree = 3;
    // The number of knots depends on the degree, so the knots have to be rebuilt after the degrees
    // change.
    body.SetKnots();
    s.ComputeSidePoints(&body, 0.0, 0.0);
    { Vector3d P; body.GetPoint(1.0, 0.0, true, P); qWarning("end %g %g %g in %d", P.x, P.y, P.z, int(body.IsInNURBSBody(Vector3d(x + 0.05, 0, 0)))); for (int l = 0; l <= s.NX; ++l) qWarning("l%d A %g %g %g B %g %g %g", l, s.meanA[l].x, s.meanA[l].y, s.meanA[l].z, s.meanB[l].x, s.meanB[l].y, s.meanB[l].z); }
    for (int l = 0; l <= s.NX; ++l) {
        const Vector3d &root = left ? s.meanB[l] : s.meanA[l];
        const double xs = left ? s.xPointB[l] : s.xPointA[l];
        // The point on the uncut chord, the place the root would have without a body.
        const Vector3d chord = left ? s.LB * (1 - xs) + s.TB * xs : s.LA * (1 - xs) + s.TA * xs;
        if (!crosses) {
            // Nothing of the body there: the root stays on the axis.
            QVERIFY2(Near(root, chord, 1e-15), qPrintable(QString("%1: y %2 z %3").arg(l).arg(root.y).arg(root.z)));
            continue;
        }
        // Cut at the skin, on the surface's own side of the plane of symmetry.
        const double y = left ? -root.y : root.y;
        QVERIFY2(y > 0.001 && y < 0.05, qPrintable(QString("%1: y %2").arg(l).arg(root.y)));
        QVERIFY2(std::fabs(root.z) < 1e-12, qPrintable(QString::number(root.z)));
    }
}

void TestSurface::surfacePointAndNormal()
{
    auto foil = SymmetricFoil();
    auto s = FlatStrip();
    s->foilA = s->foilB = foil.get();
    // The marker value shows later whether the call wrote the normal at all.
    Vector3d P, N(9, 9, 9);
    s->GetSurfacePointAndNormal(0.3, 0.3, 0.0, P, N, 1);
    double y, nx, ny;
    foil->UpperYNormal(0.3, y, nx, ny);
    // The foil's normal is given in its own plane, where y is the thickness direction, so ny
    // becomes the z component.
    QVERIFY_NEAR(N, Vector3d(nx, 0, ny), 1e-15); // flat: the foil's own normal
    QVERIFY(N.z > 0.9);
    s->GetSurfacePointAndNormal(0.3, 0.3, 0.0, P, N, -1);
    QVERIFY(N.z < -0.9);
    // On a surface turned into a fin the normal turns with it.
    s->RotateX(Vector3d(), 90.0);
    s->GetSurfacePointAndNormal(0.3, 0.3, 0.5, P, N, 1);
    // Turning (nx, 0, ny) by 90 degrees about x gives (nx, -ny, 0).
    QVERIFY(std::abs(N.y + ny) < 1e-12 && std::abs(N.x - nx) < 1e-12);
    N = {9, 9, 9};
    s->GetSurfacePointAndNormal(0.3, 0.3, 0.5, P, N, 0);
    QVERIFY_NEAR(N, Vector3d(9, 9, 9), 0.0); // not written on the chord surface
}

void TestSurface::setFlap_data()
{
    QTest::addColumn<bool>("flapA");
    QTest::addColumn<double>("hingeAPercent");
    QTest::addColumn<bool>("flapB");
    QTest::addColumn<bool>("hasTEFlap");
    QTest::addColumn<double>("hingeA");
    QTest::addColumn<double>("hingeB");
    QTest::newRow("no flaps") << false << 75.0 << false << false << 1.0 << 1.0;
    QTest::newRow("both at 75 %") << true << 75.0 << true << true << 0.75 << 0.75;
    // The surface has a flap only when both foils have one, yet the hinge fraction of side A is
    // still taken from its foil.
    QTest::newRow("only side A") << true << 75.0 << false << false << 0.75 << 1.0;
    QTest::newRow("hinge beyond the chord") << true << 120.0 << true << true << 1.0 << 0.75;
    QTest::newRow("hinge ahead of the chord") << true << -5.0 << true << true << 0.0 << 0.75;
}

void TestSurface::setFlap()
{
    QFETCH(bool, flapA);
    QFETCH(double, hingeAPercent);
    QFETCH(bool, flapB);
    QFETCH(bool, hasTEFlap);
    QFETCH(double, hingeA);
    QFETCH(double, hingeB);
    auto a = SymmetricFoil();
    auto b = SymmetricFoil();
    a->teFlap = flapA;
    a->teXHinge = hingeAPercent;
    b->teFlap = flapB;
    b->teXHinge = 75.0;
    auto s = FlatStrip();
    s->foilA = a.get();
    s->foilB = b.get();
    // Without a flap the hinge point and vector must keep this marker, since SetFlap leaves them
    // alone then.
    const Vector3d marker(7, 7, 7);
    s->hingePoint = s->hingeVector = marker;
    s->SetFlap();
    QCOMPARE(s->hasTEFlap, hasTEFlap);
    QCOMPARE(s->hingeA, hingeA);
    QCOMPARE(s->hingeB, hingeB);
    if (!hasTEFlap) {
        QVERIFY_NEAR(s->hingePoint, marker, 0.0);
        QVERIFY_NEAR(s->hingeVector, marker, 0.0);
        return;
    }
    QVERIFY_NEAR(s->hingePoint, s->LA * (1 - hingeA) + s->TA * hingeA, 1e-15);
    // With both hinges at 75 %, side A has its hinge at x = 0.15 and side B at 0.125. The axis
    // runs from A to B and has unit length.
    const Vector3d H = s->LB * (1 - hingeB) + s->TB * hingeB;
    Vector3d dir = H - s->hingePoint;
    dir.Normalize();
    QVERIFY_NEAR(s->hingeVector, dir, 1e-15);
}

QTEST_APPLESS_MAIN(TestSurface)
#include "test_surface.moc"
