// Project, polar and foil files read and written over plain lists: byte layout against an
// independently built fixture, round trips in both archive formats, older versions, refusals,
// every prefix of a file, and foil coordinate layouts.

#include "project/ProjectFile.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/SplineFoil.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QtEndian>

#include <cmath>

using namespace ProjectFile;

namespace {

// The same values stand behind empty_project_head.bin, which emptyProjectMatchesFixture compares
// byte for byte, so a change here needs a new fixture as well. The flags tilted and wakeRollUp
// differ on purpose of the checks in roundTripIsIdentical: a reader that swapped the two would
// fail there.
Header sampleHeader()
{
    Header h;
    h.lengthUnit = 3;
    h.areaUnit = 2;
    h.massUnit = 1;
    h.speedUnit = 4;
    h.forceUnit = 1;
    h.momentUnit = 2;
    h.polarType = WPolarType::FixedAngle;
    h.mass = 1.5;
    h.velocity = 12.5;
    h.cogX = 0.1;
    h.cogY = 0.02;
    h.cogZ = -0.03;
    h.density = 1.225;
    h.viscosity = 1.5e-5;
    h.alpha = 2.0;
    h.beta = -1.0;
    h.method = AnalysisMethod::Panels;
    h.vlm1 = true;
    h.tilted = true;
    h.wakeRollUp = false;
    return h;
}

// An unreadable file gives an empty array and no message, so the caller has to check the size
// before it compares contents, as emptyProjectMatchesFixture does with 132.
QByteArray fixture(const char *name)
{
    // PLUMO_TEST_DATA expands to a string literal that the compiler joins to the "/" beside it, so
    // it has to be defined with its quotes.
    QFile file(QStringLiteral(PLUMO_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// A small project: two foils, three polars with points, two operating points.
struct Sample
{
    // Foils go through InsertFoil, which orders them by name: Eppler is inserted second but ends
    // at index 0, and NACA 0009 at index 1. The polar file tests pick foils[1] and depend on that.
    Sample()
    {
        for (const char *name : {"NACA 0009", "Eppler"}) {
            auto *foil = new Foil;
            foil->SetBuiltInSymmetricFoil();
            // The name has to be set before InsertFoil runs, because it decides the place in the
            // list.
            foil->name = name;
            foil->InitGeometry();
            InsertFoil(content.foils, content.polars, content.opps, foil);
        }
        const struct { const char *foil, *name; int type; double re; } polars[] = {
            {"NACA 0009", "T1 Re200k", 0, 2e5}, {"NACA 0009", "T1 Re100k", 0, 1e5}, {"Eppler", "T4", 3, 3e5}};
        for (const auto &p : polars) {
            auto *polar = new Polar;
            polar->foilName = p.foil;
            polar->polarName = p.name;
            polar->polarType = p.type;
            polar->reynolds = p.re;
            polar->color = QColor(10, 20, 30);
            // Two results, at 2 and 4 degrees, give each polar two points, the count
            // roundTripIsIdentical looks for after reading.
            polar->InsertResult(2.0, 0.01, 0.005, 0.3, -0.01, 0.6, 0.9, 0.0, -1.0, p.re, 0.25);
            polar->InsertResult(4.0, 0.012, 0.006, 0.5, -0.02, 0.5, 0.95, 0.0, -1.5, p.re, 0.26);
            InsertPolar(content.polars, polar);
        }
        for (double alpha : {2.0, 4.0}) {
            // The points are tied to their foil and polar by name alone, and are appended
            // directly, by rising angle. The round trip compares the order of the names, so a new
            // point has to go where the reader would put it.
            auto *opp = new OpPoint;
            opp->foilName = "NACA 0009";
            opp->polarName = "T1 Re100k";
            opp->alpha = alpha;
            opp->reynolds = 1e5;
            opp->n = 3;
            opp->color = QColor(200, 100, 50);
            content.opps << opp;
        }
        content.header = sampleHeader();
        spline.Reset();

    }
    // The format picks the record layout, 6 or 5, and storeOpps set to false leaves the operating
    // points out. The spline is handed over by address, so a style changed on the sample before
    // the call ends up in the bytes.
    QByteArray write(int format, bool storeOpps = true)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream ar(&buffer);
        // This has to come before the first value is written, and the reading side needs the same
        // call. A plain QDataStream writes big-endian integers and eight-byte floats, whereas the
        // offsets and little-endian checks below count on four-byte floats and the low byte first.
        SetUpStream(ar);
        WriteProject(ar, content.header, content.foils, content.polars, content.opps, storeOpps, &spline, format);
        return bytes;
    }
    Content content;
    SplineFoil spline;
};

// On failure out keeps whatever was read before the fault, which independentlyBuiltProjects
// counts. A null spline does not excuse a damaged spline record: everyPrefixFailsCleanly passes
// none and still expects a cut inside that record to be refused.
bool read(const QByteArray &bytes, Content &out, QString &error, SplineFoil *spline = nullptr)
{
    QDataStream ar(bytes);
    SetUpStream(ar);
    return ReadProject(ar, out, spline, error);
}

// Operating points are stored here without a choice, so a byte comparison makes sense only against
// a first file that stored them too.
QByteArray writeAgain(const Content &c, SplineFoil &spline, int format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream ar(&buffer);
    SetUpStream(ar);
    WriteProject(ar, c.header, c.foils, c.polars, c.opps, true, &spline, format);
    return bytes;
}

// A project of an older format with the given foil block, built field by field.
QByteArray olderProject(int v, int foilBlockVersion, const Content &foils)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream ar(&buffer);
    SetUpStream(ar);
    // The version comes first, then the six units in the order of the Header fields: length 1,
    // area 1, mass 0, speed 1, force 0, moment 1. olderVersions checks the first and the last of
    // them, which shows a shift by one field.
    ar << qint32(v) << qint32(1) << qint32(1) << qint32(0) << qint32(1) << qint32(0) << qint32(1);
    // The 2 comes back as WPolarType::FixedLift; mass 2 and velocity 15 follow it.
    ar << qint32(2) << 2.0f << 15.0f;
    // From 100013 on the centre of gravity is three numbers in metres; before that it is one. The
    // same 50 means millimetres below 100010 and metres from there on, hence 0.05 for version
    // 100009 and 50 for 100010 in olderVersions_data.
    if (v >= 100013) ar << 0.05f << 0.01f << 0.02f;
    else ar << 50.0f;
    ar << 1.2f << 1.6e-5f << 3.0f;
    if (v > 100011) ar << 4.0f;
    // Method 1 reads as LLT and the 0 as vlm1 off. The 123 fills a reserved field that must be
    // present to keep the later fields in place.
    ar << qint32(1) << qint32(0) << qint32(123);
    if (v > 100007) ar << qint32(1) << qint32(1);
    ar << qint32(0) << qint32(0) << qint32(0);
    // The foil block carries a version of its own beside the project's, which is why the two are
    // separate parameters: oldFoilBlockGetsTransitionSuffix puts block 100000 into project 100010.
    ar << qint32(foilBlockVersion) << qint32(foils.foils.size());
    for (Foil *f : foils.foils) f->Serialize(ar, true, 6);
    ar << qint32(foils.polars.size());
    for (Polar *p : foils.polars) p->Serialize(ar, true, 6);
    // Empty sections in file order: foil operating points, bodies from 100011 on, planes, the
    // second wing polars of 100006 alone, and plane points. One count too many or too few shifts
    // the spline record behind them.
    ar << qint32(0);
    if (v > 100010) ar << qint32(0);
    ar << qint32(0);
    if (v == 100006) ar << qint32(0);
    ar << qint32(0);
    SplineFoil spline;
    spline.Serialize(ar, true);
    return bytes;
}

// The first arg call fills both names in one pass, so a percent sign in a foil name cannot swallow
// the polar name. The point at 2 degrees gives "O:NACA 0009/T1 Re100k/2".
QStringList names(const Content &c)
{
    QStringList out;
    for (const Foil *f : c.foils) out << "F:" + f->name;
    for (const Polar *p : c.polars) out << "P:" + p->foilName + "/" + p->polarName;
    for (const OpPoint *o : c.opps) out << QString("O:%1/%2/%3").arg(o->foilName, o->polarName).arg(o->alpha);
    return out;
}

} // namespace

// Qt Test calls the private slots in the order of declaration, with initTestCase first. A slot
// whose name ends in _data fills the rows for its namesake, which then runs once per row, so the
// two names have to be changed together.
class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void emptyProjectMatchesFixture();
    void roundTripIsIdentical_data();
    void roundTripIsIdentical();
    void operatingPointsOnlyWhenStored();
    void olderVersions_data();
    void olderVersions();
    void oldFoilBlockGetsTransitionSuffix();
    void refusedFiles_data();
    void refusedFiles();
    void everyPrefixFailsCleanly();
    void independentlyBuiltProjects_data();
    void independentlyBuiltProjects();

