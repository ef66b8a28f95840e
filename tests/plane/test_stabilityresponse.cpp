/*
 * Checks the time responses, mode texts and mode animation of Stability against results computed
 * another way or worked out by hand. TimeSteps turns a step and a duration into the step and count
 * that FreeResponse and ForcedResponse take, and both fill a Response whose size tells how far the
 * curve got. InitialState and DisplayFactors convert between typed values and the state, so they
 * must be given the same speed factor. For the animation, ModeAmplitudeFactor supplies the scale
 * that ModeDisplacement applies, and AnimationTick walks a list with a position and direction kept
 * by the caller.
 */
#include "plane/StabilityResponse.h"

#include "core/Eigen4x4.h"
#include "plane/StabilityFixture.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using Stability::Complex;
using namespace StabilityFixture;

namespace {

// Compares the sum of modes from FreeResponse with x(t) = exp(A·t)·x0, which needs no eigenvalues
// and so is an independent reference. lambda[k] and vectors[k] must belong together. A failed
// check returns from this helper only, so callers do nothing further after calling it.
void CheckAgainstExpm(const Fixture &f, const Complex lambda[4], const Complex vectors[4][4], bool longitudinal)
{
    const double speedFactor = 3.6;
    double factors[4];
    Stability::DisplayFactors(longitudinal, speedFactor, factors);
    Complex x0[4];
    Stability::InitialState(longitudinal, speedFactor, 2.0, -1.5, 3.0, x0);
    double dt;
    int n;
    // 10 / 0.05 gives 200 points. They start at t = 0, so the last one is at 9.95 and not at 10.
    QVERIFY(Stability::TimeSteps(0.05, 10.0, dt, n));
    Stability::Response r;
    QVERIFY(Stability::FreeResponse(lambda, vectors, x0, dt, n, factors, r));
    QCOMPARE(r.size(), 200);
    // The typed values come back at t = 0 in display units.
    QVERIFY(std::abs(r.y[0][0] - 2.0) < 1e-9);
    QVERIFY(std::abs(r.y[1][0] - -1.5) < 1e-9);
    QVERIFY(std::abs(r.y[2][0] - 3.0) < 1e-9);

    double maxAbs = 0.0;
    std::vector<std::array<double, 4>> expected(r.size());
    for (int i = 0; i < r.size(); ++i) {
        QCOMPARE(r.t[i], i * dt);
        double At[16], E[16];
        for (int k = 0; k < 16; ++k) At[k] = f.A[k] * r.t[i];
        Expm(At, E);
        for (int j = 0; j < 4; ++j) {
            double x = 0.0;
            // E is stored row by row, so E[4 * j + k] is row j, column k. The real part of x0 is
            // enough because the typed values are real.
            for (int k = 0; k < 4; ++k) x += E[4 * j + k] * x0[k].real();
            // The state evolves in its own units; display factors are applied to the result only.
            expected[i][j] = x * factors[j];
            maxAbs = std::max(maxAbs, std::abs(expected[i][j]));
        }
    }
    double worst = 0.0;
    for (int i = 0; i < r.size(); ++i)
        for (int j = 0; j < 4; ++j) worst = std::max(worst, std::abs(r.y[j][i] - expected[i][j]));
    // The error is measured against the largest value of all four curves. A relative check at each
    // point would fail wherever a curve crosses zero.
    QVERIFY2(worst <= 1e-6 * maxAbs, qPrintable(QString("worst %1 of %2").arg(worst).arg(maxAbs)));
}

} // namespace

class TestStabilityResponse : public QObject
{
    Q_OBJECT

private slots:
    void freeResponseMatchesMatrixExponential_data();
    void freeResponseMatchesMatrixExponential();
    void freeResponseStops();
    void forcedStepResponse();
    void pointCounts_data();
    void pointCounts();
    void forcedControlValue_data();
    void forcedControlValue();
    void modeText_data();
    void modeText();
    void modeTextNeverShowsNan();
    void modeAmplitudeNormalises_data();
    void modeAmplitudeNormalises();
    void modeAtRest();
    void animationWalk_data();
    void animationWalk();
};

