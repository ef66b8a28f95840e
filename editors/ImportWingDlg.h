#pragma once
// Lists the project's wings by name and returns the one the user picks; changes nothing itself.

#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class Wing;

class ImportWingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ImportWingDlg(QWidget *parent = nullptr);
    // Appends the names of m_pWingList in list order; no row is made current.
    void InitDialog();

    const QList<Wing *> *m_pWingList = nullptr;
    QString m_WingName;

public slots:
    void OnOK();

private:
    void BuildLayout();
    void OnCurrentChanged();

    QListWidget *m_pctrlNameList = nullptr;
    QPushButton *m_pctrlOK = nullptr;
};
