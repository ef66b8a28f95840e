// Full inverse design: target surface-speed sets on the circle plane, their lift and moment,
// filtering and perturbation of the mapping coefficients, and the new foil from set 1.
#include "xfoil/XFoil.h"
#include "core/MathConstants.h"

#include "core/TaskFeedback.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

using Cx = std::complex<double>;


// Karman-Tsien pressure coefficient of a speed.
struct KarmanTsien
{
    // For a speed ratio q/qinf the incompressible coefficient is r = 1 - (q/qinf)^2, and beta and
    // bfac turn it into the compressible one. At mach 0.6, beta is 0.8 and bfac 0.1, so a
    // stagnation point (r = 1) gives 1 / 0.9 = 1.11. At mach 0 the correction vanishes and cp
    // equals r.
    double beta, bfac, qinf;
    KarmanTsien(double mach, double qInfinity)
        : beta(std::sqrt(1.0 - mach * mach)), bfac(0.5 * mach * mach / (1.0 + std::sqrt(1.0 - mach * mach))),
          qinf(qInfinity)
    {
    }
    double cp(double q) const
    {
        const double r = 1.0 - (q / qinf) * (q / qinf);
        return r / (beta + bfac * r);
    }
    // Derivative of cp with respect to angle of attack by the chain rule, where qa is the
    // derivative of q with respect to that angle. qccalc needs it for its Newton slope, so it must
    // follow each change to cp.
    double cpAlpha(double q, double qa) const
    {
        const double r = 1.0 - (q / qinf) * (q / qinf);
        const double c = r / (beta + bfac * r);
        return -2.0 * q / (qinf * qinf) * (1.0 - bfac * c) / (beta + bfac * r) * qa;
    }
};

void warnBox(const TaskFeedback *feedback, const QString &text)
{
    TaskFeedback::Warn(feedback, QCoreApplication::translate("QXDirect", "Warning"), text);
}

} // namespace

// Evaluates the surface speed from the mapping and integrates the pressure for lift and moment.
// With type 2 clInOut is the target and alphaInOut is iterated by Newton's method; with other
// types alphaInOut is fixed, one pass suffices and clInOut is the result. Output arrays are
// 1-based and hold count entries.
bool XFoil::qccalc(int type, double &alphaInOut, double &clInOut, double &cmOut, double mach, double qinf,
                   int &count, double x[], double y[], double s[], double q[])
{
    const int n = circleCount;
    count = n;
    // The negated comparisons also reject NaN. On refusal count is already set, but the arrays,
    // angle, lift and moment stay as the caller left them.
    if (n < 5 || !(mach >= 0.0 && mach < 1.0) || !(qinf > 0.0))
        return false;
    const KarmanTsien kt(mach, qinf);
    const double e = teAngleParam;
    double qa[ICX1], cp[ICX1], cpa[ICX1];

    double dalpha = 0.0;
    for (int pass = 1; pass <= 10; ++pass) {
        const double a = alphaInOut - mappingCoefficients[0][1];
        for (int i = 1; i <= n; ++i) {
            const double w = circleAngle[i];
            const double ex = std::exp(-speedFunction[i][0]);
            double ge;
            const double sw = 2.0 * std::sin(0.5 * w);
            // The factor (2 sin(w/2))^e brings in the trailing-edge angle. A practically zero
            // exponent is taken as 1 everywhere, while otherwise the factor is set to 0 at the
            // trailing edge, so pow never sees a zero or slightly negative base.
            if (std::fabs(e) <= 0.0001)
                ge = 1.0;
            else
                ge = sw > 0.0 ? std::pow(sw, e) : 0.0;
            q[i] = 2.0 * std::cos(0.5 * w - a) * ge * ex;
            qa[i] = 2.0 * std::sin(0.5 * w - a) * ge * ex;
            x[i] = mappedContour[i][0];
            y[i] = mappedContour[i][1];
            s[i] = mappedArcLength[i];
            cp[i] = kt.cp(q[i]);
            cpa[i] = kt.cpAlpha(q[i], qa[i]);
        }

        Cx force(0.0, 0.0), forceA(0.0, 0.0);
        double cmSum = 0.0;
        for (int i = 1; i <= n; ++i) {
            // The last point pairs with the first, so the integral also covers the segment that
            // closes the trailing-edge gap.
            const int j = i == n ? 1 : i + 1;
            const Cx dz(x[j] - x[i], y[j] - y[i]);
            const double xm = 0.5 * (x[i] + x[j]);
            const double ym = 0.5 * (y[i] + y[j]);
            force += 0.5 * (cp[i] + cp[j]) * dz;
            forceA += 0.5 * (cpa[i] + cpa[j]) * dz;
            // Moment about x = 0.25, y = 0. The term with 1/12 accounts for pressure varying
            // linearly along the segment instead of acting at its midpoint.
            cmSum += -0.5 * (cp[i] + cp[j]) * ((xm - 0.25) * dz.real() + ym * dz.imag()) +
                     (cp[i] - cp[j]) * std::norm(dz) / 12.0;
        }
        const Cx rot = std::exp(Cx(0.0, -a));
        const double clv = (rot * force).real();
        // Alpha changes lift in two ways: through the pressures (forceA) and through the turning
        // of the lift direction. The second is the derivative of Re(exp(-ia) F), which is
        // Im(exp(-ia) F).
        const double clA = (rot * forceA).real() + (rot * force).imag();
        cmOut = cmSum;

        if (type != 2) {
            clInOut = clv;
            return true;
        }
        if (clA == 0.0 || !std::isfinite(clA))
            break;
        // The arrays, cmOut and clv belong to the angle before this step, so on convergence they
        // lag alphaInOut by less than 5e-7 radians.
        dalpha = (clInOut - clv) / clA;
        alphaInOut += dalpha;
        if (std::fabs(dalpha) < 5.0e-7)
            return true;
    }
    warnBox(feedback,
            QCoreApplication::translate("QXDirect", "qccalc: cl convergence failed.  dalpha =%1").arg(dalpha, 0, 'f', 4));
    return false;
}

