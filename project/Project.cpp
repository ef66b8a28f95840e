#include "project/Project.h"

#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foil/SplineFoil.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QRandomGenerator>
#include <QtMath>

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
    // No wing-side object can exist yet.
    wings.clear();
    bodies.clear();
    planes.clear();
    wpolars.clear();
    wopps.clear();
    popps.clear();
}

QString Project::RecordName(const QString &name)
{
    // Mirrors the record's string encoding: one signed count byte of Latin-1 characters.
    QString out = name.left(127);
    for (QChar &c : out)
        if (c.unicode() > 0xFF) c = QLatin1Char('?');
    return out;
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

Foil *Project::GetFoil(const QString &name) const
{
    if (name.isEmpty()) return nullptr;
    for (Foil *foil : foils)
        if (foil->name == name) return foil;
    return nullptr;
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
        default:
            // Wing polars and wing and plane operating points have no records yet, so their
            // lists stay empty and every colour is free.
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
                           int archiveFormat) const
{
    ProjectFile::WriteProject(ar, header, foils, polars, opps, storeOpps, spline, archiveFormat);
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
