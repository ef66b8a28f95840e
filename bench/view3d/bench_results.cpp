// Headless costs of the 3-D result lists: the Cp node averages and colours of a 5000-panel,
// 10000-node mesh (hashed search against the all-pairs one), streamlines of NX 30 from 2000
// panels in a field that costs one sweep over the panels per evaluation, and a pick on 5000
// panels. Prints medians of five runs and the machine's load.

#include "plane/Panel.h"
#include "view3d/gl/FlowLists.h"
#include "view3d/gl/ResultLists.h"
#include "view3d/gl/ViewControls.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString load()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString("?");
}

// A mesh of nx × ny panels on two skins of a flat plate, nodes not shared between the skins.
struct Mesh
{
    std::vector<Vector3d> nodes;
    std::vector<Panel> panels;
    Mesh(int nx, int ny)
    {
        for (int skin = 0; skin < 2; ++skin)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) nodes.emplace_back(0.2 * i / nx, 2.0 * j / ny - 1.0, 0.0);
        const int stride = (nx + 1) * (ny + 1);
        for (int skin = 0; skin < 2; ++skin)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    Panel p;
                    const int o = skin * stride;
                    p.nodeLA = o + j * (nx + 1) + i;
                    p.nodeTA = p.nodeLA + 1;
                    p.nodeLB = p.nodeLA + nx + 1;
                    p.nodeTB = p.nodeLB + 1;
                    p.position = skin == 0 ? PanelLowerSkin : PanelUpperSkin;
                    p.normal = {0, 0, skin == 0 ? -1.0 : 1.0};
                    p.isLeading = i == 0;
                    p.isTrailing = i == nx - 1;
                    p.collPoint = (nodes[size_t(p.nodeLA)] + nodes[size_t(p.nodeTB)]) / 2.0;
                    p.ctrlPoint = p.collPoint;
                    panels.push_back(p);
                }
    }
};

template <class F> double timeMs(F f)
{
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

} // namespace

int main()
{
    std::printf("load %s\n", qPrintable(load()));
    {
        Mesh m(50, 50); // 5000 panels, 5202 nodes
        while (m.nodes.size() < 10000) m.nodes.emplace_back(5.0 + 1e-3 * double(m.nodes.size()), 0.0, 0.0);
        std::vector<float> cp(m.panels.size());
        for (size_t i = 0; i < cp.size(); ++i) cp[i] = float(std::sin(0.01 * double(i)));
        const int np = int(m.panels.size()), nn = int(m.nodes.size());
        const double hashed = timeMs([&] {
            const CpNodeMap map = CpNodeAverages(m.nodes.data(), nn, m.panels.data(), np, cp.data(), np);
            GLRecorder r;
            RecordCpColors(map, m.nodes.data(), nn, m.panels.data(), np, map.min, map.max, r);
        });
        QElapsedTimer t;
        t.start();
        CpNodeAveragesAllPairs(m.nodes.data(), nn, m.panels.data(), np, cp.data(), np);
        const double allPairs = t.nsecsElapsed() / 1e6;
        std::printf("Cp colours, %d panels, %d nodes: hashed %.1f ms (median of 5), all pairs %.0f ms (once)\n", np,
                    nn, hashed, allPairs);

        float R[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const double pick = timeMs([&] { PickPanel(0.05, 0.1, R, 0.75, Vector3d(), true, 4.0, m.panels.data(), np, m.nodes.data()); });
        std::printf("pick on %d panels: %.2f ms\n", np, pick);
    }
    {
        Mesh m(10, 100); // 2000 panels
        const int np = int(m.panels.size());
        // One evaluation sweeps every panel, as the induced velocity does.
        VelocityField field = [&m](const Vector3d &P) {
            Vector3d V(10.0, 0.0, 0.0);
            for (const Panel &p : m.panels) {
                const Vector3d d = P - p.collPoint;
                const double r2 = d.VSquare() + 1e-4;
                V += p.normal.cross(d) * (1e-4 / (r2 * std::sqrt(r2)));
            }
            return V;
        };
        StreamlineParams params;
        params.NX = 30;
        const FlowWing wing{0, np};
        FlowResult res;
        const double ms = timeMs([&] {
            res = ComputeStreamlines(params, &wing, 1, m.panels.data(), np, m.nodes.data(), int(m.nodes.size()), 2.0,
                                     field, [](int) { return false; });
        });
        std::printf("streamlines NX 30 from %d panels: %zu lines in %.0f ms\n", np, res.lines.size(), ms);
    }
    return 0;
}
