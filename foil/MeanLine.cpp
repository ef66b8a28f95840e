#include "foil/MeanLine.h"

#include <cmath>

namespace MeanLine {

Extrema Of(const std::vector<Station> &stations)
{
    Extrema e;
    if (stations.size() < 2)
        return e;
    const Station &le = stations.front(), &te = stations.back();
    const double xl = le.x, yl = (le.yUpper + le.yLower) / 2.0;
    const double cx = te.x - xl, cy = (te.yUpper + te.yLower) / 2.0 - yl;
    const double chord2 = cx * cx + cy * cy;
    if (!(chord2 > 0.0) || !std::isfinite(chord2))
        return e;
    const double chord = std::sqrt(chord2);
    for (const Station &s : stations) {
        const double mid = (s.yUpper + s.yLower) / 2.0;
        const double dx = s.x - xl, dy = mid - yl;
        const double along = (dx * cx + dy * cy) / chord2;
        const double thickness = std::fabs(s.yUpper - s.yLower) / chord;
        const double camber = (dy * cx - dx * cy) / chord2;
        if (thickness > e.thickness) {
            e.thickness = thickness;
            e.thicknessX = along;
        }
        if (std::fabs(camber) > std::fabs(e.camber)) {
            e.camber = camber;
            e.camberX = along;
        }
    }
    return e;
}

} // namespace MeanLine
