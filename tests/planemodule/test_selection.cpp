// The module's current plane or wing, polar and operating point: which object a fresh selection
// picks, the lookups, the keys points are matched by, the mesh that follows the polar and the
// repair of stability polars.

#include "planemodule/QVentrix.h"

#include "analysis3d/PanelMesh.h"
#include "core/WarningSink.h"
#include "plane/Body.h"
#include "plane/BuiltObject.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/Surface.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "ModuleLists.h"

#include <QTest>

#include <memory>

// Each test fills the inherited lists through the add helpers, makes the module select by name or
// by value, and compares the resulting pointers with the ones it holds. The module is built once
// and shared, so clear() empties selection and lists after each test function and each data row.
// checkInvariants() is the common closing step: it compares the current selection with the built
// copy that the views are given.
class TestSelection : public QObject, ModuleLists
{
    Q_OBJECT

    std::unique_ptr<QVentrix> m_module;

    // The order matters: the selection and the module let go of their pointers while the objects
    // are still alive, and deleteObjects() frees them last. Pointers returned by the add helpers
    // are dead after this call.
    void clear()
    {
        QVentrix &v = *m_module;
        v.selection().set<Plane>(nullptr);
        v.selection().set<Wing>(nullptr);
        v.selection().set<WPolar>(nullptr);
        v.selection().set<WOpp>(nullptr);
        v.selection().set<PlaneOpp>(nullptr);
        v.ForgetCurrentObject();
        deleteObjects();
    }
    Wing *addWing(const QString &name)
    {
        auto *w = new Wing;
        w->name = name;
        m_wings.append(w);
        return w;
    }
    // HasBody is switched off, so tests using this helper expect no current body.
    Plane *addPlane(const QString &name)
    {
        auto *p = new Plane;
        p->PlaneName = name;
        p->HasBody = false;
        m_planes.append(p);
        return p;
    }
    // A polar is tied to its wing or plane by the name alone, so ufo must match the object's name
    // exactly as the test gave it.
    WPolar *addPolar(const QString &ufo, const QString &name, WPolarType type = WPolar::FixedSpeed)
    {
        auto *p = new WPolar;
        p->ufoName = ufo;
        p->polarName = name;
        p->polarType = type;
        p->analysisMethod = WPolar::VLM;
        m_polars.append(p);
        return p;
    }
    // The point is tied to wing and polar by name. Alpha, speed and control are separate arguments
    // because the polar's type decides which one a lookup compares.
    WOpp *addWOpp(const QString &wing, const QString &polar, double alpha, double qInf = 10.0, double ctrl = 0.0)
    {
        auto *o = new WOpp;
        o->WingName = wing;
        o->PolarName = polar;
        o->Alpha = alpha;
        o->QInf = qInf;
        o->Ctrl = ctrl;
        m_wopps.append(o);
        return o;
    }

