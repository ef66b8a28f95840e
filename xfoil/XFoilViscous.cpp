// Viscous operating point: the global Newton coupling of the boundary layers of both sides
// and the wake with the inviscid flow through the mass-defect influence matrix, the block
// solver of its system, the relaxed update, and the drag.

#include "xfoil/BLRowKernels.h"
#include "xfoil/XFoil.h"

#include <algorithm>
#include <cmath>

namespace {

// Bound once during static initialisation, so the dot products and row updates of this file all go
// through the set that active() returned then.
const BLRowKernels::Set &kernels = BLRowKernels::active();

} // namespace

// Brings everything an iteration reads up to date: wake, speeds, station map, edge speeds and
// source influence, in that order because each step works from the ones before it. Each false
// return leaves viscousConverged false, so a refused start cannot pass for a solved point.
bool XFoil::StartViscousSolution()
{
    const int n = nodeCount;
    // A Reynolds number that is not positive has no boundary layer to solve.
    if (n < 3 || !vortexMatrixFactored || !(reCurrent > 0.0) || !std::isfinite(reCurrent)) {
        // The negated comparison above also catches a NaN Reynolds number, which "reCurrent <=
        // 0.0" would let through; isfinite then catches infinity.
        viscousConverged = false;
        return false;
    }
    // The surface stays as it is until the end of this start: what the influence routine
    // computes for each wake node can be reused by the wake, its speeds and its sources.
    struct WakeTermsScope
    {
        // A scope object rather than paired calls, because the function has several early returns
        // and the destructor runs on each of them.
        XFoil &xf;
        explicit WakeTermsScope(XFoil &x) : xf(x)
        {
            // Allocated at the first start and kept for later ones; IWX + 1 slots because wake
            // nodes are counted from 1.
            if (!xf.wakePointTerms)
                xf.wakePointTerms = std::make_unique<FieldPointTerms[]>(IWX + 1);
            // Cleared on entry as well as on exit: terms kept from another surface or wake would
            // be reused as if they belonged to this one.
            xf.clearWakePointTerms();
            xf.wakePointTermsActive = true;
            xf.holdPanelCache(true);
        }
        ~WakeTermsScope()
        {
            xf.clearWakePointTerms();
            xf.wakePointTermsActive = false;
            xf.holdPanelCache(false);
        }
    } wakeTerms(*this);

    if (!wakeComputed)
        XYWake();
    WakeSpeeds();
    InviscidSpeeds();

    // A map that still stands is kept, so a run of points continues on the stations of the last
    // one. SetupFromPolar and a failed iteration lower the flag to force a new map.
    if (!stationsMapped) {
        if (blInitialized) {
            // the stagnation point follows the viscous speeds
            for (int i = 1; i <= n; ++i) {
                surfaceVorticity[i] = qViscous[i];
                surfaceVorticityAlpha[i] = qInviscidAlpha[i];
            }
        }
        // The stagnation point comes first because it decides which panels belong to which side;
        // iblpan, the arc lengths and the system lines follow from it. MoveStagnationPoint keeps
        // the same dependence.
        stfind();
        // A refused map would leave the marches writing past the station arrays: the point
        // is abandoned instead.
        if (!iblpan()) {
            viscousConverged = false;
            blInitialized = false;
            return false;
        }
        BLArcLength();
        if (!iblsys()) {
            // Lowered so that the next start maps the stations again instead of entering the
            // iteration with panels but no usable system lines.
            stationsMapped = false;
            viscousConverged = false;
            blInitialized = false;
            return false;
        }
    }

    InviscidEdgeSpeed();

    // Without a previous boundary layer the inviscid speeds are the first guess of the edge
    // speeds. Otherwise blUe keeps the last solution, which is a closer start for the Newton
    // iteration.
    if (!blInitialized) {
        for (int is = 1; is <= 2; ++is)
            for (int ibl = 1; ibl <= blStationCount[is]; ++ibl)
                blUe[ibl][is] = blUeInviscid[ibl][is];
    }

    // The previous point converged and its layers are carried over: the panel speeds are rebuilt
    // from the station speeds, the sign turning a station's downstream speed into the panel's
    // direction, and the pressures and forces are made to agree with them before the first
    // iteration.
    if (viscousConverged) {
        for (int is = 1; is <= 2; ++is)
            for (int ibl = 2; ibl <= blStationCount[is]; ++ibl)
                qViscous[blStationPanel[ibl][is]] = blPanelSign[ibl][is] * blUe[ibl][is];
        if (viscous) {
            CpCalc(n + wakeCount, qViscous, qInf, machCurrent, cpViscous);
            CpCalc(n + wakeCount, qInviscid, qInf, machCurrent, cpInviscid);
        } else {
            CpCalc(n, qInviscid, qInf, machCurrent, cpInviscid);
        }
        for (int i = 1; i <= n; ++i) {
            surfaceVorticity[i] = qViscous[i];
            surfaceVorticityAlpha[i] = qInviscidAlpha[i];
        }
        ComputeCl(xMomentRef, yMomentRef);
        ComputeCd();
    }

    // Computed only when one of the two influence parts is stale, since they depend on geometry
    // and can serve many operating points.
    if (!surfaceSourceInfluenceValid || !wakeSourceInfluenceValid) {
        if (!SourceInfluence()) {
            viscousConverged = false;
            return false;
        }
    }
    return true;
}

// Fixes the freestream constants of the boundary-layer equations together with their derivatives
// by Mach squared (suffix _msq) and Reynolds number (suffix _re). The two outputs tell setbl how
// Mach squared and Reynolds number move with Cl, for the second right-hand side at given alpha.
void XFoil::SetBLParameters(double &msq_cl, double &re_cl)
{
    // At given alpha the Cl is an unknown and its current estimate counts; at given Cl the target
    // is used, so Mach and Reynolds number do not drift during the iteration.
    const double clmr = alphaSpecified ? cl : clSpecified;
    double ma_cl = 0.0;
    re_cl = 0.0;
    mrcl(clmr, ma_cl, re_cl);
    // Chain rule on Mach squared: with Mach 0.5 and dM/dCl = -0.1 this is 2 * 0.5 * -0.1 = -0.1.
    msq_cl = 2.0 * machCurrent * ma_cl;
    // Has to follow mrcl and precede the copies below, so that the Karman-Tsien terms belong to
    // the Mach number of this Cl.
    CompressibilitySet();

    const double m2 = machCurrent * machCurrent;
    const double g1 = gammaMinus1;
    blGammaMinus1 = g1;
    blQInf = qInf;
    blKarmanTsien = karmanTsien;
    blKarmanTsien_msq = karmanTsienDMach2;
    const double den = 1.0 + 0.5 * g1 * m2;
    // Isentropic ratio of stagnation to freestream density. With gammaMinus1 = 0.4 and Mach 0.5,
    // den is 1.05 and the ratio 1.05^2.5 = 1.130; at Mach 0 it is 1.
    blRhoStag = std::pow(den, 1.0 / g1);
    blRhoStag_msq = 0.5 * blRhoStag / den;
    blHStagInv = g1 * m2 / (qInf * qInf) / den;
    blHStagInv_msq = g1 / (qInf * qInf) / den - blHStagInv * 0.5 * g1 / den;
    blViscosityRatio = 0.35;
    // Freestream static enthalpy over stagnation enthalpy, equal to 1 / den: at Mach 0.5 it is 1 /
    // 1.05 = 0.952.
    const double he = 1.0 - 0.5 * qInf * qInf * blHStagInv;
    const double he_msq = -0.5 * qInf * qInf * blHStagInv_msq;
    // Sutherland's viscosity law written in the enthalpy ratio, which refers the Reynolds number
    // to stagnation conditions. At Mach 0 the factor is 1 and blReynolds equals reCurrent; at Mach
    // 0.5 it is about 0.963.
    const double fac = std::sqrt(he * he * he) * (1.0 + blViscosityRatio) / (he + blViscosityRatio);
    blReynolds = reCurrent * fac;
    blReynolds_re = fac;
    // Logarithmic derivative of the factor above by he, times he_msq. Changing the viscosity law
    // means changing this line with it, or the Newton matrix no longer matches the equations.
    blReynolds_msq = blReynolds * (1.5 / he - 1.0 / (he + blViscosityRatio)) * he_msq;
    blNCrit = nCrit;
    // Trailing-edge thickness as seen by the wake; zero without wake stations, when wakeGap[1]
    // would have no meaning.
    blTEGap = wakeCount >= 1 ? wakeGap[1] : 0.0;
}

