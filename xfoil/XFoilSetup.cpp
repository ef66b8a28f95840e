// Analysis settings taken from a polar, with the compressibility check of a compressible polar.
#include "xfoil/XFoil.h"

#include "foil/Polar.h"

#include <algorithm>

bool XFoil::SetupFromPolar(const Polar *polar)
{
    if (!polar)
        return false;

    // With both flags down, the next StartViscousSolution finds the stagnation point and maps the
    // stations anew, and setbl begins with a fresh mrchue march.
    blInitialized = false;
    stationsMapped = false;

    reRef = polar->reynolds;
    // For other polar types alpha keeps its former value.
    if (polar->polarType == Polar::FixedAngle)
        alpha = polar->alphaSpec * pi / 180.0;
    machRef = polar->mach;
    reType = polar->reType;
    machType = polar->machType;
    alphaSpecified = true;
    qInf = 1.0;
    nCrit = polar->nCrit;
    xtrForcedTop = polar->xtrForcedTop;
    xtrForcedBottom = polar->xtrForcedBottom;

    if (machRef <= 0.000001)
        return true;
    // Reached above Mach 0.000001 only; at or below it the settings are taken without touching
    // speeds or forces.
    if (InviscidInit())
        return true;
    WriteLog("... Invalid Analysis Settings\nCpCalc: local speed too large\n Compressibility corrections invalid ", false);
    return false;
}

bool XFoil::InviscidInit()
{
    mrcl(1.0, dMachDCl, dReDCl);
    CompressibilitySet();

    const int n = nodeCount;
    bool ok = CpCalc(n, qInviscid, qInf, machCurrent, cpInviscid);
    // CpCalc stands before "&& ok" so that cpViscous is computed even when the inviscid check has
    // failed.
    if (viscous)
        ok = CpCalc(std::min(n + wakeCount, IZX - 1), qViscous, qInf, machCurrent, cpViscous) && ok;

    ComputeCl(xMomentRef, yMomentRef);
    ComputeCd();
    viscousConverged = false;
    return ok;
}
