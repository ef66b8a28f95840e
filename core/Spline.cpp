/*
 * Samples a weighted B-spline from a list of control points, then draws, queries and exports the
 * samples. InsertPoint and RemovePoint change the list and run ComputeKnots, then ComputeCurve, in
 * that order because the curve reads the knots through SplineBlend. ComputeCurve fills
 * outputPoints, and GetY, the curve drawing and the export read only those. Code that changes the
 * points or the degree by another way must therefore run both steps again before using the curve.
 */
#include "core/Spline.h"

#include "core/Eigen4x4.h"
#include "core/Units.h"

#include <QDebug>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// Truncates a pixel coordinate toward zero; values beyond any screen (or NaN) are held in a
// range where the conversion is defined.
int toPixel(double v)
{
    // NaN has to be caught first: clamp would hand it back unchanged, and converting it to int is
    // undefined.
    if (!(v == v)) return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

QPoint pixel(const Vector3d &p, double xScale, double yScale, const QPointF &offset)
{
    // y is subtracted because screen rows grow downward while the spline's y grows upward.
    return QPoint(toPixel(offset.x() + p.x * xScale), toPixel(offset.y() - p.y * yScale));
}

} // namespace

Spline::Spline() = default;

void Spline::SetStyle(int s) { style = s; }
void Spline::SetWidth(int w) { width = w; }
void Spline::SetColor(const QColor &c) { color = c; }

void Spline::SetCurveParams(int s, int w, const QColor &c)
{
    style = s;
    width = w;
    color = c;
}

// Bounds the loops over outputPoints to between 1 and MaxOutputPoints entries, whatever
// outputCount holds.
int Spline::UsableOutputCount() const
{
    return std::clamp(outputCount, 1, MaxOutputPoints);
}

// Builds n + p + 1 clamped knots, evenly spaced inside. Five points of degree 3 give 0 0 0 0 0.5 1
// 1 1 1. When p equals n the middle branch is never reached, so its divisor n - p cannot be zero.
void Spline::ComputeKnots()
{
    const int n = int(controlPoints.size());
    const int p = std::max(0, std::min(degree, n));
    knots.clear();
    knots.reserve(n + p + 1);
    for (int j = 0; j <= n + p; ++j) {
        if (j <= p)
            knots.append(0.0);
        else if (j < n)
            knots.append(double(j - p) / double(n - p));
        else
            knots.append(1.0);
    }
}

double Spline::SplineBlend(int i, int p, double t) const
{
    // Basis function i of degree p spans knots i to i + p + 1, so that last index must exist. A
    // degree above the number of points fails here for the later functions, which then count as
    // zero.
    if (i < 0 || p < 0 || i + p + 1 >= int(knots.size())) {
        qDebug() << "Error here";
        return 0.0;
    }
    return ::SplineBlend(i, p, t, knots.constData());
}

void Spline::ComputeCurve()
{
    const int n = int(controlPoints.size());
    // With fewer than three points the earlier samples stay as they were.
    if (n < 3) return;
    const int m = UsableOutputCount();
    const double step = m > 1 ? 1.0 / double(m - 1) : 0.0;

    double t = 0.0;
    for (int k = 0; k < m; ++k) {
        double sx = 0.0, sy = 0.0, sw = 0.0;
        for (int j = 0; j < n; ++j) {
            double N = SplineBlend(j, degree, t);
            // Only interior points are weighted; dividing by the sum sw below makes the weights
            // relative, so a weight above 1 draws the curve toward the interior points.
            if (j > 0 && j < n - 1) N *= interiorWeight;
            sx += N * controlPoints[j].x;
            sy += N * controlPoints[j].y;
            sw += N;
        }
        if (sw != 0.0 && std::isfinite(sw)) {
            outputPoints[k] = Vector3d(sx / sw, sy / sw, 0.0);
        } else {
            // No basis function covers t (a degree the knots cannot carry): keep the curve
            // finite rather than dividing by zero.
            const Vector3d &prev = k > 0 ? outputPoints[k - 1] : controlPoints.first();
            outputPoints[k] = Vector3d(prev.x, prev.y, 0.0);
        }
        t += step;
    }
    // t is a running sum and may miss 1 by rounding, so the end is set directly to the last
    // control point. With a single sample, that point is the one kept.
    const Vector3d &last = controlPoints.last();
    outputPoints[m - 1] = Vector3d(last.x, last.y, 0.0);
}

