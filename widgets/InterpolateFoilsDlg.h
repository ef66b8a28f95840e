#pragma once
// "Interpolate Foils": blends two foils of the project into the working foil.

#include "widgets/FoilModDlg.h"

#include <QList>

class FloatEdit;
class ModuleHost;
class QComboBox;
class QLabel;
class QSlider;

class InterpolateFoilsDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit InterpolateFoilsDlg(QWidget *parent = nullptr);
    void InitDialog();
    void Update();

    const QList<Foil *> *FoilList = nullptr;
    ModuleHost *OwnerFrame = nullptr;
    double Frac = 0.0;   // percent of foil 2 in the blend
    QString NewFoilName;

    QComboBox *foil1Combo = nullptr, *foil2Combo = nullptr;
    QLabel *camber1Label = nullptr, *thickness1Label = nullptr;
    QLabel *camber2Label = nullptr, *thickness2Label = nullptr;
    QLabel *camber3Label = nullptr, *thickness3Label = nullptr;
    QSlider *fracSlider = nullptr;
    FloatEdit *fracEdit = nullptr;
    QPushButton *cancelButton = nullptr;

public slots:
    void OnSelChangeFoil1(int index = 0);
    void OnSelChangeFoil2(int index = 0);
    void OnFrac();
    void OnVScroll(int position);
    void OnOK();

protected:
    // Return off the buttons blends again and moves to OK.
    void applyFromKey() override { Update(); }

private:
    Foil *foilNamed(const QString &name) const;
    static void setLabels(const Foil *foil, QLabel *camber, QLabel *thickness);
};
