#pragma once
// Asks which kinds of operating points are stored in project files.

#include <QDialog>

class QCheckBox;

class SaveOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit SaveOptionsDlg(QWidget *parent = nullptr);
    void InitDialog(bool saveOpps, bool saveWOpps);

    bool saveOpps = false;  // foil operating points
    bool saveWOpps = true;  // wing and plane operating points

public slots:
    void OnOK();

private:
    QCheckBox *m_pctrlOpps, *m_pctrlWOpps;
};
