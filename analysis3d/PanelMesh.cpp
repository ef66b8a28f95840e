#include "analysis3d/PanelMesh.h"

#include "core/Quaternion.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/Frame.h"
#include "plane/Surface.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <functional>
#include <new>
#include <cmath>

int PanelMesh::CountPanels(const PanelMeshWing *wings, int wingCount, const PanelMeshOptions &options)
{
    long long count = 0;
    for (int w = 0; w < wingCount; ++w) {
        for (int s = 0; s < wings[w].surfaceCount; ++s) {
            const Surface &surface = wings[w].surfaces[s];
            const long long nx = std::clamp(surface.NX, 1, Surface::MaxChordPanels);
            const long long cells = nx * std::max(0, surface.NY);
            count += options.twoSkins ? 2 * cells : cells;
            if (options.twoSkins) {
                if (surface.isTipLeft) count += nx;
                if (surface.isTipRight) count += nx;
            }
        }
    }
    if (options.body) {
        const Body &b = *options.body;
        long long nx = 0, nh = 0;
        if (b.bodyType == Body::FlatPanels) {
            for (int i = 0; i + 1 < std::min(b.FrameCount(), Body::MaxFrames); ++i) nx += std::max(0, b.xPanels[i]);
            for (int j = 0; j + 1 < std::min(b.SideLineCount(), Body::MaxSideLines); ++j) nh += std::max(0, b.hPanels[j]);
        } else {
            nx = std::max(0, b.nxPanels);
            nh = std::max(0, b.nhPanels);
        }
        count += 2 * nx * nh;
    }
    return int(std::min<long long>(count, 1 << 30));
}

QString PanelMesh::SizeRefusal(int panelCount)
{
    if (panelCount <= MaxPanels) return QString();
    return QObject::tr("The total number of panels is %1. The Max Number is %2.\nA reduction of the "
                       "number of panels is required")
        .arg(panelCount)
        .arg(MaxPanels);
}

double PanelMesh::NodeTolerance2(const PanelMeshWing *wings, int wingCount)
{
    // 1e-9 m² on a wing whose smallest chord is 1 m, scaled with that chord: points of one
    // section computed twice merge, points a fine mesh keeps apart on a small model do not.
    double chord = 0.0;
    for (int w = 0; w < wingCount; ++w)
        for (int s = 0; s < wings[w].surfaceCount; ++s)
            for (const double tau : {0.0, 1.0}) {
                const double c = wings[w].surfaces[s].GetChord(tau);
                if (std::isfinite(c) && c > 0.0 && (chord == 0.0 || c < chord)) chord = c;
            }
    if (chord == 0.0) chord = 1.0;
    return 1.0e-9 * chord * chord;
}

int PanelMesh::NodeIndex(const Vector3d &P) const
{
    // The most recent node first: neighbouring panels were usually just built.
    for (int k = nodeSize - 1; k >= 0; --k)
        if ((nodes[size_t(k)] - P).VSquare() < nodeTolerance2) return k;
    return -1;
}

int PanelMesh::WakeNodeIndex(const Vector3d &P) const
{
    // Only the current wing's nodes: the wakes of two wings end on the same plane x = X, where a
    // node of the fin's root column would otherwise merge with one of the main wing's centre
    // column, and no turn or tilt could then keep both columns along x.
    for (int k = std::max(0, wingFirstWakeNode); k < wakeNodeCount; ++k)
        if ((wakeNodes[size_t(k)] - P).VSquare() < nodeTolerance2) return k;
    return -1;
}

int PanelMesh::AddNode(const Vector3d &P, bool alwaysNew)
{
    if (!alwaysNew) {
        const int k = NodeIndex(P);
        if (k >= 0) return k;
    }
    if (nodeSize >= MaxNodes) {
        overflow = true;
        return 0;
    }
    nodes[size_t(nodeSize)] = P;
    return nodeSize++;
}

int PanelMesh::AddWakeNode(const Vector3d &P)
{
    const int k = WakeNodeIndex(P);
    if (k >= 0) return k;
    if (wakeNodeCount >= MaxNodes) {
        overflow = true;
        return 0;
    }
    wakeNodes[size_t(wakeNodeCount)] = P;
    return wakeNodeCount++;
}

bool PanelMesh::BuildPanelMesh(PanelMeshWing *wings, int wingCount, const PanelMeshOptions &options)
{
    try {
        return BuildTables(wings, wingCount, options);
    } catch (const std::bad_alloc &) {
        // The fresh tables are gone; the previous mesh is whole.
        WarningSink::warn(QObject::tr("Warning"), QObject::tr("Not enough memory to build the panel mesh."));
        return false;
    }
}

