// The module's polar storage and result commands: a new or edited polar through the name
// dialog, the module's inserts, and the deletions of polars and operating points, each ending
// with the selection boxes in step with the lists.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "analysis3d/PolarDefinition.h"
#include "analysis3d/dialogs/StabPolarDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "widgets/ModuleHost.h"
#include "widgets/RenameDlg.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

// Yes is the one answer that returns true: No, Cancel and closing the box all count as a refusal,
// so a deletion needs an explicit consent.
bool askYes(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QVentrix::tr("Question"), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton)
        == QMessageBox::Yes;
}

} // namespace

// Rebuilds the curves of the view on screen and leaves the other views alone. In PolarView with
// withPolars false the remaining tests fail as well, so nothing is rebuilt; the commands that
// delete only operating points pass false.
void QVentrix::RebuildViewCurves(bool withPolars)
{
    if (view == OppView) BuildWOppCurves();
    else if (view == PolarView && withPolars) BuildWPolarCurves();
    else if (view == CpView) BuildCpCurves();
    else if (view == StabilityView && stabilityHooks.rebuildCurves) stabilityHooks.rebuildCurves();
}

// Takes ownership of polar whatever happens: without a project the polar is deleted here. Callers
// must go on with the returned pointer and not with the one they passed in.
WPolar *QVentrix::InsertWPolar(WPolar *polar)
{
    // Declared first so that it is destroyed last, after the changes made in the body and on the
    // early returns too.
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!polar) return nullptr;
    if (!project) {
        delete polar;
        return nullptr;
    }
    return project->InsertWPolar(polar);
}

// Owns plane from the call on, as InsertWPolar does with its polar: with no project it is deleted
// and null comes back.
Plane *QVentrix::InsertPlane(Plane *plane)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!plane) return nullptr;
    if (!project) {
        delete plane;
        return nullptr;
    }
    // Only the user's Overwrite deletes a plane: a taken name is numbered here.
    Plane *stored = project->InsertPlane(plane);
    // Has to follow the insertion, because the project may have given the plane a numbered name.
    stored->RenameWings();
    return stored;
}

// A body with a free, non-empty name goes straight to the project. Any other name is left to
// ResolveBodyName; when that fails the body is deleted, so the caller must not use its pointer
// after a null result.
Body *QVentrix::InsertBody(Body *body)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!body) return nullptr;
    if (!project) {
        delete body;
        return nullptr;
    }
    if (!body->name.isEmpty() && !FindBody(body->name)) {
        project->InsertBody(body);
    } else if (!ResolveBodyName(body)) {
        delete body;
        return nullptr;
    }
    return body;
}

// Ignores a body that is not in the project's list, so a pointer the project does not hold is
// never handed on for deletion.
void QVentrix::DeleteBody(Body *body)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!body || !project || !project->bodies().contains(body)) return;
    // Compared before the deletion, while body still points to a live object; afterwards curBody
    // would dangle if it were not reset.
    const bool wasCurrent = curBody == body;
    project->DeleteBody(body);
    if (wasCurrent) {
        curBody = nullptr;
        SelectUFO();
    }
}

// Gives the polar a name that is free within the current object, asking as often as needed, then
// stores it and makes it current. True means the project holds the polar; false means the caller
// still owns it, although its object name, and perhaps its own name, have already been changed.
bool QVentrix::ResolveWPolarName(WPolar *polar)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!polar || !project) return false;
    const QString ufo = CurrentUFOName();
    polar->ufoName = ufo;
    polar->polarName = Project::RecordName(polar->polarName);
    // Two polars clash only when both the object and the polar name match, so different objects
    // may each have a polar of the same name. The polar being named is skipped, or it could clash
    // with itself.
    const auto objectPolar = [&](const QString &name) -> WPolar * {
        for (WPolar *p : wpolars())
            if (p != polar && p->ufoName == ufo && p->polarName == name) return p;
        return nullptr;
    };

    // With "T1" taken, entering "T1" without Overwrite asks again, while a free "T2" ends the loop
    // and reaches the plain insertion below.
    while (polar->polarName.isEmpty() || objectPolar(polar->polarName)) {
        QStringList names;
        for (const WPolar *p : wpolars())
            if (p->ufoName == ufo) names << p->polarName;
        QString name = polar->polarName;
        const int answer = AskName(names, tr("Enter the new name for the Polar:"), name, true);
        if (answer == QDialog::Rejected) return false;
        polar->polarName = name;
        // Overwrite counts only if a polar really has that name. Otherwise the loop condition
        // judges the name again: an empty one asks once more, a free one is inserted.
        WPolar *holder = answer == RenameDlg::Overwrite ? objectPolar(name) : nullptr;
        if (!holder) continue;

        // The new polar takes the holder's place; the holder goes with its points.
        DeletePolarOpps(ufo, name);
        // Either pointer may refer to a point that was just deleted, so both are dropped before
        // anything can read them.
        curWOpp = nullptr;
        curPOpp = nullptr;
        project->ReplaceWPolar(holder, polar);
        curWPolar = polar;
        return true;
    }

    project->InsertWPolar(polar);
    curWPolar = polar;
    curWOpp = nullptr;
    curPOpp = nullptr;
    return true;
}

