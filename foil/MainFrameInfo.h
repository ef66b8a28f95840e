#pragma once
// What the foil data classes read of the main window: its version label, the text-export format
// chosen last and the polar list it owns. The main window derives from this struct and hands its
// address to Polar::mainFrame and OpPoint::mainFrame; without one the defaults below apply.

#include <QList>
#include <QString>

class Polar;

struct MainFrameInfo
{
    QString versionName = QStringLiteral("Plumo v6.09.06");
    int exportFileType = 1; // 1 plain text, any other value comma-separated values
    QList<Polar *> *polarArray = nullptr;
};
