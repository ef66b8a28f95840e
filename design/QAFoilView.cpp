// The foil design view: chord-to-pixel mapping, zooms, painting, control-point picking and
// dragging, and the keys.
#include "design/DesignLimits.h"
#include "design/QAFoil.h"

#include "core/Units.h"
#include "widgets/ModuleHost.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Converts a length to whole pixels, cutting the fraction toward zero. NaN and infinity give 0.
// The clamp keeps the conversion defined and leaves room for a sum: two values at the limit add up
// to 2.0e9, still below the int maximum of about 2.147e9.
int toPixel(double v)
{
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

QPen linePen(const QColor &color, int style, int width)
{
    QPen pen(color);
    pen.setStyle(GetPenStyle(style));
    pen.setWidth(width);
    return pen;
}

} // namespace

// Inverse of FoilToClient, up to pixel rounding. With offset (75, 300), scale 1000 and yScale 1,
// pixel (575, 200) gives x = 500 / 1000 = 0.5 and y = 100 / 1000 = 0.1. Pixel rows grow downwards,
// hence the swapped subtraction in y. Neither scale may be zero.
Vector3d QAFoil::ClientToFoil(const QPoint &point) const
{
    return Vector3d((point.x() - offset.x()) / scale, (offset.y() - point.y()) / scale / yScale, 0.0);
}

QPoint QAFoil::FoilToClient(double x, double y) const
{
    return QPoint(toPixel(offset.x() + x * scale), toPixel(offset.y() - y * scale * yScale));
}

// Each call also resets zoom and pan through SetDefaultScale; yScale is kept.
void QAFoil::SetRect(const QRect &rect)
{
    viewRect = rect;
    SetDefaultScale();
}

void QAFoil::SetDefaultScale()
{
    // QRect::right() is left + width - 1, so the 1 is added back to get the width. refScale marks
    // zoom 1.0: the other methods measure the zoom as scale / refScale.
    scale = refScale = DesignLimits::DefaultScale(viewRect.right() + 1 - viewRect.left());
    // offset is the pixel of the foil's origin, 75 pixels from the left at half height: a view
    // with rows 0 to 599 puts it at row 300.
    offset = QPoint(75, (viewRect.bottom() + 1 - viewRect.top()) / 2);
    imageOffset = QPoint(0, 0);
}

void QAFoil::ReleaseZoom()
{
    if (afZoomInBtn) afZoomInBtn->setChecked(false);
    zoomMode = false;
    // This rectangle has its right edge left of its left edge, so the test in PaintGrids skips it.
    zoomRect = QRect(QPoint(0, 0), QPoint(-1, -1));
    if (twoDWidget) twoDWidget->setCursor(normalCursor);
}

// Zoom commands

void QAFoil::zoomAboutCentre(double s0)
{
    const int c = (viewRect.left() + viewRect.right()) / 2;
    const double k = scale / s0;
    offset.setX(c + toPixel((offset.x() - c) * k));
    imageOffset = QPoint(toPixel(imageOffset.x() * k), toPixel(imageOffset.y() * k));
}

void QAFoil::ZoomBy(double factor)
{
    const double s0 = scale;
    scale *= factor;
    zoomAboutCentre(s0);
    UpdateView();
}

void QAFoil::wheelEvent(QWheelEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!viewRect.contains(at)) return;
    zoomRect.setBottomRight(zoomRect.topLeft());
    ReleaseZoom();
    double f = event->angleDelta().y() > 0 ? 1.0 / 1.06 : 1.06;
    if (mainFrame && mainFrame->ReverseZoom()) f = 1.0 / f;
    const double s0 = scale;
    const double zoom = scale / refScale;
    // The zoom stays within bounds that keep every pixel offset inside the int range.
    const bool scaleMayChange = (f > 1.0 && zoom * f <= DesignLimits::MaxZoom * 4.0)
                                || (f < 1.0 && zoom * f >= DesignLimits::MinZoom);
    const bool yMayChange = (f > 1.0 && yScale * f <= 1000.0) || (f < 1.0 && yScale * f >= 1e-3);
    // Holding Y, or the Y-only button, stretches the vertical alone. Holding X changes scale and
    // divides yScale by the same factor, so the product scale * yScale, and with it the height on
    // screen, stays constant. yOnly wins over a held X.
    if (yOnly || (!xHeld && yHeld)) {
        if (yMayChange) yScale *= f;
    } else if (xHeld) {
        if (scaleMayChange && yMayChange) {
            scale *= f;
            yScale /= f;
        }
    } else if (scaleMayChange) {
        scale *= f;
    }
    zoomAboutCentre(s0);
    UpdateView();
}

