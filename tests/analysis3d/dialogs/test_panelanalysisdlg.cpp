// The "3D Panel Analysis" window over a vortex-lattice run: log header, progress, Cancel and
// Escape during and after the run.

#include "../LatticeFixture.h"
#include "analysis3d/dialogs/PanelAnalysisDlg.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

class TestPanelAnalysisDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir cache;

    void setUpRun(PanelAnalysis &engine, LatticeFixture &lattice)
    {
        lattice.attach(engine, true, true);
        engine.polar.QInf = 10.0;
        engine.alpha = 0.0;
        engine.alphaMax = 8.0;
        engine.alphaDelta = 1.0;
    }

private slots:
    void initTestCase()
    {
        // The log goes to the per-user cache folder: here the test's own.
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    }

    void runLogsHeaderAndResults()
    {
        LatticeFixture lattice(1.2, 0.2, 4, 20);
        PanelAnalysis engine;
        setUpRun(engine, lattice);
        PanelAnalysisDlg dlg(&engine);
        QCOMPARE(dlg.windowTitle(), QString("3D Panel Analysis"));
        dlg.versionLabel = "Plumo test";
        dlg.objectName = "Test wing";
        dlg.polarName = "T1-10 m/s";
        dlg.InitDialog();
        dlg.show();
        QVERIFY(dlg.Analyze());
        QCOMPARE(dlg.cancelButton->text(), QString("Close"));
        QVERIFY(dlg.logView->toPlainText().contains("Panel Analysis completed successfully"));
        QVERIFY(dlg.logView->toPlainText().contains("Launching VLM1 Analysis...."));
        // For a person to look at: the window after a run, where PLUMO_SCREENSHOTS points.
        const QString shots = qEnvironmentVariable("PLUMO_SCREENSHOTS");
        if (!shots.isEmpty()) QVERIFY(dlg.grab().save(shots + "/panelanalysisdlg.png"));

        const QString path = dlg.logFile.Path();
        QVERIFY(path.startsWith(cache.path()));
        dlg.logFile.Close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QVERIFY(lines.size() > 6);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], QString("Plumo test"));
        QVERIFY(QDateTime::fromString(lines[2], "dd.MM.yyyy  hh:mm:ss").isValid());
        QCOMPARE(lines[3], QString("Test wing"));
        QCOMPARE(lines[4], QString("T1-10 m/s"));
        QCOMPARE(lines[5], QString(35, '_'));
        QCOMPARE(lines[6], QString("Performing symmetric calculation"));
    }

    void progressShowsWholePercent_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("shown");
        QTest::newRow("37.9") << 37.9 << 37;
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("over 100") << 140.2 << 100;
    }
    void progressShowsWholePercent()
    {
        QFETCH(double, progress);
        QFETCH(int, shown);
        PanelAnalysis engine;
        PanelAnalysisDlg dlg(&engine);
        engine.progress = progress;
        dlg.OnProgress();
        QCOMPARE(dlg.progressBar->value(), shown);
    }

    void escapeDuringAndAfterRun()
    {
        LatticeFixture lattice(1.2, 0.2, 8, 60);
        PanelAnalysis engine;
        setUpRun(engine, lattice);
        PanelAnalysisDlg dlg(&engine);
        dlg.InitDialog();
        dlg.show();
        bool cancelSeen = false, visibleAfterEscape = false, secondRunRefused = false;
        // Once the influence matrix is under way, press Escape.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &dlg, [&] {
            if (engine.progress < 1.0) return;
            poll.stop();
            // A second run while one goes on is refused.
            secondRunRefused = !dlg.Analyze();
            QTest::keyClick(&dlg, Qt::Key_Escape);
            cancelSeen = engine.cancel;
            visibleAfterEscape = dlg.isVisible();
        });
        poll.start();
        QVERIFY(dlg.Analyze());
        QVERIFY(cancelSeen);
        QVERIFY(visibleAfterEscape);
        QVERIFY(secondRunRefused);
        QVERIFY(dlg.isVisible());
        QVERIFY(!engine.cancel);
        QCOMPARE(dlg.cancelButton->text(), QString("Close"));
        QVERIFY(!dlg.logView->toPlainText().contains("completed successfully"));
        // After the run Escape closes the window.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestPanelAnalysisDlg)
#include "test_panelanalysisdlg.moc"
