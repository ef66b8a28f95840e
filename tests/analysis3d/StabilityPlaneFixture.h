#pragma once
// A small plane for the stability runs: a main wing of NACA 0009 sections whose outer panels
// carry a trailing-edge flap (hinge at 75 %), an elevator set at -2° and a fin standing 2.5 cm
// above the elevator's skin (thick surfaces must not pierce each other: the elevator's root strips
// inside the fin left the thick plane trimming at -7° with negative lift), the tapered
// surfaces with straight quarter-chord lines; or the lone main
// wing. Meshed thin (vortex lattice) or thick (3-D panels with wakes) and lent to an engine with
// a stability polar of the plane's mass and inertia.

#include "ThickWingFixture.h"

#include "analysis3d/ObjectMesh.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "analysis3d/RunRequest.h"
#include "analysis3d/StabilityRun.h"
#include "plane/Plane.h"
#include "plane/Surface.h"
#include "plane/WPolar.h"

#include <memory>

struct StabilityPlaneFixture
{
    std::unique_ptr<Foil> plain = MakeNacaFoil(9);
    std::unique_ptr<Foil> flapped = MakeNacaFoil(9);
    FoilLookup foils; // "flapped" by name, the plain foil under any other
    std::unique_ptr<Plane> plane = std::make_unique<Plane>();
    std::unique_ptr<PanelMesh> mesh = std::make_unique<PanelMesh>();
    PanelMeshWing meshWings[4];
    Wing *wingSlots[4] = {nullptr, nullptr, nullptr, nullptr};
    WPolar polar;
    bool isPlane = true;
    bool thick = false;
    bool built = false;

    // thick: 3-D panels; withPlane: elevator and fin, else the main wing alone; elevator: the
    // plane has one; nx chordwise and ny spanwise panels per surface.
    explicit StabilityPlaneFixture(bool thickPanels, bool withPlane = true, bool elevator = true, int nx = 4,
                                   int ny = 3)
        : isPlane(withPlane), thick(thickPanels)
    {
        flapped->name = "flapped";
        flapped->teFlap = true;
        flapped->teXHinge = 75.0;
        plain->name = "plain";
        const Foil *a = plain.get(), *b = flapped.get();
        foils = [a, b](const QString &name) { return name == "flapped" ? b : a; };

        Wing &w = plane->MainWing;
        w.name = "Main";
        clear(w);
        w.AppendSectionValues(0.2, 0.0, 0.0, 0.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, "plain", "plain");
        w.AppendSectionValues(0.2, 0.0, 0.3, 2.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, "flapped", "flapped");
        w.AppendSectionValues(0.16, 0.0, 0.6, 2.0, 0.01, nx, ny, CosineSpacing, UniformSpacing, "flapped", "flapped");
        w.ComputeGeometry();

        plane->HasElevator = withPlane && elevator;
        plane->HasFin = withPlane;
        plane->Biplane = false;
        Wing &e = plane->Elevator;
        e.name = "Elevator";
        clear(e);
        e.AppendSectionValues(0.1, 0.0, 0.0, 0.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, "plain", "plain");
        e.AppendSectionValues(0.08, 0.0, 0.22, 0.0, 0.005, nx, ny, CosineSpacing, UniformSpacing, "plain", "plain");
        e.ComputeGeometry();
        Wing &f = plane->Fin;
        f.name = "Fin";
        f.isFin = true;
        f.symmetric = false;
        clear(f);
        f.AppendSectionValues(0.1, 0.0, 0.0, 0.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, "plain", "plain");
        f.AppendSectionValues(0.07, 0.0, 0.12, 0.0, 0.03, nx, ny, CosineSpacing, UniformSpacing, "plain", "plain");
        f.ComputeGeometry();
        plane->WingLEPos[Plane::ElevatorIndex] = Vector3d(0.6, 0.0, 0.03);
        plane->WingTilt[Plane::ElevatorIndex] = -2.0;
        plane->WingLEPos[Plane::FinIndex] = Vector3d(0.62, 0.0, 0.06);
        wingSlots[0] = &w;
        if (plane->HasElevator) wingSlots[2] = &e;
        if (plane->HasFin) wingSlots[3] = &f;
        PanelMeshOptions o = remesh();

        polar.polarType = WPolar::Stability;
        polar.analysisMethod = thick ? WPolar::Panels : WPolar::VLM;
        polar.thinSurfaces = !thick;
        polar.vlm1 = true;
        polar.wakePanelCount = o.wakePanelCount;
        polar.wakePanelFactor = o.wakePanelFactor;
        polar.wakeLengthFactor = o.wakeLength;
        polar.dirichlet = true;
        polar.viscous = false;
        polar.mass = 2.0;
        polar.CoG = Vector3d(withPlane ? 0.03 : 0.03, 0.0, 0.0);
        polar.Ixx = 0.06, polar.Iyy = 0.075, polar.Izz = 0.125, polar.Ixz = 0.0;
        polar.density = 1.225;
        polar.refArea = w.planformArea;
        polar.refSpan = w.planformSpan;
        polar.refChord = w.MAC;
        polar.controlCount = 0;
    }

