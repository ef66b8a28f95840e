#include "analysis3d/PanelStability.h"

#include "analysis3d/SingularityKernels.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kFourPi = 4.0 * kPi;
constexpr double kWakeStep = 0.05;

inline double toRad(double deg) { return deg * kPi / 180.0; }

inline Vector3d fieldAt(const double *vField, int p, int n)
{
    return Vector3d(vField[p], vField[p + n], vField[p + 2 * n]);
}

// The velocity that one solution induces at many points, the wake included, as
// PanelAnalysis::InducedVelocityAt gives it with bAll set, term for term and in the same order
// of sums. The wake relaxation asks for it a few hundred times per node on a mesh that does not
// move meanwhile, mostly far from every panel: the panels' centroids, normals, reaches of their
// near field and strengths are gathered once, the point terms of the far ones are taken in
// plain loops over the panels without kernel calls, and a wake panel shed by both skins is
// evaluated once.
class SolvedFlow
{
public:
    SolvedFlow(const PanelAnalysis &e, const double *mu, const double *sigma)
        : m_Engine(e)
    {
        std::vector<int> wakeElement(size_t(std::max(e.wakeSize, 0)), -1);
        std::vector<const Panel *> wake;
        for (int p = 0; p < e.panelCount; ++p) {
            const Panel &P = e.panels[p];
            const bool thick = P.position != PanelMeanSurface;
            Term t{thick ? Source : P.isWakePanel ? Doublet : Vortex, thick ? sigma[p] : 0.0, mu[p],
                   int(m_Shed.size()), 0};
            if (P.isTrailing && thick && P.wakePanel >= 0) {
                const double sign = P.position == PanelLowerSkin ? -1.0 : 1.0;
                int first, last;
                e.ShedRange(P, first, last);
                for (int w = first; w < last; ++w) {
                    int &k = wakeElement[size_t(w)];
                    if (k < 0) k = e.panelCount + int(wake.size()), wake.push_back(&e.wakePanels[w]);
                    m_Shed.push_back({k, sign * e.ShedDoublet(p, mu)});
                }
            }
            t.lastShed = int(m_Shed.size());
            m_Terms.push_back(t);
            add(P, t.kind);
        }
        for (const Panel *W : wake) add(*W, WakeDoublet);
    }

    Vector3d operator()(const Vector3d &C) const
    {
        if (m_Engine.cancelled()) return Vector3d();
        thread_local Units u, g;
        unitVelocities(C, u);
        if (m_Engine.polar.groundEffect) {
            // With each element's image below the ground.
            unitVelocities(Vector3d(C.x, C.y, -2.0 * m_Engine.polar.groundHeight - C.z), g);
            for (size_t k = 0; k < m_Panel.size(); ++k) {
                u.s[0][k] += g.s[0][k], u.s[1][k] += g.s[1][k], u.s[2][k] -= g.s[2][k];
                u.d[0][k] += g.d[0][k], u.d[1][k] += g.d[1][k], u.d[2][k] -= g.d[2][k];
            }
        }
        const auto S = [&](int k) { return Vector3d(u.s[0][k], u.s[1][k], u.s[2][k]); };
        const auto D = [&](int k) { return Vector3d(u.d[0][k], u.d[1][k], u.d[2][k]); };
        Vector3d V;
        for (int k = 0; k < int(m_Terms.size()); ++k) {
            const Term &t = m_Terms[size_t(k)];
            if (t.kind == Source) V += S(k) * t.sigma;
            V += D(k) * t.mu;
            for (int s = t.firstShed; s < t.lastShed; ++s) V += D(m_Shed[size_t(s)].element) * m_Shed[size_t(s)].mu;
        }
        return V;
    }

private:
    enum Kind : char { Source, Doublet, WakeDoublet, Vortex };
    // What panel p adds: its unit velocities times its strengths, then those of the wake panels
    // it sheds.
    struct Term
    {
        Kind kind;
        double sigma, mu;
        int firstShed, lastShed;
    };
    struct Shed
    {
        int element; // the wake panel's
        double mu;   // the strength the trailing panel gives it
    };
    // Unit source and doublet velocities of every element at one point, and its distances.
    struct Units
    {
        std::vector<double> r, s[3], d[3];
    };

