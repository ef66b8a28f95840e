// Mouse, wheel and keys of the foil analysis views, and the animation of the operating points of
// the current polar.
#include "foilanalysis/QXDirect.h"

#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "graphwidget/GraphDlg.h"
#include "graph/QGraph.h"
#include "widgets/ModuleHost.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Zooming in and out uses a step and its reciprocal, so one notch each way returns to the same
// scale apart from rounding.
constexpr double WheelStep = 1.06;
constexpr double DragStep = 1.02;
// Degrees. Two computed angles closer than this count as the same operating point.
constexpr double AlphaTolerance = 0.0001;

// Zoom limits: beyond them a step is refused, so that neither a graph range collapses to nothing
// nor the foil drawing leaves the int range of its pixel offset.
constexpr double MinFoilScale = 1.0;     // pixels per chord
constexpr double MaxFoilScale = 1.0e7;
constexpr double OffsetLimit = 1.0e8;    // pixels, well inside int
constexpr double MinRelativeSpan = 1.0e-9;
constexpr double MaxSpan = 1.0e12;

// Clamped before the cast, because converting a double outside the int range is undefined.
int boundedPixel(double v) { return static_cast<int>(std::clamp(v, -OffsetLimit, OffsetLimit)); }

QPoint boundedOffset(const QPoint &p, const QPoint &shift)
{
    // The sum is formed in double, so it cannot overflow int before the limit is applied.
    return QPoint(boundedPixel(double(p.x()) + shift.x()), boundedPixel(double(p.y()) + shift.y()));
}

// Whether an axis range may be scaled by zoom about its centre.
bool spanMayScale(double lo, double hi, double zoom)
{
    // The span is judged as it would be after the step, not as it is now.
    const double span = std::fabs(hi - lo) * zoom;
    const double size = std::max(std::fabs(lo), std::fabs(hi));
    // A range that is too wide may still shrink, so one that got past the limit by other means can
    // be brought back. From 0..9.9e11 a step of 1.02 would give 1.0098e12 and is refused.
    if (!std::isfinite(span) || span > MaxSpan) return zoom < 1.0;
    // The limit is relative to the size of the bounds, where doubles run out of digits:
    // 1000..1000.0000005 spans less than 1e-6 and may only widen. Around zero, as in -x..x, the
    // relative test cannot trigger, so the absolute floor takes over.
    if (span <= MinRelativeSpan * size || span <= 1.0e-300) return zoom > 1.0;
    return true;
}

bool mayScaleX(const QGraph *g, double zoom) { return spanMayScale(g->GetXMin(), g->GetXMax(), zoom); }
bool mayScaleY(const QGraph *g, double zoom) { return spanMayScale(g->GetYMin(), g->GetYMax(), zoom); }

// A key behind an action does what the action would: nothing while the action is disabled.
bool actionAllows(const QAction *action) { return !action || action->isEnabled(); }

} // namespace

void QXDirect::scaleFoil(double factor)
{
    const double oldScale = foilScale;
    const double newScale = oldScale * factor;
    // Written as a negated comparison so that NaN is refused as well as zero and negative values;
    // the old scale is a divisor below.
    if (!(oldScale > 0.0) || !std::isfinite(newScale)) return;
    // Only steps that lead further out are refused. A scale already past a limit can still be
    // moved back towards the range.
    if (newScale < MinFoilScale && factor < 1.0) return;
    if (newScale > MaxFoilScale && factor > 1.0) return;
    foilScale = newScale;
    const int c = (clientRect.left() + clientRect.right()) / 2;
    // The point at the middle of the view stays in place. With the middle at 500, the offset at
    // 100 and a factor of 1.06, the distance -400 becomes -424 and the new offset is 76. The
    // vertical offset is untouched, so the chord line keeps its height.
    const double x = double(foilOffset.x() - c) * newScale / oldScale;
    foilOffset.setX(boundedPixel(double(c) + std::trunc(x)));
}