    // The invariants every selection leaves behind: the views read a copy of the current
    // object with the wings it has, never the project's own.
    void checkInvariants()
    {
        const QVentrix &v = *m_module;
        const BuiltObject *shown = v.ShownObject();
        if (const Plane *plane = v.selection().plane()) {
            // With a plane current, the selected wing is the plane's own main wing member, even if
            // a lone wing has the same name.
            QCOMPARE(v.selection().wing(), &plane->MainWing);
            QVERIFY(shown && shown->plane() && shown->plane() != plane);
            QCOMPARE(shown->plane()->PlaneName, plane->PlaneName);
            // The slots have fixed places: main wing, second wing, elevator, fin. A part the plane
            // lacks leaves a null in its slot and the later ones do not move up, so a plane with a
            // fin and no elevator has slot 2 null and slot 3 filled.
            QCOMPARE(shown->wingSlots[0], &shown->plane()->MainWing);
            QCOMPARE(shown->wingSlots[1] != nullptr, plane->Biplane);
            QCOMPARE(shown->wingSlots[2] != nullptr, plane->HasElevator);
            QCOMPARE(shown->wingSlots[3] != nullptr, plane->HasFin);
            QCOMPARE(v.CurrentBody(), plane->HasBody ? plane->PlaneBody : nullptr);
            QCOMPARE(shown->body != nullptr, v.CurrentBody() != nullptr);
            // The body must be a copy as well; sharing the project's body would let the views read
            // an object that an edit can change under them.
            QVERIFY(!shown->body || shown->body != v.CurrentBody());
            // The wing point of a plane is an element inside the plane point, not an object in the
            // list of wing points.
            if (v.selection().popp()) QCOMPARE(v.selection().wopp(), &v.selection().popp()->WingOpp[0]);
        } else if (const Wing *wing = v.selection().wing()) {
            QVERIFY(shown && !shown->plane() && shown->wingSlots[0] && shown->wingSlots[0] != wing);
            QCOMPARE(shown->wingSlots[0]->name, wing->name);
            QVERIFY(!shown->wingSlots[1] && !shown->wingSlots[2] && !shown->wingSlots[3]);
            QVERIFY(!v.CurrentBody() && !v.selection().popp());
        } else {
            QVERIFY(!shown && !v.CurrentBody() && !v.selection().wopp() && !v.selection().popp());
        }
        // A polar may stay selected only while it names the current object, so a polar left over
        // from the previous object fails here.
        if (v.selection().wpolar()) QCOMPARE(v.selection().wpolar()->ufoName, v.CurrentUFOName());
        if (!shown) return;
        // The built object's surface total must be the sum over its filled slots: a main wing with
        // 4 surfaces and an elevator with 2 give 6.
        int surfaces = 0;
        for (const Wing *w : shown->wingSlots)
            if (w) surfaces += w->surfaceCount;
        QCOMPARE(shown->surfaceCount, surfaces);
    }

private slots:
    void initTestCase()
    {
        m_module = std::make_unique<QVentrix>();
        QVentrix &v = *m_module;
        v.SetProject(&m_project);
    }
    // Qt Test calls this slot after each test function and after each row of a data-driven one,
    // also when a check has failed.
    void cleanup() { clear(); }
    void cleanupTestCase()
    {
        // clear() works through the module, so it has to come before the reset.
        clear();
        m_module.reset();
    }

    void nameChoice_data()
    {
        QTest::addColumn<QStringList>("wings");
        QTest::addColumn<QStringList>("planes");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("isPlane");
        // By character code 'B' (66) comes before 'a' (97), so the expected "alpha" holds only if
        // case is ignored.
        QTest::newRow("alpha against Beta") << QStringList{"alpha"} << QStringList{"Beta"} << "alpha" << false;
        // Ignoring case the two names are equal, and the wing is expected to win the tie.
        QTest::newRow("Glider against glider, a tie") << QStringList{"Glider"} << QStringList{"glider"} << "Glider" << false;
        // The comparison is between the first wing and the first plane of the lists. "Zeta" loses
        // to "Beta", and "Alpha", second in its list, does not take part.
        QTest::newRow("the first wing competes") << QStringList{"Zeta", "Alpha"} << QStringList{"Beta"} << "Beta" << true;
        // List order counts within one kind: "Kestrel" is first in the list, though "Albatros"
        // sorts before it.
        QTest::newRow("planes only") << QStringList{} << QStringList{"Kestrel", "Albatros"} << "Kestrel" << true;
        QTest::newRow("wings only") << QStringList{"Moth"} << QStringList{} << "Moth" << false;
        QTest::newRow("nothing") << QStringList{} << QStringList{} << "" << false;
    }
    void nameChoice()
    {
        QFETCH(QStringList, wings);
        QFETCH(QStringList, planes);
        QFETCH(QString, current);
        QFETCH(bool, isPlane);
        for (const QString &n : wings) addWing(n);
        for (const QString &n : planes) addPlane(n);
        // The empty name leaves the choice to the module, which is what the rows examine.
        m_module->SelectUFO(QString(), false);
        QCOMPARE(m_module->CurrentUFOName(), current);
        QCOMPARE(m_module->selection().plane() != nullptr, isPlane);
        checkInvariants();
    }

