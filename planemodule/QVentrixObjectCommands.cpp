// The module's object commands beside the editors: the has-results rules and the modification
// question, duplication and deletion of the current wing or plane, and the curve rebuild
// that follows a change of geometry.

#include "planemodule/QVentrix.h"

#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "analysis3d/dialogs/PanelAnalysisDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "widgets/ModDlg.h"
#include "widgets/ModuleHost.h"

#include <QMessageBox>

// True while the module's own flag is set or either analysis dialog is running; a dialog not yet
// created counts as idle. The commands that change or delete objects return early on it, so the
// geometry stays put during a calculation.
bool QVentrix::AnalysisRunning() const
{
    return analysisRunning || (lltDlg && lltDlg->IsRunning()) || (pPanelDlg && pPanelDlg->IsRunning());
}

namespace {

// A polar without points does not count: it is only a definition, and no computed result is lost
// with it.
bool polarHoldsPoints(const QList<WPolar *> *polars, const QString &ufoName)
{
    if (!polars) return false;
    for (const WPolar *p : *polars)
        if (p->ufoName == ufoName && p->PointCount() > 0) return true;
    return false;
}

} // namespace

// Either a polar with points or a single operating point is enough, so a wing whose polars are all
// empty still has results if one WOpp bears its name.
bool QVentrix::WingHasResults(const QString &wingName) const
{
    if (polarHoldsPoints(&wpolars(), wingName)) return true;
    for (const WOpp *o : wopps())
            if (o->WingName == wingName) return true;
    return false;
}

bool QVentrix::PlaneHasResults(const QString &planeName) const
{
    if (polarHoldsPoints(&wpolars(), planeName)) return true;
    for (const PlaneOpp *o : popps())
            if (o->PlaneName == planeName) return true;
    return false;
}

// A body has no polars of its own, so the polars of the planes that carry it are asked. Bodies are
// compared by pointer, not by name, and operating points are not looked at.
bool QVentrix::BodyHasResults(const Body *body) const
{
    if (!body) return false;
    for (const Plane *p : planes())
        if (p->HasBody && p->PlaneBody == body && polarHoldsPoints(&wpolars(), p->PlaneName)) return true;
    return false;
}

// Only polars that take their inertia from the object are affected by a change of its masses; the
// others keep their results and are passed over.
bool QVentrix::InertiaHasResults(const QString &ufoName) const
{
    for (const WPolar *p : wpolars())
        if (p->ufoName == ufoName && p->usePlaneInertia && p->PointCount() > 0) return true;
    return false;
}

// Returns 0 for a rejection, which callers take as leave everything alone. Other answers come back
// as the dialog gave them, among them ModDlg::SaveAsNew. The dialog must already exist.
int QVentrix::AskModification(const QString &question)
{
    pModDlg->question = question;
    pModDlg->InitDialog();
    const int answer = pModDlg->exec();
    return answer == QDialog::Rejected ? 0 : answer;
}

// The curves are rebuilt in every view, but the 3D geometry and mesh are marked stale only when
// that view is showing.
void QVentrix::RebuildByView()
{
    RebuildViewCurves(true);
    if (view == View3D) stale.bResetglGeom = stale.bResetglMesh = true;
}

void QVentrix::OnDuplicateCurUFO()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || AnalysisRunning()) return;
    if (curPlane) {
        DuplicatePlane();
        return;
    }
    auto *copy = new Wing;
    copy->CopyFrom(*curWing);
    // The copy's name always clashes: the user names it, or overwrites.
    if (!ResolveWingName(copy)) {
        delete copy;
        RefreshView();
        return;
    }
    // Up to here the copy belongs to this function, which deletes it on a cancel. From here on
    // only the returned pointer is used, and null means that there is nothing to select or edit.
    Wing *stored = InsertWing(copy);
    if (stored) curWing = stored;
    stale.setAll();
    SelectUFO(stored ? stored->name : QString());
    if (mainFrame) mainFrame->UpdateUFOCombo();
    if (stored) OnEditUFO();
    RefreshView();
    UpdateControls();
}

// The plane's counterpart of the wing path above. On a cancel the selection is restored, as the
// current plane is still the source.
void QVentrix::DuplicatePlane()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curPlane || AnalysisRunning()) return;
    auto *copy = new Plane;
    copy->CopyFrom(*curPlane);
    if (!ResolvePlaneName(copy)) {
        delete copy;
        SelectUFO();
        if (mainFrame) mainFrame->UpdateUFOCombo();
        RefreshView();
        return;
    }
    Plane *stored = InsertPlane(copy);
    if (!stored) return;
    curPlane = stored;
    stale.setAll();
    SelectUFO(stored->PlaneName);
    // The boxes are brought up to date before the editor opens, as it keeps control until the user
    // closes it.
    boxBatch.End();
    RefreshView();
    EditCurrentPlane();
    UpdateControls();
}

void QVentrix::OnDeleteCurUFO()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || AnalysisRunning()) return;
    bAnimateWOpp = false;
    // Animations stop before the question, because a modal dialog still lets timers run. They stay
    // stopped if the user then answers No.
    StopAnimations();
    const QString text = curPlane ? tr("Are you sure you want to delete the plane :\n") + curPlane->PlaneName + "?\n"
                                  : tr("Are you sure you want to delete the wing :\n") + curWing->name + "?\n";
    QWidget *parent = mainFrame ? mainFrame->Window() : this;
    if (QMessageBox::question(parent, tr("Question"), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                              QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;

    // The body of a deleted plane stays in the body list.
    if (curPlane) {
        Plane *plane = curPlane;
        if (mainFrame) {
            // False deletes the plane itself, unlike the true used after an edit, which removes
            // only its results.
            mainFrame->DeletePlane(plane, false);
        } else {
            DeleteUFOHolder(nullptr, plane);
        }
    } else {
        Wing *wing = curWing;
        if (mainFrame) mainFrame->DeleteWing(wing, false);
        else DeleteUFOHolder(wing, nullptr);
    }
    // Everything current is cleared, whichever kind was deleted, so that SelectUFO starts without
    // a pointer to a deleted object.
    curWPolar = nullptr;
    curWOpp = nullptr;
    curPOpp = nullptr;
    curPlane = nullptr;
    curWing = nullptr;
    curBody = nullptr;
    stale.setAll();
    SelectUFO();
    boxBatch.End();
    RebuildByView();
    UpdateControls();
    RefreshView();
}
