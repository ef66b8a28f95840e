/*
 * Runs a naming dialog around one string: InitDialog copies name into the edit field, and OnOK and
 * OnOverwrite copy the field back before testing it. Selecting a row in the list writes its text
 * into the field, so both have a single source to read. The result code then tells the caller
 * whether the name is new or replaces an existing one. InitDialog must run before exec(), as the
 * constructor leaves the field and the list empty.
 */
#include "widgets/RenameDlg.h"

#include "widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

RenameDlg::RenameDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Rename"));

    m_pctrlMessage = new QLabel;
    m_pctrlName = new QLineEdit;
    auto *existingLabel = new QLabel(tr("Existing Names:"));
    m_pctrlNameList = new QListWidget;

    m_pctrlOK = new QPushButton(tr("OK"));
    m_pctrlCancel = new QPushButton(tr("Cancel"));
    m_pctrlOverwrite = new QPushButton(tr("Overwrite"));
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would take
    // Return as a click. With both flags off, Return reaches keyPressEvent, which decides what it
    // means.
    for (QPushButton *b : {m_pctrlOK, m_pctrlCancel, m_pctrlOverwrite}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlOK);
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlCancel);
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlOverwrite);
    buttons->addStretch(1);

    m_pctrlNote = new QLabel(tr("Note : Overwrite will delete Opps and reset polars"));

    auto *layout = new QVBoxLayout;
    layout->addWidget(m_pctrlMessage, 1);
    layout->addWidget(m_pctrlName, 1);
    layout->addStretch(1);
    layout->addWidget(existingLabel, 1);
    layout->addWidget(m_pctrlNameList, 5);
    layout->addStretch(1);
    layout->addLayout(buttons, 1);
    layout->addWidget(m_pctrlNote, 1);
    setLayout(layout);

    connect(m_pctrlOK, &QPushButton::clicked, this, &RenameDlg::OnOK);
    connect(m_pctrlCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pctrlOverwrite, &QPushButton::clicked, this, &RenameDlg::OnOverwrite);
    connect(m_pctrlNameList, &QListWidget::currentRowChanged, this, &RenameDlg::OnSelChangeList);
    connect(m_pctrlNameList, &QListWidget::itemDoubleClicked, this, &RenameDlg::OnDoubleClickList);
}

void RenameDlg::InitDialog()
{
    // Rebuilt on every call, so a reused dialog shows only the names of this call.
    m_pctrlNameList->clear();
    m_pctrlNameList->setEnabled(true);
    m_pctrlOverwrite->setEnabled(overwriteAllowed);

    m_pctrlMessage->setText(name.isEmpty() ? tr("Enter a name") : message);

    m_pctrlName->setText(name);
    m_pctrlName->setFocus();
    m_pctrlName->selectAll();

    // Without a list, Overwrite is disabled whatever overwriteAllowed says, so this has to follow
    // the line that applies that flag.
    if (!existingNames) {
        m_pctrlNameList->setEnabled(false);
        m_pctrlOverwrite->setEnabled(false);
    } else {
        m_pctrlNameList->addItems(*existingNames);
    }
}

// Tests the member, not the field, so callers copy the field into name first. Nothing is trimmed:
// a single blank passes. When it returns true the user has been warned and the dialog stays open.
bool RenameDlg::nameIsEmpty()
{
    if (!name.isEmpty())
        return false;
    QMessageBox::warning(this, tr("Warning"), tr("Must enter a name"), QMessageBox::Ok);
    m_pctrlName->setFocus();
    return true;
}

void RenameDlg::OnOK()
{
    // Written before any check, so a refused OK followed by Cancel leaves the typed text here, not
    // the proposal.
    name = m_pctrlName->text();
    if (nameIsEmpty())
        return;
    if (!existingNames) {
        accept();
        return;
    }
    // Names compare exactly: case and blanks count. Only the first equal name is asked about.
    for (const QString &existing : *existingNames) {
        if (existing == name) {
            const QMessageBox::StandardButton reply = QMessageBox::question(
                this, tr("Question"), tr("Do you wish to overwrite ") + name + " ?",
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (reply == QMessageBox::Yes)
                done(Overwrite);
            // After No or Cancel the dialog is still open for another name.
            return;
        }
    }
    accept();
}

void RenameDlg::OnOverwrite()
{
    // An object must never be stored under an empty name, overwritten or not.
    name = m_pctrlName->text();
    if (nameIsEmpty())
        return;
    done(Overwrite);
}

void RenameDlg::OnSelChangeList(int)
{
    QListWidgetItem *item = m_pctrlNameList->currentItem();
    // Clearing the list can leave no current item; the field then keeps its text.
    if (!item)
        return;
    m_pctrlName->setText(item->text());
    m_pctrlName->selectAll();
}

void RenameDlg::OnDoubleClickList(QListWidgetItem *item)
{
    if (!item)
        return;
    m_pctrlName->setText(item->text());
    OnOK();
}

void RenameDlg::keyPressEvent(QKeyEvent *event)
{
    // Return in the name field is the end of typing the name: it accepts, as OK does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pctrlName->hasFocus()) {
        OnOK();
        return;
    }
    // QDialog::keyPressEvent is not called, so Escape too depends on handleKey.
    if (!DialogButtons::handleKey(this, event, m_pctrlOK, [this] { OnOK(); }, m_pctrlCancel,
                                  DialogButtons::ReturnOnCancel::Ok))
        event->ignore();
}
