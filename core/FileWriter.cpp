/*
 * Writes a file through a checked device and puts it in place only on Commit. Open picks a
 * QSaveFile, or a plain QFile for a device, and opens the sink that callers write on; the sink
 * passes its bytes to Impl::put, which writes them and records the first failure in reason. That
 * text is the shared state: once set, it blocks later writes, makes Commit cancel and is what
 * Error reports. The static Write functions run the whole sequence of Open, fill and Commit, and
 * the text and image writers go through them.
 */
#include "core/FileWriter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Negative means no limit. Open copies it, so a change does not reach a file already open.
std::atomic<qint64> s_writeLimit{-1};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Qt's own text for a failed open, unless it has none worth showing.
QString openReason(const QFileDevice &file, int savedErrno)
{
    const QString text = file.errorString();
    if (!text.isEmpty() && text != QLatin1String("Unknown error")) return text;
    // An errno of zero names no system cause, so a general text is used.
    return savedErrno ? systemReason(savedErrno) : QCoreApplication::translate("FileWriter", "cannot be opened");
}

} // namespace

// The device handed to the writer's callers: every write goes straight to the file, its result
// checked, the system's reason kept.
class FileSink : public QIODevice
{
public:
    explicit FileSink(FileWriter::Impl &owner) : owner(owner) {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Defined below Impl, which is still incomplete here.
    qint64 writeData(const char *data, qint64 length) override;

private:
    FileWriter::Impl &owner;
};

struct FileWriter::Impl
{
    std::unique_ptr<QFileDevice> file; // a QSaveFile, or a QFile for a device written in place
    bool inPlace = false;
    FileSink sink{*this};
    // Bytes put has written, counted after the sink's line-end conversion.
    qint64 written = 0;
    qint64 limit = -1;
    QString reason; // set on the first failure

