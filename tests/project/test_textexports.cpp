// The text exports: the polar-points and boundary-layer files against fixtures typed from their
// layouts, every CSV export read by Python's csv module against its text layout, the layout
// rule of file names, and file names made from object names.

#include "project/TextExports.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace TextExports;

namespace {

// Fixed text passed to the writers, so the bytes compared with the fixtures do not depend on the
// build that runs the test.
const QString version = QStringLiteral("Plumo v6.09.06");

// Reads the file raw, with no newline translation, so line endings count in the comparison. A file
// that cannot be opened yields an empty array, which fixtures() rejects before comparing.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(PLUMO_TEST_DATA "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two points of one polar, the second inviscid, and a point of another polar between them.
struct PointsSample
{
    Polar polar;
    OpPoint viscous, other, inviscid;
    // Holds pointers to this object's own members, so a copy of the sample would still point into
    // the original. Build a new one where it is needed.
    QList<OpPoint *> list{&viscous, &other, &inviscid};

    PointsSample()
    {
        polar.foilName = QStringLiteral("NACA 2412");
        polar.polarName = QStringLiteral("T1");
        for (OpPoint *o : list) {
            o->foilName = polar.foilName;
            o->polarName = polar.polarName;
            o->reynolds = 200000.0;
            o->nCrit = 9.0;
        }
        // Has to follow the loop, which gave all three points the polar's own name. The different
        // name is what makes this point foreign to the polar, and its place in the middle of the
        // list tests that skipping it does not disturb the points around it.
        other.polarName = QStringLiteral("T2");
        viscous.viscous = true;
        viscous.alpha = 2.0;
        viscous.cd = 0.0123;
        viscous.cl = 0.45;
        viscous.cm = -0.052;
        viscous.xtr1 = 0.6;
        viscous.xtr2 = 0.95;
        viscous.teHingeMoment = -0.0012;
        viscous.cpMin = -1.2345;
        viscous.n = 3;
        const double cpi[] = {1.0, -0.5, 0.25}, cpv[] = {0.98, -0.45, 0.2};
        for (int i = 0; i < 3; ++i) {
            viscous.cpi[i] = cpi[i];
            viscous.cpv[i] = cpv[i];
            viscous.x[i] = 0.5 * i;
            viscous.qi[i] = 1.0 + 0.1 * i;
            viscous.qv[i] = 1.0 + 0.2 * i;
        }
        other.n = 3;
        // Has two surface values against three for the viscous point, so the export has to cope
        // with columns of unequal length.
        inviscid.alpha = -1.0;
        inviscid.n = 2;
        inviscid.cpi[0] = 0.9;
        inviscid.cpi[1] = -0.1;
    }
};

BLTable blSample()
{
    BLTable t;
    t.foilName = QStringLiteral("NACA 2412");
    t.alphaDeg = 2.0;
    t.reynolds = 200000.0;
    t.mach = 0.0;
    t.nCrit = 9.0;
    // One row on top against two at the bottom, so the two sides cannot be written as if they had
    // equal length.
    t.top = {{0.0123456, 2.5, 1.1, 0.00321, 0.0012, 3.2, 0.000456, 0.0002, 0.01}};
    t.bottom = {{0.5, 1.8, 0.95, -0.0001, 0.002, 0.05, 0.003, 0.001, 0.02},
                {1.05, 2.0, 1.0, 0.001, 0.003, 0.06, 0.004, 0.002, 0.03}};
    return t;
}

// Runs a writer against an in-memory stream and returns UTF-8 bytes, which can be compared with a
// fixture or saved to disk unchanged.
template<class Writer> QByteArray written(Writer write)
{
    QString s;
    QTextStream out(&s);
    write(out);
    out.flush();
    return s.toUtf8();
}

} // namespace

// Qt Test runs each private slot as a test, and calls the slot of the same name ending in _data
// first to fill its table of rows.
class TestTextExports : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void csvReadsBack();
    void layoutForPath_data();
    void layoutForPath();
    void safeFileNames_data();
    void safeFileNames();
};

void TestTextExports::fixtures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("polar points, text") << "points" << int(Text) << fixture("polar_points.txt");
    QTest::newRow("polar points, CSV") << "points" << int(Csv) << fixture("polar_points.csv");
    QTest::newRow("boundary layer, text") << "bl" << int(Text) << fixture("bl_results.txt");
    QTest::newRow("boundary layer, CSV") << "bl" << int(Csv) << fixture("bl_results.csv");
}

void TestTextExports::fixtures()
{
    QFETCH(QString, kind);
    QFETCH(int, layout);
    QFETCH(QByteArray, expected);
    // Makes a missing or unreadable fixture fail here, rather than as a puzzling difference in the
    // output.
    QVERIFY(!expected.isEmpty());
    PointsSample s;
    const QByteArray got = kind == "points"
                               ? written([&](QTextStream &out) { WritePolarOpps(out, version, "NACA 2412", s.polar, s.list, layout); })
                               : written([&](QTextStream &out) { WriteBLFile(out, version, blSample(), layout); });
    QCOMPARE(got, expected);
}

