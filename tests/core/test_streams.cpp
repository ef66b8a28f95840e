// Record encodings against hand-written bytes, the line reader and its step-back, the number
// splitter, the Reynolds display form and the private log folder.
#include "core/Streams.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextStream>

namespace {

// Records are always written on a stream of version 11, little-endian.
void setRecordFormat(QDataStream &ds)
{
    // Under a version before 4.6 a float is written as 4 bytes; a later version would write it in
    // the stream's default double precision, as 8, and shift the fields after it.
    ds.setVersion(QDataStream::Qt_4_5);
    // QDataStream is big-endian unless told otherwise: 1006 would then be 00 00 03 EE, not EE 03
    // 00 00.
    ds.setByteOrder(QDataStream::LittleEndian);
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

struct Step {
    bool result;
    QString line;
    int count;
};

// Reads with ReadLine until it reports false, optionally stepping back once after read number
// 'unreadAfter' (1-based); records every call.
QList<Step> readAll(QTextStream &in, int unreadAfter = 0)
{
    QList<Step> steps;
    int count = 0;
    QString line;
    for (int guard = 0; guard < 100; ++guard) {
        const bool ok = ReadLine(in, count, line);
        steps.append({ok, line, count});
        // The list is never empty here, so the default 0 means no step back. A refused step back
        // adds an extra entry, which makes the list differ from the expected one.
        if (steps.size() == unreadAfter) {
            if (!UnreadLine(in, count, line))
                steps.append({false, QStringLiteral("<unread refused>"), count});
            // Goes round again even when the read gave false: a step back from the last line must
            // deliver that line once more. The list has grown by then, so the test above is not
            // met a second time.
            continue;
        }
        if (!ok)
            break;
    }
    return steps;
}

} // namespace

// Writers and readers are checked against bytes written by hand, not only against each other, so a
// change made alike on both sides still fails. The log tests redirect the cache folder through
// CacheHome before they ask for a path.
class TestStreams : public QObject
{
    Q_OBJECT

private slots:
    void writeAsciiString_data();
    void writeAsciiString();
    void readAsciiString_data();
    void readAsciiString();
    void longStringKeepsRecordReadable();
    void recordFixture();
    void colorOutOfRange();

    void readLine_data();
    void readLine();
    void readLineLeavesLineAtEndOnEntry();
    void unreadLine_data();
    void unreadLine();
    void unreadAfterOwnReads();
    void unreadRefusedOnWideText();

    void readValues_data();
    void readValues();
    void formatReynolds_data();
    void formatReynolds();

    void logFolderIsPrivate();
    void logFolderRefusesSymlink();
    void traceAppendsStampedEntries();
};

// A string is one count byte followed by its Latin-1 characters, with no terminator; a character
// outside Latin-1 becomes 0x3F, a question mark.
void TestStreams::writeAsciiString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << QString() << bytes({0x00});
    QTest::newRow("ascii") << QStringLiteral("Ab 1") << bytes({0x04, 0x41, 0x62, 0x20, 0x31});
    QTest::newRow("latin-1") << QStringLiteral("\u00e9t\u00e9") << bytes({0x03, 0xE9, 0x74, 0xE9});
    QTest::newRow("outside latin-1") << QStringLiteral("a\u20acb") << bytes({0x03, 0x61, 0x3F, 0x62});
    QTest::newRow("127 chars") << QString(127, QLatin1Char('x')) << (bytes({0x7F}) + QByteArray(127, 'x'));
    // 127 is the largest count the byte can hold, because the reader takes it as signed: 200
    // stored as 0xC8 would read back as -56.
    QTest::newRow("200 chars cut to 127")
            << (QString(127, QLatin1Char('y')) + QString(73, QLatin1Char('z')))
            << (bytes({0x7F}) + QByteArray(127, 'y'));
}

void TestStreams::writeAsciiString()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QByteArray out;
    QDataStream ds(&out, QIODevice::WriteOnly);
    setRecordFormat(ds);
    WriteAsciiString(ds, text);
    QCOMPARE(out.toHex(' '), expected.toHex(' '));
}

