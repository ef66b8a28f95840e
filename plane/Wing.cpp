/*
 * Models a wing as an owned list of spanwise sections, root first, and derives its figures from
 * them. ComputePlanform turns section positions, chords and dihedrals into lengths, areas and mean
 * chords, and the scalings edit the sections and then run it again. The lookups by span position
 * share findSegment, which picks a segment and the fraction within it. CreateSurfaces turns the
 * segments into positioned Surface objects, ordered from the left tip to the right tip. The strip
 * stations and StripSpanPosition read those surfaces, so they need CreateSurfaces to have run
 * first.
 */
#include "plane/Wing.h"

#include "core/Eigen4x4.h"
#include "foil/Foil.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979;
constexpr double kDegToRad = kPi / 180.0;

// A random integer in 0..32767, the range hues were always drawn from.
int Rand15()
{
    return int(QRandomGenerator::global()->bounded(32768));
}
} // namespace

Wing::Wing()
{
    name = QCoreApplication::translate("Wing", "Wing Name");
    // Scales 0..32767 onto 0..255, only part of the 0..359 hue range Qt accepts; 16384 gives 127.
    const int hue = int(255.0 * Rand15() / 32767.0);
    color = QColor::fromHsv(hue, 31, 203, 140);

    // The two default sections have a straight trailing edge: 0 + 0.18 at the root and 0.07 + 0.11
    // at the tip. With the tip at y = 1 the span is 2, the area 0.29 and the aspect ratio 4 /
    // 0.29, about 13.8.
    AppendSectionValues(0.18, 0.0, 0.0, 1.0, 0.0, DefaultChordPanels, DefaultSpanPanels, DefaultChordSpacing,
                        DefaultSpanSpacing, QString(), QString());
    AppendSectionValues(0.11, 0.0, 1.0, 1.0, 0.07, DefaultChordPanels, DefaultSpanPanels, DefaultChordSpacing,
                        DefaultSpanSpacing, QString(), QString());
    ComputeGeometry();
    // Rebuilds the positions as running sums of the segment lengths, so it relies on
    // ComputeGeometry having filled them. The root's length is 0, which keeps it at 0 and the tip
    // at 1.
    double y = 0.0;
    for (WingSection *s : sections) {
        y += s->length;
        s->yPosition = y;
    }
}

Wing::~Wing()
{
    clearSections();
}

void Wing::clearSections()
{
    // qDeleteAll frees the objects but leaves their pointers in the list, so the list must be
    // emptied straight after.
    qDeleteAll(sections);
    sections.clear();
}

// An empty name or an unset lookup gives null, so callers must be ready for a section without a
// foil.
const Foil *Wing::GetFoil(const FoilLookup &foils, const QString &foilName)
{
    if (foilName.isEmpty() || !foils)
        return nullptr;
    return foils(foilName);
}

void Wing::CopyFrom(const Wing &other)
{
    // Without this test a self-copy would delete the sections in clearSections before reading
    // them.
    if (&other == this)
        return;
    stationCount = other.stationCount;
    planformSpan = other.planformSpan;
    projectedSpan = other.projectedSpan;
    planformArea = other.planformArea;
    projectedArea = other.projectedArea;
    aspectRatio = other.aspectRatio;
    taperRatio = other.taperRatio;
    geometricChord = other.geometricChord;
    MAC = other.MAC;
    name = other.name;
    symmetric = other.symmetric;
    isFin = other.isFin;
    symFin = other.symFin;
    doubleFin = other.doubleFin;
    planeFinOption = other.planeFinOption;

    // The sections are duplicated, not shared, because each wing deletes its own in its
    // destructor.
    clearSections();
    for (const WingSection *s : other.sections)
        sections.append(new WingSection(*s));

    volumeMass = other.volumeMass;
    totalMass = other.totalMass;
    CoG = other.CoG;
    CoGIxx = other.CoGIxx;
    CoGIyy = other.CoGIyy;
    CoGIzz = other.CoGIzz;
    CoGIxz = other.CoGIxz;
    pointMasses = other.pointMasses;
    pointMassPositions = other.pointMassPositions;
    pointMassTags = other.pointMassTags;
    description = other.description;
    color = other.color;
}

// Summed afresh from the volume mass and the point masses on every call; the stored totalMass is
// neither read nor updated.
double Wing::TotalMass() const
{
    double mass = volumeMass;
    for (double m : pointMasses)
        mass += m;
    return mass;
}

bool Wing::AppendSection()
{
    if (sections.size() >= MaxSections)
        return false;
    sections.append(new WingSection);
    return true;
}

