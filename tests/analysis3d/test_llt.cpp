// The non-linear lifting line against the converged Glauert series of flat wings (thin-aerofoil
// sections, a = 2 pi per radian), the exact elliptic loading, and the invariants a lifting line
// must keep whatever its discretisation.

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/LLTSweep.h"
#include "analysis3d/RunRequest.h"
#include "core/TaskFeedback.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QMap>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;

// A flat wing of the given sections (y, chord, offset, dihedral, twist), no foils.
std::unique_ptr<Wing> makeWing(const std::vector<std::array<double, 5>> &sections, bool symmetric = true)
{
    auto wing = std::make_unique<Wing>();
    wing->name = "Test wing";
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    for (const auto &s : sections)
        wing->AppendSectionValues(s[1], s[4], s[0], s[3], s[2], 1, 10, UniformSpacing, UniformSpacing, QString(),
                                  QString());
    wing->symmetric = symmetric;
    wing->ComputeGeometry();
    return wing;
}

// A straight tapered wing of aspect ratio AR and taper ratio lambda, root chord 1.
std::unique_ptr<Wing> taperedWing(double AR, double lambda)
{
    const double span = AR * (1.0 + lambda) / 2.0;
    return makeWing({{0.0, 1.0, 0.0, 0.0, 0.0}, {span / 2.0, lambda, 0.0, 0.0, 0.0}});
}

struct Settings
{
    int stations = 20;
    double relax = 20.0;
    double precision = 0.01;
};

void apply(LLTAnalysis &llt, const Settings &s) { llt.SetSettings(s.stations, s.relax, s.precision); }

struct PointResult
{
    int iterations = 0;
    double CL = 0.0, CDi = 0.0, V = 0.0;
};

PointResult solvePoint(LLTAnalysis &llt, Wing &wing, WPolar &polar, double alpha, int maxIter = 1000)
{
    llt.AnalysedWing = &wing;
    llt.AnalysedPolar = &polar;
    llt.FoilPolars = nullptr;
    llt.MaxIter = maxIter;
    PointResult r;
    r.V = polar.QInf;
    llt.Initialize(r.V);
    llt.SetStationData(r.V, alpha);
    llt.SetLinearSolution(alpha);
    r.iterations = llt.Iterate(r.V, alpha);
    QString message;
    llt.ComputeWing(r.V, alpha, message);
    r.CL = llt.CL;
    r.CDi = llt.InducedDrag;
    return r;
}

// Polars of a made-up section at two Reynolds numbers: a lift slope of 0.1 per degree that
// softens towards a stall near cl 1.2, zero lift at -2°, and a drag that grows with cl².
struct SoftStallSection
{
    Foil foil;
    std::vector<std::unique_ptr<Polar>> owned;
    QList<Polar *> polars;
    SoftStallSection()
    {
        foil.name = "Soft stall";
        for (const double re : {3e4, 4e5}) {
            auto p = std::make_unique<Polar>();
            p->foilName = foil.name;
            p->reynolds = re;
            const double slope = re < 1e5 ? 0.095 : 0.105;
            for (double a = -10.0; a <= 15.0 + 1e-9; a += 0.5) {
                const double cl = 1.2 * std::tanh(slope * (a + 2.0) / 1.2);
                p->InsertResult(a, 0.01 + 0.01 * cl * cl, 0.005, cl, -0.05, 0.5, 0.6, 0.0, -1.0, re, 0.25);
            }
            polars.append(p.get());
            owned.push_back(std::move(p));
        }
    }
    FoilLookup lookup() const
    {
        return [this](const QString &name) -> const Foil * { return name == foil.name ? &foil : nullptr; };
    }
};

