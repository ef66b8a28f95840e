#pragma once
// Runs foil operating points on one solver the way every analysis does: the inviscid solution
// at the point's angle, lift coefficient or Reynolds number; then, for a viscous solver, Newton
// iterations warm-started from the boundary layers of the point before, with the layers
// re-initialised after an unconverged point when asked. It owns no solver and holds no state
// beyond its settings, so each thread or dialog drives its own runner on its own solver.
//
// Every finished point is handed to onPoint, with the solver still holding its state; progress
// inside a viscous point goes to onProgress. The feedback's cancel flag is polled before every
// iteration and, through the solver, within its boundary-layer marches.

#include <QString>

#include <functional>
#include <vector>

class TaskFeedback;
class XFoil;

struct FoilPointResult
{
    double value = 0.0;           // the angle (degrees), lift coefficient or Reynolds number asked for
    bool inviscidSolved = false;  // false: the settings give no inviscid solution (see failure)
    bool started = false;         // viscous: the boundary layers could be set up
    bool converged = false;
    bool skipped = false;         // abandoned by onProgress or the cancel flag
    bool iterationFailed = false; // a Newton iteration could not be carried out
    bool retried = false;         // a warm start failed and the point was run again from fresh layers
    int iterations = 0;           // Newton iterations attempted, the failed one included, both runs
    QString failure;              // why the point did not converge (empty when it did)
};

struct FoilPointProgress
{
    enum Stage {
        Initializing,    // before the boundary layers are set up
        Solving,         // set up; the Newton iterations follow
        BeforeIteration, // iteration is about to run
        AfterIteration,  // iteration has run; ok says whether it could be carried out
        Retrying         // the warm start failed (failure says why); the layers start afresh
    };
    Stage stage = Initializing;
    int iteration = 0; // 1-based, counted over both runs of a retried point
    bool ok = true;
    QString failure;
};

class FoilAnalysisRunner
{
public:
    enum class Variable { Alpha, Cl, Reynolds };

    explicit FoilAnalysisRunner(XFoil &solver);

    XFoil &solver() const { return m_solver; }

    // Newton iterations allowed per viscous point.
    int iterationLimit = 100;
    // Start the next point's layers afresh after an unconverged point.
    bool reinitAfterUnconverged = true;
    // Run a failed warm-started point once more from fresh layers before giving up.
    bool retryFromFresh = true;
    // Its cancel flag, polled before every iteration, abandons the point and ends a sequence;
    // it may be set from any thread. None: the run cannot be cancelled.
    const TaskFeedback *feedback = nullptr;

    // Called before each point of a sequence; false ends the sequence.
    std::function<bool(Variable, double value)> onPointStart;
    // Stages of a viscous point; false abandons the point (it is then reported as skipped).
    std::function<bool(const FoilPointProgress &)> onProgress;
    // Called after each point of a sequence; false ends the sequence.
    std::function<bool(const FoilPointResult &)> onPoint;

    // One point. A Reynolds point is solved at the solver's current angle.
    FoilPointResult runPoint(Variable variable, double value);
    // The points in order; false when a callback or the cancel flag ended it early.
    bool runSequence(Variable variable, const std::vector<double> &values);

private:
    bool cancelled() const;
    bool progress(FoilPointProgress::Stage stage, int iteration = 0, bool ok = true,
                  const QString &failure = QString());
    FoilPointResult runOnce(Variable variable, double value, int iterationsBefore);
    void runViscous(FoilPointResult &r, int iterationsBefore);
    void forgetLayers();

    XFoil &m_solver;
};
