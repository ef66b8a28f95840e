// The module's analysis-definition commands.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PolarDefinition.h"
#include "analysis3d/dialogs/StabPolarDlg.h"
#include "analysis3d/dialogs/WAdvancedDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "core/Streams.h"
#include "core/WarningSink.h"
#include "project/ProjectEdit.h"
#include "plane/Panel.h"
#include "plane/Wing.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "widgets/ModuleHost.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

// Fills a dialog from the module's current values, runs it modally and copies the values back only
// when it is accepted, so a cancel changes nothing but the remembered window position. The dialog
// is created on first use and kept with this module as its Qt parent. Since it is reused, every
// field is set again before InitDialog: whatever was typed before a cancel would otherwise still
// be in it.
void QVentrix::OnAdvancedSettings()
{
    if (!pWAdvancedDlg) pWAdvancedDlg = new WAdvancedDlg(this);
    WAdvancedDlg &dlg = *pWAdvancedDlg;
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.mainFrame = mainFrame;

    dlg.RelaxMax = Settings3d.RelaxMax;
    dlg.CvPrec = Settings3d.CvPrec;
    dlg.NLLTStations = Settings3d.NStation;
    dlg.Iter = iterLimit;
    dlg.MaxWakeIter = MaxWakeIter;
    dlg.WakeInterNodes = WakeInterNodes;
    dlg.ResetWake = ResetWake;
    dlg.Dirichlet = Dirichlet;
    dlg.Trefftz = Trefftz;
    dlg.KeepOutOpps = keepOutOpps;
    dlg.LogFile = LogFile;
    dlg.bVLM1 = bVLM1;
    dlg.CoreSize = CoreSize;
    dlg.MinPanelSize = Settings3d.MinPanelSize;
    dlg.VortexPos = Settings3d.VortexPos;
    dlg.CtrlPos = Settings3d.CtrlPos;
    dlg.InitDialog();

    if (dlg.exec() == QDialog::Accepted) {
        // The three lifting line values pass through the clamps of LLTAnalysis on their way in;
        // the ones below are taken as the dialog returns them.
        Settings3d.NStation = LLTAnalysis::ClampStationCount(dlg.NLLTStations);
        Settings3d.RelaxMax = LLTAnalysis::ClampRelax(dlg.RelaxMax);
        Settings3d.CvPrec = LLTAnalysis::ClampPrecision(dlg.CvPrec);
        iterLimit = dlg.Iter;
        MaxWakeIter = dlg.MaxWakeIter;
        WakeInterNodes = dlg.WakeInterNodes;
        ResetWake = dlg.ResetWake;
        Dirichlet = dlg.Dirichlet;
        Trefftz = dlg.Trefftz;
        keepOutOpps = dlg.KeepOutOpps;
        LogFile = dlg.LogFile ? true : false;
        bVLM1 = dlg.bVLM1;
        CoreSize = dlg.CoreSize;
        Settings3d.MinPanelSize = dlg.MinPanelSize;
        Settings3d.VortexPos = dlg.VortexPos;
        Settings3d.CtrlPos = dlg.CtrlPos;
        stale.bResetglWake = true;
        RefreshView();
    }
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
}

namespace {

// Yes goes on; No, Cancel and closing the box leave everything as it was.
bool askYes(QWidget *parent, const QString &text, QMessageBox::StandardButton defaultButton)
{
    // Qt reports a closed box as its escape button, here Cancel, so only a real click on Yes
    // compares equal.
    return QMessageBox::question(parent, QVentrix::tr("Question"), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, defaultButton)
        == QMessageBox::Yes;
}

QWidget *dialogParent(QVentrix *module)
{
    return module->host() ? module->host()->Window() : module;
}

} // namespace

// Deletes the operating points stored under one object and one polar. Both names are compared
// because polar names are looked up per object and may repeat between objects. Matching current
// pointers are cleared before the project deletes the points, so that neither is left on freed
// memory.
void QVentrix::DeletePolarOpps(const QString &ufoName, const QString &polarName)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!project) return;
    const auto goes = [&](const QString &object, const QString &polar) { return object == ufoName && polar == polarName; };
    if (curWOpp && goes(curWOpp->WingName, curWOpp->PolarName)) curWOpp = nullptr;
    if (curPOpp && goes(curPOpp->PlaneName, curPOpp->PolarName)) curPOpp = nullptr;
    project->DeletePoints(ufoName, polarName);
}