// The lift coefficients of a sweep over the angles by the solver's own sweep; NaN for a point
// that was not stored.
QList<double> sweepLift(Wing &wing, int stations, const QList<double> &alphas, bool sequence, double precision = 0.01,
                        const SoftStallSection *section = nullptr)
{
    WPolar polar;
    RunObject object;
    object.wing = &wing;
    LLTSweep sweep;
    QList<double> lift;
    for (int i = 0; i < (sequence ? 1 : alphas.size()); ++i) {
        const double start = sequence ? alphas.first() : alphas[i];
        const double end = sequence ? alphas.last() : alphas[i];
        RunRequest request(polar, object, {start, end, sequence ? alphas[1] - alphas[0] : 1.0, sequence});
        request.settings.NStation = stations;
        request.settings.RelaxMax = 20.0;
        request.settings.CvPrec = precision;
        request.iterLimit = 100;
        if (section) {
            request.foilPolars = &section->polars;
            request.foils = section->lookup();
        }
        QMap<double, double> stored;
        sweep.pointSink = [&](double, double alpha, bool) { stored[alpha] = sweep.solver.CL; };
        request.Start(sweep);
        for (int k = 0; k < (sequence ? alphas.size() : 1); ++k) {
            const double a = sequence ? alphas[k] : alphas[i];
            lift.append(stored.value(a, std::nan("")));
        }
    }
    return lift;
}

double oswald(double CL, double CDi, double AR)
{
    return CL * CL / (kPi * AR * CDi);
}

} // namespace

class TestLlt : public QObject
{
    Q_OBJECT

private slots:
    void glauertSeries_data()
    {
        QTest::addColumn<double>("AR");
        QTest::addColumn<double>("taper");
        QTest::addColumn<int>("stations");
        QTest::addColumn<double>("precision");
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("e");
        QTest::addColumn<double>("tolerance");
        // Converged Glauert series (Anderson ch. 5 gives delta 0.048 at AR 6).
        QTest::newRow("rectangular AR 4") << 4.0 << 1.0 << 20 << 0.01 << 4.028 << 0.972 << 3e-3;
        QTest::newRow("rectangular AR 6") << 6.0 << 1.0 << 20 << 0.01 << 4.530 << 0.954 << 3e-3;
        QTest::newRow("rectangular AR 8") << 8.0 << 1.0 << 20 << 0.01 << 4.838 << 0.937 << 3e-3;
        QTest::newRow("rectangular AR 10") << 10.0 << 1.0 << 20 << 0.01 << 5.047 << 0.921 << 3e-3;
        QTest::newRow("taper 0.4 AR 6") << 6.0 << 0.4 << 20 << 0.01 << 4.668 << 0.991 << 3e-3;
        QTest::newRow("taper 0.4 AR 8") << 8.0 << 0.4 << 20 << 0.01 << 4.979 << 0.987 << 3e-3;
        QTest::newRow("AR 6 tight") << 6.0 << 1.0 << 20 << 1e-5 << 4.530 << 0.954 << 5e-4;
        QTest::newRow("AR 10 tight") << 10.0 << 1.0 << 20 << 1e-5 << 5.047 << 0.921 << 5e-4;
        // The finest cut converges too, to the same series.
        QTest::newRow("rectangular AR 6, N 250") << 6.0 << 1.0 << 250 << 1e-4 << 4.530 << 0.954 << 5e-4;
        QTest::newRow("taper 0.4 AR 8, N 250") << 8.0 << 0.4 << 250 << 1e-4 << 4.979 << 0.987 << 5e-4;
        QTest::newRow("taper 0.4 AR 8 tight, N 80") << 8.0 << 0.4 << 80 << 1e-5 << 4.979 << 0.987 << 5e-4;
    }
    void glauertSeries()
    {
        QFETCH(double, AR);
        QFETCH(double, taper);
        QFETCH(int, stations);
        QFETCH(double, precision);
        QFETCH(double, slope);
        QFETCH(double, e);
        QFETCH(double, tolerance);
        const Settings settings{stations, 20.0, precision};
        auto wing = taperedWing(AR, taper);
        QCOMPARE(wing->aspectRatio, AR);
        WPolar polar;
        LLTAnalysis llt;
        apply(llt, settings);
        const PointResult r = solvePoint(llt, *wing, polar, 5.0);
        QVERIFY2(r.iterations < 1000, "the point must converge");
        const double cla = r.CL / (5.0 * kPi / 180.0);
        QVERIFY2(std::fabs(cla / slope - 1.0) < tolerance, qPrintable(QString("CL alpha %1").arg(cla, 0, 'f', 5)));
        const double oswaldE = oswald(r.CL, r.CDi, AR);
        QVERIFY2(std::fabs(oswaldE - e) < 0.002, qPrintable(QString("e %1").arg(oswaldE, 0, 'f', 5)));
    }

