/*
 * Traces streamlines and builds velocity arrows as plain point lists, then turns either kind into
 * display-list commands. Streamlines start at edge corners of selected panels and march through
 * the caller's velocity field with steps that change by a constant factor, while arrows take one
 * velocity per panel. Both computations fill a FlowResult: its step count is passed to the cancel
 * function, and its flag marks a stopped run that still holds the lines finished before the stop.
 * Recording comes last and needs a strips argument that matches how the lines were built.
 */
#include "view3d/gl/FlowLists.h"

#include "plane/Panel.h"
#include "view3d/gl/ResultLists.h"

#include <algorithm>
#include <cmath>

void StreamlineParams::Bound()
{
    const StreamlineParams defaults;
    if (start < LeadingEdge || start > SpanLine) start = defaults.start;
    // A count below 1 returns to the default while one above the limit is cut: 0 gives 30, 900
    // gives 500.
    if (NX < 1) NX = defaults.NX;
    NX = std::min(NX, MaxNX);
    if (!std::isfinite(DeltaL) || DeltaL <= 0.0) DeltaL = defaults.DeltaL;
    DeltaL = std::min(DeltaL, MaxDeltaL);
    // The finite test has to precede the clamp, because std::clamp hands a NaN back unchanged. A
    // factor of 0.2 becomes 0.5, but -1 becomes 1.1.
    if (!std::isfinite(XFactor) || XFactor <= 0.0) XFactor = defaults.XFactor;
    XFactor = std::clamp(XFactor, MinXFactor, MaxXFactor);
    for (double *v : {&XOffset, &ZOffset}) *v = std::isfinite(*v) ? std::clamp(*v, -MaxOffset, MaxOffset) : 0.0;
}

namespace {

Vector3d rotatedY(Vector3d v, double alpha)
{
    v.RotateY(alpha);
    return v;
}

bool validNode(int n, int nodeCount) { return n >= 0 && n < nodeCount; }

} // namespace

FlowResult ComputeStreamlines(const StreamlineParams &input, const FlowWing *wings, int wingCount,
                              const Panel *panels, int panelCount, const Vector3d *nodes, int nodeCount,
                              double alpha, const VelocityField &velocity, const CancelPoll &cancel)
{
    StreamlineParams params = input;
    params.Bound();
    alpha = FiniteAngle(alpha);
    FlowResult result;
    // Panel tangents guide the first segment only for lines leaving the trailing edge itself; an
    // offset of 0.001 or more in x or z turns them off.
    const bool tangentStart = params.start == StreamlineParams::TrailingEdge && std::fabs(params.XOffset) < 0.001
                              && std::fabs(params.ZOffset) < 0.001;

    // One line from S (moved by its display offset c) with the first step along t.
    auto trace = [&](Vector3d S, const Vector3d &c, const Vector3d &t) -> bool {
        std::vector<Vector3d> line;
        line.reserve(size_t(params.NX) + 1);
        S.x += params.XOffset;
        S.z += params.ZOffset;
        line.push_back(S + c);
        S += t * params.DeltaL;
        line.push_back(S + c);
        // The first step through the field is already scaled once: DeltaL 0.01 and XFactor 1.1
        // give 0.011, then 0.0121. Two points exist before the loop, so a full line ends with NX +
        // 1.
        double d = params.DeltaL * params.XFactor;
        for (int k = 1; k < params.NX; ++k) {
            // Returning here drops the unfinished line, since it joins the result only after the
            // loop.
            if (cancel && cancel(result.steps)) return false;
            Vector3d V = velocity(S);
            // A non-finite velocity ends the line early but keeps the points gathered so far.
            if (!(std::isfinite(V.x) && std::isfinite(V.y) && std::isfinite(V.z))) break;
            V.Normalize();
            S += V * d;
            line.push_back(S + c);
            d *= params.XFactor;
        }
        result.lines.push_back(std::move(line));
        return true;
    };

    // Placed far off so that the first A does not match it. Later an A lying on the preceding B
    // (squared distance below 1e-9) is skipped, so neighbouring panels do not trace their shared
    // corner twice.
    Vector3d previousB(987654321.0, 0.0, 0.0);
    for (int w = 0; w < wingCount; ++w) {
        const int first = std::max(0, wings[w].firstPanel);
        const int last = std::min(panelCount, first + std::max(0, wings[w].panelCount));
        for (int j = first; j < last; ++j) {
            const Panel &p = panels[j];
            if (p.position != PanelLowerSkin && p.position != PanelMeanSurface) continue;
            const bool leading = params.start != StreamlineParams::TrailingEdge;
            if (leading ? !p.isLeading : !p.isTrailing) continue;
            const int ia = leading ? p.nodeLA : p.nodeTA, ib = leading ? p.nodeLB : p.nodeTB;
            if (!validNode(ia, nodeCount) || !validNode(ib, nodeCount) || !validNode(p.nodeLA, nodeCount)
                || !validNode(p.nodeLB, nodeCount) || !validNode(p.nodeTA, nodeCount)
                || !validNode(p.nodeTB, nodeCount))
                continue;
            Vector3d A = nodes[ia], B = nodes[ib];
            if (params.start == StreamlineParams::SpanLine) {
                A = Vector3d(0.0, A.y, 0.0);
                B = Vector3d(0.0, B.y, 0.0);
            }
            // The shift that carries each corner onto the rotated mesh. It is added to the stored
            // points only, so the velocity is still sampled at the unshifted S.
            const Vector3d cA = rotatedY(A, alpha) - A, cB = rotatedY(B, alpha) - B;

            Vector3d tA, tB;
            if (tangentStart) {
                auto unit = [](Vector3d v) {
                    v.Normalize();
                    return v;
                };
                tA = unit(nodes[p.nodeTA] - nodes[p.nodeLA]);
                tB = unit(nodes[p.nodeTB] - nodes[p.nodeLB]);
                if (p.position == PanelLowerSkin) {
                    // The bisector of the trailing-edge angle, with the first upper trailing panel after it.
                    for (int u = j + 1; u < last; ++u) {
                        const Panel &q = panels[u];
                        if (q.position > PanelMeanSurface && q.isTrailing) {
                            if (validNode(q.nodeLA, nodeCount) && validNode(q.nodeTA, nodeCount)
                                && validNode(q.nodeLB, nodeCount) && validNode(q.nodeTB, nodeCount)) {
                                tA = unit(tA + unit(nodes[q.nodeTA] - nodes[q.nodeLA]));
                                tB = unit(tB + unit(nodes[q.nodeTB] - nodes[q.nodeLB]));
                            }
                            break;
                        }
                    }
                }
                // The shift c only translates a line, so the tangent itself is turned to make the
                // first segment follow the rotated panel.
                tA = rotatedY(tA, alpha);
                tB = rotatedY(tB, alpha);
            }

            if ((A - previousB).VSquare() >= 1e-9 && !trace(A, cA, tA)) {
                result.cancelled = true;
                return result;
            }
            previousB = B;
            if (!trace(B, cB, tB)) {
                result.cancelled = true;
                return result;
            }
            ++result.steps;
            if (cancel && cancel(result.steps)) {
                result.cancelled = true;
                return result;
            }
        }
    }
    return result;
}

