/*
 * Turns wing results into vertices, colours and line state stored in a GLRecorder. The line
 * builders share one path: record the style, scale coefficients into lengths, drop points that are
 * not finite, write the segments, then switch stippling off. Lifting-line points are read by
 * station from index 1, with geometry interpolated along the span; the other methods are read by
 * strip through forEachStrip, which pairs wing surfaces with the point's running index. Cp colours
 * need two steps in order: a node map is averaged first, then RecordCpColors looks up each corner
 * in it. The functions keep no state between calls, so whatever must persist is in the recorder or
 * the map.
 */
#include "view3d/gl/ResultLists.h"

#include "core/MathConstants.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "plane/Panel.h"
#include "plane/WOpp.h"
#include "plane/Wing.h"
#include "view3d/gl/GLGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// a / b, or 0 when the quotient would not be finite (a zero span, chord or area from a file).
double ratio(double a, double b)
{
    // The quotient is tested as well as the divisor, because two finite numbers can still
    // overflow: 1e300 / 1e-300 is infinite and returns 0.
    if (b == 0.0 || !std::isfinite(b)) return 0.0;
    const double r = a / b;
    return std::isfinite(r) ? r : 0.0;
}

bool finite(const Vector3d &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The style's width in pixels within the picker's rows: a style built from damaged data cannot
// ask for an absurd or overflowing width.
int PixelWidth(const LineStyle3D &style) { return std::clamp(style.width, 1, MaxLineWidth); }

// Stations a lifting-line point may be read at: 1 .. n − 1.
int stationLimit(const WOpp &opp) { return std::clamp(opp.StationCount, 0, WOpp::MaxStations + 1); }

// Strips a strip-method point may be read at, 0 .. n − 1.
int stripLimit(const WOpp &opp) { return std::clamp(opp.StationCount, 0, WOpp::MaxStations); }

// Clamped to the capacity of wing.surfaces, so an index below this count is valid; a negative
// count gives no surfaces.
int surfaceCount(const Wing &wing) { return std::clamp(wing.surfaceCount, 0, Wing::MaxSurfaces); }

// Calls f(surface index, strip in surface, running strip k) for the strips both the wing and the
// point have, in mesh order.
template <class F> void forEachStrip(const Wing &wing, const WOpp &opp, F f)
{
    // l restarts on each surface while k runs on, so l addresses the surface's geometry and k the
    // point's arrays. With surfaces of 10 and 12 strips and a StationCount of 15, the second
    // surface is visited for l = 0 .. 4 and k = 10 .. 14, then the return leaves both loops.
    const int limit = stripLimit(opp);
    int k = 0;
    for (int j = 0; j < surfaceCount(wing); ++j) {
        const Surface &s = wing.surfaces[j];
        for (int l = 0; l < std::max(0, s.NY); ++l) {
            if (k >= limit) return;
            f(j, l, k);
            ++k;
        }
    }
}

// Signed position as a fraction of the half span: 1.5 on a span of 6 gives 0.5. A zero span puts
// every station at 0.
double relativeSpan(const WOpp &opp, int i) { return ratio(2.0 * opp.SpanPos[i], opp.Span); }

// Only stippling is reset; the width, colour and polygon mode set by the style remain in force
// after the list.
void endList(GLRecorder &list) { list.disable(GL_LINE_STIPPLE); }

// Call this between begin(GL_LINES) and end, where each pair of vertices forms a separate line.
void segment(GLRecorder &list, const Vector3d &a, const Vector3d &b)
{
    list.vertex(a);
    list.vertex(b);
}

// Where along the chord a station's lift line stands. A strip that carries almost no lift has its
// centre of pressure chords away, or none; its line stays on the chord, at the nearer edge.
double chordFraction(double xcp) { return std::clamp(xcp, 0.0, 1.0); }

// The lift direction at angle of attack a tilted by the local dihedral d (radians).
Vector3d tiltedLift(double d, double a) { return {std::cos(d) * -std::sin(a), std::sin(d), std::cos(d) * std::cos(a)}; }

// One segment per station from its base to its tip, then a curve through the tips.
void stationArrows(GLRecorder &list, const std::vector<std::pair<Vector3d, Vector3d>> &arrows)
{
    // The two primitives need separate begin/end pairs, hence the collected vector. Stations the
    // caller dropped are simply absent, so the curve runs straight from one surviving tip to the
    // next.
    list.begin(GL_LINES);
    for (const auto &[P, T] : arrows) segment(list, P, T);
    list.end();
    list.begin(GL_LINE_STRIP);
    for (const auto &arrow : arrows) list.vertex(arrow.second);
    list.end();
}

} // namespace

void ApplyLineStyle(const LineStyle3D &style, GLRecorder &list)
{
    // These are recorded as state that holds until changed, so a caller wanting a different
    // pattern or width must record it after this call, as the lift arrow and the moment arcs do.
    list.enable(GL_LINE_STIPPLE);
    list.polygonMode(GL_FRONT, GL_LINE);
    list.lineStipple(1, StipplePattern(style.style));
    list.lineWidth(PixelWidth(style));
    list.color(style.color);
}

