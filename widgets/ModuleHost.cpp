#include "widgets/ModuleHost.h"

Foil *ModuleHost::curFoil = nullptr;

#include "foil/Foil.h"

// Without a window there is no project to take the foil.
Foil *ModuleHost::StoreNewFoil(Foil *foil)
{
    delete foil;
    return nullptr;
}

Foil *ModuleHost::GetFoil(const QString &) const { return nullptr; }
