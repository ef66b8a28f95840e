#include "widgets/WorkerRun.h"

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
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    // Queued after every call the worker posted, so those are all delivered when the loop ends.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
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
    QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

void PostToThreadOf(QObject *context, std::function<void()> fn)
{
    if (!fn) return;
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}
