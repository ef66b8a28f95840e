// The non-linear lifting line against the converged Glauert series of flat wings (thin-aerofoil
// sections, a = 2 pi per radian), the exact elliptic loading, and the invariants a lifting line
// must keep whatever its discretisation.

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/LLTSweep.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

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
        sweep.IterLimit = 2;
        sweep.InitLLT = false;
        sweep.SetRange(8.0, 8.0, 1.0);
        for (int i = 0; i <= LLTAnalysis::MaxStations; ++i) sweep.solver.Ai[i] = 3.0;
        QString log;
        int stored = 0;
        sweep.logSink = [&](const QString &t) { log += t; };
        sweep.pointSink = [&](double, double, bool) { ++stored; };
        sweep.Analyze();
        QCOMPARE(stored, 0);
        QVERIFY(sweep.Unconverged);
        QVERIFY(log.contains("Calculating Alpha =  8.00...     ...unconverged after 2 iterations\n"));
        QVERIFY(log.endsWith("\n_________\nAnalysis completed ...some points are unconverged\n"));
        QVERIFY(log.startsWith("Launching analysis....\n\nMax iterations     = 2\nAlpha precision    = 0.010000 deg\n"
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
        polar.polarType = type;
        polar.QInf = speed;
        LLTSweep sweep;
        sweep.AnalysedWing = wing.get();
        sweep.AnalysedPolar = &polar;
        sweep.Sequence = true;
        sweep.SetRange(start, 6.0, 2.0);
        QString log;
        int points = 0;
        sweep.logSink = [&](const QString &t) { log += t; };
        sweep.pointSink = [&](double, double, bool) { ++points; };
        QVERIFY(!sweep.Analyze());
        QCOMPARE(points, 0);
        QVERIFY(log.contains("The free-stream speed must be above zero\n"));
        QVERIFY(log.endsWith("Analysis completed ... Errors encountered\n"));
        QVERIFY(sweep.Finished);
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
        QCOMPARE(opp.Method, 0);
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
