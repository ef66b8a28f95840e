// The wing editor's rules without a window: typed rows read back, the limits checked before a
// wing is accepted, the section and mesh commands, the section outline and the surface pick.
#include "WingTestFoils.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace WingEdit;

namespace {

// The foils the wings below are made of.
TestFoils &Foils()
{
    // Built on first use and then shared by all tests here. It has to be filled before MakeWing
    // looks a foil up in it, which initTestCase sees to.
    static TestFoils foils;
    return foils;
}

// A wing with sections at these half-span positions, chords and panel counts.
std::unique_ptr<Wing> MakeWing(const std::vector<double> &y, const std::vector<double> &chord, int nx = 5,
                               int ny = 4, const QString &foil = QStringLiteral("naca"))
{
    // A new Wing may already hold sections, so they are removed first; the indices used in the
    // tests then count only those appended below.
    auto w = std::make_unique<Wing>();
    while (w->SectionCount() > 0) w->RemoveSection(0);
    // The chords are read by the index of the positions, so chord needs at least as many entries
    // as y. NX and NY go to each section alike, the tip included.
    for (size_t i = 0; i < y.size(); ++i)
        w->AppendSectionValues(chord[i], 0.0, y[i], 0.0, 0.0, nx, ny, 0, 0, foil, foil);
    // CheckWing reports an empty name as an error of its own, so the wings meant to pass or to
    // fail for another reason need one.
    w->name = QStringLiteral("W");
    w->ComputeGeometry();
    w->CreateSurfaces(Vector3d(), 0, 0, Foils().lookup());
    for (int i = 0; i < w->surfaceCount; ++i) w->surfaces[i].ComputeSidePoints(nullptr, 0, 0);
    return w;
}

std::vector<double> Repeat(size_t n, double v) { return std::vector<double>(n, v); }

// Multiplies instead of adding the step up, so rounding errors do not accumulate: 10 positions at
// step 0.1 run from 0 to 0.9.
std::vector<double> Positions(size_t n, double step)
{
    std::vector<double> y;
    for (size_t i = 0; i < n; ++i) y.push_back(step * double(i));
    return y;
}

} // namespace

// Qt Test runs the slots in the order declared. A slot ending in _data fills the table for the
// slot named like it, which then runs once per row on a wing of its own; only the foils are
// shared.
class TestWingEdit : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots, so both foils exist by the time a wing is built. Only
    // "flapped" has a flap, which is what the flap counts in checks() rest on.
    void initTestCase() { Foils().Add("naca"), Foils().Add("flapped", true); }

    void readRow_data();
    void readRow();
    void readFoil_data();
    void readFoil();
    void checks_data();
    void checks();
    void threeDPanels();
    void insertLimit();
    void insertAtTip();
    void sharedSpanwisePanels();
    void deleteSection();
    void resetSection();
    void resetMesh();
    void highlightEdges_data();
    void highlightEdges();
    void pick();
    void geometryWithoutArea_data();
    void geometryWithoutArea();
};