bool PanelMesh::BuildTables(PanelMeshWing *wings, int wingCount, const PanelMeshOptions &options)
{
    wingCount = std::clamp(wingCount, 0, 4);
    const int count = CountPanels(wings, wingCount, options);
    // Each wake column holds wakePanelCount panels: one column per strip on thick surfaces and
    // one per trailing panel on thin ones, that is one per strip either way.
    long long wakeCount = 0;
    if (options.buildWake) {
        for (int w = 0; w < wingCount; ++w)
            for (int s = 0; s < wings[w].surfaceCount; ++s)
                wakeCount += (long long)std::max(0, wings[w].surfaces[s].NY) * std::max(1, options.wakePanelCount);
    }
    if (const QString refusal = SizeRefusal(count); !refusal.isEmpty()) {
        WarningSink::warn(QObject::tr("Warning"), refusal);
        return false;
    }
    if (wakeCount > MaxPanels) {
        WarningSink::warn(QObject::tr("Warning"),
                          QObject::tr("The wake would hold %1 panels. The Max Number is %2.\nA reduction of the "
                                      "number of wake panels or of spanwise panels is required")
                              .arg(wakeCount)
                              .arg(MaxPanels));
        return false;
    }

    // Build into fresh tables; the previous mesh stays until the new one is complete.
    PanelMesh fresh;
    fresh.opts = options;
    fresh.nodeTolerance2 = NodeTolerance2(wings, wingCount);
    fresh.opts.wakePanelCount = std::max(1, options.wakePanelCount);
    fresh.panels.resize(size_t(std::max(count, 1)));
    fresh.nodes.resize(MaxNodes);
    fresh.wakePanels.resize(size_t(std::max<long long>(wakeCount, 1)));
    fresh.wakeNodes.resize(MaxNodes);
    const double mac = wingCount > 0 ? wings[0].MAC : 1.0;
    fresh.wakeEndX = options.wakeLength * mac;

    // Roots cut by the body meet its skin only in a mesh of thick surfaces that holds the skin.
    // Elsewhere the skin is no wall: a lattice (or thick wings without the body's panels) cut at
    // the body leaves a gap between the root strips that sheds a pair of root vortices, and loses
    // a tenth of the plane's lift; such a mesh carries each root through to its own section.
    const bool rootsOnSkin = options.twoSkins && options.body;
    for (int w = 0; w < wingCount; ++w) {
        PanelMeshWing &wing = wings[w];
        wing.firstPanel = fresh.matSize;
        wing.panelCount = 0;
        fresh.currentWing = w;
        for (int s = 0; s < wing.surfaceCount; ++s) {
            Surface &surface = wing.surfaces[s];
            fresh.meshed = &fresh.wingParts[w].surfaces.emplace_back();
            fresh.meshed->surface = &surface;
            fresh.meshed->hasTEFlap = surface.hasTEFlap;
            fresh.meshed->firstPanel = fresh.matSize;
            int added = 0;
            Surface whole;
            const Surface *source = &surface;
            if (surface.bodyCut && !rootsOnSkin) {
                whole = surface.Uncut();
                source = &whole;
            }
            fresh.meshed->joinNext = source->joinNext;
            if (!fresh.CreateSurfaceElements(*source, added)) break;
            wing.panelCount += added;
        }
        fresh.wingParts[w].firstPanel = wing.firstPanel;
        fresh.wingParts[w].panelCount = wing.panelCount;
        if (fresh.overflow) break;
        if (wing.symmetric) fresh.SetMirrorIndices(wing);
    }
    fresh.bodyFirstPanel = fresh.matSize;
    fresh.bodyPanelCount = 0;
    if (!fresh.overflow && options.body) fresh.CreateBodyElements(*options.body, options.bodyShift);
    if (!fresh.overflow && options.buildWake) fresh.CreateWakes();
    if (fresh.overflow) {
        WarningSink::warn(QObject::tr("Warning"),
                          QObject::tr("The mesh needs more than %1 nodes or wake nodes.\nA reduction of the number "
                                      "of panels is required")
                              .arg(MaxNodes));
        return false;
    }

    fresh.panels.resize(size_t(fresh.matSize));
    fresh.wakePanels.resize(size_t(fresh.wakeSize));
    panels.swap(fresh.panels);
    nodes.swap(fresh.nodes);
    wakePanels.swap(fresh.wakePanels);
    wakeNodes.swap(fresh.wakeNodes);
    matSize = fresh.matSize;
    nodeSize = fresh.nodeSize;
    wakeSize = fresh.wakeSize;
    wakeNodeCount = fresh.wakeNodeCount;
    wakeColumnCount = fresh.wakeColumnCount;
    wakeColumnStart.swap(fresh.wakeColumnStart);
    wakeNodeOnBody.swap(fresh.wakeNodeOnBody);
    bodyFirstPanel = fresh.bodyFirstPanel;
    bodyPanelCount = fresh.bodyPanelCount;
    for (int w = 0; w < WingSlots; ++w) wingParts[w] = std::move(fresh.wingParts[w]);
    opts = fresh.opts;
    nodeTolerance2 = fresh.nodeTolerance2;
    savedPanels = panels;
    savedNodes.assign(nodes.begin(), nodes.begin() + nodeSize);
    savedWakePanels = wakePanels;
    savedWakeNodes.assign(wakeNodes.begin(), wakeNodes.begin() + wakeNodeCount);
    return true;
}

