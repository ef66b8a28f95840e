#pragma once
// "Local Panel Refinement": adds points at the corners of the memorised foil that are sharper
// than an angle, between two x limits.

#include "widgets/FoilModDlg.h"

class FloatEdit;
class QLabel;
class QRadioButton;

class CAddDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit CAddDlg(QWidget *parent = nullptr);
    void InitDialog();

    double AngleCriterion = 0.0; // degrees
    int SplineType = 1;          // 1 uniform, 2 arc length

    FloatEdit *angleEdit = nullptr, *fromEdit = nullptr, *toEdit = nullptr;
    QRadioButton *uniformRadio = nullptr, *arcLengthRadio = nullptr;
    QLabel *totalLabel = nullptr, *addedLabel = nullptr, *maxAngleLabel = nullptr, *atPanelLabel = nullptr;
    QPushButton *applyButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnApply();
    void OnUniform();

protected:
    void applyFromKey() override { OnApply(); }
};
