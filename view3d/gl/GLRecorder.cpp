#include "view3d/gl/GLRecorder.h"

void GLRecorder::compile(QOpenGLFunctions_1_1 *gl, GLuint name) const
{
    gl->glNewList(name, GL_COMPILE);
    replay(gl);
    gl->glEndList();
}

void GLRecorder::replay(QOpenGLFunctions_1_1 *gl) const
{
    for (const Command &c : m_Commands) {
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

std::vector<GLRecorder::Primitive> GLRecorder::primitives() const
{
    std::vector<Primitive> out;
    Vector3d normal(0, 0, 1);
    QColor color(255, 255, 255);
    Primitive *open = nullptr;
    for (const Command &c : m_Commands) {
        switch (c.op) {
        case Op::Color3: color = QColor::fromRgbF(float(c.v[0]), float(c.v[1]), float(c.v[2])); break;
        case Op::Color4:
            color = QColor::fromRgbF(float(c.v[0]), float(c.v[1]), float(c.v[2]), float(c.v[3]));
            break;
        case Op::Normal: normal.Set(c.v[0], c.v[1], c.v[2]); break;
        case Op::Begin:
            out.push_back(Primitive());
            open = &out.back();
            open->mode = c.e1;
            open->color = color;
            break;
        case Op::End: open = nullptr; break;
        case Op::Vertex:
            if (open) {
                open->vertices.emplace_back(c.v[0], c.v[1], c.v[2]);
                open->normals.push_back(normal);
            }
            break;
        default: break;
        }
    }
    return out;
}

int GLRecorder::lastState(GLenum cap) const
{
    int state = -1;
    for (const Command &c : m_Commands) {
        if (c.op == Op::Enable && c.e1 == cap) state = 1;
        else if (c.op == Op::Disable && c.e1 == cap) state = 0;
    }
    return state;
}
