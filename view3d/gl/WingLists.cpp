/*
 * Records a wing into two recorders: filled skins and tip patches into surface, then contours,
 * edges and flap hinges into outline. The skin pass has to come first, because it stores the root
 * points where the body cuts the wing, and the contour pass replays those points instead of asking
 * the body again. Skins and tip patches share one table of chord stations, and tau runs from 0 at
 * the A end of a surface to 1 at its B end.
 */
#include "view3d/gl/WingLists.h"

#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/Panel.h"
#include "plane/Surface.h"
#include "plane/Wing.h"

#include <algorithm>
#include "view3d/gl/GLGeometry.h"

#include <cmath>

double WingStation(int l)
{
    static const double asinh25 = std::asinh(25.0);
    // Maps l = 0, 25 and 50 to 0, 0.5 and 1. The first step is about 0.005 of the chord and the
    // one after l = 25 about 0.113, so the points gather where the foil curves most.
    return 0.5 * (std::asinh(double(l - 25)) / asinh25 + 1.0);
}

namespace {

// Unscoped, so that a value converts by itself to the number the Surface calls take for the side.
enum Skin { Upper = 1, Lower = -1 };

// Where the segment from the outer point to the inner one meets the body; the skin's own point
// when the body reports no hit, so nothing unwritten is ever drawn.
Vector3d cutAtBody(const Body &body, const Vector3d &A, const Vector3d &B, bool right, const Vector3d &own)
{
    Vector3d I = own;
    // A hit counts only when all three coordinates are finite; otherwise the surface stays uncut
    // at this station.
    if (body.Intersect(A, B, I, right) && std::isfinite(I.x) && std::isfinite(I.y) && std::isfinite(I.z))
        return I;
    return own;
}

} // namespace

