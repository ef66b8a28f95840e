/*
 * Solves one operating point of a wing by balancing each station's induced angle against the lift
 * its foil polars give there. Initialize comes first: it fixes N and fills the geometry and
 * influence table that the other steps index. SetStationData and, for a cold start,
 * SetLinearSolution supply a first guess, Iterate alternates Residuals and Correct until the guess
 * settles, ComputeWing integrates the stations into wing coefficients, and FillWOpp copies the
 * result out. The steps hand their work on through the shared Ai, Cl and Re arrays, and in a
 * fixed-lift run the speed is an unknown too, returned through V.
 */
#include "analysis3d/LLTAnalysis.h"

#include "core/LinearSolvers.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "foil/PolarInterpolation.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double PiOver8 = 0.39269908169872375;
constexpr double PiOver2 = 1.570796326794895;
constexpr double FortyFiveOverPi = 14.323944878270595;
constexpr double Gravity = 9.81;
constexpr double ThinAerofoilSlope = 2.0 * LLTAnalysis::PI * LLTAnalysis::PI / 180.0; // per degree
// How far the divisor stays above a station's own response: 2 still lets the finest station
// counts oscillate for good, 2.5 converges.
constexpr double StiffnessMargin = 3.0;
// Half the angle step of a section's local lift slope, degrees: well inside the polars' spacing.
constexpr double SlopeStep = 0.01;
} // namespace

// Two intervals are the least that leave an interior station to solve: with N = 2, station 1
// stands alone at mid-span.
int LLTAnalysis::ClampStationCount(int n)
{
    return std::clamp(n, MinStationCount, MaxStations);
}

double LLTAnalysis::ClampRelax(double relax)
{
    // Below 1 the correction would overshoot the induced angle it aims at.
    if (!std::isfinite(relax) || relax <= 0.0) return 20.0;
    return std::clamp(relax, MinRelax, MaxRelax);
}

// An unusable value falls back to 0.01 degree, while one that is merely out of range moves to the
// nearer limit: 50 becomes 10.
double LLTAnalysis::ClampPrecision(double precision)
{
    if (!std::isfinite(precision) || precision <= 0.0) return 0.01;
    return std::clamp(precision, MinPrecision, MaxPrecision);
}

int LLTAnalysis::ClampIterLimit(int limit)
{
    return std::clamp(limit, 1, MaxIterLimit);
}

void LLTAnalysis::SetSettings(int stations, double relax, double precision)
{
    NStation = ClampStationCount(stations);
    RelaxMax = ClampRelax(relax);
    CvPrec = ClampPrecision(precision);
}

LLTAnalysis::LLTAnalysis()
    : betaTable(size_t(MaxStations + 1) * size_t(MaxStations + 1), 0.0),
      work(size_t(MaxStations) * size_t(MaxStations), 0.0), rhs(size_t(MaxStations), 0.0),
      stiffness(size_t(MaxStations + 1), 0.0), residual(size_t(MaxStations + 1), 0.0),
      step(size_t(MaxStations), 0.0), trialAi(size_t(MaxStations + 1), 0.0),
      trialCl(size_t(2 * (MaxStations + 1)), 0.0), pivots(size_t(MaxStations), 0)
{
    units.lengthUnit = 3;
}

bool LLTAnalysis::IsFixedLift() const
{
    return AnalysedPolar && AnalysedPolar->polarType == WPolar::FixedLift;
}

// Equals Sigma(m) times y/b, so sums weighted with it give moments about the centre plane:
// positive for stations on the right half, negative on the left.
double LLTAnalysis::Eta(int m) const
{
    return std::sin(2.0 * m * PI / N) * PiOver8 / N;
}

// The share of the span that station m stands for under cosine spacing, (pi/2N)·sin(theta). The
// sum of Sigma·Cl·chord times aspectRatio/span is therefore the wing's lift coefficient.
double LLTAnalysis::Sigma(int m) const
{
    return std::sin(m * PI / N) * PiOver2 / N;
}

