// The plane record: round trips in both project formats, older versions built independently, the
// body found by name, and records refused whole when a part of them fails.
#include "BodySupport.h"
#include "WingTestFoils.h"
#include "foil/RecordStream.h"
#include "plane/Plane.h"

#include <QTest>

#include <memory>

namespace {

// The false argument makes Serialize read. With the default empty lookup no body can be found,
// which must not fail the load.
bool LoadPlane(Plane &p, const QByteArray &bytes, const Plane::BodyLookup &find = {}, int format = 6)
{
    QDataStream in(bytes);
    Prepare(in);
    return p.Serialize(in, false, format, find);
}

// Serialize serves both directions, so the plane can't be const even when it is only written.
// Prepare is applied here as in LoadPlane, so both streams share the same settings.
QByteArray StorePlane(Plane &p, int format = 6)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    Prepare(out);
    p.Serialize(out, true, format);
    return bytes;
}

} // namespace

class TestPlaneRecord : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsInBothFormats();
    void readsVersions_data();
    void readsVersions();
    void bodyByName();
    void refusesBadRecords_data();
    void refusesBadRecords();
    void everyPrefixFailsCleanly();
};

void TestPlaneRecord::roundTripsInBothFormats()
{
    TestFoils foils;
    foils.Add(QStringLiteral("sym"));
    // The planes hold a pointer to this body, so it is declared outside the loop and outlives
    // them.
    Body body;
    body.name = QStringLiteral("Pod");
    for (int format : {5, 6}) {
        auto p = std::make_unique<Plane>();
        p->PlaneName = QStringLiteral("Glider");
        p->PlaneDescription = QStringLiteral("with everything");
        p->SetBody(&body);
        p->HasBody = true;
        p->Biplane = true;
        p->HasFin = true;
        p->DoubleFin = true;
        p->WingLEPos[1] = Vector3d(0.05, 0.3, 0.1);
        // The y values 0.7 here and 0.4 for the body are there to be lost: both must read back as
        // 0, while the second wing keeps its 0.3.
        p->WingLEPos[0] = Vector3d(0.01, 0.7, 0.02);
        p->BodyPosition = Vector3d(-0.1, 0.4, 0.01);
        p->WingTilt[2] = -1.25;
        p->Elevator.sections[0]->rightFoilName = QStringLiteral("sym");
        p->MassValues = {0.1, 0.02};
        p->MassPositions = {Vector3d(0.1, 0, 0), Vector3d(0.3, 0.01, -0.02)};
        // The three mass lists run in parallel, one entry for each mass. The empty second tag must
        // come back as an entry, or the tags would no longer line up with the masses.
        p->MassTags = {QStringLiteral("nose"), QString()};
        const QByteArray first = StorePlane(*p, format);
        auto back = std::make_unique<Plane>();
        // The record holds the name of the body, not the body itself, so the lookup has to turn
        // "Pod" back into the pointer.
        QVERIFY(LoadPlane(*back, first, [&](const QString &n) { return n == body.name ? &body : nullptr; }, format));
        // Comparing the bytes of a second store also covers stored fields that are not checked one
        // by one below.
        QCOMPARE(StorePlane(*back, format), first);
        QCOMPARE(back->PlaneBody, &body);
        // Only the plane's DoubleFin was set above; the fin's own doubleFin must be true as well
        // after loading.
        QVERIFY(back->HasBody && back->Biplane && back->DoubleFin && back->Fin.doubleFin);
        QCOMPARE(back->WingLEPos[0].y, 0.0); // y of the main wing and of the body is not stored
        QCOMPARE(back->BodyPosition.y, 0.0);
        QCOMPARE(back->WingLEPos[1].y, 0.3);
        QCOMPARE(back->MassTags, (QStringList{QStringLiteral("nose"), QString()}));
        QCOMPARE(back->Elevator.sections[0]->rightFoilName, QStringLiteral("sym"));
        QVERIFY(back->TailVolume() > 0);
    }
}

void TestPlaneRecord::readsVersions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    QTest::newRow("1012") << "plane_1012.bin" << 1012;
    QTest::newRow("1010") << "plane_1010.bin" << 1010;
    QTest::newRow("1006") << "plane_1006.bin" << 1006;
    QTest::newRow("1004") << "plane_1004.bin" << 1004;
    QTest::newRow("1001") << "plane_1001.bin" << 1001;
}

