// The curves of the module's 2-D graphs, the commands that choose what they show (polars and
// points shown or hidden, type filter, highlighted point, Cp sections), and the curve style
// controls of the side panel with the graph settings dialog.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "core/Units.h"
#include "graph/CCurve.h"
#include "analysis3d/PanelMesh.h"
#include "graphwidget/GraphDlg.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/WingViewData.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"
#include "project/ProjectEdit.h"
#include "widgets/LineCbBox.h"
#include "widgets/LineDelegate.h"
#include "widgets/ModuleHost.h"
#include "widgets/PolarFilterDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// Objects the visibility commands reached: each edit reported by the project.
template <class T> void reportEdited(Project *project, const QList<T *> &objects)
{
    for (T *o : objects)
        EditedInPlace(project, o);
}

void check(QAction *action, bool on)
{
    if (action)
        action->setChecked(on);
}

// Both WOpp and PlaneOpp spell their style fields this way, so one template serves the two kinds
// of point. WPolar spells its own in lower case (showPoints, style, color, width) and cannot be
// passed here.
template <class Point> void setCurveStyle(CCurve *c, const Point &o)
{
    c->ShowPoints(o.ShowPoints);
    c->SetStyle(o.Style);
    c->SetColor(o.Color);
    c->SetWidth(o.Width);
}

} // namespace

// ---- curves ----

void QVentrix::BuildWPolarCurves()
{
    // The polar builder takes an array of Graph pointers, and an array of QGraph cannot be walked
    // as an array of Graph, so the elements are handed over one by one.
    Graph *graphs[4] = {&WPlrGraph[0], &WPlrGraph[1], &WPlrGraph[2], &WPlrGraph[3]};
    // The numbering has no type 3. The order must match the fields of TypeFilter, since they are
    // filled by position.
    const WingView::TypeFilter filter{bType1, bType2, bType4, bType5, bType6, bType7};
    WingView::BuildWPolarCurves(graphs, wpolars(), filter, Units(),
                                WingView::MakeHighlight(HighlightOpp, curWOpp, curPOpp, curPlane, curWing));
}

void QVentrix::BuildWOppCurves()
{
    const OutputSettings units = Units();
    // The graphs are emptied and retitled before anything is added, because the variable on the Y
    // axis or the units may differ from the last build and the loops below simply append.
    for (QGraph &g : WingGraph) {
        g.DeleteCurves();
        g.SetYTitle(WingView::SpanVariableTitle(g.GetYVariable(), units));
    }
    // One curve per graph for a wing's point, styled and named by the point it belongs to.
    const auto addCurves = [&](const auto &point, const WOpp &wingPoint) {
        // Style, speed and angle come from point, the plotted values from wingPoint. For a plane
        // the two differ: a plane point with a wing, a stab and a fin shown adds three curves to a
        // graph, all with the same style and the same name.
        for (QGraph &g : WingGraph) {
            CCurve *c = g.AddCurve();
            if (!c)
                continue;
            setCurveStyle(c, point);
            c->SetCurveName(WingView::WOppCurveName(point.QInf, point.Alpha));
            WingView::FillWOppCurve(c, wingPoint, g.GetYVariable(), units);
        }
    };
    for (const WOpp *o : wopps()) {
        // CurWOppOnly narrows the choice but does not override visibility: a current point that is
        // hidden draws nothing. The loop over the plane points below follows the same rule with
        // curPOpp.
        if (!o || !o->IsVisible || (CurWOppOnly && o != curWOpp))
            continue;
        addCurves(*o, *o);
    }
    // The order of these flags is the slot order of HasWing and WingOpp, so index k must mean the
    // same wing in all three arrays.
    const bool shown[4] = {ShowWing, ShowWing2, ShowStab, ShowFin};
    for (const PlaneOpp *o : popps()) {
        if (!o || !o->IsVisible || (CurWOppOnly && o != curPOpp))
            continue;
        for (int k = 0; k < 4; ++k)
            if (shown[k] && o->HasWing[k])
                addCurves(*o, o->WingOpp[k]);
    }
    // The reference curve follows the current wing point alone. It is drawn even when that point
    // is hidden, and it goes only into the graphs whose Y variable is 3.
    if (bShowElliptic && curWOpp) {
        for (QGraph &g : WingGraph) {
            if (g.GetYVariable() != 3)
                continue;
            if (CCurve *c = g.AddCurve()) {
                c->SetStyle(1);
                c->SetColor(QColor(150, 150, 150));
                c->SetCurveName(QString());
                WingView::FillEllipticCurve(c, *curWOpp, units);
            }
        }
    }
}