// Works as a toggle: a second call leaves zoom mode, and at the zoom limit the mode is not entered
// at all.
void QAFoil::OnZoomIn()
{
    if (!zoomMode && scale / refScale < DesignLimits::MaxZoom) {
        zoomMode = true;
        if (afZoomInBtn) afZoomInBtn->setChecked(true);
    } else {
        ReleaseZoom();
    }
}

void QAFoil::OnZoomLess()
{
    ReleaseZoom();
    // Steps down by a fifth but stops at the reference scale. At scale 2.0 * refScale, k is 0.8;
    // at 1.1 * refScale, 0.88 would fall below the reference, so m is refScale and k about 0.909.
    const double m = refScale > 0.8 * scale ? refScale : 0.8 * scale;
    double k = m / scale;
    if (k < 0.8) k = 0.8;
    scale *= k;
    const int cx = (viewRect.left() + viewRect.right()) / 2, cy = (viewRect.top() + viewRect.bottom()) / 2;
    // Both offsets are scaled about the view's centre, so the point shown there stays in place.
    offset = QPoint(toPixel(k * (offset.x() - cx) + cx), toPixel(k * (offset.y() - cy) + cy));
    UpdateView();
}

void QAFoil::OnZoomYOnly()
{
    yOnly = !yOnly;
    if (afZoomYBtn) afZoomYBtn->setChecked(yOnly);
    if (twoDWidget) twoDWidget->setFocus();
}

void QAFoil::OnResetXScale()
{
    // SetDefaultScale restores the pan as well as the scale; yScale is reset only by the two
    // commands below.
    SetDefaultScale();
    ReleaseZoom();
    UpdateView();
}

void QAFoil::OnResetYScale()
{
    yScale = 1.0;
    UpdateView();
}

void QAFoil::OnResetScales()
{
    yScale = 1.0;
    SetDefaultScale();
    ReleaseZoom();
    UpdateView();
}

void QAFoil::OnShowLegend()
{
    showLegend = !showLegend;
    UpdateView();
    SetControls();
}

// Mouse

void QAFoil::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // Insertion and removal of control points read lastPoint, so it must be stored before they are
    // called.
    lastPoint = point;
    const Vector3d p = ClientToFoil(point);

    if (zoomMode) {
        // The press sets both corners; mouseMoveEvent and mouseReleaseEvent then move only the
        // second.
        if (viewRect.contains(point)) zoomRect = QRect(point, point);
        UpdateView();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (event->modifiers() & Qt::ShiftModifier) {
            OnInsertCtrlPt();
        } else if (event->modifiers() & Qt::ControlModifier) {
            OnRemoveCtrlPt();
        } else {
            const double z = scale / refScale;
            SplineFoil &sf = *splineFoil();
            sf.upper.selected = sf.upper.IsControlPoint(p, z);
            // The lower side is asked only when the upper one has no hit, so where control points
            // of both sides overlap the upper one is taken.
            if (sf.upper.selected < 0) sf.lower.selected = sf.lower.IsControlPoint(p, z);
            if (sf.upper.selected >= 0 || sf.lower.selected >= 0) {
                // The state is captured on the press, before the drag moves anything. Panning
                // starts only when neither side has a point under the cursor.
                CaptureSplines();
            } else if (sf.upper.selected == Spline::NoPoint && sf.lower.selected == Spline::NoPoint) {
                if (twoDWidget) twoDWidget->setCursor(panCursor);
                panning = true;
            }
        }
    }
    UpdateView();
}