void TestStabilityResponse::freeResponseMatchesMatrixExponential_data()
{
    QTest::addColumn<bool>("longitudinal");
    // False takes the eigenvalues and vectors that come with the fixture; true computes them from
    // its matrix, which tests the whole chain from matrix to curve.
    QTest::addColumn<bool>("ownEigen");
    QTest::newRow("longitudinal, chosen") << true << false;
    QTest::newRow("lateral, chosen") << false << false;
    QTest::newRow("longitudinal, own eigen-analysis") << true << true;
    QTest::newRow("lateral, own eigen-analysis") << false << true;
}

void TestStabilityResponse::freeResponseMatchesMatrixExponential()
{
    QFETCH(bool, longitudinal);
    QFETCH(bool, ownEigen);
    const Fixture f = MakeFixture(-0.4, 2.0, -1.3, -0.15);
    if (!ownEigen) {
        CheckAgainstExpm(f, f.lambda, f.vectors, longitudinal);
        return;
    }
    // The characteristic polynomial of a 4x4 matrix is of degree 4 and has five coefficients.
    double p[5];
    CharacteristicPolynomial4x4(f.A, p);
    Complex roots[4];
    QVERIFY(FindPolynomialRoots(p, roots, 4));
    Complex vectors[4][4];
    // The roots may come in another order than the fixture's. Computing each vector from its own
    // root keeps the pairs together, and the sum of modes doesn't depend on their order.
    for (int k = 0; k < 4; ++k) QVERIFY(ComputeEigenvector(f.A, roots[k].real(), roots[k].imag(), vectors[k]));
    CheckAgainstExpm(f, roots, vectors, longitudinal);
}

void TestStabilityResponse::freeResponseStops()
{
    const Fixture f = MakeFixture(0.8, 1.0, -1.0, 2.5);
    double factors[4] = {1, 1, 1, 1};
    Complex x0[4] = {1.0, 0.0, 0.0, 0.0};
    Stability::Response r;
    // A growing mode passes 1e10 in its modal term: the curve ends at the last point below.
    QVERIFY(Stability::FreeResponse(f.lambda, f.vectors, x0, 0.01, 1000, factors, r));
    // The call succeeds although the curve is cut short, so the number of points has to be taken
    // from r.size() and not from the count asked for.
    QVERIFY(r.size() > 100 && r.size() < 1000);
    // Singular eigenvectors: empty curves.
    Complex singular[4][4];
    // Four equal eigenvectors span a single direction, so the initial state can't be split into
    // modes. The response still holds the points of the call before, and the size 0 below shows
    // that a failure empties it.
    for (auto &v : singular)
        for (auto &c : v) c = 1.0;
    QVERIFY(!Stability::FreeResponse(f.lambda, singular, x0, 0.01, 100, factors, r));
    QCOMPARE(r.size(), 0);
    // Not-finite eigenvalues end the curve at once.
    Complex nanLambda[4] = {Complex(std::nan(""), 0), -1.0, -2.0, -3.0};
    // Unlike singular vectors, this returns true: the curve just ends before its first point.
    QVERIFY(Stability::FreeResponse(nanLambda, f.vectors, x0, 0.01, 100, factors, r));
    QCOMPARE(r.size(), 0);
    // A zero initial state gives a flat line of every point.
    Complex zero[4] = {};
    // With a zero state each mode has the coefficient 0, so even the growing one stays at 0 and
    // never reaches the limit.
    QVERIFY(Stability::FreeResponse(f.lambda, f.vectors, zero, 0.01, 50, factors, r));
    QCOMPARE(r.size(), 50);
    QCOMPARE(*std::max_element(r.y[2].begin(), r.y[2].end()), 0.0);
}

