// The wing: its default definition, sections, copy and scaling, the planform measures and span
// interpolation against hand-computed values, and the surfaces built from it.
#include "plane/Panel.h"
#include "plane/Wing.h"
#include "tests/plane/GeometryCompare.h"
#include "tests/plane/WingTestFoils.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr double Pi = 3.14159265358979;
// The default wing has a dihedral of one degree, which these two values carry into its expected
// areas, corners and normals.
const double cos1 = std::cos(Pi / 180);
const double sin1 = std::sin(Pi / 180);

// The tolerance is absolute, which suits expected values at or near zero, where the relative
// comparison of QCOMPARE is of no use. A NaN fails, because every comparison with it is false.
bool close(double a, double b, double tol)
{
    return std::abs(a - b) <= tol;
}

// The message shows 15 digits so that differences near the tolerance can be read. Both arguments
// are expanded twice, so they must have no side effects.
#define QVERIFY_CLOSE(a, b, tol)                                                                               \
    QVERIFY2(close((a), (b), (tol)), QByteArray::number((a), 'g', 15) + " vs " + QByteArray::number((b), 'g', 15))

// Root, middle and tip sections with twist and dihedral, used where the default wing is too plain.
std::unique_ptr<Wing> ThreeSectionWing()
{
    auto w = std::make_unique<Wing>();
    // A new wing already has its two default sections; they are removed so that the list holds
    // only the three below.
    while (w->SectionCount())
        w->RemoveSection(0);
    // The first five values are chord, twist, span position, dihedral and offset, followed by the
    // chordwise and spanwise panel counts. A dihedral belongs to the segment outboard of its
    // section: 3 degrees up to 0.6, then 10 degrees to the tip.
    w->AppendSectionValues(0.25, 2.0, 0.0, 3.0, 0.0, 8, 6, 1, 1, "root", "root");
    w->AppendSectionValues(0.2, 0.5, 0.6, 10.0, 0.03, 8, 4, 1, 2, "mid", "mid");
    w->AppendSectionValues(0.1, -1.5, 1.0, 0.0, 0.12, 8, 4, 0, 0, "tip", "tip");
    // The planform measures come from the sections, so this has to follow the last change to them.
    w->ComputeGeometry();
    return w;
}

} // namespace

// Qt Test calls init before each test and each data row, so each one starts with the same three
// foils. A test may add foils of its own without affecting the next. The wings are local to the
// tests.
class TestWing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaultWing();
    void sectionList();
    void copyFrom();
    void scaling_data();
    void scaling();
    void interpolation_data();
    void interpolation();
    void foilsAtTheTips();
    void segmentFractionAtSections();
    void heightsAlongTheSpan();
    void degenerateWings();
    void flapCount();
    void defaultSurfaces();
    void surfaceLayouts_data();
    void surfaceLayouts();
    void leftMirrorsRight();
    void flatPanelsSumToPlanformArea();
    void stationGeometry();

private:
    // Wings know their foils by name and find them through the lookup of this set, so it has to
    // outlive the surfaces that point to its foils.
    std::unique_ptr<TestFoils> foils;
};

void TestWing::init()
{
    // The old set is destroyed before the new one is made; assignment alone would build the new
    // set while the old one still existed.
    foils.reset();
    foils = std::make_unique<TestFoils>();
    foils->Add("root");
    foils->Add("mid");
    foils->Add("tip");
}

