// Wall time of whole runs through the program's panel sweep (the code behind Analyze and
// plumo-wing): a 21-point fixed-speed polar of a ~1500-panel lattice wing by VLM1 and VLM2, and
// of a ~5000-panel thick plane (wing, elevator, fin) by 3-D panels with each step timed from the
// log lines, the longest gap between two event-loop calls, the delay from Cancel to the end of
// a run, and the peak memory.
// Usage: analysis3d_bench_panelsweep [repeats] (default 5); medians are printed.

#include "core/TaskFeedback.h"
#include "../../tests/analysis3d/ThickWingFixture.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "analysis3d/RunRequest.h"
#include "plane/Plane.h"
#include "plane/Surface.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void setSections(Wing &w, double halfSpan, double chord, int nx, int ny, const QString &foil)
{
    while (w.SectionCount() > 0) w.RemoveSection(w.SectionCount() - 1);
    w.AppendSectionValues(chord, 0.0, 0.0, 0.0, 0.0, nx, ny, CosineSpacing, UniformSpacing, foil, foil);
    w.AppendSectionValues(chord * 0.8, 0.0, halfSpan, 0.0, 0.02, nx, ny, CosineSpacing, UniformSpacing, foil, foil);
    w.ComputeGeometry();
}

// One object, its polar and a run of the sweep, timed step by step from the log's step lines.
struct Bench
{
    Plane plane;
    Wing wing;
    bool isPlane = false;
    WPolar polar;
    PanelMesh mesh;
    Wing *wingSlots[4] = {};
    Body *body = nullptr;
    FoilLookup foils;
    std::unique_ptr<PanelAnalysis> engine = std::make_unique<PanelAnalysis>();
    std::map<QString, double> stepTime;
    double gap = 0.0, total = 0.0;
    int points = 0;

