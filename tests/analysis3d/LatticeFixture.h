#pragma once
// A flat, swept, untapered lattice built directly from its planform, in the mesh builder's
// order (strips from the left tip to the right tip, each from the trailing to the leading
// edge), with the mirror indices of a symmetric wing. It lets the engine's tests and benchmarks
// run without the wing geometry.

#include "analysis3d/PanelAnalysis.h"

#include <cmath>
#include <vector>

struct LatticeFixture
{
    std::vector<Panel> panels;
    std::vector<Vector3d> nodes;
    double span = 1.0, chord = 1.0;

    // nx chordwise and ny spanwise panels over the whole span; cosine spacing when asked.
    // sweep (degrees) moves every chordwise line back by |y| tan(sweep).
    LatticeFixture(double spanIn, double chordIn, int nx, int ny, double sweepDeg = 0.0, bool cosineY = false,
                   bool cosineX = false)
        : span(spanIn), chord(chordIn)
    {
        const double PI = 3.14159265358979;
        const double t = std::tan(sweepDeg * PI / 180.0);
        std::vector<double> ys(size_t(ny) + 1), xs(size_t(nx) + 1);
        for (int j = 0; j <= ny; ++j) {
            // Spacing per half, so that the root is a station line; cosine spacing packs the
            // stations towards the tips.
            const int half = ny / 2;
            const int k = j <= half ? j : j - half;
            const double f = double(k) / half;
            const double g = cosineY ? (j <= half ? 1.0 - std::cos(PI / 2 * f) : std::sin(PI / 2 * f)) : f;
            ys[size_t(j)] = j <= half ? -span / 2 * (1.0 - g) : span / 2 * g;
        }
        for (int i = 0; i <= nx; ++i)
            xs[size_t(i)] = chord * (cosineX ? 0.5 * (1.0 - std::cos(PI * i / nx)) : double(i) / nx);
        auto node = [&](int i, int j) { return (nx + 1) * j + i; };
        nodes.resize(size_t((nx + 1) * (ny + 1)));
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                nodes[size_t(node(i, j))] = Vector3d(xs[size_t(i)] + std::fabs(ys[size_t(j)]) * t, ys[size_t(j)], 0.0);
        for (int s = 0; s < ny; ++s) {
            for (int l = 0; l < nx; ++l) {
                // Station l counts from the trailing edge.
                const int iT = nx - l, iL = nx - l - 1;
                Panel p;
                p.position = PanelMeanSurface;
                p.index = int(panels.size());
                p.isTrailing = l == 0;
                p.isLeading = l == nx - 1;
                p.isLeftPanel = ys[size_t(s) + 1] <= 1e-12;
                p.nodeLA = node(iL, s);
                p.nodeLB = node(iL, s + 1);
                p.nodeTA = node(iT, s);
                p.nodeTB = node(iT, s + 1);
                p.prevPanel = l > 0 ? p.index - 1 : -1;
                p.nextPanel = l < nx - 1 ? p.index + 1 : -1;
                p.prevStripPanel = s > 0 ? p.index - nx : -1;
                p.nextStripPanel = s < ny - 1 ? p.index + nx : -1;
                p.ComputeGeometryFromNodes(nodes.data());
                panels.push_back(p);
            }
        }
        // Mirror of strip s is strip ny - 1 - s, station for station; left panels point right.
        for (Panel &p : panels) {
            const int s = p.index / nx, l = p.index % nx;
            if (p.isLeftPanel) p.auxIndex = (ny - 1 - s) * nx + l;
        }
    }

    double area() const { return span * chord; }

    // Lends the lattice to the engine as its one wing, for a VLM polar at alpha.
    void attach(PanelAnalysis &engine, bool vlm1, bool symmetric) 
    {
        engine.panels = panels.data();
        engine.nodes = nodes.data();
        engine.panelCount = int(panels.size());
        engine.nodeCount = int(nodes.size());
        engine.wakeSize = engine.wakeNodeCount = engine.wakeColumnCount = 0;
        engine.symmetric = symmetric;
        engine.polar.vlm1 = vlm1;
        engine.polar.analysisMethod = AnalysisMethod::VLM;
        engine.polar.thinSurfaces = true;
        engine.polar.refArea = area();
        engine.polar.refChord = chord;
        engine.polar.refSpan = span;
        engine.wings[0].firstPanel = 0;
        engine.wings[0].panelCount = engine.panelCount;
        engine.wings[0].planformSpan = span;
        for (int w = 1; w < PanelAnalysis::MaxWings; ++w) engine.wings[w].panelCount = 0;
    }
};
