/*
 * Stores the points of a curve and answers range and nearest-point queries on them. Points are
 * appended at the count n; resetting the curve zeroes n but keeps the vectors, so new data
 * overwrites the old storage before it grows. Owners can also write n directly, which is why the
 * readers go through ValidCount and not n.
 */
#include "graph/CCurve.h"

#include "graph/Graph.h"

CCurve::CCurve()
    : n(0), x{}, y{}, m_bShowPoints(false), m_bIsVisible(true), m_Color(255, 0, 0, 127),
      m_Style(1), m_Width(1), m_iSelected(-1), m_pParentGraph(nullptr)
{
}

CCurve::~CCurve() = default;

bool CCurve::AppendPoint(double xv, double yv)
{
    if (n < 0) n = 0;
    if (n >= MaxPoints) return false;
    // After a reset the slot already exists: a curve that held 100 points overwrites index 0 and
    // allocates nothing.
    if (size_t(n) < x.size()) {
        x[n] = xv;
        y[n] = yv;
    } else {
        x.push_back(xv);
        y.push_back(yv);
    }
    ++n;
    return true;
}

void CCurve::GetPoint(int i, double &xv, double &yv, double &zv) const
{
    zv = 0.0;
    if (i < 0 || i >= ValidCount()) {
        xv = yv = 0.0;
        return;
    }
    xv = x[i];
    yv = y[i];
}

double CCurve::GetxMin() const
{
    // An empty curve returns this start value, so callers check the count first. A NaN fails the
    // comparison and is skipped.
    double v = 99999999.0;
    for (int i = 0; i < ValidCount(); ++i)
        if (x[i] < v) v = x[i];
    return v;
}

double CCurve::GetxMax() const
{
    double v = -99999999.0;
    for (int i = 0; i < ValidCount(); ++i)
        if (x[i] > v) v = x[i];
    return v;
}

double CCurve::GetyMin() const
{
    double v = 99999999.0;
    for (int i = 0; i < ValidCount(); ++i)
        if (y[i] < v) v = y[i];
    return v;
}

double CCurve::GetyMax() const
{
    double v = -99999999.0;
    for (int i = 0; i < ValidCount(); ++i)
        if (y[i] > v) v = y[i];
    return v;
}

void CCurve::GetClosestPoint(double xs, double ys, double &xSel, double &ySel, double &dist,
                             int &nSel) const
{
    // When no point is nearer than this, xSel, ySel and nSel keep the caller's values, so test
    // dist before using them.
    dist = 1.e40;
    for (int i = 0; i < ValidCount(); ++i) {
        const double d = (xs - x[i]) * (xs - x[i]) + (ys - y[i]) * (ys - y[i]);
        if (d < dist) {
            dist = d;
            xSel = x[i];
            ySel = y[i];
            nSel = i;
        }
    }
}

int CCurve::GetClosestPointIndex(double xs, double ys, double &dist) const
{
    dist = 1.e10;
    if (!m_pParentGraph) return -1;
    const double sx = m_pParentGraph->GetXScale();
    const double sy = m_pParentGraph->GetYScale();
    int found = -1;
    for (int i = 0; i < ValidCount(); ++i) {
        // The scales are graph units per pixel: 0.05 units at a scale of 0.01 is 5 pixels.
        const double dx = (xs - x[i]) / sx;
        const double dy = (ys - y[i]) / sy;
        const double d = dx * dx + dy * dy;
        if (d < dist) {
            dist = d;
            found = i;
        }
    }
    return found;
}

void CCurve::GetLineStyle(QColor &c, int &style, int &width) const
{
    c = m_Color;
    style = m_Style;
    width = m_Width;
}

void CCurve::Copy(const CCurve *src)
{
    if (!src) return;
    // Takes the readable points and leaves stale storage behind. The selection and the parent
    // graph stay those of this curve.
    n = src->ValidCount();
    x.assign(src->x.begin(), src->x.begin() + n);
    y.assign(src->y.begin(), src->y.begin() + n);
    m_Color = src->m_Color;
    m_Style = src->m_Style;
    m_Width = src->m_Width;
    m_bIsVisible = src->m_bIsVisible;
    m_bShowPoints = src->m_bShowPoints;
    m_CurveName = src->m_CurveName;
}
