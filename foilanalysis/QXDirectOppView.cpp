// The operating-point view: the Cp graph of the shown operating points, the current foil with its
// boundary-layer edge or pressure arrows, the foil and polar text blocks, and the ten plots of
// boundary-layer quantities from the solver's last viscous solution.
#include "foilanalysis/QXDirect.h"
#include "core/MathConstants.h"

#include "widgets/ModuleHost.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include "core/Streams.h"
#include "core/Units.h"
#include "core/WarningSink.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "project/Project.h"
#include "graph/CCurve.h"
#include "graph/QGraph.h"
#include "xfoil/XFoil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

QString tr5(const char *text) { return QCoreApplication::translate("QXDirect", text); }


// Chord coordinates of the foil at angle alpha to client pixels: the foil turns about its
// mid-chord point.
QPointF toClient(double x, double y, double alphaDeg, double scale, QPoint offset)
{
    const double a = -alphaDeg * PI / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    return QPointF(offset.x() + std::trunc(scale * ((x - 0.5) * ca - y * sa + 0.5)),
                   offset.y() + std::trunc(-scale * ((x - 0.5) * sa + y * ca)));
}

} // namespace

void QXDirect::PaintView(QPainter &painter)
{
    if (!polarView) {
        if (CurFoil()) PaintOpPointView(painter);
        else painter.fillRect(clientRect, mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10));
        return;
    }
    switch (plrView) {
    case 0: PaintAllGraphs(painter); break;
    case 1: PaintSingleGraph(painter); break;
    case 2: PaintCoupleGraphs(painter); break;
    default: break;
    }
}

void QXDirect::SetClientRect(const QRect &rect)
{
    clientRect = rect;
    legendOffset = QPoint(int((rect.right() - rect.left() + 1) * 0.6666666666666666) + 10, 10);
    SetFoilScale();
}

