/*
 * Lets the user edit a suggested name and hands the result back through a public member. The
 * caller sets startName, calls InitDialog and runs the dialog, then reads newName if it was
 * accepted.
 */
#include "widgets/NewNameDlg.h"

#include "widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewNameDlg::NewNameDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle("Curve Name Dialog");
    m_pctrlName = new QLineEdit;

    m_pctrlOK = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    auto *buttons = DialogButtons::okCancelRow(m_pctrlOK, cancel);

    auto *layout = new QVBoxLayout;
    layout->addStretch(1);
    layout->addWidget(m_pctrlName);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setLayout(layout);

    connect(m_pctrlOK, &QPushButton::clicked, this, &NewNameDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// With the whole text selected and focused, the first key typed replaces the suggestion.
void NewNameDlg::InitDialog()
{
    m_pctrlName->setText(startName);
    m_pctrlName->selectAll();
    m_pctrlName->setFocus();
}

// The only place newName is written, so cancelling leaves it untouched. The text is taken as
// typed, neither trimmed nor checked against existing names.
void NewNameDlg::OnOK()
{
    newName = m_pctrlName->text();
    accept();
}

void NewNameDlg::keyPressEvent(QKeyEvent *event)
{
    // Return in the name field is the end of typing the name: it accepts, as OK does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pctrlName->hasFocus()) {
        OnOK();
        return;
    }
    // OnOK is passed rather than accept, since accept alone would close without storing the name.
    if (!DialogButtons::handleKey(this, event, m_pctrlOK, [this] { OnOK(); }))
        event->ignore(); // left to the parent
}
