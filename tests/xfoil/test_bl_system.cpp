// Interval equations of the boundary layer: every entry of the local Jacobian (both stations,
// Mach number, Reynolds number and trip position) against central differences of the
// residuals, for the similarity, laminar, turbulent, wake and transition intervals; the
// transition check's classification; the trailing-edge junction.

#include "test_bl_support.h"

#include <QtTest>

#include <memory>

namespace {

// Interval variables: the rate variable, theta, dstar (wake gap included), Uei and xi of both
// stations, then Mach number squared, Reynolds number and trip arc length.
enum Var { A1, T1, D1, U1, X1, S2, T2, D2, U2, X2, MS, RE, XF, VarCount };
// Same order as Var, since failure messages index this table with the enum value.
const char *const varNames[VarCount] = {"rate1", "theta1", "dstar1", "uei1", "xi1", "rate2", "theta2",
                                        "dstar2", "uei2", "xi2", "msq", "re", "xf"};

// One test case: which closures and equations the interval uses, and the point v at which the
// Jacobian is checked. The rate slots A1 and S2 hold either an amplification or a shear value,
// depending on the station's kind.
struct Interval
{
    // The cases use 1 for a laminar, 2 for a turbulent and 3 for a wake station; evaluate() passes
    // it to BLVariables and treats the rate as an amplification only for 1.
    int kind1 = 1; // closure kind of the upstream station
    bool similarity = false, turbulent = false, wake = false, transition = false;
    // Wake gaps are fixed inputs, not differentiated. The dstar entries of v must already contain
    // them.
    double dwake1 = 0.0, dwake2 = 0.0;
    double v[VarCount] = {};
};
} // namespace

// Qt's metatype specialization has to stand at global scope, so the unnamed namespace is closed
// around it. Without it Interval could not be a test data column.
Q_DECLARE_METATYPE(Interval)

namespace {

struct Result
{
    // Rows count from 1 as in the solver's arrays; index 0 stays unused.
    double rhs[4] = {};
    double jac[4][VarCount] = {};
    bool transition = false;
};

// Computes one interval from scratch at the point v. Station 1 is first set up as station 2 and
// moved over by ShiftStation, then the real station 2 is filled. Flow parameters and interval
// flags are set again on each call, so one XFoil object can serve many perturbed points in a row.
Result evaluate(XFoil &xf, const Interval &c, const double *v)
{
    bltest::setFlowParameters(xf, v[MS], v[RE]);
    xf.blForcedXi = v[XF];
    const bool lam1 = c.kind1 == 1;
    // The single rate variable goes into the amplification argument of a laminar station or the
    // shear argument of any other; the unused one is zero.
    xf.SetStationPrimary(v[X1], lam1 ? v[A1] : 0.0, lam1 ? 0.0 : v[A1], v[T1], v[D1], c.dwake1, v[U1]);
    xf.BLKinematics();
    xf.BLVariables(c.kind1);
    xf.ShiftStation();

    const bool lam2 = !c.turbulent && !c.transition;
    // In a transition interval S2 is the turbulent shear, so station 2 has no amplification of its
    // own here: it starts from the upstream N, and trchek2 then supplies the new value.
    const double ampl2 = lam2 ? v[S2] : (c.transition ? v[A1] : 0.0);
    xf.SetStationPrimary(v[X2], ampl2, lam2 ? 0.0 : v[S2], v[T2], v[D2], c.dwake2, v[U2]);
    xf.BLKinematics();
    xf.blSimilarity = c.similarity;
    xf.blTurbulent = c.turbulent;
    xf.blWake = c.wake;
    // Cleared because the previous evaluation may have left it set; trchek2 sets it again when it
    // finds transition. That call must come before BLSystem, which assembles the equations
    // according to these flags.
    xf.blTransitionInterval = false;
    Result r;
    if (c.transition)
        r.transition = xf.trchek2();
    xf.BLSystem();
    for (int k = 1; k <= 3; ++k) {
        r.rhs[k] = xf.blRhs[k];
        // Solver columns 1 to 5 of each station become Var 0 to 4 and 5 to 9: column 2 of station
        // 2 lands in 6, which is T2.
        for (int col = 1; col <= 5; ++col) {
            r.jac[k][col - 1] = xf.blJac1[k][col];
            r.jac[k][col + 4] = xf.blJac2[k][col];
        }
        r.jac[k][MS] = xf.blJacMsq[k];
        r.jac[k][RE] = xf.blJacRe[k];
        r.jac[k][XF] = xf.blJacXf[k];
    }
    return r;
}

// Attached laminar interval with shape factors 2.6 and 2.7. N stays at 3 to 3.5, below the
// critical 9, and the trip at 2.0 lies far downstream of xi2 = 0.12.
Interval laminarBase()
{
    Interval c;
    c.kind1 = 1;
    double v[VarCount] = {3.0, 4e-4, 2.6 * 4e-4, 1.05, 0.10, 3.5, 4.3e-4, 2.7 * 4.3e-4, 1.04, 0.12, 0.0, 1e6, 2.0};
    std::copy(v, v + VarCount, c.v);
    return c;
}

} // namespace

