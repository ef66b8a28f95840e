// The plumo-foil command-line driver: output, exit status and refusal of bad input.
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// What one driver run left behind. The exit code starts at -1, which matches no expected status,
// so a run that never finished fails the caller's first check.
struct Run
{
    int exitCode = -1;
    QByteArray out, err;
};

// Runs the driver to its end and collects both streams. Three outcomes stay apart in exitCode: the
// driver's own status after a normal exit, -2 after a crash, and -1 when it could not start or did
// not finish.
Run runDriver(const QStringList &args)
{
    QProcess p;
    p.start(PLUMO_FOIL_EXE, args);
    Run r;
    // waitForFinished returns false after 20 seconds and also when the program could not be
    // started, so both cases hand back the untouched Run with empty streams. The QProcess
    // destructor then kills a process that is still running.
    if (!p.waitForFinished(20000))
        return r;
    // After a crash exitCode() has no meaningful value, so exitStatus() is asked first.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Reads output that holds one JSON object per line. Blank lines, such as the one after the final
// newline, are skipped. A single line that is not an object empties the whole result, so the
// caller's check on the number of points fails instead of passing on the good lines.
QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> points;
    for (const QByteArray &line : out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError e;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &e);
        if (e.error != QJsonParseError::NoError || !doc.isObject())
            return {};
        points << doc.object();
    }
    return points;
}

} // namespace

// Each test starts the built program as a separate process and judges it by its exit status, its
// output streams and the files it writes. The statuses expected here are 0 for success, 1 when a
// point did not converge and 2 for a refusal or a failed write. Slots ending in _data feed rows to
// the slot of the same name without that ending.
class TestDriver : public QObject
{
    Q_OBJECT

private slots:
    void inviscidSweepAsJson();
    void liftSweepAndCpFile();
    void datFileInput();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void standardOutputIsChecked_data();
    void standardOutputIsChecked();
    void helpIsPrinted_data();
    void helpIsPrinted();
    void unconvergedPointGivesStatusOne();
    void viscousSweepConverges();
    void viscousCpFileAndIterationLimit();
    void modifiedFoilIsWrittenAndAnalysed();
};

// Without a boundary layer the lift is smooth and nearly linear in the angle, so each point can be
// held against a straight line instead of a stored reference figure.
void TestDriver::inviscidSweepAsJson()
{
    const Run r = runDriver({"--naca", "2412", "--inviscid", "--alpha", "-4:8:2", "--json"});
    QCOMPARE(r.exitCode, 0);
    const QList<QJsonObject> points = jsonLines(r.out);
    // Both ends of the range count: -4, -2, 0, 2, 4, 6 and 8 make (8 + 4) / 2 + 1 = 7 points.
    QCOMPARE(points.size(), 7);
    const QStringList keys = {"alpha", "cl", "cd", "cdp", "cm", "cpmin", "xcp", "xtr_top", "xtr_bottom",
                              "converged", "iterations", "ms"};
    // Lies far below the lift of the first point, so that point passes the rising test too: the
    // line used in the loop gives about 0.1208 * (-4 + 2.11) = -0.23 there.
    double previousCl = -10.0;
    for (int i = 0; i < points.size(); ++i) {
        const QJsonObject &p = points[i];
        for (const QString &k : keys)
            QVERIFY2(p.contains(k), qPrintable(k));
        // Small whole numbers survive the trip through JSON exactly. This matters at i = 2, where
        // the expected angle is 0 and QCOMPARE's relative tolerance leaves no room for a
        // difference.
        QCOMPARE(p["alpha"].toDouble(), -4.0 + 2.0 * i);
        QVERIFY(p["converged"].toBool());
        // At 4 degrees the line gives 0.1208 * 6.11 = 0.738, and the computed lift may differ from
        // it by 0.03.
        const double cl = p["cl"].toDouble();
        // thin-airfoil lift: about 0.11 per degree from about -2 degrees
        QCOMPARE_LE(std::fabs(cl - 0.1208 * (p["alpha"].toDouble() + 2.11)), 0.03);
        QVERIFY(cl > previousCl);
        previousCl = cl;
        // The moment of this camber is nose down, hence negative, and changes little with the
        // angle, so one pair of bounds serves the whole sweep.
        QVERIFY(p["cm"].toDouble() < -0.04 && p["cm"].toDouble() > -0.08);
    }
}

