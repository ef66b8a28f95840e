// The operating-point file: its name, the stability section's text, values that cannot be
// scaled, and the CSV layout checked by Python's csv module.
#include "project/WOppExport.h"
#include "core/OutputSettings.h"
#include "plane/Panel.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

// Builds a stability point at speed u0 whose numbers can be followed by eye into the file. The
// point comes back through a unique_ptr, so each test owns its own and may alter it before
// writing.
std::unique_ptr<WOpp> StabilityPoint(double u0)
{
    auto opp = std::make_unique<WOpp>();
    opp->WingName = QStringLiteral("Main Wing");
    opp->PolarName = QStringLiteral("T7");
    opp->QInf = u0;
    opp->Alpha = 2.0;
    opp->PolarType = WPolar::Stability;
    for (int m = 0; m < 8; ++m) {
        // Mode 2, for example, gets -0.5 * 3 = -1.5 and -1.25 * 2 = -2.5; odd modes are purely
        // real. Mode 0 works out as -1.25 * 0, a negative zero, which stabilityText expects to see
        // written as a plain 0.
        opp->EigenValue[m] = {-0.5 * (m + 1), m % 2 ? 0.0 : -1.25 * m};
        // With every component at 1+0i, a scaled line of the table shows the scale factor itself,
        // so an expected value is simply 1 divided by the reference quantity.
        for (int c = 0; c < 4; ++c)
            opp->EigenVector[m][c] = {1.0, 0.0};
    }
    opp->CLa = 4.5;
    // Seven decimals, so that the six-decimal output has to round: -0.0123456 becomes -0.012346.
    opp->Cnr = -0.0123456;
    return opp;
}

