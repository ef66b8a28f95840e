/*
 * Derives a mesh panel's normal, area, vortex, control point and local frame from its four
 * corners. ComputeGeometryFromNodes picks the corners out of the node table and hands them to
 * ComputeGeometry, which inverts the frame through InvertMatrix3x3 so that GlobalToLocal can use
 * it. Position and node indices have to be set before, since they decide the side exchange and the
 * corner order. Rotate moves stored results only, while RotateNodes moves the nodes and computes
 * everything again with the default chord fractions.
 */
#include "plane/Panel.h"

#include "core/Quaternion.h"

#include <cmath>
#include <initializer_list>

Panel::Panel()
{
    Reset();
}

void Panel::Reset()
{
    inSymPlane = false;
    isLeftPanel = false;
    isWakePanel = false;
    isLeading = false;
    isTrailing = false;
    position = PanelMeanSurface;
    // -1 means no panel in these links, but the node indices go to 0, a real entry of the node
    // table, so they must be assigned before geometry is computed from nodes.
    index = auxIndex = -1;
    prevStripPanel = nextStripPanel = nextPanel = prevPanel = wakePanel = wakeColumn = -1;
    nodeLA = nodeLB = nodeTA = nodeTB = 0;
    vortexLength = area = size = halfChord = halfSpan = 0.0;
    for (double &m : localFrame)
        m = 0.0;
}

bool Panel::ComputeGeometry(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB,
                            double vortexPos, double ctrlPos)
{
    // The cross product of the diagonals is twice the area and points along the normal. With LA
    // (0,0,0), LB (0,1,0), TA (1,0,0) and TB (1,1,0) it is (1,1,0) x (-1,1,0) = (0,0,2): area 1,
    // normal +z.
    normal = (TB - LA).cross(LB - TA);
    const double d = normal.VAbs();
    area = d / 2.0;
    // Any panel that is not degenerate gets a unit normal, however small the model.
    if (d > 0.0)
        normal /= d;

    vortexA = LA * (1.0 - vortexPos) + TA * vortexPos;
    vortexB = LB * (1.0 - vortexPos) + TB * vortexPos;
    vortexVector = vortexB - vortexA;
    vortexLength = vortexVector.VAbs();
    vortexMid = (vortexA + vortexB) / 2.0;

    inSymPlane = std::fabs(LA.y) < 1.0e-5 && std::fabs(TA.y) < 1.0e-5 && std::fabs(LB.y) < 1.0e-5
                 && std::fabs(TB.y) < 1.0e-5;

    ctrlPoint = ((LA * (1.0 - ctrlPos) + TA * ctrlPos) + (LB * (1.0 - ctrlPos) + TB * ctrlPos)) / 2.0;
    collPoint = (LA + LB + TA + TB) / 4.0;

    // This is a quarter of the sum of both diagonals, so it is already perpendicular to the
    // normal, and l, m, n form an orthonormal frame. A zero normal makes l vanish too, and the
    // inversion fails.
    mVector = (LB + TB) / 2.0 - collPoint;
    mVector.Normalize();
    lVector = mVector.cross(normal);

    halfChord = ((TA + TB) / 2.0 - collPoint).VAbs();
    halfSpan = ((LB + TB) / 2.0 - collPoint).VAbs();
    size = halfChord + halfSpan;

    // Columns l, m, n: the inverse takes global vectors into the panel frame.
    localFrame[0] = lVector.x;
    localFrame[1] = mVector.x;
    localFrame[2] = normal.x;
    localFrame[3] = lVector.y;
    localFrame[4] = mVector.y;
    localFrame[5] = normal.y;
    localFrame[6] = lVector.z;
    localFrame[7] = mVector.z;
    localFrame[8] = normal.z;
    const bool inverted = InvertMatrix3x3(localFrame);

    if (position <= PanelMeanSurface) {
        // As received here, these corners run counter-clockwise about the normal; those of the
        // other branch run clockwise.
        localCorners[0] = GlobalToLocal(LB - collPoint);
        localCorners[1] = GlobalToLocal(LA - collPoint);
        localCorners[2] = GlobalToLocal(TA - collPoint);
        localCorners[3] = GlobalToLocal(TB - collPoint);
    } else {
        localCorners[0] = GlobalToLocal(LA - collPoint);
        localCorners[1] = GlobalToLocal(LB - collPoint);
        localCorners[2] = GlobalToLocal(TB - collPoint);
        localCorners[3] = GlobalToLocal(TA - collPoint);
    }
    return inverted;
}

