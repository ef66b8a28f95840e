#include "plane/Surface.h"

#include "core/Quaternion.h"
#include "foil/Foil.h"
#include "plane/Body.h"
#include "plane/Panel.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr double kPi = 3.14159265358979;

double clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Flap hinge of a side as a chord fraction, 1 without a flap.
double hingeOf(const Foil *foil)
{
    return foil && foil->teFlap ? clamp01(foil->teXHinge / 100.0) : 1.0;
}

// The active rotation of v by q, the way every geometric rotation of the program applies it.
Vector3d rotated(const Quaternion &q, Vector3d v)
{
    q.Rotate(v);
    return v;
}
} // namespace


Surface::Surface() = default;

void Surface::Init()
{
    isLeft = isRight = isTipLeft = isTipRight = false;
    SetNormal();
}

void Surface::SetNormal()
{
    normal = (TB - LA).cross(LB - TA);
    normal.Normalize();
}

void Surface::GetNormal(double tau, Vector3d &N) const
{
    N = normalA * (1.0 - tau) + normalB * tau;
    N.Normalize();
}

void Surface::Translate(const Vector3d &T)
{
    LA += T;
    LB += T;
    TA += T;
    TB += T;
    hingePoint += T;
}

void Surface::Translate(double dx, double dy, double dz)
{
    Translate(Vector3d(dx, dy, dz));
}

namespace {
// Turns the surface's points about the axis through O and its directions about the parallel axis
// through the origin, with one of the Vector3d rotations about an axis parallel to x, y or z.
using AxisRotation = void (Vector3d::*)(const Vector3d &, double);
void rotateSurface(Surface &s, const Vector3d &O, double angle, AxisRotation around)
{
    for (Vector3d *p : {&s.LA, &s.LB, &s.TA, &s.TB, &s.hingePoint})
        (p->*around)(O, angle);
    const Vector3d origin;
    for (Vector3d *v : {&s.normal, &s.normalA, &s.normalB, &s.hingeVector})
        (v->*around)(origin, angle);
}
} // namespace

void Surface::RotateX(const Vector3d &O, double angle)
{
    rotateSurface(*this, O, angle, &Vector3d::RotateXAround);
}

void Surface::RotateY(const Vector3d &O, double angle)
{
    rotateSurface(*this, O, angle, &Vector3d::RotateYAround);
}

void Surface::RotateZ(const Vector3d &O, double angle)
{
    rotateSurface(*this, O, angle, &Vector3d::RotateZAround);
}

void Surface::SetTwist()
{
    // Each side turns about the axis across its chord and normal, through its quarter chord.
    auto twistSide = [](Vector3d &L, Vector3d &T, Vector3d &N, double twist) {
        const Vector3d C = L * 0.75 + T * 0.25;
        const Vector3d axis(0.0, N.z, -N.y);
        Vector3d dL = L - C;
        Vector3d dT = T - C;
        dL.Rotate(axis, twist);
        dT.Rotate(axis, twist);
        L = C + dL;
        T = C + dT;
        N.Rotate(axis, twist);
    };
    twistSide(LA, TA, normalA, twistA);
    twistSide(LB, TB, normalB, twistB);
}

void Surface::GetSpanFractions(int k, double &tau1, double &tau2) const
{
    const double n = NY;
    auto f = [&](double i) {
        switch (yDistrib) {
        case 1:
            return (1.0 - std::cos(i * kPi / n)) / 2.0;
        case 2:
            return 1.0 - std::cos(i * kPi / (2.0 * n));
        case -2:
            return std::sin(i * kPi / (2.0 * n));
        default:
            return i / n;
        }
    };
    tau1 = f(k);
    tau2 = f(k + 1);
}

