// The wing record: fixtures built byte by byte from the record layout for every version gate,
// the count limits, refused records, and byte-identical round trips in both formats.
#include "plane/Wing.h"
#include "tests/foil/RecordStream.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {
// A value as the record holds it: a float, in millimetres in the oldest versions.
double stored(double v, const QString &file)
{
    // Lengths in these two files pass through millimetres, so 0.2 comes back as float(200) / 1000
    // = 0.2, while the plain float below gives about 0.200000003. QCOMPARE on doubles allows
    // roughly one part in 10^12, so comparing with the bare literal would fail.
    if (file == "wing_1006.bin" || file == "wing_1003.bin")
        return double(float(v * 1000.0)) / 1000.0;
    return double(float(v));
}
} // namespace

// Qt Test pairs each test slot with the slot of the same name plus _data, which supplies its rows,
// so the two must be renamed together. Every test reads into a newly built Wing, so no row sees
// what another one loaded.
class TestWingRecord : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void spanwiseCounts_data();
    void spanwiseCounts();
    void refused_data();
    void refused();
    void everyPrefixFails();
    void roundTrip_data();
    void roundTrip();
};

void TestWingRecord::fixtures_data()
{
    // Names and types here must match the QFETCH calls, and the order must match the values
    // streamed below; a mismatch shows up when the test runs, not when it compiles.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("masses");
    QTest::addColumn<QVector<int>>("nx");
    QTest::addColumn<QVector<int>>("xDist");
    QTest::addColumn<bool>("colourRead");
    // The reading wing starts as a default wing whose description is "before".
    QTest::newRow("1010") << "wing_1010.bin" << "Fixture wing" << 140 << 2 << QVector<int>{12, 12, 12}
                          << QVector<int>{1, 1, 0} << true;
    // A colour stored without alpha comes back opaque, 255.
    QTest::newRow("1009: no alpha") << "wing_1009.bin" << "Fixture wing" << 255 << 2 << QVector<int>{12, 12, 12}
                                    << QVector<int>{1, 1, 0} << true;
    QTest::newRow("1006: millimetres") << "wing_1006.bin" << "before" << 255 << 0 << QVector<int>{12, 12, 12}
                                       << QVector<int>{1, 1, 0} << true;
    // With colourRead false the rgb is compared with the colour the wing had before loading, not
    // with the fixture's colour.
    QTest::newRow("1003: float counts") << "wing_1003.bin" << "before" << 140 << 0 << QVector<int>{19, 7, 12}
                                        << QVector<int>{0, 0, 0} << false;
    // Chordwise counts out of range do not refuse the record; they come back as 49 at the top and
    // 1 at the bottom.
    QTest::newRow("chordwise counts clamped") << "wing_nx.bin" << "Fixture wing" << 140 << 2
                                              << QVector<int>{49, 1, 1} << QVector<int>{1, 1, 0} << true;
}