// Each row types one text into one column. Where the expected value equals the starting one, the
// text must be refused and the section left as it was.
void TestWingEdit::readRow_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // The section starts at y 0.5, chord 0.2, offset 0.01, dihedral 3, twist -1, NX 10, NY 8,
    // X-dist 1, Y-dist 0; lengths typed in millimetres.
    QTest::newRow("y in mm") << int(ColY) << "250" << 0.25;
    // The blanks are dropped before the conversion: "1 2 0" reads as 120 mm, hence 0.12 m.
    QTest::newRow("blanks inside a number") << int(ColChord) << " 1 2 0 " << 0.12;
    QTest::newRow("empty text") << int(ColChord) << "" << 0.2;
    QTest::newRow("not a number") << int(ColOffset) << "abc" << 0.01;
    // 1e400 does not fit a double, so it counts as unreadable and the position stays at 0.5.
    QTest::newRow("overflow") << int(ColY) << "1e400" << 0.5;
    QTest::newRow("nan") << int(ColDihedral) << "nan" << 3.0;
    QTest::newRow("inf") << int(ColTwist) << "inf" << -1.0;
    // Angles are not divided by the length unit: -4.5 stays -4.5 although the row is read in
    // millimetres.
    QTest::newRow("negative twist") << int(ColTwist) << "-4.5" << -4.5;
    // Beyond the table's limits (1000 km, 180°): the value stays.
    QTest::newRow("y at the limit") << int(ColY) << "-1e9" << -1.0e6;
    // 1.0001e9 mm is 1,000,100 m, just past the limit of 1e6 m that the row above still reaches.
    QTest::newRow("y beyond the limit") << int(ColY) << "1.0001e9" << 0.5;
    QTest::newRow("chord 1e300") << int(ColChord) << "1e300" << 0.2;
    QTest::newRow("offset beyond the limit") << int(ColOffset) << "-2e9" << 0.01;
    QTest::newRow("dihedral 180") << int(ColDihedral) << "-180" << -180.0;
    QTest::newRow("dihedral beyond 180") << int(ColDihedral) << "181" << 3.0;
    QTest::newRow("twist 1e30") << int(ColTwist) << "1e30" << -1.0;
    // Counts are cut, not rounded: 12.9 gives 12.
    QTest::newRow("X-panels truncated") << int(ColNX) << "12.9" << 12.0;
    // Unlike lengths and angles, a count out of range is moved to the nearest limit instead of
    // being refused: 0 and -3 become 1, 50 and 1e300 become 49. A value like 1e300 must be limited
    // while still a double, as converting it to int is undefined.
    QTest::newRow("X-panels zero") << int(ColNX) << "0" << 1.0;
    QTest::newRow("X-panels negative") << int(ColNX) << "-3" << 1.0;
    QTest::newRow("X-panels above the record's limit") << int(ColNX) << "50" << 49.0;
    QTest::newRow("X-panels huge") << int(ColNX) << "1e300" << 49.0;
    QTest::newRow("Y-panels") << int(ColNY) << "30.2" << 30.0;
    QTest::newRow("Y-panels zero") << int(ColNY) << "0" << 1.0;
    // NaN has no nearest limit, so here the old count of 8 stays.
    QTest::newRow("Y-panels nan") << int(ColNY) << "nan" << 8.0;
    // Distributions are recognised by their text. The section starts with X-dist 1, so the unknown
    // "Sinus" in the next row shows that the old value is kept rather than reset to 0.
    QTest::newRow("X-dist sine") << int(ColXDist) << "Sine" << 2.0;
    QTest::newRow("X-dist unknown") << int(ColXDist) << "Sinus" << 1.0;
    QTest::newRow("Y-dist minus sine") << int(ColYDist) << "-Sine" << -2.0;
    QTest::newRow("Y-dist empty") << int(ColYDist) << "" << 0.0;
}

void TestWingEdit::readRow()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(double, expected);
    auto w = MakeWing({0.0, 0.5, 1.0}, {0.2, 0.2, 0.1});
    // The middle section is used; its position 0.5, chord 0.2 and Y-dist 0 come from MakeWing, the
    // rest is set here to match the table's starting values.
    WingSection &s = *w->sections[1];
    s.offset = 0.01;
    s.dihedral = 3.0;
    s.twist = -1.0;
    s.nxPanels = 10;
    s.nyPanels = 8;
    s.xPanelDist = 1;
    // The texts left empty change nothing, so a row affects only the column under test.
    QString texts[ColumnCount];
    texts[ColFoil] = "naca";
    texts[column] = text;
    // 1000 is the number of typed units per metre: "250" becomes 250 / 1000 = 0.25.
    ReadSectionRow(*w, 1, texts, 1000.0, true);

    // Must follow the order of the column constants, since column is the index into it; the 0.0
    // only fills the place of the foil, which has no number.
    const double values[ColumnCount] = {s.yPosition, s.chord, s.offset, s.dihedral, s.twist, 0.0,
                                        double(s.nxPanels), double(s.xPanelDist), double(s.nyPanels),
                                        double(s.yPanelDist)};
    QCOMPARE(values[column], expected);
    // Checks all the columns, so that a bad text cannot leave a NaN or an infinity in a
    // neighbouring value either.
    for (double v : values) QVERIFY(std::isfinite(v));
}

// Both halves start as "naca". A symmetric wing takes the typed foil on both sides, an unsymmetric
// one only on the side shown.
void TestWingEdit::readFoil_data()
{
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<bool>("rightSide");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("left");
    QTest::newRow("symmetric: both halves") << true << true << "flapped" << "flapped";
    QTest::newRow("unsymmetric, right shown") << false << true << "flapped" << "naca";
    QTest::newRow("unsymmetric, left shown") << false << false << "naca" << "flapped";
}

