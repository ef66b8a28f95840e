#pragma once
// "Foil Management": every foil of the project with its geometry and flap settings, and the
// commands to delete, rename and export the selected one. The foil selected when the dialog
// closes becomes the current foil.

#include <QDialog>

#include <functional>

class Foil;
class FoilTableDelegate;
class ModuleHost;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;

class ManageFoilsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ManageFoilsDlg(QWidget *parent = nullptr);

    void InitDialog(const QString &foilName);
    void FillFoilTable();
    void FillFoilRow(int row);

    QPushButton *closeButton = nullptr, *renameButton = nullptr, *deleteButton = nullptr, *exportButton = nullptr;
    QTableView *table = nullptr;
    QStandardItemModel *model = nullptr;
    FoilTableDelegate *delegate = nullptr;
    Foil *SelectedFoil = nullptr;
    ModuleHost *OwnerFrame = nullptr;
    // Asked for the export file instead of the toolkit's dialog when set (tests answer here).
    std::function<QString(const QString &caption, const QString &start, const QString &filter)> fileNameAsker;

public slots:
    void OnDelete();
    void OnRename();
    void OnExport();
    void OnFoilClicked(const QModelIndex &index);
    void OnDoubleClickTable(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const QList<Foil *> *foils() const;
    void selectRow(int row);
    int m_precision[12] = {2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 2};
};
