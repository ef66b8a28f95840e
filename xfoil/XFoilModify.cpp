// Reshaping of the buffer foil: trailing-edge gap, leading-edge radius, thickness and camber,
// blending of two contours, corner refinement, and the two contour clean-up helpers.
#include "xfoil/XFoil.h"

#include "core/TaskFeedback.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QList>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// Lines (camber, thickness) get one point more than the contour they come from.
constexpr int kLineSlots = XFoil::IBX + 2;

// The geometry routines write the leading- and trailing-edge members as a side effect; the
// buffer operations must leave the analysis foil's values as they were.
struct AnalysisEdgeGuard
{
    // Held by reference, so the XFoil object must outlive the guard; the guards in the functions
    // below are locals of its own member functions.
    XFoil &xf;
    double sle, xle, yle, xte, yte, chord;
    explicit AnalysisEdgeGuard(XFoil &f)
        : xf(f), sle(f.sLE), xle(f.xLE), yle(f.yLE), xte(f.xTE), yte(f.yTE), chord(f.chord)
    {
    }
    // Runs on each way out of the guarded scope, so the early returns after a failed check put the
    // six values back as well.
    ~AnalysisEdgeGuard()
    {
        xf.sLE = sle;
        xf.xLE = xle;
        xf.yLE = yle;
        xf.xTE = xte;
        xf.yTE = yte;
        xf.chord = chord;
    }
};

// Contour arrays count from 1, so slot 0 is not read. A count below 1 gives true, which is why
// callers test the count themselves.
bool allFinite(const double x[], const double y[], int n)
{
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
    return true;
}

// Arc length and splines of the buffer contour, before and after every reshaping.
void splineBuffer(XFoil &xf)
{
    const int nb = xf.bufferCount;
    // The arc length must come first, because both splines take sBuffer as their parameter.
    xf.ArcLength(xf.xBuffer, xf.yBuffer, xf.sBuffer, nb);
    xf.SegmentedSpline(xf.xBuffer, xf.xBufferDeriv, xf.sBuffer, nb);
    xf.SegmentedSpline(xf.yBuffer, xf.yBufferDeriv, xf.sBuffer, nb);
}

// Makes the reshaped contour in w1, w2 (points 1..n) the buffer foil, unless a point of it is
// not finite: then the buffer stays as it was.
bool takeReshaped(XFoil &xf, int n)
{
    // The whole contour is tested before the first write, so count and coordinates change together
    // or not at all.
    if (!allFinite(xf.w1, xf.w2, n))
        return false;
    xf.bufferCount = n;
    // The half-open ranges copy entries 1 to n. Arc length, splines and parameters still describe
    // the former contour until bufferEpilogue runs.
    std::copy(xf.w1 + 1, xf.w1 + n + 1, xf.xBuffer + 1);
    std::copy(xf.w2 + 1, xf.w2 + n + 1, xf.yBuffer + 1);
    return true;
}

} // namespace

bool XFoil::bufferModifiable() const
{
    // The count is tested before allFinite, so the scan runs only over a count within the limits.
    return bufferCount >= 3 && bufferCount <= MaxModifiedPoints && allFinite(xBuffer, yBuffer, bufferCount);
}

// Runs once the new coordinates are in the buffer: rebuilds arc length and splines, then derives
// the geometry parameters from them. A false result therefore reports the parameter step and does
// not undo the reshaping.
bool XFoil::bufferEpilogue()
{
    splineBuffer(*this);
    const int nb = bufferCount;
    // w1..w3 hold the operations' scratch; the parameters use a work array of their own.
    return GeometryParameters(xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, nb, w4, sBufferLE, bufferChord,
                              bufferArea, bufferLERadius, bufferTEAngle, bufferEI11Area, bufferEI22Area,
                              bufferAxis1Area, bufferAxis2Area, bufferEI11Skin, bufferEI22Skin, bufferAxis1Skin,
                              bufferAxis2Skin);
}

// Refuses unusable input before anything is written, rebuilds the splines that LERadiusScaling
// reads, and lets that routine build the contour in w1 and w2. The buffer takes it over only if
// all points are finite.
bool XFoil::ScaleLERadius(double ratio, double blend)
{
    if (!bufferModifiable() || !std::isfinite(ratio) || !std::isfinite(blend))
        return false;
    AnalysisEdgeGuard guard(*this);
    splineBuffer(*this);
    const int nb = bufferCount;

    // A blend of zero or below is raised to 0.001, so LERadiusScaling gets a length above zero.
    const double d = std::max(blend, 0.001);
    LERadiusScaling(xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, nb, d, ratio, w1, w2);
    return takeReshaped(*this, nb) && bufferEpilogue();
}

