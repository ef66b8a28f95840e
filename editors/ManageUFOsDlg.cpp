/*
 * Shows the project's wings and planes in one read-only table and lets the user rename, delete or
 * describe the selected one. The row number is the link to the object: wings fill the first rows
 * in list order and planes follow, so the table must be refilled whenever either list changes. A
 * change of the current row runs OnUFOClicked, which sets m_pWing or m_pPlane, never both, and
 * shows the description; the commands then work on that pointer. Figures are converted to display
 * units when a row is written and formatted by the delegate when painted.
 */
#include "editors/ManageUFOsDlg.h"

#include "core/Units.h"
#include "plane/Plane.h"
#include "plane/Wing.h"
#include "project/ProjectEdit.h"
#include "widgets/ModuleHost.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>


UFOTableDelegate::UFOTableDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

// Draws the cell in parts instead of calling the base paint, because the text comes from CellText
// and the alignment from the column: names left, figures right.
void UFOTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    opt.displayAlignment = (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    const QString text = CellText(index);
    drawBackground(painter, opt, index);
    drawDisplay(painter, opt, opt.rect, text);
    drawFocus(painter, opt, opt.rect);
}

// Takes the raw number from the edit role and prints it in fixed notation, so 1.2345 with two
// decimals shows as 1.23. A column beyond the last uses the last precision entry; with no
// precision set, two decimals apply.
QString UFOTableDelegate::CellText(const QModelIndex &index) const
{
    const QVariant value = index.model()->data(index, Qt::EditRole);
    if (index.column() == 0) return value.toString();
    const int decimals = m_Precision ? m_Precision[std::min(index.column(), ManageUFOsDlg::ColumnCount - 1)] : 2;
    return QString::number(value.toDouble(), 'f', decimals);
}

// Without an editor a cell cannot be changed in place; a name changes only through the Rename
// button and its hook.
QWidget *UFOTableDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}

void UFOTableDelegate::setEditorData(QWidget *, const QModelIndex &) const {}
void UFOTableDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

void UFOTableDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    if (editor) editor->setGeometry(option.rect);
}

// False reports the event as not handled, so the view goes on with its usual processing.
bool UFOTableDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &)
{
    return false;
}

ManageUFOsDlg::ManageUFOsDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Object Management"));
    BuildLayout();
}

void ManageUFOsDlg::BuildLayout()
{
    m_pctrlUFOTable = new QTableView;
    m_pctrlUFOTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pctrlUFOTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pctrlUFOTable->horizontalHeader()->setStretchLastSection(true);
    m_pctrlUFOTable->setMinimumWidth(800);
    m_pctrlUFOTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The view takes ownership of neither model nor delegate, so both get the dialog as parent.
    m_pUFOModel = new QStandardItemModel(this);
    m_pUFOModel->setColumnCount(ColumnCount);
    m_pctrlUFOTable->setModel(m_pUFOModel);
    m_pUFODelegate = new UFOTableDelegate(this);
    m_pUFODelegate->m_pUFOModel = m_pUFOModel;
    m_pUFODelegate->m_Precision = m_Precision;
    m_pctrlUFOTable->setItemDelegate(m_pUFODelegate);

    m_pctrlDescription = new QTextEdit;
    m_pctrlRename = new QPushButton(tr("Rename"));
    m_pctrlDelete = new QPushButton(tr("Delete"));
    m_pctrlClose = new QPushButton(tr("Close"));

    auto *left = new QVBoxLayout;
    left->addWidget(m_pctrlUFOTable, 5);
    left->addWidget(new QLabel(tr("Description:")));
    left->addWidget(m_pctrlDescription, 1);
    auto *right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(m_pctrlRename);
    right->addWidget(m_pctrlDelete);
    right->addStretch(2);
    right->addWidget(m_pctrlClose);
    right->addStretch(1);
    auto *main = new QHBoxLayout;
    main->addLayout(left);
    main->addLayout(right);
    setLayout(main);

    connect(m_pctrlDelete, &QPushButton::clicked, this, &ManageUFOsDlg::OnDelete);
    connect(m_pctrlRename, &QPushButton::clicked, this, &ManageUFOsDlg::OnRename);
    connect(m_pctrlUFOTable, &QTableView::doubleClicked, this, &ManageUFOsDlg::OnDoubleClickTable);
    connect(m_pctrlDescription, &QTextEdit::textChanged, this, &ManageUFOsDlg::OnDescriptionChanged);
    connect(m_pctrlClose, &QPushButton::clicked, this, &QDialog::accept);
    // The selection model exists only once setModel has run, so this connection has to come after
    // it.
    connect(m_pctrlUFOTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ManageUFOsDlg::OnUFOClicked);
}

