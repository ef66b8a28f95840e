// Trailing-edge flap of the buffer foil: the contour aft of the hinge turns about it, the
// surface that closes is cut where the fixed and turned parts cross, the one that opens is
// bridged by an arc about the hinge.
#include "xfoil/XFoil.h"

#include "foil/Foil.h"

#include <algorithm>
#include <cmath>

namespace {

struct Point
{
    double x, y;
};

// Clockwise turn by angle a about (xh, yh): a positive angle moves the trailing edge down.
inline Point turn(double x, double y, double xh, double yh, double a)
{
    const double dx = x - xh, dy = y - yh;
    return {xh + std::cos(a) * dx + std::sin(a) * dy, yh - std::sin(a) * dx + std::cos(a) * dy};
}

} // namespace

void XFoil::FlapBreakPoints(double ss, double &s1, double &s2, double angle, double xh, double yh, const double x[],
                            const double xs[], const double y[], const double ys[], const double s[], int n, int side)
{
    const double perimeter = s[n] - s[1];
    const double eps = 1.0e-5 * perimeter;
    const double sind = std::sin(0.5 * std::fabs(angle));
    const double rr = std::hypot(SplineEval(ss, x, xs, s, n) - xh, SplineEval(ss, y, ys, s, n) - yh);
    const double sign = side == 1 ? -1.0 : 1.0;

    if (std::fabs(angle) <= 1.0e-5) {
        s1 = s2 = ss;
        return;
    }
    s1 = ss - sign * (eps + rr * sind);
    s2 = ss + sign * (sind * rr + eps);

    // The turned flap point s2 lands on the fixed point s1: both lie on one circle about the
    // hinge, |angle| apart. Solved directly as turn(P(s2)) = P(s1), which stays well posed for
    // small angles.
    const double ca = std::cos(angle), sa = std::sin(angle);
    for (int iter = 1; iter <= 10; ++iter) {
        const double x1 = SplineEval(s1, x, xs, s, n), y1 = SplineEval(s1, y, ys, s, n);
        const double x2 = SplineEval(s2, x, xs, s, n), y2 = SplineEval(s2, y, ys, s, n);
        const double x1d = SplineDeriv(s1, x, xs, s, n), y1d = SplineDeriv(s1, y, ys, s, n);
        const double x2d = SplineDeriv(s2, x, xs, s, n), y2d = SplineDeriv(s2, y, ys, s, n);
        const Point p2 = turn(x2, y2, xh, yh, angle);
        const double fx = p2.x - x1, fy = p2.y - y1;
        // d turn(P(s2)) / d s2
        const double t2x = ca * x2d + sa * y2d;
        const double t2y = -sa * x2d + ca * y2d;
        // Jacobian columns: d/ds1 = -P'(s1), d/ds2 = turned P'(s2)
        const double a11 = -x1d, a12 = t2x, a21 = -y1d, a22 = t2y;
        const double det = a11 * a22 - a12 * a21;
        if (det == 0.0 || !std::isfinite(det))
            break;
        double ds1 = -(fx * a22 - a12 * fy) / det;
        double ds2 = -(a11 * fy - a21 * fx) / det;
        const double lim = 0.01 * perimeter;
        ds1 = std::clamp(ds1, -lim, lim);
        ds2 = std::clamp(ds2, -lim, lim);
        s1 = std::clamp(s1 + ds1, s[1], s[n]);
        s2 = std::clamp(s2 + ds2, s[1], s[n]);
        if (std::fabs(ds1) + std::fabs(ds2) < eps) {
            // The break must lie on the flap's side of the surface point.
            if ((side == 1 && s2 <= s1) || (side == 2 && s1 <= s2))
                return;
            break;
        }
    }
    s1 = s2 = ss;
}

