// Projects that hold wings, bodies, planes, wing polars and their points: round trips in both
// archive formats, hand-built files of older versions, the gates of the reader, refusals and
// the store rules the reader enters objects through.

#include "project/Project.h"
#include "project/ProjectFile.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foil/SplineFoil.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QVariant>
#include <QtEndian>

#include <cmath>
#include <limits>

using namespace ProjectFile;

namespace {

// The point refers to its wing by name, and the reader looks that wing up, so the wing must be in
// the same project under this name. Method 2 gets four panels and other methods none. The span
// positions 0, 0.25, 0.5 and 0.75 and the pressure -0.5 are exact in a float and come back
// unchanged.
WOpp *MakeWOpp(const Wing &wing, const QString &polar, int method, int type, double alpha)
{
    auto *o = new WOpp;
    o->WingName = wing.name;
    o->PolarName = polar;
    o->Method = AnalysisMethod(method);
    o->PolarType = WPolarType(type);
    o->Alpha = alpha;
    o->QInf = 10;
    o->MAC = wing.MAC;
    o->StationCount = 3;
    o->PanelCount = method == 2 ? 4 : 0;
    o->CL = 0.1 * alpha;
    for (int i = 0; i < 4; ++i) {
        o->SpanPos[i] = 0.25f * float(i);
        o->Cp[i] = -0.5f;
    }
    o->EigenValue[0] = {-0.5, 1.0};
    return o;
}

// Angle, speed and control value all grow from point to point: 0, 1, 2 degrees, speeds 10, 11, 12
// and controls 0, 0.5, 1. The three points thus stay distinct whichever of these values the polar
// type sorts by, and PointCount is 3.
WPolar *MakePolar(const QString &object, const QString &name, AnalysisMethod method, WPolarType type)
{
    auto *p = new WPolar;
    p->ufoName = object;
    p->polarName = name;
    p->analysisMethod = method;
    p->polarType = type;
    p->refArea = 0.5;
    p->refChord = 0.25;
    p->refSpan = 2;
    for (int i = 0; i < 3; ++i) {
        WOpp o;
        o.Alpha = i;
        o.QInf = 10 + i;
        o.Ctrl = 0.5 * i;
        o.CL = 0.1 * i;
        o.ICD = 0.01;
        o.EigenValue[0] = {-0.5, 1.0 + i};
        p->AddWOpp(o);
    }
    return p;
}

// Two wings, a body, a plane with body, elevator and fin, polars of every method and type with
// points, wing and plane points.
void Fill(PlaneSide &side)
{
    // The objects are allocated one by one and handed to the lists as plain pointers. The tests
    // address them by index, such as wpolars[3] for the stability polar of the plane, so new
    // objects belong at the end.
    auto *a = new Wing;
    a->name = "Wing A";
    auto *b = new Wing;
    b->name = "Wing B";
    b->AppendSectionValues(0.08, 0.0, 1.5, 1.0, 0.1, 19, 13, 0, 0, QString(), QString());
    b->ComputeGeometry();
    side.wings = {a, b};
    auto *body = new Body;
    body->name = "Fuselage";
    side.bodies = {body};
    auto *plane = new Plane;
    plane->PlaneName = "Glider";
    // The plane and the list of bodies hold the same Body. roundTrip checks that this sharing is
    // restored on reading, where the file can carry no pointer.
    plane->SetBody(body);
    plane->HasBody = true;
    plane->HasElevator = plane->HasFin = true;
    side.planes = {plane};

    side.wpolars = {MakePolar("Wing A", "T1 LLT", WPolar::LLT, WPolar::FixedSpeed),
                    MakePolar("Wing A", "T2 VLM", WPolar::Panels, WPolar::FixedLift),
                    MakePolar("Wing B", "T4 panels", WPolar::Panels, WPolar::FixedAngle),
                    MakePolar("Glider", "T7 stability", WPolar::Panels, WPolar::Stability)};
    // Two panel polars differ in this flag alone among their surface settings, so thin and thick
    // surfaces both pass through the file.
    side.wpolars[1]->thinSurfaces = true;
    side.wpolars[2]->thinSurfaces = false;
    side.wopps = {MakeWOpp(*a, "T1 LLT", 0, 0, 2), MakeWOpp(*a, "T2 VLM", 2, 1, 3), MakeWOpp(*b, "T4 panels", 2, 3, 4)};

    auto *popp = new PlaneOpp;
    popp->PlaneName = "Glider";
    popp->PolarName = "T7 stability";
    popp->PolarType = WPolarType::Stability;
    popp->Alpha = 1.5;
    popp->PanelCount = 5;
    // The last of the five panels gets a value, so a record that stopped one panel early would
    // lose it.
    popp->Cp[4] = 0.25f;
    // Index 1, the second wing, is left out because the plane has none. The record therefore has a
    // gap between the main wing at 0 and the elevator at 2, which the reader has to keep.
    for (int k = 0; k < 4; ++k) popp->HasWing[k] = k != 1;
    popp->WingOpp[0].WingName = "Wing";
    // The plane point's own Ctrl is not set here. roundTrip expects 0.25 in it after reading
    // format 6, so the reader takes it from the main wing's point.
    popp->WingOpp[0].Ctrl = 0.25;
    popp->WingOpp[2].WingName = "Elevator";
    popp->WingOpp[3].WingName = "Fin";
    side.popps = {popp};
}

// The foil lists are empty and the header is a default one, so the bytes depend on the plane side,
// the format and the choice to store points. Two calls with equal content have to give equal
// bytes, which the round trips rely on.
QByteArray Write(const PlaneSide &side, int format, bool storeWOpps = true)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream ar(&buffer);
    SetUpStream(ar);
    SplineFoil spline;
    spline.Reset();
    WriteProject(ar, Header(), {}, {}, {}, true, &spline, format, &side, storeWOpps);
    return bytes;
}

bool Read(const QByteArray &bytes, Content &content, QString &error)
{
    QDataStream ar(bytes);
    SetUpStream(ar);
    SplineFoil spline;
    return ReadProject(ar, content, &spline, error);
}

