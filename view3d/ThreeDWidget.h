#pragma once
// The OpenGL view. It draws nothing itself: GL callbacks and input go to its owner (the wing and
// plane module for the main window's view, an editor dialog for the editors' own views).
// It asks for a compatibility profile so that OpenGL 1.x display lists keep working, and carries
// the fixed-pipeline helpers its owners share: pixel and view coordinates, light, sphere,
// arcball lists, axes and texts placed in 3-D.

#include "core/Vector3d.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QOpenGLWidget>
#include <QVector>

class ArcBall;
class QOpenGLFunctions_1_1;

class ThreeDWidget;

class ThreeDOwner
{
public:
    // What owns a view; events of a view whose kind is none of these are dropped.
    enum Kind { Module = 0, BodyEditor = 1, WingEditor = 2 };

    virtual ~ThreeDOwner() = default;
    // Called with the context current: at every new context (the owner marks its lists stale),
    // and at every paint, after the square viewport is set and the buffers are cleared.
    virtual void GLInit(ThreeDWidget *) {}
    virtual void GLDraw(ThreeDWidget *view) = 0;
    virtual void GLResize(ThreeDWidget *, int /*width*/, int /*height*/) {}
    // Key, mouse and wheel events, unchanged; an owner that does not use one ignores it.
    virtual void GLInput(ThreeDWidget *, QEvent *event) { event->ignore(); }
    // Shows the owner's context menu for its current view; false when it has none.
    virtual bool GLContextMenu(ThreeDWidget *, QContextMenuEvent *) { return false; }
};

class ThreeDWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit ThreeDWidget(QWidget *parent = nullptr);

    void setOwner(ThreeDOwner *owner, int kind = ThreeDOwner::Module)
    {
        m_pOwner = owner;
        iOwner = kind;
    }
    ThreeDOwner *owner() const { return m_pOwner; }

    struct ViewRect
    {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    };

    QWidget *pParent = nullptr;
    QRect rCltRect;           // the widget's rectangle at the last resize
    ViewRect GLViewRect;      // the view units the window shows; its longer half-size is 1
    int iOwner = ThreeDOwner::Module;

    // The square viewport, centred, as large as the longer side, in device pixels.
    static QRect squareViewport(int width, int height);
    static ViewRect viewRect(int width, int height);

    void ClientToGL(const QPoint &point, Vector3d &real) const;
    QPoint GLToClient(double x, double y) const;

    // The functions of the current paint; valid while the context is current.
    QOpenGLFunctions_1_1 *gl() const { return m_pGL; }

    void GLSetupLight(double offsetY, double lightFactor);
    void GLRenderSphere(const QColor &color, double radius, int nLong, int nLat);
    void GLCreateArcballList(ArcBall &arcBall, double scale);
    void GLDrawAxes(double length, const QColor &color, int style, int width);

    // Texts written at a model point (projected with the current matrices, in the current GL
    // colour) or at a widget pixel; they are painted over the scene when the paint ends.
    void renderText(double x, double y, double z, const QString &text, const QFont &font = QFont());
    void renderText(int x, int y, const QString &text, const QFont &font = QFont());

    QColor textColor = Qt::white;
    QFont textFont;

    // The compatibility-profile format every 3-D view uses.
    static QSurfaceFormat compatibilityFormat();

    void contextMenuEvent(QContextMenuEvent *event) override;

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int width, int height) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void forward(QEvent *event);
    bool ownerKnown() const { return m_pOwner && iOwner >= 0 && iOwner <= 2; }
    void resetState();
    void flushTexts();

    struct QueuedText
    {
        QPointF position;
        QString text;
        QFont font;
        QColor color;
    };

    ThreeDOwner *m_pOwner = nullptr;
    QOpenGLFunctions_1_1 *m_pGL = nullptr;
    QVector<QueuedText> m_Texts;
};
