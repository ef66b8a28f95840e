// Conformal mapping of the foil onto a circle: speed function and its Fourier coefficients,
// the mapped contour with its sensitivities, leading-edge search, normalisation to the present
// chord and the trailing-edge gap correction.
#include "xfoil/XFoil.h"
#include "core/MathConstants.h"

#include "core/TaskFeedback.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

using Cx = std::complex<double>;


// The mapping arrays store a complex number as two doubles, real part first. get and put convert
// at each access so that the formulas can be written in complex arithmetic.
inline Cx get(const double a[2])
{
    return {a[0], a[1]};
}

inline void put(double a[2], Cx v)
{
    a[0] = v.real();
    a[1] = v.imag();
}

void warnBox(const TaskFeedback *feedback, const char *text)
{
    TaskFeedback::Warn(feedback, QCoreApplication::translate("QXDirect", "Warning"),
                       QCoreApplication::translate("QXDirect", text));
}

// dz/dw at circle angle w for the speed function value f and trailing-edge parameter e.
Cx mappingDerivative(double w, Cx f, double e)
{
    const double sw = 2.0 * std::sin(0.5 * w);
    // The guard gives zero at w = 0, and at the far end if rounding turns the sine of PI negative,
    // where std::pow with a fractional exponent would return NaN.
    const double g = sw > 0.0 ? std::pow(sw, 1.0 - e) : 0.0;
    // With f = 0 and e = 0 the direction runs from -PI at w = 0 through -PI/2 at w = PI to 0 at w
    // = 2 PI: the contour leaves towards negative x and returns towards positive x. The imaginary
    // part of f turns it further.
    const double h = 0.5 * (w - PI) * (1.0 + e) - (0.5 * PI);
    return g * std::exp(f + Cx(0.0, h));
}

} // namespace

// Sets up the circle grid that the other mapping methods loop over, so it has to succeed before
// them. Points 1 and n are the same place on the circle, at angles 0 and 2 PI. For n = 129 this
// gives a step of 2 PI / 128, 32 coefficients beyond the mean and 8 sensitivities. A rejected n
// leaves the previous grid untouched.
bool XFoil::eiwset(int n)
{
    if (n > ICX) {
        warnBox(feedback, "eiwset: Array overflow. Increase ICX.");
        return false;
    }
    // The end extrapolations of the speed function need four points.
    if (n < 5)
        return false;

    circleCount = n;
    coefficientCount = n / 4;
    sensitivityCount = n / 16;
    circleStep = (2.0 * PI) / double(n - 1);
    for (int i = 1; i <= n; ++i)
        circleAngle[i] = circleStep * double(i - 1);

    for (int i = 1; i <= n; ++i) {
        put(circleExponentials[i][0], Cx(1.0, 0.0));
        put(circleExponentials[i][1], Cx(std::cos(circleAngle[i]), std::sin(circleAngle[i])));
    }
    for (int m = 2; m <= coefficientCount; ++m) {
        for (int i = 1; i <= n; ++i) {
            // The m-th harmonic at point i is the first harmonic at m times the angle, which is
            // again a grid point once whole turns are dropped. For n = 129, m = 3, i = 100: 297
            // steps modulo 128 is 41, so k = 42.
            const int k = (m * (i - 1)) % (n - 1) + 1;
            circleExponentials[i][m][0] = circleExponentials[k][1][0];
            circleExponentials[i][m][1] = circleExponentials[k][1][1];
        }
    }
    return true;
}

// Sums the truncated Fourier series with conjugate exponentials. Harmonics above coefficientCount
// are lost, so a round trip through the coefficients also smooths the speed function.
void XFoil::SpeedFunctionFromCoefficients()
{
    for (int i = 1; i <= circleCount; ++i) {
        Cx f(0.0, 0.0);
        for (int m = 0; m <= coefficientCount; ++m)
            f += get(mappingCoefficients[m]) * std::conj(get(circleExponentials[i][m]));
        put(speedFunction[i], f);
    }
}

