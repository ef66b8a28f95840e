#pragma once
// Progress of a long computation in the GUI thread, with a Cancel button. The computation polls
// IsCancelled between steps; Cancel can act only while the computation lets the event loop run.

#include <QDialog>

class QProgressBar;

class ProgressDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressDlg(QWidget *parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    bool IsCancelled() const { return m_bCancelled; }

public slots:
    void OnCancel();

private:
    int m_Min = 0, m_Max = 100;
    bool m_bCancelled = false; // set once, never cleared: a new computation takes a new dialog
    QProgressBar *m_pctrlProgress;
};
