/*
 * Runs the lifting-line solver over a range of angles, or of speeds for a fixed-angle polar, and
 * logs each point's outcome. Analyze prepares the solver and picks the loop; the loop solves a
 * point and passes the iteration count to ReportPoint, which computes the coefficients and offers
 * good points to pointSink. InitLLT links the points: it is cleared after a good one, so the next
 * starts from its induced angles, and set after any other, so the next starts from the linear
 * solution.
 */
#include "analysis3d/LLTSweep.h"

#include "analysis3d/PointCheck.h"
#include "core/TaskFeedback.h"
#include "plane/WPolar.h"

#include <cmath>
#include <limits>

LLTSweep::LLTSweep() = default;

void LLTSweep::SetRange(double start, double end, double step)
{
    RangeStart = start;
    RangeEnd = end;
    RangeStep = step;
}

void LLTSweep::UpdateOutput(const QString &text)
{
    TaskFeedback::Log(feedback, text);
}

// Returns the index of the last point, so the loops run one more point than this. A descending
// range makes the caller's step negative. From 0 to 10 by 0.5 the quotient is 20.02, hence index
// 20 and 21 points; the 0.1 per cent margin keeps round-off from dropping the end point. A zero
// step yields a single point.
int LLTSweep::LastPointIndex(double start, double end, double &step, bool sequence)
{
    if (start > end) step = -std::fabs(step);
    if (!sequence) return 0;
    const double n = std::fabs((end - start) * 1.001 / step);
    // A zero or vanishing step would mean endless points: one curve holds at most this many.
    if (!std::isfinite(n) || n > LLTAnalysis::MaxIterLimit) return step == 0.0 ? 0 : LLTAnalysis::MaxIterLimit;
    return int(n);
}

void LLTSweep::LogHeader()
{
    UpdateOutput(QStringLiteral("Launching analysis....") + "\n\n");
    UpdateOutput(QStringLiteral("Max iterations     = %1").arg(IterLimit) + "\n");
    UpdateOutput(QStringLiteral("Alpha precision    = %1 deg").arg(solver.CvPrec, 0, 'f', 6) + "\n");
    UpdateOutput(QStringLiteral("Relaxation factor  = %1").arg(solver.RelaxMax, 0, 'f', 1) + "\n");
    UpdateOutput(QStringLiteral("Number of stations = %1").arg(solver.NStation) + "\n\n");
}

// Returns false when the wing or polar is missing or the speed is unusable. True means the sweep
// ran, even if some points failed or the user cancelled it, so callers must look at Warning and
// Unconverged as well.
bool LLTSweep::Analyze()
{
    if (!AnalysedWing || !AnalysedPolar) return false;
    if (feedback) feedback->clearSkip();
    Warning = Unconverged = Finished = false;
    // Settings a file may have spoilt never reach the solver.
    solver.SetSettings(solver.NStation, solver.RelaxMax, solver.CvPrec);
    IterLimit = LLTAnalysis::ClampIterLimit(IterLimit);
    solver.MaxIter = IterLimit;
    solver.FoilPolars = FoilPolars;
    solver.Foils = Foils;
    solver.AnalysedWing = AnalysedWing;
    solver.AnalysedPolar = AnalysedPolar;
    solver.Initialize(AnalysedPolar->QInf);

    // Without a speed no point has coefficients: the run says so instead of storing nothing.
    const auto flying = [](double v) { return std::isfinite(v) && v > 0.0; };
    const bool bySpeed = AnalysedPolar->polarType == WPolar::FixedAngle;
    // A fixed-angle run sweeps the speed, so its range is checked, the end only when more than one
    // point is flown. A fixed-speed run checks the polar's speed. A fixed-lift run passes, since
    // its speed follows from the weight.
    if (bySpeed ? !flying(RangeStart) || (Sequence && !flying(RangeEnd))
                : AnalysedPolar->polarType == WPolar::FixedSpeed && !flying(AnalysedPolar->QInf)) {
        UpdateOutput(QStringLiteral("The free-stream speed must be above zero") + "\n");
        UpdateOutput(QStringLiteral("\n_________\n") + QStringLiteral("Analysis completed ... Errors encountered") + "\n");
        Finished = true;
        return false;
    }

    if (AnalysedPolar->polarType == WPolar::FixedAngle)
        QInfLoop();
    else
        AlphaLoop();

    Finished = true;
    QString end = QStringLiteral("\n_________\n") + QStringLiteral("Analysis completed");
    if (Warning)
        end += QStringLiteral(" ...some points are outside the flight envelope");
    else if (Unconverged)
        end += QStringLiteral(" ...some points are unconverged");
    UpdateOutput(end + "\n");
    if (feedback) feedback->clearSkip();
    return true;
}