    void planeWinsOverWingOfSameName()
    {
        Wing *lone = addWing("Twin");
        Plane *plane = addPlane("Twin");
        m_module->SelectUFO("Twin", false);
        QCOMPARE(m_module->selection().plane(), plane);
        QCOMPARE(m_module->selection().wing(), &plane->MainWing);
        // The lone wing stays reachable by lookup although the selection prefers the plane.
        QCOMPARE(m_module->FindWing("Twin"), lone);
        checkInvariants();

        // A name that matches nothing clears the object's wings but keeps nothing stale.
        m_module->SelectUFO("twin", false);
        // An explicit name is matched with its case, so "twin" does not find "Twin", unlike the
        // case-blind comparison used when the module chooses for itself.
        QVERIFY(!m_module->selection().plane() && !m_module->selection().wing());
        QVERIFY(!m_module->ShownObject());
    }

    // A lone wing edited through the project with no new selection: the views read the edit; an
    // edit of another wing leaves the copy as it was built.
    void loneWingFollowsItsEdits()
    {
        Wing *wing = addWing("Moth");
        Wing *other = addWing("Other");
        m_module->SelectUFO("Moth", false);
        const BuiltObject *shown = m_module->ShownObject();
        QVERIFY(shown);
        // The span is kept as a number because the copy behind the pointer may be replaced once
        // the wing is edited.
        const double span = shown->wingSlots[0]->planformSpan;
        // The edit touches a wing that is not shown, so the same copy, at the same address, is
        // expected afterwards.
        m_project.Edit(other, [](Wing &w) { w.name = "Other"; });
        QCOMPARE(m_module->ShownObject(), shown);
        // Doubling each section's position doubles the span, but planformSpan is a derived value
        // and follows only when ComputeGeometry() runs inside the edit.
        m_project.Edit(wing, [](Wing &w) {
            for (WingSection *s : w.sections) s->yPosition *= 2.0;
            w.ComputeGeometry();
        });
        // The pointer has to be fetched again: after an edit of the shown wing the earlier one may
        // no longer be valid.
        shown = m_module->ShownObject();
        QCOMPARE(shown->wingSlots[0]->planformSpan, 2.0 * span);
        // A second copy built directly from the edited wing, with the module's own 3-D settings,
        // is the reference. Surface corners are compared besides the span, so a copy with a new
        // span and old surfaces would fail.
        const BuiltObject fresh(nullptr, wing, {}, m_module->runSettings().Settings3d);
        QCOMPARE(shown->surfaceCount, fresh.surfaceCount);
        for (int i = 0; i < fresh.surfaceCount; ++i) {
            QCOMPARE(shown->surfaces[i]->LB.y, fresh.surfaces[i]->LB.y);
            QCOMPARE(shown->surfaces[i]->TA.x, fresh.surfaces[i]->TA.x);
        }
        checkInvariants();
    }

    // The two lookups differ on an empty name: FindWing gives null even though such a wing is in
    // the list, while FindPlane returns the plane that has it.
    void emptyNames()
    {
        addWing("");
        Plane *plane = addPlane("");
        QVERIFY(!m_module->FindWing(""));
        QCOMPARE(m_module->FindPlane(""), plane);
        QVERIFY(!m_module->FindPlane("x"));
    }

