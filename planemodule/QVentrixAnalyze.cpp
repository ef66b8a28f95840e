// The wing and plane module's analysis launch: the checks before a run, the range read from the
// side panel, the lifting-line and panel runs, and the intake of the points they compute.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "analysis3d/RunRequest.h"
#include "analysis3d/StabilityRun.h"
#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "analysis3d/dialogs/PanelAnalysisDlg.h"
#include "widgets/WorkerRun.h"
#include "core/Units.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/Surface.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/PointIntake.h"
#include "project/Project.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModuleHost.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

void warn(const QString &text)
{
    WarningSink::warn(QObject::tr("Warning"), text);
}

} // namespace

FoilLookup QVentrix::FoilFinder() const
{
    return FoilsIn(&foils());
}

double QVentrix::SpeedFactor() const
{
    return mainFrame && mainFrame->mstoUnit > 0.0 ? mainFrame->mstoUnit : 1.0;
}

void QVentrix::OnReadAnalysisData()
{
    if (sequenceCheck) Sequence = sequenceCheck->isChecked();
    if (initLLTCheck) bInitLLT = initLLTCheck->isChecked();
    if (!curWPolar || !alphaMinEdit) return;
    const double start = alphaMinEdit->Value(), end = alphaMaxEdit->Value();
    double step = std::fabs(alphaDeltaEdit->Value());
    // The range is of the value the polar's type sweeps.
    const WPolarType type = curWPolar->polarType;
    if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Speed)) {
        const double f = SpeedFactor();
        QInfMin = start / f;
        QInfMax = end / f;
        QInfDelta = step / f;
        if (!(QInfDelta >= 0.1)) {
            QInfDelta = 1.0;
            alphaDeltaEdit->SetValue(QInfDelta * f); // shown in the user's speed unit
        }
    } else if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Control)) {
        ControlMin = start;
        ControlMax = end;
        ControlDelta = step;
        if (!(ControlDelta >= 0.001)) {
            ControlDelta = 0.001;
            alphaDeltaEdit->SetValue(ControlDelta);
        }
    } else {
        AlphaMin = start;
        AlphaMax = end;
        AlphaDelta = step;
        if (!(AlphaDelta >= 0.01)) {
            AlphaDelta = 0.01;
            alphaDeltaEdit->SetValue(AlphaDelta);
        }
    }
}

void QVentrix::UpdateAnalysisControls()
{
    if (!alphaMinEdit) return;
    if (!curWPolar) return;
    const WPolarType type = curWPolar->polarType;
    if (AnalysisKinds::SweepsAngle(type)) {
        alphaMinEdit->SetValue(AlphaMin);
        alphaMaxEdit->SetValue(AlphaMax);
        alphaDeltaEdit->SetValue(AlphaDelta);
    } else if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Speed)) {
        const double f = SpeedFactor();
        alphaMinEdit->SetValue(QInfMin * f);
        alphaMaxEdit->SetValue(QInfMax * f);
        alphaDeltaEdit->SetValue(QInfDelta * f);
    } else if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Control)) {
        alphaMinEdit->SetValue(ControlMin);
        alphaMaxEdit->SetValue(ControlMax);
        alphaDeltaEdit->SetValue(ControlDelta);
    }
    QString unit = QString::fromUtf8("°");
    if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Speed) && mainFrame) GetSpeedUnitLabel(unit, mainFrame->speedUnit);
    else if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Control)) unit.clear();
    for (QLabel *label : unitLabel)
        if (label) label->setText(unit);
}

bool QVentrix::HasFoil(const QString &name) const
{
    if (project) {
        for (const Foil *f : foils())
            if (f->name == name) return true;
        return false;
    }
    return mainFrame && mainFrame->GetFoil(name);
}

