#pragma once
// The panel mesh of the 3-D analyses, built from the wings' surfaces: mean-surface panels for
// the vortex lattice, two skins and tip patches for the 3-D panel method, a wake column behind
// each trailing panel, the shared node tables and the mirror indices of symmetric wings.
//
// Neighbour links: prevPanel is the chordwise neighbour towards the trailing edge, nextPanel the
// one towards the leading edge (round the nose on two-skin strips); prevStripPanel and
// nextStripPanel lie towards the panel's own local sides A and B.
//
// A build that would overflow any table (5000 panels, 10000 nodes, 5000 wake panels, 10000 wake
// nodes) is refused through the warning sink and leaves the previous mesh as it was.
//
// Each mesh owns its tables: a run's mesh and a view's mesh live side by side, and the panel and
// surface functions that read or move nodes take the table they work on. What a build makes of
// each surface (its panel range, its flap lists) and of each wing and the body (their ranges) is
// the mesh's own too: two meshes of one wing, thin and thick, keep their own lists.

#include "core/Vector3d.h"
#include "plane/Panel.h"

#include <QString>

#include <functional>
#include <vector>

class Body;
class Surface;

// What the builder needs of a wing: its surfaces in mesh order (left tip to root, then root to
// right tip), whether its halves mirror each other, and its mean aerodynamic chord (wake length).
struct PanelMeshWing
{
    Surface *surfaces = nullptr;
    int surfaceCount = 0;
    bool symmetric = true;
    double MAC = 1.0;
    // Written by the build, as the mesh's own wingParts hold them.
    int firstPanel = 0;
    int panelCount = 0;
};

// What a build made of one surface: its panels, consecutive in the table, and the panels and
// nodes its trailing-edge flap turns (the chordwise stations below nxFlap, on every skin).
struct PanelMeshSurface
{
    const Surface *surface = nullptr;
    bool hasTEFlap = false; // the surface's flag when it was meshed
    bool joinNext = true;   // and whether it meets the next one, as meshed (a body's cut breaks it)
    int firstPanel = 0;
    int panelCount = 0;
    // Ascending, each index once; the flap nodes are the flap panels' corners.
    std::vector<int> flapPanels;
    std::vector<int> flapNodes;

    // Adds the panel and its nodes to the flap lists, each only once.
    void AddFlapPanel(const Panel &p);
    bool IsFlapPanel(int panelIndex) const;
    bool IsFlapNode(int nodeIndex) const;
};

// A wing slot of a build: its panel range and its surfaces in the slot's order.
struct PanelMeshPart
{
    int firstPanel = 0;
    int panelCount = 0;
    std::vector<PanelMeshSurface> surfaces;
};

// What the mesh depends on in the polar.
struct PanelMeshOptions
{
    bool twoSkins = false;    // thick surfaces: bottom and top skins, tip patches
    bool buildWake = false;   // wake columns (3-D panel polars)
    int wakePanelCount = 1;   // panels per wake column
    double wakePanelFactor = 1.1; // ratio of successive wake panel lengths
    double wakeLength = 100.0;    // x where the wake ends, in main-wing MACs
    // The plane's body, meshed after the wings when set (3-D panel polars that do not ignore
    // it), moved by its place in the plane.
    Body *body = nullptr;
    Vector3d bodyShift;
    // Chord fractions of the bound vortex and of the control point ("VortexPos", "CtrlPos").
    double vortexPos = Panel::DefaultVortexPos;
    double ctrlPos = Panel::DefaultCtrlPos;
};

class PanelMesh
{
public:
    static constexpr int MaxPanels = 5000;
    static constexpr int MaxNodes = 10000;

    // Counts, refuses an oversized mesh, then builds every wing's panels, wakes and mirror
    // indices and keeps reference copies of the four tables. wings has four slots (main wing,
    // second wing, elevator, fin); a slot with no surfaces is absent.
    bool BuildPanelMesh(PanelMeshWing *wings, int wingCount, const PanelMeshOptions &options);
    // The options of the last build; every later move rebuilds its panels with them.
    const PanelMeshOptions &options() const { return opts; }
    // The chord fractions the next geometry computations take; a run recomputes every panel as
    // it turns the mesh, so settings changed since the build take effect there.
    void SetChordFractions(double vortexPos, double ctrlPos)
    {
        opts.vortexPos = vortexPos;
        opts.ctrlPos = ctrlPos;
    }
    // Where the body's panels start in the table and how many there are (0 without a body).
    int bodyFirstPanel = 0;
    int bodyPanelCount = 0;
    // The four wing slots of the last build (empty where absent).
    static constexpr int WingSlots = 4;
    PanelMeshPart wingParts[WingSlots];
    // The record of surface `surface` of wing slot `wing`, or of the surface itself; null when
    // the build did not mesh it.
    const PanelMeshSurface *SurfaceRecord(int wing, int surface) const;
    const PanelMeshSurface *SurfaceRecord(const Surface *surface) const;
    // The surfaces of a wing slot that carry a trailing-edge flap.
    int FlapCount(int wing) const;
    // The panels of wing slot `wing`, consecutive in the table; null (count 0) where the build
    // meshed none of it, or where the table has changed since and no longer holds its range.
    const Panel *WingPanels(int wing, int &count) const;
    // Deflects the flap of a surface record to angle (degrees) about its surface's hinge,
    // moving the record's nodes and rebuilding its panels; false, with a warning and the mesh
    // unchanged, when the two foils' flap angles disagree.
    bool RotateFlap(const PanelMeshSurface &record, double angle);
    // The panel count a build would produce, without building.
    static int CountPanels(const PanelMeshWing *wings, int wingCount, const PanelMeshOptions &options);
    // Why a mesh of that many panels is refused, or empty when it fits.
    static QString SizeRefusal(int panelCount);