    void add(const Panel &P, Kind kind)
    {
        m_Panel.push_back(&P);
        m_Kind.push_back(kind);
        const double c[3] = {P.collPoint.x, P.collPoint.y, P.collPoint.z}, m[3] = {P.normal.x, P.normal.y, P.normal.z};
        for (int i = 0; i < 3; ++i) m_Centre[i].push_back(c[i]), m_Normal[i].push_back(m[i]);
        m_Area.push_back(P.area);
        // A vortex has no far form.
        m_Reach.push_back(kind == Vortex ? HUGE_VAL : m_Engine.farFieldFactor * P.size);
    }

    void unitVelocities(const Vector3d &C, Units &u) const
    {
        using namespace SingularityKernels;
        const size_t n = m_Panel.size();
        u.r.resize(n);
        for (int i = 0; i < 3; ++i) u.s[i].resize(n), u.d[i].resize(n);
        const double *cx = m_Centre[0].data(), *cy = m_Centre[1].data(), *cz = m_Centre[2].data();
        double *r = u.r.data();
        const double x = C.x, y = C.y, z = C.z;
        for (size_t k = 0; k < n; ++k) r[k] = Vector3d(x - cx[k], y - cy[k], z - cz[k]).VSquare();
        for (size_t k = 0; k < n; ++k) r[k] = std::sqrt(r[k]);
        const double *nx = m_Normal[0].data(), *ny = m_Normal[1].data(), *nz = m_Normal[2].data();
        const double *area = m_Area.data();
        double *sx = u.s[0].data(), *sy = u.s[1].data(), *sz = u.s[2].data();
        double *dx = u.d[0].data(), *dy = u.d[1].data(), *dz = u.d[2].data();
        for (size_t k = 0; k < n; ++k) {
            const Vector3d d(x - cx[k], y - cy[k], z - cz[k]), N(nx[k], ny[k], nz[k]);
            const Vector3d S = FarSourceVelocity(d, r[k], area[k]);
            const Vector3d D = FarDoubletVelocity(d, r[k], d.dot(N), N, area[k]);
            sx[k] = S.x, sy[k] = S.y, sz[k] = S.z;
            dx[k] = D.x, dy[k] = D.y, dz[k] = D.z;
        }
        // The kernels where the point terms do not hold.
        Vector3d T;
        double phi;
        for (size_t k = 0; k < n; ++k) {
            if (r[k] > m_Reach[k]) continue;
            const Panel &P = *m_Panel[k];
            switch (m_Kind[k]) {
            case Vortex:
                m_Engine.VortexInfluenceAt(P.index, C, T, true);
                break;
            case Source:
                m_Engine.QuadSourceInfluence(C, P, T, phi);
                sx[k] = T.x, sy[k] = T.y, sz[k] = T.z;
                [[fallthrough]];
            default:
                m_Engine.QuadDoubletInfluence(C, P, T, phi, m_Kind[k] == WakeDoublet);
            }
            dx[k] = T.x, dy[k] = T.y, dz[k] = T.z;
        }
    }

    const PanelAnalysis &m_Engine;
    std::vector<Term> m_Terms; // one per panel, in order
    std::vector<Shed> m_Shed;
    // The elements: the panels, then the wake panels they shed.
    std::vector<const Panel *> m_Panel;
    std::vector<Kind> m_Kind;
    std::vector<double> m_Centre[3], m_Normal[3], m_Area, m_Reach;
};

} // namespace

PanelStability::PanelStability(PanelAnalysis &e)
    : engine(e)
{
    logOutput = [this](const QString &text) { engine.UpdateOutput(text); };
}

void PanelStability::TakeReference(double mac, double lengthFactor, int lengthUnit)
{
    reference.mass = engine.polar.mass;
    reference.density = engine.polar.density;
    reference.refArea = engine.polar.refArea;
    reference.refSpan = engine.polar.refSpan;
    reference.cogX = engine.polar.cog.x;
    reference.mac = mac;
    reference.lengthFactor = lengthFactor;
    reference.lengthUnit = lengthUnit;
}