void RecordWingGeometry(const Surface *surfaces, int count, const QColor &color, bool isFin, const Body *body,
                        const WingDrawStyle &style, GLRecorder &surface, GLRecorder &outline)
{
    // With no surfaces the loops are skipped, but the state changes are still recorded in both
    // lists.
    if (!surfaces) count = 0;
    double x[WingStations];
    // Computed once, so that the skins and the tip patches that close them use identical chord
    // fractions and meet without gaps.
    for (int l = 0; l < WingStations; ++l) x[l] = WingStation(l);
    // Root points as cut by the body: upper skin at 0..50, lower skin at 51..101.
    Vector3d clipA[2 * WingStations], clipB[2 * WingStations];

    if (style.alphaChannel) {
        surface.color(color.redF(), color.greenF(), color.blueF(), color.alphaF());
        surface.enable(GL_BLEND);
        surface.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        surface.color(color);
        surface.disable(GL_BLEND);
    }
    surface.enable(GL_DEPTH_TEST);
    surface.enable(GL_POLYGON_OFFSET_FILL);
    surface.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Pushes the filled polygons slightly back in depth, so that lines drawn on the same surface
    // are not hidden by it.
    surface.polygonOffset(1.0, 1.0);

    for (Skin skin : {Upper, Lower}) {
        const int offset = skin == Upper ? 0 : WingStations;
        for (int s = 0; s < count; ++s) {
            const Surface &S = surfaces[s];
            const bool cut = body && S.isRoot;
            surface.begin(GL_QUAD_STRIP);
            for (int l = 0; l < WingStations; ++l) {
                Vector3d PA, PB, N, NA;
                S.GetSurfacePointAndNormal(x[l], x[l], 0.0, PA, NA, skin);
                // The pair of vertices shares the normal found at tau 1. It is taken before any
                // cut, so moving a root point onto the body does not change the shading.
                S.GetSurfacePointAndNormal(x[l], x[l], 1.0, PB, N, skin);
                // The body lies at the B end of the left root surface and at the A end of the
                // right one. Only that end moves, and its new position is kept for the contours.
                if (cut && S.isLeft) {
                    PB = cutAtBody(*body, PA, PB, false, PB);
                    clipB[offset + l] = PB;
                } else if (cut) {
                    PA = cutAtBody(*body, PA, PB, true, PA);
                    clipA[offset + l] = PA;
                }
                surface.normal(N);
                surface.vertex(PA);
                surface.vertex(PB);
            }
            surface.end();
        }
    }

    for (int s = 0; s < count; ++s) {
        const Surface &S = surfaces[s];
        // Closes one end of a surface with a strip that zigzags between the upper and lower skin
        // at each station. A single flat normal serves the whole patch.
        auto patch = [&](int strip, bool sideA, double tau, bool leftHanded) {
            PanelCorners c;
            S.GetPanelCorners(strip, 0, PanelLowerSkin, c);
            const Vector3d Ll = sideA ? c.LA : c.LB;
            const Vector3d Tl = sideA ? c.TA : c.TB;
            S.GetPanelCorners(strip, 0, PanelUpperSkin, c);
            const Vector3d Lu = sideA ? c.LA : c.LB;
            const Vector3d Tu = sideA ? c.TA : c.TB;
            // V1 and V2 are the diagonals of the end quad of chordwise panel 0, so their cross
            // product is perpendicular to that end. Swapping the operands reverses it, which lets
            // the left and right tips face opposite ways.
            const Vector3d V1 = Tl - Lu, V2 = Ll - Tu;
            Vector3d N = leftHanded ? V2.cross(V1) : V1.cross(V2);
            N.Normalize();
            surface.begin(GL_QUAD_STRIP);
            surface.normal(N);
            for (int l = 0; l < WingStations; ++l) {
                Vector3d P;
                S.GetSurfacePoint(x[l], x[l], tau, P, Upper);
                surface.vertex(P);
                S.GetSurfacePoint(x[l], x[l], tau, P, Lower);
                surface.vertex(P);
            }
            surface.end();
        };
        if (S.isTipLeft) patch(0, true, 0.0, true);
        // A fin standing on a body ends on it: no patch at its outer end.
        if (S.isTipRight && !(isFin && body)) patch(S.NY - 1, false, 1.0, false);
    }
    // Switches off what was enabled above, so these states do not carry over into whatever is
    // drawn after the list.
    surface.disable(GL_DEPTH_TEST);
    surface.disable(GL_POLYGON_OFFSET_FILL);
    surface.disable(GL_BLEND);

    outline.polygonMode(GL_FRONT, GL_LINE);
    outline.enable(GL_LINE_STIPPLE);
    outline.lineStipple(1, StipplePattern(style.outline.style));
    outline.color(style.outline.color);
    outline.lineWidth(style.outline.width);
    for (int s = 0; s < count; ++s) {
        const Surface &S = surfaces[s];
        // At most one of the two flags is true for a surface, since they differ in isLeft. Both
        // use the condition under which the skin pass filled the matching clip array, so no
        // unfilled point is replayed.
        const bool cutA = body && S.isRoot && !S.isLeft;
        const bool cutB = body && S.isRoot && S.isLeft;
        auto contour = [&](double tau, Skin skin, bool uniform, const Vector3d *clip) {
            outline.begin(GL_LINE_STRIP);
            for (int l = 0; l < WingStations; ++l) {
                if (clip) {
                    outline.vertex(clip[l]);
                } else {
                    // The uniform spacing also ends at 1, since the last l is 50. Its first step
                    // is 0.02, against about 0.005 in the table.
                    const double xl = uniform ? l / 50.0 : x[l];
                    Vector3d P;
                    S.GetSurfacePoint(xl, xl, tau, P, skin);
                    outline.vertex(P);
                }
            }
            outline.end();
        };
        contour(0.0, Upper, false, cutA ? clipA : nullptr);
        contour(0.0, Lower, true, cutA ? clipA + WingStations : nullptr);
        contour(1.0, Upper, false, cutB ? clipB : nullptr);
        contour(1.0, Lower, false, cutB ? clipB + WingStations : nullptr);
    }
    // Draws one straight line per surface on the mean surface, from the A side of its first strip
    // to the B side of its last. A negative l stands for the last chordwise panel, NX - 1, which
    // is looked up for each surface because NX is a member of the surface. Panel 0 lies at the
    // trailing edge.
    auto edge = [&](int l, bool leading) {
        for (int s = 0; s < count; ++s) {
            const Surface &S = surfaces[s];
            outline.begin(GL_LINES);
            PanelCorners c;
            S.GetPanelCorners(0, l < 0 ? S.NX - 1 : l, PanelMeanSurface, c);
            outline.vertex(leading ? c.LA : c.TA);
            S.GetPanelCorners(S.NY - 1, l < 0 ? S.NX - 1 : l, PanelMeanSurface, c);
            outline.vertex(leading ? c.LB : c.TB);
            outline.end();
        }
    };
    edge(-1, true);
    edge(0, false);
    for (bool trailing : {true, false}) {
        for (int s = 0; s < count; ++s) {
            const Surface &S = surfaces[s];
            if (!S.foilA || !S.foilB) continue;
            // A hinge line needs a flap of the same kind on both end foils, as each foil supplies
            // one end of the line.
            const bool flaps = trailing ? S.foilA->teFlap && S.foilB->teFlap : S.foilA->leFlap && S.foilB->leFlap;
            if (!flaps) continue;
            // Hinge positions are in percent of the chord, while GetSurfacePoint takes a fraction:
            // 75 becomes 0.75.
            const double hA = (trailing ? S.foilA->teXHinge : S.foilA->leXHinge) / 100.0;
            const double hB = (trailing ? S.foilB->teXHinge : S.foilB->leXHinge) / 100.0;
            for (Skin skin : {Upper, Lower}) {
                Vector3d P;
                outline.begin(GL_LINES);
                S.GetSurfacePoint(hA, hA, 0.0, P, skin);
                outline.vertex(P);
                S.GetSurfacePoint(hB, hB, 1.0, P, skin);
                outline.vertex(P);
                outline.end();
            }
        }
    }
    outline.disable(GL_LINE_STIPPLE);
}

void RecordWingGeometry(const Wing &wing, const Body *body, const WingDrawStyle &style, GLRecorder &surface,
                        GLRecorder &outline)
{
    // Keeps a negative or oversized count from driving the loops outside the first MaxSurfaces
    // entries.
    const int count = std::clamp(wing.surfaceCount, 0, Wing::MaxSurfaces);
    RecordWingGeometry(wing.surfaces, count, wing.color, wing.isFin, body, style, surface, outline);
}