void TestStreams::readAsciiString_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("consumed");

    QTest::newRow("empty") << bytes({0x00, 0x41}) << QString() << 1;
    // 0xFB read as signed is -5: the text becomes empty and only the count byte is consumed, so
    // the next read would start at 0x41.
    QTest::newRow("negative count") << bytes({0xFB, 0x41, 0x42}) << QString() << 1;
    QTest::newRow("latin-1") << bytes({0x04, 0x4E, 0xE4, 0x6D, 0x65, 0x58}) << QStringLiteral("N\u00e4me") << 5;
    QTest::newRow("cut off") << bytes({0x05, 0x61, 0x62}) << QStringLiteral("ab") << 3;
}

void TestStreams::readAsciiString()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QFETCH(int, consumed);
    QDataStream ds(input);
    setRecordFormat(ds);
    QString text = QStringLiteral("previous");
    ReadAsciiString(ds, text);
    QCOMPARE(text, expected);
    QCOMPARE(ds.device()->pos(), qint64(consumed));
}

void TestStreams::longStringKeepsRecordReadable()
{
    // A long description must not make the fields after it unreadable.
    QByteArray record;
    {
        QDataStream ds(&record, QIODevice::WriteOnly);
        setRecordFormat(ds);
        // The count and the characters have to be cut together. If the low byte of 300, which is
        // 44, went out with all the characters, the reader would take 44 of them and read the
        // version from the d's that follow.
        WriteAsciiString(ds, QString(300, QLatin1Char('d')));
        ds << qint32(1006);
        WriteAsciiString(ds, QStringLiteral("next"));
    }
    QDataStream ds(record);
    setRecordFormat(ds);
    QString description, name;
    qint32 version = 0;
    ReadAsciiString(ds, description);
    ds >> version;
    ReadAsciiString(ds, name);
    QCOMPARE(description, QString(127, QLatin1Char('d')));
    QCOMPARE(version, 1006);
    QCOMPARE(name, QStringLiteral("next"));
    QVERIFY(ds.atEnd());
    QCOMPARE(ds.status(), QDataStream::Ok);
}

void TestStreams::recordFixture()
{
    // A small record as the object records write it: string, colour, int32, float, double.
    const QByteArray fixture = bytes({0x03, 0x4E, 0x41, 0x43,             // "NAC"
                                      0x40, 0x80, 0xFF, 0x00,             // 64 + 256*128 + 65536*255
                                      0xEE, 0x03, 0x00, 0x00,             // 1006
                                      0x00, 0x00, 0xC0, 0x3F,             // 1.5f, 4 bytes
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}); // -2.5

    QByteArray out;
    {
        QDataStream ds(&out, QIODevice::WriteOnly);
        setRecordFormat(ds);
        WriteAsciiString(ds, QStringLiteral("NAC"));
        WriteColor(ds, QColor(64, 128, 255, 127)); // alpha is not stored
        ds << qint32(1006) << 1.5f << -2.5;
    }
    QCOMPARE(out.toHex(' '), fixture.toHex(' '));

    // Reads the hand-written bytes rather than the output above, so the reader is held to the
    // format on its own. The alpha of 127 given to the writer comes back as 255.
    QDataStream ds(fixture);
    setRecordFormat(ds);
    QString name;
    QColor color;
    qint32 version = 0;
    float f = 0;
    double d = 0;
    ReadAsciiString(ds, name);
    ReadColor(ds, color);
    ds >> version >> f >> d;
    QCOMPARE(name, QStringLiteral("NAC"));
    QCOMPARE(color, QColor(64, 128, 255, 255));
    QCOMPARE(version, 1006);
    QCOMPARE(f, 1.5f);
    QCOMPARE(d, -2.5);
    QVERIFY(ds.atEnd());
}

