#pragma once
// One vortex-lattice or 3-D panel run over a polar's range, headless: the symmetric decision and
// the run's opening lines, the point count, the sweep the polar type asks for (angles on the
// fixed mesh, angles on a tilted mesh with optional wake relaxation, or speeds), the closing
// line and the mesh restored after runs that move it. Each computed point is handed to
// pointSink while the engine still holds its results. The "3D Panel Analysis" window, the
// module's launch, the command-line driver, the benchmarks and the tests all run this code; a
// window runs it on a worker thread, reads the progress of the engine's feedback from a timer
// and only sets its cancel flag.

#include "plane/AnalysisSettings3d.h"
#include "plane/BuiltObject.h"
#include "plane/FoilLookup.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Body;
class Foil;
class Panel;
class PanelAnalysis;
struct PanelMeshWing;
struct PanelPolarSettings;
class PanelMesh;
class Plane;
class Polar;
class Wing;
class WOpp;
class WPolar;

// The operating point of the wing in engine slot `slot` after a point: the wing's results
// (copied into it), span distributions, its own panels' strengths and Cp (single precision; the
// arrays are the point's slices over the whole mesh, null for none), wake and flap data.
void FillWingOpp(WOpp &o, const PanelAnalysis &engine, int slot, Wing &wing, const WPolar &polar, double qInf,
                 double alpha, bool pointOut, const double *doublets, const double *sources, const double *cp);

// A run's own copies of the polar's settings, of the foils the object's sections name and of
// those foils' polars (in the project's order), so that no edit of the project during the run
// reaches it.
class RunInputs
{
public:
    RunInputs(const Plane *plane, const Wing *wing, const WPolar &polar, const QList<Foil *> &foils,
              const QList<Polar *> &foilPolars);
    ~RunInputs();
    RunInputs(const RunInputs &) = delete;
    RunInputs &operator=(const RunInputs &) = delete;

    WPolar &polar() const { return *m_polar; }
    FoilLookup foils() const { return FoilsIn(&m_foils); }
    const QList<Polar *> *foilPolars() const { return &m_foilPolars; }

private:
    std::unique_ptr<WPolar> m_polar;
    QList<Foil *> m_foils;       // owned
    QList<Polar *> m_foilPolars; // owned
};

// What a run reads, copied: its inputs, and the object with its surfaces built from the copied
// foils. What the run writes into its wings (their results) stays in the copies.
struct RunCopy : RunInputs, BuiltObject
{
    RunCopy(const Plane *plane, const Wing *wing, const WPolar &polar, const QList<Foil *> &foils,
            const QList<Polar *> &foilPolars, const AnalysisSettings3d &settings);
};

// The polar's mesh of those slots (thin or thick, wake, body panels), the surfaces linked across
// their joins and turned for the polar's sideslip; false when it cannot be built. The wings'
// panel ranges and flap lists are the mesh's own.
bool BuildObjectMesh(PanelMesh &mesh, Wing *const wingSlots[4], Plane *plane, Body *body, const WPolar *polar,
                     const AnalysisSettings3d &settings = {});
// The run's coefficients of the point (and, when given, the whole mesh's strengths and Cp).
void FillRunResults(WOpp &o, const PanelAnalysis &engine, const double *doublets, const double *sources,
                    const double *cp);
// A plane point of the engine's last point at that angle and the engine's speed: each wing's
// point, the whole mesh's strengths and Cp, the plane's coefficients on the main wing's point.
// Names, colours and the control value are the caller's.
class PlaneOpp;
void FillPlaneOpp(PlaneOpp &p, const PanelAnalysis &engine, Wing *const wingSlots[4], const WPolar &polar,
                  double alpha, bool pointOut, const double *doublets, const double *sources, const double *cp);

class PanelSweep
{
public:
    explicit PanelSweep(PanelAnalysis &engine);

    PanelAnalysis &engine;
    // The mesh the engine was lent: tilted runs move it, and it is restored from its reference
    // copies after them. Without it a tilted polar is refused.
    PanelMesh *mesh = nullptr;

    // A computed point: its index in the sweep, its own angle of attack (the tilt on a tilted
    // mesh) and its speed. The engine's coefficients are those of this point.
    std::function<void(int, double, double)> pointSink;
    // A point that failed the plausibility check (logged, not handed to pointSink).
    std::function<void(int, double, double)> pointRefused;
    // A stability sweep, when one is attached; without it a stability polar runs nothing. It
    // reads the control range below (the engine's alpha is then the polar's angle).
    std::function<void()> stabilityLoop;
    double ctrlMin = 0.0, ctrlMax = 0.0, ctrlDelta = 0.1;

    // Units of the lines that show lengths and speeds.
    double lengthFactor = 1.0;
    QString lengthUnitLabel = QStringLiteral("m");

    // The range of the swept quantity is the engine's (alpha .. alphaMax by alphaDelta, or
    // qInf .. qInfMax by qInfDelta at the polar's angle alpha); sequence off computes the start.
    int maxWakeIter = 5;

    // Points of a range: a start beyond the end turns the step negative (the field itself);
    // without sequence one point, else trunc(|(end - start) x 1.0001 / step|) + 1, at most
    // MaxPoints (limited is then set, also at exactly MaxPoints). A zero or non-finite step or
    // range gives one point.
    static int PointCount(double start, double end, double &step, bool sequence, bool *limited = nullptr);

    // Decides the symmetric solve: only a model that is its own mirror image, in a flight
    // without sideslip, outside a stability run, is solved on its half.
    void DecideSymmetry();
    // Decides the symmetric solve and logs the run's opening lines.
    void InitRun();
    // The run of the polar type, with its lines; false when nothing could run (no polar, a
    // polar type that has no sweep here). The outcome is in engine.warning and the feedback's cancel flag.
    bool Analyze();
    // Why the engine's current point at that angle is plainly impossible (the plausibility check
    // with the mesh's span), or empty.
    static QString PointFault(const PanelAnalysis &engine, double alpha);
    // The warning of a polar whose method does not suit its flight condition (VLM1 in
    // sideslip), or empty.
    static QString MethodWarning(const PanelPolarSettings &polar);
    // Why the run of the engine's polar and mesh cannot give a sound answer (reference lengths,
    // range or speed not numbers, a model that reaches the ground or, for a lattice, comes within
    // a tenth of a chord of it, a sideslip beyond MaxSideslip, a wing without panels, a lattice
    // with two panels on each other, thick panels without foils),
    // or empty. Analyze refuses such a run with this line.
    QString Refusal() const;
    // Below a tenth of the chord a lattice's image vortices lie so near its own that the lift
    // grows without bound as the height shrinks: no answer there means anything.
    static constexpr double MinGroundClearance = 0.1;
    // The least height above the ground, over the chord there, of a surface's mean surface.
    static double LeastGroundClearance(const Surface &surface, double groundHeight);
    // The largest sideslip the panel methods are run at, degrees.
    static constexpr double MaxSideslip = 60.0;
    // Whether two of the panels have the same control point (the lattice then has two equal rows).
    static bool HasCoincidentPanels(const Panel *panels, int count);
    // The progress bar's maximum for the current range, in the engine's work units.
    int ProgressUnits() const;

    bool TiltedGeomAlphaLoop();

private:
    // Hands a finished point to pointSink, unless it is plainly impossible (then logged).
    void handOver(int i, double alpha);
    bool tilted() const;
    bool wakeRollUp() const;
    // Counts the points of the swept range, showing the box above the limit.
    int countPoints(double start, double end, double &step);
    void restoreMesh();
};
