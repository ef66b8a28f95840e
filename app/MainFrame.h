#pragma once
// The program's one main window: the project's object lists, the program-wide preferences, the
// four module widgets in docks, the 2-D and 3-D views, and every action, menu and tool bar of
// the program (the modules' too; each module keeps their states in step with its own).

#include <QColor>
#include <QAction>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "app/ProjectFile.h"
#include "foil/MainFrameInfo.h"
#include "graph/QGraph.h"

class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QRadioButton;
class RenameDlg;
class DisplaySettingsDlg;
class UnitsDlg;
class QStackedWidget;
class QToolBar;
class QToolButton;

class Foil;
class SplineFoil;
class QDataStream;
class QTextStream;
class Polar;
class OpPoint;
class Plane;
class Wing;
class WPolar;
class WOpp;
class PlaneOpp;
class Body;

class QXDirect;
class QXInverse;
class QVentrix;
class QAFoil;
class StabViewDlg;
class GL3DScales;
class TwoDWidget;
class ThreeDWidget;

class MainFrame : public QMainWindow, public MainFrameInfo
{
    Q_OBJECT
public:
    MainFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainFrame() override;

    // The one main window, created on first use.
    static MainFrame *self();

    // The current foil, shared by the three foil modules.
    static Foil *curFoil;

    // Application ids: the active module.
    enum AppId { NoApp = 0, XFoilAnalysis = 1, DirectDesign = 2, InverseDesign = 3, Miarex = 4 };

    // Opens a project, polar or foil file by its extension; returns the application id of the
    // module that should show it, 0 when nothing was opened.
    int LoadFile(const QString &pathName);

    bool LoadSettings();
    void SelectCentralPage();
    void UpdateView();
    void SetMenus();
    void UpdateFoilCombo();
    void UpdatePolarCombo();
    void UpdateOppCombo();
    void UpdateUFOCombo();
    void UpdateWPolarCombo();
    void UpdateWOppCombo();
    void UpdateRecentFileActions();
    // Selects the operating-point entry of opp (the last matching entry).
    void SelectOpp(OpPoint *opp);

    // The foil object store. The lists own what is added to them; names are compared exactly.
    // Stores the foil in name order, first deleting (silently) a foil of the same name with its
    // polars and operating points; the foil becomes the shared current foil.
    void AddFoil(Foil *foil);
    // Stores the polar in foil-name, type and Reynolds (or angle) order, suffixing " (n)" to a
    // name its foil already uses. Returns the polar, null for null.
    Polar *AddPolar(Polar *polar);
    // Deletes the foil with its polars and operating points, asking first when ask is set.
    // Returns the foil to select next, or null (also when declined).
    Foil *DeleteFoil(Foil *foil, bool ask = true);
    // Deletes the foil analysis module's current operating point.
    void DeleteOpps();
    Foil *GetFoil(const QString &name) const;
    // An empty polar name is replaced by the first entry of the polar box.
    Polar *GetPolar(const QString &foilName, QString &polarName);
    Polar *GetPolar(const QString &foilName, const QString &polarName);
    OpPoint *GetOpp(double value);
    void SetCurrentFoil(Foil *foil);
    // The first colour of the colour list that no object of the kind uses (0 foils, 1 polars,
    // 2 operating points, 4 wing polars, 5 wing operating points, 6 plane operating points).
    QColor GetUnusedColor(int kind);
    void SetSaveState(bool saved);
    // The name as a record stores and reads it back: at most 127 Latin-1 characters, others
    // as '?'. Names are put in this form when they enter the project, so that two names never
    // become one only in the file.
    static QString RecordName(const QString &name);

    // Foil naming: stores a new foil under a free name (asking for one, or for leave to
    // overwrite); null when the user cancels (the foil is then freed).
    Foil *StoreNewFoil(Foil *foil);
    void RenameFoil(Foil *foil);

    // Project files. Streams are set up with ProjectFile::SetUpStream.
    bool SerializeProject(QDataStream &ar, bool storing, int archiveFormat);
    void WriteFoilData(QDataStream &ar, Foil *foil, int archiveFormat);
    Foil *ReadPolarFile(QDataStream &ar);
    Foil *ReadFoilFile(QTextStream &in);
    // Writes the project to path (asking for one when empty); false when nothing was written,
    // in which case an existing file at path is left whole.
    bool SaveProject(QString &path);
    void DeleteProject();
    void SetProjectName(const QString &path);
    void AddRecentFile(const QString &path);
    static QString ShortenFileName(const QString &path);
    void SaveSettings();
    // The foil design module's spline foil, stored with the project.
    SplineFoil *projectSplineFoil() const { return m_splineFoil; }
    // Asked for file names instead of the toolkit's file dialogs when set (tests answer here).
    std::function<QString(bool save, const QString &caption, const QString &start, const QString &filter,
                          QString *selectedFilter)>
        fileNameAsker;
    ProjectFile::Header wpolarHeader;  // the default wing-polar definition a project carries
    QString lastError;                 // why the last read or write failed

public slots:
    void OnAFoil();
    void OnXDirect();
    void OnXInverse();
    void OnVentrix();
    void AboutQt();
    void AboutPlumo();
    void OnCurFoilStyle();
    void OnDuplicateFoil();
    void OnGuidelines();
    void OnExportCurGraph();
    void OnInsertProject();
    void OnNewProject();
    void OnLanguage();
    void OnLoadFile();
    void OnLogFile();
    void OnRenameCurFoil();
    void OnResetCurGraphScales();
    void OnResetSettings();
    void OnRestoreToolbars();
    void OnSaveOptions();
    void OnSaveProjectAs();
    void OnSaveViewToImageFile();
    void OnSelChangeFoil(int index);
    void OnSelChangePolar(int index);
    void OnSelChangeOpp(int index);
    void OnSelChangeUFO(int index);
    void OnSelChangeWOpp(int index);
    void OnSelChangeWPolar(int index);
    void OnSaveProject();
    void OnStyle();
    void OnUnits();
    void OnSaveUFOAsProject();
    void OnPolarProps();
    void OnWOppProps();
    void openRecentFile();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

public:
    QString styleName;
    QString graphExportFilter;
    RenameDlg *renameDlg = nullptr;
    UnitsDlg *unitsDlg = nullptr;