bool PanelMesh::CreateSurfaceElements(const Surface &surface, int &added)
{
    added = 0;
    const int NX = std::clamp(surface.NX, 1, Surface::MaxChordPanels);
    const int NY = std::max(0, surface.NY);
    const bool two = opts.twoSkins;
    const int firstSkin = two ? PanelLowerSkin : PanelMeanSurface;
    const int start = matSize;

    auto newPanel = [&](int position) -> Panel & {
        Panel &p = panels[size_t(matSize)];
        p = Panel();
        p.position = position;
        p.index = matSize;
        p.isLeftPanel = surface.isLeft;
        p.inSymPlane = surface.inSymPlane;
        return p;
    };
    auto corners = [&](int k, int l, int skin, Vector3d &LA, Vector3d &LB, Vector3d &TA, Vector3d &TB) {
        PanelCorners c;
        surface.GetPanelCorners(k, l, skin, c);
        LA = c.LA;
        LB = c.LB;
        TA = c.TA;
        TB = c.TB;
    };
    auto tipPatch = [&](bool left) {
        const int k = left ? 0 : NY - 1;
        for (int l = 0; l < NX && !overflow; ++l) {
            Vector3d bLA, bLB, bTA, bTB, tLA, tLB, tTA, tTB;
            corners(k, l, PanelLowerSkin, bLA, bLB, bTA, bTB);
            corners(k, l, PanelUpperSkin, tLA, tLB, tTA, tTB);
            Panel &p = newPanel(PanelTipPatch);
            p.inSymPlane = false;
            Vector3d LA, LB, TA, TB;
            if (left) {
                LA = bLA, LB = tLA, TA = bTA, TB = tTA;
            } else {
                LA = tLB, LB = bLB, TA = tTB, TB = bTB;
            }
            p.nodeLA = AddNode(LA, false);
            p.nodeLB = AddNode(LB, false);
            p.nodeTA = AddNode(TA, false);
            p.nodeTB = AddNode(TB, false);
            p.ComputeGeometry(LA, LB, TA, TB, opts.vortexPos, opts.ctrlPos);
            p.prevPanel = l > 0 ? p.index - 1 : -1;
            p.nextPanel = l < NX - 1 ? p.index + 1 : -1;
            ++matSize;
        }
    };

    if (two && surface.isTipLeft) tipPatch(true);

    for (int k = 0; k < NY && !overflow; ++k) {
        for (int pass = 0; pass < (two ? 2 : 1) && !overflow; ++pass) {
            const int skin = pass == 0 ? firstSkin : PanelUpperSkin;
            for (int i = 0; i < NX && !overflow; ++i) {
                const int l = pass == 0 ? i : NX - 1 - i; // the top skin runs back from the leading edge
                Vector3d LA, LB, TA, TB;
                corners(k, l, skin, LA, LB, TA, TB);
                Panel &p = newPanel(skin);
                p.isTrailing = l == 0;
                p.isLeading = l == NX - 1;
                // A flap's edge on the lower skin keeps nodes of its own, so that a deflection
                // does not drag the neighbouring surface along.
                const bool flapEdge = two && skin == PanelLowerSkin && l < surface.nxFlap;
                p.nodeLA = AddNode(LA, flapEdge && k == 0);
                p.nodeTA = AddNode(TA, flapEdge && k == 0);
                p.nodeLB = AddNode(LB, flapEdge && k == NY - 1);
                p.nodeTB = AddNode(TB, flapEdge && k == NY - 1);
                if (skin == PanelLowerSkin)
                    p.ComputeGeometry(LB, LA, TB, TA, opts.vortexPos, opts.ctrlPos);
                else
                    p.ComputeGeometry(LA, LB, TA, TB, opts.vortexPos, opts.ctrlPos);

                // Chordwise, prevPanel lies towards the trailing edge and nextPanel towards the
                // leading edge; round the nose the lower skin's last panel and the upper skin's
                // first one are each other's nextPanel.
                if (pass == 0) {
                    p.prevPanel = l > 0 ? p.index - 1 : -1;
                    p.nextPanel = (skin == PanelMeanSurface && l == NX - 1) ? -1 : p.index + 1;
                } else {
                    p.prevPanel = l > 0 ? p.index + 1 : -1;
                    p.nextPanel = p.index - 1;
                }
                // Span-wise links stay within the surface; the centre join is linked apart.
                if (two) {
                    const int towardsNext = k < NY - 1 ? p.index + 2 * NX : -1;
                    const int towardsPrev = k > 0 ? p.index - 2 * NX : -1;
                    if (skin == PanelLowerSkin) {
                        p.prevStripPanel = towardsNext;
                        p.nextStripPanel = towardsPrev;
                    } else {
                        p.prevStripPanel = towardsPrev;
                        p.nextStripPanel = towardsNext;
                    }
                } else {
                    p.prevStripPanel = k > 0 ? p.index - NX : -1;
                    p.nextStripPanel = k < NY - 1 ? p.index + NX : -1;
                }

                if (p.isTrailing && opts.buildWake) {
                    p.wakeColumn = wakeColumnCount;
                    if (columnPanels.size() <= size_t(wakeColumnCount)) {
                        columnPanels.resize(size_t(wakeColumnCount) + 1);
                        columnWing.resize(size_t(wakeColumnCount) + 1, currentWing);
                    }
                    columnPanels[size_t(wakeColumnCount)].push_back(p.index);
                }
                const int index = p.index;
                ++matSize;
                if (l < surface.nxFlap) meshed->AddFlapPanel(panels[size_t(index)]);
                // Thin surfaces shed a column from every trailing panel; thick ones from the
                // upper trailing panel, which the lower one already points to.
                if (panels[size_t(index)].isTrailing && opts.buildWake && (!two || skin == PanelUpperSkin))
                    ++wakeColumnCount;
            }
        }
    }

    if (two && surface.isTipRight && !overflow) tipPatch(false);
    if (overflow) return false;
    added = matSize - start;
    meshed->panelCount = added;
    return true;
}

bool PanelMesh::CreateWakes()
{
    wakeColumnStart.assign(1, 0);
    const int columns = std::min(wakeColumnCount, int(columnPanels.size()));
    // How many columns of its wing start from each trailing-edge node: a node only one column
    // starts from lies on a free side edge of the sheet.
    std::vector<int> sideUse(size_t(nodeSize), 0);
    int wing = -1;
    for (int c = 0; c < columns; ++c) {
        if (columnWing[size_t(c)] != wing) {
            wing = columnWing[size_t(c)];
            std::fill(sideUse.begin(), sideUse.end(), 0);
            for (int d = c; d < columns && columnWing[size_t(d)] == wing; ++d) {
                const Panel &p = panels[size_t(columnPanels[size_t(d)].back())];
                ++sideUse[size_t(p.nodeTA)];
                ++sideUse[size_t(p.nodeTB)];
            }
            wingFirstWakeNode = wakeNodeCount;
        }
        for (const int k : columnPanels[size_t(c)]) panels[size_t(k)].wakePanel = wakeSize;
        if (!CreateWakeElements(columnPanels[size_t(c)].back(), sideUse)) return false;
        wakeColumnStart.push_back(wakeSize);
    }
    wakeNodeOnBody.resize(size_t(wakeNodeCount), 0);
    return true;
}

