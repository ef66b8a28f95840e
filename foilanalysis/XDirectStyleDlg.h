#pragma once
// The "XDirect Styles" dialog: the line styles of the neutral line, the boundary layer and the
// pressure arrows of the operating-point view. It edits the copy the module hands in before
// InitDialog; the module takes it back on OK.

#include <QColor>
#include <QDialog>

class LineButton;
class QPushButton;

class XDirectStyleDlg : public QDialog
{
    Q_OBJECT

public:
    explicit XDirectStyleDlg(QWidget *parent = nullptr);

    void InitDialog();

    LineButton *BLButton = nullptr, *PressureButton = nullptr, *NeutralButton = nullptr;
    QPushButton *OKButton = nullptr;

    int BLStyle = 1, BLWidth = 1;
    QColor BLColor{200, 70, 70};
    int PressureStyle = 0, PressureWidth = 1;
    QColor PressureColor{0, 255, 0};
    int NeutralStyle = 2, NeutralWidth = 1;
    QColor NeutralColor{200, 200, 255};

public slots:
    void OnNeutralStyle();
    void OnBLStyle();
    void OnPressureStyle();
    void OnRestoreDefaults();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetupLayout();
    void pick(int &style, int &width, QColor &color, LineButton *button);
};
