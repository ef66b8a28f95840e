#pragma once
// Standard output of the command-line tools as a device whose every write is checked: a full
// disk, a closed pipe's file or /dev/full make the write fail with the system's reason instead
// of losing the rest of the output without a word. Each write goes out at once (the C library's
// buffer is flushed), so a failure is seen by the write that met it.

#include <QIODevice>
#include <QString>

class StandardOutput : public QIODevice
{
public:
    StandardOutput(); // open for writing
    // After the first failed write every later one fails too.
    bool Failed() const { return failed; }
    // "standard output: <the system's reason>" after a failure.
    QString Error() const;
    // Writes text as UTF-8; false after a failure.
    bool WriteText(const QString &text);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool failed = false;
    QString reason;
};
