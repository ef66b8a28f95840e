// Interval dispatch, transition check, the split transition interval and the trailing-edge
// junction of the boundary-layer equations.

#include "xfoil/XFoil.h"

#include "core/TaskFeedback.h"

#include <cmath>

namespace {

// Variables of one interval, in the order used for the transition sensitivities: the five
// column variables of station 1 (N1, theta1, dstar1, u1, xi1), those of station 2 (ctau2,
// theta2, dstar2, u2, xi2), then Mach number squared, Reynolds number and trip arc length.
enum IntervalVar { A1, T1, D1, U1, X1, S2, T2, D2, U2, X2, MS, RE, XF, VarCount };

// Maps a Jacobian column (1 to 5) to its slot among the interval variables; index 0 is a filler
// because columns count from 1. Column 1 differs by station: amplification N at station 1, shear
// ctau at station 2.
constexpr int station1Var[6] = {-1, A1, T1, D1, U1, X1};
constexpr int station2Var[6] = {-1, S2, T2, D2, U2, X2};

} // namespace

// Builds the local linear system of one interval: it evaluates station 2 for the flow kind, lets
// the matching difference routine fill blJac1, blJac2 and blRhs, then converts the speed columns.
// Station 1 must already hold its evaluated variables, except at similarity, where it is
// overwritten from station 2.
void XFoil::BLSystem()
{
    int kind = 1;
    if (blWake)
        kind = 3;
    else if (blTurbulent || blTransitionInterval)
        kind = 2;
    BLVariables(kind);
    BLMidpointCf(kind);

    if (blSimilarity)
        ShiftStation();

    // The transition test has to come first: such an interval is part laminar and part turbulent,
    // so neither of the single-kind branches below would fit it.
    if (blTransitionInterval) {
        TransitionInterval();
    } else if (blSimilarity) {
        BLDifferences(0);
    } else if (!blTurbulent) {
        BLDifferences(1);
    } else if (blWake) {
        BLDifferences(3);
    } else {
        BLDifferences(2);
    }

    if (blSimilarity) {
        // both ends of the first interval are the same station
        for (int k = 1; k <= 4; ++k)
            for (int c = 1; c <= 5; ++c) {
                // One set of unknowns feeds both ends, so the total derivative is the sum of both
                // blocks; leaving blJac1 filled would couple the system to a station that does not
                // exist.
                blJac2[k][c] += blJac1[k][c];
                blJac1[k][c] = 0.0;
            }
    }

    // from the compressible to the incompressible edge speed
    for (int k = 1; k <= 4; ++k) {
        // Both derivatives are saved before scaling, because the Mach term below needs them with
        // respect to the compressible speed. That speed depends on the incompressible speed and on
        // Mach number squared, so the chain rule feeds column 4 and blJacMsq.
        const double r1 = blJac1[k][4];
        const double r2 = blJac2[k][4];
        blJac1[k][4] = r1 * blStation1.ue_uei;
        blJac2[k][4] = r2 * blStation2.ue_uei;
        blJacMsq[k] += r1 * blStation1.ue_msq + r2 * blStation2.ue_msq;
    }
}

// Joins the first wake station to the trailing edge by three equalities instead of difference
// equations. The station 1 columns here differentiate with respect to the three values passed in,
// not blStation1, and each right-hand side is the mismatch that a Newton step has to remove.
void XFoil::TESystem(double ctauTE, double thetaTE, double dstarTE)
{
    ClearLocalSystem();
    BLVariables(3);
    const BLStation &s2 = blStation2;
    blJac1[1][1] = -1.0;
    blJac2[1][1] = 1.0;
    blRhs[1] = ctauTE - s2.ctau;
    blJac1[2][2] = -1.0;
    blJac2[2][2] = 1.0;
    blRhs[2] = thetaTE - s2.theta;
    blJac1[3][3] = -1.0;
    blJac2[3][3] = 1.0;
    // Station 2's displacement thickness counts together with dwake: with dstarTE 0.010, dstar
    // 0.007 and dwake 0.002, a mismatch of 0.001 remains.
    blRhs[3] = dstarTE - s2.dstar - s2.dwake;
}

