// Polar columns, record, text and CSV export, properties text.
#include "core/OutputSettings.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/RecordStream.h"

#include <QDataStream>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QtEndian>

#include <climits>
#include <cmath>

namespace {

// Field order is that of InsertResult's parameters, not of the exported columns. All fields are
// doubles filled by position, so a swapped pair still compiles and shows up just as wrong numbers.
struct Row
{
    double alpha, cd, cdp, cl, cm, xtr1, xtr2, hMom, cpMin, re, xcp;
};

// The points of polar_1004.bin, in the record's column order.
const QList<Row> FixtureRows{
    {-2.0, 0.012, 0.005, -0.2, -0.01, 0.8, 0.3, 0.0, -0.5, 100000.0, 0.3},
    {0.0, 0.01, 0.004, 0.0, 0.0, 0.7, 0.7, 0.0, -0.3, 100000.0, 0.25},
    {2.5, 0.011, 0.0045, 0.3, 0.01, 0.5, 0.9, 0.001, -0.9, 100000.0, 0.27},
};

// Drops InsertResult's return value, so a point refused by a full polar goes unnoticed here;
// fullPolarStaysReadable calls the method itself to see it.
void Insert(Polar &p, const Row &r)
{
    p.InsertResult(r.alpha, r.cd, r.cdp, r.cl, r.cm, r.xtr1, r.xtr2, r.hMom, r.cpMin, r.re, r.xcp);
}

// Members not set here keep their defaults, and those defaults are part of the expected bytes and
// text: changing one in Polar changes what recordMatchesFixture and exportsTextLayout compare.
Polar FixturePolar()
{
    Polar p;
    p.foilName = "NACA 0009";
    p.polarName = "T1_Re0.100_M0.00_N9.0";
    p.xtrForcedBottom = 0.5;
    p.color = QColor(0, 128, 255);
    p.style = 1;
    p.width = 2;
    // Given out of order: insertion sorts them.
    Insert(p, FixtureRows[2]);
    Insert(p, FixtureRows[0]);
    Insert(p, FixtureRows[1]);
    return p;
}

// What the solver's result extraction will do; here the members are set directly.
void FillOpPoint(OpPoint &opp, double alpha, double cl, double cd, double reynolds)
{
    opp.viscous = true;
    opp.hasBL = true;
    opp.alpha = alpha;
    opp.cl = cl;
    opp.cd = cd;
    opp.cdp = cd / 2;
    opp.cm = -0.05;
    opp.xtr1 = 0.4;
    opp.xtr2 = 0.8;
    opp.teHingeMoment = 0.002;
    opp.cpMin = -1.1;
    opp.xcp = 0.28;
    opp.nCrit = 7;
    opp.reynolds = reynolds;
}

// Offers by name the members that AddXFoilResult reads, so the test needs no solver run. alpha is
// in radians here, while a polar stores degrees.
struct FakeSolver
{
    bool viscous = true;
    double nCrit = 5, alpha = 0.05, cd = 0.01, cdp = 0.004, cl = 0.25, cm = -0.02, xtrTop = 0.3, xtrBottom = 0.6,
           hingeMoment = 0, cpMin = -0.7, reRef = 100000, xcp = 0.3;
};

// Takes the first non-blank line as the header if header is empty on entry, then turns the others
// into numbers. One field that is not a number gives an empty list, so a caller's row count check
// fails instead of comparing partial data.
QList<QList<double>> ParseCsv(const QString &text, QStringList &header)
{
    QList<QList<double>> rows;
    const QStringList lines = text.split('\n');
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(',');
        if (header.isEmpty()) {
            header = fields;
            continue;
        }
        QList<double> row;
        for (const QString &f : fields) {
            bool ok = false;
            row << f.trimmed().toDouble(&ok);
            if (!ok)
                return {};
        }
        rows << row;
    }
    return rows;
}

} // namespace

