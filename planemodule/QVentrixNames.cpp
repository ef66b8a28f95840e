// The module's names: the wing, plane and body name dialogs with their Overwrite rule, and the
// renaming of the current object and of the current polar, whose dependants follow by name.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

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

// Runs the one rename dialog of the module and hands back its raw answer, which callers compare
// with QDialog::Rejected and RenameDlg::Overwrite. The name goes in as the proposal and comes out
// as typed, even after a rejection, so the answer has to be tested before the name is used.
int QVentrix::AskName(const QStringList &names, const QString &message, QString &name, bool storePos)
{
    if (!pRenameDlg) pRenameDlg = new RenameDlg(mainFrame ? mainFrame->Window() : nullptr);
    QStringList list = names;
    // The dialog outlives this call but the list does not, so the pointer is set back to null once
    // exec returns.
    pRenameDlg->existingNames = &list;
    pRenameDlg->message = message;
    pRenameDlg->name = name;
    pRenameDlg->overwriteAllowed = true;
    pRenameDlg->InitDialog();
    if (storePos && mainFrame) DialogPlacement::Restore(pRenameDlg, mainFrame->dlgPos);
    const int answer = pRenameDlg->exec();
    if (storePos && mainFrame) mainFrame->dlgPos = DialogPlacement::Position(pRenameDlg);
    pRenameDlg->existingNames = nullptr;
    // A name must come back from a record as it was typed.
    name = Project::RecordName(pRenameDlg->name);
    return answer;
}

// Frees a name by releasing the object that bears it. The module's current pointers are cleared
// first, so that none is left on an object the project has let go. If both arguments are given,
// only the wing is handled.
void QVentrix::DeleteUFOHolder(Wing *wing, Plane *plane)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!project) return;
    curPOpp = nullptr;
    if (wing) {
        curWOpp = nullptr;
        if (curWing == wing) {
            curWing = nullptr;
            curWPolar = nullptr;
        }
        project->ReleaseName(wing);
        return;
    }
    // Only the loss of the current plane costs the module its current wing and polar; releasing
    // another plane leaves them in place.
    if (curPlane == plane) {
        curPlane = nullptr;
        curWing = nullptr;
        curWPolar = nullptr;
        ForgetCurrentObject();
    }
    project->ReleaseName(plane);
}

// Asks until the name is free, is overwritten or the dialog is rejected. Null stands for the
// current wing, and the wing may also be a copy that is not in the project yet, as in
// OnDuplicateCurUFO. False means that the wing kept its name, so a caller that made a copy has to
// delete it.
bool QVentrix::ResolveWingName(Wing *wing)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!wing) wing = curWing;
    if (!wing || !project) return false;
    for (;;) {
        // Wings and planes share one set of names, because a polar finds its object by ufoName
        // alone and could not tell a wing from a plane of the same name.
        QStringList names;
        for (const Wing *w : wings()) names << w->name;
        for (const Plane *p : planes()) names << p->PlaneName;
        QString name = wing->name;
        const int answer = AskName(names, tr("Enter the new name for the wing :"), name, true);
        if (answer == QDialog::Rejected) return false;
        Wing *holder = FindWing(name);
        Plane *planeHolder = holder ? nullptr : FindPlane(name);
        if (answer != RenameDlg::Overwrite) {
            // With wings A and B, a plain OK on B while renaming A finds B as the holder and asks
            // again, whereas Overwrite releases B and then renames A. A plain OK on A finds the
            // wing itself and passes.
            if ((holder && holder != wing) || planeHolder || name.isEmpty()) continue;
        } else if (holder == wing) {
            // Overwriting its own name has to stop here, or the next branch would release the very
            // wing being renamed.
            return true;
        } else if (holder || planeHolder) {
            DeleteUFOHolder(holder, planeHolder);
        }
        project->RenameWing(wing, name);
        return true;
    }
}

// Works like ResolveWingName, but gathers every other bearer of the name instead of the first one
// found. Null stands for the current plane, and false means rejected or nothing to rename.
bool QVentrix::ResolvePlaneName(Plane *plane)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!plane) plane = curPlane;
    if (!plane || !project) return false;
    const QString original = plane->PlaneName;
    for (;;) {
        QStringList names;
        for (const Plane *p : planes()) names << p->PlaneName;
        for (const Wing *w : wings()) names << w->name;
        QString name = plane->PlaneName;
        const int answer = AskName(names, tr("Enter the new name for the Plane :"), name, true);
        if (answer == QDialog::Rejected) return false;
        if (answer == RenameDlg::Overwrite && name == original) return true;
        // The bearers are collected before any is released, since releasing one while walking
        // planes() or wings() could change the list under the loop.
        QList<Plane *> heldPlanes;
        for (Plane *p : planes())
            if (p->PlaneName == name && p != plane) heldPlanes << p;
        // Wings count only when no plane bears the name, so a plane of the project may keep its
        // own name even if a wing has it too.
        QList<Wing *> heldWings;
        if (heldPlanes.isEmpty() && FindPlane(name) != plane)
            for (Wing *w : wings())
                if (w->name == name) heldWings << w;
        if (answer != RenameDlg::Overwrite) {
            if (name.isEmpty() || !heldPlanes.isEmpty() || !heldWings.isEmpty()) continue;
        } else {
            if (heldPlanes.isEmpty() && heldWings.isEmpty() && FindPlane(name) == plane) return true;
            for (Plane *p : heldPlanes) DeleteUFOHolder(nullptr, p);
            for (Wing *w : heldWings) DeleteUFOHolder(w, nullptr);
        }
        if (name == plane->PlaneName) return true;
        project->RenamePlane(plane, name);
        return true;
    }
}