double PanelStability::ComputeCm(double alpha) const
{
    const PanelAnalysis &e = engine;
    const double a = toRad(alpha);
    const double ca = std::cos(a), sa = std::sin(a);
    const Vector3d W(ca, 0.0, sa);
    const Vector3d &cog = e.polar.cog;
    double Cm = 0.0;
    for (int p = 0; p < e.panelCount; ++p) {
        const Panel &panel = e.panels[p];
        Vector3d F, at;
        if (panel.position == PanelMeanSurface) {
            const double G = ca * e.uRHS[size_t(p)] + sa * e.wRHS[size_t(p)];
            const Vector3d WxL = W.cross(panel.vortexVector);
            F = WxL * (2.0 * G);
            if (!e.polar.vlm1 && !panel.isLeading && p + 1 < e.panelCount) {
                const double G1 = ca * e.uRHS[size_t(p) + 1] + sa * e.wRHS[size_t(p) + 1];
                F -= WxL * (2.0 * G1);
            }
            at = panel.vortexMid;
        } else {
            const Vector3d U = panel.GlobalToLocal(W);
            const Vector3d V = e.uVl[size_t(p)] * ca + e.wVl[size_t(p)] * sa + U;
            const double Cp = 1.0 - (V.x * V.x + V.y * V.y);
            F = panel.normal * (-Cp * panel.area);
            at = panel.collPoint;
        }
        const Vector3d r = at - cog;
        Cm += r.z * F.x - r.x * F.z;
    }
    return Cm * e.polar.density;
}

bool PanelStability::FindZeroMomentAlpha()
{
    return StabilityAnalysis::FindZeroMomentAlpha([this](double a) { return ComputeCm(a); }, engine.feedback);
}

void PanelStability::IntegratePressureForces(const double *cp, double alpha, double &lift, double &drag) const
{
    double Fx = 0.0, Fz = 0.0;
    for (int p = 0; p < engine.panelCount; ++p) {
        const Panel &panel = engine.panels[p];
        Fx += -cp[p] * panel.area * panel.normal.x;
        Fz += -cp[p] * panel.area * panel.normal.z;
    }
    const double a = toRad(alpha);
    lift = std::cos(a) * Fz - std::sin(a) * Fx;
    drag = std::cos(a) * Fx + std::sin(a) * Fz;
}

// ---------------------------------------------------------------------------------------------
// Far points

void PanelStability::placeFarPoints()
{
    const PanelAnalysis &e = engine;
    m_Far.clear();
    m_FarOf.assign(size_t(std::max(e.panelCount, 0)), -1);
    const double far = 100.0 * e.wings[0].planformSpan;
    for (const PanelWing &w : e.wings) {
        if (w.panelCount <= 0) continue;
        for (int k = 0; k < w.stationCount; ++k) {
            const int p0 = w.stripFirstPanel[size_t(k)];
            const int np = w.stripPanelCount[size_t(k)];
            if (e.panels[p0].position == PanelMeanSurface) {
                for (int j = 0; j < np; ++j) {
                    const Panel &P = e.panels[p0 + j];
                    if (!e.polar.vlm1 && !P.isTrailing) continue;
                    m_FarOf[size_t(p0 + j)] = int(m_Far.size());
                    m_Far.emplace_back(far, P.ctrlPoint.y, P.ctrlPoint.z);
                }
            } else {
                const Panel &P = e.panels[p0];
                Vector3d Q = P.collPoint + Vector3d(far, 0.0, 0.0);
                // The column's first panel downstream of any body stations it runs along.
                int first = 0, last = 0;
                e.ShedRange(P, first, last);
                first = std::max(first, last - std::max(1, e.polar.wakePanelCount));
                if (e.wakePanels && first < last) {
                    const Panel &wk = e.wakePanels[first];
                    Q = (e.wakeNodes[wk.nodeTA] + e.wakeNodes[wk.nodeTB]) / 2.0;
                }
                m_FarOf[size_t(p0)] = int(m_Far.size());
                m_Far.push_back(Q);
            }
        }
    }
}

void PanelStability::InvalidateFarField()
{
    m_Cached = false;
    m_MuInfluence.clear();
    m_SigmaInfluence.clear();
    m_CachedFar.clear();
    m_CachedMesh.Clear();
    m_CachedWakePanels.clear();
    m_CachedWakeNodes.clear();
    m_CachedShed.clear();
}

