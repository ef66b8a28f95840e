// The mass model behind the inertia dialog: totals of volume and point masses, their invariants,
// and the AVL mass file checked against hand-written files and read back by an independent reader.
#include "BodySupport.h"
#include "MassFileReader.h"
#include "WingTestFoils.h"
#include "core/WarningSink.h"
#include "plane/BuiltObject.h"
#include "plane/MassModel.h"
#include "plane/Plane.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

// Runs the mass model on small wings, bodies and planes and compares its totals with hand-worked
// numbers, with sums rebuilt part by part, and with its own results after shifts, splits and
// mirrors. Helpers in the unnamed namespaces build the geometry and points, and the test slots
// pass them through ComputeMassModel, StoreMassModel or the file writer. Test objects are local to
// each slot, so no slot depends on another having run. The metatype declarations let the list and
// the vector serve as data columns for QFETCH.
Q_DECLARE_METATYPE(PointMassList)
Q_DECLARE_METATYPE(Vector3d)

namespace {

// Builds a point list from mass and position pairs. Each entry gets the same tag, since the tests
// that use this helper look at numbers and not at names.
PointMassList Points(std::initializer_list<std::pair<double, Vector3d>> list)
{
    PointMassList p;
    for (const auto &[m, r] : list) p.append(m, r, QStringLiteral("m"));
    return p;
}

// A wing of span b swept back by sweep at the tip and with dihedral, on the named foil.
void MakeWing(Wing &w, const QString &foil, double sweep, double dihedral)
{
    w.name = QStringLiteral("Kite wing");
    for (int i = 0; i < 2; ++i) {
        WingSection &s = *w.sections[i];
        // Index 0 is the root at y = 0 with chord 0.2, index 1 the tip at y = 0.75 with chord
        // 0.12. Only the tip takes the sweep, so the leading edge runs straight from one to the
        // other. Left and right get the same foil, which keeps the wing symmetric for the mirror
        // checks.
        s.chord = i ? 0.12 : 0.2;
        s.offset = i ? sweep : 0.0;
        s.dihedral = dihedral;
        s.twist = 0.0;
        s.yPosition = i * 0.75;
        s.rightFoilName = s.leftFoilName = foil;
    }
    // Must come after the section edits, so that what the wing derives from its sections matches
    // the values just set.
    w.ComputeGeometry();
}

// Captures the mass file in a string, so that it can be compared or parsed without touching the
// disk. Lf and Mf are file units per metre and per kilogram: 1000 and 1000 give millimetres and
// grams.
QString Written(const MassObject &object, const MassResults &volume, const PointMassList &points, double Lf,
                double Mf)
{
    QString text;
    QTextStream out(&text);
    WriteAVLMassFile(out, object, volume, points, Lf, Mf);
    out.flush();
    return text;
}

// Returns an empty string if the file can't be opened, so a caller has to check for that before it
// compares anything.
QString Golden(const QString &name)
{
    // PLUMO_TEST_DATA must be a string literal from the build, as it is joined to the slash at
    // compile time. The file is opened without text translation, so a carriage return in it would
    // stay and break the comparison line by line.
    QFile f(QStringLiteral(PLUMO_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// The allowance is relative to the larger value plus a fixed part, which is what lets two results
// near zero agree. With rel = 1e-15, the values 2 and 2 + 1e-14 pass: the allowance is 2e-15 +
// 1e-14. A NaN difference fails, because the comparison is then false.
bool Near(double a, double b, double rel, double abs = 1e-14)
{
    return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b)) + abs;
}

// The random point masses of the invariance checks: positive masses spread over a metre.
PointMassList RandomPoints(QRandomGenerator &rng, int n)
{
    // Masses run from 0.01 to 1.01 kg, well above the 1e-11 kg threshold, so each point counts in
    // the tensor. Coordinates run from -0.5 to 0.5 m.
    PointMassList p;
    for (int i = 0; i < n; ++i)
        p.append(0.01 + rng.generateDouble(),
                 Vector3d(rng.generateDouble() - 0.5, rng.generateDouble() - 0.5, rng.generateDouble() - 0.5),
                 QString());
    return p;
}

// Compares the total tensors only, not the volume ones, the mass or the centre. A failing QVERIFY
// returns from this helper and not from its caller: the test is marked as failed, but the caller's
// next lines still run.
void CompareTensor(const MassResults &a, const MassResults &b, double rel)
{
    // All four elements are judged against the largest diagonal term of a. Ixz can be close to
    // zero through cancellation, and an error relative to itself would then be meaningless. The
    // floor of 1e-14 keeps the allowance above zero for a single point, whose tensor about its own
    // place is zero.
    const double scale = std::max({std::fabs(a.Ixx), std::fabs(a.Iyy), std::fabs(a.Izz), 1e-14});
    QVERIFY2(std::fabs(a.Ixx - b.Ixx) <= rel * scale, qPrintable(QString::number(a.Ixx - b.Ixx)));
    QVERIFY(std::fabs(a.Iyy - b.Iyy) <= rel * scale);
    QVERIFY(std::fabs(a.Izz - b.Izz) <= rel * scale);
    QVERIFY(std::fabs(a.Ixz - b.Ixz) <= rel * scale);
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name without the suffix, which then runs once per
// row; the two names must stay in step.
class TestMassModel : public QObject
{
    Q_OBJECT

private slots:
    void pointMasses_data();
    void pointMasses();
    void volumeMassAndItsCentre();
    void invariants();
    void planeIsTheSumOfItsParts();
    void builtOnACopy_data();
    void builtOnACopy();
    void followsTheFoilsAndTheGeometry_data();
    void followsTheFoilsAndTheGeometry();
    void storeDropsAbsentMasses();
    void goldenFiles_data();
    void goldenFiles();
    void oneLinePerItem();
    void readBack_data();
    void readBack();
    void defaultFileName_data();
    void defaultFileName();
    void exportPaths_data();
    void exportPaths();
    void unwritableFileWarns();
};

// The diagonal column holds Ixx, Iyy and Izz as x, y and z. The tensor is taken about G, and Ixz
// is the tensor element, minus the sum of m x z.
void TestMassModel::pointMasses_data()
{
    QTest::addColumn<PointMassList>("points");
    QTest::addColumn<double>("M");
    QTest::addColumn<Vector3d>("G");
    QTest::addColumn<Vector3d>("diagonal");
    QTest::addColumn<double>("Ixz");

    QTest::newRow("plus and minus one metre on x")
        << Points({{1, Vector3d(-1, 0, 0)}, {1, Vector3d(1, 0, 0)}}) << 2.0 << Vector3d() << Vector3d(0, 2, 2) << 0.0;
    // Both masses have x z = 1, so Ixz = -(1 + 1) = -2. Iyy adds x and z squared for each mass, 2
    // + 2 = 4, while Ixx and Izz each see one of the two coordinates and give 2.
    QTest::newRow("on the x = z diagonal")
        << Points({{1, Vector3d(1, 0, 1)}, {1, Vector3d(-1, 0, -1)}}) << 2.0 << Vector3d() << Vector3d(2, 4, 2)
        << -2.0;
    // A negative mass moves the centre but stays out of the tensor: the 1 kg alone, 2 m off G.
    QTest::newRow("negative mass")
        << Points({{1, Vector3d(1, 0, 0)}, {-0.5, Vector3d(-1, 0, 0)}}) << 0.5 << Vector3d(3, 0, 0)
        << Vector3d(0, 4, 4) << 0.0;
    // Masses not above 1e-11 kg count in M and G only.
    QTest::newRow("below the threshold")
        << Points({{2, Vector3d(0, 0, 1)}, {1e-11, Vector3d(0, 0, 1e3)}}) << 2.0 + 1e-11
        << Vector3d(0, 0, (2 + 1e-8) / (2 + 1e-11)) << Vector3d() << 0.0;
    // The total is too small to divide by, so the centre stays at the origin instead of going to
    // (5, 5, 5). The mass itself is still reported.
    QTest::newRow("no mass at all")
        << Points({{1e-12, Vector3d(5, 5, 5)}}) << 1e-12 << Vector3d() << Vector3d() << 0.0;
    // With a total of zero the centre is left at the origin and the tensor is taken there. Only
    // the 1 kg at (1, 2, 3) enters it: Ixx = 4 + 9 = 13, Iyy = 1 + 9 = 10, Izz = 1 + 4 = 5 and Ixz
    // = -1 * 3 = -3.
    QTest::newRow("mass that cancels")
        << Points({{1, Vector3d(1, 2, 3)}, {-1, Vector3d(4, 5, 6)}}) << 0.0 << Vector3d() << Vector3d(13, 10, 5)
        << -3.0;
}

void TestMassModel::pointMasses()
{
    QFETCH(PointMassList, points);
    QFETCH(double, M);
    QFETCH(Vector3d, G);
    QFETCH(Vector3d, diagonal);
    QFETCH(double, Ixz);
    // A wing without volume mass: only the point masses count.
    TestFoils foils;
    foils.Add(QStringLiteral("sym"));
    Wing w;
    MakeWing(w, QStringLiteral("sym"), 0.1, 5.0);
    const MassResults r = ComputeMassModel(MassObject{&w, nullptr, nullptr, foils.lookup()}, 0.0, points);
    QCOMPARE(r.volumeMass, 0.0);
    QCOMPARE(r.volumeCoG.VAbs(), 0.0);
    QVERIFY(Near(r.totalMass, M, 1e-15));
    QVERIFY2((r.CoG - G).VAbs() < 1e-12, qPrintable(QStringLiteral("%1 %2 %3").arg(r.CoG.x).arg(r.CoG.y).arg(r.CoG.z)));
    // The fixed allowance of 1e-12 is needed for the threshold row: the tiny mass pulls G about
    // 5e-9 m off the 2 kg, which leaves some 5e-17 in the tensor. Were the 1e-11 kg counted at its
    // 999 m, it would add about 1e-5 and fail here.
    QVERIFY(Near(r.Ixx, diagonal.x, 1e-12, 1e-12));
    QVERIFY(Near(r.Iyy, diagonal.y, 1e-12, 1e-12));
    QVERIFY(Near(r.Izz, diagonal.z, 1e-12, 1e-12));
    QVERIFY(Near(r.Ixz, Ixz, 1e-12, 1e-12));
    // One infinite or NaN term makes the whole sum non-finite, so a single check covers all seven
    // results.
    QVERIFY(std::isfinite(r.CoG.x + r.CoG.y + r.CoG.z + r.Ixx + r.Iyy + r.Izz + r.Ixz));
}

void TestMassModel::volumeMassAndItsCentre()
{
    TestFoils foils;
    foils.Add(QStringLiteral("sym"));
    Wing w;
    // Sweep and dihedral are both non-zero, so that the volume has an Ixz whose sign can be
    // checked.
    MakeWing(w, QStringLiteral("sym"), 0.15, 6.0);
    w.volumeMass = 0.7;
    // The object holds the address of the wing, so the later change of w.volumeMass is seen
    // through it. ComputeMassModel takes the volume mass as its own argument and has to put the
    // wing's value back, which the 0.7 kg verifies.
    const MassObject object{&w, nullptr, nullptr, foils.lookup()};

    // 0.2 kg alone: the totals are the volume's; the wing keeps its own 0.7 kg.
    const MassResults alone = ComputeMassModel(object, 0.2, PointMassList());
    QCOMPARE(w.volumeMass, 0.7);
    QCOMPARE(alone.totalMass, 0.2);
    QVERIFY(alone.volumeIxx > 0 && alone.volumeIyy > 0 && alone.volumeIzz > 0);
    QCOMPARE(alone.CoG.x, alone.volumeCoG.x);
    QCOMPARE(alone.CoG.z, alone.volumeCoG.z);
    // The expected result is filled by position: the volume tensor must land in the members of the
    // total tensor, as those are what CompareTensor reads. A change in the order of the members of
    // MassResults breaks this list.
    CompareTensor(alone, MassResults{0, {}, 0, 0, 0, 0, 0, {}, alone.volumeIxx, alone.volumeIyy, alone.volumeIzz,
                                     alone.volumeIxz},
                  1e-15);
    // Swept back with dihedral: x and z grow together, the tensor element is negative.
    QVERIFY(alone.Ixz < 0);

    // 0.1 kg more at the volume centre moves nothing.
    PointMassList atCentre;
    // A mass placed exactly at the centre has no lever arm, so it adds to the total and to nothing
    // else.
    atCentre.append(0.1, alone.volumeCoG, QStringLiteral("ballast"));
    const MassResults more = ComputeMassModel(object, 0.2, atCentre);
    QVERIFY(Near(more.totalMass, 0.3, 1e-15));
    QVERIFY((more.CoG - alone.CoG).VAbs() < 1e-15);
    CompareTensor(more, alone, 1e-12);

    // The volume inertia is the object's own at that mass.
    w.volumeMass = 0.2;
    // The wing now carries the same 0.2 kg that ComputeMassModel was given, so its direct result
    // can be compared without scaling.
    Vector3d G;
    double Ixx, Iyy, Izz, Ixz;
    w.ComputeVolumeInertia(foils.lookup(), Wing::DefaultMinPanelSize, G, Ixx, Iyy, Izz, Ixz);
    QCOMPARE(alone.volumeIyy, Iyy);
    QCOMPARE(alone.volumeIxz, Ixz);

    // A negative volume mass is absent from the tensor and leaves finite totals.
    const MassResults negative = ComputeMassModel(object, -1.0, Points({{0.5, Vector3d(1, 0, 0)}}));
    // The total is -1 + 0.5 = -0.5 kg. With no positive total to divide by, the centre stays at
    // the origin.
    QCOMPARE(negative.totalMass, -0.5);
    QCOMPARE(negative.CoG.VAbs(), 0.0);
    QVERIFY(std::isfinite(negative.Ixx + negative.Iyy + negative.Izz + negative.Ixz));
    QVERIFY(negative.Iyy >= 0.0);
}

void TestMassModel::invariants()
{
    TestFoils foils;
    foils.Add(QStringLiteral("sym"));
    Wing w;
    MakeWing(w, QStringLiteral("sym"), 0.0, 0.0);
    // The fixed seed repeats the same sequence of draws on each run, so a failing round can be
    // reproduced. Adding a draw changes the points of all later rounds.
    QRandomGenerator rng(1234);
    for (int round = 0; round < 20; ++round) {
        // Gives lists of 1 to 7 points over the rounds. The lists of one point check that a tensor
        // which should vanish stays at rounding level.
        const PointMassList points = RandomPoints(rng, 1 + round % 7);
        const MassResults base = ComputeMassModel(MassObject(), 0.0, points);

        // A rigid shift moves G with it and leaves the tensor about G.
        const Vector3d shift(rng.generateDouble() * 4 - 2, rng.generateDouble() * 4 - 2, rng.generateDouble() * 4 - 2);
        PointMassList moved = points;
        for (Vector3d &p : moved.position) p += shift;
        const MassResults shifted = ComputeMassModel(MassObject(), 0.0, moved);
        QVERIFY(((shifted.CoG - shift) - base.CoG).VAbs() < 1e-12);
        CompareTensor(shifted, base, 1e-12);

        // Splitting a mass in two at its place changes nothing.
        PointMassList split = points;
        // The first entry keeps 0.3 of its mass and a new one at the same place takes 0.7. The
        // tolerances stay above zero because the sums are now made in another order.
        split.mass[0] *= 0.3;
        split.append(points.mass[0] * 0.7, points.position[0], QString());
        const MassResults splitted = ComputeMassModel(MassObject(), 0.0, split);
        QVERIFY(Near(splitted.totalMass, base.totalMass, 1e-14));
        QVERIFY((splitted.CoG - base.CoG).VAbs() < 1e-12);
        CompareTensor(splitted, base, 1e-12);

        // Mirrored in y the model is the same but for the sign of Gy.
        PointMassList mirror = points;
        for (Vector3d &p : mirror.position) p.y = -p.y;
        const MassResults mirrored = ComputeMassModel(MassObject(), 0.0, mirror);
        // Flipping y leaves the squares and the product x z as they were, so the four tensor
        // elements must not change.
        QVERIFY(std::fabs(mirrored.CoG.y + base.CoG.y) < 1e-12);
        CompareTensor(mirrored, base, 1e-12);
    }
    // The same shift with a wing's volume mass: the wing's own shift is its point masses'.
    const PointMassList points = RandomPoints(rng, 5);
    // The wing has the same foil and shape on both sides, so flipping the y of the points alone
    // mirrors the whole model. The allowance is 1e-9 here, wider than the 1e-12 used for points
    // alone.
    const MassResults a = ComputeMassModel(MassObject{&w, nullptr, nullptr, foils.lookup()}, 0.3, points);
    PointMassList mirror = points;
    for (Vector3d &p : mirror.position) p.y = -p.y;
    const MassResults b = ComputeMassModel(MassObject{&w, nullptr, nullptr, foils.lookup()}, 0.3, mirror);
    QVERIFY(std::fabs(a.CoG.y + b.CoG.y) < 1e-9);
    CompareTensor(a, b, 1e-9);
}

namespace {

// A biplane with tail, body and tagged point masses on the main wing, the fin, the body and the
// plane itself. The plane is given the address of the body member, so the fixture has to live as
// long as the plane is used. Totals in the tests below are counted from these numbers: a mass
// changed or added here must be followed there.
struct TestPlaneFixture
{
    TestFoils foils;
    std::unique_ptr<Plane> plane = std::make_unique<Plane>();
    Body body;

    TestPlaneFixture()
    {
        foils.Add(QStringLiteral("sym"));
        Plane &p = *plane;
        p.PlaneName = QStringLiteral("Glider");
        MakeWing(p.MainWing, QStringLiteral("sym"), 0.1, 4.0);
        p.Biplane = true;
        MakeWing(p.SecondWing, QStringLiteral("sym"), 0.0, 0.0);
        p.WingLEPos[Plane::SecondWingIndex] = Vector3d(0.05, 0, 0.2);
        p.WingLEPos[Plane::ElevatorIndex] = Vector3d(0.7, 0, 0.03);
        p.WingLEPos[Plane::FinIndex] = Vector3d(0.72, 0, 0.03);
        p.MainWing.volumeMass = 0.25;
        p.SecondWing.volumeMass = 0.1;
        p.Elevator.volumeMass = 0.03;
        p.Fin.volumeMass = 0.02;
        p.MainWing.pointMasses = {0.012, 0.012};
        // Equal masses at mirrored y cancel in Gy. Masses, positions and tags are parallel lists
        // and must keep the same length and order.
        p.MainWing.pointMassPositions = {Vector3d(0.05, 0.3, 0.02), Vector3d(0.05, -0.3, 0.02)};
        p.MainWing.pointMassTags = {QStringLiteral("servo R"), QStringLiteral("servo L")};
        p.Fin.pointMasses = {0.004};
        p.Fin.pointMassPositions = {Vector3d(0.02, 0, 0.05)};
        p.Fin.pointMassTags = {QStringLiteral("rudder servo")};
        MakeEllipseBody(body, 8, 7, 0.9);
        body.volumeMass = 0.15;
        body.pointMasses = {0.08};
        body.pointMassPositions = {Vector3d(0.1, 0, 0)};
        body.pointMassTags = {QStringLiteral("battery")};
        p.SetBody(&body);
        p.HasBody = true;
        p.BodyPosition = Vector3d(-0.2, 0, -0.02);
        p.MassValues = {0.03};
        p.MassPositions = {Vector3d(-0.15, 0, 0)};
        p.MassTags = {QStringLiteral("nose")};
    }
};

// A component's totals by its own model: point masses moved by pointOffset, then the whole by offset.
MassResults Component(const MassObject &object, double volumeMass, PointMassList points, const Vector3d &pointOffset,
                      const Vector3d &offset)
{
    // The list is taken by value, so moving the points leaves the caller's list alone.
    for (Vector3d &p : points.position) p += pointOffset;
    MassResults r = ComputeMassModel(object, volumeMass, points);
    // The tensor is about the component's own centre, so moving the whole component changes the
    // centre and nothing else.
    r.CoG += offset;
    return r;
}

} // namespace

// Rebuilds the plane's totals from ten parts: a volume and a point list for each of the four
// wings, the body, and the plane's own points. Each part is reduced to a mass, a centre and a
// tensor about that centre, then joined by the parallel axis rule.
void TestMassModel::planeIsTheSumOfItsParts()
{
    TestPlaneFixture fixture;
    Plane &p = *fixture.plane;
    const FoilLookup foils = fixture.foils.lookup();
    const PointMassList own = ObjectPointMasses(MassObject{nullptr, nullptr, &p});
    const MassResults plane = ComputeMassModel(MassObject{nullptr, nullptr, &p, foils}, 0.0, own);

    // Each wing's volume over its surfaces where the plane places them (the fin upright), and
    // its point masses moved by its leading edge; the body's geometry is in its own axes and
    // moves as a whole.
    const BuiltObject built(&p, nullptr, foils);
    // The order of the wings must match the plane's indices, as k also selects the built surfaces
    // and the leading edge position.
    QList<MassResults> parts;
    Wing *wings[] = {&p.MainWing, &p.SecondWing, &p.Elevator, &p.Fin};
    for (int k = 0; k < 4; ++k) {
        MassResults volume;
        // The call below fills the centre and the tensor but not the mass, so the mass is set by
        // hand; the sum further down needs it as a weight.
        volume.totalMass = wings[k]->volumeMass;
        wings[k]->ComputeVolumeInertia(*built.wingSlots[k], volume.CoG, volume.Ixx, volume.Iyy, volume.Izz,
                                       volume.Ixz);
        parts.append(volume);
        // The points are moved but not turned, even for the upright fin: its servo at (0.02, 0,
        // 0.05) ends at (0.74, 0, 0.08). A wing without points gives a zero mass and drops out of
        // the sums.
        parts.append(Component(MassObject(), 0.0, ObjectPointMasses(MassObject{wings[k], nullptr, nullptr}),
                               p.WingLEPos[k], Vector3d()));
    }
    parts.append(Component(MassObject{nullptr, &fixture.body, nullptr}, fixture.body.volumeMass,
                           ObjectPointMasses(MassObject{nullptr, &fixture.body, nullptr}), Vector3d(), p.BodyPosition));
    parts.append(ComputeMassModel(MassObject(), 0.0, own));

    // Two passes are needed: the common centre has to be known before the distances of the parts
    // from it can be taken.
    MassResults sum;
    Vector3d S;
    for (const MassResults &r : parts) {
        sum.totalMass += r.totalMass;
        S += r.CoG * r.totalMass;
    }
    sum.CoG = S / sum.totalMass;
    for (const MassResults &r : parts) {
        const Vector3d d = r.CoG - sum.CoG;
        sum.Ixx += r.Ixx + r.totalMass * (d.y * d.y + d.z * d.z);
        sum.Iyy += r.Iyy + r.totalMass * (d.x * d.x + d.z * d.z);
        sum.Izz += r.Izz + r.totalMass * (d.x * d.x + d.y * d.y);
        // The transfer term is subtracted because Ixz is the tensor element, whose sign is
        // opposite to the sum of m x z.
        sum.Ixz += r.Ixz - r.totalMass * d.x * d.z;
    }
    // The terms are the four wing volumes, the body, the two wing servos of 0.012 together, the
    // rudder servo, the battery and the nose weight: 0.688 kg in all.
    QVERIFY(Near(plane.totalMass, 0.25 + 0.1 + 0.03 + 0.02 + 0.15 + 0.024 + 0.004 + 0.08 + 0.03, 1e-14));
    QVERIFY(Near(plane.totalMass, sum.totalMass, 1e-14));
    QVERIFY((plane.CoG - sum.CoG).VAbs() < 1e-10);
    CompareTensor(plane, sum, 1e-10);
    QVERIFY(plane.Ixz != 0.0);

    // The plane's stored totals agree, and the body's flag alone does not bring a null body in.
    p.ComputeInertia(foils);
    QVERIFY(Near(p.InertiaMass, plane.totalMass, 1e-14));
    QVERIFY(Near(p.CoGIyy, plane.Iyy, 1e-12));
    p.SetBody(nullptr);
    p.HasBody = true;
    const MassResults bodiless = ComputeMassModel(MassObject{nullptr, nullptr, &p, foils}, 0.0, own);
    // Both the body's volume mass and its battery must go, which leaves 0.688 - 0.15 - 0.08 =
    // 0.458 kg.
    QVERIFY(Near(bodiless.totalMass, plane.totalMass - 0.15 - 0.08, 1e-14));
}

namespace {

// A volume result, compared bit for bit: what a saved file would hold.
struct Volume
{
    double m = 0.0;
    Vector3d G;
    double I[4] = {};
};

// The values are copied into plain arrays first, so that memcmp sees doubles and no padding.
// Unlike ==, it tells 0.0 from -0.0.
bool SameBits(const Volume &a, const Volume &b)
{
    const double x[] = {a.m, a.G.x, a.G.y, a.G.z, a.I[0], a.I[1], a.I[2], a.I[3]};
    const double y[] = {b.m, b.G.x, b.G.y, b.G.z, b.I[0], b.I[1], b.I[2], b.I[3]};
    return std::memcmp(x, y, sizeof x) == 0;
}

// Seventeen significant digits are enough to show any two different doubles as different text, so
// a failure by a single bit is visible in the message.
QString Text(const Volume &v)
{
    return QStringLiteral("%1 (%2 %3 %4) %5 %6 %7 %8")
        .arg(v.m, 0, 'g', 17)
        .arg(v.G.x, 0, 'g', 17)
        .arg(v.G.y, 0, 'g', 17)
        .arg(v.G.z, 0, 'g', 17)
        .arg(v.I[0], 0, 'g', 17)
        .arg(v.I[1], 0, 'g', 17)
        .arg(v.I[2], 0, 'g', 17)
        .arg(v.I[3], 0, 'g', 17);
}

// The fixture's plane with flapped foils on the elevator and fin and on the main wing's right half.
void FlapTheTail(TestPlaneFixture &fixture)
{
    // The flaps are applied before a surface is built from the foil.
    fixture.foils.Add(QStringLiteral("Flapped"), true, 70.0, 10.0)->ApplyFlaps();
    Plane &p = *fixture.plane;
    for (Wing *w : {&p.Elevator, &p.Fin})
        for (WingSection *s : w->sections) s->rightFoilName = s->leftFoilName = QStringLiteral("Flapped");
    // Only the right foil names change, so the halves of the main wing differ and a swap of left
    // and right would show in the result.
    for (WingSection *s : p.MainWing.sections) s->rightFoilName = QStringLiteral("Flapped");
}

} // namespace

// The mass built on a copy is, bit for bit, the mass over surfaces built on the object itself,
// and leaves the object without surfaces.
void TestMassModel::builtOnACopy_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("minPanelSize");
    QTest::newRow("plane: body, fin, flapped foils") << 0 << Wing::DefaultMinPanelSize;
    // The added segment is 0.02 m long, from 0.75 to 0.77, and falls below the 0.05 m limit of
    // this row.
    QTest::newRow("plane: double fin, tilted, short segment dropped") << 1 << 0.05;
    QTest::newRow("lone wing, flapped foils") << 2 << Wing::DefaultMinPanelSize;
}

// Computes the volume inertia first through the foil lookup, then over surfaces created on the
// object. That order matters: creating surfaces on the object first would defeat the check that
// the lookup path leaves it with none.
void TestMassModel::builtOnACopy()
{
    QFETCH(int, kind);
    QFETCH(double, minPanelSize);
    TestPlaneFixture fixture;
    FlapTheTail(fixture);
    const FoilLookup foils = fixture.foils.lookup();
    Plane &p = *fixture.plane;
    if (kind == 1) {
        p.DoubleFin = true;
        p.WingTilt[Plane::MainWingIndex] = 2.0;
        p.WingTilt[Plane::ElevatorIndex] = -1.5;
        const WingSection &tip = *p.MainWing.sections.last();
        QVERIFY(p.MainWing.AppendSectionValues(0.1, 1.0, tip.yPosition + 0.02, 0.0, tip.offset, 4, 2, 1, 0,
                                               QStringLiteral("sym"), QStringLiteral("sym")));
        p.MainWing.ComputeGeometry();
    }
    Wing &wing = p.MainWing;
    AnalysisSettings3d settings;
    settings.MinPanelSize = minPanelSize;

    Volume copied, own, byDefaultRule;
    Wing *wingSlots[4];
    Body *body = nullptr;
    Surface *surfaces[BuiltObject::MaxSurfaces];
    int flaps = 0;
    if (kind == 2) {
        wing.ComputeVolumeInertia(foils, minPanelSize, copied.G, copied.I[0], copied.I[1], copied.I[2], copied.I[3],
                                  &copied.m);
        // Must stand before CreateObjectSurfaces, which builds on this very wing.
        QCOMPARE(wing.surfaceCount, 0);
        const int n = CreateObjectSurfaces(nullptr, &wing, wingSlots, body, surfaces, BuiltObject::MaxSurfaces, foils,
                                           settings);
        for (int k = 0; k < n; ++k) flaps += surfaces[k]->hasTEFlap ? 1 : 0;
        wing.ComputeVolumeInertia(wing, own.G, own.I[0], own.I[1], own.I[2], own.I[3], &own.m);
    } else {
        p.ComputeVolumeInertia(foils, minPanelSize, copied.m, copied.G, copied.I[0], copied.I[1], copied.I[2],
                               copied.I[3]);
        p.ComputeVolumeInertia(foils, Wing::DefaultMinPanelSize, byDefaultRule.m, byDefaultRule.G,
                               byDefaultRule.I[0], byDefaultRule.I[1], byDefaultRule.I[2], byDefaultRule.I[3]);
        for (int k = 0; k < 4; ++k) QCOMPARE(p.GetWing(k)->surfaceCount, 0);
        const int n = CreateObjectSurfaces(&p, nullptr, wingSlots, body, surfaces, BuiltObject::MaxSurfaces, foils,
                                           settings);
        for (int k = 0; k < n; ++k) flaps += surfaces[k]->hasTEFlap ? 1 : 0;
        QVERIFY(body == &fixture.body);
        p.ComputeVolumeInertia(wingSlots, body, own.m, own.G, own.I[0], own.I[1], own.I[2], own.I[3]);
        // The panel-size rule reaches the build.
        QCOMPARE(SameBits(byDefaultRule, copied), minPanelSize == Wing::DefaultMinPanelSize);
    }
    // Proves that flapped foils took part in the build; otherwise equal results would say nothing
    // about flaps.
    QVERIFY(flaps > 0);
    QVERIFY(copied.m > 0.0 && copied.I[1] > 0.0);
    QVERIFY2(SameBits(copied, own), qPrintable(Text(copied) + QStringLiteral(" / ") + Text(own)));
}

// The mass follows an edit of a foil or of the geometry with no build in between: it equals
// that of a fresh copy of the plane, and differs from the one before the edit.
void TestMassModel::followsTheFoilsAndTheGeometry_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("the tail's foil deflects its flap") << 0;
    QTest::newRow("the main wing's foil is no longer found") << 1;
    QTest::newRow("the main wing's span doubles") << 2;
}

// Takes the figures, edits the plane, then takes them again with no rebuild in between. The first
// call is essential: whatever it might leave behind in the plane is what could make the second one
// stale.
void TestMassModel::followsTheFoilsAndTheGeometry()
{
    QFETCH(int, edit);
    TestPlaneFixture fixture;
    Foil *tail = fixture.foils.Add(QStringLiteral("Tail"), true, 70.0, 0.0);
    const FoilLookup foils = fixture.foils.lookup();
    Plane &p = *fixture.plane;
    for (Wing *w : {&p.Elevator, &p.Fin})
        for (WingSection *s : w->sections) s->rightFoilName = s->leftFoilName = QStringLiteral("Tail");
    // ComputeInertia must run before the members are read, since they hold the result of the last
    // call.
    const auto figures = [&foils](Plane &plane) {
        plane.ComputeInertia(foils);
        return std::array<double, 8>{plane.InertiaMass, plane.CoG.x, plane.CoG.y, plane.CoG.z,
                                     plane.CoGIxx,      plane.CoGIyy, plane.CoGIzz, plane.CoGIxz};
    };
    const std::array<double, 8> before = figures(p);

    if (edit == 0) {
        // The foil is changed through the pointer after the lookup was made, so the lookup has to
        // reach the same foil and not an earlier state of it.
        tail->teFlapAngle = 20.0;
        tail->ApplyFlaps();
    } else if (edit == 1) {
        for (WingSection *s : p.MainWing.sections) s->rightFoilName = s->leftFoilName = QStringLiteral("Gone");
    } else {
        for (WingSection *s : p.MainWing.sections) s->yPosition *= 2.0;
        p.MainWing.ComputeGeometry();
    }
    const std::array<double, 8> after = figures(p);
    Plane fresh;
    fresh.CopyFrom(p);
    // The comparison is exact, as both planes go through the same arithmetic on the same data.
    QVERIFY(after == figures(fresh));
    QVERIFY(after != before);
    QCOMPARE(after[0], before[0]); // the structure moved, not the masses
}

void TestMassModel::storeDropsAbsentMasses()
{
    TestFoils foils;
    foils.Add(QStringLiteral("sym"));
    Wing w;
    MakeWing(w, QStringLiteral("sym"), 0.0, 0.0);
    PointMassList points;
    points.append(0.1, Vector3d(0.1, 0, 0), QStringLiteral("kept"));
    points.append(0.0, Vector3d(1, 1, 1), QString());
    points.append(-0.2, Vector3d(), QStringLiteral("negative"));
    points.append(5e-12, Vector3d(), QStringLiteral("tiny"));
    points.append(0.05, Vector3d(0, 0.2, 0), QString());
    // Three of the five points are dropped: the zero, the negative and the 5e-12 kg one. The
    // masses, positions and tags must lose the same entries, or a tag would end up on another
    // mass.
    StoreMassModel(MassObject{&w, nullptr, nullptr, foils.lookup()}, 0.4, points);
    QCOMPARE(w.volumeMass, 0.4);
    QCOMPARE(w.pointMasses, (QList<double>{0.1, 0.05}));
    QCOMPARE(w.pointMassTags, (QList<QString>{QStringLiteral("kept"), QString()}));
    QCOMPARE(w.pointMassPositions.size(), 2);
    // The stored total counts what was kept: 0.4 + 0.1 + 0.05 = 0.55 kg. With the negative mass it
    // would be 0.35.
    QVERIFY(Near(w.totalMass, 0.55, 1e-15));
}

void TestMassModel::goldenFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind"); // 0 wing, 1 body, 2 plane
    QTest::addColumn<double>("Lf");
    QTest::addColumn<double>("Mf");
    QTest::newRow("wing in m and kg") << QStringLiteral("wing_m_kg.mass") << 0 << 1.0 << 1.0;
    QTest::newRow("wing in mm and g") << QStringLiteral("wing_mm_g.mass") << 0 << 1000.0 << 1000.0;
    QTest::newRow("body") << QStringLiteral("body.mass") << 1 << 1.0 << 1.0;
    QTest::newRow("plane") << QStringLiteral("plane.mass") << 2 << 1.0 << 1.0;
}

