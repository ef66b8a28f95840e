#include "design/QAFoil.h"

#include "widgets/ModuleHost.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSettings>

QAFoil::QAFoil(QWidget *parent)
    : QWidget(parent)
{
}

void QAFoil::LoadSettings(QSettings &settings)
{
    settings.beginGroup("DirectDesign");
    settings.endGroup();
}

void QAFoil::SaveSettings(QSettings &settings)
{
    settings.beginGroup("DirectDesign");
    settings.endGroup();
}

void QAFoil::RefreshModule()
{
    FillFoilTable();
    SetControls();
}

void QAFoil::FillFoilTable() {}

Foil *QAFoil::SelectFoil(Foil *foil) { return foil; }

void QAFoil::UpdateView()
{
    if (twoDWidget) twoDWidget->update();
}

void QAFoil::PaintView(QPainter &painter)
{
    const QColor back = mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10);
    painter.fillRect(viewRect, back);
}

void QAFoil::SetRect(const QRect &rect)
{
    viewRect = rect;
}

void QAFoil::SetControls() {}

void QAFoil::OnFoilTableCtxMenu(const QPoint &)
{
    if (mainFrame && mainFrame->afFoilActionsMenu) mainFrame->afFoilActionsMenu->exec(QCursor::pos());
}

void QAFoil::keyPressEvent(QKeyEvent *event) { event->ignore(); }
void QAFoil::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }
void QAFoil::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void QAFoil::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void QAFoil::mouseDoubleClickEvent(QMouseEvent *event) { QWidget::mouseDoubleClickEvent(event); }
void QAFoil::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void QAFoil::wheelEvent(QWheelEvent *event) { QWidget::wheelEvent(event); }
