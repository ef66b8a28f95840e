/*
 * Passes warnings from any thread to one process-wide handler, and lets a command-line tool gather
 * them for its closing message. Collector swaps itself in through setHandler and puts back what it
 * found, so nested collectors must be destroyed in the reverse order of their creation.
 */
#include "core/WarningSink.h"
#include "core/PrintableText.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <cstdio>

namespace {
QMutex s_mutex;
// Guarded by s_mutex, like every access to it below.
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
    // The handler is copied under the lock and called outside it, so that it may itself call warn
    // or setHandler: the mutex is not recursive and would deadlock.
    Handler h;
    {
        QMutexLocker lock(&s_mutex);
        h = s_handler;
    }
    if (!h) return;
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object this is false, even on the main thread.
    const bool gui = app && QThread::currentThread() == app->thread();
    h(title, text, gui);
}

void printToStderr(const QString &title, const QString &text, bool)
{
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

struct Collector::State
{
    QMutex mutex;
    QStringList lines;
};

Collector::Collector() : state(new State)
{
    // The handler holds this object's address, which is why a Collector cannot be copied. The
    // title is dropped; only the text is kept.
    previous = setHandler([this](const QString &, const QString &text, bool) { add(text); });
}

Collector::~Collector()
{
    setHandler(std::move(previous));
    delete state;
}

void Collector::add(const QString &text)
{
    // Folds line breaks and runs of spaces into single spaces, so each entry prints as one line.
    // Repeats are kept once, in the order first raised.
    const QString line = text.simplified();
    if (line.isEmpty()) return;
    QMutexLocker lock(&state->mutex);
    if (!state->lines.contains(line)) state->lines << line;
}

int Collector::finish(const char *program, int status, const QString &why)
{
    QStringList lines;
    {
        QMutexLocker lock(&state->mutex);
        lines = state->lines;
    }
    // Names quoted from damaged files may hold control characters: none reaches the terminal.
    if (status == 0) {
        for (const QString &line : std::as_const(lines))
            std::fprintf(stderr, "%s: warning: %s\n", program, Printable(line).toLocal8Bit().constData());
        return 0;
    }
    QString text = why.simplified();
    if (text.isEmpty()) text = QStringLiteral("failed");
    // A warning already quoted in the reason is not repeated: "bad file" with the warnings "bad
    // file" and "no points" gives "bad file: no points".
    for (const QString &line : std::as_const(lines))
        if (!text.contains(line)) text += QStringLiteral(": ") + line;
    std::fprintf(stderr, "%s: %s\n", program, Printable(text).toLocal8Bit().constData());
    return status;
}

} // namespace WarningSink
