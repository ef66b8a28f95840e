// What the managers and the plane editor ask of the module: the body manager with its hooks,
// the body editor on a plane's body, and the rename of one particular wing or plane.

#include "planemodule/QVentrix.h"
#include "widgets/DialogPlacement.h"

#include "editors/BodyUndoStack.h"
#include "editors/GL3dBodyDlg.h"
#include "editors/ManageBodiesDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "widgets/ModuleHost.h"

void QVentrix::OnManageBodies()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!pManageBodiesDlg) pManageBodiesDlg = new ManageBodiesDlg(mainFrame ? mainFrame->Window() : this);
    ManageBodiesDlg &dlg = *pManageBodiesDlg;
    dlg.host = mainFrame;
    dlg.minPanelSize = Settings3d.MinPanelSize;
    ManageBodiesDlg::s_NXPoints = NXPoints;
    ManageBodiesDlg::s_NHoopPoints = NHoopPoints;
    dlg.insertBody = [this](Body *b) { return InsertBody(b); };
    dlg.resolveBodyName = [this](Body *b) { return ResolveBodyName(b); };
    dlg.deleteBody = [this](Body *b) {
        stale.bResetglGeom = stale.bResetglBody = true;
        DeleteBody(b);
    };
    dlg.bodyChanged = [this](Body *b) {
        if (b != curBody) return;
        SelectUFO();
        stale.bResetglBody = stale.bResetglGeom = stale.bResetglMesh = true;
        if (mainFrame) mainFrame->UpdateWOppCombo();
        bIs3DScaleSet = false;
        RefreshView();
    };
    dlg.m_pGL3dBodyDlg = BodyEditor();
    dlg.m_pBodyList = &bodies();
    dlg.m_pPlaneList = &planes();
    dlg.m_pWPolarList = &wpolars();
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.Prepare();
    dlg.exec();
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    // A body deleted or overwritten from the manager may have been the current one.
    if (curBody && !bodies().contains(curBody)) curBody = nullptr;
    // The results the manager's deletions took went through the project: the boxes follow here.
    boxBatch.End();
    stale.setAll();
    UpdateControls();
    RefreshView();
}

bool QVentrix::EditBodyInPlace(Body *body)
{
    if (!body) return false;
    Body backup;
    CopyBodyState(backup, *body);
    GL3dBodyDlg *dlg = BodyEditor();
    dlg->m_bEnableName = false;
    dlg->SetBody(body);
    const bool accepted = dlg->ExecAtStoredPlace() == QDialog::Accepted;
    dlg->SetBody(nullptr);
    if (!accepted) {
        CopyBodyState(*body, backup);
        return false;
    }
    body->ComputeInertia();
    stale.bResetglBody = stale.bResetglGeom = stale.bResetglMesh = true;
    return true;
}

void QVentrix::RenameObject(Wing *wing, Plane *plane)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (plane) {
        RenameUFO(plane->PlaneName);
    } else if (wing) {
        // The wing's points follow the new name, and its polars unless a plane bears the old one.
        const QString was = wing->name;
        if (!ResolveWingName(wing) || wing->name == was) return;
    } else {
        return;
    }
    boxBatch.End();
    stale.setAll();
}