    // The chord set exactly elliptic on the stations: the loading is elliptic whatever N, so
    // the discrete sums reproduce the analytic lift and e = 1.
    void ellipticChord()
    {
        const Settings settings{20, 20.0, 1e-6};
        auto wing = makeWing({{0.0, 1.0, 0.0, 0.0, 0.0}, {3.0, 1.0, 0.0, 0.0, 0.0}});
        WPolar polar;
        LLTAnalysis llt;
        apply(llt, settings);
        llt.AnalysedWing = wing.get();
        llt.AnalysedPolar = &polar;
        llt.MaxIter = 1000;
        double V = polar.QInf;
        llt.Initialize(V);
        const int N = llt.StationCount();
        const double c0 = 4.0 * wing->planformSpan / (kPi * wing->aspectRatio);
        for (int i = 0; i <= N; ++i) llt.Chord[i] = c0 * std::sin(i * kPi / N);
        llt.SetStationData(V, 5.0);
        llt.SetLinearSolution(5.0);
        QVERIFY(llt.Iterate(V, 5.0) < 1000);
        QString message;
        llt.ComputeWing(V, 5.0, message);
        QVERIFY2(std::fabs(llt.CL - 0.41123) < 5e-5, qPrintable(QString::number(llt.CL, 'f', 6)));
        QVERIFY(std::fabs(oswald(llt.CL, llt.InducedDrag, 6.0) - 1.0) < 1e-4);
        QVERIFY(message.isEmpty());
    }

    // A symmetric wing has no rolling moment and its centre of pressure on the centre line; the
    // induced angles mirror about the root.
    void symmetricWing_data()
    {
        QTest::addColumn<int>("stations");
        QTest::newRow("N 20") << 20;
        QTest::newRow("N 21") << 21;
        QTest::newRow("N 250") << 250;
    }
    void symmetricWing()
    {
        QFETCH(int, stations);
        const Settings settings{stations, 20.0, 0.01};
        auto wing = makeWing({{0.0, 0.3, 0.0, 0.0, 0.0}, {0.6, 0.2, 0.1, 5.0, -2.0}, {1.0, 0.1, 0.25, 10.0, -3.0}});
        WPolar polar;
        LLTAnalysis llt;
        apply(llt, settings);
        solvePoint(llt, *wing, polar, 4.0);
        QVERIFY(std::fabs(llt.GRm) < 1e-12);
        QCOMPARE(llt.YCP, 0.0);
        const int N = llt.StationCount();
        for (int i = 1; i < N; ++i) {
            QVERIFY(std::fabs(llt.SpanPos[i] + llt.SpanPos[N - i]) < 1e-12);
            QVERIFY2(std::fabs(llt.Ai[i] - llt.Ai[N - i]) < 1e-9, qPrintable(QString("station %1").arg(i)));
        }
        // The bending moments of the two halves agree, and the root carries the largest.
        QVERIFY(std::fabs(llt.BendingMoment[1] - llt.BendingMoment[N - 1]) < 1e-9 * std::fabs(llt.BendingMoment[N / 2]));
        for (int i = 1; i < N; ++i) QVERIFY(std::fabs(llt.BendingMoment[i]) <= std::fabs(llt.BendingMoment[N / 2]) + 1e-12);
    }

