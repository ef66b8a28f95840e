// Wing and plane masses and inertia, the plane's assembly, tail volume and copies, and the cut
// of root surfaces by a body.
#include "BodySupport.h"
#include "WingTestFoils.h"
#include "plane/Plane.h"

#include <QTest>

#include <memory>

namespace {

// A rectangular wing, chord c, span b, no dihedral; foils on the right and left halves when named.
void MakeRectangle(Wing &w, double c, double b, const QString &right, const QString &left, const TestFoils &foils)
{
    // Section 0 is the root at y = 0 and section 1 the tip at half the span; with b = 1.2 that is
    // 0.6. The other half of the wing mirrors these. An empty foil name leaves that half without a
    // foil.
    for (int i = 0; i < 2; ++i) {
        WingSection &s = *w.sections[i];
        s.chord = c;
        s.offset = 0.0;
        s.dihedral = 0.0;
        s.twist = 0.0;
        s.yPosition = i * b / 2;
        s.rightFoilName = right;
        s.leftFoilName = left;
    }
    // The geometry is derived once both sections are complete, and the surfaces are made after it.
    w.ComputeGeometry();
    w.CreateSurfaces(Vector3d(), 0.0, 0.0, foils.lookup());
}

// Area and centroid of the foil's closed contour, by the shoelace formula.
void FoilCentroid(const Foil &f, double &area, double &cx, double &cy)
{
    // The running sum a is twice the signed area. Its sign follows the direction of the contour
    // and cancels in the centroid, where sx / (3a) equals the usual sum over six times the area. A
    // contour without area would divide by zero.
    double a = 0, sx = 0, sy = 0;
    for (int i = 0; i < f.n; ++i) {
        // The remainder joins the last point to the first, closing the contour.
        const int j = (i + 1) % f.n;
        const double cross = f.x[i] * f.y[j] - f.x[j] * f.y[i];
        a += cross;
        sx += (f.x[i] + f.x[j]) * cross;
        sy += (f.y[i] + f.y[j]) * cross;
    }
    area = std::fabs(a / 2);
    cx = sx / (3 * a);
    cy = sy / (3 * a);
}

} // namespace

// Test columns of this type need it known to the meta-type system, and the macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Vector3d)

class TestPlane : public QObject
{
    Q_OBJECT

private slots:
    void wingVolumeOfASymmetricFoil();
    void wingWithoutFoilsStaysOnTheWing();
    void flatCellsWeighNothing();
    void wingPointMasses();
    void defaults();
    void tailVolume();
    void finStandsUp();
    void pointMassProducts_data();
    void pointMassProducts();
    void partsInPlaneAxes();
    void copyAndRename();
    void rootCutLandsOnTheBody_data();
    void rootCutLandsOnTheBody();
};

// A straight wing is a prism, so its volume is the foil area at unit chord times c² times the
// span. The centre of gravity follows from the foil's centroid scaled by the chord. The tolerances
// of one and two per cent leave room for summing over cells.
void TestPlane::wingVolumeOfASymmetricFoil()
{
    TestFoils foils;
    const Foil *foil = foils.Add(QStringLiteral("sym"));
    auto w = std::make_unique<Wing>();
    const double c = 0.2, b = 1.2;
    MakeRectangle(*w, c, b, QStringLiteral("sym"), QStringLiteral("sym"), foils);
    w->volumeMass = 0.4;
    Vector3d G;
    double Ixx, Iyy, Izz, Ixz, V = 0;
    w->ComputeVolumeInertia(foils.lookup(), Wing::DefaultMinPanelSize, G, Ixx, Iyy, Izz, Ixz, &V);
    const double expected = foil->Area() * c * c * b;
    QVERIFY2(std::fabs(V / expected - 1) < 0.02, qPrintable(QString::number(V / expected)));
    double area, cx, cy;
    FoilCentroid(*foil, area, cx, cy);
    // Checks the helper itself against the foil's own area before its centroid is relied on.
    QVERIFY(std::fabs(area - foil->Area()) < 1e-3 * area);
    QVERIFY2(std::fabs(G.x - cx * c) < 0.01 * c, qPrintable(QString::number(G.x / c - cx)));
    QVERIFY(std::fabs(G.z - cy * c) < 0.01 * c);
    QVERIFY(std::fabs(G.y) < 1e-12);
    // Spread evenly along the span: Ixx close to m b² / 12.
    QVERIFY(std::fabs(Ixx / (0.4 * b * b / 12) - 1) < 0.02);
    // Without twist or dihedral, a foil that is symmetric about its chord has as much mass above
    // the chord plane as below it, so the x·z products cancel.
    QVERIFY(std::fabs(Ixz) < 1e-9);
}

