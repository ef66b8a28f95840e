/*
 * Relays what Qt delivers to the 2-D view to one of four module widgets, chosen afresh at each
 * event from the main window's current appId. activeModule makes the choice as a plain QWidget
 * pointer, and the handlers compare it with the module fields to get back to the concrete type.
 * The main window and the modules are bare pointers that start as null and are not set here, so
 * the handlers must cope with a missing one. Resizing skips the choice and works on the module
 * fields directly.
 */
#include "app/TwoDWidget.h"

#include "app/MainFrame.h"
#include "design/QAFoil.h"
#include "foilanalysis/QXDirect.h"
#include "inverse/QXInverse.h"
#include "planemodule/QVentrix.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

TwoDWidget::TwoDWidget(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the modules would
    // not see the pointer hover.
    setAttribute(Qt::WA_MouseTracking);
    setCursor(Qt::CrossCursor);
}

// The result is null without a main window, for an appId not listed in the switch, and for a
// listed module whose field is still unset.
QWidget *TwoDWidget::activeModule() const
{
    if (!mainFrame) return nullptr;
    switch (mainFrame->appId) {
    case MainFrame::XFoilAnalysis: return pXDirect;
    case MainFrame::DirectDesign: return pAFoil;
    case MainFrame::InverseDesign: return pXInverse;
    case MainFrame::WingAndPlane: return pVentrix;
    default: return nullptr;
    }
}

void TwoDWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QWidget *module = activeModule();
    // The second half of each test matters: with no active module the pointer is null and equals
    // any unset field, which would then be called through null.
    if (module == pXDirect && pXDirect) pXDirect->PaintView(painter);
    else if (module == pVentrix && pVentrix) pVentrix->Paint2DView(painter);
    else if (module == pAFoil && pAFoil) pAFoil->PaintView(painter);
    else if (module == pXInverse && pXInverse) pXInverse->PaintView(painter);
    else painter.fillRect(QRect(0, 0, width(), height()),
                          mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10));
}

void TwoDWidget::resizeEvent(QResizeEvent *)
{
    const QRect rect(0, 0, width(), height());
    if (pXDirect) {
        pXDirect->SetClientRect(rect);
        pXDirect->PlaceLegend();
    }
    if (pVentrix) {
        // The layout is invalidated before the graphs are laid out, and the legend comes last,
        // only for the two views named below.
        pVentrix->InvalidateLayout();
        pVentrix->LayoutGraphs();
        if (pVentrix->view == QVentrix::OppView) pVentrix->PlaceWOppLegend();
        else if (pVentrix->view == QVentrix::PolarView) pVentrix->PlaceWPolarLegend();
    }
    if (pAFoil) pAFoil->SetRect(rect);
    if (pXInverse) pXInverse->SetRect(rect);
}

// Input goes unchanged to the handler of the same name of the active module.
#define PLUMO_FORWARD(handler, Event)                                                              \
    void TwoDWidget::handler(Event *event)                                                         \
    {                                                                                              \
        QWidget *module = activeModule();                                                          \
        if (module == pXDirect && pXDirect) pXDirect->handler(event);                               \
        else if (module == pVentrix && pVentrix) pVentrix->handler(event);                          \
        else if (module == pAFoil && pAFoil) pAFoil->handler(event);                                \
        else if (module == pXInverse && pXInverse) pXInverse->handler(event);                       \
    }

PLUMO_FORWARD(mousePressEvent, QMouseEvent)
PLUMO_FORWARD(mouseReleaseEvent, QMouseEvent)
PLUMO_FORWARD(mouseDoubleClickEvent, QMouseEvent)
PLUMO_FORWARD(mouseMoveEvent, QMouseEvent)
PLUMO_FORWARD(wheelEvent, QWheelEvent)
#undef PLUMO_FORWARD

// A key the module leaves unused must not travel on to the main window, which would hand it to
// the same module a second time.
void TwoDWidget::keyPressEvent(QKeyEvent *event)
{
    QWidget *module = activeModule();
    // With null ruled out here, the comparisons below need no second test.
    if (!module) return;
    if (module == pXDirect) pXDirect->keyPressEvent(event);
    else if (module == pVentrix) pVentrix->keyPressEvent(event);
    else if (module == pAFoil) pAFoil->keyPressEvent(event);
    else if (module == pXInverse) pXInverse->keyPressEvent(event);
    event->accept();
}

void TwoDWidget::keyReleaseEvent(QKeyEvent *event)
{
    QWidget *module = activeModule();
    if (!module) return;
    if (module == pXDirect) pXDirect->keyReleaseEvent(event);
    else if (module == pVentrix) pVentrix->keyReleaseEvent(event);
    else if (module == pAFoil) pAFoil->keyReleaseEvent(event);
    else if (module == pXInverse) pXInverse->keyReleaseEvent(event);
    // Overrides an ignore() by the module's handler, after which Qt would offer the release to the
    // parent widget.
    event->accept();
}

void TwoDWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // The cast gives null both for no module and for one that is not a ModuleUi, so no menu opens
    // in either case.
    if (auto *module = dynamic_cast<ModuleUi *>(activeModule()))
        module->ShowViewMenu(event->pos(), event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}
