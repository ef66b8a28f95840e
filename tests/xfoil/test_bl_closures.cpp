// Closure relations of the boundary layer: analytic derivatives against central differences,
// continuity at the switch points, and the station routines' chained sensitivities.

#include "test_bl_support.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

// Compares the static closure functions of XFoil, and the station records built from them, with
// numerical derivatives and reference values. Table-driven tests pick a function by name through
// relation(), which gives each one the same call shape, so that one difference checker and one
// continuity check serve them all. The station tests go through evaluateStation(), which loads one
// state into blStation2, runs the two station routines in order and returns a copy of the record.
// The stationFields table then pairs each stored quantity with its stored sensitivities, so the
// chained derivatives can be looped over. The other tests pin down single branches: ramp, floor
// term, caps and the laminar fallback.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// A relation as a function of its inputs: value and one derivative per input.
using Relation = std::function<void(const double *in, double &value, double *deriv)>;

// Wraps functions of one to three inputs behind a common signature. Callers must supply three
// inputs and room for at least three derivatives, since some wrapped calls write three even when
// fewer inputs are used. A name that matches nothing gives an empty Relation, which the callers
// test before calling.
Relation relation(const QString &name)
{
    if (name == "KinematicShapeParameter")
        return [](const double *in, double &v, double *d) {
            XFoil::KinematicShapeParameter(in[0], in[1], v, d[0], d[1]);
        };
    if (name == "DensityShapeParameter")
        return [](const double *in, double &v, double *d) {
            XFoil::DensityShapeParameter(in[0], in[1], v, d[0], d[1]);
        };
    if (name == "LaminarHstar")
        return [](const double *in, double &v, double *d) {
            // Only in[0] is read, yet three derivatives are written. The table therefore compares
            // just the first for this function; the others have no input here that could be
            // stepped.
            XFoil::LaminarHstar(in[0], v, d[0], d[1], d[2]);
        };
    if (name == "TurbulentHstar")
        return [](const double *in, double &v, double *d) {
            XFoil::TurbulentHstar(in[0], in[1], in[2], v, d[0], d[1], d[2]);
        };
    if (name == "LaminarCf")
        return [](const double *in, double &v, double *d) {
            XFoil::LaminarCf(in[0], in[1], v, d[0], d[1], d[2]);
        };
    if (name == "TurbulentCf")
        return [](const double *in, double &v, double *d) {
            XFoil::TurbulentCf(in[0], in[1], in[2], v, d[0], d[1], d[2]);
        };
    if (name == "LaminarDissipation")
        return [](const double *in, double &v, double *d) {
            XFoil::LaminarDissipation(in[0], in[1], v, d[0], d[1]);
        };
    if (name == "WakeLaminarDissipation")
        return [](const double *in, double &v, double *d) {
            XFoil::WakeLaminarDissipation(in[0], in[1], v, d[0], d[1]);
        };
    if (name == "AmplificationRate")
        return [](const double *in, double &v, double *d) {
            XFoil::AmplificationRate(in[0], in[1], in[2], v, d[0], d[1], d[2]);
        };
    return {};
}

