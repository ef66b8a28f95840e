/*
 * Edits up to 30 rows of Reynolds number, Mach and NCrit in a table. Three parallel arrays and
 * NReynolds hold the list, and the item model is a copy of them that the table edits. A closing
 * cell editor makes OnCellChanged read the model back, sort the rows and refill it, while insert
 * and delete change the arrays first and then refill. The caller sets the arrays and the count
 * before InitDialog, which creates the model the slots rely on and so has to come before them.
 */
#include "foilanalysis/ReListDlg.h"

#include "widgets/FloatEditDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

ReListDlg::ReListDlg(QWidget *parent)
    : QDialog(parent)
{
    // The header gives these arrays no initial values, so they are cleared here.
    std::fill(std::begin(ReList), std::end(ReList), 0.0);
    std::fill(std::begin(MaList), std::end(MaList), 0.0);
    std::fill(std::begin(NcList), std::end(NcList), 0.0);
    setWindowTitle(tr("Reynolds Number List"));

    ReTable = new QTableView(this);
    ReTable->setMinimumWidth(250);
    ReTable->setMinimumHeight(500);
    ReTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ReTable->setEditTriggers(QAbstractItemView::AllEditTriggers);

    InsertButton = new QPushButton(tr("Insert"));
    DeleteButton = new QPushButton(tr("Delete"));
    OKButton = new QPushButton(tr("OK"));
    CancelButton = new QPushButton(tr("Cancel"));
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(InsertButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(2);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    auto *main = new QHBoxLayout;
    main->addWidget(ReTable);
    main->addLayout(buttons);
    setLayout(main);

    connect(InsertButton, &QPushButton::clicked, this, &ReListDlg::OnInsert);
    connect(DeleteButton, &QPushButton::clicked, this, &ReListDlg::OnDelete);
    connect(OKButton, &QPushButton::clicked, this, &ReListDlg::OnOK);
    connect(CancelButton, &QPushButton::clicked, this, &ReListDlg::reject);
}

// Each call makes a new model and delegate, so call it once per dialog.
void ReListDlg::InitDialog()
{
    // The loops over the arrays trust NReynolds, so it is held to 0..30: a count of 40 becomes 30.
    NReynolds = std::clamp(NReynolds, 0, int(Capacity));
    ReModel = new QStandardItemModel(10, 3, this);
    ReModel->setHeaderData(0, Qt::Horizontal, tr("Re"));
    ReModel->setHeaderData(1, Qt::Horizontal, tr("Mach"));
    ReModel->setHeaderData(2, Qt::Horizontal, tr("NCrit"));
    ReTable->setModel(ReModel);
    const int w = ReTable->width() / 3;
    for (int c = 0; c < 3; ++c)
        ReTable->setColumnWidth(c, w);
    ReTable->horizontalHeader()->setStretchLastSection(true);

    ReDelegate = new FloatEditDelegate(this);
    ReDelegate->SetPrecision(m_Precision, 3);
    ReTable->setItemDelegate(ReDelegate);
    // OnCellChanged reads the model, so the edited value must be there before the delegate emits
    // closeEditor.
    connect(ReDelegate, &QAbstractItemDelegate::closeEditor, this, &ReListDlg::OnCellChanged);
    FillReModel();
}

void ReListDlg::FillReModel()
{
    ReModel->setRowCount(NReynolds);
    ReModel->setColumnCount(3);
    for (int i = 0; i < NReynolds; ++i) {
        ReModel->setData(ReModel->index(i, 0), ReList[i], Qt::EditRole);
        ReModel->setData(ReModel->index(i, 1), MaList[i], Qt::EditRole);
        ReModel->setData(ReModel->index(i, 2), NcList[i], Qt::EditRole);
    }
    ReTable->resizeRowsToContents();
}

void ReListDlg::ReadModel(double re[], double ma[], double nc[]) const
{
    for (int i = 0; i < NReynolds; ++i) {
        re[i] = ReModel->index(i, 0).data().toDouble();
        ma[i] = ReModel->index(i, 1).data().toDouble();
        nc[i] = ReModel->index(i, 2).data().toDouble();
    }
}

void ReListDlg::OnCellChanged(QWidget *)
{
    double re[Capacity], ma[Capacity], nc[Capacity];
    ReadModel(re, ma, nc);
    // A stable exchange sort: equal Reynolds numbers keep their order.
    bool exchanged = true;
    // Passes repeat until one makes no exchange: 300000, 100000, 200000 is in order after the
    // first pass, and the second ends the loop.
    while (exchanged) {
        exchanged = false;
        for (int i = 1; i < NReynolds; ++i)
            if (re[i - 1] > re[i]) {
                // The same index in the three arrays is one row, so Mach and NCrit must move with
                // their Reynolds number.
                std::swap(re[i - 1], re[i]);
                std::swap(ma[i - 1], ma[i]);
                std::swap(nc[i - 1], nc[i]);
                exchanged = true;
            }
    }
    std::copy(re, re + NReynolds, ReList);
    std::copy(ma, ma + NReynolds, MaList);
    std::copy(nc, nc + NReynolds, NcList);
    FillReModel();
}

void ReListDlg::OnInsert()
{
    // The callers' lists hold no more than this.
    if (NReynolds >= Capacity)
        return;
    const int r = ReTable->currentIndex().isValid() ? ReTable->currentIndex().row() : -1;
    const int at = std::max(r, 0);
    // Shifts from the end down so that no entry is overwritten before it is copied. The check
    // above keeps NReynolds at 29 or less here, so the highest slot written is 29.
    for (int i = NReynolds; i > at; --i) {
        ReList[i] = ReList[i - 1];
        MaList[i] = MaList[i - 1];
        NcList[i] = NcList[i - 1];
    }
    // The midpoint keeps the list ascending: with 100000 and 200000 and row 1 current, the new row
    // 1 is 150000 and takes Mach and NCrit from the 200000 row.
    if (r > 0) {
        // Entries r-1 and r+1 are now the former r-1 and r.
        ReList[r] = (ReList[r - 1] + ReList[r + 1]) / 2.0;
        MaList[r] = MaList[r + 1];
        NcList[r] = NcList[r + 1];
    } else if (r == 0 && NReynolds > 0) {
        // There is no lower neighbour, so half the old first value is used: 100000 gives 50000.
        ReList[0] = ReList[1] / 2.0;
        MaList[0] = MaList[1];
        NcList[0] = NcList[1];
    } else {
        // With no current cell the new row goes to the front, even before smaller values; it is
        // sorted into place when its editor closes.
        ReList[0] = 100000.0;
        MaList[0] = 0.0;
        NcList[0] = 0.0;
    }
    ++NReynolds;
    FillReModel();
    const QModelIndex cell = ReModel->index(at, 0);
    // Making the cell current would open an editor of its own.
    const auto triggers = ReTable->editTriggers();
    ReTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReTable->setCurrentIndex(cell);
    ReTable->setEditTriggers(triggers);
    ReTable->edit(cell);
}

void ReListDlg::OnDelete()
{
    const QModelIndex current = ReTable->currentIndex();
    if (!current.isValid() || current.row() >= NReynolds)
        return;
    // Closes the gap by moving later rows up one: deleting row 1 of 4 moves rows 2 and 3 to 1 and
    // 2. The old last slot keeps its value but falls outside the count.
    for (int i = current.row(); i < NReynolds - 1; ++i) {
        ReList[i] = ReList[i + 1];
        MaList[i] = MaList[i + 1];
        NcList[i] = NcList[i + 1];
    }
    --NReynolds;
    FillReModel();
}

void ReListDlg::OnOK()
{
    // Takes the cells as they stand, without sorting; the order is the one left by the last
    // OnCellChanged or refill.
    ReadModel(ReList, MaList, NcList);
    accept();
}

void ReListDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return first moves the focus to OK, and only a second press accepts.
        if (OKButton->hasFocus())
            accept();
        else
            OKButton->setFocus();
        return;
    default:
        event->ignore();
    }
}
