/*
 * Exercises WPolar as a table of operating points: how points are taken in, ordered, replaced and
 * removed, which columns are derived from the stored ones, and how the result is written as binary
 * records, text or CSV. Table-driven tests pass numbers as strings, turn them into WOpp values and
 * compare whole columns afterwards. The columns run in parallel, so several tests check that each
 * edit moves them and the eigenvalues together. Record tests load stored bytes, write them again
 * and compare byte for byte, then feed damaged records that have to be refused. Each test builds
 * its own polar, so none depends on another having run first.
 */
#include "plane/WPolar.h"

#include "core/WarningSink.h"
#include "core/OutputSettings.h"
#include "foil/RecordStream.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/Wing.h"
#include "tests/plane/WingTestFoils.h"

#include <QTest>
#include <QRegularExpression>
#include <QTextStream>
#include <QtEndian>

#include <cmath>
#include <memory>
#include <limits>

namespace {

// Swaps in a warning handler for its own lifetime and collects the message texts. The handler
// refers to this object, so the destructor has to put the previous one back before the list
// disappears; declare the recorder just before the call under test so that earlier warnings are
// not counted.
struct WarningRecorder
{
    QStringList texts;
    WarningSink::Handler previous;
    WarningRecorder()
    {
        // The lambda captures this, so a copied or moved recorder would leave the handler writing
        // to the old object. Only the message text is kept; the first argument and the flag are
        // dropped.
        previous = WarningSink::setHandler([this](const QString &, const QString &text, bool) { texts << text; });
    }
    ~WarningRecorder() { WarningSink::setHandler(previous); }
};

// SI display units, as the unit dialog sets them for metres, kilograms and metres per second.
struct SiFrame : OutputSettings
{
    SiFrame()
    {
        lengthUnit = 3;
        weightUnit = 1;
        speedUnit = 0;
        forceUnit = 0;
        momentUnit = 0;
        versionName = QStringLiteral("Plumo test");
    }
};

// Answers every lookup with the same preset layout, whatever name is asked for, so the properties
// test can choose flaps without building a plane.
struct FixedLayout : UfoLookup
{
    ControlLayout layout;
    bool FindControlLayout(const QString &, ControlLayout &out) const override
    {
        out = layout;
        return true;
    }
};

// Splits on single spaces and skips empty parts, so the double spaces that set off the triples in
// the data rows do no harm. A word that is not a number becomes 0 without an error, so a typing
// slip in a row shows up as a wrong value.
QList<double> Numbers(const QString &text)
{
    QList<double> values;
    for (const QString &t : text.split(' ', Qt::SkipEmptyParts))
        values << t.toDouble();
    return values;
}

// Compares with an absolute tolerance of 1e-9. The sizes are checked first because the loop
// indexes both lists by the length of the first. A failed check returns from this helper only, and
// the calling test runs on, though it is still reported as failed.
void Fuzzy(const QList<double> &got, const QList<double> &expected)
{
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(std::abs(got[i] - expected[i]) < 1e-9, qPrintable(QString("%1: %2 != %3").arg(i).arg(got[i]).arg(expected[i])));
}

// Ties CL to the angle and the control position so that a row can be recognised after sorting or
// replacing: angle 4 with control 0.5 gives 0.4 + 0.005 = 0.405. The two drag parts are constant
// and sum to 0.015, which the intake test relies on.
WOpp PointAt(double alpha, double speed, double ctrl)
{
    WOpp o;
    o.Alpha = alpha;
    o.QInf = speed;
    o.Ctrl = ctrl;
    o.CL = 0.1 * alpha + 0.01 * ctrl;
    o.ICD = 0.01;
    o.VCD = 0.005;
    return o;
}

// Real and imaginary parts in the order the polar expects its eigenvalues. Going by the checks
// that use them, rows 0 and 1 are the short period pair, 2 and 3 the phugoid, 4 the roll root, 5
// and 6 the Dutch roll pair and 7 the spiral root. Changing the order would move values into the
// wrong stability columns.
constexpr double Roots747[8][2] = {{-0.3719, 0.8875},   {-0.3719, -0.8875}, {-0.003289, 0.06723}, {-0.003289, -0.06723},
                                   {-0.56248, 0.0},     {-0.033011, 0.94655}, {-0.033011, -0.94655}, {-0.0072973, 0.0}};

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data is not a test itself: it fills the table, and the slot of the same name then runs once
// per row.
class TestWPolar : public QObject
{
    Q_OBJECT

private slots:
    void variablesByIndex();
    void variableNames_data();
    void variableNames();
    void intake_data();
    void intake();
    void textImport();
    void derived_data();
    void derived();
    void stabilityColumns747();
    void eigenvaluesFollowTheirPoints();
    void planePointCapacity();
    void copyAndClear();
    void removeAlpha();
    void removePointOf_data();
    void removePointOf();
    void takeInertiaFromWing();
    void takeInertiaFromPlane();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void recordCurrent();
    void recordOlderVersions();
    void recordBankAngle();
    void recordExtendedFlags();
    void recordFailures_data();
    void recordFailures();
    void recordPrefixesFail();
    void exportGolden_data();
    void exportGolden();
    void exportHeaderByType();
    void exportCsvGivesTheSpeedRange();
    void propertiesDefault();
    void propertiesStabilityGains_data();
    void propertiesStabilityGains();
};

void TestWPolar::variablesByIndex()
{
    // The graph index differs from the declaration order; every column must be reachable by its index.
    static QList<double> WPolar::*const columns[WPolar::VariableCount] = {
        &WPolar::Alpha, &WPolar::CL, &WPolar::PCd, &WPolar::ICd, &WPolar::TCd, &WPolar::GCm, &WPolar::VCm,
        &WPolar::ICm, &WPolar::GRm, &WPolar::GYm, &WPolar::VYm, &WPolar::IYm, &WPolar::ClCd, &WPolar::Cl32Cd,
        &WPolar::InvSqrtCL, &WPolar::Fx, &WPolar::Fy, &WPolar::Fz, &WPolar::Vx, &WPolar::Vz, &WPolar::V,
        &WPolar::Gamma, &WPolar::PitchingMoment, &WPolar::RollingMoment, &WPolar::YawingMoment, &WPolar::XCP,
        &WPolar::YCP, &WPolar::ZCP, &WPolar::BM, &WPolar::Power, &WPolar::Efficiency, &WPolar::XCpCG, &WPolar::Ctrl,
        &WPolar::CY, &WPolar::XNP, &WPolar::PhugoidFreq, &WPolar::PhugoidDamping, &WPolar::ShortPeriodFreq,
        &WPolar::ShortPeriodDamping, &WPolar::DutchRollFreq, &WPolar::DutchRollDamping, &WPolar::RollDamping,
        &WPolar::SpiralDamping};
    // Each column gets one value of its own, 100 plus its index. A swapped, repeated or missing
    // index in GetVariable then shows as a wrong number or a wrong size.
    WPolar p;
    for (int i = 0; i < WPolar::VariableCount; ++i)
        (p.*columns[i]) << 100.0 + i;
    for (int i = 0; i < WPolar::VariableCount; ++i) {
        QCOMPARE(p.GetVariable(i).size(), 1);
        QCOMPARE(p.GetVariable(i).first(), 100.0 + i);
    }
    // Indices outside 0 to 42 fall back to the angle column. Addresses are compared, not contents,
    // so the call must return the member itself and not an equal copy.
    QCOMPARE(&p.GetVariable(43), &p.Alpha);
    QCOMPARE(&p.GetVariable(-1), &p.Alpha);
}

// The single unit number is put into all four unit settings, so its meaning depends on the row: 1
// gives lbf for a force and km/h for a speed. The last two rows hold the same fallback to Alpha as
// GetVariable has for an index out of range.
void TestWPolar::variableNames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("unit"); // force, speed, length or moment unit index as the name needs
    QTest::addColumn<QString>("name");
    QTest::newRow("CD") << 4 << 0 << "CD";
    QTest::newRow("Fx N") << 15 << 0 << "Fx (N)";
    QTest::newRow("Fx lbf") << 15 << 1 << "Fx (lbf)";
    QTest::newRow("Fz lbf") << 17 << 1 << "Fz (lbf)";
    QTest::newRow("V km/h") << 20 << 1 << "V km/h";
    QTest::newRow("Vz m/s") << 19 << 0 << "Vz m/s";
    QTest::newRow("XCP m") << 25 << 3 << "XCP m";
    QTest::newRow("BM lbf.ft") << 28 << 2 << "BM lbf.ft";
    QTest::newRow("static margin") << 31 << 0 << "(XCp-XCG)/MAC(%)";
    QTest::newRow("CY") << 33 << 0 << "CY";
    QTest::newRow("spiral") << 42 << 0 << "Spiral Damping";
    QTest::newRow("beyond") << 43 << 0 << "Alpha";
    QTest::newRow("negative") << -5 << 0 << "Alpha";
}

