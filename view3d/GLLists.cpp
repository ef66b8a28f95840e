/*
 * Turns recorded drawing commands into OpenGL display lists. The builders let a Record function
 * fill one or two GLRecorder objects, then pass each to CompileList, which replays it between
 * glNewList and glEndList. List names come from the caller or from the fixed names in GLList, and
 * a second list sits at a fixed offset from the first. The GL context that will own the lists must
 * be current during a build. Inputs are read at build time, so a later change shows only after a
 * rebuild.
 */
#include "view3d/GLLists.h"

#include "plane/Body.h"
#include "plane/Wing.h"
#include "view3d/DisplayLists.h"
#include "view3d/W3dPrefsDlg.h"

// Issues the commands strictly in recorded order, since state such as colour and normal applies to
// the vertices that follow it. Enumerations and integers travel in e1 and e2, numbers in v. An
// operation added to the recorder needs a case here, as the switch has no default and would pass
// over it silently.
void ReplayList(QOpenGLFunctions_1_1 *gl, const GLRecorder &record)
{
    using Op = GLRecorder::Op;
    for (const GLRecorder::Command &c : record.commands()) {
        switch (c.op) {
        case Op::Enable: gl->glEnable(c.e1); break;
        case Op::Disable: gl->glDisable(c.e1); break;
        case Op::PolygonMode: gl->glPolygonMode(c.e1, c.e2); break;
        case Op::PolygonOffset: gl->glPolygonOffset(GLfloat(c.v[0]), GLfloat(c.v[1])); break;
        case Op::LineWidth: gl->glLineWidth(GLfloat(c.v[0])); break;
        // For this command e1 holds the repeat factor and e2 the 16-bit pattern.
        case Op::LineStipple: gl->glLineStipple(GLint(c.e1), GLushort(c.e2)); break;
        case Op::Color3: gl->glColor3d(c.v[0], c.v[1], c.v[2]); break;
        case Op::Color4: gl->glColor4d(c.v[0], c.v[1], c.v[2], c.v[3]); break;
        case Op::BlendFunc: gl->glBlendFunc(c.e1, c.e2); break;
        case Op::Begin: gl->glBegin(c.e1); break;
        case Op::End: gl->glEnd(); break;
        case Op::Normal: gl->glNormal3d(c.v[0], c.v[1], c.v[2]); break;
        case Op::Vertex: gl->glVertex3d(c.v[0], c.v[1], c.v[2]); break;
        }
    }
}

void CompileList(QOpenGLFunctions_1_1 *gl, const GLRecorder &record, GLuint name)
{
    // GL_COMPILE stores the commands without drawing them; drawing takes a later glCallList. The
    // name must not be zero, and no other list may be open, because OpenGL does not nest list
    // definitions.
    gl->glNewList(name, GL_COMPILE);
    ReplayList(gl, record);
    gl->glEndList();
}

// Copies the preferences as they are now, so body lists built earlier keep their old colours until
// they are built again.
BodyDrawStyle BodyStyleFromPrefs(bool alphaChannel, const QColor &background)
{
    BodyDrawStyle s;
    s.alphaChannel = alphaChannel;
    s.outline = W3dPrefsDlg::Outline;
    s.vlmColor = W3dPrefsDlg::VLM.color;
    s.background = background;
    return s;
}

// With name 10 the surfaces go to list 10 and the outlines to list 14, so the caller must keep
// both names free. A null wing returns before any GL call, which leaves earlier lists under those
// names as they were.
void BuildWingGeometryLists(QOpenGLFunctions_1_1 *gl, const WingDrawStyle &style, const Wing *wing, GLuint name,
                            const Body *body)
{
    if (!wing) return;
    GLRecorder surface, outline;
    RecordWingGeometry(*wing, body, style, surface, outline);
    CompileList(gl, surface, name);
    CompileList(gl, outline, name + 4);
}

