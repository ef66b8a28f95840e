/*
 * Checks the binary record of PlaneOpp by loading fixture bytes into a fresh object and comparing
 * either its fields or the bytes it stores again. Format 6 has to reproduce a 1009 record and
 * format 5 a 1007 record, while a load with format 6 also takes the older versions. The failure
 * cases patch single bytes of good records or cut them short, and each must be refused.
 */
#include "plane/PlaneOpp.h"

#include "foil/RecordStream.h"

#include <QTest>

#include <memory>

// Qt Test runs each private slot as a test; one whose name ends in _data fills the table of rows
// for the slot it is named after.
class TestPlaneOpp : public QObject
{
    Q_OBJECT

private slots:
    void recordRoundTrip_data();
    void recordRoundTrip();
    void recordCurrent();
    void olderFormatKeepsPanels();
    void recordOlderVersions();
    void recordFailures_data();
    void recordFailures();
    void recordPrefixesFail();
};

void TestPlaneOpp::recordRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::newRow("1009") << "planeopp_1009.bin" << 6;
    QTest::newRow("1007") << "planeopp_1007.bin" << 5;
}

void TestPlaneOpp::recordRoundTrip()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    const QByteArray bytes = Fixture(qPrintable(file));
    auto p = std::make_unique<PlaneOpp>();
    QVERIFY(Load(*p, bytes, format));
    QCOMPARE(Store(*p, format), bytes);
}

void TestPlaneOpp::recordCurrent()
{
    auto p = std::make_unique<PlaneOpp>();
    QVERIFY(Load(*p, Fixture("planeopp_1009.bin"), 6));
    QCOMPARE(p->PlaneName, QString("Plane"));
    QCOMPARE(p->PolarType, WPolarType::Stability);
    QCOMPARE(p->HasWing[0], true);
    QCOMPARE(p->HasWing[1], false);
    QCOMPARE(p->HasWing[2], true);
    QCOMPARE(p->HasWing[3], false);
    QCOMPARE(p->PanelCount, 5);
    // Index 4 is the last of the five panels, and the three values differ, so runs that are
    // swapped or read one entry short show up here.
    QCOMPARE(p->Cp[4], 0.0f);
    QCOMPARE(p->SourceStrength[4], 0.25f);
    QCOMPARE(p->DoubletStrength[4], 1.0f);
    QCOMPARE(p->WingOpp[2].WingName, QString("Elevator"));
    QCOMPARE(p->WingOpp[2].PanelCount, 2);
    // The point's control value is the main wing's.
    QCOMPARE(p->Ctrl, 0.5);
}

void TestPlaneOpp::olderFormatKeepsPanels()
{
    auto p = std::make_unique<PlaneOpp>();
    QVERIFY(Load(*p, Fixture("planeopp_1009.bin"), 6));
    // Full capacity is the hard case for format 5, whose runs hold one entry more than there are
    // panels. The values i, -i and i/2 are exact as floats, so they can be compared after the
    // round trip.
    p->PanelCount = PlaneOpp::MaxPanels;
    for (int i = 0; i < PlaneOpp::MaxPanels; ++i) {
        p->Cp[i] = float(i);
        p->DoubletStrength[i] = float(-i);
        p->SourceStrength[i] = 0.5f * float(i);
    }
    // The check below finds the count 5000 as its little-endian bytes 88 13 00 00, then skips
    // those 4 bytes and 5000 floats of 4 bytes to land on the extra entry of the first run.
    const QByteArray old = Store(*p, 5);
    // Three runs of one entry more than the panels, the extra one 0 even at full capacity.
    QCOMPARE(old.mid(old.indexOf(QByteArray::fromHex("88130000")) + 4 + 4 * 5000, 4), QByteArray(4, '\0'));
    auto back = std::make_unique<PlaneOpp>();
    QVERIFY(Load(*back, old, 5));
    QCOMPARE(back->PanelCount, 5000);
    QCOMPARE(back->Cp[4999], 4999.0f);
    QCOMPARE(back->DoubletStrength[4999], -4999.0f);
    QCOMPARE(back->SourceStrength[4999], 2499.5f);
    QCOMPARE(back->WingOpp[2].SpanPos[1], p->WingOpp[2].SpanPos[1]);
    QCOMPARE(Store(*back, 5), old);
}