// Moves the two sides apart or together along the gap direction by half the change each, fading
// the shift from the trailing edge towards the leading edge. The point count stays the same.
bool XFoil::SetTEGap(double gap, double blend)
{
    if (!bufferModifiable() || !std::isfinite(gap) || !std::isfinite(blend))
        return false;
    AnalysisEdgeGuard guard(*this);
    splineBuffer(*this);
    const int nb = bufferCount;
    double *x = xBuffer, *y = yBuffer, *s = sBuffer, *xp = xBufferDeriv, *yp = yBufferDeriv;

    // A local leading-edge position is enough here and leaves sBufferLE alone if one of the checks
    // below fails.
    double sle = 0.0;
    FindLE(sle, x, xp, y, yp, s, nb);
    const double xle = SplineEval(sle, x, xp, s, nb);
    const double yle = SplineEval(sle, y, yp, s, nb);
    const double xte = 0.5 * (x[1] + x[nb]);
    const double yte = 0.5 * (y[1] + y[nb]);
    const double c2 = (xte - xle) * (xte - xle) + (yte - yle) * (yte - yle);
    // Written as a negated comparison so that NaN is refused along with zero; c2 is a divisor in
    // the loop below.
    if (!(c2 > 0.0))
        return false;

    // The gap vector points from the last contour point to the first. Its unit vector sets the
    // direction in which points before the leading edge move when the gap grows.
    const double dx = x[1] - x[nb];
    const double dy = y[1] - y[nb];
    const double oldGap = std::sqrt(dx * dx + dy * dy);
    double ux, uy;
    if (oldGap > 0.0) {
        ux = dx / oldGap;
        uy = dy / oldGap;
    } else {
        // A closed edge opens across the bisector of the two end tangents, by exactly the
        // requested gap.
        ux = -0.5 * (yp[nb] - yp[1]);
        uy = 0.5 * (xp[nb] - xp[1]);
        const double len = std::sqrt(ux * ux + uy * uy);
        // Equal end tangents leave no direction to open along, and the division below would fail.
        if (!(len > 0.0))
            return false;
        ux /= len;
        uy /= len;
    }

    const double d = std::clamp(blend, 0.0, 1.0);
    // Signed: a target smaller than the present gap gives a negative value and draws the sides
    // together. Going from 0.002 to 0.010 gives 0.008, so each side moves 0.004 at the trailing
    // edge.
    const double dgap = gap - oldGap;
    for (int i = 1; i <= nb; ++i) {
        // Position projected on the chord line and divided by its length: 0 at the leading edge, 1
        // at the midpoint of the trailing edge, also for a rotated foil.
        const double xoc = ((x[i] - xle) * (xte - xle) + (y[i] - yle) * (yte - yle)) / c2;
        double tfac;
        // A blend of 0 moves just the two end points and avoids dividing by d. A blend of 1 makes
        // the factor 1 everywhere, leaving a shift linear in xoc. With d = 0.8 and xoc = 0.5 the
        // exponent is 0.5 * 0.25 = 0.125 and the factor about 0.88. The cap of 15 bounds how small
        // the factor gets.
        if (d == 0.0)
            tfac = (i == 1 || i == nb) ? 1.0 : 0.0;
        else
            tfac = std::exp(-std::min((1.0 - xoc) * (1.0 / d - 1.0), 15.0));
        const double shift = 0.5 * dgap * xoc * tfac;
        // Points up to the leading edge move along the gap vector and the rest against it, so both
        // sides share the change.
        const double sign = s[i] <= sle ? 1.0 : -1.0;
        w1[i] = x[i] + sign * shift * ux;
        w2[i] = y[i] + sign * shift * uy;
    }
    return takeReshaped(*this, nb) && bufferEpilogue();
}