// Solves implicitly for N at station 2, using a growth rate averaged between station 1 and the
// transition point, and so finds whether and where transition falls in the interval. True means
// that trXi and its sensitivities are ready for TransitionInterval. Station 2 gets the new N in
// every case; its other variables are put back.
bool XFoil::trchek2()
{
    const BLStation &s1 = blStation1;
    const double x1 = s1.xi, t1 = s1.theta, d1 = s1.dstar, u1 = s1.ue, a1 = s1.ampl;
    const double x2 = blStation2.xi, t2 = blStation2.theta, d2 = blStation2.dstar,
                 u2 = blStation2.ue;
    const double acrit = blNCrit;
    const double xiforc = blForcedXi;
    const double dx = x2 - x1;

    // The loop borrows blStation2 to evaluate the transition point, so the real station is kept
    // here and restored in each pass.
    SaveStation(2);

    double ax, ax_hk1, ax_t1, ax_rt1, ax_a1, ax_hkt, ax_tt, ax_rtt, ax_at;
    AverageAmplificationRate(s1.hk, t1, s1.rtheta, a1, blStation2.hk, t2, blStation2.rtheta,
                             blStation2.ampl, acrit, ax, ax_hk1, ax_t1, ax_rt1, ax_a1, ax_hkt,
                             ax_tt, ax_rtt, ax_at);
    // Explicit first guess for N2, with the rate taken over the whole interval; the Newton loop
    // then refines it.
    double ampl2 = a1 + ax * dx;
    blStation2.ampl = ampl2;

    // weights of the last iteration and their derivatives
    double wf2 = 1.0, wf2_a1 = 0.0, wf2_a2 = 0.0, wf2_x1 = 0.0, wf2_x2 = 0.0;
    double amplt_a2 = 1.0;
    double xt = x2, tt_a2 = 0.0, dt_a2 = 0.0, ut_a2 = 0.0, xt_a2 = 0.0;
    double hkt_tt = 0.0, hkt_dt = 0.0, hkt_ut = 0.0, hkt_ms = 0.0;
    double rtt_tt = 0.0, rtt_ut = 0.0, rtt_ms = 0.0, rtt_re = 0.0;
    double ax_a2 = 0.0;

    bool tripFirst = false; // the trip lies strictly before the critical point
    bool finished = false;
    for (int iter = 0; iter < 30; ++iter) {
        // amplification weight: where N reaches the critical value
        double amplt, sfa, sfa_a1, sfa_a2;
        // Fraction of the interval at which N reaches blNCrit, taking N as linear. With N1 = 8, N2
        // = 10 and a critical value of 9, sfa is 0.5 and both derivatives are -0.25. Below the
        // critical value the weight stays 1, so the "transition point" is station 2 itself.
        if (ampl2 <= acrit) {
            amplt = ampl2;
            amplt_a2 = 1.0;
            sfa = 1.0;
            sfa_a1 = sfa_a2 = 0.0;
        } else {
            amplt = acrit;
            amplt_a2 = 0.0;
            sfa = (acrit - a1) / (ampl2 - a1);
            sfa_a1 = (sfa - 1.0) / (ampl2 - a1);
            sfa_a2 = -sfa / (ampl2 - a1);
        }

        // trip weight
        double sfx, sfx_x1, sfx_x2;
        // Fraction of the interval at which the trip lies: for x1 = 1.0, x2 = 1.2 and a trip at
        // 1.05, sfx is 0.25, with derivatives -3.75 for x1 and -1.25 for x2.
        if (xiforc < x2) {
            sfx = (xiforc - x1) / dx;
            sfx_x1 = (sfx - 1.0) / dx;
            sfx_x2 = -sfx / dx;
        } else {
            sfx = 1.0;
            sfx_x1 = sfx_x2 = 0.0;
        }

        // the earlier of the two wins
        tripFirst = sfx < sfa;
        if (sfx <= sfa) {
            // The trip position does not depend on N, so its amplification derivatives are zero
            // and the interpolated state stays fixed while N2 iterates.
            wf2 = sfx;
            wf2_x1 = sfx_x1;
            wf2_x2 = sfx_x2;
            wf2_a1 = wf2_a2 = 0.0;
        } else {
            wf2 = sfa;
            wf2_a1 = sfa_a1;
            wf2_a2 = sfa_a2;
            wf2_x1 = wf2_x2 = 0.0;
        }
        const double wf1 = 1.0 - wf2;
        const double wf1_a2 = -wf2_a2;

        xt = x1 * wf1 + x2 * wf2;
        const double tt = t1 * wf1 + t2 * wf2;
        const double dt = d1 * wf1 + d2 * wf2;
        const double ut = u1 * wf1 + u2 * wf2;
        xt_a2 = x1 * wf1_a2 + x2 * wf2_a2;
        tt_a2 = t1 * wf1_a2 + t2 * wf2_a2;
        dt_a2 = d1 * wf1_a2 + d2 * wf2_a2;
        ut_a2 = u1 * wf1_a2 + u2 * wf2_a2;
        trXi = xt;

        // kinematics at the transition point
        blStation2.xi = xt;
        blStation2.theta = tt;
        blStation2.dstar = dt;
        blStation2.ue = ut;
        BLKinematics();
        const double hkt = blStation2.hk;
        const double rtt = blStation2.rtheta;
        hkt_tt = blStation2.hk_theta;
        hkt_dt = blStation2.hk_dstar;
        hkt_ut = blStation2.hk_ue;
        hkt_ms = blStation2.hk_msq;
        rtt_tt = blStation2.rtheta_theta;
        rtt_ut = blStation2.rtheta_ue;
        rtt_ms = blStation2.rtheta_msq;
        rtt_re = blStation2.rtheta_re;
        RestoreStation(2);
        // The restored copy still carries the N from before this call, so the current iterate has
        // to be written back.
        blStation2.ampl = ampl2;

        AverageAmplificationRate(s1.hk, t1, s1.rtheta, a1, hkt, tt, rtt, amplt, acrit, ax, ax_hk1,
                                 ax_t1, ax_rt1, ax_a1, ax_hkt, ax_tt, ax_rtt, ax_at);
        if (ax <= 0.0) {
            finished = true;
            break;
        }

        // Total derivative of the rate with respect to N2: directly through amplt, which stops
        // varying once it is capped at blNCrit, and indirectly through the state that slides along
        // the interval with the weight.
        ax_a2 = ax_at * amplt_a2 + (ax_hkt * hkt_tt + ax_tt + ax_rtt * rtt_tt) * tt_a2
                + ax_hkt * hkt_dt * dt_a2 + (ax_hkt * hkt_ut + ax_rtt * rtt_ut) * ut_a2;

        const double res = ampl2 - a1 - ax * dx;
        const double res_a2 = 1.0 - ax_a2 * dx;
        const double da2 = -res / res_a2;

        // Damps the Newton step so that the transition point moves at most 5% of the interval and
        // N2 at most 1 per pass. A step moving xt by 20% of dx gets rlx = 0.25; if da2 were 8, the
        // second limit would then cut it to 0.125.
        double rlx = 1.0;
        const double dxt = xt_a2 * da2;
        if (rlx * std::fabs(dxt / dx) > 0.05)
            rlx = 0.05 * std::fabs(dx / dxt);
        if (rlx * std::fabs(da2) > 1.0)
            rlx = std::fabs(1.0 / da2);

        // The test uses the undamped step and leaves before applying it, so N2 stays the value for
        // which the weights, the state and the rate derivatives were just computed. The
        // sensitivities below reuse them.
        if (std::fabs(da2) < 5.0e-5) {
            finished = true;
            break;
        }

        // never step across the critical value
        if ((ampl2 > acrit && ampl2 + rlx * da2 < acrit)
            || (ampl2 < acrit && ampl2 + rlx * da2 > acrit))
            ampl2 = acrit;
        else
            ampl2 += rlx * da2;
        // An iterate placed exactly on blNCrit fails both strict comparisons above, so the next
        // step may leave it in either direction.
        blStation2.ampl = ampl2;
    }

    // Without convergence the last iterate is used. On cancellation the function returns before
    // the transition flags are updated, so they keep their earlier values.
    if (!finished) {
        WriteLog("trchek2 - n2 convergence failed\n", true);
        if (TaskFeedback::Canceled(feedback))
            return false;
    }

    trFree = ampl2 >= acrit;
    // Half-open range: a trip exactly on a station belongs to the interval that ends there, not
    // also to the one that starts there.
    trForced = x1 < xiforc && xiforc <= x2;
    blTransitionInterval = trFree || trForced;
    if (!blTransitionInterval)
        return false;
    if (trFree && trForced) {
        // Both in the interval: the earlier one wins, a tie counts as free. When the trip won
        // the weights, xt was placed on the trip itself, so comparing xt with the trip would
        // only compare rounding errors: the weights decide.
        trForced = tripFirst;
        trFree = !tripFirst;
    }

    if (trForced) {
        // A forced point depends on the trip position alone. All the other sensitivities must be
        // cleared, or values from an earlier free transition would leak into the Jacobian.
        trXi = xiforc;
        trXi_ampl1 = trXi_msq = trXi_re = 0.0;
        trXi_xi1 = trXi_theta1 = trXi_dstar1 = trXi_ue1 = 0.0;
        trXi_xi2 = trXi_theta2 = trXi_dstar2 = trXi_ue2 = 0.0;
        trXi_xf = 1.0;
        return true;
    }

    // free transition: sensitivities of the transition point, holding the implicit
    // amplification residual stationary while N2 adjusts
    const double wf1 = 1.0 - wf2;
    const double wf1_a1 = -wf2_a1, wf1_a2 = -wf2_a2, wf1_x1 = -wf2_x1, wf1_x2 = -wf2_x2;

    const double tt_a1 = t1 * wf1_a1 + t2 * wf2_a1;
    const double dt_a1 = d1 * wf1_a1 + d2 * wf2_a1;
    const double ut_a1 = u1 * wf1_a1 + u2 * wf2_a1;
    const double tt_x1 = t1 * wf1_x1 + t2 * wf2_x1, tt_x2 = t1 * wf1_x2 + t2 * wf2_x2;
    const double dt_x1 = d1 * wf1_x1 + d2 * wf2_x1, dt_x2 = d1 * wf1_x2 + d2 * wf2_x2;
    const double ut_x1 = u1 * wf1_x1 + u2 * wf2_x1, ut_x2 = u1 * wf1_x2 + u2 * wf2_x2;
    const double xt_x1 = wf1 + x1 * wf1_x1 + x2 * wf2_x1;
    const double xt_x2 = wf2 + x1 * wf1_x2 + x2 * wf2_x2;
    const double xt_a1 = x1 * wf1_a1 + x2 * wf2_a1;
    xt_a2 = x1 * wf1_a2 + x2 * wf2_a2;

    const double at = ax_hkt * hkt_tt + ax_tt + ax_rtt * rtt_tt;
    const double ad = ax_hkt * hkt_dt;
    const double au = ax_hkt * hkt_ut + ax_rtt * rtt_ut;

    // Total derivatives of the averaged rate. Station 1 values act directly and through the
    // interpolated state, hence the wf1 terms; station 2 values act only through that state, hence
    // wf2 alone.
    const double axA1 = ax_a1 + at * tt_a1 + ad * dt_a1 + au * ut_a1;
    const double axT1 = ax_hk1 * s1.hk_theta + ax_t1 + ax_rt1 * s1.rtheta_theta + at * wf1;
    const double axD1 = ax_hk1 * s1.hk_dstar + ad * wf1;
    const double axU1 = ax_hk1 * s1.hk_ue + ax_rt1 * s1.rtheta_ue + au * wf1;
    const double axX1 = at * tt_x1 + ad * dt_x1 + au * ut_x1;
    const double axT2 = at * wf2;
    const double axD2 = ad * wf2;
    const double axU2 = au * wf2;
    const double axX2 = at * tt_x2 + ad * dt_x2 + au * ut_x2;
    const double axMs = ax_hkt * hkt_ms + ax_rtt * rtt_ms + ax_hk1 * s1.hk_msq
                        + ax_rt1 * s1.rtheta_msq;
    const double axRe = ax_rtt * rtt_re + ax_rt1 * s1.rtheta_re;

    // The z values differentiate the residual N2 - N1 - ax * dx. The lone ax terms in zX1 and zX2
    // come from dx itself changing with either end.
    const double z = -dx;
    const double zA1 = z * axA1 - 1.0;
    const double zA2 = z * ax_a2 + 1.0;
    const double zX1 = z * axX1 + ax;
    const double zX2 = z * axX2 - ax;

    // Keeping the residual at zero makes N2 respond by -z/zA2 to each variable, which f turns into
    // a shift of xt. With N1 = 8, N2 = 10, a critical value of 9, dx = 0.2 and a constant rate,
    // xt_a1 and f are -0.05 and zA1 is -1, so trXi_ampl1 is -0.1: the rate of 10 per unit length
    // makes up one unit of N in 0.1.
    const double f = xt_a2 / zA2;
    trXi_ampl1 = xt_a1 - f * zA1;
    trXi_xi1 = xt_x1 - f * zX1;
    trXi_xi2 = xt_x2 - f * zX2;
    trXi_theta1 = -f * z * axT1;
    trXi_dstar1 = -f * z * axD1;
    trXi_ue1 = -f * z * axU1;
    trXi_theta2 = -f * z * axT2;
    trXi_dstar2 = -f * z * axD2;
    trXi_ue2 = -f * z * axU2;
    trXi_msq = -f * z * axMs;
    trXi_re = -f * z * axRe;
    trXi_xf = 0.0;
    return true;
}