// Hands f a stream over a local string and returns what was written. The string f returns is the
// writer's message about values it had to leave out; it is passed on only when the caller gives a
// place for it.
QString run(const std::function<QString(QTextStream &)> &f, QString *problem = nullptr)
{
    QString text;
    QTextStream out(&text);
    const QString p = f(out);
    // Flushed while the stream still exists, so that the text copied below is complete whatever
    // the stream buffers.
    out.flush();
    if (problem)
        *problem = p;
    return text;
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows of the slot
// it is named after. The class has no members, so the tests share nothing and can run in any
// order.
class TestWOppExport : public QObject
{
    Q_OBJECT

private slots:
    void proposedName()
    {
        WOpp opp;
        opp.WingName = QStringLiteral("Main Wing");
        opp.Alpha = 2.0;
        opp.QInf = 10.0;
        // The blank in the wing name and the slash in the unit are both dropped, and both numbers
        // keep two decimals even when they are whole.
        QCOMPARE(WOppExport::ProposedFileName(opp, 1.0, QStringLiteral("m/s")), QStringLiteral("MainWing_a=2.00_v=10.00ms"));
    }

    // A plane point gives the wings it has with their points, a lone wing's its own, both in the
    // display units.
    void inputOfAPoint()
    {
        OutputSettings settings;
        settings.versionName = QStringLiteral("Plumo test");
        settings.speedUnit = 1;
        settings.mstoUnit = 3.6;
        auto plane = std::make_unique<Plane>();
        auto popp = std::make_unique<PlaneOpp>();
        popp->PlaneName = QStringLiteral("Glider");
        // The gap at index 1 matters: the plane object still has a wing to return there, so the
        // flag alone must decide that the slot stays null.
        const bool has[4] = {true, false, true, true};
        std::copy(std::begin(has), std::end(has), popp->HasWing);
        WPolar polar;
        const WOppExport::Input in = WOppExport::InputFor(settings, &polar, *plane, *popp);
        QCOMPARE(in.planeName, QStringLiteral("Glider"));
        QCOMPARE(in.polar, &polar);
        for (int k = 0; k < 4; ++k) {
            // These compare addresses, not contents: the input has to refer to the caller's own
            // wings and points, which must therefore outlive it.
            QCOMPARE(in.wings[k], has[k] ? plane->GetWing(k) : nullptr);
            QCOMPARE(in.opps[k], has[k] ? &popp->WingOpp[k] : nullptr);
        }
        QCOMPARE(in.versionName, settings.versionName);
        QCOMPARE(in.speedFactor, 3.6);
        QCOMPARE(in.speedUnit, QStringLiteral("km/h"));

        // The overload for a lone wing uses slot 0 and leaves the plane name empty. Slot 2 is
        // checked below because the plane case filled it.
        const WOppExport::Input lone = WOppExport::InputFor(settings, &polar, &plane->MainWing, &popp->WingOpp[0]);
        QVERIFY(lone.planeName.isEmpty());
        QCOMPARE(lone.wings[0], &plane->MainWing);
        QCOMPARE(lone.opps[0], &popp->WingOpp[0]);
        QVERIFY(!lone.wings[2] && !lone.opps[2]);
        QCOMPARE(lone.speedUnit, QStringLiteral("km/h"));
    }

    void stabilityText()
    {
        auto opp = StabilityPoint(10.0);
        // Only mode 1 has a fourth component other than 1+0i, so the theta line must differ in its
        // second column and nowhere else.
        opp->EigenVector[1][3] = {0.25, -0.5};
        WPolar polar;
        polar.refChord = 0.2;
        polar.refSpan = 2.0;
        // The last argument picks the layout: 1 for aligned text, 2 for CSV.
        const QString text = run([&](QTextStream &out) { return WOppExport::WriteStability(out, *opp, polar, 1); });
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines[2], QStringLiteral("   ___Longitudinal modes____"));
        // Real eigenvalues show their 0 imaginary part; negative ones keep the '+'.
        QCOMPARE(lines[4], QStringLiteral("      Eigenvalue:       -0.5+        0i   |          -1+        0i   |        -1.5+     -2.5i   |          -2+        0i"));
        QCOMPARE(lines[5], QString(20, u' ') + QString(101, u'_'));
        // 1 / u0 = 1 / 10 = 0.1 in each of the four longitudinal modes.
        QCOMPARE(lines[6], QStringLiteral("             u/u0:       0.1+        0i   |         0.1+        0i   |         0.1+        0i   |         0.1+        0i"));
        // 1 / (2 * 10 / 0.2)
        QVERIFY(lines[8].startsWith(QStringLiteral("     q/(2.u0/MAC):      0.01+        0i   |        0.01+")));
        // The pitch angle as the eigenvector holds it, not a constant.
        QCOMPARE(lines[9], QStringLiteral("       theta(rad):         1+        0i   |        0.25+     -0.5i   |           1+        0i   |           1+        0i"));
        // The lateral rates are scaled by the span instead of the chord: 1 / (2 * 10 / 2.0) = 0.1.
        QVERIFY(text.contains(QStringLiteral("\n    p/(2.u0/Span):       0.1+        0i")));
        QVERIFY(text.contains(QStringLiteral("\nCLa =    4.500000\n")));
        // No active control: the section ends after Cnr with the empty line.
        QVERIFY(text.endsWith(QStringLiteral("Cnr =   -0.012346\n\n\n")));
    }

    void stabilityCsvHasDerivativesOnly()
    {
        auto opp = StabilityPoint(10.0);
        // One control set makes the control derivatives follow the others; the value put in CXd is
        // the one looked for under the label CXe.
        opp->ControlSetCount = 1;
        opp->CXd = 0.25;
        WPolar polar;
        polar.refChord = 0.2;
        polar.refSpan = 2.0;
        const QString text = run([&](QTextStream &out) { return WOppExport::WriteStability(out, *opp, polar, 2); });
        QVERIFY(text.startsWith(QStringLiteral("CLa,4.500000\n")));
        QVERIFY(text.contains(QStringLiteral("\nCXe,0.250000\n")));
        // The modes are left out of the CSV layout, so the text starts directly with the first
        // derivative.
        QVERIFY(!text.contains(QStringLiteral("Eigenvalue")));
    }

    void unscalableValuesAreLeftOut_data()
    {
        QTest::addColumn<double>("u0");
        QTest::addColumn<double>("chord");
        QTest::addColumn<double>("span");
        // Each row spoils one of the three quantities the scaling needs and keeps the other two
        // valid: a zero speed or chord leads to a division by zero, and a NaN carries through
        // every sum it enters.
        QTest::newRow("zero speed") << 0.0 << 0.2 << 2.0;
        QTest::newRow("zero chord") << 10.0 << 0.0 << 2.0;
        QTest::newRow("nan span") << 10.0 << 0.2 << std::nan("");
    }
    void unscalableValuesAreLeftOut()
    {
        QFETCH(double, u0);
        QFETCH(double, chord);
        QFETCH(double, span);
        auto opp = StabilityPoint(u0);
        WPolar polar;
        polar.refChord = chord;
        polar.refSpan = span;
        QString problem;
        const QString text = run([&](QTextStream &out) { return WOppExport::WriteStability(out, *opp, polar, 1); }, &problem);
        // Searching for the bare letters without regard to case catches each spelling, such as
        // -inf or NaN, wherever it stands in the text.
        QVERIFY(!text.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
        QVERIFY(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
        // Leaving values out must not be silent: the writer has to return a message as well.
        QVERIFY(!problem.isEmpty());
    }

    void csvParsesWithPython_data()
    {
        QTest::addColumn<bool>("thin");
        QTest::newRow("thin surfaces") << true;
        QTest::newRow("thick surfaces") << false;
    }
    void csvParsesWithPython()
    {
        QFETCH(bool, thin);
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        Wing wing;
        wing.name = QStringLiteral("Main Wing");
        // The surfaces must exist before the loops below, which take the panel and strip counts
        // from them.
        wing.CreateSurfaces(Vector3d(), 0, 0);
        int count = 0, strips = 0;
        for (int j = 0; j < wing.surfaceCount; ++j) {
            // A thin surface has one panel per chordwise and spanwise cell, a thick one a lower
            // and an upper panel.
            count += (thin ? 1 : 2) * wing.surfaces[j].NX * wing.surfaces[j].NY;
            strips += wing.surfaces[j].NY;
        }
        const int firstNX = wing.surfaces[0].NX;
        if (!thin)
            count += 2 * firstNX; // the tip patches
        std::vector<Panel> panels(count);
        for (int p = 0; p < count; ++p) {
            panels[p].position = thin ? PanelMeanSurface : PanelUpperSkin;
            panels[p].ctrlPoint = Vector3d(p, 0, 0);
            panels[p].collPoint = Vector3d(p, 1, 0);
        }
        auto opp = std::make_unique<WOpp>();
        opp->WingName = wing.name;
        opp->Method = WPolar::VLM;
        opp->ThinSurfaces = thin;
        opp->PanelCount = count;
        // A Cp that changes with the panel index, in steps of 0.001 so that four decimals hold it.
        for (int p = 0; p < count; ++p)
            opp->Cp[p] = float(-0.5 + 0.001 * p);
        WPolar polar;
        polar.thinSurfaces = thin;
        WOppExport::Input in;
        in.versionName = QStringLiteral("Plumo test");
        in.polar = &polar;
        in.wings[0] = &wing;
        // The input only borrows the point, the wing, the polar and the panels; all of them live
        // until the test returns, well past the call to Write.
        in.opps[0] = opp.get();
        in.wingPanels[0] = panels.data();
        in.wingPanelCount[0] = count;
        in.speedUnit = QStringLiteral("m/s");
        const QString text = run([&](QTextStream &out) { return WOppExport::Write(out, in, 2); });

        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("opp.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        // Closed before Python starts, so that the whole text is on disk when the script opens it.
        f.close();
        // The script finds the panel table by its heading, skips the row after it and counts the
        // panel rows under each strip title. It asserts five fields per row, four decimals in Cp
        // and strips numbered 1, 2, 3 and so on, then prints the strip count, the set of panels
        // per strip and the first panel number.
        const QString script = QStringLiteral(R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8')))
start = [i for i, r in enumerate(rows) if r == ['Panel', 'CtrlPt.x', 'CtrlPt.y', 'CtrlPt.z', 'Cp']][0]
strips, per, first, current = [], {}, None, None
for r in rows[start + 2:]:
    if not r: continue
    if r[0].startswith('Strip '):
        current = int(r[0][6:]); strips.append(current); per[current] = 0; continue
    assert len(r) == 5, r
    if first is None: first = int(r[0])
    assert len(r[4].strip().split('.')[1]) == 4, r
    per[current] += 1
assert strips == list(range(1, len(strips) + 1)), strips
print(len(strips), set(per.values()), first)
)");
        QProcess p;
        p.start(python, {QStringLiteral("-c"), script, f.fileName()});
        QVERIFY(p.waitForFinished(20000));
        // A failed assert ends Python with a non-zero exit code, and its traceback becomes the
        // test's message.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const int F = thin ? 1 : 2;
        // The set prints as one number only if all strips have equally many panels. With firstNX
        // at 10, thin surfaces give {10} and a first panel 0; thick ones give {20} and a first
        // panel 10, because the panels of one tip patch come before the first strip.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 QStringLiteral("%1 {%2} %3").arg(strips).arg(F * firstNX).arg(thin ? 0 : firstNX));
        // The header's CSV lines.
        QVERIFY(text.contains(QStringLiteral("\nCd,0.000000,ICd,0.000000,PCd,0.000000\n")));
        QVERIFY(text.contains(QString::fromUtf8("\nBeta,0.000,\u00b0\n")));
        QVERIFY(text.contains(QStringLiteral("\nQInf,0.000000,m/s\n")));
        // No field of the file is padded with blanks.
        for (const QString &line : text.split(u'\n'))
            for (const QString &field : line.split(u','))
                QVERIFY2(field == field.trimmed(), qPrintable(line));
        QVERIFY(text.endsWith(QStringLiteral("\n\n\n\n")));
    }
};

QTEST_GUILESS_MAIN(TestWOppExport)
#include "test_woppexport.moc"