class TestBLSystem : public QObject
{
    Q_OBJECT

private slots:
    void jacobianMatchesDifferences_data();
    void jacobianMatchesDifferences();
    void similarityFoldsUpstreamColumns();
    void transitionClassification_data();
    void transitionClassification();
    void transitionInitialShear();
    void trailingEdgeJunction();
};

void TestBLSystem::jacobianMatchesDifferences_data()
{
    QTest::addColumn<Interval>("interval");
    QTest::addColumn<double>("relStep");

    {
        Interval c = laminarBase();
        c.similarity = true;
        // The upstream half is zero because a similarity station has no upstream neighbour; the
        // point is defined by station 2 and the flow parameters alone.
        double v[VarCount] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.2e-4, 2.2 * 1.2e-4, 0.3, 0.004, 0.1, 1e6, 2.0};
        std::copy(v, v + VarCount, c.v);
        QTest::newRow("similarity station") << c << 1e-6;
    }
    QTest::newRow("laminar, full amplification") << laminarBase() << 1e-6;
    {
        Interval c = laminarBase();
        c.v[T1] = 2.6e-4;
        c.v[D1] = 2.6 * 2.6e-4;
        c.v[T2] = 2.8e-4;
        c.v[D2] = 2.75 * 2.8e-4;
        c.v[MS] = 0.2;
        QTest::newRow("laminar, amplification onset, compressible") << c << 1e-6;
    }
    {
        Interval c = laminarBase();
        // N ends at 8.8, just under the critical 9.0, with shape factors raised to 3.6 and 3.9.
        c.v[A1] = 8.4;
        c.v[S2] = 8.8;
        c.v[D1] = 3.6 * c.v[T1];
        c.v[D2] = 3.9 * c.v[T2];
        c.v[U2] = 1.01;
        QTest::newRow("laminar, separating, N near critical") << c << 1e-6;
    }
    {
        Interval c;
        c.kind1 = 2;
        c.turbulent = true;
        double v[VarCount] = {0.08, 2e-3, 1.5 * 2e-3, 1.0, 0.5, 0.085, 2.1e-3, 1.52 * 2.1e-3, 0.99, 0.52, 0.15, 1e6, 2.0};
        std::copy(v, v + VarCount, c.v);
        QTest::newRow("turbulent, compressible") << c << 1e-6;
        // Starts from the previous row's values; only shape factors, shear, Mach number and
        // Reynolds number change.
        c.v[D1] = 1.9 * c.v[T1];
        c.v[D2] = 2.1 * c.v[T2];
        c.v[A1] = 0.12;
        c.v[S2] = 0.13;
        c.v[MS] = 0.0;
        c.v[RE] = 3e6;
        QTest::newRow("turbulent, adverse gradient") << c << 1e-6;
    }
    {
        Interval c;
        c.kind1 = 3;
        c.turbulent = true;
        c.wake = true;
        c.dwake1 = 1e-3;
        c.dwake2 = 8e-4;
        // The gap is added to each dstar: 1.7 * 5e-3 + 1e-3 = 9.5e-3 at station 1, of which 8.5e-3
        // belongs to the layer itself.
        double v[VarCount] = {0.05, 5e-3, 1.7 * 5e-3 + 1e-3, 0.95, 1.02, 0.048, 5.1e-3, 1.65 * 5.1e-3 + 8e-4, 0.955, 1.06, 0.1, 1e6, 2.0};
        std::copy(v, v + VarCount, c.v);
        QTest::newRow("wake behind a blunt trailing edge") << c << 1e-6;
    }
    {
        Interval c;
        c.kind1 = 1;
        c.transition = true;
        // The upstream rate is N = 8, the downstream one a shear of 0.03. N passes 9 inside the
        // interval, before the trip at 2.0.
        double v[VarCount] = {8.0, 5e-4, 3.0 * 5e-4, 1.0, 0.3, 0.03, 5.6e-4, 3.05 * 5.6e-4, 0.98, 0.4, 0.0, 1e6, 2.0};
        std::copy(v, v + VarCount, c.v);
        // The free transition point comes from a solve with a finite tolerance. A step ten times
        // larger keeps that error small in the difference quotient.
        QTest::newRow("free transition") << c << 1e-5;
        c.v[MS] = 0.2;
        QTest::newRow("free transition, compressible") << c << 1e-5;
        c.v[A1] = 2.0;
        // N = 2 is too low for free transition, so the trip at 0.35, midway between 0.3 and 0.4,
        // decides.
        c.v[XF] = 0.35;
        QTest::newRow("forced transition") << c << 1e-6;
    }
}