void XFoil::MapFoilSpeed(int type, double &alphaInOut, double &clInOut, double &cmOut)
{
    int count = 0;
    qccalc(type, alphaInOut, clInOut, cmOut, machCurrent, qInf, count, w1, w2, w3, w4);
    targetPointCount = count;
    const int n = nodeCount;
    const double cx = xTE - xLE, cy = yTE - yLE;
    const double c2 = cx * cx + cy * cy;
    for (int i = 1; i <= count; ++i) {
        foilSpeed[i] = w4[i];
        targetArcLength[i] = w3[i];
        // Mapped arc length is a fraction of the whole contour and has to be scaled by sNode[n]
        // before the foil's own spline can be evaluated. leArcFraction below is kept on the same 0
        // to 1 scale.
        const double ss = w3[i] * sNode[n];
        const double x = SplineEval(ss, xNode, xNodeDeriv, sNode, n);
        const double y = SplineEval(ss, yNode, yNodeDeriv, sNode, n);
        // Projection on the chord and distance across it, both divided by the squared chord, give
        // coordinates with the leading edge at (0,0) and the trailing edge at (1,0).
        targetX[i] = c2 > 0.0 ? ((x - xLE) * cx + (y - yLE) * cy) / c2 : 0.0;
        targetY[i] = c2 > 0.0 ? ((y - yLE) * cx - (x - xLE) * cy) / c2 : 0.0;
    }
    leArcFraction = sNode[n] > 0.0 ? sLE / sNode[n] : 0.0;
}

void XFoil::TargetSpeedFromMapping()
{
    const int sets = std::clamp(targetSetCount, 0, ITSETS - 1);
    for (int k = 1; k <= sets; ++k) {
        // Depending on targetSpecType, this call updates either the set's angle or its lift, and
        // the moment in both cases. Slot 0 is unused, hence the limit of ITSETS - 1 sets.
        qccalc(targetSpecType, targetAlpha[k], targetCl[k], targetCm[k], machCurrent, qInf, targetPointCount, w1, w2,
               w3, targetSpeed[k]);
        SplineTargetSpeed(k);
    }
    targetSpeedsValid = true;
}

