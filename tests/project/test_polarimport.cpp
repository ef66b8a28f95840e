// Polar text files of other programs: XFoil-layout files written by hand at the layout's
// column positions, the program's own exports of each polar type read back, JavaFoil blocks,
// the refusals with their line numbers, and number reading under another locale.

#include "project/PolarImport.h"
#include "foil/Polar.h"

#include <QTest>
#include <QTextStream>

#include <clocale>
#include <cmath>

using namespace PolarImport;

namespace {

// The header of an XFoil-layout file with one line replaced where a case asks for it.
struct XFoilHeader
{
    QByteArray title = "Plumo v6.09.06";
    QByteArray name = " Calculated polar for: NACA 2412";
    QByteArray types = " 1 1 Reynolds number fixed          Mach number fixed";
    QByteArray transitions = " xtrf =   1.000 (top)        0.500 (bottom)";
    QByteArray conditions = " Mach =   0.000     Re =     0.200 e 6     Ncrit =   9.000";
    QByteArray titles = "  alpha    CL        CD       CDp       CM     Top_Xtr  Bot_Xtr";
    QByteArray rule = " ------ -------- --------- --------- -------- -------- --------";

    QByteArray file(const QByteArray &rows) const
    {
        return title + "\n\n" + name + "\n\n" + types + "\n\n" + transitions + "\n" + conditions + "\n\n" + titles
               + "\n" + rule + "\n" + rows;
    }
};

const QByteArray ownTitles = "  alpha     CL        CD       CDp       Cm    Top Xtr Bot Xtr   Cpmin    Chinge    XCp";
const QByteArray ownRule = " ------- -------- --------- --------- -------- ------- ------- -------- --------- ---------";

// A line with each text at its character position, blanks between.
QByteArray placed(std::initializer_list<std::pair<int, QByteArray>> fields)
{
    // The fields must come in rising order of position. With "M" at 0 and a text at 8, seven
    // blanks are added after the "M" and the text then starts at character 8. A field placed
    // inside the line overwrites what is there.
    QByteArray line;
    for (const auto &[pos, text] : fields) {
        if (line.size() < pos)
            line.append(QByteArray(pos - line.size(), ' '));
        line.replace(pos, text.size(), text);
    }
    return line;
}

// The caller owns the returned polar. Its values carry more digits than the export writes for most
// columns, so a read-back has to allow for rounding.
Polar *samplePolar(int type)
{
    // Both tables are indexed by the polar type, so type must lie between 0 and 3. Types 0 and 3
    // share the pair 1 1, so that pair alone does not tell a fixed angle polar from a fixed speed
    // one.
    static const int reTypes[4] = {1, 2, 3, 1}, maTypes[4] = {1, 2, 1, 1};
    auto *p = new Polar;
    p->foilName = QStringLiteral("NACA 2412");
    p->polarType = type;
    p->reType = reTypes[type];
    p->machType = maTypes[type];
    p->reynolds = 12345678.0;
    p->mach = 0.25;
    p->nCrit = 12.0;
    // Top and bottom differ, so a reader that swaps them is caught.
    p->xtrForcedTop = 0.75;
    p->xtrForcedBottom = 0.5;
    p->alphaSpec = type == Polar::FixedAngle ? 3.5 : 0.0;
    for (int i = 0; i < 4; ++i) {
        // A fixed angle polar repeats 3.5 and its points differ only by Reynolds number. The other
        // types get -2, -0.63, 0.74 and 2.11 degrees.
        const double a = type == Polar::FixedAngle ? 3.5 : -2.0 + 1.37 * i;
        const double re = 200000.0 + 50000.3 * i;
        // Point 1 has no transition values.
        const double top = i == 1 ? NoTransition : 0.61234 - 0.1 * i;
        const double bot = i == 1 ? NoTransition : 0.9876;
        p->InsertResult(a, 0.0123456 + 0.001 * i, 0.0065432, 0.123456 + 0.2 * i, -0.054321, top, bot,
                        -0.0012345 * i, -1.23456 + 0.1 * i, re, 0.254321);
    }
    return p;
}

QByteArray exported(const Polar &polar)
{
    QString text;
    QTextStream out(&text);
    polar.Export(out, 1);
    out.flush();
    return text.toUtf8();
}

} // namespace

