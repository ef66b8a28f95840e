/*
 * Tests SplineFoil, a foil shape made of two spline sides, through its reset, geometry, copying,
 * control point snapshots, export to a Foil and binary record. The record tests build their bytes
 * by hand with Bytes and record(), pass them to Serialize by way of readRecord and writeRecord,
 * and compare either bytes or the text that state() makes of the foil. Reading is all or nothing:
 * a refused or cut record has to leave that text unchanged. Each test builds its own SplineFoil,
 * so they share only the constant sides and can run in any order.
 */
#include "foil/Foil.h"
#include "foil/SplineFoil.h"

#include <QDataStream>
#include <QTest>
#include <QTextStream>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Record bytes spelled out field by field (little-endian int32 and float32, a one-byte count
// before each string), independently of the stream code under test.
struct Bytes {
    QByteArray data;
    Bytes &i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
        return *this;
    }
    Bytes &f32(float v)
    {
        // memcpy takes the float's bit pattern without breaking the aliasing rules. Ordering the
        // integer afterwards gives the same bytes on any host: 0.25f becomes 00 00 80 3E.
        quint32 u;
        std::memcpy(&u, &v, 4);
        char b[4];
        qToLittleEndian(u, b);
        data.append(b, 4);
        return *this;
    }
    Bytes &str(const QByteArray &s)
    {
        // The count is a single byte, so a name must not exceed 255 bytes; a longer one would be
        // preceded by a wrapped count.
        data.append(char(s.size()));
        data.append(s);
        return *this;
    }
    // Red sits in the lowest byte: (10, 20, 30) gives 10 + 5120 + 1966080 = 1971210.
    Bytes &color(int r, int g, int b) { return i32(r + 256 * g + 65536 * b); }
};

struct Side {
    int degree;
    QList<QPointF> points;
};

// storedUpCount replaces only the count written for the upper side; the points written stay those
// in up, so a record can claim a length it does not have. Its default is the smallest int rather
// than -1, because -1 is itself a count under test. The three flags land, in order, in visible,
// showOutPoints and showMidLine.
QByteArray record(int version, const QByteArray &name, const Side &up, const Side &low, int upperOut,
                  int lowerOut, QList<int> flags = {1, 0, 1}, int storedUpCount = std::numeric_limits<int>::min())
{
    Bytes b;
    b.i32(version).str(name).color(10, 20, 30).i32(2).i32(3);
    auto side = [&](const Side &s, int count) {
        b.i32(count).i32(s.degree);
        for (const QPointF &p : s.points) b.f32(float(p.x())).f32(float(p.y()));
        // These two floats stand before the next field. A reader that did not step over them would
        // take the bits of 0.25f, 1048576000 as an integer, for the lower side's point count.
        if (version < 100306) b.f32(0.25f).f32(-0.5f);
    };
    side(up, storedUpCount != std::numeric_limits<int>::min() ? storedUpCount : int(up.points.size()));
    side(low, int(low.points.size()));
    b.i32(upperOut).i32(lowerOut);
    for (int f : flags) b.i32(f);
    return b.data;
}

// The coordinates are short binary fractions, such as 0.0078125 = 1/128 and -0.046875 = -3/64, so
// they pass through float32 unchanged and can be compared with double literals after a read.
// Different degrees and point counts expose a mix-up of the two sides.
const Side upperSide{3, {{0, 0}, {0, 0.0078125}, {0.25, 0.0625}, {1, 0}}};
const Side lowerSide{2, {{0, 0}, {0, -0.0078125}, {0.125, -0.03125}, {0.5, -0.046875}, {1, 0}}};

// This record is 136 bytes long: 28 up to the width, 40 for the upper side, 48 for the lower, 8
// for the output counts and 12 for the flags. Its lower count of 151 is the largest a read
// accepts.
QByteArray validRecord() { return record(100306, "Spline Foil", upperSide, lowerSide, 79, 151); }

QDataStream *recordStream(QDataStream &s)
{
    // Up to this stream version a float takes 4 bytes; from Qt_4_6 on QDataStream widens it to 8
    // at its default precision, which would break the record layout.
    s.setVersion(QDataStream::Qt_4_5);
    s.setByteOrder(QDataStream::LittleEndian);
    return &s;
}