void Surface::ComputeChordwisePositions()
{
    // Counts beyond the point arrays are never built; a hinge outside the chord is taken at the
    // nearer end, as SetFlap takes it.
    NX = std::clamp(NX, 1, MaxChordPanels);
    const double hA = hingeOf(foilA);
    const double hB = hingeOf(foilB);

    // The factor keeps products such as 0.2 * 10 from truncating to one panel less.
    auto flapCount = [this](const Foil *foil, double h) {
        int count = int((1.0 - h) * NX * 1.000123);
        if (foil && foil->teFlap && count == 0)
            count = 1;
        return std::min(count, NX);
    };
    const int nA = flapCount(foilA, hA);
    const int nB = flapCount(foilB, hB);
    nxFlap = std::min(std::max(nA, nB), NX / 2);
    nxLead = NX - nxFlap;

    auto fill = [this](double *xp, double h, int nf) {
        for (int i = 0; i < nf; ++i) {
            if (xDistrib == 1)
                xp[i] = 1.0 - 0.5 * (1.0 - h) * (1.0 - std::cos(double(i) * kPi / nf));
            else
                xp[i] = 1.0 - (1.0 - h) * double(i) / nf;
        }
        const int m = NX - nf;
        for (int i = 0; i < m; ++i) {
            if (xDistrib == 1)
                xp[nf + i] = h - 0.5 * h * (1.0 - std::cos(double(i) * kPi / m));
            else
                xp[nf + i] = h - h * double(i) / m;
        }
        xp[NX] = 0.0;
    };
    fill(xPointA, hA, nA);
    fill(xPointB, hB, nB);
}

void Surface::GetPanelCorners(int k, int l, int pos, PanelCorners &corners) const
{
    double tau1, tau2;
    GetSpanFractions(k, tau1, tau2);
    const Vector3d *A, *B;
    switch (pos) {
    case PanelLowerSkin:
        A = botA;
        B = botB;
        break;
    case PanelMeanSurface:
        A = meanA;
        B = meanB;
        break;
    case PanelUpperSkin:
        A = topA;
        B = topB;
        break;
    default:
        return;
    }
    corners.LA = A[l + 1] * (1.0 - tau1) + B[l + 1] * tau1;
    corners.LB = A[l + 1] * (1.0 - tau2) + B[l + 1] * tau2;
    corners.TA = A[l] * (1.0 - tau1) + B[l] * tau1;
    corners.TB = A[l] * (1.0 - tau2) + B[l] * tau2;
}

double Surface::GetStripTwist(int k) const
{
    // Interpolated on the span fraction rather than on y: a fin has no spread in y to divide by.
    double tau1, tau2;
    GetSpanFractions(k, tau1, tau2);
    return twistA + (twistB - twistA) * (tau1 + tau2) / 2.0;
}

void Surface::GetTrailingPoint(int k, Vector3d &P) const
{
    PanelCorners c;
    GetPanelCorners(k, 0, PanelMeanSurface, c);
    P = (c.TA + c.TB) / 2.0;
}

void Surface::GetLeadingPoint(int k, Vector3d &P) const
{
    PanelCorners c;
    GetPanelCorners(k, NX - 1, PanelMeanSurface, c);
    P = (c.LA + c.LB) / 2.0;
}

double Surface::GetStripSpanPos(int k) const
{
    double yc = 0.0, zc = 0.0;
    PanelCorners c;
    for (int l = 0; l < NX; ++l) {
        GetPanelCorners(k, l, PanelMeanSurface, c);
        yc += (c.LA.y + c.LB.y + c.TA.y + c.TB.y) / 4.0;
        zc += (c.LA.z + c.LB.z + c.TA.z + c.TB.z) / 4.0;
    }
    yc /= NX;
    zc /= NX;
    const double dy = yc - (LA.y + TA.y) / 2.0;
    const double dz = zc - (LA.z + TA.z) / 2.0;
    return std::sqrt(dy * dy + dz * dz);
}

