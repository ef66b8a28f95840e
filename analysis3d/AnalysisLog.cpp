/*
 * Keeps one log file per running instance, guarded by a lock file that lives as long as the log is
 * open. Open takes the lock before it truncates anything, Write appends through the open file, and
 * Close, which the destructor also calls, gives up file and lock together.
 */
#include "analysis3d/AnalysisLog.h"

#include "core/Streams.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

AnalysisLog::AnalysisLog() = default;

AnalysisLog::~AnalysisLog()
{
    Close();
}

bool AnalysisLog::Open(const QString &fileName)
{
    Close();
    QString candidate = LogFilePath(fileName);
    if (candidate.isEmpty()) return false;
    // The lock tells a second instance that this log belongs to a running analysis.
    auto ownLock = std::make_unique<QLockFile>(candidate + QStringLiteral(".lock"));
    // Age alone never makes the lock stale, so a long analysis keeps its log.
    ownLock->setStaleLockTime(0);
    if (!ownLock->tryLock(0)) {
        // With process id 4321, "Plumo.log" becomes "Plumo-4321.log".
        const QString base = fileName.section(QLatin1Char('.'), 0, 0);
        candidate = LogFilePath(QStringLiteral("%1-%2.log").arg(base).arg(QCoreApplication::applicationPid()));
        if (candidate.isEmpty()) return false;
        ownLock = std::make_unique<QLockFile>(candidate + QStringLiteral(".lock"));
        if (!ownLock->tryLock(0)) return false;
    }
    auto f = std::make_unique<QFile>();
#ifdef Q_OS_UNIX
    // No link is followed, even one planted after the folder was checked.
    const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) return false;
    // The file object owns the descriptor only once this succeeds; on failure it must be closed by
    // hand.
    if (!f->open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
#else
    f->setFileName(candidate);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
#endif
    file = std::move(f);
    lock = std::move(ownLock);
    path = candidate;
    return true;
}

// The file closes before the lock goes, so no other instance can truncate a log still being
// written. The path is kept.
void AnalysisLog::Close()
{
    if (file) file->close();
    file.reset();
    lock.reset();
}

bool AnalysisLog::IsOpen() const
{
    return file && file->isOpen();
}

void AnalysisLog::Write(const QString &text)
{
    if (!IsOpen()) return;
    QTextStream out(file.get());
    out.setEncoding(QStringConverter::Utf8);
    out << text;
    out.flush();
}