double DynamicPressure(const ForceReference &ref, const WOpp &opp)
{
    // A density of 1.225 at 10 m/s gives 61.25 Pa. An overflowing or NaN result becomes 0, which
    // shrinks the forces derived from it to nothing instead of spreading NaN into the vertices.
    const double q = 0.5 * ref.density * opp.QInf * opp.QInf;
    return std::isfinite(q) ? q : 0.0;
}

void RecordLiftForce(const WOpp &opp, const ForceReference &ref, double liftScale, const LineStyle3D &style,
                     GLRecorder &list)
{
    ApplyLineStyle(style, list);
    // Overrides the style just applied: the arrow is solid and three pixels wide, so only the
    // style's colour shows.
    list.lineStipple(1, 0xFFFF);
    list.lineWidth(3);
    const double qS = DynamicPressure(ref, opp) * ref.refArea;
    // With q = 61.25, an area of 2, CL = 0.5 and a scale of 10, qS is 122.5 and L is 122.5 · 0.5 ·
    // 10 / 500 = 1.225.
    double L = qS * opp.CL * liftScale / 500.0;
    if (!std::isfinite(L)) L = 0.0;
    const double a = FiniteAngle(opp.Alpha) * PI / 180.0;
    const Vector3d B(float(opp.XCP), float(opp.YCP), float(opp.ZCP));
    // The direction is at right angles to a stream along (cos a, 0, sin a), so the arrow leans
    // back as the angle of attack grows. A negative L points it the other way.
    const Vector3d T = B + Vector3d(-std::sin(a), 0.0, std::cos(a)) * L;
    if (finite(B) && finite(T)) {
        // The head strokes start at the tip and must run back towards the base, so their z step is
        // opposite to the sign of L. Their size is fixed and does not follow the arrow's length.
        const double h = L > 0.0 ? -0.012 : 0.012;
        list.begin(GL_LINES);
        segment(list, B, T);
        segment(list, T, T + Vector3d(0.008, 0.008, h));
        segment(list, T, T + Vector3d(-0.008, -0.008, h));
        list.end();
    }
    endList(list);
}

double ScaledMoment(double qS, double refLength, double coefficient, double liftScale)
{
    // The sign of the coefficient survives and later picks the direction of the arc. For qS =
    // 122.5, a length of 0.2, a coefficient of −0.1 and a scale of 10: 24.5 · −0.1 / 3 · 100 ≈
    // −81.7.
    const double m = qS * refLength * coefficient / 3.0 * (10.0 * liftScale);
    return std::isfinite(m) ? m : 0.0;
}

int ArcSteps(double scaledMoment)
{
    // The comparison is negated so that NaN enters the branch too: NaN and infinity give 0 steps,
    // a finite value of 1000 or more gives MaxArcSteps. The cast is reached only below that limit,
    // so it cannot overflow. It truncates: 81.7 becomes 81 steps, about 29°, and 1000 steps make
    // one full turn.
    const double n = std::fabs(scaledMoment);
    if (!(n < double(MaxArcSteps))) return std::isfinite(n) ? MaxArcSteps : 0;
    return int(n);
}

