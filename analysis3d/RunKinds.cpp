#include "analysis3d/RunKinds.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/PanelSweep.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"

#include <array>

namespace {

void fillLinePoint(WOpp &o, const RunPoint &p)
{
    if (p.lineSolver && p.lineSolver->AnalysedWing) p.lineSolver->FillWOpp(o, p.qInf, p.alpha);
    o.Method = AnalysisMethod::LLT;
    if (p.polar) o.PolarType = p.polar->polarType;
    o.Alpha = p.alpha;
    o.QInf = p.qInf;
}

void fillPanelPoint(WOpp &o, const RunPoint &p)
{
    if (!p.engine) return;
    if (p.wing && p.polar)
        FillWingOpp(o, *p.engine, p.slot, *p.wing, *p.polar, p.qInf, p.alpha, p.out, p.doublets, p.sources, p.cp);
    FillRunResults(o, *p.engine, p.doublets, p.sources, p.cp);
}

constexpr std::array<RunKindDescriptor, 4> kinds{{
    {RunKind::LiftingLine, "llt", AnalysisMethod::LLT, true, true, false, false, fillLinePoint},
    {RunKind::HorseshoeLattice, "vlm1", AnalysisMethod::Panels, true, true, true, true, fillPanelPoint},
    {RunKind::RingLattice, "vlm2", AnalysisMethod::Panels, true, false, true, true, fillPanelPoint},
    {RunKind::ThickPanels, "panel", AnalysisMethod::Panels, false, true, true, true, fillPanelPoint},
}};

} // namespace

void RunKindDescriptor::SelectIn(WPolar &polar, Vortices vortices) const
{
    polar.analysisMethod = method;
    polar.thinSurfaces = thinSurfaces;
    if (vortices == Vortices::OfKind) polar.vlm1 = vlm1;
}

QString RunKindDescriptor::NamePart(bool moduleVLM1, bool plane) const
{
    switch (kind) {
    case RunKind::LiftingLine: return QStringLiteral("-LLT");
    case RunKind::HorseshoeLattice:
    case RunKind::RingLattice: return moduleVLM1 ? QStringLiteral("-VLM1") : QStringLiteral("-VLM2");
    case RunKind::ThickPanels: return plane ? QString() : QStringLiteral("-Panel");
    }
    return QString();
}

namespace RunKinds {

const RunKindDescriptor &Describe(RunKind kind)
{
    for (const RunKindDescriptor &d : kinds)
        if (d.kind == kind) return d;
    return kinds.front();
}

const RunKindDescriptor &Of(const WPolar &polar)
{
    if (polar.analysisMethod == AnalysisMethod::LLT) return Describe(RunKind::LiftingLine);
    // The engine meshes the older lattice method thin whatever its surfaces say.
    if (!polar.thinSurfaces && polar.analysisMethod == AnalysisMethod::Panels) return Describe(RunKind::ThickPanels);
    return Lattice(polar.vlm1);
}

const RunKindDescriptor &Lattice(bool vlm1)
{
    return Describe(vlm1 ? RunKind::HorseshoeLattice : RunKind::RingLattice);
}

const RunKindDescriptor *ByWord(const QString &word)
{
    for (const RunKindDescriptor &d : kinds)
        if (word == QLatin1String(d.word)) return &d;
    return nullptr;
}

QString WordList()
{
    QString list;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i) list += i + 1 == kinds.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        list += QLatin1String(kinds[i].word);
    }
    return list;
}

} // namespace RunKinds
