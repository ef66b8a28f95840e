#pragma once
// "Spline Parameters": degree, output point count and control points of each side of the
// spline foil, and whether it is symmetric. Every edit goes into the spline foil at once and
// the view follows; the opener keeps a copy to put back on Cancel.

#include <QDialog>

class FloatEdit;
class FloatEditDelegate;
class QAFoil;
class QCheckBox;
class QComboBox;
class QPushButton;
class QStandardItemModel;
class QTableView;
class SplineFoil;

class SplineCtrlsDlg : public QDialog
{
    Q_OBJECT
public:
    // The module whose spline foil the dialog edits: its parent, repainted as the splines change.
    explicit SplineCtrlsDlg(QAFoil *owner = nullptr);

    void InitDialog();
    void ReadData();
    void SetSymmetry();
    void FillPointTables();
    void UpdateSplines();

    SplineFoil *splineFoil = nullptr;

    QComboBox *upperDegree = nullptr, *lowerDegree = nullptr;
    FloatEdit *upperOutput = nullptr, *lowerOutput = nullptr;
    QTableView *upperTable = nullptr, *lowerTable = nullptr;
    QStandardItemModel *upperModel = nullptr, *lowerModel = nullptr;
    FloatEditDelegate *upperDelegate = nullptr, *lowerDelegate = nullptr;
    QCheckBox *symmetricCheck = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnOK();
    void OnUpdate();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetupLayout();
    int m_precision[3] = {0, 5, 5};
    QAFoil *m_owner = nullptr;
};
