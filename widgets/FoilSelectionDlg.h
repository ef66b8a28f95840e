#pragma once
// Lists the project's foils and lets the user pick one (the current item) or several (the
// selected items).

#include <QDialog>
#include <QList>
#include <QStringList>

class Foil;
class QListWidget;
class QListWidgetItem;

class FoilSelectionDlg : public QDialog
{
    Q_OBJECT

public:
    explicit FoilSelectionDlg(QWidget *parent = nullptr);
    void InitDialog(); // reads the foil list and the names to preselect

    QString foilName;          // out: the current item's name after OK
    QStringList selectedNames; // in: names to preselect; out: names of all selected items
    const QList<Foil *> *foilList = nullptr; // the project's foils, read only

public slots:
    void OnSelChangeList(QListWidgetItem *item);
    void OnDoubleClickList(QListWidgetItem *item);
    void OnOK();

private:
    QListWidget *m_pctrlNameList;
};
