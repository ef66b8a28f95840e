/*
 * Solves the flow about a meshed plane with a vortex lattice on thin surfaces or with source and
 * doublet panels on thick ones, over a sweep of angle or of speed. SetPolar and SetMesh come
 * first; AlphaLoop or QInfLoop then counts the strips, sizes the tables, builds one influence
 * matrix and solves it for two unit streams, along x and along z. Each point combines these two
 * solutions and is scaled to its speed before its pressures, strip forces and coefficients are
 * found. The steps hand results on through shared per-point tables, so their order matters.
 * Influences kept from an earlier solve are reused where neither mesh nor kernel settings changed.
 */
#include "analysis3d/PanelAnalysis.h"

#include "analysis3d/SingularityKernels.h"
#include "analysis3d/PanelMesh.h"
#include "core/LinearSolvers.h"
#include "core/TaskFeedback.h"
#include "core/Streams.h"
#include "foil/PolarInterpolation.h"
#include "plane/Body.h"
#include "plane/Surface.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <new>
#include <cstring>
#include <atomic>
#include <chrono>
#include <complex>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr double PI = SingularityKernels::PI;
constexpr double FourPI = SingularityKernels::FourPI;
// The kernels leave out 1 / 4π, so the source strengths carry it, and a doublet strength is
// multiplied by FourPI where a circulation or a speed is needed.
constexpr double OneOverFourPI = 0.07957747154594776;

inline double toRad(double deg) { return deg * PI / 180.0; }

// The mean of 1 / c over the straight segment from c0 to c1 (d = c1 - c0): Log(c1 / c0) / d, or,
// far from the segment, with m its middle and x = d / 2m, (1 / m)(1 + x²/3 + x⁴/5 + …), whose
// seven terms below |x| = 0.05 give it to the last bit at a fraction of the logarithm's cost.
std::complex<double> meanInverse(std::complex<double> c0, std::complex<double> c1, std::complex<double> d)
{
    const std::complex<double> m = 0.5 * (c0 + c1);
    // std::norm gives the squared magnitude, so 0.01 here means |d| below a tenth of |m|, which is
    // |x| below 0.05. With m = 10 and d = 0.9 the test reads 0.81 < 1 and x is 0.045, so the
    // series is used.
    if (std::norm(d) < 0.01 * std::norm(m)) {
        const std::complex<double> x = d / (2.0 * m), x2 = x * x;
        const std::complex<double> series =
            1.0 + x2 * (1.0 / 3.0 + x2 * (1.0 / 5.0 + x2 * (1.0 / 7.0 + x2 * (1.0 / 9.0 + x2 * (1.0 / 11.0 + x2 / 13.0)))));
        return series / m;
    }
    // A straight segment that misses the origin is seen from it under less than half a turn, so
    // the principal value of the logarithm is the right branch. The caller must keep c0, c1 and d
    // away from zero.
    return std::log(c1 / c0) / d;
}

// Σ strength × weight × (the mean of 1 / conj(z - at) over the segment s0 s1 of the far plane,
// less its value at E) over the legs of another sheet; weight(leg, conj(E - at), segment length)
// is 0 for a leg left at its point value. A leg on the segment's end is a neighbour's: its
// point value stands. False when no leg is taken.
template <typename Leg, typename Weight>
bool meanLessPoint(std::complex<double> s0, std::complex<double> s1, std::complex<double> E, const std::vector<Leg> &legs,
                   const Weight &weight, std::complex<double> &sum)
{
    const std::complex<double> d = std::conj(s1 - s0);
    const double length = std::abs(d);
    // Written as a negated test so that a NaN length is turned away together with a zero one; the
    // division by d further on needs this.
    if (!(length > 0.0)) return false;
    // Most legs are far enough for the mean's series.
    const double near2 = 1e-4 * length * length;
    bool any = false;
    for (const Leg &leg : legs) {
        const std::complex<double> cE = std::conj(E - leg.at);
        // A leg exactly at E has no finite point value to take away, so it is passed over before 1
        // / cE is formed.
        if (std::norm(cE) == 0.0) continue;
        const double w = weight(leg, cE, length);
        if (!(w > 0.0)) continue;
        const std::complex<double> c0 = std::conj(s0 - leg.at), c1 = std::conj(s1 - leg.at);
        // Both sides are squared lengths: 1e-4 stands for a hundredth of the segment's length. On
        // a segment 0.5 long, a leg closer than 0.005 to either end is left at its point value.
        if (std::norm(c0) < near2 || std::norm(c1) < near2) continue;
        any = true;
        const std::complex<double> mean = meanInverse(c0, c1, d);
        // Only the difference between mean and point value is summed, because the caller adds it
        // to a velocity that already holds the point value. Adding the mean itself would count the
        // leg twice.
        sum += leg.strength * w * (mean - 1.0 / cE);
    }
    return any;
}

} // namespace

PanelAnalysis::PanelAnalysis() = default;

// Turns a negative, infinite or NaN size into 0 and leaves a positive one alone: -0.001 gives 0,
// 0.001 stays 0.001.
double PanelAnalysis::ClampCoreSize(double value)
{
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

// Holds a fraction within 0 to 1, so 1.3 becomes 1. The finite test has to come first, since
// std::clamp would hand a NaN back unchanged; a NaN or infinite value takes the fallback instead.
double PanelAnalysis::ClampChordFraction(double value, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : fallback;
}

void PanelAnalysis::UpdateOutput(const QString &text)
{
    TaskFeedback::Log(feedback, text);
}

bool PanelAnalysis::cancelled() const
{
    return TaskFeedback::Canceled(feedback);
}

// Adds at most what is left below progressCeiling and never steps back. With the ceiling at 100
// and progress at 98, a step of 5 adds 2, and later steps add nothing.
void PanelAnalysis::AddProgress(double step)
{
    if (!feedback) return;
    const double room = progressCeiling - feedback->progress();
    const double add = std::min(step, room);
    if (add > 0.0) feedback->addProgress(add);
}

void PanelAnalysis::SetProgress(double value)
{
    if (feedback) feedback->setProgress(value);
}

PanelAnalysis::Cores PanelAnalysis::cores(double setting) const
{
    // The lattice's core is set for a model of a metre's chord and goes with the model's size, so
    // that a wing and its scaled copy have the same coefficients.
    const double c = polar.refChord;
    // A reference chord that is zero, negative or not finite leaves the core unscaled instead of
    // making it vanish or turn into NaN.
    const double scale = std::isfinite(c) && c > 0.0 ? c : 1.0;
    // Only the vortex core follows the chord. With a chord of 0.2 the lattice's core is a fifth of
    // its value for a chord of 1, while the panel core is passed on as the setting gives it.
    return Cores{SingularityKernels::VortexCore(setting) * scale, SingularityKernels::PanelCore(setting)};
}

// ---------------------------------------------------------------------------------------------
// Storage

bool PanelAnalysis::PrepareStorage(int nPoints)
{
    // Every table is checked before anything is written into the arrays sized from it.
    if (panelCount < 0 || panelCount > MaxPanels || nodeCount < 0 || nodeCount > MaxNodes || wakeSize < 0
        || wakeSize > MaxPanels || wakeNodeCount < 0 || wakeNodeCount > MaxNodes || nPoints < 1
        || nPoints > MaxPoints || wakeColumnCount < 0 || wakeColumnCount > MaxPanels) {
        UpdateOutput(QObject::tr("      The mesh exceeds the engine's capacity: %1 panels, %2 nodes, %3 wake "
                                 "panels, %4 wake nodes, %5 points\n")
                         .arg(panelCount)
                         .arg(nodeCount)
                         .arg(wakeSize)
                         .arg(wakeNodeCount)
                         .arg(nPoints));
        warning = true;
        return false;
    }
    // A failed allocation ends here as a logged message, a warning and a false result, so the
    // loops can stop before they touch a table that was not made.
    try {
        return AllocateStorage(nPoints);
    } catch (const std::bad_alloc &) {
        // Held as a double so that n × n cannot overflow. For 1000 panels with a wake and 10
        // points: (1e6 × 2 + 6 × 10 × 1000) × 8 / 1e6 gives 16.48, reported as 16 MB.
        const double n = std::max(panelCount, 1);
        UpdateOutput(QObject::tr("      Not enough memory for the influence matrix and results of %1 panels "
                                 "(about %2 MB)\n")
                         .arg(panelCount)
                         .arg(int((n * n * (wakeSize > 0 ? 2.0 : 1.0) + 6.0 * nPoints * n) * 8.0 / 1.0e6)));
        warning = true;
        return false;
    }
}

// Points the work arrays at lent or own memory and grows the per-panel, per-point and per-strip
// tables. It reads stationStride, so CountPanels has to run first for the mesh in hand.
bool PanelAnalysis::AllocateStorage(int nPoints)
{
    const size_t n = size_t(std::max(panelCount, 1));
    const size_t perPoint = size_t(nPoints) * n;
    // A lent array is the module's, sized for the largest mesh; an own one grows as needed.
    auto ownOrLent = [](double *&array, auto &own, size_t need) {
        // An array that points anywhere but into the own vector is lent and is used as it is, with
        // no check of its size: the lender has to make it large enough for this mesh.
        if (array && array != own.data()) return;
        // A resize may move the vector's data, so the pointer is set again after it in every case.
        if (own.size() < need) own.resize(need);
        array = own.data();
    };
    ownOrLent(aij, ownMatrix, n * n);
    // The wake's matrix too, so that a run never meets a failed allocation half-way.
    if (wakeSize > 0) ownOrLent(aijWake, ownWakeMatrix, n * n);
    // Room for two solutions one after the other at the least, because FactorAndSolve writes both
    // unit solutions here, the second one starting at element n.
    ownOrLent(rhsWork, ownRhsWork, std::max(2 * perPoint, 2 * n));
    ownOrLent(rhsRef, ownRhsRef, perPoint);
    // The tables grow and are never shrunk, so after a larger mesh they are longer than this run
    // needs. Point i starts at i × panelCount; a table's own size must not be taken for the stride
    // or for the number of valid entries.
    for (auto *v : {&sigma, &mu, &cp})
        if (v->size() < perPoint) v->resize(perPoint, 0.0);
    if (sigmaCopy.size() < perPoint) sigmaCopy.resize(perPoint);
    for (auto *v : {&uRHS, &vRHS, &wRHS, &pRHS, &qRHS, &rRHS, &cRHS, &uWake, &wWake})
        if (v->size() < n) v->resize(n, 0.0);
    if (uVl.size() < n) uVl.resize(n);
    if (wVl.size() < n) wVl.resize(n);
    if (pivot.size() < n) pivot.resize(n);
    const size_t stations = size_t(nPoints) * MaxWings * size_t(stationStride);
    for (auto *v : {&stationA, &stationB, &stationC})
        if (v->size() < stations) v->resize(stations, 0.0);
    for (auto *v : {&stripForces, &stripVi})
        if (v->size() < stations) v->resize(stations);
    if (wingForces.size() < size_t(nPoints) * MaxWings) wingForces.resize(size_t(nPoints) * MaxWings);
    if (wingIDrag.size() < size_t(nPoints) * MaxWings) wingIDrag.resize(size_t(nPoints) * MaxWings, 0.0);
    return true;
}

// Counts the left-hand panels and splits each wing into chordwise strips, from which every later
// strip loop takes its ranges. It also zeroes the strip results and sets stationStride, so it
// belongs before PrepareStorage.
void PanelAnalysis::CountPanels()
{
    halfPanelCount = 0;
    // An impossible panel count is not reported here: the strips stay as they were, and
    // PrepareStorage then refuses the run.
    if (panelCount < 0 || panelCount > MaxPanels || !panels) return;
    for (int p = 0; p < panelCount; ++p)
        if (panels[p].isLeftPanel) ++halfPanelCount;

    // A strip starts at its trailing panel: the mean-surface one on thin surfaces, the lower-skin
    // one on thick ones (whose strip then runs round the section to the upper trailing panel).
    for (PanelWing &w : wings) {
        w.stripFirstPanel.clear();
        w.stripPanelCount.clear();
        const int end = std::min(panelCount, w.firstPanel + w.panelCount);
        // The loop has no step of its own; each branch moves p, past a whole strip or past one
        // panel. A new branch that left p alone would never end.
        for (int p = w.firstPanel; p < end;) {
            const Panel &panel = panels[p];
            // Panels must be numbered from the trailing edge forward within a strip. On a thin
            // wing with trailing panels 0 and 5, the first strip is panels 0 to 4, a count of 5.
            if (panel.isTrailing && (panel.position == PanelMeanSurface || panel.position == PanelLowerSkin)) {
                int q = p + 1;
                if (panel.position == PanelMeanSurface) {
                    while (q < end && panels[q].position == PanelMeanSurface && !panels[q].isTrailing) ++q;
                } else {
                    while (q < end && !(panels[q].position == PanelUpperSkin && panels[q].isTrailing)) ++q;
                    // q stands on the upper trailing panel, which still belongs to the strip,
                    // hence the extra step. A strip with its lower trailing panel at 10 and its
                    // upper one at 17 ends at 18 and has 8 panels; std::min holds an unfinished
                    // strip within the wing.
                    q = std::min(end, q + 1);
                }
                w.stripFirstPanel.push_back(p);
                w.stripPanelCount.push_back(q - p);
                p = q;
            } else {
                ++p; // tip patches
            }
        }
        w.stationCount = int(w.stripFirstPanel.size());
        const size_t s = size_t(w.stationCount);
        for (auto *v : {&w.stripArea, &w.inducedAngle, &w.stripCl, &w.inducedCd, &w.profileCd, &w.xCP, &w.cmGeom,
                        &w.bendingMoment, &w.stripRe, &w.xTrTop, &w.xTrBottom})
            v->assign(s, 0.0);
        w.inducedVelocity.assign(s, Vector3d());
        w.stripForce.assign(s, Vector3d());
    }
    // Each wing's slot in the per-point station tables is as long as the longest wing needs, so
    // that a wing of more than 250 strips neither loses strips nor writes into the next slot.
    stationStride = MaxStations;
    for (const PanelWing &w : wings) stationStride = std::max(stationStride, w.stationCount);
}

// ---------------------------------------------------------------------------------------------
// Kernels

void PanelAnalysis::HorseshoeVortexVelocity(const Vector3d &A, const Vector3d &B, const Vector3d &C, Vector3d &V,
                                            bool bAll) const
{
    SingularityKernels::HorseshoeVortexVelocity(A, B, C, vortexCore(), V, bAll);
}

void PanelAnalysis::VortexRingVelocity(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA,
                                       const Vector3d &TB, const Vector3d &C, Vector3d &V) const
{
    SingularityKernels::VortexRingVelocity(LA, LB, TA, TB, C, vortexCore(), V);
}

void PanelAnalysis::VortexInfluenceAt(int p, const Vector3d &C, Vector3d &V, bool bAll) const
{
    VortexInfluenceAt(p, C, V, bAll, cores());
}

// Gives the velocity of a unit-strength lattice panel. On VLM1 it is one horseshoe; otherwise it
// is a ring that reaches back to the bound vortex of the panel behind, and a trailing panel adds a
// horseshoe downstream. With bAll false the rings are left out and only the trailing horseshoe of
// the ring lattice counts.
void PanelAnalysis::VortexInfluenceAt(int p, const Vector3d &C, Vector3d &V, bool bAll, const Cores &c) const
{
    using SingularityKernels::HorseshoeVortexVelocity;
    using SingularityKernels::VortexRingVelocity;
    const Panel &panel = panels[p];
    V = Vector3d();
    if (polar.vlm1) {
        HorseshoeVortexVelocity(panel.vortexA, panel.vortexB, C, c.vortex, V, bAll);
        return;
    }
    if (!panel.isTrailing) {
        if (bAll && panel.index > 0) {
            // Relies on panel index - 1 being the next panel towards the trailing edge of the same
            // strip. Numbering the panels the other way would close each ring on the wrong
            // neighbour.
            const Panel &behind = panels[panel.index - 1];
            VortexRingVelocity(panel.vortexA, panel.vortexB, behind.vortexA, behind.vortexB, C, c.vortex, V);
        }
        return;
    }
    const Vector3d &TA = nodes[panel.nodeTA];
    const Vector3d &TB = nodes[panel.nodeTB];
    const Vector3d P1 = TrailingLegEnd(panel.vortexA, TA);
    const Vector3d P2 = TrailingLegEnd(panel.vortexB, TB);
    if (bAll) VortexRingVelocity(panel.vortexA, panel.vortexB, P1, P2, C, c.vortex, V);
    Vector3d Vh;
    // The horseshoe starts at P1 and P2, where the ring in front of it ends, so the circulation
    // goes on downstream without a gap.
    HorseshoeVortexVelocity(P1, P2, C, c.vortex, Vh, bAll);
    V += Vh;
}

namespace {

// The kernels' view of a panel: corners walked LA, TA, TB, LB on the mean surface and upper
// skins, LB, TB, TA, LA on the lower skin.
SingularityKernels::Quad quadOf(const Panel &panel, const Vector3d *table)
{
    // The corners are kept as addresses in the node table, so the quad is to be used at once and
    // not stored beyond a change of that table.
    SingularityKernels::Quad q;
    // Depends on the order of the position values: the lower skin has to come below
    // PanelMeanSurface. Walking its corners the other way round changes the sense of the circuit.
    if (panel.position >= PanelMeanSurface) {
        q.corner[0] = &table[panel.nodeLA];
        q.corner[1] = &table[panel.nodeTA];
        q.corner[2] = &table[panel.nodeTB];
        q.corner[3] = &table[panel.nodeLB];
    } else {
        q.corner[0] = &table[panel.nodeLB];
        q.corner[1] = &table[panel.nodeTB];
        q.corner[2] = &table[panel.nodeTA];
        q.corner[3] = &table[panel.nodeLA];
    }
    q.centre = panel.collPoint;
    q.normal = panel.normal;
    q.e1 = panel.mVector;
    q.e2 = panel.lVector;
    q.area = panel.area;
    q.size = panel.size;
    q.length = std::min(panel.halfChord, panel.halfSpan);
    return q;
}

} // namespace

void PanelAnalysis::QuadSourceInfluence(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi) const
{
    const SingularityKernels::PanelTolerances tol{panelCore(), eps, farFieldFactor};
    SingularityKernels::QuadSourceInfluence(C, quadOf(panel, nodes), tol, V, phi);
}

// bWake picks the node table. A wake panel's node numbers count in wakeNodes and a surface panel's
// in nodes, so a flag that does not fit the panel would read corners of some other place.
void PanelAnalysis::QuadDoubletInfluence(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi,
                                         bool bWake) const
{
    const SingularityKernels::PanelTolerances tol{panelCore(), eps, farFieldFactor};
    SingularityKernels::QuadDoubletInfluence(C, quadOf(panel, bWake ? wakeNodes : nodes), tol, V, phi);
}

void PanelAnalysis::SourceInfluenceAt(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi) const
{
    SourceInfluenceAt(C, panel, V, phi, cores());
}

void PanelAnalysis::SourceInfluenceAt(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi,
                                      const Cores &c) const
{
    const SingularityKernels::PanelTolerances tol{c.panel, eps, farFieldFactor};
    SingularityKernels::QuadSourceInfluence(C, quadOf(panel, nodes), tol, V, phi);
    // The ground is a mirror plane at z = -groundHeight. Instead of mirroring the panel, the point
    // is mirrored and the vertical velocity turned round. With a height of 2 and C.z = 0.5 the
    // mirrored point lies at -4.5, as far below the plane as C is above it.
    if (polar.groundEffect) {
        Vector3d Vg;
        double phiG;
        SingularityKernels::QuadSourceInfluence(Vector3d(C.x, C.y, -2.0 * polar.groundHeight - C.z),
                                                quadOf(panel, nodes), tol, Vg, phiG);
        V.x += Vg.x;
        V.y += Vg.y;
        V.z -= Vg.z;
        phi += phiG;
    }
}

void PanelAnalysis::DoubletInfluenceAt(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi, bool bWake,
                                       bool bAll) const
{
    DoubletInfluenceAt(C, panel, V, phi, bWake, bAll, cores());
}

// Sends a thick or wake panel to the doublet kernel and a thin one to the vortex lattice, then
// adds the ground's image in the same way as for a source. With bWake set, the panel has to be one
// of wakePanels.
void PanelAnalysis::DoubletInfluenceAt(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi, bool bWake,
                                       bool bAll, const Cores &c) const
{
    const SingularityKernels::PanelTolerances tol{c.panel, eps, farFieldFactor};
    auto once = [&](const Vector3d &P, Vector3d &Vo, double &phio) {
        if (panel.position != PanelMeanSurface || panel.isWakePanel) {
            SingularityKernels::QuadDoubletInfluence(P, quadOf(panel, bWake ? wakeNodes : nodes), tol, Vo, phio);
        } else {
            VortexInfluenceAt(panel.index, P, Vo, bAll, c);
            // The lattice gives a velocity but no potential. A row that is solved on the potential
            // therefore gets nothing from a thin panel.
            phio = 0.0;
        }
    };
    once(C, V, phi);
    if (polar.groundEffect) {
        Vector3d Vg;
        double phiG;
        once(Vector3d(C.x, C.y, -2.0 * polar.groundHeight - C.z), Vg, phiG);
        V.x += Vg.x;
        V.y += Vg.y;
        V.z -= Vg.z;
        phi += phiG;
    }
}

template <typename Strength, int K>
void PanelAnalysis::inducedVelocities(const Vector3d &C, const Strength *const *muPoint, const Strength *const *sigmaPoint,
                                      Vector3d *V, bool bAll, const Cores &c) const
{
    // One kernel call per panel serves the K solutions; each sum keeps its own order.
    for (int k = 0; k < K; ++k) V[k] = Vector3d();
    // After a cancel the velocities are returned as zero, which looks like a valid result. Callers
    // have to test the flag before they keep what they got.
    if (panelCount < 1 || cancelled()) return;
    Vector3d T;
    double phi;
    // Walks the whole mesh, both halves of a symmetric one, without mirroring anything. The
    // strengths must therefore be given for every panel, as FactorAndSolve leaves them after
    // copying the solved half to its twins.
    for (int p = 0; p < panelCount; ++p) {
        const Panel &panel = panels[p];
        if (panel.position != PanelMeanSurface) {
            SourceInfluenceAt(C, panel, T, phi, c);
            for (int k = 0; k < K; ++k) V[k] += T * double(sigmaPoint[k][p]);
        }
        DoubletInfluenceAt(C, panel, T, phi, false, bAll, c);
        for (int k = 0; k < K; ++k) V[k] += T * double(muPoint[k][p]);
        if (panel.isTrailing && panel.position != PanelMeanSurface && panel.wakePanel >= 0) {
            // Both trailing panels of a strip go through the same wake column, one with each sign,
            // so the column ends up with the upper shed doublet less the lower. With 0.5 above and
            // 0.2 below it carries 0.3.
            const double sign = panel.position == PanelLowerSkin ? -1.0 : 1.0;
            int first, last;
            ShedRange(panel, first, last);
            for (int w = first; w < last; ++w) {
                DoubletInfluenceAt(C, wakePanels[w], T, phi, true, bAll, c);
                for (int k = 0; k < K; ++k) V[k] += T * (sign * ShedDoublet(p, muPoint[k]));
            }
        }
    }
}

void PanelAnalysis::InducedVelocityAt(const Vector3d &C, const double *muPoint, const double *sigmaPoint, Vector3d &V,
                                      bool bAll) const
{
    inducedVelocities<double, 1>(C, &muPoint, &sigmaPoint, &V, bAll, cores());
}

void PanelAnalysis::InducedVelocityAtF(const Vector3d &C, const float *muPoint, const float *sigmaPoint, Vector3d &V,
                                       bool bAll) const
{
    inducedVelocities<float, 1>(C, &muPoint, &sigmaPoint, &V, bAll, cores());
}

// The same sum with a core setting given by the caller, so that the velocity can be evaluated with
// another core than the one cores() takes by default.
void PanelAnalysis::InducedVelocityAtF(const Vector3d &C, const float *muPoint, const float *sigmaPoint, Vector3d &V,
                                       bool bAll, double coreSetting) const
{
    inducedVelocities<float, 1>(C, &muPoint, &sigmaPoint, &V, bAll, cores(coreSetting));
}

// ---------------------------------------------------------------------------------------------
// Influence system

void MeshSnapshot::Take(const PanelAnalysis &e)
{
    // Copies panels and nodes by value. The mesh arrays are changed in place when a control moves,
    // and only a separate copy lets Moved tell what changed.
    panels.assign(e.panels, e.panels + std::max(e.panelCount, 0));
    if (e.nodes)
        nodes.assign(e.nodes, e.nodes + std::max(e.nodeCount, 0));
    else
        nodes.clear();
}

void MeshSnapshot::Clear()
{
    panels.clear();
    nodes.clear();
}

// Marks the panels whose influence may differ from the snapshot's and returns how many there are,
// or -1 when the two meshes cannot be matched panel by panel. After -1 the marks are not filled in
// and must not be read.
int MeshSnapshot::Moved(const PanelAnalysis &e, std::vector<char> &moved) const
{
    const int n = e.panelCount;
    const size_t nodeCount = e.nodes ? size_t(std::max(e.nodeCount, 0)) : 0;
    if (!e.panels || panels.size() != size_t(std::max(n, 0)) || nodes.size() != nodeCount) return -1;
    // Compares bytes, not numbers with a tolerance. A difference that means nothing, such as 0
    // against -0, costs a recomputation, but equal bytes are equal values and can be reused.
    const auto differs = [](const void *a, const void *b, size_t size) { return std::memcmp(a, b, size) != 0; };
    std::vector<char> nodeMoved(nodeCount, 0);
    for (size_t i = 0; i < nodeCount; ++i) nodeMoved[i] = differs(&nodes[i], &e.nodes[i], sizeof(Vector3d));
    std::vector<char> own(size_t(n), 0);
    for (int p = 0; p < n; ++p) own[size_t(p)] = differs(&panels[size_t(p)], &e.panels[p], sizeof(Panel));
    const auto node = [&](int i) { return i >= 0 && size_t(i) < nodeCount && nodeMoved[size_t(i)]; };
    moved.assign(size_t(n), 0);
    int count = 0;
    for (int p = 0; p < n; ++p) {
        const Panel &P = e.panels[p];
        // A panel's own record can be unchanged while one of its corners moved, and the kernels
        // read the corners from the node table, so a moved node marks each panel that uses it.
        bool m = own[size_t(p)] || node(P.nodeLA) || node(P.nodeLB) || node(P.nodeTA) || node(P.nodeTB);
        // A ring reaches to the bound vortex of the panel behind it. If panel 4 changes, panel 5
        // has to be marked as well, though its own record and nodes are the same.
        if (!m && P.index > 0 && P.index <= n) m = own[size_t(P.index - 1)];
        moved[size_t(p)] = m;
        count += m;
    }
    return count;
}

// Runs row(0) to row(count - 1) on several threads and returns once all of them have ended. Rows
// run in no fixed order, so a row may write only to places of its own. It must not throw either:
// an exception that leaves a std::thread ends the program. After a cancel some rows have not been
// run.
void PanelAnalysis::ParallelRows(int count, double progressShare, const std::function<void(int)> &row)
{
    if (count < 1) return;
    using Clock = std::chrono::steady_clock;
    constexpr auto interval = std::chrono::milliseconds(20);
    // At least one worker and never more than there are rows: 3 rows on 8 threads start 3 workers.
    const int threads = std::max(1, std::min(SolverThreads(), count));
    // The calling thread only reports progress and watches the cancel flag, so that a long row
    // never holds a Cancel back.
    std::atomic<int> next(0), done(0);
    std::atomic<bool> stop(false);
    std::mutex mutex;
    std::condition_variable finished;
    int running = threads;
    const auto work = [&] {
        // The atomic increment gives each row number to one worker only. The test of stop comes
        // after a number is taken, so the row given up then is never run and its results stay as
        // they were.
        for (int r = next++; r < count && !stop; r = next++) {
            row(r);
            ++done;
        }
    };
    // The workers start once for all the rows: a block of rows that waited for every worker
    // would wait for the slowest of them each time on a busy machine.
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            work();
            // The count goes down under the mutex that the waiting thread holds while it checks
            // it; otherwise the last notification could fall between its check and its sleep.
            std::lock_guard<std::mutex> lock(mutex);
            if (--running == 0) finished.notify_one();
        });
    // A cancel stops the workers after their row.
    int reported = 0;
    Clock::time_point last = Clock::now();
    const auto report = [&] {
        const int d = done;
        AddProgress(progressShare * (d - reported) / count);
        reported = d;
        last = Clock::now();
        if (cancelled()) stop = true;
    };
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            // Wakes at the end of the work or after 20 ms, whichever comes first. The predicate
            // keeps a spurious wake-up from being taken for the end.
            if (finished.wait_until(lock, last + interval, [&] { return running == 0; })) break;
            // The lock is let go during the report, so that a worker that finishes does not wait
            // for a slow feedback.
            lock.unlock();
            report();
            lock.lock();
        }
    }
    for (std::thread &t : pool) t.join();
    // Counts the rows finished since the last timed report. With a share of 10 over 200 rows, 50
    // rows not yet reported add 10 × 50 / 200 = 2.5.
    report();
}

