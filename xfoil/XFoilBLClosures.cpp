// Closure relations of the integral boundary layer, with their analytic derivatives, and the
// two station routines that turn the primary variables of a station into its secondary ones.

#include "xfoil/XFoil.h"
#include "xfoil/XFoilFastMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Evaluates algebraic fits for a boundary layer together with their exact partial derivatives, and
// chains those partials into sensitivities to edge velocity, momentum thickness, displacement
// thickness, squared Mach number and Reynolds number. BLKinematics goes first: from ue, theta and
// dstar of blStation2 it fills Mach number, density, viscosity, shape parameters and Rtheta.
// BLVariables then reads these, with ctau, and feeds them through the fits chosen by kind: 1
// laminar, 2 turbulent, 3 wake. BLMidpointCf averages blStation1 and blStation2, so both need
// their kinematic values by then, except that blSimilarity fills station 1 from station 2. The
// amplification routines stand apart and work on their arguments alone.
void XFoil::KinematicShapeParameter(double h, double msq, double &hk, double &hk_h,
                                    double &hk_msq)
{
    hk = (h - 0.29 * msq) / (1.0 + 0.113 * msq);
    hk_h = 1.0 / (1.0 + 0.113 * msq);
    // Quotient rule with hk itself substituted back in, so hk must already hold its final value
    // here.
    hk_msq = (-0.29 - 0.113 * hk) / (1.0 + 0.113 * msq);
}

void XFoil::DensityShapeParameter(double hk, double msq, double &hc, double &hc_hk,
                                  double &hc_msq)
{
    // Proportional to msq, so it vanishes in incompressible flow. The pole at hk = 0.8 lies below
    // the 1.05 and 1.00005 floors that BLVariables puts on hk before calling.
    hc = msq * (0.064 / (hk - 0.8) + 0.251);
    hc_hk = msq * (-0.064 / ((hk - 0.8) * (hk - 0.8)));
    hc_msq = 0.064 / (hk - 0.8) + 0.251;
}

void XFoil::LaminarHstar(double hk, double &hs, double &hs_hk, double &hs_rt, double &hs_msq)
{
    // Both fits give 1.528 with zero slope at hk = 4.35, because every other term carries t at
    // least squared, so a Newton step across the switch sees no jump. At hk = 3.35, t = -1 and hs
    // = 1.528 + 0.00255 + 0.00639 - 0.00224, about 1.535.
    if (hk < 4.35) {
        const double t = hk - 4.35;
        const double hk1 = hk + 1.0;
        hs = 0.0111 * t * t / hk1 - 0.0278 * t * t * t / hk1 + 1.528
             - 0.0002 * (t * hk) * (t * hk);
        hs_hk = 0.0111 * (2.0 * t - t * t / hk1) / hk1
                - 0.0278 * (3.0 * t * t - t * t * t / hk1) / hk1 - 0.0004 * t * hk * (t + hk);
    } else {
        const double t = hk - 4.35;
        hs = 0.015 * t * t / hk + 1.528;
        hs_hk = 0.03 * t / hk - 0.015 * t * t / (hk * hk);
    }
    // The laminar fit depends on hk alone. The zeros are still written so that the caller can
    // chain laminar and turbulent results in the same way.
    hs_rt = 0.0;
    hs_msq = 0.0;
}