void QAFoil::mouseMoveEvent(QMouseEvent *event)
{
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    const QPoint point = event->position().toPoint();
    mousePos = ClientToFoil(point);
    const Qt::MouseButtons buttons = event->buttons();
    SplineFoil &sf = *splineFoil();

    // In zoom mode a drag only stretches the rectangle, so it can neither pan nor move a control
    // point.
    if (zoomMode && (buttons & Qt::LeftButton)) {
        zoomRect.setBottomRight(point);
        UpdateView();
        return;
    }
    if (buttons & Qt::LeftButton) {
        if (panning && viewRect.contains(point)) {
            // The image moves by the same pixels as the foil, which keeps the two aligned.
            // lastPoint advances each time, so every step adds only the latest movement.
            offset += point - lastPoint;
            imageOffset += point - lastPoint;
            lastPoint = point;
            UpdateView();
            return;
        }
        if (!zoomMode && viewRect.contains(point)) {
            const int iu = sf.upper.selected, il = sf.lower.selected;
            // The selected index is checked against the present count before it is used, and the
            // upper side takes precedence when both hold a valid one.
            const bool upper = iu >= 0 && iu < sf.upper.controlPoints.size();
            if (upper || (il >= 0 && il < sf.lower.controlPoints.size())) {
                // This handler runs for each mouse movement of a drag, so PushUndo is skipped once
                // undo.stored is set.
                if (!undo.stored) PushUndo();
                const int i = upper ? iu : il;
                const Vector3d at = mousePos;
                // The curve is recomputed before the foil geometry that builds on it. On a
                // symmetric foil, moving an upper point to (0.3, 0.08) puts the lower point of the
                // same index at (0.3, -0.08), and the geometry is computed again with both sides
                // in place.
                EditSplines([upper, i, at](SplineFoil &f) {
                    Spline &moved = upper ? f.upper : f.lower;
                    Spline &mirror = upper ? f.lower : f.upper;
                    moved.controlPoints[i].x = at.x;
                    moved.controlPoints[i].y = at.y;
                    moved.ComputeCurve();
                    f.ComputeGeometry();
                    // A symmetric foil read with sides of unequal counts mirrors only what exists.
                    if (f.symmetric && i < mirror.controlPoints.size()) {
                        mirror.controlPoints[i].x = at.x;
                        mirror.controlPoints[i].y = -at.y;
                        mirror.ComputeCurve();
                        f.ComputeGeometry();
                    }
                    f.modified = true;
                });
            }
            FillFoilTable();
            UpdateView();
        }
        return;
    }
    if ((buttons & Qt::MiddleButton) && viewRect.contains(point)) {
        const int dy = point.y() - lastPoint.y();
        const double s0 = scale;
        const double zoom = scale / refScale;
        // Dragging down enlarges by 2 percent per event and dragging up shrinks by the same
        // factor; the length of the movement does not matter.
        const bool up = dy > 0;
        const double f = up ? 1.02 : 1.0 / 1.02;
        const bool scaleOk = up ? zoom * f <= DesignLimits::MaxZoom * 4.0 : zoom * f >= DesignLimits::MinZoom;
        // Written for the X-held case, where yScale is divided by f, so the lower limit applies
        // when enlarging and the upper one when shrinking.
        const bool yOk = up ? yScale / f >= 1e-3 : yScale / f <= 1000.0;
        if (!yOnly && xHeld) {
            if (scaleOk && yOk) {
                scale *= f;
                yScale /= f;
            }
        } else if (!yOnly && !yHeld) {
            if (scaleOk) scale *= f;
        } else if ((up && yScale * f <= 1000.0) || (!up && yScale * f >= 1e-3)) {
            yScale *= f;
        }
        lastPoint = point;
        const int c = (viewRect.left() + viewRect.right()) / 2;
        // The horizontal position is rescaled about the view's centre, as in zoomAboutCentre. If
        // scale did not change, the quotient is 1 and offset.x stays.
        offset.setX(c + toPixel((offset.x() - c) * scale / s0));
        UpdateView();
        return;
    }
    if (!zoomMode && sf.visible) {
        const double z = scale / refScale;
        for (Spline *s : {&sf.upper, &sf.lower}) {
            const int w = s->IsControlPoint(mousePos, z);
            // The test starts at 1, so the first control point of a side is never highlighted. A
            // highlight left from an earlier position is removed once the cursor is elsewhere.
            if (w >= 1 && w < s->controlPoints.size())
                s->highlighted = w;
            else if (s->highlighted >= 0)
                s->highlighted = Spline::NoPoint;
        }
    }
    UpdateView();
}

