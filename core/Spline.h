#pragma once
// A planar clamped B-spline of at most 50 control points, evaluated in rational form with one
// weight shared by the interior control points and sampled into a fixed array of output points.
// The spline foil builds its two surfaces from splines, the inverse design module shapes its
// target speed with one and the flap routines smooth a hinge break with a three-point one.

#include "core/Vector3d.h"

#include <QColor>
#include <QList>
#include <QPointF>

class QPainter;
class QTextStream;

class Spline
{
public:
    static constexpr int MaxControlPoints = 50;
    static constexpr int MaxOutputPoints = 151;
    static constexpr int NoPoint = -10;

    Spline();

    void SetStyle(int style);
    void SetWidth(int width);
    void SetColor(const QColor &color);
    void SetCurveParams(int style, int width, const QColor &color);

    // Rebuilds the clamped uniform knot vector from the control-point count and the degree.
    void ComputeKnots();
    // Recomputes the output points; does nothing with fewer than 3 control points.
    void ComputeCurve();
    // The basis function N(i, p) at t on this spline's knots; 0 (with a debug message) when the
    // knot list is too short for it.
    double SplineBlend(int i, int p, double t) const;
    // The curve's y at x, interpolated between output points; 0 outside (0, 1).
    double GetY(double x) const;

    // Inserts (x, y) in x order and selects it, when 0 <= x <= 1; recomputes knots and curve.
    // False, with nothing changed, when the spline already holds 50 control points.
    bool InsertPoint(double x, double y);
    // Removes a control point other than the first; false when no more than degree + 1 remain.
    bool RemovePoint(int index);

    // Index of the first control point within 0.006/zoom of point in x and y; NoPoint if none.
    int IsControlPoint(const Vector3d &point, double zoom) const;
    // Index of the first control point within 4 pixels, the scales being units per pixel.
    int IsControlPointScaled(double x, double y, double xScale, double yScale) const;

    // Takes the other's control points, degree, output count and highlighted and selected
    // indices, then recomputes. Colour, style, width and interior weight stay.
    void Copy(const Spline &other);
    // The other's mirror image in y, output points and knots included; nothing is recomputed.
    void CopySymmetric(const Spline &other);

    // A point (x, y) is drawn at pixel (offset.x + x·xScale, offset.y − y·yScale), truncated.
    void DrawSpline(QPainter &painter, double xScale, double yScale, const QPointF &offset) const;
    void DrawOutputPoints(QPainter &painter, double xScale, double yScale, const QPointF &offset) const;
    void DrawCtrlPoints(QPainter &painter, double xScale, double yScale, const QPointF &offset) const;

    // One line " x  y" per output point: all of them from the last when reverse is set, else
    // from the second on (the first is shared with the other side of a foil).
    void ExportToText(QTextStream &out, bool reverse) const;

    // The output count as the output array can hold it (1..151).
    int UsableOutputCount() const;

    int highlighted = NoPoint;   // control point under the mouse
    int selected = NoPoint;      // picked control point
    int outputCount = 79;        // output points computed; 1..151
    int degree = 3;
    double interiorWeight = 1.0; // weight of every control point but the first and the last
    QList<double> knots;
    QList<Vector3d> controlPoints;
    Vector3d outputPoints[MaxOutputPoints];
    QColor color = QColor(70, 200, 120);
    int style = 0;
    int width = 1;
};