// The angle in degrees induced at station k per unit of Cl·chord/span at station m. The equal case
// must be tested first, as the last formula would divide by zero there and the parity test would
// return 0. Off the diagonal the values are zero or negative. With N = 4, Beta(1,1) is about 40.5,
// Beta(2,1) about -14.3 and Beta(3,1) is 0.
double LLTAnalysis::Beta(int m, int k) const
{
    const double tk = k * PI / N;
    if (m == k) return 180.0 * N * 0.125 / PI / std::sin(tk);
    if ((m + k) % 2 == 0) return 0.0;
    const double tm = m * PI / N;
    return FortyFiveOverPi / N / std::sin(tk) * (1.0 / (1.0 - std::cos(tk + tm)) - 1.0 / (1.0 - std::cos(tk - tm)));
}

// The row length follows N, so the table is void as soon as N changes; Initialize refills it for
// that reason. Stations 0 and N are left out because sin(tk) vanishes at the tips.
void LLTAnalysis::TabulateBeta()
{
    const int stride = N + 1;
    for (int m = 1; m < N; ++m)
        for (int k = 1; k < N; ++k) betaTable[size_t(m * stride + k)] = Beta(m, k);
}

// Sums over the loaded stations i, which are the rows of the table; k is the station that feels
// them. The result is positive for a downwash, so a converged Ai is its negative.
double LLTAnalysis::InducedAngle(int k, const double *cl) const
{
    const double b = AnalysedWing->planformSpan;
    const int stride = N + 1;
    double a = 0.0;
    for (int i = 1; i < N; ++i) a += betaTable[size_t(i * stride + k)] * cl[i] * Chord[i] / b;
    return a;
}

double LLTAnalysis::AlphaInduced(int k) const
{
    return InducedAngle(k, Cl);
}

// Interpolates between the polars of the two foils that bracket the station, tau being the
// position between them. It reads SpanPos and Re, so both must be current for the speed in hand.
// The solver's passes ignore the two flags, since a passing guess may stray outside the polars;
// ComputeWing makes its own lookups and reports them.
double LLTAnalysis::SectionCl(int i, double alphaEff, bool &outOfRange, bool &error) const
{
    const Foil *foil0 = nullptr;
    const Foil *foil1 = nullptr;
    double tau = 0.0;
    AnalysedWing->FoilsAt(foil0, foil1, SpanPos[i], tau, Foils);
    return GetSectionCl(FoilPolars, foil0, foil1, Re[i], alphaEff, tau, outOfRange, error);
}

// Must run again whenever the wing, the polar or the station count changes, as everything it fills
// depends on them. Ai and Cl are left alone, so a previous point can still serve as the starting
// guess.
void LLTAnalysis::Initialize(double V)
{
    PointOut = false;
    N = ClampStationCount(NStation);
    Wing &w = *AnalysedWing;
    const double b = w.planformSpan;
    const WPolar &p = *AnalysedPolar;
    // The speed at which a lift coefficient of 1 carries the weight; the real speed is this
    // divided by the root of the lift coefficient. For 1 kg, 0.5 m² and a density of 1.225 it is
    // about 5.66 m/s, and a lift coefficient of 0.25 then needs about 11.3 m/s.
    QInf0 = IsFixedLift() ? std::sqrt(2.0 * p.mass * Gravity / p.density / w.planformArea) : 0.0;

    w.GetStationGeometry(N, Chord, Offset, Twist);
    for (int i = 0; i <= N; ++i) {
        const double y = std::cos(i * PI / N) * b * 0.5;
        Twist[i] = w.TwistAt(y);
        SpanPos[i] = y;
        Re[i] = V * Chord[i] / p.viscosity;
    }
    // Each strip reaches halfway to both neighbours. The tips get no strip, which is why the loop
    // can read i - 1 and i + 1 without leaving the stations.
    for (int i = 1; i < N; ++i)
        StripArea[i] = ((SpanPos[i - 1] - SpanPos[i]) * 0.5 + (SpanPos[i] - SpanPos[i + 1]) * 0.5) * Chord[i];
    TabulateBeta();
    // A station's induced angle answers its own change of angle through 1 + a·Beta(i,i)·c/b (a the
    // thin-aerofoil slope, an upper bound of real sections'). Near the tips of a finely cut wing
    // that exceeds twice the relaxation factor and the fixed divisor would make the passes
    // diverge; there the divisor grows with it, which leaves the converged point as it is.
    for (int i = 1; i < N; ++i)
        stiffness[size_t(i)] = StiffnessMargin * (1.0 + Beta(i, i) * ThinAerofoilSlope * Chord[i] / b);
}

