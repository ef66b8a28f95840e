#pragma once
// What the text outputs of the data classes depend on: the program's version label at the top
// of an export, the export format chosen last and the display units. The main window holds one
// set and hands it to the export and properties-text functions; without one the defaults below
// apply.

#include <QString>

struct OutputSettings
{
    QString versionName = QStringLiteral("Plumo v6.09.06");
    int exportFileType = 1; // 1 plain text, any other value comma-separated values

    // Display units per SI unit, and the unit indices (Units dialog order, see core/Units.h).
    double mtoUnit = 1.0, mstoUnit = 1.0, m2toUnit = 1.0, kgtoUnit = 1.0, NtoUnit = 1.0, NmtoUnit = 1.0;
    int lengthUnit = 0, areaUnit = 1, weightUnit = 1, speedUnit = 0, forceUnit = 0, momentUnit = 0;

    // The defaults, for a caller that has no window to take them from.
    static const OutputSettings &Defaults()
    {
        static const OutputSettings defaults;
        return defaults;
    }
};
