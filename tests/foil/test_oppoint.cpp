// Operating-point record, distribution export and properties text.
#include "core/OutputSettings.h"
#include "foil/OpPoint.h"
#include "foil/RecordStream.h"

#include <QDataStream>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QtEndian>

#include <memory>

namespace {

// The point of oppoint_100003.bin.
std::unique_ptr<OpPoint> FixturePoint()
{
    auto p = std::make_unique<OpPoint>();
    p->foilName = "NACA 0009";
    p->polarName = "T1";
    p->reynolds = 200000;
    p->mach = 0.1;
    p->alpha = 2;
    p->n = 3;
    // blLast is an index, not a count: 2 means three boundary-layer pairs, and -1 means none.
    p->blLast = 2;
    p->wakeTopCount = 1;
    p->wakeBottomCount = 2;
    p->viscous = p->hasBL = true;
    p->cl = 0.25;
    p->cm = -0.01;
    p->cd = 0.0125;
    p->cdp = 0.005;
    p->xtr1 = 0.4;
    p->xtr2 = 0.9;
    p->nCrit = 9;
    p->cpMin = -0.75;
    // The first column is the viscous value, the second the inviscid one. These pressures and
    // speeds are exact in binary, so they survive the record's floats unchanged, while 0.01 and
    // 0.02 below do not.
    const double cp[3][2] = {{0.5, 0.25}, {-1.0, -1.5}, {0.125, 0.0}};
    const double q[3][2] = {{1.0, 1.25}, {0.5, 0.75}, {0.875, 0.625}};
    const double bl[3][2] = {{0, 0}, {1.0, 0.01}, {0.5, 0.02}};
    for (int i = 0; i < 3; ++i) {
        p->cpv[i] = cp[i][0];
        p->cpi[i] = cp[i][1];
        p->qv[i] = q[i][0];
        p->qi[i] = q[i][1];
        p->blX[i] = bl[i][0];
        p->blY[i] = bl[i][1];
    }
    p->wakeTopX[0] = 1.0;
    p->wakeBottomX[0] = 1.0;
    p->wakeBottomY[0] = -0.005;
    p->wakeBottomX[1] = 1.5;
    p->wakeBottomY[1] = -0.0025;
    p->style = 1;
    p->width = 2;
    p->color = QColor(255, 0, 100, 127);
    p->visible = true;
    p->showPoints = false;
    return p;
}

// Byte offsets inside oppoint_100003.bin.
constexpr int CountsAt = 4 + 10 + 3 + 12;
// Four 4-byte counts start at byte 29: nodes, last boundary-layer index, top and bottom wake
// points. The two flags, viscous and hasBL, follow at 45.
constexpr int FlagsAt = CountsAt + 16;
// The last 20 of the 205 bytes hold five 4-byte values. The visible flag sits 12 in, at 197, and
// the show-points flag at 201.
constexpr int TrailerAt = 205 - 20;

} // namespace

// Compares OpPoint records with stored fixture bytes: FixturePoint builds the same point in
// memory, Store turns a point into bytes and Load reads them back. The refusal tests patch or
// shorten those bytes, so the offsets above, the fixture and FixturePoint must change together.
// The export and properties tests reuse the point and compare the text it gives.
class TestOpPoint : public QObject
{
    Q_OBJECT

private slots:
    void recordMatchesFixture();
    void readsOlderLayouts();
    void refusesBadRecords_data();
    void refusesBadRecords();
    void truncatedRecordFails();
    void boundaryLayerLineCount();
    void exportsDistribution();
    void propertiesText();
};

void TestOpPoint::recordMatchesFixture()
{
    const QByteArray expected = Fixture("oppoint_100003.bin");
    auto p = FixturePoint();
    p->x[1] = 0.3; // not part of the record
    p->xcp = 0.27;
    QCOMPARE(Store(*p).toHex(), expected.toHex());

    auto q = std::make_unique<OpPoint>();
    // The same 100002 is passed for this record and for the 100002 fixture, although their layouts
    // differ, so the reader has to tell them apart by the record itself.
    QVERIFY(Load(*q, expected, 100002));
    QCOMPARE(q->foilName, QString("NACA 0009"));
    QCOMPARE(q->mach, double(0.1f));
    QCOMPARE(q->n, 3);
    QCOMPARE(q->qi[2], 0.625);
    QCOMPARE(q->blY[2], double(0.02f));
    QCOMPARE(q->wakeBottomY[1], -0.0025f);
    // The point was stored with a colour alpha of 127. The record does not bring it back, so the
    // loaded colour is opaque.
    QCOMPARE(q->color, QColor(255, 0, 100));
    QCOMPARE(q->x[1], 0.0);
    QCOMPARE(Store(*q).toHex(), expected.toHex());
}

void TestOpPoint::readsOlderLayouts()
{
    // Version 100002 carries one more float before every speed pair.
    auto p = std::make_unique<OpPoint>();
    QVERIFY(Load(*p, Fixture("oppoint_100002.bin"), 100002));
    QCOMPARE(p->qv[0], 1.0);
    QCOMPARE(p->qi[1], 0.75);
    QCOMPARE(p->wakeBottomX[1], 1.5);
    QCOMPARE(p->width, 2);

    // Blocks of the oldest format have no version and no display fields.
    auto q = std::make_unique<OpPoint>();
    q->style = 3;
    QVERIFY(Load(*q, Fixture("oppoint_format0.bin"), 0));
    QCOMPARE(q->polarName, QString("T1"));
    QCOMPARE(q->qv[2], 0.875);
    QCOMPARE(q->wakeBottomY[0], -0.005f);
    QCOMPARE(q->style, 3);
    QCOMPARE(q->color, QColor(255, 0, 100, 127));
}