void QVentrix::BuildCpCurves()
{
    // Curves 0 to 3 belong to the live section, one per wing slot, and kept sections start at
    // index 4. The live ones are therefore reset in place and not deleted, which would shift the
    // kept ones down into their slots.
    while (CpGraph.GetCurveCount() < 4)
        CpGraph.AddCurve();
    for (int k = 0; k < 4; ++k)
        CpGraph.GetCurve(k)->ResetCurve();
    // Leaving after the reset is what hides the live section: its four curves stay empty, while
    // the kept sections remain in the graph.
    if (!curWOpp || !bShowCpCurve)
        return;
    // A value typed in the field may lie anywhere; it is kept within the tips from here on.
    CpSection = std::isfinite(CpSection) ? std::clamp(CpSection, -1.0, 1.0) : 0.0;
    const QString angle = " a=" + WingView::FixedField(curWOpp->Alpha, 5, 2);
    // Built after the clamp, so the name gives the section really drawn: a typed 1.4 is plotted,
    // and named, as 1.
    const QString place = " x/c=" + WingView::FixedField(CpSection, 5, 2);
    // One panel per chordwise place on thin surfaces, a lower and an upper one on thick ones,
    // as the mesh is built for the polar.
    const bool thick = curWPolar && curWPolar->IsThickPanels();
    const bool shown[4] = {ShowWing, ShowWing2, ShowStab, ShowFin};
    for (int k = 0; k < 4; ++k) {
        const Wing *w = ShownWings()[k];
        const WOpp *o = ShownPoint(k);
        // A slot needs its wing, a point for that wing and its flag. When one is missing, its
        // curve stays empty from the reset, and the other slots keep their numbers.
        if (!w || !o || !shown[k])
            continue;
        // The wing's panels are its share of the module's mesh, which may have been rebuilt
        // elsewhere since the last section.
        if (!m_mesh)
            continue;
        // WingPanels fills in count along with the pointer. A null share means there are no panels
        // to plot for this slot.
        int count = 0;
        const Panel *share = m_mesh->WingPanels(k, count);
        if (!share) continue;
        CCurve *c = CpGraph.GetCurve(k);
        if (!WingView::FillCpCurve(c, *w, share, count, m_mesh->nodes.data(), *o, CpSection, curWOpp->Span, !thick))
            continue;
        // The four live curves share one style, held in the module's Cp members; only the wing's
        // name tells them apart. Setting it on the curve alone would be lost at the next rebuild,
        // which reads the members again.
        c->SetColor(CpColor);
        c->SetStyle(CpStyle);
        c->SetWidth(CpWidth);
        c->ShowPoints(bShowCpPoints);
        c->SetCurveName(w->name + angle + place);
    }
}

// ---- polar commands ----

void QVentrix::AfterPolarVisibility()
{
    // Only the curves of the view on screen are rebuilt. The stability curves are built through a
    // hook, which may not be set.
    if (view == PolarView)
        BuildWPolarCurves();
    else if (view == StabilityView && stabilityHooks.rebuildCurves)
        stabilityHooks.rebuildCurves();
    // The command may have changed the visible flag of the current polar, so the style boxes are
    // loaded again from it.
    ShowCurveStyle();
    RefreshView();
}