// Looks up the lifts at the given angle with the induced angles left by the previous point or the
// linear solution. In a fixed-lift run it then replaces V by the speed at which these lifts carry
// the weight. Cl still belongs to the former Reynolds numbers at that moment; Iterate looks it up
// afresh before using it.
void LLTAnalysis::SetStationData(double &V, double alpha)
{
    const double nu = AnalysedPolar->viscosity;
    for (int i = 1; i < N; ++i) {
        bool out = false, err = false;
        Re[i] = Chord[i] * V / nu;
        Cl[i] = SectionCl(i, alpha + Ai[i] + Twist[i], out, err);
    }
    if (!IsFixedLift()) return;
    const Wing &w = *AnalysedWing;
    double lift = 0.0;
    for (int i = 1; i < N; ++i) lift += Sigma(i) * Cl[i] * Chord[i];
    lift *= w.aspectRatio / w.planformSpan;
    // Without positive lift no speed can carry the weight, so V stays as given and the root is
    // never taken of a negative number.
    if (lift > 0.0) {
        V = QInf0 / std::sqrt(lift);
        for (int i = 1; i < N; ++i) Re[i] = V * Chord[i] / nu;
    }
}

// Solves the classical lifting-line equation with the circulation written as a sine series, one
// equation per interior station and one unknown coefficient per term. The matrix assumes the
// thin-aerofoil lift slope of 2·pi per radian, which makes mu = pi·c/(2b). It needs the Reynolds
// numbers and geometry to be set, and at least one wing section for the root chord. When the
// system cannot be solved it returns false with Ai and Cl untouched.
bool LLTAnalysis::SetLinearSolution(double alpha)
{
    const Wing &w = *AnalysedWing;
    const double b = w.planformSpan;
    const double cRoot = w.sections.first()->chord;
    const int n = N - 1;
    std::fill(work.begin(), work.end(), 0.0);
    for (int i = 1; i < N; ++i) {
        const double ti = i * PI / N;
        const double mu = PI * Chord[i] / (2.0 * b);
        for (int j = 1; j < N; ++j)
            work[size_t((i - 1) * n + (j - 1))] = std::sin(j * ti) * (1.0 + j * mu / std::sin(ti));
    }
    for (int i = 1; i < N; ++i) {
        const Foil *foil0 = nullptr;
        const Foil *foil1 = nullptr;
        double tau = 0.0;
        w.FoilsAt(foil0, foil1, SpanPos[i], tau, Foils);
        const double a0 = GetSectionZeroLiftAngle(FoilPolars, foil0, foil1, Re[i], tau);
        rhs[size_t(i - 1)] = Chord[i] / cRoot * (alpha + Twist[i] - a0) / 180.0 * PI;
    }
    if (!Gauss(work.data(), n, rhs.data(), 1, nullptr)) return false;

    // Gauss has replaced the right-hand side by the series coefficients. Their sum at a station
    // gives its lift, and Ai is then whatever makes the section's linear polar, with its own slope
    // and zero-lift angle, yield that lift.
    for (int i = 1; i < N; ++i) {
        const double ti = i * PI / N;
        double s = 0.0;
        for (int j = 1; j < N; ++j) s += std::sin(j * ti) * rhs[size_t(j - 1)];
        const Foil *foil0 = nullptr;
        const Foil *foil1 = nullptr;
        double tau = 0.0;
        w.FoilsAt(foil0, foil1, SpanPos[i], tau, Foils);
        double unusedA0 = 0.0, slope = 0.0;
        GetSectionLinearizedCl(FoilPolars, foil0, foil1, Re[i], tau, unusedA0, slope);
        const double a0 = GetSectionZeroLiftAngle(FoilPolars, foil0, foil1, Re[i], tau);
        Cl[i] = s * slope * 180.0 / PI * cRoot / Chord[i];
        Ai[i] = Cl[i] / slope - (alpha - a0 + Twist[i]);
    }
    return true;
}

