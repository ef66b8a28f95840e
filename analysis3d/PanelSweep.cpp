/*
 * Runs a panel analysis over a range of angles, speeds or control positions and passes on the
 * points that prove plausible. A caller sets the range in the engine and the callbacks here;
 * InitRun then chooses between the half and the whole model, and Analyze refuses impossible input,
 * starts the loop that suits the polar type and puts back a mesh the run may have moved. Results
 * live in the shared engine, so handOver checks a point and calls the sink while they are still
 * there. The free functions copy those results into wing and plane points, and RunInputs, RunCopy
 * and BuildObjectMesh prepare the data and mesh for a run.
 */
#include "analysis3d/PanelSweep.h"

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/ObjectMesh.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelStability.h"
#include "analysis3d/PointCheck.h"
#include "analysis3d/RunKinds.h"
#include "core/TaskFeedback.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/Surface.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Only a reference is kept, so the engine must outlive the sweep.
PanelSweep::PanelSweep(PanelAnalysis &e) : engine(e) {}

int PanelSweep::PointCount(double start, double end, double &step, bool sequence, bool *limited)
{
    if (limited) *limited = false;
    // This comes before the early returns, so a falling range turns the caller's step negative
    // even when a single point is computed.
    if (start > end) step = -std::fabs(step);
    if (!sequence) return 1;
    if (!std::isfinite(step) || step == 0.0 || !std::isfinite(start) || !std::isfinite(end)) return 1;
    // The factor 1.0001 absorbs round-off at the end of the range: from 0 to 0.3 by 0.1 the plain
    // quotient is 2.9999999999999996 and would lose the last point, while 3.0003 floors to 3 and
    // gives 4 points.
    const double count = std::floor(std::fabs((end - start) * 1.0001 / step)) + 1.0;
    // The negated comparison also catches NaN and infinity, which a tiny step or a huge range can
    // produce, so the cast to int below only sees counts that fit.
    if (!(count <= PanelAnalysis::MaxPoints - 1)) {
        if (limited) *limited = true;
        return PanelAnalysis::MaxPoints;
    }
    return int(count);
}

// The step is passed on by reference: callers hand in the engine's own field, and its sign is
// corrected there before a loop uses it.
int PanelSweep::countPoints(double start, double end, double &step)
{
    bool limited = false;
    const int count = PointCount(start, end, step, engine.sequence, &limited);
    if (limited) {
        const QString text = QObject::tr("The number of points to be calculated will be limited to %1")
                                 .arg(PanelAnalysis::MaxPoints);
        TaskFeedback::Warn(engine.feedback, QObject::tr("Warning"), text);
    }
    return count;
}

// Starts from the main wing's flag and lets each occupied slot veto it. Polar type and sideslip
// come last and override the geometry, so a symmetric model still gets the full solve in a
// stability run or at any non-zero beta.
void PanelSweep::DecideSymmetry()
{
    // Without objects (a mesh lent on its own) the caller's decision stands.
    if (engine.wing) {
        bool symmetric = engine.wing->symmetric;
        for (const Wing *w : engine.wingList) {
            if (!w) continue;
            if (!w->symmetric) symmetric = false;
            // A single fin is not mirrored: the half system holds it whole, which is sound only
            // when it is its own image (else it loads the two halves unlike each other).
            if (w->isFin && !w->doubleFin && !w->symFin)
                for (int k = 0; k < w->surfaceCount && symmetric; ++k) symmetric = w->surfaces[k].IsOwnMirror();
        }
        if (engine.polar.polarType == WPolar::Stability || engine.polar.beta != 0.0) symmetric = false;
        engine.symmetric = symmetric;
    }
}

void PanelSweep::InitRun()
{
    // The decision must come first, since the line logged next reports it.
    DecideSymmetry();
    engine.UpdateOutput(engine.symmetric ? QStringLiteral("Performing symmetric calculation\n")
                                         : QStringLiteral("Performing asymmetric calculation : \n"));
    engine.UpdateOutput(QStringLiteral("Counted %1 panel elements\n\n").arg(engine.panelCount, 4));
}

