// Feeds arbitrary bytes to the wing operating point reader, then draws every result list of the
// point as the 3-D view would, on a wing and on a small mesh whose Cp values come from the
// point: counts and values from a file must never read past an array or put a non-finite
// vertex in a list.
#include "plane/Panel.h"
#include "plane/WOpp.h"
#include "plane/Wing.h"
#include "tests/foil/RecordStream.h"
#include "view3d/gl/FlowLists.h"
#include "view3d/gl/ResultLists.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void checkFinite(const GLRecorder &r)
{
    for (const auto &p : r.primitives())
        for (const Vector3d &v : p.vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    auto opp = std::make_unique<WOpp>();
    if (!Load(*opp, input, 6)) return 0;

    static Wing *wing = [] {
        auto *w = new Wing;
        w->CreateSurfaces(Vector3d(), 0.0, 0.0);
        return w;
    }();
    ForceReference ref;
    ref.refArea = 0.3;
    ref.refChord = 0.15;
    ref.refSpan = 2.0;
    ref.beta = opp->Beta;
    LineStyle3D style;
    style.style = opp->Style;
    style.width = opp->Width;
    GLRecorder a, b, c, d, e, f, g;
    RecordLiftForce(*opp, ref, 0.7, style, a);
    RecordMomentArcs(*wing, *opp, ref, 0.7, style, b);
    RecordLiftLine(*wing, *opp, ref, 0.7, style, c);
    RecordTransitions(*wing, *opp, style, style, d, e);
    RecordDragLines(*wing, *opp, ref, 0.7, true, true, style, style, f);
    RecordDownwash(*wing, *opp, 0.7, style, g);
    for (const GLRecorder *r : {&a, &b, &c, &d, &e, &f, &g}) checkFinite(*r);

    // A strip of panels along the span, more panels than the point may have values for.
    std::vector<Vector3d> nodes;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        nodes.emplace_back(0.0, 0.05 * i, 0.0);
        nodes.emplace_back(0.1, 0.05 * i, 0.0);
    }
    std::vector<Panel> panels(n);
    for (int i = 0; i < n; ++i) {
        Panel &p = panels[size_t(i)];
        p.nodeLA = 2 * i;
        p.nodeTA = 2 * i + 1;
        p.nodeLB = 2 * i + 2;
        p.nodeTB = 2 * i + 3;
        p.position = i % 5;
        p.isLeading = p.isTrailing = true;
        p.area = 0.005;
        p.normal = {0, 0, 1};
        p.collPoint = p.ctrlPoint = (nodes[size_t(p.nodeLA)] + nodes[size_t(p.nodeTB)]) / 2.0;
    }
    const int cpCount = opp->PanelCount;
    const CpNodeMap map = CpNodeAverages(nodes.data(), int(nodes.size()), panels.data(), n, opp->Cp, cpCount);
    GLRecorder cp, bar, forces, flow;
    RecordCpColors(map, nodes.data(), int(nodes.size()), panels.data(), n, map.min, map.max, cp);
    RecordCpLegendBar(opp->StationCount, opp->PanelCount, bar);
    RecordPanelForces(panels.data(), n, opp->Cp, cpCount, 0.5 * opp->QInf * opp->QInf, 0.7, opp->Method == AnalysisMethod::VLM,
                      forces);
    for (const GLRecorder *r : {&cp, &bar, &forces}) checkFinite(*r);

    StreamlineParams params;
    params.start = opp->Style;
    params.NX = opp->StationCount;
    params.DeltaL = opp->Span;
    params.XFactor = opp->MAC;
    params.XOffset = opp->XCP;
    params.ZOffset = opp->ZCP;
    const FlowWing fw{0, n};
    const Vector3d vInf(opp->QInf, 0.0, 0.0);
    const FlowResult res = ComputeStreamlines(params, &fw, 1, panels.data(), n, nodes.data(), int(nodes.size()),
                                              opp->Alpha, [&](const Vector3d &) { return vInf; }, {});
    RecordFlowLines(res, true, style, flow);
    checkFinite(flow);
    const FlowResult speeds = ComputeSurfaceVelocities(panels.data(), n, true, opp->QInf, opp->Alpha, 0.007,
                                                       [&](const Vector3d &) { return vInf; }, {});
    GLRecorder arrows;
    RecordFlowLines(speeds, false, style, arrows);
    checkFinite(arrows);
    return 0;
}
