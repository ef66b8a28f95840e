#pragma once
// The vortex-lattice and 3-D panel engine, headless: it owns the work and result arrays of one
// run and is driven through its operations in the order of a sweep (influence matrix, unit
// right-hand sides, wake terms, LU, source strengths, unit solutions combined by angle, far
// field, balance speeds, scaling to speed, on-body speeds, coefficients of each point). The
// "3D Panel Analysis" window, the command-line driver, the benchmarks and the tests drive the
// same object; the window only watches its log and its run's feedback (progress, cancel).
//
// The mesh (panels, nodes, wake) is lent by the caller through the pointers below; the matrices
// are the engine's own unless the caller lends them. Nothing here is re-entrant: one run at a
// time, from one thread (any thread: the engine never turns an event loop).

#include "core/Vector3d.h"
#include "plane/AnalysisKinds.h"
#include "plane/Panel.h"

#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <complex>
#include <vector>

class TaskFeedback;
class PanelMesh;
class Polar;
class Surface;
template <typename T> class QList;
struct PanelMeshWing;
class Wing;
class WPolar;
class Plane;
class Body;

// What the engine reads of the polar being computed. Kept as a plain copy so that the kernels
// never chase a pointer in their inner loop.
struct PanelPolarSettings
{
    WPolarType polarType = WPolarType::FixedSpeed;
    AnalysisMethod analysisMethod = AnalysisMethod::VLM;
    bool vlm1 = true;      // horseshoes (VLM1) or rings (VLM2) on thin surfaces
    bool thinSurfaces = true;
    bool dirichlet = true; // thick rows: potential rather than normal velocity
    bool groundEffect = false;
    double groundHeight = 0.0;
    int wakePanelCount = 1; // wake panels per column
    bool viscous = false;
    double QInf = 10.0;    // m/s
    double mass = 1.0;     // kg
    double density = 1.225;
    double viscosity = 1.5e-5;
    double refArea = 1.0;  // m²
    double refChord = 1.0; // m, pitching moments
    double refSpan = 1.0;  // m, rolling and yawing moments
    double beta = 0.0;     // sideslip, degrees
    Vector3d cog;
};

// A wing as the engine sees it: where its panels sit in the panel table and the span-wise
// results of the last point, with the names of the wing's own station arrays.
struct PanelWing
{
    QString name;
    int firstPanel = 0;
    int panelCount = 0;
    double planformSpan = 1.0;
    int stationCount = 0; // strips, counted by the engine from the panels

    std::vector<double> stripArea, inducedAngle, stripCl, inducedCd, profileCd, xCP, cmGeom, bendingMoment;
    std::vector<double> stripRe, xTrTop, xTrBottom;
    // The surface and strip number of each strip (for its foils and chord), when known.
    std::vector<const Surface *> stripSurface;
    std::vector<int> stripInSurface;
    bool outsideEnvelope = false;
    std::vector<Vector3d> inducedVelocity, stripForce;
    std::vector<int> stripFirstPanel, stripPanelCount;
    double farFieldCL = 0.0, farFieldICd = 0.0;
    double VCm = 0.0, ICm = 0.0, GRm = 0.0, VYm = 0.0, IYm = 0.0;
    // Hinge moment of each flapped surface in surface order, N·m.
    std::vector<double> flapMoments;
};

class PanelAnalysis;

// Everything the kernels' values depend on besides the panels, their nodes and the point they
// are taken at: an influence cache holds while these are those it was made with.
struct KernelKey
{
    bool vlm1 = true, groundEffect = false, symmetric = false, dirichlet = true;
    // vortexCore: the lattice's core in metres, which goes with the reference chord.
    double groundHeight = 0.0, core = 0.0, vortexCore = 0.0, eps = 0.0, farFieldFactor = 0.0;
    int wakePanelCount = 0;
    bool operator==(const KernelKey &o) const;
    bool operator!=(const KernelKey &o) const { return !(*this == o); }
};

