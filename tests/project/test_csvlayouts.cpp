// The CSV files of a wing polar and of a body's surface points read by Python's csv module, as a
// spreadsheet would read them.
#include "core/OutputSettings.h"
#include "foil/Polar.h"
#include "plane/Body.h"
#include "plane/WPolar.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// Runs script on text saved as a file; returns what it prints, or fails the test.
QString python(const QString &text, const QString &script)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The message matches none of the expected results, so the caller's QCOMPARE fails and shows
    // it.
    if (exe.isEmpty())
        return QStringLiteral("no python");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("f.csv")));
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("no file");
    f.write(text.toUtf8());
    // Closed before Python starts, so that the buffered bytes have reached the file. The directory
    // is deleted when dir goes out of scope, which is why the process is waited for in this
    // function.
    f.close();
    QProcess p;
    p.start(exe, {QStringLiteral("-c"), script, f.fileName()});
    p.waitForFinished(20000);
    // A failed assert in the script ends Python with a non-zero code; its traceback is returned
    // and so appears in the QCOMPARE message.
    if (p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

// Each test exports to a string and hands it to python() with a script that asserts on the rows
// and prints a short summary. QCOMPARE sees only that summary, or the traceback if an assert
// failed.
class TestCsvLayouts : public QObject
{
    Q_OBJECT

private slots:
    void wingPolar()
    {
        WPolar p;
        p.ufoName = QStringLiteral("Wing, with a comma");
        p.polarName = QStringLiteral("T1");
        // The angles run from -3 to 3 in steps of 1. The constant speed 12.0 is expected back in
        // field 10 of the last row.
        for (int i = 0; i < 7; ++i)
            p.AddPoint(-3.0 + i, 0.1 * i, 0.001, 0.01, 0.0, -0.01 * i, 0.0, 0.0, 0.0, 0.0, 0.0, 12.0, 0.07);
        QString text;
        QTextStream out(&text);
        p.Export(out, 2);
        out.flush();
        // Blank lines are dropped and the title row is found by its first field, stripped in case
        // it is padded. Every row after it must have exactly 12 fields.
        const QString result = python(text, QStringLiteral(R"(
import csv, sys
rows = [r for r in csv.reader(open(sys.argv[1], encoding='utf-8')) if r]
start = [i for i, r in enumerate(rows) if r[0].strip() == 'alpha'][0]
data = rows[start + 1:]
assert all(len(r) == 12 for r in data), data
print(len(data), [float(r[0]) for r in data][:2], float(data[-1][10]))
)"));
        QCOMPARE(result, QStringLiteral("7 [-3.0, -2.0] 12.0"));
    }

    // Every row a reader gets: no padded field, no rule row, the text layout's column titles, and
    // the wing polar's speed line with the range of a stability polar's points.
    void polarsReadAsPlainCsv_data()
    {
        QTest::addColumn<bool>("wing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("foil polar") << false
                                    << "['alpha', 'CL', 'CD', 'CDp', 'Cm', 'Top Xtr', 'Bot Xtr', 'Cpmin', 'Chinge', 'XCp'] 3 "
                                       "['Calculated polar for:', 'NACA, 2412']";
        // A stability polar has 30 columns: 12 up to XCP, then 18 more from Ctrl on.
        QTest::newRow("stability polar") << true
                                         << "['alpha', 'CL', 'ICd', 'PCd', 'TCd', 'CY', 'Cm', 'Rm', 'Ym', 'IYm', 'QInf', 'XCP', "
                                            "'Ctrl', 'XNP', 'Long1.re', 'Long1.im', 'Long2.re', 'Long2.im', 'Long3.re', "
                                            "'Long3.im', 'Long4.re', 'Long4.im', 'Lat1.re', 'Lat1.im', 'Lat2.re', 'Lat2.im', "
                                            "'Lat3.re', 'Lat3.im', 'Lat4.re', 'Lat4.im'] 3 "
                                            "['Freestream speed :', '10.700 to 12.100', 'm/s']";
    }

    void polarsReadAsPlainCsv()
    {
        QFETCH(bool, wing);
        QFETCH(QString, expected);
        QString text;
        QTextStream out(&text);
        if (wing) {
            WPolar p;
            p.polarType = WPolar::Stability;
            p.ufoName = QStringLiteral("Plane");
            // The speeds are out of order and the first is neither the lowest nor the highest, so
            // the expected range 10.700 to 12.100 cannot be read off the first point added.
            for (double v : {11.4, 10.7, 12.1})
                p.AddPoint(v - 10.0, 0.3, 0.01, 0.005, 0, 0, 0, 0, 0, 0, 0, v, 0.1);
            p.Export(out, 2);
        } else {
            Polar p;
            // The comma tests the quoting: the expected heading row holds the whole name as one
            // field.
            p.foilName = QStringLiteral("NACA, 2412");
            for (int i = 0; i < 3; ++i)
                p.InsertResult(i, 0.01, 0.005, 0.1 * i, -0.01, 0.6, 0.9, 0.0, -0.5, 2e5, 0.25);
            p.Export(out, 2);
        }
        out.flush();
        // NaN is the one float unequal to itself, so float(f) == float(f) rejects it. Data rows
        // must also be as long as the title row, and named[0] is the first heading row that
        // matches.
        const QString result = python(text, QStringLiteral(R"(
import csv, sys
rows = [r for r in csv.reader(open(sys.argv[1], encoding='utf-8')) if r]
for r in rows:
    assert all(f == f.strip() for f in r), r
    assert not any(f.startswith('__') or f.startswith('--') for f in r), r
start = [i for i, r in enumerate(rows) if r[0] == 'alpha'][0]
data = rows[start + 1:]
assert all(len(r) == len(rows[start]) and all(float(f) == float(f) for f in r) for r in data), data
named = [r for r in rows[:start] if r[0] in ('Calculated polar for:', 'Freestream speed :')]
print(rows[start], len(data), named[0])
)"));
        QCOMPARE(result, expected);
    }

    void bodyGeometry()
    {
        Body body;
        QString text;
        QTextStream out(&text);
        body.ExportGeometry(out, 2, 1000.0, 5, 4, QStringLiteral("mm"));
        out.flush();
        Vector3d last;
        // The far end of both parameters, expected to be the last point written. It is unscaled,
        // so the comparison multiplies it by the 1000 given to the export.
        body.GetPoint(1.0, 1.0, true, last);
        // After three heading rows, the section titles are counted and every other row must hold
        // three numbers, 5 x 4 = 20 points in all.
        const QString result = python(text, QStringLiteral(R"(
import csv, sys
rows = [r for r in csv.reader(open(sys.argv[1], encoding='utf-8')) if r]
sections, points = 0, []
for r in rows[3:]:
    if r[0].strip() == 'Cross Section':
        sections += 1
        continue
    assert len(r) == 3, r
    points.append([float(v) for v in r])
assert len(points) == 5 * 4, len(points)
print(sections, '%.3f %.3f' % (points[-1][0], points[-1][2]))
)"));
        QCOMPARE(result, QStringLiteral("5 %1 %2").arg(last.x * 1000.0, 0, 'f', 3).arg(last.z * 1000.0, 0, 'f', 3));
    }
};

QTEST_GUILESS_MAIN(TestCsvLayouts)
#include "test_csvlayouts.moc"