// The largest residual decides convergence, while the sum of squares lets Correct judge whether a
// step helped. Nothing in the object changes, so trial angles can be measured without disturbing
// Ai and Cl.
double LLTAnalysis::Residuals(const double *ai, const double *cl, double *out, double *squares) const
{
    double largest = 0.0, sum = 0.0;
    for (int k = 1; k < N; ++k) {
        const double r = ai[k] + InducedAngle(k, cl);
        if (out) out[k] = r;
        largest = std::max(largest, std::fabs(r));
        sum += r * r;
    }
    if (squares) *squares = sum;
    return largest;
}

// Expects the residual array to hold the residuals of the present Ai and Cl, which Iterate sees to
// just before the call. The Reynolds numbers stay fixed throughout, so a fixed-lift run's change
// of speed is no part of the Jacobian. Ai and Cl are written only once a step has been accepted or
// the relaxed step is taken.
void LLTAnalysis::Correct(double alpha, double squares, double precision)
{
    const double b = AnalysedWing->planformSpan;
    const int n = N - 1, stride = N + 1;
    // The slopes start at N + 1, just past the trial lifts of stations 1..N-1, so the trials below
    // cannot overwrite them.
    double *slope = trialCl.data() + stride;
    // The Jacobian of the residuals in the induced angles: unit diagonal plus each station's
    // induced-angle influence times its section's local lift slope.
    for (int k = 1; k < N; ++k) {
        bool out = false, err = false;
        const double e = alpha + Ai[k] + Twist[k];
        slope[k] = (SectionCl(k, e + SlopeStep, out, err) - SectionCl(k, e - SlopeStep, out, err)) / (2.0 * SlopeStep);
    }
    for (int r = 1; r < N; ++r) {
        double *row = work.data() + size_t(r - 1) * size_t(n);
        // Row r is the station whose residual is meant and column k the one whose angle changes,
        // hence the table index with k first.
        for (int k = 1; k < N; ++k) row[k - 1] = betaTable[size_t(k * stride + r)] * Chord[k] * slope[k] / b;
        row[r - 1] += 1.0;
        rhs[size_t(r - 1)] = -residual[size_t(r)];
    }
    bool solved = LUDecompose(work.data(), pivots.data(), n, nullptr, 0.0)
                  && LUSolve(work.data(), rhs.data(), pivots.data(), step.data(), n, nullptr);
    // A nearly singular matrix can pass the factorisation and still give infinite steps; those go
    // to the relaxed step instead.
    for (int k = 0; solved && k < n; ++k) solved = std::isfinite(step[k]);
    // Full steps, halved while they do not lower the sum of the squared residuals (the Newton
    // step always does for a small enough fraction, the largest residual need not): a polar's
    // kinks and stall make the local slope a poor guide. Residuals already at round-off take
    // the step as it is.
    for (double f = 1.0; solved && f > 1.0 / 64.0; f *= 0.5) {
        for (int k = 1; k < N; ++k) {
            bool out = false, err = false;
            trialAi[size_t(k)] = Ai[k] + f * step[size_t(k - 1)];
            trialCl[size_t(k)] = SectionCl(k, alpha + trialAi[size_t(k)] + Twist[k], out, err);
        }
        double trialSquares = 0.0;
        const double tr = Residuals(trialAi.data(), trialCl.data(), nullptr, &trialSquares);
        // At most six fractions are tried, from 1 down to 1/32. With a precision of 0.01 the
        // second test accepts a trial whose largest residual is below 0.00001 degree.
        if (trialSquares < squares || tr < 1e-3 * precision) {
            for (int k = 1; k < N; ++k) {
                Ai[k] = trialAi[size_t(k)];
                Cl[k] = trialCl[size_t(k)];
            }
            return;
        }
    }
    // Otherwise the relaxed fixed-point step, which the stiffness divisor keeps stable.
    const double relax = ClampRelax(RelaxMax);
    for (int k = 1; k < N; ++k) {
        bool out = false, err = false;
        // The larger divisor wins: a residual of 0.5 degree with a relaxation of 20 and a
        // stiffness of 4 moves the angle by 0.025 degree.
        Ai[k] -= residual[size_t(k)] / std::max(relax, stiffness[size_t(k)]);
        Cl[k] = SectionCl(k, alpha + Ai[k] + Twist[k], out, err);
    }
}