// The volume figures are set by hand instead of computed, so these rows depend on the writer alone
// and not on the geometry or the mass model.
void TestMassModel::goldenFiles()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(double, Lf);
    QFETCH(double, Mf);
    TestFoils none;
    Wing wing;
    wing.name = QStringLiteral("Kite wing");
    Body body;
    body.name = QStringLiteral("Pod\\1");
    auto plane = std::make_unique<Plane>();

    MassObject object;
    MassResults volume;
    PointMassList points;
    if (kind == 0) {
        object.wing = &wing;
        volume.volumeMass = 0.2;
        volume.volumeCoG = Vector3d(0.05, 0, 0.01);
        volume.volumeIxx = 0.0123;
        volume.volumeIyy = 0.000456;
        volume.volumeIzz = 0.0127;
        volume.volumeIxz = -0.0001;
        points.append(0.05, Vector3d(0.1, 0.2, 0), QStringLiteral("servo"));
        points.append(0.0, Vector3d(1, 1, 1), QStringLiteral("zero"));
        points.append(5e-12, Vector3d(), QStringLiteral("tiny"));
        points.append(-0.3, Vector3d(1, 1, 1), QStringLiteral("negative"));
        points.append(0.01, Vector3d(-0.02, 0, 0.005), QString());
    } else if (kind == 1) {
        object.body = &body;
        volume.volumeMass = 0.5;
        volume.volumeCoG = Vector3d(0.3, 0, -0.01);
        volume.volumeIxx = 0.001;
        volume.volumeIyy = 0.02;
        volume.volumeIzz = 0.021;
        volume.volumeIxz = 0.0005;
        points.append(1234.5, Vector3d(1.5e-5, 0, 0), QStringLiteral("battery/pack"));
    } else {
        // Wings without span have no surfaces and no volume of their own: rows hold their
        // masses only.
        Plane &p = *plane;
        for (int k = 0; k < 4; ++k)
            for (WingSection *section : p.GetWing(k)->sections) section->yPosition = 0.0;
        object.plane = &p;
        p.PlaneName = QStringLiteral("Glider/A");
        p.RenameWings();
        p.MainWing.volumeMass = 0.3;
        p.Elevator.volumeMass = 0.05;
        p.Fin.volumeMass = 0.02;
        p.SecondWing.volumeMass = 9.0; // absent
        p.MainWing.pointMasses = {0.02, 0.0};
        p.MainWing.pointMassPositions = {Vector3d(0.1, 0.3, 0), Vector3d()};
        p.MainWing.pointMassTags = {QStringLiteral("servo"), QStringLiteral("empty")};
        p.Elevator.pointMasses = {0.005};
        p.Elevator.pointMassPositions = {Vector3d(0.02, 0, 0)};
        p.Elevator.pointMassTags = {QString()};
        points.append(0.1, Vector3d(0.05, 0, 0), QStringLiteral("nose weight"));
        // The plane's stored list is not written: the dialog's list stands for it.
        p.MassValues = {7.0};
        p.MassPositions = {Vector3d()};
        p.MassTags = {QStringLiteral("stale")};
        volume.volumeMass = 99.0; // a plane's rows come from its parts
    }
    const QString expected = Golden(file);
    // Stops here when the file could not be read, so that this is reported and not a difference in
    // the first line.
    QVERIFY(!expected.isEmpty());
    const QString text = Written(object, volume, points, Lf, Mf);
    const QStringList a = text.split(QLatin1Char('\n')), b = expected.split(QLatin1Char('\n'));
    // Lines are compared before the counts, so a failure points at the first line that differs.
    // The loop ends with the shorter text to stay within both lists.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) QCOMPARE(a[i], b[i]);
    QCOMPARE(a.size(), b.size());
    // There are 28 header lines, and the 2 stands for the volume row and the empty piece after the
    // last newline. The wing loses two of its five points, one fewer than StoreMassModel drops
    // from a similar list. The plane has three volume rows and two part points where the formula
    // counts one volume: 28 + 2 + 1 + 4 = 35.
    QCOMPARE(b.size(), 28 + 2 + points.size() - (kind == 0 ? 2 : 0) + (kind == 2 ? 4 : 0));
}

