/*
 * Lists the points of one polar in a read-only table and deletes them straight from that polar,
 * not from a working copy. InitDialog builds the model and the delegate and needs EditedPolar set
 * beforehand to show anything. A deletion changes the polar first; refreshOwner then refills the
 * table from it and has the module rebuild its curves. Column widths are derived from the cell
 * texts, so they are worked out again after each fill and each resize.
 */
#include "foilanalysis/EditPlrDlg.h"
#include "widgets/DialogPlacement.h"

#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "widgets/FloatEditDelegate.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

QPoint EditPlrDlg::WindowPos(0, 0);
// A negative size is invalid to Qt, which InitDialog takes as the sign that no size has been
// recorded yet.
QSize EditPlrDlg::WindowSize(-1, -1);
bool EditPlrDlg::WindowMaximized = false;

EditPlrDlg::EditPlrDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Polar Points Edition"));
    SetupLayout();
}

void EditPlrDlg::SetupLayout()
{
    PointTable = new QTableView(this);
    PointTable->setMinimumSize(500, 500);
    PointTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells can be selected but not typed into. Selection goes by whole rows because a row is one
    // point, the unit that gets deleted.
    PointTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A number is never broken over two lines of its cell.
    PointTable->setWordWrap(false);
    PointTable->horizontalHeader()->setTextElideMode(Qt::ElideNone);

    DeleteAllPointsButton = new QPushButton(tr("Delete All Points"), this);
    DeletePointButton = new QPushButton(tr("Delete Point"), this);
    OKButton = new QPushButton(tr("OK"), this);
    CancelButton = new QPushButton(tr("Cancel"), this);
    // Return is handled in keyPressEvent; no button takes it as the default.
    for (QPushButton *b : {DeleteAllPointsButton, DeletePointButton, OKButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *commands = new QVBoxLayout;
    commands->addStretch(1);
    commands->addWidget(DeleteAllPointsButton);
    commands->addWidget(DeletePointButton);
    commands->addStretch(2);
    commands->addWidget(OKButton);
    commands->addWidget(CancelButton);
    commands->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(PointTable);
    layout->addLayout(commands);

    connect(DeletePointButton, &QPushButton::clicked, this, &EditPlrDlg::OnDeletePoint);
    connect(DeleteAllPointsButton, &QPushButton::clicked, this, &EditPlrDlg::OnDeleteAllPoints);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void EditPlrDlg::InitDialog()
{
    // The order is shared by three lists: these titles, the column pointers in FillTable and
    // m_precision. A column moved in one must move in all, or numbers appear under the wrong title
    // or with the wrong decimals.
    static const char *const titles[ColumnCount] = {"Alpha", "Cl",       "Cd",  "Cm",   "XTr_top", "XTr_bot", "Cl/Cd",
                                                    "Cl^3/2/Cd", "1/Rt(Cl)", "XCp", "HMom", "Cdp",     "Cpmn",    "Re"};
    PointModel = new QStandardItemModel(this);
    PointModel->setColumnCount(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        PointModel->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(titles[c]));
    PointTable->setModel(PointModel);
    PointTable->horizontalHeader()->setStretchLastSection(true);

    PointDelegate = new FloatEditDelegate(this);
    PointDelegate->SetPrecision(m_precision, ColumnCount);
    PointTable->setItemDelegate(PointDelegate);
    FillTable();
    // Opened at no size of the user's: wide enough for every column, within the screen.
    if (!WindowSize.isValid()) {
        int total = 0;
        for (int c = 0; c < ColumnCount; ++c) total += NeededWidth(c);
        // What the dialog needs beside the table, that is the button column and the margins, found
        // as the difference of the two size hints.
        const int rest = sizeHint().width() - PointTable->sizeHint().width();
        const int frame = PointTable->verticalHeader()->sizeHint().width() + 2 * PointTable->frameWidth() + 24;
        int width = total + frame + std::max(rest, 0);
        // At most nine tenths of the screen's free width: 1920 pixels allow 1728. The dialog's own
        // size hint is applied after this limit and wins if it is larger.
        if (const QScreen *screen = this->screen()) width = std::min(width, screen->availableGeometry().width() * 9 / 10);
        resize(std::max(width, sizeHint().width()), std::max(height(), sizeHint().height()));
    }
}

// Row r of the table is point r of the polar, which is what lets OnDeletePoint pass a row number
// to RemovePoint. The length of alpha sets the row count; a shorter list shows 0 in its missing
// rows. Without a polar the table is left with no rows.
void EditPlrDlg::FillTable()
{
    if (!PointModel)
        return;
    const int rows = EditedPolar ? int(EditedPolar->alpha.size()) : 0;
    PointModel->setColumnCount(ColumnCount);
    PointModel->setRowCount(rows);
    if (!EditedPolar)
        return;
    const Polar &p = *EditedPolar;
    const QList<double> *columns[ColumnCount] = {&p.alpha, &p.cl,   &p.cd,   &p.cm,  &p.xtr1, &p.xtr2,  &p.clCd,
                                                 &p.cl32Cd, &p.rtCl, &p.xcp, &p.hMom, &p.cdp, &p.cpMin, &p.re};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < ColumnCount; ++c)
            PointModel->setData(PointModel->index(r, c), r < columns[c]->size() ? columns[c]->at(r) : 0.0,
                                Qt::EditRole);
    FitColumns();
}

// Measures the text as displayed, not the stored double: a Re of 100000 with 0 decimals counts as
// six digits. It walks through all rows, so its cost grows with the number of points.
int EditPlrDlg::NeededWidth(int column) const
{
    const QFontMetrics header(PointTable->horizontalHeader()->font());
    const QFontMetrics cells(PointTable->font());
    const int margin = 2 * PointTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, PointTable) + 12;
    int width = header.horizontalAdvance(PointModel->headerData(column, Qt::Horizontal).toString()) + margin + 8;
    const int decimals = column < ColumnCount ? m_precision[column] : 3;
    for (int r = 0; r < PointModel->rowCount(); ++r) {
        const double v = PointModel->index(r, column).data(Qt::EditRole).toDouble();
        width = std::max(width, cells.horizontalAdvance(QString::number(v, 'f', decimals)) + margin);
    }
    return width;
}

void EditPlrDlg::FitColumns()
{
    // A resize can arrive before InitDialog has made the model; there is nothing to fit then.
    const int columns = PointModel ? PointModel->columnCount() : 0;
    if (columns <= 0)
        return;
    QList<int> needed;
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        needed << NeededWidth(c);
        total += needed.last();
    }
    const int room = PointTable->viewport()->width();
    // With 14 columns needing 860 pixels in a room of 1000, each gets 10 more. If they need more
    // than the room, nothing is shrunk and the table scrolls.
    const int extra = room > total ? (room - total) / columns : 0;
    for (int c = 0; c < columns; ++c)
        PointTable->setColumnWidth(c, needed[c] + extra);
}