    void polarFileRoundTrip();
    void polarFileRefusals();

    void seligFixtureReads();
    void foilLayouts_data();
    void foilLayouts();

    void mergeReplacesAndMatches();

private:
    QStringList m_warnings;
};

void TestProjectFile::initTestCase()
{
    // The handler holds this and stays installed after the function returns, so the test object
    // has to outlive the last warning raised.
    WarningSink::setHandler([this](const QString &, const QString &text, bool) { m_warnings << text; });
}

void TestProjectFile::emptyProjectMatchesFixture()
{
    const QByteArray expected = fixture("empty_project_head.bin");
    // The header takes 88 bytes: version 4, units 24, polar type 4, mass and velocity 8, centre of
    // gravity 12, density, viscosity and alpha 12, beta 4, method, lattice flag and reserved field
    // 12, two flags 8. Nine counts and the foil block version add 40, making 128, and the last 4
    // are the start of the spline record.
    QCOMPARE(expected.size(), 132);
    Content empty;
    SplineFoil spline;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream ar(&buffer);
    SetUpStream(ar);
    WriteProject(ar, sampleHeader(), empty.foils, empty.polars, empty.opps, true, &spline, 6);
    QCOMPARE(bytes.left(132), expected);

    // The rest is the spline foil's own record.
    QByteArray splineBytes;
    // The spline is serialized alone with the same stream settings and compared from byte 128, so
    // bytes 128 to 131 are covered by the fixture and by this check alike.
    QBuffer splineBuffer(&splineBytes);
    splineBuffer.open(QIODevice::WriteOnly);
    QDataStream sar(&splineBuffer);
    SetUpStream(sar);
    spline.Serialize(sar, true);
    QCOMPARE(bytes.mid(128), splineBytes);

    Content back;
    QString error;
    QVERIFY2(read(bytes, back, error), qPrintable(error));
    QVERIFY(back.foils.isEmpty() && back.polars.isEmpty() && back.opps.isEmpty());
}

