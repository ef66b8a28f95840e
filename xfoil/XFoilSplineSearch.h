#pragma once
// Interval search, piece evaluation and paired fits of the cubic splines of XFoilGeometry.cpp,
// shared with the paneling so that repeated evaluations can reuse one search and x and y one
// fit. Every result here has the same bits as the XFoil members it stands for: one set of
// formulas, one operation order. Arrays are 1-based.

#include <algorithm>
#include <cmath>

class XFoil;

// The evaluation kernels sit in long loops of long functions, where the compiler's size limits
// would otherwise keep them out of line.
#if defined(__GNUC__) || defined(__clang__)
#define XFOILSPLINE_INLINE inline __attribute__((always_inline))
#else
#define XFOILSPLINE_INLINE inline
#endif

namespace xfoilspline {

// Both splines of a contour over the knots s: the result (and return value) of
// xf.SegmentedSpline(x, xs, s, n) followed by xf.SegmentedSpline(y, ys, s, n), with the common
// matrix eliminated once.
bool fitContour(XFoil &xf, const double x[], double xs[], const double y[], double ys[], const double s[], int n);

// True when XFoil::SegmentedSpline over the knots s writes every slot 1..n of its result.
bool splineWritesAll(const double s[], int n);

// xf.Normals(x, y, s, n, nx, ny) for a contour whose splines xs, ys over s were just fitted:
// the fits are not repeated when they covered every point.
void normalsFromFit(XFoil &xf, const double x[], const double xs[], const double y[], const double ys[],
                    const double s[], int n, double nx[], double ny[]);

// Interval [s[i-1], s[i]] holding ss, by bisection; ends are extrapolated. Needs n >= 2.
inline int findInterval(double ss, const double s[], int n)
{
    int i = n;
    int low = 1;
    while (i - low > 1) {
        const int mid = (i + low) / 2;
        if (ss < s[mid])
            i = mid;
        else
            low = mid;
    }
    return i;
}

// True when s[1..n] never decreases (no NaN either). Then "ss < s[k]" can only turn from false
// to true as k grows, and findInterval returns the first k in 2..n-1 where it is true, or n:
// the only i in 2..n with (i == 2 || !(ss < s[i-1])) && (i == n || ss < s[i]).
inline bool nonDecreasing(const double s[], int n)
{
    for (int k = 2; k <= n; ++k)
        if (!(s[k - 1] <= s[k]))
            return false;
    return true;
}

// findInterval's interval for knots that pass nonDecreasing, searched from the interval of a
// nearby abscissa (a few steps either way, bisection beyond).
inline int findIntervalFrom(double ss, const double s[], int n, int hint)
{
    int i = hint < 2 ? 2 : (hint > n ? n : hint);
    for (int step = 0; step < 4; ++step) {
        if (i < n && !(ss < s[i]))
            ++i;
        else if (i > 2 && ss < s[i - 1])
            --i;
        else
            return i;
    }
    return findInterval(ss, s, n);
}

// Successive searches on one knot array: from the last interval when the knots are known to be
// non-decreasing, by plain bisection otherwise.
class IntervalCursor
{
public:
    IntervalCursor(const double s[], int n, bool ordered) : m_s(s), m_n(n), m_ordered(ordered) {}
    int find(double ss)
    {
        m_last = m_ordered ? findIntervalFrom(ss, m_s, m_n, m_last) : findInterval(ss, m_s, m_n);
        return m_last;
    }

private:
    const double *m_s;
    int m_n;
    bool m_ordered;
    int m_last = 2;
};

// Interval i, its length ds and the local parameter t of ss.
struct Span
{
    int i;
    double ds, t;
};

XFOILSPLINE_INLINE Span span(double ss, const double s[], int i)
{
    const double ds = s[i] - s[i - 1];
    return {i, ds, (ss - s[i - 1]) / ds};
}

// The cubic's coefficients at the interval's two ends.
struct Coefs
{
    double c1, c2;
};

XFOILSPLINE_INLINE Coefs coefs(const Span &p, const double x[], const double xs[])
{
    const int i = p.i;
    return {p.ds * xs[i - 1] - x[i] + x[i - 1], p.ds * xs[i] - x[i] + x[i - 1]};
}

XFOILSPLINE_INLINE double value(const Span &p, const double x[], const double xs[])
{
    const Coefs c = coefs(p, x, xs);
    const double t = p.t;
    return t * x[p.i] + (1.0 - t) * x[p.i - 1] + (t - t * t) * ((1.0 - t) * c.c1 - t * c.c2);
}

// d x / d s without the division by ds.
XFOILSPLINE_INLINE double slopeTimesDs(const Span &p, const double x[], const Coefs &c)
{
    const double t = p.t;
    return x[p.i] - x[p.i - 1] + (1.0 - 4.0 * t + 3.0 * t * t) * c.c1 + t * (3.0 * t - 2.0) * c.c2;
}

XFOILSPLINE_INLINE double deriv(const Span &p, const double x[], const double xs[])
{
    return slopeTimesDs(p, x, coefs(p, x, xs)) / p.ds;
}

// d2 x / d s2 times ds^2.
XFOILSPLINE_INLINE double curveTimesDs2(const Span &p, const Coefs &c)
{
    const double t = p.t;
    return (6.0 * t - 4.0) * c.c1 + (6.0 * t - 2.0) * c.c2;
}

XFOILSPLINE_INLINE double deriv2(const Span &p, const double x[], const double xs[])
{
    return curveTimesDs2(p, coefs(p, x, xs)) / (p.ds * p.ds);
}

// Signed curvature of the contour (x(s), y(s)).
XFOILSPLINE_INLINE double curvature(const Span &p, const double x[], const double xs[], const double y[], const double ys[])
{
    const Coefs cx = coefs(p, x, xs);
    const double xd = slopeTimesDs(p, x, cx);
    const double xdd = curveTimesDs2(p, cx);
    const Coefs cy = coefs(p, y, ys);
    const double yd = slopeTimesDs(p, y, cy);
    const double ydd = curveTimesDs2(p, cy);
    const double sd = std::max(std::sqrt(xd * xd + yd * yd), 0.001 * p.ds);
    return (xd * ydd - yd * xdd) / (sd * sd * sd);
}

} // namespace xfoilspline