    bool prepare()
    {
        Surface *surfaces[240];
        CreateObjectSurfaces(isPlane ? &plane : nullptr, &wing, wingSlots, body, surfaces, 240, foils);
        return BuildObjectMesh(mesh, wingSlots, isPlane ? &plane : nullptr, body, &polar);
    }
    // cancelAfter > 0: Cancel is pressed that long into the run; returns the delay to the end.
    double run(double cancelAfter = 0.0)
    {
        RunObject object;
        object.wing = wingSlots[0];
        object.plane = isPlane ? &plane : nullptr;
        object.body = body;
        std::copy(std::begin(wingSlots), std::end(wingSlots), object.wingSlots);
        object.mesh = &mesh;
        RunRequest request(polar, object, {-5.0, 15.0, 1.0, true});
        PanelSweep sweep(*engine);
        QString step = "start";
        auto last = Clock::now(), lastHook = Clock::now();
        const auto t0 = Clock::now();
        Clock::time_point cancelAt{};
        TaskFeedback feedback;
        feedback.logObserver = [&](const QString &text) {
            const QString t = text.trimmed();
            if (t.isEmpty()) return;
            const auto now = Clock::now();
            stepTime[step] += std::chrono::duration<double>(now - last).count();
            last = now;
            if (t.startsWith("Creating the influence")) step = "matrix";
            else if (t.startsWith("Adding the wake")) step = "wake";
            else if (t.startsWith("Performing LU")) step = "LU";
            else if (t.startsWith("Calculating aerodynamic coefficients in the far")) step = "far field";
            else if (t.startsWith("Computing On-Body")) step = "on-body speeds";
            else if (t.startsWith("Computing Plane")) step = "forces";
        };
        request.feedback = &feedback;
        feedback.progressObserver = [&](double) {
            const auto now = Clock::now();
            gap = std::max(gap, std::chrono::duration<double>(now - lastHook).count());
            lastHook = now;
            if (cancelAfter > 0.0 && !feedback.isCanceled() && since(t0) > cancelAfter) {
                feedback.cancel();
                cancelAt = now;
            }
        };
        points = 0;
        sweep.pointSink = [&](int, double, double) { ++points; };
        request.Start(*engine, sweep);
        total = since(t0);
        engine->feedback = nullptr;
        const double delay = cancelAt == Clock::time_point{} ? -1.0 : since(cancelAt); // -1: never pressed
        return delay;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    auto foil = MakeNacaFoil(12);
    const Foil *f = foil.get();
    const FoilLookup foils = [f](const QString &name) -> const Foil * { return name == f->name ? f : nullptr; };

    std::printf("Vortex lattice through the sweep, AR 8 wing, 6 x 2 x 125 = 1500 panels, alpha -5..15 by 1\n");
    for (const bool vlm1 : {true, false}) {
        std::vector<double> t;
        double gap = 0.0;
        int panels = 0, points = 0;
        for (int r = 0; r < repeats; ++r) {
            auto owned = std::make_unique<Bench>(); // too large for the stack
            Bench &b = *owned;
            b.wing.name = "Lattice";
            setSections(b.wing, 0.8, 0.2, 6, 125, QString());
            b.polar.analysisMethod = WPolar::Panels;
            b.polar.thinSurfaces = true;
            b.polar.vlm1 = vlm1;
            b.polar.viscous = false;
            b.polar.refArea = b.wing.planformArea;
            b.polar.refSpan = b.wing.planformSpan;
            if (!b.prepare()) return 1;
            b.run();
            t.push_back(b.total);
            gap = std::max(gap, b.gap);
            panels = b.engine->panelCount;
            points = b.points;
        }
        std::printf("  %s: %d panels, %d points, median %.3f s, longest event-loop gap %.3f s\n", vlm1 ? "VLM1" : "VLM2",
                    panels, points, median(t), gap);
    }

    // A thick plane: wing 2 x 2 x 20 x 46, elevator 2 x 2 x 12 x 16, single fin 2 x 12 x 16.
    std::printf("\n3-D panels through the sweep, thick NACA 0012 plane (wing, elevator, fin), Dirichlet, 21 points\n");
    std::map<QString, std::vector<double>> steps;
    std::vector<double> totals, cancels, warmTotals;
    double gap = 0.0, warmGap = 0.0;
    int panels = 0, points = 0;
    bool symmetric = false;
    for (int r = 0; r < repeats; ++r) {
        auto owned = std::make_unique<Bench>(); // too large for the stack
        Bench &b = *owned;
        b.isPlane = true;
        b.foils = foils;
        b.plane.PlaneName = "Thick plane";
        setSections(b.plane.MainWing, 1.0, 0.25, 20, 46, f->name);
        setSections(b.plane.Elevator, 0.3, 0.12, 12, 16, f->name);
        setSections(b.plane.Fin, 0.2, 0.12, 12, 16, f->name);
        b.plane.WingLEPos[2] = Vector3d(0.9, 0.0, 0.05);
        b.plane.WingLEPos[3] = Vector3d(0.9, 0.0, 0.0);
        b.polar.analysisMethod = WPolar::Panels;
        b.polar.thinSurfaces = false;
        b.polar.viscous = false;
        b.polar.refArea = b.plane.MainWing.planformArea;
        b.polar.refSpan = b.plane.MainWing.planformSpan;
        if (!b.prepare()) return 1;
        b.run();
        totals.push_back(b.total);
        for (const auto &[name, t] : b.stepTime) steps[name].push_back(t);
        gap = std::max(gap, b.gap);
        panels = b.engine->panelCount;
        points = b.points;
        symmetric = b.engine->symmetric;
        // Again on the arrays the first run sized (as the program's second run does), then
        // cancelled 0.1 s in: the delay until the run has returned.
        b.gap = 0.0;
        b.run();
        warmTotals.push_back(b.total);
        warmGap = std::max(warmGap, b.gap);
        cancels.push_back(b.run(0.1));
    }
    std::printf("  %d panels (%s), %d points: total %.3f s\n", panels, symmetric ? "symmetric" : "full system",
                points, median(totals));
    for (const auto &[name, t] : steps) std::printf("    %-16s %.3f s\n", qPrintable(name), median(t));
    std::printf("  longest event-loop gap %.3f s (first run, arrays allocated)\n", gap);
    std::printf("  second run on the same arrays: total %.3f s, longest event-loop gap %.3f s\n", median(warmTotals),
                warmGap);
    std::printf("  Cancel to end of run %.3f s (median), %.3f s (worst)\n", median(cancels),
                *std::max_element(cancels.begin(), cancels.end()));
    std::printf("peak memory %.0f MB\n", peakMegabytes());
    return 0;
}
