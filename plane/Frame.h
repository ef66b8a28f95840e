#pragma once
// One cross-section of a body: its position along the body axis and the control points that
// outline the right half of the section, from the top point on the symmetry plane round to the
// bottom point on it (z decreasing).

#include "core/Vector3d.h"

#include <QList>

class QDataStream;

class Frame
{
public:
    static constexpr int NoPoint = -10;
    // Points a frame may hold; every frame of a body has as many as its first frame.
    static constexpr int MaxPoints = 40;

    explicit Frame(int n = 0);

    void SetPosition(const Vector3d &p) { position = p; }
    void SetXPosition(double x) { position.x = x; }
    void SetYPosition(double y) { position.y = y; }
    void SetZPosition(double z) { position.z = z; }

    void AppendPoint(const Vector3d &p) { points.append(p); }
    void CopyPoints(const QList<Vector3d> &source);
    // Position and points; the editor's point indices stay.
    void CopyFrame(const Frame *other);

    // Distance between the first and the last point.
    double Height() const;
    bool RemovePoint(int n);
    // About the axis parallel to y through the frame's position, degrees.
    void RotateY(double angle);
    // (zmin + zmax) / 2 of the points; 0 without points.
    double CenterZ() const;

    // Index of the first point within Height()·0.05/scale of p, NoPoint when none.
    int PointHitTest(const Vector3d &p, double scale) const;
    // Inserts p at its place along axis 1 (x), 2 (y) or 3 (z, top to bottom); index 1 for any
    // other axis. Returns the index, which becomes the selected point.
    int InsertPoint(const Vector3d &p, int axis);
    void InsertPointAt(int n, const Vector3d &p);
    // A point placed between its neighbours (or beyond the last one) at index n.
    void InsertInterpolatedPoint(int n);

    // The frame record: version, point count, points as float triples. The position is the
    // body's to store. Reading refuses another version, a bad count or a cut-off record and
    // then leaves the points as they were.
    bool Serialize(QDataStream &ar, bool storing);

    int highlightedPoint = -1;
    int selectedPoint = 0;
    Vector3d position;
    QList<Vector3d> points;
};