// Blends two contours passed as 0-based arrays and puts the result, with the point count of the
// first, into the buffer. The present buffer is not an input, so bufferModifiable is not asked.
// The fraction need only be finite; it is not limited to 0 to 1.
bool XFoil::InterpolateFoils(const double x1[], const double y1[], int n1, const double x2[], const double y2[],
                             int n2, double fraction)
{
    if (n1 < 3 || n2 < 3 || n1 > MaxModifiedPoints || n2 > MaxModifiedPoints || !std::isfinite(fraction))
        return false;
    AnalysisEdgeGuard guard(*this);

    double xa[IBX + 1], ya[IBX + 1], sa[IBX + 1], xsa[IBX + 1], ysa[IBX + 1];
    double xb[IBX + 1], yb[IBX + 1], sb[IBX + 1], xsb[IBX + 1], ysb[IBX + 1];
    // Shifts the 0-based input to the 1-based layout that the spline routines share.
    for (int i = 0; i < n1; ++i) {
        xa[i + 1] = x1[i];
        ya[i + 1] = y1[i];
    }
    for (int i = 0; i < n2; ++i) {
        xb[i + 1] = x2[i];
        yb[i + 1] = y2[i];
    }
    if (!allFinite(xa, ya, n1) || !allFinite(xb, yb, n2))
        return false;

    ArcLength(xa, ya, sa, n1);
    ArcLength(xb, yb, sb, n2);
    // A contour whose points all coincide has no length and cannot serve as a spline parameter.
    if (!(sa[n1] > 0.0) || !(sb[n2] > 0.0))
        return false;
    SegmentedSplineWithEnds(xa, xsa, sa, n1, -999.0, -999.0);
    SegmentedSplineWithEnds(ya, ysa, sa, n1, -999.0, -999.0);
    SegmentedSplineWithEnds(xb, xsb, sb, n2, -999.0, -999.0);
    SegmentedSplineWithEnds(yb, ysb, sb, n2, -999.0, -999.0);
    double sle1 = 0.0, sle2 = 0.0;
    FindLE(sle1, xa, xsa, ya, ysa, sa, n1);
    FindLE(sle2, xb, xsb, yb, ysb, sb, n2);
    // The blend maps each side onto the other by arc-length fraction; an edge at an end of
    // the contour leaves a side of no length.
    if (!(sle1 > sa[1] && sle1 < sa[n1] && sle2 > sb[1] && sle2 < sb[n2]))
        return false;

    // The result lands in w1 and w2 with one point for each of the first contour, hence n1 in the
    // call that takes it over.
    InterpolateContours(xa, xsa, ya, ysa, sa, n1, sle1, xb, xsb, yb, ysb, sb, n2, sle2, w1, w2, fraction);
    return takeReshaped(*this, n1) && bufferEpilogue();
}

// Pairs each point with the one opposite, splits the two into mean (camber) and half difference
// (thickness), scales the parts across the chord and joins them again. The components along the
// chord keep their size.
bool XFoil::ApplyThicknessCamberFactors(double thicknessFactor, double camberFactor)
{
    if (!bufferModifiable() || !std::isfinite(thicknessFactor) || !std::isfinite(camberFactor))
        return false;
    AnalysisEdgeGuard guard(*this);
    splineBuffer(*this);
    const int nb = bufferCount;
    double *x = xBuffer, *y = yBuffer, *s = sBuffer, *xp = xBufferDeriv, *yp = yBufferDeriv;

    // Stored in the member because OppositePoint needs the leading edge to find the matching point
    // on the other side.
    FindLE(sBufferLE, x, xp, y, yp, s, nb);
    const double xle = SplineEval(sBufferLE, x, xp, s, nb);
    const double yle = SplineEval(sBufferLE, y, yp, s, nb);
    const double xte = 0.5 * (x[1] + x[nb]);
    const double yte = 0.5 * (y[1] + y[nb]);
    const double c = std::sqrt((xte - xle) * (xte - xle) + (yte - yle) * (yte - yle));
    if (!(c > 0.0))
        return false;
    // Cosine and sine of the chord line's inclination, used to turn coordinates into chord axes
    // and back.
    const double cx = (xte - xle) / c;
    const double cy = (yte - yle) / c;

    for (int i = 1; i <= nb; ++i) {
        double sopp = 0.0;
        OppositePoint(sopp, s[i], x, xp, y, yp, s, nb, sBufferLE);
        const double xo = SplineEval(sopp, x, xp, s, nb);
        const double yo = SplineEval(sopp, y, yp, s, nb);

        // xa and ya are the mean of the pair, xd and yd half its difference, in chord axes. On an
        // unrotated foil with y = 0.08 and yo = -0.04, the mean is 0.02 and the half difference
        // 0.06; camber factor 2 and thickness factor 0.5 give 0.04 + 0.03 = 0.07.
        const double xa = 0.5 * (x[i] + xo) * cx + 0.5 * (y[i] + yo) * cy;
        const double ya = camberFactor * (0.5 * (y[i] + yo) * cx - 0.5 * (x[i] + xo) * cy);
        const double xd = 0.5 * (x[i] - xo) * cx + 0.5 * (y[i] - yo) * cy;
        const double yd = thicknessFactor * (0.5 * (y[i] - yo) * cx - 0.5 * (x[i] - xo) * cy);

        // Turns the sum back from chord axes. With both factors at 1 this returns the original
        // point, up to rounding.
        w1[i] = (xa + xd) * cx - (ya + yd) * cy;
        w2[i] = (ya + yd) * cx + (xa + xd) * cy;
    }
    return takeReshaped(*this, nb) && bufferEpilogue();
}

