// The module's wing commands: a new wing from the wing editor, the editing of the current wing
// on a copy, and the scaled copy of the current wing; with the wing list's store rule.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "editors/GL3dWingDlg.h"
#include "editors/InertiaDlg.h"
#include "editors/WingScaleDlg.h"
#include "foil/Foil.h"
#include "plane/Plane.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "widgets/ModDlg.h"
#include "widgets/ModuleHost.h"

namespace {

// The editors read units and colours from class-wide values: they are
// brought up to date before every use, as the user may have changed them since.
void shareDisplaySettings(ModuleHost *frame)
{
    if (!frame) return;
    GL3dWingDlg::s_LengthFactor = frame->mtoUnit;
    GL3dWingDlg::s_AreaFactor = frame->m2toUnit;
    GL3dWingDlg::s_LengthUnit = frame->lengthUnit;
    GL3dWingDlg::s_AreaUnit = frame->areaUnit;
    GL3dWingDlg::s_BackgroundColor = frame->backgroundColor;
    GL3dWingDlg::s_TextColor = frame->textColor;
    GL3dWingDlg::s_bAlphaChannel = frame->Transparency();
    WingScaleDlg::s_LengthFactor = frame->mtoUnit;
    WingScaleDlg::s_LengthUnit = frame->lengthUnit;
    InertiaDlg::SetUnits(frame->lengthUnit, frame->mtoUnit, frame->weightUnit, frame->kgtoUnit);
    InertiaDlg::lastDirectory = frame->lastDirectory;
}

QWidget *dialogParent(ModuleHost *frame) { return frame ? frame->Window() : nullptr; }

} // namespace

Wing *QVentrix::FindWing(const QString &name) const
{
    if (name.isEmpty()) return nullptr;
    for (Wing *w : wings())
        if (w->name == name) return w;
    return nullptr;
}

Wing *QVentrix::InsertWing(Wing *wing)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!wing) return nullptr;
    if (!project) {
        delete wing;
        return nullptr;
    }
    // The project keeps the order and the rule of free names; the module asks the user.
    project->askNewName = [this, wing](QString &name) {
        wing->name = name;
        if (!ResolveWingName(wing)) return false;
        name = wing->name;
        return true;
    };
    Wing *stored = project->InsertWing(wing);
    project->askNewName = nullptr;
    return stored;
}

void QVentrix::OnNewWing()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (AnalysisRunning()) return;
    if (!pGL3dWingDlg) pGL3dWingDlg = new GL3dWingDlg(dialogParent(mainFrame));
    pGL3dWingDlg->foils = &foils();
    pGL3dWingDlg->minPanelSize = Settings3d.MinPanelSize;
    shareDisplaySettings(mainFrame);

    auto *wing = new Wing;
    pGL3dWingDlg->m_bEnableName = true;
    pGL3dWingDlg->InitDialog(wing);
    const int result = pGL3dWingDlg->exec();
    pGL3dWingDlg->ReleaseWing();
    if (result != QDialog::Accepted) {
        delete wing;
        UpdateControls();
        return;
    }
    Wing *stored = InsertWing(wing);
    if (stored) {
        curWing = stored;
        curPlane = nullptr;
        stale.setAll();
        SelectUFO(stored->name);
        boxBatch.End();
        bIs2DScaleSet = false;
        layoutDone = false; // the next layout scales the wing outline again
        FitCurrentView();
        if (view == OppView) OnAdjustToWing();
        SetSpanAxes();
        RefreshView();
    }
    UpdateControls();
}

