#pragma once
// Asks for a name, shows the names already in use, warns on an empty name and asks before reusing
// an existing one. exec() returns QDialog::Accepted for a new or unchanged name, Rejected on
// Cancel or Escape, and RenameDlg::Overwrite when the user chose to overwrite the object that
// bears the name; what overwriting means is the caller's business.

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class RenameDlg : public QDialog
{
    Q_OBJECT

public:
    enum { Overwrite = 10 };

    explicit RenameDlg(QWidget *parent = nullptr);

    // Reads the members below: call it after setting them, before exec().
    void InitDialog();

    QStringList *existingNames = nullptr; // not owned; must outlive exec()
    QString name;                         // in: the proposed name; out: the typed name
    QString message;                      // shown above the field when a name is proposed
    bool overwriteAllowed = true;

public slots:
    void OnOK();
    void OnOverwrite();
    void OnSelChangeList(int row);
    void OnDoubleClickList(QListWidgetItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool nameIsEmpty();

    QLabel *m_pctrlMessage;
    QLineEdit *m_pctrlName;
    QListWidget *m_pctrlNameList;
    QPushButton *m_pctrlOK, *m_pctrlCancel, *m_pctrlOverwrite;
    QLabel *m_pctrlNote;
};