// Fills Polar objects point by point and checks their columns, binary record and texts. The
// columns are parallel lists: index i is the same point in each, ordered by angle, or by Reynolds
// number for the fixed-angle type. InsertResult keeps that order and fills the derived columns;
// solver results, operating points and loaded records must end up in the same form. Record tests
// compare Store's bytes with fixtures and load patched or shortened copies, which must leave the
// target polar as it was.
class TestPolar : public QObject
{
    Q_OBJECT

private slots:
    void keepsPointsOrdered_data();
    void keepsPointsOrdered();
    void reynoldsColumnByType_data();
    void reynoldsColumnByType();
    void derivedColumns_data();
    void derivedColumns();
    void solverAndOpPointResults();
    void removeAndCopyPoints();
    void fullPolarStaysReadable();

    void recordMatchesFixture();
    void fixedLiftRecordKeepsReColumn();
    void everySettingSurvives_data();
    void everySettingSurvives();
    void readsOlderVersions();
    void firstDuplicateWins();
    void refusesBadRecords_data();
    void refusesBadRecords();
    void truncatedRecordFailsAndKeepsPolar();
    void reynoldsSaturatesInRecord();

    void exportsTextLayout();
    void exportsCsvThatParsesBack();
    void exportKeepsColumnsWithoutTransition();
    void exportsFixedAnglePolar();
    void propertiesText();
    void variableNames_data();
    void variableNames();
};

void TestPolar::keepsPointsOrdered_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<double>>("keys");
    QTest::addColumn<QList<double>>("expected");

    QTest::newRow("descending input") << 0 << QList<double>{3, 1, 2, -1} << QList<double>{-1, 1, 2, 3};
    // 2.0009 is 0.0009 from 2, inside the 0.001 tolerance, so it takes that point's place and
    // brings its own angle. In the next row the distance is 0.0011 and a point is added.
    QTest::newRow("replace within tolerance") << 0 << QList<double>{1, 2, 2.0009} << QList<double>{1, 2.0009};
    QTest::newRow("just outside tolerance") << 0 << QList<double>{1, 2, 2.0011} << QList<double>{1, 2, 2.0011};
    // 1.0008 is within 0.001 of both stored angles, 0.0008 from 1 and 0.0007 from 1.0015. The
    // lower one gives way although the upper is nearer.
    QTest::newRow("replaces the lower of two") << 0 << QList<double>{1, 1.0015, 1.0008} << QList<double>{1.0008, 1.0015};
    // With a fixed angle the key is the Reynolds number, and the tolerance lies between 0.05,
    // which replaces, and 0.3, which inserts.
    QTest::newRow("fixed angle replaces by Re")
        << 3 << QList<double>{300000, 200000, 200000.05} << QList<double>{200000.05, 300000};
    QTest::newRow("fixed angle inserts by Re")
        << 3 << QList<double>{300000, 200000, 200000.3} << QList<double>{200000, 200000.3, 300000};
}

void TestPolar::keepsPointsOrdered()
{
    QFETCH(int, type);
    QFETCH(QList<double>, keys);
    QFETCH(QList<double>, expected);
    Polar p;
    p.polarType = type;
    for (double k : keys) {
        // Lift is made from the key, k / 10 or k / 1e6, so it shows later which insertion a stored
        // point came from: 2.0009 gives 0.20009 where the replaced point had 0.2.
        if (type == Polar::FixedAngle)
            p.InsertResult(4.0, 0.01, 0.005, k / 1e6, 0, 1, 1, 0, -1, k, 0.25);
        else
            p.InsertResult(k, 0.01, 0.005, k / 10, 0, 1, 1, 0, -1, 1e5, 0.25);
    }
    QCOMPARE(type == Polar::FixedAngle ? p.re : p.alpha, expected);
    // The replaced point carries the new values in every column.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(p.cl[i], expected[i] / (type == Polar::FixedAngle ? 1e6 : 10));
    for (const QList<double> *c : {&p.cl, &p.xcp, &p.cd, &p.cdp, &p.cm, &p.xtr1, &p.xtr2, &p.hMom, &p.cpMin, &p.clCd,
                                   &p.cl32Cd, &p.rtCl, &p.re})
        QCOMPARE(c->size(), expected.size());
}

