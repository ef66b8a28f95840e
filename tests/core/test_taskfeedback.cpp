#include "core/TaskFeedback.h"
#include "core/WarningSink.h"

#include <QStringList>
#include <QtTest>

#include <thread>
#include <vector>

class TestTaskFeedback : public QObject
{
    Q_OBJECT

private slots:
    void stepProgressFillsItsSlice_data();
    void stepProgressFillsItsSlice();
    void nestedStepsAndConcurrentSteps();
    void flagsAreTheRunsWhereverSet();
    void warningsAndLogReachTheTop();
};

void TestTaskFeedback::stepProgressFillsItsSlice_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("stepMaximum");
    QTest::addColumn<double>("stepValue");
    QTest::addColumn<double>("parentValue");
    QTest::newRow("half way through the second quarter") << 25.0 << 50.0 << 10.0 << 5.0 << 37.5;
    QTest::newRow("start of the slice") << 40.0 << 80.0 << 3.0 << 0.0 << 40.0;
    QTest::newRow("end of the slice") << 40.0 << 80.0 << 3.0 << 3.0 << 80.0;
    QTest::newRow("a slice running backwards") << 100.0 << 0.0 << 4.0 << 1.0 << 75.0;
    // A step that does not know its amount of work moves nothing rather than dividing by zero.
    QTest::newRow("no work") << 10.0 << 20.0 << 0.0 << 5.0 << 10.0;
}

// A step's progress, set or added, lands in its slice of the parent's range, and the parent's
// observer sees it.
void TestTaskFeedback::stepProgressFillsItsSlice()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, stepMaximum);
    QFETCH(double, stepValue);
    QFETCH(double, parentValue);

    TaskFeedback run;
    run.setProgressMaximum(100.0);
    double seen = -1.0;
    run.progressObserver = [&](double v) { seen = v; };
    run.setProgress(from);

    TaskFeedback step(run, from, to);
    step.setProgressMaximum(stepMaximum);
    step.setProgress(stepValue);
    QCOMPARE(step.progress(), stepValue);
    QCOMPARE(run.progress(), parentValue);
    QCOMPARE(seen, parentValue);

    // The same point reached by steps of one unit.
    run.setProgress(from);
    TaskFeedback added(run, from, to);
    added.setProgressMaximum(stepMaximum);
    for (double done = 0.0; done < stepValue; done += 1.0) added.addProgress(1.0);
    QCOMPARE(added.progress(), stepValue);
    QCOMPARE(run.progress(), parentValue);
    QCOMPARE(seen, parentValue);

    // A step made again for the next use starts at 0 without moving the parent back.
    added.reset();
    QCOMPARE(added.progress(), 0.0);
    QCOMPARE(run.progress(), parentValue);
}

// A step of a step maps through both slices; steps taken side by side by several threads lose
// nothing in the parent.
void TestTaskFeedback::nestedStepsAndConcurrentSteps()
{
    TaskFeedback run;
    run.setProgressMaximum(1.0);
    TaskFeedback polar(run, 0.5, 1.0);
    polar.setProgressMaximum(10.0);
    TaskFeedback point(polar, 2.0, 4.0);
    point.setProgressMaximum(8.0);
    point.setProgress(4.0); // point half done: polar at 3 of 10, run at 0.5 + 0.5 * 0.3
    QCOMPARE(polar.progress(), 3.0);
    QCOMPARE(run.progress(), 0.65);

    TaskFeedback top;
    top.setProgressMaximum(400.0);
    TaskFeedback shared(top, 0.0, 400.0);
    constexpr int threads = 4, steps = 2000;
    shared.setProgressMaximum(threads * steps);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&shared] {
            for (int i = 0; i < steps; ++i) shared.addProgress(1.0);
        });
    for (std::thread &w : workers) w.join();
    QCOMPARE(shared.progress(), double(threads * steps));
    QVERIFY(qAbs(top.progress() - 400.0) < 1e-9);
}

// Cancel and skip requests are the run's: set on the top or on any step, every step sees them,
// and a skipped series skips its point, never the other way round.
void TestTaskFeedback::flagsAreTheRunsWhereverSet()
{
    using Skip = TaskFeedback::Skip;
    TaskFeedback run;
    TaskFeedback polar(run, 0.0, 50.0);
    TaskFeedback point(polar, 0.0, 10.0);
    QVERIFY(!TaskFeedback::Canceled(&point));
    QVERIFY(!TaskFeedback::Canceled(nullptr));
    QVERIFY(!TaskFeedback::Skipped(nullptr));

    point.skip();
    QVERIFY(run.isSkipped(Skip::Point));
    QVERIFY(polar.isSkipped());
    QVERIFY(!run.isSkipped(Skip::Series));
    run.clearSkip();
    QVERIFY(!point.isSkipped());

    run.skip(Skip::Series);
    QVERIFY(point.isSkipped(Skip::Point));
    QVERIFY(TaskFeedback::Skipped(&point, Skip::Series));
    point.clearSkip(Skip::Point); // the point's own request only: the series stays skipped
    QVERIFY(point.isSkipped(Skip::Point));
    polar.clearSkip(Skip::Series);
    QVERIFY(!run.isSkipped(Skip::Point));

    polar.cancel();
    QVERIFY(run.isCanceled());
    QVERIFY(TaskFeedback::Canceled(&point));
    point.skip();
    point.reset(); // a step's reset leaves the run's flags alone
    QVERIFY(run.isCanceled());
    QVERIFY(run.isSkipped());
    run.setProgress(30.0);
    run.reset();
    QVERIFY(!point.isCanceled());
    QVERIFY(!point.isSkipped());
    QCOMPARE(run.progress(), 0.0);
}

// A step's warnings and log lines reach the top feedback's observers; without an observer a
// warning still reaches the program's outlet, and a log line is dropped.
void TestTaskFeedback::warningsAndLogReachTheTop()
{
    QStringList outlet;
    const WarningSink::Handler previous =
        WarningSink::setHandler([&](const QString &title, const QString &text, bool) { outlet << title + "|" + text; });

    TaskFeedback run;
    TaskFeedback step(run, 0.0, 1.0);
    step.warn("Warning", "not observed");
    TaskFeedback::Warn(nullptr, "Warning", "no feedback");
    step.log("dropped");
    TaskFeedback::Log(nullptr, "dropped too");
    QCOMPARE(outlet, QStringList({"Warning|not observed", "Warning|no feedback"}));

    QStringList warnings, lines;
    run.warningObserver = [&](const QString &title, const QString &text) { warnings << title + "|" + text; };
    run.logObserver = [&](const QString &text) { lines << text; };
    std::thread worker([&step] {
        TaskFeedback::Warn(&step, "Warning", "from a step");
        TaskFeedback::Log(&step, "line 1\n");
        step.log("line 2\n");
    });
    worker.join();
    WarningSink::setHandler(previous);
    QCOMPARE(warnings, QStringList({"Warning|from a step"}));
    QCOMPARE(lines, QStringList({"line 1\n", "line 2\n"}));
    QCOMPARE(outlet.size(), 2);
}

QTEST_GUILESS_MAIN(TestTaskFeedback)
#include "test_taskfeedback.moc"