    StabilityPlaneFixture(const StabilityPlaneFixture &) = delete;
    StabilityPlaneFixture &operator=(const StabilityPlaneFixture &) = delete;

    // The surfaces and the mesh from the plane as it stands (after a change of a wing's tilt, say).
    PanelMeshOptions remesh()
    {
        plane->CreateSurfaces(foils);
        for (Wing *wing : wingSlots)
            if (wing)
                for (int s = 0; s < wing->surfaceCount; ++s) wing->surfaces[s].ComputeSidePoints(nullptr, 0.0, 0.0);
        DescribeMeshWings(wingSlots, meshWings);
        PanelMeshOptions o;
        o.twoSkins = o.buildWake = thick;
        o.wakePanelCount = 6;
        o.wakePanelFactor = 1.2;
        o.wakeLength = 30.0;
        built = mesh->BuildPanelMesh(meshWings, 4, o);
        if (thick) mesh->LinkJoinedSurfaces();
        return o;
    }

    // Thick surfaces: the pitching moment about the CoG of every panel's pressure of point i of a
    // run (tip patches included; the polar's own Cm sums the strips only), over the area and chord.
    double pressureCm(const PanelAnalysis &engine, int i) const
    {
        double M = 0.0;
        for (int p = 0; p < engine.panelCount; ++p) {
            const Panel &P = engine.panels[p];
            const Vector3d F = P.normal * (-engine.cp[size_t(i) * size_t(engine.panelCount) + size_t(p)] * P.area);
            M += (P.collPoint - polar.CoG).cross(F).y;
        }
        return M / (polar.refArea * plane->MainWing.MAC);
    }

    static void clear(Wing &w)
    {
        while (w.SectionCount() > 0) w.RemoveSection(w.SectionCount() - 1);
    }

    // The polar's run over the control values of range, as the window starts it: engine and run
    // set up by the request; its refusal, or empty.
    QString setUp(PanelAnalysis &engine, StabilityRun &run, const RunRange &range)
    {
        RunObject object;
        object.wing = &plane->MainWing;
        object.plane = isPlane ? plane.get() : nullptr;
        std::copy(std::begin(wingSlots), std::end(wingSlots), object.wingSlots);
        object.mesh = mesh.get();
        RunRequest request(polar, object, range);
        PanelSweep sweep(engine);
        return request.SetUp(engine, sweep, &run);
    }

    void attach(PanelAnalysis &engine)
    {
        engine.SetMesh(*mesh, wingSlots);
        engine.SetPolar(&polar, plane->MainWing.MAC);
        engine.plane = isPlane ? plane.get() : nullptr;
        engine.symmetric = false;
        engine.sequence = true;
    }
};
