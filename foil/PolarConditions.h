#pragma once
// The conditions of a foil analysis: the bounds every entry point (the dialogs, the batches,
// the imports, the drivers) holds the numbers it is given to, and a polar's definition, by which
// a run finds the polar its points belong to.

#include "foil/Polar.h"

#include <QString>

#include <cmath>

namespace PolarConditions {

// Reynolds numbers an analysis takes. Below the lower bound a polar's name and properties, which
// show it in millions and in thousands, would show 0; nor is the boundary layer of so slow a
// flow what the method models. The upper bound is far beyond any wing.
constexpr double MinReynolds = 5000.0, MaxReynolds = 1.0e10;
inline bool ReynoldsUsable(double re) { return std::isfinite(re) && re >= MinReynolds && re <= MaxReynolds; }
// Subsonic flow only; the compressibility correction fails well before Mach 1.
inline bool MachUsable(double mach) { return std::isfinite(mach) && mach >= 0.0 && mach < 1.0; }
// A forced transition between the leading edge (0) and the trailing edge (1, free transition).
inline bool TripUsable(double x) { return std::isfinite(x) && x >= 0.0 && x <= 1.0; }
// Angles of attack, in degrees either way.
constexpr double MaxAlpha = 90.0;
inline bool AlphaUsable(double alpha) { return std::isfinite(alpha) && std::fabs(alpha) <= MaxAlpha; }

// A number typed into one of the fields of the single analysis's range: whether its text reads
// as a number, the number the field holds (its last valid one otherwise) and the text.
struct RangeEntry
{
    bool valid = true;
    double value = 0.0;
    QString text;
};
// What the single analysis's range runs over: angles or lift coefficients, or the Reynolds
// numbers of a fixed-angle polar.
enum class RangeVariable { Alpha, Cl, Reynolds };
// Why the single analysis cannot run the range, or nothing: the first field that is no number,
// else a start or end outside the bounds of the variable (lift coefficients have none). Without
// a sequence only the start is read.
QString RangeProblem(RangeVariable variable, bool sequence, const RangeEntry &start, const RangeEntry &end,
                     const RangeEntry &delta);

// Gives the polar its type and the laws by which that type varies the Reynolds and Mach numbers
// with the lift; a type without laws of its own keeps them fixed.
void SetType(Polar &polar, int type);

// The analysis a polar stands for: type, variation laws, Reynolds number (the angle for
// fixed-angle polars), Mach, NCrit and forced transitions; no points, names or style.
Polar Definition(const Polar &polar);
bool SameDefinition(const Polar &a, const Polar &b);

} // namespace PolarConditions
