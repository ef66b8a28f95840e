/*
 * Edits the points of BufferFoil through a two-column table in which row i is point i. InitDialog
 * builds the model and the delegate and connects the editing buttons, so it has to run before the
 * table is of use. A closed cell editor writes its row into the foil, while inserting, deleting
 * and restoring change the foil first and then refill the table from it. Modified records that the
 * foil was changed since the last restore, and the opener's view is refreshed after each change.
 */
#include "widgets/FoilCoordDlg.h"

#include "foil/Foil.h"
#include "widgets/FloatEditDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

FoilCoordDlg::FoilCoordDlg(QWidget *parent)
    : FoilModDlg(parent)
{
    setWindowTitle(tr("Foil Coordinates"));
    Applied = true;
    Modified = false;

    table = new QTableView;
    table->setMinimumWidth(150);
    table->setMinimumHeight(500);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);

    insertButton = makeButton(tr("Insert Point"));
    deleteButton = makeButton(tr("Delete Point"));
    restoreButton = makeButton(tr("Restore"));
    applyButton = makeButton(tr("Apply"));
    okButton = makeButton(tr("OK"));
    cancelButton = makeButton(tr("Cancel"));

    auto *column = new QVBoxLayout;
    column->addStretch(1);
    column->addWidget(insertButton);
    column->addWidget(deleteButton);
    column->addWidget(restoreButton);
    column->addWidget(applyButton);
    column->addStretch(2);
    column->addWidget(okButton);
    column->addWidget(cancelButton);
    column->addStretch(1);
    auto *main = new QHBoxLayout;
    main->addWidget(table);
    main->addLayout(column);
    setLayout(main);

    connect(okButton, &QPushButton::clicked, this, &FoilCoordDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &FoilCoordDlg::reject);
}

void FoilCoordDlg::InitDialog()
{
    if (!MemFoil || !BufferFoil)
        return;
    table->setColumnWidth(0, table->width() / 2);
    table->setColumnWidth(1, table->width() / 2);
    table->horizontalHeader()->setStretchLastSection(true);

    model = new QStandardItemModel(this);
    model->setColumnCount(2);
    model->setHeaderData(0, Qt::Horizontal, tr("X"));
    model->setHeaderData(1, Qt::Horizontal, tr("Y"));
    table->setModel(model);

    delegate = new FloatEditDelegate(this);
    // The delegate reads m_precision in place, which works because the array is a member of the
    // dialog. The 2 is its length; both columns are numeric with 5 decimals.
    delegate->SetPrecision(m_precision, 2);
    table->setItemDelegate(delegate);

    connect(delegate, &QAbstractItemDelegate::closeEditor, this, &FoilCoordDlg::OnCellChanged);
    // Follows the current cell rather than mouse clicks, so moving with the arrow keys highlights
    // points too.
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { OnItemClicked(current); });
    connect(applyButton, &QPushButton::clicked, this, &FoilCoordDlg::OnApply);
    connect(deleteButton, &QPushButton::clicked, this, &FoilCoordDlg::OnDeletePoint);
    connect(insertButton, &QPushButton::clicked, this, &FoilCoordDlg::OnInsertPoint);
    connect(restoreButton, &QPushButton::clicked, this, &FoilCoordDlg::OnRestore);
    FillTable();
}

// Makes the table match the foil, dropping or adding rows as needed. Setting data on the model
// does not run OnCellChanged, which listens to the delegate's editors, so a refill never writes
// back into the foil.
void FoilCoordDlg::FillTable()
{
    if (!model || !BufferFoil)
        return;
    model->setRowCount(BufferFoil->n);
    for (int i = 0; i < BufferFoil->n; ++i) {
        model->setData(model->index(i, 0), BufferFoil->x[i]);
        model->setData(model->index(i, 1), BufferFoil->y[i]);
    }
}