// The range can be given as lift instead of angle: the driver then finds the angle for each cl.
// The same run also covers the column output, used without --json, and the pressure file.
void TestDriver::liftSweepAndCpFile()
{
    QTemporaryDir dir;
    const QString cp = dir.filePath("cp.txt");
    const Run r = runDriver({"--naca", "0012", "--inviscid", "--panels", "120", "--cl", "0:0.6:0.3", "--cp", cp});
    QCOMPARE(r.exitCode, 0);
    // trimmed() drops the final newline, which would otherwise add an empty last element and make
    // the count 5.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 4); // header and three points
    // simplified() folds the padding between columns into single spaces, so that split yields one
    // element per column: the angle first, then the lift coefficient.
    const QList<QByteArray> last = lines.last().simplified().split(' ');
    QCOMPARE_LE(std::fabs(last[1].toDouble() - 0.6), 1e-5);
    // The foil is symmetric, so lift grows from zero by about 0.12 per degree and 0.6 needs about
    // 5 degrees.
    QVERIFY(last[0].toDouble() > 4.5 && last[0].toDouble() < 5.5);

    QFile f(cp);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().trimmed().split('\n');
    // One header line and one row for each of the 120 nodes asked for with --panels.
    QCOMPARE(rows.size(), 121);
    QVERIFY(rows.first().startsWith("#"));
    // The contour starts at the trailing edge, so the first data row has x = 1. Three columns are
    // the inviscid layout; a viscous run writes a fourth, see viscousCpFileAndIterationLimit.
    const QList<QByteArray> first = rows[1].simplified().split(' ');
    QCOMPARE(first.size(), 3);
    QCOMPARE_LE(std::fabs(first[0].toDouble() - 1.0), 1e-6);
}

void TestDriver::datFileInput()
{
    // An ellipse-like foil written from the trailing edge over the top. (A longer one than the
    // foil-file reader takes is refused, see badInputIsRefused.)
    for (int count : {81}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("ellipse.dat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Ellipse 10%\n");
        for (int i = 0; i < count; ++i) {
            // Dividing by count - 1 closes the contour: for 81 points, i = 0 and i = 80 both give
            // x = 1, y = 0, and i = 40 is the nose at x = 0.
            const double t = 2.0 * M_PI * i / (count - 1);
            f.write(QString("%1 %2\n").arg(0.5 + 0.5 * std::cos(t), 0, 'f', 6).arg(0.05 * std::sin(t), 0, 'f', 6).toLatin1());
        }
        // QFile buffers its writes, so the file has to be closed before another process reads it.
        f.close();
        const Run r = runDriver({"--dat", path, "--inviscid", "--alpha", "0:2:2", "--json"});
        QCOMPARE(r.exitCode, 0);
        const QList<QJsonObject> points = jsonLines(r.out);
        QCOMPARE(points.size(), 2);
        // A symmetric foil must carry no lift at zero angle. The second point is then compared as
        // a ratio: 2 pi * 1.1 * 0.0349 rad = 0.241 is the expected cl at 2 degrees, with 2 %
        // allowed.
        QCOMPARE_LE(std::fabs(points[0]["cl"].toDouble()), 1e-3);
        // lift slope of a 10 % ellipse: 2 pi (1 + t/c) per radian
        QCOMPARE_LE(std::fabs(points[1]["cl"].toDouble() / (2.0 * M_PI * 1.1 * 2.0 * M_PI / 180.0) - 1.0), 0.02);
    }
}