// Turns target values into factors by measuring the present maxima, then leaves the reshaping to
// ApplyThicknessCamberFactors. Note the order: camber comes first here, thickness first there.
bool XFoil::ScaleThicknessCamber(double camber, double thickness)
{
    if (!bufferModifiable() || !std::isfinite(camber) || !std::isfinite(thickness))
        return false;
    double tf = 1.0, cf = 1.0;
    {
        // The inner scope ends this guard before the call below, which sets up its own guard and
        // splines.
        AnalysisEdgeGuard guard(*this);
        splineBuffer(*this);
        const int nb = bufferCount;

        double xcam[kLineSlots], ycam[kLineSlots], xthk[kLineSlots], ythk[kLineSlots], wk[kLineSlots];
        int ncam = 0, nthk = 0;
        ThicknessCamberLines(xcam, ycam, ncam, xthk, ythk, nthk, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv,
                             sBuffer, nb);
        double xcmax, cmax, xtmax, tmax;
        CurveMaximum(xcam, ycam, wk, ncam, xcmax, cmax);
        CurveMaximum(xthk, ythk, wk, nthk, xtmax, tmax);

        // A line with no measurable maximum cannot be scaled to a value: a symmetric foil asked
        // for zero camber stays symmetric, asked for more keeps its (zero) camber.
        constexpr double kMinMaximum = 1.0e-4;
        // The thickness line holds half thicknesses, hence the 2. A maximum of 0.06 means a foil
        // 0.12 thick; asking for 0.09 gives a factor of 0.75. Below the limit tf stays 1.
        if (std::fabs(tmax) >= kMinMaximum)
            tf = thickness / (2.0 * tmax);
        // The magnitude is tested because the camber maximum may be negative; the division keeps
        // the signs, so a target of opposite sign turns the camber over.
        if (std::fabs(cmax) >= kMinMaximum)
            cf = camber / cmax;
        else
            cf = camber == 0.0 ? 0.0 : 1.0;
    }
    return ApplyThicknessCamberFactors(tf, cf);
}

// Shifts the maxima of the camber and thickness lines along x without changing their heights, then
// rebuilds y at the existing x stations. A position of 0 or below leaves that line as it is.
bool XFoil::MoveThicknessCamberMax(double xCamber, double xThickness)
{
    if (!bufferModifiable() || !std::isfinite(xCamber) || !std::isfinite(xThickness))
        return false;
    AnalysisEdgeGuard guard(*this);
    splineBuffer(*this);
    const int nb = bufferCount;
    double *x = xBuffer, *y = yBuffer, *s = sBuffer, *xp = xBufferDeriv, *yp = yBufferDeriv;

    // The edge position found from sBufferLE serves only the angle in the warning; the reshaping
    // below works from sl.
    const double xle = SplineEval(sBufferLE, x, xp, s, nb);
    const double yle = SplineEval(sBufferLE, y, yp, s, nb);
    const double xte = 0.5 * (x[1] + x[nb]);
    const double yte = 0.5 * (y[1] + y[nb]);
    // In degrees, positive when the leading edge lies above the trailing edge. A rise of 0.02 over
    // a length of 1 is about 1.15 degrees and already triggers the warning.
    const double angle = std::atan2(yle - yte, xte - xle) / degToRad;
    if (std::fabs(angle) > 1.0) {
        QString text = QCoreApplication::translate("QXDirect", "Warning: High does not work well on rotated foils\n");
        text += QCoreApplication::translate("QXDirect", "Current chordline angle: %1\nproceeding anyway...")
                    .arg(angle, 5, 'f', 2);
        TaskFeedback::Warn(feedback, QCoreApplication::translate("QXDirect", "Warning"), text);
    }

    // The new y is built as a function of x, so the sides are split at the point of least x, and
    // its height yl is the base on which camber and thickness are added.
    double sl = 0.0;
    FindMinX(sl, x, xp, y, yp, s, nb);
    const double yl = SplineEval(sl, y, yp, s, nb);

    double xcam[kLineSlots], ycam[kLineSlots], xthk[kLineSlots], ythk[kLineSlots];
    double ycamp[kLineSlots], ythkp[kLineSlots], wk[kLineSlots];
    int ncam = 0, nthk = 0;
    ThicknessCamberLines(xcam, ycam, ncam, xthk, ythk, nthk, x, xp, y, yp, s, nb);
    if (ncam < 3 || nthk < 3)
        return false;
    double xcmax, cmax, xtmax, tmax;
    CurveMaximum(xcam, ycam, wk, ncam, xcmax, cmax);
    CurveMaximum(xthk, ythk, wk, nthk, xtmax, tmax);

    // x -> x' through the three points (first, first), (old max, new max), (last, last).
    auto remap = [this](double lx[], int nl, double oldMax, double newMax) {
        // The lambda changes the line's stations in place. When it returns early the line stays
        // untouched, and the rest of the operation still runs with it.
        const double first = lx[1], last = lx[nl];
        // A target outside the line or a maximum at its end has no monotonic remapping.
        if (!(oldMax > first && oldMax < last && newMax > first && newMax < last))
            return;
        // Slot 0 is padding for the 1-based spline routines. For a line from 0 to 1 with its
        // maximum moved from 0.3 to 0.4, station 0.3 becomes 0.4 while 0 and 1 stay fixed.
        double knots[4] = {0.0, first, oldMax, last};
        double values[4] = {0.0, first, newMax, last};
        double slopes[4] = {};
        SegmentSlopes(values, slopes, knots, 3);
        for (int i = 1; i <= nl; ++i)
            lx[i] = SplineEval(lx[i], values, slopes, knots, 3);
    };
    if (xThickness > 0.0)
        remap(xthk, nthk, xtmax, xThickness);
    if (xCamber > 0.0)
        remap(xcam, ncam, xcmax, xCamber);

    // These splines must follow the remapping, since the moved stations are their parameter.
    SegmentedSpline(ythk, ythkp, xthk, nthk);
    SegmentedSpline(ycam, ycamp, xcam, ncam);
    for (int i = 1; i <= nb; ++i) {
        const double t = SplineEval(x[i], ythk, ythkp, xthk, nthk);
        const double c = SplineEval(x[i], ycam, ycamp, xcam, ncam);
        // Points up to sl get the half thickness added to the camber, the others have it taken
        // away.
        w1[i] = s[i] <= sl ? yl + c + t : yl + c - t;
    }
    // Only y changes, so takeReshaped does not fit; the same test for finite values still comes
    // before the copy into the buffer.
    if (!allFinite(x, w1, nb))
        return false;
    std::copy(w1 + 1, w1 + nb + 1, yBuffer + 1);
    return bufferEpilogue();
}

