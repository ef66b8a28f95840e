/*
 * Checks the polar dialog's helpers: the decimals of a shown density, the automatic names, the
 * rows of stability controls, the trimming of names, the reference dimensions and the bounds of
 * the advanced settings. Most tests are table driven: a slot ending in _data fills rows, and its
 * twin runs once per row, fetching the columns by name. The stability tests first build a plane
 * and a foil table, then ask for its control rows; the place of a row in that list is also the
 * index of its gain in the polar, so the order of the rows matters as much as their content.
 */
#include "analysis3d/PolarDefinition.h"
#include "plane/Plane.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "tests/plane/WingTestFoils.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <limits>

using namespace PolarDefinition;

// QtTest finds the tests through the private slots, so a check declared elsewhere in the class
// would not run. A table slot must keep the exact name of its test plus _data, or the test runs
// without its rows and QFETCH fails.
class TestPolarDefinition : public QObject
{
    Q_OBJECT

private slots:
    void densityDecimals_data();
    void densityDecimals();
    void wingPolarName_data();
    void wingPolarName();
    void stabControls();
    void stabControlsCapped();
    void stabPolarName_data();
    void stabPolarName();
    void shortenStabName_data();
    void shortenStabName();
    void fitStoredName_data();
    void fitStoredName();
    void referenceDimensions();
    void advancedBounds_data();
    void advancedBounds();
};

void TestPolarDefinition::densityDecimals_data()
{
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("decimals");
    // The counts follow 3 - e, where e is the natural logarithm cut toward zero: ln 1.225 = 0.20
    // gives e = 0 and 3 decimals, ln 10 = 2.30 gives 1, ln 0.015 = -4.2 gives 7. From e = -5
    // downward the count is 4 again.
    QTest::newRow("sea level") << 1.225 << 3;
    QTest::newRow("imperial sea level") << 1.225 * ImperialDensityFactor << 4; // e = -6
    QTest::newRow("e = -4 gives 7") << 0.015 << 7;
    QTest::newRow("e = -5") << 0.005 << 4;
    QTest::newRow("e = -1") << 0.3 << 4; // ln 0.3 = -1.2 truncates to -1
    QTest::newRow("e = 2") << 10.0 << 1;
    // Zero, negative and non-finite densities have no finite logarithm to cut to an integer; they
    // must give the fallback of 4.
    QTest::newRow("zero") << 0.0 << 4;
    QTest::newRow("negative") << -1.0 << 4;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 4;
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << 4;
}

void TestPolarDefinition::densityDecimals()
{
    QFETCH(double, shown);
    QFETCH(int, decimals);
    QCOMPARE(DensityDecimals(shown), decimals);
}

void TestPolarDefinition::wingPolarName_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("thin");
    QTest::addColumn<bool>("isPlane");
    QTest::addColumn<double>("beta");
    QTest::addColumn<bool>("autoInertia");
    QTest::addColumn<int>("refArea");
    QTest::addColumn<QString>("name");
    // Type and method are enum values, not the numbers in the names: type 0 is T1, 1 is T2 and 3
    // is T4; method 0 is LLT, 1 the old VLM and 2 the panels.
    QTest::newRow("fresh plane") << 0 << 2 << true << true << 0.0 << true << 1 << "T1-10.0 m/s-VLM1";
    QTest::newRow("llt wing") << 0 << 0 << true << false << 0.0 << true << 1 << "T1-10.0 m/s-LLT";
    QTest::newRow("thick wing") << 0 << 2 << false << false << 0.0 << true << 1 << "T1-10.0 m/s-Panel";
    QTest::newRow("thick plane has no method part") << 0 << 2 << false << true << 0.0 << true << 1 << "T1-10.0 m/s";
    QTest::newRow("beta 0.001 adds nothing") << 0 << 2 << true << false << 0.001 << true << 1 << "T1-10.0 m/s-VLM1";
    // The sideslip counts from just above 0.001, yet is written with two decimals, so 0.002 adds a
    // part that reads as zero.
    QTest::newRow("beta 0.002") << 0 << 2 << true << false << 0.002 << true << 1 << "T1-10.0 m/s-VLM1-b0.00°";
    QTest::newRow("type 2 mass") << 1 << 2 << true << false << 0.0 << false << 1 << "T2-VLM1-1.000kg-x0.100m";
    QTest::newRow("type 1 no mass") << 0 << 2 << true << false << 0.0 << false << 1 << "T1-10.0 m/s-VLM1-x0.100m";
    QTest::newRow("type 4") << 3 << 2 << true << false << 0.0 << true << 1 << "T4-2.500°-VLM1";
    QTest::newRow("projected") << 0 << 2 << true << false << 0.0 << true << 2 << "T1-10.0 m/s-VLM1-proj_area";
    // The same projected reference as the row above, but the old lattice method gets no area
    // suffix.
    QTest::newRow("projected, old vlm") << 0 << 1 << true << false << 0.0 << true << 2 << "T1-10.0 m/s-VLM1";
}