Vector3d PanelMesh::BodyGridPoint(int a, int b, bool right) const
{
    // Panel (a, b) of the left half has its leading corners at station a, side A on line b + 1.
    const int pa = std::min(a, bodyNx - 1), pb = std::min(b, bodyNh - 1);
    const Panel &p = panels[size_t(bodyFirstPanel + pa * bodyNh + pb)];
    const int node = a > pa ? (b > pb ? p.nodeTA : p.nodeTB) : (b > pb ? p.nodeLA : p.nodeLB);
    Vector3d P = nodes[size_t(node)];
    if (right) P.y = -P.y;
    return P;
}

bool PanelMesh::FindSkinLine(const Vector3d &T, int &line, int &station) const
{
    if (bodyNx < 1 || bodyNh < 1) return false;
    const bool right = T.y > 0.0;
    const double x0 = BodyGridPoint(0, 0, right).x, x1 = BodyGridPoint(bodyNx, 0, right).x;
    if (!(T.x >= x0 && T.x < x1)) return false;
    int a = 0;
    while (a + 1 < bodyNx && BodyGridPoint(a + 1, 0, right).x <= T.x) ++a;
    const double xa = BodyGridPoint(a, 0, right).x, xb = BodyGridPoint(a + 1, 0, right).x;
    const double t = xb > xa ? (T.x - xa) / (xb - xa) : 0.0;
    // The hoop at T's x, and T's distance to it and to its lines in the cross plane.
    auto hoop = [&](int b) { return BodyGridPoint(a, b, right) * (1.0 - t) + BodyGridPoint(a + 1, b, right) * t; };
    double skin = 1e300, nearest = 1e300, segment = 0.0;
    for (int b = 0; b <= bodyNh; ++b) {
        const Vector3d Q = hoop(b);
        const double d = std::hypot(Q.y - T.y, Q.z - T.z);
        if (d < nearest) nearest = d, line = b;
        if (b == bodyNh) break;
        const Vector3d R = hoop(b + 1);
        const double dy = R.y - Q.y, dz = R.z - Q.z, l2 = dy * dy + dz * dz;
        const double u = l2 > 0.0 ? std::clamp(((T.y - Q.y) * dy + (T.z - Q.z) * dz) / l2, 0.0, 1.0) : 0.0;
        const double e = std::hypot(Q.y + u * dy - T.y, Q.z + u * dz - T.z);
        if (e < skin) skin = e, segment = std::sqrt(l2);
    }
    station = a;
    // On the skin: within a small part of the hoop panel it lies on, as a wing root set on the
    // body is; a wing beside or inside the body keeps its free edge.
    return segment > 0.0 && skin <= 0.1 * segment;
}

void PanelMesh::CutBodyLine(int fromStation, int line, bool right)
{
    const int half = bodyNx * bodyNh;
    auto left = [&](int a, int b) -> Panel & { return panels[size_t(bodyFirstPanel + a * bodyNh + b)]; };
    auto mirror = [&](int a, int b) -> Panel & { return panels[size_t(bodyFirstPanel + 2 * half - 1 - (a * bodyNh + b))]; };
    for (int a = std::max(0, fromStation); a < bodyNx; ++a) {
        if (line == 0) {
            left(a, 0).nextStripPanel = -1;
            mirror(a, 0).prevStripPanel = -1;
        } else if (line == bodyNh) {
            left(a, bodyNh - 1).prevStripPanel = -1;
            mirror(a, bodyNh - 1).nextStripPanel = -1;
        } else if (!right) {
            left(a, line).nextStripPanel = -1;
            left(a, line - 1).prevStripPanel = -1;
        } else {
            mirror(a, line).prevStripPanel = -1;
            mirror(a, line - 1).nextStripPanel = -1;
        }
    }
}

