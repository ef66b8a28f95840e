// Cost of one control position of a stability polar on ~2000 panels: influence matrix (with
// the wake terms on thick surfaces), LU with the two unit solutions and five perturbation solves,
// trim, eight ComputeForces, state matrices and modes; then one wake relaxation, and one more
// cancelled a third of the way in. Two models: a vortex-lattice plane (wing, elevator, fin) and
// a thick NACA 0012 wing with its wake.
// Usage: analysis3d_bench_stability [repeats] (default 3). Prints the median of each step and
// how far the cached far field is from the direct evaluation. [--dump FILE | --compare FILE]
// after the repeats writes or checks the trim, the forces and the relaxed wake (see ResultDump).

#include "core/TaskFeedback.h"
#include "../../tests/analysis3d/PlaneLatticeFixture.h"
#include "../../tests/analysis3d/ThickWingFixture.h"
#include "analysis3d/PanelStability.h"
#include "core/LinearSolvers.h"
#include "ResultDump.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Timings = std::map<std::string, std::vector<double>>;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// A fin: the lattice stood up on the x axis (its span along z, from the root up).
void standUp(LatticeFixture &lattice)
{
    for (Vector3d &n : lattice.nodes) {
        const double y = n.y;
        n.z = y + lattice.span / 2.0;
        n.y = 0.0;
    }
}

// One control position on the engine's lent mesh; the wake of `wake` (if any) is relaxed last.
// Returns the largest relative gap between cached and direct forces when `compare` is set.
double position(PanelAnalysis &engine, bool thick, Timings &t, bool compare, double &alphaEq, ResultDump::Values &out,
                WakeSheet *wake = nullptr)
{
    engine.CountPanels();
    engine.PrepareStorage(1);
    const int n = engine.panelCount;

    const auto t0 = Clock::now();
    auto t1 = t0;
    engine.BuildInfluenceMatrix();
    engine.CreateUnitRHS();
    if (thick) engine.AddWakeTermsToSystem();
    t["1 matrix and unit RHS"].push_back(since(t1));
    t1 = Clock::now();
    if (!engine.FactorAndSolve()) {
        std::printf("singular\n");
        std::exit(1);
    }
    t["2 LU and 2 solves"].push_back(since(t1));
    t1 = Clock::now();
    // The perturbation right-hand sides of the derivative steps: five more solves, together as
    // the run makes them.
    const int m = engine.SystemSize();
    std::vector<double> rhs(static_cast<size_t>(5 * m), 1.0), x(static_cast<size_t>(5 * m));
    double *b[5], *xs[5];
    for (int k = 0; k < 5; ++k) b[k] = rhs.data() + size_t(k) * m, xs[k] = x.data() + size_t(k) * m;
    LUSolveSet(engine.aij, 5, b, engine.pivot.data(), xs, m, engine.feedback);
    t["3 five more solves"].push_back(since(t1));

    PanelStability stab(engine);
    t1 = Clock::now();
    stab.FindZeroMomentAlpha();
    alphaEq = stab.alphaEq;
    t["4 trim"].push_back(since(t1));

    // Eight force evaluations of perturbed states, each with its own strengths and field.
    std::vector<double> mu(static_cast<size_t>(n)), sigma(static_cast<size_t>(n), 0.0),
        field(static_cast<size_t>(3 * n));
    const double u0 = 12.0, a = alphaEq * 3.14159265358979 / 180.0;
    const auto state = [&](int k) {
        const double du = (k == 0 ? 0.1 : 0.0), dw = (k == 1 ? 0.1 : 0.0), dq = (k == 2 ? 0.05 : 0.0);
        for (int p = 0; p < n; ++p) {
            const Panel &P = engine.panels[p];
            const Vector3d &c = P.position == PanelMeanSurface ? P.ctrlPoint : P.collPoint;
            const double vx = (u0 + du) * std::cos(a) + dq * c.z, vz = (u0 + dw) * std::sin(a) - dq * c.x;
            field[size_t(p)] = vx;
            field[size_t(p + n)] = 0.01 * k;
            field[size_t(p + 2 * n)] = vz;
            mu[size_t(p)] = vx * engine.uRHS[size_t(p)] + vz * engine.wRHS[size_t(p)];
            sigma[size_t(p)] = P.position == PanelMeanSurface ? 0.0 : -(vx * P.normal.x + vz * P.normal.z) * 0.07957747154594776;
        }
    };
    Vector3d F, M, Fd, Md;
    t1 = Clock::now();
    for (int k = 0; k < 8; ++k) {
        state(k);
        stab.ComputeForces(mu.data(), sigma.data(), alphaEq, field.data(), F, M);
        for (const Vector3d &v : {F, M}) out.emplace_back("force", v.x), out.emplace_back("force", v.y), out.emplace_back("force", v.z);
    }
    t["5 eight ComputeForces"].push_back(since(t1));
    out.emplace_back("alphaEq", alphaEq);
    double gap = 0.0;
    if (compare) {
        PanelStability direct(engine);
        direct.useFarFieldCache = false;
        double spent = 0.0;
        for (int k = 0; k < 8; ++k) {
            state(k);
            t1 = Clock::now();
            direct.ComputeForces(mu.data(), sigma.data(), alphaEq, field.data(), Fd, Md);
            spent += since(t1);
            stab.ComputeForces(mu.data(), sigma.data(), alphaEq, field.data(), F, M);
            gap = std::max({gap, (F - Fd).VAbs() / Fd.VAbs(), (M - Md).VAbs() / Md.VAbs()});
        }
        std::printf("  eight ComputeForces without the cache: %.3f s\n", spent);
    }

    t1 = Clock::now();
    stab.reference.mass = 1.2;
    stab.u0 = u0;
    stab.Is[0][0] = 0.08, stab.Is[1][1] = 0.05, stab.Is[2][2] = 0.12, stab.Is[0][2] = stab.Is[2][0] = -0.004;
    stab.Xu = -0.05, stab.Zw = -8.0, stab.Zq = -0.5, stab.Mw = -0.3, stab.Mq = -0.08;
    stab.Yv = -0.4, stab.Lp = -0.6, stab.Nr = -0.05, stab.Nv = 0.05, stab.Lv = -0.02;
    stab.BuildStateMatrices();
    stab.ComputeEigenModes();
    t["6 state matrices and modes"].push_back(since(t1));
    t["7 whole position"].push_back(since(t0));

    if (wake) wake->attach(engine);
    if (engine.wakeSize > 0) {
        engine.qInf = u0;
        engine.CombineUnitSolutions(alphaEq, 1.0, 1);
        engine.CreateSourceStrengths(alphaEq, 1.0, 1);
        t1 = Clock::now();
        auto last = t1;
        double wait = 0.0;
        TaskFeedback feedback;
        engine.feedback = &feedback;
        feedback.progressObserver = [&](double) {
            wait = std::max(wait, since(last));
            last = Clock::now();
        };
        const std::clock_t c0 = std::clock();
        stab.RelaxWake();
        t["8 one wake relaxation"].push_back(since(t1));
        t["8 one wake relaxation, processor time"].push_back(double(std::clock() - c0) / CLOCKS_PER_SEC);
        t["9 longest event-loop wait in it"].push_back(std::max(wait, since(last)));
        for (int k = 0; k < engine.wakeNodeCount; ++k)
            for (double c : {engine.wakeNodes[k].x, engine.wakeNodes[k].y, engine.wakeNodes[k].z}) out.emplace_back("wake node", c);
        // Once more, with Cancel pressed a third of the way in.
        const double cancelAfter = t["8 one wake relaxation"].back() / 3.0;
        Clock::time_point cancelAt{};
        t1 = Clock::now();
        feedback.progressObserver = [&](double) {
            if (!feedback.isCanceled() && since(t1) > cancelAfter) feedback.cancel(), cancelAt = Clock::now();
        };
        stab.RelaxWake();
        if (feedback.isCanceled()) t["A Cancel to the end of a relaxation"].push_back(since(cancelAt));
        engine.feedback = nullptr;
    }
    return gap;
}

