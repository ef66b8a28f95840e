#pragma once
// Fixtures of the list tests: a rectangular wing built from surfaces or as a wing, a row of
// panels, and a panel mesh over a wing's skins.

#include "foil/Foil.h"
#include "plane/BodySupport.h"
#include "plane/Panel.h"
#include "plane/Surface.h"

#include <memory>
#include <vector>

// A flat rectangular wing of two surfaces meeting at y = 0, leading edge on x = 0, both surfaces
// built on the same symmetric foil: left (outer side A at −span/2) then right.
struct RectWing
{
    std::unique_ptr<Foil> foil = std::make_unique<Foil>();
    Surface surfaces[2];

    RectWing(double span, double chord, int nx = 8, int ny = 4, double z = 0.0, double x0 = 0.0)
    {
        foil->SetBuiltInSymmetricFoil();
        const double h = span / 2.0;
        Surface &L = surfaces[0], &R = surfaces[1];
        L.LA = {x0, -h, z};
        L.TA = {x0 + chord, -h, z};
        L.LB = {x0, 0, z};
        L.TB = {x0 + chord, 0, z};
        R.LA = {x0, 0, z};
        R.TA = {x0 + chord, 0, z};
        R.LB = {x0, h, z};
        R.TB = {x0 + chord, h, z};
        for (Surface *s : {&L, &R}) {
            s->normalA = s->normalB = {0, 0, 1};
            s->length = h;
            s->NX = nx;
            s->NY = ny;
            s->foilA = s->foilB = foil.get();
            s->SetNormal();
            s->isRoot = true;
            s->ComputeChordwisePositions();
            s->ComputeSidePoints(nullptr, 0, 0);
        }
        L.isLeft = L.isTipLeft = true;
        R.isRight = R.isTipRight = true;
    }
};

// Four panels in a row along x with their own nodes; positions and flags set by the test.
struct PanelRow
{
    std::vector<Vector3d> nodes;
    std::vector<Panel> panels;

    explicit PanelRow(int n)
    {
        for (int i = 0; i <= n; ++i) {
            nodes.emplace_back(0.1 * i, 0.0, 0.0);
            nodes.emplace_back(0.1 * i, 0.2, 0.0);
        }
        panels.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            Panel &p = panels[size_t(i)];
            p.nodeLA = 2 * i;
            p.nodeLB = 2 * i + 1;
            p.nodeTA = 2 * i + 2;
            p.nodeTB = 2 * i + 3;
            p.position = PanelMeanSurface;
            p.normal = {0, 0, 1};
            p.vortexA = nodes[size_t(2 * i)] + Vector3d(0.025, 0, 0);
            p.vortexB = nodes[size_t(2 * i + 1)] + Vector3d(0.025, 0, 0);
            p.ctrlPoint = {0.1 * i + 0.075, 0.1, 0.0};
        }
    }
};

#include "plane/Wing.h"

#include <QtGlobal>

// The built-in symmetric foil of the fixture wings; every name finds it.
inline Foil &FixtureFoil()
{
    static Foil foil;
    static const bool made = foil.SetBuiltInSymmetricFoil();
    Q_UNUSED(made);
    return foil;
}

inline FoilLookup FixtureFoils()
{
    return [](const QString &) -> const Foil * { return &FixtureFoil(); };
}

// A straight wing of one chord along the span, every section on the built-in symmetric foil.
inline std::unique_ptr<Wing> RectangularWing(double span, double chord, int nx = 8, int ny = 6)
{
    auto w = std::make_unique<Wing>();
    while (w->SectionCount() > 0) w->RemoveSection(0);
    w->AppendSectionValues(chord, 0.0, 0.0, 0.0, 0.0, nx, ny, 0, 0, "sym", "sym");
    w->AppendSectionValues(chord, 0.0, span / 2.0, 0.0, 0.0, nx, ny, 0, 0, "sym", "sym");
    w->ComputeGeometry();
    w->CreateSurfaces(Vector3d(), 0, 0, FixtureFoils());
    // The side points are the mesh builder's to fill, before it meshes.
    for (int i = 0; i < w->surfaceCount; ++i) w->surfaces[i].ComputeSidePoints(nullptr, 0, 0);
    return w;
}

// A panel mesh over the wing's skins, as the analysis would build it: per surface, strip and
// chordwise panel one lower and one upper panel with their own four nodes.
struct WingMesh
{
    std::vector<Vector3d> nodes;
    std::vector<Panel> panels;

    explicit WingMesh(const Wing &wing)
    {
        for (int s = 0; s < wing.surfaceCount; ++s) {
            const Surface &S = wing.surfaces[s];
            for (int k = 0; k < S.NY; ++k)
                for (int pos : {int(PanelLowerSkin), int(PanelUpperSkin)})
                    for (int l = 0; l < S.NX; ++l) {
                        PanelCorners c;
                        S.GetPanelCorners(k, l, pos, c);
                        Panel p;
                        p.position = pos;
                        p.nodeLA = int(nodes.size());
                        nodes.push_back(c.LA);
                        p.nodeLB = int(nodes.size());
                        nodes.push_back(c.LB);
                        p.nodeTA = int(nodes.size());
                        nodes.push_back(c.TA);
                        p.nodeTB = int(nodes.size());
                        nodes.push_back(c.TB);
                        p.isTrailing = l == 0;
                        if (pos == PanelLowerSkin)
                            p.ComputeGeometry(c.LB, c.LA, c.TB, c.TA);
                        else
                            p.ComputeGeometry(c.LA, c.LB, c.TA, c.TB);
                        panels.push_back(p);
                    }
        }
    }
};