// Empties the current polar but keeps the polar itself, its selection and its place in the
// project. Its operating points are deleted with its data, since they are results of the same
// runs.
void QVentrix::OnResetCurWPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWPolar) return;
    const QString text = tr("Are you sure you want to reset the content of the polar :\n") + curWPolar->polarName
        + QStringLiteral("?\n");
    if (!askYes(dialogParent(this), text, QMessageBox::Cancel)) return;
    EditIn(project, static_cast<WPolar *>(curWPolar), [](WPolar &p) { p.ClearData(); });
    // The plane has to be tested first: while a plane is current, curWing points at its main wing,
    // and the points would be looked for under the wrong name.
    if (curPlane) DeletePolarOpps(curPlane->PlaneName, curWPolar->polarName);
    else if (curWing) DeletePolarOpps(curWing->name, curWPolar->polarName);
    // With a plane, curWOpp points inside the plane point that was just deleted and carries the
    // wing's name, so it is cleared here whatever DeletePolarOpps matched.
    curWOpp = nullptr;
    curPOpp = nullptr;
    boxBatch.End();
    RebuildViewCurves(true);
    if (view == PolarView && polarPropsText) {
        QString props;
        curWPolar->PropertiesText(props, false, mainFrame ? *mainFrame : OutputSettings::Defaults(),
                                  mainFrame ? mainFrame->GetProject() : nullptr);
        polarPropsText->setPlainText(props);
    }
    RefreshView();
}

// Removes the current polar with its points and moves the selection to another polar of the same
// object, if there is one.
void QVentrix::OnDeleteCurWPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWPolar) return;
    // The animation is switched off before the question and stays off if the answer is not Yes.
    bAnimateWOpp = false;
    const QString ufoName = curPlane ? curPlane->PlaneName : curWing ? curWing->name : QString();
    if (!curPlane && !curWing) return;
    const QString text = tr("Are you sure you want to delete the polar :\n") + curWPolar->polarName
        + QStringLiteral("?\n");
    if (!askYes(dialogParent(this), text, QMessageBox::NoButton)) return;
    // The points go while the polar still exists, because its name is needed to find them.
    DeletePolarOpps(ufoName, curWPolar->polarName);
    if (project) project->DeleteWPolar(curWPolar);
    curWPolar = nullptr;
    curWOpp = nullptr;
    curPOpp = nullptr;
    // With curWPolar null and an empty name, SelectWPolar finds no candidate and falls back to the
    // first polar listed for this object, or to none.
    SelectWPolar(true, QString());
    boxBatch.End();
    // The deleted polar's curve goes from the view at once.
    RebuildViewCurves(true);
    UpdateControls();
    RefreshView();
}

// Takes over the polar. It may already be deleted on return, so callers finish setting it up
// beforehand and do not touch the pointer afterwards.
void QVentrix::StoreNewWPolar(WPolar *polar)
{
    // A clash goes to the name dialog; a name given up leaves the polar unstored.
    if (!ResolveWPolarName(polar)) delete polar;
}

