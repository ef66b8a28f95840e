// Boundary-layer stations: stagnation point, station map, arc lengths, edge speeds, trip
// position, and the two single-pass marches (prescribed edge speed, prescribed mass defect).

#include "xfoil/XFoil.h"

#include "core/TaskFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Gaussian elimination with partial pivoting; with the size known at compile time (the
// stations' four equations) the loops unroll, the operations staying the same.
template <int Fixed>
inline void eliminateLocal(int size, double a[][6], double b[])
{
    // A Fixed of 0 falls back to the run-time size. Rows and columns count from 1, so index 0 of a
    // and b is not touched.
    const int n = Fixed > 0 ? Fixed : size;
    for (int np = 1; np <= n - 1; ++np) {
        int nx = np;
        for (int l = np + 1; l <= n; ++l)
            if (std::fabs(a[l][np]) > std::fabs(a[nx][np]))
                nx = l;
        // The row swap and the scaling of the pivot row are done in one pass. The old entry of row
        // np moves to row nx, where the elimination below picks it up as its multiplier. The
        // scaled diagonal would be 1 and is not stored, since nothing reads it again.
        const double pivot = 1.0 / a[nx][np];
        a[nx][np] = a[np][np];
        for (int l = np + 1; l <= n; ++l) {
            const double t = a[nx][l] * pivot;
            a[nx][l] = a[np][l];
            a[np][l] = t;
        }
        {
            const double t = b[nx] * pivot;
            b[nx] = b[np];
            b[np] = t;
        }
        for (int k = np + 1; k <= n; ++k) {
            const double z = a[k][np];
            for (int l = np + 1; l <= n; ++l)
                a[k][l] -= z * a[np][l];
            b[k] -= z * b[np];
        }
    }
    // The loop above stops at row n - 1, so the last row is still unscaled and gets its division
    // here, before the back substitution starts from it.
    b[n] /= a[n][n];
    // Back substitution runs upwards, because row np needs the finished unknowns np + 1 to n. The
    // solution replaces the right-hand side in b.
    for (int np = n - 1; np >= 1; --np)
        for (int l = np + 1; l <= n; ++l)
            b[np] -= a[np][l] * b[l];
}

} // namespace

// Returns the whole boundary-layer state to zero: both working stations, the saved ones, the
// stagnation data, the station map, the per-station results and, through ResetViscousSystem, the
// Newton system. A station array added to the class needs its line here too, or it keeps values
// from the previous case.
void XFoil::ResetBoundaryLayer()
{
    blStation1 = blStation2 = BLStation();
    for (BLStation &s : blStationSaved)
        s = BLStation();
    stagnationIndex = 0;
    stagnationArcLength = stagnationDsDq1 = stagnationDsDq2 = 0.0;
    std::memset(blTEStation, 0, sizeof(blTEStation));
    std::memset(blStationCount, 0, sizeof(blStationCount));
    std::memset(blStationPanel, 0, sizeof(blStationPanel));
    std::memset(blPanelSign, 0, sizeof(blPanelSign));
    std::memset(blSystemLine, 0, sizeof(blSystemLine));
    blSystemSize = 0;
    std::memset(blXi, 0, sizeof(blXi));
    std::memset(wakeGap, 0, sizeof(wakeGap));
    std::memset(blUeInviscid, 0, sizeof(blUeInviscid));
    std::memset(blUeInviscidDAlpha, 0, sizeof(blUeInviscidDAlpha));
    std::memset(blUe, 0, sizeof(blUe));
    std::memset(blTheta, 0, sizeof(blTheta));
    std::memset(blDstar, 0, sizeof(blDstar));
    std::memset(blCtau, 0, sizeof(blCtau));
    std::memset(blMass, 0, sizeof(blMass));
    std::memset(blTau, 0, sizeof(blTau));
    std::memset(blDissipation, 0, sizeof(blDissipation));
    std::memset(blCtauEq, 0, sizeof(blCtauEq));
    std::memset(blTransitionStation, 0, sizeof(blTransitionStation));
    std::memset(blTransitionXi, 0, sizeof(blTransitionXi));
    std::memset(blTransitionForced, 0, sizeof(blTransitionForced));
    ResetViscousSystem();
}

// Takes the first panel on which the surface vorticity goes from zero or positive to negative, and
// places the zero crossing by linear interpolation. It also gives the derivatives of the
// crossing's arc length with respect to the two end values. The iblpan map and the BLArcLength
// distances are built on these results, so this runs first.
void XFoil::stfind()
{
    const int n = nodeCount;
    int ist = 0;
    for (int i = 1; i <= n - 1; ++i) {
        if (surfaceVorticity[i] >= 0.0 && surfaceVorticity[i + 1] < 0.0) {
            ist = i;
            break;
        }
    }
    // Nodes count from 1, so 0 means that no sign change was found. The middle node then stands
    // in, and the limits further down keep the point inside that panel even though the
    // interpolation may land outside it.
    if (ist == 0) {
        WriteLog("stfind: Stagnation point not found. Continuing ...\n", true);
        ist = n / 2;
    }
    stagnationIndex = ist;
    if (ist < 1 || ist + 1 > n) {
        // no panel at all: nothing to place the point on
        stagnationArcLength = stagnationDsDq1 = stagnationDsDq2 = 0.0;
        return;
    }

    // With end values 0.2 and -0.6 on a panel 0.04 long, dgam is -0.8 and the point lies 0.04 *
    // 0.2 / 0.8 = 0.01 behind the first node. The interpolation starts from the end with the
    // smaller magnitude; both forms describe the same point, but this one subtracts the smaller
    // correction.
    const double dgam = surfaceVorticity[ist + 1] - surfaceVorticity[ist];
    const double ds = sNode[ist + 1] - sNode[ist];
    double sst;
    if (surfaceVorticity[ist] < -surfaceVorticity[ist + 1])
        sst = sNode[ist] - ds * (surfaceVorticity[ist] / dgam);
    else
        sst = sNode[ist + 1] - ds * (surfaceVorticity[ist + 1] / dgam);

    // keep the point strictly inside the panel
    if (sst <= sNode[ist])
        sst = sNode[ist] + 1.0e-7;
    // The margin keeps the first station on either side at a positive distance from the stagnation
    // point. mrchue divides by that distance, so a point exactly on a node would break its
    // starting values.
    if (sst >= sNode[ist + 1])
        sst = sNode[ist + 1] - 1.0e-7;

    stagnationArcLength = sst;
    // Derivatives of the interpolated position with respect to the vorticity at nodes ist and ist
    // + 1. In the example above they are -0.03 / -0.8 = 0.0375 and -0.01 / -0.8 = 0.0125.
    stagnationDsDq1 = (sst - sNode[ist + 1]) / dgam;
    stagnationDsDq2 = (sNode[ist] - sst) / dgam;
}

