#pragma once
// What a long task (a foil polar, a lifting-line sweep, a panel or stability run, an LU
// factorisation) shares with whoever watches it: a cancel flag, skip requests, a progress value
// within a range, and the task's warnings and log lines. The task polls the flags, moves the
// progress and reports from whatever thread it runs on; a window reads the progress from a timer
// and sets the flags from its own thread. The engines never turn an event loop: a window stays
// responsive by running the task on a worker thread.
//
// A nested step (one polar of a batch, one solve of a sweep) gets a step feedback made on its
// parent's: its own 0..maximum progress fills a slice of the parent's range, and its flags,
// warnings and log lines are the parent's, so the step needs to know nothing of what encloses it.

#include <QString>

#include <atomic>
#include <functional>

class TaskFeedback
{
public:
    TaskFeedback() = default;
    // A step of parent's task that fills parent's progress from `from` to `to` (the parent's
    // units) as its own progress goes from 0 to its maximum. The parent outlives the step.
    TaskFeedback(TaskFeedback &parent, double from, double to)
        : m_parent(&parent), m_root(parent.m_root ? parent.m_root : &parent), m_from(from), m_to(to)
    {
    }
    TaskFeedback(const TaskFeedback &) = delete;
    TaskFeedback &operator=(const TaskFeedback &) = delete;

    // Any thread: asks the task to stop at its next check.
    void cancel() { root().m_canceled.store(true); }
    bool isCanceled() const { return root().m_canceled.load(std::memory_order_relaxed); }

    // What a skip abandons: the operating point under way, or the whole series of points (a
    // polar of a batch) it belongs to, which abandons its current point too.
    enum class Skip { Point, Series };
    // Any thread: asks the task to abandon the current point or series at its next check.
    void skip(Skip what = Skip::Point) { root().flag(what).store(true); }
    bool isSkipped(Skip what = Skip::Point) const
    {
        const TaskFeedback &r = root();
        return r.m_skipSeries.load(std::memory_order_relaxed)
               || (what == Skip::Point && r.m_skipPoint.load(std::memory_order_relaxed));
    }
    // The task, once it has served a request (or before it starts the next point or series).
    void clearSkip(Skip what = Skip::Point) { root().flag(what).store(false); }

    // Between runs: clears the flags and the progress (a step's own progress only).
    void reset()
    {
        if (!m_root) {
            m_canceled.store(false);
            m_skipPoint.store(false);
            m_skipSeries.store(false);
        }
        m_progress.store(0.0);
    }

    // The value a finished task reaches, in the task's own work units.
    void setProgressMaximum(double maximum) { m_maximum.store(maximum); }
    double progressMaximum() const { return m_maximum.load(); }
    void setProgress(double value)
    {
        m_progress.store(value);
        if (m_parent) m_parent->setProgress(m_from + (m_to - m_from) * fraction(value));
        else if (progressObserver) progressObserver(value);
    }
    void addProgress(double step)
    {
        double value = m_progress.load();
        while (!m_progress.compare_exchange_weak(value, value + step)) {
        }
        // Steps taken side by side by several threads add up in the parent whatever their order.
        if (m_parent) m_parent->addProgress((m_to - m_from) * fraction(step));
        else if (progressObserver) progressObserver(value + step);
    }
    double progress() const { return m_progress.load(); }

    // Any thread: a warning for the user (title usually "Warning", both already translated).
    // Without a warning observer it goes to the program's warning outlet.
    void warn(const QString &title, const QString &text) const;
    // Any thread: a line of the task's log (dropped without a log observer).
    void log(const QString &text) const
    {
        const TaskFeedback &r = root();
        if (r.logObserver) r.logObserver(text);
    }

    // Set on the top feedback before a run and left alone during it; called on the task's
    // thread. progressObserver sees every change of the progress (a test's probe, a benchmark's
    // clock), warningObserver every warning (a window shows it in a box on its own thread),
    // logObserver every log line.
    std::function<void(double)> progressObserver;
    std::function<void(const QString &title, const QString &text)> warningObserver;
    std::function<void(const QString &)> logObserver;

    // For tasks that may run without a watcher.
    static bool Canceled(const TaskFeedback *feedback) { return feedback && feedback->isCanceled(); }
    static bool Skipped(const TaskFeedback *feedback, Skip what = Skip::Point)
    {
        return feedback && feedback->isSkipped(what);
    }
    static void Warn(const TaskFeedback *feedback, const QString &title, const QString &text);
    static void Log(const TaskFeedback *feedback, const QString &text)
    {
        if (feedback) feedback->log(text);
    }

private:
    const TaskFeedback &root() const { return m_root ? *m_root : *this; }
    TaskFeedback &root() { return m_root ? *m_root : *this; }
    std::atomic<bool> &flag(Skip what) { return what == Skip::Point ? m_skipPoint : m_skipSeries; }
    double fraction(double value) const
    {
        const double maximum = m_maximum.load();
        return maximum != 0.0 ? value / maximum : 0.0;
    }

    TaskFeedback *const m_parent = nullptr;
    TaskFeedback *const m_root = nullptr; // the top feedback, which holds the flags and observers
    const double m_from = 0.0, m_to = 0.0;
    std::atomic<bool> m_canceled{false};
    std::atomic<bool> m_skipPoint{false}, m_skipSeries{false};
    std::atomic<double> m_progress{0.0};
    std::atomic<double> m_maximum{100.0};
};
