// Viscous sweeps as the analysis runs them: warm-started points of an alpha sequence, the
// median time and Newton iterations per converged point, the share of converged points up
// to maximum lift, a cold-started point, the small-coupling shortcut of the block solver and
// several solvers in several threads at once. With "--sweeps" only the two sweeps run.

#include "xfoil/FoilAnalysisRunner.h"
#include "xfoil/XFoil.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread: less disturbed than wall time on a busy machine.
double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

struct PointResult
{
    double alpha = 0, cl = 0, cd = 0, ms = 0, cpuMs = 0;
    int iterations = 0;
    bool converged = false;
};

// Returns a solver with a paneled foil and the viscous settings in place, but with no point
// computed yet; the first runPoint on it is therefore a cold start.
std::unique_ptr<XFoil> makeSolver(int naca, double re)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(naca, 100);
    xf->PrepareBufferFoil();
    xf->panelCount = 160;
    xf->PanGen();
    xf->reRef = re;
    xf->machRef = 0.0;
    xf->nCrit = 9.0;
    xf->viscous = true;
    return xf;
}

// The runner is new for each point, but the boundary-layer state lives in xf, so calling this
// repeatedly on one solver warm-starts each point from the one before.
PointResult runPoint(XFoil &xf, double alphaDeg, int limit = 100)
{
    PointResult r;
    r.alpha = alphaDeg;
    FoilAnalysisRunner runner(xf);
    runner.iterationLimit = limit;
    runner.reinitAfterUnconverged = true;
    const auto t0 = Clock::now();
    // The CPU clock covers the calling thread alone, so it has to be read on the same thread
    // before and after the point.
    const double c0 = threadCpuMs();
    const FoilPointResult p = runner.runPoint(FoilAnalysisRunner::Variable::Alpha, alphaDeg);
    r.converged = p.converged;
    r.iterations = p.iterations;
    r.cl = xf.cl;
    r.cd = xf.cd;
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.cpuMs = threadCpuMs() - c0;
    return r;
}

std::vector<PointResult> sweep(XFoil &xf, double from, double to, double step)
{
    std::vector<PointResult> out;
    // The small margin keeps the end point when the repeated addition rounds slightly above it.
    // The step must be positive; -5 to 15 by 0.5 gives 41 points.
    for (double a = from; a <= to + 1e-9; a += step)
        out.push_back(runPoint(xf, a));
    return out;
}