double Spline::GetY(double x) const
{
    const int m = UsableOutputCount();
    if (x <= 0.0 || x >= 1.0 || m <= 1) return 0.0;
    for (int k = 0; k < m - 1; ++k) {
        const Vector3d &a = outputPoints[k];
        const Vector3d &b = outputPoints[k + 1];
        if (a.x < b.x && a.x <= x && x <= b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return 0.0;
}

// Keeps the points ordered by x and selects the new one, except when it is the first in an empty
// list. False means the list is full; an x outside 0 to 1 adds nothing yet returns true.
bool Spline::InsertPoint(double x, double y)
{
    const int n = int(controlPoints.size());
    if (n >= MaxControlPoints) return false;

    if (x >= 0.0 && x <= 1.0) {
        const Vector3d point(x, y, 0.0);
        if (n == 0) {
            controlPoints.append(point);
        } else if (x < controlPoints.first().x) {
            controlPoints.prepend(point);
            selected = 0;
        } else if (x >= controlPoints.last().x) {
            controlPoints.append(point);
            selected = n;
        } else {
            // A point with an x already present goes after its equal: 0.5 into 0, 0.5, 1 lands at
            // index 2.
            for (int k = 0; k < n - 1; ++k) {
                if (controlPoints[k].x <= x && x < controlPoints[k + 1].x) {
                    controlPoints.insert(k + 1, point);
                    selected = k + 1;
                    break;
                }
            }
        }
    }
    ComputeKnots();
    ComputeCurve();
    return true;
}

bool Spline::RemovePoint(int index)
{
    const int n = int(controlPoints.size());
    // At least degree + 1 points must remain: at degree 3, five points can lose one, four cannot.
    if (n <= degree + 1) return false;
    // The first point stays fixed, while the last may go. Index 0 or one out of range changes
    // nothing and still returns true.
    if (index < 1 || index >= n) return true;
    controlPoints.removeAt(index);
    ComputeKnots();
    ComputeCurve();
    return true;
}

int Spline::IsControlPoint(const Vector3d &point, double zoom) const
{
    // The reach shrinks as the view is enlarged: 0.003 at zoom 2. The first point within it wins.
    const double tol = 0.006 / zoom;
    for (int k = 0; k < int(controlPoints.size()); ++k) {
        const Vector3d &p = controlPoints[k];
        if (std::fabs(point.x - p.x) < tol && std::fabs(point.y - p.y) < tol) return k;
    }
    return NoPoint;
}

int Spline::IsControlPointScaled(double x, double y, double xScale, double yScale) const
{
    for (int k = 0; k < int(controlPoints.size()); ++k) {
        const Vector3d &p = controlPoints[k];
        // The scales divide here, whereas the drawing functions multiply by theirs: an xScale of
        // 0.01 gives a reach of 0.04 in x.
        if (std::fabs(x - p.x) / xScale < 4.0 && std::fabs(y - p.y) / yScale < 4.0) return k;
    }
    return NoPoint;
}

// Style, width and colour remain this spline's own; the samples are computed afresh from the
// copied points.
void Spline::Copy(const Spline &other)
{
    controlPoints = other.controlPoints;
    degree = other.degree;
    highlighted = other.highlighted;
    outputCount = other.outputCount;
    selected = other.selected;
    ComputeKnots();
    ComputeCurve();
}

// Mirrors points and samples about the x axis without recomputing; the knots depend only on point
// count and degree, so they carry over. other must be a different object, since the list is
// cleared before it is read.
void Spline::CopySymmetric(const Spline &other)
{
    controlPoints.clear();
    controlPoints.reserve(other.controlPoints.size());
    for (const Vector3d &p : other.controlPoints) controlPoints.append(Vector3d(p.x, -p.y, p.z));
    degree = other.degree;
    highlighted = other.highlighted;
    outputCount = other.outputCount;
    selected = other.selected;
    const int m = UsableOutputCount();
    for (int k = 0; k < m; ++k) {
        const Vector3d &p = other.outputPoints[k];
        outputPoints[k] = Vector3d(p.x, -p.y, p.z);
    }
    knots = other.knots;
}

void Spline::DrawSpline(QPainter &painter, double xScale, double yScale, const QPointF &offset) const
{
    // Same minimum as in ComputeCurve, below which no samples are made.
    if (controlPoints.size() < 3) return;
    painter.save();
    QPen pen(color);
    pen.setStyle(GetPenStyle(style));
    pen.setWidth(width);
    painter.setPen(pen);
    const int m = UsableOutputCount();
    QPolygon line;
    line.reserve(m);
    for (int k = 0; k < m; ++k) line.append(pixel(outputPoints[k], xScale, yScale, offset));
    painter.drawPolyline(line);
    painter.restore();
}

void Spline::DrawOutputPoints(QPainter &painter, double xScale, double yScale, const QPointF &offset) const
{
    painter.save();
    QPen pen(color);
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int m = UsableOutputCount();
    for (int k = 0; k < m; ++k) {
        const QPoint c = pixel(outputPoints[k], xScale, yScale, offset);
        // A QRect built from two points includes both corners, so -2 to +1 makes it 4 wide.
        painter.drawRect(QRect(QPoint(c.x() - 2, c.y() - 2), QPoint(c.x() + 1, c.y() + 1)));
    }
    painter.restore();
}

void Spline::DrawCtrlPoints(QPainter &painter, double xScale, double yScale, const QPointF &offset) const
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (int k = 0; k < int(controlPoints.size()); ++k) {
        QPen pen;
        // Selection is tested first, so a point both selected and highlighted shows as selected.
        if (k == selected) {
            pen = QPen(QColor(0, 0, 150), 2);
        } else if (k == highlighted) {
            pen = QPen(QColor(255, 0, 0), 2);
        } else {
            pen = QPen(color, 1);
        }
        painter.setPen(pen);
        const QPoint c = pixel(controlPoints[k], xScale, yScale, offset);
        painter.drawEllipse(QRect(QPoint(c.x() - 3, c.y() - 3), QPoint(c.x() + 2, c.y() + 2)));
    }
    painter.restore();
}

void Spline::ExportToText(QTextStream &out, bool reverse) const
{
    const int m = UsableOutputCount();
    auto line = [&out](const Vector3d &p) {
        out << QString(" %1  %2\n").arg(p.x, 7, 'f', 4).arg(p.y, 7, 'f', 4);
    };
    // Reverse order ends with sample 0, while forward order starts at sample 1. Writing one spline
    // in reverse and then another forward from the same starting point thus lists that point once:
    // with three samples each, 2 1 0 and then 1 2.
    if (reverse) {
        for (int k = m - 1; k >= 0; --k) line(outputPoints[k]);
    } else {
        for (int k = 1; k < m; ++k) line(outputPoints[k]);
    }
}
