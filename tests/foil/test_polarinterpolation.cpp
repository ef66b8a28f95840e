// Interpolation of foil polars by Reynolds number, angle of attack and lift, and section blends.
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foil/PolarInterpolation.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Used for the expected lift of a section without a foil, 2 Pi times the angle in radians.
constexpr double Pi = 3.14159265358979;
// Lift per degree of that same rule, 2 Pi * Pi / 180 with the Pi above. The linear model is
// expected to fall back to it when a polar gives no usable slope.
constexpr double DefaultSlope = 0.10966227112321487;

// Owns the polars and deletes them at the end of the test. Hand it on by reference, as AddFoilA
// does, because two copies would delete the same pointers.
struct Polars
{
    QList<Polar *> list;
    ~Polars() { qDeleteAll(list); }
    // Adds a polar whose lift is given per angle; Cd = 0.01 + 0.001 alpha, Cm = 0.01 alpha.
    Polar *add(const QString &foil, double re, const QList<double> &alphas, const QList<double> &cls,
               int type = Polar::FixedSpeed)
    {
        // InsertResult takes Cd before Cl, while the variable index used by the tests has Cl at 1
        // and Cd at 2. The list cls needs a value for each angle, as the loop indexes it by the
        // length of alphas.
        auto *p = new Polar;
        p->foilName = foil;
        p->reynolds = re;
        p->polarType = type;
        for (int i = 0; i < alphas.size(); ++i)
            p->InsertResult(alphas[i], 0.01 + 0.001 * alphas[i], 0.004, cls[i], 0.01 * alphas[i], 0.5, 0.9, 0, -1,
                            re, 0.25 + 0.01 * alphas[i]);
        // From here the list owns the polar. The returned pointer is for direct calls on it and is
        // valid only as long as the Polars object.
        list << p;
        return p;
    }
};

// A foil with nothing but a name is enough, since its polars are found by name. The caller keeps
// it alive during the calls, which get the raw pointer.
std::unique_ptr<Foil> Named(const QString &name)
{
    auto f = std::make_unique<Foil>();
    f->name = name;
    return f;
}

// Whole-degree steps with both ends included: -12 to 12 gives 25 angles. The small margin keeps
// the last one should a sum land just above the end.
QList<double> Range(double from, double to)
{
    QList<double> r;
    for (double a = from; a <= to + 1e-9; a += 1.0)
        r << a;
    return r;
}

// One lift per angle on a straight line that is zero at alpha0. With slope 0.1 and alpha0 -2.5,
// the angle -2 gets 0.05.
QList<double> Linear(const QList<double> &alphas, double slope, double alpha0)
{
    QList<double> r;
    for (double a : alphas)
        r << slope * (a - alpha0);
    return r;
}

// Foil A has fixed-speed polars at Re 100 000 (alpha -2..4) and 200 000 (alpha -3..2); polars
// of another foil and of another type sit between them in the list and must be passed over.
void AddFoilA(Polars &p)
{
    // On this polar Cl = 0.1 + 0.1 alpha, so an angle of 1 gives 0.2.
    p.add("A", 100000, {-2, 0, 2, 4}, {-0.1, 0.1, 0.3, 0.5});
    // The lift of 9 marks the polars to be skipped. They lie at 150 000, right between the two
    // wanted ones, so picking one by mistake would shift the result far beyond the tolerance.
    p.add("B", 150000, {-2, 0, 2, 4}, {9, 9, 9, 9});
    p.add("A", 150000, {-2, 0, 2, 4}, {9, 9, 9, 9}, Polar::FixedLift);
    // The lower-case name belongs to another foil: names are matched with regard to case.
    p.add("a", 150000, {-2, 0, 2, 4}, {9, 9, 9, 9});
    // Here Cl = 0.15 + 0.1 alpha. This polar starts one degree earlier and stops two degrees
    // sooner than the first, so some angles are held by only one of them.
    p.add("A", 200000, {-3, -2, 0, 2}, {-0.15, -0.05, 0.15, 0.35});
}

} // namespace

