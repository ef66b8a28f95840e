#include "analysis3d/SingularityKernels.h"

#include <cmath>

namespace SingularityKernels {

namespace {

constexpr double kQuarterOverPi = 0.25 / PI;
constexpr double kHalfPI = 1.570796326794895;
constexpr double kFarDownstream = 1.0e10;
// Relative to the panel's length squared: a side shorter than 1e-4 lengths adds nothing (a quad
// that closes to a triangle), and a point within 1e-4 lengths of the centroid is the centroid.
constexpr double kShortSide = 1.0e-8;
constexpr double kOwnCentre = 1.0e-8;
constexpr double kOnSide = 1.0e-7; // distance from a side's line, in panel lengths

inline double scaleOf(const Quad &q) { return q.length > 0.0 ? q.length : q.size; }

// A setting that is not a finite positive number means "no core".
double usableCore(double coreSetting)
{
    return (std::isfinite(coreSetting) && coreSetting > 0.0) ? coreSetting : 0.0;
}

// Biot–Savart for a straight segment once the caller has decided it lies outside the core.
inline void addSegmentTerm(const Vector3d &R0, const Vector3d &R1, const Vector3d &R2, Vector3d &V)
{
    const Vector3d psi = R1.cross(R2);
    const double psi2 = psi.VSquare();
    if (psi2 <= 0.0) return; // on the line itself: no defined direction
    const double r1 = R1.VAbs(), r2 = R2.VAbs();
    const double f = (R0.dot(R1) / r1 - R0.dot(R2) / r2) * kQuarterOverPi / psi2;
    V += psi * f;
}

// A semi-infinite line through E parallel to x, from far upstream of C's view (P = E + 1e10 x)
// into E when intoE, else from E out to 1e10 m downstream.
inline void addTrailingLine(const Vector3d &E, const Vector3d &C, double core, bool intoE, Vector3d &V)
{
    const double dy = C.y - E.y, dz = C.z - E.z;
    if (dy * dy + dz * dz <= core * core) return;
    const Vector3d far(E.x + kFarDownstream, E.y, E.z);
    const Vector3d &P = intoE ? far : E;
    const Vector3d &Q = intoE ? E : far;
    addSegmentTerm(Q - P, C - P, C - Q, V);
}

} // namespace

double VortexCore(double coreSetting)
{
    const double c = usableCore(coreSetting);
    return c > 1.0e-10 ? c : 0.0001;
}

double PanelCore(double coreSetting)
{
    const double c = usableCore(coreSetting);
    return c > 1.0e-10 ? c : 0.0;
}

void AddVortexSegment(const Vector3d &P, const Vector3d &Q, const Vector3d &C, double core, Vector3d &V)
{
    const Vector3d R0 = Q - P, R1 = C - P, R2 = C - Q;
    const double r02 = R0.VSquare();
    if (r02 <= 0.0) return;
    if (R1.cross(R0).VSquare() / r02 <= core * core) return;
    addSegmentTerm(R0, R1, R2, V);
}

void HorseshoeVortexVelocity(const Vector3d &A, const Vector3d &B, const Vector3d &C, double core, Vector3d &V,
                             bool bAll)
{
    V = Vector3d();
    if (bAll) AddVortexSegment(A, B, C, core, V);
    addTrailingLine(A, C, core, true, V);
    addTrailingLine(B, C, core, false, V);
}

void VortexRingVelocity(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB,
                        const Vector3d &C, double core, Vector3d &V)
{
    V = Vector3d();
    AddVortexSegment(LB, TB, C, core, V);
    AddVortexSegment(TB, TA, C, core, V);
    AddVortexSegment(TA, LA, C, core, V);
    AddVortexSegment(LA, LB, C, core, V);
}

namespace {

// Per-side terms shared by the source and the doublet (Hess–Smith / Katz & Plotkin form).
struct Side
{
    Vector3d a, b, s;
    double A, B, S, s1, s2, Al, CJK;
};

// Fills the side from P1 to P2; false when the side is skipped (degenerate, or the point lies
// within the core of the side or of one of its ends).
inline bool evaluateSide(const Vector3d &C, const Vector3d &P1, const Vector3d &P2, const Quad &q, double PN,
                         const PanelTolerances &tol, Side &sd)
{
    sd.a = C - P1;
    sd.b = C - P2;
    sd.s = P2 - P1;
    const double s2len = sd.s.VSquare();
    // Lengths compare with the panel's own, so that a model in millimetres and the same model
    // in metres give the same flow.
    const double L = scaleOf(q);
    if (s2len < kShortSide * L * L) return false;
    sd.A = sd.a.VAbs();
    sd.B = sd.b.VAbs();
    sd.S = std::sqrt(s2len);
    // A point on the side itself (a far point on the end of its own wake column) sees nothing
    // of it: without a core, rounding a hair's breadth off the line would give any speed.
    const double core2 = std::max(tol.core * tol.core, kOnSide * kOnSide * L * L);
    const Vector3d h = sd.a.cross(sd.s);
    if (h.VSquare() / s2len <= core2 && sd.s.dot(sd.a) >= 0.0 && sd.s.dot(sd.b) <= 0.0) return false;
    if (sd.A < tol.core || sd.B < tol.core) return false;

    sd.s1 = sd.s.dot(q.e1);
    sd.s2 = sd.s.dot(q.e2);
    const double a1 = sd.a.dot(q.e1), a2 = sd.a.dot(q.e2);
    sd.Al = sd.s2 * a1 - a2 * sd.s1;
    const double PA = PN * PN * sd.s2 + a1 * sd.Al;
    const double PB = PA - sd.Al * sd.s1;
    const double RNUM = (PA * sd.B - sd.A * PB) * sd.s1 * PN;
    const double DNOM = PA * PB + PN * PN * sd.A * sd.B * sd.s1 * sd.s1;

    if (std::fabs(PN) >= tol.eps * L) {
        sd.CJK = std::atan2(RNUM, DNOM);
    } else {
        // In the panel's plane: inside or outside from the side's turning sense.
        const double sign = h.dot(q.normal) >= 0.0 ? 1.0 : -1.0;
        if (DNOM < 0.0)
            sd.CJK = (PN > 0.0 ? PI : -PI) * sign;
        else if (DNOM == 0.0)
            sd.CJK = (PN > 0.0 ? kHalfPI : -kHalfPI) * sign;
        else
            sd.CJK = 0.0;
    }
    return true;
}

} // namespace

void QuadSourceInfluence(const Vector3d &C, const Quad &q, const PanelTolerances &tol, Vector3d &V, double &phi)
{
    V = Vector3d();
    phi = 0.0;
    const Vector3d PJK = C - q.centre;
    const double PN = PJK.dot(q.normal);
    const double r = PJK.VAbs();
    if (r > tol.farFieldFactor * q.size) {
        phi = q.area / r;
        V = FarSourceVelocity(PJK, r, q.area);
        return;
    }
    Side sd;
    for (int i = 0; i < 4; ++i) {
        if (!evaluateSide(C, *q.corner[i], *q.corner[(i + 1) % 4], q, PN, tol, sd)) continue;
        // Only rounding can make A + B − S non-positive, for points on the side's line; the
        // logarithm then has no meaning and the side adds no log term.
        const double den = sd.A + sd.B - sd.S;
        const double GL = den > 0.0 ? std::log((sd.A + sd.B + sd.S) / den) / sd.S : 0.0;
        phi += sd.Al * GL - sd.CJK * PN;
        V += (q.e2 * sd.s1 - q.e1 * sd.s2) * GL + q.normal * sd.CJK;
    }
}

void QuadDoubletInfluence(const Vector3d &C, const Quad &q, const PanelTolerances &tol, Vector3d &V, double &phi)
{
    V = Vector3d();
    phi = 0.0;
    const Vector3d PJK = C - q.centre;
    const double PN = PJK.dot(q.normal);
    const double r = PJK.VAbs();
    if (r > tol.farFieldFactor * q.size) {
        phi = PN * q.area / (r * r * r);
        V = FarDoubletVelocity(PJK, r, PN, q.normal, q.area);
        return;
    }
    Side sd;
    for (int i = 0; i < 4; ++i) {
        if (!evaluateSide(C, *q.corner[i], *q.corner[(i + 1) % 4], q, PN, tol, sd)) continue;
        const double AB = sd.A * sd.B;
        const double den = AB * (AB + sd.a.dot(sd.b));
        if (den != 0.0) V += sd.a.cross(sd.b) * ((sd.A + sd.B) / den);
        phi += sd.CJK;
    }
    if (PJK.VSquare() < kOwnCentre * scaleOf(q) * scaleOf(q)) phi = -2.0 * PI;
}

} // namespace SingularityKernels