void TestProjectFile::roundTripIsIdentical_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("current records") << 6;
    QTest::newRow("older records") << 5;
}

void TestProjectFile::roundTripIsIdentical()
{
    QFETCH(int, format);
    Sample sample;
    // Reading goes into a separate SplineFoil below, so the style has to travel through the spline
    // record to be found there.
    sample.spline.style = 2;
    const QByteArray first = sample.write(format);
    QCOMPARE(qFromLittleEndian<qint32>(first.constData()), 100014); // the header stays the same

    Content back;
    SplineFoil spline;
    QString error;
    QVERIFY2(read(first, back, error, &spline), qPrintable(error));
    QCOMPARE(names(back), names(sample.content));
    QCOMPARE(spline.style, 2);
    const Header &h = back.header;
    QCOMPARE(h.speedUnit, 4);
    QCOMPARE(h.polarType, WPolarType::FixedAngle);
    QCOMPARE(h.method, AnalysisMethod::Panels);
    // The header keeps single precision, so the double read back is the float nearest to -0.03 and
    // not -0.03 itself; both sides are compared as floats. Writing it again narrows it to the same
    // float, so the byte comparison still holds.
    QCOMPARE(float(h.cogZ), -0.03f);
    QVERIFY(h.tilted && !h.wakeRollUp && h.vlm1);
    QCOMPARE(back.polars[1]->alpha.size(), 2);

    const QByteArray second = writeAgain(back, spline, format);
    // The index serves the failure message alone. It stops at the end of the shorter file when one
    // is a prefix of the other.
    int at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    QVERIFY2(second == first, qPrintable(QString("first difference at byte %1 of %2").arg(at).arg(first.size())));
}