// One row per refusal: the arguments, the text of a foil file if one is needed, and the part of
// the message that identifies the refusal. A new row should break a single rule, otherwise the
// message may come from another check.
void TestDriver::badInputIsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    // An empty datText means no file. For the other rows badInputIsRefused writes the text to a
    // temporary file and appends --dat with its path, which is why those rows name no foil.
    QTest::addColumn<QString>("datText");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown modification") << QStringList{"--naca", "0012", "--modify", "bend=1", "--alpha", "2"}
                                          << QString() << "unknown modification";
    // The first value is good and the second is not, so the check has to go on after the number
    // that works.
    QTest::newRow("modification values")
        << QStringList{"--naca", "0012", "--modify", "te-gap=0.01,x", "--alpha", "2"} << QString() << "not a number";
    QTest::newRow("unwritable dat") << QStringList{"--naca", "0012", "--write-dat", "/nonexistent/dir/out.dat"}
                                    << QString() << "out.dat";
    // --xtr takes a pair, top and bottom, as in 0.1,1. A single value is refused.
    QTest::newRow("xtr") << QStringList{"--naca", "0012", "--xtr", "0.5", "--alpha", "2"} << QString() << "--xtr";
    QTest::newRow("unknown option") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--fast"}
                                    << QString() << "unknown option";
    QTest::newRow("no foil") << QStringList{"--inviscid", "--alpha", "2"} << QString() << "--naca";
    QTest::newRow("no range") << QStringList{"--naca", "0012", "--inviscid"} << QString() << "--alpha";
    // A negative step leads away from the end of the range 0 to 4 and would never reach it.
    QTest::newRow("bad step") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "0:4:-1"} << QString()
                              << "step";
    QTest::newRow("bad digits") << QStringList{"--naca", "12x4", "--inviscid", "--alpha", "2"} << QString()
                                << "digits";
    // Five digits alone are not enough: the leading three must name a series the generator knows.
    // 230, as in 23012, is one; 260 is not.
    QTest::newRow("unknown series") << QStringList{"--naca", "26012", "--inviscid", "--alpha", "2"} << QString()
                                    << "5-digit";
    // The engine's own warning joins the refusal on its line.
    QTest::newRow("unknown series, warned") << QStringList{"--naca", "99999", "--alpha", "2"} << QString()
                                            << "is not a known 5-digit series: Illegal 5-digit designation";
    // Option, path and the system's reason, in that order, make up the message for a failed write.
    QTest::newRow("cp, no folder") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--cp",
                                                  "/nonexistent/dir/cp.txt"}
                                   << QString() << "--cp: /nonexistent/dir/cp.txt: No such file or directory";
    // /dev/full opens like an ordinary file but fails writes with no space left. It therefore
    // reaches the error that appears only when data is written or flushed, which a path that
    // cannot be opened does not. Some systems lack the device, so these rows depend on its
    // presence.
    if (QFileInfo::exists("/dev/full")) {
        QTest::newRow("cp, full device") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--cp", "/dev/full"}
                                         << QString() << "--cp: /dev/full: No space left on device";
        QTest::newRow("dat, full device") << QStringList{"--naca", "0012", "--write-dat", "/dev/full"} << QString()
                                          << "--write-dat: /dev/full: No space left on device";
    }
    QTest::newRow("ncrit 50") << QStringList{"--naca", "0012", "--alpha", "2", "--ncrit", "50"} << QString()
                              << "--ncrit: expected 0 < N <= 20";
    QTest::newRow("mach") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--mach", "1.2"}
                          << QString() << "--mach";
    QTest::newRow("panels") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--panels", "400"}
                            << QString() << "panel";
    // Together with the row before, this covers both ends: 400 lies above the upper limit of 301,
    // 5 below the lower limit of 10.
    QTest::newRow("too few panels") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--panels", "5"}
                                    << QString() << "from 10 to 301";
    {
        // an ellipse whose aft half is folded over: the contour crosses itself at mid-chord
        QString eight = "eight\n";
        // Flipping y where x > 0.5 swaps the sides of the aft half. On the way forward i = 14
        // gives (0.552, -0.060) and i = 15 gives (0.5, 0.06); on the way back i = 45 gives (0.5,
        // -0.06) and i = 46 gives (0.552, 0.060). These two segments cross near x = 0.526.
        for (int i = 0; i <= 60; ++i) {
            const double t = 2.0 * M_PI * i / 60.0;
            const double x = 0.5 + 0.5 * std::cos(t), y = 0.06 * std::sin(t);
            eight += QString("%1 %2\n").arg(x, 0, 'f', 6).arg(x > 0.5 ? -y : y, 0, 'f', 6);
        }
        QTest::newRow("contour crossing itself") << QStringList{"--inviscid", "--alpha", "2"} << eight
                                                 << "crosses itself";
    }
    QTest::newRow("junk in dat") << QStringList{"--inviscid", "--alpha", "2"} << "name\n1 0\n0.5 x\n0 0\n"
                                 << "Line 3 is not a pair of coordinates";
    // The point counts of the two sides head a Lednicer file; once taken for a point, Cl came
    // out at 2.7e8.
    QTest::newRow("two-side layout")
        << QStringList{"--inviscid", "--alpha", "2"}
        << "NACA 0012 sides\n3. 3.\n\n0 0\n0.5 0.06\n1 0\n\n0 0\n0.5 -0.06\n1 0\n" << "two-side layout";
    {
        QString many = "many\n";
        // The shape is an ordinary closed ellipse, with i = 0 and i = 400 on the same trailing
        // edge, so the count of 401 is the only reason to refuse it.
        for (int i = 0; i < 401; ++i) {
            const double t = 2.0 * M_PI * i / 400.0;
            many += QString("%1 %2\n").arg(0.5 + 0.5 * std::cos(t), 0, 'f', 6).arg(0.05 * std::sin(t), 0, 'f', 6);
        }
        QTest::newRow("more points than a foil holds") << QStringList{"--inviscid", "--alpha", "2"} << many
                                                       << "more than 302 points";
    }
    // Two points enclose no area; three are the least a contour can have.
    QTest::newRow("two points") << QStringList{"--inviscid", "--alpha", "2"} << "name\n1 0\n0 0\n" << "fewer than 3";
    QTest::newRow("missing dat") << QStringList{"--dat", "/nonexistent/foil.dat", "--inviscid", "--alpha", "2"}
                                 << QString() << "foil.dat";

    // Modifications out of the foil dialogs' bounds: a gap of 50 chords gave cl 341 854 as
    // converged, a flap of 180° folded under the foil, the others changed nothing silently.
    const QStringList naca{"--naca", "2412", "--inviscid", "--alpha", "2", "--modify"};
    // The shared list ends with --modify, so each row only appends that option's value. Anything
    // added to the list after --modify would be taken as the value instead.
    QTest::newRow("negative gap") << naca + QStringList{"te-gap=-50"} << QString() << "te-gap: the gap must lie from 0 to 1";
    // The values are hinge x in per cent of the chord, hinge y and the angle: 70 is a possible
    // hinge, 180 degrees is not a possible angle.
    QTest::newRow("folded flap") << naca + QStringList{"flap=70,0,180"} << QString() << "flap angle must lie within";
    QTest::newRow("flap hinge beyond the chord") << naca + QStringList{"flap=120,50,5"} << QString() << "hinge x";
    QTest::newRow("refine, angle beyond") << naca + QStringList{"refine=1e9,1,1"} << QString() << "angle criterion";
    QTest::newRow("refine, nothing") << naca + QStringList{"refine=0,0,0"} << QString() << "angle criterion";
    // The values are the angle criterion, the start and end of the x range and, as in the next
    // row, a spline type. Equal ends leave nothing to refine.
    QTest::newRow("refine, empty range") << naca + QStringList{"refine=10,0.5,0.5"} << QString() << "x from must lie below";
    QTest::newRow("refine, spline type") << naca + QStringList{"refine=10,0,1,7"} << QString() << "spline type";
    QTest::newRow("maxima off the chord") << naca + QStringList{"move-max=200,200"} << QString() << "move-max: the positions";
    // Camber comes first and thickness second, against the order in the name: this asks for 2 %
    // camber and no thickness.
    QTest::newRow("no thickness asked") << naca + QStringList{"thickness-camber=0.02,0"} << QString() << "the thickness must be above 0";
    QTest::newRow("radius ratio") << naca + QStringList{"le-radius=-1"} << QString() << "radius ratio";
    QTest::newRow("thickness factor") << naca + QStringList{"factors=0,1"} << QString() << "thickness factor";
    // Angles and lift coefficients no foil reaches.
    for (const char *a : {"1e20", "1e308", "-91", "0:100:10"})
        QTest::newRow(qPrintable(QString("alpha %1").arg(a)))
            << QStringList{"--naca", "2412", "--inviscid", "--alpha", a} << QString() << "--alpha: values from -90 to 90";
    // 1e308 is still a finite double, so a check for infinity alone would let it through.
    QTest::newRow("cl 1e308") << QStringList{"--naca", "2412", "--inviscid", "--cl", "1e308"} << QString()
                              << "--cl: values from -10 to 10";
    // No thickness: the panel solution is singular ("MInf convergence failed", "Singular Matrix").
    QTest::newRow("naca 0000") << QStringList{"--naca", "0000", "--inviscid", "--alpha", "2"} << QString() << "is 0 % thick";
    // The contour runs forward and back over the same points, so it has enough points and a chord
    // but encloses nothing. The message quotes the name from the first line of the file.
    QTest::newRow("flat dat") << QStringList{"--alpha", "2"} << "plate\n1 0\n0.5 0\n0 0\n0.5 0\n1 0\n" << "'plate' is 0 % thick";
    // A name with control characters is printed with them spelt out: none reaches the terminal.
    QTest::newRow("escape in a name") << QStringList{"--alpha", "2"}
                                      << QString::fromLatin1("pl\x1b[2Jate\0tail\n1 0\n0.5 0\n0 0\n0.5 0\n1 0\n", 39)
                                      << "'pl\\e[2Jate\\x00tail' is 0 % thick";
    // Options the run would not use are refused, not dropped.
    QTest::newRow("re, inviscid") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--re", "1e5"} << QString()
                                  << "--re: a boundary-layer setting, not for --inviscid";
    QTest::newRow("iter, inviscid") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--iter", "50"} << QString()
                                    << "--iter: a boundary-layer setting";
    // --write-dat without a range is a complete run, see modifiedFoilIsWrittenAndAnalysed, so the
    // refusal is due to --cp having no computed point to describe.
    QTest::newRow("cp without a range") << QStringList{"--naca", "0012", "--write-dat", "x.dat", "--cp", "cp.txt"} << QString()
                                        << "--cp: sets the analysis, which needs --alpha or --cl";
    // Both foils are valid by themselves; using one would silently drop the other.
    QTest::newRow("given twice") << QStringList{"--naca", "0012", "--naca", "2412", "--inviscid", "--alpha", "2"} << QString()
                                 << "--naca: given more than once";
    // The empty string reaches the driver as a real argument, so --cp does have a value and the
    // refusal concerns its content.
    QTest::newRow("empty cp file name") << QStringList{"--naca", "0012", "--inviscid", "--alpha", "2", "--cp", ""} << QString()
                                        << "--cp: an empty value";
}

