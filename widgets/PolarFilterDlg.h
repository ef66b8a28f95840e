#pragma once
// Chooses which polar types the polar graphs show. Foil polars have types 1 to 4; wing and plane
// polars have no type 3.

#include <QDialog>

class QCheckBox;
class QPushButton;

class PolarFilterDlg : public QDialog
{
    Q_OBJECT

public:
    explicit PolarFilterDlg(QWidget *parent = nullptr);
    void InitDialog(); // reads the flags and the mode set before

    bool showType[7] = {true, true, true, true, true, true, true}; // types 1 to 7
    bool wingMode = false;

public slots:
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCheckBox *m_pctrlType[7];
    QPushButton *m_pctrlOK;
};