// A copy of the panels and nodes an influence cache was made for. An influence reads its panel,
// the panel's corner nodes and, on a ring lattice, the panel behind it: where none of them
// changed, to the last bit, the cached value is the one a new evaluation would give.
struct MeshSnapshot
{
    std::vector<Panel> panels;
    std::vector<Vector3d> nodes;

    void Take(const PanelAnalysis &e);
    void Clear();
    // Flags in `moved` the panels whose influences may have changed and returns how many; -1
    // when the panel or node count differs (nothing can be reused).
    int Moved(const PanelAnalysis &e, std::vector<char> &moved) const;
};

class PanelAnalysis
{
public:
    static constexpr int MaxPanels = 5000;
    static constexpr int MaxPoints = 100;
    static constexpr int MaxWings = 4;
    static constexpr int MaxStations = 250;
    static constexpr int MaxNodes = 10000;

    PanelAnalysis();

    // The settings the engine reads, as read from a settings file: the vortex core size
    // ("CoreSize") must be finite and not negative (else 0, which the kernels take as their
    // default core); the chord fractions of the bound vortex and the control point ("VortexPos",
    // "CtrlPos") lie within 0..1 (a value that is not a number gives the fallback).
    static double ClampCoreSize(double value);
    static double ClampChordFraction(double value, double fallback);

    // The run's progress and cancel flag, lent by the caller, and where its log lines go (the
    // window's view and its log file, stdout, a test's buffer). None: the run cannot be
    // cancelled and logs nothing.
    TaskFeedback *feedback = nullptr;

    void UpdateOutput(const QString &text);
    bool cancelled() const;
    void AddProgress(double step);
    void SetProgress(double value);
    // The engine's own steps fill the progress of its feedback up to progressCeiling and no
    // further: a run of many solves (a stability run's control positions) lends each solve a step
    // feedback of its share of the bar, which the solve's estimate must not overrun.
    double progressCeiling = std::numeric_limits<double>::infinity();

    // Takes the polar's settings (and keeps wPolar); refChord is the main wing's mean chord.
    void SetPolar(const WPolar *polar, double refChord);
    // Lends the mesh and its wings (four slots, null or empty where absent); the wings' panel
    // ranges are the mesh's.
    void SetMesh(PanelMesh &mesh, Wing *const *wingSlots);
    // Copies wing slot w's span results of the last point into the wing's own station arrays.
    void CopyWingResults(int w, Wing &target) const;

    // Sizes the work arrays for the current mesh and nPoints points (allocation on first use).
    // Returns false, with a message in the log, when the mesh exceeds a table's capacity.
    bool PrepareStorage(int nPoints);
    // Counts halfPanelCount and finds each wing's strips from the panel table.
    void CountPanels();

    // Kernels on the lent mesh.
    void HorseshoeVortexVelocity(const Vector3d &A, const Vector3d &B, const Vector3d &C, Vector3d &V, bool bAll) const;
    void VortexRingVelocity(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB,
                            const Vector3d &C, Vector3d &V) const;
    void VortexInfluenceAt(int p, const Vector3d &C, Vector3d &V, bool bAll) const;
    void QuadSourceInfluence(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi) const;
    void QuadDoubletInfluence(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi, bool bWake) const;
    void SourceInfluenceAt(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi) const;
    void DoubletInfluenceAt(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi, bool bWake, bool bAll) const;
    void InducedVelocityAt(const Vector3d &C, const double *muPoint, const double *sigmaPoint, Vector3d &V, bool bAll) const;
    // The same from single-precision strengths (the 3-D view's streamlines), summed in double.
    void InducedVelocityAtF(const Vector3d &C, const float *muPoint, const float *sigmaPoint, Vector3d &V, bool bAll) const;
    // The same with the kernels' cores from the core-size setting given instead of the engine's
    // (the streamlines' wider core), so the engine's setting is left alone.
    void InducedVelocityAtF(const Vector3d &C, const float *muPoint, const float *sigmaPoint, Vector3d &V, bool bAll,
                            double coreSetting) const;

    KernelKey CurrentKernelKey() const;

