#pragma once
// Streamlines and surface velocity arrows of a solved panel or vortex-lattice point, computed
// without a GL context from a velocity field the caller supplies (the panel engine's induced
// velocity plus the free stream). The computations poll a cancel function between velocity
// evaluations, so a caller can keep its event loop turning and stop them at any time.

#include "view3d/gl/GLRecorder.h"
#include "view3d/gl/LineStyle3D.h"

#include <functional>
#include <vector>

class Panel;

// Where streamlines start and how they grow. The limits keep hand-typed or stored values from
// freezing the view or drawing off to infinity.
struct StreamlineParams
{
    enum Start { LeadingEdge = 0, TrailingEdge = 1, SpanLine = 2 };
    int start = TrailingEdge;
    int NX = 30;         // points per line after the start
    double DeltaL = 0.01; // first segment, m
    double XFactor = 1.1; // growth of the segment length
    double XOffset = 0.0; // m
    double ZOffset = 0.0; // m

    static constexpr int MaxNX = 500;
    static constexpr double MaxDeltaL = 1.0;
    static constexpr double MinXFactor = 0.5, MaxXFactor = 1.5;
    static constexpr double MaxOffset = 10.0;
    // Out-of-range values brought to the nearest limit; non-finite ones, a zero or negative
    // first segment and a factor of 0 back to the defaults.
    void Bound();
};

using VelocityField = std::function<Vector3d(const Vector3d &)>;
// Called often (at least between velocity evaluations) with the work done so far; true stops.
using CancelPoll = std::function<bool(int done)>;

// One wing of the mesh for the streamlines: its panels, consecutive in the panel table.
struct FlowWing
{
    int firstPanel = 0;
    int panelCount = 0;
};

struct FlowResult
{
    std::vector<std::vector<Vector3d>> lines; // streamlines or, for velocities, arrow segments
    bool cancelled = false;
    int steps = 0; // progress units done: starting panels or panels
};

// Streamlines from the lower-skin and thin panels of each wing. alpha (degrees) rotates the
// drawn lines about y like the mesh; the field is sampled in the unrotated frame.
FlowResult ComputeStreamlines(const StreamlineParams &params, const FlowWing *wings, int wingCount,
                              const Panel *panels, int panelCount, const Vector3d *nodes, int nodeCount,
                              double alpha, const VelocityField &velocity, const CancelPoll &cancel);

// Arrows (shaft and two head lines, three segments) of scale·V at every panel. With a panel
// polar V is the field at the control point of thin panels and the centroid of the others;
// with a vortex-lattice polar it is the free stream at the control point.
FlowResult ComputeSurfaceVelocities(const Panel *panels, int panelCount, bool panelMethod, double qInf,
                                    double alpha, double scale, const VelocityField &velocity,
                                    const CancelPoll &cancel);

// Line strips for streamlines, separate line pairs for velocities.
void RecordFlowLines(const FlowResult &result, bool strips, const LineStyle3D &style, GLRecorder &list);