// With no foils there is no volume to share the mass by, so a plain volume average would divide by
// zero. The whole 0.3 must still be counted and placed on the wing.
void TestPlane::wingWithoutFoilsStaysOnTheWing()
{
    TestFoils none;
    auto w = std::make_unique<Wing>();
    MakeRectangle(*w, 0.2, 1.0, QString(), QString(), none);
    w->volumeMass = 0.3;
    w->ComputeInertia(none.lookup());
    QCOMPARE(w->totalMass, 0.3);
    // Spread by planform area: the middle of the chord, on the chord plane.
    QVERIFY(std::fabs(w->CoG.x - 0.1) < 1e-9);
    QVERIFY(std::fabs(w->CoG.y) < 1e-12 && std::fabs(w->CoG.z) < 1e-12);
    // An even spread along a span of 1 gives m·b²/12 = 0.3/12 = 0.025.
    QVERIFY(std::fabs(w->CoGIxx / (0.3 / 12) - 1) < 0.01);
    QVERIFY(w->CoGIyy > 0);
}

void TestPlane::flatCellsWeighNothing()
{
    // Foils on the right half only: the left half has no thickness and carries no mass.
    TestFoils foils;
    foils.Add(QStringLiteral("sym"));
    auto w = std::make_unique<Wing>();
    MakeRectangle(*w, 0.2, 1.0, QStringLiteral("sym"), QString(), foils);
    w->volumeMass = 1.0;
    Vector3d G;
    double Ixx, Iyy, Izz, Ixz;
    w->ComputeVolumeInertia(foils.lookup(), Wing::DefaultMinPanelSize, G, Ixx, Iyy, Izz, Ixz);
    // The right half reaches from y = 0 to 0.5, so its centre is at 0.25. Had the left half
    // carried mass as well, the centre would move towards 0.
    QVERIFY2(std::fabs(G.y - 0.25) < 1e-3, qPrintable(QString::number(G.y)));
}

void TestPlane::wingPointMasses()
{
    TestFoils none;
    auto w = std::make_unique<Wing>();
    // Putting all sections at y = 0 takes the span away, leaving the point masses as the sole
    // contribution.
    for (WingSection *s : w->sections) s->yPosition = 0.0; // no span, no surfaces
    w->volumeMass = 0.0;
    // Values, positions and tags are parallel lists: entry i of each describes the same mass.
    w->pointMasses = {1.0};
    w->pointMassPositions = {Vector3d(1, 0, 0)};
    w->pointMassTags = {QStringLiteral("lead")};
    w->ComputeInertia(none.lookup());
    QCOMPARE(w->totalMass, 1.0);
    QCOMPARE(w->CoG.x, 1.0);
    // A single point mass is its own centre of gravity, so nothing is left about that centre even
    // though it sits at x = 1.
    QCOMPARE(w->CoGIxx + w->CoGIyy + w->CoGIzz + w->CoGIxz, 0.0);
    // Without surfaces the volume mass sits at the origin.
    w->pointMasses.clear();
    w->pointMassPositions.clear();
    w->volumeMass = 2.0;
    w->ComputeInertia(none.lookup());
    QCOMPARE(w->CoG.VAbs(), 0.0);
    QCOMPARE(w->CoGIyy, 0.0);
}

void TestPlane::defaults()
{
    auto p = std::make_unique<Plane>();
    QCOMPARE(p->WingLE(Plane::ElevatorIndex).x, 0.6);
    QCOMPARE(p->WingLE(Plane::FinIndex).x, 0.65);
    QVERIFY(p->HasElevator && p->HasFin && !p->Biplane && !p->HasBody && !p->PlaneBody);
    // The coefficient is a stored figure and reads 0 on a new plane; the next test fills it
    // through ComputeTailVolume.
    QCOMPARE(p->TailVolume(), 0.0);
    QVERIFY(p->Fin.isFin && !p->Elevator.isFin);
    QCOMPARE(p->Elevator.sections[1]->chord, 0.08);
    QCOMPARE(p->Fin.sections[1]->offset, 0.04);
    QCOMPARE(p->Elevator.sections[0]->nxPanels, 3);
    // The span covers both halves, twice the 0.15 from root to tip.
    QVERIFY(std::fabs(p->Elevator.planformSpan - 0.3) < 1e-12);
    QCOMPARE(p->MainWing.name, QStringLiteral("Wing"));
    QCOMPARE(p->SecondWing.name, QStringLiteral("2nd Wing"));
}