// Fills only the defining values. Lengths, projected positions and planform figures stay as they
// were until ComputePlanform runs. Returns false, adding nothing, once MaxSections is reached.
bool Wing::AppendSectionValues(double chord, double twist, double yPosition, double dihedral, double offset, int nx,
                               int ny, int xDist, int yDist, const QString &rightFoil, const QString &leftFoil)
{
    if (!AppendSection())
        return false;
    WingSection *s = sections.last();
    s->chord = chord;
    s->twist = twist;
    s->yPosition = yPosition;
    s->dihedral = dihedral;
    s->offset = offset;
    s->nxPanels = nx;
    s->nyPanels = ny;
    s->xPanelDist = xDist;
    s->yPanelDist = yDist;
    s->rightFoilName = rightFoil;
    s->leftFoilName = leftFoil;
    return true;
}

// An index at or below 0 puts the new section at the root, and one at or past the end puts it at
// the tip. The section keeps its default values and no geometry is recomputed here.
void Wing::InsertSection(int i)
{
    auto *s = new WingSection;
    if (i <= 0)
        sections.prepend(s);
    else if (i < sections.size())
        sections.insert(i, s);
    else
        sections.append(s);
}

void Wing::RemoveSection(int i)
{
    if (i < 0 || i >= sections.size())
        return;
    delete sections.takeAt(i);
}

// The scalings keep the flap count: the foils are as they were.
void Wing::ScaleSpan(double newSpan)
{
    // Needs a non-zero current span. Going from 2 to 3 gives a ratio of 1.5 and moves a tip at 1.0
    // to 1.5; chords and offsets are untouched, so the area grows by the same factor.
    const double ratio = newSpan / planformSpan;
    for (WingSection *s : sections) {
        s->yPosition *= ratio;
        s->length *= ratio;
    }
    ComputePlanform();
}

void Wing::ScaleChord(double newRootChord)
{
    // Offsets scale with the chords so that the planform keeps its shape in the chord direction: a
    // root chord going from 0.18 to 0.36 also takes a tip offset of 0.07 to 0.14.
    const double ratio = newRootChord / sections.first()->chord;
    for (WingSection *s : sections) {
        s->chord *= ratio;
        s->offset *= ratio;
    }
    ComputePlanform();
}

void Wing::ScaleSweep(double newSweepDeg)
{
    const double halfSpan = planformSpan / 2.0;
    const WingSection *root = sections.first();
    const WingSection *tip = sections.last();
    // The tip offset that puts the tip's quarter-chord point on a line swept by the given angle
    // from the root's. On the default wing 10 degrees gives 0.045 + 0.1763 - 0.0275 = 0.1938.
    const double target = root->chord / 4.0 + halfSpan * std::tan(newSweepDeg * kDegToRad) - tip->chord / 4.0;
    // Read before the loop, whose last pass overwrites the tip, so that all sections share one
    // ratio. When the tip offset is practically zero there is nothing to scale, and the offsets
    // are laid out in proportion to y instead. The root is left alone.
    const double tipOffset = tip->offset;
    for (int i = 1; i < sections.size(); ++i) {
        if (std::fabs(tipOffset) > 0.00001)
            sections[i]->offset *= target / tipOffset;
        else
            sections[i]->offset = target * sections[i]->yPosition / halfSpan;
    }
    ComputePlanform();
}

void Wing::ScaleTwist(double newTipTwistDeg)
{
    // Works like ScaleSweep: existing twists are multiplied by a common ratio, so a tip going from
    // -2 to -3 degrees takes a middle section from -1 to -1.5. An almost untwisted tip gets a
    // linear distribution from the centre line. The root twist does not change.
    const double halfSpan = planformSpan / 2.0;
    const double tipTwist = sections.last()->twist;
    for (int i = 1; i < sections.size(); ++i) {
        if (std::fabs(tipTwist) > 0.0001)
            sections[i]->twist *= newTipTwistDeg / tipTwist;
        else
            sections[i]->twist = newTipTwistDeg * sections[i]->yPosition / halfSpan;
    }
    ComputePlanform();
}

// ---------------------------------------------------------------------------------------------
// Planform geometry

void Wing::ComputeGeometry()
{
    ComputePlanform();
}

int Wing::FlapCount(const FoilLookup &foils, double minPanelSize) const
{
    return int(SurfaceFlaps(foils, minPanelSize).count(true));
}

