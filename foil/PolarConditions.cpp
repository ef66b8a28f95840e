#include "foil/PolarConditions.h"

namespace PolarConditions {

Polar Definition(const Polar &polar)
{
    Polar d;
    d.polarType = polar.polarType;
    d.reType = polar.reType;
    d.machType = polar.machType;
    d.reynolds = polar.reynolds;
    d.alphaSpec = polar.alphaSpec;
    d.mach = polar.mach;
    d.nCrit = polar.nCrit;
    d.xtrForcedTop = polar.xtrForcedTop;
    d.xtrForcedBottom = polar.xtrForcedBottom;
    return d;
}

bool SameDefinition(const Polar &a, const Polar &b)
{
    // A fixed-angle polar keeps a Reynolds number it never runs with; any other, an angle.
    const bool sameFirst = a.polarType == Polar::FixedAngle ? a.alphaSpec == b.alphaSpec : a.reynolds == b.reynolds;
    return a.polarType == b.polarType && a.reType == b.reType && a.machType == b.machType && sameFirst
           && a.mach == b.mach && a.nCrit == b.nCrit && a.xtrForcedTop == b.xtrForcedTop
           && a.xtrForcedBottom == b.xtrForcedBottom;
}

} // namespace PolarConditions
