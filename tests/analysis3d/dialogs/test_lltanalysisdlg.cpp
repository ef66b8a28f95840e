// The "LLT Analysis" window over a lifting-line sweep of a thin-plate wing: log header and
// file, the number of points of a sweep, Skip and Cancel while the sweep runs, Escape before and
// after, and a second run refused while one is going on.

#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "widgets/WorkerRun.h"
#include "graph/CCurve.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

std::unique_ptr<Wing> rectangularWing()
{
    auto wing = std::make_unique<Wing>();
    wing->name = "Test wing";
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    wing->AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
    wing->AppendSectionValues(1.0, 0.0, 3.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
    wing->ComputeGeometry();
    return wing;
}

} // namespace

class TestLLTAnalysisDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir cache;
    std::unique_ptr<Wing> wing;
    WPolar polar;

    void prepare(LLTAnalysisDlg &dlg, bool sequence, double start, double end, double step, QList<double> *stored)
    {
        dlg.versionLabel = "Plumo test";
        dlg.sweep.AnalysedWing = wing.get();
        dlg.sweep.AnalysedPolar = &polar;
        dlg.sweep.Sequence = sequence;
        dlg.sweep.IterLimit = 100;
        dlg.SetRange(start, end, step);
        dlg.addWOpp = [stored](double, double alpha, bool) {
            if (stored) stored->append(alpha);
        };
        dlg.InitDialog();
    }