// The command is a WingView::PolarShow value carried as an int. SetOppVisibility takes an int as
// well but reads it as an OppShow, so the compiler will not catch a value meant for the other.
void QVentrix::SetPolarVisibility(int command)
{
    // A plane's name goes before its wing's, since both can be current at once. With neither, the
    // name is null.
    const QString name = curPlane ? curPlane->PlaneName : (curWing ? curWing->name : QString());
    QList<WPolar *> touched;
    // A false result ends the command before any edit is reported or any curve rebuilt.
    if (!WingView::ApplyPolarVisibility(WingView::PolarShow(command), wpolars(), name, &touched))
        return;
    reportEdited(project, touched);
    AfterPolarVisibility();
}

void QVentrix::OnShowUFOWPolars() { SetPolarVisibility(int(WingView::PolarShow::ShowObject)); }
void QVentrix::OnShowUFOWPolarsOnly() { SetPolarVisibility(int(WingView::PolarShow::ShowObjectOnly)); }
void QVentrix::OnShowAllWPolars() { SetPolarVisibility(int(WingView::PolarShow::ShowAll)); }
void QVentrix::OnHideUFOWPolars() { SetPolarVisibility(int(WingView::PolarShow::HideObject)); }
void QVentrix::OnHideAllWPolars() { SetPolarVisibility(int(WingView::PolarShow::HideAll)); }

void QVentrix::OnPolarFilter()
{
    PolarFilterDlg &dlg = *pPolarFilterDlg;
    if (mainFrame)
        DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.wingMode = true;
    // Index k stands for type k + 1, so k = 3 is bType4. Type 3 has no flag in this module: its
    // null entry is offered to the dialog as off, and the dialog's answer for it is ignored.
    bool *types[7] = {&bType1, &bType2, nullptr, &bType4, &bType5, &bType6, &bType7};
    for (int k = 0; k < 7; ++k)
        dlg.showType[k] = types[k] ? *types[k] : false;
    dlg.InitDialog();
    const bool accepted = dlg.exec() == QDialog::Accepted;
    // The position is stored before the answer is tested, so a cancelled dialog also reopens where
    // the user left it.
    if (mainFrame)
        mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    if (!accepted)
        return;
    for (int k = 0; k < 7; ++k)
        if (types[k])
            *types[k] = dlg.showType[k];
    // The flags are already stored at this point; a view other than these two needs no rebuild, as
    // it shows no polar curves.
    if (view == PolarView) {
        BuildWPolarCurves();
        RefreshView();
    } else if (view == StabilityView) {
        if (stabilityHooks.rebuildCurves)
            stabilityHooks.rebuildCurves();
        RefreshView();
    }
}

void QVentrix::OnHighlightWOpp()
{
    // The highlighted point exists only on the polar graphs and the root locus. In other views the
    // setting is left as it is.
    if (view != PolarView && !(view == StabilityView && stabView == RootLocus))
        return;
    HighlightOpp = !HighlightOpp;
    if (mainFrame)
        check(wHighlightWOppAct, HighlightOpp);
    // The setting is needed in two places: on the graphs, and in the highlight that
    // BuildWPolarCurves passes to the builder. Both are brought up to date before the curves are
    // rebuilt.
    for (QGraph &g : WPlrGraph)
        g.m_bHighlightPoint = HighlightOpp;
    if (view == PolarView)
        BuildWPolarCurves();
    else if (stabilityHooks.rebuildCurves)
        stabilityHooks.rebuildCurves();
    RefreshView();
}

// ---- operating-point commands ----

void QVentrix::SetOppVisibility(int command)
{
    QList<WOpp *> touchedWOpps;
    QList<PlaneOpp *> touchedPOpps;
    // Wing points and plane points are separate types in separate lists, so the objects changed
    // come back in two lists, and each list is reported to the project.
    if (!WingView::ApplyOppVisibility(WingView::OppShow(command), wopps(), popps(), curWPolar, curPlane != nullptr,
                                      curWing != nullptr, CurWOppOnly, &touchedWOpps, &touchedPOpps))
        return;
    reportEdited(project, touchedWOpps);
    reportEdited(project, touchedPOpps);
    AfterOppVisibility();
}

