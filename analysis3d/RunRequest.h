#pragma once
// A 3-D run as its caller asks for it: the polar, the range it sweeps, the settings and the
// object (a lone wing or a plane, with the mesh the panel kinds need, as the caller built it).
// The request is checked once, against what its kind refuses and what the engine cannot answer,
// and sets up the engine of its kind. The window, the driver, the benches and the tests start
// their runs through it; a window then runs the sweep on its worker thread, others call Start.

#include "analysis3d/RunKinds.h"
#include "plane/AnalysisSettings3d.h"
#include "plane/FoilLookup.h"

#include <QString>

#include <optional>
#include <vector>

class Body;
class LLTSweep;
class PanelAnalysis;
class PanelMesh;
class PanelSweep;
class Plane;
class Polar;
class StabilityRun;
class TaskFeedback;
class Wing;
class WPolar;
template <typename T> class QList;

// The swept values: angles, speeds or control values, as the polar's type sweeps them. Without
// sequence only the start is computed.
struct RunRange
{
    double start = 0.0, end = 0.0, step = 1.0;
    bool sequence = true;
    // First to last by the first gap (a single value: a step of one).
    static RunRange Of(const std::vector<double> &values);
};

// What is analysed: the lone wing or the plane's main wing (its mean chord is the reference), the
// plane and its body, the engine's four wing slots (main wing, second wing, elevator, fin) and,
// for the lattice and panel kinds, the mesh of those slots.
struct RunObject
{
    Wing *wing = nullptr;
    Plane *plane = nullptr;
    Body *body = nullptr;
    Wing *wingSlots[4] = {nullptr, nullptr, nullptr, nullptr};
    PanelMesh *mesh = nullptr;
};

// The units the logs show lengths, speeds and masses in, as the window's choice has them.
struct RunUnits
{
    double lengthFactor = 1.0, speedFactor = 1.0, massFactor = 1.0;
    int lengthUnit = 3, speedUnit = 0, massUnit = 1;
};

class RunRequest
{
public:
    RunRequest(WPolar &polar, const RunObject &object, const RunRange &range);

    WPolar &polar;
    RunObject object;
    RunRange range;
    AnalysisSettings3d settings;
    const QList<Polar *> *foilPolars = nullptr;
    FoilLookup foils;
    // The lifting line's start from the linear solution and its iteration limit.
    bool initLLT = true;
    int iterLimit = 20;
    // The panels' far-field forces in the Trefftz plane, and the wake relaxation's passes.
    bool trefftz = true;
    int maxWakeIter = 5;
    // Lent to the engine: progress, cancel, skip, warnings and log lines.
    TaskFeedback *feedback = nullptr;
    // None: the engines' own (SI units).
    std::optional<RunUnits> units;

    const RunKindDescriptor &Kind() const { return RunKinds::Of(polar); }

    // Why the kind cannot run this at all (a plane on the lifting line, a stability polar on it,
    // a polar type no sweep exists for), or empty.
    QString Refusal() const;

    // Sets the engine up for the run and says why it cannot start, or empty. The panel kinds lend
    // the mesh and polar, place the range, decide the symmetric solve; a stability polar's control
    // range goes to stability, whose loop the sweep then runs.
    QString SetUp(LLTSweep &sweep) const;
    QString SetUp(PanelAnalysis &engine, PanelSweep &sweep, StabilityRun *stability = nullptr) const;

    // SetUp and the whole sweep on the calling thread, with its opening and closing lines; false
    // when it was refused (the reason in refusal) or nothing could run.
    bool Start(LLTSweep &sweep, QString *refusal = nullptr) const;
    bool Start(PanelAnalysis &engine, PanelSweep &sweep, StabilityRun *stability = nullptr,
               QString *refusal = nullptr) const;
};