void TestWingEdit::readFoil()
{
    QFETCH(bool, symmetric);
    QFETCH(bool, rightSide);
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.1});
    w->symmetric = symmetric;
    QString texts[ColumnCount];
    texts[ColFoil] = "flapped";
    ReadSectionRow(*w, 0, texts, 1.0, rightSide);
    // QTEST compares with the table column of the given name, so these columns need no QFETCH.
    QTEST(w->sections[0]->rightFoilName, "right");
    QTEST(w->sections[0]->leftFoilName, "left");
    // A row outside the wing is ignored.
    ReadSectionRow(*w, 2, texts, 1.0, rightSide);
    // Index 2 is one past the last section and -1 lies before the first; neither may add a section
    // or reach outside the list.
    ReadSectionRow(*w, -1, texts, 1.0, rightSide);
    QCOMPARE(w->SectionCount(), 2);
}

void TestWingEdit::checks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("expected");
    // checks() switches on these values as plain numbers, 0 for NoName up to 13 for
    // NegativeRootChord, so a new entry must go at the end or the cases there be renumbered.
    enum {
        NoName, Inboard5e6, Inboard2e5, EqualPositions, Spanwise125, Spanwise126, Panels2500, Panels2502,
        Fin2500, Fin2501, Flaps18, Flaps20, ZeroTipChord, NegativeRootChord
    };
    QTest::newRow("empty name") << int(NoName) << int(Check::NoName);
    // A small step inboard passes as rounding: 5e-6 on a half span of 1 is accepted, 2e-5 in the
    // next row is not.
    QTest::newRow("0.0005 % inboard") << int(Inboard5e6) << int(Check::Ok);
    QTest::newRow("0.002 % inboard") << int(Inboard2e5) << int(Check::BadSequence);
    QTest::newRow("equal positions") << int(EqualPositions) << int(Check::Ok);
    // Spanwise panels are counted on one half: 60 + 65 = 125 is the most allowed, 60 + 66 is one
    // too many.
    QTest::newRow("125 spanwise") << int(Spanwise125) << int(Check::Ok);
    QTest::newRow("126 spanwise") << int(Spanwise126) << int(Check::TooManySpanwise);
    // Both halves count towards the total: 2 * 25 * 50 = 2500, exactly the limit.
    QTest::newRow("2500 panels") << int(Panels2500) << int(Check::Ok);
    // 2 * (1 * 1 + 25 * 50) = 2502, the smallest excess possible when each half counts twice.
    QTest::newRow("2502 panels") << int(Panels2502) << int(Check::TooManyPanels);
    // A fin counts once: 25 * 100 = 2500 passes, where a wing would have 5000. The next row has 41
    // * 61 = 2501.
    QTest::newRow("fin of 2500, not doubled") << int(Fin2500) << int(Check::Ok);
    QTest::newRow("fin of 2501") << int(Fin2501) << int(Check::TooManyPanels);
    // Ten flapped sections bound nine segments, which makes 18 flaps on two halves; eleven
    // sections make 20.
    QTest::newRow("18 flaps") << int(Flaps18) << int(Check::Ok);
    QTest::newRow("20 flaps") << int(Flaps20) << int(Check::ManyFlaps);
    QTest::newRow("zero tip chord") << int(ZeroTipChord) << int(Check::NoChord);
    QTest::newRow("negative root chord") << int(NegativeRootChord) << int(Check::NoChord);
}

