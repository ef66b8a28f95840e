// Unit factors and labels, pen styles, the colour ramp and the small integer helpers.
#include "core/Units.h"

#include <QTest>

#include <functional>

using LabelFunction = std::function<void(QString &, int)>;
// QTest stores each cell of a data table in a QVariant-like slot, so a column's type has to be
// known to QMetaType. This is what lets labels_data() put the label functions themselves in a
// column.
Q_DECLARE_METATYPE(LabelFunction)

class TestUnits : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs slots by name: X_data() runs first and X() is then called once per row. A slot
    // without a _data partner, such as integerHelpers(), runs once.
    void factors_data();
    void factors();
    void labels_data();
    void labels();
    void penStyle_data();
    void penStyle();
    void colourRamp_data();
    void colourRamp();
    void integerHelpers();
};

void TestUnits::factors_data()
{
    // Both lists use this order, and factors() passes them to SetUnits by position. A factor
    // multiplies a value in the base unit, so 1 m becomes 1000 for mm and 1 m² becomes 10000 for
    // cm².
    QTest::addColumn<QList<int>>("units");   // length, area, speed, mass, force, moment
    QTest::addColumn<QList<double>>("factors");

    QTest::newRow("defaults mm cm2 m/s kg N N.m") << QList<int>{0, 1, 0, 1, 0, 0}
                                                 << QList<double>{1000, 10000, 1, 1, 1, 1};
    QTest::newRow("imperial") << QList<int>{4, 5, 4, 3, 1, 2}
                              << QList<double>{39.37007874015748, 10.763910416709722, 2.236936292054402,
                                               2.2046226218487757, 0.2248090247334889, 0.7375624171046224};
    // Length is in feet while area is in square inches, so the expected 1550.0031 cannot come from
    // squaring the length factor 3.28084, which would give about 10.76.
    QTest::newRow("area independent of length") << QList<int>{5, 4, 3, 2, 0, 1}
                                                 << QList<double>{3.2808398950131235, 1550.0031000062,
                                                                  1.9438461717893492, 35.27399072294044, 1,
                                                                  8.85074900525547};
    // Each index lies just outside its own list, and each quantity falls back to a factor of 1,
    // leaving values in the base unit.
    QTest::newRow("out of range") << QList<int>{6, -1, 5, 4, 2, 3} << QList<double>{1, 1, 1, 1, 1, 1};
}

void TestUnits::factors()
{
    QFETCH(QList<int>, units);
    QFETCH(QList<double>, factors);
    // No row expects -1, so a factor that SetUnits leaves unassigned shows up as a mismatch.
    QList<double> got(6, -1.0);
    SetUnits(units[0], units[1], units[2], units[3], units[4], units[5], got[0], got[1], got[2], got[3], got[4],
             got[5]);
    QCOMPARE(got, factors);
}

void TestUnits::labels_data()
{
    QTest::addColumn<LabelFunction>("label");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");

    // The functions are held as LabelFunction because a streamed value must have exactly the type
    // declared for its column.
    const LabelFunction length = GetLengthUnitLabel, area = GetAreaUnitLabel, speed = GetSpeedUnitLabel,
                        mass = GetMassUnitLabel, force = GetForceUnitLabel, moment = GetMomentUnitLabel;
    QTest::newRow("length mm") << length << 0 << QStringLiteral("mm");
    QTest::newRow("length ft") << length << 5 << QStringLiteral("ft");
    // An index outside the list gives a single space, not an empty string.
    QTest::newRow("length 6") << length << 6 << QStringLiteral(" ");
    QTest::newRow("area m2") << area << 3 << QStringLiteral("m\u00b2");
    QTest::newRow("area in2") << area << 4 << QStringLiteral("in\u00b2");
    QTest::newRow("area -1") << area << -1 << QStringLiteral(" ");
    QTest::newRow("area 6") << area << 6 << QStringLiteral(" ");
    QTest::newRow("speed km/h") << speed << 1 << QStringLiteral("km/h");
    QTest::newRow("speed mph") << speed << 4 << QStringLiteral("mph");
    QTest::newRow("mass oz") << mass << 2 << QStringLiteral("oz");
    QTest::newRow("mass 4") << mass << 4 << QStringLiteral(" ");
    QTest::newRow("force lbf") << force << 1 << QStringLiteral("lbf");
    QTest::newRow("force -1") << force << -1 << QStringLiteral(" ");
    QTest::newRow("moment lbf.in") << moment << 1 << QStringLiteral("lbf.in");
    QTest::newRow("moment 3") << moment << 3 << QStringLiteral(" ");
}