// Chooses between threads and a plain loop. The plain loop does not look at the cancel flag and
// reports its progress in one step, so it suits rows that do little work.
void PanelAnalysis::Rows(bool parallel, int count, double progressShare, const std::function<void(int)> &row)
{
    if (parallel) {
        ParallelRows(count, progressShare, row);
        return;
    }
    for (int r = 0; r < count; ++r) row(r);
    AddProgress(progressShare);
}

// Fills aij with one row for each solved panel's boundary condition and one column for each solved
// panel's unit doublet. The wake is not in it: on thick panels AddWakeTermsToSystem adds that
// before the matrix is factored.
void PanelAnalysis::BuildInfluenceMatrix()
{
    UpdateOutput("      Creating the influence matrix...\n");
    if (panelCount < 1 || cancelled()) return;
    const int n = SystemSize();
    // Translates system numbers into panel numbers. The other methods that fill the system build
    // the same list in ascending panel order, and FactorAndSolve counts the same way, so a change
    // of order here has to be made in all of them.
    std::vector<int> solved;
    solved.reserve(size_t(n));
    for (int i = 0; i < panelCount; ++i)
        if (IsSolved(i)) solved.push_back(i);
    // A stability run keeps the matrix (the factors overwrite it): at its next control value
    // only the entries of the panels the controls moved are made again.
    const bool keep = keepInfluences && size_t(n) * size_t(n) <= SourceCacheLimit;
    std::vector<char> moved;
    // The order of the tests matters: Moved comes last and fills the marks only if the shape and
    // the kernel settings agree. Where reuse is false the marks may be empty, which is why each
    // later access tests reuse first.
    const bool reuse = keep && matrixRows.valid && matrixRows.A.size() == size_t(n) * size_t(n)
                    && matrixRows.kernels == CurrentKernelKey() && matrixRows.mesh.Moved(*this, moved) >= 0;
    // Marked invalid before any row is written. A run cancelled half-way then leaves a table that
    // no later run takes for complete.
    matrixRows.valid = false;
    // When the old entries are reused the size is the same, so resize leaves them in place to be
    // read back. When nothing is kept, swapping with an empty vector frees the memory, which
    // clear() would not.
    if (keep)
        matrixRows.A.resize(size_t(n) * size_t(n));
    else
        decltype(matrixRows.A)().swap(matrixRows.A);
    // Lattices of several wings: where a thin panel's row meets another wing's horseshoe, the
    // horseshoe's trailing legs are taken at their mean over the panel's span.
    std::vector<signed char> wingOf;
    {
        int count = 0;
        for (int w = 0; w < MaxWings; ++w) count += wingPresent(w) ? 1 : 0;
        if (count > 1) {
            // Panels outside the wings, those of a body, keep -1. They then count as another
            // wing's, but OtherLegsCorrection gives zero for any pair that is not two thin panels,
            // so only lattices are changed.
            wingOf.assign(size_t(panelCount), -1);
            for (int w = 0; w < MaxWings; ++w)
                for (int p = wings[w].firstPanel; wingPresent(w) && p < std::min(panelCount, wings[w].firstPanel + wings[w].panelCount); ++p)
                    wingOf[size_t(p)] = static_cast<signed char>(w);
        }
    }
    // Rows are independent and the kernels keep no state: the rows run side by side.
    ParallelRows(n, panelCount * 10.0 / 400.0, [&](int row) {
        const Panel &pi = panels[solved[size_t(row)]];
        const Vector3d C = CollocationPoint(pi);
        // On a symmetric mesh the missing half is accounted for by looking at the same panel from
        // the mirrored point; the velocity found there is turned back by reversing its y
        // component.
        const Vector3d Cm(C.x, -C.y, C.z);
        const bool dirichlet = IsDirichletRow(pi);
        double *rowData = aij + size_t(row) * n;
        double *kept = keep ? matrixRows.A.data() + size_t(row) * n : nullptr;
        const bool rowKept = reuse && !moved[size_t(solved[size_t(row)])];
        for (int col = 0; col < n; ++col) {
            // An entry depends on its row's point and on its column's panel, so both have to be
            // unmoved. If 10 of 1000 panels moved, 990 × 990 entries are read back and 19900 are
            // made again.
            if (rowKept && !moved[size_t(solved[size_t(col)])]) {
                rowData[col] = kept[col];
                continue;
            }
            const Panel &pj = panels[solved[size_t(col)]];
            Vector3d V;
            double phi;
            DoubletInfluenceAt(C, pj, V, phi, false, true);
            const bool otherWing = !wingOf.empty() && wingOf[size_t(pi.index)] != wingOf[size_t(pj.index)];
            if (otherWing) V += OtherLegsCorrection(pi, false, pj);
            // Only a panel with a twin stands for two. One without a twin enters once, and adding
            // its mirrored influence would double it.
            if (symmetric && pj.auxIndex >= 0) {
                Vector3d Vm;
                double phim;
                DoubletInfluenceAt(Cm, pj, Vm, phim, false, true);
                if (otherWing) Vm += OtherLegsCorrection(pi, true, pj);
                V.x += Vm.x;
                V.y -= Vm.y;
                V.z += Vm.z;
                phi += phim;
            }
            // A Dirichlet row sets the potential at the point, any other row the velocity through
            // the panel. BuildRHSSet and CreateUnitRHS make the same choice, and the two sides of
            // a row have to agree.
            rowData[col] = dirichlet ? phi : V.dot(pi.normal);
        }
        if (kept) std::copy(rowData, rowData + n, kept);
    });
    // The key and the snapshot are taken only after a complete build; together they are what the
    // next build checks before it trusts the entries.
    if (keep && !cancelled()) {
        matrixRows.mesh.Take(*this);
        matrixRows.kernels = CurrentKernelKey();
        matrixRows.valid = true;
    }
}

void PanelAnalysis::BuildRHS(double *rhs, Vector3d vInf, const double *vField)
{
    BuildRHSSet(1, &rhs, &vInf, &vField);
}

// Fills several right-hand sides in one pass over the source influences, which cost the most. An
// entry k with a field takes its onset velocity from that field panel by panel; one whose field is
// null uses the uniform vInf[k].
void PanelAnalysis::BuildRHSSet(int count, double *const *rhs, const Vector3d *vInf, const double *const *vFields)
{
    const int N = panelCount;
    if (N < 1 || count < 1 || cancelled()) return;
    const int n = SystemSize();
    std::vector<int> solved;
    solved.reserve(size_t(n));
    for (int i = 0; i < N; ++i)
        if (IsSolved(i)) solved.push_back(i);
    // Each source carries the normal flow of its own panel's onset velocity; its strength for
    // every right-hand side is known before the rows.
    const auto onset = [&](int k, int p) {
        // A field holds all x components, then all y, then all z. With 100 panels, those of panel
        // 7 are at 7, 107 and 207.
        const double *f = vFields[k];
        return f ? Vector3d(f[p], f[p + N], f[p + 2 * N]) : vInf[k];
    };
    std::vector<int> thick;
    for (int q = 0; q < N; ++q)
        if (panels[q].position != PanelMeanSurface) thick.push_back(q);
    const size_t sources = thick.size();
    std::vector<double> strength(size_t(count) * sources);
    for (int k = 0; k < count; ++k)
        for (size_t t = 0; t < sources; ++t) {
            const Panel &pq = panels[thick[t]];
            // The source cancels the onset's flow through its own panel, hence the minus sign. An
            // onset of 10 straight along the normal gives -10 × 0.0796 = -0.796.
            strength[size_t(k) * sources + t] = -onset(k, thick[t]).dot(pq.normal) * OneOverFourPI;
        }
    // The influences the unit right-hand sides found, where neither the row nor the source moved
    // since (a deflected control moves a few panels only).
    std::vector<char> moved;
    bool reuse = false;
    if (sourceRows.valid && sources > 0 && sourceRows.sources == thick && sourceRows.I.size() == size_t(n) * sources) {
        reuse = sourceRows.kernels == CurrentKernelKey() && sourceRows.mesh.Moved(*this, moved) >= 0;
    }
    // One source influence serves every right-hand side of the row; the rows run side by side,
    // unless they only read back what was kept.
    const bool light = sources == 0 || (reuse && std::find(moved.begin(), moved.end(), 1) == moved.end());
    Rows(!light, n, 5.0 * count, [&](int row) {
        const int j = solved[size_t(row)];
        const Panel &pj = panels[j];
        const bool dirichlet = IsDirichletRow(pj);
        const Vector3d C = CollocationPoint(pj);
        const double *kept = reuse && !moved[size_t(j)] ? sourceRows.I.data() + size_t(row) * sources : nullptr;
        // Right-hand sides are taken eight at a time to fit a small array on the stack. For 20 of
        // them the groups are 8, 8 and 4, and an influence that was not kept is worked out once
        // for each group.
        constexpr int Chunk = 8;
        for (int k0 = 0; k0 < count; k0 += Chunk) {
            const int kn = std::min(Chunk, count - k0);
            double r[Chunk];
            // On a Dirichlet row the onset acts through the sources alone, so the sum starts at
            // zero. On a velocity row it starts with the flow the doublets have to cancel.
            for (int k = 0; k < kn; ++k) r[k] = dirichlet ? 0.0 : -onset(k0 + k, j).dot(pj.normal);
            for (size_t t = 0; t < sources; ++t) {
                double I;
                if (kept && !moved[size_t(thick[t])]) {
                    I = kept[t];
                } else {
                    Vector3d Vs;
                    double phis;
                    SourceInfluenceAt(C, panels[thick[t]], Vs, phis);
                    I = dirichlet ? phis : Vs.dot(pj.normal);
                }
                // The sources are known, so their effect moves to the right-hand side with its
                // sign reversed.
                for (int k = 0; k < kn; ++k) r[k] -= strength[size_t(k0 + k) * sources + t] * I;
            }
            for (int k = 0; k < kn; ++k) rhs[k0 + k][row] = r[k];
        }
    });
}

