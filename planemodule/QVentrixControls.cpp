// The controls of a stability polar on the module's working mesh: the view shows a stability
// point with its wings and flaps turned as the run computed it.

#include "planemodule/QVentrix.h"

#include "analysis3d/PanelMesh.h"
#include "analysis3d/StabilityRun.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"

#include <algorithm>
#include <cmath>

bool QVentrix::ApplyControlSettings(double ctrl, int &nCtrls, QString &log, bool bcOnly)
{
    nCtrls = 0;
    if (!m_mesh || !curWPolar || !curWing) return false;
    PanelMesh &m = *m_mesh;
    ControlTarget t;
    t.polar = curWPolar;
    t.mesh = &m;
    t.plane = curPlane;
    // The flaps are found by the mesh's records of the surfaces it was built on.
    Wing *const *wings = MeshWings();
    for (int i = 0; i < 4; ++i) {
        t.wings[i] = wings[i];
        t.firstPanel[i] = m.wingParts[i].firstPanel;
        t.wingPanelCount[i] = wings[i] ? m.wingParts[i].panelCount : 0;
    }
    const int panels = std::min({m.matSize, int(m.panels.size()), int(m.savedPanels.size())});
    const int nodes = std::min({m.nodeSize, int(m.nodes.size()), int(m.savedNodes.size())});
    t.panels = m.panels.data();
    t.nodes = m.nodes.data();
    t.savedPanels = m.savedPanels.data();
    t.savedNodes = m.savedNodes.data();
    t.panelCount = panels;
    t.nodeCount = nodes;
    return ::ApplyControlSettings(t, ctrl, nCtrls, log, bcOnly);
}

void QVentrix::DeflectMeshForStabilityPoint()
{
    if (!curWPolar || curWPolar->polarType != WPolar::Stability) return;
    const double ctrl = curPOpp ? curPOpp->Ctrl : curWOpp ? curWOpp->Ctrl : 0.0;
    if (!std::isfinite(ctrl)) return;
    int nCtrls = 0;
    QString unused;
    if (ApplyControlSettings(ctrl, nCtrls, unused, false)) stale.bResetglMesh = true;
}
