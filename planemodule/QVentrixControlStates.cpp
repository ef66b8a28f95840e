// The module's control states: the side panel and the module's share of the main window (menus,
// actions, tool-bar buttons and docks) follow the current view, objects and display settings.

#include "planemodule/QVentrix.h"

#include "plane/WOpp.h"
#include "planemodule/StabViewDlg.h"
#include "plane/WPolar.h"
#include "view3d/GLLightDlg.h"
#include "widgets/FloatEdit.h"
#include "project/Project.h"
#include "widgets/ModuleHost.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace {

// A null action is skipped, so callers can pass actions without testing each one. In Qt,
// setChecked emits toggled when the state changes but not triggered, so slots connected to
// triggered do not run from here.
void check(QAction *action, bool on)
{
    if (action) action->setChecked(on);
}
void enable(QAction *action, bool on)
{
    if (action) action->setEnabled(on);
}
void enable(QMenu *menu, bool on)
{
    if (menu) menu->setEnabled(on);
}

// A slider position from a value times 100, truncated toward zero; the slider bounds it.
int sliderPosition(double value)
{
    // The test comes after the multiplication, so a product that overflows to infinity gives 0
    // just as NaN does. The clamp keeps the conversion to int defined, as a double outside the
    // range of int has no valid result. Truncation shows in binary fractions: 0.29 times 100 is
    // 28.999..., which gives 28.
    const double v = value * 100.0;
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

} // namespace

// The side panel and the stability panel are brought up to date first, so they follow the state
// even when the return below skips the menus and actions.
void QVentrix::UpdateControls()
{
    UpdatePanelControls();
    if (stabPanel) stabPanel->RefreshControls();
    ModuleHost *pFrame = mainFrame;
    if (!pFrame || !wOppViewAct) return;

    // The plane is tested before the wing because both can be set at once, and the plane then
    // names the menu.
    if (wCurUFOMenu) {
        if (curPlane) wCurUFOMenu->setTitle(tr("Current Plane"));
        else if (curWing) wCurUFOMenu->setTitle(tr("Current Wing"));
        else wCurUFOMenu->setTitle(tr("Current Object"));
    }

    // With no current polar this is false, so the 3-D view then hides the stability panel.
    const bool stabilityPolar = curWPolar && curWPolar->polarType == WPolar::Stability;
    pFrame->ShowPanel(ModuleHost::Panel::Stability, view == StabilityView || (view == View3D && stabilityPolar));

    // Views.
    check(wOppViewAct, view == OppView);
    check(wPolarViewAct, view == PolarView);
    check(w3DViewAct, In3DView());
    check(wCpViewAct, view == CpView);
    // Both this action and the next need the view as well as stabView, since stabView can still
    // hold its last choice while another view is shown.
    check(wTimeViewAct, view == StabilityView && stabView == TimeResponse);
    check(wRootLocusAct, view == StabilityView && stabView == RootLocus);
    // The tool buttons show their actions' states: a button with a default action passes its own
    // state on to the action, so the 3-D button is checked in the mode view too.

    // Options.
    check(wHalfWingAct, bHalfWing);
    check(wShowEllipticAct, bShowElliptic);
    check(wShowXCmRefAct, bXCmRef);
    check(wWing2CurveAct, ShowWing2);
    check(wStabCurveAct, ShowStab);
    check(wFinCurveAct, ShowFin);
    check(wCurWOppOnlyAct, CurWOppOnly);

    // Graph layouts of the current view; the Cp and 3-D views keep the last marks.
    int layout = 0;
    // A null group marks a view without graph layouts of its own.
    const QGraph *selected = nullptr;
    const QGraph *group = nullptr;
    if (view == OppView) {
        layout = iWingView;
        selected = pCurWingGraph;
        group = WingGraph;
    } else if (view == PolarView) {
        layout = iWPlrView;
        selected = pCurWPlrGraph;
        group = WPlrGraph;
    } else if (view == StabilityView) {
        layout = StabTimeView;
        selected = pCurTimeGraph;
        group = TimeRespGraph;
    }
    if (group) {
        // The selected graph is found by address within the view's own array, which must hold at
        // least four graphs. With layout 1 and selected at &group[2], only the third action is
        // checked; with layout 2 or 4, none of the four is.
        for (int i = 0; i < 4; ++i) check(wSingleGraphAct[i], layout == 1 && selected == &group[i]);
        check(wTwoGraphsAct, layout == 2);
        check(wFourGraphsAct, layout == 4);
    }

    // Enabled states.
    const bool polarsOrStability = view == PolarView || view == StabilityView;
    enable(wPolarGraphsMenu, polarsOrStability);
    enable(wHideAllWPolarsAct, polarsOrStability);
    enable(wShowAllWPolarsAct, polarsOrStability);
    for (QAction *a : {wCurWOppOnlyAct, wShowAllWOppsAct, wHideAllWOppsAct,
                       wShowEllipticAct, wShowXCmRefAct, wShowAllWPlrOppsAct,
                       wHideAllWPlrOppsAct})
        enable(a, view == OppView);
    const bool spanOrCp = view == OppView || view == CpView;
    // Entries 1 to 3 of ShownWings are tested for presence only. The check marks set above stay as
    // they are while an action is disabled.
    enable(wWing2CurveAct, ShownWings()[1] && spanOrCp);
    enable(wStabCurveAct, ShownWings()[2] && spanOrCp);
    enable(wFinCurveAct, ShownWings()[3] && spanOrCp);
    enable(wOppGraphsMenu, view == OppView || view == StabilityView);
    enable(wOppCtxCurGraphMenu, view == OppView || view == CpView || view == StabilityView);
    enable(wCurBodyMenu, curBody != nullptr);
    for (QAction *a : {wEditCurBodyAct, wExportBodyDefAct, wExportBodyGeomAct, wExportBodyX3DAct})
        enable(a, curBody != nullptr);
    enable(wDefineWPolarAct, curWing != nullptr);
    enable(wDefineStabPolarAct, curWing != nullptr);
    enable(wCurUFOMenu, curWing != nullptr);
    enable(wCurPolarMenu, curWPolar != nullptr);
    enable(wCurOppMenu, curWOpp != nullptr);

    check(wHighlightWOppAct, HighlightOpp);
    check(w3DScalesAct, pFrame->PanelShown(ModuleHost::Panel::Scales3d));
}

