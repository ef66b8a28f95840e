// The module's stability view: root-locus and time-response curves, the direction and sub-view
// commands, view 4's painting and curve style, and the eigenmode and operating-point animations.

#include "planemodule/QVentrix.h"

#include "core/Units.h"
#include "graph/CCurve.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/StabilityResponse.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/StabViewDlg.h"
#include "planemodule/WingViewData.h"
#include "core/MathConstants.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModuleHost.h"

#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <cmath>


namespace {

const QString Degree = QString::fromUtf8("°");

// The curves of the panel's selected title in the four time graphs; null past the first graph
// without one. Titles may repeat, so the combo's index picks among equal ones.
void SelectedTimeCurves(QGraph *graphs, const StabViewDlg *panel, CCurve *curves[4])
{
    // All four entries are cleared before the first return, and the loop stops at the first graph
    // without a match. A non-null curves[3] therefore means that all four are set, which is the
    // test StartTimeResponse relies on.
    for (int i = 0; i < 4; ++i) curves[i] = nullptr;
    if (!panel) return;
    const QString name = panel->pCurveCombo->currentText();
    const int index = panel->pCurveCombo->currentIndex();
    for (int i = 0; i < 4; ++i) {
        CCurve *c = graphs[i].GetCurve(index);
        if (!c || c->CurveName() != name) c = graphs[i].GetCurveByName(name);
        if (!c) return;
        curves[i] = c;
    }
}

// Series j of the response goes into graph j, so all four curves must be non-null. Points are
// appended to whatever the curves already hold; StartTimeResponse has emptied them by then.
void FillCurves(CCurve *curves[4], const Stability::Response &r)
{
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < r.size(); ++i) curves[j]->AppendPoint(r.t[i], r.y[j][i]);
}

} // namespace

// Each hook captures this, so the hooks may be called only while the module object exists.
void QVentrix::SetupStabilityHooks()
{
    stabilityHooks.rebuildCurves = [this] { BuildStabilityCurves(); };
    stabilityHooks.paint = [this](QPainter &painter, const QRect &client) { PaintStabilityView(painter, client); };
    stabilityHooks.applyCurveStyle = [this] { ApplyStabilityCurveStyle(); };
    stabilityHooks.showCurveStyle = [this] { return ShowStabilityCurveStyle(); };
}

// The titles depend on both the direction and the speed unit, so this has to run again when either
// changes. Without a main frame the unit stays m/s.
void QVentrix::SetStabilityGraphTitles()
{
    QString speed = "m/s";
    if (mainFrame) GetSpeedUnitLabel(speed, mainFrame->speedUnit);
    const QString longTitles[4] = {"u (" + speed + ")", "w (" + speed + ")", "q (" + Degree + "/s)",
                                   "theta (" + Degree + ")"};
    const QString latTitles[4] = {"v (" + speed + ")", "p (" + Degree + "/s)", "r (" + Degree + "/s)",
                                  "phi (" + Degree + ")"};
    for (int i = 0; i < 4; ++i) TimeRespGraph[i].SetYTitle(DynamicsMode ? longTitles[i] : latTitles[i]);
}

void QVentrix::BuildStabilityCurves()
{
    // Every sub-view other than the time response lands here, so the 3D mode view also rebuilds
    // the root locus. Within the time response, type 1 is the forced response and any other type a
    // free one.
    if (stabView != TimeResponse) BuildRootLocusCurves();
    else if (StabCurveType == 1) BuildResponseCurve();
    else BuildTimeResponseCurves();
}

void QVentrix::BuildRootLocusCurves()
{
    // Both graphs are emptied before the type 7 filter is tested, so switching that filter off
    // leaves them blank instead of showing old curves.
    LongRLGraph.DeleteCurves();
    LatRLGraph.DeleteCurves();
    if (!bType7) return;
    for (WPolar *polar : wpolars()) {
        if (!polar || polar->polarType != WPolar::Stability || polar->Ctrl.isEmpty()) continue;
        // A polar with its line hidden but its points shown still gets its curves; only one with
        // both off is left out.
        if (!polar->visible && !polar->showPoints) continue;
        // Modes 0 to 3 go to the longitudinal graph and 4 to 7 to the lateral one, numbered 1 to 4
        // in each: m = 5 becomes "_Mode_2" in the lateral graph. SelectRootLocusMode reads that
        // last digit back, so the name format must change in both places together.
        for (int m = 0; m < 8; ++m) {
            QGraph &g = m < 4 ? LongRLGraph : LatRLGraph;
            CCurve *c = g.AddCurve();
            if (!c) break;
            c->SetVisible(polar->visible);
            c->ShowPoints(polar->showPoints);
            c->SetStyle(polar->style);
            c->SetColor(polar->color);
            c->SetWidth(polar->width);
            c->SetCurveName(polar->polarName + QString("_Mode_%1").arg(m % 4 + 1));
            FillModeCurve(c, polar, m);
        }
    }
}