namespace {

// The text block of the foil's geometry, drawn bottom left.
QStringList foilBlockLines(const Foil &foil)
{
    QStringList lines;
    lines << tr5("Thickness         = %1").arg(foil.maxThickness * 100.0, 6, 'f', 2) + "%";
    lines << tr5("Max. Thick.pos.   = %1").arg(foil.maxThicknessX * 100.0, 6, 'f', 2) + "%";
    lines << tr5("Max. Camber       = %1").arg(foil.maxCamber * 100.0, 6, 'f', 2) + "%";
    lines << tr5("Max. Camber pos.  = %1").arg(foil.maxCamberX * 100.0, 6, 'f', 2) + "%";
    lines << tr5("Number of Panels  =  %1").arg(foil.n);
    if (foil.teFlap) {
        lines << tr5("Flap Angle = %1").arg(foil.teFlapAngle, 7, 'f', 2) + QChar(0x00B0);
        lines << tr5("XHinge     = %1").arg(foil.teXHinge, 6, 'f', 1) + "%";
        lines << tr5("YHinge     = %1").arg(foil.teYHinge, 6, 'f', 1) + "%";
    }
    return lines;
}

// The text block of the polar and of its operating point, drawn bottom right.
QStringList polarBlockLines(const Polar *p, const OpPoint *o)
{
    QStringList lines;
    if (!p) return lines;
    QString re;
    lines << tr5("Polar Type =         %1").arg(p->polarType);
    FormatReynolds(re, p->reynolds);
    switch (p->polarType) {
    case 1:
        lines << tr5("Re.sqrt(Cl) = ") + re << tr5("M.sqrt(Cl) = %1").arg(p->mach, 9, 'f', 3);
        break;
    case 2:
        lines << tr5("Re.sqrt(Cl) = ") + re << tr5("Mach = %1").arg(p->mach, 9, 'f', 3);
        break;
    case 3:
        lines << tr5("Alpha = %1 ").arg(p->alphaSpec, 10, 'f', 2) + QChar(0x00B0)
              << tr5("Mach = %1").arg(p->mach, 9, 'f', 3);
        break;
    default:
        lines << tr5("Reynolds = ") + re << tr5("Mach = %1").arg(p->mach, 9, 'f', 3);
        break;
    }
    lines << tr5("NCrit = %1").arg(p->nCrit, 9, 'f', 3);
    lines << tr5("Forced Upper Trans. = %1").arg(p->xtrForcedTop, 9, 'f', 3);
    lines << tr5("Forced Lower Trans. = %1").arg(p->xtrForcedBottom, 9, 'f', 3);
    if (o) {
        if (p->polarType != 0) {
            FormatReynolds(re, o->reynolds);
            lines << tr5("Re = ") + re;
            if (p->polarType == 1) lines << tr5("Ma = %1").arg(o->mach, 9, 'f', 4);
        }
        if (p->polarType != 3) lines << tr5("       Alpha = %1 ").arg(o->alpha, 7, 'f', 2) + QChar(0x00B0);
        lines << tr5("          Cl = %1").arg(o->cl, 9, 'f', 3);
        lines << tr5("          Cm = %1").arg(o->cm, 9, 'f', 3);
        lines << tr5("          Cd = %1").arg(o->cd, 9, 'f', 3);
        if (o->viscous && std::fabs(o->cd) > 0.0) lines << tr5("         L/D = %1").arg(o->cl / o->cd, 9, 'f', 3);
        lines << tr5("Upper Trans. = %1").arg(o->xtr1, 9, 'f', 3);
        lines << tr5("Lower Trans. = %1").arg(o->xtr2, 9, 'f', 3);
        if (o->teFlap) lines << tr5("TE Hinge Moment/span = %1").arg(o->teHingeMoment, 9, 'e', 3);
        if (o->leFlap) lines << tr5("LE Hinge Moment/span = %1").arg(o->leHingeMoment, 9, 'e', 3);
    }
    return lines;
}

int polarBlockWidth(const QFontMetrics &fm)
{
    return fm.horizontalAdvance(QStringLiteral("TE Hinge Moment/span = 123456789"));
}

// Where the two blocks are painted. The foil block's lines are drawn on baselines, the last one
// 10 pixels above the bottom; the polar block's lines are laid top-down in rows of one line height.
QRect foilBlockRect(const QRect &r, const QFontMetrics &fm, const QStringList &lines)
{
    if (lines.isEmpty()) return QRect();
    int w = 0;
    for (const QString &l : lines) w = std::max(w, fm.horizontalAdvance(l));
    const int top = r.bottom() - 10 - int(lines.size() - 1) * fm.height() - fm.ascent();
    return QRect(QPoint(r.left() + 10, top), QPoint(r.left() + 10 + w, r.bottom() - 10 + fm.descent()));
}

QRect polarBlockRect(const QRect &r, const QFontMetrics &fm, const QStringList &lines)
{
    if (lines.isEmpty()) return QRect();
    const int w = polarBlockWidth(fm);
    return QRect(QPoint(r.right() - 20 - w, r.bottom() - 10 - int(lines.size()) * fm.height()),
                 QPoint(r.right() - 20, r.bottom() - 10));
}

// Calls f(x, y) with the foil outline's points as toClient places them at one pixel per chord
// about chord point x = 0, without its rounding, for angles of attack stepping through [lo, hi]
// degrees by at most one degree.
template<typename F> void forOutline(const Foil &foil, double lo, double hi, F f)
{
    const int steps = std::max(1, int(std::ceil(hi - lo)));
    for (int k = 0; k <= steps; ++k) {
        const double a = -(lo + (hi - lo) * k / steps) * PI / 180.0;
        const double ca = std::cos(a), sa = std::sin(a);
        for (int i = 0; i < foil.n; ++i)
            f((foil.x[i] - 0.5) * ca - foil.y[i] * sa + 0.5, -((foil.x[i] - 0.5) * sa + foil.y[i] * ca));
    }
}

// The box holding the outline over those angles (screen orientation, y down).
QRectF foilEnvelope(const Foil &foil, double lo, double hi)
{
    double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 0.0;
    forOutline(foil, lo, hi, [&](double x, double y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    });
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Angles the layout leaves room for: the usual range of an analysis, and every point of the
// current polar, so that stepping through them never runs the foil into the text.
constexpr double LayoutAlphaMin = -5.0, LayoutAlphaMax = 12.0, LayoutAlphaLimit = 30.0;
constexpr int LayoutGap = 6; // pixels kept between the foil and its neighbours

} // namespace

void QXDirect::SetFoilScale()
{
    const QRect &r = clientRect;
    const QRect drawRect(QPoint(10, 10), QPoint(r.right() - r.left() - 10, r.bottom() - r.top() + 10 - 2 * foilBand));
    cpGraph->SetDrawRect(drawRect);
    // The scales of this rectangle and these curves, as the next painting computes them.
    cpGraph->SetScales();
    const int m = cpGraph->GetMargin();
    // Without curves the axis has no range of its own to follow.
    const bool withAxis = showCpGraph && !polarView && cpGraph->GetCurveCount() > 0 && cpGraph->GetXMin() <= 0.0
                          && cpGraph->GetXMax() >= 0.5 && cpGraph->xToClient(1.0) > cpGraph->xToClient(0.0);
    if (withAxis) {
        // The chord spans the graph's 0..1 axis.
        foilOffset = QPoint(cpGraph->xToClient(0.0), r.bottom() - foilBand);
        foilScale = cpGraph->xToClient(1.0) - cpGraph->xToClient(0.0);
    } else {
        foilOffset = QPoint(10 + m, r.bottom() - foilBand);
        foilScale = drawRect.width() - 2 * m;
    }
    if (cpGraph->GetYVariable() >= 2) return; // the boundary-layer plots keep the chord on their axis
    const double scale = foilScale;
    const int left = foilOffset.x();
    FitFoil();
    if (withAxis && (foilScale != scale || foilOffset.x() != left)) AlignCpAxisWithFoil();
}

void QXDirect::AlignCpAxisWithFoil()
{
    // Where the foil had to be made smaller or moved to stay clear of the text, the graph's
    // width follows it, so that x/c = 0 and 1 stay over the leading and trailing edges.
    const double span = cpGraph->GetXMax() - cpGraph->GetXMin();
    if (!(span > 0.0) || !(foilScale > 0.0)) return;
    // The margins the labels need do not depend on the width.
    const QMargins m = cpGraph->GetPlotMargins();
    const double pixelsPerUnit = foilScale; // one chord per unit of x/c
    const double width = span * pixelsPerUnit + m.left() + m.right();
    const double centre = foilOffset.x() + pixelsPerUnit * (cpGraph->GetXMin() + cpGraph->GetXMax()) / 2.0;
    QRect rect = cpGraph->GetDrawRect();
    const int l = int(std::lround(centre - span * pixelsPerUnit / 2.0 - m.left()));
    rect.setLeft(l);
    rect.setRight(l + int(std::lround(width)) - 1);
    cpGraph->SetDrawRect(rect);
    cpGraph->SetScales();
    // The mapping's rounding may land a pixel away: the foil takes the axis as it is drawn.
    foilOffset.setX(cpGraph->xToClient(0.0));
    foilScale = cpGraph->xToClient(1.0) - cpGraph->xToClient(0.0);
}

void QXDirect::FitFoil()
{
    const Foil *foil = CurFoil();
    const QRect &r = clientRect;
    if (!foil || bufferFoil.n < 2 || r.width() <= 150 || r.height() <= 150 || !(foilScale > 0.0)) return;

    double lo = LayoutAlphaMin, hi = LayoutAlphaMax;
    auto cover = [&](double a) {
        if (!std::isfinite(a)) return;
        a = std::clamp(a, -LayoutAlphaLimit, LayoutAlphaLimit);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    };
    if (curOpp) cover(curOpp->alpha);
    if (curPolar)
        for (const OpPoint *o : opps())
            if (o && o->foilName == foil->name && o->polarName == curPolar->polarName) cover(o->alpha);
    const QRectF env = foilEnvelope(bufferFoil, lo, hi);
    if (!(env.width() > 0.0) || !(env.height() > 0.0)) return;

    // What the foil must stay clear of. Without a point the polar block is shorter: room is kept
    // for the one that selecting a point will show.
    const QFontMetrics fm(mainFrame ? mainFrame->textFont : QFont());
    static const OpPoint anyPoint = [] {
        OpPoint o;
        o.viscous = true;
        o.cd = 1.0;
        return o;
    }();
    const QRect left = foilBlockRect(r, fm, foilBlockLines(bufferFoil));
    const QRect right = polarBlockRect(r, fm, polarBlockLines(curPolar, curOpp ? curOpp : &anyPoint));
    const int top = showCpGraph ? cpGraph->GetDrawRect().bottom() + LayoutGap : r.top() + 10;
    const int bottom = r.bottom() - 10;
    // The layout as it is, where it leaves room: every point of the outline, at every angle,
    // inside the free band and off both blocks.
    const QRect leftKeep = left.isNull() ? QRect() : left.adjusted(-LayoutGap, -LayoutGap, LayoutGap, LayoutGap);
    const QRect rightKeep = right.isNull() ? QRect() : right.adjusted(-LayoutGap, -LayoutGap, LayoutGap, LayoutGap);
    bool clear = true;
    forOutline(bufferFoil, lo, hi, [&](double x, double y) {
        const QPointF p(foilOffset.x() + foilScale * x, foilOffset.y() + foilScale * y);
        if (p.y() < top || p.y() > bottom || p.x() < r.left() || p.x() > r.right()
            || (!leftKeep.isNull() && QRectF(leftKeep).contains(p)) || (!rightKeep.isNull() && QRectF(rightKeep).contains(p)))
            clear = false;
    });
    if (clear) return;

    // Otherwise the largest foil in one of the free regions: above both blocks, above the foil
    // block and left of the polar block, above the polar block and right of the foil block, or
    // between the blocks.
    const int leftTop = left.isNull() ? bottom : left.top() - LayoutGap;
    const int rightTop = right.isNull() ? bottom : right.top() - LayoutGap;
    const int leftEnd = left.isNull() ? r.left() + 10 : left.right() + LayoutGap;
    const int rightStart = right.isNull() ? r.right() - 10 : right.left() - LayoutGap;
    const QRect regions[] = {
        QRect(QPoint(r.left() + 10, top), QPoint(r.right() - 10, std::min(leftTop, rightTop))),
        QRect(QPoint(r.left() + 10, top), QPoint(rightStart, leftTop)),
        QRect(QPoint(leftEnd, top), QPoint(r.right() - 10, rightTop)),
        QRect(QPoint(leftEnd, top), QPoint(rightStart, bottom)),
    };
    double best = 0.0;
    QRect region;
    for (const QRect &g : regions) {
        if (g.width() <= 0 || g.height() <= 0) continue;
        const double s = std::min({foilScale, g.width() / env.width(), g.height() / env.height()});
        if (s > best) {
            best = s;
            region = g;
        }
    }
    if (!(best >= 1.0)) return; // no room at all: the layout stays as it is
    // Centred across the region; the chord line stays where it was if the region allows.
    const double cx = (region.left() + region.right()) / 2.0;
    const double ox = cx - best * (env.left() + env.right()) / 2.0;
    const double oy = std::clamp(double(foilOffset.y()), region.top() - best * env.top(), region.bottom() - best * env.bottom());
    foilScale = best;
    foilOffset = QPoint(int(std::floor(ox)), int(std::floor(oy)));
}

void QXDirect::PaintOpPointView(QPainter &painter)
{
    const QRect &r = clientRect;
    const QColor back = mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10);
    const QColor textColor = mainFrame ? mainFrame->textColor : QColor(Qt::white);
    const QFont font = mainFrame ? mainFrame->textFont : QFont();
    painter.fillRect(r, back);
    if (r.right() - r.left() <= 148 || r.bottom() - r.top() <= 148) return;

