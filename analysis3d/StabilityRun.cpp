/*
 * Runs the stability analysis of a plane over a range of control positions. At each position the
 * controls are turned from the saved geometry, the trim finds the zero-moment angle and the speed
 * that carries the weight, and small perturbations of that state give the derivatives behind the
 * state matrices and eigenmodes. The steps share the engine's panels, nodes and strengths, and the
 * trim must come first: its LU factors, force0 and moment0 serve the later differences. A position
 * that cannot be trimmed is logged and skipped, and the run goes on.
 */
#include "analysis3d/StabilityRun.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PointCheck.h"

#include "core/LinearSolvers.h"
#include "core/TaskFeedback.h"
#include "core/Units.h"
#include "foil/Foil.h"
#include "foil/PolarInterpolation.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/Surface.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kPi = 3.14159265358979;
// -1/(4π), the factor that turns the normal component of the stream at a panel into its source
// strength.
constexpr double kMinusOneOverFourPi = -0.07957747154594776;
constexpr double kG = 9.81;
// Perturbations of the derivatives: speeds, rates, control deflection.
constexpr double kDu = 0.01;
// In rad/s, where kDu is in m/s: the two sets of force differences are divided by different steps.
constexpr double kDq = 0.001;
// In radians, since it goes to Turn directly, whereas the control gains work in degrees.
constexpr double kDe = 0.001;

inline double toRad(double deg) { return deg * kPi / 180.0; }

// A rotation of angle (radians) about a unit axis through a centre.
struct Turn
{
    // A default Turn is the identity: with active false, point and vector return their argument
    // and the centre is not read. Wings without a tilt rely on this.
    Vector3d centre;
    Quaternion q{1.0, 0.0, 0.0, 0.0};
    bool active = false;

    Turn() = default;
    // The axis must already have unit length, because the quaternion is built from it as it is.
    // The half angle is the quaternion's convention: a turn of 90° stores cos 45° = 0.7071 and the
    // axis times sin 45° = 0.7071.
    Turn(const Vector3d &c, Vector3d axis, double angle)
        : centre(c), active(true)
    {
        const double s = std::sin(angle / 2.0);
        q.Set(std::cos(angle / 2.0), axis.x * s, axis.y * s, axis.z * s);
    }
    // Positions turn about the centre, so the offset from it is rotated and the centre added back.
    Vector3d point(const Vector3d &p) const
    {
        if (!active) return p;
        Vector3d d = p - centre;
        q.Rotate(d);
        return centre + d;
    }
    // Directions have no position: the centre plays no part here, and a hinge axis passed to point
    // instead would be shifted as well as turned.
    Vector3d vector(Vector3d v) const
    {
        if (active) q.Rotate(v);
        return v;
    }
};

// The hinge axis, normalised when it has a length to normalise.
Vector3d hingeAxis(const Vector3d &v)
{
    // A vector of 1e-10 or shorter comes back unchanged, which avoids a division by a length close
    // to zero.
    Vector3d a = v;
    if (a.VAbs() > 1e-10) a.Normalize();
    return a;
}

// An index outside the table gives 0, which the callers treat as a control that does not move.
double gainOf(const WPolar &polar, int k)
{
    // Never a gain past the table, whatever count the polar claims.
    return k >= 0 && k < WPolar::MaxControls ? polar.controlGains[k] : 0.0;
}

bool validRange(const ControlTarget &t, int slot)
{
    // An absent wing has a count of 0 and fails the first test, so callers need no separate check
    // for it. The last test keeps the wing's whole panel range inside the panel array.
    return t.wingPanelCount[slot] > 0 && t.firstPanel[slot] >= 0
        && t.firstPanel[slot] + t.wingPanelCount[slot] <= t.panelCount;
}

// Rebuilds the panels [first, first + count) from the node table.
void rebuildPanels(const ControlTarget &t, int first, int count)
{
    // A panel with a corner outside the node table keeps the geometry it had. The nodes must have
    // their final positions before this runs.
    for (int p = first; p < first + count; ++p) {
        const Panel &P = t.panels[p];
        const int corners[4] = {P.nodeLA, P.nodeLB, P.nodeTA, P.nodeTB};
        if (std::all_of(corners, corners + 4, [&t](int n) { return n >= 0 && n < t.nodeCount; }))
            t.panels[p].ComputeGeometryFromNodes(t.nodes);
    }
}

// The wake columns of a thick wing start on its trailing edge: once its nodes have moved from
// `before`, each column follows its two trailing-edge points by translation, so that it stays
// attached and along x, as the mesh's own moves keep it. A column left where it was would start
// a few millimetres off the turned edge and spoil the Kutta condition of the whole wing.
void reattachWakes(const ControlTarget &t, int slot, const std::vector<Vector3d> &before)
{
    // Thin-surface targets or targets without wake storage leave here. The node table must already
    // be turned, since the displacements are the difference between it and `before`.
    if (!t.wakePanels || !t.wakeNodes || t.wakeSize < 1 || !validRange(t, slot)) return;
    const int n = std::max(1, t.wakeColumnPanels);
    auto validNode = [&t](int k) { return k >= 0 && k < t.nodeCount; };
    auto validWake = [&t](int k) { return k >= 0 && k < t.wakeNodeCount; };
    // Neighbouring columns and successive panels share wake nodes. The mark lets each node be
    // shifted once; without it a shared edge would travel twice as far as the trailing edge.
    std::vector<char> moved(size_t(std::max(t.wakeNodeCount, 0)), 0);
    auto shift = [&](int k, const Vector3d &d) {
        if (!validWake(k) || moved[size_t(k)]) return;
        t.wakeNodes[k] += d;
        moved[size_t(k)] = 1;
    };
    const int first = t.firstPanel[slot], last = first + t.wingPanelCount[slot];
    for (int p = first; p < last; ++p) {
        const Panel &P = t.panels[p];
        // Only trailing panels of a thick skin that name a first wake panel lead a column;
        // mean-surface panels are left out.
        if (!P.isTrailing || P.position == PanelMeanSurface || P.wakePanel < 0) continue;
        int begin = P.wakePanel, end = P.wakePanel + n;
        // Where the column table is given it overrides the fixed count, so that columns may differ
        // in length. The entry after the last column is read too, so the table needs
        // wakeColumnCount + 1 entries.
        if (t.wakeColumnStart && P.wakeColumn >= 0 && P.wakeColumn < t.wakeColumnCount) {
            begin = t.wakeColumnStart[P.wakeColumn];
            end = t.wakeColumnStart[P.wakeColumn + 1];
        }
        // An empty column, or one that would run past the wake array, is skipped whole rather than
        // moved in part.
        if (begin < 0 || begin >= end || end > t.wakeSize) continue;
        const Panel &head = t.wakePanels[begin];
        if (!validWake(head.nodeLA) || !validWake(head.nodeLB)) continue;
        // The trailing-edge node each side of the column started from.
        auto displacement = [&](const Vector3d &start) {
            // Picks the panel corner whose old position lies nearest the wake node and returns how
            // far that corner has moved. The search must use `before`, because the current table
            // already holds turned positions. Without a valid corner the displacement is zero.
            int best = -1;
            double d2 = 0.0;
            for (int k : {P.nodeTA, P.nodeTB, P.nodeLA, P.nodeLB}) {
                if (!validNode(k)) continue;
                const double e2 = (before[size_t(k)] - start).VSquare();
                if (best < 0 || e2 < d2) best = k, d2 = e2;
            }
            return best < 0 ? Vector3d() : t.nodes[best] - before[size_t(best)];
        };
        // Both displacements are taken before the column moves, because they are found from the
        // positions of its leading nodes.
        const Vector3d headA = displacement(t.wakeNodes[head.nodeLA]), headB = displacement(t.wakeNodes[head.nodeLB]);
        // An edge on the body's skin stays there, and so does what follows it.
        Vector3d da = headA, db = headB;
        auto onBody = [&t, &validWake](int k) { return t.wakeNodeOnBody && validWake(k) && t.wakeNodeOnBody[k]; };
        // Going downstream, the first trailing node found on the body sets that side's
        // displacement to zero, and it stays zero for the rest of the column. The other side goes
        // on with its own displacement.
        for (int k = begin; k < end; ++k) {
            if (onBody(t.wakePanels[k].nodeTA)) da = Vector3d();
            if (onBody(t.wakePanels[k].nodeTB)) db = Vector3d();
            shift(t.wakePanels[k].nodeTA, da);
            shift(t.wakePanels[k].nodeTB, db);
        }
        // The leading nodes take the full displacement even when the nodes behind them are held on
        // the body, since they have to meet the turned trailing edge.
        shift(head.nodeLA, headA);
        shift(head.nodeLB, headB);
    }
    // The rebuilt wake panels need the vortex and control point positions the mesh was built with.
    // Without a mesh the default options stand in.
    const PanelMeshOptions built = t.mesh ? t.mesh->options() : PanelMeshOptions();
    for (int k = 0; k < t.wakeSize; ++k) {
        Panel &w = t.wakePanels[k];
        if (!validWake(w.nodeLA) || !validWake(w.nodeLB) || !validWake(w.nodeTA) || !validWake(w.nodeTB)) continue;
        // Panels with no moved corner keep their geometry; one moved corner is enough to need a
        // new one.
        if (!moved[size_t(w.nodeLA)] && !moved[size_t(w.nodeLB)] && !moved[size_t(w.nodeTA)] && !moved[size_t(w.nodeTB)])
            continue;
        w.ComputeGeometry(t.wakeNodes[w.nodeLA], t.wakeNodes[w.nodeLB], t.wakeNodes[w.nodeTA], t.wakeNodes[w.nodeTB],
                          built.vortexPos, built.ctrlPos);
    }
}