// Splits the interval at trXi, differences the laminar and turbulent parts separately, and
// eliminates the transition point by the chain rule, so that only the unknowns of stations 1 and 2
// remain. trchek2 must have set trXi and its sensitivities, and both stations must be fully
// evaluated on entry.
void XFoil::TransitionInterval()
{
    SaveStation(1);
    SaveStation(2);

    // Value copies are needed, since both member stations are overwritten below while the original
    // end states are still in use.
    const BLStation s1 = blStation1;
    const BLStation s2 = blStation2;
    const double x1 = s1.xi, x2 = s2.xi;

    // sensitivities of the transition arc length
    double xt_v[VarCount] = {};
    xt_v[A1] = trXi_ampl1;
    xt_v[T1] = trXi_theta1;
    xt_v[D1] = trXi_dstar1;
    xt_v[U1] = trXi_ue1;
    xt_v[X1] = trXi_xi1;
    xt_v[T2] = trXi_theta2;
    xt_v[D2] = trXi_dstar2;
    xt_v[U2] = trXi_ue2;
    xt_v[X2] = trXi_xi2;
    xt_v[MS] = trXi_msq;
    xt_v[RE] = trXi_re;
    xt_v[XF] = trXi_xf;
    const double xt = trXi;

    // weight of station 2 at the transition point
    const double w = (xt - x1) / (x2 - x1);
    const double w_xt = 1.0 / (x2 - x1);
    double w_v[VarCount];
    for (int v = 0; v < VarCount; ++v)
        w_v[v] = w_xt * xt_v[v];
    // The ends also enter w directly, besides through xt; these terms are the derivative at fixed
    // xt.
    w_v[X1] += (w - 1.0) / (x2 - x1);
    w_v[X2] += -w / (x2 - x1);
    const double w1 = 1.0 - w;

    // interpolated state at the transition point: Tval[c] for c = 2 theta, 3 dstar, 4 u, 5 xi
    double tval[6][VarCount] = {};
    const double tt = s1.theta * w1 + s2.theta * w;
    const double dt = s1.dstar * w1 + s2.dstar * w;
    const double ut = s1.ue * w1 + s2.ue * w;
    for (int v = 0; v < VarCount; ++v) {
        tval[2][v] = (s2.theta - s1.theta) * w_v[v];
        tval[3][v] = (s2.dstar - s1.dstar) * w_v[v];
        tval[4][v] = (s2.ue - s1.ue) * w_v[v];
        tval[5][v] = xt_v[v];
    }
    // Adds the direct effect of each end value at a fixed weight; the loop above covered only the
    // movement of the weight.
    tval[2][T1] += w1;
    tval[2][T2] += w;
    tval[3][D1] += w1;
    tval[3][D2] += w;
    tval[4][U1] += w1;
    tval[4][U2] += w;

    // ---- laminar part: station 1 to the transition point ----
    blStation2.xi = xt;
    blStation2.theta = tt;
    blStation2.dstar = dt;
    blStation2.ue = ut;
    blStation2.ampl = blNCrit;
    blStation2.ctau = 0.0;
    BLKinematics();
    BLVariables(1);
    BLMidpointCf(1);
    BLDifferences(1);

    double lRhs[5] = {}, lMsq[5] = {}, lRe[5] = {}, lXf[5] = {};
    double l1[5][6] = {}, l2[5][6] = {};
    // Only momentum and shape are taken from the laminar part. Its first equation is dropped
    // because trchek2 has already solved the amplification; row 1 stays zero here, so the sum
    // further down takes it from the turbulent part alone.
    for (int k = 2; k <= 3; ++k) {
        lRhs[k] = blRhs[k];
        lMsq[k] = blJacMsq[k];
        lRe[k] = blJacRe[k];
        lXf[k] = blJacXf[k];
        for (int c = 2; c <= 5; ++c) {
            lMsq[k] += blJac2[k][c] * tval[c][MS];
            lRe[k] += blJac2[k][c] * tval[c][RE];
            lXf[k] += blJac2[k][c] * tval[c][XF];
        }
        // Station 1 acts on the laminar part directly and by shifting the transition point, while
        // station 2 acts only through that point.
        for (int cp = 1; cp <= 5; ++cp) {
            l1[k][cp] = blJac1[k][cp];
            for (int c = 2; c <= 5; ++c)
                l1[k][cp] += blJac2[k][c] * tval[c][station1Var[cp]];
        }
        l2[k][1] = 0.0;
        for (int cp = 2; cp <= 5; ++cp) {
            l2[k][cp] = 0.0;
            for (int c = 2; c <= 5; ++c)
                l2[k][cp] += blJac2[k][c] * tval[c][station2Var[cp]];
        }
    }

    // ---- turbulent part: transition point to station 2 ----
    // initial shear at the transition point, a fraction of the equilibrium value
    BLVariables(2);
    const BLStation &st = blStation2;
    const double hkm1 = st.hk - 1.0;
    // The fraction grows with the shape parameter: hk = 4.3 gives 1.8 * exp(-1), about 0.66, so a
    // cteq of 0.1 starts the turbulent part with a shear of about 0.066.
    const double cfac = 1.8 * std::exp(-3.3 / hkm1);
    const double cfac_hk = cfac * 3.3 / (hkm1 * hkm1);
    const double stau = cfac * st.cteq;
    const double st_tt = cfac * st.cteq_theta + st.cteq * cfac_hk * st.hk_theta;
    const double st_dt = cfac * st.cteq_dstar + st.cteq * cfac_hk * st.hk_dstar;
    const double st_ut = cfac * st.cteq_ue + st.cteq * cfac_hk * st.hk_ue;
    const double st_ms = cfac * st.cteq_msq + st.cteq * cfac_hk * st.hk_msq;
    const double st_re = cfac * st.cteq_re;
    for (int v = 0; v < VarCount; ++v)
        tval[1][v] = st_tt * tval[2][v] + st_dt * tval[3][v] + st_ut * tval[4][v];
    tval[1][MS] += st_ms;
    tval[1][RE] += st_re;

    // The order matters: the variables are evaluated again with the starting shear, the result is
    // moved to station 1, and only then does the real station 2 return. Restoring earlier would
    // destroy the transition state.
    blStation2.ampl = 0.0;
    blStation2.ctau = stau;
    BLVariables(2);
    ShiftStation();
    RestoreStation(2);
    BLMidpointCf(2);
    BLDifferences(2);

    double tRhs[5] = {}, tMsq[5] = {}, tRe[5] = {}, tXf[5] = {};
    double tj1[5][6] = {}, tj2[5][6] = {};
    for (int k = 1; k <= 3; ++k) {
        tRhs[k] = blRhs[k];
        tMsq[k] = blJacMsq[k];
        tRe[k] = blJacRe[k];
        tXf[k] = blJacXf[k];
        // blJac1 now refers to the transition point, so all five of its columns, shear included,
        // are converted into end-station unknowns. Station 1 has no direct term in this part,
        // which is why tj1 starts from zero.
        for (int c = 1; c <= 5; ++c) {
            tMsq[k] += blJac1[k][c] * tval[c][MS];
            tRe[k] += blJac1[k][c] * tval[c][RE];
            tXf[k] += blJac1[k][c] * tval[c][XF];
        }
        for (int cp = 1; cp <= 5; ++cp) {
            tj1[k][cp] = 0.0;
            for (int c = 1; c <= 5; ++c)
                tj1[k][cp] += blJac1[k][c] * tval[c][station1Var[cp]];
        }
        // The shear at station 2 has no influence on the transition point, so this column needs no
        // chain-rule terms.
        tj2[k][1] = blJac2[k][1];
        for (int cp = 2; cp <= 5; ++cp) {
            tj2[k][cp] = blJac2[k][cp];
            for (int c = 1; c <= 5; ++c)
                tj2[k][cp] += blJac1[k][c] * tval[c][station2Var[cp]];
        }
    }

    // ---- the interval's system: turbulent rate equation, summed momentum and shape ----
    for (int k = 1; k <= 3; ++k) {
        blRhs[k] = tRhs[k] + lRhs[k];
        blJacMsq[k] = tMsq[k] + lMsq[k];
        blJacRe[k] = tRe[k] + lRe[k];
        blJacXf[k] = tXf[k] + lXf[k];
        for (int c = 1; c <= 5; ++c) {
            blJac1[k][c] = tj1[k][c] + l1[k][c];
            blJac2[k][c] = tj2[k][c] + l2[k][c];
        }
    }
    // There is no fourth equation, but BLSystem still converts the speed columns of all four rows,
    // so leftovers from BLDifferences must not remain.
    blRhs[4] = blJacMsq[4] = blJacRe[4] = blJacXf[4] = 0.0;
    for (int c = 1; c <= 5; ++c)
        blJac1[4][c] = blJac2[4][c] = 0.0;

    // Station 1 still holds the transition point; BLSystem needs the real one for its speed
    // conversion straight afterwards.
    RestoreStation(1);
}
