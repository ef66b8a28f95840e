// Body definition files, hand-written ones included, and the surface point export.
#include "BodySupport.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// Outcome of one import. The message matters in both cases: a refused file leaves its reason
// there, and an accepted file that was cut at a limit leaves a note with ok still true.
struct Imported
{
    bool ok = false;
    QString message;
};

// Reads bytes as the module reads a file: through a device, UTF-8.
Imported ImportBytes(Body &body, const QByteArray &bytes, double lengthFactor = 1.0)
{
    // QBuffer needs a QByteArray it may modify, so the const input is copied. The copy is declared
    // first and so outlives both the buffer and the stream that read it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QTextStream in(&buffer);
    Imported r;
    r.ok = body.ImportDefinition(in, lengthFactor, &r.message);
    return r;
}

// Builds one frame as text. Point j is (x, 0.01 * scale * j, -0.01 * scale * j), so FrameBlock(1,
// 2) gives the lines "1  0  0" and "1  0.01  -0.01". All points share one x, and the block ends
// with a line end, so blocks can be joined directly.
QByteArray FrameBlock(double x, int points, double scale = 1.0)
{
    QByteArray b = "FRAME\n";
    for (int j = 0; j < points; ++j)
        b += QByteArray::number(x) + "  " + QByteArray::number(0.01 * scale * j) + "  "
           + QByteArray::number(-0.01 * scale * j) + "\n";
    return b;
}

// Serialises the body so that two states can be compared in one step, without listing fields.
// Results are only comparable with each other because format and byte order are fixed here.
QByteArray BodyState(Body &body)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    body.Serialize(out, true, 6);
    return bytes;
}

// The frames stand in the order 800, 0, 300, so a reader that keeps the file order fails the
// position checks. With the offset of 100 they end at 100, 400 and 900 mm. The nose frame has
// three equal points because all frames need the same point count.
const char *const HandWritten =
        "# a pod, written by hand\r\n"
        "\r\n"
        "  Test pod   ! with a remark\r\n"
        "BODYTYPE   # the skin\r\n"
        " 1\r\n"
        "OFFSET\r\n"
        "100.0  55.0  -20.0   # in mm\r\n"
        "FRAME   # tail\r\n"
        "800  0  10\r\n"
        "800  5   0\r\n"
        "800  0 -10\r\n"
        "FRAME   # nose\r\n"
        "0  0  0\r\n"
        "0  0  0\r\n"
        "0  0  0\r\n"
        "FRAME # middle\r\n"
        "300  0  40 # top\r\n"
        "300  30 0\r\n"
        "300  0 -40";

} // namespace

// Qt Test runs each private slot as a test. A slot with a partner ending in _data runs once per
// row of that table, and QFETCH picks the columns by name, so column names and types must match in
// both places.
class TestBodyDefinition : public QObject
{
    Q_OBJECT

private slots:
    void exportReadsBack();
    void handWrittenFile();
    void bodyType_data();
    void bodyType();
    void limits_data();
    void limits();
    void refusedFilesLeaveTheBody_data();
    void refusedFilesLeaveTheBody();
    void oddTextReadsSafely_data();
    void oddTextReadsSafely();
    void exportDefinitionFile();
    void geometryExportLayout();
    void geometryExportIsCsv();
};

// Writes a body and reads it back with the same factor, which multiplies on the way out and
// divides on the way in, so the result must be in metres again whatever the unit of the text.
void TestBodyDefinition::exportReadsBack()
{
    for (double factor : {1.0, 1000.0, 39.37007874}) {
        Body body;
        body.name = QStringLiteral("Pod 2");
        body.bodyType = Body::FlatPanels;
        // Shifts the body by an amount with many digits, so that the written positions really have
        // to be rounded.
        body.Translate(0.0123456, 0, 0.001, false, 0);
        QString text;
        {
            // The inner block ends the writing stream before a second stream reads the same
            // string.
            QTextStream out(&text);
            body.WriteDefinition(out, factor);
        }
        Body back;
        QTextStream in(&text);
        QVERIFY(back.ImportDefinition(in, factor));
        QCOMPARE(back.name, body.name);
        QCOMPARE(back.bodyType, body.bodyType);
        QCOMPARE(back.FrameCount(), body.FrameCount());
        // The allowed error belongs to the written number and is divided by the factor to get
        // metres: with 1000 it is 6e-11 m. The 0.6e-7 is a little more than half a unit in the
        // seventh decimal, and the last factor leaves room for floating point error in the
        // comparison itself.
        const double tol = 0.6e-7 / factor * 1.000001;
        for (int i = 0; i < body.FrameCount(); ++i) {
            const Frame *a = body.GetFrame(i);
            const Frame *b = back.GetFrame(i);
            QVERIFY(std::fabs(a->position.x - b->position.x) <= tol);
            // The sizes must agree before the loop below indexes both lists with the same j.
            QCOMPARE(b->points.size(), a->points.size());
            for (int j = 0; j < a->points.size(); ++j) {
                QVERIFY(std::fabs(a->points[j].y - b->points[j].y) <= tol);
                QVERIFY(std::fabs(a->points[j].z - b->points[j].z) <= tol);
                QCOMPARE(b->points[j].x, b->position.x);
            }
        }
    }
}

