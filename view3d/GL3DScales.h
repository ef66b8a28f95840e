#pragma once
// The panel of the "3D Scales" dock: scales of the 3-D display of lift, drag, moments and downwash.

#include <QWidget>

class MainFrame;
class QVentrix;
class QSettings;

class GL3DScales : public QWidget
{
    Q_OBJECT
public:
    explicit GL3DScales(QWidget *parent = nullptr);

    QVentrix *ventrix = nullptr;
    MainFrame *mainFrame = nullptr;

    bool LoadSettings(QSettings &settings);
    bool SaveSettings(QSettings &settings);
};