void QVentrix::OnAnalyze()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (analysisRunning) return;
    const bool highlight = HighlightOpp;
    HighlightOpp = false;
    struct Restore {
        bool &field;
        bool value;
        ~Restore() { field = value; }
    } restore{HighlightOpp, highlight};

    if (!curWing) {
        warn(tr("Please define a wing or a plane object before running a calculation"));
        return;
    }
    if (!curWPolar) {
        warn(tr("Please define an analysis/polar before running a calculation"));
        return;
    }
    bStream = bSpeeds = false;
    if (streamCheck) streamCheck->setChecked(false);
    if (surfSpeedCheck) surfSpeedCheck->setChecked(false);
    OnReadAnalysisData();

    double min = 0.0, max = 0.0, delta = 0.0;
    const WPolarType type = curWPolar->polarType;
    if (AnalysisKinds::SweepsAngle(type)) {
        min = AlphaMin, max = AlphaMax, delta = AlphaDelta;
    } else if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Speed)) {
        min = QInfMin, max = QInfMax, delta = QInfDelta;
    } else if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Control)) {
        min = ControlMin, max = ControlMax, delta = ControlDelta;
    }

    // Every foil of every wing must be there: right foil first, then left, section by section.
    for (const Wing *w : ObjectWings()) {
        for (const WingSection *section : w->sections) {
            for (const QString &foil : {section->rightFoilName, section->leftFoilName}) {
                if (HasFoil(foil)) continue;
                warn(w->name + ": " + tr("Could not find the wing's foil ") + foil + tr("...\nAborting Calculation"));
                return;
            }
        }
    }

    if (const RunKindDescriptor *kind = RunKinds::WindowRun(*curWPolar)) {
        if (kind->engine == RunEngine::LiftingLine) LaunchLLTAnalysis(min, max, delta, Sequence, bInitLLT);
        else LaunchPanelAnalysis(min, max, delta, Sequence);
    }

    // The eigenvalues just computed may lie anywhere: the root locus fits them again.
    if (AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Control))
        for (QGraph *g : {&LongRLGraph, &LatRLGraph}) g->SetAuto(true);
    if (view == PolarView) BuildWPolarCurves();
    RefreshView();
    UpdateControls();
    if (mainFrame) mainFrame->FocusWindow();
}

namespace {

// While a run goes on its worker thread, nothing may change the objects it reads (wing, plane,
// polar, foils, mesh): its window is application-modal, so only its own Cancel and Escape reach it.
// Once the run is over, a window left open on its log blocks nothing.
struct RunGuard
{
    bool &running;
    QDialog *dialog;
    RunGuard(bool &r, QDialog *d) : running(r), dialog(d)
    {
        running = true;
        dialog->setWindowModality(Qt::ApplicationModal);
    }
    ~RunGuard()
    {
        running = false;
        // The modality of a shown window takes effect only when it is shown again.
        const bool shown = dialog->isVisible();
        if (shown) dialog->hide();
        dialog->setWindowModality(Qt::NonModal);
        if (shown) dialog->show();
    }
};

} // namespace

void QVentrix::LaunchLLTAnalysis(double min, double max, double delta, bool sequence, bool initLLT)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || !curWPolar || !lltDlg || lltDlg->IsRunning()) return;
    LLTAnalysisDlg &dlg = *lltDlg;
    // The run is made on its own copy of the wing (a plane's main wing), polar, foils and foil
    // polars; the window keeps the last one it was lent.
    auto copy = std::make_unique<RunCopy>(nullptr, curWing, *curWPolar, foils(), polars(), Settings3d);
    RunObject object;
    object.wing = copy->wingSlots[0];
    RunRequest request(copy->polar(), object, {min, max, delta, sequence});
    request.settings = Settings3d;
    request.foilPolars = copy->foilPolars();
    request.foils = copy->foils();
    request.initLLT = initLLT;
    request.iterLimit = iterLimit;
    if (const QString refusal = request.SetUp(dlg.sweep); !refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    m_lltRunCopy = std::move(copy);
    if (mainFrame) {
        DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
        dlg.versionLabel = mainFrame->versionName;
        dlg.mainFrame = mainFrame;
    }
    {
        RunGuard guard(analysisRunning, &dlg);
        dlg.InitDialog();
        dlg.show();
        dlg.Analyze();
    }
    // An edit of the shown object made while the run read the mesh is shown now.
    if (m_refreshAfterRun) RefreshShownObject();
    if (!(LogFile && (dlg.sweep.Warning || dlg.sweep.Unconverged))) dlg.hide();
    if (mainFrame) {
        mainFrame->dlgPos = DialogPlacement::Position(&dlg);
        mainFrame->UpdateWOppCombo();
    }
    SelectWOpp(false, min);
    if (mainFrame) mainFrame->UpdateWOppCombo();
}

