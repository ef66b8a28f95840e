#pragma once
// A window's run on a worker thread. The window's thread turns a local event loop while the run
// goes on, so that the window repaints, its progress bar moves and its Cancel is served; the
// run's callbacks come back to the window's thread through the two calls below. The window is
// modal for the run: nothing else may change what the run reads.

#include <functional>

class QObject;
class TaskFeedback;

// Runs work on a new thread and returns once it has returned and everything it posted to the
// calling thread has been delivered.
void RunOnWorkerThread(const std::function<void()> &work);

// Sets the feedback's warning observer so that a run's warnings, raised on the worker, reach the
// program's warning outlet on the thread of `context` while the worker waits, as they would had
// the run gone on there: the program shows them in a message box, where a worker's warning would
// only be logged. The caller clears the observer once the run has ended.
void ShowWarningsOnThreadOf(QObject *context, TaskFeedback &feedback);

// Runs fn on the thread of `context` and waits for it (at once when already there): for what
// reads the run's state (a point to store) or asks the user (a warning box).
void CallOnThreadOf(QObject *context, const std::function<void()> &fn);

// Queues fn for the thread of `context` without waiting (at once when already there): log lines,
// convergence curves. Calls from one thread arrive in order.
void PostToThreadOf(QObject *context, std::function<void()> fn);