void TestWPolar::variableNames()
{
    QFETCH(int, index);
    QFETCH(int, unit);
    QFETCH(QString, name);
    SiFrame frame;
    frame.forceUnit = frame.speedUnit = frame.lengthUnit = frame.momentUnit = unit;
    QString got;
    WPolar::VariableName(index, got, frame);
    QCOMPARE(got, name);
}

// Each row lists points in the order they are added and the columns expected afterwards. The polar
// type decides the sort key: the angle for types 0 and 1, the speed for 3 and the control position
// for 4.
void TestWPolar::intake_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("adds"); // alpha/speed/ctrl triples
    QTest::addColumn<QString>("alphas");
    QTest::addColumn<QString>("speeds");
    QTest::addColumn<QString>("ctrls");
    QTest::newRow("fixed speed inserts between") << 0 << "2 10 0  4 10 0  3 10 0" << "2 3 4" << "10 10 10" << "0 0 0";
    // The new angle is 0.0005 from the stored 4, close enough to count as the same point. It
    // replaces that point whole, so the speed becomes 11 and the angle itself becomes 4.0005. The
    // next row is 0.002 away and stays a separate point, so the limit lies between the two.
    QTest::newRow("fixed speed half tolerance replaces") << 0 << "2 10 0  4 10 0  4.0005 11 0" << "2 4.0005" << "10 11" << "0 0";
    QTest::newRow("fixed speed 4.002 is new") << 0 << "2 10 0  4 10 0  4.002 10 0" << "2 4 4.002" << "10 10 10" << "0 0 0";
    QTest::newRow("fixed lift orders by angle") << 1 << "4 12 0  2 15 0" << "2 4" << "15 12" << "0 0";
    QTest::newRow("fixed angle orders by speed") << 3 << "3 12 0  3 10 0" << "3 3" << "10 12" << "0 0";
    QTest::newRow("fixed angle half tolerance replaces") << 3 << "3 10 0  3 8 0  3 10.0005 0" << "3 3" << "8 10.0005" << "0 0";
    // Control positions trimming at the same angle are distinct points.
    QTest::newRow("stability same angle kept") << 4 << "5 10 0  3 10 1  3.00005 10 0.5" << "5 3.00005 3" << "10 10 10" << "0 0.5 1";
    // The third point differs from the second by 0.00005 in control position and so takes its
    // place, although its angle is 4 and not 3. The angle plays no part in matching a stability
    // point.
    QTest::newRow("stability same control replaces") << 4 << "5 10 0  3 10 1  4 10 1.00005" << "5 4" << "10 10" << "0 1.00005";
    QTest::newRow("stability between") << 4 << "5 10 0  3 10 1  4 10 0.5" << "5 4 3" << "10 10 10" << "0 0.5 1";
    // A type with no sort key keeps the order of arrival, and the second 4 is not treated as a
    // duplicate.
    QTest::newRow("unknown type appends") << 5 << "4 10 0  2 10 0  4 10 0" << "4 2 4" << "10 10 10" << "0 0 0";
}

void TestWPolar::intake()
{
    QFETCH(int, type);
    QFETCH(QString, adds);
    QFETCH(QString, alphas);
    QFETCH(QString, speeds);
    QFETCH(QString, ctrls);
    WPolar p;
    p.polarType = WPolarType(type);
    p.refArea = 1;
    p.refChord = p.refSpan = 1;
    const QList<double> a = Numbers(adds);
    // Takes three numbers per point. The bound i + 2 < size drops an incomplete triple at the end
    // of a row instead of reading past the list.
    for (int i = 0; i + 2 < a.size(); i += 3)
        p.AddWOpp(PointAt(a[i], a[i + 1], a[i + 2]));
    Fuzzy(p.Alpha, Numbers(alphas));
    Fuzzy(p.V, Numbers(speeds));
    Fuzzy(p.Ctrl, Numbers(ctrls));
    // A replaced point takes every stored value of the new one, and all 43 columns stay in step.
    for (int i = 0; i < p.PointCount(); ++i) {
        // CL is recomputed from the angle and control now stored in the row. If a replacement
        // updated the angle but left the old CL behind, the two would no longer agree.
        QCOMPARE(p.CL[i], 0.1 * p.Alpha[i] + 0.01 * p.Ctrl[i]);
        QCOMPARE(p.TCd[i], 0.015);
        QCOMPARE(p.ClCd[i], p.CL[i] / 0.015);
    }
    // Covers the columns that have no expected values in the rows: a column missed by an insert
    // would be shorter or longer than the others.
    for (int i = 0; i < WPolar::VariableCount; ++i)
        QCOMPARE(p.GetVariable(i).size(), p.PointCount());
}

// Deletion has to look for a point by the same quantity that orders it. The rows therefore repeat
// the other quantities, such as angle 3 throughout a fixed-angle polar, so that matching on the
// wrong one would remove the wrong point.
void TestWPolar::removePointOf_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("adds");   // alpha speed ctrl, per point
    QTest::addColumn<QString>("remove"); // the deleted operating point's alpha speed ctrl
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("speeds"); // what stays
    // Fixed angle: every point has the same angle, the speed tells them apart.
    QTest::newRow("fixed angle by speed") << int(WPolar::FixedAngle) << "3 10 0  3 20 0  3 30 0" << "3 20 0" << true
                                          << "10 30";
    QTest::newRow("stability by control") << int(WPolar::Stability) << "2 10 0  2 11 0.5  2 12 1" << "2 12 1" << true
                                          << "10 11";
    QTest::newRow("fixed speed by angle") << int(WPolar::FixedSpeed) << "1 10 0  2 10 0  3 10 0" << "3 10 0" << true
                                          << "10 10";
    // Speed 15 lies between the stored 10 and 20. The nearest point must not be taken: the call
    // returns false and both points stay.
    QTest::newRow("no such point") << int(WPolar::FixedAngle) << "3 10 0  3 20 0" << "3 15 0" << false << "10 20";
}