void QXDirect::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // Set for every button, before the test for the left one, since later commands such as the
    // double click rely on it.
    curGraph = GraphAt(point);
    if (twoDWidget) twoDWidget->setFocus(Qt::OtherFocusReason);
    if (!(event->buttons() & Qt::LeftButton)) return;

    const bool inGraph = curGraph && curGraph->IsInDrawRect(point);
    // Returning here leaves translating unset, so the moves that follow are not taken for a drag.
    if (!CurFoil() && !(inGraph && showCpGraph)) return;

    pointDown = point;
    translating = true;
    if (twoDWidget) twoDWidget->setCursor(Qt::ClosedHandCursor);
    // Decided once, at the press, for the whole drag, while curGraph goes on following the
    // pointer.
    draggingGraph = inGraph;
    // During an animation the ticks redraw the view, so no extra update is made here.
    if (!animating) UpdateView();
}

void QXDirect::mouseReleaseEvent(QMouseEvent *)
{
    translating = false;
    if (twoDWidget) twoDWidget->setCursor(Qt::CrossCursor);
}

void QXDirect::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (polarView) {
        // curGraph comes from the press that precedes a double click. In the operating-point view
        // the click must also lie inside the Cp graph.
        if (curGraph) OnGraphSettings();
    } else if (cpGraph && cpGraph->IsInDrawRect(event->position().toPoint())) {
        OnGraphSettings();
    }
}

void QXDirect::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // Followed on every move, so that the keys G, V and R act on the graph under the pointer.
    curGraph = GraphAt(point);
    // Never from under a dialog: a move that reaches the view while one is open must not take
    // its keyboard focus.
    if (!hasFocus() && !QApplication::activeModalWidget() && isActiveWindow()) setFocus(Qt::OtherFocusReason);
    const bool hasFoil = CurFoil() != nullptr;

    // The held button alone is not enough: translating shows that the drag began with a press this
    // view accepted.
    if ((event->buttons() & Qt::LeftButton) && translating) {
        if (curGraph && draggingGraph) {
            curGraph->SetAuto(false);
            // Both points are converted with the scales as they stand, and the range moves against
            // the difference, so the curves follow the pointer. If 500 pixels show 0..10, dragging
            // 50 to the right gives dx = 1 and the range -1..9.
            const double x0 = curGraph->ClientTox(pointDown.x()), y0 = curGraph->ClientToy(pointDown.y());
            const double x1 = curGraph->ClientTox(point.x()), y1 = curGraph->ClientToy(point.y());
            const double dx = x1 - x0, dy = y1 - y0;
            if (std::isfinite(dx) && std::isfinite(dy))
                curGraph->SetWindow(curGraph->GetXMin() - dx, curGraph->GetXMax() - dx,
                                    curGraph->GetYMin() - dy, curGraph->GetYMax() - dy);
            // Each move is measured from the one before. This must come after the conversion
            // above, which still needs the old point.
            pointDown = point;
            if (!animating) UpdateView();
        } else if (polarView) {
            legendOffset = boundedOffset(legendOffset, point - pointDown);
            UpdateView();
            pointDown = point;
        } else {
            if (hasFoil) {
                foilOffset = boundedOffset(foilOffset, point - pointDown);
                if (!animating) UpdateView();
            }
            pointDown = point;
        }
        return;
    }

    if (hasFoil && ((event->buttons() & Qt::MiddleButton) || (event->modifiers() & Qt::AltModifier))) {
        // Only the direction counts: each move event is one fixed step, however far the pointer
        // went, and a move without vertical change counts as down.
        const bool up = point.y() < pointDown.y();
        if (curGraph && curGraph->IsInDrawRect(point) && showCpGraph) {
            const double zoom = up ? DragStep : 1.0 / DragStep;
            curGraph->SetAuto(false);
            // The axes are tested separately, so one can stand at its limit while the other still
            // scales.
            if (mayScaleX(curGraph, zoom)) curGraph->Scalex(zoom);
            if (mayScaleY(curGraph, zoom)) curGraph->Scaley(zoom);
            if (!animating) UpdateView();
        } else if (!polarView) {
            scaleFoil(up ? DragStep : 1.0 / DragStep);
            if (!animating) UpdateView();
        }
        pointDown = point;
        return;
    }

    if (!mainFrame) return;
    if (curGraph && curGraph->IsInDrawRect(point)) {
        mainFrame->ShowStatusMessage(QString("X = %1, Y = %2")
                                         .arg(curGraph->ClientTox(point.x()), 0, 'g', 6)
                                         .arg(curGraph->ClientToy(point.y()), 0, 'g', 6));
    } else {
        mainFrame->ShowStatusMessage(QString());
    }
}