void TestWingEdit::checks()
{
    QFETCH(int, kind);
    QFETCH(int, expected);
    std::unique_ptr<Wing> w;
    switch (kind) {
    case 0:
        w = MakeWing({0.0, 1.0}, {0.2, 0.1});
        w->name.clear();
        break;
    case 1: w = MakeWing({0.0, 1.0, 1.0 - 5e-6}, {0.2, 0.2, 0.1}); break;
    case 2: w = MakeWing({0.0, 1.0, 1.0 - 2e-5}, {0.2, 0.2, 0.1}); break;
    case 3: w = MakeWing({0.0, 0.5, 0.5, 1.0}, {0.2, 0.2, 0.2, 0.1}); break;
    case 4:
    case 5:
        w = MakeWing({0.0, 0.5, 1.0}, {0.2, 0.2, 0.1}, 1, 60);
        // Together with the 60 panels of the root section this gives 125 or 126. With one panel
        // chordwise the total stays near 250, so only the spanwise limit can respond.
        w->sections[1]->nyPanels = kind == 4 ? 65 : 66;
        break;
    case 6: w = MakeWing({0.0, 1.0}, {0.2, 0.1}, 25, 50); break;
    case 7:
        w = MakeWing({0.0, 0.1, 1.0}, {0.2, 0.2, 0.1}, 25, 50);
        w->sections[0]->nxPanels = 1;
        w->sections[0]->nyPanels = 1;
        break;
    case 8:
    case 9:
        w = MakeWing({0.0, 1.0}, {0.2, 0.1}, kind == 8 ? 25 : 41, kind == 8 ? 100 : 61);
        w->isFin = true;
        break;
    case 10:
    case 11: {
        const size_t n = kind == 10 ? 10 : 11;
        w = MakeWing(Positions(n, 0.1), Repeat(n, 0.2), 2, 2, "flapped");
        break;
    }
    case 12: w = MakeWing({0.0, 0.5, 1.0}, {0.2, 0.1, 0.0}); break;
    case 13: w = MakeWing({0.0, 1.0}, {-0.2, 0.1}); break;
    }
    // The cases above change names, counts and the fin flag after MakeWing computed the geometry,
    // so it is computed again before the check.
    w->ComputeGeometry();
    // Confirms that the wing really has the intended number of flaps, so the result below is about
    // the limit itself.
    if (kind == 10) QCOMPARE(w->FlapCount(Foils().lookup()), 18);
    if (kind == 11) QCOMPARE(w->FlapCount(Foils().lookup()), 20);
    // Starts at an index no section has, so the comparison below fails if CheckWing does not
    // report the section.
    int section = -1;
    QCOMPARE(int(WingEdit::CheckWing(*w, Foils().lookup(), &section)), expected);
    // Case 12 has its zero chord at the tip, index 2; case 13 its negative chord at the root,
    // index 0.
    if (expected == int(Check::NoChord)) QCOMPARE(section, kind == 12 ? 2 : 0);
}

void TestWingEdit::threeDPanels()
{
    // The tip count comes from the segment that ends at the tip.
    auto w = MakeWing({0.0, 0.4, 1.0}, {0.2, 0.2, 0.1}, 7, 3);
    w->sections[1]->nxPanels = 9;
    w->sections[2]->nxPanels = 40; // the tip's own value describes no segment
    w->ComputeGeometry();
    // 2 * (21 + 27) = 96: each section's counts describe the segment outboard of it, so the 40 at
    // the tip does not enter.
    QCOMPARE(w->VLMPanelCount(), 2 * (7 * 3 + 9 * 3));
    // 2 * (96 + 9) = 210: the VLM panels twice, plus 9 for each of the two tips.
    QCOMPARE(ThreeDPanelCount(*w), 2 * (w->VLMPanelCount() + 9));

    // One section bounds no segment, so there is nothing to take a tip count from and the result
    // must be 0.
    auto single = MakeWing({0.0}, {0.2});
    QCOMPARE(ThreeDPanelCount(*single), 0);
}

void TestWingEdit::insertLimit()
{
    // One section short of the limit of 30, so the first insertion succeeds and the next ones are
    // refused with the wing unchanged.
    auto w = MakeWing(Positions(29, 0.05), Repeat(29, 0.2));
    QCOMPARE(InsertSectionAfter(*w, 3), Edit::Done);
    QCOMPARE(w->SectionCount(), 30);
    QCOMPARE(InsertSectionAfter(*w, 3), Edit::TooManySections);
    QCOMPARE(InsertSectionBefore(*w, 3), Edit::TooManySections);
    QCOMPARE(w->SectionCount(), 30);
    QCOMPARE(InsertSectionBefore(*MakeWing({0.0, 1.0}, {0.2, 0.1}), 0), Edit::BeforeFirst);
    // The last valid index is 29. The wing is full as well, so NoChange shows that the index is
    // checked before the limit.
    QCOMPARE(InsertSectionAfter(*w, 30), Edit::NoChange);
    QCOMPARE(InsertSectionAfter(*w, -1), Edit::NoChange);
}

