/*
 * Reads foil data between stored polars by two separate routes. The variable lookups go through
 * Interpolate, which picks two fixed-speed polars around the Reynolds number and reads a column of
 * each by Evaluate or Walk; the section functions for lift, drag, moment, transition and centre of
 * pressure blend two such lookups. The linearized lift and the zero-lift angle instead accept
 * polars of any type through BracketAnyType, and fall back to defaults without raising a flag.
 * Nothing is kept between calls, but both routes depend on the order of the list.
 */
#include "foil/PolarInterpolation.h"
#include "core/MathConstants.h"

#include "foil/Foil.h"
#include "foil/Polar.h"

#include <cmath>

namespace {

// Lift slope of a thin airfoil, 2 pi per radian or about 0.1097 per degree, kept for a foil
// without bracketing polars.
constexpr double DefaultLiftSlope = (2.0 * PI) * PI / 180.0;

// A template lets the const and the writable GetPolarVariableList share one switch: for a const
// polar the deduced result is a reference to a const list.
template<class P> auto &Column(P *polar, int index)
{
    switch (index) {
    case 1: return polar->cl;
    case 2: return polar->cd;
    case 3: return polar->cdp;
    case 4: return polar->cm;
    case 5: return polar->xtr1;
    case 6: return polar->xtr2;
    case 7: return polar->hMom;
    case 8: return polar->cpMin;
    case 9: return polar->clCd;
    case 10: return polar->cl32Cd;
    case 11: return polar->xcp;
    default: return polar->alpha;
    }
}

// Number of points every column used here holds.
int PointCount(const Polar *p, const QList<double> &y)
{
    // Columns may differ in length, so the shortest one bounds the loops.
    return int(std::min({p->alpha.size(), p->cl.size(), y.size()}));
}

// Value of y at abscissa xv of column a, clamped to the first and last values outside.
double Evaluate(const Polar *p, const QList<double> &a, double xv, int index)
{
    const QList<double> &y = GetPolarVariableList(p, index);
    const int m = PointCount(p, y) - 1;
    if (m < 0)
        return 0.0;
    if (xv < a[0])
        return y[0];
    if (xv > a[m])
        return y[m];
    // The first rising segment that holds xv is used; a falling one cannot match. With a = 2, 4
    // and y = 0.3, 0.7, an xv of 3 gives 0.3 + 0.4 * 1 / 2 = 0.5.
    for (int l = 0; l < m; ++l) {
        if (a[l] <= xv && xv < a[l + 1]) {
            // Nearly equal abscissas would mean dividing by almost nothing, so the left value
            // stands.
            if (a[l + 1] - a[l] < 1e-5)
                return y[l];
            return y[l] + (y[l + 1] - y[l]) * (xv - a[l]) / (a[l + 1] - a[l]);
        }
    }
    // Reached when xv equals the last abscissa, which the half-open segments leave out.
    return y[m];
}

// Value at lift xv found by walking from the point of smallest |Cl|, so that past the stall the
// branch holding that point is used.
double Walk(const Polar *p, double xv, int index)
{
    const QList<double> &y = GetPolarVariableList(p, index);
    const QList<double> &c = p->cl;
    const int m = PointCount(p, y) - 1;
    if (m < 0)
        return 0.0;
    // On a tie in |Cl| the earlier point is kept.
    int k = 0;
    for (int i = 1; i <= m; ++i)
        if (std::abs(c[i]) < std::abs(c[k]))
            k = i;
    if (c[k] <= xv) {
        // With lifts -0.4, 0.1, 0.9, 1.2, 1.0 and xv 1.1, k is 1 and the segment from 0.9 to 1.2
        // matches before the falling one is reached.
        for (int l = k; l < m; ++l) {
            if (c[l] <= xv && xv < c[l + 1]) {
                if (std::abs(c[l + 1] - c[l]) < 1e-5)
                    return y[l];
                return y[l] + (y[l + 1] - y[l]) * (xv - c[l]) / (c[l + 1] - c[l]);
            }
        }
    } else {
        // Below the starting lift the search runs towards lower indices. With lifts -0.4 and 0.1
        // around an xv of -0.15, the result lies halfway between the two values.
        for (int l = k; l >= 1; --l) {
            if (c[l - 1] < xv && xv <= c[l]) {
                if (std::abs(c[l] - c[l - 1]) < 1e-5)
                    return y[l];
                return y[l - 1] + (y[l] - y[l - 1]) * (xv - c[l - 1]) / (c[l] - c[l - 1]);
            }
        }
    }
    return 0.0;
}

enum class Abscissa { Alpha, Cl };

// Interpolates along xv within two polars first, then between the two results in Reynolds number.
// Below the first polar, or without an upper one, a single polar supplies the value and only
// outOfRange is set.
double Interpolate(const QList<Polar *> *polars, const Foil *foil, double re, double xv, int index, Abscissa by,
                   bool &outOfRange, bool &error)
{
    outOfRange = false;
    error = false;
    if (!foil || !polars || polars->isEmpty()) {
        outOfRange = error = true;
        return 0.0;
    }
    // Types whose Reynolds number changes from point to point cannot be placed on one Reynolds
    // axis, so only fixed-speed polars qualify. Empty ones are passed over because they have no
    // value to give.
    auto isCandidate = [foil](const Polar *p) {
        return p && p->polarType == Polar::FixedSpeed && p->foilName == foil->name && !p->alpha.isEmpty()
               && !p->cl.isEmpty();
    };
    auto abscissa = [by](const Polar *p) -> const QList<double> & { return by == Abscissa::Alpha ? p->alpha : p->cl; };
    auto contains = [by, xv](const Polar *p) {
        double lo = 0.0, hi = 0.0;
        if (by == Abscissa::Alpha)
            p->GetAlphaLimits(lo, hi);
        else
            p->GetClLimits(lo, hi);
        return lo <= xv && xv <= hi;
    };

    const Polar *first = nullptr;
    for (const Polar *p : *polars)
        if (isCandidate(p)) {
            first = p;
            break;
        }
    // The first candidate counts as the lowest in Reynolds number. Its value is used even when xv
    // lies outside its points, clamped by Evaluate.
    if (first && re < first->reynolds) {
        outOfRange = true;
        return Evaluate(first, abscissa(first), xv, index);
    }

    const Polar *lower = nullptr;
    const Polar *upper = nullptr;
    for (const Polar *p : *polars) {
        // Polars that do not reach xv are skipped, so the pair need not be neighbours: with polars
        // at 100000, 200000 and 300000, re 150000 and an angle only the middle one lacks, the
        // outer two are used with a weight of 0.25.
        if (!isCandidate(p) || !contains(p))
            continue;
        if (p->reynolds <= re) {
            lower = p;
        } else {
            upper = p;
            break;
        }
    }
    // Either re is above the last polar, or the higher ones do not reach xv.
    if (!upper) {
        outOfRange = true;
        if (!lower) {
            error = true;
            return 0.0;
        }
        return Evaluate(lower, abscissa(lower), xv, index);
    }
    // Here re is not below the first candidate, yet no polar at or below re reaches xv.
    if (!lower) {
        outOfRange = error = true;
        return 0.0;
    }
    double u, w;
    if (by == Abscissa::Alpha) {
        u = Evaluate(lower, lower->alpha, xv, index);
        w = Evaluate(upper, upper->alpha, xv, index);
    } else {
        // The same lift can occur before and after the stall, so the branch is chosen by Walk
        // here.
        u = Walk(lower, xv, index);
        w = Walk(upper, xv, index);
    }
    // The lower polar is at or below re and the upper one above it, so the divisor is positive.
    // Drag of 0.010 at 100000 and 0.008 at 200000 gives 0.009 at 150000.
    return u + (w - u) * (re - lower->reynolds) / (upper->reynolds - lower->reynolds);
}

double Clamp01(double t)
{
    return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
}

// Alpha is in degrees: 5 gives 2 pi * 0.0873, about 0.548.
double ThinAirfoilCl(double alpha)
{
    return (2.0 * PI) * alpha * PI / 180.0;
}

// A foil's section value by angle of attack, or the stand-in for an absent foil.
double SectionValue(const QList<Polar *> *polars, const Foil *foil, double re, double alpha, int index,
                    double absentValue, bool &outOfRange, bool &error)
{
    // An absent foil is a valid case and leaves both flags as they are.
    if (!foil)
        return absentValue;
    bool out = false, err = false;
    const double v = InterpolatePolarVariableAtAlpha(polars, foil, re, alpha, index, out, err);
    // The flags are accumulated so that the second foil cannot erase what the first one raised;
    // callers clear them beforehand.
    outOfRange = outOfRange || out;
    error = error || err;
    return v;
}

// Both foils are looked up whatever the weight, so a foil with weight 0 can still raise a flag. A
// tau of 0.25 takes three quarters of foil0 and one quarter of foil1.
double BlendedSection(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                      double tau, int index, double absentValue, bool &outOfRange, bool &error)
{
    outOfRange = false;
    error = false;
    const double t = Clamp01(tau);
    const double v0 = SectionValue(polars, foil0, re, alpha, index, absentValue, outOfRange, error);
    const double v1 = SectionValue(polars, foil1, re, alpha, index, absentValue, outOfRange, error);
    return v0 * (1.0 - t) + v1 * t;
}

// The polars of a foil, of any type, that bracket re strictly: the last below, the first above.
bool BracketAnyType(const QList<Polar *> *polars, const Foil *foil, double re, const Polar *&lower,
                    const Polar *&upper)
{
    lower = upper = nullptr;
    if (!foil || !polars)
        return false;
    bool any = false;
    for (const Polar *p : *polars) {
        if (!p || p->foilName != foil->name)
            continue;
        any = true;
        // A polar exactly at re fills neither side, which keeps the divisor in InterpolateInRe
        // above zero: with polars at 100000, 200000 and 300000, re 200000 is bracketed by the
        // outer two.
        if (p->reynolds < re)
            lower = p;
        if (!upper && p->reynolds > re)
            upper = p;
    }
    // One side alone is not enough, as the callers keep their defaults rather than extrapolate.
    return any && lower && upper;
}

double InterpolateInRe(double vLower, double vUpper, const Polar *lower, const Polar *upper, double re)
{
    return vLower + (vUpper - vLower) * (re - lower->reynolds) / (upper->reynolds - lower->reynolds);
}

} // namespace

