#pragma once
// Thickness and camber of a foil from its two sides sampled at common stations, the one rule
// for stored foils and spline foils alike. The chord runs along the foil's x axis, from the
// leading edge's abscissa to the trailing edge's; camber is the mean line's height above the
// trailing edge's middle. A line through the leading-edge node would tilt with wherever the
// paneling puts that node (a NACA 4415 refined to 160 panels has its nose node 0.5 % above
// the chord and would read 3.7 % where its mean line is 4 %). A shape that is only moved
// reports the same figures, a flapped foil those of the contour it has. Values and positions
// are fractions of the chord.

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