void TestMassModel::oneLinePerItem()
{
    TestFoils none;
    Wing wing;
    wing.name = QStringLiteral("Two\nlines");
    MassResults volume;
    volume.volumeMass = 0.1;
    PointMassList points;
    points.append(0.02, Vector3d(), QStringLiteral("a\r\nb"));
    // A unit factor of 0 would divide by zero: the values stay in SI.
    const QString text = Written(MassObject{&wing, nullptr, nullptr}, volume, points, 0.0, 1.0);
    // The 28 header lines plus one row each for the volume and the point. A line break that
    // survived in the name or the tag would raise the count.
    QCOMPARE(text.count(QLatin1Char('\n')), 30);
    QVERIFY(text.contains(QStringLiteral("#   Two lines\n")));
    QVERIFY(text.contains(QStringLiteral("Lunit =          1 m\n")));
    const MassFile f = ReadMassFile(text);
    QVERIFY2(f.ok, qPrintable(f.error));
    QCOMPARE(f.items.size(), 2);
}

void TestMassModel::readBack_data()
{
    QTest::addColumn<int>("kind"); // 0 wing, 1 plane
    QTest::addColumn<double>("Lf");
    QTest::addColumn<double>("Mf");
    QTest::addColumn<double>("tolerance");
    // The file gives back the program's values, units included, to 1e-6.
    QTest::newRow("wing, m and kg") << 0 << 1.0 << 1.0 << 1e-6;
    QTest::newRow("wing, mm and g") << 0 << 1000.0 << 1000.0 << 1e-6;
    QTest::newRow("wing, in and oz") << 0 << 1.0 / 0.0254 << 1.0 / 0.028349523125 << 1e-6;
    QTest::newRow("plane, m and kg") << 1 << 1.0 << 1.0 << 1e-6;
    QTest::newRow("plane, cm and lb") << 1 << 100.0 << 1.0 / 0.45359237 << 1e-6;
}

