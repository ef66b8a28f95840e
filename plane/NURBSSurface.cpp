#include "plane/NURBSSurface.h"

#include "core/Eigen4x4.h"
#include "plane/Frame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBelowOne = 0.99999999999;
constexpr double kEmptySpan = 1e-6; // the basis functions' rule for a vanishing knot span
constexpr int kMaxDegree = 64;

// Clamped uniform knots for count control points at the given degree: degree + 1 zeros, the
// interior steps, ones up to the end.
void FillKnots(double *knots, int count, int degree, int nKnots)
{
    const int b = nKnots - 2 * degree - 1;
    for (int j = 0; j < nKnots; ++j) {
        if (j <= degree)
            knots[j] = 0.0;
        else if (j < count && b != 0)
            knots[j] = double(j - degree) / double(b);
        else
            knots[j] = 1.0;
    }
}

// The basis functions of degree p that can be non-zero at t: N(first + r, p) in N[r] for
// r = 0..p, among the count functions of the knot vector. Returns first, or -1 when t lies in no
// knot span. Where t's span is longer than the empty-span rule the triangular scheme gives the
// recursion's values; otherwise each value comes from the recursion itself.
int NonZeroBasis(double t, int p, const double *knots, int nKnots, int count, double *N)
{
    int span = -1;
    for (int k = 0; k + 1 < nKnots; ++k)
        if (knots[k] <= t && t < knots[k + 1]) {
            span = k;
            break;
        }
    if (span < 0) return -1;
    const int first = span - p;

    // Every function non-zero at t has a support that contains t's span, so a span no shorter
    // than the rule leaves the recursion no vanishing term that matters.
    const bool regular = first >= 0 && span + p < nKnots && knots[span + 1] - knots[span] >= kEmptySpan;

    if (regular) {
        double left[kMaxDegree + 1], right[kMaxDegree + 1];
        N[0] = 1.0;
        for (int j = 1; j <= p; ++j) {
            left[j] = t - knots[span + 1 - j];
            right[j] = knots[span + j] - t;
            double saved = 0.0;
            for (int r = 0; r < j; ++r) {
                const double temp = N[r] / (right[r + 1] + left[j - r]);
                N[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            N[j] = saved;
        }
    } else {
        for (int r = 0; r <= p; ++r) {
            const int i = first + r;
            N[r] = (i >= 0 && i + p + 1 < nKnots) ? SplineBlend(i, p, t, knots) : 0.0;
        }
    }
    // Functions beyond the control points (a degree as high as their count) do not exist.
    for (int r = 0; r <= p; ++r)
        if (first + r < 0 || first + r >= count) N[r] = 0.0;
    return first;
}

double Clamped(double t)
{
    if (!(t >= 0.0)) return 0.0; // NaN too
    return t >= 1.0 ? kBelowOne : t;
}

} // namespace

NURBSSurface::NURBSSurface(int a) : axis(a) {}

NURBSSurface::~NURBSSurface()
{
    ClearFrames();
}

int NURBSSurface::FramePointCount() const
{
    return frames.isEmpty() ? 0 : int(frames.first()->points.size());
}

void NURBSSurface::SetKnots()
{
    const int F = FrameCount();
    const int P = FramePointCount();
    if (F == 0 || P == 0) return;
    // The knot count F + degree + 1 must fit its storage.
    if (F + 1 > MaxUKnots || P + 1 > MaxVKnots) return;
    uDegree = std::clamp(std::min(uDegree, F - 1), 0, std::min(kMaxDegree, MaxUKnots - F - 1));
    nuKnots = F + uDegree + 1;
    FillKnots(uKnots, F, uDegree, nuKnots);
    vDegree = std::clamp(std::min(vDegree, P - 1), 0, std::min(kMaxDegree, MaxVKnots - P - 1));
    nvKnots = P + vDegree + 1;
    FillKnots(vKnots, P, vDegree, nvKnots);
}

double NURBSSurface::Weight(double w, int i, int n)
{
    if (std::fabs(w - 1.0) < 1e-11) return 1.0;
    const int e = i < (n + 1) / 2 ? i : n - i - 1;
    return std::pow(w, e);
}

void NURBSSurface::GetPoint(double u, double v, Vector3d &out) const
{
    const int F = FrameCount();
    const int P = FramePointCount();
    // Only the functions the knot vectors define: the knots may be older than the frame list.
    const int nu = std::min(F, nuKnots - uDegree - 1);
    const int nv = std::min(P, nvKnots - vDegree - 1);
    if (nu <= 0 || nv <= 0 || uDegree > kMaxDegree || vDegree > kMaxDegree) {
        out = Vector3d();
        return;
    }
    double Bu[kMaxDegree + 1], Bv[kMaxDegree + 1];
    const int iu = NonZeroBasis(Clamped(u), uDegree, uKnots, nuKnots, nu, Bu);
    const int iv = NonZeroBasis(Clamped(v), vDegree, vKnots, nvKnots, nv, Bv);
    if (iu < 0 || iv < 0) {
        out = Vector3d();
        return;
    }
    for (int r = 0; r <= uDegree; ++r)
        if (Bu[r] != 0.0) Bu[r] *= Weight(uEdgeWeight, iu + r, F);
    for (int s = 0; s <= vDegree; ++s)
        if (Bv[s] != 0.0) Bv[s] *= Weight(vEdgeWeight, iv + s, P);

    Vector3d sum;
    double w = 0.0;
    for (int r = 0; r <= uDegree; ++r) {
        if (Bu[r] == 0.0) continue;
        const QList<Vector3d> &pts = frames[iu + r]->points;
        Vector3d row;
        double rowWeight = 0.0;
        for (int s = 0; s <= vDegree; ++s) {
            if (Bv[s] == 0.0 || iv + s >= pts.size()) continue;
            row += Bv[s] * pts[iv + s];
            rowWeight += Bv[s];
        }
        sum += Bu[r] * row;
        w += Bu[r] * rowWeight;
    }
    out = w != 0.0 ? sum / w : Vector3d();
}

double NURBSSurface::AxialCoordinate(const Frame *f) const
{
    switch (axis) {
    case 1: return f->position.y;
    case 2: return f->position.z;
    default: return f->position.x;
    }
}

double NURBSSurface::GetU(double pos, double v) const
{
    const int F = FrameCount();
    if (F == 0) return 0.0;
    const double first = AxialCoordinate(frames.first());
    const double last = AxialCoordinate(frames.last());
    if (pos <= first) return 0.0;
    if (pos >= last) return 1.0;
    if (std::fabs(last - first) < 1e-7) return 0.0;

    const int nu = std::min(F, nuKnots - uDegree - 1);
    const int nv = std::min(FramePointCount(), nvKnots - vDegree - 1);
    if (nu <= 0 || nv <= 0 || uDegree > kMaxDegree || vDegree > kMaxDegree) return 0.0;

    // The v factor is the sum of the v basis functions, the same at every step.
    double Bv[kMaxDegree + 1];
    double vSum = 0.0;
    if (NonZeroBasis(v, vDegree, vKnots, nvKnots, nv, Bv) >= 0)
        for (int s = 0; s <= vDegree; ++s) vSum += Bv[s];

    double lo = 0.0, hi = 1.0;
    double Bu[kMaxDegree + 1];
    for (int step = 0; step < 200; ++step) {
        const double t = (lo + hi) / 2.0;
        double s = 0.0;
        const int iu = NonZeroBasis(t, uDegree, uKnots, nuKnots, nu, Bu);
        if (iu >= 0)
            for (int r = 0; r <= uDegree; ++r)
                if (Bu[r] != 0.0) s += Bu[r] * AxialCoordinate(frames[iu + r]);
        s *= vSum;
        if (pos < s)
            hi = t;
        else
            lo = t;
        if (std::fabs(hi - lo) <= 1e-6) break;
    }
    return (lo + hi) / 2.0;
}

void NURBSSurface::InsertFrame(Frame *frame)
{
    if (!frame) return;
    if (axis >= 0 && axis <= 2) {
        const double c = AxialCoordinate(frame);
        for (int i = 0; i < frames.size(); ++i)
            if (AxialCoordinate(frames[i]) > c) {
                frames.insert(i, frame);
                return;
            }
    }
    frames.append(frame);
}

void NURBSSurface::RemoveFrame(int n)
{
    if (n < 0 || n >= frames.size()) return;
    delete frames.takeAt(n);
}

void NURBSSurface::ClearFrames()
{
    while (!frames.isEmpty())
        delete frames.takeLast();
}