// Tabulates MassCoupling for all pairs of system lines, so that row kernels can run over
// contiguous memory. The table outlives the iteration and is rebuilt only when the influence
// matrix or the assignment of lines to panels has changed.
void XFoil::BuildLineCoupling()
{
    const int nsys = blSystemSize;
    lineWork1.resize(nsys + 1);
    lineWork2.resize(nsys + 1);
    // Tells BLUpdate that the table fits the present stations. ViscousIteration lowers it again
    // before the stagnation point can move.
    lineCouplingValid = true;

    // the same stations on the same panels under the same influence: nothing to do
    bool same = lineCouplingGeneration == massInfluenceGeneration && int(lineCouplingPanel.size()) == nsys + 1;
    for (int is = 1; is <= 2 && same; ++is) {
        for (int ibl = 2; ibl <= blStationCount[is] && same; ++ibl) {
            const int iv = blSystemLine[ibl][is];
            // The sign is compared as well as the panel, because the table entries contain both.
            same = lineCouplingPanel[iv] == blStationPanel[ibl][is] && lineCouplingSign[iv] == blPanelSign[ibl][is];
        }
    }
    if (same)
        return;
    lineCouplingGeneration = massInfluenceGeneration;
    lineCouplingPanel.assign(nsys + 1, 0);
    lineCouplingSign.assign(nsys + 1, 0.0);
    for (int is = 1; is <= 2; ++is) {
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl) {
            lineCouplingPanel[blSystemLine[ibl][is]] = blStationPanel[ibl][is];
            lineCouplingSign[blSystemLine[ibl][is]] = blPanelSign[ibl][is];
        }
    }
    lineCoupling.resize(std::size_t(nsys + 1) * (nsys + 1));
    // MassCoupling, row by row from the panels and signs of the lines
    const int *panel = lineCouplingPanel.data();
    const double *sign = lineCouplingSign.data();
    for (int iv = 1; iv <= nsys; ++iv) {
        double *row = lineCoupling.data() + std::size_t(iv) * (nsys + 1);
        const double *influence = massInfluence[panel[iv]];
        const double minusSign = -sign[iv];
        // The two signs turn the panel influence into one between station quantities. For signs +1
        // and -1 and an influence of 0.2 the entry is -(+1) * (-1) * 0.2 = +0.2.
        for (int jv = 1; jv <= nsys; ++jv)
            row[jv] = minusSign * sign[jv] * influence[panel[jv]];
    }
}

// Sets each edge speed to its inviscid value plus the row of the coupling table times all mass
// defects. It overwrites blUe, so a caller that still needs the old speeds must save them, and it
// needs BuildLineCoupling to have run for these stations.
void XFoil::EdgeSpeedFromMassDefect()
{
    const int nsys = blSystemSize;
    double *mass = lineWork1.data();
    for (int js = 1; js <= 2; ++js)
        for (int jbl = 2; jbl <= blStationCount[js]; ++jbl)
            mass[blSystemLine[jbl][js]] = blMass[jbl][js];
    for (int is = 1; is <= 2; ++is) {
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl) {
            const double *row = LineCouplingRow(blSystemLine[ibl][is]);
            blUe[ibl][is] = blUeInviscid[ibl][is] + kernels.dot(row + 1, mass + 1, nsys);
        }
    }
}

