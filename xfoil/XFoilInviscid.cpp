// One inviscid operating point: vorticity at a given angle or lift coefficient, Karman-Tsien
// pressures, force and moment integration, hinge moment and minimum Cp.
#include "xfoil/XFoil.h"

#include "core/TaskFeedback.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// Computes an inviscid operating point by superposing two unit solutions, one weighted by
// cos(alpha) and one by sin(alpha), so a new angle needs no new matrix solve. The resulting
// surface vorticity feeds ComputeCl, which integrates compressible pressures into lift, moment and
// the derivatives that the Newton loops divide by. Specal holds alpha and iterates on the lift
// that sets the Mach number; Speccl holds the lift and iterates on alpha. Both check readiness
// first and finish with pressures, then the hinge moment if a hinge is set. State is passed
// through XFoil members, so vorticity must be refreshed after alpha changes and before ComputeCl
// runs.
void XFoil::setVorticityAtAlpha()
{
    const int n = nodeCount;
    cosAlpha = std::cos(alpha);
    sinAlpha = std::sin(alpha);
    for (int i = 1; i <= n; ++i) {
        surfaceVorticity[i] = cosAlpha * vorticityUnit[i][1] + sinAlpha * vorticityUnit[i][2];
        // Derivative of the line above with respect to alpha; ComputeCl turns it into clAlpha, the
        // slope Speccl steps with.
        surfaceVorticityAlpha[i] = -sinAlpha * vorticityUnit[i][1] + cosAlpha * vorticityUnit[i][2];
    }
    // Row n + 1 of the unit solutions holds the stream function constant, which superposes with
    // the same weights as the node values.
    psi0 = cosAlpha * vorticityUnit[n + 1][1] + sinAlpha * vorticityUnit[n + 1][2];
}

// Applies the Karman-Tsien correction to speeds in entries 1 to count. The Mach number must be
// below 1, or beta is zero or not a number. At Mach 0.6, beta is 0.8 and bfac 0.1, so a stagnation
// point with q = 0 gets cp = 1 / 0.9 = 1.11 instead of 1.
bool XFoil::CpCalc(int count, const double q[], double qinf, double mach, double cp[])
{
    const double beta = std::sqrt(1.0 - mach * mach);
    const double bfac = 0.5 * mach * mach / (1.0 + beta);
    const int last = std::min(count, IZX - 1);

    bool denneg = false;
    for (int i = 1; i <= last; ++i) {
        const double cpinc = 1.0 - (q[i] / qinf) * (q[i] / qinf);
        const double den = beta + bfac * cpinc;
        cp[i] = cpinc / den;
        // The correction breaks down once the denominator reaches zero. At Mach 0.6 that takes
        // cpinc = -8, a local speed three times qinf. The loop runs on, so one warning covers the
        // whole array.
        if (den <= 0.0)
            denneg = true;
    }

    if (denneg) {
        const QString text =
            QCoreApplication::translate("QXDirect", "CpCalc: local speed too larger\n Compressibility corrections invalid") + "\n";
        WriteLog(text, true);
        TaskFeedback::Warn(feedback, QCoreApplication::translate("QXDirect", "Warning"), text);
        return false;
    }
    return true;
}