// Writes the model, reads it back and compares the totals in SI units. The reader sums the rows
// itself, so an error in a unit factor, a position or a sign shows up as a different total.
void TestMassModel::readBack()
{
    QFETCH(int, kind);
    QFETCH(double, Lf);
    QFETCH(double, Mf);
    QFETCH(double, tolerance);
    TestPlaneFixture fixture;
    Wing &wing = fixture.plane->MainWing;
    const FoilLookup foils = fixture.foils.lookup();
    const MassObject object = kind == 0 ? MassObject{&wing, nullptr, nullptr, foils}
                                        : MassObject{nullptr, nullptr, fixture.plane.get(), foils};
    if (kind == 0) {
        // A lone wing, in its own axes.
        MakeWing(wing, QStringLiteral("sym"), 0.15, 6.0);
    }
    const PointMassList points = ObjectPointMasses(object);
    // A plane gets 0 because its volume masses come from its parts, while the lone wing is given
    // its mass here.
    const double volumeMass = kind == 0 ? 0.25 : 0.0;
    const MassResults r = ComputeMassModel(object, volumeMass, points);

    const MassFile f = ReadMassFile(Written(object, r, points, Lf, Mf));
    QVERIFY2(f.ok, qPrintable(f.error));
    QCOMPARE(f.keys.value(QStringLiteral("Tunit")), 1.0);
    QCOMPARE(f.keys.value(QStringLiteral("g")), 9.81);
    QCOMPARE(f.keys.value(QStringLiteral("rho")), 1.225);
    // The wing has its volume and two servos. The plane has five volumes, four wings and the body,
    // and five points: two wing servos, the rudder servo, the battery and the nose weight.
    QCOMPARE(f.items.size(), kind == 0 ? 3 : 5 + 5);
    QVERIFY2(Near(f.M, r.totalMass, tolerance), qPrintable(QStringLiteral("%1 %2").arg(f.M).arg(r.totalMass)));
    const double size = 0.75; // the wings' half span
    // The centre is checked against a length and not against itself, because Gy is close to zero
    // and a relative check on it would fail on rounding.
    QVERIFY(std::fabs(f.Gx - r.CoG.x) < tolerance * size);
    QVERIFY(std::fabs(f.Gy - r.CoG.y) < tolerance * size);
    QVERIFY(std::fabs(f.Gz - r.CoG.z) < tolerance * size);
    QVERIFY2(Near(f.Ixx, r.Ixx, tolerance), qPrintable(QStringLiteral("%1 %2").arg(f.Ixx).arg(r.Ixx)));
    QVERIFY(Near(f.Iyy, r.Iyy, tolerance));
    QVERIFY(Near(f.Izz, r.Izz, tolerance));
    // Ixz is a difference of larger terms, so rounding in the file weighs more on it. It gets
    // twice the tolerance and a small extra share of Iyy.
    QVERIFY2(Near(f.tensorIxz, r.Ixz, 2 * tolerance, 1e-3 * tolerance * r.Iyy),
             qPrintable(QStringLiteral("%1 %2").arg(f.tensorIxz).arg(r.Ixz)));

    // The swept wing with dihedral: negative in the dialog, positive in the file's row.
    if (kind == 0) {
        QVERIFY(r.volumeIxz < 0);
        // The volume comes first in the file, and index 8 is the product of inertia xz: mass,
        // three coordinates and three moments come first, then xy, then xz.
        QVERIFY(f.items[0].v[8] > 0);
    }
}

