// The batch foundations: how ranges become sweeps, the generated polar names, and the worker
// task, whose polars must not depend on how many tasks share the work or in which order.
#include "core/TaskFeedback.h"
#include "core/ThreadHandoff.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foil/PolarConditions.h"
#include "xfoil/BatchAnalysis.h"
#include "xfoil/XFoil.h"
#include "xfoil/XFoilTask.h"

#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

// Takes the generated contour from a temporary solver, whose arrays start at 1 while those of the
// foil start at 0. The points go into both coordinate pairs, x/y and xb/yb, and n and nb are made
// equal. InitGeometry() comes last, when points and counts are complete. The caller owns the foil.
std::unique_ptr<Foil> nacaFoil(int digits, const QString &name)
{
    auto solver = std::make_unique<XFoil>();
    solver->NACA4(digits, 100);
    auto foil = std::make_unique<Foil>();
    foil->name = name;
    foil->n = solver->bufferCount;
    for (int i = 0; i < foil->n; ++i) {
        foil->x[i] = foil->xb[i] = solver->xBuffer[i + 1];
        foil->y[i] = foil->yb[i] = solver->yBuffer[i + 1];
    }
    foil->nb = foil->n;
    foil->InitGeometry();
    return foil;
}

// Collects the completion events of the tasks, as the dialog's event handler would.
class Collector : public QObject
{
public:
    // Task indexes in order of arrival; a task that is bound again appears once for each run.
    std::vector<int> done;
    // Posted events are delivered in the thread this object lives in, so done needs no lock
    // although the tasks run in other threads. From() gives null for other events, which go on to
    // QObject.
    bool event(QEvent *e) override
    {
        if (const auto *d = XFoilTask::DoneEvent::From(e)) {
            done.push_back(d->index);
            return true;
        }
        return QObject::event(e);
    }
};

using Columns = std::vector<QList<double>>;

// Gathers twelve result columns, so that a single == compares two polars value by value, with no
// tolerance.
Columns columns(const Polar &p)
{
    return {p.alpha, p.cl, p.cd, p.cdp, p.cm, p.xtr1, p.xtr2, p.hMom, p.cpMin, p.re, p.xcp, p.clCd};
}

struct Pair
{
    // The foil is borrowed and must outlive the pair; the polar is owned, which makes a Pair
    // movable but not copyable.
    Foil *foil;
    std::unique_ptr<Polar> polar;
};

} // namespace

class TestBatchAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void sweepCounts_data();
    void sweepCounts();
    void polarSweeps_data();
    void polarSweeps();
    void polarNames_data();
    void polarNames();
    void invalidConditions_data();
    void invalidConditions();
    void taskCountDoesNotChangeResults();
    void refusedFoilAndCancel();
};

void TestBatchAnalysis::sweepCounts_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("points");
    // A nan here means that the last value is not checked.
    QTest::addColumn<double>("lastValue");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The count includes both ends: 0, 1, 2, 3, 4 are five points for four steps.
    QTest::newRow("alpha 0..4 step 1") << 0.0 << 4.0 << 1.0 << 5 << 4.0;
    // The tolerance multiplies the span, so a range ending at or toward zero keeps its end.
    QTest::newRow("alpha -10..-5 step 0.5") << -10.0 << -5.0 << 0.5 << 11 << -5.0;
    // In doubles 0.3 / 0.1 is 2.9999999999999996, so plain truncation would give two steps and
    // lose the 0.
    QTest::newRow("cl -0.3..0 step 0.1") << -0.3 << 0.0 << 0.1 << 4 << 0.0;
    QTest::newRow("down 5..0 step 1") << 5.0 << 0.0 << 1.0 << 6 << 0.0;
    // The sign of the step is ignored and the direction comes from the ends: 5 to 0 gives six
    // values with 1 as well as with -1.
    QTest::newRow("down, step given negative") << 5.0 << 0.0 << -1.0 << 6 << 0.0;
    QTest::newRow("up, step given negative") << 0.0 << 2.0 << -0.5 << 5 << 2.0;
    QTest::newRow("single value") << 2.0 << 2.0 << 0.5 << 1 << 2.0;
    QTest::newRow("Re 100000..300000 step 50000") << 1e5 << 3e5 << 5e4 << 5 << 3e5;
    QTest::newRow("zero step: no point") << 0.0 << 4.0 << 0.0 << 0 << nan;
    // Equal ends give one point only with a usable step; a zero step gives none even here.
    QTest::newRow("zero step, single value: no point") << 1.0 << 1.0 << 0.0 << 0 << nan;
    QTest::newRow("step not a number") << 0.0 << 4.0 << nan << 0 << nan;
    QTest::newRow("end infinite") << 0.0 << inf << 1.0 << 0 << nan;
    QTest::newRow("start not a number") << nan << 4.0 << 1.0 << 0 << nan;
    // This range would take 1e12 steps. The sweep stops after MaxSteps of them, which makes one
    // value more, and never gets to the end, so the last value is left open.
    QTest::newRow("capped") << 0.0 << 1e9 << 1e-3 << BatchAnalysis::MaxSteps + 1 << nan;
}