private slots:
    void initTestCase()
    {
        // The log goes to the per-user cache folder: here the test's own.
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        wing = rectangularWing();
    }

    void headerAndLog()
    {
        LLTAnalysisDlg dlg;
        QCOMPARE(dlg.windowTitle(), QString("LLT Analysis"));
        QList<double> stored;
        prepare(dlg, true, 0.0, 5.0, 1.0, &stored);
        dlg.show();
        QVERIFY(dlg.Analyze());
        QCOMPARE(stored.size(), 6);
        QCOMPARE(dlg.CancelButton->text(), QString("Close"));
        QVERIFY(!dlg.SkipButton->isEnabled());
        const QString log = dlg.LogView->toPlainText();
        QVERIFY(log.startsWith("Launching analysis....\n\nMax iterations     = 100\n"));
        QVERIFY(log.contains("Calculating Alpha =  5.00...     ...converged after "));
        QVERIFY(log.endsWith("\n_________\nAnalysis completed\n"));
        // The curve holds the passes of the last point.
        QVERIFY(dlg.ConvergenceGraph.GetCurve(0)->GetCount() > 0);
        QCOMPARE(dlg.ConvergenceGraph.GetCurve(0)->CurveName(), QString("|Da|"));
        // For a person to look at: the window after a run, where PLUMO_SCREENSHOTS points.
        const QString shots = qEnvironmentVariable("PLUMO_SCREENSHOTS");
        if (!shots.isEmpty()) QVERIFY(dlg.grab().save(shots + "/lltanalysisdlg.png"));

        const QString path = dlg.LogFile.Path();
        QVERIFY(path.startsWith(cache.path()));
        QVERIFY(path.endsWith("/Plumo.log"));
        dlg.LogFile.Close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(file.readAll());
        const QStringList lines = text.split('\n');
        QVERIFY(lines.size() > 7);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], QString("Plumo test"));
        QCOMPARE(lines[2], QString("Test wing"));
        QVERIFY(QDateTime::fromString(lines[3], "dd.MM.yyyy  hh:mm:ss").isValid());
        QCOMPARE(lines[4], QString(35, '_'));
        QCOMPARE(lines[5], QString());
        QCOMPARE(lines[6], QString("Launching analysis...."));
        // The file holds what the view shows, after the header.
        QVERIFY(text.endsWith(log));
    }

    void pointCount_data()
    {
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("points");
        QTest::newRow("sequence off") << false << 2.0 << 6.0 << 1.0 << 1;
        QTest::newRow("5 to 0 by 0.5") << true << 5.0 << 0.0 << 0.5 << 11;
        QTest::newRow("0 to 1 by 0.3") << true << 0.0 << 1.0 << 0.3 << 4;
    }
    void pointCount()
    {
        QFETCH(bool, sequence);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, step);
        QFETCH(int, points);
        LLTAnalysisDlg dlg;
        QList<double> stored;
        prepare(dlg, sequence, start, end, step, &stored);
        QVERIFY(dlg.Analyze());
        QCOMPARE(stored.size(), points);
        QCOMPARE(stored.first(), start);
    }

    // Skip and Cancel while the sweep runs on its worker: Skip drops the point computed after
    // it, Cancel ends the sweep before the next point; Escape then closes the window. The clicks
    // are made on the window's thread while the sweep waits for it, so that they land between
    // the same points on any machine.
    void skipAndCancelMidSweep()
    {
        LLTAnalysisDlg dlg;
        QList<double> stored;
        prepare(dlg, true, 0.0, 10.0, 0.5, &stored);
        dlg.show();
        bool secondRun = true;
        // The first point is stored; Skip, clicked then, drops the second; Cancel, clicked while
        // the second is reported, stops the sweep before the third.
        int seen = 0;
        dlg.pointStored = [&] {
            if (++seen == 1) dlg.SkipButton->click();
        };
        const auto shown = dlg.feedback.logObserver;
        dlg.feedback.logObserver = [&](const QString &text) {
            shown(text);
            if (text.startsWith("Alpha =")) {
                CallOnThreadOf(&dlg, [&] {
                    secondRun = dlg.Analyze();
                    QTest::keyClick(&dlg, Qt::Key_Escape);
                });
            }
        };
        QVERIFY(dlg.Analyze());
        QVERIFY(!secondRun);
        QCOMPARE(stored, (QList<double>{0.0}));
        const QString log = dlg.LogView->toPlainText();
        QVERIFY(log.contains("Alpha =   0.50, skipped after "));
        QVERIFY(log.contains("Analysis cancelled on user request....\n"));
        QVERIFY(!log.contains("Calculating Alpha =  1.00"));
        QCOMPARE(dlg.CancelButton->text(), QString("Close"));
        QVERIFY(!dlg.SkipButton->isEnabled());
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Escape before a run closes nothing and does not spoil the run that follows.
    void escapeBeforeRun()
    {
        LLTAnalysisDlg dlg;
        QList<double> stored;
        prepare(dlg, true, 0.0, 2.0, 1.0, &stored);
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        dlg.InitDialog();
        QVERIFY(dlg.Analyze());
        QCOMPARE(stored.size(), 3);
    }

    // A second window that opens its log while the first holds "Plumo.log" writes elsewhere,
    // and the first's log keeps what it had.
    void secondLogLeavesFirst()
    {
        LLTAnalysisDlg first, second;
        prepare(first, false, 1.0, 1.0, 1.0, nullptr);
        QVERIFY(first.Analyze());
        const QString firstPath = first.LogFile.Path();
        QVERIFY(firstPath.endsWith("/Plumo.log"));
        prepare(second, false, 2.0, 2.0, 1.0, nullptr);
        QVERIFY(second.LogFile.IsOpen());
        QVERIFY(second.LogFile.Path() != firstPath);
        first.LogFile.Close();
        QFile file(firstPath);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QVERIFY(QString::fromUtf8(file.readAll()).contains("Calculating Alpha =  1.00..."));
    }

    // Unconverged points are logged and not stored; the closing line says so.
    void unconvergedWarning()
    {
        LLTAnalysisDlg dlg;
        QList<double> stored;
        prepare(dlg, true, 4.0, 5.0, 1.0, &stored);
        dlg.sweep.IterLimit = 1;
        dlg.sweep.InitLLT = false;
        for (double &a : dlg.sweep.solver.Ai) a = 5.0;
        dlg.InitDialog();
        QVERIFY(dlg.Analyze());
        QVERIFY(stored.isEmpty() || stored.size() == 1);
        const QString log = dlg.LogView->toPlainText();
        QVERIFY(log.contains("    ...unconverged after 1 iterations\n"));
        QVERIFY(log.endsWith("Analysis completed ...some points are unconverged\n"));
    }
};

QTEST_MAIN(TestLLTAnalysisDlg)
#include "test_lltanalysisdlg.moc"
