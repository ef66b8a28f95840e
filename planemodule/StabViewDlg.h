#pragma once
// The panel of the "Stability" dock: time responses, root locus and mode animation controls.

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class CCurve;
class FloatEdit;
class FloatEditDelegate;
class ModuleHost;
class QComboBox;
class QDial;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QVentrix;

class StabViewDlg : public QWidget
{
    Q_OBJECT
public:
    // module: the one whose stability view the panel drives; none for the panel alone.
    explicit StabViewDlg(ModuleHost *host = nullptr, QWidget *parent = nullptr, QVentrix *module = nullptr);

    ModuleHost *mainFrame = nullptr;
    QVentrix *ventrix = nullptr;

    static constexpr int ForcedRows = 20;

    void BuildLayout();
    void ConnectSignals();
    void RefreshControls();
    // mode >= 0 selects that mode in the current direction; -1 keeps the selected one.
    void SelectMode(int mode);
    void ShowModeProperties();
    void AddCurve();
    void RefillCurveCombo();
    void ApplyCurveStyle(const QColor &color, int style, int width, bool visible, bool showPoints);
    void WriteForcedResponseTable();
    void ReadForcedResponseTable();
    // Control (radians) at time t, read from the table as it stands.
    double ForcedControlValue(double t) const;
    // The table's rows as they stand, for a whole response at once.
    void ForcedTable(std::vector<double> &times, std::vector<double> &angles) const;

    int AnimationSpeed = 200;
    double AnimationAmplitude = 1.0;
    double ModeNorm[4] = {0.0, 0.0, 0.0, 0.0};
    double ModePhase[4] = {0.0, 0.0, 0.0, 0.0};
    int iCurrentMode = 0;
    CCurve *pCurve = nullptr;
    double ForcedTime[ForcedRows];
    double ForcedAmplitude[ForcedRows] = {};

    // Asks for a curve's new name, starting from its title; false when the user cancels. The
    // default runs the name dialog; tests replace it.
    std::function<bool(const QString &start, QString &name)> askCurveName;

    QRadioButton *pLongitudinalRadio = nullptr, *pLateralRadio = nullptr;
    QStackedWidget *pViewStack = nullptr, *pResponseStack = nullptr, *pModeStack = nullptr;
    QRadioButton *pInitCondRadio = nullptr, *pForcedRadio = nullptr, *pModalRadio = nullptr;
    QLabel *pInitLabel[3] = {}, *pInitUnitLabel[3] = {};
    FloatEdit *pInitEdit[3] = {};
    QTableView *pForcedTable = nullptr;
    QStandardItemModel *pForcedModel = nullptr;
    FloatEditDelegate *pForcedDelegate = nullptr;
    QRadioButton *pTimeModeRadio[4] = {}, *pOppModeRadio[4] = {};
    QLabel *pModePropsLabel = nullptr;
    FloatEdit *pTotalTimeEdit = nullptr, *pDeltatEdit = nullptr, *pModeDtEdit = nullptr;
    QPushButton *pAddCurveButton = nullptr, *pRecalcButton = nullptr, *pRenameCurveButton = nullptr;
    QPushButton *pDeleteCurveButton = nullptr, *pAnimateButton = nullptr, *pRestartButton = nullptr;
    QComboBox *pCurveCombo = nullptr;
    FloatEdit *pFreqEdit = nullptr, *pFreq1Edit = nullptr, *pDampingEdit = nullptr;
    QLineEdit *pEigenvalueEdit = nullptr, *pEigenvectorEdit[4] = {};
    QDial *pSpeedDial = nullptr, *pAmplitudeDial = nullptr;

public slots:
    void OnPlotStabilityGraph();
    void OnReadData();
    void OnResponseType();
    void OnModeSelection();
    void OnAddCurve();
    void OnDeleteCurve();
    void OnRenameCurve();
    void OnSelChangeCurve(int index);
    void OnCellChanged(QWidget *) {}
    void OnAnimate();
    void OnAnimateRestart();
    void OnAnimationSpeed(int value);
    void OnAnimationAmplitude(int value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *) override {}

private:
    int precision[2] = {3, 3};
    void EnableCurveButtons();
    int CurveIndex() const;
};