void TestBatchAnalysis::sweepCounts()
{
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(double, step);
    QFETCH(int, points);
    QFETCH(double, lastValue);
    const std::vector<double> v = BatchAnalysis::SweepValues(first, last, step);
    QCOMPARE(int(v.size()), points);
    if (points > 0) {
        QCOMPARE(v.front(), first);
        // The tolerance is absolute up to magnitude 1 and relative beyond: 1e-9 for an end at 0,
        // but 3e-4 for a Reynolds number of 300000.
        if (!std::isnan(lastValue))
            QVERIFY2(std::fabs(v.back() - lastValue) < 1e-9 * std::max(1.0, std::fabs(lastValue)),
                     qPrintable(QString::number(v.back(), 'g', 17)));
    }
}

void TestBatchAnalysis::polarSweeps_data()
{
    QTest::addColumn<bool>("alphaSpec");
    QTest::addColumn<bool>("fromZero");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("delta");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<double>>("ends"); // first and last value of each sweep
    // The range is split at zero: 0 up to 10 by 0.5 gives 21 values, then 0 down to -5 gives 11.
    // Zero is therefore visited twice.
    QTest::newRow("alpha -5..10 from zero") << true << true << -5.0 << 10.0 << 0.5 << QList<int>{21, 11}
                                            << QList<double>{0.0, 10.0, 0.0, -5.0};
    // Zero lies outside 2 to 10, so there is nothing to split and the sweep starts at 2, not at 0.
    QTest::newRow("alpha 2..10 from zero: one sweep") << true << true << 2.0 << 10.0 << 1.0 << QList<int>{9}
                                                      << QList<double>{2.0, 10.0};
    QTest::newRow("alpha -5..10 plain") << true << false << -5.0 << 10.0 << 0.5 << QList<int>{31}
                                        << QList<double>{-5.0, 10.0};
    // From Zero applies to angles only.
    QTest::newRow("cl -0.3..0.5 from zero") << false << true << -0.3 << 0.5 << 0.1 << QList<int>{9}
                                            << QList<double>{-0.3, 0.5};
    // A zero step still yields both sweeps, each without values, so there are no ends to list.
    QTest::newRow("alpha zero step") << true << true << -5.0 << 10.0 << 0.0 << QList<int>{0, 0} << QList<double>{};
}

void TestBatchAnalysis::polarSweeps()
{
    QFETCH(bool, alphaSpec);
    QFETCH(bool, fromZero);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, delta);
    QFETCH(QList<int>, counts);
    QFETCH(QList<double>, ends);
    BatchSettings s;
    s.alphaSpec = alphaSpec;
    s.fromZero = fromZero;
    // Angle and lift ranges get the same numbers, so alphaSpec alone decides which of them is
    // read.
    s.alphaMin = s.clMin = min;
    s.alphaMax = s.clMax = max;
    s.alphaDelta = s.clDelta = delta;
    const auto sweeps = BatchAnalysis::PolarSweeps(s);
    QCOMPARE(int(sweeps.size()), int(counts.size()));
    for (int k = 0; k < int(sweeps.size()); ++k) {
        QCOMPARE(int(sweeps[k].size()), counts[k]);
        // front() and back() are undefined on an empty vector, and ends has no entries for such a
        // sweep.
        if (!sweeps[k].empty()) {
            // Sweep k has its ends at 2k and 2k + 1. The start is held to a tighter tolerance than
            // the end, which is reached by stepping.
            QVERIFY(std::fabs(sweeps[k].front() - ends[2 * k]) < 1e-12);
            QVERIFY(std::fabs(sweeps[k].back() - ends[2 * k + 1]) < 1e-9);
        }
    }
}