void QVentrix::AfterOppVisibility()
{
    // The menu mark is set again from CurWOppOnly, which the visibility command was handed, so
    // that the two agree before the curves are rebuilt.
    if (mainFrame)
        check(wCurWOppOnlyAct, CurWOppOnly);
    if (view == OppView)
        BuildWOppCurves();
    else if (view == CpView)
        BuildCpCurves();
    ShowCurveStyle();
    RefreshView();
}

void QVentrix::OnShowAllWOpps() { SetOppVisibility(int(WingView::OppShow::ShowAll)); }
void QVentrix::OnHideAllWOpps() { SetOppVisibility(int(WingView::OppShow::HideAll)); }
void QVentrix::OnShowUFOWOpps() { SetOppVisibility(int(WingView::OppShow::ShowObject)); }
void QVentrix::OnHideUFOWOpps() { SetOppVisibility(int(WingView::OppShow::HideObject)); }
void QVentrix::OnShowAllWPlrOpps() { SetOppVisibility(int(WingView::OppShow::ShowPolar)); }
void QVentrix::OnHideAllWPlrOpps() { SetOppVisibility(int(WingView::OppShow::HidePolar)); }

void QVentrix::OnCurWOppOnly()
{
    // The flag filters the points in BuildWOppCurves and also concerns the time response curves,
    // so those are the two views redrawn. The controls are updated in whatever view is shown.
    CurWOppOnly = !CurWOppOnly;
    if (mainFrame)
        check(wCurWOppOnlyAct, CurWOppOnly);
    if (view == OppView) {
        BuildWOppCurves();
        RefreshView();
    } else if (view == StabilityView && stabView == TimeResponse) {
        if (stabilityHooks.rebuildCurves)
            stabilityHooks.rebuildCurves();
        RefreshView();
    }
    UpdateControls();
}

void QVentrix::OnShowEllipticCurve()
{
    bShowElliptic = !bShowElliptic;
    if (mainFrame)
        check(wShowEllipticAct, bShowElliptic);
    // The span graphs are rebuilt whatever the view, so they are already right when the user turns
    // to them.
    BuildWOppCurves();
    RefreshView();
}

// The wings of a plane shown in the span and Cp graphs.
#define PLUMO_WING_CURVES(slot, flag, action)                                                                \
    void QVentrix::slot()                                                                                    \
    {                                                                                                        \
        flag = !flag;                                                                                        \
        if (mainFrame)                                                                                    \
            check(action, flag);                                                               \
        if (view == OppView)                                                                                 \
            BuildWOppCurves();                                                                               \
        else if (view == CpView)                                                                             \
            BuildCpCurves();                                                                                 \
        RefreshView();                                                                                       \
    }
// One body for the three toggles. The flags are read by both BuildWOppCurves and BuildCpCurves,
// but only the graph on screen is rebuilt.
PLUMO_WING_CURVES(OnWing2Curve, ShowWing2, wWing2CurveAct)
PLUMO_WING_CURVES(OnStabCurve, ShowStab, wStabCurveAct)
PLUMO_WING_CURVES(OnFinCurve, ShowFin, wFinCurveAct)
#undef PLUMO_WING_CURVES

// ---- Cp sections ----

void QVentrix::OnCpSection(int position)
{
    // The slider counts hundredths of the half span: position 35 gives 0.35, and -100 gives the
    // tip at -1.
    CpSection = position / 100.0;
    spanPosEdit->SetValue(CpSection);
    BuildCpCurves();
    RefreshView();
}

void QVentrix::OnCpPosition()
{
    CpSection = spanPosEdit->Value();
    cpSectionSlider->setValue(int(CpSection * 100.0));
    BuildCpCurves();
    RefreshView();
}