void TestPlane::tailVolume()
{
    auto p = std::make_unique<Plane>();
    p->DoubleFin = true;
    p->ComputeTailVolume();
    // Worked by hand: Se = 2·0.09·0.15·cos²1°, lever 0.625 − 0.045, S = 0.29·cos 1°, MAC 0.147816.
    QVERIFY2(std::fabs(p->TailVolume() - 0.3653) < 1e-4, qPrintable(QString::number(p->TailVolume(), 'g', 8)));
    // The double fin is requested on the plane; by this point the setting has reached the fin, as
    // a double and not a symmetric one.
    QVERIFY(p->Fin.doubleFin && !p->Fin.symFin);
    // Moving the main wing aft by 0.1 shortens the lever arm by 0.1.
    const double perMetre = p->TailVolume() / 0.58;
    p->WingLEPos[0].x = 0.1;
    p->ComputeTailVolume();
    QVERIFY(std::fabs(p->TailVolume() - perMetre * 0.48) < 1e-12);
    p->HasElevator = false;
    // No new computation is needed: the getter itself answers 0 while there is no elevator.
    // Storing 5.0 below shows that it does so whatever the stored figure is.
    QCOMPARE(p->TailVolume(), 0.0);
    p->TailVolumeCoeff = 5.0;
    QCOMPARE(p->TailVolume(), 0.0);
}

// A fin is built like a half wing and then stood upright, so its span of 0.12 must appear as
// height. The 1° dihedral leans it sideways by at most 0.12·sin 1°, about 0.002.
void TestPlane::finStandsUp()
{
    auto p = std::make_unique<Plane>();
    // A tilt would move the corners in x and z, and the bounds below hold for an untilted fin.
    p->WingTilt[Plane::FinIndex] = 0.0;
    p->CreateSurfaces();
    // Without this the loop could run over nothing and the corner checks would pass unnoticed.
    QVERIFY(p->Fin.surfaceCount >= 1);
    double zmax = -1;
    for (int k = 0; k < p->Fin.surfaceCount; ++k) {
        const Surface &s = p->Fin.surfaces[k];
        for (const Vector3d &v : {s.LA, s.LB, s.TA, s.TB}) {
            // A mirrored lower half would show up here as corners below z = 0.
            QVERIFY(v.z > -1e-12);
            QVERIFY(std::fabs(v.y) < 0.12 * std::sin(1.0 * 3.14159265358979 / 180) + 1e-12); // 1° dihedral
            QVERIFY(v.x >= 0.65 - 1e-12);
            zmax = std::max(zmax, v.z);
        }
    }
    QVERIFY(std::fabs(zmax - 0.12 * std::cos(1.0 * 3.14159265358979 / 180)) < 1e-9);
    // The elevator lies flat at its place, but for its 1° dihedral.
    for (int k = 0; k < p->Elevator.surfaceCount; ++k) {
        QVERIFY(p->Elevator.surfaces[k].LA.x >= 0.6 - 1e-12);
        // Over a half span of 0.15 the 1° dihedral raises the tip by about 0.0026, just under this
        // bound.
        QVERIFY(std::fabs(p->Elevator.surfaces[k].LA.z) < 0.003);
    }
}

// The product of inertia carries a minus sign: Ixz = -Σ m·x·z. Two unit masses at (1, 1) and (-1,
// -1) give -2, and swapping the sign of z gives +2.
void TestPlane::pointMassProducts_data()
{
    QTest::addColumn<Vector3d>("a");
    QTest::addColumn<Vector3d>("b");
    QTest::addColumn<double>("Ixz");
    QTest::newRow("same signs") << Vector3d(1, 0, 1) << Vector3d(-1, 0, -1) << -2.0;
    QTest::newRow("opposite signs") << Vector3d(1, 0, -1) << Vector3d(-1, 0, 1) << 2.0;
}

