#include "project/Project.h"

#include "core/Streams.h"

#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/SplineFoil.h"
#include "plane/Body.h"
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
#include <utility>

namespace {
// The names the project gives read as the window's texts, in its translation context.
QString windowTr(const char *text) { return QCoreApplication::translate("MainFrame", text); }
} // namespace

Project::~Project()
{
    // Observers hear nothing of a project going away.
    blockSignals(true);
    Clear();
}

void Project::Clear()
{
    const bool hadObjects = ObjectCount() > 0;
    qDeleteAll(opps);
    opps.clear();
    qDeleteAll(polars);
    polars.clear();
    qDeleteAll(foils);
    foils.clear();
    ProjectFile::PlaneSide side;
    side.wings.swap(wings);
    side.bodies.swap(bodies);
    side.planes.swap(planes);
    side.wpolars.swap(wpolars);
    side.wopps.swap(wopps);
    side.popps.swap(popps);
    side.deleteAll();
    if (!hadObjects) return;
    for (int kind = ProjectChange::Foils; kind <= ProjectChange::POpps; ++kind)
        notify(ProjectChange::Kind(kind), ProjectChange::Removed);
}

QString Project::RecordName(const QString &name)
{
    return StoredAsciiString(name);
}

Foil *Project::AddFoil(Foil *foil)
{
    if (!foil) return nullptr;
    foil->name = RecordName(foil->name);
    if (foil->name.isEmpty()) foil->name = windowTr("New Foil");
    const bool replacing = GetFoil(foil->name) != nullptr;
    ProjectFile::InsertFoil(foils, polars, opps, foil);
    foil->InitGeometry();
    if (replacing) {
        notify(ProjectChange::OpPoints, ProjectChange::Removed);
        notify(ProjectChange::Polars, ProjectChange::Removed);
    }
    notify(ProjectChange::Foils, ProjectChange::Inserted);
    return foil;
}

Polar *Project::AddPolar(Polar *polar)
{
    if (!polar) return nullptr;
    polar->foilName = RecordName(polar->foilName);
    polar->polarName = RecordName(polar->polarName);
    if (polar->polarName.isEmpty()) polar->polarName = windowTr("New Polar");
    ProjectFile::InsertPolar(polars, polar);
    notify(ProjectChange::Polars, ProjectChange::Inserted);
    return polar;
}

namespace {

bool caseLess(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

} // namespace

bool Project::settleName(QString &name, const std::function<bool(const QString &)> &taken)
{
    name = RecordName(name);
    while (name.isEmpty() || taken(name)) {
        if (askNewName) {
            if (!askNewName(name)) return false;
            name = RecordName(name);
            continue;
        }
        const QString base = name.isEmpty() ? windowTr("New Object") : name;
        for (int n = 2;; ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = base.left(127 - suffix.size()) + suffix;
            if (!taken(name)) break;
        }
    }
    return true;
}

Wing *Project::InsertWing(Wing *wing)
{
    if (!wing) return nullptr;
    if (!settleName(wing->name, [this](const QString &n) { return FindWing(n) != nullptr; })) {
        delete wing;
        return nullptr;
    }
    int i = 0;
    while (i < wings.size() && !caseLess(wing->name, wings[i]->name)) ++i;
    wings.insert(i, wing);
    notify(ProjectChange::Wings, ProjectChange::Inserted);
    return wing;
}

Body *Project::InsertBody(Body *body)
{
    if (!body) return nullptr;
    if (!settleName(body->name, [this](const QString &n) { return FindBody(n) != nullptr; })) {
        delete body;
        return nullptr;
    }
    int i = 0;
    while (i < bodies.size() && !caseLess(body->name, bodies[i]->name)) ++i;
    bodies.insert(i, body);
    notify(ProjectChange::Bodies, ProjectChange::Inserted);
    return body;
}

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
    // Planes stand in character-code order: Bravo, Charlie, alpha.
    int i = 0;
    while (i < planes.size() && !(plane->PlaneName < planes[i]->PlaneName)) ++i;
    planes.insert(i, plane);
    notify(ProjectChange::Planes, ProjectChange::Inserted);
    return plane;
}