// Trapezoidal Fourier integral over the circle. It expects a speed function with just its real or
// just its imaginary part filled: the factor 1/PI then yields the coefficients of the full complex
// series, and SpeedFunctionFromCoefficients supplies the missing part. A function with both parts
// already consistent would come out doubled.
void XFoil::CoefficientsFromSpeedFunction()
{
    const int n = circleCount;
    for (int m = 0; m <= coefficientCount; ++m) {
        Cx sum = 0.5 * (get(speedFunction[1]) * get(circleExponentials[1][m]) +
                        get(speedFunction[n]) * get(circleExponentials[n][m]));
        for (int i = 2; i <= n - 1; ++i)
            sum += get(speedFunction[i]) * get(circleExponentials[i][m]);
        put(mappingCoefficients[m], sum * (circleStep / PI));
    }
    // The mean needs half the weight of the harmonics: a constant c sums to 2c above and is
    // brought back to c here.
    put(mappingCoefficients[0], 0.5 * get(mappingCoefficients[0]));
}

// Turns a surface speed q on the circle grid into mapping coefficients and a matching speed
// function. It relies on teAngleParam and speedFunctionOffsetOld, which InitCircleMapping sets.
// All rejections come before the first write to the speed function or coefficients, so a false
// return keeps the earlier mapping.
bool XFoil::CNCALC(const double q[], bool symmetric)
{
    const int n = circleCount;
    if (n > ICX) {
        warnBox(feedback, "CNCALC: array overflow.");
        return false;
    }
    if (n < 5)
        return false;
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(q[i]))
            return false;

    double qs[ICX1];
    splind(q, qs, circleAngle, n, -999.0, -999.0);

    // Rear stagnation point: where the speed changes sign. Without one there is no circulation
    // angle to build the speed function from.
    int ist = 0;
    for (int i = 2; i <= n; ++i) {
        if (q[i] < 0.0) {
            ist = i;
            break;
        }
    }
    if (ist == 0)
        return false;
    // The first negative sample is the starting guess, which Sinvrt refines to the angle of zero
    // speed.
    double ws = circleAngle[ist];
    Sinvrt(ws, 0.0, q, qs, circleAngle, n);
    // Chosen so that the cosine factor below vanishes exactly at ws: for ws = PI + 0.2, ac is 0.1
    // and cos(w/2 - ac) is zero at w = PI + 0.2.
    const double ac = 0.5 * (ws - PI);
    const double e = teAngleParam;

    for (int i = 2; i <= n - 1; ++i) {
        const double w = circleAngle[i];
        const double c = 2.0 * std::cos(0.5 * w - ac);
        const double s = std::pow(2.0 * std::sin(0.5 * w), e);
        // Near the stagnation point c and q both tend to zero. The slope of c there has magnitude
        // 1, so the limit of |c / q| is 1 / |qs|, which replaces the ill-conditioned ratio.
        const double p = std::fabs(c) < 0.0001 ? std::log(std::fabs(s / qs[i])) : std::log(std::fabs(c * s / q[i]));
        put(speedFunction[i], Cx(p, 0.0));
    }
    // The sine factor vanishes at both ends, so the logarithm is not evaluated there. The weights
    // 3, -3, 1 continue a parabola through the three neighbours: values 1, 4, 9 extrapolate to 0.
    put(speedFunction[1], 3.0 * get(speedFunction[2]) - 3.0 * get(speedFunction[3]) + get(speedFunction[4]));
    put(speedFunction[n],
        3.0 * get(speedFunction[n - 1]) - 3.0 * get(speedFunction[n - 2]) + get(speedFunction[n - 3]));

    for (int m = 0; m <= coefficientCount; ++m) {
        mappingCoefficientsOld[m][0] = mappingCoefficients[m][0];
        mappingCoefficientsOld[m][1] = mappingCoefficients[m][1];
    }
    CoefficientsFromSpeedFunction();
    // The speed magnitudes say nothing about the orientation, so the mean angle is restored from
    // the initial mapping. The zero real part affects only the size, which NormalizeMappedContour
    // sets anyway.
    put(mappingCoefficients[0], Cx(0.0, speedFunctionOffsetOld));

    if (symmetric) {
        // A change on one surface moves the real part half as far as the same change mirrored on
        // both, so the step from the old coefficient is doubled: 0.10 to 0.12 becomes 0.14.
        // Dropping the imaginary part removes the asymmetry.
        for (int m = 1; m <= coefficientCount; ++m)
            put(mappingCoefficients[m], Cx(2.0 * mappingCoefficients[m][0] - mappingCoefficientsOld[m][0], 0.0));
    }
    SpeedFunctionFromCoefficients();
    return true;
}