void XFoil::SplineTargetSpeed(int k)
{
    const int p = targetPointCount;
    if (k < 1 || k >= ITSETS || p < 4 || p >= ITX)
        return;
    double *q = targetSpeed[k];
    double *qs = targetSpeedDeriv[k];
    const double *w = targetArcLength;
    // The interior points 2 to p - 1 are fitted first, without the two end points. The end
    // intervals then get their own two-point fits that take over the slopes at points 2 and p - 1,
    // so steep changes at the trailing edge don't ripple inward. The order matters because the
    // later calls read qs[2] and qs[p - 1].
    splind(q + 1, qs + 1, w + 1, p - 2, -999.0, -999.0);
    splind(q, qs, w, 2, -999.0, qs[2]);
    splind(q + p - 2, qs + p - 2, w + p - 2, 2, qs[p - 1], -999.0);
}

// Integrates the set's speeds as they stand in targetSpeed, without re-evaluating the mapping. The
// moment is stored directly, but lift is only handed back, because callers keep it just for type
// 1; for type 2 targetCl is the prescribed value.
void XFoil::TargetClCm(int k, double &clOut)
{
    clOut = 0.0;
    if (k < 1 || k >= ITSETS)
        return;
    const int n = circleCount;
    const double a = targetAlpha[k];
    const double sa = std::sin(a), ca = std::cos(a);
    const KarmanTsien kt(machCurrent, qInf);
    double cmv = 0.0;
    for (int i = 1; i <= n; ++i) {
        const int j = i == n ? 1 : i + 1;
        const double cpi = kt.cp(targetSpeed[k][i]);
        const double cpj = kt.cp(targetSpeed[k][j]);
        const double dx = (mappedX[j] - mappedX[i]) * ca + (mappedY[j] - mappedY[i]) * sa;
        const double dy = (mappedY[j] - mappedY[i]) * ca - (mappedX[j] - mappedX[i]) * sa;
        const double cpm = 0.5 * (cpi + cpj);
        const double dcp = cpj - cpi;
        const double xm = 0.5 * (mappedX[i] + mappedX[j]);
        const double ym = 0.5 * (mappedY[i] + mappedY[j]);
        clOut += dx * cpm;
        cmv -= dx * (cpm * (xm * ca + ym * sa - 0.25) + dcp * dx / 12.0) +
               dy * (cpm * (ym * ca - xm * sa) + dcp * dy / 12.0);
    }
    targetCm[k] = cmv;
}

void XFoil::FilterCoefficients(double strength)
{
    if (strength <= 0.00001)
        return;
    const int m = coefficientCount;
    if (m < 1)
        return;
    for (int i = 0; i <= m; ++i) {
        // The weight falls from 1 at i = 0 to 0 at i = m. Halfway it is 0.5 to the power strength,
        // so strength 2 leaves a quarter. The constant term, including its angle offset, is
        // therefore unchanged.
        const double f = std::pow(0.5 * (1.0 + std::cos(PI * double(i) / double(m))), strength);
        mappingCoefficients[i][0] *= f;
        mappingCoefficients[i][1] *= f;
    }
}

void XFoil::ApplyHanningFilter(double strength)
{
    FilterCoefficients(strength);
    // Speeds depend on the speed function, which depends on the coefficients, so the three steps
    // must run in this order.
    SpeedFunctionFromCoefficients();
    TargetSpeedFromMapping();
    const int sets = std::clamp(targetSetCount, 0, ITSETS - 1);
    for (int k = 1; k <= sets; ++k) {
        double clk = 0.0;
        TargetClCm(k, clk);
        if (targetSpecType == 1)
            targetCl[k] = clk;
    }
    targetSpeedsValid = true;
}

