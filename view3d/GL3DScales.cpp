#include "view3d/GL3DScales.h"

#include <QSettings>

GL3DScales::GL3DScales(QWidget *parent)
    : QWidget(parent)
{
}

bool GL3DScales::LoadSettings(QSettings &settings)
{
    settings.beginGroup("GL3DScales");
    settings.endGroup();
    return true;
}

bool GL3DScales::SaveSettings(QSettings &settings)
{
    settings.beginGroup("GL3DScales");
    settings.endGroup();
    return true;
}