void TestProjectFile::operatingPointsOnlyWhenStored()
{
    Sample sample;
    Content back;
    QString error;
    QVERIFY(read(sample.write(6, false), back, error));
    QVERIFY(back.opps.isEmpty());
    QCOMPARE(back.polars.size(), 3);
}

void TestProjectFile::olderVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<double>("cogX");
    QTest::addColumn<double>("cogY");
    QTest::addColumn<double>("beta");
    QTest::addColumn<bool>("flags");
    // The version decides what the reader can know: flags are expected from 100009 on, beta from
    // 100012 and cogY from 100013. Below those versions the expected value is zero or false,
    // whatever the current header would hold.
    QTest::newRow("100006: second wing-polar section") << 100006 << 0.05 << 0.0 << 0.0 << false;
    QTest::newRow("100007: no template flags") << 100007 << 0.05 << 0.0 << 0.0 << false;
    QTest::newRow("100009: CoG in mm") << 100009 << 0.05 << 0.0 << 0.0 << true;
    QTest::newRow("100010: CoG in m") << 100010 << 50.0 << 0.0 << 0.0 << true;
    QTest::newRow("100011: bodies") << 100011 << 50.0 << 0.0 << 0.0 << true;
    QTest::newRow("100012: sideslip") << 100012 << 50.0 << 0.0 << 4.0 << true;
    QTest::newRow("100013: CoG x, y, z") << 100013 << 0.05 << 0.01 << 4.0 << true;
}

void TestProjectFile::olderVersions()
{
    QFETCH(int, version);
    QFETCH(double, cogX);
    QFETCH(double, cogY);
    QFETCH(double, beta);
    QFETCH(bool, flags);
    Sample sample;
    Content back;
    QString error;
    // The foil block stays at 100003 here, so that the project version is the one thing that
    // varies between rows.
    QVERIFY2(read(olderProject(version, 100003, sample.content), back, error), qPrintable(error));
    QCOMPARE(back.header.lengthUnit, 1);
    QCOMPARE(back.header.momentUnit, 1);
    QCOMPARE(back.header.polarType, WPolarType::FixedLift);
    QCOMPARE(back.header.method, AnalysisMethod::LLT);
    QVERIFY(qAbs(back.header.cogX - cogX) < 1e-6);
    QVERIFY(qAbs(back.header.cogY - cogY) < 1e-6);
    QCOMPARE(back.header.beta, beta);
    QVERIFY(!back.header.vlm1);
    QCOMPARE(back.header.tilted, flags);
    QCOMPARE(back.header.wakeRollUp, flags);
    QCOMPARE(back.foils.size(), 2);
    QCOMPARE(back.polars.size(), 3);
}

void TestProjectFile::oldFoilBlockGetsTransitionSuffix()
{
    Sample sample;
    // The record is written with 5, yet 9 is expected back: for a block of version 100000 the
    // reader sets the transition values itself and adds them to the polar's name.
    sample.content.polars[0]->nCrit = 5.0;
    Content back;
    QString error;
    QVERIFY2(read(olderProject(100010, 100000, sample.content), back, error), qPrintable(error));
    for (const Polar *p : back.polars) {
        QVERIFY2(p->polarName.endsWith("_N 9.0"), qPrintable(p->polarName));
        QCOMPARE(p->nCrit, 9.0);
        QCOMPARE(p->xtrForcedTop, 1.0);
    }
}