// Inserts points beside sharp corners and returns how many were added. Zero stands both for a
// refusal and for a contour without a matching corner.
int XFoil::AddCornerPoints(int splineType, double angle, double xFrom, double xTo)
{
    if (!bufferModifiable() || !std::isfinite(angle) || !std::isfinite(xFrom) || !std::isfinite(xTo))
        return 0;
    AnalysisEdgeGuard guard(*this);
    const int nb = bufferCount;
    double *x = xBuffer, *y = yBuffer, *s = sBuffer;

    // Type 1 counts points instead of measuring length. A repeated point keeps its parameter, so
    // the break between spline segments survives: four points with the second and third equal get
    // 0, 1, 1, 2.
    if (splineType == 1) {
        s[1] = 0.0;
        for (int i = 2; i <= nb; ++i)
            s[i] = (x[i] == x[i - 1] && y[i] == y[i - 1]) ? s[i - 1] : s[i - 1] + 1.0;
    } else {
        ArcLength(x, y, s, nb);
    }
    SegmentedSpline(x, xBufferDeriv, s, nb);
    SegmentedSpline(y, yBufferDeriv, s, nb);

    // The refined contour must still fit the buffer and be splinable.
    const int added = sdouble(x, y, s, xBufferDeriv, yBufferDeriv, nb, angle, MaxModifiedPoints, w1, w2, xFrom, xTo);
    if (added <= 0 || !allFinite(w1, w2, added)) {
        bufferEpilogue(); // arc-length splines back in place of the point-count parameter
        return 0;
    }
    bufferCount = added;
    std::copy(w1 + 1, w1 + added + 1, xBuffer + 1);
    std::copy(w2 + 1, w2 + added + 1, yBuffer + 1);
    bufferEpilogue();
    // sdouble returns the full size of the new contour, original points included.
    return added - nb;
}

