#pragma once
// A wing given section by section (span position, chord, offset, dihedral, twist, NACA 4-digit
// foil), meshed as the driver meshes it (thin for the vortex lattice, two skins and wake for the
// panel method, centre joins linked, turned for the sideslip) and run over an angle sweep by the
// same sweep the window and the driver use.

#include "ThickWingFixture.h"
#include "analysis3d/ObjectMesh.h"
#include "analysis3d/PanelSweep.h"
#include "analysis3d/RunRequest.h"
#include "core/TaskFeedback.h"

#include <map>
#include <vector>

struct SectionSpec
{
    double y, chord, offset, dihedral, twist;
    int digits;
};

struct WingPoint
{
    double alpha, CL, CDi, CY, Cm, Cl, Cn;
};

struct SectionWingFixture
{
    std::map<int, std::unique_ptr<Foil>> foils;
    FoilLookup findFoil; // the foils by their digits
    std::unique_ptr<Wing> wing;
    // Moments are taken about the quarter of the mean aerodynamic chord.
    Vector3d reference;

    // Every length times scale; spanSpacing: the spanwise distribution of every section.
    SectionWingFixture(const std::vector<SectionSpec> &sections, int nx, int ny, double scale = 1.0,
                       int spanSpacing = UniformSpacing, int chordSpacing = CosineSpacing)
    {
        for (const SectionSpec &s : sections)
            if (!foils.count(s.digits)) foils[s.digits] = MakeNacaFoil(s.digits);
        auto *table = &foils;
        findFoil = [table](const QString &name) -> const Foil * {
            const auto it = table->find(name.toInt());
            return it == table->end() ? nullptr : it->second.get();
        };
        wing = std::make_unique<Wing>();
        while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
        for (const SectionSpec &s : sections) {
            const QString foil = QString::number(s.digits);
            wing->AppendSectionValues(s.chord * scale, s.twist, s.y * scale, s.dihedral, s.offset * scale, nx, ny,
                                      chordSpacing, spanSpacing, foil, foil);
        }
        wing->ComputeGeometry();
        wing->CreateSurfaces(Vector3d(), 0.0, 0.0, findFoil);
        for (int k = 0; k < wing->surfaceCount; ++k) wing->surfaces[k].ComputeSidePoints(nullptr, 0.0, 0.0);
        double offset = sections.back().offset * scale;
        for (size_t k = 0; k + 1 < sections.size(); ++k) {
            const double y0 = sections[k].y * scale, y1 = sections[k + 1].y * scale;
            if (wing->yMAC >= y0 && wing->yMAC <= y1) {
                const double t = (wing->yMAC - y0) / (y1 - y0);
                offset = ((1 - t) * sections[k].offset + t * sections[k + 1].offset) * scale;
                break;
            }
        }
        reference = Vector3d(offset + wing->MAC / 4.0, 0.0, 0.0);
    }

    SectionWingFixture(const SectionWingFixture &) = delete;
    SectionWingFixture &operator=(const SectionWingFixture &) = delete;

    // method: "vlm2" or "panel". Empty when the mesh cannot be built, the run fails or the
    // feedback (when given) was cancelled.
    std::vector<WingPoint> run(const QString &method, const std::vector<double> &alphas, double beta = 0.0,
                               TaskFeedback *feedback = nullptr)
    {
        const bool thick = method == "panel";
        WPolar polar;
        RunKinds::ByWord(method)->SelectIn(polar);
        polar.dirichlet = true;
        polar.polarType = WPolar::FixedSpeed;
        polar.QInf = 10.0;
        polar.beta = beta;
        polar.refArea = wing->planformArea;
        polar.refSpan = wing->planformSpan;
        polar.CoG = reference;

        Wing *wingSlots[4] = {wing.get(), nullptr, nullptr, nullptr};
        PanelMeshWing meshWings[4];
        DescribeMeshWings(wingSlots, meshWings);
        PanelMeshOptions o;
        o.twoSkins = o.buildWake = thick;
        o.wakePanelCount = polar.wakePanelCount;
        o.wakePanelFactor = polar.wakePanelFactor;
        o.wakeLength = polar.wakeLengthFactor;
        PanelMesh mesh;
        if (!mesh.BuildPanelMesh(meshWings, 1, o)) return {};
        if (thick) mesh.LinkJoinedSurfaces();
        mesh.TransformMeshForPolar(beta, Vector3d());

        RunObject object;
        object.wing = object.wingSlots[0] = wing.get();
        object.mesh = &mesh;
        RunRequest request(polar, object, RunRange::Of(alphas));
        request.feedback = feedback;
        auto engine = std::make_unique<PanelAnalysis>();
        PanelSweep sweep(*engine);
        std::vector<WingPoint> points;
        sweep.pointSink = [&](int, double a, double) {
            const PanelAnalysis &e = *engine;
            points.push_back({a, e.CL, e.ICd, e.CY, e.Cm, e.Cl, e.Cn});
        };
        if (!request.Start(*engine, sweep) || TaskFeedback::Canceled(feedback)) return {};
        return points;
    }
};