void TestWPolar::removePointOf()
{
    QFETCH(int, type);
    QFETCH(QString, adds);
    QFETCH(QString, remove);
    QFETCH(bool, found);
    QFETCH(QString, speeds);
    WPolar p;
    p.polarType = WPolarType(type);
    p.refArea = p.refChord = p.refSpan = 1;
    const QList<double> a = Numbers(adds);
    for (int i = 0; i + 2 < a.size(); i += 3)
        p.AddWOpp(PointAt(a[i], a[i + 1], a[i + 2]));
    const QList<double> r = Numbers(remove);
    // The return value tells whether a point was found. The remaining speeds and the column sizes
    // are checked after it, so a call that reports success without removing the right row fails
    // too.
    QCOMPARE(p.RemovePointOf(r[0], r[1], r[2]), found);
    Fuzzy(p.V, Numbers(speeds));
    for (int i = 0; i < WPolar::VariableCount; ++i)
        QCOMPARE(p.GetVariable(i).size(), p.PointCount());
}

void TestWPolar::textImport()
{
    WPolar angle;
    angle.polarType = WPolar::FixedAngle;
    angle.AddPoint(3, 0.3, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0.1);
    angle.AddPoint(3, 0.3, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0.1);
    // On a fixed-angle polar AddPoint appends without looking for a match, so two identical points
    // remain two. The fixed-speed polar below does replace.
    QCOMPARE(angle.PointCount(), 2);

    WPolar speed;
    WOpp o = PointAt(2, 10, 0);
    o.YCP = 0.5;
    o.MaxBending = 3;
    speed.AddWOpp(o);
    // Angle 2.0005 is within tolerance of the stored 2, so this replaces the point. AddPoint takes
    // no value for YCP or BM, so both must drop to zero; otherwise the 0.5 and 3 of the old point
    // would stay beside the new speed of 12.
    speed.AddPoint(2.0005, 0.25, 0.01, 0.02, 0.1, -0.05, 0, 0, 0, 0, 0, 12, 0.2);
    QCOMPARE(speed.PointCount(), 1);
    // Total drag is the sum of the third and fourth arguments, induced 0.01 and profile 0.02.
    QCOMPARE(speed.TCd[0], 0.03);
    QCOMPARE(speed.V[0], 12.0);
    QCOMPARE(speed.YCP[0], 0.0);
    QCOMPARE(speed.BM[0], 0.0);
}

// Expected values for one point at 10 m/s, worked out by hand from the mass, density and reference
// sizes set in the test. The rows cover positive, zero and negative lift, since square roots and
// divisions by CL or by the induced drag need separate treatment there.
void TestWPolar::derived_data()
{
    QTest::addColumn<double>("CL");
    QTest::addColumn<double>("ICd");
    QTest::addColumn<double>("PCd");
    // ClCd, InvSqrtCL, Cl32Cd, Gamma, Vz, Vx, Fz, Fx, Power, Efficiency, XCpCG, RollingMoment, PitchingMoment
    QTest::addColumn<QList<double>>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    // Total drag is 0.025, so CL/CD is 0.5 / 0.025 = 20. The dynamic pressure is 0.5 * 1.225 * 100
    // = 61.25, which gives Fz = 61.25 * 0.5 * 0.5 = 15.3125. With an aspect ratio of 2 * 2 / 0.5 =
    // 8, the efficiency is 0.25 / (pi * 8 * 0.01), about 0.995. The centre of pressure lies (0.1 -
    // 0.05) / 0.25 = 20 percent of the chord behind the centre of gravity.
    QTest::newRow("cruise") << 0.5 << 0.01 << 0.015
                            << QList<double>{20.0, 1.414213562373095, 14.142135623730951, 2.8624052261117505,
                                             0.5659739663732289, 9.987523388778447, 15.3125, 0.765625,
                                             11.104409220242752, 0.9947183943243469, 20.0, 0.6125, -0.153125};
    // Without lift the glide angle is 90 degrees, and sink speed and power become infinite. The
    // inverse square root of CL has no value and is stored as -1. The cosine stays in the expected
    // value because, with pi cut to these digits, it is tiny but not exactly zero.
    QTest::newRow("zero lift") << 0.0 << 0.01 << 0.015
                               << QList<double>{0.0, -1.0, 0.0, 90.0, inf, 10.0 * std::cos(90.0 * 3.14159265358979 / 180.0),
                                                0.0, 0.765625, inf, 0.0, 20.0, 0.6125, -0.153125};
    // The angle keeps the sign of the ratio: atan(-0.2) is about -11.3 degrees. It is not shifted
    // by 180 degrees for inverted flight.
    const double gammaNeg = std::atan(0.05 / -0.25) * 180.0 / 3.14159265358979;
    // The power factor keeps the sign of the lift: -(0.25 ^ 1.5) / 0.05 = -2.5. The sink speed,
    // about 8.0 / -2.5 = -3.2, is therefore negative, and so is the power. The induced drag of
    // zero in this row gives an efficiency of 0 and not a division by zero.
    const double vzNeg = std::sqrt(2 * 2 * 9.81 / 1.225 / 0.5) / -2.5;
    QTest::newRow("negative lift") << -0.25 << 0.0 << 0.05
                                   << QList<double>{-5.0, -1.0, -2.5, gammaNeg, vzNeg,
                                                    10.0 * std::cos(gammaNeg * 3.14159265358979 / 180.0), -7.65625,
                                                    1.53125, 2 * 9.81 * vzNeg, 0.0, 20.0, 0.6125, -0.153125};
}

// Settings go in before the point, because the derived columns are worked out as it is added. The
// list of results must follow the order named above the expected column.
void TestWPolar::derived()
{
    QFETCH(double, CL);
    QFETCH(double, ICd);
    QFETCH(double, PCd);
    QFETCH(QList<double>, expected);
    WPolar p;
    p.mass = 2;
    p.density = 1.225;
    p.refArea = 0.5;
    p.refChord = 0.25;
    p.refSpan = 2;
    p.CoG = Vector3d(0.05, 0, 0);
    WOpp o;
    o.CL = CL;
    o.ICD = ICd;
    o.VCD = PCd;
    o.QInf = 10;
    o.XCP = 0.1;
    o.GRm = 0.01;
    o.GCm = -0.02;
    p.AddWOpp(o);
    const QList<double> got{p.ClCd[0], p.InvSqrtCL[0], p.Cl32Cd[0], p.Gamma[0], p.Vz[0], p.Vx[0], p.Fz[0],
                            p.Fx[0], p.Power[0], p.Efficiency[0], p.XCpCG[0], p.RollingMoment[0], p.PitchingMoment[0]};
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        // The difference of two infinities is not a number and would fail the tolerance test, so
        // infinite values are checked apart. For the others the tolerance is relative above 1 and
        // absolute below it.
        if (std::isinf(expected[i]))
            QVERIFY2(std::isinf(got[i]), qPrintable(QString::number(i)));
        else
            QVERIFY2(std::abs(got[i] - expected[i]) < 1e-9 * std::max(1.0, std::abs(expected[i])),
                     qPrintable(QString("%1: %2 != %3").arg(i).arg(got[i], 0, 'g', 17).arg(expected[i], 0, 'g', 17)));
    }
}

