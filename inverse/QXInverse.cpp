#include "inverse/QXInverse.h"

#include "widgets/ModuleHost.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSettings>

QXInverse::QXInverse(QWidget *parent)
    : QWidget(parent)
{
}

void QXInverse::LoadSettings(QSettings &settings)
{
    settings.beginGroup("XInverse");
    fullInverse = settings.value("FullInverse", fullInverse).toBool();
    settings.endGroup();
}

void QXInverse::SaveSettings(QSettings &settings)
{
    settings.beginGroup("XInverse");
    settings.setValue("FullInverse", fullInverse);
    settings.endGroup();
}

void QXInverse::SetFoil()
{
    if (!mainFrame || !mainFrame->xiFullInverseBtn) return;
    mainFrame->xiFullInverseBtn->setChecked(fullInverse);
    mainFrame->xiMixedInverseBtn->setChecked(!fullInverse);
}

void QXInverse::UpdateView()
{
    if (twoDWidget) twoDWidget->update();
}

void QXInverse::PaintView(QPainter &painter)
{
    const QColor back = mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10);
    painter.fillRect(viewRect, back);
}

void QXInverse::SetRect(const QRect &rect)
{
    viewRect = rect;
}

void QXInverse::Clear() {}
void QXInverse::ReleaseZoom() {}
void QXInverse::UpdateCurveActions() {}

void QXInverse::OnInverseApp()
{
    if (!mainFrame || !mainFrame->xiFullInverseBtn) return;
    fullInverse = mainFrame->xiFullInverseBtn->isChecked();
    SetFoil();
}

void QXInverse::keyPressEvent(QKeyEvent *event) { event->ignore(); }
void QXInverse::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }
void QXInverse::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void QXInverse::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void QXInverse::mouseDoubleClickEvent(QMouseEvent *event) { QWidget::mouseDoubleClickEvent(event); }
void QXInverse::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void QXInverse::wheelEvent(QWheelEvent *event) { QWidget::wheelEvent(event); }
