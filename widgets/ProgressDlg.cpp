/*
 * Shows a computation's progress and turns a click on Cancel into a cancel request on the shared
 * feedback object, after which the window closes.
 */
#include "widgets/ProgressDlg.h"
#include "core/TaskFeedback.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressDlg::ProgressDlg(TaskFeedback &feedback, QWidget *parent)
    : QDialog(parent), m_Feedback(feedback)
{
    setWindowTitle(tr("Progress"));
    m_pctrlProgress = new QProgressBar;
    m_pctrlProgress->setOrientation(Qt::Horizontal);
    m_pctrlProgress->setRange(m_Min, m_Max);
    m_pctrlProgress->setValue(0);

    auto *cancel = new QPushButton(tr("Cancel"));
    // Return presses the default button, so that key cancels the run just as a click does.
    cancel->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout;
    layout->addWidget(m_pctrlProgress);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setLayout(layout);

    connect(cancel, &QPushButton::clicked, this, &ProgressDlg::OnCancel);
}

void ProgressDlg::SetRange(int minimum, int maximum)
{
    m_Min = minimum;
    m_Max = maximum;
    // The limits go in before the value, which is checked against them: SetRange(10, 50) leaves
    // the bar at 10, SetRange(-5, 5) at 0.
    m_pctrlProgress->setRange(minimum, maximum);
    // The bar starts again at 0; the bar ignores a value outside its range, so a range that
    // does not hold 0 starts at its minimum.
    m_pctrlProgress->setValue(minimum <= 0 && 0 <= maximum ? 0 : minimum);
}

void ProgressDlg::SetValue(int value)
{
    m_pctrlProgress->setValue(value);
}

void ProgressDlg::OnCancel()
{
    // reject() closes just the window; the computation runs on until it next polls the feedback.
    m_Feedback.cancel();
    reject();
}