// Frequency is the imaginary part over 2 pi, as 0.8875 / 6.2832 = 0.1413. Damping is minus the
// real part over the modulus, as 0.3719 / 0.9623 = 0.3865. The roll and spiral columns hold the
// real root itself with its sign, so a negative value there means a mode that dies away.
void TestWPolar::stabilityColumns747()
{
    WPolar p;
    p.polarType = WPolar::Stability;
    WOpp o = PointAt(2, 10, 0);
    for (int k = 0; k < 8; ++k)
        o.EigenValue[k] = {Roots747[k][0], Roots747[k][1]};
    p.AddWOpp(o);
    QVERIFY(std::abs(p.ShortPeriodFreq[0] - 0.1413) < 1e-4);
    QVERIFY(std::abs(p.ShortPeriodDamping[0] - 0.3865) < 1e-4);
    QVERIFY(std::abs(p.PhugoidFreq[0] - 0.0107) < 1e-4);
    QVERIFY(std::abs(p.PhugoidDamping[0] - 0.0489) < 1e-4);
    QVERIFY(std::abs(p.DutchRollFreq[0] - 0.1506) < 1e-4);
    QVERIFY(std::abs(p.DutchRollDamping[0] - 0.0349) < 1e-4);
    QCOMPARE(p.RollDamping[0], -0.56248);
    QCOMPARE(p.SpiralDamping[0], -0.0072973);

    // A real root is no oscillation: neither frequency nor damping ratio.
    o.Ctrl = 1;
    // Only the first root of the pair is made real; the second still has its imaginary part. The
    // zeros expected below therefore depend on the first root alone. Control 1 sorts after control
    // 0, so the new point is at index 1.
    o.EigenValue[0] = {-2.0, 0.0};
    p.AddWOpp(o);
    QCOMPARE(p.ShortPeriodFreq[1], 0.0);
    QCOMPARE(p.ShortPeriodDamping[1], 0.0);
}

// The eigenvalues are kept apart from the 43 columns, so a point that moves must take its roots
// along. Controls arrive as 1, 2, 0: the last goes in at the front and pushes the others up by
// one.
void TestWPolar::eigenvaluesFollowTheirPoints()
{
    WPolar p;
    p.polarType = WPolar::Stability;
    for (double ctrl : {1.0, 2.0, 0.0}) {
        WOpp o = PointAt(3, 10, ctrl);
        // Writes the control position into the root, so that after sorting, row i must hold -1 - i
        // and 1 + i. Any other value shows that the roots stayed where they were.
        o.EigenValue[0] = {-1.0 - ctrl, 1.0 + ctrl};
        p.AddWOpp(o);
    }
    Fuzzy(p.Ctrl, {0, 1, 2});
    for (int i = 0; i < 3; ++i)
        QCOMPARE(p.eigenvalues[0][i], std::complex<double>(-1.0 - i, 1.0 + i));
    p.RemovePoint(0);
    QCOMPARE(p.eigenvalues[0][0], std::complex<double>(-2.0, 2.0));
    // After the first point is removed the others move down, and the slot that the last one left
    // must read as zero. Otherwise a point added later could pick up old roots.
    QCOMPARE(p.eigenvalues[0][2], std::complex<double>());
    // Root -2 + 2i has moved to the first row, and its frequency is 2 over 2 pi. This shows that
    // the derived columns moved with the roots.
    QVERIFY(std::abs(p.ShortPeriodFreq[0] - 2.0 / (2 * 3.14159265358979)) < 1e-12);
}

// Fills a fixed-speed polar with angles 0 to 999, then tries the three ways a plane point can
// arrive: after the last, onto an existing one and before the first. Only the first of these is
// refused at 1000 points.
void TestWPolar::planePointCapacity()
{
    WPolar p;
    for (int i = 0; i < 1000; ++i)
        p.AddPoint(i, 0.5, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0.1);
    WarningRecorder warnings;
    PlaneOpp popp;
    // The angle is set on the plane point and on its main wing alike, so the two cannot disagree
    // about where the point belongs.
    popp.Alpha = popp.WingOpp[0].Alpha = 1000;
    QVERIFY(!p.AddPlaneOpp(popp));
    QCOMPARE(warnings.texts, QStringList{"The max number of polar points has been reached"});
    QCOMPARE(p.PointCount(), 1000);
    // Replacing and inserting stay possible at capacity.
    popp.Alpha = popp.WingOpp[0].Alpha = 500;
    popp.WingOpp[0].CL = 0.75;
    QVERIFY(p.AddPlaneOpp(popp));
    QCOMPARE(p.CL[500], 0.75);
    popp.Alpha = popp.WingOpp[0].Alpha = -1;
    QVERIFY(p.AddPlaneOpp(popp));
    // The limit is tested only when a point would be appended, so the count can pass 1000. Code
    // that reads the polar must not take 1000 as a hard upper bound.
    QCOMPARE(p.PointCount(), 1001);
    QCOMPARE(warnings.texts.size(), 1);
}

// Separates three operations. CopySettings brings the analysis setup and leaves the target's
// points alone, CopyFrom also replaces the points, and ClearData drops the points but keeps the
// setup.
void TestWPolar::copyAndClear()
{
    WPolar source;
    source.polarType = WPolar::Stability;
    source.polarName = "stab";
    source.QInf = 17;
    source.controlCount = 2;
    source.controlGains[1] = 1.5;
    for (double ctrl : {0.0, 1.0, 2.0}) {
        WOpp o = PointAt(3, 10, ctrl);
        o.EigenValue[5] = {-0.1, ctrl};
        source.AddWOpp(o);
    }
    WPolar settingsOnly;
    settingsOnly.AddPoint(1, 0.1, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0);
    settingsOnly.CopySettings(source);
    QCOMPARE(settingsOnly.PointCount(), 1);
    QCOMPARE(settingsOnly.QInf, 17.0);
    QCOMPARE(settingsOnly.controlGains[1], 1.5);

    WPolar copy;
    // The target starts with a point of its own. Comparing the whole control column below then
    // shows that it was replaced and not added to.
    copy.AddPoint(9, 0.1, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0);
    copy.CopyFrom(source);
    QCOMPARE(copy.Ctrl, source.Ctrl);
    QCOMPARE(copy.DutchRollFreq, source.DutchRollFreq);
    QCOMPARE(copy.eigenvalues[5][2], std::complex<double>(-0.1, 2.0));

    copy.ClearData();
    for (int i = 0; i < WPolar::VariableCount; ++i)
        QVERIFY(copy.GetVariable(i).isEmpty());
    // Clearing empties the columns, but the eigenvalue slots can still be read by index and must
    // be reset to zero.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(copy.eigenvalues[5][i], std::complex<double>());
    QCOMPARE(copy.controlGains[1], 1.5);
    QCOMPARE(copy.polarName, QString("stab"));
}

// RemoveAlpha matches far more closely than the intake does. A difference of 1e-12 from rounding
// still finds the point, while 3.001 leaves the 3 in place.
void TestWPolar::removeAlpha()
{
    WPolar p;
    p.AddPoint(3 + 1e-12, 0.3, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0);
    p.AddPoint(5, 0.5, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0);
    p.RemoveAlpha(3.001);
    QCOMPARE(p.PointCount(), 2);
    p.RemoveAlpha(3);
    Fuzzy(p.Alpha, {5});
}

