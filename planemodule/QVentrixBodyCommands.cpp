// The module's body commands and the mass and inertia command: a new body from the body
// editor, the in-place edit of the current plane's body, and "Define Inertia" on the current
// wing or plane. Results depend on geometry and masses, so an edit of an object with results
// asks first and is given up, stored as a new object, or erases them.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "editors/GL3dBodyDlg.h"
#include "editors/InertiaDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/ProjectEdit.h"
#include "widgets/ModDlg.h"
#include "widgets/ModuleHost.h"

#include <array>
#include <memory>

namespace {

QWidget *dialogParent(ModuleHost *frame) { return frame ? frame->Window() : nullptr; }

// Body::CopyFrom carries the geometry only; a backup that gives the user's body back exactly
// also keeps what the editor may change beside it: masses, degrees, edge weights and style.
class BodyBackup
{
public:
    explicit BodyBackup(const Body &body)
    {
        m_body.CopyFrom(&body);
        Keep(body, m_body);
    }
    void Restore(Body &body) const
    {
        body.CopyFrom(&m_body);
        Keep(m_body, body);
        body.ComputeInertia();
    }
    const Body &Saved() const { return m_body; }

private:
    static void Keep(const Body &from, Body &to)
    {
        to.volumeMass = from.volumeMass;
        to.pointMasses = from.pointMasses;
        to.pointMassPositions = from.pointMassPositions;
        to.pointMassTags = from.pointMassTags;
        to.splineSurface.uDegree = from.splineSurface.uDegree;
        to.splineSurface.vDegree = from.splineSurface.vDegree;
        to.splineSurface.uEdgeWeight = from.splineSurface.uEdgeWeight;
        to.splineSurface.vEdgeWeight = from.splineSurface.vEdgeWeight;
        to.lineStyle = from.lineStyle;
        to.lineWidth = from.lineWidth;
        to.bunchFactor = from.bunchFactor;
        to.SetKnots();
    }
    Body m_body;
};

bool holdsPoints(const WPolar *polar) { return polar->PointCount() > 0; }

} // namespace

GL3dBodyDlg *QVentrix::BodyEditor()
{
    if (!pGL3dBodyDlg) {
        pGL3dBodyDlg = new GL3dBodyDlg(dialogParent(mainFrame), mainFrame);
    }
    GL3dBodyDlg::s_NXPoints = NXPoints;
    GL3dBodyDlg::s_NHoopPoints = NHoopPoints;
    return pGL3dBodyDlg;
}

namespace {

// The editor keeps one class-wide window place; it stores it itself when it closes.
int runBodyEditor(GL3dBodyDlg *dlg) { return dlg->ExecAtStoredPlace(); }

} // namespace

void QVentrix::OnNewBody()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (AnalysisRunning()) return;
    GL3dBodyDlg *dlg = BodyEditor();
    auto body = std::make_unique<Body>();
    dlg->m_bEnableName = true;
    dlg->SetBody(body.get());
    const int result = runBodyEditor(dlg);
    dlg->SetBody(nullptr);
    if (result != QDialog::Accepted) return;

    if (!project) return;
    // The project settles a clashing name with the user, or refuses the body and deletes it.
    project->InsertBody(body.release());
}

void QVentrix::OnEditCurBody()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curBody || !curPlane || AnalysisRunning()) return;

    bool hasResults = false;
    for (const Plane *plane : planes()) {
        if (!plane->HasBody || plane->PlaneBody != curBody) continue;
        for (const WPolar *polar : wpolars())
            if (polar->ufoName == plane->PlaneName && holdsPoints(polar)) hasResults = true;
    }

    const BodyBackup backup(*curBody);
    GL3dBodyDlg *dlg = BodyEditor();
    dlg->m_bEnableName = false;
    dlg->SetBody(curBody);
    const int result = runBodyEditor(dlg);
    if (result != QDialog::Accepted) {
        backup.Restore(*curBody);
        stale.bResetglBody = true;
        RefreshView();
        return;
    }

    if (hasResults) {
        pModDlg->question = tr("The modification will erase all results for the planes using this body.\nContinue ?");
        pModDlg->InitDialog();
        const int answer = pModDlg->exec();
        if (answer == QDialog::Rejected) {
            backup.Restore(*curBody);
            stale.bResetglBody = true;
            RefreshView();
            return;
        }
        if (answer == ModDlg::SaveAsNew) {
            // The edited shape goes to a new body; the planes keep the one their results belong to.
            auto *edited = new Body;
            edited->CopyFrom(curBody);
            edited->volumeMass = curBody->volumeMass;
            edited->pointMasses = curBody->pointMasses;
            edited->pointMassPositions = curBody->pointMassPositions;
            edited->pointMassTags = curBody->pointMassTags;
            edited->splineSurface.uDegree = curBody->splineSurface.uDegree;
            edited->splineSurface.vDegree = curBody->splineSurface.vDegree;
            edited->SetKnots();
            edited->ComputeInertia();
            backup.Restore(*curBody);
            stale.bResetglBody = true;
            // The new body shares the edited one's name: the name dialog settles it.
            InsertBody(edited);
            return;
        }
        if (mainFrame)
            for (Plane *plane : planes())
                if (plane->HasBody && plane->PlaneBody == curBody) mainFrame->DeletePlane(plane, true);
    }

    // Accepted, the body and its plane are the project's edited objects.
    EditIn(project, static_cast<Body *>(curBody), [](Body &b) { b.ComputeInertia(); });
    EditIn(project, static_cast<Plane *>(curPlane),
           [this](Plane &p) { p.ComputeInertia(FoilFinder(), Settings3d.MinPanelSize); });
    stale.setAll();
    SelectUFO();
    RefreshView();
    UpdateControls();
}

