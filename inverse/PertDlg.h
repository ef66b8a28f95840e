#pragma once
// The modal "Pertubation Dialog": the complex coefficients of the full inverse's conformal
// mapping, edited one by one in a table. The owner fills the count and the arrays, runs the
// dialog and, after acceptance, reads the arrays back.

#include <QDialog>

class FloatEditDelegate;
class QPushButton;
class QStandardItemModel;
class QTableView;

class PertDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxCoefficients = 65;

    explicit PertDlg(QWidget *parent = nullptr);

    void InitDialog();
    void FillCnModel();
    void ReadData();

    int coefficientCount = 0; // rows listed: coefficients 0 .. count - 1
    double cnr[MaxCoefficients] = {}, cni[MaxCoefficients] = {};
    double backr[MaxCoefficients] = {}, backi[MaxCoefficients] = {};

    QTableView *table = nullptr;
    QStandardItemModel *model = nullptr;
    FloatEditDelegate *delegate = nullptr;
    QPushButton *restoreButton = nullptr, *applyButton = nullptr, *okButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnCellChanged(QWidget *editor);
    void OnRestore();
    void OnApply();
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int precision[3] = {0, 5, 5};
    int rowCount() const;
};
