// Wall time of panel-engine polars: a 21-point fixed-speed polar of a ~1500-panel wing by VLM1
// and VLM2, and of a ~5000-panel thick wing by the 3-D panel method with each step timed, the
// longest gap between two event-loop calls and the peak memory.
// Usage: analysis3d_bench_panelpolar [repeats] (default 5); medians are printed.

#include "core/TaskFeedback.h"
#include "../../tests/analysis3d/LatticeFixture.h"
#include "../../tests/analysis3d/ThickWingFixture.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds on the steady clock, which adjustments of the system time do not disturb.
double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values (index 2 of 4), and an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Longest wall time between two calls of the engine's event hook.
struct GapWatch
{
    // Counting starts at construction, so the wait before the first call is a gap too; the stretch
    // after the last call is not measured.
    Clock::time_point last = Clock::now();
    double worst = 0.0;
    void operator()()
    {
        const auto now = Clock::now();
        worst = std::max(worst, std::chrono::duration<double>(now - last).count());
        // Set before the events are processed, so time spent handling them counts towards the next
        // gap.
        last = now;
        QCoreApplication::processEvents();
    }
};

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports ru_maxrss in kilobytes. It is the high-water mark of the whole process and
    // does not fall between cases.
    return u.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, which is raised to one repeat, so the lists of
    // times are not empty.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::printf("Vortex lattice, AR 8 rectangular wing, 6 x 250 = 1500 panels, alpha -5..15 by 1 (21 points)\n");
    for (const bool vlm1 : {true, false}) {
        std::vector<double> t;
        double gap = 0.0, cl = 0.0;
        for (int r = 0; r < repeats; ++r) {
            // Lattice and engine are built anew for each repeat and before the timer starts, so no
            // run profits from the arrays of an earlier one.
            LatticeFixture lattice(1.6, 0.2, 6, 250);
            PanelAnalysis engine;
            lattice.attach(engine, vlm1, true);
            GapWatch watch;
            TaskFeedback feedback;
            feedback.progressObserver = [&watch](double) { watch(); };
            engine.feedback = &feedback;
            engine.alpha = -5.0;
            engine.alphaMax = 15.0;
            engine.alphaDelta = 1.0;
            const auto t0 = Clock::now();
            // The callback overwrites cl at each point, so the value of the last one remains for
            // the printed line.
            engine.AlphaLoop([&](int, double) { cl = engine.CL; });
            t.push_back(since(t0));
            // The gap is the worst over all repeats, while the times are reported as medians.
            gap = std::max(gap, watch.worst);
        }
        std::printf("  %s: median %.3f s, longest event-loop gap %.3f s, CL(15) %.4f\n", vlm1 ? "VLM1" : "VLM2",
                    median(t), gap, cl);
    }

    // A thick NACA 0012 wing of 2 x 62 strips x 20 chordwise panels on each skin: 5000 panels.
    for (const bool symmetric : {true, false}) {
    std::printf("\n3-D panels, NACA 0012 AR 8 wing, thick, Dirichlet, %s, 21 points\n",
                symmetric ? "symmetric" : "full system");
    std::vector<double> tMatrix, tRhs, tWake, tLU, tFar, tForces, tTotal;
    int panels = 0, size = 0;
    double gap = 0.0;
    for (int r = 0; r < repeats; ++r) {
        // 2 x 62 strips x 20 panels on two skins make 4960 skin panels; the printed count is the
        // engine's own.
        ThickWingFixture wing(12, 0.8, 0.2, 20, 62);
        auto engine = std::make_unique<PanelAnalysis>();
        wing.attach(*engine, symmetric);
        GapWatch watch;
        TaskFeedback feedback;
        feedback.progressObserver = [&watch](double) { watch(); };
        engine->feedback = &feedback;
        panels = engine->panelCount;
        const int count = 21;
        // The total also covers counting the panels and preparing storage, which no step below
        // includes. For that reason, and because each median is taken separately, the printed
        // steps need not add up to it.
        const auto t0 = Clock::now();
        engine->CountPanels();
        engine->PrepareStorage(count);
        auto t = Clock::now();
        engine->BuildInfluenceMatrix();
        tMatrix.push_back(since(t));
        t = Clock::now();
        engine->CreateUnitRHS();
        tRhs.push_back(since(t));
        t = Clock::now();
        // The wake terms go into the system that the two steps before have set up, and must be in
        // place before it is factored.
        engine->AddWakeTermsToSystem();
        size = engine->SystemSize();
        tWake.push_back(since(t));
        t = Clock::now();
        engine->FactorAndSolve();
        tLU.push_back(since(t));
        t = Clock::now();
        // One factorisation serves all 21 angles: the unit solutions are combined for each angle
        // from -5 in steps of 1, with no new solve.
        engine->CreateSourceStrengths(-5.0, 1.0, count);
        engine->CombineUnitSolutions(-5.0, 1.0, count);
        engine->ComputeFarField(1.0, -5.0, 1.0, count);
        tFar.push_back(since(t));
        t = Clock::now();
        // Index i stands for -5 + i degrees, so i = 20 is 15 degrees. The balance speeds of all
        // points come before the scaling, and the coefficients then read each point's speed from
        // pointQInf.
        for (int i = 0; i < count; ++i) engine->ComputeBalanceSpeeds(-5.0 + i, i);
        engine->ScaleResultsToSpeed(count);
        engine->ComputeOnBodySpeeds(-5.0, 1.0, count);
        for (int i = 0; i < count; ++i) engine->ComputeAeroCoefs(-5.0 + i, engine->pointQInf[i], i);
        tForces.push_back(since(t));
        tTotal.push_back(since(t0));
        gap = std::max(gap, watch.worst);
    }
    std::printf("  %d panels (system %d): total %.3f s = matrix %.3f + unit RHS %.3f + wake %.3f + LU %.3f + far field "
                "%.3f + speeds and forces %.3f s; longest event-loop gap %.3f s\n",
                panels, size, median(tTotal), median(tMatrix), median(tRhs), median(tWake), median(tLU),
                median(tFar), median(tForces), gap);
    }
    // Read once at the end, so it covers the lattice runs as well as both thick-wing cases.
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
