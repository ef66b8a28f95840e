/*
 * Stateless checks that bring a setting into its usable range, or swap it for a fixed default
 * where clamping would not give a sensible value.
 */
#include "design/DesignLimits.h"

#include <algorithm>
#include <cmath>

namespace DesignLimits {

int ClampOutputCount(double count)
{
    // Handled before the conversion, since casting NaN or infinity to int is undefined. Clamping
    // as a double does the same for huge counts: 79.9 gives 79 and 1e12 gives 151.
    if (!std::isfinite(count)) return MinOutputPoints;
    return int(std::clamp(std::trunc(count), double(MinOutputPoints), double(MaxOutputPoints)));
}

bool GridUnitsUsable(double major, double minor)
{
    // The ratio limit bounds the minor lines per major step: 0.05 with 0.000004 is refused at
    // 12500.
    return std::isfinite(major) && std::isfinite(minor) && major > 1e-6 && minor > 1e-6 && minor <= major
           && major / minor < 1e4;
}

void SanitizeGridUnits(double &major, double &minor)
{
    // Both units are replaced together, so a good one is never paired with a default that does not
    // fit it.
    if (!GridUnitsUsable(major, minor)) {
        major = 0.05;
        minor = 0.01;
    }
}

int ClampWidth(int width) { return std::clamp(width, 1, 20); }

int ClampStyle(int style, int fallback) { return style >= 0 && style <= 4 ? style : fallback; }

// A width of 800 gives 650, and 100 gives 10.
double DefaultScale(int width) { return std::max(double(width) - 150.0, 10.0); }

} // namespace DesignLimits
