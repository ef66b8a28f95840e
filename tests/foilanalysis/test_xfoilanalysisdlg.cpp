// The single analysis run on a real solver and a NACA 0012: sequences of each kind, inviscid
// and viscous points, Skip, Cancel, closing and destroying the dialog mid-run, the log file;
// and the XFoil settings dialog.

#include "foilanalysis/XFoilAdvancedDlg.h"
#include "core/TaskFeedback.h"
#include "foilanalysis/XFoilAnalysisDlg.h"

#include "app/MainFrame.h"
#include "core/Streams.h"
#include "core/WarningSink.h"
#include "foil/Polar.h"
#include "graph/CCurve.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModalHelper.h"
#include "xfoil/FoilAnalysisRunner.h"
#include "widgets/WorkerRun.h"
#include "xfoil/XFoil.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One finished point, copied out of the solver when the point is handed over. The copy is needed
// because the next point of the sequence overwrites the solver's fields, while the tests compare
// the points only after the whole run.
struct PointSeen
{
    double alpha, cl, cd, re;
    bool converged, viscous;
};

// Builds a solver that is ready to run: foil shape, buffer foil, panels, then the settings of a
// polar. Returns null when one of these steps fails, so callers check the pointer first. The
// solver comes back viscous; a test that wants inviscid points clears the flag afterwards.
std::unique_ptr<XFoil> naca0012(double re, int type = Polar::FixedSpeed, double aspec = 0.0)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(12, 100);
    if (!xf->PrepareBufferFoil())
        return nullptr;
    xf->panelCount = 120;
    if (!xf->PanGen())
        return nullptr;
    Polar polar;
    polar.reynolds = re;
    polar.polarType = type;
    polar.alphaSpec = aspec;
    if (!xf->SetupFromPolar(&polar))
        return nullptr;
    xf->viscous = true;
    return xf;
}

// Calls action once, on the test's thread, at the first step of the run after which condition
// holds there. The worker waits meanwhile, so that the action falls between the same two steps
// whatever the machine's load.
void whenDuringRun(TaskFeedback &feedback, std::function<bool()> condition, std::function<void()> action)
{
    auto done = std::make_shared<bool>(false); // read and set while the worker waits
    // The observer captures by value, so the condition and the action live as long as it does. The
    // flag sits behind a shared pointer because a lambda that is not mutable cannot change its own
    // copy, and copies of the observer must agree on whether the action has run.
    feedback.progressObserver = [=](double) {
        if (*done)
            return;
        // Through the program's own call, which orders the two threads for the thread sanitizer.
        CallOnThreadOf(QCoreApplication::instance(), [&] {
            if (!condition())
                return;
            *done = true;
            // The flag is set before the action, and nothing captured here is used after it: the
            // action may delete the very dialog whose feedback holds this observer, as
            // destroyedDuringRun does.
            action();
        });
    };
}