void TestWingRecord::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, description);
    QFETCH(int, alpha);
    QFETCH(int, masses);
    QFETCH(QVector<int>, nx);
    QFETCH(QVector<int>, xDist);
    QFETCH(bool, colourRead);
    auto w = std::make_unique<Wing>();
    // These seeds show what the reader leaves alone: a version without a description or point
    // masses must not clear them. The three mass lists get one entry each because they describe
    // the same masses by index.
    w->description = "before";
    w->pointMasses = {1.0};
    w->pointMassPositions = {Vector3d()};
    w->pointMassTags = {"kept"};
    const QColor before = w->color;
    QVERIFY(Load(*w, Fixture(file.toLatin1())));
    // A lone 0xe9 is a valid Latin-1 character but invalid UTF-8, so this fails if the name is
    // decoded as UTF-8.
    QCOMPARE(w->name, QString::fromLatin1("Main wing \xe9"));
    QCOMPARE(w->description, description);
    QVERIFY(w->symmetric);
    QCOMPARE(w->SectionCount(), 3);
    QCOMPARE(w->RightFoilName(0), QString("NACA 2412"));
    QCOMPARE(w->LeftFoilName(2), QString("SD7003 left"));
    const double chords[3] = {0.25, 0.2, 0.125};
    const double positions[3] = {0.0, 0.5, 0.75};
    const double offsets[3] = {0.0, 0.0625, 0.125};
    const double dihedrals[3] = {2.0, 5.0, 0.0};
    const double twists[3] = {1.5, 0.0, -2.0};
    const int yDist[3] = {0, 1, -2};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(w->SectionChord(i), stored(chords[i], file));
        QCOMPARE(w->SectionPosition(i), stored(positions[i], file));
        QCOMPARE(w->SectionOffset(i), stored(offsets[i], file));
        QCOMPARE(w->SectionDihedral(i), stored(dihedrals[i], file));
        QCOMPARE(w->SectionTwist(i), stored(twists[i], file));
        QCOMPARE(w->SectionXPanels(i), nx[i]);
        QCOMPARE(w->SectionXDistribution(i), xDist[i]);
        QCOMPARE(w->SectionYDistribution(i), yDist[i]);
    }
    if (file == "wing_1003.bin") {
        QCOMPARE(w->SectionYPanels(0), 13);
        QCOMPARE(w->SectionYPanels(1), 5);
    } else {
        QCOMPARE(w->SectionYPanels(0), 10);
        QCOMPARE(w->SectionYPanels(1), 8);
    }
    // The measured geometry follows the sections read.
    QCOMPARE(w->planformSpan, 1.5);
    // Section 2 lies 0.75 - 0.5 = 0.25 beyond section 1, and the span above is twice the last
    // position, 2 x 0.75 = 1.5.
    QCOMPARE(w->SectionLength(2), 0.25);
    if (colourRead)
        QCOMPARE(w->color.rgb(), QColor(10, 120, 200).rgb());
    else
        QCOMPARE(w->color.rgb(), before.rgb());
    // rgb() reports every colour as opaque, so the alpha needs its own check.
    QCOMPARE(w->color.alpha(), alpha);
    if (masses) {
        QCOMPARE(w->volumeMass, 0.25);
        QCOMPARE(w->pointMasses, (QList<double>{0.03125, 0.5}));
        QCOMPARE(w->pointMassTags, (QList<QString>{"Servo", "Ballast"}));
        QCOMPARE(w->pointMassPositions[0].z, -0.015625);
        QCOMPARE(w->pointMassPositions[1].y, 0.25);
    } else {
        // A 0 in the table means that no masses were read, not that the list is empty: the seeded
        // tag must survive.
        QCOMPARE(w->pointMassTags, QList<QString>{"kept"});
    }
}

void TestWingRecord::spanwiseCounts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVector<int>>("ny");
    // The limit applies to the sum without the last section: 62 + 62 = 124 here and 63 + 62 = 125
    // in the next row both pass unchanged, and the 9 does not count.
    QTest::newRow("124 strips") << "wing_sum124.bin" << QVector<int>{62, 62, 9};
    QTest::newRow("125 strips") << "wing_sum125.bin" << QVector<int>{63, 62, 9};
    QTest::newRow("130: halved") << "wing_sum130.bin" << QVector<int>{33, 31, 4};
    // Halving 300 would still leave 150, above 125, so the strips are shared out instead: 83 + 41
    // = 124.
    QTest::newRow("300: shared out") << "wing_sum300.bin" << QVector<int>{83, 41, 3};
    // Thirty of the 31 counts enter the sum: 96 + 29 x 1 = 125. As each section keeps at least one
    // strip, 96 is the most the first can have.
    QVector<int> ones(31, 1);
    ones[0] = 96;
    QTest::newRow("halving would leave too many") << "wing_sum_ones.bin" << ones;
    QTest::newRow("huge and negative") << "wing_counts_huge.bin" << QVector<int>{124, 1, 1};
}

void TestWingRecord::spanwiseCounts()
{
    QFETCH(QString, file);
    QFETCH(QVector<int>, ny);
    auto w = std::make_unique<Wing>();
    QVERIFY(Load(*w, Fixture(file.toLatin1())));
    // A mismatch returns from the test at once, so the loop below never indexes past the sections
    // read.
    QCOMPARE(w->SectionCount(), ny.size());
    for (int i = 0; i < ny.size(); ++i)
        QCOMPARE(w->SectionYPanels(i), ny[i]);
}