// Taking over the mass properties changes the basis of the results, so the stored points go, while
// settings such as speed and gains stay. The second part checks which panels of the wing count as
// flapped.
void TestWPolar::takeInertiaFromWing()
{
    auto wing = std::make_unique<Wing>();
    wing->volumeMass = 0.5;
    wing->pointMasses << 0.1;
    wing->pointMassPositions << Vector3d(0.3, 0, 0);
    wing->pointMassTags << "ballast";
    wing->CoG = Vector3d(0.07, 0, 0.01);
    wing->CoGIxx = 0.2;
    wing->CoGIyy = 0.03;
    wing->CoGIzz = 0.22;
    wing->CoGIxz = -0.004;
    TestFoils foils;
    foils.Add("Plain");
    foils.Add("Flapped", true);
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    wing->AppendSectionValues(0.2, 0.0, 0.0, 0.0, 0.0, 4, 3, 0, 0, "Plain", "Plain");
    wing->AppendSectionValues(0.2, 0.0, 0.3, 0.0, 0.0, 4, 3, 0, 0, "Flapped", "Flapped");
    // Sections at 0, 0.3 and 0.6 have the foils Plain, Flapped, Flapped. A panel counts as flapped
    // only if both its end foils are, so the inner one does not and the outer one does. Both
    // halves of the wing together give true, false, false, true.
    wing->AppendSectionValues(0.2, 0.0, 0.6, 0.0, 0.0, 4, 3, 0, 0, "Flapped", "Flapped");

    WPolar p;
    p.polarType = WPolar::Stability;
    p.QInf = 14;
    p.controlGains[0] = 2;
    p.AddWOpp(PointAt(2, 14, 0));
    p.TakeInertia(*wing);
    // Volume mass 0.5 plus the point mass of 0.1. The other figures come straight from the wing's
    // values about its centre of gravity.
    QCOMPARE(p.mass, 0.6);
    QCOMPARE(p.CoG.z, 0.01);
    QCOMPARE(p.Iyy, 0.03);
    QCOMPARE(p.Ixz, -0.004);
    QCOMPARE(p.PointCount(), 0);
    QCOMPARE(p.QInf, 14.0);
    QCOMPARE(p.controlGains[0], 2.0);
    // Left tip to root, then root to right tip: the outer segment is flapped.
    QCOMPARE(ControlLayout::OfWing(*wing, foils.lookup()).wingFlaps, (QList<bool>{true, false, false, true}));
}

void TestWPolar::takeInertiaFromPlane()
{
    auto plane = std::make_unique<Plane>();
    // All four surfaces get the same mass, also the two that are switched off below. Counting one
    // of them by mistake would raise the total by 0.25.
    for (Wing *w : {&plane->MainWing, &plane->SecondWing, &plane->Elevator, &plane->Fin}) {
        w->volumeMass = 0.25;
        w->pointMasses.clear();
    }
    plane->Biplane = false;
    plane->HasFin = false;
    // Three parts make up the total: 0.25 for the main wing, 0.25 for the elevator and 0.125 for
    // this mass, which gives 0.625.
    plane->MassValues = {0.125};
    plane->MassPositions = {Vector3d()};
    plane->MassTags = {"battery"};
    plane->CoG = Vector3d(0.1, 0, -0.02);
    plane->CoGIyy = 0.5;
    TestFoils foils;
    foils.Add("Plain");
    foils.Add("Flapped", true);
    for (Wing *w : {&plane->MainWing, &plane->Elevator, &plane->Fin}) {
        while (w->SectionCount() > 0) w->RemoveSection(w->SectionCount() - 1);
        // The first foil name is for the right side and the second for the left, as the main
        // wing's expected flaps of true, then false show. The elevator later gets the flapped foil
        // on the right as well and ends with flaps on both sides.
        for (double y : {0.0, 0.3}) w->AppendSectionValues(0.2, 0.0, y, 0.0, 0.0, 4, 3, 0, 0, "Plain", "Flapped");
    }
    for (WingSection *s : plane->Elevator.sections) s->rightFoilName = "Flapped";

    WPolar p;
    p.AddPoint(1, 0.1, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10, 0);
    p.TakeInertia(*plane);
    // Main wing and elevator, the plane's own mass; neither the absent fin nor second wing.
    QCOMPARE(p.mass, 0.625);
    QCOMPARE(p.CoG.z, -0.02);
    QCOMPARE(p.Iyy, 0.5);
    QCOMPARE(p.PointCount(), 0);

    const ControlLayout layout = ControlLayout::OfPlane(*plane, foils.lookup());
    QVERIFY(layout.isPlane && layout.hasElevator);
    QCOMPARE(layout.wingFlaps, (QList<bool>{true, false}));
    QCOMPARE(layout.elevatorFlaps, (QList<bool>{true, true}));
    // The fin was given sections with a flapped foil, yet it adds no flap because the plane is set
    // to have none.
    QVERIFY(layout.finFlaps.isEmpty());
}

// The format number selects the layout to write: 6 gives version 1024 and 5 the older version
// 1018.
void TestWPolar::recordRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::newRow("1024") << "wpolar_1024.bin" << 6;
    QTest::newRow("1024 stability") << "wpolar_1024_stab.bin" << 6;
    QTest::newRow("1018") << "wpolar_1018.bin" << 5;
}

// Loading and storing must return the very same bytes, so fields that the polar does not interpret
// have to survive too. The second pass repeats this on a record the code has written itself.
void TestWPolar::recordRoundTrip()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    const QByteArray bytes = Fixture(qPrintable(file));
    WPolar p;
    QVERIFY(Load(p, bytes, format));
    QCOMPARE(Store(p, format), bytes);
    WPolar again;
    QVERIFY(Load(again, Store(p, format), format));
    QCOMPARE(Store(again, format), bytes);
}

void TestWPolar::recordCurrent()
{
    WPolar p;
    QVERIFY(Load(p, Fixture("wpolar_1024_stab.bin"), 6));
    QCOMPARE(p.polarFormat, 1024);
    // The name holds a byte above 0x7f, read as Latin-1. Reading it as UTF-8 would not give this
    // letter.
    QCOMPARE(p.ufoName, QString::fromLatin1("Wing \xe9"));
    QCOMPARE(p.polarType, WPolar::Stability);
    QCOMPARE(p.analysisMethod, WPolar::Panels);
    QCOMPARE(p.wakePanelCount, 5);
    QCOMPARE(p.wakePanelFactor, 1.25);
    QCOMPARE(p.color, QColor(10, 20, 200));
    QCOMPARE(p.CoG.z, -0.015625);
    QCOMPARE(p.controlCount, 1);
    QCOMPARE(p.controlGains[0], 1.0);
    QVERIFY(p.usePlaneInertia);
    QCOMPARE(p.Ixz, -0.125);
    QCOMPARE(p.PointCount(), 2);
    QCOMPARE(p.ZCP[1], 0.015625);
    QCOMPARE(p.XNP[1], 0.21875);
    // Both parts are exact binary fractions, 13/1024 and 10/1024, so the sum can be compared
    // without a wide tolerance.
    QCOMPARE(p.TCd[1], double(0.0126953125 + 0.009765625));
    // Derived columns are recomputed from the stored ones.
    QCOMPARE(p.ClCd[1], p.CL[1] / p.TCd[1]);
    QVERIFY(std::abs(p.ShortPeriodFreq[1] - 0.1413) < 1e-4);

    // The older format drops what it cannot hold, and reading it clears the inertia.
    WPolar old;
    // Goes through the older layout on purpose. The plane inertia, ZCP, the neutral point and the
    // eigenvalues have no place in it and must come back as zero or false.
    QVERIFY(Load(old, Store(p, 5), 5));
    QCOMPARE(old.polarFormat, 1018);
    QCOMPARE(Store(p, 5).size() + 0, Store(old, 5).size());
    QVERIFY(!old.usePlaneInertia);
    QCOMPARE(old.Ixx, 0.0);
    QCOMPARE(old.ZCP[1], 0.0);
    QCOMPARE(old.XNP[1], 0.0);
    QCOMPARE(old.eigenvalues[0][1], std::complex<double>());
}

