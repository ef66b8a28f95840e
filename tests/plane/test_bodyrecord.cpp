// The body record: the written layout against bytes built independently, older versions, and
// records that must be refused without touching the body.
#include "BodySupport.h"
#include "foil/RecordStream.h"

#include <QTest>

namespace {

// Binary fractions, which a double holds exactly, so no rounding enters the comparison with the
// stored bytes.
const double FrameX[3] = {-0.125, 0.25, 0.5};

// The body that body_1006.bin describes.
void MakeFixtureBody(Body &body)
{
    // A new body already has frames of its own, which have to go before the three of the fixture
    // are added.
    body.splineSurface.ClearFrames();
    // Pairs of y and z, three per frame. The first frame is shrunk to a single point but still has
    // three entries, since all frames carry the same number.
    const double yz[3][3][2] = {{{0, 0}, {0, 0}, {0, 0}},
                                {{0, 0.0625}, {0.03125, 0}, {0, -0.0625}},
                                {{0, 0.015625}, {0.0078125, 0}, {0, -0.015625}}};
    for (int i = 0; i < 3; ++i) {
        auto *f = new Frame(0);
        f->SetXPosition(FrameX[i]);
        for (const auto &p : yz[i]) f->AppendPoint(Vector3d(FrameX[i], p[0], p[1]));
        body.splineSurface.frames.append(f);
    }
    // Comes after the frames are in place, as the number of knots depends on how many there are.
    body.SetKnots();
    body.name = QString::fromUtf8("Fuselage \u00e9");
    body.description = QStringLiteral("Pod of a glider");
    body.color = QColor(10, 20, 30);
    body.bodyType = 2;
    body.reservedCount = 31;
    body.nxPanels = 13;
    body.nhPanels = 7;
    body.bunchFactor = 0.25;
    body.xPanels[0] = 2;
    body.xPanels[1] = 3;
    body.xPanels[2] = 4;
    body.hPanels[0] = 5;
    body.hPanels[1] = 6;
    body.hPanels[2] = 7;
    body.volumeMass = 0.75;
    // The three lists run in parallel: entry i of each belongs to mass i, so they must have equal
    // lengths. The second tag is empty on purpose, to show that an empty string keeps its place.
    body.pointMasses = {0.125, 0.25};
    body.pointMassPositions = {Vector3d(0, 0, 0.0625), Vector3d(0.375, 0, -0.03125)};
    body.pointMassTags = {QStringLiteral("nose"), QString()};
    body.reservedVector = Vector3d(1.5, -2.5, 3.25);
}

} // namespace

class TestBodyRecord : public QObject
{
    Q_OBJECT

private slots:
    void writesTheLayout();
    void roundTripsInBothFormats();
    void readsOlderVersions_data();
    void readsOlderVersions();
    void refusesBadRecords_data();
    void refusesBadRecords();
    void everyPrefixFailsCleanly();
};

void TestBodyRecord::writesTheLayout()
{
    Body body;
    MakeFixtureBody(body);
    // Both format numbers must give the same bytes for this body.
    QCOMPARE(Store(body, 6), Fixture("body_1006.bin"));
    QCOMPARE(Store(body, 5), Fixture("body_1006.bin"));
}

void TestBodyRecord::roundTripsInBothFormats()
{
    // Stores, loads and stores again: equal bytes show that nothing written is lost or altered on
    // reading, without a comparison for each field. The checks after that guard against a value
    // that is wrong in the same way both times.
    for (int format : {5, 6}) {
        Body body;
        body.volumeMass = 0.3;
        body.pointMasses = {0.02};
        body.pointMassPositions = {Vector3d(0.1, 0.0, -0.01)};
        body.pointMassTags = {QStringLiteral("servo")};
        body.color.setAlpha(255);
        const QByteArray first = Store(body, format);
        Body again;
        QVERIFY(Load(again, first, format));
        QCOMPARE(Store(again, format), first);
        // Seven frames and degree 3 need 7 + 3 + 1 = 11 knots: four zeros, three evenly spaced
        // inner knots and four ones.
        QCOMPARE(QList<double>(again.splineSurface.uKnots, again.splineSurface.uKnots + again.splineSurface.nuKnots),
                 (QList<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}));
        QCOMPARE(again.FrameCount(), 7);
        QVERIFY(std::fabs(again.GetFrame(2)->points[1].z - 0.0406) < 1e-8);
        QCOMPARE(again.pointMassTags, QStringList{QStringLiteral("servo")});
    }
}

void TestBodyRecord::readsOlderVersions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    QTest::newRow("1006") << "body_1006.bin" << 1006;
    QTest::newRow("1005") << "body_1005.bin" << 1005;
    QTest::newRow("1004") << "body_1004.bin" << 1004;
    QTest::newRow("1000") << "body_1000.bin" << 1000;
}

