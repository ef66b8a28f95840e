/*
 * Turns the settings of a batch into lists of angles or lift coefficients and drives a
 * FoilAnalysisRunner through them for one polar. RunPolar gets its lists from PolarSweeps, which
 * builds them with SweepValues and SweepSteps, and prepares the runner's solver anew before each
 * list. Results travel separately: BatchPoint copies the numbers out of the solver and can later
 * insert them into a polar, without needing the solver any more.
 */
#include "xfoil/BatchAnalysis.h"
#include "foil/PolarConditions.h"

#include "foil/Polar.h"
#include "xfoil/XFoil.h"

#include <cmath>

BatchPoint BatchPoint::FromSolver(const XFoil &xf)
{
    BatchPoint p;
    // The solver holds the angle in radians, the polar gets degrees.
    p.alpha = xf.alpha * 180.0 / PI;
    p.cd = xf.cd;
    p.cdp = xf.cdp;
    p.cl = xf.cl;
    p.cm = xf.cm;
    p.xtr1 = xf.xtrTop;
    p.xtr2 = xf.xtrBottom;
    p.hMom = xf.hingeMoment;
    p.cpMin = xf.cpMin;
    p.re = xf.reRef;
    p.xcp = xf.xcp;
    p.nCrit = xf.nCrit;
    p.viscous = xf.viscous;
    return p;
}

void BatchPoint::AddTo(Polar &polar) const
{
    // The same steps as Polar::AddXFoilResult, so that both batches store identical columns.
    if (!viscous)
        return;
    polar.nCrit = nCrit;
    polar.InsertResult(alpha, cd, cdp, cl, cm, xtr1, xtr2, hMom, cpMin, re, xcp);
}

namespace BatchAnalysis {

// The caller's step is rewritten too: a range from 5 to 0 with step 1 leaves it at -1.
int SweepSteps(double first, double last, double &step)
{
    step = last >= first ? std::fabs(step) : -std::fabs(step);
    if (!std::isfinite(first) || !std::isfinite(last) || !std::isfinite(step) || step == 0.0)
        return -1;
    // From 0 to 0.3 by 0.1 the plain quotient falls just below 3 and would lose the last value;
    // the tolerance makes it 3.0003, so 3 steps.
    const double n = std::trunc(std::fabs((last - first) * 1.0001 / step));
    // Written as a negation so that an infinite n, from a span that overflows, is capped as well.
    if (!(n < double(MaxSteps)))
        return MaxSteps;
    return int(n);
}

std::vector<double> SweepValues(double first, double last, double step)
{
    std::vector<double> values;
    const int n = SweepSteps(first, last, step);
    // An invalid range has n = -1, which reserves nothing and returns an empty list; equal bounds
    // give one value.
    values.reserve(std::size_t(n + 1));
    // Multiplying by i avoids the rounding error that repeated adding would build up.
    for (int i = 0; i <= n; ++i)
        values.push_back(first + i * step);
    return values;
}

std::vector<std::vector<double>> PolarSweeps(const BatchSettings &s)
{
    if (!s.alphaSpec)
        return {SweepValues(s.clMin, s.clMax, s.clDelta)};
    // The product is negative only if the bounds have opposite signs, so a range that merely
    // touches zero stays one sweep.
    if (s.fromZero && s.alphaMin * s.alphaMax < 0.0)
        return {SweepValues(0.0, s.alphaMax, s.alphaDelta), SweepValues(0.0, s.alphaMin, s.alphaDelta)};
    return {SweepValues(s.alphaMin, s.alphaMax, s.alphaDelta)};
}

QString InvalidConditions(double re, double mach, double ncrit)
{
    if (!PolarConditions::ReynoldsUsable(re))
        return QString("the Reynolds number %1 is not from %2 to %3").arg(re).arg(PolarConditions::MinReynolds).arg(PolarConditions::MaxReynolds);
    if (!PolarConditions::MachUsable(mach))
        return QString("the Mach number %1 is not from 0 to below 1").arg(mach);
    if (!Polar::NCritUsable(ncrit))
        return QString("NCrit %1 is not greater than 0 and at most %2").arg(ncrit).arg(Polar::MaxNCrit);
    return QString();
}

bool RunPolar(FoilAnalysisRunner &runner, const Polar &polar, const BatchSettings &settings,
              const std::function<bool(int sweep)> &beforeSweep)
{
    XFoil &xf = runner.solver();
    runner.iterationLimit = settings.iterLim;
    runner.reinitAfterUnconverged = settings.autoInitBL;
    const auto sweeps = PolarSweeps(settings);
    const auto variable = settings.alphaSpec ? FoilAnalysisRunner::Variable::Alpha : FoilAnalysisRunner::Variable::Cl;
    for (int k = 0; k < int(sweeps.size()); ++k) {
        if (beforeSweep && !beforeSweep(k))
            return false;
        // Every sweep starts from the polar's settings and from fresh boundary layers.
        xf.SetupFromPolar(&polar);
        xf.viscous = true;
        if (settings.initBL) {
            xf.blInitialized = false;
            xf.stationsMapped = false;
        }
        if (!runner.runSequence(variable, sweeps[std::size_t(k)]))
            return false;
    }
    return true;
}

} // namespace BatchAnalysis