// Turns a whole wing: its panels' boundary data, or its nodes, then its panels and its wake.
void turnWing(const ControlTarget &t, int slot, const Turn &turn, bool bcOnly)
{
    if (!turn.active || !validRange(t, slot)) return;
    const int first = t.firstPanel[slot], last = first + t.wingPanelCount[slot];
    // For boundary data alone the panels turn in place and the nodes and wake stay, so panels and
    // node table no longer agree. Thin panels take this path.
    if (bcOnly) {
        for (int p = first; p < last; ++p) t.panels[p].Rotate(turn.centre, turn.q);
        return;
    }
    // reattachWakes needs the positions from before the turn, so they are copied while the table
    // is still untouched.
    const std::vector<Vector3d> before(t.nodes, t.nodes + std::max(t.nodeCount, 0));
    // Adjacent panels share corners. Marking first and turning afterwards moves each node once;
    // turning inside the panel loop would rotate a shared node once per panel.
    std::vector<char> mark(size_t(std::max(t.nodeCount, 0)), 0);
    for (int p = first; p < last; ++p) {
        const Panel &P = t.panels[p];
        for (int n : {P.nodeLA, P.nodeLB, P.nodeTA, P.nodeTB})
            if (n >= 0 && n < t.nodeCount) mark[size_t(n)] = 1;
    }
    for (int n = 0; n < t.nodeCount; ++n)
        if (mark[size_t(n)]) t.nodes[n] = turn.point(t.nodes[n]);
    // Panels before wake: the new nodes give the panels their geometry, then the wake columns
    // follow the same nodes.
    rebuildPanels(t, first, t.wingPanelCount[slot]);
    reattachWakes(t, slot, before);
}

// Turns a flap about its hinge: its panels' boundary data, or its nodes and then the panels of
// its wing (the panels beside the flap share its side nodes).
void turnFlap(const ControlTarget &t, int slot, const PanelMeshSurface *flap, const Turn &turn, bool bcOnly)
{
    // A flap without a mesh record has no known panels or nodes, so nothing turns, although its
    // control has already been counted and logged.
    if (!turn.active || !flap) return;
    if (bcOnly) {
        for (const int p : flap->flapPanels)
            if (p >= 0 && p < t.panelCount) t.panels[p].Rotate(turn.centre, turn.q);
        return;
    }
    const std::vector<Vector3d> before(t.nodes, t.nodes + std::max(t.nodeCount, 0));
    // The flap's node list names the nodes to turn, so no marking is needed as in turnWing.
    for (const int n : flap->flapNodes)
        if (n >= 0 && n < t.nodeCount) t.nodes[n] = turn.point(t.nodes[n]);
    if (validRange(t, slot)) rebuildPanels(t, t.firstPanel[slot], t.wingPanelCount[slot]);
    reattachWakes(t, slot, before);
}

// The tilt of wing slot 0 or 2 by delta degrees about the y axis through its leading edge.
Turn tiltTurn(const Plane &plane, int slot, double deltaDeg)
{
    return Turn(plane.WingLE(slot), Vector3d(0.0, 1.0, 0.0), toRad(deltaDeg));
}

