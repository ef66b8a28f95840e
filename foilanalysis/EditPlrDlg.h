#pragma once
// "Polar Points Edition": the points of a foil polar in a table, where single points or all of
// them are deleted in place; the module's polar graphs follow each deletion. The caller keeps a
// copy of the points to put back when the dialog is rejected.

#include <QDialog>
#include <QPoint>
#include <QSize>

class Polar;
class QXDirect;
class QPushButton;
class QTableView;
class QStandardItemModel;
class FloatEditDelegate;

class EditPlrDlg : public QDialog
{
    Q_OBJECT

public:
    explicit EditPlrDlg(QWidget *parent = nullptr);

    static constexpr int ColumnCount = 14;

    void InitDialog();
    void FillTable();

    QPushButton *DeletePointButton = nullptr;
    QPushButton *DeleteAllPointsButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    Polar *EditedPolar = nullptr;
    QTableView *PointTable = nullptr;
    QStandardItemModel *PointModel = nullptr;
    FloatEditDelegate *PointDelegate = nullptr;
    QXDirect *OwnerModule = nullptr;

    // Where and how large the next dialog opens; updated when a dialog is closed by its frame.
    static QPoint WindowPos;
    static QSize WindowSize;
    static bool WindowMaximized;

public slots:
    void OnDeletePoint();
    void OnDeleteAllPoints();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void SetupLayout();
    void refreshOwner();
    // Every column at least as wide as its title and its widest number; the room left is shared.
    void FitColumns();
    int NeededWidth(int column) const;

    int m_precision[ColumnCount] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0};
};
