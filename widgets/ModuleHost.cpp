/*
 * Gives the host interface its defaults for running without a window: foils handed over are
 * deleted, and lookups find nothing.
 */
#include "widgets/ModuleHost.h"

#include "foil/Foil.h"
#include "project/Project.h"

#include <QWidget>

Foil *ModuleHost::StoreNewFoil(Foil *foil)
{
    delete foil;
    return nullptr;
}

void ModuleHost::AddFoil(Foil *foil) { delete foil; }

Foil *ModuleHost::GetFoil(const QString &) const { return nullptr; }

QString ModuleHost::ProjectName() const { return QString(); }

void ModuleHost::FocusWindow()
{
    if (QWidget *window = Window()) window->setFocus();
}

const QList<Foil *> &ProjectFoils(ModuleHost *host)
{
    // Static because a reference is returned; a local list would be gone by the time the caller
    // reads it.
    static const QList<Foil *> none;
    const Project *project = ProjectOf(host);
    return project ? project->foils() : none;
}