void TestWingEdit::insertAtTip()
{
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.11});
    w->sections[1]->offset = 0.07;
    w->sections[1]->twist = -2.0;
    QCOMPARE(InsertSectionAfter(*w, 1), Edit::Done);
    const WingSection &tip = *w->sections[2];
    // With no outer neighbour to average with, the new section goes beyond the old tip: from 1.0
    // to 1.1, while the chord shrinks from 0.11 to 0.1.
    QCOMPARE(tip.yPosition, 1.1);
    QVERIFY(std::fabs(tip.chord - 0.1) < 1e-15);
    // Offset plus chord is where the trailing edge lies. It stays at 0.18, so the offset grows to
    // 0.08 as the chord shrinks.
    QVERIFY(std::fabs(tip.offset + tip.chord - (0.07 + 0.11)) < 1e-15);
    QCOMPARE(tip.twist, -2.0);

    // Between two sections: the means, and the dihedral averaged only when inserting before.
    auto v = MakeWing({0.0, 1.0}, {0.2, 0.1});
    v->sections[0]->dihedral = 2.0;
    v->sections[1]->dihedral = 6.0;
    InsertSectionAfter(*v, 0);
    QCOMPARE(v->sections[1]->yPosition, 0.5);
    // Inserted after the root, the section takes the root's dihedral of 2, not the mean of 4.
    QCOMPARE(v->sections[1]->dihedral, 2.0);
    // The old tip now has index 2, so the new section lies between 0.5 and 1.0, and its dihedral
    // is (2 + 6) / 2 = 4.
    InsertSectionBefore(*v, 2);
    QCOMPARE(v->sections[2]->yPosition, 0.75);
    QCOMPARE(v->sections[2]->dihedral, 4.0);
}

// Inserting a section splits a segment, and its spanwise panels are shared between the two parts.
void TestWingEdit::sharedSpanwisePanels()
{
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.1}, 5, 1);
    InsertSectionAfter(*w, 0);
    // A single panel cannot be split, and a segment needs at least one, so both parts get 1 and
    // the total grows.
    QCOMPARE(w->sections[0]->nyPanels, 1);
    QCOMPARE(w->sections[1]->nyPanels, 1);
    InsertSectionBefore(*w, 1);
    QCOMPARE(w->sections[0]->nyPanels, 1);
    QCOMPARE(w->sections[1]->nyPanels, 1);

    auto v = MakeWing({0.0, 1.0}, {0.2, 0.1}, 5, 9);
    InsertSectionAfter(*v, 0);
    // An odd count must not lose a panel to integer division, so the sum is checked rather than
    // the two parts.
    QCOMPARE(v->sections[0]->nyPanels + v->sections[1]->nyPanels, 9);
}

void TestWingEdit::deleteSection()
{
    auto w = MakeWing({0.0, 0.5, 1.0}, {0.2, 0.15, 0.1}, 5, 4);
    w->sections[1]->nyPanels = 7;
    QCOMPARE(DeleteSection(*w, 0), Edit::FirstSection);
    QCOMPARE(DeleteSection(*w, 1), Edit::Done);
    QCOMPARE(w->SectionCount(), 2);
    // The two segments around the deleted section become one, which keeps their panels: 4 + 7 =
    // 11.
    QCOMPARE(w->sections[0]->nyPanels, 11);
    // Index 1 is not the root, but a wing keeps at least two sections.
    QCOMPARE(DeleteSection(*w, 1), Edit::NoChange);
    QCOMPARE(w->SectionCount(), 2);
}