// Copies the contour to the output arrays, adding up to two points around each corner sharper than
// the given angle in degrees. Returns the number of points written, or 0 if they do not fit; the
// output may then be partly filled and must not be used.
int XFoil::sdouble(const double x[], const double y[], const double s[], const double xs[], const double ys[], int n,
                   double angle, int capacity, double xOut[], double yOut[], double xFrom, double xTo)
{
    if (n < 1 || capacity < std::min(n, 2))
        return 0;
    // With two points or fewer there is no interior point, so no corner to test.
    if (n <= 2) {
        xOut[1] = x[1];
        yOut[1] = y[1];
        if (n == 1)
            return 1;
        xOut[2] = x[n];
        yOut[2] = y[n];
        return 2;
    }

    int count = 0;
    bool overflow = false;
    auto add = [&](double xv, double yv) {
        // Raises a flag instead of writing past the capacity; the loop condition then ends the
        // scan.
        if (count + 1 > capacity) {
            overflow = true;
            return;
        }
        ++count;
        xOut[count] = xv;
        yOut[count] = yv;
    };
    const double threshold = angle * pi / 180.0;

    add(x[1], y[1]);
    for (int i = 2; i <= n - 1 && !overflow; ++i) {
        const double dmx = x[i] - x[i - 1], dmy = y[i] - y[i - 1];
        const double dpx = x[i + 1] - x[i], dpy = y[i + 1] - y[i];
        // The cross and dot products of the incoming and outgoing segments give the turning angle
        // without normalising. Segments (1, 0) and (1, 1) give 1 and 1, so 45 degrees; a straight
        // run gives 0.
        const double cross = dmx * dpy - dmy * dpx;
        const double dot = dmx * dpx + dmy * dpy;
        // A doubled point makes one segment zero, both products vanish, and the point counts as no
        // corner.
        const double corner = (cross == 0.0 && dot == 0.0) ? 0.0 : std::fabs(std::atan2(cross, dot));
        if (corner > threshold) {
            // A third of the way back towards the previous point in the spline parameter: between
            // 0.10 and 0.16 this is about 0.14.
            const double sa = s[i] - 0.3333 * (s[i] - s[i - 1]);
            const double xa = SplineEval(sa, x, xs, s, n);
            // The x window is applied to the new point, not to the corner, so a corner near a
            // limit may gain a point on one side only.
            if (xa >= xFrom && xa <= xTo)
                add(xa, SplineEval(sa, y, ys, s, n));
            add(x[i], y[i]);
            const double sb = s[i] + 0.3333 * (s[i + 1] - s[i]);
            const double xb = SplineEval(sb, x, xs, s, n);
            if (xb >= xFrom && xb <= xTo)
                add(xb, SplineEval(sb, y, ys, s, n));
        } else {
            add(x[i], y[i]);
        }
    }
    if (!overflow)
        add(x[n], y[n]);
    if (overflow) {
        WriteLog("sdouble:  Arrays will overflow.  No action taken.\n", true);
        return 0;
    }
    return count;
}

// Merges the two ends of a panel that is much shorter than a neighbour into their midpoint, in
// place, and lowers n. One pass does not test a merged point again as the start of a panel;
// changed tells the caller that something moved.
void XFoil::scheck(double x[], double y[], int &n, double stol, bool &changed)
{
    changed = false;
    if (stol > 0.3) {
        WriteLog("scheck:  bad value for small panels (stol > 0.3)\n", true);
        return;
    }
    auto dist = [&](int a, int b) { return std::sqrt((x[b] - x[a]) * (x[b] - x[a]) + (y[b] - y[a]) * (y[b] - y[a])); };
    // The limits keep i - 1 and i + 2 inside the contour and leave the first and last points
    // untouched. n is read again on each turn, so it follows the removals.
    for (int i = 2; i <= n - 2; ++i) {
        const double dm = dist(i - 1, i);
        const double d = dist(i, i + 1);
        const double dp = dist(i + 1, i + 2);
        if (d < 0.00001)
            continue; // doubled points are slope breaks
        // With stol = 0.2 and neighbours of 0.05 and 0.04, a panel of 0.009 is merged, being
        // shorter than 0.2 * 0.05 = 0.01.
        if (d < stol * dm || d < stol * dp) {
            x[i] = 0.5 * (x[i] + x[i + 1]);
            y[i] = 0.5 * (y[i] + y[i + 1]);
            // Closes up over point i + 1, whose position now lives on in the midpoint at i.
            for (int k = i + 1; k < n; ++k) {
                x[k] = x[k + 1];
                y[k] = y[k + 1];
            }
            --n;
            changed = true;
        }
    }
}

// Turns the buffer about the coordinate origin until the chord line is level. Returns the chord
// angle taken out, in degrees; 0 also stands for a foil left unchanged because a check failed.
double XFoil::DeRotateBuffer()
{
    if (!bufferModifiable())
        return 0.0;
    AnalysisEdgeGuard guard(*this);
    splineBuffer(*this);
    const int nb = bufferCount;
    double sle = 0.0;
    FindLE(sle, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, nb);
    const double xle = SplineEval(sle, xBuffer, xBufferDeriv, sBuffer, nb);
    const double yle = SplineEval(sle, yBuffer, yBufferDeriv, sBuffer, nb);
    const double xte = 0.5 * (xBuffer[1] + xBuffer[nb]);
    const double yte = 0.5 * (yBuffer[1] + yBuffer[nb]);
    // A chord of no length gives 0/0, a NaN that the next test refuses. A vertical chord gives an
    // infinite ratio and hence 90 degrees, which is accepted.
    const double a = std::atan((yte - yle) / (xte - xle));
    if (!std::isfinite(a))
        return 0.0;
    const double ca = std::cos(a), sa = std::sin(a);
    for (int i = 1; i <= nb; ++i) {
        // Rotation by minus a: with the leading edge at the origin and the trailing edge at (1,
        // 0.02), the latter ends at y = 0.
        w1[i] = ca * xBuffer[i] + sa * yBuffer[i];
        w2[i] = -sa * xBuffer[i] + ca * yBuffer[i];
    }
    if (!takeReshaped(*this, nb))
        return 0.0;
    bufferEpilogue();
    return a / degToRad;
}

