// Reynolds and Mach numbers as functions of the lift coefficient, and the Karman-Tsien
// compressibility parameter.
#include "xfoil/XFoil.h"

#include <algorithm>
#include <cmath>

// Sets machCurrent and reCurrent for the given lift and hands back their lift derivatives. Type 1
// keeps a number fixed, type 2 scales it with 1/sqrt(cl), and Reynolds type 3 with 1/cl. A machRef
// of 0.4 at cl = 0.25 gives Mach 0.8 and a derivative of -1.6.
bool XFoil::mrcl(double cls, double &mDCl, double &reDCl)
{
    // Keeps the root and the divisions defined for zero or negative lift.
    const double c = std::max(cls, 0.000001);

    if (reType < 1 || reType > 3) {
        WriteLog("    mrcl:  illegal Re(cls) dependence trigger, Setting fixed Re ", true);
        reType = 1;
    }
    if (machType < 1 || machType > 3) {
        WriteLog("    mrcl:  illegal Mach(cls) dependence trigger\n Setting fixed Mach", true);
        machType = 1;
    }

    double m = machRef;
    double mCl = 0.0;
    if (machType == 2) {
        m = machRef / std::sqrt(c);
        mCl = -0.5 * m / c;
    }

    double re = reRef;
    double reCl = 0.0;
    if (reType == 2) {
        re = reRef / std::sqrt(c);
        reCl = -0.5 * re / c;
    } else if (reType == 3) {
        re = reRef / c;
        reCl = -re / c;
    }

    // CompressibilitySet needs Mach below 1. A capped value no longer varies with lift, so its
    // derivative is zero.
    if (m >= 0.99) {
        WriteLog("mrcl: Cl too low for chosen Mach(Cl) dependence\n", true);
        WriteLog("      artificially limiting mach to  0.99", true);
        m = 0.99;
        mCl = 0.0;
    }
    // Type 3 reaches this cap below cl = 0.01, type 2 below 0.0001.
    if (reRef > 0.0 && re / reRef > 100.0) {
        WriteLog("mrcl: cl too low for chosen Re(Cl) dependence\n", true);
        WriteLog(QString("      artificially limiting Re to %1\n").arg(100.0 * reRef, 0, 'f', 0), true);
        re = 100.0 * reRef;
        reCl = 0.0;
    }

    machCurrent = m;
    reCurrent = re;
    mDCl = mCl;
    reDCl = reCl;
    return true;
}

bool XFoil::CompressibilitySet()
{
    const double m2 = machCurrent * machCurrent;
    const double beta = std::sqrt(1.0 - m2);
    // Mach 0.6 gives beta = 0.8 and 0.36 / 3.24, about 0.111.
    karmanTsien = m2 / ((1.0 + beta) * (1.0 + beta));
    karmanTsienDMach2 = 1.0 / ((1.0 + beta) * (1.0 + beta)) + (2.0 * karmanTsien / (1.0 + beta)) * (0.5 / beta);
    return true;
}

double XFoil::CompressibleSpeed(double q) const
{
    const double l = karmanTsien;
    return q * (1.0 - l) / (1.0 - l * (q / qInf) * (q / qInf));
}

double XFoil::IncompressibleSpeed(double q, double qinfinity, double lambda) const
{
    // Avoids dividing by a vanishing q or lambda; for small speeds this is the limit of the full
    // formula.
    if (lambda < 0.0001 || std::fabs(q) < 0.0001)
        return q / (1.0 - lambda);
    // Inverts CompressibleSpeed by solving its quadratic; e carries the sign of q into the result.
    const double e = qinfinity * (1.0 - lambda) / (2.0 * q * lambda);
    // e (sqrt(1 + 1/(lambda e^2)) - 1) without the cancellation of the difference, which costs
    // digits when lambda e^2 is large (small lambda or small speeds).
    return qinfinity / (lambda * e * (std::sqrt(1.0 + 1.0 / (lambda * e * e)) + 1.0));
}
