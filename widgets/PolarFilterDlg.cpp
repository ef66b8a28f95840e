/*
 * Lets the user choose which of seven polar types are shown, with showType as both input and
 * result. The caller sets showType and wingMode, then calls InitDialog to copy the flags into the
 * check boxes; OnOK copies them back. Cancel leaves the flags as they were.
 */
#include "widgets/PolarFilterDlg.h"

#include "widgets/DialogButtons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PolarFilterDlg::PolarFilterDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Polar Filter"));
    auto *layout = new QVBoxLayout;
    layout->addWidget(new QLabel(tr("Show polar types")));
    // Flags count from 0 and labels from 1: showType[0] belongs to "Type 1".
    for (int k = 0; k < 7; ++k) {
        m_pctrlType[k] = new QCheckBox(tr("Type %1").arg(k + 1));
        layout->addWidget(m_pctrlType[k]);
    }

    m_pctrlOK = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    auto *buttons = DialogButtons::okCancelRow(m_pctrlOK, cancel);

    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    setLayout(layout);

    connect(m_pctrlOK, &QPushButton::clicked, this, &PolarFilterDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PolarFilterDlg::InitDialog()
{
    for (int k = 0; k < 7; ++k) {
        // Every box is enabled again first, so a dialog reused in the other mode does not keep
        // boxes greyed out from last time.
        m_pctrlType[k]->setEnabled(true);
        m_pctrlType[k]->setChecked(showType[k]);
    }
    // Types that do not exist in the mode are cleared, so they come back false from OnOK.
    if (wingMode) {
        // Index 2 is Type 3, the one type wing mode lacks.
        m_pctrlType[2]->setChecked(false);
        m_pctrlType[2]->setEnabled(false);
    } else {
        // Indices 4 to 6 are Types 5 to 7, which leaves Types 1 to 4 outside wing mode.
        for (int k = 4; k < 7; ++k) {
            m_pctrlType[k]->setChecked(false);
            m_pctrlType[k]->setEnabled(false);
        }
    }
}

// Stores before closing, so showType is already current when exec() returns.
void PolarFilterDlg::OnOK()
{
    for (int k = 0; k < 7; ++k)
        showType[k] = m_pctrlType[k]->isChecked();
    accept();
}

void PolarFilterDlg::keyPressEvent(QKeyEvent *event)
{
    if (!DialogButtons::handleKey(this, event, m_pctrlOK, [this] { accept(); }))
        event->accept(); // consumed without effect
}
