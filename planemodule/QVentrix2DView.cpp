// The module's 2-D views: where the graphs go for the widget's size, which graph lies under the
// mouse, the span axes and scale resets, the layout commands, and the painting of the graphs
// with their legends, the wing outline and the data texts.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "graphwidget/GraphDlg.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/WingViewData.h"
#include "planemodule/WingViewMarks.h"
#include "widgets/ModuleHost.h"

#include <QAction>
#include <QDialog>
#include <QPainter>

namespace {

// QRect built from two points includes both corners, so corners(0, 0, 99, 49) is 100 pixels wide
// and 50 high. That is why callers pass a width or height less one.
QRect corners(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

// Without a host the module can still paint: a dark background, white text and the default font
// stand in.
QColor backColor(const ModuleHost *host) { return host ? host->backgroundColor : QColor(0, 5, 10); }
QColor textColor(const ModuleHost *host) { return host ? host->textColor : QColor(Qt::white); }
QFont textFont(const ModuleHost *host) { return host ? host->textFont : QFont(); }

WingView::LinePen linePen(const QVentrix::LineStyle &s) { return {s.style, s.width, s.color}; }

// Compares addresses, not contents, so a copy of a graph is not found. A null pointer or a graph
// of another array gives -1, which callers use as a membership test.
int indexIn(const QGraph *graphs, int count, const QGraph *g)
{
    for (int i = 0; i < count; ++i)
        if (g == &graphs[i])
            return i;
    return -1;
}

} // namespace

// Returns the units by value, copied field by field; without a host they keep the defaults of
// OutputSettings. A field added to OutputSettings needs a line here too, or the data texts would
// go on using its default.
OutputSettings QVentrix::Units() const
{
    // The window keeps its units in its own members, which hide those of its OutputSettings base.
    OutputSettings u;
    if (const ModuleHost *h = mainFrame) {
        u.mtoUnit = h->mtoUnit, u.mstoUnit = h->mstoUnit, u.m2toUnit = h->m2toUnit;
        u.kgtoUnit = h->kgtoUnit, u.NtoUnit = h->NtoUnit, u.NmtoUnit = h->NmtoUnit;
        u.lengthUnit = h->lengthUnit, u.areaUnit = h->areaUnit, u.weightUnit = h->weightUnit;
        u.speedUnit = h->speedUnit, u.forceUnit = h->forceUnit, u.momentUnit = h->momentUnit;
    }
    return u;
}

// Without a widget the last stored rectangle is returned, so callers get the size of the previous
// layout.
QRect QVentrix::TwoDClientRect() const { return twoDWidget ? twoDWidget->rect() : rCltRect; }

// Does nothing while layoutDone is set. A command that changes what the layout depends on must
// clear that flag first, as OnHalfWing and OnResetWingScale do.
void QVentrix::LayoutGraphs()
{
    if (layoutDone)
        return;
    // Must come first: the layout below and both legend placers measure from rCltRect.
    rCltRect = TwoDClientRect();
    const WingView::Layout lay = WingView::ComputeLayout(rCltRect, WingGraph[0].GetMargin(), bHalfWing,
                                                         curWing != nullptr, curWing ? curWing->planformSpan : 0.0);
    // These three graphs share one rectangle.
    CpGraph.SetDrawRect(lay.cpRect);
    LongRLGraph.SetDrawRect(lay.cpRect);
    LatRLGraph.SetDrawRect(lay.cpRect);
    WingOutlinePos = lay.wingOffset;
    rSingleRect = lay.singleGraphRect;
    for (int i = 0; i < 4; ++i) {
        WingGraph[i].SetDrawRect(lay.wingCells[i]);
        WingGraph[i].SetScales();
        WingGraph[i].SetAutoXUnit();
    }
    // The legends are placed after rCltRect is renewed, because their positions are fractions of
    // its size. In the stability view the time response uses the point legend's position and the
    // other kinds use the polar legend's.
    if (view == OppView)
        PlaceWOppLegend();
    else if (view == PolarView)
        PlaceWPolarLegend();
    else if (view == StabilityView) {
        if (stabView != TimeResponse)
            PlaceWPolarLegend();
        else
            PlaceWOppLegend();
    }
    // Without a wing the layout is redone at the next call, once a wing is there to scale.
    if (!curWing)
        return;
    // Stored only with a wing, so a layout made without one leaves the earlier scale in place and
    // layoutDone unset.
    WingScale = lay.wingScale;
    layoutDone = bIs2DScaleSet = true;
}

// Covers two views only; the positions for the stability view are set by LayoutGraphs and
// SetLayout.
void QVentrix::PlaceLegends()
{
    if (view == OppView) PlaceWOppLegend();
    else if (view == PolarView) PlaceWPolarLegend();
}

// Puts the legend in the strip below the graphs when several are shown. For a height of 600, y is
// 2 * 600 / 3 + 10 = 410 with two graphs and 3 * 600 / 4 + 10 = 460 with four. In views other than
// these two the position is left as it was.
void QVentrix::PlaceWOppLegend()
{
    const int h = rCltRect.bottom() - rCltRect.top() + 1;
    if (view == OppView) {
        if (iWingView == 1)
            WOppLegendPos = QPoint(rCltRect.right() - 290, 0);
        else if (iWingView == 2)
            WOppLegendPos = QPoint(10, 2 * h / 3 + 10);
        else
            WOppLegendPos = QPoint(10, 3 * h / 4 + 10);
    } else if (view == StabilityView) {
        WOppLegendPos = QPoint(10, 3 * h / 4 + 10);
    }
}

// The legend goes to the right of the graphs, except with two polar graphs, where it goes below
// them. A width of 1000 gives x = 710; a height of 600 gives y = 410 for the two-graph case. In
// the stability view only the root locus moves it.
void QVentrix::PlaceWPolarLegend()
{
    const int w = rCltRect.right() - rCltRect.left() + 1;
    const int h = rCltRect.bottom() - rCltRect.top() + 1;
    if (view == PolarView) {
        if (iWPlrView == 2)
            WPlrLegendPos = QPoint(10, 2 * h / 3 + 10);
        else
            WPlrLegendPos = QPoint(int(0.7 * w) + 10, 10);
    } else if (view == StabilityView && stabView == RootLocus) {
        WPlrLegendPos = QPoint(int(0.7 * w) + 10, 10);
    }
}

// Returns a pointer into the module's own graph arrays, or null where no graph is hit. Two cases
// return a graph without testing the point: the Cp view, which also makes CpGraph the current
// graph, and the one-graph time response.
QGraph *QVentrix::GraphAt(const QPoint &point)
{
    // The arguments are those Paint2DView uses for its layout, so the rectangles tested here are
    // the ones painted. Change both calls together, or the mouse will hit a different graph from
    // the one seen.
    const WingView::Layout lay = WingView::ComputeLayout(rCltRect, WingGraph[0].GetMargin(), bHalfWing, false, 0.0);
    switch (view) {
    case OppView: {
        // The first argument tells the span graphs (0) from the polar graphs (1). The current
        // graph is passed as an index, which is -1 when none is set.
        const int i = WingView::GraphIndexAt(0, iWingView, indexIn(WingGraph, 4, pCurWingGraph), point, lay);
        return i < 0 ? nullptr : &WingGraph[i];
    }
    case PolarView: {
        const int i = WingView::GraphIndexAt(1, iWPlrView, indexIn(WPlrGraph, 4, pCurWPlrGraph), point, lay);
        return i < 0 ? nullptr : &WPlrGraph[i];
    }
    case CpView:
        curGraph = &CpGraph;
        return &CpGraph;
    case StabilityView:
        if (stabView == TimeResponse) {
            if (StabTimeView == 1)
                return pCurTimeGraph;
            // Every value other than 1 and 2 counts as four graphs, the same reading as in
            // Paint2DView.
            const int count = StabTimeView == 2 ? 2 : 4;
            for (int i = 0; i < count; ++i)
                if (WingView::WingGraphRect(rCltRect, count, i, lay).contains(point))
                    return &TimeRespGraph[i];
            return nullptr;
        }
        if (stabView == RootLocus && pCurRLStabGraph
            && WingView::PolarRect(rCltRect, 1, 0).contains(point))
            return pCurRLStabGraph;
        return nullptr;
    default:
        return nullptr;
    }
}

void QVentrix::SetSpanAxes()
{
    // The graphs are handed over as single base pointers because an array of QGraph cannot be
    // passed as an array of Graph.
    Graph *graphs[4] = {&WingGraph[0], &WingGraph[1], &WingGraph[2], &WingGraph[3]};
    WingView::SetSpanAxes(graphs, curWing, bHalfWing, Units().mtoUnit);
}

// Changes the axes without repainting; the caller has to call RefreshView afterwards, as
// OnHalfWing does.
void QVentrix::OnAdjustToWing()
{
    for (QGraph &g : WingGraph)
        WingView::FixSpanAxis(g, curWing, bHalfWing, Units().mtoUnit);
}

// A span graph gets a scale derived from the wing and the half-wing setting; any other graph goes
// back to automatic limits. The two are told apart by address, so pass the array element itself
// and not a copy.
void QVentrix::ResetWingGraph(QGraph &graph)
{
    if (indexIn(WingGraph, 4, &graph) >= 0) {
        WingView::ResetWingGraphScale(graph, curWing, bHalfWing, Units().mtoUnit);
    } else {
        graph.SetAuto(true);
        graph.ResetLimits();
    }
}

void QVentrix::OnResetWingGraphScale()
{
    if (!curGraph)
        return;
    ResetWingGraph(*curGraph);
    RefreshView();
}

// In views other than these two no scale changes and the call only repaints.
void QVentrix::OnAllWingGraphScales()
{
    if (view == OppView) {
        for (QGraph &g : WingGraph)
            ResetWingGraph(g);
    } else if (view == StabilityView && stabView == TimeResponse) {
        for (QGraph &g : TimeRespGraph)
            ResetWingGraph(g);
    }
    RefreshView();
}

// Acts on the graphs of the current view, not just on the polar graphs. In the stability view the
// time graphs are reset whichever stability kind is shown.
void QVentrix::OnAllWPolarGraphScales()
{
    switch (view) {
    case OppView: SetSpanAxes(); break;
    case PolarView:
        for (QGraph &g : WPlrGraph)
            ResetWingGraph(g);
        break;
    case CpView:
        ResetWingGraph(CpGraph);
        // Set again after the reset, so that the Cp axis ends up inverted whatever the reset did
        // to it.
        CpGraph.SetInverted(true);
        break;
    case StabilityView:
        for (QGraph &g : TimeRespGraph)
            ResetWingGraph(g);
        break;
    default: break;
    }
    RefreshView();
}

// The argument must point to the first of four graphs in a row. The dialog works on the live
// graphs, so the settings are saved beforehand and written back if the user cancels; accepted
// changes need the curves rebuilt, as the plotted variables may differ.
void QVentrix::RunAllGraphsSettings(QGraph *graphs, int graphType)
{
    QGraph copy;
    copy.CopySettings(&graphs[0], true);
    if (mainFrame)
        DialogPlacement::Restore(pGraphDlg, mainFrame->dlgPos);
    pGraphDlg->m_iGraphType = graphType;
    pGraphDlg->m_pGraph = &graphs[0];
    pGraphDlg->m_pMemGraph = &copy;
    for (int i = 0; i < 4; ++i)
        pGraphDlg->m_GraphArray[i] = &graphs[i];
    pGraphDlg->m_NGraph = 4;
    pGraphDlg->SetParams();
    const bool accepted = pGraphDlg->exec() == QDialog::Accepted;
    // The position is kept after a cancel too, so the next dialog opens where this one was left.
    if (mainFrame)
        mainFrame->dlgPos = DialogPlacement::Position(pGraphDlg);
    pGraphDlg->m_NGraph = 0;
    if (accepted) {
        // Graph 1 may plot other variables now.
        if (graphs == WPlrGraph) {
            WingView::SetWPolarGraphTitles(&WPlrGraph[0], Units());
            BuildWPolarCurves();
        } else {
            BuildWOppCurves();
        }
    } else {
        for (int i = 0; i < 4; ++i)
            graphs[i].CopySettings(&copy, true);
    }
    RefreshView();
}

void QVentrix::OnAllWingGraphSettings() { RunAllGraphsSettings(WingGraph, 61); }
void QVentrix::OnAllWPolarGraphSettings() { RunAllGraphsSettings(WPlrGraph, 62); }

// Stores the layout in the current view's own members, so each view remembers its own. The graph
// index must lie in 0 to 3. curGraph moves with it, so that later commands such as the scale reset
// act on the chosen graph.
void QVentrix::SetLayout(int count, int graph)
{
    switch (view) {
    case OppView:
        iWingView = count;
        pCurWingGraph = curGraph = &WingGraph[graph];
        PlaceWOppLegend();
        break;
    case PolarView:
        iWPlrView = count;
        pCurWPlrGraph = curGraph = &WPlrGraph[graph];
        PlaceWPolarLegend();
        break;
    case StabilityView:
        // Asking for a single graph also switches the stability view to the time response; asking
        // for two or four leaves the kind as it is.
        if (count == 1)
            stabView = TimeResponse;
        StabTimeView = count;
        pCurTimeGraph = curGraph = &TimeRespGraph[graph];
        PlaceWOppLegend();
        break;
    // The other views have no choice of layout, so neither the repaint nor the control update is
    // needed.
    default: return;
    }
    RefreshView();
    UpdateControls();
}

// The graph index passed on counts from zero, so OnSingleGraph4 passes 3.
void QVentrix::OnFourGraphs() { SetLayout(4, 0); }
void QVentrix::OnTwoGraphs() { SetLayout(2, 0); }
void QVentrix::OnSingleGraph1() { SetLayout(1, 0); }
void QVentrix::OnSingleGraph2() { SetLayout(1, 1); }
void QVentrix::OnSingleGraph3() { SetLayout(1, 2); }
void QVentrix::OnSingleGraph4() { SetLayout(1, 3); }

void QVentrix::OnHalfWing()
{
    bHalfWing = !bHalfWing;
    if (wHalfWingAct)
        wHalfWingAct->setChecked(bHalfWing);
    if (view == OppView) {
        // Without this LayoutGraphs would return at once and keep the scale and origin of the
        // other outline. The span axes are fixed once more after the layout, because LayoutGraphs
        // calls SetScales on the same graphs.
        layoutDone = false;
        SetSpanAxes();
        LayoutGraphs();
        OnAdjustToWing();
        RefreshView();
    }
    UpdateControls();
}

void QVentrix::OnResetWingScale()
{
    layoutDone = false;
    LayoutGraphs();
    RefreshView();
}

void QVentrix::OnResetWOppLegend()
{
    PlaceWOppLegend();
    RefreshView();
}

void QVentrix::OnResetWPlrLegend()
{
    PlaceWPolarLegend();
    RefreshView();
}

// The mark itself appears only in the one-graph layout of OppView, and there only when a visible
// operating point exists.
void QVentrix::OnShowXCmRef()
{
    bXCmRef = !bXCmRef;
    if (wShowXCmRefAct)
        wShowXCmRefAct->setChecked(bXCmRef);
    RefreshView();
}

// ---- painting ----

void QVentrix::PaintWPolarLegend(QPainter &painter, int x, int y, int bottom)
{
    // The order of this list is the order handed to the legend: wings first, then planes, each
    // only if a polar belongs to it, then names found in polars alone.
    QStringList names;
    auto hasPolar = [this](const QString &name) {
        for (const WPolar *p : wpolars())
            if (p && p->ufoName == name)
                return true;
        return false;
    };
    for (const Wing *w : wings())
            if (w && hasPolar(w->name))
                names << w->name;
    for (const Plane *p : planes())
            if (p && hasPolar(p->PlaneName))
                names << p->PlaneName;
    // A polar whose object a partial read left out is drawn all the same: it is listed too.
    for (const WPolar *p : wpolars())
        if (p && !names.contains(p->ufoName))
            names << p->ufoName;
    WingView::TypeFilter filter{bType1, bType2, bType4, bType5, bType6, bType7};
    // Save and restore keep the legend's font and pen from leaking into what the caller paints
    // next.
    painter.save();
    painter.setFont(textFont(mainFrame));
    WingView::PaintWPolarLegend(painter, x, y, bottom, names, wpolars(), filter, view == StabilityView,
                                textColor(mainFrame), backColor(mainFrame));
    painter.restore();
}

void QVentrix::PaintWOppLegend(QPainter &painter, int x, int y, int bottom)
{
    painter.save();
    painter.setFont(textFont(mainFrame));
    WingView::PaintWOppLegend(painter, x, y, bottom, wopps(),
                              popps(), CurWOppOnly, curWOpp, curWing, curWPolar, Units(),
                              textColor(mainFrame), backColor(mainFrame));
    painter.restore();
}

void QVentrix::PaintStabilityLegend(QPainter &painter, int x, int y, int bottom)
{
    painter.save();
    painter.setFont(textFont(mainFrame));
    // The entries are read from the first time graph, whichever of the four is on show.
    WingView::PaintCurveLegend(painter, x, y, bottom, TimeRespGraph[0], true, textColor(mainFrame));
    painter.restore();
}

void QVentrix::PaintCpLegend(QPainter &painter, int x, int y, int bottom)
{
    painter.save();
    painter.setFont(textFont(mainFrame));
    WingView::PaintCurveLegend(painter, x, y, bottom, CpGraph, false, textColor(mainFrame));
    painter.restore();
}

void QVentrix::PaintObjectData(QPainter &painter)
{
    // The lines are made anew at each paint, so a change of object or unit needs no more than a
    // repaint.
    WingView::PaintObjectData(painter, rCltRect, WingView::ObjectDataLines(curWing, curPlane, curWPolar, Units()));
}

void QVentrix::PaintOppData(QPainter &painter)
{
    WingView::PaintOppData(painter, rCltRect, WingView::OppDataRows(curWOpp, curWing, curWPolar, Units()));
}

// The outline and the marks painted over it share origin and scale. Pass the same pair to
// PaintXCP, PaintTransitions and PaintXCmRef, or the marks will not lie on the wing.
void QVentrix::PaintWingOutline(QPainter &painter, const QPoint &origin, double scale)
{
    if (curWing)
        WingView::PaintWingOutline(painter, *curWing, origin, scale, bHalfWing, linePen(Outline));
}

void QVentrix::PaintXCP(QPainter &painter, const QPoint &origin, double scale)
{
    if (curWing && curWOpp)
        WingView::PaintXCP(painter, *curWing, *curWOpp, origin, scale, bHalfWing, rCltRect, linePen(XCP));
}

void QVentrix::PaintTransitions(QPainter &painter, const QPoint &origin, double scale)
{
    if (curWing && curWOpp)
        WingView::PaintTransitions(painter, *curWing, *curWOpp, origin, scale, bHalfWing, rCltRect, bXTop, bXBot,
                                   linePen(XTop), linePen(XBot));
}

void QVentrix::PaintXCmRef(QPainter &painter, const QPoint &origin, double scale)
{
    if (curWing && curWPolar)
        WingView::PaintXCmRef(painter, *curWPolar, origin, scale, textColor(mainFrame));
}

// Paints from state prepared earlier: rCltRect, rSingleRect, WingOutlinePos, WingScale and the
// legend positions come from LayoutGraphs and the legend placers. Within a view the order of the
// calls matters, since later items cover earlier ones.
void QVentrix::Paint2DView(QPainter &painter)
{
    painter.save();
    // Before the first layout the widget's own rectangle is the best guess.
    if (!rCltRect.isValid())
        rCltRect = TwoDClientRect();
    const QRect &c = rCltRect;
    painter.fillRect(c, backColor(mainFrame));
    // Right minus left is the width less one, so a widget of up to 199 pixels either way gets only
    // its background. This return needs its own restore to match the save above.
    if (c.right() - c.left() <= 198 || c.bottom() - c.top() <= 198) {
        painter.restore();
        return;
    }
    const int w = c.right() - c.left() + 1;
    const int h = c.bottom() - c.top() + 1;
    // Only the graph rectangles are taken from this layout, which is why no wing is passed; the
    // outline's scale and origin come from LayoutGraphs.
    const WingView::Layout lay = WingView::ComputeLayout(c, WingGraph[0].GetMargin(), bHalfWing, false, 0.0);

    switch (view) {
    case PolarView:
        if (iWPlrView == 1) {
            // The graph of the one-graph layout is the current polar graph, whatever graph the
            // commands last acted on.
            if (!pCurWPlrGraph)
                pCurWPlrGraph = &WPlrGraph[0];
            if (!curGraph)
                curGraph = pCurWPlrGraph;
            pCurWPlrGraph->DrawGraphInRect(WingView::PolarRect(c, 1, 0), painter);
            PaintWPolarLegend(painter, WPlrLegendPos.x(), WPlrLegendPos.y(), c.bottom() - 1);
        } else {
            const int count = iWPlrView == 2 ? 2 : 4;
            for (int i = 0; i < count; ++i)
                WPlrGraph[i].DrawGraphInRect(WingView::PolarRect(c, count, i), painter);
            PaintWPolarLegend(painter, WPlrLegendPos.x(), WPlrLegendPos.y(), c.bottom());
        }
        break;

    case OppView:
        // Leaves the switch rather than the method, so that the painter is still restored at the
        // end.
        if (!curWing)
            break;
        if (iWingView == 1) {
            // The graph and its legend need a widget at least 402 pixels wide and 251 high. In a
            // smaller one the outline and the data texts are still painted.
            if (pCurWingGraph && c.right() - c.left() > 400 && c.bottom() - c.top() > 249) {
                // The legend lies inside the graph's rectangle: drawn first, the graph's
                // background would cover it.
                pCurWingGraph->DrawGraphInRect(rSingleRect, painter);
                PaintWOppLegend(painter, c.left() + 10, c.top() + 30, c.bottom());
            }
            // PaintObjectData and PaintOppData are handed no font or colour, so both are set on
            // the painter beforehand.
            painter.setFont(textFont(mainFrame));
            painter.setPen(QPen(textColor(mainFrame), 1));
            PaintWingOutline(painter, WingOutlinePos, WingScale);
            // A hidden operating point loses its marks on the wing, but its data rows are still
            // listed below.
            if (curWOpp && curWOpp->IsVisible) {
                PaintTransitions(painter, WingOutlinePos, WingScale);
                if (bXCP)
                    PaintXCP(painter, WingOutlinePos, WingScale);
                if (bXCmRef)
                    PaintXCmRef(painter, WingOutlinePos, WingScale);
            }
            PaintObjectData(painter);
            if (curWOpp)
                PaintOppData(painter);
        } else {
            const int count = iWingView == 2 ? 2 : 4;
            // Painted before the graphs, so a graph that reached into the legend's strip would
            // cover it.
            PaintWOppLegend(painter, WOppLegendPos.x(), WOppLegendPos.y(), c.bottom());
            for (int i = 0; i < count; ++i)
                WingGraph[i].DrawGraphInRect(WingView::WingGraphRect(c, count, i, lay), painter);
        }
        break;

    case CpView:
        CpGraph.DrawGraphInRect(lay.cpRect, painter);
        PaintCpLegend(painter, 50, 3 * h / 4 + 20, c.bottom());
        break;

    case StabilityView:
        // The stability views fill these graphs; the frame they are shown in is the same as
        // that of the other views.
        if (stabilityHooks.paint) {
            stabilityHooks.paint(painter, c);
        } else if (stabView == TimeResponse) {
            if (StabTimeView == 1) {
                if (!pCurTimeGraph)
                    pCurTimeGraph = &TimeRespGraph[0];
                // Takes the upper three quarters: with a height of 600 the last row is 449, and
                // the legend placed by PlaceWOppLegend starts at 460.
                pCurTimeGraph->DrawGraphInRect(corners(0, 0, w - 1, 3 * h / 4 - 1), painter);
                painter.setFont(textFont(mainFrame));
                painter.setPen(pCurTimeGraph->GetTitleColor());
                painter.drawText(2 * w / 5, pCurTimeGraph->GetMargin() / 2, pCurTimeGraph->GetGraphName());
                PaintStabilityLegend(painter, WOppLegendPos.x(), WOppLegendPos.y(), c.bottom());
            } else {
                const int count = StabTimeView == 2 ? 2 : 4;
                PaintStabilityLegend(painter, WOppLegendPos.x(), WOppLegendPos.y(), c.bottom());
                for (int i = 0; i < count; ++i)
                    TimeRespGraph[i].DrawGraphInRect(WingView::WingGraphRect(c, count, i, lay), painter);
            }
        } else if (stabView == RootLocus && pCurRLStabGraph) {
            // Sets the title's left edge: a width of 1000 gives p = 350 and x = 2 * 350 / 3 = 233.
            const int p = int(0.35 * w);
            pCurRLStabGraph->DrawGraphInRect(WingView::PolarRect(c, 1, 0), painter);
            painter.setFont(textFont(mainFrame));
            painter.setPen(pCurRLStabGraph->GetTitleColor());
            painter.drawText(2 * p / 3, pCurRLStabGraph->GetMargin() / 2, pCurRLStabGraph->GetGraphName());
            PaintWPolarLegend(painter, WPlrLegendPos.x(), WPlrLegendPos.y(), c.bottom());
        }
        break;

    default: break;
    }
    painter.restore();
}