// Adds one root-locus point per control value and selects the one that belongs to the current
// operating point. That happens only with highlighting on, for the panel's current mode, and on
// the polar the operating point comes from.
void QVentrix::FillModeCurve(CCurve *curve, const WPolar *polar, int mode)
{
    curve->SetSelected(-1);
    if (!polar || mode < 0 || mode > 7) return;
    const int currentMode = stabPanel ? stabPanel->iCurrentMode : -1;
    const bool highlight = curWOpp && HighlightOpp && mode == currentMode;
    bool markThis = false;
    // The polar is matched by owner first, then by name, because different planes and wings may
    // have polars of the same name. A polar of the current plane is compared with the plane's
    // operating point, one of the current wing with the wing's.
    if (highlight) {
        if (curPOpp && curPlane && polar->ufoName == curPlane->PlaneName)
            markThis = curPOpp->PolarName == polar->polarName;
        else if (curWing && polar->ufoName == curWing->name)
            markThis = curWOpp->PolarName == polar->polarName;
    }
    // The eigenvalue table holds 1000 points, however long the control column grows.
    const int count = std::min(int(polar->Ctrl.size()), int(WPolar::MaxEigenPoints));
    for (int i = 0; i < count; ++i) {
        const std::complex<double> l = polar->eigenvalues[mode][i];
        if (!std::isfinite(l.real()) || !std::isfinite(l.imag())) continue;
        // Dividing the imaginary part by 2 pi turns angular frequency into cycles per unit time:
        // an imaginary part of 6.283 is plotted at about 1.0. The real part is plotted as it is.
        if (!curve->AppendPoint(l.real(), l.imag() * 0.5 / PI)) break;
        // Points that are not finite are skipped above, so the curve's own count gives the index
        // to select; i would be too high after a skipped point.
        if (markThis && std::abs(polar->Ctrl[i] - curWOpp->Ctrl) < 0.0001) curve->SetSelected(curve->GetCount() - 1);
    }
}

// Common start of both time responses: finds the selected curves, reads the time settings from the
// panel and derives the step and step count. When it returns false the caller must not use dt and
// n, which may be unset, nor assume that the curves exist.
bool QVentrix::StartTimeResponse(bool ready, CCurve *curves[4], double &dt, int &n)
{
    SelectedTimeCurves(TimeRespGraph, stabPanel, curves);
    // The curves are emptied before the ready test, so a response that can't be computed leaves
    // blank graphs and not the previous result.
    for (int i = 0; i < 4; ++i)
        if (curves[i]) curves[i]->ResetCurve();
    if (!ready || !stabPanel || !curves[3]) return false;
    Delta_t = stabPanel->pDeltatEdit->Value();
    TotalTime = stabPanel->pTotalTimeEdit->Value();
    return Stability::TimeSteps(Delta_t, TotalTime, dt, n);
}

void QVentrix::BuildTimeResponseCurves()
{
    CCurve *curves[4];
    double dt;
    int n;
    if (!StartTimeResponse(curWOpp && curWOpp->IsVisible, curves, dt, n)) return;
    StabViewDlg *panel = stabPanel;
    TimeIn0 = panel->pInitEdit[0]->Value();
    TimeIn1 = panel->pInitEdit[1]->Value();
    TimeIn2 = panel->pInitEdit[2]->Value();
    TimeIn3 = 0.0;

    const double speedFactor = mainFrame ? mainFrame->mstoUnit : 1.0;
    // Lateral modes are stored after the four longitudinal ones, so the offset makes EigenValue
    // and EigenVector start at the mode set of the current direction.
    const int d = DynamicsMode ? 0 : 4;
    Stability::Complex x0[4];
    if (StabCurveType == 2) {
        // Starting from an eigenvector excites that mode alone. iCurrentMode counts over all eight
        // modes and has to lie in the current direction's half, which OnStabilityDirection sees
        // to; the clamp only keeps the index inside the table.
        const int m = std::clamp(panel->iCurrentMode, 0, 7);
        for (int j = 0; j < 4; ++j) x0[j] = curWOpp->EigenVector[m][j];
    } else {
        Stability::InitialState(DynamicsMode, speedFactor, TimeIn0, TimeIn1, TimeIn2, x0);
    }
    double factors[4];
    Stability::DisplayFactors(DynamicsMode, speedFactor, factors);
    Stability::Response r;
    // The step count is capped at MaxResponsePoints, so a long total time with a small step gives
    // a curve that is cut short.
    Stability::FreeResponse(curWOpp->EigenValue + d, curWOpp->EigenVector + d, x0, dt,
                            std::min(n, Stability::MaxResponsePoints), factors, r);
    FillCurves(curves, r);
}

