#pragma once
// Bounds that keep the foil design view drawable and the spline foil within its arrays,
// whatever the settings, the project file or a dialog hand over.

#include <QString>

namespace DesignLimits {

// Output points of one spline side: the array holds 151, and a curve needs two ends.
constexpr int MinOutputPoints = 2;
constexpr int MaxOutputPoints = 151;
int ClampOutputCount(double count);

// A grid is drawable when both units are positive and finite and the minor one does not exceed
// the major one (the painter steps by the units and skips every k-th minor line).
bool GridUnitsUsable(double major, double minor);
// The units the view draws with: the given ones when usable, else the defaults 0.05 and 0.01.
void SanitizeGridUnits(double &major, double &minor);

// Line widths of 1..20 pixels and style indices 0..4; anything else becomes the fallback.
int ClampWidth(int width);
int ClampStyle(int style, int fallback);

// The default scale of a view w pixels wide: w - 150, but never below a few pixels per chord so
// that every division by the scale stays finite.
double DefaultScale(int width);
// Zoom factors relative to the reference scale are kept within these bounds, so that no pixel
// offset leaves the int range.
constexpr double MaxZoom = 32.0;
constexpr double MinZoom = 1.0 / 64.0;

} // namespace DesignLimits
