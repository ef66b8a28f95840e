/*
 * Records drawing commands for a body's surface, its outline and its panel mesh into recorders
 * supplied by the caller. Flat bodies are built from quads between neighbouring frames, NURBS
 * bodies from a grid of points sampled on the surface. Geometry comes mainly from the right half,
 * and the left half is its mirror image in y. A mirror image reverses the winding of a face, so
 * most of the vertex orders here depend on the half being drawn. usableSidePoints decides whether
 * a body can be drawn; if it cannot, the state commands are still recorded, but no faces or lines.
 */
#include "view3d/gl/BodyLists.h"

#include "plane/Body.h"
#include "view3d/gl/GLGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

Vector3d mirrored(const Vector3d &p) { return Vector3d(p.x, -p.y, p.z); }

Vector3d unit(Vector3d n)
{
    n.Normalize();
    return n;
}

// Leaves blending switched on in the translucent case, so the recording has to disable it at its
// end, as both callers do.
void surfaceColour(GLRecorder &list, const QColor &color, bool blend)
{
    if (blend) {
        list.color(color.redF(), color.greenF(), color.blueF(), color.alphaF());
        list.enable(GL_BLEND);
        list.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        list.color(color);
        list.disable(GL_BLEND);
    }
}

// Frames and side points a body can be drawn with: every frame must reach the point count.
int usableSidePoints(const Body &body)
{
    // Zero means that the body cannot be drawn. Otherwise each frame exists and has at least the
    // returned number of points, so callers index frames and points without further tests. Frames
    // with 5, 4 and 6 points give 4.
    if (body.FrameCount() < 2) return 0;
    int n = body.GetFrame(0) ? int(body.GetFrame(0)->points.size()) : 0;
    for (int i = 1; i < body.FrameCount(); ++i) {
        const Frame *f = body.GetFrame(i);
        n = std::min(n, f ? int(f->points.size()) : 0);
    }
    return n >= 2 ? n : 0;
}

// P1 to P2 runs along one side line from a frame to the next, and P3 to P4 comes back along the
// next side line.
struct FlatQuad
{
    Vector3d P1, P2, P3, P4, N;
};

std::vector<FlatQuad> flatQuads(const Body &body)
{
    std::vector<FlatQuad> quads;
    const int points = usableSidePoints(body);
    if (!points) return quads;
    // Gives (points - 1) * (frames - 1) quads: 4 points on 3 frames make 6.
    for (int k = 1; k < points; ++k)
        for (int i = 0; i + 1 < body.FrameCount(); ++i) {
            const Frame *a = body.GetFrame(i), *b = body.GetFrame(i + 1);
            FlatQuad q;
            q.P1.Set(a->position.x, a->points[k - 1].y, a->points[k - 1].z);
            q.P2.Set(b->position.x, b->points[k - 1].y, b->points[k - 1].z);
            q.P3.Set(b->position.x, b->points[k].y, b->points[k].z);
            q.P4.Set(a->position.x, a->points[k].y, a->points[k].z);
            // The cross product of the diagonals still gives a direction when one edge shrinks to
            // a point, as at a pointed nose. For the unit square (0,0,0), (1,0,0), (1,1,0),
            // (0,1,0) it is (1,1,0) x (-1,1,0) = (0,0,2), so N is +z.
            q.N = unit((q.P3 - q.P1).cross(q.P4 - q.P2));
            quads.push_back(q);
        }
    return quads;
}

void quad(GLRecorder &list, const Vector3d &n, const Vector3d &a, const Vector3d &b, const Vector3d &c,
          const Vector3d &d)
{
    list.begin(GL_QUADS);
    list.normal(n);
    list.vertex(a);
    list.vertex(b);
    list.vertex(c);
    list.vertex(d);
    list.end();
}

// Row-major (i along, j around) grid of right-half surface points.
class Grid
{
public:
    // Counts are intervals, so there is one more point each way: Grid(3, 4) holds 4 * 5 = 20
    // points.
    Grid(int along, int around) : m_Around(around), m_Points(size_t(along + 1) * size_t(around + 1)) {}
    // In Grid(3, 4), at(2, 1) is element 2 * 5 + 1 = 11. Indices are not checked; i may reach
    // along and j may reach around.
    Vector3d &at(int i, int j) { return m_Points[size_t(i) * size_t(m_Around + 1) + size_t(j)]; }

private:
    int m_Around;
    std::vector<Vector3d> m_Points;
};