void TestWing::defaultWing()
{
    auto w = std::make_unique<Wing>();
    QCOMPARE(w->SectionCount(), 2);
    QCOMPARE(w->name, QString("Wing Name"));
    QCOMPARE(w->SectionChord(0), 0.18);
    QCOMPARE(w->SectionChord(1), 0.11);
    QCOMPARE(w->SectionOffset(1), 0.07);
    QCOMPARE(w->SectionPosition(1), 1.0);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(w->SectionDihedral(i), 1.0);
        QCOMPARE(w->SectionXPanels(i), 19);
        QCOMPARE(w->SectionYPanels(i), 13);
        QCOMPARE(w->SectionXDistribution(i), 1);
        QCOMPARE(w->SectionYDistribution(i), 0);
        QVERIFY(w->RightFoilName(i).isEmpty() && w->LeftFoilName(i).isEmpty());
    }
    QCOMPARE(w->color.alpha(), 140);
    QCOMPARE(w->color.hsvSaturation(), 31);
    QCOMPARE(w->color.value(), 203);
    QVERIFY(w->symmetric && !w->isFin);

    // Both halves are counted: the tip section at 1.0 gives a span of 2.
    QCOMPARE(w->planformSpan, 2.0);
    // Each half is a trapezoid of (0.18 + 0.11) / 2 * 1 = 0.145, together 0.29. The mean chord
    // below is this area divided by the span of 2.
    QVERIFY_CLOSE(w->planformArea, 0.29, 1e-15);
    QVERIFY_CLOSE(w->projectedArea, 0.29 * cos1, 1e-15);
    QVERIFY_CLOSE(w->projectedArea, 0.289956, 5e-7);
    // The projected values are those of the unfolded planform times the cosine of the dihedral.
    QVERIFY_CLOSE(w->projectedSpan, 2 * cos1, 1e-15);
    QVERIFY_CLOSE(w->geometricChord, 0.145, 1e-15);
    // Tip over root, as the formula for the mean aerodynamic chord of a trapezoid wants it. The
    // wing's own taperRatio is the inverse, root over tip: 0.18 / 0.11 = 1.636.
    const double taper = 0.11 / 0.18;
    QVERIFY_CLOSE(w->MAC, 2.0 / 3.0 * 0.18 * (1 + taper + taper * taper) / (1 + taper), 1e-12);
    QVERIFY_CLOSE(w->MAC, 0.147816, 5e-7);
    QVERIFY_CLOSE(w->yMAC, 0.459770, 5e-7);
    QVERIFY_CLOSE(w->aspectRatio, 4 / 0.29, 1e-12);
    QVERIFY_CLOSE(w->aspectRatio, 13.7931, 5e-5);
    QVERIFY_CLOSE(w->taperRatio, 1.636364, 5e-7);
    // The sweep is that of the quarter-chord line: the tip lies 0.07 + 0.0275 - 0.045 = 0.0525
    // further aft over a half span of 1, which is 3.005 degrees.
    QVERIFY_CLOSE(w->AverageSweep(), 3.0053, 5e-5);
    // Two halves of 19 by 13 panels.
    QCOMPARE(w->VLMPanelCount(), 494);
    QCOMPARE(w->TotalMass(), 0.0);
}

void TestWing::sectionList()
{
    auto w = std::make_unique<Wing>();
    // The list takes at most 31 sections. Filling it to 30 first shows that the last free place
    // can still be used and that the next request is refused.
    while (w->SectionCount() < 30)
        QVERIFY(w->AppendSection());
    QVERIFY(w->AppendSection());
    QCOMPARE(w->SectionCount(), 31);
    QVERIFY(!w->AppendSection());
    // The variant with values keeps to the same limit and leaves the list unchanged.
    QVERIFY(!w->AppendSectionValues(1, 0, 2, 0, 0, 1, 1, 0, 0, "a", "b"));
    QCOMPARE(w->SectionCount(), 31);

    auto v = std::make_unique<Wing>();
    // The new section has zero chord and pushes the old ones outwards, so the former root is now
    // at index 1.
    v->InsertSection(0);
    QCOMPARE(v->SectionCount(), 3);
    QCOMPARE(v->SectionChord(0), 0.0);
    QCOMPARE(v->SectionChord(1), 0.18);
    // An index beyond the end appends, so with three sections the new one lands at index 3 and the
    // old tip stays at 2.
    v->InsertSection(5);
    QCOMPARE(v->SectionCount(), 4);
    QCOMPARE(v->SectionChord(3), 0.0);
    QCOMPARE(v->SectionChord(2), 0.11);
    // Four sections have the indices 0 to 3, so both 4 and -1 are outside and are ignored.
    v->RemoveSection(4);
    v->RemoveSection(-1);
    QCOMPARE(v->SectionCount(), 4);
    v->RemoveSection(0);
    QCOMPARE(v->SectionChord(0), 0.18);
}

void TestWing::copyFrom()
{
    auto a = ThreeSectionWing();
    a->name = "Source";
    a->isFin = true;
    a->volumeMass = 0.2;
    for (int i = 0; i < 3; ++i) {
        a->pointMasses.append(0.01 * (i + 1));
        a->pointMassPositions.append(Vector3d(i, -i, 0.5 * i));
        a->pointMassTags.append(QString("mass %1").arg(i));
    }
    a->description = "three masses";
    a->color = QColor(1, 2, 3, 4);
    auto b = std::make_unique<Wing>();
    // The target starts with a mass of its own, which shows that CopyFrom replaces the three lists
    // and does not add to them.
    b->pointMasses = {5.0};
    b->pointMassPositions = {Vector3d(9, 9, 9)};
    b->pointMassTags = {"old"};
    b->CopyFrom(*a);
    QCOMPARE(b->name, QString("Source"));
    QVERIFY(b->isFin);
    QCOMPARE(b->SectionCount(), 3);
    // The wings hold separate section objects, so a later change to one wing does not reach the
    // other.
    QVERIFY(b->sections[1] != a->sections[1]);
    QCOMPARE(b->SectionTwist(2), -1.5);
    QCOMPARE(b->RightFoilName(1), QString("mid"));
    QCOMPARE(b->pointMasses, a->pointMasses);
    QCOMPARE(b->pointMassTags, a->pointMassTags);
    QCOMPARE(b->pointMassPositions.size(), 3);
    QVERIFY_NEAR(b->pointMassPositions[2], Vector3d(2, -2, 1), 0.0);
    // The total is the volume mass plus the point masses: 0.2 + 0.06 = 0.26.
    QCOMPARE(b->TotalMass(), 0.2 + 0.01 + 0.02 + 0.03);
    QCOMPARE(b->color, QColor(1, 2, 3, 4));
    // The computed measures are copied too; b has had no ComputeGeometry call.
    QCOMPARE(b->MAC, a->MAC);
    QCOMPARE(b->description, QString("three masses"));
}