void TestOpPoint::refusesBadRecords_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<qint32>("value");
    QTest::newRow("viscous 2") << FlagsAt << 2;
    QTest::newRow("hasBL -1") << FlagsAt + 4 << -1;
    QTest::newRow("visible 3") << TrailerAt + 12 << 3;
    QTest::newRow("show points 2") << TrailerAt + 16 << 2;
    QTest::newRow("303 nodes") << CountsAt << 303;
    QTest::newRow("negative nodes") << CountsAt << -1;
    QTest::newRow("boundary layer beyond 302") << CountsAt + 4 << 302;
    QTest::newRow("boundary layer below -1") << CountsAt + 4 << -2;
    QTest::newRow("51 top wake points") << CountsAt + 8 << 51;
    QTest::newRow("negative bottom wake") << CountsAt + 12 << -3;
}

void TestOpPoint::refusesBadRecords()
{
    QFETCH(int, at);
    QFETCH(qint32, value);
    QByteArray bytes = Fixture("oppoint_100003.bin");
    qToLittleEndian(value, bytes.data() + at);
    auto p = std::make_unique<OpPoint>();
    p->foilName = "before";
    p->polarName = "kept";
    p->cl = 0.5;
    QVERIFY(!Load(*p, bytes, 100002));
    // A refused record empties the foil name, while the polar name and the lift keep the values
    // set above.
    QVERIFY(p->foilName.isEmpty());
    QCOMPARE(p->polarName, QString("kept"));
    QCOMPARE(p->cl, 0.5);
    QCOMPARE(p->n, 0);
}

void TestOpPoint::truncatedRecordFails()
{
    const QByteArray bytes = Fixture("oppoint_100003.bin");
    // cut stops one short of the full size, because the whole record is valid; each shorter prefix
    // must fail.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        auto p = std::make_unique<OpPoint>();
        p->alpha = 7;
        QVERIFY(!Load(*p, bytes.left(cut), 100002));
        QCOMPARE(p->alpha, 7.0);
    }
    const QByteArray old = Fixture("oppoint_format0.bin");
    for (int cut = 0; cut < old.size(); ++cut) {
        auto p = std::make_unique<OpPoint>();
        QVERIFY(!Load(*p, old.left(cut), 0));
    }
}

void TestOpPoint::boundaryLayerLineCount()
{
    auto p = FixturePoint();
    const int full = int(Store(*p).size());
    p->blLast = -1;
    // A pair takes two 4-byte floats. Having no pairs saves 3 * 8 = 24 bytes against three, and
    // having one saves 16.
    QCOMPARE(int(Store(*p).size()), full - 3 * 8);
    auto q = std::make_unique<OpPoint>();
    QVERIFY(Load(*q, Store(*p), 100002));
    QCOMPARE(q->blLast, -1);
    p->blLast = 0;
    QCOMPARE(int(Store(*p).size()), full - 2 * 8);
}

void TestOpPoint::exportsDistribution()
{
    auto p = FixturePoint();
    p->x[0] = 1.0;
    p->x[1] = 0.0;
    p->x[2] = 0.5;
    QString text;
    QTextStream out(&text);
    p->ExportDistribution(out, "Plumo v6.09.06", 1, false);
    out.flush();
    // Nodes come out in index order, not sorted by x, and the inviscid column stands before the
    // viscous one.
    QCOMPARE(text, QString("Plumo v6.09.06\nNACA 0009\nT1\n"
                           "Alpha =   2.0,  Re =   200000,  Ma = 0.1000,  ACrit = 9.0 \n\n"
                           "   x        Cpi      Cpv        Qi        Qv\n"
                           " 1.0000    0.250     0.500     1.250     1.000\n"
                           " 0.0000   -1.500    -1.000     0.750     0.500\n"
                           " 0.5000    0.000     0.125     0.625     0.875\n\n\n"));

    QString csv;
    QTextStream out2(&csv);
    p->ExportDistribution(out2, "V", 2, false);
    out2.flush();
    // Clean fields: a CSV reader gets the numbers without blanks.
    QVERIFY(csv.startsWith("V\nNACA 0009\nT1\nAlpha,2.0,Re,200000,Ma,0.1000,ACrit,9.0\n\nx,Cpi,Cpv,Qi,Qv\n"
                           "1.0000,0.250,0.500,1.250,1.000\n0.0000,-1.500,-1.000,0.750,0.500\n"));
}

void TestOpPoint::propertiesText()
{
    auto p = FixturePoint();
    QString text;
    p->PropertiesText(text, false);
    QStringList lines = text.split('\n');
    QCOMPARE(lines.size(), 13); // twelve lines, each with its line end
    QCOMPARE(lines[0], QString("Re    =  200000 "));
    QCOMPARE(lines[1], QString::fromUtf8("Alpha =   2.00\u00b0"));
    QCOMPARE(lines[4], QString("CL    =   0.25000 "));

    p->teFlap = p->leFlap = true;
    p->PropertiesText(text, false);
    lines = text.split('\n');
    // Each flap flag adds one line to the twelve, and the empty piece after the last line end
    // makes 15. The same string is passed again, so its old text must be replaced, not appended
    // to.
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines[13], QString("L.E. Flap moment =   0.00000 "));

    OutputSettings frame;
    frame.exportFileType = 2;
    p->PropertiesText(text, true, frame);
    QVERIFY(text.contains("L.E. Flap moment =   0.00000 \n\nx,Cpi,Cpv,Qi,Qv\n"));
    QVERIFY(!text.contains("Plumo"));
}

// Runs without a display. The moc file has to be included here because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(TestOpPoint)
#include "test_oppoint.moc"