void TestPolar::reynoldsColumnByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("cl");
    QTest::addColumn<double>("re");

    QTest::newRow("fixed speed") << 0 << 0.25 << 100000.0;
    // Fixed lift: 100000 / sqrt(0.25) = 200000. A negative lift has no real root, so the next row
    // expects 0.
    QTest::newRow("fixed lift") << 1 << 0.25 << 200000.0;
    QTest::newRow("fixed lift, negative lift") << 1 << -0.1 << 0.0;
    // Here the product of Reynolds number and lift is held: 100000 / 0.5 = 200000. Zero lift would
    // divide by zero and gives 0 instead.
    QTest::newRow("fixed Re.Cl") << 2 << 0.5 << 200000.0;
    QTest::newRow("fixed Re.Cl, zero lift") << 2 << 0.0 << 0.0;
    QTest::newRow("fixed angle") << 3 << 0.25 << 100000.0;
}

void TestPolar::reynoldsColumnByType()
{
    QFETCH(int, type);
    QFETCH(double, cl);
    QFETCH(double, re);
    Polar p;
    p.polarType = type;
    // Stored points on either side, so the new one lands in the middle of every column.
    p.InsertResult(-5, 0.02, 0.01, 0.4, 0, 1, 1, 0, -1, type == 3 ? 50000 : 100000, 0.25);
    // The fixed-angle type sorts by Reynolds number, so its neighbours need 50000 and 900000 to
    // enclose 100000; for the other types the angles -5 and 5 enclose 1.
    p.InsertResult(5, 0.02, 0.01, 0.9, 0, 1, 1, 0, -1, type == 3 ? 900000 : 100000, 0.25);
    p.InsertResult(1, 0.01, 0.005, cl, 0, 1, 1, 0, -1, 100000, 0.25);
    QCOMPARE(p.alpha.size(), 3);
    QCOMPARE(p.cl[1], cl);
    // The tolerance is absolute because QCOMPARE on doubles is relative and would reject a tiny
    // remainder where 0 is expected.
    QVERIFY(qAbs(p.re[1] - re) < 1e-9);
    QCOMPARE(p.re.size(), 3);
}