// Each section is a count followed by that many records, with no length in between. The reader can
// find the next section only by reading each record to its exact end.
template <class Record> void Put(QDataStream &ar, const QList<Record *> &records, int format)
{
    ar << qint32(records.size());
    for (Record *r : records) r->Serialize(ar, true, format);
}

// A project file of an older version, laid out section by section.
QByteArray OldFile(int version, const PlaneSide &side, const QList<WPolar *> &secondPolars = {},
                   const QByteArray &extraPolar = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream ar(&buffer);
    SetUpStream(ar);
    // The header is written by hand, since WriteProject produces the current version only through
    // its own layout. The 80 is the centre of gravity: 0.08 m for a version below 100010, where it
    // means millimetres, and 80 m from there on.
    ar << qint32(version);
    for (int unit : {3, 3, 1, 0, 0, 0}) ar << qint32(unit);
    ar << qint32(1) << 1.0f << 10.0f << 80.0f;
    if (version >= 100013) ar << 0.0f << 0.0f;
    ar << 1.225f << 1.5e-5f << 0.0f;
    if (version > 100011) ar << 0.0f;
    ar << qint32(1) << qint32(1) << qint32(123);
    if (version > 100007) ar << qint32(0) << qint32(0);
    Put(ar, side.wings, 6);
    // The count includes the extra record, which is already serialized and goes in after the
    // ordinary polars. This lets readerGates place a patched or very old record in an otherwise
    // normal file.
    ar << qint32(side.wpolars.size() + (extraPolar.isEmpty() ? 0 : 1));
    for (WPolar *p : side.wpolars) p->Serialize(ar, true, 6);
    // writeRawData copies the bytes as they are. The stream operator for a QByteArray would put a
    // length in front, and the reader would take that for the start of a polar.
    ar.writeRawData(extraPolar.constData(), int(extraPolar.size()));
    Put(ar, side.wopps, 6);
    // The foil block: its version and zero counts for foils, polars and operating points.
    ar << qint32(100003) << qint32(0) << qint32(0) << qint32(0);
    if (version > 100010) Put(ar, side.bodies, 6);
    Put(ar, side.planes, 6);
    // Version 100006 alone has this second list of wing polars. For other versions secondPolars is
    // ignored, which is why olderVersions may pass it in each row.
    if (version == 100006) Put(ar, secondPolars, 6);
    Put(ar, side.popps, 6);
    SplineFoil spline;
    spline.Reset();
    spline.Serialize(ar, true);
    return bytes;
}

// Every setting of a wing polar, one "name=value" entry each, so that a comparison names what
// changed; numbers to the float precision the record keeps. The results are compared elsewhere.
QStringList SettingsOf(const WPolar &p)
{
    QStringList s;
    const auto add = [&s](const char *name, const QVariant &v) {
        // Nine significant digits are enough to tell any two floats apart, so equal text means
        // equal stored values, and a double is narrowed first because the record keeps no more.
        // Other types go through toString.
        s << QString("%1=%2").arg(name, v.typeId() == QMetaType::Double ? QString::number(v.toFloat(), 'g', 9)
                                                                        : v.toString());
    };
    add("ufoName", p.ufoName);
    add("polarName", p.polarName);
    add("polarType", int(p.polarType));
    add("analysisMethod", int(p.analysisMethod));
    add("vlm1", p.vlm1);
    add("thinSurfaces", p.thinSurfaces);
    add("tiltedGeometry", p.tiltedGeometry);
    add("dirichlet", p.dirichlet);
    add("viscous", p.viscous);
    add("groundEffect", p.groundEffect);
    add("groundHeight", p.groundHeight);
    add("wakeRollUp", p.wakeRollUp);
    add("ignoreBodyPanels", p.ignoreBodyPanels);
    add("wakePanelCount", p.wakePanelCount);
    add("wakeLengthFactor", p.wakeLengthFactor);
    add("wakePanelFactor", p.wakePanelFactor);
    add("visible", p.visible);
    add("showPoints", p.showPoints);
    add("style", p.style);
    add("width", p.width);
    add("color", p.color.name(QColor::HexArgb));
    add("QInf", p.QInf);
    add("mass", p.mass);
    add("alpha", p.alpha);
    add("beta", p.beta);
    add("bankAngle", p.bankAngle);
    add("CoG.x", p.CoG.x);
    add("CoG.y", p.CoG.y);
    add("CoG.z", p.CoG.z);
    add("density", p.density);
    add("viscosity", p.viscosity);
    add("refDimensions", p.refDimensions);
    add("refArea", p.refArea);
    add("refChord", p.refChord);
    add("refSpan", p.refSpan);
    add("controlCount", p.controlCount);
    // Gains beyond controlCount are left out of the comparison, since the count decides which of
    // them mean something.
    for (int i = 0; i < p.controlCount; ++i) add("gain", p.controlGains[i]);
    add("usePlaneInertia", p.usePlaneInertia);
    add("Ixx", p.Ixx);
    add("Iyy", p.Iyy);
    add("Izz", p.Izz);
    add("Ixz", p.Ixz);
    return s;
}

} // namespace

// Each test fills its own Content or Project and leaves nothing for the next, so single tests can
// be run alone.
class TestProjectPlanes : public QObject
{
    Q_OBJECT

private slots:
    // An empty handler replaces whatever was installed before.
    void initTestCase() { WarningSink::setHandler({}); }
    void roundTrip_data();
    void roundTrip();
    void everySettingSurvives_data();
    void everySettingSurvives();
    void withoutStoredPoints();
    void olderVersions_data();
    void olderVersions();
    void readerGates();
    void pointWithoutWing();
    void prefixesFailOrLoad();
    void damagedObjectsRefused_data();
    void damagedObjectsRefused();
    void storeRules();
    void loadedPointsMatch_data();
    void loadedPointsMatch();
    void projectKeepsWhatItReads();
    void controlLayoutFollowsTheGeometry();
    void insertedObjectsAreTheirGeometry();
    void oneObjectAsProject();
};

void TestProjectPlanes::roundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("current") << 6;
    QTest::newRow("older") << 5;
}

