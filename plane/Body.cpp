/*
 * Models a body as a row of frames from nose to tail, whose points describe one half; the other
 * half is that one with y negated. Edits change the frames and give every frame the same number of
 * points, because point j of neighbouring frames forms a side line; those that add or remove
 * frames or points then rebuild the knots. Geometry queries on the spline body turn x into u,
 * search for the v that lies in a wanted direction, and evaluate the surface there. Flat-panel
 * bodies are instead tested quadrilateral by quadrilateral. The load summation at the end works on
 * the caller's panels alone.
 */
#include "plane/Body.h"

#include "core/WarningSink.h"
#include "plane/Panel.h"

#include <algorithm>
#include <cmath>


namespace {

// One frame of the starting shape: its x and five (y, z) pairs. The five points of the first frame
// coincide, as do those of the last, which closes the body at both ends.
struct DefaultFrame
{
    double x;
    double yz[5][2];
};

// Nose to tail, points top to bottom, metres.
constexpr DefaultFrame kDefaultFrames[7] = {
    {-0.1, {{0, -0.0124}, {0, -0.0124}, {0, -0.0124}, {0, -0.0124}, {0, -0.0124}}},
    {-0.0936, {{0, 0.0035}, {0.011, 0.0003}, {0.013, -0.0136}, {0.011, -0.0257}, {0, -0.0266}}},
    {-0.0067, {{0, 0.0378}, {0.028, 0.0406}, {0.037, 0.0016}, {0.034, -0.0408}, {0, -0.0445}}},
    {0.0943, {{0, 0.0252}, {0.012, 0.0192}, {0.018, 0.0012}, {0.012, -0.0168}, {0, -0.0228}}},
    {0.242, {{0, 0.0075}, {0.006, 0.009}, {0.009, 0.0011}, {0.007, -0.0059}, {0, -0.0051}}},
    {0.636, {{0, 0.0138}, {0.01, 0.0132}, {0.012, -0.0001}, {0.01, -0.0098}, {0, -0.0106}}},
    {0.66, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
};

} // namespace

Body::Body()
{
    std::fill(std::begin(xPanels), std::end(xPanels), 1);
    std::fill(std::begin(hPanels), std::end(hPanels), 1);
    name = tr("Body Name");
    splineSurface.uDegree = 3;
    splineSurface.vDegree = 3;
    for (const DefaultFrame &d : kDefaultFrames) {
        auto *f = new Frame(0);
        f->SetXPosition(d.x);
        for (const auto &p : d.yz)
            f->AppendPoint(Vector3d(d.x, p[0], p[1]));
        splineSurface.frames.append(f);
    }
    SetKnots();
}

Frame *Body::GetFrame(int i) const
{
    if (i < 0 || i >= FrameCount()) return nullptr;
    return splineSurface.frames[i];
}

// A frame that is not in this body leaves the active index as it was.
void Body::SetActiveFrame(Frame *frame)
{
    const int i = int(splineSurface.frames.indexOf(frame));
    if (i >= 0) activeFrame = i;
}

double Body::FramePosition(int i) const
{
    const Frame *f = GetFrame(i);
    return f ? f->position.x : 0.0;
}

// Gives the index of the first frame that is not strictly behind its predecessor, or -1. Equal
// positions count as out of order: x = 0, 0.2, 0.2 gives 2.
int Body::FrameOutOfOrder() const
{
    for (int i = 1; i < FrameCount(); ++i)
        if (!(FramePosition(i) > FramePosition(i - 1))) return i;
    return -1;
}

double Body::Length() const
{
    if (FrameCount() == 0) return 0.0;
    return std::fabs(splineSurface.frames.last()->position.x - splineSurface.frames.first()->position.x);
}

// The height is midway between the first and last points of the first frame, and y is zero because
// the body is symmetric.
Vector3d Body::NosePoint() const
{
    const Frame *f = GetFrame(0);
    if (!f) return Vector3d();
    const double z = f->points.isEmpty() ? 0.0 : (f->points.first().z + f->points.last().z) / 2.0;
    return Vector3d(f->position.x, 0.0, z);
}

// p is a point of the side view, so its y is compared with the frame's height. The reach is one
// percent of the length, divided by the zoom: a 0.76 m body at scale 2 is picked within 0.0038 m.
// The first frame in reach wins.
int Body::FrameAtPosition(const Vector3d &p, double scale) const
{
    const double reach = Length() * 0.01 / scale;
    for (int i = 0; i < FrameCount(); ++i) {
        const Frame *f = splineSurface.frames[i];
        if (std::fabs(p.x - f->position.x) < reach && std::fabs(p.y - f->CenterZ()) < reach) return i;
    }
    return Frame::NoPoint;
}

void Body::SetEdgeWeight(double uWeight, double vWeight)
{
    splineSurface.uEdgeWeight = uWeight;
    splineSurface.vEdgeWeight = vWeight;
}

void Body::GetPoint(double u, double v, bool right, Vector3d &out) const
{
    splineSurface.GetPoint(u, v, out);
    if (!right) out.y = -out.y;
}

// Sums ten chords from v = 0 to v = 1 and doubles them for the mirrored half, so a curved section
// comes out slightly short. Flat-panel bodies give 0.
double Body::SectionArcLength(double x) const
{
    if (bodyType == FlatPanels) return 0.0;
    const double u = GetU(x);
    Vector3d previous, point;
    GetPoint(u, 0.0, true, previous);
    double length = 0.0;
    for (int k = 1; k <= 10; ++k) {
        GetPoint(u, double(k) / 10.0, true, point);
        length += std::hypot(point.y - previous.y, point.z - previous.z);
        previous = point;
    }
    return 2.0 * length;
}

// Keeps 2 * nx * nh within MaxPanels, the 2 standing for both halves. nx must be limited first: at
// no more than MaxPanels / 2 it leaves room for at least one panel in nh, so the second clamp has
// valid bounds.
void Body::ClampNurbsPanels(int &nx, int &nh)
{
    nx = std::clamp(nx, 1, MaxPanels / 2);
    nh = std::clamp(nh, 1, MaxPanels / (2 * nx));
}

// Spreads n + 1 positions over 0..1 along an S-shaped curve that crowds them towards both ends.
// The steepness a grows with the bunch factor: 1 at -1, about 1.92 at 0 and 25 at 1. The factor
// must stay below about 1.083, where the divisor reaches zero.
void Body::SetPanelPositions()
{
    const int n = std::clamp(nxPanels, 1, MaxXPanels);
    const double a = 1.0 / (1.0 - (bunchFactor + 1.0) * 0.48);
    auto s = [a](double t) { return 1.0 / (1.0 + std::exp(a * (0.5 - t))); };
    // The curve's distance from 0.5 at either end; dividing by it makes the first position 0 and
    // the last 1 for every steepness.
    const double end = 0.5 - 1.0 / (1.0 + std::exp(a / 2.0));
    XPanelPos.assign(size_t(n) + 1, 0.0);
    for (int i = 0; i <= n; ++i)
        XPanelPos[size_t(i)] = 0.5 - 0.5 * (0.5 - s(double(i) / double(n))) / end;
}

// Adds a frame at p.x with as many points as the others have, keeping the row ordered in x.
// Returns -1 when the body is full, 1 for a frame added at either end, otherwise the new frame's
// index.
int Body::InsertFrame(const Vector3d &p)
{
    const int k = FrameCount();
    if (k >= MaxFrames) return -1;
    const int m = SideLineCount();
    QList<Frame *> &frames = splineSurface.frames;

    int result = -1;
    // A frame beyond the ends has only one neighbour to take a shape from, so its points all
    // collapse onto the symmetry plane at p.
    auto flatFrame = [&]() {
        auto *f = new Frame(m);
        for (Vector3d &q : f->points) q = Vector3d(p.x, 0.0, p.z);
        f->SetXPosition(p.x);
        return f;
    };
    if (k == 0 || p.x < frames.first()->position.x) {
        frames.insert(0, flatFrame());
        result = 1;
        activeFrame = 0;
    } else if (p.x > frames.last()->position.x) {
        frames.append(flatFrame());
        result = 1;
        activeFrame = 0;
    } else {
        // p.x on the last frame falls in the last interval: the new frame goes just before it.
        int i = k - 2;
        // Intervals include their front frame but not their rear one. With frames at 0, 1 and 2,
        // p.x = 1 gives i = 1 and the new frame becomes number 2, behind the one at the same x.
        for (int j = 0; j <= k - 2; ++j)
            if (frames[j]->position.x <= p.x && p.x < frames[j + 1]->position.x) {
                i = j;
                break;
            }
        if (i < 0) { // a single frame at p.x
            frames.append(flatFrame());
            result = 1;
            activeFrame = 0;
        } else {
            auto *f = new Frame(m);
            const Frame *a = frames[i];
            const Frame *b = frames[i + 1];
            // The shape is the plain mean of both neighbours, wherever p.x lies between them.
            // value(j) yields a default point if a neighbour has fewer points.
            for (int j = 0; j < m; ++j)
                f->points[j] = (a->points.value(j) + b->points.value(j)) / 2.0;
            f->SetXPosition(p.x);
            if (m > 0) {
                // Moves the averaged section so that its mid-height lands on p.z: ends at 0.04 and
                // -0.02 have their middle at 0.01, so p.z = 0.05 shifts every point up by 0.04.
                const double dz = p.z - (f->points.first().z + f->points.last().z) / 2.0;
                for (Vector3d &q : f->points) {
                    q.x = p.x;
                    q.z += dz;
                }
            }
            frames.insert(i + 1, f);
            result = i + 1;
            activeFrame = result == 1 ? 0 : result;
        }
    }
    highlightedFrame = -1;
    SetKnots();
    return result;
}

int Body::RemoveFrame(int n)
{
    if (n >= 0 && n < FrameCount()) splineSurface.RemoveFrame(n);
    activeFrame = std::min(n, FrameCount());
    highlightedFrame = -1;
    SetKnots();
    return activeFrame;
}

// The active index keeps its number, which then names the frame that followed the removed one, if
// there was one.
void Body::RemoveActiveFrame()
{
    splineSurface.RemoveFrame(activeFrame);
    highlightedFrame = -1;
    SetKnots();
}

// The active frame decides where in its own order the point goes; the others then receive one at
// the same index, or the side lines would no longer join matching points. Returns that index, or
// -1 without an active frame or with all side lines in use.
int Body::InsertPoint(const Vector3d &p)
{
    Frame *active = ActiveFrame();
    if (!active) {
        WarningSink::warn(tr("Warning"), tr("Please select a Frame before inserting a point"));
        return -1;
    }
    if (SideLineCount() >= MaxSideLines) return -1;
    const int n = active->InsertPoint(p, 3);
    for (Frame *f : std::as_const(splineSurface.frames))
        if (f != active) f->InsertInterpolatedPoint(n);
    SetKnots();
    return n;
}

void Body::InsertSideLine(int n)
{
    if (SideLineCount() >= MaxSideLines) return;
    // A line cannot go in ahead of the first, so the first points keep index 0.
    if (n == 0) n = 1;
    for (Frame *f : std::as_const(splineSurface.frames))
        f->InsertInterpolatedPoint(n);
    SetKnots();
}

void Body::RemoveSideLine(int n)
{
    for (Frame *f : std::as_const(splineSurface.frames))
        f->RemovePoint(n);
    SetKnots();
}

// The sideways shift is ignored, which keeps the body on its symmetry plane. The frame's position
// and the x of its points move by the same amount, so each frame stays flat.
void Body::Translate(double dx, double /*dy*/, double dz, bool frameOnly, int frameIndex)
{
    for (int i = 0; i < FrameCount(); ++i) {
        if (frameOnly && i != frameIndex) continue;
        Frame *f = splineSurface.frames[i];
        f->position.x += dx;
        for (Vector3d &q : f->points) {
            q.x += dx;
            q.z += dz;
        }
    }
}

void Body::TranslateVector(const Vector3d &t, bool frameOnly, int frameIndex)
{
    Translate(t.x, t.y, t.z, frameOnly, frameIndex);
}

void Body::Scale(double xFactor, double yFactor, double zFactor, bool frameOnly, int frameIndex)
{
    for (int i = 0; i < FrameCount(); ++i) {
        if (frameOnly && i != frameIndex) continue;
        Frame *f = splineSurface.frames[i];
        if (!frameOnly) f->position.x *= xFactor;
        for (Vector3d &q : f->points) {
            q.x = f->position.x;
            q.y *= yFactor;
            q.z *= zFactor;
        }
    }
}

// Copies the shape, its panel counts and its labels into frames of this body's own. Spline
// degrees, edge weights, selections and masses are left alone; CopyBodyState adds them.
void Body::CopyFrom(const Body *other)
{
    // Copying a body onto itself would clear the very frames it is about to read.
    if (!other || other == this) return;
    name = other->name;
    color = other->color;
    nxPanels = other->nxPanels;
    nhPanels = other->nhPanels;
    bodyType = other->bodyType;
    description = other->description;
    splineSurface.ClearFrames();
    for (int i = 0; i < other->FrameCount(); ++i) {
        auto *f = new Frame(0);
        f->CopyFrame(other->splineSurface.frames[i]);
        splineSurface.frames.append(f);
        if (i < MaxFrames) xPanels[i] = other->xPanels[i];
    }
    SetKnots();
    for (int j = 0; j < std::min(SideLineCount(), int(MaxSideLines)); ++j)
        hPanels[j] = other->hPanels[j];
    reservedVector = other->reservedVector;
}

bool Body::Intersect(const Vector3d &A, const Vector3d &B, Vector3d &I, bool /*right*/) const
{
    if (bodyType == FlatPanels) return IntersectFlatPanels(A, B, I);
    if (bodyType == NURBS) return IntersectNURBS(A, B, I);
    return false;
}

bool Body::IntersectFlatPanels(const Vector3d &A, const Vector3d &B, Vector3d &I) const
{
    Vector3d U = B - A;
    U.Normalize();
    const int m = SideLineCount();

    // Q on the quadrilateral P1 P2 P4 P3 (two neighbouring frames, two neighbouring side lines)
    // and on the segment AB.
    auto crossing = [&](const Vector3d &P1, const Vector3d &P2, const Vector3d &P3, const Vector3d &P4,
                        Vector3d &Q) {
        // Four corners need not lie in one plane, so the plane used is parallel to both diagonals
        // and passes through the corners' mean.
        Vector3d N = (P1 - P4).cross(P3 - P2);
        N.Normalize();
        const Vector3d C = (P1 + P2 + P3 + P4) / 4.0;
        const double nu = N.dot(U);
        // The segment runs parallel to the panel's plane and has no single crossing.
        if (nu == 0.0) return false;
        const double t = N.dot(C - A) / nu;
        Q = A + U * t;
        const Vector3d *edges[4][2] = {{&P4, &P2}, {&P2, &P1}, {&P1, &P3}, {&P3, &P4}};
        // The edges run once around the panel, and Q is inside when it lies on the same side of
        // each as the normal indicates. Mirroring reverses both the path and the normal, so the
        // test holds for the other half too. Products below 0.0001 count as on the edge.
        for (const auto &e : edges) {
            const Vector3d w = (*e[1] - *e[0]).cross(Q - *e[0]);
            if (w.VAbs() >= 0.0001 && w.dot(N) < 0.0) return false;
        }
        // Seen from Q, A and B must lie in opposite directions; a crossing exactly at either end
        // gives zero and is accepted.
        return (A - Q).dot(B - Q) <= 0.0;
    };

    for (int i = 0; i + 1 < FrameCount(); ++i) {
        const Frame *fa = splineSurface.frames[i];
        const Frame *fb = splineSurface.frames[i + 1];
        for (int j = 0; j + 1 < m; ++j) {
            const double xa = fa->position.x, xb = fb->position.x;
            Vector3d P1(xa, fa->points[j].y, fa->points[j].z);
            Vector3d P2(xb, fb->points[j].y, fb->points[j].z);
            Vector3d P3(xa, fa->points[j + 1].y, fa->points[j + 1].z);
            Vector3d P4(xb, fb->points[j + 1].y, fb->points[j + 1].z);
            Vector3d Q;
            if (crossing(P1, P2, P3, P4, Q)) {
                I = Q;
                return true;
            }
            P1.y = -P1.y;
            P2.y = -P2.y;
            P3.y = -P3.y;
            P4.y = -P4.y;
            if (crossing(P1, P2, P3, P4, Q)) {
                I = Q;
                return true;
            }
        }
    }
    return false;
}

bool Body::IntersectNURBS(const Vector3d &A, const Vector3d &B, Vector3d &I) const
{
    const bool aInner = std::hypot(A.y, A.z) < std::hypot(B.y, B.z);
    const Vector3d Pin = aInner ? A : B;
    const Vector3d Pout = aInner ? B : A;
    if (!IsInNURBSBody(Pin)) {
        I = Pin;
        return false;
    }
    // The outer end picks the half of the body, and the whole search stays on it.
    const bool right = Pout.y >= 0.0;
    const Vector3d D = Pin - Pout;
    const double dd = D.dot(D);
    if (dd <= 0.0) { // A and B coincide, inside the body
        I = Pin;
        return false;
    }
    I = (Pin + Pout) / 2.0;
    double previous = 0.5;
    double change = 1.0;
    for (int step = 0; step < 20; ++step) {
        const double u = GetU(I.x);
        const Vector3d r(0.0, I.y, I.z);
        const double v = GetSectionParameter(u, r, right);
        Vector3d P;
        GetPoint(u, v, right, P);
        // Projects the surface point onto the line, with lambda 0 at the outer end and 1 at the
        // inner. For ends at y = 1 and y = 0 and a wall at y = 0.3, the first step gives 0.7, a
        // change of 0.2 from the starting 0.5; the second repeats 0.7 and the loop ends.
        const double lambda = -((Pout - P).dot(D)) / dd;
        I = Pout + D * lambda;
        change = std::fabs(lambda - previous);
        if (change <= 1e-5) break;
        previous = lambda;
    }
    return change < 1e-5;
}

// Compares the point's distance from the x axis with that of the surface in the same direction; a
// point on the surface counts as inside.
bool Body::IsInNURBSBody(const Vector3d &p) const
{
    // Ahead of the nose or behind the tail nothing is inside: the clamped parameter would give
    // the end point's zero radius, and a point on the axis would pass as inside it.
    const int F = FrameCount();
    if (F == 0 || p.x < FramePosition(0) || p.x > FramePosition(F - 1)) return false;
    const double u = GetU(p.x);
    const Vector3d r(0.0, p.y, p.z);
    const bool right = p.y >= 0.0;
    Vector3d P;
    GetPoint(u, GetSectionParameter(u, r, right), right, P);
    return std::hypot(p.y, p.z) <= std::hypot(P.y, P.z);
}

// Bisects for the v whose surface point lies in the direction of r, seen from the x axis. This
// relies on the section turning steadily from top to bottom as v grows. At the nose, at the tail
// and close to the axis there is no usable direction, and the result is 0.
double Body::GetSectionParameter(double u, const Vector3d &r, bool right) const
{
    if (u <= 0.0 || u >= 1.0 || r.VAbs() < 1e-5) return 0.0;
    Vector3d d = r;
    d.Normalize();
    double lo = 0.0, hi = 1.0;
    for (int step = 0; step < 200; ++step) {
        const double t = (lo + hi) / 2.0;
        Vector3d P;
        GetPoint(u, t, right, P);
        Vector3d yz(0.0, P.y, P.z);
        yz.Normalize();
        // The sine of the angle between the two directions. On the right half, a target pointing
        // straight out (1, 0) against a surface point at the top (0, 1) gives w = 1, so the search
        // moves down to larger v; on the left half the sign is reversed.
        const double w = d.y * yz.z - d.z * yz.y;
        // t itself meets the direction; the middle of the narrowed bracket would lie a quarter
        // of the bracket away from it.
        if (std::fabs(w) <= 0.0001) return t;
        if (right ? w > 0.0 : w <= 0.0)
            lo = t;
        else
            hi = t;
    }
    return (lo + hi) / 2.0;
}

// Adds the panels' loads to the sums, which the caller must have initialised. Cp[k] belongs to
// panels[k], and alpha is in degrees. Forces are pressure coefficient times area, so they are
// still to be multiplied by the dynamic pressure.
void Body::ComputeAero(const Panel *panels, int panelCount, const double *Cp, double &xSum, double &ySum,
                       double &zSum, double &pitchSum, double &rollSum, double &yawSum, double alpha,
                       const Vector3d &ref, double beta)
{
    if (!Cp || !panels) return;
    const double a = alpha * 3.14159265358979 / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    for (int k = 0; k < panelCount; ++k) {
        const Panel &p = panels[k];
        Vector3d F = p.normal * (-Cp[k] * p.area);
        Vector3d c = p.collPoint;
        // The force component perpendicular to the flow at alpha; it weights the position sums. At
        // alpha 0, Cp = -0.5 on 0.02 m² facing up gives 0.01, and at x = 0.3 adds 0.003 to xSum.
        const double lift = F.z * ca - F.x * sa;
        xSum += lift * c.x;
        ySum += lift * c.y;
        zSum += lift * c.z;
        // Done after the lift sums, which therefore stay in unturned axes; only the moments below
        // see the rotation.
        if (beta != 0.0) {
            F.RotateZAround(Vector3d(), -beta);
            c.RotateZAround(Vector3d(), -beta);
        }
        // Upward force behind the reference point makes this negative, so nose-up is positive.
        pitchSum += F.x * (c.z - ref.z) - F.z * (c.x - ref.x);
        // The arms in y are taken from the symmetry plane, not from ref.
        const double Mx = F.z * c.y - F.y * (c.z - ref.z);
        const double Mz = F.y * (c.x - ref.x) - F.x * c.y;
        // Turns the roll and yaw moments through alpha about the y axis; at alpha 0 they are Mx
        // and Mz unchanged.
        rollSum += ca * Mx + sa * Mz;
        yawSum += -sa * Mx + ca * Mz;
    }
}

// Makes one body match another in editing and display state as well as shape. CopyFrom has to run
// first because it replaces the frames whose selections are set below.
void CopyBodyState(Body &to, const Body &from)
{
    if (&to == &from) return;
    to.CopyFrom(&from);
    to.splineSurface.uDegree = from.splineSurface.uDegree;
    to.splineSurface.vDegree = from.splineSurface.vDegree;
    to.splineSurface.uEdgeWeight = from.splineSurface.uEdgeWeight;
    to.splineSurface.vEdgeWeight = from.splineSurface.vEdgeWeight;
    // CopyFrom built the knots with the target's former degrees, so they are rebuilt now that the
    // degrees have changed.
    to.SetKnots();
    for (int i = 0; i < from.FrameCount() && i < to.FrameCount(); ++i) {
        to.splineSurface.frames[i]->selectedPoint = from.splineSurface.frames[i]->selectedPoint;
        to.splineSurface.frames[i]->highlightedPoint = from.splineSurface.frames[i]->highlightedPoint;
    }
    // Whole arrays are copied here, including entries beyond the frames and side lines in use,
    // which CopyFrom leaves out.
    std::copy(std::begin(from.xPanels), std::end(from.xPanels), std::begin(to.xPanels));
    std::copy(std::begin(from.hPanels), std::end(from.hPanels), std::begin(to.hPanels));
    to.activeFrame = from.activeFrame;
    to.highlightedFrame = from.highlightedFrame;
    to.lineStyle = from.lineStyle;
    to.lineWidth = from.lineWidth;
    to.bunchFactor = from.bunchFactor;
    to.volumeMass = from.volumeMass;
    to.pointMasses = from.pointMasses;
    to.pointMassPositions = from.pointMassPositions;
    to.pointMassTags = from.pointMassTags;
}
