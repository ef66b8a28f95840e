#pragma once
// Progress of a long computation, with a Cancel button that cancels the computation's feedback,
// which the computation polls; Cancel can act only while the GUI thread turns its event loop (the
// computation on a worker). Closing the window by Escape only hides it.

#include <QDialog>

class QProgressBar;
class TaskFeedback;

class ProgressDlg : public QDialog
{
    Q_OBJECT

public:
    // feedback outlives the dialog.
    explicit ProgressDlg(TaskFeedback &feedback, QWidget *parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetValue(int value);

public slots:
    void OnCancel();

private:
    int m_Min = 0, m_Max = 100;
    TaskFeedback &m_Feedback;
    QProgressBar *m_pctrlProgress;
};