void RecordMomentArcs(const Wing &wing, const WOpp &opp, const ForceReference &ref, double liftScale,
                      const LineStyle3D &style, GLRecorder &list)
{
    ApplyLineStyle(style, list);
    // Replaces the width recorded by the style with twice its clamped value.
    list.lineWidth(2 * PixelWidth(style));
    const double R = wing.planformSpan / 4.0;
    const double qS = DynamicPressure(ref, opp) * ref.refArea;

    // Pitch goes with the chord and roll with the span, as the coefficients are defined.
    struct Arc
    {
        double moment;
        int plane; // 0 x-z, 1 y-z, 2 x-y
    };
    const Arc arcs[3] = {{ScaledMoment(qS, ref.refChord, opp.GCm, liftScale), 0},
                         {ScaledMoment(qS, ref.refSpan, opp.GRm, liftScale), 1},
                         {ScaledMoment(qS, ref.refSpan, opp.GYm, liftScale), 2}};
    for (const Arc &arc : arcs) {
        // A positive moment turns through negative angles. In the x-z plane with 81 steps the arc
        // starts at (R, 0, 0) and ends near z = −0.49 R.
        const double s = arc.moment > 0.0 ? -1.0 : 1.0;
        const int n = ArcSteps(arc.moment);
        // The negative radius makes the x-y arc start on the −x side; the other two start on the
        // positive side of their first axis.
        const double rho = arc.plane == 2 ? -R : R;
        auto point = [&](double theta, double radius) {
            const double c = radius * std::cos(theta), d = radius * std::sin(theta);
            switch (arc.plane) {
            case 0: return Vector3d(c, 0.0, d);
            case 1: return Vector3d(0.0, c, d);
            default: return Vector3d(c, d, 0.0);
            }
        };
        list.begin(GL_LINE_STRIP);
        // The end point is included, so n steps give n + 1 vertices. With n = 0 there is one
        // vertex and no visible arc, but the head below is still recorded at the start point.
        for (int i = 0; i <= n; ++i) list.vertex(point(s * i * PI / 500.0, rho));
        list.end();

        const double tn = s * n * PI / 500.0;
        // h carries the direction of travel: s reverses it with the sign of the moment, and the
        // x-y arc needs another reversal because its radius is negative. Changing the sign of rho
        // without changing this one would turn the head round.
        const double h = (arc.plane == 2 ? -0.03 : 0.03) * s;
        const Vector3d E = point(tn, rho);
        // Back along the direction of travel, in the arc's plane coordinates.
        const double du = h * std::sin(tn), dv = -h * std::cos(tn);
        auto planar = [&](double u, double v) {
            switch (arc.plane) {
            case 0: return Vector3d(u, 0.0, v);
            case 1: return Vector3d(0.0, u, v);
            default: return Vector3d(u, v, 0.0);
            }
        };
        list.begin(GL_LINES);
        // Each stroke goes 0.03 sideways along the radius and 0.03 back along the tangent, giving
        // barbs at 45° whatever the radius.
        segment(list, E, point(tn, rho - 0.03) + planar(du, dv));
        segment(list, E, point(tn, rho + 0.03) + planar(du, dv));
        list.end();
    }
    endList(list);
}

void RecordLiftLine(const Wing &wing, const WOpp &opp, const ForceReference &ref, double liftScale,
                    const LineStyle3D &style, GLRecorder &list)
{
    ApplyLineStyle(style, list);
    const double a = FiniteAngle(opp.Alpha) * PI / 180.0;
    const double q = DynamicPressure(ref, opp);
    if (opp.Method == AnalysisMethod::LLT) {
        std::vector<std::pair<Vector3d, Vector3d>> arrows;
        const int n = stationLimit(opp);
        // Station 0 is skipped, and stationLimit keeps i within the station arrays.
        for (int i = 1; i < n; ++i) {
            const double r = relativeSpan(opp, i);
            const double c = opp.Chord[i], xcp = chordFraction(opp.LocalXCP[i]);
            double y = 0.0, z = 0.0;
            wing.SurfaceYZAt(xcp, opp.SpanPos[i], y, z, 0);
            const Vector3d P(wing.OffsetAt(r) + xcp * c, y, z);
            // With a chord and MAC of 0.2, Cl = 0.5, q = 61.25 and a scale of 10, the length is
            // 6.125 / 0.2 · 10 / 1000 ≈ 0.31. A zero MAC gives length 0, so the tip falls on the
            // base and the station still takes part in the curve.
            const double M = ratio(c * opp.Cl[i] * q, opp.MAC) * liftScale / 1000.0;
            // The dihedral is negated before tilting: a returned value of +5° leans the arrow
            // towards −y, with a y component of about −0.087 per unit length.
            const Vector3d T = P + tiltedLift(-wing.DihedralAt(r) * PI / 180.0, a) * M;
            if (finite(P) && finite(T)) arrows.emplace_back(P, T);
        }
        stationArrows(list, arrows);
    } else {
        // Tips are kept by surface because the curves can only be recorded after the GL_LINES pair
        // around the strip loop has been closed.
        std::vector<std::vector<Vector3d>> perSurface(size_t(surfaceCount(wing)));
        list.begin(GL_LINES);
        forEachStrip(wing, opp, [&](int j, int l, int k) {
            const Surface &s = wing.surfaces[j];
            Vector3d P;
            s.GetLeadingPoint(l, P);
            P.x += s.GetStripChord(l) * chordFraction(opp.LocalXCP[k]);
            // StripForce is a vector and already carries its direction, so M is only a scale and
            // no tilt by alpha or dihedral is applied here. The wing's own MAC is used, where the
            // lifting-line branch uses the point's.
            const double M = ratio(ratio(opp.Chord[k], opp.StripArea[k]), wing.MAC) * liftScale / 1000.0;
            const Vector3d T = P + opp.StripForce[k] * M;
            // Testing T is enough: a component of P that is not finite makes the same component of
            // T not finite.
            if (!finite(T)) return;
            segment(list, P, T);
            perSurface[size_t(j)].push_back(T);
        });
        list.end();
        for (size_t j = 0; j < perSurface.size(); ++j) {
            const auto &pts = perSurface[j];
            list.begin(GL_LINE_STRIP);
            for (const Vector3d &T : pts) list.vertex(T);
            list.end();
            // Closes the gap between the last tip of one surface and the first tip of the next
            // when they are joined. A surface may have no tips if the strip limit was reached or
            // its points were dropped, so both ends are checked before back() and front(). The
            // index test must precede the access to j + 1.
            if (wing.surfaces[j].joinNext && j + 1 < perSurface.size() && !pts.empty()
                && !perSurface[j + 1].empty()) {
                list.begin(GL_LINES);
                segment(list, pts.back(), perSurface[j + 1].front());
                list.end();
            }
        }
    }
    endList(list);
}