void Surface::GetC4(int k, Vector3d &P, double &tau) const
{
    PanelCorners c;
    GetPanelCorners(k, NX - 1, PanelMeanSurface, c);
    const Vector3d Lm = (c.LA + c.LB) / 2.0;
    GetPanelCorners(k, 0, PanelMeanSurface, c);
    const Vector3d Tm = (c.TA + c.TB) / 2.0;
    P = Lm * 0.75 + Tm * 0.25;
    tau = std::sqrt((P.y - LA.y) * (P.y - LA.y) + (P.z - LA.z) * (P.z - LA.z)) / length;
}

double Surface::GetChord(double tau) const
{
    const double cA = (TA - LA).VAbs();
    const double cB = (TB - LB).VAbs();
    return cA + (cB - cA) * std::fabs(tau);
}

double Surface::GetStripChord(int k) const
{
    double tau1, tau2;
    GetSpanFractions(k, tau1, tau2);
    return GetChord((tau1 + tau2) / 2.0);
}

void Surface::GetSection(double tau, double &chord, double &area, Vector3d &C4) const
{
    const Vector3d L = LA * (1.0 - tau) + LB * tau;
    const Vector3d T = TA * (1.0 - tau) + TB * tau;
    C4 = L * 0.75 + T * 0.25;
    chord = (L - T).VAbs();
    area = foilA && foilB ? chord * chord * ((1.0 - tau) * foilA->Area() + tau * foilB->Area()) : 0.0;
}

void Surface::GetSurfacePoint(double xA, double xB, double tau, Vector3d &P, int pos) const
{
    Vector3d A = LA * (1.0 - xA) + TA * xA;
    Vector3d B = LB * (1.0 - xB) + TB * xB;
    if (foilA && foilB && (pos == 1 || pos == -1)) {
        const double yA = pos == 1 ? foilA->UpperY(xA) : foilA->LowerY(xA);
        const double yB = pos == 1 ? foilB->UpperY(xB) : foilB->LowerY(xB);
        A += normal * (yA * GetChord(0.0));
        B += normal * (yB * GetChord(1.0));
    }
    P = A * (1.0 - tau) + B * tau;
}

void Surface::GetSurfacePointAndNormal(double xA, double xB, double tau, Vector3d &P, Vector3d &N, int pos) const
{
    Vector3d Nt;
    GetNormal(tau, Nt);
    // The rotation that carries z onto the local normal turns the foils' 2-D normals into place.
    const double angle = std::acos(std::clamp(Nt.z, -1.0, 1.0));
    Vector3d axis(-Nt.y, Nt.x, 0.0);
    axis.Normalize();
    const double s = std::sin(angle / 2.0);
    const Quaternion q(std::cos(angle / 2.0), s * axis.x, s * axis.y, s * axis.z);

    Vector3d A = LA * (1.0 - xA) + TA * xA;
    Vector3d B = LB * (1.0 - xB) + TB * xB;
    if (foilA && foilB && (pos == 1 || pos == -1)) {
        double yA = 0.0, nxA = 0.0, nyA = 0.0, yB = 0.0, nxB = 0.0, nyB = 0.0;
        if (pos == 1) {
            foilA->UpperYNormal(xA, yA, nxA, nyA);
            foilB->UpperYNormal(xB, yB, nxB, nyB);
        } else {
            foilA->LowerYNormal(xA, yA, nxA, nyA);
            foilB->LowerYNormal(xB, yB, nxB, nyB);
        }
        yA *= GetChord(0.0);
        yB *= GetChord(1.0);
        N = rotated(q, Vector3d((1.0 - tau) * nxA + tau * nxB, 0.0, (1.0 - tau) * nyA + tau * nyB));
        A += normalA * yA;
        B += normalB * yB;
    }
    P = A * (1.0 - tau) + B * tau;
}

double Surface::LeadingEdgeX(double tau) const
{
    return LA.x + (LB.x - LA.x) * std::fabs(tau);
}

double Surface::GetStripWidth(int k) const
{
    PanelCorners c;
    GetPanelCorners(k, 0, PanelMeanSurface, c);
    return std::fabs(c.LA.y - c.LB.y);
}

