// The wing and plane module's start-up cost and its mesh transforms: constructing the module
// (which must stay light: the panel method's storage comes on first use), then the sideslip turn
// and the incidence tilt of a plane mesh of about 5000 thick panels with its wake, and the polar
// and point selections that rebuild and restore that mesh.
// Usage: planemodule_bench_ventrix [repeats] (default 20); medians are printed. Run it with
// QT_QPA_PLATFORM=offscreen.

#include "../../tests/analysis3d/PlaneMeshFixture.h"
#include "../../tests/project/ProjectFixture.h"

#include "plane/PlaneOpp.h"
#include "plane/WPolar.h"
#include "planemodule/QVentrix.h"
#include "resources/Resources.h"

#include <QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

double peakMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PlumoResources::init();
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    const double before = peakMB();
    const auto t0 = Clock::now();
    auto module = std::make_unique<QVentrix>();
    const double construct = since(t0);
    const double afterModule = peakMB();
    std::printf("module construction   %8.2f ms   peak RSS %.1f MB -> %.1f MB\n", 1e3 * construct, before,
                afterModule);

    // Main wing 2 x (2 x 30 x 25) + tips, elevator and fin in proportion: 4752 panels.
    PlaneMeshFixture f(ThickPlane, 3, 5);
    if (!f.built) {
        std::fprintf(stderr, "the plane mesh was refused\n");
        return 1;
    }
    std::printf("plane mesh            %d panels, %d nodes, %d wake panels, %d wake nodes\n", f.mesh.matSize,
                f.mesh.nodeSize, f.mesh.wakeSize, f.mesh.wakeNodeCount);

    std::vector<double> turn, tilt;
    for (int r = 0; r < repeats; ++r) {
        auto t = Clock::now();
        f.mesh.TransformMeshForPolar(r % 2 ? -5.0 : 5.0, Vector3d());
        turn.push_back(since(t));
        t = Clock::now();
        f.mesh.RotateMeshAndWake(r % 2 ? -8.0 : 8.0, Vector3d(0.05, 0.0, 0.0));
        tilt.push_back(since(t));
    }
    std::printf("sideslip turn         %8.3f ms (median of %d)\n", 1e3 * median(turn), repeats);
    std::printf("incidence tilt        %8.3f ms (median of %d)\n", 1e3 * median(tilt), repeats);

    const auto t1 = Clock::now();
    const bool storage = module->PanelStorage();
    std::printf("panel tables on use   %8.2f ms   %s\n", 1e3 * since(t1), storage ? "ok" : "refused");

    // The selections on the same plane as a project object: a thick polar with sideslip, so that
    // each polar selection builds and turns the whole mesh, and points of every angle.
    Project project;
    QList<WPolar *> &polars = ProjectFixture::wpolars(project);
    QList<PlaneOpp *> &popps = ProjectFixture::popps(project);
    f.plane->PlaneName = "Bench";
    f.plane->HasBody = false;
    f.plane->Biplane = false;
    ProjectFixture::planes(project) << f.plane.release();
    module->SetProject(&project);
    for (const char *name : {"thick", "thick b5"}) {
        auto *p = new WPolar;
        p->ufoName = "Bench";
        p->polarName = name;
        p->analysisMethod = WPolar::Panels;
        p->thinSurfaces = false;
        p->wakePanelCount = 3;
        p->beta = name[5] ? 5.0 : 0.0;
        polars.append(p);
        for (int a = 0; a < 20; ++a) {
            auto *o = new PlaneOpp;
            o->PlaneName = "Bench";
            o->PolarName = name;
            o->Alpha = a;
            popps.append(o);
        }
    }
    module->SelectUFO("Bench", true);
    std::vector<double> selectPolar, selectPoint;
    for (int r = 0; r < repeats; ++r) {
        auto t = Clock::now();
        module->SelectWPolar(false, polars[r % 2]->polarName);
        selectPolar.push_back(since(t));
        t = Clock::now();
        module->SelectWOpp(false, double(r % 20));
        selectPoint.push_back(since(t));
    }
    std::printf("SelectWPolar          %8.2f ms (median of %d; %d panels)\n", 1e3 * median(selectPolar), repeats,
                module->panelMesh()->matSize);
    std::printf("SelectWOpp            %8.3f ms (median of %d)\n", 1e3 * median(selectPoint), repeats);
    module.reset();
    std::printf("peak RSS              %.1f MB\n", peakMB());
    return 0;
}