void QAFoil::mouseReleaseEvent(QMouseEvent *event)
{
    panning = false;
    const QPoint point = event->position().toPoint();
    if (zoomMode) {
        // Releasing outside the view cancels the zoom instead of using a rectangle that reaches
        // beyond it.
        if (!viewRect.contains(point)) {
            ReleaseZoom();
            UpdateView();
            return;
        }
        zoomRect.setBottomRight(point);
        // The rectangle may have been drawn in any direction; normalized() puts the corners in
        // order before sizes are taken.
        const QRect r = zoomRect.normalized();
        if (r.left() > r.right() || r.top() > r.bottom()) {
            zoomRect.setBottomRight(zoomRect.topLeft());
            ReleaseZoom();
            UpdateView();
            return;
        }
        const double kh = double(viewRect.height()) / double(r.bottom() - r.top() + 1);
        const double kw = double(viewRect.width()) / double(r.right() - r.left() + 1);
        // The smaller ratio makes the whole rectangle fit. In a view of 800 by 600, a rectangle of
        // 200 by 100 gives kw = 4 and kh = 6, so k is 4. The next line caps the result at MaxZoom
        // times the reference scale.
        double k = std::min(kh, kw);
        k = std::min(k, DesignLimits::MaxZoom * refScale / scale);
        scale *= k;
        const QPoint rc((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        const QPoint cc((viewRect.left() + viewRect.right()) / 2, (viewRect.top() + viewRect.bottom()) / 2);
        // Brings the centre of the rectangle to the centre of the view. With k = 4, offset.x = 75,
        // rc.x = 175 and cc.x = 400, the new offset.x is 4 * -100 + 400 = 0.
        offset = QPoint(toPixel(k * (offset.x() - rc.x()) + cc.x()), toPixel(k * (offset.y() - rc.y()) + cc.y()));
        zoomRect = QRect(QPoint(0, 0), QPoint(-1, -1));
        UpdateView();
        return;
    }
    // The mid line is not refreshed explicitly during a drag, so it is computed here once the
    // button is up.
    splineFoil()->ComputeMidLine();
    if (twoDWidget) twoDWidget->setCursor(normalCursor);
    UpdateView();
}

void QAFoil::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!hasFocus()) setFocus();
    const QPoint point = event->position().toPoint();
    const int dx = (viewRect.right() - viewRect.left() + 1) / 2 - point.x();
    const int dy = (viewRect.bottom() - viewRect.top() + 1) / 2 - point.y();
    // Pans so that the clicked point moves to the middle; the scale is unchanged.
    offset += QPoint(dx, dy);
    imageOffset += QPoint(dx, dy);
    UpdateView();
}

void QAFoil::OnInsertCtrlPt()
{
    // Control points belong to the spline foil, so the command does nothing while a project foil
    // is selected.
    if (CurFoil()) return;
    CaptureSplines();
    PushUndo();
    const Vector3d p = ClientToFoil(lastPoint);
    // The sign of y chooses the side; a click exactly on the chord line goes to the upper one.
    Spline &s = p.y >= 0.0 ? splineFoil()->upper : splineFoil()->lower;
    s.InsertPoint(p.x, p.y);
    // The knots depend on the number of control points, so they are rebuilt before the curve, and
    // the foil geometry comes last because it uses the curves.
    s.ComputeKnots();
    s.ComputeCurve();
    splineFoil()->ComputeGeometry();
    FillFoilTable();
    UpdateView();
}

void QAFoil::OnRemoveCtrlPt()
{
    if (CurFoil()) return;
    CaptureSplines();
    PushUndo();
    const Vector3d p = ClientToFoil(lastPoint);
    const double z = scale / refScale;
    Spline *s = &splineFoil()->upper;
    int i = s->IsControlPoint(p, z);
    if (i < 0) {
        s = &splineFoil()->lower;
        i = s->IsControlPoint(p, z);
        if (i < 0) return;
    }
    // RemovePoint refuses when the spline's degree needs all the points that are left, and the
    // curve is then not recomputed.
    if (!s->RemovePoint(i)) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("The minimum number of control points has been reached for this spline degree"));
        return;
    }
    s->ComputeKnots();
    s->ComputeCurve();
    splineFoil()->ComputeGeometry();
    FillFoilTable();
    UpdateView();
}