// Integrates dz/dw by the trapezoidal rule from an arbitrary start, so position, size and rotation
// mean nothing until NormalizeMappedContour has run. The speed function must already match the
// coefficients. For harmonics 1 to k it also integrates the derivative of each point with respect
// to that coefficient.
void XFoil::ComputeMappedContour(int k)
{
    const int n = circleCount;
    const double e = teAngleParam;
    k = std::clamp(k, 0, IMSX - 1);

    put(mappedContour[1], Cx(4.0, 0.0));
    for (int m = 1; m <= k; ++m)
        put(mappedContourSens[1][m], Cx(0.0, 0.0));

    Cx dPrev = mappingDerivative(circleAngle[1], get(speedFunction[1]), e);
    for (int i = 2; i <= n; ++i) {
        const Cx d = mappingDerivative(circleAngle[i], get(speedFunction[i]), e);
        put(mappedContour[i], get(mappedContour[i - 1]) + 0.5 * circleStep * (dPrev + d));
        for (int m = 1; m <= k; ++m) {
            // The speed function depends on coefficient m through the conjugate exponential, and
            // dz/dw through exp(f), so the derivative of the integrand is dz/dw times that
            // conjugate.
            const Cx inc = 0.5 * circleStep *
                           (dPrev * std::conj(get(circleExponentials[i - 1][m])) + d * std::conj(get(circleExponentials[i][m])));
            put(mappedContourSens[i][m], get(mappedContourSens[i - 1][m]) + inc);
        }
        dPrev = d;
    }

    mappedArcLength[1] = 0.0;
    for (int i = 2; i <= n; ++i)
        mappedArcLength[i] = mappedArcLength[i - 1] + std::abs(get(mappedContour[i]) - get(mappedContour[i - 1]));
    // Arc length becomes a fraction from 0 to 1, comparable between contours of different size.
    const double total = mappedArcLength[n];
    if (total > 0.0)
        for (int i = 1; i <= n; ++i)
            mappedArcLength[i] /= total;
}

// Finds the contour point farthest from the trailing-edge midpoint: a grid search picks the
// nearest node, then Newton iteration on local splines refines the angle.
void XFoil::zlefind(double zle[2], const double z[][2], const double w[], int n, const double f[][2], double e)
{
    const Cx zte = 0.5 * (get(z[1]) + get(z[n]));

    int ic = 1;
    double dmax = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double d = std::abs(get(z[i]) - zte);
        if (d > dmax) {
            dmax = d;
            ic = i;
        }
    }

    // At most 33 points, clipped at the contour ends, which fits the 1-based work arrays of 40.
    const int i1 = std::max(1, ic - 16);
    const int i2 = std::min(n, ic + 16);
    const int nw = i2 - i1 + 1;
    double xw[40], yw[40], xwp[40], ywp[40], ww[40];
    for (int i = i1; i <= i2; ++i) {
        xw[i - i1 + 1] = z[i][0];
        yw[i - i1 + 1] = z[i][1];
        ww[i - i1 + 1] = w[i];
    }
    // The mapping gives the exact slopes at the window ends, so the splines need no assumed end
    // condition.
    const Cx d1 = mappingDerivative(w[i1], get(f[i1]), e);
    const Cx d2 = mappingDerivative(w[i2], get(f[i2]), e);
    splind(xw, xwp, ww, nw, d1.real(), d2.real());
    splind(yw, ywp, ww, nw, d1.imag(), d2.imag());

    double wl = w[ic];
    bool converged = false;
    for (int iter = 1; iter <= 10; ++iter) {
        const double x = SplineEval(wl, xw, xwp, ww, nw);
        const double y = SplineEval(wl, yw, ywp, ww, nw);
        const double xd = SplineDeriv(wl, xw, xwp, ww, nw);
        const double yd = SplineDeriv(wl, yw, ywp, ww, nw);
        const double xdd = SplineDeriv2(wl, xw, xwp, ww, nw);
        const double ydd = SplineDeriv2(wl, yw, ywp, ww, nw);
        // Half the derivative of the squared distance to the trailing edge, zero where the tangent
        // is perpendicular to the chord line; resw is its derivative in turn.
        const double res = (x - zte.real()) * xd + (y - zte.imag()) * yd;
        const double resw = xd * xd + yd * yd + (x - zte.real()) * xdd + (y - zte.imag()) * ydd;
        if (resw == 0.0)
            break;
        const double dw = -res / resw;
        wl += dw;
        if (std::fabs(dw) < 0.00001) {
            converged = true;
            break;
        }
    }
    // A zero resw, ten steps without convergence or a non-finite angle all fall back to the grid
    // point.
    if (!converged || !std::isfinite(wl)) {
        warnBox(feedback, "zlefind: le location failed.");
        wl = w[ic];
    }
    zle[0] = SplineEval(wl, xw, xwp, ww, nw);
    zle[1] = SplineEval(wl, yw, ywp, ww, nw);
}