void TestStreams::colorOutOfRange()
{
    // A damaged colour field still gives a valid opaque colour.
    for (const QByteArray &field : {bytes({0xFF, 0xFF, 0xFF, 0xFF}), bytes({0xFF, 0xFF, 0xFF, 0x7F}),
                                    bytes({0x00, 0x00, 0x00, 0x80})}) {
        // As little-endian int32 the three fields are -1, the largest and the smallest value, none
        // of which is a sum of three colour bytes as WriteColor makes it.
        QDataStream ds(field);
        setRecordFormat(ds);
        QColor color;
        ReadColor(ds, color);
        QVERIFY2(color.isValid(), field.toHex().constData());
        QCOMPARE(color.alpha(), 255);
    }
}

// False marks the last line, not a failed read: that line is still delivered, but raw, with no
// trimming or comment cut, and without being counted. A further call at the end gives false again
// and leaves line and count alone, as in the first row.
void TestStreams::readLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("two lines") << QStringLiteral("a\nb\n") << QList<bool>{true, false, false}
                               << QStringList{"a", "b", "b"} << QList<int>{1, 1, 1};
    QTest::newRow("comments and blanks")
            << QStringLiteral("\n   # only a comment\n! bang\n  x = 1 # note\nlast\n")
            << QList<bool>{true, false, false} << QStringList{"x = 1 ", "last", "last"} << QList<int>{4, 4, 4};
    QTest::newRow("bang before hash") << QStringLiteral("  1 2 ! a # b\nz") << QList<bool>{true, false}
                                      << QStringList{"1 2 ", "z"} << QList<int>{1, 1};
    QTest::newRow("crlf") << QStringLiteral("  a  \r\n\r\n\tb\t\r\nlast  \r\n") << QList<bool>{true, true, false}
                          << QStringList{"a", "b", "last  "} << QList<int>{1, 3, 3};
    QTest::newRow("no final newline") << QStringLiteral("a\n  # c \nb") << QList<bool>{true, false}
                                      << QStringList{"a", "b"} << QList<int>{1, 2};
    QTest::newRow("last line raw") << QStringLiteral("a\n   b # c   ") << QList<bool>{true, false}
                                   << QStringList{"a", "   b # c   "} << QList<int>{1, 1};
    QTest::newRow("only comments") << QStringLiteral("#\n!\n\n") << QList<bool>{false}
                                   << QStringList{""} << QList<int>{2};
}

void TestStreams::readLine()
{
    QFETCH(QString, text);
    QFETCH(QList<bool>, results);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, counts);

    QTextStream in(&text, QIODevice::ReadOnly);
    int count = 0;
    QString line;
    for (int i = 0; i < results.size(); ++i) {
        const bool ok = ReadLine(in, count, line);
        QCOMPARE(ok, results.at(i));
        QCOMPARE(line, lines.at(i));
        QCOMPARE(count, counts.at(i));
    }
}

// On a stream already at its end, false means that nothing was read, so line and count keep the
// caller's values. The return value alone does not tell this case from a last line just delivered.
void TestStreams::readLineLeavesLineAtEndOnEntry()
{
    QString text;
    QTextStream in(&text, QIODevice::ReadOnly);
    int count = 7;
    QString line = QStringLiteral("keep");
    QVERIFY(!ReadLine(in, count, line));
    QCOMPARE(line, QStringLiteral("keep"));
    QCOMPARE(count, 7);
}

void TestStreams::unreadLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("mode");

    // These texts break simple ways of stepping back. In the latin-1 one a lone E9 byte is invalid
    // UTF-8 and decodes to a replacement character; encoding that again gives 3 bytes, not 1, so a
    // position computed from the encoded line would miss the line's start.
    const QList<QPair<const char *, QByteArray>> texts = {
        {"trimmed and cut", "  1.0  2.0 3.0   # point\n   2 3 4 ! x\nFRAME\n5 6 7\n"},
        {"skipped lines", "# header\n\n\n   a\n# between\n! again\n\n   b   # c\nc\n"},
        {"crlf", "  x 1 \r\n\r\n# c\r\ny 2\r\nz 3\r\n"},
        {"no final newline", "a\nb # c\n   last value"},
        {"multibyte", "caf\xc3\xa9 1 # cr\xc3\xa8me\n\xc3\xa9t\xc3\xa9 2\nend\n"},
        {"latin-1 read as utf-8", "# profil\xe9\n\xef\xbb 1 2 \xbf\n\xe9t\xe9 4\r\nend\n"},
        {"utf-8 mark", "\xef\xbb\xbf# mark\nx 1\ny 2\n"},
        {"long lines", QByteArray(3000, 'a') + "\n" + QByteArray(2500, ' ') + "b\n" + QByteArray(2000, 'c') + "\nd\n"},
    };
    // A text-mode device drops carriage returns before the stream sees them, so the text read no
    // longer matches the bytes passed over; a string has no device to seek in at all.
    for (const char *mode : {"string", "buffer", "text-mode buffer", "file"}) {
        for (const auto &t : texts)
            QTest::addRow("%s, %s", t.first, mode) << t.second << QString::fromLatin1(mode);
    }
}