void QVentrix::OnUFOInertia()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!curWing || AnalysisRunning()) return;
    if (!pInertiaDlg) pInertiaDlg = new InertiaDlg(dialogParent(mainFrame));
    InertiaDlg *dlg = pInertiaDlg;
    if (mainFrame) {
        InertiaDlg::SetUnits(mainFrame->lengthUnit, mainFrame->mtoUnit, mainFrame->weightUnit,
                             mainFrame->kgtoUnit);
        InertiaDlg::lastDirectory = mainFrame->lastDirectory;
        DialogPlacement::Restore(dlg, mainFrame->dlgPos);
    }
    dlg->m_pBody = nullptr;
    dlg->m_pWing = nullptr;
    dlg->m_pPlane = nullptr;
    const FoilLookup foils = FoilFinder();
    const double minPanelSize = Settings3d.MinPanelSize;
    dlg->SetSurfaceBuild(foils, minPanelSize);

    // The component buttons of a plane write into its parts as soon as their own dialog is
    // accepted, the body included, which a plane copy shares rather than holds: back it up too.
    std::unique_ptr<Plane> planeBackup;
    std::unique_ptr<Wing> wingBackup;
    std::unique_ptr<BodyBackup> bodyBackup;
    Plane *plane = curPlane;
    const QString objectName = plane ? plane->PlaneName : curWing->name;
    if (plane) {
        planeBackup = std::make_unique<Plane>();
        planeBackup->CopyFrom(*plane);
        if (plane->HasBody && plane->PlaneBody) bodyBackup = std::make_unique<BodyBackup>(*plane->PlaneBody);
        dlg->m_pPlane = plane;
    } else {
        wingBackup = std::make_unique<Wing>();
        wingBackup->CopyFrom(*curWing);
        dlg->m_pWing = curWing;
    }
    auto restore = [&] {
        if (plane) {
            Body *body = plane->PlaneBody;
            const bool hasBody = plane->HasBody;
            plane->CopyFrom(*planeBackup);
            plane->PlaneBody = body;
            plane->HasBody = hasBody;
            if (bodyBackup && body) bodyBackup->Restore(*body);
            plane->ComputeInertia(foils, minPanelSize);
        } else {
            curWing->CopyFrom(*wingBackup);
            curWing->ComputeGeometry();
            curWing->ComputeInertia(foils, minPanelSize);
        }
    };

    // What the polars that take the object's inertia read from it: only a change there touches
    // their results (a renamed mass does not).
    const auto figures = [&] {
        if (plane) {
            plane->ComputeInertia(foils, minPanelSize);
            return std::array<double, 8>{plane->TotalMass(), plane->CoG.x,   plane->CoG.y,   plane->CoG.z,
                                         plane->CoGIxx,      plane->CoGIyy, plane->CoGIzz, plane->CoGIxz};
        }
        curWing->ComputeInertia(foils, minPanelSize);
        return std::array<double, 8>{curWing->TotalMass(), curWing->CoG.x,  curWing->CoG.y,  curWing->CoG.z,
                                     curWing->CoGIxx,      curWing->CoGIyy, curWing->CoGIzz, curWing->CoGIxz};
    };
    const std::array<double, 8> before = figures();

    QList<WPolar *> inertiaPolars;
    for (WPolar *polar : wpolars())
            if (polar->ufoName == objectName && polar->usePlaneInertia && holdsPoints(polar)) inertiaPolars << polar;

    dlg->InitDialog();
    const int result = dlg->exec();
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(dlg);
    dlg->m_pBody = nullptr;
    dlg->m_pWing = nullptr;
    dlg->m_pPlane = nullptr;
    if (result != QDialog::Accepted) {
        restore();
        return;
    }
    if (figures() == before) inertiaPolars.clear(); // nothing their results depend on has changed

    if (!inertiaPolars.isEmpty()) {
        pModDlg->question = tr("The modification will erase all polar results associated to this Plane.\nContinue ?");
        pModDlg->InitDialog();
        const int answer = pModDlg->exec();
        if (answer == QDialog::Rejected) {
            restore();
            return;
        }
        if (answer == ModDlg::SaveAsNew) {
            if (plane) {
                auto *copy = new Plane;
                copy->CopyFrom(*plane);
                copy->SetBody(plane->HasBody ? plane->PlaneBody : nullptr);
                // The body is shared: the copy cannot keep masses of its own on it.
                restore();
                copy->ComputeInertia(foils, minPanelSize);
                // The copy's name is the plane's: the user names it, or overwrites.
                Plane *stored = nullptr;
                if (!ResolvePlaneName(copy)) delete copy;
                else stored = InsertPlane(copy);
                if (stored) curPlane = stored;
            } else {
                auto *copy = new Wing;
                copy->CopyFrom(*curWing);
                restore();
                copy->ComputeGeometry();
                copy->ComputeInertia(foils, minPanelSize);
                if (Wing *stored = InsertWing(copy)) curWing = stored;
            }
            stale.setAll();
            SelectUFO();
            RefreshView();
            UpdateControls();
            return;
        }
        for (WPolar *polar : std::as_const(inertiaPolars)) {
            EditIn(project, polar, [&](WPolar &p) {
                p.ClearData();
                if (plane) p.TakeInertia(*plane);
                else p.TakeInertia(*curWing);
            });
            if (project) project->DeletePoints(objectName, polar->polarName);
        }
        curWOpp = nullptr;
        curPOpp = nullptr;
    }

    // Accepted, the object's masses are the project's edit, whatever they became.
    if (plane) EditedInPlace(project, plane);
    else EditedInPlace(project, static_cast<Wing *>(curWing));
    SelectWPolar(true, curWPolar ? curWPolar->polarName : QString());
    stale.setAll();
    RefreshView();
    UpdateControls();
}