void TestPolar::derivedColumns_data()
{
    QTest::addColumn<double>("cl");
    QTest::addColumn<double>("cd");
    QTest::addColumn<double>("clCd");
    QTest::addColumn<double>("cl32Cd");
    QTest::addColumn<double>("rtCl");

    // cl32Cd is |cl|^1.5 / cd with the sign of cl, so 1 / 0.02 = 50 becomes -50. rtCl is 1 /
    // sqrt(cl), which a negative lift cannot give, so it is 0.
    QTest::newRow("negative lift") << -1.0 << 0.02 << -50.0 << -50.0 << 0.0;
    QTest::newRow("unit lift") << 1.0 << 0.02 << 50.0 << 50.0 << 1.0;
    QTest::newRow("quarter lift") << 0.25 << 0.01 << 25.0 << 12.5 << 2.0;
    // No drag gives no finite ratio: the derived columns hold 0, never an infinity.
    QTest::newRow("zero drag") << 0.5 << 0.0 << 0.0 << 0.0 << std::sqrt(2.0);
    QTest::newRow("zero drag and lift") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestPolar::derivedColumns()
{
    QFETCH(double, cl);
    QFETCH(double, cd);
    QFETCH(double, clCd);
    QFETCH(double, cl32Cd);
    QFETCH(double, rtCl);
    Polar p;
    p.InsertResult(0, cd, 0, cl, 0, 1, 1, 0, 0, 1e5, 0);
    QVERIFY(std::isfinite(p.clCd[0]) && std::isfinite(p.cl32Cd[0]));
    QVERIFY(qAbs(p.clCd[0] - clCd) < 1e-12);
    QVERIFY(qAbs(p.cl32Cd[0] - cl32Cd) < 1e-12);
    QVERIFY(qAbs(p.rtCl[0] - rtCl) < 1e-12);
}

void TestPolar::solverAndOpPointResults()
{
    Polar p;
    p.polarType = Polar::FixedLift;
    FakeSolver inviscid;
    inviscid.viscous = false;
    // An inviscid result is ignored whole: no point is added, and nCrit stays at its default 9
    // instead of taking the solver's 5.
    p.AddXFoilResult(inviscid);
    QVERIFY(p.alpha.isEmpty());
    QCOMPARE(p.nCrit, 9.0);

    FakeSolver solver;
    p.AddXFoilResult(solver);
    QCOMPARE(p.alpha.size(), 1);
    QVERIFY(qAbs(p.alpha[0] - 0.05 * 180.0 / 3.14159265358979) < 1e-12);
    QCOMPARE(p.re[0], 200000.0); // reference 1e5 over sqrt(0.25)
    QCOMPARE(p.nCrit, 5.0);

    // An operating point carries the Reynolds number it ran at; the column must show that number.
    OpPoint opp;
    // The polar is of fixed lift, where InsertResult divides by sqrt(cl). Handing it 125000 as it
    // is would store 125000 / 0.8 = 156250, so AddOpPoint has to allow for that division.
    FillOpPoint(opp, 6, 0.64, 0.015, 125000);
    p.AddOpPoint(opp);
    QCOMPARE(p.alpha.size(), 2);
    QVERIFY(qAbs(p.re[1] - 125000) < 1e-6);
    QCOMPARE(p.hMom[1], 0.002);
    QCOMPARE(p.xcp[1], 0.28);
    QCOMPARE(p.nCrit, 7.0);

    OpPoint inviscidOpp;
    FillOpPoint(inviscidOpp, 8, 0.8, 0.02, 1e5);
    inviscidOpp.viscous = false;
    p.AddOpPoint(inviscidOpp);
    QCOMPARE(p.alpha.size(), 2);
}

void TestPolar::removeAndCopyPoints()
{
    Polar p = FixturePolar();
    // Indices outside the list, below zero or past the end, are ignored and leave the three
    // points.
    p.RemovePoint(-1);
    p.RemovePoint(7);
    QCOMPARE(p.alpha.size(), 3);
    p.RemovePoint(1);
    QCOMPARE(p.alpha, (QList<double>{-2.0, 2.5}));
    QCOMPARE(p.cpMin, (QList<double>{-0.5, -0.9}));

    Polar q;
    q.polarName = "kept";
    Insert(q, FixtureRows[1]);
    // Replaces q's points rather than adding to them, and leaves its name alone.
    q.CopyPoints(p);
    QCOMPARE(q.polarName, QString("kept"));
    QCOMPARE(q.alpha, p.alpha);
    QCOMPARE(q.clCd, p.clCd);
    QCOMPARE(q.re, p.re);
}

// A polar takes at most as many points as a record may hold: a full polar refuses new
// angles, still replaces the ones it has, and reads back whole.
void TestPolar::fullPolarStaysReadable()
{
    Polar p;
    p.foilName = "NACA 2412";
    p.polarName = "T1";
    p.polarType = Polar::FixedSpeed;
    // Angles rise by 0.01, ten times the replacement tolerance, so each call adds a point and the
    // polar is exactly full after the loop.
    for (int i = 0; i < Polar::MaxRecordPoints; ++i)
        QVERIFY(p.InsertResult(-50.0 + 0.01 * i, 0.01, 0.005, 0.1, 0.0, 1, 1, 0, -1, 1e5, 0.25));
    QVERIFY(!p.InsertResult(60.0, 0.01, 0.005, 0.1, 0.0, 1, 1, 0, -1, 1e5, 0.25));
    QCOMPARE(int(p.alpha.size()), Polar::MaxRecordPoints);
    // -50.0 is the first stored angle, so this call replaces a point and needs no room, unlike the
    // new angle above.
    QVERIFY(p.InsertResult(-50.0, 0.02, 0.005, 0.2, 0.0, 1, 1, 0, -1, 1e5, 0.25));
    QCOMPARE(p.cl.first(), 0.2);

    Polar back;
    QVERIFY(Load(back, Store(p)));
    QCOMPARE(int(back.alpha.size()), Polar::MaxRecordPoints);
}

void TestPolar::recordMatchesFixture()
{
    const QByteArray expected = Fixture("polar_1004.bin");
    Polar p = FixturePolar();
    QCOMPARE(Store(p).toHex(), expected.toHex());

    Polar q;
    QVERIFY(Load(q, expected));
    QCOMPARE(q.foilName, QString("NACA 0009"));
    QCOMPARE(q.polarName, QString("T1_Re0.100_M0.00_N9.0"));
    QCOMPARE(q.xtrForcedBottom, 0.5);
    QCOMPARE(q.color, QColor(0, 128, 255));
    QCOMPARE(q.alpha, (QList<double>{-2.0, 0.0, 2.5}));
    QCOMPARE(q.cd[0], double(0.012f));
    QCOMPARE(q.hMom[2], double(0.001f));
    // The derived columns come from the stored values.
    QCOMPARE(q.clCd[2], double(0.3f) / double(0.011f));
    QCOMPARE(Store(q).toHex(), expected.toHex());
}

void TestPolar::fixedLiftRecordKeepsReColumn()
{
    const QByteArray expected = Fixture("polar_lift.bin");
    Polar p;
    QVERIFY(Load(p, expected));
    QCOMPARE(p.polarType, int(Polar::FixedLift));
    // The stored numbers already follow from the fixed-lift rule, as 141421.36 does from 100000 /
    // sqrt(0.5). Loading must take them as they are; putting them through that rule again would
    // divide by the root a second time.
    QCOMPARE(p.re, (QList<double>{200000.0, double(141421.36f)}));
    QCOMPARE(Store(p).toHex(), expected.toHex());
}

void TestPolar::everySettingSurvives_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("flipped"); // every setting away from its default
    for (int type = Polar::FixedSpeed; type <= Polar::FixedAngle; ++type)
        for (bool flipped : {false, true})
            QTest::newRow(qPrintable(QString("type %1%2").arg(type + 1).arg(flipped ? " flipped" : "")))
                << type << flipped;
}

