/*
 * Owns the foils, polars, operating points, wings, bodies, planes and their results, and keeps
 * them consistent while they are inserted, renamed, replaced, deleted, read and written. Results
 * are tied to their objects by name rather than by pointer, so a rename has to rewrite the names
 * in polars and points, and a deletion has to look for them by name. The insert methods take
 * ownership of what they are given, settle its name and place it in list order. Observers are told
 * through notify once the lists have changed. Reading goes through a separate content object
 * first, and merge then passes its objects to the same insert methods a user action would use.
 */
#include "project/Project.h"

#include "core/Streams.h"

#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/PolarConditions.h"
#include "foil/SplineFoil.h"
#include "plane/Body.h"
#include "plane/BuiltObject.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QRandomGenerator>
#include <QSet>
#include <QtMath>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace {
// The names the project gives read as the window's texts, in its translation context.
QString windowTr(const char *text) { return QCoreApplication::translate("MainFrame", text); }
} // namespace

Project::Project() : m_splineFoil(std::make_unique<SplineFoil>())
{
    m_splineFoil->Reset();
}

Project::~Project()
{
    // Observers hear nothing of a project going away.
    blockSignals(true);
    // Clear sends its notices as usual; the block set above is what silences them, so it has to
    // come first.
    Clear();
}

// Deletes the contents but not the spline foil, which lives as long as the project. Whether there
// was anything to delete is asked before the lists are emptied, so clearing an empty project sends
// no notice. Otherwise each kind from Foils through POpps is reported as removed, even one whose
// list was already empty.
void Project::Clear()
{
    const bool hadObjects = ObjectCount() > 0;
    qDeleteAll(m_opps);
    m_opps.clear();
    qDeleteAll(m_polars);
    m_polars.clear();
    qDeleteAll(m_foils);
    m_foils.clear();
    // The lists are swapped into a local holder, so the members are already empty when the objects
    // are deleted.
    ProjectFile::PlaneSide side;
    side.wings.swap(m_wings);
    side.bodies.swap(m_bodies);
    side.planes.swap(m_planes);
    side.wpolars.swap(m_wpolars);
    side.wopps.swap(m_wopps);
    side.popps.swap(m_popps);
    side.deleteAll();
    if (!hadObjects) return;
    for (int kind = ProjectChange::Foils; kind <= ProjectChange::POpps; ++kind)
        notify(ProjectChange::Kind(kind), ProjectChange::Removed);
}

// The form in which names are stored. The insert methods convert a name before comparing it with
// those in the lists; the Find and Get methods compare exactly and convert nothing, so a raw name
// from outside may miss its object.
QString Project::RecordName(const QString &name)
{
    return StoredAsciiString(name);
}

// Takes ownership of the foil and returns it, or null for null. A foil without a name becomes "New
// Foil". When the name was already in use, observers hear of the removed points and polars before
// they hear of the new foil.
Foil *Project::AddFoil(Foil *foil)
{
    if (!foil) return nullptr;
    foil->name = RecordName(foil->name);
    if (foil->name.isEmpty()) foil->name = windowTr("New Foil");
    // Asked before the insertion: afterwards the lookup would find the new foil itself and every
    // insertion would look like a replacement.
    const bool replacing = GetFoil(foil->name) != nullptr;
    ProjectFile::InsertFoil(m_foils, m_polars, m_opps, foil);
    foil->InitGeometry();
    if (replacing) {
        notify(ProjectChange::OpPoints, ProjectChange::Removed);
        notify(ProjectChange::Polars, ProjectChange::Removed);
    }
    notify(ProjectChange::Foils, ProjectChange::Inserted, foil);
    return foil;
}

// Takes ownership of the polar. Both names are converted before the insertion, because the foil
// name is what links the polar to its foil and must have the same form as the one stored there.
Polar *Project::AddPolar(Polar *polar)
{
    if (!polar) return nullptr;
    polar->foilName = RecordName(polar->foilName);
    polar->polarName = RecordName(polar->polarName);
    if (polar->polarName.isEmpty()) polar->polarName = windowTr("New Polar");
    ProjectFile::InsertPolar(m_polars, polar);
    notify(ProjectChange::Polars, ProjectChange::Inserted, polar);
    return polar;
}

// Gives the polar an analysis should fill: a stored one with the same foil and the same definition
// when there is one, otherwise the candidate, which then enters the project. When a stored polar
// is returned, the candidate is freed with its unique_ptr, and the caller must go on with the
// returned pointer.
Polar *Project::PolarForAnalysis(std::unique_ptr<Polar> polar, const std::function<QColor()> &newColor)
{
    if (!polar) return nullptr;
    for (Polar *p : m_polars)
        if (p->foilName == polar->foilName && PolarConditions::SameDefinition(*p, *polar)) return p;
    // The color is asked for only here, once it is certain that the candidate will be stored; a
    // reused polar keeps its own.
    if (newColor) polar->color = newColor();
    return AddPolar(polar.release());
}

// The result may be a polar that already holds points from an earlier analysis, since the
// definition made here goes through the same search as any other.
Polar *Project::BatchPolar(const QString &foilName, int type, double first, double mach, double ncrit, double xTop,
                           double xBot, const std::function<QColor()> &newColor)
{
    auto polar = std::make_unique<Polar>();
    PolarConditions::DefineBatchPolar(*polar, foilName, type, first, mach, ncrit, xTop, xBot);
    return PolarForAnalysis(std::move(polar), newColor);
}

