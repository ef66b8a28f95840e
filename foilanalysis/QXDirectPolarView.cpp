// The polar view: five graphs of polar variables in three layouts, the legend grouped by foil,
// the visibility and view-mode commands, the graph-settings dialogs and the curve settings box.
#include "foilanalysis/QXDirect.h"
#include "widgets/DialogPlacement.h"

#include "widgets/ModuleHost.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "project/ProjectEdit.h"
#include "graph/CCurve.h"
#include "graphwidget/GraphDlg.h"
#include "graph/QGraph.h"
#include "widgets/LineButton.h"
#include "widgets/LineCbBox.h"
#include "widgets/LineDelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {


// Colour and font fall back to white on near-black and the default font when there is no host, so
// painting works with a null mainFrame.
QColor textColorOf(const ModuleHost *f) { return f ? f->textColor : QColor(Qt::white); }
QColor backColorOf(const ModuleHost *f) { return f ? f->backgroundColor : QColor(0, 5, 10); }
QFont textFontOf(const ModuleHost *f) { return f ? f->textFont : QFont(); }

// Maps the stored style index to a Qt pen style. Values outside 1 to 4 draw solid, so 0 and an
// out-of-range index look the same.
Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Draws the graph in its rectangle; curves outside a fixed range stay inside it.
void drawClipped(QGraph *graph, const QRect &rect, QPainter &painter)
{
    // Save and restore bracket the clip, otherwise the rectangle of one graph would also cut off
    // the next graph and the legend drawn with the same painter.
    painter.save();
    painter.setClipRect(rect);
    graph->DrawGraphInRect(rect, painter);
    painter.restore();
}

} // namespace

// The type values start at 0 while the flags are numbered from 1, so type 2 is governed by type3.
// A type outside 0 to 3 counts as hidden, which keeps it out of both the curves and the legend.
bool QXDirect::typeShown(int polarType) const
{
    switch (polarType) {
    case 0: return type1;
    case 1: return type2;
    case 2: return type3;
    case 3: return type4;
    default: return false;
    }
}

// Returns a pointer into the polar itself, valid while that polar exists. Indices 2 and 3 share
// the cd column and 1 and 12 share cl: this function gives the raw data, and FillPolarCurve
// applies the scaling or conversion that tells them apart. Index 0 and unknown indices give alpha.
const QList<double> *QXDirect::PolarVariableArray(const Polar *polar, int index)
{
    if (!polar) return nullptr;
    switch (index) {
    case 1: return &polar->cl;
    case 2: return &polar->cd;
    case 3: return &polar->cd;
    case 4: return &polar->cdp;
    case 5: return &polar->cm;
    case 6: return &polar->xtr1;
    case 7: return &polar->xtr2;
    case 8: return &polar->hMom;
    case 9: return &polar->cpMin;
    case 10: return &polar->clCd;
    case 11: return &polar->cl32Cd;
    case 12: return &polar->cl;
    case 13: return &polar->re;
    case 14: return &polar->xcp;
    default: return &polar->alpha;
    }
}

// Appends one point per row of alpha, taking x and y from the columns of the two variables. The
// curve is expected to be empty, because points are added and not replaced.
void QXDirect::FillPolarCurve(CCurve *curve, const Polar *polar, int xVariable, int yVariable)
{
    if (!curve || !polar) return;
    const QList<double> *xs = PolarVariableArray(polar, xVariable);
    const QList<double> *ys = PolarVariableArray(polar, yVariable);
    // Clearing the selection first leaves the curve unmarked when no row matches the current
    // point.
    curve->SetSelected(-1);
    const Foil *foil = CurFoil();
    // The current point belongs to this polar when both names agree. The foil name is needed as
    // well, since polars of different foils can carry the same polar name.
    const bool mark = curOpp && highlightOpp && foil && polar->polarName == curOpp->polarName &&
                      polar->foilName == foil->name;

    auto value = [](const QList<double> *column, int variable, int i, bool &ok) {
        // A column may be shorter than alpha. Such a row is reported through ok and dropped, which
        // avoids reading past the end of the list.
        if (i >= column->size()) {
            ok = false;
            return 0.0;
        }
        const double v = column->at(i);
        // Variable 3 is cd in units of 0.0001, so a stored 0.0065 is plotted as 65.
        if (variable == 3) return v * 10000.0;
        // Variable 12 is one over the square root of cl: 0.25 gives 2. Zero or negative lift has
        // no finite real result, so the row is left out of the curve.
        if (variable == 12) {
            if (v <= 0.0) {
                ok = false;
                return 0.0;
            }
            return 1.0 / std::sqrt(v);
        }
        return v;
    };

    for (int i = 0; i < polar->alpha.size(); ++i) {
        bool ok = true;
        const double x = value(xs, xVariable, i, ok);
        const double y = value(ys, yVariable, i, ok);
        if (!ok) continue;
        // A refused point ends the curve, and later rows are not tried.
        if (!curve->AppendPoint(x, y)) break;
        // The index comes from the curve and not from i, because skipped rows shift the two apart:
        // if rows 0 and 1 were dropped, row 5 is curve point 3. Angles are compared with a
        // tolerance since they are floating-point values; if several rows match, the last one is
        // marked.
        if (mark && std::fabs(polar->alpha.at(i) - curOpp->alpha) < 0.0001) curve->SetSelected(curve->GetCount() - 1);
    }
}

