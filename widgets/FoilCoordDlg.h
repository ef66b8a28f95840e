#pragma once
// "Foil Coordinates": the points of the working foil in a table; every committed cell goes at
// once into the foil, the current row's point is highlighted in the opener's view.

#include "widgets/FoilModDlg.h"

class FloatEditDelegate;
class QModelIndex;
class QStandardItemModel;
class QTableView;

class FoilCoordDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit FoilCoordDlg(QWidget *parent = nullptr);
    void InitDialog();
    void FillTable();

    QTableView *table = nullptr;
    QStandardItemModel *model = nullptr;
    FloatEditDelegate *delegate = nullptr;
    QPushButton *insertButton = nullptr, *deleteButton = nullptr, *restoreButton = nullptr;
    QPushButton *applyButton = nullptr, *cancelButton = nullptr;

public slots:
    void OnCellChanged(QWidget *editor);
    void OnItemClicked(const QModelIndex &index);
    void OnApply();
    void OnInsertPoint();
    void OnDeletePoint();
    void OnRestore();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int currentRow() const;
    void selectRow(int row);
    int m_precision[2] = {5, 5};
};
