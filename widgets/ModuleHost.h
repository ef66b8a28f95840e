#pragma once
// What the modules (foil analysis, foil design, inverse design, wing and plane) ask of the main
// window: the project, the current foil, the save state, the selection boxes, display
// preferences and units, the reference graph style, and the actions, menus and buttons the
// window builds for each module and the module keeps in step with its state. Modules hold a
// pointer to this interface, never to the window itself, so that the window depends on the
// modules and not the reverse.

#include "core/OutputSettings.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>

class Foil;
class Plane;
class Polar;
class Plane;
class Project;
class Wing;
class QGraph;
class QAction;
class QComboBox;
class QDockWidget;
class QMenu;
class QRadioButton;
class QToolButton;
class QWidget;
class QString;

class ModuleHost : public OutputSettings
{
public:
    virtual ~ModuleHost() = default;

    // The current foil, shared by the three foil modules.
    static Foil *curFoil;

    // The window itself, the parent of the modules' dialogs.
    virtual QWidget *Window() = 0;
    virtual Project *GetProject() = 0;
    // The style the display settings give every graph.
    virtual QGraph *RefGraph() = 0;

    virtual void SetSaveState(bool saved) = 0;
    virtual void UpdateView() = 0;
    virtual void UpdateFoilCombo() = 0;
    virtual void UpdatePolarCombo() = 0;
    virtual void UpdateOppCombo() = 0;
    // The wing and plane boxes, and a plane's deletion with its results (resultsOnly keeps the
    // plane and empties its polars). Nothing without a window.
    virtual void UpdateUFOCombo() {}
    virtual void UpdateWPolarCombo() {}
    virtual void UpdateWOppCombo() {}
    virtual void DeletePlane(Plane *, bool = false) {}
    // Shows the central page (2-D or 3-D view) the current module and view need.
    virtual void SelectCentralPage() {}
    // The project's name as the status bar shows it ("*" while unsaved); empty without a window.
    virtual QString ProjectName() const;

    // The window's forms of the store operations: they keep the current objects and the
    // selection boxes in step (and DeleteFoil asks first when ask is set).
    virtual Polar *AddPolar(Polar *polar) = 0;
    virtual Foil *DeleteFoil(Foil *foil, bool ask = true) = 0;
    virtual QColor GetUnusedColor(int kind) = 0;
    // Foils made by the modules' commands: StoreNewFoil asks for a free name (or leave to
    // overwrite) and makes the foil current, null when the user cancels (the foil is freed);
    // AddFoil replaces a foil of the same name without asking; RenameFoil asks the new name.
    // Without a window (tests' stand-in hosts) there is no project: a foil given is freed.
    virtual Foil *StoreNewFoil(Foil *foil);
    virtual void AddFoil(Foil *foil);
    virtual void RenameFoil(Foil *) {}
    virtual Foil *GetFoil(const QString &name) const;
    virtual void SetCurrentFoil(Foil *foil) { curFoil = foil; }
    // Opens the log file with the desktop's viewer, where there is one.
    virtual void OnLogFile() {}
    // Whether a forward wheel turn zooms out rather than in.
    virtual bool ReverseZoom() const { return false; }
    // The wing and plane module's other needs of the window: a lone wing's deletion (as
    // DeletePlane), the log file and a status-bar message.
    virtual void DeleteWing(Wing *, bool = false) {}
    virtual void OpenLogFile() {}
    virtual void ShowStatusMessage(const QString &) {}

    QList<QColor> colorList;
    QFont textFont;
    QColor textColor;
    QColor backgroundColor;
    QPoint dlgPos;
    // Where the file dialogs start; the imports and exports move it to the folder they used.
    QString lastDirectory;

    // The display units, version label and export format are the OutputSettings base's: the
    // window hands this one set to the data classes' text outputs and to the dialogs.

    QDockWidget *scalesDock = nullptr;
    QDockWidget *stabDock = nullptr;

