// The module's wing commands: a new wing from the wing editor, the editing of the current wing
// on a copy, and the scaled copy of the current wing; with the wing list's store rule.

#include "planemodule/QVentrix.h"

#include "editors/GL3dWingDlg.h"
#include "editors/InertiaDlg.h"
#include "editors/WingScaleDlg.h"
#include "foil/Foil.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "widgets/ModuleHost.h"

namespace {

// The editors read units, colours and the project's foils from class-wide values: they are
// brought up to date before every use, as the user may have changed them since.
void shareDisplaySettings(ModuleHost *frame, const QList<Foil *> *foils)
{
    GL3dWingDlg::s_pFoilList = foils;
    if (!frame) return;
    GL3dWingDlg::s_LengthFactor = frame->mtoUnit;
    GL3dWingDlg::s_AreaFactor = frame->m2toUnit;
    GL3dWingDlg::s_LengthUnit = frame->lengthUnit;
    GL3dWingDlg::s_AreaUnit = frame->areaUnit;
    GL3dWingDlg::s_BackgroundColor = frame->backgroundColor;
    GL3dWingDlg::s_TextColor = frame->textColor;
    WingScaleDlg::s_LengthFactor = frame->mtoUnit;
    WingScaleDlg::s_LengthUnit = frame->lengthUnit;
    InertiaDlg::SetUnits(frame->lengthUnit, frame->mtoUnit, frame->weightUnit, frame->kgtoUnit);
}

QWidget *dialogParent(ModuleHost *frame) { return frame ? frame->Window() : nullptr; }

} // namespace

Wing *QVentrix::FindWing(const QString &name) const
{
    if (name.isEmpty() || !wingArray) return nullptr;
    for (Wing *w : *wingArray)
        if (w->name == name) return w;
    return nullptr;
}

Wing *QVentrix::InsertWing(Wing *wing)
{
    if (!wing) return nullptr;
    Project *project = s_pMainFrame ? s_pMainFrame->GetProject() : nullptr;
    if (!project || wingArray != &project->wings) {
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
    if (stored && s_pMainFrame) s_pMainFrame->SetSaveState(false);
    return stored;
}

void QVentrix::OnNewWing()
{
    if (!Wing::foilLookup) {
        Wing::foilLookup = [this](const QString &name) -> const Foil * {
            if (!foilArray) return nullptr;
            for (const Foil *f : *foilArray)
                if (f->name == name) return f;
            return nullptr;
        };
    }
    if (!pGL3dWingDlg) pGL3dWingDlg = new GL3dWingDlg(dialogParent(s_pMainFrame));
    shareDisplaySettings(s_pMainFrame, foilArray);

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
    if (s_pMainFrame) s_pMainFrame->SetSaveState(false);
    Wing *stored = InsertWing(wing);
    if (stored) {
        curWing = stored;
        curPlane = nullptr;
        stale.setAll();
        SelectUFO(stored->name);
        RefreshView();
    }
    UpdateControls();
}

void QVentrix::OnEditUFO()
{
    if (curPlane) {
        EditCurrentPlane();
        return;
    }
    if (!curWing) return;
    if (!pGL3dWingDlg) pGL3dWingDlg = new GL3dWingDlg(dialogParent(s_pMainFrame));
    shareDisplaySettings(s_pMainFrame, foilArray);

    Wing copy;
    copy.CopyFrom(*curWing);
    pGL3dWingDlg->m_bEnableName = false;
    pGL3dWingDlg->InitDialog(&copy);
    const int result = pGL3dWingDlg->exec();
    pGL3dWingDlg->ReleaseWing();
    if (result != QDialog::Accepted) return;

    if (pGL3dWingDlg->m_bDescriptionChanged) {
        if (s_pMainFrame) s_pMainFrame->SetSaveState(false);
        curWing->description = copy.description;
    }
    if (pGL3dWingDlg->m_bChanged) {
        curWing->CopyFrom(copy);
        curWing->ComputeGeometry();
        if (s_pMainFrame) s_pMainFrame->SetSaveState(false);
    }
    curWing->color = copy.color;
    stale.setAll();
    SelectUFO(curWing->name);
    RefreshView();
}

void QVentrix::OnScaleWing()
{
    // The scaled copy of a plane's main wing makes a new plane: the plane commands do that.
    if (!curWing || curPlane || curWing->SectionCount() == 0) return;
    if (!pWingScaleDlg) pWingScaleDlg = new WingScaleDlg(dialogParent(s_pMainFrame));
    shareDisplaySettings(s_pMainFrame, foilArray);
    pWingScaleDlg->Prepare(curWing->planformSpan, curWing->sections.first()->chord, curWing->AverageSweep(),
                           curWing->sections.last()->twist);
    if (pWingScaleDlg->exec() != QDialog::Accepted) return;
    const WingScaleDlg &d = *pWingScaleDlg;
    if (!d.bSpan && !d.bChord && !d.bSweep && !d.bTwist) {
        RefreshView();
        return;
    }
    // The current wing keeps its shape and results; the scaled copy is a new wing.
    auto *copy = new Wing;
    copy->CopyFrom(*curWing);
    if (d.bSpan) copy->ScaleSpan(d.NewSpan);
    if (d.bChord) copy->ScaleChord(d.NewChord);
    if (d.bSweep) copy->ScaleSweep(d.NewSweep);
    if (d.bTwist) copy->ScaleTwist(d.NewTwist);
    if (Wing *stored = InsertWing(copy)) {
        curWing = stored;
        curWPolar = nullptr;
        curWOpp = nullptr;
        curPOpp = nullptr;
        stale.setAll();
        SelectUFO(stored->name);
    }
    RefreshView();
}