    painter.save();
    if (showCpGraph) {
        cpGraph->DrawGraph(painter);
        // The legend sits in the graph's top right corner, wherever the graph's width put it.
        const QRect graphRect = cpGraph->GetDrawRect();
        cpGraph->DrawLegend(painter, QPoint(std::max(graphRect.left() + 10, graphRect.right() - 330), r.top() + 20), font, textColor);
        if (cpGraph->GetYVariable() >= 2 && !blRunLabel.isEmpty()) {
            painter.setFont(font);
            painter.setPen(textColor);
            const QRect g = cpGraph->GetDrawRect();
            // Under the graph's frame, clear of its legend.
            painter.drawText(QPoint(g.left() + cpGraph->GetMargin(), g.bottom() + painter.fontMetrics().ascent() + 4), blRunLabel);
        }
    }
    if (neutralLine) {
        painter.setPen(QPen(neutralColor, neutralWidth, GetPenStyle(neutralStyle)));
        painter.drawLine(r.left(), foilOffset.y(), r.right(), foilOffset.y());
    }

    const Foil *foil = CurFoil();
    if (!foil || foil->name.isEmpty()) {
        painter.restore();
        return;
    }
    const double alpha = curOpp ? curOpp->alpha : 0.0;
    bufferFoil.showPoints = showPanels;
    bufferFoil.DrawFoil(painter, -alpha, foilScale, foilScale, foilOffset);
    if (pressure && curOpp) PaintPressure(painter, curOpp, foilScale);
    if (boundaryLayer && curOpp) PaintBL(painter, curOpp, foilScale);