// A list that is not set counts as empty, so the row arithmetic holds with one or both missing.
int ManageUFOsDlg::WingCount() const { return wingList ? int(wingList->size()) : 0; }
int ManageUFOsDlg::PlaneCount() const { return planeList ? int(planeList->size()) : 0; }

namespace {

void setRow(QStandardItemModel *model, int row, const QString &name, const QString &description, const Wing &w,
            double tailVolume, const ModuleHost *host)
{
    const double fl = host ? host->mtoUnit : 1.0;
    const double fa = host ? host->m2toUnit : 1.0;
    // The order has to match the headers in Prepare. Lengths and areas are scaled; ratios, sweep
    // and tail volume are not. With mtoUnit at 1000 a span of 2 is stored as 2000, so a change of
    // unit shows only after a refill.
    const QVariant values[ManageUFOsDlg::ColumnCount] = {name,
                                                          w.planformSpan * fl,
                                                          w.planformArea * fa,
                                                          w.MAC * fl,
                                                          w.aspectRatio,
                                                          w.taperRatio,
                                                          w.AverageSweep(),
                                                          tailVolume};
    for (int c = 0; c < ManageUFOsDlg::ColumnCount; ++c)
        model->setData(model->index(row, c), values[c], Qt::EditRole);
    // An empty description needs no reset here, because RefillTable creates the rows anew and old
    // tooltips go with the old rows.
    if (!description.isEmpty()) model->setData(model->index(row, 0), description, Qt::ToolTipRole);
}

} // namespace

void ManageUFOsDlg::AddWingRow(int row, Wing *wing) { setRow(m_pUFOModel, row, wing->name, wing->description, *wing, 0.0, host); }

// A plane is listed with its main wing's figures; only name, description and tail volume come from
// the plane itself.
void ManageUFOsDlg::AddPlaneRow(int row, Plane *plane)
{
    setRow(m_pUFOModel, row, plane->PlaneName, plane->PlaneDescription, plane->MainWing, plane->TailVolume(), host);
}

void ManageUFOsDlg::RefillTable()
{
    m_bFilling = true;
    m_pUFOModel->setRowCount(0);
    m_pUFOModel->setRowCount(WingCount() + PlaneCount());
    for (int i = 0; i < WingCount(); ++i) AddWingRow(i, (*wingList)[i]);
    // With 3 wings, plane 0 lands in row 3; OnUFOClicked subtracts the same offset to get back to
    // the plane.
    for (int i = 0; i < PlaneCount(); ++i) AddPlaneRow(WingCount() + i, (*planeList)[i]);
    m_bFilling = false;
}

// Selects the named object, or the first row when the name is empty. A name that is not found
// leaves nothing selected and both pointers null.
void ManageUFOsDlg::Prepare(const QString &name)
{
    RefillTable();
    QString length, area;
    GetLengthUnitLabel(length, host ? host->lengthUnit : 3);
    GetAreaUnitLabel(area, host ? host->areaUnit : 3);
    const QString headers[ColumnCount] = {tr("Name"),
                                          tr("Span") + " (" + length + ")",
                                          tr("Area") + " (" + area + ")",
                                          tr("M.A.C.") + " (" + length + ")",
                                          tr("AR"),
                                          tr("TR"),
                                          tr("Rt-Tip Sweep") + QStringLiteral(" (°)"),
                                          tr("Tail Volume")};
    for (int c = 0; c < ColumnCount; ++c) m_pUFOModel->setHeaderData(c, Qt::Horizontal, headers[c]);

    // Both pointers are cleared before the description box is: clear emits textChanged, and
    // OnDescriptionChanged then finds no object to write to.
    m_pWing = nullptr;
    m_pPlane = nullptr;
    if (m_pUFOModel->rowCount() == 0) {
        m_pctrlDescription->clear();
        return;
    }
    int row = 0;
    if (!name.isEmpty()) {
        // A plane of the name comes before a wing of the same name: the module's current object
        // is its plane when it has one.
        row = -1;
        // With 3 wings, a wing "A" in row 1 and a plane "A" in row 4, row becomes 1, then 4, and
        // the loop stops. A second wing of that name does not replace the first.
        for (int i = 0; i < WingCount() + PlaneCount(); ++i) {
            if (m_pUFOModel->data(m_pUFOModel->index(i, 0), Qt::EditRole).toString() != name) continue;
            if (row < 0 || i >= WingCount()) row = i;
            if (i >= WingCount()) break;
        }
    }
    if (row >= 0) SelectRow(row);
}