class TestPolarInterpolation : public QObject
{
    Q_OBJECT

private slots:
    void atAlpha_data();
    void atAlpha();
    void atCl_data();
    void atCl();
    void clWalkStaysOnTheAttachedBranch();
    void noFoilOrOnlyOtherTypes();
    void sectionWithoutFoils();
    void sectionBlendClampsTau();
    void sectionXCp();
    void sectionCm0_data();
    void sectionCm0();
    void linearizedCl();
    void zeroLiftAngle_data();
    void zeroLiftAngle();
    void variableList();
};

// The variable index follows the column order checked in variableList(): 1 is Cl, 2 is Cd and 4 is
// Cm.
void TestPolarInterpolation::atAlpha_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("outOfRange");
    QTest::addColumn<bool>("error");

    // At 1 degree the polars give 0.2 and 0.25, and 150 000 lies halfway between them, hence
    // 0.225.
    QTest::newRow("between, Cl") << 150000.0 << 1.0 << 1 << (0.2 + 0.25) / 2 << false << false;
    // (125 000 - 100 000) / 100 000 = 0.25. At half a degree the lifts are 0.15 and 0.20, which
    // makes 0.1625.
    QTest::newRow("a quarter of the way") << 125000.0 << 0.5 << 1 << 0.15 + 0.25 * 0.05 << false << false;
    // Cd does not depend on the Reynolds number in these polars: both give 0.01 + 0.001 at 1
    // degree, so the blend must leave it unchanged.
    QTest::newRow("between, Cd") << 150000.0 << 1.0 << 2 << 0.011 << false << false;
    QTest::newRow("between, Cm") << 150000.0 << -1.0 << 4 << -0.01 << false << false;
    // 2 degrees is the last point of the upper polar and still counts as held, with no flag
    // raised.
    QTest::newRow("last alpha of both") << 150000.0 << 2.0 << 1 << (0.3 + 0.35) / 2 << false << false;
    // Outside the Reynolds range the nearest polar is used as it stands, without extrapolation.
    // The flag outOfRange says so, but the value is usable and no error is set.
    QTest::newRow("below the Re range") << 50000.0 << 1.0 << 1 << 0.2 << true << false;
    // The angle is held at the end of the polar as well: -7 gives the lift at -2, which is -0.1.
    QTest::newRow("below the Re range and alpha") << 50000.0 << -7.0 << 1 << -0.1 << true << false;
    QTest::newRow("above the Re range") << 300000.0 << 1.0 << 1 << 0.25 << true << false;
    // The upper polar ends at 2 degrees, so the lower one answers alone: 0.1 + 0.3 = 0.4, out of
    // range but no error.
    QTest::newRow("upper polar lacks alpha") << 150000.0 << 3.0 << 1 << 0.4 << true << false;
    // The upper polar does reach -2.5, but the lower one starts at -2, and the result is 0 with
    // both flags set.
    QTest::newRow("lower polar lacks alpha") << 150000.0 << -2.5 << 1 << 0.0 << true << true;
    QTest::newRow("no polar holds alpha") << 150000.0 << -5.0 << 1 << 0.0 << true << true;
}

void TestPolarInterpolation::atAlpha()
{
    QFETCH(double, re);
    QFETCH(double, alpha);
    QFETCH(int, index);
    QFETCH(double, expected);
    QFETCH(bool, outOfRange);
    QFETCH(bool, error);
    Polars polars;
    AddFoilA(polars);
    auto foil = Named("A");
    // Both flags start as the opposite of what is expected, so the call has to write them in
    // either direction to pass.
    bool out = !outOfRange, err = !error;
    const double v = InterpolatePolarVariableAtAlpha(&polars.list, foil.get(), re, alpha, index, out, err);
    // On failure the value is printed with 17 digits, enough to tell neighbouring doubles apart.
    QVERIFY2(qAbs(v - expected) < 1e-12, qPrintable(QString::number(v, 'g', 17)));
    QCOMPARE(out, outOfRange);
    QCOMPARE(err, error);
}