void XFoil::TurbulentHstar(double hk, double rt, double msq, double &hs, double &hs_hk,
                           double &hs_rt, double &hs_msq)
{
    double h0, h0_rt;
    // h0 is the shape parameter at which the two branches below meet. It falls with rt, for
    // example 3.4 at rt = 1000, and is held at 4.0 from rt = 400 down, where 3 + 400/rt reaches
    // the same value.
    if (rt > 400.0) {
        h0 = 3.0 + 400.0 / rt;
        h0_rt = -400.0 / (rt * rt);
    } else {
        h0 = 4.0;
        h0_rt = 0.0;
    }
    double rz, rz_rt;
    // Below 200 the Reynolds number is frozen for the 4/rz and log(rz) terms, and rz_rt = 0
    // removes their share of hs_rt. h0 still uses the real rt.
    if (rt > 200.0) {
        rz = rt;
        rz_rt = 1.0;
    } else {
        rz = 200.0;
        rz_rt = 0.0;
    }

    // At hk = h0 both hr and hd are zero, so either branch gives 1.5 + 4/rz and hs is continuous.
    // At the other end, hk = 1 makes hr = 1 and the attached formula returns exactly 2 for any rz.
    if (hk < h0) {
        // attached branch
        const double hr = (h0 - hk) / (h0 - 1.0);
        const double hr_hk = -1.0 / (h0 - 1.0);
        // hr depends on rt only through h0, which appears in both numerator and denominator; the
        // two contributions combine into the factor 1 - hr.
        const double hr_rt = (1.0 - hr) / (h0 - 1.0) * h0_rt;
        const double a = 0.5 - 4.0 / rz;
        hs = a * hr * hr * 1.5 / (hk + 0.5) + 1.5 + 4.0 / rz;
        hs_hk = -a * hr * hr * 1.5 / ((hk + 0.5) * (hk + 0.5))
                + a * 2.0 * hr * 1.5 / (hk + 0.5) * hr_hk;
        hs_rt = a * 2.0 * hr * 1.5 / (hk + 0.5) * hr_rt
                + (hr * hr * 1.5 / (hk + 0.5) - 1.0) * 4.0 / (rz * rz) * rz_rt;
    } else {
        // separated branch
        const double g = std::log(rz);
        const double hd = hk - h0;
        const double r = hd + 4.0 / g;
        const double t = 0.007 * g / (r * r) + 0.015 / hk;
        const double t_hk = -0.014 * g / (r * r * r) - 0.015 / (hk * hk);
        const double t_rt = -0.014 * g / (r * r * r) * (-h0_rt - 4.0 / (g * g) / rz * rz_rt)
                            + 0.007 / (r * r) / rz * rz_rt;
        hs = hd * hd * t + 1.5 + 4.0 / rz;
        hs_hk = 2.0 * hd * t + hd * hd * t_hk;
        hs_rt = hd * hd * t_rt - 4.0 / (rz * rz) * rz_rt - 2.0 * hd * t * h0_rt;
    }

    // Whitfield's compressibility correction
    const double f = 1.0 + 0.014 * msq;
    // hs is overwritten with the corrected value before hs_msq is formed, because that derivative
    // is written in terms of the corrected hs. Moving the last line up would change its result. A
    // value of 2 passes through unchanged, since (2 + 0.028 msq)/f = 2.
    hs = (hs + 0.028 * msq) / f;
    hs_hk /= f;
    hs_rt /= f;
    hs_msq = 0.028 / f - 0.014 * hs / f;
}

void XFoil::LaminarCf(double hk, double rt, double &cf, double &cf_hk, double &cf_rt,
                      double &cf_msq)
{
    // Both fits reach -0.07/rt at hk = 5.5, and the strict comparison keeps 5.5 - hk nonzero for
    // the division in cf_hk. The result is meant to change sign: at hk = 2 it is about 0.97/rt,
    // while beyond roughly hk = 3.8 it is negative, which stands for reversed flow.
    if (hk < 5.5) {
        const double t = (5.5 - hk) * (5.5 - hk) * (5.5 - hk) / (hk + 1.0);
        cf = (0.0727 * t - 0.07) / rt;
        cf_hk = (-0.0727 * t * 3.0 / (5.5 - hk) - 0.0727 * t / (hk + 1.0)) / rt;
    } else {
        const double t = 1.0 - 1.0 / (hk - 4.5);
        cf = (0.015 * t * t - 0.07) / rt;
        cf_hk = 0.015 * t * 2.0 / ((hk - 4.5) * (hk - 4.5)) / rt;
    }
    cf_rt = -cf / rt;
    cf_msq = 0.0;
}

void XFoil::TurbulentCf(double hk, double rt, double msq, double &cf, double &cf_hk,
                        double &cf_rt, double &cf_msq)
{
    const double gm1 = 1.4 - 1.0;
    const double c1 = 0.5 * gm1;
    // Half of c1, because differentiating fc = sqrt(1 + c1 msq) gives c1/(2 fc) = c2/fc.
    const double c2 = 0.25 * gm1;
    const double fc = std::sqrt(1.0 + c1 * msq);
    // The floor of 3 keeps the logarithm taken of g/2.3026 positive, as 3/2.3026 is about 1.30,
    // and keeps small rt from driving the negative power e to huge values.
    const double g = std::max(std::log(rt / fc), 3.0);
    const double e = -1.74 - 0.31 * hk;
    const double a = std::max(-1.33 * hk, -20.0);
    const double th = FastMath::tanhAbs(4.0 - hk / 0.875);
    // exp(a) (g/2.3026)^e as one exponential of the logarithm the derivative needs anyway
    const double lg = std::log(g / 2.3026);
    const double cf0 = 0.3 * std::exp(a + e * lg);
    cf = (cf0 + 0.00011 * (th - 1.0)) / fc;
    cf_hk = (-1.33 * cf0 - 0.31 * lg * cf0 - 0.00011 * (1.0 - th * th) / 0.875)
            / fc;
    cf_rt = e * cf0 / (fc * g) / rt;
    // Mach number acts twice through fc: inside the logarithm g, which gives the first term, and
    // as the divisor of cf, which gives the second.
    cf_msq = e * cf0 / (fc * g) * (-c2 / (fc * fc)) - c2 * cf / (fc * fc);
}

