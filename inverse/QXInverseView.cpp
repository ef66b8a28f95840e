// The inverse design module's share of the 2-D view: layout, painting, zooms and mouse input.
#include "inverse/QXInverse.h"

#include "core/MathConstants.h"
#include "core/Units.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "graph/CCurve.h"
#include "widgets/ModuleHost.h"
#include "xfoil/XFoil.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A zoom rectangle narrower than this in both directions is a click, not a rectangle.
constexpr int MinZoomPixels = 4;


} // namespace

// Splits the view: the graph gets the upper two thirds, the foil the rest. ResetFoilScale comes
// last because it reads the margin and graphRect set here, so each resize also drops the user's
// foil zoom and pan.
void QXInverse::SetRect(const QRect &rect)
{
    viewRect = rect;
    const int w = rect.right() - rect.left() + 1;
    const int h = rect.bottom() - rect.top() + 1;
    // Both corners are inclusive. A view of 1000 by 600 pixels gives left 50, right 949, top 10
    // and bottom 600 + 9 - 200 = 409, a graph of 900 by 400.
    graphRect = QRect(QPoint(w / 20, 10), QPoint(w - 1 - w / 20, h + 9 - int(h / 3.0)));
    qGraph.SetMargin(50);
    qGraph.SetDrawRect(graphRect);
    ResetFoilScale();
}

void QXInverse::ResetFoilScale()
{
    const int margin = qGraph.GetMargin();
    foilOffset.setX(graphRect.left() + margin);
    // The scale is in pixels per chord length, chosen so that the foil spans the graph's width
    // between its margins. With a graph 900 wide and a margin of 50 it is 800, and the foil starts
    // at graphRect.left() + 50. refFoilScale keeps this fitted value as the base of the limit in
    // OnZoomIn.
    foilScale = refFoilScale = (graphRect.right() - graphRect.left() + 1) - 2.0 * margin;
    const int h = viewRect.bottom() - viewRect.top() + 1;
    // Puts the chord line an eighth of the view's height above its bottom: for 600 pixels, 599 -
    // 75 = 524.
    foilOffset.setY(viewRect.bottom() - (h / 4) / 2);
}

void QXInverse::PaintView(QPainter &painter)
{
    painter.save();
    painter.fillRect(viewRect, mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10));
    PaintGraph(painter);
    PaintFoilProperties(painter);
    painter.restore();
}

