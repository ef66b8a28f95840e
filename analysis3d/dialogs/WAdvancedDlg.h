#pragma once
// "Wing Analysis Advanced Settings": the numerical settings every 3-D analysis shares. The owner
// writes the value fields, calls InitDialog and runs the dialog; OK reads the controls back,
// bounded to what the engines take, Cancel leaves the fields as the owner wrote them.

#include "analysis3d/PolarDefinition.h"

#include <QDialog>

class FloatEdit;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct OutputSettings;

class WAdvancedDlg : public QDialog, public PolarDefinition::AdvancedSettings
{
    Q_OBJECT

public:
    explicit WAdvancedDlg(QWidget *parent = nullptr);

    void InitDialog();
    void FillControls();
    void ReadControls();

    const OutputSettings *mainFrame = nullptr; // its length unit; none: metres

    FloatEdit *RelaxEdit = nullptr, *PrecisionEdit = nullptr, *IterEdit = nullptr, *StationsEdit = nullptr;
    FloatEdit *MinPanelEdit = nullptr, *CoreSizeEdit = nullptr, *VortexPosEdit = nullptr, *CtrlPosEdit = nullptr;
    QRadioButton *HorseshoeButton = nullptr, *RingButton = nullptr, *DirichletButton = nullptr, *NeumannButton = nullptr;
    QCheckBox *LogFileCheck = nullptr, *KeepOutOppsCheck = nullptr;
    QLabel *MinPanelUnit = nullptr, *CoreSizeUnit = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr, *ResetButton = nullptr;

public slots:
    void OnOK();
    void OnResetDefaults();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetupLayout();
    double lengthFactor() const;
};