// Builds the table from station and side to node. Station 1 is the stagnation point itself and has
// no node; station 2 is the first node on its side. With 160 nodes, stagnationIndex 80 and 20 wake
// nodes, both trailing edges are station 81, side 1 ends there, and side 2 runs on to station 101.
// Returns false, with stationsMapped false, if the map does not fit.
bool XFoil::iblpan()
{
    const int n = nodeCount;
    const int ist = stagnationIndex;
    const int nw = wakeCount;
    // Cleared before the checks, so that an early return cannot leave the flag of an older map
    // standing.
    stationsMapped = false;

    // The arrays hold stations 1..BLStationSlots-1 on each side, the plotting copies of the
    // wake on side 1 included: refuse the map before anything is written past them.
    const int te1 = ist + 1;
    // Side 2 owns the n - ist nodes after the stagnation panel, and its numbering starts at 2,
    // hence the extra 1. Side 1 has ist nodes and ends at ist + 1 for the same reason.
    const int te2 = n - ist + 1;
    const int needed = std::max(te1, te2) + nw;
    if (ist < 1 || ist >= n || nw < 0 || needed > BLStationSlots - 1) {
        WriteLog("iblpan :  ***  bl array overflow", true);
        WriteLog(QString("Increase IVX to at least %1\n").arg(needed), true);
        return false;
    }

    // side 1: from the stagnation point up to the upper trailing edge
    for (int i = ist, ibl = 2; i >= 1; --i, ++ibl) {
        blStationPanel[ibl][1] = i;
        // The sign turns the surface speed, which changes sign at the stagnation point, into an
        // edge speed that is positive in the direction away from that point on both sides.
        blPanelSign[ibl][1] = 1.0;
    }
    blTEStation[1] = te1;
    blStationCount[1] = te1;

    // side 2: down to the lower trailing edge, then the wake
    for (int i = ist + 1, ibl = 2; i <= n; ++i, ++ibl) {
        blStationPanel[ibl][2] = i;
        blPanelSign[ibl][2] = -1.0;
    }
    blTEStation[2] = te2;
    for (int iw = 1; iw <= nw; ++iw) {
        // Wake nodes follow the airfoil nodes in the node arrays, so wake node iw has index n +
        // iw.
        blStationPanel[te2 + iw][2] = n + iw;
        blPanelSign[te2 + iw][2] = -1.0;
    }
    blStationCount[2] = te2 + nw;

    // plotting copies of the wake on side 1; no solver loop visits them
    for (int iw = 1; iw <= nw; ++iw) {
        // blStationCount[1] stays at the trailing edge, which is why loops up to that count do not
        // reach these entries and the wake is solved once, on side 2.
        blStationPanel[te1 + iw][1] = blStationPanel[te2 + iw][2];
        blPanelSign[te1 + iw][1] = 1.0;
    }

    stationsMapped = true;
    return true;
}

bool XFoil::iblsys()
{
    int iv = 0;
    for (int is = 1; is <= 2; ++is)
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl)
            blSystemLine[ibl][is] = ++iv;
    blSystemSize = iv;
    if (iv > BLSystemSlots - 1) {
        WriteLog("*** iblsys: bl system array overflow. ***", true);
        return false;
    }
    return true;
}