// Assembles the Newton system: three equations per station line, with the shear or amplification
// variable, the momentum thickness and the mass defect as unknowns. Edge speed and displacement
// thickness are not unknowns of their own; they are written in terms of all mass defects, which is
// why every line has a full row of mass coefficients.
bool XFoil::setbl()
{
    const int nsys = blSystemSize;
    // The system arrays are counted from 1 and slot 0 is unused, hence the limit one below their
    // size.
    if (nsys < 1 || nsys > BLSystemSlots - 1)
        return false;

    double msq_cl = 0.0, re_cl = 0.0;
    SetBLParameters(msq_cl, re_cl);

    // The fresh march runs only for a layer that has no state yet; later iterations go straight to
    // mrchdu and keep what the last update left.
    if (!blInitialized) {
        WriteLog("   Initializing bl ...\n", false);
        mrchue();
        blInitialized = true;
    }
    // Runs on every iteration before the assembly, so the station values it leaves are the ones
    // the equations below are linearised about.
    mrchdu();

    BuildLineCoupling();

    // the speed implied by the mass defects, kept beside the current edge speed
    for (int is = 1; is <= 2; ++is)
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl)
            blUeFromMass[ibl][is] = blUe[ibl][is];
    // The routine writes into blUe, so the current speeds wait in blUeFromMass and the swap puts
    // both in place. With a current speed of 1.20 and 1.18 implied by the masses, blUe ends at
    // 1.20 and blUeFromMass at 1.18; the difference 0.02 enters the right-hand side.
    EdgeSpeedFromMassDefect();
    for (int is = 1; is <= 2; ++is)
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl)
            std::swap(blUeFromMass[ibl][is], blUe[ibl][is]);

    // sensitivities of the leading- and trailing-edge speeds to every mass defect
    for (int js = 1; js <= 2; ++js) {
        for (int jbl = 2; jbl <= blStationCount[js]; ++jbl) {
            const int jv = blSystemLine[jbl][js];
            // Station 2 of each side is the first one with a system line. The arc lengths of both
            // sides hang on these two speeds, since they place the stagnation point.
            blLESens1[jv] = MassCoupling(2, 1, jbl, js);
            blLESens2[jv] = MassCoupling(2, 2, jbl, js);
            blTESens1[jv] = MassCoupling(blTEStation[1], 1, jbl, js);
            blTESens2[jv] = MassCoupling(blTEStation[2], 2, jbl, js);
        }
    }
    const double ule1_a = blUeInviscidDAlpha[2][1];
    const double ule2_a = blUeInviscidDAlpha[2][2];
    // How far the leading speeds are from those the mass defects imply; zero once the layers and
    // the outer flow agree.
    const double dule1 = blUe[2][1] - blUeFromMass[2][1];
    const double dule2 = blUe[2][2] - blUeFromMass[2][2];
    WriteLog(" \n", false);

    // Sensitivities of the upstream (1) and current (2) station. The pointers are swapped at the
    // end of each station, which hands the current rows on without copying them.
    double *u1_m = blMassSens1, *u2_m = blMassSens2;
    double *d1_m = blDstarSens1, *d2_m = blDstarSens2;

    for (int is = 1; is <= 2; ++is) {
        const int te = blTEStation[is];
        for (int j = 1; j <= nsys; ++j)
            u1_m[j] = d1_m[j] = 0.0;
        // The first station of a side has no upstream neighbour, so nothing may be left over from
        // the end of the other side.
        double u1_a = 0.0, d1_a = 0.0, due1 = 0.0, dds1 = 0.0;

        blPressureGradExp = 1.0;
        ForcedTransition(is);
        blTransitionInterval = false;
        blTurbulent = false;
        double ami = 0.0;

        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl) {
            const int iv = blSystemLine[ibl][is];
            // The first station is solved as a similarity station, with no interval before it.
            blSimilarity = ibl == 2;
            blWake = ibl > te;
            const bool tranStation = ibl == blTransitionStation[is];
            // Strictly greater: the transition station itself enters as not yet turbulent and is
            // switched after its equations are built, once the interval has been found to contain
            // transition.
            blTurbulent = ibl > blTransitionStation[is];
            blTransitionInterval = false;

            const double xsi = blXi[ibl][is];
            double cti = 0.0;
            // One array holds two quantities: amplification before the transition station,
            // shear-stress variable from it on. With transition at station 40, station 39 is read
            // into ami and station 40 into cti, while ami still holds the value of station 39.
            if (ibl < blTransitionStation[is])
                ami = blCtau[ibl][is];
            else
                cti = blCtau[ibl][is];
            const double uei = blUe[ibl][is];
            const double thi = blTheta[ibl][is];
            const double mdi = blMass[ibl][is];
            // Derived from the mass defect, not read from blDstar, because the mass defect is the
            // unknown of the system.
            const double dsi = mdi / uei;
            const int iw = ibl - te;
            // Thickness of the dead-air gap behind a blunt trailing edge; zero on the surface and
            // beyond the tabulated wake nodes.
            const double dswaki = blWake && iw >= 1 && iw <= IWX ? wakeGap[iw] : 0.0;

            // Ue and dstar of this station in terms of every mass defect
            const double d2_m2 = 1.0 / uei;
            // Derivatives of dstar = m / Ue. With m = 0.006 and Ue = 1.2, dstar is 0.005, the
            // derivative by m 0.833 and by Ue -0.00417.
            const double d2_u2 = -dsi / uei;
            {
                const double *row = LineCouplingRow(iv);
                for (int jv = 1; jv <= nsys; ++jv) {
                    u2_m[jv] = row[jv];
                    // The part that every mass defect has on this dstar through the edge speed.
                    d2_m[jv] = d2_u2 * row[jv];
                }
            }
            // The station's own mass defect also acts directly. This must come after the loop,
            // which assigns the whole row.
            d2_m[iv] += d2_m2;
            const double u2_a = blUeInviscidDAlpha[ibl][is];
            const double d2_a = d2_u2 * u2_a;
            // The current speed does not yet satisfy the coupling with the outer flow. This
            // mismatch and its effect on dstar go to the right-hand side, so one Newton step
            // closes both the layer equations and the coupling.
            const double due2 = blUe[ibl][is] - blUeFromMass[ibl][is];
            const double dds2 = d2_u2 * due2;

            SetStationPrimary(xsi, ami, cti, thi, dsi, dswaki, uei);
            BLKinematics();
            if (tranStation) {
                trchek2();
                // Stations after this one no longer load ami, so they carry the amplification
                // found here.
                ami = blStation2.ampl;
                if (!blTransitionInterval)
                    WriteLog(QString("setbl: xtr???  n1=%1 n2=%2: \n")
                                 .arg(blStation1.ampl)
                                 .arg(blStation2.ampl),
                             false);
            }

            double tte = 0.0, cte = 0.0;
            const int te1 = blTEStation[1], te2 = blTEStation[2];
            // Both surface layers merge at the first wake station, so its upstream state is a sum
            // and not a single station.
            if (ibl == te + 1) {
                // the junction of both trailing-edge stations
                tte = blTheta[te1][1] + blTheta[te2][2];
                const double dte = blDstar[te1][1] + blDstar[te2][2] + blTEGap;
                // Mean weighted by momentum thickness: for thetas 0.002 and 0.003 with shear
                // values 0.04 and 0.06, tte is 0.005 and cte = (0.00008 + 0.00018) / 0.005 =
                // 0.052.
                cte = (blCtau[te1][1] * blTheta[te1][1] + blCtau[te2][2] * blTheta[te2][2]) / tte;
                TESystem(cte, tte, dte);

                const double dte1_u = -blDstar[te1][1] / blUe[te1][1];
                const double dte2_u = -blDstar[te2][2] / blUe[te2][2];
                const double dte1_m = 1.0 / blUe[te1][1];
                const double dte2_m = 1.0 / blUe[te2][2];
                for (int j = 1; j <= nsys; ++j) {
                    // The upstream dstar is the sum of both trailing-edge values, so it answers to
                    // the speeds of both. The gap is treated as fixed and adds no term.
                    d1_m[j] = dte1_u * blTESens1[j] + dte2_u * blTESens2[j];
                    u1_m[j] = 0.0;
                }
                // Direct mass terms, one for each trailing-edge line; as for the ordinary station
                // they are added after the row has been filled.
                d1_m[blSystemLine[te1][1]] += dte1_m;
                d1_m[blSystemLine[te2][2]] += dte2_m;
                u1_a = 0.0;
                d1_a = dte1_u * blUeInviscidDAlpha[te1][1] + dte2_u * blUeInviscidDAlpha[te2][2];
                due1 = 0.0;
                dds1 = dte1_u * (blUe[te1][1] - blUeFromMass[te1][1])
                       + dte2_u * (blUe[te2][2] - blUeFromMass[te2][2]);
            } else {
                BLSystem();
            }

            // Taken from the station state that TESystem or BLSystem has just completed; ComputeCd
            // later integrates these values into the friction drag.
            blTau[ibl][is] = 0.5 * blStation2.rho * blStation2.ue * blStation2.ue * blStation2.cf;
            blDissipation[ibl][is] = 0.5 * blStation2.rho * blStation2.ue * blStation2.ue
                                     * blStation2.ue * blStation2.di * blStation2.hs;
            blCtauEq[ibl][is] = blStation2.cteq;

            // arc-length sensitivities to the two leading-edge speeds
            const double xi_ule1 = is == 1 ? stagnationDsDq1 : -stagnationDsDq1;
            // The signs are opposite on the two sides, because a moving stagnation point lengthens
            // one side by what it takes from the other.
            const double xi_ule2 = is == 1 ? -stagnationDsDq2 : stagnationDsDq2;

            // the three rows' mass coefficients in one pass over the lines
            {
                const double j13[4] = {0.0, blJac1[1][3], blJac1[2][3], blJac1[3][3]};
                const double j14[4] = {0.0, blJac1[1][4], blJac1[2][4], blJac1[3][4]};
                const double j23[4] = {0.0, blJac2[1][3], blJac2[2][3], blJac2[3][3]};
                const double j24[4] = {0.0, blJac2[1][4], blJac2[2][4], blJac2[3][4]};
                double jxi[4];
                // Moving the stagnation point shifts the arc lengths of both stations by the same
                // amount, and a forced transition position with them, so the three coefficients
                // can be added.
                for (int k = 1; k <= 3; ++k)
                    jxi[k] = blJac1[k][5] + blJac2[k][5] + blJacXf[k];
                double *const rows[3] = {blSysMass[iv][1] + 1, blSysMass[iv][2] + 1, blSysMass[iv][3] + 1};
                double coef[3][5];
                // The column order has to match the order in which massRows receives its vectors:
                // upstream dstar and speed, current dstar and speed, then arc length.
                for (int k = 1; k <= 3; ++k) {
                    coef[k - 1][0] = j13[k];
                    coef[k - 1][1] = j14[k];
                    coef[k - 1][2] = j23[k];
                    coef[k - 1][3] = j24[k];
                    coef[k - 1][4] = jxi[k];
                }
                kernels.massRows(rows, coef, d1_m + 1, u1_m + 1, d2_m + 1, u2_m + 1, blLESens1 + 1, blLESens2 + 1, xi_ule1,
                         xi_ule2, nsys);
                for (int k = 1; k <= 3; ++k) {
                    // B holds the upstream station's first two unknowns and A those of this
                    // station. The third, the mass defect, lies in the full rows of blSysMass.
                    blSysB[iv][k][1] = blJac1[k][1];
                    blSysB[iv][k][2] = blJac1[k][2];
                    blSysA[iv][k][1] = blJac2[k][1];
                    blSysA[iv][k][2] = blJac2[k][2];
                    // The second right-hand side is the response to the global unknown: Cl through
                    // Reynolds number and Mach at given alpha, alpha through the inviscid speeds
                    // at given Cl. BLUpdate combines the two solutions once it knows the size of
                    // the global change.
                    if (alphaSpecified)
                        blSysRhs[iv][k][2] = blJacRe[k] * re_cl + blJacMsq[k] * msq_cl;
                    else
                        blSysRhs[iv][k][2] = j13[k] * d1_a + j14[k] * u1_a + j23[k] * d2_a
                                             + j24[k] * u2_a
                                             + jxi[k] * (xi_ule1 * ule1_a + xi_ule2 * ule2_a);
                    // The equation's residual plus the effect of the speed mismatches, carried
                    // through the same derivatives as the mass coefficients.
                    blSysRhs[iv][k][1] = blRhs[k] + j13[k] * dds1 + j14[k] * due1 + j23[k] * dds2
                                         + j24[k] * due2 + jxi[k] * (xi_ule1 * dule1 + xi_ule2 * dule2);
                }
            }

            if (ibl == te + 1) {
                // the junction's upstream variables are both trailing-edge stations
                for (int k = 1; k <= 3; ++k) {
                    // Chain rule through tte and cte. In the example with thetas 0.002 and 0.003,
                    // the weights by shear are 0.4 for side 1 and 0.6 for side 2; by theta the
                    // derivatives of cte are (0.04 - 0.052) / 0.005 = -2.4 and +1.6. BLSolve
                    // applies Z to the trailing-edge line of side 1 and B to the line just before
                    // the junction.
                    blSysZ[k][1] = blJac1[k][1] * blTheta[te1][1] / tte;
                    blSysZ[k][2] = blJac1[k][1] * (blCtau[te1][1] - cte) / tte + blJac1[k][2];
                    blSysB[iv][k][1] = blJac1[k][1] * blTheta[te2][2] / tte;
                    blSysB[iv][k][2] = blJac1[k][1] * (blCtau[te2][2] - cte) / tte + blJac1[k][2];
                }
            }

            if (blTransitionInterval) {
                blTurbulent = true;
                // Transition may have moved within this iteration; the stations that follow are
                // classed by the new index.
                blTransitionStation[is] = ibl;
                blTransitionForced[is] = trForced;
                blTransitionXi[is] = trXi;
                // Side 1 runs from the stagnation point towards smaller contour arc length, side 2
                // towards larger. With the stagnation point at 1.02 and trXi = 0.30 the splines
                // are read at 0.72 or 1.32.
                const double str = is == 1 ? stagnationArcLength - trXi : stagnationArcLength + trXi;
                const double chx = xTE - xLE, chy = yTE - yLE;
                const double chsq = chx * chx + chy * chy;
                const double xt = SplineEval(str, xNode, xNodeDeriv, sNode, nodeCount);
                const double yt = SplineEval(str, yNode, yNodeDeriv, sNode, nodeCount);
                // Projection on the chord line divided by its squared length, so the result is a
                // fraction of chord measured from the leading edge, whatever the foil's position
                // or rotation.
                const double xoc = ((xt - xLE) * chx + (yt - yLE) * chy) / chsq;
                if (is == 1)
                    xtrTop = xoc;
                else
                    xtrBottom = xoc;
            }

            // Done after this station's own equations are stored, because it replaces the surface
            // correlations that they used. ShiftStation then passes the wake values on as upstream
            // state.
            if (ibl == te) {
                // the first wake interval starts from wake correlations
                blTurbulent = true;
                blWake = true;
                BLVariables(3);
                BLMidpointCf(3);
            }

            // The swaps, the scalar copies and ShiftStation belong together: the sensitivities
            // must describe the same upstream station as the shifted state.
            std::swap(u1_m, u2_m);
            std::swap(d1_m, d2_m);
            u1_a = u2_a;
            d1_a = d2_a;
            due1 = due2;
            dds1 = dds2;
            ShiftStation();
        }

        const double xtr = is == 1 ? xtrTop : xtrBottom;
        if (blTransitionForced[is])
            WriteLog(QString("     Side %1, forced transition at x/c = %2 %3\n")
                         .arg(is)
                         .arg(xtr, 0, 'f', 4)
                         .arg(blTransitionStation[is]),
                     false);
        else
            WriteLog(QString("     Side %1,  free  transition at x/c = %2 %3\n")
                         .arg(is)
                         .arg(xtr, 0, 'f', 4)
                         .arg(blTransitionStation[is]),
                     false);
    }
    return true;
}