// Estimates the work from the panel count N, scaled to 400 panels, and the point count c. With N =
// 400, c = 21, thin surfaces and a fixed mesh it gives 10 + 10 + 30 + 210 + 21 + 105 = 386 units.
int PanelSweep::ProgressUnits() const
{
    const double N = engine.panelCount;
    const bool thick = !engine.polar.thinSurfaces;
    double units = 0.0;
    if (AnalysisKinds::Sweeps(engine.polar.polarType, AnalysisKinds::Swept::Control)) {
        // The stability run shares the bar out evenly over its control positions.
        double step = ctrlDelta;
        // The local step takes any change of sign, so asking for the maximum leaves ctrlDelta as
        // it was.
        return 100 * PointCount(ctrlMin, ctrlMax, step, engine.sequence);
    }
    if (AnalysisKinds::Sweeps(engine.polar.polarType, AnalysisKinds::Swept::Speed)) {
        // A copy again, because PointCount may write to the step and this query must not alter the
        // engine's range.
        double step = engine.qInfDelta;
        const double c = PointCount(engine.qInf, engine.qInfMax, step, engine.sequence);
        units = 10 + 10 * N / 400 + 10 * N / 400 + 30 * N / 400 + c + 5 * c + (thick ? 1 : 0);
    } else {
        double step = engine.alphaDelta;
        const double c = PointCount(engine.alpha, engine.alphaMax, step, engine.sequence);
        // A tilted run builds and solves the system anew for each angle, so the matrix terms are
        // multiplied by c too: N = 400 and c = 21 give 66 x 21 = 1386 units. On a fixed mesh those
        // terms count once.
        if (tilted())
            units = 10 * c + 10 * N * c / 400 + 30 * N * c / 400 + 10 * N * c / 400 + c + 5 * c;
        else
            units = 10 + 10 * N / 400 + 30 * N / 400 + 10 * N * c / 400 + c + 5 * c + (thick ? 1 : 0)
                    + (wakeRollUp() ? 20 * c : 0);
    }
    // At least one unit, so that a progress bar never gets an empty range.
    return std::max(1, int(units));
}

// The return value says whether a sweep was started, not whether it went well: a run with refused
// points or a failed solve still returns true, with engine.warning set. isFinished becomes true on
// each way out, including a refusal, so code that waits for it does not hang.
bool PanelSweep::Analyze()
{
    const PanelPolarSettings &polar = engine.polar;
    engine.isFinished = false;

    for (const QString &line : RunKinds::LaunchLines(polar.analysisMethod, polar.vlm1, polar.dirichlet))
        engine.UpdateOutput(line);
    // Only a plane that has an elevator can have it in the wing's plane.
    if (engine.plane && engine.plane->HasElevator) {
        const double z = engine.plane->WingLE(0).z;
        // The heights are compared in the model's own length unit; lengthFactor only converts the
        // value shown in the message.
        if (std::fabs(z - engine.plane->WingLE(2).z) < 0.0001) {
            engine.UpdateOutput(QStringLiteral("Warning: The wing and elevator lie in the same plane z=")
                                + QStringLiteral("%1 ").arg(z * lengthFactor, 7, 'g', 3) + lengthUnitLabel + "\n");
            engine.UpdateOutput(QStringLiteral("It is recommended to slightly offset the wing or the elevator to "
                                               "avoid numerical instabilities\n\n"));
        }
    }
    if (const QString w = MethodWarning(polar); !w.isEmpty()) engine.UpdateOutput(w + "\n\n");
    const AnalysisKinds::PolarTypeTraits *type = AnalysisKinds::TypeTraits(polar.polarType);
    if (type) engine.UpdateOutput(QString::fromLatin1(type->runLine));
    engine.CountPanels();

    // Asked after CountPanels because the checks read the panel counts, and before any loop, so a
    // refused run has not moved the mesh and needs no restoring.
    const QString refusal = Refusal();
    if (!refusal.isEmpty()) {
        engine.UpdateOutput("\n      " + refusal + "\n");
        engine.warning = true;
        engine.UpdateOutput(QStringLiteral("\nPanel Analysis completed ... Errors encountered\n"));
        engine.isFinished = true;
        return false;
    }

    auto onPoint = [this](int i, double a) { handOver(i, a); };
    bool ran = true;
    // An unknown polar type runs nothing and sets no warning; only the false return value tells
    // the caller.
    if (!type) {
        ran = false;
    } else if (type->swept == AnalysisKinds::Swept::Angle) {
        // No countPoints call here: TiltedGeomAlphaLoop makes its own, and a second one would show
        // the limit warning twice.
        if (tilted()) {
            TiltedGeomAlphaLoop();
        } else {
            // The returned count is dropped. The call is made for its side effects, the corrected
            // sign of alphaDelta and the warning about the limit.
            countPoints(engine.alpha, engine.alphaMax, engine.alphaDelta);
            engine.AlphaLoop(onPoint);
        }
    } else if (type->swept == AnalysisKinds::Swept::Speed) {
        countPoints(engine.qInf, engine.qInfMax, engine.qInfDelta);
        engine.QInfLoop(onPoint);
    } else {
        if (stabilityLoop) stabilityLoop();
        else ran = false;
    }

    // Errors take precedence over cancelling. A run cancelled without errors, or one that had
    // nothing to run, gets no closing line.
    if (engine.warning)
        engine.UpdateOutput(QStringLiteral("\nPanel Analysis completed ... Errors encountered\n"));
    else if (!engine.cancelled() && ran)
        engine.UpdateOutput(QStringLiteral("\nPanel Analysis completed successfully\n"));
    // The control sweep, the tilted sweep and wake relaxation can leave panels, nodes or wake
    // displaced. The restore runs after errors and cancelling as well, so the next run starts from
    // the reference geometry.
    if (AnalysisKinds::Sweeps(polar.polarType, AnalysisKinds::Swept::Control) || tilted() || wakeRollUp()) restoreMesh();
    engine.isFinished = true;
    return ran;
}