// Fills uRHS for a unit stream along x and wRHS for one along z. Any angle follows later as cos ×
// first + sin × second, so one factorised matrix and two solutions serve a whole sweep of angles.
void PanelAnalysis::CreateUnitRHS()
{
    // Both unit streams see the same source panels: each source influence serves both rows.
    const int N = panelCount;
    if (N < 1 || cancelled()) return;
    const int n = SystemSize();
    std::vector<int> solved;
    solved.reserve(size_t(n));
    for (int i = 0; i < N; ++i)
        if (IsSolved(i)) solved.push_back(i);
    std::vector<int> thick;
    for (int q = 0; q < N; ++q)
        if (panels[q].position != PanelMeanSurface) thick.push_back(q);
    // The influences are kept for the other right-hand sides of the same mesh; those of the
    // last mesh serve where its panels have not moved (the next control value of a stability run).
    const size_t sources = thick.size();
    // The table has a row for each solved panel and a column for each thick one. Above
    // SourceCacheLimit entries nothing is kept, and BuildRHSSet then works out the influences
    // itself.
    const bool keep = keepInfluences && sources > 0 && size_t(n) * sources <= SourceCacheLimit;
    std::vector<char> moved;
    const bool reuse = keep && sourceRows.valid && sourceRows.sources == thick
                    && sourceRows.I.size() == size_t(n) * sources && sourceRows.kernels == CurrentKernelKey()
                    && sourceRows.mesh.Moved(*this, moved) >= 0;
    // As for the matrix, the table is invalid while it is being rewritten. Unmoved entries stay in
    // place and are read from it, and only the others are written over.
    sourceRows.valid = false;
    if (keep)
        sourceRows.I.resize(size_t(n) * sources);
    else
        decltype(sourceRows.I)().swap(sourceRows.I);
    ParallelRows(n, 10.0, [&](int k) {
        const Panel &pj = panels[solved[size_t(k)]];
        const bool dirichlet = IsDirichletRow(pj);
        double ru = dirichlet ? 0.0 : -pj.normal.x;
        double rw = dirichlet ? 0.0 : -pj.normal.z;
        const Vector3d C = CollocationPoint(pj);
        double *kept = keep ? sourceRows.I.data() + size_t(k) * sources : nullptr;
        const bool rowKept = reuse && !moved[size_t(solved[size_t(k)])];
        for (size_t t = 0; t < sources; ++t) {
            const Panel &pq = panels[thick[t]];
            double I;
            if (rowKept && !moved[size_t(thick[t])]) {
                I = kept[t];
            } else {
                Vector3d Vs;
                double phis;
                SourceInfluenceAt(C, pq, Vs, phis);
                I = dirichlet ? phis : Vs.dot(pj.normal);
                if (kept) kept[t] = I;
            }
            // The sign is plus because two minus signs meet: the source strength for a stream
            // along x is -n.x / 4π, and the term changes side in the equation.
            ru += pq.normal.x * OneOverFourPI * I;
            rw += pq.normal.z * OneOverFourPI * I;
        }
        uRHS[size_t(k)] = ru;
        wRHS[size_t(k)] = rw;
    });
    if (keep && !cancelled()) {
        sourceRows.sources = thick;
        sourceRows.mesh.Take(*this);
        sourceRows.kernels = CurrentKernelKey();
        sourceRows.valid = true;
    }
}

// Sums the influence at C of each wake column with a unit doublet on all of its panels. Both
// output arrays must hold wakeColumnCount entries. They are overwritten, not added to.
void PanelAnalysis::WakeColumnInfluence(const Vector3d &C, std::vector<double> &phiC, std::vector<Vector3d> &VC) const
{
    // The wake table holds the columns one after the other; a column's panels all carry the
    // same unit doublet.
    for (int c = 0; c < wakeColumnCount; ++c) {
        phiC[size_t(c)] = 0.0;
        VC[size_t(c)] = Vector3d();
        int first = 0, last = 0;
        WakeColumnRange(c, first, last);
        for (int k = first; k < last; ++k) {
            Vector3d V;
            double phi;
            DoubletInfluenceAt(C, wakePanels[k], V, phi, true, true);
            phiC[size_t(c)] += phi;
            VC[size_t(c)] += V;
            // The mirrored half of the wake is taken by evaluating at the mirrored point; the
            // potential adds as it is, the velocity with its y component reversed.
            if (symmetric) {
                DoubletInfluenceAt(Vector3d(C.x, -C.y, C.z), wakePanels[k], V, phi, true, true);
                phiC[size_t(c)] += phi;
                VC[size_t(c)] += Vector3d(V.x, -V.y, V.z);
            }
        }
    }
}

namespace {

// Where the line from O along U crosses the triangle, as the line's parameter, or -1 when it
// misses it or crosses it at a parameter not above 0 (nor above tMax).
double LineTriangle(const Vector3d &O, const Vector3d &U, const Vector3d &A, const Vector3d &B, const Vector3d &C,
                    double tMax)
{
    // This is the Möller-Trumbore test: u and v are the crossing's barycentric coordinates, and t
    // is counted in lengths of U. From (0, 0, -2) along (0, 0, 1) to a triangle in the plane z = 0
    // that holds the origin, t is 2; along (0, 0, 2) it is 1.
    const Vector3d e1 = B - A, e2 = C - A;
    const Vector3d p = U.cross(e2);
    const double det = e1.dot(p);
    // The determinant is zero when the line runs parallel to the triangle or the triangle has no
    // area; dividing by it would give no usable crossing.
    if (std::fabs(det) < 1.0e-300) return -1.0;
    const Vector3d s = O - A;
    const double u = s.dot(p) / det;
    if (u < 0.0 || u > 1.0) return -1.0;
    const Vector3d q = s.cross(e1);
    const double v = U.dot(q) / det;
    if (v < 0.0 || u + v > 1.0) return -1.0;
    const double t = e2.dot(q) / det;
    return t > 0.0 && t <= tMax ? t : -1.0;
}

// Starts inside out, so that the first point added sets both corners. A box that was never given a
// point meets no other box.
struct Box
{
    Vector3d lo{1.0e300, 1.0e300, 1.0e300}, hi{-1.0e300, -1.0e300, -1.0e300};
    void add(const Vector3d &P)
    {
        lo = Vector3d(std::min(lo.x, P.x), std::min(lo.y, P.y), std::min(lo.z, P.z));
        hi = Vector3d(std::max(hi.x, P.x), std::max(hi.y, P.y), std::max(hi.z, P.z));
    }
    // Boxes that only touch count as meeting. The test is a quick way to rule columns out, and a
    // doubtful case goes on to the exact one.
    bool meets(const Box &o) const
    {
        return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y && lo.z <= o.hi.z && o.lo.z <= hi.z;
    }
};

} // namespace

// Finds the interior control points that a foreign wake sheet cuts off from the rest of their
// volume and stores, by panel, the column and the potential to add. A doublet sheet's potential
// jumps by 4π per unit strength, so points on its two sides would otherwise be solved on different
// branches. Velocities have no such jump, so only Dirichlet runs need it. AddWakeContribution and
// BuildWakeRHS both call it before they apply the cuts.
void PanelAnalysis::FindWakeCuts()
{
    wakeCuts.clear();
    if (!polar.dirichlet || wakeColumnCount < 1 || !wakePanels || !wakeNodes || wakeSize < 1 || panelCount < 1)
        return;
    // The numbers 0 to 3 go round the panel as LA, LB, TB, TA, so the triangles 0-1-2 and 0-2-3
    // further down cover it without overlap.
    const auto corner = [&](const Panel &w, int k) -> const Vector3d & {
        return wakeNodes[k == 0 ? w.nodeLA : k == 1 ? w.nodeLB : k == 2 ? w.nodeTB : w.nodeTA];
    };
    // The closed volumes: each wing of the mesh, and the body.
    std::vector<std::pair<int, int>> volumes;
    for (const PanelWing &w : wings)
        if (w.panelCount > 0) volumes.emplace_back(w.firstPanel, w.firstPanel + w.panelCount);
    if (bodyPanelCount > 0) volumes.emplace_back(bodyFirstPanel, bodyFirstPanel + bodyPanelCount);
    const auto volumeOf = [&](int p) {
        for (size_t v = 0; v < volumes.size(); ++v)
            if (p >= volumes[v].first && p < volumes[v].second) return int(v);
        return -1;
    };
    // Each column: its panels, its box, the volume that sheds it, and a frame whose first
    // direction is its first panel's normal with the extent of the column across it.
    struct Column
    {
        int first = 0, last = 0, shedBy = -1;
        Box box;
        Vector3d n, e1, e2;
        double lo1 = 0.0, hi1 = -1.0, lo2 = 0.0, hi2 = -1.0;
    };
    std::vector<Column> columns(static_cast<size_t>(wakeColumnCount));
    for (int c = 0; c < wakeColumnCount; ++c) {
        Column &col = columns[size_t(c)];
        if (!WakeColumnRange(c, col.first, col.last)) continue;
        col.n = wakePanels[col.first].normal;
        // A unit normal has a square of 1. A null or NaN normal fails this test, and setting last
        // to first marks the column as empty, which the later loops check.
        if (!(col.n.VSquare() > 0.5)) {
            col.last = col.first;
            continue;
        }
        // The axis crossed with the normal must not be nearly parallel to it. For n = (0, 0, 1)
        // the x axis is used, which gives e1 = (0, -1, 0) and e2 = (1, 0, 0); a normal close to x
        // takes the y axis instead.
        col.e1 = std::fabs(col.n.x) < 0.9 ? Vector3d(1, 0, 0).cross(col.n) : Vector3d(0, 1, 0).cross(col.n);
        col.e1.Normalize();
        col.e2 = col.n.cross(col.e1);
        col.lo1 = col.lo2 = 1.0e300;
        col.hi1 = col.hi2 = -1.0e300;
        for (int k = col.first; k < col.last; ++k)
            for (int i = 0; i < 4; ++i) {
                const Vector3d &P = corner(wakePanels[k], i);
                col.box.add(P);
                col.lo1 = std::min(col.lo1, P.dot(col.e1)), col.hi1 = std::max(col.hi1, P.dot(col.e1));
                col.lo2 = std::min(col.lo2, P.dot(col.e2)), col.hi2 = std::max(col.hi2, P.dot(col.e2));
            }
    }
    for (int p = 0; p < panelCount; ++p) {
        const Panel &P = panels[p];
        if (P.isTrailing && P.wakeColumn >= 0 && P.wakeColumn < wakeColumnCount)
            columns[size_t(P.wakeColumn)].shedBy = volumeOf(p);
    }
    // Signed crossings of the column by the line from A along U up to parameter tMax (+1 towards
    // the side a panel's normal points to); one where it meets two panels at their edge.
    const auto crossings = [&](const Column &col, const Vector3d &A, const Vector3d &U, double tMax) {
        int count = 0;
        double seen[8];
        int seenCount = 0;
        for (int k = col.first; k < col.last; ++k) {
            const Panel &w = wakePanels[k];
            for (int half = 0; half < 2; ++half) {
                const double t = half == 0 ? LineTriangle(A, U, corner(w, 0), corner(w, 1), corner(w, 2), tMax)
                                           : LineTriangle(A, U, corner(w, 0), corner(w, 2), corner(w, 3), tMax);
                if (t < 0.0) continue;
                bool again = false;
                for (int i = 0; i < seenCount; ++i)
                    again = again || std::fabs(seen[i] - t) <= 1.0e-9 * std::max(1.0, std::fabs(t));
                if (again) continue;
                if (seenCount < 8) seen[seenCount++] = t;
                // The sign depends on which way the sheet is crossed, so a line that goes through
                // a fold and comes back adds +1 and -1 and counts as not crossed.
                count += U.dot(w.normal) >= 0.0 ? 1 : -1;
            }
        }
        return count;
    };
    // Crossings of the column by the ray from C along its normal, or against it (and from C's
    // mirror): a point behind the sheet is counted so that it reads the potential of its front.
    const auto behind = [&](const Column &col, const Vector3d &C, double direction) {
        int k = 0;
        for (int mirror = 0; mirror < (symmetric ? 2 : 1); ++mirror) {
            const Vector3d c = mirror ? Vector3d(C.x, -C.y, C.z) : C;
            const double a = c.dot(col.e1), b = c.dot(col.e2);
            // The ray runs along the normal, so its coordinates along e1 and e2 do not change. A
            // point outside the column's extent in either of them cannot meet it, and the
            // triangles need not be tried.
            if (a < col.lo1 || a > col.hi1 || b < col.lo2 || b > col.hi2) continue;
            k += crossings(col, c, col.n * direction, 1.0e300);
        }
        return k;
    };
    // The jump of a unit panel's potential from the side its normal leaves to the other: the
    // kernel's solid angle, so 4 pi, its sign the kernel's.
    double jump = 0.0;
    {
        const Panel &w = wakePanels[0];
        const Vector3d centre = (corner(w, 0) + corner(w, 1) + corner(w, 2) + corner(w, 3)) / 4.0;
        // The potential is sampled a thousandth of the panel's size off its centre on both sides:
        // an area of 0.04 gives a distance of 0.0002. Only the sign of the difference is used, the
        // size being fixed at 4π. A first wake panel without area leaves the run without cuts.
        const double d = 1.0e-3 * std::sqrt(std::max(w.area, 0.0));
        if (!(d > 0.0)) return;
        Vector3d V;
        double plus = 0.0, minus = 0.0;
        DoubletInfluenceAt(centre + w.normal * d, w, V, plus, true, true);
        DoubletInfluenceAt(centre - w.normal * d, w, V, minus, true, true);
        jump = std::copysign(4.0 * PI, plus - minus);
    }

    std::vector<int> rows, shift;
    for (int v = 0; v < int(volumes.size()); ++v) {
        const int first = std::clamp(volumes[size_t(v)].first, 0, panelCount);
        const int last = std::clamp(volumes[size_t(v)].second, first, panelCount);
        rows.clear();
        Box volumeBox;
        for (int p = first; p < last; ++p) {
            // Only points solved on the potential can be on the wrong branch. Panels of the
            // unsolved half and velocity rows are passed over.
            if (!IsSolved(p) || !IsDirichletRow(panels[p])) continue;
            rows.push_back(p);
            for (int i : {panels[p].nodeLA, panels[p].nodeLB, panels[p].nodeTA, panels[p].nodeTB}) {
                volumeBox.add(nodes[i]);
                // Only half of a symmetric volume is solved, but the sheet may meet its mirrored
                // half, so the box covers both.
                if (symmetric) volumeBox.add(Vector3d(nodes[i].x, -nodes[i].y, nodes[i].z));
            }
        }
        if (rows.size() < 2) continue;
        // Each other volume's wake in turn: the whole sheet behind one wing is taken around.
        for (int shed = 0; shed < int(volumes.size()); ++shed) {
            // A volume's own wake is not looked at; only sheets shed by the other volumes are.
            if (shed == v) continue;
            std::vector<int> sheet;
            bool startsInside = false;
            for (int c = 0; c < wakeColumnCount; ++c) {
                const Column &col = columns[size_t(c)];
                if (col.shedBy != shed || col.last <= col.first || !col.box.meets(volumeBox)) continue;
                sheet.push_back(c);
                // A sheet that starts inside the volume (a tail the fin pierces) cannot be
                // taken around it.
                Box start;
                // Only the front edge of the column's first panel goes into this box, since what
                // counts is where the sheet begins, not where it passes. One such column takes the
                // whole sheet out.
                start.add(wakeNodes[wakePanels[col.first].nodeLA]);
                start.add(wakeNodes[wakePanels[col.first].nodeLB]);
                startsInside = startsInside || start.meets(volumeBox);
            }
            if (sheet.empty() || startsInside) continue;
            // Only a sheet with points of the volume on both of its sides cuts it; one wholly in
            // front or behind leaves it as it is.
            bool cut = false;
            for (size_t i = 0; i < sheet.size() && !cut; ++i) {
                const Column &col = columns[size_t(sheet[i])];
                bool front = false, back = false;
                for (size_t r = 0; r < rows.size() && !(front && back); ++r) {
                    const Vector3d &C = CollocationPoint(panels[rows[r]]);
                    // A crossing found along the normal means that the point lies behind the
                    // sheet; one found against it means in front. The search stops as soon as one
                    // point of each kind is known.
                    back = back || behind(col, C, 1.0) != 0;
                    front = front || behind(col, C, -1.0) != 0;
                }
                cut = front && back;
            }
            if (!cut) continue;
            for (int c : sheet) {
                const Column &col = columns[size_t(c)];
                shift.assign(rows.size(), 0);
                bool any = false;
                for (size_t r = 0; r < rows.size(); ++r) {
                    // The number of signed crossings says how many jumps the point is away from
                    // the front. A count of 1 adds one jump, about 12.57 in size, per unit of the
                    // column's strength; a count of 0 adds nothing.
                    shift[r] = behind(col, CollocationPoint(panels[rows[r]]), 1.0);
                    any = any || shift[r] != 0;
                }
                if (!any) continue;
                // A sheet that leaves through a trailing edge needs nothing more: both skins read
                // the front branch, so their doublet jump there is the surface's own circulation
                // and the sheet's strength goes on in the sheet itself.
                if (wakeCuts.empty()) wakeCuts.resize(size_t(panelCount));
                for (size_t r = 0; r < rows.size(); ++r)
                    if (shift[r] != 0) wakeCuts[size_t(rows[r])].emplace_back(c, jump * shift[r]);
            }
        }
    }
}