// Damage is judged by where it lies. In the header of an XFoil file it makes the reader return
// false with an error and no polar; among the rows it returns true, keeps the rows before the
// damage and gives a warning. Each test function runs once for each row of its _data function.
class TestPolarImport : public QObject
{
    Q_OBJECT

private slots:
    void xfoilFiles_data();
    void xfoilFiles();
    void xfoilRefusals_data();
    void xfoilRefusals();
    void damagedRows_data();
    void damagedRows();
    void ownExportReadsBack_data();
    void ownExportReadsBack();
    void javaFoilFiles_data();
    void javaFoilFiles();
    void numbers_data();
    void numbers();
    void commaLocale();
    void hugeLines();
};

void TestPolarImport::xfoilFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("reType");
    QTest::addColumn<int>("maType");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("nCrit");
    // hinge moment and Cpmin of the last point
    QTest::addColumn<double>("hMom");
    QTest::addColumn<double>("cpMin");

    // The digit in each name is the count of numbers in the row. In this layout the eighth is the
    // hinge moment and the ninth Cpmin, which is why row9 is expected to give -0.0123 and -1.2345.
    const QByteArray row7a = "  -4.000  -0.2100   0.01200   0.00500  -0.0500   0.9000   0.1000\n";
    const QByteArray row7b = "   2.000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9500\n";
    const QByteArray row9 = "   4.000   0.6500   0.01100   0.00450  -0.0530   0.5000   0.9900  -0.0123  -1.2345\n";
    const QByteArray row11 = "   6.000   0.8500   0.01300   0.00500  -0.0540   0.4000   1.0000  -0.0223  -1.5345   7.0   8.0\n";
    const QByteArray row8 = "   8.000   1.0500   0.01500   0.00550  -0.0550   0.3000   1.0000  -0.0323\n";

    XFoilHeader h;
    // The expected name is put together from the header: polar type, Reynolds number in millions,
    // Mach and NCrit. The last row decides the two final values.
    QTest::newRow("rows of 7 and 9 numbers") << h.file(row7a + row7b + row9) << "T0_Re0.20_M0.00_N9.0_Imported" << 0
                                             << 1 << 1 << 3 << 9.0 << -0.0123 << -1.2345;
    // The tenth and eleventh numbers, 7.0 and 8.0, are dropped and the row still counts.
    QTest::newRow("11 numbers read as 9") << h.file(row7a + row11) << "T0_Re0.20_M0.00_N9.0_Imported" << 0 << 1 << 1
                                          << 2 << 9.0 << -0.0223 << -1.5345;
    // Eight numbers fit neither form of row, so reading ends there and row7b after it is lost. One
    // point remains, with zeros for the hinge moment and Cpmin that a row of seven does not give.
    QTest::newRow("8 numbers end the rows") << h.file(row7a + row8 + row7b) << "T0_Re0.20_M0.00_N9.0_Imported" << 0
                                            << 1 << 1 << 1 << 9.0 << 0.0 << 0.0;
    // chopped(1) takes off the line feed, so the last row ends with the file.
    QTest::newRow("last row without line end") << h.file(row7a + row7b.chopped(1)) << "T0_Re0.20_M0.00_N9.0_Imported"
                                               << 0 << 1 << 1 << 2 << 9.0 << 0.0 << 0.0;
    // Lines that begin with # or ! are passed over without ending the rows, and a carriage return
    // before the line feed does no harm.
    QTest::newRow("comments and CRLF") << h.file("# a comment\r\n" + row7a.chopped(1) + "\r\n! another\r\n" + row7b)
                                       << "T0_Re0.20_M0.00_N9.0_Imported" << 0 << 1 << 1 << 2 << 9.0 << 0.0 << 0.0;

    // The second number sets only the Mach type; the polar stays type 0.
    XFoilHeader t12 = h;
    t12.types = " 1 2 Reynolds number fixed          Mach number ~ 1/sqrt(CL)";
    QTest::newRow("type line 1 2") << t12.file(row7a) << "T0_Re0.20_M0.00_N9.0_Imported" << 0 << 1 << 2 << 1 << 9.0
                                   << 0.0 << 0.0;
    // The first number, 3, decides the polar type, 2, and so the T2 in the name.
    XFoilHeader t31 = h;
    t31.types = " 3 1 Reynolds number ~ 1/CL         Mach number fixed";
    QTest::newRow("type line 3 1") << t31.file(row7a) << "T2_Re0.20_M0.00_N9.0_Imported" << 2 << 3 << 1 << 1 << 9.0
                                   << 0.0 << 0.0;
    // The two numbers are enough without the words after them.
    XFoilHeader t22 = h;
    t22.types = " 2 2";
    QTest::newRow("type line 2 2") << t22.file(row7a) << "T1_Re0.20_M0.00_N9.0_Imported" << 1 << 2 << 2 << 1 << 9.0
                                   << 0.0 << 0.0;

    XFoilHeader wide = h;
    // 12.346 million is kept in the header with three decimals but shows as Re12.35 in the name.
    wide.conditions = " Mach =   0.300     Re =    12.346 e 6     Ncrit =  12.000";
    QTest::newRow("NCrit 12 after its label") << wide.file(row7a) << "T0_Re12.35_M0.30_N12.0_Imported" << 0 << 1 << 1
                                              << 1 << 12.0 << 0.0 << 0.0;
    XFoilHeader unlabelled = h;
    // With the labels cut to one letter and no equals signs, the values can be found only by their
    // columns: Mach from 8, Reynolds from 24, NCrit from 52. The Reynolds number is taken in
    // millions even without its "e 6".
    unlabelled.conditions = placed({{0, "M"}, {8, " 0.100"}, {20, "R"}, {24, "    1.000 "}, {44, "N"}, {52, "   5.500"}});
    QTest::newRow("fields without labels") << unlabelled.file(row7a) << "T0_Re1.00_M0.10_N5.5_Imported" << 0 << 1 << 1
                                           << 1 << 5.5 << 0.0 << 0.0;
    XFoilHeader t34 = h;
    // This is the shortest transition line that is accepted; the refusal test has the same line
    // one character shorter.
    t34.transitions = "xtrf =   1.000 (top)        0.5000";
    // Guards the literal above: an edit that changes its length would make the case test something
    // else.
    QVERIFY(t34.transitions.size() == 34);
    QTest::newRow("transition line of 34") << t34.file(row7a) << "T0_Re0.20_M0.00_N9.0_Imported" << 0 << 1 << 1 << 1
                                           << 9.0 << 0.0 << 0.0;

    // Under these titles a row of eight numbers is valid, being the ten columns without the two
    // transitions. The same count ends the rows under the XFoil titles.
    XFoilHeader own = h;
    own.titles = ownTitles;
    own.rule = ownRule;
    // The export's columns by name: Cpmin before the hinge moment, XCp last; a row without its
    // transition values (as the export's older form wrote them) still reads.
    QTest::newRow("export titles")
        << own.file("   2.000   0.4500   0.01000   0.00400  -0.0520  0.6000  0.9500  -1.2345  -0.0123   0.2500\n"
                    "   3.000   0.5500   0.01100   0.00420  -0.0530  -1.3345  -0.0133   0.2600\n")
        << "T0_Re0.20_M0.00_N9.0_Imported" << 0 << 1 << 1 << 2 << 9.0 << -0.0133 << -1.3345;
}

