/*
 * Runs the paint cycle of an OpenGL 1.x view and lends its owner helpers for coordinates, light, a
 * sphere, arcball lists, axes and text. resizeGL stores the rectangle and view units that
 * ClientToGL and GLToClient read later. paintGL fetches the GL functions, resets leftover state,
 * sets a square viewport with a matching projection, lets the owner draw and then paints the
 * queued texts. renderText therefore just queues, and its result appears when the owner's drawing
 * is done. The GL helpers share m_pGL and do nothing while it is null, so they belong inside a
 * callback with the context current.
 */
#include "view3d/ThreeDWidget.h"

#include "core/MathConstants.h"
#include "view3d/ArcBall.h"
#include "view3d/GLLightDlg.h"
#include "view3d/gl/GLGeometry.h"

#include <QContextMenuEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>

#include <algorithm>
#include <cmath>


QSurfaceFormat ThreeDWidget::compatibilityFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    return format;
}

ThreeDWidget::ThreeDWidget(QWidget *parent)
    : QOpenGLWidget(parent), pParent(parent)
{
    // The format must be set before the context is created; a later change does not reach an
    // existing context.
    setFormat(compatibilityFormat());
    setAutoFillBackground(false);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // The view takes keyboard focus by tab, click or wheel; without focus no key event would reach
    // forward.
    setFocusPolicy(Qt::WheelFocus);
}

// The shorter side overhangs equally at both ends: 800 x 600 gives side 800 and origin (0, -100),
// so the scene keeps its proportions and is cropped, not squeezed.
QRect ThreeDWidget::squareViewport(int w, int h)
{
    const int side = std::max(w, h);
    return QRect((w - side) / 2, (h - side) / 2, side, side);
}

// The half-size of the shorter side is the aspect ratio: 800 x 600 gives left -1, right 1, top
// 0.75, bottom -0.75. A 0 x 0 window keeps all four at zero.
ThreeDWidget::ViewRect ThreeDWidget::viewRect(int w, int h)
{
    ViewRect r;
    if (w > h) {
        r.left = -1.0;
        r.right = 1.0;
        r.top = double(h) / double(w);
        r.bottom = -r.top;
    } else if (h > 0) {
        r.left = -double(w) / double(h);
        r.right = -r.left;
        r.top = 1.0;
        r.bottom = -1.0;
    }
    return r;
}

void ThreeDWidget::initializeGL()
{
    m_pGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context());
    if (m_pGL) {
        m_pGL->initializeOpenGLFunctions();
        m_pGL->glClearColor(0.1f, 0.0784f, 0.1569f, 1.0f);
    }
    // A new context (first show, or a move to another window) holds no list yet.
    if (ownerKnown()) m_pOwner->GLInit(this);
}

void ThreeDWidget::resizeGL(int width, int height)
{
    // The rectangle is in the parent's logical pixels, not device pixels. The two conversions use
    // just its size, so the widget's position drops out.
    rCltRect = geometry();
    GLViewRect = viewRect(width, height);
    if (ownerKnown()) m_pOwner->GLResize(this, width, height);
}

void ThreeDWidget::resetState()
{
    // A QPainter may have run in this context since the last paint.
    QOpenGLFunctions *f = context()->functions();
    // A program left bound would replace the fixed pipeline, and a bound buffer would turn client
    // array pointers into buffer offsets.
    f->glUseProgram(0);
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    f->glDisable(GL_SCISSOR_TEST);
    f->glDisable(GL_BLEND);
    f->glDisable(GL_TEXTURE_2D);
    f->glDisable(GL_STENCIL_TEST);
    // glClear obeys the write masks and the scissor box, so these resets have to precede the clear
    // in paintGL.
    f->glDepthMask(GL_TRUE);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f->glFrontFace(GL_CCW);
}

