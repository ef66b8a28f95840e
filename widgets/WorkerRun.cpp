#include "widgets/WorkerRun.h"

#include "core/TaskFeedback.h"
#include "core/ThreadHandoff.h"
#include "core/WarningSink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>
#include <type_traits>
#include <utility>

namespace {

// A call queued to another thread through QMetaObject::invokeMethod. Qt moves it into the call
// object it queues inside invokeMethod, after anything the caller could release, and runs it on
// the other thread; it destroys it there, or, for a blocking call, on whichever thread lets go of
// it last. So each move releases the call where it now lies, the run acquires it before and
// releases it after, and the destructor acquires it (a call whose receiver is gone is destroyed
// without being run).
template <typename Fn>
class QueuedCall
{
public:
    explicit QueuedCall(Fn fn) : m_Fn(std::move(fn)) { ThreadHandoff::Release(this); }
    QueuedCall(QueuedCall &&other) noexcept(std::is_nothrow_move_constructible_v<Fn>) : m_Fn(std::move(other.m_Fn))
    {
        ThreadHandoff::Release(this);
    }
    QueuedCall(const QueuedCall &) = delete;
    QueuedCall &operator=(const QueuedCall &) = delete;
    QueuedCall &operator=(QueuedCall &&) = delete;
    ~QueuedCall() { ThreadHandoff::Acquire(this); }

    void operator()()
    {
        ThreadHandoff::Acquire(this);
        m_Fn();
        ThreadHandoff::Release(this);
    }

private:
    Fn m_Fn;
};

} // namespace

void RunOnWorkerThread(const std::function<void()> &work)
{
    // What the worker wrote is read here once wait() has returned, which Qt tells no sanitizer.
    std::unique_ptr<QThread> thread(QThread::create([&work] {
        work();
        ThreadHandoff::Release(&work);
    }));
    QEventLoop loop;
    // Queued after every call the worker posted, so those are all delivered when the loop ends.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    ThreadHandoff::Acquire(&work);
}

void ShowWarningsOnThreadOf(QObject *context, TaskFeedback &feedback)
{
    feedback.warningObserver = [context](const QString &title, const QString &text) {
        CallOnThreadOf(context, [&] { WarningSink::warn(title, text); });
    };
}

void CallOnThreadOf(QObject *context, const std::function<void()> &fn)
{
    if (!fn) return;
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    // What this thread wrote before the call, fn reads; what fn wrote, this thread reads after.
    ThreadHandoff::Release(&fn);
    QMetaObject::invokeMethod(
        context,
        QueuedCall([&fn] {
            ThreadHandoff::Acquire(&fn);
            fn();
            ThreadHandoff::Release(&fn);
        }),
        Qt::BlockingQueuedConnection);
    ThreadHandoff::Acquire(&fn);
}

void PostToThreadOf(QObject *context, std::function<void()> fn)
{
    if (!fn) return;
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    // fn, with what this thread wrote before posting it, is run and destroyed on the other thread.
    QMetaObject::invokeMethod(context, QueuedCall(std::move(fn)), Qt::QueuedConnection);
}