void TestPolarInterpolation::atCl_data()
{
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("cl");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("outOfRange");
    QTest::addColumn<bool>("error");

    // Alpha at the given lift: Re 100 000 gives 10 cl - 1, Re 200 000 gives 10 cl - 1.5.
    QTest::newRow("walk upward") << 150000.0 << 0.2 << (1.0 + 0.5) / 2 << false << false;
    // At Cl -0.1 the angles are -2 and -2.5. The first is the very first point of its polar, which
    // must still be found.
    QTest::newRow("walk downward") << 150000.0 << -0.1 << (-2.0 - 2.5) / 2 << false << false;
    QTest::newRow("below the Re range") << 50000.0 << 0.2 << 1.0 << true << false;
    QTest::newRow("above the Re range") << 300000.0 << 0.2 << 0.5 << true << false;
    // The upper polar peaks at 0.35, so the lower one answers alone: 10 * 0.45 - 1 = 3.5.
    QTest::newRow("only the lower polar holds the lift") << 150000.0 << 0.45 << 3.5 << true << false;
    // 0.6 is above the highest lift of both polars, 0.5 and 0.35, so there is no angle to return.
    QTest::newRow("no polar holds the lift") << 150000.0 << 0.6 << 0.0 << true << true;
}

void TestPolarInterpolation::atCl()
{
    QFETCH(double, re);
    QFETCH(double, cl);
    QFETCH(double, expected);
    QFETCH(bool, outOfRange);
    QFETCH(bool, error);
    Polars polars;
    AddFoilA(polars);
    auto foil = Named("A");
    bool out = false, err = false;
    // Variable 0 is the angle itself, which turns the call into the inverse of the lift curve.
    const double v = InterpolatePolarVariableAtCl(&polars.list, foil.get(), re, cl, 0, out, err);
    QVERIFY2(qAbs(v - expected) < 1e-12, qPrintable(QString::number(v, 'g', 17)));
    QCOMPARE(out, outOfRange);
    QCOMPARE(err, error);

    // The section form evaluates the one present foil and weighs it by tau.
    auto none = std::unique_ptr<Foil>();
    // The first foil is absent and adds nothing, and the second has the weight tau = 0.75. The
    // result is thus three quarters of the value above, not the value itself.
    const double s = InterpolateSectionVariableAtCl(&polars.list, 0, none.get(), foil.get(), re, cl, 0.75, out, err);
    QVERIFY(qAbs(s - 0.75 * expected) < 1e-12);
    QCOMPARE(out, outOfRange);
}

void TestPolarInterpolation::clWalkStaysOnTheAttachedBranch()
{
    // Lift rises to 1.2 at 10 degrees and falls past the stall: Cl 1.0 is found before the stall.
    Polars polars;
    // Cl 1.0 is met twice: at 5 + 5 * 0.3 / 0.5 = 8 degrees while rising and at about 13.3 while
    // falling. Both polars are equal, so the Reynolds blend cannot hide a wrong branch.
    polars.add("C", 100000, {0, 5, 10, 15}, {0.2, 0.7, 1.2, 0.9});
    polars.add("C", 200000, {0, 5, 10, 15}, {0.2, 0.7, 1.2, 0.9});
    auto foil = Named("C");
    bool out = true, err = true;
    const double a = InterpolatePolarVariableAtCl(&polars.list, foil.get(), 150000, 1.0, 0, out, err);
    QVERIFY(qAbs(a - 8.0) < 1e-12);
    QVERIFY(!out && !err);
}

void TestPolarInterpolation::noFoilOrOnlyOtherTypes()
{
    Polars polars;
    polars.add("L", 100000, {0, 2}, {0.2, 0.4}, Polar::FixedLift);
    polars.add("L", 200000, {0, 2}, {0.2, 0.4}, Polar::FixedLift);
    auto foil = Named("L");
    bool out = false, err = false;
    // The foil has polars, but only of the fixed-lift type, which this lookup passes over. The
    // result is a plain 0 with both flags set.
    QCOMPARE(InterpolatePolarVariableAtAlpha(&polars.list, foil.get(), 150000, 1, 1, out, err), 0.0);
    QVERIFY(out && err);
    // Cleared before each further call, so that flags left by the previous one cannot satisfy the
    // check.
    out = err = false;
    QCOMPARE(InterpolatePolarVariableAtCl(&polars.list, foil.get(), 150000, 0.3, 0, out, err), 0.0);
    QVERIFY(out && err);
    out = err = false;
    // A null foil is accepted and answered like a foil without polars.
    QCOMPARE(InterpolatePolarVariableAtAlpha(&polars.list, nullptr, 150000, 1, 1, out, err), 0.0);
    QVERIFY(out && err);
    const QList<Polar *> empty;
    out = err = false;
    QCOMPARE(InterpolatePolarVariableAtAlpha(&empty, foil.get(), 150000, 1, 1, out, err), 0.0);
    QVERIFY(out && err);

    // The linear model and the zero-lift angle use polars of any type.
    double alpha0 = 0, slope = 0;
    // These polars follow Cl = 0.2 + 0.1 alpha, so the zero-lift angle is -2 and the slope 0.1. A
    // tau of 0 puts the whole weight on the first foil.
    GetSectionLinearizedCl(&polars.list, foil.get(), nullptr, 150000, 0, alpha0, slope);
    QVERIFY(qAbs(alpha0 + 2.0) < 1e-12);
    QVERIFY(qAbs(slope - 0.1) < 1e-12);
}