void TestPolarDefinition::wingPolarName()
{
    QFETCH(int, type);
    QFETCH(int, method);
    QFETCH(bool, thin);
    QFETCH(bool, isPlane);
    QFETCH(double, beta);
    QFETCH(bool, autoInertia);
    QFETCH(int, refArea);
    QFETCH(QString, name);
    WPolar p;
    p.polarType = WPolarType(type);
    p.analysisMethod = AnalysisMethod(method);
    p.thinSurfaces = thin;
    p.beta = beta;
    // The angle shows only in the type 4 name, and the centre of gravity only where the plane's
    // inertia is not used. Speed and mass are not set here, so the 10.0 m/s and 1.000kg in the
    // table rest on the defaults of WPolar and NameContext.
    p.alpha = 2.5;
    p.usePlaneInertia = autoInertia;
    p.CoG = Vector3d(0.1, 0.0, 0.0);
    p.refDimensions = refArea;
    NameContext c;
    c.isPlane = isPlane;
    QCOMPARE(WPolarAutoName(p, c), name);
}

void TestPolarDefinition::stabControls()
{
    auto owner = std::make_unique<Plane>(); // too large for the stack
    Plane &plane = *owner;
    TestFoils foils;
    foils.Add("flapped", true);
    foils.Add("plain");
    plane.Biplane = true;
    GiveFlaps(plane.MainWing, 3, "flapped", "plain");
    GiveFlaps(plane.SecondWing, 4, "flapped", "plain"); // a second wing has no control
    GiveFlaps(plane.Elevator, 2, "flapped", "plain");
    plane.HasFin = false;
    const QList<StabControl> rows = StabControls(&plane, &plane.MainWing, foils.lookup());
    QStringList labels;
    for (const StabControl &c : rows) labels << c.Label();
    // Tilts come before all flaps, then the wing's flaps before the elevator's. The absent fin
    // adds no rows.
    QCOMPARE(labels, QStringList({"Wing Tilt (°)", "Elevator Tilt (°)", "Wing Flap angle 1 (°)", "Wing Flap angle 2 (°)",
                                  "Wing Flap angle 3 (°)", "Elevator Flap 1 (°)", "Elevator Flap 2 (°)"}));
    // Each gain moves the surface its row names.
    QCOMPARE(rows[0].wingIndex, int(Plane::MainWingIndex));
    QCOMPARE(rows[1].wingIndex, int(Plane::ElevatorIndex));
    QCOMPARE(rows[4].wingIndex, int(Plane::MainWingIndex));
    // Flap numbers start at 1 on each surface: row 4 follows two tilts and two wing flaps, so it
    // is wing flap 3.
    QCOMPARE(rows[4].flap, 3);
    QCOMPARE(rows[6].wingIndex, int(Plane::ElevatorIndex));

    auto loneOwner = std::make_unique<Wing>();
    Wing &lone = *loneOwner;
    GiveFlaps(lone, 2, "flapped", "plain");
    QVERIFY(StabControls(nullptr, &lone, {}).isEmpty()); // no foils, no flaps
    // A lone wing has no tilt row, so its two flaps make the whole list.
    QCOMPARE(StabControls(nullptr, &lone, foils.lookup()).size(), 2);
    // The rows follow the foils as they are when asked: a foil that loses its flap takes its
    // rows away at once, with no geometry call in between.
    foils.Add("flapped", false);
    QVERIFY(StabControls(nullptr, &lone, foils.lookup()).isEmpty());
}