void ManageUFOsDlg::SelectRow(int row)
{
    m_pctrlUFOTable->selectRow(row);
    m_pctrlUFOTable->setCurrentIndex(m_pUFOModel->index(row, 0));
    // Called directly because currentRowChanged stays silent when the row was already current.
    OnUFOClicked();
}

// Reads the row from the view, not from signal arguments, so it can be called directly too. Row -1
// fits neither range and leaves both pointers null and the description empty.
void ManageUFOsDlg::OnUFOClicked()
{
    const int row = m_pctrlUFOTable->currentIndex().row();
    m_pWing = nullptr;
    m_pPlane = nullptr;
    QString description;
    if (row >= 0 && row < WingCount()) {
        m_pWing = (*wingList)[row];
        description = m_pWing->description;
    } else if (row >= WingCount() && row < WingCount() + PlaneCount()) {
        m_pPlane = (*planeList)[row - WingCount()];
        description = m_pPlane->PlaneDescription;
    }
    // The pointers already refer to the new object here, so without the flag the text being shown
    // would be written to it as an edit.
    m_bFilling = true;
    m_pctrlDescription->setPlainText(description);
    m_bFilling = false;
}

void ManageUFOsDlg::OnDoubleClickTable(const QModelIndex &index)
{
    if (index.isValid()) accept();
}

void ManageUFOsDlg::OnRename()
{
    // One argument is null and the other set, which tells the hook whether a wing or a plane is
    // meant.
    if ((m_pPlane || m_pWing) && renameUFO) renameUFO(m_pPlane ? nullptr : m_pWing, m_pPlane);
    const int row = m_pctrlUFOTable->currentIndex().row();
    RefillTable();
    // The refill dropped the current row. Setting it again emits currentRowChanged, which restores
    // pointer and description through OnUFOClicked.
    if (row >= 0 && row < m_pUFOModel->rowCount()) m_pctrlUFOTable->setCurrentIndex(m_pUFOModel->index(row, 0));
}

void ManageUFOsDlg::OnDelete()
{
    if (!m_pWing && !m_pPlane) return;
    const QString question = m_pPlane ? tr("Are you sure you want to delete the plane :\n") + m_pPlane->PlaneName + "?\n"
                                      : tr("Are you sure you want to delete the wing :\n") + m_pWing->name + "?\n";
    if (QMessageBox::question(window(), tr("Question"), question,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // Read before the refill, which loses the current row.
    const int row = m_pctrlUFOTable->currentIndex().row();
    if (deleteUFO) deleteUFO(m_pPlane ? nullptr : m_pWing, m_pPlane);
    // The object may be gone after the hook, so neither pointer may survive into the refill.
    m_pWing = nullptr;
    m_pPlane = nullptr;
    RefillTable();
    if (m_pUFOModel->rowCount() > 0)
        SelectRow(std::max(0, row - 1));
    else
        m_pctrlDescription->clear();
}

void ManageUFOsDlg::OnDescriptionChanged()
{
    // Showing an object's description is not an edit of it.
    if (m_bFilling) return;
    // Runs on each change of the text, so no separate save is needed. Only plain text is stored;
    // formatting pasted into the box is lost.
    const QString text = m_pctrlDescription->toPlainText();
    Project *project = ProjectOf(host);
    if (m_pPlane)
        EditIn(project, m_pPlane, [&text](Plane &p) { p.PlaneDescription = text; });
    else if (m_pWing)
        EditIn(project, m_pWing, [&text](Wing &w) { w.description = text; });
}

// Replaces the QDialog handling, so Return does not press a default button: it first moves the
// focus to Close, and accepts once Close has it. Escape rejects, but renames, deletions and
// description edits already made stay.
void ManageUFOsDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
        if (m_pctrlClose->hasFocus())
            accept();
        else
            m_pctrlClose->setFocus();
        return;
    default:
        event->ignore();
    }
}

void ManageUFOsDlg::resizeEvent(QResizeEvent *event)
{
    const int w = m_pctrlUFOTable->width();
    // At a table width of 1200 the seven figure columns get 100 each and the name 1200 - 700 - 40
    // = 460; the stretched last section takes up the rest. The 7 has to follow ColumnCount when
    // columns are added.
    const int c = w / 12;
    for (int i = 1; i < ColumnCount; ++i) m_pctrlUFOTable->setColumnWidth(i, c);
    m_pctrlUFOTable->setColumnWidth(0, w - 7 * c - 40);
    QDialog::resizeEvent(event);
}