// Rebuilds the curves of the five graphs from the project's polars. Curves hold copies of style,
// name and visibility effects, so a change to a polar, a graph variable or the highlight shows up
// after this runs. It does not repaint; callers follow it with UpdateView.
void QXDirect::BuildPolarCurves()
{
    QGraph *graphs[5] = {polarGraph, cmGraph, czGraph, trGraph, userPolarGraph};
    for (QGraph *graph : graphs) graph->DeleteCurves();

    for (const Polar *polar : polars()) {
        // A polar that is hidden, empty or of a switched-off type gets no curve in any of the
        // graphs.
        if (!polar->visible || polar->alpha.isEmpty() || !typeShown(polar->polarType)) continue;
        // With variable 6 (xtr1) on its x axis, the transition graph gets a second curve per polar
        // for xtr2. Otherwise slot 4 of the array stays null, and the styling loop skips it.
        const bool twoTr = trGraph->GetXVariable() == 6;
        CCurve *curves[6] = {polarGraph->AddCurve(), cmGraph->AddCurve(), czGraph->AddCurve(), trGraph->AddCurve(),
                             twoTr ? trGraph->AddCurve() : nullptr, userPolarGraph->AddCurve()};
        for (CCurve *curve : curves) {
            if (!curve) continue;
            curve->ShowPoints(polar->showPoints);
            curve->SetStyle(polar->style);
            curve->SetColor(polar->color);
            curve->SetWidth(polar->width);
            curve->SetCurveName(polar->polarName);
        }
        FillPolarCurve(curves[0], polar, polarGraph->GetXVariable(), polarGraph->GetYVariable());
        FillPolarCurve(curves[1], polar, cmGraph->GetXVariable(), cmGraph->GetYVariable());
        FillPolarCurve(curves[2], polar, czGraph->GetXVariable(), czGraph->GetYVariable());
        FillPolarCurve(curves[3], polar, trGraph->GetXVariable(), trGraph->GetYVariable());
        if (twoTr) {
            // Variable 7 is xtr2 and variable 1 is cl, so the companion curve shows the other
            // transition position against lift.
            FillPolarCurve(curves[4], polar, 7, 1);
            // These names replace the plain polar name set in the loop above, so they have to come
            // after it; without them the two curves would share one name.
            curves[3]->SetCurveName(polar->polarName + " / Xtr1");
            curves[4]->SetCurveName(polar->polarName + " / Xtr2");
        }
        FillPolarCurve(curves[5], polar, userPolarGraph->GetXVariable(), userPolarGraph->GetYVariable());
    }
}

// Derives both axis titles from the variables the graph now plots, so it must run after a variable
// changes. The same string is reused, each title being set before the next lookup.
void QXDirect::SetGraphTitles(QGraph *graph)
{
    if (!graph) return;
    QString name;
    Polar::VariableName(graph->GetXVariable(), name);
    graph->SetXTitle(name);
    Polar::VariableName(graph->GetYVariable(), name);
    graph->SetYTitle(name);
}

