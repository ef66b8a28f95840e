#include "planemodule/QVentrix.h"

#include "view3d/GLLightDlg.h"
#include "widgets/ModuleHost.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSettings>
#include <QToolButton>

ModuleHost *QVentrix::s_pMainFrame = nullptr;
QWidget *QVentrix::s_pTwoDWidget = nullptr;
ThreeDWidget *QVentrix::s_pThreeDWidget = nullptr;

QVentrix::QVentrix(QWidget *parent)
    : QWidget(parent)
{
    CreateLLTDialog();
}

bool QVentrix::LoadSettings(QSettings &settings)
{
    settings.beginGroup("Ventrix");
    LoadLLTSettings(settings);
    settings.endGroup();
    GLLightDlg::LoadSettings(settings);
    return true;
}

void QVentrix::SaveSettings(QSettings &settings)
{
    settings.beginGroup("Ventrix");
    SaveLLTSettings(settings);
    settings.endGroup();
    GLLightDlg::SaveSettings(settings);
}

void QVentrix::UpdateControls()
{
    ModuleHost *pFrame = s_pMainFrame;
    if (!pFrame || !pFrame->wOppViewAct) return;

    pFrame->wOppViewAct->setChecked(view == OppView);
    pFrame->wPolarViewAct->setChecked(view == PolarView);
    pFrame->w3DViewAct->setChecked(view == View3D);
    pFrame->wCpViewAct->setChecked(view == CpView);
    pFrame->wTimeViewAct->setChecked(view == StabilityView && stabView == TimeResponse);
    pFrame->wRootLocusAct->setChecked(view == StabilityView && stabView == RootLocus);
    pFrame->wOppViewBtn->setChecked(view == OppView);
    pFrame->wPolarViewBtn->setChecked(view == PolarView);
    pFrame->w3DViewBtn->setChecked(view == View3D);
    pFrame->wCpViewBtn->setChecked(view == CpView);
    pFrame->wTimeViewBtn->setChecked(view == StabilityView && stabView == TimeResponse);
    pFrame->wRootLocusBtn->setChecked(view == StabilityView && stabView == RootLocus);

    if (curPlane) pFrame->wCurUFOMenu->setTitle(tr("Current Plane"));
    else if (curWing) pFrame->wCurUFOMenu->setTitle(tr("Current Wing"));
    else pFrame->wCurUFOMenu->setTitle(tr("Current Object"));
    pFrame->wCurUFOMenu->setEnabled(curPlane || curWing);
    pFrame->wCurBodyMenu->setEnabled(curBody != nullptr);
    pFrame->wCurPolarMenu->setEnabled(curWPolar != nullptr);
    pFrame->wCurOppMenu->setEnabled(curWOpp != nullptr || curPOpp != nullptr);

    if (pFrame->stabDock) pFrame->stabDock->setVisible(view == StabilityView);
}

void QVentrix::SelectUFO(const QString &, bool) {}

void QVentrix::RefreshView()
{
    const bool in3D = view == View3D || (view == StabilityView && stabView == Mode3D);
    if (in3D) {
        if (threeDWidget) threeDWidget->update();
    } else if (s_pTwoDWidget) {
        s_pTwoDWidget->update();
    }
}

void QVentrix::Paint2DView(QPainter &painter)
{
    const QColor back = s_pMainFrame ? s_pMainFrame->backgroundColor : QColor(0, 5, 10);
    painter.fillRect(painter.viewport(), back);
}

void QVentrix::LayoutGraphs()
{
    layoutDone = true;
}

QGraph *QVentrix::GraphAt(const QPoint &) { return nullptr; }
void QVentrix::PlaceWOppLegend() {}
void QVentrix::PlaceWPolarLegend() {}
void QVentrix::StopAnimations() {}

void QVentrix::GLDraw(ThreeDWidget *view3d)
{
    const QColor back = s_pMainFrame ? s_pMainFrame->backgroundColor : QColor(0, 5, 10);
    QOpenGLFunctions *gl = view3d->context()->functions();
    gl->glClearColor(back.redF(), back.greenF(), back.blueF(), 1.f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void QVentrix::GLInput(ThreeDWidget *, QEvent *event)
{
    // Keys stop here whatever the module does with them: passed on to the main window, they
    // would come back to this module a second time.
    switch (event->type()) {
    case QEvent::KeyPress:
        keyPressEvent(static_cast<QKeyEvent *>(event));
        event->accept();
        break;
    case QEvent::KeyRelease:
        keyReleaseEvent(static_cast<QKeyEvent *>(event));
        event->accept();
        break;
    case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonRelease: mouseReleaseEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonDblClick: mouseDoubleClickEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::Wheel: wheelEvent(static_cast<QWheelEvent *>(event)); break;
    default: event->ignore(); break;
    }
}

bool QVentrix::GLContextMenu(ThreeDWidget *view3d, QContextMenuEvent *event)
{
    ModuleHost *pFrame = s_pMainFrame;
    if (!pFrame || view3d != threeDWidget) return false;
    QMenu *menu = nullptr;
    if (view == View3D) menu = pFrame->w3DCtxMenu;
    else if (view == StabilityView && stabView == Mode3D) menu = pFrame->wStab3DCtxMenu;
    if (!menu) return false;
    menu->exec(event->globalPos());
    return true;
}

void QVentrix::OnGL3DScale()
{
    ModuleHost *pFrame = s_pMainFrame;
    if (!pFrame || !pFrame->scalesDock) return;
    pFrame->scalesDock->setVisible(!pFrame->scalesDock->isVisible());
    if (pFrame->w3DScalesAct) pFrame->w3DScalesAct->setChecked(pFrame->scalesDock->isVisible());
}

void QVentrix::OnNewBody() {}

void QVentrix::keyPressEvent(QKeyEvent *event) { event->ignore(); }
void QVentrix::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }
void QVentrix::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void QVentrix::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void QVentrix::mouseDoubleClickEvent(QMouseEvent *event) { QWidget::mouseDoubleClickEvent(event); }
void QVentrix::mouseMoveEvent(QMouseEvent *event)
{
    lastPoint = event->position().toPoint();
    QWidget::mouseMoveEvent(event);
}
void QVentrix::wheelEvent(QWheelEvent *event) { QWidget::wheelEvent(event); }
