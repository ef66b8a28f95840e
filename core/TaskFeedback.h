#pragma once
// What a long task (a foil polar, a lifting-line sweep, a panel or stability run, an LU
// factorisation) shares with whoever watches it: a cancel flag and a progress value within a
// range. The task polls the flag and moves the progress from
// whatever thread it runs on; a window reads the progress from a timer and sets the flag from
// its own thread. The engines never turn an event loop: a window stays responsive by running
// the task on a worker thread.

#include <atomic>
#include <functional>

class TaskFeedback
{
public:
    TaskFeedback() = default;
    TaskFeedback(const TaskFeedback &) = delete;
    TaskFeedback &operator=(const TaskFeedback &) = delete;

    // Any thread: asks the task to stop at its next check.
    void cancel() { m_canceled.store(true); }
    bool isCanceled() const { return m_canceled.load(std::memory_order_relaxed); }
    // Between runs: clears the flag and the progress.
    void reset()
    {
        m_canceled.store(false);
        m_progress.store(0.0);
    }

    // The value a finished task reaches, in the task's own work units.
    void setProgressMaximum(double maximum) { m_maximum.store(maximum); }
    double progressMaximum() const { return m_maximum.load(); }
    void setProgress(double value)
    {
        m_progress.store(value);
        if (progressObserver) progressObserver(value);
    }
    void addProgress(double step)
    {
        double value = m_progress.load();
        while (!m_progress.compare_exchange_weak(value, value + step)) {
        }
        if (progressObserver) progressObserver(value + step);
    }
    double progress() const { return m_progress.load(); }

    // Sees every change of the progress, on the task's thread (a test's probe, a benchmark's
    // clock); set before a run and left alone during it.
    std::function<void(double)> progressObserver;

    // For tasks that may run without a watcher.
    static bool Canceled(const TaskFeedback *feedback) { return feedback && feedback->isCanceled(); }

private:
    std::atomic<bool> m_canceled{false};
    std::atomic<double> m_progress{0.0};
    std::atomic<double> m_maximum{100.0};
};
