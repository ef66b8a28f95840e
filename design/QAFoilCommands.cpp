// The foil design module's commands on project foils: the geometry dialogs of the foil
// analysis module run on a grey preview copy, NACA sections, de-rotation and normalisation,
// the exports, the background image and the option dialogs.
#include "design/AFoilOptionDlgs.h"
#include "design/DesignLimits.h"
#include "design/QAFoil.h"
#include "design/SplineCtrlsDlg.h"
#include "widgets/DialogPlacement.h"

#include "widgets/CAddDlg.h"
#include "widgets/FlapDlg.h"
#include "widgets/FoilCoordDlg.h"
#include "widgets/FoilGeomDlg.h"
#include "widgets/InterpolateFoilsDlg.h"
#include "widgets/LEDlg.h"
#include "widgets/NacaFoilDlg.h"
#include "widgets/TEGapDlg.h"
#include "widgets/TableColumns.h"
#include "widgets/TwoDPanelDlg.h"
#include "core/FileWriter.h"
#include "project/BackgroundImage.h"
#include "project/FoilDatFile.h"
#include "project/ProjectEdit.h"
#include "widgets/ModuleHost.h"
#include "xfoil/FoilReshape.h"
#include "xfoil/XFoil.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>

#include <cmath>

// When fileNameAsker is set it answers instead of both dialogs, so a command that asks through
// here can run without opening a window. Otherwise saving uses the export dialog's question and
// loading uses Qt's, which returns an empty string on cancel.
QString QAFoil::askFile(bool save, const QString &caption, const QString &start, const QString &filter)
{
    if (fileNameAsker) return fileNameAsker(save, caption, start, filter);
    return save ? ExportDialog::Ask(this, caption, start, filter) : QFileDialog::getOpenFileName(this, caption, start, filter);
}

// The file question goes back through askFile, so fileNameAsker answers for exports too. Without a
// main frame the request carries a null directory pointer.
QString QAFoil::exportFile(ExportKind kind, const QString &start, const ExportDialog::Writer &writer)
{
    ExportDialog::Request request{kind, start, mainFrame ? &mainFrame->lastDirectory : nullptr};
    request.asker = [this](const QString &caption, const QString &from, const QString &filters, QString *) {
        return askFile(true, caption, from, filters);
    };
    return ExportDialog::Export(this, request, writer);
}

// CurFoil() is dereferenced unchecked, so callers must return first when no foil is selected. The
// display fields are set after CopyFrom, so the preview keeps its own look whatever the copy
// brought along.
void QAFoil::prepareBufferFoil(bool showPoints)
{
    bufferFoil.CopyFrom(*CurFoil());
    bufferFoil.name = CurFoil()->name;
    bufferFoil.visible = true;
    bufferFoil.color = QColor(160, 160, 160);
    bufferFoil.style = 1;
    bufferFoil.width = 1;
    bufferFoil.showPoints = showPoints;
    UpdateView();
}

// Turns the preview into a heap-allocated foil that belongs to the caller until it is handed to
// StoreNewFoil. mainFrame must be set, because the unused colour comes from it.
Foil *QAFoil::newFoilFromBuffer(int style, bool showPoints)
{
    auto *foil = new Foil;
    foil->CopyFrom(bufferFoil);
    foil->visible = true;
    foil->color = mainFrame->GetUnusedColor(Project::FoilColor);
    foil->style = style;
    foil->width = 1;
    foil->showPoints = showPoints;
    return foil;
}

// The previews ran on the analysis module's solver: it takes back the current foil, so that
// the next analysis runs on the foil that module shows.
static void giveSolverBack(XFoil *xfoil, Foil *current, bool clearName)
{
    if (!xfoil) return;
    // A current foil takes precedence over clearName. With neither, the solver stays as the
    // preview left it.
    if (current)
        xfoil->LoadFoil(current);
    else if (clearName)
        xfoil->foilName.clear();
}

// Common end of the commands that work on the buffer foil. Callers pass a null result after a
// cancel, because a foil passed with accepted false would be neither stored nor deleted here.
bool QAFoil::finishCommand(bool accepted, Foil *result, bool clearSolverName)
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    Foil *stored = nullptr;
    if (accepted && result) {
        // From here on the pointer returned by StoreNewFoil counts, not result. If it is null the
        // function returns false even though the dialog was accepted.
        stored = mainFrame->StoreNewFoil(result);
        FillFoilTable();
        SelectFoil(stored);
    } else {
        FillFoilTable();
        SelectFoil(CurFoil());
    }
    giveSolverBack(xfoil, CurFoil(), !accepted && clearSolverName);
    // giveSolverBack clears the name only when there is no current foil. After a cancel with
    // clearSolverName it is cleared here as well, even if the current foil has just been loaded,
    // so this must come after that call.
    if (!accepted && clearSolverName && xfoil) xfoil->foilName.clear();
    // PaintFoils draws the buffer foil as long as it is visible, so the flag is dropped before the
    // last UpdateView.
    bufferFoil.visible = false;
    SetControls();
    UpdateView();
    return stored != nullptr;
}