void TestProjectFile::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    Sample sample;
    const QByteArray good = sample.write(6);
    QByteArray newer = good;
    // Overwriting the first four bytes changes the version and nothing else, so the refusal can
    // come from that number alone.
    qToLittleEndian<qint32>(100015, newer.data());
    QTest::newRow("newer version") << newer << "newer version";
    QByteArray older = good;
    qToLittleEndian<qint32>(100005, older.data());
    QTest::newRow("older than read") << older << "not a project file";
    // Leading numbers of random or foreign files fit no format: they are not called newer or older.
    for (const qint32 v : {960606805, -7, 0, 99999, 200000}) {
        QByteArray foreign = good;
        qToLittleEndian<qint32>(v, foreign.data());
        QTest::newRow(qPrintable(QString("foreign %1").arg(v))) << foreign << "not a Plumo project file";
    }
    QByteArray wing = good;
    // Byte 88 is the first one after the header and holds the wing count. With 1 there, the reader
    // takes what follows, beginning with the zero count of wing polars, for a wing record.
    qToLittleEndian<qint32>(1, wing.data() + 88);
    QTest::newRow("a wing count with no wing record") << wing << "wing record";
    QByteArray negative = good;
    // Past the 88 bytes of header lie 12 for the counts of wings, wing polars and wing points and
    // 4 for the foil block version, so the foil count is at 104.
    qToLittleEndian<qint32>(-1, negative.data() + 88 + 12 + 4);
    QTest::newRow("negative foil count") << negative << "negative count";
    QTest::newRow("empty") << QByteArray() << "cut short";
}

void TestProjectFile::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Content back;
    QString error;
    QVERIFY(!read(bytes, back, error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestProjectFile::everyPrefixFailsCleanly()
{
    Sample sample;
    const QByteArray full = sample.write(6);
    int failures = 0;
    // The bound leaves out the full length on purpose, since that file must load, as the end of
    // the test checks. Content and message are made anew in each pass, so an old message cannot
    // stand in for a missing one.
    for (int n = 0; n < full.size(); ++n) {
        Content back;
        QString error;
        if (read(full.left(n), back, error)) QFAIL(qPrintable(QString("prefix of %1 bytes read as whole").arg(n)));
        QVERIFY(!error.isEmpty());
        ++failures;
    }
    QCOMPARE(failures, int(full.size()));
    Content back;
    QString error;
    QVERIFY(read(full, back, error));
}

void TestProjectFile::independentlyBuiltProjects_data()
{
    // Files put together from the layout alone (the fuzz seeds, built by a script).
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("foils");
    QTest::addColumn<int>("polars");
    QTest::newRow("empty") << "empty_100014.wpa" << true << 0 << 0;
    QTest::newRow("foils and a polar") << "foils_polar_100014.wpa" << true << 2 << 1;
    QTest::newRow("an operating point") << "opp_100014.wpa" << true << 1 << 1;
    QTest::newRow("100006") << "v100006.wpa" << true << 1 << 1;
    QTest::newRow("100009") << "v100009.wpa" << true << 1 << 0;
    QTest::newRow("100012") << "v100012.wpa" << true << 0 << 1;
    QTest::newRow("newer") << "newer_100015.wpa" << false << 0 << 0;
    // The wing section comes before the foil block, so nothing has been read when this file fails.
    // The cut file below fails in its last record, and its foil and polar are expected to be in
    // the content even so.
    QTest::newRow("a wing") << "wing_count.wpa" << false << 0 << 0;
    QTest::newRow("cut in the spline foil") << "cut.wpa" << false << 1 << 1;
}

void TestProjectFile::independentlyBuiltProjects()
{
    QFETCH(QString, file);
    QFETCH(bool, reads);
    QFETCH(int, foils);
    QFETCH(int, polars);
    QFile f(QStringLiteral(PLUMO_TEST_DATA "/../../../fuzz/project/corpus/project_file/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    Content back;
    QString error;
    QCOMPARE(read(f.readAll(), back, error), reads);
    QCOMPARE(int(back.foils.size()), foils);
    QCOMPARE(int(back.polars.size()), polars);
    if (file == "v100009.wpa") QVERIFY(qAbs(back.header.cogX - 0.1) < 1e-6); // stored in mm
    if (file == "opp_100014.wpa") QCOMPARE(back.opps.size(), 1);
}

void TestProjectFile::polarFileRoundTrip()
{
    Sample sample;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream ar(&buffer);
        SetUpStream(ar);
        // foils[1] is NACA 0009, so Eppler and its T4 polar must be missing from the result. The
        // foil count at byte 4, right after the block version, is therefore 1.
        WriteFoilData(ar, sample.content.foils[1], sample.content.foils, sample.content.polars, sample.content.opps,
                      true, 6);
    }
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData()), 100003);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 4), 1);

    Content back;
    QString error;
    QDataStream ar(bytes);
    SetUpStream(ar);
    QVERIFY2(ReadPolarFile(ar, back, error), qPrintable(error));
    // No entry begins with "O:", so no operating point comes back from a polar file. Re100k stands
    // before Re200k although the sample inserts them the other way round.
    QCOMPARE(names(back), QStringList({"F:NACA 0009", "P:NACA 0009/T1 Re100k", "P:NACA 0009/T1 Re200k"}));
    QCOMPARE(back.polars[0]->color, QColor(10, 20, 30));
}