void QXDirect::wheelEvent(QWheelEvent *event)
{
    const bool reverse = mainFrame && mainFrame->ReverseZoom();
    const bool away = event->angleDelta().y() > 0;
    // f is the factor for the drawn size. Normally, turning away gives 1/1.06 and turning towards
    // the user 1.06; ReverseZoom swaps the two.
    const double f = (away != reverse) ? 1.0 / WheelStep : WheelStep;
    const QPoint point = event->position().toPoint();
    curGraph = GraphAt(point);

    if (curGraph && curGraph->IsInDrawRect(point) && showCpGraph) {
        // Enlarging the drawing means narrowing the axis range, hence the reciprocal: f = 1.06
        // shrinks the range to about 0.943 of its width.
        const double zoom = 1.0 / f;
        if (xKeyDown) {
            // With X or Y held only that axis leaves automatic scaling; the other keeps it. X wins
            // when both are down.
            curGraph->SetAutoX(false);
            if (mayScaleX(curGraph, zoom)) curGraph->Scalex(zoom);
        } else if (yKeyDown) {
            curGraph->SetAutoY(false);
            if (mayScaleY(curGraph, zoom)) curGraph->Scaley(zoom);
        } else {
            curGraph->SetAuto(false);
            if (mayScaleX(curGraph, zoom)) curGraph->Scalex(zoom);
            if (mayScaleY(curGraph, zoom)) curGraph->Scaley(zoom);
        }
        // The tick spacing has to be chosen again, as the old one belongs to the range before the
        // step.
        curGraph->SetAutoXUnit();
        curGraph->SetAutoYUnit();
        if (!animating) UpdateView();
    } else if (CurFoil() && !polarView) {
        scaleFoil(f);
        if (!animating) UpdateView();
    }
}

