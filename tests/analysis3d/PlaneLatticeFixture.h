#pragma once
// Planes built from flat lattices (a wing, a tail, a fin, each a LatticeFixture placed and
// turned), lent to the engine as its wings, and wake sheets behind a lattice's trailing edge.
// For the stability tests and benchmarks.

#include "LatticeFixture.h"

#include <cmath>
#include <vector>

// A lattice placed by an x offset and turned about its leading-edge line by an incidence.
inline void place(LatticeFixture &lattice, double dx, double incidenceDeg)
{
    const double c = std::cos(incidenceDeg * (3.14159265358979 / 180.0)), s = std::sin(incidenceDeg * (3.14159265358979 / 180.0));
    for (Vector3d &n : lattice.nodes) {
        const double x = n.x, z = n.z;
        n.x = dx + c * x + s * z; // positive incidence lifts the leading edge: the trailing edge goes down
        n.z = -s * x + c * z;
    }
}

// Wings in the engine's slots, panels and nodes one after the other, each keeping its links.
struct PlaneLattice
{
    std::vector<Panel> panels;
    std::vector<Vector3d> nodes;
    struct Slot { int slot, first, count; double span; };
    std::vector<Slot> parts;
    double refArea = 1.0, refChord = 1.0, refSpan = 1.0;

    void add(const LatticeFixture &lattice, int slot)
    {
        const int nodeOffset = int(nodes.size()), panelOffset = int(panels.size());
        nodes.insert(nodes.end(), lattice.nodes.begin(), lattice.nodes.end());
        for (Panel p : lattice.panels) {
            p.index += panelOffset;
            p.nodeLA += nodeOffset, p.nodeLB += nodeOffset, p.nodeTA += nodeOffset, p.nodeTB += nodeOffset;
            for (int32_t *link : {&p.prevPanel, &p.nextPanel, &p.prevStripPanel, &p.nextStripPanel, &p.auxIndex})
                if (*link >= 0) *link += panelOffset;
            panels.push_back(p);
        }
        parts.push_back({slot, panelOffset, int(lattice.panels.size()), lattice.span});
    }

    // Lends the model to the engine and solves the two unit free streams.
    bool solve(PanelAnalysis &engine, bool vlm1)
    {
        for (Panel &p : panels) p.ComputeGeometryFromNodes(nodes.data());
        engine.panels = panels.data();
        engine.nodes = nodes.data();
        engine.panelCount = int(panels.size());
        engine.nodeCount = int(nodes.size());
        engine.symmetric = false;
        engine.polar.vlm1 = vlm1;
        engine.polar.analysisMethod = AnalysisMethod::VLM;
        engine.polar.thinSurfaces = true;
        engine.polar.refArea = refArea;
        engine.polar.refChord = refChord;
        engine.polar.refSpan = refSpan;
        for (PanelWing &w : engine.wings) w.panelCount = 0;
        for (const Slot &s : parts) {
            engine.wings[s.slot].firstPanel = s.first;
            engine.wings[s.slot].panelCount = s.count;
            engine.wings[s.slot].planformSpan = s.span;
        }
        engine.CountPanels();
        if (!engine.PrepareStorage(1)) return false;
        engine.BuildInfluenceMatrix();
        engine.CreateUnitRHS();
        return engine.FactorAndSolve();
    }

    // solve, then the strengths of one point at alpha and speed in the engine's first point,
    // where the wake relaxation reads them.
    bool solvePoint(PanelAnalysis &engine, bool vlm1, double alphaDeg, double speed)
    {
        if (!solve(engine, vlm1)) return false;
        engine.qInf = speed;
        engine.CombineUnitSolutions(alphaDeg, 1.0, 1);
        for (double &m : engine.mu) m *= speed;
        return true;
    }
};

// A wake sheet behind the lattice's trailing edge: one column per trailing panel, rows at the
// given x stations behind the edge. With a gap, the left and right halves are separate sheets.
struct WakeSheet
{
    std::vector<Panel> panels;
    std::vector<Vector3d> nodes, temp;
    int columns = 0, rows = 0;

    WakeSheet(const LatticeFixture &lattice, const std::vector<double> &stations, bool split)
    {
        rows = int(stations.size()) - 1;
        std::vector<Vector3d> edge; // trailing-edge nodes, left to right
        for (const Panel &p : lattice.panels)
            if (p.isTrailing) {
                if (edge.empty()) edge.push_back(lattice.nodes[size_t(p.nodeTA)]);
                edge.push_back(lattice.nodes[size_t(p.nodeTB)]);
            }
        columns = int(edge.size()) - 1;
        // Node (i, j): station i, edge node j; the right half gets its own copy of the middle line.
        const int half = columns / 2;
        const auto nodeIndex = [&](int i, int j, bool right) {
            const int line = split && right && j >= half ? j + 1 : j;
            return line * (rows + 1) + i;
        };
        const int lines = int(edge.size()) + (split ? 1 : 0);
        nodes.resize(size_t(lines * (rows + 1)));
        for (int j = 0; j < int(edge.size()); ++j)
            for (int i = 0; i <= rows; ++i) {
                const Vector3d P(edge[size_t(j)].x + stations[size_t(i)], edge[size_t(j)].y, edge[size_t(j)].z);
                nodes[size_t(nodeIndex(i, j, j > half))] = P;
                if (j == half) nodes[size_t(nodeIndex(i, j, true))] = P;
            }
        for (int j = 0; j < columns; ++j)
            for (int i = 0; i < rows; ++i) {
                Panel w;
                w.position = PanelMeanSurface;
                w.isWakePanel = true;
                w.index = j * rows + i;
                const bool right = j >= half;
                w.nodeLA = nodeIndex(i, j, right);
                w.nodeLB = nodeIndex(i, j + 1, right);
                w.nodeTA = nodeIndex(i + 1, j, right);
                w.nodeTB = nodeIndex(i + 1, j + 1, right);
                w.ComputeGeometry(nodes[size_t(w.nodeLA)], nodes[size_t(w.nodeLB)], nodes[size_t(w.nodeTA)],
                                  nodes[size_t(w.nodeTB)]);
                panels.push_back(w);
            }
        temp.resize(nodes.size());
    }

    void attach(PanelAnalysis &engine)
    {
        engine.wakePanels = panels.data();
        engine.wakeNodes = nodes.data();
        engine.tempWakeNodes = temp.data();
        engine.wakeSize = int(panels.size());
        engine.wakeNodeCount = int(nodes.size());
        engine.wakeColumnCount = columns;
        engine.polar.wakePanelCount = rows;
    }
};

