// The module's input: mouse, wheel and keys in its 2-D and 3-D views, the context menus, the view
// switches, the re-layout after a change of units and the two properties dialogs.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "graph/CCurve.h"
#include "graphwidget/GraphDlg.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "planemodule/StabViewDlg.h"
#include "planemodule/WingViewData.h"
#include "project/Project.h"
#include "view3d/GLLightDlg.h"
#include "widgets/ModuleHost.h"
#include "widgets/ObjectPropsDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// The zoom factor of one wheel step: a forward turn zooms out unless the preference reverses it.
double wheelFactor(const ModuleHost *host, const QWheelEvent *event)
{
    // Without a host there is no preference to read, so the direction is not reversed.
    const bool reverse = host && host->ReverseZoom();
    const bool forward = event->angleDelta().y() > 0;
    // The test is an exclusive or. A forward turn without reversal gives 1/1.06, about 0.943, and
    // so does a backward turn with reversal; the other two cases give 1.06. The factors are
    // reciprocals, so one step each way restores the scale.
    return (forward != reverse) ? 1.0 / 1.06 : 1.06;
}

// A null view is skipped, so the mouse handlers can call this without testing twoDWidget first.
void setTwoDCursor(QWidget *view, Qt::CursorShape shape)
{
    if (view) view->setCursor(shape);
}

} // namespace

// ---- 3-D view ----

void QVentrix::ArcBallClick(const QPoint &point)
{
    // The arc-ball counts y upwards from the view's bottom edge.
    const int h = threeDWidget ? threeDWidget->height() : 0;
    // In a view 600 pixels high a click at y = 100 is passed on as 500. mouseMoveEvent flips y in
    // the same way before Drag; if the two differed, the rotation would jump at the first move.
    arcBall.Click(point.x(), h - point.y());
    bArcball = true;
    UpdateViewMatrix();
}

// Turns a translation in the object's axes into the one seen on the screen. mouseReleaseEvent uses
// it after a rotation to bring ViewOffset back in line with ObjectOffset. CentreFromOffset is its
// inverse, so a change to one needs the matching change in the other.
Vector3d QVentrix::RotatedOffset(const Vector3d &centre) const
{
    // The matrix is stored column by column with four values to a column, so the first row is read
    // from elements 0, 4 and 8.
    const float *R = arcBall.Rotation;
    const Vector3d r(R[0] * centre.x + R[4] * centre.y + R[8] * centre.z,
                     R[1] * centre.x + R[5] * centre.y + R[9] * centre.z,
                     R[2] * centre.x + R[6] * centre.y + R[10] * centre.z);
    // The sign of y changes because offsets follow the pointer, whose y grows downwards, while the
    // rotated axes have y upwards.
    return Vector3d(r.x, -r.y, r.z);
}

Vector3d QVentrix::CentreFromOffset(const Vector3d &offset) const
{
    // The rotation's inverse is its transpose.
    const float *R = arcBall.Rotation;
    // The sign of y is undone before the transposed rotation, the reverse of the order in
    // RotatedOffset. With no rotation, offset (1, 2, 3) gives centre (1, -2, 3), and RotatedOffset
    // turns that back into (1, 2, 3).
    const Vector3d r(offset.x, -offset.y, offset.z);
    return Vector3d(R[0] * r.x + R[1] * r.y + R[2] * r.z, R[4] * r.x + R[5] * r.y + R[6] * r.z,
                    R[8] * r.x + R[9] * r.y + R[10] * r.z);
}

// ---- keys ----