void TestBatchAnalysis::polarNames_data()
{
    // The type counts from 0 while the name counts from 1: type 0 gives "T1".
    QTest::addColumn<int>("type");
    // A Reynolds number for types 0 to 2, but an angle in degrees for type 3.
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("mach");
    QTest::addColumn<double>("ncrit");
    QTest::addColumn<QString>("name");
    // The Reynolds number appears in millions with three decimals: 100000 becomes 0.100.
    QTest::newRow("type 1") << 0 << 100000.0 << 0.0 << 9.0 << "T1_Re0.100_M0.00_N9.0";
    QTest::newRow("type 1, 300000") << 0 << 300000.0 << 0.0 << 9.0 << "T1_Re0.300_M0.00_N9.0";
    // 100400 rounds to the same name, and so to the same polar.
    QTest::newRow("type 1, 100400") << 0 << 100400.0 << 0.0 << 9.0 << "T1_Re0.100_M0.00_N9.0";
    QTest::newRow("type 2") << 1 << 250000.0 << 0.1 << 5.0 << "T2_Re0.250_M0.10_N5.0";
    QTest::newRow("type 3") << 2 << 1500000.0 << 0.0 << 12.0 << "T3_Re1.500_M0.00_N12.0";
    // The angle fills at least five characters, so 2.00 gets a leading blank, while -12.50 takes
    // six and follows "Al" directly.
    QTest::newRow("type 4") << 3 << 2.0 << 0.0 << 9.0 << "T4_Al 2.00_M0.00_N9.0";
    QTest::newRow("type 4, negative") << 3 << -12.5 << 0.0 << 9.0 << "T4_Al-12.50_M0.00_N9.0";
}

void TestBatchAnalysis::polarNames()
{
    QFETCH(int, type);
    QFETCH(double, first);
    QFETCH(double, mach);
    QFETCH(double, ncrit);
    QFETCH(QString, name);
    Polar p;
    PolarConditions::DefineBatchPolar(p, "F", type, first, mach, ncrit, 0.5, 0.7);
    QCOMPARE(p.polarName, name);
    QCOMPARE(p.polarType, type);
    QCOMPARE(p.xtrForcedTop, 0.5);
    // With a fixed angle, first goes into alphaSpec and the Reynolds number is set to 100000
    // whatever the angle.
    if (type == Polar::FixedAngle) {
        QCOMPARE(p.alphaSpec, first);
        QCOMPARE(p.reynolds, 100000.0);
    } else {
        QCOMPARE(p.reynolds, first);
    }
    // Indexed by type: type 1, for example, expects 2 for both the Reynolds and the Mach setting,
    // type 2 expects 3 and 1.
    static const int reTypes[4] = {1, 2, 3, 1}, machTypes[4] = {1, 2, 1, 1};
    QCOMPARE(p.reType, reTypes[type]);
    QCOMPARE(p.machType, machTypes[type]);
}