// Fills blXi with the distance from the stagnation point along each side and then along the wake,
// and derives wakeGap from it. Arc length grows from node 1 to node n, so side 1 subtracts the
// node value and side 2 subtracts the stagnation value; both distances come out positive.
void XFoil::BLArcLength()
{
    const int n = nodeCount;
    const double sst = stagnationArcLength;
    blXi[1][1] = blXi[1][2] = 0.0;
    for (int ibl = 2; ibl <= blTEStation[1]; ++ibl)
        blXi[ibl][1] = sst - sNode[blStationPanel[ibl][1]];
    for (int ibl = 2; ibl <= blTEStation[2]; ++ibl)
        blXi[ibl][2] = sNode[blStationPanel[ibl][2]] - sst;

    // wake: straight distances between the wake nodes
    const int te2 = blTEStation[2];
    if (blStationCount[2] > te2) {
        // The first wake station sits at the same distance as the trailing edge. This interval has
        // zero length: the marches join the two surface layers there with TESystem instead of
        // integrating across it.
        blXi[te2 + 1][2] = blXi[te2][2];
        for (int ibl = te2 + 2; ibl <= blStationCount[2]; ++ibl) {
            const int i = blStationPanel[ibl][2], im = blStationPanel[ibl - 1][2];
            const double dx = xNode[i] - xNode[im], dy = yNode[i] - yNode[im];
            blXi[ibl][2] = blXi[ibl - 1][2] + std::sqrt(dx * dx + dy * dy);
        }
    }

    // dead-air region behind a blunt trailing edge, closing over 2.5 gap heights
    const double crs = (xNodeDeriv[1] * yNodeDeriv[n] - yNodeDeriv[1] * xNodeDeriv[n])
                       / std::sqrt((xNodeDeriv[1] * xNodeDeriv[1] + yNodeDeriv[1] * yNodeDeriv[1])
                                   * (xNodeDeriv[n] * xNodeDeriv[n] + yNodeDeriv[n] * yNodeDeriv[n]));
    // crs is the sine of the angle between the surface tangents at the first and last node, and
    // this turns it into the tangent of that angle. The tiny floor avoids a division by zero when
    // the tangents are perpendicular.
    double dwdxte = crs / std::sqrt(std::max(1.0 - crs * crs, 1e-300));
    // The limits are -1.2 and 1.2. At -1.2 the coefficient aa reaches 0; any lower and the gap
    // cubic would become negative near its closing end.
    dwdxte = std::clamp(dwdxte, -3.0 / 2.5, 3.0 / 2.5);
    // The coefficients always add up to 1, so the gap equals h at the trailing edge, starts there
    // with slope dwdxte, and closes with zero slope. For parallel tangents they are 3 and -2, and
    // halfway along the gap is (3 - 1) * 0.25 = 0.5 of h.
    const double aa = 3.0 + 2.5 * dwdxte;
    const double bb = -2.0 - 2.5 * dwdxte;
    for (int iw = 1; iw <= wakeCount && iw <= IWX; ++iw) {
        if (sharpTE || n < 1) {
            wakeGap[iw] = 0.0;
            continue;
        }
        const double h = teGapNormal;
        // zn falls from 1 at the trailing edge to 0 at 2.5 gap heights behind it. A zero height
        // would divide by zero, so it is given -1, which the next line turns into no gap.
        const double zn = h != 0.0 ? 1.0 - (blXi[te2 + iw][2] - blXi[te2][2]) / (2.5 * h) : -1.0;
        wakeGap[iw] = zn >= 0.0 ? h * (aa + bb * zn) * zn * zn : 0.0;
    }
}

// Carries the inviscid node speeds and their qInviscidAlpha counterparts over to the stations,
// with the sign from blPanelSign. It relies on a current map from iblpan and has to be repeated
// whenever the map or the node speeds change.
void XFoil::InviscidEdgeSpeed()
{
    for (int is = 1; is <= 2; ++is) {
        blUeInviscid[1][is] = blUeInviscidDAlpha[1][is] = 0.0;
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl) {
            const int i = blStationPanel[ibl][is];
            blUeInviscid[ibl][is] = blPanelSign[ibl][is] * qInviscid[i];
            blUeInviscidDAlpha[ibl][is] = blPanelSign[ibl][is] * qInviscidAlpha[i];
        }
    }
}

// Sets blForcedXi, the trip position on the given side measured from the stagnation point in the
// same way as blXi. It needs BLArcLength to have run, and it overwrites the shared work arrays w1
// to w4. Each march calls it once per side before its first station.
void XFoil::ForcedTransition(int side)
{
    const int te = blTEStation[side];
    const double xtr = side == 1 ? xtrForcedTop : xtrForcedBottom;
    // A trip at or behind the full chord means no trip on the surface, which is expressed by
    // placing it at the trailing edge.
    if (xtr >= 1.0) {
        blForcedXi = blXi[te][side];
        return;
    }

    const int n = nodeCount;
    const double chx = xTE - xLE, chy = yTE - yLE;
    const double chsq = chx * chx + chy * chy;
    // chord-based coordinates in two of the work arrays, splined against arc length
    double *xoc = w1, *yoc = w2, *xocs = w3, *yocs = w4;
    for (int i = 1; i <= n; ++i) {
        // Projection onto the chord line from leading to trailing edge, divided by the chord
        // squared: 0 at the leading edge and 1 at the trailing edge, whatever the airfoil's
        // rotation or size.
        xoc[i] = ((xNode[i] - xLE) * chx + (yNode[i] - yLE) * chy) / chsq;
        yoc[i] = ((yNode[i] - yLE) * chx - (xNode[i] - xLE) * chy) / chsq;
    }
    splind(xoc, xocs, sNode, n, -999.0, -999.0);
    splind(yoc, yocs, sNode, n, -999.0, -999.0);

    // This is only a starting value, linear in arc length between the leading edge and the side's
    // own trailing edge. With sLE 1.0, sNode[1] 0 and a trip at 0.3 it is 0.7. Sinvrt then refines
    // it against the splined chord coordinate, because x/c is not proportional to arc length.
    double str = side == 1 ? sLE + (sNode[1] - sLE) * xtr : sLE + (sNode[n] - sLE) * xtr;
    Sinvrt(str, xtr, xoc, xocs, sNode, n);

    // Arc length becomes distance from the stagnation point, with the same sign convention per
    // side as in BLArcLength, and is capped at the trailing edge.
    blForcedXi = side == 1 ? std::min(stagnationArcLength - str, blXi[te][side])
                           : std::min(str - stagnationArcLength, blXi[te][side]);
    if (blForcedXi < 0.0)
        WriteLog(QString(" ***  stagnation point is past trip on side %1\n").arg(side), false);
    // A trip at or ahead of the first interval that the transition check sees (at x/c 0 the
    // leading edge lies upstream of the stagnation point at any lift, on one side) leaves the
    // whole side behind the trip: the layer turns turbulent in its first interval instead of
    // never meeting the trip and running laminar to the trailing edge.
    if (te >= 3 && blForcedXi <= blXi[2][side])
        blForcedXi = std::min(blXi[3][side], blXi[te][side]);
}