void QVentrix::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool control = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;

    // While a run lasts the keys that change objects or start a run do nothing.
    if (AnalysisRunning()) {
        // The listed keys are accepted and dropped here, so neither the switch below nor a parent
        // widget acts on them. Other keys, such as those for the views and Escape, go on to the
        // normal handling.
        switch (event->key()) {
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F6:
        case Qt::Key_F12:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default: break;
        }
    }

    switch (event->key()) {
    case Qt::Key_0:
        if (view == StabilityView) {
            stabView = TimeResponse;
            PlaceWPolarLegend();
        }
        RefreshView();
        break;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4: {
        // The key codes of the digits are consecutive, so the difference is the array index: key 3
        // gives n = 2, the third graph.
        const int n = event->key() - Qt::Key_1;
        if (view == OppView) {
            iWingView = 1;
            // curGraph is what the graph commands act on and changes as the pointer moves;
            // pCurWingGraph keeps the graph chosen for this view.
            curGraph = pCurWingGraph = &WingGraph[n];
            PlaceWOppLegend();
        } else if (view == PolarView) {
            iWPlrView = 1;
            curGraph = pCurWPlrGraph = &WPlrGraph[n];
            PlaceWPolarLegend();
        } else if (view == StabilityView && stabView == TimeResponse) {
            StabTimeView = 1;
            curGraph = pCurTimeGraph = &TimeRespGraph[n];
            PlaceWOppLegend();
        }
        UpdateControls();
        RefreshView();
        break;
    }
    case Qt::Key_A:
        if (view == OppView) {
            // Unlike the digit keys, this changes only the arrangement and leaves curGraph and the
            // chosen graph as they were.
            iWingView = 4;
            PlaceWOppLegend();
        } else if (view == PolarView) {
            iWPlrView = 4;
            PlaceWPolarLegend();
        } else if (view == StabilityView && stabView == TimeResponse) {
            StabTimeView = 4;
            PlaceWOppLegend();
        }
        UpdateControls();
        RefreshView();
        break;
    case Qt::Key_T:
        if (view == OppView) {
            iWingView = 2;
            PlaceWOppLegend();
        } else if (view == PolarView) {
            iWPlrView = 2;
            PlaceWPolarLegend();
        } else if (view == StabilityView) {
            StabTimeView = 2;
            PlaceWOppLegend();
        }
        UpdateControls();
        RefreshView();
        break;
    case Qt::Key_G:
        if (curGraph) OnGraphSettings();
        break;
    case Qt::Key_V:
        if (shift && control) {
            bVortices = !bVortices;
            // The mesh is marked for rebuilding only when the vortices are switched on; switching
            // them off needs no new mesh.
            if (bVortices) stale.bResetglMesh = true;
            RefreshView();
        } else if (curGraph) {
            // The page is a static member of the dialog class, so it has to be set before the
            // dialog is opened.
            GraphDlg::s_ActivePage = 0;
            OnGraphSettings();
        }
        break;
    case Qt::Key_H:
        if (control && (view == PolarView || (view == StabilityView && stabView == RootLocus))) OnHighlightWOpp();
        break;
    case Qt::Key_L:
        if (mainFrame) mainFrame->OnLogFile();
        break;
    case Qt::Key_R:
        // A current graph comes first: R then returns its axes to automatic scaling. The scale or
        // legend of the view is reset only when curGraph is null, for instance after the pointer
        // has moved off the graphs.
        if (curGraph) {
            curGraph->SetAuto(true);
            RefreshView();
        } else if (view == OppView) {
            OnResetWingScale();
        } else if (view == PolarView || view == StabilityView) {
            OnResetWPlrLegend();
        } else if (view == View3D) {
            On3DReset();
        }
        break;
    // X and Y are flags for as long as the key is held. wheelEvent reads them to scale one axis
    // alone, and keyReleaseEvent clears them.
    case Qt::Key_X: bXKey = true; break;
    case Qt::Key_Y: bYKey = true; break;
    case Qt::Key_Escape:
        StopAnimations();
        if (curGraph) curGraph->DeselectPoint();
        // One window at a time: the light dialog, then the scales dock.
        if (pGLLightDlg && pGLLightDlg->isVisible()) pGLLightDlg->hide();
        else if (mainFrame && mainFrame->PanelShown(ModuleHost::Panel::Scales3d)) {
            mainFrame->ShowPanel(ModuleHost::Panel::Scales3d, false);
            // The action is unchecked along with the panel so that its check mark agrees with what
            // is on the screen.
            if (w3DScalesAct) w3DScalesAct->setChecked(false);
        }
        RefreshView();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (alt) {
            // Enter takes two presses to start a run: the first puts the focus on the Analyze
            // button, the second finds it there and calls OnAnalyze. Alt is tested first, so
            // Alt+Enter opens the polar's properties wherever the focus is.
            OnWPolarProps();
        } else if (analyzeButton->hasFocus()) {
            OnAnalyze();
        } else {
            activateWindow();
            analyzeButton->setFocus();
        }
        event->accept();
        break;
    case Qt::Key_Control:
        bControlKey = true;
        RefreshView();
        break;
    case Qt::Key_F2: OnRenameCurUFO(); break;
    case Qt::Key_F3:
        // Shift is tested before Control, here and for F6 and F8, so with both held the Shift
        // command runs.
        if (shift) OnEditUFO();
        else if (control) OnNewPlane();
        else OnNewWing();
        break;
    case Qt::Key_F4: On3DView(); break;
    case Qt::Key_F5: OnWOpps(); break;
    case Qt::Key_F6:
        if (shift) OnDefineStabPolar();
        else if (control) OnEditCurWPolar();
        else OnDefineWPolar();
        break;
    case Qt::Key_F8:
        // The View menu's hints say the opposite; the keys act so.
        if (shift) OnRootLocusView();
        else if (control) OnTimeView();
        else OnWPolars();
        break;
    case Qt::Key_F9: OnCpView(); break;
    case Qt::Key_F12: OnUFOInertia(); break;
    // Ignoring the event lets Qt offer the key to the parent widget.
    default: event->ignore(); break;
    }
}