WPolar *Project::InsertWPolar(WPolar *polar)
{
    if (!polar) return nullptr;
    polar->ufoName = RecordName(polar->ufoName);
    polar->polarName = RecordName(polar->polarName);
    const auto taken = [this, polar](const QString &name) {
        for (const WPolar *p : wpolars)
            if (p->ufoName == polar->ufoName && p->polarName == name) return true;
        return false;
    };
    if (taken(polar->polarName)) {
        const QString base = polar->polarName;
        for (int n = 2;; ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            polar->polarName = base.left(127 - suffix.size()) + suffix;
            if (!taken(polar->polarName)) break;
        }
    }
    int i = 0;
    for (; i < wpolars.size(); ++i) {
        const int byObject = polar->ufoName.compare(wpolars[i]->ufoName, Qt::CaseInsensitive);
        if (byObject < 0 || (byObject == 0 && caseLess(polar->polarName, wpolars[i]->polarName))) break;
    }
    wpolars.insert(i, polar);
    notify(ProjectChange::WPolars, ProjectChange::Inserted);
    return polar;
}

WOpp *Project::InsertWOpp(WOpp *opp)
{
    if (!opp) return nullptr;
    // A point read from a file keeps its own style when it replaces one.
    PlacePoint(wopps, opp, [](const WOpp &o) { return o.WingName; }, AnalysisKinds::PointTolerance(opp->PolarType, AnalysisKinds::KeyMatch::LoadedWing), false);
    notify(ProjectChange::WOpps, ProjectChange::Inserted);
    return opp;
}

PlaneOpp *Project::AddPOpp(PlaneOpp *popp)
{
    if (!popp) return nullptr;
    PlacePoint(popps, popp, [](const PlaneOpp &o) { return o.PlaneName; }, AnalysisKinds::PointTolerance(popp->PolarType, AnalysisKinds::KeyMatch::Plane), false);
    notify(ProjectChange::POpps, ProjectChange::Inserted);
    return popp;
}

WOpp *Project::StoreWOpp(WOpp *opp, const WOpp **replaced)
{
    if (replaced) *replaced = nullptr;
    if (!opp) return nullptr;
    PlacePoint(wopps, opp, [](const WOpp &o) { return o.WingName; }, AnalysisKinds::PointTolerance(opp->PolarType, AnalysisKinds::KeyMatch::ComputedWing), true,
               replaced);
    notify(ProjectChange::WOpps, ProjectChange::Inserted);
    return opp;
}

PlaneOpp *Project::StorePOpp(PlaneOpp *popp, const PlaneOpp **replaced)
{
    if (replaced) *replaced = nullptr;
    if (!popp) return nullptr;
    PlacePoint(popps, popp, [](const PlaneOpp &o) { return o.PlaneName; }, AnalysisKinds::PointTolerance(popp->PolarType, AnalysisKinds::KeyMatch::Plane), true,
               replaced);
    notify(ProjectChange::POpps, ProjectChange::Inserted);
    return popp;
}

namespace {

// Deletes the list's items that match; true when there was one.
template <class T, class Match> bool deleteWhere(QList<T *> &list, const Match &match)
{
    bool any = false;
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
    const bool planform = polar.refDimensions == 1;
    polar.refArea = planform ? wing.planformArea : wing.projectedArea;
    if (second) polar.refArea += planform ? second->planformArea : second->projectedArea;
    polar.refSpan = planform ? wing.planformSpan : wing.projectedSpan;
    polar.refChord = wing.MAC;
}

// Moves an object of the list to its place: after the last one that does not come after it.
template <class T, class After> void resort(QList<T *> &list, T *object, const After &after)
{
    const qsizetype at = list.indexOf(object);
    if (at < 0) return;
    list.removeAt(at);
    qsizetype i = 0;
    while (i < list.size() && !after(*list[i], *object)) ++i;
    list.insert(i, object);
}

} // namespace