// A diagonal matrix separates the four states, and a constant input then gives each the exact
// solution (exp(λt) - 1) / λ · B · u. For state 0 at t = 0.01 this is about 0.00199.
void TestStabilityResponse::forcedStepResponse()
{
    const double lambda[4] = {-1.0, -2.0, -0.5, -3.0};
    const double A[16] = {lambda[0], 0, 0, 0, 0, lambda[1], 0, 0, 0, 0, lambda[2], 0, 0, 0, 0, lambda[3]};
    const double B[4] = {1.0, 2.0, 0.5, -1.0};
    const double u = 0.2;
    const double factors[4] = {1, 1, 1, 1};
    Stability::Response r;
    Stability::ForcedResponse(A, B, [&](double) { return u; }, 0.01, 1000, factors, r);
    // Of 1000 steps every fifth is kept, which with the starting point makes 1 + 1000 / 5 = 201.
    QCOMPARE(r.size(), 201);
    QCOMPARE(r.t[0], 0.0);
    for (int j = 0; j < 4; ++j) QCOMPARE(r.y[j][0], 0.0);
    for (int p = 1; p < r.size(); ++p) {
        // The kept points begin with the first step, not the fifth: point 1 is at 0.01, point 2 at
        // 0.06 and point 200 at 9.96. The gap after the starting point is therefore shorter than
        // the others.
        const int m = (p - 1) * 5;
        QVERIFY(std::abs(r.t[p] - (m + 1) * 0.01) < 1e-12);
        for (int j = 0; j < 4; ++j) {
            const double exact = (std::exp(lambda[j] * r.t[p]) - 1.0) / lambda[j] * B[j] * u;
            QVERIFY2(std::abs(r.y[j][p] - exact) <= 1e-7 * std::abs(exact),
                     qPrintable(QString("point %1 state %2: %3 vs %4").arg(p).arg(j).arg(r.y[j][p]).arg(exact)));
        }
    }
    // A diverging state ends the curve.
    const double Aup[16] = {3.0, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1};
    // State 0 now grows as exp(3t). The curve has to stop before storing a value beyond
    // DivergenceLimit, which the loop below checks for every point kept.
    Stability::ForcedResponse(Aup, B, [&](double) { return u; }, 0.01, 1000, factors, r);
    QVERIFY(r.size() > 10 && r.size() < 201);
    for (double v : r.y[0]) QVERIFY(std::abs(v) <= Stability::DivergenceLimit);
}

void TestStabilityResponse::pointCounts_data()
{
    QTest::addColumn<double>("deltaT");
    QTest::addColumn<double>("totalTime");
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("freeCount");
    QTest::addColumn<int>("forcedCount");
    // The free curve has one point for each step. The forced one adds the starting point and thins
    // long runs: 1000 steps leave 201 points, while 100 steps are all kept and give 101.
    QTest::newRow("10 s at 0.01 s") << 0.01 << 10.0 << 0.01 << 1000 << 201;
    QTest::newRow("10 s at 0.1 s") << 0.1 << 10.0 << 0.1 << 100 << 101;
    // At most 1000 steps fit the range, so 0.001 is raised to 10 / 1000 = 0.01.
    QTest::newRow("step raised to T/1000") << 0.001 << 10.0 << 0.01 << 1000 << 201;
    // A step longer than the range is valid and stays 5, but no whole step fits into 2 s, so both
    // curves are empty.
    QTest::newRow("step longer than the range") << 5.0 << 2.0 << 5.0 << 0 << 0;
    // A zero step is rejected, not raised to T/1000 like a small one; the step reported is then 0.
    QTest::newRow("zero step") << 0.0 << 10.0 << 0.0 << 0 << 0;
    QTest::newRow("zero time") << 0.1 << 0.0 << 0.0 << 0 << 0;
    QTest::newRow("negative time") << 0.1 << -5.0 << 0.0 << 0 << 0;
    QTest::newRow("infinite step") << qInf() << 10.0 << 0.0 << 0 << 0;
    QTest::newRow("nan time") << 0.1 << qQNaN() << 0.0 << 0 << 0;
}

void TestStabilityResponse::pointCounts()
{
    QFETCH(double, deltaT);
    QFETCH(double, totalTime);
    QFETCH(double, dt);
    QFETCH(int, freeCount);
    QFETCH(int, forcedCount);
    double step;
    int n;
    // The result is not checked since several rows are meant to fail. step and n start out unset
    // and are used below, so TimeSteps must write both even when it refuses the input.
    Stability::TimeSteps(deltaT, totalTime, step, n);
    QCOMPARE(step, dt);
    const Fixture f = MakeFixture(-0.4, 2.0, -1.3, -0.15);
    const double factors[4] = {1, 1, 1, 1};
    Complex x0[4] = {0.1, 0.0, 0.0, 0.0};
    Stability::Response r;
    Stability::FreeResponse(f.lambda, f.vectors, x0, step, n, factors, r);
    QCOMPARE(r.size(), freeCount);
    if (freeCount) QVERIFY(std::abs(r.t.back() - (freeCount - 1) * dt) < 1e-9);
    const double B[4] = {1, 0, 0, 0};
    // With n = 0 the forced curve must be empty too, without even its starting point.
    Stability::ForcedResponse(f.A, B, [](double) { return 0.01; }, step, n, factors, r);
    QCOMPARE(r.size(), forcedCount);
}