void TestProjectPlanes::roundTrip()
{
    QFETCH(int, format);
    Content source;
    Fill(source.planeSide);
    const QByteArray first = Write(source.planeSide, format);
    Content read;
    QString error;
    QVERIFY2(Read(first, read, error), qPrintable(error));
    const PlaneSide &s = read.planeSide;
    QCOMPARE(s.wings.size(), 2);
    QCOMPARE(s.wings[1]->name, QString("Wing B"));
    QCOMPARE(s.bodies.size(), 1);
    QCOMPARE(s.planes.size(), 1);
    // Pointer equality, not equal names: the plane must refer to the very body that the list
    // holds, or an edit of one would miss the other.
    QCOMPARE(s.planes[0]->PlaneBody, s.bodies[0]);
    QCOMPARE(s.wpolars.size(), 4);
    QCOMPARE(s.wpolars[3]->PointCount(), 3);
    QCOMPARE(s.wopps.size(), 3);
    // The mean chord is written with the point and computed anew for the wing, so this ties the
    // third point to Wing B and not to the wing before it.
    QCOMPARE(s.wopps[2]->MAC, s.wings[1]->MAC);
    QCOMPARE(s.popps.size(), 1);
    // The older wing point record holds no control value.
    QCOMPARE(s.popps[0]->Ctrl, format > 5 ? 0.25 : 0.0);
    QCOMPARE(s.popps[0]->WingOpp[3].WingName, QString("Fin"));
    // The objects just read are written in the same format. A field that the reader drops or
    // alters shows up here even where no check above names it.
    const QByteArray second = Write(s, format);
    qsizetype at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    QVERIFY2(second == first, qPrintable(QString("first difference at byte %1 of %2").arg(at).arg(first.size())));
}

void TestProjectPlanes::everySettingSurvives_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("method"); // 0 lifting line, 1 horseshoes, 2 rings, 3 thick panels
    QTest::addColumn<bool>("flipped"); // every flag away from its default, or left as made
    // Twelve pairs of type and method, each as made and flipped, give 24 rows. The method number
    // here is finer than AnalysisMethod: 1, 2 and 3 are all Panels and differ in thinSurfaces and
    // vlm1.
    const struct { const char *name; WPolarType type; int method; } kinds[] = {
        {"T1 LLT", WPolar::FixedSpeed, 0}, {"T1 VLM1", WPolar::FixedSpeed, 1}, {"T1 VLM2", WPolar::FixedSpeed, 2},
        {"T1 panels", WPolar::FixedSpeed, 3}, {"T2 LLT", WPolar::FixedLift, 0}, {"T2 VLM1", WPolar::FixedLift, 1},
        {"T2 VLM2", WPolar::FixedLift, 2}, {"T4 VLM2", WPolar::FixedAngle, 2}, {"T4 panels", WPolar::FixedAngle, 3},
        {"T7 VLM1", WPolar::Stability, 1}, {"T7 VLM2", WPolar::Stability, 2}, {"T7 panels", WPolar::Stability, 3}};
    for (const auto &k : kinds) {
        QTest::newRow(qPrintable(QString(k.name) + " as made")) << int(k.type) << k.method << false;
        QTest::newRow(qPrintable(QString(k.name) + " flipped")) << int(k.type) << k.method << true;
    }
}

void TestProjectPlanes::everySettingSurvives()
{
    QFETCH(int, type);
    QFETCH(int, method);
    QFETCH(bool, flipped);
    Content source;
    Fill(source.planeSide);
    WPolar *p = MakePolar("Glider", "T-kept", method == 0 ? WPolar::LLT : WPolar::Panels, WPolarType(type));
    // Number 1 becomes thin surfaces with vlm1 on, 2 thin with vlm1 off, and 3 thick surfaces.
    // Lifting line and thick panels start with vlm1 on, so the flipped rows can turn it off and
    // show that the flag is kept as stored.
    p->thinSurfaces = method == 1 || method == 2;
    p->vlm1 = method != 2;
    if (flipped) {
        // Values a float holds exactly, every flag the other way round; the lattice flag too
        // where it does not act.
        if (method == 0 || method == 3) p->vlm1 = false;
        p->tiltedGeometry = true;
        p->dirichlet = false;
        p->viscous = false;
        p->groundEffect = true;
        p->groundHeight = 0.375;
        // Rolled-up wakes are set for thick panels alone, so for the other methods this flag keeps
        // the value false even in a flipped row.
        p->wakeRollUp = method == 3;
        p->ignoreBodyPanels = true;
        p->wakePanelCount = 7;
        p->wakeLengthFactor = 25.0;
        p->wakePanelFactor = 1.25;
        p->visible = false;
        p->showPoints = true;
        p->style = 2;
        p->width = 3;
        p->color = QColor(12, 34, 56);
        p->QInf = 12.5;
        p->mass = 1.75;
        p->alpha = 2.5;
        p->beta = -4.0;
        // The bank angle is set for stability polars only; the other types are written with 0.
        p->bankAngle = WPolarType(type) == WPolar::Stability ? 15.0 : 0.0;
        p->CoG = Vector3d(0.0625, -0.125, 0.03125);
        p->density = 1.125;
        // Two to the power of -16, about 1.526e-5, lies near the viscosity of air and is exact in
        // a float, which 1.5e-5 is not.
        p->viscosity = std::ldexp(1.0, -16);
        p->refDimensions = 2;
        p->refArea = 0.5;
        p->refChord = 0.25;
        p->refSpan = 2.5;
        p->controlCount = 3;
        p->controlGains[0] = 1.5;
        p->controlGains[1] = -0.5;
        p->controlGains[2] = 4.0;
        p->usePlaneInertia = false;
        p->Ixx = 0.125, p->Iyy = 0.25, p->Izz = 0.375, p->Ixz = -0.0625;
    }
    source.planeSide.wpolars.append(p);
    // The settings are listed before writing, so a change that the writer made to the polar itself
    // would show as a difference too.
    const QStringList written = SettingsOf(*p);

    Content read;
    QString error;
    QVERIFY2(Read(Write(source.planeSide, 6), read, error), qPrintable(error));
    // The polar is found by its name, so the check does not depend on where the reader places it
    // among the five.
    const WPolar *back = nullptr;
    for (const WPolar *q : read.planeSide.wpolars)
        if (q->polarName == "T-kept") back = q;
    QVERIFY(back);
    QCOMPARE(SettingsOf(*back), written);
    QCOMPARE(back->PointCount(), p->PointCount());

    // Read and written again, the file is the same.
    QCOMPARE(Write(read.planeSide, 6), Write(source.planeSide, 6));
}