void RecordTransitions(const Wing &wing, const WOpp &opp, const LineStyle3D &top, const LineStyle3D &bottom,
                       GLRecorder &topList, GLRecorder &bottomList)
{
    // The two sides go to separate recorders, each with its own style and closing state. xtr is
    // indexed by station in the lifting-line branch and by running strip in the other.
    for (int side = 0; side < 2; ++side) {
        GLRecorder &list = side == 0 ? topList : bottomList;
        ApplyLineStyle(side == 0 ? top : bottom, list);
        const float *xtr = side == 0 ? opp.XTrTop : opp.XTrBot;
        if (opp.Method == AnalysisMethod::LLT) {
            list.begin(GL_LINE_STRIP);
            const int n = stationLimit(opp);
            if (n >= 2) {
                for (int i = 1; i < n; ++i) {
                    const double r = relativeSpan(opp, i);
                    double y = 0.0, z = 0.0;
                    wing.SurfaceYZAt(xtr[i], opp.SpanPos[i], y, z, 0);
                    const Vector3d P(wing.OffsetAt(r) + xtr[i] * opp.Chord[i], y, z);
                    if (finite(P)) list.vertex(P);
                }
            }
            list.end();
        } else {
            // The line strip is opened by the first strip visited, so a point without strips
            // records no primitive and end is called only for an open one. A fin starts a new line
            // at each change of surface; other wings get one line across all surfaces.
            int current = -1;
            bool open = false;
            forEachStrip(wing, opp, [&](int j, int, int k) {
                if (!open || (wing.isFin && j != current)) {
                    if (open) list.end();
                    list.begin(GL_LINE_STRIP);
                    open = true;
                }
                current = j;
                Vector3d P;
                wing.surfaces[j].GetSurfacePoint(xtr[k], xtr[k], wing.SegmentFractionAt(opp.SpanPos[k]), P,
                                                 side == 0 ? 1 : -1);
                if (finite(P)) list.vertex(P);
            });
            if (open) list.end();
        }
        endList(list);
    }
}

void RecordDragLines(const Wing &wing, const WOpp &opp, const ForceReference &ref, double dragScale,
                     bool induced, bool viscous, const LineStyle3D &inducedStyle, const LineStyle3D &viscousStyle,
                     GLRecorder &list)
{
    const double a = FiniteAngle(opp.Alpha) * PI / 180.0, b = FiniteAngle(ref.beta) * PI / 180.0;
    const double qS = DynamicPressure(ref, opp) * ref.refArea;
    // Both styles alternate within one list, so this is recorded again before each primitive. It
    // must stay outside begin/end, where GL does not accept changes of line width or stipple.
    auto styled = [&list](const LineStyle3D &s) {
        list.enable(GL_LINE_STIPPLE);
        list.polygonMode(GL_FRONT, GL_LINE);
        list.lineStipple(1, StipplePattern(s.style));
        list.lineWidth(PixelWidth(s));
        list.color(float(s.color.redF()), float(s.color.greenF()), float(s.color.blueF()));
    };
    // Per curve point: base, end of the induced part, end of the viscous part.
    struct Ends
    {
        Vector3d P, I, V;
        int surface;
    };
    std::vector<Ends> ends;
    // Records one span position and remembers its ends for the curves. A length that is not finite
    // counts as 0, so a bad induced value does not remove the viscous part; a bad base or end
    // point drops the whole position from both curves.
    auto add = [&](const Vector3d &P, const Vector3d &dir, double Li, double Lv, int surface) {
        if (!std::isfinite(Li)) Li = 0.0;
        if (!std::isfinite(Lv)) Lv = 0.0;
        const Vector3d I = P + dir * Li;
        // The viscous part is stacked on the induced part only when that is shown. With Li = 0.02
        // and Lv = 0.05, V lies 0.07 from the base with induced drag on and 0.05 with it off.
        const Vector3d V = induced ? P + dir * (Li + Lv) : P + dir * Lv;
        if (!finite(P) || !finite(I) || !finite(V)) return;
        if (induced) {
            styled(inducedStyle);
            list.begin(GL_LINES);
            segment(list, P, I);
            list.end();
        }
        if (viscous) {
            styled(viscousStyle);
            list.begin(GL_LINES);
            segment(list, induced ? I : P, V);
            list.end();
        }
        // Stored after the finite test, so the curve loop below can use the ends without checking
        // them again.
        ends.push_back({P, I, V, surface});
    };

    bool perSurface = false;
    if (opp.Method == AnalysisMethod::LLT) {
        const int n = stationLimit(opp);
        for (int i = 1; i < n; ++i) {
            const double r = relativeSpan(opp, i);
            double y = 0.0, z = 0.0;
            wing.SurfaceYZAt(1.0, opp.SpanPos[i], y, z, 0);
            const Vector3d P(wing.OffsetAt(r) + opp.Chord[i], y, z);
            const double d = wing.DihedralAt(r) * PI / 180.0;
            // In this branch the line follows alpha in the x-z plane, shortened by the cosine of
            // the dihedral; the sideslip angle is used only in the strip branch.
            const Vector3d e(std::cos(d) * std::cos(a), 0.0, std::cos(d) * std::sin(a));
            // For qS = 122.5, a chord equal to the MAC and a scale of 1, f is 24.5, so an induced
            // coefficient of 0.01 draws 0.245 long.
            const double f = ratio(qS * opp.Chord[i], opp.MAC) * dragScale / 5.0;
            add(P, e, f * opp.ICd[i], f * opp.PCd[i], 0);
        }
    } else {
        // Only a fin breaks its curves between surfaces; lifting-line points keep one curve
        // because they all carry surface 0.
        perSurface = wing.isFin;
        const Vector3d dir(std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), std::sin(a));
        forEachStrip(wing, opp, [&](int j, int l, int k) {
            Vector3d P;
            wing.surfaces[j].GetTrailingPoint(l, P);
            const double f = ratio(qS * opp.Chord[k], wing.MAC) * dragScale / 5.0;
            add(P, dir, f * opp.ICd[k], f * opp.PCd[k], j);
        });
    }

    // The curves come after all the segments, since a GL_LINE_STRIP cannot stay open while add
    // records its own primitives. The first pass joins the induced ends, the second the viscous
    // ends.
    for (int curve = 0; curve < 2; ++curve) {
        if ((curve == 0 && !induced) || (curve == 1 && !viscous)) continue;
        styled(curve == 0 ? inducedStyle : viscousStyle);
        int current = -1;
        bool open = false;
        for (const Ends &e : ends) {
            if (!open || (perSurface && e.surface != current)) {
                if (open) list.end();
                list.begin(GL_LINE_STRIP);
                open = true;
            }
            current = e.surface;
            list.vertex(curve == 0 ? e.I : e.V);
        }
        if (open) list.end();
    }
    endList(list);
}