void report(const char *title, int panels, double alphaEq, double gap, const Timings &t)
{
    std::printf("%s: %d panels, trimmed at %.3f deg; cached against direct forces: largest relative gap %.2e\n",
                title, panels, alphaEq, gap);
    for (const auto &[name, v] : t) std::printf("  %-38s median %8.3f s\n", name.c_str() + 2, median(v));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    ResultDump dump(argc, argv, 2);
    std::vector<ResultDump::Values> results(static_cast<size_t>(repeats));

    {
        LatticeFixture wing(2.4, 0.2, 8, 216), tail(0.6, 0.1, 4, 50), fin(0.25, 0.12, 4, 16);
        place(tail, 0.9, -3.0);
        standUp(fin);
        place(fin, 0.88, 0.0);
        PlaneLattice plane;
        plane.add(wing, 0);
        plane.add(tail, 2);
        plane.add(fin, 3);
        plane.refArea = 2.4 * 0.2, plane.refChord = 0.2, plane.refSpan = 2.4;
        // The relaxed wake: 216 columns, 10 rows over 1 m behind the wing.
        std::vector<double> stations;
        for (int i = 0; i <= 10; ++i) stations.push_back(0.1 * i);
        WakeSheet wake(wing, stations, false);

        Timings t;
        double gap = 0.0, alphaEq = 0.0;
        for (int r = 0; r < repeats; ++r) {
            PanelAnalysis engine;
            engine.polar.cog = Vector3d(0.04, 0, 0);
            if (!plane.solve(engine, true)) return 1; // lends the mesh; the timed run solves again
            WakeSheet sheet = wake; // every repeat relaxes the same wake
            gap = std::max(gap, position(engine, false, t, r == 0, alphaEq, results[size_t(r)], &sheet));
        }
        report("lattice plane", int(plane.panels.size()), alphaEq, gap, t);
    }
    {
        Timings t;
        double gap = 0.0, alphaEq = 0.0;
        int panels = 0;
        for (int r = 0; r < repeats; ++r) {
            ThickWingFixture thick(12, 1.2, 0.2, 12, 40); // every repeat relaxes the same wake
            thick.polar.CoG = Vector3d(0.04, 0, 0);
            PanelAnalysis engine;
            thick.attach(engine, false);
            panels = engine.panelCount;
            gap = std::max(gap, position(engine, true, t, r == 0, alphaEq, results[size_t(r)]));
        }
        report("thick wing", panels, alphaEq, gap, t);
    }
    for (ResultDump::Values &v : results) {
        dump.add(std::move(v));
        dump.endRepeat();
    }
    return dump.finish() ? 0 : 1;
}
