#pragma once
// A lifting-line run: the sweep of the angle of attack (fixed-speed and fixed-lift polars) or of
// the speed (fixed-angle polars) over one solver, with its log and its outcome. Headless: the
// "LLT Analysis" window, the command-line driver and the tests drive it through the callbacks
// below, from any thread; a window's Skip and Cancel raise the skip request and the cancel flag
// of the run's feedback, both read between points.

#include "analysis3d/LLTAnalysis.h"

#include <QString>

#include <functional>

class TaskFeedback;

class LLTSweep
{
public:
    LLTSweep();

    // The run's feedback, lent by the caller: its cancel flag and skip request are read between
    // points, and the run's log lines go to it unchanged (a window's view and log file, stdout, a
    // test's buffer). None: the run cannot be cancelled nor a point skipped, and logs nothing.
    TaskFeedback *feedback = nullptr;
    // A point to store: its speed, angle and whether a station lay outside the foils' polars.
    std::function<void(double, double, bool)> pointSink;
    // A point begins: a window empties its convergence curve.
    std::function<void()> pointStarted;

    // The run's inputs.
    Wing *AnalysedWing = nullptr;
    WPolar *AnalysedPolar = nullptr;
    const QList<Polar *> *FoilPolars = nullptr;
    FoilLookup Foils;
    bool Sequence = false;
    bool InitLLT = true;
    int IterLimit = 20;
    double RangeStart = 0.0, RangeEnd = 0.0, RangeStep = 0.0;
    void SetRange(double start, double end, double step);

    // Outcome.
    bool Warning = false;
    bool Unconverged = false;
    bool Finished = false;

    LLTAnalysis solver;

    // Runs the sweep and logs its outcome; false, with nothing done, without a wing and a polar.
    bool Analyze();
    bool AlphaLoop();
    bool QInfLoop();

    // The last point's index of a sweep (points 0..n); a start beyond the end turns the step
    // negative. -1 when no point is computed.
    static int LastPointIndex(double start, double end, double &step, bool sequence);

    void UpdateOutput(const QString &text);

private:
    void LogHeader();
    // Logs a point's outcome; a converged one is computed whole and handed to pointSink.
    void ReportPoint(int count, double V, double alpha, const QString &skipped, const QString &unconverged);
};