void TestProjectPlanes::withoutStoredPoints()
{
    Content source;
    Fill(source.planeSide);
    Content read;
    QString error;
    // Leaving the points out must still write their sections with a count of zero, or the sections
    // after them could not be read. The polars keep their own results and are not affected.
    QVERIFY(Read(Write(source.planeSide, 6, false), read, error));
    QCOMPARE(read.planeSide.wopps.size(), 0);
    QCOMPARE(read.planeSide.popps.size(), 0);
    QCOMPARE(read.planeSide.wpolars.size(), 4);
}

void TestProjectPlanes::olderVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("bodies");
    QTest::addColumn<int>("polars");
    // Five polars are the four from Fill and the one in the second section; both lists end up in
    // one.
    QTest::newRow("100006, second polar section") << 100006 << 0 << 5;
    QTest::newRow("100010, no bodies") << 100010 << 0 << 4;
    QTest::newRow("100011, bodies") << 100011 << 1 << 4;
}

void TestProjectPlanes::olderVersions()
{
    QFETCH(int, version);
    QFETCH(int, bodies);
    QFETCH(int, polars);
    Content source;
    Fill(source.planeSide);
    PlaneSide &side = source.planeSide;
    if (version < 100011) {
        // Versions below 100011 have no section for bodies, so a plane that still named Fuselage
        // would refer to something the file does not hold.
        for (Plane *p : side.planes) p->SetBody(nullptr);
    }
    // OldFile serializes the polar at once and keeps no pointer to it, so it can be deleted as
    // soon as the bytes exist.
    WPolar *second = MakePolar("Glider", "second", WPolar::LLT, WPolar::FixedSpeed);
    const QByteArray bytes = OldFile(version, side, {second});
    delete second;
    Content read;
    QString error;
    QVERIFY2(Read(bytes, read, error), qPrintable(error));
    QCOMPARE(read.planeSide.wings.size(), 2);
    QCOMPARE(read.planeSide.bodies.size(), bodies);
    QCOMPARE(read.planeSide.wpolars.size(), polars);
    QCOMPARE(read.planeSide.planes.size(), 1);
    QCOMPARE(read.planeSide.popps.size(), 1);
    // The header of files before 100010 held the centre of gravity in millimetres.
    QVERIFY(std::abs(read.header.cogX - (version < 100010 ? 0.08 : 80.0)) < 1e-6);
}

