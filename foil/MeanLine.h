#pragma once
// Thickness and camber of a foil from its two sides sampled at common stations, the one rule
// for stored foils and spline foils alike. Camber is measured from the chord line (through the
// mean line's first and last stations, the leading edge and the trailing edge's middle), so a
// shape that is only moved reports the same camber, and a flapped foil reports that of the
// contour it has. Values and positions are fractions of that chord.

#include <vector>

namespace MeanLine {

struct Station
{
    double x, yUpper, yLower;
};

struct Extrema
{
    double thickness = 0.0, thicknessX = 0.0;
    // Signed: positive where the mean line lies above the chord line.
    double camber = 0.0, camberX = 0.0;
};

// The stations run from the leading edge to the trailing edge. The first of equal maxima wins.
// Fewer than two stations, or a chord of no length, give zeros.
Extrema Of(const std::vector<Station> &stations);

} // namespace MeanLine