    // The type is passed as an int because one row uses a number outside the named types. Each
    // value is what FindWOpp is asked for, compared with the one field of the point that the type
    // uses as its key.
    void keys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("found");
        // The point is at alpha 0, speed 12, control 0.3.
        QTest::newRow("fixed speed, 0.0049 off") << int(WPolar::FixedSpeed) << 0.0049 << true;
        // The tolerance excludes its bound: a distance of 0.0049 matches and one of 0.005 does
        // not.
        QTest::newRow("fixed speed, 0.005 off") << int(WPolar::FixedSpeed) << 0.005 << false;
        // A value below the key shows that the distance is taken without its sign.
        QTest::newRow("fixed lift, below") << int(WPolar::FixedLift) << -0.0049 << true;
        QTest::newRow("fixed angle by speed") << int(WPolar::FixedAngle) << 12.0 << true;
        // The value equals the point's alpha, but the key of this type is the speed, and 0 is far
        // from 12.
        QTest::newRow("fixed angle, not by alpha") << int(WPolar::FixedAngle) << 0.0 << false;
        QTest::newRow("stability by control") << int(WPolar::Stability) << 0.3 << true;
        QTest::newRow("type 5 never") << 5 << 0.0 << false;
    }
    void keys()
    {
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(bool, found);
        addWing("W");
        WPolar *polar = addPolar("W", "P", WPolarType(type));
        WOpp *opp = addWOpp("W", "P", 0.0, 12.0, 0.3);
        // A decoy on another polar has the wanted value in each of its three fields. In the rows
        // that expect nothing, a lookup that ignored the polar's name would return it.
        addWOpp("W", "other polar", value, value, value);
        m_module->SelectUFO("W", true);
        // The polar is set directly, so the lookup is tested with this polar whatever SelectUFO
        // settled on.
        m_module->selection().set<WPolar>(polar);
        QCOMPARE(m_module->FindWOpp(value), found ? opp : nullptr);
    }

    // Switching polars keeps the angle of the current point when the new polar has one there.
    void polarSwitchKeepsAngle()
    {
        addWing("W");
        WPolar *a = addPolar("W", "A");
        WPolar *b = addPolar("W", "B");
        addWOpp("W", "A", 1.0);
        WOpp *a3 = addWOpp("W", "A", 3.0);
        addWOpp("W", "B", 1.0);
        // Polar B also has an earlier point at 1.0, so falling back to the first point of the new
        // polar would give a different result from keeping the angle of 3.0.
        WOpp *b3 = addWOpp("W", "B", 3.0);
        // A polar of the same name under another object checks that selection by name looks at the
        // owner too. Being added last, it is also the foreign polar used at the end.
        addPolar("Other", "B");
        m_module->SelectUFO("W", false);
        QCOMPARE(m_module->selection().wpolar(), a);
        checkInvariants();
        QVERIFY(m_module->SelectWOpp(false, 3.0));
        QCOMPARE(m_module->selection().wopp(), a3);
        m_module->SelectWPolar(false, "B");
        QCOMPARE(m_module->selection().wpolar(), b);
        QCOMPARE(m_module->selection().wopp(), b3);
        checkInvariants();
        // A polar of another object is never current.
        m_module->selection().set<WPolar>(m_polars.last());
        // Setting the selection directly goes round the owner check; this call applies it again,
        // and both the foreign polar and the point must go.
        m_module->SelectWPolar(true, QString());
        QVERIFY(!m_module->selection().wpolar());
        QVERIFY(!m_module->selection().wopp());
        checkInvariants();
    }

    // The sideslip limit is 0.001 with the limit itself left out, and its size counts, not its
    // sign: -4 turns the mesh as a positive angle would.
    void sideslipTurnsMesh_data()
    {
        QTest::addColumn<double>("beta");
        QTest::addColumn<bool>("turned");
        QTest::newRow("0.001, as built") << 0.001 << false;
        QTest::newRow("0.0011, turned") << 0.0011 << true;
        QTest::newRow("-4, turned") << -4.0 << true;
    }
    void sideslipTurnsMesh()
    {
        QFETCH(double, beta);
        QFETCH(bool, turned);
        addWing("W");
        // The polar without sideslip is added first so that the fresh selection takes it and the
        // mesh starts unturned.
        WPolar *straight = addPolar("W", "straight");
        WPolar *slip = addPolar("W", "slip");
        slip->beta = beta;
        m_module->SelectUFO("W", false);
        QCOMPARE(m_module->selection().wpolar(), straight);
        const PanelMesh *mesh = m_module->panelMesh();
        QVERIFY(mesh && mesh->matSize > 0);
        // The nodes are copied by value because the polar switch reworks the same mesh object,
        // which the pointer above goes on reading. The copy stops at nodeSize, the number of nodes
        // in use.
        const std::vector<Vector3d> nodes(mesh->nodes.begin(), mesh->nodes.begin() + mesh->nodeSize);
        m_module->SelectWPolar(false, "slip");
        QCOMPARE(m_module->selection().wpolar(), slip);
        bool moved = false;
        for (int k = 0; k < mesh->nodeSize; ++k)
            if ((mesh->nodes[size_t(k)] - nodes[size_t(k)]).VSquare() > 0.0) moved = true;
        QCOMPARE(moved, turned);
        // The reference copy holds the turn that point selections restore from.
        for (int k = 0; k < mesh->nodeSize; ++k)
            QVERIFY((mesh->savedNodes[size_t(k)] - mesh->nodes[size_t(k)]).VSquare() == 0.0);
        checkInvariants();
    }

    void stabilityPolarsRepaired_data()
    {
        QTest::addColumn<double>("mass");
        QTest::addColumn<bool>("filled");
        QTest::newRow("1e-12 takes the wing's") << 1e-12 << true;
        // The limit lies between the rows: a mass of 1e-12 counts as missing, while 1e-11 counts
        // as given and is kept.
        QTest::newRow("1e-11 stays") << 1e-11 << false;
    }
    void stabilityPolarsRepaired()
    {
        QFETCH(double, mass);
        QFETCH(bool, filled);
        Wing *w = addWing("W");
        w->ComputeGeometry();
        WPolar *p = addPolar("W", "S", WPolar::Stability);
        p->analysisMethod = WPolar::VLM;
        p->mass = mass;
        // The value -7 is a mark: if it is still there afterwards, the centre of gravity was not
        // filled in.
        p->CoG = Vector3d(-7, -7, -7);
        m_module->SelectUFO("W", true);
        // The method changes from VLM to Panels in both rows, so this repair does not depend on
        // the mass. Mass and centre of gravity are replaced together or not at all.
        QCOMPARE(p->analysisMethod, WPolar::Panels);
        QCOMPARE(p->mass, filled ? w->TotalMass() : mass);
        QCOMPARE(p->CoG.x, filled ? w->CoG.x : -7.0);
    }

    // Polars a file may hold that the mesh cannot serve: a wake of 1000 panels a column, a type
    // above 4. The refusal is a message; nothing crashes and no point is found by a key the
    // type does not have.
    void unusablePolarsAreRefused_data()
    {
        QTest::addColumn<int>("wakePanels");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("refused");
        QTest::newRow("1000 wake panels") << 1000 << int(WPolar::FixedSpeed) << true;
        // The two rows fail differently: the long wake gives a warning, while the unknown type
        // gives none and simply has no point.
        QTest::newRow("type 7") << 3 << 7 << false;
    }
    void unusablePolarsAreRefused()
    {
        QFETCH(int, wakePanels);
        QFETCH(int, type);
        QFETCH(bool, refused);
        QStringList warnings;
        // The handler writes to a local list by reference, so the previous one must be put back
        // before this function returns. That is done straight after the selection, ahead of the
        // checks, because a failing check returns at once.
        const auto previous = WarningSink::setHandler(
            [&warnings](const QString &, const QString &text, bool) { warnings << text; });
        Wing *w = addWing("W");
        w->ComputeGeometry();
        WPolar *p = addPolar("W", "P", WPolarType(type));
        p->analysisMethod = WPolar::Panels;
        p->thinSurfaces = false;
        p->wakePanelCount = wakePanels;
        // Alpha, speed and control are all 0, so a lookup that fell back to one of these keys
        // would have a point to find.
        addWOpp("W", "P", 0.0, 0.0, 0.0);
        m_module->SelectUFO("W", false);
        WarningSink::setHandler(previous);
        // Even an unusable polar stays selected; what is refused is the mesh or the point, not the
        // polar.
        QCOMPARE(m_module->selection().wpolar(), p);
        QCOMPARE(warnings.isEmpty(), !refused);
        if (type > int(WPolar::Stability)) QVERIFY(!m_module->selection().wopp());
        checkInvariants();
    }
};

QTEST_MAIN(TestSelection)
#include "test_selection.moc"