void TestStabilityResponse::forcedControlValue_data()
{
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<QList<double>>("angles");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("degrees");
    QList<double> defaultTimes, ramp;
    // The angle is twice the time, so an interpolated value is easy to check: 2.25 gives 4.5.
    for (int i = 0; i < 20; ++i) {
        defaultTimes << i;
        ramp << 2.0 * i;
    }
    QTest::newRow("before row 0") << defaultTimes << ramp << -0.5 << 0.0;
    QTest::newRow("at row 0") << defaultTimes << ramp << 0.0 << 0.0;
    QTest::newRow("inside") << defaultTimes << ramp << 2.25 << 4.5;
    QTest::newRow("row 17 to 18") << defaultTimes << ramp << 17.5 << 35.0;
    QTest::newRow("row 18 to 19") << defaultTimes << ramp << 18.5 << 37.0;
    // An interval includes its start but not its end, so the last row's time belongs to none and
    // gives 0, not the angle 38 of that row.
    QTest::newRow("at row 19") << defaultTimes << ramp << 19.0 << 0.0;
    QTest::newRow("after the table") << defaultTimes << ramp << 40.0 << 0.0;
    // Comparisons with NaN are false, so no interval matches and the result is 0.
    QTest::newRow("nan time") << defaultTimes << ramp << qQNaN() << 0.0;
    // The interval from 1 to 1 has no width and would divide by zero. The next one gives 50 + (2 -
    // 1) / (3 - 1) · 20 = 60.
    QTest::newRow("equal times are skipped") << QList<double>{0, 1, 1, 3} << QList<double>{0, 10, 50, 70} << 2.0
                                              << 60.0;
    QTest::newRow("all equal") << QList<double>{2, 2, 2} << QList<double>{1, 1, 1} << 2.0 << 0.0;
    // The intervals 0 to 5 and 2 to 8 both contain 3. The first gives 10 · 3 / 5 = 6, the other
    // would give 30.
    QTest::newRow("unsorted, first interval wins") << QList<double>{0, 5, 2, 8} << QList<double>{0, 10, 20, 80}
                                                   << 3.0 << 6.0;
    // 6 lies past the first interval, and the one from 5 back to 2 is skipped, so 2 to 8 gives 20
    // + 4 / 6 · 60 = 60.
    QTest::newRow("unsorted, later interval") << QList<double>{0, 5, 2, 8} << QList<double>{0, 10, 20, 80} << 6.0
                                              << 60.0;
}

void TestStabilityResponse::forcedControlValue()
{
    QFETCH(QList<double>, times);
    QFETCH(QList<double>, angles);
    QFETCH(double, t);
    QFETCH(double, degrees);
    const double v = Stability::ForcedControlValue(times.constData(), angles.constData(), int(times.size()), t);
    // The table is in degrees but the function returns radians; the message converts back so that
    // it can be compared with the row.
    QVERIFY2(std::abs(v - degrees * Pi / 180.0) < 1e-12, qPrintable(QString::number(v * 180.0 / Pi)));
}

void TestStabilityResponse::modeText_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");
    QTest::addColumn<QString>("eigenvalue");
    QTest::addColumn<QStringList>("lines");
    // FN is the imaginary part over 2π, so 1. F1 uses the modulus: sqrt(1 + 39.478) / 2π = 1.013.
    // Xi is minus the real part over the modulus: 1 / 6.362 = 0.157.
    QTest::newRow("oscillating") << -1.0 << 2.0 * Pi << "  -1.0000+   6.2832i"
                                 << QStringList{"FN= 1.000 Hz", "F1= 1.013 Hz", "Xi= 0.157"};
    // A negative imaginary part changes the sign in the eigenvalue text, but the frequency stays
    // positive: 2.5 / 2π = 0.398.
    QTest::newRow("minus pattern") << -0.5 << -2.5 << "  -0.5000-   2.5000i" << QStringList{"FN= 0.398 Hz"};
    // Negative zero must be printed with a plus sign. For a real eigenvalue F1 and Xi are 0 by
    // rule, although the modulus here is 0.5.
    QTest::newRow("imaginary -0") << -0.5 << -0.0 << "  -0.5000+   0.0000i"
                                  << QStringList{"FN= 0.000 Hz", "F1= 0.000 Hz", "Xi= 0.000"};
    QTest::newRow("real") << 0.3 << 0.0 << "   0.3000+   0.0000i" << QStringList{"F1= 0.000 Hz", "Xi= 0.000"};
}