// Creates a polar for the current object from the definition dialog. Testing curWing is enough for
// planes too, because SelectUFO sets it to the plane's main wing.
void QVentrix::OnDefineWPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing) return;
    StopAnimations();
    WPolarDlg dlg(this);
    dlg.settings = mainFrame;
    dlg.vlm1 = bVLM1;
    dlg.InitDialog(curPlane, curWing, nullptr);
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    const int result = dlg.exec();
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    if (result != QDialog::Accepted) {
        UpdateControls();
        return;
    }
    auto *polar = new WPolar;
    // The accepted definition is read from the dialog class's static template. What belongs to
    // this object (owner name, reference chord and dimensions) is then set on top of the copy.
    polar->CopySettings(WPolarDlg::TemplatePolar);
    polar->ufoName = CurrentUFOName();
    polar->polarName = WPolarDlg::TemplatePolar.polarName;
    polar->refChord = curWing->MAC;
    // The second wing takes part in the reference dimensions only for a biplane; otherwise null is
    // passed.
    PolarDefinition::SetReferenceDimensions(*polar, *curWing,
                                            curPlane && curPlane->Biplane ? &curPlane->SecondWing : nullptr);
    // The polar keeps its own copy of these two choices, so a later change in the advanced
    // settings does not by itself alter it.
    polar->vlm1 = bVLM1;
    polar->dirichlet = Dirichlet;
    if (mainFrame) polar->color = mainFrame->GetUnusedColor(4);
    polar->visible = true;
    StoreNewWPolar(polar);
    stale.bResetglGeom = stale.bResetglMesh = stale.bResetglOpp = stale.bResetglWake = true;
    SelectWPolar(true, QString());
    if (mainFrame) {
        mainFrame->UpdateWPolarCombo();
        mainFrame->UpdateWOppCombo();
    }
    RefreshView();
    if (analyzeButton) analyzeButton->setFocus();
    UpdateControls();
}

// Creates a stability polar in the same steps as OnDefineWPolar, with some options fixed and the
// mesh size checked before anything is stored.
void QVentrix::OnDefineStabPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing) return;
    StopAnimations();
    arcball = false;
    WPolar &stab = StabPolarDlg::TemplatePolar;
    const WPolar &wing = WPolarDlg::TemplatePolar;
    // The air properties and the choice of reference dimensions are written into the stability
    // template before the dialog opens, so it starts from those last used for a wing polar.
    stab.viscosity = wing.viscosity;
    stab.density = wing.density;
    stab.refDimensions = wing.refDimensions;
    // Thin or thick surfaces are chosen in the stability dialog itself, which keeps the last
    // choice: the wing polar dialog's does not carry over unseen.

    StabPolarDlg dlg(this);
    dlg.settings = mainFrame;
    dlg.foils = FoilFinder();
    dlg.vlm1 = bVLM1;
    dlg.InitDialog(curPlane, curWing, nullptr);
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    const int result = dlg.exec();
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    if (result != QDialog::Accepted) {
        UpdateControls();
        return;
    }
    auto *polar = new WPolar;
    polar->CopySettings(stab);
    polar->ufoName = CurrentUFOName();
    polar->polarName = PolarDefinition::ShortenStabName(stab.polarName, int(wpolars().size()));
    polar->refChord = curWing->MAC;
    PolarDefinition::SetReferenceDimensions(*polar, *curWing,
                                            curPlane && curPlane->Biplane ? &curPlane->SecondWing : nullptr);
    polar->vlm1 = bVLM1;
    polar->dirichlet = Dirichlet;
    // These come after CopySettings on purpose: they override whatever the template holds.
    // SelectUFO imposes the panel method on stability polars again at each selection.
    polar->groundEffect = false;
    polar->wakeRollUp = false;
    polar->tiltedGeometry = false;
    polar->analysisMethod = WPolar::Panels;
    polar->alpha = 0.0;
    polar->groundHeight = 0.0;
    // A polar whose mesh no run can hold is not made.
    if (const QString refusal = MeshRefusal(polar); !refusal.isEmpty()) {
        // The polar is not in the project yet, so deleting it here is all the cleanup there is.
        delete polar;
        WarningSink::warn(tr("Warning"), refusal);
        UpdateControls();
        return;
    }
    if (mainFrame) polar->color = mainFrame->GetUnusedColor(4);
    polar->width = 2;
    polar->visible = true;
    polar->showPoints = true;
    StoreNewWPolar(polar);
    stale.bResetglGeom = stale.bResetglOpp = stale.bResetglMesh = stale.bResetglWake = true;
    SelectWPolar(true, QString());
    if (mainFrame) {
        mainFrame->UpdateWPolarCombo();
        mainFrame->UpdateWOppCombo();
    }
    RefreshView();
    UpdateControls();
}