// Returns the number of passes before the one that met the precision, so 0 means the starting
// guess was already good enough. MaxIter means the passes ran out, and -1 that a fixed-lift wing
// lost its lift. Callers tell these apart by value alone, so a converged count must stay below
// MaxIter.
int LLTAnalysis::Iterate(double &V, double alpha)
{
    if (MaxIter <= 0) return 0;
    const Wing &w = *AnalysedWing;
    const double nu = AnalysedPolar->viscosity;
    const double precision = ClampPrecision(CvPrec);
    // The linear solution leaves the lifts of its own linear sections: the residuals are those of
    // the sections' polars.
    for (int i = 1; i < N; ++i) {
        bool out = false, err = false;
        Cl[i] = SectionCl(i, alpha + Ai[i] + Twist[i], out, err);
    }
    int iter = 0;
    for (;;) {
        double squares = 0.0;
        MaxResidual = Residuals(Ai, Cl, residual.data(), &squares);
        Correct(alpha, squares, precision);
        // The corrected lifts ask for a new speed, which shifts every interior station's Reynolds
        // number and with it the polar lift. Cl is looked up again so that the next residuals
        // match the new speed.
        if (IsFixedLift()) {
            double lift = 0.0;
            for (int i = 1; i < N; ++i) lift += Sigma(i) * Cl[i] * Chord[i];
            lift *= w.aspectRatio / w.planformSpan;
            if (lift <= 0.0) return -1;
            V = QInf0 / std::sqrt(lift);
            for (int i = 1; i < N; ++i) {
                bool out = false, err = false;
                Re[i] = V * Chord[i] / nu;
                Cl[i] = SectionCl(i, alpha + Ai[i] + Twist[i], out, err);
            }
        }
        if (MaxResidual < precision) return iter;
        if (convergenceSink) convergenceSink(iter, MaxResidual);
        ++iter;
        if (iter >= MaxIter) return iter;
    }
}