// Layout for view 0. The main polar graph takes the upper left quarter, and the right half is
// split into a two by two block. For a 1000 by 600 area, q is 250: polarGraph covers x 0 to 499
// and y 0 to 299, czGraph and cmGraph start at x 500, trGraph and userPolarGraph at x 750.
void QXDirect::PaintAllGraphs(QPainter &painter)
{
    const int w = clientRect.width(), h = clientRect.height();
    const int q = w / 4, w2 = w / 2, h2 = h / 2;
    const QColor back = backColorOf(mainFrame);
    // Corners are inclusive in this QRect constructor, hence the -1 on the right and bottom edges.
    // This lower left area holds the legend and needs its own fill to erase the previous one.
    painter.fillRect(QRect(QPoint(0, h2), QPoint(w2 - 1, h - 1)), back);
    drawClipped(polarGraph, QRect(QPoint(0, 0), QPoint(w2 - 1, h2 - 1)), painter);
    drawClipped(czGraph, QRect(QPoint(w2, 0), QPoint(w2 + q - 1, h2 - 1)), painter);
    drawClipped(cmGraph, QRect(QPoint(w2, h2), QPoint(w2 + q - 1, 2 * h2 - 1)), painter);
    drawClipped(trGraph, QRect(QPoint(3 * q, 0), QPoint(4 * q - 1, h2 - 1)), painter);
    const QRect userRect(QPoint(3 * q, h2), QPoint(4 * q - 1, 2 * h2 - 1));
    // With the user graph switched off, its cell is filled with the background so that an earlier
    // drawing does not remain there.
    if (userGraph) drawClipped(userPolarGraph, userRect, painter);
    else painter.fillRect(userRect, back);
    PaintPolarLegend(legendOffset, h, painter);
}

// Numbers run from 1, and their order differs from the array in BuildPolarCurves: 2 is czGraph
// here, not cmGraph. Unknown numbers give null, which callers check.
QGraph *QXDirect::PolarGraph(int number) const
{
    switch (number) {
    case 1: return polarGraph;
    case 2: return czGraph;
    case 3: return trGraph;
    case 4: return cmGraph;
    case 5: return userPolarGraph;
    default: return nullptr;
    }
}

void QXDirect::PaintSingleGraph(QPainter &painter)
{
    const int w = clientRect.width(), h = clientRect.height();
    // The graph takes two thirds of the width and the legend the rest. Dividing first rounds down:
    // a width of 1000 gives 666, the same edge PlaceLegend computes.
    const int e = (w / 3) * 2;
    painter.fillRect(QRect(QPoint(e, 0), QPoint(w - 1, h - 1)), backColorOf(mainFrame));
    if (QGraph *graph = PolarGraph(plrGraph)) {
        // Painting also makes the shown graph the current one, so that OnGraphSettings edits what
        // is on screen.
        curGraph = graph;
        drawClipped(graph, QRect(QPoint(0, 0), QPoint(e - 1, h - 1)), painter);
    }
    PaintPolarLegend(legendOffset, h, painter);
}

void QXDirect::PaintCoupleGraphs(QPainter &painter)
{
    const int w = clientRect.width(), h = clientRect.height();
    // The two graphs share the upper two thirds, 400 of 600 pixels, and the legend gets the strip
    // below.
    const int k = (2 * h) / 3;
    painter.fillRect(QRect(QPoint(0, k), QPoint(w - 1, h - 1)), backColorOf(mainFrame));
    drawClipped(polarGraph, QRect(QPoint(0, 0), QPoint(w / 2 - 1, k - 1)), painter);
    drawClipped(userPolarGraph, QRect(QPoint(w / 2, 0), QPoint(2 * (w / 2) - 1, k - 1)), painter);
    PaintPolarLegend(legendOffset, h, painter);
}

// Puts the legend inside the area that the matching paint function clears, so the fractions here
// must follow those layouts. At 1000 by 600 the offsets are (10, 330), (676, 10) and (10, 410) for
// views 0, 1 and 2. Another view value keeps the old offset.
void QXDirect::PlaceLegend()
{
    const int w = clientRect.width(), h = clientRect.height();
    switch (plrView) {
    case 0: legendOffset = QPoint(10, h / 2 + 30); break;
    case 1: legendOffset = QPoint((w / 3) * 2 + 10, 10); break;
    case 2: legendOffset = QPoint(10, (2 * h) / 3 + 10); break;
    default: break;
    }
}

