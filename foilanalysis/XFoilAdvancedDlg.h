#pragma once
// The modal "XFoil Settings" dialog: the iteration limit and acceleration threshold of the
// viscous solution, re-initialisation of the boundary layers after an unconverged point, and
// the full log report. The caller sets the four values, calls InitDialog, runs the dialog and
// reads them back after acceptance.

#include <QDialog>

class FloatEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;

class XFoilAdvancedDlg : public QDialog
{
    Q_OBJECT

public:
    explicit XFoilAdvancedDlg(QWidget *parent = nullptr);

    void InitDialog();

    QCheckBox *AutoInitBLCheck, *FullReportCheck;
    QLineEdit *IterLimEdit;
    FloatEdit *VAccelEdit;
    QPushButton *OKButton, *CancelButton;

    int IterLim = 100;
    double VAccel = 0.001;
    bool AutoInitBL = true;
    bool FullReport = false;

public slots:
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
