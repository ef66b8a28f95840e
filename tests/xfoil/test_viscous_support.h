#pragma once
// Shared fixtures of the viscous solver tests: a NACA foil paneled for a viscous analysis,
// and one operating point run the way the analysis runs it.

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

// One point as the analysis runs it: inviscid solution, then Newton iterations.
inline Point runPoint(XFoil &xf, double alphaDeg, int limit = 100)
{
    Point p;
    xf.alpha = alphaDeg * xf.degToRad;
    xf.alphaSpecified = true;
    xf.qInf = 1.0;
    if (!xf.Specal())
        return p;
    xf.wakeComputed = false;
    xf.viscousConverged = false;
    p.started = xf.StartViscousSolution();
    if (!p.started)
        return p;
    for (int it = 1; it <= limit; ++it) {
        p.iterations = it;
        const bool ok = xf.ViscousIteration();
        p.rms.push_back(xf.rmsResidual);
        if (!ok || xf.viscousConverged)
            break;
    }
    p.converged = xf.viscousConverged;
    return p;
}

} // namespace visctest