bool PanelMesh::CreateWakeElements(int panelIndex, const std::vector<int> &sideUse)
{
    const Panel &p = panels[size_t(panelIndex)];
    if (!p.isTrailing) return false;
    const int n = opts.wakePanelCount;
    const double r = opts.wakePanelFactor;
    const Vector3d TA = nodes[size_t(p.nodeTA)], TB = nodes[size_t(p.nodeTB)];
    auto firstLength = [&](double x0) {
        return r != 1.0 ? (wakeEndX - x0) * (1.0 - r) / (1.0 - std::pow(r, n)) : (wakeEndX - x0) / n;
    };

    // A free side edge that starts on the body's skin runs along the skin's nearest hoop line
    // to the body's end, a panel per body station, then straight on as the others do: no free
    // vortex runs beside the skin, and the body's doublets take the wake's jump across the line.
    int lineA = -1, lineB = -1, stationA = 0, stationB = 0;
    const bool onA = sideUse[size_t(p.nodeTA)] == 1 && FindSkinLine(TA, lineA, stationA);
    const bool onB = sideUse[size_t(p.nodeTB)] == 1 && FindSkinLine(TB, lineB, stationB);
    std::vector<int> stations;
    if (onA || onB) {
        const int a0 = onA ? stationA : stationB;
        const double start = std::max(TA.x, TB.x);
        for (int a = a0 + 1; a <= bodyNx; ++a) {
            const double x = BodyGridPoint(a, 0, false).x, length = x - BodyGridPoint(a - 1, 0, false).x;
            if (x - start > 0.1 * length && x < wakeEndX) stations.push_back(a);
        }
    }
    const bool attachA = onA && !stations.empty(), attachB = onB && !stations.empty();
    if (attachA || attachB) {
        const int a0 = attachA ? stationA : stationB;
        const double xa = BodyGridPoint(a0, 0, false).x, xb = BodyGridPoint(a0 + 1, 0, false).x;
        // The panels beside the trailing edge's station are cut once most of them lies behind it.
        const int from = std::max(TA.x, TB.x) < 0.5 * (xa + xb) ? a0 : a0 + 1;
        if (attachA) CutBodyLine(from, lineA, TA.y > 0.0);
        if (attachB) CutBodyLine(from, lineB, TB.y > 0.0);
    }

    const int count = int(stations.size()) + n;
    if (wakeSize + count > MaxPanels) {
        overflow = true;
        return false;
    }
    if (int(wakePanels.size()) < wakeSize + count) wakePanels.resize(size_t(wakeSize + count));
    auto addPanel = [&](const Vector3d &LA, const Vector3d &LB, const Vector3d &WA, const Vector3d &WB) {
        Panel &w = wakePanels[size_t(wakeSize)];
        w = Panel();
        w.position = PanelMeanSurface;
        w.isWakePanel = true;
        w.index = wakeSize;
        w.nodeLA = AddWakeNode(LA);
        w.nodeLB = AddWakeNode(LB);
        w.nodeTA = AddWakeNode(WA);
        w.nodeTB = AddWakeNode(WB);
        if (overflow) return false;
        w.ComputeGeometry(LA, LB, WA, WB, opts.vortexPos, opts.ctrlPos);
        ++wakeSize;
        return true;
    };

    // Where a tail closes onto the plane of symmetry the edge leaves the skin: behind the body
    // it runs on along x from its trailing-edge point, as a free edge does, clear of a fin set
    // in that plane.
    Vector3d LA = TA, LB = TB;
    bool skinA = attachA, skinB = attachB;
    auto onSkin = [&](bool &skin, int a, int line, const Vector3d &T, Vector3d &W) {
        if (!skin) return false;
        W = BodyGridPoint(a, line, T.y > 0.0);
        skin = std::fabs(W.y) > 0.01 * std::fabs(T.y);
        return skin;
    };
    for (const int a : stations) {
        const double x = BodyGridPoint(a, 0, false).x;
        Vector3d WA(x, TA.y, TA.z), WB(x, TB.y, TB.z), P;
        const bool bodyA = onSkin(skinA, a, lineA, TA, P);
        if (bodyA) WA = P;
        const bool bodyB = onSkin(skinB, a, lineB, TB, P);
        if (bodyB) WB = P;
        if (!addPanel(LA, LB, WA, WB)) return false;
        if (wakeNodeOnBody.size() < size_t(wakeNodeCount)) wakeNodeOnBody.resize(size_t(wakeNodeCount), 0);
        const Panel &w = wakePanels[size_t(wakeSize - 1)];
        if (bodyA) wakeNodeOnBody[size_t(w.nodeTA)] = 1;
        if (bodyB) wakeNodeOnBody[size_t(w.nodeTB)] = 1;
        LA = WA;
        LB = WB;
    }
    double xA = LA.x, xB = LB.x;
    double dA = firstLength(xA), dB = firstLength(xB);
    for (int j = 0; j < n; ++j) {
        const Vector3d A = j == 0 ? LA : Vector3d(xA, TA.y, TA.z), B = j == 0 ? LB : Vector3d(xB, TB.y, TB.z);
        const Vector3d WA(xA + dA, TA.y, TA.z), WB(xB + dB, TB.y, TB.z);
        if (!addPanel(A, B, WA, WB)) return false;
        xA += dA;
        xB += dB;
        dA *= r;
        dB *= r;
    }
    return true;
}

void PanelMesh::SetMirrorIndices(const PanelMeshWing &wing)
{
    const int n = wing.panelCount;
    int h = n / 2;
    int t = h - 1;
    for (int s = 0; s < wing.surfaceCount; ++s) {
        const Surface &surface = wing.surfaces[s];
        if (!surface.isRight) continue;
        const int NX = std::clamp(surface.NX, 1, Surface::MaxChordPanels);
        const int m = opts.twoSkins ? 2 * NX : NX;
        auto mirror = [&](int width) {
            for (int i = 0; i < width && t >= 0; ++i, --t) {
                const int right = h + width - 1 - i;
                if (right < n) panels[size_t(wing.firstPanel + t)].auxIndex = panels[size_t(wing.firstPanel + right)].index;
            }
        };
        for (int k = 0; k < surface.NY; ++k) {
            mirror(m);
            h += m;
        }
        if (opts.twoSkins && surface.isTipRight) mirror(NX);
    }
}