void TestStabilityResponse::modeText()
{
    QFETCH(double, re);
    QFETCH(double, im);
    QFETCH(QString, eigenvalue);
    QFETCH(QStringList, lines);
    const Complex v[4] = {Complex(2.0, -1.0), Complex(0.5, 0.5), Complex(-0.3, 0.0), Complex(0.0, 2.0)};
    const auto p = Stability::MakeModeProperties(Complex(re, im), v, 10.0, 0.2, 2.0, true);
    QVERIFY(p.valid);
    QCOMPARE(p.eigenvalue, eigenvalue);
    QVERIFY(p.richText.startsWith("<small>Mode Properties:<br/>Lambda=" + eigenvalue + "<br/>"));
    QVERIFY(p.richText.endsWith("</small>"));
    for (const QString &line : lines) QVERIFY2(p.richText.contains(line + "<br/>"), qPrintable(p.richText));
    // (u, w) / U, q·MAC / 2U; theta is an angle in radians, already without dimension.
    QCOMPARE(p.vector[0], QString("   0.20000-   0.10000i"));
    QCOMPARE(p.vector[1], QString("   0.05000+   0.05000i"));
    // -0.3 · 0.2 / (2 · 10) = -0.003. The span 2.0 is passed too but doesn't enter for a
    // longitudinal mode.
    QCOMPARE(p.vector[2], QString("  -0.00300+   0.00000i"));
    QCOMPARE(p.vector[3], QString("   0.00000+   2.00000i"));
    QVERIFY(p.richText.contains("v4=   0.00000+   2.00000i</small>"));
    // -0.0 compares equal to 0.0, so this covers the row with negative zero as well as the real
    // one.
    if (im == 0.0) {
        QCOMPARE(p.F1, 0.0);
        QCOMPARE(p.zeta, 0.0);
    }
}

void TestStabilityResponse::modeTextNeverShowsNan()
{
    const Complex v[4] = {Complex(2.0, -1.0), Complex(0.5, 0.5), Complex(-0.3, 0.0), Complex(0.0, 0.0)};
    // c3 = 0: v4 reads 0+0i.
    auto p = Stability::MakeModeProperties(Complex(-1, 1), v, 10.0, 0.2, 2.0, false);
    QCOMPARE(p.vector[3], QString("   0.00000+   0.00000i"));
    // No speed: the three components divided by it stay empty.
    p = Stability::MakeModeProperties(Complex(-1, 1), v, 0.0, 0.2, 2.0, true);
    QVERIFY(p.vector[0].isEmpty() && p.vector[1].isEmpty() && p.vector[2].isEmpty());
    QVERIFY(!p.richText.contains("nan", Qt::CaseInsensitive) && !p.richText.contains("inf", Qt::CaseInsensitive));
    // No MAC: only the pitch rate; no span: the lateral rates.
    p = Stability::MakeModeProperties(Complex(-1, 1), v, 10.0, 0.0, 2.0, true);
    QVERIFY(!p.vector[1].isEmpty() && p.vector[2].isEmpty());
    // For a lateral mode the first component is divided by the speed alone and stays filled; the
    // two rates also need the span.
    p = Stability::MakeModeProperties(Complex(-1, 1), v, 10.0, 0.2, 0.0, false);
    QVERIFY(!p.vector[0].isEmpty() && p.vector[1].isEmpty() && p.vector[2].isEmpty());
    // A NaN eigenvalue and eigenvector: empty fields, no NaN text.
    const Complex bad[4] = {Complex(qQNaN(), 0), 1.0, 1.0, Complex(0, qInf())};
    p = Stability::MakeModeProperties(Complex(qQNaN(), 1.0), bad, 10.0, 0.2, 2.0, true);
    QVERIFY(!p.valid && p.eigenvalue.isEmpty() && p.vector[0].isEmpty() && p.vector[3].isEmpty());
    QVERIFY(!p.richText.contains("nan", Qt::CaseInsensitive) && !p.richText.contains("inf", Qt::CaseInsensitive));
    // A zero eigenvalue: frequencies 0.
    p = Stability::MakeModeProperties(Complex(0, 0), v, 10.0, 0.2, 2.0, true);
    QVERIFY(p.valid);
    // Dividing by the modulus of a zero eigenvalue would give NaN, and a NaN in one of the three
    // would make the sum NaN and fail the comparison.
    QCOMPARE(p.FN + p.F1 + p.zeta, 0.0);
}