// Records nx strips per half, each with nh + 1 vertex pairs between rows i and i + 1. No normals
// are recorded, and both halves use the same vertex order.
void meshStrips(GLRecorder &list, Grid &G, int nx, int nh)
{
    for (int mirror = 0; mirror < 2; ++mirror)
        for (int i = 0; i < nx; ++i) {
            list.begin(GL_QUAD_STRIP);
            for (int j = 0; j <= nh; ++j) {
                list.vertex(mirror ? mirrored(G.at(i, j)) : G.at(i, j));
                list.vertex(mirror ? mirrored(G.at(i + 1, j)) : G.at(i + 1, j));
            }
            list.end();
        }
}

// Three pairs make six vertices and two normals; normals[m] belongs to the pair at 2m + 2 and 2m +
// 3.
struct FlatStrip
{
    std::vector<Vector3d> vertices;
    std::vector<Vector3d> normals; // one per pair after the first
};

} // namespace

// Both recorders get the same corners, so the outline lies exactly on the edges of the shaded
// faces.
void RecordFlatBody(const Body &body, const BodyDrawStyle &style, GLRecorder &shaded, GLRecorder &outline)
{
    const std::vector<FlatQuad> quads = flatQuads(body);

    surfaceColour(shaded, body.color, style.alphaChannel);
    shaded.enable(GL_DEPTH_TEST);
    shaded.enable(GL_POLYGON_OFFSET_FILL);
    shaded.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Pushes the filled faces slightly back in depth, so that lines drawn at the same place are
    // not hidden by them.
    shaded.polygonOffset(1.0, 1.0);
    shaded.disable(GL_LINE_STIPPLE);
    shaded.lineWidth(1.0);
    for (const FlatQuad &q : quads) quad(shaded, q.N, q.P1, q.P2, q.P3, q.P4);
    // The corners are taken from P4 to P1 to undo the reversal of winding caused by mirroring.
    for (const FlatQuad &q : quads)
        quad(shaded, mirrored(q.N), mirrored(q.P4), mirrored(q.P3), mirrored(q.P2), mirrored(q.P1));
    shaded.disable(GL_POLYGON_OFFSET_FILL);
    shaded.disable(GL_BLEND);

    outline.enable(GL_DEPTH_TEST);
    outline.enable(GL_LINE_STIPPLE);
    // Faces are drawn as their edges. The recording does not restore the fill mode, so it is still
    // GL_LINE afterwards.
    outline.polygonMode(GL_FRONT_AND_BACK, GL_LINE);
    outline.lineWidth(style.outline.width);
    outline.lineStipple(1, StipplePattern(style.outline.style));
    outline.color(style.outline.color);
    for (const FlatQuad &q : quads) quad(outline, q.N, q.P1, q.P2, q.P3, q.P4);
    for (const FlatQuad &q : quads) {
        const Vector3d a = mirrored(q.P1), b = mirrored(q.P2), c = mirrored(q.P3), d = mirrored(q.P4);
        quad(outline, unit((c - a).cross(d - b)), d, c, b, a);
    }
    outline.disable(GL_LINE_STIPPLE);
}

