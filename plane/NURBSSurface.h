#pragma once
// The rational B-spline surface spanned by a list of frames: the frames run along u, the points
// of each frame along v. The surface owns its frames.

#include "core/Vector3d.h"

#include <QList>

class Frame;

class NURBSSurface
{
public:
    // Knot storage for the body's limits (60 frames, 40 points) at degree 3; SetKnots lowers a
    // degree that would not fit.
    static constexpr int MaxUKnots = 64;
    static constexpr int MaxVKnots = 44;

    explicit NURBSSurface(int axis = 0);
    ~NURBSSurface();
    NURBSSurface(const NURBSSurface &) = delete;
    NURBSSurface &operator=(const NURBSSurface &) = delete;

    // Clamped uniform knots in both directions from the frame count and the first frame's point
    // count, each degree lowered below its count of control points so that the order fits;
    // nothing changes without frames or points.
    void SetKnots();
    // Weight of control point i of n for the edge weight w: w^i from one edge, w^(n-1-i) from
    // the other, 1 when w is 1.
    static double Weight(double w, int i, int n);
    // The surface point at (u, v), both in [0, 1]; 1 is evaluated just below.
    void GetPoint(double u, double v, Vector3d &out) const;
    // The u at which the unweighted axial parameterisation reaches pos, by bisection to 1e-6.
    double GetU(double pos, double v) const;

    // Takes ownership; placed before the first frame lying further along the axis.
    void InsertFrame(Frame *frame);
    void RemoveFrame(int n);
    void ClearFrames();

    int FrameCount() const { return int(frames.size()); }
    // Points of the first frame, which every frame shares.
    int FramePointCount() const;

    int uDegree = 2;
    int vDegree = 2;
    int nuKnots = 0;
    int nvKnots = 0;
    double uKnots[MaxUKnots] = {};
    double vKnots[MaxVKnots] = {};
    double uEdgeWeight = 1.0;
    double vEdgeWeight = 1.0;
    QList<Frame *> frames;
    int axis = 0;

private:
    double AxialCoordinate(const Frame *f) const;
};