void TestPolarImport::xfoilFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, reType);
    QFETCH(int, maType);
    QFETCH(int, points);
    QFETCH(double, nCrit);
    QFETCH(double, hMom);
    QFETCH(double, cpMin);

    Result r;
    QVERIFY2(ReadXFoilPolar(file, r), qPrintable(r.error));
    QCOMPARE(r.foilName, QStringLiteral("NACA 2412"));
    QCOMPARE(r.polars.size(), 1);
    const Polar *p = r.polars.first();
    QCOMPARE(p->foilName, r.foilName);
    QCOMPARE(p->polarName, name);
    QCOMPARE(p->polarType, type);
    QCOMPARE(p->reType, reType);
    QCOMPARE(p->machType, maType);
    QCOMPARE(p->nCrit, nCrit);
    QCOMPARE(int(p->alpha.size()), points);
    // A row of seven numbers must still add a zero to these columns, otherwise last() would belong
    // to another point or to an empty list.
    QCOMPARE(p->hMom.last(), hMom);
    QCOMPARE(p->cpMin.last(), cpMin);
    // The branch depends on the row's tag, so renaming that row sends it to the checks below,
    // which its first row does not meet.
    if (QByteArray(QTest::currentDataTag()) == "export titles") {
        QCOMPARE(p->xcp, QList<double>({0.25, 0.26}));
        // The second row has no transition columns and must get the marker, not a number shifted
        // in from the next column.
        QCOMPARE(p->xtr1, QList<double>({0.6, NoTransition}));
        QCOMPARE(p->cpMin.first(), -1.2345);
    } else {
        // The remaining cases all start with row7a and force transition at 1.0 and 0.5, so fixed
        // numbers serve for them. A new case with another first row needs its own checks.
        QCOMPARE(p->xtrForcedTop, 1.0);
        QCOMPARE(p->xtrForcedBottom, 0.5);
        // columns in the 7/9 order: alpha, Cl, Cd, Cdp, Cm, top, bottom
        QCOMPARE(p->cd.first(), 0.012);
        QCOMPARE(p->cl.first(), -0.21);
    }
}