void RecordNurbsBody(const Body &body, int intervalsAlong, int intervalsAround, const BodyDrawStyle &style,
                     GLRecorder &shaded, GLRecorder &outline)
{
    // Clamping keeps the divisions by nu and nv below valid and bounds the size of the grid.
    const int nu = std::clamp(intervalsAlong, 1, MaxBodyIntervalsAlong);
    const int nv = std::clamp(intervalsAround, MinBodyIntervalsAround, MaxBodyIntervalsAround);
    const bool drawable = usableSidePoints(body) > 0;

    Grid G(nu, nv);
    if (drawable)
        for (int i = 0; i <= nu; ++i)
            for (int j = 0; j <= nv; ++j) body.GetPoint(double(i) / nu, double(j) / nv, true, G.at(i, j));

    // Blending is also skipped for a fully opaque colour, where it would not change the result.
    surfaceColour(shaded, body.color, style.alphaChannel && body.color.alpha() < 255);
    shaded.enable(GL_DEPTH_TEST);
    shaded.enable(GL_POLYGON_OFFSET_FILL);
    shaded.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    shaded.polygonOffset(1.0, 1.0);
    if (drawable)
        for (int mirror = 0; mirror < 2; ++mirror)
            for (int i = 0; i < nu; ++i) {
                shaded.begin(GL_QUAD_STRIP);
                for (int j = 0; j <= nv; ++j) {
                    // The normal at pair j comes from the cell between j - 1 and j. Pair 0 has no
                    // such cell and borrows that of pair 1.
                    const int jq = std::max(j, 1);
                    const Vector3d D1 = G.at(i + 1, jq - 1) - G.at(i, jq);
                    const Vector3d D2 = G.at(i, jq - 1) - G.at(i + 1, jq);
                    // Equals the diagonal product in flatQuads for the same corner order, as both
                    // differences have their signs turned.
                    const Vector3d N = unit(D2.cross(D1));
                    if (!mirror) {
                        shaded.normal(N);
                        shaded.vertex(G.at(i, j));
                        shaded.vertex(G.at(i + 1, j));
                    } else {
                        // The pair is swapped, row i + 1 first, so that the mirrored strip keeps a
                        // consistent winding.
                        shaded.normal(mirrored(N));
                        shaded.vertex(mirrored(G.at(i + 1, j)));
                        shaded.vertex(mirrored(G.at(i, j)));
                    }
                }
                shaded.end();
            }
    // The recording ends with depth testing off, while RecordFlatBody leaves it on; what is drawn
    // next starts from that state.
    shaded.disable(GL_DEPTH_TEST);
    shaded.disable(GL_POLYGON_OFFSET_FILL);
    shaded.disable(GL_BLEND);

    outline.lineWidth(style.outline.width);
    outline.enable(GL_LINE_STIPPLE);
    outline.lineStipple(1, StipplePattern(style.outline.style));
    outline.color(style.outline.color);
    if (drawable) {
        // Each half hoop has nv points, so nv = 5 steps v by 0.25. This needs nv above 1, or the
        // division would be by zero.
        const double dv = 1.0 / (nv - 1);
        Vector3d P;
        for (int k = 0; k < body.FrameCount(); ++k) {
            // Turns the frame's x position into the curve parameter, so that the hoop lies on the
            // smooth surface at that station.
            const double u = body.GetU(body.GetFrame(k)->position.x);
            for (bool right : {true, false}) {
                outline.begin(GL_LINE_STRIP);
                for (int j = 0; j < nv; ++j) {
                    // Rounding may carry the last j * dv just past 1, hence the limit.
                    body.GetPoint(u, std::min(1.0, j * dv), right, P);
                    outline.vertex(P);
                }
                outline.end();
            }
        }
        // Two lengthwise lines along the edges of the v range, sampled on the right side in nv
        // steps.
        for (double v : {0.0, 1.0}) {
            outline.begin(GL_LINE_STRIP);
            for (int i = 0; i <= nv; ++i) {
                body.GetPoint(double(i) / nv, v, true, P);
                outline.vertex(P);
            }
            outline.end();
        }
    }
    outline.disable(GL_LINE_STIPPLE);
}

// Keeps (nx + 1) * (nh + 1) within MaxBodyMeshGrid. nx is limited first, to leave room for at
// least two points around. If the limit were 100, a request for 80 by 30 would give nx = 49 and nh
// = 100 / 50 - 1 = 1, which is exactly 100 points.
void BodyMeshCounts(int nxPanels, int nhPanels, int &nx, int &nh)
{
    // Bodies from files may ask for any counts; the grid keeps its size.
    nx = std::clamp(nxPanels, 1, MaxBodyMeshGrid / 2 - 1);
    nh = std::clamp(nhPanels, 1, MaxBodyMeshGrid / (nx + 1) - 1);
}