// The average rate over an interval, with its eight variables (Hk, theta, Rtheta, N of both
// stations) as inputs and Ncrit fixed at 9.
void averageRate(const double *in, double &v, double *d)
{
    XFoil::AverageAmplificationRate(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], 9.0, v,
                                    d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

// Steps one input at a time, up and down, and compares the slope with the analytic derivative. The
// vector must hold every input f reads, and derivCount may not exceed its size or 8. QFAIL returns
// from this helper only, so a caller that did more work afterwards would carry on after a failure.
void checkAgainstDifferences(const Relation &f, std::vector<double> in, int derivCount)
{
    double value;
    // Eight slots fit the widest relation, averageRate; the shorter ones leave the rest at zero.
    std::vector<double> deriv(8, 0.0);
    f(in.data(), value, deriv.data());
    for (int i = 0; i < derivCount; ++i) {
        // The step is relative, with a floor on the input's size so that zero still gets a step.
        // An input of 2.4 moves by 2.4e-6, while theta = 4e-4 and a zero Mach number squared both
        // move by 1e-9, the latter also to the negative side.
        const double h = 1e-6 * std::max(std::fabs(in[i]), 1e-3);
        std::vector<double> up = in, down = in;
        up[i] += h;
        down[i] -= h;
        double vu, vd;
        // A separate buffer keeps the derivatives of the base point from being overwritten by the
        // two stepped calls.
        std::vector<double> scratch(8);
        f(up.data(), vu, scratch.data());
        f(down.data(), vd, scratch.data());
        const double fd = (vu - vd) / (2.0 * h);
        const double scale = std::max(std::fabs(in[i]), 1e-3);
        // Multiplying by the input's scale turns the slope error into a change of value, so inputs
        // as unlike as theta and Rtheta share one tolerance. The floor of 1e-12 keeps some
        // allowance when the value itself is zero. A NaN on the left makes the comparison false
        // and so counts as a failure.
        const bool ok = std::fabs(deriv[i] - fd) * scale
                        <= 1e-6 * std::max(std::fabs(value), 1e-12) + 1e-6 * std::fabs(fd) * scale;
        if (!ok)
            QFAIL(qPrintable(QString("input %1: analytic %2, central difference %3, value %4")
                                 .arg(i)
                                 .arg(deriv[i], 0, 'g', 10)
                                 .arg(fd, 0, 'g', 10)
                                 .arg(value, 0, 'g', 10)));
    }
}

// Station fields: value and its sensitivities to ue, theta, dstar, ctau, msq, re (null where
// the record has no field: the true sensitivity must then be zero).
struct Field
{
    const char *name;
    double BLStation::*value;
    // The index follows the order of the members of StationState and of the pointer arrays in
    // stationSensitivities(); changing one order means changing all three.
    double BLStation::*d[6];
};

// Member pointers let one loop read any quantity from any record. A nullptr is itself a tested
// claim: ctau, for example, may change di and nothing else in this table.
const Field stationFields[] = {
    {"h", &BLStation::h, {nullptr, &BLStation::h_theta, &BLStation::h_dstar, nullptr, nullptr, nullptr}},
    {"mach2", &BLStation::mach2, {&BLStation::mach2_ue, nullptr, nullptr, nullptr, &BLStation::mach2_msq, nullptr}},
    {"rho", &BLStation::rho, {&BLStation::rho_ue, nullptr, nullptr, nullptr, &BLStation::rho_msq, nullptr}},
    {"mu", &BLStation::mu, {&BLStation::mu_ue, nullptr, nullptr, nullptr, &BLStation::mu_msq, &BLStation::mu_re}},
    {"hk", &BLStation::hk, {&BLStation::hk_ue, &BLStation::hk_theta, &BLStation::hk_dstar, nullptr, &BLStation::hk_msq, nullptr}},
    {"rtheta", &BLStation::rtheta, {&BLStation::rtheta_ue, &BLStation::rtheta_theta, nullptr, nullptr, &BLStation::rtheta_msq, &BLStation::rtheta_re}},
    {"hs", &BLStation::hs, {&BLStation::hs_ue, &BLStation::hs_theta, &BLStation::hs_dstar, nullptr, &BLStation::hs_msq, &BLStation::hs_re}},
    {"hc", &BLStation::hc, {&BLStation::hc_ue, &BLStation::hc_theta, &BLStation::hc_dstar, nullptr, &BLStation::hc_msq, nullptr}},
    {"cf", &BLStation::cf, {&BLStation::cf_ue, &BLStation::cf_theta, &BLStation::cf_dstar, nullptr, &BLStation::cf_msq, &BLStation::cf_re}},
    {"di", &BLStation::di, {&BLStation::di_ue, &BLStation::di_theta, &BLStation::di_dstar, &BLStation::di_ctau, &BLStation::di_msq, &BLStation::di_re}},
    {"us", &BLStation::us, {&BLStation::us_ue, &BLStation::us_theta, &BLStation::us_dstar, nullptr, &BLStation::us_msq, &BLStation::us_re}},
    {"cteq", &BLStation::cteq, {&BLStation::cteq_ue, &BLStation::cteq_theta, &BLStation::cteq_dstar, nullptr, &BLStation::cteq_msq, &BLStation::cteq_re}},
    {"delta", &BLStation::delta, {&BLStation::delta_ue, &BLStation::delta_theta, &BLStation::delta_dstar, nullptr, &BLStation::delta_msq, nullptr}},
};

struct StationState
{
    double ue, theta, dstar, ctau, msq, re;
};

// Computes one station from scratch. The flow parameters are set on each call because msq and re
// are stepped like the other variables, and the station is replaced by a new record so that
// nothing from the preceding state remains. BLKinematics() runs before BLVariables(). In the
// tables kind is 1 for laminar, 2 for turbulent and 3 for wake. The result is returned by value,
// so it outlives the next call on the same object.
BLStation evaluateStation(XFoil &xf, int kind, const StationState &s)
{
    bltest::setFlowParameters(xf, s.msq, s.re);
    xf.blStation2 = BLStation();
    xf.blStation2.ue = s.ue;
    xf.blStation2.theta = s.theta;
    xf.blStation2.dstar = s.dstar;
    xf.blStation2.ctau = s.ctau;
    xf.BLKinematics();
    xf.BLVariables(kind);
    return xf.blStation2;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data is called first to
// fill the table for its namesake, which then runs once per row.
class TestBLClosures : public QObject
{
    Q_OBJECT

private slots:
    void relationDerivatives_data();
    void relationDerivatives();
    void averageRateDerivatives_data();
    void averageRateDerivatives();
    void continuityAtSwitchPoints_data();
    void continuityAtSwitchPoints();
    void amplificationOnsetRamp();
    void averageRateFloorTerm();
    void kinematicShapeIncompressible();
    void turbulentCfNearLudwiegTillmann();
    void stationSensitivities_data();
    void stationSensitivities();
    void wakeStationHasNoFrictionAndDoubledDissipation();
    void thicknessCappedAtTwelveTheta();
    void lowReynoldsTurbulentStationTakesLaminarValues();
};

// Each row places its inputs on a chosen branch, away from the switch points, where a central
// difference would mix two formulas. Inputs a function does not take are padded with 0.0, and
// derivCount leaves them out of the comparison.
void TestBLClosures::relationDerivatives_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<int>("derivCount");

    QTest::newRow("Hk compressible") << "KinematicShapeParameter" << 2.4 << 0.3 << 0.0 << 2;
    QTest::newRow("Hc") << "DensityShapeParameter" << 2.2 << 0.25 << 0.0 << 2;
    QTest::newRow("laminar H* attached") << "LaminarHstar" << 2.6 << 0.0 << 0.0 << 1;
    QTest::newRow("laminar H* separated") << "LaminarHstar" << 6.0 << 0.0 << 0.0 << 1;
    QTest::newRow("turbulent H* attached") << "TurbulentHstar" << 1.5 << 3000.0 << 0.2 << 3;
    QTest::newRow("turbulent H* mid Rtheta") << "TurbulentHstar" << 2.0 << 300.0 << 0.0 << 3;
    QTest::newRow("turbulent H* separated") << "TurbulentHstar" << 4.5 << 1500.0 << 0.1 << 3;
    QTest::newRow("turbulent H* separated low Rtheta") << "TurbulentHstar" << 4.5 << 150.0 << 0.1 << 3;
    QTest::newRow("laminar Cf attached") << "LaminarCf" << 2.6 << 400.0 << 0.0 << 2;
    QTest::newRow("laminar Cf separated") << "LaminarCf" << 7.0 << 400.0 << 0.0 << 2;
    QTest::newRow("turbulent Cf") << "TurbulentCf" << 1.45 << 5000.0 << 0.3 << 3;
    QTest::newRow("turbulent Cf high Hk") << "TurbulentCf" << 2.8 << 800.0 << 0.05 << 3;
    QTest::newRow("laminar Di attached") << "LaminarDissipation" << 2.5 << 300.0 << 0.0 << 2;
    QTest::newRow("laminar Di separated") << "LaminarDissipation" << 5.5 << 300.0 << 0.0 << 2;
    QTest::newRow("wake laminar Di") << "WakeLaminarDissipation" << 1.8 << 600.0 << 0.0 << 2;
    QTest::newRow("amplification full rate") << "AmplificationRate" << 2.6 << 4e-4 << 800.0 << 3;
    // For Hk 2.6 the critical log10(Rtheta) is about 2.418, or Rtheta 262. With the ramp reaching
    // 0.08 to either side, it runs from about 218 to 315, so 265 lies near its middle, where the
    // slope in Rtheta is large; the 800 of the row above lies beyond it.
    QTest::newRow("amplification in ramp") << "AmplificationRate" << 2.6 << 4e-4 << 265.0 << 3;
    QTest::newRow("amplification separated") << "AmplificationRate" << 4.0 << 1e-3 << 120.0 << 3;
}

void TestBLClosures::relationDerivatives()
{
    QFETCH(QString, name);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(int, derivCount);
    const Relation f = relation(name);
    // An empty std::function would throw when called; this turns a misspelt name in the table into
    // an ordinary failure.
    QVERIFY(f);
    checkAgainstDifferences(f, {a, b, c}, derivCount);
}

void TestBLClosures::averageRateDerivatives_data()
{
    // A vector can be a column type only because of the Q_DECLARE_METATYPE at the top.
    QTest::addColumn<std::vector<double>>("in");
    // Hk1, theta1, Rtheta1, N1, Hk2, theta2, Rtheta2, N2 (Ncrit 9)
    QTest::newRow("both amplifying, N near critical")
        << std::vector<double>{2.6, 4e-4, 600.0, 8.4, 2.8, 4.5e-4, 700.0, 8.7};
    QTest::newRow("one station in the onset ramp")
        << std::vector<double>{2.6, 4e-4, 265.0, 8.6, 2.6, 4.5e-4, 500.0, 8.8};
    QTest::newRow("beyond critical") << std::vector<double>{3.0, 5e-4, 900.0, 9.3, 3.2, 5e-4, 950.0, 9.6};
}

void TestBLClosures::averageRateDerivatives()
{
    QFETCH(std::vector<double>, in);
    checkAgainstDifferences(averageRate, in, 8);
}

// Each row sits exactly on a switch, and input tells which of a, b and c is moved across it. Where
// a closed value is known it is given as well: the laminar Cf at Hk 5.5 and Rtheta 500 must be
// -0.07 / 500 = -1.4e-4.
void TestBLClosures::continuityAtSwitchPoints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("input"); // which input crosses the switch
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("expected"); // value at the switch, or NaN when not given

    const double nan = std::nan("");
    QTest::newRow("laminar Cf at Hk 5.5") << "LaminarCf" << 0 << 5.5 << 500.0 << 0.0 << -0.07 / 500.0;
    QTest::newRow("laminar H* at Hk 4.35") << "LaminarHstar" << 0 << 4.35 << 0.0 << 0.0 << 1.528;
    QTest::newRow("laminar Di at Hk 4") << "LaminarDissipation" << 0 << 4.0 << 500.0 << 0.0 << 0.207 / 500.0;
    // H0 = 3 + 400/Rtheta is the edge between the attached and separated branches
    QTest::newRow("turbulent H* at H0") << "TurbulentHstar" << 0 << 3.0 + 400.0 / 1000.0 << 1000.0 << 0.1 << nan;
    QTest::newRow("turbulent H* at Rtheta 400") << "TurbulentHstar" << 1 << 1.6 << 400.0 << 0.0 << nan;
    QTest::newRow("turbulent H* at Rtheta 200") << "TurbulentHstar" << 1 << 1.6 << 200.0 << 0.0 << nan;
}