// Moves the leading edge to the origin, rotates and scales so that the trailing-edge midpoint
// falls on chordVector, then shifts to lePosition. The sensitivities follow the same rotation and
// scaling.
void XFoil::NormalizeMappedContour(int k)
{
    const int n = circleCount;
    k = std::clamp(k, 0, IMSX - 1);
    double zleArr[2];
    zlefind(zleArr, mappedContour, circleAngle, n, speedFunction, teAngleParam);
    const Cx zle = get(zleArr);
    for (int i = 1; i <= n; ++i)
        put(mappedContour[i], get(mappedContour[i]) - zle);

    const Cx zte = 0.5 * (get(mappedContour[1]) + get(mappedContour[n]));
    if (std::abs(zte) == 0.0)
        return;
    // Gathered before the loop, which overwrites the sensitivities of point 1 that the later
    // points still need.
    Cx dzte[IMSX];
    for (int m = 1; m <= k; ++m)
        dzte[m] = 0.5 * (get(mappedContourSens[1][m]) + get(mappedContourSens[n][m]));

    const Cx chordV = get(chordVector);
    for (int i = 1; i <= n; ++i) {
        const Cx znew = chordV * get(mappedContour[i]) / zte;
        // Quotient rule: both the point and the trailing-edge midpoint it is divided by vary with
        // the coefficient.
        for (int m = 1; m <= k; ++m)
            put(mappedContourSens[i][m], chordV * get(mappedContourSens[i][m]) / zte - (znew / zte) * dzte[m]);
        put(mappedContour[i], znew);
    }

    // The mean coefficient takes over the rotation, so a later rebuild of the speed function keeps
    // the orientation. For chordV = 1 and zte = -2i, PI/2 is added.
    mappingCoefficients[0][1] += std::arg(chordV / zte);

    const Cx le = get(lePosition);
    for (int i = 1; i <= n; ++i)
        put(mappedContour[i], get(mappedContour[i]) + le);
}