void ThreeDWidget::paintGL()
{
    // Fetched anew so that the pointer belongs to the context of this paint; on null the frame is
    // left undrawn.
    m_pGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context());
    m_Texts.clear();
    if (!m_pGL) return;
    resetState();

    // The toolkit sets the viewport to the whole widget before every paint.
    const qreal dpr = devicePixelRatioF();
    // Scaled to device pixels first, as glViewport expects: 800 x 600 at ratio 2 gives origin (0,
    // -200) and side 1600.
    const QRect vp = squareViewport(int(std::lround(width() * dpr)), int(std::lround(height() * dpr)));
    m_pGL->glViewport(vp.x(), vp.y(), vp.width(), vp.height());
    m_pGL->glMatrixMode(GL_PROJECTION);
    m_pGL->glLoadIdentity();
    // Equal x and y ranges on a square viewport give one unit the same pixel length both ways.
    m_pGL->glOrtho(-1, 1, -1, 1, -100, 100);
    m_pGL->glMatrixMode(GL_MODELVIEW);
    m_pGL->glLoadIdentity();

    // Sets the colour texts get if the owner picks none, because renderText reads the current GL
    // colour.
    m_pGL->glColor3d(textColor.redF(), textColor.greenF(), textColor.blueF());
    if (!ownerKnown()) return;
    m_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_pOwner->GLDraw(this);
    flushTexts();
}

void ThreeDWidget::flushTexts()
{
    if (m_Texts.isEmpty()) return;
    // The painter's engine draws with whatever fixed-pipeline state the scene left.
    if (m_pGL) {
        // The painter fills triangles, so a line polygon mode left by the scene would show up in
        // the glyphs.
        m_pGL->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        for (GLenum cap : {GL_LINE_STIPPLE, GL_CULL_FACE, GL_DEPTH_TEST, GL_LIGHTING, GL_COLOR_MATERIAL,
                           GL_POLYGON_OFFSET_FILL, GL_POLYGON_SMOOTH, GL_CLIP_PLANE1})
            m_pGL->glDisable(cap);
        m_pGL->glLineWidth(1.f);
    }
    // Opened after the owner has finished, so the painter's own state changes cannot disturb the
    // scene; resetState clears them at the next paint.
    QPainter painter(this);
    for (const QueuedText &t : m_Texts) {
        painter.setFont(t.font);
        painter.setPen(t.color);
        painter.drawText(t.position, t.text);
    }
    painter.end();
    m_Texts.clear();
}

// Projects at once with the matrices in force, so later matrix changes do not move the text. Call
// it outside glBegin/glEnd, where glGet is not allowed. It is not stored in a display list being
// compiled, and a point that cannot be projected is dropped.
void ThreeDWidget::renderText(double x, double y, double z, const QString &text, const QFont &font)
{
    if (!m_pGL) return;
    double modelView[16], projection[16];
    int viewport[4];
    m_pGL->glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    m_pGL->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    m_pGL->glGetIntegerv(GL_VIEWPORT, viewport);
    double wx, wy, wz;
    if (!ProjectPoint(Vector3d(x, y, z), modelView, projection, viewport, wx, wy, wz)) return;
    GLfloat c[4];
    m_pGL->glGetFloatv(GL_CURRENT_COLOR, c);
    const qreal dpr = devicePixelRatioF();
    const double deviceHeight = height() * dpr;
    // GL counts y upwards in device pixels, the painter downwards in logical ones. With height
    // 600, ratio 2 and wy 900, y becomes (1200 - 900) / 2 = 150.
    m_Texts.push_back({QPointF(wx / dpr, (deviceHeight - wy) / dpr), text, font,
                       QColor::fromRgbF(c[0], c[1], c[2], c[3])});
}

void ThreeDWidget::renderText(int x, int y, const QString &text, const QFont &font)
{
    QColor color = textColor;
    if (m_pGL) {
        GLfloat c[4];
        m_pGL->glGetFloatv(GL_CURRENT_COLOR, c);
        color = QColor::fromRgbF(c[0], c[1], c[2], c[3]);
    }
    m_Texts.push_back({QPointF(x, y), text, font, color});
}