// Both recorders get the same geometry, one as coloured lines and one as faces in the background
// colour. Drawn together, the offset faces hide the mesh lines behind them.
void RecordBodyMesh(Body &body, const BodyDrawStyle &style, GLRecorder &lines, GLRecorder &filled)
{
    auto header = [&style](GLRecorder &list, bool fill) {
        list.disable(GL_LINE_STIPPLE);
        list.enable(GL_DEPTH_TEST);
        if (fill) {
            list.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
            list.enable(GL_POLYGON_OFFSET_FILL);
            list.polygonOffset(1.0, 1.0);
            list.color(style.background);
        } else {
            list.polygonMode(GL_FRONT_AND_BACK, GL_LINE);
            list.color(style.vlmColor);
        }
        list.lineWidth(1.0);
    };
    header(lines, false);
    header(filled, true);

    if (body.bodyType == Body::NURBS && usableSidePoints(body)) {
        int nx, nh;
        BodyMeshCounts(body.nxPanels, body.nhPanels, nx, nh);
        // Called before XPanelPos is read, as the rows below come from that list.
        body.SetPanelPositions();
        const std::vector<double> &rows = body.XPanelPos;
        const int stored = int(rows.size()) - 1;
        Grid G(nx, nh);
        for (int i = 0; i <= nx; ++i) {
            // Thinned rows keep the stored bunching.
            const int r = stored == nx ? i : int(std::lround(double(i) * stored / nx));
            // With 7 stored intervals and nx = 3, rows 0, 2, 5 and 7 are used, so both ends are
            // kept. With fewer than two stored positions the rows are spaced evenly.
            const double u = stored >= 1 ? rows[size_t(std::clamp(r, 0, stored))] : double(i) / nx;
            for (int j = 0; j <= nh; ++j) body.GetPoint(u, double(j) / nh, true, G.at(i, j));
        }
        meshStrips(lines, G, nx, nh);
        meshStrips(filled, G, nx, nh);
    } else if (body.bodyType == Body::FlatPanels && usableSidePoints(body)) {
        const int points = usableSidePoints(body);
        // Point on side line j at fraction t between frames k - 1 and k. For frames at x = 0.2 and
        // 0.6, t = 0.25 gives 0.75 * 0.2 + 0.25 * 0.6 = 0.3.
        auto at = [&body](int k, int j, double t) {
            const Frame *a = body.GetFrame(k - 1), *b = body.GetFrame(k);
            const Vector3d &p = a->points[j], &q = b->points[j];
            return Vector3d((1 - t) * a->position.x + t * b->position.x, (1 - t) * p.y + t * q.y,
                            (1 - t) * p.z + t * q.z);
        };
        std::vector<FlatStrip> strips;
        // Points of a strip always run from side line j to j + 1, so that both halves hold the
        // very same numbers; the right half takes them in reverse.
        auto strip = [&](int k, double t1, double t2, int j, int hoops, bool mirror) {
            const Vector3d A = at(k, j, t1), B = at(k, j, t2);
            const Vector3d A2 = at(k, j + 1, t1), B2 = at(k, j + 1, t2);
            std::vector<Vector3d> pairs;
            pairs.push_back(A);
            pairs.push_back(B);
            for (int m = 1; m <= hoops; ++m) {
                const double sf = double(m) / hoops;
                pairs.push_back(A * (1 - sf) + A2 * sf);
                pairs.push_back(B * (1 - sf) + B2 * sf);
            }
            FlatStrip s;
            const size_t n = pairs.size() / 2;
            for (size_t m = 0; m < n; ++m) {
                // For three pairs the left half takes 0, 1, 2 and the right half 2, 1, 0. The
                // mirroring and the reversal together make the normals of the two halves mirror
                // images.
                const size_t q = mirror ? m : n - 1 - m;
                const Vector3d C = mirror ? mirrored(pairs[2 * q]) : pairs[2 * q];
                const Vector3d D = mirror ? mirrored(pairs[2 * q + 1]) : pairs[2 * q + 1];
                if (m > 0) {
                    // These references point into s.vertices, so the normal must be computed
                    // before the push_back calls below, which may move the storage.
                    const Vector3d &Cp = s.vertices[s.vertices.size() - 2], &Dp = s.vertices.back();
                    s.normals.push_back(unit((Cp - D).cross(Dp - C)));
                }
                s.vertices.push_back(C);
                s.vertices.push_back(D);
            }
            strips.push_back(std::move(s));
        };
        // A count of zero would divide by zero in strip, and a huge one would flood the lists.
        auto hoopsOf = [&body](int j) { return std::clamp(body.hPanels[j], 1, 1000); };
        // Limits k so that the index k - 1 into xPanels stays below MaxFrames.
        const int frames = std::min(body.FrameCount(), int(Body::MaxFrames));
        for (int pass = 0; pass < 2; ++pass) {
            const bool left = pass == 0;
            for (int k = 1; k < frames; ++k) {
                const int nxk = std::clamp(body.xPanels[k - 1], 1, 1000);
                for (int l = 0; l < nxk; ++l) {
                    // Neighbouring strips share a fraction: with nxk = 4, l = 1 spans 0.25 to 0.5
                    // and l = 2 starts at 0.5.
                    const double t1 = double(l) / nxk, t2 = double(l + 1) / nxk;
                    // strip also reads side line j + 1, so 5 points allow j from 0 to 3.
                    const int last = std::min(points, int(Body::MaxSideLines)) - 2;
                    if (left)
                        for (int j = 0; j <= last; ++j) strip(k, t1, t2, j, hoopsOf(j), true);
                    else
                        for (int j = last; j >= 0; --j) strip(k, t1, t2, j, hoopsOf(j), false);
                }
            }
        }
        // The strips are computed once and replayed into both lists, which keeps lines and faces
        // exactly aligned.
        for (GLRecorder *list : {&lines, &filled}) {
            for (const FlatStrip &s : strips) {
                list->begin(GL_QUAD_STRIP);
                list->vertex(s.vertices[0]);
                list->vertex(s.vertices[1]);
                for (size_t m = 0; m < s.normals.size(); ++m) {
                    list->normal(s.normals[m]);
                    list->vertex(s.vertices[2 * m + 2]);
                    list->vertex(s.vertices[2 * m + 3]);
                }
                list->end();
            }
        }
    }
    lines.disable(GL_LINE_STIPPLE);
    filled.disable(GL_LINE_STIPPLE);
}