// Evaluates just below, just above and at the switch. Only values are compared; the derivatives in
// d are discarded, so a kink in slope passes.
void TestBLClosures::continuityAtSwitchPoints()
{
    QFETCH(QString, name);
    QFETCH(int, input);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(double, expected);
    const Relation f = relation(name);
    double in[3] = {a, b, c};
    double d[4];
    double below, above, at;
    // The offset is far smaller than the tolerance used below: at Rtheta 400 the two sides are
    // 8e-7 apart, a relative change of 2e-9 against an allowed jump of 1e-7. Ordinary slope thus
    // passes and a real step between branches does not.
    const double eps = 1e-9 * std::max(1.0, std::fabs(in[input]));
    double lo[3] = {a, b, c}, hi[3] = {a, b, c};
    lo[input] -= eps;
    hi[input] += eps;
    f(lo, below, d);
    f(hi, above, d);
    f(in, at, d);
    QVERIFY2(std::fabs(above - below) <= 1e-7 * std::fabs(at),
             qPrintable(QString("jump %1 at %2").arg(above - below).arg(at)));
    // Any comparison with NaN is false, so rows without a reference value have to skip this check.
    if (!std::isnan(expected))
        QVERIFY(std::fabs(at - expected) <= 1e-12 * std::fabs(expected) + 1e-15);
}