QList<bool> Wing::SurfaceFlaps(const FoilLookup &foils, double minPanelSize) const
{
    // The segments that get surfaces, by the same length threshold and limit as CreateSurfaces.
    const double threshold = minPanelSize > 0.0 ? minPanelSize : 0.0;
    // A surface counts as flapped only when the foils at both of its ends exist and both have a
    // trailing-edge flap.
    auto flapped = [&](const QString &a, const QString &b) {
        const Foil *fa = GetFoil(foils, a), *fb = GetFoil(foils, b);
        return fa && fb && fa->teFlap && fb->teFlap;
    };
    QList<bool> left, right;
    for (int i = 0; i + 1 < sections.size() && left.size() < MaxSurfaces / 2; ++i) {
        const WingSection *in = sections[i], *out = sections[i + 1];
        // Written as a negated "greater than" so that a NaN distance is skipped as well, just as
        // the test in CreateSurfaces does.
        if (!(std::fabs(in->yPosition - out->yPosition) > threshold)) continue;
        // Prepending while walking outward leaves the left half tip first, so the joined list has
        // the index order of the built surfaces. A single fin has the left half only.
        left.prepend(flapped(out->leftFoilName, in->leftFoilName));
        if (!isSingleFin()) right.append(flapped(in->rightFoilName, out->rightFoilName));
    }
    return left + right;
}

// Must run after any change to positions, chords or dihedrals. An empty section list returns early
// and leaves the previous figures standing.
void Wing::ComputePlanform()
{
    const int n = int(sections.size());
    if (n == 0)
        return;
    // A section's length belongs to the segment on its inboard side, so the root has none.
    sections[0]->length = 0.0;
    sections[0]->yProjected = sections[0]->yPosition;
    for (int i = 1; i < n; ++i)
        sections[i]->length = sections[i]->yPosition - sections[i - 1]->yPosition;
    // Dihedral, unlike length, belongs to the segment outboard of its section, hence the index i -
    // 1. A segment of length 1 at 60 degrees adds 0.5 to the projected position.
    for (int i = 1; i < n; ++i)
        sections[i]->yProjected =
                sections[i - 1]->yProjected + sections[i]->length * std::cos(sections[i - 1]->dihedral * kDegToRad);

    planformSpan = 2.0 * sections.last()->yPosition;

    // Sums over one half: A is the area, P the projected area and S the projected span; M and Y
    // become MAC and yMAC once divided by the area.
    double A = 0.0, P = 0.0, S = 0.0, M = 0.0, Y = 0.0;
    for (int i = 0; i < n - 1; ++i) {
        const WingSection *s0 = sections[i];
        const WingSection *s1 = sections[i + 1];
        const double L = s1->length;
        const double cosDihedral = std::cos(s0->dihedral * kDegToRad);
        A += (s0->chord + s1->chord) * L / 2.0;
        P += (s0->chord + s1->chord) * L / 2.0 * cosDihedral;
        S += L * cosDihedral;
        M += IntegralYSquared(s0->yPosition, s1->yPosition, s0->chord, s1->chord);
        Y += IntegralXY(s0->yPosition, s1->yPosition, s0->chord, s1->chord);
    }
    projectedSpan = 2.0 * S;

    if (!isSingleFin()) {
        planformArea = 2.0 * A;
        projectedArea = 2.0 * P;
        MAC = 2.0 * M / planformArea;
        yMAC = 2.0 * Y / planformArea;
        geometricChord = planformArea / planformSpan;
        aspectRatio = planformSpan * planformSpan / planformArea;
    } else {
        // A single fin is one half only, so its area is not doubled, while planformSpan still is
        // twice its height. The factors of 2 make up for that: height 0.2 and area 0.03 give a
        // span of 0.4, a mean chord of 0.15 and an aspect ratio of 0.16 / 0.03 / 2 = 2.67.
        planformArea = A;
        projectedArea = P;
        MAC = M / A;
        yMAC = Y / A;
        geometricChord = 2.0 * A / planformSpan;
        aspectRatio = planformSpan * planformSpan / A / 2.0;
    }
    // A wing without area or span (one section, or all at one place) has no mean chords and no
    // aspect ratio to speak of; zero keeps NaN out of the wing and of every figure shown from it.
    if (!(planformArea != 0.0 && std::isfinite(MAC) && std::isfinite(yMAC))) MAC = yMAC = 0.0;
    if (!(planformArea != 0.0 && std::isfinite(aspectRatio))) aspectRatio = 0.0;
    if (!(planformSpan != 0.0 && std::isfinite(geometricChord))) geometricChord = 0.0;

    const double tipChord = sections.last()->chord;
    // A pointed tip would divide by zero, so a large fixed figure stands for its taper. The
    // default wing gives 0.18 / 0.11 = 1.64.
    taperRatio = tipChord > 0.0 ? sections.first()->chord / tipChord : 99999.0;
}