namespace {

bool sameBytes(const void *a, const void *b, size_t size) { return std::memcmp(a, b, size) == 0; }

template <typename T> bool sameArray(const std::vector<T> &copy, const T *current, size_t count)
{
    return copy.size() == count && (count == 0 || sameBytes(copy.data(), current, count * sizeof(T)));
}

} // namespace

void PanelStability::fillFarRow(size_t k, const std::vector<char> *panelMoved)
{
    // The terms of the engine's induced velocity, panel by panel, with unit strengths.
    const PanelAnalysis &e = engine;
    const int n = e.panelCount;
    const Vector3d &C = m_Far[k];
    Influence *gm = m_MuInfluence.data() + k * size_t(n);
    Influence *gs = m_SigmaInfluence.empty() ? nullptr : m_SigmaInfluence.data() + k * size_t(n);
    Vector3d T;
    double phi;
    for (int p = 0; p < n; ++p) {
        if (panelMoved && !(*panelMoved)[size_t(p)]) continue;
        const Panel &panel = e.panels[p];
        if (panel.position != PanelMeanSurface) {
            e.SourceInfluenceAt(C, panel, T, phi);
            gs[p] = {T.x, T.y, T.z};
        } else if (gs) {
            gs[p] = {0.0, 0.0, 0.0};
        }
        e.DoubletInfluenceAt(C, panel, T, phi, false, false);
        gm[p] = {T.x, T.y, T.z};
    }
    // A trailing panel's wake column acts through the doublets its strength is taken from (the
    // caller refreshes a trailing panel and the one ahead of it together).
    for (int p = 0; p < n; ++p) {
        if (panelMoved && !(*panelMoved)[size_t(p)]) continue;
        const Panel &panel = e.panels[p];
        if (!panel.isTrailing || panel.position == PanelMeanSurface || panel.wakePanel < 0 || !e.wakePanels) continue;
        const double sign = panel.position == PanelLowerSkin ? -1.0 : 1.0;
        int first, last;
        e.ShedRange(panel, first, last);
        Vector3d W;
        for (int w = first; w < last; ++w) {
            e.DoubletInfluenceAt(C, e.wakePanels[w], T, phi, true, false);
            W += T * sign;
        }
        const PanelAnalysis::ShedTerm s = size_t(p) < e.shedTerms.size() ? e.shedTerms[size_t(p)] : PanelAnalysis::ShedTerm();
        const auto add = [](Influence &g, const Vector3d &v) { g = {g.x + v.x, g.y + v.y, g.z + v.z}; };
        if (s.ahead >= 0) {
            add(gm[p], W * s.own);
            add(gm[s.ahead], W * s.aheadWeight);
        } else {
            add(gm[p], W);
        }
    }
}