    bool put(const char *data, qint64 length)
    {
        if (!reason.isEmpty()) return false;
        qint64 allowed = length;
        // With limit 10 and 8 bytes written, a request for 5 is cut to 2; those are written, then
        // the shortfall is reported below as a full disk.
        if (limit >= 0) allowed = std::max<qint64>(0, std::min(length, limit - written));
        qint64 done = 0;
#ifdef Q_OS_UNIX
        // Writing on the descriptor itself leaves errno fresh for the reason. It bypasses
        // QFileDevice's buffer, which is why Open asks for Unbuffered.
        const int fd = file->handle();
        while (done < allowed) {
            // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
            // interrupted call is simply repeated.
            const ssize_t n = ::write(fd, data + done, size_t(allowed - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A return of 0 sets no errno, so it is reported as a full disk.
                reason = systemReason(n < 0 ? errno : ENOSPC);
                return false;
            }
            done += n;
        }
#else
        while (done < allowed) {
            const qint64 n = file->write(data + done, allowed - done);
            if (n <= 0) {
                reason = file->errorString();
                return false;
            }
            done += n;
        }
#endif
        written += done;
        if (allowed < length) {
            reason = systemReason(ENOSPC);
            return false;
        }
        return true;
    }
};

qint64 FileSink::writeData(const char *data, qint64 length)
{
    // All or nothing: a partly written block counts as failed, and reason keeps the cause.
    return owner.put(data, length) ? length : -1;
}

FileWriter::FileWriter(const QString &path, Mode mode) : path(path), mode(mode) {}

FileWriter::~FileWriter()
{
    // After a successful Commit the file is already closed, so this no longer affects the target.
    Cancel();
}

bool FileWriter::Open()
{
    // Lets a writer be opened again: the earlier attempt is dropped, and the new Impl starts
    // without a reason or a byte count. A pointer got from Device before is then invalid.
    Cancel();
    d = std::make_unique<Impl>();
    d->limit = s_writeLimit.load();
    const QFileInfo info(path);
    d->inPlace = info.exists() && !info.isFile() && !info.isDir();
    if (d->inPlace)
        d->file = std::make_unique<QFile>(path);
    else
        d->file = std::make_unique<QSaveFile>(path);
    // Keeps an errno left by an earlier call from being reported as the reason.
    errno = 0;
    if (!d->file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        d->reason = openReason(*d->file, errno);
        return false;
    }
    QIODevice::OpenMode sinkMode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    // The sink converts line ends and the file is opened without Text, so they are converted once.
    if (mode == Text) sinkMode |= QIODevice::Text;
    d->sink.open(sinkMode);
    return true;
}

QIODevice *FileWriter::Device()
{
    // Null before the first Open; after a failed one the device exists but is not open.
    return d ? &d->sink : nullptr;
}

bool FileWriter::Commit()
{
    if (!d || !d->file || !d->file->isOpen()) {
        // Also reached by a second Commit or one after Cancel; an earlier reason is kept.
        if (d && d->reason.isEmpty()) d->reason = QCoreApplication::translate("FileWriter", "not open");
        return false;
    }
    if (d->reason.isEmpty() && d->file->error() != QFileDevice::NoError) d->reason = d->file->errorString();
#ifdef Q_OS_UNIX
    // Space some file systems take only when the data reach the disk: a failure shows here.
    if (d->reason.isEmpty() && !d->inPlace && ::fsync(d->file->handle()) != 0 && errno != EINVAL)
        d->reason = systemReason(errno);
#endif
    if (!d->reason.isEmpty()) {
        // Cancel drops the file but not d, so Error can still give the reason.
        Cancel();
        return false;
    }
    d->sink.close();
    if (d->inPlace) {
        // Closing is the last point where a device can report a failure; bytes it has taken cannot
        // be withdrawn.
        d->file->close();
        if (d->file->error() != QFileDevice::NoError) {
            d->reason = d->file->errorString();
            return false;
        }
        return true;
    }
    // The cast relies on Open having made a QSaveFile whenever inPlace is false. Its commit
    // renames the temporary file over the target.
    auto *save = static_cast<QSaveFile *>(d->file.get());
    if (!save->commit()) {
        d->reason = save->errorString();
        return false;
    }
    return true;
}

void FileWriter::Cancel()
{
    // Makes repeated calls harmless, as when the destructor follows a failed Commit.
    if (!d || !d->file) return;
    d->sink.close();
    // A save file's temporary is removed as it is destroyed (it must not be closed by hand).
    if (!d->inPlace && d->file->isOpen()) static_cast<QSaveFile *>(d->file.get())->cancelWriting();
    d->file.reset();
}

QString FileWriter::Error() const
{
    const QString reason = d && !d->reason.isEmpty() ? d->reason : QCoreApplication::translate("FileWriter", "not written");
    return path + QStringLiteral(": ") + reason;
}

bool FileWriter::Write(const QString &path, const QByteArray &bytes, QString &error, Mode mode)
{
    // An empty array writes 0 bytes of 0 and so produces an empty file.
    return Write(path, [&bytes](QIODevice &device, QString &) { return device.write(bytes) == bytes.size(); }, error,
                 mode);
}

bool FileWriter::Write(const QString &path, const std::function<bool(QIODevice &, QString &)> &fill, QString &error,
                       Mode mode, bool *notOpened)
{
    FileWriter writer(path, mode);
    const bool opened = writer.Open();
    if (notOpened) *notOpened = !opened;
    if (!opened) {
        error = writer.Error();
        return false;
    }
    QString fillError;
    const bool filled = fill(*writer.Device(), fillError);
    // A failed write has already set the system's reason, which takes precedence over the fill's
    // own text.
    if (!filled && writer.d->reason.isEmpty()) {
        writer.d->reason = fillError.isEmpty() ? QCoreApplication::translate("FileWriter", "not written") : fillError;
    }
    // Called after a failed fill too: the reason set above makes it cancel and return false.
    if (!writer.Commit()) {
        error = writer.Error();
        return false;
    }
    return true;
}

bool FileWriter::WriteText(const QString &path, const std::function<void(QTextStream &)> &fill, QString &error)
{
    return Write(path, [&fill](QIODevice &device, QString &) {
        QTextStream out(&device);
        out.setEncoding(QStringConverter::Utf8);
        fill(out);
        // The stream buffers its text, so a write failure may show in status only after this
        // flush.
        out.flush();
        return out.status() == QTextStream::Ok;
    }, error, Text);
}

bool FileWriter::WriteImage(const QString &path, const QImage &image, const char *format, QString &error)
{
    // Tested before the file is opened, so an empty image creates no temporary file.
    if (image.isNull()) {
        error = path + QStringLiteral(": ") + QCoreApplication::translate("FileWriter", "the image is empty");
        return false;
    }
    return Write(path, [&](QIODevice &device, QString &fillError) {
        // A full disk also makes save fail, but then Write reports the disk's reason and not the
        // text below.
        if (image.save(&device, format)) return true;
        fillError = QCoreApplication::translate("FileWriter", "the image could not be encoded");
        return false;
    }, error);
}

void FileWriter::SetWriteLimit(qint64 bytes)
{
    s_writeLimit.store(bytes);
}