void XFoil::LaminarDissipation(double hk, double rt, double &di, double &di_hk, double &di_rt)
{
    // At hk = 4 both sides give 0.207/rt with zero slope. Above it b*b/d approaches 50, so di
    // falls no lower than towards (0.207 - 0.08)/rt = 0.127/rt. Below it q is positive, as the
    // square root requires.
    if (hk < 4.0) {
        // q^4.5 as q^4 sqrt(q): two libm powers were a fair share of every laminar station
        const double q = 4.0 - hk;
        const double q2 = q * q;
        const double p45 = q2 * q2 * std::sqrt(q);
        di = (0.00205 * (p45 * q) + 0.207) / rt;
        di_hk = (-0.00205 * 5.5 * p45) / rt;
    } else {
        const double b = hk - 4.0;
        const double d = 1.0 + 0.02 * b * b;
        di = (-0.0016 * b * b / d + 0.207) / rt;
        di_hk = (-0.0016 * 2.0 * b * (1.0 / d - 0.02 * b * b / (d * d))) / rt;
    }
    di_rt = -di / rt;
}

void XFoil::WakeLaminarDissipation(double hk, double rt, double &di, double &di_hk,
                                   double &di_rt)
{
    double hs, hs_hk, hs_rt, hs_msq;
    // The wake rate is normalised with the laminar hs even though BLVariables uses the turbulent
    // hs for the wake itself. hs_rt comes back zero, so di_rt reduces to -di/rt.
    LaminarHstar(hk, hs, hs_hk, hs_rt, hs_msq);
    const double q = 1.0 - 1.0 / hk;
    const double r = 1.1 * q * q / hk;
    const double r_hk = 2.2 * q / (hk * hk * hk) - r / hk;
    di = 2.0 * r / (hs * rt);
    di_hk = 2.0 * r_hk / (hs * rt) - (di / hs) * hs_hk;
    di_rt = -di / rt - (di / hs) * hs_rt;
}

void XFoil::AmplificationRate(double hk, double theta, double rt, double &ax, double &ax_hk,
                              double &ax_theta, double &ax_rt)
{
    // Needs hk above 1: m becomes infinite at 1, and below it pow would get a negative base. rt
    // and theta must be positive too, for the logarithm and the division further down.
    const double m = 1.0 / (hk - 1.0);
    const double m_hk = -m * m;

    // log10 of the critical Rtheta
    const double a = 2.492 * std::pow(m, 0.43);
    const double a_hk = (a / m) * 0.43 * m_hk;
    const double b = FastMath::tanhAbs(14.0 * m - 9.24);
    const double b_hk = (1.0 - b * b) * 14.0 * m_hk;
    // Example: hk = 2 gives m = 1, a = 2.492 and b close to 1, so gc is about 3.89, a critical
    // Rtheta near 7800.
    const double gc = a + 0.7 * (b + 1.0);
    const double gc_hk = a_hk + 0.7 * b_hk;

    const double g = std::log10(rt);
    const double g_rt = 1.0 / (2.3025851 * rt);

    // Below the onset band nothing grows, and the derivatives are zeroed along with the rate,
    // since the caller uses all four outputs regardless.
    if (g < gc - 0.08) {
        ax = ax_hk = ax_theta = ax_rt = 0.0;
        return;
    }

    // smooth onset over +-0.08 around the critical value
    const double r = (g - (gc - 0.08)) / 0.16;
    const double r_hk = -gc_hk / 0.16;
    const double r_rt = g_rt / 0.16;
    double f, f_hk, f_rt;
    if (r >= 1.0) {
        f = 1.0;
        f_hk = f_rt = 0.0;
    } else {
        // A cubic ramp with zero slope at r = 0 and r = 1, so the rate and its first derivatives
        // join the zero and full-rate regions without a step. At the critical value itself r = 0.5
        // and f = 0.5.
        f = 3.0 * r * r - 2.0 * r * r * r;
        const double f_r = 6.0 * r - 6.0 * r * r;
        f_hk = f_r * r_hk;
        f_rt = f_r * r_rt;
    }

    const double s = 3.87 * m - 2.52;
    const double s_hk = 3.87 * m_hk;
    const double e = std::exp(-s * s);
    const double e_hk = e * (-2.0 * s * s_hk);
    const double p = 0.028 * (hk - 1.0) - 0.0345 * e;
    const double p_hk = 0.028 - 0.0345 * e_hk;

    const double q = -0.05 + 2.7 * m - 5.5 * m * m + 3.0 * m * m * m;
    const double q_hk = (2.7 - 11.0 * m + 9.0 * m * m) * m_hk;

    ax = q * p / theta * f;
    ax_hk = (q_hk * p / theta + q * p_hk / theta) * f + q * p / theta * f_hk;
    ax_theta = -ax / theta;
    // rt enters the rate only through the ramp f, so this derivative is zero once the ramp has
    // reached 1.
    ax_rt = q * p / theta * f_rt;
}

