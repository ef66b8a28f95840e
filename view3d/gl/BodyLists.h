#pragma once
// A body in the 3-D views: flat panels straight from its frames, or its NURBS surface sampled on
// a grid, each shaded with an outline list; and its analysis mesh as lines over a filled copy
// in the background colour. The right half is drawn as stored (y ≥ 0), the left half mirrored.

#include "view3d/gl/LineStyle3D.h"
#include "view3d/gl/GLRecorder.h"

class Body;

struct BodyDrawStyle
{
    bool alphaChannel = false; // "Enable 3D transparency"
    LineStyle3D outline;
    QColor vlmColor;
    QColor background;
};

// Grid limits of the NURBS shaded list.
constexpr int MaxBodyIntervalsAlong = 87;
constexpr int MinBodyIntervalsAround = 3, MaxBodyIntervalsAround = 53;
// Grid points the NURBS mesh list samples at most (88 × 54); larger panel counts are thinned.
constexpr int MaxBodyMeshGrid = 4752;

void RecordFlatBody(const Body &body, const BodyDrawStyle &style, GLRecorder &shaded, GLRecorder &outline);
void RecordNurbsBody(const Body &body, int intervalsAlong, int intervalsAround, const BodyDrawStyle &style,
                     GLRecorder &shaded, GLRecorder &outline);
// Needs a body that can refresh its shared row positions.
void RecordBodyMesh(Body &body, const BodyDrawStyle &style, GLRecorder &lines, GLRecorder &filled);

// The mesh counts the NURBS mesh list draws: NXPanels and NHoopPanels kept inside the grid.
void BodyMeshCounts(int nxPanels, int nhPanels, int &nx, int &nh);