void TestBatchAnalysis::invalidConditions_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("mach");
    QTest::addColumn<double>("ncrit");
    QTest::addColumn<bool>("valid");
    QTest::newRow("fine") << 1e5 << 0.0 << 9.0 << true;
    QTest::newRow("Re 0") << 0.0 << 0.0 << 9.0 << false;
    QTest::newRow("Re negative") << -1e5 << 0.0 << 9.0 << false;
    // Comparisons with nan are false, so a test written only as "below the limit" would let it
    // pass; the nan rows guard against that.
    QTest::newRow("Re nan") << std::nan("") << 0.0 << 9.0 << false;
    QTest::newRow("Re inf") << std::numeric_limits<double>::infinity() << 0.0 << 9.0 << false;
    QTest::newRow("Mach negative") << 1e5 << -0.1 << 9.0 << false;
    QTest::newRow("NCrit negative") << 1e5 << 0.0 << -1.0 << false;
    QTest::newRow("NCrit 0") << 1e5 << 0.0 << 0.0 << false;
    // Accepted at 20 and refused at 50 and at 0, so there is a limit on both sides.
    QTest::newRow("NCrit 20") << 1e5 << 0.0 << 20.0 << true;
    QTest::newRow("NCrit 50") << 1e5 << 0.0 << 50.0 << false;
    // Bounds of a polar's conditions: its name and properties would show Re 10 as 0.
    QTest::newRow("Re 10") << 10.0 << 0.0 << 9.0 << false;
    // Together with the next row this fixes the lower bound: 4999 is refused and 5000 is the first
    // value accepted.
    QTest::newRow("Re 4999") << 4999.0 << 0.0 << 9.0 << false;
    QTest::newRow("Re 5000") << 5000.0 << 0.0 << 9.0 << true;
    QTest::newRow("Re 1e10") << 1e10 << 0.0 << 9.0 << true;
    QTest::newRow("Re 1e12") << 1e12 << 0.0 << 9.0 << false;
    QTest::newRow("Mach 0.99") << 1e5 << 0.99 << 9.0 << true;
    QTest::newRow("Mach 1") << 1e5 << 1.0 << 9.0 << false;
    QTest::newRow("Mach nan") << 1e5 << std::nan("") << 9.0 << false;
}

void TestBatchAnalysis::invalidConditions()
{
    QFETCH(double, re);
    QFETCH(double, mach);
    QFETCH(double, ncrit);
    QFETCH(bool, valid);
    // The function returns a message, and an empty one means that the conditions are valid.
    QCOMPARE(BatchAnalysis::InvalidConditions(re, mach, ncrit).isEmpty(), valid);
}

// Computes six polars one after another on one solver, then again with different numbers of tasks.
// Who computes a pair, and after which other pair, changes from run to run, so the results agree
// only if nothing a solver keeps from its previous pair affects the next.
void TestBatchAnalysis::taskCountDoesNotChangeResults()
{
    auto f0012 = nacaFoil(12, "NACA 0012");
    auto f2412 = nacaFoil(2412, "NACA 2412");
    BatchSettings s;
    s.alphaMin = -1.0;
    s.alphaMax = 2.0;
    s.alphaDelta = 1.0;
    s.fromZero = true;

    // Returns new, empty polars each time, two foils with three Reynolds numbers each. The order
    // is fixed, so index i means the same pair in the reference and in every run.
    auto makePairs = [&]() {
        std::vector<Pair> pairs;
        for (Foil *f : {f0012.get(), f2412.get()})
            for (double re : {100000.0, 200000.0, 300000.0}) {
                auto p = std::make_unique<Polar>();
                PolarConditions::DefineBatchPolar(*p, f->name, 0, re, 0.0, 9.0, 1.0, 1.0);
                pairs.push_back({f, std::move(p)});
            }
        return pairs;
    };

    // Reference: all pairs in turn on one solver, with no task involved.
    auto reference = makePairs();
    {
        auto xf = std::make_unique<XFoil>();
        for (Pair &pair : reference) {
            QVERIFY(xf->LoadFoil(pair.foil));
            FoilAnalysisRunner runner(*xf);
            // Points that did not converge are left out of the polar, but the callback's answer
            // depends only on the inviscid solution.
            runner.onPoint = [&](const FoilPointResult &r) {
                if (r.converged)
                    BatchPoint::FromSolver(*xf).AddTo(*pair.polar);
                return r.inviscidSolved;
            };
            QVERIFY(BatchAnalysis::RunPolar(runner, *pair.polar, s));
            // From zero, the sweeps visit 0, 1, 2 and then 0, -1: four different angles. Requiring
            // four points keeps two nearly empty polars from passing as equal.
            QVERIFY(pair.polar->alpha.size() >= 4);
        }
    }

    std::vector<int> counts{1, 2, 4, 8};
    // Adds the machine's own thread count unless it is already among the four.
    if (std::find(counts.begin(), counts.end(), QThread::idealThreadCount()) == counts.end())
        counts.push_back(QThread::idealThreadCount());
    for (int taskCount : counts) {
        auto pairs = makePairs();
        QThreadPool pool;
        pool.setMaxThreadCount(taskCount);
        Collector collector;
        std::vector<std::unique_ptr<XFoilTask>> tasks;
        for (int i = 0; i < taskCount; ++i)
            tasks.push_back(std::make_unique<XFoilTask>());
        // Dispatch as the dialog does: the lowest idle task takes the last pair left.
        int next = int(pairs.size()) - 1;
        auto dispatch = [&]() {
            for (auto &t : tasks)
                if (t->Finished && next >= 0) {
                    Pair &pair = pairs[std::size_t(next--)];
                    // t refers to an element of the vector, so the difference of addresses is its
                    // position. That index comes back in the completion event and is how the task
                    // is found again; tasks must not be resized meanwhile.
                    QVERIFY(t->Bind(int(&t - &tasks[0]), pair.foil, pair.polar.get(), s, &collector));
                    pool.start(t.get());
                }
        };
        dispatch();
        // Counts the events worked off, not the tasks. Several may have arrived during one wait,
        // so the inner loop takes them all before new work is handed out.
        int handled = 0;
        while (handled < int(pairs.size())) {
            // A pair takes a few seconds under the sanitizers on a busy machine.
            QTRY_VERIFY_WITH_TIMEOUT(collector.done.size() > std::size_t(handled), 120000);
            while (handled < int(collector.done.size())) {
                XFoilTask &t = *tasks[std::size_t(collector.done[std::size_t(handled++)])];
                // Has to come before Completed and Points are read, because the worker thread
                // wrote them.
                ThreadHandoff::Acquire(&t); // as the dialog does on the task's event
                QVERIFY(t.Completed);
                // The points enter the polar here, in the test's thread, and not while the task
                // runs.
                for (const BatchPoint &p : t.Points)
                    p.AddTo(*t.TaskPolar);
                // Marks the task as idle for dispatch(). It is set only after the points are
                // taken, since the task may be bound to another pair straight away.
                t.Finished = true;
            }
            dispatch();
        }
        // A task reports from within run(), so its thread may still be leaving that function when
        // the last event is handled. The tasks are destroyed at the end of this scope and must no
        // longer be in use.
        pool.waitForDone();
        // The comparison is exact: a difference in the last bit of one value fails. The pairs were
        // handed out from last to first, but each kept its place in the vector.
        for (std::size_t i = 0; i < pairs.size(); ++i)
            QVERIFY2(columns(*pairs[i].polar) == columns(*reference[i].polar),
                     qPrintable(QString("%1 tasks, pair %2").arg(taskCount).arg(i)));
    }
}