void TestProjectFile::polarFileRefusals()
{
    Sample sample;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream ar(&buffer);
        SetUpStream(ar);
        WriteFoilData(ar, sample.content.foils[1], sample.content.foils, sample.content.polars, sample.content.opps,
                      true, 6);
    }
    QByteArray obsolete = bytes;
    qToLittleEndian<qint32>(99999, obsolete.data());
    // Three kinds of damage: a version below those read, an end missing its last 3 bytes, and a
    // file that stops after 30.
    for (const QByteArray &bad : {obsolete, bytes.left(bytes.size() - 3), bytes.left(30)}) {
        Content back;
        QString error;
        QDataStream ar(bad);
        SetUpStream(ar);
        QVERIFY(!ReadPolarFile(ar, back, error));
        QVERIFY(!error.isEmpty());
    }
    Content back;
    QString error;
    QDataStream ar(obsolete);
    SetUpStream(ar);
    ReadPolarFile(ar, back, error);
    QCOMPARE(error, QString("Obsolete format, cannot read"));

    // Random bytes named .plr are no polar file at all, rather than an obsolete one.
    for (const qint32 v : {-1, 0, 200000, 960606805}) {
        QByteArray foreign = bytes;
        qToLittleEndian<qint32>(v, foreign.data());
        QDataStream in(foreign);
        SetUpStream(in);
        Content none;
        // The message string still holds the text of the read before, so the exact comparison also
        // proves that each refusal writes its own.
        QVERIFY(!ReadPolarFile(in, none, error));
        QCOMPARE(error, QString("The file is not a Plumo polar file."));
    }
}

void TestProjectFile::seligFixtureReads()
{
    QFile file(PLUMO_TEST_DATA "/naca0012_selig.dat");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextStream in(&file);
    QString error;
    Foil *foil = ReadFoilFile(in, error);
    QVERIFY2(foil, qPrintable(error));
    QCOMPARE(foil->name, QString("NACA 0012 (analytic)"));
    const int n = 60;
    QCOMPARE(foil->nb, 2 * n + 1);
    QCOMPARE(foil->n, foil->nb);
    // The same analytic points as the script, to its 6 decimals.
    for (int k = 0; k < foil->nb; ++k) {
        // The contour runs from the trailing edge over the upper side to the nose and back below.
        // For n = 60, k = 0 gives i = 60 and x = 1, k = 60 gives i = 0 and x = 0, and k = 120
        // gives x = 1 again.
        const int i = k <= n ? n - k : k - n;
        const double x = 0.5 * (1 - std::cos(M_PI * i / n));
        // The thickness formula of the NACA four-digit series, where 0.6 is five times the
        // thickness of 0.12. At x = 1 the bracket leaves 0.0021, so the trailing edge stays open
        // with y = 0.00126 on either side.
        double y = 0.6 * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                          0.1015 * x * x * x * x);
        if (k > n) y = -y;
        QVERIFY(qAbs(foil->xb[k] - x) < 1e-6);
        QVERIFY(qAbs(foil->yb[k] - y) < 1e-6);
    }
    QVERIFY(qAbs(foil->maxThickness - 0.12) < 2e-3);
    delete foil;
}

