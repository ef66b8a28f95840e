#pragma once
// One two-dimensional foil: a base contour as loaded or generated, a current contour with the
// flaps applied, the sides split at the leading edge and the geometry derived from them.
// A foil is large (fixed-capacity arrays) and always lives on the heap.

#include "core/Vector3d.h"

#include <QColor>
#include <QPoint>
#include <QString>

class QDataStream;
class QPainter;
class QTextStream;

class Foil
{
public:
    static constexpr int MaxPoints = 604;      // points of a contour
    static constexpr int MaxSidePoints = 302;  // points of one side
    static constexpr int MidLinePoints = 1001; // stations of the mean line

    Foil();

    void CopyFrom(const Foil &source);

    // Splits both contours into sides and derives the base geometry and the current mean line.
    // Returns false when a contour cannot be split into sides of at most MaxSidePoints points;
    // that contour's sides then hold only their leading-edge point.
    bool InitGeometry();
    bool ComputeMidLine(bool withExtrema);

    double UpperY(double t) const;
    double LowerY(double t) const;
    double MidY(double t) const;
    double BaseUpperY(double x) const;
    double BaseLowerY(double x) const;
    void UpperYNormal(double t, double &yOut, double &nxOut, double &nyOut) const;
    void LowerYNormal(double t, double &yOut, double &nxOut, double &nyOut) const;

    double Area() const;
    double NormalizeGeometry();
    double DeRotate();

    // Rebuilds the current sides and contour from the base sides with the flaps applied; returns
    // the new point count. A flap whose hinge lies outside a side, or for which a side has no
    // room left, is not applied (its deflection returns false).
    int ApplyFlaps();
    bool DeflectTrailingEdgeFlap();
    bool DeflectLeadingEdgeFlap();
    // Crossing i of the lines AB and CD; true when it lies on both segments.
    static bool Intersect(const Vector3d &a, const Vector3d &b, const Vector3d &c, const Vector3d &d, Vector3d &i);

    void SetTEFlapData(bool flap, double xHinge, double yHinge, double angle);
    void SetLEFlapData(bool flap, double xHinge, double yHinge, double angle);
    void GetFoilName(QString &out) const;

    double CamberAt(double xAt) const;
    int IsPoint(double px, double py) const;
    double UpperSlope(double xAt) const;
    double LowerSlope(double xAt) const;
    double MidSlope(double xAt) const;
    double MidSlopeDegrees(double xAt) const;

    // Writes (storing) or reads one foil record. A failed read leaves the foil as it was except
    // for an empty name, and returns false.
    bool Serialize(QDataStream &stream, bool storing, int archiveFormat = 5);
    void ExportToText(QTextStream &out) const;
    void DrawFoil(QPainter &painter, double alpha, double scaleX, double scaleY, QPoint offset) const;
    void DrawPoints(QPainter &painter, double scaleX, double scaleY, QPoint offset) const;
    void DrawMidLine(QPainter &painter, double scaleX, double scaleY, QPoint offset) const;
    bool SetBuiltInSymmetricFoil();

    // True when a contour of m points splits into sides that fit MaxSidePoints.
    static bool ContourFits(int m, const double *xs);

    QString description;
    QColor color{255, 0, 0, 127};
    bool visible = true;
    bool showCenterLine = false;
    bool showPoints = false;
    int upperLast = 0;
    int lowerLast = 0;
    int baseUpperLast = 0;
    int baseLowerLast = 0;
    int style = 0;
    int width = 1;
    int highlightedPoint = -1;

    int n = 0;
    double x[MaxPoints] = {};
    double y[MaxPoints] = {};
    double nx[MaxPoints] = {};
    double ny[MaxPoints] = {};

    int nb = 0;
    double xb[MaxPoints] = {};
    double yb[MaxPoints] = {};

    // Of the current contour (MeanLine): camber from the chord line, signed; values and
    // positions in fractions of the chord.
    double maxCamber = 0.0;
    double maxCamberX = 0.0;
    double maxThickness = 0.0;
    double maxThicknessX = 0.0;
    // Below this thickness (a fraction of the chord) the two sides of a contour lie too close for
    // the panel methods: their influence matrices turn singular. A flat plate is a thin surface.
    static constexpr double MinPanelThickness = 1.0e-3;
    bool ThickEnoughForPanels() const { return maxThickness >= MinPanelThickness; }
    double teGap = 0.0;

    Vector3d leadingEdge;
    Vector3d baseUpper[MaxSidePoints];
    Vector3d baseLower[MaxSidePoints];
    Vector3d midLine[MidLinePoints];
    Vector3d upper[MaxSidePoints];
    Vector3d lower[MaxSidePoints];

    QString name;

    bool teFlap = false;
    double teFlapAngle = 0.0;
    double teXHinge = 80.0;
    double teYHinge = 50.0;
    bool leFlap = false;
    double leFlapAngle = 0.0;
    double leXHinge = 20.0;
    double leYHinge = 50.0;
};