// Builds the mapping of a splined foil by repeated substitution: guess the arc length at each
// circle point, read the surface direction there, derive coefficients and contour, and take the
// new arc lengths from that contour. eiwset must have run, and s is expected to start at zero
// because sle / s[n] is used as a fraction.
bool XFoil::InitCircleMapping(int n, const double x[], const double xs[], const double y[], const double ys[],
                              const double s[], double sle)
{
    const int nc = circleCount;
    if (n < 3 || nc < 5 || !(s[n] > 0.0) || !(sle > s[1] && sle < s[n]))
        return false;

    // The trailing-edge angle divided by PI. A cusp with opposite end tangents gives 0; surfaces
    // sloping 9 degrees each, 18 degrees in total, give 198 / 180 - 1 = 0.1.
    const double e = (std::atan2(xs[n], -ys[n]) - std::atan2(xs[1], -ys[1])) / PI - 1.0;
    teAngleParam = e;
    firstSurfaceAngle = std::atan2(xs[1], -ys[1]);
    const double q0 = firstSurfaceAngle + (1.0 + e) * (0.5 * PI);
    speedFunctionOffset = q0;

    const double xle = SplineEval(sle, x, xs, s, n);
    const double yle = SplineEval(sle, y, ys, s, n);
    put(teGapVector, Cx(x[1] - x[n], y[1] - y[n]));
    put(chordVector, Cx(0.5 * (x[1] + x[n]) - xle, 0.5 * (y[1] + y[n]) - yle));
    put(lePosition, Cx(xle, yle));
    const double chordLength = std::abs(get(chordVector));
    if (!(chordLength > 0.0))
        return false;

    const double curv = Curvature(sle, x, xs, y, ys, s, n) * s[n];
    // A sharper nose gets finer spacing: a scaled curvature of 50 gives 0.01. The floor stops the
    // points from bunching without limit.
    const double dsdw = std::max(0.001, 0.5 / std::fabs(curv));

    // This is an alias, not a copy: ComputeMappedContour writes its new arc lengths straight into
    // sc, which is how each pass feeds the next.
    double *sc = mappedArcLength;
    {
        const double t = sle / s[n];
        const double a = 1.0 - 2.0 * dsdw / t;
        for (int i = 1; i <= (nc - 1) / 2 + 1; ++i)
            sc[i] = t * (1.0 - std::cos(a * circleAngle[i])) / (1.0 - std::cos(a * PI));
        const double b = (s[n] - sle) / s[n];
        const double ab = 1.0 - 2.0 * dsdw / b;
        for (int i = (nc - 1) / 2 + 2; i <= nc; ++i)
            sc[i] = 1.0 - b * (1.0 - std::cos(ab * (circleAngle[nc] - circleAngle[i]))) / (1.0 - std::cos(ab * PI));
    }

    for (int m = 0; m <= coefficientCount; ++m)
        put(mappingCoefficients[m], Cx(0.0, 0.0));

    for (int pass = 1; pass <= 30; ++pass) {
        for (int i = 1; i <= nc; ++i) {
            const double si = s[1] + (s[n] - s[1]) * sc[i];
            const double xd = SplineDeriv(si, x, xs, s, n);
            const double yd = SplineDeriv(si, y, ys, s, n);
            // With e and q0 removed this is zero at both w = 0 and w = 2 PI, so the periodic
            // Fourier series sees no jump at the trailing edge.
            const double q = std::atan2(xd, -yd) - 0.5 * (circleAngle[i] - PI) * (1.0 + e) - q0;
            put(speedFunction[i], Cx(0.0, q));
        }
        CoefficientsFromSpeedFunction();
        put(mappingCoefficients[0], Cx(0.0, mappingCoefficients[0][1] + q0));
        SpeedFunctionFromCoefficients();

        // Saved now because ComputeMappedContour overwrites sc.
        std::copy(sc + 1, sc + nc + 1, mappedArcLengthOld + 1);

        for (int gapPass = 1; gapPass <= 5; ++gapPass) {
            ComputeMappedContour(1);
            double zleArr[2];
            zlefind(zleArr, mappedContour, circleAngle, nc, speedFunction, e);
            const Cx z1 = get(mappedContour[1]), zn = get(mappedContour[nc]);
            const Cx zte = 0.5 * (z1 + zn);
            // The contour is not yet normalised, so the wanted gap is scaled by the ratio of
            // mapped to real chord.
            const double r = std::abs(zte - get(zleArr)) / chordLength;
            const Cx den = get(mappedContourSens[1][1]) - get(mappedContourSens[nc][1]);
            if (std::abs(den) == 0.0)
                break;
            const Cx dc = -(z1 - zn - r * get(teGapVector)) / den;
            put(mappingCoefficients[1], get(mappingCoefficients[1]) + dc);
            SpeedFunctionFromCoefficients();
            if (std::abs(dc) < 1.0e-7)
                break;
        }

        double dmax = 0.0;
        for (int i = 1; i <= nc; ++i)
            dmax = std::max(dmax, std::fabs(sc[i] - mappedArcLengthOld[i]));
        if (dmax < 5.0e-7)
            break;
    }

    NormalizeMappedContour(1);
    for (int i = 1; i <= nc; ++i) {
        mappedArcLengthOld[i] = sc[i];
        mappedX[i] = mappedContour[i][0];
        mappedY[i] = mappedContour[i][1];
    }
    // Read after NormalizeMappedContour, so it includes the rotation added there.
    speedFunctionOffsetOld = mappingCoefficients[0][1];
    return true;
}

// Adjusts the first harmonic until the normalised contour has the gap of teGapVector. The contour
// is rebuilt after each correction, so on success it already contains the last one. False means a
// singular system or ten passes without convergence.
bool XFoil::TEGapNewton()
{
    const int n = circleCount;
    const int k = sensitivityCount;
    SpeedFunctionFromCoefficients();
    ComputeMappedContour(k);
    NormalizeMappedContour(k);
    mappingCoefficients[0][0] = 0.0;

    for (int pass = 1; pass <= 10; ++pass) {
        const Cx r = get(mappedContour[1]) - get(mappedContour[n]) - get(teGapVector);
        double a[2], b[2];
        put(a, get(mappedContourSens[1][1]) - get(mappedContourSens[n][1]));
        put(b, r);
        if (!ComplexGauss(1, a, b))
            return false;
        const Cx dc = get(b);
        put(mappingCoefficients[1], get(mappingCoefficients[1]) - dc);
        SpeedFunctionFromCoefficients();
        ComputeMappedContour(k);
        NormalizeMappedContour(k);
        if (std::abs(dc) <= 0.00005)
            return true;
    }
    return false;
}