// Gives the whole log, or an empty string when the file cannot be opened. Text mode turns the
// platform's line ends into \n, which the expected texts are written with.
QString readLog()
{
    QFile file(LogFilePath("Plumo.log"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Tests that run an analysis follow one path: build a solver, set the dialog's range, call
// prepare, then Analyze, which returns only when the run is over, so the checks can follow
// directly. The dialog is given a plain pointer to the solver, so a solver is declared before its
// dialog and outlives it.
class TestXFoilAnalysisDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stepCounts_data();
    void stepCounts();
    void viscousAngleSequence();
    void workerRunEqualsACallingThreadRun();
    void engineWarningsReachTheDialogThread();
    void inviscidRunHandsOverEveryPoint();
    void liftAndReynoldsSequences_data();
    void liftAndReynoldsSequences();
    void iterationLimitZero();
    void failedWarmPointIsRestarted();
    void skipAbandonsOnlyThatPoint();
    void cancelAndCloseEndTheRun_data();
    void cancelAndCloseEndTheRun();
    void destroyedDuringRun();
    void otherWindowsWaitForTheRun();
    void inviscidFailureEndsTheRun();
    void logRefusesAPlantedLink();
    void mainWindowStylesGraphAndHeadsLog();
    void advancedSettings_data();
    void advancedSettings();

private:
    void prepare(XFoilAnalysisDlg &dlg, XFoil *xf);
    std::vector<PointSeen> m_points;
    QTemporaryDir m_cache;
};

// Qt Test calls this before the other tests and runs none of them if it fails. The last check
// therefore keeps the tests from writing to the user's real log when the cache folder is not taken
// from the environment.
void TestXFoilAnalysisDlg::initTestCase()
{
    // The log goes below the test's own folder.
    QVERIFY(m_cache.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    QVERIFY(LogFilePath("Plumo.log").startsWith(m_cache.path()));
}

// Gives the dialog its solver and common settings and shows it. What InitDialog has to see, such
// as the range, the kind of sequence or the owner frame, is set by the caller before this call. A
// different IterLim or PointHandler must be set after it, because both are overwritten here.
void TestXFoilAnalysisDlg::prepare(XFoilAnalysisDlg &dlg, XFoil *xf)
{
    m_points.clear();
    dlg.Solver = xf;
    dlg.FoilName = "NACA 0012";
    dlg.IterLim = 100;
    dlg.Sequence = true;
    // Called once for each point handed over, converged or not. The solver keeps its angle in
    // radians; the tests compare degrees.
    dlg.PointHandler = [this, xf]() {
        m_points.push_back({xf->alpha * 180.0 / XFoil::pi, xf->cl, xf->cd, xf->reRef, xf->viscousConverged,
                            xf->viscous});
    };
    dlg.InitDialog();
    dlg.show();
}

// The steps column counts intervals, not points: 0 to 5 by 1 gives 5 steps and so six points, and
// 0 steps leaves just the first value to run. The stepTaken column is the step as SequenceSteps
// leaves it, with the sign that leads from first to last.
void TestXFoilAnalysisDlg::stepCounts_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("minStep");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("stepTaken");
    QTest::newRow("up") << 0.0 << 5.0 << 1.0 << 0.001 << 5 << 1.0;
    QTest::newRow("down") << 5.0 << 0.0 << 1.0 << 0.001 << 5 << -1.0;
    // A step against the range would run away from the end: it follows the range.
    QTest::newRow("up, step down") << 0.0 << 5.0 << -1.0 << 0.001 << 5 << 1.0;
    QTest::newRow("single value") << 2.0 << 2.0 << 0.5 << 0.001 << 0 << 0.5;
    // 0.0005 lies below the smallest step of 0.001, so no step is taken and the value comes back
    // unchanged. The next row has the same step with a minimum of 0.0001, and there 1.0 / 0.0005
    // gives 2000 steps.
    QTest::newRow("angle step too small") << 0.0 << 1.0 << 0.0005 << 0.001 << 0 << 0.0005;
    QTest::newRow("lift step 0.0005") << 0.0 << 1.0 << 0.0005 << 0.0001 << 2000 << 0.0005;
    // In doubles 0.3 / 0.1 is 2.9999999999999996. Cutting off the fraction would give 2 steps and
    // miss the end at 0, so the quotient has to be rounded to 3.
    QTest::newRow("rounding toward zero") << -0.3 << 0.0 << 0.1 << 0.0001 << 3 << 0.1;
    QTest::newRow("Re up") << 100000.0 << 150000.0 << 10000.0 << 0.0 << 5 << 10000.0;
    // The end is reached in both directions.
    QTest::newRow("Re down") << 150000.0 << 100000.0 << 10000.0 << 0.0 << 5 << -10000.0;
    // With a minimum of 0 a zero step is not below the limit, yet dividing by it would give no
    // finite count.
    QTest::newRow("zero step") << 100000.0 << 150000.0 << 0.0 << 0.0 << 0 << 0.0;
    // Comparisons with NaN are false, so a test for a step that is too small does not catch it by
    // itself. This row and the next expect 0 steps for a range that cannot be counted.
    QTest::newRow("step not a number") << 0.0 << 5.0 << std::nan("") << 0.001 << 0 << std::nan("");
    QTest::newRow("end not a number") << 0.0 << std::nan("") << 1.0 << 0.001 << 0 << -1.0;
    // The range holds 2e10 / 0.001 = 2e13 steps, more than a 32-bit int can hold, so the count has
    // to be limited before it becomes an int.
    QTest::newRow("too many points") << -1e10 << 1e10 << 0.001 << 0.001 << XFoilAnalysisDlg::MaxSteps << 0.001;
}

void TestXFoilAnalysisDlg::stepCounts()
{
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(double, step);
    QFETCH(double, minStep);
    QFETCH(int, steps);
    QFETCH(double, stepTaken);
    // SequenceSteps takes the step by reference and may turn its sign, so the step can be checked
    // only after this call.
    QCOMPARE(XFoilAnalysisDlg::SequenceSteps(first, last, step, minStep), steps);
    // NaN is not equal to itself, so the row that expects it asks for NaN directly.
    if (std::isnan(stepTaken))
        QVERIFY(std::isnan(step));
    else
        QCOMPARE(step, stepTaken);
}

void TestXFoilAnalysisDlg::failedWarmPointIsRestarted()
{
    // NACA 6409 at Re 1e5, NCrit 5: warm-started from 0 degrees, 1 degree does not converge;
    // run again from fresh layers it does, and the log says so.
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(6409, 100);
    QVERIFY(xf->PrepareBufferFoil());
    xf->panelCount = 140;
    QVERIFY(xf->PanGen());
    Polar polar;
    polar.reynolds = 1e5;
    polar.nCrit = 5.0;
    QVERIFY(xf->SetupFromPolar(&polar));
    xf->viscous = true;
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(0.0, 1.0, 1.0);
    prepare(dlg, xf.get());
    dlg.Analyze();

    QCOMPARE(int(m_points.size()), 2);
    QVERIFY(m_points[0].converged);
    QVERIFY(m_points[1].converged);
    const QString output = dlg.OutputText->toPlainText();
    // One restart but two converged points: the failed first attempt is not reported as a point of
    // its own, and the handler ran once for the restarted angle.
    QCOMPARE(output.count("restarting"), 1);
    QCOMPARE(output.count("converged after"), 2);
    // The dialog is still open here, so the lines must reach the file during the run and not only
    // on closing. A count of 1 also relies on the log starting anew with each dialog.
    QCOMPARE(readLog().count("Restarting from fresh boundary layers"), 1);
}

void TestXFoilAnalysisDlg::viscousAngleSequence()
{
    auto xf = naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(0.0, 4.0, 2.0);
    prepare(dlg, xf.get());
    QCOMPARE(dlg.ResidualGraph.GetCurveCount(), 2);
    QCOMPARE(dlg.ResidualGraph.GetXMax(), 100.0);

    // The spy is created after prepare, so it records only what Analyze emits: true at the start
    // and false at the end.
    QSignalSpy running(&dlg, &XFoilAnalysisDlg::runningChanged);
    bool runningSeen = false;
    auto handler = dlg.PointHandler;
    // The test wraps the handler that prepare installed, because only code called during the run
    // can see IsRunning return true; once Analyze has returned it is false again.
    dlg.PointHandler = [&]() {
        runningSeen = dlg.IsRunning();
        handler();
    };
    dlg.Analyze();

    QVERIFY(runningSeen);
    QVERIFY(!dlg.IsRunning());
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.at(0).at(0).toBool(), true);
    QCOMPARE(running.at(1).at(0).toBool(), false);
    QVERIFY(dlg.Finished);
    QCOMPARE(dlg.CancelButton->text(), QString("Close"));
    QVERIFY(!dlg.SkipButton->isEnabled());

    QCOMPARE(int(m_points.size()), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(m_points[i].converged);
        QVERIFY(std::fabs(m_points[i].alpha - 2.0 * i) < 1e-9);
        QVERIFY2(m_points[i].cd > 0.004 && m_points[i].cd < 0.012, qPrintable(QString::number(m_points[i].cd)));
    }
    QVERIFY(std::fabs(m_points[0].cl) < 1e-3);
    // Thin airfoil theory gives 2 pi times the angle in radians: 4 degrees is 0.0698, so the lift
    // is about 0.44, in the middle of the accepted range.
    QVERIFY2(m_points[2].cl > 0.38 && m_points[2].cl < 0.50, qPrintable(QString::number(m_points[2].cl)));

    const QStringList lines = dlg.OutputText->toPlainText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    const QRegularExpression line("^Alfa =    [024]\\.00 \\.\\.\\.\\.\\.\\.\\.\\. converged after \\d+ iterations$");
    for (const QString &l : lines)
        QVERIFY2(line.match(l).hasMatch(), qPrintable(l));

    // The curves were emptied after each point.
    QCOMPARE(dlg.ResidualGraph.GetCurve(0)->GetCount(), 0);

    dlg.accept(); // closes the log
    // Accepting the dialog must also clear the solver's pointer to the log, since the solver lives
    // on after the file is closed.
    QVERIFY(!xf->logFile);
    const QString log = readLog();
    const QRegularExpression header("^\nPlumo[^\n]*\nNACA 0012\n\\d\\d\\.\\d\\d\\.\\d{4}  \\d\\d:\\d\\d:\\d\\d\n_{35}\n\n");
    QVERIFY2(header.match(log).hasMatch(), qPrintable(log.left(200)));
    // Each point: its angle, the start of the viscous solution (the solver adds its own lines)
    // and the numbered iterations.
    QVERIFY(log.contains("\n\nAlpha =  2.00\n   Initializing viscous analysis ...\n"));
    // The iterations are numbered from 0 again for each point, so this run of lines appears once
    // per angle.
    QCOMPARE(log.count("   Solving BL system ...\n   Iteration 0 ...\n   Iteration 1 ...\n"), 3);
    QVERIFY(!log.contains("Unconverged"));
}

// Moving the run to a worker must change nothing in the numbers. The test also proves that the
// steps really run on another thread while the points are handed over on the dialog's own.
void TestXFoilAnalysisDlg::workerRunEqualsACallingThreadRun()
{
    // The reference: the same sequence run by a runner on this thread.
    std::vector<PointSeen> direct;
    {
        auto xf = naca0012(1e6);
        QVERIFY(xf);
        FoilAnalysisRunner runner(*xf);
        runner.iterationLimit = 100;
        runner.onPoint = [&](const FoilPointResult &) {
            direct.push_back({xf->alpha * 180.0 / XFoil::pi, xf->cl, xf->cd, xf->reRef, xf->viscousConverged,
                              xf->viscous});
            return true;
        };
        QVERIFY(runner.runSequence(FoilAnalysisRunner::Variable::Alpha, {0.0, 2.0, 4.0}));
    }

    // A second solver with the same setup, not the first one again: a point starts from the layers
    // of the point before it, so a used solver would begin its sequence from a different state.
    auto xf = naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(0.0, 4.0, 2.0);
    prepare(dlg, xf.get());
    auto handler = dlg.PointHandler;
    bool handedOverHere = true;
    dlg.PointHandler = [&]() {
        handedOverHere = handedOverHere && QThread::currentThread() == dlg.thread();
        handler();
    };
    // The run waits inside its first step until a timer of this thread has fired: only a run on
    // another thread lets it fire.
    std::atomic<bool> ticked{false}, stepsElsewhere{true};
    std::atomic<int> steps{0};
    QThread *const here = QThread::currentThread();
    dlg.Feedback().progressObserver = [&](double) {
        stepsElsewhere = stepsElsewhere && QThread::currentThread() != here;
        // Only the first step waits, and for at most 2000 times 5 ms, about 10 seconds. Were the
        // run on this thread, the timer could not fire, and the test would fail at the check of
        // ticked instead of hanging.
        if (steps++ == 0)
            for (int i = 0; i < 2000 && !ticked; ++i)
                QThread::msleep(5);
    };
    QTimer::singleShot(0, &dlg, [&]() { ticked = true; });
    dlg.Analyze();

    QVERIFY(ticked);
    QVERIFY(steps > 3);
    QVERIFY(stepsElsewhere);
    QVERIFY(handedOverHere);
    QCOMPARE(int(m_points.size()), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m_points[i].alpha, direct[i].alpha);
        QCOMPARE(m_points[i].cl, direct[i].cl);
        QCOMPARE(m_points[i].cd, direct[i].cd);
        QCOMPARE(m_points[i].converged, direct[i].converged);
    }
    QCOMPARE(dlg.OutputText->toPlainText().count("converged after"), 3);
}