void XFoil::AverageAmplificationRate(double hk1, double theta1, double rt1, double a1,
                                     double hk2, double theta2, double rt2, double a2,
                                     double acrit, double &ax, double &ax_hk1, double &ax_theta1,
                                     double &ax_rt1, double &ax_a1, double &ax_hk2,
                                     double &ax_theta2, double &ax_rt2, double &ax_a2)
{
    // The same station comes back often (the upstream one while the transition point is
    // sought, the downstream one as the upstream one of the next interval): the last two
    // rates are kept, keyed by the bits of their arguments, so the results are unchanged.
    struct Rate
    {
        std::uint64_t key[3] = {~0ull, ~0ull, ~0ull};
        double ax = 0, hk = 0, th = 0, rt = 0;
    };
    // One pair per thread, so concurrent solutions neither race on the entries nor need a lock.
    thread_local Rate kept[2];
    auto rate = [](int slot, double hk, double theta, double rt, double &ax, double &ax_hk, double &ax_th,
                   double &ax_rt) {
        std::uint64_t key[3];
        std::memcpy(&key[0], &hk, 8);
        std::memcpy(&key[1], &theta, 8);
        std::memcpy(&key[2], &rt, 8);
        // Both slots are searched whichever slot the caller names; the slot only decides where a
        // miss is stored. When a march moves on, the new upstream station is thus found in slot 1,
        // where it was stored as the downstream one. Matching is by bit pattern, so values
        // differing in the last digit are recomputed.
        for (const Rate &r : kept) {
            if (r.key[0] == key[0] && r.key[1] == key[1] && r.key[2] == key[2]) {
                ax = r.ax;
                ax_hk = r.hk;
                ax_th = r.th;
                ax_rt = r.rt;
                return;
            }
        }
        AmplificationRate(hk, theta, rt, ax, ax_hk, ax_th, ax_rt);
        Rate &r = kept[slot];
        std::memcpy(r.key, key, sizeof key);
        r.ax = ax;
        r.hk = ax_hk;
        r.th = ax_th;
        r.rt = ax_rt;
    };
    double ax1, ax1_hk, ax1_th, ax1_rt;
    double ax2, ax2_hk, ax2_th, ax2_rt;
    rate(0, hk1, theta1, rt1, ax1, ax1_hk, ax1_th, ax1_rt);
    // The upstream call has to come first: a miss here overwrites slot 1, which may hold the very
    // station that the upstream lookup can reuse.
    rate(1, hk2, theta2, rt2, ax2, ax2_hk, ax2_th, ax2_rt);

    // root-mean-square average of the two station rates
    const double s = 0.5 * (ax1 * ax1 + ax2 * ax2);
    double a, a_ax1, a_ax2;
    // With both rates zero the derivative of the square root would be 0/0, so it is set to zero.
    // Otherwise, for rates 0 and 4, s = 8, a is about 2.83 and a_ax2 about 0.71.
    if (s <= 0.0) {
        a = a_ax1 = a_ax2 = 0.0;
    } else {
        a = std::sqrt(s);
        a_ax1 = 0.5 * ax1 / a;
        a_ax2 = 0.5 * ax2 / a;
    }

    // small term that keeps dN/dx positive as N approaches the critical value
    const double z = 20.0 * (acrit - 0.5 * (a1 + a2));
    double e, e_a;
    if (z >= 20.0) {
        e = std::exp(-20.0);
        e_a = 10.0 * e;
    } else if (z <= 0.0) {
        e = 1.0;
        e_a = 0.0;
    } else {
        e = std::exp(-z);
        // The factor 10 is 20 times the 0.5 of the mean. Both stations weigh equally, so one value
        // serves as derivative for a1 and a2.
        e_a = 10.0 * e;
    }
    const double tsum = theta1 + theta2;
    const double d = e * 0.002 / tsum;
    const double d_a = e_a * 0.002 / tsum;
    const double d_th = -d / tsum;

    ax = a + d;
    ax_hk1 = a_ax1 * ax1_hk;
    ax_theta1 = a_ax1 * ax1_th + d_th;
    ax_rt1 = a_ax1 * ax1_rt;
    ax_a1 = d_a;
    ax_hk2 = a_ax2 * ax2_hk;
    ax_theta2 = a_ax2 * ax2_th + d_th;
    ax_rt2 = a_ax2 * ax2_rt;
    ax_a2 = d_a;
}

