#pragma once
// The foil that the foil design module edits: an upper and a lower spline from the leading edge
// (x = 0) to the trailing edge (x = 1), with its mean line, thickness and camber, its conversion
// into a project foil, the control-point snapshots of the module's undo stack and its record in
// the project file.

#include "core/Spline.h"
#include "core/Vector3d.h"

#include <QColor>
#include <QPointF>
#include <QString>

class Foil;
class QDataStream;
class QPainter;
class QTextStream;

// The control points of both splines, as one entry of the undo stack.
struct SplineFoilSnapshot {
    double upperX[Spline::MaxControlPoints] = {};
    double upperY[Spline::MaxControlPoints] = {};
    double lowerX[Spline::MaxControlPoints] = {};
    double lowerY[Spline::MaxControlPoints] = {};
    int upperCount = 0;
    int lowerCount = 0;
};

class SplineFoil
{
public:
    static constexpr int RecordVersion = 100306;
    static constexpr int MidLinePoints = 1001;

    SplineFoil();

    // The default spline foil: seven control points a side, named "Spline Foil".
    void Reset();

    // Mean line at x = i/1000 and the maximum thickness and camber with their positions.
    void ComputeMidLine();
    // ComputeMidLine and the total output count.
    void ComputeGeometry();

    void SetCurveParams(int style, int width, const QColor &color);
    // Takes the other's style, shape and derived values; name and display flags stay.
    void CopyFrom(const SplineFoil &other);

    // The contour, upper trailing edge to leading edge then lower side to its trailing edge, as
    // the foil's current and base contours, and the name. The foil's geometry is left to the
    // caller.
    void StoreToFoil(Foil *foil) const;
    // The same contour as text lines " x  y".
    void ExportToText(QTextStream &out) const;

    void ExportCtrlPoints(SplineFoilSnapshot &snapshot) const;
    // Replaces both sides' control points; knots and curves are left for the caller to
    // recompute.
    void ImportCtrlPoints(const SplineFoilSnapshot &snapshot);

    // Writes (store) or reads the record. A record that cannot be read (version outside
    // 100000..110000, counts beyond the capacities of 50 control points and 151 output points,
    // a degree outside 1..49, a non-finite coordinate, a flag other than 0 or 1, or a stream
    // that ends early) gives false and leaves this spline foil as it was.
    bool Serialize(QDataStream &ar, bool store);

    void DrawFoil(QPainter &painter, double xScale, double yScale, const QPointF &offset) const;
    void DrawOutPoints(QPainter &painter, double xScale, double yScale, const QPointF &offset) const;
    void DrawCtrlPoints(QPainter &painter, double xScale, double yScale, const QPointF &offset) const;
    void DrawMidLine(QPainter &painter, double xScale, double yScale, const QPointF &offset) const;

    bool modified = false;
    bool visible = true;
    bool showOutPoints = false;
    bool showMidLine = false;
    bool symmetric = false; // the lower side mirrors the upper one; the module mirrors each edit
    int outputCount = 0;    // upper + lower output counts
    int style = 0;
    int width = 1;
    double maxCamber = 0.0; // signed, from the chord line (MeanLine)
    double maxThickness = 0.0;
    double xCamber = 0.0;
    double xThickness = 0.0;
    QString name;
    QColor color = QColor(119, 183, 83);
    Spline upper; // extrados
    Spline lower; // intrados
    Vector3d midLine[MidLinePoints];
};