// Integrates pressure over the closed contour in axes turned by alpha, taking moments about (xRef,
// yRef). It reads the surface vorticity and its alpha derivative, so setVorticityAtAlpha must have
// run for the current angle. With no nodes it leaves all results at zero.
bool XFoil::ComputeCl(double xRef, double yRef)
{
    const int n = nodeCount;
    const double ca = std::cos(alpha);
    const double sa = std::sin(alpha);

    const double mach2 = machCurrent * machCurrent;
    const double beta = std::sqrt(1.0 - mach2);
    // The suffix Msq marks derivatives with respect to Mach squared, not Mach; Specal converts
    // them with the factor 2 * machCurrent.
    const double betaMsq = -0.5 / beta;
    const double bfac = 0.5 * mach2 / (1.0 + beta);
    const double bfacMsq = 0.5 / (1.0 + beta) - bfac / (1.0 + beta) * betaMsq;

    cl = 0.0;
    cm = 0.0;
    cdp = 0.0;
    clAlpha = 0.0;
    clMach2 = 0.0;
    xcp = 0.0;
    if (n <= 0)
        return true;

    auto pressure = [&](int i, double &cpv, double &cpMsq, double &cpAlf) {
        const double qr = surfaceVorticity[i] / qInf;
        const double cginc = 1.0 - qr * qr;
        const double den = beta + bfac * cginc;
        cpv = cginc / den;
        cpMsq = -cpv / den * (betaMsq + bfacMsq * cginc);
        const double cpincAlf = -2.0 * surfaceVorticity[i] * surfaceVorticityAlpha[i] / (qInf * qInf);
        cpAlf = (1.0 - bfac * cpv) / den * cpincAlf;
    };

    double cpi, cpiMsq, cpiAlf;
    pressure(1, cpi, cpiMsq, cpiAlf);

    double xcpSum = 0.0;
    for (int i = 1; i <= n; ++i) {
        // The last panel wraps from node n back to node 1, closing the contour across the trailing
        // edge.
        const int ip = i == n ? 1 : i + 1;
        double cpp, cppMsq, cppAlf;
        pressure(ip, cpp, cppMsq, cppAlf);

        const double dx = (xNode[ip] - xNode[i]) * ca + (yNode[ip] - yNode[i]) * sa;
        const double dy = (yNode[ip] - yNode[i]) * ca - (xNode[ip] - xNode[i]) * sa;
        const double dg = cpp - cpi;

        const double xm = 0.5 * (xNode[ip] + xNode[i]);
        const double ym = 0.5 * (yNode[ip] + yNode[i]);
        const double ax = (xm - xRef) * ca + (ym - yRef) * sa;
        const double ay = (ym - yRef) * ca - (xm - xRef) * sa;
        const double ag = 0.5 * (cpp + cpi);

        cl += dx * ag;
        cdp -= dy * ag;
        // The terms in dg / 12 make the moment exact for pressure varying linearly along a panel.
        // With Cp rising from 0 to 1 over x from 0 to 1 and the reference at 0, 0.5 * 0.5 + 1/12
        // gives the exact 1/3, where the midpoint product alone gives 1/4.
        cm -= dx * (ag * ax + dg * dx / 12.0) + dy * (ag * ay + dg * dy / 12.0);
        xcpSum += dx * ag * xm;

        // The ag * dy term arises because the axes turn with alpha: the derivative of dx with
        // respect to alpha is dy.
        clAlpha += 0.5 * dx * (cppAlf + cpiAlf) + ag * dy;
        clMach2 += 0.5 * dx * (cppMsq + cpiMsq);

        // The end values become the next panel's start values, so each node's pressure is not
        // worked out twice.
        cpi = cpp;
        cpiMsq = cppMsq;
        cpiAlf = cppAlf;
    }

    // A lift of exactly zero has no centre of pressure, so xcp is set to 0 rather than dividing by
    // zero.
    xcp = std::fabs(cl) > 0.0 ? xcpSum / cl : 0.0;
    return true;
}