void PanelMesh::LinkSurfacePanels(const Surface &A, const Surface &B, int firstA, int firstB)
{
    const bool two = opts.twoSkins;
    const int m = two ? 2 : 1;
    const int NXA = std::clamp(A.NX, 1, Surface::MaxChordPanels);
    const int NXB = std::clamp(B.NX, 1, Surface::MaxChordPanels);
    const int lastA = firstA + ((two && A.isTipLeft) ? NXA : 0) + (A.NY - 1) * m * NXA;
    const int firstStripB = firstB;
    if (lastA < 0 || firstStripB < 0 || lastA + m * NXA > matSize || firstStripB + m * NXB > matSize) return;

    // Nearest panel of the other strip along this panel's chordwise axis; flap stations of
    // either side stay unlinked, so that a deflected flap never borrows its neighbour's values.
    auto nearest = [&](int p, int otherStart, int otherCount, int otherFlaps, bool otherTop) {
        const Panel &P = panels[size_t(p)];
        int best = -1;
        double bestDistance = 1e100;
        for (int q = otherStart; q < otherStart + otherCount; ++q) {
            const double d = std::fabs((panels[size_t(q)].collPoint - P.collPoint).dot(P.lVector));
            if (d < bestDistance) {
                bestDistance = d;
                best = q;
            }
        }
        const int station = otherTop ? otherStart + otherCount - 1 - best : best - otherStart;
        return station < otherFlaps ? -1 : best;
    };
    auto link = [&](int stripA, int countA, int flapsA, bool topA, int stripB, int countB, int flapsB,
                    bool topB, int32_t Panel::*field) {
        for (int p = stripA; p < stripA + countA; ++p) {
            const int station = topA ? stripA + countA - 1 - p : p - stripA;
            const int32_t q = station < flapsA ? -1 : nearest(p, stripB, countB, flapsB, topB);
            panels[size_t(p)].*field = q;
            // The links are the mesh's topology, not its place: the reference copies every
            // tilted, deflected or relaxed run restores from must keep them.
            if (size_t(p) < savedPanels.size()) savedPanels[size_t(p)].*field = q;
        }
    };
    if (!two) {
        link(lastA, NXA, A.nxFlap, false, firstStripB, NXB, B.nxFlap, false, &Panel::nextStripPanel);
        link(firstStripB, NXB, B.nxFlap, false, lastA, NXA, A.nxFlap, false, &Panel::prevStripPanel);
        return;
    }
    link(lastA, NXA, A.nxFlap, false, firstStripB, NXB, B.nxFlap, false, &Panel::prevStripPanel);
    link(lastA + NXA, NXA, A.nxFlap, true, firstStripB + NXB, NXB, B.nxFlap, true, &Panel::nextStripPanel);
    link(firstStripB, NXB, B.nxFlap, false, lastA, NXA, A.nxFlap, false, &Panel::nextStripPanel);
    link(firstStripB + NXB, NXB, B.nxFlap, true, lastA + NXA, NXA, A.nxFlap, true, &Panel::prevStripPanel);
}

void PanelMesh::MoveWake(const std::function<void(Vector3d &)> &rotate)
{
    // Each wake column follows the trailing-edge points it starts from by translation, so that
    // it stays along x, the free stream; a side edge on the body's skin moves with the body and
    // what follows it with the body's end. Neighbouring columns share their side nodes, which
    // move once; a column whose side B nobody shares (the last one of each wing) moves it by its
    // own trailing-edge point as well. Only indices inside the tables are read: a corrupt panel
    // is left where it is.
    const int nodes = std::clamp(wakeNodeCount, 0, int(wakeNodes.size()));
    const int size = std::clamp(wakeSize, 0, int(wakePanels.size()));
    const int n = std::max(1, opts.wakePanelCount);
    auto valid = [nodes](int k) { return k >= 0 && k < nodes; };
    const bool ranges = wakeColumnStart.size() == size_t(std::max(wakeColumnCount, 0)) + 1;
    const bool onBody = wakeNodeOnBody.size() == size_t(nodes);
    std::vector<char> moved(size_t(nodes), 0);
    auto shift = [&](int node, const Vector3d &d) {
        if (!valid(node) || moved[size_t(node)]) return;
        wakeNodes[size_t(node)] += d;
        moved[size_t(node)] = 1;
    };
    // Displacements are those of the unmoved nodes: a column's head node may have moved with
    // the column before it.
    const std::vector<Vector3d> start(wakeNodes.begin(), wakeNodes.begin() + nodes);
    auto displacement = [&](int node) {
        if (!valid(node)) return Vector3d();
        Vector3d r = start[size_t(node)];
        rotate(r);
        return r - start[size_t(node)];
    };
    const int columns = ranges ? wakeColumnCount : std::clamp(wakeColumnCount, 0, size / n);
    for (int c = 0; c < columns; ++c) {
        const int first = ranges ? std::clamp(wakeColumnStart[size_t(c)], 0, size) : c * n;
        const int last = ranges ? std::clamp(wakeColumnStart[size_t(c) + 1], first, size) : first + n;
        if (first >= last) continue;
        const Panel &head = wakePanels[size_t(first)];
        const Vector3d headA = displacement(head.nodeLA), headB = displacement(head.nodeLB);
        Vector3d da = headA, db = headB;
        for (int k = first; k < last; ++k) {
            const int a = wakePanels[size_t(k)].nodeTA, b = wakePanels[size_t(k)].nodeTB;
            if (onBody && valid(a) && wakeNodeOnBody[size_t(a)]) da = displacement(a);
            if (onBody && valid(b) && wakeNodeOnBody[size_t(b)]) db = displacement(b);
            shift(a, da);
            shift(b, db);
        }
        shift(head.nodeLA, headA);
        shift(head.nodeLB, headB);
    }
    for (int k = 0; k < size; ++k) {
        Panel &w = wakePanels[size_t(k)];
        if (!valid(w.nodeLA) || !valid(w.nodeLB) || !valid(w.nodeTA) || !valid(w.nodeTB)) continue;
        w.ComputeGeometry(wakeNodes[size_t(w.nodeLA)], wakeNodes[size_t(w.nodeLB)], wakeNodes[size_t(w.nodeTA)],
                          wakeNodes[size_t(w.nodeTB)], opts.vortexPos, opts.ctrlPos);
    }
}

void PanelMesh::RotateMesh(const std::function<void(Vector3d &)> &rotate)
{
    const int count = std::clamp(nodeSize, 0, int(nodes.size()));
    for (int k = 0; k < count; ++k) rotate(nodes[size_t(k)]);
    auto valid = [count](int k) { return k >= 0 && k < count; };
    const int size = std::clamp(matSize, 0, int(panels.size()));
    for (int k = 0; k < size; ++k) {
        Panel &p = panels[size_t(k)];
        if (valid(p.nodeLA) && valid(p.nodeLB) && valid(p.nodeTA) && valid(p.nodeTB)) p.ComputeGeometryFromNodes(nodes.data(), opts.vortexPos, opts.ctrlPos);
    }
    MoveWake(rotate);
}

