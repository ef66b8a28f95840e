/*
 * Solves single operating points on a borrowed XFoil and strings them into sequences. runPoint
 * lends the solver the cancel flag and calls runOnce, which solves the inviscid flow and, for
 * viscous cases, passes on to runViscous for the iterations. The solver's state carries over
 * between points, so a converged boundary layer serves as the start of the next one, and
 * forgetLayers breaks that chain. Callbacks can stop the work at each stage.
 */
#include "xfoil/FoilAnalysisRunner.h"

#include "core/TaskFeedback.h"
#include "xfoil/XFoil.h"

FoilAnalysisRunner::FoilAnalysisRunner(XFoil &solver)
    : m_solver(solver)
{
}

bool FoilAnalysisRunner::cancelled() const
{
    return TaskFeedback::Canceled(feedback);
}

// Without a callback the answer is true, so the work goes on.
bool FoilAnalysisRunner::progress(FoilPointProgress::Stage stage, int iteration, bool ok,
                                  const QString &failure)
{
    if (!onProgress)
        return true;
    FoilPointProgress p;
    p.stage = stage;
    p.iteration = iteration;
    p.ok = ok;
    p.failure = failure;
    return onProgress(p);
}

void FoilAnalysisRunner::forgetLayers()
{
    m_solver.blInitialized = false;
    m_solver.stationsMapped = false;
}

FoilPointResult FoilAnalysisRunner::runPoint(Variable variable, double value)
{
    // The solver's marches see the runner's flag for the point only: the solver outlives it.
    struct Lend
    {
        // Restores the solver's former flag on each way out of runPoint, including the early
        // returns.
        XFoil &xf;
        const TaskFeedback *before;
        ~Lend() { xf.feedback = before; }
    } lend{m_solver, m_solver.feedback};
    m_solver.feedback = feedback;
    // Read before the run, because a failed run may clear blInitialized and the point would then
    // look like a fresh start.
    const bool warm = m_solver.viscous && m_solver.blInitialized;
    FoilPointResult r = runOnce(variable, value, 0);
    // A retry makes sense only if old layers were in use: a point that already began fresh would
    // just repeat itself.
    if (!retryFromFresh || !warm || iterationLimit < 1 || r.converged || r.skipped || !r.inviscidSolved
        || cancelled())
        return r;
    // As a user would by hand: the layers of the point before may have led the solution
    // astray, so the point is tried once more from a fresh march.
    if (!progress(FoilPointProgress::Retrying, r.iterations, true, r.failure)) {
        r.skipped = true;
        forgetLayers();
        return r;
    }
    forgetLayers();
    // The count continues from the first try. With a limit of 100 used up, the second try runs
    // iterations 101 to 200.
    FoilPointResult second = runOnce(variable, value, r.iterations);
    second.retried = true;
    return second;
}

FoilPointResult FoilAnalysisRunner::runOnce(Variable variable, double value, int iterationsBefore)
{
    XFoil &xf = m_solver;
    FoilPointResult r;
    r.value = value;
    switch (variable) {
    case Variable::Alpha:
        xf.alpha = value * xf.degToRad;
        xf.alphaSpecified = true;
        xf.qInf = 1.0;
        r.inviscidSolved = xf.Specal();
        break;
    case Variable::Cl:
        xf.alphaSpecified = false;
        xf.alpha = 0.0;
        xf.qInf = 1.0;
        xf.clSpecified = value;
        r.inviscidSolved = xf.Speccl();
        break;
    // Only the Reynolds number changes here; the angle is the one already in the solver.
    case Variable::Reynolds:
        xf.reRef = value;
        xf.alphaSpecified = true;
        xf.qInf = 1.0;
        r.inviscidSolved = xf.Specal();
        break;
    }
    if (!r.inviscidSolved) {
        r.failure = xf.inviscidError;
        if (xf.viscous && reinitAfterUnconverged)
            forgetLayers();
        return r;
    }
    // The loop in runViscous stops on viscousConverged and its failure text prefers
    // viscousRejection, so neither may come from the point before.
    xf.wakeComputed = false;
    xf.viscousConverged = false;
    xf.viscousRejection.clear();
    if (!xf.viscous) {
        // Without a viscous analysis the inviscid solution is the result.
        xf.ComputeCpAndHinge();
        xf.FindMinCp();
        r.converged = true;
        return r;
    }
    runViscous(r, iterationsBefore);
    return r;
}

void FoilAnalysisRunner::runViscous(FoilPointResult &r, int iterationsBefore)
{
    XFoil &xf = m_solver;
    r.iterations = iterationsBefore;
    const int limit = iterationsBefore + iterationLimit;
    if (!progress(FoilPointProgress::Initializing)) {
        r.skipped = true;
        forgetLayers();
        return;
    }
    r.started = xf.StartViscousSolution();
    if (!progress(FoilPointProgress::Solving)) {
        r.skipped = true;
        forgetLayers();
        return;
    }
    // If the start failed, the loop is passed over and r.iterations keeps its initial value.
    while (r.started && r.iterations < limit && !xf.viscousConverged) {
        if (cancelled() || !progress(FoilPointProgress::BeforeIteration, r.iterations + 1)) {
            r.skipped = true;
            forgetLayers();
            return;
        }
        ++r.iterations;
        const bool ok = xf.ViscousIteration();
        const bool goOn = progress(FoilPointProgress::AfterIteration, r.iterations, ok);
        // Tested before goOn, so a failed iteration ends as a failure with its text, not as a
        // skipped point.
        if (!ok) {
            r.iterationFailed = true;
            break; // the point cannot converge
        }
        if (!goOn) {
            r.skipped = true;
            forgetLayers();
            return;
        }
    }
    // Also done for an unconverged point, from the state the last iteration left.
    xf.ComputeCpAndHinge();
    xf.FindMinCp();
    r.converged = xf.viscousConverged;
    if (r.converged)
        return;
    // The first matching reason wins, so a rejection text from the solver takes precedence over
    // the general iteration failure.
    r.failure = !r.started        ? QString("the viscous solution could not be started")
                : !xf.viscousRejection.isEmpty()
                    ? QString("%1 after %2 iterations").arg(xf.viscousRejection).arg(r.iterations)
                : r.iterationFailed ? QString("the viscous iteration failed after %1 iterations").arg(r.iterations)
                                    : QString("unconverged after %1 iterations").arg(r.iterations);
    if (reinitAfterUnconverged)
        forgetLayers();
}

// The order of values matters, since each point can start from the layers of the one before. An
// unconverged or skipped point does not end the sequence by itself; onPoint or the cancel flag
// decides that.
bool FoilAnalysisRunner::runSequence(Variable variable, const std::vector<double> &values)
{
    for (double v : values) {
        if (cancelled())
            return false;
        if (onPointStart && !onPointStart(variable, v))
            return false;
        const FoilPointResult r = runPoint(variable, v);
        if (onPoint && !onPoint(r))
            return false;
    }
    return true;
}