void TestPolar::everySettingSurvives()
{
    QFETCH(int, type);
    QFETCH(bool, flipped);
    Polar p;
    p.foilName = "NACA 0009";
    p.polarName = "kept";
    p.polarType = type;
    // Fixed-angle points are told apart by their Reynolds number.
    for (int i = 0; i < FixtureRows.size(); ++i) {
        Row r = FixtureRows[i];
        // The rows share 100000, which a fixed-angle polar would take for one point replaced
        // twice. Scaling gives 100000, 200000 and 300000, so three points remain.
        r.re *= 1.0 + i;
        Insert(p, r);
    }
    if (flipped) {
        // Values the record's floats and integers hold exactly.
        p.reType = 3;
        p.machType = 2;
        p.reynolds = 250000.0;
        p.mach = 0.125;
        p.alphaSpec = 3.5;
        p.nCrit = 7.25;
        p.xtrForcedTop = 0.375;
        p.xtrForcedBottom = 0.625;
        p.style = 3;
        p.width = 4;
        p.color = QColor(200, 10, 30);
        p.visible = false;
        p.showPoints = true;
    }
    // Turns the settings into strings so that a failed comparison can show the two texts that
    // differ. A setting added to the record belongs in this list too.
    const auto settings = [](const Polar &q) {
        return QStringList{q.foilName, q.polarName, QString::number(q.polarType), QString::number(q.reType),
                           QString::number(q.machType), QString::number(q.reynolds), QString::number(q.mach),
                           QString::number(q.alphaSpec), QString::number(q.nCrit), QString::number(q.xtrForcedTop),
                           QString::number(q.xtrForcedBottom), QString::number(q.style), QString::number(q.width),
                           q.color.name(QColor::HexArgb), QString::number(q.visible), QString::number(q.showPoints),
                           QString::number(q.alpha.size())};
    };
    Polar back;
    QVERIFY(Load(back, Store(p)));
    QCOMPARE(settings(back), settings(p));
    QCOMPARE(Store(back), Store(p));
}

