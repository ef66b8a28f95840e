/*
 * Reads a recorded command list back without a GL context, by replaying it in order while tracking
 * the current state.
 */
#include "view3d/gl/GLRecorder.h"

std::vector<GLRecorder::Primitive> GLRecorder::primitives() const
{
    std::vector<Primitive> out;
    // Normal and colour start at GL's own initial values, for records that draw before setting
    // them.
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
            // This pointer stays valid only until the next push_back into out, which is why each
            // Begin takes it afresh.
            open = &out.back();
            open->mode = c.e1;
            // The colour is captured once here; a change before End shows only in the next
            // primitive.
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
