#pragma once
// Velocity and potential that one singularity element of unit strength induces at a field point:
// straight vortex segments (horseshoes and closed rings of the vortex lattice) and flat
// quadrilateral panels of uniform source or doublet strength (thick surfaces, bodies, wakes).
//
// Vortex kernels include the factor 1/(4π); the panel kernels leave it out, and give the
// "velocity" as minus the gradient of their potential, the convention the influence system and
// the strengths share. They allocate nothing and keep no state, so they are safe to call from
// several threads at once.

#include "core/Vector3d.h"

namespace SingularityKernels {

// The value of π the whole panel method uses, so that results match stored ones bit for bit.
constexpr double PI = 3.14159265358979;
constexpr double FourPI = 12.56637061435916;

// Vortex core radius from the "CoreSize" setting: 0.0001 m when the setting is not above 1e-10.
double VortexCore(double coreSetting);
// Panel-kernel core radius from the same setting: 0 in that case.
double PanelCore(double coreSetting);

// Adds the velocity of a unit vortex segment from P to Q at C, unless C lies within the core
// (squared distance from the segment's line not above core²).
void AddVortexSegment(const Vector3d &P, const Vector3d &Q, const Vector3d &C, double core, Vector3d &V);

// A unit horseshoe: bound segment A→B (only when bAll), trailing lines from 1e10 m downstream
// along +x into A and out of B to 1e10 m downstream. V is cleared first.
void HorseshoeVortexVelocity(const Vector3d &A, const Vector3d &B, const Vector3d &C, double core, Vector3d &V,
                             bool bAll);

// A unit closed ring LB → TB → TA → LA → LB. V is cleared first.
void VortexRingVelocity(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB,
                        const Vector3d &C, double core, Vector3d &V);

// A flat quadrilateral as the panel kernels see it: its corners in the walking order (already
// chosen for the panel's skin), centroid, unit normal, in-plane unit axes e1 (`mVector`) and
// e2 (`lVector`), area and size (half chord + half span).
struct Quad
{
    const Vector3d *corner[4] = {nullptr, nullptr, nullptr, nullptr};
    Vector3d centre;
    Vector3d normal;
    Vector3d e1, e2;
    double area = 0.0;
    double size = 0.0;
    // The smaller of the half chord and the half span: what the near-field tolerances compare
    // with, so that a long narrow panel does not swallow its close neighbours. 0: size.
    double length = 0.0;
};

// Tolerances of the panel kernels: a point closer than eps panel lengths to the panel's plane
// counts as lying in it; beyond farFieldFactor sizes the panel acts as a point singularity. The
// core is a length (the user's setting).
struct PanelTolerances
{
    double core = 0.0;
    double eps = 1.0e-7;
    double farFieldFactor = 10.0;
};

// Beyond farFieldFactor sizes a panel acts as a point singularity of its area at its centroid:
// the velocities of the unit source and doublet there, d = C − centroid, r = |d|, dn = d·normal.
inline Vector3d FarSourceVelocity(const Vector3d &d, double r, double area)
{
    return d * (area / (r * r * r));
}
inline Vector3d FarDoubletVelocity(const Vector3d &d, double r, double dn, const Vector3d &normal, double area)
{
    const double r2 = r * r, r3 = r2 * r;
    return (d * (3.0 * dn) - normal * r2) * (area / (r3 * r2));
}

// Uniform unit source: potential and velocity (V = −∇φ) at C. Both are cleared first.
void QuadSourceInfluence(const Vector3d &C, const Quad &q, const PanelTolerances &tol, Vector3d &V, double &phi);

// Uniform unit doublet: potential (−2π at the panel's own centroid) and velocity at C.
void QuadDoubletInfluence(const Vector3d &C, const Quad &q, const PanelTolerances &tol, Vector3d &V, double &phi);

} // namespace SingularityKernels