void TestWing::scaling_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("tipTwist");
    QTest::addColumn<QVector<double>>("expected"); // member of sections 0, 1, 2
    // A tip twist of zero cannot be scaled, so the new twist is spread linearly over the span: 3 *
    // 0.6 = 1.8 at the middle section. The root keeps its 2 degrees.
    QTest::newRow("twist from zero") << "twist" << 3.0 << 0.0 << QVector<double>{2.0, 3.0 * 0.6, 3.0};
    // Here the twists are multiplied by 3 / -2 = -1.5, which takes the middle section from 0.5 to
    // -0.75. The root is again left alone.
    QTest::newRow("twist from -2") << "twist" << 3.0 << -2.0 << QVector<double>{2.0, 0.5 * -1.5, 3.0};
    // The value is the full span, so the tip moves to 1.5 and the middle section keeps its share,
    // 0.6 * 1.5 = 0.9.
    QTest::newRow("span") << "span" << 3.0 << -1.5 << QVector<double>{0.0, 0.9, 1.5};
    // The value is the new root chord. Going from 0.25 to 0.5 doubles the other chords too, and
    // also the offsets, which keeps the shape of the planform.
    QTest::newRow("chord") << "chord" << 0.5 << -1.5 << QVector<double>{0.5, 0.4, 0.2};
    // Quarter-chord line unswept: tip offset (0.25 - 0.1) / 4.
    QTest::newRow("sweep 0") << "sweep" << 0.0 << -1.5 << QVector<double>{0.0, 0.03 * 0.0375 / 0.12, 0.0375};
    // The quarter-chord point of the tip moves aft by tan(10 degrees) over the half span of 1, and
    // the middle offset grows in the same ratio as the tip offset.
    QTest::newRow("sweep 10") << "sweep" << 10.0 << -1.5
                              << QVector<double>{0.0, 0.03 * (0.0375 + std::tan(Pi / 18)) / 0.12,
                                                 0.0375 + std::tan(Pi / 18)};
}

void TestWing::scaling()
{
    QFETCH(QString, operation);
    QFETCH(double, value);
    QFETCH(double, tipTwist);
    QFETCH(QVector<double>, expected);
    auto w = ThreeSectionWing();
    // The accessor returns a reference. The tip twist is set before scaling because its value
    // decides which rule ScaleTwist follows.
    w->SectionTwist(2) = tipTwist;
    QVector<double> got;
    if (operation == "twist") {
        w->ScaleTwist(value);
        for (int i = 0; i < 3; ++i)
            got << w->SectionTwist(i);
    } else if (operation == "span") {
        w->ScaleSpan(value);
        QCOMPARE(w->planformSpan, value);
        for (int i = 0; i < 3; ++i)
            got << w->SectionPosition(i);
    } else if (operation == "chord") {
        w->ScaleChord(value);
        QVERIFY_CLOSE(w->SectionOffset(2), 0.12 * 2, 1e-15);
        for (int i = 0; i < 3; ++i)
            got << w->SectionChord(i);
    } else {
        w->ScaleSweep(value);
        // Reading the sweep back shows that ScaleSweep and AverageSweep use the same reference
        // line.
        QVERIFY_CLOSE(w->AverageSweep(), value, 1e-12);
        for (int i = 0; i < 3; ++i)
            got << w->SectionOffset(i);
    }
    for (int i = 0; i < 3; ++i)
        QVERIFY_CLOSE(got[i], expected[i], 1e-14);
}

void TestWing::interpolation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("at");
    QTest::addColumn<double>("expected");
    // ThreeSectionWing: y 0 / 0.6 / 1, chords 0.25 / 0.2 / 0.1, offsets 0 / 0.03 / 0.12,
    // twists 2 / 0.5 / -1.5, dihedrals 3 / 10.
    QTest::newRow("chord at the root") << "chord" << 0.0 << 0.25;
    QTest::newRow("chord at the middle section") << "chord" << 0.6 << 0.2;
    QTest::newRow("chord at the tip") << "chord" << 1.0 << 0.1;
    // The planform is symmetric, so -0.8 reads as 0.8, halfway between the sections at 0.6 and 1:
    // (0.2 + 0.1) / 2.
    QTest::newRow("chord on the left") << "chord" << -0.8 << 0.15;
    // Beyond the tip the chord and offset queries return -1, while the quarter-chord and dihedral
    // queries return 0.
    QTest::newRow("chord beyond the tip") << "chord" << 1.01 << -1.0;
    QTest::newRow("offset between sections") << "offset" << 0.3 << 0.015;
    QTest::newRow("offset beyond the tip") << "offset" << -1.2 << -1.0;
    // A quarter of the chord, 0.0375, plus the interpolated offset, 0.075, less the reference x of
    // 0.01 handed in: 0.1025.
    QTest::newRow("quarter chord") << "quarter" << 0.8 << 0.15 / 4 + 0.075 - 0.01;
    QTest::newRow("quarter chord beyond") << "quarter" << 2.0 << 0.0;
    QTest::newRow("dihedral right") << "dihedral" << 0.8 << 10.0;
    // The dihedral is constant within a segment and is not interpolated. On the left it comes back
    // with its sign changed.
    QTest::newRow("dihedral left") << "dihedral" << -0.8 << -10.0;
    QTest::newRow("dihedral beyond") << "dihedral" << 1.5 << 0.0;
    // Halfway along the inner segment: (2 + 0.5) / 2.
    QTest::newRow("twist inner") << "twist" << -0.3 << 1.25;
    QTest::newRow("twist at the tip") << "twist" << 1.0 << -1.5;
    QTest::newRow("twist beyond") << "twist" << 1.2 << -1.0;
}

