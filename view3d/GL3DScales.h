#pragma once
// The panel of the "3D Scales" dock: scales of the 3-D display of lift, drag, moments and downwash.

#include <QWidget>

class QVentrix;
class QSettings;

class GL3DScales : public QWidget
{
    Q_OBJECT
public:
    explicit GL3DScales(QWidget *parent = nullptr);

    QVentrix *ventrix = nullptr;
    QWidget *mainFrame = nullptr;

    bool LoadSettings(QSettings &settings);
    bool SaveSettings(QSettings &settings);
};