void TestPolar::readsOlderVersions()
{
    Polar v1001;
    v1001.visible = true;
    QVERIFY(Load(v1001, Fixture("polar_1001.bin")));
    QCOMPARE(v1001.visible, true);
    QCOMPARE(v1001.alpha.size(), 3);
    // The column gets a zero for each point, so it stays as long as the others.
    QCOMPARE(v1001.xcp, (QList<double>{0, 0, 0}));
    QCOMPARE(v1001.nCrit, 9.0);

    Polar v1003;
    QVERIFY(Load(v1003, Fixture("polar_1003.bin")));
    QCOMPARE(v1003.xcp, (QList<double>{0, 0, 0}));
    QCOMPARE(v1003.nCrit, 7.5); // from the trailing double, not the float field
    QCOMPARE(v1003.cpMin[2], double(-0.9f));
}

void TestPolar::firstDuplicateWins()
{
    Polar p;
    QVERIFY(Load(p, Fixture("polar_dup.bin")));
    // Loading keeps the first of the points at one angle, the reverse of InsertResult, where the
    // later one replaces.
    QCOMPARE(p.alpha, QList<double>{0.0});
    QCOMPARE(p.cd, QList<double>{double(0.01f)});
}

void TestPolar::refusesBadRecords_data()
{
    // Patches the int32 at byte offset `at` of polar_1004.bin.
    QTest::addColumn<int>("at");
    QTest::addColumn<qint32>("value");

    // The version takes 4 bytes, then each name has one length byte and its characters: 1 + 9 for
    // the foil, 1 + 21 for the polar. That puts the next field at 36, the count at 60 and the
    // visible flag at 88.
    const int afterNames = 4 + 10 + 22;
    const int count = afterNames + 4 * 6;
    const int visible = count + 4 * 4 + 4 * 3;
    QTest::newRow("version 1000") << 0 << 1000;
    QTest::newRow("version 1101") << 0 << 1101;
    QTest::newRow("Mach variation 0") << afterNames + 4 << 0;
    QTest::newRow("Re variation 4") << afterNames + 8 << 4;
    QTest::newRow("visible 2") << visible << 2;
    QTest::newRow("show points -1") << visible + 4 << -1;
    QTest::newRow("negative count") << count << -1;
    // Neither this count nor the 4 below fits the three points present. The huge one must not be
    // used to size memory before it is checked.
    QTest::newRow("huge count") << count << INT_MAX;
    QTest::newRow("count beyond the data") << count << 4;
}

void TestPolar::refusesBadRecords()
{
    QFETCH(int, at);
    QFETCH(qint32, value);
    QByteArray bytes = Fixture("polar_1004.bin");
    qToLittleEndian(value, bytes.data() + at);
    Polar p;
    p.polarName = "before";
    Insert(p, FixtureRows[1]);
    QVERIFY(!Load(p, bytes));
    QCOMPARE(p.polarName, QString("before"));
    QCOMPARE(p.alpha.size(), 1);
    QCOMPARE(p.foilName, QString());
}

void TestPolar::truncatedRecordFailsAndKeepsPolar()
{
    for (const char *name : {"polar_1004.bin", "polar_1001.bin", "polar_1003.bin"}) {
        const QByteArray bytes = Fixture(name);
        // Stops before the full size, where the record is valid. A shorter piece must fail without
        // touching the polar, so nothing already read may show in it.
        for (int cut = 0; cut < bytes.size(); ++cut) {
            Polar p;
            p.reynolds = 123;
            QVERIFY2(!Load(p, bytes.left(cut)), name);
            QCOMPARE(p.reynolds, 123.0);
            QVERIFY(p.foilName.isEmpty());
            QVERIFY(p.alpha.isEmpty());
        }
    }
    // An empty polar name is refused as well.
    QByteArray bytes = Fixture("polar_1004.bin");
    // Byte 14 is the length of the polar name. Zeroing it and removing the 21 characters keeps the
    // later fields in line, so the empty name is the one reason for refusal.
    bytes[4 + 10] = 0;
    bytes.remove(4 + 11, 21);
    Polar p;
    QVERIFY(!Load(p, bytes));
}

void TestPolar::reynoldsSaturatesInRecord()
{
    Polar p = FixturePolar();
    p.reynolds = 3e9;
    const QByteArray bytes = Store(p);
    // 3e9 does not fit an int32, so the record holds INT_MAX. The field lies 12 bytes after the
    // names, at byte 48.
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 4 + 10 + 22 + 12), INT_MAX);
    p.reynolds = 1234567.9;
    Polar q;
    QVERIFY(Load(q, Store(p)));
    // The fraction is cut, not rounded: 1234567.9 would round to 1234568.
    QCOMPARE(q.reynolds, 1234567.0);
}