bool readRecord(SplineFoil &sf, const QByteArray &bytes)
{
    QDataStream in(bytes);
    recordStream(in);
    return sf.Serialize(in, false);
}

QByteArray writeRecord(SplineFoil &sf)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    recordStream(s);
    sf.Serialize(s, true);
    return out;
}

// Everything a read may change.
QString state(const SplineFoil &sf)
{
    // QTextStream prints doubles with six significant digits by default, so smaller differences do
    // not show in the text. One curve point per side stands for the whole curve. The modified flag
    // is left out; refusedRecords checks it separately.
    QString t;
    QTextStream out(&t);
    out << sf.name << sf.color.name() << sf.style << sf.width << sf.visible << sf.showOutPoints
        << sf.showMidLine << sf.outputCount << sf.maxThickness << sf.maxCamber;
    for (const Spline *s : {&sf.upper, &sf.lower}) {
        out << "|" << s->degree << "," << s->outputCount << "," << s->knots.size();
        for (const Vector3d &p : s->controlPoints) out << ";" << p.x << "," << p.y;
        out << "/" << s->outputPoints[5].x << "," << s->outputPoints[5].y;
    }
    out.flush();
    return t;
}

} // namespace

class TestSplineFoil : public QObject
{
    Q_OBJECT

private slots:
    void reset();
    void storeToFoilAndExport();
    void snapshotRoundTrip();
    void symmetricFoilHasNoCamber();
    void copyFrom();
    void recordReadWriteIsByteExact();
    void recordRead();
    void olderVersionSkipsTheExtraFloats();
    void refusedRecords_data();
    void refusedRecords();
    void truncatedRecordFails();
    void oversizedOutputCountIsWrittenReadable();
};

void TestSplineFoil::reset()
{
    SplineFoil sf;
    QVERIFY(sf.upper.controlPoints.isEmpty());
    sf.modified = true;
    sf.Reset();
    QVERIFY(!sf.modified);
    QCOMPARE(sf.name, QString("Spline Foil"));
    QCOMPARE(sf.upper.controlPoints.size(), 7);
    QCOMPARE(sf.lower.controlPoints.size(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(sf.lower.controlPoints[i].x, sf.upper.controlPoints[i].x);
        QCOMPARE(sf.lower.controlPoints[i].y, -sf.upper.controlPoints[i].y);
    }
    QCOMPARE(sf.upper.controlPoints[1].y, 0.00774066); // the doubled x = 0 goes after the first
    QCOMPARE(sf.outputCount, 158);
    QVERIFY(sf.maxThickness > 0.05 && sf.maxThickness < 0.11);
    QVERIFY(sf.xThickness > 0.0 && sf.xThickness < 1.0);
    QVERIFY(std::fabs(sf.maxCamber) < 1e-12);
    // QCOMPARE on doubles uses a relative tolerance, so a comparison with 0.0 demands an exact
    // zero, while the camber above may carry rounding.
    QCOMPARE(sf.midLine[0].x, 0.0);
    QCOMPARE(sf.midLine[1000].x, 1.0);
    QCOMPARE(sf.midLine[1000].y, 0.0);
}

void TestSplineFoil::storeToFoilAndExport()
{
    SplineFoil sf;
    sf.Reset();
    sf.name = "Design 1";
    auto foil = std::make_unique<Foil>();
    sf.StoreToFoil(foil.get());
    // Two sides of 79 points share the nose point: 79 + 79 − 1 = 157. The order runs from the
    // upper trailing edge at 0 over the nose at 78 to the lower trailing edge at 156.
    QCOMPARE(foil->n, 157);
    QCOMPARE(foil->nb, 157);
    QCOMPARE(foil->name, QString("Design 1"));
    QCOMPARE(foil->x[0], 1.0);
    QCOMPARE(foil->y[0], 0.0);
    QCOMPARE(foil->x[156], 1.0);
    QCOMPARE(foil->y[156], 0.0);
    QCOMPARE(foil->x[78], 0.0);
    QCOMPARE(foil->y[78], 0.0);
    QVERIFY(foil->y[40] > 0.0 && foil->y[120] < 0.0);
    for (int k = 0; k < 157; ++k) {
        QCOMPARE(foil->xb[k], foil->x[k]);
        QCOMPARE(foil->yb[k], foil->y[k]);
    }

    QString text;
    QTextStream out(&text);
    sf.ExportToText(out);
    out.flush();
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 157);
    QCOMPARE(lines.first(), QString("  1.0000   0.0000"));
    QCOMPARE(lines.last(), QString("  1.0000   0.0000"));
    for (int k : {1, 78, 100})
        QCOMPARE(lines[k], QString(" %1  %2").arg(foil->x[k], 7, 'f', 4).arg(foil->y[k], 7, 'f', 4));

    // At capacity: 151 + 151 − 1 points.
    sf.upper.outputCount = sf.lower.outputCount = 151;
    // Both curves are computed again after the count changes and before storing, so that there are
    // 151 points per side to store.
    sf.upper.ComputeCurve();
    sf.lower.ComputeCurve();
    sf.StoreToFoil(foil.get());
    QCOMPARE(foil->n, 301);
    QCOMPARE(foil->x[300], 1.0);
}