void TestPolarInterpolation::sectionWithoutFoils()
{
    Polars polars;
    // Raised beforehand to show that a section without foils clears both flags instead of leaving
    // them alone.
    bool out = true, err = true;
    // 2 degrees gives 2 Pi * 2 Pi / 180, about 0.219. With both foils absent the two sides are the
    // same, so tau has no effect.
    const double cl = GetSectionCl(&polars.list, nullptr, nullptr, 1e5, 2.0, 0.3, out, err);
    QVERIFY(qAbs(cl - 2 * Pi * 2 * Pi / 180) < 1e-15);
    QVERIFY(qAbs(cl - 0.219) < 1e-3);
    QVERIFY(!out && !err);
    // No polar, no profile drag: the induced drag belongs to the wing.
    QCOMPARE(GetSectionCd(&polars.list, nullptr, nullptr, 1e5, 5.0, 0.3, 8.0, out, err), 0.0);
    QCOMPARE(GetSectionCm(&polars.list, nullptr, nullptr, 1e5, 5.0, 0.3, out, err), 0.0);
    // Without a foil the transition comes back as 1, not as the 0 used for drag and moment.
    QCOMPARE(GetSectionXTr(&polars.list, nullptr, nullptr, 1e5, 5.0, 0.3, true, out, err), 1.0);
}

void TestPolarInterpolation::sectionBlendClampsTau()
{
    Polars polars;
    AddFoilA(polars);
    auto a = Named("A");
    bool out = true, err = true;
    // Expected lift of the absent foil at 1 degree. Foil A gives 0.225 there, so the two sides of
    // the blend are easy to tell apart.
    const double thin = 2 * Pi * 1.0 * Pi / 180;
    // A tau of -0.5 is treated as 0: foil A has the whole weight. Unclamped, it would count one
    // and a half times.
    const double at0 = GetSectionCl(&polars.list, a.get(), nullptr, 150000, 1.0, -0.5, out, err);
    QVERIFY(qAbs(at0 - 0.225) < 1e-12);
    QVERIFY(!out && !err);
    // A tau of 1.5 is treated as 1, which leaves only the absent foil and its 2 Pi lift.
    const double at1 = GetSectionCl(&polars.list, a.get(), nullptr, 150000, 1.0, 1.5, out, err);
    QVERIFY(qAbs(at1 - thin) < 1e-12);
    // Inside the range the weights are 1 - tau for the first foil and tau for the second.
    const double mid = GetSectionCl(&polars.list, a.get(), nullptr, 150000, 1.0, 0.25, out, err);
    QVERIFY(qAbs(mid - (0.75 * 0.225 + 0.25 * thin)) < 1e-12);
    // Flags of either foil's evaluation reach the caller.
    GetSectionCl(&polars.list, nullptr, a.get(), 300000, 1.0, 0.5, out, err);
    // Only the second foil has polars here, and 300 000 is above them: out of range, but no error,
    // as in atAlpha.
    QVERIFY(out && !err);
}

void TestPolarInterpolation::sectionXCp()
{
    Polars polars;
    AddFoilA(polars);
    auto a = Named("A");
    bool out = true, err = true;
    // The centre of pressure needs both foils: with one absent the result is 0, not a share of the
    // value of the other.
    QCOMPARE(GetSectionXCp(&polars.list, nullptr, a.get(), 150000, 1, 0.5, out, err), 0.0);
    QVERIFY(!out && !err);
    QCOMPARE(GetSectionXCp(&polars.list, a.get(), nullptr, 50000, 1, 0.5, out, err), 0.0);
    QVERIFY(out); // foil0 was evaluated below the Re range
    // At 1 degree both sides give 0.25 + 0.01 = 0.26, whatever the Reynolds number or tau.
    const double both = GetSectionXCp(&polars.list, a.get(), a.get(), 150000, 1, 0.5, out, err);
    QVERIFY(qAbs(both - 0.26) < 1e-12);
}