// The reference is to the polar's own column, so writing through it changes the polar; the pointer
// must not be null.
QList<double> &GetPolarVariableList(Polar *polar, int index)
{
    return Column(polar, index);
}

const QList<double> &GetPolarVariableList(const Polar *polar, int index)
{
    return Column(polar, index);
}

double InterpolatePolarVariableAtAlpha(const QList<Polar *> *polars, const Foil *foil, double re, double alpha,
                                       int index, bool &outOfRange, bool &error)
{
    return Interpolate(polars, foil, re, alpha, index, Abscissa::Alpha, outOfRange, error);
}

double InterpolatePolarVariableAtCl(const QList<Polar *> *polars, const Foil *foil, double re, double cl, int index,
                                    bool &outOfRange, bool &error)
{
    return Interpolate(polars, foil, re, cl, index, Abscissa::Cl, outOfRange, error);
}

double InterpolateSectionVariableAtCl(const QList<Polar *> *polars, int index, const Foil *foil0, const Foil *foil1,
                                      double re, double cl, double tau, bool &outOfRange, bool &error)
{
    outOfRange = false;
    error = false;
    const double t = Clamp01(tau);
    double v[2] = {0.0, 0.0};
    const Foil *foils[2] = {foil0, foil1};
    for (int k = 0; k < 2; ++k) {
        // An absent foil contributes 0 for any variable here, not the thin-plate values of the
        // GetSection functions.
        if (!foils[k])
            continue;
        bool out = false, err = false;
        v[k] = InterpolatePolarVariableAtCl(polars, foils[k], re, cl, index, out, err);
        outOfRange = outOfRange || out;
        error = error || err;
    }
    return v[0] * (1.0 - t) + v[1] * t;
}