void XFoil::BLKinematics()
{
    BLStation &s = blStation2;
    const double u = s.ue;
    const double hstag = blHStagInv;
    const double g1 = blGammaMinus1;

    // edge Mach number and density
    const double den = 1.0 - 0.5 * u * u * hstag;
    s.mach2 = u * u * hstag / (g1 * den);
    const double t = 1.0 + 0.5 * g1 * s.mach2;
    // The factor t comes from den, which also depends on u; t equals 1/den, so the full quotient
    // rule collapses to this product.
    s.mach2_ue = 2.0 * s.mach2 * t / u;
    s.mach2_msq = u * u * t / (g1 * den) * blHStagInv_msq;

    // incompressible: t is exactly 1, and so is any power of it
    const double tpow = t == 1.0 ? 1.0 : std::pow(t, -1.0 / g1);
    s.rho = blRhoStag * tpow;
    s.rho_ue = -s.rho / t * 0.5 * s.mach2_ue;
    s.rho_msq = -s.rho / t * 0.5 * s.mach2_msq + blRhoStag_msq * tpow;

    s.h = s.dstar / s.theta;
    s.h_dstar = 1.0 / s.theta;
    s.h_theta = -s.h / s.theta;

    // molecular viscosity by Sutherland's law
    const double e = 1.0 - 0.5 * u * u * hstag;
    const double e_ue = -u * hstag;
    const double e_msq = -0.5 * u * u * blHStagInv_msq;
    const double sv = blViscosityRatio;
    s.mu = std::sqrt(e * e * e) * (1.0 + sv) / (e + sv) / blReynolds;
    const double mu_e = s.mu * (1.5 / e - 1.0 / (e + sv));
    s.mu_ue = mu_e * e_ue;
    // Two routes from squared Mach number to viscosity: the Reynolds number itself varies with it,
    // and so does the temperature ratio e.
    s.mu_msq = -s.mu / blReynolds * blReynolds_msq + mu_e * e_msq;
    s.mu_re = -s.mu / blReynolds * blReynolds_re;

    double hk_h, hk_msq;
    KinematicShapeParameter(s.h, s.mach2, s.hk, hk_h, hk_msq);
    // Shape parameter h does not depend on ue, so edge velocity reaches hk only through the Mach
    // number.
    s.hk_ue = hk_msq * s.mach2_ue;
    s.hk_theta = hk_h * s.h_theta;
    s.hk_dstar = hk_h * s.h_dstar;
    s.hk_msq = hk_msq * s.mach2_msq;

    s.rtheta = s.rho * u * s.theta / s.mu;
    // Logarithmic differentiation: for a product of powers the relative changes add up, which is
    // why each term is a derivative divided by its own quantity.
    s.rtheta_ue = s.rtheta * (1.0 / u + s.rho_ue / s.rho - s.mu_ue / s.mu);
    s.rtheta_theta = s.rtheta / s.theta;
    s.rtheta_msq = s.rtheta * (s.rho_msq / s.rho - s.mu_msq / s.mu);
    s.rtheta_re = -s.rtheta * s.mu_re / s.mu;
}

namespace {

// Sensitivities of one quantity with respect to the station variables.
struct Sens
{
    // The zero defaults matter: an empty Sens describes a constant, and BLVariables relies on that
    // wherever a quantity is clamped or absent.
    double ue = 0.0, theta = 0.0, dstar = 0.0, msq = 0.0, re = 0.0;
};

Sens hkSens(const BLStation &s)
{
    return {s.hk_ue, s.hk_theta, s.hk_dstar, s.hk_msq, 0.0};
}
Sens rtSens(const BLStation &s)
{
    // Rtheta is built from rho, ue, theta and mu, so it has no dstar part; later chains can leave
    // that term out.
    return {s.rtheta_ue, s.rtheta_theta, 0.0, s.rtheta_msq, s.rtheta_re};
}
Sens m2Sens(const BLStation &s)
{
    return {s.mach2_ue, 0.0, 0.0, s.mach2_msq, 0.0};
}
Sens hSens(const BLStation &s)
{
    return {0.0, s.h_theta, s.h_dstar, 0.0, 0.0};
}

// a*x + b*y + c*z, component by component
Sens combine(double a, const Sens &x, double b = 0.0, const Sens &y = {}, double c = 0.0,
             const Sens &z = {}, double d = 0.0, const Sens &w = {})
{
    Sens r;
    r.ue = a * x.ue + b * y.ue + c * z.ue + d * w.ue;
    r.theta = a * x.theta + b * y.theta + c * z.theta + d * w.theta;
    r.dstar = a * x.dstar + b * y.dstar + c * z.dstar + d * w.dstar;
    r.msq = a * x.msq + b * y.msq + c * z.msq + d * w.msq;
    r.re = a * x.re + b * y.re + c * z.re + d * w.re;
    return r;
}

} // namespace