// Uses the same two name slots as BuildNurbsBodyList, so for one name the later of the two builds
// wins.
void BuildFlatBodyList(QOpenGLFunctions_1_1 *gl, const BodyDrawStyle &style, GLuint name, const Body *body)
{
    if (!body) return;
    GLRecorder shaded, outline;
    RecordFlatBody(*body, style, shaded, outline);
    CompileList(gl, shaded, name);
    CompileList(gl, outline, name + 3);
}

// The two interval counts are handed to the recording and fixed in the list; a different
// resolution needs a new build.
void BuildNurbsBodyList(QOpenGLFunctions_1_1 *gl, const BodyDrawStyle &style, GLuint name, const Body *body,
                        int intervalsAlong, int intervalsAround)
{
    if (!body) return;
    GLRecorder shaded, outline;
    RecordNurbsBody(*body, intervalsAlong, intervalsAround, style, shaded, outline);
    CompileList(gl, shaded, name);
    CompileList(gl, outline, name + 3);
}

void BuildBodyMeshList(QOpenGLFunctions_1_1 *gl, const BodyDrawStyle &style, GLuint name, Body *body)
{
    // The null test comes first, so the type is read only from a real body. On this early return
    // earlier lists under name and name + 3 stay in place.
    if (!body || (body->bodyType != Body::NURBS && body->bodyType != Body::FlatPanels)) return;
    GLRecorder lines, filled;
    RecordBodyMesh(*body, style, lines, filled);
    CompileList(gl, lines, name);
    CompileList(gl, filled, name + 3);
}

void BuildPanelMeshLists(QOpenGLFunctions_1_1 *gl, GLuint name, int panelCount, const Panel *panels,
                         const Vector3d *nodes, int nodeCount, const QColor &lineColor,
                         const QColor &fillColor, bool fill)
{
    GLRecorder lines, filled;
    RecordPanelMesh(panelCount, panels, nodes, nodeCount, lineColor, fillColor, fill, lines, filled);
    CompileList(gl, lines, name);
    // With fill off, list name + 1 is neither rebuilt nor emptied and keeps whatever it held
    // before.
    if (fill) CompileList(gl, filled, name + 1);
}

void BuildPanelNormalsList(QOpenGLFunctions_1_1 *gl, GLuint name, int panelCount, const Panel *panels)
{
    GLRecorder list;
    RecordPanelNormals(panelCount, panels, list);
    CompileList(gl, list, name);
}

void BuildVortexList(QOpenGLFunctions_1_1 *gl, GLuint name, int panelCount, const Panel *panels,
                     const Vector3d *nodes, int nodeCount, bool horseshoe)
{
    GLRecorder list;
    RecordVortices(panelCount, panels, nodes, nodeCount, horseshoe, list);
    // Stipple is switched on before the list opens; the list itself switches it off at its end.
    gl->glEnable(GL_LINE_STIPPLE);
    // A pattern with all 16 bits set draws an unbroken line. Both stipple calls act on the context
    // at once and do not become part of the list.
    gl->glLineStipple(1, 0xFFFF);
    CompileList(gl, list, name);
}

namespace {

// Runs the callable to its end on a fresh recorder before a list is opened. The lambdas below may
// therefore capture by reference, as they are not kept after the call. A callable that records
// nothing still compiles an empty list, which replaces the old content.
template <class Record> void recordAndCompile(QOpenGLFunctions_1_1 *gl, GLuint name, Record record)
{
    GLRecorder list;
    record(list);
    CompileList(gl, list, name);
}

} // namespace

// The name is fixed, so a context holds one such list and each build replaces the last.
void BuildLiftForceList(QOpenGLFunctions_1_1 *gl, const WOpp &opp, const ForceReference &ref, double liftScale,
                        const LineStyle3D &style)
{
    recordAndCompile(gl, GLList::LiftForce, [&](GLRecorder &l) { RecordLiftForce(opp, ref, liftScale, style, l); });
}

