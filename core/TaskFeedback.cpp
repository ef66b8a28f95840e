/*
 * Routes a warning to the task's observer, or to WarningSink when there is none.
 */
#include "core/TaskFeedback.h"
#include "core/WarningSink.h"

void TaskFeedback::warn(const QString &title, const QString &text) const
{
    // An observer set on a nested step is ignored.
    const TaskFeedback &r = root();
    if (r.warningObserver) r.warningObserver(title, text);
    else WarningSink::warn(title, text);
}

void TaskFeedback::Warn(const TaskFeedback *feedback, const QString &title, const QString &text)
{
    if (feedback) feedback->warn(title, text);
    else WarningSink::warn(title, text);
}