// Rebuilds what is derived from the analysis nodes. Unlike the buffer operations it uses no guard,
// since the leading- and trailing-edge members are the result wanted here. Arc length and splines
// must precede FindLE, and both edges must precede the chord.
bool XFoil::UpdateNodeGeometry()
{
    const int n = nodeCount;
    if (n < 3 || n > MaxNodes)
        return false;
    ArcLength(xNode, yNode, sNode, n);
    splind(xNode, xNodeDeriv, sNode, n, -999.0, -999.0);
    splind(yNode, yNodeDeriv, sNode, n, -999.0, -999.0);
    Normals(xNode, yNode, sNode, n, nxNode, nyNode);
    FindLE(sLE, xNode, xNodeDeriv, yNode, yNodeDeriv, sNode, n);
    xLE = SplineEval(sLE, xNode, xNodeDeriv, sNode, n);
    yLE = SplineEval(sLE, yNode, yNodeDeriv, sNode, n);
    xTE = 0.5 * (xNode[1] + xNode[n]);
    yTE = 0.5 * (yNode[1] + yNode[n]);
    chord = std::sqrt((xTE - xLE) * (xTE - xLE) + (yTE - yLE) * (yTE - yLE));
    TEGeometry();
    PanelAngles();
    return true;
}

// Writes the name on one line, then a line per point in contour order with five decimals, so finer
// detail is rounded away.
bool XFoil::WriteBufferDat(QIODevice *device, const QString &name) const
{
    if (!device || !device->isWritable() || bufferCount < 1)
        return false;
    QTextStream out(device);
    out << name << "\n";
    for (int i = 1; i <= bufferCount; ++i)
        out << QString("%1    %2\n").arg(xBuffer[i], 8, 'f', 5).arg(yBuffer[i], 8, 'f', 5);
    // Flushing first lets a failed write to the device show in the status.
    out.flush();
    return out.status() == QTextStream::Ok;
}

namespace {

// Why values of a modification are out of bounds, empty when they are within them.
QString modificationRefusal(const QString &name, const QList<double> &v)
{
    // The entries of v are indexed without a size check, so the caller must have verified the
    // number of values for this name. A NaN fails both comparisons and counts as outside.
    const auto within = [](double x, double lo, double hi) { return x >= lo && x <= hi; };
    if (name == "thickness-camber") {
        if (!within(v[1], 0.0, XFoil::MaxThickness) || v[1] <= 0.0)
            return QString("the thickness must be above 0 and at most %1 of the chord").arg(XFoil::MaxThickness);
        if (std::fabs(v[0]) > XFoil::MaxCamber)
            return QString("the camber must lie within ±%1 of the chord").arg(XFoil::MaxCamber);
    } else if (name == "factors") {
        if (!(v[0] > 0.0 && v[0] <= XFoil::MaxThicknessFactor))
            return QString("the thickness factor must be above 0 and at most %1").arg(XFoil::MaxThicknessFactor);
        if (std::fabs(v[1]) > XFoil::MaxCamberFactor)
            return QString("the camber factor must lie within ±%1").arg(XFoil::MaxCamberFactor);
    } else if (name == "move-max") {
        // Zero is accepted as the request to leave a maximum in place; 1 is not, since the maximum
        // must lie inside the line.
        if (!within(v[0], 0.0, 1.0) || v[0] >= 1.0 || !within(v[1], 0.0, 1.0) || v[1] >= 1.0)
            return QString("the positions are fractions of the chord from 0 (left where it is) to below 1");
    } else if (name == "te-gap") {
        if (!within(v[0], 0.0, XFoil::MaxTEGap))
            return QString("the gap must lie from 0 to %1 of the chord").arg(XFoil::MaxTEGap);
        // The second value is optional and is checked only when given; the same holds for
        // le-radius and for the spline type of refine.
        if (v.size() > 1 && !within(v[1], 0.0, 1.0)) return QString("the blend must lie from 0 to 1 of the chord");
    } else if (name == "le-radius") {
        if (!within(v[0], 0.0, XFoil::MaxLERadiusRatio))
            return QString("the radius ratio must lie from 0 to %1").arg(XFoil::MaxLERadiusRatio);
        if (v.size() > 1 && !within(v[1], XFoil::MinLERadiusBlend, 1.0))
            return QString("the blend must lie from %1 to 1 of the chord").arg(XFoil::MinLERadiusBlend);
    } else if (name == "refine") {
        if (!(v[0] > 0.0 && v[0] < XFoil::MaxRefineAngle))
            return QString("the angle criterion must lie above 0 and below %1 degrees").arg(XFoil::MaxRefineAngle);
        if (!(v[1] < v[2])) return QString("x from must lie below x to");
        if (v.size() > 3 && v[3] != 1.0 && v[3] != 2.0)
            return QString("the spline type is 1 (uniform) or 2 (arc length)");
    } else if (name == "flap") {
        if (!(v[0] > 0.0 && v[0] < 100.0)) return QString("the hinge x must lie inside the chord, above 0 and below 100 %");
        if (!within(v[1], 0.0, 100.0)) return QString("the hinge y must lie from 0 to 100 % of the thickness");
        if (std::fabs(v[2]) > XFoil::MaxFlapAngle)
            return QString("the flap angle must lie within ±%1 degrees").arg(XFoil::MaxFlapAngle);
    }
    // Reached when the values pass, and also for a name without a branch above, such as derotate,
    // which takes no values.
    return QString();
}

} // namespace