void TestProjectFile::foilLayouts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");   // empty: refused
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("firstY");

    // Five points, upper side first. The accepted rows with five points describe this same shape,
    // which lets foilLayouts check one coordinate pair for them all.
    const QString contour = "1.0 0.0\n0.5 0.05\n0.0 0.0\n0.5 -0.05\n1.0 0.0\n";
    QTest::newRow("plain") << "foil\n" + contour << "foil" << 5 << 0.0;
    QTest::newRow("name trimmed, tabs, CRLF")
        << QString("  my foil \t\r\n1.0\t0.0\r\n0.5\t0.05\r\n0.0 0.0\r\n0.5 -0.05\r\n1.0 0.0\r\n") << "my foil" << 5
        << 0.0;
    QTest::newRow("leading blank lines, tab-only line")
        << "\n   \nfoil\n1.0 0.0\n\t\n0.5 0.05\n0.0 0.0\n0.5 -0.05\n1.0 0.0\n" << "foil" << 5 << 0.0;
    QTest::newRow("comments") << "foil # from the web\n1.0 0.0 # TE\n# upper side\n0.5 0.05\n0.0 0.0\n0.5 -0.05\n1.0 0.0\n"
                              << "foil" << 5 << 0.0;
    QTest::newRow("first line a point") << contour << "New Foil" << 5 << 0.0;
    QTest::newRow("lower side first is turned round")
        << "foil\n1.0 0.0\n0.5 -0.05\n0.0 0.0\n0.5 0.05\n1.0 0.0\n" << "foil" << 5 << 0.0;
    // A third and fourth number on a line are ignored, while the three numbers in a later row
    // count as a break in the list.
    QTest::newRow("four numbers are a point") << "foil\n1.0 0.0 3 4\n0.5 0.05\n0.0 0.0\n0.5 -0.05\n" << "foil" << 4
                                              << 0.0;
    QTest::newRow("trailing text ends the list") << "foil\n" + contour + "end of file\n" << "foil" << 5 << 0.0;
    QTest::newRow("Lednicer layout refused")
        << "foil\n3. 3.\n\n0.0 0.0\n0.5 0.05\n1.0 0.0\n\n0.0 0.0\n0.5 -0.05\n1.0 0.0\n" << QString() << 0 << 0.0;
    // Huge numbers first are no side counts (nor an integer overflow): a contour that far out is
    // no foil, and would not fit a project's single-precision record.
    QTest::newRow("huge first pair refused")
        << "foil\n3e86 2e86\n1.0 0.0\n0.5 0.05\n0.0 0.0\n0.5 -0.05\n1.0 0.0\n" << QString() << 0 << 0.0;
    // The first pair, 1000 and 0, must be taken as a point and not as the point counts of two
    // sides, unlike the 3 and 3 of the row for the Lednicer layout.
    QTest::newRow("millimetre coordinates")
        << "foil\n1000 0\n500 50\n0 0\n500 -50\n" << "foil" << 4 << 0.0;
    QTest::newRow("coordinate beyond a million refused")
        << "foil\n1.0 0.0\n0.5 1.5e6\n0.0 0.0\n0.5 -0.05\n1.0 0.0\n" << QString() << 0 << 0.0;
    QTest::newRow("points after a break refused") << "foil\n1.0 0.0\n0.5 0.05 0.3\n0.0 0.0\n" << QString() << 0 << 0.0;
    QTest::newRow("no points refused") << "foil\n" << QString() << 0 << 0.0;
    QTest::newRow("one point refused") << "foil\n0.5 0.1\n" << QString() << 0 << 0.0;
    QTest::newRow("two points refused") << "foil\n1.0 0.0\n0.0 0.0\n" << QString() << 0 << 0.0;
    QTest::newRow("one point three times refused") << "foil\n0.5 0.1\n0.5 0.1\n0.5 0.1\n" << QString() << 0 << 0.0;
    // Each of the five lines is doubled, giving ten points in which no segment between the two of
    // a pair has a length.
    QString twice = "foil\n";
    for (const QString &l : contour.split('\n', Qt::SkipEmptyParts)) twice += l + "\n" + l + "\n";
    QTest::newRow("every point written twice refused") << twice << QString() << 0 << 0.0;
    QTest::newRow("a point three times refused")
        << "foil\n1.0 0.0\n0.5 0.05\n0.5 0.05\n0.5 0.05\n0.0 0.0\n0.5 -0.05\n1.0 0.0\n" << QString() << 0 << 0.0;
    // A single repeat is a corner, and the foil keeps it.
    QTest::newRow("a corner kept") << "foil\n1.0 0.0\n0.5 0.05\n0.0 0.0\n0.0 0.0\n0.5 -0.05\n1.0 0.0\n" << "foil" << 6
                                   << 0.0;
    QTest::newRow("empty file refused") << "" << QString() << 0 << 0.0;
    QString many = "foil\n";
    for (int i = 0; i < 303; ++i) many += QString("%1 0.0\n").arg(1.0 - i / 303.0);
    QTest::newRow("303 points refused") << many << QString() << 0 << 0.0;
    QString most = "foil\n";
    // The points go round a unit circle, starting at (1, 0) and rising first, so the upper side
    // leads. The last one stops a step short of the start, and 302 is the largest count accepted.
    for (int i = 0; i < 302; ++i) most += QString("%1 %2\n").arg(std::cos(i * 2 * M_PI / 302)).arg(std::sin(i * 2 * M_PI / 302));
    QTest::newRow("302 points") << most << "foil" << 302 << 0.0;
}

