/*
 * Runs the foil design view: its table, the state of its menu actions, the spline undo history and
 * its stored settings. Row 0 of the table stands for the spline foil and the rows after it for the
 * project's foils; a null current foil means that the splines are selected, and this decides what
 * the menus and the line picker act on. Edits of foils go through EditIn with the project. The
 * table and the drawing do not follow the data by themselves here, so methods refill, reselect,
 * update the actions and repaint explicitly, in that order.
 */
#include "design/QAFoil.h"

#include "design/DesignLimits.h"
#include "project/Project.h"
#include "project/ProjectEdit.h"
#include "widgets/LinePickerDlg.h"
#include "widgets/ModuleHost.h"
#include "widgets/TableColumns.h"

#include <QAction>
#include <QMenu>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>

QAFoil::QAFoil(ModuleHost *host, QWidget *parent)
    : QWidget(parent)
    , mainFrame(host)
{
    m_ownSplineFoil.modified = false;
    m_ownSplineFoil.Reset();

    // Entries 2 and 3 are the minor grids. AFoilGridDlg sets the same defaults for its own copy.
    grid[2].style = grid[3].style = 2;
    grid[2].color = grid[3].color = QColor(70, 70, 70);
    grid[2].unit = grid[3].unit = 0.01;
    bufferFoil.visible = false;

    SetupLayout();
}

// Looked up at each call, so the result follows the host's current project; without one, the
// view's own spline foil serves. Do not keep the pointer across a change of project. The
// const_cast lets this const method hand out the own copy for editing.
SplineFoil *QAFoil::splineFoil() const
{
    const Project *project = ProjectOf(mainFrame);
    return project ? project->splineFoil() : const_cast<SplineFoil *>(&m_ownSplineFoil);
}

// Runs the change on whichever spline foil is current, by the same EditIn route that foil edits
// take.
void QAFoil::EditSplines(const std::function<void(SplineFoil &)> &change)
{
    EditIn(ProjectOf(mainFrame), splineFoil(), change);
}

void QAFoil::SetDisplay(const AFoilDisplay &display)
{
    // Assigns only the AFoilDisplay base part, so the display options change while the widgets,
    // the undo history and the current foil stay.
    static_cast<AFoilDisplay &>(*this) = display;
    UpdateView();
}

// Both were created without a parent, and a table view takes ownership of neither its model nor
// its delegate.
QAFoil::~QAFoil()
{
    delete foilDelegate;
    delete foilModel;
}

void QAFoil::SetupLayout()
{
    // Places the window a third across and a sixth down the screen: (640, 180) on 1920 x 1080.
    // Without a screen the position is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        move(desktop.width() / 3, desktop.height() / 6);
    }

    foilTable = new QTableView(this);
    foilTable->setSelectionMode(QAbstractItemView::SingleSelection);
    foilTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With this policy the table emits customContextMenuRequested, which opens the shared foil
    // menu.
    foilTable->setContextMenuPolicy(Qt::CustomContextMenu);
    foilTable->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout;
    layout->addWidget(foilTable);
    setLayout(layout);
    // Pressed comes on mouse down, so the current foil changes before the button is released.
    connect(foilTable, &QTableView::pressed, this, &QAFoil::OnFoilClicked);
    connect(foilTable, &QTableView::customContextMenuRequested, this, &QAFoil::OnFoilTableCtxMenu);

    // Columns 0 to 5 hold name and geometry, 6 to 8 the trailing-edge flap, 9 to 11 the
    // leading-edge flap, 12 to 14 the check cells and 15 the line style. These numbers appear as
    // literals in the fill, click and toggle methods, so a moved column must be changed in all of
    // them. The ten rows are provisional: FillFoilTable sets the real count.
    foilModel = new QStandardItemModel(10, ColumnCount);
    const QString degree = QString::fromUtf8("\u00b0");
    const QStringList headers = {tr("Name"),       tr("Thickness (%)"),          tr("at (%)"),
                                 tr("Camber (%)"), tr("at (%)"),                 tr("Points"),
                                 tr("TE Flap (") + degree + ")", tr("TE XHinge"), tr("TE YHinge"),
                                 tr("LE Flap (") + degree + ")", tr("LE XHinge"), tr("LE YHinge"),
                                 tr("Show"),       tr("Points"),                 tr("Centerline"),
                                 tr("Style")};
    for (int c = 0; c < ColumnCount; ++c) foilModel->setHeaderData(c, Qt::Horizontal, headers[c], Qt::EditRole);
    foilTable->setModel(foilModel);
    foilTable->setWindowTitle(tr("Foils"));
    foilTable->horizontalHeader()->setStretchLastSection(true);

    foilDelegate = new FoilTableDelegate;
    foilDelegate->owner = this;
    foilTable->setItemDelegate(foilDelegate);
    foilDelegate->SetPrecision(precision);
    foilDelegate->blankEmptyCells = true;

    // The leading-edge flap columns start hidden; OnColumnWidths hides them again.
    foilTable->setColumnHidden(9, true);
    foilTable->setColumnHidden(10, true);
    foilTable->setColumnHidden(11, true);
    // Each column as wide as its header and cells need, at any size of the window.
    KeepColumnsFitted(foilTable);
}

