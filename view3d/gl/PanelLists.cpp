/*
 * Turns a panel table and its node array into recorded GL commands for the mesh, the panel normals
 * and the vortex lines. Each builder first records its line or fill state, then walks the panels
 * in table order. Where nodes are used, a panel with an index outside the array is skipped, and a
 * null array leaves a record with state commands but no primitives.
 */
#include "view3d/gl/PanelLists.h"

#include "plane/Panel.h"

namespace {

bool nodesValid(const Panel &p, int nodeCount)
{
    for (int n : {p.nodeLA, p.nodeLB, p.nodeTA, p.nodeTB})
        if (n < 0 || n >= nodeCount) return false;
    return true;
}

void quads(int panelCount, const Panel *panels, const Vector3d *nodes, int nodeCount, GLRecorder &list)
{
    for (int i = 0; i < panelCount; ++i) {
        const Panel &p = panels[i];
        if (!nodesValid(p, nodeCount)) continue;
        list.begin(GL_QUADS);
        list.normal(p.normal);
        // The corners go round the perimeter; listing both leading nodes before both trailing ones
        // in the order LA, LB, TA, TB would make a crossed quad.
        list.vertex(nodes[p.nodeLA]);
        list.vertex(nodes[p.nodeTA]);
        list.vertex(nodes[p.nodeTB]);
        list.vertex(nodes[p.nodeLB]);
        list.end();
    }
}

} // namespace

void RecordPanelMesh(int panelCount, const Panel *panels, const Vector3d *nodes, int nodeCount,
                     const QColor &lineColor, const QColor &fillColor, bool fill, GLRecorder &lines,
                     GLRecorder &filled)
{
    if (!panels || !nodes) panelCount = 0;
    lines.enable(GL_DEPTH_TEST);
    lines.polygonMode(GL_FRONT_AND_BACK, GL_LINE);
    lines.lineWidth(1.0);
    lines.color(lineColor);
    quads(panelCount, panels, nodes, nodeCount, lines);
    // Without fill, the second recorder is left untouched, including anything it already holds.
    if (!fill) return;
    filled.enable(GL_DEPTH_TEST);
    filled.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    filled.enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the filled faces slightly back in depth so that they do not hide the mesh lines drawn
    // in the same planes.
    filled.polygonOffset(1.0, 1.0);
    filled.color(fillColor);
    filled.lineWidth(1.0);
    filled.disable(GL_LINE_STIPPLE);
    quads(panelCount, panels, nodes, nodeCount, filled);
    filled.disable(GL_POLYGON_OFFSET_FILL);
}

void RecordPanelNormals(int panelCount, const Panel *panels, GLRecorder &list)
{
    if (!panels) panelCount = 0;
    list.lineWidth(1.0);
    list.color(0.0, 1.0, 0.0);
    for (int i = 0; i < panelCount; ++i) {
        list.begin(GL_LINES);
        list.vertex(panels[i].ctrlPoint);
        list.vertex(panels[i].ctrlPoint + panels[i].normal * 0.04);
        list.end();
    }
}

void RecordVortices(int panelCount, const Panel *panels, const Vector3d *nodes, int nodeCount,
                    bool horseshoe, GLRecorder &list)
{
    if (!panels || !nodes) panelCount = 0;
    list.polygonMode(GL_FRONT, GL_LINE);
    list.lineWidth(1.0);
    list.color(0.7, 0.0, 0.0);
    for (int i = 0; i < panelCount; ++i) {
        const Panel &p = panels[i];
        if (!nodesValid(p, nodeCount)) continue;
        const Vector3d &VA = p.vortexA, &VB = p.vortexB;
        Vector3d PA, PB;
        // A ring not at the trailing edge closes on its neighbour's bound vortex; the first or
        // last panel of the array, which lacks that neighbour, closes on its own aft corners.
        const int neighbour = p.position <= 1 ? i - 1 : i + 1;
        if (p.isTrailing || neighbour < 0 || neighbour >= panelCount) {
            PA = nodes[p.nodeTA];
            PB = nodes[p.nodeTB];
            if (p.isTrailing) {
                // Carries the aft corner past the trailing edge along x only, by a third of its
                // distance from the bound vortex: VA.x = 0.25 and PA.x = 1 give 1.25.
                PA.x += (PA.x - VA.x) / 3.0;
                PB.x += (PB.x - VB.x) / 3.0;
            }
        } else {
            PA = panels[neighbour].vortexA;
            PB = panels[neighbour].vortexB;
        }
        // Each corner moves 3% along its diagonal towards the opposite one, so the outlines of
        // adjoining panels stay apart. With VA at (0, 0) and PB at (1, 1), Q1 is (0.03, 0.03) and
        // Q3 is (0.97, 0.97).
        const Vector3d Q1 = VA + (PB - VA) * 0.03;
        const Vector3d Q2 = VB + (PA - VB) * 0.03;
        const Vector3d Q3 = PB - (PB - VA) * 0.03;
        const Vector3d Q4 = PA - (PA - VB) * 0.03;
        // A horseshoe has the bound segment Q1-Q2 and the legs Q1-Q4 and Q2-Q3, with its aft end
        // open. The stipple pattern cannot change between begin and end, hence two primitives.
        if (horseshoe) {
            list.lineStipple(1, 0xFFFF);
            list.begin(GL_LINES);
            list.vertex(Q1);
            list.vertex(Q2);
            list.end();
            list.lineStipple(1, 0x0F0F);
            list.begin(GL_LINES);
            list.vertex(Q1);
            list.vertex(Q4);
            list.vertex(Q2);
            list.vertex(Q3);
            list.end();
        } else {
            list.begin(GL_LINE_STRIP);
            for (const Vector3d &q : {Q1, Q2, Q3, Q4, Q1}) list.vertex(q);
            list.end();
        }
    }
    list.disable(GL_LINE_STIPPLE);
}