void TestStabilityResponse::modeAmplitudeNormalises_data()
{
    QTest::addColumn<bool>("longitudinal");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("im");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("span");
    QTest::newRow("short period") << true << -2.0 << 3.0 << 15.0 << 2.0;
    QTest::newRow("phugoid") << true << -0.01 << 0.5 << 12.0 << 3.0;
    QTest::newRow("dutch roll") << false << -0.3 << 2.5 << 15.0 << 2.0;
    QTest::newRow("spiral, real") << false << 0.05 << 0.0 << 10.0 << 1.5;
    // The span of 40 lifts the translation limit to 4, against 0.15 in the row above, while the
    // angle limit stays at 10 degrees.
    QTest::newRow("roll, real") << false << -8.0 << 0.0 << 10.0 << 40.0;
}

void TestStabilityResponse::modeAmplitudeNormalises()
{
    QFETCH(bool, longitudinal);
    QFETCH(double, re);
    QFETCH(double, im);
    QFETCH(double, speed);
    QFETCH(double, span);
    Stability::ModeShape mode;
    mode.lambda = Complex(re, im);
    mode.longitudinal = longitudinal;
    mode.speed = speed;
    const double norm[4] = {0.8, 0.3, 0.05, 0.02}, phase[4] = {0.1, -1.2, 2.0, 0.7};
    std::copy(norm, norm + 4, mode.norm);
    std::copy(phase, phase + 4, mode.phase);
    // The factor is meant for the start of the motion, so it is checked with a displacement at t =
    // 0.
    const double a = Stability::ModeAmplitudeFactor(mode, span);
    Vector3d tr, rot;
    QVERIFY(Stability::ModeDisplacement(mode, 0.0, a, tr, rot));
    const double T = std::max({std::abs(tr.x), std::abs(tr.y), std::abs(tr.z)});
    const double R = std::max({std::abs(rot.x), std::abs(rot.y), std::abs(rot.z)});
    // The factor is set by whichever limit is reached first: a tenth of the span or 10 degrees.
    // With a span of 2 these are 0.2 and 0.1745 rad. One limit must be met exactly, and the check
    // after it makes sure that neither is exceeded.
    const bool translationBound = std::abs(T - 0.1 * span) < 1e-12;
    const bool angleBound = std::abs(R - 10.0 * Pi / 180.0) < 1e-12;
    QVERIFY2(translationBound || angleBound, qPrintable(QString("T %1 R %2").arg(T).arg(R)));
    QVERIFY(T <= 0.1 * span + 1e-12 && R <= 10.0 * Pi / 180.0 + 1e-12);
    // A real eigenvalue moves one way: decay keeps the sign and shrinks the displacement.
    if (im == 0.0 && re < 0.0) {
        // Of the rows only "roll, real" gets here. With a real part of -8, exp(-8 · 0.5) has
        // dropped to about 0.018 at t = 0.5.
        Vector3d tr2, rot2;
        QVERIFY(Stability::ModeDisplacement(mode, 0.5, a, tr2, rot2));
        QVERIFY(std::abs(rot2.x) < std::abs(rot.x) && rot2.x * rot.x > 0.0);
    }
}

