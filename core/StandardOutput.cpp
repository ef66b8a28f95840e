/*
 * Text goes as UTF-8 through the unbuffered device into writeData, which latches the first failure
 * and its reason.
 */
#include "core/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

StandardOutput::StandardOutput()
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QString StandardOutput::Error() const
{
    return QStringLiteral("standard output: ") + reason;
}

bool StandardOutput::WriteText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return write(bytes) == bytes.size() && !failed;
}

qint64 StandardOutput::writeData(const char *data, qint64 length)
{
    if (failed) return -1;
    // Cleared so that a stale code from an earlier call cannot pass as this failure's reason.
    errno = 0;
    const size_t written = length > 0 ? std::fwrite(data, 1, size_t(length), stdout) : 0;
    // A zero-length write skips fwrite but still flushes, so it can fail too.
    if (written != size_t(length) || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int code = errno;
        failed = true;
        reason = code ? QString::fromLocal8Bit(std::strerror(code)) : QStringLiteral("the write failed");
        setErrorString(reason);
        return -1;
    }
    return length;
}
