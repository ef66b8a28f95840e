// One control position of a stability polar on a ~2000-panel plane (main wing with flaps,
// elevator, fin), vortex lattice and thick panels: deflection, matrix, LU, trim, the seven
// perturbed solves and force sums, state matrices, modes and the point's results, as the run
// does them. Also the longest time between two passes of the event hook, which is what a window
// running the loop waits at most before it repaints or sees its Cancel. The breakdown comes from
// the run's own log: each step is timed from the log line that starts it to the next one.
// Usage: analysis3d_bench_stabilityrun [repeats] [--dump FILE | --compare FILE] (default 3).
// Prints medians. --dump writes the point's results (trim, derivatives, modes, coefficients,
// strengths and Cp); --compare checks every repeat against such a file, to 1e-10 relative.

#include "core/TaskFeedback.h"
#include "../../tests/analysis3d/StabilityPlaneFixture.h"
#include "analysis3d/StabilityRun.h"

#include "ResultDump.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The step a log line starts, or null for a line inside the current step.
const char *stepOf(const QString &line, const std::string &current)
{
    struct Marker
    {
        const char *text, *step;
    };
    static const Marker markers[] = {
        {"Calculation for control position", "1 deflection and unit RHS"},
        {"Creating the influence matrix", "2 influence matrix"},
        {"Adding the wake's contribution", "3 wake terms of the matrix"},
        {"Performing LU Matrix", "4 LU"},
        {"Solving LU system", "5 two solves, surface speeds, trim"},
        {"Calculating speed to balance", "6 balance speed (2 forces)"},
        {"Calculating the stability derivatives", "7 stability derivatives, control RHS"},
        {"Calculating the control derivatives", "8 control derivatives (solve, force)"},
        {"Calculating aerodynamic coefficients in the far field", "9 point results"},
    };
    for (const Marker &m : markers)
        if (line.contains(QLatin1String(m.text))) {
            // The derivatives' own wake terms belong to them.
            if (std::string(m.step).rfind("3 ", 0) == 0 && current.rfind("2 ", 0) != 0) return nullptr;
            return m.step;
        }
    return nullptr;
}