void QAFoil::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

// Returns the table to its default columns: the leading-edge flap columns are hidden whatever was
// set before, and the rest are refitted. It does not bring back other hidden columns.
void QAFoil::OnColumnWidths()
{
    foilTable->setColumnHidden(9, true);
    foilTable->setColumnHidden(10, true);
    foilTable->setColumnHidden(11, true);
    FitColumns(foilTable);
}

// Does nothing while no drawing widget is set.
void QAFoil::UpdateView()
{
    if (twoDWidget) twoDWidget->update();
}

void QAFoil::showStatus(const QString &text)
{
    if (mainFrame) mainFrame->ShowStatusMessage(text);
}

// The order matters: the spline foil is brought into range before its values are shown, and the
// rows must exist before the current foil can be found among them. SetControls comes last because
// it reads the current foil.
void QAFoil::RefreshModule()
{
    SanitizeSplineFoil();
    FillFoilTable();
    SelectFoil(CurFoil());
    SetControls();
}

void QAFoil::SanitizeSplineFoil()
{
    SplineFoil &sf = *splineFoil();
    // The counts are limited to 2..151 first, so that a curve recomputed below already uses the
    // limited count.
    sf.upper.outputCount = DesignLimits::ClampOutputCount(sf.upper.outputCount);
    sf.lower.outputCount = DesignLimits::ClampOutputCount(sf.lower.outputCount);
    // A symmetric foil read with sides of unequal counts: the lower side is the upper one's
    // mirror, so that every edit can mirror point for point.
    if (sf.symmetric && sf.lower.controlPoints.size() != sf.upper.controlPoints.size()) {
        // The copied control points make the old knots and curve stale; the knots are rebuilt
        // first, then the curve, as in RestoreUndo.
        sf.lower.CopySymmetric(sf.upper);
        sf.lower.ComputeKnots();
        sf.lower.ComputeCurve();
    }
    sf.ComputeGeometry();
}

// A check cell: user-checkable and enabled only. The item is kept from one fill to the next,
// so that a drag, which refills the table at every move, makes no new items.
static void setCheck(QStandardItemModel *model, int row, int column, bool checked)
{
    QStandardItem *item = model->item(row, column);
    if (!item) {
        item = new QStandardItem;
        model->setItem(row, column, item);
    }
    // Flags and state are written only when they differ, so that a refill without changes does not
    // notify the view.
    if (item->flags() != (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled))
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    const int state = checked ? Qt::Checked : Qt::Unchecked;
    // A missing state converts to 0, the same number as Qt::Unchecked. Without the validity test a
    // new unchecked cell would never receive a state, and no box would be drawn.
    if (item->data(Qt::CheckStateRole).toInt() != state || !item->data(Qt::CheckStateRole).isValid())
        item->setData(state, Qt::CheckStateRole);
}

