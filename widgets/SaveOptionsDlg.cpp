/*
 * Offers two check boxes for what to save: InitDialog loads them from the caller's settings, and
 * OnOK copies them back into the public members, which the caller reads after exec().
 */
#include "widgets/SaveOptionsDlg.h"

#include "widgets/DialogButtons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SaveOptionsDlg::SaveOptionsDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Save Options"));
    auto *label = new QLabel(tr("Save:"));
    m_pctrlOpps = new QCheckBox(tr("Foil Operating Points"));
    m_pctrlWOpps = new QCheckBox(tr("Wing and Plane Operating Points"));

    auto *ok = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    auto *buttons = DialogButtons::okCancelRow(ok, cancel);

    auto *layout = new QVBoxLayout;
    layout->addWidget(label);
    layout->addWidget(m_pctrlOpps);
    layout->addWidget(m_pctrlWOpps);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setLayout(layout);

    connect(ok, &QPushButton::clicked, this, &SaveOptionsDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SaveOptionsDlg::InitDialog(bool opps, bool wopps)
{
    // The members are set along with the boxes, so after Cancel they still hold the values passed
    // in, whatever was ticked meanwhile.
    saveOpps = opps;
    saveWOpps = wopps;
    m_pctrlOpps->setChecked(opps);
    m_pctrlWOpps->setChecked(wopps);
}

void SaveOptionsDlg::OnOK()
{
    // The boxes have no handlers of their own; their state is picked up here, before accept() ends
    // exec().
    saveOpps = m_pctrlOpps->isChecked();
    saveWOpps = m_pctrlWOpps->isChecked();
    accept();
}