// The order of the tests matters: a skip request overrides whatever the solver returned, and -1
// must be caught early because it would otherwise pass for a count below the limit.
void LLTSweep::ReportPoint(int count, double V, double alpha, const QString &skipped, const QString &unconverged)
{
    if (TaskFeedback::Skipped(feedback)) {
        UpdateOutput(skipped + "\n");
        // Without this the request would also discard the following points.
        feedback->clearSkip();
        InitLLT = true;
    } else if (count == -1) {
        UpdateOutput(QStringLiteral("    ...negative Lift... Aborting") + "\n");
        Unconverged = true;
        InitLLT = true;
    } else if (count >= IterLimit) {
        Unconverged = true;
        UpdateOutput(unconverged + "\n");
        InitLLT = true;
    } else {
        UpdateOutput(QStringLiteral("    ...converged after %1 iterations").arg(count) + "\n");
        QString message;
        solver.ComputeWing(V, alpha, message);
        UpdateOutput(message);
        // The centre of pressure of a point without lift is undefined, and not a fault.
        const QString fault = PointCheck::Fault(solver.CL, solver.InducedDrag,
                                                {solver.ViscousDrag, solver.GCm, solver.GRm, solver.GYm, V, alpha});
        // A refused point never reaches pointSink, and its induced angles are not trusted as a
        // start for the next one.
        if (!fault.isEmpty()) {
            UpdateOutput(PointCheck::RefusalLine(alpha, fault));
            Unconverged = true;
            InitLLT = true;
            return;
        }
        if (solver.PointOut) Warning = true;
        if (pointSink) pointSink(V, alpha, solver.PointOut);
        // The next point starts from this one's induced angles.
        InitLLT = false;
    }
}

// Hands polar.QInf to the solver by reference. In a fixed-lift run the polar's speed is thus
// overwritten with the one that carries the weight, and the next angle starts from it.
bool LLTSweep::AlphaLoop()
{
    LogHeader();
    const int n = LastPointIndex(RangeStart, RangeEnd, RangeStep, Sequence);
    WPolar &polar = *AnalysedPolar;
    solver.Initialize(polar.QInf);
    for (int i = 0; i <= n; ++i) {
        // Cancelling is looked at between points only, so the point in progress is finished and
        // reported first.
        if (TaskFeedback::Canceled(feedback)) {
            UpdateOutput(QStringLiteral("Analysis cancelled on user request....") + "\n");
            return true;
        }
        // Computed from the index rather than by adding steps, so round-off does not build up
        // along the range.
        const double alpha = RangeStart + i * RangeStep;
        if (pointStarted) pointStarted();
        solver.SetStationData(polar.QInf, alpha);
        if (InitLLT) solver.SetLinearSolution(alpha);
        UpdateOutput(QStringLiteral("Calculating Alpha = %1... ").arg(alpha, 5, 'f', 2));
        const int count = solver.Iterate(polar.QInf, alpha);
        ReportPoint(count, polar.QInf, alpha,
                    QStringLiteral("Alpha = %1, skipped after %2 iterations ").arg(alpha, 6, 'f', 2).arg(count),
                    QStringLiteral("    ...unconverged after %2 iterations").arg(count));
    }
    return true;
}

// The polar's angle stays fixed while the speed runs through the range. V is a local copy for each
// point, so the polar's own speed is not touched.
bool LLTSweep::QInfLoop()
{
    LogHeader();
    const int n = LastPointIndex(RangeStart, RangeEnd, RangeStep, Sequence);
    UpdateOutput(QStringLiteral("Initializing analysis...") + "\n");
    const WPolar &polar = *AnalysedPolar;
    solver.Initialize(RangeStart);
    for (int i = 0; i <= n; ++i) {
        if (TaskFeedback::Canceled(feedback)) {
            UpdateOutput(QStringLiteral("Analysis cancelled on user request....") + "\n");
            return true;
        }
        double V = RangeStart + i * RangeStep;
        const double alpha = polar.alpha;
        if (pointStarted) pointStarted();
        if (InitLLT) solver.SetLinearSolution(alpha);
        solver.SetStationData(V, alpha);
        UpdateOutput(QStringLiteral("Calculating QInf = %1... ").arg(V, 6, 'f', 2));
        const int count = solver.Iterate(V, alpha);
        ReportPoint(count, V, alpha,
                    QStringLiteral("QInf = %1 skipped after %2 iterations ").arg(V, 8, 'f', 2).arg(count),
                    QStringLiteral("    ...unconverged after %1 iterations").arg(count));
    }
    return true;
}