QString PanelSweep::MethodWarning(const PanelPolarSettings &polar)
{
    // The horseshoes' straight trailing legs cross the panels turned for the sideslip: the rolling
    // moment then changes with the mesh instead of settling.
    if (polar.thinSurfaces && polar.vlm1 && std::fabs(polar.beta) > 0.0)
        return QObject::tr("Warning: VLM1 is unsuited to sideslip (its rolling moment does not settle with the mesh): "
                           "use ring vortices (VLM2)");
    return QString();
}

bool PanelSweep::HasCoincidentPanels(const Panel *panels, int count)
{
    if (!panels || count < 2) return false;
    // Sorted along x, a pair whose control points meet lies within the tolerance in x too.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[size_t(i)] = i;
    // Indices are sorted instead of the panels, whose order in the array belongs to the mesh and
    // must not change.
    std::sort(order.begin(), order.end(), [panels](int a, int b) { return panels[a].ctrlPoint.x < panels[b].ctrlPoint.x; });
    for (size_t i = 0; i < order.size(); ++i) {
        const Panel &p = panels[order[i]];
        // A millionth of the panel's size: round-off of the same point, not neighbours.
        const double tolerance = 1.0e-6 * std::sqrt(std::fabs(p.area));
        // The tolerance follows from the first panel of the pair: an area of 0.01 means a side of
        // about 0.1 and a tolerance of 1e-7. A panel of zero area gets tolerance 0 and still
        // matches a control point equal to its own.
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Panel &q = panels[order[j]];
            // In sorted order the gap in x can only grow from here, so no later panel can match p.
            // This exit keeps the search from comparing all pairs, unless many panels share the
            // same x.
            if (q.ctrlPoint.x - p.ctrlPoint.x > tolerance) break;
            if ((q.ctrlPoint - p.ctrlPoint).VAbs() <= tolerance) return true;
        }
    }
    return false;
}

double PanelSweep::LeastGroundClearance(const Surface &surface, double groundHeight)
{
    // The surface is ruled between its sides: the clearance and the chord run linearly across
    // it, so the least ratio lies on a side.
    auto side = [groundHeight](const Vector3d &lead, const Vector3d &trail, const Vector3d *mean, int count) {
        // The mean line is searched as well as the two ends, because a cambered section can sag
        // below both. With a lowest z of -0.05, a height of 0.25 and a chord of 0.5 the ratio is
        // 0.2 / 0.5 = 0.4.
        double lowest = std::min(lead.z, trail.z);
        for (int i = 0; i < count; ++i) lowest = std::min(lowest, mean[i].z);
        const double chord = (trail - lead).VAbs();
        // A side that tapers to a point has no chord to divide by; infinity leaves the decision to
        // the other side.
        return chord > 0.0 ? (lowest + groundHeight) / chord : std::numeric_limits<double>::infinity();
    };
    // NX panels have NX + 1 mean points, and the clamp keeps the loop within the surface's fixed
    // arrays.
    const int count = std::clamp(surface.NX + 1, 0, Surface::MaxPoints);
    return std::min(side(surface.LA, surface.TA, surface.meanA, count), side(surface.LB, surface.TB, surface.meanB, count));
}