// Takes the surface angle from the first interval of the stored mapped foil, resets the mean
// coefficient to it, and closes the gap before copying out. x and y are 1-based and need room for
// index circleCount.
void XFoil::GenerateInverseFoil(double x[], double y[])
{
    const double q0 = std::atan2(mappedX[2] - mappedX[1], -(mappedY[2] - mappedY[1])) + (1.0 + teAngleParam) * (0.5 * PI);
    speedFunctionOffset = q0;
    mappingCoefficients[0][1] = q0;
    TEGapNewton();
    for (int i = 1; i <= circleCount; ++i) {
        x[i] = mappedContour[i][0];
        y[i] = mappedContour[i][1];
    }
}

// Gaussian elimination with row pivoting on 0-based, row-major pairs of doubles: for n = 3,
// element (1, 0) starts at a[6]. The solution replaces b and a is destroyed; after a false return
// both may be partly reduced.
bool XFoil::ComplexGauss(int n, double a[], double b[])
{
    if (n < 1)
        return false;
    auto A = [&](int r, int c) -> Cx { return {a[2 * (r * n + c)], a[2 * (r * n + c) + 1]}; };
    auto setA = [&](int r, int c, Cx v) {
        a[2 * (r * n + c)] = v.real();
        a[2 * (r * n + c) + 1] = v.imag();
    };
    auto B = [&](int r) -> Cx { return {b[2 * r], b[2 * r + 1]}; };
    auto setB = [&](int r, Cx v) {
        b[2 * r] = v.real();
        b[2 * r + 1] = v.imag();
    };

    for (int p = 0; p < n; ++p) {
        int piv = p;
        for (int r = p + 1; r < n; ++r)
            if (std::abs(A(r, p)) > std::abs(A(piv, p)))
                piv = r;
        if (std::abs(A(piv, p)) == 0.0)
            return false;
        if (piv != p) {
            for (int c = p; c < n; ++c) {
                const Cx t = A(p, c);
                setA(p, c, A(piv, c));
                setA(piv, c, t);
            }
            const Cx t = B(p);
            setB(p, B(piv));
            setB(piv, t);
        }
        const Cx inv = 1.0 / A(p, p);
        for (int c = p + 1; c < n; ++c)
            setA(p, c, A(p, c) * inv);
        setB(p, B(p) * inv);
        setA(p, p, Cx(1.0, 0.0));
        for (int r = p + 1; r < n; ++r) {
            const Cx f = A(r, p);
            if (f == Cx(0.0, 0.0))
                continue;
            for (int c = p + 1; c < n; ++c)
                setA(r, c, A(r, c) - f * A(p, c));
            setB(r, B(r) - f * B(p));
            setA(r, p, Cx(0.0, 0.0));
        }
    }
    // The pivots were scaled to one, so back substitution needs no division and the last row is
    // already solved.
    for (int r = n - 2; r >= 0; --r) {
        Cx sum = B(r);
        for (int c = r + 1; c < n; ++c)
            sum -= A(r, c) * B(c);
        setB(r, sum);
    }
    return true;
}

// The weights depend on the index, so exchanging two nodes alters the sum as well as moving one.
// Unchanged coordinates repeat the same arithmetic, which is why designFoilChanged can compare for
// exact equality.
double XFoil::designFoilKey() const
{
    double key = 0.0;
    for (int i = 1; i <= nodeCount; ++i)
        key += xNode[i] * (1.0 + 0.618 * i) + yNode[i] * (3.0 + 1.414 * i);
    return key;
}

void XFoil::rememberDesignFoil()
{
    designFoilNodes = nodeCount;
    designFoilKeyValue = designFoilKey();
}

bool XFoil::designFoilChanged() const
{
    return nodeCount != designFoilNodes || designFoilKey() != designFoilKeyValue;
}