bool XFoil::HingeMoment()
{
    const int n = nodeCount;
    if (n < 2)
        return false;
    const double *cp = viscous ? cpViscous : cpInviscid;
    const double xh = xHinge;
    const double yh = yHinge;

    // Both inversions look for x = xh; the starting values, one near each end of the arc length,
    // steer them to the top and bottom crossings.
    double stop = xh;
    double sbot = sNode[n] - xh;
    Sinvrt(stop, xh, xNode, xNodeDeriv, sNode, n);
    Sinvrt(sbot, xh, xNode, xNodeDeriv, sNode, n);
    const double xtop = SplineEval(stop, xNode, xNodeDeriv, sNode, n);
    const double ytop = SplineEval(stop, yNode, yNodeDeriv, sNode, n);
    const double xbot = SplineEval(sbot, xNode, xNodeDeriv, sNode, n);
    const double ybot = SplineEval(sbot, yNode, yNodeDeriv, sNode, n);

    auto segment = [&](double xa, double ya, double xb, double yb, double p) {
        const double dx = xb - xa;
        const double dy = yb - ya;
        const double xm = 0.5 * (xa + xb);
        const double ym = 0.5 * (ya + yb);
        // Moment about the hinge of a uniform pressure on a straight segment. The sign follows the
        // direction of travel: from the hinge to a point 0.2 behind it at p = 1 gives 0.1 * 0.2 =
        // 0.02, and the reverse gives -0.02.
        return p * ((xm - xh) * dx + (ym - yh) * dy);
    };

    hingeMoment = 0.0;
    for (int i = 2; i <= n; ++i) {
        // Panels lying wholly between the two crossings belong to the part ahead of the hinge and
        // carry no load on the flap.
        if (sNode[i - 1] >= stop && sNode[i] <= sbot)
            continue;
        const double p = 0.5 * (cp[i] + cp[i - 1]);
        hingeMoment += segment(xNode[i - 1], yNode[i - 1], xNode[i], yNode[i], p);
    }

    // the stretch of the top side from the last node to the top end of the flap
    {
        int i = 2;
        while (i < n && sNode[i] < stop)
            ++i;
        const double ds = sNode[i] - sNode[i - 1];
        // Linear interpolation of Cp at the crossing. With nodes at s = 0.20 and 0.30 and stop =
        // 0.225, frac is 0.25, so cps takes a quarter of cp[i] and three quarters of cp[i - 1].
        // Coincident nodes give ds = 0 and use cp[i - 1].
        const double frac = ds != 0.0 ? (stop - sNode[i - 1]) / ds : 0.0;
        const double cps = frac * cp[i] + (1.0 - frac) * cp[i - 1];
        const double p = 0.5 * (cps + cp[i - 1]);
        hingeMoment += segment(xNode[i - 1], yNode[i - 1], xtop, ytop, p);
        hingeMoment += segment(xtop, ytop, xh, yh, p);
    }
    // the stretch of the bottom side from the bottom end of the flap to the next node
    {
        int i = n;
        // Searches backwards from the end for the panel whose start lies before sbot, stopping at
        // i = 2 so that i - 1 stays a valid node.
        while (i > 2 && !(sNode[i - 1] < sbot))
            --i;
        const double ds = sNode[i] - sNode[i - 1];
        const double frac = ds != 0.0 ? (sbot - sNode[i - 1]) / ds : 0.0;
        const double cps = frac * cp[i] + (1.0 - frac) * cp[i - 1];
        const double p = 0.5 * (cps + cp[i]);
        hingeMoment += segment(xbot, ybot, xNode[i], yNode[i], p);
        hingeMoment += segment(xh, yh, xbot, ybot, p);
    }
    // trailing-edge base
    hingeMoment += segment(xNode[n], yNode[n], xNode[1], yNode[1], 0.5 * (cp[1] + cp[n]));
    return true;
}

bool XFoil::ComputeCpAndHinge()
{
    const int count = std::min(nodeCount + wakeCount, IZX - 1);
    CpCalc(count, qInviscid, qInf, machCurrent, cpInviscid);
    CpCalc(count, qViscous, qInf, machCurrent, cpViscous);
    // HingeMoment reads the pressure array chosen by the viscous flag, so it has to follow both
    // CpCalc calls.
    if (hingeSet)
        HingeMoment();
    return true;
}

bool XFoil::FindMinCp()
{
    const int count = std::min(nodeCount + wakeCount, IZX - 1);
    const double *cp = viscous ? cpViscous : cpInviscid;
    cpMin = 0.0;
    if (count < 1)
        return true;
    // Starting from the first entry rather than zero gives the true minimum even when all
    // pressures are positive.
    cpMin = cp[1];
    for (int i = 2; i <= count; ++i)
        if (cp[i] < cpMin)
            cpMin = cp[i];
    return true;
}

namespace {

bool analysable(const XFoil &xf)
{
    return xf.nodeCount >= 3 && xf.nodeCount <= XFoil::MaxNodes;
}

// What an operating point needs before it is solved: a valid foil, its unit vorticities and,
// for a viscous point, the source rows. A failure says why, in the caller's name.
bool readyToSolve(XFoil &xf, const char *caller)
{
    xf.inviscidError.clear();
    if (!analysable(xf)) {
        xf.inviscidError = QString(caller) + ": no valid analysis foil";
        return false;
    }
    // An existing factored solution is reused; UnitVorticity runs only when either flag is unset.
    const bool solved = (xf.unitVorticityValid && xf.vortexMatrixFactored) || xf.UnitVorticity();
    if (!solved || (xf.viscous && !xf.BuildSourceRows())) {
        xf.inviscidError = QString(caller) + ": the panel system could not be solved";
        return false;
    }
    return true;
}

// Pressures of a solved point, along the wake too when viscous, and the hinge moment.
void pointPressures(XFoil &xf)
{
    const int n = xf.nodeCount;
    if (xf.viscous) {
        const int count = std::min(n + xf.wakeCount, XFoil::IZX - 1);
        xf.CpCalc(count, xf.qInviscid, xf.qInf, xf.machCurrent, xf.cpInviscid);
        xf.CpCalc(count, xf.qViscous, xf.qInf, xf.machCurrent, xf.cpViscous);
    } else {
        xf.CpCalc(n, xf.qInviscid, xf.qInf, xf.machCurrent, xf.cpInviscid);
    }
    if (xf.hingeSet)
        xf.HingeMoment();
}

} // namespace

