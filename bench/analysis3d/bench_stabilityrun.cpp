// One control position of a stability polar on a ~2000-panel plane (main wing with flaps,
// elevator, fin), vortex lattice and thick panels: deflection, matrix, LU, trim, the seven
// perturbed solves and force sums, state matrices, modes and the point's results, as the run
// does them. Also the longest time between two passes of the event hook, which is what a window
// running the loop waits at most before it repaints or sees its Cancel.
// Usage: analysis3d_bench_stabilityrun [repeats] (default 3). Prints medians.

#include "../../tests/analysis3d/StabilityPlaneFixture.h"
#include "analysis3d/StabilityRun.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    struct Model
    {
        const char *name;
        bool thick;
        int nx, ny;
    };
    for (const Model &model : {Model{"lattice plane", false, 12, 24}, Model{"thick plane", true, 8, 17}}) {
        std::vector<double> whole, gaps;
        int panels = 0, points = 0;
        for (int r = 0; r < repeats; ++r) {
            StabilityPlaneFixture fx(model.thick, true, true, model.nx, model.ny);
            fx.polar.controlGains[1] = 1.0; // elevator: the control derivatives are computed
            auto engine = std::make_unique<PanelAnalysis>();
            fx.attach(*engine);
            panels = engine->panelCount;
            Clock::time_point last = Clock::now();
            double gap = 0.0;
            engine->eventHook = [&] {
                const Clock::time_point now = Clock::now();
                gap = std::max(gap, std::chrono::duration<double>(now - last).count());
                last = now;
                QCoreApplication::processEvents();
            };
            StabilityRun run(*engine);
            run.ctrlMin = run.ctrlMax = 1.0;
            engine->sequence = false;
            run.onPoint = [&](double) { ++points; };
            const Clock::time_point t0 = Clock::now();
            last = t0;
            run.StabilityLoop();
            whole.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            gaps.push_back(gap);
        }
        std::printf("%s: %d panels, %d of %d positions computed: one position median %.3f s, "
                    "longest event-loop wait median %.3f s (worst %.3f s)\n",
                    model.name, panels, points, repeats, median(whole), median(gaps),
                    *std::max_element(gaps.begin(), gaps.end()));
    }
    return 0;
}