// The format must hold %1 for the change and %2 for the total, both in degrees and written with
// two decimals.
QString angleLine(const char *format, double delta, double total)
{
    return QString(format).arg(delta, 5, 'f', 2).arg(total, 5, 'f', 2) + QString::fromUtf8("\n");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Control settings

ControlTarget ControlTarget::Of(const PanelAnalysis &e)
{
    // The target takes the engine's array pointers, not copies of the arrays: what is turned
    // through it is turned in the engine. It has to be taken after the storage is prepared, and
    // can then serve every control position.
    ControlTarget t;
    t.polar = e.wPolar;
    t.mesh = e.mesh;
    t.plane = e.plane;
    for (int w = 0; w < 4; ++w) {
        t.wings[w] = e.wingList[w];
        t.firstPanel[w] = e.wings[w].firstPanel;
        // A missing wing gets a count of 0, whatever the engine's record says, so that validRange
        // refuses its slot.
        t.wingPanelCount[w] = e.wingList[w] ? e.wings[w].panelCount : 0;
    }
    t.panels = e.panels;
    t.nodes = e.nodes;
    t.savedPanels = e.savedPanels;
    t.savedNodes = e.savedNodes;
    t.panelCount = e.panelCount;
    t.nodeCount = e.nodeCount;
    t.wakePanels = e.wakePanels;
    t.wakeNodes = e.wakeNodes;
    t.savedWakePanels = e.savedWakePanels;
    t.savedWakeNodes = e.savedWakeNodes;
    t.wakeSize = e.wakeSize;
    t.wakeNodeCount = e.wakeNodeCount;
    t.wakeColumnPanels = e.polar.wakePanelCount;
    t.wakeColumnStart = e.wakeColumnStart;
    t.wakeColumnCount = e.wakeColumnCount;
    t.wakeNodeOnBody = e.wakeNodeOnBody;
    return t;
}

// Numbers the controls: the main wing's tilt, the elevator's tilt if there is one, then the flaps
// of the main wing, elevator and fin in that order. A plane with an elevator, two wing flaps and
// one elevator flap has tilts 0 and 1, wing flaps 2 and 3, elevator flap 4, and a count of 5.
// Tilts come before flaps, which ApplyControlSettings relies on.
std::vector<ControlEntry> ControlList(const ControlTarget &t, int &controlCount)
{
    std::vector<ControlEntry> list;
    int k = 0;
    if (t.plane) {
        list.push_back({k++, Plane::MainWingIndex, nullptr});
        if (t.plane->HasElevator) list.push_back({k++, Plane::ElevatorIndex, nullptr});
    }
    // Each wing owns as many indexes as the polar's control list gives it (its flapped surfaces,
    // as the mesh lists them), so that the gains act on the rows the user set them in.
    std::vector<int> wingSlots{Plane::MainWingIndex};
    if (t.plane) {
        if (t.plane->HasElevator) wingSlots.push_back(Plane::ElevatorIndex);
        if (t.plane->HasFin) wingSlots.push_back(Plane::FinIndex);
    }
    for (int slot : wingSlots) {
        Wing *w = t.wings[slot];
        // A slot without a wing takes no indexes, so the flaps of the next wing follow on
        // directly.
        if (!w) continue;
        int count = 0;
        if (t.mesh) {
            count = t.mesh->FlapCount(slot);
        } else {
            for (int s = 0; s < w->surfaceCount; ++s) count += w->surfaces[s].hasTEFlap ? 1 : 0;
        }
        int j = 0;
        for (int s = 0; s < w->surfaceCount && j < count; ++s) {
            if (!w->surfaces[s].hasTEFlap) continue;
            // What the flap turns is listed by the mesh the target works on, for this surface.
            const PanelMeshSurface *flap = t.mesh ? t.mesh->SurfaceRecord(slot, s) : nullptr;
            // A record that describes another surface would turn the wrong panels. It is dropped,
            // but the entry stays in the list so that the numbering holds.
            if (flap && flap->surface != &w->surfaces[s]) flap = nullptr;
            list.push_back({k + j++, slot, &w->surfaces[s], flap});
        }
        // Advances by the wing's full count even when fewer entries were listed, so that the gains
        // of the following wings keep their rows.
        k += count;
    }
    controlCount = k;
    return list;
}

// Sets the controls to their position for ctrl and appends the log lines to `log`; nCtrls returns
// the count of indexes, including those with zero gain. False means a required part is missing,
// and nothing has been moved.
bool ApplyControlSettings(const ControlTarget &t, double ctrl, int &nCtrls, QString &log, bool bcOnly)
{
    nCtrls = 0;
    if (!t.polar || !t.wings[0] || !t.panels || !t.nodes || t.panelCount < 1) return false;
    // Starting from the saved geometry makes each deflection absolute: position 3 is not added to
    // position 2. The pointer test skips the copy when the target works directly on its saved
    // arrays.
    if (t.savedPanels && t.savedPanels != t.panels)
        std::copy(t.savedPanels, t.savedPanels + t.panelCount, t.panels);
    if (t.savedNodes && t.savedNodes != t.nodes) std::copy(t.savedNodes, t.savedNodes + t.nodeCount, t.nodes);
    if (t.wakePanels && t.savedWakePanels && t.savedWakePanels != t.wakePanels)
        std::copy(t.savedWakePanels, t.savedWakePanels + t.wakeSize, t.wakePanels);
    if (t.wakeNodes && t.savedWakeNodes && t.savedWakeNodes != t.wakeNodes)
        std::copy(t.savedWakeNodes, t.savedWakeNodes + t.wakeNodeCount, t.wakeNodes);

    const std::vector<ControlEntry> list = ControlList(t, nCtrls);
    // Keeps the tilt of each wing slot for the flaps later in the list. A wing that was not tilted
    // keeps the identity.
    Turn tilt[4];
    for (const ControlEntry &c : list) {
        const double g = gainOf(*t.polar, c.index);
        if (g == 0.0) continue;
        if (!std::isfinite(g) || !std::isfinite(ctrl)) {
            log += QObject::tr("         Control %1 has no valid deflection - left as it is").arg(c.index) + "\n";
            continue;
        }
        // Degrees: a gain of 0.5 at control position 4 turns the part by 2°, and a negative gain
        // turns it the other way.
        const double delta = g * ctrl;
        if (!c.surface) {
            const bool elevator = c.wing == Plane::ElevatorIndex;
            log += angleLine(elevator ? "         Rotating the elevator by %1°, total angle is %2°"
                                      : "         Rotating the wing by %1°, total angle is %2°",
                             delta, t.plane->WingTiltAngle(c.wing) + delta);
            tilt[c.wing] = tiltTurn(*t.plane, c.wing, delta);
            turnWing(t, c.wing, tilt[c.wing], bcOnly);
            continue;
        }
        const Surface &s = *c.surface;
        const double a = s.foilA ? s.foilA->teFlapAngle : 0.0;
        const double b = s.foilB ? s.foilB->teFlapAngle : 0.0;
        // The total is for the log; the turn itself uses delta. With foil flap angles of 5° and 3°
        // and a delta of 2°, the line shows 2 + 4 = 6°.
        const double total = a != 0.0 ? delta + (a + b) / 2.0 : delta;
        log += angleLine("         Rotating the flap by %1°, total angle is %2°", delta, total);
        // Tested after the log line, so that a control at its zero position is still reported.
        if (std::fabs(delta) <= 1e-11) continue;
        // The hinge goes with its wing's tilt.
        const Turn &w = tilt[c.wing];
        // The wing's nodes or panels have already been tilted, so the hinge point and direction
        // must go through the same tilt. With the untilted hinge the flap would turn about a line
        // away from its wing.
        const Turn flap(w.point(s.hingePoint), hingeAxis(w.vector(s.hingeVector)), toRad(delta));
        turnFlap(t, c.wing, c.flap, flap, bcOnly);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Stability run

StabilityRun::StabilityRun(PanelAnalysis &e)
    : PanelStability(e)
{
    // A viscous polar's strips take their profile drag from the foils' polars, as the point's
    // own results do.
    sectionDrag = [this](int w, int k, double re, double cl) {
        // The strip index is checked against both strip tables before use. A strip without a
        // surface or foil polars adds no profile drag.
        const PanelWing &pw = engine.wings[w];
        if (!engine.foilPolars || k < 0 || k >= int(pw.stripSurface.size()) || k >= int(pw.stripInSurface.size())
            || !pw.stripSurface[size_t(k)])
            return 0.0;
        const Surface &surface = *pw.stripSurface[size_t(k)];
        Vector3d C4;
        double tau = 0.5;
        surface.GetC4(pw.stripInSurface[size_t(k)], C4, tau);
        bool outside = false, failed = false;
        const double cd = InterpolateSectionVariableAtCl(engine.foilPolars, 2, surface.foilA, surface.foilB, re, cl,
                                                         tau, outside, failed);
        // A failed or non-finite interpolation counts as zero drag, so that one strip cannot spoil
        // the force sum. A result flagged as outside the polars is still used.
        return failed || !std::isfinite(cd) ? 0.0 : cd;
    };
}

// Decides how the controls act and what the system holds: thick panels move their nodes and add
// wake terms, thin ones turn their boundary data alone.
bool StabilityRun::thick() const
{
    return AnalysisKinds::IsThickPanels(engine.polar.analysisMethod, engine.polar.thinSurfaces);
}

int StabilityRun::ControlCount(double lo, double hi, double &step, bool sequence)
{
    // The step is changed in the caller: from 2 down to 0 with a step of 0.5 it becomes -0.5, and
    // the loop then visits 2, 1.5, 1, 0.5 and 0.
    if (lo > hi) step = -std::fabs(step);
    if (!sequence) return 1;
    if (step == 0.0 || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi)) return 1;
    // The factor 1.0001 keeps the end point when the division falls just short. From 0 to 0.3 by
    // 0.1 the plain quotient can come out as 2.9999…, giving 3 points; stretched it is 3.0003,
    // giving 4.
    const double n = std::floor(std::fabs((hi - lo) * 1.0001 / step)) + 1.0;
    // Capped while still a double, because converting a value beyond the range of int is
    // undefined.
    return n > 1e6 ? 1000000 : int(n);
}

// Returns true on every path, cancellation included. The outcome is in pointCount, the engine's
// warning flag and the points handed to onPoint.
bool StabilityRun::StabilityLoop()
{
    PanelAnalysis &e = engine;
    pointCount = 0;
    // The v, p and r perturbations load the two sides differently, so both halves of the plane
    // have to be solved.
    e.symmetric = false;
    // The perturbed right-hand sides of every position read back the influences of its unit
    // right-hand sides and wake terms; other runs of the engine keep none.
    struct Keep
    {
        PanelAnalysis &e;
        ~Keep() { e.keepInfluences = false; }
    } keep{e};
    e.keepInfluences = true;
    e.CountPanels();
    if (!e.wPolar || !e.panels || e.panelCount < 1 || !e.PrepareStorage(1)) {
        e.warning = true;
        return true;
    }
    const WPolar &polar = *e.wPolar;
    TakeReference(e.polar.refChord, lengthFactor, lengthUnit);
    // Ixy and Iyz stay zero; only the polar's three principal moments and Ixz are taken, the last
    // with its sign unchanged and in both symmetric places.
    for (auto &row : Ib) std::fill(std::begin(row), std::end(row), 0.0);
    Ib[0][0] = polar.Ixx;
    Ib[1][1] = polar.Iyy;
    Ib[2][2] = polar.Izz;
    Ib[0][2] = Ib[2][0] = polar.Ixz;
    // The trimmed flight is taken as level: the stability x axis lies along the horizon.
    Theta0 = 0.0;

    GetMassUnitLabel(m_MassLabel, massUnit);
    GetLengthUnitLabel(m_LengthLabel, lengthUnit);
    GetSpeedUnitLabel(m_SpeedLabel, speedUnit);
    m_InertiaLabel = m_MassLabel + "." + m_LengthLabel + QString::fromUtf8("²");
    // Mass times length squared: with kilograms and centimetres the factor is 1 × 100 × 100, so
    // 0.01 kg·m² is shown as 100.
    const double inertiaFactor = massFactor * lengthFactor * lengthFactor;

    log(QString("   Mass=%1 ").arg(polar.mass * massFactor, 12, 'f', 3) + m_MassLabel + "\n");
    log("\n   ___Center of Gravity Position - Body axis____\n");
    log(QString("    CoG_x=%1 ").arg(polar.CoG.x * lengthFactor, 12, 'f', 4) + m_LengthLabel + "\n");
    log(QString("    CoG_y=%1 ").arg(polar.CoG.y * lengthFactor, 12, 'f', 4) + m_LengthLabel + "\n");
    log(QString("    CoG_z=%1 ").arg(polar.CoG.z * lengthFactor, 12, 'f', 4) + m_LengthLabel + "\n");
    log("\n   ___Inertia - Body Axis - CoG Origin____\n");
    log(QString("    Ibxx=%1 ").arg(Ib[0][0] * inertiaFactor, 12, 'g', 4) + m_InertiaLabel + "\n");
    log(QString("    Ibyy=%1 ").arg(Ib[1][1] * inertiaFactor, 12, 'g', 4) + m_InertiaLabel + "\n");
    log(QString("    Ibzz=%1 ").arg(Ib[2][2] * inertiaFactor, 12, 'g', 4) + m_InertiaLabel + "\n");
    log(QString("    Ibxz=%1 ").arg(Ib[0][2] * inertiaFactor, 12, 'g', 4) + m_InertiaLabel + "\n\n");

    // A principal inertia of zero (every mass on the centre line gives no roll inertia) would turn
    // its modes into roots of a division by zero: the run says so and computes nothing.
    const char *const axisNames[3] = {"Ibxx", "Ibyy", "Ibzz"};
    // Mass times span squared makes both limits independent of the plane's size. For 2 kg and a 2
    // m span the scale is 8 kg·m²: 8e-6 or less is refused, and a roll or yaw inertia below 8e-3
    // draws the warning.
    const double inertiaScale = std::fabs(polar.mass) * polar.refSpan * polar.refSpan;
    for (int k = 0; k < 3; ++k) {
        // Written as the condition to pass, so that a NaN, for which the comparison is false, ends
        // in the refusal together with zero and negative values.
        if (Ib[k][k] > 1e-6 * inertiaScale && std::isfinite(Ib[k][k])) continue;
        log(QObject::tr("      The inertia %1 is zero: the masses of the plane cannot turn it about that axis.\n"
                        "      Define masses away from the axis in the inertia dialog - nothing to compute")
                .arg(axisNames[k])
            + "\n");
        e.warning = true;
        return true;
    }
    // A roll or yaw inertia far below what masses spread over the span give (a radius of
    // gyration of a few per cent of the span) makes its mode so fast that it means little:
    // the run goes on, and says so.
    for (int k : {0, 2}) {
        // The limit of 1e-3 is a radius of gyration of √0.001, about 3.2 % of the span. Pitch is
        // left out, as the span is no measure of the masses along the fuselage.
        if (Ib[k][k] >= 1e-3 * inertiaScale) continue;
        log(QObject::tr("      Warning: the inertia %1 is very small for the plane's mass and span (%2 %3): its "
                        "modes will be very fast.\n"
                        "      Check the masses in the inertia dialog: are they all near the centre line?")
                .arg(axisNames[k])
                .arg(Ib[k][k] * inertiaFactor, 0, 'g', 4)
                .arg(m_InertiaLabel)
            + "\n\n");
        e.warning = true;
    }
    // A centre of gravity far from every panel cannot be trimmed: said before the points fail.
    if (e.panelCount > 0) {
        double xMin = e.panels[0].collPoint.x, xMax = xMin;
        for (int p = 1; p < e.panelCount; ++p) {
            xMin = std::min(xMin, e.panels[p].collPoint.x);
            xMax = std::max(xMax, e.panels[p].collPoint.x);
        }
        // One reference chord of margin is allowed ahead of the first and behind the last
        // collocation point, so that an ordinary forward or aft centre of gravity raises no
        // warning.
        if (polar.CoG.x < xMin - polar.refChord || polar.CoG.x > xMax + polar.refChord) {
            log(QObject::tr("      Warning: the centre of gravity x=%1 %3 lies far outside the plane, which spans "
                            "x=%2 %3 to x=%4 %3")
                    .arg(polar.CoG.x * lengthFactor, 0, 'f', 3)
                    .arg(xMin * lengthFactor, 0, 'f', 3)
                    .arg(m_LengthLabel)
                    .arg(xMax * lengthFactor, 0, 'f', 3)
                + "\n\n");
            e.warning = true;
        }
    }

    // The upper limit and the step matter for a sequence; a single position needs only its own
    // value to be finite.
    if (!std::isfinite(ctrlMin) || (e.sequence && (!std::isfinite(ctrlMax) || !std::isfinite(ctrlDelta)))) {
        log(QObject::tr("      The control range is not a range of numbers - nothing to compute") + "\n");
        e.warning = true;
        return true;
    }
    int n = ControlCount(ctrlMin, ctrlMax, ctrlDelta, e.sequence);
    if (n > 99) {
        TaskFeedback::Warn(e.feedback, QObject::tr("Warning"),
                           QObject::tr("The number of points to be calculated will be limited to %1").arg(MaxPoints));
        n = MaxPoints;
    }
    // Held as a double so that the estimate is not cut by integer division. For 1000 panels it
    // gives 75 + 50 + 48 = 173 units for a position.
    const double N = e.panelCount;
    // The engine's units one position takes (matrix, factorisation, far field, speeds), as
    // estimated; each position fills an equal share of the whole run's progress.
    const double perPosition = N * 30.0 / 400.0 + 2.0 * N * 10.0 / 400.0 + 48.0;
    progressTotal = std::trunc(n * perPosition);
    // Each position is a step of the run's feedback, lent to the engine while it is computed.
    TaskFeedback *const run = e.feedback;
    // With a feedback maximum of 100 and five positions, each position owns 20 units of the run.
    const double share = (run ? run->progressMaximum() : progressTotal) / n;
    struct Lent
    {
        PanelAnalysis &e;
        TaskFeedback *feedback;
        // Runs on every way out of the loop, a break included, so the engine is not left pointing
        // at a position's feedback after that object is gone.
        ~Lent()
        {
            e.feedback = feedback;
            e.progressCeiling = std::numeric_limits<double>::infinity();
        }
    } lent{e, run};
    // The estimate may fall short: a position never takes more than its share.
    e.progressCeiling = perPosition;
    // Declared after `lent`, hence destroyed before it; the engine gets its own feedback back
    // straight afterwards.
    std::optional<TaskFeedback> position;
    e.SetProgress(0.0);

    log("\n" + QObject::tr("   Solving the problem... ") + "\n\n");
    const ControlTarget target = ControlTarget::Of(e);
    for (int i = 0; i < n; ++i) {
        // emplace destroys the previous position's feedback, to which the engine still points, so
        // the run's own is put back first.
        e.feedback = run;
        if (run) {
            position.emplace(*run, i * share, (i + 1) * share);
            position->setProgressMaximum(perPosition);
            e.feedback = &*position;
        }
        e.SetProgress(0.0);
        std::copy(e.savedPanels, e.savedPanels + e.panelCount, e.panels);
        std::copy(e.savedNodes, e.savedNodes + e.nodeCount, e.nodes);
        // Computed from the index rather than by repeated addition, so rounding errors do not
        // build up over a long sequence.
        ctrl = ctrlMin + i * ctrlDelta;
        log(QObject::tr("      Calculation for control position %1").arg(ctrl, 5, 'f', 2) + "\n");

        QString text;
        // Thick panels read their corners from the node table: their controls move the nodes.
        ApplyControlSettings(target, ctrl, nCtrls, text, !thick());
        log(text);
        // Cancellation is tested after each long step. The loop is left by break, and points
        // already handed over stay valid.
        if (e.cancelled()) break;

        if (!ComputeTrimmedConditions()) {
            // The trim returns false for cancellation too; this test keeps a cancelled run from
            // being logged as a failed trim.
            if (e.cancelled()) break;
            log(QString("      Unsuccessful attempt to trim the model for control position=%1 - skipping.\n\n\n")
                    .arg(ctrl, 5, 'f', 2));
            e.warning = true;
            continue;
        }
        e.qInf = u0;
        e.pointQInf[0] = u0;
        if (e.cancelled()) break;

        // The axes depend on alphaEq from the trim, and Is is computed from the axes, so the order
        // is fixed.
        BuildStabilityAxes();
        ComputeStabilityInertia();
        if (e.cancelled()) break;
        log("\n      ___Inertia - Stability Axis - CoG Origin____\n");
        log(QString("      Isxx=%1 ").arg(Is[0][0] * inertiaFactor, 12, 'g', 4) + m_InertiaLabel + "\n");
        log(QString("      Isyy=%1 ").arg(Is[1][1] * inertiaFactor, 12, 'g', 4) + m_InertiaLabel + "\n");
        log(QString("      Iszz=%1 ").arg(Is[2][2] * inertiaFactor, 12, 'g', 4) + m_InertiaLabel + "\n");
        log(QString("      Isxz=%1 ").arg(Is[0][2] * inertiaFactor, 12, 'g', 4) + m_InertiaLabel + "\n\n");

        // Both sets of derivatives reuse the matrix factors and the reference force of the trim
        // just made. They have to precede LogDerivatives, which makes the coefficients from them.
        ComputeStabilityDerivatives();
        if (e.cancelled()) break;
        ComputeControlDerivatives();
        if (e.cancelled()) break;

        LogDerivatives();
        // The short circuit matters: when BuildStateMatrices refuses, ALong and ALat still hold an
        // earlier position's values and must not go to the eigenvalue search.
        eigenFailed = !BuildStateMatrices() || !ComputeEigenModes();
        if (eigenFailed) {
            log(QString("      Unsuccessful attempt to compute eigenvalues for Control=%1 - skipping.\n\n\n")
                    .arg(ctrl, 10, 'f', 3));
            e.warning = true;
        } else {
            // The point's results from the trimmed strengths at the trimmed speed.
            e.CreateSourceStrengths(alphaEq, 0.0, 1);
            e.CombineUnitSolutions(alphaEq, 0.0, 1);
            e.ComputeFarField(1.0, alphaEq, 0.0, 1);
            if (e.cancelled()) break;
            e.pointQInf[0] = u0;
            e.ScaleResultsToSpeed(1);
            e.ComputeOnBodySpeeds(alphaEq, 0.0, 1);
            if (e.cancelled()) break;
            log(QObject::tr("      Computing Plane for alpha=%1").arg(alphaEq, 7, 'f', 2) + QString::fromUtf8("°\n"));
            e.ComputeAeroCoefs(alphaEq, u0, 0);
            if (e.cancelled()) break;
            // A result that is not acceptable as a point is logged and left out: it is neither
            // counted nor handed to onPoint.
            const QString fault = PointCheck::Fault(e.CL, e.ICd, {e.CY, e.Cm, e.Cl, e.Cn, alphaEq, u0, XNP});
            if (!fault.isEmpty()) {
                log(PointCheck::RefusalLine(alphaEq, fault));
                e.warning = true;
            } else {
                ++pointCount;
                // The receiver must take what it needs during this call, because the next position
                // overwrites the engine's arrays and the derivatives.
                if (onPoint) onPoint(ctrl);
            }
        }
        log(QString("\n     ______Finished operating point calculation for control position %1________\n\n\n\n\n")
                .arg(ctrl, 5, 'f', 2));
        if (e.cancelled()) break;
    }
    return true;
}

// Builds and factors the system for the current control setting, finds alphaEq, then the speed u0
// and the reference force and moment. False stands for cancellation as well as for a failed trim,
// so the caller tests for the first.
bool StabilityRun::ComputeTrimmedConditions()
{
    PanelAnalysis &e = engine;
    const WPolar &polar = *e.wPolar;
    e.CreateUnitRHS();
    if (e.cancelled()) return false;
    e.BuildInfluenceMatrix();
    if (e.cancelled()) return false;
    // The wake terms belong to the matrix and must be in it before the factorisation.
    if (thick()) {
        e.AddWakeTermsToSystem();
        if (e.cancelled()) return false;
    }
    // The factors stay in aij and pivot, where the stability and control derivatives use them
    // again without another factorisation.
    if (!e.FactorAndSolve()) {
        if (!e.cancelled()) e.warning = true;
        return false;
    }

    QString text = "      Searching for zero-moment angle... ";
    if (!FindZeroMomentAlpha()) {
        log(text + "none found\n");
        return false;
    }
    log(text + QString("Alpha=%1").arg(alphaEq, 0, 'f', 5) + QString::fromUtf8("°") + "\n");

    e.CreateSourceStrengths(alphaEq, 0.0, 1);
    if (e.cancelled()) return false;
    e.CombineUnitSolutions(alphaEq, 0.0, 1);
    if (e.cancelled()) return false;

    log("      Calculating speed to balance the weight...");
    const int N = e.panelCount;
    const double a = toRad(alphaEq);
    // d is the direction of the stream and n the lift direction normal to it, in geometry axes. At
    // alpha 0 they are (1, 0, 0) and (0, 0, 1).
    const Vector3d n(-std::sin(a), 0.0, std::cos(a)), d(std::cos(a), 0.0, std::sin(a));
    // One block of N values per component, x then y then z. The y block stays zero because the
    // trimmed flight has no sideslip.
    m_Field.assign(size_t(3) * N, 0.0);
    for (int p = 0; p < N; ++p) {
        m_Field[size_t(p)] = d.x;
        m_Field[size_t(p + 2 * N)] = d.z;
    }
    Vector3d F, M;
    ComputeForces(e.mu.data(), e.sigma.data(), alphaEq, m_Field.data(), F, M);

    const double phi = polar.bankAngle * kPi / 180.0;
    const double L = F.dot(n);
    // Lift coefficient of the vertical part of the lift. F was computed at 1 m/s, so the dynamic
    // pressure is half the density.
    const double CLphi = 2.0 * L * std::cos(phi) / (polar.refArea * polar.density);
    // Zero or negative lift has no balancing speed and would put a bad value under the root below.
    // A NaN passes this test and is caught by the check on u0.
    if (L <= 0.0) {
        log("  " + QObject::tr("Found a negative lift for Alpha=%1.... skipping the angle...").arg(alphaEq, 0, 'f', 5)
            + "\n");
        e.pointOut = true;
        e.warning = true;
        return false;
    }
    // 19.62 is 2 × 9.81, and the expression reduces to √(m·g / (L·cos φ)). A mass of 1 kg with
    // 0.0981 N of lift at 1 m/s needs 10 m/s in level flight, and 14.14 m/s at 60° of bank.
    u0 = std::sqrt(19.62 * polar.mass / (polar.density * polar.refArea * CLphi));
    // Only a level or banked flight below 90° with a positive mass, density and area has a speed
    // that carries the weight; anything else would spread a NaN or an infinity into the point.
    if (!(u0 > 0.0) || !std::isfinite(u0) || !(std::fabs(polar.bankAngle) < 90.0) || !(polar.mass > 0.0)
        || !(polar.density > 0.0) || !(polar.refArea > 0.0)) {
        log("\n" + QObject::tr("      No speed balances the weight (mass %1 kg, density %2, area %3 m², bank %4°)")
                       .arg(polar.mass)
                       .arg(polar.density)
                       .arg(polar.refArea)
                       .arg(polar.bankAngle)
            + "\n");
        e.warning = true;
        return false;
    }
    // QString::arg fills the lowest-numbered marker present, so the lone %2 receives the speed.
    log(QString("VInf = %2").arg(u0 * speedFactor, 0, 'f', 5) + m_SpeedLabel + "\n");

    turnRadius = turnRate = rollRate = pitchRate = yawRate = 0.0;
    // In level flight the radius would divide by tan 0, so the rates are left at zero.
    if (std::fabs(phi) > 1e-11) {
        // A level coordinated turn. At 20 m/s and 45° of bank the radius is 400 / 9.81 = 40.8 m,
        // the turn rate 0.49 rad/s, and the pitch and yaw rates 0.35 rad/s each. A negative bank
        // makes radius, turn rate and yaw rate negative, while the pitch rate stays positive.
        turnRadius = u0 * u0 / (kG * std::tan(phi));
        turnRate = u0 / turnRadius;
        pitchRate = turnRate * std::sin(phi);
        yawRate = turnRate * std::cos(phi);
        log(QString("      Phi         =%1").arg(polar.bankAngle, 5, 'f', 2) + QString::fromUtf8("°") + "\n");
        log(QString("      Turn radius =%1").arg(turnRadius, 5, 'f', 2) + "\n");
        log(QString("      Turn rate   =%1").arg(turnRate, 5, 'f', 2) + "\n");
        log(QString("      Roll rate   =%1").arg(rollRate, 5, 'f', 2) + "\n");
        log(QString("      Pitch rate  =%1").arg(pitchRate, 5, 'f', 2) + "\n");
        log(QString("      Yaw rate    =%1").arg(yawRate, 5, 'f', 2) + "\n");
    }

    // The strengths are linear in the speed, so the unit solution is scaled instead of solved
    // again.
    for (int p = 0; p < N; ++p) {
        e.mu[size_t(p)] *= u0;
        e.sigma[size_t(p)] *= u0;
        m_Field[size_t(p)] = u0 * d.x;
        m_Field[size_t(p + 2 * N)] = u0 * d.z;
    }
    // force0 and moment0 are the unperturbed state that the derivatives subtract. They must come
    // from the same force routine and speed as the perturbed sums, or the small differences would
    // be lost.
    ComputeForces(e.mu.data(), e.sigma.data(), alphaEq, m_Field.data(), force0, moment0);
    return true;
}

// Solves six perturbed flows with the trim's factors and divides the changes of force and moment
// by the step. The order throughout is u, v, w, p, q, r, so even indexes give longitudinal
// derivatives and odd ones lateral.
void StabilityRun::ComputeStabilityDerivatives()
{
    PanelAnalysis &e = engine;
    log("      Calculating the stability derivatives\n");
    const int N = e.panelCount;
    const size_t n = size_t(N);
    const double a = toRad(alphaEq);
    // Stability axes written in geometry axes: x forward against the stream, y right, z down. At
    // alpha 0 they are (-1, 0, 0), (0, 1, 0) and (0, 0, -1).
    const Vector3d xs(-std::cos(a), 0.0, -std::sin(a)), ys(0.0, 1.0, 0.0), zs(std::sin(a), 0.0, -std::cos(a));
    const Vector3d V0 = Vector3d(std::cos(a), 0.0, std::sin(a)) * u0;
    // The plane's own motion is perturbed, so the air changes by the opposite amount. At alpha 0 a
    // forward step of 0.01 along xs raises the stream from u0 to u0 + 0.01.
    const Vector3d Vt[3] = {V0 - xs * kDu, V0 - ys * kDu, V0 - zs * kDu};
    const Vector3d axes[3] = {xs, ys, zs};

    // Six perturbed free streams (u, v, w uniform; p, q, r rotations about the CoG) with their
    // source strengths.
    m_Field.assign(18 * n, 0.0);
    m_Sigma.assign(6 * n, 0.0);
    m_Mu.assign(6 * n, 0.0);
    for (int p = 0; p < N; ++p) {
        const Panel &P = e.panels[p];
        const Vector3d r = (P.position == PanelMeanSurface ? P.vortexMid : P.collPoint) - e.polar.cog;
        for (int k = 0; k < 6; ++k) {
            // A point at r moves with ω × r, and the air meets it with the opposite velocity. For
            // a pitch rate at alpha 0, a panel 1 m behind the centre of gravity sees an upward
            // component of 0.001 m/s, the tail going down.
            const Vector3d V = k < 3 ? Vt[k] : V0 - axes[k - 3].cross(r) * kDq;
            // Each perturbation owns 3n values in x, y and z blocks. With 100 panels, the z value
            // of panel 5 in perturbation 2 is at 600 + 200 + 5 = 805.
            double *f = m_Field.data() + size_t(k) * 3 * n;
            f[p] = V.x;
            f[p + N] = V.y;
            f[p + 2 * N] = V.z;
            m_Sigma[size_t(k) * n + size_t(p)] = kMinusOneOverFourPi * V.dot(P.normal);
        }
    }
    // The unit solutions in uRHS and wRHS stay: the point's results are made from them.
    m_Rhs.assign(6 * n, 0.0);
    double *rhs[6];
    for (int k = 0; k < 6; ++k) rhs[k] = m_Rhs.data() + size_t(k) * n;
    Vector3d streams[6];
    const double *fields[6];
    for (int k = 0; k < 6; ++k) {
        streams[k] = k < 3 ? Vt[k] : V0;
        // A uniform stream is described by its vector alone; a rotation varies from panel to panel
        // and needs the field.
        fields[k] = k < 3 ? nullptr : m_Field.data() + size_t(k) * 3 * n;
    }
    e.BuildRHSSet(6, rhs, streams, fields);
    if (e.cancelled()) return;
    if (thick()) {
        // One wake term for every perturbation: that of the trimmed stream.
        std::vector<double> wake(n, 0.0);
        e.BuildWakeRHS(wake.data(), Vector3d(std::cos(a), 0.0, std::sin(a)));
        if (e.cancelled()) return;
        // The wake term was built for a unit stream and is brought to the trimmed speed here.
        for (int k = 0; k < 6; ++k)
            for (size_t i = 0; i < n; ++i) rhs[k][i] += u0 * wake[i];
    }
    double *solutions[6];
    for (int k = 0; k < 6; ++k) solutions[k] = m_Mu.data() + size_t(k) * n;
    // The perturbations change the right-hand sides and not the geometry, so the trimmed factors
    // serve all six solutions.
    if (!LUSolveSet(e.aij, 6, rhs, e.pivot.data(), solutions, N, e.feedback)) return;

    // Zwdot and Mwdot are set to zero and get no other value here: the flows solved are steady and
    // hold no acceleration of w.
    Xu = Xw = Zu = Zw = Xq = Zq = Mu = Mw = Mq = Zwdot = Mwdot = 0.0;
    Yv = Yp = Yr = Lv = Lp = Lr = Nv = Np = Nr = 0.0;
    // The six force sums at once: they share the mesh and its far field.
    const double *mus[6], *sigmas[6], *streamFields[6];
    double angles[6];
    Vector3d forces[6], moments[6];
    for (int k = 0; k < 6; ++k) {
        mus[k] = m_Mu.data() + size_t(k) * n;
        sigmas[k] = m_Sigma.data() + size_t(k) * n;
        streamFields[k] = m_Field.data() + size_t(k) * 3 * n;
        // The angle follows the perturbed stream in the xz plane. At alpha 0 and 10 m/s, a w step
        // of 0.01 tilts it by 0.001 rad, or 0.057°. Rotations keep the trimmed angle.
        angles[k] = k < 3 ? std::atan2(Vt[k].z, Vt[k].x) * 180.0 / kPi : alphaEq;
    }
    ComputeForcesSet(6, mus, sigmas, angles, streamFields, forces, moments);
    for (int k = 0; k < 6; ++k) {
        const Vector3d &F = forces[k], &M = moments[k];
        // One-sided differences from the trimmed state, divided by the step of their kind: 0.01
        // for the speeds and 0.001 for the rates.
        const Vector3d dF = (F - force0) * (1.0 / (k < 3 ? kDu : kDq));
        const Vector3d dM = (M - moment0) * (1.0 / (k < 3 ? kDu : kDq));
        switch (k) {
        case 0: Xu = dF.dot(xs), Zu = dF.dot(zs), Mu = dM.dot(ys); break;
        case 1: Yv = dF.dot(ys), Lv = dM.dot(xs), Nv = dM.dot(zs); break;
        case 2: Xw = dF.dot(xs), Zw = dF.dot(zs), Mw = dM.dot(ys); break;
        case 3: Yp = dF.dot(ys), Lp = dM.dot(xs), Np = dM.dot(zs); break;
        case 4: Xq = dF.dot(xs), Zq = dF.dot(zs), Mq = dM.dot(ys); break;
        case 5: Yr = dF.dot(ys), Lr = dM.dot(xs), Nr = dM.dot(zs); break;
        }
        if (k == 2 || k == 5) {
            e.AddProgress(1.0);
        }
    }
}

// Adds a small turn to each active control on top of the trimmed position, so it must run once on
// the trimmed geometry. The caller saves that geometry before and restores it after.
void StabilityRun::DeflectControlsForDerivative(bool bcOnly)
{
    const ControlTarget t = ControlTarget::Of(engine);
    int count = 0;
    const std::vector<ControlEntry> list = ControlList(t, count);
    // The trim's tilts, so that a flap's hinge lies where its tilted wing has it.
    Turn trimTilt[4], extraTilt[4];
    for (const ControlEntry &c : list) {
        if (c.surface) continue;
        const double g = gainOf(*t.polar, c.index);
        // Records the trim's tilt without applying it: the panels already stand there, and the
        // flaps need it to find their hinges.
        if (std::isfinite(g) && g != 0.0) trimTilt[c.wing] = tiltTurn(*t.plane, c.wing, g * ctrl);
    }
    for (const ControlEntry &c : list) {
        const double g = gainOf(*t.polar, c.index);
        if (c.index >= nCtrls || !std::isfinite(g) || std::fabs(g) <= 1e-11) continue;
        // The size is the same for each active control and the gain gives its sign. Gains of 1 and
        // -0.3 turn by +0.001 and -0.001 rad.
        const double theta = g > 0.0 ? kDe : -kDe;
        if (!c.surface) {
            // The leading edge is the centre of the trim's tilt as well, so that tilt has not
            // moved it and it needs no correction.
            extraTilt[c.wing] = Turn(t.plane->WingLE(c.wing), Vector3d(0.0, 1.0, 0.0), theta);
            turnWing(t, c.wing, extraTilt[c.wing], bcOnly);
            continue;
        }
        const Surface &s = *c.surface;
        const Turn &t0 = trimTilt[c.wing], &t1 = extraTilt[c.wing];
        // Hinge positions come from the undeflected surface, so they pass through the trim's tilt
        // first and then through the small extra one.
        const Vector3d H = t1.point(t0.point(s.hingePoint));
        const Vector3d A = hingeAxis(t1.vector(t0.vector(s.hingeVector)));
        turnFlap(t, c.wing, c.flap, Turn(H, A, theta), bcOnly);
    }
}

// Gives the change of force and moment per radian with all active controls deflected together, in
// proportion to the sign of their gains and not their size.
void StabilityRun::ComputeControlDerivatives()
{
    PanelAnalysis &e = engine;
    // Cleared first, so that a position without active controls, or one whose solution fails, does
    // not keep the values of the one before.
    Xde = Yde = Zde = Lde = Mde = Nde = 0.0;
    const ControlTarget t = ControlTarget::Of(e);
    int count = 0;
    bool active = false;
    for (const ControlEntry &c : ControlList(t, count)) {
        const double g = gainOf(*e.wPolar, c.index);
        if (c.index < nCtrls && std::isfinite(g) && std::fabs(g) > 1e-11) active = true;
    }
    if (nCtrls < 1 || !active) {
        log("\n      No active control - skipping control derivatives\n\n\n");
        return;
    }

    const int N = e.panelCount;
    const size_t n = size_t(N);
    // The point's results are still to be made from this geometry, so panels, nodes and wake are
    // kept aside before the deflection.
    m_TrimPanels.assign(e.panels, e.panels + N);
    m_TrimNodes.assign(e.nodes, e.nodes + e.nodeCount);
    if (e.wakePanels && e.wakeNodes) {
        m_TrimWakePanels.assign(e.wakePanels, e.wakePanels + e.wakeSize);
        m_TrimWakeNodes.assign(e.wakeNodes, e.wakeNodes + e.wakeNodeCount);
    }
    DeflectControlsForDerivative(!thick());

    const double a = toRad(alphaEq);
    const Vector3d d(std::cos(a), 0.0, std::sin(a));
    const Vector3d V0 = d * u0;
    // The matrix is not rebuilt: the deflection enters through the right-hand side and the source
    // strengths, solved with the trim's factors. cRHS holds first the right-hand side and then the
    // solution.
    e.BuildRHS(e.cRHS.data(), V0, nullptr);
    if (thick() && !e.cancelled()) {
        std::vector<double> wake(n, 0.0);
        e.BuildWakeRHS(wake.data(), d);
        for (size_t i = 0; i < n; ++i) e.cRHS[i] += u0 * wake[i];
    }
    m_Field.assign(3 * n, 0.0);
    m_Sigma.assign(n, 0.0);
    for (int p = 0; p < N; ++p) {
        m_Field[size_t(p)] = V0.x;
        m_Field[size_t(p + N)] = V0.y;
        m_Field[size_t(p + 2 * N)] = V0.z;
        // Uses the normals of the deflected panels, so this must follow
        // DeflectControlsForDerivative.
        m_Sigma[size_t(p)] = kMinusOneOverFourPi * V0.dot(e.panels[p].normal);
    }
    log("      Calculating the control derivatives\n\n");
    m_Mu.assign(n, 0.0);
    // When the solution fails the derivatives stay zero, and the geometry is still restored below.
    if (!e.cancelled() && LUSolve(e.aij, e.cRHS.data(), e.pivot.data(), m_Mu.data(), N, e.feedback)) {
        std::copy(m_Mu.begin(), m_Mu.end(), e.cRHS.begin());
        Vector3d F, M;
        ComputeForces(e.cRHS.data(), m_Sigma.data(), alphaEq, m_Field.data(), F, M);
        const double as = a;
        // The same stability axes as in ComputeStabilityDerivatives, so that both sets of
        // derivatives fit in one state equation.
        const Vector3d xs(-std::cos(as), 0.0, -std::sin(as)), ys(0.0, 1.0, 0.0), zs(std::sin(as), 0.0, -std::cos(as));
        const Vector3d dF = (F - force0) * (1.0 / kDe), dM = (M - moment0) * (1.0 / kDe);
        Xde = dF.dot(xs), Yde = dF.dot(ys), Zde = dF.dot(zs);
        Lde = dM.dot(xs), Mde = dM.dot(ys), Nde = dM.dot(zs);
    }
    // The point's results belong to the trimmed geometry, not the perturbed one.
    std::copy(m_TrimPanels.begin(), m_TrimPanels.end(), e.panels);
    std::copy(m_TrimNodes.begin(), m_TrimNodes.end(), e.nodes);
    // The same condition as for the saving above, so that the wake is not restored from copies
    // left by another run.
    if (e.wakePanels && e.wakeNodes) {
        std::copy(m_TrimWakePanels.begin(), m_TrimWakePanels.end(), e.wakePanels);
        std::copy(m_TrimWakeNodes.begin(), m_TrimWakeNodes.end(), e.wakeNodes);
    }
}

// The caller provides eight values: 0 to 3 take the longitudinal modes and 4 to 7 the lateral
// ones, the order FillStabilityResults uses too.
void StabilityRun::Eigenvalues(Complex out[8]) const
{
    for (int k = 0; k < 4; ++k) {
        out[k] = eigenLong[k];
        out[4 + k] = eigenLat[k];
    }
}

void StabilityRun::FillStabilityResults(PlaneOpp &popp) const
{
    // The results of the whole plane are stored with its first wing; the plane's point itself
    // takes just the control position.
    FillStabilityResults(popp.WingOpp[0]);
    popp.Ctrl = ctrl;
}

void StabilityRun::FillStabilityResults(WOpp &o) const
{
    o.Ctrl = ctrl;
    o.Phi = engine.wPolar ? engine.wPolar->bankAngle : 0.0;
    o.XNP = XNP;
    o.CXu = Cxu, o.CZu = Czu, o.Cmu = Cmu;
    // CLa and CLq are copied with the sign they have here, as z-force coefficients with z down. A
    // reader who wants the lift slope has to negate them.
    o.CXa = Cxa, o.CLa = CLa, o.Cma = Cma;
    o.CXq = CXq, o.CLq = CLq, o.Cmq = Cmq;
    o.CYb = CYb, o.CYp = CYp, o.CYr = CYr;
    o.Clb = Clb, o.Clp = Clp, o.Clr = Clr;
    o.Cnb = Cnb, o.Cnp = Cnp, o.Cnr = Cnr;
    o.CXd = CXde, o.CYd = CYde, o.CZd = CZde, o.Cld = CLde, o.Cmd = CMde, o.Cnd = CNde;
    for (int i = 0; i < 4; ++i) {
        o.BLong[i] = BLong[i];
        o.BLat[i] = BLat[i];
        for (int j = 0; j < 4; ++j) {
            o.ALong[i][j] = ALong[i][j];
            o.ALat[i][j] = ALat[i][j];
        }
    }
    for (int k = 0; k < 4; ++k) {
        o.EigenValue[k] = eigenLong[k];
        o.EigenValue[4 + k] = eigenLat[k];
        for (int j = 0; j < 4; ++j) {
            // The first index is the mode and the second the state variable, as in the source
            // arrays; the lateral rows follow at an offset of 4, matching EigenValue.
            o.EigenVector[k][j] = eigenVecLong[k][j];
            o.EigenVector[4 + k][j] = eigenVecLat[k][j];
        }
    }
}