// Rebuilds just what is out of date, from the circle arrays to the mapping to the speeds; each
// stage invalidates those that follow. Target speeds still valid at the end are kept, so returning
// here doesn't discard a design in progress.
void XFoil::InitFullInverse()
{
    if (nodeCount < 3 || nodeCount > MaxNodes)
        return;
    if (designFoilChanged()) {
        // Another foil was loaded (or the solver reset) since the mapping was made.
        circleMappingSet = false;
        targetSpeedsValid = false;
    }
    if (targetPointCount != circlePointCount) {
        targetSpeedsValid = false;
        targetSegmentStart = 1;
        targetSegmentEnd = circlePointCount;
    }
    if (!circleArraysSet || circleCount != circlePointCount) {
        if (!eiwset(circlePointCount))
            return;
        circleArraysSet = true;
        circleMappingSet = false;
    }
    if (targetSetCount == 0) {
        targetSpecType = 1;
        targetAlpha[1] = alpha;
        targetSetCount = 1;
    }
    if (!circleMappingSet) {
        if (!InitCircleMapping(nodeCount, xNode, xNodeDeriv, yNode, yNodeDeriv, sNode, sLE))
            return;
        circleMappingSet = true;
        targetSpeedsValid = false;
        rememberDesignFoil();
    }
    foilAlpha = alpha;
    MapFoilSpeed(1, foilAlpha, foilCl, foilCm);
    if (targetSpeedsValid)
        return;
    CNCALC(foilSpeed, false);
    TargetSpeedFromMapping();
}

void XFoil::InitCnPerturbation(int k)
{
    if (k < 1 || k >= ITSETS || !circleMappingSet)
        return;
    CNCALC(targetSpeed[k], false);
    // Direction of the first contour step plus a trailing-edge angle term. A step straight along
    // -x with teAngleParam 0 gives -pi/2 + pi/2 = 0. qccalc subtracts the stored value from alpha.
    const double q0 = std::atan2(mappedX[2] - mappedX[1], -(mappedY[2] - mappedY[1])) + (1.0 + teAngleParam) * (0.5 * PI);
    speedFunctionOffset = q0;
    mappingCoefficients[0][1] = q0;
}

bool XFoil::GenerateMapping()
{
    if (!circleMappingSet)
        return false;
    if (TEGapNewton()) {
        TargetSpeedFromMapping();
        return true;
    }
    warnBox(feedback, QCoreApplication::translate("QXDirect", "TE gap,chord did not converge"));
    return false;
}

bool XFoil::ExecuteFullInverse()
{
    const int n = circleCount;
    if (!circleMappingSet || n < 5 || targetPointCount != n || n > IBX - 1)
        return false;
    // Invalid speeds mean that set 1 no longer matches the mapping, so the coefficients are
    // recalculated from it before any foil is generated.
    if (!targetSpeedsValid) {
        if (!CNCALC(targetSpeed[1], symmetricFoil))
            return false;
        TargetSpeedFromMapping();
    }
    double clv = 0.0;
    TargetClCm(1, clv);
    if (targetSpecType == 1)
        targetCl[1] = clv;

    // The new contour goes to work arrays first, so a non-finite coordinate leaves the buffer foil
    // untouched.
    GenerateInverseFoil(w5, w6);
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(w5[i]) || !std::isfinite(w6[i]))
            return false;
    std::copy(w5 + 1, w5 + n + 1, xBuffer + 1);
    std::copy(w6 + 1, w6 + n + 1, yBuffer + 1);
    bufferCount = n;

    // The buffer's parameters must not disturb the analysis foil's edge members.
    const double sle = sLE, xle = xLE, yle = yLE, xte = xTE, yte = yTE, c = chord;
    ArcLength(xBuffer, yBuffer, sBuffer, n);
    splind(xBuffer, xBufferDeriv, sBuffer, n, -999.0, -999.0);
    splind(yBuffer, yBufferDeriv, sBuffer, n, -999.0, -999.0);
    GeometryParameters(xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, n, w4, sBufferLE, bufferChord,
                       bufferArea, bufferLERadius, bufferTEAngle, bufferEI11Area, bufferEI22Area, bufferAxis1Area,
                       bufferAxis2Area, bufferEI11Skin, bufferEI22Skin, bufferAxis1Skin, bufferAxis2Skin);
    // Only the edge position and chord are put back. geomCamber and geomThickness, which
    // GeometryParameters also writes, now describe the buffer foil.
    sLE = sle;
    xLE = xle;
    yLE = yle;
    xTE = xte;
    yTE = yte;
    chord = c;
    return true;
}
