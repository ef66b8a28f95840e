#pragma once
// What the data classes read of the main window: its version label, the text-export format
// chosen last, the polar list it owns and the display units. The main window derives from this struct and hands its
// address to Polar::mainFrame and OpPoint::mainFrame; without one the defaults below apply.

#include <QList>
#include <QString>

class Polar;

struct MainFrameInfo
{
    QString versionName = QStringLiteral("Plumo v6.09.06");
    int exportFileType = 1; // 1 plain text, any other value comma-separated values
    QList<Polar *> *polarArray = nullptr;

    // Display units per SI unit, and the unit indices (Units dialog order, see core/Units.h).
    double mtoUnit = 1.0, mstoUnit = 1.0, m2toUnit = 1.0, kgtoUnit = 1.0, NtoUnit = 1.0, NmtoUnit = 1.0;
    int lengthUnit = 0, areaUnit = 1, weightUnit = 1, speedUnit = 0, forceUnit = 0, momentUnit = 0;
};