// Perturbs one variable at a time and compares each Jacobian entry with the central difference of
// the right-hand sides. Every evaluation must stay on the same side of the transition decision, or
// the difference would span a jump between two sets of equations.
void TestBLSystem::jacobianMatchesDifferences()
{
    QFETCH(Interval, interval);
    QFETCH(double, relStep);
    auto xf = std::make_unique<XFoil>();

    const Result base = evaluate(*xf, interval, interval.v);
    QCOMPARE(base.transition, interval.transition);

    double scale[VarCount];
    // The floors give zero-valued variables a usable step: a zero theta is moved by 1e-6 * 1e-6 =
    // 1e-12 rather than by nothing, which would divide by zero.
    for (int v = 0; v < VarCount; ++v)
        scale[v] = std::max(std::fabs(interval.v[v]), v == A1 || v == S2 ? 0.01 : 1e-6);
    // Several cases have msq = 0, so its step is fixed instead: 1e-7 for a relative step of 1e-6.
    // The downward point may then be slightly negative, which the flow formulas accept.
    scale[MS] = 0.1;

    double fd[4][VarCount] = {};
    for (int v = 0; v < VarCount; ++v) {
        double up[VarCount], down[VarCount];
        std::copy(interval.v, interval.v + VarCount, up);
        std::copy(interval.v, interval.v + VarCount, down);
        const double h = relStep * scale[v];
        up[v] += h;
        down[v] -= h;
        const Result ru = evaluate(*xf, interval, up);
        const Result rd = evaluate(*xf, interval, down);
        QCOMPARE(ru.transition, interval.transition);
        QCOMPARE(rd.transition, interval.transition);
        for (int k = 1; k <= 3; ++k)
            fd[k][v] = -(ru.rhs[k] - rd.rhs[k]) / (2.0 * h); // blRhs holds minus the residual
    }

    for (int k = 1; k <= 3; ++k) {
        // The largest scaled entry of the row sets the absolute allowance, so entries that nearly
        // vanish are not judged by their relative error.
        double rowMax = 0.0;
        for (int v = 0; v < VarCount; ++v)
            rowMax = std::max(rowMax, std::fabs(base.jac[k][v] * scale[v]));
        for (int v = 0; v < VarCount; ++v) {
            // Only the free transition rows, with their step of 1e-5, get the looser bound; forced
            // transition keeps 2e-5.
            const double rel = interval.transition && relStep > 1e-6 ? 2e-4 : 2e-5;
            if (!bltest::derivativeMatches(base.jac[k][v], fd[k][v], scale[v], rowMax, rel))
                QFAIL(qPrintable(QString("row %1, %2: analytic %3, central difference %4")
                                     .arg(k)
                                     .arg(varNames[v])
                                     .arg(base.jac[k][v], 0, 'g', 10)
                                     .arg(fd[k][v], 0, 'g', 10)));
        }
    }
}

void TestBLSystem::similarityFoldsUpstreamColumns()
{
    auto xf = std::make_unique<XFoil>();
    Interval c = laminarBase();
    c.similarity = true;
    double v[VarCount] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.2e-4, 2.2 * 1.2e-4, 0.3, 0.004, 0.0, 1e6, 2.0};
    const Result r = evaluate(*xf, c, v);
    // Reads the solver's own array, since Result carries only rows 1 to 3. Qt compares doubles
    // relatively, so a comparison with 0.0 passes only for an exact zero.
    for (int k = 1; k <= 4; ++k)
        for (int col = 1; col <= 5; ++col)
            QCOMPARE(xf->blJac1[k][col], 0.0);
    // the amplification is held at zero
    QCOMPARE(r.jac[1][S2], 1.0);
    QCOMPARE(r.rhs[1], 0.0);
}