double Surface::GetFoilArea(double tau) const
{
    if (!foilA || !foilB)
        return 0.0;
    const double c = GetChord(tau);
    return c * c * (foilA->Area() + foilB->Area()) / 2.0;
}

void Surface::Copy(const Surface &other)
{
    LA = other.LA;
    LB = other.LB;
    TA = other.TA;
    TB = other.TB;
    xDistrib = other.xDistrib;
    yDistrib = other.yDistrib;
    length = other.length;
    NX = other.NX;
    NY = other.NY;
    foilA = other.foilA;
    foilB = other.foilB;
    twistA = other.twistA;
    twistB = other.twistB;
    normal = other.normal;
    normalA = other.normalA;
    normalB = other.normalB;
    isTipLeft = other.isTipLeft;
    isTipRight = other.isTipRight;
    isLeft = other.isLeft;
    isRight = other.isRight;
    isRoot = other.isRoot;
    joinNext = other.joinNext;
    bodyCut = other.bodyCut;
    joinNextUncut = other.joinNextUncut;
    inSymPlane = other.inSymPlane;
    hasTEFlap = other.hasTEFlap;
    hingePoint = other.hingePoint;
    hingeVector = other.hingeVector;
    std::copy(std::begin(other.xPointA), std::end(other.xPointA), xPointA);
    std::copy(std::begin(other.xPointB), std::end(other.xPointB), xPointB);
}

void Surface::Mirror(const Surface &other)
{
    auto image = [](const Vector3d &v) { return Vector3d(v.x, -v.y, v.z); };
    LA = image(other.LB);
    LB = image(other.LA);
    TA = image(other.TB);
    TB = image(other.TA);
    normal = image(other.normal);
    normalA = image(other.normalB);
    normalB = image(other.normalA);
    foilA = other.foilB;
    foilB = other.foilA;
    twistA = other.twistB;
    twistB = other.twistA;
    std::copy(std::begin(other.xPointB), std::end(other.xPointB), xPointA);
    std::copy(std::begin(other.xPointA), std::end(other.xPointA), xPointB);
    isTipLeft = other.isTipRight;
    isTipRight = other.isTipLeft;
    isLeft = other.isRight;
    isRight = other.isLeft;
    length = other.length;
    xDistrib = other.xDistrib;
    yDistrib = other.yDistrib;
    NX = other.NX;
    NY = other.NY;
    inSymPlane = other.inSymPlane;
    nxLead = other.nxLead;
    nxFlap = other.nxFlap;
}

