// The foil geometry commands of the foil analysis module: each copies the current foil into
// the working foil, runs a dialog that previews on it and stores the result as a new foil;
// normalising changes the current foil itself.
#include "foilanalysis/QXDirect.h"
#include "widgets/DialogPlacement.h"

#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "widgets/CAddDlg.h"
#include "widgets/FlapDlg.h"
#include "widgets/FoilCoordDlg.h"
#include "widgets/FoilGeomDlg.h"
#include "widgets/InterpolateFoilsDlg.h"
#include "widgets/LEDlg.h"
#include "foilanalysis/ManageFoilsDlg.h"
#include "widgets/NacaFoilDlg.h"
#include "widgets/TEGapDlg.h"
#include "widgets/TwoDPanelDlg.h"
#include "project/ProjectEdit.h"
#include "widgets/ModuleHost.h"
#include "xfoil/FoilReshape.h"
#include "xfoil/XFoil.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cmath>
#include <functional>

namespace {

// Looks the text up in the translation context QXDirect, so free functions and lambdas here find
// the same entries; text without a translation comes back unchanged.
QString trf(const char *text) { return QCoreApplication::translate("QXDirect", text); }


// Without a host the message is dropped silently, so callers need no check of their own.
void showStatus(QXDirect &xd, const QString &text)
{
    if (xd.Host()) xd.Host()->ShowStatusMessage(text);
}

} // namespace

// Builds the result from the working foil as the dialog left it, on the heap; the caller passes
// the pointer on to the frame for storing. It must therefore run before anything calls
// CopyToBufferFoil, which would replace the edited geometry.
Foil *QXDirect::newFoilFrom(StoredStyle look) const
{
    auto *foil = new Foil;
    foil->CopyFrom(bufferFoil);
    foil->color = mainFrame->GetUnusedColor(Project::FoilColor);
    foil->style = look.style;
    foil->width = 1;
    foil->showPoints = look.points;
    return foil;
}

// Shared course of the dialogs that edit the current foil: save the display state, preview, then
// store or roll back, and restore the display. Callers must have checked that a current foil
// exists. The init callback lets each command prepare its concrete dialog at the right moment,
// after the fields below are filled in.
void QXDirect::runFoilDialog(FoilModDlg &dlg, DialogView view, StoredStyle look, const std::function<void()> &init)
{
    Foil *current = CurFoil();
    OpPoint *savedOpp = curOpp;
    // No operating point is current while the dialog runs; savedOpp brings it back on both ways
    // out.
    curOpp = nullptr;
    BuildOppCurves(nullptr);

    const bool savedBL = boundaryLayer, savedPressure = pressure, savedPanels = showPanels;
    // Geometry is the one view that leaves the boundary layer and pressure displays as they are.
    // Coordinates, for example, switches both off, leaves the polar view and shows the panels.
    const bool hides = view != DialogView::Geometry;
    if (hides) {
        boundaryLayer = false;
        pressure = false;
    }
    if (view == DialogView::Hidden || view == DialogView::HiddenPanels) {
        if (polarView)
            OnOpPoints();
    } else {
        polarView = false;
    }
    if (view == DialogView::HiddenPanels || view == DialogView::Coordinates)
        showPanels = true;
    UpdateView();

    dlg.Solver = xfoil;
    // The frame keeps one position for the dialogs of these commands, so each opens where the
    // previous one was left.
    DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.BufferFoil = &bufferFoil;
    dlg.MemFoil = current;
    dlg.AnalysisModule = this;
    dlg.DesignModule = nullptr;
    // Runs after Solver, BufferFoil and MemFoil are set, so that the preparation can already use
    // them.
    init();
    const int result = dlg.exec();
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);

    if (result == QDialog::Accepted) {
        ModuleHost::BoxBatch boxBatch(mainFrame);
        Foil *foil = newFoilFrom(look);
        // Put back before storing: restoring it afterwards would overwrite an operating point
        // chosen while the new foil is stored.
        curOpp = savedOpp;
        // A refused name leaves no current foil and stores nothing: the boxes choose one.
        if (!mainFrame->StoreNewFoil(foil)) {
            CopyToBufferFoil();
            mainFrame->UpdateFoilCombo();
        }
    } else {
        // On cancel the preview is undone: the working foil is copied again from the current foil,
        // and the solver, which the dialog shared, is loaded with that foil.
        curOpp = savedOpp;
        CopyToBufferFoil();
        xfoil->LoadFoil(CurFoil());
    }

    if (hides) {
        boundaryLayer = savedBL;
        pressure = savedPressure;
    }
    // Must stay the same condition as the one that switched the panels on; otherwise they would
    // remain shown or lose a choice of the user.
    if (view == DialogView::HiddenPanels || view == DialogView::Coordinates)
        showPanels = savedPanels;
    UpdateView();
}


