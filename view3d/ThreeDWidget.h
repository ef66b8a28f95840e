#pragma once
// The OpenGL view. It draws nothing itself: GL callbacks and input go to its owner (the wing and
// plane module for the main window's view, an editor dialog for the editors' own views).
// It asks for a compatibility profile so that OpenGL 1.x display lists keep working.

#include <QEvent>
#include <QOpenGLWidget>

class QVentrix;
class ThreeDWidget;

class ThreeDOwner
{
public:
    virtual ~ThreeDOwner() = default;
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

    static QWidget *s_pMainFrame;
    static QVentrix *s_pVentrix;

    void setOwner(ThreeDOwner *owner) { m_pOwner = owner; }
    ThreeDOwner *owner() const { return m_pOwner; }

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

    ThreeDOwner *m_pOwner = nullptr;
};