void TestSplineFoil::snapshotRoundTrip()
{
    SplineFoil sf;
    sf.Reset();
    SplineFoilSnapshot snap;
    sf.ExportCtrlPoints(snap);
    QCOMPARE(snap.upperCount, 7);
    QCOMPARE(snap.lowerCount, 7);
    const QList<Vector3d> up = sf.upper.controlPoints, low = sf.lower.controlPoints;

    // Several rounds on one snapshot show that importing does not use it up: each round leaves 8
    // upper and 6 lower points, and the import has to bring back 7 and 7.
    for (int round = 0; round < 3; ++round) {
        sf.upper.InsertPoint(0.4, 0.07);
        sf.lower.controlPoints[3].y = -0.2;
        sf.lower.RemovePoint(5);
        sf.ImportCtrlPoints(snap);
        QCOMPARE(sf.upper.controlPoints.size(), up.size());
        QCOMPARE(sf.lower.controlPoints.size(), low.size());
        for (int i = 0; i < up.size(); ++i) {
            QCOMPARE(sf.upper.controlPoints[i].x, up[i].x);
            QCOMPARE(sf.upper.controlPoints[i].y, up[i].y);
            QCOMPARE(sf.lower.controlPoints[i].x, low[i].x);
            QCOMPARE(sf.lower.controlPoints[i].y, low[i].y);
        }
    }

    // A damaged snapshot count cannot run past its arrays.
    snap.upperCount = 500;
    snap.lowerCount = -3;
    sf.ImportCtrlPoints(snap);
    QCOMPARE(sf.upper.controlPoints.size(), 50);
    QCOMPARE(sf.lower.controlPoints.size(), 0);
}

void TestSplineFoil::symmetricFoilHasNoCamber()
{
    SplineFoil sf;
    sf.Reset();
    sf.lower.CopySymmetric(sf.upper);
    sf.ComputeGeometry();
    QCOMPARE(sf.maxCamber, 0.0);
    double top = 0.0;
    // The sides mirror each other, so the thickness is twice the largest upper ordinate. The scan
    // uses a step of 0.001, the spacing of the midline's stations, or the two maxima could differ
    // by more than 1e-12.
    for (int i = 1; i < 1000; ++i) top = std::max(top, sf.upper.GetY(i * 0.001));
    QVERIFY(std::fabs(sf.maxThickness - 2.0 * top) < 1e-12);

    // Lifting the lower side cambers the foil upwards, by half the lift.
    for (Vector3d &p : sf.lower.controlPoints)
        if (p.x > 0.0 && p.x < 1.0) p.y += 0.02;
    // Nose and trailing edge points stayed in place, so the lift fades out towards both ends, and
    // the midline, halfway between the sides, rises by 0.01 at most.
    sf.lower.ComputeCurve();
    sf.ComputeGeometry();
    QVERIFY(sf.maxCamber > 0.005 && sf.maxCamber <= 0.01 + 1e-12);
}