void TestWing::interpolation()
{
    QFETCH(QString, operation);
    QFETCH(double, at);
    QFETCH(double, expected);
    auto w = ThreeSectionWing();
    double got = 0;
    if (operation == "chord")
        got = w->ChordAt(at);
    else if (operation == "offset")
        got = w->OffsetAt(at);
    else if (operation == "quarter")
        got = w->QuarterChordXAt(at, 0.01);
    else if (operation == "dihedral")
        got = w->DihedralAt(at);
    else
        got = w->TwistAt(at);
    QVERIFY_CLOSE(got, expected, 1e-15);
}

void TestWing::foilsAtTheTips()
{
    auto w = ThreeSectionWing();
    w->LeftFoilName(2) = "mid"; // the left side takes left names
    // For a station on the right, a is the inboard foil, b the outboard one, and the ratio runs
    // from a to b.
    const Foil *a = nullptr, *b = nullptr;
    double ratio = -1;
    w->FoilsAt(a, b, 1.0, ratio, foils->lookup());
    QCOMPARE(a->name, QString("mid"));
    QCOMPARE(b->name, QString("tip"));
    QCOMPARE(ratio, 1.0);
    // Cleared so that the pointers found by the previous call cannot pass for the result of the
    // next one.
    a = b = nullptr;
    // At the left tip no foils are returned and the ratio is 0, whereas the right tip still gives
    // the foils of the last segment.
    w->FoilsAt(a, b, -1.0, ratio, foils->lookup());
    QVERIFY(!a && !b);
    QCOMPARE(ratio, 0.0);
    // Inside a left segment both foils come from the left names. The station lies halfway between
    // 0.6 and 1, hence 0.5.
    w->FoilsAt(a, b, -0.8, ratio, foils->lookup());
    QCOMPARE(a->name, QString("mid"));
    QCOMPARE(b->name, QString("mid"));
    QVERIFY_CLOSE(ratio, 0.5, 1e-15);
    // A name the lookup does not know gives a null pointer for that side alone; the other foil is
    // still found.
    w->RightFoilName(0) = "unknown";
    w->FoilsAt(a, b, 0.3, ratio, foils->lookup());
    QVERIFY(!a);
    QCOMPARE(b->name, QString("mid"));
}

void TestWing::segmentFractionAtSections()
{
    auto w = ThreeSectionWing();
    // A section between two segments belongs, on the right, to the segment that starts there, so
    // the fraction is 0.
    QCOMPARE(w->SegmentFractionAt(0.6), 0.0);
    // On the left the fraction runs inwards from the outer section, in step with side A being
    // outboard there, so the inner end of the outer segment is 1.
    QCOMPARE(w->SegmentFractionAt(-0.6), 1.0);
    QCOMPARE(w->SegmentFractionAt(0.0), 1.0); // y <= 0 counts as left
    QVERIFY_CLOSE(w->SegmentFractionAt(0.9), 0.75, 1e-15);
    // Counted from the left tip: (1 - 0.9) / 0.4 = 0.25, where the same station on the right gives
    // 0.75.
    QVERIFY_CLOSE(w->SegmentFractionAt(-0.9), 0.25, 1e-15);
    QCOMPARE(w->SegmentFractionAt(1.0), 1.0); // the tip lies in no segment
}