// The interval runs from xi = 0.3 to 0.4. The earlier of trip and free point wins, and the trip
// counts as inside when it is beyond the upstream station and up to the downstream one: 0.4 trips,
// 0.3 does not.
void TestBLSystem::transitionClassification_data()
{
    QTest::addColumn<double>("ampl1");
    QTest::addColumn<double>("xf");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("free");
    QTest::addColumn<bool>("forced");

    QTest::newRow("no transition") << 2.0 << 2.0 << false << false << false;
    QTest::newRow("free") << 8.0 << 2.0 << true << true << false;
    QTest::newRow("trip inside, free would come later") << 2.0 << 0.35 << true << false << true;
    QTest::newRow("trip after the free point") << 8.0 << 0.399 << true << true << false;
    QTest::newRow("trip before the free point") << 8.0 << 0.301 << true << false << true;
    QTest::newRow("trip at the downstream station") << 2.0 << 0.4 << true << false << true;
    QTest::newRow("trip at the upstream station") << 2.0 << 0.3 << false << false << false;
}

void TestBLSystem::transitionClassification()
{
    QFETCH(double, ampl1);
    QFETCH(double, xf);
    QFETCH(bool, result);
    QFETCH(bool, free);
    QFETCH(bool, forced);

    auto x = std::make_unique<XFoil>();
    Interval c;
    c.kind1 = 1;
    c.transition = true;
    double v[VarCount] = {ampl1, 5e-4, 3.0 * 5e-4, 1.0, 0.3, 0.03, 5.6e-4, 3.05 * 5.6e-4, 0.98, 0.4, 0.0, 1e6, xf};
    bltest::setFlowParameters(*x, 0.0, 1e6);
    x->blForcedXi = xf;
    x->SetStationPrimary(v[X1], ampl1, 0.0, v[T1], v[D1], 0.0, v[U1]);
    x->BLKinematics();
    x->BLVariables(1);
    x->ShiftStation();
    x->SetStationPrimary(v[X2], ampl1, 0.0, v[T2], v[D2], 0.0, v[U2]);
    x->BLKinematics();
    // Snapshots for the bytewise comparison after trchek2, which must leave both stations as it
    // found them.
    const BLStation before1 = x->blStation1;
    const BLStation before2 = x->blStation2;

    QCOMPARE(x->trchek2(), result);
    QCOMPARE(x->blTransitionInterval, result);
    QCOMPARE(x->trFree, free);
    QCOMPARE(x->trForced, forced);
    // both records come back untouched, apart from the new amplification of station 2
    QCOMPARE(std::memcmp(&x->blStation1, &before1, sizeof(BLStation)), 0);
    BLStation after2 = x->blStation2;
    // Puts the old amplification back, so that the comparison covers everything else in the
    // record.
    after2.ampl = before2.ampl;
    QCOMPARE(std::memcmp(&after2, &before2, sizeof(BLStation)), 0);

    if (!result) {
        // With no transition and the trip at or beyond station 2, trXi rests at xi2. The row with
        // its trip at 0.3 is exempt.
        if (xf >= v[X2])
            QCOMPARE(x->trXi, v[X2]);
        QVERIFY(x->blStation2.ampl < 9.0);
        QVERIFY(x->blStation2.ampl > ampl1); // still amplifying
    } else if (forced) {
        // A forced point is the trip itself, so its derivative is 1 with respect to the trip and 0
        // with respect to the flow variables.
        QCOMPARE(x->trXi, xf);
        QCOMPARE(x->trXi_xf, 1.0);
        QCOMPARE(x->trXi_ampl1, 0.0);
        QCOMPARE(x->trXi_xi2, 0.0);
        QCOMPARE(x->trXi_theta1, 0.0);
    } else {
        QVERIFY(x->trXi > v[X1] && x->trXi < v[X2]);
        QVERIFY(x->trXi <= xf);
        QVERIFY(x->blStation2.ampl >= 9.0);
        QCOMPARE(x->trXi_xf, 0.0);
        // the rate equation holds to the solve's tolerance: N2 - N1 = AX * (x2 - x1), with the
        // average rate taken from station 1 to the transition point
        const double w = (x->trXi - v[X1]) / (v[X2] - v[X1]);
        // Overwrites station 2 with the state interpolated to the transition point; BLKinematics
        // then yields the hk and rtheta that the average rate needs there.
        x->blStation2.xi = x->trXi;
        x->blStation2.theta = (1 - w) * v[T1] + w * v[T2];
        x->blStation2.dstar = (1 - w) * v[D1] + w * v[D2];
        x->blStation2.ue = (1 - w) * x->blStation1.ue + w * before2.ue;
        x->BLKinematics();
        double ax, d[8];
        XFoil::AverageAmplificationRate(before1.hk, v[T1], before1.rtheta, ampl1, x->blStation2.hk,
                                        x->blStation2.theta, x->blStation2.rtheta, 9.0, 9.0, ax, d[0],
                                        d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
        const double n2 = x->blStation2.ampl;
        // The rate is averaged only up to the transition point but multiplies the whole interval
        // length, which is how N2 is defined.
        QVERIFY(std::fabs(n2 - ampl1 - ax * (v[X2] - v[X1])) < 1e-4);
        // and N reaches the critical value at the transition point on the straight line N1..N2
        QVERIFY(std::fabs(ampl1 + w * (n2 - ampl1) - 9.0) < 1e-9);
    }
}

void TestBLSystem::transitionInitialShear()
{
    // The turbulent part starts from 1.8 exp(-3.3/(Hk - 1)) times the equilibrium shear: the
    // rate equation of a transition interval is a shear-lag equation from that value.
    auto xf = std::make_unique<XFoil>();
    Interval c;
    c.kind1 = 1;
    c.transition = true;
    double v[VarCount] = {2.0, 5e-4, 3.0 * 5e-4, 1.0, 0.3, 0.03, 5.6e-4, 3.05 * 5.6e-4, 0.98, 0.4, 0.0, 1e6, 0.35};
    const Result r = evaluate(*xf, c, v);
    QVERIFY(r.transition);
    // a second shear-lag interval from the transition point to station 2, built by hand
    const BLStation s2 = xf->blStation2;
    const BLStation s1 = xf->blStation1;
    // The trip halves the interval: w = 0.5, so theta at the transition point is 5.3e-4 and dstar
    // 1.604e-3.
    const double w = (0.35 - 0.3) / 0.1;
    xf->SetStationPrimary(0.35, 0.0, 0.0, (1 - w) * v[T1] + w * v[T2], (1 - w) * v[D1] + w * v[D2], 0.0,
                          (1 - w) * v[U1] + w * v[U2]);
    // the edge speed is interpolated in compressible form; at msq 0 both forms agree
    xf->BLKinematics();
    // The turbulent closures are needed first for cteq, from which the starting shear follows.
    // They run again after ctau is set, so that station 1 is shifted with closures matching that
    // shear.
    xf->BLVariables(2);
    const double hk = xf->blStation2.hk;
    const double shear = 1.8 * std::exp(-3.3 / (hk - 1.0)) * xf->blStation2.cteq;
    xf->blStation2.ctau = shear;
    xf->BLVariables(2);
    xf->ShiftStation();
    // ShiftStation must come first: it takes the hand-built point from station 2, which then gets
    // the real downstream station back.
    xf->blStation2 = s2;
    xf->BLMidpointCf(2);
    xf->BLDifferences(2);
    // Only the rate equation is compared. The bound is absolute for values below 1 and relative
    // above.
    QVERIFY(std::fabs(xf->blRhs[1] - r.rhs[1]) < 1e-12 * std::max(1.0, std::fabs(r.rhs[1])));
    xf->blStation1 = s1;
}

void TestBLSystem::trailingEdgeJunction()
{
    auto xf = std::make_unique<XFoil>();
    bltest::setFlowParameters(*xf, 0.0, 1e6);
    const double ctau = 0.07, theta = 6e-3, dstar = 1.2e-2, gap = 2e-3;
    xf->SetStationPrimary(1.0, 0.0, ctau, theta, dstar, gap, 0.97);
    xf->BLKinematics();
    // Given the first wake station's own values, the junction has nothing to correct: residuals
    // vanish, with -1 for the trailing-edge value and +1 for the wake value on the diagonals.
    xf->TESystem(ctau, theta, dstar);
    for (int k = 1; k <= 3; ++k) {
        QCOMPARE(xf->blRhs[k], 0.0);
        QCOMPARE(xf->blJac1[k][k], -1.0);
        QCOMPARE(xf->blJac2[k][k], 1.0);
    }
    // Raising the trailing-edge values shows up directly on the right-hand side, trailing edge
    // minus wake station: 0.08 - 0.07 = 0.01 for the shear.
    xf->TESystem(ctau + 0.01, theta + 1e-3, dstar + 2e-3);
    QVERIFY(std::fabs(xf->blRhs[1] - 0.01) < 1e-15);
    QVERIFY(std::fabs(xf->blRhs[2] - 1e-3) < 1e-15);
    QVERIFY(std::fabs(xf->blRhs[3] - 2e-3) < 1e-15);
    QCOMPARE(xf->blStation2.cf, 0.0); // wake closures on the first wake station
}

QTEST_GUILESS_MAIN(TestBLSystem)
#include "test_bl_system.moc"