    painter.setFont(font);
    painter.setPen(textColor);
    const QFontMetrics fm = painter.fontMetrics();
    const int dny = fm.height();

    // Foil block, bottom left.
    const QStringList foilLines = foilBlockLines(bufferFoil);
    const int y0 = r.bottom() - 10 - int(foilLines.size() - 1) * dny;
    for (int k = 0; k < foilLines.size(); ++k) painter.drawText(r.left() + 10, y0 + k * dny, foilLines.at(k));

    // Polar and operating-point block, bottom right.
    const QStringList lines = polarBlockLines(curPolar, curOpp);
    const QRect block = polarBlockRect(r, fm, lines);
    for (int k = 0; k < lines.size(); ++k)
        painter.drawText(QRect(block.left(), block.top() + k * dny, polarBlockWidth(fm), dny), Qt::AlignRight | Qt::AlignTop,
                         lines.at(k));
    painter.restore();
}

void QXDirect::PaintBL(QPainter &painter, const OpPoint *opp, double scale)
{
    if (!opp || !opp->viscous || !opp->hasBL) return;
    painter.save();
    painter.setPen(QPen(blColor, blWidth, GetPenStyle(blStyle)));
    auto polyline = [&](const double *xs, const double *ys, int from, int to) {
        for (int i = from + 1; i <= to; ++i)
            painter.drawLine(toClient(xs[i - 1], ys[i - 1], opp->alpha, scale, foilOffset),
                             toClient(xs[i], ys[i], opp->alpha, scale, foilOffset));
    };
    polyline(opp->blX, opp->blY, 1, std::min(opp->n, OpPoint::MaxNodes - 1));
    polyline(opp->wakeTopX, opp->wakeTopY, 0, std::min(opp->wakeTopCount, OpPoint::MaxWakePoints) - 1);
    polyline(opp->wakeBottomX, opp->wakeBottomY, 0, std::min(opp->wakeBottomCount, OpPoint::MaxWakePoints) - 1);
    painter.restore();
}