void PanelStability::updateFarField()
{
    PanelAnalysis &e = engine;
    const int n = e.panelCount;
    const size_t farCount = m_Far.size();
    const KernelKey kernels = e.CurrentKernelKey();
    bool thick = false;
    for (int p = 0; p < n && !thick; ++p) thick = e.panels[p].position != PanelMeanSurface;
    const size_t wakeCount = e.wakePanels ? size_t(std::max(e.wakeSize, 0)) : 0;
    const size_t wakeNodeCount = e.wakePanels && e.wakeNodes ? size_t(std::max(e.wakeNodeCount, 0)) : 0;

    std::vector<char> moved, farMoved;
    int count = m_Cached ? m_CachedMesh.Moved(e, moved) : -1;
    bool whole = count < 0 || kernels != m_CachedKernels || m_CachedFar.size() != farCount
              || thick != !m_SigmaInfluence.empty() || !sameArray(m_CachedWakePanels, e.wakePanels, wakeCount)
              || !sameArray(m_CachedWakeNodes, e.wakeNodes, wakeNodeCount);
    if (!whole) {
        farMoved.assign(farCount, 0);
        size_t farCountMoved = 0;
        for (size_t k = 0; k < farCount; ++k) {
            farMoved[k] = !sameBytes(&m_CachedFar[k], &m_Far[k], sizeof(Vector3d));
            farCountMoved += farMoved[k];
        }
        // A trailing panel and the one ahead of it share its wake column's terms: both are
        // made again when either moved or the weights between them changed.
        const auto ahead = [](const std::vector<PanelAnalysis::ShedTerm> &t, int p) {
            return size_t(p) < t.size() ? t[size_t(p)].ahead : -1;
        };
        for (int p = 0; p < n; ++p) {
            const int a = ahead(e.shedTerms, p), b = ahead(m_CachedShed, p);
            const bool changed = size_t(p) < std::max(e.shedTerms.size(), m_CachedShed.size())
                              && (size_t(p) >= e.shedTerms.size() || size_t(p) >= m_CachedShed.size()
                                  || e.shedTerms[size_t(p)] != m_CachedShed[size_t(p)]);
            if (!(changed || moved[size_t(p)] || (a >= 0 && moved[size_t(a)]) || (b >= 0 && moved[size_t(b)]))) continue;
            for (const int q : {p, a, b})
                if (q >= 0 && q < n && !moved[size_t(q)]) moved[size_t(q)] = 1, ++count;
        }
        if (count == 0 && farCountMoved == 0) return;
        // The moved far points' rows whole, the moved panels' entries in the others.
        const size_t partial = farCountMoved * size_t(n) + (farCount - farCountMoved) * size_t(count);
        whole = partial >= farCount * size_t(n);
    }
    if (whole) {
        m_MuInfluence.resize(farCount * size_t(n));
        if (thick)
            m_SigmaInfluence.resize(farCount * size_t(n));
        else
            m_SigmaInfluence.clear();
    }
    m_Cached = false; // until every row is made
    e.ParallelRows(int(farCount), 0.0, [&](int k) {
        fillFarRow(size_t(k), whole || farMoved[size_t(k)] ? nullptr : &moved);
    });
    if (e.cancelled()) return;
    m_CachedFar = m_Far;
    m_CachedMesh.Take(e);
    if (wakeCount > 0)
        m_CachedWakePanels.assign(e.wakePanels, e.wakePanels + wakeCount);
    else
        m_CachedWakePanels.clear();
    if (wakeNodeCount > 0)
        m_CachedWakeNodes.assign(e.wakeNodes, e.wakeNodes + wakeNodeCount);
    else
        m_CachedWakeNodes.clear();
    m_CachedKernels = kernels;
    m_CachedShed = e.shedTerms;
    m_Cached = true;
}

void PanelStability::farVelocities(int k, int count, const double *const *mu, const double *const *sigma,
                                   Vector3d *V) const
{
    if (!m_Cached) {
        for (int c = 0; c < count; ++c) engine.InducedVelocityAt(m_Far[size_t(k)], mu[c], sigma[c], V[c], false);
        return;
    }
    // Each state's sums run in panel order, as for one state alone.
    const int n = engine.panelCount;
    double x[FarGroup] = {}, y[FarGroup] = {}, z[FarGroup] = {};
    const Influence *gm = m_MuInfluence.data() + size_t(k) * size_t(n);
    for (int p = 0; p < n; ++p) {
        const Influence g = gm[p];
        for (int c = 0; c < count; ++c) {
            const double m = mu[c][p];
            x[c] += g.x * m;
            y[c] += g.y * m;
            z[c] += g.z * m;
        }
    }
    if (!m_SigmaInfluence.empty()) {
        const Influence *gs = m_SigmaInfluence.data() + size_t(k) * size_t(n);
        for (int p = 0; p < n; ++p) {
            const Influence g = gs[p];
            for (int c = 0; c < count; ++c) {
                const double s = sigma[c][p];
                x[c] += g.x * s;
                y[c] += g.y * s;
                z[c] += g.z * s;
            }
        }
    }
    for (int c = 0; c < count; ++c) V[c] = Vector3d(x[c], y[c], z[c]);
}

// ---------------------------------------------------------------------------------------------
// Forces

void PanelStability::ComputeForces(const double *mu, const double *sigma, double alpha, const double *vField,
                                   Vector3d &force, Vector3d &moment)
{
    ComputeForcesSet(1, &mu, &sigma, &alpha, &vField, &force, &moment);
}

