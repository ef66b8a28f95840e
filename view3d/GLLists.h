#pragma once
// Compiling recorded geometry into the display lists of the current GL context, and the list
// builders of the wings, bodies and panel mesh that the views call from their paint.

#include "view3d/gl/BodyLists.h"
#include "view3d/gl/GLRecorder.h"
#include "view3d/gl/PanelLists.h"
#include "view3d/gl/WingLists.h"

#include <QOpenGLFunctions_1_1>

// Replays the record at once, or into the list of that name (replacing it).
void ReplayList(QOpenGLFunctions_1_1 *gl, const GLRecorder &record);
void CompileList(QOpenGLFunctions_1_1 *gl, const GLRecorder &record, GLuint name);

// The body outline and mesh colours are those of the 3-D styles dialog.
BodyDrawStyle BodyStyleFromPrefs(bool alphaChannel, const QColor &background);

// Surfaces under name, outlines under name + 4; a null wing compiles nothing.
void BuildWingGeometryLists(QOpenGLFunctions_1_1 *gl, const WingDrawStyle &style, const Wing *wing, GLuint name,
                            const Body *body);

// Shaded list under name, outline under name + 3. A null body compiles nothing.
void BuildFlatBodyList(QOpenGLFunctions_1_1 *gl, const BodyDrawStyle &style, GLuint name, const Body *body);
void BuildNurbsBodyList(QOpenGLFunctions_1_1 *gl, const BodyDrawStyle &style, GLuint name, const Body *body,
                        int intervalsAlong, int intervalsAround);
// Mesh lines under name, filled copy under name + 3; nothing for a null body or another type.
void BuildBodyMeshList(QOpenGLFunctions_1_1 *gl, const BodyDrawStyle &style, GLuint name, Body *body);

// Lines under name, the filled copy under name + 1 when fill is set.
void BuildPanelMeshLists(QOpenGLFunctions_1_1 *gl, GLuint name, int panelCount, const Panel *panels,
                         const Vector3d *nodes, int nodeCount, const QColor &lineColor,
                         const QColor &fillColor, bool fill);
void BuildPanelNormalsList(QOpenGLFunctions_1_1 *gl, GLuint name, int panelCount, const Panel *panels);
void BuildVortexList(QOpenGLFunctions_1_1 *gl, GLuint name, int panelCount, const Panel *panels,
                     const Vector3d *nodes, int nodeCount, bool horseshoe);