// The checks run in order and the first failure supplies the message. The later ones build on the
// earlier: the ground test, for instance, relies on the reference values and range having been
// found finite.
QString PanelSweep::Refusal() const
{
    const PanelAnalysis &e = engine;
    const PanelPolarSettings &polar = e.polar;
    // Values read from a file may be anything: a run that could only give infinite or undefined
    // coefficients is refused with a line.
    const bool bySpeed = polar.polarType == WPolar::FixedAngle;
    // start, end and step stand for whichever quantity the polar sweeps, speed at a fixed angle or
    // else angle, so the tests below are written once.
    const double start = bySpeed ? e.qInf : e.alpha, end = bySpeed ? e.qInfMax : e.alphaMax;
    const double step = bySpeed ? e.qInfDelta : e.alphaDelta;
    auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    if (!positive(polar.refArea) || !positive(polar.refSpan) || !positive(polar.refChord))
        return QObject::tr("The reference area, span and chord must be above zero");
    // Without a sequence only the start is used, so a meaningless end or step does not stop a
    // single-point run.
    if (!std::isfinite(start) || (e.sequence && (!std::isfinite(end) || !std::isfinite(step))))
        return QObject::tr("The range of the analysis is not a number");
    // In a speed sweep the angle is not part of the range tested above and is checked here; for
    // the other types the conditional merely repeats QInf.
    if (!std::isfinite(polar.QInf) || !std::isfinite(bySpeed ? e.alpha : polar.QInf) || !positive(polar.density))
        return QObject::tr("The speed, angle and air density of the polar must be numbers");
    // The speed must be positive where the polar prescribes it: QInf at fixed speed, both ends of
    // the range in a speed sweep. The remaining types are not held to this.
    if (polar.polarType == WPolar::FixedSpeed ? !positive(polar.QInf)
                                              : bySpeed && (!positive(start) || (e.sequence && !positive(end))))
        return QObject::tr("The free-stream speed must be above zero");
    // The ground's image meets a model that reaches the ground.
    if (polar.groundEffect) {
        bool above = positive(polar.groundHeight);
        // The loop stops at the first node on or below the ground. With a height of 0.5, a node at
        // z = -0.5 gives 0 and is refused, since touching counts as reaching.
        for (int n = 0; above && e.nodes && n < e.nodeCount; ++n) above = e.nodes[n].z + polar.groundHeight > 0.0;
        if (!above) return QObject::tr("The model reaches the ground: the height above the ground must be above its lowest point");
        if (polar.thinSurfaces)
            for (const Wing *w : e.wingList) {
                if (!w) continue;
                for (int k = 0; k < w->surfaceCount; ++k) {
                    const double least = LeastGroundClearance(w->surfaces[k], polar.groundHeight);
                    if (least < MinGroundClearance)
                        return QObject::tr("The wing %1 is too near the ground for a vortex lattice: each surface's lowest point "
                                           "must lie at least a tenth of its chord above the ground (%2 of the chord)")
                            .arg(w->name)
                            .arg(least, 0, 'g', 3);
                }
            }
    }
    // Past this the wind crosses the span more than the chord: the flow no longer leaves by the
    // trailing edge the wake is shed from, and near 90° nothing of the model is left facing it.
    if (std::fabs(polar.beta) > MaxSideslip)
        return QObject::tr("The sideslip %1° lies beyond ±%2°: the panel methods shed their wake from the trailing edge, "
                           "while the wind then leaves the wing by a tip")
            .arg(polar.beta, 0, 'g', 6)
            .arg(MaxSideslip, 0, 'f', 0);
    // Segments no longer than the smallest panel get none: a wing left without any lifts nothing.
    for (int w = 0; w < PanelAnalysis::MaxWings; ++w)
        if (e.wingList[w] && e.wings[w].panelCount <= 0)
            return QObject::tr("The wing %1 has no panels: each of its segments is shorter than the smallest panel")
                .arg(e.wingList[w]->name);
    // Thick panels are built around the sections' foils.
    if (AnalysisKinds::IsThickPanels(polar.analysisMethod, polar.thinSurfaces))
        for (const Wing *w : e.wingList) {
            if (!w) continue;
            for (int k = 0; k < w->surfaceCount; ++k)
                if (!w->surfaces[k].foilA || !w->surfaces[k].foilB)
                    return QObject::tr("The wing %1 has sections without a foil: the 3-D panel method needs them").arg(w->name);
        }
    // Thick skins lying on each other (one chordwise panel lays both on the chord) make the
    // system as singular as a lattice's; whether the solver notices depends on the mesh.
    if (HasCoincidentPanels(e.panels, e.panelCount))
        return QObject::tr("Two panels of the model lie on each other (surfaces folded back onto each other, or root "
                           "surfaces of the two halves that coincide): the panels' system has no solution");
    return QString();
}

QString PanelSweep::PointFault(const PanelAnalysis &e, double alpha)
{
    // The model's span is the width of its mesh; ground effect lowers the least induced drag
    // without bound.
    double span = 0.0;
    // In ground effect, or without nodes, the span passed on stays 0. Otherwise it is the distance
    // in y between the outermost nodes, so it covers the whole mesh and not just the main wing.
    if (!e.polar.groundEffect && e.nodes && e.nodeCount > 0) {
        const auto [lo, hi] = std::minmax_element(e.nodes, e.nodes + e.nodeCount,
                                                  [](const Vector3d &a, const Vector3d &b) { return a.y < b.y; });
        span = hi->y - lo->y;
    }
    return PointCheck::Fault(e.CL, e.ICd, {e.CX, e.CY, e.VCd, e.Cm, e.Cl, e.Cn, e.CP.x, e.CP.y, e.CP.z, e.qInf, alpha},
                             e.polar.refArea, span);
}

// The check comes first, so a point reaches either pointRefused or pointSink, never both. A
// refused point sets the warning that changes the closing line, but does not stop the sweep. Both
// callbacks must take what they need from the engine before returning.
void PanelSweep::handOver(int i, double alpha)
{
    const PanelAnalysis &e = engine;
    const QString fault = PointFault(e, alpha);
    if (!fault.isEmpty()) {
        engine.UpdateOutput(PointCheck::RefusalLine(alpha, fault));
        engine.warning = true;
        if (pointRefused) pointRefused(i, alpha, e.qInf);
        return;
    }
    if (pointSink) pointSink(i, alpha, e.qInf);
}