// Solves in place: a is destroyed and the solution is returned in b. Callers that still need the
// matrix pass a copy.
void XFoil::SolveLocalSystem(int n, double a[][6], double b[])
{
    if (n == 4)
        eliminateLocal<4>(n, a, b);
    else
        eliminateLocal<0>(n, a, b);
}

// Raises dstar by one Newton step when the kinematic shape parameter lies below hkLimit, and
// leaves it alone otherwise. With theta 0.001, hk 1.00, limit 1.02 and hk_h 1, it adds 0.00002.
// theta must not be zero.
void XFoil::LimitDisplacementThickness(double &dstar, double theta, double msq, double hkLimit)
{
    double hk, hk_h, hk_m;
    KinematicShapeParameter(dstar / theta, msq, hk, hk_h, hk_m);
    dstar += theta * std::max(0.0, hkLimit - hk) / hk_h;
}

// Squared edge Mach number from the edge speed at constant stagnation enthalpy. With blHStagInv 0
// the result is 0, the incompressible case. It holds only while 0.5 * ue * ue * blHStagInv stays
// below 1.
double XFoil::EdgeMach2(double ue) const
{
    return ue * ue * blHStagInv / (blGammaMinus1 * (1.0 - 0.5 * ue * ue * blHStagInv));
}

// The shape limit concerns the viscous part of the displacement thickness only, so the wake gap is
// taken off before the limit is applied and put back afterwards.
void XFoil::LimitStationDstar(double &dstar, double theta, double ue, double dwake,
                              double hkLimit) const
{
    double d = dstar - dwake;
    LimitDisplacementThickness(d, theta, EdgeMach2(ue), hkLimit);
    dstar = d + dwake;
}

// Chooses the shape parameter that inverse mode prescribes, from the upstream station and the
// interval length in units of its momentum thickness. Over ten thicknesses a laminar layer gains
// 0.3 and a turbulent one loses 1.5; a transition interval does the first up to trXi and the
// second behind it. The order of the tests matters, as laminar takes precedence over the others.
void XFoil::MarchTarget(bool laminar, bool transition, bool wake, double hmax, double &htarg)
{
    const double x1 = blStation1.xi, x2 = blStation2.xi;
    const double t1 = blStation1.theta, hk1 = blStation1.hk;
    if (laminar) {
        htarg = hk1 + 0.03 * (x2 - x1) / t1;
    } else if (transition) {
        htarg = hk1 + (0.03 * (trXi - x1) - 0.15 * (x2 - trXi)) / t1;
    } else if (wake) {
        // implicit relaxation of the wake shape factor towards 1
        const double k = 0.03 * (x2 - x1) / t1;
        // Three Newton steps solve h + k * (h - 1)^3 = hk1, starting from the upstream value. The
        // implicit form keeps a long interval from overshooting 1.
        double h = hk1;
        for (int i = 0; i < 3; ++i)
            h -= (h + k * (h - 1.0) * (h - 1.0) * (h - 1.0) - hk1)
                 / (1.0 + 3.0 * k * (h - 1.0) * (h - 1.0));
        htarg = h;
        blStation2.hk = h;
    } else {
        htarg = hk1 - 0.15 * (x2 - x1) / t1;
    }
    // On the surface the target does not drop below the limit that triggered inverse mode; in the
    // wake, where values near 1 are normal, the floor is 1.01.
    htarg = wake ? std::max(htarg, 1.01) : std::max(htarg, hmax);
}

// Supplies replacement values for a station whose iteration failed, using the stored results of
// the station before it, which must therefore be complete. cti changes only at the first wake
// station and from the transition station onwards; otherwise the caller's value stays.
void XFoil::MarchExtrapolate(int ibl, int side, bool fromNeighbours, double cte, double tte,
                             double dte, double &cti, double &thi, double &dsi, double &uei)
{
    const int ibm = ibl - 1;
    const int te = blTEStation[side];
    const double xsi = blXi[ibl][side], xsm = blXi[ibm][side];
    if (ibl <= te) {
        // Both thicknesses grow with the square root of distance, so the shape parameter is
        // unchanged. From 0.04 to 0.0441 the factor is 1.05.
        const double r = std::sqrt(xsi / xsm);
        thi = blTheta[ibm][side] * r;
        dsi = blDstar[ibm][side] * r;
    } else if (ibl == te + 1) {
        cti = cte;
        thi = tte;
        dsi = dte;
    } else {
        thi = blTheta[ibm][side];
        // In the wake theta is kept and dsi relaxes towards it, that is, towards a shape parameter
        // of 1. With displacement 0.004, theta 0.002 and an interval of 0.04, r is 1 and dsi
        // becomes 0.003.
        const double r = (xsi - xsm) / (10.0 * blDstar[ibm][side]);
        dsi = (blDstar[ibm][side] + thi * r) / (1.0 + r);
    }
    if (ibl == blTransitionStation[side])
        cti = 0.05;
    if (ibl > blTransitionStation[side])
        cti = blCtau[ibm][side];
    uei = blUe[ibl][side];
    // mrchue averages the neighbours, with the last station keeping its own speed; mrchdu takes
    // over the speed of the previous station.
    if (fromNeighbours) {
        if (ibl < blStationCount[side])
            uei = 0.5 * (blUe[ibl - 1][side] + blUe[ibl + 1][side]);
    } else {
        uei = blUe[ibm][side];
    }
}