// A warning the engine raises during the run reaches the program's handler on the dialog's
// thread, where the program shows it in a box, as when the run went on that thread.
void TestXFoilAnalysisDlg::engineWarningsReachTheDialogThread()
{
    // Built by hand because naca0012 has no parameter for the Mach number, which must be in the
    // polar before SetupFromPolar reads it.
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(12, 100);
    QVERIFY(xf->PrepareBufferFoil());
    xf->panelCount = 120;
    QVERIFY(xf->PanGen());
    Polar polar;
    polar.reynolds = 1e6;
    polar.mach = 0.7; // supersonic at the nose at these angles: the compressibility fails
    QVERIFY(xf->SetupFromPolar(&polar));
    xf->viscous = false;
    int warnings = 0;
    bool onDialogThread = true;
    QThread *const here = QThread::currentThread();
    const auto previous = WarningSink::setHandler([&](const QString &, const QString &, bool guiThread) {
        ++warnings;
        onDialogThread = onDialogThread && guiThread && QThread::currentThread() == here;
    });
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(10.0, 12.0, 2.0);
    prepare(dlg, xf.get());
    dlg.Analyze();
    // The handler refers to this function's locals, so the previous one is put back before the
    // checks: a failing QVERIFY returns at once and would otherwise leave a handler pointing at
    // variables that are gone.
    WarningSink::setHandler(previous);
    QVERIFY(warnings > 0);
    QVERIFY(onDialogThread);
    QCOMPARE(int(m_points.size()), 2);
}

