// Operating points from the solver's state: the same arrays and edges the views draw.

#include "xfoil/SolverPoint.h"

#include "core/MathConstants.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "xfoil/XFoil.h"

#include <algorithm>

namespace SolverPoint {

// The caller owns the returned point. The angle and the two names are set here because Fill leaves
// them alone, so code that calls Fill directly has to supply them itself.
OpPoint *Make(const XFoil &solver, const Polar &polar, const Foil *foil)
{
    if (solver.viscous && !solver.viscousConverged) return nullptr;
    auto *opp = new OpPoint;
    opp->alpha = solver.alpha * 180.0 / PI;
    opp->foilName = polar.foilName;
    opp->polarName = polar.polarName;
    Fill(*opp, solver, foil);
    return opp;
}

void Fill(OpPoint &opp, const XFoil &s, const Foil *foil)
{
    // The clamp keeps every node loop below inside the point's arrays, and a negative count
    // becomes an empty point.
    const int n = std::max(0, std::min(s.nodeCount, OpPoint::MaxNodes));
    opp.n = n;
    opp.cl = s.cl;
    opp.cm = s.cm;
    opp.cd = s.cd;
    opp.cdp = s.cdp;
    opp.xcp = s.xcp;
    opp.reynolds = s.reCurrent;
    opp.mach = s.machCurrent;
    opp.nCrit = s.nCrit;
    opp.cpMin = s.cpMin;
    opp.teFlap = foil && foil->teFlap;
    opp.leFlap = foil && foil->leFlap;
    // The solver counts nodes from 1 and the point from 0: entry 0 takes solver node 1.
    for (int k = 0; k < n; ++k) {
        opp.x[k] = s.xNode[k + 1];
        opp.y[k] = s.yNode[k + 1];
        opp.cpi[k] = s.cpInviscid[k + 1];
        opp.qi[k] = s.qInviscid[k + 1];
    }

    // Make turns an unconverged viscous run away, but a direct call can still bring one; it is
    // then filled as an inviscid point.
    const bool viscousPoint = s.viscous && s.viscousConverged;
    opp.viscous = viscousPoint;
    if (viscousPoint) {
        opp.xtr1 = s.xtrTop;
        opp.xtr2 = s.xtrBottom;
        for (int k = 0; k < n; ++k) {
            opp.cpv[k] = s.cpViscous[k + 1];
            opp.qv[k] = s.qViscous[k + 1];
        }
        opp.hasBL = true;
    }

    // This has to follow the viscous block, since the hinge moment picks cpv or cpi by
    // opp.viscous.
    if (foil && (opp.teFlap || opp.leFlap)) ComputeHingeMoment(opp, *foil);
    if (!viscousPoint) return;

    // Displacement-thickness edge along the foil, indexed by node number.
    int blCount = 0;
    // Unlike x and y above, blX and blY keep the solver's node number as index. The count includes
    // stations skipped for a bad index: trailing-edge stations 80 and 70 give 79 + 69 = 148.
    for (int side = 1; side <= 2; ++side) {
        const int te = std::min(s.blTEStation[side], XFoil::BLStationSlots - 1);
        for (int k = 2; k <= te; ++k) {
            const int i = s.blStationPanel[k][side];
            if (i < 0 || i >= OpPoint::MaxNodes || i >= XFoil::IZX) continue;
            const double d = s.blDstar[k][side];
            opp.blX[i] = s.xNode[i] + s.nxNode[i] * d;
            opp.blY[i] = s.yNode[i] + s.nyNode[i] * d;
        }
        blCount += std::max(0, te - 1);
    }
    opp.blLast = blCount;

    // The wake edges: the wake's displacement thickness is split between the two sides in the
    // proportions they bring to the trailing edge.
    const int teTop = std::min(s.blTEStation[1], XFoil::BLStationSlots - 1);
    // One slot less than for the top, because teBot + 1, the first wake station on side 2, is read
    // below.
    const int teBot = std::min(s.blTEStation[2], XFoil::BLStationSlots - 2);
    const int last = std::min(s.blStationCount[2], XFoil::BLStationSlots - 1);
    const double dTop = s.blDstar[teTop][1];
    const double dBot = s.blDstar[teBot][2];
    const double dWake = s.blDstar[teBot + 1][2];
    // Half the trailing-edge gap goes to each side. With dTop 0.004, dBot 0.002, a gap of 0.002
    // and dWake 0.008, e is 0.625 and f is 0.375; a zero dWake keeps equal halves.
    const double h = 0.5 * s.teGapNormal;
    double e = 0.5, f = 0.5;
    if (dWake != 0.0) {
        e = (dTop + h) / dWake;
        f = (dBot + h) / dWake;
    }
    auto nodeOf = [&s](int k, int side) {
        const int i = s.blStationPanel[k][side];
        return (i >= 0 && i < XFoil::IZX) ? i : 0;
    };
    const int it = nodeOf(teTop, 1), ib = nodeOf(teBot, 2);
    // Entry 0 starts each edge at its own surface's trailing-edge node, along that node's normal.
    // Later entries share one wake line, so its single normal is taken with opposite signs.
    opp.wakeTopX[0] = s.xNode[it] + s.nxNode[it] * dTop;
    opp.wakeTopY[0] = s.yNode[it] + s.nyNode[it] * dTop;
    opp.wakeBottomX[0] = s.xNode[ib] + s.nxNode[ib] * dBot;
    opp.wakeBottomY[0] = s.yNode[ib] + s.nyNode[ib] * dBot;
    int j = 1;
    for (int k = teBot + 1; k <= last && j < OpPoint::MaxWakePoints; ++k, ++j) {
        const int i = nodeOf(k, 2);
        const double d = s.blDstar[k][2];
        opp.wakeTopX[j] = s.xNode[i] - e * d * s.nxNode[i];
        opp.wakeTopY[j] = s.yNode[i] - e * d * s.nyNode[i];
        opp.wakeBottomX[j] = s.xNode[i] + f * d * s.nxNode[i];
        opp.wakeBottomY[j] = s.yNode[i] + f * d * s.nyNode[i];
    }
    // Entry 0 counts too: teBot 70 and last 90 give 21 points. The bound j holds when the point's
    // arrays fill up first.
    opp.wakeTopCount = opp.wakeBottomCount = std::max(1, std::min(last - teBot + 1, j));
}

void ComputeHingeMoment(OpPoint &opp, const Foil &foil)
{
    if (!foil.teFlap) return;

    // Hinge positions are percentages: teYHinge 50 between surfaces at -0.02 and 0.04 puts the
    // hinge at y = 0.01.
    const double xh = foil.teXHinge / 100.0;
    const double yLow = foil.BaseLowerY(xh), yUp = foil.BaseUpperY(xh);
    const double yh = yLow + (yUp - yLow) * foil.teYHinge / 100.0;
    const double *cp = opp.viscous ? opp.cpv : opp.cpi;
    const int n = std::min(foil.n, opp.n);

    double m = 0.0, fx = 0.0, fy = 0.0;
    for (int i = 1; i < n; ++i) {
        // A panel counts only if both ends lie behind the hinge, so one straddling it is left out
        // whole.
        if (foil.x[i - 1] <= xh || foil.x[i] <= xh) continue;
        const double c = 0.5 * (cp[i - 1] + cp[i]);
        const double dx = foil.x[i] - foil.x[i - 1];
        const double dy = foil.y[i] - foil.y[i - 1];
        const double xm = 0.5 * (foil.x[i] + foil.x[i - 1]);
        const double ym = 0.5 * (foil.y[i] + foil.y[i - 1]);
        // A panel (dx, dy) with mean pressure c carries the force (-c dy, c dx); m sums its moment
        // about the hinge, positive counter-clockwise.
        m += c * ((xm - xh) * dx + (ym - yh) * dy);
        fx -= c * dy;
        fy += c * dx;
    }
    opp.teHingeMoment = m;
    opp.hingeForceX = fx;
    opp.hingeForceY = fy;
}

bool EntersPolar(const OpPoint &opp, const Polar &polar)
{
    if (polar.polarType == Polar::FixedLift || polar.polarType == Polar::FixedReCl) return opp.reynolds < 1.0e8;
    return true;
}

} // namespace SolverPoint