// Solves the assembled system in place for both right-hand sides. Afterwards blSysRhs[iv][k][1] is
// the Newton change and [2] the response to the global variable, with k = 3 the mass defect. The
// matrix arrays are overwritten, so setbl must run again before another solve.
void XFoil::BLSolve()
{
    const int nsys = blSystemSize;
    // Threshold for the mass coefficients below the diagonal blocks: a larger value skips more row
    // updates at the price of a less exact Newton step.
    const double vacc = vAccel;
    const int ivte1 = blSystemLine[blTEStation[1]][1];
    // first wake line (none when side 2 has no wake station)
    const int ivz = blStationCount[2] > blTEStation[2] ? blSystemLine[blTEStation[2] + 1][2] : 0;
    // Without a wake the junction terms in blSysZ are not set by setbl and must not be applied.
    const bool haveZ = ivz >= 1 && ivz <= nsys;

    // The elimination is left-looking: before line iv is pivoted it takes off the row 3 of
    // every finished line before it, in the order of those lines, so each of its mass
    // coefficients sees exactly the subtractions, in the same order, that a column-by-column
    // sweep would apply; the results are the same to the bit, but the line being finished
    // stays in cache and its coefficients are read along a row instead of across lines.
    for (int iv = 1; iv <= nsys; ++iv) {
        const int ivp = iv + 1;
        double(&a)[4][3] = blSysA[iv];
        double(&m)[4][BLMassStride] = blSysMass[iv];
        double(&r)[4][3] = blSysRhs[iv];

        // the wake junction's terms from the trailing-edge line of side 1, applied at the
        // place of that line in the order
        auto applyZ = [&]() {
            // Z multiplies the first two unknowns of the side-1 trailing-edge line, hence its rows
            // 1 and 2; that line is finished, so its rows give these unknowns in terms of later
            // masses. Its third unknown is covered by the ordinary mass coefficients.
            const double(&ms)[4][BLMassStride] = blSysMass[ivte1];
            const double(&rs)[4][3] = blSysRhs[ivte1];
            const int len = nsys - ivte1;
            for (int k = 1; k <= 3; ++k) {
                const double v1 = blSysZ[k][1], v2 = blSysZ[k][2];
                kernels.rowUpdateSum2(&m[k][ivte1 + 1], &ms[1][ivte1 + 1], &ms[2][ivte1 + 1], v1, v2, len);
                r[k][1] -= v1 * rs[1][1] + v2 * rs[2][1];
                r[k][2] -= v1 * rs[1][2] + v2 * rs[2][2];
            }
        };

        // lower mass coefficients of the lines before the previous one; the small ones are dropped
        for (int jv = 1; jv + 2 <= iv; ++jv) {
            if (haveZ && iv == ivz && jv == ivte1)
                applyZ();
            const double(&ms)[4][BLMassStride] = blSysMass[jv];
            const double(&rs)[4][3] = blSysRhs[jv];
            double *rows[3];
            double coef[3];
            int count = 0;
            for (int k = 1; k <= 3; ++k) {
                // Read only now, after the earlier lines have changed it. The slot is not cleared
                // afterwards; coefficients left of the diagonal are stale once used, and back
                // substitution does not read them.
                const double v = m[k][jv];
                // With a threshold of 0.01 a coefficient of 0.004 is passed over, in the matrix
                // row and in both right-hand sides alike.
                if (std::fabs(v) > vacc) {
                    rows[count] = &m[k][jv + 1];
                    coef[count] = v;
                    ++count;
                    r[k][1] -= v * rs[3][1];
                    r[k][2] -= v * rs[3][2];
                }
            }
            const int len = nsys - jv;
            // The rows that passed the threshold are updated together in one pass over the
            // finished row, whose values are then loaded once.
            if (count == 3)
                kernels.rowUpdate3(rows[0], rows[1], rows[2], &ms[3][jv + 1], coef[0], coef[1], coef[2], len);
            else if (count == 2)
                kernels.rowUpdate2(rows[0], rows[1], &ms[3][jv + 1], coef[0], coef[1], len);
            else if (count == 1)
                kernels.rowUpdate(rows[0], &ms[3][jv + 1], coef[0], len);
        }

        // the upstream block: the previous line whole
        if (iv > 1) {
            const int jv = iv - 1;
            const double(&b)[4][3] = blSysB[iv];
            const double(&ms)[4][BLMassStride] = blSysMass[jv];
            const double(&rs)[4][3] = blSysRhs[jv];
            const int len = nsys - jv;
            for (int k = 1; k <= 3; ++k) {
                // No threshold here: B ties neighbouring stations strongly. v3 lies in column iv -
                // 1, outside the range updated below.
                const double v1 = b[k][1], v2 = b[k][2], v3 = m[k][jv];
                kernels.rowUpdateSum3(&m[k][iv], &ms[1][iv], &ms[2][iv], &ms[3][iv], v1, v2, v3, len);
                r[k][1] -= v1 * rs[1][1] + v2 * rs[2][1] + v3 * rs[3][1];
                r[k][2] -= v1 * rs[1][2] + v2 * rs[2][2] + v3 * rs[3][2];
            }
            // The junction terms are due here when side 1's trailing-edge line is the direct
            // predecessor, which the loop above does not reach.
            if (haveZ && iv == ivz && jv == ivte1)
                applyZ();
        }

        // row 1 by its pivot, column 1 out of rows 2 and 3
        const int len0 = nsys - iv + 1; // mass columns iv..nsys
        const int len1 = nsys - iv;     // mass columns ivp..nsys
        // Rows are not exchanged, so a[1][1], then a[2][2] and m[3][iv] as changed by the steps
        // before, must not be zero.
        double pivot = 1.0 / a[1][1];
        a[1][2] *= pivot;
        kernels.rowScale(&m[1][iv], pivot, len0);
        r[1][1] *= pivot;
        r[1][2] *= pivot;
        for (int k = 2; k <= 3; ++k) {
            const double v = a[k][1];
            // a[k][1] itself is left as it is; the elimination treats it as zero from here on and
            // does not read it again.
            a[k][2] -= v * a[1][2];
            kernels.rowUpdate(&m[k][iv], &m[1][iv], v, len0);
            r[k][1] -= v * r[1][1];
            r[k][2] -= v * r[1][2];
        }

        // row 2 by its pivot, column 2 out of row 3
        pivot = 1.0 / a[2][2];
        kernels.rowScale(&m[2][iv], pivot, len0);
        r[2][1] *= pivot;
        r[2][2] *= pivot;
        {
            // Only the mass columns and right-hand sides remain to be updated, since row 3 has no
            // further column in A.
            const double v = a[3][2];
            kernels.rowUpdate(&m[3][iv], &m[2][iv], v, len0);
            r[3][1] -= v * r[2][1];
            r[3][2] -= v * r[2][2];
        }

        // row 3 by its own mass coefficient, that column out of rows 1 and 2
        pivot = 1.0 / m[3][iv];
        // The third unknown of the line is its own mass defect, so the pivot lies in the mass row.
        // Its column is now implicitly 1 and updates start at the next one.
        kernels.rowScale(&m[3][ivp], pivot, len1);
        r[3][1] *= pivot;
        r[3][2] *= pivot;
        {
            // Removes this line's mass defect from the first two rows, leaving them coupled only
            // to the masses of later lines.
            const double v1 = m[1][iv], v2 = m[2][iv];
            kernels.rowUpdate2(&m[1][ivp], &m[2][ivp], &m[3][ivp], v1, v2, len1);
            r[1][1] -= v1 * r[3][1];
            r[2][1] -= v2 * r[3][1];
            r[1][2] -= v1 * r[3][2];
            r[2][2] -= v2 * r[3][2];
        }
        {
            // Last, row 2 is taken out of row 1; it must already be free of the mass term, or
            // column iv would return to row 1. The diagonal block is then the identity.
            const double v = a[1][2];
            kernels.rowUpdate(&m[1][ivp], &m[2][ivp], v, len1);
            r[1][1] -= v * r[2][1];
            r[1][2] -= v * r[2][2];
        }
    }

    // Back substitution, line by line from the last: every line takes off the mass terms of
    // the lines after it, in descending order (the order of the column-wise sweep, so the
    // rounding is the same), while each row stays in cache.
    for (int kv = nsys - 1; kv >= 1; --kv) {
        double(&mk)[4][BLMassStride] = blSysMass[kv];
        double(&rk)[4][3] = blSysRhs[kv];
        // the three rows side by side: six independent chains of subtractions
        double s11 = rk[1][1], s12 = rk[1][2], s21 = rk[2][1], s22 = rk[2][2], s31 = rk[3][1], s32 = rk[3][2];
        const double *m1 = mk[1], *m2 = mk[2], *m3 = mk[3];
        for (int iv = nsys; iv > kv; --iv) {
            // Only row 3 of the later lines is needed, because after the elimination lines are
            // linked through mass defects alone. These values are final: the loop has already
            // passed the lines that hold them.
            const double x1 = blSysRhs[iv][3][1], x2 = blSysRhs[iv][3][2];
            s11 -= m1[iv] * x1;
            s12 -= m1[iv] * x2;
            s21 -= m2[iv] * x1;
            s22 -= m2[iv] * x2;
            s31 -= m3[iv] * x1;
            s32 -= m3[iv] * x2;
        }
        rk[1][1] = s11;
        rk[1][2] = s12;
        rk[2][1] = s21;
        rk[2][2] = s22;
        rk[3][1] = s31;
        rk[3][2] = s32;
    }
}