bool QXDirect::event(QEvent *event)
{
    // Tab typed to the module itself is a command, not a move along the focus chain.
    if (event->type() == QEvent::KeyPress && hasFocus()) {
        // The cast relies on the event type tested above. QWidget::event would use Tab to move the
        // focus before keyPressEvent could see it, so the key is passed on by hand and reported as
        // handled.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void QXDirect::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    // Commands that open dialogs or change the object lists wait for a single run to end.
    const bool commandsOpen = !IsAnalysing();
    ModuleHost *host = mainFrame;

    // view is the number PaintView switches on: 0 for all graphs, 1 for a single one, 2 for a
    // couple. A graph of 0 keeps the last single graph. Outside the polar view the choice is only
    // stored and takes effect when that view opens.
    auto viewMode = [this](int view, int graph) {
        plrView = view;
        if (graph > 0) plrGraph = graph;
        if (polarView) PlaceLegend();
        UpdateControls();
        UpdateView();
    };

    switch (event->key()) {
    // The flag stays set while the key is down and tells wheelEvent which axis to scale.
    case Qt::Key_X: xKeyDown = true; break;
    case Qt::Key_Y: yKeyDown = true; break;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    // The digit key codes are consecutive, so the difference is the graph number: Key_3 gives 3.
    case Qt::Key_5: viewMode(1, event->key() - Qt::Key_0); break;
    case Qt::Key_A: viewMode(0, 0); break;
    case Qt::Key_T: viewMode(2, 0); break;
    case Qt::Key_G:
        if (curGraph && commandsOpen) OnGraphSettings();
        break;
    case Qt::Key_V:
        if (polarView && curGraph && commandsOpen) {
            // The page is static and must be set before the dialog is opened by the next call.
            GraphDlg::s_ActivePage = 0;
            OnGraphSettings();
        }
        break;
    case Qt::Key_H:
        if (ctrl && polarView && actionAllows(xdHighlightOppAct)) OnHighlightOpp();
        break;
    case Qt::Key_L:
        if (host) host->OnLogFile();
        break;
    case Qt::Key_R:
        // The reset depends on the pointer: a graph under it goes back to automatic scales,
        // elsewhere the foil or, in the polar view, the legend returns to its place.
        if (curGraph) {
            curGraph->SetAuto(true);
            UpdateView();
        } else if (!polarView) {
            OnResetFoilScale();
        } else {
            PlaceLegend();
            UpdateView();
        }
        break;
    case Qt::Key_Escape:
        StopAnimation();
        UpdateView();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: ReadAnalysisInputs(); break;
    case Qt::Key_Return:
        if (alt) {
            if (commandsOpen) OnPolarProps();
        } else {
            // Return works in two steps: the first reads the inputs and moves the focus to the
            // Analyze button, the next one, with the focus there, starts the run. Reading comes
            // first both times, so the run sees the latest entries.
            ReadAnalysisInputs();
            if (analyzeButton && analyzeButton->hasFocus()) {
                if (commandsOpen) OnAnalyze();
            } else if (analyzeButton) {
                activateWindow();
                analyzeButton->setFocus();
            }
        }
        break;
    case Qt::Key_F2:
        // Unlike the other keys, this one needs the action to exist, because it triggers the
        // action itself.
        if (commandsOpen && xdRenameCurFoilAct && xdRenameCurFoilAct->isEnabled())
            xdRenameCurFoilAct->trigger();
        break;
    case Qt::Key_F3:
        if (!commandsOpen) break;
        if (shift) {
            if (actionAllows(xdRefineLocalAct)) OnCadd();
        } else if (actionAllows(xdRefineGlobalAct)) {
            OnPanels();
        }
        break;
    case Qt::Key_F5:
        // F5 leaves the polar view and F8 the operating-point view, so each does nothing in the
        // view it leads to.
        if (polarView && commandsOpen && actionAllows(xdOpPointsAct)) OnOpPoints();
        break;
    case Qt::Key_F6:
        if (!commandsOpen) break;
        // Shift is tested before Ctrl, so with both held the plain batch analysis opens.
        if (shift) {
            if (actionAllows(xdBatchAct)) OnBatchAnalysis();
        } else if (ctrl) {
            if (actionAllows(xdMultiThreadedBatchAct)) OnMultiThreadedBatchAnalysis();
        } else if (actionAllows(xdDefinePolarAct)) {
            OnDefinePolar();
        }
        break;
    case Qt::Key_F8:
        if (!polarView && commandsOpen && actionAllows(xdPolarsAct)) OnPolars();
        break;
    case Qt::Key_F9:
        if (commandsOpen && actionAllows(xdScaleFoilAct)) OnFoilGeom();
        break;
    case Qt::Key_F10:
        if (commandsOpen && actionAllows(xdSetFlapAct)) OnSetFlap();
        break;
    case Qt::Key_F11:
        if (commandsOpen && actionAllows(xdInterpolateAct)) OnInterpolateFoils();
        break;
    // Unhandled keys return before the accept below, so the base class can leave them for the
    // parent widget.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void QXDirect::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_X:
        // A held key can deliver repeated release events. Acting on those would drop the flag
        // while the key is still down.
        if (!event->isAutoRepeat()) xKeyDown = false;
        break;
    case Qt::Key_Y:
        if (!event->isAutoRepeat()) yKeyDown = false;
        break;
    default: QWidget::keyReleaseEvent(event); return;
    }
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Animation

void QXDirect::OnAnimate(bool on)
{
    Foil *foil = CurFoil();
    if (!foil || !curPolar || !project()) {
        animating = false;
        return;
    }
    if (on) {
        // The current point is looked up by names and angle, and the position set one before it,
        // since a forward tick steps first: a point at index 4 gives 3, and the first tick shows
        // 4. At index 0 the position is -1.
        if (curOpp) {
            for (int i = 0; i < opps().size(); ++i) {
                const OpPoint *opp = opps().at(i);
                if (opp && opp->polarName == curPolar->polarName && opp->foilName == foil->name
                    && std::fabs(opp->alpha - curOpp->alpha) < AlphaTolerance)
                    animatePos = i - 1;
            }
        }
        animating = true;
        // Milliseconds between ticks. A higher slider value is faster: 300 gives 500.
        animationTimer->setInterval(800 - animateSpeedSlider->value());
        animationTimer->start();
    } else {
        animationTimer->stop();
        animating = false;
        // The list may have become shorter since the last tick, so the position is checked before
        // it is used.
        if (animatePos >= 0 && animatePos < opps().size()) {
            const OpPoint *opp = opps().at(animatePos);
            // SelectOpPoint is given the value that tells the points of this polar type apart: the
            // Reynolds number for a fixed angle, otherwise the angle.
            if (opp) SelectOpPoint(curPolar->polarType == Polar::FixedAngle ? opp->reynolds : opp->alpha);
        }
    }
}

void QXDirect::OnAnimateSingle()
{
    // Whatever the tick finds, it reads only what exists now: the lists may have changed since
    // the last one.
    Foil *foil = CurFoil();
    // contains compares pointers, so a polar that is no longer in the list is recognised without
    // being read.
    if (!project() || !foil || !curPolar || !polars().contains(curPolar)) return;
    const int n = opps().size();
    // Turning round at the ends needs two points at least; it also keeps n - 2 and the position 1
    // valid below.
    if (n <= 1) return;

    // The position runs back and forth without showing an end twice: with three points 0, 1, 2, 1,
    // 0, 1. Stepping past an end sets the neighbour of that end and turns the direction.
    if (!animateForward) {
        --animatePos;
        if (animatePos < 0) {
            animatePos = 1;
            animateForward = true;
        }
    } else {
        ++animatePos;
        if (animatePos >= n) {
            animatePos = n - 2;
            animateForward = false;
        }
        if (animatePos < 0) return;
    }
    // When running backwards through a list that has shrunk, the position can still lie beyond its
    // end.
    if (animatePos >= n) animatePos = n - 1;

    OpPoint *opp = opps().at(animatePos);
    // The list holds the points of all polars. A tick that lands on a foreign one changes nothing
    // on screen, but the position has advanced, so the next tick goes on from there.
    if (!opp || opp->polarName != curPolar->polarName || opp->foilName != foil->name) return;

    BuildOppCurves(opp);
    curOpp = opp; // the point box follows
    UpdateView();
}

void QXDirect::OnAnimateSpeed(int value)
{
    // Without a running timer there is nothing to change: OnAnimate reads the slider when it
    // starts.
    if (animationTimer && animationTimer->isActive()) animationTimer->setInterval(800 - value);
}

void QXDirect::ShowViewMenu(const QPoint &pos, const QPoint &globalPos, bool)
{
    // The graph commands of the menu act on the graph it was opened over.
    curGraph = GraphAt(pos);
    // The two positions are in different coordinates: the graph is found by the one within the
    // view, the menu opens at the global one.
    QMenu *menu = polarView ? xdPolarCtxMenu : xdOppCtxMenu;
    if (menu) menu->exec(globalPos);
}