// Divides both axes by the longer half-size, matching viewRect: in 800 x 600, pixel (400, 0) gives
// x = 0, y = 300 / 400 = 0.75. An empty rectangle leaves real unchanged, and z is not written in
// either case.
void ThreeDWidget::ClientToGL(const QPoint &point, Vector3d &real) const
{
    // QRect::right() is left + width - 1, hence the + 1 to get the full width.
    const double hw = (rCltRect.right() - rCltRect.left() + 1) / 2.0;
    const double hh = (rCltRect.bottom() - rCltRect.top() + 1) / 2.0;
    const double m = std::max(hw, hh);
    if (m <= 0.0) return;
    real.x = (point.x() - hw) / m;
    real.y = -(point.y() - hh) / m;
}

// Inverse of ClientToGL: in 800 x 600, (0, 0.75) gives px = (0 + 1) / 2 * 800 = 400 and py = 0.
// Fractions are cut off towards zero.
QPoint ThreeDWidget::GLToClient(double x, double y) const
{
    const double HW = (GLViewRect.right - GLViewRect.left) / 2.0;
    const double HH = (GLViewRect.top - GLViewRect.bottom) / 2.0;
    const double size = HH < HW ? rCltRect.width() : rCltRect.height();
    const double px = (x + HW) / 2.0 * size, py = (HH - y) / 2.0 * size;
    // Converting a double outside the int range is undefined, so values are clamped first and NaN
    // or infinity becomes 0.
    auto toInt = [](double v) { return std::isfinite(v) ? int(std::max(-1.0e9, std::min(1.0e9, v))) : 0; };
    return QPoint(toInt(px), toInt(py));
}

// Reads the light dialog's shared values at each call, so a change there shows at the next call.
// The state set here stays in force afterwards.
void ThreeDWidget::GLSetupLight(double offsetY, double lightFactor)
{
    QOpenGLFunctions_1_1 *f = m_pGL;
    if (!f) return;
    const GLLightValues &v = GLLightDlg::s_Values;
    f->glEnable(GL_LIGHTING);
    f->glEnable(GL_LIGHT0);
    for (GLenum l = GL_LIGHT1; l <= GL_LIGHT7; ++l) f->glDisable(l);

    // The factor can dim the light but not raise it above the set values: 0.5 halves all three
    // components, 3 counts as 1.
    const float k = float(std::min(lightFactor, 1.0));
    const GLfloat ambient[4] = {k * v.Ambient * v.Red, k * v.Ambient * v.Green, k * v.Ambient * v.Blue, 1.f};
    const GLfloat diffuse[4] = {k * v.Diffuse * v.Red, k * v.Diffuse * v.Green, k * v.Diffuse * v.Blue, 1.f};
    const GLfloat specular[4] = {k * v.Specular * v.Red, k * v.Specular * v.Green,
                                 k * v.Specular * v.Blue, 1.f};
    // With w = 1 this is a point in space, which GL transforms by the modelview matrix current at
    // this call.
    const GLfloat position[4] = {v.XLight, float(v.YLight + offsetY), v.ZLight, 1.f};
    f->glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    f->glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    f->glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    f->glLightfv(GL_LIGHT0, GL_POSITION, position);

    // With colour material on, ambient and diffuse follow glColor, so matAmbient and matDiffuse
    // below have no effect.
    if (v.ColorMaterial) {
        f->glEnable(GL_COLOR_MATERIAL);
        f->glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    } else {
        f->glDisable(GL_COLOR_MATERIAL);
    }
    const GLfloat matSpecular[4] = {v.MatSpecular, v.MatSpecular, v.MatSpecular, 1.f};
    const GLfloat matAmbient[4] = {v.MatAmbient, v.MatAmbient, v.MatAmbient, 1.f};
    const GLfloat matDiffuse[4] = {v.MatDiffuse, v.MatDiffuse, v.MatDiffuse, 1.f};
    const GLfloat matEmission[4] = {v.MatEmission, v.MatEmission, v.MatEmission, 1.f};
    f->glMaterialfv(GL_FRONT, GL_SPECULAR, matSpecular);
    f->glMaterialfv(GL_FRONT, GL_AMBIENT, matAmbient);
    f->glMaterialfv(GL_FRONT, GL_DIFFUSE, matDiffuse);
    f->glMaterialfv(GL_FRONT, GL_EMISSION, matEmission);
    // GL accepts shininess in 0..128 only.
    f->glMateriali(GL_FRONT, GL_SHININESS, std::clamp(v.MatShininess, 0, 128));

    v.DepthTest ? f->glEnable(GL_DEPTH_TEST) : f->glDisable(GL_DEPTH_TEST);
    v.CullFaces ? f->glEnable(GL_CULL_FACE) : f->glDisable(GL_CULL_FACE);
    v.Smooth ? f->glEnable(GL_POLYGON_SMOOTH) : f->glDisable(GL_POLYGON_SMOOTH);
    f->glShadeModel(v.Shade ? GL_SMOOTH : GL_FLAT);
    // The option's name says the opposite of what it does.
    f->glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, v.LocalView ? 0 : 1);
    f->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