void QVentrix::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Control:
        bControlKey = false;
        RefreshView();
        break;
    case Qt::Key_X:
        // A held key sends repeated release and press events. Only the real release clears the
        // flag, otherwise it would flicker while the wheel is being turned.
        if (!event->isAutoRepeat()) bXKey = false;
        break;
    case Qt::Key_Y:
        if (!event->isAutoRepeat()) bYKey = false;
        break;
    default: event->ignore(); break;
    }
}

// ---- mouse and wheel ----

void QVentrix::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // buttons() holds all the buttons that are down, so the order of these tests ranks them:
    // middle, then right, then left. The middle button starts a rotation without the Control key.
    if (event->buttons() & Qt::MiddleButton) {
        bControlKey = true;
        ArcBallClick(point);
        ptPressPoint = ptLastPoint = lastPoint = point;
        RefreshView();
        return;
    }
    if (event->buttons() & Qt::RightButton) {
        // A right press only records the graph under the pointer; the menu arrives through
        // contextMenuEvent.
        curGraph = GraphAt(point);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (In3DView()) {
        const bool control = event->modifiers() & Qt::ControlModifier;
        if (control) bControlKey = true;
        if (threeDWidget && threeDWidget->rect().contains(point)) threeDWidget->setFocus();
        // Picking a centre uses up the click: it starts neither a rotation nor a translation, and
        // the mode ends with it.
        if (bPickCenter) {
            Set3DRotationCenter(point);
            bPickCenter = false;
            if (pickCenterButton) pickCenterButton->setChecked(false);
        } else {
            ArcBallClick(point);
            // With Control held bTrans stays false and the move handler rotates; without it the
            // drag translates. The arc-ball has its starting point in both cases, so Control may
            // also be pressed during the drag.
            if (!control) {
                bTrans = true;
                if (threeDWidget) threeDWidget->setCursor(Qt::ClosedHandCursor);
            }
        }
        RefreshView();
        bPickCenter = false;
        ptPressPoint = ptLastPoint = lastPoint = point;
        return;
    }

    curGraph = GraphAt(point);
    if (twoDWidget && rCltRect.contains(point)) twoDWidget->setFocus();
    if (curGraph && view == StabilityView && stabView == RootLocus && curWPolar
        && curWPolar->polarType == WPolar::Stability)
        PickRootLocusMode(point);
    // A graph can be current while the pointer is outside its drawing rectangle, for instance over
    // its margin. Such a press does not drag the curves; it moves the legend or the wing outline.
    const bool inGraph = curGraph && curGraph->IsInDrawRect(point);
    ptPressPoint = ptLastPoint = lastPoint = point;
    if (!curWing && !inGraph) return;
    bTrans = true;
    // What the drag moves is settled at the press, so a drag begun on the legend does not turn
    // into a graph drag when the pointer crosses a graph.
    bTransGraph = inGraph;
    setTwoDCursor(twoDWidget, Qt::ClosedHandCursor);
}

