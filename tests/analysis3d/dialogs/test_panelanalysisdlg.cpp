// The "3D Panel Analysis" window over a vortex-lattice run: log header, progress, Cancel and
// Escape during and after the run.

#include "../LatticeFixture.h"
#include "../ThickWingFixture.h"
#include "analysis3d/dialogs/PanelAnalysisDlg.h"
#include "core/TaskFeedback.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <atomic>

class TestPanelAnalysisDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir cache;

    static void setUpRun(PanelAnalysis &engine, LatticeFixture &lattice)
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

    // The window runs the sweep on a worker thread: the same log and points as a run on the
    // calling thread, each point handed over on the window's thread.
    void workerRunShowsWhatACallingThreadRunGives()
    {
        LatticeFixture lattice(1.2, 0.2, 4, 20);
        QList<double> direct, shown;
        QString directLog;
        {
            PanelAnalysis engine;
            setUpRun(engine, lattice);
            TaskFeedback feedback;
            feedback.logObserver = [&](const QString &text) { directLog += text; };
            engine.feedback = &feedback;
            PanelSweep sweep(engine);
            sweep.pointSink = [&](int, double a, double) { direct << a << engine.CL << engine.ICd << engine.Cm; };
            sweep.InitRun();
            QVERIFY(sweep.Analyze());
        }
        PanelAnalysis engine;
        setUpRun(engine, lattice);
        PanelAnalysisDlg dlg(&engine);
        bool onWindowThread = true;
        dlg.sweep.pointSink = [&](int, double a, double) {
            shown << a << engine.CL << engine.ICd << engine.Cm;
            onWindowThread = onWindowThread && QThread::currentThread() == dlg.thread();
        };
        dlg.InitDialog();
        QVERIFY(dlg.Analyze());
        QCOMPARE(shown.size(), 4 * 9);
        QCOMPARE(shown, direct);
        QVERIFY(onWindowThread);
        QCOMPARE(dlg.logView->toPlainText(), directLog);
        QCOMPARE(dlg.progressBar->value(), dlg.progressBar->maximum());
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
        dlg.feedback.setProgress(progress);
        dlg.OnProgress();
        QCOMPARE(dlg.progressBar->value(), shown);
    }

    // A run that ends with errors says why and ends with a full bar, like any run not cancelled.
    void refusedRunSaysWhyAndEnds()
    {
        LatticeFixture lattice(1.2, 0.2, 4, 20);
        PanelAnalysis engine;
        setUpRun(engine, lattice);
        engine.polar.QInf = 0.0;
        PanelAnalysisDlg dlg(&engine);
        dlg.InitDialog();
        QVERIFY(dlg.Analyze());
        const QString log = dlg.logView->toPlainText();
        QVERIFY2(log.contains("The free-stream speed must be above zero"), qPrintable(log));
        QVERIFY(!log.contains("completed successfully"));
        QCOMPARE(dlg.progressBar->value(), dlg.progressBar->maximum());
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
        // The run waits at its first progress step until Escape has been pressed, so that a
        // loaded machine cannot let it finish before the window's thread gets its turn.
        std::atomic<bool> escapePressed{false};
        dlg.feedback.progressObserver = [&](double value) {
            if (value < 1.0) return;
            for (int i = 0; i < 2000 && !escapePressed.load(); ++i) QThread::msleep(5);
        };
        // Once the influence matrix is under way, press Escape.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &dlg, [&] {
            if (dlg.feedback.progress() < 1.0) return;
            poll.stop();
            // A second run while one goes on is refused.
            secondRunRefused = !dlg.Analyze();
            QTest::keyClick(&dlg, Qt::Key_Escape);
            cancelSeen = dlg.feedback.isCanceled();
            visibleAfterEscape = dlg.isVisible();
            escapePressed.store(true);
        });
        poll.start();
        QVERIFY(dlg.Analyze());
        QVERIFY(cancelSeen);
        QVERIFY(visibleAfterEscape);
        QVERIFY(secondRunRefused);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.feedback.isCanceled());
        QCOMPARE(dlg.cancelButton->text(), QString("Close"));
        QVERIFY(!dlg.logView->toPlainText().contains("completed successfully"));
        // After the run Escape closes the window.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Cancel pressed while the tilted sweep factors its system: the run stops there, writes no
    // end line, and leaves the mesh as its reference copy holds it.
    void cancelDuringFactorisation()
    {
        ThickWingFixture wing(12, 0.8, 0.2, 16, 30);
        wing.polar.tiltedGeometry = true;
        wing.polar.QInf = 10.0;
        PanelAnalysis engine;
        wing.attach(engine, false);
        engine.alpha = 2.0;
        engine.alphaMax = 6.0;
        engine.alphaDelta = 2.0;
        PanelAnalysisDlg dlg(&engine);
        dlg.sweep.mesh = wing.mesh.get();
        int points = 0;
        dlg.sweep.pointSink = [&](int, double, double) { ++points; };
        dlg.InitDialog();
        dlg.show();
        bool pressed = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &dlg, [&] {
            if (!dlg.logView->toPlainText().contains("Performing LU Matrix decomposition")) return;
            poll.stop();
            QTest::mouseClick(dlg.cancelButton, Qt::LeftButton);
            pressed = true;
        });
        poll.start();
        QVERIFY(dlg.Analyze());
        QVERIFY(pressed);
        const QString log = dlg.logView->toPlainText();
        QVERIFY(log.contains("Processing Alpha=    2.00"));
        QVERIFY(!log.contains("Processing Alpha=    4.00"));
        QVERIFY(!log.contains("Panel Analysis completed"));
        QCOMPARE(points, 0);
        QCOMPARE(dlg.cancelButton->text(), QString("Close"));
        const PanelMesh &m = *wing.mesh;
        for (int i = 0; i < m.nodeSize; ++i) QVERIFY((m.nodes[size_t(i)] - m.savedNodes[size_t(i)]).VAbs() == 0.0);
        for (int i = 0; i < m.wakeNodeCount; ++i) QVERIFY((m.wakeNodes[size_t(i)] - m.savedWakeNodes[size_t(i)]).VAbs() == 0.0);
    }

    // The tilted sweep: each point carries its tilt as its angle, and on a flat-stream mesh the
    // tilt gives the lift the fixed mesh gives at that angle (within the wake's direction).
    void tiltedSweepPoints()
    {
        ThickWingFixture wing(12, 0.8, 0.2, 10, 10);
        wing.polar.QInf = 10.0;
        wing.polar.viscous = false;
        QList<double> fixedCL, tiltedCL, tiltedAlpha;
        for (const bool tilted : {false, true}) {
            wing.polar.tiltedGeometry = tilted;
            PanelAnalysis engine;
            wing.attach(engine, true);
            engine.alpha = 0.0;
            engine.alphaMax = 4.0;
            engine.alphaDelta = 4.0;
            PanelSweep sweep(engine);
            sweep.mesh = wing.mesh.get();
            sweep.pointSink = [&](int, double a, double) {
                (tilted ? tiltedCL : fixedCL) << engine.CL;
                if (tilted) tiltedAlpha << a;
            };
            QString log;
            TaskFeedback feedback;
            feedback.logObserver = [&](const QString &t) { log += t; };
            engine.feedback = &feedback;
            sweep.InitRun();
            QVERIFY(sweep.Analyze());
            QVERIFY2(!engine.warning, qPrintable(log.right(1500)));
        }
        QCOMPARE(tiltedAlpha, (QList<double>{0.0, 4.0}));
        QCOMPARE(tiltedCL.size(), 2);
        QVERIFY(std::fabs(tiltedCL[0]) < 1e-6);
        QVERIFY2(std::fabs(tiltedCL[1] / fixedCL[1] - 1.0) < 0.03,
                 qPrintable(QString("%1 %2").arg(tiltedCL[1]).arg(fixedCL[1])));
        const PanelMesh &m = *wing.mesh;
        for (int i = 0; i < m.nodeSize; ++i) QVERIFY((m.nodes[size_t(i)] - m.savedNodes[size_t(i)]).VAbs() == 0.0);
    }
};

QTEST_MAIN(TestPanelAnalysisDlg)
#include "test_panelanalysisdlg.moc"
