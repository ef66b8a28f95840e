// A graph's look in the settings store, and the text and CSV export of its curves.

#include "graph/CCurve.h"
#include "graph/QGraph.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// On failure the result is a message naming the path, not an empty array. A missing file therefore
// can't equal an empty one, and the failed comparison prints the reason. The file is opened
// without QIODevice::Text, so the bytes come back as stored.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<cannot read ") + path.toUtf8() + ">";
    return f.readAll();
}

// Every element that the settings record holds, as one comparable list.
QVariantList look(const QGraph &g)
{
    // The position in this list is the number that a failed round trip reports. It holds 37
    // entries: 0 to 8 are axis, titles and fonts, 9 to 16 the major grids, 17 to 28 the minor
    // grids, 29 to 36 border, background, inversion and variables.
    QVariantList v;
    // The grid getters fill these by reference, so each set has to be appended before the next
    // call overwrites it.
    bool show = false, autoUnit = false;
    QColor c;
    int style = 0, width = 0;
    double unit = 0;
    v << g.GetAxisColor() << g.GetAxisStyle() << g.GetAxisWidth() << g.GetTitleColor()
      << g.GetLabelColor() << g.GetTitleFont().family() << g.GetTitleFont().pointSize()
      << g.GetLabelFont().family() << g.GetLabelFont().pointSize();
    g.GetXMajGrid(show, c, style, width);
    v << show << c << style << width;
    g.GetYMajGrid(show, c, style, width);
    v << show << c << style << width;
    g.GetXMinGrid(show, autoUnit, c, style, width, unit);
    v << show << autoUnit << c << style << width << unit;
    g.GetYMinGrid(show, autoUnit, c, style, width, unit);
    v << show << autoUnit << c << style << width << unit;
    v << g.GetBorderColor() << g.GetBorderStyle() << g.GetBorderWidth() << g.GetBorder()
      << g.GetBackColor() << g.GetInverted() << g.GetXVariable() << g.GetYVariable();
    return v;
}

// Three curves of 3, 1 and 0 points; the empty one is hidden too.
void fillExportGraph(QGraph &g)
{
    g.SetXTitle("alpha");
    CCurve *cl = g.AddCurve();
    cl->SetCurveName("Cl");
    // Eight digits are more than the export keeps: this value comes out as 1.234568e+07. The 1e-7
    // below covers a negative exponent.
    cl->AppendPoint(0.5, 12345678);
    cl->AppendPoint(1, -0.25);
    cl->AppendPoint(2, 1e-7);
    CCurve *cd = g.AddCurve();
    cd->SetCurveName("Cd");
    cd->AppendPoint(3, 4);
    // Even empty and hidden, this curve keeps its name and its columns in the export, so neither
    // state may be used to skip it.
    CCurve *none = g.AddCurve();
    none->SetCurveName("none");
    none->SetVisible(false);
}

} // namespace