// Writes one solved station to the per-station arrays. The shear, dissipation and cteq entries
// come from blStation2, so its derived values must belong to this same solution when this is
// called.
void XFoil::StoreStation(int ibl, int side, double ami, double cti, double thi, double dsi,
                         double uei)
{
    const BLStation &s = blStation2;
    // blCtau has two meanings: the amplification ahead of the transition station, and the shear
    // stress coefficient from it onwards. Readers have to compare with blTransitionStation first,
    // and a station that changes regime needs its entry replaced.
    blCtau[ibl][side] = ibl < blTransitionStation[side] ? ami : cti;
    blTheta[ibl][side] = thi;
    blDstar[ibl][side] = dsi;
    blUe[ibl][side] = uei;
    blMass[ibl][side] = dsi * uei;
    blTau[ibl][side] = 0.5 * s.rho * s.ue * s.ue * s.cf;
    blDissipation[ibl][side] = 0.5 * s.rho * s.ue * s.ue * s.ue * s.di * s.hs;
    blCtauEq[ibl][side] = s.cteq;
}

namespace {

// Copies rows and columns 1..4 of the local system for the 4 x 4 solve.
void copyLocalSystem(const double jac[5][6], const double rhs[5], double a[5][6], double b[5])
{
    // The solver overwrites its input, so it works on this copy and blJac2 and blRhs survive. The
    // four unknowns are the changes of ami or cti, thi, dsi and uei, in that order.
    for (int k = 1; k <= 4; ++k) {
        for (int c = 1; c <= 4; ++c)
            a[k][c] = jac[k][c];
        b[k] = rhs[k];
    }
}

} // namespace