void PanelStability::ComputeForcesSet(int count, const double *const *mu, const double *const *sigma,
                                      const double *alpha, const double *const *vField, Vector3d *force,
                                      Vector3d *moment)
{
    PanelAnalysis &e = engine;
    if (!e.panels || e.panelCount < 1 || count < 1) return;
    for (int c = 0; c < count; ++c)
        if (!mu[c] || !sigma[c] || !vField[c]) return;

    for (int c = 0; c < count; ++c) force[c] = moment[c] = Vector3d();
    placeFarPoints();
    const bool fits = m_Far.size() * size_t(e.panelCount) <= farFieldCacheLimit;
    if (!useFarFieldCache || !fits)
        InvalidateFarField();
    else
        updateFarField();
    if (e.cancelled()) return;
    // The velocity of every state at every far point, side by side; one read of a far point's
    // cached influences serves all the states.
    const size_t farCount = m_Far.size();
    m_FarV.resize(farCount * size_t(count));
    e.ParallelRows(int(farCount), 0.0, [&](int k) {
        for (int c0 = 0; c0 < count; c0 += FarGroup) {
            const int cn = std::min(FarGroup, count - c0);
            Vector3d V[FarGroup];
            farVelocities(k, cn, mu + c0, sigma + c0, V);
            for (int c = 0; c < cn; ++c) m_FarV[size_t(c0 + c) * farCount + size_t(k)] = V[c];
        }
    });
    if (e.cancelled()) return;
    for (int c = 0; c < count; ++c)
        forcesFrom(m_FarV.data() + size_t(c) * farCount, mu[c], alpha[c], vField[c], force[c], moment[c]);
}

