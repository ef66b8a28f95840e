// Timing of the inviscid engine: one geometry set-up (load, paneling, factoring the panel
// system, without and with the source rows of a viscous analysis) and one inviscid point, for
// a symmetric and a cambered foil.
#include "xfoil/XFoil.h"
#include "core/WarningSink.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void benchFoil(int digits, int panels, int repeats, bool viscous)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(digits, 100);
    const int nb = xf->bufferCount;
    std::vector<double> xb(xf->xBuffer, xf->xBuffer + nb + 1), yb(xf->yBuffer, xf->yBuffer + nb + 1);

    std::vector<double> tLoad, tPanel, tSystem, tPoint, tCl;
    QElapsedTimer timer;
    double sink = 0.0;
    for (int r = 0; r < repeats; ++r) {
        xf->bufferCount = nb;
        std::copy(xb.begin(), xb.end(), xf->xBuffer);
        std::copy(yb.begin(), yb.end(), xf->yBuffer);

        timer.start();
        xf->PrepareBufferFoil();
        tLoad.push_back(timer.nsecsElapsed() * 1e-3);

        xf->panelCount = panels;
        timer.start();
        xf->PanGen();
        tPanel.push_back(timer.nsecsElapsed() * 1e-3);

        xf->viscous = viscous; // with the source rows the viscous coupling needs
        timer.start();
        xf->UnitVorticity();
        tSystem.push_back(timer.nsecsElapsed() * 1e-3);

        // one point on the factored system, at a new angle each time
        xf->alpha = (1.0 + 0.01 * r) * xf->degToRad;
        xf->alphaSpecified = true;
        timer.start();
        xf->Specal();
        xf->ComputeCpAndHinge();
        xf->FindMinCp();
        tPoint.push_back(timer.nsecsElapsed() * 1e-3);
        sink += xf->cl;

        xf->clSpecified = 0.5 + 0.001 * r;
        xf->alpha = 0.0;
        timer.start();
        xf->Speccl();
        tCl.push_back(timer.nsecsElapsed() * 1e-3);
        sink += xf->alpha;
    }
    const double load = medianOf(tLoad), panel = medianOf(tPanel), system = medianOf(tSystem);
    std::printf("NACA %04d, %d panels (%d nodes)%s: buffer load %.1f us, paneling %.1f us, panel system %.1f us, "
                "set-up total %.1f us; alpha point %.2f us, Cl point %.2f us   [check %.3f]\n",
                digits, panels, xf->nodeCount, viscous ? ", with source rows" : "", load, panel, system, load + panel + system, medianOf(tPoint),
                medianOf(tCl), sink / repeats);
}

} // namespace

// Optional argument: the number of repetitions (default 200; a few suffice under a profiler).
int main(int argc, char **argv)
{
    WarningSink::setHandler(WarningSink::printToStderr);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    for (bool viscous : {false, true})
        for (int panels : {160, 300})
            for (int digits : {12, 4412})
                benchFoil(digits, panels, repeats, viscous);
    return 0;
}