void Project::DeleteWing(Wing *wing, bool resultsOnly)
{
    if (!wing) return;
    const QString name = wing->name;
    if (resultsOnly) {
        if (deleteWhere(wopps, [&](const WOpp &o) { return o.WingName == name; }))
            notify(ProjectChange::WOpps, ProjectChange::Removed);
        bool any = false;
        for (WPolar *polar : std::as_const(wpolars)) {
            if (polar->ufoName != name) continue;
            polar->ClearData();
            setReferenceValues(*polar, *wing, nullptr);
            any = true;
        }
        if (any) notify(ProjectChange::WPolars, ProjectChange::Emptied);
        return;
    }
    const qsizetype at = wings.lastIndexOf(wing);
    if (at < 0) return;
    // A plane of the same name shares the polars' object name: it keeps its points and the
    // polars they use.
    QSet<QString> own, planes;
    for (const WOpp *o : std::as_const(wopps))
        if (o->WingName == name) own.insert(o->PolarName);
    const bool shared = FindPlane(name) != nullptr;
    if (shared)
        for (const PlaneOpp *o : std::as_const(popps))
            if (o->PlaneName == name) planes.insert(o->PolarName);
    if (deleteWhere(wopps, [&](const WOpp &o) { return o.WingName == name; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
    if (!shared && deleteWhere(popps, [&](const PlaneOpp &o) { return o.PlaneName == name; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
    if (deleteWhere(wpolars, [&](const WPolar &p) {
            return p.ufoName == name && (!shared || (own.contains(p.polarName) && !planes.contains(p.polarName)));
        }))
        notify(ProjectChange::WPolars, ProjectChange::Removed);
    wings.removeAt(at);
    delete wing;
    notify(ProjectChange::Wings, ProjectChange::Removed);
}

void Project::DeletePlane(Plane *plane, bool resultsOnly)
{
    if (!plane) return;
    const QString name = plane->PlaneName;
    if (resultsOnly) {
        if (deleteWhere(popps, [&](const PlaneOpp &o) { return o.PlaneName == name; }))
            notify(ProjectChange::POpps, ProjectChange::Removed);
        bool any = false;
        for (WPolar *polar : std::as_const(wpolars)) {
            if (polar->ufoName != name) continue;
            polar->ClearData();
            setReferenceValues(*polar, plane->MainWing, plane->Biplane ? &plane->SecondWing : nullptr);
            any = true;
        }
        if (any) notify(ProjectChange::WPolars, ProjectChange::Emptied);
        return;
    }
    const qsizetype at = planes.lastIndexOf(plane);
    if (at < 0) return;
    QSet<QString> own, wingPolars;
    for (const PlaneOpp *o : std::as_const(popps))
        if (o->PlaneName == name) own.insert(o->PolarName);
    const bool shared = FindWing(name) != nullptr;
    if (shared)
        for (const WOpp *o : std::as_const(wopps))
            if (o->WingName == name) wingPolars.insert(o->PolarName);
    if (deleteWhere(popps, [&](const PlaneOpp &o) { return o.PlaneName == name; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
    if (!shared && deleteWhere(wopps, [&](const WOpp &o) { return o.WingName == name; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
    if (deleteWhere(wpolars, [&](const WPolar &p) {
            return p.ufoName == name && (!shared || (own.contains(p.polarName) && !wingPolars.contains(p.polarName)));
        }))
        notify(ProjectChange::WPolars, ProjectChange::Removed);
    planes.removeAt(at);
    delete plane;
    notify(ProjectChange::Planes, ProjectChange::Removed);
}

void Project::ReleaseName(Wing *holder)
{
    if (!holder) return;
    const QString name = holder->name;
    bool any = false;
    for (WPolar *polar : std::as_const(wpolars))
        if (polar->ufoName == name) {
            polar->ClearData();
            any = true;
        }
    if (deleteWhere(wopps, [&](const WOpp &o) { return o.WingName == name; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
    if (any) notify(ProjectChange::WPolars, ProjectChange::Emptied);
    wings.removeOne(holder);
    delete holder;
    notify(ProjectChange::Wings, ProjectChange::Removed);
}

void Project::ReleaseName(Plane *holder)
{
    if (!holder) return;
    const QString name = holder->PlaneName;
    bool any = false;
    for (WPolar *polar : std::as_const(wpolars))
        if (polar->ufoName == name) {
            polar->ClearData();
            any = true;
        }
    if (deleteWhere(popps, [&](const PlaneOpp &o) { return o.PlaneName == name; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
    if (any) notify(ProjectChange::WPolars, ProjectChange::Emptied);
    planes.removeOne(holder);
    delete holder;
    notify(ProjectChange::Planes, ProjectChange::Removed);
}

void Project::RenameWing(Wing *wing, const QString &newName)
{
    if (!wing) return;
    const QString was = wing->name;
    wing->name = newName;
    if (!wings.contains(wing)) return;
    resort(wings, wing, [](const Wing &a, const Wing &b) { return a.name.compare(b.name, Qt::CaseInsensitive) > 0; });
    if (was == newName) return;
    bool polarsFollow = false, pointsFollow = false;
    // Polars of a name a plane also bears belong to the plane, which lookups find first.
    if (!FindPlane(was))
        for (WPolar *polar : std::as_const(wpolars))
            if (polar->ufoName == was) {
                polar->ufoName = newName;
                polarsFollow = true;
            }
    for (WOpp *opp : std::as_const(wopps))
        if (opp->WingName == was) {
            opp->WingName = newName;
            pointsFollow = true;
        }
    if (polarsFollow) notify(ProjectChange::WPolars, ProjectChange::Renamed);
    if (pointsFollow) notify(ProjectChange::WOpps, ProjectChange::Renamed);
    notify(ProjectChange::Wings, ProjectChange::Renamed);
}

void Project::RenamePlane(Plane *plane, const QString &newName)
{
    if (!plane) return;
    const QString was = plane->PlaneName;
    plane->PlaneName = newName;
    plane->RenameWings();
    if (!planes.contains(plane)) return;
    resort(planes, plane, [](const Plane &a, const Plane &b) { return a.PlaneName.compare(b.PlaneName, Qt::CaseInsensitive) > 0; });
    if (was == newName) return;
    bool polarsFollow = false, pointsFollow = false;
    for (WPolar *polar : std::as_const(wpolars))
        if (polar->ufoName == was) {
            polar->ufoName = newName;
            polarsFollow = true;
        }
    for (PlaneOpp *popp : std::as_const(popps))
        if (popp->PlaneName == was) {
            popp->PlaneName = newName;
            pointsFollow = true;
        }
    if (polarsFollow) notify(ProjectChange::WPolars, ProjectChange::Renamed);
    if (pointsFollow) notify(ProjectChange::POpps, ProjectChange::Renamed);
    notify(ProjectChange::Planes, ProjectChange::Renamed);
}

void Project::RenameBody(Body *body, const QString &newName)
{
    if (!body) return;
    body->name = newName;
    if (!bodies.contains(body)) return;
    resort(bodies, body, [](const Body &a, const Body &b) { return a.name.compare(b.name, Qt::CaseInsensitive) > 0; });
    notify(ProjectChange::Bodies, ProjectChange::Renamed);
}

void Project::DeleteBody(Body *body)
{
    const qsizetype at = bodies.indexOf(body);
    if (!body || at < 0) return;
    for (Plane *plane : std::as_const(planes))
        if (plane->PlaneBody == body) plane->SetBody(nullptr);
    bodies.removeAt(at);
    delete body;
    notify(ProjectChange::Bodies, ProjectChange::Removed);
}

void Project::DeletePoints(const QString &ufoName, const QString &polarName)
{
    if (deleteWhere(wopps, [&](const WOpp &o) { return o.WingName == ufoName && o.PolarName == polarName; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
    if (deleteWhere(popps, [&](const PlaneOpp &o) { return o.PlaneName == ufoName && o.PolarName == polarName; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
}

void Project::DeleteWOpps(const QString &wingName)
{
    if (deleteWhere(wopps, [&](const WOpp &o) { return o.WingName == wingName; }))
        notify(ProjectChange::WOpps, ProjectChange::Removed);
}

void Project::DeletePOpps(const QString &planeName)
{
    if (deleteWhere(popps, [&](const PlaneOpp &o) { return o.PlaneName == planeName; }))
        notify(ProjectChange::POpps, ProjectChange::Removed);
}

void Project::DeleteWOpp(WOpp *opp)
{
    const qsizetype at = wopps.lastIndexOf(opp);
    if (at < 0) return;
    delete wopps.takeAt(at);
    notify(ProjectChange::WOpps, ProjectChange::Removed);
}

void Project::DeletePOpp(PlaneOpp *popp)
{
    const qsizetype at = popps.lastIndexOf(popp);
    if (at < 0) return;
    delete popps.takeAt(at);
    notify(ProjectChange::POpps, ProjectChange::Removed);
}

void Project::DeleteAllWOpps()
{
    const bool planePoints = !popps.isEmpty(), wingPoints = !wopps.isEmpty();
    qDeleteAll(popps);
    popps.clear();
    qDeleteAll(wopps);
    wopps.clear();
    if (planePoints) notify(ProjectChange::POpps, ProjectChange::Removed);
    if (wingPoints) notify(ProjectChange::WOpps, ProjectChange::Removed);
}

void Project::DeleteWPolar(WPolar *polar)
{
    const qsizetype at = wpolars.indexOf(polar);
    if (!polar || at < 0) return;
    DeletePoints(polar->ufoName, polar->polarName);
    wpolars.removeAt(at);
    delete polar;
    notify(ProjectChange::WPolars, ProjectChange::Removed);
}

void Project::ReplaceWPolar(WPolar *holder, WPolar *polar)
{
    const qsizetype at = wpolars.indexOf(holder);
    if (!holder || !polar || at < 0) return;
    DeletePoints(holder->ufoName, holder->polarName);
    wpolars[at] = polar;
    delete holder;
    notify(ProjectChange::WPolars, ProjectChange::Inserted);
}

void Project::ResetWPolar(WPolar *polar)
{
    if (!polar) return;
    polar->ClearData();
    DeletePoints(polar->ufoName, polar->polarName);
    notify(ProjectChange::WPolars, ProjectChange::Emptied);
}

void Project::RenameWPolar(WPolar *polar, const QString &newName)
{
    if (!polar) return;
    const QString was = polar->polarName;
    const QString ufo = polar->ufoName;
    polar->polarName = newName;
    bool wingPoints = false, planePoints = false;
    for (WOpp *opp : std::as_const(wopps))
        if (opp->WingName == ufo && opp->PolarName == was) {
            opp->PolarName = newName;
            wingPoints = true;
        }
    for (PlaneOpp *popp : std::as_const(popps))
        if (popp->PlaneName == ufo && popp->PolarName == was) {
            popp->PolarName = newName;
            planePoints = true;
        }
    resort(wpolars, polar, [](const WPolar &a, const WPolar &b) {
        const int byObject = a.ufoName.compare(b.ufoName, Qt::CaseInsensitive);
        return byObject > 0 || (byObject == 0 && a.polarName.compare(b.polarName, Qt::CaseInsensitive) > 0);
    });
    if (wingPoints) notify(ProjectChange::WOpps, ProjectChange::Renamed);
    if (planePoints) notify(ProjectChange::POpps, ProjectChange::Renamed);
    notify(ProjectChange::WPolars, ProjectChange::Renamed);
}

Wing *Project::FindWing(const QString &name) const
{
    for (Wing *w : wings)
        if (w->name == name) return w;
    return nullptr;
}

Plane *Project::FindPlane(const QString &name) const
{
    for (Plane *p : planes)
        if (p->PlaneName == name) return p;
    return nullptr;
}

Body *Project::FindBody(const QString &name) const
{
    for (Body *b : bodies)
        if (b->name == name) return b;
    return nullptr;
}

bool Project::FindControlLayout(const QString &ufoName, ControlLayout &layout) const
{
    if (const Plane *plane = FindPlane(ufoName)) {
        layout = ControlLayout::OfPlane(*plane);
        return true;
    }
    if (const Wing *wing = FindWing(ufoName)) {
        layout = ControlLayout::OfWing(*wing);
        return true;
    }
    return false;
}

void Project::mergePlaneSide(ProjectFile::PlaneSide &side)
{
    // Objects first, so that a renamed one takes its polars and points along.
    for (Wing *wing : std::exchange(side.wings, {})) {
        const QString was = wing->name;
        Wing *stored = InsertWing(wing);
        const QString now = stored ? stored->name : QString();
        if (now == was) continue;
        for (int i = side.wpolars.size() - 1; i >= 0; --i) {
            if (side.wpolars[i]->ufoName != was) continue;
            if (stored) side.wpolars[i]->ufoName = now;
            else delete side.wpolars.takeAt(i);
        }
        for (int i = side.wopps.size() - 1; i >= 0; --i) {
            if (side.wopps[i]->WingName != was) continue;
            if (stored) side.wopps[i]->WingName = now;
            else delete side.wopps.takeAt(i);
        }
    }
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
        for (int k = 0; k + 1 < std::min(o.StationCount, int(WOpp::MaxStations)); ++k)
            if (!(o.SpanPos[k] < o.SpanPos[k + 1])) return true;
        return false;
    };
    for (WOpp *opp : side.wopps) {
        Wing *wing = needs(*opp) ? FindWing(opp->WingName) : nullptr;
        if (!wing) continue;
        wing->CreateSurfaces(Vector3d(), 0.0, 0.0, FoilFinder());
        opp->RestoreStripSpanPositions(*wing);
    }
    for (PlaneOpp *popp : side.popps) {
        Plane *plane = FindPlane(popp->PlaneName);
        if (!plane) continue;
        bool built = false;
        for (int k = 0; k < 4; ++k) {
            if (!popp->HasWing[k] || !needs(popp->WingOpp[k])) continue;
            if (!built) plane->CreateSurfaces(FoilFinder());
            built = true;
            popp->WingOpp[k].RestoreStripSpanPositions(*plane->GetWing(k));
        }
    }
}

Foil *Project::DeleteFoil(Foil *foil)
{
    if (!foil) return nullptr;
    for (int i = opps.size() - 1; i >= 0; --i)
        if (opps[i]->foilName == foil->name) delete opps.takeAt(i);
    for (int i = polars.size() - 1; i >= 0; --i)
        if (polars[i]->foilName == foil->name) delete polars.takeAt(i);

    const int index = foils.indexOf(foil);
    if (index < 0) return nullptr;
    Foil *next = nullptr;
    if (index == 0) next = foils.size() > 1 ? foils[1] : nullptr;
    else next = foils[index - 1];
    foils.removeAt(index);
    delete foil;
    notify(ProjectChange::OpPoints, ProjectChange::Removed);
    notify(ProjectChange::Polars, ProjectChange::Removed);
    notify(ProjectChange::Foils, ProjectChange::Removed);
    return next;
}

void Project::DeleteOpp(OpPoint *opp)
{
    const int index = opps.indexOf(opp);
    if (index < 0) return;
    delete opps.takeAt(index);
    notify(ProjectChange::OpPoints, ProjectChange::Removed);
}

void Project::DeleteOpps(const QString &foilName, const QString &polarName)
{
    if (deleteWhere(opps, [&](const OpPoint &o) {
            return o.foilName == foilName && (polarName.isNull() || o.polarName == polarName);
        }))
        notify(ProjectChange::OpPoints, ProjectChange::Removed);
}

bool Project::InsertOpPoint(OpPoint *opp, const OpPoint **replaced)
{
    if (replaced) *replaced = nullptr;
    if (!opp) return false;
    if (!GetPolar(opp->foilName, opp->polarName)) {
        delete opp;
        return false;
    }
    const auto store = [this](qsizetype i, OpPoint *point) {
        opps.insert(i, point);
        notify(ProjectChange::OpPoints, ProjectChange::Inserted);
        return true;
    };
    for (qsizetype i = 0; i < opps.size(); ++i) {
        OpPoint *p = opps.at(i);
        const int cmp = QString::compare(opp->foilName, p->foilName, Qt::CaseSensitive);
        if (cmp < 0) return store(i, opp);
        if (cmp != 0) continue;
        if (p->reynolds > opp->reynolds) return store(i, opp);
        if (std::fabs(p->reynolds - opp->reynolds) < 1.0) {
            // Only a point of the same polar is the same point: another polar's point at the
            // same conditions is another result and stays.
            if (std::fabs(p->alpha - opp->alpha) < 0.005 && p->polarName == opp->polarName) {
                if (replaced) *replaced = p;
                opps[i] = opp;
                delete p;
                notify(ProjectChange::OpPoints, ProjectChange::Inserted);
                return true;
            }
            if (opp->alpha > p->alpha) return store(i, opp);
        }
    }
    return store(opps.size(), opp);
}

void Project::DeletePolar(Polar *polar)
{
    const qsizetype at = polars.indexOf(polar);
    if (!polar || at < 0) return;
    DeleteOpps(polar->foilName, polar->polarName);
    polars.removeAt(at);
    delete polar;
    notify(ProjectChange::Polars, ProjectChange::Removed);
}

void Project::RenamePolar(Polar *polar, const QString &newName, bool overwrite)
{
    if (!polar) return;
    if (overwrite) {
        Polar *other = nullptr;
        for (Polar *p : std::as_const(polars))
            if (p != polar && p->foilName == polar->foilName && p->polarName == newName) other = p;
        DeletePolar(other);
    }
    const QString was = polar->polarName;
    bool pointsFollow = false;
    for (OpPoint *opp : std::as_const(opps))
        if (opp->foilName == polar->foilName && opp->polarName == was) {
            opp->polarName = newName;
            pointsFollow = true;
        }
    polar->polarName = newName;
    if (pointsFollow) notify(ProjectChange::OpPoints, ProjectChange::Renamed);
    notify(ProjectChange::Polars, ProjectChange::Renamed);
}

void Project::ClearNameForFoil(Foil *foil, const QString &name)
{
    for (int i = foils.size() - 1; i >= 0; --i) {
        Foil *old = foils[i];
        if (old == foil || old->name != name) continue;
        foil->color = old->color;
        foil->style = old->style;
        foil->width = old->width;
        foil->showPoints = old->showPoints;
        delete foils.takeAt(i);
    }
    for (int i = opps.size() - 1; i >= 0; --i)
        if (opps[i]->foilName == name) delete opps.takeAt(i);
    for (Polar *polar : polars)
        if (polar->foilName == name) polar->ClearData();
    notify(ProjectChange::OpPoints, ProjectChange::Removed);
    notify(ProjectChange::Polars, ProjectChange::Emptied);
    notify(ProjectChange::Foils, ProjectChange::Removed);
}

void Project::RenameFoil(Foil *foil, const QString &newName, bool overwrite)
{
    if (!foil) return;
    if (overwrite) {
        for (int i = foils.size() - 1; i >= 0; --i)
            if (foils[i] != foil && foils[i]->name == newName) delete foils.takeAt(i);
        for (int i = opps.size() - 1; i >= 0; --i)
            if (opps[i]->foilName == newName) delete opps.takeAt(i);
        for (int i = polars.size() - 1; i >= 0; --i)
            if (polars[i]->foilName == newName) delete polars.takeAt(i);
    }
    const QString oldName = foil->name;
    foil->name = newName;
    foils.removeAll(foil);
    int i = 0;
    while (i < foils.size() && foils[i]->name.compare(newName, Qt::CaseInsensitive) <= 0) ++i;
    foils.insert(i, foil);
    for (Polar *polar : polars)
        if (polar->foilName == oldName) polar->foilName = newName;
    for (OpPoint *opp : opps)
        if (opp->foilName == oldName) opp->foilName = newName;
    if (overwrite) notify(ProjectChange::Foils, ProjectChange::Removed);
    notify(ProjectChange::OpPoints, ProjectChange::Renamed);
    notify(ProjectChange::Polars, ProjectChange::Renamed);
    notify(ProjectChange::Foils, ProjectChange::Renamed);
}

Foil *Project::GetFoil(const QString &name) const
{
    if (name.isEmpty()) return nullptr;
    for (Foil *foil : foils)
        if (foil->name == name) return foil;
    return nullptr;
}

FoilLookup Project::FoilFinder() const
{
    return FoilsIn(&foils);
}

Polar *Project::GetPolar(const QString &foilName, const QString &polarName) const
{
    for (Polar *polar : polars)
        if (polar->foilName == foilName && polar->polarName == polarName) return polar;
    return nullptr;
}

OpPoint *Project::GetOpp(const Foil *foil, const Polar *polar, double value) const
{
    if (!foil || !polar) return nullptr;
    for (OpPoint *opp : opps) {
        if (opp->foilName != foil->name || opp->polarName != polar->polarName) continue;
        if (polar->polarType == Polar::FixedAngle) {
            if (qAbs(opp->reynolds - value) < 0.1) return opp;
        } else if (qAbs(opp->alpha - value) < 0.001) {
            return opp;
        }
    }
    return nullptr;
}

QColor Project::GetUnusedColor(int kind, const QList<QColor> &palette) const
{
    auto used = [this, kind](const QColor &color) {
        switch (kind) {
        case FoilColor:
            for (const Foil *f : foils)
                if (f->color == color) return true;
            return false;
        case PolarColor:
            for (const Polar *p : polars)
                if (p->color == color) return true;
            return false;
        case OppColor:
            for (const OpPoint *o : opps)
                if (o->color == color) return true;
            return false;
        case WPolarColor:
            for (const WPolar *p : wpolars)
                if (p->color == color) return true;
            return false;
        case WOppColor:
            for (const WOpp *o : wopps)
                if (o->Color == color) return true;
            return false;
        case POppColor:
            for (const PlaneOpp *o : popps)
                if (o->Color == color) return true;
            return false;
        default:
            return false;
        }
    };
    if (kind < FoilColor || kind > POppColor || kind == 3) return QColor(255, 0, 0, 255);

    for (const QColor &color : palette)
        if (!used(color)) return color;

    auto component = [] { return int(double(QRandomGenerator::global()->bounded(32768)) / 32767.0 * 255.0); };
    const int r = component();
    const int g = component();
    const int b = component();
    return QColor(r, g, b, 255);
}

bool Project::WriteProject(QDataStream &ar, const ProjectFile::Header &header, bool storeOpps, SplineFoil *spline,
                           int archiveFormat, bool storeWOpps) const
{
    ProjectFile::PlaneSide side;
    side.wings = wings;
    side.wpolars = wpolars;
    side.wopps = wopps;
    side.bodies = bodies;
    side.planes = planes;
    side.popps = popps;
    ProjectFile::WriteProject(ar, header, foils, polars, opps, storeOpps, spline, archiveFormat, &side, storeWOpps);
    return ar.status() == QDataStream::Ok;
}

void Project::merge(ProjectFile::Content &content, const std::function<Foil *(Foil *)> &addFoil, Foil **lastFoil)
{
    ProjectFile::Target target;
    target.foils = &foils;
    target.polars = &polars;
    target.opps = &opps;
    target.addFoil = [this, &addFoil, lastFoil](Foil *foil) {
        Foil *stored = addFoil ? addFoil(foil) : AddFoil(foil);
        if (stored && lastFoil) *lastFoil = stored;
        return stored;
    };
    target.addPolar = [this](Polar *polar) { return AddPolar(polar); };
    const bool points = !content.opps.isEmpty();
    ProjectFile::MergeFoilBlock(content, target);
    // The file's foil points enter the list as read, without an operation of their own.
    if (points) notify(ProjectChange::OpPoints, ProjectChange::Inserted);
    mergePlaneSide(content.planeSide);
}

bool Project::ReadProject(QDataStream &ar, ProjectFile::Header &header, SplineFoil *spline, QString &error,
                          const std::function<Foil *(Foil *)> &addFoil)
{
    // Read into a scratch project first: what enters this one is decided by the merge.
    ProjectFile::Content content;
    content.header = header;
    content.oppColorBase = int(opps.size());
    SplineFoil read;
    const bool ok = ProjectFile::ReadProject(ar, content, &read, error);
    merge(content, addFoil, nullptr);
    if (ok && spline) *spline = read;
    if (content.headerRead) header = content.header;
    return ok;
}

bool Project::ReadPolarFile(QDataStream &ar, QString &error, const std::function<Foil *(Foil *)> &addFoil,
                            Foil **lastFoil)
{
    ProjectFile::Content content;
    content.oppColorBase = int(opps.size());
    const bool ok = ProjectFile::ReadPolarFile(ar, content, error);
    merge(content, addFoil, lastFoil);
    return ok;
}