void TestStreams::unreadLine()
{
    // Stepping back after any ReadLine must make the reader deliver that same line again, with
    // the same count, and then carry on exactly as if nothing had happened.
    QFETCH(QByteArray, text);
    QFETCH(QString, mode);

    QString string = QString::fromUtf8(text);
    // The stream keeps pointers to string, buffer and file, so these outlive the streams made
    // below. Closing the device after a pass lets the next one open it at the start.
    QBuffer buffer(&text);
    QTemporaryFile file;
    auto openStream = [&](QTextStream &in) {
        if (mode == QLatin1String("string")) {
            in.setString(&string, QIODevice::ReadOnly);
        } else if (mode == QLatin1String("file")) {
            QVERIFY(file.open());
            file.write(text);
            file.close();
            QVERIFY(file.open());
            in.setDevice(&file);
        } else {
            const bool textMode = mode.startsWith(QLatin1String("text"));
            QVERIFY(buffer.open(textMode ? QIODevice::ReadOnly | QIODevice::Text : QIODevice::ReadOnly));
            in.setDevice(&buffer);
        }
    };

    QList<Step> plain;
    {
        QTextStream in;
        openStream(in);
        plain = readAll(in);
        buffer.close();
        file.close();
    }
    QVERIFY(plain.size() >= 2);

    for (int k = 1; k <= plain.size(); ++k) {
        QTextStream in;
        openStream(in);
        const QList<Step> withUnread = readAll(in, k);
        buffer.close();
        file.close();

        // The step back makes read k come again; everything after it is unchanged.
        QList<Step> expected = plain.mid(0, k);
        // mid(k - 1) starts with read k again: from reads 1, 2, 3 and k = 2 the expected list is
        // 1, 2, 2, 3.
        expected += plain.mid(k - 1);
        QCOMPARE(withUnread.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString where = QStringLiteral("unread after read %1, call %2").arg(k).arg(i + 1);
            QVERIFY2(withUnread.at(i).result == expected.at(i).result, qPrintable(where));
            QVERIFY2(withUnread.at(i).line == expected.at(i).line,
                     qPrintable(where + QStringLiteral(": got '%1', want '%2'")
                                        .arg(withUnread.at(i).line.left(40), expected.at(i).line.left(40))));
            QVERIFY2(withUnread.at(i).count == expected.at(i).count,
                     qPrintable(where + QStringLiteral(": count %1, want %2")
                                        .arg(withUnread.at(i).count).arg(expected.at(i).count)));
        }
    }
}

void TestStreams::unreadAfterOwnReads()
{
    // A reader may take a header with the stream's own readLine before going on line by line.
    QByteArray text("title line\n  # c\n1 2 3\nFRAME 2\n4 5 6\n");
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QTextStream in(&buffer);
    QCOMPARE(in.readLine(), QStringLiteral("title line"));
    int count = 1;
    QString line;
    QVERIFY(ReadLine(in, count, line));
    QCOMPARE(line, QStringLiteral("1 2 3"));
    QVERIFY(ReadLine(in, count, line));
    QCOMPARE(line, QStringLiteral("FRAME 2"));
    QCOMPARE(count, 4);
    QVERIFY(UnreadLine(in, count, line));
    QCOMPARE(count, 3);
    // The stream's own readLine gets the line too, so the step back moves the stream itself and
    // does not hold the line in a buffer that only ReadLine knows.
    QCOMPARE(in.readLine(), QStringLiteral("FRAME 2"));
}