// Adds the stored jumps to one row's column potentials. If no sheet cuts a volume, wakeCuts is
// empty and the size test returns at once. It adds in place, so it must be given a working copy
// and be called once for each row.
void PanelAnalysis::ApplyWakeCuts(const Panel &row, double *phiC) const
{
    if (row.index < 0 || size_t(row.index) >= wakeCuts.size()) return;
    for (const auto &[column, add] : wakeCuts[size_t(row.index)]) phiC[size_t(column)] += add;
}

// Adds the wake's matrix and right-hand sides to those of the surface. It has to follow
// BuildInfluenceMatrix and CreateUnitRHS, precede the factorisation and run once per solve, as a
// second call would add the wake again.
void PanelAnalysis::AddWakeTermsToSystem()
{
    AddWakeContribution();
    if (cancelled()) return;
    const int n = SystemSize();
    for (int r = 0; r < n; ++r) {
        uRHS[size_t(r)] += uWake[size_t(r)];
        wRHS[size_t(r)] += wWake[size_t(r)];
    }
    for (size_t e = 0; e < size_t(n) * n; ++e) aij[e] += aijWake[e];
}

// Builds the wake's share of the system apart from the surface's, in aijWake, uWake and wWake.
// Each wake column's strength is a combination of its trailing panels' unknown doublets, so its
// influence is spread over those panels' matrix columns.
void PanelAnalysis::AddWakeContribution()
{
    UpdateOutput(QObject::tr("      Adding the wake's contribution...") + "\n");
    const int n = SystemSize();
    // The own array's pointer is set again after a possible resize, which may have moved the data;
    // a lent array is left alone.
    if (!aijWake || aijWake == ownWakeMatrix.data()) {
        if (ownWakeMatrix.size() < size_t(n) * n) ownWakeMatrix.resize(size_t(n) * n);
        aijWake = ownWakeMatrix.data();
    }
    std::vector<int> solved;
    solved.reserve(size_t(n));
    for (int i = 0; i < panelCount; ++i)
        if (IsSolved(i)) solved.push_back(i);
    UpdateShedTerms();
    FindWakeCuts();
    // The way back from a panel to its system column, -1 for a panel that is not solved. It is
    // needed because the shed doublet also draws on the panel ahead of the trailing one.
    std::vector<int> systemColumn(size_t(panelCount), -1);
    for (int col = 0; col < n; ++col) systemColumn[size_t(solved[size_t(col)])] = col;
    // The columns' influences at every row are kept for the wake right-hand sides that follow.
    // Those of the last wake terms serve the rows whose point has not moved, when the wake has
    // not either (the next control value of a stability run).
    const size_t columns = size_t(std::max(1, wakeColumnCount));
    const bool keep = keepInfluences;
    const bool reuse = keep && wakeRows.valid && wakeRows.at.size() == size_t(n)
                    && wakeRows.phi.size() == size_t(n) * columns && wakeRows.key == wakeKey();
    wakeRows.valid = false;
    // With nothing to keep, the three tables are emptied, so that BuildWakeRHS finds no rows that
    // fit and works out its own.
    wakeRows.phi.resize(keep ? size_t(n) * columns : 0);
    wakeRows.V.resize(keep ? size_t(n) * columns : 0);
    wakeRows.at.resize(keep ? size_t(n) : 0);
    ParallelRows(n, 1.0, [&](int row) {
        std::vector<double> phiC(columns);
        std::vector<Vector3d> VC(columns);
        const Panel &pi = panels[solved[size_t(row)]];
        const Vector3d C = CollocationPoint(pi);
        if (reuse && std::memcmp(&wakeRows.at[size_t(row)], &C, sizeof(Vector3d)) == 0) {
            const size_t first = size_t(row) * columns;
            std::copy(wakeRows.phi.begin() + ptrdiff_t(first), wakeRows.phi.begin() + ptrdiff_t(first + columns),
                      phiC.begin());
            std::copy(wakeRows.V.begin() + ptrdiff_t(first), wakeRows.V.begin() + ptrdiff_t(first + columns), VC.begin());
        } else {
            WakeColumnInfluence(C, phiC, VC);
        }
        if (keep) {
            std::copy(phiC.begin(), phiC.end(), wakeRows.phi.begin() + ptrdiff_t(size_t(row) * columns));
            std::copy(VC.begin(), VC.end(), wakeRows.V.begin() + ptrdiff_t(size_t(row) * columns));
            wakeRows.at[size_t(row)] = CollocationPoint(pi);
        }
        const bool dirichlet = IsDirichletRow(pi);
        // The cuts go onto the local copy after the plain influences were stored. The kept rows
        // therefore stay free of cuts, and each user adds those that hold at the time.
        if (dirichlet) ApplyWakeCuts(pi, phiC.data());
        double *rowData = aijWake + size_t(row) * n;
        std::fill(rowData, rowData + n, 0.0);
        double u = 0.0, w = 0.0;
        for (int col = 0; col < n; ++col) {
            const int j = solved[size_t(col)];
            const Panel &pj = panels[j];
            if (!pj.isTrailing || pj.wakeColumn < 0 || pj.wakeColumn >= wakeColumnCount) continue;
            const double I = dirichlet ? phiC[size_t(pj.wakeColumn)] : VC[size_t(pj.wakeColumn)].dot(pi.normal);
            if (pj.position == PanelMeanSurface) {
                rowData[col] += I;
            } else {
                // The column carries the upper trailing doublet less the lower one, each as
                // taken to the edge.
                const Vector3d T = (nodes[pj.nodeTA] + nodes[pj.nodeTB]) / 2.0;
                // The sign is that of the lower skin, and the subtraction below turns it round:
                // the upper panel's column gains its share and the lower one's loses it.
                const double sign = pj.position == PanelLowerSkin ? 1.0 : -1.0;
                const ShedTerm s = size_t(j) < shedTerms.size() ? shedTerms[size_t(j)] : ShedTerm();
                const int aheadCol = s.ahead >= 0 ? systemColumn[size_t(s.ahead)] : -1;
                if (aheadCol >= 0) {
                    // With own = 1.5, aheadWeight = -0.5 and I = 2, the upper trailing panel's
                    // column gains 3 and the column of the panel ahead of it loses 1; on the lower
                    // skin both signs are reversed.
                    rowData[col] -= sign * s.own * I;
                    rowData[aheadCol] -= sign * s.aheadWeight * I;
                } else {
                    rowData[col] -= sign * I;
                }
                // The onset's own potential at the trailing edge, T.x or T.z for the unit streams,
                // goes to the right-hand side. Upper and lower terms cancel if both panels end on
                // the same edge point, so only an edge with a gap leaves something: with T.x 1.000
                // below, 1.002 above and I = 2, a Dirichlet row gets -0.004.
                const double f = dirichlet ? sign : -sign;
                u += f * T.x * I;
                w += f * T.z * I;
            }
        }
        uWake[size_t(row)] = u;
        wWake[size_t(row)] = w;
    });
    if (keep && !cancelled()) {
        wakeRows.key = wakeKey();
        wakeRows.valid = true;
    }
}

// Covers the settings, apart from the mesh, that the kept influences depend on. The comparison is
// exact, so a change in the last digit makes them be found again. A new kernel setting has to be
// added both here and in CurrentKernelKey, or old influences would be reused after it changes.
bool KernelKey::operator==(const KernelKey &o) const
{
    return vlm1 == o.vlm1 && groundEffect == o.groundEffect && symmetric == o.symmetric && dirichlet == o.dirichlet
        && groundHeight == o.groundHeight && core == o.core && vortexCore == o.vortexCore && eps == o.eps && farFieldFactor == o.farFieldFactor
        && wakePanelCount == o.wakePanelCount;
}

KernelKey PanelAnalysis::CurrentKernelKey() const
{
    KernelKey k;
    k.vlm1 = polar.vlm1;
    k.groundEffect = polar.groundEffect;
    k.symmetric = symmetric;
    k.dirichlet = polar.dirichlet;
    k.groundHeight = polar.groundHeight;
    k.core = coreSize ? *coreSize : 0.0;
    k.vortexCore = vortexCore();
    k.eps = eps;
    k.farFieldFactor = farFieldFactor;
    k.wakePanelCount = polar.wakePanelCount;
    return k;
}

// Copies every wake panel and node, as the comparison is made on the wake itself. That is
// affordable once per build, but not once per row.
PanelAnalysis::WakeKey PanelAnalysis::wakeKey() const
{
    WakeKey k;
    k.kernels = CurrentKernelKey();
    k.rows = SystemSize();
    k.columns = wakeColumnCount;
    if (wakePanels && wakeSize > 0) k.panels.assign(wakePanels, wakePanels + wakeSize);
    if (wakeNodes && wakeNodeCount > 0) k.nodes.assign(wakeNodes, wakeNodes + wakeNodeCount);
    return k;
}

