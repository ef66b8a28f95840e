#pragma once
// "Scale Wing Dlg": which of span, root chord, quarter-chord sweep and tip twist of a wing are to
// change, and to what. The dialog changes no wing; its owner reads the flags and new values after
// acceptance and applies them, span first, then chord, sweep and twist.

#include <QDialog>

class FloatEdit;
class QCheckBox;
class QLabel;

class WingScaleDlg : public QDialog
{
    Q_OBJECT

public:
    explicit WingScaleDlg(QWidget *parent = nullptr);

    // Lengths in metres, angles in degrees; shown times the length factor.
    void Prepare(double span, double rootChord, double sweep, double tipTwist);
    static double s_LengthFactor;
    static int s_LengthUnit;

    bool bSpan = false, bChord = false, bSweep = false, bTwist = false;
    double NewSpan = 0.0, NewChord = 0.0, NewSweep = 0.0, NewTwist = 0.0;
    double RefSpan = 1.0, RefChord = 1.0, RefSweep = 1.0, RefTwist = 1.0;

    // The ratio as shown: new / reference, or 1 when the reference is not positive.
    static QString RatioText(double newValue, double reference);

public slots:
    void OnClickedCheckBox();
    void OnEditingFinished();
    void OnOK();

private:
    friend class TestWingScaleDlg;
    void BuildLayout();
    void ReadControls();
    void EnableControls();
    void ShowRatios();

    QCheckBox *m_pSpan = nullptr, *m_pChord = nullptr, *m_pSweep = nullptr, *m_pTwist = nullptr;
    FloatEdit *m_pNewSpan = nullptr, *m_pNewChord = nullptr, *m_pNewSweep = nullptr, *m_pNewTwist = nullptr;
    QLabel *m_pRefSpan = nullptr, *m_pRefChord = nullptr, *m_pRefSweep = nullptr, *m_pRefTwist = nullptr;
    QLabel *m_pSpanRatio = nullptr, *m_pChordRatio = nullptr, *m_pSweepRatio = nullptr, *m_pTwistRatio = nullptr;
    QLabel *m_pLength1 = nullptr, *m_pLength2 = nullptr;
};
