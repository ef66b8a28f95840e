/*
 * Shows the names of a list of wings and hands back the chosen one as text in m_WingName. The
 * caller sets m_pWingList, calls InitDialog and reads the name once the dialog is accepted. OK and
 * a double click both end in OnOK, and the OK button is enabled only while a row is current.
 */
#include "editors/ImportWingDlg.h"

#include "plane/Wing.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

ImportWingDlg::ImportWingDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Import Wing Dialog"));
    BuildLayout();
}

void ImportWingDlg::BuildLayout()
{
    auto *label = new QLabel(tr("Select the wing to import"));
    m_pctrlNameList = new QListWidget;
    m_pctrlNameList->setMinimumHeight(300);
    connect(m_pctrlNameList, &QListWidget::itemDoubleClicked, this, &ImportWingDlg::OnOK);
    connect(m_pctrlNameList, &QListWidget::currentRowChanged, this, &ImportWingDlg::OnCurrentChanged);

    m_pctrlOK = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    // Return must not pick a wing by accident.
    m_pctrlOK->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // Nothing to pick until a row is current: the caller marks its plane changed on acceptance.
    m_pctrlOK->setEnabled(false);
    connect(m_pctrlOK, &QPushButton::clicked, this, &ImportWingDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pctrlOK);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout;
    main->addStretch(1);
    main->addWidget(label);
    main->addWidget(m_pctrlNameList);
    main->addStretch(1);
    main->addLayout(buttons);
    main->addStretch(1);
    setLayout(main);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        setMinimumHeight(desktop.height() / 3);
        move(desktop.width() / 3, desktop.height() / 6);
    }
}

// Clears first, so the dialog can be filled again; a null list leaves it empty. The button is
// updated by hand because filling the list need not change the current row.
void ImportWingDlg::InitDialog()
{
    m_pctrlNameList->clear();
    if (m_pWingList)
        for (const Wing *w : *m_pWingList) m_pctrlNameList->addItem(w->name);
    OnCurrentChanged();
}

void ImportWingDlg::OnCurrentChanged() { m_pctrlOK->setEnabled(m_pctrlNameList->currentItem() != nullptr); }

// Without a current row the dialog stays open and m_WingName is untouched. Only the text is
// returned, so two wings of the same name cannot be told apart.
void ImportWingDlg::OnOK()
{
    const QListWidgetItem *item = m_pctrlNameList->currentItem();
    if (!item) return;
    m_WingName = item->text();
    accept();
}