// Rewrites the whole table from the data: row 0 from the spline foil, row r from foil r - 1. It
// changes neither the current foil nor the actions, so callers that need those follow it with
// SelectFoil and SetControls.
void QAFoil::FillFoilTable()
{
    const int n = FoilCount();
    // One more than the foils, for the spline row. Rows that remain keep their items, which is
    // what lets setCheck reuse them.
    foilModel->setRowCount(n + 1);
    const SplineFoil &sf = *splineFoil();
    auto set = [this](int row, int column, const QVariant &v) {
        foilModel->setData(foilModel->index(row, column), v, Qt::EditRole);
    };
    // Row 0 has no flap cells: clear what a foil row may have left there.
    for (int c = 0; c < 12; ++c) set(0, c, QVariant());
    set(0, 0, tr("Spline foil"));
    set(0, 1, sf.maxThickness);
    set(0, 2, sf.xThickness);
    set(0, 3, sf.maxCamber);
    set(0, 4, sf.xCamber);
    set(0, 5, sf.upper.outputCount + sf.lower.outputCount);
    setCheck(foilModel, 0, 12, sf.visible);
    setCheck(foilModel, 0, 13, sf.showOutPoints);
    setCheck(foilModel, 0, 14, sf.showMidLine);
    for (int r = 1; r <= n; ++r) FillFoilRow(r);
}

// The row must lie in 1..FoilCount, as foil row - 1 is read without a check. Hinge positions are
// divided by 100 for display, so a stored 75 appears as 0.75.
void QAFoil::FillFoilRow(int row)
{
    const Foil *f = foils().at(row - 1);
    auto set = [this, row](int column, const QVariant &v) {
        const QModelIndex index = foilModel->index(row, column);
        // Cells that already show the value are skipped, so a refill during a drag touches only
        // what changed.
        if (index.data(Qt::EditRole) != v) foilModel->setData(index, v, Qt::EditRole);
    };
    set(0, f->name);
    set(1, f->maxThickness);
    set(2, f->maxThicknessX);
    set(3, f->maxCamber);
    set(4, f->maxCamberX);
    set(5, f->n);
    // A row shows only its own foil's flaps: cells of a foil without the flap are emptied.
    set(6, f->teFlap ? QVariant(f->teFlapAngle) : QVariant());
    set(7, f->teFlap ? QVariant(f->teXHinge / 100.0) : QVariant());
    set(8, f->teFlap ? QVariant(f->teYHinge / 100.0) : QVariant());
    set(9, f->leFlap ? QVariant(f->leFlapAngle) : QVariant());
    set(10, f->leFlap ? QVariant(f->leXHinge / 100.0) : QVariant());
    set(11, f->leFlap ? QVariant(f->leYHinge / 100.0) : QVariant());
    setCheck(foilModel, row, 12, f->visible);
    setCheck(foilModel, row, 13, f->showPoints);
    setCheck(foilModel, row, 14, f->showCenterLine);
}

// Finds the row by the name shown in it, so the table must be filled with current names first.
// Null selects the spline row. The foil becomes the current one even if no row carries its name.
// The actions are not updated here; SetControls does that.
Foil *QAFoil::SelectFoil(Foil *foil)
{
    if (foil) {
        for (int r = 0; r < foilModel->rowCount(); ++r) {
            if (foilModel->index(r, 0).data(Qt::EditRole).toString() == foil->name) {
                foilTable->selectRow(r);
                break;
            }
        }
    } else {
        foilTable->selectRow(0);
    }
    SetCurFoil(foil);
    return foil;
}

// Goes by the name shown, not by position, so a table that has not been refilled cannot yield a
// different foil that moved into that place. Row 0, an invalid index and a name that is gone all
// give null.
static Foil *foilOfRow(const QStandardItemModel *model, const QList<Foil *> *foils, int row)
{
    if (!foils || row < 1) return nullptr;
    const QString name = model->index(row, 0).data(Qt::EditRole).toString();
    for (Foil *f : *foils)
        if (f->name == name) return f;
    return nullptr;
}

void QAFoil::OnFoilClicked(const QModelIndex &index)
{
    const int row = index.row();
    // Rows past the last foil are ignored. An invalid index has row -1, matches neither branch
    // below and keeps the current foil.
    if (row > FoilCount()) return;
    if (row == 0)
        SetCurFoil(nullptr);
    else if (row > 0)
        SetCurFoil(foilOfRow(foilModel, &foils(), row));
    // Column 15 is the line style. The current foil has to be set by now, because OnFoilStyle
    // edits whatever is current.
    if (index.column() == 15) OnFoilStyle();
    SetControls();
}

// Gives the line of a table row, found by position. For a row outside the table's range the three
// references are left untouched, so the caller must set them beforehand.
void QAFoil::RowLineStyle(int row, QColor &color, int &style, int &width) const
{
    if (row == 0) {
        color = splineFoil()->color;
        style = splineFoil()->style;
        width = splineFoil()->width;
    } else if (row > 0 && row <= FoilCount()) {
        const Foil *f = foils().at(row - 1);
        color = f->color;
        style = f->style;
        width = f->width;
    }
}