bool PanelSweep::tilted() const
{
    // An engine without a wPolar counts as untilted.
    return engine.wPolar && engine.wPolar->tiltedGeometry;
}

bool PanelSweep::wakeRollUp() const
{
    // Thin surfaces never relax their wake here, even if the polar asks for it.
    return engine.wPolar && engine.wPolar->wakeRollUp && !engine.polar.thinSurfaces;
}

// Copies the reference panels, nodes and wake over the working ones, each pair only when both
// arrays exist. The working and saved arrays must hold at least as many entries as the engine's
// current counts.
void PanelSweep::restoreMesh()
{
    PanelAnalysis &e = engine;
    if (e.panels && e.savedPanels) std::copy(e.savedPanels, e.savedPanels + e.panelCount, e.panels);
    if (e.nodes && e.savedNodes) std::copy(e.savedNodes, e.savedNodes + e.nodeCount, e.nodes);
    if (e.wakePanels && e.savedWakePanels) std::copy(e.savedWakePanels, e.savedWakePanels + e.wakeSize, e.wakePanels);
    if (e.wakeNodes && e.savedWakeNodes)
        std::copy(e.savedWakeNodes, e.savedWakeNodes + e.wakeNodeCount, e.wakeNodes);
}

// Turns the mesh to each angle and solves it there as a complete problem at incidence 0. It
// returns true on every path, so failures show only in engine.warning and the cancel flag. Early
// returns leave the mesh tilted; Analyze restores it.
bool PanelSweep::TiltedGeomAlphaLoop()
{
    PanelAnalysis &e = engine;
    if (!mesh) {
        e.UpdateOutput(QObject::tr("      No mesh to tilt: the run is not possible\n"));
        e.warning = true;
        return true;
    }
    // This must precede the loop, which uses the sign it may change: from 10 to 0 by 1 the step
    // becomes -1 and the angles run 10, 9, down to 0.
    const int count = countPoints(e.alpha, e.alphaMax, e.alphaDelta);
    e.CountPanels();
    // One slot of storage is enough, because each angle is handed over before the next one is
    // solved.
    if (!e.PrepareStorage(1)) return true;
    e.SetProgress(0.0);
    e.UpdateOutput("\n" + QObject::tr("   Solving the problem... ") + "\n");
    const bool rollUp = wakeRollUp();
    const int iterations = PanelStability::WakeIterationCount(rollUp, maxWakeIter);
    const bool thick = !e.polar.thinSurfaces;
    const int n = e.SystemSize();
    std::vector<double> aijPanels, uPanels, wPanels;
    std::unique_ptr<PanelStability> relax;
    if (rollUp) relax = std::make_unique<PanelStability>(e);

    for (int i = 0; i < count && !e.cancelled(); ++i) {
        // Computed from the index, so round-off does not build up from one angle to the next.
        const double tilt = e.alpha + i * e.alphaDelta;
        e.opAlpha = tilt;
        e.UpdateOutput(QStringLiteral("      \n    ") + QObject::tr("Processing Alpha= %1").arg(tilt, 7, 'f', 2) + "\n");
        // The tilt is an absolute angle, so each rotation has to start from the reference mesh.
        // Without this, angles of 2 and then 4 would leave the model at 6. It also discards the
        // wake relaxed at the previous angle.
        restoreMesh();
        mesh->RotateMeshAndWake(tilt, Vector3d());
        e.BuildInfluenceMatrix();
        if (e.cancelled()) return true;
        e.CreateUnitRHS();
        if (e.cancelled()) return true;
        e.CreateSourceStrengths(0.0, e.alphaDelta, 1);
        if (e.cancelled()) return true;
        // Every wake iteration starts from the panels' own system.
        if (iterations > 1) {
            // The product is formed in size_t because n x n outgrows an int: 50000 unknowns need
            // 2.5e9 entries. The copy doubles the memory for the matrix, hence it is made only
            // when a second iteration will read it.
            aijPanels.assign(e.aij, e.aij + size_t(n) * size_t(n));
            uPanels.assign(e.uRHS.begin(), e.uRHS.begin() + n);
            wPanels.assign(e.wRHS.begin(), e.wRHS.begin() + n);
        }
        for (int j = 1; j <= iterations; ++j) {
            if (rollUp) e.UpdateOutput(QObject::tr("      Wake iteration %1").arg(j, 3) + "\n");
            // The first iteration uses the system as just built; later ones must undo what the
            // previous pass did to the matrix and right-hand sides.
            if (j > 1) {
                std::copy(aijPanels.begin(), aijPanels.end(), e.aij);
                std::copy(uPanels.begin(), uPanels.end(), e.uRHS.begin());
                std::copy(wPanels.begin(), wPanels.end(), e.wRHS.begin());
            }
            if (thick) {
                e.AddWakeTermsToSystem();
                if (e.cancelled()) return true;
            }
            // A cancelled solve also returns false, so the warning is set only for a real failure.
            // Either way the remaining angles are given up.
            if (!e.FactorAndSolve()) {
                if (!e.cancelled()) e.warning = true;
                return true;
            }
            e.CombineUnitSolutions(0.0, e.alphaDelta, 1);
            e.ComputeFarField(1.0, 0.0, e.alphaDelta, 1);
            if (e.cancelled()) return true;
            e.ComputeBalanceSpeeds(0.0, 0);
            e.ScaleResultsToSpeed(1);
            e.ComputeOnBodySpeeds(0.0, e.alphaDelta, 1);
            if (e.cancelled()) return true;
            if (rollUp) {
                // The wake is relaxed after the solve, since it follows from the solution just
                // found; the next iteration then solves with the new shape.
                relax->RelaxWake();
                // The iterations of one angle share 20 units however many there are: with 5 of
                // them each adds 4.
                e.AddProgress(20.0 / iterations);
            }
        }
        // The flow meets the tilted mesh along x: the point is computed at incidence 0 and
        // carries the tilt as its angle.
        if (e.pointQInf[0] > 0.0) {
            // An angle whose speed is not positive yields no point: neither callback hears of it,
            // and the sweep goes on.
            e.UpdateOutput(QObject::tr("      Computing Plane for alpha=%1").arg(tilt, 7, 'f', 2)
                           + QString::fromUtf8("°\n"));
            e.ComputeAeroCoefs(0.0, e.pointQInf[0], 0);
            // Set again after the coefficients, which were computed for angle 0, so that the
            // engine reports the tilt with this point.
            e.opAlpha = tilt;
            // Every angle is solved in the one slot the storage holds.
            handOver(0, tilt);
        }
        e.AddProgress(5.0);
    }
    return true;
}