void TestBLClosures::amplificationOnsetRamp()
{
    // Hk 2.6: the critical log10(Rtheta) from the envelope correlation
    const double hk = 2.6, theta = 4e-4;
    const double m = 1.0 / (hk - 1.0);
    // The test recomputes the critical value so that it can place Rtheta relative to it: m = 0.625
    // gives gc of about 2.036 + 0.382 = 2.418.
    const double gc = 2.492 * std::pow(m, 0.43) + 0.7 * (std::tanh(14.0 * m - 9.24) + 1.0);
    double ax, axHk, axTh, axRt;

    // 0.081 is just past the lower end of the ramp. QCOMPARE on doubles is relative, so against
    // 0.0 it demands an exact zero, not merely a small rate.
    XFoil::AmplificationRate(hk, theta, std::pow(10.0, gc - 0.081), ax, axHk, axTh, axRt);
    QCOMPARE(ax, 0.0);
    QCOMPARE(axHk, 0.0);
    QCOMPARE(axRt, 0.0);

    double full, fullMid;
    // The upper end of the ramp, where the rate must already equal the one far beyond it. The call
    // after it sits at the centre, where 3 * 0.25 - 2 * 0.125 = 0.5.
    XFoil::AmplificationRate(hk, theta, std::pow(10.0, gc + 0.08), full, axHk, axTh, axRt);
    XFoil::AmplificationRate(hk, theta, std::pow(10.0, gc), fullMid, axHk, axTh, axRt);
    QVERIFY(full > 0.0);
    // the ramp is at half height at the critical value itself (3r^2 - 2r^3 at r = 0.5)
    double beyond;
    // This call is also the last to write axRt, so the closing check on axRt applies to this
    // point, well past the ramp.
    XFoil::AmplificationRate(hk, theta, std::pow(10.0, gc + 0.5), beyond, axHk, axTh, axRt);
    QVERIFY(std::fabs(full - beyond) < 1e-12 * full); // the rate itself does not depend on Rtheta
    QVERIFY(std::fabs(fullMid - 0.5 * full) < 1e-9 * full);
    QCOMPARE(axRt, 0.0);
}

