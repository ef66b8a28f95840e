#pragma once
// The analysis mesh in the 3-D view: panel edges (with a filled copy in the background colour
// that hides the lines behind the surface), panel normals and vortex rings or horseshoes.
// The builders fill a GLRecorder without a GL context; the view compiles it under a list name.

#include "view3d/gl/GLRecorder.h"

class Panel;

// Panels whose node indices fall outside 0 .. nodeCount − 1 are left out.
void RecordPanelMesh(int panelCount, const Panel *panels, const Vector3d *nodes, int nodeCount,
                     const QColor &lineColor, const QColor &fillColor, bool fill, GLRecorder &lines,
                     GLRecorder &filled);
void RecordPanelNormals(int panelCount, const Panel *panels, GLRecorder &list);
// horseshoe: the current polar uses horseshoe vortices; legs are then stippled 0x0F0F.
void RecordVortices(int panelCount, const Panel *panels, const Vector3d *nodes, int nodeCount,
                    bool horseshoe, GLRecorder &list);

