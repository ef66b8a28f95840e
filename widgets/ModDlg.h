#pragma once
// Asks whether a modification may go ahead. exec() returns QDialog::Accepted (OK),
// QDialog::Rejected (Cancel or the window's close button) or ModDlg::SaveAsNew.

#include <QDialog>

class QLabel;

class ModDlg : public QDialog
{
    Q_OBJECT

public:
    enum { SaveAsNew = 20 };

    explicit ModDlg(QWidget *parent = nullptr);
    void InitDialog(); // shows the question set before

    QString question;

public slots:
    void OnSaveAsNew();

private:
    QLabel *m_pctrlQuestion;
};