    // For arrays written whole before they are read: left uninitialised when they grow, so that
    // sizing them does not touch hundreds of MB at once (the first touch then happens row by row
    // in the parallel builds, between the reports of progress).
    template <typename T> struct UninitialisedAllocator : std::allocator<T>
    {
        template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
        UninitialisedAllocator() = default;
        template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U> &) {}
        template <typename U> void construct(U *p) { ::new (static_cast<void *>(p)) U; }
        template <typename U, typename... A> void construct(U *p, A &&...a)
        {
            ::new (static_cast<void *>(p)) U(std::forward<A>(a)...);
        }
    };

    // Runs row(0 .. count - 1) on the processor's cores while the calling thread, every 20 ms or
    // so, reads the cancel flag (rows under way finish, no other starts) and advances progress by
    // its share. The rows must be independent of each other.
    void ParallelRows(int count, double progressShare, const std::function<void(int)> &row);
    // ParallelRows, or the rows one after the other where they are too light to share out.
    void Rows(bool parallel, int count, double progressShare, const std::function<void(int)> &row);

    // Influence system and solution.
    int SystemSize() const { return symmetric ? halfPanelCount : panelCount; }
    bool IsSolved(int p) const { return !symmetric || panels[p].isLeftPanel; }
    bool IsDirichletRow(const Panel &panel) const { return polar.dirichlet && panel.position != PanelMeanSurface; }
    const Vector3d &CollocationPoint(const Panel &panel) const
    {
        return panel.position == PanelMeanSurface ? panel.ctrlPoint : panel.collPoint;
    }
    void BuildInfluenceMatrix();
    void BuildRHS(double *rhs, Vector3d vInf, const double *vField);
    // count right-hand sides at once, each from its uniform stream vInf[k] or, where vFields[k]
    // is not null, its per-panel stream (all x, then all y, then all z components).
    void BuildRHSSet(int count, double *const *rhs, const Vector3d *vInf, const double *const *vFields);
    void CreateUnitRHS();
    void AddWakeContribution();
    // AddWakeContribution, then its terms added to the unit right-hand sides and the matrix.
    void AddWakeTermsToSystem();
    void BuildWakeRHS(double *rhs, Vector3d V);
    bool FactorAndSolve();
    void CreateSourceStrengths(double alpha0, double deltaAlpha, int nPoints);
    void CombineUnitSolutions(double alpha0, double deltaAlpha, int nPoints);
    void ComputeBalanceSpeeds(double alphaDeg, int i);
    void ScaleResultsToSpeed(int nPoints);
    void ComputeSurfaceSpeed(const int &p, const double *muPoint, double &cpOut, Vector3d &vl, const double &qRef,
                             Vector3d vInf) const;

    // Far field and on-body speeds.
    void ComputeFarField(double qInfFar, double alpha0, double deltaAlpha, int nPoints);
    void ComputeOnBodySpeeds(double alpha0, double deltaAlpha, int nPoints);

    // Wing results of a point (the wing's far field, strip forces, viscous drag, bending).
    void ComputeWingFarFieldForces(PanelWing &w, double qInfFar, double alphaDeg, const double *muPoint,
                                   const double *sigmaPoint, Vector3d &force, double &iDrag);
    void ComputeWingStripForces(int slot, PanelWing &w, double qInfPoint, double alphaDeg, double *cpWing,
                                const double *muWing, double &sumXL, double &sumYL, double &sumZL, double &cm,
                                double &vcm, double &icm, double &rm, double &ym, double &vym, double &iym);
    void ComputeWingBendingMoment(PanelWing &w);
    // In sideslip the mesh is turned about z through the origin by the polar's β, the stream
    // staying along x: a point fixed to the model (its centre of gravity, a hinge) turns with
    // it, and the moments are turned back to the model's own axes before they are reported.
    double MeshTurn() const;
    Vector3d TurnedWithMesh(Vector3d v) const;
    Vector3d ToModelAxes(Vector3d v) const;
    // A ring's chordwise legs run from the ends of its bound vortex back to those of the next
    // ring's (to the trailing edge on a strip's last panel) and carry the ring's own strength:
    // the A leg from tailA to vortexA, the B leg from vortexB to tailB, in the ring's sense.
    // In a stream with a side component they carry the force of the span-wise change of
    // circulation, which the bound vortices alone miss.
    void RingLegs(const Panel &ring, Vector3d &tailA, Vector3d &tailB) const;
    // Where a trailing ring's leg from its bound vortex end at `vortex` through the trailing-edge
    // node `edge` hands over to the straight trailing line: a third of the leg's length behind
    // the edge, along the panel's side seen from above, at the edge's height. On a wing turned
    // for a sideslip the side runs across the stream: a point straight downstream of the edge
    // would cut the leg across its strip, into the control points of narrow strips.
    static Vector3d TrailingLegEnd(const Vector3d &vortex, const Vector3d &edge);
    // The point far downstream where a strip's panel feels its wake's induced velocity: behind
    // its control point, across the stream midway between the trailing lines the panel sheds.
    Vector3d FarPoint(const Panel &panel, double distance) const;
    // Far field of a thin strip: its own wing's trailing legs are taken at the strip's point, as
    // the lattice's collocation has them, but the legs of another wing passing through or close
    // beside the strip (a tail in the wing's wake plane) make a point value meaningless; their
    // normalwash is taken as its mean over the strip's span, as the far-field drag integral
    // asks. Returns that mean less the point value, to be added to the point's velocity.
    // The legs are those of OtherSheetLegs: each leg's place in the plane across the wake and its
    // strength, with the ground's images.
    struct SheetLeg
    {
        std::complex<double> at;
        double strength;
    };
    std::vector<SheetLeg> OtherSheetLegs(const PanelWing &own, const double *muPoint) const;
    Vector3d OtherSheetsCorrection(const Panel &strip, const std::vector<SheetLeg> &legs) const;
    // The same on the lattice's system: the unit horseshoe `col` of another wing (VLM1's own, or
    // the one behind a trailing ring), whose trailing legs run past the control point of the thin
    // panel `row` (a tail in the wing's wake plane), acts there by the mean of its legs'
    // normalwash over the panel's span at the control point's chord station; returns that mean
    // less the point value. A leg passing a hair beside a control point would swamp that panel's
    // row (on VLM1 each leg carries its panel's whole strength, not the difference of two
    // strips'). mirrored: the row's image across the symmetry plane.
    Vector3d OtherLegsCorrection(const Panel &row, bool mirrored, const Panel &col) const;
    // Reynolds number, profile drag and transitions of every strip from the foils' polars
    // (foilPolars); viscousDrag = Σ profile drag × strip area; log gets a line per strip that
    // falls outside the polars. Without the viscous option the strips carry no profile drag.
    void ComputeWingViscousDrag(PanelWing &w, double qInfPoint, double &viscousDrag, bool viscous, QString &log);
    // Coefficients of point i at angle alphaDeg and speed V: CL, CX, CY, ICd, VCd, CP, Cm, Cl, Cn.
    void ComputeAeroCoefs(double alphaDeg, double V, int i);

    // Runs the angle sweep of a fixed-speed or fixed-lift polar on the lent mesh. onPoint is
    // called after each point with its index and angle. False when cancelled or singular.
    // The sweeps count the strips before they size the arrays.
    bool AlphaLoop(const std::function<void(int, double)> &onPoint);
    // Runs a speed sweep of a fixed-angle polar.
    bool QInfLoop(const std::function<void(int, double)> &onPoint);
    int SweepCount(double start, double end, double &step) const;

    // Flags.
    bool isFinished = false;
    bool symmetric = false;
    bool pointOut = false;
    bool matrixFactored = false;
    bool trefftz = true;
    bool sequence = true;
    bool warning = false;

    // Counts.
    int nodeCount = 0;
    int panelCount = 0;
    int halfPanelCount = 0;
    int surfaceCount = 0;
    int wakeNodeCount = 0;
    int wakeSize = 0;
    int wakeColumnCount = 0;
    int maxWakeIter = 0;

    // Ranges and the coefficients of the current point.
    double alphaMax = 0.0, alphaDelta = 0.0, alpha = 0.0;
    double opAlpha = 0.0;
    double CL = 0.0, CX = 0.0, CY = 0.0, VCd = 0.0, ICd = 0.0;
    Vector3d CP;
    double cmPartA = 0.0, cnPartA = 0.0, cmPartB = 0.0, cnPartB = 0.0;
    double cmTotal = 0.0, rollCoef = 0.0, cnTotal = 0.0;
    double qInf = 0.0, qInfMax = 0.0, qInfDelta = 0.0;
    double eps = 1.0e-7;
    // The speed of a fixed-angle point is logged in the user's unit.
    double speedFactor = 1.0;
    QString speedUnitLabel = QStringLiteral("m/s");
    double farFieldFactor = 10.0;
    // The "CoreSize" setting, read at every kernel call; the lattice's vortex core is that size
    // times the reference chord in metres.
    const double *coreSize = nullptr;
    // Chord fractions of the bound vortex and of the control point the mesh was built with; the
    // lent mesh's own (SetMesh), the defaults for tables lent without one.
    double vortexPos = Panel::DefaultVortexPos;
    double ctrlPos = Panel::DefaultCtrlPos;
    // The influence matrix, the unit right-hand sides and the wake terms keep their influences
    // for what follows on the same or a partly moved mesh (the perturbations and the next
    // control value of a stability run).
    bool keepInfluences = false;

    // Solver storage: lent by the caller, or the engine's own when left null.
    double *aij = nullptr;
    double *aijWake = nullptr;
    double *rhsWork = nullptr;
    double *rhsRef = nullptr;
    std::vector<double> sigma, mu, cp;
    double pointQInf[MaxPoints] = {};
    std::vector<Vector3d> uVl, wVl;
    std::vector<double> uRHS, vRHS, wRHS, pRHS, qRHS, rRHS, cRHS;
    std::vector<double> uWake, wWake;
    std::vector<int> pivot;

    // The lent mesh, whose records (surfaces and their flaps, the wings' and the body's ranges)
    // the runs read.
    const PanelMesh *mesh = nullptr;
    Panel *panels = nullptr;
    Panel *wakePanels = nullptr;
    Panel *savedPanels = nullptr;
    Panel *savedWakePanels = nullptr;
    Vector3d *nodes = nullptr;
    Vector3d *savedNodes = nullptr;
    Vector3d *wakeNodes = nullptr;
    Vector3d *savedWakeNodes = nullptr;
    Vector3d *tempWakeNodes = nullptr;
    // Where each wake column starts in the wake table (wakeColumnCount + 1 entries, lent by the
    // mesh); null when every column holds polar.wakePanelCount panels.
    const int *wakeColumnStart = nullptr;
    // The wake nodes that lie on the body's skin (a root edge along a tail boom), which move
    // with the body and not with the flow; null when there are none.
    const char *wakeNodeOnBody = nullptr;
    // The wake panels [first, last) of a column; false when it has none in the table.
    bool WakeColumnRange(int column, int &first, int &last) const;
    // The wake panels [first, last) a thick trailing panel's doublet is carried on.
    void ShedRange(const Panel &panel, int &first, int &last) const;
    // A thick trailing panel's share of its wake column's doublet: its own doublet taken to the
    // trailing edge from it and the panel ahead of it. Next to a sharp edge the doublet jump
    // between the skins carries the corner's singular mode, which grows as the distance to the
    // edge to the power pi / (2 pi - wedge angle); the plain value at the panel's centre leaves a
    // share of that mode in the wake's strength that shrinks only as the square root of the
    // trailing panels' size. The extrapolation removes it where the two panels lie well within
    // the edge's reach (a tenth of the chord) and fades to the plain value on coarse meshes; its
    // exponent follows the mesh's grading at the edge (UpdateShedTerms).
    struct ShedTerm
    {
        int ahead = -1;       // the panel ahead of the trailing one, on the same skin
        double own = 1.0, aheadWeight = 0.0;
        bool operator!=(const ShedTerm &o) const { return ahead != o.ahead || own != o.own || aheadWeight != o.aheadWeight; }
    };
    // Finds the weights of every thick trailing panel from the current panels.
    void UpdateShedTerms();
    template <typename T> double ShedDoublet(int p, const T *muPoint) const
    {
        if (size_t(p) >= shedTerms.size()) return double(muPoint[p]);
        const ShedTerm &s = shedTerms[size_t(p)];
        return s.ahead < 0 ? double(muPoint[p]) : s.own * double(muPoint[p]) + s.aheadWeight * double(muPoint[s.ahead]);
    }
    std::vector<ShedTerm> shedTerms;

    PanelPolarSettings polar;
    const WPolar *wPolar = nullptr;
    // The foil polars the viscous drag is interpolated in (the module's list).
    const QList<Polar *> *foilPolars = nullptr;
    Body *body = nullptr;
    // The body's panels in the lent mesh (none when the mesh holds no body).
    int bodyFirstPanel = 0;
    int bodyPanelCount = 0;
    Plane *plane = nullptr;
    Wing *wing = nullptr;
    Wing *wingList[MaxWings] = {nullptr, nullptr, nullptr, nullptr};
    // The wings of the mesh in the same slots, present when panelCount > 0.
    PanelWing wings[MaxWings];

    // Far-field results per point: stationStride (250 unless a wing has more strips) stations
    // per wing, wing w of point i from entry (4 i + w) stationStride.
    int stationStride = MaxStations;
    size_t StationSlot(int i, int w) const { return (size_t(4) * size_t(i) + size_t(w)) * size_t(stationStride); }
    std::vector<double> stationA, stationB, stationC;
    std::vector<Vector3d> stripForces, stripVi;
    std::vector<Vector3d> wingForces; // 4 i + w
    std::vector<double> wingIDrag;

    // Results of the current point also kept by the drivers.
    double Cm = 0.0, Cl = 0.0, Cn = 0.0;
    double ICm = 0.0, VCm = 0.0;