void QVentrix::mouseReleaseEvent(QMouseEvent *)
{
    if (In3DView()) {
        if (threeDWidget) threeDWidget->setCursor(Qt::CrossCursor);
        bControlKey = false;
        bArcball = false;
        bCrossPoint = false;
        RefreshView();
        // The rotation has changed: the translation seen on the screen follows the rotation centre.
        UpdateViewMatrix();
        // The rotation leaves ObjectOffset as it was but changes how it looks on the screen.
        // Translating works from ViewOffset, so without this step the next drag would start from
        // the old offset and the object would jump.
        ViewOffset = RotatedOffset(ObjectOffset);
    } else {
        setTwoDCursor(twoDWidget, Qt::CrossCursor);
    }
    bTrans = false;
}

void QVentrix::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (In3DView()) {
        if (threeDWidget && threeDWidget->rect().contains(point)) threeDWidget->setFocus();
        Set3DRotationCenter(point);
        bPickCenter = false;
        if (pickCenterButton) pickCenterButton->setChecked(false);
        RefreshView();
        return;
    }
    if (!curGraph) return;
    int index = -1;
    const CCurve *curve = curGraph->GetCurvePoint(point.x(), point.y(), index);
    if (!curve) {
        OnGraphSettings();
        return;
    }
    // A root-locus curve is named after its polar, "_Mode_" and the mode number.
    if (view == StabilityView && stabView == RootLocus && curWPolar && stabPanel) {
        const QString name = curve->CurveName();
        // The suffix "_Mode_" and one digit make seven characters. With a polar named "T1", the
        // curve "T1_Mode_3" has nine: the left two match the polar and the last gives mode index
        // 2. A last character that is no digit converts to 0, hence index -1, which the range test
        // drops.
        if (name.size() > 7 && name.left(name.size() - 7) == curWPolar->polarName) {
            const int mode = name.right(1).toInt() - 1;
            if (mode >= 0 && mode < 4) stabPanel->SelectMode(mode);
        }
    }
}