// Differs from the wing and plane versions in that a body outside the project is also inserted
// here, once its name is settled. Overwriting a body takes its place in the planes that use it and
// costs them their results, hence the second question.
bool QVentrix::ResolveBodyName(Body *body)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!body) body = curBody;
    if (!body || !project) return false;
    // The name is free by now: a body outside the project enters under it.
    const auto store = [&](const QString &name) {
        if (bodies().contains(body)) {
            project->RenameBody(body, name);
        } else {
            body->name = name;
            project->InsertBody(body);
        }
    };
    for (;;) {
        QStringList names;
        for (const Body *b : bodies()) names << b->name;
        QString name = body->name;
        const int answer = AskName(names, tr("Enter the new name for the Body :"), name, false);
        if (answer == QDialog::Rejected) return false;
        Body *holder = FindBody(name);
        if (answer != RenameDlg::Overwrite) {
            if (name.isEmpty() || (holder && holder != body)) continue;
            store(name);
            return true;
        }
        if (holder == body) return true;
        if (holder) {
            // The users are listed while their PlaneBody still points to the holder; after SetBody
            // this test would no longer find them.
            QList<Plane *> users;
            for (Plane *p : planes())
                    if (p->HasBody && p->PlaneBody == holder) users << p;
            if (!users.isEmpty()) {
                const auto reply = QMessageBox::question(
                    mainFrame ? mainFrame->Window() : this, tr("Question"),
                    tr("The body ") + holder->name + tr(" is used by one or more planes.\n Overwrite anyway ? (Results will be lost)"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
                // Two bodies of one name would give planes the wrong body once read back:
                // without Yes the name stays free of the holder's and the user is asked again.
                if (reply != QMessageBox::Yes) continue;
            }
            if (curBody == holder) curBody = nullptr;
            // The users take the new body before the holder goes, so that they keep a body.
            for (Plane *p : users) p->SetBody(body);
            project->DeleteBody(holder);
            // EditCurrentPlane makes the same call with true and goes on using its plane: the
            // results go, as the question warned, and the plane stays.
            for (Plane *p : users)
                if (mainFrame) mainFrame->DeletePlane(p, true);
            if (mainFrame) mainFrame->UpdateWOppCombo();
        }
        store(name);
        // Only Overwrite makes the body current; a plain OK leaves curBody as it was.
        curBody = body;
        return true;
    }
}

// Looks for a plane first and for a wing only if there is none. Returns the name the object bears
// afterwards, which is the old one if the user cancelled, or an empty string if nothing has the
// given name.
QString QVentrix::RenameUFO(const QString &name)
{
    if (Plane *plane = FindPlane(name)) {
        // The polars and points follow the new name.
        ResolvePlaneName(plane);
        plane->RenameWings();
        return plane->PlaneName;
    }
    if (Wing *wing = FindWing(name)) {
        ResolveWingName(wing);
        return wing->name;
    }
    return QString();
}

void QVentrix::OnRenameCurUFO()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || AnalysisRunning()) return;
    RenameUFO(curPlane ? curPlane->PlaneName : curWing->name);
    // Ended by hand so that the boxes follow the new name before the view is redrawn, not when the
    // function returns.
    boxBatch.End();
    stale.setAll();
    RefreshView();
}

void QVentrix::OnRenameCurWPolar()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWPolar || !curWing || !project) return;
    const QString ufo = CurrentUFOName();
    const QString was = curWPolar->polarName;
    // Polar names need to be unique within one object only: a polar T1 of another wing is no
    // clash, so the search compares ufoName as well.
    const auto objectPolar = [&](const QString &polarName) -> WPolar * {
        for (WPolar *p : wpolars())
            if (p->ufoName == ufo && p->polarName == polarName) return p;
        return nullptr;
    };
    for (;;) {
        QStringList names;
        for (const WPolar *p : wpolars())
            if (p->ufoName == ufo) names << p->polarName;
        // Each round proposes the old name again, not the entry just refused.
        QString name = was;
        const int answer = AskName(names, tr("Enter the new name for the wing polar :"), name, true);
        if (answer == QDialog::Rejected || name == was) return;
        WPolar *holder = objectPolar(name);
        if (answer != RenameDlg::Overwrite && (holder || name.isEmpty())) continue;
        if (holder) {
            // Two polars of one name would leave the object's points matching either: the
            // holder goes with its points.
            if (curPOpp && curPOpp->PlaneName == ufo && curPOpp->PolarName == name) curPOpp = nullptr;
            // The current points are matched by object and polar name and dropped before the
            // holder's deletion takes them away.
            if (curWOpp && curWOpp->WingName == ufo && curWOpp->PolarName == name) curWOpp = nullptr;
            project->DeleteWPolar(holder);
        }
        project->RenameWPolar(curWPolar, name);
        boxBatch.End();
        RefreshView();
        return;
    }
}