void TestStabilityResponse::modeAtRest()
{
    Stability::ModeShape mode;
    mode.speed = 10.0;
    // Starting from values other than zero shows that a mode at rest writes zeros and doesn't just
    // leave its outputs alone.
    Vector3d tr(1, 2, 3), rot(4, 5, 6);
    // A zero eigenvector does not move and keeps the factor 1.
    mode.lambda = Complex(-1.0, 2.0);
    // The eigenvector is the default one, as norm has not been set. It has no largest displacement
    // to scale to a limit, hence the neutral factor 1.
    QCOMPARE(Stability::ModeAmplitudeFactor(mode, 2.0), 1.0);
    QVERIFY(Stability::ModeDisplacement(mode, 1.0, 1.0, tr, rot));
    QCOMPARE(tr.x + tr.y + tr.z + rot.x + rot.y + rot.z, 0.0);
    // A zero or NaN eigenvalue keeps the model at rest.
    mode.norm[0] = mode.norm[3] = 1.0;
    for (Complex l : {Complex(0.0, 0.0), Complex(qQNaN(), 1.0)}) {
        mode.lambda = l;
        tr.Set(1, 2, 3);
        QCOMPARE(Stability::ModeAmplitudeFactor(mode, 2.0), 1.0);
        QVERIFY(Stability::ModeDisplacement(mode, 1.0, 1.0, tr, rot));
        QCOMPARE(tr.x + tr.y + tr.z + rot.x + rot.y + rot.z, 0.0);
    }
    // An overflowing growth leaves the last displacement in place.
    mode.lambda = Complex(50.0, 1.0);
    tr.Set(1, 2, 3);
    // The exponent is 50 · 99 = 4950, far above the 709 or so at which exp overflows a double. The
    // false result tells the caller that tr and rot were not updated.
    QVERIFY(!Stability::ModeDisplacement(mode, 99.0, 1.0, tr, rot));
    QCOMPARE(tr.z, 3.0);
}

void TestStabilityResponse::animationWalk_data()
{
    // 1 marks an entry that matches and 0 one to pass over. The shown column lists the index
    // returned by each tick, with -1 for a tick that shows nothing.
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("shown");
    // The walk goes back and forth instead of wrapping round, and each end is shown twice: 0, 1,
    // 2, then 2, 1, 0, then 0 again.
    QTest::newRow("three points") << QList<int>{1, 1, 1} << 0 << QList<int>{0, 1, 2, 2, 1, 0, 0, 1};
    QTest::newRow("others cost no tick") << QList<int>{1, 0, 1, 0, 0, 1} << 0 << QList<int>{0, 2, 5, 5, 2, 0, 0, 2};
    // When the entry at an end doesn't match, the tick that turns round shows nothing. After 2
    // comes -1 and then 1, so 2 is not repeated.
    QTest::newRow("reversal inside a tick") << QList<int>{0, 1, 1, 0} << 1 << QList<int>{1, 2, -1, 1, -1, 2};
    QTest::newRow("start in the middle") << QList<int>{1, 1, 1, 1} << 2 << QList<int>{2, 3, 3, 2};
    // A list without a match must give -1 on each tick and not search forever.
    QTest::newRow("nothing matches") << QList<int>{0, 0, 0} << 1 << QList<int>{-1, -1, -1};
    // Position 5 is pulled back to the last index of the two-entry list, so the walk goes on from
    // 1.
    QTest::newRow("position beyond a shrunk list") << QList<int>{1, 1} << 5 << QList<int>{1, 1, 0};
    // A single entry leaves nothing to walk through, so the ticks return -1 even though it
    // matches.
    QTest::newRow("one entry") << QList<int>{1} << 0 << QList<int>{-1, -1};
}

void TestStabilityResponse::animationWalk()
{
    QFETCH(QList<int>, entries);
    QFETCH(int, start);
    QFETCH(QList<int>, shown);
    const std::vector<int> list(entries.begin(), entries.end());
    // AnimationTick updates the position and the direction through these two variables, so the
    // same pair has to be passed to each tick. Resetting them would restart the walk.
    int pos = start;
    bool plus = true;
    QList<int> seen;
    for (int i = 0; i < shown.size(); ++i) seen << Stability::AnimationTick(list, pos, plus);
    QCOMPARE(seen, shown);
}

QTEST_GUILESS_MAIN(TestStabilityResponse)
#include "test_stabilityresponse.moc"