void Wing::ComputeDihedrals()
{
    // Derives each segment's angle in degrees from the section heights: a rise of 0.1 over 1.0
    // gives 5.71. atan2 also copes with a vertical segment, where y does not change. The last
    // section starts no segment and keeps its value.
    for (int i = 0; i + 1 < sections.size(); ++i)
        sections[i]->dihedral = std::atan2(sections[i + 1]->zPosition - sections[i]->zPosition,
                                           sections[i + 1]->yPosition - sections[i]->yPosition)
                                * 57.29577951308238;
}

namespace {
// The first segment i (1..n-1) whose bounds hold d, with the fraction t in it; -1 when none.
enum class Bounds { Closed, UpperOpen, LowerOpen };
// The bounds decide who owns a shared section. With sections at 0, 1 and 2, d = 1 gives segment 1
// with t = 1 under Closed and LowerOpen, but segment 2 with t = 0 under UpperOpen. UpperOpen
// leaves out the tip and LowerOpen the root. The half-open forms cannot match a segment of zero
// length, so their division is by a non-zero width. When -1 is returned t is not written.
int findSegment(const QList<WingSection *> &sections, double d, Bounds bounds, double &t)
{
    for (int i = 1; i < sections.size(); ++i) {
        const double y0 = sections[i - 1]->yPosition;
        const double y1 = sections[i]->yPosition;
        bool holds = false;
        switch (bounds) {
        case Bounds::Closed:
            holds = y0 <= d && d <= y1;
            break;
        case Bounds::UpperOpen:
            holds = y0 <= d && d < y1;
            break;
        case Bounds::LowerOpen:
            holds = y0 < d && d <= y1;
            break;
        }
        if (holds) {
            t = (d - y0) / (y1 - y0);
            return i;
        }
    }
    return -1;
}
} // namespace

// Takes a fraction of the half span, with the sign ignored. On the default wing 0.5 falls halfway
// along the segment and gives 0.145. A position outside the sections gives -1, so check for it
// before using the result as a length.
double Wing::ChordAt(double r) const
{
    double t;
    const int i = findSegment(sections, std::fabs(r * planformSpan / 2.0), Bounds::Closed, t);
    if (i < 0)
        return -1.0;
    return sections[i - 1]->chord + t * (sections[i]->chord - sections[i - 1]->chord);
}

double Wing::OffsetAt(double r) const
{
    double t;
    const int i = findSegment(sections, std::fabs(r * planformSpan / 2.0), Bounds::Closed, t);
    if (i < 0)
        return -1.0;
    return sections[i - 1]->offset + t * (sections[i]->offset - sections[i - 1]->offset);
}

// Measured from xRef: at the tip of the default wing it is 0.0275 + 0.07 - xRef. A position
// outside the sections gives 0, without xRef applied.
double Wing::QuarterChordXAt(double r, double xRef) const
{
    double t;
    const int i = findSegment(sections, std::fabs(r * planformSpan / 2.0), Bounds::Closed, t);
    if (i < 0)
        return 0.0;
    const double chord = sections[i - 1]->chord + t * (sections[i]->chord - sections[i - 1]->chord);
    const double offset = sections[i - 1]->offset + t * (sections[i]->offset - sections[i - 1]->offset);
    return chord / 4.0 + offset - xRef;
}

// Constant along a segment, not interpolated; at a shared section the inner segment's value is
// used. The left side mirrors the right, so its sign is reversed.
double Wing::DihedralAt(double r) const
{
    double t;
    const int i = findSegment(sections, std::fabs(r * planformSpan / 2.0), Bounds::Closed, t);
    if (i < 0)
        return 0.0;
    return r >= 0.0 ? sections[i - 1]->dihedral : -sections[i - 1]->dihedral;
}

// Takes a spanwise distance, not the half-span fraction that ChordAt and OffsetAt expect.
double Wing::TwistAt(double y) const
{
    double t;
    const int i = findSegment(sections, std::fabs(y), Bounds::Closed, t);
    if (i < 0)
        return -1.0;
    return sections[i - 1]->twist + t * (sections[i]->twist - sections[i - 1]->twist);
}

// The fraction runs from left to right on both sides, so the left half is reversed: on the default
// wing 0.25 gives 0.25 and -0.25 gives 0.75. The tips and anything beyond them give 1.
double Wing::SegmentFractionAt(double y) const
{
    double t;
    const int i = findSegment(sections, std::fabs(y), Bounds::UpperOpen, t);
    if (i < 0)
        return 1.0;
    return y > 0.0 ? t : 1.0 - t;
}