private:
    bool AllocateStorage(int nPoints);
    // The vortex-lattice and panel cores of one core-size setting.
    struct Cores
    {
        double vortex = 0.0, panel = 0.0;
    };
    Cores cores() const { return cores(coreSize ? *coreSize : 0.0); }
    Cores cores(double setting) const;
    // The kernels above with the cores given.
    void VortexInfluenceAt(int p, const Vector3d &C, Vector3d &V, bool bAll, const Cores &c) const;
    void SourceInfluenceAt(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi, const Cores &c) const;
    void DoubletInfluenceAt(const Vector3d &C, const Panel &panel, Vector3d &V, double &phi, bool bWake, bool bAll,
                            const Cores &c) const;
    // The induced velocity at C of K solutions at once.
    template <typename Strength, int K>
    void inducedVelocities(const Vector3d &C, const Strength *const *muPoint, const Strength *const *sigmaPoint,
                           Vector3d *V, bool bAll, const Cores &c) const;
    // Potential and velocity of each wake column of unit strength at C (with its mirror image
    // in a symmetric run).
    void WakeColumnInfluence(const Vector3d &C, std::vector<double> &phiC, std::vector<Vector3d> &VC) const;
    // A wake sheet that passes through a thick wing or the body puts its potential jump inside
    // that closed volume, where the inner condition asks for one potential: no doublets on the
    // skin can meet it, and the system answers with anything (a tail in the main wing's wake at
    // one angle). Outside a sheet of constant doublet the flow depends on its edges only, so the
    // sheet may as well pass around the volume: each point of a volume the sheet cuts reads the
    // column's potential on the branch of the sheet's front side. Per panel, the column and the
    // potential added; none where no sheet cuts a volume.
    void FindWakeCuts();
    void ApplyWakeCuts(const Panel &row, double *phiC) const;
    std::vector<std::vector<std::pair<int, double>>> wakeCuts;
    // Far field of thick surfaces. Each wake column carries the doublet of its upper trailing
    // panel less that of its lower one; far downstream its side edges are two straight vortices
    // along x, and what they induce in the plane across them does not depend on where the finite
    // wake ends, nor on how the trailing edge is twisted, turned or kinked.
    void WakeColumnStrengths(const double *muPoint, std::vector<double> &strength) const;
    // Half the velocity those vortices induce at P in that plane: the velocity at the wing.
    Vector3d TrefftzVelocity(const Vector3d &P, const std::vector<double> &strength) const;
    // Where another wing's sheet lies nearly in a column's plane (a tail in the wing's wake
    // plane), a vortex of it can pass a hair beside the column's far point, whose value then
    // swamps the strip's induced drag (the drag of two nearly coplanar sheets falls, to a tenth
    // where they meet). Such a vortex, and one lying on the column's line near it, acts by its
    // mean over the column's end edge, as the far-field drag integral of a constant strength
    // asks; farther off, or across a sheet that crosses the column's, its point value stands.
    // The legs are those of the other wings' columns (OtherColumnLegs, with the ground's images
    // and each one's sheet direction in the far plane); returns the change of the velocity at
    // the wing, and whether any leg was near.
    struct ColumnLeg : SheetLeg
    {
        std::complex<double> along; // unit, across the stream
    };
    std::vector<ColumnLeg> OtherColumnLegs(int slot, const std::vector<double> &strength) const;
    bool NearSheetsCorrection(int column, const std::vector<ColumnLeg> &legs, Vector3d &change) const;
    // Where a column's end edge lies (its middle), the far-field point of its strip.
    bool WakeColumnEnd(int column, Vector3d &A, Vector3d &B) const;
    double vortexCore() const { return cores().vortex; }
    double panelCore() const { return cores().panel; }
    bool wingPresent(int w) const { return wings[w].panelCount > 0; }

    // The two matrices are written whole before they are read (see UninitialisedAllocator).
    std::vector<double, UninitialisedAllocator<double>> ownMatrix, ownWakeMatrix;
    // What the wake columns' influences depend on besides the point they are taken at.
    struct WakeKey
    {
        KernelKey kernels;
        int rows = 0, columns = 0;
        std::vector<Panel> panels;
        std::vector<Vector3d> nodes;
        bool operator==(const WakeKey &o) const;
    };
    WakeKey wakeKey() const;
    // The source influence (potential or normal velocity by the row's condition) of each thick
    // panel at each row's collocation point, as the unit right-hand sides found it: the other
    // right-hand sides of the mesh read it back where the row and the panel have not moved.
    struct
    {
        std::vector<double, UninitialisedAllocator<double>> I; // row r, source t at r × sources + t
        std::vector<int> sources;
        MeshSnapshot mesh;
        KernelKey kernels;
        bool valid = false;
    } sourceRows;
    // The influence matrix before the wake terms and the factors, for the next control value.
    struct
    {
        std::vector<double, UninitialisedAllocator<double>> A; // written whole before it is read
        MeshSnapshot mesh;
        KernelKey kernels;
        bool valid = false;
    } matrixRows;
    static constexpr size_t SourceCacheLimit = size_t(8) * 1000 * 1000; // 64 MB
    // The potential and velocity of each wake column at each row's collocation point, as the
    // wake terms of the matrix found them: the wake right-hand sides read them back.
    struct
    {
        std::vector<double> phi;   // row r, column c at r × columns + c
        std::vector<Vector3d> V;
        std::vector<Vector3d> at;  // the point of each row
        WakeKey key;
        bool valid = false;
    } wakeRows;
    std::vector<double> ownRhsWork, ownRhsRef, sigmaCopy;
    // Induced velocity at every far-field point of each unit solution (u, w), so that the far
    // field of any angle is a combination of the two, while the strengths are that combination.
    std::vector<Vector3d> uFarVi, wFarVi;
    bool unitSolutionsCombined = false;
};
