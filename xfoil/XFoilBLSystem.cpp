// Interval equations of the boundary layer: the local Newton system of one interval between
// two stations, the transition check and the split transition interval, and the junction of
// the two trailing-edge stations with the first wake station.

#include "xfoil/XFoil.h"

#include <algorithm>
#include <cmath>

// Linearizes the boundary-layer equations over one interval between blStation1 (upstream) and
// blStation2 (downstream). The primary variables are loaded into station 2, and its closure values
// and their sensitivities must then be brought up to date before BLDifferences reads both records
// together with the cfMid values. BLDifferences leaves the derivatives of three residuals in
// blJac1 and blJac2 and the negated residuals in blRhs. ShiftStation then makes the downstream end
// the start of the next interval, while the save and restore pair lets a station be put back after
// trial changes.
void XFoil::SetStationPrimary(double xi, double ampl, double ctau, double theta, double dstar,
                              double dwake, double uei)
{
    BLStation &s = blStation2;
    s.xi = xi;
    s.ampl = ampl;
    s.ctau = ctau;
    s.theta = theta;
    // The caller passes the total displacement thickness. The wake gap is split off here and comes
    // back in the equations only as the separate dwake/theta terms, so adding it to dstar again
    // would count it twice.
    s.dstar = dstar - dwake;
    s.dwake = dwake;

    // Karman-Tsien correction of the edge speed
    const double tk = blKarmanTsien;
    const double q = blQInf;
    const double r = uei / q;
    const double den = 1.0 - tk * r * r;
    // With tk = 0.1, q = 1 and uei = 1.2, den is 0.856 and ue about 1.262. At uei = q the speed is
    // unchanged for every tk. The formula needs tk * r * r to stay below 1.
    s.ue = uei * (1.0 - tk) / den;
    // Both derivatives are written in terms of the corrected speed, so s.ue has to be assigned
    // first. The Mach derivative acts through tk alone and vanishes at uei = q.
    s.ue_uei = (1.0 + tk * (2.0 * s.ue * uei / (q * q) - 1.0)) / den;
    s.ue_msq = (s.ue * r * r - uei) * blKarmanTsien_msq / den;
}

// Slot k belongs to station k, so a record saved from one end cannot be restored to the other. The
// whole record is copied, sensitivities included; other values of k do nothing.
void XFoil::SaveStation(int k)
{
    if (k == 1)
        blStationSaved[1] = blStation1;
    else if (k == 2)
        blStationSaved[2] = blStation2;
}

void XFoil::RestoreStation(int k)
{
    if (k == 1)
        blStation1 = blStationSaved[1];
    else if (k == 2)
        blStation2 = blStationSaved[2];
}

// Station 2 keeps its old contents afterwards. SetStationPrimary replaces only the primary
// variables and the edge speed, so the closure values remain those of the previous station until
// they are recomputed.
void XFoil::ShiftStation()
{
    blStation1 = blStation2;
}

// BLDifferences assigns only the entries that can be nonzero, so leftovers of the previous
// interval would otherwise stay in the system. Row 4 is cleared too and remains zero after
// BLDifferences.
void XFoil::ClearLocalSystem()
{
    for (int k = 1; k <= 4; ++k) {
        for (int c = 1; c <= 5; ++c) {
            blJac1[k][c] = 0.0;
            blJac2[k][c] = 0.0;
        }
        blRhs[k] = 0.0;
        blJacRe[k] = 0.0;
        blJacMsq[k] = 0.0;
        blJacXf[k] = 0.0;
    }
}