// Finds the eigenvalue drawn nearest to the click, shows its mode in the stability panel and marks
// its point on the curve. Returns false and changes nothing when there is no graph or polar, no
// finite point, or none close enough.
bool QVentrix::PickRootLocusMode(const QPoint &point)
{
    QGraph *graph = curGraph;
    const WPolar *polar = curWPolar;
    if (!graph || !polar) return false;
    const double X = graph->ClientTox(point.x()), Y = graph->ClientToy(point.y());
    // The root locus draws each eigenvalue at its real part and its imaginary part over 2 pi:
    // the click is matched against the points as drawn.
    const int first = DynamicsMode ? 0 : 4;
    // The count is capped at the size of the eigenvalue table so that a longer polar does not read
    // past its end.
    const int count = std::min(int(polar->Ctrl.size()), int(WPolar::MaxEigenPoints));
    int bestMode = -1, bestPoint = -1;
    double bestDistance = 0.0, bestX = 0.0, bestY = 0.0;
    for (int m = 0; m < 4; ++m) {
        for (int i = 0; i < count; ++i) {
            const std::complex<double> l = polar->eigenvalues[first + m][i];
            // An imaginary part of 6.283 is therefore compared at a height of about 1.
            const double x = l.real(), y = l.imag() * 0.5 / M_PI;
            // A NaN taken as the first candidate would stay the best one, since no later distance
            // compares as less than NaN.
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            const double d = (x - X) * (x - X) + (y - Y) * (y - Y);
            if (bestMode < 0 || d < bestDistance) {
                bestMode = m;
                bestPoint = i;
                bestDistance = d;
                bestX = x;
                bestY = y;
            }
        }
    }
    if (bestMode < 0) return false;
    const double dx = graph->xToClient(bestX) - point.x(), dy = graph->yToClient(bestY) - point.y();
    // The nearest point is sought in axis units but accepted in pixels, so the reach does not
    // depend on the zoom. The limit is about 4.5 pixels: an error of 4 and 1 gives 17 and passes,
    // 4 and 2 gives 20 and fails.
    if (dx * dx + dy * dy >= 20.0) return false;
    if (stabPanel) stabPanel->SelectMode(bestMode);
    QGraph *locus = pCurRLStabGraph ? pCurRLStabGraph : graph;
    // The old selection is cleared only now, so a click that hits nothing keeps it.
    locus->DeselectPoint();
    const QString name = polar->polarName + QString("_Mode_%1").arg(bestMode + 1);
    for (int c = 0; c < locus->GetCurveCount(); ++c) {
        if (locus->GetCurve(c)->CurveName() != name) continue;
        // The index found in the polar is used as the index in the curve, so the curve has to hold
        // its points in the polar's order.
        locus->GetCurve(c)->SetSelected(bestPoint);
        break;
    }
    RefreshView();
    return true;
}

void QVentrix::mouseMoveEvent(QMouseEvent *event)
{
    // The module takes the keyboard focus as the pointer moves, so that its keys, such as a held X
    // or Y, arrive here.
    if (!hasFocus()) setFocus(Qt::ActiveWindowFocusReason);
    const QPoint point = event->position().toPoint();
    const QPoint delta = point - ptLastPoint;
    if (!In3DView()) curGraph = GraphAt(point);
    const bool inGraph = curGraph && curGraph->IsInDrawRect(point);

    if (In3DView()) {
        const bool control = event->modifiers() & Qt::ControlModifier;
        if (((event->buttons() & Qt::LeftButton) && control) || ((event->buttons() & Qt::MiddleButton) && !control)) {
            // After a free rotation none of the fixed views applies, so no view button is named as
            // current.
            setViewButtons(nullptr);
            bCrossPoint = true;
            const int h = threeDWidget ? threeDWidget->height() : 0;
            arcBall.Drag(point.x(), h - point.y());
            RefreshView();
        } else if ((event->buttons() & Qt::LeftButton) && bTrans) {
            // The object follows the pointer across the view's width of two view units.
            const double w = threeDWidget ? std::max(threeDWidget->width(), 1) : 1.0;
            const double scale = Scale3D > 0.0 ? Scale3D : 1.0;
            // At scale 1 in a view 800 pixels wide, a move of 80 pixels adds 0.2; at scale 2 it
            // adds 0.1. The vertical move is divided by the width too, so both directions follow
            // the pointer at the same rate.
            ViewOffset.x += float(2.0 * delta.x() / (scale * w));
            ViewOffset.y += float(2.0 * delta.y() / (scale * w));
            ObjectOffset = CentreFromOffset(ViewOffset);
            RefreshView();
        }
        ptLastPoint = lastPoint = point;
        return;
    }

    if ((event->buttons() & Qt::LeftButton) && bTrans) {
        if (bTransGraph && curGraph) {
            // The graph follows the pointer: the point under it stays under it.
            const double x0 = curGraph->ClientTox(ptLastPoint.x()), y0 = curGraph->ClientToy(ptLastPoint.y());
            // Both positions are converted before SetWindow changes the mapping. On an axis from 0
            // to 10, a drag from 4 to 5 gives the window -1 to 9, and the value 4 is again under
            // the pointer.
            const double x1 = curGraph->ClientTox(point.x()), y1 = curGraph->ClientToy(point.y());
            curGraph->SetAuto(false);
            curGraph->SetWindow(curGraph->GetXMin() - (x1 - x0), curGraph->GetXMax() - (x1 - x0),
                                curGraph->GetYMin() - (y1 - y0), curGraph->GetYMax() - (y1 - y0));
        } else if (curWing && view == OppView) {
            // Off the graphs a drag moves the wing outline when one graph is shown, and the legend
            // in the other arrangements.
            if (iWingView == 1) WingOutlinePos += delta;
            else WOppLegendPos += delta;
        } else if (view == PolarView) {
            WPlrLegendPos += delta;
        } else if (view == StabilityView && stabView == TimeResponse) {
            WOppLegendPos += delta;
        } else if (view == StabilityView && stabView == RootLocus) {
            WPlrLegendPos += delta;
        }
        RefreshView();
    } else if ((event->buttons() & Qt::MiddleButton) && !(event->modifiers() & Qt::ControlModifier)) {
        const bool up = point.y() < ptLastPoint.y();
        if (inGraph) {
            curGraph->SetAuto(false);
            // The step is 2 percent for each move event, whatever its length. The graph and the
            // wing take reciprocal factors, as they do in wheelEvent.
            curGraph->Scale(up ? 1.02 : 1.0 / 1.02);
        } else if (curWing && view == OppView) {
            WingScale = up ? WingScale / 1.02 : WingScale * 1.02;
        }
        RefreshView();
    } else if (inGraph && mainFrame) {
        mainFrame->ShowStatusMessage(QString("X =%1, Y = %2")
                                            .arg(curGraph->ClientTox(point.x()), 0, 'g', 6)
                                            .arg(curGraph->ClientToy(point.y()), 0, 'g', 6));
    }
    ptLastPoint = lastPoint = point;
}