namespace {

// The largest station bending moment by magnitude, with its sign.
float largestBending(const WOpp &o)
{
    // Magnitudes are compared but the signed value is kept: -5 and 3 give -5. Equal magnitudes
    // keep the earlier station, and no stations give 0.
    float m = 0.0f;
    for (int k = 0; k < std::min(o.StationCount, WOpp::MaxStations); ++k)
        if (std::fabs(o.BendingMoment[k]) > std::fabs(m)) m = o.BendingMoment[k];
    return m;
}

} // namespace

void FillWingOpp(WOpp &o, const PanelAnalysis &e, int slot, Wing &wing, const WPolar &polar, double qInf, double alpha,
                 bool pointOut, const double *doublets, const double *sources, const double *cp)
{
    Wing *w = &wing;
    const WPolar *curWPolar = &polar;
    // This has to come first: the moments and strip values below are read from the wing and would
    // otherwise belong to an earlier point.
    e.CopyWingResults(slot, *w);
    o.WingName = w->name;
    o.PolarName = curWPolar->polarName;
    o.Method = curWPolar->analysisMethod;
    o.PolarType = curWPolar->polarType;
    o.VLM1 = curWPolar->vlm1;
    o.ThinSurfaces = curWPolar->thinSurfaces;
    o.TiltedGeometry = curWPolar->tiltedGeometry;
    o.Mass = curWPolar->mass;
    o.Span = curWPolar->refSpan;
    o.MAC = w->MAC;
    o.Alpha = alpha;
    o.QInf = qInf;
    o.Beta = curWPolar->beta;
    o.Phi = curWPolar->bankAngle;
    o.OutOfEnvelope = pointOut;
    const PanelWing &pw = e.wings[slot];
    // The far-field sums are divided by the polar's area, so 5 over an area of 10 gives a CL of
    // 0.5. An area that is not positive is replaced by 1 to avoid dividing by zero.
    const double S = curWPolar->refArea > 0.0 ? curWPolar->refArea : 1.0;
    o.CL = pw.farFieldCL / S;
    o.ICD = pw.farFieldICd / S;
    o.VCm = w->VCm;
    o.ICm = w->ICm;
    o.GCm = w->VCm + w->ICm;
    o.GRm = w->GRm;
    o.VYm = w->VYm;
    o.IYm = w->IYm;
    o.GYm = w->VYm + w->IYm;

    // Span distributions from the wing's strips, in mesh order, at their places along the
    // wing's whole span.
    const int n = std::min({pw.stationCount, int(WOpp::MaxStations), int(Wing::MaxStrips)});
    // The count is limited by the target's arrays and the wing's strip arrays alike, so the index
    // k is valid in both.
    o.StationCount = n;
    for (int k = 0; k < n; ++k) {
        // The two strip lists may be shorter than the station count. A strip without a surface
        // keeps the position, chord and twist already in o, while its aerodynamic values are still
        // filled in.
        const Surface *s = k < int(pw.stripSurface.size()) ? pw.stripSurface[size_t(k)] : nullptr;
        const int j = k < int(pw.stripInSurface.size()) ? pw.stripInSurface[size_t(k)] : 0;
        if (s) {
            // The pointer difference gives the surface's place in the wing's own array, and an
            // index outside it puts the station at 0.
            const ptrdiff_t index = s - w->surfaces;
            o.SpanPos[k] = float(index >= 0 && index < w->surfaceCount ? w->StripSpanPosition(int(index), j) : 0.0);
            o.Chord[k] = float(s->GetStripChord(j));
            o.Twist[k] = float(s->GetStripTwist(j));
        }
        o.Re[k] = float(w->stripRe[k]);
        o.Ai[k] = float(w->inducedAngle[k]);
        o.Cl[k] = float(w->stripCl[k]);
        o.ICd[k] = float(w->inducedCd[k]);
        o.PCd[k] = float(w->profileCd[k]);
        o.CmGeom[k] = float(w->cmGeom[k]);
        o.LocalXCP[k] = float(w->xCP[k]);
        o.StripArea[k] = float(w->stripArea[k]);
        o.XTrTop[k] = float(w->xTrTop[k]);
        o.XTrBot[k] = float(w->xTrBottom[k]);
        o.BendingMoment[k] = float(w->bendingMoment[k]);
        o.InducedVelocity[k] = w->inducedVelocity[k];
        o.StripForce[k] = w->stripForce[k];
    }
    o.MaxBending = largestBending(o);

    // The wing's own panels.
    o.PanelCount = std::clamp(pw.panelCount, 0, int(WOpp::MaxPanels));
    for (int p = 0; p < o.PanelCount; ++p) {
        // p counts within the wing and g within the whole mesh, which is how the three arrays are
        // indexed: with firstPanel 200, panel 5 is read from entry 205.
        const int g = pw.firstPanel + p;
        if (g >= e.panelCount) break;
        o.DoubletStrength[p] = doublets ? float(doublets[g]) : 0.0f;
        o.SourceStrength[p] = sources ? float(sources[g]) : 0.0f;
        o.Cp[p] = cp ? float(cp[g]) : 0.0f;
    }
    // Without roll-up the point describes a plain wake, one panel as long as the reference span,
    // whatever wake settings the polar holds.
    if (curWPolar->wakeRollUp) {
        o.WakeNodeCount = e.wakeNodeCount;
        o.WakePanelCount = curWPolar->wakePanelCount;
        o.WakeLength = curWPolar->wakeLengthFactor;
        o.WakeFactor = curWPolar->wakePanelFactor;
    } else {
        o.WakeNodeCount = 0;
        o.WakePanelCount = 1;
        o.WakeLength = curWPolar->refSpan;
        o.WakeFactor = 1.0;
    }
    // The flaps of the wing as the run's mesh has them.
    int flaps = 0;
    // The mesh's own count is preferred; without a mesh each surface with a trailing-edge flap
    // counts as one.
    if (e.mesh) {
        flaps = e.mesh->FlapCount(slot);
    } else {
        for (int s = 0; s < w->surfaceCount; ++s) flaps += w->surfaces[s].hasTEFlap ? 1 : 0;
    }
    o.FlapCount = std::clamp(flaps, 0, int(WOpp::MaxFlaps));
    for (int f = 0; f < o.FlapCount; ++f) o.FlapMoment[f] = w->flapMoments[f];
}