void TestWingEdit::resetSection()
{
    auto w = MakeWing({0.0, 0.25, 1.0}, {0.2, 0.5, 0.1});
    // The root and the tip have a neighbour on one side only, so there is no line to put them on.
    QCOMPARE(ResetSection(*w, 0), Edit::NoChange);
    QCOMPARE(ResetSection(*w, 2), Edit::NoChange);
    QCOMPARE(ResetSection(*w, 1), Edit::Done);
    // A quarter of the way from chord 0.2 to 0.1: 0.2 - 0.25 * 0.1 = 0.175.
    QVERIFY(std::fabs(w->sections[1]->chord - 0.175) < 1e-15);

    // Neighbours at one position: nothing to interpolate along, no NaN.
    auto v = MakeWing({0.0, 0.5, 0.5, 0.5}, {0.2, 0.5, 0.1, 0.1});
    QCOMPARE(ResetSection(*v, 2), Edit::NoChange);
    // Moves the root so that section 1 also has both neighbours at 0.5; dividing by their distance
    // would be a division by zero.
    v->sections[0]->yPosition = 0.5;
    QCOMPARE(ResetSection(*v, 1), Edit::NoChange);
    QCOMPARE(v->sections[1]->chord, 0.5);

    // A section far outside its neighbours, which differ widely in chord: the line through them
    // would give an infinite chord there (or one beyond the limits); the section keeps its own.
    auto far = MakeWing({0.0, 1.0e297, 1.0}, {0.2, 0.3, 1.0e27});
    // The chord grows by about 1e27 per metre, so at 1e297 it would reach 1e324, past the range of
    // a double.
    QCOMPARE(ResetSection(*far, 1), Edit::NoChange);
    QCOMPARE(far->sections[1]->chord, 0.3);
    auto beyond = MakeWing({0.0, 9.0e5, 1.0}, {0.2, 0.3, 2.0});
    // Here the result is finite but too large: 0.2 + 1.8 * 9e5 is about 1.62e6 m, over the limit
    // of 1e6 m.
    QCOMPARE(ResetSection(*beyond, 1), Edit::NoChange);
    QCOMPARE(beyond->sections[1]->offset, 0.0);
}

void TestWingEdit::resetMesh()
{
    auto w = MakeWing({0.0, 0.2, 0.5, 1.0}, {0.2, 0.2, 0.2, 0.1}, 3, 3);
    QCOMPARE(ResetMesh(*w), Edit::Done);
    // The spanwise panels follow the segment lengths: 0.2, 0.3 and 0.5 get 4, 6 and 11.
    QCOMPARE(w->sections[0]->nyPanels, 4);
    QCOMPARE(w->sections[1]->nyPanels, 6);
    QCOMPARE(w->sections[2]->nyPanels, 11);
    for (int i = 0; i < 3; ++i) QCOMPARE(w->sections[i]->nxPanels, 11);

    // Zero span: nothing divided by it, nothing changed.
    auto flat = MakeWing({0.0, 0.0}, {0.2, 0.1}, 3, 3);
    QCOMPARE(flat->planformSpan, 0.0);
    QCOMPARE(ResetMesh(*flat), Edit::NoChange);
    QCOMPARE(flat->sections[0]->nyPanels, 3);

    // A segment far shorter than the span still gets a panel.
    auto tiny = MakeWing({0.0, 1e-3, 1.0}, {0.2, 0.2, 0.1}, 3, 3);
    ResetMesh(*tiny);
    // A thousandth of the half span would earn less than one panel, so the count is raised to 1.
    QCOMPARE(tiny->sections[0]->nyPanels, 1);
}

void TestWingEdit::highlightEdges_data()
{
    QTest::addColumn<QList<double>>("y");
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<bool>("fin");
    QTest::addColumn<bool>("rightSide");
    QTest::addColumn<int>("section");
    QTest::addColumn<QList<int>>("edges"); // surface index, times 2 plus 1 for side B

    // Two segments: surfaces 0 (left tip), 1 (left root), 2 (right root), 3 (right tip).
    const QList<double> y3 = {0.0, 0.5, 1.0};
    // Side A is the end nearer the left tip, side B the one nearer the right. The root is thus
    // side A of surface 2 and side B of surface 1, coded 4 and 3.
    QTest::newRow("symmetric root") << y3 << true << false << true << 0 << QList<int>{2 * 2, 2 * 1 + 1};
    // On the right the section is the inner end of surface 3, on the left the outer end of surface
    // 1; both are side A.
    QTest::newRow("symmetric middle") << y3 << true << false << true << 1 << QList<int>{2 * 3, 2 * 1};
    QTest::newRow("symmetric tip") << y3 << true << false << true << 2 << QList<int>{2 * 3 + 1, 2 * 0};
    // An unsymmetric wing marks only the half being shown, here the right.
    QTest::newRow("unsymmetric, right tip") << y3 << false << false << true << 2 << QList<int>{2 * 3 + 1};
    QTest::newRow("unsymmetric, left root") << y3 << false << false << false << 0 << QList<int>{2 * 1 + 1};
    // The second segment has no length, hence no surface: only the left edge exists.
    QTest::newRow("equal positions") << QList<double>{0.0, 0.5, 0.5} << true << false << true << 1
                                     << QList<int>{2 * 0};
    QTest::newRow("section beyond the wing") << y3 << true << false << true << 3 << QList<int>{};
}