void XFoil::Flap()
{
    if (!bufferModifiable())
        return;
    const int nb = bufferCount;
    double *xb = xBuffer, *yb = yBuffer, *sb = sBuffer, *xp = xBufferDeriv, *yp = yBufferDeriv;
    ArcLength(xb, yb, sb, nb);
    SegmentedSpline(xb, xp, sb, nb);
    SegmentedSpline(yb, yp, sb, nb);

    const double rdef = flapAngle * pi / 180.0;
    if (!(std::fabs(rdef) > 0.001) || !std::isfinite(rdef))
        return;

    // The hinge must lie over the contour, strictly between its leftmost point and the
    // trailing edge: a hinge at the end of a side has no flap or no fixed part.
    const double xh = xHingeBuffer;
    double xmin = xb[1], xmax = std::max(xb[1], xb[nb]);
    for (int i = 1; i <= nb; ++i)
        xmin = std::min(xmin, xb[i]);
    if (!(xh > xmin + 1.0e-4 * (xmax - xmin) && xh < std::min(xb[1], xb[nb])) || !std::isfinite(yHingeBuffer))
        return;

    double tops = 0.0, bots = 0.0, yh = yHingeBuffer;
    ThicknessFractionY(xb, xp, yb, yp, sb, nb, tops, bots, xh, yh);
    double sle = 0.0;
    {
        const double xle0 = xLE, yle0 = yLE, xte0 = xTE, yte0 = yTE;
        FindLE(sle, xb, xp, yb, yp, sb, nb);
        xLE = xle0;
        yLE = yle0;
        xTE = xte0;
        yTE = yte0;
    }
    if (!(tops > sb[1] && tops < sle && bots > sle && bots < sb[nb]) || !std::isfinite(yh))
        return;

    const bool inside = IsInside(xb, yb, nb, xh, yh);
    double atop, abot;
    if (inside) {
        atop = std::max(0.0, -rdef);
        abot = std::max(0.0, rdef);
    } else {
        const double chx = SplineDeriv(bots, xb, xp, sb, nb) - SplineDeriv(tops, xb, xp, sb, nb);
        const double chy = SplineDeriv(bots, yb, yp, sb, nb) - SplineDeriv(tops, yb, yp, sb, nb);
        const double fvx = SplineEval(bots, xb, xp, sb, nb) + SplineEval(tops, xb, xp, sb, nb);
        const double fvy = SplineEval(bots, yb, yp, sb, nb) + SplineEval(tops, yb, yp, sb, nb);
        const double crsp = chx * (yh - 0.5 * fvy) - chy * (xh - 0.5 * fvx);
        atop = abot = crsp > 0.0 ? std::max(0.0, rdef) : std::max(0.0, -rdef);
    }

    // Break points: on the fixed part (1) and on the flap (2) of each side.
    double st1, st2, sb1, sb2;
    FlapBreakPoints(tops, st1, st2, atop > 0.0 ? rdef : 0.0, xh, yh, xb, xp, yb, yp, sb, nb, 1);
    FlapBreakPoints(bots, sb1, sb2, abot > 0.0 ? rdef : 0.0, xh, yh, xb, xp, yb, yp, sb, nb, 2);
    if (!(st2 <= st1 && st1 < sle && sb1 <= sb2 && sb1 > sle && st2 > sb[1] && sb2 < sb[nb]))
        return;

    int it1 = 0, it2 = 0, ib1 = 0, ib2 = 0;
    for (int i = 2; i <= nb; ++i) {
        if (sb[i - 1] <= st1 && st1 < sb[i])
            it1 = i;
        if (sb[i - 1] < st2 && st2 <= sb[i])
            it2 = i - 1;
        if (sb[i - 1] <= sb1 && sb1 < sb[i])
            ib1 = i - 1;
        if (sb[i - 1] < sb2 && sb2 <= sb[i])
            ib2 = i;
    }
    if (it1 < 2 || it2 < 1 || ib1 < it1 || ib2 <= ib1 || ib2 > nb || it2 >= it1)
        return;

    const double dsavg = (sb[nb] - sb[1]) / double(nb - 1);
    // The new contour is built in w1/w2; it must fit the buffer and stay splinable.
    const int capacity = MaxModifiedPoints;
    int count = 0;
    bool overflow = false;
    auto add = [&](Point p) {
        if (count + 1 > capacity) {
            overflow = true;
            return;
        }
        ++count;
        w1[count] = p.x;
        w2[count] = p.y;
    };
    auto at = [&](double s) { return Point{SplineEval(s, xb, xp, sb, nb), SplineEval(s, yb, yp, sb, nb)}; };
    auto turned = [&](Point p) { return turn(p.x, p.y, xh, yh, rdef); };
    auto arc = [&](Point from, bool forward) {
        // Points on the circle about the hinge between the fixed break point and its image.
        const double r = std::hypot(from.x - xh, from.y - yh);
        const double wanted = 1.5 * r * std::fabs(rdef) / dsavg;
        const int npadd = wanted < 49.0 ? int(wanted) + 1 : 50;
        for (int k = 1; k <= npadd; ++k) {
            const int j = forward ? k : npadd + 1 - k;
            add(turn(from.x, from.y, xh, yh, (j - 0.5) * rdef / npadd));
        }
    };

    // Top side, from the trailing edge: the turned flap, the joint, the fixed part.
    for (int i = 1; i <= it2; ++i)
        add(turned({xb[i], yb[i]}));
    if (atop > 0.0) {
        add(turned(at(st2 - 0.33333 * (st2 - sb[it2]))));
        add(at(st1));
        add(at(st1 + 0.33333 * (sb[it1] - st1)));
    } else {
        const Point p = at(st1);
        add(turned(p));
        arc(p, false);
        add(p);
    }
    for (int i = it1; i <= ib1; ++i)
        add({xb[i], yb[i]});
    // Bottom side: the fixed part, the joint, the turned flap to the trailing edge.
    if (abot > 0.0) {
        add(at(sb1 - 0.33333 * (sb1 - sb[ib1])));
        add(at(sb1));
        add(turned(at(sb2 + 0.33333 * (sb[ib2] - sb2))));
    } else {
        const Point p = at(sb1);
        add(p);
        arc(p, true);
        add(turned(p));
    }
    for (int i = ib2; i <= nb; ++i)
        add(turned({xb[i], yb[i]}));

    if (overflow || count < 3)
        return;
    for (int i = 1; i <= count; ++i)
        if (!std::isfinite(w1[i]) || !std::isfinite(w2[i]))
            return;

    bool changed = false;
    scheck(w1, w2, count, 0.2, changed);
    bufferCount = count;
    std::copy(w1 + 1, w1 + count + 1, xBuffer + 1);
    std::copy(w2 + 1, w2 + count + 1, yBuffer + 1);
    yHingeBuffer = yh;
    {
        const double sle0 = sLE, xle0 = xLE, yle0 = yLE, xte0 = xTE, yte0 = yTE, c0 = chord;
        bufferEpilogue();
        sLE = sle0;
        xLE = xle0;
        yLE = yle0;
        xTE = xte0;
        yTE = yte0;
        chord = c0;
    }
    bufferFlap = true;
}