void TestBLClosures::averageRateFloorTerm()
{
    // both stations below the critical Reynolds number: only the small positive term remains
    double ax, d[8];
    // At Hk 2.6 growth starts near Rtheta 218, so 50 and 60 give no rate of their own. What
    // remains is 0.002 * exp(-20) / (1e-4 + 2e-4), about 1.4e-8, which is why the tolerance is as
    // tight as 1e-15. d[0] and d[2] are the derivatives in Hk and Rtheta of the first station.
    XFoil::AverageAmplificationRate(2.6, 1e-4, 50.0, 0.0, 2.6, 2e-4, 60.0, 0.0, 9.0, ax, d[0], d[1],
                                    d[2], d[3], d[4], d[5], d[6], d[7]);
    QVERIFY(std::fabs(ax - 0.002 * std::exp(-20.0) / 3e-4) < 1e-15);
    QCOMPARE(d[0], 0.0);
    QCOMPARE(d[2], 0.0);
    // at and beyond the critical value the term is 0.002/(theta1 + theta2)
    XFoil::AverageAmplificationRate(2.6, 1e-4, 50.0, 9.0, 2.6, 2e-4, 60.0, 9.5, 9.0, ax, d[0], d[1],
                                    d[2], d[3], d[4], d[5], d[6], d[7]);
    QVERIFY(std::fabs(ax - 0.002 / 3e-4) < 1e-12);
}