void TestMassModel::defaultFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << QStringLiteral("Kite") << QStringLiteral("Kite.mass");
    QTest::newRow("slash") << QStringLiteral("A/B") << QStringLiteral("A B.mass");
    QTest::newRow("backslash") << QStringLiteral("A\\B") << QStringLiteral("A B.mass");
    // Each of the two characters turns into one space; nothing is removed.
    QTest::newRow("tab and newline") << QStringLiteral("A\tB\nC") << QStringLiteral("A B C.mass");
    QTest::newRow("empty") << QString() << QStringLiteral(".mass");
}

void TestMassModel::defaultFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(DefaultMassFileName(name), file);
}

void TestMassModel::exportPaths_data()
{
    QTest::addColumn<QString>("answer"); // relative to the temporary folder, "" to cancel
    QTest::addColumn<QString>("written");
    QTest::newRow("no dot") << QStringLiteral("kite") << QStringLiteral("kite.mass");
    QTest::newRow("own suffix") << QStringLiteral("kite.txt") << QStringLiteral("kite.txt");
    // A dot anywhere in the answer, even in a folder name, keeps the .mass suffix from being
    // added, so this file is written without one.
    QTest::newRow("dot in the folder only") << QStringLiteral("v1.2/kite") << QStringLiteral("v1.2/kite");
    QTest::newRow("cancelled") << QString() << QString();
}

