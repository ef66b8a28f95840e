#pragma once
// The panel mesh the module builds of a wing (thin or thick, 2 surfaces of 10 x 5 panels) or of a
// plane with an elevator and a fin, each wing shedding wake columns of three panels. For the mesh
// tests and benchmarks.

#include "ThickWingFixture.h"

#include "analysis3d/PanelMesh.h"
#include "plane/Plane.h"
#include "plane/Surface.h"

#include <memory>

enum MeshModel { ThinWing = 0, ThickWing = 1, ThickPlane = 2, ThinPlane = 3 };

inline void setSections(Wing &w, double chord, double halfSpan, int nx, int ny)
{
    while (w.SectionCount() > 0) w.RemoveSection(w.SectionCount() - 1);
    w.AppendSectionValues(chord, 0.0, 0.0, 0.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, "f", "f");
    w.AppendSectionValues(chord, 0.0, halfSpan, 0.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, "f", "f");
    w.ComputeGeometry();
}

// The model's mesh, with wake columns of three panels, as the module builds it.
struct PlaneMeshFixture
{
    std::unique_ptr<Foil> foil = MakeNacaFoil(2412);
    FoilLookup foils; // the one foil under every name
    std::unique_ptr<Plane> plane = std::make_unique<Plane>();
    PanelMesh mesh;
    PanelMeshWing wings[4];
    int wingCount = 1;
    bool built = false;

    // chord and span scale the chordwise and spanwise panel counts of every wing.
    explicit PlaneMeshFixture(int model, int chord = 1, int span = 1)
    {
        const Foil *f = foil.get();
        foils = [f](const QString &) { return f; };
        const bool isPlane = model == ThickPlane || model == ThinPlane;
        setSections(plane->MainWing, 0.2, 1.0, 10 * chord, 5 * span);
        plane->MainWing.CreateSurfaces(Vector3d(), 0.0, 0.0, foils);
        Wing *wingSlots[4] = {&plane->MainWing, nullptr, nullptr, nullptr};
        if (isPlane) {
            setSections(plane->Elevator, 0.1, 0.3, 6 * chord, 3 * span);
            plane->Elevator.CreateSurfaces(Vector3d(0.8, 0.0, 0.05), 0.0, -2.0, foils);
            setSections(plane->Fin, 0.12, 0.2, 6 * chord, 3 * span);
            plane->Fin.isFin = true;
            plane->Fin.symmetric = false;
            plane->Fin.CreateSurfaces(Vector3d(0.82, 0.0, 0.0), -90.0, 0.0, foils);
            wingSlots[2] = &plane->Elevator;
            wingSlots[3] = &plane->Fin;
            wingCount = 4;
        }
        for (int w = 0; w < 4; ++w) {
            if (!wingSlots[w]) continue;
            for (int k = 0; k < wingSlots[w]->surfaceCount; ++k) wingSlots[w]->surfaces[k].ComputeSidePoints(nullptr, 0.0, 0.0);
            wings[w].surfaces = wingSlots[w]->surfaces;
            wings[w].surfaceCount = wingSlots[w]->surfaceCount;
            wings[w].symmetric = wingSlots[w]->symmetric;
            wings[w].MAC = wingSlots[w]->MAC;
        }
        PanelMeshOptions o;
        o.twoSkins = model == ThickWing || model == ThickPlane;
        o.buildWake = true;
        o.wakePanelCount = 3;
        o.wakeLength = 20.0;
        built = mesh.BuildPanelMesh(wings, wingCount, o);
    }
};