void TestXFoilAnalysisDlg::inviscidRunHandsOverEveryPoint()
{
    auto xf = naca0012(1e6);
    QVERIFY(xf);
    xf->viscous = false;
    XFoilAnalysisDlg dlg;
    // The step is positive though the range falls, so it is turned round: the points are 2, 1, 0,
    // -1 and -2 degrees, and point i lies at 2 - i.
    dlg.SetAlpha(2.0, -2.0, 1.0);
    prepare(dlg, xf.get());
    dlg.Analyze();

    QCOMPARE(int(m_points.size()), 5);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(!m_points[i].viscous);
        QVERIFY(std::fabs(m_points[i].alpha - (2.0 - i)) < 1e-9);
    }
    // A symmetric foil: opposite angles give opposite lift, and lift grows with the angle.
    QVERIFY(std::fabs(m_points[0].cl + m_points[4].cl) < 1e-6);
    QVERIFY(std::fabs(m_points[2].cl) < 1e-6);
    QVERIFY(m_points[0].cl > 0.2);
    QCOMPARE(dlg.OutputText->toPlainText().count("inviscid solution"), 5);
    QVERIFY(!readLog().contains("Iteration"));
}

void TestXFoilAnalysisDlg::liftAndReynoldsSequences_data()
{
    QTest::addColumn<bool>("fixedAlpha");
    QTest::addColumn<QString>("output");
    QTest::newRow("lift coefficients") << false << "Cl =    0.20 ........ converged";
    QTest::newRow("Reynolds numbers") << true << "Re = 500000 ........ converged";
}