void TestMassModel::exportPaths()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    // The folder for the third row has to exist before the export, since a missing folder makes
    // the write fail.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("v1.2")));
    TestFoils none;
    Wing wing;
    wing.name = QStringLiteral("My/Kite");
    QString caption, proposed, filter;
    QString last = QStringLiteral("/nowhere");
    // Stands in for the file dialog: it records what it was asked and returns the row's path, or a
    // null string for a cancelled dialog.
    auto ask = [&](const QString &c, const QString &path, const QString &f) {
        caption = c;
        proposed = path;
        filter = f;
        return answer.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + answer;
    };
    MassResults volume;
    volume.volumeMass = 0.2;
    const bool done = ExportAVLMassFile(ask, last, MassObject{&wing, nullptr, nullptr}, volume, PointMassList(), 1, 1);
    QCOMPARE(caption, QStringLiteral("Export Mass Properties"));
    QCOMPARE(filter, QStringLiteral("AVL Mass File (*.mass)"));
    QCOMPARE(proposed, QStringLiteral("/nowhere/My Kite.mass"));
    QCOMPARE(done, !written.isEmpty());
    if (written.isEmpty()) {
        // Cancelling must leave the remembered folder as it was and create no file.
        QCOMPARE(last, QStringLiteral("/nowhere"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
        return;
    }
    const QString path = dir.path() + QLatin1Char('/') + written;
    // The remembered folder is that of the chosen path, so for the third row it ends in v1.2 and
    // not in the temporary folder itself.
    QCOMPARE(last, QFileInfo(dir.path() + QLatin1Char('/') + answer).path());
    QFile f(path);
    const MassFile read = ReadMassFile(f);
    QVERIFY2(read.ok, qPrintable(path));
    QCOMPARE(read.M, 0.2);
}

void TestMassModel::unwritableFileWarns()
{
    QStringList warnings;
    const auto previous = WarningSink::setHandler(
        [&](const QString &title, const QString &text, bool) { warnings << title + QLatin1Char('|') + text; });
    QTemporaryDir dir;
    TestFoils none;
    Body body;
    body.name = QStringLiteral("Pod");
    QString last;
    // The folder named missing is never created, so the file can't be opened for writing.
    const QString target = dir.path() + QStringLiteral("/missing/pod.mass");
    const bool done = ExportAVLMassFile([&](const QString &, const QString &, const QString &) { return target; },
                                        last, MassObject{nullptr, &body, nullptr}, MassResults(), PointMassList(), 1, 1);
    // The old handler goes back before the first check: a failing QVERIFY leaves the function at
    // once, and the handler set above would stay in place with references to locals that no longer
    // exist.
    WarningSink::setHandler(previous);
    QVERIFY(!done);
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings[0].startsWith(QStringLiteral("Warning|")));
    QVERIFY(warnings[0].contains(target));
    // The folder is remembered even though the write failed.
    QCOMPARE(last, dir.path() + QStringLiteral("/missing"));
    // Nothing happens without an object.
    QVERIFY(!ExportAVLMassFile([&](const QString &, const QString &, const QString &) { return target; }, last,
                               MassObject(), MassResults(), PointMassList(), 1, 1));
}

// Runs the slots with a core application and no GUI, so no display is needed. The moc file is
// included below because the Q_OBJECT class is declared in a source file, and its generated code
// needs the full class above it.
QTEST_GUILESS_MAIN(TestMassModel)
#include "test_massmodel.moc"
