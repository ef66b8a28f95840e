#include "view3d/ThreeDWidget.h"

#include <QContextMenuEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

QWidget *ThreeDWidget::s_pMainFrame = nullptr;
QVentrix *ThreeDWidget::s_pVentrix = nullptr;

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
    : QOpenGLWidget(parent)
{
    setFormat(compatibilityFormat());
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
}

void ThreeDWidget::initializeGL()
{
    if (m_pOwner) m_pOwner->GLInit(this);
}

void ThreeDWidget::paintGL()
{
    if (m_pOwner) {
        m_pOwner->GLDraw(this);
        return;
    }
    QOpenGLFunctions *gl = context()->functions();
    gl->glClearColor(0.f, 0.f, 0.f, 1.f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ThreeDWidget::resizeGL(int width, int height)
{
    if (m_pOwner) m_pOwner->GLResize(this, width, height);
}

void ThreeDWidget::forward(QEvent *event)
{
    if (m_pOwner) m_pOwner->GLInput(this, event);
    else event->ignore();
}

void ThreeDWidget::keyPressEvent(QKeyEvent *event) { forward(event); }
void ThreeDWidget::keyReleaseEvent(QKeyEvent *event) { forward(event); }
void ThreeDWidget::mousePressEvent(QMouseEvent *event) { forward(event); }
void ThreeDWidget::mouseReleaseEvent(QMouseEvent *event) { forward(event); }
void ThreeDWidget::mouseDoubleClickEvent(QMouseEvent *event) { forward(event); }
void ThreeDWidget::mouseMoveEvent(QMouseEvent *event) { forward(event); }
void ThreeDWidget::wheelEvent(QWheelEvent *event) { forward(event); }

void ThreeDWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_pOwner || !m_pOwner->GLContextMenu(this, event)) event->ignore();
}
