#pragma once
// "T.E. Gap": sets the trailing-edge gap of the memorised foil, blended from the leading edge.

#include "widgets/BlendedShapeDlg.h"

class TEGapDlg : public BlendedShapeDlg
{
    Q_OBJECT
public:
    explicit TEGapDlg(QWidget *parent = nullptr);
    void InitDialog();

    double Gap = 0.0;   // percent of the chord once read
    double Blend = 0.8; // fraction of the chord
    FloatEdit *&gapEdit = valueEdit;

protected:
    FoilReshape::Result reshape() override;
};