void XFoil::BLVariables(int kind)
{
    BLStation &s = blStation2;

    // Every branch below needs hk above 1. The thickness divides by hk - 1, and cteq contains hk -
    // 1 under a square root whose result is then divided by. The wake gets the lower floor since
    // its profile may flatten almost to uniform flow, hk = 1.
    s.hk = std::max(s.hk, kind == 3 ? 1.00005 : 1.05);

    const Sens hk = hkSens(s), rt = rtSens(s), m2 = m2Sens(s), h = hSens(s);

    // density shape parameter
    double hc_hk, hc_msq;
    DensityShapeParameter(s.hk, s.mach2, s.hc, hc_hk, hc_msq);
    s.hc_ue = hc_hk * s.hk_ue + hc_msq * s.mach2_ue;
    s.hc_theta = hc_hk * s.hk_theta;
    s.hc_dstar = hc_hk * s.hk_dstar;
    s.hc_msq = hc_hk * s.hk_msq + hc_msq * s.mach2_msq;

    // energy shape parameter
    double hs_hk, hs_rt, hs_msq;
    if (kind == 1)
        LaminarHstar(s.hk, s.hs, hs_hk, hs_rt, hs_msq);
    else
        TurbulentHstar(s.hk, s.rtheta, s.mach2, s.hs, hs_hk, hs_rt, hs_msq);
    const Sens hs = combine(hs_hk, hk, hs_rt, rt, hs_msq, m2);
    s.hs_ue = hs.ue;
    s.hs_theta = hs.theta;
    s.hs_dstar = hs.dstar;
    s.hs_msq = hs.msq;
    s.hs_re = hs.re;

    // normalised slip velocity
    const double gb = gbConstantB;
    s.us = 0.5 * s.hs * (1.0 - (s.hk - 1.0) / (gb * s.h));
    const double us_hs = 0.5 * (1.0 - (s.hk - 1.0) / (gb * s.h));
    const double us_hk = -0.5 * s.hs / (gb * s.h);
    const double us_h = 0.5 * s.hs * (s.hk - 1.0) / (gb * s.h * s.h);
    Sens us = combine(us_hs, hs, us_hk, hk, us_h, h);
    // A limited slip velocity is a constant, so its sensitivities are cleared to match. On walls
    // this keeps 0.995 - us at 0.015 or more, so the outer-layer and stress terms of the
    // dissipation stay positive.
    if (kind <= 2 && s.us > 0.95) {
        s.us = 0.98;
        us = Sens();
    }
    if (kind == 3 && s.us > 0.99995) {
        s.us = 0.99995;
        us = Sens();
    }
    s.us_ue = us.ue;
    s.us_theta = us.theta;
    s.us_dstar = us.dstar;
    s.us_msq = us.msq;
    s.us_re = us.re;

    // equilibrium shear
    double hkc, hkc_hk, hkc_rt;
    if (kind == 2) {
        hkc = s.hk - 1.0 - cteqRthetaShift / s.rtheta;
        hkc_hk = 1.0;
        hkc_rt = cteqRthetaShift / (s.rtheta * s.rtheta);
        // The rt shift can push hkc to zero or below at low Rtheta. The floor keeps cteq positive
        // for the division in half, and its derivatives vanish with it.
        if (hkc < 0.01) {
            hkc = 0.01;
            hkc_hk = hkc_rt = 0.0;
        }
    } else {
        hkc = s.hk - 1.0;
        hkc_hk = 1.0;
        hkc_rt = 0.0;
    }
    {
        const double c = cteqConstant;
        const double hkb = s.hk - 1.0;
        const double ub = 1.0 - s.us;
        const double den = ub * s.h * s.hk * s.hk;
        const double k = c * s.hs * hkb * hkc * hkc / den;
        s.cteq = std::sqrt(k);
        // Derivative of the square root: each cq_ factor below is the derivative of k times
        // 0.5/cteq. us, h, hs, hk and rt are treated as independent here and joined by the chain
        // rule afterwards.
        const double half = 0.5 / s.cteq;
        const double cq_hs = c * hkb * hkc * hkc / den * half;
        const double cq_us = k / ub * half;
        const double cq_hk = c * s.hs * hkc * hkc / den * half - k / s.hk * 2.0 * half
                             + c * s.hs * hkb * hkc / den * 2.0 * half * hkc_hk;
        const double cq_rt = c * s.hs * hkb * hkc / den * 2.0 * half * hkc_rt;
        const double cq_h = -k / s.h * half;
        s.cteq_ue = cq_hs * hs.ue + cq_us * us.ue + cq_hk * hk.ue + cq_rt * rt.ue;
        s.cteq_theta = cq_hs * hs.theta + cq_us * us.theta + cq_hk * hk.theta + cq_h * h.theta
                       + cq_rt * rt.theta;
        s.cteq_dstar = cq_hs * hs.dstar + cq_us * us.dstar + cq_hk * hk.dstar + cq_h * h.dstar;
        s.cteq_msq = cq_hs * hs.msq + cq_us * us.msq + cq_hk * hk.msq + cq_rt * rt.msq;
        s.cteq_re = cq_hs * hs.re + cq_us * us.re + cq_rt * rt.re;
    }

    // skin friction; the turbulent value also gives the wall term of the dissipation
    Sens cf;
    double cft = 0.0, cft_hk = 0.0, cft_rt = 0.0, cft_msq = 0.0;
    if (kind == 3) {
        s.cf = 0.0;
    } else {
        double cf_hk, cf_rt, cf_msq;
        if (kind == 1) {
            LaminarCf(s.hk, s.rtheta, s.cf, cf_hk, cf_rt, cf_msq);
        } else {
            TurbulentCf(s.hk, s.rtheta, s.mach2, cft, cft_hk, cft_rt, cft_msq);
            s.cf = cft;
            cf_hk = cft_hk;
            cf_rt = cft_rt;
            cf_msq = cft_msq;
            double cfl, cfl_hk, cfl_rt, cfl_msq;
            LaminarCf(s.hk, s.rtheta, cfl, cfl_hk, cfl_rt, cfl_msq);
            // The larger of the two laws is used, with its own derivatives. Only s.cf is replaced;
            // cft keeps the turbulent value, which the wall dissipation uses even where the
            // laminar law wins.
            if (cfl > s.cf) {
                s.cf = cfl;
                cf_hk = cfl_hk;
                cf_rt = cfl_rt;
                cf_msq = cfl_msq;
            }
        }
        cf = combine(cf_hk, hk, cf_rt, rt, cf_msq, m2);
    }
    s.cf_ue = cf.ue;
    s.cf_theta = cf.theta;
    s.cf_dstar = cf.dstar;
    s.cf_msq = cf.msq;
    s.cf_re = cf.re;

    // dissipation
    Sens di;
    double di_ctau = 0.0;
    if (kind == 1) {
        double dl_hk, dl_rt;
        LaminarDissipation(s.hk, s.rtheta, s.di, dl_hk, dl_rt);
        di = combine(dl_hk, hk, dl_rt, rt);
    } else {
        s.di = 0.0;
        if (kind == 2) {
            // wall contribution
            const Sens cfts = combine(cft_hk, hk, cft_rt, rt, cft_msq, m2);
            s.di = 0.5 * cft * s.us * 2.0 / s.hs;
            const double di_hs = -0.5 * cft * s.us * 2.0 / (s.hs * s.hs);
            const double di_us = 0.5 * cft * 2.0 / s.hs;
            const double di_cft = 0.5 * s.us * 2.0 / s.hs;
            di = combine(di_hs, hs, di_us, us, di_cft, cfts);

            // damping of the wall term near the minimum turbulent shape parameter
            const double g = std::log(s.rtheta);
            const double hmin = 1.0 + 2.1 / g;
            const double hmin_rt = -(2.1 / (g * g)) / s.rtheta;
            const double fl = (s.hk - 1.0) / (hmin - 1.0);
            const double fl_hk = 1.0 / (hmin - 1.0);
            const double fl_rt = -fl / (hmin - 1.0) * hmin_rt;
            const double tfl = FastMath::tanhAbs(fl);
            const double df = 0.5 + 0.5 * tfl;
            const double df_fl = 0.5 * (1.0 - tfl * tfl);
            // Product rule for di times df, so it needs the undamped s.di; the multiplication on
            // the next line must come after it.
            di = combine(df, di, s.di * df_fl * fl_hk, hk, s.di * df_fl * fl_rt, rt);
            s.di *= df;
        }

        // outer-layer contribution
        const double dd = s.ctau * s.ctau * (0.995 - s.us) * 2.0 / s.hs;
        const double dd_hs = -s.ctau * s.ctau * (0.995 - s.us) * 2.0 / (s.hs * s.hs);
        const double dd_us = -s.ctau * s.ctau * 2.0 / s.hs;
        const double dd_ctau = s.ctau * 2.0 * (0.995 - s.us) * 2.0 / s.hs;
        s.di += dd;
        di_ctau = dd_ctau;
        di = combine(1.0, di, dd_hs, hs, dd_us, us);

        // laminar stress contribution
        const double dl = 0.15 * (0.995 - s.us) * (0.995 - s.us) / s.rtheta * 2.0 / s.hs;
        const double dl_us = -0.15 * (0.995 - s.us) * 2.0 / s.rtheta * 2.0 / s.hs;
        const double dl_hs = -dl / s.hs;
        const double dl_rt = -dl / s.rtheta;
        s.di += dl;
        di = combine(1.0, di, dl_hs, hs, dl_us, us, dl_rt, rt);

        double dlam, dlam_hk, dlam_rt;
        if (kind == 2)
            LaminarDissipation(s.hk, s.rtheta, dlam, dlam_hk, dlam_rt);
        else
            WakeLaminarDissipation(s.hk, s.rtheta, dlam, dlam_hk, dlam_rt);
        // The laminar rate acts as a lower limit. When it takes over, the sum built so far is
        // dropped with all its sensitivities, including the one to ctau, on which the laminar fit
        // does not depend.
        if (dlam > s.di) {
            s.di = dlam;
            di = combine(dlam_hk, hk, dlam_rt, rt);
            di_ctau = 0.0;
        }

        if (kind == 3) {
            // the wake carries both halves of the layer
            s.di *= 2.0;
            di = combine(2.0, di);
            di_ctau *= 2.0;
        }
    }
    s.di_ue = di.ue;
    s.di_theta = di.theta;
    s.di_dstar = di.dstar;
    s.di_ctau = di_ctau;
    s.di_msq = di.msq;
    s.di_re = di.re;

    // boundary-layer thickness
    const double dl_hk = -1.72 / ((s.hk - 1.0) * (s.hk - 1.0)) * s.theta;
    // Example with h = hk: at hk = 1.4 the factor is 3.15 + 4.3, and dstar adds 1.4, giving 8.85
    // theta. At hk = 1.2 the sum would be 12.95 theta, so the limit of 12 below applies. hk has no
    // Reynolds dependence, so there is no such derivative.
    s.delta = (3.15 + 1.72 / (s.hk - 1.0)) * s.theta + s.dstar;
    s.delta_ue = dl_hk * s.hk_ue;
    s.delta_theta = dl_hk * s.hk_theta + 3.15 + 1.72 / (s.hk - 1.0);
    s.delta_dstar = dl_hk * s.hk_dstar + 1.0;
    s.delta_msq = dl_hk * s.hk_msq;
    if (s.delta > 12.0 * s.theta) {
        s.delta = 12.0 * s.theta;
        s.delta_ue = 0.0;
        s.delta_theta = 12.0;
        s.delta_dstar = 0.0;
        s.delta_msq = 0.0;
    }
}