// Works for dialog types that have all the members assigned below; others fail to compile. The
// dialog edits bufferFoil through the pointer, so after acceptance the caller takes the result
// from bufferFoil and not from dlg.
template <class Dlg>
bool QAFoil::runOn(Dlg &dlg, Foil *current)
{
    dlg.Solver = xfoil;
    dlg.BufferFoil = &bufferFoil;
    dlg.MemFoil = current;
    dlg.AnalysisModule = nullptr;
    dlg.DesignModule = this;
    DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.InitDialog();
    const bool accepted = dlg.exec() == QDialog::Accepted;
    // The position is kept after a cancel too, so the next dialog opens where this one was left.
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    return accepted;
}

// Generates one slot per dialog. Arguments are pasted in as text, so an invocation may name the
// local currentPoints; the void cast avoids an unused-variable warning in the slots that don't. On
// cancel result stays null, as finishCommand expects.
#define AFOIL_DIALOG_COMMAND(Slot, Dlg, bufferPoints, resultPoints, clearName, parent)                \
    void QAFoil::Slot()                                                                                \
    {                                                                                                  \
        Foil *current = CurFoil();                                                           \
        if (!current || !mainFrame) return;                                                            \
        const bool currentPoints = current->showPoints;                                                \
        (void)currentPoints;                                                                           \
        prepareBufferFoil(bufferPoints);                                                               \
        Dlg dlg(parent);                                                                               \
        const bool accepted = runOn(dlg, current);                                              \
        Foil *result = accepted ? newFoilFromBuffer(0, resultPoints) : nullptr;                        \
        finishCommand(accepted, result, clearName);                                                    \
    }

// After the slot and the dialog come the points flag of the preview, the points flag of the stored
// foil, whether a cancel clears the solver's foil name, and the dialog's parent. Only the flap
// command passes currentPoints, so its result shows points exactly when the edited foil did.
AFOIL_DIALOG_COMMAND(OnAFoilSetLERadius, LEDlg, false, false, false, this)
AFOIL_DIALOG_COMMAND(OnAFoilSetTEGap, TEGapDlg, false, false, false, this)
AFOIL_DIALOG_COMMAND(OnAFoilFoilGeom, FoilGeomDlg, true, false, false, this)
AFOIL_DIALOG_COMMAND(OnAFoilPanels, TwoDPanelDlg, true, false, false, nullptr)
AFOIL_DIALOG_COMMAND(OnAFoilSetFlap, FlapDlg, currentPoints, currentPoints, true, this)
AFOIL_DIALOG_COMMAND(OnAFoilCadd, CAddDlg, true, false, true, this)

void QAFoil::OnAFoilFoilCoordinates()
{
    Foil *current = CurFoil();
    if (!current || !mainFrame) return;
    prepareBufferFoil(true);
    // The table edits the contour as drawn: a flapped foil is edited without its flaps, so that
    // the stored foil is what the table showed.
    if (FoilReshape::HasFlap(bufferFoil)) FoilReshape::BakeFlaps(bufferFoil);
    FoilCoordDlg dlg(this);
    const bool accepted = runOn(dlg, current);
    Foil *result = nullptr;
    if (accepted) {
        result = newFoilFromBuffer(0, false);
        // The row highlighted during editing must not stay marked on the stored foil.
        result->highlightedPoint = -1;
    }
    finishCommand(accepted, result, true);
}

void QAFoil::OnAFoilInterpolateFoils()
{
    if (!mainFrame) return;
    if (foils().size() < 2) {
        QMessageBox::warning(this, tr("Warning"), tr("At least two foils are required"));
        return;
    }
    Foil *current = CurFoil();
    // The preview starts as a copy of the current foil, so two foils in the project are not
    // enough: one must also be selected.
    if (!current) {
        SelectFoil(nullptr);
        return;
    }
    prepareBufferFoil(false);
    InterpolateFoilsDlg dlg(this);
    // runOn does not fit here, because this dialog takes the foil list and the main frame instead
    // of a single MemFoil.
    dlg.Solver = xfoil;
    dlg.BufferFoil = &bufferFoil;
    dlg.FoilList = &foils();
    dlg.OwnerFrame = mainFrame;
    dlg.AnalysisModule = nullptr;
    dlg.DesignModule = this;
    DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.InitDialog();
    const bool accepted = dlg.exec() == QDialog::Accepted;
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    Foil *result = nullptr;
    if (accepted) {
        result = newFoilFromBuffer(0, false);
        // The name is set before finishCommand, so the foil is stored under the name given in the
        // dialog.
        result->name = dlg.NewFoilName;
    }
    finishCommand(accepted, result, false);
}