void TestProjectPlanes::readerGates()
{
    Content source;
    Fill(source.planeSide);
    // A panel stability polar of a record before 1025 ran on horseshoes whatever its flag said,
    // and reads as VLM1; one of record version 1020 is dropped.
    source.planeSide.wpolars[3]->vlm1 = false;
    QByteArray ring1024;
    {
        QBuffer buffer(&ring1024);
        buffer.open(QIODevice::WriteOnly);
        QDataStream ar(&buffer);
        SetUpStream(ar);
        source.planeSide.wpolars[3]->Serialize(ar, true, 6);
    }
    QCOMPARE(qFromLittleEndian<qint32>(ring1024.constData()), WPolar::ExtendedRecordVersion);
    // The record version is the first number of the record, as the line above verifies. Changing
    // it makes the reader treat the record as one of the older kind, while its vlm1 flag still
    // says off.
    qToLittleEndian<qint32>(WPolar::RecordVersion, ring1024.data());
    // The stability polar now exists only as bytes, and removing it keeps the two reads below from
    // meeting it twice. With the extra record the first file has four polars again.
    delete source.planeSide.wpolars.takeLast();
    QFile file(QStringLiteral(PLUMO_TEST_DATA "/../../plane/data/wpolar_1020.bin"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stability1020 = file.readAll();
    Content read;
    QString error;
    QVERIFY2(Read(OldFile(100014, source.planeSide, {}, ring1024), read, error), qPrintable(error));
    QCOMPARE(read.planeSide.wpolars.size(), 4);
    QCOMPARE(read.planeSide.wpolars[3]->polarName, QString("T7 stability"));
    QVERIFY(read.planeSide.wpolars[3]->vlm1);
    Content without1020;
    QVERIFY2(Read(OldFile(100014, source.planeSide, {}, stability1020), without1020, error), qPrintable(error));
    // The file announces four polars and three are kept. The dropped record must still be read to
    // its end, because the wing points come right after it and the whole read is expected to
    // succeed.
    QCOMPARE(without1020.planeSide.wpolars.size(), 3);
    for (const WPolar *p : without1020.planeSide.wpolars) QVERIFY(p->polarFormat != 1020);
}

void TestProjectPlanes::pointWithoutWing()
{
    Content source;
    Fill(source.planeSide);
    // The first point still has its wing, so exactly one point is read before this one stops the
    // reader.
    source.planeSide.wopps[1]->WingName = "Missing";
    Content read;
    QString error;
    QVERIFY(!Read(Write(source.planeSide, 6), read, error));
    QVERIFY(error.contains("Missing"));
    // What came before the point stays in the content.
    QCOMPARE(read.planeSide.wings.size(), 2);
    QCOMPARE(read.planeSide.wpolars.size(), 4);
    QCOMPARE(read.planeSide.wopps.size(), 1);
}

void TestProjectPlanes::prefixesFailOrLoad()
{
    Content source;
    Fill(source.planeSide);
    const QByteArray bytes = Write(source.planeSide, 6);
    // Every cut point would take minutes; a prime stride meets every kind of field.
    for (qsizetype n = 0; n < bytes.size(); n += (n < 64 || n > bytes.size() - 64) ? 1 : 97) {
        Content read;
        QString error;
        QVERIFY2(!Read(bytes.left(n), read, error), qPrintable(QString::number(n)));
        QVERIFY(!error.isEmpty());
    }
}

// One value per kind of damage. The rows carry it as an int, so that the enum needs no
// registration with Qt's type system, and the test casts it back for its switch. A new kind needs
// a case there and a row in the data.
enum Damage {
    WingWithoutSpan, ElevatorWithoutSpan, FramePanelsMax, InfiniteFramePoint, HugeNurbsGrid, WOppWidthMax,
    PlaneOppStyleNegative, WPolarWidth11, InfiniteElevatorPosition, NaNPlaneMass, ElevatorFarAway, HugeChord
};

void TestProjectPlanes::damagedObjectsRefused_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("list");    // the list the damaged object would enter
    QTest::addColumn<int>("kept");        // its objects read before the damaged one
    QTest::addColumn<QString>("message"); // a part of the message
    // The file is read section by section and each damaged object is the first of its list, so the
    // expected number kept is 0 in each row.
    QTest::newRow("wing whose tip lies at its root") << int(WingWithoutSpan) << "wings" << 0 << "\"Wing A\" of the file has no span";
    QTest::newRow("plane whose elevator has no span") << int(ElevatorWithoutSpan) << "planes" << 0 << "has no span";
    QTest::newRow("body: INT_MAX panels in a frame interval") << int(FramePanelsMax) << "bodies" << 0 << "body record";
    QTest::newRow("body: infinite frame point") << int(InfiniteFramePoint) << "bodies" << 0 << "not finite or out of range";
    QTest::newRow("body: a million NURBS panels") << int(HugeNurbsGrid) << "bodies" << 0 << "body record";
    QTest::newRow("wing point: line width INT_MAX") << int(WOppWidthMax) << "wopps" << 0 << "wing operating point";
    QTest::newRow("plane point: line style -1") << int(PlaneOppStyleNegative) << "popps" << 0 << "plane operating point";
    QTest::newRow("wing polar: line width 11") << int(WPolarWidth11) << "wpolars" << 0 << "wing polar";
    QTest::newRow("plane: elevator at x = inf") << int(InfiniteElevatorPosition) << "planes" << 0 << "not finite or out of range";
    QTest::newRow("plane: elevator 2000 km behind") << int(ElevatorFarAway) << "planes" << 0 << "out of range";
    QTest::newRow("wing: chord of 2000 km") << int(HugeChord) << "wings" << 0 << "wing record";
    QTest::newRow("plane: point mass at NaN") << int(NaNPlaneMass) << "planes" << 0 << "not finite or out of range";
}

// Each damaged object is refused with a message; nothing of it, and nothing after it, enters.
void TestProjectPlanes::damagedObjectsRefused()
{
    QFETCH(int, damage);
    QFETCH(QString, list);
    QFETCH(int, kept);
    QFETCH(QString, message);
    Content source;
    PlaneSide &side = source.planeSide;
    Fill(side);
    constexpr double inf = std::numeric_limits<double>::infinity();
    switch (Damage(damage)) {
    // A tiny negative number rather than 0, so that a test for exactly zero span would let this
    // wing through. The elevator below has the plain zero.
    case WingWithoutSpan: side.wings[0]->sections[1]->yPosition = -8.4e-23; break;
    case ElevatorWithoutSpan: side.planes[0]->Elevator.sections[1]->yPosition = 0.0; break;
    case FramePanelsMax: side.bodies[0]->xPanels[0] = std::numeric_limits<int>::max(); break;
    case InfiniteFramePoint: side.bodies[0]->GetFrame(1)->points[1].z = -inf; break;
    case HugeNurbsGrid: side.bodies[0]->nxPanels = 1000000; break;
    case WOppWidthMax: side.wopps[0]->Width = std::numeric_limits<int>::max(); break;
    case PlaneOppStyleNegative: side.popps[0]->Style = -1; break;
    case WPolarWidth11: side.wpolars[0]->width = 11; break;
    case InfiniteElevatorPosition: side.planes[0]->WingLEPos[Plane::ElevatorIndex].x = inf; break;
    // Lengths are in metres, so 2.0e6 is 2000 km: finite, yet beyond the range the reader accepts.
    // The same value is used for the chord.
    case ElevatorFarAway: side.planes[0]->WingLEPos[Plane::ElevatorIndex].x = 2.0e6; break;
    case HugeChord: side.wings[0]->sections[0]->chord = 2.0e6; break;
    case NaNPlaneMass:
        // Value, position and tag are three parallel lists, so they are given one entry each;
        // otherwise the mass list itself would be inconsistent and not just its position.
        side.planes[0]->MassValues = {0.1};
        side.planes[0]->MassPositions = {Vector3d(std::nan(""), 0.0, 0.0)};
        side.planes[0]->MassTags = {QStringLiteral("lead")};
        break;
    }
    const QByteArray bytes = Write(side, 6);
    Content read;
    QString error;
    QVERIFY(!Read(bytes, read, error));
    QVERIFY2(error.contains(message), qPrintable(error));
    const PlaneSide &r = read.planeSide;
    // The map turns the list name of the row into a size, so that one comparison serves all six
    // lists. A misspelt name would give 0 and match without checking anything.
    const QMap<QString, qsizetype> sizes{{"wings", r.wings.size()},     {"bodies", r.bodies.size()},
                                         {"planes", r.planes.size()},   {"wpolars", r.wpolars.size()},
                                         {"wopps", r.wopps.size()},     {"popps", r.popps.size()}};
    QCOMPARE(sizes.value(list), qsizetype(kept));

    // A project that reads the file keeps its own objects; a wing refused first brings nothing.
    Project project;
    // This wing is in the project before the failed read, which must leave it there. For the
    // damaged wing the count stays 1 because wings are the first section; for other damage,
    // objects read earlier in the file may have been added.
    auto *own = new Wing;
    own->name = "Own";
    QVERIFY(project.InsertWing(own));
    Header header;
    QDataStream ar(bytes);
    SetUpStream(ar);
    QVERIFY(!project.ReadProject(ar, header, nullptr, error));
    QVERIFY(project.FindWing("Own"));
    if (damage == WingWithoutSpan) QCOMPARE(project.wings().size(), 1);

    // Seeds for the project readers' fuzz targets.
    const QString seeds = qEnvironmentVariable("PLUMO_WRITE_PROJECT_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(seeds);
        // Runs of characters other than letters and digits become one underscore, which makes a
        // usable file name: "wing polar: line width 11" is written as
        // damaged_wing_polar_line_width_11.wpa.
        QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        QFile file(QDir(seeds).filePath(QStringLiteral("damaged_%1.wpa").arg(tag)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

void TestProjectPlanes::storeRules()
{
    Project project;
    auto *w1 = new Wing;
    w1->name = "beta";
    auto *w2 = new Wing;
    w2->name = "Alpha";
    auto *w3 = new Wing;
    w3->name = "beta";
    QCOMPARE(project.InsertWing(w1), w1);
    QCOMPARE(project.InsertWing(w2), w2);
    QCOMPARE(project.InsertWing(w3), w3);
    QCOMPARE(w3->name, QString("beta (2)"));
    QCOMPARE(project.wings(), (QList<Wing *>{w2, w1, w3}));
    // With a callback that declines, a wing of a taken name is turned away and null returned,
    // where without a callback it got "beta (2)". The callback stays set for the rest of the test,
    // yet polars and planes below still get a number by themselves.
    project.askNewName = [](QString &) { return false; };
    auto *refused = new Wing;
    refused->name = "Alpha";
    QCOMPARE(project.InsertWing(refused), nullptr);
    QCOMPARE(project.wings().size(), 3);

    QCOMPARE(project.InsertWPolar(MakePolar("beta", "T1", WPolar::LLT, WPolar::FixedSpeed))->polarName, QString("T1"));
    QCOMPARE(project.InsertWPolar(MakePolar("beta", "T1", WPolar::LLT, WPolar::FixedSpeed))->polarName, QString("T1 (2)"));
    // A polar name has to be unique within one object only, so T1 stays T1 under Alpha although
    // beta has one. The list is sorted by object first, which puts this polar at the front.
    QCOMPARE(project.InsertWPolar(MakePolar("Alpha", "T1", WPolar::LLT, WPolar::FixedSpeed))->ufoName, QString("Alpha"));
    QCOMPARE(project.wpolars().first()->ufoName, QString("Alpha"));

    // Stability points of one polar are the same point only at the same control value.
    WOpp *a = MakeWOpp(*w1, "T7", 2, 4, 3);
    WOpp *b = MakeWOpp(*w1, "T7", 2, 4, 3);
    b->Ctrl = 1;
    // This point has another angle than the first, 5 instead of 3, but the same control value of
    // 0. It therefore takes the place of a, which must not be used after the insertion, and the
    // list holds b at 1 and then c at 0.
    WOpp *c = MakeWOpp(*w1, "T7", 2, 4, 5);
    project.InsertWOpp(a);
    project.InsertWOpp(b);
    project.InsertWOpp(c);
    // Points of one polar stand in decreasing key order.
    QCOMPARE(project.wopps(), (QList<WOpp *>{b, c}));

    auto *old = new Plane;
    old->PlaneName = "P";
    project.InsertPlane(old);
    project.InsertWPolar(MakePolar("P", "T1", WPolar::LLT, WPolar::FixedSpeed));
    auto *popp = new PlaneOpp;
    popp->PlaneName = "P";
    project.AddPOpp(popp);
    auto *replacement = new Plane;
    replacement->PlaneName = "P";
    project.InsertPlane(replacement);
    // Reading or merging never deletes a plane already there: the newcomer takes another name.
    QCOMPARE(project.FindPlane("P"), old);
    QCOMPARE(replacement->PlaneName, QString("P (2)"));
    QCOMPARE(project.popps().size(), 1);
    // Two polars of beta, one of Alpha and one of P: the polar of the plane is kept, as is its
    // point, since the plane they belong to was not replaced.
    QCOMPARE(project.wpolars().size(), 4);

    // Planes stand in character-code order.
    for (const char *name : {"alpha", "Charlie", "Bravo"}) {
        auto *p = new Plane;
        p->PlaneName = name;
        project.InsertPlane(p);
    }
    QStringList order;
    for (const Plane *p : project.planes()) order << p->PlaneName;
    // Capital letters have lower codes than small ones, so "alpha" comes last, behind "P (2)",
    // where an order that ignored case would put it first.
    QCOMPARE(order, QStringList({"Bravo", "Charlie", "P", "P (2)", "alpha"}));
}

void TestProjectPlanes::loadedPointsMatch_data()
{
    QTest::addColumn<bool>("plane");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("gap");
    QTest::addColumn<bool>("merged");
    // Keys: the angle for types 1 and 2, the speed for type 3, the control value for type 4.
    QTest::newRow("wing alpha 0.004") << false << int(WPolar::FixedSpeed) << 0.004 << true;
    QTest::newRow("wing alpha 0.006") << false << int(WPolar::FixedSpeed) << 0.006 << false;
    QTest::newRow("wing lift 0.004") << false << int(WPolar::FixedLift) << 0.004 << true;
    QTest::newRow("wing speed 0.004") << false << int(WPolar::FixedAngle) << 0.004 << true;
    QTest::newRow("wing speed 0.05") << false << int(WPolar::FixedAngle) << 0.05 << false;
    QTest::newRow("wing ctrl 0.0009") << false << int(WPolar::Stability) << 0.0009 << true;
    QTest::newRow("wing ctrl 0.002") << false << int(WPolar::Stability) << 0.002 << false;
    QTest::newRow("plane alpha 0.004") << true << int(WPolar::FixedSpeed) << 0.004 << true;
    QTest::newRow("plane speed 0.05") << true << int(WPolar::FixedAngle) << 0.05 << true;
    QTest::newRow("plane speed 0.2") << true << int(WPolar::FixedAngle) << 0.2 << false;
    QTest::newRow("plane ctrl 0.004") << true << int(WPolar::Stability) << 0.004 << true;
    QTest::newRow("plane ctrl 0.006") << true << int(WPolar::Stability) << 0.006 << false;
}

// A project merged into one that already holds its points keeps no near-duplicates.
void TestProjectPlanes::loadedPointsMatch()
{
    QFETCH(bool, plane);
    QFETCH(int, type);
    QFETCH(double, gap);
    QFETCH(bool, merged);
    Project project;
    Wing wing;
    wing.name = "W";
    const auto place = [&](double shift) {
        // The shift is added to angle, speed and control value together, and the polar type
        // decides which one counts. A gap of 0.05 on a fixed-angle polar is thus judged as 10
        // against 10.05. The generic parameter lets the same code fill both kinds of point.
        const auto setKey = [&](auto &p) {
            p.PolarType = WPolarType(type);
            p.PolarName = "T";
            p.Alpha = 2 + shift;
            p.QInf = 10 + shift;
            p.Ctrl = 0.5 + shift;
        };
        if (plane) {
            auto *p = new PlaneOpp;
            p->PlaneName = "P";
            setKey(*p);
            project.AddPOpp(p);
        } else {
            WOpp *o = MakeWOpp(wing, "T", 0, type, 0);
            setKey(*o);
            project.InsertWOpp(o);
        }
    };
    place(0);
    place(gap);
    const qsizetype count = plane ? project.popps().size() : project.wopps().size();
    QCOMPARE(count, merged ? 1 : 2);
}

// The flaps a polar's properties name are those the sections and foils give as they stand: a
// foil given a flap shows at once, on a wing never analysed or drawn, alone or in a plane.
// A wing or plane an editor drew (its strips built) enters the project as its geometry alone.
void TestProjectPlanes::insertedObjectsAreTheirGeometry()
{
    Project project;
    auto *wing = new Wing;
    wing->name = "Drawn";
    // Building the strips gives the wing surfaces, as an editor would before it hands the wing
    // over. Insertion has to drop them and leave the span untouched, since the span belongs to the
    // geometry.
    wing->CreateSurfaces(Vector3d(), 0.0, 0.0);
    QVERIFY(wing->surfaceCount > 0);
    const double span = wing->planformSpan;
    QCOMPARE(project.InsertWing(wing), wing);
    QCOMPARE(wing->surfaceCount, 0);
    QCOMPARE(wing->planformSpan, span);

    auto *plane = new Plane;
    plane->PlaneName = "Drawn";
    plane->HasElevator = plane->HasFin = true;
    plane->CreateSurfaces();
    QVERIFY(plane->MainWing.surfaceCount > 0 && plane->Fin.surfaceCount > 0);
    QCOMPARE(project.InsertPlane(plane), plane);
    // All four wings are checked, although the plane has no second wing switched on, so that none
    // keeps strips unnoticed.
    for (const Wing *w : {&plane->MainWing, &plane->SecondWing, &plane->Elevator, &plane->Fin})
        QCOMPARE(w->surfaceCount, 0);
}

void TestProjectPlanes::controlLayoutFollowsTheGeometry()
{
    Project project;
    auto *foil = new Foil;
    QVERIFY(foil->SetBuiltInSymmetricFoil());
    foil->name = "Plain";
    project.AddFoil(foil);
    // The old sections are removed from the last to the first, so no index moves under the loop.
    // Three new ones at 0, 0.3 and 0.6 make two segments per side, which is why the layout lists
    // four flaps.
    auto twoSegments = [](Wing &w) {
        while (w.SectionCount() > 0) w.RemoveSection(w.SectionCount() - 1);
        for (int i = 0; i < 3; ++i) w.AppendSectionValues(0.2, 0.0, 0.3 * i, 0.0, 0.0, 4, 3, 0, 0, "Plain", "Plain");
        w.ComputeGeometry();
    };
    auto *wing = new Wing;
    wing->name = "Wing";
    twoSegments(*wing);
    project.InsertWing(wing);
    auto *plane = new Plane;
    plane->PlaneName = "Plane";
    twoSegments(plane->MainWing);
    project.InsertPlane(plane);

    ControlLayout layout;
    QVERIFY(project.FindControlLayout("Wing", layout));
    QCOMPARE(layout.wingFlaps, QList<bool>(4, false));
    // The sections refer to the foil by name, so the wing itself is not touched here. The next
    // query has to look the foil up again; an answer kept from the first query would still say
    // false.
    project.Edit(foil, [](Foil &f) { f.teFlap = true; });
    QVERIFY(project.FindControlLayout("Wing", layout));
    QCOMPARE(layout.wingFlaps, QList<bool>(4, true));
    QVERIFY(project.FindControlLayout("Plane", layout));
    QCOMPARE(layout.wingFlaps, QList<bool>(4, true));
    // The layout must be worked out without building strips in the stored objects, which have to
    // remain plain geometry.
    QCOMPARE(project.wings().first()->surfaceCount, 0);
    QCOMPARE(project.planes().first()->MainWing.surfaceCount, 0);
}

void TestProjectPlanes::projectKeepsWhatItReads()
{
    Content source;
    Fill(source.planeSide);
    const QByteArray bytes = Write(source.planeSide, 6);
    Project project;
    Header header;
    QString error;
    QDataStream ar(bytes);
    SetUpStream(ar);
    QVERIFY2(project.ReadProject(ar, header, nullptr, error), qPrintable(error));
    QCOMPARE(project.wings().size(), 2);
    QCOMPARE(project.planes().size(), 1);
    // The body found by name and the one the plane uses must be a single object after the move
    // from the reader's lists into the project.
    QCOMPARE(project.FindBody("Fuselage"), project.planes()[0]->PlaneBody);
    QCOMPARE(project.wpolars().size(), 4);
    QCOMPARE(project.wopps().size(), 3);
    QCOMPARE(project.popps().size(), 1);
    // What a polar's properties text learns of its object.
    ControlLayout layout;
    QVERIFY(project.FindControlLayout("Glider", layout));
    QVERIFY(layout.isPlane && layout.hasElevator);
    QVERIFY(project.FindControlLayout("Wing B", layout));
    QVERIFY(!layout.isPlane);
    QVERIFY(!project.FindControlLayout("Nobody", layout));

    // The project keeps its lists sorted, so its own save is the reference: loading that and
    // saving again gives the same bytes.
    const auto save = [](const Project &p) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QDataStream ar(&buffer);
        SetUpStream(ar);
        SplineFoil spline;
        spline.Reset();
        p.WriteProject(ar, Header(), true, &spline, 6);
        return out;
    };
    // The first file follows the order of Fill and the project sorts its lists, so comparing with
    // those bytes would fail without any loss. Glider at the front of the polars shows the new
    // order.
    const QByteArray saved = save(project);
    QCOMPARE(project.wpolars().first()->ufoName, QString("Glider"));
    Project reopened;
    QDataStream in(saved);
    SetUpStream(in);
    QVERIFY2(reopened.ReadProject(in, header, nullptr, error), qPrintable(error));
    QCOMPARE(save(reopened), saved);

    // Seeds for the project reader's fuzz target: every object kind, both formats.
    const QString seeds = qEnvironmentVariable("PLUMO_WRITE_PROJECT_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(seeds);
        for (int format : {6, 5}) {
            QFile file(QDir(seeds).filePath(QString("planes_%1.wpa").arg(format)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(Write(source.planeSide, format));
        }
        QFile cut(QDir(seeds).filePath("planes_cut.wpa"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(bytes.size() / 2));
        QFile v6(QDir(seeds).filePath("planes_100006.wpa"));
        QVERIFY(v6.open(QIODevice::WriteOnly));
        v6.write(OldFile(100006, source.planeSide, {}));
    }
}

void TestProjectPlanes::oneObjectAsProject()
{
    Content source;
    Fill(source.planeSide);
    PlaneSide &side = source.planeSide;
    Plane *plane = side.planes[0];
    plane->MainWing.symmetric = false;
    // The foil names are spread so that F1 and F2 are used more than once, F3 only on the left
    // side, Missing is in no list, and Unused belongs to a second wing that is switched off. The
    // file must hold each foil in use once, and neither of the last two.
    plane->MainWing.RightFoilName(0) = "F1";
    plane->MainWing.RightFoilName(1) = "F2";
    plane->MainWing.LeftFoilName(0) = "F2";
    plane->MainWing.LeftFoilName(1) = "F3";
    plane->Elevator.RightFoilName(0) = "F1";
    plane->Fin.RightFoilName(0) = "Missing";
    plane->Biplane = false;
    plane->SecondWing.RightFoilName(0) = "Unused";
    for (const char *name : {"F3", "Unused", "F1", "F2"}) {
        auto *foil = new Foil;
        foil->SetBuiltInSymmetricFoil();
        foil->name = name;
        foil->InitGeometry();
        source.foils << foil;
        // F1 gets two polars and the other foils one. With Unused left out, the file holds 2 + 1 +
        // 1 = 4.
        for (int k = 0; k < (QByteArray(name) == "F1" ? 2 : 1); ++k) {
            auto *polar = new Polar;
            polar->foilName = name;
            polar->polarName = QString("T%1").arg(k + 1);
            source.polars << polar;
        }
    }

    // A plane pointer selects the project of a plane, and null that of the wing given next to it.
    // The polars are passed whole, and the writer has to pick those of the object by name.
    const auto write = [&](const Plane *p, const Wing *w) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream ar(&buffer);
        SetUpStream(ar);
        WriteUFOProject(ar, Header(), p, w, side.wpolars, source.foils, source.polars, nullptr);
        return bytes;
    };
    const QByteArray planeFile = write(plane, &plane->MainWing);
    // Offset 76 comes after the version, six units, the polar type, eight floats, the method and
    // the lattice flag, which are seventeen fields of four bytes and the two fields before this
    // one counted within them.
    QCOMPARE(qFromLittleEndian<qint32>(planeFile.constData() + 76), 1); // the reserved header field
    Content read;
    QString error;
    QVERIFY2(Read(planeFile, read, error), qPrintable(error));
    QCOMPARE(read.foilBlockVersion, 100001);
    QCOMPARE(read.planeSide.wings.size(), 0);
    QCOMPARE(read.planeSide.planes.size(), 1);
    QCOMPARE(read.planeSide.bodies.size(), 1);
    QCOMPARE(read.planeSide.planes[0]->PlaneBody, read.planeSide.bodies[0]);
    QCOMPARE(read.planeSide.wpolars.size(), 1);
    QCOMPARE(read.planeSide.wpolars[0]->ufoName, QString("Glider"));
    QVERIFY(read.planeSide.wopps.isEmpty() && read.planeSide.popps.isEmpty());
    QStringList foils;
    for (const Foil *f : read.foils) foils << f->name;
    // The foils are listed in the source as F3, Unused, F1, F2, and come back sorted.
    QCOMPARE(foils, (QStringList{"F1", "F2", "F3"}));
    QCOMPARE(read.polars.size(), 4);

    Content wingOnly;
    QVERIFY2(Read(write(nullptr, side.wings[0]), wingOnly, error), qPrintable(error));
    QCOMPARE(wingOnly.planeSide.wings.size(), 1);
    QCOMPARE(wingOnly.planeSide.wings[0]->name, QString("Wing A"));
    // Wing A has the polars T1 LLT and T2 VLM; those of Wing B and Glider stay out. Its sections
    // name none of the four foils, so the foil list is empty as well.
    QCOMPARE(wingOnly.planeSide.wpolars.size(), 2);
    QVERIFY(wingOnly.planeSide.planes.isEmpty() && wingOnly.planeSide.bodies.isEmpty());
    QVERIFY(wingOnly.foils.isEmpty());
}

// The guiless main starts a QCoreApplication, so the tests here must not use widgets, pixmaps or
// fonts.
QTEST_GUILESS_MAIN(TestProjectPlanes)
#include "test_projectplanes.moc"