void QVentrix::BuildResponseCurve()
{
    CCurve *curves[4];
    double dt;
    int n;
    if (!StartTimeResponse(curWOpp && curWPolar && curWPolar->polarType == WPolar::Stability, curves, dt, n)) return;
    StabViewDlg *panel = stabPanel;
    const double *A = DynamicsMode ? &curWOpp->ALong[0][0] : &curWOpp->ALat[0][0];
    const double *B = DynamicsMode ? curWOpp->BLong : curWOpp->BLat;
    double factors[4];
    Stability::DisplayFactors(DynamicsMode, mainFrame ? mainFrame->mstoUnit : 1.0, factors);
    Stability::Response r;
    std::vector<double> times, angles;
    // The table is read once, before the integration. The lambda holds references to both vectors,
    // so they must stay alive and unchanged until ForcedResponse returns.
    panel->ForcedTable(times, angles);
    const auto control = [&](double t) {
        return Stability::ForcedControlValue(times.data(), angles.data(), int(times.size()), t);
    };
    Stability::ForcedResponse(A, B, control, dt, n, factors, r);
    FillCurves(curves, r);
    // Unlike the free response, this one also turns the curves visible, even if the user had
    // hidden them.
    for (CCurve *c : curves) c->SetVisible(true);
}

// Switches between longitudinal and lateral. The order matters: the direction is read first, the
// old curves go next, and the combo is refilled before the rebuild because SelectedTimeCurves
// looks curves up by the combo's title.
void QVentrix::OnStabilityDirection()
{
    StabViewDlg *panel = stabPanel;
    if (panel) DynamicsMode = panel->pLongitudinalRadio->isChecked();
    for (QGraph &g : TimeRespGraph) g.DeleteCurves();
    pCurRLStabGraph = DynamicsMode ? &LongRLGraph : &LatRLGraph;
    if (view == StabilityView && stabView == RootLocus) curGraph = pCurRLStabGraph;
    if (panel) {
        // The panel's curve may be one of those just deleted, so the pointer is dropped before
        // anything can use it.
        panel->pCurve = nullptr;
        panel->RefillCurveCombo();
        panel->SelectMode(-1);
        // The selected mode keeps its number within the direction.
        panel->iCurrentMode = panel->iCurrentMode % 4 + (DynamicsMode ? 0 : 4);
        panel->RefreshControls();
    }
    SetStabilityGraphTitles();
    PlaceWPolarLegend();
    BuildStabilityCurves();
    UpdateControls();
    RefreshView();
}

// Sets only the view state and the host's page. Curves, controls and the repaint are left to the
// caller.
void QVentrix::SetStabilityView(int sub)
{
    view = StabilityView;
    stabView = sub;
    if (mainFrame) mainFrame->SelectCentralPage();
}

void QVentrix::OnRootLocusView()
{
    // This must come before the view changes: StopAnimations reselects the operating point only
    // while view is not yet StabilityView, so calling it later would skip that step.
    StopAnimations();
    SetStabilityView(RootLocus);
    curGraph = pCurRLStabGraph;
    PlaceWPolarLegend();
    BuildStabilityCurves();
    UpdateControls();
    RefreshView();
}

void QVentrix::OnTimeView()
{
    // Stopped before the view changes, for the same reason as in OnRootLocusView.
    StopAnimations();
    SetStabilityView(TimeResponse);
    curGraph = pCurTimeGraph;
    if (stabPanel) stabPanel->RefreshControls();
    PlaceWOppLegend();
    BuildStabilityCurves();
    UpdateControls();
    RefreshView();
}

// Leaves the timers alone, so a running mode animation carries on through the switch.
void QVentrix::OnModalView()
{
    SetStabilityView(Mode3D);
    UpdateControls();
    RefreshView();
}