void TestXFoilAnalysisDlg::liftAndReynoldsSequences()
{
    // The polar's type has to match the sequence: Reynolds numbers are run on a fixed-angle polar
    // at 2 degrees, lift coefficients on a fixed-speed one. Both ranges are filled in below, but
    // FixedAlpha decides which is run: 0.2 and 0.4 make two points, 500000 to 1000000 by 250000
    // makes three.
    QFETCH(bool, fixedAlpha);
    QFETCH(QString, output);
    auto xf = fixedAlpha ? naca0012(1e6, Polar::FixedAngle, 2.0) : naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    dlg.FixedAlpha = fixedAlpha;
    dlg.AlphaSpec = false;
    dlg.SetCl(0.2, 0.4, 0.2);
    dlg.SetRe(500000.0, 1000000.0, 250000.0);
    prepare(dlg, xf.get());
    dlg.Analyze();

    QVERIFY2(dlg.OutputText->toPlainText().startsWith(output), qPrintable(dlg.OutputText->toPlainText()));
    if (fixedAlpha) {
        QCOMPARE(int(m_points.size()), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(m_points[i].converged);
            QCOMPARE(m_points[i].re, 500000.0 + 250000.0 * i);
            QVERIFY(std::fabs(m_points[i].alpha - 2.0) < 1e-9);
        }
        QVERIFY(m_points[2].cd < m_points[0].cd); // drag falls with the Reynolds number
    } else {
        QCOMPARE(int(m_points.size()), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(m_points[i].converged);
            QVERIFY(std::fabs(m_points[i].cl - (0.2 + 0.2 * i)) < 1e-3);
        }
        QVERIFY(m_points[1].alpha > m_points[0].alpha);
    }
}

void TestXFoilAnalysisDlg::iterationLimitZero()
{
    auto xf = naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(1.0, 1.0, 1.0);
    prepare(dlg, xf.get());
    // Set after prepare, which puts in 100. With no iterations allowed the point cannot converge,
    // yet it is still handed over and reported.
    dlg.IterLim = 0;
    dlg.Analyze();
    QCOMPARE(int(m_points.size()), 1);
    QVERIFY(!m_points[0].converged);
    QVERIFY(dlg.OutputText->toPlainText().contains("unconverged after 0 iterations"));
    // The next point starts new boundary layers.
    QVERIFY(!xf->blInitialized);
    QVERIFY(!xf->stationsMapped);
    dlg.accept();
    QVERIFY(readLog().contains("--------- Unconverged -----------\n"));
}