void TestSplineFoil::copyFrom()
{
    SplineFoil a;
    a.Reset();
    a.SetCurveParams(3, 2, QColor(1, 2, 3));
    a.upper.InsertPoint(0.5, 0.09);
    // The inserted point gives a 8 control points against 7 in b, and the geometry is brought up
    // to date before the copy so that maxThickness belongs to the changed shape.
    a.ComputeGeometry();
    a.symmetric = true;
    a.showMidLine = true;

    SplineFoil b;
    b.Reset();
    b.name = "Other";
    b.CopyFrom(a);
    QCOMPARE(b.upper.controlPoints.size(), 8);
    QCOMPARE(b.style, 3);
    QCOMPARE(b.width, 2);
    QCOMPARE(b.color, QColor(1, 2, 3));
    QCOMPARE(b.maxThickness, a.maxThickness);
    QCOMPARE(b.outputCount, a.outputCount);
    QVERIFY(b.symmetric);
    QCOMPARE(b.name, QString("Other"));
    QVERIFY(!b.showMidLine);
    QCOMPARE(b.upper.outputPoints[40].y, a.upper.outputPoints[40].y);
}

void TestSplineFoil::recordReadWriteIsByteExact()
{
    // The name has to be "Spline Foil" for the bytes to match, since the foil carries that name
    // after a read whatever the record says, as recordRead shows.
    const QByteArray bytes = validRecord();
    SplineFoil sf;
    sf.Reset();
    sf.modified = true;
    QVERIFY(readRecord(sf, bytes));
    QVERIFY(!sf.modified);
    QCOMPARE(writeRecord(sf), bytes);

    // And the default spline foil's own record reads back to the same bytes.
    SplineFoil d;
    d.Reset();
    // Writing narrows the default coordinates to float32 once; after that, reading and writing
    // again loses nothing more.
    const QByteArray own = writeRecord(d);
    SplineFoil e;
    QVERIFY(readRecord(e, own));
    QCOMPARE(writeRecord(e), own);
}

void TestSplineFoil::recordRead()
{
    SplineFoil sf;
    sf.Reset();
    sf.symmetric = true;
    QVERIFY(readRecord(sf, record(100306, "My own name", upperSide, lowerSide, 40, 60, {0, 1, 0})));
    QCOMPARE(sf.name, QString("Spline Foil"));
    QCOMPARE(sf.color, QColor(10, 20, 30));
    QCOMPARE(sf.style, 2);
    QCOMPARE(sf.width, 3);
    QCOMPARE(sf.upper.degree, 3);
    QCOMPARE(sf.lower.degree, 2);
    QCOMPARE(sf.upper.controlPoints.size(), 4);
    QCOMPARE(sf.lower.controlPoints[3].y, -0.046875);
    QCOMPARE(sf.upper.outputCount, 40);
    QCOMPARE(sf.lower.outputCount, 60);
    QCOMPARE(sf.outputCount, 100);
    QVERIFY(!sf.visible && sf.showOutPoints && !sf.showMidLine);
    // Knots, curves and geometry are recomputed.
    QCOMPARE(sf.lower.knots.size(), 8);
    // The last of the 40 points ends at the trailing edge. The 8 knots above come from 5 control
    // points + degree 2 + 1.
    QCOMPARE(sf.upper.outputPoints[39].x, 1.0);
    QVERIFY(sf.upper.outputPoints[20].y > 0.0);
    QVERIFY(sf.maxThickness > 0.0);
}

void TestSplineFoil::olderVersionSkipsTheExtraFloats()
{
    QByteArray bytes = record(100305, "old", upperSide, lowerSide, 79, 79);
    bytes += Bytes().i32(424242).data; // what follows in the file
    QDataStream in(bytes);
    recordStream(in);
    SplineFoil sf;
    QVERIFY(sf.Serialize(in, false));
    QCOMPARE(sf.upper.controlPoints.size(), 4);
    QCOMPARE(sf.lower.controlPoints.size(), 5);
    qint32 next = 0;
    in >> next;
    // Finding the marker next proves that the read consumed the record to its last byte and no
    // further, including the 16 bytes of extra floats.
    QCOMPARE(next, 424242);
}