void TestPolarDefinition::stabControlsCapped()
{
    auto owner = std::make_unique<Plane>(); // too large for the stack
    Plane &plane = *owner;
    TestFoils foils;
    foils.Add("flapped", true);
    foils.Add("plain");
    // 2 tilts and 3 × 60 flaps (a two-sided fin) are more rows than a polar holds.
    GiveFlaps(plane.MainWing, 60, "flapped", "plain");
    GiveFlaps(plane.Elevator, 60, "flapped", "plain");
    plane.Fin.symFin = true;
    GiveFlaps(plane.Fin, 60, "flapped", "plain");
    QCOMPARE(plane.Fin.FlapCount(foils.lookup()), 60);
    const QList<StabControl> rows = StabControls(&plane, &plane.MainWing, foils.lookup());
    QCOMPARE(rows.size(), WPolar::MaxControls);
    QCOMPARE(rows.last().kind, StabControl::FinFlap);
    // The list is cut at its end, after 2 tilts, 60 wing flaps and 60 elevator flaps. With a cap
    // of 150, for example, the last row would be fin flap 28. The check needs a cap above 122, or
    // the last row would not be a fin flap.
    QCOMPARE(rows.last().flap, WPolar::MaxControls - 2 - 120);
}

void TestPolarDefinition::stabPolarName_data()
{
    QTest::addColumn<bool>("thin");
    QTest::addColumn<double>("tiltGain");
    QTest::addColumn<double>("elevatorFlapGain");
    QTest::addColumn<QString>("name");
    // The same gain of -0.5 is padded to two decimals for the lattice and written in its shortest
    // form for panels. A gain of zero leaves its control out of the name.
    QTest::newRow("vlm tilt") << true << -0.5 << 0.0 << "T7-VLM1-Wing(g-0.50)";
    QTest::newRow("panels tilt") << false << -0.5 << 0.0 << "T7-Panel-Wing(g-0.5)";
    QTest::newRow("vlm elevator flap") << true << 0.0 << 1.25 << "T7-VLM1-EF1(g1.25)";
    QTest::newRow("panels elevator flap general") << false << 0.0 << 1.25 << "T7-Panel-EF1(g1.25)";
    QTest::newRow("no gain") << true << 0.0 << 0.0 << "T7-VLM1";
}

void TestPolarDefinition::stabPolarName()
{
    QFETCH(bool, thin);
    QFETCH(double, tiltGain);
    QFETCH(double, elevatorFlapGain);
    QFETCH(QString, name);
    auto owner = std::make_unique<Plane>(); // too large for the stack
    Plane &plane = *owner;
    TestFoils foils;
    foils.Add("flapped", true);
    foils.Add("plain");
    GiveFlaps(plane.MainWing, 0, "flapped", "plain");
    GiveFlaps(plane.Elevator, 1, "flapped", "plain");
    plane.HasFin = false;
    const QList<StabControl> rows = StabControls(&plane, &plane.MainWing, foils.lookup());
    // Wing tilt, elevator tilt and elevator flap 1, in that order; the gains set below at 0 and 2
    // rely on it.
    QCOMPARE(rows.size(), 3);
    WPolar p;
    p.thinSurfaces = thin;
    p.controlCount = 3;
    p.controlGains[0] = tiltGain;
    p.controlGains[2] = elevatorFlapGain;
    NameContext c;
    c.isPlane = true;
    QCOMPARE(StabPolarAutoName(p, c, rows), name);
}

void TestPolarDefinition::shortenStabName_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    const QString sixty(60, QLatin1Char('a'));
    QTest::newRow("60 stays") << 60 << sixty;
    // The cut keeps 60 characters and then appends the number passed in, so the result, at 66, is
    // longer than the 61 it came from.
    QTest::newRow("61") << 61 << sixty + "...(7)";
    QTest::newRow("empty") << 0 << QString();
}

void TestPolarDefinition::shortenStabName()
{
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(ShortenStabName(QString(length, QLatin1Char('a')), 7), expected);
}