void TestPolar::exportsTextLayout()
{
    OutputSettings frame;
    frame.versionName = "Plumo test";
    Polar p = FixturePolar();
    p.reynolds = 150000;
    QString text;
    QTextStream out(&text);
    p.Export(out, 1, false, frame);
    out.flush();

    const QString expected =
        "Plumo test\n\n"
        " Calculated polar for: NACA 0009\n\n"
        " 1 1 Reynolds number fixed          Mach number fixed         \n\n"
        " xtrf =   1.000 (top)        0.500 (bottom)\n"
        " Mach =   0.000     Re =     0.150 e 6     Ncrit =   9.000\n\n"
        "  alpha     CL        CD       CDp       Cm    Top Xtr Bot Xtr   Cpmin    Chinge    XCp    \n"
        " ------- -------- --------- --------- -------- ------- ------- -------- --------- ---------\n"
        "  -2.000  -0.2000   0.01200   0.00500  -0.0100  0.8000  0.3000  -0.5000   0.0000   0.3000\n"
        "   0.000   0.0000   0.01000   0.00400   0.0000  0.7000  0.7000  -0.3000   0.0000   0.2500\n"
        "   2.500   0.3000   0.01100   0.00450   0.0100  0.5000  0.9000  -0.9000   0.0010   0.2700\n"
        "\n\n";
    QCOMPARE(text, expected);

    // Without a main window the default version label heads the file; data-only skips the block.
    QString t2;
    QTextStream out2(&t2);
    Polar().Export(out2, 1);
    out2.flush();
    QVERIFY(t2.startsWith("Plumo v6.09.06\n\n"));
    QVERIFY(t2.endsWith(" ---------\n\n\n"));
    QString t3;
    QTextStream out3(&t3);
    p.Export(out3, 2, true);
    out3.flush();
    QVERIFY(t3.startsWith("alpha,CL,CD,CDp,Cm,Top Xtr,Bot Xtr,Cpmin,Chinge,XCp\n"));
}

void TestPolar::exportsCsvThatParsesBack()
{
    // A polar built from a table of results.
    const QList<Row> table{
        {-4.0, 0.0142, 0.0061, -0.35, -0.012, 0.95, 0.12, 0.0, -1.32, 2e5, 0.31},
        {0.5, 0.0095, 0.0031, 0.06, -0.004, 0.72, 0.68, 0.0, -0.41, 2e5, 0.22},
        {3.25, 0.0108, 0.0042, 0.41, 0.0051, 0.41, 0.93, -0.0012, -0.97, 2e5, 0.262},
        {11.0, 0.0312, 0.0218, 1.12, 0.021, 0.02, 1.0, 0.0, -4.81, 2e5, 0.2655},
    };
    Polar p;
    p.foilName = "Table";
    for (const Row &r : table)
        Insert(p, r);
    QString text;
    QTextStream out(&text);
    p.Export(out, 2);
    out.flush();

    const QString columns = "alpha,CL,CD,CDp,Cm,Top Xtr,Bot Xtr,Cpmin,Chinge,XCp\n";
    // The title block ahead of the columns is not numeric, so parsing starts at the column line.
    // The check start > 0 fails both when that line is not found, which gives -1, and when no
    // title block precedes it, which gives 0.
    const int start = int(text.indexOf(columns));
    QVERIFY(start > 0);
    QStringList header;
    const QList<QList<double>> rows = ParseCsv(text.mid(start), header);
    QCOMPARE(header.size(), 10);
    QCOMPARE(rows.size(), table.size());
    for (int i = 0; i < table.size(); ++i) {
        const Row &r = table[i];
        const QList<double> expected{r.alpha, r.cl, r.cd, r.cdp, r.cm, r.xtr1, r.xtr2, r.cpMin, r.hMom, r.xcp};
        QCOMPARE(rows[i].size(), expected.size());
        // The table's numbers have no more decimals than the export prints, for example -0.0012 in
        // a four-decimal column, so they come back within 1e-9.
        for (int k = 0; k < expected.size(); ++k)
            QVERIFY2(qAbs(rows[i][k] - expected[k]) < 1e-9, qPrintable(header[k]));
    }
}