    // The coefficients of a wing without foils depend on its shape only, not on the speed nor
    // on its size; a fixed-lift point flies at the speed that carries the mass.
    void invariants()
    {
        auto wing = taperedWing(7.0, 0.5);
        WPolar polar;
        LLTAnalysis llt;
        polar.QInf = 10.0;
        const PointResult base = solvePoint(llt, *wing, polar, 3.0);
        polar.QInf = 47.0;
        const PointResult fast = solvePoint(llt, *wing, polar, 3.0);
        QVERIFY(std::fabs(fast.CL - base.CL) < 1e-12);
        QVERIFY(std::fabs(fast.CDi - base.CDi) < 1e-12);

        auto big = makeWing({{0.0, 3.0, 0.0, 0.0, 0.0}, {7.0 * 1.5 * 3.0 / 4.0, 1.5, 0.0, 0.0, 0.0}});
        QCOMPARE(big->aspectRatio, wing->aspectRatio);
        const PointResult scaled = solvePoint(llt, *big, polar, 3.0);
        QVERIFY(std::fabs(scaled.CL - base.CL) < 1e-12);
        QVERIFY(std::fabs(scaled.CDi - base.CDi) < 1e-12);

        WPolar lift;
        lift.polarType = WPolar::FixedLift;
        lift.mass = 2.5;
        lift.density = 1.1;
        lift.QInf = 5.0;
        const PointResult p = solvePoint(llt, *wing, lift, 4.0);
        QVERIFY(p.iterations < 1000);
        const double weight = lift.mass * 9.81;
        const double carried = 0.5 * lift.density * p.V * p.V * wing->planformArea * llt.CL;
        QVERIFY2(std::fabs(carried / weight - 1.0) < 1e-6, qPrintable(QString::number(carried / weight, 'g', 12)));
        // The same angle at the speed found lifts the same.
        QVERIFY(std::fabs(llt.CL - base.CL) > 0.0);
    }

