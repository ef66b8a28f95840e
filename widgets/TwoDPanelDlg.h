#pragma once
// "Global Panel Refinement": repanels the memorised foil with the solver's paneling
// parameters, previewing after every edit.

#include "widgets/FoilModDlg.h"

class FloatEdit;
class QLineEdit;

class TwoDPanelDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit TwoDPanelDlg(QWidget *parent = nullptr);
    void InitDialog();
    void ReadParams();

    QLineEdit *panelCountEdit = nullptr;
    FloatEdit *bunchingEdit = nullptr, *teLeRatioEdit = nullptr, *refinedRatioEdit = nullptr;
    FloatEdit *topStartEdit = nullptr, *topEndEdit = nullptr, *bottomStartEdit = nullptr, *bottomEndEdit = nullptr;
    QPushButton *applyButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnApply();
    void OnChanged();
    void OnOK();

protected:
    void applyFromKey() override { OnApply(); }
};
