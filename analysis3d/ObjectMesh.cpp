/*
 * Turns a polar's settings and a plane's wings into the input of the panel mesh builder: one
 * function picks the skins, wake and body, the other hands over each wing's surfaces.
 */
#include "analysis3d/ObjectMesh.h"

#include "analysis3d/RunKinds.h"

#include "plane/AnalysisSettings3d.h"
#include "plane/Plane.h"
#include "plane/Surface.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

PanelMeshOptions ObjectMeshOptions(const WPolar *polar, Body *body, const Plane *plane,
                                   const AnalysisSettings3d &settings)
{
    PanelMeshOptions o;
    o.vortexPos = settings.VortexPos;
    o.ctrlPos = settings.CtrlPos;
    // The older files' lattice method meshes no body.
    const bool panels = !polar || polar->analysisMethod == AnalysisMethod::Panels;
    o.twoSkins = !polar || RunKinds::Of(*polar).twoSkins;
    // Without a polar the mesh has two skins but no wake, and the wake fields keep their defaults.
    o.buildWake = polar && o.twoSkins;
    if (polar) {
        o.wakePanelCount = polar->wakePanelCount;
        o.wakePanelFactor = polar->wakePanelFactor;
        o.wakeLength = polar->wakeLengthFactor;
    }
    if (body && panels && !(polar && polar->ignoreBodyPanels)) {
        o.body = body;
        if (plane) o.bodyShift = plane->BodyPos();
    }
    return o;
}

void DescribeMeshWings(Wing *const *wings, PanelMeshWing *meshWings)
{
    for (int i = 0; i < 4; ++i) {
        // Reset first, so that an array used before keeps nothing of an earlier wing in a slot
        // whose wing is null.
        meshWings[i] = PanelMeshWing();
        if (!wings[i]) continue;
        meshWings[i].surfaces = wings[i]->surfaces;
        meshWings[i].surfaceCount = wings[i]->surfaceCount;
        meshWings[i].symmetric = wings[i]->symmetric;
        meshWings[i].MAC = wings[i]->MAC;
    }
}