void RecordDownwash(const Wing &wing, const WOpp &opp, double velocityScale, const LineStyle3D &style,
                    GLRecorder &list)
{
    ApplyLineStyle(style, list);
    const double a = FiniteAngle(opp.Alpha) * PI / 180.0;
    const double V = velocityScale / 100.0;
    if (opp.Method == AnalysisMethod::LLT) {
        std::vector<std::pair<Vector3d, Vector3d>> arrows;
        const int n = stationLimit(opp);
        for (int i = 1; i < n; ++i) {
            const double r = relativeSpan(opp, i);
            double y = 0.0, z = 0.0;
            wing.SurfaceYZAt(1.0, opp.SpanPos[i], y, z, 0);
            // The base is on the trailing edge, using the wing's interpolated chord rather than
            // the chord stored with the point.
            const Vector3d P(wing.OffsetAt(r) + wing.ChordAt(r), y, z);
            // The sign of the induced angle decides the side: Ai = −2° at 10 m/s with a velocity
            // scale of 100 gives w ≈ −0.35, an arrow against the lift direction.
            const double w = std::sin(opp.Ai[i] * PI / 180.0) * opp.QInf * V;
            const Vector3d T = P + tiltedLift(-wing.DihedralAt(r) * PI / 180.0, a) * w;
            if (finite(P) && finite(T)) arrows.emplace_back(P, T);
        }
        stationArrows(list, arrows);
    } else {
        const double ca = std::cos(a), sa = std::sin(a);
        list.begin(GL_LINES);
        forEachStrip(wing, opp, [&](int j, int l, int k) {
            Vector3d P;
            wing.surfaces[j].GetTrailingPoint(l, P);
            const double vy = opp.InducedVelocity[k].y, vz = opp.InducedVelocity[k].z;
            // The z velocity is tilted by alpha into x and z, while the y velocity is used as it
            // is; the x component of the induced velocity is not drawn.
            const Vector3d T(P.x - V * vz * sa, P.y + V * vy, P.z + V * vz * ca);
            if (!finite(P) || !finite(T)) return;
            segment(list, P, T);
            // Writing the arrow's y-z part as (A, B), the strokes end at −0.085 (A, B) ± 0.05 (B,
            // −A) from the tip: back along the arrow and to either side, in a plane of constant x.
            // The head therefore scales with the arrow. For A = 0 and B = −0.4 the ends are 0.034
            // above the tip and 0.02 to each side.
            segment(list, T, Vector3d(T.x, T.y - 0.085 * V * vy + 0.05 * V * vz * ca,
                                      T.z - 0.085 * V * vz * ca - 0.05 * V * vy));
            segment(list, T, Vector3d(T.x, T.y - 0.085 * V * vy - 0.05 * V * vz * ca,
                                      T.z - 0.085 * V * vz * ca + 0.05 * V * vy));
        });
        list.end();
    }
    endList(list);
}

