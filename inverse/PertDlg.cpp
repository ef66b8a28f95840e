/*
 * Edits pairs of coefficients in a three-column table whose first column is the row index.
 * InitDialog backs up the arrays and builds the model, so the owner must fill the arrays and the
 * count before calling it. Edits travel from the model to the arrays when a cell editor closes and
 * again on Apply and OK, while FillCnModel carries the arrays back to the table. Cancelling does
 * not restore the arrays; the owner is expected to ignore them then.
 */
#include "inverse/PertDlg.h"

#include "widgets/FloatEditDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

PertDlg::PertDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Pertubation Dialog"));
    table = new QTableView;
    table->setMinimumSize(350, 500);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);

    restoreButton = new QPushButton(tr("Restore"));
    applyButton = new QPushButton(tr("Apply"));
    okButton = new QPushButton(tr("OK"));
    cancelButton = new QPushButton(tr("Cancel"));
    // A push button with auto-default on would take Enter as a click. With it off, Enter reaches
    // keyPressEvent, which moves the focus to OK before it accepts anything.
    for (QPushButton *b : {restoreButton, applyButton, okButton, cancelButton}) b->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(restoreButton);
    buttons->addWidget(applyButton);
    buttons->addStretch(2);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    auto *main = new QHBoxLayout(this);
    main->addWidget(table);
    main->addLayout(buttons);

    connect(restoreButton, &QPushButton::clicked, this, &PertDlg::OnRestore);
    connect(applyButton, &QPushButton::clicked, this, &PertDlg::OnApply);
    connect(okButton, &QPushButton::clicked, this, &PertDlg::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &PertDlg::reject);
}

// Keeps the row count within the fixed arrays: a count of 70 lists 65 rows and a count of -1 lists
// none.
int PertDlg::rowCount() const { return std::clamp(coefficientCount, 0, MaxCoefficients); }

void PertDlg::InitDialog()
{
    // The whole arrays are saved, not just the listed rows, and before any edit can reach them;
    // OnRestore relies on this copy.
    std::copy(cnr, cnr + MaxCoefficients, backr);
    std::copy(cni, cni + MaxCoefficients, backi);
    model = new QStandardItemModel(this);
    model->setColumnCount(3);
    model->setHeaderData(0, Qt::Horizontal, tr("i"));
    model->setHeaderData(1, Qt::Horizontal, tr("Cn"));
    model->setHeaderData(2, Qt::Horizontal, tr("Ci"));
    table->setModel(model);
    table->setColumnWidth(0, 30);
    table->setColumnWidth(1, 100);
    table->setColumnWidth(2, 100);
    delegate = new FloatEditDelegate(this);
    delegate->SetPrecision(precision, 3);
    table->setItemDelegate(delegate);
    connect(delegate, &FloatEditDelegate::closeEditor, this, &PertDlg::OnCellChanged);
    FillCnModel();
    table->setFocus();
}

// Rewrites the table from the arrays, so anything typed but not yet read into them is lost.
// Callers read first, or mean to discard.
void PertDlg::FillCnModel()
{
    if (!model) return;
    const int m = rowCount();
    model->setRowCount(m);
    for (int r = 0; r < m; ++r) {
        model->setData(model->index(r, 0), r, Qt::EditRole);
        model->setData(model->index(r, 1), cnr[r], Qt::EditRole);
        model->setData(model->index(r, 2), cni[r], Qt::EditRole);
    }
}

void PertDlg::ReadData()
{
    if (!model) return;
    const int rows = std::min(model->rowCount(), MaxCoefficients);
    for (int r = 0; r < rows; ++r) {
        // A cell that holds no number counts as 0.
        cnr[r] = model->index(r, 1).data().toString().toDouble();
        cni[r] = model->index(r, 2).data().toString().toDouble();
    }
}

// Takes over both numbers of the current row, then refills the table, so that text which is not a
// number shows as the 0 it was read as.
void PertDlg::OnCellChanged(QWidget *)
{
    if (!model) return;
    const int r = table->currentIndex().row();
    if (r >= 0 && r < std::min(model->rowCount(), MaxCoefficients)) {
        cnr[r] = model->index(r, 1).data().toString().toDouble();
        cni[r] = model->index(r, 2).data().toString().toDouble();
    }
    FillCnModel();
}

void PertDlg::OnRestore()
{
    const int m = rowCount();
    std::copy(backr, backr + m, cnr);
    std::copy(backi, backi + m, cni);
    FillCnModel();
}

// Stores the values and moves the focus to OK, so that a following Enter closes the dialog with
// them. Nothing outside the dialog is told.
void PertDlg::OnApply()
{
    ReadData();
    okButton->setFocus();
}

void PertDlg::OnOK()
{
    ReadData();
    accept();
}

// The first Enter only moves the focus to OK and the second accepts, which keeps an Enter meant
// for a table cell from closing the dialog. Escape rejects from wherever the key arrives here.
void PertDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (okButton->hasFocus()) OnOK();
        else if (cancelButton->hasFocus()) reject();
        else okButton->setFocus();
        return;
    default: event->ignore();
    }
}
