#include "core/WarningSink.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <cstdio>

namespace {
QMutex s_mutex;
WarningSink::Handler s_handler = WarningSink::printToStderr;
}

namespace WarningSink {

Handler setHandler(Handler handler)
{
    QMutexLocker lock(&s_mutex);
    Handler previous = std::move(s_handler);
    s_handler = std::move(handler);
    return previous;
}

void warn(const QString &title, const QString &text)
{
    Handler h;
    {
        QMutexLocker lock(&s_mutex);
        h = s_handler;
    }
    if (!h) return;
    const QCoreApplication *app = QCoreApplication::instance();
    const bool gui = app && QThread::currentThread() == app->thread();
    h(title, text, gui);
}

void printToStderr(const QString &title, const QString &text, bool)
{
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

} // namespace WarningSink
