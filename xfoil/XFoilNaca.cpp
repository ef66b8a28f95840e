// NACA 4- and 5-digit foils generated into the buffer foil.
#include "xfoil/XFoil.h"

#include "core/TaskFeedback.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Bounds the local station arrays; the joined contour has at most 2 * 100 - 1 = 199 points.
constexpr int kMaxPointsPerSide = 100;

// Chordwise stations clustered at both ends: x(0) = 0, x(1) = 1.
double stationX(int i, int n)
{
    // Needs n of at least 2, or the division is by zero; both callers check this. Halfway, f = 0.5
    // gives x of about 0.38, so stations gather more tightly near the leading edge.
    const double f = double(i - 1) / double(n - 1);
    return 1.0 - 2.5 * f * std::pow(1.0 - f, 1.5) - std::pow(1.0 - f, 2.5);
}

// The contour from trailing edge over the upper side round to the lower side, from the mean
// line yc and the half thickness yt at the stations xx (1..n, leading edge first): points 1..2n-1.
int joinSides(double xb[], double yb[], const double xx[], const double yt[], const double yc[], int n)
{
    int ib = 0;
    for (int i = n; i >= 1; --i) {
        ++ib;
        xb[ib] = xx[i];
        yb[ib] = yc[i] + yt[i];
    }
    // Starts at 2 because the leading-edge point was already written by the first loop; n = 3
    // gives 5 points.
    for (int i = 2; i <= n; ++i) {
        ++ib;
        xb[ib] = xx[i];
        yb[ib] = yc[i] - yt[i];
    }
    return ib;
}

} // namespace

void XFoil::NACA4(int designation, int pointsPerSide)
{
    // Integer division splits the digits: 2412 gives m = 0.02, p = 0.4 and t = 0.12.
    const double m = (designation / 1000) / 100.0;
    const double p = ((designation % 1000) / 100) / 10.0;
    const double t = (designation % 100) / 100.0;

    const int n = std::min(pointsPerSide, kMaxPointsPerSide);
    if (n < 2) {
        // One point per side leaves no spacing to build a contour from.
        bufferCount = 0;
        return;
    }

    double xx[kMaxPointsPerSide + 1], yt[kMaxPointsPerSide + 1], yc[kMaxPointsPerSide + 1];
    for (int i = 1; i <= n; ++i) {
        const double x = stationX(i, n);
        xx[i] = x;
        // At x = 1 the coefficients sum to 0.0105, so the trailing edge stays open: a half
        // thickness of 0.00126 for t = 0.12.
        yt[i] = t * (1.4845 * std::sqrt(x) - 0.63 * x - 1.758 * x * x + 1.4215 * x * x * x - 0.5075 * x * x * x * x);
        // With p = 0, as in 0012, no station lies below p and the division by p * p is not
        // reached. At x = p both formulas give m.
        if (x < p)
            yc[i] = m / (p * p) * (2.0 * p * x - x * x);
        else
            yc[i] = m / ((1.0 - p) * (1.0 - p)) * (1.0 - 2.0 * p + 2.0 * p * x - x * x);
    }

    bufferCount = joinSides(xBuffer, yBuffer, xx, yt, yc, n);

    // The splines need the arc length and the parameters need the splines, so this order is fixed.
    ArcLength(xBuffer, yBuffer, sBuffer, bufferCount);
    SegmentedSpline(xBuffer, xBufferDeriv, sBuffer, bufferCount);
    SegmentedSpline(yBuffer, yBufferDeriv, sBuffer, bufferCount);
    GeometryParameters(xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, bufferCount, w1, sBufferLE,
                       bufferChord, bufferArea, bufferLERadius, bufferTEAngle, bufferEI11Area, bufferEI22Area,
                       bufferAxis1Area, bufferAxis2Area, bufferEI11Skin, bufferEI22Skin, bufferAxis1Skin,
                       bufferAxis2Skin);
}

// Returns false for an unsupported series or too few points, leaving the buffer as it was.
bool XFoil::NACA5(int designation, int pointsPerSide)
{
    // Takes the first three digits: 23012 gives 200 + 30 + 0 = 230, and its last two give t =
    // 0.12.
    const int series = 100 * (designation / 10000) + 10 * ((designation % 10000) / 1000) + (designation % 1000) / 100;

    double m, c;
    switch (series) {
    case 210: m = 0.058; c = 361.4; break;
    case 220: m = 0.126; c = 51.64; break;
    case 230: m = 0.2025; c = 15.957; break;
    case 240: m = 0.29; c = 6.643; break;
    case 250: m = 0.391; c = 3.23; break;
    default:
        TaskFeedback::Warn(feedback, QCoreApplication::translate("QXDirect", "Warning"),
                           QCoreApplication::translate("QXDirect", "Illegal 5-digit designation\n") +
                               QCoreApplication::translate("QXDirect", "first three digits must be 210, 220, ... 250"));
        return false;
    }

    const double t = (designation % 100) / 100.0;
    const int n = std::min(pointsPerSide, kMaxPointsPerSide);
    if (n < 2)
        return false;

    double xx[kMaxPointsPerSide + 1], yt[kMaxPointsPerSide + 1], yc[kMaxPointsPerSide + 1];
    for (int i = 1; i <= n; ++i) {
        const double x = stationX(i, n);
        xx[i] = x;
        // The coefficients describe a foil of thickness 0.20, hence the scaling by t / 0.20.
        yt[i] = (0.29690 * std::sqrt(x) - 0.12600 * x - 0.35160 * x * x + 0.28430 * x * x * x - 0.10150 * x * x * x * x) *
                t / 0.20;
        // Both pieces of the mean line meet at x = m with the value c / 6 * m^3 * (1 - m).
        if (x < m)
            yc[i] = (c / 6.0) * (x * x * x - 3.0 * m * x * x + m * m * (3.0 - m) * x);
        else
            yc[i] = (c / 6.0) * m * m * m * (1.0 - x);
    }

    bufferCount = joinSides(xBuffer, yBuffer, xx, yt, yc, n);
    return true;
}