// The expected values encode the version at which each field entered the record. A 1004 record,
// for example, has the symmetric fin (1002) and the fin tilt 0.25 (1003), but falls back to the
// name "2nd Wing" (1007), a zero body position (1010) and an empty description (1011).
void TestPlaneRecord::readsVersions()
{
    QFETCH(QString, file);
    QFETCH(int, version);
    auto p = std::make_unique<Plane>();
    // Stale masses put in before loading show that versions before 1012 leave the lists alone,
    // while 1012 replaces them.
    p->MassValues = {9.0};
    p->MassPositions = {Vector3d()};
    p->MassTags = {QStringLiteral("old")};
    QVERIFY(LoadPlane(*p, Fixture(qPrintable(file))));
    QCOMPARE(p->PlaneName, QString::fromUtf8("Glider \u00e9"));
    QCOMPARE(p->MainWing.name, QStringLiteral("Main"));
    QCOMPARE(p->Elevator.name, QStringLiteral("Elevator"));
    QCOMPARE(p->Fin.name, QStringLiteral("Fin"));
    // The elevator at 600 mm and the fin at 650 mm in the oldest records.
    QVERIFY(std::fabs(p->WingLEPos[2].x - 0.6) < 1e-12);
    QVERIFY(std::fabs(p->WingLEPos[2].z - 0.03125) < 1e-12);
    QVERIFY(std::fabs(p->WingLEPos[3].x - 0.65) < 1e-12);
    QCOMPARE(p->WingTilt[0], 0.5);
    QCOMPARE(p->WingTilt[2], -2.0);
    QCOMPARE(p->WingTilt[3], version >= 1003 ? 0.25 : 0.0);
    QVERIFY(p->HasElevator && p->HasFin);
    QCOMPARE(p->SymFin, version >= 1002);
    QCOMPARE(p->PlaneDescription, version >= 1011 ? QStringLiteral("Two-metre glider") : QString());
    QCOMPARE(p->SecondWing.name, version >= 1007 ? QStringLiteral("Second") : QStringLiteral("2nd Wing"));
    // This follows the content of the fixtures, not a version limit: the flag is set in the 1010
    // record and clear in the 1012 one.
    QCOMPARE(p->Biplane, version == 1010);
    QCOMPARE(p->WingTilt[1], version >= 1007 ? 1.5 : 0.0);
    QCOMPARE(p->BodyPosition.x, version >= 1010 ? -0.125 : 0.0);
    QCOMPARE(p->WingLEPos[0].z, version >= 1009 ? 0.0625 : 0.0);
    QCOMPARE(p->MassValues, version >= 1012 ? (QList<double>{0.0625, 0.015625}) : QList<double>{9.0});
    if (version >= 1012) QCOMPARE(p->MassTags, (QStringList{QStringLiteral("Battery"), QString()}));
    QVERIFY(!p->PlaneBody);
    QVERIFY(p->TailVolume() != 0.0);
}

void TestPlaneRecord::bodyByName()
{
    Body body;
    body.name = QString::fromUtf8("Fuselage \u00e9");
    // The lookup would return this body if asked for "Nobody", so a null result below can only
    // come from the record's own handling of that name.
    Body other;
    other.name = QStringLiteral("Nobody");
    // The return type is spelled out because the returns mix Body pointers and nullptr, from which
    // a lambda can't deduce one type.
    auto find = [&](const QString &n) -> Body * {
        if (n == body.name) return &body;
        if (n == other.name) return &other;
        return nullptr;
    };
    // The same plane is loaded again and again, so a load that finds no body must also clear the
    // pointer and the flag left by the first.
    auto p = std::make_unique<Plane>();
    QVERIFY(LoadPlane(*p, Fixture("plane_1012.bin"), find));
    QCOMPARE(p->PlaneBody, &body);
    QVERIFY(p->HasBody);
    // Written without a body: "Nobody" never names a body, not even a body of that name.
    QVERIFY(LoadPlane(*p, Fixture("plane_1012_nobody.bin"), find));
    QVERIFY(!p->PlaneBody && !p->HasBody);
    // No body of the stored name.
    QVERIFY(LoadPlane(*p, Fixture("plane_1012.bin"), [](const QString &) { return nullptr; }));
    QVERIFY(!p->PlaneBody && !p->HasBody);
    QVERIFY(LoadPlane(*p, Fixture("plane_1012.bin")));
    QVERIFY(!p->HasBody);
    // Any non-zero flag is true.
    QVERIFY(LoadPlane(*p, Fixture("plane_flags7.bin")));
    QVERIFY(p->HasElevator && p->HasFin && p->DoubleFin && !p->SymFin && !p->DoubleSymFin);
}

void TestPlaneRecord::refusesBadRecords_data()
{
    QTest::addColumn<QString>("file");
    // True where the load fails before a name is accepted, so the name must end up empty. For the
    // later failures the test says nothing about the name.
    QTest::addColumn<bool>("nameCleared");
    QTest::newRow("version 1000") << "plane_1000.bin" << true;
    QTest::newRow("version 1101") << "plane_1101.bin" << true;
    QTest::newRow("no name") << "plane_no_name.bin" << true;
    QTest::newRow("a wing record refused") << "plane_bad_wing.bin" << false;
    QTest::newRow("a wing record cut off") << "plane_cut_wing.bin" << false;
    QTest::newRow("-1 point masses") << "plane_masses-1.bin" << false;
    QTest::newRow("1001 point masses") << "plane_masses1001.bin" << false;
    QTest::newRow("INT_MAX point masses") << "plane_massesmax.bin" << false;
}

void TestPlaneRecord::refusesBadRecords()
{
    QFETCH(QString, file);
    QFETCH(bool, nameCleared);
    auto p = std::make_unique<Plane>();
    // The old entry must survive every row. A bad mass count therefore has to be refused before
    // the lists are cleared or resized.
    p->MassValues = {9.0};
    p->MassPositions = {Vector3d()};
    p->MassTags = {QStringLiteral("old")};
    QVERIFY(!LoadPlane(*p, Fixture(qPrintable(file))));
    if (nameCleared) QVERIFY(p->PlaneName.isEmpty());
    QCOMPARE(p->MassValues, QList<double>{9.0}); // nothing read into the lists
}

void TestPlaneRecord::everyPrefixFailsCleanly()
{
    const QByteArray whole = Fixture("plane_1012.bin");
    // Steps of 7 bytes keep the number of loads down but can miss the last cut, so the prefix one
    // byte short is tried separately below. Loading the whole record at the end shows that the
    // cuts cause the failures.
    for (int n = 0; n < whole.size(); n += 7) {
        auto p = std::make_unique<Plane>();
        QVERIFY2(!LoadPlane(*p, whole.left(n)), qPrintable(QString::number(n)));
    }
    auto p = std::make_unique<Plane>();
    QVERIFY(!LoadPlane(*p, whole.left(whole.size() - 1)));
    QVERIFY(LoadPlane(*p, whole));
}

QTEST_GUILESS_MAIN(TestPlaneRecord)
#include "test_planerecord.moc"