void TestTextExports::csvReadsBack()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The QFile closes when the lambda returns, so the bytes are on disk before Python is started.
    auto save = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };

    PointsSample s;
    Polar speed, angle;
    speed.foilName = angle.foilName = QStringLiteral("NACA 2412");
    angle.polarType = Polar::FixedAngle;
    for (int i = 0; i < 3; ++i) {
        // The first argument runs -2, -1, 0. The middle point takes 999.0 where its neighbours
        // take 0.5, so one row carries a much larger number than the rest.
        speed.InsertResult(-2.0 + i, 0.01 + 0.001 * i, 0.004, 0.2 * i, -0.05, i == 1 ? 999.0 : 0.5, 0.9, -0.001, -1.2,
                           1e6, 0.25);
        // Here the first argument stays at 4.0 and the tenth runs 1e5, 2e5, 3e5, the reverse of
        // the polar above.
        angle.InsertResult(4.0, 0.01, 0.004, 0.5, -0.05, 0.5, 0.9, -0.001, -1.2, 1e5 * (i + 1), 0.25);
    }
    // Both layouts of an export share a base name and differ only in extension, which lets the
    // script pair them up in the folder.
    for (int layout : {int(Text), int(Csv)}) {
        const QString ext = layout == Text ? QStringLiteral(".txt") : QStringLiteral(".csv");
        save("polar_speed" + ext, written([&](QTextStream &out) { speed.Export(out, layout); }));
        save("polar_angle" + ext, written([&](QTextStream &out) { angle.Export(out, layout); }));
        save("opp" + ext, written([&](QTextStream &out) { s.viscous.ExportDistribution(out, version, layout, false); }));
        save("points" + ext,
             written([&](QTextStream &out) { WritePolarOpps(out, version, "NACA 2412", s.polar, s.list, layout); }));
        save("bl" + ext, written([&](QTextStream &out) { WriteBLFile(out, version, blSample(), layout); }));
    }

    QProcess check;
    check.start(python, {QStringLiteral(PLUMO_TEST_DATA "/check_csv_exports.py"), dir.path()});
    // Also false if Python could not be started, not only when the 30 seconds run out.
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
    // Exit code 0 alone would also pass a script that found nothing to compare, so its output must
    // name all five exports. A new export saved above needs its name added here.
    QVERIFY(check.readAllStandardOutput().contains("bl, opp, points, polar_angle, polar_speed"));
}

void TestTextExports::layoutForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("layout");
    QTest::newRow("txt") << "/tmp/a.txt" << int(Text);
    QTest::newRow("csv") << "/tmp/a.csv" << int(Csv);
    // The match is case-sensitive.
    QTest::newRow("capital CSV") << "/tmp/a.CSV" << int(Text);
    // The extension need not come last: ".csv" found further along the path is enough.
    QTest::newRow("csv earlier in a txt path") << "/tmp/a.csv.txt" << int(Csv);
    // A match at position 0 does not count, as there is no name before it.
    QTest::newRow("csv at the start") << ".csv" << int(Text);
    QTest::newRow("no extension") << "polar" << int(Text);
}

void TestTextExports::layoutForPath()
{
    QFETCH(QString, path);
    QFETCH(int, layout);
    QCOMPARE(LayoutForPath(path), layout);
}

void TestTextExports::safeFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("part");
    QTest::newRow("plain") << "NACA 2412_T1_Re0.200_M0.00_N9.0" << "NACA 2412_T1_Re0.200_M0.00_N9.0";
    QTest::newRow("slash") << "a/b" << "a b";
    QTest::newRow("backslash") << "a\\b" << "a b";
    // Each pair of dots becomes one underscore and each slash a space, so "../../" turns into "_ _
    // ".
    QTest::newRow("parent") << "../../etc/x" << "_ _ etc x";
    // Pairs are taken from the left: the first two dots become "_" and the third, now single,
    // stays.
    QTest::newRow("dots") << "a...b" << "a_.b";
    // The null character is appended as a QChar because one inside the literal would end the
    // string there.
    QTest::newRow("control characters") << QString("a\nb\tc") + QChar(0) + "d" << "a b c d";
}

void TestTextExports::safeFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, part);
    const QString got = SafeFileNamePart(name);
    QCOMPARE(got, part);
    // Whatever the name, the file stays inside the folder it is put in.
    const QString path = QDir::cleanPath(QStringLiteral("/export/") + got + QStringLiteral(".txt"));
    // cleanPath resolves any ".." left in the name, so a name that climbed out of the folder would
    // lose this prefix.
    QVERIFY(path.startsWith(QStringLiteral("/export/")));
    // The two slashes are those of "/export/" itself; a third would mean the name had opened a
    // subfolder.
    QCOMPARE(path.count(u'/'), 2);
}

QTEST_MAIN(TestTextExports)
#include "test_textexports.moc"