void TestStreams::unreadRefusedOnWideText()
{
    // UTF-16 text reads through the stream's own decoding; stepping back is refused, not guessed.
    QByteArray text = QByteArray("\xFF\xFE", 2);
    for (char c : QByteArray("a 1\nb 2\nc 3\n"))
        text.append(c).append('\0');
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QTextStream in(&buffer);
    int count = 0;
    QString line;
    QVERIFY(ReadLine(in, count, line));
    QCOMPARE(line, QStringLiteral("a 1"));
    QVERIFY(!UnreadLine(in, count, line));
    QCOMPARE(count, 1);
    QVERIFY(ReadLine(in, count, line));
    QCOMPARE(line, QStringLiteral("b 2"));
    QCOMPARE(count, 2);
}

void TestStreams::readValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");

    QTest::newRow("two, padded") << QStringLiteral("   1.5     -2e3   ") << 2 << 1.5 << -2000.0 << 0.0;
    QTest::newRow("three, tabs") << QStringLiteral("\t0.25\t 1 \t -3.5E-1") << 3 << 0.25 << 1.0 << -0.35;
    // The third value counts only if nothing follows it: with four numbers the result is 2 and z
    // is 0.
    QTest::newRow("four") << QStringLiteral("1 2 3 4") << 2 << 1.0 << 2.0 << 0.0;
    QTest::newRow("one") << QStringLiteral(" 42 ") << 1 << 42.0 << 0.0 << 0.0;
    QTest::newRow("word first") << QStringLiteral("FRAME 2") << 0 << 0.0 << 0.0 << 0.0;
    // Reading stops at the first word that is not a number, and the 3 behind it is not used;
    // values not read are 0.
    QTest::newRow("word between") << QStringLiteral("1 x 3") << 1 << 1.0 << 0.0 << 0.0;
    QTest::newRow("empty") << QString() << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("decimal comma") << QStringLiteral("1,5 2") << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("nan") << QStringLiteral("nan 1 2") << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("inf third") << QStringLiteral("1 2 inf") << 2 << 1.0 << 2.0 << 0.0;
    // 1e999 is beyond the range of double and is treated like a word, as are nan and inf, so no
    // infinite value reaches the caller.
    QTest::newRow("overflow") << QStringLiteral("1 1e999") << 1 << 1.0 << 0.0 << 0.0;
}

void TestStreams::readValues()
{
    QFETCH(QString, line);
    QFETCH(int, count);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    const QString copy = line;
    int n = -1;
    double a = 9, b = 9, c = 9;
    ReadValues(line, n, a, b, c);
    QCOMPARE(n, count);
    QCOMPARE(a, x);
    QCOMPARE(b, y);
    QCOMPARE(c, z);
    QCOMPARE(line, copy);
}

void TestStreams::formatReynolds_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<QString>("expected");

    // Cuts to whole thousands instead of rounding: 123 456.7 gives 123 000 and 999 999 gives 999
    // 000. Short results are padded on the left to 9 characters, longer ones such as 3 000 000 000
    // take what they need.
    QTest::newRow("123 456.7") << 123456.7 << QStringLiteral("  123 000");
    QTest::newRow("1 234 567") << 1234567.0 << QStringLiteral("1 234 000");
    QTest::newRow("1000") << 1000.0 << QStringLiteral("    1 000");
    QTest::newRow("999 999") << 999999.0 << QStringLiteral("  999 000");
    QTest::newRow("below 1000") << 999.9 << QStringLiteral("        0");
    QTest::newRow("small negative") << -5.0 << QStringLiteral("        0");
    QTest::newRow("3e9") << 3.0e9 << QStringLiteral("3 000 000 000");
    QTest::newRow("negative") << -123456.0 << QStringLiteral("  -123000");
}

void TestStreams::formatReynolds()
{
    QFETCH(double, re);
    QFETCH(QString, expected);
    QString text = QStringLiteral("old");
    FormatReynolds(text, re);
    QCOMPARE(text, expected);
}

