// The project's operations on wings, planes, bodies, wing polars and points, and on foil polars
// and points, driven without a window: what each takes along, the order it leaves, and the
// changes it reports.

#include "project/Project.h"
#include "core/WarningSink.h"
#include "foil/Foil.h"
#include "foil/SplineFoil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QTest>

#include <functional>
#include <memory>

using Change = ProjectChange;
using Changes = QList<ProjectChange>;
// Qt Test keeps the cells of a data table by meta type, so a type has to be declared like this
// before it can head an addColumn or be read back by QFETCH.
Q_DECLARE_METATYPE(Changes)
using Operation = std::function<void(Project &)>;
Q_DECLARE_METATYPE(Operation)
// An operation that gives the object its last change must name.
using NamedOperation = std::function<const void *(Project &)>;
// The result is a bare address, so one column serves wings, planes, polars, points and the spline
// foil alike. It is only compared and must not be followed, since the operation may have removed
// the object.
Q_DECLARE_METATYPE(NamedOperation)

namespace {

// Collects what the project reports.
struct Recorder
{
    // The tests build the Recorder after their Project, so it is destroyed first and hears nothing
    // of the project's own teardown.
    explicit Recorder(Project &p)
    {
        // The lambda holds this, so the connection is tied to context: when the Recorder goes, its
        // QObject goes with it and Qt drops the connection. For the same reason a Recorder has to
        // stay where it was built.
        QObject::connect(&p, &Project::Changed, &context, [this](const ProjectChange &c) { seen << c; });
    }
    QObject context;
    // Empties the list as it hands it over, so each comparison covers just the changes since the
    // previous take().
    Changes take() { return std::exchange(seen, {}); }
    Changes seen;
};

// Planform and projected sizes differ (area 0.6 against 0.5, span 2.0 against 1.9), so a check on
// a polar's reference values can tell which set they came from.
Wing *makeWing(const QString &name)
{
    auto *w = new Wing;
    w->name = name;
    w->planformArea = 0.6;
    w->projectedArea = 0.5;
    w->planformSpan = 2.0;
    w->projectedSpan = 1.9;
    w->MAC = 0.3;
    return w;
}

// With Biplane set, as in resultsOnlyEmptiesPolarsWithReferenceValues, the polars are expected to
// get the area 0.8 + 0.1 = 0.9 while the span stays at 2.5.
Plane *makePlane(const QString &name)
{
    auto *p = new Plane;
    p->PlaneName = name;
    p->MainWing.planformArea = 0.8;
    p->MainWing.planformSpan = 2.5;
    p->MainWing.MAC = 0.32;
    p->SecondWing.planformArea = 0.1;
    return p;
}

// The single row makes PointCount() nonzero, so a polar emptied later can be told from an
// untouched one. With refDimensions at 1 the tests expect reference values from the planform
// sizes; a test that wants the projected ones sets 2.
WPolar *makeWPolar(const QString &ufo, const QString &name)
{
    auto *p = new WPolar;
    p->ufoName = ufo;
    p->polarName = name;
    p->refDimensions = 1;
    WOpp row;
    row.Alpha = 1.0;
    p->AddWOpp(row);
    return p;
}

WOpp *makeWOpp(const QString &wing, const QString &polar, double alpha)
{
    auto *o = new WOpp;
    o->WingName = wing;
    o->PolarName = polar;
    o->Alpha = alpha;
    return o;
}

PlaneOpp *makePOpp(const QString &plane, const QString &polar, double alpha)
{
    auto *o = new PlaneOpp;
    o->PlaneName = plane;
    o->PolarName = polar;
    o->Alpha = alpha;
    return o;
}

// Keeps the project's own order, so a comparison checks the sorting as well as the content. A
// trailing '!' marks a polar without points: "Twin/both!" is still listed but has been emptied.
QStringList wpolarKeys(const Project &p)
{
    QStringList out;
    for (const WPolar *w : p.wpolars()) out << w->ufoName + '/' + w->polarName + (w->PointCount() ? "" : "!");
    return out;
}

QStringList pointKeys(const Project &p)
{
    QStringList out;
    for (const WOpp *o : p.wopps()) out << "w:" + o->WingName + '/' + o->PolarName + '@' + QString::number(o->Alpha);
    for (const PlaneOpp *o : p.popps()) out << "p:" + o->PlaneName + '/' + o->PolarName + '@' + QString::number(o->Alpha);
    return out;
}

// A wing "Twin" and a plane "Twin" sharing the polar names' object, each with a polar its own
// points use, one both use, and one no point uses; a lone wing "Solo" with a polar and a point.
void fillShared(Project &p)
{
    p.InsertWing(makeWing("Twin"));
    p.InsertWing(makeWing("Solo"));
    p.InsertPlane(makePlane("Twin"));
    // These go in unsorted but are read back by name: Solo/s at 0, then Twin/both, Twin/planeOnly,
    // Twin/unused and Twin/wingOnly at 4. Several tests pick polars by these indexes, so another
    // name here would shift them.
    for (const char *name : {"wingOnly", "planeOnly", "both", "unused"}) p.InsertWPolar(makeWPolar("Twin", name));
    p.InsertWPolar(makeWPolar("Solo", "s"));
    // The expected lists repeat the points in the order they are inserted here, so reordering
    // these calls means changing those lists too.
    p.InsertWOpp(makeWOpp("Twin", "wingOnly", 1));
    p.InsertWOpp(makeWOpp("Twin", "both", 1));
    p.InsertWOpp(makeWOpp("Solo", "s", 2));
    p.AddPOpp(makePOpp("Twin", "planeOnly", 3));
    p.AddPOpp(makePOpp("Twin", "both", 3));
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls a slot with the suffix _data
// first to fill the table for the test of that name. Each test builds its own Project, so none
// depends on what another left behind.
class TestProjectChanges : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the empty handler holds for the whole run.
    void initTestCase() { WarningSink::setHandler({}); }
    void deleteObjectWithDependants_data();
    void deleteObjectWithDependants();
    void resultsOnlyEmptiesPolarsWithReferenceValues();
    void releasedNameLeavesPolarsEmptied();
    void renamesMoveDependantsAndOrder();
    void bodyDeletionAndRename();
    void wpolarOperations();
    void pointOperations();
    void computedPointTakesStyleOfTheOneItReplaces();
    void foilPolarAndPointOperations();
    void insertedFoilPointsOrderAndReplacement();
    void clearAndFilesReport();
    void operationsThatFindNothingReportNothing_data();
    void operationsThatFindNothingReportNothing();
    void changesNameTheirObject_data();
    void changesNameTheirObject();
    void editsKeepNameAndPlace();
    void editsOfSeveralObjects();
};

// The expected changes state kind and action only, in the order points, polars, object. Which
// object a change names is checked apart from this, in changesNameTheirObject.
void TestProjectChanges::deleteObjectWithDependants_data()
{
    QTest::addColumn<bool>("plane");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("polars");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<Changes>("changes");

    // A wing and a plane of one name: the deleted one takes its points and the polars only they
    // use; "both" and "unused" stay for the other.
    QTest::newRow("wing beside plane of its name")
        << false << "Twin" << QStringList{"Solo/s", "Twin/both", "Twin/planeOnly", "Twin/unused"}
        << QStringList{"w:Solo/s@2", "p:Twin/planeOnly@3", "p:Twin/both@3"}
        << Changes{{Change::WOpps, Change::Removed}, {Change::WPolars, Change::Removed}, {Change::Wings, Change::Removed}};
    // The mirror case: "planeOnly" goes with the plane's points, while "both" stays because the
    // wing's point at 1 still uses it. Only plane points are reported as removed, since the wing
    // keeps its own.
    QTest::newRow("plane beside wing of its name")
        << true << "Twin" << QStringList{"Solo/s", "Twin/both", "Twin/unused", "Twin/wingOnly"}
        << QStringList{"w:Twin/wingOnly@1", "w:Twin/both@1", "w:Solo/s@2"}
        << Changes{{Change::POpps, Change::Removed}, {Change::WPolars, Change::Removed}, {Change::Planes, Change::Removed}};
    // No plane is called "Solo", so nothing else has a claim on the polar and it goes as well; the
    // "Twin" entries must come through untouched.
    QTest::newRow("lone wing: every polar and point of its name")
        << false << "Solo" << QStringList{"Twin/both", "Twin/planeOnly", "Twin/unused", "Twin/wingOnly"}
        << QStringList{"w:Twin/wingOnly@1", "w:Twin/both@1", "p:Twin/planeOnly@3", "p:Twin/both@3"}
        << Changes{{Change::WOpps, Change::Removed}, {Change::WPolars, Change::Removed}, {Change::Wings, Change::Removed}};
}

void TestProjectChanges::deleteObjectWithDependants()
{
    QFETCH(bool, plane);
    QFETCH(QString, name);
    QFETCH(QStringList, polars);
    QFETCH(QStringList, points);
    QFETCH(Changes, changes);

    Project p;
    fillShared(p);
    // Attached after the filling, so the insertions are not among the recorded changes.
    Recorder rec(p);
    if (plane) p.DeletePlane(p.FindPlane(name));
    else p.DeleteWing(p.FindWing(name));
    QCOMPARE(wpolarKeys(p), polars);
    QCOMPARE(pointKeys(p), points);
    QCOMPARE(rec.take(), changes);
    // The deleted object's address is no longer usable, so its absence is checked by a lookup by
    // name.
    QVERIFY(plane ? !p.FindPlane(name) : !p.FindWing(name));

    // An object that is not (or no longer) in the project changes nothing.
    // (Planes and wings are too large for the stack.)
    auto stray = std::make_unique<Wing>();
    // The stray shares its name with a wing that two of the rows still hold. Its polar and point
    // must survive, which shows that membership goes by address and not by name.
    stray->name = "Solo";
    p.DeleteWing(stray.get());
    auto strayPlane = std::make_unique<Plane>();
    p.DeletePlane(strayPlane.get());
    p.DeleteWing(nullptr);
    QCOMPARE(pointKeys(p), points);
    QVERIFY(rec.take().isEmpty());
}

// Passing true as the second argument drops the results but keeps the object. The polars stay in
// the list, emptied, and take new reference values from the object's present sizes.
void TestProjectChanges::resultsOnlyEmptiesPolarsWithReferenceValues()
{
    Project p;
    fillShared(p);
    Plane *plane = p.FindPlane("Twin");
    // Set on the plane directly, before the results are dropped, so that the reference values
    // worked out then include the second wing.
    plane->Biplane = true;
    Recorder rec(p);
    p.DeletePlane(plane, true);
    QCOMPARE(p.FindPlane("Twin"), plane);
    // The wing's points stay even though the polars they belong to are emptied below; only the
    // plane's own points are dropped.
    QCOMPARE(pointKeys(p), (QStringList{"w:Twin/wingOnly@1", "w:Twin/both@1", "w:Solo/s@2"}));
    // Every polar of the name is emptied, the wing's too: they share the object name.
    QCOMPARE(wpolarKeys(p), (QStringList{"Solo/s", "Twin/both!", "Twin/planeOnly!", "Twin/unused!", "Twin/wingOnly!"}));
    const WPolar *polar = p.wpolars()[1];
    // The sum is 0.8 + 0.1. QCOMPARE compares doubles with a relative tolerance, so rounding in
    // the addition does not matter.
    QCOMPARE(polar->refArea, 0.9); // the second wing adds its area, not its span
    QCOMPARE(polar->refSpan, 2.5);
    QCOMPARE(polar->refChord, 0.32);
    // No change of kind Planes is expected, because the plane itself stays as it was.
    QCOMPARE(rec.take(), (Changes{{Change::POpps, Change::Removed}, {Change::WPolars, Change::Emptied}}));

    Wing *solo = p.FindWing("Solo");
    // Switches this polar to the projected sizes, so the wing should give 0.5 and 1.9 below
    // instead of 0.6 and 2.0.
    p.wpolars()[0]->refDimensions = 2;
    p.DeleteWing(solo, true);
    QCOMPARE(p.FindWing("Solo"), solo);
    QCOMPARE(p.wpolars()[0]->refArea, 0.5);
    QCOMPARE(p.wpolars()[0]->refSpan, 1.9);
    QCOMPARE(rec.take(), (Changes{{Change::WOpps, Change::Removed}, {Change::WPolars, Change::Emptied}}));
}

// Releasing a name takes the object out of the project like a deletion, but leaves all polars of
// the name in place, emptied. After DeleteWing "Twin/wingOnly" would be gone; here it remains as
// "Twin/wingOnly!".
void TestProjectChanges::releasedNameLeavesPolarsEmptied()
{
    Project p;
    fillShared(p);
    Recorder rec(p);
    p.ReleaseName(p.FindWing("Twin"));
    QCOMPARE(p.FindWing("Twin"), nullptr);
    QVERIFY(p.FindPlane("Twin"));
    QCOMPARE(wpolarKeys(p), (QStringList{"Solo/s", "Twin/both!", "Twin/planeOnly!", "Twin/unused!", "Twin/wingOnly!"}));
    // The plane keeps its points although its polars were emptied along with the wing's, because
    // both objects share the polar name.
    QCOMPARE(pointKeys(p), (QStringList{"w:Solo/s@2", "p:Twin/planeOnly@3", "p:Twin/both@3"}));
    QCOMPARE(rec.take(),
             (Changes{{Change::WOpps, Change::Removed}, {Change::WPolars, Change::Emptied}, {Change::Wings, Change::Removed}}));
    // Now the last holder of the name goes, and its points with it; only the point of "Solo" is
    // left.
    p.ReleaseName(p.FindPlane("Twin"));
    QVERIFY(p.planes().isEmpty());
    QCOMPARE(pointKeys(p), QStringList{"w:Solo/s@2"});
}

void TestProjectChanges::renamesMoveDependantsAndOrder()
{
    Project p;
    fillShared(p);
    // A capitalised name beside the lower-case "apex" used below makes the case-blind order
    // visible.
    p.InsertPlane(makePlane("Bravo"));
    Recorder rec(p);

    // Wings and planes move in case-blind order; their polars and points follow the name.
    p.RenameWing(p.FindWing("Solo"), "alpha");
    // By character codes "Twin" would come before "alpha", as 'T' is 84 and 'a' is 97. Standing at
    // index 0 therefore shows both that the list was sorted again and that case was ignored.
    QCOMPARE(p.wings()[0]->name, QString("alpha"));
    QCOMPARE(p.wpolars()[0]->ufoName, QString("alpha"));
    QCOMPARE(pointKeys(p).filter("alpha"), QStringList{"w:alpha/s@2"});
    // Dependants are reported before the object they belong to. No plane points are listed, since
    // none carried the name "Solo".
    QCOMPARE(rec.take(),
             (Changes{{Change::WPolars, Change::Renamed}, {Change::WOpps, Change::Renamed}, {Change::Wings, Change::Renamed}}));

    p.RenamePlane(p.FindPlane("Twin"), "apex");
    // Likewise "apex" has to stand before "Bravo", though 'B' has the lower character code.
    QCOMPARE(p.planes()[0]->PlaneName, QString("apex"));
    QCOMPARE(p.planes()[1]->PlaneName, QString("Bravo"));
    // The wing of the old name keeps its points; the polars all carry the object name.
    QCOMPARE(pointKeys(p), (QStringList{"w:Twin/wingOnly@1", "w:Twin/both@1", "w:alpha/s@2", "p:apex/planeOnly@3", "p:apex/both@3"}));
    QCOMPARE(rec.take(),
             (Changes{{Change::WPolars, Change::Renamed}, {Change::POpps, Change::Renamed}, {Change::Planes, Change::Renamed}}));

    // A wing beside a plane of its name leaves the polars to the plane.
    p.RenamePlane(p.FindPlane("apex"), "Twin");
    // Discards the reports of the preparing rename, so that the next comparison sees the wing's
    // rename alone.
    rec.take();
    p.RenameWing(p.FindWing("Twin"), "omega");
    // The polars keep the name "Twin" for the plane, so the two moved points now name an object
    // that has no polars of its own.
    QCOMPARE(wpolarKeys(p).filter("omega"), QStringList());
    QCOMPARE(pointKeys(p).filter("omega"), (QStringList{"w:omega/wingOnly@1", "w:omega/both@1"}));
    QCOMPARE(rec.take(), (Changes{{Change::WOpps, Change::Renamed}, {Change::Wings, Change::Renamed}}));

    // An object outside the project takes the name only.
    auto copy = std::make_unique<Plane>();
    // The copy is given the name of a plane that is held. Only the copy's own field may change;
    // the plane "Bravo" in the project, its polars and the order stay as they are.
    copy->PlaneName = "apex";
    p.RenamePlane(copy.get(), "Bravo");
    QCOMPARE(p.planes()[0]->PlaneName, QString("Bravo"));
    QCOMPARE(copy->PlaneName, QString("Bravo"));
    QCOMPARE(wpolarKeys(p).filter("Bravo"), QStringList());
    QVERIFY(rec.take().isEmpty());
}

void TestProjectChanges::bodyDeletionAndRename()
{
    Project p;
    auto *body = new Body;
    body->name = "B";
    p.InsertBody(body);
    auto *other = new Body;
    other->name = "c";
    p.InsertBody(other);
    Plane *plane = p.InsertPlane(makePlane("P"));
    // The plane refers to the body by pointer, which is what the deletion below has to clear.
    plane->SetBody(body);
    Recorder rec(p);

    p.RenameBody(body, "d");
    // Before the rename the order was "B", "c"; as "d" the body moves behind "c". The list is
    // compared by address, so it is the same two objects in a new order.
    QCOMPARE(p.bodies(), (QList<Body *>{other, body}));
    p.DeleteBody(body);
    // Without this reset the plane would be left with the address of a removed body. The project
    // reports only the body's removal, not a change to the plane.
    QCOMPARE(plane->PlaneBody, nullptr);
    QCOMPARE(p.bodies(), QList<Body *>{other});
    QCOMPARE(rec.take(), (Changes{{Change::Bodies, Change::Renamed}, {Change::Bodies, Change::Removed}}));
}

void TestProjectChanges::wpolarOperations()
{
    Project p;
    fillShared(p);
    Recorder rec(p);

    // A rename takes the object's points of that polar along and keeps the polars in order.
    p.RenameWPolar(p.wpolars()[1], "zeta"); // Twin/both
    // "Twin/both" moves from index 1 to index 4 under its new name, and the three others of "Twin"
    // each move up by one. The indexes used from here on rely on that order.
    QCOMPARE(wpolarKeys(p), (QStringList{"Solo/s", "Twin/planeOnly", "Twin/unused", "Twin/wingOnly", "Twin/zeta"}));
    QCOMPARE(pointKeys(p), (QStringList{"w:Twin/wingOnly@1", "w:Twin/zeta@1", "w:Solo/s@2", "p:Twin/planeOnly@3", "p:Twin/zeta@3"}));
    QCOMPARE(rec.take(),
             (Changes{{Change::WOpps, Change::Renamed}, {Change::POpps, Change::Renamed}, {Change::WPolars, Change::Renamed}}));

    WPolar *polar = p.wpolars()[4];
    // Emptying a polar takes its wing and plane points along but keeps the polar, so the pointer
    // stays good.
    p.ResetWPolar(polar);
    QCOMPARE(polar->PointCount(), 0);
    QCOMPARE(pointKeys(p).filter("zeta"), QStringList());
    QCOMPARE(rec.take(),
             (Changes{{Change::WOpps, Change::Removed}, {Change::POpps, Change::Removed}, {Change::WPolars, Change::Emptied}}));

    // A newcomer takes the holder's place; the holder's points go.
    WPolar *newcomer = makeWPolar("Twin", "wingOnly");
    // Index 3 is "Twin/wingOnly". The newcomer has the same name, so the order does not change,
    // and the old polar's pointer is not to be used after this call.
    p.ReplaceWPolar(p.wpolars()[3], newcomer);
    QCOMPARE(p.wpolars()[3], newcomer);
    QCOMPARE(pointKeys(p), (QStringList{"w:Solo/s@2", "p:Twin/planeOnly@3"}));
    // A replacement is reported as one insertion, without a separate removal of the old polar.
    QCOMPARE(rec.take(), (Changes{{Change::WOpps, Change::Removed}, {Change::WPolars, Change::Inserted}}));

    // Index 1 is "Twin/planeOnly", whose only point belongs to the plane; that is why no removed
    // wing points are reported below.
    p.DeleteWPolar(p.wpolars()[1]);
    QCOMPARE(wpolarKeys(p), (QStringList{"Solo/s", "Twin/unused", "Twin/wingOnly", "Twin/zeta!"}));
    QCOMPARE(pointKeys(p), QStringList{"w:Solo/s@2"});
    QCOMPARE(rec.take(), (Changes{{Change::POpps, Change::Removed}, {Change::WPolars, Change::Removed}}));
}

void TestProjectChanges::pointOperations()
{
    Project p;
    fillShared(p);
    Recorder rec(p);

    // Matches object name and polar name together and takes both kinds: one wing point and one
    // plane point go, each kind with its own report.
    p.DeletePoints("Twin", "both");
    QCOMPARE(pointKeys(p), (QStringList{"w:Twin/wingOnly@1", "w:Solo/s@2", "p:Twin/planeOnly@3"}));
    QCOMPARE(rec.take(), (Changes{{Change::WOpps, Change::Removed}, {Change::POpps, Change::Removed}}));
    p.DeletePoints("Twin", "nothing");
    QVERIFY(rec.take().isEmpty());

    // Reaches wing points only; the plane point of the same name stays until the DeletePOpps call.
    p.DeleteWOpps("Twin");
    QCOMPARE(pointKeys(p), (QStringList{"w:Solo/s@2", "p:Twin/planeOnly@3"}));
    p.DeletePOpps("Twin");
    QCOMPARE(pointKeys(p), QStringList{"w:Solo/s@2"});
    QCOMPARE(rec.take(), (Changes{{Change::WOpps, Change::Removed}, {Change::POpps, Change::Removed}}));

    PlaneOpp *popp = p.AddPOpp(makePOpp("Twin", "both", 5));
    p.DeletePOpp(popp);
    p.DeleteWOpp(p.wopps()[0]);
    QCOMPARE(pointKeys(p), QStringList());
    QCOMPARE(rec.take(),
             (Changes{{Change::POpps, Change::Inserted}, {Change::POpps, Change::Removed}, {Change::WOpps, Change::Removed}}));

    // One point of each kind, because DeleteAllWOpps clears plane points as well as wing points
    // and reports the plane points first.
    p.InsertWOpp(makeWOpp("Twin", "both", 1));
    p.AddPOpp(makePOpp("Twin", "both", 1));
    rec.take();
    p.DeleteAllWOpps();
    QCOMPARE(pointKeys(p), QStringList());
    QCOMPARE(rec.take(), (Changes{{Change::POpps, Change::Removed}, {Change::WOpps, Change::Removed}}));
    // With both lists empty the same call must stay silent.
    p.DeleteAllWOpps();
    QVERIFY(rec.take().isEmpty());
}

void TestProjectChanges::computedPointTakesStyleOfTheOneItReplaces()
{
    Project p;
    // No wing or polar of these names exists in the project; unlike foil points, wing points are
    // expected to be taken without one.
    WOpp *old = p.InsertWOpp(makeWOpp("W", "P", 2.0));
    old->Color = QColor(1, 2, 3);
    old->IsVisible = false;
    p.InsertWOpp(makeWOpp("W", "P", 4.0));
    Recorder rec(p);

    // Within the computed tolerance of a key the new point replaces the old one and takes its
    // style; otherwise it goes in decreasing key order.
    const WOpp *replaced = nullptr;
    // 2.004 lies 0.004 from the old point, which counts as the same angle, so the list keeps its
    // two entries. The address returned through replaced is for comparison only.
    WOpp *computed = p.StoreWOpp(makeWOpp("W", "P", 2.004), &replaced);
    QCOMPARE(replaced, old);
    QCOMPARE(p.wopps().size(), 2);
    QCOMPARE(p.wopps()[1], computed);
    QCOMPARE(computed->Color, QColor(1, 2, 3));
    QVERIFY(!computed->IsVisible);
    // 3.0 is a whole unit from its neighbour at 4 and almost one from 2.004, so it is added
    // between them. The call must also reset replaced, which still holds the address from the call
    // before.
    p.StoreWOpp(makeWOpp("W", "P", 3.0), &replaced);
    QCOMPARE(replaced, nullptr);
    QCOMPARE(pointKeys(p), (QStringList{"w:W/P@4", "w:W/P@3", "w:W/P@2.004"}));

    PlaneOpp *first = p.StorePOpp(makePOpp("PL", "P", 1.0));
    // A width set after storing serves as the mark by which the next point shows that it took over
    // the style.
    first->Width = 3;
    const PlaneOpp *replacedPlanePoint = nullptr;
    PlaneOpp *second = p.StorePOpp(makePOpp("PL", "P", 1.001), &replacedPlanePoint);
    QCOMPARE(replacedPlanePoint, first);
    QCOMPARE(second->Width, 3);
    // Four stores give four insertions: a replacement is not reported as a removal.
    QCOMPARE(rec.take(), (Changes{{Change::WOpps, Change::Inserted}, {Change::WOpps, Change::Inserted},
                                  {Change::POpps, Change::Inserted}, {Change::POpps, Change::Inserted}}));
}

void TestProjectChanges::foilPolarAndPointOperations()
{
    Project p;
    Foil *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = "F";
    Recorder rec(p);
    p.AddFoil(foil);
    auto polar = [](const QString &name, double re) {
        auto *x = new Polar;
        x->foilName = "F";
        x->polarName = name;
        x->reynolds = re;
        return x;
    };
    Polar *a = p.AddPolar(polar("a", 1e5));
    Polar *b = p.AddPolar(polar("b", 2e5));
    QCOMPARE(rec.take(), (Changes{{Change::Foils, Change::Inserted}, {Change::Polars, Change::Inserted}, {Change::Polars, Change::Inserted}}));
    auto point = [](const QString &polarName, double alpha) {
        auto *o = new OpPoint;
        o->foilName = "F";
        o->polarName = polarName;
        o->alpha = alpha;
        o->reynolds = 1e5;
        return o;
    };
    // Both polars have to be in the project already, since InsertOpPoint refuses a point whose
    // polar is missing.
    p.InsertOpPoint(point("a", 1));
    p.InsertOpPoint(point("b", 2));
    rec.take();

    // With overwrite the other polar of the name goes with its points; the renamed one's follow.
    p.RenamePolar(a, "b", true);
    QCOMPARE(p.polars(), QList<Polar *>{a});
    QCOMPARE(a->polarName, QString("b"));
    QCOMPARE(p.opps().size(), 1);
    QCOMPARE(p.opps()[0]->polarName, QString("b"));
    // The overwritten polar is cleared away first, points before polar, and only then do the
    // points and the name of the renamed one move. That way "b" is not held by two polars at once.
    QCOMPARE(rec.take(), (Changes{{Change::OpPoints, Change::Removed}, {Change::Polars, Change::Removed},
                                  {Change::OpPoints, Change::Renamed}, {Change::Polars, Change::Renamed}}));
    // The polar behind this pointer was removed by the overwrite, so it must not be followed.
    Q_UNUSED(b);

    p.DeletePolar(a);
    QVERIFY(p.polars().isEmpty());
    QVERIFY(p.opps().isEmpty());
    QCOMPARE(rec.take(), (Changes{{Change::OpPoints, Change::Removed}, {Change::Polars, Change::Removed}}));

    p.DeleteFoil(foil);
    // Points and polars are reported along with the foil although both lists are already empty
    // here.
    QCOMPARE(rec.take(), (Changes{{Change::OpPoints, Change::Removed}, {Change::Polars, Change::Removed}, {Change::Foils, Change::Removed}}));
}

void TestProjectChanges::insertedFoilPointsOrderAndReplacement()
{
    Project p;
    for (const char *name : {"A", "b"}) {
        auto *foil = new Foil;
        foil->SetBuiltInSymmetricFoil();
        foil->name = name;
        p.AddFoil(foil);
        for (const char *polarName : {"P", "Q"}) {
            auto *polar = new Polar;
            polar->foilName = name;
            polar->polarName = polarName;
            p.AddPolar(polar);
        }
    }
    auto point = [](const QString &foil, const QString &polar, double alpha, double re) {
        auto *o = new OpPoint;
        o->foilName = foil;
        o->polarName = polar;
        o->alpha = alpha;
        o->reynolds = re;
        return o;
    };
    Recorder rec(p);
    // By foil name in character codes, Reynolds number up, angle down.
    QVERIFY(p.InsertOpPoint(point("b", "P", 1, 1e5)));
    QVERIFY(p.InsertOpPoint(point("A", "P", 1, 2e5)));
    QVERIFY(p.InsertOpPoint(point("A", "P", 1, 1e5)));
    QVERIFY(p.InsertOpPoint(point("A", "P", 3, 1e5)));
    // Another polar's point at the same conditions stays; the same polar's is replaced.
    QVERIFY(p.InsertOpPoint(point("A", "Q", 3, 1e5)));
    // With five points in, the first is A/P at angle 3: foil A, the lower Reynolds number, the
    // highest angle. It is the one the next insertion, 0.004 away, should replace.
    const OpPoint *old = p.opps()[0];
    const OpPoint *replaced = nullptr;
    QVERIFY(p.InsertOpPoint(point("A", "P", 3.004, 1e5), &replaced));
    QCOMPARE(replaced, old);
    // A point without its polar is refused.
    QVERIFY(!p.InsertOpPoint(point("A", "none", 0, 1e5)));

    QStringList keys;
    // The keys carry the Reynolds number as well, because two points of A/P share the angle 1 and
    // differ in nothing else.
    for (const OpPoint *o : p.opps())
        keys << QString("%1/%2@%3/%4").arg(o->foilName, o->polarName).arg(o->alpha).arg(o->reynolds);
    QCOMPARE(keys, (QStringList{"A/P@3.004/100000", "A/Q@3/100000", "A/P@1/100000", "A/P@1/200000", "b/P@1/100000"}));
    // Seven points were offered: five new ones and one replacement make six insertions, and the
    // refused one is not reported.
    QCOMPARE(rec.take(), Changes(6, {Change::OpPoints, Change::Inserted}));

    // Three of the five points belong to A/P (3.004, and 1 at both Reynolds numbers), which leaves
    // A/Q and b/P. Each call gives one report however many points it removes.
    p.DeleteOpps("A", "P");
    QCOMPARE(p.opps().size(), 2);
    p.DeleteOpps("A");
    QCOMPARE(p.opps().size(), 1);
    QCOMPARE(rec.take(), Changes(2, {Change::OpPoints, Change::Removed}));
}

void TestProjectChanges::clearAndFilesReport()
{
    Project p;
    Recorder rec(p);
    p.Clear();
    QVERIFY(rec.take().isEmpty());
    fillShared(p);
    rec.take();
    p.Clear();
    Changes all;
    // Once there is anything to clear, each kind from Foils to POpps is reported, even foil kinds
    // that held nothing here. The loop follows the enumeration, so a kind placed between those two
    // joins the expectation by itself.
    for (int kind = Change::Foils; kind <= Change::POpps; ++kind) all << Change{Change::Kind(kind), Change::Removed};
    QCOMPARE(rec.take(), all);
}

// Starts the tests on a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(TestProjectChanges)
// The window marks the project unsaved on every report: an operation that finds nothing to do
// must leave the project and its saved state as they were.
void TestProjectChanges::operationsThatFindNothingReportNothing_data()
{
    QTest::addColumn<Operation>("operation");
    // The parameter type turns each lambda into an Operation; the closure itself would not match
    // the type of the column.
    auto row = [](const char *name, Operation op) { QTest::newRow(name) << op; };
    row("foil points of a foil without points", [](Project &p) { p.DeleteOpps("Bare"); });
    row("points of a polar without points", [](Project &p) { p.DeleteOpps("F", "empty"); });
    // These points live on the stack, so a call that deleted what it was given would crash here as
    // well as report wrongly.
    row("a point not in the project", [](Project &p) {
        OpPoint stray;
        p.DeleteOpp(&stray);
        p.DeleteOpp(nullptr);
    });
    // The stray bears the name of a polar that is held and has a point. It stays the caller's and
    // is deleted here, so the project must neither take it nor act on its namesake.
    row("a polar not in the project", [](Project &p) {
        auto *stray = new Polar;
        stray->foilName = "F";
        stray->polarName = "P";
        p.DeletePolar(stray);
        p.DeletePolar(nullptr);
        delete stray;
    });
    row("a foil not in the project", [](Project &p) {
        auto stray = std::make_unique<Foil>();
        stray->name = "Nowhere";
        p.DeleteFoil(stray.get());
        p.DeleteFoil(nullptr);
    });
    // The first two names belong to no object, and the third call names a polar that exists but
    // has no points.
    row("wing and plane points of an object without any", [](Project &p) {
        p.DeleteWOpps("Solo2");
        p.DeletePOpps("Twin2");
        p.DeletePoints("Twin", "unused");
    });
    row("every wing point of a project without any", [](Project &p) {
        p.DeleteAllWOpps();
        p.DeleteAllWOpps();
    });
    row("a wing polar, point and body not in the project", [](Project &p) {
        auto polar = std::make_unique<WPolar>();
        polar->ufoName = "Twin";
        polar->polarName = "both";
        p.DeleteWPolar(polar.get());
        WOpp wopp;
        p.DeleteWOpp(&wopp);
        p.DeleteWOpp(nullptr);
        PlaneOpp popp;
        p.DeletePOpp(&popp);
        auto body = std::make_unique<Body>();
        p.DeleteBody(body.get());
    });
}

void TestProjectChanges::operationsThatFindNothingReportNothing()
{
    QFETCH(Operation, operation);
    Project p;
    fillShared(p);
    // Drops the wing and plane points that fillShared made, so the row that clears all of them
    // finds nothing to do.
    p.DeleteAllWOpps();
    auto *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = "F";
    p.AddFoil(foil);
    auto *bare = new Foil;
    bare->SetBuiltInSymmetricFoil();
    bare->name = "Bare";
    p.AddFoil(bare);
    for (const char *name : {"P", "empty"}) {
        auto *polar = new Polar;
        polar->foilName = "F";
        polar->polarName = name;
        p.AddPolar(polar);
    }
    auto *opp = new OpPoint;
    opp->foilName = "F";
    opp->polarName = "P";
    QVERIFY(p.InsertOpPoint(opp));
    // Taken once the setup is complete; an operation that removed something silently would show up
    // in this count.
    const int count = p.ObjectCount();
    Recorder rec(p);
    operation(p);
    QCOMPARE(rec.take(), Changes{});
    QCOMPARE(p.ObjectCount(), count);
}

#include "test_projectchanges.moc"

// Each operation returns the object that its last change should name, and the test runs it on a
// project that also holds foil "F" with one polar and one point.
void TestProjectChanges::changesNameTheirObject_data()
{
    QTest::addColumn<NamedOperation>("operation");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("action");
    // Kind and action travel as int, so the two enumerations need no meta type of their own.
    const auto row = [](const char *name, Change::Kind kind, Change::Action action, NamedOperation op) {
        QTest::newRow(name) << op << int(kind) << int(action);
    };
    row("wing inserted", Change::Wings, Change::Inserted, [](Project &p) { return p.InsertWing(makeWing("New")); });
    row("plane renamed", Change::Planes, Change::Renamed, [](Project &p) {
        Plane *plane = p.FindPlane("Twin");
        p.RenamePlane(plane, "Other");
        return plane;
    });
    // A removed object is named by its former address, for comparison only.
    row("wing removed with its results", Change::Wings, Change::Removed, [](Project &p) {
        // The pointer has to be fetched before the deletion, as the name finds nothing afterwards.
        Wing *wing = p.FindWing("Twin");
        p.DeleteWing(wing);
        return wing;
    });
    row("wing polar emptied", Change::WPolars, Change::Emptied, [](Project &p) {
        WPolar *polar = p.wpolars().first();
        p.ResetWPolar(polar);
        return polar;
    });
    row("wing polar renamed with its points", Change::WPolars, Change::Renamed, [](Project &p) {
        // Kept before the rename, because the new name can move the polar to another index.
        WPolar *polar = p.wpolars().last();
        p.RenameWPolar(polar, "renamed");
        return polar;
    });
    // "Solo/s" already has a point at 2, so this goes through the replacing path, and the change
    // must name the new point and not the one it displaced.
    row("computed point stored", Change::WOpps, Change::Inserted,
        [](Project &p) { return p.StoreWOpp(makeWOpp("Solo", "s", 2)); });
    row("foil replacing its namesake", Change::Foils, Change::Inserted, [](Project &p) {
        auto *foil = new Foil;
        foil->name = "F";
        return p.AddFoil(foil);
    });
    row("foil polar renamed", Change::Polars, Change::Renamed, [](Project &p) {
        Polar *polar = p.polars().first();
        p.RenamePolar(polar, "Q", false);
        return polar;
    });
    row("foil polar emptied with its points", Change::Polars, Change::Emptied, [](Project &p) {
        Polar *polar = p.polars().first();
        // QVERIFY returns without a value and cannot be used in a lambda that returns one. A null
        // result makes the row fail instead, here when the setup lacks the data that the reset is
        // meant to remove.
        if (p.opps().size() != 1 || polar->alpha.isEmpty()) return static_cast<Polar *>(nullptr);
        p.ResetPolar(polar);
        return p.opps().isEmpty() && polar->alpha.isEmpty() && p.polars().contains(polar) ? polar : nullptr;
    });
    row("wing restyled", Change::Wings, Change::Edited, [](Project &p) {
        Wing *wing = p.FindWing("Solo");
        p.Edit(wing, [](Wing &w) { w.color = Qt::red; });
        return wing;
    });
    row("point hidden", Change::WOpps, Change::Edited, [](Project &p) {
        WOpp *opp = p.wopps().first();
        p.Edit(opp, [](WOpp &o) { o.IsVisible = false; });
        return opp;
    });
    row("wing polar given data", Change::WPolars, Change::Edited, [](Project &p) {
        WPolar *polar = p.wpolars().first();
        p.Edit(polar, [](WPolar &w) {
            WOpp point;
            point.Alpha = 7.0;
            w.AddWOpp(point);
        });
        return polar;
    });
    row("wing geometry replaced", Change::Wings, Change::Edited, [](Project &p) {
        Wing *wing = p.FindWing("Solo");
        // The copy is reshaped outside the project and then handed over, so the wing keeps its
        // address and the change can name it.
        Wing edited;
        edited.CopyFrom(*wing);
        edited.ScaleSpan(3.0);
        p.ReplaceWingGeometry(wing, edited);
        return wing;
    });
    // The spline foil is in none of the lists, yet the project holds it and reports its edits.
    row("spline foil reshaped", Change::SplineFoils, Change::Edited, [](Project &p) {
        SplineFoil *spline = p.splineFoil();
        p.Edit(spline, [](SplineFoil &s) { s.upper.controlPoints[3].y += 0.01; });
        return spline;
    });
}

void TestProjectChanges::changesNameTheirObject()
{
    QFETCH(NamedOperation, operation);
    QFETCH(int, kind);
    QFETCH(int, action);
    Project p;
    fillShared(p);
    auto *foil = new Foil;
    foil->name = "F";
    p.AddFoil(foil);
    auto *polar = new Polar;
    polar->foilName = "F";
    polar->polarName = "P";
    // Gives the polar data of its own, so the row that resets it can see the data disappear.
    polar->alpha = {1.0, 2.0};
    p.AddPolar(polar);
    auto *opp = new OpPoint;
    opp->foilName = "F";
    opp->polarName = "P";
    p.InsertOpPoint(opp);
    Recorder rec(p);
    const void *object = operation(p);
    const Changes seen = rec.take();
    QVERIFY(!seen.isEmpty());
    QCOMPARE(int(seen.last().kind), kind);
    QCOMPARE(int(seen.last().action), action);
    // Without this check a null result would match a change that names no object.
    QVERIFY(object);
    QCOMPARE(seen.last().object, object);
    // What the operation took along (points, polars of the name) was several objects at once.
    for (qsizetype i = 0; i + 1 < seen.size(); ++i) QCOMPARE(seen[i].object, nullptr);
    // An edit reports only the object itself.
    if (action == Change::Edited) QCOMPARE(seen.size(), 1);
}

void TestProjectChanges::editsKeepNameAndPlace()
{
    Project p;
    fillShared(p);
    Wing *solo = p.FindWing("Solo");
    // A copy of the list, by which the order after the edit can be compared with the one before.
    const QList<Wing *> order = p.wings();
    Wing edited;
    edited.CopyFrom(*solo);
    // Name and description both differ in the copy; only the description is expected to arrive.
    edited.name = "Another";
    edited.description = "longer";
    edited.ScaleSpan(3.0);
    // Rules out a wing that already had the target span, in which case the later check would pass
    // without any change.
    QVERIFY(qAbs(solo->planformSpan - 3.0) > 0.1);
    Recorder rec(p);
    p.ReplaceWingGeometry(solo, edited);
    // The shape and its computed sizes follow the copy; the name, and so the place and the
    // polars and points of the name, stay.
    QCOMPARE(solo->name, QString("Solo"));
    QCOMPARE(solo->description, QString("longer"));
    QVERIFY(qAbs(solo->planformSpan - 3.0) < 1e-9);
    QCOMPARE(p.wings(), order);
    QCOMPARE(pointKeys(p).filter("Solo").size(), 1);
    QCOMPARE(rec.take(), (Changes{{Change::Wings, Change::Edited}}));

    // An object outside the project is changed and nothing is reported.
    Wing stray;
    p.Edit(&stray, [](Wing &w) { w.description = "stray"; });
    QCOMPARE(stray.description, QString("stray"));
    p.ReplaceWingGeometry(&stray, edited);
    QVERIFY(qAbs(stray.planformSpan - 3.0) < 1e-9);
    // The edit function must not be called at all for a null pointer; if it were, QFAIL would
    // record the failure.
    p.Edit(static_cast<Wing *>(nullptr), [](Wing &) { QFAIL("a null object is not edited"); });
    // A spline foil other than the project's own counts as outside: it is edited without a report.
    SplineFoil otherSpline;
    p.Edit(&otherSpline, [](SplineFoil &s) { s.modified = true; });
    QVERIFY(rec.take().isEmpty());

    // Clearing the project keeps the spline foil: a new project goes on with the design.
    p.Edit(p.splineFoil(), [](SplineFoil &s) { s.upper.controlPoints[2].y = 0.123; });
    SplineFoil *spline = p.splineFoil();
    p.Clear();
    // The same object has to survive, not an equal one, so pointers taken before Clear() remain
    // good.
    QCOMPARE(p.splineFoil(), spline);
    QCOMPARE(spline->upper.controlPoints[2].y, 0.123);
}

void TestProjectChanges::editsOfSeveralObjects()
{
    Project p;
    for (const char *name : {"F", "G"}) {
        auto *foil = new Foil;
        foil->name = name;
        p.AddFoil(foil);
    }
    // The first pair fixes the element type, which lets the others be plain braces. Two polars of
    // "F" and one of "G" give the condition something to match and something to leave.
    for (const auto &[foil, name] : {std::pair{"F", "P"}, {"F", "Q"}, {"G", "P"}}) {
        auto *polar = new Polar;
        polar->foilName = foil;
        polar->polarName = name;
        p.AddPolar(polar);
    }
    Recorder rec(p);
    // The polars of one foil hidden: those change, the other stays, and one change names none
    // of them (it reached several).
    p.EditEach<Polar>([](const Polar &polar) { return polar.foilName == "F"; },
                      [](Polar &polar) { polar.visible = false; });
    QStringList hidden;
    for (const Polar *polar : p.polars())
        if (!polar->visible) hidden << polar->foilName + "/" + polar->polarName;
    QCOMPARE(hidden, QStringList({"F/P", "F/Q"}));
    Changes seen = rec.take();
    QCOMPARE(seen, (Changes{{Change::Polars, Change::Edited}}));
    QCOMPARE(seen.first().object, nullptr);

    // Nothing matched: nothing changes and nothing is reported.
    p.EditEach<Polar>([](const Polar &) { return false; }, [](Polar &) { QFAIL("no polar matched"); });
    // The condition accepts anything, so it is the empty list of points that has to keep the edit
    // from running and from being reported.
    p.EditEach<OpPoint>([](const OpPoint &) { return true; }, [](OpPoint &) { QFAIL("there are no points"); });
    QVERIFY(rec.take().isEmpty());

    // A command that counts as a change whatever came of it changes nothing yet reports.
    const int count = p.ObjectCount();
    // Only a kind is given, so the change can name no object, and the object count must stay the
    // same.
    p.CountAsChanged(Change::Foils);
    seen = rec.take();
    QCOMPARE(seen, (Changes{{Change::Foils, Change::Edited}}));
    QCOMPARE(seen.first().object, nullptr);
    QCOMPARE(p.ObjectCount(), count);
}