void TestSplineFoil::refusedRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const Side up = upperSide, low = lowerSide;
    auto withPoints = [](int degree, int n) {
        Side s{degree, {}};
        for (int k = 0; k < n; ++k) s.points.append(QPointF(k / double(std::max(1, n - 1)), 0.01));
        return s;
    };
    QTest::newRow("version 99999") << record(99999, "a", up, low, 79, 79);
    QTest::newRow("version 110001") << record(110001, "a", up, low, 79, 79);
    QTest::newRow("51 upper control points") << record(100306, "a", withPoints(3, 51), low, 79, 79);
    QTest::newRow("51 lower control points") << record(100306, "a", up, withPoints(3, 51), 79, 79);
    // No points follow this count or the next one, so the reader has to refuse the count itself
    // before it loops or allocates by it.
    QTest::newRow("negative count") << record(100306, "a", Side{3, {}}, low, 79, 79, {1, 0, 1}, -1);
    QTest::newRow("huge count") << record(100306, "a", Side{3, {}}, low, 79, 79, {1, 0, 1}, 0x7fffffff);
    QTest::newRow("degree 0") << record(100306, "a", Side{0, up.points}, low, 79, 79);
    QTest::newRow("degree 50") << record(100306, "a", up, Side{50, low.points}, 79, 79);
    QTest::newRow("upper output 152") << record(100306, "a", up, low, 152, 79);
    QTest::newRow("lower output 0") << record(100306, "a", up, low, 79, 0);
    QTest::newRow("negative output") << record(100306, "a", up, low, -5, 79);
    QTest::newRow("flag 2") << record(100306, "a", up, low, 79, 79, {1, 2, 0});
    QTest::newRow("flag -1") << record(100306, "a", up, low, 79, 79, {1, 0, -1});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("NaN coordinate") << record(100306, "a", Side{3, {{0, 0}, {0.5, nan}, {1, 0}}}, low, 79, 79);
    QTest::newRow("infinite coordinate")
        << record(100306, "a", up, Side{2, {{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {1, 0}}}, 79, 79);
}

void TestSplineFoil::refusedRecords()
{
    QFETCH(QByteArray, bytes);
    SplineFoil sf;
    sf.Reset();
    // The extra point makes the foil differ from a freshly reset one, so a failed read that fell
    // back to the defaults would be noticed.
    sf.upper.InsertPoint(0.45, 0.06);
    sf.ComputeGeometry();
    sf.modified = true;
    const QString before = state(sf);
    QVERIFY(!readRecord(sf, bytes));
    QCOMPARE(state(sf), before);
    QVERIFY(sf.modified);
}

void TestSplineFoil::truncatedRecordFails()
{
    const QByteArray bytes = validRecord();
    SplineFoil sf;
    sf.Reset();
    const QString before = state(sf);
    // Cuts at 0 to 135 bytes go through the middle of fields as well as between them. The full
    // read at the end shows that the failures came from the missing bytes alone.
    for (int len = 0; len < bytes.size(); ++len) {
        QVERIFY2(!readRecord(sf, bytes.left(len)), qPrintable(QString::number(len)));
        QCOMPARE(state(sf), before);
    }
    QVERIFY(readRecord(sf, bytes));
}

void TestSplineFoil::oversizedOutputCountIsWrittenReadable()
{
    // A module that lets the count run past the array must not produce an unreadable record.
    SplineFoil sf;
    sf.Reset();
    sf.upper.outputCount = 152;
    sf.upper.ComputeCurve();
    SplineFoil back;
    // A read refuses 152, so the count has to be cut to 151 before the record is written.
    QVERIFY(readRecord(back, writeRecord(sf)));
    QCOMPARE(back.upper.outputCount, 151);
    QCOMPARE(back.lower.outputCount, 79);
}

// The Q_OBJECT class is declared in this source file, so moc's output has to be included here for
// its meta-object to be compiled.
QTEST_MAIN(TestSplineFoil)
#include "test_splinefoil.moc"