void TestBatchAnalysis::refusedFoilAndCancel()
{
    Foil broken;
    broken.name = "two points";
    // Two points are too few for a foil, so Bind() must return false and leave a message in
    // LoadError.
    broken.n = 2;
    Polar polar;
    PolarConditions::DefineBatchPolar(polar, broken.name, 0, 1e5, 0.0, 9.0, 1.0, 1.0);
    Collector collector;
    XFoilTask task;
    QVERIFY(!task.Bind(0, &broken, &polar, BatchSettings(), &collector));
    QVERIFY(!task.LoadError.isEmpty());
    task.run(); // still reports its completion, with nothing computed
    // run() was called directly and no event loop is running here, so the posted event has to be
    // delivered by hand before done is read.
    QCoreApplication::sendPostedEvents(&collector);
    QCOMPARE(int(collector.done.size()), 1);
    QVERIFY(task.Points.empty());

    auto foil = nacaFoil(12, "NACA 0012");
    // The refused task is used again, so a failed Bind() must not spoil the next one. Index 1
    // tells this event from the first, which carried 0.
    QVERIFY(task.Bind(1, foil.get(), &polar, BatchSettings(), &collector));
    TaskFeedback cancelled;
    cancelled.cancel();
    // Set after Bind() and already cancelled when run() starts. The event must still arrive, or a
    // dialog waiting for it would never finish; Completed staying false is what marks the run as
    // cut short.
    task.Feedback = &cancelled;
    task.run();
    QCoreApplication::sendPostedEvents(&collector);
    QCOMPARE(collector.done.back(), 1);
    QVERIFY(task.Points.empty());
    QVERIFY(!task.Completed);
}

// No widgets are used, so an application without a GUI is enough; it still supplies the event
// handling that the posted completion events need.
QTEST_GUILESS_MAIN(TestBatchAnalysis)
#include "test_batchanalysis.moc"
