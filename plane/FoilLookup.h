#pragma once

#include <QList>
#include <QString>

#include <functional>

class Foil;

// Finds a foil by name for the wing sections that name it; null when there is none. An empty
// lookup finds no foils.
using FoilLookup = std::function<const Foil *(const QString &)>;

// The foil of that name in the list, which must outlive the lookup; none when the list is null.
FoilLookup FoilsIn(const QList<Foil *> *foils);