void QVentrix::UpdatePanelControls()
{
    // lowerStack stands for the whole panel: the widgets below are used without tests of their
    // own, so they must exist whenever it does.
    if (!lowerStack) return;
    lowerStack->setCurrentIndex(In3DView() ? 1 : 0);
    upperStack->setCurrentIndex((view == PolarView || view == StabilityView) ? 1 : view == CpView ? 2 : 0);

    // Without a polar the string stays empty, which clears the text of the previous one.
    QString props;
    if (curWPolar)
        curWPolar->PropertiesText(props, false, mainFrame ? *mainFrame : OutputSettings::Defaults(),
                                  mainFrame ? mainFrame->GetProject() : nullptr);
    polarPropsText->setPlainText(props);

    const bool polar = curWPolar != nullptr;
    initLLTCheck->setEnabled(polar && curWPolar->analysisMethod == WPolar::LLT);
    // The list type is spelled out because the widgets have different classes, from which no
    // common element type could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{analyzeButton, alphaMinEdit, sequenceCheck, storeWOppCheck})
        w->setEnabled(polar);
    // The end and step of the range count only for a sequence; a single analysis leaves just
    // alphaMinEdit open.
    alphaMaxEdit->setEnabled(polar && Sequence);
    alphaDeltaEdit->setEnabled(polar && Sequence);

    // The results shown are those of the current wing operating point.
    const bool opp = curWOpp != nullptr;
    const bool oppView = (view == OppView || view == View3D) && opp;
    const bool stability = curWPolar && curWPolar->polarType == WPolar::Stability;
    liftCheck->setEnabled(oppView);
    transCheck->setEnabled(oppView);
    animateSpeedSlider->setEnabled(oppView);
    animateCheck->setEnabled(oppView && !stability);
    for (QWidget *w : std::initializer_list<QWidget *>{iDragCheck, vDragCheck, downwashCheck, momentCheck})
        w->setEnabled(view == View3D && opp);
    // The method is read from the operating point itself, not from the current polar, and opp is
    // tested first to guard the null pointer.
    const bool panelResult = opp && curWOpp->Method != WPolar::LLT;
    for (QWidget *w : std::initializer_list<QWidget *>{cpCheck, panelForceCheck, streamCheck, surfSpeedCheck})
        w->setEnabled(view == View3D && panelResult);

    spanPosEdit->SetValue(CpSection);
    cpSectionSlider->setValue(sliderPosition(CpSection));
    // The pairs hold copies of the flags, taken before the first setChecked, so a slot run by one
    // box's toggled signal cannot change what the later boxes receive.
    const std::pair<QCheckBox *, bool> checks[] = {
        {outlineCheck, bOutline}, {panelsCheck, bVLMPanels}, {axesCheck, bAxes},       {cpCheck, b3DCp},
        {panelForceCheck, bPanelForce}, {downwashCheck, bDownwash}, {momentCheck, bMoments},
        {transCheck, bXTop},      {liftCheck, bXCP},         {iDragCheck, bICd},       {vDragCheck, bVCd},
        {surfacesCheck, bSurfaces}, {streamCheck, bStream},  {sequenceCheck, Sequence}, {storeWOppCheck, storeWOpp},
        {initLLTCheck, bInitLLT}};
    for (const auto &[box, on] : checks) box->setChecked(on);
    // The clip slider is read back through its own scale (OnClipPlane): its position follows it.
    clipSlider->setValue(int(std::lround(100.0 * std::asinh(2.0 * (std::isfinite(ClipPlanePos) ? ClipPlanePos : 0.0)))));
}