void TestProjectFile::foilLayouts()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, points);
    QTextStream in(&text, QIODevice::ReadOnly);
    QString error;
    Foil *foil = ReadFoilFile(in, error);
    if (name.isEmpty()) {
        QVERIFY(!foil);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(foil, qPrintable(error));
    QCOMPARE(foil->name, name);
    QCOMPARE(foil->nb, points);
    // With the upper side first, point 1 is (0.5, 0.05) and point 2 the nose at x = 0. The row
    // that lists the lower side first passes only if the reader has reversed it.
    if (points == 5) {
        QCOMPARE(foil->yb[1], 0.05); // upper side first
        QCOMPARE(foil->xb[2], 0.0);
    }
    delete foil;
}

void TestProjectFile::mergeReplacesAndMatches()
{
    Sample project;
    Sample file;
    // The file's point replaces the project's at the same angle; a point of an unknown foil goes.
    file.content.opps[0]->cl = 0.77;
    auto *orphan = new OpPoint;
    orphan->foilName = "Nowhere";
    orphan->polarName = "P";
    file.content.opps << orphan;
    // The list holds plain pointers, so the foils are deleted before it is cleared. The merge then
    // has polars and points to bring but no foils, and has to match them to the foils of the
    // project.
    qDeleteAll(file.content.foils);
    file.content.foils.clear();

    Target target;
    // The target holds the addresses of the project's own lists, and the two callbacks insert into
    // those same lists, so the merge sees at once what it has added.
    target.foils = &project.content.foils;
    target.polars = &project.content.polars;
    target.opps = &project.content.opps;
    target.addFoil = [&](Foil *f) {
        InsertFoil(project.content.foils, project.content.polars, project.content.opps, f);
        return f;
    };
    target.addPolar = [&](Polar *p) {
        InsertPolar(project.content.polars, p);
        return p;
    };
    const QStringList before = names(project.content);
    MergeFoilBlock(file.content, target);
    // Seven names before, from two foils, three polars and two points, and seven after: equal
    // polars and points were replaced and the orphan left out.
    QCOMPARE(names(project.content).size(), before.size());
    QCOMPARE(project.content.opps.last()->cl, 0.0);
    bool found = false;
    for (const OpPoint *o : project.content.opps) found = found || o->cl == 0.77;
    QVERIFY(found);
    // The merge takes the objects over, so the source lists must end empty, or two lists would
    // hold the same pointers.
    QVERIFY(file.content.opps.isEmpty() && file.content.polars.isEmpty());
}

// The moc output is included below because the class with Q_OBJECT is defined in a .cpp file;
// without it the test does not link.
QTEST_MAIN(TestProjectFile)
#include "test_projectfile.moc"