void PanelMesh::TransformMeshForPolar(double beta, const Vector3d &centre)
{
    if (std::fabs(beta) <= 0.001) return;
    RotateMesh([&](Vector3d &P) { P.RotateZAround(centre, beta); });
    // The reference copies are what every run restores from: they must hold the turned mesh
    // and wake, or a restored wake would stay on the unturned trailing edge.
    savedPanels = panels;
    savedNodes.assign(nodes.begin(), nodes.begin() + std::clamp(nodeSize, 0, int(nodes.size())));
    savedWakePanels = wakePanels;
    savedWakeNodes.assign(wakeNodes.begin(), wakeNodes.begin() + std::clamp(wakeNodeCount, 0, int(wakeNodes.size())));
}

void PanelMesh::RotateMeshAndWake(double alpha, const Vector3d &centre)
{
    RotateMesh([&](Vector3d &P) { P.RotateYAround(centre, alpha); });
}

bool PanelMesh::CreateBodyElements(Body &body, const Vector3d &shift)
{
    const int frames = std::min(body.FrameCount(), Body::MaxFrames);
    const int sides = std::min(body.SideLineCount(), Body::MaxSideLines);
    const bool flat = body.bodyType == Body::FlatPanels;
    // Stations along x (frame, fraction) and round the hoop (side line, fraction).
    std::vector<std::pair<int, double>> xs, hs;
    if (flat) {
        for (int i = 0; i + 1 < frames; ++i)
            for (int k = 0; k < std::max(0, body.xPanels[i]); ++k) xs.emplace_back(i, double(k) / body.xPanels[i]);
        if (frames > 0) xs.emplace_back(frames - 2, 1.0);
        for (int j = 0; j + 1 < sides; ++j)
            for (int k = 0; k < std::max(0, body.hPanels[j]); ++k) hs.emplace_back(j, double(k) / body.hPanels[j]);
        if (sides > 0) hs.emplace_back(sides - 2, 1.0);
        body.nxPanels = int(xs.size()) - 1;
        body.nhPanels = int(hs.size()) - 1;
    } else {
        body.SetPanelPositions();
    }
    const int nxT = std::max(0, body.nxPanels), nhT = std::max(0, body.nhPanels);
    if (nxT == 0 || nhT == 0 || (flat && (frames < 2 || sides < 2))) return true;
    if (!flat && int(body.XPanelPos.size()) < nxT + 1) return true;

    // A point of the left half at x station a and hoop station b.
    auto point = [&](int a, int b) {
        Vector3d P;
        if (flat) {
            const Frame *f0 = body.GetFrame(xs[size_t(a)].first), *f1 = body.GetFrame(xs[size_t(a)].first + 1);
            const double t = xs[size_t(a)].second, s = hs[size_t(b)].second;
            const int j = hs[size_t(b)].first;
            auto at = [&](int k) {
                return Vector3d((1 - t) * f0->position.x + t * f1->position.x,
                                -((1 - t) * f0->points[k].y + t * f1->points[k].y),
                                (1 - t) * f0->points[k].z + t * f1->points[k].z);
            };
            P = at(j) * (1 - s) + at(j + 1) * s;
        } else {
            body.GetPoint(body.XPanelPos[size_t(a)], double(b) / nhT, false, P);
        }
        return P + Vector3d(shift.x, 0.0, shift.z);
    };

    const int first = matSize;
    const int half = nxT * nhT;
    if (matSize + 2 * half > int(panels.size())) {
        overflow = true;
        return false;
    }
    auto setGeometry = [this](Panel &p, const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB) {
        p.ComputeGeometry(LA, LB, TA, TB, opts.vortexPos, opts.ctrlPos);
    };
    for (int a = 0; a < nxT && !overflow; ++a) {
        for (int b = 0; b < nhT && !overflow; ++b) {
            const Vector3d LA = point(a, b + 1), TA = point(a + 1, b + 1), LB = point(a, b), TB = point(a + 1, b);
            Panel &p = panels[size_t(matSize)];
            p = Panel();
            p.position = PanelBody;
            p.index = matSize;
            p.isLeftPanel = true;
            p.nodeLA = AddNode(LA, false);
            p.nodeLB = AddNode(LB, false);
            p.nodeTA = AddNode(TA, false);
            p.nodeTB = AddNode(TB, false);
            setGeometry(p, LA, LB, TA, TB);
            const int mirror = first + 2 * half - 1 - (p.index - first);
            p.auxIndex = mirror;
            p.prevPanel = a < nxT - 1 ? p.index + nhT : -1; // towards the tail
            p.nextPanel = a > 0 ? p.index - nhT : -1;
            p.prevStripPanel = b < nhT - 1 ? p.index + 1 : mirror;
            p.nextStripPanel = b > 0 ? p.index - 1 : mirror;
            ++matSize;
        }
    }
    for (int q = first + half - 1; q >= first && !overflow; --q) {
        const Panel &left = panels[size_t(q)];
        const int a = (q - first) / nhT, b = (q - first) % nhT;
        auto mirrored = [&](int node) {
            const Vector3d &P = nodes[size_t(node)];
            return Vector3d(P.x, -P.y, P.z);
        };
        const Vector3d LA = mirrored(left.nodeLB), LB = mirrored(left.nodeLA), TA = mirrored(left.nodeTB),
                       TB = mirrored(left.nodeTA);
        Panel &p = panels[size_t(matSize)];
        p = Panel();
        p.position = PanelBody;
        p.index = matSize;
        p.nodeLA = AddNode(LA, false);
        p.nodeLB = AddNode(LB, false);
        p.nodeTA = AddNode(TA, false);
        p.nodeTB = AddNode(TB, false);
        setGeometry(p, LA, LB, TA, TB);
        p.prevPanel = a < nxT - 1 ? p.index - nhT : -1;
        p.nextPanel = a > 0 ? p.index + nhT : -1;
        p.prevStripPanel = b > 0 ? p.index + 1 : q;
        p.nextStripPanel = b < nhT - 1 ? p.index - 1 : q;
        ++matSize;
    }
    bodyPanelCount = matSize - first;
    bodyNx = nxT;
    bodyNh = nhT;
    return !overflow;
}

