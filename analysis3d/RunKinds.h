#pragma once
// The kinds of 3-D run: the lifting line, the vortex lattice of horseshoes or of rings, and the
// thick 3-D panels. Each is described once, with its names, the polar settings that select it
// and what it refuses; the window, the driver, the benches and the tests go through these.

#include "plane/AnalysisKinds.h"

#include <QString>
#include <QStringList>

#include <functional>

class LLTAnalysis;
class PanelAnalysis;
class Wing;
class WOpp;
class WPolar;

// Where a computed wing point is read from: the lifting line's solver, or the panel engine's
// wing slot with the point's slices of the strengths and Cp (null for none).
struct RunPoint
{
    const LLTAnalysis *lineSolver = nullptr;
    const PanelAnalysis *engine = nullptr;
    int slot = 0;
    Wing *wing = nullptr;
    const WPolar *polar = nullptr;
    double qInf = 0.0, alpha = 0.0;
    bool out = false;
    const double *doublets = nullptr, *sources = nullptr, *cp = nullptr;
};

enum class RunKind { LiftingLine, HorseshoeLattice, RingLattice, ThickPanels };

// The engine a run goes to, and with it the window's run window and the driver's run path: the
// lifting line, or the panel engine (the lattices and the thick panels).
enum class RunEngine { LiftingLine, Panels };

// A polar definition window's method button: the lifting line, a lattice (the two share one
// button, the window keeps the choice of vortices apart), the thick panels.
struct MethodButton
{
    const char *text;
    const char *objectName;
};

struct RunKindDescriptor
{
    RunKind kind;
    const char *word; // the command line's --method
    AnalysisMethod method;
    bool thinSurfaces;
    bool vlm1;
    bool runsPlanes;    // the lifting line runs lone wings
    bool runsStability; // and no stability polars
    RunEngine engine;
    // The mesh: two skins with a wake of panels, or the mean surface.
    bool twoSkins;
    // The lifting line always adds the foils' drag and runs the geometry as drawn (no tilt, no
    // wake roll-up).
    bool alwaysViscous;
    bool fixedGeometry;
    // The panel engine turns the mesh into the sideslip and mirrors it in the ground; the lifting
    // line models neither.
    bool sideslipAndGround;
    MethodButton button;
    void (*fill)(WOpp &, const RunPoint &);

    // As the polar's and the point's properties name it.
    QString WindowText() const { return AnalysisKinds::MethodText(method, thinSurfaces, vlm1); }
    // Its part of a polar's automatic name: a lattice is named by the module's choice of
    // vortices, which the run will take; a plane's thick panels go unnamed.
    QString NamePart(bool moduleVLM1, bool plane) const;
    // Sets the polar's method and the surfaces and vortices it meshes; with Vortices::Kept the
    // polar's choice of horseshoes or rings stays (the polar windows keep it apart from the method).
    enum class Vortices { OfKind, Kept };
    void SelectIn(WPolar &polar, Vortices vortices = Vortices::OfKind) const;
    // A wing's operating point of the point just computed, with its coefficients and
    // distributions (without a solver or engine, only its method, type, angle and speed).
    void FillPoint(WOpp &opp, const RunPoint &point) const { fill(opp, point); }
    // A polar type it has a sweep for.
    bool RunsType(WPolarType type) const
    {
        return AnalysisKinds::IsKnownType(type) && (runsStability || !AnalysisKinds::Sweeps(type, AnalysisKinds::Swept::Control));
    }
};

namespace RunKinds {

const RunKindDescriptor &Describe(RunKind kind);
// Every kind, in the order of the command line's words and the windows' buttons.
const RunKindDescriptor *begin();
const RunKindDescriptor *end();
struct List
{
    const RunKindDescriptor *begin() const { return RunKinds::begin(); }
    const RunKindDescriptor *end() const { return RunKinds::end(); }
};
inline List All() { return {}; }

// The kind a polar runs by: the lattice method runs on thin surfaces whatever they say, the
// panel method on thick ones unless they are thin.
const RunKindDescriptor &Of(AnalysisMethod method, bool thinSurfaces, bool vlm1);
const RunKindDescriptor &Of(const WPolar &polar);
// The kind a polar definition window's button stands for (the first kind it shows), given the
// polar's choice of vortices for the lattice button.
const RunKindDescriptor *OfButton(const QString &objectName, bool vlm1);
// The kind the window runs a polar by, or null: of the older files' lattice method the window
// runs only the stability polars (their other points are kept without results).
const RunKindDescriptor *WindowRun(const WPolar &polar);
// The run log's opening line of a panel-engine run: the older lattice method names its
// vortices, the others the panel analysis with its boundary conditions.
QStringList LaunchLines(AnalysisMethod method, bool vlm1, bool dirichlet);
// The lattice of horseshoes (vlm1) or of rings.
const RunKindDescriptor &Lattice(bool vlm1);
// Null for a word no kind answers to.
const RunKindDescriptor *ByWord(const QString &word);
// "llt, vlm1, vlm2 or panel": the words of the kinds keep takes (every kind without it).
QString WordList(const std::function<bool(const RunKindDescriptor &)> &keep = {});
// The codes of the polar types keep takes (every type without it), "1, 2 and 4" with the given
// last joining word.
QString TypeCodeList(const std::function<bool(WPolarType)> &keep, const QString &lastJoin);

} // namespace RunKinds