void TestPolarImport::xfoilRefusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    const QByteArray rows = "  -4.000  -0.2100   0.01200   0.00500  -0.0500   0.9000   0.1000\n";
    // The pointer to member picks the one header line to replace. The rest stays valid, so the
    // error can only come from that line.
    auto with = [&](QByteArray XFoilHeader::*line, const QByteArray &text) {
        XFoilHeader h;
        h.*line = text;
        return h.file(rows);
    };
    QTest::newRow("type letters") << with(&XFoilHeader::types, " a 1 Reynolds number fixed")
                                  << "Error reading line 5: Unrecognized Mach and Reynolds type.\nThe polar(s) will not be stored";
    // One character shorter than the line of 34 that xfoilFiles accepts.
    QTest::newRow("transition line of 33") << with(&XFoilHeader::transitions, "xtrf =   1.000 (top)        0.500")
                                           << "Error reading line 7. The polar(s) will not be stored";
    // A letter inside the number refuses the value; it is not cut down to the readable 1.0.
    QTest::newRow("top transition") << with(&XFoilHeader::transitions, " xtrf =   1.0x0 (top)        0.500 (bottom)")
                                    << "Error reading Top Transition value at line 7. The polar(s) will not be stored";
    QTest::newRow("bottom transition") << with(&XFoilHeader::transitions, " xtrf =   1.000 (top)        nan   (bottom)")
                                       << "Error reading Bottom Transition value at line 7. The polar(s) will not be stored";
    QTest::newRow("conditions line of 49")
        << with(&XFoilHeader::conditions, " Mach =   0.000     Re =     0.200 e 6   Ncrit = 9")
        << "Error reading line 8. The polar(s) will not be stored";
    QTest::newRow("Mach") << with(&XFoilHeader::conditions, " Mach =   inf       Re =     0.200 e 6     Ncrit =   9.000")
                          << "Error reading Mach Number at line 8. The polar(s) will not be stored";
    // 1e400 does not fit a double, so it counts as unreadable and is never compared with the
    // bounds.
    QTest::newRow("Reynolds") << with(&XFoilHeader::conditions, " Mach =   0.000     Re =     1e400 e 6     Ncrit =   9.000")
                              << "Error reading Reynolds Number at line 8. The polar(s) will not be stored";
    // C number parsing would take 0x1p3 as 8, but the reader refuses hexadecimal.
    QTest::newRow("NCrit") << with(&XFoilHeader::conditions, " Mach =   0.000     Re =     0.200 e 6     Ncrit =   0x1p3")
                           << "Error reading NCrit at line 8. The polar(s) will not be stored";
    // 1e308 is a readable double, but turning millions into units overflows it. That is why the
    // message shows inf and speaks of the bound, unlike the 1e400 case.
    QTest::newRow("Reynolds beyond the bound")
        << with(&XFoilHeader::conditions, " Mach =   0.000     Re =     1e308 e 6     Ncrit =   9.000")
        << "Line 8: the Reynolds number inf is beyond what a polar takes (0 to 1e+10). The polar(s) will not be stored";
    // Here the number reads well and only its value is wrong, so the message names the value and
    // the permitted range.
    QTest::newRow("negative Mach") << with(&XFoilHeader::conditions, " Mach =  -0.100     Re =     0.200 e 6     Ncrit =   9.000")
                                   << "Line 8: the Mach number -0.1 is beyond what a polar takes (0 to 10). The polar(s) will not be stored";
    QTest::newRow("NCrit beyond the bound")
        << with(&XFoilHeader::conditions, " Mach =   0.000     Re =     0.200 e 6     Ncrit =   1e300")
        << "Line 8: the NCrit 1e+300 is beyond what a polar takes (0 to 1000). The polar(s) will not be stored";
    QTest::newRow("top transition beyond the bound")
        << with(&XFoilHeader::transitions, " xtrf =   1e+99 (top)        0.500 (bottom)")
        << "Line 7: the top transition 1e+99 is beyond what a polar takes (-1000 to 1000). The polar(s) will not be stored";
    QTest::newRow("cut after the name") << QByteArray("Plumo\n Calculated polar for: NACA 2412\n")
                                        << "Error reading line 2: Unrecognized Mach and Reynolds type.\nThe polar(s) will not be stored";
}