// Marches each side downstream, solving each station by up to 25 Newton steps with its edge speed
// held. If the shape parameter would pass a limit, the station changes to inverse mode: the shape
// is prescribed and the edge speed becomes an unknown, so blUe can come out changed. Side 1 has to
// go first, because the wake on side 2 starts from both trailing edges.
void XFoil::mrchue()
{
    for (int is = 1; is <= 2; ++is) {
        WriteLog(QString("    Side %1 ...\n").arg(is), false);
        ForcedTransition(is);
        const int te = blTEStation[is];
        const int nbl = blStationCount[is];
        if (nbl < 2)
            continue;

        // similarity start: Thwaites' relation for a stagnation flow
        blPressureGradExp = 1.0;
        double xsi = blXi[2][is];
        double uei = blUe[2][is];
        const double ucon = uei / xsi;
        // For a speed growing linearly from the stagnation point, ucon is its gradient. With ucon
        // 10 and blReynolds 1e6, theta is sqrt(0.45 / 6e7), about 8.7e-5, and dsi 2.2 times that.
        double thi = std::sqrt(0.45 / (ucon * 6.0 * blReynolds));
        double dsi = 2.2 * thi;
        double ami = 0.0;
        double cti = 0.03;
        bool tran = false, turb = false;
        blTransitionStation[is] = te;
        double cte = 0.0, tte = 0.0, dte = 0.0;

        for (int ibl = 2; ibl <= nbl; ++ibl) {
            blSimilarity = ibl == 2;
            blWake = ibl > te;
            xsi = blXi[ibl][is];
            uei = blUe[ibl][is];
            if (ibl == te + 1) {
                // The wake starts from both surface layers together: thicknesses add, the
                // blunt-edge gap joins the displacement, and the shear coefficient is averaged
                // with theta as weight. Thetas 0.002 and 0.003 with coefficients 0.05 and 0.03
                // give 0.00019 / 0.005 = 0.038.
                tte = blTheta[blTEStation[1]][1] + blTheta[blTEStation[2]][2];
                dte = blDstar[blTEStation[1]][1] + blDstar[blTEStation[2]][2] + blTEGap;
                cte = (blCtau[blTEStation[1]][1] * blTheta[blTEStation[1]][1]
                       + blCtau[blTEStation[2]][2] * blTheta[blTEStation[2]][2])
                      / tte;
            }
            const int iw = ibl - te;
            const double dswaki = blWake && iw >= 1 && iw <= IWX ? wakeGap[iw] : 0.0;
            const double hklim = ibl <= te ? 1.02 : 1.00005;

            bool direct = true;
            double htarg = 0.0;
            double dmax = 0.0;
            bool converged = false;
            // The thicknesses still hold the previous station's solution, which serves as the
            // first guess here. They are kept so that the inverse restart below can begin from the
            // same state.
            const double ami0 = ami, cti0 = cti, thi0 = thi, dsi0 = dsi, uei0 = uei;
            bool restartedInverse = false;
            for (int itbl = 1; itbl <= 25; ++itbl) {
                SetStationPrimary(xsi, ami, cti, thi, dsi, dswaki, uei);
                BLKinematics();
                blTurbulent = turb;
                blTransitionInterval = false;
                // Transition is looked for only while the layer is laminar. It is repeated in each
                // Newton step because the position moves with the changing solution.
                if (!blSimilarity && !turb) {
                    trchek2();
                    ami = blStation2.ampl;
                    if (blTransitionInterval) {
                        blTransitionStation[is] = ibl;
                        if (cti <= 0.0) {
                            cti = 0.03;
                            blStation2.ctau = cti;
                        }
                    } else {
                        // A provisional index beyond this station, so that the tests ibl <
                        // blTransitionStation here and in StoreStation treat the station as
                        // laminar. The next laminar station sets it anew.
                        blTransitionStation[is] = ibl + 2;
                    }
                }
                tran = blTransitionInterval;
                if (ibl == te + 1)
                    TESystem(cte, tte, dte);
                else
                    BLSystem();
                const bool laminar = ibl < blTransitionStation[is];

                double a[5][6], b[5];
                if (direct) {
                    for (int c = 1; c <= 5; ++c)
                        blJac2[4][c] = 0.0;
                    // Direct mode: the fourth equation says that the edge speed does not change.
                    blJac2[4][4] = 1.0;
                    blRhs[4] = 0.0;
                    copyLocalSystem(blJac2, blRhs, a, b);
                    SolveLocalSystem(4, a, b);
                    dmax = std::max(std::fabs(b[2] / thi), std::fabs(b[3] / dsi));
                    // The amplification starts at 0 and cannot be measured relative to itself, so
                    // its change is scaled by 10.
                    dmax = laminar ? std::max(dmax, std::fabs(b[1] / 10.0))
                                   : std::max(dmax, std::fabs(b[1] / cti));
                    double rlx = 1.0;
                    // Limits the largest scaled change to 0.3: a dmax of 1.2 gives a factor of
                    // 0.25 for all unknowns together, which keeps the step direction.
                    if (dmax > 0.3)
                        rlx = 0.3 / dmax;
                    relaxation = rlx;

                    if (ibl != te + 1) {
                        // Looks at the shape parameter the step would lead to before applying it.
                        // If that is too high, the step is dropped and the next pass solves the
                        // same state in inverse mode.
                        const double htest = (dsi + rlx * b[3]) / (thi + rlx * b[2]);
                        double hktest, hk_h, hk_m;
                        KinematicShapeParameter(htest, EdgeMach2(uei), hktest, hk_h, hk_m);
                        const double hmax = laminar ? 3.8 : 2.5;
                        direct = hktest < hmax;
                        if (!direct) {
                            MarchTarget(laminar, ibl == blTransitionStation[is], blWake, hmax,
                                        htarg);
                            WriteLog(QString("     mrchue: inverse mode at %1    hk =%2\n")
                                         .arg(ibl)
                                         .arg(htarg, 0, 'f', 3),
                                     false);
                            continue;
                        }
                    }
                    if (!laminar)
                        cti += rlx * b[1];
                    thi += rlx * b[2];
                    dsi += rlx * b[3];
                } else {
                    for (int c = 1; c <= 5; ++c)
                        blJac2[4][c] = 0.0;
                    // Inverse mode: the fourth equation drives the shape parameter to htarg,
                    // written in the changes of thi, dsi and uei. ue_uei carries the derivative
                    // from the station's ue over to the marched uei.
                    blJac2[4][2] = blStation2.hk_theta;
                    blJac2[4][3] = blStation2.hk_dstar;
                    blJac2[4][4] = blStation2.hk_ue * blStation2.ue_uei;
                    blRhs[4] = htarg - blStation2.hk;
                    copyLocalSystem(blJac2, blRhs, a, b);
                    SolveLocalSystem(4, a, b);
                    dmax = std::max(std::fabs(b[2] / thi), std::fabs(b[3] / dsi));
                    if (!laminar)
                        dmax = std::max(dmax, std::fabs(b[1] / cti));
                    double rlx = 1.0;
                    if (dmax > 0.3)
                        rlx = 0.3 / dmax;
                    relaxation = rlx;
                    if (!laminar)
                        cti += rlx * b[1];
                    thi += rlx * b[2];
                    dsi += rlx * b[3];
                    uei += rlx * b[4];
                }

                // Keeps the coefficient positive, since dmax divides by it, and bounds it against
                // a wild step.
                if (!laminar)
                    cti = std::clamp(cti, 1.0e-7, 0.3);
                LimitStationDstar(dsi, thi, uei, dswaki, hklim);
                if (dmax <= 1.0e-5) {
                    converged = true;
                    break;
                }
                if (itbl == 25 && direct && !restartedInverse && ibl <= te && !laminar) {
                    // The step test sees only the relaxed step, which is small exactly when the
                    // layer cannot follow the prescribed speed (a sharp deceleration such as the
                    // one ahead of a blunt trailing edge). A direct station that never settles is
                    // separating: solve it again from its first guess with a prescribed shape.
                    // Extrapolated instead, it seeds the later marches and the Newton solution
                    // with a layer that no flow has. (Only turbulent surface stations: a wake
                    // station has no wall to separate from, and a laminar one that fails, in a
                    // bubble near the leading edge, converges more often from its extrapolation.)
                    restartedInverse = true;
                    direct = false;
                    ami = ami0;
                    cti = cti0;
                    thi = thi0;
                    dsi = dsi0;
                    uei = uei0;
                    MarchTarget(false, ibl == blTransitionStation[is], blWake, 2.5, htarg);
                    WriteLog(QString("     mrchue: inverse mode at %1    hk =%2\n").arg(ibl).arg(htarg, 0, 'f', 3),
                             false);
                    // The loop increment makes this 1, so the restart gets a full 25 passes.
                    // restartedInverse allows it once per station.
                    itbl = 0;
                }
            }

            if (!converged) {
                WriteLog(QString("     mrchue: convergence failed at %1,  side %2, res = %3\n")
                             .arg(ibl)
                             .arg(is)
                             .arg(dmax, 0, 'f', 3),
                         true);
                // Written as a negation so that a dmax that is not a number also leads to
                // extrapolation. A small residual change, or one of the first two stations, keeps
                // the last iterate.
                if (!(dmax <= 0.1 || ibl <= 3))
                    MarchExtrapolate(ibl, is, true, cte, tte, dte, cti, thi, dsi, uei);
                // The values may just have been replaced, so blStation2 is evaluated again, and
                // BLVariables and BLMidpointCf bring its derived quantities up to date before
                // StoreStation reads them.
                tran = MarchStation(ibl, is, xsi, ami, cti, thi, dsi, dswaki, uei, turb);
                const int kind = blWake ? 3 : (ibl >= blTransitionStation[is] ? 2 : 1);
                BLVariables(kind);
                BLMidpointCf(kind);
            }

            AdvanceMarch(ibl, is, te, xsi, ami, cti, thi, dsi, dswaki, uei, turb, tran);

            if (ibl == te) {
                // First guess for the first wake station, in place of the single-side thicknesses.
                // Side 1 ends at its trailing edge, so this takes effect on side 2 only.
                thi = blTheta[blTEStation[1]][1] + blTheta[blTEStation[2]][2];
                dsi = blDstar[blTEStation[1]][1] + blDstar[blTEStation[2]][2] + blTEGap;
            }
        }
    }
}

