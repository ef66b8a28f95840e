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

QString trf(const char *text) { return QCoreApplication::translate("QXDirect", text); }

// How the operating-point view is prepared while a dialog runs.
enum class DialogView {
    Hidden,       // boundary layer and pressure hidden, operating-point view
    HiddenPanels, // the same, with the panels drawn
    Geometry,     // operating-point view only
    Coordinates   // boundary layer, pressure and polar view cleared without a view switch, panels drawn
};

struct StoredStyle
{
    int style = 0;
    bool points = false;
};

void showStatus(QXDirect &xd, const QString &text)
{
    if (xd.mainFrame) xd.mainFrame->ShowStatusMessage(text);
}

// A new foil made from the working foil, in the style the command gives its results.
Foil *newFoilFrom(QXDirect &xd, StoredStyle look)
{
    auto *foil = new Foil;
    foil->CopyFrom(xd.bufferFoil);
    foil->color = xd.mainFrame->GetUnusedColor(Project::FoilColor);
    foil->style = look.style;
    foil->width = 1;
    foil->showPoints = look.points;
    return foil;
}

// The frame of the commands that work on the current foil: set the current point aside,
// prepare the view, run the dialog on the working foil and store or discard its result.
// Nothing of the foil the dialog was opened on is used after the result has been stored: the
// name prompt may overwrite, and so delete, that foil.
void runFoilDialog(QXDirect &xd, FoilModDlg &dlg, DialogView view, StoredStyle look,
                   const std::function<void()> &init)
{
    Foil *current = xd.CurFoil();
    OpPoint *savedOpp = xd.curOpp;
    xd.curOpp = nullptr;
    xd.BuildOppCurves(nullptr);

    const bool savedBL = xd.boundaryLayer, savedPressure = xd.pressure, savedPanels = xd.showPanels;
    const bool hides = view != DialogView::Geometry;
    if (hides) {
        xd.boundaryLayer = false;
        xd.pressure = false;
    }
    if (view == DialogView::Hidden || view == DialogView::HiddenPanels) {
        if (xd.polarView)
            xd.OnOpPoints();
    } else {
        xd.polarView = false;
    }
    if (view == DialogView::HiddenPanels || view == DialogView::Coordinates)
        xd.showPanels = true;
    xd.UpdateView();

    dlg.Solver = xd.xfoil;
    DialogPlacement::Restore(&dlg, xd.mainFrame->dlgPos);
    dlg.BufferFoil = &xd.bufferFoil;
    dlg.MemFoil = current;
    dlg.AnalysisModule = &xd;
    dlg.DesignModule = nullptr;
    init();
    const int result = dlg.exec();
    xd.mainFrame->dlgPos = DialogPlacement::Position(&dlg);

    if (result == QDialog::Accepted) {
        ModuleHost::BoxBatch boxBatch(xd.mainFrame);
        Foil *foil = newFoilFrom(xd, look);
        xd.curOpp = savedOpp;
        // A refused name leaves no current foil and stores nothing: the boxes choose one.
        if (!xd.mainFrame->StoreNewFoil(foil)) {
            xd.CopyToBufferFoil();
            xd.mainFrame->UpdateFoilCombo();
        }
    } else {
        xd.curOpp = savedOpp;
        xd.CopyToBufferFoil();
        xd.xfoil->LoadFoil(xd.CurFoil());
    }

    if (hides) {
        xd.boundaryLayer = savedBL;
        xd.pressure = savedPressure;
    }
    if (view == DialogView::HiddenPanels || view == DialogView::Coordinates)
        xd.showPanels = savedPanels;
    xd.UpdateView();
}

} // namespace

