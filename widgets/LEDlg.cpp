/*
 * Sets up the two fields for the radius ratio and the blending distance, and reshapes the
 * memorised foil into the working foil with them.
 */
#include "widgets/LEDlg.h"

#include "widgets/FloatEdit.h"
#include "xfoil/XFoil.h"

#include <QLabel>

LEDlg::LEDlg(QWidget *parent)
    : BlendedShapeDlg(parent)
{
    setWindowTitle(tr("Leading Edge"));
    valueLabel->setText(tr("Approximate new/old ratio for L.E. radius"));
    valueLabel->setMinimumWidth(200);
    valueUnitLabel->setText(tr("ratio"));
    valueUnitLabel->setMinimumWidth(80);
    ratioEdit->SetValue(Ratio);
    blendEdit->SetValue(Blend * 100.0);
}

void LEDlg::InitDialog()
{
    ratioEdit->SetMin(0.0);
    ratioEdit->SetMax(XFoil::MaxLERadiusRatio);
    ratioEdit->SetValue(Ratio);
    blendEdit->SetMin(XFoil::MinLERadiusBlend * 100.0);
    blendEdit->SetMax(100.0);
    blendEdit->SetValue(Blend * 100.0);
    // Must follow the SetValue calls, since it records the texts shown.
    rememberControls();
}

// Solver, MemFoil and BufferFoil must be set. A blend entry of 10 percent is passed on as 0.1.
FoilReshape::Result LEDlg::reshape()
{
    Ratio = ratioEdit->Value();
    Blend = blendEdit->Value() / 100.0;
    return FoilReshape::ScaleLERadius(*Solver, *MemFoil, *BufferFoil, Ratio, Blend);
}