void TestWing::heightsAlongTheSpan()
{
    auto w = ThreeSectionWing();
    const double s3 = std::sin(3 * Pi / 180), c3 = std::cos(3 * Pi / 180);
    const double s10 = std::sin(10 * Pi / 180), c10 = std::cos(10 * Pi / 180);
    QCOMPARE(w->ZPositionAt(0.0), 0.0);
    QVERIFY_CLOSE(w->ZPositionAt(0.3), 0.3 * s3, 1e-15);
    // Span positions are measured along the folded wing, so the height adds up each segment's
    // length times the sine of its dihedral: 0.6 at 3 degrees and 0.2 at 10. Both sides rise
    // alike.
    QVERIFY_CLOSE(w->ZPositionAt(-0.8), 0.6 * s3 + 0.2 * s10, 1e-15);
    QCOMPARE(w->ZPositionAt(1.1), 0.0);

    // Starting from 1 shows that the zeros at the root are really written.
    double y = 1, z = 1;
    w->SurfaceYZAt(0.5, 0.0, y, z, 1, foils->lookup());
    QCOMPARE(y, 0.0);
    QCOMPARE(z, 0.0);
    // The quarter chord of the chord plane is not moved by the twist.
    w->SurfaceYZAt(0.25, -0.8, y, z, 0, foils->lookup());
    QVERIFY_CLOSE(y, -(0.6 * c3 + 0.2 * c10), 1e-15);
    QVERIFY_CLOSE(z, 0.6 * s3 + 0.2 * s10, 1e-15);
    double yTop, zTop, yBot, zBot;
    w->SurfaceYZAt(0.5, 0.8, yTop, zTop, 1, foils->lookup());
    w->SurfaceYZAt(0.5, 0.8, yBot, zBot, -1, foils->lookup());
    // The y of the skin equals that of the chord plane at another chord position: neither
    // thickness nor chord fraction moves a point sideways here.
    QCOMPARE(yTop, -y);
    // Symmetric foils: the skins lie the same distance above and below the chord plane.
    double yMid, zMid;
    w->SurfaceYZAt(0.5, 0.8, yMid, zMid, 0, foils->lookup());
    QVERIFY(zTop > zMid && zMid > zBot);
    QVERIFY_CLOSE(zTop - zMid, zMid - zBot, 1e-15);
}

void TestWing::degenerateWings()
{
    auto w = std::make_unique<Wing>();
    // One section makes no segment, so even the station at its own position has no chord, and no
    // surface is built.
    w->RemoveSection(1);
    w->ComputeGeometry();
    QCOMPARE(w->ChordAt(0.0), -1.0);
    QCOMPARE(w->VLMPanelCount(), 0);
    w->CreateSurfaces(Vector3d(), 0, 0, foils->lookup());
    QCOMPARE(w->surfaceCount, 0);

    auto pointed = std::make_unique<Wing>();
    pointed->SectionChord(1) = 0.0;
    pointed->ComputeGeometry();
    // A tip of zero chord would mean a division by zero; the ratio is set to this large number
    // instead.
    QCOMPARE(pointed->taperRatio, 99999.0);

    // A segment exactly as long as the threshold builds nothing.
    auto tiny = std::make_unique<Wing>();
    tiny->SectionPosition(1) = 0.5;
    tiny->ComputeGeometry();
    // A segment has to be longer than the threshold, not equal to it. The panel count and the
    // surface builder must apply the same test, or the count would not match the mesh.
    QCOMPARE(tiny->VLMPanelCount(0.5), 0);
    tiny->CreateSurfaces(Vector3d(), 0, 0, foils->lookup(), 0.5);
    QCOMPARE(tiny->surfaceCount, 0);
}

void TestWing::flapCount()
{
    foils->Add("flapped", true, 70.0, 0.0);
    auto w = ThreeSectionWing();
    // Sections 1 and 2 bound the outer segment. The inner one has a flapped foil only at its outer
    // end and so gets no flap.
    for (int i = 1; i < 3; ++i)
        w->RightFoilName(i) = w->LeftFoilName(i) = "flapped";
    QCOMPARE(w->FlapCount(foils->lookup()), 2); // the outer segment on each side
    QCOMPARE(w->FlapCount({}), 0);              // no foils, no flaps
    w->isFin = true;
    QCOMPARE(w->FlapCount(foils->lookup()), 1); // a single fin has its left side only
    w->isFin = false;
    // The count follows the geometry as it stands: a span scaled until the outer segment is no
    // longer than the minimum panel size loses its flaps with no other call.
    QCOMPARE(w->FlapCount(foils->lookup(), 0.0), 2); // a setting of zero builds every segment
    // The outer segment shrinks from 0.4 to 0.0004. The threshold passed next is twice its length,
    // so the segment is skipped and its flaps go with it.
    w->ScaleSpan(w->planformSpan * 0.001);
    QCOMPARE(w->FlapCount(foils->lookup(), 2.0 * (w->SectionPosition(2) - w->SectionPosition(1))), 0);
    // The surfaces built from the same foils carry as many flaps as the count says.
    w->CreateSurfaces(Vector3d(), 0.0, 0.0, foils->lookup(), 0.0);
    int flapped = 0;
    for (int s = 0; s < w->surfaceCount; ++s) flapped += w->surfaces[s].hasTEFlap ? 1 : 0;
    QCOMPARE(flapped, w->FlapCount(foils->lookup(), 0.0));
}