void QXDirect::OnPanels()
{
    if (!CurFoil())
        return;
    StopAnimation();
    TwoDPanelDlg dlg(dialogParent());
    runFoilDialog(*this, dlg, DialogView::HiddenPanels, {0, true}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnCadd()
{
    StopAnimation();
    if (!CurFoil())
        return;
    CAddDlg dlg(dialogParent());
    runFoilDialog(*this, dlg, DialogView::HiddenPanels, {1, false}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnFoilGeom()
{
    if (!CurFoil())
        return;
    StopAnimation();
    FoilGeomDlg dlg(dialogParent());
    runFoilDialog(*this, dlg, DialogView::Geometry, {0, false}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnSetLERadius()
{
    if (!CurFoil())
        return;
    StopAnimation();
    LEDlg dlg(dialogParent());
    runFoilDialog(*this, dlg, DialogView::Hidden, {0, false}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnSetTEGap()
{
    if (!CurFoil())
        return;
    StopAnimation();
    TEGapDlg dlg(dialogParent());
    runFoilDialog(*this, dlg, DialogView::Hidden, {0, false}, [&dlg] { dlg.InitDialog(); });
}

void QXDirect::OnSetFlap()
{
    if (!CurFoil())
        return;
    StopAnimation();
    FlapDlg dlg(dialogParent());
    runFoilDialog(*this, dlg, DialogView::Hidden, {0, false}, [&dlg] { dlg.InitDialog(); });
}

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
    runFoilDialog(*this, dlg, DialogView::Coordinates, {0, false}, [&dlg] { dlg.InitDialog(); });
    bufferFoil.highlightedPoint = -1;
}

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
    double chord = 0.0;
    const auto normalize = [&chord](Foil &f) {
        chord = f.NormalizeGeometry();
        f.InitGeometry();
    };
    EditIn(ProjectOf(mainFrame), foil, normalize);
    xfoil->LoadFoil(foil);
    CopyToBufferFoil();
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
    auto *copy = new Foil;
    copy->CopyFrom(*foil);
    const double angle = copy->DeRotate();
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
    if (!mainFrame->StoreNewFoil(copy)) {
        CopyToBufferFoil();
        mainFrame->UpdateFoilCombo();
    }
    boxBatch.End();
    // Unsaved also when the name question was cancelled.
    mainFrame->SetSaveState(false);
    UpdateView();
}

void QXDirect::OnInterpolateFoils()
{
    ModuleHost::BoxBatch boxBatch(mainFrame);
    if (!foilArray || foilArray->size() < 2) {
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
    dlg.FoilList = foilArray;
    dlg.BufferFoil = &bufferFoil;
    dlg.AnalysisModule = this;
    dlg.DesignModule = nullptr;
    dlg.InitDialog();
    if (dlg.exec() == QDialog::Accepted) {
        Foil *foil = newFoilFrom(*this, {0, false});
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
    pressure = savedPressure;
    boundaryLayer = savedBL;
    boxBatch.End();
    UpdateView();
}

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
        Foil *foil = newFoilFrom(*this, {0, false});
        foil->name = FoilReshape::NacaName(NacaFoilDlg::NacaNumber);
        curOpp = savedOpp;
        Foil *stored = nullptr;
        if (mainFrame->GetProject()->GetFoil(foil->name)) {
            stored = mainFrame->StoreNewFoil(foil);
        } else {
            mainFrame->AddFoil(foil);
            stored = foil;
        }
        SelectFoil(stored);
        // Without a stored foil the module chose another one: only the boxes learn of it.
        if (!stored) mainFrame->UpdateFoilCombo();
        // Unsaved also when the name question was cancelled.
        mainFrame->SetSaveState(false);
    } else {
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
    dlg.InitDialog(CurFoil() ? CurFoil()->name : QString());
    dlg.exec();
    mainFrame->dlgPos = DialogPlacement::Position(&dlg);
    // The selected foil becomes current; the project counts as changed however the dialog closed.
    SelectFoil(dlg.SelectedFoil);
    mainFrame->UpdateFoilCombo();
    mainFrame->SetSaveState(false);
    UpdateControls();
    UpdateView();
}
