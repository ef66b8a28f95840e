// The module's plane commands: a new plane from the plane editor, the editing of the current
// plane on a copy, and the wing and plane manager.

#include "planemodule/QVentrix.h"

#include "editors/GL3dWingDlg.h"
#include "editors/InertiaDlg.h"
#include "editors/ManageUFOsDlg.h"
#include "editors/PlaneDlg.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "widgets/ModDlg.h"
#include "widgets/ModuleHost.h"
#include "widgets/RenameDlg.h"


#include <memory>

namespace {

// Without a host this gives null, and the dialog becomes a window without a parent.
QWidget *dialogParent(ModuleHost *frame) { return frame ? frame->Window() : nullptr; }

} // namespace

// Has to run before each use of the plane editor. The dialogs are created once, but lists, units
// and panel size are handed over every time, so a change made since the last opening is picked up.
// The wing dialog comes first because the plane dialog is given a pointer to it.
void QVentrix::SharePlaneEditorSettings()
{
    if (!pGL3dWingDlg) pGL3dWingDlg = new GL3dWingDlg(dialogParent(mainFrame));
    pGL3dWingDlg->foils = &foils();
    pGL3dWingDlg->minPanelSize = Settings3d.MinPanelSize;
    // The units are static members of the dialogs: without a host they simply keep the values they
    // had.
    if (ModuleHost *frame = mainFrame) {
        GL3dWingDlg::s_LengthFactor = frame->mtoUnit;
        GL3dWingDlg::s_AreaFactor = frame->m2toUnit;
        GL3dWingDlg::s_LengthUnit = frame->lengthUnit;
        GL3dWingDlg::s_AreaUnit = frame->areaUnit;
        GL3dWingDlg::s_bAlphaChannel = frame->Transparency();
        // "Plane Inertia" shows the masses in the units of the editor around it.
        InertiaDlg::SetUnits(frame->lengthUnit, frame->mtoUnit, frame->weightUnit, frame->kgtoUnit);
        InertiaDlg::lastDirectory = frame->lastDirectory;
    }
    if (!pPlaneDlg) pPlaneDlg = new PlaneDlg(dialogParent(mainFrame));
    PlaneDlg *dlg = pPlaneDlg;
    dlg->minPanelSize = Settings3d.MinPanelSize;
    dlg->insertWing = [this](Wing *w) { InsertWing(w); };
    dlg->editBody = [this](Body *b) { return EditBodyInPlace(b); };
    dlg->refresh = [this]() {
        stale.setAll();
        RefreshView();
    };
    dlg->host = mainFrame;
    dlg->wingDlg = pGL3dWingDlg;
    dlg->wingList = &wings();
    dlg->bodyList = &bodies();
    dlg->foils = &foils();
}

// The new plane belongs to the unique_ptr until InsertPlane takes it over, so each early return,
// from the editor or from the name dialog, frees it and leaves the project untouched.
void QVentrix::OnNewPlane()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (AnalysisRunning()) return;
    SharePlaneEditorSettings();
    auto plane = std::make_unique<Plane>();
    pPlaneDlg->m_pPlane = plane.get();
    pPlaneDlg->m_bAcceptName = true;
    pPlaneDlg->Prepare();
    if (pPlaneDlg->exec() != QDialog::Accepted) return;

    // A plane of a taken name would replace the other one with its results: ask for another.
    if (!project) return;
    // If Plane1 is taken, a plain OK on Plane1 asks again, while a free name such as Plane2 ends
    // the loop. Overwrite leaves it at once with the name still taken, and the insertion below
    // then meets the other plane.
    while (plane->PlaneName.isEmpty() || project->FindPlane(plane->PlaneName)) {
        QStringList names;
        for (const Plane *p : planes()) names << p->PlaneName;
        RenameDlg dlg(dialogParent(mainFrame));
        dlg.existingNames = &names;
        dlg.name = plane->PlaneName;
        dlg.message = tr("Enter the new name for the plane :");
        dlg.InitDialog();
        const int answer = dlg.exec();
        if (answer == QDialog::Rejected) return;
        plane->PlaneName = dlg.name;
        if (answer == RenameDlg::Overwrite) break;
    }
    plane->RenameWings();
    // If the current plane is the one about to be replaced, it is let go before the insertion, so
    // that curPlane does not outlive it.
    if (curPlane && project->FindPlane(plane->PlaneName) == curPlane) curPlane = nullptr;
    Plane *stored = project->InsertPlane(plane.release());
    curPlane = stored;
    // The wing of the former object must not stay current beside the new plane.
    curWing = nullptr;
    stale.setAll();
    SelectUFO(stored->PlaneName);
    boxBatch.End();
    RefreshView();
    UpdateControls();
}

