/*
 * Turns typed table rows into section values, checks a wing against the panel limits, edits its
 * sections and mesh, and finds the strip edges and surfaces to outline or pick. No state is kept
 * here: the Wing passed in carries everything, and the row, section and mesh functions change it
 * in place while the others only read it. Limits act at different points: ReadSectionRow drops a
 * length or angle out of range at once, while spanwise totals wait for CheckWing. SectionEdges,
 * EdgeContour and PickSurface work on wing.surfaces, which must match the current sections.
 */
#include "plane/WingEdit.h"

#include "plane/Wing.h"

#include <algorithm>
#include <cmath>

namespace WingEdit {

namespace {

bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// A count from a typed number: its truncation, at least 1 and at most limit, computed in doubles
// so that a huge number cannot overflow the integer.
int panelCount(double v, int limit)
{
    // The negated comparison also sends NaN to 1. With limit 49, 7.9 gives 7, 0.5 gives 1 and 60
    // gives 49.
    if (!(v > 1.0)) return 1;
    return int(std::min(std::trunc(v), double(limit)));
}

// Spanwise counts have no limit of their own (the checks refuse large ones); this one only keeps
// the integer meaningful.
constexpr int CountCeiling = 1000000;

// NaN fails this comparison and counts as out of range; ResetSection relies on that for its
// interpolated values.
bool lengthWithin(double v) { return std::fabs(v) <= MaxLength; }
bool angleWithin(double v) { return std::fabs(v) <= MaxAngle; }

double segmentLength(const Wing &wing, int i)
{
    return std::fabs(wing.sections[i + 1]->yPosition - wing.sections[i]->yPosition);
}

} // namespace

QString DistributionName(int code)
{
    switch (code) {
    case UniformSpacing: return QStringLiteral("Uniform");
    case CosineSpacing: return QStringLiteral("Cosine");
    case SineSpacing: return QStringLiteral("Sine");
    case MinusSineSpacing: return QStringLiteral("-Sine");
    default: return QString();
    }
}

bool DistributionCode(const QString &text, int &code)
{
    for (int c : {int(UniformSpacing), int(CosineSpacing), int(SineSpacing), int(MinusSineSpacing)}) {
        if (text == DistributionName(c)) {
            code = c;
            return true;
        }
    }
    return false;
}

void ReadSectionRow(Wing &wing, int row, const QString texts[ColumnCount], double lengthFactor, bool rightSide)
{
    if (row < 0 || row >= wing.SectionCount()) return;
    WingSection &s = *wing.sections[row];
    const double factor = lengthFactor > 0.0 && std::isfinite(lengthFactor) ? lengthFactor : 1.0;
    auto stripped = [&](int col) {
        QString t = texts[col];
        t.remove(QLatin1Char(' '));
        return t;
    };
    double v = 0.0;
    // The limit applies after the division: with a factor of 1000, a typed "1 500" loses its blank
    // and becomes 1.5.
    auto length = [&](int col, double &value) {
        if (readNumber(stripped(col), v) && lengthWithin(v / factor)) value = v / factor;
    };
    auto angle = [&](int col, double &value) {
        if (readNumber(stripped(col), v) && angleWithin(v)) value = v;
    };
    length(ColY, s.yPosition);
    length(ColChord, s.chord);
    length(ColOffset, s.offset);
    angle(ColDihedral, s.dihedral);
    angle(ColTwist, s.twist);

    const QString &foil = texts[ColFoil];
    if (wing.symmetric) {
        s.rightFoilName = foil;
        s.leftFoilName = foil;
    } else if (rightSide) {
        s.rightFoilName = foil;
    } else {
        s.leftFoilName = foil;
    }

    if (readNumber(stripped(ColNX), v)) s.nxPanels = panelCount(v, MaxXPanels);
    // Runs even when the text did not convert, so a count already out of range in the section is
    // brought back too.
    s.nxPanels = std::clamp(s.nxPanels, 1, MaxXPanels);
    int code = 0;
    if (DistributionCode(stripped(ColXDist), code)) s.xPanelDist = code;
    if (readNumber(stripped(ColNY), v)) s.nyPanels = panelCount(v, CountCeiling);
    if (DistributionCode(stripped(ColYDist), code)) s.yPanelDist = code;
}

Check CheckWing(const Wing &wing, const FoilLookup &foils, int *badSection, double minPanelSize)
{
    if (wing.name.isEmpty()) return Check::NoName;
    const int n = wing.SectionCount();
    for (int i = 1; i < n; ++i) {
        // Equal positions pass, and the factor forgives rounding: 1.000005 followed by 1.0 is
        // still in sequence.
        if (wing.sections[i - 1]->yPosition > wing.sections[i]->yPosition * 1.00001) return Check::BadSequence;
    }
    for (int i = 0; i < n; ++i) {
        const double chord = wing.sections[i]->chord;
        if (chord > 0.0 && std::isfinite(chord)) continue;
        if (badSection) *badSection = i;
        return Check::NoChord;
    }
    // The last section's count is left out because no segment starts there. A total of 125 passes,
    // 126 does not.
    long long spanwise = 0;
    for (int i = 0; i + 1 < n; ++i) spanwise += wing.sections[i]->nyPanels;
    if (2 * spanwise > 2 * MaxHalfSpanPanels) return Check::TooManySpanwise;
    if (wing.VLMPanelCount(minPanelSize) > MaxVLMPanels) return Check::TooManyPanels;
    if (wing.FlapCount(foils, minPanelSize) > MaxFlaps) return Check::ManyFlaps;
    return Check::Ok;
}

int ThreeDPanelCount(const Wing &wing, double minPanelSize)
{
    const int n = wing.SectionCount();
    if (n < 2) return 0;
    // The tip segment starts at section n - 2, so its chordwise count is stored there. With 500
    // VLM panels and 11 chordwise ones the result is 2 × 511 = 1022.
    return 2 * (wing.VLMPanelCount(minPanelSize) + wing.sections[n - 2]->nxPanels);
}

Edit InsertSectionAfter(Wing &wing, int k)
{
    const int n = wing.SectionCount();
    if (k < 0 || k >= n) return Edit::NoChange;
    if (n >= MaxSections) return Edit::TooManySections;
    wing.InsertSection(k + 1);
    WingSection &a = *wing.sections[k];
    WingSection &s = *wing.sections[k + 1];
    if (k + 2 < wing.SectionCount()) {
        const WingSection &b = *wing.sections[k + 2];
        s.yPosition = (a.yPosition + b.yPosition) / 2.0;
        s.chord = (a.chord + b.chord) / 2.0;
        s.offset = (a.offset + b.offset) / 2.0;
        s.twist = (a.twist + b.twist) / 2.0;
    } else {
        // A tip at 5 m with chord 1.1 and offset 0.2 is followed by a section at 5.5 m with chord
        // 1.0 and offset 0.3.
        s.yPosition = a.yPosition * 1.1;
        s.chord = a.chord / 1.1;
        // The new tip keeps the trailing edge where it was.
        s.offset = a.offset + a.chord - s.chord;
        s.twist = a.twist;
    }
    s.dihedral = a.dihedral;
    s.nxPanels = a.nxPanels;
    s.xPanelDist = a.xPanelDist;
    s.yPanelDist = a.yPanelDist;
    s.rightFoilName = a.rightFoilName;
    s.leftFoilName = a.leftFoilName;
    const int ny = a.nyPanels;
    // The segment's panels are divided between its two parts: 5 become 3 in a and 2 in s. A single
    // panel cannot be split, so both get 1 and the total grows by one.
    s.nyPanels = std::max(ny / 2, 1);
    a.nyPanels = std::max(ny - s.nyPanels, 1);
    return Edit::Done;
}

// Splits the segment that starts at k - 1 as InsertSectionAfter would, but averages the dihedral
// too. The count is tested first, so k = 0 on a full wing reports TooManySections.
Edit InsertSectionBefore(Wing &wing, int k)
{
    const int n = wing.SectionCount();
    if (k < 0 || k >= n) return Edit::NoChange;
    if (n >= MaxSections) return Edit::TooManySections;
    if (k == 0) return Edit::BeforeFirst;
    wing.InsertSection(k);
    WingSection &a = *wing.sections[k - 1];
    WingSection &s = *wing.sections[k];
    const WingSection &b = *wing.sections[k + 1];
    s.yPosition = (a.yPosition + b.yPosition) / 2.0;
    s.chord = (a.chord + b.chord) / 2.0;
    s.offset = (a.offset + b.offset) / 2.0;
    s.twist = (a.twist + b.twist) / 2.0;
    s.dihedral = (a.dihedral + b.dihedral) / 2.0;
    s.xPanelDist = a.xPanelDist;
    s.yPanelDist = a.yPanelDist;
    s.rightFoilName = a.rightFoilName;
    s.leftFoilName = a.leftFoilName;
    s.nxPanels = a.nxPanels;
    const int ny = a.nyPanels;
    s.nyPanels = std::max(ny / 2, 1);
    a.nyPanels = std::max(ny - ny / 2, 1);
    return Edit::Done;
}

Edit DeleteSection(Wing &wing, int k)
{
    const int n = wing.SectionCount();
    if (k < 0 || k >= n) return Edit::NoChange;
    if (k == 0) return Edit::FirstSection;
    if (n <= 2) return Edit::NoChange;
    // Must come before the removal, while section k still exists: its panels pass to the segment
    // that now covers both, so 3 and 2 give 5.
    wing.sections[k - 1]->nyPanels += wing.sections[k]->nyPanels;
    wing.RemoveSection(k);
    return Edit::Done;
}

Edit ResetSection(Wing &wing, int k)
{
    const int n = wing.SectionCount();
    if (k <= 0 || k >= n - 1) return Edit::NoChange;
    const WingSection &a = *wing.sections[k - 1];
    const WingSection &b = *wing.sections[k + 1];
    WingSection &s = *wing.sections[k];
    const double dy = b.yPosition - a.yPosition;
    if (dy == 0.0 || !std::isfinite(dy)) return Edit::NoChange;
    // A section far outside its neighbours, or between two almost at one position, would take
    // values beyond the limits (infinite ones even): it keeps its own.
    const double t = (s.yPosition - a.yPosition) / dy;
    // For neighbours at 1 and 3 with chords 1.0 and 0.6, a section at 1.5 has t = 0.25 and gets
    // chord 0.9.
    const double chord = a.chord + t * (b.chord - a.chord);
    const double offset = a.offset + t * (b.offset - a.offset);
    const double twist = a.twist + t * (b.twist - a.twist);
    // All three results are tested before the first is stored, so a refusal leaves the section as
    // it was.
    if (!lengthWithin(chord) || !lengthWithin(offset) || !angleWithin(twist)) return Edit::NoChange;
    s.chord = chord;
    s.offset = offset;
    s.twist = twist;
    return Edit::Done;
}

Edit ResetMesh(Wing &wing)
{
    const double span = wing.planformSpan;
    if (!(span > 0.0) || !std::isfinite(span)) return Edit::NoChange;
    constexpr int spanwise = 44, budget = 500;
    for (int i = 0; i + 1 < wing.SectionCount(); ++i) {
        WingSection &s = *wing.sections[i];
        // A segment's share is its length over the whole span: 2.5 of 10 gives 44 × 0.25 = 11.
        // Truncation can leave the sum short of the target, and a very short segment still gets
        // one panel.
        const double ny = std::trunc(spanwise * segmentLength(wing, i) / span);
        s.nyPanels = std::max(int(std::min(ny, double(CountCeiling))), 1);
        s.nxPanels = std::max(std::min(budget / spanwise, MaxXPanels), 1);
    }
    return Edit::Done;
}

// The right half's surfaces start at index m and run outwards; the left half's run outwards from m
// - 1 down to 0. On a symmetric wing with two full segments, so four surfaces and m = 2, section 0
// gives 2 A and 1 B, section 1 gives 3 A and 1 A, and section 2 gives 3 B and 0 A.
std::vector<StripEdge> SectionEdges(const Wing &wing, int k, bool rightSide, double minPanelSize)
{
    std::vector<StripEdge> edges;
    const int sections = wing.SectionCount();
    if (k < 0 || k >= sections) return edges;
    const int m = wing.surfaceCount / 2;
    // Counts the segments between the root and section k that have a surface; minPanelSize must
    // therefore be the value the surfaces were built with.
    int n = 0;
    for (int i = 0; i < k; ++i)
        if (segmentLength(wing, i) > minPanelSize) ++n;
    auto add = [&](int surface, bool sideB) {
        // Short segments get no surface: equal positions leave fewer surfaces than segments.
        if (surface >= 0 && surface < wing.surfaceCount) edges.push_back({surface, sideB});
    };
    if ((wing.symmetric || rightSide) && !wing.isFin) {
        if (k < sections - 1) add(m + n, false);
        else add(m + n - 1, true);
    }
    if (!wing.symmetric && rightSide) return edges;
    const int M = wing.isFin ? wing.surfaceCount : m;
    if (k == 0) add(M - 1, true);
    else add(M - n, false);
    return edges;
}

// With nx = 4 the contour has 9 points, five along the top and four back along the bottom, as the
// leading-edge point is taken once.
std::vector<Vector3d> EdgeContour(const Wing &wing, const StripEdge &edge)
{
    std::vector<Vector3d> points;
    if (edge.surface < 0 || edge.surface >= wing.surfaceCount) return points;
    const Surface &s = wing.surfaces[edge.surface];
    const int nx = std::clamp(s.NX, 0, Surface::MaxPoints - 1);
    const Vector3d *top = edge.sideB ? s.topB : s.topA;
    const Vector3d *bot = edge.sideB ? s.botB : s.botA;
    for (int l = 0; l <= nx; ++l) points.push_back(top[l]);
    for (int l = nx - 1; l >= 0; --l) points.push_back(bot[l]);
    return points;
}

bool IntersectQuad(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB,
                   const Vector3d &n, const Vector3d &P, const Vector3d &U, Vector3d &I, double &dist)
{
    const double w = n.dot(U);
    if (std::fabs(w) < 1.0e-12) return false;
    const Vector3d centre = (LA + LB + TA + TB) / 4.0;
    // With the quadrilateral in z = 0, n = (0, 0, 1), P at height 2 and U = (0, 0, -1), w is -1,
    // the numerator -2 and dist 2. A point behind P has a negative dist and still counts.
    dist = n.dot(centre - P) / w;
    const Vector3d X = P + U * dist;
    const Vector3d *corners[4] = {&TA, &TB, &LB, &LA};
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3d &a = *corners[i];
        const Vector3d &b = *corners[(i + 1) % 4];
        const double side = (b - a).cross(X - a).dot(n);
        if (side > 1.0e-12) ++positive;
        else if (side < -1.0e-12) ++negative;
    }
    // Inside, or on an edge, whichever way the corners turn about the normal.
    if (positive > 0 && negative > 0) return false;
    I = X;
    return true;
}

bool PickSurface(const Wing &wing, const Vector3d &P, const Vector3d &U, Vector3d &I)
{
    for (int i = 0; i < wing.surfaceCount; ++i) {
        const Surface &s = wing.surfaces[i];
        double dist = 0.0;
        if (IntersectQuad(s.LA, s.LB, s.TA, s.TB, s.normal, P, U, I, dist)) return true;
    }
    return false;
}

} // namespace WingEdit