double Wing::ZPositionAt(double y) const
{
    const double d = std::fabs(y);
    double t;
    const int i = findSegment(sections, d, Bounds::LowerOpen, t);
    if (i < 0 || d == 0.0)
        return 0.0;
    // Adds the rise of each whole segment inboard, then the part of the current one. With two
    // segments of length 1 at 0 and 30 degrees, y = 1.5 gives 0.5 * 1 * 0.5 = 0.25.
    double z = 0.0;
    for (int k = 1; k < i; ++k)
        z += sections[k]->length * std::sin(sections[k - 1]->dihedral * kDegToRad);
    return z + std::sin(sections[i - 1]->dihedral * kDegToRad) * sections[i]->length * t;
}

// A is the inner section's foil and B the outer one's on both sides of the wing. When no segment
// holds y the two pointers are left untouched, so the caller must set them to null beforehand. The
// left tip itself counts as outside, while the right tip does not; y = 0 uses the left foils.
void Wing::FoilsAt(const Foil *&foilA, const Foil *&foilB, double y, double &ratio, const FoilLookup &foils) const
{
    double t;
    const int i = findSegment(sections, std::fabs(y), y > 0.0 ? Bounds::Closed : Bounds::UpperOpen, t);
    if (i < 0) {
        ratio = 0.0;
        return;
    }
    if (y > 0.0) {
        foilA = GetFoil(foils, sections[i - 1]->rightFoilName);
        foilB = GetFoil(foils, sections[i]->rightFoilName);
    } else {
        foilA = GetFoil(foils, sections[i - 1]->leftFoilName);
        foilB = GetFoil(foils, sections[i]->leftFoilName);
    }
    ratio = t;
}

// Here x is a fraction of the chord and y a distance along the unfolded span. The point is first
// placed on the folded chord plane, then lowered or raised by twist, and last moved to the foil's
// upper (side 1) or lower (side -1) surface. Side 0, or a missing foil, stays on the chord plane.
// At y = 0, or beyond the tip, both results are 0.
void Wing::SurfaceYZAt(double x, double y, double &yOut, double &zOut, int side, const FoilLookup &foils) const
{
    yOut = zOut = 0.0;
    const double d = std::fabs(y);
    // Avoids dividing 0 by 0 at the centre line.
    const double sign = d > 1.0e-10 ? y / d : 1.0;
    double t;
    const int i = findSegment(sections, d, Bounds::LowerOpen, t);
    if (i < 0)
        return;
    for (int k = 1; k < i; ++k) {
        yOut += sections[k]->length * std::cos(sections[k - 1]->dihedral * kDegToRad);
        zOut += sections[k]->length * std::sin(sections[k - 1]->dihedral * kDegToRad);
    }
    yOut += t * sections[i]->length * std::cos(sections[i - 1]->dihedral * kDegToRad);
    zOut += t * sections[i]->length * std::sin(sections[i - 1]->dihedral * kDegToRad);
    yOut *= sign;

    // The twist turns the section about its quarter-chord point.
    const double twist = TwistAt(d) * kDegToRad;
    const double c = ChordAt(2.0 * d / planformSpan);
    // Positive twist lowers points behind the quarter chord and raises those ahead: 2 degrees on a
    // chord of 0.2 drops the trailing edge by 0.0349 * 0.75 * 0.2 = 0.0052.
    zOut -= std::sin(twist) * (x - 0.25) * c;

    const Foil *foilA = nullptr;
    const Foil *foilB = nullptr;
    double f = 0.0;
    FoilsAt(foilA, foilB, y, f, foils);
    if (!foilA || !foilB || side == 0)
        return;
    double hA = 0.0, hB = 0.0, nx, ny;
    if (side == 1) {
        foilA->UpperYNormal(x, hA, nx, ny);
        foilB->UpperYNormal(x, hB, nx, ny);
    } else if (side == -1) {
        foilA->LowerYNormal(x, hA, nx, ny);
        foilB->LowerYNormal(x, hB, nx, ny);
    } else {
        return;
    }
    // Foil heights are per unit chord, so they are scaled by the local chord and then blended from
    // the inner foil to the outer by f. The height goes straight onto z, not along the tilted
    // normal.
    zOut += c * hA + (c * hB - c * hA) * f;
}

// The inverse of ScaleSweep, taking the root's offset as zero. The default wing gives
// atan(0.0525), about 3 degrees.
double Wing::AverageSweep() const
{
    const WingSection *root = sections.first();
    const WingSection *tip = sections.last();
    return std::atan2(tip->offset + tip->chord / 4.0 - root->chord / 4.0, planformSpan / 2.0) * 180.0 / kPi;
}

// Shared by VLMPanelCount and CreateSurfaces so that the predicted and the built chordwise counts
// cannot drift apart.
int Wing::builtChordPanels(int nx)
{
    return std::clamp(nx, 1, Surface::MaxChordPanels);
}