void TestPlaneOpp::recordOlderVersions()
{
    auto v1007 = std::make_unique<PlaneOpp>();
    // The record is of the version that format 5 writes, yet it is loaded with format 6, so
    // reading must not depend on the two matching.
    QVERIFY(Load(*v1007, Fixture("planeopp_1007.bin"), 6));
    QCOMPARE(v1007->PanelCount, 4);
    QCOMPARE(v1007->Cp[3], -0.125f);
    QCOMPARE(v1007->DoubletStrength[3], 0.75f);
    QCOMPARE(v1007->SourceStrength[3], 0.1875f);
    QCOMPARE(v1007->WingOpp[0].PanelCount, 4);

    // 1002 held one run it never used; its main wing record is of version 1004.
    auto v1002 = std::make_unique<PlaneOpp>();
    QVERIFY(Load(*v1002, Fixture("planeopp_1002.bin"), 6));
    QCOMPARE(v1002->PanelCount, 0);
    QCOMPARE(v1002->Cp[0], 0.0f);
    QCOMPARE(v1002->PolarType, WPolarType::FixedSpeed);
    QCOMPARE(v1002->WingOpp[0].StationCount, 1);
    QCOMPARE(v1002->WingOpp[0].Cp[2], -0.25f);
    QCOMPARE(v1002->HasWing[1], false);
}

void TestPlaneOpp::recordFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("type code 6") << Fixture("planeopp_type6.bin");
    QByteArray version = Fixture("planeopp_1009.bin");
    // 1009 is 0x03f1 and 999 is 0x03e7, so changing the low byte, which comes first, is enough.
    version[0] = char(0xe7); // 999
    QTest::newRow("version 999") << version;
    auto p = std::make_unique<PlaneOpp>();
    QByteArray panels = Store(*p, 6);
    // A default object ends with the panel count, four more bytes and one wing record, so the
    // offset is worked out from the end. A field added after the count would shift it.
    const qsizetype count = panels.size() - 4 - 4 - Store(p->WingOpp[0], 6).size();
    QCOMPARE(panels.mid(count, 4), QByteArray(4, '\0'));
    QByteArray over = panels;
    over.replace(count, 4, QByteArray::fromHex("89130000")); // 5001
    QTest::newRow("panels 5001") << over;
    QByteArray negative = panels;
    negative.replace(count, 4, QByteArray::fromHex("ffffffff"));
    QTest::newRow("panels -1") << negative;
    QByteArray flag = Fixture("planeopp_1009.bin");
    // HasWing[1] is false in this fixture, so its bytes are 0 and this makes the flag 2. Unlike
    // the flags of the plane record, a value other than 0 or 1 is refused.
    flag[4 + 6 + 8] = 2; // HasWing[1]
    QTest::newRow("bool32 2") << flag;
}

void TestPlaneOpp::recordFailures()
{
    QFETCH(QByteArray, bytes);
    auto p = std::make_unique<PlaneOpp>();
    QVERIFY(!Load(*p, bytes, 6));
    // A refused count such as 5001 or -1 must not stay in the object, where loops over the panels
    // would use it as a bound.
    QVERIFY(p->PanelCount >= 0 && p->PanelCount <= PlaneOpp::MaxPanels);
}

void TestPlaneOpp::recordPrefixesFail()
{
    for (const char *file : {"planeopp_1009.bin", "planeopp_1007.bin"}) {
        const QByteArray bytes = Fixture(file);
        // Stops one byte short of the whole record, so each proper prefix is tried, the empty one
        // included. A new object for each cut keeps one load from affecting the next.
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            auto p = std::make_unique<PlaneOpp>();
            QVERIFY2(!Load(*p, bytes.left(n), 6), qPrintable(QString("%1 cut at %2").arg(file).arg(n)));
        }
    }
}

QTEST_GUILESS_MAIN(TestPlaneOpp)
#include "test_planeopp.moc"
