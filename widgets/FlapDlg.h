#pragma once
// "Flap Dlg": sets a leading-edge and a trailing-edge flap on the working foil. The flaps are
// applied to its undeflected contour, so successive applies never stack.

#include "widgets/FoilModDlg.h"

class FloatEdit;
class QCheckBox;

class FlapDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit FlapDlg(QWidget *parent = nullptr);
    void InitDialog();

    bool TEFlap = false, LEFlap = false;
    double TEFlapAngle = 0.0, LEFlapAngle = 0.0;
    double TEXHinge = 80.0, LEXHinge = 20.0;
    double TEYHinge = 50.0, LEYHinge = 50.0;

    QCheckBox *leFlapCheck = nullptr, *teFlapCheck = nullptr;
    FloatEdit *leAngleEdit = nullptr, *teAngleEdit = nullptr;
    FloatEdit *leXHingeEdit = nullptr, *teXHingeEdit = nullptr;
    FloatEdit *leYHingeEdit = nullptr, *teYHingeEdit = nullptr;
    QPushButton *applyButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnApply();
    void OnChanged();
    void OnLEFlapCheck(int state);
    void OnTEFlapCheck(int state);
    virtual void OnOK();

protected:
    void applyFromKey() override { OnApply(); }
};
