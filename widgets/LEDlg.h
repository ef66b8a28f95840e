#pragma once
// "Leading Edge": changes the leading-edge radius of the memorised foil by a ratio, blended
// over a distance from the leading edge.

#include "widgets/BlendedShapeDlg.h"

class LEDlg : public BlendedShapeDlg
{
    Q_OBJECT
public:
    explicit LEDlg(QWidget *parent = nullptr);
    void InitDialog();

    double Ratio = 1.0; // new over old radius
    double Blend = 0.1; // fraction of the chord
    FloatEdit *&ratioEdit = valueEdit;

protected:
    FoilReshape::Result reshape() override;
};