// The editor works on a copy, so cancelling needs no undo. An accepted change then ends in one of
// three ways: it is dropped, stored as a new plane, or copied back into the current plane with its
// results erased.
void QVentrix::EditCurrentPlane()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curPlane || AnalysisRunning()) return;
    SharePlaneEditorSettings();
    const bool hasResults = PlaneHasResults(curPlane->PlaneName);
    auto copy = std::make_unique<Plane>();
    copy->CopyFrom(*curPlane);
    pPlaneDlg->m_pPlane = copy.get();
    // The name is locked here, since a rename has to pass through ResolvePlaneName for the polars
    // and points to follow.
    pPlaneDlg->m_bAcceptName = false;
    pPlaneDlg->Prepare();
    if (pPlaneDlg->exec() != QDialog::Accepted) return;

    // The description has no bearing on results, so it is stored before the question below and
    // stays even if the change of geometry is then refused or saved as a new plane.
    if (pPlaneDlg->m_bDescriptionChanged) {
        const auto describe = [&copy](Plane &p) { p.PlaneDescription = copy->PlaneDescription; };
        if (project)
            project->Edit(static_cast<Plane *>(curPlane), describe);
        else
            describe(*curPlane);
    }
    if (pPlaneDlg->m_bChanged) {
        // With no results there is nothing to lose, so 1 stands for going ahead and no question is
        // asked.
        const int answer =
            hasResults
                ? AskModification(tr("The modification will erase all results associated to this Plane.\nContinue ?"))
                : 1;
        if (answer == 0) return;
        // If the naming is cancelled, the copy is freed with its unique_ptr and the current plane
        // stays selected, unchanged but for its description.
        if (answer == ModDlg::SaveAsNew) {
            // The plane keeps its geometry and results; the edit becomes a plane of its own.
            if (ResolvePlaneName(copy.get())) {
                copy->ComputeTailVolume();
                if (Plane *stored = InsertPlane(copy.release())) curPlane = stored;
            }
            stale.setAll();
            SelectUFO(curPlane ? curPlane->PlaneName : QString());
            if (mainFrame) mainFrame->UpdateUFOCombo();
            RefreshView();
            UpdateControls();
            return;
        }
        // The edit is copied into the existing object instead of replacing it, so pointers to the
        // plane stay valid. The tail volume is computed afterwards from the new geometry.
        curPlane->CopyFrom(*copy);
        curPlane->ComputeTailVolume();
        // Results of the old geometry no longer hold; the polars take the new reference values.
        curWOpp = nullptr;
        curPOpp = nullptr;
        // True erases the results and keeps the plane, which is still selected by name below. The
        // current points were cleared first because this call may take them away.
        if (mainFrame) mainFrame->DeletePlane(curPlane, true);
        RebuildByView();
    }
    // Reached without a change of geometry too, so the view is fitted again after each accepted
    // edit that was not refused or saved as new.
    stale.setAll();
    SelectUFO(curPlane->PlaneName);
    if (mainFrame) mainFrame->UpdateUFOCombo();
    bIs2DScaleSet = false;
    layoutDone = false; // the next layout scales the wing outline again
    FitCurrentView();
    OnAdjustToWing();
    RefreshView();
    UpdateControls();
}

// Lets the user rename, delete and choose objects in one dialog. The two callbacks act on the
// project while the dialog is open, and the selection is settled only after it closes.
void QVentrix::OnManageUFOs()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (AnalysisRunning()) return;
    if (!pManageUFOsDlg) pManageUFOsDlg = new ManageUFOsDlg(dialogParent(mainFrame));
    pManageUFOsDlg->host = mainFrame;
    pManageUFOsDlg->wingList = &wings();
    pManageUFOsDlg->planeList = &planes();
    pManageUFOsDlg->renameUFO = [this](Wing *w, Plane *p) { RenameObject(w, p); };
    pManageUFOsDlg->deleteUFO = [this](Wing *w, Plane *p) {
        if (!project) return;
        // The current points and polar are dropped whichever object is deleted, without checking
        // whose they are, before the project removes anything.
        curWOpp = nullptr;
        curPOpp = nullptr;
        curWPolar = nullptr;
        if (p) {
            if (curPlane == p) curPlane = nullptr;
            project->DeletePlane(p);
        } else if (w) {
            if (curWing == w) curWing = nullptr;
            project->DeleteWing(w);
        }
        stale.setAll();
    };
    const QString name = curPlane ? curPlane->PlaneName : (curWing ? curWing->name : QString());
    pManageUFOsDlg->Prepare(name);
    pManageUFOsDlg->exec();
    // The dialog's choice is read after exec, a plane before a wing. The other kind is reset to
    // null, so that a plane and an unrelated wing are never current together. With nothing chosen,
    // SelectUFO is called without a name.
    if (pManageUFOsDlg->m_pPlane) {
        curPlane = pManageUFOsDlg->m_pPlane;
        curWing = nullptr;
        SelectUFO(curPlane->PlaneName);
    } else if (pManageUFOsDlg->m_pWing) {
        curPlane = nullptr;
        curWing = pManageUFOsDlg->m_pWing;
        SelectUFO(curWing->name);
    } else {
        SelectUFO();
    }
    if (mainFrame) mainFrame->UpdateUFOCombo();
    UpdateControls();
    stale.setAll();
    RefreshView();
}