void Surface::ComputeSidePoints(const Body *body, double dx, double dz)
{
    const bool cut = body && isRoot && (isLeft || isRight);
    // Root surfaces are cut by a copy of the body placed in the plane, made here so that the
    // caller's body stays as it is and surfaces may be built on several threads at once. The copy
    // takes the degrees and edge weights too, so that the cut lies on the skin the user sees.
    std::unique_ptr<Body> placed;
    if (cut) {
        placed = std::make_unique<Body>();
        placed->splineSurface.uDegree = body->splineSurface.uDegree;
        placed->splineSurface.vDegree = body->splineSurface.vDegree;
        placed->SetEdgeWeight(body->splineSurface.uEdgeWeight, body->splineSurface.vEdgeWeight);
        placed->CopyFrom(body);
        placed->Translate(dx, 0.0, dz, false, 0);
    }
    // Every call starts again from the surface before any cut.
    if (bodyCut) joinNext = joinNextUncut;
    joinNextUncut = joinNext;
    bodyCut = cut;
    auto cutAt = [&](int l) {
        Vector3d *pairs[3][2] = {{&botA[l], &botB[l]}, {&topA[l], &topB[l]}, {&meanA[l], &meanB[l]}};
        for (auto &pair : pairs) {
            if (isLeft) {
                if (placed->Intersect(*pair[0], *pair[1], *pair[1], false))
                    joinNext = false; // the left root no longer meets the right one
            } else {
                // Only a converged crossing moves the root point.
                Vector3d I;
                if (placed->Intersect(*pair[0], *pair[1], I, true)) *pair[0] = I;
            }
        }
    };

    const int nx = std::clamp(NX, 0, MaxChordPanels);
    const double cA = GetChord(0.0);
    const double cB = GetChord(1.0);
    for (int l = 0; l <= nx; ++l) {
        // Index 0 is the trailing edge itself, the others lie on the chord lines.
        const Vector3d A = l == 0 ? TA : LA * (1.0 - xPointA[l]) + TA * xPointA[l];
        const Vector3d B = l == 0 ? TB : LB * (1.0 - xPointB[l]) + TB * xPointB[l];
        if (foilA && foilB) {
            const double xa = xPointA[l];
            const double xb = xPointB[l];
            botA[l] = A + normalA * (foilA->LowerY(xa) * cA);
            botB[l] = B + normalB * (foilB->LowerY(xb) * cB);
            topA[l] = A + normalA * (foilA->UpperY(xa) * cA);
            topB[l] = B + normalB * (foilB->UpperY(xb) * cB);
            meanA[l] = A + normalA * (foilA->MidY(xa) * cA);
            meanB[l] = B + normalB * (foilB->MidY(xb) * cB);
        } else {
            botA[l] = topA[l] = meanA[l] = A;
            botB[l] = topB[l] = meanB[l] = B;
        }
    }
    // Close the trailing edge of the skins onto the middle of its gap, each skin drawn in by the
    // half gap times the chord fraction, so that the edge keeps the foil's own angle. Pinching the
    // last points alone turns a gap of a few thousandths into a blunt wedge over the last panel,
    // and the Kutta condition at that wedge loses a third of the lift that thickness adds (more
    // as the chordwise spacing tightens at the edge). The mean line keeps its own end.
    const Vector3d gapA = (topA[0] - botA[0]) / 2.0, gapB = (topB[0] - botB[0]) / 2.0;
    for (int l = 0; l <= nx; ++l) {
        topA[l] -= gapA * xPointA[l];
        botA[l] += gapA * xPointA[l];
        topB[l] -= gapB * xPointB[l];
        botB[l] += gapB * xPointB[l];
    }
    botA[0] = topA[0] = (botA[0] + topA[0]) / 2.0;
    botB[0] = topB[0] = (botB[0] + topB[0]) / 2.0;
    if (cut)
        for (int l = 0; l <= nx; ++l) cutAt(l);
}

Surface Surface::Uncut() const
{
    Surface s = *this;
    if (bodyCut) s.ComputeSidePoints(nullptr, 0.0, 0.0);
    return s;
}

bool Surface::IsOwnMirror() const
{
    // Within a billionth of the chord: turning a section onto the plane leaves round-off only.
    const double tolerance = 1e-9 * std::max((TA - LA).VAbs(), (TB - LB).VAbs());
    const auto mirrored = [tolerance](const Vector3d &a, const Vector3d &b) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y + b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
    };
    const int nx = std::clamp(NX, 0, MaxChordPanels);
    for (int l = 0; l <= nx; ++l)
        if (!mirrored(meanA[l], meanA[l]) || !mirrored(meanB[l], meanB[l]) || !mirrored(topA[l], botA[l])
            || !mirrored(topB[l], botB[l]))
            return false;
    return true;
}

void Surface::SetFlap()
{
    hingeA = hingeOf(foilA);
    hingeB = hingeOf(foilB);
    hasTEFlap = foilA && foilB && foilA->teFlap && foilB->teFlap;
    if (!hasTEFlap)
        return;
    hingePoint = LA * (1.0 - hingeA) + TA * hingeA;
    const Vector3d H = LB * (1.0 - hingeB) + TB * hingeB;
    hingeVector = H - hingePoint;
    hingeVector.Normalize();
}
