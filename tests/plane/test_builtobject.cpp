// The surfaces of a wing or plane built on a copy from the geometry as it stands: an edit of the
// geometry, of a placement or of the foils is followed by the next build, and the object built
// from keeps no surfaces of its own.
#include "plane/Body.h"
#include "plane/BuiltObject.h"
#include "plane/Plane.h"
#include "plane/Surface.h"
#include "plane/Wing.h"
#include "tests/plane/WingTestFoils.h"

#include <QTest>

namespace {

void TwoSections(Wing &w, double chord, double span, const QString &foil)
{
    while (w.SectionCount() > 0) w.RemoveSection(w.SectionCount() - 1);
    w.AppendSectionValues(chord, 0.0, 0.0, 0.0, 0.0, 4, 5, 0, 0, foil, foil);
    w.AppendSectionValues(chord * 0.8, 0.0, span, 0.0, 0.02, 4, 5, 0, 0, foil, foil);
    w.ComputeGeometry();
}

int FlapCount(const BuiltObject &b)
{
    int flaps = 0;
    for (int k = 0; k < b.surfaceCount; ++k) flaps += b.surfaces[k]->hasTEFlap ? 1 : 0;
    return flaps;
}

double MaxY(const BuiltObject &b)
{
    double y = 0.0;
    for (int k = 0; k < b.surfaceCount; ++k) y = std::max({y, b.surfaces[k]->LB.y, b.surfaces[k]->TB.y});
    return y;
}

} // namespace

class TestBuiltObject : public QObject
{
    Q_OBJECT

private slots:
    // Each build reads the plane as it stands: span, placement, the flap a foil gives, a part
    // switched off; the plane itself never gets surfaces.
    void followsThePlane()
    {
        TestFoils foils;
        foils.Add("Plain");
        foils.Add("Flapped", true);
        Plane plane;
        TwoSections(plane.MainWing, 0.25, 0.8, "Plain");
        TwoSections(plane.Elevator, 0.12, 0.25, "Plain");
        TwoSections(plane.Fin, 0.12, 0.15, "Plain");
        plane.HasBody = false;

        auto build = [&] { return std::make_unique<BuiltObject>(&plane, nullptr, foils.lookup()); };
        auto first = build();
        QCOMPARE(first->surfaceCount, 2 + 2 + 1);
        QCOMPARE(MaxY(*first), 0.8);
        QCOMPARE(first->surfaces[3]->LA.x, plane.WingLEPos[Plane::ElevatorIndex].x);
        QCOMPARE(FlapCount(*first), 0);

        TwoSections(plane.MainWing, 0.25, 1.1, "Plain");
        plane.WingLEPos[Plane::ElevatorIndex].x += 0.1;
        plane.Elevator.RightFoilName(1) = "Flapped";
        plane.Elevator.RightFoilName(0) = "Flapped";
        auto second = build();
        QCOMPARE(MaxY(*second), 1.1);
        QCOMPARE(second->surfaces[3]->LA.x, plane.WingLEPos[Plane::ElevatorIndex].x);
        QCOMPARE(FlapCount(*second), 1);
        // The first build is the geometry it was made from.
        QCOMPARE(MaxY(*first), 0.8);

        plane.HasFin = false;
        QCOMPARE(build()->surfaceCount, 4);
        QVERIFY(!build()->wingSlots[Plane::FinIndex]);

        for (int k = 0; k < 4; ++k) QCOMPARE(plane.GetWing(k)->surfaceCount, 0);
    }

    // The flaps counted from the sections and foils are those of the surfaces built from them,
    // surface for surface, whatever kind of wing and with segments too short to be built.
    void flapsFromTheGeometry_data()
    {
        QTest::addColumn<int>("kind"); // 0 wing, 1 single fin, 2 two-sided fin, 3 double fin
        QTest::addColumn<bool>("shortSegment");
        QTest::newRow("wing") << 0 << false;
        QTest::newRow("wing with a short segment") << 0 << true;
        QTest::newRow("single fin") << 1 << false;
        QTest::newRow("single fin with a short segment") << 1 << true;
        QTest::newRow("two-sided fin") << 2 << false;
        QTest::newRow("double fin") << 3 << true;
    }
    void flapsFromTheGeometry()
    {
        QFETCH(int, kind);
        QFETCH(bool, shortSegment);
        TestFoils foils;
        foils.Add("Plain");
        foils.Add("Flapped", true);
        Wing wing;
        wing.isFin = kind > 0;
        wing.symFin = kind == 2;
        wing.doubleFin = kind == 3;
        while (wing.SectionCount() > 0) wing.RemoveSection(wing.SectionCount() - 1);
        const double y[] = {0.0, 0.2, shortSegment ? 0.2 + 1e-5 : 0.3, 0.5};
        const char *right[] = {"Plain", "Flapped", "Flapped", "Flapped"};
        const char *left[] = {"Flapped", "Flapped", "Plain", "Plain"};
        for (int i = 0; i < 4; ++i) wing.AppendSectionValues(0.2, 0.0, y[i], 0.0, 0.0, 4, 3, 0, 0, right[i], left[i]);
        wing.ComputeGeometry();
        const BuiltObject built(nullptr, &wing, foils.lookup());
        QList<bool> surfaces;
        for (int k = 0; k < built.surfaceCount; ++k) surfaces << built.surfaces[k]->hasTEFlap;
        QVERIFY(surfaces.contains(true));
        QCOMPARE(wing.SurfaceFlaps(foils.lookup()), surfaces);
        QCOMPARE(wing.FlapCount(foils.lookup()), int(surfaces.count(true)));
    }

    // A lone wing: the foils are looked up at each build, so a foil that appears or goes is
    // followed; the body of a plane is the copy's own.
    void followsTheFoilsAndOwnsTheBody()
    {
        TestFoils foils;
        Wing wing;
        TwoSections(wing, 0.2, 0.5, "Later");
        {
            const BuiltObject none(nullptr, &wing, foils.lookup());
            QCOMPARE(none.surfaceCount, 2);
            QVERIFY(!none.surfaces[0]->foilA);
        }
        const Foil *later = foils.Add("Later", true);
        const BuiltObject built(nullptr, &wing, foils.lookup());
        QCOMPARE(built.surfaces[0]->foilA, later);
        QCOMPARE(FlapCount(built), 2);
        QVERIFY(!built.plane());
        QVERIFY(built.wingSlots[0] != &wing);
        QCOMPARE(wing.surfaceCount, 0);

        Body body;
        Plane plane;
        TwoSections(plane.MainWing, 0.2, 0.5, "Later");
        plane.SetBody(&body);
        plane.HasBody = true;
        const BuiltObject withBody(&plane, nullptr, foils.lookup());
        QVERIFY(withBody.body);
        QVERIFY(withBody.body != &body);
        QCOMPARE(withBody.plane()->PlaneBody, withBody.body);
        QCOMPARE(plane.PlaneBody, &body);
    }
};

QTEST_MAIN(TestBuiltObject)
#include "test_builtobject.moc"