int Wing::VLMPanelCount(double minPanelSize) const
{
    // With no minimum size given, segments up to a thousandth of the span are left out of the
    // count, which is 0.002 on a span of 2.
    const double threshold = minPanelSize > 0.0 ? minPanelSize : planformSpan / 1000.0;
    int count = 0;
    for (int i = 0; i + 1 < sections.size(); ++i) {
        if (std::fabs(sections[i]->yPosition - sections[i + 1]->yPosition) > threshold)
            count += builtChordPanels(sections[i]->nxPanels) * sections[i]->nyPanels;
    }
    return isFin ? count : 2 * count;
}

// A positive N fills chord and offset at N + 1 cosine-spaced stations, so those arrays need N + 1
// entries. N = 0 fills one station per strip of the built surfaces, and also writes stationPos. A
// negative N only sets stationCount.
void Wing::GetStationGeometry(int N, double *chord, double *offset, double *twist)
{
    stationCount = N;
    if (N > 0) {
        for (int i = 0; i <= N; ++i) {
            // Stations crowd towards the tips: N = 4 on a span of 2 gives distances 1, 0.707,
            // about 0, 0.707 and 1. A station that falls in no segment is skipped and its entries
            // keep their former values.
            const double d = std::fabs(std::cos(i * kPi / N) * planformSpan / 2.0);
            double t;
            const int j = findSegment(sections, d, Bounds::LowerOpen, t);
            if (j < 0)
                continue;
            chord[i] = sections[j - 1]->chord + t * (sections[j]->chord - sections[j - 1]->chord);
            offset[i] = sections[j - 1]->offset + t * (sections[j]->offset - sections[j - 1]->offset);
        }
        return;
    }
    if (N < 0 || surfaceCount == 0)
        return;

    // One station per strip of the built surfaces, within the station arrays.
    const int firstRight = surfaceCount / 2;
    const double x0 = surfaces[firstRight].LA.x;
    int c = 0;
    for (int k = 0; k < surfaceCount; ++k) {
        const Surface &s = surfaces[k];
        for (int strip = 0; strip < s.NY && c < MaxStrips; ++strip) {
            stationPos[c] = StripSpanPosition(k, strip);
            chord[c] = s.GetStripChord(strip);
            Vector3d leading;
            s.GetLeadingPoint(strip, leading);
            offset[c] = leading.x - x0;
            twist[c] = s.GetStripTwist(strip);
            ++c;
        }
    }
    // Replaces the 0 stored on entry by the number of strips written, which MaxStrips caps.
    stationCount = c;
}

// Gives the middle of a strip as a distance along the unfolded span, negative on the left half. A
// single fin gives positive distances growing towards its tip. An unknown surface index gives 0.
double Wing::StripSpanPosition(int surface, int strip) const
{
    if (surface < 0 || surface >= surfaceCount) return 0.0;
    const double root = sections.isEmpty() ? 0.0 : sections.first()->yPosition;
    const Surface &s = surfaces[surface];
    double t0, t1;
    s.GetSpanFractions(strip, t0, t1);
    const double t = (t0 + t1) / 2.0;
    if (isSingleFin()) {
        // Built as a left half: the tip at surface 0, side A outboard.
        double d = root + (1.0 - t) * s.length;
        for (int k = surface + 1; k < surfaceCount; ++k) d += surfaces[k].length;
        return d;
    }
    // The mirror of a left surface always lies in the right half, so the call to itself goes one
    // level deep. With four surfaces of 10 strips, surface 0 strip 0 is minus surface 3 strip 9.
    const int half = surfaceCount / 2;
    // The left half mirrors the right one strip for strip.
    if (surface < half) return -StripSpanPosition(surfaceCount - 1 - surface, s.NY - 1 - strip);
    double y = root;
    for (int k = half; k < surface; ++k) y += surfaces[k].length;
    return y + t * s.length;
}

void Wing::ComputeStationGeometry(int N)
{
    GetStationGeometry(N, stationChord, stationOffset, stationTwist);
}

// ---------------------------------------------------------------------------------------------
// Surfaces

bool Wing::HasSpan(double minPanelSize) const
{
    // Uses the threshold of CreateSurfaces, so false means that a build with the same minimum
    // would yield no surfaces.
    const double threshold = minPanelSize > 0.0 ? minPanelSize : 0.0;
    for (int i = 0; i + 1 < sections.size(); ++i)
        if (std::fabs(sections[i]->yPosition - sections[i + 1]->yPosition) > threshold)
            return true;
    return false;
}

void Wing::DropSurfaces()
{
    // Resetting the entries also lets go of the foil pointers they hold.
    for (int i = 0; i < surfaceCount; ++i) surfaces[i] = Surface();
    surfaceCount = 0;
}

