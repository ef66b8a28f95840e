// The foil analysis runner: cold starts that agree with warm sweeps, recovery of failed warm
// points, failed points that leave nothing behind, and the cancel flag.
#include "core/TaskFeedback.h"
#include "xfoil/FoilAnalysisRunner.h"
#include "xfoil/XFoil.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A NACA foil paneled as plumo-foil does it by default.
std::unique_ptr<XFoil> nacaSolver(int digits, double re, double ncrit = 9.0)
{
    auto xf = std::make_unique<XFoil>();
    if (digits >= 10000) {
        if (!xf->NACA5(digits, 100))
            return nullptr;
    } else {
        xf->NACA4(digits, 100);
    }
    if (!xf->PrepareBufferFoil())
        return nullptr;
    xf->panelCount = 140;
    if (!xf->PanGen())
        return nullptr;
    xf->reRef = re;
    xf->machRef = 0.0;
    xf->reType = xf->machType = 1;
    xf->nCrit = ncrit;
    xf->viscous = true;
    return xf;
}

struct Coefficients
{
    bool converged = false;
    double cl = 0.0, cd = 0.0, cdp = 0.0;
};

Coefficients take(const FoilPointResult &r, const XFoil &xf)
{
    return {r.converged, xf.cl, xf.cd, xf.cdp};
}

} // namespace

class TestRunner : public QObject
{
    Q_OBJECT

private slots:
    void coldStartAgreesWithWarmSweep_data();
    void coldStartAgreesWithWarmSweep();
    void failedWarmPointIsRetriedFromFresh();
    void failedPointLeavesNothingAndNextStartsFresh();
    void cancelEndsTheSequence();
    void cancelFromAnotherThread();
};

void TestRunner::coldStartAgreesWithWarmSweep_data()
{
    QTest::addColumn<int>("naca");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("alpha");
    // The first three settled on states with Cd below a laminar flat plate's and negative
    // pressure drag, reported converged.
    QTest::newRow("4412, Re 1e6, 7 deg") << 4412 << 1e6 << 7.0;
    QTest::newRow("4418, Re 1e5, 0 deg") << 4418 << 1e5 << 0.0;
    QTest::newRow("4415, Re 3e6, -4 deg") << 4415 << 3e6 << -4.0;
    QTest::newRow("2415, Re 1e6, 8 deg") << 2415 << 1e6 << 8.0;
    QTest::newRow("0015, Re 3e5, 6 deg") << 15 << 3e5 << 6.0;
    QTest::newRow("0018, Re 3e5, 6 deg") << 18 << 3e5 << 6.0;
    QTest::newRow("0021, Re 3e6, 8 deg") << 21 << 3e6 << 8.0;
    QTest::newRow("4412, Re 1e5, 2 deg") << 4412 << 1e5 << 2.0;
    QTest::newRow("2412, Re 1e5, 8 deg") << 2412 << 1e5 << 8.0;
    QTest::newRow("4412, Re 1e5, -4 deg") << 4412 << 1e5 << -4.0;
    QTest::newRow("6409, Re 3e6, 10 deg") << 6409 << 3e6 << 10.0;
    QTest::newRow("23012, Re 3e6, 12 deg") << 23012 << 3e6 << 12.0;
}

void TestRunner::coldStartAgreesWithWarmSweep()
{
    QFETCH(int, naca);
    QFETCH(double, re);
    QFETCH(double, alpha);

    auto cold = nacaSolver(naca, re);
    QVERIFY(cold);
    FoilAnalysisRunner coldRunner(*cold);
    const Coefficients c = take(coldRunner.runPoint(FoilAnalysisRunner::Variable::Alpha, alpha), *cold);

    // the same point reached from zero in steps of 2 degrees
    auto warm = nacaSolver(naca, re);
    QVERIFY(warm);
    FoilAnalysisRunner warmRunner(*warm);
    std::vector<double> path;
    const double step = alpha >= 0.0 ? 2.0 : -2.0;
    for (double a = 0.0; std::fabs(a) < std::fabs(alpha) - 1e-9; a += step)
        path.push_back(a);
    path.push_back(alpha);
    Coefficients w;
    warmRunner.onPoint = [&](const FoilPointResult &r) {
        w = take(r, *warm);
        return true;
    };
    QVERIFY(warmRunner.runSequence(FoilAnalysisRunner::Variable::Alpha, path));
    QVERIFY(w.converged);

    if (!c.converged)
        return; // refused rather than wrong
    const double plate = 2.0 * 1.328 / std::sqrt(re);
    QVERIFY2(c.cdp >= -XFoil::CdpTolerance, qPrintable(QString("Cdp %1").arg(c.cdp)));
    QVERIFY2(c.cd > plate, qPrintable(QString("Cd %1 below the laminar plate's %2").arg(c.cd).arg(plate)));
    QVERIFY2(std::fabs(c.cd - w.cd) <= 0.01 * w.cd,
             qPrintable(QString("Cd cold %1, warm %2").arg(c.cd, 0, 'f', 6).arg(w.cd, 0, 'f', 6)));
    QVERIFY2(std::fabs(c.cl - w.cl) <= 0.005,
             qPrintable(QString("Cl cold %1, warm %2").arg(c.cl, 0, 'f', 5).arg(w.cl, 0, 'f', 5)));
}