// Keys

void QAFoil::keyPressEvent(QKeyEvent *event)
{
    const bool ctrlShift = (event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape undoes one mode at a time: zoom mode first, and the Y-only mode on the next
        // press.
        if (zoomMode) {
            ReleaseZoom();
        } else if (yOnly) {
            if (afZoomYBtn) afZoomYBtn->setChecked(false);
            yOnly = false;
        }
        UpdateView();
        break;
    // The held flags change what the wheel and the middle button scale; keyReleaseEvent clears
    // them.
    case Qt::Key_X: xHeld = true; break;
    case Qt::Key_Y: yHeld = true; break;
    case Qt::Key_R: OnResetScales(); break;
    case Qt::Key_I:
        if (ctrlShift) {
            if (showBackImage) OnClearBackImage();
            else OnLoadBackImage();
        }
        break;
    case Qt::Key_F2: OnRenameFoil(); break;
    case Qt::Key_F3:
        if (CurFoil()) {
            if (event->modifiers() & Qt::ShiftModifier) OnAFoilCadd();
            else OnAFoilPanels();
        }
        break;
    case Qt::Key_F4: OnStoreSplines(); break;
    case Qt::Key_F9: OnAFoilFoilGeom(); break;
    case Qt::Key_F10: OnAFoilSetFlap(); break;
    case Qt::Key_F11: OnAFoilInterpolateFoils(); break;
    default: QWidget::keyPressEvent(event);
    }
}

void QAFoil::keyReleaseEvent(QKeyEvent *event)
{
    // A held key can produce repeated release events. Ignoring them keeps xHeld and yHeld set
    // until the key is really let go.
    if (event->isAutoRepeat()) return;
    if (event->key() == Qt::Key_X) xHeld = false;
    else if (event->key() == Qt::Key_Y) yHeld = false;
    else QWidget::keyReleaseEvent(event);
}

// Painting

void QAFoil::PaintView(QPainter &painter)
{
    painter.save();
    const QColor back = mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10);
    const QColor text = mainFrame ? mainFrame->textColor : QColor(220, 220, 220);
    painter.fillRect(viewRect, back);

    if (showBackImage && !backImage.isNull()) {
        const double s = scale / refScale, sy = yScale * scale / refScale;
        const int w = backImage.width(), h = backImage.height();
        // imageOffset counts pixels from the view's centre, so at zero the image is centred. Half
        // the scaled size is subtracted to get the top left corner, and the vertical size follows
        // yScale like the foils.
        const QRect target((viewRect.left() + viewRect.right()) / 2 + imageOffset.x() - toPixel(w * 0.5 * s),
                           (viewRect.top() + viewRect.bottom()) / 2 + imageOffset.y() - toPixel(h * 0.5 * sy),
                           toPixel(s * w), toPixel(sy * h));
        painter.drawPixmap(target, backImage);
    }

    if (mainFrame) painter.setFont(mainFrame->textFont);
    painter.setPen(text);

    // Later layers cover earlier ones: grids lie under the spline foil, project foils above it,
    // and the legend on top.
    PaintGrids(painter);
    PaintSplines(painter);
    PaintFoils(painter);
    PaintLegend(painter);

    painter.setPen(text);
    painter.drawText(5, 10, tr("X-Scale = %1").arg(scale / refScale, 4, 'f', 1));
    painter.drawText(5, 22, tr("Y-Scale = %1").arg(yScale * scale / refScale, 4, 'f', 1));
    painter.drawText(5, 34, tr("x  = %1").arg(mousePos.x, 7, 'f', 4));
    painter.drawText(5, 46, tr("y  = %1").arg(mousePos.y, 7, 'f', 4));
    painter.restore();
}