// The results of the point just computed, named after the model.
ResultDump::Values pointValues(const std::string &model, const StabilityRun &run, const PanelAnalysis &engine)
{
    ResultDump::Values v;
    const auto put = [&](const char *name, double x) { v.emplace_back(model + " " + name, x); };
    put("alphaEq", run.alphaEq), put("u0", run.u0);
    for (const Vector3d &f : {run.force0, run.moment0}) put("force0", f.x), put("force0", f.y), put("force0", f.z);
    const double derivatives[] = {run.Xu, run.Xw, run.Zu, run.Zw, run.Xq, run.Zq, run.Mu, run.Mw, run.Mq,
                                  run.Yv, run.Yp, run.Yr, run.Lv, run.Lp, run.Lr, run.Nv, run.Np, run.Nr,
                                  run.Xde, run.Yde, run.Zde, run.Lde, run.Mde, run.Nde, run.XNP};
    for (double d : derivatives) put("derivative", d);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) put("ALong", run.ALong[i][j]), put("ALat", run.ALat[i][j]);
    Complex eigen[8];
    run.Eigenvalues(eigen);
    for (const Complex &z : eigen) put("eigenvalue re", z.real()), put("eigenvalue im", z.imag());
    const double coefs[] = {engine.CL, engine.CX, engine.CY, engine.ICd, engine.VCd,
                            engine.Cm, engine.Cl, engine.Cn, engine.CP.x, engine.CP.z};
    for (double c : coefs) put("coefficient", c);
    for (int p = 0; p < engine.panelCount; p += 7) put("mu", engine.mu[size_t(p)]), put("cp", engine.cp[size_t(p)]);
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    ResultDump dump(argc, argv, 2);
    std::vector<ResultDump::Values> results(static_cast<size_t>(repeats)); // each repeat's, all models
    bool failed = false;
    struct Model
    {
        const char *name;
        bool thick;
        int nx, ny;
        double ctrl; // a control value at which the model trims with a positive lift
    };
    for (const Model &model : {Model{"lattice plane", false, 12, 24, 1.0}, Model{"thick plane", true, 8, 17, 0.0}}) {
        std::vector<double> whole, gaps, cpu;
        std::map<std::string, std::vector<double>> steps;
        std::string gapStep; // where the longest wait of the last repeat was
        int panels = 0, points = 0;
        for (int r = 0; r < repeats; ++r) {
            StabilityPlaneFixture fx(model.thick, true, true, model.nx, model.ny);
            fx.polar.controlGains[1] = 1.0; // elevator: the control derivatives are computed
            auto engine = std::make_unique<PanelAnalysis>();
            fx.attach(*engine);
            panels = engine->panelCount;
            Clock::time_point last = Clock::now();
            double gap = 0.0;
            std::string current = "0 log";
            TaskFeedback feedback;
            engine->feedback = &feedback;
            feedback.progressObserver = [&](double) {
                const Clock::time_point now = Clock::now();
                const double wait = std::chrono::duration<double>(now - last).count();
                if (wait > gap) gap = wait, gapStep = current;
                last = now;
            };
            std::map<std::string, double> spent;
            Clock::time_point mark = Clock::now();
            feedback.logObserver = [&](const QString &line) {
                const char *step = stepOf(line, current);
                if (!step) return;
                const Clock::time_point now = Clock::now();
                spent[current] += std::chrono::duration<double>(now - mark).count();
                current = step, mark = now;
            };
            StabilityRun run(*engine);
            fx.setUp(*engine, run, {model.ctrl, model.ctrl, 0.1, false});
            run.onPoint = [&](double) {
                ++points;
                if (!dump.active()) return;
                for (auto &x : pointValues(model.name, run, *engine)) results[size_t(r)].push_back(std::move(x));
            };
            const Clock::time_point t0 = Clock::now();
            last = mark = t0;
            const std::clock_t c0 = std::clock();
            run.StabilityLoop();
            cpu.push_back(double(std::clock() - c0) / CLOCKS_PER_SEC);
            const Clock::time_point t1 = Clock::now();
            spent[current] += std::chrono::duration<double>(t1 - mark).count();
            whole.push_back(std::chrono::duration<double>(t1 - t0).count());
            for (const auto &[name, seconds] : spent) steps[name].push_back(seconds);
            gaps.push_back(gap);
        }
        std::printf("%s: %d panels, %d of %d positions computed: one position median %.3f s, "
                    "longest event-loop wait median %.3f s (worst %.3f s)\n",
                    model.name, panels, points, repeats, median(whole), median(gaps),
                    *std::max_element(gaps.begin(), gaps.end()));
        std::printf("  processor time of all threads median %.3f s; longest wait during: %s\n", median(cpu),
                    gapStep.c_str() + 2);
        for (const auto &[name, v] : steps)
            if (name != "0 log") std::printf("  %-40s median %8.3f s\n", name.c_str() + 2, median(v));

        // A polar of four control values: each after the first reuses what the controls left,
        // and each point is the same, to the bit, as that of a run of its value alone.
        {
            const auto polar = [&](double lo, double hi, std::vector<ResultDump::Values> &points) {
                StabilityPlaneFixture fx(model.thick, true, true, model.nx, model.ny);
                fx.polar.controlGains[1] = 1.0;
                auto engine = std::make_unique<PanelAnalysis>();
                StabilityRun run(*engine);
                fx.setUp(*engine, run, {lo, hi, 0.5, hi > lo});
                run.onPoint = [&](double) { points.push_back(pointValues(model.name, run, *engine)); };
                const Clock::time_point t0 = Clock::now();
                run.StabilityLoop();
                return std::chrono::duration<double>(Clock::now() - t0).count();
            };
            std::vector<ResultDump::Values> together, alone;
            const double seconds = polar(model.ctrl - 1.0, model.ctrl + 0.5, together);
            for (double c : {-1.0, -0.5, 0.0, 0.5}) polar(model.ctrl + c, model.ctrl + c, alone);
            // Values that do not trim are skipped alike by both.
            bool same = !together.empty() && together.size() == alone.size();
            for (size_t i = 0; same && i < together.size(); ++i) {
                same = together[i].size() == alone[i].size();
                for (size_t k = 0; same && k < together[i].size(); ++k)
                    same = together[i][k].second == alone[i][k].second;
            }
            std::printf("  a polar of four control values: %zu trimmed, %.3f s per value; %s\n", together.size(),
                        seconds / 4.0, same ? "each point the same as its value alone" : "POINTS DIFFER FROM SINGLE RUNS");
            if (!same) failed = true;
        }

        // Cancel: pressed at several moments of a position, at the next report of progress, and
        // the time from the press until the loop returns.
        double slowest = 0.0;
        for (int i = 0; i < 8; ++i) {
            StabilityPlaneFixture fx(model.thick, true, true, model.nx, model.ny);
            fx.polar.controlGains[1] = 1.0;
            auto engine = std::make_unique<PanelAnalysis>();
            fx.attach(*engine);
            const double at = median(whole) * (i + 0.5) / 8.0;
            const Clock::time_point t0 = Clock::now();
            TaskFeedback feedback;
            engine->feedback = &feedback;
            feedback.progressObserver = [&](double) {
                if (std::chrono::duration<double>(Clock::now() - t0).count() >= at) feedback.cancel();
            };
            StabilityRun run(*engine);
            fx.setUp(*engine, run, {model.ctrl, model.ctrl, 0.1, false});
            run.StabilityLoop();
            if (feedback.isCanceled())
                slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - t0).count() - at);
        }
        std::printf("  cancel pressed at eight moments of a position: the loop returned within %.3f s\n", slowest);
    }
    for (ResultDump::Values &v : results) {
        dump.add(std::move(v));
        dump.endRepeat();
    }
    return dump.finish() && !failed ? 0 : 1;
}
