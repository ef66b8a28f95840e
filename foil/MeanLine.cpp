/*
 * Makes one pass over the stations, scaling heights by the chord between the first and last
 * station, and keeps the largest thickness and the largest camber with their positions.
 */
#include "foil/MeanLine.h"

#include <cmath>

namespace MeanLine {

Extrema Of(const std::vector<Station> &stations)
{
    Extrema e;
    if (stations.size() < 2)
        return e;
    const Station &le = stations.front(), &te = stations.back();
    const double xl = le.x, yt = (te.yUpper + te.yLower) / 2.0;
    const double chord = te.x - xl;
    // Negating the comparison also rejects a NaN chord, which a test for chord <= 0.0 would let
    // through.
    if (!(chord > 0.0) || !std::isfinite(chord) || !std::isfinite(yt))
        return e;
    for (const Station &s : stations) {
        const double mid = (s.yUpper + s.yLower) / 2.0;
        const double along = (s.x - xl) / chord;
        const double thickness = std::fabs(s.yUpper - s.yLower) / chord;
        const double camber = (mid - yt) / chord;
        if (thickness > e.thickness) {
            e.thickness = thickness;
            e.thicknessX = along;
        }
        // Compared by magnitude but stored with its sign, so -0.03 replaces 0.02.
        if (std::fabs(camber) > std::fabs(e.camber)) {
            e.camber = camber;
            e.camberX = along;
        }
    }
    return e;
}

} // namespace MeanLine
