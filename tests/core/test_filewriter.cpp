// Files written whole or not at all: a write that fails at any byte (a disk that fills up, a
// device that refuses) leaves the old file as it was and names the path and the system's reason.
#include "core/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

const QString noSpace = QStringLiteral("No space left on device");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A content written in pieces of uneven size, as streams write it.
QByteArray content()
{
    QByteArray bytes;
    for (int i = 0; i < 2500; ++i) bytes += QByteArray::number(i * 7919 % 10007) + (i % 13 ? ' ' : '\n');
    return bytes;
}

bool writeInPieces(const QString &path, const QByteArray &bytes, QString &error)
{
    return FileWriter::Write(path, [&bytes](QIODevice &device, QString &) {
        for (qsizetype at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 3 % 1021 + 1)
            if (device.write(bytes.constData() + at, std::min(piece, bytes.size() - at)) < 0) return false;
        return true;
    }, error);
}

struct LimitLifted
{
    ~LimitLifted() { FileWriter::SetWriteLimit(-1); }
};

} // namespace

class TestFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesAndReplaces();
    void failsAtEveryByte_data();
    void failsAtEveryByte();
    void devicesAreWrittenInPlace();
    void refusals();
};

void TestFileWriter::writesAndReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    QString error;
    QVERIFY2(writeInPieces(path, content(), error), qPrintable(error));
    QCOMPARE(readAll(path), content());
    QVERIFY2(FileWriter::Write(path, QByteArray("short\n"), error, FileWriter::Text), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("short\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});

    // A stream on the device, as every writer uses it.
    FileWriter writer(path, FileWriter::Text);
    QVERIFY(writer.Open());
    QTextStream out(writer.Device());
    out << "x " << 1.5 << '\n';
    out.flush();
    QVERIFY2(writer.Commit(), qPrintable(writer.Error()));
    QCOMPARE(readAll(path), QByteArray("x 1.5\n"));
}

void TestFileWriter::failsAtEveryByte_data()
{
    QTest::addColumn<qint64>("limit");
    const qint64 size = content().size();
    for (qint64 n : {qint64(0), qint64(1), qint64(4095), qint64(4096), qint64(4097), size - 1, size, size + 1})
        QTest::addRow("%lld", static_cast<long long>(n)) << n;
    for (qint64 n = 0; n < size; n += size / 23) QTest::addRow("step %lld", static_cast<long long>(n)) << n;
}

void TestFileWriter::failsAtEveryByte()
{
    QFETCH(qint64, limit);
    LimitLifted lifted;
    QTemporaryDir dir;
    const QString path = dir.filePath("old.txt");
    const QByteArray old("the old file, whole\n");
    put(path, old);
    const QByteArray bytes = content();

    FileWriter::SetWriteLimit(limit);
    QString error;
    const bool written = writeInPieces(path, bytes, error);
    if (limit >= bytes.size()) {
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(readAll(path), bytes);
    } else {
        QVERIFY(!written);
        QCOMPARE(error, path + ": " + noSpace);
        QCOMPARE(readAll(path), old);
    }
    // Nothing is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});

    // A new file that cannot be written is not created.
    const QString fresh = dir.filePath("new.txt");
    QCOMPARE(writeInPieces(fresh, bytes, error), limit >= bytes.size());
    QCOMPARE(QFileInfo::exists(fresh), limit >= bytes.size());
}

void TestFileWriter::devicesAreWrittenInPlace()
{
    QString error;
    if (QFileInfo::exists("/dev/null")) {
        QVERIFY2(FileWriter::Write("/dev/null", content(), error), qPrintable(error));
        QVERIFY(!QFileInfo("/dev/null").isFile());
    }
    if (!QFileInfo::exists("/dev/full")) QSKIP("no /dev/full");
    QVERIFY(!FileWriter::Write("/dev/full", content(), error, FileWriter::Text));
    QCOMPARE(error, "/dev/full: " + noSpace);
    // The device is never replaced by a file.
    QVERIFY(!QFileInfo("/dev/full").isFile());
}

void TestFileWriter::refusals()
{
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath("no/such/folder/a.txt");
    QVERIFY(!FileWriter::Write(missing, QByteArray("x"), error));
    QVERIFY2(error.startsWith(missing + ": ") && !error.contains("Unknown error"), qPrintable(error));

    QVERIFY(!FileWriter::Write(dir.path(), QByteArray("x"), error));
    QVERIFY2(error.startsWith(dir.path() + ": "), qPrintable(error));

    // Content that cannot be produced leaves the old file too, with the writer's reason.
    const QString path = dir.filePath("old.txt");
    put(path, "old");
    QVERIFY(!FileWriter::Write(path, [](QIODevice &device, QString &why) {
        device.write("partial");
        why = "the records could not be written";
        return false;
    }, error));
    QCOMPARE(error, path + ": the records could not be written");
    QCOMPARE(readAll(path), QByteArray("old"));

    // After a failed write every later one fails and the commit is refused.
    {
        LimitLifted lifted;
        FileWriter::SetWriteLimit(3);
        FileWriter writer(path);
        QVERIFY(writer.Open());
        QCOMPARE(writer.Device()->write("abcdef"), qint64(-1));
        FileWriter::SetWriteLimit(-1);
        QCOMPARE(writer.Device()->write("g"), qint64(-1));
        QVERIFY(!writer.Commit());
        QCOMPARE(writer.Error(), path + ": " + noSpace);
    }
    QCOMPARE(readAll(path), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestFileWriter)
#include "test_filewriter.moc"
