#pragma once
// A display list held in memory before it is compiled. The builders write their state changes
// and primitives here, away from any GL context, so that the geometry can be computed (and
// checked) outside paintGL; the view replays the record into a named GL list.

#include "core/Vector3d.h"

#include <QColor>
#include <qopengl.h>

#include <vector>

class GLRecorder
{
public:
    enum class Op : unsigned char {
        Enable, Disable, PolygonMode, PolygonOffset, LineWidth, LineStipple, Color3, Color4,
        BlendFunc, Begin, End, Normal, Vertex
    };
    struct Command
    {
        Op op;
        GLenum e1 = 0, e2 = 0;
        double v[4] = {0, 0, 0, 0};
    };

    // One primitive as drawn, for inspection: every vertex with the normal that held for it.
    struct Primitive
    {
        GLenum mode = 0;
        QColor color;
        std::vector<Vector3d> vertices;
        std::vector<Vector3d> normals;
    };

    void clear() { m_Commands.clear(); }
    bool isEmpty() const { return m_Commands.empty(); }
    const std::vector<Command> &commands() const { return m_Commands; }

    void enable(GLenum cap) { push(Op::Enable, cap); }
    void disable(GLenum cap) { push(Op::Disable, cap); }
    void polygonMode(GLenum face, GLenum mode) { push(Op::PolygonMode, face, mode); }
    void polygonOffset(double factor, double units) { push(Op::PolygonOffset, 0, 0, factor, units); }
    void lineWidth(double width) { push(Op::LineWidth, 0, 0, width); }
    void lineStipple(int factor, unsigned short pattern)
    {
        push(Op::LineStipple, GLenum(factor), GLenum(pattern));
    }
    void color(double r, double g, double b) { push(Op::Color3, 0, 0, r, g, b); }
    void color(double r, double g, double b, double a) { push(Op::Color4, 0, 0, r, g, b, a); }
    void color(const QColor &c) { color(c.redF(), c.greenF(), c.blueF()); }
    void blendFunc(GLenum src, GLenum dst) { push(Op::BlendFunc, src, dst); }
    void begin(GLenum mode) { push(Op::Begin, mode); }
    void end() { push(Op::End); }
    void normal(const Vector3d &n) { push(Op::Normal, 0, 0, n.x, n.y, n.z); }
    void vertex(const Vector3d &p) { push(Op::Vertex, 0, 0, p.x, p.y, p.z); }

    std::vector<Primitive> primitives() const;
    // The state value last set for an enable cap: 1 on, 0 off, -1 never set.
    int lastState(GLenum cap) const;

private:
    void push(Op op, GLenum e1 = 0, GLenum e2 = 0, double a = 0, double b = 0, double c = 0,
              double d = 0)
    {
        Command cmd;
        cmd.op = op;
        cmd.e1 = e1;
        cmd.e2 = e2;
        cmd.v[0] = a;
        cmd.v[1] = b;
        cmd.v[2] = c;
        cmd.v[3] = d;
        m_Commands.push_back(cmd);
    }

    std::vector<Command> m_Commands;
};