// Loads the trial values into blStation2 and, for a laminar layer beyond the similarity station,
// runs the transition check. That check replaces ami and moves blTransitionStation. Returns
// whether transition lies in this interval.
bool XFoil::MarchStation(int ibl, int is, double xsi, double &ami, double cti, double thi,
                         double dsi, double dswaki, double uei, bool turb)
{
    SetStationPrimary(xsi, ami, cti, thi, dsi, dswaki, uei);
    BLKinematics();
    blTurbulent = turb;
    blTransitionInterval = false;
    if (!blSimilarity && !turb) {
        trchek2();
        ami = blStation2.ampl;
        blTransitionStation[is] = blTransitionInterval ? ibl : ibl + 2;
    }
    return blTransitionInterval;
}

// Closes a station. Storing comes first because it reads the derived values in blStation2; then
// the final primary values are loaded and ShiftStation makes this station the upstream end of the
// next interval.
void XFoil::AdvanceMarch(int ibl, int is, int te, double xsi, double ami, double cti, double thi,
                         double dsi, double dswaki, double uei, bool &turb, bool &tran)
{
    StoreStation(ibl, is, ami, cti, thi, dsi, uei);
    SetStationPrimary(xsi, ami, cti, thi, dsi, dswaki, uei);
    BLKinematics();
    ShiftStation();

    // From the next station on the layer counts as turbulent, and no further transition check is
    // made on this side. The trailing edge forces this too, so the wake is turbulent in any case.
    if (tran || ibl == te) {
        turb = true;
        blTransitionForced[is] = trForced;
        blTransitionXi[is] = trXi;
    }
    tran = false;
    blTransitionInterval = false;
}