void QVentrix::PaintStabilityView(QPainter &painter, const QRect &client)
{
    painter.save();
    const int w = client.width(), h = client.height(), left = client.left(), top = client.top();
    const int bottom = client.bottom();
    const QColor textColor = mainFrame ? mainFrame->textColor : QColor(220, 220, 220);
    const QColor back = mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10);
    if (mainFrame) painter.setFont(mainFrame->textFont);
    // A QRect built from two points includes both corners, hence the -1 on right and bottom edges:
    // two columns in a width of 800 cover 0 to 399 and 400 to 799.
    auto rect = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    auto graphName = [&](QGraph &g, int x) {
        painter.setPen(g.GetTitleColor());
        painter.drawText(x, g.GetMargin() / 2, g.GetGraphName());
    };

    if (stabView == TimeResponse) {
        // The legend sits below the graphs unless the user has moved it.
        const QPoint legend = WOppLegendPos.isNull() ? QPoint(10, 3 * h / 4 + 10) : WOppLegendPos;
        painter.setPen(textColor);
        WingView::PaintCurveLegend(painter, legend.x(), legend.y(), bottom, TimeRespGraph[0], true, textColor);
        if (StabTimeView == 1) {
            if (!pCurTimeGraph) pCurTimeGraph = &TimeRespGraph[0];
            pCurTimeGraph->DrawGraphInRect(rect(0, 0, w - 1, 3 * h / 4 - 1), painter);
            graphName(*pCurTimeGraph, 2 * w / 5);
        } else if (StabTimeView == 2) {
            TimeRespGraph[0].DrawGraphInRect(rect(left, top, left + w / 2 - 1, top + 2 * h / 3 - 1), painter);
            TimeRespGraph[1].DrawGraphInRect(rect(w / 2, top, w - 1, top + 2 * h / 3 - 1), painter);
        } else {
            // Two rows of 3/8 of the height fill the upper three quarters. At a height of 800 each
            // row takes 300, the graphs end at 599 and the default legend starts at 610.
            const int cw = w / 2, ch = 3 * h / 8;
            for (int i = 0; i < 4; ++i) {
                const int x = (i % 2) * cw, y = (i / 2) * ch;
                TimeRespGraph[i].DrawGraphInRect(rect(x, y, x + cw - 1, y + ch - 1), painter);
            }
        }
    } else if (stabView == RootLocus && pCurRLStabGraph) {
        // The graph is 2p wide, about 70 percent of the view, and the default legend starts just
        // right of it: at a width of 1000 the graph ends at 699 and the legend begins at 710.
        const int p = int(0.35 * w);
        pCurRLStabGraph->DrawGraphInRect(rect(0, 0, 2 * p - 1, bottom - 1), painter);
        graphName(*pCurRLStabGraph, 2 * p / 3);
        const QPoint legend = WPlrLegendPos.isNull() ? QPoint(int(0.7 * w) + 10, 10) : WPlrLegendPos;
        QStringList names;
        for (const Wing *wing : wings()) names << wing->name;
        for (const Plane *plane : planes()) names << plane->PlaneName;
        WingView::TypeFilter filter;
        filter.type1 = bType1;
        filter.type2 = bType2;
        filter.type4 = bType4;
        filter.type5 = bType5;
        filter.type6 = bType6;
        filter.type7 = bType7;
        WingView::PaintWPolarLegend(painter, legend.x(), legend.y(), bottom, names, wpolars(), filter, true,
                                        textColor, back);
    }
    painter.restore();
}

// In the time view the style goes to the panel's curve. In the root locus it is stored in the
// polar, so all eight mode curves take it on, and the rebuild is needed because they copy it when
// they are created.
void QVentrix::ApplyStabilityCurveStyle()
{
    if (view != StabilityView || !curWPolar) return;
    if (stabView == TimeResponse) {
        if (stabPanel) stabPanel->ApplyCurveStyle(CurveColor, CurveStyle, CurveWidth, bCurveVisible, bCurvePoints);
    } else if (stabView == RootLocus) {
        curWPolar->color = CurveColor;
        curWPolar->style = CurveStyle;
        curWPolar->width = CurveWidth;
        curWPolar->visible = bCurveVisible;
        curWPolar->showPoints = bCurvePoints;
        BuildStabilityCurves();
    }
}