void ThreeDWidget::GLRenderSphere(const QColor &color, double radius, int nLong, int nLat)
{
    QOpenGLFunctions_1_1 *f = m_pGL;
    if (!f) return;
    f->glDisable(GL_TEXTURE_2D);
    f->glPolygonMode(GL_FRONT, GL_FILL);
    f->glBegin(GL_TRIANGLES);
    f->glColor3d(color.redF(), color.greenF(), color.blueF());
    // One normal serves all corners of a facet, so the facets stay visible even under smooth
    // shading.
    for (const SphereFacet &facet : SphereFacets(radius, nLong, nLat)) {
        f->glNormal3d(facet.normal.x, facet.normal.y, facet.normal.z);
        for (const Vector3d &p : facet.corners) f->glVertex3d(p.x, p.y, p.z);
    }
    f->glEnd();
}

// Compiles two lists without drawing them. The scale s is baked into the vertices, so a new scale
// needs a new call. Running the lists leaves their polygon mode, colour and line width in force.
void ThreeDWidget::GLCreateArcballList(ArcBall &arcBall, double s)
{
    QOpenGLFunctions_1_1 *f = m_pGL;
    if (!f) return;
    arcBall.SetSphere(0.45, Vector3d(0, 0, 1), Vector3d(0, 1, 0));
    const double R = arcBall.Radius;
    const double toRad = PI / 180.0;

    f->glNewList(1414, GL_COMPILE);
    f->glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    f->glColor3d(0.3, 0.3, 0.5);
    f->glLineWidth(1.0);
    // Six meridians 60 degrees apart around the y axis, each in two strips from 1.8 to 86.4
    // degrees, which leaves gaps at the equator and the poles.
    for (int k = 0; k < 6; ++k) {
        const double phi = k * 60.0 * toRad;
        for (int sign = 1; sign >= -1; sign -= 2) {
            f->glBegin(GL_LINE_STRIP);
            for (int j = 1; j <= 48; ++j) {
                const double theta = sign * j * 1.8 * toRad;
                f->glVertex3d(s * R * std::cos(theta) * std::cos(phi), s * R * std::sin(theta),
                              s * R * std::cos(theta) * std::sin(phi));
            }
            f->glEnd();
        }
    }
    // The equator runs both ways from 5 to 170 degrees, leaving it open around the x axis at both
    // ends.
    for (int sign = 1; sign >= -1; sign -= 2) {
        f->glBegin(GL_LINE_STRIP);
        for (int j = 1; j <= 34; ++j) {
            const double alpha = sign * j * 5.0 * toRad;
            f->glVertex3d(s * R * std::cos(alpha), 0.0, s * R * std::sin(alpha));
        }
        f->glEnd();
    }
    f->glEndList();

    f->glNewList(1415, GL_COMPILE);
    f->glPolygonMode(GL_FRONT, GL_LINE);
    f->glColor3d(0.3, 0.1, 0.2);
    f->glLineWidth(2.0);
    f->glBegin(GL_LINE_STRIP);
    // Two arcs cross at (s * R, 0, 0): j = 0 is -30 degrees, j = 10 is 0 and j = 19 is 27.
    for (int j = 0; j < 20; ++j) {
        const double alpha = (-30.0 + 3.0 * j) * toRad;
        f->glVertex3d(s * R * std::cos(alpha), s * R * std::sin(alpha), 0.0);
    }
    f->glEnd();
    f->glBegin(GL_LINE_STRIP);
    for (int j = 0; j < 20; ++j) {
        const double alpha = (-30.0 + 3.0 * j) * toRad;
        f->glVertex3d(s * R * std::cos(alpha), 0.0, s * R * std::sin(alpha));
    }
    f->glEnd();
    f->glEndList();
}