void TestWPolar::recordBankAngle()
{
    // A banked polar keeps its bank in the first spare value of the record; a level one writes
    // the bytes it always wrote, and files written before read as level.
    const QByteArray level = Fixture("wpolar_1024_stab.bin");
    // This fixture is the level one with a bank of 30 degrees. Setting the angle back to zero must
    // give the level bytes exactly, so the two records cannot differ anywhere else.
    const QByteArray banked = Fixture("wpolar_1024_banked.bin");
    WPolar p;
    QVERIFY(Load(p, level, 6));
    QCOMPARE(p.bankAngle, 0.0);
    QCOMPARE(Store(p, 6), level);
    WPolar b;
    QVERIFY(Load(b, banked, 6));
    QCOMPARE(b.bankAngle, 30.0);
    QCOMPARE(Store(b, 6), banked);
    b.bankAngle = 0.0;
    QCOMPARE(Store(b, 6), level);
    // A record that reads over an object that was banked leaves it level.
    b.bankAngle = 12.0;
    // Loading into a polar that already has a bank angle must reset it, even though the level
    // record carries zero in that place.
    QVERIFY(Load(b, level, 6));
    QCOMPARE(b.bankAngle, 0.0);
    // The older format has no place for it.
    p.bankAngle = 30.0;
    WPolar old;
    QVERIFY(Load(old, Store(p, 5), 5));
    QCOMPARE(old.bankAngle, 0.0);
}

void TestWPolar::recordExtendedFlags()
{
    // A stability polar on rings, or a wake that rolls up, takes version 1025 in the layout of
    // 1024: only the version, the flag and the first spare integer differ from the 1024 record.
    WPolar horseshoes;
    QVERIFY(Load(horseshoes, Fixture("wpolar_1024_stab.bin"), 6));
    QVERIFY(horseshoes.vlm1);
    const QByteArray level = Store(horseshoes, 6);
    WPolar rings;
    QVERIFY(Load(rings, level, 6));
    rings.vlm1 = false;
    const QByteArray ringBytes = Store(rings, 6);
    QCOMPARE(ringBytes.size(), level.size());
    // Collects the positions where the two records differ. The integers are little-endian, so 1024
    // and 1025, or 1 and 0, differ in their lowest byte alone: three changed fields give exactly
    // three changed bytes, the first of them at offset 0.
    QList<qsizetype> differ;
    for (qsizetype i = 0; i < level.size(); ++i)
        if (level[i] != ringBytes[i]) differ << i;
    QCOMPARE(differ.size(), 3); // version 1024 -> 1025, VLM1 1 -> 0, spare 1 -> the roll-up flag 0
    QCOMPARE(differ[0], qsizetype(0));
    WPolar back;
    QVERIFY(Load(back, ringBytes, 6));
    QCOMPARE(back.polarFormat, int(WPolar::ExtendedRecordVersion));
    QVERIFY(!back.vlm1);
    QCOMPARE(Store(back, 6), ringBytes);

    // A fixed-speed polar on rings needs no new version.
    WPolar t1;
    t1.vlm1 = false;
    // Reads the version from the first four bytes. Turning vlm1 off asks for the extended version
    // only in a stability polar, while the wake roll-up below asks for it by itself, even at fixed
    // speed.
    QCOMPARE(qFromLittleEndian<qint32>(Store(t1, 6).constData()), qint32(WPolar::RecordVersion));
    t1.wakeRollUp = true;
    const QByteArray rollUp = Store(t1, 6);
    QCOMPARE(qFromLittleEndian<qint32>(rollUp.constData()), qint32(WPolar::ExtendedRecordVersion));
    WPolar rolled;
    QVERIFY(Load(rolled, rollUp, 6));
    QVERIFY(rolled.wakeRollUp);
    // The 1024 record read over it has no roll-up; the flag's slot holds no other value.
    QVERIFY(Load(rolled, level, 6));
    // Version 1024 records hold 1 in the slot that version 1025 uses for the roll-up flag. The
    // reader must look at the version before trusting that slot, or every older record would
    // appear to have a rolled-up wake.
    QVERIFY(!rolled.wakeRollUp);
    QByteArray bad = rollUp;
    // The flag lies 19 four-byte values before the end of the record. Anything added to the tail
    // of the layout moves it, and the check that follows confirms the place before it is
    // overwritten.
    const qsizetype slot = bad.size() - 19 * 4;
    QCOMPARE(qFromLittleEndian<qint32>(bad.constData() + slot), qint32(1));
    // Only 0 and 1 are valid for the flag, so a 2 makes the whole record fail to load.
    qToLittleEndian<qint32>(2, bad.data() + slot);
    QVERIFY(!Load(rolled, bad, 6));
    // The older format has no place for either.
    WPolar old;
    // Writing in the older layout drops the roll-up without an error, and the reader gets a plain
    // record of the old version.
    QVERIFY(Load(old, Store(t1, 5), 5));
    QCOMPARE(old.polarFormat, int(WPolar::OldRecordVersion));
    QVERIFY(!old.wakeRollUp);
}

void TestWPolar::recordOlderVersions()
{
    // Millimetre lengths; the area, stored in cm², gives the 0.5 m² of a 250 by 2000 mm wing.
    WPolar mm;
    QVERIFY(Load(mm, Fixture("wpolar_1009.bin"), 6));
    QCOMPARE(mm.polarFormat, 1009);
    QVERIFY(std::abs(mm.refArea - 0.5) < 1e-12);
    QVERIFY(std::abs(mm.refChord - 0.25) < 1e-12);
    QVERIFY(std::abs(mm.refSpan - 2.0) < 1e-12);
    QVERIFY(std::abs(mm.CoG.x - 0.08) < 1e-9);
    // Lengths in the point columns are converted as well as the reference sizes: 0.25 mm becomes
    // 0.00025 m.
    QVERIFY(std::abs(mm.XCP[0] - 0.00025) < 1e-12);
    QVERIFY(!mm.dirichlet);
    // Columns that this version does not hold are filled with zeros, one per point, so they keep
    // the same length as the rest.
    QCOMPARE(mm.CY[0], 0.0);
    QCOMPARE(mm.Ctrl[0], 0.0);
    QCOMPARE(mm.refDimensions, 1);
    QVERIFY(!mm.usePlaneInertia);

    WPolar v1020;
    QVERIFY(Load(v1020, Fixture("wpolar_1020.bin"), 6));
    QCOMPARE(v1020.polarType, WPolar::Stability);
    QCOMPARE(v1020.analysisMethod, WPolar::Panels);
    QVERIFY(v1020.thinSurfaces);
    QVERIFY(!v1020.usePlaneInertia); // the flag of this version meant something else
    QCOMPARE(v1020.Iyy, 0.25);
    QCOMPARE(v1020.XNP[1], 0.0);
    QVERIFY(std::abs(v1020.DutchRollFreq[0] - 0.1506) < 1e-4);
}

