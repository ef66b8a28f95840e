#pragma once
// The rules of the wing editor that need no window: reading a typed section row back, the limits
// a wing must meet before the 3-D analyses take it, the section and mesh commands, and which strip
// edge outlines the current section. The editor only moves values between its table and these.

#include "core/Streams.h"
#include "core/Vector3d.h"
#include "plane/FoilLookup.h"
#include "plane/Wing.h"

#include <QString>

#include <vector>

class Wing;

namespace WingEdit {

// The limits of the 3-D analyses.
constexpr int MaxSections = 30;
constexpr int MaxVLMPanels = 2500;
constexpr int Max3DPanels = 5000;
constexpr int MaxHalfSpanPanels = 125;
constexpr int MaxXPanels = 49; // the chordwise points a surface holds, less one
constexpr int MaxFlaps = 19;
// The largest span position, chord and offset (m, either sign: the coordinate limit of every
// reader) and the largest dihedral and twist (degrees, either sign) the section table takes.
constexpr double MaxLength = MaxCoordinate;
constexpr double MaxAngle = 180.0;

// Columns of the section table.
enum Column { ColY, ColChord, ColOffset, ColDihedral, ColTwist, ColFoil, ColNX, ColXDist, ColNY, ColYDist,
              ColumnCount };

// The texts of the distribution codes; an unknown code gives an empty text.
QString DistributionName(int code);
// 0, 1, 2 or -2; false for any other text.
bool DistributionCode(const QString &text, int &code);

// Reads the ten texts of one row into section row of the wing. Blanks are removed from every text
// but the foil name; a number that does not convert, is not finite or lies beyond MaxLength or
// MaxAngle leaves its value as it was.
// Lengths are divided by lengthFactor. The foil goes to both sides of a symmetric wing, otherwise
// to the side shown. Panel counts are at least 1 and X-panels at most MaxXPanels, converted or not.
void ReadSectionRow(Wing &wing, int row, const QString texts[ColumnCount], double lengthFactor, bool rightSide);

// The first limit the wing fails, in the order the editor checks them (the flaps counted from
// foils); for a chord that is not above zero (a wing that would fold over itself), badSection
// receives that section's index.
enum class Check { Ok, NoName, BadSequence, NoChord, TooManySpanwise, TooManyPanels, ManyFlaps };
Check CheckWing(const Wing &wing, const FoilLookup &foils, int *badSection = nullptr,
                double minPanelSize = Wing::DefaultMinPanelSize);

// 2 × (VLM panels + the chordwise count the tip segment is built with); 0 for one section.
int ThreeDPanelCount(const Wing &wing, double minPanelSize = Wing::DefaultMinPanelSize);

// Section commands on section k; each returns what happened.
enum class Edit { Done, NoChange, TooManySections, BeforeFirst, FirstSection };
Edit InsertSectionAfter(Wing &wing, int k);
Edit InsertSectionBefore(Wing &wing, int k);
Edit DeleteSection(Wing &wing, int k);
// Chord, offset and twist of an inner section from its neighbours, linearly in y; NoChange also
// when the neighbours share a position or a value would leave the limits above.
Edit ResetSection(Wing &wing, int k);
// 44 spanwise panels over the span and 11 chordwise on every segment; NoChange, nothing written,
// when the span is not positive. The wing's geometry must be up to date.
Edit ResetMesh(Wing &wing);

// One strip edge of a surface: the side-A edge of its first strip or the side-B edge of its last.
struct StripEdge
{
    int surface = 0;
    bool sideB = false;
};
// The edges that outline section k: the right half's when the right side is shown on a wing, the
// left half's otherwise, both on a symmetric wing. Edges whose surface does not exist are left out.
std::vector<StripEdge> SectionEdges(const Wing &wing, int k, bool rightSide,
                                    double minPanelSize = Wing::DefaultMinPanelSize);
// The contour along an edge: top skin from the trailing edge to the leading edge, then the bottom
// skin back. Surfaces' side points must be computed.
std::vector<Vector3d> EdgeContour(const Wing &wing, const StripEdge &edge);

// Where the line through P along U meets the quadrilateral (corners in order around it, normal
// n); true when the point lies inside its four edges. dist is the line parameter of the point.
bool IntersectQuad(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB,
                   const Vector3d &n, const Vector3d &P, const Vector3d &U, Vector3d &I, double &dist);
// The first surface of the wing, in its order, that the line meets.
bool PickSurface(const Wing &wing, const Vector3d &P, const Vector3d &U, Vector3d &I);

} // namespace WingEdit