void QVentrix::wheelEvent(QWheelEvent *event)
{
    const double f = wheelFactor(mainFrame, event);
    if (In3DView()) {
        if (curWing) {
            Scale3D *= f;
            RefreshView();
        }
        return;
    }
    const QPoint point = event->position().toPoint();
    curGraph = GraphAt(point);
    if (curGraph && curGraph->IsInDrawRect(point)) {
        if (bXKey) {
            curGraph->SetAutoX(false);
            // The graph takes the reciprocal of the factor applied to the wing. Only the scaled
            // axis loses its automatic range; if both keys are held, X wins.
            curGraph->Scalex(1.0 / f);
        } else if (bYKey) {
            curGraph->SetAutoY(false);
            curGraph->Scaley(1.0 / f);
        } else {
            curGraph->SetAuto(false);
            curGraph->Scale(1.0 / f);
        }
        // The axis units are worked out again after the scaling, because they depend on the new
        // range.
        curGraph->SetAutoXUnit();
        curGraph->SetAutoYUnit();
        RefreshView();
    } else if (curWing && view == OppView) {
        WingScale *= f;
        RefreshView();
    }
}

void QVentrix::contextMenuEvent(QContextMenuEvent *event)
{
    // The view on the central page shows the menu of the current view.
    QWidget *target = In3DView() ? static_cast<QWidget *>(threeDWidget) : twoDWidget;
    if (target) QCoreApplication::sendEvent(target, event);
}

void QVentrix::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ShowCurveStyle();
}

// ---- view switches ----

void QVentrix::OnWOpps()
{
    if (view != OppView) {
        curGraph = nullptr;
        view = OppView;
        if (mainFrame) mainFrame->SelectCentralPage();
        // The two flags are cleared before LayoutGraphs so that the view is laid out afresh on
        // entry. When the view is already shown, the whole block is skipped and the user's scale
        // stays.
        bIs2DScaleSet = false;
        layoutDone = false;
        LayoutGraphs();
        BuildWOppCurves();
        ShowCurveStyle();
    }
    UpdateControls();
    RefreshView();
}