void PanelStability::forcesFrom(const Vector3d *farV, const double *mu, double alpha, const double *vField,
                                Vector3d &force, Vector3d &moment) const
{
    const PanelAnalysis &e = engine;
    const int N = e.panelCount;
    const double a = toRad(alpha);
    const Vector3d W(std::cos(a), 0.0, std::sin(a));  // drag direction
    const Vector3d nL(-std::sin(a), 0.0, std::cos(a)); // lift direction
    const Vector3d &cog = e.polar.cog;
    const double rho = e.polar.density;
    force = moment = Vector3d();
    double D = 0.0;
    Vector3d Mv;
    const bool thick = AnalysisKinds::IsThickPanels(e.polar.analysisMethod, e.polar.thinSurfaces);

    for (int wi = 0; wi < PanelAnalysis::MaxWings; ++wi) {
        const PanelWing &w = e.wings[wi];
        if (w.panelCount <= 0) continue;
        for (int k = 0; k < w.stationCount; ++k) {
            const int p0 = w.stripFirstPanel[size_t(k)];
            const int np = w.stripPanelCount[size_t(k)];
            double A = 0.0;
            for (int j = 0; j < np; ++j) A += e.panels[p0 + j].area;
            Vector3d U = fieldAt(vField, p0, N);
            Vector3d Fs;
            Vector3d LE, TE; // strip chord line, for the viscous drag
            if (e.panels[p0].position == PanelMeanSurface) {
                for (int j = 0; j < np; ++j) {
                    const int p = p0 + j;
                    const Panel &P = e.panels[p];
                    U = fieldAt(vField, p, N);
                    const Vector3d &l = P.vortexVector;
                    const int f = m_FarOf[size_t(p)];
                    if (f >= 0) {
                        // Half the far wake's velocity: what the bound vortex, where its
                        // trailing legs start, sees (as the engine's far field has it).
                        const Vector3d &Vi = farV[f];
                        const Vector3d F = (Vi * 0.5 + U).cross(l) * mu[p];
                        force += F;
                        Fs += F;
                    }
                    Vector3d Fm = U.cross(l) * mu[p];
                    if (!e.polar.vlm1 && !P.isLeading && p + 1 < N) Fm -= U.cross(l) * mu[p + 1];
                    moment += (P.vortexMid - cog).cross(Fm);
                    if (!e.polar.vlm1) {
                        // The ring's chordwise legs, as in the fixed-speed runs' moments: a
                        // side-slipping or rolling stream loads them.
                        Vector3d TA, TB;
                        e.RingLegs(P, TA, TB);
                        const Vector3d FA = U.cross(P.vortexA - TA) * mu[p], FB = U.cross(TB - P.vortexB) * mu[p];
                        moment += ((P.vortexA + TA) / 2.0 - cog).cross(FA) + ((P.vortexB + TB) / 2.0 - cog).cross(FB);
                    }
                }
                const Panel &T = e.panels[p0], &L = e.panels[p0 + np - 1];
                TE = (e.nodes[T.nodeTA] + e.nodes[T.nodeTB]) / 2.0;
                LE = (e.nodes[L.nodeLA] + e.nodes[L.nodeLB]) / 2.0;
            } else {
                A *= 0.5; // two skins
                const Panel &P = e.panels[p0];
                const int f = m_FarOf[size_t(p0)];
                const Vector3d Vi = f >= 0 ? farV[f] : Vector3d();
                const double G = kFourPi * (e.ShedDoublet(p0, mu) - e.ShedDoublet(p0 + np - 1, mu));
                Fs = P.vortexVector.cross(Vi + U) * G;
                force += Fs;
                const Panel &L = e.panels[p0 + np / 2 - 1]; // last lower-skin panel, at the nose
                TE = (e.nodes[P.nodeTA] + e.nodes[P.nodeTB]) / 2.0;
                LE = (e.nodes[L.nodeLA] + e.nodes[L.nodeLB]) / 2.0;
            }

            if (e.polar.viscous && sectionDrag) {
                const double speed = U.VAbs();
                const double q = 0.5 * rho * speed * speed;
                const double chord = (TE - LE).VAbs();
                const Vector3d P4 = LE + (TE - LE) * 0.25;
                const double re = chord * speed / e.polar.viscosity;
                const double cl = Fs.dot(nL) * rho / q / A;
                const double cd = sectionDrag(wi, k, re, cl);
                const double d = 0.5 * A * speed * speed * cd;
                D += d;
                Mv += W.cross(P4 - cog) * d;
            }
        }
    }

    if (thick) {
        // The moment of thick surfaces from their pressures, each panel in its own stream.
        moment = Vector3d();
        for (int p = 0; p < N; ++p) {
            const Panel &P = e.panels[p];
            if (P.position == PanelMeanSurface) continue;
            const Vector3d Up = fieldAt(vField, p, N);
            const double speed = Up.VAbs();
            double Cp = 0.0;
            Vector3d vl;
            e.ComputeSurfaceSpeed(p, mu, Cp, vl, speed, Up);
            const Vector3d F = P.normal * (-Cp * P.area * 0.5 * speed * speed);
            moment += (P.collPoint - cog).cross(F);
        }
    }
    if (e.polar.viscous) {
        force += W * D;
        moment += Mv;
    }
    force *= rho;
    moment *= rho;
}

// ---------------------------------------------------------------------------------------------
// Wake

Vector3d PanelStability::RelaxNode(const Vector3d &LA, const Vector3d &TA,
                                   const std::function<Vector3d(const Vector3d &)> &velocity)
{
    const double length = TA.x - LA.x;
    const int n = int(length / kWakeStep);
    // Shorter than one step: no step, so no division by zero; the node stays where it was and
    // the panel keeps its area.
    if (n < 1) return TA;
    const double dx = length / n;
    Vector3d P = LA;
    for (int i = 0; i < n; ++i) {
        Vector3d V = velocity(P);
        V.Normalize();
        if (V.x == 0.0) return TA; // a flow across the sheet gives no direction in x
        P.x += dx;
        P.y += dx * V.y / V.x;
        P.z += dx * V.z / V.x;
    }
    P.x = TA.x;
    return P;
}

int PanelStability::WakeIterationCount(bool wakeRollUp, int maxWakeIter)
{
    return wakeRollUp ? std::clamp(maxWakeIter, 1, 50) : 1;
}