FlowResult ComputeSurfaceVelocities(const Panel *panels, int panelCount, bool panelMethod, double qInf,
                                    double alpha, double scale, const VelocityField &velocity,
                                    const CancelPoll &cancel)
{
    FlowResult result;
    alpha = FiniteAngle(alpha);
    for (int i = 0; i < std::max(0, panelCount); ++i) {
        if (cancel && cancel(result.steps)) {
            result.cancelled = true;
            return result;
        }
        const Panel &p = panels[i];
        Vector3d P, V;
        if (panelMethod) {
            P = p.position == PanelMeanSurface ? p.ctrlPoint : p.collPoint;
            // The field is sampled before P is rotated; swapping these two steps would evaluate it
            // at a different point.
            V = velocity(P);
            P.RotateY(alpha);
        } else {
            P = rotatedY(p.ctrlPoint, alpha);
            V = Vector3d(qInf, 0.0, 0.0);
        }
        // Counted before the finite checks, so skipped panels still advance the progress.
        ++result.steps;
        if (!(std::isfinite(V.x) && std::isfinite(V.y) && std::isfinite(V.z))) continue;
        const Vector3d T = P + V * scale;
        if (!(std::isfinite(T.x) && std::isfinite(T.y) && std::isfinite(T.z))) continue;
        const double L = scale * V.VAbs();
        Vector3d H1 = T, H2 = T;
        if (L > 0.0 && std::isfinite(L)) {
            // The head lines run back 15% of L and 7% to each side in the x-z plane. From P at the
            // origin with scaled velocity (1, 0, 0), they end at (0.85, 0, 0.07) and (0.85, 0,
            // -0.07). When L is not positive, both collapse onto T.
            const double dx = (T.x - P.x) / L, dz = (T.z - P.z) / L;
            H1 = Vector3d(T.x - 0.15 * L * dx - 0.07 * L * dz, T.y, T.z - 0.15 * L * dz + 0.07 * L * dx);
            H2 = Vector3d(T.x - 0.15 * L * dx + 0.07 * L * dz, T.y, T.z - 0.15 * L * dz - 0.07 * L * dx);
        }
        result.lines.push_back({P, T});
        result.lines.push_back({T, H1});
        result.lines.push_back({T, H2});
    }
    return result;
}

void RecordFlowLines(const FlowResult &result, bool strips, const LineStyle3D &style, GLRecorder &list)
{
    ApplyLineStyle(style, list);
    if (strips) {
        for (const auto &line : result.lines) {
            list.begin(GL_LINE_STRIP);
            for (const Vector3d &p : line) list.vertex(p);
            list.end();
        }
    } else {
        // One begin/end pair serves all segments because GL_LINES takes vertices two by two; an
        // entry with an odd number of points would mispair those after it.
        list.begin(GL_LINES);
        for (const auto &line : result.lines)
            for (const Vector3d &p : line) list.vertex(p);
        list.end();
    }
    list.disable(GL_LINE_STIPPLE);
}