void TestXFoilAnalysisDlg::skipAbandonsOnlyThatPoint()
{
    auto xf = naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(0.0, 2.0, 1.0);
    prepare(dlg, xf.get());
    int curveCount = -1;
    // The action only reads the curve and clicks Skip; the worker is waiting, so the curve cannot
    // grow between the two. The locals may be captured by reference because Analyze returns before
    // they go out of scope.
    whenDuringRun(dlg.Feedback(), [&]() { return dlg.Iterations >= 2; },
                  [&]() {
                      curveCount = dlg.ResidualGraph.GetCurve(0)->GetCount();
                      dlg.SkipButton->click();
                  });
    dlg.Analyze();

    QCOMPARE(curveCount, 2); // one residual per iteration done
    const QStringList lines = dlg.OutputText->toPlainText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].endsWith("skipped after 2 iterations"), qPrintable(lines[0]));
    QVERIFY(lines[1].contains("converged after"));
    QVERIFY(lines[2].contains("converged after"));
    QCOMPARE(int(m_points.size()), 3);
    QVERIFY(!m_points[0].converged);
    QVERIFY(m_points[1].converged && m_points[2].converged);
    // Skip must leave the cancel flag alone, as that flag would end the whole sequence and not
    // just the first point.
    QVERIFY(!dlg.Feedback().isCanceled());
}

void TestXFoilAnalysisDlg::cancelAndCloseEndTheRun_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("Cancel") << false;
    QTest::newRow("closing the window") << true;
}

void TestXFoilAnalysisDlg::cancelAndCloseEndTheRun()
{
    QFETCH(bool, close);
    auto xf = naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(0.0, 5.0, 1.0);
    prepare(dlg, xf.get());
    bool cancelFlag = false, hidden = false;
    whenDuringRun(dlg.Feedback(), [&]() { return dlg.Iterations >= 1; },
                  [&]() {
                      if (close)
                          dlg.close();
                      else
                          dlg.CancelButton->click();
                      // Read while the worker still waits, so it shows that the click or the close
                      // sets the flag at once. The pointer is tested first because the solver has
                      // a feedback only during a run.
                      cancelFlag = xf->feedback && xf->feedback->isCanceled();
                      hidden = !dlg.isVisible();
                  });
    dlg.Analyze();

    QVERIFY(cancelFlag);
    QCOMPARE(hidden, close); // a closed window goes at once, its run a moment later
    QVERIFY2(dlg.OutputText->toPlainText().endsWith("Alfa =    0.00 ........ skipped after 1 iterations\n"),
             qPrintable(dlg.OutputText->toPlainText()));
    // The worker is done: nothing more reaches the dialog, and the solver is free for this thread.
    const QString shown = dlg.OutputText->toPlainText();
    // Runs the event loop for a moment, so that a call still queued by the worker would be
    // delivered now and change the text.
    QTest::qWait(20);
    QCOMPARE(dlg.OutputText->toPlainText(), shown);
    // Uses the same solver directly after the cancelled run: the point converges only if the old
    // cancel flag no longer stops it. This runner does not know the dialog, so m_points still
    // holds one point below.
    QVERIFY(FoilAnalysisRunner(*xf).runPoint(FoilAnalysisRunner::Variable::Alpha, 1.0).converged);
    QVERIFY(!xf->feedback); // the solver keeps no run's flag for its next users
    QVERIFY(dlg.Finished);
    QVERIFY(!dlg.IsRunning());
    QCOMPARE(int(m_points.size()), 1);
    QVERIFY(!m_points[0].converged);
    QCOMPARE(dlg.OutputText->toPlainText().count("Alfa"), 1);
    // Cancel stops the run but leaves the dialog open with its log; the log is let go when the
    // window closes.
    QCOMPARE(xf->logFile == nullptr, close); // closing also let go of the log
    if (!close) {
        // Once finished, the button closes the dialog.
        QVERIFY(dlg.isVisible());
        dlg.CancelButton->click();
        QVERIFY(!dlg.isVisible());
        QVERIFY(!xf->logFile);
    }
}