void QAFoil::OnAFoilNacaFoils()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!mainFrame) return;
    // current may be null: the preview starts from the built-in symmetric section, so no foil
    // needs to be selected. It is kept only to restore the selection after a cancel.
    Foil *current = CurFoil();
    bufferFoil.SetBuiltInSymmetricFoil();
    bufferFoil.showPoints = true;
    bufferFoil.visible = true;
    bufferFoil.name = "Naca xxxx";
    bufferFoil.color = QColor(160, 160, 160);
    bufferFoil.style = 1;
    bufferFoil.width = 1;
    UpdateView();

    NacaFoilDlg dlg(this);
    dlg.Solver = xfoil;
    dlg.BufferFoil = &bufferFoil;
    dlg.AnalysisModule = nullptr;
    dlg.DesignModule = this;
    DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    if (accepted) {
        Foil *foil = newFoilFromBuffer(0, false);
        // NacaNumber is a static member of the dialog class, read once the dialog has closed. The
        // name replaces the preview's placeholder before the foil is stored.
        foil->name = FoilReshape::NacaName(NacaFoilDlg::NacaNumber);
        Foil *stored = mainFrame->StoreNewFoil(foil);
        FillFoilTable();
        SelectFoil(stored);
        giveSolverBack(xfoil, CurFoil(), false);
    } else {
        FillFoilTable();
        if (current) SelectFoil(current);
        giveSolverBack(xfoil, CurFoil(), true);
        if (xfoil) xfoil->foilName.clear();
    }
    bufferFoil.visible = false;
    SetControls();
    UpdateView();
}

void QAFoil::OnAFoilDerotateFoil()
{
    Foil *current = CurFoil();
    if (!current || !mainFrame) return;
    if (!FoilReshape::HasChord(*current)) {
        showStatus(tr("The foil has no chord: it has not been de-rotated"));
        return;
    }
    prepareBufferFoil(current->showPoints);
    const double angle = bufferFoil.DeRotate();
    // A non-finite angle ends the command before anything is stored. The preview is hidden by hand
    // because finishCommand, which normally does so, is not reached.
    if (!std::isfinite(angle)) {
        bufferFoil.visible = false;
        showStatus(tr("The foil has no chord line: it has not been de-rotated"));
        UpdateView();
        return;
    }
    showStatus(tr("Foil has been de-rotated by %1 degrees").arg(angle, 6, 'f', 3));
    Foil *foil = newFoilFromBuffer(0, bufferFoil.showPoints);
    // There is no dialog, so the command counts as accepted. The rotation was applied to the
    // buffer copy, and the result is stored as a new foil beside the current one.
    finishCommand(true, foil, false);
}

// Unlike the de-rotation, this changes the selected project foil in place and creates no new one.
void QAFoil::OnAFoilNormalizeFoil()
{
    Foil *foil = CurFoil();
    if (!foil || !mainFrame) return;
    if (!FoilReshape::HasChord(*foil)) {
        showStatus(tr("The foil has no chord: it has not been normalized"));
        return;
    }
    double chord = 0.0;
    // The foil itself changed: the project must be saved again and the table show it.
    EditIn(ProjectOf(mainFrame), foil, [&chord](Foil &f) {
        // NormalizeGeometry returns the chord before scaling, which the status message reports.
        // InitGeometry follows so that it works from the scaled contour.
        chord = f.NormalizeGeometry();
        f.InitGeometry();
    });
    FillFoilTable();
    SelectFoil(foil);
    // The solver is reloaded because the foil's geometry has just changed under it.
    giveSolverBack(xfoil, CurFoil(), false);
    showStatus(tr("Foil has been normalized from %1  to 1.000").arg(chord, 7, 'f', 3));
    UpdateView();
}

void QAFoil::OnExportSplinesToFile()
{
    SplineFoil &sf = *splineFoil();
    sf.upper.selected = sf.lower.selected = Spline::NoPoint;
    // The export stops before asking for a file when the output point counts do not fit.
    if (!OutputCountsFit()) return;
    const QString start = mainFrame ? mainFrame->lastDirectory : QString();
    // The writer captures locals by reference, so it has to run before this method returns.
    exportFile(ExportKind::SplineFoil, start, ExportDialog::TextWriter([&](QTextStream &out, const QString &) {
                   out << tr("Spline Foil") << "\n";
                   sf.ExportToText(out);
               }));
}