void TestWing::defaultSurfaces()
{
    auto w = std::make_unique<Wing>();
    w->CreateSurfaces(Vector3d(), 0, 0, foils->lookup());
    QCOMPARE(w->surfaceCount, 2);
    // Surfaces are stored from the left tip to the right tip, so with two of them index 0 is the
    // left half and its side A is the tip.
    const Surface &left = w->surfaces[0];
    const Surface &right = w->surfaces[1];
    QVERIFY_NEAR(left.LB, Vector3d(0, 0, 0), 1e-15);
    // The leading edge of the tip lies at its offset of 0.07, turned up by one degree about the
    // root; the trailing edge is the chord of 0.11 further aft.
    QVERIFY_NEAR(left.LA, Vector3d(0.07, -cos1, sin1), 1e-15);
    QVERIFY_NEAR(left.TA, Vector3d(0.18, -cos1, sin1), 1e-15);
    QVERIFY_NEAR(right.LA, Vector3d(0, 0, 0), 1e-15);
    QVERIFY_NEAR(right.LB, Vector3d(0.07, cos1, sin1), 1e-15);
    QVERIFY_NEAR(right.normal, Vector3d(0, -sin1, cos1), 1e-15);
    QVERIFY_NEAR(right.normalB, Vector3d(0, -sin1, cos1), 1e-15);
    // At the root the normals of the two halves, which lean to opposite sides, are merged into a
    // vertical one. Otherwise the skins would not meet there.
    QVERIFY_NEAR(right.normalA, Vector3d(0, 0, 1), 0.0);
    QVERIFY_NEAR(left.normalA, Vector3d(0, sin1, cos1), 1e-15);
    // The left half is joined to the surface that follows it, the right half, because both start
    // on the axis.
    QVERIFY(left.isLeft && left.isTipLeft && left.isRoot && left.joinNext && !left.isTipRight);
    QVERIFY(right.isRight && right.isTipRight && right.isRoot && !right.isTipLeft);
    QCOMPARE(left.NX, 19);
    QCOMPARE(left.NY, 13);
    QCOMPARE(left.xDistrib, 1);
    QCOMPARE(right.length, 1.0);
    // The default foil names are empty and find nothing, so the surfaces have no foils.
    QVERIFY(!left.foilA && !right.foilB);
}

void TestWing::surfaceLayouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("surfaceCount");
    QTest::newRow("short middle segment") << "short" << 4;
    QTest::newRow("sine spacing") << "sine" << 2;
    QTest::newRow("root off the axis") << "offaxis" << 2;
    QTest::newRow("single fin") << "fin" << 1;
    QTest::newRow("two-sided fin") << "symfin" << 2;
    QTest::newRow("double fin") << "doublefin" << 2;
    QTest::newRow("too many chordwise panels") << "nx" << 2;
}

