#pragma once
// "Reynolds Number List": edits the batches' list of Reynolds numbers, each with its own Mach
// number and NCrit, as a table kept sorted by Reynolds number once an edit closes. The caller
// copies its lists in, runs the dialog and, on acceptance, copies them back.

#include <QDialog>

class FloatEditDelegate;
class QPushButton;
class QStandardItemModel;
class QTableView;

class ReListDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Capacity = 30;

    explicit ReListDlg(QWidget *parent = nullptr);

    void InitDialog();
    void FillReModel();

    QPushButton *InsertButton, *DeleteButton, *OKButton, *CancelButton;
    QTableView *ReTable;
    QStandardItemModel *ReModel = nullptr;
    FloatEditDelegate *ReDelegate = nullptr;
    double ReList[Capacity];
    double MaList[Capacity];
    double NcList[Capacity];
    int NReynolds = 0;

public slots:
    void OnInsert();
    void OnDelete();
    void OnOK();
    void OnCellChanged(QWidget *editor);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ReadModel(double re[], double ma[], double nc[]) const;
    int m_Precision[3] = {0, 2, 2};
};
