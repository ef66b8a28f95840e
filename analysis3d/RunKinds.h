#pragma once
// The kinds of 3-D run: the lifting line, the vortex lattice of horseshoes or of rings, and the
// thick 3-D panels. Each is described once, with its names, the polar settings that select it
// and what it refuses; the window, the driver, the benches and the tests go through these.

#include "plane/AnalysisKinds.h"

#include <QString>

class WPolar;

enum class RunKind { LiftingLine, HorseshoeLattice, RingLattice, ThickPanels };

struct RunKindDescriptor
{
    RunKind kind;
    const char *word; // the command line's --method
    AnalysisMethod method;
    bool thinSurfaces;
    bool vlm1;
    bool runsPlanes;    // the lifting line runs lone wings
    bool runsStability; // and no stability polars

    // As the polar's and the point's properties name it.
    QString WindowText() const { return AnalysisKinds::MethodText(method, thinSurfaces, vlm1); }
    // Sets the polar's method and the surfaces and vortices it meshes; with Vortices::Kept the
    // polar's choice of horseshoes or rings stays (the polar windows keep it apart from the method).
    enum class Vortices { OfKind, Kept };
    void SelectIn(WPolar &polar, Vortices vortices = Vortices::OfKind) const;
};

namespace RunKinds {

const RunKindDescriptor &Describe(RunKind kind);
// The kind a polar runs by: the lattice method runs on thin surfaces whatever they say, the
// panel method on thick ones unless they are thin.
const RunKindDescriptor &Of(const WPolar &polar);
// The lattice of horseshoes (vlm1) or of rings.
const RunKindDescriptor &Lattice(bool vlm1);
// Null for a word no kind answers to.
const RunKindDescriptor *ByWord(const QString &word);
// "llt, vlm1, vlm2 or panel"
QString WordList();

} // namespace RunKinds