// At zero Mach number the kinematic and the given shape parameter coincide, but the derivative in
// the second input does not vanish: for 2.3 it is -0.29 - 0.2599 = -0.5499.
void TestBLClosures::kinematicShapeIncompressible()
{
    double hk, hkH, hkM;
    XFoil::KinematicShapeParameter(2.3, 0.0, hk, hkH, hkM);
    QCOMPARE(hk, 2.3);
    QCOMPARE(hkH, 1.0);
    QVERIFY(std::fabs(hkM - (-0.29 - 0.113 * 2.3)) < 1e-15);
}

void TestBLClosures::turbulentCfNearLudwiegTillmann()
{
    // Ludwieg-Tillmann: Cf = 0.246 * 10^(-0.678 H) * Rtheta^-0.268
    for (double h : {1.3, 1.4, 1.5}) {
        for (double rt : {3000.0, 10000.0}) {
            double cf, a, b, c;
            XFoil::TurbulentCf(h, rt, 0.0, cf, a, b, c);
            const double lt = 0.246 * std::pow(10.0, -0.678 * h) * std::pow(rt, -0.268);
            // The two are separate correlations, so only a band is asked for. At H 1.4 and Rtheta
            // 10000 the reference is about 0.00234, and Cf must fall between about 0.00218 and
            // 0.00246.
            QVERIFY2(cf / lt > 0.93 && cf / lt < 1.05,
                     qPrintable(QString("H %1 Rtheta %2: ratio %3").arg(h).arg(rt).arg(cf / lt)));
        }
    }
}

// Rows give the shape parameter h instead of dstar; the test forms dstar = h * theta, so 2.6 with
// theta 4e-4 becomes 1.04e-3.
void TestBLClosures::stationSensitivities_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("ue");
    QTest::addColumn<double>("theta");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("ctau");
    QTest::addColumn<double>("msq");
    QTest::addColumn<double>("re");

    QTest::newRow("laminar incompressible") << 1 << 1.1 << 4e-4 << 2.6 << 0.0 << 0.0 << 1e6;
    QTest::newRow("laminar compressible") << 1 << 0.9 << 3e-4 << 2.9 << 0.0 << 0.25 << 5e5;
    QTest::newRow("laminar separated") << 1 << 0.8 << 1e-3 << 5.0 << 0.0 << 0.1 << 2e5;
    QTest::newRow("turbulent attached") << 2 << 1.0 << 2e-3 << 1.5 << 0.09 << 0.0 << 1e6;
    QTest::newRow("turbulent compressible") << 2 << 0.95 << 1.5e-3 << 1.7 << 0.12 << 0.3 << 3e6;
    QTest::newRow("turbulent near separation") << 2 << 0.85 << 4e-3 << 2.4 << 0.15 << 0.1 << 1e6;
    QTest::newRow("turbulent low Rtheta") << 2 << 1.0 << 3e-4 << 1.8 << 0.05 << 0.0 << 1e6;
    QTest::newRow("wake") << 3 << 0.95 << 5e-3 << 1.6 << 0.06 << 0.0 << 1e6;
    QTest::newRow("wake compressible") << 3 << 0.9 << 4e-3 << 2.2 << 0.04 << 0.2 << 2e6;
    QTest::newRow("wake near closed") << 3 << 0.98 << 6e-3 << 1.3 << 0.03 << 0.0 << 1e6;
}