int FoilCoordDlg::currentRow() const
{
    const QModelIndex index = table->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// A row past the end clears the selection. After the last of 100 points is deleted, OnDeletePoint
// asks for row 99, but only rows 0 to 98 remain.
void FoilCoordDlg::selectRow(int row)
{
    if (row >= 0 && row < model->rowCount())
        table->selectRow(row);
    else
        table->clearSelection();
}

// Runs when a cell editor closes, and takes both coordinates of the current row from the model,
// since SetPoint needs the pair even if one cell was edited.
void FoilCoordDlg::OnCellChanged(QWidget *)
{
    const int r = currentRow();
    if (r < 0 || !BufferFoil)
        return;
    const double x = model->data(model->index(r, 0)).toDouble();
    const double y = model->data(model->index(r, 1)).toDouble();
    FoilReshape::SetPoint(*BufferFoil, r, x, y);
    // Cleared only to let OnApply through, which sets it again.
    Applied = false;
    OnApply();
}

void FoilCoordDlg::OnItemClicked(const QModelIndex &index)
{
    if (!BufferFoil)
        return;
    // -1 means that no point is highlighted.
    BufferFoil->highlightedPoint = index.isValid() ? index.row() : -1;
    UpdateOpenerView();
}

// Moves no points: OnCellChanged has already put them into the foil. What is left is to record the
// change and refresh the view.
void FoilCoordDlg::OnApply()
{
    if (Applied)
        return;
    Applied = true;
    Modified = true;
    UpdateOpenerView();
}

void FoilCoordDlg::OnInsertPoint()
{
    const int r = currentRow();
    // Covers both no current row (-1) and the first row (0): a point can be inserted only from the
    // second row on.
    if (r < 1 || !BufferFoil)
        return;
    // Both point counts, n and nb, must have room for one more, so the limit is tested on each
    // before the foil is touched.
    if (BufferFoil->n >= Foil::MaxPoints || BufferFoil->nb >= Foil::MaxPoints) {
        warn(tr("A foil holds at most %1 points").arg(Foil::MaxPoints));
        return;
    }
    if (!FoilReshape::InsertPoint(*BufferFoil, r))
        return;
    FillTable();
    selectRow(r);
    Modified = true;
    UpdateOpenerView();
}

void FoilCoordDlg::OnDeletePoint()
{
    const int r = currentRow();
    if (r < 0 || !BufferFoil)
        return;
    // A refusal is reported as too few points, and neither the table nor Modified changes.
    if (!FoilReshape::DeletePoint(*BufferFoil, r)) {
        warn(tr("A foil needs at least %1 points").arg(FoilReshape::MinContourPoints));
        return;
    }
    FillTable();
    selectRow(r);
    Modified = true;
    UpdateOpenerView();
}

void FoilCoordDlg::OnRestore()
{
    if (!MemFoil || !BufferFoil)
        return;
    // The flaps come back with the copy, so they must be baked in again before the table is
    // filled.
    BufferFoil->CopyFrom(*MemFoil);
    // The table edits the deflected contour as the foil itself.
    if (FoilReshape::HasFlap(*BufferFoil))
        FoilReshape::BakeFlaps(*BufferFoil);
    FillTable();
    Applied = true;
    Modified = false;
    selectRow(0);
    UpdateOpenerView();
}

// Return or Enter presses the button that has the focus; from elsewhere it moves the focus to OK,
// so that a second press accepts the dialog.
void FoilCoordDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            okButton->setFocus();
        return;
    }
    // Escape included: the dialog closes only through OK or Cancel.
    event->ignore();
}

void FoilCoordDlg::resizeEvent(QResizeEvent *event)
{
    FoilModDlg::resizeEvent(event);
    // Each column gets 35 % of the table's width, 140 pixels out of 400. Once InitDialog has set
    // the last section to stretch, the Y column also fills what remains.
    const int w = int(0.7 * 0.5 * table->width());
    table->setColumnWidth(0, w);
    table->setColumnWidth(1, w);
}

void FoilCoordDlg::showEvent(QShowEvent *event)
{
    setModal(true);
    FoilModDlg::showEvent(event);
}