void QXDirect::OnPanels()
{
    if (!CurFoil())
        return;
    StopAnimation();
    TwoDPanelDlg dlg(dialogParent());
    // The stored foil keeps its points visible, unlike the results of the other commands here.
    runFoilDialog(dlg, DialogView::HiddenPanels, {0, true}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnCadd()
{
    StopAnimation();
    if (!CurFoil())
        return;
    CAddDlg dlg(dialogParent());
    // Style 1 sets this result apart from the other commands, which store style 0.
    runFoilDialog(dlg, DialogView::HiddenPanels, {1, false}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnFoilGeom()
{
    if (!CurFoil())
        return;
    StopAnimation();
    FoilGeomDlg dlg(dialogParent());
    runFoilDialog(dlg, DialogView::Geometry, {0, false}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnSetLERadius()
{
    if (!CurFoil())
        return;
    StopAnimation();
    LEDlg dlg(dialogParent());
    runFoilDialog(dlg, DialogView::Hidden, {0, false}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnSetTEGap()
{
    if (!CurFoil())
        return;
    StopAnimation();
    TEGapDlg dlg(dialogParent());
    runFoilDialog(dlg, DialogView::Hidden, {0, false}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnSetFlap()
{
    if (!CurFoil())
        return;
    StopAnimation();
    FlapDlg dlg(dialogParent());
    runFoilDialog(dlg, DialogView::Hidden, {0, false}, [&dlg] { dlg.InitDialog(); });
}

// Flaps are baked into the working foil before the dialog opens. The current foil keeps its flaps,
// and cancelling copies it back over the baked contour.
void QXDirect::OnFoilCoordinates()
{
    if (!CurFoil())
        return;
    StopAnimation();
    // The table shows and edits the deflected contour. A flapped foil is edited as that
    // contour without flaps, so that the stored foil is what the table showed and its flap is
    // not applied a second time.
    if (FoilReshape::HasFlap(bufferFoil))
        FoilReshape::BakeFlaps(bufferFoil);
    FoilCoordDlg dlg(dialogParent());
    runFoilDialog(dlg, DialogView::Coordinates, {0, false}, [&dlg] { dlg.InitDialog(); });
    // The working foil outlives the dialog, so the row marked there is cleared; -1 is no point
    // index.
    bufferFoil.highlightedPoint = -1;
}

// Edits the current foil in place, so no new foil is stored and no name is asked for.
void QXDirect::OnNormalizeFoil()
{
    Foil *foil = CurFoil();
    if (!foil)
        return;
    StopAnimation();
    if (!FoilReshape::HasChord(*foil)) {
        showStatus(*this, trf("The foil has no chord: it has not been normalized"));
        return;
    }
    // Filled by the lambda when EditIn runs it, which is why the message is put together
    // afterwards.
    double chord = 0.0;
    const auto normalize = [&chord](Foil &f) {
        chord = f.NormalizeGeometry();
        f.InitGeometry();
    };
    EditIn(project(), foil, normalize);
    // Solver and working foil still hold the old geometry and are both refreshed from the changed
    // foil.
    xfoil->LoadFoil(foil);
    CopyToBufferFoil();
    // Width 7 with three decimals: a chord of 0.25 appears as 0.250 with two leading blanks.
    const QString text = trf("The foil has been normalized from %1  to 1.000").arg(chord, 7, 'f', 3);
    showStatus(*this, text);
    UpdateView();
}

void QXDirect::OnDerotateFoil()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    Foil *foil = CurFoil();
    if (!foil)
        return;
    StopAnimation();
    if (!FoilReshape::HasChord(*foil)) {
        showStatus(*this, trf("The foil has no chord: it has not been de-rotated"));
        return;
    }
    // Rotates a copy of the current foil, so the original stays as it is and a failure costs
    // nothing but the copy.
    auto *copy = new Foil;
    copy->CopyFrom(*foil);
    const double angle = copy->DeRotate();
    // An angle that is not finite means no usable result; the copy has not been handed over yet
    // and is deleted here.
    if (!std::isfinite(angle)) {
        delete copy;
        showStatus(*this, trf("The foil has no chord line: it has not been de-rotated"));
        return;
    }
    showStatus(*this, trf("The foil has been de-rotated by %1 degrees").arg(angle, 6, 'f', 3));
    copy->style = 0;
    copy->width = 1;
    copy->showPoints = false;
    copy->color = mainFrame->GetUnusedColor(Project::FoilColor);
    // A null result means that nothing was stored, so the working foil and the boxes are brought
    // in line with whichever foil is current now.
    if (!mainFrame->StoreNewFoil(copy)) {
        CopyToBufferFoil();
        mainFrame->UpdateFoilCombo();
    }
    boxBatch.End();
    // A change also when the name question was cancelled.
    if (Project *project = this->project()) project->CountAsChanged(ProjectChange::Foils);
    UpdateView();
}

void QXDirect::OnInterpolateFoils()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    // Interpolation needs two foils to mix; with one or none the command ends before any display
    // state is touched.
    if (!project() || foils().size() < 2) {
        QMessageBox::warning(dialogParent(), trf("Warning"), trf("At least two foils are required"));
        return;
    }
    StopAnimation();
    const bool savedPressure = pressure, savedBL = boundaryLayer;
    pressure = false;
    boundaryLayer = false;
    OnOpPoints();

    InterpolateFoilsDlg dlg(dialogParent());
    dlg.Solver = xfoil;
    DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.OwnerFrame = mainFrame;
    // The dialog gets the address of the project's own list, not a copy.
    dlg.FoilList = &foils();
    dlg.BufferFoil = &bufferFoil;
    dlg.AnalysisModule = this;
    dlg.DesignModule = nullptr;
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        Foil *foil = newFoilFrom({0, false});
        // The copied working foil does not carry the name entered in the dialog, so it is set
        // before storing.
        foil->name = dlg.NewFoilName;
        if (!mainFrame->StoreNewFoil(foil)) {
            CopyToBufferFoil();
            mainFrame->UpdateFoilCombo();
        }
    } else {
        CopyToBufferFoil();
        xfoil->LoadFoil(CurFoil());
    }
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    // Restored after both outcomes, and before UpdateView so that the redraw already uses the old
    // settings.
    pressure = savedPressure;
    boundaryLayer = savedBL;
    boxBatch.End();
    UpdateView();
}

// Needs no current foil, since the shape is generated. The current foil and operating point are
// set aside during the dialog and come back on cancel; on acceptance the new foil is selected
// instead.
void QXDirect::OnNacaFoils()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    StopAnimation();
    polarView = false;
    Foil *savedFoil = CurFoil();
    OpPoint *savedOpp = curOpp;
    SetCurFoil(nullptr);
    curOpp = nullptr;
    BuildOppCurves();
    UpdateView();

    NacaFoilDlg dlg(dialogParent());
    dlg.Solver = xfoil;
    DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.BufferFoil = &bufferFoil;
    dlg.AnalysisModule = this;
    dlg.DesignModule = nullptr;
    if (dlg.exec() == QDialog::Accepted) {
        Foil *foil = newFoilFrom({0, false});
        foil->name = FoilReshape::NacaName(NacaFoilDlg::NacaNumber);
        curOpp = savedOpp;
        Foil *stored = nullptr;
        // A free name is added directly. A name already in the project, as when the same number is
        // generated twice, goes through StoreNewFoil, which can return null.
        if (mainFrame->GetProject()->GetFoil(foil->name)) {
            stored = mainFrame->StoreNewFoil(foil);
        } else {
            mainFrame->AddFoil(foil);
            stored = foil;
        }
        SelectFoil(stored);
        // Without a stored foil the module chose another one: only the boxes learn of it.
        if (!stored) mainFrame->UpdateFoilCombo();
        // A change also when the name question was cancelled.
        if (Project *project = this->project()) project->CountAsChanged(ProjectChange::Foils);
    } else {
        // The saved foil has to be current again first, because the copy and the solver load below
        // both start from the current foil.
        SetCurFoil(savedFoil);
        curOpp = savedOpp;
        CopyToBufferFoil();
        xfoil->LoadFoil(CurFoil());
    }
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    boxBatch.End();
    UpdateControls();
    UpdateView();
}

void QXDirect::OnManageFoils()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    ManageFoilsDlg dlg(dialogParent());
    DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
    dlg.OwnerFrame = mainFrame;
    // Without a current foil the dialog starts with an empty name.
    dlg.InitDialog(CurFoil() ? CurFoil()->name : QString());
    dlg.exec();
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    // The selected foil becomes current; the project counts as changed however the dialog closed.
    SelectFoil(dlg.SelectedFoil);
    mainFrame->UpdateFoilCombo();
    if (Project *project = this->project()) project->CountAsChanged(ProjectChange::Foils);
    UpdateControls();
    UpdateView();
}
