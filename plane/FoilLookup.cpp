/*
 * Turns a foil list into a lookup that scans it anew at each call; the first match wins.
 */
#include "plane/FoilLookup.h"

#include "foil/Foil.h"

#include <QList>

FoilLookup FoilsIn(const QList<Foil *> *foils)
{
    return [foils](const QString &name) -> const Foil * {
        if (!foils) return nullptr;
        for (const Foil *f : *foils)
            if (f->name == name) return f;
        return nullptr;
    };
}