namespace {

// Orders names without regard to case. It serves for list positions only; whether a name is taken
// is decided by exact comparison, so "wing" and "Wing" can stand side by side.
bool caseLess(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

} // namespace

// Makes name non-empty and free according to taken. With askNewName set the question is repeated
// until the answer is usable, and false means it was declined; the caller then has to dispose of
// the object. Without it the name gets a number and the method always succeeds.
bool Project::settleName(QString &name, const std::function<bool(const QString &)> &taken)
{
    name = RecordName(name);
    while (name.isEmpty() || taken(name)) {
        if (askNewName) {
            if (!askNewName(name)) return false;
            name = RecordName(name);
            // The answer is not accepted yet: the loop condition tests it again, since it may be
            // empty or taken too.
            continue;
        }
        // The base stays fixed while n counts up, so numbers do not pile up: with "Alpha" and
        // "Alpha (2)" taken the result is "Alpha (3)". An empty name starts from "New Object" and
        // gets a number even when nothing else bears it, giving "New Object (2)".
        const QString base = name.isEmpty() ? windowTr("New Object") : name;
        for (int n = 2;; ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            // Keeps the whole name within 127 characters by shortening the base, not the number: a
            // base of 127 characters with " (2)" is cut to 123.
            name = base.left(127 - suffix.size()) + suffix;
            if (!taken(name)) break;
        }
    }
    return true;
}

// Takes ownership in every case: when the name question is declined the wing is deleted and null
// returned, so the caller must not touch its pointer afterwards.
Wing *Project::InsertWing(Wing *wing)
{
    if (!wing) return nullptr;
    if (!settleName(wing->name, [this](const QString &n) { return FindWing(n) != nullptr; })) {
        delete wing;
        return nullptr;
    }
    // An editor's working wing comes with the strips it drew: the project keeps the geometry.
    wing->DropSurfaces();
    // The wing goes before the first one whose name sorts after it, so names that differ only in
    // case keep their order of arrival.
    int i = 0;
    while (i < m_wings.size() && !caseLess(wing->name, m_wings[i]->name)) ++i;
    m_wings.insert(i, wing);
    notify(ProjectChange::Wings, ProjectChange::Inserted, wing);
    return wing;
}

// Works as InsertWing does, including the deletion on a declined name. Planes refer to a body by
// address, so a caller that gets null must detach any plane still pointing to it, as
// mergePlaneSide does.
Body *Project::InsertBody(Body *body)
{
    if (!body) return nullptr;
    if (!settleName(body->name, [this](const QString &n) { return FindBody(n) != nullptr; })) {
        delete body;
        return nullptr;
    }
    int i = 0;
    while (i < m_bodies.size() && !caseLess(body->name, m_bodies[i]->name)) ++i;
    m_bodies.insert(i, body);
    notify(ProjectChange::Bodies, ProjectChange::Inserted, body);
    return body;
}

// Returns null only for null: unlike InsertWing it has no way to refuse, and mergePlaneSide relies
// on that when it uses the result without a check.
Plane *Project::InsertPlane(Plane *plane)
{
    if (!plane) return nullptr;
    // A plane already in the project is never replaced here: only the user's Overwrite may
    // delete one. A newcomer with a taken or empty name gets " (n)" without a question, so that
    // reading or merging a file asks nothing and loses nothing.
    QString name = RecordName(plane->PlaneName);
    if (name.isEmpty() || FindPlane(name)) {
        const QString base = name.isEmpty() ? windowTr("New Plane") : name;
        for (int n = 2;; ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = base.left(127 - suffix.size()) + suffix;
            if (!FindPlane(name)) break;
        }
    }
    plane->PlaneName = name;
    // A plane has four wing slots, and the surfaces of each are dropped whether or not the plane
    // uses that slot.
    for (int k = 0; k < 4; ++k) plane->GetWing(k)->DropSurfaces();
    // Planes stand in character-code order: Bravo, Charlie, alpha.
    int i = 0;
    while (i < m_planes.size() && !(plane->PlaneName < m_planes[i]->PlaneName)) ++i;
    m_planes.insert(i, plane);
    notify(ProjectChange::Planes, ProjectChange::Inserted, plane);
    return plane;
}

// Takes ownership and never replaces a stored polar. A polar name has to be unique only within its
// object, so two wings may each have a polar of the same name; a second one under the same object
// gets " (n)".
WPolar *Project::InsertWPolar(WPolar *polar)
{
    if (!polar) return nullptr;
    polar->ufoName = RecordName(polar->ufoName);
    polar->polarName = RecordName(polar->polarName);
    const auto taken = [this, polar](const QString &name) {
        for (const WPolar *p : m_wpolars)
            if (p->ufoName == polar->ufoName && p->polarName == name) return true;
        return false;
    };
    if (taken(polar->polarName)) {
        const QString base = polar->polarName;
        for (int n = 2;; ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            // Built from the saved base each time, since polarName itself is overwritten on every
            // pass and would otherwise collect one suffix after another.
            polar->polarName = base.left(127 - suffix.size()) + suffix;
            if (!taken(polar->polarName)) break;
        }
    }
    // Sorted by object name, then by polar name, both without regard to case, so the polars of one
    // object stand together. RenameWPolar uses the same order and the two must stay in step.
    int i = 0;
    for (; i < m_wpolars.size(); ++i) {
        const int byObject = polar->ufoName.compare(m_wpolars[i]->ufoName, Qt::CaseInsensitive);
        if (byObject < 0 || (byObject == 0 && caseLess(polar->polarName, m_wpolars[i]->polarName))) break;
    }
    m_wpolars.insert(i, polar);
    notify(ProjectChange::WPolars, ProjectChange::Inserted, polar);
    return polar;
}

// For points read from a file. The polar type and the loaded-wing key choose how close two points
// must be to count as the same one; computed points go through StoreWOpp, which asks for the
// tolerance with another key.
WOpp *Project::InsertWOpp(WOpp *opp)
{
    if (!opp) return nullptr;
    // A point read from a file keeps its own style when it replaces one.
    PlacePoint(m_wopps, opp, [](const WOpp &o) { return o.WingName; }, AnalysisKinds::PointTolerance(opp->PolarType, AnalysisKinds::KeyMatch::LoadedWing), false);
    notify(ProjectChange::WOpps, ProjectChange::Inserted, opp);
    return opp;
}

// The plane counterpart of InsertWOpp. Here loaded and computed points share one matching key, so
// this differs from StorePOpp only in the style flag and in not reporting a replaced point.
PlaneOpp *Project::AddPOpp(PlaneOpp *popp)
{
    if (!popp) return nullptr;
    PlacePoint(m_popps, popp, [](const PlaneOpp &o) { return o.PlaneName; }, AnalysisKinds::PointTolerance(popp->PolarType, AnalysisKinds::KeyMatch::Plane), false);
    notify(ProjectChange::POpps, ProjectChange::Inserted, popp);
    return popp;
}

WOpp *Project::StoreWOpp(WOpp *opp, const WOpp **replaced)
{
    // Cleared before anything else, so the caller reads null when the point was refused or
    // replaced nothing, not a value left from an earlier call.
    if (replaced) *replaced = nullptr;
    if (!opp) return nullptr;
    PlacePoint(m_wopps, opp, [](const WOpp &o) { return o.WingName; }, AnalysisKinds::PointTolerance(opp->PolarType, AnalysisKinds::KeyMatch::ComputedWing), true,
               replaced);
    notify(ProjectChange::WOpps, ProjectChange::Inserted, opp);
    return opp;
}

// Takes ownership of a computed plane point. As in StoreWOpp, replaced is optional and starts out
// null.
PlaneOpp *Project::StorePOpp(PlaneOpp *popp, const PlaneOpp **replaced)
{
    if (replaced) *replaced = nullptr;
    if (!popp) return nullptr;
    PlacePoint(m_popps, popp, [](const PlaneOpp &o) { return o.PlaneName; }, AnalysisKinds::PointTolerance(popp->PolarType, AnalysisKinds::KeyMatch::Plane), true,
               replaced);
    notify(ProjectChange::POpps, ProjectChange::Inserted, popp);
    return popp;
}

namespace {

// Deletes the list's items that match; true when there was one.
template <class T, class Match> bool deleteWhere(QList<T *> &list, const Match &match)
{
    bool any = false;
    // Runs from the end, so taking an item out does not shift those still to be examined.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (!match(*list[i])) continue;
        delete list.takeAt(i);
        any = true;
    }
    return any;
}

// A polar's reference values from its object's main wing; a plane's second wing adds its area,
// not its span.
void setReferenceValues(WPolar &polar, const Wing &wing, const Wing *second)
{
    // The setting 1 selects planform values and any other the projected ones, for area and span
    // alike. With a main wing of area 2.0 and a second of 1.5 the reference area is 3.5, while
    // span and chord stay those of the main wing.
    const bool planform = polar.refDimensions == 1;
    polar.refArea = planform ? wing.planformArea : wing.projectedArea;
    if (second) polar.refArea += planform ? second->planformArea : second->projectedArea;
    polar.refSpan = planform ? wing.planformSpan : wing.projectedSpan;
    polar.refChord = wing.MAC;
}

// Moves an object of the list to its place: after the last one that does not come after it.
template <class T, class After> void resort(QList<T *> &list, T *object, const After &after)
{
    // The object is taken out before its new place is sought, otherwise it would be compared with
    // itself. In the order a, c, d, an object renamed from a to c ends up after the other c. An
    // object that is not in the list is left out of it.
    const qsizetype at = list.indexOf(object);
    if (at < 0) return;
    list.removeAt(at);
    qsizetype i = 0;
    while (i < list.size() && !after(*list[i], *object)) ++i;
    list.insert(i, object);
}

} // namespace