double median(std::vector<double> v)
{
    // Happens when no point of a sweep converged; there is no middle element to read then.
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void reportSweep(const char *name, const std::vector<PointResult> &pts)
{
    std::vector<double> ms, cpu, its;
    // The start value lies below any real lift coefficient, so the first converged point replaces
    // it. With no converged point the angle stays at 0.
    double clmax = -1e9, alphaClmax = 0;
    for (const PointResult &p : pts) {
        if (p.converged) {
            ms.push_back(p.ms);
            cpu.push_back(p.cpuMs);
            its.push_back(p.iterations);
            if (p.cl > clmax) {
                clmax = p.cl;
                alphaClmax = p.alpha;
            }
        }
    }
    // A second pass is needed because the upper end of the range, the angle of maximum lift, is
    // known only after all points were seen.
    int inRange = 0, convInRange = 0;
    for (const PointResult &p : pts) {
        // Points below -4 degrees or beyond maximum lift still count in the medians above, but not
        // in this share. With the maximum at 14 degrees and steps of 0.5 the range holds 37
        // points.
        if (p.alpha >= -4.0 - 1e-9 && p.alpha <= alphaClmax + 1e-9) {
            ++inRange;
            convInRange += p.converged;
        }
    }
    std::printf("%s: %zu points, %zu converged; median %.2f ms (CPU %.2f ms) and %.0f iterations "
                "per converged point; Cl max %.3f at %.1f deg; converged from -4 deg to Cl max: %d "
                "of %d (%.1f %%)\n",
                name, pts.size(), ms.size(), median(ms), median(cpu), median(its), clmax, alphaClmax,
                convInRange, inRange, 100.0 * convInRange / std::max(inRange, 1));
    for (const PointResult &p : pts)
        if (!p.converged)
            std::printf("    unconverged at %.1f deg\n", p.alpha);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    {
        auto xf = makeSolver(12, 1e6);
        reportSweep("NACA 0012, Re 1e6, 160 panels, alpha -5..15 step 0.5", sweep(*xf, -5, 15, 0.5));
    }
    {
        auto xf = makeSolver(2412, 2e5);
        reportSweep("NACA 2412, Re 2e5, 160 panels, alpha -5..15 step 0.5", sweep(*xf, -5, 15, 0.5));
    }
    // "--sweeps" stops here, for timing the two sweeps alone (e.g. under perf stat)
    if (QCoreApplication::arguments().contains(QStringLiteral("--sweeps")))
        return 0;
    {
        std::vector<double> ms, cpu;
        int its = 0;
        bool ok = true;
        for (int rep = 0; rep < 5; ++rep) {
            // A new solver per repetition keeps the start cold; reusing one would begin from the
            // previous solution.
            auto xf = makeSolver(12, 1e6);
            const PointResult p = runPoint(*xf, 8.0);
            ms.push_back(p.ms);
            cpu.push_back(p.cpuMs);
            // The iteration count is that of the last repetition, while ok demands that all five
            // converged.
            its = p.iterations;
            ok = ok && p.converged;
        }
        std::printf("cold-started point, NACA 0012, Re 1e6, alpha 8: median %.2f ms (CPU %.2f ms), %d "
                    "iterations, %s\n",
                    median(ms), median(cpu), its, ok ? "converged" : "NOT converged");
    }
    for (double vacc : {0.0, 0.01}) {
        auto xf = makeSolver(12, 1e6);
        xf->vAccel = vacc;
        // Both settings run the same 11 points, so the lift and drag at 10 degrees, the last
        // point, show what the shortcut costs in accuracy.
        const std::vector<PointResult> pts = sweep(*xf, 0, 10, 1.0);
        std::vector<double> cpu;
        for (const PointResult &p : pts)
            cpu.push_back(p.cpuMs);
        std::printf("vAccel %.2f: median CPU %.2f ms per point, Cl(10) %.6f, Cd(10) %.6f\n", vacc,
                    median(cpu), pts.back().cl, pts.back().cd);
    }

    // one solver per thread, each running the same sweep
    const int hw = int(std::thread::hardware_concurrency());
    double single = 0.0;
    for (int threads : {1, 2, 4, 8}) {
        // Stops before there are more threads than the hardware runs at once: 6 give the runs with
        // 1, 2 and 4. An unknown count is reported as 0 and treated as 1.
        if (threads > std::max(hw, 1))
            break;
        // The solvers are built before the clock starts, so their set-up does not count towards
        // the rate.
        std::vector<std::unique_ptr<XFoil>> solvers;
        for (int t = 0; t < threads; ++t)
            solvers.push_back(makeSolver(12, 1e6));
        const auto t0 = Clock::now();
        std::vector<std::thread> pool;
        // The index is captured by value because the loop goes on changing it; the solvers can be
        // captured by reference since the threads are joined before the vector goes away.
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&solvers, t] { sweep(*solvers[t], -4, 10, 0.5); });
        for (std::thread &th : pool)
            th.join();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        // One sweep from -4 to 10 by 0.5 has 29 points, so this factor must follow any change of
        // the sweep. Unconverged points count too.
        const double rate = threads * 29 / s;
        // The list of thread counts must begin with 1, as the later ratios divide by this rate.
        if (threads == 1)
            single = rate;
        std::printf("%d thread(s): %.1f points/s (%.2f x one thread)\n", threads, rate, rate / single);
    }
    return 0;
}