void TestPolar::exportKeepsColumnsWithoutTransition()
{
    Polar p;
    // The 999 in both transition columns must still take up a field each; otherwise the three
    // columns behind them would move forward.
    p.InsertResult(1, 0.01, 0.005, 0.2, 0.01, 999, 999, 0.0025, -0.6, 1e5, 0.29);
    for (int fileType : {1, 2}) {
        QString text;
        QTextStream out(&text);
        p.Export(out, fileType, true);
        out.flush();
        const QStringList lines = text.split('\n');
        const QString row = lines[fileType == 1 ? 2 : 1];
        const QStringList fields =
            fileType == 1 ? row.simplified().split(' ') : row.split(',');
        QCOMPARE(fields.size(), 10);
        QCOMPARE(fields[7].trimmed().toDouble(), -0.6);
        QCOMPARE(fields[8].trimmed().toDouble(), 0.0025);
        QCOMPARE(fields[9].trimmed().toDouble(), 0.29);
    }
}

void TestPolar::exportsFixedAnglePolar()
{
    Polar p;
    p.polarType = Polar::FixedAngle;
    // The fixed-angle layout adds a Re column after alpha, eleven in all, and prints 250000.4 as a
    // whole number.
    p.InsertResult(3, 0.0101, 0.0044, 0.52, -0.03, 0.5, 0.9, 0, -0.8, 250000.4, 0.3);
    QString text;
    QTextStream out(&text);
    p.Export(out, 1, true);
    out.flush();
    QVERIFY(text.startsWith("  alpha     Re      CL  "));
    QVERIFY(text.contains("\n   3.000   250000   0.5200   0.01010"));

    QString csv;
    QTextStream out2(&csv);
    p.Export(out2, 2, true);
    out2.flush();
    QCOMPARE(csv.split('\n')[1], QString("3.000,250000,0.5200,0.01010,0.00440,-0.0300,0.5000,0.9000,-0.8000,0.0000,0.3000"));
}

void TestPolar::propertiesText()
{
    Polar p;
    QString text;
    p.PropertiesText(text);
    QCOMPARE(text, QString("Type = 0 (Fixed speed)\nReynolds number = 100000\nMach number =  0.00\nNCrit =   9.00\n"
                           "Forced top trans. =   1.00\nForced bottom trans. =   1.00\n\nNumber of data points = 0"));

    Polar q;
    q.polarType = Polar::FixedReCl;
    q.PropertiesText(text);
    QVERIFY(text.startsWith("Type = 2\nRe.Cl = 100000\nMach number"));

    Polar a;
    a.polarType = Polar::FixedAngle;
    // For this type alphaSpec is printed where the other types show their Reynolds value.
    a.alphaSpec = 4.5;
    a.PropertiesText(text);
    QVERIFY(text.startsWith(QString::fromUtf8("Type = 3 (Fixed angle of attack)\nAlpha =    4.50\u00b0\n")));

    OutputSettings frame;
    frame.exportFileType = 2;
    Polar d = FixturePolar();
    d.PropertiesText(text, true, frame);
    QVERIFY(text.contains("Number of data points = 3\nalpha,CL,CD"));
}

void TestPolar::variableNames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Alpha";
    QTest::newRow("3") << 3 << "Cd x 10000";
    QTest::newRow("11") << 11 << "|Cl|^(3/2)/Cd";
    QTest::newRow("13") << 13 << "Re";
    QTest::newRow("14") << 14 << "XCp";
    // 14 is the last index tested with a name of its own; 15 and -1 fall back to the name of index
    // 0.
    QTest::newRow("15") << 15 << "Alpha";
    QTest::newRow("-1") << -1 << "Alpha";
}

void TestPolar::variableNames()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QString out = "x";
    Polar::VariableName(index, out);
    QCOMPARE(out, name);
}

QTEST_GUILESS_MAIN(TestPolar)
#include "test_polar.moc"