// Uses OwnerModule unchecked; both callers test it first. The polar must already be changed, since
// everything here is redrawn from it.
void EditPlrDlg::refreshOwner()
{
    FillTable();
    OwnerModule->BuildPolarCurves();
    // The side panel's description counts the points.
    OwnerModule->UpdateControls();
    OwnerModule->UpdateView();
}

void EditPlrDlg::OnDeletePoint()
{
    // The row is noted before the deletion, because refilling the table can move the current
    // index.
    const QModelIndex current = PointTable->currentIndex();
    const int r = current.isValid() ? current.row() : -1;
    if (OwnerModule && EditedPolar) {
        EditedPolar->RemovePoint(r);
        refreshOwner();
    }
    const int rows = PointModel ? PointModel->rowCount() : 0;
    if (rows == 0 || r < 0)
        return;
    // The point after the deleted one moves up into row r and becomes current, so repeated clicks
    // delete onwards. With 10 points, deleting row 4 leaves row 4 current; deleting row 9 leaves 9
    // points and goes to row 8, first column.
    const int row = r >= rows - 1 ? rows - 1 : r;
    PointTable->setCurrentIndex(PointModel->index(row, r >= rows - 1 ? 0 : current.column()));
}

void EditPlrDlg::OnDeleteAllPoints()
{
    if (!OwnerModule || !EditedPolar)
        return;
    EditedPolar->ClearData();
    refreshOwner();
}

// Return takes two presses from the table or a delete button: the first only moves the focus to
// OK, the second accepts.
void EditPlrDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused Cancel cancels: Return never keeps deletions the user meant to throw away.
        if (CancelButton->hasFocus())
            reject();
        else if (OKButton->hasFocus())
            accept();
        else
            OKButton->setFocus(Qt::OtherFocusReason);
        return;
    default:
        event->ignore();
    }
}

void EditPlrDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

void EditPlrDlg::closeEvent(QCloseEvent *event)
{
    // Position and size are read before the base handler runs, while the window is still open.
    WindowPos = DialogPlacement::Position(this);
    WindowSize = size();
    WindowMaximized = isMaximized();
    QDialog::closeEvent(event);
}