double GetSectionCl(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                    double tau, bool &outOfRange, bool &error)
{
    return BlendedSection(polars, foil0, foil1, re, alpha, tau, 1, ThinAirfoilCl(alpha), outOfRange, error);
}

double GetSectionCd(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                    double tau, double /*aspectRatio*/, bool &outOfRange, bool &error)
{
    // An induced-drag estimate here would count the lifting line's own induced drag twice.
    return BlendedSection(polars, foil0, foil1, re, alpha, tau, 2, 0.0, outOfRange, error);
}

double GetSectionCm(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                    double tau, bool &outOfRange, bool &error)
{
    return BlendedSection(polars, foil0, foil1, re, alpha, tau, 4, 0.0, outOfRange, error);
}

// An absent foil counts as 1.0, so a foil tripping at 0.4 blended equally with none gives 0.7.
double GetSectionXTr(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                     double tau, bool top, bool &outOfRange, bool &error)
{
    return BlendedSection(polars, foil0, foil1, re, alpha, tau, top ? 5 : 6, 1.0, outOfRange, error);
}

// Both foils are needed: with either one null the result is 0, and the absent value handed to
// SectionValue is never used.
double GetSectionXCp(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double alpha,
                     double tau, bool &outOfRange, bool &error)
{
    outOfRange = false;
    error = false;
    if (!foil0)
        return 0.0;
    const double v0 = SectionValue(polars, foil0, re, alpha, 11, 0.0, outOfRange, error);
    if (!foil1)
        return 0.0;
    const double v1 = SectionValue(polars, foil1, re, alpha, 11, 0.0, outOfRange, error);
    const double t = Clamp01(tau);
    return v0 * (1.0 - t) + v1 * t;
}

