/*
 * Fits the shared blended-shape dialog to the trailing-edge gap, converting between the
 * percentages shown and the chord fractions the foil code takes.
 */
#include "widgets/TEGapDlg.h"

#include "foil/Foil.h"
#include "widgets/FloatEdit.h"
#include "xfoil/XFoil.h"

#include <QLabel>

TEGapDlg::TEGapDlg(QWidget *parent)
    : BlendedShapeDlg(parent)
{
    setWindowTitle(tr("T.E. Gap"));
    valueLabel->setText(tr("T.E. Gap Value"));
    valueUnitLabel->setText(tr("% chord"));
    gapEdit->SetValue(Gap);
    blendEdit->SetValue(Blend * 100.0);
}

void TEGapDlg::InitDialog()
{
    gapEdit->SetMin(0.0);
    gapEdit->SetMax(XFoil::MaxTEGap * 100.0);
    // A foil gap of 0.012 is shown as 1.2; without a foil the field keeps its value.
    if (MemFoil)
        gapEdit->SetValue(MemFoil->teGap * 100.0);
    blendEdit->SetMin(0.0);
    blendEdit->SetMax(100.0);
    blendEdit->SetValue(Blend * 100.0);
    rememberControls();
}

FoilReshape::Result TEGapDlg::reshape()
{
    // Gap stays in percent while Blend becomes a fraction: entries 1.2 and 80 reach SetTEGap as
    // 0.012 and 0.8.
    Gap = gapEdit->Value();
    Blend = blendEdit->Value() / 100.0;
    return FoilReshape::SetTEGap(*Solver, *MemFoil, *BufferFoil, Gap / 100.0, Blend);
}
