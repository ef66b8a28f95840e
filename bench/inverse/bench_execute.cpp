// What the user waits for on "Execute" of the inverse design module, which runs in the GUI
// thread: one mixed-inverse iteration at 160 and 296 nodes, a default run of six iterations on
// a bumped target, and one full-inverse execution. Run with QT_QPA_PLATFORM=offscreen.
#include "inverse/QXInverse.h"

#include "design/DesignHost.h"

#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "graph/CCurve.h"
#include "widgets/FloatEdit.h"
#include "xfoil/KarmanTrefftz.h"
#include "xfoil/XFoil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

Foil *ktFoil(int count)
{
    kt::Foil f;
    f.muX = -0.08;
    f.muY = 0.04;
    f.tauDeg = 8.0;
    f.computeExtent();
    auto *foil = new Foil;
    const auto pts = f.contour(count);
    for (int i = 0; i < count; ++i) {
        foil->x[i] = foil->xb[i] = pts[size_t(i)].real();
        foil->y[i] = foil->yb[i] = pts[size_t(i)].imag();
    }
    foil->n = foil->nb = count;
    foil->name = "KT";
    return foil;
}

double median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Median milliseconds of work() over repeats, prepare() untimed before each.
double timeIt(int repeats, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> t;
    QElapsedTimer timer;
    for (int r = 0; r < repeats; ++r) {
        prepare();
        timer.start();
        work();
        t.push_back(timer.nsecsElapsed() * 1e-6);
    }
    return median(t);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WarningSink::setHandler(WarningSink::printToStderr);
    auto xfoil = std::make_unique<XFoil>();

    for (int points : {160, 296}) {
        DesignHost host;
        Foil *foil = host.project.AddFoil(ktFoil(points));
        QXInverse module(&host);
        module.SetSolver(xfoil.get());
        module.SetRect(QRect(0, 0, 1000, 750));
        module.SetFullInverse(false);
        xfoil->foilName.clear();
        module.SetFoil();
        const int n = xfoil->nodeCount;
        auto mark = [&] {
            // Back to the loaded foil, so that every run starts from the same nodes; then a
            // segment over the middle of the upper surface with its target raised a little.
            module.LoadFoilIntoSolver(foil);
            module.InitInverse();
            const int a = n / 10, b = n * 4 / 10;
            xfoil->targetSegmentStart = a + 1;
            xfoil->targetSegmentEnd = b + 1;
            xfoil->targetSegmentSet = true;
            module.EditTarget(
                [a, b](CCurve &target) {
                    for (int i = a + 1; i < b; ++i) target.y[i] += 0.02 * std::sin(M_PI * (i - a) / double(b - a));
                },
                true);
        };
        const double one = timeIt(7, [&] { mark(); module.ui().maxIter->SetValue(1); }, [&] { module.OnExecute(); });
        const double six = timeIt(5, [&] { mark(); module.ui().maxIter->SetValue(6); }, [&] { module.OnExecute(); });
        std::printf("mixed inverse, %d nodes: one iteration %8.2f ms, default run (%d iterations) %8.2f ms\n", n, one,
                    xfoil->mixedInverseIterations, six);
    }

    {
        DesignHost host;
        host.project.AddFoil(ktFoil(160));
        QXInverse module(&host);
        module.SetSolver(xfoil.get());
        module.SetRect(QRect(0, 0, 1000, 750));
        module.SetFullInverse(true);
        xfoil->foilName.clear();
        module.SetFoil();
        const double full = timeIt(
            11,
            [&] {
                // An edited target, so that the mapping is recomputed as after Apply Spline.
                module.EditTarget([](CCurve &target) { target.y[60] += 1e-3; }, module.SegmentMarked());
                module.WriteSpecToSolver();
                xfoil->targetSpeedsValid = false;
            },
            [&] { module.OnExecute(); });
        std::printf("full inverse Execute, 257 points: %8.2f ms\n", full);
    }
    return 0;
}