// Applies the Newton step in two passes. The first finds the new speeds, the Cl they give, the
// change of the global variable and the largest relaxation factor all stations allow; the second
// applies that one factor everywhere, which keeps the step's direction.
void XFoil::BLUpdate()
{
    const double mach = machCurrent;
    const double msq = mach * mach;

    // limits of the global change
    const double dalmax = 0.5 * degToRad, dalmin = -0.5 * degToRad;
    const double dclmax = 0.5;
    double dclmin = -0.5;
    // For these Mach types the fall of Cl in one step is also bounded by nine tenths of its value:
    // at Cl = 0.3 the limit is -0.27 instead of -0.5, so a positive Cl stays positive.
    if (machType != 1)
        dclmin = std::max(-0.5, -0.9 * cl);
    blHStagInv = gammaMinus1 * (mach / qInf) * (mach / qInf) / (1.0 + 0.5 * gammaMinus1 * msq);

    // new edge speeds without relaxation, and their sensitivity to the global variable
    if (!lineCouplingValid)
        BuildLineCoupling();
    const int nsys = blSystemSize;
    double *massNew = lineWork1.data(), *mass_ac = lineWork2.data();
    for (int js = 1; js <= 2; ++js) {
        for (int jbl = 2; jbl <= blStationCount[js]; ++jbl) {
            const int jv = blSystemLine[jbl][js];
            massNew[jv] = blMass[jbl][js] + blSysRhs[jv][3][1];
            // Negative because the full change is the first solution minus dac times the second,
            // as in the station loops below.
            mass_ac[jv] = -blSysRhs[jv][3][2];
        }
    }
    for (int is = 1; is <= 2; ++is) {
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl) {
            const double *row = LineCouplingRow(blSystemLine[ibl][is]);
            double dui, dui_ac;
            kernels.dot2(row + 1, massNew + 1, mass_ac + 1, nsys, dui, dui_ac);
            blUeNew[ibl][is] = blUeInviscid[ibl][is] + dui;
            // Alpha acts on the inviscid speeds directly only when it is the unknown; at given
            // alpha the global variable is Cl and works through the mass defects alone.
            blUeNew_ac[ibl][is] = (alphaSpecified ? 0.0 : blUeInviscidDAlpha[ibl][is]) + dui_ac;
        }
    }

    // new Cl from the new surface speeds
    const int n = nodeCount;
    double *qnew = w1, *qnew_ac = w2;
    for (int is = 1; is <= 2; ++is) {
        for (int ibl = 2; ibl <= blTEStation[is]; ++ibl) {
            const int i = blStationPanel[ibl][is];
            qnew[i] = blPanelSign[ibl][is] * blUeNew[ibl][is];
            qnew_ac[i] = blPanelSign[ibl][is] * blUeNew_ac[ibl][is];
        }
    }
    // Needs a Mach number below 1; the _msq values are derivatives by Mach squared.
    const double beta = std::sqrt(1.0 - msq);
    const double beta_msq = -0.5 / beta;
    const double bfac = 0.5 * msq / (1.0 + beta);
    const double bfac_msq = 0.5 / (1.0 + beta) - bfac / (1.0 + beta) * beta_msq;
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    auto cpOf = [&](int i, double &cp, double &cp_msq, double &cp_ac) {
        // Karman-Tsien correction of the incompressible pressure. For a speed ratio of 1.2 cginc
        // is -0.44; at Mach 0 cp is the same, at Mach 0.5 (beta 0.866, bfac 0.067) it becomes
        // about -0.526.
        const double cginc = 1.0 - (qnew[i] / qInf) * (qnew[i] / qInf);
        const double den = beta + bfac * cginc;
        cp = cginc / den;
        cp_msq = -cp / den * (beta_msq + bfac_msq * cginc);
        const double cp_q = (1.0 - bfac * cp) / den * (-2.0 * qnew[i] / (qInf * qInf));
        cp_ac = cp_q * qnew_ac[i];
    };
    double clnew = 0.0, cl_a = 0.0, cl_ms = 0.0, cl_ac = 0.0;
    double cpi, cpi_ms, cpi_ac;
    cpOf(1, cpi, cpi_ms, cpi_ac);
    for (int i = 1; i <= n; ++i) {
        // Wraps from the last node to the first, so the integral closes across the trailing edge.
        const int ip = i == n ? 1 : i + 1;
        double cpp, cpp_ms, cpp_ac;
        cpOf(ip, cpp, cpp_ms, cpp_ac);
        // Panel step along the freestream; times the mean pressure it gives the panel's lift, and
        // dx_a is its derivative by alpha.
        const double dx = (xNode[ip] - xNode[i]) * ca + (yNode[ip] - yNode[i]) * sa;
        const double dx_a = -(xNode[ip] - xNode[i]) * sa + (yNode[ip] - yNode[i]) * ca;
        const double ag = 0.5 * (cpp + cpi);
        clnew += dx * ag;
        cl_a += dx_a * ag;
        cl_ms += dx * 0.5 * (cpp_ms + cpi_ms);
        cl_ac += dx * 0.5 * (cpp_ac + cpi_ac);
        cpi = cpp;
        cpi_ms = cpp_ms;
        cpi_ac = cpp_ac;
    }

    // change of the global variable, limited
    double dac;
    double rlx = 1.0;
    if (alphaSpecified) {
        // Newton step for Cl, whose new value depends on Cl itself through the layers and Mach.
        // From 0.50 to a computed 0.56 with cl_ac = 0.25 and no Mach effect, dac = 0.06 / 0.75 =
        // 0.08.
        dac = (clnew - cl) / (1.0 - cl_ac - cl_ms * 2.0 * mach * dMachDCl);
        // A dac of 0.8 gives a factor of 0.5 / 0.8 = 0.625, so Cl moves by exactly the limit.
        if (rlx * dac > dclmax)
            rlx = dclmax / dac;
        if (rlx * dac < dclmin)
            rlx = dclmin / dac;
    } else {
        // Alpha is the unknown here; the denominator joins its effect through the speeds and
        // through the turned freestream.
        dac = (clnew - clSpecified) / (-cl_ac - cl_a);
        if (rlx * dac > dalmax)
            rlx = dalmax / dac;
        if (rlx * dac < dalmin)
            rlx = dalmin / dac;
    }

    // station changes: residual norms and relaxation
    double rms = 0.0;
    maxResidual = 0.0;
    maxChangeStation = maxChangeSide = 0;
    // Can only lower rlx. A relative change may reach +150 % or -50 %: dn = 3 and dn = -1 each
    // bring the factor down to 0.5, so a positive thickness is not driven to zero by the step.
    auto limit = [&rlx](double dn) {
        if (rlx * dn > 1.5)
            rlx = 1.5 / dn;
        if (rlx * dn < -0.5)
            rlx = -0.5 / dn;
    };
    for (int is = 1; is <= 2; ++is) {
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl) {
            const int iv = blSystemLine[ibl][is];
            const double dctau = blSysRhs[iv][1][1] - dac * blSysRhs[iv][1][2];
            const double dthet = blSysRhs[iv][2][1] - dac * blSysRhs[iv][2][2];
            const double dmass = blSysRhs[iv][3][1] - dac * blSysRhs[iv][3][2];
            const double duedg = blUeNew[ibl][is] + dac * blUeNew_ac[ibl][is] - blUe[ibl][is];
            // Linearised m = dstar * Ue solved for dstar. With dmass = 0.0012, dstar = 0.005,
            // duedg = 0.04 and Ue = 1.2 the change is (0.0012 - 0.0002) / 1.2 = 0.00083.
            const double ddstr = (dmass - blDstar[ibl][is] * duedg) / blUe[ibl][is];
            // Amplification can be zero, so its change is measured against a fixed 10; the shear
            // variable is measured against itself.
            const double dn1 = ibl < blTransitionStation[is] ? dctau / 10.0 : dctau / blCtau[ibl][is];
            const double dn2 = dthet / blTheta[ibl][is];
            const double dn3 = ddstr / blDstar[ibl][is];
            // Taken as a magnitude, so the upper limit alone applies and holds the speed change to
            // 1.5 * 0.25 = 0.375 in either direction.
            const double dn4 = std::fabs(duedg) / 0.25;
            rms += dn1 * dn1 + dn2 * dn2 + dn3 * dn3 + dn4 * dn4;
            const double changes[4] = {dn1, dn2, dn3, dn4};
            for (int c = 0; c < 4; ++c) {
                if (std::fabs(changes[c]) > std::fabs(maxResidual)) {
                    maxResidual = c == 3 ? duedg : changes[c];
                    maxChangeStation = ibl;
                    maxChangeSide = is;
                }
                limit(changes[c]);
            }
        }
    }
    // Built from the unrelaxed changes: a small relaxation factor cannot make the point look
    // converged.
    rmsResidual = std::sqrt(rms / (4.0 * double(blStationCount[1] + blStationCount[2])));
    relaxation = rlx;

    if (alphaSpecified)
        cl += rlx * dac;
    else
        alpha += rlx * dac;

    // relaxed update of every station
    for (int is = 1; is <= 2; ++is) {
        const int te = blTEStation[is];
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl) {
            const int iv = blSystemLine[ibl][is];
            // Formed again because the factor is known only after all stations have been seen. All
            // changes of a station are computed before any of its values is altered.
            const double dctau = blSysRhs[iv][1][1] - dac * blSysRhs[iv][1][2];
            const double dthet = blSysRhs[iv][2][1] - dac * blSysRhs[iv][2][2];
            const double dmass = blSysRhs[iv][3][1] - dac * blSysRhs[iv][3][2];
            const double duedg = blUeNew[ibl][is] + dac * blUeNew_ac[ibl][is] - blUe[ibl][is];
            const double ddstr = (dmass - blDstar[ibl][is] * duedg) / blUe[ibl][is];

            blCtau[ibl][is] += rlx * dctau;
            // The cap is for the shear variable only; before transition the same slot holds
            // amplification, which may be far larger.
            if (ibl >= blTransitionStation[is])
                blCtau[ibl][is] = std::min(blCtau[ibl][is], 0.25);
            blTheta[ibl][is] += rlx * dthet;
            blDstar[ibl][is] += rlx * ddstr;
            blUe[ibl][is] += rlx * duedg;

            const int iw = ibl - te;
            const double dswaki = ibl > te && iw <= IWX ? wakeGap[iw] : 0.0;
            LimitStationDstar(blDstar[ibl][is], blTheta[ibl][is], blUe[ibl][is], dswaki,
                              ibl <= te ? 1.02 : 1.00005);
            // Rebuilt last, so that the mass defect agrees with the limited dstar and not with the
            // raw Newton change.
            blMass[ibl][is] = blDstar[ibl][is] * blUe[ibl][is];
        }
    }

    // side-1 copies of the wake, for plotting
    const int te1 = blTEStation[1], te2 = blTEStation[2];
    const int nw = blStationCount[2] - te2;
    // The wake is solved on side 2 alone; the copy stops at the end of the station arrays when
    // side 1's surface has more stations.
    for (int iw = 1; iw <= nw && te1 + iw <= BLStationSlots - 1; ++iw) {
        blCtau[te1 + iw][1] = blCtau[te2 + iw][2];
        blTheta[te1 + iw][1] = blTheta[te2 + iw][2];
        blDstar[te1 + iw][1] = blDstar[te2 + iw][2];
        blUe[te1 + iw][1] = blUe[te2 + iw][2];
        blTau[te1 + iw][1] = blTau[te2 + iw][2];
        blDissipation[te1 + iw][1] = blDissipation[te2 + iw][2];
        blCtauEq[te1 + iw][1] = blCtauEq[te2 + iw][2];
    }
}

