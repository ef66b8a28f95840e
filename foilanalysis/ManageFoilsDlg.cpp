/*
 * Shows the project's foils in a table, one row per foil in list order, and passes delete, rename
 * and export of the selected foil on to the window and the file writer. InitDialog fills the table
 * and picks the first selection; OwnerFrame must be set before it, or the table stays empty.
 * SelectedFoil is looked up in the project by the name in column 0. Deleting and renaming refill
 * the whole table, and a deletion also selects a neighbouring row, so that SelectedFoil does not
 * keep pointing at the deleted foil.
 */
#include "foilanalysis/ManageFoilsDlg.h"

#include "foil/Foil.h"
#include "project/FoilDatFile.h"
#include "project/Project.h"
#include "widgets/ExportDialog.h"
#include "widgets/FoilTableDelegate.h"
#include "widgets/ModuleHost.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

ManageFoilsDlg::ManageFoilsDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Foil Management"));

    closeButton = new QPushButton(tr("Close"));
    renameButton = new QPushButton(tr("Rename"));
    deleteButton = new QPushButton(tr("Delete"));
    exportButton = new QPushButton(tr("Export Foil"));
    // With autoDefault off, a focused button does not take Enter for itself, so the key reaches
    // keyPressEvent.
    for (QPushButton *b : {closeButton, renameButton, deleteButton, exportButton})
        b->setAutoDefault(false);

    table = new QTableView(this);
    table->setWindowTitle(tr("Foils"));
    table->setMinimumWidth(800);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    model = new QStandardItemModel(this);
    model->setColumnCount(FoilTableDelegate::ColumnCount);
    const QString degree = QString::fromUtf8("\u00b0");
    // The column order is shared by these headers, FillFoilRow, m_precision and the widths in
    // resizeEvent. A new or moved column has to be changed in all of them; m_precision, for
    // instance, gives column 5, the point count, no decimals.
    const QStringList headers = {tr("Name"), tr("Thickness (%)"), tr("at (%)"), tr("Camber (%)"), tr("at (%)"),
                                 tr("Points"), tr("TE Flap (") + degree + ")", tr("TE XHinge"), tr("TE YHinge"),
                                 tr("LE Flap (") + degree + ")", tr("LE XHinge"), tr("LE YHinge")};
    model->setHorizontalHeaderLabels(headers);
    table->setModel(model);
    delegate = new FoilTableDelegate(this);
    delegate->SetPrecision(m_precision);
    table->setItemDelegate(delegate);

    auto *column = new QVBoxLayout;
    column->addStretch(1);
    column->addWidget(deleteButton);
    column->addWidget(renameButton);
    column->addWidget(exportButton);
    column->addStretch(2);
    column->addWidget(closeButton);
    column->addStretch(1);
    auto *main = new QHBoxLayout;
    main->addWidget(table);
    main->addLayout(column);
    setLayout(main);

    connect(deleteButton, &QPushButton::clicked, this, &ManageFoilsDlg::OnDelete);
    connect(renameButton, &QPushButton::clicked, this, &ManageFoilsDlg::OnRename);
    connect(exportButton, &QPushButton::clicked, this, &ManageFoilsDlg::OnExport);
    connect(closeButton, &QPushButton::clicked, this, &ManageFoilsDlg::accept);
    connect(table, &QTableView::clicked, this, &ManageFoilsDlg::OnFoilClicked);
    // The press already selects the foil, so SelectedFoil is set by the time a double click
    // accepts the dialog.
    connect(table, &QTableView::pressed, this, &ManageFoilsDlg::OnFoilClicked);
    connect(table, &QTableView::doubleClicked, this, &ManageFoilsDlg::OnDoubleClickTable);
}

const QList<Foil *> *ManageFoilsDlg::foils() const
{
    return OwnerFrame && OwnerFrame->GetProject() ? &OwnerFrame->GetProject()->foils() : nullptr;
}

void ManageFoilsDlg::InitDialog(const QString &foilName)
{
    FillFoilTable();
    SelectedFoil = nullptr;
    if (model->rowCount() == 0)
        return;
    QString name = foilName;
    if (!name.isEmpty()) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == name) {
                selectRow(row);
                break;
            }
    } else {
        selectRow(0);
        name = model->index(0, 0).data().toString();
    }
    // A filled row proves that foils() found a window and a project, so neither needs checking
    // again here.
    SelectedFoil = OwnerFrame->GetProject()->GetFoil(name);
}

void ManageFoilsDlg::FillFoilTable()
{
    const QList<Foil *> *list = foils();
    model->setRowCount(list ? int(list->size()) : 0);
    for (int row = 0; row < model->rowCount(); ++row)
        FillFoilRow(row);
}