// ---------------------------------------------------------------------------------------------
// Surface records

namespace {
// The lists are kept sorted: the strip forces ask of every panel of a point whether it is a
// flap panel, and a flap of thousands of panels must not make that quadratic.
void insertOnce(std::vector<int> &list, int index)
{
    const auto at = std::lower_bound(list.begin(), list.end(), index);
    if (at == list.end() || *at != index) list.insert(at, index);
}
} // namespace

void PanelMeshSurface::AddFlapPanel(const Panel &p)
{
    for (const int node : {p.nodeLA, p.nodeLB, p.nodeTA, p.nodeTB}) insertOnce(flapNodes, node);
    insertOnce(flapPanels, p.index);
}

bool PanelMeshSurface::IsFlapPanel(int panelIndex) const
{
    return std::binary_search(flapPanels.begin(), flapPanels.end(), panelIndex);
}

bool PanelMeshSurface::IsFlapNode(int nodeIndex) const
{
    return std::binary_search(flapNodes.begin(), flapNodes.end(), nodeIndex);
}

const PanelMeshSurface *PanelMesh::SurfaceRecord(int wing, int surface) const
{
    if (wing < 0 || wing >= WingSlots) return nullptr;
    const std::vector<PanelMeshSurface> &list = wingParts[wing].surfaces;
    return surface >= 0 && surface < int(list.size()) ? &list[size_t(surface)] : nullptr;
}

const PanelMeshSurface *PanelMesh::SurfaceRecord(const Surface *surface) const
{
    if (!surface) return nullptr;
    for (const PanelMeshPart &part : wingParts)
        for (const PanelMeshSurface &record : part.surfaces)
            if (record.surface == surface) return &record;
    return nullptr;
}

void PanelMesh::LinkJoinedSurfaces()
{
    for (const PanelMeshPart &part : wingParts)
        for (size_t s = 0; s + 1 < part.surfaces.size(); ++s) {
            const PanelMeshSurface &a = part.surfaces[s], &b = part.surfaces[s + 1];
            if (a.surface && b.surface && !a.surface->isTipRight && a.joinNext)
                LinkSurfacePanels(*a.surface, *b.surface, a.firstPanel, b.firstPanel);
        }
}

const Panel *PanelMesh::WingPanels(int wing, int &count) const
{
    count = 0;
    if (wing < 0 || wing >= WingSlots) return nullptr;
    const PanelMeshPart &part = wingParts[wing];
    if (part.firstPanel < 0 || part.panelCount <= 0 || size_t(part.firstPanel) + size_t(part.panelCount) > panels.size())
        return nullptr;
    count = part.panelCount;
    return panels.data() + part.firstPanel;
}

int PanelMesh::FlapCount(int wing) const
{
    if (wing < 0 || wing >= WingSlots) return 0;
    const std::vector<PanelMeshSurface> &list = wingParts[wing].surfaces;
    return int(std::count_if(list.begin(), list.end(), [](const PanelMeshSurface &r) { return r.hasTEFlap; }));
}

bool PanelMesh::RotateFlap(const PanelMeshSurface &record, double angle)
{
    const Surface *s = record.surface;
    if (!s || !s->foilA || !s->foilB) return true;
    const double a = s->foilA->teFlapAngle, b = s->foilB->teFlapAngle;
    if (std::fabs(a - b) > 0.1) {
        WarningSink::warn(QCoreApplication::translate("Surface", "Warning"),
                          QCoreApplication::translate(
                                  "Surface",
                                  "Continuous foils for surface do not have the same initial flap angle... aborting\n"));
        return false;
    }
    const double theta = (angle - (a + b) / 2.0) * 3.14159265358979 / 180.0;
    Vector3d h = s->hingeVector;
    h.Normalize();
    const double sn = std::sin(theta / 2.0);
    const Quaternion q(std::cos(theta / 2.0), sn * h.x, sn * h.y, sn * h.z);
    auto valid = [this](int k) { return k >= 0 && k < nodeSize; };
    for (const int k : record.flapNodes) {
        if (!valid(k)) continue;
        Vector3d d = nodes[size_t(k)] - s->hingePoint;
        q.Rotate(d);
        nodes[size_t(k)] = s->hingePoint + d;
    }
    // Lower-skin panels take their corners with A and B exchanged, so their normal stays outward.
    for (const int k : record.flapPanels) {
        if (k < 0 || k >= matSize) continue;
        Panel &p = panels[size_t(k)];
        if (!valid(p.nodeLA) || !valid(p.nodeLB) || !valid(p.nodeTA) || !valid(p.nodeTB)) continue;
        const Vector3d *n = nodes.data();
        if (p.position == PanelLowerSkin)
            p.ComputeGeometry(n[p.nodeLB], n[p.nodeLA], n[p.nodeTB], n[p.nodeTA], opts.vortexPos, opts.ctrlPos);
        else
            p.ComputeGeometry(n[p.nodeLA], n[p.nodeLB], n[p.nodeTA], n[p.nodeTB], opts.vortexPos, opts.ctrlPos);
    }
    return true;
}