// Each row holds the derivatives of one residual: column 1 is ampl or ctau depending on the kind,
// then theta, dstar, ue and xi. Column 4 refers to the compressible speed ue, not to uei; ue_uei
// links the two. For kinds other than 0, xi, ue, theta and hs must be positive at both ends
// because their ratios go into logarithms.
void XFoil::BLDifferences(int kind)
{
    const BLStation &s1 = blStation1;
    const BLStation &s2 = blStation2;

    double xlog, ulog, tlog, hlog, dd;
    if (kind == 0) {
        // At the similarity station the logarithmic slopes are prescribed: ue grows as xi to the
        // power blPressureGradExp, and theta as xi to the power (1 - exponent)/2. An exponent of 1
        // gives ulog = 1 and tlog = 0, a constant theta. Setting dd = 0 drops the derivatives of
        // these fixed slopes from rows 2 and 3.
        xlog = 1.0;
        ulog = blPressureGradExp;
        tlog = 0.5 * (1.0 - ulog);
        hlog = 0.0;
        dd = 0.0;
    } else {
        xlog = std::log(s2.xi / s1.xi);
        ulog = std::log(s2.ue / s1.ue);
        tlog = std::log(s2.theta / s1.theta);
        hlog = std::log(s2.hs / s1.hs);
        dd = 1.0;
    }

    ClearLocalSystem();

    // Upwinding: trapezoidal where Hk varies slowly, towards backward Euler where log(Hk-1)
    // changes sharply (mainly at transition).
    double upw, upw_hk1, upw_hk2;
    {
        const double c = (kind == 3 ? 1.0 : 5.0) / (s2.hk * s2.hk);
        const double c_hk2 = -2.0 * c / s2.hk;
        // The absolute value keeps the logarithm defined if Hk - 1 has opposite signs at the two
        // ends, but Hk must not be exactly 1 at either.
        const double l = std::log(std::fabs((s2.hk - 1.0) / (s1.hk - 1.0)));
        const double l_hk1 = -1.0 / (s1.hk - 1.0);
        const double l_hk2 = 1.0 / (s2.hk - 1.0);
        const double s = std::min(l * l, 15.0);
        const double e = std::exp(-s * c);
        // The weight of station 2 runs from 0.5 towards 1. Equal Hk gives l = 0 and upw = 0.5. A
        // fall from 3.5 to 1.5 gives l = -1.61, and outside the wake c = 2.22 and upw = 0.998; the
        // smaller wake factor gives only 0.84.
        upw = 1.0 - 0.5 * e;
        const double upw_l = e * l * c;
        const double upw_c = 0.5 * e * s;
        upw_hk1 = upw_l * l_hk1;
        upw_hk2 = upw_l * l_hk2 + upw_c * c_hk2;
    }
    // The weight itself depends on the unknowns through Hk, so its derivatives are carried to
    // theta, dstar and ue of both stations. Leaving them out would make the Jacobian inconsistent
    // where Hk changes quickly.
    const double upw_t1 = upw_hk1 * s1.hk_theta, upw_d1 = upw_hk1 * s1.hk_dstar,
                 upw_u1 = upw_hk1 * s1.hk_ue;
    const double upw_t2 = upw_hk2 * s2.hk_theta, upw_d2 = upw_hk2 * s2.hk_dstar,
                 upw_u2 = upw_hk2 * s2.hk_ue;
    const double upw_ms = upw_hk1 * s1.hk_msq + upw_hk2 * s2.hk_msq;

    // ---- row 1: rate equation ----
    if (kind == 0) {
        // similarity station: amplification held at zero
        blJac2[1][1] = 1.0;
        blRhs[1] = -s2.ampl;
    } else if (kind == 1) {
        double ax, ax_hk1, ax_t1, ax_rt1, ax_a1, ax_hk2, ax_t2, ax_rt2, ax_a2;
        AverageAmplificationRate(s1.hk, s1.theta, s1.rtheta, s1.ampl, s2.hk, s2.theta, s2.rtheta,
                                 s2.ampl, blNCrit, ax, ax_hk1, ax_t1, ax_rt1, ax_a1, ax_hk2,
                                 ax_t2, ax_rt2, ax_a2);
        // Growth of the amplification must equal the mean rate times the interval length. The rate
        // depends on the amplification at both ends, which is why column 1 has a rate term besides
        // the -1 and +1.
        const double rez = s2.ampl - s1.ampl - ax * (s2.xi - s1.xi);
        const double z = -(s2.xi - s1.xi);
        blJac1[1][1] = z * ax_a1 - 1.0;
        blJac1[1][2] = z * (ax_hk1 * s1.hk_theta + ax_t1 + ax_rt1 * s1.rtheta_theta);
        blJac1[1][3] = z * ax_hk1 * s1.hk_dstar;
        blJac1[1][4] = z * (ax_hk1 * s1.hk_ue + ax_rt1 * s1.rtheta_ue);
        blJac1[1][5] = ax;
        blJac2[1][1] = z * ax_a2 + 1.0;
        blJac2[1][2] = z * (ax_hk2 * s2.hk_theta + ax_t2 + ax_rt2 * s2.rtheta_theta);
        blJac2[1][3] = z * ax_hk2 * s2.hk_dstar;
        blJac2[1][4] = z * (ax_hk2 * s2.hk_ue + ax_rt2 * s2.rtheta_ue);
        blJac2[1][5] = -ax;
        blJacMsq[1] = z * (ax_hk1 * s1.hk_msq + ax_rt1 * s1.rtheta_msq + ax_hk2 * s2.hk_msq
                           + ax_rt2 * s2.rtheta_msq);
        blJacRe[1] = z * (ax_rt1 * s1.rtheta_re + ax_rt2 * s2.rtheta_re);
        blJacXf[1] = 0.0;
        blRhs[1] = -rez;
    } else {
        // shear-lag equation
        const double w1 = 1.0 - upw, w2 = upw;
        // Quantities that jump at transition take the upwind weights; the slip speed, Rtheta,
        // delta and dstar below take plain averages. The derivatives follow the same split: w1 or
        // w2 for the first group, 0.5 for the second.
        const double sa = w1 * s1.ctau + w2 * s2.ctau;
        const double ca = w1 * s1.cteq + w2 * s2.cteq;
        const double fa = w1 * s1.cf + w2 * s2.cf;
        const double ha = w1 * s1.hk + w2 * s2.hk;
        const double ua = 0.5 * (s1.us + s2.us);
        const double ra = 0.5 * (s1.rtheta + s2.rtheta);
        const double da = 0.5 * (s1.delta + s2.delta);
        const double dsa = 0.5 * (s1.dstar + s2.dstar);
        const double lam = kind == 3 ? wakeLagFactor : 1.0;

        double hc, hc_ha, hc_ra;
        if (kind == 2) {
            hc = ha - 1.0 - cteqRthetaShift / ra;
            hc_ha = 1.0;
            hc_ra = cteqRthetaShift / (ra * ra);
            // With ha = 1.4 and ra = 1000, hc is 0.382; with ra = 40 it would be -0.05 and is held
            // at 0.01. The derivatives are zeroed with it so that the Jacobian describes the held
            // value.
            if (hc < 0.01) {
                hc = 0.01;
                hc_ha = hc_ra = 0.0;
            }
        } else {
            hc = ha - 1.0;
            hc_ha = 1.0;
            hc_ra = 0.0;
        }
        const double a = gbConstantA;
        const double b = gbConstantB;
        const double hr = hc / (a * lam * ha);
        const double hr_ha = hc_ha / (a * lam * ha) - hr / ha;
        const double hr_ra = hc_ra / (a * lam * ha);
        // Equilibrium value of the logarithmic edge-speed gradient. When uq * dx equals ulog and
        // ca equals sa * lam, the residual requires slog = 0, that is, an unchanged ctau.
        const double uq = (0.5 * fa - hr * hr) / (b * dsa);
        const double uq_ha = -2.0 * hr * hr_ha / (b * dsa);
        const double uq_ra = -2.0 * hr * hr_ra / (b * dsa);
        const double uq_fa = 0.5 / (b * dsa);
        const double uq_da = -uq / dsa;
        const double sc = shearLagConstant * 1.333 / (1.0 + ua);
        const double sc_ua = -sc / (1.0 + ua);
        // Needs ctau of the same sign and nonzero at both stations.
        const double slog = std::log(s2.ctau / s1.ctau);
        const double dx = s2.xi - s1.xi;

        const double rez =
            sc * (ca - sa * lam) * dx - 2.0 * da * slog + 2.0 * da * (uq * dx - ulog);

        // Partial derivatives of rez by the averaged quantities, later combined with the station
        // sensitivities by the chain rule. zS serves both slog and ulog, which enter with the same
        // factor -2 * da.
        const double zF = 2.0 * da * uq_fa * dx;
        const double zH = 2.0 * da * uq_ha * dx;
        const double zR = 2.0 * da * uq_ra * dx;
        const double zd = 2.0 * da * uq_da * dx;
        const double zS = -2.0 * da;
        const double zX = sc * (ca - sa * lam) + 2.0 * da * uq;
        const double zU = sc_ua * (ca - sa * lam) * dx;
        const double zC = sc * dx;
        const double zA = -sc * dx * lam;
        const double zD = 2.0 * ((uq * dx - ulog) - slog);
        // Effect of shifting the upwind weight: each weighted average changes by the station 2
        // value minus the station 1 value. A new upwinded term in rez needs its counterpart here.
        const double zupw = zC * (s2.cteq - s1.cteq) + zA * (s2.ctau - s1.ctau)
                            + zF * (s2.cf - s1.cf) + zH * (s2.hk - s1.hk);

        blJac1[1][1] = w1 * zA - zS / s1.ctau;
        blJac1[1][2] = w1 * (zH * s1.hk_theta + zF * s1.cf_theta + zC * s1.cteq_theta)
                       + 0.5 * zU * s1.us_theta + 0.5 * zD * s1.delta_theta
                       + 0.5 * zR * s1.rtheta_theta + zupw * upw_t1;
        blJac1[1][3] = w1 * (zH * s1.hk_dstar + zF * s1.cf_dstar + zC * s1.cteq_dstar)
                       + 0.5 * zU * s1.us_dstar + 0.5 * zD * s1.delta_dstar + 0.5 * zd
                       + zupw * upw_d1;
        blJac1[1][4] = w1 * (zH * s1.hk_ue + zF * s1.cf_ue + zC * s1.cteq_ue)
                       + 0.5 * zU * s1.us_ue + 0.5 * zD * s1.delta_ue
                       + 0.5 * zR * s1.rtheta_ue + zupw * upw_u1 - zS / s1.ue;
        blJac1[1][5] = -zX;

        blJac2[1][1] = w2 * zA + zS / s2.ctau;
        blJac2[1][2] = w2 * (zH * s2.hk_theta + zF * s2.cf_theta + zC * s2.cteq_theta)
                       + 0.5 * zU * s2.us_theta + 0.5 * zD * s2.delta_theta
                       + 0.5 * zR * s2.rtheta_theta + zupw * upw_t2;
        blJac2[1][3] = w2 * (zH * s2.hk_dstar + zF * s2.cf_dstar + zC * s2.cteq_dstar)
                       + 0.5 * zU * s2.us_dstar + 0.5 * zD * s2.delta_dstar + 0.5 * zd
                       + zupw * upw_d2;
        blJac2[1][4] = w2 * (zH * s2.hk_ue + zF * s2.cf_ue + zC * s2.cteq_ue)
                       + 0.5 * zU * s2.us_ue + 0.5 * zD * s2.delta_ue
                       + 0.5 * zR * s2.rtheta_ue + zupw * upw_u2 + zS / s2.ue;
        blJac2[1][5] = zX;

        blJacMsq[1] = w1 * (zH * s1.hk_msq + zF * s1.cf_msq + zC * s1.cteq_msq)
                      + 0.5 * zU * s1.us_msq + 0.5 * zD * s1.delta_msq
                      + 0.5 * zR * s1.rtheta_msq
                      + w2 * (zH * s2.hk_msq + zF * s2.cf_msq + zC * s2.cteq_msq)
                      + 0.5 * zU * s2.us_msq + 0.5 * zD * s2.delta_msq
                      + 0.5 * zR * s2.rtheta_msq + zupw * upw_ms;
        blJacRe[1] = w1 * (zF * s1.cf_re + zC * s1.cteq_re) + w2 * (zF * s2.cf_re + zC * s2.cteq_re)
                     + 0.5 * zU * (s1.us_re + s2.us_re) + 0.5 * zR * (s1.rtheta_re + s2.rtheta_re);
        blJacXf[1] = 0.0;
        blRhs[1] = -rez;
    }

    // ---- row 2: momentum equation ----
    {
        const double xa = 0.5 * (s1.xi + s2.xi);
        const double ta = 0.5 * (s1.theta + s2.theta);
        const double ha = 0.5 * (s1.h + s2.h);
        const double ma = 0.5 * (s1.mach2 + s2.mach2);
        const double hwa = 0.5 * (s1.dwake / s1.theta + s2.dwake / s2.theta);

        // midpoint skin friction for accuracy in the drag
        const double cx = 0.5 * cfMid * xa / ta + 0.25 * (s1.cf * s1.xi / s1.theta
                                                          + s2.cf * s2.xi / s2.theta);
        // Half the weight lies on the midpoint and a quarter on each end.
        const double cx_xa = 0.5 * cfMid / ta;
        const double cx_ta = -0.5 * cfMid * xa / (ta * ta);
        const double cx_x1 = 0.25 * s1.cf / s1.theta + 0.5 * cx_xa;
        const double cx_x2 = 0.25 * s2.cf / s2.theta + 0.5 * cx_xa;
        const double cx_t1 = -0.25 * s1.cf * s1.xi / (s1.theta * s1.theta) + 0.5 * cx_ta;
        const double cx_t2 = -0.25 * s2.cf * s2.xi / (s2.theta * s2.theta) + 0.5 * cx_ta;
        const double cx_cf1 = 0.25 * s1.xi / s1.theta;
        const double cx_cf2 = 0.25 * s2.xi / s2.theta;
        const double cx_cfm = 0.5 * xa / ta;

        // The wake gap adds to the shape factor here, since s.h is formed without it.
        const double btmp = ha + 2.0 - ma + hwa;
        const double rez = tlog + btmp * ulog - xlog * 0.5 * cx;
        const double zC = -0.5 * xlog;
        const double zH = ulog;
        const double zM = -ulog;
        // Derivatives by the logarithms xlog, ulog and tlog; dd makes them zero where those are
        // prescribed.
        const double zx = -dd * 0.5 * cx;
        const double zu = dd * btmp;
        const double zt = dd;

        // The last term comes from dwake/theta, whose gap is held fixed while theta varies. Column
        // 1 of this row stays zero, as no term here carries a ctau or amplification sensitivity.
        blJac1[2][2] = 0.5 * zH * s1.h_theta + zC * cx_cfm * cfMid_theta1
                       + zC * cx_cf1 * s1.cf_theta - zt / s1.theta + zC * cx_t1
                       + 0.5 * zH * (-s1.dwake / (s1.theta * s1.theta));
        blJac1[2][3] = 0.5 * zH * s1.h_dstar + zC * cx_cfm * cfMid_dstar1 + zC * cx_cf1 * s1.cf_dstar;
        blJac1[2][4] = 0.5 * zM * s1.mach2_ue + zC * cx_cfm * cfMid_ue1 + zC * cx_cf1 * s1.cf_ue
                       - zu / s1.ue;
        blJac1[2][5] = zC * cx_x1 - zx / s1.xi;

        blJac2[2][2] = 0.5 * zH * s2.h_theta + zC * cx_cfm * cfMid_theta2
                       + zC * cx_cf2 * s2.cf_theta + zt / s2.theta + zC * cx_t2
                       + 0.5 * zH * (-s2.dwake / (s2.theta * s2.theta));
        blJac2[2][3] = 0.5 * zH * s2.h_dstar + zC * cx_cfm * cfMid_dstar2 + zC * cx_cf2 * s2.cf_dstar;
        blJac2[2][4] = 0.5 * zM * s2.mach2_ue + zC * cx_cfm * cfMid_ue2 + zC * cx_cf2 * s2.cf_ue
                       + zu / s2.ue;
        blJac2[2][5] = zC * cx_x2 + zx / s2.xi;

        blJacMsq[2] = 0.5 * zM * (s1.mach2_msq + s2.mach2_msq) + zC * cx_cfm * cfMid_msq
                      + zC * (cx_cf1 * s1.cf_msq + cx_cf2 * s2.cf_msq);
        blJacRe[2] = zC * (cx_cfm * cfMid_re + cx_cf1 * s1.cf_re + cx_cf2 * s2.cf_re);
        blJacXf[2] = 0.0;
        blRhs[2] = -rez;
    }

    // ---- row 3: shape-parameter (kinetic energy) equation ----
    {
        const double w1 = 1.0 - upw, w2 = upw;
        const double chi1 = s1.xi / s1.theta;
        const double chi2 = s2.xi / s2.theta;
        const double ha = 0.5 * (s1.h + s2.h);
        const double hwa = 0.5 * (s1.dwake / s1.theta + s2.dwake / s2.theta);
        const double hsa = 0.5 * (s1.hs + s2.hs);
        const double hca = 0.5 * (s1.hc + s2.hc);

        // Dissipation and skin friction are scaled by xi/theta at their own station before
        // weighting, so the weight derivative zupw must use the scaled products as well.
        const double dx = w1 * s1.di * chi1 + w2 * s2.di * chi2;
        const double cx = w1 * s1.cf * chi1 + w2 * s2.cf * chi2;
        const double btmp = 2.0 * hca / hsa + 1.0 - ha - hwa;
        const double rez = hlog + btmp * ulog + xlog * (0.5 * cx - dx);

        const double zC = 0.5 * xlog;
        const double zD = -xlog;
        const double zc = 2.0 * ulog / hsa;
        const double zH = -ulog;
        const double zx = dd * (0.5 * cx - dx);
        const double zu = dd * btmp;
        const double zl = dd;
        const double zupw = zC * (s2.cf * chi2 - s1.cf * chi1) + zD * (s2.di * chi2 - s1.di * chi1);
        // hs enters twice, through its average in btmp and through hlog. The second part has
        // opposite signs at the two stations and drops out for similarity because zl is then zero.
        const double zHs1 = -hca * ulog / (hsa * hsa) - zl / s1.hs;
        const double zHs2 = -hca * ulog / (hsa * hsa) + zl / s2.hs;

        const double zCf1 = w1 * zC * chi1, zDi1 = w1 * zD * chi1;
        const double zCf2 = w2 * zC * chi2, zDi2 = w2 * zD * chi2;
        // Common factor of the xi/theta derivatives: theta contributes -chi/theta and xi
        // contributes 1/theta.
        const double t1 = w1 * (zC * s1.cf + zD * s1.di);
        const double t2 = w2 * (zC * s2.cf + zD * s2.di);

        // The shear stress reaches this equation only through the dissipation, which couples it to
        // row 1.
        blJac1[3][1] = zDi1 * s1.di_ctau;
        blJac1[3][2] = zHs1 * s1.hs_theta + zCf1 * s1.cf_theta + zDi1 * s1.di_theta
                       + 0.5 * zH * s1.h_theta + 0.5 * zc * s1.hc_theta + zupw * upw_t1
                       - t1 * chi1 / s1.theta + 0.5 * zH * (-s1.dwake / (s1.theta * s1.theta));
        blJac1[3][3] = zHs1 * s1.hs_dstar + zCf1 * s1.cf_dstar + zDi1 * s1.di_dstar
                       + 0.5 * zH * s1.h_dstar + 0.5 * zc * s1.hc_dstar + zupw * upw_d1;
        blJac1[3][4] = zHs1 * s1.hs_ue + zCf1 * s1.cf_ue + zDi1 * s1.di_ue + 0.5 * zc * s1.hc_ue
                       + zupw * upw_u1 - zu / s1.ue;
        blJac1[3][5] = t1 / s1.theta - zx / s1.xi;

        blJac2[3][1] = zDi2 * s2.di_ctau;
        blJac2[3][2] = zHs2 * s2.hs_theta + zCf2 * s2.cf_theta + zDi2 * s2.di_theta
                       + 0.5 * zH * s2.h_theta + 0.5 * zc * s2.hc_theta + zupw * upw_t2
                       - t2 * chi2 / s2.theta + 0.5 * zH * (-s2.dwake / (s2.theta * s2.theta));
        blJac2[3][3] = zHs2 * s2.hs_dstar + zCf2 * s2.cf_dstar + zDi2 * s2.di_dstar
                       + 0.5 * zH * s2.h_dstar + 0.5 * zc * s2.hc_dstar + zupw * upw_d2;
        blJac2[3][4] = zHs2 * s2.hs_ue + zCf2 * s2.cf_ue + zDi2 * s2.di_ue + 0.5 * zc * s2.hc_ue
                       + zupw * upw_u2 + zu / s2.ue;
        blJac2[3][5] = t2 / s2.theta + zx / s2.xi;

        blJacMsq[3] = zupw * upw_ms + 0.5 * zc * s1.hc_msq + zDi1 * s1.di_msq + zCf1 * s1.cf_msq
                      + zHs1 * s1.hs_msq + 0.5 * zc * s2.hc_msq + zDi2 * s2.di_msq
                      + zCf2 * s2.cf_msq + zHs2 * s2.hs_msq;
        blJacRe[3] = zHs1 * s1.hs_re + zCf1 * s1.cf_re + zDi1 * s1.di_re + zHs2 * s2.hs_re
                     + zCf2 * s2.cf_re + zDi2 * s2.di_re;
        blJacXf[3] = 0.0;
        // The negated residual makes the solution of the system the change to add to the
        // variables.
        blRhs[3] = -rez;
    }
}