// The dialog is deleted while its own Analyze is still on the call stack. Analyze must notice this
// and return without touching a member, and the solver, which outlives the dialog, must keep
// neither the feedback nor the log.
void TestXFoilAnalysisDlg::destroyedDuringRun()
{
    auto xf = naca0012(1e6);
    QVERIFY(xf);
    auto *dlg = new XFoilAnalysisDlg;
    dlg->SetAlpha(0.0, 5.0, 1.0);
    prepare(*dlg, xf.get());
    // Becomes null by itself when the dialog is deleted, so the condition can test it and the
    // check after Analyze does not read a dangling pointer.
    QPointer<XFoilAnalysisDlg> guard(dlg);
    whenDuringRun(dlg->Feedback(), [=]() { return guard && guard->Iterations >= 1; }, [=]() { delete guard.data(); });
    dlg->Analyze(); // returns as soon as it finds itself gone
    QVERIFY(guard.isNull());
    QVERIFY(!xf->feedback);
    QVERIFY(!xf->logFile);
    QVERIFY(m_points.empty());
}

void TestXFoilAnalysisDlg::otherWindowsWaitForTheRun()
{
    // Another window with a button and a shortcut, like the main window's commands.
    QWidget other;
    auto *button = new QPushButton("Delete", &other);
    auto *action = new QAction(&other);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    action->setShortcutContext(Qt::ApplicationShortcut); // fires whichever window is active
    other.addAction(action);
    int clicks = 0, triggers = 0;
    connect(button, &QPushButton::clicked, [&]() { ++clicks; });
    connect(action, &QAction::triggered, [&]() { ++triggers; });
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    auto xf = naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(0.0, 2.0, 1.0);
    prepare(dlg, xf.get());
    // A box raised by a finished point can still be answered.
    auto handler = dlg.PointHandler;
    std::shared_ptr<MessageBoxAnswer> box;
    dlg.PointHandler = [&]() {
        handler();
        // Only the first point raises a box. The answer is arranged before the box opens, because
        // QMessageBox::warning does not return until the box is closed.
        if (!box) {
            box = answerNextMessageBox(QMessageBox::Ok);
            QMessageBox::warning(&dlg, "Warning", "a point's message");
        }
    };
    bool otherClosed = true, otherActive = false;
    // One point has been handed over and the next is iterating, so the box has already been
    // answered and the run is under way again.
    whenDuringRun(dlg.Feedback(), [&]() { return m_points.size() == 1 && dlg.Iterations >= 1; },
                  [&]() {
                      QTest::mouseClick(button, Qt::LeftButton);
                      other.activateWindow();
                      otherActive = QTest::qWaitForWindowActive(&other);
                      QTest::keyClick(button, Qt::Key_D, Qt::ControlModifier);
                      // Closing another window cancels the run instead.
                      otherClosed = other.close();
                  });
    dlg.Analyze();

    QVERIFY(box && box->seen);
    QVERIFY(otherActive); // the key went to the active window, where it would fire
    QCOMPARE(clicks, 0);
    QCOMPARE(triggers, 0);
    // The close is refused while the run goes on, so the window stays visible, but it has set the
    // cancel flag that ends the run.
    QVERIFY(!otherClosed);
    QVERIFY(other.isVisible());
    QVERIFY(dlg.Feedback().isCanceled());
    QCOMPARE(int(m_points.size()), 2); // the first point, and the one cancelled
    // After the run everything answers again.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(button, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(triggers, 1);
}

void TestXFoilAnalysisDlg::inviscidFailureEndsTheRun()
{
    auto xf = std::make_unique<XFoil>(); // no foil: the inviscid solution cannot start
    xf->viscous = true;
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(0.0, 3.0, 1.0);
    prepare(dlg, xf.get());
    dlg.Analyze();
    QVERIFY(m_points.empty());
    // A failed inviscid solution ends the sequence through the same flag as Cancel, so the
    // remaining angles are not tried.
    QVERIFY(dlg.Feedback().isCanceled());
    QVERIFY(dlg.Finished);
    dlg.accept();
    const QString log = readLog();
    QVERIFY2(log.contains("Invalid Analysis Settings\n" + xf->inviscidError), qPrintable(log));
    // Without this the check above would prove little, since an empty error text would match after
    // the heading alone.
    QVERIFY(!xf->inviscidError.isEmpty());
}