void QVentrix::OnEditUFO()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || AnalysisRunning()) return;
    if (curPlane) {
        EditCurrentPlane();
        return;
    }
    if (!pGL3dWingDlg) pGL3dWingDlg = new GL3dWingDlg(dialogParent(mainFrame));
    pGL3dWingDlg->foils = &foils();
    pGL3dWingDlg->minPanelSize = Settings3d.MinPanelSize;
    shareDisplaySettings(mainFrame);

    const bool hasResults = WingHasResults(curWing->name);
    Wing copy;
    copy.CopyFrom(*curWing);
    pGL3dWingDlg->m_bEnableName = false;
    pGL3dWingDlg->InitDialog(&copy);
    const int result = pGL3dWingDlg->exec();
    pGL3dWingDlg->ReleaseWing();
    if (result != QDialog::Accepted) return;

    // The edits reach the wing through the project, which reports them; a module without a
    // project has no wing to edit.
    if (!project) return;
    if (pGL3dWingDlg->m_bDescriptionChanged)
        project->Edit(static_cast<Wing *>(curWing), [&copy](Wing &w) { w.description = copy.description; });
    if (pGL3dWingDlg->m_bChanged) {
        const int answer =
            hasResults ? AskModification(tr("The modification will erase all results associated to this Wing.\nContinue ?"))
                       : 1;
        if (answer == 0) return;
        if (answer == ModDlg::SaveAsNew) {
            // The wing keeps its geometry and results; the edit becomes a wing of its own.
            auto *edited = new Wing;
            edited->CopyFrom(copy);
            edited->ComputeGeometry();
            if (!ResolveWingName(edited)) {
                delete edited;
            } else if (Wing *stored = InsertWing(edited)) {
                curWing = stored;
            }
            stale.setAll();
            SelectUFO(curWing ? curWing->name : QString());
            if (mainFrame) mainFrame->UpdateUFOCombo();
            RefreshView();
            UpdateControls();
            return;
        }
        // The polars' reference area, span and chord follow the edited geometry.
        if (project) project->ReplaceWingGeometry(curWing, copy);
        if (mainFrame) mainFrame->DeleteWing(curWing, true);
        RebuildByView();
    }
    if (curWing->color != copy.color) project->Edit(static_cast<Wing *>(curWing), [&copy](Wing &w) { w.color = copy.color; });
    stale.setAll();
    SelectUFO(curWing->name);
    if (mainFrame) mainFrame->UpdateUFOCombo();
    bIs2DScaleSet = false;
    layoutDone = false; // the next layout scales the wing outline again
    FitCurrentView();
    SetSpanAxes();
    OnAdjustToWing();
    RefreshView();
    UpdateControls();
}

void QVentrix::OnScaleWing()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || curWing->SectionCount() == 0 || AnalysisRunning()) return;
    if (!pWingScaleDlg) pWingScaleDlg = new WingScaleDlg(dialogParent(mainFrame));
    shareDisplaySettings(mainFrame);
    if (mainFrame) DialogPlacement::Restore(pWingScaleDlg, mainFrame->dlgPos);
    pWingScaleDlg->Prepare(curWing->planformSpan, curWing->sections.first()->chord, curWing->AverageSweep(),
                           curWing->sections.last()->twist);
    const int result = pWingScaleDlg->exec();
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(pWingScaleDlg);
    if (result != QDialog::Accepted) return;
    const WingScaleDlg &d = *pWingScaleDlg;
    if (!d.bSpan && !d.bChord && !d.bSweep && !d.bTwist) {
        RebuildByView();
        RefreshView();
        return;
    }
    const auto scale = [&d](Wing &w) {
        if (d.bSpan) w.ScaleSpan(d.NewSpan);
        if (d.bChord) w.ScaleChord(d.NewChord);
        if (d.bSweep) w.ScaleSweep(d.NewSweep);
        if (d.bTwist) w.ScaleTwist(d.NewTwist);
    };
    // The current object keeps its shape and results; the scaled copy is a new object.
    if (curPlane) {
        auto *copy = new Plane;
        copy->CopyFrom(*curPlane);
        scale(copy->MainWing);
        copy->MainWing.ComputeGeometry();
        copy->ComputeTailVolume();
        Plane *stored = nullptr;
        if (!ResolvePlaneName(copy)) delete copy;
        else stored = InsertPlane(copy);
        if (stored) {
            curPlane = stored;
            curWPolar = nullptr;
            curWOpp = nullptr;
            curPOpp = nullptr;
        }
    } else {
        auto *copy = new Wing;
        copy->CopyFrom(*curWing);
        scale(*copy);
        copy->ComputeGeometry();
        if (Wing *stored = InsertWing(copy)) {
            curWing = stored;
            curWPolar = nullptr;
            curWOpp = nullptr;
            curPOpp = nullptr;
        }
    }
    stale.setAll();
    SelectUFO(CurrentUFOName());
    if (mainFrame) mainFrame->UpdateUFOCombo();
    RebuildByView();
    RefreshView();
    UpdateControls();
}