void BuildMomentArcList(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, const ForceReference &ref,
                        double liftScale, const LineStyle3D &style)
{
    recordAndCompile(gl, GLList::MomentArcs,
                     [&](GLRecorder &l) { RecordMomentArcs(wing, opp, ref, liftScale, style, l); });
}

void BuildLiftLineList(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, const ForceReference &ref,
                       double liftScale, const LineStyle3D &style, GLuint name)
{
    recordAndCompile(gl, name, [&](GLRecorder &l) { RecordLiftLine(wing, opp, ref, liftScale, style, l); });
}

// Needs two recorders, one for each surface, so it does not use recordAndCompile. With name 20 the
// upper line is list 20 and the lower one list 24.
void BuildTransitionLists(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, const LineStyle3D &top,
                          const LineStyle3D &bottom, GLuint name)
{
    GLRecorder upper, lower;
    RecordTransitions(wing, opp, top, bottom, upper, lower);
    CompileList(gl, upper, name);
    CompileList(gl, lower, name + 4);
}

// Induced and viscous drag share one list, and the two flags are applied while recording.
// Switching either of them, or changing the scale, takes a rebuild.
void BuildDragLineList(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, const ForceReference &ref,
                       double dragScale, bool induced, bool viscous, const LineStyle3D &inducedStyle,
                       const LineStyle3D &viscousStyle, GLuint name)
{
    recordAndCompile(gl, name, [&](GLRecorder &l) {
        RecordDragLines(wing, opp, ref, dragScale, induced, viscous, inducedStyle, viscousStyle, l);
    });
}

void BuildDownwashList(QOpenGLFunctions_1_1 *gl, const Wing &wing, const WOpp &opp, double velocityScale,
                       const LineStyle3D &style, GLuint name)
{
    recordAndCompile(gl, name, [&](GLRecorder &l) { RecordDownwash(wing, opp, velocityScale, style, l); });
}

void BuildPanelForceList(QOpenGLFunctions_1_1 *gl, const Panel *panels, int panelCount, const float *cp,
                         int cpCount, double qDyn, double liftScale, bool vortexLattice)
{
    recordAndCompile(gl, GLList::PanelForces, [&](GLRecorder &l) {
        // With either array missing the list is still compiled, but empty, so forces from an
        // earlier operating point do not stay on screen.
        if (panels && cp) RecordPanelForces(panels, panelCount, cp, cpCount, qDyn, liftScale, vortexLattice, l);
    });
}

// The two legend limits are both input and output: with autoScale off they are used as given, with
// it on they are overwritten for the caller as well, who can then label the legend to match.
void BuildCpColorList(QOpenGLFunctions_1_1 *gl, const Vector3d *nodes, int nodeCount, const Panel *panels,
                      int panelCount, const float *cp, int cpCount, bool autoScale, double &legendMin,
                      double &legendMax)
{
    recordAndCompile(gl, GLList::CpColors, [&](GLRecorder &l) {
        // Leaves only the lambda. An empty list is still compiled and the legend limits stay
        // unchanged.
        if (!nodes || !panels || !cp) return;
        const CpNodeMap map = CpNodeAverages(nodes, nodeCount, panels, panelCount, cp, cpCount);
        // The limits must be set before the colours are recorded, since these use them. If the
        // node averages run from -1.2 to 0.8, those become the limits. Without data the old limits
        // stay.
        if (autoScale && map.hasData()) {
            legendMin = map.min;
            legendMax = map.max;
        }
        RecordCpColors(map, nodes, nodeCount, panels, panelCount, legendMin, legendMax, l);
    });
}

// The size is passed to the recording, so a resized view has to build the bar again.
void BuildCpLegendBarList(QOpenGLFunctions_1_1 *gl, int width, int height)
{
    recordAndCompile(gl, GLList::CpLegendBar, [&](GLRecorder &l) { RecordCpLegendBar(width, height, l); });
}