void TestPolarInterpolation::sectionCm0_data()
{
    QTest::addColumn<double>("alpha0");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("error");

    // Cl = 0.1 (alpha - alpha0), Cm = 0.01 alpha.
    QTest::newRow("turns positive between -3 and -2") << -2.5 << -0.025 << false;
    // The lift is -0.02 at 4 degrees and 0.08 at 5, so it crosses zero a fifth of the way along,
    // at 4.2, where Cm is 0.042.
    QTest::newRow("turns positive between 4 and 5") << 4.2 << 0.042 << false;
    // The lift is already 0.5 at -10 degrees. There is no crossing to interpolate, and the result
    // is 0 without an error, unlike in the last row.
    QTest::newRow("lifting at -10") << -15.0 << 0.0 << false;
    // Never lifting from -10 to 9 degrees: nothing to interpolate, a defined 0 and an error.
    QTest::newRow("no positive lift") << 20.0 << 0.0 << true;
}

void TestPolarInterpolation::sectionCm0()
{
    QFETCH(double, alpha0);
    QFETCH(double, expected);
    QFETCH(bool, error);
    Polars polars;
    // Wider than the angles from -10 to 9 that are searched, so the polars hold every one of them
    // and out must end up false.
    const QList<double> alphas = Range(-12, 12);
    polars.add("D", 100000, alphas, Linear(alphas, 0.1, alpha0));
    polars.add("D", 200000, alphas, Linear(alphas, 0.1, alpha0));
    auto d = Named("D");
    bool out = true, err = !error;
    // The same foil on both sides makes the blend neutral, so the expected value comes from one
    // lift curve only.
    const double cm0 = GetSectionCm0(&polars.list, d.get(), d.get(), 150000, 0.5, out, err);
    // Checked apart, so that a division by a zero difference in lift shows as such and not as a
    // mere mismatch.
    QVERIFY(std::isfinite(cm0));
    QVERIFY2(qAbs(cm0 - expected) < 1e-12, qPrintable(QString::number(cm0, 'g', 17)));
    QCOMPARE(err, error);
    QVERIFY(!out);
}

void TestPolarInterpolation::linearizedCl()
{
    Polar single;
    // One point gives no slope, so the fit must return its defaults. The start value of 9 for both
    // outputs shows that they are written.
    single.InsertResult(3, 0.01, 0, 0.5, 0, 1, 1, 0, 0, 1e5, 0);
    double alpha0 = 9, slope = 9;
    single.GetLinearizedCl(alpha0, slope);
    QCOMPARE(alpha0, 0.0);
    QCOMPARE(slope, DefaultSlope);

    // Three points without any lift fit a slope of 0, which has no zero-lift angle. The defaults
    // are expected instead of a division by that slope.
    Polar flat;
    for (double a : {-2.0, 0.0, 2.0})
        flat.InsertResult(a, 0.01, 0, 0.0, 0, 1, 1, 0, 0, 1e5, 0);
    flat.GetLinearizedCl(alpha0, slope);
    QCOMPARE(alpha0, 0.0);
    QCOMPARE(slope, DefaultSlope);

    // Section: foil E fits Cl = 0.1 (alpha + 2.5) at 1e5 and Cl = 0.12 (alpha + 1.5) at 3e5.
    Polars polars;
    const QList<double> alphas = Range(-4, 6);
    polars.add("E", 100000, alphas, Linear(alphas, 0.1, -2.5));
    // The type differs on purpose: the linear model is expected to blend it with the fixed-speed
    // polar.
    polars.add("E", 300000, alphas, Linear(alphas, 0.12, -1.5), Polar::FixedLift);
    auto e = Named("E");
    // 150 000 is a quarter of the way from 100 000 to 300 000: -2.5 + 0.25 * 1 = -2.25 and 0.1 +
    // 0.25 * 0.02 = 0.105.
    GetSectionLinearizedCl(&polars.list, e.get(), nullptr, 150000, 0, alpha0, slope);
    QVERIFY(qAbs(alpha0 + 2.25) < 1e-12);
    QVERIFY(qAbs(slope - 0.105) < 1e-12);
    // No extrapolation in Re, and tau is not clamped.
    GetSectionLinearizedCl(&polars.list, e.get(), nullptr, 100000, 1.5, alpha0, slope);
    // Even the exact Reynolds number of the lowest polar yields the defaults. Both sides then have
    // the same slope, and since the weights -0.5 and 1.5 add up to 1, the blend returns it
    // unchanged.
    QCOMPARE(alpha0, 0.0);
    QVERIFY(qAbs(slope - DefaultSlope) < 1e-15);
    GetSectionLinearizedCl(&polars.list, e.get(), nullptr, 150000, 1.5, alpha0, slope);
    // The first foil weighs 1 - 1.5 = -0.5 and the absent one adds an angle of 0, which gives
    // 1.125.
    QVERIFY(qAbs(alpha0 - (-0.5 * -2.25)) < 1e-12);
    QVERIFY(qAbs(slope - (-0.5 * 0.105 + 1.5 * DefaultSlope)) < 1e-12);

    // The same blend as above, reached through the function that returns only the angle.
    QVERIFY(qAbs(GetSectionZeroLiftAngle(&polars.list, e.get(), nullptr, 150000, 1.5) - 1.125) < 1e-12);
    // 200 000 is halfway between the polars: the mean of -2.5 and -1.5 is -2, and equal foils
    // leave it unchanged.
    QVERIFY(qAbs(GetSectionZeroLiftAngle(&polars.list, e.get(), e.get(), 200000, 0.5) + 2.0) < 1e-12);
}