bool PanelAnalysis::WakeKey::operator==(const WakeKey &o) const
{
    // Byte equality: a copy that compares equal holds the same numbers.
    const auto same = [](const auto &a, const auto &b) {
        // An empty vector may have a null data pointer, which memcmp must not be given even for a
        // length of zero, hence the test before it.
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    return kernels == o.kernels && rows == o.rows && columns == o.columns && same(panels, o.panels)
        && same(nodes, o.nodes);
}

// The wake's right-hand side for any uniform onset V, in the signs AddWakeContribution uses for
// its two unit streams. It leaves the matrix alone and overwrites rhs with the wake's part only,
// one value per solved row.
void PanelAnalysis::BuildWakeRHS(double *rhs, Vector3d V)
{
    UpdateOutput(QObject::tr("      Adding the wake's contribution...") + "\n");
    if (panelCount < 1 || cancelled()) return;
    const int n = SystemSize();
    std::vector<int> solved;
    solved.reserve(size_t(n));
    for (int i = 0; i < panelCount; ++i)
        if (IsSolved(i)) solved.push_back(i);
    // The trailing panels that shed a column, with the onset flow at their trailing edge.
    struct Shed
    {
        int column;
        double term; // sign × V·T
    };
    std::vector<Shed> shed;
    for (const int m : solved) {
        const Panel &pm = panels[m];
        if (!pm.isTrailing || (pm.position != PanelLowerSkin && pm.position != PanelUpperSkin)) continue;
        const int c = pm.wakeColumn;
        if (c < 0 || c >= wakeColumnCount) continue;
        const Vector3d T = (nodes[pm.nodeTA] + nodes[pm.nodeTB]) / 2.0;
        // V · T is the onset's potential at the middle of the edge. As before, the lower and upper
        // panels of a closed edge cancel.
        shed.push_back({c, (pm.position == PanelLowerSkin ? 1.0 : -1.0) * V.dot(T)});
    }
    FindWakeCuts();
    // The influences the wake terms of the matrix found, where the wake and the row's point are
    // those they were found for (a deflected control moves a few rows only).
    const size_t columns = size_t(std::max(1, wakeColumnCount));
    const bool kept = wakeRows.valid && wakeRows.at.size() == size_t(n) && wakeRows.key == wakeKey();
    bool light = kept;
    for (int row = 0; row < n && light; ++row)
        light = std::memcmp(&wakeRows.at[size_t(row)], &panels[solved[size_t(row)]].collPoint, sizeof(Vector3d)) == 0;
    Rows(!light, n, 1.0, [&](int row) {
        const Panel &pj = panels[solved[size_t(row)]];
        const double *phiC = nullptr;
        const Vector3d *VC = nullptr;
        std::vector<double> phiOwn;
        std::vector<Vector3d> VOwn;
        std::vector<double> phiCut;
        if (kept && std::memcmp(&wakeRows.at[size_t(row)], &pj.collPoint, sizeof(Vector3d)) == 0) {
            phiC = wakeRows.phi.data() + size_t(row) * columns;
            VC = wakeRows.V.data() + size_t(row) * columns;
        } else {
            phiOwn.resize(columns);
            VOwn.resize(columns);
            WakeColumnInfluence(pj.collPoint, phiOwn, VOwn);
            phiC = phiOwn.data();
            VC = VOwn.data();
        }
        const bool dirichlet = IsDirichletRow(pj);
        if (dirichlet && size_t(pj.index) < wakeCuts.size() && !wakeCuts[size_t(pj.index)].empty()) {
            // The row may point straight into the kept table, which other right-hand sides read
            // too, so the cuts are added to a copy.
            phiCut.assign(phiC, phiC + columns);
            ApplyWakeCuts(pj, phiCut.data());
            phiC = phiCut.data();
        }
        double r = 0.0;
        for (const Shed &s : shed) {
            if (dirichlet)
                r += s.term * phiC[size_t(s.column)];
            else
                r -= s.term * VC[size_t(s.column)].dot(pj.normal);
        }
        rhs[row] = r;
    });
}

// Factors aij in place and solves for the two unit streams. Afterwards aij holds the factors, and
// uRHS and wRHS hold doublet strengths by panel number instead of right-hand sides by row. False
// means a cancel or a singular matrix; the caller tells them apart by the cancel flag.
bool PanelAnalysis::FactorAndSolve()
{
    UpdateOutput("      Performing LU Matrix decomposition...\n");
    const int n = SystemSize();
    const double start = feedback ? feedback->progress() : 0.0;
    const double step = std::min(panelCount * 30.0 / 400.0, std::max(0.0, progressCeiling - start));
    if (!LUDecompose(aij, pivot.data(), n, feedback, step)) {
        if (!cancelled()) UpdateOutput(QObject::tr("      Singular Matrix.... Aborting calculation...\n"));
        matrixFactored = false;
        return false;
    }
    matrixFactored = true;
    UpdateOutput("      Solving LU system...\n");
    // The solutions go to a separate work array, the x stream's in its first n places and the z
    // stream's in the next n, so that spreading them over the panels cannot overwrite a value
    // still to be read.
    double *x = rhsWork;
    double *const unit[2] = {uRHS.data(), wRHS.data()};
    double *const solution[2] = {x, x + n};
    if (!LUSolveSet(aij, 2, unit, pivot.data(), solution, n, feedback)) return false;

    if (!symmetric) {
        std::copy(x, x + n, uRHS.begin());
        std::copy(x + n, x + 2 * n, wRHS.begin());
    } else {
        // k counts system rows while i counts panels. If panels 2 and 3 are the left ones with
        // twins 1 and 0, row 0 goes to panels 2 and 1, and row 1 to panels 3 and 0.
        int k = 0;
        for (int i = 0; i < panelCount; ++i) {
            if (!panels[i].isLeftPanel) continue;
            const double u = x[k], w = x[n + k];
            ++k;
            uRHS[i] = u;
            wRHS[i] = w;
            const int m = panels[i].auxIndex;
            if (m >= 0 && m < panelCount) {
                uRHS[m] = u;
                wRHS[m] = w;
            }
        }
    }
    // The surface velocities of the two unit solutions are found once here. ComputeOnBodySpeeds
    // then only combines them for each angle. The pressure coefficient that comes with them
    // belongs to no real point and is dropped.
    for (int p = 0; p < panelCount; ++p) {
        if (panels[p].position != PanelMeanSurface) {
            double cpUnused;
            ComputeSurfaceSpeed(p, uRHS.data(), cpUnused, uVl[p], 1.0, Vector3d(1, 0, 0));
            ComputeSurfaceSpeed(p, wRHS.data(), cpUnused, wVl[p], 1.0, Vector3d(0, 0, 1));
        }
        if (cancelled()) return false;
    }
    // The far velocities belong to the old solution. Emptying them makes the size test in
    // ComputeFarField fail, so that they are worked out afresh.
    unitSolutionsCombined = false;
    uFarVi.clear();
    wFarVi.clear();
    return true;
}

// Source strengths for a stream of speed 1 at each angle; ScaleResultsToSpeed brings them to the
// point's speed. At 5° the stream is (0.9962, 0, 0.0872), and a panel whose normal is +z gets
// -0.0872 / 4π = -0.0069. Thin panels carry no source.
void PanelAnalysis::CreateSourceStrengths(double alpha0, double deltaAlpha, int nPoints)
{
    UpdateOutput(QObject::tr("      Creating source strengths...") + "\n");
    for (int i = 0; i < nPoints && !cancelled(); ++i) {
        const double a = toRad(alpha0 + i * deltaAlpha);
        const Vector3d V(std::cos(a), 0.0, std::sin(a));
        double *s = sigma.data() + size_t(i) * panelCount;
        for (int p = 0; p < panelCount; ++p)
            s[p] = panels[p].position == PanelMeanSurface ? 0.0 : -V.dot(panels[p].normal) * OneOverFourPI;
    }
}

// The problem is linear in the onset, so each angle is a weighted sum of the unit solutions. At
// 30°, with 0.2 and 1.0 on a panel, the doublet is 0.866 × 0.2 + 0.5 × 1.0 = 0.673. The flag it
// sets allows ComputeFarField to combine far velocities in the same way.
void PanelAnalysis::CombineUnitSolutions(double alpha0, double deltaAlpha, int nPoints)
{
    UpdateOutput("      Calculating doublet strength...\n");
    const int N = panelCount;
    for (int i = 0; i < nPoints; ++i) {
        const double a = (alpha0 + i * deltaAlpha) * PI / 180.0;
        const double ca = std::cos(a), sa = std::sin(a);
        double *m = mu.data() + size_t(i) * N;
        for (int j = 0; j < N; ++j) m[j] = ca * uRHS[j] + sa * wRHS[j];
    }
    unitSolutionsCombined = true;
}

// Sets the speed of point i. It needs the far-field forces found at speed 1 and has to come before
// the scaling, which uses that speed. A fixed-angle polar passes through with nothing set, since
// QInfLoop fills in its own speeds.
void PanelAnalysis::ComputeBalanceSpeeds(double alphaDeg, int i)
{
    Vector3d F;
    for (int w = 0; w < MaxWings; ++w)
        if (wingPresent(w)) F += wingForces[size_t(4 * i + w)];
    if (polar.polarType == WPolar::FixedSpeed) {
        pointQInf[i] = polar.QInf;
    } else if (polar.polarType == WPolar::FixedLift) {
        const double a = toRad(alphaDeg);
        const double L = F.z * std::cos(a) - F.x * std::sin(a);
        if (L > 0.0) {
            const double S = polar.refArea;
            // L is the lift over the dynamic pressure, an area, and S cancels out. With mass 2,
            // density 1.225 and L = 0.4 the speed is sqrt(19.62 × 2 / 1.225 / 0.4) = 8.95 m/s.
            pointQInf[i] = std::sqrt((19.62 * polar.mass / polar.density) / (L / S) / S);
            UpdateOutput(QString("           Alpha=%1   QInf=%2m/s\n")
                             .arg(alphaDeg, 5, 'f', 2)
                             .arg(pointQInf[i], 5, 'f', 2));
        } else {
            UpdateOutput("           "
                         + QObject::tr("Found a negative lift for Alpha=%1.... skipping the angle...")
                               .arg(alphaDeg, 5, 'f', 2)
                         + "\n");
            pointOut = true;
            warning = true;
            // A speed that is not positive marks the point as left out: AlphaLoop tests for it and
            // neither computes nor reports the point.
            pointQInf[i] = -100.0;
        }
    }
}

// Brings the strengths, strip forces and strip velocities from speed 1 to each point's speed. It
// multiplies in place, so it may run only once per solve. wingForces and wingIDrag are per unit of
// dynamic pressure and are not scaled.
void PanelAnalysis::ScaleResultsToSpeed(int nPoints)
{
    UpdateOutput("\n");
    unitSolutionsCombined = false; // the strengths no longer are the unit combination
    const size_t N = size_t(panelCount);
    // Copies of the unit strengths are taken before anything is multiplied. The fixed-angle branch
    // reads them for every point, point 0 included, whose own row it overwrites first.
    std::copy(sigma.begin(), sigma.begin() + ptrdiff_t(size_t(nPoints) * N), sigmaCopy.begin());
    std::copy(mu.begin(), mu.begin() + ptrdiff_t(size_t(nPoints) * N), rhsRef);
    if (polar.polarType != WPolar::FixedAngle) {
        for (int i = 0; i < nPoints; ++i) {
            const double q = pointQInf[i];
            for (size_t j = 0; j < N; ++j) {
                mu[i * N + j] *= q;
                sigma[i * N + j] *= q;
            }
            for (int w = 0; w < MaxWings; ++w) {
                if (!wingPresent(w)) continue;
                for (int k = 0; k < wings[w].stationCount; ++k) {
                    const size_t e = StationSlot(i, w) + size_t(k);
                    // Forces grow with the dynamic pressure, velocities with the speed.
                    stripForces[e] *= q * q;
                    stripVi[e] *= q;
                }
            }
        }
        return;
    }
    // At a fixed angle only point 0 was solved, so each speed gets that solution times its own
    // speed. At 20 the doublets are 20 times and the strip forces 400 times those at speed 1.
    for (int i = 0; i < nPoints; ++i) {
        const double q = pointQInf[i];
        for (size_t j = 0; j < N; ++j) {
            mu[i * N + j] = q * rhsRef[j];
            sigma[i * N + j] = q * sigmaCopy[j];
        }
    }
    for (int w = 0; w < MaxWings; ++w) {
        if (!wingPresent(w)) continue;
        for (int k = 0; k < wings[w].stationCount; ++k) {
            // Taken by value, because the pass for i = 0 writes to the very slot they come from;
            // references would scale the later points twice.
            const Vector3d f0 = stripForces[StationSlot(0, w) + size_t(k)], v0 = stripVi[StationSlot(0, w) + size_t(k)];
            for (int i = 0; i < nPoints; ++i) {
                const double q = pointQInf[i];
                stripForces[StationSlot(i, w) + size_t(k)] = f0 * (q * q);
                stripVi[StationSlot(i, w) + size_t(k)] = v0 * q;
            }
        }
        for (int i = 1; i < nPoints; ++i) {
            wingForces[size_t(4 * i + w)] = wingForces[size_t(w)];
            wingIDrag[size_t(4 * i + w)] = wingIDrag[size_t(w)];
        }
    }
}

// Gets the surface velocity from the slope of the doublet strength along the strip and across it,
// then the pressure coefficient with the onset added. vl is the perturbation alone, in the panel's
// own axes. muPoint must cover the whole mesh, since neighbours are looked up by panel number.
void PanelAnalysis::ComputeSurfaceSpeed(const int &p, const double *muPoint, double &cpOut, Vector3d &vl,
                                        const double &qRef, Vector3d vInf) const
{
    const Panel &P = panels[p];
    // Derivative at 0 of the parabola through (0, f0), (x1, f1), (x2, f2).
    auto threePoint = [](double f0, double x1, double f1, double x2, double f2) {
        // Check with f = x² through (0, 0), (1, 1) and (2, 4): the second term gives 2, the third
        // -2, and the slope at 0 is 0. The three points must be distinct.
        return f0 * (-x1 - x2) / (x1 * x2) + f1 * (-x2) / (x1 * (x1 - x2)) + f2 * (-x1) / (x2 * (x2 - x1));
    };
    // One routine for both directions: the member pointers say which half size and which links to
    // follow. Side A lies at negative distances and side B at positive ones. A panel with
    // neighbours on both sides uses them directly.
    auto derivative = [&](int towardsA, int towardsB, double Panel::*half,
                          int32_t Panel::*linkA, int32_t Panel::*linkB) {
        const double hp = P.*half;
        // A panel with no neighbour in this direction has nothing to take a slope from and gets 0.
        if (towardsA < 0 && towardsB < 0) return 0.0;
        if (towardsA < 0) {
            const Panel &B = panels[towardsB];
            const int BB = B.*linkB;
            // Distances run from centre to centre, as sums of half sizes. With halves of 0.1, 0.2
            // and 0.3 for the panel, its neighbour and the next one, x1 is 0.3 and x2 is 0.3 + 0.2
            // + 0.3 = 0.8. If there is no second neighbour, a straight difference is used.
            const double x1 = hp + B.*half;
            if (BB < 0) return (muPoint[towardsB] - muPoint[p]) / x1;
            const double x2 = x1 + B.*half + panels[BB].*half;
            return threePoint(muPoint[p], x1, muPoint[towardsB], x2, muPoint[BB]);
        }
        if (towardsB < 0) {
            const Panel &A = panels[towardsA];
            const int AA = A.*linkA;
            const double x1 = -(hp + A.*half);
            if (AA < 0) return -(muPoint[towardsA] - muPoint[p]) / (hp + A.*half);
            const double x2 = x1 - A.*half - panels[AA].*half;
            return threePoint(muPoint[p], x1, muPoint[towardsA], x2, muPoint[AA]);
        }
        const double x1 = -(hp + panels[towardsA].*half), x2 = hp + panels[towardsB].*half;
        return threePoint(muPoint[p], x1, muPoint[towardsA], x2, muPoint[towardsB]);
    };
    const double dS = derivative(P.prevStripPanel, P.nextStripPanel, &Panel::halfSpan, &Panel::prevStripPanel,
                                 &Panel::nextStripPanel);
    // Chordwise, prevPanel (towards the trailing edge) lies on the positive side of the frame.
    const double dC = derivative(P.nextPanel, P.prevPanel, &Panel::halfChord, &Panel::nextPanel, &Panel::prevPanel);

    const Vector3d T = P.GlobalToLocal((nodes[P.nodeTA] + nodes[P.nodeTB]) / 2.0 - P.collPoint);
    const Vector3d U = P.GlobalToLocal(vInf);
    // The chordwise slope was taken along the line to the middle of the trailing edge, which on a
    // swept panel is not the local x axis. Taking off the spanwise part, T.y × dS, and dividing by
    // T.x gives the slope along x. If T.y is 0 and T.x is halfChord, this is just -4π dC.
    vl.x = (P.halfChord * dC - T.y * dS) * (-FourPI) / T.x;
    vl.y = dS * (-FourPI);
    // Only the two tangential components count. qRef must not be zero; the unit solutions are
    // passed 1.
    cpOut = 1.0 - ((vl.x + U.x) * (vl.x + U.x) + (vl.y + U.y) * (vl.y + U.y)) / (qRef * qRef);
}

// ---------------------------------------------------------------------------------------------
// Far field, on-body speeds and the wings' results

namespace {

// The trailing legs of a thin panel as the lattice sheds them, in the far-field plane (y, z):
// the horseshoe's own on VLM1, the trailing horseshoe behind the last ring on VLM2. False for a
// panel that sheds none.
bool trailingLegs(const Panel &panel, const Vector3d *nodes, bool vlm1, std::complex<double> &a, std::complex<double> &b)
{
    if (panel.position != PanelMeanSurface) return false;
    if (vlm1) {
        a = {panel.vortexA.y, panel.vortexA.z};
        b = {panel.vortexB.y, panel.vortexB.z};
        return true;
    }
    if (!panel.isTrailing) return false;
    const Vector3d A = PanelAnalysis::TrailingLegEnd(panel.vortexA, nodes[panel.nodeTA]);
    const Vector3d B = PanelAnalysis::TrailingLegEnd(panel.vortexB, nodes[panel.nodeTB]);
    a = {A.y, A.z};
    b = {B.y, B.z};
    return true;
}

} // namespace

// Lists the far trailing legs of all wings but one, with their doublet strengths, as points in the
// y, z plane. The own wing is recognised by its address, so the argument has to be an element of
// wings and not a copy.
std::vector<PanelAnalysis::SheetLeg> PanelAnalysis::OtherSheetLegs(const PanelWing &own, const double *muPoint) const
{
    std::vector<SheetLeg> legs;
    const double h = polar.groundHeight;
    for (const PanelWing &other : wings) {
        if (&other == &own || other.panelCount <= 0) continue;
        const int end = std::min(panelCount, other.firstPanel + other.panelCount);
        for (int p = other.firstPanel; p < end; ++p) {
            std::complex<double> a, b;
            if (!trailingLegs(panels[p], nodes, polar.vlm1, a, b)) continue;
            const double m = muPoint[p];
            // The leg at a comes in from downstream, the one at b goes out to it.
            legs.push_back({b, m});
            legs.push_back({a, -m});
            if (polar.groundEffect) {
                // The image reverses the sense of turning.
                legs.push_back({{b.real(), -2.0 * h - b.imag()}, -m});
                legs.push_back({{a.real(), -2.0 * h - a.imag()}, m});
            }
        }
    }
    return legs;
}

// Gives what must be added to the far velocity of a strip so that the other wings' legs count with
// their mean over the strip's width instead of their value at one point. That value jumps about
// when a leg passes close to the point.
Vector3d PanelAnalysis::OtherSheetsCorrection(const Panel &strip, const std::vector<SheetLeg> &legs) const
{
    std::complex<double> s0, s1;
    if (!trailingLegs(strip, nodes, polar.vlm1, s0, s1)) return Vector3d();
    const Vector3d far = FarPoint(strip, 0.0);
    const std::complex<double> E(far.y, far.z);
    if (!(std::abs(s1 - s0) > 0.0)) return Vector3d();
    // Velocity of a unit far-field leg along +x at L, seen at C, is (i / 2 pi) / conj(C - L); its
    // mean over the segment s0 s1 is (i / 2 pi) Log(conj(s1 - L) / conj(s0 - L)) / conj(s1 - s0).
    std::complex<double> sum;
    // The returned flag is not needed: when no leg is taken, the sum stays zero and so does the
    // correction.
    meanLessPoint(s0, s1, E, legs, [](const SheetLeg &, std::complex<double>, double) { return 1.0; }, sum);
    const std::complex<double> V = sum * std::complex<double>(0.0, 0.5 / PI);
    return Vector3d(0.0, V.real(), V.imag());
}

// The counterpart of OtherSheetsCorrection for the matrix: the velocity to add at the control
// point of row for a unit strength of col. With mirrored set, the row is taken on the other side
// of the symmetry plane, and BuildInfluenceMatrix turns the result back.
Vector3d PanelAnalysis::OtherLegsCorrection(const Panel &row, bool mirrored, const Panel &col) const
{
    if (row.position != PanelMeanSurface || col.position != PanelMeanSurface) return Vector3d();
    if (!polar.vlm1 && !col.isTrailing) return Vector3d();
    // Legs that start behind the control point induce nothing singular there: a tail's legs at
    // the wing, most of the pairs.
    const double xStart = polar.vlm1 ? std::min(col.vortexA.x, col.vortexB.x)
                                     : std::min(nodes[col.nodeTA].x, nodes[col.nodeTB].x);
    if (!(row.ctrlPoint.x > xStart)) return Vector3d();
    const double f = ctrlPos;
    // The segment crosses the panel at the control point's chord fraction. With f = 0.75, a
    // leading corner at x = 0 and a trailing one at 0.2, it passes through x = 0.15 on that side.
    const Vector3d S0 = nodes[row.nodeLA] * (1.0 - f) + nodes[row.nodeTA] * f;
    const Vector3d S1 = nodes[row.nodeLB] * (1.0 - f) + nodes[row.nodeTB] * f;
    const double side = mirrored ? -1.0 : 1.0;
    const std::complex<double> s0(side * S0.y, S0.z), s1(side * S1.y, S1.z);
    const std::complex<double> E(side * row.ctrlPoint.y, row.ctrlPoint.z), d = std::conj(s1 - s0);
    const double length = std::abs(d);
    if (!(length > 0.0)) return Vector3d();
    const double near2 = 1e-4 * length * length;
    const double core = vortexCore(), core2 = core * core;
    std::complex<double> sum;
    // The leg at vortexA comes in from downstream, the one at vortexB goes out to it.
    Vector3d LA = col.vortexA, LB = col.vortexB;
    if (!polar.vlm1) {
        // The ring lattice's legs behind its trailing rings.
        const Vector3d &TA = nodes[col.nodeTA], &TB = nodes[col.nodeTB];
        LA = TrailingLegEnd(col.vortexA, TA);
        LB = TrailingLegEnd(col.vortexB, TB);
    }
    for (const auto &[L3, strength] : {std::pair{LB, 1.0}, std::pair{LA, -1.0}}) {
        // A leg that starts behind the control point induces nothing singular there.
        const double dx = row.ctrlPoint.x - L3.x;
        if (!(dx > 0.0)) continue;
        const std::complex<double> L(L3.y, L3.z);
        const std::complex<double> c0 = std::conj(s0 - L), c1 = std::conj(s1 - L), cE = std::conj(E - L);
        // A leg on the span's end is a neighbour's: its point value stands.
        if (std::norm(c0) < near2 || std::norm(c1) < near2) continue;
        const std::complex<double> mean = meanInverse(c0, c1, d);
        // Within the core the kernel left the leg out.
        const double r2 = std::norm(cE);
        // The difference has to be taken from what the kernel really gave. Inside the core that
        // was nothing, so the whole mean is added there.
        const std::complex<double> point = r2 > core2 ? 1.0 / cE : 0.0;
        // A leg that starts a distance dx ahead induces (1 + cos) / 2 of the endless leg's velocity.
        const double g = 0.5 * (1.0 + dx / std::sqrt(dx * dx + r2));
        // g is the share of an endless leg that one with a start gives. With dx = 3 and a distance
        // of 4 across, it is 0.5 × (1 + 3 / 5) = 0.8; far ahead of the point it tends to 1.
        sum += strength * g * (mean - point);
    }
    const std::complex<double> V = sum * std::complex<double>(0.0, 0.5 / PI);
    return Vector3d(0.0, V.real(), V.imag());
}

// Sums the strips' forces, as circulation times local stream, into the wing's lift and induced
// drag. force and iDrag are per unit of dynamic pressure and so are areas. The strips' own results
// are written into w, and stripArea is needed later for the drag and the moments.
void PanelAnalysis::ComputeWingFarFieldForces(PanelWing &w, double qInfFar, double alphaDeg, const double *muPoint,
                                              const double *sigmaPoint, Vector3d &force, double &iDrag)
{
    const double a = toRad(alphaDeg);
    const Vector3d u(std::cos(a), 0.0, std::sin(a)), nl(-std::sin(a), 0.0, std::cos(a));
    const double rho = polar.density;
    const double q = 0.5 * rho * qInfFar * qInfFar;
    w.farFieldCL = 0.0;
    iDrag = 0.0;

    // The induced velocity far downstream is linear in the strengths: with the point's strengths
    // a combination of the two unit solutions, evaluate it once per unit solution.
    const bool useUnit = unitSolutionsCombined && uFarVi.size() == size_t(panelCount)
                         && wFarVi.size() == size_t(panelCount);
    std::vector<double> columnStrength;
    std::vector<ColumnLeg> columnLegs;
    auto farVi = [&](int p, const Vector3d &E) {
        // The shortcut rests on the same linearity as the strengths, but the stored velocities
        // hold only for the far points ComputeFarField used. E is then not looked at.
        if (useUnit) return uFarVi[size_t(p)] * std::cos(a) + wFarVi[size_t(p)] * std::sin(a);
        Vector3d Vi;
        InducedVelocityAt(E, muPoint, sigmaPoint, Vi, false);
        return Vi;
    };

    int wingCount = 0;
    for (int v = 0; v < MaxWings; ++v) wingCount += wingPresent(v) ? 1 : 0;
    const bool severalWings = wingCount > 1;
    // The other wings' legs at this wing's far points: a sum over every panel of the others for
    // each point, so the points share the cores.
    std::vector<Vector3d> otherSheets;
    if (severalWings) {
        std::vector<int> farPanels;
        for (int k = 0; k < w.stationCount; ++k) {
            const int p0 = w.stripFirstPanel[size_t(k)];
            if (panels[p0].position != PanelMeanSurface) continue;
            for (int j = 0; j < w.stripPanelCount[size_t(k)]; ++j)
                if (polar.vlm1 || panels[p0 + j].isTrailing) farPanels.push_back(p0 + j);
        }
        otherSheets.assign(size_t(panelCount), Vector3d());
        const std::vector<SheetLeg> legs = OtherSheetLegs(w, muPoint);
        // Each far panel appears once in the list, so each thread writes an element of its own.
        // The share of progress is 0 because ComputeFarField counts the progress by wing.
        ParallelRows(int(farPanels.size()), 0.0, [&](int i) {
            const int p = farPanels[size_t(i)];
            otherSheets[size_t(p)] = OtherSheetsCorrection(panels[p], legs);
        });
    }
    for (int k = 0; k < w.stationCount; ++k) {
        const int p0 = w.stripFirstPanel[size_t(k)];
        const int np = w.stripPanelCount[size_t(k)];
        const bool thin = panels[p0].position == PanelMeanSurface;
        // A thick strip's panels cover both skins, so their summed area is halved: 0.4 of skin
        // makes a strip of 0.2. The coefficients below are divided by this area.
        const double c = thin ? 1.0 : 2.0;
        double area = 0.0;
        for (int j = 0; j < np; ++j) area += panels[p0 + j].area;
        w.stripArea[size_t(k)] = area / c;

        Vector3d Fp;
        double L, Dr;
        if (thin) {
            Vector3d F;
            for (int j = 0; j < np; ++j) {
                const Panel &P = panels[p0 + j];
                if (!polar.vlm1 && !P.isTrailing) continue;
                // The distance has to be the one ComputeFarField uses for its unit velocities;
                // otherwise the two ways to get Vi would refer to different points.
                const Vector3d E = FarPoint(P, 1000.0 * w.planformSpan);
                Vector3d Vi = farVi(p0 + j, E);
                if (severalWings) Vi += otherSheets[size_t(p0 + j)];
                // Vi is the velocity far downstream, where the trailing legs run both ways; the
                // bound vortex sits where they start and feels half of it, in every component of
                // its force (drag, and the side force of a swept or turned strip alike) and in
                // the strip's induced angle, as the thick panels' wake columns give it.
                const Vector3d atWing = Vi * 0.5;
                if (P.isTrailing) {
                    w.inducedVelocity[size_t(k)] = atWing;
                    w.inducedAngle[size_t(k)] = std::atan2(atWing.dot(nl), qInfFar) * 180.0 / PI;
                }
                F += (atWing + u * qInfFar).cross(P.vortexVector) * muPoint[p0 + j];
            }
            // Dividing by half the squared speed leaves the density out of the thin branch
            // altogether. At the far-field speed of 1 the factor is 2.
            Fp = F * (2.0 / (qInfFar * qInfFar));
            L = Fp.dot(nl);
            Dr = Fp.dot(u);
            w.stripCl[size_t(k)] = L / w.stripArea[size_t(k)];
            w.inducedCd[size_t(k)] = Dr / w.stripArea[size_t(k)];
            w.farFieldCL += L;
            iDrag += Dr;
        } else {
            const Panel &P = panels[p0];
            Vector3d A, B, Vi;
            // A strip whose column has no usable end keeps an induced velocity of zero, and so has
            // lift but no induced drag.
            if (WakeColumnEnd(P.wakeColumn, A, B)) {
                // The column strengths and the other wings' legs are found at the first thick
                // strip that needs them and serve the rest of the wing.
                if (columnStrength.empty()) {
                    WakeColumnStrengths(muPoint, columnStrength);
                    if (severalWings) columnLegs = OtherColumnLegs(int(&w - wings), columnStrength);
                }
                Vi = TrefftzVelocity((A + B) / 2.0, columnStrength);
                Vector3d change;
                if (NearSheetsCorrection(P.wakeColumn, columnLegs, change)) Vi += change;
            }
            w.inducedVelocity[size_t(k)] = Vi;
            w.inducedAngle[size_t(k)] = std::atan2(Vi.dot(nl), qInfFar) * 180.0 / PI;
            // Uses the strip order CountPanels made: the first panel is the lower trailing one and
            // the last the upper. The circulation is 4π times the lower shed doublet less the
            // upper.
            const double gamma = FourPI * (ShedDoublet(p0, muPoint) - ShedDoublet(p0 + np - 1, muPoint));
            const Vector3d V = Vi + u * qInfFar;
            Fp = P.vortexVector.cross(V) * (gamma * rho / q);
            L = Fp.dot(nl);
            Dr = Fp.dot(u);
            w.stripCl[size_t(k)] = L / w.stripArea[size_t(k)];
            w.inducedCd[size_t(k)] = Dr / w.stripArea[size_t(k)];
            w.farFieldCL += L;
            iDrag += Dr;
        }
        // Adds to what the caller passed in, unlike iDrag, which is reset at the start. force has
        // to be zero before the call.
        force += Fp;
        // Times the dynamic pressure this is a true force at qInfFar, and it is this one that
        // ScaleResultsToSpeed multiplies by the speed squared.
        w.stripForce[size_t(k)] = Fp * q;
    }
    w.farFieldICd = iDrag;
}

// Gives the wake panels first to last - 1 of a column, from the start table if there is one and
// otherwise from equal columns. With 10 panels each, column 2 is 20 to 30; if the wake holds only
// 25 it is cut to 20 to 25. False means an unknown or empty column.
bool PanelAnalysis::WakeColumnRange(int column, int &first, int &last) const
{
    first = last = 0;
    if (column < 0 || column >= wakeColumnCount) return false;
    if (wakeColumnStart) {
        first = wakeColumnStart[column];
        last = wakeColumnStart[column + 1];
    } else {
        const int n = std::max(1, polar.wakePanelCount);
        first = column * n;
        last = first + n;
    }
    first = std::clamp(first, 0, std::max(wakeSize, 0));
    last = std::clamp(last, first, std::max(wakeSize, 0));
    return last > first;
}

// The panels shed behind one trailing panel, by its column where a start table exists and by its
// first wake panel and the polar's count otherwise. A panel without a wake gets an empty range, so
// loops over it do nothing.
void PanelAnalysis::ShedRange(const Panel &panel, int &first, int &last) const
{
    if (wakeColumnStart && WakeColumnRange(panel.wakeColumn, first, last)) return;
    first = std::max(panel.wakePanel, 0);
    last = panel.wakePanel < 0 ? first : std::min(wakeSize, panel.wakePanel + polar.wakePanelCount);
}

// Works out how to carry the doublet from the centres of the last two panels of each skin to the
// trailing edge, where the wake takes it over. A column that lacks either skin or a second panel
// on one of them keeps the default term. AddWakeContribution calls it before it fills the matrix,
// so that the matrix and the later sums use the same weights.
void PanelAnalysis::UpdateShedTerms()
{
    shedTerms.assign(size_t(std::max(panelCount, 0)), ShedTerm());
    if (!panels || wakeColumnCount < 1) return;
    // The two trailing panels of each column.
    std::vector<int> lower(size_t(wakeColumnCount), -1), upper(size_t(wakeColumnCount), -1);
    for (int p = 0; p < panelCount; ++p) {
        const Panel &P = panels[p];
        if (!P.isTrailing || P.wakeColumn < 0 || P.wakeColumn >= wakeColumnCount) continue;
        if (P.position == PanelLowerSkin) lower[size_t(P.wakeColumn)] = p;
        else if (P.position == PanelUpperSkin) upper[size_t(P.wakeColumn)] = p;
    }
    // The link to the next panel leads round the leading edge onto the other skin, so a change of
    // position ends the walk.
    auto ahead = [&](int p) {
        const int q = panels[p].nextPanel;
        return q >= 0 && q < panelCount && panels[q].position == panels[p].position ? q : -1;
    };
    auto skinLength = [&](int p) {
        double s = 0.0;
        // The counter limits the walk to panelCount steps, so that links that form a ring cannot
        // keep it going for ever.
        for (int k = 0; p >= 0 && k < panelCount; ++k, p = ahead(p)) s += 2.0 * panels[p].halfChord;
        return s;
    };
    constexpr double EdgeReach = 0.1; // of the chord
    for (int c = 0; c < wakeColumnCount; ++c) {
        const int l = lower[size_t(c)], u = upper[size_t(c)];
        if (l < 0 || u < 0) continue;
        const int l2 = ahead(l), u2 = ahead(u);
        if (l2 < 0 || u2 < 0) continue;
        const Panel &L = panels[l], &U = panels[u];
        // Distances of the panel centres from the edge, the mean of the two skins'.
        const double r1 = 0.5 * (L.halfChord + U.halfChord);
        // With half chords of 0.01 at the edge and 0.03 ahead on both skins, r1 is 0.01 and r2 is
        // 0.02 + 0.03 = 0.05.
        const double r2 = L.halfChord + U.halfChord + 0.5 * (panels[l2].halfChord + panels[u2].halfChord);
        const double chord = 0.5 * (skinLength(l) + skinLength(u));
        if (!(r1 > 0.0) || !(r2 > r1) || !(chord > 0.0)) continue;
        // The skins' normals point away from each other at a thin edge, so their negated product
        // is near 1 and the wedge near 0. The corner exponent is then π / 2π = 0.5; a wider wedge
        // raises it, up to 2 / 3 at a right angle.
        const double wedge = std::acos(std::clamp(-L.normal.dot(U.normal), -1.0, 1.0));
        const double corner = PI / (2.0 * PI - std::clamp(wedge, 0.0, 0.5 * PI));
        // Where the panels shrink towards the edge (a cosine mesh: the second panel three times
        // the first) the error of the centre values takes the corner mode's shape; on an even
        // mesh it grows as the distance itself. Between the two the exponent goes from one to
        // the other.
        const double grading = 0.5 * (panels[l2].halfChord / L.halfChord + panels[u2].halfChord / U.halfChord);
        // A second panel three times the first gives 0 and keeps the corner exponent, equal panels
        // give 1 and an exponent of 1. With a ratio of 2 and a corner of 0.5 the exponent is 0.75.
        const double even = std::clamp((3.0 - grading) / 2.0, 0.0, 1.0);
        const double exponent = corner + (1.0 - corner) * even;
        const double q1 = std::pow(r1, exponent), q2 = std::pow(r2, exponent);
        // Fades the extrapolation out on coarse meshes, whose second panel is too far from the
        // edge. For a chord of 1, r2 = 0.05 gives exp(-0.25) = 0.78, while r2 = 0.3 gives exp(-9),
        // which leaves the plain centre value.
        const double reach = r2 / (EdgeReach * chord);
        const double blend = std::exp(-reach * reach);
        // The two weights always add up to 1, so an even doublet is shed unchanged. With r1 =
        // 0.01, r2 = 0.05, exponent 0.5 and blend 0.78, q1 is 0.1 and q2 is 0.224, which gives
        // about 1.63 for the trailing panel and -0.63 for the one ahead.
        const double own = 1.0 + blend * (q2 / (q2 - q1) - 1.0), next = -blend * q1 / (q2 - q1);
        shedTerms[size_t(l)] = {l2, own, next};
        shedTerms[size_t(u)] = {u2, own, next};
    }
}

// Gives the two downstream corners of a column's last panel, through which its far legs run. When
// it returns false, A and B are not set.
bool PanelAnalysis::WakeColumnEnd(int column, Vector3d &A, Vector3d &B) const
{
    int first = 0, end = 0;
    if (!WakeColumnRange(column, first, end)) return false;
    // Columns of the polar's count: one cut short by the table's end has no end of its own.
    if (!wakeColumnStart && end - first < std::max(1, polar.wakePanelCount)) return false;
    const Panel &W = wakePanels[end - 1];
    if (W.nodeTA < 0 || W.nodeTB < 0 || W.nodeTA >= wakeNodeCount || W.nodeTB >= wakeNodeCount) return false;
    A = wakeNodes[W.nodeTA];
    B = wakeNodes[W.nodeTB];
    return true;
}

// Collects each column's strength as upper shed doublet less lower, in the same sense as the
// matrix. Thin trailing panels are not counted. The array gets at least one entry, so it is never
// empty once filled, and the far field uses that to see whether it has been filled.
void PanelAnalysis::WakeColumnStrengths(const double *muPoint, std::vector<double> &strength) const
{
    strength.assign(size_t(std::max(1, wakeColumnCount)), 0.0);
    for (int p = 0; p < panelCount; ++p) {
        const Panel &P = panels[p];
        if (!P.isTrailing || P.wakeColumn < 0 || P.wakeColumn >= wakeColumnCount) continue;
        if (P.position == PanelUpperSkin) strength[size_t(P.wakeColumn)] += ShedDoublet(p, muPoint);
        else if (P.position == PanelLowerSkin) strength[size_t(P.wakeColumn)] -= ShedDoublet(p, muPoint);
    }
}

Vector3d PanelAnalysis::TrefftzVelocity(const Vector3d &P, const std::vector<double> &strength) const
{
    // A straight vortex along x through S induces, in the plane across it, x × d / |d|² per unit
    // of circulation, d = P - S projected on that plane; its image in the ground turns the other
    // way. A doublet μ (kernels without 1/4π) is a ring of circulation 4πμ: 2μ x × d / |d|² from
    // the two far legs, half of it at the wing.
    auto add = [](Vector3d &V, const Vector3d &Pf, const Vector3d &S, double g) {
        const double dy = Pf.y - S.y, dz = Pf.z - S.z;
        const double d2 = dy * dy + dz * dz;
        // A point on the leg itself would divide by zero; the leg then adds nothing.
        if (!(d2 > 0.0)) return;
        V.y -= g * dz / d2;
        V.z += g * dy / d2;
    };
    Vector3d V, Vg;
    const Vector3d Pg(P.x, P.y, -2.0 * polar.groundHeight - P.z);
    for (int c = 0; c < wakeColumnCount; ++c) {
        const double g = strength[size_t(c)];
        Vector3d A, B;
        if (g == 0.0 || !WakeColumnEnd(c, A, B)) continue;
        // The two legs turn opposite ways and help each other between them. With g = 1, A at y =
        // -1, B at y = 1 and P halfway, each adds 1 to V.z, 2 in all.
        add(V, P, A, g);
        add(V, P, B, -g);
        if (polar.groundEffect) {
            add(Vg, Pg, A, g);
            add(Vg, Pg, B, -g);
        }
    }
    if (polar.groundEffect) V += Vector3d(0.0, Vg.y, -Vg.z);
    return V;
}

// Lists the other wings' column legs for NearSheetsCorrection, with the same strengths and signs
// as TrefftzVelocity, since the correction has to match the point values already summed there.
std::vector<PanelAnalysis::ColumnLeg> PanelAnalysis::OtherColumnLegs(int slot, const std::vector<double> &strength) const
{
    std::vector<ColumnLeg> legs;
    const double h = polar.groundHeight;
    for (int w = 0; w < MaxWings; ++w) {
        if (w == slot || !wingPresent(w)) continue;
        const int end = std::min(panelCount, wings[w].firstPanel + wings[w].panelCount);
        for (int p = std::max(0, wings[w].firstPanel); p < end; ++p) {
            const Panel &P = panels[p];
            // One trailing panel of each column, the upper one.
            if (!P.isTrailing || P.position != PanelUpperSkin || P.wakeColumn < 0 || P.wakeColumn >= wakeColumnCount)
                continue;
            const double g = strength[size_t(P.wakeColumn)];
            Vector3d A, B;
            if (g == 0.0 || !WakeColumnEnd(P.wakeColumn, A, B)) continue;
            const std::complex<double> a(A.y, A.z), b(B.y, B.z);
            const double length = std::abs(b - a);
            if (!(length > 0.0)) continue;
            // The unit direction across the sheet goes with each leg, so that the correction can
            // tell a nearly coplanar sheet from one that crosses.
            const std::complex<double> along = (b - a) / length;
            // As in TrefftzVelocity: g at A, -g at B; the images turn the other way.
            legs.push_back(ColumnLeg{SheetLeg{a, g}, along});
            legs.push_back(ColumnLeg{SheetLeg{b, -g}, along});
            if (polar.groundEffect) {
                legs.push_back(ColumnLeg{SheetLeg{{a.real(), -2.0 * h - a.imag()}, -g}, std::conj(along)});
                legs.push_back(ColumnLeg{SheetLeg{{b.real(), -2.0 * h - b.imag()}, g}, std::conj(along)});
            }
        }
    }
    return legs;
}

// Replaces, for legs close to the middle of a column, part of their point value by their mean over
// the column's width. The weights change smoothly, so that the drag does not jump when one wing's
// wake moves past another's. False means that there is nothing to add, and change is then left
// untouched.
bool PanelAnalysis::NearSheetsCorrection(int column, const std::vector<ColumnLeg> &legs, Vector3d &change) const
{
    Vector3d A, B;
    if (legs.empty() || !WakeColumnEnd(column, A, B)) return false;
    const std::complex<double> s0(A.y, A.z), s1(B.y, B.z);
    const double length = std::abs(s1 - s0);
    if (!(length > 0.0)) return false;
    const std::complex<double> along = (s1 - s0) / length;
    // A vortex within a quarter of the column's width of its far point starts to take its mean,
    // and takes it whole within an eighth; so does one on the column's line (off it by less
    // than a quarter of the half-width, wholly by less than an eighth) within a width of the
    // point (wholly within half of it). Sheets within 30° of each other's plane count as
    // coplanar, wholly so within 15°.
    const auto smooth = [](double t) {
        t = std::clamp(t, 0.0, 1.0);
        return t * t * (3.0 - 2.0 * t);
    };
    const double cosWide = std::cos(PI / 6.0), cosNarrow = std::cos(PI / 12.0);
    const auto weight = [&](const ColumnLeg &leg, std::complex<double> cE, double width) {
        // Most legs lie farther than that.
        if (!(std::norm(cE) < width * width)) return 0.0;
        const double half = 0.5 * width;
        // reach is half the width over the distance. At a quarter of the width it is 2 and the
        // weight starts, at an eighth it is 4 and the weight is whole; at a sixth it is 3, and
        // smooth(0.5) gives one half, for sheets that are coplanar.
        const double reach = half / std::abs(cE);
        const double offset = std::fabs((std::conj(cE) * std::conj(along)).imag()) / half;
        const double inPlane = smooth((0.5 - offset) / 0.25) * smooth((reach - 0.5) / 0.5);
        const double parallel = std::fabs((leg.along * std::conj(along)).real());
        return std::max(smooth((reach - 2.0) / 2.0), inPlane) * smooth((parallel - cosWide) / (cosNarrow - cosWide));
    };
    std::complex<double> sum;
    if (!meanLessPoint(s0, s1, 0.5 * (s0 + s1), legs, weight, sum)) return false;
    // As in TrefftzVelocity: a leg of strength g induces i g / conj(P - S) (y + i z).
    const std::complex<double> V = sum * std::complex<double>(0.0, 1.0);
    change = Vector3d(0.0, V.real(), V.imag());
    return true;
}

// Fills the per-point tables with each wing's forces and each strip's results. Both loops call it
// with a speed of 1, before the speeds are known or applied. At a fixed angle it is run for one
// point only.
void PanelAnalysis::ComputeFarField(double qInfFar, double alpha0, double deltaAlpha, int nPoints)
{
    UpdateOutput(QObject::tr("      Calculating aerodynamic coefficients in the far field plane") + "\n");
    int N = 0;
    for (int w = 0; w < MaxWings; ++w)
        if (wingPresent(w)) N += wings[w].panelCount;

    // The unit induced velocities at the far points of every contributing panel, once per solve.
    if (unitSolutionsCombined && uFarVi.size() != size_t(panelCount)) {
        std::vector<double> su(static_cast<size_t>(panelCount)), sw(static_cast<size_t>(panelCount));
        for (int p = 0; p < panelCount; ++p) {
            const bool thick = panels[p].position != PanelMeanSurface;
            // The sources of the two unit streams, the same as CreateSourceStrengths gives at 0°
            // and at 90°. They are needed here because the far velocities are made once per unit
            // stream.
            su[size_t(p)] = thick ? -panels[p].normal.x * OneOverFourPI : 0.0;
            sw[size_t(p)] = thick ? -panels[p].normal.z * OneOverFourPI : 0.0;
        }
        std::vector<Vector3d> U(static_cast<size_t>(panelCount)), W(static_cast<size_t>(panelCount));
        // The far points: every panel of a thin strip (VLM1) or its trailing one (VLM2); thick
        // strips take their far field from the wake columns' strengths alone.
        std::vector<std::pair<int, Vector3d>> farPoints;
        for (int w = 0; w < MaxWings; ++w) {
            if (!wingPresent(w)) continue;
            const PanelWing &pw = wings[w];
            for (int k = 0; k < pw.stationCount; ++k) {
                const int p0 = pw.stripFirstPanel[size_t(k)];
                const int np = pw.stripPanelCount[size_t(k)];
                if (panels[p0].position == PanelMeanSurface) {
                    for (int j = 0; j < np; ++j) {
                        const Panel &P = panels[p0 + j];
                        if (!polar.vlm1 && !P.isTrailing) continue;
                        farPoints.emplace_back(p0 + j, FarPoint(P, 1000.0 * pw.planformSpan));
                    }
                }
            }
        }
        ParallelRows(int(farPoints.size()), 0.0, [&](int k) {
            const auto &[p, E] = farPoints[size_t(k)];
            const double *const m[2] = {uRHS.data(), wRHS.data()};
            const double *const s[2] = {su.data(), sw.data()};
            Vector3d V[2];
            inducedVelocities<double, 2>(E, m, s, V, false, cores());
            U[size_t(p)] = V[0];
            W[size_t(p)] = V[1];
        });
        // Leaves before the swap, so half-filled velocities are never kept as those of this
        // solution.
        if (cancelled()) return;
        uFarVi.swap(U);
        wFarVi.swap(W);
    }

    for (int i = 0; i < nPoints; ++i) {
        const double ai = polar.polarType == WPolar::FixedAngle ? alpha : alpha0 + i * deltaAlpha;
        UpdateOutput(QObject::tr("        Calculating point ") + QString("%1").arg(ai, 7, 'f', 2)
                     + QString::fromUtf8("°....\n"));
        const double *m = mu.data() + size_t(i) * panelCount;
        const double *s = sigma.data() + size_t(i) * panelCount;
        for (int w = 0; w < MaxWings; ++w) {
            if (!wingPresent(w)) continue;
            PanelWing &pw = wings[w];
            Vector3d F;
            double drag = 0.0;
            ComputeWingFarFieldForces(pw, qInfFar, ai, m, s, F, drag);
            // Point i has its wings in elements 4i to 4i + 3. An absent wing's element is not
            // written, so readers have to test wingPresent first.
            wingForces[size_t(4 * i + w)] = F;
            wingIDrag[size_t(4 * i + w)] = drag;
            const size_t e = StationSlot(i, w);
            for (int k = 0; k < pw.stationCount; ++k) {
                stationA[e + k] = pw.inducedAngle[size_t(k)];
                stationB[e + k] = pw.stripCl[size_t(k)];
                stationC[e + k] = pw.inducedCd[size_t(k)];
                stripForces[e + k] = pw.stripForce[size_t(k)];
                stripVi[e + k] = pw.inducedVelocity[size_t(k)];
            }
            if (N > 0) AddProgress(10.0 * pw.panelCount / N * panelCount / 400.0);
            if (cancelled()) return;
        }
    }
    UpdateOutput("\n");
}

// Fills cp on the thick panels; thin ones get theirs in ComputeWingStripForces. It needs strengths
// and speeds at their final scale. For a fixed-angle polar the first two arguments are not read,
// and the run's own angle is used.
void PanelAnalysis::ComputeOnBodySpeeds(double alpha0, double deltaAlpha, int nPoints)
{
    UpdateOutput(QObject::tr("      Computing On-Body Speeds...") + "\n");
    const size_t N = size_t(panelCount);
    if (polar.polarType == WPolar::FixedAngle) {
        const double a = toRad(alpha);
        const Vector3d d(std::cos(a), 0.0, std::sin(a));
        const Vector3d V = d * pointQInf[0];
        for (int p = 0; p < panelCount; ++p) {
            if (cancelled()) break;
            if (panels[p].position == PanelMeanSurface) continue;
            Vector3d vl;
            ComputeSurfaceSpeed(p, mu.data(), cp[size_t(p)], vl, pointQInf[0], V);
        }
        // At a fixed angle the velocities all grow with the speed, so the coefficients are the
        // same at each speed and the first point's are copied.
        for (int i = 1; i < nPoints && !cancelled(); ++i) std::copy(cp.begin(), cp.begin() + ptrdiff_t(N), cp.begin() + ptrdiff_t(i * N));
        AddProgress(nPoints);
        if (!cancelled() || nPoints == 1) UpdateOutput("\n");
        return;
    }
    for (int i = 0; i < nPoints; ++i) {
        const double a = toRad(alpha0 + i * deltaAlpha);
        const double ca = std::cos(a), sa = std::sin(a);
        const double q = pointQInf[i];
        const Vector3d Vinf = Vector3d(ca, 0.0, sa) * q;
        for (int p = 0; p < panelCount; ++p) {
            if (cancelled()) return;
            const Panel &P = panels[p];
            if (P.position == PanelMeanSurface) continue;
            // The stored unit velocities are combined for the angle and scaled to the speed, which
            // spares the slopes of ComputeSurfaceSpeed. A tangential speed of 1.2 times the stream
            // gives 1 - 1.44 = -0.44.
            const Vector3d V = P.GlobalToLocal(Vinf) + (uVl[size_t(p)] * ca + wVl[size_t(p)] * sa) * q;
            cp[i * N + p] = 1.0 - (V.x * V.x + V.y * V.y) / (q * q);
        }
        AddProgress(1.0);
    }
    UpdateOutput("\n");
}

// Sums the panel forces of one wing into its moments, centres of pressure and flap moments and
// adds them to the caller's totals. cpWing and muWing start at the wing's first panel. The strip
// areas and profile drag must be there already, from the far field and from
// ComputeWingViscousDrag.
void PanelAnalysis::ComputeWingStripForces(int slot, PanelWing &w, double qInfPoint, double alphaDeg, double *cpWing,
                                           const double *muWing, double &sumXL, double &sumYL, double &sumZL,
                                           double &cm, double &vcm, double &icm, double &rm, double &ym, double &vym,
                                           double &iym)
{
    const double a = toRad(alphaDeg);
    const double ca = std::cos(a), sa = std::sin(a);
    const Vector3d u(ca, 0.0, sa), nl(-sa, 0.0, ca);
    const Vector3d cog = TurnedWithMesh(polar.cog);
    w.GRm = w.VCm = w.ICm = w.VYm = w.IYm = 0.0;
    // The flapped surfaces of the wing as the mesh was built, each with its place among them.
    std::vector<const PanelMeshSurface *> flapped;
    if (mesh && slot >= 0 && slot < PanelMesh::WingSlots)
        for (const PanelMeshSurface &record : mesh->wingParts[slot].surfaces)
            if (record.hasTEFlap) flapped.push_back(&record);
    w.flapMoments.assign(flapped.size(), 0.0);
    // Forces in this method are per unit of dynamic pressure. Only the flap moments are turned
    // into real ones, with this factor.
    const double dynamicPressure = 0.5 * polar.density * qInfPoint * qInfPoint;
    for (int k = 0; k < w.stationCount; ++k) {
        const Surface *stripSurface = k < int(w.stripSurface.size()) ? w.stripSurface[size_t(k)] : nullptr;
        int flap = -1;
        // Flaps are matched by the address of their surface, so the strip list of SetMesh and the
        // mesh's records have to refer to the same surface objects. A strip without a match has no
        // flap moment.
        for (size_t f = 0; f < flapped.size(); ++f)
            if (stripSurface && flapped[f]->surface == stripSurface) flap = int(f);
        const PanelMeshSurface *flapRecord = flap >= 0 ? flapped[size_t(flap)] : nullptr;
        const Vector3d hinge = flapRecord ? TurnedWithMesh(flapRecord->surface->hingePoint) : Vector3d();
        const Vector3d hingeAxis = flapRecord ? TurnedWithMesh(flapRecord->surface->hingeVector) : Vector3d();
        double *flapMoment = flap >= 0 ? &w.flapMoments[size_t(flap)] : nullptr;
        const int p0 = w.stripFirstPanel[size_t(k)];
        const int np = w.stripPanelCount[size_t(k)];
        // Leading point and quarter chord of the strip, from its mean-line panels' corners (of
        // the mesh as turned for a sideslip).
        const Panel &first = panels[p0];
        // Finds the panel at the leading edge, the last of a thin strip. On a thick strip of 8
        // panels it is the fourth, the last on the lower skin before the strip turns to the upper
        // one.
        const Panel &lead = panels[first.position == PanelMeanSurface ? p0 + np - 1 : p0 + np / 2 - 1];
        const Vector3d LE = (nodes[lead.nodeLA] + nodes[lead.nodeLB]) / 2.0;
        const Vector3d TE = (nodes[first.nodeTA] + nodes[first.nodeTB]) / 2.0;
        const Vector3d C4 = LE + (TE - LE) * 0.25;
        const Vector3d &LEr = LE;
        const double chord = (TE - LE).VAbs();
        Vector3d sumF, M;
        double m4 = 0.0, X = 0.0;
        const Vector3d Ns = first.normal;
        bool onFlap = false;
        // Takes one force F acting at A and adds it to the strip's moment and force, the
        // lift-weighted position and, on a flap panel, the hinge moment. onFlap has to be set for
        // the panel before the call.
        auto addForce = [&](const Vector3d &F, const Vector3d &A) {
            if (onFlap) *flapMoment += dynamicPressure * (A - hinge).cross(F).dot(hingeAxis);
            const Vector3d r = A - cog;
            M += r.cross(F);
            m4 += F.x * (A.z - C4.z) - F.z * (A.x - C4.x);
            sumF += F;
            const double L = F.dot(nl);
            sumXL += A.x * L;
            sumYL += A.y * L;
            sumZL += A.z * L;
            X += A.x * F.dot(Ns);
        };
        for (int j = 0; j < np; ++j) {
            const int p = p0 + j;
            const int local = p - w.firstPanel;
            const Panel &P = panels[p];
            onFlap = flapMoment && flapRecord->IsFlapPanel(p);
            if (P.position == PanelMeanSurface) {
                double g = 2.0 * muWing[local] / qInfPoint;
                // On the ring lattice the bound vortex is shared with the ring ahead, so only the
                // difference acts. With 0.5 on this ring, 0.3 on the next and a speed of 10, g is
                // 1.0 / 10 - 0.6 / 10 = 0.04. The leading ring has none ahead of it.
                if (!polar.vlm1 && !P.isLeading) g -= 2.0 * muWing[local + 1] / qInfPoint;
                const Vector3d F = u.cross(P.vortexVector) * g;
                Vector3d Fn = F;
                addForce(F, P.vortexMid);
                if (!polar.vlm1) {
                    // Along the stream the ring's chordwise legs feel nothing; on a turned wing
                    // in sideslip they do.
                    const double gr = 2.0 * muWing[local] / qInfPoint;
                    Vector3d TA, TB;
                    RingLegs(P, TA, TB);
                    // The legs run from the ring's tail up to A and from B back down to the tail,
                    // so their circulations point opposite ways, and they carry the ring's whole
                    // strength, not the difference.
                    const Vector3d FA = u.cross(P.vortexA - TA) * gr, FB = u.cross(TB - P.vortexB) * gr;
                    addForce(FA, (P.vortexA + TA) / 2.0);
                    addForce(FB, (P.vortexB + TB) / 2.0);
                    Fn += FA + FB;
                }
                // For a thin panel cp becomes the normal force per unit area, the pressure
                // difference across it. It is written back to the per-point table, where
                // ComputeAeroCoefs may read it again.
                cpWing[local] = Fn.dot(P.normal) / P.area;
            } else {
                addForce(P.normal * (-cpWing[local] * P.area), P.collPoint);
            }
        }
        // The centre of pressure along x is the normal force's moment over that force. A strip
        // without normal force is given its leading edge, so xCP comes out as 0.
        const double xCPAbs = std::fabs(Ns.dot(sumF)) > 0.0 ? X / Ns.dot(sumF) : LEr.x;
        w.xCP[size_t(k)] = chord > 0.0 ? (xCPAbs - LEr.x) / chord : 0.0;
        const double D = polar.viscous ? w.profileCd[size_t(k)] * w.stripArea[size_t(k)] : 0.0;
        // The moments are summed in the axes of the turned mesh and then turned back together with
        // the lever arm, so that roll, pitch and yaw refer to the plane's own axes.
        const Vector3d d = ToModelAxes(C4 - cog);
        const Vector3d Mb = ToModelAxes(M);
        // Roll is taken about the stream's direction and yaw about the lift's, both turned by the
        // angle of attack, while pitch stays about y.
        w.GRm += ca * Mb.x + sa * Mb.z;
        w.VYm += -D * d.y * ca;
        w.IYm += -sa * Mb.x + ca * Mb.z;
        w.VCm += D * d.z;
        w.ICm += Mb.y;
        const double denom = chord * w.stripArea[size_t(k)];
        w.cmGeom[size_t(k)] = denom > 0.0 ? (D * d.z + Mb.y) / denom : 0.0;
        (void)m4;
    }
    cm += w.VCm + w.ICm;
    vcm += w.VCm;
    icm += w.ICm;
    // Roll and yaw are subtracted where pitch is added, so the caller's totals have the opposite
    // sign to the wing's own GRm, VYm and IYm.
    rm -= w.GRm;
    ym -= w.VYm + w.IYm;
    vym -= w.VYm;
    iym -= w.IYm;
}

double PanelAnalysis::MeshTurn() const
{
    // The turn the mesh builder gives a polar's sideslip.
    return std::fabs(polar.beta) > 0.001 ? polar.beta : 0.0;
}

// Takes a point or direction given in the plane's axes to those of the mesh. It turns about the
// origin, as the mesh must have been, and ToModelAxes is its exact reverse: a sideslip of 5 turns
// by 5 here and by -5 there.
Vector3d PanelAnalysis::TurnedWithMesh(Vector3d v) const
{
    if (MeshTurn() != 0.0) v.RotateZAround(Vector3d(), MeshTurn());
    return v;
}

Vector3d PanelAnalysis::ToModelAxes(Vector3d v) const
{
    if (MeshTurn() != 0.0) v.RotateZAround(Vector3d(), -MeshTurn());
    return v;
}

// Gives the rear ends of a ring's two legs for the force sum: the bound vortex of the panel behind
// or, for the last ring, the trailing edge. The kernel's last ring reaches further, to
// TrailingLegEnd, but that part lies behind the wing and is given no force.
void PanelAnalysis::RingLegs(const Panel &ring, Vector3d &tailA, Vector3d &tailB) const
{
    const bool last = ring.isTrailing || ring.index < 1;
    tailA = last ? nodes[ring.nodeTA] : panels[ring.index - 1].vortexA;
    tailB = last ? nodes[ring.nodeTB] : panels[ring.index - 1].vortexB;
}

// Goes on behind the edge by a third of the way from the vortex to the edge, in x and y only. A
// vortex at x = 0.85 with its edge at 1.0 ends at 1.05. The height is that of the edge itself, so
// the leg runs on level.
Vector3d PanelAnalysis::TrailingLegEnd(const Vector3d &vortex, const Vector3d &edge)
{
    return Vector3d(edge.x + (edge.x - vortex.x) / 3.0, edge.y + (edge.y - vortex.y) / 3.0, edge.z);
}

// Places the point straight behind the panel at its control point's height. For a trailing ring
// the y value is the middle of the two legs, which on a tapered panel is not that of the control
// point; off the middle one leg would count for more.
Vector3d PanelAnalysis::FarPoint(const Panel &panel, double distance) const
{
    double y = panel.ctrlPoint.y;
    if (!polar.vlm1 && panel.isTrailing && panel.position == PanelMeanSurface)
        y = (TrailingLegEnd(panel.vortexA, nodes[panel.nodeTA]).y + TrailingLegEnd(panel.vortexB, nodes[panel.nodeTB]).y) / 2.0;
    return Vector3d(distance, y, panel.ctrlPoint.z);
}

// Sums for each strip the moment of the forces outboard of it. It expects the strips in order from
// the tip at negative y to the one at positive y. With strips at y = 1, 2 and 3, level and each
// lifting 10, the first one has 1 × 10 + 2 × 10 = 30.
void PanelAnalysis::ComputeWingBendingMoment(PanelWing &w)
{
    const int n = w.stationCount;
    std::vector<double> y(static_cast<size_t>(n)), z(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const Panel &P = panels[w.stripFirstPanel[size_t(k)]];
        const Vector3d &pt = P.position == PanelMeanSurface ? P.vortexMid : P.collPoint;
        y[size_t(k)] = pt.y;
        z[size_t(k)] = pt.z;
    }
    for (int i = 0; i < n; ++i) {
        double m = 0.0;
        // Outboard means the strips before this one on the side of negative y and those after it
        // on the other. A strip at y = 0 counts with the first group.
        if (y[size_t(i)] <= 0.0) {
            for (int j = 0; j < i; ++j)
                m += (y[size_t(i)] - y[size_t(j)]) * w.stripForce[size_t(j)].z
                     - (z[size_t(i)] - z[size_t(j)]) * w.stripForce[size_t(j)].y;
        } else {
            for (int j = i + 1; j < n; ++j)
                m += (y[size_t(j)] - y[size_t(i)]) * w.stripForce[size_t(j)].z
                     - (z[size_t(j)] - z[size_t(i)]) * w.stripForce[size_t(j)].y;
        }
        w.bendingMoment[size_t(i)] = m;
    }
}

// Puts together the coefficients of one point from the far-field tables, the foil polars and the
// surface pressures. It leaves its results in the members, overwritten at the next point, so a
// caller has to take them in onPoint.
void PanelAnalysis::ComputeAeroCoefs(double alphaDeg, double V, int i)
{
    const double a = toRad(alphaDeg);
    const double ca = std::cos(a), sa = std::sin(a);
    qInf = V;
    opAlpha = alphaDeg;
    if (V <= 0.0) {
        pointOut = true;
        return;
    }
    UpdateOutput(QObject::tr("       Calculating aerodynamic coefficients...") + "\n");
    pointOut = false;
    Vector3d F;
    double iDrag = 0.0, vDrag = 0.0, sumXL = 0.0, sumYL = 0.0, sumZL = 0.0;
    double cm = 0.0, vcm = 0.0, icm = 0.0, rm = 0.0, ym = 0.0, vym = 0.0, iym = 0.0;
    // At a fixed angle the angles, lift and drag coefficients and wing forces were found once, in
    // slot 0. The strip forces and velocities do depend on the speed and are read from the point's
    // own slot.
    const int slot = polar.polarType == WPolar::FixedAngle ? 0 : i;
    for (PanelWing &pw : wings) pw.outsideEnvelope = false;
    const size_t N = size_t(panelCount);
    double *cpPoint = cp.data() + size_t(i) * N;
    const double *muPoint = mu.data() + size_t(i) * N;
    for (int w = 0; w < MaxWings; ++w) {
        if (!wingPresent(w)) continue;
        PanelWing &pw = wings[w];
        UpdateOutput(QObject::tr("         Calculating wing...") + pw.name + "\n");
        const size_t e = StationSlot(slot, w);
        for (int k = 0; k < pw.stationCount; ++k) {
            pw.inducedAngle[size_t(k)] = stationA[e + k];
            pw.stripCl[size_t(k)] = stationB[e + k];
            pw.inducedCd[size_t(k)] = stationC[e + k];
            pw.stripForce[size_t(k)] = stripForces[StationSlot(i, w) + size_t(k)];
            pw.inducedVelocity[size_t(k)] = stripVi[StationSlot(i, w) + size_t(k)];
        }
        F += wingForces[size_t(4 * slot + w)];
        iDrag += wingIDrag[size_t(4 * slot + w)];
        double wingDrag = 0.0;
        QString report;
        // Must come before the strip forces, which read the profile drag for the moments. With
        // viscous false it still sets the Reynolds numbers and zeroes the profile drag.
        ComputeWingViscousDrag(pw, V, wingDrag, polar.viscous, report);
        vDrag += wingDrag;
        if (!report.isEmpty()) UpdateOutput(report);
        if (pw.outsideEnvelope) pointOut = true;
        ComputeWingStripForces(w, pw, V, alphaDeg, cpPoint + pw.firstPanel, muPoint + pw.firstPanel, sumXL, sumYL, sumZL,
                               cm, vcm, icm, rm, ym, vym, iym);
        ComputeWingBendingMoment(pw);
    }
    // The body's pressure forces, on a panel mesh that holds it.
    if (body && bodyPanelCount > 0 && polar.analysisMethod == WPolar::Panels) {
        UpdateOutput(QObject::tr("       Calculating body...") + "\n");
        const int first = bodyFirstPanel;
        if (first >= 0 && first + bodyPanelCount <= panelCount) {
            double bodyCm = 0.0;
            Body::ComputeAero(panels + first, bodyPanelCount, cpPoint + first, sumXL, sumYL, sumZL, bodyCm, rm, ym,
                              alphaDeg, polar.cog, MeshTurn());
            cm += bodyCm;
            icm += bodyCm;
        }
    }
    if (pointOut) warning = true;
    if (!trefftz) {
        // Without the far-field drag, the induced drag is the pressure force of all panels along
        // the stream. The sum takes in a body's panels too, and the thin panels' cp set just
        // above.
        double Sx = 0.0, Sz = 0.0;
        for (int p = 0; p < panelCount; ++p) {
            Sx += panels[p].area * (-cpPoint[p]) * panels[p].normal.x;
            Sz += panels[p].area * (-cpPoint[p]) * panels[p].normal.z;
        }
        iDrag = ca * Sx + sa * Sz;
    }
    const double S = polar.refArea, c = polar.refChord, b = polar.refSpan;
    const double L = ca * F.z - sa * F.x;
    CL = L / S;
    CX = (sa * F.z + ca * F.x) / S;
    CY = F.y / S;
    ICd = iDrag / S;
    VCd = vDrag / S;
    // The point of application is the mean position weighted with the lift, and the origin when
    // there is no lift to divide by.
    CP = std::fabs(L) > 0.0 ? Vector3d(sumXL / L, sumYL / L, sumZL / L) : Vector3d();
    Cm = cm / (S * c);
    ICm = icm / (S * c);
    VCm = vcm / (S * c);
    // Pitch is made dimensionless with the chord, roll and yaw with the span. All three sums are
    // per unit of dynamic pressure, so the speed does not appear.
    Cl = rm / (S * b);
    Cn = ym / (S * b);
    cmTotal = Cm;
    rollCoef = Cl;
    cnTotal = Cn;
    UpdateOutput("\n");
}

// ---------------------------------------------------------------------------------------------
// Sweeps

int PanelAnalysis::SweepCount(double start, double end, double &step) const
{
    // The caller's own step is changed, so the loops that go on to use start + i × step run the
    // right way down.
    if (start > end) step = -std::fabs(step);
    if (!sequence || step == 0.0 || !std::isfinite(step)) return 1;
    // The factor 1.0001 keeps rounding from losing the last point. From 0 to 1 by 0.1 it gives
    // floor(10.001) + 1 = 11 points. The cap is applied while the number is still a double, as a
    // tiny step could exceed an int.
    const double count = std::floor(std::fabs((end - start) * 1.0001 / step)) + 1.0;
    return int(std::min<double>(count, MaxPoints));
}

// Runs a sweep of angles with a single solve. The far field is found at speed 1 first, because a
// fixed-lift point gets its speed from that lift; only then are the results scaled and the
// pressures found. False means that the run was cancelled or could not be solved.
bool PanelAnalysis::AlphaLoop(const std::function<void(int, double)> &onPoint)
{
    const int count = SweepCount(alpha, alphaMax, alphaDelta);
    CountPanels();
    if (!PrepareStorage(count)) return false;
    SetProgress(0.0);
    UpdateOutput("\n" + QObject::tr("   Solving the problem... ") + "\n");
    BuildInfluenceMatrix();
    if (cancelled()) return false;
    CreateUnitRHS();
    if (cancelled()) return false;
    const bool thick = AnalysisKinds::IsThickPanels(polar.analysisMethod, polar.thinSurfaces);
    if (thick) {
        AddWakeTermsToSystem();
        if (cancelled()) return false;
    }
    // A cancel also makes the solver return false, so the warning is raised only when the matrix
    // was the cause.
    if (!FactorAndSolve()) {
        if (!cancelled()) warning = true;
        return false;
    }
    CreateSourceStrengths(alpha, alphaDelta, count);
    CombineUnitSolutions(alpha, alphaDelta, count);
    ComputeFarField(1.0, alpha, alphaDelta, count);
    if (cancelled()) return false;
    for (int i = 0; i < count; ++i) ComputeBalanceSpeeds(alpha + i * alphaDelta, i);
    ScaleResultsToSpeed(count);
    ComputeOnBodySpeeds(alpha, alphaDelta, count);
    if (cancelled()) return false;
    for (int i = 0; i < count && !cancelled(); ++i) {
        const double a = alpha + i * alphaDelta;
        // Points whose lift could not carry the weight are passed over without a call of onPoint,
        // so a caller may see gaps in i.
        if (pointQInf[i] > 0.0) {
            UpdateOutput(QObject::tr("      Computing Plane for alpha=%1").arg(a, 7, 'f', 2) + QString::fromUtf8("°\n"));
            ComputeAeroCoefs(a, pointQInf[i], i);
            if (onPoint) onPoint(i, a);
        }
        AddProgress(5.0);
    }
    return !cancelled();
}

// Runs a sweep of speeds at one angle. The flow differs only in scale, so one combination and one
// far field, both for a single point, serve every speed; onPoint gets the same angle each time.
bool PanelAnalysis::QInfLoop(const std::function<void(int, double)> &onPoint)
{
    const int count = SweepCount(qInf, qInfMax, qInfDelta);
    CountPanels();
    if (!PrepareStorage(count)) return false;
    SetProgress(0.0);
    opAlpha = alpha;
    UpdateOutput("\n" + QObject::tr("   Solving the problem... ") + "\n");
    BuildInfluenceMatrix();
    CreateUnitRHS();
    CreateSourceStrengths(alpha, 0.0, count);
    if (cancelled()) return false;
    if (AnalysisKinds::IsThickPanels(polar.analysisMethod, polar.thinSurfaces)) {
        AddWakeTermsToSystem();
        if (cancelled()) return false;
    }
    if (!FactorAndSolve()) {
        if (!cancelled()) warning = true;
        return false;
    }
    CombineUnitSolutions(alpha, 0.0, 1);
    ComputeFarField(1.0, alpha, 0.0, 1);
    if (cancelled()) return false;
    // ComputeAeroCoefs writes each point's speed into qInf, so the start has to be kept apart;
    // reading qInf in the loop would make the speeds run away.
    const double q0 = qInf;
    for (int i = 0; i < count; ++i) pointQInf[i] = q0 + i * qInfDelta;
    ScaleResultsToSpeed(count);
    ComputeOnBodySpeeds(q0, qInfDelta, count);
    for (int i = 0; i < count && !cancelled(); ++i) {
        const double q = q0 + i * qInfDelta;
        UpdateOutput(QObject::tr("      Computing Plane for QInf=%1").arg(q * speedFactor, 7, 'f', 2) + speedUnitLabel
                     + "\n");
        ComputeAeroCoefs(alpha, q, i);
        if (onPoint) onPoint(i, alpha);
        AddProgress(5.0);
    }
    return !cancelled();
}

// ---------------------------------------------------------------------------------------------
// Setting up a run

void PanelAnalysis::SetPolar(const WPolar *p, double refChord)
{
    // The polar's values are copied into the engine's own set, so the polar can change later
    // without changing a run under way. A null polar leaves the earlier set in force, though
    // wPolar is then null.
    wPolar = p;
    if (!p) return;
    polar.polarType = p->polarType;
    polar.analysisMethod = p->analysisMethod;
    polar.vlm1 = p->vlm1;
    // The vortex lattice always runs on mean surfaces.
    polar.thinSurfaces = p->thinSurfaces || p->analysisMethod != WPolar::Panels;
    polar.dirichlet = p->dirichlet;
    polar.groundEffect = p->groundEffect;
    polar.groundHeight = p->groundHeight;
    // At least one panel per column, since the column ranges are computed by multiples of this
    // number.
    polar.wakePanelCount = std::max(1, p->wakePanelCount);
    polar.viscous = p->viscous;
    polar.QInf = p->QInf;
    polar.mass = p->mass;
    polar.density = p->density;
    polar.viscosity = p->viscosity;
    polar.refArea = p->refArea;
    polar.refChord = refChord;
    polar.refSpan = p->refSpan;
    polar.beta = p->beta;
    polar.cog = p->CoG;
}

// Points the engine into the mesh's own arrays instead of copying them. The mesh and the wings
// must live as long as the engine uses them, and a mesh whose vectors were resized has to be set
// again. Changes made in place are seen at once.
void PanelAnalysis::SetMesh(PanelMesh &mesh, Wing *const *wingSlots)
{
    this->mesh = &mesh;
    shedTerms.clear();
    vortexPos = mesh.options().vortexPos;
    ctrlPos = mesh.options().ctrlPos;
    bodyFirstPanel = mesh.bodyFirstPanel;
    bodyPanelCount = mesh.bodyPanelCount;
    panels = mesh.panels.data();
    nodes = mesh.nodes.data();
    wakePanels = mesh.wakePanels.data();
    wakeNodes = mesh.wakeNodes.data();
    savedPanels = mesh.savedPanels.data();
    savedNodes = mesh.savedNodes.data();
    savedWakePanels = mesh.savedWakePanels.data();
    savedWakeNodes = mesh.savedWakeNodes.data();
    panelCount = mesh.matSize;
    nodeCount = mesh.nodeSize;
    wakeSize = mesh.wakeSize;
    wakeNodeCount = mesh.wakeNodeCount;
    wakeColumnCount = mesh.wakeColumnCount;
    // A start table needs one entry more than there are columns, as each column ends where the
    // next one begins. One of another length is ignored, and columns of equal size are assumed.
    wakeColumnStart = mesh.wakeColumnStart.size() == size_t(wakeColumnCount) + 1 ? mesh.wakeColumnStart.data() : nullptr;
    wakeNodeOnBody = mesh.wakeNodeOnBody.size() == size_t(wakeNodeCount) ? mesh.wakeNodeOnBody.data() : nullptr;
    wing = nullptr;
    for (int w = 0; w < MaxWings; ++w) {
        wingList[w] = wingSlots ? wingSlots[w] : nullptr;
        if (!wing && wingList[w]) wing = wingList[w];
        wings[w].firstPanel = mesh.wingParts[w].firstPanel;
        wings[w].panelCount = mesh.wingParts[w].panelCount;
        wings[w].planformSpan = wingList[w] ? wingList[w]->planformSpan : 1.0;
        wings[w].name = wingList[w] ? wingList[w]->name : QString();
        wings[w].stripSurface.clear();
        wings[w].stripInSurface.clear();
        // Lists for each strip its surface and its place on it, surface by surface. This has to be
        // the order in which CountPanels meets the strips; ComputeWingViscousDrag compares only
        // the lengths of the two lists.
        if (wingList[w])
            for (int k = 0; k < wingList[w]->surfaceCount; ++k)
                for (int j = 0; j < wingList[w]->surfaces[k].NY; ++j) {
                    wings[w].stripSurface.push_back(&wingList[w]->surfaces[k]);
                    wings[w].stripInSurface.push_back(j);
                }
    }
}

// Copies the present point's strip results to a wing, whose arrays have a fixed length. Strips
// beyond Wing::MaxStrips are not copied, and stationCount tells how many are.
void PanelAnalysis::CopyWingResults(int w, Wing &target) const
{
    const PanelWing &pw = wings[w];
    const int n = std::min(pw.stationCount, int(Wing::MaxStrips));
    target.stationCount = n;
    for (int k = 0; k < n; ++k) {
        const size_t s = size_t(k);
        target.stripArea[k] = pw.stripArea[s];
        target.inducedAngle[k] = pw.inducedAngle[s];
        target.stripCl[k] = pw.stripCl[s];
        target.inducedCd[k] = pw.inducedCd[s];
        target.profileCd[k] = pw.profileCd[s];
        target.stripRe[k] = pw.stripRe[s];
        target.xTrTop[k] = pw.xTrTop[s];
        target.xTrBottom[k] = pw.xTrBottom[s];
        target.xCP[k] = pw.xCP[s];
        target.cmGeom[k] = pw.cmGeom[s];
        target.bendingMoment[k] = pw.bendingMoment[s];
        target.inducedVelocity[k] = pw.inducedVelocity[s];
        target.stripForce[k] = pw.stripForce[s];
    }
    // The mark stays once set, so it reports whether any point copied to this wing lay outside.
    // Whoever wants a fresh answer has to clear it on the wing.
    target.outsideEnvelope = target.outsideEnvelope || pw.outsideEnvelope;
    target.farFieldCL = pw.farFieldCL;
    target.farFieldICd = pw.farFieldICd;
    target.VCm = pw.VCm;
    target.ICm = pw.ICm;
    target.GRm = pw.GRm;
    target.VYm = pw.VYm;
    target.IYm = pw.IYm;
    // Flaps the wing does not have are set to zero, so nothing of an earlier point stays in the
    // array.
    for (int f = 0; f < int(Wing::MaxSurfaces); ++f)
        target.flapMoments[f] = f < int(pw.flapMoments.size()) ? pw.flapMoments[size_t(f)] : 0.0;
}

// Looks up each strip's profile drag and transition points in the foils' polars, at its Reynolds
// number and far-field lift coefficient. stripCl and stripArea have to be set first. viscousDrag
// is per unit of dynamic pressure, and log gets a line for each strip that could not be placed.
void PanelAnalysis::ComputeWingViscousDrag(PanelWing &w, double qInfPoint, double &viscousDrag, bool viscous,
                                           QString &log)
{
    log.clear();
    viscousDrag = 0.0;
    const bool mapped = int(w.stripSurface.size()) == w.stationCount && int(w.stripInSurface.size()) == w.stationCount;
    for (int k = 0; k < w.stationCount; ++k) {
        const size_t s = size_t(k);
        const double chord = mapped && w.stripSurface[s] ? w.stripSurface[s]->GetStripChord(w.stripInSurface[s])
                                                          : 0.0;
        // Worked out for a run without viscous drag as well. With a speed of 20, a chord of 0.2
        // and a viscosity of 1.5e-5 the number is about 267000; a strip without a surface gets 0.
        w.stripRe[s] = qInfPoint * chord / polar.viscosity;
        w.profileCd[s] = w.xTrTop[s] = w.xTrBottom[s] = 0.0;
    }
    if (!viscous) return;
    for (int k = 0; k < w.stationCount; ++k) {
        const size_t s = size_t(k);
        bool outside = false, failed = !mapped || !foilPolars || !w.stripSurface[s];
        double tau = 0.5, pos = 0.0;
        if (!failed) {
            const Surface &surface = *w.stripSurface[s];
            Vector3d C4;
            surface.GetC4(w.stripInSurface[s], C4, tau);
            pos = C4.y;
            bool o = false, f = false;
            // The numbers 2, 5 and 6 choose the polar's variable for the drag and for the upper
            // and lower transition points. tau weighs the two end foils of the surface at this
            // strip.
            w.profileCd[s] = InterpolateSectionVariableAtCl(foilPolars, 2, surface.foilA, surface.foilB, w.stripRe[s],
                                                            w.stripCl[s], tau, o, f);
            // The flags are gathered over the three look-ups, since each call is given the same
            // two variables; one bad look-up is enough to mark the strip.
            outside |= o;
            failed |= f;
            w.xTrTop[s] = InterpolateSectionVariableAtCl(foilPolars, 5, surface.foilA, surface.foilB, w.stripRe[s],
                                                         w.stripCl[s], tau, o, f);
            outside |= o;
            failed |= f;
            w.xTrBottom[s] = InterpolateSectionVariableAtCl(foilPolars, 6, surface.foilA, surface.foilB,
                                                            w.stripRe[s], w.stripCl[s], tau, o, f);
            outside |= o;
            failed |= f;
        }
        if (failed || outside) {
            QString re;
            FormatReynolds(re, w.stripRe[s]);
            log += QString("           Span pos = %1 ").arg(pos, 9, 'f', 2) + "m,  Re = " + re
                   + (failed ? QObject::tr(",  Cl = %1 could not be interpolated").arg(w.stripCl[s], 6, 'f', 2)
                             : QObject::tr(",  Cl = %1 is outside the flight envelope").arg(w.stripCl[s], 6, 'f', 2))
                   + "\n";
            // Marks the wing, and through it the point, but the strip's drag is still added below
            // with whatever value it got, so the total stays defined.
            w.outsideEnvelope = true;
        }
        // A coefficient times the strip's area, the same unit as the far-field forces: 0.01 on 0.2
        // adds 0.002, which ComputeAeroCoefs divides by the reference area.
        viscousDrag += w.profileCd[s] * w.stripArea[s];
    }
}