void QVentrix::OnKeepCpSection()
{
    // The copy goes to the end of the list, behind the four live curves. Only curve 0, the section
    // of the first wing slot, is kept; the sections of the other wings are not.
    CCurve *kept = CpGraph.AddCurve();
    const CCurve *live = CpGraph.GetCurve(0);
    if (!kept || !live)
        return;
    kept->Copy(live);
    // Each kept section leaves the live one a new colour.
    const int n = CpGraph.GetCurveCount() % 24;
    // The count includes the curve just added: with four live curves and a first kept one, n is 5,
    // so entry 5 of the host's list is taken, or palette colour 5 when that list is shorter. The
    // index wraps to 0 at 24 curves.
    const QList<QColor> colors = mainFrame ? mainFrame->colorList : QList<QColor>();
    CpColor = n < colors.size() ? colors[n] : Graph::PaletteColor(n);
    CpGraph.GetCurve(0)->SetColor(CpColor);
    CpStyle = 0;
    CpWidth = 1;
    bShowCpPoints = false;
    ShowCurveStyle();
    BuildCpCurves();
    RefreshView();
}

void QVentrix::OnResetCpSection()
{
    // Deleting from the end keeps the remaining indexes valid: with seven curves, 6, 5 and 4 go in
    // that order. The four live curves must stay, as BuildCpCurves addresses them by number.
    for (int i = CpGraph.GetCurveCount() - 1; i >= 4; --i)
        CpGraph.DeleteCurveAt(i);
    BuildCpCurves();
    RefreshView();
}

// ---- curve style ----

void QVentrix::ShowCurveStyle()
{
    // A null check box means the side panel has not been built. The 3-D views show no curve whose
    // style could be loaded.
    if (!showCurveCheck || view == View3D || (view == StabilityView && stabView == Mode3D))
        return;
    // Tells whether the view has an object to style. Without one the boxes are disabled, and the
    // members keep the values last loaded.
    bool source = false;
    // The inverse of ApplyCurveStyle: this copies the object's style into the Curve members, and
    // ApplyCurveStyle writes those members back to the object.
    auto take = [&](bool visible, bool points, const QColor &color, int style, int width) {
        bCurveVisible = visible;
        bCurvePoints = points;
        CurveColor = color;
        CurveStyle = style;
        CurveWidth = width;
        source = true;
    };
    const bool timeView = view == StabilityView && stabView == TimeResponse;
    // A hook takes over the whole stability view, the root locus included. When it finds nothing
    // to style the boxes are disabled, except in the time view, where they are left untouched.
    if (view == StabilityView && stabilityHooks.showCurveStyle) {
        // The hook loads the members and the two boxes from the view's object.
        if (stabilityHooks.showCurveStyle())
            FillCurveStyleBoxes(true);
        else if (!timeView)
            FillCurveStyleBoxes(false);
    } else if (view == PolarView || (view == StabilityView && stabView == RootLocus)) {
        if (curWPolar)
            take(curWPolar->visible, curWPolar->showPoints, curWPolar->color, curWPolar->style, curWPolar->width);
    } else if (view == OppView) {
        // The plane point goes first because a wing point can be current along with it.
        if (curPOpp)
            take(curPOpp->IsVisible, curPOpp->ShowPoints, curPOpp->Color, curPOpp->Style, curPOpp->Width);
        else if (curWOpp)
            take(curWOpp->IsVisible, curWOpp->ShowPoints, curWOpp->Color, curWOpp->Style, curWOpp->Width);
    } else if (view == CpView) {
        // The Cp style belongs to the module and not to the point, but it is offered only while
        // there is a point to plot.
        if (curWOpp)
            take(bShowCpCurve, bShowCpPoints, CpColor, CpStyle, CpWidth);
    }
    // The time curves' style belongs to the stability panel.
    if (!timeView && !(view == StabilityView && stabilityHooks.showCurveStyle)) {
        if (source) {
            showCurveCheck->setChecked(bCurveVisible);
            showPointsCheck->setChecked(bCurvePoints);
        }
        FillCurveStyleBoxes(source);
    }

    // The label follows what varies along the polar: an angle in degrees for fixed speed or fixed
    // lift, a speed for a fixed angle. For other types the unit stays empty, which clears the
    // labels.
    if (curWPolar) {
        QString unit;
        if (curWPolar->polarType == WPolar::FixedSpeed || curWPolar->polarType == WPolar::FixedLift)
            unit = QString(QChar(0x00B0));
        else if (curWPolar->polarType == WPolar::FixedAngle)
            GetSpeedUnitLabel(unit, Units().speedUnit);
        for (QLabel *label : unitLabel)
            if (label)
                label->setText(unit);
    }
}

