#pragma once
// What the sequential and the multi-threaded foil batches share: how a range turns into the
// values of a sweep, the sweeps of one polar, the generated name and definition of a batch
// polar, and the converged point as a batch keeps it until it enters its polar. Both batches
// run their sweeps through a FoilAnalysisRunner set up by RunPolar, so that a polar computed
// in a worker task is the same, bit for bit, as one computed in the GUI thread.

#include "xfoil/FoilAnalysisRunner.h"

#include <QString>

#include <functional>
#include <vector>

class Polar;
class XFoil;

// The settings a batch reads while it runs; a task holds its own copy, taken at launch.
struct BatchSettings
{
    bool alphaSpec = true; // sweeps over angles (true) or lift coefficients
    bool fromZero = false; // angle sweeps spanning zero start at zero, in both directions
    bool initBL = true;    // fresh boundary layers at each polar
    bool autoInitBL = true;
    int iterLim = 100;
    double alphaMin = 0.0, alphaMax = 1.0, alphaDelta = 0.5;
    double clMin = 0.0, clMax = 1.0, clDelta = 0.1;
};

// One converged point, as Polar::AddXFoilResult would take it from the solver.
struct BatchPoint
{
    double alpha = 0, cd = 0, cdp = 0, cl = 0, cm = 0, xtr1 = 0, xtr2 = 0, hMom = 0, cpMin = 0, re = 0, xcp = 0;
    double nCrit = 0;
    bool viscous = false;

    static BatchPoint FromSolver(const XFoil &xf);
    void AddTo(Polar &polar) const;
};

namespace BatchAnalysis {

constexpr int MaxSteps = 100000;

// Steps after the first value of a sweep from first to last: the step takes the direction of
// the range, and the span gets a tolerance of 1e-4 so that the last value is reached despite
// rounding. -1 (no value at all) for a zero step or a bound or step that is not finite; never
// more than MaxSteps.
int SweepSteps(double first, double last, double &step);
std::vector<double> SweepValues(double first, double last, double step);

// The sweeps of one polar of types 0 to 2: one over the angle or lift range, or, for angles with
// fromZero and a range across zero, two, from 0 up to the maximum and from 0 down to the minimum.
std::vector<std::vector<double>> PolarSweeps(const BatchSettings &settings);

// A Reynolds number, Mach number and NCrit a solver can run with; else why not.
QString InvalidConditions(double re, double mach, double ncrit);

// Sets the runner up for a batch and runs the sweeps of one polar of types 0 to 2 on its solver,
// each from the polar's own settings and fresh boundary layers. beforeSweep (may be empty) is
// asked before each sweep; false stops. The caller's runner.onPoint sees every point. False when
// a callback, the cancel flag or an inviscid failure ended the run early.
bool RunPolar(FoilAnalysisRunner &runner, const Polar &polar, const BatchSettings &settings,
              const std::function<bool(int sweep)> &beforeSweep = {});

} // namespace BatchAnalysis