void QVentrix::OnWPolars()
{
    if (bAnimateWOpp) StopAnimations();
    if (view != PolarView) {
        view = PolarView;
        curGraph = pCurWPlrGraph;
        if (mainFrame) mainFrame->SelectCentralPage();
        PlaceWPolarLegend();
        BuildWPolarCurves();
        ShowCurveStyle();
    }
    UpdateControls();
    RefreshView();
}

void QVentrix::On3DView()
{
    bControlKey = false;
    // A later return to the stability view shows the mode in 3-D until another sub-view is chosen.
    stabView = Mode3D;
    if (view == View3D) {
        UpdateControls();
    } else {
        bIs3DScaleSet = false;
        view = View3D;
        UpdateControls();
        if (mainFrame) mainFrame->SelectCentralPage();
    }
    if (mainFrame && curWPolar && curWPolar->polarType == WPolar::Stability)
        mainFrame->ShowPanel(ModuleHost::Panel::Stability, true);
    RefreshView();
}

void QVentrix::OnCpView()
{
    if (bAnimateWOpp) StopAnimations();
    if (view != CpView) {
        view = CpView;
        if (mainFrame) mainFrame->SelectCentralPage();
        curGraph = &CpGraph;
        BuildCpCurves();
        ShowCurveStyle();
    }
    UpdateControls();
    RefreshView();
}

void QVentrix::ApplyUnits()
{
    if (view == PolarView) {
        BuildWPolarCurves();
        for (QGraph &g : WPlrGraph) WingView::SetWPolarGraphTitles(&g, Units());
    } else if (view == StabilityView) {
        BuildStabilityCurves();
        SetStabilityGraphTitles();
    } else {
        // The polar and stability views need no wing and are rebuilt above. The others return here
        // without one, before the curve style and the redraw.
        if (!curWing) return;
        if (view == OppView) {
            BuildWOppCurves();
            OnAdjustToWing();
        } else if (view == CpView) {
            BuildCpCurves();
        } else if (view == View3D) {
            stale.bResetglLegend = true;
        }
    }
    ShowCurveStyle();
    RefreshView();
}

// ---- properties ----

namespace {

void runProps(ModuleHost *host, QVentrix *module, WOpp *opp, WPolar *polar)
{
    ObjectPropsDlg dlg(module);
    dlg.ventrix = module;
    if (host) {
        dlg.output = *host;
        dlg.ufos = host->GetProject();
    }
    dlg.wOpp = opp;
    dlg.wPolar = polar;
    // The dialog's fields have to be filled before InitDialog, which comes before the modal exec.
    dlg.InitDialog();
    if (host) DialogPlacement::Restore(&dlg, host->dlgPos);
    dlg.exec();
    // The position is stored however the dialog was closed, so the next one opens where this one
    // was left.
    if (host) host->dlgPos = DialogPlacement::Position(&dlg);
}

} // namespace

void QVentrix::OnWOppProps()
{
    if (curWOpp) runProps(mainFrame, this, curWOpp, nullptr);
}

void QVentrix::OnWPolarProps()
{
    if (curWPolar) runProps(mainFrame, this, nullptr, curWPolar);
}

void QVentrix::ShowViewMenu(const QPoint &pos, const QPoint &globalPos, bool keyboard)
{
    // From the keyboard the menu opens at the last mouse position in the view.
    const QPoint at = keyboard && twoDWidget ? twoDWidget->mapToGlobal(lastPoint) : globalPos;
    // The graph commands of the menu act on the graph it was opened over.
    curGraph = GraphAt(pos);
    QMenu *menu = nullptr;
    switch (view) {
    case OppView: menu = wOppCtxMenu; break;
    case PolarView: menu = wPolarCtxMenu; break;
    case CpView: menu = wCpCtxMenu; break;
    case StabilityView:
        if (stabView == TimeResponse) menu = wTimeCtxMenu;
        else if (stabView == RootLocus) menu = wPolarCtxMenu;
        break;
    default: break;
    }
    // exec blocks until the menu closes, so curGraph is already set when the chosen command runs.
    // The menu stays null in the 3-D stability view, and nothing opens.
    if (menu) menu->exec(at);
}