void TestPolarImport::xfoilRefusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    Result r;
    QVERIFY(!ReadXFoilPolar(file, r));
    QCOMPARE(r.error, error);
    // A refused file must leave no half-filled polar behind.
    QVERIFY(r.polars.isEmpty());
    // The name stands above each of the broken lines, so it is known even when the file is
    // refused.
    QCOMPARE(r.foilName, QStringLiteral("NACA 2412"));
}

void TestPolarImport::damagedRows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("javaFoil");
    QTest::addColumn<int>("points");
    // A count of -1 in the points column means that no polar is expected at all, which differs
    // from a polar with 0 points.
    QTest::addColumn<QString>("warning"); // empty: the rows ran to the file's end

    QByteArray rows;
    for (int i = 0; i < 5; ++i)
        rows += QByteArray("  ") + QByteArray::number(i, 'f', 3) + "   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9500\n";
    // A sound row put after the damage. It must not be counted, which shows that reading does not
    // resume.
    const QByteArray good = "   7.000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9500\n";
    XFoilHeader h;
    const char *stop = "Reading stopped there; the 5 row(s) before it were imported.";
    QTest::newRow("whole") << h.file(rows) << false << 5 << QString();
    // The cut leaves 5.000 and 0.45, hence the 2 numbers in the warning.
    QTest::newRow("cut in a row") << h.file(rows + "   5.000   0.45") << false << 5
                                  << QString("Line 17: 2 numbers where a row has 7 or 9. %1").arg(stop);
    // 0.9 is still a number and the row still has seven, so this cut cannot be noticed. The sixth
    // row is imported without a warning.
    QTest::newRow("cut in the last number") << h.file(rows + "   5.000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9")
                                            << false << 6 << QString();
    QTest::newRow("letter in a number") << h.file(rows + "   5.000   0.4500   0.01o00   0.00400  -0.0520   0.6000   0.9500\n" + good)
                                        << false << 5 << QString("Line 17: text among the numbers of a row. %1").arg(stop);
    // Seven numbers can be read before the x, yet the row is refused, so a right count alone is
    // not enough.
    QTest::newRow("letter after the numbers") << h.file(rows + "   5.000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.95x\n" + good)
                                              << false << 5 << QString("Line 17: text among the numbers of a row. %1").arg(stop);
    QTest::newRow("nan") << h.file(rows + "   5.000   nan   0.01000   0.00400  -0.0520   0.6000   0.9500\n" + good) << false << 5
                         << QString("Line 17: text among the numbers of a row. %1").arg(stop);
    const QString beyond = QString("Line 17: a value beyond what a polar takes (angles within 180 degrees either way, "
                                   "coefficients within 1000, Reynolds numbers above 0 and up to 1e10). %1").arg(stop);
    // 1e308 fits a double, so the row passes as numbers and is stopped by the bounds.
    QTest::newRow("1e308 row") << h.file(rows + "   1e308   1e308   1e308   1e308  1e308   1e308   1e308\n" + good) << false << 5
                               << beyond;
    // 1000 would pass as a coefficient, so this row shows that the angle has its own limit of 180.
    QTest::newRow("angle 1000") << h.file(rows + "   1000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9500\n") << false
                                << 5 << beyond;
    // A line without a single number gets its own wording, not a count of 0 numbers.
    QTest::newRow("words after the rows") << h.file(rows + "end of polar\n") << false << 5
                                          << QString("Line 17: it is not a row of numbers. %1").arg(stop);

    const QByteArray head = "NACA 2412\nJavaFoil polar\nRe = 100000\nalpha CL CD CM TU TL\n[deg] [-] [-] [-] [-] [-]\n";
    const QByteArray jrow = "0.0 0.25 0.0100 -0.051 0.65 0.40\n";
    QTest::newRow("JavaFoil cut in a row") << head + jrow + "1.0 0.3" << true << 1
                                           << "Line 7: 2 numbers where a row has 6. Reading stopped there; the 1 row(s) before it were imported.";
    QTest::newRow("JavaFoil 1e308") << head + jrow + "1e308 0.3 0.01 0 0.6 0.4\n" + jrow << true << 1
                                    << QString("Line 7: a value beyond what a polar takes (angles within 180 degrees either way, "
                                               "coefficients within 1000, Reynolds numbers above 0 and up to 1e10). Reading "
                                               "stopped there; the 1 row(s) before it were imported.");
    // A Reynolds number beyond the bound does not refuse the file, unlike in an XFoil header. The
    // reader returns true with a warning and no polar.
    QTest::newRow("JavaFoil Reynolds 1e308") << QByteArray("NACA 2412\nJavaFoil polar\nRe = 1e308\n") << true << -1
                                             << "Line 3: the Reynolds number 1e+308 is not above 0 and up to 1e+10. Reading "
                                                "stopped there; the polars before it were imported.";
}

