#pragma once
// A sphere of panels for the thick-panel tests.

#include "analysis3d/PanelAnalysis.h"

#include <cmath>
#include <vector>

constexpr double SphereFixturePi = 3.14159265358979;

// A sphere of radius R, panelled along meridians (θ from the upstream pole, the "chordwise"
// direction) and parallels (φ, the "spanwise" one), with the links the surface speeds need.
struct Sphere
{
    std::vector<Panel> panels;
    std::vector<Vector3d> nodes;
    int nt, np;

    Sphere(double R, int ntIn, int npIn) : nt(ntIn), np(npIn)
    {
        auto node = [&](int i, int j) { return i * np + (j % np); };
        for (int i = 0; i <= nt; ++i)
            for (int j = 0; j < np; ++j) {
                const double t = SphereFixturePi * i / nt, f = 2 * SphereFixturePi * j / np;
                nodes.emplace_back(-R * std::cos(t), R * std::sin(t) * std::cos(f), R * std::sin(t) * std::sin(f));
            }
        for (int i = 0; i < nt; ++i)
            for (int j = 0; j < np; ++j) {
                Panel p;
                p.position = PanelBody;
                p.index = int(panels.size());
                // Leading corners upstream, side A at the larger φ: the normal points out.
                p.nodeLA = node(i, j + 1);
                p.nodeLB = node(i, j);
                p.nodeTA = node(i + 1, j + 1);
                p.nodeTB = node(i + 1, j);
                p.prevPanel = i < nt - 1 ? p.index + np : -1;
                p.nextPanel = i > 0 ? p.index - np : -1;
                p.prevStripPanel = i * np + (j + 1) % np;
                p.nextStripPanel = i * np + (j + np - 1) % np;
                p.ComputeGeometryFromNodes(nodes.data());
                panels.push_back(p);
            }
    }

    void attach(PanelAnalysis &e)
    {
        e.panels = panels.data();
        e.nodes = nodes.data();
        e.panelCount = int(panels.size());
        e.nodeCount = int(nodes.size());
        e.polar.analysisMethod = AnalysisMethod::Panels;
        e.polar.thinSurfaces = false;
        e.polar.dirichlet = true;
        e.polar.QInf = 12.0;
        e.symmetric = false;
        for (PanelWing &w : e.wings) w.panelCount = 0;
    }
};