// Finds the stagnation point again for the updated speeds. When it has crossed to another panel
// the stations are renumbered and their values shifted, so each stays with its place on the
// surface.
void XFoil::MoveStagnationPoint()
{
    const int istold = stagnationIndex;
    stfind();
    if (stagnationIndex == istold) {
        // The panel is the same but the point may have moved inside it, so only the arc lengths
        // change.
        BLArcLength();
    } else {
        if (!iblpan()) {
            // The new map does not fit the arrays: the station state is left as it is (its
            // map unchanged) and the point is given up at the next iteration.
            stagnationIndex = istold;
            blInitialized = false;
            return;
        }
        InviscidEdgeSpeed();
        BLArcLength();
        iblsys();

        // Walks from the last station down, so each source is read before it is overwritten. With
        // d = 2 station 10 takes 8 and station 4 takes 2, then 3 and 2 are filled from the new
        // station 4.
        auto shiftDown = [this](int side, int d) {
            // stations move d stations downstream; the new leading stations follow station d+2
            for (int ibl = blStationCount[side]; ibl >= d + 2; --ibl) {
                blCtau[ibl][side] = blCtau[ibl - d][side];
                blTheta[ibl][side] = blTheta[ibl - d][side];
                blDstar[ibl][side] = blDstar[ibl - d][side];
                blUe[ibl][side] = blUe[ibl - d][side];
            }
            // Near the stagnation point the speed grows linearly with arc length, so the new
            // stations get it in proportion to blXi. This is why BLArcLength has to run before the
            // shift.
            const double dudx = blUe[d + 2][side] / blXi[d + 2][side];
            for (int ibl = d + 1; ibl >= 2; --ibl) {
                blCtau[ibl][side] = blCtau[d + 2][side];
                blTheta[ibl][side] = blTheta[d + 2][side];
                blDstar[ibl][side] = blDstar[d + 2][side];
                blUe[ibl][side] = dudx * blXi[ibl][side];
            }
        };
        // The opposite walk, for the side that loses stations: upwards, since sources lie ahead.
        // With d = 2 station 2 takes 4; the bound keeps the read inside the array.
        auto shiftUp = [this](int side, int d) {
            for (int ibl = 2; ibl <= blStationCount[side]; ++ibl) {
                const int src = std::min(ibl + d, BLStationSlots - 1);
                blCtau[ibl][side] = blCtau[src][side];
                blTheta[ibl][side] = blTheta[src][side];
                blDstar[ibl][side] = blDstar[src][side];
                blUe[ibl][side] = blUe[src][side];
            }
        };

        if (stagnationIndex > istold) {
            const int d = stagnationIndex - istold;
            // Transition stays at its place on the surface, so its station number changes by the
            // same d as the values.
            blTransitionStation[1] += d;
            blTransitionStation[2] -= d;
            shiftDown(1, d);
            shiftUp(2, d);
        } else {
            const int d = istold - stagnationIndex;
            blTransitionStation[2] += d;
            blTransitionStation[1] -= d;
            shiftDown(2, d);
            shiftUp(1, d);
        }
    }

    // The mass defects are not shifted but formed again, since the stations filled near the
    // stagnation point have new speeds.
    for (int is = 1; is <= 2; ++is)
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl)
            blMass[ibl][is] = blDstar[ibl][is] * blUe[ibl][is];
}