void TestPolarImport::damagedRows()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, javaFoil);
    QFETCH(int, points);
    QFETCH(QString, warning);
    Result r;
    // Both readers must return true here, since damage among the rows is a warning and not an
    // error.
    QVERIFY(javaFoil ? ReadJavaFoilPolar(file, r) : ReadXFoilPolar(file, r));
    QCOMPARE(r.warning, warning);
    // warningLine is 0 exactly when there is no warning.
    QCOMPARE(r.warningLine == 0, warning.isEmpty());
    if (points < 0) {
        QVERIFY(r.polars.isEmpty());
        return;
    }
    QCOMPARE(r.polars.size(), 1);
    const Polar &p = *r.polars.first();
    QCOMPARE(int(p.alpha.size()), points);
    // The rows that belong in the polar hold only small values, so a larger one here means that
    // part of a damaged row was stored.
    for (const QList<double> *column : {&p.alpha, &p.cl, &p.cd, &p.cm, &p.xtr1})
        for (double v : *column)
            QVERIFY(std::fabs(v) <= 180.0);
}

void TestPolarImport::ownExportReadsBack_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("fixed speed") << int(Polar::FixedSpeed);
    QTest::newRow("fixed lift") << int(Polar::FixedLift);
    QTest::newRow("fixed Re.Cl") << int(Polar::FixedReCl);
    QTest::newRow("fixed angle") << int(Polar::FixedAngle);
}

void TestPolarImport::ownExportReadsBack()
{
    QFETCH(int, type);
    std::unique_ptr<Polar> original(samplePolar(type));
    if (type == Polar::FixedAngle) {
        // Keyed by Reynolds number: four points at one angle.
        QCOMPARE(original->alpha.size(), 4);
    }
    Result r;
    QVERIFY2(ReadXFoilPolar(exported(*original), r), qPrintable(r.error));
    QCOMPARE(r.polars.size(), 1);
    const Polar &p = *r.polars.first();
    QCOMPARE(p.polarType, original->polarType);
    QCOMPARE(p.reType, original->reType);
    QCOMPARE(p.machType, original->machType);
    QCOMPARE(p.nCrit, original->nCrit);
    QCOMPARE(p.xtrForcedTop, original->xtrForcedTop);
    QCOMPARE(p.xtrForcedBottom, original->xtrForcedBottom);
    QCOMPARE(p.mach, 0.25);
    // 12345678 is written as 12.346 million and read back as 12346000, which is 322 off. Rounding
    // to three decimals can cost at most 500.
    QVERIFY(std::abs(p.reynolds - original->reynolds) <= 500.0); // written in millions, 3 decimals
    QCOMPARE(p.polarName, QStringLiteral("T%1_Re12.35_M0.25_N12.0_Imported").arg(type));
    if (type == Polar::FixedAngle)
        QCOMPARE(p.alphaSpec, original->alphaSpec);

    QCOMPARE(p.alpha.size(), original->alpha.size());
    // Allows half a unit of the last written decimal, plus a sliver for floating point error. With
    // 4 decimals, 0.123456 comes back as 0.1235, which is 0.000044 off and within 0.00005. The
    // loop runs over the length of a, so b must not be shorter.
    auto near = [](const QList<double> &a, const QList<double> &b, int decimals) {
        const double half = 0.5 * std::pow(10.0, -decimals) * 1.000001;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (std::abs(a[i] - b[i]) > half)
                return false;
        return true;
    };
    // The decimals passed for each column are the precision expected of the export; a change in
    // its format has to be matched here.
    QVERIFY(near(p.alpha, original->alpha, 3));
    QVERIFY(near(p.cl, original->cl, 4));
    QVERIFY(near(p.cd, original->cd, 5));
    QVERIFY(near(p.cdp, original->cdp, 5));
    QVERIFY(near(p.cm, original->cm, 4));
    QVERIFY(near(p.xtr1, original->xtr1, 4));
    QVERIFY(near(p.xtr2, original->xtr2, 4));
    QVERIFY(near(p.cpMin, original->cpMin, 4));
    QVERIFY(near(p.hMom, original->hMom, 4));
    QVERIFY(near(p.xcp, original->xcp, 4));
    // The points of a fixed angle polar are told apart by their Reynolds numbers, so these must
    // survive to the nearest whole number: 250000.3 may return as 250000.
    if (type == Polar::FixedAngle)
        QVERIFY(near(p.re, original->re, 0));
    // The comparison above would accept a close number; the marker itself has to come back
    // exactly.
    QCOMPARE(p.xtr1[1], NoTransition);
}

