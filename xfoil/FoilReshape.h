#pragma once
// The foil modification commands as the solver carries them out: each one starts again from a
// memorised foil's undeflected contour, reshapes it in the solver's buffer (or repanels it into
// the analysis foil) and writes the result into a working foil, whose flaps are then applied
// again. The rules that keep every result storable and analysable live here, so the dialogs
// only collect values and show what these functions report.

#include "xfoil/XFoil.h"

#include <QString>

class Foil;

namespace FoilReshape {

// A repaneled foil must load into the solver again, which takes at most this many points.
constexpr int MaxPanelNodes = XFoil::MaxCopyPoints;
// Fewer points make no closed contour.
constexpr int MinContourPoints = 3;
// The NACA generators make at most this many points per side.
constexpr int MaxNacaPointsPerSide = 100;

enum class Result {
    Ok,
    NotPrepared,  // the memorised contour cannot be splined and copied (fewer than 3 or more than 300 points)
    TooManyNodes, // the panel count, or the nodes the paneling produced, exceed MaxPanelNodes
    TooFewNodes,  // fewer than MinContourPoints nodes asked for or produced
    Failed        // the solver refused the values; the working foil is unchanged
};

// Copies the undeflected contour of mem into the solver's buffer, without flap or hinge,
// prepares it and checks its corners. False when the solver cannot prepare it.
bool LoadBase(XFoil &xf, const Foil &mem);

// Makes points 1..n of x, y (the solver's 1-based arrays) the undeflected contour of foil, then
// derives its geometry and applies its flaps again. Counts beyond a foil's capacity are cut.
void TakeContour(Foil &foil, const double x[], const double y[], int n);

// Repanels mem with the solver's paneling parameters (xf.panelCount nodes) into buffer. On
// refusal the analysis foil holds mem again and buffer keeps its shape.
Result Repanel(XFoil &xf, const Foil &mem, Foil &buffer);

// Inserts points at corners sharper than angle degrees between x from and x to. added receives
// the points the buffer gained (reported even when the result cannot be copied; buffer then
// takes mem's shape).
Result RefineCorners(XFoil &xf, const Foil &mem, Foil &buffer, int splineType, double angle, double xFrom,
                     double xTo, int &added);

// Scales mem's maximum camber and thickness to the given chord fractions, then moves their
// positions (fractions of the chord; 0 leaves a position where it is).
Result ScaleThicknessCamber(XFoil &xf, const Foil &mem, Foil &buffer, double camber, double thickness,
                            double xCamber, double xThickness);
Result ScaleLERadius(XFoil &xf, const Foil &mem, Foil &buffer, double ratio, double blend);
Result SetTEGap(XFoil &xf, const Foil &mem, Foil &buffer, double gap, double blend);

// Blends the current contours of foil1 and foil2 into out (foil1's point count): fraction 0 is
// foil1, 1 is foil2 (point for point when both have as many points). False when the solver cannot blend them; out is then unchanged.
bool Interpolate(XFoil &xf, const Foil &foil1, const Foil &foil2, double fraction, Foil &out);

// NACA sections. Designations below 10000 are 4-digit ones, generated with panelCount / 2
// points per side; 5-digit ones with a series 210 to 250 get panelCount points per side.
enum class NacaResult { Ok, IllegalNumber, TooFewPanels };
bool IsNacaDesignation(int designation);
// "NACA " and the designation, zero-padded to four digits for 1..9999.
QString NacaName(int designation);
// The panel edit's value as a count: negative, NaN and huge values are bounded before any
// conversion to int.
int PanelCountFromValue(double value);
NacaResult GenerateNaca(XFoil &xf, int designation, int panelCount, Foil &out);

// Smallest and largest x of the undeflected contour: the chord that normalising divides by.
double BaseChord(const Foil &foil);
// True when normalising or de-rotating can work on the foil (a finite, non-zero chord).
bool HasChord(const Foil &foil);

// Point editing of both contours at the same index. Insertion places the midpoint of points
// r-1 and r at r; it is refused before the first point and at a full contour. Deletion is
// refused when it would leave fewer than MinContourPoints points.
bool InsertPoint(Foil &foil, int r);
bool DeletePoint(Foil &foil, int r);
void SetPoint(Foil &foil, int r, double x, double y);
// Makes the current (deflected) contour the undeflected one and switches both flaps off, so
// that a point table of the deflected contour describes the foil exactly once.
void BakeFlaps(Foil &foil);
bool HasFlap(const Foil &foil);

} // namespace FoilReshape