// ---------------------------------------------------------------- Cp colours

int CpGroup(int position)
{
    // A position not named here returns −1, and both averaging functions skip such panels, so they
    // influence neither the node values nor the range.
    switch (position) {
    case PanelLowerSkin:
    case PanelMeanSurface: return 0;
    case PanelUpperSkin: return 1;
    case PanelBody: return 2;
    default: return -1;
    }
}

namespace {

// Compared with squared lengths, so two points match when they are less than about 0.032 mm apart.
constexpr double MatchDistance2 = 1.0e-9;

// Test every corner index with this before using it on nodes or on the map's arrays.
bool validNode(int n, int nodeCount) { return n >= 0 && n < nodeCount; }

// Until finishMap runs, the average arrays hold sums. Both searches fill the map in that form.
CpNodeMap emptyMap(int nodeCount)
{
    CpNodeMap map;
    for (int g = 0; g < 3; ++g) {
        map.average[g].assign(size_t(std::max(0, nodeCount)), 0.0);
        map.count[g].assign(size_t(std::max(0, nodeCount)), 0);
    }
    return map;
}

void finishMap(CpNodeMap &map)
{
    // Run this once per map, since a second pass would divide the averages again. Nodes without a
    // panel in a group keep 0.0 and stay out of min and max; if no node has one, min stays above
    // max and hasData() is false.
    for (int g = 0; g < 3; ++g) {
        for (size_t n = 0; n < map.average[g].size(); ++n) {
            if (map.count[g][n] == 0) continue;
            const double avg = map.average[g][n] / map.count[g][n];
            map.average[g][n] = avg;
            map.min = std::min(map.min, avg);
            map.max = std::max(map.max, avg);
        }
    }
}

// Limits the loop to panels that also have a Cp value: 800 panels with 600 values give 600.
// Negative counts give 0.
int usableCp(int panelCount, int cpCount) { return std::clamp(std::min(panelCount, cpCount), 0, WOpp::MaxPanels); }

// Cells a good deal wider than the match distance, so that a match lies in the cell of the
// corner or in one of its neighbours.
constexpr double CellSize = 1.0e-3;

bool cellOf(const Vector3d &p, int64_t c[3])
{
    const double v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        // floor, not truncation, keeps cells equally wide across zero: −0.0004 falls in cell −1
        // and 0.0004 in cell 0. The range test comes before the cast because converting an
        // out-of-range or NaN double to an integer is undefined.
        const double f = std::floor(v[i] / CellSize);
        if (!(std::fabs(f) < 1.0e6)) return false; // beyond ±1 km, or not finite: no match is possible
        c[i] = int64_t(f);
    }
    return true;
}

int64_t cellKey(int64_t x, int64_t y, int64_t z)
{
    return ((x + (1 << 21)) << 42) | ((y + (1 << 21)) << 21) | (z + (1 << 21));
}

} // namespace

CpNodeMap CpNodeAveragesAllPairs(const Vector3d *nodes, int nodeCount, const Panel *panels, int panelCount,
                                 const float *cp, int cpCount)
{
    CpNodeMap map = emptyMap(nodeCount);
    const int np = usableCp(panelCount, cpCount);
    for (int n = 0; n < nodeCount; ++n) {
        for (int p = 0; p < np; ++p) {
            const Panel &panel = panels[p];
            const int g = CpGroup(panel.position);
            if (g < 0 || !std::isfinite(cp[p])) continue;
            // A flag rather than a count, so a panel with two corners at the same place adds its
            // Cp to a node only once. The hashed search gets the same effect by removing
            // duplicates.
            bool touches = false;
            for (int c : {panel.nodeLA, panel.nodeTA, panel.nodeTB, panel.nodeLB})
                if (validNode(c, nodeCount) && (nodes[c] - nodes[n]).VSquare() < MatchDistance2) touches = true;
            if (!touches) continue;
            map.average[g][size_t(n)] += cp[p];
            map.count[g][size_t(n)] += 1;
        }
    }
    finishMap(map);
    return map;
}