// Makes the clicked row current and flips the flag behind columns 12 to 14 in the foil itself, not
// in the check cell. Other columns flip nothing but still change the selection.
void QAFoil::ToggleFoilDisplayFlag(const QModelIndex &index)
{
    const int row = index.row();
    if (row > FoilCount()) return;
    const int column = index.column();
    if (row > 0) {
        Foil *f = foilOfRow(foilModel, &foils(), row);
        SetCurFoil(f);
        if (!f) return; // a stale row: no foil of that name any more
        // Any click on a foil row is a change of the project, whatever the column.
        EditIn(ProjectOf(mainFrame), f, [column](Foil &foil) {
            if (column == 12) foil.visible = !foil.visible;
            else if (column == 13) foil.showPoints = !foil.showPoints;
            else if (column == 14) foil.showCenterLine = !foil.showCenterLine;
        });
    } else {
        // Row 0 means the splines, so no foil stays current.
        SetCurFoil(nullptr);
        if (column == 12) splineFoil()->visible = !splineFoil()->visible;
        else if (column == 13) splineFoil()->showOutPoints = !splineFoil()->showOutPoints;
        else if (column == 14) splineFoil()->showMidLine = !splineFoil()->showMidLine;
    }
    SetControls();
    UpdateView();
}

QString QAFoil::SplinesMenuHint()
{
    return tr("The Splines menu acts on the splines: select their row, the first of the foil table, to use it");
}

// Derives every state from whether a foil is current: foil actions need one, spline actions need
// none. Call it after each change of the current foil.
void QAFoil::SetControls()
{
    if (!mainFrame) return;
    ModuleHost &m = *mainFrame;
    const bool hasFoil = CurFoil() != nullptr;
    // Each action is tested for null, so this may run before the menus have filled the pointers.
    for (QAction *a : {afDeleteAct, afRenameAct, afExportCurFoilAct, afShowCurFoilAct, afHideCurFoilAct,
                       afDerotateAct, afNormalizeAct, afRefineGlobalAct, afRefineLocalAct,
                       afEditCoordsAct, afScaleFoilAct, afSetTEGapAct, afSetLERadiusAct, afSetFlapAct,
                       afInterpolateAct})
        if (a) a->setEnabled(hasFoil);
    if (afSplinesMenu) {
        // Greyed out, the menu says why and how to get it back.
        const QString hint = hasFoil ? SplinesMenuHint() : QString();
        // Read before the menu is changed, so the status message appears only when the menu goes
        // from enabled to greyed out, not at every click from one foil to another.
        const bool wasEnabled = afSplinesMenu->isEnabled();
        afSplinesMenu->setEnabled(!hasFoil);
        afSplinesMenu->menuAction()->setToolTip(hint);
        afSplinesMenu->menuAction()->setStatusTip(hint);
        if (hasFoil && wasEnabled) m.ShowStatusMessage(hint);
    }
    if (afInsertCtrlPtAct) afInsertCtrlPtAct->setEnabled(!hasFoil);
    if (afRemoveCtrlPtAct) afRemoveCtrlPtAct->setEnabled(!hasFoil);
    if (afShowLegendAct) afShowLegendAct->setChecked(showLegend);
}

// Opens at the cursor, in screen coordinates as exec expects; the signal's own point is relative
// to the table and is not used.
void QAFoil::OnFoilTableCtxMenu(const QPoint &)
{
    if (afFoilActionsMenu) afFoilActionsMenu->exec(QCursor::pos());
}

// Acts on the current foil, or on the splines when there is none. The pointer is taken once,
// before the picker opens, so the line shown and the line changed belong to the same foil.
void QAFoil::OnFoilStyle()
{
    LinePickerDlg dlg(this);
    Foil *foil = CurFoil();
    if (foil)
        dlg.InitDialog(foil->style, foil->width, foil->color);
    else
        dlg.InitDialog(splineFoil()->style, splineFoil()->width, splineFoil()->color);
    // Cancelling returns before an edit is opened, so nothing is changed or repainted.
    if (dlg.exec() != QDialog::Accepted) return;
    if (foil) {
        EditIn(ProjectOf(mainFrame), foil, [&dlg](Foil &f) {
            f.style = dlg.GetStyle();
            f.width = dlg.GetWidth();
            f.color = dlg.GetColor();
        });
    } else {
        splineFoil()->SetCurveParams(dlg.GetStyle(), dlg.GetWidth(), dlg.GetColor());
    }
    UpdateView();
}

