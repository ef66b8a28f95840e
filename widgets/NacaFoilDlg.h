#pragma once
// "NACA Foils": generates a NACA 4- or 5-digit section into the working foil.

#include "widgets/FoilModDlg.h"

class FloatEdit;
class QLabel;

class NacaFoilDlg : public FoilModDlg
{
    Q_OBJECT
public:
    explicit NacaFoilDlg(QWidget *parent = nullptr);
    void GenerateFoil();

    // The last input, kept for the program's run and shared by both foil modules.
    static int NacaNumber;
    static int PanelCount;

    bool Generated = false;
    FloatEdit *numberEdit = nullptr, *panelEdit = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *cancelButton = nullptr;

public slots:
    void EditingFinished();
    void OnOK();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void readInput();
};