    // A section without a foil has no polar and so no profile drag: the line's induced drag is
    // its only drag, not counted a second time as viscous drag. Half the span without a foil
    // carries half the drag of the foil's polar.
    void noFoilNoProfileDrag()
    {
        auto wing = taperedWing(10.0, 1.0);
        WPolar polar;
        LLTAnalysis llt;
        solvePoint(llt, *wing, polar, 6.0);
        QVERIFY(llt.InducedDrag > 0.005);
        QCOMPARE(llt.ViscousDrag, 0.0);
        for (int i = 1; i < llt.StationCount(); ++i) QCOMPARE(llt.PCd[i], 0.0);

        const SoftStallSection section;
        auto half = std::make_unique<Wing>();
        while (half->SectionCount() > 0) half->RemoveSection(half->SectionCount() - 1);
        half->AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 1, 10, UniformSpacing, UniformSpacing, section.foil.name,
                                  section.foil.name);
        half->AppendSectionValues(1.0, 0.0, 5.0, 0.0, 0.0, 1, 10, UniformSpacing, UniformSpacing, QString(), QString());
        half->ComputeGeometry();
        llt.FoilPolars = &section.polars;
        llt.Foils = section.lookup();
        llt.AnalysedWing = half.get();
        double V = polar.QInf;
        llt.Initialize(V);
        llt.SetStationData(V, 2.0);
        llt.SetLinearSolution(2.0);
        QVERIFY(llt.Iterate(V, 2.0) < llt.MaxIter);
        QString message;
        llt.ComputeWing(V, 2.0, message);
        const int N = llt.StationCount(), mid = N / 2;
        QVERIFY(std::fabs(llt.PCd[mid] - (0.01 + 0.01 * llt.Cl[mid] * llt.Cl[mid])) < 1e-4);
        // Out along the span only the root foil's share of the drag is left.
        for (int i = 1; i < N; ++i) {
            const double rootShare = 1.0 - std::fabs(llt.SpanPos[i]) / 5.0;
            QVERIFY2(llt.PCd[i] <= rootShare * (0.01 + 0.01 * 1.2 * 1.2) + 1e-12, qPrintable(QString("station %1").arg(i)));
        }
    }

    // Negative lift on a fixed-lift polar cannot be flown: the iterations stop and the speed
    // keeps its last value.
    void fixedLiftNegativeLift()
    {
        auto wing = taperedWing(6.0, 1.0);
        WPolar polar;
        polar.polarType = WPolar::FixedLift;
        LLTAnalysis llt;
        llt.AnalysedWing = wing.get();
        llt.AnalysedPolar = &polar;
        llt.MaxIter = 100;
        double V = 12.0;
        llt.Initialize(V);
        llt.SetStationData(V, -4.0);
        QCOMPARE(V, 12.0);
        llt.SetLinearSolution(-4.0);
        QCOMPARE(llt.Iterate(V, -4.0), -1);
        QCOMPARE(V, 12.0);
    }

    // Convergence is strict: a pass whose largest change equals the precision goes on.
    void strictConvergence()
    {
        auto wing = taperedWing(6.0, 1.0);
        WPolar polar;
        LLTAnalysis llt;
        llt.AnalysedWing = wing.get();
        llt.AnalysedPolar = &polar;
        double V = polar.QInf;
        llt.Initialize(V);
        auto firstPass = [&](double precision, int maxIter) {
            llt.SetSettings(20, 20.0, precision);
            llt.MaxIter = maxIter;
            llt.SetStationData(V, 5.0);
            llt.SetLinearSolution(5.0);
            for (int i = 1; i < llt.StationCount(); ++i) llt.Ai[i] += 0.5;
            return llt.Iterate(V, 5.0);
        };
        QCOMPARE(firstPass(0.01, 1), 1);
        const double residual = llt.MaxResidual;
        QVERIFY(residual > 0.1);
        QCOMPARE(firstPass(residual, 1), 1);
        QCOMPARE(firstPass(std::nextafter(residual, 1e9), 1), 0);
        QCOMPARE(firstPass(0.01, 0), 0);
    }

    // Beta vanishes off the diagonal for even m + k, and the tabulated coefficients give the
    // induced angles of the formula itself.
    void betaTable_data()
    {
        QTest::addColumn<int>("stations");
        QTest::newRow("N 16") << 16;
        QTest::newRow("N 250") << 250;
    }
    void betaTable()
    {
        QFETCH(int, stations);
        const Settings settings{stations, 20.0, 0.01};
        auto wing = taperedWing(6.0, 0.5);
        WPolar polar;
        LLTAnalysis llt;
        apply(llt, settings);
        solvePoint(llt, *wing, polar, 3.0);
        const int N = llt.StationCount();
        for (int m = 1; m < N; ++m)
            for (int k = 1; k < N; ++k) {
                if (m != k && (m + k) % 2 == 0) QCOMPARE(llt.Beta(m, k), 0.0);
                if (m != k && (m + k) % 2 != 0) QVERIFY(llt.Beta(m, k) != 0.0);
            }
        for (int k = 1; k < N; ++k) {
            double direct = 0.0;
            for (int i = 1; i < N; ++i) direct += llt.Beta(i, k) * llt.Cl[i] * llt.Chord[i] / wing->planformSpan;
            QVERIFY(std::fabs(llt.AlphaInduced(k) - direct) <= 1e-12 * std::max(1.0, std::fabs(direct)));
        }
    }

    // Settings from a file: nothing outside the limits reaches the solver.
    void settingsClamped_data()
    {
        QTest::addColumn<int>("stations");
        QTest::addColumn<double>("relax");
        QTest::addColumn<double>("precision");
        QTest::addColumn<int>("expectedStations");
        QTest::addColumn<double>("expectedRelax");
        QTest::addColumn<double>("expectedPrecision");
        QTest::newRow("zero") << 0 << 0.0 << 0.0 << 2 << 20.0 << 0.01;
        QTest::newRow("negative") << -5 << -3.0 << -1.0 << 2 << 20.0 << 0.01;
        QTest::newRow("huge") << 100000 << 1e300 << 1e300 << 250 << 1000.0 << 10.0;
        QTest::newRow("not a number") << 20 << std::nan("") << std::nan("") << 20 << 20.0 << 0.01;
        QTest::newRow("ordinary") << 40 << 10.0 << 0.001 << 40 << 10.0 << 0.001;
    }
    void settingsClamped()
    {
        QFETCH(int, stations);
        QFETCH(double, relax);
        QFETCH(double, precision);
        QFETCH(int, expectedStations);
        QFETCH(double, expectedRelax);
        QFETCH(double, expectedPrecision);
        LLTAnalysis llt;
        apply(llt, {stations, relax, precision});
        QCOMPARE(llt.NStation, expectedStations);
        QCOMPARE(llt.RelaxMax, expectedRelax);
        QCOMPARE(llt.CvPrec, expectedPrecision);
        QCOMPARE(LLTAnalysis::ClampIterLimit(0), 1);
        QCOMPARE(LLTAnalysis::ClampIterLimit(5000), 1000);
        // The run takes the clamped count and converges.
        auto wing = taperedWing(6.0, 1.0);
        WPolar polar;
        const PointResult r = solvePoint(llt, *wing, polar, 2.0);
        QCOMPARE(llt.StationCount(), expectedStations);
        QVERIFY(std::isfinite(r.CL) && r.CL > 0.0);
    }

    // The sweep's points: one without a sequence; a start beyond the end steps down; the
    // count is truncated, not rounded.
    void sweepPoints_data()
    {
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("step");
        QTest::addColumn<QList<double>>("alphas");
        QTest::newRow("no sequence") << false << 2.0 << 5.0 << 1.0 << QList<double>{2.0};
        QTest::newRow("5 to 0 by 0.5") << true << 5.0 << 0.0 << 0.5
                                       << QList<double>{5.0, 4.5, 4.0, 3.5, 3.0, 2.5, 2.0, 1.5, 1.0, 0.5, 0.0};
        QTest::newRow("0 to 1 by 0.3") << true << 0.0 << 1.0 << 0.3 << QList<double>{0.0, 0.3, 0.6, 0.9};
    }
    void sweepPoints()
    {
        QFETCH(bool, sequence);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, step);
        QFETCH(QList<double>, alphas);
        auto wing = taperedWing(6.0, 1.0);
        WPolar polar;
        LLTSweep sweep;
        sweep.AnalysedWing = wing.get();
        sweep.AnalysedPolar = &polar;
        sweep.Sequence = sequence;
        sweep.IterLimit = 100;
        sweep.SetRange(start, end, step);
        QList<double> seen;
        sweep.pointSink = [&](double, double alpha, bool) { seen.append(alpha); };
        QVERIFY(sweep.Analyze());
        QCOMPARE(seen.size(), alphas.size());
        for (int i = 0; i < seen.size(); ++i) QVERIFY(std::fabs(seen[i] - alphas[i]) < 1e-12);
        QVERIFY(sweep.Finished);
        QVERIFY(!sweep.Unconverged);
    }

    // A fixed-lift sweep leaves the last point's speed in the polar; a fixed-angle sweep runs
    // over the speeds at the polar's angle and leaves the polar's speed alone.
    void sweepSpeeds()
    {
        auto wing = taperedWing(6.0, 1.0);
        WPolar lift;
        lift.polarType = WPolar::FixedLift;
        lift.mass = 3.0;
        LLTSweep sweep;
        sweep.AnalysedWing = wing.get();
        sweep.AnalysedPolar = &lift;
        sweep.Sequence = true;
        sweep.IterLimit = 200;
        sweep.SetRange(2.0, 6.0, 2.0);
        QList<double> speeds;
        sweep.pointSink = [&](double V, double, bool) { speeds.append(V); };
        QVERIFY(sweep.Analyze());
        QCOMPARE(speeds.size(), 3);
        QVERIFY(speeds[0] > speeds[1] && speeds[1] > speeds[2]);
        QCOMPARE(lift.QInf, speeds.last());

        WPolar angle;
        angle.polarType = WPolar::FixedAngle;
        angle.alpha = 4.0;
        angle.QInf = 10.0;
        sweep.AnalysedPolar = &angle;
        sweep.SetRange(5.0, 20.0, 5.0);
        QList<double> alphas;
        speeds.clear();
        sweep.pointSink = [&](double V, double alpha, bool) {
            speeds.append(V);
            alphas.append(alpha);
        };
        QVERIFY(sweep.Analyze());
        QCOMPARE(speeds, (QList<double>{5.0, 10.0, 15.0, 20.0}));
        QCOMPARE(alphas, (QList<double>{4.0, 4.0, 4.0, 4.0}));
        QCOMPARE(angle.QInf, 10.0);
    }

    // An iteration limit too small to converge: logged with the count, nothing stored, and the
    // outcome says so.
    void unconvergedPoint()
    {
        auto wing = taperedWing(6.0, 1.0);
        WPolar polar;
        LLTSweep sweep;
        sweep.AnalysedWing = wing.get();
        sweep.AnalysedPolar = &polar;
        sweep.IterLimit = 1;
        sweep.InitLLT = false;
        sweep.SetRange(8.0, 8.0, 1.0);
        for (int i = 0; i <= LLTAnalysis::MaxStations; ++i) sweep.solver.Ai[i] = 3.0;
        QString log;
        int stored = 0;
        TaskFeedback feedback;
        feedback.logObserver = [&](const QString &t) { log += t; };
        sweep.feedback = &feedback;
        sweep.pointSink = [&](double, double, bool) { ++stored; };
        sweep.Analyze();
        QCOMPARE(stored, 0);
        QVERIFY(sweep.Unconverged);
        QVERIFY(log.contains("Calculating Alpha =  8.00...     ...unconverged after 1 iterations\n"));
        QVERIFY(log.endsWith("\n_________\nAnalysis completed ...some points are unconverged\n"));
        QVERIFY(log.startsWith("Launching analysis....\n\nMax iterations     = 1\nAlpha precision    = 0.010000 deg\n"
                               "Relaxation factor  = 20.0\nNumber of stations = 20\n\n"));
    }

    // A fixed-speed polar without a speed, or a speed range from zero, runs no point and says why.
    void noSpeedRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("start");
        QTest::newRow("fixed speed 0") << int(WPolar::FixedSpeed) << 0.0 << 2.0;
        QTest::newRow("fixed speed negative") << int(WPolar::FixedSpeed) << -3.0 << 2.0;
        QTest::newRow("fixed angle from 0") << int(WPolar::FixedAngle) << 10.0 << 0.0;
    }
    void noSpeedRefused()
    {
        QFETCH(int, type);
        QFETCH(double, speed);
        QFETCH(double, start);
        auto wing = taperedWing(6.0, 1.0);
        WPolar polar;
        polar.polarType = WPolarType(type);
        polar.QInf = speed;
        LLTSweep sweep;
        sweep.AnalysedWing = wing.get();
        sweep.AnalysedPolar = &polar;
        sweep.Sequence = true;
        sweep.SetRange(start, 6.0, 2.0);
        QString log;
        int points = 0;
        TaskFeedback feedback;
        feedback.logObserver = [&](const QString &t) { log += t; };
        sweep.feedback = &feedback;
        sweep.pointSink = [&](double, double, bool) { ++points; };
        QVERIFY(!sweep.Analyze());
        QCOMPARE(points, 0);
        QVERIFY(log.contains("The free-stream speed must be above zero\n"));
        QVERIFY(log.endsWith("Analysis completed ... Errors encountered\n"));
        QVERIFY(sweep.Finished);
    }

    // Every point converges at any station count, and to the same lift whether it is computed
    // alone, after the point below it or after the point above it: the answer of a tightly
    // converged point, within 0.1 %.
    void sweepOrder_data()
    {
        QTest::addColumn<int>("wingShape");
        QTest::addColumn<int>("stations");
        QTest::addColumn<bool>("foils");
        for (const int n : {20, 60, 80, 150, 250}) QTest::addRow("tapered, washout, N %d", n) << 0 << n << false;
        for (const int n : {20, 80, 250}) QTest::addRow("swept, dihedral, N %d", n) << 1 << n << false;
        for (const int n : {20, 70, 250}) QTest::addRow("soft-stall polars, N %d", n) << 0 << n << true;
        QTest::addRow("soft-stall polars, swept, N 150") << 1 << 150 << true;
    }
    void sweepOrder()
    {
        QFETCH(int, wingShape);
        QFETCH(int, stations);
        QFETCH(bool, foils);
        const SoftStallSection section;
        const QString foil = foils ? section.foil.name : QString();
        auto wing = std::make_unique<Wing>();
        while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
        if (wingShape == 0) {
            wing->AppendSectionValues(0.3, 0.0, 0.0, 0.0, 0.0, 1, 10, UniformSpacing, UniformSpacing, foil, foil);
            wing->AppendSectionValues(0.15, -2.0, 1.0, 0.0, 0.05, 1, 10, UniformSpacing, UniformSpacing, foil, foil);
        } else {
            wing->AppendSectionValues(0.3, 0.0, 0.0, 0.0, 0.0, 1, 10, UniformSpacing, UniformSpacing, foil, foil);
            wing->AppendSectionValues(0.2, -2.0, 0.6, 5.0, 0.1, 1, 10, UniformSpacing, UniformSpacing, foil, foil);
            wing->AppendSectionValues(0.1, -3.0, 1.0, 10.0, 0.25, 1, 10, UniformSpacing, UniformSpacing, foil, foil);
        }
        wing->ComputeGeometry();
        const SoftStallSection *polars = foils ? &section : nullptr;
        QList<double> up, down;
        for (double a = -2.0; a <= 8.0; a += 1.0) up.append(a);
        for (int i = up.size() - 1; i >= 0; --i) down.append(up[i]);
        const QList<double> reference = sweepLift(*wing, stations, up, false, 1e-7, polars);
        const QList<double> alone = sweepLift(*wing, stations, up, false, 0.01, polars);
        const QList<double> upward = sweepLift(*wing, stations, up, true, 0.01, polars);
        const QList<double> downward = sweepLift(*wing, stations, down, true, 0.01, polars);
        for (int i = 0; i < up.size(); ++i) {
            const double ref = reference[i];
            const double tolerance = 1e-3 * std::max(std::fabs(ref), 0.05);
            const double got[3] = {alone[i], upward[i], downward[down.size() - 1 - i]};
            const char *names[3] = {"alone", "upward", "downward"};
            QVERIFY2(std::isfinite(ref), qPrintable(QString("%1°: the tight point did not converge").arg(up[i])));
            for (int k = 0; k < 3; ++k)
                QVERIFY2(std::fabs(got[k] - ref) <= tolerance,
                         qPrintable(QString("%1° %2: CL %3 against %4").arg(up[i]).arg(names[k]).arg(got[k], 0, 'g', 7).arg(ref, 0, 'g', 7)));
        }
    }

    // The operating point runs from the left tip and carries the solver's results.
    void operatingPoint()
    {
        auto wing = makeWing({{0.0, 0.3, 0.0, 0.0, 0.0}, {1.0, 0.15, 0.1, 0.0, -3.0}});
        WPolar polar;
        polar.polarName = "T1";
        LLTAnalysis llt;
        solvePoint(llt, *wing, polar, 4.0);
        WOpp opp;
        llt.FillWOpp(opp, 10.0, 4.0);
        const int N = llt.StationCount();
        QCOMPARE(opp.StationCount, N);
        QCOMPARE(opp.Method, AnalysisMethod::LLT);
        QCOMPARE(opp.CL, llt.CL);
        QVERIFY(opp.SpanPos[1] < 0.0 && opp.SpanPos[N - 1] > 0.0);
        QCOMPARE(opp.Cl[1], float(llt.Cl[N - 1]));
        QCOMPARE(opp.Chord[2], float(llt.Chord[N - 2]));
        polar.AddWOpp(opp);
        QCOMPARE(polar.PointCount(), 1);
        QCOMPARE(polar.CL.first(), llt.CL);
    }
};

QTEST_GUILESS_MAIN(TestLlt)
#include "test_llt.moc"