void TestPolarDefinition::fitStoredName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    // 127 characters is the longest name kept whole; longer ones lose their tail without any mark.
    QTest::newRow("127 stays") << QString(127, 'x') << QString(127, 'x');
    QTest::newRow("128 cut") << QString(128, 'x') << QString(127, 'x');
    QTest::newRow("255 cut") << QString(255, 'x') << QString(127, 'x');
    QTest::newRow("latin-1 kept") << QString::fromUtf8("T4-2.000°-é") << QString::fromUtf8("T4-2.000°-é");
    // Letters outside Latin-1 become one question mark each. The backslash keeps the expected text
    // from containing the trigraph for a tilde.
    QTest::newRow("greek replaced") << QString::fromUtf8("αβ-wing") << "?\?-wing";
}

void TestPolarDefinition::fitStoredName()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    const QString fitted = FitStoredName(name);
    QCOMPARE(fitted, stored);
    // What fits comes back whole from the record.
    QCOMPARE(QString::fromLatin1(fitted.toLatin1()), fitted);
}

void TestPolarDefinition::referenceDimensions()
{
    auto owner = std::make_unique<Plane>(); // too large for the stack
    Plane &plane = *owner;
    plane.Biplane = true;
    plane.MainWing.planformArea = 0.5;
    plane.MainWing.planformSpan = 2.0;
    plane.MainWing.projectedArea = 0.45;
    plane.MainWing.projectedSpan = 1.9;
    plane.SecondWing.planformArea = 0.3;
    plane.SecondWing.planformSpan = 1.5;
    plane.SecondWing.projectedArea = 0.25;
    WPolar p;
    p.refDimensions = 1;
    SetReferenceDimensions(p, plane.MainWing, &plane.SecondWing);
    // Areas add up, 0.5 + 0.3, while the expected span is the main wing's alone.
    QCOMPARE(p.refArea, 0.8);
    QCOMPARE(p.refSpan, 2.0);
    p.refDimensions = 2;
    SetReferenceDimensions(p, plane.MainWing, &plane.SecondWing);
    QCOMPARE(p.refArea, 0.7);
    QCOMPARE(p.refSpan, 1.9);
    // Without a second wing the earlier sum must be replaced, not added to: 0.7 goes back to 0.45.
    SetReferenceDimensions(p, plane.MainWing, nullptr);
    QCOMPARE(p.refArea, 0.45);
}

void TestPolarDefinition::advancedBounds_data()
{
    QTest::addColumn<int>("iter");
    QTest::addColumn<int>("stations");
    QTest::addColumn<double>("coreSize");
    QTest::addColumn<double>("precision");
    QTest::addColumn<bool>("unchanged");
    QTest::newRow("defaults") << 100 << 20 << 0.0001 << 0.01 << true;
    QTest::newRow("zero iterations") << 0 << 20 << 0.0001 << 0.01 << false;
    QTest::newRow("too many stations") << 100 << 100000 << 0.0001 << 0.01 << false;
    QTest::newRow("negative core") << 100 << 20 << -1.0 << 0.01 << false;
    QTest::newRow("nan precision") << 100 << 20 << 0.0001 << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestPolarDefinition::advancedBounds()
{
    QFETCH(int, iter);
    QFETCH(int, stations);
    QFETCH(double, coreSize);
    QFETCH(double, precision);
    QFETCH(bool, unchanged);
    AdvancedSettings s;
    s.Iter = iter;
    s.NLLTStations = stations;
    s.CoreSize = coreSize;
    s.CvPrec = precision;
    // Bound corrects the settings in place and returns true only if nothing had to change, so this
    // first call must come before the range checks.
    QCOMPARE(s.Bound(), unchanged);
    QVERIFY(s.Iter >= 1);
    QVERIFY(s.NLLTStations >= 1 && s.NLLTStations <= 250);
    QVERIFY(s.CoreSize > 0.0);
    // A NaN fails the comparison with zero, and isfinite rules out infinity as well.
    QVERIFY(s.CvPrec > 0.0 && std::isfinite(s.CvPrec));
    QVERIFY(s.Bound()); // bounded values stay
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPolarDefinition)
#include "test_polardefinition.moc"
