#include "plane/Wing.h"

#include "plane/BuiltObject.h"
#include "plane/Inertia.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kSpanSteps = 40;
constexpr int kChordCells = 20;
constexpr int kCellsPerSurface = kSpanSteps * kChordCells;
constexpr int kCells = Wing::MaxSurfaces * kCellsPerSurface;
constexpr double kPi = 3.14159265358979;

// Cell centres and weights shared by every wing, allocated once at full size.
struct CellTable
{
    Vector3d centre[kCells];
    double volume[kCells];
    double planform[kCells]; // the cells' share of the chord plane, for wings without thickness
};

CellTable &Cells()
{
    static const std::unique_ptr<CellTable> table = std::make_unique<CellTable>();
    return *table;
}

} // namespace

void Wing::ComputeVolumeInertia(const Wing &built, Vector3d &cog, double &Ixx, double &Iyy, double &Izz, double &Ixz,
                                double *volume)
{
    cog = Vector3d();
    Ixx = Iyy = Izz = Ixz = 0.0;
    if (volume) *volume = 0.0;
    ComputePlanform();
    const int count = std::min(built.surfaceCount, int(MaxSurfaces));
    if (count < 1) return;

    CellTable &cells = Cells();
    // A cell without thickness weighs nothing. When no cell has any (no foil resolves), the
    // cells are weighed by their planform area instead, which keeps the mass on the wing.
    double V = 0.0, planform = 0.0;
    Vector3d S, Splanform;
    for (int k = 0; k < count; ++k) {
        const Surface &surface = built.surfaces[k];
        const double dl = surface.length / kSpanSteps;
        // The cell edges' points on the surface's two end sections, upper and lower: a point
        // between them is their blend at tau, so the foils are read once per surface, not
        // once per cell.
        double x[kChordCells + 1];
        Vector3d A[2][kChordCells + 1], B[2][kChordCells + 1];
        for (int s = 0; s <= kChordCells; ++s) {
            x[s] = (1.0 + std::cos(s * kPi / kChordCells)) / 2.0;
            for (int side = 0; side < 2; ++side) {
                surface.GetSurfacePoint(x[s], x[s], 0.0, A[side][s], side ? -1 : 1);
                surface.GetSurfacePoint(x[s], x[s], 1.0, B[side][s], side ? -1 : 1);
            }
        }
        for (int j = 0; j < kSpanSteps; ++j) {
            const double tau = (double(j) / kSpanSteps + double(j + 1) / kSpanSteps) / 2.0;
            const double chord = surface.GetChord(tau);
            auto at = [&](int side, int s) { return A[side][s] * (1.0 - tau) + B[side][s] * tau; };
            for (int s = 1; s <= kChordCells; ++s) {
                const double x1 = x[s - 1];
                const double x2 = x[s];
                const Vector3d P1 = at(0, s - 1), P2 = at(1, s - 1), P3 = at(0, s), P4 = at(1, s);
                const Vector3d c = (P1 + P2 + P3 + P4) / 4.0;
                const double A = (P1 - P4).cross(P2 - P3).VAbs() / 2.0;
                const double v = A > 1e-11 ? A * dl : 0.0;
                const double a = std::fabs((x1 - x2) * chord * dl);
                const int e = kCellsPerSurface * k + kChordCells * j + (s - 1);
                cells.centre[e] = c;
                cells.volume[e] = v;
                cells.planform[e] = a;
                V += v;
                S += c * v;
                planform += a;
                Splanform += c * a;
            }
        }
    }

    const bool byPlanform = !(V > 0.0);
    if (byPlanform) {
        V = planform;
        S = Splanform;
    }
    if (volume && !byPlanform) *volume = V;

    const double rho = V > 1e-11 ? volumeMass / V : 0.0;
    cog = V > 0.0 ? S / V : Vector3d();
    const double *weight = byPlanform ? cells.planform : cells.volume;
    for (int e = 0; e < count * kCellsPerSurface; ++e)
        AddPointInertia(rho * weight[e], cells.centre[e] - cog, Ixx, Iyy, Izz, Ixz);
}

void Wing::ComputeVolumeInertia(const FoilLookup &foils, double minPanelSize, Vector3d &cog, double &Ixx, double &Iyy,
                                double &Izz, double &Ixz, double *volume)
{
    AnalysisSettings3d settings;
    settings.MinPanelSize = minPanelSize;
    const BuiltObject built(nullptr, this, foils, settings, false);
    ComputeVolumeInertia(*built.wingSlots[0], cog, Ixx, Iyy, Izz, Ixz, volume);
}

void Wing::ComputeInertia(const FoilLookup &foils, double minPanelSize)
{
    Vector3d G;
    double Ixx = 0.0, Iyy = 0.0, Izz = 0.0, Ixz = 0.0;
    ComputeVolumeInertia(foils, minPanelSize, G, Ixx, Iyy, Izz, Ixz);

    CombinePointMasses(volumeMass, G, Ixx, Iyy, Izz, Ixz, pointMasses, pointMassPositions, totalMass, CoG, CoGIxx,
                       CoGIyy, CoGIzz, CoGIxz);
}