void QVentrix::LaunchPanelAnalysis(double min, double max, double delta, bool sequence)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || !curWPolar || !pPanelDlg || !m_engine || pPanelDlg->IsRunning()) return;
    // The run is made on its own copy of the object, from the polar's mesh as the driver's runs
    // make it, whatever a point selection or the settings did to the working mesh since.
    if (!PanelStorage()) return;
    auto copy = std::make_unique<RunCopy>(curPlane, curWing, *curWPolar, foils(), polars(), Settings3d);
    if (!BuildObjectMesh(*m_mesh, copy->wingSlots, copy->plane(), copy->body, &copy->polar(), Settings3d)) return;
    m_runCopy = std::move(copy);
    PanelMesh &mesh = *m_mesh;
    m_engine->SetMesh(mesh, m_runCopy->wingSlots); // lent with its mesh, even to a refused run
    RunObject object;
    object.wing = m_runCopy->wingSlots[0];
    object.plane = m_runCopy->plane();
    object.body = m_runCopy->body;
    std::copy(std::begin(m_runCopy->wingSlots), std::end(m_runCopy->wingSlots), object.wingSlots);
    object.mesh = &mesh;
    RunRequest request(m_runCopy->polar(), object, {min, max, delta, sequence});
    request.settings = Settings3d;
    request.foilPolars = m_runCopy->foilPolars();
    request.trefftz = Trefftz;
    request.maxWakeIter = MaxWakeIter;
    if (mainFrame) {
        RunUnits units;
        units.lengthFactor = mainFrame->mtoUnit;
        units.speedFactor = SpeedFactor();
        units.massFactor = mainFrame->kgtoUnit;
        units.lengthUnit = mainFrame->lengthUnit;
        units.speedUnit = mainFrame->speedUnit;
        units.massUnit = mainFrame->weightUnit;
        request.units = units;
    }
    PanelAnalysis &e = *m_engine;
    PanelAnalysisDlg &dlg = *pPanelDlg;
    PanelSweep &sweep = dlg.sweep;
    sweep.pointSink = [this](int i, double alpha, double V) { StorePanelPoint(i, alpha, V); };
    // A stability polar trims each control value: its point is stored at the trimmed angle and
    // speed, with the modes and derivatives of the run.
    std::unique_ptr<StabilityRun> stabilityRun;
    if (AnalysisKinds::Sweeps(curWPolar->polarType, AnalysisKinds::Swept::Control)) {
        stabilityRun = std::make_unique<StabilityRun>(e);
        StabilityRun &run = *stabilityRun;
        // The run goes on the window's worker thread: its point comes to this thread.
        PanelAnalysisDlg *window = pPanelDlg;
        run.onPoint = [this, &run, window](double) {
            CallOnThreadOf(window, [&] { StorePanelPoint(0, run.alphaEq, run.u0); });
        };
    }
    // A run that cannot give a sound answer is refused before the dialog opens.
    if (const QString refusal = request.SetUp(e, sweep, stabilityRun.get()); !refusal.isEmpty()) {
        sweep.stabilityLoop = nullptr;
        warn(refusal);
        return;
    }
    m_stabilityRun = stabilityRun.get();
    dlg.objectName = CurrentUFOName();
    dlg.polarName = curWPolar->polarName;
    if (mainFrame) {
        dlg.versionLabel = mainFrame->versionName;
        DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    }
    {
        RunGuard guard(analysisRunning, &dlg);
        dlg.InitDialog();
        dlg.show();
        dlg.Analyze();
    }
    // An edit of the shown object made while the run read the mesh is shown now.
    if (m_refreshAfterRun) RefreshShownObject();
    sweep.stabilityLoop = nullptr;
    m_stabilityRun = nullptr;
    if (!(LogFile && e.warning)) dlg.hide();
    if (mainFrame) {
        mainFrame->dlgPos = DialogPlacement::Position(&dlg);
        mainFrame->UpdateWOppCombo();
    }
    // The point at the range start, by the polar's own key (speed, control or angle).
    if (curPlane) SelectPOpp(false, min);
    else SelectWOpp(false, min);
    if (mainFrame) mainFrame->UpdateWOppCombo();
    stale.bResetglWake = true;
}

void QVentrix::StorePanelPoint(int i, double alpha, double V)
{
    if (!m_engine) return;
    PanelAnalysis &e = *m_engine;
    const size_t N = size_t(e.panelCount);
    const double *mu = e.mu.data() + size_t(i) * N;
    const double *sigma = e.sigma.data() + size_t(i) * N;
    const double *cp = e.cp.data() + size_t(i) * N;
    storedAlpha = alpha;
    if (curPlane) AddPOpp(e.pointOut, cp, mu, sigma, nullptr);
    else AddWOpp(V, alpha, e.pointOut, mu, sigma, cp);
    if (view == PolarView) {
        BuildWPolarCurves();
        RefreshView();
    }
}