CpNodeMap CpNodeAverages(const Vector3d *nodes, int nodeCount, const Panel *panels, int panelCount,
                         const float *cp, int cpCount)
{
    CpNodeMap map = emptyMap(nodeCount);
    std::unordered_map<int64_t, std::vector<int>> cells;
    cells.reserve(size_t(std::max(0, nodeCount)));
    // Nodes are filed by cell first, so each corner is compared only with nodes from nearby cells
    // instead of with all of them.
    for (int n = 0; n < nodeCount; ++n) {
        int64_t c[3];
        if (cellOf(nodes[n], c)) cells[cellKey(c[0], c[1], c[2])].push_back(n);
    }
    // Panels in ascending order, so that each node sums its panels in the same order as the
    // all-pairs search and the averages agree to the last bit.
    const int np = usableCp(panelCount, cpCount);
    std::vector<int> touched;
    for (int p = 0; p < np; ++p) {
        const Panel &panel = panels[p];
        const int g = CpGroup(panel.position);
        if (g < 0 || !std::isfinite(cp[p])) continue;
        touched.clear();
        for (int corner : {panel.nodeLA, panel.nodeTA, panel.nodeTB, panel.nodeLB}) {
            if (!validNode(corner, nodeCount)) continue;
            const Vector3d &P = nodes[corner];
            int64_t c[3];
            if (!cellOf(P, c)) continue;
            // A match can lie just across a cell boundary, so the corner's cell and its 26
            // neighbours are searched. The cell only proposes candidates; the distance test
            // decides.
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dz = -1; dz <= 1; ++dz) {
                        auto it = cells.find(cellKey(c[0] + dx, c[1] + dy, c[2] + dz));
                        if (it == cells.end()) continue;
                        for (int n : it->second)
                            if ((P - nodes[n]).VSquare() < MatchDistance2) touched.push_back(n);
                    }
        }
        // unique removes only adjacent duplicates, hence the sort. If nodes A and B coincide and a
        // panel uses both as corners, each corner finds both and the list A, B, A, B shrinks to A,
        // B. Without this the panel would weigh twice in those averages.
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (int n : touched) {
            map.average[g][size_t(n)] += cp[p];
            map.count[g][size_t(n)] += 1;
        }
    }
    finishMap(map);
    return map;
}

double ScaleFraction(double value, double min, double max)
{
    const double range = max - min;
    // The negated test also catches a reversed or NaN range. The result is not clamped: on a scale
    // from −1 to 1, a value of 1.5 returns 1.25.
    if (!(range > 0.0) || !std::isfinite(range) || !std::isfinite(value)) return 0.5;
    return (value - min) / range;
}

void RecordCpColors(const CpNodeMap &map, const Vector3d *nodes, int nodeCount, const Panel *panels,
                    int panelCount, double legendMin, double legendMax, GLRecorder &list)
{
    list.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The offset pushes the filled faces slightly back in depth, so lines drawn on the same
    // surface are not hidden by them. It is switched off again at the end of the list.
    list.enable(GL_POLYGON_OFFSET_FILL);
    list.polygonOffset(1.0, 1.0);
    list.lineWidth(1);
    for (int p = 0; p < std::max(0, panelCount); ++p) {
        const Panel &panel = panels[p];
        const int code = panel.position;
        // Unlike CpGroup, this sends every other position to group 2, so panels left out of the
        // averaging are still drawn. Their corners take the body average, or 0.0 where no body
        // panel touches the node.
        const int g = code == PanelUpperSkin ? 1 : (code == PanelLowerSkin || code == PanelMeanSurface) ? 0 : 2;
        const int corners[4] = {panel.nodeLA, panel.nodeTA, panel.nodeTB, panel.nodeLB};
        bool ok = true;
        // The size test covers a map built for fewer nodes than are passed here. One bad corner
        // drops the panel, since a quadrilateral needs all four.
        for (int c : corners) ok = ok && validNode(c, nodeCount) && size_t(c) < map.average[g].size();
        if (!ok) continue;
        list.begin(GL_QUADS);
        for (int c : corners) {
            // The colour is set before its vertex because GL attaches the current colour to each
            // vertex; the face is then shaded between its corners.
            const double u = ScaleFraction(map.average[g][size_t(c)], legendMin, legendMax);
            list.color(GetRed(u), GetGreen(u), GetBlue(u));
            list.vertex(nodes[c]);
        }
        list.end();
    }
    list.disable(GL_POLYGON_OFFSET_FILL);
}

LegendLayout CpLegendLayout(int w, int h)
{
    LegendLayout L;
    // A client area of zero size would otherwise divide by zero below.
    w = std::max(1, w);
    h = std::max(1, h);
    if (w > h) {
        // The scale is tied to the longer side. For 800 × 400, step is 0.025, y0 is 0.5 − 0.575 =
        // −0.075 and level(20) is 0.425, three steps below h / w. For 400 × 800, step is 0.05, k
        // is 0.5 and the levels run from −0.15 to 0.85.
        L.step = (double(h) / w) / 20.0;
        L.y0 = double(h) / w - 23.0 * L.step;
        L.k = 1.0;
        L.pixel = 2.0 / w;
    } else {
        L.step = 0.05;
        L.y0 = 1.0 - 23.0 * 0.05;
        L.k = double(w) / h;
        L.pixel = 2.0 / h;
    }
    return L;
}