void TestBodyRecord::readsOlderVersions()
{
    QFETCH(QString, file);
    QFETCH(int, version);
    Body body;
    // Values that the load has to deal with: the degree must be capped, and the vector must be
    // replaced even by a version that does not store it, or the 8 would still be there.
    body.splineSurface.uDegree = 3;
    body.reservedVector = Vector3d(8, 8, 8);
    QVERIFY(Load(body, Fixture(qPrintable(file)), 6));
    QCOMPARE(body.name, QString::fromUtf8("Fuselage \u00e9"));
    QCOMPARE(body.FrameCount(), 3);
    QCOMPARE(body.SideLineCount(), 3);
    // Stored degrees 5 and 7 are ignored: the body keeps 3, capped below the frame count.
    QCOMPARE(body.splineSurface.uDegree, 2);
    // 3 frames + degree 2 + 1 = 6 knots.
    QCOMPARE(body.splineSurface.nuKnots, 6);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(body.FramePosition(i), FrameX[i]);
        for (const Vector3d &p : body.GetFrame(i)->points) QCOMPARE(p.x, FrameX[i]);
    }
    QCOMPARE(body.GetFrame(1)->points[0].z, 0.0625);
    QCOMPARE(body.color.red(), 10);
    QCOMPARE(body.nxPanels, 13);

    // Each condition names the last version without the field; up to there the field must have its
    // default after loading. With the files used, the description, bunch factor, panel and mass
    // conditions all change between the rows 1000 and 1004.
    QCOMPARE(body.description, version > 1002 ? QStringLiteral("Pod of a glider") : QString());
    QCOMPARE(body.bunchFactor, version > 1000 ? 0.25 : 0.0);
    QCOMPARE(body.xPanels[1], version > 1001 ? 3 : 1);
    QCOMPARE(body.hPanels[2], version > 1001 ? 7 : 1);
    QCOMPARE(body.volumeMass, version > 1003 ? 0.75 : 0.0);
    QCOMPARE(body.pointMasses.size(), version > 1003 ? 2 : 0);
    if (version > 1003) {
        QCOMPARE(body.pointMassTags, (QStringList{QStringLiteral("nose"), QString()}));
        QCOMPARE(body.pointMassPositions[1].z, -0.03125);
    }
    // Fixtures 1004 and 1005 carry the alpha 0.5; only 1005 on reads it.
    QCOMPARE(body.color.alpha(), version == 1005 ? 128 : 255);
    QCOMPARE(body.reservedVector.y, version > 1005 ? -2.5 : 0.0);
}

// Many counts are tried just past the limit, at -1 and at INT_MAX, because a negative count passes
// a test for the upper bound alone and a huge one must be refused before anything is allocated or
// looped over.
void TestBodyRecord::refusesBadRecords_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("version 999") << "body_999.bin";
    QTest::newRow("version 1101") << "body_1101.bin";
    QTest::newRow("first marker 2") << "body_marker2.bin";
    QTest::newRow("61 frames") << "body_k61.bin";
    QTest::newRow("-1 frames") << "body_k-1.bin";
    QTest::newRow("INT_MAX frames") << "body_kmax.bin";
    QTest::newRow("41 side points") << "body_m41.bin";
    QTest::newRow("-1 side points") << "body_m-1.bin";
    QTest::newRow("a frame of another point count") << "body_frame_points.bin";
    QTest::newRow("-1 point masses") << "body_masses-1.bin";
    QTest::newRow("1001 point masses") << "body_masses1001.bin";
    QTest::newRow("INT_MAX point masses") << "body_massesmax.bin";
    // Counts the editor could never set: each loop over them would run away.
    QTest::newRow("INT_MAX panels in a frame interval") << "body_xpanels_max.bin";
    QTest::newRow("-1 panels in a frame interval") << "body_xpanels-1.bin";
    QTest::newRow("2501 panels in a hoop interval") << "body_hpanels2501.bin";
    QTest::newRow("INT_MAX NURBS panels along x") << "body_grid_max.bin";
    QTest::newRow("6000 NURBS panels") << "body_grid_6000.bin";
    QTest::newRow("-5 NURBS panels round the hoop") << "body_grid-5.bin";
    QTest::newRow("NaN bunch factor") << "body_bunch_nan.bin";
    QTest::newRow("bunch factor 2") << "body_bunch2.bin";
    // Coordinates and masses that are not finite.
    QTest::newRow("-inf frame point") << "body_inf_point.bin";
    QTest::newRow("inf frame position") << "body_inf_frame_x.bin";
    QTest::newRow("inf point mass") << "body_inf_mass.bin";
    QTest::newRow("NaN point mass and position") << "body_nan.bin";
}

void TestBodyRecord::refusesBadRecords()
{
    QFETCH(QString, file);
    Body body;
    // Values that differ from a new body, so that a load which resets or partly fills the body
    // before refusing the record is noticed.
    body.xPanels[0] = 17;
    body.pointMasses = {1.0};
    body.pointMassPositions = {Vector3d()};
    body.pointMassTags = {QStringLiteral("kept")};
    const QByteArray before = Store(body, 6);
    QVERIFY(!Load(body, Fixture(qPrintable(file)), 6));
    QCOMPARE(Store(body, 6), before);
    QCOMPARE(body.xPanels[0], 17);
}

void TestBodyRecord::everyPrefixFailsCleanly()
{
    const QByteArray whole = Fixture("body_1006.bin");
    Body reference;
    const QByteArray before = Store(reference, 6);
    // Cuts the record after every possible byte, from nothing at all up to one byte short of the
    // whole. Each length gets a new body, so one failed load cannot hide the effect of another,
    // and the length is printed on failure.
    for (int n = 0; n < whole.size(); ++n) {
        Body body;
        QVERIFY2(!Load(body, whole.left(n), 6), qPrintable(QString::number(n)));
        QCOMPARE(Store(body, 6), before);
    }
    // A NaN alpha reads without harm.
    Body body;
    // Unlike a NaN in a mass or a coordinate, which refuses the record, one in the alpha is
    // replaced by opaque.
    QVERIFY(Load(body, Fixture("body_nan_alpha.bin"), 6));
    QCOMPARE(body.color.alpha(), 255);
    // Only has to run to its end on the loaded body; no result is compared.
    body.ComputeInertia();
}

QTEST_GUILESS_MAIN(TestBodyRecord)
#include "test_bodyrecord.moc"