void TestBodyDefinition::handWrittenFile()
{
    // Comments, CRLF, tail first, an offset, millimetres, a last line without its line end;
    // "FRAME   # tail" right after a block must start the next frame.
    Body body;
    const Imported r = ImportBytes(body, HandWritten, 1000.0);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(r.message.isEmpty());
    QCOMPARE(body.name, QStringLiteral("Test pod"));
    QCOMPARE(body.bodyType, 1);
    QCOMPARE(body.FrameCount(), 3);
    // Expected positions after sorting by x: (0 + 100) / 1000, (300 + 100) / 1000 and (800 + 100)
    // / 1000. The offset is in file units, so it is added before the division.
    const double x[3] = {0.1, 0.4, 0.9};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(std::fabs(body.FramePosition(i) - x[i]) < 1e-12);
        for (const Vector3d &p : body.GetFrame(i)->points) QVERIFY(std::fabs(p.x - x[i]) < 1e-12);
    }
    // y is never offset, z by -20 mm.
    QVERIFY(std::fabs(body.GetFrame(1)->points[1].y - 0.03) < 1e-12);
    // Top of the middle frame: 40 - 20 = 20 mm. Its bottom is -40 - 20 = -60 mm, and the nose,
    // written at 0, comes to -20 mm.
    QVERIFY(std::fabs(body.GetFrame(1)->points[0].z - 0.02) < 1e-12);
    QVERIFY(std::fabs(body.GetFrame(1)->points[2].z + 0.06) < 1e-12);
    QVERIFY(std::fabs(body.GetFrame(0)->points[0].z + 0.02) < 1e-12);
    // Three frames carry at most a quadratic.
    QCOMPARE(body.splineSurface.nuKnots, 3 + 2 + 1);

    // The same text from a string stream.
    Body fromString;
    // The text is plain ASCII, so Latin-1 decoding gives the same characters as the UTF-8 path.
    // Equal bytes at the end show that the result does not depend on whether the stream has a
    // device behind it.
    QString text = QString::fromLatin1(HandWritten);
    QTextStream in(&text);
    QVERIFY(fromString.ImportDefinition(in, 1000.0));
    QCOMPARE(BodyState(fromString), BodyState(body));
}

// The values 1 and 2 are taken as they stand, any other number tried here becomes 1, and text that
// is no number gives 2.
void TestBodyDefinition::bodyType_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("type");
    QTest::newRow("1") << QByteArray(" 1  # flat") << 1;
    QTest::newRow("2") << QByteArray("2") << 2;
    QTest::newRow("3") << QByteArray("3") << 1;
    QTest::newRow("-7") << QByteArray("-7") << 1;
    QTest::newRow("a word") << QByteArray("flat") << 2;
    QTest::newRow("commented out") << QByteArray("# 1") << 2; // the next line is read instead
}

void TestBodyDefinition::bodyType()
{
    QFETCH(QByteArray, line);
    QFETCH(int, type);
    Body body;
    // Two frame blocks follow the type line. In the commented-out row the line after BODYTYPE is
    // the first FRAME, which is then read as the type, and the second block still gives the import
    // a frame. Both blocks have two points, since unequal counts would be refused.
    const Imported r = ImportBytes(body, "pod\nBODYTYPE\n" + line + "\nFRAME\n0 0 0\n0 0 -1\n" + FrameBlock(1, 2));
    QVERIFY(r.ok);
    QCOMPARE(body.bodyType, type);
}

// The limits are 60 frames and 40 points per frame. Each row past a limit breaks only one of them,
// so a failure points to the limit concerned. The column "told" says whether a message is
// expected.
void TestBodyDefinition::limits_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("keptFrames");
    QTest::addColumn<int>("keptPoints");
    QTest::addColumn<bool>("told");
    QTest::newRow("at the limits") << 60 << 40 << 60 << 40 << false;
    QTest::newRow("61 frames") << 61 << 4 << 60 << 4 << true;
    QTest::newRow("45 points") << 3 << 45 << 3 << 40 << true;
    QTest::newRow("41 points") << 2 << 41 << 2 << 40 << true;
}

