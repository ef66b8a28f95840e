// The foil design module's actions, menus and tool-bar buttons. The window inserts the menus
// into its menu bar and the buttons into the module's tool bar; the module keeps their states
// in step with its own.

#include "design/QAFoil.h"

#include "widgets/ModuleActions.h"

#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

// Builds the module's actions, menus and two tool buttons, then hands them to the window.
// SetupActions must run first: until then the pointers inherited from AFoilUi are null, and
// menus() and FillToolBar() would pass those nulls on. Each call creates a new set and overwrites
// the pointers, so it is meant to run once. The order inside matters too: actions come first, then
// the menus that list them, then the context menu that nests two of those menus. One QAction is
// shared by several menus and the tool bar, so enabling, checking or renaming it once shows
// everywhere.
void QAFoil::SetupActions(const WindowActions &window)
{
    using namespace ModuleActions;
    using K = QKeySequence;
    afGridAct = make(this, &QAFoil::OnGrid, tr("Grid Options"), tr("Define the grid settings for the view"));
    afStoreSplinesAct = make(this, &QAFoil::OnStoreSplines, tr("Store Splines as Foil"),
                             tr("Store the current splines in the foil database"), "OnStoreFoil.png");
    afSplineParamsAct = make(this, &QAFoil::OnSplineControls, tr("Splines Params"),
                             tr("Define parameters for the splines : degree, number of out points"));
    afExportSplinesAct = make(this, &QAFoil::OnExportSplinesToFile, tr("Export Splines To File"),
                              tr("Define parameters for the splines : degree, number of out points"));
    afNewSplinesAct = make(this, &QAFoil::OnNewSplines, tr("New Splines"), tr("Reset the splines"));
    // QMenu shows the text after a tab in its shortcut column. It is only a label: no key sequence
    // is passed here, so the gesture has to be handled by the view's mouse events. The same holds
    // for the other labels with a tab, such as "(F3)" or "(R)".
    afInsertCtrlPtAct = make(this, &QAFoil::OnInsertCtrlPt, tr("Insert Control Point") + "\tShift+Click");
    afRemoveCtrlPtAct = make(this, &QAFoil::OnRemoveCtrlPt, tr("Remove Control Point") + "\tCtrl+Click");
    afResetXScaleAct = make(this, &QAFoil::OnResetXScale, tr("Reset X Scale"),
                            tr("Resets the scale to fit the current screen width"), "OnResetXScale.png");
    afResetScalesAct = make(this, &QAFoil::OnResetScales, tr("Reset Scales") + "\t(R)",
                            tr("Resets the x and y scales to screen size"), "OnResetFoilScale.png");
    // Unlike the tab labels, this passes a real key sequence. Qt maps CTRL to the Command key on
    // macOS, so the shortcut follows the platform there.
    afUndoAct = make(this, &QAFoil::OnUndo, tr("Undo"), tr("Cancels the last modifiction made to the splines"),
                     "OnUndo.png", K(Qt::CTRL | Qt::Key_Z));
    afRedoAct = make(this, &QAFoil::OnRedo, tr("Redo"),
                     tr("Restores the last cancelled modifiction made to the splines"), "OnRedo.png",
                     K(Qt::CTRL | Qt::Key_Y));
    afShowAllFoilsAct = make(this, &QAFoil::OnShowAllFoils, tr("Show All Foils"));
    afHideAllFoilsAct = make(this, &QAFoil::OnHideAllFoils, tr("Hide All Foils"));
    afDeleteAct = make(this, &QAFoil::OnDelete, tr("Delete..."));
    // The empty QString and the nullptr only fill the tip and icon positions, so that F2 lands in
    // the key position.
    afRenameAct = make(this, &QAFoil::OnRenameFoil, tr("Rename..."), QString(), nullptr, K(Qt::Key_F2));
    afExportCurFoilAct = make(this, &QAFoil::OnExportCurFoil, tr("Export..."));
    afShowCurFoilAct = make(this, &QAFoil::OnShowCurrentFoil, tr("Show Current Foil"));
    afHideCurFoilAct = make(this, &QAFoil::OnHideCurrentFoil, tr("Hide Current Foil"));
    afResetYScaleAct = make(this, &QAFoil::OnResetYScale, tr("Reset Y Scale"));
    afZoomInAct = make(this, &QAFoil::OnZoomIn, tr("Zoom in"),
                       tr("Zoom the view by drawing a rectangle in the client area"), "OnZoomIn.png");
    afZoomLessAct = make(this, &QAFoil::OnZoomLess, tr("Zoom Less"), tr("Zoom Less"), "OnZoomLess.png");
    afZoomYOnlyAct = make(this, &QAFoil::OnZoomYOnly, tr("Zoom Y Scale Only"), tr("Zoom Y scale Only"),
                          "OnZoomYScale.png");
    afDerotateAct = make(this, &QAFoil::OnAFoilDerotateFoil, tr("De-rotate the Foil"));
    afNormalizeAct = make(this, &QAFoil::OnAFoilNormalizeFoil, tr("Normalize the Foil"));
    afRefineGlobalAct = make(this, &QAFoil::OnAFoilPanels, tr("Refine Globally") + "\t(F3)");
    afRefineLocalAct = make(this, &QAFoil::OnAFoilCadd, tr("Refine Locally") + "\t(Shift+F3)");
    afEditCoordsAct = make(this, &QAFoil::OnAFoilFoilCoordinates, tr("Edit Foil Coordinates"));
    afScaleFoilAct = make(this, &QAFoil::OnAFoilFoilGeom, tr("Scale camber and thickness") + "\t(F9)");
    afSetTEGapAct = make(this, &QAFoil::OnAFoilSetTEGap, tr("Set T.E. Gap"));
    afSetLERadiusAct = make(this, &QAFoil::OnAFoilSetLERadius, tr("Set L.E. Radius"));
    afLECircleAct = make(this, &QAFoil::OnAFoilLECircle, tr("Show LE Circle"));
    // K() is an empty sequence, meaning no shortcut; it is spelled out because the final true
    // comes after it. This is the one action here that sets that last argument.
    afShowLegendAct = make(this, &QAFoil::OnShowLegend, tr("Show Legend"), QString(), nullptr, K(), true);
    afSetFlapAct = make(this, &QAFoil::OnAFoilSetFlap, tr("Set Flap") + "\t(F10)");
    afInterpolateAct = make(this, &QAFoil::OnAFoilInterpolateFoils, tr("Interpolate Foils") + "\t(F11)");
    afNacaAct = make(this, &QAFoil::OnAFoilNacaFoils, tr("Naca Foils"));
    afTableColumnsAct = make(this, &QAFoil::OnAFoilTableColumns, tr("Set Table Columns"));
    afColumnWidthsAct = make(this, &QAFoil::OnColumnWidths, tr("Reset column widths"));
    afLoadImageAct = make(this, &QAFoil::OnLoadBackImage, tr("Load background image") + "\tCtrl+Shift+I");
    afClearImageAct = make(this, &QAFoil::OnClearBackImage, tr("Clear background image") + "\tCtrl+Shift+I");

    // The menus are children of the window's menuParent, not of this module, so Qt deletes them
    // together with that parent. The module keeps plain pointers to them.
    afViewMenu = new QMenu(tr("&View"), window.menuParent);
    // A nullptr entry marks the break between two groups. The last action belongs to the window
    // and is merely listed here, so its state is not the module's to set.
    fill(afViewMenu, {afShowCurFoilAct, afHideCurFoilAct, afShowAllFoilsAct, afHideAllFoilsAct, nullptr,
                      afZoomInAct, afZoomLessAct, afResetXScaleAct, afResetYScaleAct, afResetScalesAct, nullptr,
                      afShowLegendAct, afLECircleAct, afGridAct, nullptr, afLoadImageAct, afClearImageAct,
                      nullptr, window.saveViewToImageFile});

    // The ampersand picks the mnemonic letter. The three menu-bar menus use V, O and S, so they
    // don't collide with each other; keep that in mind when changing a title.
    afFoilMenu = new QMenu(tr("F&oil"), window.menuParent);
    fill(afFoilMenu, {afRenameAct, afDeleteAct, afExportCurFoilAct, window.duplicateFoil, nullptr,
                      afHideAllFoilsAct, afShowAllFoilsAct, nullptr, afNormalizeAct, afDerotateAct,
                      afRefineLocalAct, afRefineGlobalAct, afEditCoordsAct, afScaleFoilAct, afSetTEGapAct,
                      afSetLERadiusAct, afSetFlapAct, nullptr, afInterpolateAct, afNacaAct, window.manageFoils});

    afSplinesMenu = new QMenu(tr("&Splines"), window.menuParent);
    fill(afSplinesMenu, {afInsertCtrlPtAct, afRemoveCtrlPtAct, nullptr, afUndoAct, afRedoAct, nullptr,
                         afNewSplinesAct, afSplineParamsAct, afStoreSplinesAct, afExportSplinesAct});

    afCtxMenu = new QMenu(tr("Context Menu"), window.menuParent);
    // Nests the same QMenu object that goes into the menu bar, not a copy, so an entry added to
    // the Foil menu also turns up here. The Foil and Splines menus must therefore exist by now.
    afCtxMenu->addMenu(afFoilMenu);
    afCtxMenu->addSeparator();
    afCtxMenu->addMenu(afSplinesMenu);
    // Entries are appended after the two submenus, hence the leading nullptr, which sets them
    // apart from Splines.
    fill(afCtxMenu, {nullptr, afShowAllFoilsAct, afHideAllFoilsAct, nullptr, afResetXScaleAct, afResetYScaleAct,
                     afResetScalesAct, nullptr, afShowLegendAct, afLECircleAct, afGridAct, nullptr,
                     afLoadImageAct, afClearImageAct, nullptr, window.saveViewToImageFile, nullptr,
                     afTableColumnsAct, afColumnWidthsAct});

    // A shorter list for work on one foil: it takes the Foil menu's commands without show/hide
    // all, interpolation, NACA foils and foil management, and adds the table's column commands. A
    // new single-foil command has to be added to both lists.
    afFoilActionsMenu = new QMenu(tr("Foil Actions"), window.menuParent);
    fill(afFoilActionsMenu, {afRenameAct, afDeleteAct, afExportCurFoilAct, window.duplicateFoil, nullptr,
                             afNormalizeAct, afDerotateAct, afRefineLocalAct, afRefineGlobalAct, afEditCoordsAct,
                             afScaleFoilAct, afSetTEGapAct, afSetLERadiusAct, afSetFlapAct, nullptr,
                             afTableColumnsAct, afColumnWidthsAct});

    // These two get buttons of their own, held as members, so the module can reach the button as
    // well as its action. They need the actions made above.
    afZoomYBtn = toolButton(afZoomYOnlyAct);
    afZoomInBtn = toolButton(afZoomInAct);
}

// Returns the menus meant for the menu bar, in display order. The context menu and the foil
// actions menu are left out, as they are not menu-bar menus.
QList<QMenu *> QAFoil::menus() const
{
    return {afViewMenu, afFoilMenu, afSplinesMenu};
}

// Appends to the bar in display order, using only the module's own items, so the window's actions
// are not needed and that parameter stays unnamed.
void QAFoil::FillToolBar(QToolBar *bar, const WindowActions &) const
{
    // QToolBar takes ownership of a widget added this way, so the button can sit in one bar only.
    // For the plain actions below, the bar makes its own buttons and the actions stay with their
    // owner.
    bar->addWidget(afZoomInBtn);
    bar->addAction(afZoomLessAct);
    bar->addAction(afResetScalesAct);
    bar->addAction(afResetXScaleAct);
    bar->addWidget(afZoomYBtn);
    bar->addSeparator();
    bar->addAction(afUndoAct);
    bar->addAction(afRedoAct);
    bar->addSeparator();
    bar->addAction(afStoreSplinesAct);
}
