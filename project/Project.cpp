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
#include <QtMath>

#include <utility>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("MainFrame", text); }
} // namespace

Project::~Project() { Clear(); }

void Project::Clear()
{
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
}

QString Project::RecordName(const QString &name)
{
    return StoredAsciiString(name);
}

Foil *Project::AddFoil(Foil *foil)
{
    if (!foil) return nullptr;
    foil->name = RecordName(foil->name);
    if (foil->name.isEmpty()) foil->name = tr("New Foil");
    ProjectFile::InsertFoil(foils, polars, opps, foil);
    foil->InitGeometry();
    return foil;
}

Polar *Project::AddPolar(Polar *polar)
{
    if (!polar) return nullptr;
    polar->foilName = RecordName(polar->foilName);
    polar->polarName = RecordName(polar->polarName);
    if (polar->polarName.isEmpty()) polar->polarName = tr("New Polar");
    ProjectFile::InsertPolar(polars, polar);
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
        const QString base = name.isEmpty() ? tr("New Object") : name;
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
        const QString base = name.isEmpty() ? tr("New Plane") : name;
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
    return polar;
}

WOpp *Project::InsertWOpp(WOpp *opp)
{
    if (!opp) return nullptr;
    // A point read from a file keeps its own style when it replaces one.
    PlacePoint(wopps, opp, [](const WOpp &o) { return o.WingName; }, PointTolerance(opp->PolarType, PointOrigin::LoadedWing), false);
    return opp;
}

PlaneOpp *Project::AddPOpp(PlaneOpp *popp)
{
    if (!popp) return nullptr;
    PlacePoint(popps, popp, [](const PlaneOpp &o) { return o.PlaneName; }, PointTolerance(popp->PolarType, PointOrigin::Plane), false);
    return popp;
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
        if (o.Method == 0) return false;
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
    return next;
}

void Project::DeleteOpp(OpPoint *opp)
{
    const int index = opps.indexOf(opp);
    if (index >= 0) delete opps.takeAt(index);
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
    ProjectFile::MergeFoilBlock(content, target);
    mergePlaneSide(content.planeSide);
}

bool Project::ReadProject(QDataStream &ar, ProjectFile::Header &header, SplineFoil *spline, QString &error,
                          const std::function<Foil *(Foil *)> &addFoil)
{
    // Read into a scratch project first: what enters this one is decided by the merge.
    ProjectFile::Content content;
    content.header = header;
    content.oppColorBase = int(opps.size());
    content.projectFoils = FoilFinder();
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
