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

// The fields of the polar definition window as its check reads them. The type is numbered as
// the polar numbers it: a fixed-lift polar reads the air data, a fixed-angle one an angle in
// its first field. The first field is named by its label as shown ("Reynolds =").
struct DefinitionEntries
{
    int type = 0;
    QString firstLabel;
    RangeEntry first, nCrit, mach, xTop, xBot, density, viscosity;
};
// Why the window's fields hold values no analysis can use, or nothing: the first field whose
// text is no number, else the first value outside its bounds.
QString DefinitionProblem(const DefinitionEntries &entries);

// The fields of a batch analysis window as its check reads them, each holding its last valid
// number. Its own range (Reynolds numbers, or angles for fixed-angle polars), Mach and NCrit
// are not read while the Reynolds list is used; the analysis range is of angles, lift
// coefficients or, for fixed-angle polars, Reynolds numbers. Fields are named by their labels
// as shown ("Reynolds=").
struct BatchEntries
{
    bool fromList = false;
    int listCount = 0;
    bool fixedAngle = false;
    bool alphaSpec = true;
    bool foilList = false;
    int foilCount = 0;
    QString batchLabel, machLabel, specLabel;
    RangeEntry batchMin, batchMax, batchDelta, mach, nCrit, xTop, xBot, specMin, specMax, specDelta;
};
// Why the batch as set cannot run, or nothing: an empty list, the first field whose text is no
// number, the first value outside its bounds, no foil chosen.
QString BatchProblem(const BatchEntries &entries);

// Gives the polar its type and the laws by which that type varies the Reynolds and Mach numbers
// with the lift; a type without laws of its own keeps them fixed.
void SetType(Polar &polar, int type);

// The batch form of the automatic polar name: "T1_Re0.100_M0.00_N9.0", or for fixed-angle polars
// "T4_Al 2.00_M0.00_N9.0"; first is the Reynolds number, or the angle for type 3.
QString BatchPolarName(int type, double first, double mach, double ncrit);
// A new batch polar of that definition under its batch name (not yet coloured or stored).
void DefineBatchPolar(Polar &polar, const QString &foilName, int type, double first, double mach, double ncrit,
                      double xTop, double xBot);

// The analysis a polar stands for: type, variation laws, Reynolds number (the angle for
// fixed-angle polars), Mach, NCrit and forced transitions; no points, names or style.
Polar Definition(const Polar &polar);
bool SameDefinition(const Polar &a, const Polar &b);

} // namespace PolarConditions
