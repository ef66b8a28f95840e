// Wall time of one converged non-linear lifting-line point with real foil polars (NACA 2412 from
// the foil engine) on a tapered wing at 20 to 250 stations, from the station set-up (or the
// previous point of a sweep) to the wing's coefficients; the polars are made once, outside the
// timing.
// Usage: analysis3d_bench_llt [repeats] (default 21); medians are printed with the load average.

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/driver/FoilPolarSweep.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

    QString error;
    std::unique_ptr<Foil> foil = MakeNacaFoil("2412", error);
    if (!foil) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const FoilLookup foils = [&foil](const QString &name) -> const Foil * {
        return name == foil->name ? foil.get() : nullptr;
    };

    // 2 m span, 0.25 m root, 0.15 m tip, 3° washout: Reynolds numbers 1e5 to 2e5 at 12 m/s.
    Wing wing;
    wing.name = "Bench wing";
    while (wing.SectionCount() > 0) wing.RemoveSection(wing.SectionCount() - 1);
    wing.AppendSectionValues(0.25, 0.0, 0.0, 0.0, 0.0, 1, 10, 0, 0, foil->name, foil->name);
    wing.AppendSectionValues(0.15, -3.0, 1.0, 3.0, 0.05, 1, 10, 0, 0, foil->name, foil->name);
    wing.ComputeGeometry();
    WPolar polar;
    polar.QInf = 12.0;
    polar.viscosity = 1.5e-5;

    QList<Polar *> polars;
    std::vector<std::unique_ptr<Polar>> owned;
    const auto t0 = Clock::now();
    if (!AddFoilPolars(*foil, 0.1 * 12.0 / 1.5e-5, 0.25 * 12.0 / 1.5e-5, polars, owned, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    std::printf("foil polars: %d, made in %.1f s (not timed below)\n", int(polars.size()),
                std::chrono::duration<double>(Clock::now() - t0).count());

    // From the linear solution (the first point of a sweep), and from the converged point at 3°
    // (the next point of a sweep, which must reach the same answer).
    for (const int N : {20, 60, 150, 250})
        for (const bool warm : {false, true}) {
            LLTAnalysis llt;
            llt.SetSettings(N, 20.0, 0.01);
            llt.AnalysedWing = &wing;
            llt.AnalysedPolar = &polar;
            llt.FoilPolars = &polars;
            llt.Foils = foils;
            llt.MaxIter = 1000;
            std::vector<double> ms;
            int iterations = 0;
            double CL = 0.0;
            for (int r = 0; r < repeats; ++r) {
                double V = polar.QInf;
                llt.Initialize(V);
                if (warm) {
                    llt.SetStationData(V, 3.0);
                    llt.SetLinearSolution(3.0);
                    llt.Iterate(V, 3.0);
                }
                const auto start = Clock::now();
                if (!warm) llt.Initialize(V);
                llt.SetStationData(V, 4.0);
                if (!warm) llt.SetLinearSolution(4.0);
                iterations = llt.Iterate(V, 4.0);
                QString message;
                llt.ComputeWing(V, 4.0, message);
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                CL = llt.CL;
            }
            std::printf("N %3d %s: median %8.2f ms (min %.2f, max %.2f) over %d points, %d iterations, CL %.5f\n", N,
                        warm ? "after 3°" : "linear  ", median(ms), *std::min_element(ms.begin(), ms.end()),
                        *std::max_element(ms.begin(), ms.end()), repeats, iterations, CL);
        }
    QFile load("/proc/loadavg");
    if (load.open(QIODevice::ReadOnly)) std::printf("load average: %s", load.readAll().constData());
    return 0;
}