void TestBodyDefinition::limits()
{
    QFETCH(int, frames);
    QFETCH(int, points);
    QFETCH(int, keptFrames);
    QFETCH(int, keptPoints);
    QFETCH(bool, told);
    QByteArray file = "long pod\n";
    // The positions rise with i, so sorting keeps the file order and the frames that survive can
    // be recognised by their x.
    for (int i = 0; i < frames; ++i) file += FrameBlock(0.01 * i, points);
    Body body;
    const Imported r = ImportBytes(body, file);
    QVERIFY(r.ok);
    // Going over a limit is no error: the import succeeds with the surplus dropped, but it must
    // say so.
    QCOMPARE(r.message.isEmpty(), !told);
    QCOMPARE(body.FrameCount(), keptFrames);
    QCOMPARE(body.SideLineCount(), keptPoints);
    // With 61 frames the last one kept is at 0.59, not 0.60, so the surplus is dropped from the
    // end. QCOMPARE allows a tiny relative difference between doubles, which covers the trip
    // through decimal text.
    QCOMPARE(body.FramePosition(keptFrames - 1), 0.01 * (keptFrames - 1));
    // The body is usable at its limits: it copies and stores.
    Body copy;
    copy.CopyFrom(&body);
    QVERIFY(!BodyState(copy).isEmpty());
}

void TestBodyDefinition::refusedFilesLeaveTheBody_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    // The message carries the name read from the first line, so it is empty when the file is. A
    // FRAME line with no points after it does not count as a frame.
    QTest::newRow("unequal frames") << "Pod\n" + FrameBlock(0, 5) + FrameBlock(1, 4)
                                    << "Error reading Pod\nFrames have different number of side points";
    QTest::newRow("empty") << QByteArray() << "Error reading \nNo frame found";
    QTest::newRow("a name only") << QByteArray("Pod") << "Error reading Pod\nNo frame found";
    QTest::newRow("empty frames") << QByteArray("Pod\nFRAME\nFRAME\nOFFSET\n1 2 3\n") << "Error reading Pod\nNo frame found";
    // Finite, but beyond what the body record holds and the inertia survives.
    const QString far = "Error reading Pod\nA point lies farther than 1e+06 m from the origin";
    QTest::newRow("a point 3e116 m out") << QByteArray("Pod\nFRAME\n0 0 0\n0 3e116 -0.01\n") << far;
    // No written coordinate is large here. Only the sum with the offset, 0 + 2e6 m at factor 1,
    // passes the limit, so the check has to see the final positions.
    QTest::newRow("an offset of 2000 km") << "Pod\nOFFSET\n2e6 0 0\n" + FrameBlock(0, 3) << far;
}

void TestBodyDefinition::refusedFilesLeaveTheBody()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    Body body;
    body.name = QStringLiteral("kept");
    // The state includes the name, so a reader that set "Pod" before finding the fault would fail
    // the comparison at the end.
    const QByteArray before = BodyState(body);
    const Imported r = ImportBytes(body, file);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(BodyState(body), before);
}

void TestBodyDefinition::oddTextReadsSafely_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("points");
    QTest::newRow("BOM") << "\xEF\xBB\xBFPod\n" + FrameBlock(0, 3) + FrameBlock(1, 3) << true << 2 << 3;
    QTest::newRow("Latin-1 name") << "Fuselage \xE9\n" + FrameBlock(0, 3) << true << 1 << 3;
    // A lone CR does not end a line for QTextStream, so the whole text is taken as the name and no
    // frame is found.
    QTest::newRow("lone CR") << QByteArray("Pod\rFRAME\r0 0 0\r0 0 1\r") << false << 0 << 0;
    // A line that is not exactly three finite numbers closes the block. The valid point after it
    // then belongs to no frame, which leaves one point and not two.
    QTest::newRow("decimal commas end the block") << QByteArray("Pod\nFRAME\n0 0 0\n0,5 0 1\n1 0 1\n") << true << 1 << 1;
    QTest::newRow("nan ends the block") << QByteArray("Pod\nFRAME\n0 0 0\nnan 0 1\n1 0 1\n") << true << 1 << 1;
    // The "0 0 0" after the commented keyword lies outside any block and is skipped, so only the
    // frame at x = 2 counts.
    QTest::newRow("commented keyword") << "Pod\n# FRAME\n0 0 0\n" + FrameBlock(2, 2) << true << 1 << 2;
    QTest::newRow("keyword on the last line") << "Pod\n" + FrameBlock(0, 2) + "OFFSET" << true << 1 << 2;
    QTest::newRow("nan offset ignored") << "Pod\nOFFSET\nnan 0 0\n" + FrameBlock(0, 2) << true << 1 << 2;
    QTest::newRow("four numbers are no point") << QByteArray("Pod\nFRAME\n0 0 0\n1 2 3 4\n") << true << 1 << 1;
}