// Loads the style fields and check boxes from the current curve or polar. When there is none it
// returns false and leaves them unchanged.
bool QVentrix::ShowStabilityCurveStyle()
{
    if (view != StabilityView) return false;
    if (stabView == TimeResponse) {
        const CCurve *c = stabPanel ? stabPanel->pCurve : nullptr;
        if (!c) return false;
        bCurveVisible = c->IsVisible();
        bCurvePoints = c->PointsVisible();
        CurveColor = c->GetColor();
        CurveStyle = c->GetStyle();
        CurveWidth = c->GetWidth();
    } else if (stabView == RootLocus && curWPolar) {
        bCurveVisible = curWPolar->visible;
        bCurvePoints = curWPolar->showPoints;
        CurveColor = curWPolar->color;
        CurveStyle = curWPolar->style;
        CurveWidth = curWPolar->width;
    } else {
        return false;
    }
    if (showCurveCheck) showCurveCheck->setChecked(bCurveVisible);
    if (showPointsCheck) showPointsCheck->setChecked(bCurvePoints);
    return true;
}

bool QVentrix::SelectRootLocusMode(const QPoint &point)
{
    QGraph *g = pCurRLStabGraph;
    if (view != StabilityView || stabView != RootLocus || !g || !stabPanel || !g->IsInDrawRect(point)) return false;
    int index = -1;
    const CCurve *c = g->GetCurvePoint(point.x(), point.y(), index);
    if (!c) return false;
    const QString name = c->CurveName();
    // The last character of the curve name is the mode number: "_Mode_3" gives k = 3, passed on as
    // 2. A name without a digit there gives 0 and is rejected.
    const int k = name.right(1).toInt();
    if (!name.contains("_Mode_") || k < 1 || k > 4) return false;
    stabPanel->SelectMode(k - 1);
    // The marked point depends on the selected mode, so the curves are rebuilt while highlighting
    // is on. This deletes the curve c points to, so c must not be used afterwards.
    if (HighlightOpp) BuildRootLocusCurves();
    RefreshView();
    return true;
}

void QVentrix::GetModeDisplacement(double translation[3], double rotation[3]) const
{
    const double t[3] = {ModeTranslation.x, ModeTranslation.y, ModeTranslation.z};
    const double r[3] = {ModeRotation.x, ModeRotation.y, ModeRotation.z};
    std::copy(t, t + 3, translation);
    std::copy(r, r + 3, rotation);
}

void QVentrix::OnAnimateModeSingle() { AnimateModeFrame(true); }

// Computes the displacement for the current ModeTime and repaints. With step set, the clock moves
// on afterwards, so the frame at time zero is shown before the first advance.
void QVentrix::AnimateModeFrame(bool step)
{
    StabViewDlg *panel = stabPanel;
    // The animation ends itself once the view or the data it needs is gone, so code that clears
    // the selection need not stop the timer first.
    if ((view != StabilityView && view != View3D) || !curWing || !curWPolar || !curWOpp || !panel) {
        pTimerMode->stop();
        return;
    }
    const double amplitude = ModeNorm * panel->AnimationAmplitude;
    // The frame for this time is still drawn after the stop. RestartModeAnimation sets the clock
    // back to zero.
    if (ModeTime >= 100.0) StopAnimations();

    Stability::ModeShape mode;
    mode.lambda = curWOpp->EigenValue[std::clamp(panel->iCurrentMode, 0, 7)];
    std::copy(panel->ModeNorm, panel->ModeNorm + 4, mode.norm);
    std::copy(panel->ModePhase, panel->ModePhase + 4, mode.phase);
    mode.speed = curWOpp->QInf;
    mode.longitudinal = DynamicsMode;
    // A frame that would overflow keeps the model where the last one put it.
    Stability::ModeDisplacement(mode, ModeTime, amplitude, ModeTranslation, ModeRotation);
    if (step) ModeTime += Modedt;
    RefreshView();
}

// dt is the model time added per tick and interval the milliseconds between ticks, so their ratio
// sets the playback speed. ModeTime is kept, so the motion resumes where it stopped.
void QVentrix::StartModeAnimation(double dt, int interval)
{
    stabView = Mode3D;
    UpdateControls();
    Modedt = dt;
    bAnimateMode = true;
    pTimerMode->setInterval(interval);
    pTimerMode->start();
}

void QVentrix::SetModeAnimationInterval(int interval) { pTimerMode->setInterval(interval); }

