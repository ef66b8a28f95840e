#pragma once
// One quadrilateral of the 3-D mesh: a piece of a wing skin or mean surface, a tip patch, a body
// panel or a wake panel. The corners live in the node table of the mesh that holds the panel; the
// panel keeps their indices and what the influence kernels and force sums need from them.

#include "core/Vector3d.h"

#include <cstdint>

class Quaternion;

// Where a panel lies. Lower-skin panels keep their node indices in the upper-skin sense but have
// their geometry computed with sides A and B exchanged, so that their normal points outwards.
enum PanelPosition : int32_t {
    PanelLowerSkin = 0, // lower skin of a thick surface
    PanelMeanSurface = 1, // mean surface of a thin surface, and every wake panel
    PanelUpperSkin = 2, // upper skin of a thick surface
    PanelTipPatch = 3, // tip patch closing a thick surface at a free tip
    PanelBody = 4, // body panel
};

class Panel
{
public:
    Panel();

    // Flags, indices and scalars back to their initial values; the vectors keep theirs.
    void Reset();

    // Every geometric member from the corners; position and the node indices must be set first.
    // Returns false when the local frame cannot be inverted (a degenerate panel). vortexPos and
    // ctrlPos are the chord fractions of the bound vortex and of the control point.
    bool ComputeGeometry(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB,
                         double vortexPos = DefaultVortexPos, double ctrlPos = DefaultCtrlPos);
    // The same from the panel's own nodes in its mesh's node table, A and B exchanged on the
    // lower skin.
    bool ComputeGeometryFromNodes(const Vector3d *nodes, double vortexPos = DefaultVortexPos,
                                  double ctrlPos = DefaultCtrlPos);

    Vector3d GlobalToLocal(const Vector3d &V) const;
    Vector3d GlobalToLocalXYZ(double x, double y, double z) const;
    Vector3d LocalToGlobal(const Vector3d &V) const;

    double GetArea() const { return area; }
    // Distance in the y-z plane between the nodes nodeLA and nodeLB of the node table.
    double GetWidth(const Vector3d *nodes) const;

    // Where the ray from O along U meets the panel; dist receives the ray parameter of the
    // crossing with the panel's plane (10000 when the ray is parallel to it), I is written only
    // on a hit.
    bool Intersect(const Vector3d *nodes, const Vector3d &O, const Vector3d &U, Vector3d &I, double &dist) const;

    // Turns the points about O and the direction vectors by q; frame and corners stay.
    void Rotate(const Vector3d &O, const Quaternion &q);
    // Turns the panel's four nodes in the node table about O and recomputes the whole geometry.
    void RotateNodes(Vector3d *nodes, const Vector3d &O, const Quaternion &q);

    bool inSymPlane = false;
    bool isLeftPanel = false;
    bool isWakePanel = false;

    int32_t index = -1;
    int32_t auxIndex = -1;       // mirror panel of a symmetric wing
    int32_t prevStripPanel = -1; // same chordwise place, neighbouring strip towards side A
    int32_t nextStripPanel = -1; // ... towards side B
    int32_t nextPanel = -1;
    int32_t prevPanel = -1;
    int32_t wakePanel = -1;
    int32_t wakeColumn = -1;

    Vector3d vortexMid;
    Vector3d vortexVector;
    Vector3d localCorners[4];
    Vector3d mVector;
    Vector3d lVector;

    double vortexLength = 0.0;
    double area = 0.0;
    double size = 0.0;
    double halfChord = 0.0;
    double halfSpan = 0.0;

    double localFrame[9] = {};

    int32_t position = PanelMeanSurface;
    bool isLeading = false;
    bool isTrailing = false;

    int32_t nodeLA = 0;
    int32_t nodeLB = 0;
    int32_t nodeTA = 0;
    int32_t nodeTB = 0;

    Vector3d normal;
    Vector3d ctrlPoint;
    Vector3d collPoint;
    Vector3d vortexA;
    Vector3d vortexB;

    // Chord fractions of the bound vortex and of the control point when the run gives none.
    static constexpr double DefaultVortexPos = 0.25;
    static constexpr double DefaultCtrlPos = 0.75;
};

// Replaces the row-major 3 x 3 matrix m by its inverse; false, m unchanged, when the determinant
// is exactly 0.
bool InvertMatrix3x3(double *m);
