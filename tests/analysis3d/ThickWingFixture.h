#pragma once
// A straight untwisted wing of NACA 4-digit sections as the program builds it (Wing, its
// surfaces, the panel mesh with wake), lent to a panel engine. For the engine's tests and
// benchmarks.

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "foil/Foil.h"
#include "plane/Surface.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "xfoil/XFoil.h"

#include <memory>

// The foil engine's NACA 4-digit contour as a Foil.
inline std::unique_ptr<Foil> MakeNacaFoil(int digits)
{
    auto xf = std::make_unique<XFoil>(); // too large for the stack
    xf->NACA4(digits, 100);
    auto foil = std::make_unique<Foil>();
    foil->name = QString("NACA %1").arg(digits, 4, 10, QChar('0'));
    foil->n = foil->nb = std::min(xf->bufferCount, Foil::MaxPoints);
    for (int i = 0; i < foil->n; ++i) {
        foil->x[i] = foil->xb[i] = xf->xBuffer[i + 1];
        foil->y[i] = foil->yb[i] = xf->yBuffer[i + 1];
    }
    foil->InitGeometry();
    return foil;
}

struct ThickWingFixture
{
    std::unique_ptr<Foil> foil;
    FoilLookup foils; // the one foil under every name
    std::unique_ptr<Wing> wing;
    std::unique_ptr<PanelMesh> mesh;
    PanelMeshWing meshWings[4];
    WPolar polar;

    // Half span and chord in metres; nx chordwise panels per skin, ny strips per half.
    ThickWingFixture(int digits, double halfSpan, double chord, int nx, int ny, bool thick = true,
                     Body *body = nullptr, const Vector3d &bodyShift = Vector3d())
    {
        foil = MakeNacaFoil(digits);
        const Foil *f = foil.get();
        foils = [f](const QString &) { return f; };
        wing = std::make_unique<Wing>();
        while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
        wing->AppendSectionValues(chord, 0.0, 0.0, 0.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, "f", "f");
        wing->AppendSectionValues(chord, 0.0, halfSpan, 0.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, "f", "f");
        wing->ComputeGeometry();
        wing->CreateSurfaces(Vector3d(), 0.0, 0.0, foils);
        for (int k = 0; k < wing->surfaceCount; ++k) wing->surfaces[k].ComputeSidePoints(nullptr, 0.0, 0.0);
        meshWings[0].surfaces = wing->surfaces;
        meshWings[0].surfaceCount = wing->surfaceCount;
        meshWings[0].MAC = wing->MAC;
        PanelMeshOptions o;
        o.twoSkins = o.buildWake = thick;
        o.body = body;
        o.bodyShift = bodyShift;
        mesh = std::make_unique<PanelMesh>();
        mesh->BuildPanelMesh(meshWings, 1, o);
        if (thick) {
            const std::vector<PanelMeshSurface> &list = mesh->wingParts[0].surfaces;
            for (size_t k = 0; k + 1 < list.size(); ++k)
                if (list[k].surface->isLeft && list[k + 1].surface->isRight)
                    mesh->LinkSurfacePanels(*list[k].surface, *list[k + 1].surface, list[k].firstPanel,
                                            list[k + 1].firstPanel);
        }
        polar.analysisMethod = thick ? WPolar::Panels : WPolar::VLM;
        polar.thinSurfaces = !thick;
        polar.dirichlet = true;
        polar.refArea = wing->planformArea;
        polar.refSpan = wing->planformSpan;
    }

    void attach(PanelAnalysis &engine, bool symmetric)
    {
        Wing *slots4[4] = {wing.get(), nullptr, nullptr, nullptr};
        engine.SetMesh(*mesh, slots4);
        engine.SetPolar(&polar, wing->MAC);
        engine.symmetric = symmetric;
    }
};