    // Foil analysis
    QAction *xdOpPointsAct = nullptr, *xdPolarsAct = nullptr, *xdCpGraphSettingsAct = nullptr;
    QAction *xdPolarFilterAct = nullptr, *xdAllPolarGraphsSettingAct = nullptr;
    QAction *xdResetAllPolarGraphsScalesAct = nullptr, *xdGraphSettingsAct = nullptr;
    QAction *xdResetGraphLegendAct = nullptr, *xdTwoPolarGraphsAct = nullptr, *xdAllPolarGraphsAct = nullptr;
    QAction *xdSinglePolarGraphAct[5] = {};
    QAction *xdHighlightOppAct = nullptr, *xdDeleteCurFoilAct = nullptr, *xdRenameCurFoilAct = nullptr;
    QAction *xdExportCurFoilAct = nullptr, *xdCurFoilStyleAct = nullptr, *xdDeleteFoilPolarsAct = nullptr;
    QAction *xdShowFoilPolarsOnlyAct = nullptr, *xdShowFoilPolarsAct = nullptr, *xdHideFoilPolarsAct = nullptr;
    QAction *xdSavePolarsAct = nullptr, *xdHidePolarOppsAct = nullptr, *xdShowPolarOppsAct = nullptr;
    QAction *xdDeletePolarOppsAct = nullptr, *xdExportPolarOppsAct = nullptr, *xdHideFoilOppsAct = nullptr;
    QAction *xdShowFoilOppsAct = nullptr, *xdDeleteFoilOppsAct = nullptr, *xdDefinePolarAct = nullptr;
    QAction *xdBatchAct = nullptr, *xdMultiThreadedBatchAct = nullptr, *xdDeleteCurPolarAct = nullptr;
    QAction *xdResetCurPolarAct = nullptr, *xdEditCurPolarAct = nullptr, *xdExportCurPolarAct = nullptr;
    QAction *xdExportAllPolarsAct = nullptr, *xdStyleAct = nullptr, *xdManageFoilsAct = nullptr;
    QAction *xdRenamePolarAct = nullptr, *xdShowPanelsAct = nullptr, *xdResetFoilScaleAct = nullptr;
    QAction *xdShowInviscidAct = nullptr, *xdShowNeutralLineAct = nullptr, *xdShowAllPolarsAct = nullptr;
    QAction *xdHideAllPolarsAct = nullptr, *xdCurOppOnlyAct = nullptr, *xdShowAllOppsAct = nullptr;
    QAction *xdHideAllOppsAct = nullptr, *xdExportCurOppAct = nullptr, *xdDeleteCurOppAct = nullptr;
    QAction *xdResetXFoilAct = nullptr, *xdXFoilAdvancedAct = nullptr, *xdDerotateAct = nullptr;
    QAction *xdNormalizeAct = nullptr, *xdRefineLocalAct = nullptr, *xdRefineGlobalAct = nullptr;
    QAction *xdEditCoordsAct = nullptr, *xdScaleFoilAct = nullptr, *xdSetTEGapAct = nullptr;
    QAction *xdSetLERadiusAct = nullptr, *xdSetFlapAct = nullptr, *xdInterpolateAct = nullptr;
    QAction *xdNacaAct = nullptr, *xdDuplicateFoilAct = nullptr, *xdCpVarAct = nullptr, *xdQVarAct = nullptr;
    QAction *xdExportCurXFoilResAct = nullptr, *xdCtPlotAct = nullptr, *xdDbPlotAct = nullptr;
    QAction *xdDtPlotAct = nullptr, *xdRtLPlotAct = nullptr, *xdRtPlotAct = nullptr, *xdNPlotAct = nullptr;
    QAction *xdCdPlotAct = nullptr, *xdCfPlotAct = nullptr, *xdUePlotAct = nullptr, *xdHPlotAct = nullptr;
    QAction *xdImportXFoilPolarAct = nullptr;

    QMenu *xdViewMenu = nullptr, *xdFoilMenu = nullptr, *xdCurFoilMenu = nullptr, *xdDesignMenu = nullptr;
    QMenu *xdAnalysisMenu = nullptr, *xdPolarMenu = nullptr, *xdCurPolarMenu = nullptr;
    QMenu *xdPolarGraphsMenu = nullptr, *xdOppMenu = nullptr, *xdCurOppMenu = nullptr;
    QMenu *xdCpGraphMenu = nullptr, *xdCurXFoilResMenu = nullptr;
    QMenu *xdOppCtxMenu = nullptr, *xdOppCtxCurOppMenu = nullptr;
    QMenu *xdPolarCtxMenu = nullptr, *xdPolarCtxCurGraphMenu = nullptr;
    QToolButton *xdOppViewBtn = nullptr, *xdPolarViewBtn = nullptr;
    QComboBox *foilCombo = nullptr, *polarCombo = nullptr, *oppCombo = nullptr;