// Axes run from -L to L. For length 1 the tip is at 0.6, and the arrow strokes end at 0.588 along
// the axis and 0.009 to each side.
void ThreeDWidget::GLDrawAxes(double length, const QColor &color, int style, int width)
{
    QOpenGLFunctions_1_1 *f = m_pGL;
    if (!f) return;
    const double L = 0.6 * length;
    f->glPolygonMode(GL_FRONT, GL_LINE);
    f->glLineWidth(GLfloat(width));
    f->glColor3d(color.redF(), color.greenF(), color.blueF());
    f->glEnable(GL_LINE_STIPPLE);
    f->glLineStipple(1, StipplePattern(style));

    struct Axis
    {
        Vector3d tip, arrow1, arrow2;
        const char *label;
    };
    const Axis axes[3] = {
        {{L, 0, 0}, {0.98 * L, 0.015 * L, 0.015 * L}, {0.98 * L, -0.015 * L, -0.015 * L}, "X"},
        {{0, L, 0}, {0.015 * L, 0.98 * L, 0.015 * L}, {-0.015 * L, 0.98 * L, -0.015 * L}, "Y"},
        {{0, 0, L}, {0.015 * L, 0.015 * L, 0.98 * L}, {-0.015 * L, -0.015 * L, 0.98 * L}, "Z"},
    };
    for (const Axis &a : axes) {
        // Switched on again for each axis, because the pass before ended by switching it off.
        f->glEnable(GL_LINE_STIPPLE);
        f->glBegin(GL_LINES);
        f->glVertex3d(-a.tip.x, -a.tip.y, -a.tip.z);
        f->glVertex3d(a.tip.x, a.tip.y, a.tip.z);
        f->glEnd();
        f->glBegin(GL_LINES);
        f->glVertex3d(a.tip.x, a.tip.y, a.tip.z);
        f->glVertex3d(a.arrow1.x, a.arrow1.y, a.arrow1.z);
        f->glVertex3d(a.tip.x, a.tip.y, a.tip.z);
        f->glVertex3d(a.arrow2.x, a.arrow2.y, a.arrow2.z);
        f->glEnd();
        f->glDisable(GL_LINE_STIPPLE);
        // The label is placed after glEnd, since renderText queries GL, and it takes the axis
        // colour as the current one.
        renderText(a.tip.x, a.tip.y, a.tip.z, a.label, textFont);
    }
}

// An ignored key, mouse or wheel event is passed on by Qt to the parent widget.
void ThreeDWidget::forward(QEvent *event)
{
    if (ownerKnown()) m_pOwner->GLInput(this, event);
    else event->ignore();
}

void ThreeDWidget::keyPressEvent(QKeyEvent *event) { forward(event); }
void ThreeDWidget::keyReleaseEvent(QKeyEvent *event) { forward(event); }
void ThreeDWidget::mousePressEvent(QMouseEvent *event) { forward(event); }
void ThreeDWidget::mouseReleaseEvent(QMouseEvent *event) { forward(event); }
void ThreeDWidget::mouseDoubleClickEvent(QMouseEvent *event) { forward(event); }
void ThreeDWidget::mouseMoveEvent(QMouseEvent *event) { forward(event); }
void ThreeDWidget::wheelEvent(QWheelEvent *event) { forward(event); }

// The tests run left to right, so the owner is asked for a menu just when it is known and is not
// the wing editor.
void ThreeDWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // The wing editor has no context menu of its own.
    if (!ownerKnown() || iOwner == ThreeDOwner::WingEditor || !m_pOwner->GLContextMenu(this, event))
        event->ignore();
}