void TestPolarInterpolation::zeroLiftAngle_data()
{
    QTest::addColumn<QList<double>>("cls");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("cm0");
    // Alphas are -2, 0, 2, 4 and Cm = 0.01 alpha.
    QTest::newRow("crossing") << QList<double>{-0.3, -0.1, 0.1, 0.3} << 1.0 << 0.01;
    // Without a change of sign the angle and the moment are both 0, not an extrapolation to -3.
    QTest::newRow("all positive") << QList<double>{0.1, 0.2, 0.3, 0.4} << 0.0 << 0.0;
    QTest::newRow("all negative") << QList<double>{-0.4, -0.3, -0.2, -0.1} << 0.0 << 0.0;
    // The first two lifts are equal, so interpolating between them would divide by zero. The first
    // angle is returned, with its own Cm of -0.02.
    QTest::newRow("two zeros before the sign change") << QList<double>{0.0, 0.0, -0.1, 0.1} << -2.0 << -0.02;
}

void TestPolarInterpolation::zeroLiftAngle()
{
    QFETCH(QList<double>, cls);
    QFETCH(double, angle);
    QFETCH(double, cm0);
    Polars polars;
    Polar *p = polars.add("Z", 1e5, {-2, 0, 2, 4}, cls);
    QVERIFY(qAbs(p->GetZeroLiftAngle() - angle) < 1e-12);
    // The moment is the one at the zero-lift angle: in the first row 0.01 * 1.
    QVERIFY(qAbs(p->GetCm0() - cm0) < 1e-12);
}

void TestPolarInterpolation::variableList()
{
    Polar p;
    // The position in this list is the variable index that callers pass, so the order is part of
    // the interface: moving a column changes what the numbers in the tests above select.
    const QList<QList<double> *> columns{&p.alpha, &p.cl,  &p.cd,   &p.cdp,  &p.cm,     &p.xtr1,
                                         &p.xtr2,  &p.hMom, &p.cpMin, &p.clCd, &p.cl32Cd, &p.xcp};
    // Addresses are compared, since the column itself must be returned and not an equal copy. All
    // the columns are empty here, so comparing contents would prove nothing.
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(&GetPolarVariableList(&p, i), columns[i]);
    // 12 is the first index past the end. Indices outside 0 to 11, negative ones included, fall
    // back to the angle column.
    QCOMPARE(&GetPolarVariableList(&p, 12), &p.alpha);
    QCOMPARE(&GetPolarVariableList(&p, -3), &p.alpha);
}

// Polars and foils are plain data here, so no GUI application is started.
QTEST_GUILESS_MAIN(TestPolarInterpolation)
#include "test_polarinterpolation.moc"