    // Wing and plane
    QAction *wOppViewAct = nullptr, *wPolarViewAct = nullptr, *wTimeViewAct = nullptr;
    QAction *wRootLocusAct = nullptr, *w3DViewAct = nullptr, *wCpViewAct = nullptr, *w3DPrefsAct = nullptr;
    QAction *wPolarFilterAct = nullptr, *w3DScalesAct = nullptr, *w3DLightAct = nullptr;
    QAction *wNewWingAct = nullptr, *wHalfWingAct = nullptr, *wNewPlaneAct = nullptr, *wEditUFOAct = nullptr;
    QAction *wRenameCurUFOAct = nullptr, *wNewBodyAct = nullptr, *wEditCurBodyAct = nullptr;
    QAction *wExportBodyDefAct = nullptr, *wExportBodyGeomAct = nullptr, *wImportBodyAct = nullptr;
    QAction *wManageBodiesAct = nullptr, *wExportAVLAct = nullptr, *wExportCurWOppAct = nullptr;
    QAction *wResetWOppLegendAct = nullptr, *wResetWPlrLegendAct = nullptr, *wResetWingScaleAct = nullptr;
    QAction *wScaleWingAct = nullptr, *wManageUFOsAct = nullptr, *wImportWPolarAct = nullptr;
    QAction *wInertiaAct = nullptr, *wCurWOppOnlyAct = nullptr, *wShowAllWOppsAct = nullptr;
    QAction *wHideAllWOppsAct = nullptr, *wDeleteAllWOppsAct = nullptr, *wShowAllWPlrOppsAct = nullptr;
    QAction *wHideAllWPlrOppsAct = nullptr, *wDeleteAllWPlrOppsAct = nullptr, *wShowEllipticAct = nullptr;
    QAction *wShowXCmRefAct = nullptr, *wStabCurveAct = nullptr, *wFinCurveAct = nullptr;
    QAction *wWing2CurveAct = nullptr, *wDefineWPolarAct = nullptr, *wEditCurWPolarAct = nullptr;
    QAction *wDefineStabPolarAct = nullptr, *wGraphSettingsAct = nullptr, *wTwoGraphsAct = nullptr;
    QAction *wFourGraphsAct = nullptr;
    QAction *wSingleGraphAct[4] = {};
    QAction *wHighlightWOppAct = nullptr, *wResetWingGraphScaleAct = nullptr;
    QAction *wAllWingGraphScalesAct = nullptr, *wAllWPolarGraphScalesAct = nullptr;
    QAction *wAllWingGraphSettingsAct = nullptr, *wAllWPolarGraphSettingsAct = nullptr;
    QAction *wHideUFOWPolarsAct = nullptr, *wShowUFOWPolarsOnlyAct = nullptr, *wShowUFOWPolarsAct = nullptr;
    QAction *wDeleteUFOWPolarsAct = nullptr, *wHideAllWPolarsAct = nullptr, *wShowAllWPolarsAct = nullptr;
    QAction *wHideUFOWOppsAct = nullptr, *wShowUFOWOppsAct = nullptr, *wDeleteUFOWOppsAct = nullptr;
    QAction *wDeleteCurUFOAct = nullptr, *wDuplicateCurUFOAct = nullptr, *wSaveUFOAsProjectAct = nullptr;
    QAction *wRenameCurWPolarAct = nullptr, *wExportCurWPolarAct = nullptr, *wResetCurWPolarAct = nullptr;
    QAction *wDeleteCurWPolarAct = nullptr, *wDeleteCurWOppAct = nullptr, *wAdvancedSettingsAct = nullptr;

