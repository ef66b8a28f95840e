#pragma once
// "T.E. Gap": sets the trailing-edge gap of the memorised foil, blended from the leading edge.

#include "foilanalysis/FoilModDlg.h"

class FloatEdit;

class TEGapDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit TEGapDlg(QWidget *parent = nullptr);
    void InitDialog();

    double Gap = 0.0;   // percent of the chord once read
    double Blend = 0.8; // fraction of the chord

    FloatEdit *gapEdit = nullptr, *blendEdit = nullptr;
    QPushButton *applyButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnApply();
    void OnChanged();
    void OnOK();

protected:
    void applyFromKey() override { OnApply(); }
};