void TestPlane::pointMassProducts()
{
    QFETCH(Vector3d, a);
    QFETCH(Vector3d, b);
    QFETCH(double, Ixz);
    TestFoils none;
    auto p = std::make_unique<Plane>();
    p->MassValues = {1.0, 1.0};
    p->MassPositions = {a, b};
    p->MassTags = {QString(), QString()};
    p->ComputeInertia(none.lookup());
    QCOMPARE(p->InertiaMass, 2.0);
    // The masses sit opposite each other, so their centre is the origin and no shift enters the
    // inertia: Iyy = Σ m·(x² + z²) = 2 + 2 = 4.
    QVERIFY(p->CoG.VAbs() < 1e-15);
    QCOMPARE(p->CoGIxz, Ixz);
    QCOMPARE(p->CoGIyy, 4.0);
}

// Each part keeps its masses in its own axes. The plane moves them by the part's position and
// leaves out parts that are switched off.
void TestPlane::partsInPlaneAxes()
{
    TestFoils none;
    auto p = std::make_unique<Plane>();
    // A point mass on the elevator at its origin sits at the elevator's leading edge.
    p->Elevator.pointMasses = {0.5};
    p->Elevator.pointMassPositions = {Vector3d()};
    p->Elevator.pointMassTags = {QStringLiteral("ballast")};
    p->ComputeInertia(none.lookup());
    QCOMPARE(p->InertiaMass, 0.5);
    QCOMPARE(p->CoG.x, 0.6);
    QCOMPARE(p->TotalMass(), 0.5);
    // Without the elevator its masses no longer count.
    p->HasElevator = false;
    p->ComputeInertia(none.lookup());
    // The mass is still stored in the elevator; the flag alone takes it out of the sum. With no
    // mass left the centre falls back to the origin rather than dividing by zero.
    QCOMPARE(p->InertiaMass, 0.0);
    QCOMPARE(p->CoG.VAbs(), 0.0);

    // A body of no volume mass adds its point masses, moved with the body.
    Body body;
    body.pointMasses = {1.0};
    body.pointMassPositions = {Vector3d(0.1, 0, 0.02)};
    body.pointMassTags = {QStringLiteral("battery")};
    // The plane refers to this body by pointer. Whether it counts is a separate flag, set on the
    // next line.
    p->SetBody(&body);
    p->HasBody = true;
    p->BodyPosition = Vector3d(0.2, 0, -0.01);
    p->ComputeInertia(none.lookup());
    QCOMPARE(p->InertiaMass, 1.0);
    // Body position and mass position add up: 0.2 + 0.1 = 0.3 in x and -0.01 + 0.02 = 0.01 in z.
    QVERIFY((p->CoG - Vector3d(0.3, 0, 0.01)).VAbs() < 1e-15);
    // With a skin mass the body's own centre and inertia move along.
    body.volumeMass = 2.0;
    body.pointMasses.clear();
    body.pointMassPositions.clear();
    body.pointMassTags.clear();
    // Brings the body's own figures up to date, since the checks below compare the plane's result
    // with them.
    body.ComputeInertia();
    p->ComputeInertia(none.lookup());
    QVERIFY((p->CoG - (body.CoG + p->BodyPosition)).VAbs() < 1e-12);
    // The body is all the mass there is, so the plane's centre coincides with the body's and no
    // parallel-axis term is added.
    QVERIFY(std::fabs(p->CoGIyy - body.CoGIyy) < 1e-12);
    // A wing of almost no mass adds no structure.
    p->MainWing.volumeMass = 1e-12;
    double M;
    Vector3d G;
    double Ixx, Iyy, Izz, Ixz;
    p->ComputeVolumeInertia(none.lookup(), Wing::DefaultMinPanelSize, M, G, Ixx, Iyy, Izz, Ixz);
    QCOMPARE(M, 2.0);
    // Taking the body away also clears the flag. It matters here for a second reason: the body was
    // declared after the plane, so it is destroyed first, and the plane must not keep pointing to
    // it.
    p->SetBody(nullptr);
    QVERIFY(!p->HasBody);
}