void TestWingRecord::refused_data()
{
    QTest::addColumn<QString>("file");
    // 31 sections still load, as a row of roundTrip shows, so this is the first count above the
    // limit.
    QTest::newRow("32 sections") << "wing_32_sections.bin";
    QTest::newRow("one section") << "wing_last_0.bin";
    QTest::newRow("section count INT_MAX") << "wing_last_max.bin";
    QTest::newRow("section count -1") << "wing_last_negative.bin";
    QTest::newRow("version 1000") << "wing_version_1000.bin";
    QTest::newRow("version 1101") << "wing_version_1101.bin";
    QTest::newRow("empty name") << "wing_empty_name.bin";
    QTest::newRow("name length -1") << "wing_name_length_minus1.bin";
    QTest::newRow("reserved field") << "wing_reserved_1.bin";
    QTest::newRow("symmetric flag 2") << "wing_symmetric_2.bin";
    // NaN compares false with everything, so a check for values below or above a range lets it
    // through; the NaN rows need a test of their own in the reader.
    QTest::newRow("NaN chord") << "wing_nan_chord.bin";
    QTest::newRow("NaN mass") << "wing_nan_mass.bin";
    QTest::newRow("NaN float count") << "wing_nan_count.bin";
    QTest::newRow("mass count -1") << "wing_masses_minus1.bin";
    QTest::newRow("mass count INT_MAX") << "wing_masses_max.bin";
    QTest::newRow("mass count beyond the bytes left") << "wing_masses_over.bin";
    QTest::newRow("cut") << "wing_cut.bin";
}

void TestWingRecord::refused()
{
    QFETCH(QString, file);
    auto w = std::make_unique<Wing>();
    w->pointMasses = {1.0};
    w->pointMassPositions = {Vector3d()};
    w->pointMassTags = {"kept"};
    QVERIFY(!Load(*w, Fixture(file.toLatin1())));
    // Only the name is lost; the caller discards the wing.
    QVERIFY(w->name.isEmpty());
    // Two sections and a chord of 0.18 are the default wing's values. Sections and masses may
    // change only once the whole record has been accepted.
    QCOMPARE(w->SectionCount(), 2);
    QCOMPARE(w->SectionChord(0), 0.18);
    QCOMPARE(w->pointMassTags, QList<QString>{"kept"});
}

void TestWingRecord::everyPrefixFails()
{
    const QByteArray bytes = Fixture("wing_1010.bin");
    // The lengths run from the empty array to one byte short of the full record, so a field read
    // without checking that its bytes are present shows up here.
    for (int n = 0; n < bytes.size(); ++n) {
        auto w = std::make_unique<Wing>();
        QVERIFY2(!Load(*w, bytes.left(n)), QByteArray::number(n));
        QCOMPARE(w->SectionCount(), 2);
    }
    // The uncut record must load, which proves that the failures above come from the cut and not
    // from the fixture.
    auto w = std::make_unique<Wing>();
    QVERIFY(Load(*w, bytes));
}

void TestWingRecord::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("sameAsFixture");
    QTest::newRow("1010 in format 6") << "wing_1010.bin" << 6 << true;
    // Format 5 writes version 1009, which has no alpha, so the bytes cannot equal the 1010
    // fixture.
    QTest::newRow("1010 in format 5") << "wing_1010.bin" << 5 << false;
    QTest::newRow("1009 in format 5") << "wing_1009.bin" << 5 << true;
    QTest::newRow("31 sections") << "wing_31_sections.bin" << 6 << true;
    QTest::newRow("name of 127") << "wing_name_127.bin" << 6 << true;
    QTest::newRow("no point masses") << "wing_masses_0.bin" << 6 << true;
    QTest::newRow("tag count -1, written back as 0") << "wing_tag_minus1.bin" << 6 << false;
    QTest::newRow("1006 in format 6") << "wing_1006.bin" << 6 << false;
}

void TestWingRecord::roundTrip()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(bool, sameAsFixture);
    const QByteArray fixture = Fixture(file.toLatin1());
    auto w = std::make_unique<Wing>();
    QVERIFY(Load(*w, fixture));
    const QByteArray first = Store(*w, format);
    if (sameAsFixture)
        QCOMPARE(first, fixture);
    // The version is little-endian: f2 03 is 0x03f2 = 1010 and f1 03 is 1009. The explicit length
    // keeps the zero bytes, at which a plain C string would end.
    QCOMPARE(first.left(4), format == 6 ? QByteArray("\xf2\x03\0\0", 4) : QByteArray("\xf1\x03\0\0", 4));
    auto again = std::make_unique<Wing>();
    QVERIFY(Load(*again, first));
    // Even where the first output differs from the fixture, writing must settle after one pass: a
    // second load and store may change nothing.
    QCOMPARE(Store(*again, format), first);
    QCOMPARE(again->SectionCount(), w->SectionCount());
    QVERIFY(std::abs(again->MAC - w->MAC) < 1e-7); // lengths stored as floats
    QCOMPARE(again->color.alpha(), format == 6 ? w->color.alpha() : 255);
}

QTEST_APPLESS_MAIN(TestWingRecord)
#include "test_wingrecord.moc"