// The shared step of the four show and hide commands. It neither refills the table nor repaints,
// so a loop over all foils can do both once at the end.
void QAFoil::ShowFoil(Foil *foil, bool show)
{
    EditIn(ProjectOf(mainFrame), foil, [show](Foil &f) { f.visible = show; });
}

void QAFoil::OnShowCurrentFoil()
{
    ShowFoil(CurFoil(), true);
    UpdateView();
}

void QAFoil::OnHideCurrentFoil()
{
    ShowFoil(CurFoil(), false);
    UpdateView();
}

void QAFoil::OnShowAllFoils()
{
    // Each foil is its own edit; the table and the drawing are then refreshed once, however many
    // foils there are.
    for (Foil *f : foils()) ShowFoil(f, true);
    FillFoilTable();
    UpdateView();
}

void QAFoil::OnHideAllFoils()
{
    for (Foil *f : foils()) ShowFoil(f, false);
    FillFoilTable();
    UpdateView();
}

void QAFoil::OnRenameFoil()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!CurFoil() || !mainFrame) return;
    // The table is refilled before the selection because SelectFoil compares names: against the
    // old rows, the new name would find no match.
    mainFrame->RenameFoil(CurFoil());
    FillFoilTable();
    SelectFoil(CurFoil());
}

void QAFoil::OnDelete()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!CurFoil() || !mainFrame) return;
    // The old current foil must not be used after this call. The returned foil replaces it as the
    // current one through SelectFoil, and null moves the selection to the spline row.
    Foil *next = mainFrame->DeleteFoil(CurFoil(), true);
    FillFoilTable();
    SelectFoil(next);
    SetControls();
    UpdateView();
}

// Undo history

void QAFoil::CaptureSplines() { undo.Capture(*splineFoil()); }

void QAFoil::PushUndo() { undo.Push(); }

// Puts the history's current entry back into the spline foil. Only control points are imported, so
// each side's knots, then its curve, and finally the foil's geometry must be computed again before
// the table and the drawing can show the shape.
void QAFoil::RestoreUndo()
{
    SplineFoil &sf = *splineFoil();
    sf.ImportCtrlPoints(undo.Current());
    sf.lower.ComputeKnots();
    sf.lower.ComputeCurve();
    sf.upper.ComputeKnots();
    sf.upper.ComputeCurve();
    sf.ComputeGeometry();
    FillFoilTable();
    UpdateView();
}

// Here and in OnRedo the splines are restored only when the history reports a step, so nothing is
// recomputed otherwise.
void QAFoil::OnUndo()
{
    if (undo.Undo(*splineFoil())) RestoreUndo();
}

void QAFoil::OnRedo()
{
    if (undo.Redo()) RestoreUndo();
}

// Starts a fresh history: the old one is cleared before the present splines are captured and
// pushed, which makes them the first entry.
void QAFoil::OnSplines()
{
    undo.Clear();
    CaptureSplines();
    PushUndo();
    FillFoilTable();
    UpdateView();
}