// Steps the six primary variables one by one and compares each stored sensitivity with the
// difference of two full station evaluations. Since theta and dstar are stepped separately, a step
// in theta also changes the shape parameter, which exercises the whole chain rule.
void TestBLClosures::stationSensitivities()
{
    QFETCH(int, kind);
    QFETCH(double, ue);
    QFETCH(double, theta);
    QFETCH(double, h);
    QFETCH(double, ctau);
    QFETCH(double, msq);
    QFETCH(double, re);

    auto xf = std::make_unique<XFoil>();
    const StationState base{ue, theta, h * theta, ctau, msq, re};
    const BLStation s0 = evaluateStation(*xf, kind, base);
    // At a cap the formula changes, so a difference taken across it would match neither side.
    // These checks make a badly chosen row fail here and not as a puzzling derivative error.
    QVERIFY(s0.us < 0.95);          // away from the slip-velocity cap
    QVERIFY(s0.delta < 12.0 * theta); // and from the thickness cap

    // ctau and msq may be zero in a row, so their scales cannot come from the value alone. With
    // msq = 0 the step is 1e-7, and the lower state is evaluated at a slightly negative msq.
    const double scales[6] = {ue, theta, h * theta, std::max(ctau, 0.01), 0.1, re};
    for (int v = 0; v < 6; ++v) {
        if (v == 3 && kind == 1)
            continue; // laminar stations carry no shear
        StationState up = base, down = base;
        double *pu[6] = {&up.ue, &up.theta, &up.dstar, &up.ctau, &up.msq, &up.re};
        double *pd[6] = {&down.ue, &down.theta, &down.dstar, &down.ctau, &down.msq, &down.re};
        const double step = 1e-6 * scales[v];
        *pu[v] += step;
        *pd[v] -= step;
        const BLStation su = evaluateStation(*xf, kind, up);
        const BLStation sd = evaluateStation(*xf, kind, down);
        for (const Field &f : stationFields) {
            const double fd = (su.*(f.value) - sd.*(f.value)) / (2.0 * step);
            // A missing field stands for a sensitivity of zero, so an undeclared dependence shows
            // up as a mismatch.
            const double analytic = f.d[v] ? s0.*(f.d[v]) : 0.0;
            const double size = std::fabs(s0.*(f.value));
            // The allowance combines a share of the quantity, a share of the slope and an absolute
            // 1e-14, which still leaves room when a quantity and its slope are both zero, as Cf is
            // in the wake.
            const bool ok = std::fabs(analytic - fd) * scales[v]
                            <= 2e-6 * size + 1e-5 * std::fabs(fd) * scales[v] + 1e-14;
            if (!ok)
                QFAIL(qPrintable(QString("%1 w.r.t. variable %2: analytic %3, central difference %4")
                                     .arg(f.name)
                                     .arg(v)
                                     .arg(analytic, 0, 'g', 10)
                                     .arg(fd, 0, 'g', 10)));
        }
    }
}