void TestBodyDefinition::oddTextReadsSafely()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ok);
    QFETCH(int, frames);
    QFETCH(int, points);
    Body body;
    const Imported r = ImportBytes(body, file);
    QCOMPARE(r.ok, ok);
    // A refused file has no counts to check; the zeros in its row are only fillers.
    if (!ok) return;
    QCOMPARE(body.FrameCount(), frames);
    QCOMPARE(body.SideLineCount(), points);
    QVERIFY(!body.name.isEmpty());
    QVERIFY(!body.name.startsWith(QChar(0xFEFF)));
    for (const Frame *f : std::as_const(body.splineSurface.frames)) QVERIFY(std::isfinite(f->position.x));
    // The value of the point is not checked. The call has to cope with bodies as small as one
    // frame of one point.
    Vector3d p;
    body.GetPoint(0.5, 0.5, true, p);
}

void TestBodyDefinition::exportDefinitionFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Body body;
    QString last = QStringLiteral("/start");
    QStringList asked;
    auto ask = [&](const QString &path) {
        return [&, path](const QString &caption, const QString &start, const QString &filter) {
            asked << caption << start << filter;
            return path;
        };
    };
    // Cancelled: nothing happens.
    QVERIFY(!body.ExportDefinition(ask(QString()), last, 1000.0));
    QCOMPARE(asked, (QStringList{QStringLiteral("Export Body Definition"), QStringLiteral("/start"),
                                 QStringLiteral("Text Format (*.txt)")}));
    QCOMPARE(last, QStringLiteral("/start"));

    // A file that cannot be opened is reported.
    {
        WarningRecorder warnings;
        // The directory "missing" is never created, so opening the file must fail.
        const QString bad = dir.path() + QStringLiteral("/missing/pod.txt");
        QVERIFY(!body.ExportDefinition(ask(bad), last, 1000.0));
        QCOMPARE(warnings.titles, QStringList{QStringLiteral("Warning")});
        QVERIFY(warnings.texts.value(0).contains(bad));
    }

    const QString path = dir.path() + QStringLiteral("/pod.txt");
    QVERIFY(body.ExportDefinition(ask(path), last, 1000.0));
    // What is remembered is the directory of the file, not its full path, and it changed only
    // after a successful export.
    QCOMPARE(last, dir.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    Body back;
    QVERIFY(back.ImportDefinition(in, 1000.0));
    QCOMPARE(back.FrameCount(), 7);
    QVERIFY(std::fabs(back.GetFrame(2)->points[2].y - 0.037) < 1e-10);
}

void TestBodyDefinition::geometryExportLayout()
{
    Body body;
    body.name = QStringLiteral("Pod");
    QString text;
    QTextStream out(&text);
    body.ExportGeometry(out, 1, 1000.0, 3, 2, QStringLiteral("mm"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("Pod"), QString(), QStringLiteral("Right Surface Points"),
                                           QStringLiteral("        x(mm)          y(mm)          z(mm)")}));
    QCOMPARE(lines[4], QStringLiteral("  Cross Section   1"));
    QCOMPARE(lines[5], QStringLiteral("     -100.000          0.000        -12.400"));
    QCOMPARE(lines[8], QStringLiteral("  Cross Section   2"));
    QCOMPARE(lines[12], QStringLiteral("  Cross Section   3"));
    // Four heading lines, then three sections of four lines (title, two points, blank). The last 3
    // are two more blank lines and the empty piece that split leaves after the final line end.
    QCOMPARE(lines.size(), 4 + 3 * 4 + 3);
    QVERIFY(text.endsWith(QStringLiteral("\n\n\n\n")));
}

void TestBodyDefinition::geometryExportIsCsv()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) QSKIP("no python3 for a stock CSV reader");
    Body body;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/pod.csv");
    {
        // The stream is declared after the file and so is destroyed first, which flushes its text
        // before the file closes. Python must not start until this block has ended.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        body.ExportGeometry(out, 2, 1000.0, 47, 37, QStringLiteral("mm"));
    }
    // Every row of three fields is a point of three numbers; 47 sections of 37 points.
    const char *script = "import csv, sys\n"
                         "rows = [r for r in csv.reader(open(sys.argv[1], newline='')) if r]\n"
                         "pts = [r for r in rows if len(r) == 3 and not r[0].strip().startswith('x(')]\n"
                         "secs = [r for r in rows if r[0].strip() == 'Cross Section']\n"
                         "[float(v) for r in pts for v in r]\n"
                         "print(len(pts), len(secs), [int(s[1]) for s in secs][-1])\n";
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
    QVERIFY(p.waitForFinished(20000));
    // The script calls float on every field of every point row, so a field that is no number
    // raises an error and gives a non-zero exit code.
    QCOMPARE(p.exitCode(), 0);
    // 47 * 37 = 1739 points, 47 section rows, and 47 as the number of the last section.
    QCOMPARE(QString::fromLatin1(p.readAllStandardOutput()).trimmed(), QStringLiteral("1739 47 47"));
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBodyDefinition)
#include "test_bodydefinition.moc"