// Draws one block per foil, with the foil name followed by its shown polars, and starts a new
// column when a block would run past the height. The place is passed by value, so moving it to the
// next column leaves legendOffset unchanged.
void QXDirect::PaintPolarLegend(QPoint place, int height, QPainter &painter)
{
    if (!project()) return;
    painter.save();
    painter.setFont(textFontOf(mainFrame));
    const int dny = painter.fontMetrics().height();
    const QPen textPen(textColorOf(mainFrame), 1);
    painter.setBackgroundMode(Qt::TransparentMode);

    QStringList names;
    for (const Foil *foil : foils()) {
        // Polars are matched to foils by name, so a repeated foil name would otherwise list the
        // same polars twice.
        if (names.contains(foil->name)) continue;
        for (const Polar *polar : polars())
            if (polar->foilName == foil->name && !polar->alpha.isEmpty()) {
                names.append(foil->name);
                break;
            }
    }

    // Row counter within the current column; it restarts when the legend moves to the right.
    int k = 0;
    for (int n = 0; n < names.size(); ++n) {
        const QString &name = names.at(n);
        QList<const Polar *> shown;
        for (const Polar *polar : polars())
            if (polar->foilName == name && !polar->alpha.isEmpty() && !polar->polarName.isEmpty() && polar->visible &&
                typeShown(polar->polarType))
                shown.append(polar);
        const int c = int(shown.size());
        // A foil whose polars are all hidden or filtered out takes no space in the legend.
        if (c == 0) continue;
        // The block needs its c lines plus room for spacing. With a row height of 15, a start at y
        // 330 and a height of 600, three polars at k 0 reach 405 and fit. They leave k at 5, so a
        // following block of twelve reaches 615 and moves 210 pixels to the right.
        if (std::abs((c + k + 2) * dny + place.y()) < std::abs(height)) {
            ++k;
        } else if (n > 0) {
            place.rx() += 210;
            k = 1;
        }
        painter.setPen(textPen);
        // The name is raised by half a row, and k does not advance after it, so the first polar is
        // drawn on the same row number just beneath.
        painter.drawText(place.x() + 15, place.y() + k * dny - dny / 2, name);
        for (const Polar *polar : shown) {
            QPen legendPen(polar->color, polar->width, penStyle(polar->style));
            painter.setPen(legendPen);
            const int y = place.y() + k * dny;
            painter.drawLine(place.x() + 30, y + 2, place.x() + 60, y + 2);
            // The small square sits around the middle of the sample line, which runs from 30 to 60
            // at y + 2.
            if (polar->showPoints) painter.drawRect(QRect(QPoint(place.x() + 43, y), QPoint(place.x() + 46, y + 3)));
            painter.setPen(textPen);
            painter.drawText(place.x() + 75, y + dny / 3, polar->polarName);
            ++k;
        }
        // Leaves an empty row before the next foil.
        ++k;
    }
    painter.restore();
}

// Finds the graph under the point, or null if there is none. Which graphs are tested depends on
// the view, so that graphs not drawn in the single or couple layout cannot be hit.
QGraph *QXDirect::GraphAt(const QPoint &point)
{
    if (!polarView) return (showCpGraph && cpGraph->IsInDrawRect(point)) ? cpGraph : nullptr;
    if (plrView == 1) {
        QGraph *graph = PolarGraph(plrGraph);
        // In the single view the shown graph becomes current even when the point misses it.
        if (graph) curGraph = graph;
        return (graph && graph->IsInDrawRect(point)) ? graph : nullptr;
    }
    if (plrView == 2) {
        if (polarGraph->IsInDrawRect(point)) return polarGraph;
        if (userPolarGraph->IsInDrawRect(point)) return userPolarGraph;
        return nullptr;
    }
    for (QGraph *graph : {polarGraph, czGraph, cmGraph, trGraph, userPolarGraph})
        if (graph->IsInDrawRect(point)) return graph;
    return nullptr;
}

// ---- view modes ----