void TestPolarImport::javaFoilFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("points");

    const QByteArray head = "NACA 2412\nJavaFoil polar\n";
    const QByteArray titles = "alpha CL CD CM TU TL\n[deg] [-] [-] [-] [-] [-]\n";
    const QByteArray rows1 = "-2.0 0.05 0.0110 -0.050 0.70 0.30\n0.0 0.25 0.0100 -0.051 0.65 0.40\n";
    const QByteArray rows2 = "2.0 0.45 0.0105 -0.052 0.60 0.50\n";
    // Each "Re =" line opens a polar of its own, named after its Reynolds number in millions:
    // 100000 gives Re0.10.
    QTest::newRow("two blocks with separators")
        << head + "Re = 100000\n" + titles + rows1 + "------\nRe = 200000\n" + titles + rows2 + "------\n"
        << QStringList{"T0_Re0.10_M0.00_JavaFoil", "T0_Re0.20_M0.00_JavaFoil"} << QList<int>{2, 1};
    // Blank lines end the rows of a block just as a line of dashes does.
    QTest::newRow("two blocks without separators")
        << head + "Re = 100000\n" + titles + rows1 + "\n\nRe = 200000\n" + titles + rows2
        << QStringList{"T0_Re0.10_M0.00_JavaFoil", "T0_Re0.20_M0.00_JavaFoil"} << QList<int>{2, 1};
    // The commas are read as decimal points here, whereas ScanNumbers stops at a comma, as
    // numbers_data shows.
    QTest::newRow("decimal commas")
        << head + "Re = 150000\n" + titles + "-2,0\t0,05\t0,0110\t-0,050\t0,70\t0,30\n"
        << QStringList{"T0_Re0.15_M0.00_JavaFoil"} << QList<int>{1};
    // A file without a block is not an error: the reader returns true with the foil name and an
    // empty list.
    QTest::newRow("no block") << head << QStringList{} << QList<int>{};
    // The rows below an unreadable Reynolds line belong to no polar and are dropped.
    QTest::newRow("unreadable Reynolds line") << head + "Re = lots\n" + titles + rows1 << QStringList{} << QList<int>{};
    // The Reynolds line alone creates the polar, so it exists with 0 points.
    QTest::newRow("ends after a Reynolds line") << head + "Re = 100000\n" << QStringList{"T0_Re0.10_M0.00_JavaFoil"}
                                                << QList<int>{0};
}

void TestPolarImport::javaFoilFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, points);
    Result r;
    QVERIFY(ReadJavaFoilPolar(file, r));
    QCOMPARE(r.foilName, QStringLiteral("NACA 2412"));
    QStringList got;
    QList<int> counts;
    for (const Polar *p : std::as_const(r.polars)) {
        got << p->polarName;
        counts << int(p->alpha.size());
        QCOMPARE(p->foilName, r.foilName);
        QCOMPARE(p->polarType, int(Polar::FixedSpeed));
    }
    QCOMPARE(got, names);
    QCOMPARE(counts, points);
    // Some cases expect no polar or one without points, and first() needs a list that is not
    // empty.
    if (!r.polars.isEmpty() && !r.polars.first()->alpha.isEmpty()) {
        // The cases that have points start with the same numbers, written with points or with
        // commas, so one set of values fits them all.
        const Polar *p = r.polars.first();
        // alpha, Cl, Cd, Cm, top and bottom transition
        QCOMPARE(p->alpha.first(), -2.0);
        QCOMPARE(p->cl.first(), 0.05);
        QCOMPARE(p->cd.first(), 0.011);
        QCOMPARE(p->cm.first(), -0.05);
        QCOMPARE(p->xtr1.first(), 0.7);
        QCOMPARE(p->xtr2.first(), 0.3);
        // The rows carry no Reynolds number, so the point takes the one of its block.
        QCOMPARE(p->re.first(), p->reynolds);
    }
}