void PanelStability::RelaxWake()
{
    PanelAnalysis &e = engine;
    log(QObject::tr("      Relaxing the wake...") + "\n");
    const int NX = e.polar.wakePanelCount;
    if (!e.wakePanels || !e.wakeNodes || NX < 1 || e.wakeColumnCount < 1 || e.wakeNodeCount < 1
        || e.mu.size() < size_t(e.panelCount) || e.sigma.size() < size_t(e.panelCount))
        return;
    // The module lends a work copy; a mesh lent without one gets ours.
    if (!e.tempWakeNodes) m_WakeWork.resize(size_t(e.wakeNodeCount));
    Vector3d *nodes = e.tempWakeNodes ? e.tempWakeNodes : m_WakeWork.data();
    std::copy(e.wakeNodes, e.wakeNodes + e.wakeNodeCount, nodes);

    const SolvedFlow flow(e, e.mu.data(), e.sigma.data());
    const auto velocity = [&](const Vector3d &P) { return flow(P) + Vector3d(e.qInf, 0.0, 0.0); };
    const auto valid = [&](int i) { return i >= 0 && i < e.wakeNodeCount; };

    // A row's nodes move along the flow of the unmoved wake from nodes of the row before: they
    // are independent of each other and are relaxed side by side, then written in column order.
    struct Move
    {
        int from, to;
        Vector3d at;
    };
    std::vector<Move> moves;
    std::vector<char> written(size_t(e.wakeNodeCount), 0);
    // Row i of every column; a column along a body holds more rows than the others. Nodes on
    // the body's skin stay there.
    std::vector<int> first(size_t(e.wakeColumnCount), 0), length(size_t(e.wakeColumnCount), 0);
    int rows = 0;
    for (int j = 0; j < e.wakeColumnCount; ++j) {
        int f = 0, l = 0;
        e.WakeColumnRange(j, f, l);
        first[size_t(j)] = f;
        length[size_t(j)] = l - f;
        rows = std::max(rows, l - f);
    }
    auto free = [&](int node) { return valid(node) && !(e.wakeNodeOnBody && e.wakeNodeOnBody[node]); };
    for (int i = 0; i < rows && !e.cancelled(); ++i) {
        moves.clear();
        for (int j = 0; j < e.wakeColumnCount; ++j) {
            if (i >= length[size_t(j)]) continue;
            const int k = first[size_t(j)] + i;
            const Panel &W = e.wakePanels[k];
            if (valid(W.nodeLA) && free(W.nodeTA)) moves.push_back({W.nodeLA, W.nodeTA, Vector3d()});
            // The right trailing node of the last column of every sheet: where the next column
            // does not continue from it, nobody else moves it.
            const bool sheetEnds = j + 1 == e.wakeColumnCount || i >= length[size_t(j) + 1]
                                || e.wakePanels[first[size_t(j) + 1] + i].nodeTA != W.nodeTB;
            if (sheetEnds && valid(W.nodeLB) && free(W.nodeTB)) moves.push_back({W.nodeLB, W.nodeTB, Vector3d()});
        }
        // A node that an earlier move of the row writes and a later one reads (a sheet folded
        // onto itself) needs the moves one after the other.
        bool independent = true;
        for (const Move &m : moves) {
            if (written[size_t(m.from)] || written[size_t(m.to)]) independent = false;
            written[size_t(m.to)] = 1;
        }
        for (const Move &m : moves) written[size_t(m.to)] = 0;
        if (independent) {
            e.ParallelRows(int(moves.size()), 0.0, [&](int r) {
                Move &m = moves[size_t(r)];
                m.at = RelaxNode(nodes[m.from], nodes[m.to], velocity);
            });
            if (e.cancelled()) break;
            for (const Move &m : moves) nodes[m.to] = m.at;
        } else {
            for (const Move &m : moves) {
                if (e.cancelled()) break;
                nodes[m.to] = RelaxNode(nodes[m.from], nodes[m.to], velocity);
            }
        }
        e.AddProgress(20.0 / rows);
    }
    std::copy(nodes, nodes + e.wakeNodeCount, e.wakeNodes);

    for (int k = 0; k < e.wakeSize && !e.cancelled(); ++k) {
        Panel &W = e.wakePanels[k];
        if (valid(W.nodeLA) && valid(W.nodeLB) && valid(W.nodeTA) && valid(W.nodeTB))
            W.ComputeGeometry(e.wakeNodes[W.nodeLA], e.wakeNodes[W.nodeLB], e.wakeNodes[W.nodeTA], e.wakeNodes[W.nodeTB],
                              e.vortexPos, e.ctrlPos);
    }
    if (refreshView) refreshView();
}