void TestPlane::copyAndRename()
{
    // Declared before both planes, so it outlives the pointers they hold to it.
    Body body;
    auto p = std::make_unique<Plane>();
    p->PlaneName = QStringLiteral("Glider");
    // The wing names are built from the plane's name, so this has to follow the assignment above.
    p->RenameWings();
    QCOMPARE(p->Elevator.name, QStringLiteral("Glider_Elev"));
    QCOMPARE(p->SecondWing.name, QStringLiteral("Glider_Wing2"));
    p->SetBody(&body);
    p->HasBody = true;
    p->WingTilt[2] = -1.5;
    p->MassValues = {0.1};
    p->MassPositions = {Vector3d(0.1, 0, 0)};
    p->MassTags = {QStringLiteral("nose")};
    auto q = std::make_unique<Plane>();
    // The target starts with two masses of its own, to show that copying replaces the list instead
    // of adding to it.
    q->MassValues = {9, 9};
    q->CopyFrom(*p);
    // The copy points to the same body; the body itself is not duplicated.
    QCOMPARE(q->PlaneBody, &body);
    QVERIFY(q->HasBody);
    QCOMPARE(q->Fin.name, QStringLiteral("Glider_Fin"));
    QCOMPARE(q->WingTilt[2], -1.5);
    QCOMPARE(q->MassValues, QList<double>{0.1});
}

void TestPlane::rootCutLandsOnTheBody_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<double>("edgeWeight");
    QTest::newRow("cubic") << 3 << 1.0;
    QTest::newRow("quadratic, weighted") << 2 << 1.4;
}

// Cuts a wing's root surfaces by a body and checks that the new root points lie on the body's
// skin, with wing and body both moved away from the origin so that a forgotten offset shows.
void TestPlane::rootCutLandsOnTheBody()
{
    QFETCH(int, degree);
    QFETCH(double, edgeWeight);
    TestFoils foils;
    foils.Add(QStringLiteral("sym"));
    Body body;
    body.splineSurface.uDegree = body.splineSurface.vDegree = degree;
    MakeEllipseBody(body, 9, 7, 1.0);
    body.SetEdgeWeight(edgeWeight, 1.0);
    // Takes the body's bytes once it is fully set up. The comparison at the end then proves that
    // cutting the wing did not alter the caller's body.
    const QByteArray before = [&] {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        body.Serialize(s, true, 6);
        return b;
    }();
    auto w = std::make_unique<Wing>();
    MakeRectangle(*w, 0.2, 1.0, QStringLiteral("sym"), QStringLiteral("sym"), foils);
    const Vector3d place(0.3, 0.0, 0.01);
    // Makes the surfaces again at their real place; the helper had made them at the origin.
    w->CreateSurfaces(place, 0.0, 0.0, foils.lookup());
    const Vector3d bodyAt(0.05, 0, -0.005);
    int cutSurfaces = 0;
    for (int k = 0; k < w->surfaceCount; ++k) {
        Surface &s = w->surfaces[k];
        // The cut needs the body's offset as well, because the surfaces are in plane axes while
        // the body is described in its own.
        s.ComputeSidePoints(&body, bodyAt.x, bodyAt.z);
        if (!s.isRoot) continue;
        ++cutSurfaces;
        // Of the two root surfaces the right one joins its neighbour and the left one does not.
        QCOMPARE(s.joinNext, !s.isLeft);
        // The inner edge is side B on a left surface and side A on a right one. Bottom, top and
        // mean points are all checked.
        const Vector3d *root[3] = {s.isLeft ? s.botB : s.botA, s.isLeft ? s.topB : s.topA, s.isLeft ? s.meanB : s.meanA};
        for (const Vector3d *side : root)
            for (int l = 0; l <= s.NX; ++l) {
                // On the skin of the caller's body moved to its place: the section through the
                // point reaches out exactly as far as the point.
                const Vector3d p = side[l] - bodyAt;
                // Goes from the point to the skin: x gives u, the direction of (y, z) in that
                // section gives the second parameter, and the sign of y picks the half. Both
                // distances from the body axis must then agree.
                const double u = body.GetU(p.x);
                Vector3d S;
                body.GetPoint(u, body.GetSectionParameter(u, Vector3d(0, p.y, p.z), p.y >= 0), p.y >= 0, S);
                QVERIFY2(std::fabs(std::hypot(S.y, S.z) - std::hypot(p.y, p.z)) < 1e-5,
                         qPrintable(QStringLiteral("surface %1 point %2").arg(k).arg(l)));
                // Before the cut the root is at y = 0, so this shows that the points have really
                // been moved out from the symmetry plane.
                QVERIFY(std::fabs(p.y) > 0.005);
            }
    }
    // One root surface on each half. The count also guards against the checks above being skipped
    // for want of a root surface.
    QCOMPARE(cutSurfaces, 2);
    QByteArray after;
    QDataStream s(&after, QIODevice::WriteOnly);
    body.Serialize(s, true, 6);
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(TestPlane)
#include "test_plane.moc"