void QXDirect::PaintPressure(QPainter &painter, const OpPoint *opp, double scale)
{
    if (!opp || !opp->viscous) return;
    painter.save();
    const double alpha = opp->alpha;
    const double a = -alpha * PI / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);

    // An arrow head at (hx, hy) (chord units, unrotated) pointing along the rotated direction.
    auto head = [&](double hx, double hy, double dx, double dy) {
        const QPointF tip = toClient(hx, hy, alpha, scale, foilOffset);
        // Rotated-screen direction of the shaft, unit length or zero.
        const double len = std::sqrt(dx * dx + dy * dy);
        double ux = 0.0, uy = 0.0;
        if (len > 0.0) {
            ux = dx / len;
            uy = dy / len;
        }
        const double px = -uy, py = ux;
        const QPointF l(tip.x() + scale * (-0.0085 * ux + 0.005 * px), tip.y() + scale * (-0.0085 * uy + 0.005 * py));
        const QPointF rr(tip.x() + scale * (-0.0085 * ux - 0.005 * px), tip.y() + scale * (-0.0085 * uy - 0.005 * py));
        painter.drawLine(tip, l);
        painter.drawLine(tip, rr);
    };

    painter.setPen(QPen(pressureColor, pressureWidth, GetPenStyle(pressureStyle)));
    const int n = std::min(bufferFoil.n, std::min(opp->n, OpPoint::MaxNodes));
    for (int i = 0; i < n; ++i) {
        const double cp = opp->cpv[i];
        const double x = bufferFoil.x[i], y = bufferFoil.y[i];
        const double xo = x + std::fabs(cp) * bufferFoil.nx[i] * 0.05;
        const double yo = y + std::fabs(cp) * bufferFoil.ny[i] * 0.05;
        const QPointF ps = toClient(x, y, alpha, scale, foilOffset), po = toClient(xo, yo, alpha, scale, foilOffset);
        painter.drawLine(ps, po);
        if (cp > 0.0) head(x, y, ps.x() - po.x(), ps.y() - po.y());
        else head(xo, yo, po.x() - ps.x(), po.y() - ps.y());
    }

    // Lift at the centre of pressure.
    painter.setPen(QPen(pressureColor, pressureWidth + 1, GetPenStyle(pressureStyle)));
    const double c = opp->xcp - 0.5;
    const double xs = foilOffset.x() + std::trunc(scale * (c * ca + 0.5));
    const double y1 = foilOffset.y() + std::trunc(scale * (-c * sa));
    const double y2 = foilOffset.y() + std::trunc(scale * (-c * sa - opp->cl / 10.0));
    painter.drawLine(QPointF(xs, y1), QPointF(xs, y2));
    const double dir = (y2 - y1) == 0.0 ? 0.0 : (y2 > y1 ? 1.0 : -1.0);
    const QPointF tip(xs, y2);
    painter.drawLine(tip, QPointF(xs - dir * scale * 0.005, y2 - dir * scale * 0.0085));
    painter.drawLine(tip, QPointF(xs + dir * scale * 0.005, y2 - dir * scale * 0.0085));
    painter.restore();
}