void QVentrix::FillCurveStyleBoxes(bool enabled)
{
    // This one widget is tested on behalf of the whole panel. The others are used without a test,
    // so all of them must be created together.
    if (!showCurveCheck)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{showCurveCheck, showPointsCheck, curveStyleBox, curveWidthBox,
                                                        curveColorButton})
        w->setEnabled(enabled);
    // The style list shows five styles at the current width, and the width list five widths in the
    // current style, so each delegate gets the same value for all its rows.
    const int widths[5] = {CurveWidth, CurveWidth, CurveWidth, CurveWidth, CurveWidth};
    const int styles[5] = {CurveStyle, CurveStyle, CurveStyle, CurveStyle, CurveStyle};
    curveStyleDelegate->SetLineWidth(widths);
    curveStyleDelegate->SetLineColor(CurveColor);
    curveWidthDelegate->SetLineStyle(styles);
    curveWidthDelegate->SetLineColor(CurveColor);
    curveStyleBox->SetLine(CurveStyle, CurveWidth, CurveColor);
    curveWidthBox->SetLine(CurveStyle, CurveWidth, CurveColor);
    curveColorButton->SetLine(CurveStyle, CurveWidth, CurveColor);
    // A style is its own row, while widths start at 1: width 3 is row 2. The clamp limits the row
    // selected, not the member, so an object's style outside the list is not altered by being
    // shown.
    curveStyleBox->setCurrentIndex(std::clamp(CurveStyle, 0, 4));
    curveWidthBox->setCurrentIndex(std::clamp(CurveWidth - 1, 0, 4));
    curveStyleBox->update();
    curveWidthBox->update();
    curveColorButton->update();
}

void QVentrix::ApplyCurveStyle()
{
    // An object restyled reports its edit through the project; the views that style none still
    // leave the project modified.
    bool edited = false;
    // The change is made inside the functor given to EditIn, so that the project learns of it.
    // Without a project edited stays false, and the host is told at the end instead.
    auto toPolar = [this, &edited] {
        EditIn(project, static_cast<WPolar *>(curWPolar), [this](WPolar &p) {
            p.color = CurveColor;
            p.style = CurveStyle;
            p.width = CurveWidth;
            p.visible = bCurveVisible;
            p.showPoints = bCurvePoints;
        });
        edited = project != nullptr;
    };
    // Generic so that it takes a plane point or a wing point, whose style fields have the same
    // names.
    auto toPoint = [this, &edited](auto *point) {
        EditIn(project, point, [this](auto &o) {
            o.Color = CurveColor;
            o.Style = CurveStyle;
            o.Width = CurveWidth;
            o.IsVisible = bCurveVisible;
            o.ShowPoints = bCurvePoints;
        });
        edited = project != nullptr;
    };
    switch (view) {
    case PolarView:
        if (curWPolar) {
            toPolar();
            BuildWPolarCurves();
        }
        break;
    case StabilityView:
        // The time sub-view's curves are styled by the stability panel.
        if (stabilityHooks.applyCurveStyle) {
            stabilityHooks.applyCurveStyle();
        } else if (curWPolar && stabView == RootLocus) {
            toPolar();
            if (stabilityHooks.rebuildCurves)
                stabilityHooks.rebuildCurves();
        }
        break;
    case OppView:
        // The plane point and the wing point current with it both get the style, so they do not
        // drift apart.
        if (curPOpp)
            toPoint(static_cast<PlaneOpp *>(curPOpp));
        if (curWOpp)
            toPoint(static_cast<WOpp *>(curWOpp));
        BuildWOppCurves();
        break;
    case CpView:
        if (curWOpp) {
            // These are settings of the module, so no object is edited here and edited stays
            // false.
            CpColor = CurveColor;
            CpStyle = CurveStyle;
            CpWidth = CurveWidth;
            bShowCpCurve = bCurveVisible;
            bShowCpPoints = bCurvePoints;
            BuildCpCurves();
        }
        break;
    default: break;
    }
    RefreshView();
    if (!edited && mainFrame)
        mainFrame->SetSaveState(false);
}