// Holds the refusals to one form: status 2 and a single line on standard error that begins with
// the program name and contains the row's message.
void TestDriver::badInputIsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, datText);
    QFETCH(QString, message);
    // Declared outside the if because its destructor deletes the folder, which must still exist
    // while the driver runs.
    QTemporaryDir dir;
    if (!datText.isEmpty()) {
        const QString path = dir.filePath("bad.dat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Latin-1 writes one byte per character, including the escape and the zero byte of the row
        // that puts them in the foil's name.
        f.write(datText.toLatin1());
        f.close();
        args << "--dat" << path;
    }
    const Run r = runDriver(args);
    // 2 is the refusal status; 1 would mean that points were computed and some did not converge,
    // -2 a crash.
    QCOMPARE(r.exitCode, 2);
    // A refused write comes after the points were computed and printed.
    if (!args.contains("--cp"))
        QVERIFY(r.out.trimmed().isEmpty());
    QVERIFY2(r.err.startsWith("plumo-foil: ") && r.err.contains(message.toLatin1()), r.err.constData());
    // One newline in all: neither a second message nor an engine warning may stand on a line of
    // its own.
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(!r.err.contains('\x1b') && !r.err.contains('\0'));
    // A device is written in place, never replaced by a file.
    QVERIFY(!QFileInfo("/dev/full").isFile());
}