void QAFoil::PaintGrids(QPainter &painter)
{
    painter.save();
    if (zoomMode && zoomRect.right() >= zoomRect.left() && zoomRect.bottom() >= zoomRect.top()) {
        QPen pen(QColor(100, 100, 100));
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(zoomRect.normalized());
    }
    const double sy = scale * yScale;
    if (showLECircle) {
        const double r = leCircleRadius / 100.0;
        QPen pen(QColor(128, 128, 128));
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The ellipse starts at the origin's pixel column, so it touches x = 0 and has its centre
        // on the chord line. A setting of 2 percent at scale 1000 gives r = 0.02 and a width of 40
        // pixels. Width and height use their own scales, so it flattens or stretches with yScale.
        painter.drawEllipse(QRect(offset.x(), offset.y() - toPixel(r * sy), 2 * toPixel(r * scale), 2 * toPixel(r * sy)));
    }
    if (neutralLine) {
        painter.setPen(linePen(neutralColor, neutralStyle, neutralWidth));
        painter.drawLine(viewRect.right(), offset.y(), viewRect.left(), offset.y());
    }

    // Units that cannot be stepped never reach the loops below.
    double xMaj = grid[0].unit, xMin = grid[2].unit, yMaj = grid[1].unit, yMin = grid[3].unit;
    DesignLimits::SanitizeGridUnits(xMaj, xMin);
    DesignLimits::SanitizeGridUnits(yMaj, yMin);
    // The grids cover the chord from 0 to 1 and 20 percent of it to each side, cut to the view so
    // that no line is drawn far outside when zoomed in.
    const int vTop = std::max(viewRect.top(), offset.y() + toPixel(-0.2 * sy));
    const int vBottom = std::min(viewRect.bottom(), offset.y() + toPixel(0.2 * sy));
    const int hLeft = std::max(viewRect.left(), offset.x());
    const int hRight = std::min(viewRect.right(), offset.x() + toPixel(scale));

    if (grid[0].shown) {
        painter.setPen(linePen(grid[0].color, grid[0].style, grid[0].width));
        // The limit lies slightly above 1, so rounding errors summed up in x do not lose the last
        // line.
        for (double x = 0.0; x <= 1.001; x += xMaj) {
            const int px = offset.x() + toPixel(x * scale);
            painter.drawLine(px, vTop, px, vBottom);
        }
    }
    if (grid[1].shown) {
        painter.setPen(linePen(grid[1].color, grid[1].style, grid[1].width));
        // Starts at a whole multiple of the unit so that the lines include y = 0. A unit of 0.05
        // gives trunc(4.0004) = 4 and a start at -0.20; a unit of 0.07 gives 2 and -0.14.
        for (double y = -yMaj * std::trunc(0.20002 / yMaj); y <= 0.20002; y += yMaj) {
            const int py = offset.y() + toPixel(y * sy);
            painter.drawLine(hLeft, py, hRight, py);
        }
    }
    if (grid[2].shown) {
        painter.setPen(linePen(grid[2].color, grid[2].style, grid[2].width));
        const int k = std::max(1, int(xMaj / xMin));
        double x = xMin;
        for (int m = 1; x <= 1.001; ++m, x += xMin) {
            if (m % k != 0 && x >= 0.0) {
                const int px = offset.x() + toPixel(x * scale);
                painter.drawLine(px, vTop, px, vBottom);
            }
        }
    }
    if (grid[3].shown) {
        painter.setPen(linePen(grid[3].color, grid[3].style, grid[3].width));
        // Counting starts from the same multiple as the major lines, so that m % k finds the lines
        // they already cover.
        const double y0 = -yMaj * std::trunc(0.20002 / yMaj);
        const int k = std::max(1, int(yMaj / yMin));
        double y = y0 + yMin;
        for (int m = 1; y <= 0.2002; ++m, y += yMin) {
            if (m % k != 0 && y >= -0.2) {
                const int py = offset.y() + toPixel(y * sy);
                painter.drawLine(hLeft, py, hRight, py);
            }
        }
    }
    if (showScale) PaintChordRuler(painter);
    painter.restore();
}