void QXDirect::OnAllPolarGraphs()
{
    plrView = 0;
    polarView = true;
    // PlaceLegend chooses by plrView, so the view has to be set before this call.
    PlaceLegend();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnSinglePolarGraph()
{
    // The graph index travels in the data of the triggering action, which lets several actions
    // share this slot. A direct call has no sender and does nothing.
    const QAction *action = qobject_cast<const QAction *>(sender());
    if (!action) return;
    bool ok = false;
    const int index = action->data().toInt(&ok);
    if (!ok || index < 0 || index > 4) return;
    singlePolarGraph = index;
    plrView = 1;
    // The action index starts at 0 while PolarGraph counts from 1: data 2 becomes number 3, the
    // transition graph.
    plrGraph = index + 1;
    polarView = true;
    PlaceLegend();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnCouplePolarGraphs()
{
    plrView = 2;
    polarView = true;
    PlaceLegend();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnPolars()
{
    if (polarView) return;
    // Set before the updates below, because UpdateCurveBox looks at it to switch its source from
    // the current point to the current polar.
    polarView = true;
    BuildPolarCurves();
    UpdateCurveBox();
    UpdateAnalysisBox();
    UpdateControls();
    UpdateView();
}

// ---- visibility ----

namespace {
// Shared body of the show and hide commands. It applies the rule to every polar through the
// project's edit call, then refreshes the curves, the curve box and the view. With needsFoil false
// the foil handed to the rule may be null, so such a rule must not use it.
template <class Rule> void setPolarVisibility(QXDirect &x, bool needsFoil, Rule rule)
{
    const Foil *foil = x.CurFoil();
    if (needsFoil && !foil) return;
    if (Project *project = x.project())
        project->EditEach<Polar>([](const Polar &) { return true; }, [&](Polar &polar) { rule(&polar, foil); });
    x.BuildPolarCurves();
    // The current polar may be among those changed, so its visibility check box has to be read
    // again.
    x.UpdateCurveBox();
    x.UpdateView();
}
} // namespace

void QXDirect::OnShowFoilPolars()
{
    setPolarVisibility(*this, true, [](Polar *p, const Foil *f) {
        // Polars of other foils keep their state; OnShowFoilPolarsOnly differs in that it hides
        // them.
        if (p->foilName == f->name) p->visible = true;
    });
}

void QXDirect::OnShowFoilPolarsOnly()
{
    // Assigning the comparison sets both cases at once: polars of the current foil appear and the
    // rest disappear.
    setPolarVisibility(*this, true, [](Polar *p, const Foil *f) { p->visible = p->foilName == f->name; });
}

void QXDirect::OnShowAllPolars()
{
    setPolarVisibility(*this, false, [](Polar *p, const Foil *) { p->visible = true; });
}

void QXDirect::OnHideFoilPolars()
{
    setPolarVisibility(*this, true, [](Polar *p, const Foil *f) {
        if (p->foilName == f->name) p->visible = false;
    });
}

void QXDirect::OnHideAllPolars()
{
    setPolarVisibility(*this, false, [](Polar *p, const Foil *) { p->visible = false; });
}

void QXDirect::OnHighlightOpp()
{
    if (!polarView) return;
    highlightOpp = !highlightOpp;
    if (xdHighlightOppAct) xdHighlightOppAct->setChecked(highlightOpp);
    for (QGraph *graph : {polarGraph, cmGraph, czGraph, trGraph, userPolarGraph}) graph->m_bHighlightPoint = highlightOpp;
    // The marked point is chosen while a curve is filled, so toggling the flag needs a rebuild and
    // not just a repaint.
    BuildPolarCurves();
    UpdateView();
}

// ---- curve settings ----

void QXDirect::UpdateCurveBox()
{
    // Stays false when the current view has no polar or point to show. The controls are then
    // disabled, and the color, style and width keep their last values.
    bool hasSource = false;
    if (polarView && curPolar) {
        showCurveCheck->setChecked(curPolar->visible);
        showPointsCheck->setChecked(curPolar->showPoints);
        curveColor = curPolar->color;
        curveStyle = curPolar->style;
        curveWidth = curPolar->width;
        hasSource = true;
    } else if (!polarView && curOpp) {
        showCurveCheck->setChecked(curOpp->visible);
        showPointsCheck->setChecked(curOpp->showPoints);
        curveColor = curOpp->color;
        curveStyle = curOpp->style;
        curveWidth = curOpp->width;
        hasSource = true;
    }
    SetCurveParams(hasSource);
    if (curPolar) {
        // A fixed-angle polar is not stepped in degrees, so the range fields lose their degree
        // sign. This follows the current polar in either view.
        const QString unit = curPolar->polarType == Polar::FixedAngle ? QString() : QString(QChar(0x00B0));
        startUnitLabel->setText(unit);
        endUnitLabel->setText(unit);
        deltaUnitLabel->setText(unit);
    }
}

// Pushes the stored color, style and width into the controls without touching the polar or point;
// ApplyCurveParams does that.
void QXDirect::SetCurveParams(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{curveColorButton, curveStyleBox, curveWidthBox, showCurveCheck,
                                                        showPointsCheck})
        w->setEnabled(enabled);
    // The delegates take one value per list row. Rows of the style list share the current width,
    // and rows of the width list share the current style, so each list previews the choice
    // combined with the other setting.
    const int widths[5] = {curveWidth, curveWidth, curveWidth, curveWidth, curveWidth};
    const int styles[5] = {curveStyle, curveStyle, curveStyle, curveStyle, curveStyle};
    curveStyleDelegate->SetLineWidth(widths);
    curveStyleDelegate->SetLineColor(curveColor);
    curveWidthDelegate->SetLineStyle(styles);
    curveWidthDelegate->SetLineColor(curveColor);
    curveStyleBox->SetLine(curveStyle, curveWidth, curveColor);
    curveWidthBox->SetLine(curveStyle, curveWidth, curveColor);
    curveColorButton->SetLine(curveStyle, curveWidth, curveColor);
    curveStyleBox->update();
    curveWidthBox->update();
    curveColorButton->update();
    // Style equals its row, while width is one more than its row: width 1 selects row 0. Clamping
    // keeps the selection within the five rows, so a width of 7 selects row 4.
    curveStyleBox->setCurrentIndex(std::max(0, std::min(4, curveStyle)));
    curveWidthBox->setCurrentIndex(std::max(0, std::min(4, curveWidth - 1)));
}

namespace {
// The curve box acts on the current polar in the polar view, else on the current point: each
// restyle is an edit of it through the project. Without one nothing changes, yet it counts as a
// change all the same, as these commands always did.
template <class Change> void editCurrentCurve(QXDirect &x, const Change &change)
{
    Project *project = x.project();
    if (x.IsPolarView() && x.CurPolar())
        EditIn(project, x.CurPolar(), change);
    else if (!x.IsPolarView() && x.CurOpp())
        EditIn(project, x.CurOpp(), change);
    else if (project)
        project->CountAsChanged(x.IsPolarView() ? ProjectChange::Polars : ProjectChange::OpPoints);
}
} // namespace

void QXDirect::ApplyCurveParams()
{
    // The lambda is generic because the helper applies it to either a polar or an operating point;
    // both types need these three members under the same names.
    editCurrentCurve(*this, [this](auto &curve) {
        curve.color = curveColor;
        curve.style = curveStyle;
        curve.width = curveWidth;
    });
    if (polarView) {
        // The curves copied the old style when they were built, so they are rebuilt before the
        // repaint.
        if (curPolar) BuildPolarCurves();
    } else if (curOpp) {
        BuildOppCurves();
    }
    UpdateView();
}

void QXDirect::OnCurveStyle(int index)
{
    curveStyle = index;
    SetCurveParams(true);
    ApplyCurveParams();
}

void QXDirect::OnCurveWidth(int index)
{
    // The inverse of the row mapping in SetCurveParams: row 0 means width 1.
    curveWidth = index + 1;
    SetCurveParams(true);
    ApplyCurveParams();
}

void QXDirect::OnCurveColor()
{
    const QColor color = QColorDialog::getColor(curveColor, this);
    // Cancelling the color dialog yields an invalid color. The old one is then kept, and it still
    // goes through the steps below.
    if (color.isValid()) curveColor = color;
    SetCurveParams(true);
    ApplyCurveParams();
}

void QXDirect::OnShowCurve()
{
    const bool shown = showCurveCheck->isChecked();
    // The flag is captured by value from the check box. BuildPolarCurves leaves out hidden polars,
    // so the rebuild that follows is what adds or removes the curve.
    editCurrentCurve(*this, [shown](auto &curve) { curve.visible = shown; });
    if (polarView)
        BuildPolarCurves();
    else if (curOpp)
        BuildOppCurves();
    UpdateView();
}

void QXDirect::OnShowPoints()
{
    const bool shown = showPointsCheck->isChecked();
    editCurrentCurve(*this, [shown](auto &curve) { curve.showPoints = shown; });
    if (polarView)
        BuildPolarCurves();
    else if (curOpp)
        BuildOppCurves();
    UpdateView();
}

// ---- graph settings ----

void QXDirect::OnGraphSettings()
{
    if (!curGraph) return;
    // Kept in a local because painting and GraphAt can change curGraph while the dialog's event
    // loop runs; the restore below must reach the graph that was opened.
    QGraph *graph = curGraph;
    QGraph copy;
    // Backup of the settings before the dialog touches the graph. It lives on the stack and
    // outlasts exec, and a cancel copies it back.
    copy.CopySettings(graph, true);

    GraphDlg dlg(this);
    if (mainFrame) dlg.updateView = [host = mainFrame] { host->UpdateView(); };
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.m_pMemGraph = &copy;
    dlg.m_pGraph = graph;
    dlg.m_iGraphType = polarView ? 52 : 51;
    dlg.SetParams();
    const int result = dlg.exec();
    // The position is stored for either result, so the next dialog opens where this one was left.
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);

    if (result != QDialog::Accepted) {
        graph->CopySettings(&copy, true);
    } else if (polarView) {
        if (graph == polarGraph || graph == cmGraph || graph == czGraph || graph == trGraph || graph == userPolarGraph)
            SetGraphTitles(graph);
        // A range chosen for the old variable has no meaning for a new one, so the axes return to
        // automatic scaling before the curves are rebuilt.
        if (dlg.m_bVariableChanged) {
            graph->SetAuto(true);
            graph->SetAutoYMinUnit(true);
        }
        BuildPolarCurves();
    } else {
        // Variable 1 plots Q on an upright axis. Otherwise the graph shows Cp with the axis
        // inverted, the usual way to draw pressure distributions with suction upward.
        if (cpGraph->GetYVariable() == 1) {
            cpGraph->SetYTitle(tr("Q"));
            cpGraph->SetInverted(false);
        } else {
            cpGraph->SetYTitle(tr("Cp"));
            cpGraph->SetInverted(true);
        }
        cpGraph->ResetYLimits();
        BuildOppCurves();
    }
    UpdateView();
}

// Opens the settings of cpGraph directly, whatever curGraph points to, and shares the remembered
// dialog position with OnGraphSettings.
void QXDirect::OnCpGraphSettings()
{
    GraphDlg dlg(this);
    if (mainFrame) dlg.updateView = [host = mainFrame] { host->UpdateView(); };
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.m_iGraphType = 51;
    dlg.EditInPlace(cpGraph);
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    UpdateView();
}

void QXDirect::OnAllPolarGraphsSetting()
{
    QGraph copy;
    copy.CopySettings(polarGraph, true);
    GraphDlg dlg(this);
    if (mainFrame) dlg.updateView = [host = mainFrame] { host->UpdateView(); };
    dlg.m_GraphArray[0] = polarGraph;
    dlg.m_GraphArray[1] = cmGraph;
    dlg.m_GraphArray[2] = czGraph;
    dlg.m_GraphArray[3] = trGraph;
    dlg.m_GraphArray[4] = userPolarGraph;
    // Must match the number of entries filled in the array above.
    dlg.m_NGraph = 5;
    dlg.m_pMemGraph = &copy;
    dlg.m_pGraph = polarGraph;
    dlg.m_iGraphType = 52;
    dlg.SetParams();
    if (dlg.exec() == QDialog::Accepted) {
        SetGraphTitles(polarGraph);
        if (dlg.m_bVariableChanged) {
            polarGraph->SetAuto(true);
            polarGraph->SetAutoYMinUnit(true);
        }
        BuildPolarCurves();
    } else {
        for (QGraph *graph : {polarGraph, cmGraph, czGraph, trGraph, userPolarGraph}) graph->CopySettings(&copy, true);
    }
    UpdateView();
}

void QXDirect::OnResetAllPolarGraphsScales()
{
    for (QGraph *graph : {polarGraph, cmGraph, czGraph, trGraph, userPolarGraph}) {
        graph->SetAuto(true);
        graph->ResetXLimits();
        graph->ResetYLimits();
    }
    // Scaling leaves the curve points unchanged, so a repaint is enough and no curves are rebuilt.
    UpdateView();
}