// Rebuilds the wake dissipation from the station's own us, hs and rtheta, so only the way the
// terms are combined is tested, not those inputs. ctau enters squared: 0.06 contributes 0.0036.
void TestBLClosures::wakeStationHasNoFrictionAndDoubledDissipation()
{
    auto xf = std::make_unique<XFoil>();
    const StationState st{0.95, 5e-3, 1.6 * 5e-3, 0.06, 0.0, 1e6};
    const BLStation wake = evaluateStation(*xf, 3, st);
    QCOMPARE(wake.cf, 0.0);
    QCOMPARE(wake.cf_theta, 0.0);
    QCOMPARE(wake.cf_ue, 0.0);
    // the wake's dissipation is twice the outer-layer and laminar-stress terms of one half
    const double dd = st.ctau * st.ctau * (0.995 - wake.us) * 2.0 / wake.hs;
    const double dl = 0.15 * (0.995 - wake.us) * (0.995 - wake.us) / wake.rtheta * 2.0 / wake.hs;
    double dwl, a, b;
    XFoil::WakeLaminarDissipation(wake.hk, wake.rtheta, dwl, a, b);
    // Confirms that the sum of the two terms exceeds the laminar wake value here, so that the sum
    // is the right thing to compare di with.
    QVERIFY(dd + dl > dwl);
    QVERIFY(std::fabs(wake.di - 2.0 * (dd + dl)) < 1e-12 * wake.di);
}

void TestBLClosures::thicknessCappedAtTwelveTheta()
{
    // near Hk = 1 the thickness formula grows without bound: it is capped at 12 theta
    auto xf = std::make_unique<XFoil>();
    // dstar is 1.05 * theta, close to the limit of Hk = 1. Once capped, delta is 12 * 6e-3 = 0.072
    // and depends on theta alone, so its sensitivities must switch with it: 12 for theta and zero
    // for dstar and ue.
    const BLStation s = evaluateStation(*xf, 3, {0.98, 6e-3, 1.05 * 6e-3, 0.03, 0.0, 1e6});
    QCOMPARE(s.delta, 12.0 * 6e-3);
    QCOMPARE(s.delta_theta, 12.0);
    QCOMPARE(s.delta_dstar, 0.0);
    QCOMPARE(s.delta_ue, 0.0);
}

void TestBLClosures::lowReynoldsTurbulentStationTakesLaminarValues()
{
    // at Rtheta 40 the laminar skin friction exceeds the turbulent one
    auto xf = std::make_unique<XFoil>();
    // With ue = 1 and msq = 0, Rtheta is 1e6 * 4e-5 = 40. The station is evaluated as turbulent,
    // yet has to come out with the laminar friction and dissipation.
    const BLStation s = evaluateStation(*xf, 2, {1.0, 4e-5, 2.2 * 4e-5, 0.001, 0.0, 1e6});
    double cfl, cflHk, cflRt, cflM, cft, a, b, c;
    XFoil::LaminarCf(s.hk, s.rtheta, cfl, cflHk, cflRt, cflM);
    XFoil::TurbulentCf(s.hk, s.rtheta, 0.0, cft, a, b, c);
    QVERIFY(cfl > cft);
    QCOMPARE(s.cf, cfl);
    // Value and derivatives must come from the same branch. The chain has no Mach term because
    // mach2 does not depend on theta, so cflM is left out.
    QVERIFY(std::fabs(s.cf_theta - (cflHk * s.hk_theta + cflRt * s.rtheta_theta)) < 1e-12 * std::fabs(s.cf_theta));
    double dil, dlHk, dlRt;
    XFoil::LaminarDissipation(s.hk, s.rtheta, dil, dlHk, dlRt);
    QCOMPARE(s.di, dil);
    // The laminar dissipation takes no shear input, so the sensitivity to ctau has to vanish along
    // with the switch.
    QCOMPARE(s.di_ctau, 0.0);
}

// Supplies a main() with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(TestBLClosures)
#include "test_bl_closures.moc"