// Steps up through whole degrees to the first positive lift, then interpolates the moment to zero
// lift between that angle and the one before.
double GetSectionCm0(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double tau,
                     bool &outOfRange, bool &error)
{
    outOfRange = false;
    error = false;
    double clPrev = 0.0;
    for (int a = -10; a <= 9; ++a) {
        bool clOut = false, clErr = false;
        const double clA = GetSectionCl(polars, foil0, foil1, re, a, tau, clOut, clErr);
        if (clA > 0.0) {
            // The first angle already lifts, so there is no lower neighbour to interpolate from.
            if (a == -10) {
                outOfRange = clOut;
                error = clErr;
                return 0.0;
            }
            bool o1 = false, e1 = false, o2 = false, e2 = false;
            const double cm1 = GetSectionCm(polars, foil0, foil1, re, a - 1, tau, o1, e1);
            const double cm2 = GetSectionCm(polars, foil0, foil1, re, a, tau, o2, e2);
            outOfRange = clOut || o1 || o2;
            error = clErr || e1 || e2;
            // The previous lift is zero or negative and this one positive, so the divisor cannot
            // vanish. Lifts of -0.04 and 0.06 give a fraction of 0.4, and moments of -0.050 and
            // -0.060 then give -0.054.
            return cm1 + (cm2 - cm1) * (0.0 - clPrev) / (clA - clPrev);
        }
        clPrev = clA;
    }
    // No bracket of zero lift: nothing to interpolate between.
    bool o1 = false, e1 = false, o2 = false, e2 = false;
    // The moments are discarded; these two lookups only settle outOfRange.
    GetSectionCm(polars, foil0, foil1, re, 8, tau, o1, e1);
    GetSectionCm(polars, foil0, foil1, re, 9, tau, o2, e2);
    outOfRange = o1 || o2;
    error = true;
    return 0.0;
}

// Each foil starts from zero-lift angle 0 and the thin-airfoil slope, and keeps both unless polars
// bracket re. Since tau is not clamped here, it has to lie within 0 to 1 already.
void GetSectionLinearizedCl(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re, double tau,
                            double &alpha0, double &slope)
{
    double a0[2] = {0.0, 0.0};
    double s[2] = {DefaultLiftSlope, DefaultLiftSlope};
    const Foil *foils[2] = {foil0, foil1};
    for (int k = 0; k < 2; ++k) {
        const Polar *lower = nullptr;
        const Polar *upper = nullptr;
        if (!BracketAnyType(polars, foils[k], re, lower, upper))
            continue;
        double al = 0.0, sl = 0.0, au = 0.0, su = 0.0;
        lower->GetLinearizedCl(al, sl);
        upper->GetLinearizedCl(au, su);
        a0[k] = InterpolateInRe(al, au, lower, upper, re);
        s[k] = InterpolateInRe(sl, su, lower, upper, re);
    }
    alpha0 = (1.0 - tau) * a0[0] + tau * a0[1];
    slope = (1.0 - tau) * s[0] + tau * s[1];
}

// A foil without a bracketing pair counts as 0 degrees, so -2 at foil0 and no foil1 give -1 at a
// tau of 0.5.
double GetSectionZeroLiftAngle(const QList<Polar *> *polars, const Foil *foil0, const Foil *foil1, double re,
                               double tau)
{
    double v[2] = {0.0, 0.0};
    const Foil *foils[2] = {foil0, foil1};
    for (int k = 0; k < 2; ++k) {
        const Polar *lower = nullptr;
        const Polar *upper = nullptr;
        if (!BracketAnyType(polars, foils[k], re, lower, upper))
            continue;
        v[k] = InterpolateInRe(lower->GetZeroLiftAngle(), upper->GetZeroLiftAngle(), lower, upper, re);
    }
    return (1.0 - tau) * v[0] + tau * v[1];
}