void QAFoil::OnExportCurFoil()
{
    Foil *foil = CurFoil();
    if (!foil) return;
    const QString dir = mainFrame ? mainFrame->lastDirectory : QString();
    exportFile(ExportKind::Foil, FoilDatFile::ProposedPath(dir, foil->name),
               [foil](const QString &path, QString &message) { return FoilDatFile::Write(*foil, path, message); });
}

// Returns whether the image could be read. On failure the reader's message goes to the status line
// and display is switched off, while backImage keeps its previous pixmap.
bool QAFoil::LoadBackImage(const QString &path)
{
    QString error;
    const QImage image = BackgroundImage::Read(path, error);
    showBackImage = !image.isNull();
    if (showBackImage) backImage = QPixmap::fromImage(image);
    else showStatus(error);
    UpdateView();
    return showBackImage;
}

void QAFoil::OnLoadBackImage()
{
    const QString start = mainFrame ? mainFrame->lastDirectory : QString();
    const QString path = askFile(false, tr("Open Image File"), start, tr("Image files (*.png *.jpg *.bmp)"));
    // Cancelling the file question also hides an image that was on display.
    if (path.isEmpty()) {
        showBackImage = false;
        UpdateView();
        return;
    }
    LoadBackImage(path);
}

void QAFoil::OnClearBackImage()
{
    showBackImage = false;
    UpdateView();
}

void QAFoil::OnSplineControls()
{
    SplineCtrlsDlg dlg(this);
    dlg.splineFoil = splineFoil();
    dlg.InitDialog();
    SplineFoil saved;
    // The dialog edits the live spline foil through its pointer, so a cancel can only be undone
    // from this copy.
    saved.CopyFrom(*splineFoil());
    if (dlg.exec() == QDialog::Accepted) {
        CaptureSplines();
        PushUndo();
    } else {
        splineFoil()->CopyFrom(saved);
    }
    FillFoilTable();
    UpdateView();
}

void QAFoil::OnGrid()
{
    AFoilGridDlg dlg(this);
    dlg.scaleShown = showScale;
    dlg.neutralShown = neutralLine;
    dlg.neutralStyle = neutralStyle;
    dlg.neutralWidth = neutralWidth;
    dlg.neutralColor = neutralColor;
    // PaintGrids fixes the order of the four entries: 0 is the major grid in x, 1 the major in y,
    // 2 the minor in x and 3 the minor in y. The dialog works on copies, so a cancel leaves the
    // view's settings alone.
    for (int i = 0; i < 4; ++i) {
        dlg.grid[i].shown = grid[i].shown;
        dlg.grid[i].style = grid[i].style;
        dlg.grid[i].width = grid[i].width;
        dlg.grid[i].color = grid[i].color;
        dlg.grid[i].unit = grid[i].unit;
    }
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        showScale = dlg.scaleShown;
        neutralLine = dlg.neutralShown;
        neutralStyle = dlg.neutralStyle;
        neutralWidth = dlg.neutralWidth;
        neutralColor = dlg.neutralColor;
        for (int i = 0; i < 4; ++i) {
            grid[i].shown = dlg.grid[i].shown;
            grid[i].style = dlg.grid[i].style;
            grid[i].width = dlg.grid[i].width;
            grid[i].color = dlg.grid[i].color;
            grid[i].unit = dlg.grid[i].unit;
        }
    }
    UpdateView();
}

void QAFoil::OnAFoilLECircle()
{
    LECircleDlg dlg(this);
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    // The radius is in percent of the chord; PaintGrids divides it by 100.
    dlg.radius = leCircleRadius;
    dlg.show = showLECircle;
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        leCircleRadius = dlg.radius;
        showLECircle = dlg.show;
    }
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    UpdateView();
}

void QAFoil::OnAFoilTableColumns()
{
    AFoilTableDlg dlg(this);
    if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    // The dialog holds shown flags and the table hidden ones, so the value is inverted both here
    // and when it is written back.
    for (int c = 0; c < AFoilTableDlg::Columns; ++c) dlg.shown[c] = !foilTable->isColumnHidden(c);
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted)
    {
        for (int c = 0; c < AFoilTableDlg::Columns; ++c) foilTable->setColumnHidden(c, !dlg.shown[c]);
        FitColumns(foilTable);
    }
    if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
}