bool XFoil::FlapDriver(Foil *foil)
{
    if (!foil || foil->nb < 3 || foil->nb > MaxCopyPoints)
        return false;
    Initialize();
    bufferCount = foil->nb;
    for (int i = 0; i < foil->nb; ++i) {
        xBuffer[i + 1] = foil->xb[i];
        yBuffer[i + 1] = foil->yb[i];
    }
    bufferFlap = false;
    flapAngle = 0.0;
    xHingeBuffer = 1.0;
    yHingeBuffer = 0.0;
    if (!PrepareBufferFoil())
        return false;

    if (foil->teFlap) {
        bufferFlap = true;
        xHingeBuffer = foil->teXHinge / 100.0;
        yHingeBuffer = foil->teYHinge / 100.0;
        flapAngle = foil->teFlapAngle;
        Flap();
        if (!abcopy())
            return false;
    }
    if (bufferCount > Foil::MaxPoints)
        return false;

    foil->n = bufferCount;
    for (int i = 1; i <= bufferCount; ++i) {
        foil->x[i - 1] = xBuffer[i];
        foil->y[i - 1] = yBuffer[i];
        // Doubled buffer points share one analysis node.
        const int node = std::clamp(bufferToNode[i], 1, std::max(nodeCount, 1));
        foil->nx[i - 1] = nxNode[node];
        foil->ny[i - 1] = nyNode[node];
    }
    return foil->InitGeometry();
}