static QString oppCurveName(const OpPoint *opp)
{
    return opp->foilName + QString("-Re=%1-Alpha=%2").arg(opp->reynolds, 8, 'f', 0).arg(opp->alpha, 5, 'f', 2);
}

static void fillOppCurve(const OpPoint *opp, QGraph *graph, CCurve *curve, bool inviscid)
{
    const bool q = graph->GetYVariable() == 1;
    const int n = std::min(opp->n, OpPoint::MaxNodes);
    if (inviscid || opp->viscous)
        for (int i = 0; i < n; ++i) {
            const double v = q ? (inviscid ? opp->qi[i] : opp->qv[i]) : (inviscid ? opp->cpi[i] : opp->cpv[i]);
            if (!curve->AppendPoint(opp->x[i], v)) break;
        }
    graph->SetYTitle(q ? QCoreApplication::translate("QXDirect", "Q") : QCoreApplication::translate("QXDirect", "Cp"));
}

void QXDirect::BuildOppCurves(OpPoint *opp)
{
    if (!opp) opp = curOpp;
    // Operating-point curves on a boundary-layer plot's axes would lie flat on its range: the
    // graph goes back to the variable it showed before, with that variable's own axes.
    const bool leavesBLPlot = cpGraph->GetYVariable() >= 2;
    if (leavesBLPlot) {
        cpGraph->SetYVariable(oppYVariable);
        cpGraph->SetInverted(oppYVariable == 0);
        cpGraph->SetAuto(true);
        cpGraph->SetYTitle(oppYVariable == 1 ? tr5("Q") : tr5("Cp"));
    }
    // The chord follows the axis of the curves once they are built, whatever their range: the
    // foil stays under x/c = 0..1 and clear of the text blocks.
    const auto realign = qScopeGuard([this] {
        if (!polarView) SetFoilScale();
    });
    cpGraph->DeleteCurves();
    auto addCurve = [this](const OpPoint *o) {
        CCurve *curve = cpGraph->AddCurve();
        curve->SetStyle(o->style);
        curve->SetWidth(o->width);
        curve->SetColor(o->color);
        curve->ShowPoints(o->showPoints);
        curve->SetCurveName(oppCurveName(o));
        fillOppCurve(o, cpGraph, curve, false);
    };
    if (!curOppOnly) {
        for (const OpPoint *o : opps())
            if (o->visible) addCurve(o);
        return;
    }
    if (opp && opp->visible) {
        addCurve(opp);
        if (showInviscid) {
            CCurve *curve = cpGraph->AddCurve();
            curve->ShowPoints(opp->showPoints);
            curve->SetStyle(1);
            curve->SetColor(opp->color.darker(150));
            curve->SetWidth(opp->width);
            curve->SetCurveName(oppCurveName(opp) + "_Inviscid");
            fillOppCurve(opp, cpGraph, curve, true);
        }
    }
}

// ---- view switches ----