// Rows whose version lies out of range also expect the name to be cleared. For the other rows
// nothing is said about the name, since the loading fails somewhere further on in the record.
void TestWPolar::recordFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("nameCleared");
    QByteArray v1000 = Fixture("wpolar_1024.bin");
    // The version is stored low byte first, so 1000, which is 0x03e8, is written as e8 03. In the
    // same way 1101 is 0x044d.
    v1000[0] = char(0xe8);
    v1000[1] = char(0x03); // 1000
    QByteArray v1101 = Fixture("wpolar_1024.bin");
    v1101[0] = char(0x4d);
    v1101[1] = char(0x04); // 1101
    QTest::newRow("version 1000") << v1000 << true;
    QTest::newRow("version 1101") << v1101 << true;
    QTest::newRow("type code 3") << Fixture("wpolar_type3.bin") << false;
    QTest::newRow("type code 5") << Fixture("wpolar_type5.bin") << false;
    QTest::newRow("bool32 2") << Fixture("wpolar_bool2.bin") << false;
    QTest::newRow("count 100001") << Fixture("wpolar_count_huge.bin") << false;
    QTest::newRow("count -1") << Fixture("wpolar_count_neg.bin") << false;
    // Builds a record from a default polar with one field changed. Store writes the bad value as
    // it is, so the refusal has to come from Load. The lambdas passed in capture nothing, which
    // lets them convert to a plain function pointer.
    const auto stored = [](void (*change)(WPolar &)) {
        WPolar p;
        p.polarName = "kept";
        change(p);
        return Store(p, 6);
    };
    QTest::newRow("style 11") << stored([](WPolar &p) { p.style = 11; }) << false;
    QTest::newRow("width 11") << stored([](WPolar &p) { p.width = 11; }) << false;
    QTest::newRow("wake 1001") << stored([](WPolar &p) { p.wakePanelCount = 1001; }) << false;
    QTest::newRow("negative area") << stored([](WPolar &p) { p.refArea = -1; }) << false;
    QTest::newRow("control flag 2") << [] {
        WPolar p;
        p.controlCount = 1;
        QByteArray b = Store(p, 6);
        // The flag follows the one control pair, which follows the count.
        const QByteArray pair = QByteArray::fromHex("010000000000000000000000") + QByteArray::fromHex("01000000");
        // Finds the place by its bytes and not by a fixed offset: the count of 1, eight zero bytes
        // for the control pair, then the flag of 1.
        const qsizetype at = b.indexOf(pair);
        // Four bytes of count and eight of the pair come before the flag, hence 12. The low byte
        // goes from 1 to 2, which is not a valid boolean.
        b[at + 12] = 2;
        return b;
    }() << false;
}

void TestWPolar::recordFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, nameCleared);
    WPolar p;
    p.polarName = "before";
    QVERIFY(!Load(p, bytes, 6));
    if (nameCleared)
        QVERIFY(p.polarName.isEmpty());
}

// Cuts each record at every length from zero to one byte short, and each cut must make Load return
// false. Even a missing last byte counts, so the reader has to check the trailing spare values
// too. A new polar per cut keeps one failure from affecting the next.
void TestWPolar::recordPrefixesFail()
{
    for (const char *file : {"wpolar_1024_stab.bin", "wpolar_1018.bin"}) {
        const QByteArray bytes = Fixture(file);
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            WPolar p;
            QVERIFY2(!Load(p, bytes.left(n), 6), qPrintable(QString("%1 cut at %2").arg(file).arg(n)));
        }
    }
}

void TestWPolar::exportGolden_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("golden");
    QTest::newRow("text") << 1 << "wpolar_export.txt";
    QTest::newRow("csv") << 2 << "wpolar_export.csv";
}

void TestWPolar::exportGolden()
{
    QFETCH(int, layout);
    QFETCH(QString, golden);
    SiFrame frame;
    WPolar p;
    QVERIFY(Load(p, Fixture("wpolar_1024.bin"), 6));
    QString text;
    QTextStream out(&text);
    p.Export(out, layout, false, frame);
    // The stream buffers its output, so without the flush the string could still be incomplete
    // when it is compared.
    out.flush();
    QCOMPARE(text, QString::fromUtf8(Fixture(qPrintable(golden))));
}

void TestWPolar::exportHeaderByType()
{
    SiFrame frame;
    WPolar p;
    p.polarType = WPolar::FixedLift;
    // Exports the polar in the given layout, 1 for aligned text and 2 for CSV, and splits it into
    // lines. The polar is captured by reference, so later changes to its type and angle show in
    // the next call.
    const auto lines = [&p, &frame](int layout) {
        QString text;
        QTextStream out(&text);
        p.Export(out, layout, false, frame);
        out.flush();
        return text.split('\n');
    };
    // Fixed lift: one empty line in the text layout, the speed line in CSV; no points, then two empty lines.
    QStringList text = lines(1);
    // The units line, then the bare titles that readers look for.
    QCOMPARE(text.mid(4, 3), (QStringList{"", QString::fromUtf8("Units : alpha in \u00b0; QInf in m/s; XCP in m"),
                                          "    alpha         CL        ICd        PCd        TCd         CY         Cm         Rm         Ym        IYm      QInf        XCP"}));
    // Splitting gives one extra empty string after the last line break, so two empty lines appear
    // here as three entries.
    QCOMPARE(text.mid(8), (QStringList{"", "", ""}));
    // CSV: no single speed for a polar whose points each have their own; the columns of the text.
    QStringList csv = lines(2);
    QCOMPARE(csv.mid(4, 4), (QStringList{"Freestream speed :,set by each point", "",
                                         QString::fromUtf8("Units :,alpha in \u00b0; QInf in m/s; XCP in m"),
                                         "alpha,CL,ICd,PCd,TCd,CY,Cm,Rm,Ym,IYm,QInf,XCP"}));
    p.polarType = WPolar::FixedAngle;
    p.alpha = 2.5;
    QCOMPARE(lines(1).at(4), QString::fromUtf8("Alpha = 2.5\u00b0"));
    QCOMPARE(lines(2).mid(4, 2), (QStringList{"Freestream speed :,set by each point", QString::fromUtf8("Alpha :,2.5,\u00b0")}));
}

