#pragma once
// What the leading-edge and trailing-edge gap dialogs share: a value and a blending distance
// from the leading edge, applied to the memorised foil by Apply, Return or OK; an edit only
// marks the values as not applied.

#include "widgets/FoilModDlg.h"

class FloatEdit;
class QGridLayout;
class QLabel;

class BlendedShapeDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit BlendedShapeDlg(QWidget *parent = nullptr);

    FloatEdit *valueEdit = nullptr, *blendEdit = nullptr;
    QLabel *valueLabel = nullptr, *valueUnitLabel = nullptr;
    QPushButton *applyButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnApply();
    void OnChanged();
    void OnOK();

protected:
    // Reads the edits and reshapes the memorised foil into the working foil.
    virtual FoilReshape::Result reshape() = 0;
    void applyFromKey() override { OnApply(); }
};