    QXInverse *pXInverse = nullptr;
    QXDirect *pXDirect = nullptr;
    QVentrix *pVentrix = nullptr;
    QAFoil *pAFoil = nullptr;
    StabViewDlg *pStabView = nullptr;
    TwoDWidget *twoDWidget = nullptr;
    QStackedWidget *centralStack = nullptr;
    ThreeDWidget *threeDWidget = nullptr;

    QDockWidget *xdDock = nullptr;
    QDockWidget *ventrixDock = nullptr;
    QDockWidget *afoilDock = nullptr;
    QDockWidget *xinverseDock = nullptr;
    QDockWidget *scalesDock = nullptr;
    QDockWidget *stabDock = nullptr;

    QToolBar *xdToolBar = nullptr;
    QToolBar *xiToolBar = nullptr;
    QToolBar *wToolBar = nullptr;
    QToolBar *afToolBar = nullptr;

    QStringList recentFiles;

    // The project's objects; the lists own them.
    QList<Foil *> foilList;
    QList<Polar *> polarList;
    QList<OpPoint *> oppList;
    QList<Plane *> planeList;
    QList<Wing *> wingList;
    QList<WPolar *> wpolarList;
    QList<WOpp *> woppList;
    QList<PlaneOpp *> poppList;
    QList<Body *> bodyList;

    int appId = NoApp;
    bool applyStyleSheets = true;
    bool saved = true;
    bool storeOpps = false;
    bool storeWOpps = true;
    bool saveSettingsFlag = true;
    bool reverseZoom = false;
    QString projectName;
    QString projectFilePath;
    QString languageFilePath;
    QString lastDirectory;
    QString exportDirectory;
    QString imageDirectory;
    QList<QColor> colorList;
    QGraph refGraph;             // the style the display settings give every graph
    int imageFormat = 2;
    QFont textFont;
    QColor textColor;
    QColor backgroundColor;
    QPoint dlgPos;
    GL3DScales *gl3dScales = nullptr;

    bool transparency = true;

    // Common actions
    QAction *newProjectAct = nullptr, *closeProjectAct = nullptr, *openAct = nullptr, *insertAct = nullptr;
    QAction *AFoilAct = nullptr, *XInverseAct = nullptr, *XDirectAct = nullptr, *VentrixAct = nullptr;
    QAction *saveAct = nullptr, *saveProjectAsAct = nullptr, *saveOptionsAct = nullptr, *unitsAct = nullptr;
    QAction *languageAct = nullptr, *restoreToolbarsAct = nullptr, *saveViewToImageFileAct = nullptr;
    QAction *resetSettingsAct = nullptr, *styleAct = nullptr, *exportCurGraphAct = nullptr;
    QAction *resetCurGraphScalesAct = nullptr, *exitAct = nullptr, *guidelinesAct = nullptr;
    QAction *aboutAct = nullptr, *aboutQtAct = nullptr, *polarPropsAct = nullptr, *woppPropsAct = nullptr;
    enum { MaxRecentFiles = 8 };
    QAction *recentFileActs[MaxRecentFiles] = {};
    QAction *separatorAct = nullptr;
    QAction *viewLogFileAct = nullptr;

    QMenu *fileMenu = nullptr, *optionsMenu = nullptr, *helpMenu = nullptr;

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

    QLabel *projectNameLabel = nullptr;

private:
    void CreateDockWindows();
    void CreateActions();
    void CreateAFoilActions();
    void CreateXDirectActions();
    void CreateXInverseActions();
    void CreateVentrixActions();
    void CreateMenus();
    void CreateXDirectMenus();
    void CreateXInverseMenus();
    void CreateVentrixMenus();
    void CreateAFoilMenus();
    void CreateToolbars();
    void CreateXDirectToolbar();
    void CreateXInverseToolbar();
    void CreateVentrixToolbar();
    void CreateAFoilToolbar();
    void CreateStatusBar();
    void ApplyStyleSheet();

    // Builds one action: icon, text (label + untranslated key hint), shortcut, tip, check state.
    QAction *makeAction(const QString &text, const char *icon = nullptr,
                        const QKeySequence &key = QKeySequence(), const QString &tip = QString(),
                        bool checkable = false);
    template <class Receiver, class Slot>
    QAction *makeAction(Receiver *receiver, Slot slot, const QString &text, const QString &tip = QString(),
                        const char *icon = nullptr, const QKeySequence &key = QKeySequence(),
                        bool checkable = false)
    {
        QAction *action = makeAction(text, icon, key, tip, checkable);
        connect(action, &QAction::triggered, receiver, slot);
        return action;
    }

    void setLastDirectoryFrom(const QString &path);
    QString askFileName(bool save, const QString &caption, const QString &start, const QString &filter,
                        QString *selectedFilter = nullptr);
    void ApplyUnits();
    ProjectFile::Header m_readHeader;
    void refreshAfterLoad(int id, bool byExtension, const QString &path);
    void showSavedMessage();

    SplineFoil *m_splineFoil = nullptr;
    DisplaySettingsDlg *m_displayDlg = nullptr;
    static QPointer<MainFrame> s_instance;
};
