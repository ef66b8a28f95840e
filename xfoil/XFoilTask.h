#pragma once
// One worker of the multi-threaded foil batch: a runnable with a solver of its own that runs the
// sweeps of one foil/polar pair through BatchAnalysis::RunPolar. The GUI thread binds it (loading
// the foil into its solver and copying the polar's definition and the run's settings), starts it
// on a thread pool and, when its completion event arrives, reads Points and enters them into the
// project's polar. The worker touches only its own solver, its copies and Points, and never the
// project: two pairs of one polar, or a polar view being repainted, cannot meet a task's writes.

#include "foil/Polar.h"
#include "xfoil/BatchAnalysis.h"

#include <QEvent>
#include <QRunnable>
#include <QString>

#include <memory>
#include <vector>

class Foil;
class QObject;
class TaskFeedback;
class XFoil;

class XFoilTask : public QRunnable
{
public:
    XFoilTask();
    ~XFoilTask() override;

    // Posted to the receiver when run() ends, whatever the outcome.
    class DoneEvent : public QEvent
    {
    public:
        explicit DoneEvent(int index);
        ~DoneEvent() override;
        // The event e, when it is a task's completion event, with what the task's thread wrote
        // before posting it ordered before the reads that follow; otherwise null.
        static const DoneEvent *From(const QEvent *e);
        int index;
    };
    static QEvent::Type DoneEventType();

    // The batch's feedback, shared by all its tasks: its cancel flag stops every task at its
    // next point or iteration. Set by the GUI thread before the task starts; none: not cancellable.
    const TaskFeedback *Feedback = nullptr;

    // GUI thread: gives the task its pair. The solver takes the analysis settings of `settingsFrom`
    // (when given) and then the foil; false, with LoadError set, when it refuses the foil.
    bool Bind(int index, Foil *foil, Polar *polar, const BatchSettings &settings, QObject *receiver,
              const XFoil *settingsFrom = nullptr);
    void run() override;

    XFoil &solver() { return *m_solver; }

    int Index = -1;
    bool Finished = true;           // idle; written by the GUI thread only
    Foil *TaskFoil = nullptr;       // the pair, for the GUI thread; never read by the worker
    Polar *TaskPolar = nullptr;
    QString FoilName, PolarName;
    QString LoadError;              // why the solver refused the foil (empty when it took it)

    // Written by the worker, read by the GUI thread once the completion event has arrived.
    std::vector<BatchPoint> Points;
    bool Completed = false;         // every sweep ran to its end
    QString Failure;                // an inviscid failure that ended the pair, else empty

private:
    std::unique_ptr<XFoil> m_solver;
    Polar m_definition;             // the polar's settings, without its points
    BatchSettings m_settings;
    QObject *m_receiver = nullptr;
    bool m_loaded = false;
};