// Total drag from the momentum deficit at the last wake station, extrapolated downstream by the
// Squire-Young formula, and friction drag from the surface shear. Neither needs the surface
// pressures.
void XFoil::ComputeCd()
{
    if (viscous && blInitialized) {
        const int ibl = blStationCount[2];
        const double thwake = blTheta[ibl][2];
        const double urat = blUe[ibl][2] / qInf;
        // Karman-Tsien correction of the edge speed; with karmanTsien = 0 it returns blUe
        // unchanged.
        const double uewake = blUe[ibl][2] * (1.0 - karmanTsien) / (1.0 - karmanTsien * urat * urat);
        const double shwake = blDstar[ibl][2] / blTheta[ibl][2];
        // With theta 0.004, a speed ratio of 0.9 and a shape factor of 1 the exponent is 3 and cd
        // = 0.008 * 0.729 = 0.00583. Because the shape factor stands in the exponent, a separated
        // wake end distorts the result strongly.
        cd = 2.0 * thwake * std::pow(uewake / qInf, 0.5 * (5.0 + shwake));
    } else {
        cd = 0.0;
    }

    cdf = 0.0;
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    for (int is = 1; is <= 2; ++is) {
        // Starts at 3 because each term spans the interval from the station before, and station 2
        // is the first with a computed shear stress.
        for (int ibl = 3; ibl <= blTEStation[is]; ++ibl) {
            const int i = blStationPanel[ibl][is], im = blStationPanel[ibl - 1][is];
            const double dx = (xNode[i] - xNode[im]) * ca + (yNode[i] - yNode[im]) * sa;
            cdf += 0.5 * (blTau[ibl][is] + blTau[ibl - 1][is]) * dx * 2.0 / (qInf * qInf);
        }
    }
}