// Standard output on a full device: every write is checked, and the run says so in one line
// with status 2 instead of 0 and an empty or cut file.
void TestDriver::standardOutputIsChecked_data()
{
    QTest::addColumn<QStringList>("args");
    // The rows cover the three kinds of output: JSON lines, the column table and the usage text.
    QTest::newRow("json sweep") << QStringList{"--naca", "2412", "--inviscid", "--alpha", "0:8:2", "--json"};
    QTest::newRow("columns") << QStringList{"--naca", "2412", "--inviscid", "--alpha", "2"};
    QTest::newRow("help") << QStringList{"--help"};
}

void TestDriver::standardOutputIsChecked()
{
    QFETCH(QStringList, args);
    // Without the device there is no target that opens but cannot be written, so the test is
    // reported as skipped rather than passed.
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("no /dev/full");
    QProcess p;
    // Set before start, since the redirection is applied when the process is launched. runDriver
    // cannot serve here because it reads standard output through a pipe.
    p.setStandardOutputFile("/dev/full");
    p.start(PLUMO_FOIL_EXE, args);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    // The whole text is compared, so one message per failed write would not pass.
    QCOMPARE(p.readAllStandardError(), QByteArray("plumo-foil: standard output: No space left on device\n"));
}

void TestDriver::helpIsPrinted_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << "--help";
    QTest::newRow("short") << "-h";
}