// Solves at fixed alpha. Lift depends on Mach while Mach may depend on lift, so clm is the trial
// lift that sets Mach and the loop drives it towards the integrated cl.
bool XFoil::Specal()
{
    if (!readyToSolve(*this, "Specal"))
        return false;

    setVorticityAtAlpha();
    TEGeometry();
    InviscidSpeeds();

    // Newton iteration on the lift coefficient that sets the Mach number.
    double clm = 1.0;
    double mCl = 0.0, reCl = 0.0;
    mrcl(clm, mCl, reCl);
    CompressibilitySet();
    ComputeCl(xMomentRef, yMomentRef);

    bool converged = false;
    for (int iter = 1; iter <= 20; ++iter) {
        // Newton step on cl(clm) - clm = 0, with the chain rule d(M²)/d(clm) = 2 * M * mCl. If
        // Mach does not vary with lift, mCl is 0 and the step is simply cl - clm: from 1.0 with cl
        // = 0.5 it lands on 0.5, and the next pass confirms it.
        const double dclm = (cl - clm) / (1.0 - clMach2 * 2.0 * machCurrent * mCl);
        const double clm1 = clm;
        relaxation = 1.0;
        for (int itcl = 1; itcl <= 12; ++itcl) {
            clm = clm1 + relaxation * dclm;
            mrcl(clm, mCl, reCl);
            // Stop unless the Mach number was capped at its limit.
            if (machType == 1 || machCurrent == 0.0 || mCl != 0.0)
                break;
            // Halves the step and retries from clm1, up to 12 times, so the trial lift can back
            // away from the Mach limit.
            relaxation *= 0.5;
        }
        CompressibilitySet();
        ComputeCl(xMomentRef, yMomentRef);
        if (std::fabs(dclm) <= 0.000001) {
            converged = true;
            break;
        }
    }

    if (!converged) {
        WriteLog("Specal:  MInf convergence failed\n", true);
        inviscidError = "Specal:  MInf convergence failed";
        return false;
    }

    // Evaluates Mach and Reynolds once more at the integrated cl and keeps their lift derivatives
    // in the members.
    mrcl(cl, dMachDCl, dReDCl);
    CompressibilitySet();
    ComputeCl(xMomentRef, yMomentRef);

    pointPressures(*this);
    for (int i = 1; i <= nodeCount; ++i)
        foilSpeed[i] = surfaceVorticity[i];
    return true;
}

// Solves for the angle giving clSpecified, starting from the alpha already held. The member itself
// is updated, so after a failure it keeps the last iterate.
bool XFoil::Speccl()
{
    if (!readyToSolve(*this, "Speccl"))
        return false;

    // The Mach number stays at its value for the target lift throughout.
    mrcl(clSpecified, dMachDCl, dReDCl);
    CompressibilitySet();

    setVorticityAtAlpha();
    ComputeCl(xMomentRef, yMomentRef);

    bool converged = false;
    for (int iter = 1; iter <= 20; ++iter) {
        // Newton step using the lift slope at fixed Mach. With a target of 0.5, cl = 0.39 and
        // clAlpha = 6.6, alpha rises by 0.0167 radians.
        const double dalfa = (clSpecified - cl) / clAlpha;
        relaxation = 1.0;
        alpha += dalfa;
        setVorticityAtAlpha();
        ComputeCl(xMomentRef, yMomentRef);
        if (std::fabs(dalfa) <= 0.000001) {
            converged = true;
            break;
        }
    }

    if (!converged) {
        WriteLog("Speccl:  cl convergence failed", true);
        inviscidError = "Speccl:  cl convergence failed";
        return false;
    }

    // These wait until alpha has converged, since the lift iteration needs only the vorticity,
    // while pointPressures reads the final speeds.
    TEGeometry();
    InviscidSpeeds();

    pointPressures(*this);
    return true;
}