// With resultsOnly the wing and its polars stay: the points are deleted, the polars emptied and
// their reference values taken again from the wing as it is now. Otherwise the wing goes with its
// results, except for those a plane of the same name still needs.
void Project::DeleteWing(Wing *wing, bool resultsOnly)
{
    if (!wing) return;
    const QString name = wing->name;
    if (resultsOnly) {
        if (deleteWhere(m_wopps, [&](const WOpp &o) { return o.WingName == name; }))
            notify(ProjectChange::WOpps, ProjectChange::Removed);
        bool any = false;
        for (WPolar *polar : std::as_const(m_wpolars)) {
            if (polar->ufoName != name) continue;
            polar->ClearData();
            setReferenceValues(*polar, *wing, nullptr);
            any = true;
        }
        if (any) notify(ProjectChange::WPolars, ProjectChange::Emptied);
        return;
    }
    // A wing that is not in the project is neither deleted nor searched for results.
    const qsizetype at = m_wings.lastIndexOf(wing);
    if (at < 0) return;
    // A plane of the same name shares the polars' object name: it keeps its points and the
    // polars they use.
    QSet<QString> own, planePolars;
    // The names of the polars in use have to be collected now, because the points that carry them
    // are deleted before the polars are judged.
    for (const WOpp *o : std::as_const(m_wopps))
        if (o->WingName == name) own.insert(o->PolarName);
    const bool shared = FindPlane(name) != nullptr;
    if (shared)
        for (const PlaneOpp *o : std::as_const(m_popps))
            if (o->PlaneName == name) planePolars.insert(o->PolarName);
    if (deleteWhere(m_wopps, [&](const WOpp &o) { return o.WingName == name; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
    if (!shared && deleteWhere(m_popps, [&](const PlaneOpp &o) { return o.PlaneName == name; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
    // Without a plane of that name all its polars go. With one, a polar goes only if wing points
    // used it and no plane point did: of P1 used by the wing, P2 used by both and P3 used by
    // neither, only P1 is deleted.
    if (deleteWhere(m_wpolars, [&](const WPolar &p) {
            return p.ufoName == name && (!shared || (own.contains(p.polarName) && !planePolars.contains(p.polarName)));
        }))
        notify(ProjectChange::WPolars, ProjectChange::Removed);
    m_wings.removeAt(at);
    delete wing;
    // The wing is already freed here. The address tells observers which object went; it may be
    // compared but not followed. The other Removed notices that carry a pointer work the same way.
    notify(ProjectChange::Wings, ProjectChange::Removed, wing);
}

// The mirror of DeleteWing, with the roles of wing and plane points exchanged.
void Project::DeletePlane(Plane *plane, bool resultsOnly)
{
    if (!plane) return;
    const QString name = plane->PlaneName;
    if (resultsOnly) {
        if (deleteWhere(m_popps, [&](const PlaneOpp &o) { return o.PlaneName == name; }))
            notify(ProjectChange::POpps, ProjectChange::Removed);
        bool any = false;
        for (WPolar *polar : std::as_const(m_wpolars)) {
            if (polar->ufoName != name) continue;
            polar->ClearData();
            // The second wing counts toward the reference area only when the plane is a biplane.
            setReferenceValues(*polar, plane->MainWing, plane->Biplane ? &plane->SecondWing : nullptr);
            any = true;
        }
        if (any) notify(ProjectChange::WPolars, ProjectChange::Emptied);
        return;
    }
    const qsizetype at = m_planes.lastIndexOf(plane);
    if (at < 0) return;
    QSet<QString> own, wingPolars;
    for (const PlaneOpp *o : std::as_const(m_popps))
        if (o->PlaneName == name) own.insert(o->PolarName);
    const bool shared = FindWing(name) != nullptr;
    if (shared)
        for (const WOpp *o : std::as_const(m_wopps))
            if (o->WingName == name) wingPolars.insert(o->PolarName);
    if (deleteWhere(m_popps, [&](const PlaneOpp &o) { return o.PlaneName == name; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
    if (!shared && deleteWhere(m_wopps, [&](const WOpp &o) { return o.WingName == name; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
    // A wing of the same name keeps the polars its points use, and also those no point refers to,
    // since nothing shows that they were the plane's.
    if (deleteWhere(m_wpolars, [&](const WPolar &p) {
            return p.ufoName == name && (!shared || (own.contains(p.polarName) && !wingPolars.contains(p.polarName)));
        }))
        notify(ProjectChange::WPolars, ProjectChange::Removed);
    m_planes.removeAt(at);
    delete plane;
    notify(ProjectChange::Planes, ProjectChange::Removed, plane);
}

// Deletes the wing that bears a name but keeps its polars, emptied, under that name, so that
// another wing can take over both. DeleteWing would delete the polars as well. The holder must not
// be used afterwards.
void Project::ReleaseName(Wing *holder)
{
    if (!holder) return;
    const QString name = holder->name;
    bool any = false;
    for (WPolar *polar : std::as_const(m_wpolars))
        if (polar->ufoName == name) {
            polar->ClearData();
            any = true;
        }
    if (deleteWhere(m_wopps, [&](const WOpp &o) { return o.WingName == name; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
    if (any) notify(ProjectChange::WPolars, ProjectChange::Emptied);
    m_wings.removeOne(holder);
    delete holder;
    notify(ProjectChange::Wings, ProjectChange::Removed, holder);
}

// As for a wing: the plane and its points go, the polars of the name stay without data.
void Project::ReleaseName(Plane *holder)
{
    if (!holder) return;
    const QString name = holder->PlaneName;
    bool any = false;
    for (WPolar *polar : std::as_const(m_wpolars))
        if (polar->ufoName == name) {
            polar->ClearData();
            any = true;
        }
    if (deleteWhere(m_popps, [&](const PlaneOpp &o) { return o.PlaneName == name; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
    if (any) notify(ProjectChange::WPolars, ProjectChange::Emptied);
    m_planes.removeOne(holder);
    delete holder;
    notify(ProjectChange::Planes, ProjectChange::Removed, holder);
}

// Gives the wing its new name and carries it over to polars and points. The name is used as given,
// neither converted nor checked for being free, so the caller settles that first. A wing outside
// the project just gets the name.
void Project::RenameWing(Wing *wing, const QString &newName)
{
    if (!wing) return;
    const QString was = wing->name;
    wing->name = newName;
    if (!m_wings.contains(wing)) return;
    // Done before the names are compared, so the wing is put in its proper place even if the name
    // has not changed.
    resort(m_wings, wing, [](const Wing &a, const Wing &b) { return a.name.compare(b.name, Qt::CaseInsensitive) > 0; });
    if (was == newName) return;
    bool polarsFollow = false, pointsFollow = false;
    // Polars of a name a plane also bears belong to the plane, which lookups find first.
    if (!FindPlane(was))
        for (WPolar *polar : std::as_const(m_wpolars))
            if (polar->ufoName == was) {
                polar->ufoName = newName;
                polarsFollow = true;
            }
    for (WOpp *opp : std::as_const(m_wopps))
        if (opp->WingName == was) {
            opp->WingName = newName;
            pointsFollow = true;
        }
    // By the first notice all names have been changed, so an observer that looks up an object from
    // a polar or point finds it. Dependents are reported before the wing itself, and only if some
    // were changed.
    if (polarsFollow) notify(ProjectChange::WPolars, ProjectChange::Renamed);
    if (pointsFollow) notify(ProjectChange::WOpps, ProjectChange::Renamed);
    notify(ProjectChange::Wings, ProjectChange::Renamed, wing);
}

// Polars follow the plane without asking whether a wing bears the same name, the other side of the
// rule in RenameWing: a shared name's polars count as the plane's.
void Project::RenamePlane(Plane *plane, const QString &newName)
{
    if (!plane) return;
    const QString was = plane->PlaneName;
    plane->PlaneName = newName;
    // The wings are renamed along with the plane even when it is not in the project, so that an
    // editor's working copy stays consistent too.
    plane->RenameWings();
    if (!m_planes.contains(plane)) return;
    resort(m_planes, plane, [](const Plane &a, const Plane &b) { return a.PlaneName.compare(b.PlaneName, Qt::CaseInsensitive) > 0; });
    if (was == newName) return;
    bool polarsFollow = false, pointsFollow = false;
    for (WPolar *polar : std::as_const(m_wpolars))
        if (polar->ufoName == was) {
            polar->ufoName = newName;
            polarsFollow = true;
        }
    for (PlaneOpp *popp : std::as_const(m_popps))
        if (popp->PlaneName == was) {
            popp->PlaneName = newName;
            pointsFollow = true;
        }
    if (polarsFollow) notify(ProjectChange::WPolars, ProjectChange::Renamed);
    if (pointsFollow) notify(ProjectChange::POpps, ProjectChange::Renamed);
    notify(ProjectChange::Planes, ProjectChange::Renamed, plane);
}

// Nothing else has to follow: planes hold their body by address, not by name.
void Project::RenameBody(Body *body, const QString &newName)
{
    if (!body) return;
    body->name = newName;
    if (!m_bodies.contains(body)) return;
    resort(m_bodies, body, [](const Body &a, const Body &b) { return a.name.compare(b.name, Qt::CaseInsensitive) > 0; });
    notify(ProjectChange::Bodies, ProjectChange::Renamed, body);
}

void Project::DeleteBody(Body *body)
{
    const qsizetype at = m_bodies.indexOf(body);
    if (!body || at < 0) return;
    // Planes let go of the body while it still exists; afterwards they would point to freed
    // memory.
    for (Plane *plane : std::as_const(m_planes))
        if (plane->PlaneBody == body) plane->SetBody(nullptr);
    m_bodies.removeAt(at);
    delete body;
    notify(ProjectChange::Bodies, ProjectChange::Removed, body);
}

// Deletes wing and plane points alike, since a polar knows its object only by name and a wing and
// a plane may share one.
void Project::DeletePoints(const QString &ufoName, const QString &polarName)
{
    if (deleteWhere(m_wopps, [&](const WOpp &o) { return o.WingName == ufoName && o.PolarName == polarName; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
    if (deleteWhere(m_popps, [&](const PlaneOpp &o) { return o.PlaneName == ufoName && o.PolarName == polarName; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
}

void Project::DeleteWOpps(const QString &wingName)
{
    if (deleteWhere(m_wopps, [&](const WOpp &o) { return o.WingName == wingName; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
}

void Project::DeletePOpps(const QString &planeName)
{
    if (deleteWhere(m_popps, [&](const PlaneOpp &o) { return o.PlaneName == planeName; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
}

void Project::DeleteWOpp(WOpp *opp)
{
    const qsizetype at = m_wopps.lastIndexOf(opp);
    if (at < 0) return;
    delete m_wopps.takeAt(at);
    notify(ProjectChange::WOpps, ProjectChange::Removed, opp);
}

void Project::DeletePOpp(PlaneOpp *popp)
{
    const qsizetype at = m_popps.lastIndexOf(popp);
    if (at < 0) return;
    delete m_popps.takeAt(at);
    notify(ProjectChange::POpps, ProjectChange::Removed, popp);
}

// Deletes the plane points as well as the wing points. Both lists are asked for content before
// they are emptied, so a kind that had no points sends no notice.
void Project::DeleteAllWOpps()
{
    const bool planePoints = !m_popps.isEmpty(), wingPoints = !m_wopps.isEmpty();
    qDeleteAll(m_popps);
    m_popps.clear();
    qDeleteAll(m_wopps);
    m_wopps.clear();
    if (planePoints) notify(ProjectChange::POpps, ProjectChange::Removed);
    if (wingPoints) notify(ProjectChange::WOpps, ProjectChange::Removed);
}

void Project::DeleteWPolar(WPolar *polar)
{
    const qsizetype at = m_wpolars.indexOf(polar);
    if (!polar || at < 0) return;
    // The points are found through the polar's two names, so they have to go while the polar can
    // still be read.
    DeletePoints(polar->ufoName, polar->polarName);
    m_wpolars.removeAt(at);
    delete polar;
    notify(ProjectChange::WPolars, ProjectChange::Removed, polar);
}

// Puts polar into the holder's place and deletes the holder with its points. The list is not
// sorted again, so the newcomer should bear the holder's names. If the holder is not in the
// project nothing happens and polar stays with the caller.
void Project::ReplaceWPolar(WPolar *holder, WPolar *polar)
{
    const qsizetype at = m_wpolars.indexOf(holder);
    if (!holder || !polar || at < 0) return;
    DeletePoints(holder->ufoName, holder->polarName);
    m_wpolars[at] = polar;
    delete holder;
    notify(ProjectChange::WPolars, ProjectChange::Inserted, polar);
}

// Keeps the polar and its definition in the list, ready to be computed again; the points go
// because they belong to the data just cleared.
void Project::ResetWPolar(WPolar *polar)
{
    if (!polar) return;
    polar->ClearData();
    DeletePoints(polar->ufoName, polar->polarName);
    notify(ProjectChange::WPolars, ProjectChange::Emptied, polar);
}

// Points refer to a polar by object name and polar name together, so both are compared: a polar of
// the same name under another object keeps its points.
void Project::RenameWPolar(WPolar *polar, const QString &newName)
{
    if (!polar) return;
    const QString was = polar->polarName;
    const QString ufo = polar->ufoName;
    polar->polarName = newName;
    bool wingPoints = false, planePoints = false;
    for (WOpp *opp : std::as_const(m_wopps))
        if (opp->WingName == ufo && opp->PolarName == was) {
            opp->PolarName = newName;
            wingPoints = true;
        }
    for (PlaneOpp *popp : std::as_const(m_popps))
        if (popp->PlaneName == ufo && popp->PolarName == was) {
            popp->PolarName = newName;
            planePoints = true;
        }
    // One polar comes after another if its object does, or if the objects are equal and its own
    // name does, as in InsertWPolar.
    resort(m_wpolars, polar, [](const WPolar &a, const WPolar &b) {
        const int byObject = a.ufoName.compare(b.ufoName, Qt::CaseInsensitive);
        return byObject > 0 || (byObject == 0 && a.polarName.compare(b.polarName, Qt::CaseInsensitive) > 0);
    });
    if (wingPoints) notify(ProjectChange::WOpps, ProjectChange::Renamed);
    if (planePoints) notify(ProjectChange::POpps, ProjectChange::Renamed);
    notify(ProjectChange::WPolars, ProjectChange::Renamed, polar);
}

// Each overload ties a type to its list and its kind of change; an object type added to the
// project needs its own here.
void Project::notifyEdited(const Foil *foil) { notifyEditedIn(m_foils, foil, ProjectChange::Foils); }
void Project::notifyEdited(const Polar *polar) { notifyEditedIn(m_polars, polar, ProjectChange::Polars); }
void Project::notifyEdited(const OpPoint *opp) { notifyEditedIn(m_opps, opp, ProjectChange::OpPoints); }
void Project::notifyEdited(const Wing *wing) { notifyEditedIn(m_wings, wing, ProjectChange::Wings); }
void Project::notifyEdited(const Body *body) { notifyEditedIn(m_bodies, body, ProjectChange::Bodies); }
void Project::notifyEdited(const Plane *plane) { notifyEditedIn(m_planes, plane, ProjectChange::Planes); }
void Project::notifyEdited(const WPolar *polar) { notifyEditedIn(m_wpolars, polar, ProjectChange::WPolars); }
void Project::notifyEdited(const WOpp *opp) { notifyEditedIn(m_wopps, opp, ProjectChange::WOpps); }
void Project::notifyEdited(const PlaneOpp *popp) { notifyEditedIn(m_popps, popp, ProjectChange::POpps); }
void Project::notifyEdited(const SplineFoil *spline)
{
    // Compared by address: editing some other spline foil, such as a working copy, is not a change
    // of the project.
    if (spline == m_splineFoil.get()) notify(ProjectChange::SplineFoils, ProjectChange::Edited, spline);
}

// Takes over the edited shape while the wing keeps its address and its name. The name is put back
// after the copy because polars and points are found by it, and the derived geometry is computed
// last, from the copied values.
void Project::ReplaceWingGeometry(Wing *wing, const Wing &edited)
{
    Edit(wing, [&edited](Wing &w) {
        const QString name = w.name;
        w.CopyFrom(edited);
        w.name = name;
        w.ComputeGeometry();
    });
}

// Exact comparison, case included. The insert methods keep names distinct within a list, so the
// first match is the one meant.
Wing *Project::FindWing(const QString &name) const
{
    for (Wing *w : m_wings)
        if (w->name == name) return w;
    return nullptr;
}

Plane *Project::FindPlane(const QString &name) const
{
    for (Plane *p : m_planes)
        if (p->PlaneName == name) return p;
    return nullptr;
}

Body *Project::FindBody(const QString &name) const
{
    for (Body *b : m_bodies)
        if (b->name == name) return b;
    return nullptr;
}

// The plane is tried first, so where a wing shares its name the plane's layout is given. When
// neither exists, layout is left as it was.
bool Project::FindControlLayout(const QString &ufoName, ControlLayout &layout) const
{
    if (const Plane *plane = FindPlane(ufoName)) {
        layout = ControlLayout::OfPlane(*plane, FoilFinder());
        return true;
    }
    if (const Wing *wing = FindWing(ufoName)) {
        layout = ControlLayout::OfWing(*wing, FoilFinder());
        return true;
    }
    return false;
}

// Moves the objects read from a file into the project. Each list is emptied as its objects are
// handed on, so none has two owners. Results are renamed while still in side, apart from the
// project's own: if "Alpha" is taken, the file's wing becomes "Alpha (2)" and so do its polars and
// points, and none of them end up with the stored "Alpha".
void Project::mergePlaneSide(ProjectFile::PlaneSide &side)
{
    // Objects first, so that a renamed one takes its polars and points along.
    for (Wing *wing : std::exchange(side.wings, {})) {
        // Kept before the insertion, which may change the name or delete the wing.
        const QString was = wing->name;
        Wing *stored = InsertWing(wing);
        const QString now = stored ? stored->name : QString();
        if (now == was) continue;
        for (int i = side.wpolars.size() - 1; i >= 0; --i) {
            if (side.wpolars[i]->ufoName != was) continue;
            // When the wing was refused, its polars and points go too, since no object would be
            // left for them to belong to.
            if (stored) side.wpolars[i]->ufoName = now;
            else delete side.wpolars.takeAt(i);
        }
        for (int i = side.wopps.size() - 1; i >= 0; --i) {
            if (side.wopps[i]->WingName != was) continue;
            if (stored) side.wopps[i]->WingName = now;
            else delete side.wopps.takeAt(i);
        }
    }
    // Bodies come before planes because a refused body is looked for in side.planes, which must
    // still hold the planes at that time.
    for (Body *body : std::exchange(side.bodies, {})) {
        if (!InsertBody(body)) {
            // Refused and deleted: no plane may keep pointing to it.
            for (Plane *plane : side.planes)
                if (plane->PlaneBody == body) plane->SetBody(nullptr);
        }
    }
    for (Plane *plane : std::exchange(side.planes, {})) {
        const QString was = plane->PlaneName;
        const QString now = InsertPlane(plane)->PlaneName;
        if (now == was) continue;
        for (WPolar *polar : side.wpolars)
            if (polar->ufoName == was) polar->ufoName = now;
        for (PlaneOpp *popp : side.popps)
            if (popp->PlaneName == was) popp->PlaneName = now;
    }
    for (WPolar *polar : std::exchange(side.wpolars, {})) InsertWPolar(polar);
    // Has to stand between the two steps: it finds wings and planes in the project by name, so
    // they must be in, and it works on the points still in side, so they must not have been moved
    // yet.
    restoreStripSpanPositions(side);
    for (WOpp *opp : std::exchange(side.wopps, {})) InsertWOpp(opp);
    for (PlaneOpp *popp : std::exchange(side.popps, {})) AddPOpp(popp);
}

void Project::restoreStripSpanPositions(ProjectFile::PlaneSide &side)
{
    // Only points whose strips restart on every surface need the surfaces, built as the
    // analyses build them.
    auto needs = [](const WOpp &o) {
        if (o.Method == AnalysisMethod::LLT) return false;
        // Positions that rise throughout need no repair. A value not above the one before it marks
        // a new surface: 0.1, 0.5, 0.9, 0.1 is caught at the last step, while 0.1, 0.5, 0.9
        // passes. With no station or a single one there is nothing to compare.
        for (int k = 0; k + 1 < std::min(o.StationCount, int(WOpp::MaxStations)); ++k)
            if (!(o.SpanPos[k] < o.SpanPos[k + 1])) return true;
        return false;
    };
    // Built once per object for this file: nothing edits the objects while it is read.
    std::map<const void *, std::unique_ptr<BuiltObject>> built;
    auto builtOf = [&](const Plane *plane, const Wing *wing) -> BuiltObject & {
        // Wings and planes share one map, keyed by address, which is unique among live objects.
        // The first request leaves an empty entry and the next line fills it.
        std::unique_ptr<BuiltObject> &b = built[plane ? static_cast<const void *>(plane) : wing];
        if (!b) b = std::make_unique<BuiltObject>(plane, wing, FoilFinder());
        return *b;
    };
    for (WOpp *opp : side.wopps) {
        // The cheap test comes first, so a wing is looked up and built only for a point that needs
        // it. A point whose wing is not found stays as it was read.
        const Wing *wing = needs(*opp) ? FindWing(opp->WingName) : nullptr;
        if (!wing) continue;
        opp->RestoreStripSpanPositions(*builtOf(nullptr, wing).wingSlots[0]);
    }
    for (PlaneOpp *popp : side.popps) {
        const Plane *plane = FindPlane(popp->PlaneName);
        if (!plane) continue;
        for (int k = 0; k < 4; ++k) {
            // The four wings of a plane point are judged one by one: a slot without results is
            // skipped, and so is one whose positions are already in order.
            if (!popp->HasWing[k] || !needs(popp->WingOpp[k])) continue;
            popp->WingOpp[k].RestoreStripSpanPositions(*builtOf(plane, nullptr).plane()->GetWing(k));
        }
    }
}

// Deletes the foil with its polars and points and returns the foil to show next, or null when none
// is left or the foil is not in the list.
Foil *Project::DeleteFoil(Foil *foil)
{
    if (!foil) return nullptr;
    for (int i = m_opps.size() - 1; i >= 0; --i)
        if (m_opps[i]->foilName == foil->name) delete m_opps.takeAt(i);
    for (int i = m_polars.size() - 1; i >= 0; --i)
        if (m_polars[i]->foilName == foil->name) delete m_polars.takeAt(i);

    const int index = m_foils.indexOf(foil);
    if (index < 0) return nullptr;
    Foil *next = nullptr;
    // The neighbour is picked before the removal shifts the indices. Of A, B and C, deleting C
    // gives B, deleting B gives A, and deleting A gives B.
    if (index == 0) next = m_foils.size() > 1 ? m_foils[1] : nullptr;
    else next = m_foils[index - 1];
    m_foils.removeAt(index);
    delete foil;
    notify(ProjectChange::OpPoints, ProjectChange::Removed);
    notify(ProjectChange::Polars, ProjectChange::Removed);
    notify(ProjectChange::Foils, ProjectChange::Removed, foil);
    return next;
}

void Project::DeleteOpp(OpPoint *opp)
{
    const int index = m_opps.indexOf(opp);
    if (index < 0) return;
    delete m_opps.takeAt(index);
    notify(ProjectChange::OpPoints, ProjectChange::Removed, opp);
}

// A null polarName, as from QString(), means all the points of the foil. An empty but non-null
// string is a name like any other and matches only points that bear it, so the two must not be
// interchanged.
void Project::DeleteOpps(const QString &foilName, const QString &polarName)
{
    if (deleteWhere(m_opps, [&](const OpPoint &o) {
            return o.foilName == foilName && (polarName.isNull() || o.polarName == polarName);
        }))
        notify(ProjectChange::OpPoints, ProjectChange::Removed);
}

// Takes ownership: a point without a stored polar is deleted and false returned. The list is kept
// by foil name in character-code order, then by rising Reynolds number, then by falling angle.
// With angles 4, 2 and 0 at one Reynolds number, a point at 3 passes 4 and is put before 2.
bool Project::InsertOpPoint(OpPoint *opp, const OpPoint **replaced)
{
    if (replaced) *replaced = nullptr;
    if (!opp) return false;
    if (!GetPolar(opp->foilName, opp->polarName)) {
        delete opp;
        return false;
    }
    const auto store = [this](qsizetype i, OpPoint *point) {
        m_opps.insert(i, point);
        notify(ProjectChange::OpPoints, ProjectChange::Inserted, point);
        return true;
    };
    for (qsizetype i = 0; i < m_opps.size(); ++i) {
        OpPoint *p = m_opps.at(i);
        const int cmp = QString::compare(opp->foilName, p->foilName, Qt::CaseSensitive);
        if (cmp < 0) return store(i, opp);
        if (cmp != 0) continue;
        if (p->reynolds > opp->reynolds) return store(i, opp);
        if (std::fabs(p->reynolds - opp->reynolds) < 1.0) {
            // Only a point of the same polar is the same point: another polar's point at the
            // same conditions is another result and stays.
            if (std::fabs(p->alpha - opp->alpha) < 0.005 && p->polarName == opp->polarName) {
                // The address is handed out although the old point is deleted just below, so it
                // serves to recognise that point, not to read it.
                if (replaced) *replaced = p;
                // The slot is overwritten before the old point is freed, so the list does not hold
                // a dead pointer when observers are told.
                m_opps[i] = opp;
                delete p;
                notify(ProjectChange::OpPoints, ProjectChange::Inserted, opp);
                return true;
            }
            if (opp->alpha > p->alpha) return store(i, opp);
        }
    }
    // Reached when no stored point has to come after the new one, and also for an empty list.
    return store(m_opps.size(), opp);
}

// Null and unknown polars are ignored; RenamePolar counts on that when no other polar bears the
// new name.
void Project::DeletePolar(Polar *polar)
{
    const qsizetype at = m_polars.indexOf(polar);
    if (!polar || at < 0) return;
    DeleteOpps(polar->foilName, polar->polarName);
    m_polars.removeAt(at);
    delete polar;
    notify(ProjectChange::Polars, ProjectChange::Removed, polar);
}

// Empties the polar but keeps it and its definition. A polar outside the project is left
// untouched.
void Project::ResetPolar(Polar *polar)
{
    if (!polar || !m_polars.contains(polar)) return;
    polar->ClearData();
    DeleteOpps(polar->foilName, polar->polarName);
    notify(ProjectChange::Polars, ProjectChange::Emptied, polar);
}

// With overwrite, another polar of the same foil that bears the new name is deleted first. Without
// it the caller vouches that the name is free.
void Project::RenamePolar(Polar *polar, const QString &newName, bool overwrite)
{
    if (!polar) return;
    if (overwrite) {
        Polar *other = nullptr;
        for (Polar *p : std::as_const(m_polars))
            if (p != polar && p->foilName == polar->foilName && p->polarName == newName) other = p;
        // Must come before the points are renamed: points are deleted by name, so afterwards those
        // of this polar would go with those of the other.
        DeletePolar(other);
    }
    const QString was = polar->polarName;
    bool pointsFollow = false;
    // The points keep their places, since their order depends on foil, Reynolds number and angle
    // but not on the polar's name.
    for (OpPoint *opp : std::as_const(m_opps))
        if (opp->foilName == polar->foilName && opp->polarName == was) {
            opp->polarName = newName;
            pointsFollow = true;
        }
    polar->polarName = newName;
    if (pointsFollow) notify(ProjectChange::OpPoints, ProjectChange::Renamed);
    notify(ProjectChange::Polars, ProjectChange::Renamed, polar);
}

// Frees a name for foil: any other foil that bears it is deleted after passing on its display
// style, its points are deleted, and its polars stay but are emptied, to be computed again for the
// new shape. The foil itself is neither renamed nor inserted here.
void Project::ClearNameForFoil(Foil *foil, const QString &name)
{
    for (int i = m_foils.size() - 1; i >= 0; --i) {
        Foil *old = m_foils[i];
        if (old == foil || old->name != name) continue;
        foil->color = old->color;
        foil->style = old->style;
        foil->width = old->width;
        foil->showPoints = old->showPoints;
        delete m_foils.takeAt(i);
    }
    for (int i = m_opps.size() - 1; i >= 0; --i)
        if (m_opps[i]->foilName == name) delete m_opps.takeAt(i);
    for (Polar *polar : m_polars)
        if (polar->foilName == name) polar->ClearData();
    notify(ProjectChange::OpPoints, ProjectChange::Removed);
    notify(ProjectChange::Polars, ProjectChange::Emptied);
    notify(ProjectChange::Foils, ProjectChange::Removed);
}

// With overwrite, the other foils of the new name and that name's points and polars go first; once
// this foil's own results bear the name too, they could no longer be told apart.
void Project::RenameFoil(Foil *foil, const QString &newName, bool overwrite)
{
    if (!foil) return;
    if (overwrite) {
        for (int i = m_foils.size() - 1; i >= 0; --i)
            if (m_foils[i] != foil && m_foils[i]->name == newName) delete m_foils.takeAt(i);
        for (int i = m_opps.size() - 1; i >= 0; --i)
            if (m_opps[i]->foilName == newName) delete m_opps.takeAt(i);
        for (int i = m_polars.size() - 1; i >= 0; --i)
            if (m_polars[i]->foilName == newName) delete m_polars.takeAt(i);
    }
    const QString oldName = foil->name;
    foil->name = newName;
    // The foil is taken out and inserted afresh, so one that was not in the list yet is in it
    // afterwards and belongs to the project.
    m_foils.removeAll(foil);
    int i = 0;
    while (i < m_foils.size() && m_foils[i]->name.compare(newName, Qt::CaseInsensitive) <= 0) ++i;
    m_foils.insert(i, foil);
    for (Polar *polar : m_polars)
        if (polar->foilName == oldName) polar->foilName = newName;
    for (OpPoint *opp : m_opps)
        if (opp->foilName == oldName) opp->foilName = newName;
    if (overwrite) notify(ProjectChange::Foils, ProjectChange::Removed);
    notify(ProjectChange::OpPoints, ProjectChange::Renamed);
    notify(ProjectChange::Polars, ProjectChange::Renamed);
    notify(ProjectChange::Foils, ProjectChange::Renamed, foil);
}

Foil *Project::GetFoil(const QString &name) const
{
    // An empty name stands for no foil and is not searched for.
    if (name.isEmpty()) return nullptr;
    for (Foil *foil : m_foils)
        if (foil->name == name) return foil;
    return nullptr;
}

FoilLookup Project::FoilFinder() const
{
    return FoilsIn(&m_foils);
}

// Both names are needed, since polars of different foils may bear the same polar name.
Polar *Project::GetPolar(const QString &foilName, const QString &polarName) const
{
    for (Polar *polar : m_polars)
        if (polar->foilName == foilName && polar->polarName == polarName) return polar;
    return nullptr;
}

// The meaning of value depends on the polar: a Reynolds number for a fixed-angle polar, where
// points differ by speed, and an angle of attack for the others. The tolerances follow the
// quantity: an angle of 5.0 finds a point at 5.0004 but not one at 5.002.
OpPoint *Project::GetOpp(const Foil *foil, const Polar *polar, double value) const
{
    if (!foil || !polar) return nullptr;
    for (OpPoint *opp : m_opps) {
        if (opp->foilName != foil->name || opp->polarName != polar->polarName) continue;
        if (polar->polarType == Polar::FixedAngle) {
            if (qAbs(opp->reynolds - value) < 0.1) return opp;
        } else if (qAbs(opp->alpha - value) < 0.001) {
            return opp;
        }
    }
    return nullptr;
}

// Gives the first palette color that no object of the same kind has; objects of other kinds may
// share it. When the palette is used up or empty, a random opaque color is returned as it falls,
// without a look at those in use.
QColor Project::GetUnusedColor(int kind, const QList<QColor> &palette) const
{
    auto used = [this, kind](const QColor &color) {
        switch (kind) {
        case FoilColor:
            for (const Foil *f : m_foils)
                if (f->color == color) return true;
            return false;
        case PolarColor:
            for (const Polar *p : m_polars)
                if (p->color == color) return true;
            return false;
        case OppColor:
            for (const OpPoint *o : m_opps)
                if (o->color == color) return true;
            return false;
        case WPolarColor:
            for (const WPolar *p : m_wpolars)
                if (p->color == color) return true;
            return false;
        case WOppColor:
            for (const WOpp *o : m_wopps)
                if (o->Color == color) return true;
            return false;
        case POppColor:
            for (const PlaneOpp *o : m_popps)
                if (o->Color == color) return true;
            return false;
        default:
            return false;
        }
    };
    // Kinds outside the range, and 3 within it, have no list to compare with and get plain red.
    if (kind < FoilColor || kind > POppColor || kind == 3) return QColor(255, 0, 0, 255);

    for (const QColor &color : palette)
        if (!used(color)) return color;

    // Scales a draw from 0 to 32767 onto 0 to 255, cutting off the fraction: 16384 gives 127, and
    // 255 comes from the top draw alone.
    auto component = [] { return int(double(QRandomGenerator::global()->bounded(32768)) / 32767.0 * 255.0); };
    const int r = component();
    const int g = component();
    const int b = component();
    return QColor(r, g, b, 255);
}

bool Project::WriteProject(QDataStream &ar, const ProjectFile::Header &header, bool storeOpps, SplineFoil *spline,
                           int archiveFormat, bool storeWOpps) const
{
    // Filled with copies of the pointer lists for the writer to go through; the objects still
    // belong to the project, so deleteAll must not be called on this one.
    ProjectFile::PlaneSide side;
    side.wings = m_wings;
    side.wpolars = m_wpolars;
    side.wopps = m_wopps;
    side.bodies = m_bodies;
    side.planes = m_planes;
    side.popps = m_popps;
    ProjectFile::WriteProject(ar, header, m_foils, m_polars, m_opps, storeOpps, spline, archiveFormat, &side, storeWOpps);
    // Checked after the writing, so an error of the stream at any point before shows up in the
    // result.
    return ar.status() == QDataStream::Ok;
}

// Moves what was read into the project, foils and their results first, then wings, bodies and
// planes. Foils go through the caller's addFoil when there is one, which may decide about a name
// in use, and through AddFoil otherwise.
void Project::merge(ProjectFile::Content &content, const std::function<Foil *(Foil *)> &addFoil, Foil **lastFoil)
{
    ProjectFile::Target target;
    target.foils = &m_foils;
    target.polars = &m_polars;
    target.opps = &m_opps;
    target.addFoil = [this, &addFoil, lastFoil](Foil *foil) {
        Foil *stored = addFoil ? addFoil(foil) : AddFoil(foil);
        // Overwritten by each stored foil, so the last one remains; a foil that was not stored
        // leaves the earlier value.
        if (stored && lastFoil) *lastFoil = stored;
        return stored;
    };
    target.addPolar = [this](Polar *polar) { return AddPolar(polar); };
    // Asked before the merge, which hands the points on.
    const bool points = !content.opps.isEmpty();
    ProjectFile::MergeFoilBlock(content, target);
    // The file's foil points enter the list as read, without an operation of their own.
    if (points) notify(ProjectChange::OpPoints, ProjectChange::Inserted);
    mergePlaneSide(content.planeSide);
}

// Adds the file to what the project already holds. The merge runs even after a failed read, so
// objects read before the error are kept and false is returned along with them.
bool Project::ReadProject(QDataStream &ar, ProjectFile::Header &header, SplineFoil *spline, QString &error,
                          const std::function<Foil *(Foil *)> &addFoil)
{
    // Read into a scratch project first: what enters this one is decided by the merge.
    ProjectFile::Content content;
    content.header = header;
    // Counts the points already here, so the coloring of the new ones starts after them.
    content.oppColorBase = int(m_opps.size());
    SplineFoil read;
    const bool ok = ProjectFile::ReadProject(ar, content, &read, error);
    merge(content, addFoil, nullptr);
    // The spline foil was read into a local one, so a failed read leaves the caller's as it was.
    // The header is given back on its own condition, since it may have been read before a later
    // failure.
    if (ok && spline) *spline = read;
    if (content.headerRead) header = content.header;
    return ok;
}

// Follows the same path as ReadProject, without header or spline foil, and likewise keeps what was
// read before an error. When lastFoil is given it receives the last foil stored and is left alone
// if there was none.
bool Project::ReadPolarFile(QDataStream &ar, QString &error, const std::function<Foil *(Foil *)> &addFoil,
                            Foil **lastFoil)
{
    ProjectFile::Content content;
    content.oppColorBase = int(m_opps.size());
    const bool ok = ProjectFile::ReadPolarFile(ar, content, error);
    merge(content, addFoil, lastFoil);
    return ok;
}
