#include "foilanalysis/QXDirect.h"

#include "app/MainFrame.h"
#include "app/TwoDWidget.h"
#include "xfoil/XFoil.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QToolButton>

QXDirect::QXDirect(QWidget *parent)
    : QWidget(parent)
{
    xfoil = new XFoil;
}

QXDirect::~QXDirect()
{
    delete xfoil;
}

void QXDirect::LoadSettings(QSettings &settings)
{
    settings.beginGroup("XDirect");
    settings.endGroup();
}

void QXDirect::SaveSettings(QSettings &settings)
{
    settings.beginGroup("XDirect");
    settings.endGroup();
}

void QXDirect::UpdateAnalysisBox() {}

void QXDirect::UpdateControls()
{
    MainFrame *pFrame = mainFrame;
    if (!pFrame || !pFrame->xdOpPointsAct) return;
    pFrame->xdOpPointsAct->setChecked(!polarView);
    pFrame->xdPolarsAct->setChecked(polarView);
    pFrame->xdOppViewBtn->setChecked(!polarView);
    pFrame->xdPolarViewBtn->setChecked(polarView);

    const bool hasFoil = foilArray && !foilArray->isEmpty();
    pFrame->xdCurFoilMenu->setEnabled(hasFoil);
    pFrame->xdCurPolarMenu->setEnabled(curPolar != nullptr);
    pFrame->xdCurOppMenu->setEnabled(curOpp != nullptr);
    pFrame->xdOppCtxCurOppMenu->setEnabled(curOpp != nullptr);
}

void QXDirect::UpdateView()
{
    if (twoDWidget) twoDWidget->update();
}

void QXDirect::PaintView(QPainter &painter)
{
    // Until the views land, the operating-point view without a foil: the background alone.
    const QColor back = mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10);
    painter.fillRect(clientRect, back);
}

void QXDirect::StopAnimation()
{
    animating = false;
}

void QXDirect::SetFoilScale() {}

void QXDirect::SetClientRect(const QRect &rect)
{
    clientRect = rect;
    SetFoilScale();
}

void QXDirect::PlaceLegend() {}

QGraph *QXDirect::GraphAt(const QPoint &) { return nullptr; }

Foil *QXDirect::SelectFoil(Foil *foil)
{
    StopAnimation();
    if (!foil && foilArray && !foilArray->isEmpty()) foil = foilArray->first();
    SelectPolar(nullptr);
    return foil;
}

void QXDirect::SelectPolar(Polar *) {}
void QXDirect::SelectPolarByName(const QString &) {}
OpPoint *QXDirect::SelectOpPoint(double) { return curOpp; }
void QXDirect::BuildPolarCurves() {}
void QXDirect::BuildOppCurves(OpPoint *) {}

void QXDirect::keyPressEvent(QKeyEvent *event) { event->ignore(); }
void QXDirect::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }
void QXDirect::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void QXDirect::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void QXDirect::mouseDoubleClickEvent(QMouseEvent *event) { QWidget::mouseDoubleClickEvent(event); }
void QXDirect::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void QXDirect::wheelEvent(QWheelEvent *event) { QWidget::wheelEvent(event); }

void QXDirect::OnPolarProps() {}
void QXDirect::OnOpPointProps() {}

void QXDirect::OnSinglePolarGraph()
{
    const QAction *action = qobject_cast<const QAction *>(sender());
    if (!action) return;
    bool ok = false;
    const int index = action->data().toInt(&ok);
    if (!ok || index < 0 || index > 4) return;
    singlePolarGraph = index;
}

void QXDirect::OnOpPoints()
{
    polarView = false;
    UpdateControls();
    UpdateView();
}

void QXDirect::OnPolars()
{
    polarView = true;
    UpdateControls();
    UpdateView();
}