void TestPolarImport::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("blanks and tabs") << " 1.5\t-2  3e2 " << QList<double>{1.5, -2.0, 300.0};
    // A sign starts a new number even without a blank before it, as happens when wide values fill
    // their columns.
    QTest::newRow("touching fields") << "1.25-0.5+.5" << QList<double>{1.25, -0.5, 0.5};
    QTest::newRow("stops at words") << "1 2 x 3" << QList<double>{1.0, 2.0};
    // An exponent without digits is left out of the number, and the stray e then ends the scan.
    QTest::newRow("exponent without digits") << "2e x" << QList<double>{2.0};
    // nan is treated as a word: it ends the scan and is not skipped, so the 2 is not read.
    QTest::newRow("nan") << "1 nan 2" << QList<double>{1.0};
    QTest::newRow("inf") << "inf" << QList<double>{};
    // The number that overflows is not stored as infinity; it ends the scan.
    QTest::newRow("out of range") << "1 1e400" << QList<double>{1.0};
    // Only the leading 0 is taken, and the x ends the scan.
    QTest::newRow("hexadecimal") << "0x1p3" << QList<double>{0.0};
    QTest::newRow("decimal comma") << "1,5" << QList<double>{1.0};
}

void TestPolarImport::numbers()
{
    QFETCH(QString, text);
    QFETCH(QList<double>, values);
    // Eight places are more than any case here fills; the returned count tells how many of them
    // hold values.
    double v[8] = {};
    const int n = ScanNumbers(text, v, 8);
    QCOMPARE(QList<double>(v, v + n), values);
}

void TestPolarImport::commaLocale()
{
    // Systems name their locales differently, so several spellings are tried and the first one
    // installed is used.
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"};
    const char *set = nullptr;
    // setlocale returns null and changes nothing when a name is unknown, so trying the next one
    // needs no clean-up.
    for (const char *name : names)
        if ((set = std::setlocale(LC_NUMERIC, name)))
            break;
    if (!set)
        QSKIP("no locale with a decimal comma is installed");
    XFoilHeader h;
    Result r;
    const bool ok = ReadXFoilPolar(h.file("   2.000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9500\n"), r);
    // Put back before the checks, because a failing check returns at once and would leave the
    // comma locale on for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
    QVERIFY(ok);
    // A parser that follows the locale would stop at the point and give 0 here.
    QCOMPARE(r.polars.first()->cl.first(), 0.45);
    QCOMPARE(r.polars.first()->reynolds, 200000.0);
}

void TestPolarImport::hugeLines()
{
    // A 10 MB number ends the rows; a 10 MB name line gives a name nobody has.
    XFoilHeader h;
    const QByteArray row = "   2.000   0.4500   0.01000   0.00400  -0.0520   0.6000   0.9500\n";
    Result r;
    // A number of some ten million digits overflows a double and ends the rows, so the sound row
    // after it is not counted.
    QVERIFY(ReadXFoilPolar(h.file(row + QByteArray(10 << 20, '7') + "\n" + row), r));
    QCOMPARE(r.polars.first()->alpha.size(), 1);
    Result j;
    // The Reynolds number overflows as well, so no polar is created, yet the reader returns true
    // and keeps the name at its full length.
    QVERIFY(ReadJavaFoilPolar(QByteArray(10 << 20, 'N') + "\n\nRe = 1" + QByteArray(10 << 20, '0') + "\n", j));
    QCOMPARE(j.foilName.size(), 10 << 20);
    QVERIFY(j.polars.isEmpty());
}

// No application object is created. On Unix a QCoreApplication would set the locale from the
// environment, while here it stays "C" until commaLocale changes it.
QTEST_APPLESS_MAIN(TestPolarImport)
#include "test_polarimport.moc"