// Each slot builds its own graphs and file names, so the slots don't depend on their order. The
// first three cover loading and saving, the others the export.
class TestGraphSettings : public QObject
{
    Q_OBJECT

private slots:
    void roundTripRestoresEveryKey();
    void missingGroupGivesStoredDefaults();
    void oddStoredValues();
    void exportMatchesExpectedFile_data();
    void exportMatchesExpectedFile();
    void csvParsesAsPlainCsv();
    void exportWithoutCurves();
    void exportStopsAtCapacity();

private:
    // One directory serves all slots and is deleted, with its files, when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestGraphSettings::roundTripRestoresEveryKey()
{
    QVERIFY(m_dir.isValid());
    const QString ini = m_dir.filePath("roundtrip.ini");

    QGraph a;
    a.SetGraphName("Polar Graph");
    // Every colour below has its own three numbers, so a component read back under another
    // element's key is noticed.
    a.SetAxisData(2, 3, QColor(11, 12, 13));
    a.SetTitleColor(QColor(21, 22, 23));
    a.SetLabelColor(QColor(31, 32, 33));
    QFont tf("DejaVu Serif");
    tf.setPointSize(11);
    tf.setBold(true); // not stored
    a.SetTitleFont(tf);
    QFont lf("DejaVu Sans Mono");
    lf.setPointSize(9);
    a.SetLabelFont(lf);
    a.SetXMajGrid(false, QColor(41, 42, 43), 3, 2);
    a.SetYMajGrid(false, QColor(51, 52, 53), 4, 3);
    a.SetXMinGrid(true, false, QColor(61, 62, 63), 0, 2, 0.25);
    a.SetYMinGrid(true, false, QColor(71, 72, 73), 3, 4, 0.125);
    a.SetBorderColor(QColor(81, 82, 83));
    a.SetBorderStyle(1);
    a.SetBorderWidth(5);
    a.SetBorder(false);
    a.SetBackColor(QColor(91, 92, 93));
    a.SetInverted(true);
    a.SetVariables(7, 9);
    {
        // The QSettings object lives only in this block: its destructor writes pending keys to the
        // file before the next block opens it.
        QSettings s(ini, QSettings::IniFormat);
        a.SaveSettings(&s);
        s.beginGroup("Polar Graph");
        // The 37 entries of look() include 9 colours, stored as three keys each: 28 + 27 = 55.
        QCOMPARE(s.childKeys().size(), 55);
        s.endGroup();
        QCOMPARE(s.childGroups(), QStringList{"Polar Graph"});
    }

    QGraph b;
    // The graph name is the group that is read, so it has to match the name used for saving.
    b.SetGraphName("Polar Graph");
    b.SetWindow(-3, 3, -1, 1);
    b.SetXTitle("x");
    b.SetMargin(25);
    {
        QSettings s(ini, QSettings::IniFormat);
        b.LoadSettings(s);
    }
    const QVariantList expected = look(a);
    const QVariantList actual = look(b);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(actual[i] == expected[i],
                 qPrintable(QString("element %1: %2 instead of %3")
                                .arg(i).arg(actual[i].toString(), expected[i].toString())));
    QVERIFY(!b.GetTitleFont().bold()); // only family and size come back
    // The ranges, titles and margin are not part of the record.
    QCOMPARE(b.GetXMin(), -3.0);
    QCOMPARE(b.GetXTitle(), QString("x"));
    QCOMPARE(b.GetMargin(), 25);
}

void TestGraphSettings::missingGroupGivesStoredDefaults()
{
    QVERIFY(m_dir.isValid());
    // This file is never created. QSettings treats a missing ini file as an empty one, so every
    // key falls back to its default.
    QSettings s(m_dir.filePath("empty.ini"), QSettings::IniFormat);
    QGraph g;
    g.SetGraphName("Never Saved");
    // A step unlike the default shows that loading overwrites it: the absent key gives 0.01, not
    // the 0.3 set here.
    g.SetXMinorUnit(0.3);
    g.LoadSettings(s);

    const QColor white(255, 255, 255);
    QCOMPARE(g.GetAxisColor(), white);
    QCOMPARE(g.GetTitleColor(), white);
    QCOMPARE(g.GetLabelColor(), white);
    QCOMPARE(g.GetAxisStyle(), 0);
    QCOMPARE(g.GetAxisWidth(), 1);
    // QFont::family() returns the requested name, so the check holds where this font isn't
    // installed.
    QCOMPARE(g.GetTitleFont().family(), QString("Comic Sans MS"));
    QCOMPARE(g.GetTitleFont().pointSize(), 8);
    QCOMPARE(g.GetLabelFont().family(), QString("Comic Sans MS"));
    QCOMPARE(g.GetLabelFont().pointSize(), 8);

    bool show = false, autoUnit = false;
    QColor c;
    int style = 0, width = 0;
    double unit = 0;
    g.GetXMajGrid(show, c, style, width);
    QVERIFY(show);
    QCOMPARE(c, QColor(90, 90, 90));
    QCOMPARE(style, 1);
    QCOMPARE(width, 1);
    g.GetYMinGrid(show, autoUnit, c, style, width, unit);
    QVERIFY(!show);
    QVERIFY(autoUnit);
    QCOMPARE(c, QColor(50, 50, 50));
    QCOMPARE(style, 2);
    QCOMPARE(width, 1);
    QCOMPARE(unit, 0.01);
    g.GetXMinGrid(show, autoUnit, c, style, width, unit);
    QCOMPARE(unit, 0.01);

    QCOMPARE(g.GetBorderColor(), QColor(200, 200, 200));
    QCOMPARE(g.GetBorderStyle(), 0);
    QCOMPARE(g.GetBorderWidth(), 2);
    QVERIFY(g.GetBorder());
    QCOMPARE(g.GetBackColor(), QColor(0, 20, 20));
    QVERIFY(!g.GetInverted());
    QCOMPARE(g.GetXVariable(), 1);
    QCOMPARE(g.GetYVariable(), 0);
    QVERIFY(s.childGroups().isEmpty()); // loading writes nothing
}

void TestGraphSettings::oddStoredValues()
{
    QVERIFY(m_dir.isValid());
    const QString ini = m_dir.filePath("odd.ini");
    {
        // The text is written by hand to get values that SaveSettings() would hardly produce. The
        // block closes the file before QSettings reads it.
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write("[Odd]\n"
                "AxisColorRed=300\nAxisColorGreen=-1\nAxisColorBlue=abc\n"
                "AxisWidth=wide\n"
                "XMinGridUnit=0\nYMinGridUnit=-2\n"
                "BorderStyle=9\n"
                "XVariable=99\n");
    }
    QGraph g;
    g.SetGraphName("Odd");
    // These two steps mark what was there before loading. The stored 0 and -2 are no usable steps,
    // so 0.3 and 0.4 must survive.
    g.SetXMinorUnit(0.3);
    g.SetYMinorUnit(0.4);
    QSettings s(ini, QSettings::IniFormat);
    // Traced through: red 300 is cut to 255, green -1 is raised to 0, and blue "abc" reads as 0.
    g.LoadSettings(s);
    // Colour components are kept within 0..255 so the colour stays valid; a value that does not
    // convert reads as 0.
    QCOMPARE(g.GetAxisColor(), QColor(255, 0, 0));
    QVERIFY(g.GetAxisColor().isValid());
    // The default width of 1 applies only when the key is absent; a present but unreadable value
    // gives 0.
    QCOMPARE(g.GetAxisWidth(), 0);
    QCOMPARE(g.GetXMinorUnit(), 0.3);
    QCOMPARE(g.GetYMinorUnit(), 0.4);
    // Style and variable number, unlike the colours, are not limited on loading.
    QCOMPARE(g.GetBorderStyle(), 9); // drawn as a solid line
    QCOMPARE(g.GetXVariable(), 99);
}

void TestGraphSettings::exportMatchesExpectedFile_data()
{
    // Qt Test runs the test once for each row. Layout 1 is the padded text, layout 2 the CSV.
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << 1 << "export.txt";
    QTest::newRow("csv") << 2 << "export.csv";
}

void TestGraphSettings::exportMatchesExpectedFile()
{
    QFETCH(int, layout);
    QFETCH(QString, expected);
    QVERIFY(m_dir.isValid());
    QGraph g;
    fillExportGraph(g);
    const QString path = m_dir.filePath("out_" + expected);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    g.ExportToFile(f, layout);
    // ExportToFile() takes an open file and closes it. Closing also flushes the buffer, without
    // which the read below could come up short.
    QVERIFY(!f.isOpen());
    const QByteArray got = readAll(path);
    const QByteArray want = readAll(QString(PLUMO_TEST_DATA) + "/" + expected);
    // Comparing line by line first makes a failure show the differing line. The loop stops at the
    // shorter file, so a mere difference in length is left to the last comparison.
    if (got != want) {
        const QList<QByteArray> g1 = got.split('\n'), w1 = want.split('\n');
        for (int i = 0; i < qMin(g1.size(), w1.size()); ++i)
            QCOMPARE(QString::fromUtf8(g1[i]), QString::fromUtf8(w1[i]));
    }
    QCOMPARE(got, want);
}

void TestGraphSettings::csvParsesAsPlainCsv()
{
    QVERIFY(m_dir.isValid());
    QGraph g;
    fillExportGraph(g);
    const QString path = m_dir.filePath("parse.csv");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    g.ExportToFile(f, 2);

    // A plain reader: fields split at commas, no quoting; numbers padded with blanks. Each
    // curve takes three fields (x, y, a blank one), and one blank field ends every line.
    QList<QStringList> rows;
    // Splitting text that ends in a newline gives one more, empty entry, which is why the last two
    // rows are both empty.
    for (const QByteArray &line : readAll(path).split('\n')) {
        QStringList fields;
        for (const QString &field : QString::fromUtf8(line).split(',')) fields << field.trimmed();
        rows.append(fields);
    }
    QCOMPARE(rows.size(), 6); // header, 3 data lines, the empty line, and nothing after it
    // Every data line has 3 x 3 + 1 = 10 fields. The longest curve sets the number of lines, and
    // shorter ones leave blanks to keep the columns aligned.
    const QList<QStringList> expected = {
        {"alpha", "Cl", "", "alpha", "Cd", "", "alpha", "none", "", ""},
        {"0.5", "1.234568e+07", "", "3", "4", "", "", "", "", ""},
        {"1", "-0.25", "", "", "", "", "", "", "", ""},
        {"2", "1e-07", "", "", "", "", "", "", "", ""},
        {""},
        {""},
    };
    QCOMPARE(rows, expected);
    const QList<double> values = {0.5, 12345678, 3, 4, 1, -0.25, 2, 1e-7};
    QList<double> parsed;
    // Rows 1 to 3 skip the header. Blank fields fail to convert and drop out, which leaves the
    // eight numbers in reading order.
    for (int k = 1; k <= 3; ++k)
        for (const QString &field : rows[k]) {
            bool ok = false;
            const double v = field.toDouble(&ok);
            if (ok) parsed << v;
        }
    QCOMPARE(parsed.size(), values.size());
    // The tolerance is relative because the sizes differ so much: 12345678 may be off by about 12
    // and is off by 2, while 1e-7 is still checked to six digits.
    for (int i = 0; i < values.size(); ++i)
        QVERIFY(qAbs(parsed[i] - values[i]) <= 1e-6 * qAbs(values[i]));
}

void TestGraphSettings::exportWithoutCurves()
{
    QVERIFY(m_dir.isValid());
    for (int layout : {1, 2}) {
        QGraph g;
        const QString path = m_dir.filePath(QString("nocurve%1").arg(layout));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        g.ExportToFile(f, layout);
        // What remains is an empty header line and the closing blank line, in both layouts.
        QCOMPARE(readAll(path), QByteArray("\n\n"));
    }
}

void TestGraphSettings::exportStopsAtCapacity()
{
    QVERIFY(m_dir.isValid());
    QGraph g;
    CCurve *c = g.AddCurve();
    for (int i = 0; i < 1200; ++i) c->AppendPoint(i, i);
    // The count now lies far beyond the 1200 appended points, so an export that went by it alone
    // would read past them.
    c->n = 4000; // an owner writing a bad count directly
    const QString path = m_dir.filePath("full.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    g.ExportToFile(f, 1);
    const QList<QByteArray> lines = readAll(path).split('\n');
    // Every stored point is written, none beyond them whatever the count says.
    QCOMPARE(lines.size(), 1 + 1200 + 2);
    QCOMPARE(lines[1200].trimmed(), QByteArray("1199") + QByteArray(14, ' ') + "1199");
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestGraphSettings)
#include "test_settings.moc"