void RecordCpLegendBar(int width, int height, GLRecorder &list)
{
    const LegendLayout L = CpLegendLayout(width, height);
    // Lighting would alter the bar's colours. It is not switched back on here, so whatever is
    // drawn afterwards must set its own.
    list.disable(GL_LIGHTING);
    list.disable(GL_LIGHT0);
    list.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    list.begin(GL_QUAD_STRIP);
    // 21 levels with two vertices each form 20 quads, from the low end of the scale at the bottom
    // to the high end at the top.
    for (int i = 0; i <= 20; ++i) {
        const double u = i / 20.0;
        list.color(GetRed(u), GetGreen(u), GetBlue(u));
        list.vertex(Vector3d(0.94 * L.k, L.level(i), 0.0));
        list.vertex(Vector3d(0.98 * L.k, L.level(i), 0.0));
    }
    list.end();
}

// ---------------------------------------------------------------- panel forces

PanelForceRange PanelForces(const Panel *panels, int panelCount, const float *cp, int cpCount)
{
    // If no panel has a finite force, min stays above max, and ScaleFraction then answers 0.5 for
    // this range.
    PanelForceRange r;
    const int n = usableCp(panelCount, cpCount);
    for (int i = 0; i < n; ++i) {
        const double f = panels[i].GetArea() * cp[i];
        if (!std::isfinite(f)) continue;
        r.min = std::min(r.min, f);
        r.max = std::max(r.max, f);
    }
    return r;
}

void RecordPanelForces(const Panel *panels, int panelCount, const float *cp, int cpCount, double qDyn,
                       double liftScale, bool vortexLattice, GLRecorder &list)
{
    const PanelForceRange range = PanelForces(panels, panelCount, cp, cpCount);
    list.lineWidth(1);
    const int n = usableCp(panelCount, cpCount);
    for (int i = 0; i < n; ++i) {
        const Panel &panel = panels[i];
        // f picks the colour and m the length, so changing the dynamic pressure or the scale
        // resizes the arrows without recolouring them.
        const double f = panel.GetArea() * cp[i];
        const double m = f * qDyn * liftScale;
        const Vector3d N = panel.normal;
        if (!std::isfinite(m) || !finite(N)) continue;
        const double u = ScaleFraction(f, range.min, range.max);
        list.color(GetRed(u), GetGreen(u), GetBlue(u));
        const Vector3d P = vortexLattice ? panel.ctrlPoint : panel.collPoint;

        // The rotation taking +z onto N, applied to the two head points of the template.
        auto rotate = [&N](const Vector3d &v) {
            // Close to ±z the axis built below has almost no length and cannot be normalized, so
            // both cases are answered directly: no rotation for +z, a half turn about x for −z.
            if ((N - Vector3d(0, 0, 1)).VSquare() < 1e-9) return v;
            if ((N - Vector3d(0, 0, -1)).VSquare() < 1e-9) return Vector3d(v.x, -v.y, -v.z);
            // Half-angle formulas for a unit quaternion, with N.z as the cosine of the angle; N
            // must have unit length. max guards the roots against rounding just past ±1. For N =
            // (1, 0, 0) the axis is y, and (0.05, 0, −0.1) becomes (−0.1, 0, −0.05): the part
            // along −z now points along −N.
            const double qa = std::sqrt(std::max(0.0, (1.0 + N.z) / 2.0));
            Vector3d axis(-N.y, N.x, 0.0);
            axis.Normalize();
            const Vector3d qv = axis * std::sqrt(std::max(0.0, (1.0 - N.z) / 2.0));
            // v' = v + 2a (q × v) + 2 q × (q × v)
            const Vector3d t = qv.cross(v) * 2.0;
            return v + t * qa + qv.cross(t);
        };
        const Vector3d a = N * m;
        // The head is scaled by m like the shaft, a tenth of its length back and a twentieth to
        // each side, and it turns round with the sign of m.
        const Vector3d h1 = rotate(Vector3d(0.05, 0, -0.1)) * m, h2 = rotate(Vector3d(-0.05, 0, -0.1)) * m;
        list.begin(GL_LINES);
        // A thin surface has one arrow whose direction follows the sign of m. On other panels,
        // with a positive qDyn · liftScale, positive Cp draws the shaft outside the surface with
        // its head at P, pressing inwards.
        if (panel.position == PanelMeanSurface) {
            segment(list, P, P + a);
            segment(list, P + a, P + a + h1);
            segment(list, P + a, P + a + h2);
        } else if (cp[i] > 0.0f) {
            segment(list, P, P + a);
            segment(list, P, P - h1);
            segment(list, P, P - h2);
        } else {
            // Here m is negative or zero, so −a points outwards along the normal and the head sits
            // at the far end, showing suction. With Cp = −0.8, an area of 0.01 and qDyn ·
            // liftScale = 50, m is −0.4 and the tip lies 0.4 outside the panel.
            segment(list, P, P - a);
            segment(list, P - a, P - a - h1);
            segment(list, P - a, P - a - h2);
        }
        list.end();
    }
}