// Marches again from the stored solution of each station instead of from a guess carried
// downstream. Neither the edge speed nor the shape parameter is fixed: the fourth equation ties
// their changes together, which lets the march pass through separated regions without switching
// modes. It needs filled station arrays, such as mrchue leaves behind.
void XFoil::mrchdu()
{
    double sens = 0.0, senNew = 0.0;
    double ami = 0.0;

    for (int is = 1; is <= 2; ++is) {
        ForcedTransition(is);
        blPressureGradExp = 1.0;
        const int te = blTEStation[is];
        const int nbl = blStationCount[is];
        if (nbl < 2)
            continue;
        // Must be read before the index is reset below: it tells which stored blCtau entries are
        // amplifications and which are shear coefficients.
        const int itrold = blTransitionStation[is];
        bool tran = false, turb = false;
        blTransitionStation[is] = te;
        double cte = 0.0, tte = 0.0, dte = 0.0;

        for (int ibl = 2; ibl <= nbl; ++ibl) {
            const int ibm = ibl - 1;
            blSimilarity = ibl == 2;
            blWake = ibl > te;
            const double xsi = blXi[ibl][is];
            double uei = blUe[ibl][is];
            double thi = blTheta[ibl][is];
            double dsi = blDstar[ibl][is];
            double cti;
            if (ibl < itrold) {
                ami = blCtau[ibl][is];
                cti = 0.03;
            } else {
                cti = blCtau[ibl][is];
                if (cti <= 0.0)
                    cti = 0.03;
            }
            if (ibl == te + 1) {
                tte = blTheta[blTEStation[1]][1] + blTheta[blTEStation[2]][2];
                dte = blDstar[blTEStation[1]][1] + blDstar[blTEStation[2]][2] + blTEGap;
                cte = (blCtau[blTEStation[1]][1] * blTheta[blTEStation[1]][1]
                       + blCtau[blTEStation[2]][2] * blTheta[blTEStation[2]][2])
                      / tte;
            }
            const int iw = ibl - te;
            const double dswaki = blWake && iw >= 1 && iw <= IWX ? wakeGap[iw] : 0.0;
            const double hklim = ibl <= te ? 1.02 : 1.00005;
            // Applies the lower shape limit to the stored thickness without the wake gap, before
            // the first evaluation uses it.
            dsi = std::max(dsi - dswaki, (ibl <= te ? 1.02 : 1.00005) * thi) + dswaki;

            double ueref = 0.0, hkref = 0.0, hkrefOwn = 0.0;
            bool hkrefUpstream = false;
            double dmax = 0.0;
            bool converged = false;
            for (int itbl = 1; itbl <= 25; ++itbl) {
                tran = MarchStation(ibl, is, xsi, ami, cti, thi, dsi, dswaki, uei, turb);

                if (itbl == 1 && ibl < itrold) {
                    // the transition moved upstream of this formerly laminar station
                    if (tran || turb) {
                        // The stored entry was an amplification and cannot serve as a shear
                        // coefficient. A transition station starts at 0.03, one behind it takes
                        // the previous station's value.
                        blCtau[ibl][is] = tran ? 0.03 : blCtau[ibm][is];
                        cti = blCtau[ibl][is];
                        blStation2.ctau = cti;
                    }
                }

                if (ibl == te + 1)
                    TESystem(cte, tte, dte);
                else
                    BLSystem();
                const bool laminar = ibl < blTransitionStation[is];

                if (itbl == 1) {
                    // The state of the first pass is the reference for the whole iteration; the
                    // fourth equation measures its departures from it.
                    ueref = blStation2.ue;
                    hkref = hkrefOwn = blStation2.hk;
                    hkrefUpstream = false;
                    if (laminar && ibl >= itrold) {
                        // freshly laminar again: the previous station's shape is the reference
                        double hk, hk_h, hk_m;
                        KinematicShapeParameter(blDstar[ibm][is] / blTheta[ibm][is],
                                                EdgeMach2(blUe[ibm][is]), hk, hk_h, hk_m);
                        hkref = hk;
                        hkrefUpstream = true;
                    }
                } else if (hkrefUpstream && !laminar) {
                    // Transition came back to this station within the march: keeping the
                    // upstream reference would pull Hk away from the state the Newton step found
                    // and trap the solution in a two-cycle between two transition stations.
                    hkref = hkrefOwn;
                    hkrefUpstream = false;
                }

                double a[5][6], b[5];
                if (blSimilarity || ibl == te + 1) {
                    for (int c = 1; c <= 5; ++c)
                        blJac2[4][c] = 0.0;
                    // These two stations hold the edge speed at its reference: the first has no
                    // upstream station to relate to, and the first wake station is fixed by the
                    // merged trailing-edge layers.
                    blJac2[4][4] = blStation2.ue_uei;
                    blRhs[4] = ueref - blStation2.ue;
                } else {
                    // Ue response to a unit change of Hk, with the interval equations held
                    copyLocalSystem(blJac2, blRhs, a, b);
                    a[4][1] = 0.0;
                    a[4][2] = blStation2.hk_theta;
                    a[4][3] = blStation2.hk_dstar;
                    a[4][4] = blStation2.hk_ue * blStation2.ue_uei;
                    b[1] = b[2] = b[3] = 0.0;
                    b[4] = 1.0;
                    SolveLocalSystem(4, a, b);
                    // The response is made relative to the reference values and scaled by 1000. A
                    // response of -0.002 with hkref 2 and ueref 1 gives -4.
                    senNew = 1000.0 * b[4] * hkref / ueref;
                    // The weight follows the solution for five passes, is averaged up to pass 15
                    // and then stays frozen, so that a changing weight cannot keep the iteration
                    // from settling.
                    if (itbl <= 5)
                        sens = senNew;
                    else if (itbl <= 15)
                        sens = 0.5 * (sens + senNew);

                    for (int c = 1; c <= 5; ++c)
                        blJac2[4][c] = 0.0;
                    // Linear relation between shape parameter and edge speed, satisfied when both
                    // equal their references. A large sens holds mainly the speed; a sens near
                    // zero, where the speed hardly responds to the shape, leaves a condition on
                    // the shape alone.
                    blJac2[4][2] = blStation2.hk_theta * hkref;
                    blJac2[4][3] = blStation2.hk_dstar * hkref;
                    blJac2[4][4] = (blStation2.hk_ue * hkref + sens / ueref) * blStation2.ue_uei;
                    blRhs[4] = -(hkref * hkref) * (blStation2.hk / hkref - 1.0)
                               - sens * (blStation2.ue / ueref - 1.0);
                }

                copyLocalSystem(blJac2, blRhs, a, b);
                SolveLocalSystem(4, a, b);
                dmax = std::max(std::fabs(b[2] / thi), std::fabs(b[3] / dsi));
                if (!laminar)
                    dmax = std::max(dmax, std::fabs(b[1] / (10.0 * cti)));
                double rlx = 1.0;
                if (dmax > 0.3)
                    rlx = 0.3 / dmax;
                relaxation = rlx;
                // The first unknown is the amplification in a laminar station and the shear
                // coefficient otherwise, matching what StoreStation will save.
                if (laminar) {
                    ami += rlx * b[1];
                } else {
                    cti += rlx * b[1];
                    cti = std::clamp(cti, 1.0e-7, 0.3);
                }
                thi += rlx * b[2];
                dsi += rlx * b[3];
                uei += rlx * b[4];
                LimitStationDstar(dsi, thi, uei, dswaki, hklim);
                if (dmax <= 5.0e-6) {
                    converged = true;
                    break;
                }
            }

            if (!converged) {
                WriteLog(QString("     mrchdu: convergence failed at %1 ,  side %2, res =%3\n")
                             .arg(ibl)
                             .arg(is)
                             .arg(dmax, 4, 'f', 3),
                         true);
                if (!(dmax <= 0.1 || ibl <= 3))
                    MarchExtrapolate(ibl, is, false, cte, tte, dte, cti, thi, dsi, uei);
                tran = MarchStation(ibl, is, xsi, ami, cti, thi, dsi, dswaki, uei, turb);
                const int kind = blWake ? 3 : (ibl >= blTransitionStation[is] ? 2 : 1);
                BLVariables(kind);
                BLMidpointCf(kind);
            }

            AdvanceMarch(ibl, is, te, xsi, ami, cti, thi, dsi, dswaki, uei, turb, tran);

            // Checked after the station is stored, so a cancelled march leaves complete stations
            // behind it and the earlier values untouched ahead of it.
            if (TaskFeedback::Canceled(feedback))
                return;
        }
    }
}

// Clears the global Newton system and the record of the largest change. Stations and sides count
// from 1, so 0 there means that none is recorded.
void XFoil::ResetViscousSystem()
{
    std::memset(blSysA, 0, sizeof(blSysA));
    std::memset(blSysB, 0, sizeof(blSysB));
    std::memset(blSysRhs, 0, sizeof(blSysRhs));
    std::memset(blSysMass, 0, sizeof(blSysMass));
    std::memset(blSysZ, 0, sizeof(blSysZ));
    maxChangeStation = maxChangeSide = 0;
}
