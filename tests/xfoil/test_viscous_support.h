#pragma once
// Shared fixtures of the viscous solver tests: a NACA foil paneled for a viscous analysis,
// and one operating point run the way the analysis runs it.

#include "xfoil/FoilAnalysisRunner.h"
#include "xfoil/XFoil.h"

#include <memory>
#include <vector>

namespace visctest {

struct Point
{
    bool started = false;
    bool converged = false;
    int iterations = 0;
    std::vector<double> rms;
};

inline std::unique_ptr<XFoil> nacaSolver(int digits, int panels, double re, double ncrit = 9.0)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(digits, 100);
    if (!xf->PrepareBufferFoil())
        return nullptr;
    xf->panelCount = panels;
    if (!xf->PanGen())
        return nullptr;
    xf->reRef = re;
    xf->machRef = 0.0;
    xf->nCrit = ncrit;
    xf->viscous = true;
    return xf;
}

// One point as the analysis runs it: inviscid solution, then Newton iterations. The layers of
// an unconverged point are kept, so that a test may look at them.
inline Point runPoint(XFoil &xf, double alphaDeg, int limit = 100)
{
    Point p;
    FoilAnalysisRunner runner(xf);
    runner.iterationLimit = limit;
    runner.reinitAfterUnconverged = false;
    runner.retryFromFresh = false;
    runner.onProgress = [&](const FoilPointProgress &progress) {
        if (progress.stage == FoilPointProgress::AfterIteration)
            p.rms.push_back(xf.rmsResidual);
        return true;
    };
    const FoilPointResult r = runner.runPoint(FoilAnalysisRunner::Variable::Alpha, alphaDeg);
    p.started = r.started;
    p.converged = r.converged;
    p.iterations = r.iterations;
    return p;
}

} // namespace visctest