void QXInverse::PaintGraph(QPainter &painter)
{
    painter.save();
    const QFont font = mainFrame ? mainFrame->textFont : painter.font();
    const QColor text = mainFrame ? mainFrame->textColor : QColor(220, 220, 220);
    // A graph of up to 200 by 150 pixels is not drawn at all; the marks and the spline below do
    // not depend on this test.
    if (graphRect.right() - graphRect.left() > 199 && graphRect.bottom() - graphRect.top() > 149) {
        qGraph.DrawGraph(painter);
        qGraph.DrawLegend(painter, QPoint(graphRect.right() - 300, graphRect.top() + 12), font, text);
        // The abscissa is the arc length: the leading edge divides the lower side's points
        // (left) from the upper side's (right).
        const double le = LeadingEdgeAbscissa();
        // The full inverse has no leading edge abscissa and yields NaN, which must not be
        // converted to a pixel. The 0 is a mere filler, as the next test checks for NaN again.
        const int xl = std::isfinite(le) ? qGraph.xToClient(le) : 0;
        if (std::isfinite(le) && xl > graphRect.left() && xl < graphRect.right()) {
            painter.setPen(QPen(text, 1, Qt::DotLine));
            const int top = graphRect.top() + 30, bottom = graphRect.bottom() - 30;
            painter.drawLine(xl, top, xl, bottom);
            painter.setFont(font);
            const QFontMetrics fm(font);
            const QString lower = tr("lower side"), upper = tr("upper side"), nose = tr("LE");
            painter.drawText(xl - fm.horizontalAdvance(nose) / 2, top - 4, nose);
            painter.drawText(xl - 8 - fm.horizontalAdvance(lower), top + fm.height(), lower);
            painter.drawText(xl + 8, top + fm.height(), upper);
        }
    }
    const QRect z = zoomRect.normalized();
    // ReleaseZoom leaves a rectangle of zero width and height, which normalized() does not turn
    // around, so this test still sees it as empty and draws nothing.
    if (zoomMode && z.right() >= z.left() && z.bottom() >= z.top()) {
        painter.setPen(QPen(QColor(100, 100, 100), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(z);
    }
    const double xs = qGraph.GetXScale(), ys = qGraph.GetYScale();
    // The scales are inverted below, so a graph without scales must be skipped. The spline also
    // stays hidden while points are being marked.
    if (showSpline && !marking && xs != 0.0 && ys != 0.0) {
        const QPointF offset = qGraph.GetOffset();
        spline.DrawSpline(painter, 1.0 / xs, -1.0 / ys, offset);
        spline.DrawCtrlPoints(painter, 1.0 / xs, -1.0 / ys, offset);
    }
    // Marking needs an existing target curve, since specCurve is used here without a test. An
    // index of -1 stands for no point and fails the range check in the lambda; markCount keeps
    // marks not yet taken from being shown.
    if (marking) {
        const int m = specCurve->GetCount();
        auto highlight = [&](int i) {
            if (i >= 0 && i < m) qGraph.HighlightPoint(painter, specCurve, i);
        };
        highlight(hoverIndex);
        if (markCount > 0) highlight(mark1);
        if (markCount > 1) highlight(mark2);
    }
    if (segmentMarked) {
        painter.setPen(QPen(QColor(175, 30, 30), 2, Qt::SolidLine));
        for (int i : {segmentStart, segmentEnd}) {
            // The ends are indices into the target curve and are checked again here, so one that
            // no longer fits its point count is skipped.
            if (i < 0 || i >= specCurve->GetCount()) continue;
            const QPoint p(qGraph.xToClient(specCurve->x[i]), qGraph.yToClient(specCurve->y[i]));
            if (graphRect.contains(p)) painter.drawLine(p.x(), p.y() - 20, p.x(), p.y() + 20);
        }
    }
    painter.restore();
}

void QXInverse::PaintFoilProperties(QPainter &painter)
{
    painter.save();
    const QFont font = mainFrame ? mainFrame->textFont : painter.font();
    const QColor text = mainFrame ? mainFrame->textColor : QColor(220, 220, 220);
    painter.setFont(font);
    if (showModFoil || showRefFoil) PaintScale(painter, foilScale);

    // The solver holds the angle in radians and the drawing takes degrees of the opposite sign:
    // 0.0873 becomes about -5. Without a solver the foil is drawn at zero incidence.
    const double alpha = xfoil ? -xfoil->targetAlpha[1] * 180.0 / PI : 0.0;
    // Draws one foil with its legend entry below the graph. The callers pass 20 and 35 as legendY,
    // which keeps the two entries 15 pixels apart.
    auto drawFoil = [&](const Foil &foil, int legendY) {
        QPen pen(foil.color, foil.width, GetPenStyle(foil.style));
        painter.setPen(pen);
        foil.DrawFoil(painter, alpha, foilScale, foilScale, foilOffset);
        painter.setPen(pen);
        painter.drawLine(20, graphRect.bottom() + legendY, 40, graphRect.bottom() + legendY);
        painter.setPen(text);
        painter.drawText(50, graphRect.bottom() + legendY + 5, foil.name);
    };
    if (showRefFoil && foilLoaded && refFoil->n > 0) drawFoil(*refFoil, 20);
    if (showModFoil && foilLoaded && modFoil->n > 0) drawFoil(*modFoil, 35);
    if (refFoil->showPoints) refFoil->DrawPoints(painter, foilScale, foilScale, foilOffset);

    painter.setPen(text);
    const bool mod = showModFoil && foilLoaded;
    // Turns a fraction into a percentage of fixed width, so 0.1234 gives 12.34 padded to six
    // characters. The padding keeps the Base and Mod. columns aligned in a fixed-pitch font.
    auto pct = [](double v) { return QString("%1").arg(v * 100.0, 6, 'f', 2); };
    QStringList lines;
    lines << QString("                     Base") + (mod ? "       Mod." : "");
    lines << QString("Thickness        = %1%").arg(pct(refFoil->maxThickness)) +
                 (mod ? QString("    %1%").arg(pct(modFoil->maxThickness)) : QString());
    lines << QString("Max.Thick.pos.   = %1%").arg(pct(refFoil->maxThicknessX)) +
                 (mod ? QString("    %1%").arg(pct(modFoil->maxThicknessX)) : QString());
    lines << QString("Max. Camber      = %1%").arg(pct(refFoil->maxCamber)) +
                 (mod ? QString("    %1%").arg(pct(modFoil->maxCamber)) : QString());
    lines << QString("Max. Camber pos. = %1%").arg(pct(refFoil->maxCamberX)) +
                 (mod ? QString("    %1%").arg(pct(modFoil->maxCamberX)) : QString());
    const int h = painter.fontMetrics().height();
    // Five lines need four steps, which puts the last baseline 10 pixels above the bottom. With a
    // line height of 15 and a bottom of 599 they run from 529 to 589; adding a line means raising
    // the 4.
    int y = viewRect.bottom() - 10 - 4 * h;
    for (const QString &line : lines) {
        painter.drawText(viewRect.left() + 10, y, line);
        y += h;
    }
    painter.restore();
}

// Draws the chord axis through foilOffset, so it moves and zooms with the foil. Three passes lay
// ticks over each other: labelled tenths, longer ticks at every 0.05 and short ones at every 0.01.
// At a scale of 800 a tenth is 80 pixels.
void QXInverse::PaintScale(QPainter &painter, double scale)
{
    painter.save();
    painter.setPen(mainFrame ? mainFrame->textColor : QColor(220, 220, 220));
    const int y = foilOffset.y();
    painter.drawLine(0, y, viewRect.right(), y);
    double c = 0.0;
    // The loop counts in integers because c gathers rounding errors; a test on c itself could miss
    // the tick at 1.0.
    for (int i = 0; i <= 10; ++i) {
        const int x = foilOffset.x() + int(scale * c);
        painter.drawLine(x, y, x, y + 5);
        painter.drawText(x - 5, y + 25, QString("%1").arg(c, 0, 'f', 1));
        c += 0.1;
    }
    c = 0.0;
    for (int i = 0; i <= 20; ++i) {
        const int x = foilOffset.x() + int(scale * c);
        painter.drawLine(x, y, x, y + 10);
        c += 0.05;
    }
    c = 0.0;
    for (int i = 0; i <= 100; ++i) {
        const int x = foilOffset.x() + int(scale * c);
        painter.drawLine(x, y, x, y + 5);
        c += 0.01;
    }
    painter.restore();
}

// ---------------------------------------------------------------- zooms

void QXInverse::ReleaseZoom()
{
    zoomMode = false;
    // Empties the rectangle by putting its right edge before its left and its top below its
    // bottom, which is the form PaintGraph and mouseReleaseEvent test for. The single-axis flags
    // are left as they are.
    zoomRect.setRight(zoomRect.left() - 1);
    zoomRect.setTop(zoomRect.bottom() + 1);
    if (xiZoomInBtn) xiZoomInBtn->setChecked(false);
}

void QXInverse::OnZoomIn()
{
    // A second call leaves zoom mode. It is also refused once the foil is drawn at 32 times its
    // fitted scale, for example 25600 against 800; the test on refFoilScale avoids dividing by
    // zero before the first layout.
    if (zoomMode || (refFoilScale > 0 && foilScale / refFoilScale >= 32.0)) {
        ReleaseZoom();
    } else {
        zoomMode = true;
        if (xiZoomInBtn) xiZoomInBtn->setChecked(true);
    }
}

void QXInverse::OnZoomX()
{
    // The rectangle zoom and the two single-axis modes exclude one another. Choosing the active
    // axis again returns to both axes, and both buttons are set each time because the other axis
    // may just have been switched off. wheelEvent reads the flags.
    ReleaseZoom();
    zoomYOnly = false;
    zoomXOnly = !zoomXOnly;
    if (xiZoomXBtn) xiZoomXBtn->setChecked(zoomXOnly);
    if (xiZoomYBtn) xiZoomYBtn->setChecked(zoomYOnly);
}

void QXInverse::OnZoomY()
{
    ReleaseZoom();
    zoomXOnly = false;
    zoomYOnly = !zoomYOnly;
    if (xiZoomXBtn) xiZoomXBtn->setChecked(zoomXOnly);
    if (xiZoomYBtn) xiZoomYBtn->setChecked(zoomYOnly);
}

void QXInverse::OnResetFoilScale()
{
    ReleaseZoom();
    ResetFoilScale();
    UpdateView();
}

// ---------------------------------------------------------------- mouse and keys

void QXInverse::wheelEvent(QWheelEvent *event)
{
    ReleaseZoom();
    const int delta = event->angleDelta().y();
    const QPoint pos = event->position().toPoint();
    // One wheel step is 6 percent. The host's reverse setting inverts the factor, so 1.06 becomes
    // 1 / 1.06 and the graph zooms the other way.
    double f = delta > 0 ? 1.0 / 1.06 : 1.06;
    if (mainFrame && mainFrame->ReverseZoom()) f = 1.0 / f;
    if (qGraph.IsInDrawRect(pos)) {
        // A held X or Y key acts like the matching zoom button, with X winning if both apply.
        // Automatic scaling is switched off just for the axes about to be scaled.
        if (xHeld || zoomXOnly) {
            qGraph.SetAutoX(false);
            qGraph.Scalex(1.0 / f);
        } else if (yHeld || zoomYOnly) {
            qGraph.SetAutoY(false);
            qGraph.Scaley(1.0 / f);
        } else {
            qGraph.SetAuto(false);
            qGraph.Scale(1.0 / f);
        }
        qGraph.SetAutoXUnit();
        qGraph.SetAutoYUnit();
    } else if (foilScale > 0) {
        const double old = foilScale;
        foilScale = delta >= 0 ? foilScale / 1.06 : foilScale * 1.06;
        const int c = (viewRect.left() + viewRect.right()) / 2;
        // Keeps the foil's abscissa at the middle of the view in place by scaling the offset's
        // distance from it. With the middle at 499, an offset of 100 and a scale divided by 1.06,
        // the distance -399 becomes -376 and the offset 123.
        foilOffset.setX(c + int(foilScale * (foilOffset.x() - c) / old));
    }
    UpdateView();
}

void QXInverse::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (event->button() == Qt::RightButton) {
        rightPoint = pos;
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (marking) return; // the release takes the mark

    // Panning measures its steps from this point, and mouseReleaseEvent uses it to tell a click
    // from a rectangle.
    lastPoint = pos;
    if (qGraph.IsInDrawRect(pos)) {
        pressedInGraph = true;
        if (twoDWidget) twoDWidget->setCursor(Qt::ClosedHandCursor);
        pressGraphX = qGraph.ClientTox(pos.x());
        pressGraphY = qGraph.ClientToy(pos.y());
        if (showSpline) {
            const int found = spline.IsControlPointScaled(pressGraphX, pressGraphY, qGraph.GetXScale(),
                                                          std::fabs(qGraph.GetYScale()));
            // Any miss is stored as -1, which mouseMoveEvent takes as nothing to drag.
            spline.selected = found >= 0 ? found : -1;
            if (event->modifiers() & Qt::ControlModifier) {
                if (found >= 0) {
                    // The first control point is never removed here, and RemovePoint can refuse
                    // others; both cases end in the warning. After a removal the knots must be
                    // computed before the curve, as the number of points has changed.
                    if (found > 0 && spline.RemovePoint(found)) {
                        spline.ComputeKnots();
                        spline.ComputeCurve();
                    } else {
                        WarningSink::warn(tr("Warning"), tr("The minimum number of control points has been reached "
                                                            "for this spline degree"));
                    }
                    // The index may now belong to another point, so the selection is dropped
                    // before a drag could use it.
                    spline.selected = -1;
                    UpdateView();
                    return;
                }
            } else {
                if (event->modifiers() & Qt::ShiftModifier) {
                    spline.InsertPoint(pressGraphX, pressGraphY);
                    spline.ComputeKnots();
                    spline.ComputeCurve();
                }
                // Returning before panning is set is what lets the following moves reach
                // dragControlPoint instead of shifting the graph.
                if (found >= 0) return;
            }
        }
    } else {
        pressedInGraph = false;
    }

    if (zoomMode) {
        // The rectangle starts as a single pixel and mouseMoveEvent stretches it. A press outside
        // the graph ends zoom mode.
        if (qGraph.IsInDrawRect(pos)) zoomRect = QRect(pos, pos);
        else ReleaseZoom();
    } else {
        if (twoDWidget) twoDWidget->setCursor(Qt::ClosedHandCursor);
        panning = true;
        zoomMode = false;
    }
}

// Moves the control point next to a spline end along the target curve's tangent there, so that the
// leg between the two keeps the curve's direction. The mouse is projected on the tangent in
// pixels, where the user sees it, and the result is then placed on the line through the anchor in
// graph units. An index out of range leaves the spline as it is.
void QXInverse::tangentDrag(int anchorIndex, int curveIndex, int moved, const QPoint &pos)
{
    const int m = specCurve->GetCount();
    const int e = curveIndex;
    if (e < 0 || e >= m || anchorIndex < 0 || anchorIndex >= spline.controlPoints.size() || moved < 0 ||
        moved >= spline.controlPoints.size())
        return;
    // The parabola needs a neighbour on each side; at the curve's first or last point the one
    // existing difference gives the tangent.
    const int a = std::max(0, e - 1), b = std::min(m - 1, e + 1);
    double px1 = qGraph.xToClient(specCurve->x[a]), py1 = qGraph.yToClient(specCurve->y[a]);
    double px2 = qGraph.xToClient(specCurve->x[e]), py2 = qGraph.yToClient(specCurve->y[e]);
    double px3 = qGraph.xToClient(specCurve->x[b]), py3 = qGraph.yToClient(specCurve->y[b]);
    double tx = 1, ty = 0;
    if (a < e && e < b) ParabolaTangent(px1, py1, px2, py2, px3, py3, tx, ty);
    else {
        // With a single curve point both differences are zero and the tangent stays horizontal,
        // (1, 0).
        const double dx = px3 - px1, dy = py3 - py1, l = std::hypot(dx, dy);
        if (l > 0) {
            tx = dx / l;
            ty = dy / l;
        }
    }
    // Signed distance along the tangent from the curve point to the foot of the mouse position.
    // For a point (100, 200), a tangent (0.6, 0.8) and the mouse at (110, 200) it is 6, and the
    // foot (103.6, 204.8) is cut to (103, 204).
    const double dot = (pos.x() - px2) * tx + (pos.y() - py2) * ty;
    const int qx = int(px2 + dot * tx), qy = int(py2 + dot * ty);
    const double gx = qGraph.ClientTox(qx), gy = qGraph.ClientToy(qy);

    // The same tangent in graph units.
    double ux = qGraph.ClientTox(px2 + tx) - qGraph.ClientTox(px2);
    // Subtracting two converted points cancels the graph's offset and leaves the direction. The
    // axes have different scales, so the unit length is lost and must be restored below.
    double uy = qGraph.ClientToy(py2 + ty) - qGraph.ClientToy(py2);
    const double l = std::hypot(ux, uy);
    // Written as a negated comparison so that NaN is caught too; the control point then stays
    // where it is.
    if (!(l > 0.0) || !std::isfinite(l)) return;
    ux /= l;
    uy /= l;
    const Vector3d anchor = spline.controlPoints[anchorIndex];
    const double d = (gx - anchor.x) * ux + (gy - anchor.y) * uy;
    spline.controlPoints[moved].x = anchor.x + ux * d;
    spline.controlPoints[moved].y = anchor.y + uy * d;
}

// Applies one drag step to the selected control point. The two ends snap to points of the target
// curve, their neighbours slide along its tangent when that option is on, and other points follow
// the mouse freely.
void QXInverse::dragControlPoint(const QPoint &pos)
{
    const int k = spline.controlPoints.size();
    const int sel = spline.selected;
    const double gx = qGraph.ClientTox(double(pos.x())), gy = qGraph.ClientToy(double(pos.y()));
    double dist = 0;
    bool moved = true;
    if (sel == 0 && k > 0) {
        const int i = specCurve->GetClosestPointIndex(gx, gy, dist);
        if (i < 0) return;
        splineEnd1 = i;
        const double X = specCurve->x[i], Y = specCurve->y[i];
        // An end dragged past the other one changes places with it, so the first point keeps the
        // smaller abscissa. With ends at 0.2 and 0.5, dragging the first to 0.6 gives 0.5 and 0.6.
        if (X > spline.controlPoints[k - 1].x) {
            spline.controlPoints[0] = spline.controlPoints[k - 1];
            spline.controlPoints[k - 1] = Vector3d(X, Y, 0);
        } else {
            spline.controlPoints[0] = Vector3d(X, Y, 0);
        }
    } else if (sel == k - 1 && k > 0) {
        const int i = specCurve->GetClosestPointIndex(gx, gy, dist);
        if (i < 0) return;
        splineEnd2 = i;
        const double X = specCurve->x[i], Y = specCurve->y[i];
        if (spline.controlPoints[0].x > X) {
            spline.controlPoints[k - 1] = spline.controlPoints[0];
            spline.controlPoints[0] = Vector3d(X, Y, 0);
        } else {
            spline.controlPoints[k - 1] = Vector3d(X, Y, 0);
        }
    } else if (sel == 1 && tangentSpline) {
        tangentDrag(0, splineEnd1, 1, pos);
    } else if (sel == k - 2 && tangentSpline) {
        tangentDrag(k - 1, splineEnd2, k - 2, pos);
    } else if (sel > 0 && sel < k - 1) {
        spline.controlPoints[sel] = Vector3d(gx, gy, 0);
    } else {
        moved = false;
    }
    if (moved) {
        // A drag keeps the number of points, so the knots are not computed again. The cleared flag
        // records that the new shape is not yet in the target speed.
        spline.ComputeCurve();
        splineApplied = false;
    }
    UpdateView();
}

void QXInverse::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    const double gx = qGraph.ClientTox(double(pos.x())), gy = qGraph.ClientToy(double(pos.y()));
    // The order of the branches decides between the uses of the mouse: marking excludes zooming,
    // which excludes panning, which excludes dragging a control point.
    if (marking) {
        double dist = 0;
        hoverIndex = specCurve->GetClosestPointIndex(gx, gy, dist);
        UpdateView();
    } else if (zoomMode && (event->buttons() & Qt::LeftButton)) {
        zoomRect.setBottomRight(pos);
        UpdateView();
    } else if ((event->buttons() & Qt::LeftButton) && viewRect.contains(pos) && panning) {
        if (pressedInGraph) {
            // Both positions are converted with the window still unchanged, then the window moves
            // by their difference. Dragging from 0.40 to 0.45 turns a range of 0 to 1 into -0.05
            // to 0.95, so the grabbed point stays under the mouse. lastPoint must follow, as each
            // step is relative.
            const double x0 = qGraph.ClientTox(double(lastPoint.x())), y0 = qGraph.ClientToy(double(lastPoint.y()));
            qGraph.SetWindow(qGraph.GetXMin() - gx + x0, qGraph.GetXMax() - gx + x0, qGraph.GetYMin() - gy + y0,
                             qGraph.GetYMax() - gy + y0);
        } else {
            foilOffset += pos - lastPoint;
        }
        UpdateView();
        lastPoint = pos;
    } else if ((event->buttons() & Qt::LeftButton) && !zoomMode && showSpline && spline.selected >= 0) {
        if (graphRect.contains(pos)) dragControlPoint(pos);
    } else if (event->buttons() & Qt::MiddleButton) {
        ReleaseZoom();
        if (qGraph.IsInDrawRect(pos)) {
            qGraph.SetAuto(false);
            qGraph.Scale(pos.y() < lastPoint.y() ? 1.02 : 1.0 / 1.02);
        } else if (foilScale > 0) {
            const double old = foilScale;
            foilScale = pos.y() > lastPoint.y() ? foilScale * 1.02 : foilScale / 1.02;
            const int c = (viewRect.left() + viewRect.right()) / 2;
            foilOffset.setX(c + int(foilScale * (foilOffset.x() - c) / old));
        }
        UpdateView();
        lastPoint = pos;
    } else if (showSpline) {
        const int found =
            spline.IsControlPointScaled(gx, gy, qGraph.GetXScale(), std::fabs(qGraph.GetYScale()));
        spline.highlighted = (found >= 0 && found < spline.controlPoints.size()) ? found : -1;
        UpdateView();
    }

    if (qGraph.IsInDrawRect(pos)) {
        if (mainFrame) mainFrame->ShowStatusMessage(QString("X = %1, Y = %2").arg(gx).arg(gy));
        // keyPressEvent uses this to decide whether R resets the graph's scales or the foil's.
        graphUnderMouse = &qGraph;
    } else {
        graphUnderMouse = nullptr;
    }
}

void QXInverse::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    panning = false;
    if (zoomMode && viewRect.contains(pos)) {
        const QRect z = zoomRect.normalized();
        const bool empty = z.right() < z.left() || z.bottom() < z.top();
        // A click is no rectangle: a window of zero size would leave the graph without scales.
        const bool tooSmall = std::abs(pos.x() - lastPoint.x()) < MinZoomPixels &&
                              std::abs(pos.y() - lastPoint.y()) < MinZoomPixels;
        if (empty) {
            ReleaseZoom();
        } else {
            releaseGraphX = qGraph.ClientTox(pos.x());
            releaseGraphY = qGraph.ClientToy(pos.y());
            const int dxp = std::abs(pos.x() - lastPoint.x()), dyp = std::abs(pos.y() - lastPoint.y());
            const double dx = std::fabs(releaseGraphX - pressGraphX), dy = std::fabs(releaseGraphY - pressGraphY);
            const double xr = qGraph.GetXMax() - qGraph.GetXMin(), yr = qGraph.GetYMax() - qGraph.GetYMin();
            const double xc = (pressGraphX + releaseGraphX) / 2, yc = (pressGraphY + releaseGraphY) / 2;
            double x1, x2, y1, y2;
            // The longer side in pixels sets the zoom, and the other axis shrinks by the same
            // ratio about the rectangle's middle. With ranges of 1 in x and 2 in y, a wide
            // rectangle from x = 0.2 to 0.6 centred on y = 1 gives y from 0.6 to 1.4.
            if (dxp < dyp) {
                y1 = yc - dy / 2;
                y2 = yc + dy / 2;
                x1 = xc - xr * (dy / yr) / 2;
                x2 = xc + xr * (dy / yr) / 2;
            } else {
                x1 = xc - dx / 2;
                x2 = xc + dx / 2;
                y1 = yc - yr * (dx / xr) / 2;
                y2 = yc + yr * (dx / xr) / 2;
            }
            const bool inside = qGraph.IsInDrawRect(z.topLeft()) && qGraph.IsInDrawRect(z.bottomRight());
            // The comparisons reject empty and NaN ranges, and one NaN or infinite limit is enough
            // to make the sum fail the last test.
            const bool sized = x2 > x1 && y2 > y1 && std::isfinite(x1 + x2 + y1 + y2);
            if (inside && !tooSmall && sized) qGraph.SetWindow(x1, x2, y1, y2);
            // The rectangle is emptied but zoom mode stays on, so another one can be drawn at
            // once.
            zoomRect.setRight(zoomRect.left() - 1);
            zoomRect.setTop(zoomRect.bottom() + 1);
        }
    } else if (zoomMode) {
        // Releasing the button outside the view gives up the zoom and leaves the graph's window
        // unchanged.
        ReleaseZoom();
    } else if (marking && viewRect.contains(pos)) {
        takeMark(pos);
    }
    if (twoDWidget) twoDWidget->setCursor(Qt::CrossCursor);
    UpdateView();
}

