#pragma once
// Shared fixtures of the boundary-layer tests: flow parameters as the global assembly sets
// them, and a central-difference comparison that reports the worst mismatch.

#include "xfoil/XFoil.h"

#include <QString>
#include <cmath>

namespace bltest {

// Boundary-layer parameters for freestream Mach number squared msq and Reynolds number re
// (qInf = 1, gamma = 1.4, Karman-Tsien parameter msq/(1 + sqrt(1 - msq))^2).
inline void setFlowParameters(XFoil &xf, double msq, double re)
{
    const double g1 = 0.4;
    const double den = 1.0 + 0.5 * g1 * msq;
    xf.blGammaMinus1 = g1;
    xf.blQInf = 1.0;
    xf.blRhoStag = std::pow(den, 1.0 / g1);
    xf.blRhoStag_msq = 0.5 * xf.blRhoStag / den;
    xf.blHStagInv = g1 * msq / den;
    xf.blHStagInv_msq = g1 / den - xf.blHStagInv * 0.5 * g1 / den;
    const double he = 1.0 - 0.5 * xf.blHStagInv;
    const double he_msq = -0.5 * xf.blHStagInv_msq;
    const double fac = std::sqrt(he * he * he) * 1.35 / (he + 0.35);
    xf.blReynolds = re * fac;
    xf.blReynolds_re = fac;
    xf.blReynolds_msq = xf.blReynolds * (1.5 / he - 1.0 / (he + 0.35)) * he_msq;
    xf.blViscosityRatio = 0.35;
    const double beta = std::sqrt(1.0 - msq);
    xf.blKarmanTsien = msq / ((1.0 + beta) * (1.0 + beta));
    xf.blKarmanTsien_msq =
        1.0 / ((1.0 + beta) * (1.0 + beta)) + msq / ((1.0 + beta) * (1.0 + beta) * (1.0 + beta)) / beta;
    xf.blNCrit = 9.0;
}

// True when the analytic derivative matches the central difference: the error, scaled by the
// variable's size, must be small against the largest scaled entry of the same row.
inline bool derivativeMatches(double analytic, double fd, double scale, double rowMax,
                              double rel = 2e-5)
{
    const double a = analytic * scale, f = fd * scale;
    return std::fabs(a - f) <= rel * std::max(std::fabs(a), std::fabs(f)) + rel * 1e-2 * rowMax
                                   + 1e-13;
}

} // namespace bltest