// Looks up each station's section coefficients at the settled angles and sums them, weighted by
// Sigma for forces and pitching moments and by Eta for rolling and yawing moments. Run it after
// Iterate, with the same V and alpha. A station outside its polars sets PointOut and a message but
// still enters the sums.
void LLTAnalysis::ComputeWing(double V, double alpha, QString &message)
{
    PointOut = false;
    message.clear();
    const Wing &w = *AnalysedWing;
    const WPolar &p = *AnalysedPolar;
    const double b = w.planformSpan;
    const double AR = w.aspectRatio;
    double L = 0.0, E = 0.0, X = 0.0, Di = 0.0, Dv = 0.0, Yi = 0.0, Yv = 0.0, Mv = 0.0, Mi = 0.0;

    for (int i = 1; i < N; ++i) {
        const double y = SpanPos[i];
        const double c = Chord[i];
        const double r = std::cos(i * PI / N);
        const Foil *foil0 = nullptr;
        const Foil *foil1 = nullptr;
        double tau = 0.0;
        w.FoilsAt(foil0, foil1, y, tau, Foils);
        const double e = alpha + Ai[i] + Twist[i];

        bool outOfRange = false, error = false;
        // Gathers the flags of successive lookups, because o and er are reused and a later good
        // lookup must not hide an earlier bad one.
        auto combine = [&](bool o, bool er) {
            outOfRange = outOfRange || o;
            error = error || er;
        };
        bool o = false, er = false;
        Cl[i] = GetSectionCl(FoilPolars, foil0, foil1, Re[i], e, tau, o, er);
        combine(o, er);
        PCd[i] = GetSectionCd(FoilPolars, foil0, foil1, Re[i], e, tau, AR, o, er);
        combine(o, er);
        // Lift tilted back by the induced angle: Ai = -2 degrees with Cl = 0.5 gives about 0.0175.
        // Ai is negative under positive lift, hence the negative divisor.
        ICd[i] = PI * Ai[i] / (-180.0) * Cl[i];
        XTrTop[i] = GetSectionXTr(FoilPolars, foil0, foil1, Re[i], e, tau, true, o, er);
        combine(o, er);
        XTrBot[i] = GetSectionXTr(FoilPolars, foil0, foil1, Re[i], e, tau, false, o, er);
        combine(o, er);
        CmAirf[i] = GetSectionCm(FoilPolars, foil0, foil1, Re[i], e, tau, o, er);
        combine(o, er);
        LocalXCP[i] = GetSectionXCp(FoilPolars, foil0, foil1, Re[i], e, tau, o, er);
        combine(o, er);
        // A value this close to zero is taken as no centre of pressure from the polar, and one is
        // derived from the moment at zero lift: cm0 = -0.05 with Cl = 0.5 gives 0.35 of the chord.
        // Without lift the quarter chord stands in, avoiding a division by zero.
        if (std::fabs(LocalXCP[i]) < 1e-6) {
            const double cm0 = GetSectionCm0(FoilPolars, foil0, foil1, Re[i], tau, o, er);
            combine(o, er);
            LocalXCP[i] = Cl[i] == 0.0 ? 0.25 : 0.25 - cm0 / Cl[i];
        }

        const double a = e * PI / 180.0;
        const double xq = w.QuarterChordXAt(r, p.CoG.x) / c;
        const double z = w.ZPositionAt(y) / c;
        CmGeom[i] = CmAirf[i] - (Cl[i] * std::cos(a) + PCd[i] * std::sin(a)) * xq
                    - (Cl[i] * std::sin(a) - PCd[i] * std::cos(a)) * z;

        if (error || outOfRange) {
            const double lengthFactor = units.mtoUnit;
            QString unit, reynolds;
            GetLengthUnitLabel(unit, units.lengthUnit);
            FormatReynolds(reynolds, Re[i]);
            message = QString("       Span pos = %1 ").arg(y * lengthFactor, 9, 'f', 2) + unit + ",  Re = " + reynolds
                      + QString(error ? " ,  A+Ai+Twist = %1 could not be interpolated"
                                      : " ,  A+Ai+Twist = %1 is outside the flight envelope")
                            .arg(e, 6, 'f', 1)
                      + "\n";
            PointOut = true;
        }

        const double s = Sigma(i), h = Eta(i);
        L += s * Cl[i] * c;
        E += h * Cl[i] * c;
        X += (c * LocalXCP[i] + Offset[i]) * s * Cl[i] * c;
        Di += -Ai[i] * s * Cl[i] * c;
        Dv += s * PCd[i] * c;
        Yi += -Ai[i] * h * Cl[i] * c;
        Yv += h * PCd[i] * c;
        // The arms xq and z are fractions of the local chord, so one factor c restores the length
        // and the other belongs to the strip's area.
        Mv += (z * std::cos(a) - xq * std::sin(a)) * PCd[i] * s * c * c;
        Mi += (CmAirf[i] - Cl[i] * xq * std::cos(a) - Cl[i] * z * std::sin(a)) * s * c * c;
    }

    const double gc = w.geometricChord;
    CL = L * AR / b;
    // Di was summed with Ai in degrees, hence the conversion to radians; IYm below needs the same.
    InducedDrag = Di * AR / b * PI / 180.0;
    ViscousDrag = Dv / gc;
    VYm = Yv / gc;
    IYm = Yi / b * PI * AR / 180.0;
    GYm = IYm + VYm;
    VCm = Mv / gc / w.MAC;
    ICm = Mi / gc / w.MAC;
    GCm = VCm + ICm;
    GRm = -E * AR / b;
    XCP = CL == 0.0 ? 0.0 : X * AR / b / CL;
    ZCP = 0.0;
    YCP = (w.symmetric || CL == 0.0) ? 0.0 : AR / CL * E;
    ComputeBendingMoment(V);
}