namespace {
// Points the per-user cache location at a fresh folder for the duration of a test.
struct CacheHome {
    // Members are set up in order: the folder exists and the old value is saved before the
    // constructor's body replaces the variable. The destructor's body puts it back before the
    // folder is deleted.
    QTemporaryDir dir;
    QByteArray saved = qgetenv("XDG_CACHE_HOME");
    CacheHome() { qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit()); }
    ~CacheHome() { qputenv("XDG_CACHE_HOME", saved); }
};
} // namespace

void TestStreams::logFolderIsPrivate()
{
    CacheHome home;
    const QString path = LogFilePath(QStringLiteral("Plumo.log"));
    QCOMPARE(path, home.dir.path() + QStringLiteral("/Plumo/Plumo.log"));
    const QFileInfo folder(home.dir.path() + QStringLiteral("/Plumo"));
    QVERIFY(folder.isDir());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(folder.permissions() & others, QFile::Permissions());

    // A folder left open to others is closed again.
    QVERIFY(QFile::setPermissions(folder.filePath(), QFile::Permissions(0x7777)));
    QCOMPARE(LogFilePath(QStringLiteral("Trace.log")), folder.filePath() + QStringLiteral("/Trace.log"));
    QCOMPARE(QFileInfo(folder.filePath()).permissions() & others, QFile::Permissions());

    // A name with a folder part could lead out of the private folder, so it gives an empty path,
    // as does an empty name.
    QVERIFY(LogFilePath(QStringLiteral("../Plumo.log")).isEmpty());
    QVERIFY(LogFilePath(QString()).isEmpty());
}

void TestStreams::logFolderRefusesSymlink()
{
    CacheHome home;
    QTemporaryDir elsewhere;
    QVERIFY(QFile::link(elsewhere.path(), home.dir.path() + QStringLiteral("/Plumo")));
    QVERIFY(LogFilePath(QStringLiteral("Plumo.log")).isEmpty());
    TraceText(QStringLiteral("must not arrive"));
    QVERIFY(QDir(elsewhere.path()).isEmpty());

    // A planted link in place of the log file itself is refused too.
    CacheHome other;
    // The second CacheHome hides the first and is destroyed before it, so the variable is restored
    // in the right order. Asking for a path creates the folder that the link is then placed in.
    const QString folder = QFileInfo(LogFilePath(QStringLiteral("x"))).path();
    QVERIFY(!folder.isEmpty());
    // The target does not exist, so a check that follows links would report no file, and opening
    // for writing would create the target. Only a look at the link itself catches this.
    QVERIFY(QFile::link(elsewhere.path() + QStringLiteral("/target"), folder + QStringLiteral("/Trace.log")));
    QVERIFY(LogFilePath(QStringLiteral("Trace.log")).isEmpty());
    TraceInt(3);
    QVERIFY(!QFile::exists(elsewhere.path() + QStringLiteral("/target")));
}

void TestStreams::traceAppendsStampedEntries()
{
    CacheHome home;
    TraceText(QStringLiteral("start"));
    TraceTextInt(QStringLiteral("n"), -12);
    // Doubles appear with six significant digits: 0.123456789 becomes 0.123457.
    TraceTextDouble(QStringLiteral("cl"), 0.123456789);
    TraceInt(7);
    QFile file(LogFilePath(QStringLiteral("Trace.log")));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString content = QString::fromUtf8(file.readAll());
    const QString stamp = QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4}  \\d\\d:\\d\\d:\\d\\d");
    // The text follows the stamp without a space, and each entry starts on a new line. The $ also
    // matches before a final line end, so the pattern accepts the file with or without one.
    const QRegularExpression expected(QLatin1Char('^') + stamp + QStringLiteral("start\n") + stamp
                                        + QStringLiteral("n  -12\n") + stamp + QStringLiteral("cl  0.123457\n")
                                        + stamp + QStringLiteral("7$"));
    QVERIFY2(expected.match(content).hasMatch(), qPrintable(content));
}

QTEST_GUILESS_MAIN(TestStreams)
#include "test_streams.moc"
