#include "widgets/WorkerRun.h"

#include "core/ThreadHandoff.h"
#include "core/WarningSink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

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

void RunOnWorkerThreadShowingWarnings(QObject *context, const std::function<void()> &work)
{
    // Shared with the handler: a copy of it taken by another thread may be called after the run.
    const auto worker = std::make_shared<std::atomic<QThread *>>(nullptr);
    // Taken out first, so that the forwarding handler holds its own copy of it.
    const WarningSink::Handler previous = WarningSink::setHandler({});
    WarningSink::setHandler([worker, context, previous](const QString &title, const QString &text, bool guiThread) {
        if (!previous)
            return;
        if (QThread::currentThread() != worker->load()) {
            previous(title, text, guiThread);
            return;
        }
        CallOnThreadOf(context, [&] {
            const QCoreApplication *app = QCoreApplication::instance();
            previous(title, text, app && QThread::currentThread() == app->thread());
        });
    });
    RunOnWorkerThread([&] {
        worker->store(QThread::currentThread());
        work();
        worker->store(nullptr);
    });
    WarningSink::setHandler(previous);
}

void CallOnThreadOf(QObject *context, const std::function<void()> &fn)
{
    if (!fn) return;
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    // What each side wrote before its half of the call, the other reads after it.
    ThreadHandoff::Release(&fn);
    QMetaObject::invokeMethod(
        context,
        [&fn] {
            ThreadHandoff::Acquire(&fn);
            fn();
            ThreadHandoff::Release(&fn);
        },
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
    // fn and what this thread wrote before posting it are read on the other thread.
    // Made whole before the release; the call object alone then owns it, so that fn goes with
    // it on the other thread.
    auto call = std::make_shared<std::function<void()>>(std::move(fn));
    ThreadHandoff::Release(call.get());
    QMetaObject::invokeMethod(
        context,
        [call = std::move(call)] {
            ThreadHandoff::Acquire(call.get());
            (*call)();
        },
        Qt::QueuedConnection);
}