void TestWPolar::exportCsvGivesTheSpeedRange()
{
    SiFrame frame;
    WPolar p;
    p.polarType = WPolar::Stability;
    p.QInf = 10.0;
    // The speeds are out of order on purpose: the header must find the smallest and the largest,
    // 10.7 and 12.1, not the first and the last. The points stay in the order they were added, so
    // the one with angle 0.7 is at index 1.
    for (double v : {11.4, 10.7, 12.1})
        p.AddPoint(v - 10.0, 0.3, 0.01, 0.005, 0, 0, 0, 0, 0, 0, 0, v, 0.1);
    p.Ctrl[1] = 0.5;
    p.XNP[1] = 0.125;
    p.eigenvalues[0][1] = {-2.5, 4.0};
    p.eigenvalues[7][1] = {0.0125, 0.0};
    QString text;
    QTextStream out(&text);
    p.Export(out, 2, false, frame);
    out.flush();
    const QStringList rows = text.split('\n');
    QCOMPARE(rows.at(4), QString("Freestream speed :,10.700 to 12.100,m/s"));
    // The polar's own speed setting is 10 and none of the points was flown at it, so it must not
    // appear anywhere in the export.
    QVERIFY(!text.contains("10.0"));
    // Every row after the column titles is numbers only, with nothing padding them; a stability
    // polar adds its control position, neutral point and eight eigenvalues after the 12 columns
    // every polar has.
    const int titles = int(rows.indexOf(QRegularExpression("^alpha,.*,XCP,Ctrl,XNP,Long1.re,Long1.im,.*,Lat4.im$")));
    QVERIFY(titles > 0);
    QCOMPARE(rows.at(titles - 1), QString::fromUtf8("Units :,alpha in \u00b0; QInf in m/s; XCP in m; XNP in m; eigenvalues in 1/s"));
    // Twelve common columns, two for control and neutral point, and sixteen for the real and
    // imaginary parts of eight eigenvalues make 30.
    QCOMPARE(rows.at(titles).split(',').size(), 30);
    QVERIFY(rows.at(titles + 2).startsWith("0.700,"));
    QVERIFY(rows.at(titles + 2).contains(",0.1000,0.5000,0.1250,-2.500000,4.000000,"));
    QVERIFY(rows.at(titles + 2).endsWith(",0.012500,0.000000"));
    for (int i = titles + 1; i < titles + 4; ++i) {
        const QStringList fields = rows.at(i).split(',');
        QCOMPARE(fields.size(), 30);
        for (const QString &f : fields) {
            bool ok = false;
            f.toDouble(&ok);
            // A field with padding would still convert to a number, so the comparison with its
            // trimmed form is what catches spaces.
            QVERIFY2(ok && f == f.trimmed(), qPrintable(rows.at(i)));
        }
    }
    // The text layout stays as it was: no speed line for a stability polar; the same columns.
    QString plain;
    QTextStream out1(&plain);
    p.Export(out1, 1, false, frame);
    out1.flush();
    QVERIFY(!plain.contains("Freestream speed"));
    const QStringList lines = plain.split('\n');
    const int head = int(lines.indexOf(QRegularExpression(".*XCP\\s+Ctrl\\s+XNP\\s+Long1.re\\s+Long1.im.*")));
    QVERIFY2(head > 0, qPrintable(plain));
    QCOMPARE(lines.at(head + 1).size(), lines.at(head).size());
    // In the text layout one more line stands between the titles and the first point, so the
    // second point is at head + 3, against titles + 2 in CSV. Equal line lengths show that the
    // wide eigenvalue columns stay aligned with their titles.
    QCOMPARE(lines.at(head + 3).size(), lines.at(head).size());
    // Runs of spaces are folded into one before splitting. Two numbers that filled their columns
    // and ran together would leave fewer than 30 fields.
    QCOMPARE(lines.at(head + 3).simplified().split(' ').size(), 30);
    QVERIFY(lines.at(head + 3).contains(QRegularExpression("\\s0\\.5000\\s+0\\.1250\\s+-2\\.500000\\s+4\\.000000\\s")));
}

// Compares the complete text for an untouched polar, so a changed default or a changed field width
// fails here. The later parts add one setting at a time.
void TestWPolar::propertiesDefault()
{
    SiFrame frame;
    WPolar p;
    QString text;
    p.PropertiesText(text, false, frame);
    const QString expected = QString::fromUtf8("Type 1: Fixed speed\n"
                                               "VInf =        10 m/s\n"
                                               "LLT\n"
                                               "Using plane inertia\n"
                                               "Mass =      1.000 kg\n"
                                               "CoG.x =          0 m\n"
                                               "CoG.z =          0 m\n"
                                               "Analysis type = Viscous\n"
                                               "Ref. Area = Planform area\n"
                                               "Density =       1.225 kg/m3\n"
                                               "Viscosity =     1.5e-05m\u00b2/s\n"
                                               "\n"
                                               "Data points = 0\n");
    QCOMPARE(text, expected);

    // A sideslip this small counts as zero and its line is left out, so rounding noise does not
    // show up in the text.
    p.beta = 1e-12;
    p.PropertiesText(text, false, frame);
    QVERIFY(!text.contains("Beta"));
    p.beta = 0.5;
    p.PropertiesText(text, false, frame);
    QVERIFY(text.contains(QString::fromUtf8("Beta =    0.50\u00b0\n")));

    p.AddPoint(2, 0.25, 0.01, 0.005, 0, 0, 0, 0, 0, 0, 0, 10, 0.1);
    // The file type setting chooses how the points are appended: 2 gives the CSV form, with the
    // same titles as the export. The second argument of the call turns the point list on.
    frame.exportFileType = 2;
    p.PropertiesText(text, true, frame);
    QVERIFY(text.endsWith(QString::fromUtf8("Data points = 1\n\nalpha,CL,ICd,PCd,TCd,CY,Cm,Rm,Ym,IYm,QInf,XCP\n"
                                            "2.000,0.250000,0.010000,0.005000,0.015000,0.000000,0.000000,"
                                            "0.000000,0.000000,0.000000,10.0000,0.1000\n\n\n")));
}

void TestWPolar::propertiesStabilityGains_data()
{
    QTest::addColumn<QString>("gains");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("elevator tilt and wing flap")
        << "0 2 1.5" << QStringList{"Elev. Tilt: gain=2.00\u00b0/unit\n", "Wing Flap 1: g= 1.50\u00b0/unit\n"}
        << QStringList{"Wing Tilt"};
    // Negative values are treated differently by kind: a negative tilt gain is not printed, a
    // negative wing flap gain is.
    QTest::newRow("negative tilt hidden, negative wing flap shown")
        << "-1 2 -1.5" << QStringList{"Wing Flap 1: g=-1.50\u00b0/unit\n"} << QStringList{"Wing Tilt"};
    // The second wing surface has no flap: the fin's flap takes the gain after the elevator's.
    QTest::newRow("fin after elevator flap")
        << "0.5 0 0 -0.25 0.75" << QStringList{"Wing Tilt: gain=0.50\u00b0/unit\n", "Fin Flap 1: gain= 0.75\u00b0/unit\n"}
        << QStringList{"Elev. Flap", "Elev. Tilt", "Wing Flap"};
}

void TestWPolar::propertiesStabilityGains()
{
    QFETCH(QString, gains);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    SiFrame frame;
    FixedLayout lookup;
    lookup.layout.isPlane = true;
    lookup.layout.hasElevator = true;
    // The surface without a flap takes no gain, so with both tilts there are five controls in all:
    // two tilts and three flaps.
    lookup.layout.wingFlaps = {true, false};
    lookup.layout.elevatorFlaps = {true};
    lookup.layout.finFlaps = {true};
    WPolar p;
    p.polarType = WPolar::Stability;
    p.analysisMethod = WPolar::Panels;
    const QList<double> g = Numbers(gains);
    p.controlCount = int(g.size());
    for (int i = 0; i < g.size(); ++i)
        p.controlGains[i] = g[i];
    p.Ixx = 2;
    QString text;
    // The layout comes through the lookup passed as the last argument. It is what lets the text
    // put a name such as wing flap or fin flap to each gain.
    p.PropertiesText(text, false, frame, &lookup);
    QVERIFY(text.startsWith("Type 7: Stability analysis\n3D-Panels/VLM1\nAVL type controls\n"));
    for (const QString &s : present)
        QVERIFY2(text.contains(s), qPrintable(text));
    for (const QString &s : absent)
        QVERIFY2(!text.contains(s), qPrintable(text));
    QVERIFY(text.contains(QString::fromUtf8("Ixx =          2 kg.m\u00b2\n")));
    QVERIFY(text.contains("B.C. = Dirichlet\n"));
}

// Supplies a main function that runs the tests without a GUI application, so no display is needed.
// The moc file is included afterwards because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestWPolar)
#include "test_wpolar.moc"
