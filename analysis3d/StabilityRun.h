#pragma once
// The run of a stability polar on the panel engine: for each control value the controls turn
// by their gains, the model is trimmed (zero pitching moment about the centre of gravity, the
// speed that carries the weight, the banked turn), the stability and control derivatives come
// from perturbed solves with the trimmed factors, and the state matrices and eigenmodes of the
// point follow. Also the control settings themselves, shared with the module, which deflects
// its working mesh for the stability point the user picks.
//
// Headless; the analysis window, the command-line driver and the tests drive the same object.

#include "analysis3d/PanelStability.h"
#include "core/Quaternion.h"
#include "core/Vector3d.h"

#include <QString>

#include <functional>
#include <vector>

class PanelMesh;
class Plane;
class PlaneOpp;
class Surface;
struct PanelMeshSurface;
class Wing;
class WOpp;
class WPolar;

// The mesh and objects the controls act on: the polar's gains, the plane (null for a lone wing),
// the four wing slots (main wing, second wing, elevator, fin) and their ranges in the panel
// table, the mesh whose flap lists say what each flap turns, the working tables and their
// undeformed copies.
struct ControlTarget
{
    const WPolar *polar = nullptr;
    const PanelMesh *mesh = nullptr;
    const Plane *plane = nullptr;
    Wing *wings[4] = {nullptr, nullptr, nullptr, nullptr};
    int firstPanel[4] = {0, 0, 0, 0};
    int wingPanelCount[4] = {0, 0, 0, 0};
    Panel *panels = nullptr;
    Vector3d *nodes = nullptr;
    const Panel *savedPanels = nullptr;
    const Vector3d *savedNodes = nullptr;
    int panelCount = 0;
    int nodeCount = 0;
    // The thick panels' wake, which starts on the trailing edges the controls move.
    Panel *wakePanels = nullptr;
    Vector3d *wakeNodes = nullptr;
    const Panel *savedWakePanels = nullptr;
    const Vector3d *savedWakeNodes = nullptr;
    int wakeSize = 0;
    int wakeNodeCount = 0;
    int wakeColumnPanels = 1;
    // Where each column starts (wakeColumnCount + 1 entries; null: wakeColumnPanels each), and
    // the wake nodes on the body's skin, which the controls do not move (null: none).
    const int *wakeColumnStart = nullptr;
    int wakeColumnCount = 0;
    const char *wakeNodeOnBody = nullptr;

    // The engine's lent mesh, wings and polar.
    static ControlTarget Of(const PanelAnalysis &engine);
};

// One control of a stability polar, numbered as the polar's control list numbers its rows:
// with a plane the wing tilt (0), the elevator tilt (1, with an elevator), then one per flapped
// surface of the main wing, the elevator and the fin; a lone wing's flaps from 0. A second wing
// has no control.
struct ControlEntry
{
    int index = 0;
    int wing = 0;                 // wing slot it turns
    Surface *surface = nullptr;   // the flapped surface, null for a tilt
    const PanelMeshSurface *flap = nullptr; // the surface's record in the target's mesh
};

// The controls of the target in index order, and how many indexes exist (nCtrls).
std::vector<ControlEntry> ControlList(const ControlTarget &target, int &controlCount);

// Turns the controls by gain × ctrl degrees, each line of the log appended to log. The working
// tables are first restored from the undeformed copies, so applying a value twice equals applying
// it once. bcOnly turns the panels' boundary-condition data only (points, normals, vortices);
// otherwise the nodes move and the panels are rebuilt from them. A flap on a tilted wing turns
// about its hinge tilted with the wing. Gains that are not finite leave their control alone with
// a line in the log. False when nothing can be done (no polar or no mesh).
bool ApplyControlSettings(const ControlTarget &target, double ctrl, int &nCtrls, QString &log, bool bcOnly);

class StabilityRun : public PanelStability
{
public:
    // Sets sectionDrag to the engine's foil polars (a viscous polar's strips then carry their
    // profile drag in every force of the run).
    explicit StabilityRun(PanelAnalysis &engine);

    // Control range; the step is made negative when the range runs downwards.
    double ctrlMin = 0.0, ctrlMax = 0.0, ctrlDelta = 0.1;

    // Display units of the log (factor per SI unit and label index, as the main window has them).
    double massFactor = 1.0, lengthFactor = 1.0, speedFactor = 1.0;
    int massUnit = 1, lengthUnit = 3, speedUnit = 0;

    // Called after each point's coefficients, with the point's control value; the engine and
    // this object then hold the point's results (see FillStabilityResults).
    std::function<void(double ctrl)> onPoint;

    // Results of the configuration being computed.
    double ctrl = 0.0;
    int nCtrls = 0;
    Vector3d force0, moment0;
    double turnRadius = 0.0, turnRate = 0.0, rollRate = 0.0, pitchRate = 0.0, yawRate = 0.0;
    bool eigenFailed = false; // the last configuration's modes could not be extracted
    int pointCount = 0;       // points computed by the last loop
    double progressTotal = 0.0; // where the progress of the whole loop ends

    // The whole control range; true also after a cancel.
    bool StabilityLoop();
    // Builds and solves the system of the deflected mesh and trims it; false on a singular
    // matrix, no zero-moment angle, a lift that is not positive or a balance speed that is not
    // positive and finite, or a cancel request.
    bool ComputeTrimmedConditions();
    void ComputeStabilityDerivatives();
    void ComputeControlDerivatives();

    // The stability results of the last point into an operating point: control value, bank,
    // derivatives, state matrices, eigenvalues and eigenvectors (lateral after longitudinal).
    void FillStabilityResults(WOpp &opp) const;
    // A plane point's: on its main wing's point, which its polar reads, and its control value.
    void FillStabilityResults(PlaneOpp &popp) const;
    // The eight eigenvalues in the operating point's order.
    void Eigenvalues(Complex out[8]) const;

    static constexpr int MaxPoints = 100;
    // The number of control values of the range (before the 100-point cap).
    static int ControlCount(double ctrlMin, double ctrlMax, double &ctrlDelta, bool sequence);

private:
    // Rotates every active control by 0.001 rad in the sign of its gain, on top of the trim.
    void DeflectControlsForDerivative(bool bcOnly);
    bool thick() const;
    std::vector<double> m_Field; // 18 slots of N values: the free stream of each perturbation
    std::vector<double> m_Sigma; // 6 slots of N values
    std::vector<double> m_Mu;    // 6 slots of N values: the perturbed strengths
    std::vector<double> m_Rhs;   // 6 slots of N values
    std::vector<Panel> m_TrimPanels;
    std::vector<Vector3d> m_TrimNodes, m_TrimWakeNodes;
    std::vector<Panel> m_TrimWakePanels;
    QString m_InertiaLabel, m_MassLabel, m_LengthLabel, m_SpeedLabel;
};