// Shows the dialog that fits the current polar's type and builds a separate polar from the result.
// The dialogs leave their values in a class-wide TemplatePolar, which is why the settings and the
// name are copied from there after exec.
void QVentrix::OnEditCurWPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    StopAnimations();
    if (!curWing || !curWPolar) return;
    // Holds the new polar until ResolveWPolarName has stored it, so the cancelled paths free it
    // without further code.
    auto polar = std::make_unique<WPolar>();
    int result = QDialog::Rejected;
    QPoint pos;
    if (curWPolar->polarType == WPolar::Stability) {
        StabPolarDlg dlg(this);
        dlg.settings = mainFrame;
        dlg.foils = FoilFinder();
        dlg.vlm1 = bVLM1;
        dlg.InitDialog(curPlane, curWing, curWPolar);
        if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
        result = dlg.exec();
        // Read while the dialog still exists, and stored below after a cancel as well as after an
        // accept.
        pos = DialogPlacement::Position(&dlg);
        polar->CopySettings(StabPolarDlg::TemplatePolar);
        polar->polarName = StabPolarDlg::TemplatePolar.polarName;
    } else {
        WPolarDlg dlg(this);
        dlg.settings = mainFrame;
        dlg.vlm1 = bVLM1;
        dlg.InitDialog(curPlane, curWing, curWPolar);
        if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
        result = dlg.exec();
        pos = DialogPlacement::Position(&dlg);
        polar->CopySettings(WPolarDlg::TemplatePolar);
        polar->polarName = WPolarDlg::TemplatePolar.polarName;
    }
    if (mainFrame) mainFrame->dlgPos = pos;
    if (result != QDialog::Accepted) {
        UpdateControls();
        return;
    }
    polar->ufoName = CurrentUFOName();
    // The chord of the edited definition stays; area and span follow the object.
    const double chord = polar->refChord;
    // The second wing is passed only for a biplane; a lone wing or a monoplane passes null.
    PolarDefinition::SetReferenceDimensions(*polar, *curWing,
                                            curPlane && curPlane->Biplane ? &curPlane->SecondWing : nullptr);
    polar->refChord = chord;
    polar->vlm1 = bVLM1;
    polar->dirichlet = Dirichlet;
    if (mainFrame) polar->color = mainFrame->GetUnusedColor(4);
    polar->visible = true;
    // Never changed in place: its own name clashes, and only Overwrite replaces the old polar.
    if (ResolveWPolarName(polar.get())) polar.release();
    // The steps from here on also run when the name dialog was cancelled: curWPolar is then still
    // the old polar, and the new one is freed on return.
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

