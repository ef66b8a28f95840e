#pragma once
// The one way this program writes a file. The bytes go to a temporary file beside the target and
// every write is checked as it is made; only a complete file is put in the target's place, so a
// full disk or a failing device leaves the old file whole. A failure names the path and the
// system's reason ("/tmp/a.wpa: No space left on device").
//
// A target that exists and is no regular file or folder (a device such as /dev/null, a pipe) is
// written in place: putting a file in its place would replace the device.

#include <QString>

#include <functional>
#include <memory>

class QByteArray;
class QImage;
class QIODevice;
class QTextStream;

class FileWriter
{
public:
    // Text writes '\n' as the platform's line end.
    enum Mode { Binary, Text };

    explicit FileWriter(const QString &path, Mode mode = Binary);
    // Without a successful Commit the target is left as it was.
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // False, with Error() set, when the temporary file (or the device) cannot be opened.
    bool Open();
    // The device to write on, open after a successful Open. A write that fails makes every later
    // write fail too, and Commit refuse.
    QIODevice *Device();
    // Puts the complete file in place; false, the target untouched, when any write failed or the
    // file cannot be completed.
    bool Commit();
    // Drops what was written.
    void Cancel();

    const QString &Path() const { return path; }
    // "<path>: <reason>" after a failure.
    QString Error() const;

    // Writes bytes as the whole file.
    static bool Write(const QString &path, const QByteArray &bytes, QString &error, Mode mode = Binary);
    // Writes the whole file through fill, which writes on the device and returns false when it
    // could not produce the content (error then gets "<path>: " + fillError, or a write's reason).
    // notOpened, when given, tells whether the failure came before anything was written.
    static bool Write(const QString &path, const std::function<bool(QIODevice &device, QString &fillError)> &fill,
                      QString &error, Mode mode = Binary, bool *notOpened = nullptr);

    // Writes the whole file as UTF-8 text through fill.
    static bool WriteText(const QString &path, const std::function<void(QTextStream &out)> &fill, QString &error);

    // Writes the image in the given format ("PNG", "JPEG", "BMP").
    static bool WriteImage(const QString &path, const QImage &image, const char *format, QString &error);

    // For tests: each file written from now on fails, as on a full disk, once it reaches this
    // many bytes; a negative limit lifts it.
    static void SetWriteLimit(qint64 bytes);

    struct Impl;

private:
    QString path;
    Mode mode;
    std::unique_ptr<Impl> d;
};