// Asking for help is a success: status 0, the text on standard output and nothing on standard
// error. The option stands alone, without the foil and range that an analysis needs.
void TestDriver::helpIsPrinted()
{
    QFETCH(QString, option);
    const Run r = runDriver({option});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("usage: plumo-foil"));
    QVERIFY(r.out.contains("--panels"));
    QVERIFY(r.err.isEmpty());
}

void TestDriver::unconvergedPointGivesStatusOne()
{
    // No angle gives a cl of 10, the largest asked for.
    const Run r = runDriver({"--naca", "0012", "--inviscid", "--cl", "0.5:10:9.5", "--json"});
    // An unconverged point is no refusal. Both points, 0.5 and 0.5 + 9.5 = 10, are still printed,
    // and the converged field marks the one that failed.
    QCOMPARE(r.exitCode, 1);
    const QList<QJsonObject> points = jsonLines(r.out);
    QCOMPARE(points.size(), 2);
    QVERIFY(points[0]["converged"].toBool());
    QVERIFY(!points[1]["converged"].toBool());
    // The summary counts the failures and names the point by the quantity that was asked for, here
    // cl, with the engine's reason inside the brackets.
    QVERIFY(r.err.startsWith("plumo-foil: 1 of 2 points did not converge (cl 10: "));
    QVERIFY(r.err.contains("Speccl: cl convergence failed"));
    QCOMPARE(r.err.count('\n'), 1);
}

