#include "analysis3d/ObjectMesh.h"

#include "plane/Surface.h"
#include "plane/Wing.h"

void DescribeMeshWings(Wing *const *wings, PanelMeshWing *meshWings)
{
    for (int i = 0; i < 4; ++i) {
        meshWings[i] = PanelMeshWing();
        if (!wings[i]) continue;
        meshWings[i].surfaces = wings[i]->surfaces;
        meshWings[i].surfaceCount = wings[i]->surfaceCount;
        meshWings[i].symmetric = wings[i]->symmetric;
        meshWings[i].MAC = wings[i]->MAC;
    }
}

void LinkCentreJoins(PanelMesh &mesh, Wing *const *wings, const PanelMeshWing *meshWings)
{
    for (int i = 0; i < 4; ++i) {
        if (!wings[i]) continue;
        int first = meshWings[i].firstPanel;
        for (int k = 0; k + 1 < wings[i]->surfaceCount; ++k) {
            const Surface &a = wings[i]->surfaces[k], &b = wings[i]->surfaces[k + 1];
            const int next = first + a.nElements;
            if (a.isLeft && b.isRight) mesh.LinkSurfacePanels(a, b, first, next);
            first = next;
        }
    }
}
