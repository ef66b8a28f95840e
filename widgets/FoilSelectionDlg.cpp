/*
 * Fills a multi-selection list with foil names and hands the choice back through foilName and
 * selectedNames. The caller sets foilList and selectedNames, then calls InitDialog; OnOK rewrites
 * both results from the list before accepting.
 */
#include "widgets/FoilSelectionDlg.h"

#include "widgets/DialogButtons.h"

#include "foil/Foil.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

FoilSelectionDlg::FoilSelectionDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Foil Selection"));

    m_pctrlNameList = new QListWidget;
    m_pctrlNameList->setMinimumHeight(300);
    // A click toggles one item's selection without clearing the others.
    m_pctrlNameList->setSelectionMode(QAbstractItemView::MultiSelection);

    auto *ok = new QPushButton(tr("OK"));
    auto *cancel = new QPushButton(tr("Cancel"));
    auto *buttons = DialogButtons::okCancelRow(ok, cancel);

    auto *layout = new QVBoxLayout;
    layout->addStretch(1);
    layout->addWidget(m_pctrlNameList);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    setLayout(layout);

    connect(ok, &QPushButton::clicked, this, &FoilSelectionDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pctrlNameList, &QListWidget::itemClicked, this, &FoilSelectionDlg::OnSelChangeList);
    connect(m_pctrlNameList, &QListWidget::itemDoubleClicked, this, &FoilSelectionDlg::OnDoubleClickList);
}

// Can be called again, since the list is cleared first. Without a foil list it stays empty.
void FoilSelectionDlg::InitDialog()
{
    m_pctrlNameList->clear();
    if (!foilList)
        return;
    for (const Foil *foil : *foilList) {
        if (!foil)
            continue;
        auto *item = new QListWidgetItem(foil->name, m_pctrlNameList);
        // The item must already be in the list, which its constructor saw to: selection is held by
        // the view, not by the item.
        item->setSelected(selectedNames.contains(foil->name)); // exact comparison
    }
}

void FoilSelectionDlg::OnSelChangeList(QListWidgetItem *item)
{
    if (item)
        foilName = item->text();
}

void FoilSelectionDlg::OnDoubleClickList(QListWidgetItem *)
{
    OnOK();
}

// The current item need not be a selected one, because a click can also deselect it, so foilName
// may be missing from selectedNames. With no current item foilName keeps its value.
void FoilSelectionDlg::OnOK()
{
    if (QListWidgetItem *current = m_pctrlNameList->currentItem())
        foilName = current->text();
    // Drops the preselection; the names are then collected in list order, not in the order of the
    // clicks.
    selectedNames.clear();
    for (int i = 0; i < m_pctrlNameList->count(); ++i) {
        QListWidgetItem *item = m_pctrlNameList->item(i);
        if (item->isSelected())
            selectedNames.append(item->text());
    }
    accept();
}