void TestWing::surfaceLayouts()
{
    QFETCH(QString, layout);
    QFETCH(int, surfaceCount);
    auto w = std::make_unique<Wing>();
    Vector3d position(0.5, 0.0, 0.1);
    if (layout == "short") {
        while (w->SectionCount())
            w->RemoveSection(0);
        // The segment from 0.6 to 0.60005 is too short to be built, so three segments a side give
        // two surfaces a side.
        w->AppendSectionValues(0.2, 0, 0.0, 0, 0.0, 7, 5, 0, 0, "", "");
        w->AppendSectionValues(0.18, 0, 0.6, 0, 0.02, 9, 3, 0, 0, "", "");
        w->AppendSectionValues(0.17, 0, 0.60005, 0, 0.02, 11, 4, 0, 0, "", ""); // no longer than the threshold
        w->AppendSectionValues(0.1, 0, 1.0, 0, 0.05, 5, 3, 0, 0, "", "");
    } else if (layout == "sine") {
        w->SectionYDistribution(0) = 2;
    } else if (layout == "offaxis") {
        // Both roots start 0.05 from the axis, so the halves do not touch.
        w->SectionPosition(0) = 0.05;
    } else if (layout == "fin") {
        w->isFin = true;
    } else if (layout == "symfin") {
        w->isFin = w->symFin = true;
    } else if (layout == "doublefin") {
        w->isFin = w->doubleFin = true;
        // The two fins of a double fin stand at plus and minus this y.
        position.y = 0.3;
    } else if (layout == "nx") {
        w->SectionXPanels(0) = 50;
    }
    w->ComputeGeometry();
    // Builds the surfaces from the sections as they stand, after the geometry has been brought up
    // to date.
    w->CreateSurfaces(position, 0, 0, foils->lookup());
    QCOMPARE(w->surfaceCount, surfaceCount);

    if (layout == "short") {
        // The outer segment is moved in to meet the inner one, and takes its own inner section's
        // counts.
        QVERIFY_NEAR(w->surfaces[3].LA, Vector3d(0.52, 0.6, 0.1), 1e-15);
        // The skipped segment is 0.00005 long, and the tip is pulled in by just that much. The x
        // values are 0.5 from the position plus the offsets 0.02 and 0.05.
        QVERIFY_NEAR(w->surfaces[3].LB, Vector3d(0.55, 1.0 - 0.00005, 0.1), 1e-15);
        QVERIFY_NEAR(w->surfaces[2].LB, Vector3d(0.52, 0.6, 0.1), 1e-15);
        QVERIFY_NEAR(w->surfaces[0].LB, Vector3d(0.52, -0.6, 0.1), 1e-15);
        QCOMPARE(w->surfaces[3].NX, 11);
        QCOMPARE(w->surfaces[3].NY, 4);
        QCOMPARE(w->surfaces[1].NX, 7);
        QVERIFY(w->surfaces[1].isRoot && w->surfaces[2].isRoot && !w->surfaces[0].isRoot && !w->surfaces[3].isRoot);
        QVERIFY(w->surfaces[1].joinNext);
        // The count leaves out the 9 by 3 panels of the skipped segment: 2 * (35 + 44) = 158.
        QCOMPARE(w->VLMPanelCount(), 2 * (7 * 5 + 11 * 4));
    } else if (layout == "sine") {
        // The left half has its root on side B, so it needs the reversed code to crowd its strips
        // where the right half does.
        QCOMPARE(w->surfaces[0].yDistrib, -2);
        QCOMPARE(w->surfaces[1].yDistrib, 2);
        // On both halves the strips crowd towards the root.
        double t1, t2;
        w->surfaces[1].GetSpanFractions(0, t1, t2);
        // The root strip is the first one on the right and the last one on the left; equal widths
        // mean that the strips match across the axis.
        const double rightFirst = t2 - t1;
        w->surfaces[0].GetSpanFractions(w->surfaces[0].NY - 1, t1, t2);
        QVERIFY(close(t2 - t1, rightFirst, 1e-15));
    } else if (layout == "offaxis") {
        QVERIFY(!w->surfaces[0].joinNext);
    } else if (layout == "fin") {
        const Surface &s = w->surfaces[0];
        // A single fin is built as a left surface, and being the only one it carries both tips.
        QVERIFY(s.inSymPlane && s.isLeft && !s.isRight && s.isTipLeft && s.isTipRight);
        QVERIFY_NEAR(s.LB, position, 1e-15);
    } else if (layout == "symfin") {
        for (int k = 0; k < 2; ++k)
            QVERIFY(w->surfaces[k].inSymPlane && w->surfaces[k].isLeft && !w->surfaces[k].isRight);
        QVERIFY(w->surfaces[0].joinNext);
    } else if (layout == "doublefin") {
        QVERIFY_NEAR(w->surfaces[0].LB, Vector3d(0.5, -0.3, 0.1), 1e-15);
        QVERIFY_NEAR(w->surfaces[1].LA, Vector3d(0.5, 0.3, 0.1), 1e-15);
        QVERIFY(!w->surfaces[0].joinNext);
        // Each of the two fins stands alone, so each has two free tips and neither lies in the
        // plane of symmetry.
        for (int k = 0; k < 2; ++k)
            QVERIFY(!w->surfaces[k].inSymPlane && w->surfaces[k].isTipLeft && w->surfaces[k].isTipRight);
    } else if (layout == "nx") {
        QCOMPARE(w->surfaces[0].NX, 49);
        QCOMPARE(w->VLMPanelCount(), 2 * 49 * 13);
    }
    // In each layout the row of surfaces begins with a left tip and ends with a right one; with a
    // single surface both checks read the same object.
    QVERIFY(w->surfaces[0].isTipLeft);
    QVERIFY(w->surfaces[w->surfaceCount - 1].isTipRight);
}

void TestWing::leftMirrorsRight()
{
    foils->Add("flapped", true, 70.0, 0.0);
    auto w = ThreeSectionWing();
    w->RightFoilName(2) = w->LeftFoilName(2) = "flapped";
    w->RightFoilName(1) = w->LeftFoilName(1) = "flapped";
    w->CreateSurfaces(Vector3d(0.2, 0, 0.05), 0, 3.0, foils->lookup());
    QCOMPARE(w->surfaceCount, 4);
    // Reflects a point or a direction in the plane y = 0.
    auto image = [](const Vector3d &v) { return Vector3d(v.x, -v.y, v.z); };
    for (int k = 0; k < 2; ++k) {
        const Surface &left = w->surfaces[k];
        // Indices run from tip to tip, so surface 0 faces 3 and 1 faces 2. Side A of one is then
        // the image of side B of the other.
        const Surface &right = w->surfaces[3 - k];
        QVERIFY_NEAR(left.LA, image(right.LB), 1e-12);
        QVERIFY_NEAR(left.TA, image(right.TB), 1e-12);
        QVERIFY_NEAR(left.LB, image(right.LA), 1e-12);
        QVERIFY_NEAR(left.TB, image(right.TA), 1e-12);
        QVERIFY_NEAR(left.normal, image(right.normal), 1e-12);
        QVERIFY_NEAR(left.normalA, image(right.normalB), 1e-12);
        QVERIFY(left.foilA == right.foilB);
        QCOMPARE(left.twistA, right.twistB);
        QCOMPARE(left.NY, right.NY);
        QCOMPARE(left.nxFlap, right.nxFlap);
        QCOMPARE(left.hasTEFlap, right.hasTEFlap);
        // Equal positions at the facing sides are needed for the panels of the two halves to
        // mirror each other, flapped or not.
        for (int i = 0; i <= left.NX; ++i)
            QCOMPARE(left.xPointA[i], right.xPointB[i]);
    }
    // The flapped outer segment: the hinge on each side's chord line at 70 %.
    const Surface &tip = w->surfaces[3];
    QVERIFY(tip.hasTEFlap);
    QVERIFY_NEAR(tip.hingePoint, tip.LA * 0.3 + tip.TA * 0.7, 1e-15);
    // The hinge point lies on side A, which on the left is the tip, so it is compared with the
    // hinge at side B of the right surface.
    QVERIFY_NEAR(w->surfaces[0].hingePoint, image(w->surfaces[3].LB * 0.3 + w->surfaces[3].TB * 0.7), 1e-12);
    // Junctions: each segment starts where the previous one ends.
    QVERIFY(close((w->surfaces[2].LB - w->surfaces[3].LA).VAbs(), 0.0, 1e-15));
    QVERIFY(close((w->surfaces[0].LB - w->surfaces[1].LA).VAbs(), 0.0, 1e-15));
}