// Here the boundary layer is solved at each angle. The bounds inside the loop are wide physical
// ones; the symmetry of the foil supplies the tight checks after it.
void TestDriver::viscousSweepConverges()
{
    const Run r = runDriver({"--naca", "0012", "--re", "1e6", "--alpha", "-4:12:1", "--json"});
    QCOMPARE(r.exitCode, 0);
    const QList<QJsonObject> points = jsonLines(r.out);
    // 12 + 4 + 1 = 17 angles in steps of 1, so index i holds alpha = i - 4.
    QCOMPARE(points.size(), 17);
    double previousCl = -10.0;
    for (const QJsonObject &p : points) {
        const double alpha = p["alpha"].toDouble();
        QVERIFY2(p["converged"].toBool(), qPrintable(QString("alpha %1").arg(alpha)));
        QVERIFY(p["iterations"].toInt() >= 1);
        const double cl = p["cl"].toDouble(), cd = p["cd"].toDouble(), cdp = p["cdp"].toDouble();
        QVERIFY(cl > previousCl);
        // 2 pi per radian is 0.1097 per degree, and the limits on cl / alpha lie on both sides of
        // it. Zero angle is left out because it would divide by zero, angles above 6 because the
        // lift curve bends as the stall nears.
        previousCl = cl;
        // attached flow at Re 1e6: a lift slope a little under 2 pi, drag of a few counts
        if (alpha != 0.0 && std::fabs(alpha) <= 6.0)
            QVERIFY2(cl / alpha > 0.095 && cl / alpha < 0.118, qPrintable(QString("alpha %1").arg(alpha)));
        // cdp is the pressure part of cd; the rest is friction, which must be positive.
        QVERIFY(cd > cdp && cdp > 0.0);
        QVERIFY(cd > 0.004 && cd < 0.025);
        // Transition is given as a fraction of the chord; 1 means that the side stays laminar to
        // the trailing edge.
        QVERIFY(p["xtr_top"].toDouble() > 0.0 && p["xtr_top"].toDouble() <= 1.0);
        QVERIFY(p["xtr_bottom"].toDouble() > 0.0 && p["xtr_bottom"].toDouble() <= 1.0);
    }
    // the symmetric foil: equal drag and mirrored transition at +-4 degrees, least drag at 0
    const QJsonObject &minus4 = points[0], &zero = points[4], &plus4 = points[8];
    QCOMPARE_LE(std::fabs(minus4["cd"].toDouble() - plus4["cd"].toDouble()), 2e-5);
    // Turning the foil over swaps its sides, so the top at -4 degrees answers to the bottom at +4.
    QCOMPARE_LE(std::fabs(minus4["xtr_top"].toDouble() - plus4["xtr_bottom"].toDouble()), 2e-3);
    QVERIFY(zero["cd"].toDouble() < plus4["cd"].toDouble());
    QCOMPARE_LE(std::fabs(zero["xtr_top"].toDouble() - zero["xtr_bottom"].toDouble()), 1e-3);
    // NACA Report 824, NACA 0012 near Re 1e6: Cd about 0.0055 at zero lift
    QVERIFY(zero["cd"].toDouble() > 0.0045 && zero["cd"].toDouble() < 0.0065);
}