// Asks only when the splines have been modified. Yes alone goes on; No, Cancel and closing the box
// all keep them.
void QAFoil::OnNewSplines()
{
    if (splineFoil()->modified) {
        const auto answer = QMessageBox::question(this, tr("Question"), tr("Discard changes to Splines ?"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes) return;
    }
    EditSplines([](SplineFoil &sf) { sf.Reset(); });
    CaptureSplines();
    PushUndo();
    undo.Clear();
    FillFoilTable();
    UpdateView();
}

// Refuses counts the output arrays cannot hold: 151 passes and 152 does not. The upper side is
// tested first and a failure returns at once, so at most one box appears.
bool QAFoil::OutputCountsFit()
{
    const SplineFoil &sf = *splineFoil();
    const int max = DesignLimits::MaxOutputPoints;
    if (sf.upper.outputCount > max) {
        QMessageBox::warning(this, tr("Warning"), tr("Too many output points on upper surface\n Max =%1").arg(max));
        return false;
    }
    if (sf.lower.outputCount > max) {
        QMessageBox::warning(this, tr("Warning"), tr("Too many output points on lower surface\n Max =%1").arg(max));
        return false;
    }
    return true;
}

void QAFoil::OnStoreSplines()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    const SplineFoil &sf = *splineFoil();
    // Tested before the foil is allocated, so that an early return leaves nothing to free.
    if (!OutputCountsFit() || !mainFrame) return;
    auto *foil = new Foil;
    sf.StoreToFoil(foil);
    foil->InitGeometry();
    foil->color = mainFrame->GetUnusedColor(Project::FoilColor);
    foil->style = 0;
    foil->width = 1;
    foil->showPoints = false;
    // The name is left empty when the foil is handed over.
    foil->name.clear();
    // Only the returned pointer is used from here on, since it says which foil was kept. A null
    // result makes SelectFoil choose the spline row.
    Foil *stored = mainFrame->StoreNewFoil(foil);
    FillFoilTable();
    SelectFoil(stored);
    SetControls();
    UpdateView();
}

// Settings

void QAFoil::SaveSettings(QSettings &settings)
{
    // Each key written here is read back under the same name in LoadSettings. A key renamed on one
    // side alone makes that setting fall back to its default at the next start.
    settings.beginGroup("DirectDesign");
    const char *gridNames[4] = {"XMaj", "YMaj", "XMin", "YMin"};
    for (int i = 0; i < 4; ++i) settings.setValue(QString("%1Grid").arg(gridNames[i]), grid[i].shown);
    settings.setValue("XMajStyle", grid[0].style);
    settings.setValue("YMajStyle", grid[1].style);
    settings.setValue("XMajWidth", grid[0].width);
    settings.setValue("YMajWidth", grid[1].width);
    settings.setValue("XMinStyle", grid[2].style);
    settings.setValue("YMinStyle", grid[3].style);
    settings.setValue("XMinWidth", grid[2].width);
    settings.setValue("YMinWidth", grid[3].width);
    for (int i = 0; i < 4; ++i) settings.setValue(QString("%1Unit").arg(gridNames[i]), grid[i].unit);
    // A colour takes three keys, such as XMajColorRed, XMajColorGreen and XMajColorBlue; readColor
    // puts them together again.
    auto color = [&settings](const QString &key, const QColor &c) {
        settings.setValue(key + "Red", c.red());
        settings.setValue(key + "Green", c.green());
        settings.setValue(key + "Blue", c.blue());
    };
    for (int i = 0; i < 4; ++i) color(QString("%1Color").arg(gridNames[i]), grid[i].color);
    settings.setValue("NeutralLine", neutralLine);
    settings.setValue("NeutralStyle", neutralStyle);
    settings.setValue("NeutralWidth", neutralWidth);
    color("NeutralColor", neutralColor);
    settings.setValue("SFStyle", splineFoil()->style);
    settings.setValue("SFWidth", splineFoil()->width);
    color("SFColor", splineFoil()->color);
    settings.setValue("SFVisible", splineFoil()->visible);
    settings.setValue("SFOutPoints", splineFoil()->showOutPoints);
    settings.setValue("SFCenterLine", splineFoil()->showMidLine);
    settings.setValue("LowerRes", splineFoil()->lower.outputCount);
    settings.setValue("UpperRes", splineFoil()->upper.outputCount);
    settings.setValue("LECircle", showLECircle);
    settings.setValue("Scale", showScale);
    settings.setValue("Legend", showLegend);
    for (int c = 0; c < ColumnCount; ++c) settings.setValue(QString("Column_%1").arg(c), foilTable->columnWidth(c));
    // Hidden flags are stored beside the widths because a hidden column reports a width of 0.
    for (int c = 0; c < ColumnCount; ++c)
        settings.setValue(QString("Column_%1_hidden").arg(c), foilTable->isColumnHidden(c));
    settings.endGroup();
}

// A missing component takes the fallback's own value. Text that is not a number, or a component
// outside 0..255 such as 300, discards the stored colour and gives the whole fallback.
static QColor readColor(QSettings &settings, const QString &key, const QColor &fallback)
{
    bool okR = false, okG = false, okB = false;
    const int r = settings.value(key + "Red", fallback.red()).toInt(&okR);
    const int g = settings.value(key + "Green", fallback.green()).toInt(&okG);
    const int b = settings.value(key + "Blue", fallback.blue()).toInt(&okB);
    const QColor c(r, g, b);
    return okR && okG && okB && c.isValid() ? c : fallback;
}

