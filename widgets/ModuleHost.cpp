#include "widgets/ModuleHost.h"

#include "foil/Foil.h"

Foil *ModuleHost::StoreNewFoil(Foil *foil)
{
    delete foil;
    return nullptr;
}

void ModuleHost::AddFoil(Foil *foil) { delete foil; }

Foil *ModuleHost::GetFoil(const QString &) const { return nullptr; }

QString ModuleHost::ProjectName() const { return QString(); }