void XFoil::BLMidpointCf(int kind)
{
    BLStation &s1 = blStation1;
    const BLStation &s2 = blStation2;
    // At a similarity station there is no separate upstream state, so the averages below must
    // equal the station 2 values. This writes into blStation1, but only hk, rtheta, mach2 and
    // their derivatives; its other fields keep what they held.
    if (blSimilarity) {
        s1.hk = s2.hk;
        s1.hk_ue = s2.hk_ue;
        s1.hk_theta = s2.hk_theta;
        s1.hk_dstar = s2.hk_dstar;
        s1.hk_msq = s2.hk_msq;
        s1.rtheta = s2.rtheta;
        s1.rtheta_ue = s2.rtheta_ue;
        s1.rtheta_theta = s2.rtheta_theta;
        s1.rtheta_msq = s2.rtheta_msq;
        s1.rtheta_re = s2.rtheta_re;
        s1.mach2 = s2.mach2;
        s1.mach2_ue = s2.mach2_ue;
        s1.mach2_msq = s2.mach2_msq;
    }

    const double hka = 0.5 * (s1.hk + s2.hk);
    const double rta = 0.5 * (s1.rtheta + s2.rtheta);
    const double ma = 0.5 * (s1.mach2 + s2.mach2);

    double cf_hk = 0.0, cf_rt = 0.0, cf_m = 0.0;
    if (kind == 3) {
        cfMid = 0.0;
    } else if (kind == 1) {
        LaminarCf(hka, rta, cfMid, cf_hk, cf_rt, cf_m);
    } else {
        TurbulentCf(hka, rta, ma, cfMid, cf_hk, cf_rt, cf_m);
        double cfl, cfl_hk, cfl_rt, cfl_m;
        LaminarCf(hka, rta, cfl, cfl_hk, cfl_rt, cfl_m);
        // Same larger-of-two choice as in BLVariables, but applied to the averaged state, so the
        // midpoint value is not the mean of the two station values.
        if (cfl > cfMid) {
            cfMid = cfl;
            cf_hk = cfl_hk;
            cf_rt = cfl_rt;
            cf_m = cfl_m;
        }
    }

    // The 0.5 is each station's weight in the averages. Derivatives for ue, theta and dstar are
    // kept apart by station because those are separate unknowns.
    cfMid_ue1 = 0.5 * (cf_hk * s1.hk_ue + cf_m * s1.mach2_ue + cf_rt * s1.rtheta_ue);
    cfMid_theta1 = 0.5 * (cf_hk * s1.hk_theta + cf_rt * s1.rtheta_theta);
    cfMid_dstar1 = 0.5 * cf_hk * s1.hk_dstar;
    cfMid_ue2 = 0.5 * (cf_hk * s2.hk_ue + cf_m * s2.mach2_ue + cf_rt * s2.rtheta_ue);
    cfMid_theta2 = 0.5 * (cf_hk * s2.hk_theta + cf_rt * s2.rtheta_theta);
    cfMid_dstar2 = 0.5 * cf_hk * s2.hk_dstar;
    // Mach and Reynolds number are shared by both stations, so their contributions are summed into
    // one derivative each.
    cfMid_msq = 0.5 * (cf_hk * s1.hk_msq + cf_m * s1.mach2_msq + cf_rt * s1.rtheta_msq
                       + cf_hk * s2.hk_msq + cf_m * s2.mach2_msq + cf_rt * s2.rtheta_msq);
    cfMid_re = 0.5 * cf_rt * (s1.rtheta_re + s2.rtheta_re);
}