// Replaces a wing's coefficients with those of the whole run, so it must follow FillWingOpp.
// Values it does not touch, such as the span distributions, VYm and IYm, remain the wing's own.
void FillRunResults(WOpp &o, const PanelAnalysis &e, const double *doublets, const double *sources, const double *cp)
{
    // With all three arrays null the panel count and strengths already in o are kept; FillPlaneOpp
    // relies on this.
    if (doublets || sources || cp) {
        o.PanelCount = std::clamp(e.panelCount, 0, int(WOpp::MaxPanels));
        for (int p = 0; p < o.PanelCount; ++p) {
            o.DoubletStrength[p] = doublets ? float(doublets[p]) : 0.0f;
            o.SourceStrength[p] = sources ? float(sources[p]) : 0.0f;
            o.Cp[p] = cp ? float(cp[p]) : 0.0f;
        }
    }
    o.CL = e.CL;
    o.CX = e.CX;
    o.CY = e.CY;
    o.ICD = e.ICd;
    o.VCD = e.VCd;
    o.XCP = e.CP.x;
    o.YCP = e.CP.y;
    o.ZCP = e.CP.z;
    o.GCm = e.Cm;
    o.VCm = e.VCm;
    o.ICm = e.ICm;
    o.GRm = e.Cl;
    o.GYm = e.Cn;
    o.Ctrl = 0.0;
}

