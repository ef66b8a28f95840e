#pragma once
// The stability layer bound to a panel engine: the pitching moment and trim from the engine's
// unit solutions, the pressure forces of a point, the total force and moment of any solution in
// any free-stream field, and the relaxation of the wake along the computed flow. The state,
// matrices and modes are those of StabilityAnalysis; the log goes to the engine's log.
//
// One PanelStability serves one engine and, like it, is not re-entrant.

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/StabilityAnalysis.h"

#include <functional>
#include <vector>

class PanelStability : public StabilityAnalysis
{
public:
    explicit PanelStability(PanelAnalysis &engine);

    PanelAnalysis &engine;

    // The profile drag coefficient of strip `strip` of engine wing slot `wing` at Reynolds
    // number re and lift coefficient cl, from the foils' polars; used by ComputeForces when the
    // polar is viscous. Without one the strips carry no viscous drag.
    std::function<double(int wing, int strip, double re, double cl)> sectionDrag;
    // Asks the views to redraw the moved wake.
    std::function<void()> refreshView;

    // Copies mass, density, reference area and span and the CoG's x from the engine's polar;
    // mac is the main wing's mean aerodynamic chord.
    void TakeReference(double mac, double lengthFactor = 1.0, int lengthUnit = 3);

    // ρ × the pitching moment about the CoG per unit dynamic pressure at alpha (degrees), from
    // the unit solutions uRHS and wRHS of the last FactorAndSolve.
    double ComputeCm(double alpha) const;
    // The zero-moment angle of ComputeCm into `alphaEq`; false when none is found or cancelled.
    bool FindZeroMomentAlpha();

    // The pressure force per unit dynamic pressure of a point's Cp, along lift and drag.
    void IntegratePressureForces(const double *cp, double alpha, double &lift, double &drag) const;

    // ρ × the total force and moment about the CoG of the strengths mu, sigma (panelCount
    // each) in the per-panel free stream vField (all x, then all y, then all z components),
    // strip by strip as the engine's CountPanels found them.
    // The far points do not move between calls: their velocity is taken from a cache of each
    // panel's influence there. The cache keeps a copy of the mesh it was built for: where only
    // some panels or far points moved (a deflected control) their entries are made again, where
    // the wake, the node count or the kernel settings differ the whole cache is.
    void ComputeForces(const double *mu, const double *sigma, double alpha, const double *vField,
                       Vector3d &force, Vector3d &moment);
    // ComputeForces of count states on the same mesh at once (the perturbations of the
    // derivatives), each result the same as its own call's.
    void ComputeForcesSet(int count, const double *const *mu, const double *const *sigma, const double *alpha,
                          const double *const *vField, Vector3d *force, Vector3d *moment);
    // Drops the cache at once (it is also checked at every call).
    void InvalidateFarField();
    // At most this many panel influences are cached; larger meshes evaluate the far points
    // directly at every call. 8e6 is 190 MB on thin surfaces, 380 MB on thick ones.
    size_t farFieldCacheLimit = size_t(8) * 1000 * 1000;
    bool useFarFieldCache = true;

    // Moves the wake nodes along the local flow of the first point, row by row from the
    // trailing edge, and rebuilds the wake panels.
    void RelaxWake();

    // Integrates from LA to the x of TA in steps of about 0.05 along the normalised local
    // velocity; returns the new TA, whose x is that of the old one. A panel shorter than one
    // step takes none and keeps its node.
    static Vector3d RelaxNode(const Vector3d &LA, const Vector3d &TA,
                              const std::function<Vector3d(const Vector3d &)> &velocity);

    // The number of wake iterations per angle: the "MaxWakeIter" setting held to 1..50 when the
    // polar rolls its wake up, else one.
    static int WakeIterationCount(bool wakeRollUp, int maxWakeIter);

private:
    // Far point of each panel that takes a far-field velocity (-1 for the others).
    void placeFarPoints();
    // Brings the cache up to the current mesh and far points.
    void updateFarField();
    // The influences of the panels flagged in `panelMoved` (all when null) at far point k.
    void fillFarRow(size_t k, const std::vector<char> *panelMoved);
    // The velocity at far point k of count (at most FarGroup) states.
    static constexpr int FarGroup = 6;
    void farVelocities(int k, int count, const double *const *mu, const double *const *sigma, Vector3d *V) const;
    // The force and moment of one state from its far-point velocities.
    void forcesFrom(const Vector3d *farV, const double *mu, double alpha, const double *vField, Vector3d &force,
                    Vector3d &moment) const;

    std::vector<Vector3d> m_Far;
    std::vector<int> m_FarOf;
    std::vector<Vector3d> m_FarV;           // this call's velocity of each state at each far point
    struct Influence
    {
        double x, y, z; // no initialiser: the cache is written whole before it is read
    };
    using InfluenceTable = std::vector<Influence, PanelAnalysis::UninitialisedAllocator<Influence>>;
    InfluenceTable m_MuInfluence;    // far point k, panel p at k * panelCount + p
    InfluenceTable m_SigmaInfluence; // likewise, empty on thin surfaces
    std::vector<Vector3d> m_CachedFar;
    // The mesh and kernel settings the cache was built for.
    MeshSnapshot m_CachedMesh;
    std::vector<Panel> m_CachedWakePanels;
    std::vector<Vector3d> m_CachedWakeNodes;
    std::vector<PanelAnalysis::ShedTerm> m_CachedShed;
    KernelKey m_CachedKernels;
    std::vector<Vector3d> m_WakeWork;
    bool m_Cached = false;
};
