#pragma once
// Asks for one new name, starting from a given one.

#include <QDialog>

class QLineEdit;
class QPushButton;

class NewNameDlg : public QDialog
{
    Q_OBJECT

public:
    explicit NewNameDlg(QWidget *parent = nullptr);
    void InitDialog(); // shows the start name, all of it selected

    QString startName;
    QString newName;

public slots:
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_pctrlName;
    QPushButton *m_pctrlOK;
};