void FillPlaneOpp(PlaneOpp &p, const PanelAnalysis &e, Wing *const wingSlots[4], const WPolar &polar, double alpha,
                  bool pointOut, const double *doublets, const double *sources, const double *cp)
{
    for (int k = 0; k < 4; ++k) {
        p.HasWing[k] = wingSlots[k] != nullptr;
        // An empty slot is only marked as absent; its WOpp is not filled from the engine.
        if (wingSlots[k])
            FillWingOpp(p.WingOpp[k], e, k, *wingSlots[k], polar, e.qInf, alpha, pointOut, doublets, sources, cp);
    }
    p.PolarType = polar.polarType;
    p.VLM1 = polar.vlm1;
    p.Alpha = alpha;
    p.QInf = e.qInf;
    p.Ctrl = 0.0;
    p.Beta = polar.beta;
    p.StationCount = p.WingOpp[0].StationCount;
    p.PanelCount = std::clamp(e.panelCount, 0, int(PlaneOpp::MaxPanels));
    for (int q = 0; q < p.PanelCount; ++q) {
        p.Cp[q] = cp ? float(cp[q]) : 0.0f;
        p.DoubletStrength[q] = doublets ? float(doublets[q]) : 0.0f;
        p.SourceStrength[q] = sources ? float(sources[q]) : 0.0f;
    }
    // Must come after the loop over the slots, or slot 0 would end up with the wing's own
    // coefficients in place of the plane's. The null arrays keep the strengths of that wing's own
    // panels.
    FillRunResults(p.WingOpp[0], e, nullptr, nullptr, nullptr);
    // Covers the empty slots too, so all the wing points agree with the plane on angle and speed.
    for (WOpp &w : p.WingOpp) {
        w.Alpha = p.Alpha;
        w.QInf = p.QInf;
    }
}

namespace {

// Collects the names as a set, so a foil used by several sections is listed once. A plane takes
// precedence over the single wing and contributes all four of its wings; with neither given the
// set is empty.
QSet<QString> NamedFoils(const Plane *plane, const Wing *wing)
{
    QSet<QString> named;
    auto add = [&](const Wing &w) {
        for (const WingSection *section : w.sections) named << section->rightFoilName << section->leftFoilName;
    };
    if (plane)
        for (const Wing *w : {&plane->MainWing, &plane->SecondWing, &plane->Elevator, &plane->Fin}) add(*w);
    else if (wing)
        add(*wing);
    return named;
}

} // namespace

// Makes deep copies, skipping null entries and foils no section names. A name with no matching
// foil raises no error here; the copied list simply lacks it. The raw pointers belong to this
// object and are freed in the destructor, which is why copying it is disabled.
RunInputs::RunInputs(const Plane *plane, const Wing *wing, const WPolar &polar, const QList<Foil *> &foils,
                     const QList<Polar *> &foilPolars)
    : m_polar(std::make_unique<WPolar>())
{
    m_polar->CopySettings(polar);
    // Only the foils the sections name, and only their polars, are read by the run.
    const QSet<QString> named = NamedFoils(plane, wing);
    for (const Foil *foil : foils) {
        if (!foil || !named.contains(foil->name)) continue;
        auto *copy = new Foil;
        copy->CopyFrom(*foil);
        m_foils << copy;
    }
    for (const Polar *p : foilPolars)
        if (p && named.contains(p->foilName)) m_foilPolars << new Polar(*p);
}

RunInputs::~RunInputs()
{
    qDeleteAll(m_foils);
    qDeleteAll(m_foilPolars);
}

// The order of the bases matters. RunInputs is built first, so the foil copies exist when
// BuiltObject receives them, and is destroyed last, so they outlive the object built on them.
// Swapping the bases would pass on a list not yet constructed.
RunCopy::RunCopy(const Plane *plane, const Wing *wing, const WPolar &polar, const QList<Foil *> &foils,
                 const QList<Polar *> &foilPolars, const AnalysisSettings3d &settings)
    : RunInputs(plane, wing, polar, foils, foilPolars), BuiltObject(plane, wing, RunInputs::foils(), settings)
{
}

bool BuildObjectMesh(PanelMesh &mesh, Wing *const wingSlots[4], Plane *plane, Body *body, const WPolar *polar,
                     const AnalysisSettings3d &settings)
{
    const PanelMeshOptions o = ObjectMeshOptions(polar, body, plane, settings);
    PanelMeshWing meshWings[4];
    DescribeMeshWings(wingSlots, meshWings);
    // A failed build returns before linking or turning, so the caller must not use the mesh.
    if (!mesh.BuildPanelMesh(meshWings, 4, o)) return false;
    mesh.LinkJoinedSurfaces();
    // A sideslip of at most 0.001 degrees leaves the mesh unturned, whereas DecideSymmetry reacts
    // to any non-zero value: beta = 0.0005 is solved on the whole model with the mesh as built.
    if (polar && std::fabs(polar->beta) > 0.001) mesh.TransformMeshForPolar(polar->beta, Vector3d());
    return true;
}
