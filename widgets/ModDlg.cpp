/*
 * Builds a question box whose three buttons each end exec() with a different result code. The
 * caller fills in the question text, calls InitDialog to show it, then runs the dialog and
 * branches on the result.
 */
#include "widgets/ModDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ModDlg::ModDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Modification"));
    m_pctrlQuestion = new QLabel("Question here");

    auto *ok = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    auto *saveAsNew = new QPushButton(tr("Save as new"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(saveAsNew);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout;
    layout->addWidget(m_pctrlQuestion);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setLayout(layout);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveAsNew, &QPushButton::clicked, this, &ModDlg::OnSaveAsNew);
}

// Setting the question member alone changes nothing on screen; until this call the label keeps its
// initial text.
void ModDlg::InitDialog()
{
    m_pctrlQuestion->setText(question);
}

void ModDlg::OnSaveAsNew()
{
    // The code 20 stays apart from Rejected (0) and Accepted (1), so callers can tell the three
    // answers.
    done(SaveAsNew);
}