// Writes the foil at the same index of the project's list into the row; a row outside the list is
// ignored. Hinge positions are divided by 100, so a teXHinge of 75 is stored as 0.75. An empty
// description clears the tool tip left by the row's former foil.
void ManageFoilsDlg::FillFoilRow(int row)
{
    const QList<Foil *> *list = foils();
    if (!list || row < 0 || row >= list->size())
        return;
    const Foil *foil = list->at(row);
    auto set = [this, row](int column, const QVariant &value) { model->setData(model->index(row, column), value); };
    set(0, foil->name);
    model->setData(model->index(row, 0), foil->description.isEmpty() ? QVariant() : QVariant(foil->description),
                   Qt::ToolTipRole);
    set(1, foil->maxThickness);
    set(2, foil->maxThicknessX);
    set(3, foil->maxCamber);
    set(4, foil->maxCamberX);
    set(5, foil->n);
    // The table is refilled in place: a row's flap cells are cleared for a foil without that
    // flap, so they never show the flap of the foil that held the row before.
    set(6, foil->teFlap ? QVariant(foil->teFlapAngle) : QVariant());
    set(7, foil->teFlap ? QVariant(foil->teXHinge / 100.0) : QVariant());
    set(8, foil->teFlap ? QVariant(foil->teYHinge / 100.0) : QVariant());
    set(9, foil->leFlap ? QVariant(foil->leFlapAngle) : QVariant());
    set(10, foil->leFlap ? QVariant(foil->leXHinge / 100.0) : QVariant());
    set(11, foil->leFlap ? QVariant(foil->leYHinge / 100.0) : QVariant());
}

void ManageFoilsDlg::selectRow(int row)
{
    table->selectRow(row);
    table->setCurrentIndex(model->index(row, 0));
}

void ManageFoilsDlg::OnFoilClicked(const QModelIndex &index)
{
    const QList<Foil *> *list = foils();
    if (!list || !index.isValid() || index.row() >= list->size())
        return;
    SelectedFoil = OwnerFrame->GetProject()->GetFoil(model->index(index.row(), 0).data().toString());
}

void ManageFoilsDlg::OnDoubleClickTable(const QModelIndex &index)
{
    if (index.isValid() && index.row() >= 0)
        accept();
}

void ManageFoilsDlg::OnDelete()
{
    if (!SelectedFoil || !OwnerFrame)
        return;
    ModuleHost::BoxBatch boxBatch(OwnerFrame);
    OwnerFrame->DeleteFoil(SelectedFoil, true);
    // The row is read before the table is refilled. The row above the deleted one is selected
    // next: deleting row 3 of 6 selects row 2. Deleting row 0 gives -1, raised to 0, which selects
    // the foil that moved up to the top.
    const int row = std::max(table->currentIndex().row() - 1, 0);
    FillFoilTable();
    if (model->rowCount() == 0) {
        SelectedFoil = nullptr;
        return;
    }
    const int r = std::min(row, model->rowCount() - 1);
    selectRow(r);
    SelectedFoil = OwnerFrame->GetProject()->GetFoil(model->index(r, 0).data().toString());
}

void ManageFoilsDlg::OnRename()
{
    if (!SelectedFoil || !OwnerFrame)
        return;
    OwnerFrame->RenameFoil(SelectedFoil);
    FillFoilTable();
    // A change also when the new name was cancelled.
    if (Project *project = OwnerFrame->GetProject()) project->CountAsChanged(ProjectChange::Foils);
}

void ManageFoilsDlg::OnExport()
{
    if (!SelectedFoil || !OwnerFrame)
        return;
    // A reference into the window, whose address also goes into the request, so the export works
    // on the window's own last directory and not on a copy.
    QString &lastDir = OwnerFrame->lastDirectory;
    ExportDialog::Request request{ExportKind::Foil, FoilDatFile::ProposedPath(lastDir, SelectedFoil->name), &lastDir};
    // Adapts the three-argument fileNameAsker to the request's four arguments; the last one is
    // dropped.
    if (fileNameAsker)
        request.asker = [this](const QString &caption, const QString &start, const QString &filter, QString *) {
            return fileNameAsker(caption, start, filter);
        };
    const Foil *foil = SelectedFoil;
    ExportDialog::Export(this, request, [foil](const QString &path, QString &message) {
        return FoilDatFile::Write(*foil, path, message);
    });
}

void ManageFoilsDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the focused button. From anywhere else it only moves the focus to Close,
        // so that a second Enter closes the dialog.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            closeButton->setFocus();
        return;
    default:
        event->ignore();
    }
}

// Eight columns get a thirteenth of the table width, three get a fifteenth, and the name gets the
// rest less 40 pixels. At a width of 800 that is 61, 53 and 800 - 488 - 159 - 40 = 113. The
// divisions round down, and the stretched last column takes up what is left over.
void ManageFoilsDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = table->width();
    const int b = w / 13, c = w / 15;
    for (int column : {1, 2, 3, 4, 7, 8, 10, 11})
        table->setColumnWidth(column, b);
    for (int column : {5, 6, 9})
        table->setColumnWidth(column, c);
    table->setColumnWidth(0, w - 8 * b - 3 * c - 40);
}