void TestRunner::failedWarmPointIsRetriedFromFresh()
{
    // Warm-started from 0 degrees, 1 degree does not converge in 100 iterations; from a fresh
    // march it does.
    auto xf = nacaSolver(6409, 1e5, 5.0);
    QVERIFY(xf);
    FoilAnalysisRunner runner(*xf);
    QVERIFY(runner.runPoint(FoilAnalysisRunner::Variable::Alpha, 0.0).converged);
    int retries = 0;
    QString reason;
    runner.onProgress = [&](const FoilPointProgress &p) {
        if (p.stage == FoilPointProgress::Retrying) {
            ++retries;
            reason = p.failure;
            // iterations count on across both runs
            if (p.iteration != runner.iterationLimit)
                return false;
        }
        return true;
    };
    const FoilPointResult r = runner.runPoint(FoilAnalysisRunner::Variable::Alpha, 1.0);
    QCOMPARE(retries, 1);
    QVERIFY(!reason.isEmpty());
    QVERIFY(r.retried);
    QVERIFY(r.converged);
    QVERIFY(r.iterations > runner.iterationLimit);
    QVERIFY(xf->viscousConverged);

    // without the retry the point is given up
    auto plain = nacaSolver(6409, 1e5, 5.0);
    QVERIFY(plain);
    FoilAnalysisRunner once(*plain);
    once.retryFromFresh = false;
    QVERIFY(once.runPoint(FoilAnalysisRunner::Variable::Alpha, 0.0).converged);
    const FoilPointResult p = once.runPoint(FoilAnalysisRunner::Variable::Alpha, 1.0);
    QVERIFY(!p.converged);
    QVERIFY(!p.retried);
    QVERIFY(!p.failure.isEmpty());
}

void TestRunner::failedPointLeavesNothingAndNextStartsFresh()
{
    // Past stall NACA 0009 at Re 2e5 fails at 9.5 degrees, warm and fresh; it once printed a
    // drag of 1e274.
    auto xf = nacaSolver(9, 2e5);
    QVERIFY(xf);
    FoilAnalysisRunner runner(*xf);
    runner.iterationLimit = 60;
    struct Seen
    {
        double alpha;
        bool warmStart;
        bool converged;
        bool solverConverged;
        double cl, cd;
    };
    std::vector<Seen> seen;
    bool warmStart = false;
    runner.onPointStart = [&](FoilAnalysisRunner::Variable, double) {
        warmStart = xf->blInitialized;
        return true;
    };
    runner.onPoint = [&](const FoilPointResult &r) {
        seen.push_back({r.value, warmStart, r.converged, xf->viscousConverged, xf->cl, xf->cd});
        return true;
    };
    QVERIFY(runner.runSequence(FoilAnalysisRunner::Variable::Alpha, {8.0, 9.0, 9.5, 10.0}));
    QCOMPARE(int(seen.size()), 4);
    QVERIFY(seen[0].converged);
    QVERIFY(seen[1].converged);
    QVERIFY(!seen[2].converged);
    // what the module stores from: nothing for the failed point
    QVERIFY(!seen[2].solverConverged);
    QVERIFY(seen[2].warmStart);
    QVERIFY(!seen[3].warmStart); // the point after it starts afresh
    for (const Seen &s : seen) {
        QVERIFY2(std::isfinite(s.cl) && std::fabs(s.cl) < 5.0, qPrintable(QString::number(s.cl)));
        QVERIFY2(std::isfinite(s.cd) && s.cd > 0.0 && s.cd < 1.0, qPrintable(QString::number(s.cd)));
    }
}

void TestRunner::cancelEndsTheSequence()
{
    auto xf = nacaSolver(12, 1e6);
    QVERIFY(xf);
    FoilAnalysisRunner runner(*xf);
    TaskFeedback feedback;
    runner.feedback = &feedback;
    int points = 0, iterations = 0;
    runner.onProgress = [&](const FoilPointProgress &p) {
        if (p.stage == FoilPointProgress::AfterIteration)
            ++iterations;
        return true;
    };
    runner.onPoint = [&](const FoilPointResult &r) {
        ++points;
        if (points == 2)
            feedback.cancel(); // the third point is not started
        return r.converged || r.skipped;
    };
    QVERIFY(!runner.runSequence(FoilAnalysisRunner::Variable::Alpha, {0.0, 1.0, 2.0, 3.0}));
    QCOMPARE(points, 2);
    QVERIFY(iterations > 0);

    // a flag raised before an iteration abandons the point at once
    const FoilPointResult r = runner.runPoint(FoilAnalysisRunner::Variable::Alpha, 4.0);
    QVERIFY(r.skipped);
    QCOMPARE(r.iterations, 0);
    QVERIFY(!xf->blInitialized);
    QCOMPARE(xf->feedback, nullptr); // lent to the solver for the point only
}

void TestRunner::cancelFromAnotherThread()
{
    // A Cancel from another thread, as a window's, ends a long viscous sequence within a point.
    auto xf = nacaSolver(12, 1e6);
    QVERIFY(xf);
    FoilAnalysisRunner runner(*xf);
    TaskFeedback feedback;
    runner.feedback = &feedback;
    std::atomic<int> points{0};
    runner.onPoint = [&](const FoilPointResult &) {
        ++points;
        return true;
    };
    std::vector<double> alphas;
    for (int k = 0; k < 2000; ++k) alphas.push_back(-4.0 + 0.01 * k);
    std::thread canceller([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (points < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        feedback.cancel();
    });
    const bool ended = runner.runSequence(FoilAnalysisRunner::Variable::Alpha, alphas);
    canceller.join();
    QVERIFY(!ended);
    QVERIFY(points >= 2 && points < int(alphas.size()));
}

QTEST_GUILESS_MAIN(TestRunner)
#include "test_runner.moc"