void TestWingEdit::highlightEdges()
{
    QFETCH(QList<double>, y);
    QFETCH(bool, symmetric);
    QFETCH(bool, fin);
    QFETCH(bool, rightSide);
    QFETCH(int, section);
    QFETCH(QList<int>, edges);
    auto w = MakeWing(std::vector<double>(y.begin(), y.end()), Repeat(size_t(y.size()), 0.2));
    w->symmetric = symmetric;
    w->isFin = fin;
    QList<int> got;
    for (const StripEdge &e : SectionEdges(*w, section, rightSide)) {
        got.append(2 * e.surface + (e.sideB ? 1 : 0));
        const std::vector<Vector3d> contour = EdgeContour(*w, e);
        const Surface &s = w->surfaces[e.surface];
        // The contour passes along NX panels on one face and NX on the other, and 2 * NX steps
        // need one point more: 11 for NX 5.
        QCOMPARE(int(contour.size()), 2 * s.NX + 1);
        // The contour lies in the section's plane.
        for (const Vector3d &p : contour) QVERIFY(std::fabs(std::fabs(p.y) - y[section]) < 1e-9);
    }
    // The order counts too: the right edge comes before the left. For a section beyond the wing
    // the loop does not run and the list stays empty.
    QCOMPARE(got, edges);
}

void TestWingEdit::pick()
{
    // A flat wing at z = 0, with x from 0 to 0.2 and y from -1 to 1, so the hit points can be read
    // off the rays.
    auto w = MakeWing({0.0, 1.0}, {0.2, 0.2});
    Vector3d I;
    // Straight down onto the right half, then onto the left.
    QVERIFY(PickSurface(*w, Vector3d(0.05, 0.6, 1.0), Vector3d(0, 0, -1), I));
    QVERIFY((I - Vector3d(0.05, 0.6, 0.0)).VAbs() < 1e-9);
    // This ray starts below the wing and points further down, yet must hit: the pick works along
    // the whole line, in both directions.
    QVERIFY(PickSurface(*w, Vector3d(0.15, -0.3, -2.0), Vector3d(0, 0, -1), I));
    QVERIFY((I - Vector3d(0.15, -0.3, 0.0)).VAbs() < 1e-9);
    // Behind the trailing edge, beyond the tip, and along the surface.
    QVERIFY(!PickSurface(*w, Vector3d(0.3, 0.6, 1.0), Vector3d(0, 0, -1), I));
    QVERIFY(!PickSurface(*w, Vector3d(0.05, 1.2, 1.0), Vector3d(0, 0, -1), I));
    // The line lies in the plane of the wing and meets it in no single point; the pick must report
    // a miss instead of dividing by zero.
    QVERIFY(!PickSurface(*w, Vector3d(0.05, 0.6, 0.0), Vector3d(0, 1, 0), I));
}

void TestWingEdit::geometryWithoutArea_data()
{
    QTest::addColumn<QList<double>>("y");
    QTest::addColumn<QList<double>>("chord");
    // Each row makes the span, the chord or the area zero, quantities that the mean chords and the
    // aspect ratio are divided by.
    QTest::newRow("one section") << QList<double>{0.0} << QList<double>{0.2};
    QTest::newRow("span 0") << QList<double>{0.0, 0.0, 0.0} << QList<double>{0.2, 0.2, 0.1};
    QTest::newRow("no chord") << QList<double>{0.0, 1.0} << QList<double>{0.0, 0.0};
}

void TestWingEdit::geometryWithoutArea()
{
    QFETCH(QList<double>, y);
    QFETCH(QList<double>, chord);
    auto w = MakeWing(std::vector<double>(y.begin(), y.end()), std::vector<double>(chord.begin(), chord.end()));
    // A 0 / 0 would give NaN and x / 0 infinity; isfinite catches both. Which finite value is
    // returned is left open.
    for (double v : {w->MAC, w->yMAC, w->geometricChord, w->aspectRatio, w->planformArea, w->AverageSweep()})
        QVERIFY(std::isfinite(v));
}

// Runs the tests with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestWingEdit)
#include "test_wingedit.moc"