QColor QVentrix::NewPointColor(bool planePoint) const
{
    if (mainFrame) {
        for (const QColor &c : mainFrame->colorList) {
            bool used = false;
            for (const WOpp *o : wopps()) used = used || o->Color == c;
            for (const PlaneOpp *o : popps()) used = used || o->Color == c;
            if (!used) return c;
        }
        return mainFrame->GetUnusedColor(planePoint ? Project::POppColor : Project::WOppColor);
    }
    return QColor(255, 0, 0);
}

Wing *const *QVentrix::MeshWings() const
{
    // The mesh and the engine are always lent together, the engine with the mesh's wings.
    return m_engine && m_engine->wingList[0] ? m_engine->wingList : ShownWings();
}

PointIntake QVentrix::Intake() const
{
    PointIntake intake;
    intake.project = project;
    intake.keepOutOfEnvelope = keepOutOpps;
    intake.storePoints = storeWOpp;
    return intake;
}

void QVentrix::AddWOpp(double qInf, double alpha, bool pointOut, const double *doublets, const double *sources,
                       const double *cp)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || !curWPolar) return;
    const PointIntake intake = Intake();
    if (!intake.Keeps(pointOut)) return;
    auto opp = std::make_unique<WOpp>();
    opp->Color = NewPointColor(false);
    const RunKindDescriptor &kind = RunKinds::Of(*curWPolar);
    const AnalysisMethod method = curWPolar->analysisMethod;
    if (method == AnalysisMethod::VLM || (kind.kind != RunKind::LiftingLine && !m_engine)) {
        // The older files' lattice method: no engine computes its points, stored without results.
        warn(tr("OldVLM Polar\n"));
        opp->Method = method;
        opp->PolarType = curWPolar->polarType;
        opp->Alpha = alpha;
        opp->QInf = qInf;
    } else {
        // The results of the point just converged, from the solver or engine of the polar's kind.
        RunPoint point;
        point.lineSolver = lltDlg ? &lltDlg->sweep.solver : nullptr;
        point.engine = m_engine.get();
        point.wing = MeshWings()[0];
        // Filled from the settings the point was computed with, the run's own copy of the polar.
        const RunCopy *run = kind.kind == RunKind::LiftingLine ? m_lltRunCopy.get() : m_runCopy.get();
        point.polar = run ? &run->polar() : curWPolar;
        point.qInf = qInf;
        point.alpha = alpha;
        point.out = pointOut;
        point.doublets = doublets;
        point.sources = sources;
        point.cp = cp;
        kind.FillPoint(*opp, point);
        if (m_stabilityRun) m_stabilityRun->FillStabilityResults(*opp);
    }
    opp->WingName = curWing->name;
    const auto stored = intake.Take(*curWPolar, std::move(opp));
    if (stored.replaced && stored.replaced == curWOpp) curWOpp = nullptr;
}

void QVentrix::AddPOpp(bool pointOut, const double *cp, const double *doublets, const double *sources,
                       PlaneOpp *planeOpp)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    const PointIntake intake = Intake();
    PointIntake::Stored<PlaneOpp> stored;
    if (planeOpp) {
        stored = intake.Store(std::unique_ptr<PlaneOpp>(planeOpp));
    } else {
        if (!curPlane || !curWPolar) return;
        if (!intake.Keeps(pointOut)) return;
        auto popp = std::make_unique<PlaneOpp>();
        popp->Color = NewPointColor(true);
        popp->PlaneName = curPlane->PlaneName;
        popp->PolarType = curWPolar->polarType;
        popp->VLM1 = curWPolar->vlm1;
        if (curWPolar->analysisMethod == WPolar::Panels && m_engine) {
            // The plane's coefficients ride on its main wing's point, as the polar reads them.
            FillPlaneOpp(*popp, *m_engine, MeshWings(), m_runCopy ? m_runCopy->polar() : *curWPolar, storedAlpha,
                         pointOut, doublets, sources, cp);
            if (m_stabilityRun) m_stabilityRun->FillStabilityResults(*popp);
        } else {
            warn(tr("OldVLM polar\n"));
        }
        stored = intake.Take(*curWPolar, std::move(popp));
        if (!stored.point) {
            curPOpp = nullptr;
            curWOpp = nullptr;
            return;
        }
    }
    if (stored.replaced && stored.replaced == curPOpp) {
        curPOpp = nullptr;
        curWOpp = nullptr;
    }
}