void QVentrix::OnDeleteUFOWPolars()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing) return;
    const QString ufo = CurrentUFOName();
    QWidget *parent = mainFrame ? mainFrame->Window() : this;
    if (!askYes(parent, tr("Are you sure you want to delete the polars associated to :\n") + ufo + QStringLiteral("?\n")))
        return;
    // Walks backwards because each deletion shortens the list: removing index 2 of three leaves
    // indexes 0 and 1 where they were.
    for (qsizetype i = wpolars().size() - 1; i >= 0 && project; --i) {
        WPolar *polar = wpolars()[i];
        if (polar->ufoName != ufo) continue;
        // The points go first, since they are found by the polar's name, which must be read before
        // the polar is deleted.
        DeletePolarOpps(ufo, polar->polarName);
        project->DeleteWPolar(polar);
    }
    // All three may point to deleted objects, so they are cleared before SelectWPolar makes a new
    // choice.
    curWPolar = nullptr;
    curWOpp = nullptr;
    curPOpp = nullptr;
    SelectWPolar(true, QString());
    boxBatch.End();
    RebuildViewCurves(true);
    UpdateControls();
    RefreshView();
}

// Deletes the operating points of the current plane, or of the current wing when there is no
// plane. The polars stay in the project.
void QVentrix::OnDeleteUFOWOpps()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (project) {
        if (curPlane) project->DeletePOpps(curPlane->PlaneName);
        else if (curWing) project->DeleteWOpps(curWing->name);
    }
    curWOpp = nullptr;
    curPOpp = nullptr;
    stale.bResetglOpp = true;
    boxBatch.End();
    RebuildViewCurves(false);
    UpdateControls();
    RefreshView();
}

void QVentrix::OnDeleteCurWOpp()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    bool deleted = false;
    // The point's key is copied out before the deletion, because RemovePointOf needs it when the
    // point no longer exists.
    double alpha = 0.0, speed = 0.0, ctrl = 0.0;
    // A plane's point takes precedence over a wing's, and both pointers are cleared with it.
    if (curPOpp && project) {
        alpha = curPOpp->Alpha;
        speed = curPOpp->QInf;
        ctrl = curPOpp->Ctrl;
        project->DeletePOpp(curPOpp);
        curPOpp = nullptr;
        curWOpp = nullptr;
        deleted = true;
    } else if (curWOpp && project) {
        alpha = curWOpp->Alpha;
        speed = curWOpp->QInf;
        ctrl = curWOpp->Ctrl;
        project->DeleteWOpp(curWOpp);
        curWOpp = nullptr;
        deleted = true;
    }
    if (deleted) {
        // The polar loses the row of that point, found by the key its type sorts by.
        if (curWPolar) curWPolar->RemovePointOf(alpha, speed, ctrl);
        // Ended here and not at the end of the method, because the lines below choose the next
        // point from what the box lists.
        boxBatch.End();
        // The point box's first entry becomes the current point.
        SelectWOpp(true, 0.0);
        QString text;
        double key = 0.0;
        // Only a lone wing reads its point from entry 0 of the box; for a plane, or without
        // mainFrame, the choice made by SelectWOpp stands.
        if (!curPlane && mainFrame && mainFrame->ListedEntry(ModuleHost::ListBox::WOpps, 0, text, key)) {
            curWOpp = FindWOpp(key);
        }
        // The point was chosen from the refreshed box: the box shows it.
        if (mainFrame) mainFrame->UpdateWOppCombo();
        stale.bResetglOpp = true;
        RebuildViewCurves(false);
        RefreshView();
    }
    UpdateControls();
}

// Goes beyond the current object: the project drops its whole store of points, after which the
// selection is made anew.
void QVentrix::OnDeleteAllWOpps()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (project) project->DeleteAllWOpps();
    curWOpp = nullptr;
    curPOpp = nullptr;
    boxBatch.End();
    SelectWOpp(true, 0.0);
    stale.bResetglOpp = true;
    RebuildViewCurves(false);
    UpdateControls();
    RefreshView();
}

// Deletes the points of the current polar alone. The polar stays current, and its name together
// with the object's name selects the points.
void QVentrix::OnDeleteAllWPlrOpps()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWPolar) return;
    if (project) {
        if (curPlane) project->DeletePoints(curPlane->PlaneName, curWPolar->polarName);
        else if (curWing) project->DeletePoints(curWing->name, curWPolar->polarName);
    }
    curWOpp = nullptr;
    curPOpp = nullptr;
    stale.bResetglMesh = stale.bResetglOpp = true;
    boxBatch.End();
    SelectWOpp(true, 0.0);
    RebuildViewCurves(false);
    UpdateControls();
    RefreshView();
}
