#pragma once
// "Foil Geometry": scales the maximum camber and thickness of the memorised foil and moves
// their chordwise positions; sliders stand at the percent value times 10.

#include "widgets/FoilModDlg.h"

class FloatEdit;
class QSlider;

class FoilGeomDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit FoilGeomDlg(QWidget *parent = nullptr);
    void InitDialog();

    // Percent of the chord once edited; fractions as taken from the memorised foil.
    double Camber = 0.0, XCamber = 0.0, Thickness = 0.0, XThickness = 0.0;
    bool ScaleApplied = true;
    bool MoveApplied = true;

    FloatEdit *camberEdit = nullptr, *xCamberEdit = nullptr, *thicknessEdit = nullptr, *xThicknessEdit = nullptr;
    QSlider *camberSlider = nullptr, *xCamberSlider = nullptr, *thicknessSlider = nullptr, *xThicknessSlider = nullptr;
    QPushButton *restoreButton = nullptr, *cancelButton = nullptr;

public slots:
    void Apply();
    void OnCamber();
    void OnXCamber();
    void OnThickness();
    void OnXThickness();
    void OnCamberSlide(int position);
    void OnXCamberSlide(int position);
    void OnThickSlide(int position);
    void OnXThickSlide(int position);
    void OnRestore();
    void OnOK();

protected:
    void applyFromKey() override;

private:
    void fillFromMemFoil();
    static void setSlider(QSlider *slider, double position);
};