void TestUnits::labels()
{
    QFETCH(LabelFunction, label);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    // Starting from a non-empty string proves that the label replaces the old text instead of
    // being appended to it, also for indexes out of range.
    QString text = QStringLiteral("previous");
    label(text, unit);
    QCOMPARE(text, expected);
}

void TestUnits::penStyle_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("style");
    // The index is not the Qt enum value: Qt::NoPen is 0 and Qt::SolidLine is 1, so casting index
    // 0 directly would draw nothing.
    QTest::newRow("0") << 0 << int(Qt::SolidLine);
    QTest::newRow("1") << 1 << int(Qt::DashLine);
    QTest::newRow("2") << 2 << int(Qt::DotLine);
    QTest::newRow("3") << 3 << int(Qt::DashDotLine);
    QTest::newRow("4") << 4 << int(Qt::DashDotDotLine);
    // Indexes off either end fall back to a solid line. Cast directly, 5 would have been
    // Qt::DashDotDotLine.
    QTest::newRow("5") << 5 << int(Qt::SolidLine);
    QTest::newRow("-1") << -1 << int(Qt::SolidLine);
}

void TestUnits::penStyle()
{
    QFETCH(int, index);
    QFETCH(int, style);
    QCOMPARE(int(GetPenStyle(index)), style);
}

void TestUnits::colourRamp_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("b");

    QTest::newRow("0 blue") << 0.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("0.125") << 0.125 << 0.0 << 0.5 << 1.0;
    QTest::newRow("0.25 cyan") << 0.25 << 0.0 << 1.0 << 1.0;
    // Halfway between cyan and yellow, red has risen and blue has fallen by (0.5 - 0.25) / 0.5 =
    // 0.5 while green stays at 1.
    QTest::newRow("0.5") << 0.5 << 0.5 << 1.0 << 0.5;
    QTest::newRow("0.75 yellow") << 0.75 << 1.0 << 1.0 << 0.0;
    QTest::newRow("0.875") << 0.875 << 1.0 << 0.5 << 0.0;
    QTest::newRow("1 red") << 1.0 << 1.0 << 0.0 << 0.0;
    // Positions outside 0 to 1 take the colour of the nearer end.
    QTest::newRow("above") << 1.2 << 1.0 << 0.0 << 0.0;
    QTest::newRow("below") << -0.1 << 0.0 << 0.0 << 1.0;
}

void TestUnits::colourRamp()
{
    QFETCH(double, x);
    QFETCH(double, r);
    QFETCH(double, g);
    QFETCH(double, b);
    // The tolerance is absolute because QCOMPARE compares doubles relatively, which would reject a
    // tiny rounding residue where 0 is expected.
    QVERIFY(qAbs(GetRed(x) - r) < 1e-12);
    QVERIFY(qAbs(GetGreen(x) - g) < 1e-12);
    QVERIFY(qAbs(GetBlue(x) - b) < 1e-12);
}

void TestUnits::integerHelpers()
{
    QVERIFY(IsEven(0));
    QVERIFY(IsEven(-4));
    // In C++ -3 % 2 is -1, so a test for oddness that looks for a remainder of 1 would fail here.
    QVERIFY(!IsEven(-3));
    QVERIFY(!IsEven(7));
    // The bounds may come in either order and are themselves included.
    QVERIFY(IsBetween(5, 7, 5));
    QVERIFY(IsBetween(6, 5, 7));
    QVERIFY(!IsBetween(4, 5, 7));
    QVERIFY(IsBetween(5, 7.5, 4.5));
    // The bounds keep their fractions: cut to an integer, 5.5 would become 5 and wrongly admit the
    // value.
    QVERIFY(!IsBetween(5, 5.5, 7.0));
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUnits)
#include "test_units.moc"
