#pragma once
// Foils and their polars for the command-line driver and the benchmarks: NACA sections made by
// the foil engine and fixed-speed polars computed by it over a range of Reynolds numbers.

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class Foil;
class Polar;

// A NACA 4- or 5-digit section named "NACA <digits>"; null, with the reason in error, otherwise.
std::unique_ptr<Foil> MakeNacaFoil(const QString &digits, QString &error);

// Fixed-speed polars of one foil at Reynolds numbers 1.5 times apart from below reMin to above
// reMax, alpha from -10° to 15° by 0.5°, NCrit 9; appended to polars (in ascending Reynolds
// number), owned by owned. False, with the reason in error, when the foil cannot be panelled.
bool AddFoilPolars(Foil &foil, double reMin, double reMax, QList<Polar *> &polars,
                   std::vector<std::unique_ptr<Polar>> &owned, QString &error);
