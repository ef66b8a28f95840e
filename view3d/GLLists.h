#pragma once
// Compiling recorded geometry into the display lists of the current GL context, and the list
// builders of the wings, bodies and panel mesh that the views call from their paint.

#include "view3d/gl/BodyLists.h"
#include "view3d/gl/GLRecorder.h"
#include "view3d/gl/PanelLists.h"
#include "view3d/gl/ResultLists.h"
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

// The result lists of an operating point under their fixed names (DisplayLists.h); a list
// taking a name gets the wing's list name. Each records first, then compiles.
void BuildLiftForceList(QOpenGLFunctions_1_1 *gl, const WOpp &opp, const ForceReference &ref, double liftScale,
                        const LineStyle3D &style);
void BuildMomentArcList(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, const ForceReference &ref,
                        double liftScale, const LineStyle3D &style);
void BuildLiftLineList(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, const ForceReference &ref,
                       double liftScale, const LineStyle3D &style, GLuint name);
// Upper line under name, lower under name + 4.
void BuildTransitionLists(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, const LineStyle3D &top,
                          const LineStyle3D &bottom, GLuint name);
void BuildDragLineList(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, const ForceReference &ref,
                       double dragScale, bool induced, bool viscous, const LineStyle3D &inducedStyle,
                       const LineStyle3D &viscousStyle, GLuint name);
void BuildDownwashList(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, double velocityScale,
                       const LineStyle3D &style, GLuint name);
void BuildPanelForceList(QOpenGLFunctions_1_1 *gl, const Panel *panels, int panelCount, const float *cp,
                         int cpCount, double qDyn, double liftScale, bool vortexLattice);
// With autoScale the range becomes that of the node averages (when there are any).
void BuildCpColorList(QOpenGLFunctions_1_1 *gl, const Vector3d *nodes, int nodeCount, const Panel *panels,
                      int panelCount, const float *cp, int cpCount, bool autoScale, double &legendMin,
                      double &legendMax);
void BuildCpLegendBarList(QOpenGLFunctions_1_1 *gl, int width, int height);