// Restores what SaveSettings wrote, limiting values on the way in because the file may hold
// anything. The table must exist already, as its column widths and hidden flags are set here.
// Nothing is repainted.
void QAFoil::LoadSettings(QSettings &settings)
{
    settings.beginGroup("DirectDesign");
    const char *gridNames[4] = {"XMaj", "YMaj", "XMin", "YMin"};
    for (int i = 0; i < 4; ++i) {
        GridLine &g = grid[i];
        const QString n = gridNames[i];
        g.shown = settings.value(n + "Grid", false).toBool();
        // The present style serves both as the default for a missing key and as the fallback for a
        // bad index, so a stored 7 changes nothing.
        g.style = DesignLimits::ClampStyle(settings.value(n + "Style", g.style).toInt(), g.style);
        // Widths are clamped, not replaced: 0 becomes 1 and 50 becomes 20.
        g.width = DesignLimits::ClampWidth(settings.value(n + "Width", g.width).toInt());
        g.unit = settings.value(n + "Unit", i < 2 ? 0.05 : 0.01).toDouble();
        g.color = readColor(settings, n + "Color", g.color);
    }
    // Units that would make the grid loops run away never reach the painter.
    DesignLimits::SanitizeGridUnits(grid[0].unit, grid[2].unit);
    // The Y pair is checked apart from the X pair. A stored major of 0.01 with a minor of 0.05
    // puts both back to 0.05 and 0.01, while a usable X pair stays.
    DesignLimits::SanitizeGridUnits(grid[1].unit, grid[3].unit);

    neutralLine = settings.value("NeutralLine", false).toBool();
    neutralStyle = DesignLimits::ClampStyle(settings.value("NeutralStyle", neutralStyle).toInt(), 3);
    neutralWidth = DesignLimits::ClampWidth(settings.value("NeutralWidth", neutralWidth).toInt());
    neutralColor = readColor(settings, "NeutralColor", neutralColor);

    // Unlike the grid lines, a bad style index here becomes solid (0), not the present style.
    const int sfStyle = DesignLimits::ClampStyle(settings.value("SFStyle", splineFoil()->style).toInt(), 0);
    const int sfWidth = DesignLimits::ClampWidth(settings.value("SFWidth", splineFoil()->width).toInt());
    splineFoil()->SetCurveParams(sfStyle, sfWidth, readColor(settings, "SFColor", splineFoil()->color));
    splineFoil()->visible = settings.value("SFVisible", false).toBool();
    splineFoil()->showOutPoints = settings.value("SFOutPoints", false).toBool();
    splineFoil()->showMidLine = settings.value("SFCenterLine", false).toBool();
    // Read as a double so that the limit is applied before any conversion to int: a stored 500
    // gives 151, and text that is not a number reads as 0 and gives 2.
    splineFoil()->lower.outputCount = DesignLimits::ClampOutputCount(settings.value("LowerRes", 79).toDouble());
    splineFoil()->upper.outputCount = DesignLimits::ClampOutputCount(settings.value("UpperRes", 79).toDouble());
    // The curves are computed after the new counts are set, since the count fixes how many points
    // each side gives; the geometry comes after both curves.
    splineFoil()->upper.ComputeCurve();
    splineFoil()->lower.ComputeCurve();
    splineFoil()->ComputeGeometry();

    showLECircle = settings.value("LECircle", false).toBool();
    showScale = settings.value("Scale", false).toBool();
    showLegend = settings.value("Legend", false).toBool();
    for (int c = 0; c < ColumnCount; ++c) {
        const int w = settings.value(QString("Column_%1").arg(c), 40).toInt();
        // A width outside 1..9999 becomes 40. That includes the 0 stored for a hidden column, so
        // it has a width if it is shown later.
        foilTable->setColumnWidth(c, w > 0 && w < 10000 ? w : 40);
        // Only hides: a false flag does not show a column that SetupLayout has already hidden.
        if (settings.value(QString("Column_%1_hidden").arg(c), false).toBool()) foilTable->setColumnHidden(c, true);
    }
    FitColumns(foilTable); // no stored width may cut a header
    settings.endGroup();
}