void TestDriver::viscousCpFileAndIterationLimit()
{
    QTemporaryDir dir;
    const QString cp = dir.filePath("cp.txt");
    // one Newton iteration cannot converge a cold start; forced transition moves it forward
    const Run one = runDriver({"--naca", "2412", "--re", "3e5", "--iter", "1", "--alpha", "3", "--json"});
    QCOMPARE(one.exitCode, 1);
    QList<QJsonObject> points = jsonLines(one.out);
    QCOMPARE(points.size(), 1);
    QVERIFY(!points[0]["converged"].toBool());
    QCOMPARE(points[0]["iterations"].toInt(), 1);
    QVERIFY(std::isfinite(points[0]["cl"].toDouble()));

    const Run r = runDriver({"--naca", "2412", "--re", "3e5", "--xtr", "0.1,1", "--alpha", "3", "--json", "--cp", cp});
    QCOMPARE(r.exitCode, 0);
    points = jsonLines(r.out);
    QCOMPARE(points.size(), 1);
    // Forced transition sets the latest place: the flow may turn turbulent before 0.1 by itself,
    // so only an upper limit can be checked.
    QCOMPARE_LE(points[0]["xtr_top"].toDouble(), 0.1 + 1e-9);

    QFile f(cp);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().trimmed().split('\n');
    QCOMPARE(rows.size(), 141); // header and the default 140 nodes
    QVERIFY(rows.first().contains("cp_viscous"));
    double largestDifference = 0.0;
    for (int i = 1; i < rows.size(); ++i) {
        const QList<QByteArray> v = rows[i].simplified().split(' ');
        QCOMPARE(v.size(), 4);
        // Columns 2 and 3 are the two pressure coefficients of one node, with and without the
        // boundary layer. The largest gap over the contour is kept, since a single node may show
        // hardly any difference.
        largestDifference = std::max(largestDifference, std::fabs(v[2].toDouble() - v[3].toDouble()));
    }
    // the boundary layer changes the pressures, but not beyond recognition
    QVERIFY(largestDifference > 0.01 && largestDifference < 1.0);
}

void TestDriver::modifiedFoilIsWrittenAndAnalysed()
{
    // NACA 2412 given 4 % camber and 15 % thickness is NACA 4415 in all but the line shapes
    QTemporaryDir dir;
    const QString dat = dir.filePath("modified.dat");
    // Camber first, then thickness. There is no --alpha or --cl, so the run only writes the file
    // and standard output must stay empty.
    const Run w = runDriver({"--naca", "2412", "--modify", "thickness-camber=0.04,0.15", "--write-dat", dat});
    QCOMPARE(w.exitCode, 0);
    QVERIFY(w.out.trimmed().isEmpty());

    QFile f(dat);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().trimmed().split('\n');
    QVERIFY(rows.size() > 100);
    // Row 0 is the foil's name; the others must be plain pairs, so that --dat can read the file
    // back.
    for (int i = 1; i < rows.size(); ++i)
        QCOMPARE(rows[i].simplified().split(' ').size(), 2);

    // The written file goes back in through --dat, so writing, reading and analysis are checked
    // together against a foil the generator builds directly.
    const Run modified = runDriver({"--dat", dat, "--inviscid", "--alpha", "0:4:4", "--json"});
    const Run generated = runDriver({"--naca", "4415", "--inviscid", "--alpha", "0:4:4", "--json"});
    QCOMPARE(modified.exitCode, 0);
    QCOMPARE(generated.exitCode, 0);
    const QList<QJsonObject> a = jsonLines(modified.out), b = jsonLines(generated.out);
    QCOMPARE(a.size(), 2);
    QCOMPARE(b.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE_LE(std::fabs(a[i]["cl"].toDouble() - b[i]["cl"].toDouble()), 3e-3);
        QCOMPARE_LE(std::fabs(a[i]["cm"].toDouble() - b[i]["cm"].toDouble()), 1e-3);
    }

    // modifications apply in the order given: a flap after the change adds lift
    const Run flapped = runDriver({"--naca", "2412", "--modify", "thickness-camber=0.04,0.15", "--modify",
                                   "flap=75,0,10", "--inviscid", "--alpha", "0", "--json"});
    QCOMPARE(flapped.exitCode, 0);
    // value(0) gives an empty object for an empty list, so bad output fails the comparison instead
    // of reading out of range. a[0] is the same modified foil at angle 0 without the flap.
    QVERIFY(jsonLines(flapped.out).value(0)["cl"].toDouble() > a[0]["cl"].toDouble() + 0.3);
}

QTEST_GUILESS_MAIN(TestDriver)
#include "test_driver.moc"