// Adds up the lift of the strips outboard of each station times their distance from it, scaled by
// the dynamic pressure. Stations at or right of the centre sum towards the right tip, the others
// towards the left, so each half is treated as a beam held at the middle. Cl and StripArea must be
// final, which is why ComputeWing calls it last.
void LLTAnalysis::ComputeBendingMoment(double V)
{
    const double q = 0.5 * AnalysedPolar->density * V * V;
    for (int s = 1; s < N; ++s) {
        const double ys = SpanPos[s];
        double m = 0.0;
        if (ys >= 0.0) {
            for (int j = 0; j < s; ++j) m += (SpanPos[j] - ys) * Cl[j] * StripArea[j];
        } else {
            for (int j = s + 1; j < N; ++j) m += (ys - SpanPos[j]) * Cl[j] * StripArea[j];
        }
        BendingMoment[s] = q * m;
    }
}

// Only copies: V and alpha must be those given to ComputeWing, or the point would record a
// condition its coefficients do not belong to.
void LLTAnalysis::FillWOpp(WOpp &opp, double V, double alpha) const
{
    const Wing &w = *AnalysedWing;
    opp.WingName = w.name;
    if (AnalysedPolar) {
        opp.PolarName = AnalysedPolar->polarName;
        opp.PolarType = AnalysedPolar->polarType;
        opp.VLM1 = AnalysedPolar->vlm1;
        opp.ThinSurfaces = AnalysedPolar->thinSurfaces;
        opp.TiltedGeometry = AnalysedPolar->tiltedGeometry;
        opp.Mass = AnalysedPolar->mass;
        opp.Span = AnalysedPolar->refSpan;
        opp.Beta = AnalysedPolar->beta;
    }
    opp.Method = AnalysisMethod::LLT;
    opp.MAC = w.MAC;
    opp.StationCount = N;
    opp.Alpha = alpha;
    opp.QInf = V;
    opp.OutOfEnvelope = PointOut;
    opp.PanelCount = std::clamp(w.VLMPanelCount(MinPanelSize), 0, WOpp::MaxPanels);
    // The lifting line has no panel pressures, so the whole array is cleared.
    std::fill(opp.Cp, opp.Cp + WOpp::MaxPanels, 0.0f);

    opp.CL = CL;
    opp.ICD = InducedDrag;
    opp.VCD = ViscousDrag;
    opp.GCm = GCm;
    opp.VCm = VCm;
    opp.ICm = ICm;
    opp.GRm = GRm;
    opp.GYm = GYm;
    opp.VYm = VYm;
    opp.IYm = IYm;
    opp.XCP = XCP;
    opp.YCP = YCP;
    opp.ZCP = ZCP;

    double maxBending = 0.0;
    for (int i = 1; i < N; ++i) {
        // Solver stations run from the right tip, the point's from the left: every value of point
        // station i comes from solver station N - i, so that an asymmetric wing keeps its own.
        const int k = N - i;
        opp.SpanPos[i] = float(SpanPos[k]);
        opp.StripArea[i] = float(StripArea[k]);
        opp.Chord[i] = float(Chord[k]);
        opp.Twist[i] = float(Twist[k]);
        opp.Re[i] = float(Re[k]);
        opp.Cl[i] = float(Cl[k]);
        opp.Ai[i] = float(Ai[k]);
        opp.ICd[i] = float(ICd[k]);
        opp.PCd[i] = float(PCd[k]);
        opp.CmGeom[i] = float(CmGeom[k]);
        opp.CmAirf[i] = float(CmAirf[k]);
        opp.LocalXCP[i] = float(LocalXCP[k]);
        opp.XTrTop[i] = float(XTrTop[k]);
        opp.XTrBot[i] = float(XTrBot[k]);
        opp.BendingMoment[i] = float(BendingMoment[k]);
        // Compares by size but keeps the sign: -120 replaces 100 and is recorded as -120.
        if (std::fabs(BendingMoment[k]) > std::fabs(maxBending)) maxBending = BendingMoment[k];
    }
    opp.MaxBending = float(maxBending);
}