void QAFoil::PaintChordRuler(QPainter &painter)
{
    painter.save();
    if (mainFrame) painter.setFont(mainFrame->textFont);
    painter.setPen(mainFrame ? mainFrame->textColor : QColor(220, 220, 220));
    const QFontMetrics fm(painter.font());
    const int h = fm.height();
    const int t = fm.horizontalAdvance("0.1");
    const int y = offset.y();
    painter.drawLine(offset.x(), y, offset.x() + toPixel(scale), y);
    double x = 0.0;
    // The three loops count with integers, so rounding in x cannot add or drop a tick. Tenths get
    // long ticks and labels, odd twentieths long ticks only, and the remaining hundredths short
    // ones.
    for (int i = 0; i <= 10; ++i, x += 0.1) {
        const int px = offset.x() + toPixel(scale * x);
        painter.drawLine(px, y, px, y + 2 * (h / 2));
        painter.drawText(px - t / 2, y + 2 * h, QString("%1").arg(x, 4, 'f', 1));
    }
    x = 0.05;
    for (int j = 1; j <= 19; ++j, x += 0.05) {
        if (j % 2 == 0) continue;
        const int px = offset.x() + toPixel(scale * x);
        painter.drawLine(px, y, px, y + 2 * (h / 2));
    }
    x = 0.01;
    for (int k = 1; k <= 99; ++k, x += 0.01) {
        if (k % 5 == 0) continue;
        const int px = offset.x() + toPixel(scale * x);
        painter.drawLine(px, y, px, y + h / 2);
    }
    painter.restore();
}

void QAFoil::PaintSplines(QPainter &painter)
{
    const SplineFoil &sf = *splineFoil();
    if (!sf.visible) return;
    painter.save();
    painter.setBrush(mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10));
    const QPointF o(offset);
    const double sy = scale * yScale;
    sf.DrawFoil(painter, scale, sy, o);
    painter.setPen(QPen(sf.color));
    sf.DrawCtrlPoints(painter, scale, sy, o);
    if (sf.showMidLine) sf.DrawMidLine(painter, scale, sy, o);
    if (sf.showOutPoints) sf.DrawOutPoints(painter, scale, sy, o);
    painter.restore();
}

void QAFoil::PaintFoils(QPainter &painter)
{
    painter.save();
    painter.setBrush(mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10));
    const double sy = scale * yScale;
    auto draw = [&](const Foil &f) {
        f.DrawFoil(painter, 0.0, scale, sy, offset);
        if (f.showCenterLine) {
            QPen pen(f.color);
            pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            f.DrawMidLine(painter, scale, sy, offset);
        }
        if (f.showPoints) {
            painter.setPen(QPen(f.color));
            f.DrawPoints(painter, scale, sy, offset);
        }
    };
    for (const Foil *f : foils())
        if (f->visible) draw(*f);
    // The preview is drawn last so that it stays visible over the foils it is compared with.
    if (bufferFoil.visible) draw(bufferFoil);
    painter.restore();
}

void QAFoil::PaintLegend(QPainter &painter)
{
    if (!showLegend) return;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    if (mainFrame) painter.setFont(mainFrame->textFont);
    const QColor text = mainFrame ? mainFrame->textColor : QColor(220, 220, 220);
    // The legend hangs from the right edge: samples start 250 pixels from it and names 220.
    const int R = viewRect.right();
    const SplineFoil &sf = *splineFoil();
    if (sf.visible) {
        painter.setPen(linePen(sf.color, sf.style, sf.width));
        painter.drawLine(R - 250, 10, R - 230, 10);
        if (sf.showOutPoints) painter.drawRect(QRect(QPoint(R - 242, 8), QPoint(R - 239, 11)));
        painter.setPen(text);
        painter.drawText(R - 220, 15, sf.name);
    }
    // n counts only the foils listed, so hidden or unnamed ones leave no gap. The row at 10 is
    // reserved for the spline foil, and the first project foil comes at 10 + 15 = 25.
    int n = 0;
    for (const Foil *f : foils()) {
        if (!f->visible || f->name.isEmpty()) continue;
        ++n;
        const int y = 10 + 15 * n;
        painter.setPen(linePen(f->color, f->style, f->width));
        painter.drawLine(R - 250, y, R - 230, y);
        if (f->showPoints) painter.drawRect(QRect(QPoint(R - 242, y - 2), QPoint(R - 239, y + 1)));
        painter.setPen(text);
        painter.drawText(R - 220, y + 5, f->name);
    }
    painter.restore();
}

void QAFoil::ShowViewMenu(const QPoint &, const QPoint &globalPos, bool)
{
    if (afCtxMenu) afCtxMenu->exec(globalPos);
}