void QXInverse::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (qGraph.IsInDrawRect(event->pos())) OnGraphSettings();
}

void QXInverse::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_G: OnGraphSettings(); return;
    case Qt::Key_R:
        if (graphUnderMouse) {
            qGraph.SetAuto(true);
            UpdateView();
        } else {
            OnResetFoilScale();
        }
        return;
    case Qt::Key_X: xHeld = true; return;
    case Qt::Key_Y: yHeld = true; return;
    case Qt::Key_Z: return;
    case Qt::Key_Escape:
        // Escape undoes one thing at a time: zoom mode first, and marking with the next press.
        if (zoomMode) {
            ReleaseZoom();
        } else if (marking) {
            marking = false;
            showSpline = false;
            smoothing = false;
            CancelSpline();
            CancelSmoothing();
            UpdateView();
        }
        return;
    case Qt::Key_Return:
        // While smoothing, Return smooths without two marked points, passing -1 for both.
        // Otherwise it moves the focus to the current mode's Execute button and does not run it.
        if (smoothing) {
            SmoothSpec(-1, -1);
            marking = false;
        } else {
            (fullInverse ? fExecute : mExecute)->setFocus();
        }
        return;
    default: event->ignore();
    }
}

void QXInverse::keyReleaseEvent(QKeyEvent *event)
{
    // A held key also sends repeated release events. Ignoring those keeps the flag set until the
    // key is really let go, so the wheel goes on scaling one axis.
    if (event->key() == Qt::Key_X && !event->isAutoRepeat()) {
        xHeld = false;
    } else if (event->key() == Qt::Key_Y && !event->isAutoRepeat()) {
        yHeld = false;
    } else if (event->key() == Qt::Key_Escape) {
        if (zoomMode) ReleaseZoom();
        // The buttons are unchecked before the flags are cleared, because the flags tell which
        // button is down.
        if (mainFrame && zoomXOnly && xiZoomXBtn) xiZoomXBtn->setChecked(false);
        if (mainFrame && zoomYOnly && xiZoomYBtn) xiZoomYBtn->setChecked(false);
        zoomXOnly = zoomYOnly = false;
    } else if (!event->isAutoRepeat() || (event->key() != Qt::Key_X && event->key() != Qt::Key_Y)) {
        event->ignore();
    }
}

void QXInverse::ShowViewMenu(const QPoint &, const QPoint &globalPos, bool)
{
    // The menu exists after SetupActions, so a module running alone shows none. exec returns once
    // the menu is closed.
    if (xiCtxMenu) xiCtxMenu->exec(globalPos);
}