    // Turns the mesh about the z axis through centre by the sideslip angle (degrees); the wake
    // columns follow their trailing edges by translation, so that they stay along x.
    // The turned mesh becomes the reference copy that runs restore from.
    void TransformMeshForPolar(double beta, const Vector3d &centre);
    // Tilts the working mesh about the y axis through centre by alpha (degrees) for a run on
    // the tilted geometry; the wake follows by translation as above. The reference copies stay.
    void RotateMeshAndWake(double alpha, const Vector3d &centre);

    int NodeIndex(const Vector3d &P) const;
    int WakeNodeIndex(const Vector3d &P) const;
    // Links the last strip of surface A with the first strip of surface B across their join.
    void LinkSurfacePanels(const Surface &A, const Surface &B, int firstA, int firstB);
    // Links every surface of each wing with the next one where they join (joinNext, not a
    // right tip): strips across the join take each other as neighbours.
    void LinkJoinedSurfaces();

    std::vector<Panel> panels;
    std::vector<Vector3d> nodes;
    std::vector<Panel> wakePanels;
    std::vector<Vector3d> wakeNodes;
    std::vector<Panel> savedPanels;
    std::vector<Vector3d> savedNodes;
    std::vector<Panel> savedWakePanels;
    std::vector<Vector3d> savedWakeNodes;

    // Where each wake column starts in wakePanels (wakeColumnCount + 1 entries): a column whose
    // side edge runs along the body's skin holds a panel per body station beside it as well.
    std::vector<int> wakeColumnStart;
    // 1 for the wake nodes on the body's skin: they move with the body, not with the trailing edge.
    std::vector<char> wakeNodeOnBody;

    int matSize = 0;
    int nodeSize = 0;
    int wakeSize = 0;
    int wakeNodeCount = 0;
    int wakeColumnCount = 0;

private:
    bool BuildTables(PanelMeshWing *wings, int wingCount, const PanelMeshOptions &options);
    // False when a table would overflow; the build then stops and is discarded.
    bool CreateSurfaceElements(const Surface &surface, int &added);
    // Every wing's wake columns, after the body: a column's free side edge that starts on the
    // body's skin follows the skin to the body's end.
    bool CreateWakes();
    bool CreateWakeElements(int panelIndex, const std::vector<int> &sideUse);
    // Where the body's skin carries a wake edge that starts at T: the hoop line nearest to T and
    // the x station at or ahead of T. False where T is not on the skin.
    bool FindSkinLine(const Vector3d &T, int &line, int &station) const;
    // A node of the body's grid: x station a (0..nx), hoop line b (0..nh), on the half of y's sign.
    Vector3d BodyGridPoint(int a, int b, bool right) const;
    // Cuts the hoop-wise links across line b of the body from x station a on: the doublets there
    // jump by the wake's strength and a difference across the line is no gradient.
    void CutBodyLine(int fromStation, int line, bool right);
    // The body's left half nose to tail, hoop by hoop, then its mirror image; false on overflow.
    bool CreateBodyElements(Body &body, const Vector3d &shift);
    int AddNode(const Vector3d &P, bool alwaysNew);
    int AddWakeNode(const Vector3d &P);
    // Moves the nodes by rotate, rebuilds the panels from them and brings the wake along.
    void RotateMesh(const std::function<void(Vector3d &)> &rotate);
    void MoveWake(const std::function<void(Vector3d &)> &rotate);
    void SetMirrorIndices(const PanelMeshWing &wing);

    // Squared distance within which two points are one node: scaled with the model's size.
    static double NodeTolerance2(const PanelMeshWing *wings, int wingCount);
    double nodeTolerance2 = 1.0e-9;

    PanelMeshOptions opts;
    double wakeEndX = 0.0;
    int wingFirstWakeNode = 0; // wake nodes are shared within a wing only
    // The trailing panels of each column (thick: lower and upper; the last one sheds it), and
    // the wing each column belongs to.
    std::vector<std::vector<int>> columnPanels;
    std::vector<int> columnWing;
    int currentWing = 0;
    int bodyNx = 0, bodyNh = 0;
    PanelMeshSurface *meshed = nullptr; // the record of the surface being meshed
    bool overflow = false;
};