void QVentrix::OnShowCurve()
{
    // Both boxes are read whichever one changed, since ApplyCurveStyle writes both values.
    bCurveVisible = showCurveCheck->isChecked();
    bCurvePoints = showPointsCheck->isChecked();
    ApplyCurveStyle();
}

void QVentrix::OnCurveStyle(int index)
{
    CurveStyle = std::clamp(index, 0, 4);
    // The boxes are refreshed before the style is applied, because the width list is drawn in the
    // chosen style.
    FillCurveStyleBoxes(true);
    ApplyCurveStyle();
}

void QVentrix::OnCurveWidth(int index)
{
    // Rows start at 0 and widths at 1, so row 2 gives width 3; FillCurveStyleBoxes does the
    // reverse.
    CurveWidth = std::clamp(index + 1, 1, 5);
    FillCurveStyleBoxes(true);
    ApplyCurveStyle();
}

void QVentrix::OnCurveColor()
{
    const QColor color = QColorDialog::getColor(CurveColor, mainFrame ? mainFrame->Window() : this);
    // A cancelled colour dialog returns an invalid colour, and the old one stays.
    if (color.isValid())
        CurveColor = color;
    FillCurveStyleBoxes(true);
    ApplyCurveStyle();
}

void QVentrix::OnGraphSettings()
{
    QGraph *graph = curGraph;
    if (!graph)
        return;
    if (view == OppView)
        pGraphDlg->m_iGraphType = 61;
    else if (view == PolarView)
        pGraphDlg->m_iGraphType = 62;
    else if (view == CpView)
        pGraphDlg->m_iGraphType = 64;
    // The dialog is given the live graph to work on, so its settings are saved here first; a
    // rejected dialog puts them back from this copy.
    QGraph copy;
    copy.CopySettings(graph, true);
    if (mainFrame)
        DialogPlacement::Restore(pGraphDlg, mainFrame->dlgPos);
    pGraphDlg->m_pGraph = graph;
    pGraphDlg->m_pMemGraph = &copy;
    pGraphDlg->m_NGraph = 0;
    pGraphDlg->SetParams();
    if (pGraphDlg->exec() == QDialog::Accepted) {
        const bool changed = pGraphDlg->m_bVariableChanged;
        if (view == OppView) {
            if (changed) {
                // A scale set for the former variable would not suit the new one. Here the Y axis
                // alone goes back to automatic; the polar graphs below use SetAuto instead.
                graph->SetAutoY(true);
                graph->SetAutoYMinUnit(true);
            }
            BuildWOppCurves();
        } else if (view == PolarView) {
            // The current graph is compared by address, so the polar titles are set only on one of
            // the polar graphs.
            for (QGraph &g : WPlrGraph)
                if (graph == &g)
                    WingView::SetWPolarGraphTitles(graph, Units());
            if (changed) {
                graph->SetAuto(true);
                graph->SetAutoYMinUnit(true);
            }
            BuildWPolarCurves();
        } else if (view == StabilityView && stabilityHooks.rebuildCurves) {
            stabilityHooks.rebuildCurves();
        }
    } else {
        graph->CopySettings(&copy, true);
    }
    if (mainFrame)
        mainFrame->dlgPos = DialogPlacement::Position(pGraphDlg);
    RefreshView();
}