// Builds the left half from the root outwards, then the right half unless this is a single fin,
// and finally tilts and moves the whole set into place. Each half is laid out flat, folded by its
// dihedrals and joined up. Sections must already hold their final values, as nothing here
// recomputes the planform.
void Wing::CreateSurfaces(const Vector3d &position, double xTilt, double yTilt, const FoilLookup &foils,
                          double minPanelSize)
{
    const double threshold = minPanelSize > 0.0 ? minPanelSize : 0.0;
    // Cleared first so that a wing without usable segments ends with none, not with the previous
    // count.
    surfaceCount = 0;

    // Used segments, root first; a wing holds at most MaxSurfaces / 2 of them per side.
    QList<int> used;
    for (int i = 0; i + 1 < sections.size() && used.size() < MaxSurfaces / 2; ++i)
        if (std::fabs(sections[i]->yPosition - sections[i + 1]->yPosition) > threshold)
            used.append(i);
    const int m = int(used.size());
    outsideEnvelope = false;
    if (m == 0)
        return;

    // Segment normals, and the section normals that bisect neighbouring segments.
    QList<Vector3d> N(m + 1), V(m + 1);
    for (int s = 0; s < m; ++s) {
        N[s] = {0.0, 0.0, 1.0};
        N[s].RotateXAround(Vector3d(), sections[used[s]]->dihedral);
    }
    // The root normal is kept vertical, whatever the first dihedral, so the two halves agree at
    // the centre.
    V[0] = {0.0, 0.0, 1.0};
    for (int s = 0; s < m; ++s) {
        // Neighbours at 0 and 10 degrees give a section normal at 5. N[m] is never set, so the
        // tip's normal comes from the last segment alone.
        V[s + 1] = N[s] + N[s + 1];
        V[s + 1].Normalize();
    }

    auto buildCounts = [](Surface &surface, const WingSection *inner) {
        surface.NX = builtChordPanels(inner->nxPanels);
        surface.NY = inner->nyPanels;
        surface.xDistrib = inner->xPanelDist;
    };

    // Left half: tip (index 0) to root (index m - 1); side A is the outer section.
    for (int s = 0; s < m; ++s) {
        const int i = used[s];
        const WingSection *in = sections[i];
        const WingSection *out = sections[i + 1];
        // Segments run root first but surfaces tip first: with m = 3, segments 0, 1, 2 go to
        // indices 2, 1, 0.
        Surface &surface = surfaces[m - 1 - s];
        surface.foilA = GetFoil(foils, out->leftFoilName);
        surface.foilB = GetFoil(foils, in->leftFoilName);
        surface.length = out->yPosition - in->yPosition;
        surface.LA = {out->offset, -out->yPosition, 0.0};
        surface.TA = {out->offset + out->chord, -out->yPosition, 0.0};
        surface.LB = {in->offset, -in->yPosition, 0.0};
        surface.TB = {in->offset + in->chord, -in->yPosition, 0.0};
        surface.SetNormal();
        // The pivot is passed as a copy because LB is itself one of the corners being turned. The
        // left half folds with the opposite sign to the right.
        surface.RotateX(Vector3d(surface.LB), -in->dihedral);
        surface.normalA = {V[s + 1].x, -V[s + 1].y, V[s + 1].z};
        surface.normalB = {V[s].x, -V[s].y, V[s].z};
        surface.twistA = out->twist;
        surface.twistB = in->twist;
        surface.SetTwist();
        // Each segment was folded about its own inner edge at z = 0, so it is shifted in y and z
        // to meet the outer edge of the inboard neighbour. That neighbour must already be in its
        // final place, which is why the loop goes outwards; x already holds the offset.
        if (s > 0) {
            const Surface &previous = surfaces[m - s];
            surface.Translate(0.0, previous.LA.y - surface.LB.y, previous.LA.z - surface.LB.z);
        }
        buildCounts(surface, in);
        // On the left the span fraction runs from the tip: sine and minus sine swap.
        switch (in->yPanelDist) {
        case CosineSpacing:
            surface.yDistrib = CosineSpacing;
            break;
        case SineSpacing:
            surface.yDistrib = MinusSineSpacing;
            break;
        case MinusSineSpacing:
            surface.yDistrib = SineSpacing;
            break;
        default:
            surface.yDistrib = UniformSpacing;
        }
        // These calls take no arguments and work from the surface's own fields, so foils, corners,
        // twist, panel counts and spacing must all be set beforehand.
        surface.ComputeChordwisePositions();
        surface.SetFlap();
        surface.Init();
        surface.isLeft = true;
        surface.inSymPlane = false;
    }

    // Covers both halves, because the right-hand loop below does not set these flags itself.
    for (int k = 0; k < 2 * m; ++k) {
        surfaces[k].isRoot = false;
        surfaces[k].joinNext = true;
        surfaces[k].bodyCut = false; // the points to come are not cut yet
    }
    surfaces[m - 1].isRoot = true;
    surfaces[m].isRoot = true;

    // Right half: root (index m) to tip (index 2m - 1); side A is the inner section.
    if (!isSingleFin()) {
        for (int s = 0; s < m; ++s) {
            const int i = used[s];
            const WingSection *in = sections[i];
            const WingSection *out = sections[i + 1];
            Surface &surface = surfaces[m + s];
            surface.foilA = GetFoil(foils, in->rightFoilName);
            surface.foilB = GetFoil(foils, out->rightFoilName);
            surface.length = out->yPosition - in->yPosition;
            surface.LA = {in->offset, in->yPosition, 0.0};
            surface.TA = {in->offset + in->chord, in->yPosition, 0.0};
            surface.LB = {out->offset, out->yPosition, 0.0};
            surface.TB = {out->offset + out->chord, out->yPosition, 0.0};
            surface.SetNormal();
            surface.RotateX(Vector3d(surface.LA), in->dihedral);
            // On the right the section normals are used unmirrored, and the spacing codes need no
            // swap because side A is the inner section.
            surface.normalA = V[s];
            surface.normalB = V[s + 1];
            surface.twistA = in->twist;
            surface.twistB = out->twist;
            surface.SetTwist();
            if (s > 0) {
                const Surface &previous = surfaces[m + s - 1];
                surface.Translate(0.0, previous.LB.y - surface.LA.y, previous.LB.z - surface.LA.z);
            }
            buildCounts(surface, in);
            const int yd = in->yPanelDist;
            surface.yDistrib = (yd == CosineSpacing || yd == SineSpacing || yd == MinusSineSpacing) ? yd : 0;
            surface.ComputeChordwisePositions();
            surface.SetFlap();
            surface.Init();
            surface.isLeft = false;
            surface.isRight = true;
            surface.inSymPlane = false;
        }
    }

    const Vector3d O;
    // The y position is left out on purpose: only a pair of fins uses it, with opposite signs.
    const Vector3d P(position.x, 0.0, position.z);
    if (!isFin || symFin) {
        surfaceCount = 2 * m;
        for (int k = 0; k < surfaceCount; ++k) {
            Surface &surface = surfaces[k];
            // Both tilts turn about the origin, so they must come before the translation;
            // afterwards they would swing the mounting position too.
            surface.RotateX(O, xTilt);
            surface.RotateY(O, yTilt);
            surface.Translate(P);
            if (isFin && symFin) {
                surface.inSymPlane = true;
                surface.isLeft = true;
                surface.isRight = false;
            }
        }
    } else if (doubleFin) {
        surfaceCount = 2 * m;
        for (int k = 0; k < surfaceCount; ++k) {
            Surface &surface = surfaces[k];
            const bool first = k < m;
            // The two halves become separate fins with mirrored tilts. A position.y of 0.3 moves
            // the first by -0.3 and the second by 0.3.
            surface.RotateX(O, first ? xTilt : -xTilt);
            surface.RotateZ(O, first ? yTilt : -yTilt);
            surface.Translate(P);
            surface.Translate(0.0, first ? -position.y : position.y, 0.0);
            surface.inSymPlane = false;
        }
    } else {
        // Only the left half was built, so the tip is at index 0 and the root at m - 1.
        surfaceCount = m;
        for (int k = 0; k < surfaceCount; ++k) {
            Surface &surface = surfaces[k];
            surface.RotateX(O, xTilt);
            surface.RotateZ(O, yTilt);
            surface.Translate(P);
            surface.isLeft = true;
            surface.isRight = false;
            surface.inSymPlane = true;
        }
    }

    surfaces[0].isTipLeft = true;
    surfaces[surfaceCount - 1].isTipRight = true;
    if (doubleFin && isFin && !symFin) {
        // Each fin is closed at both of its ends.
        surfaces[m - 1].isTipRight = true;
        surfaces[m].isTipLeft = true;
    }
    if (surfaceCount > 1) {
        Surface &middle = surfaces[surfaceCount / 2 - 1];
        middle.joinNext = true;
        // The halves do not meet when the root section starts away from the centre line or when
        // they form two separate fins, so the left root must not be joined to the right one.
        if (sections.first()->yPosition > 0.0001 || (isFin && doubleFin && !symFin))
            middle.joinNext = false;
    }
    outsideEnvelope = false;
}
