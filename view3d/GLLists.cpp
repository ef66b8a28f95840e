#include "view3d/GLLists.h"

#include "plane/Body.h"
#include "plane/Wing.h"
#include "view3d/W3dPrefsDlg.h"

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
    gl->glNewList(name, GL_COMPILE);
    ReplayList(gl, record);
    gl->glEndList();
}

BodyDrawStyle BodyStyleFromPrefs(bool alphaChannel, const QColor &background)
{
    BodyDrawStyle s;
    s.alphaChannel = alphaChannel;
    s.outline = W3dPrefsDlg::Outline;
    s.vlmColor = W3dPrefsDlg::VLM.color;
    s.background = background;
    return s;
}

void BuildWingGeometryLists(QOpenGLFunctions_1_1 *gl, const WingDrawStyle &style, const Wing *wing, GLuint name,
                            const Body *body)
{
    if (!wing) return;
    GLRecorder surface, outline;
    RecordWingGeometry(*wing, body, style, surface, outline);
    CompileList(gl, surface, name);
    CompileList(gl, outline, name + 4);
}

void BuildFlatBodyList(QOpenGLFunctions_1_1 *gl, const BodyDrawStyle &style, GLuint name, const Body *body)
{
    if (!body) return;
    GLRecorder shaded, outline;
    RecordFlatBody(*body, style, shaded, outline);
    CompileList(gl, shaded, name);
    CompileList(gl, outline, name + 3);
}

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
    gl->glLineStipple(1, 0xFFFF);
    CompileList(gl, list, name);
}