void QVentrix::RestartModeAnimation(double norm)
{
    ModeTime = 0.0;
    if (!curWOpp || !curWing) {
        // Without an operating point the displacement is zeroed, so the model returns to its rest
        // position instead of freezing in the last frame.
        ModeTranslation = ModeRotation = Vector3d();
        RefreshView();
        return;
    }
    ModeNorm = norm;
    AnimateModeFrame(false);
}

void QVentrix::OnAnimateWOpp()
{
    if (!curWing || !curWPolar || view == PolarView) {
        bAnimateWOpp = false;
        return;
    }
    if (!animateCheck->isChecked()) {
        StopAnimations();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString polarName = curWPolar->polarName;
    if (curPlane && curPOpp) {
        // Looks for the operating point now shown, so the animation starts from it. Without a
        // match PosAnimate keeps its earlier value.
        for (int i = 0; i < popps().size(); ++i) {
            const PlaneOpp *p = popps().at(i);
            if (p && p->PlaneName == curPlane->PlaneName && p->PolarName == polarName &&
                std::abs(p->Alpha - curPOpp->Alpha) < 0.0001)
                PosAnimate = i;
        }
    } else if (!curPlane && curWOpp) {
        for (int i = 0; i < wopps().size(); ++i) {
            const WOpp *o = wopps().at(i);
            if (o && o->WingName == curWing->name && o->PolarName == polarName &&
                std::abs(o->Alpha - curWOpp->Alpha) < 0.0001)
                PosAnimate = i;
        }
    }
    bAnimateWOpp = true;
    // A higher slider value means a shorter interval: 300 gives 500 ms. The slider's maximum must
    // stay below 800 to keep the interval positive.
    pTimerWOpp->setInterval(800 - animateSpeedSlider->value());
    pTimerWOpp->start();
    QApplication::restoreOverrideCursor();
}

void QVentrix::OnAnimateWOppSpeed(int value)
{
    // While the timer is idle nothing needs storing, since OnAnimateWOpp reads the slider when it
    // starts.
    if (pTimerWOpp->isActive()) pTimerWOpp->setInterval(800 - value);
}

void QVentrix::OnAnimateWOppSingle()
{
    if ((view != OppView && view != View3D) || !curWing || !curWPolar) return;
    const QString polarName = curWPolar->polarName;
    // One flag per list entry, with 0 for null or foreign ones, so the index returned by
    // AnimationTick is also the index in the operating point list. The dereference below relies on
    // it returning an entry flagged 1.
    std::vector<int> entries;
    if (curPlane) {
        for (const PlaneOpp *p : popps())
            entries.push_back(p && p->PlaneName == curPlane->PlaneName && p->PolarName == polarName ? 1 : 0);
    } else {
        for (const WOpp *o : wopps())
            entries.push_back(o && o->WingName == curWing->name && o->PolarName == polarName ? 1 : 0);
    }
    const int shown = Stability::AnimationTick(entries, PosAnimate, bAnimateWOppPlus);
    if (shown < 0) return;

    if (curPlane) {
        PlaneOpp *p = popps().at(shown);
        curPOpp = p;
        // The wing's operating point lives inside the plane's, so curWOpp is valid only as long as
        // p exists.
        curWOpp = &p->WingOpp[0];
    } else {
        curPOpp = nullptr;
        curWOpp = wopps().at(shown);
    }
    CurWOppOnly = true;
    if (view == OppView) BuildWOppCurves();
    if (view == View3D) {
        stale.bResetglOpp = stale.bResetglDownwash = stale.bResetglLift = stale.bResetglDrag = true;
        stale.bResetglWake = stale.bResetglLegend = true;
    }
    RefreshView();
}

void QVentrix::StopAnimations()
{
    // Remembered before the flag is cleared, since it decides on the reselection at the end.
    // Clearing it first also means that a nested call, should unchecking the box cause one, has
    // nothing to reselect.
    const bool wasAnimating = bAnimateWOpp;
    bAnimateWOpp = false;
    if (animateCheck) animateCheck->setChecked(false);
    pTimerWOpp->stop();
    pTimerMode->stop();
    bAnimateMode = false;
    if (stabPanel) stabPanel->pAnimateButton->setChecked(false);
    // The ticks set curPOpp and curWOpp directly, so a regular selection follows once the
    // operating-point animation has ended. A mode animation alone doesn't change them and needs
    // none.
    if (wasAnimating && view != StabilityView) {
        if (curPlane) SelectPOpp(true, 0.0);
        else if (curWing) SelectWOpp(true, 0.0);
    }
}
