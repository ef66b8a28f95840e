/*
 * Turns a run request into a configured engine and, through Start, into a finished sweep. Refusal
 * checks the object and polar type against the run kind, and both SetUp overloads ask it before
 * they write to an engine. SetUp then copies settings and range across and hands over pointers to
 * the polar, wing and mesh, so those objects must outlive the run. An empty string means success
 * throughout, and Start goes on to Analyze only on that.
 */
#include "analysis3d/RunRequest.h"

#include "analysis3d/LLTSweep.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelSweep.h"
#include "analysis3d/StabilityRun.h"
#include "core/Units.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QObject>

RunRange RunRange::Of(const std::vector<double> &values)
{
    // The first gap sets the step and later gaps are ignored: 2, 4, 7 gives start 2, end 7, step
    // 2. An empty list keeps the defaults, 0 to 0 by 1.
    RunRange r;
    if (values.empty()) return r;
    r.start = values.front();
    r.end = values.back();
    r.step = values.size() > 1 ? values[1] - values[0] : 1.0;
    return r;
}

RunRequest::RunRequest(WPolar &p, const RunObject &o, const RunRange &r) : polar(p), object(o), range(r) {}

QString RunRequest::Refusal() const
{
    const RunKindDescriptor &kind = Kind();
    // Tested first because the panel SetUp reads the wing's MAC without a further null check.
    if (!object.wing) return QObject::tr("Please define a wing or a plane object before running a calculation");
    if (object.plane && !kind.runsPlanes) return QObject::tr("The lifting line runs lone wings, not planes");
    if (polar.polarType == WPolarType::Stability && !kind.runsStability)
        return QObject::tr("The lifting line does not run stability polars");
    if (kind.runsStability && !AnalysisKinds::IsKnownType(polar.polarType))
        return QObject::tr("Control polars are not supported in Plumo v6.\nPlease use stability polars instead.") + "\n";
    return QString();
}

QString RunRequest::SetUp(LLTSweep &sweep) const
{
    if (const QString why = Refusal(); !why.isEmpty()) return why;
    sweep.solver.SetSettings(settings.NStation, settings.RelaxMax, settings.CvPrec);
    sweep.solver.MinPanelSize = settings.MinPanelSize;
    sweep.AnalysedWing = object.wing;
    sweep.AnalysedPolar = &polar;
    sweep.FoilPolars = foilPolars;
    sweep.Foils = foils;
    sweep.Sequence = range.sequence;
    sweep.InitLLT = initLLT;
    sweep.IterLimit = iterLimit;
    sweep.SetRange(range.start, range.end, range.step);
    // A window's sweep keeps the feedback it was built with.
    if (feedback) sweep.feedback = feedback;
    return QString();
}

QString RunRequest::SetUp(PanelAnalysis &e, PanelSweep &sweep, StabilityRun *stability) const
{
    if (const QString why = Refusal(); !why.isEmpty()) return why;
    // Must precede SetMesh, which is given the dereferenced mesh.
    if (!object.mesh) return QObject::tr("The panel mesh cannot be built");
    if (feedback) e.feedback = feedback;
    e.foilPolars = foilPolars;
    e.SetMesh(*object.mesh, object.wingSlots);
    e.SetPolar(&polar, object.wing->MAC);
    e.plane = object.plane;
    e.body = object.body;
    e.sequence = range.sequence;
    e.trefftz = trefftz;
    e.maxWakeIter = maxWakeIter;
    // The engine sweeps the angle at the polar's speed or the speed at its angle; a stability
    // run trims each control value from the polar's angle and speed.
    using AnalysisKinds::Swept;
    // For a speed polar, a range of 10 to 30 by 5 becomes qInf 10, qInfMax 30 and qInfDelta 5,
    // while alpha stays at the polar's own.
    if (AnalysisKinds::Sweeps(polar.polarType, Swept::Speed)) {
        e.alpha = polar.alpha;
        e.qInf = range.start;
        e.qInfMax = range.end;
        e.qInfDelta = range.step;
    } else if (AnalysisKinds::Sweeps(polar.polarType, Swept::Control)) {
        e.alpha = polar.alpha;
        e.qInf = polar.QInf;
    } else {
        e.qInf = polar.QInf;
        e.alpha = range.start;
        e.alphaMax = range.end;
        e.alphaDelta = range.step;
    }
    sweep.mesh = object.mesh;
    sweep.maxWakeIter = maxWakeIter;
    sweep.ctrlMin = range.start;
    sweep.ctrlMax = range.end;
    sweep.ctrlDelta = range.step;
    if (units) {
        e.speedFactor = units->speedFactor;
        GetSpeedUnitLabel(e.speedUnitLabel, units->speedUnit);
        sweep.lengthFactor = units->lengthFactor;
        GetLengthUnitLabel(sweep.lengthUnitLabel, units->lengthUnit);
    }
    sweep.DecideSymmetry();
    // Cleared on each setup, so a sweep reused after a stability run does not call the loop of the
    // earlier StabilityRun.
    sweep.stabilityLoop = nullptr;
    if (stability && AnalysisKinds::Sweeps(polar.polarType, Swept::Control)) {
        StabilityRun &run = *stability;
        run.ctrlMin = range.start;
        run.ctrlMax = range.end;
        run.ctrlDelta = range.step;
        if (units) {
            run.massFactor = units->massFactor;
            run.lengthFactor = units->lengthFactor;
            run.speedFactor = units->speedFactor;
            run.massUnit = units->massUnit;
            run.lengthUnit = units->lengthUnit;
            run.speedUnit = units->speedUnit;
        }
        // The lambda holds a reference, so the caller's StabilityRun must stay alive as long as
        // the sweep may call it.
        sweep.stabilityLoop = [&run] { run.StabilityLoop(); };
    }
    // Asked last, so a reason returned here leaves the engine and sweep already filled in, unlike
    // the two early returns.
    return sweep.Refusal();
}

bool RunRequest::Start(LLTSweep &sweep, QString *refusal) const
{
    const QString why = SetUp(sweep);
    // Written on success too, which clears an old reason; false with an empty reason means Analyze
    // itself returned false.
    if (refusal) *refusal = why;
    return why.isEmpty() && sweep.Analyze();
}

bool RunRequest::Start(PanelAnalysis &engine, PanelSweep &sweep, StabilityRun *stability, QString *refusal) const
{
    const QString why = SetUp(engine, sweep, stability);
    if (refusal) *refusal = why;
    if (!why.isEmpty()) return false;
    // Runs after SetUp has accepted the request and before Analyze.
    sweep.InitRun();
    return sweep.Analyze();
}