void QXDirect::OnOpPoints()
{
    if (!polarView) return;
    polarView = false;
    BuildOppCurves();
    SetFoilScale();
    UpdateCurveBox();
    UpdateAnalysisBox();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnCpGraph()
{
    polarView = false;
    if (cpGraph->GetYVariable() != 0) cpGraph->SetAuto(true);
    cpGraph->SetYVariable(0);
    oppYVariable = 0;
    cpGraph->SetInverted(true);
    BuildOppCurves();
    cpGraph->SetYTitle(tr5("Cp"));
    UpdateControls();
    cpGraph->SetXScale();
    SetFoilScale();
    UpdateView();
}

void QXDirect::OnQGraph()
{
    polarView = false;
    if (cpGraph->GetYVariable() != 1) {
        cpGraph->ResetLimits();
        cpGraph->SetAuto(true);
    }
    cpGraph->SetYVariable(1);
    oppYVariable = 1;
    cpGraph->SetInverted(false);
    BuildOppCurves();
    cpGraph->SetYTitle(tr5("Q"));
    UpdateControls();
    cpGraph->SetXScale();
    SetFoilScale();
    UpdateView();
}

void QXDirect::OnCpi()
{
    showInviscid = !showInviscid;
    BuildOppCurves();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnCurOppOnly()
{
    curOppOnly = !curOppOnly;
    if (curOpp) curOpp->visible = true;
    BuildOppCurves();
    UpdateAnalysisBox();
    UpdateView();
}

void QXDirect::OnShowPressure()
{
    if (showPressureCheck->isChecked()) {
        if (polarView) OnOpPoints();
        showBLCheck->setChecked(false);
        boundaryLayer = false;
        pressure = true;
    } else {
        pressure = false;
    }
    if (!animating) UpdateView();
}

void QXDirect::OnShowBL()
{
    if (showBLCheck->isChecked()) {
        if (polarView) OnOpPoints();
        showPressureCheck->setChecked(false);
        boundaryLayer = true;
        pressure = false;
    } else {
        boundaryLayer = false;
    }
    if (!animating) UpdateView();
}

void QXDirect::OnResetFoilScale()
{
    SetFoilScale();
    if (!animating) UpdateView();
}

// ---- operating-point visibility ----

namespace {
template <class Match> void setOppVisibility(QXDirect &x, bool needsPolar, bool visible, Match match)
{
    const Foil *foil = x.CurFoil();
    if (needsPolar && (!foil || !x.CurPolar())) return;
    if (Project *project = x.project())
        project->EditEach<OpPoint>([&](const OpPoint &opp) { return match(&opp, foil); },
                                   [visible](OpPoint &opp) { opp.visible = visible; });
    if (!x.IsPolarView()) x.BuildOppCurves();
}
} // namespace

void QXDirect::OnShowPolarOpps()
{
    setOppVisibility(*this, true, true, [this](const OpPoint *o, const Foil *f) {
        return o->foilName == f->name && o->polarName == curPolar->polarName;
    });
    UpdateCurveBox();
    UpdateView();
}

void QXDirect::OnHidePolarOpps()
{
    setOppVisibility(*this, true, false, [this](const OpPoint *o, const Foil *f) {
        return o->foilName == f->name && o->polarName == curPolar->polarName;
    });
    UpdateCurveBox();
    UpdateView();
}

void QXDirect::OnShowFoilOpps()
{
    setOppVisibility(*this, true, true, [](const OpPoint *o, const Foil *f) { return o->foilName == f->name; });
    UpdateCurveBox();
    UpdateView();
}

void QXDirect::OnHideFoilOpps()
{
    setOppVisibility(*this, true, false, [](const OpPoint *o, const Foil *f) { return o->foilName == f->name; });
    UpdateCurveBox();
    UpdateView();
}

void QXDirect::OnShowAllOpps()
{
    setOppVisibility(*this, false, true, [](const OpPoint *, const Foil *) { return true; });
    UpdateCurveBox();
    UpdateView();
}

void QXDirect::OnHideAllOpps()
{
    setOppVisibility(*this, false, false, [](const OpPoint *, const Foil *) { return true; });
    UpdateAnalysisBox();
    UpdateView();
}

// ---- boundary-layer plots ----

void QXDirect::SetBLPlot(int variable)
{
    if (!xfoil || variable < 1 || variable > 10) return;
    if (!xfoil->viscousConverged) {
        // The menu's check mark goes back to the plot shown, and the user learns why.
        UpdateControls();
        WarningSink::warn(tr5("Warning"), tr5("The boundary-layer plots show the last converged viscous analysis, "
                                              "and there is none of the current foil.\n"
                                              "Run a viscous analysis of the foil first."));
        return;
    }
    static const char *titles[10] = {"Max Shear", " ", " ", "Re_Theta", "Re_Theta", "A/A0", "Cd'", "Cf", "Ue/Vinf", "Hk"};
    cpGraph->SetYVariable(2);
    xfoilVar = variable;
    cpGraph->DeleteCurves();
    cpGraph->ResetLimits();
    cpGraph->SetAuto(true);
    cpGraph->SetInverted(false);
    cpGraph->SetYTitle(tr5(titles[variable - 1]));

    QStringList names;
    switch (variable) {
    case 1: names << tr5("Top Shear") << tr5("Top Shear eq") << tr5("Bot Shear") << tr5("Bot Shear eq"); break;
    case 2:
    case 3: names << tr5("D*") << tr5("Theta"); break;
    default: names << tr5("Top") << tr5("Bot"); break;
    }
    QList<CCurve *> curves;
    for (int i = 0; i < names.size(); ++i) {
        CCurve *curve = cpGraph->AddCurve();
        curve->SetColor(Graph::PaletteColor(i));
        curve->SetCurveName(names.at(i));
        curves.append(curve);
    }

    double x[XFoil::IVX][3] = {}, aux[XFoil::IVX][3] = {};
    int n1 = 0, n2 = 0;
    const XFoil &s = *xfoil;
    s.GetBLStationX(x, n1, n2);
    n1 = std::min(n1, XFoil::IVX - 1);
    n2 = std::min(n2, XFoil::IVX - 1);
    if (variable == 4 || variable == 5) s.GetRTheta(aux, n1, n2);
    if (variable == 10) s.GetHk(aux, n1, n2);

    const double qinf = s.qInf;
    const double k = s.karmanTsien;
    auto value = [&](int i, int side) -> double {
        switch (variable) {
        case 4: return aux[i][side] > 0.0 ? std::log10(aux[i][side]) : 0.0;
        case 5: return aux[i][side];
        case 6: return s.blCtau[i][side];
        case 7: return s.blDissipation[i][side] / (qinf * qinf * qinf);
        case 8: return s.blTau[i][side] / (0.5 * qinf * qinf);
        case 9: {
            const double ue = s.blUe[i][side];
            return ue * (1.0 - k) / (1.0 - k * (ue / qinf) * (ue / qinf));
        }
        case 10: return aux[i][side];
        default: return 0.0;
        }
    };

    if (variable == 2 || variable == 3) {
        const int side = variable == 3 ? 1 : 2;
        const int n = side == 1 ? n1 : n2;
        for (int i = 2; i <= n - 1; ++i) {
            curves[0]->AppendPoint(x[i][side], s.blDstar[i][side]);
            curves[1]->AppendPoint(x[i][side], s.blTheta[i][side]);
        }
    } else if (variable == 1) {
        for (int side = 1; side <= 2; ++side) {
            const int n = side == 1 ? n1 : n2;
            for (int i = std::max(1, s.blTransitionStation[side]); i <= n - 1; ++i)
                curves[2 * (side - 1)]->AppendPoint(x[i][side], s.blCtau[i][side]);
            for (int i = 2; i <= n - 1; ++i) curves[2 * (side - 1) + 1]->AppendPoint(x[i][side], s.blCtauEq[i][side]);
        }
    } else {
        for (int side = 1; side <= 2; ++side) {
            const int n = side == 1 ? n1 : n2;
            const int last = variable == 6 ? std::min(s.blTransitionStation[side] - 2, n - 1) : n - 1;
            for (int i = 2; i <= last; ++i) curves[side - 1]->AppendPoint(x[i][side], value(i, side));
        }
    }

    const double alphaDeg = s.alpha * 180.0 / PI;
    blRunLabel = tr5("Boundary layer of the last analysis: Alpha = %1").arg(alphaDeg, 0, 'f', 2) + QChar(0x00B0)
                 + tr5(", Re = %1, Mach = %2, NCrit = %3").arg(s.reRef, 0, 'f', 0).arg(s.machRef, 0, 'f', 3).arg(s.nCrit, 0, 'f', 2);
    const bool onScreen = curOpp && std::fabs(curOpp->alpha - alphaDeg) < 1e-3
                          && std::fabs(curOpp->reynolds - s.reRef) <= 1e-6 * std::max(1.0, s.reRef)
                          && std::fabs(curOpp->nCrit - s.nCrit) < 1e-9;
    if (!onScreen) blRunLabel += tr5(" (not the operating point shown)");

    cpGraph->SetXScale();
    SetFoilScale();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnCtPlot() { SetBLPlot(1); }
void QXDirect::OnDbPlot() { SetBLPlot(2); }
void QXDirect::OnDtPlot() { SetBLPlot(3); }
void QXDirect::OnRtLPlot() { SetBLPlot(4); }
void QXDirect::OnRtPlot() { SetBLPlot(5); }
void QXDirect::OnNPlot() { SetBLPlot(6); }
void QXDirect::OnCdPlot() { SetBLPlot(7); }
void QXDirect::OnCfPlot() { SetBLPlot(8); }
void QXDirect::OnUePlot() { SetBLPlot(9); }
void QXDirect::OnHPlot() { SetBLPlot(10); }
