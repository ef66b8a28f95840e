/*
 * Holds one constant table of the run kinds and answers from it which kind a polar, a button or a
 * command word stands for. Of reduces a polar's method, surfaces and vortices to a table entry,
 * and SelectIn writes such an entry back into a polar. Each entry also carries the function that
 * fills an operating point, so callers reach the right engine's results through FillPoint without
 * a switch. The references and pointers handed out lead into the table, so they stay valid for the
 * whole run and must not be freed.
 */
#include "analysis3d/RunKinds.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/PanelSweep.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"

#include <array>

namespace {

// The solver's data go in first and the method, type, angle and speed after them, so these four
// come from the point whatever FillWOpp wrote.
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
    // Without an engine the operating point is left as it was.
    if (!p.engine) return;
    if (p.wing && p.polar)
        FillWingOpp(o, *p.engine, p.slot, *p.wing, *p.polar, p.qInf, p.alpha, p.out, p.doublets, p.sources, p.cp);
    FillRunResults(o, *p.engine, p.doublets, p.sources, p.cp);
}

// The initializers are positional, so a field added to RunKindDescriptor must be placed in all
// four rows. Row order matters as well: it sets the order of word lists, and Describe falls back
// on the first row. Only the ring row has vlm1 false.
constexpr std::array<RunKindDescriptor, 4> kinds{{
    {RunKind::LiftingLine, "llt", AnalysisMethod::LLT, true, true, false, false, RunEngine::LiftingLine, false, true, true, false,
     {QT_TRANSLATE_NOOP("WPolarDlg", "LLT"), "LLTMethod"}, fillLinePoint},
    {RunKind::HorseshoeLattice, "vlm1", AnalysisMethod::Panels, true, true, true, true, RunEngine::Panels, false, false, false, true,
     {QT_TRANSLATE_NOOP("WPolarDlg", "VLM"), "VLMMethod"}, fillPanelPoint},
    {RunKind::RingLattice, "vlm2", AnalysisMethod::Panels, true, false, true, true, RunEngine::Panels, false, false, false, true,
     {QT_TRANSLATE_NOOP("WPolarDlg", "VLM"), "VLMMethod"}, fillPanelPoint},
    {RunKind::ThickPanels, "panel", AnalysisMethod::Panels, false, true, true, true, RunEngine::Panels, true, false, false, true,
     {QT_TRANSLATE_NOOP("WPolarDlg", "3D Panels"), "PanelMethod"}, fillPanelPoint},
}};

} // namespace

void RunKindDescriptor::SelectIn(WPolar &polar, Vortices vortices) const
{
    polar.analysisMethod = method;
    polar.thinSurfaces = thinSurfaces;
    // With OfKind, choosing the lifting line or the thick panels also sets vlm1 to true, as their
    // rows say; Kept avoids that.
    if (vortices == Vortices::OfKind) polar.vlm1 = vlm1;
}

QString RunKindDescriptor::NamePart(bool moduleVLM1, bool plane) const
{
    switch (kind) {
    case RunKind::LiftingLine: return QStringLiteral("-LLT");
    case RunKind::HorseshoeLattice:
    // Both lattices follow the module's choice: the ring row reads "-VLM1" when moduleVLM1 is
    // true.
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

const RunKindDescriptor *begin()
{
    return kinds.data();
}

const RunKindDescriptor *end()
{
    return kinds.data() + kinds.size();
}

const RunKindDescriptor &Of(AnalysisMethod method, bool thinSurfaces, bool vlm1)
{
    // The lifting line is settled first, since surfaces and vortices have no say in it. After
    // that, thick surfaces count just with the panel method: VLM with thinSurfaces false still
    // ends at a lattice.
    if (method == AnalysisMethod::LLT) return Describe(RunKind::LiftingLine);
    // The engine meshes the older lattice method thin whatever its surfaces say.
    if (!thinSurfaces && method == AnalysisMethod::Panels) return Describe(RunKind::ThickPanels);
    return Lattice(vlm1);
}

const RunKindDescriptor &Of(const WPolar &polar)
{
    return Of(polar.analysisMethod, polar.thinSurfaces, polar.vlm1);
}

const RunKindDescriptor *OfButton(const QString &objectName, bool vlm1)
{
    for (const RunKindDescriptor &d : kinds) {
        // Both lattice rows carry the same button name, so the horseshoe row matches first and
        // Lattice then picks by vlm1. The method test is needed beside thinSurfaces because the
        // lifting line's row is thin too.
        if (objectName != QLatin1String(d.button.objectName)) continue;
        // The lattice button keeps the polar's vortices.
        return d.method == AnalysisMethod::Panels && d.thinSurfaces ? &Lattice(vlm1) : &d;
    }
    return nullptr;
}

const RunKindDescriptor *WindowRun(const WPolar &polar)
{
    if (polar.analysisMethod == AnalysisMethod::VLM && polar.polarType != WPolarType::Stability) return nullptr;
    return &Of(polar);
}

const RunKindDescriptor &Lattice(bool vlm1)
{
    return Describe(vlm1 ? RunKind::HorseshoeLattice : RunKind::RingLattice);
}

// The match is exact and case-sensitive: "vlm1" is found, "VLM1" gives null.
const RunKindDescriptor *ByWord(const QString &word)
{
    for (const RunKindDescriptor &d : kinds)
        if (word == QLatin1String(d.word)) return &d;
    return nullptr;
}

namespace {

QString joined(const QStringList &words, const QString &lastJoin)
{
    QString list;
    for (int i = 0; i < words.size(); ++i) {
        // The last join replaces the comma: three codes give "1, 2 and 4", two give "1 and 2", and
        // a single one stands alone.
        if (i) list += i + 1 == words.size() ? QLatin1Char(' ') + lastJoin + QLatin1Char(' ') : QStringLiteral(", ");
        list += words[i];
    }
    return list;
}

} // namespace

QString WordList(const std::function<bool(const RunKindDescriptor &)> &keep)
{
    QStringList words;
    // An empty keep must be caught before the call, since calling an empty std::function throws.
    for (const RunKindDescriptor &d : kinds)
        if (!keep || keep(d)) words << QLatin1String(d.word);
    return joined(words, QStringLiteral("or"));
}

QString TypeCodeList(const std::function<bool(WPolarType)> &keep, const QString &lastJoin)
{
    QStringList codes;
    for (const AnalysisKinds::PolarTypeTraits &t : AnalysisKinds::PolarTypes)
        if (!keep || keep(t.type)) codes << QString::number(t.code);
    return joined(codes, lastJoin);
}

QStringList LaunchLines(AnalysisMethod method, bool vlm1, bool dirichlet)
{
    // Lattices run by the Panels method get the two panel lines, not a VLM line; dirichlet has no
    // effect on the other methods.
    if (method != AnalysisMethod::Panels)
        return {vlm1 ? QStringLiteral("Launching VLM1 Analysis....\n") : QStringLiteral("Launching VLM2 Analysis....\n")};
    return {QStringLiteral("Launching 3D Panel Analysis....\n"),
            dirichlet ? QStringLiteral("Using Dirichlet boundary conditions\n")
                      : QStringLiteral("Using Neumann boundary conditions\n")};
}

} // namespace RunKinds