void TestXFoilAnalysisDlg::logRefusesAPlantedLink()
{
    const QString path = LogFilePath("Plumo.log");
    QFile::remove(path);
    QTemporaryDir other;
    const QString victim = other.path() + "/victim.txt";
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    QVERIFY(QFile::link(victim, path));

    auto xf = naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    dlg.SetAlpha(0.0, 0.0, 1.0);
    prepare(dlg, xf.get());
    // The dialog must refuse to open a log path that is a link, because writing there would change
    // the file behind it. It then has no log, and neither has the solver, but the analysis still
    // runs.
    QVERIFY(!dlg.LogFile);
    QVERIFY(!xf->logFile);
    dlg.Analyze(); // runs without a log
    QCOMPARE(int(m_points.size()), 1);
    QVERIFY(m_points[0].converged);
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
    // Removes the link so that the tests after this one can open their log again.
    QFile::remove(path);
}

void TestXFoilAnalysisDlg::mainWindowStylesGraphAndHeadsLog()
{
    QTemporaryDir settings;
    // Redirected before the main window is asked for, so that settings it reads or writes in this
    // format come from the temporary folder and not from the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    MainFrame *frame = MainFrame::self();
    frame->versionName = "Plumo test build";
    frame->refGraph.SetBackColor(QColor(1, 2, 3));
    // A range unlike the dialog's 0 to 100, so that copying the ranges along with the style would
    // show.
    frame->refGraph.SetWindow(-5, 5, -5, 5);
    auto xf = naca0012(1e6);
    QVERIFY(xf);
    XFoilAnalysisDlg dlg;
    // Must precede prepare: InitDialog takes the graph's style and the log's first line from the
    // frame.
    dlg.OwnerFrame = frame;
    dlg.SetAlpha(0.0, 0.0, 1.0);
    prepare(dlg, xf.get());
    // The reference graph's style, not its ranges.
    QCOMPARE(dlg.ResidualGraph.GetBackColor(), QColor(1, 2, 3));
    QCOMPARE(dlg.ResidualGraph.GetXMin(), 0.0);
    QCOMPARE(dlg.ResidualGraph.GetXMax(), 100.0);
    QVERIFY(dlg.ResidualGraph.GetAutoX());
    dlg.accept();
    QVERIFY(readLog().startsWith("\nPlumo test build\nNACA 0012\n"));
}

void TestXFoilAnalysisDlg::advancedSettings_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("iterLim");
    QTest::newRow("a limit") << "250" << 250;
    QTest::newRow("empty means 0") << "" << 0;
}

// Follows the values both ways: InitDialog puts the fields into the widgets, and accepting puts
// the widgets back into the fields. The edits run inside the dialog's modal loop.
void TestXFoilAnalysisDlg::advancedSettings()
{
    QFETCH(QString, typed);
    QFETCH(int, iterLim);
    XFoilAdvancedDlg dlg;
    dlg.IterLim = 100;
    dlg.VAccel = 0.01;
    dlg.AutoInitBL = true;
    dlg.FullReport = false;
    dlg.InitDialog();
    QCOMPARE(dlg.IterLimEdit->text(), QString("100"));
    QCOMPARE(dlg.VAccelEdit->text(), QString("0.010"));

    const int result = execWith(dlg, [&]() {
        dlg.IterLimEdit->setText(typed);
        dlg.VAccelEdit->SetValue(0.005);
        dlg.AutoInitBLCheck->setChecked(false);
        dlg.FullReportCheck->setChecked(true);
        // Return elsewhere moves to OK, Return on Cancel does nothing, Return on OK accepts
        // (focus moves only within the active window).
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.IterLimEdit->setFocus();
        QTest::keyClick(dlg.IterLimEdit, Qt::Key_Return);
        QVERIFY(dlg.OKButton->hasFocus());
        dlg.CancelButton->setFocus();
        QTest::keyClick(dlg.CancelButton, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        dlg.OKButton->setFocus();
        QTest::keyClick(dlg.OKButton, Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dlg.IterLim, iterLim);
    QCOMPARE(dlg.VAccel, 0.005);
    QVERIFY(!dlg.AutoInitBL);
    QVERIFY(dlg.FullReport);

    // A second dialog, because the first is already accepted: Escape must end it as rejected.
    XFoilAdvancedDlg other;
    other.InitDialog();
    QCOMPARE(execWith(other, [&other]() { QTest::keyClick(&other, Qt::Key_Escape); }), int(QDialog::Rejected));
}

// Supplies a main function with the QApplication that widgets need. The moc output is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestXFoilAnalysisDlg)
#include "test_xfoilanalysisdlg.moc"