void TestWing::flatPanelsSumToPlanformArea()
{
    auto w = ThreeSectionWing();
    for (int i = 0; i < 3; ++i) {
        // Twist and dihedral would tilt the panels out of the plane, and the measured areas would
        // no longer be those of the planform.
        w->SectionDihedral(i) = 0;
        w->SectionTwist(i) = 0;
    }
    w->ComputeGeometry();
    w->CreateSurfaces(Vector3d(), 0, 0, foils->lookup());
    double area = 0;
    for (int k = 0; k < w->surfaceCount; ++k) {
        Surface &s = w->surfaces[k];
        s.foilA = s.foilB = nullptr; // the mean surface of a flat wing is its planform
        // The side points have to be computed after the foils are taken off, since the panel
        // corners are read from them.
        s.ComputeSidePoints(nullptr, 0, 0);
        for (int j = 0; j < s.NY; ++j)
            for (int l = 0; l < s.NX; ++l) {
                PanelCorners c;
                s.GetPanelCorners(j, l, PanelMeanSurface, c);
                Panel p;
                p.ComputeGeometry(c.LA, c.LB, c.TA, c.TB);
                area += p.area;
            }
    }
    // The sections give 2 * (0.225 * 0.6 + 0.15 * 0.4) = 0.39.
    QVERIFY_CLOSE(area, w->planformArea, 1e-14);
}

void TestWing::stationGeometry()
{
    auto w = std::make_unique<Wing>();
    w->CreateSurfaces(Vector3d(), 0, 0, foils->lookup());
    // ComputeSidePoints runs on each surface before the station geometry is asked for.
    for (int k = 0; k < w->surfaceCount; ++k)
        w->surfaces[k].ComputeSidePoints(nullptr, 0, 0);
    w->ComputeStationGeometry(0);
    // One station for each strip, 13 on each half, numbered from the left tip, so 12 and 13 lie on
    // either side of the root.
    QCOMPARE(w->stationCount, 26);
    for (int j = 0; j < 13; ++j)
        QCOMPARE(w->stationPos[j], -w->stationPos[25 - j]);
    // The middle of the first strip of width 1 / 13, about 0.038 from the root. The chord there
    // has dropped from 0.18 by 0.07 times that distance.
    QVERIFY_CLOSE(w->stationPos[13], 0.5 / 13, 1e-15);
    QVERIFY_CLOSE(w->stationChord[13], 0.18 - 0.07 * 0.5 / 13, 1e-15);
    QCOMPARE(w->stationChord[12], w->stationChord[13]);

    // Twenty intervals have 21 stations, so the arrays need one place more than the number passed
    // in.
    double chord[21] = {}, offset[21] = {}, twist[21] = {};
    for (double &t : twist)
        t = 42;
    w->GetStationGeometry(20, chord, offset, twist);
    QCOMPARE(w->stationCount, 20);
    // These stations follow a cosine from one tip to the other: 0 and 20 are the tips, 10 is the
    // root, and 5 lies at cos(pi / 4) = 0.707, where the chord is about 0.1305.
    QVERIFY_CLOSE(chord[0], 0.11, 1e-15);
    QVERIFY_CLOSE(chord[20], 0.11, 1e-15);
    QVERIFY_CLOSE(chord[10], 0.18, 1e-15); // cos(pi / 2) is not quite 0: the root station is found
    QVERIFY_CLOSE(chord[5], 0.18 - 0.07 * std::cos(Pi / 4), 1e-15);
    // The marker is still there, so this entry of the twist array was not written.
    QCOMPARE(twist[3], 42.0);
}

QTEST_APPLESS_MAIN(TestWing)
#include "test_wing.moc"