// One Newton step with the bookkeeping around it. True means that the iteration may go on, not
// that the point is solved: convergence is told by viscousConverged. StartViscousSolution has to
// have succeeded first.
bool XFoil::ViscousIteration()
{
    const int n = nodeCount;
    if (!stationsMapped || blSystemSize < 1) {
        viscousConverged = false;
        WriteLog("--------UNCONVERGED----------\n\n", true);
        return false;
    }

    viscousRejection.clear();
    // results of the previous iteration, kept when this one breaks down
    const double alphaPrev = alpha, clPrev = cl, cmPrev = cm, cdPrev = cd, cdfPrev = cdf,
                 cdpPrev = cdp;

    if (!setbl()) {
        viscousConverged = false;
        WriteLog("--------UNCONVERGED----------\n\n", true);
        return false;
    }
    BLSolve();
    BLUpdate();
    lineCouplingValid = false; // the stations may move from here on

    // Whichever global variable was free has just changed: a new Cl alters Mach and Reynolds
    // number, a new alpha the inviscid speeds.
    if (alphaSpecified) {
        mrcl(cl, dMachDCl, dReDCl);
        CompressibilitySet();
    } else {
        InviscidSpeeds();
        InviscidEdgeSpeed();
    }

    for (int is = 1; is <= 2; ++is)
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl)
            qViscous[blStationPanel[ibl][is]] = blPanelSign[ibl][is] * blUe[ibl][is];
    // Has to precede MoveStagnationPoint, so that the search sees the updated viscous speeds and
    // not those of the last iteration.
    for (int i = 1; i <= n; ++i) {
        surfaceVorticity[i] = qViscous[i];
        surfaceVorticityAlpha[i] = qInviscidAlpha[i];
    }

    MoveStagnationPoint();
    if (!stationsMapped) {
        viscousConverged = false;
        WriteLog("--------UNCONVERGED----------\n\n", true);
        return false;
    }
    ComputeCl(xMomentRef, yMomentRef);
    ComputeCd();

    if (relaxation < 1.0)
        WriteLog(QString("     rms:%1   max:%2 at %3 %4   rlx:%5\n")
                     .arg(rmsResidual, 0, 'e', 2)
                     .arg(maxResidual, 0, 'e', 2)
                     .arg(maxChangeStation)
                     .arg(maxChangeSide)
                     .arg(relaxation, 0, 'f', 3),
                 false);
    else if (std::fabs(relaxation - 1.0) < 0.001)
        WriteLog(QString("     rms:%1   max:%2 at %3 %4\n")
                     .arg(rmsResidual, 0, 'e', 2)
                     .arg(maxResidual, 0, 'e', 2)
                     .arg(maxChangeStation)
                     .arg(maxChangeSide),
                 false);

    // Pressure drag is the remainder and is not integrated: 0.0080 total less 0.0055 friction
    // leaves 0.0025. Errors of either part show up here, which PhysicalInconsistency makes use of.
    cdp = cd - cdf;
    WriteLog(QString("     a=%1    cl=%2\n     cm=%3  cd=%4 => cdf=%5 cdp=%6\n\n")
                 .arg(alpha / degToRad, 0, 'f', 3)
                 .arg(cl, 0, 'f', 4)
                 .arg(cm, 0, 'f', 4)
                 .arg(cd, 0, 'f', 5)
                 .arg(cdf, 0, 'f', 5)
                 .arg(cdp, 0, 'f', 5),
             false);

    // A state that is not finite cannot be presented as a result, converged or not; nor can a
    // drag of a size no foil reaches (the wake's shape factor has run away in the power law).
    constexpr double dragBound = 10.0;
    // The coefficients are tested first, then the stations, since a bad station need not show in
    // the sums yet.
    bool finite = std::isfinite(alpha) && std::isfinite(cl) && std::isfinite(cm)
                  && std::isfinite(cd) && std::isfinite(cdf) && std::isfinite(cdp)
                  && std::isfinite(rmsResidual) && std::fabs(cd) < dragBound && std::fabs(cdf) < dragBound;
    if (finite) {
        for (int is = 1; is <= 2 && finite; ++is)
            for (int ibl = 2; ibl <= blStationCount[is]; ++ibl)
                if (!std::isfinite(blTheta[ibl][is]) || !std::isfinite(blDstar[ibl][is])
                    || !std::isfinite(blUe[ibl][is]) || !std::isfinite(blCtau[ibl][is])) {
                    finite = false;
                    break;
                }
    }
    if (!finite) {
        // Puts back the figures of the iteration before, so the caller is not left with NaN. The
        // station arrays are not restored; the lowered flags below have them built anew.
        alpha = alphaPrev;
        cl = clPrev;
        cm = cmPrev;
        cd = cdPrev;
        cdf = cdfPrev;
        cdp = cdpPrev;
        // A finite value far above the convergence limit, so later comparisons and output still
        // work.
        if (!std::isfinite(rmsResidual))
            rmsResidual = maxResidual = 1.0;
        viscousConverged = false;
        // the next point starts afresh from a new march
        blInitialized = false;
        stationsMapped = false;
        WriteLog("--------UNCONVERGED----------\n\n", true);
        return false;
    }

    if (rmsResidual < 1.0e-4) {
        viscousRejection = PhysicalInconsistency();
        if (!viscousRejection.isEmpty()) {
            // A root of the discrete equations that no flow has: never a result, and no
            // starting point for the next one.
            viscousConverged = false;
            blInitialized = false;
            stationsMapped = false;
            WriteLog("     " + viscousRejection + "\n", true);
            WriteLog("--------UNCONVERGED----------\n\n", true);
            return false;
        }
        viscousConverged = true;
        // Records the state the converged solution belongs to.
        viscousAlpha = alpha;
        viscousMach = machCurrent;
        WriteLog("----------CONVERGED----------\n\n", true);
    }
    return true;
}

// Checks a converged state against integral relations that the Newton residual does not cover. An
// empty string means no objection; otherwise the text gives the reason and the offending figure.
QString XFoil::PhysicalInconsistency() const
{
    // Written as a negation so that NaN is rejected too; the tests on cdf and the wake shape do
    // the same.
    if (!(cd > 0.0))
        return QString("rejected: Cd = %1 is not positive").arg(cd, 0, 'g', 4);
    if (cdp < -CdpTolerance)
        return QString("rejected: negative pressure drag, Cdp = %1").arg(cdp, 0, 'f', 5);
    // The layers leave the trailing edge with the momentum they have lost to friction and to
    // the pressure field; friction alone cannot exceed it.
    const int te1 = blTEStation[1], te2 = blTEStation[2];
    const double uTE = 0.5 * (blUe[te1][1] + blUe[te2][2]) / qInf;
    const double thetaTE = blTheta[te1][1] + blTheta[te2][2];
    const double hTE = (blDstar[te1][1] + blDstar[te2][2]) / thetaTE;
    // The same Squire-Young formula as in ComputeCd, applied to both layers at the trailing edge:
    // thetaTE = 0.004 at freestream speed gives 0.008. The clamp keeps pow from returning NaN for
    // a negative mean speed.
    const double cdTE = 2.0 * thetaTE * std::pow(std::max(uTE, 0.0), 0.5 * (5.0 + hTE));
    if (!(cdf >= 0.0) || cdf > cdTE + CdpTolerance)
        return QString("rejected: skin-friction drag Cdf = %1 does not match the boundary layers "
                       "at the trailing edge (%2)")
            .arg(cdf, 0, 'f', 5)
            .arg(cdTE, 0, 'f', 5);
    // The drag is read where the wake leaves the grid; a wake still separated there carries
    // no momentum balance with the layers that feed it.
    const int last = blStationCount[2];
    const double hWake = blDstar[last][2] / blTheta[last][2];
    if (!(hWake <= WakeEndShapeLimit))
        return QString("rejected: the wake ends separated (H = %1)").arg(hWake, 0, 'f', 2);
    return QString();
}