    QMenu *wViewMenu = nullptr, *wWingPlaneMenu = nullptr, *wCurUFOMenu = nullptr, *wBodyMenu = nullptr;
    QMenu *wCurBodyMenu = nullptr, *wPolarMenu = nullptr, *wCurPolarMenu = nullptr;
    QMenu *wPolarGraphsMenu = nullptr, *wOppMenu = nullptr, *wCurOppMenu = nullptr;
    QMenu *wOppGraphsMenu = nullptr, *wAnalysisMenu = nullptr;
    QMenu *wOppCtxMenu = nullptr, *wOppCtxCurGraphMenu = nullptr, *wCpCtxMenu = nullptr;
    QMenu *wTimeCtxMenu = nullptr, *wPolarCtxMenu = nullptr, *wPolarCtxCurGraphMenu = nullptr;
    QMenu *w3DCtxMenu = nullptr, *wStab3DCtxMenu = nullptr;
    QToolButton *w3DViewBtn = nullptr, *wPolarViewBtn = nullptr, *wOppViewBtn = nullptr;
    QToolButton *wCpViewBtn = nullptr, *wTimeViewBtn = nullptr, *wRootLocusBtn = nullptr;
    QComboBox *ufoCombo = nullptr, *wpolarCombo = nullptr, *woppCombo = nullptr;

    // Foil design
    QAction *afGridAct = nullptr, *afStoreSplinesAct = nullptr, *afSplineParamsAct = nullptr;
    QAction *afExportSplinesAct = nullptr, *afNewSplinesAct = nullptr, *afInsertCtrlPtAct = nullptr;
    QAction *afRemoveCtrlPtAct = nullptr, *afResetXScaleAct = nullptr, *afResetScalesAct = nullptr;
    QAction *afUndoAct = nullptr, *afRedoAct = nullptr, *afShowAllFoilsAct = nullptr;
    QAction *afHideAllFoilsAct = nullptr, *afDeleteAct = nullptr, *afRenameAct = nullptr;
    QAction *afExportCurFoilAct = nullptr, *afShowCurFoilAct = nullptr, *afHideCurFoilAct = nullptr;
    QAction *afResetYScaleAct = nullptr, *afZoomInAct = nullptr, *afZoomLessAct = nullptr;
    QAction *afZoomYOnlyAct = nullptr, *afDerotateAct = nullptr, *afNormalizeAct = nullptr;
    QAction *afRefineGlobalAct = nullptr, *afRefineLocalAct = nullptr, *afEditCoordsAct = nullptr;
    QAction *afScaleFoilAct = nullptr, *afSetTEGapAct = nullptr, *afSetLERadiusAct = nullptr;
    QAction *afLECircleAct = nullptr, *afShowLegendAct = nullptr, *afSetFlapAct = nullptr;
    QAction *afInterpolateAct = nullptr, *afNacaAct = nullptr, *afTableColumnsAct = nullptr;
    QAction *afColumnWidthsAct = nullptr, *afLoadImageAct = nullptr, *afClearImageAct = nullptr;

    QMenu *afViewMenu = nullptr, *afFoilMenu = nullptr, *afSplinesMenu = nullptr;
    QMenu *afCtxMenu = nullptr, *afFoilActionsMenu = nullptr;
    QToolButton *afZoomInBtn = nullptr, *afZoomYBtn = nullptr;

    // Inverse design
    QAction *xiStoreFoilAct = nullptr, *xiExtractFoilAct = nullptr, *xiStylesAct = nullptr;
    QAction *xiResetFoilScaleAct = nullptr, *xiInsertCtrlPtAct = nullptr, *xiRemoveCtrlPtAct = nullptr;
    QAction *xiQInitialAct = nullptr, *xiQSpecAct = nullptr, *xiQViscAct = nullptr;
    QAction *xiQPointsAct = nullptr, *xiQReflectedAct = nullptr, *xiGraphSettingsAct = nullptr;
    QAction *xiZoomInAct = nullptr, *xiZoomXAct = nullptr, *xiZoomYAct = nullptr;

    QMenu *xiViewMenu = nullptr, *xiFoilMenu = nullptr, *xiCtxMenu = nullptr;
    QRadioButton *xiFullInverseBtn = nullptr, *xiMixedInverseBtn = nullptr;
    QToolButton *xiZoomInBtn = nullptr, *xiZoomXBtn = nullptr, *xiZoomYBtn = nullptr;
};
