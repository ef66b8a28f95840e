/*
 * Spreads the skin mass over the body in proportion to skin area and derives its mass centre and
 * inertia, then adds the point masses. ComputeVolumeInertia cuts the skin into strips along x, by
 * panels or by fixed slices depending on bodyType, and AddStrips turns them into the results.
 * ComputeInertia passes these to CombinePointMasses, which fills the body's own totals.
 */
#include "plane/Body.h"

#include "plane/Inertia.h"

#include <algorithm>
#include <cmath>

namespace {

// One skin strip, its mass concentrated on the symmetry plane at (x, 0, z).
struct Strip
{
    double m, x, z;
};

// The strips' mass centre and their inertia about it; strips carry no inertia of their own.
void AddStrips(const QList<Strip> &strips, double volumeMass, Vector3d &CoGv, double &Ixx, double &Iyy,
               double &Izz, double &Ixz)
{
    // The sums build on what is passed in, so the caller must zero the outputs first. y is left at
    // zero by symmetry.
    for (const Strip &s : strips) {
        CoGv.x += s.m * s.x;
        CoGv.z += s.m * s.z;
    }
    if (volumeMass > 1e-11)
        CoGv /= volumeMass;
    else
        CoGv = Vector3d();
    // Needs a second pass, since the distances are measured from the finished centre.
    for (const Strip &s : strips) AddPointInertia(s.m, Vector3d(s.x, 0.0, s.z) - CoGv, Ixx, Iyy, Izz, Ixz);
}

} // namespace

// Sums afresh instead of reading totalMass, which ComputeInertia sets.
double Body::TotalMass() const
{
    double m = volumeMass;
    for (double pm : pointMasses) m += pm;
    return m;
}

void Body::ComputeVolumeInertia(Vector3d &CoGv, double &Ixx, double &Iyy, double &Izz, double &Ixz) const
{
    CoGv = Vector3d();
    Ixx = Iyy = Izz = Ixz = 0.0;
    const int F = FrameCount();
    const int P = SideLineCount();
    QList<Strip> strips;

    if (bodyType == FlatPanels) {
        if (F < 2) return;
        const QList<Frame *> &frames = splineSurface.frames;
        auto at = [&](int i, int j) {
            const Vector3d &q = frames[i]->points[j];
            return Vector3d(frames[i]->position.x, q.y, q.z);
        };
        // Area of the right half only. Half the cross product of a quad's diagonals is its area: a
        // unit square gives 0.5 × 2 = 1.
        double A = 0.0;
        for (int i = 0; i + 1 < F; ++i)
            for (int j = 0; j + 1 < P; ++j)
                A += 0.5 * (at(i + 1, j + 1) - at(i, j)).cross(at(i, j + 1) - at(i + 1, j)).VAbs();
        // A skin without area carries no distributed mass anywhere: nothing to place.
        if (!(A > 0.0)) return;
        // Doubled for the mirrored half: 6 kg over a half area of 1.5 m² gives 2 kg/m².
        const double rho = volumeMass / (2.0 * A);
        for (int i = 0; i + 1 < F; ++i) {
            const int n = i < MaxFrames ? xPanels[i] : 0;
            if (n < 1) continue;
            const double xi = frames[i]->position.x, xn = frames[i + 1]->position.x;
            const double zi = frames[i]->CenterZ(), zn = frames[i + 1]->CenterZ();
            for (int k = 0; k < n; ++k) {
                // Fractions of the frame interval: with n = 4, strip k = 1 runs from 0.25 to 0.5
                // and its mass sits at 0.375.
                const double t0 = double(k) / n, t1 = double(k + 1) / n;
                auto Q = [&](int j, double t) { return at(i, j) * (1.0 - t) + at(i + 1, j) * t; };
                double area = 0.0;
                for (int j = 0; j + 1 < P; ++j)
                    area += 0.5 * (Q(j + 1, t1) - Q(j, t0)).cross(Q(j + 1, t0) - Q(j, t1)).VAbs();
                const double x = 0.5 * ((1.0 - t0) * xi + t0 * xn + (1.0 - t1) * xi + t1 * xn);
                const double z = 0.5 * ((1.0 - t0) * zi + t0 * zn + (1.0 - t1) * zi + t1 * zn);
                strips.append({2.0 * area * rho, x, z});
            }
        }
    } else if (bodyType == NURBS) {
        if (F < 1) return;
        constexpr int n = 19;
        const double x0 = splineSurface.frames.first()->position.x;
        const double dx = Length() / n;
        double L[n + 1];
        // One section more than strips, so that each strip has a length at both ends.
        for (int k = 0; k <= n; ++k) L[k] = SectionArcLength(x0 + k * dx);
        double A = 0.0;
        for (int k = 0; k < n; ++k) A += 0.5 * (L[k] + L[k + 1]) * dx;
        // The negated test also catches a NaN area, leaving the outputs at zero.
        if (!(A > 0.0)) return;
        // The same trapezium areas are used for the strips below, so their masses add up to
        // volumeMass.
        const double rho = volumeMass / A;
        for (int k = 0; k < n; ++k) {
            // Middle of the strip: for a 1.9 m body dx is 0.1, and the first strip sits 0.05 m
            // behind the nose.
            const double xm = x0 + k * dx + dx / 2.0;
            const double u = GetU(xm);
            Vector3d top, bottom;
            GetPoint(u, 0.0, true, top);
            GetPoint(u, 1.0, true, bottom);
            strips.append({0.5 * (L[k] + L[k + 1]) * dx * rho, xm, 0.5 * (top.z + bottom.z)});
        }
    } else {
        return;
    }
    AddStrips(strips, volumeMass, CoGv, Ixx, Iyy, Izz, Ixz);
}

void Body::ComputeInertia()
{
    Vector3d CoGv;
    double Ixx = 0.0, Iyy = 0.0, Izz = 0.0, Ixz = 0.0;
    ComputeVolumeInertia(CoGv, Ixx, Iyy, Izz, Ixz);

    CombinePointMasses(volumeMass, CoGv, Ixx, Iyy, Izz, Ixz, pointMasses, pointMassPositions, totalMass, CoG, CoGIxx,
                       CoGIyy, CoGIzz, CoGIxz);
}