// Runs a modification chosen by name. The checks go from name to count, finite values, bounds and
// buffer state, and the first to fail sets error and returns false before the foil is touched.
bool XFoil::ApplyBufferModification(const QString &name, const QList<double> &values, QString &error)
{
    struct Entry
    {
        const char *name;
        int minValues, maxValues;
    };
    // A new modification needs a row here, a branch in modificationRefusal if its values have
    // bounds, and a branch in the dispatch below; without the last, ok stays false.
    static const Entry entries[] = {{"thickness-camber", 2, 2}, {"factors", 2, 2}, {"move-max", 2, 2},
                                    {"te-gap", 1, 2},           {"le-radius", 1, 2}, {"refine", 3, 4},
                                    {"flap", 3, 3},             {"derotate", 0, 0}};
    const Entry *entry = nullptr;
    for (const Entry &e : entries)
        if (name == QLatin1String(e.name))
            entry = &e;
    if (!entry) {
        error = QString("unknown modification '%1'").arg(name);
        return false;
    }
    // Must come before modificationRefusal, which relies on the count.
    if (values.size() < entry->minValues || values.size() > entry->maxValues) {
        error = QString("%1: expected %2 to %3 values, got %4")
                    .arg(name)
                    .arg(entry->minValues)
                    .arg(entry->maxValues)
                    .arg(values.size());
        return false;
    }
    for (double v : values)
        if (!std::isfinite(v)) {
            error = QString("%1: values must be finite").arg(name);
            return false;
        }
    if (const QString refusal = modificationRefusal(name, values); !refusal.isEmpty()) {
        error = name + ": " + refusal;
        return false;
    }
    if (!bufferModifiable()) {
        error = QString("%1: the buffer foil must hold 3 to %2 finite points").arg(name).arg(MaxModifiedPoints);
        return false;
    }

    bool ok = false;
    // QList::value gives 0 for a missing entry, so short lists are fine here; optional values get
    // their real defaults in the branches.
    const double v0 = values.value(0), v1 = values.value(1), v2 = values.value(2);
    if (name == "thickness-camber") {
        ok = ScaleThicknessCamber(v0, v1);
    } else if (name == "factors") {
        ok = ApplyThicknessCamberFactors(v0, v1);
    } else if (name == "move-max") {
        ok = MoveThicknessCamberMax(v0, v1);
    } else if (name == "te-gap") {
        ok = SetTEGap(v0, values.size() > 1 ? v1 : 0.8);
    } else if (name == "le-radius") {
        ok = ScaleLERadius(v0, values.size() > 1 ? v1 : 0.1);
    } else if (name == "refine") {
        const int before = bufferCount;
        // Arc length is the default; only an explicit fourth value of 1 selects the point-count
        // parameter.
        AddCornerPoints(values.size() > 3 && values[3] == 1.0 ? 1 : 2, v0, v1, v2);
        ok = bufferCount >= before; // adding nothing is a valid outcome, but one the user is told of
        if (bufferCount == before)
            TaskFeedback::Warn(feedback, QString(),
                               QString("refine: no corner sharper than %1° between x = %2 and %3: no point added")
                                   .arg(v0)
                                   .arg(v1)
                                   .arg(v2));
    } else if (name == "flap") {
        // The hinge arrives in percent and is kept as a fraction: 75 becomes 0.75.
        xHingeBuffer = v0 / 100.0;
        yHingeBuffer = v1 / 100.0;
        flapAngle = v2;
        // Cleared first, so that its state after Flap tells whether this call deflected the flap.
        bufferFlap = false;
        Flap();
        // An angle of at most 0.001 radian, about 0.057 degrees, counts as success even if
        // bufferFlap stays false.
        ok = bufferFlap || std::fabs(v2 * pi / 180.0) <= 0.001;
    } else if (name == "derotate") {
        DeRotateBuffer();
        ok = true;
    }
    if (!ok)
        error = QString("%1: the foil could not be modified with these values").arg(name);
    return ok;
}