bool Panel::ComputeGeometryFromNodes(const Vector3d *nodes, double vortexPos, double ctrlPos)
{
    const Vector3d *n = nodes;
    // On a flat panel whose normal is +z in node order, the exchange gives -z, and vortexA then
    // lies on the side of nodeLB.
    if (position == PanelLowerSkin)
        return ComputeGeometry(n[nodeLB], n[nodeLA], n[nodeTB], n[nodeTA], vortexPos, ctrlPos);
    return ComputeGeometry(n[nodeLA], n[nodeLB], n[nodeTA], n[nodeTB], vortexPos, ctrlPos);
}

Vector3d Panel::GlobalToLocal(const Vector3d &V) const
{
    return GlobalToLocalXYZ(V.x, V.y, V.z);
}

Vector3d Panel::GlobalToLocalXYZ(double x, double y, double z) const
{
    const double *m = localFrame;
    return {m[0] * x + m[1] * y + m[2] * z, m[3] * x + m[4] * y + m[5] * z, m[6] * x + m[7] * y + m[8] * z};
}

Vector3d Panel::LocalToGlobal(const Vector3d &V) const
{
    return lVector * V.x + mVector * V.y + normal * V.z;
}

double Panel::GetWidth(const Vector3d *nodes) const
{
    const Vector3d &A = nodes[nodeLA];
    const Vector3d &B = nodes[nodeLB];
    return std::sqrt((B.y - A.y) * (B.y - A.y) + (B.z - A.z) * (B.z - A.z));
}

bool Panel::Intersect(const Vector3d *nodes, const Vector3d &O, const Vector3d &U, Vector3d &I, double &dist) const
{
    dist = 10000.0;
    const double w = normal.dot(U);
    if (w == 0.0)
        return false;
    const double t = normal.dot(collPoint - O) / w;
    dist = t;
    const Vector3d P = O + U * t;

    const Vector3d &LA = nodes[nodeLA];
    const Vector3d &LB = nodes[nodeLB];
    const Vector3d &TA = nodes[nodeTA];
    const Vector3d &TB = nodes[nodeTB];
    const Vector3d *edges[4][2] = {{&TA, &TB}, {&TB, &LB}, {&LB, &LA}, {&LA, &TA}};
    for (const auto &edge : edges) {
        // The length of c is the edge length times P's distance from the edge line, so on an edge
        // 0.1 long, points less than 1e-4 outside still pass. An edge collapsed to a point gives c
        // = 0 and rejects nothing.
        const Vector3d c = (*edge[1] - *edge[0]).cross(P - *edge[0]);
        // On the edge's line, or on the inner side of it.
        if (c.dot(c) >= 1.0e-10 && c.dot(normal) < 0.0)
            return false;
    }
    I = P;
    return true;
}

void Panel::Rotate(const Vector3d &O, const Quaternion &q)
{
    for (Vector3d *p : {&vortexMid, &vortexA, &vortexB, &ctrlPoint, &collPoint}) {
        Vector3d d = *p - O;
        q.Rotate(d);
        *p = O + d;
    }
    q.Rotate(vortexVector);
    q.Rotate(normal);
}

void Panel::RotateNodes(Vector3d *nodes, const Vector3d &O, const Quaternion &q)
{
    for (int32_t i : {nodeLA, nodeLB, nodeTA, nodeTB}) {
        Vector3d d = nodes[i] - O;
        q.Rotate(d);
        nodes[i] = O + d;
    }
    ComputeGeometryFromNodes(nodes);
}

bool InvertMatrix3x3(double *m)
{
    // The copy is needed because m is overwritten entry by entry while the cofactors still read
    // the old values.
    double a[9];
    for (int i = 0; i < 9; ++i)
        a[i] = m[i];
    const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6])
                       + a[2] * (a[3] * a[7] - a[4] * a[6]);
    if (det == 0.0)
        return false;
    m[0] = (a[4] * a[8] - a[5] * a[7]) / det;
    m[1] = -(a[1] * a[8] - a[2] * a[7]) / det;
    m[2] = (a[1] * a[5] - a[2] * a[4]) / det;
    m[3] = -(a[3] * a[8] - a[5] * a[6]) / det;
    m[4] = (a[0] * a[8] - a[2] * a[6]) / det;
    m[5] = -(a[0] * a[5] - a[2] * a[3]) / det;
    m[6] = (a[3] * a[7] - a[4] * a[6]) / det;
    m[7] = -(a[0] * a[7] - a[1] * a[6]) / det;
    m[8] = (a[0] * a[4] - a[1] * a[3]) / det;
    return true;
}
