#pragma once
// The program's one main window: the project's object lists, the program-wide preferences, the
// four module widgets in docks, the 2-D and 3-D views, its own actions and menus (File, Options,
// help, module switching) and the tool bars, which carry the modules' own buttons and the
// window's selection boxes.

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

class QUrl;

#include "project/Project.h"
#include "project/ProjectFile.h"
#include "widgets/ModuleHost.h"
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

struct WindowActions;
class QXDirect;
class QXInverse;
class QVentrix;
class QAFoil;
class StabViewDlg;
class GL3DScales;
class TwoDWidget;
class ThreeDWidget;

class MainFrame : public QMainWindow, public ModuleHost
{
    Q_OBJECT
public:
    MainFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainFrame() override;

    // The one main window, created on first use.
    static MainFrame *self();

    // Application ids: the active module.
    enum AppId { NoApp = 0, XFoilAnalysis = 1, DirectDesign = 2, InverseDesign = 3, WingAndPlane = 4 };

    // Opens a project, polar or foil file by its extension; returns the application id of the
    // module that should show it, 0 when nothing was opened.
    int LoadFile(const QString &pathName);

    bool LoadSettings();
    void SelectCentralPage() override;
    void UpdateView() override;
    void SetMenus();
    void UpdateFoilCombo() override;
    void UpdatePolarCombo() override;
    void UpdateOppCombo() override;
    void UpdateUFOCombo() override;
    void UpdateWPolarCombo() override;
    void UpdateWOppCombo() override;
    void BeginBoxBatch() override { ++m_boxBatch; }
    void EndBoxBatch() override;
    // Selects the point box entry nearest the key value, within 0.001 (1 for speeds).
    void SelectWOpp(double value);
    // Delete a plane or lone wing with its polars and points, or only its results: the polars
    // then stay empty with reference values taken anew from the object. They ask nothing.
    void DeletePlane(Plane *plane, bool resultsOnly = false) override;
    void DeleteWing(Wing *wing, bool resultsOnly = false) override;
    void ShowStatusMessage(const QString &message) override;
    QString ProjectName() const override { return projectName; }
    void UpdateRecentFileActions();
    // Selects the operating-point entry of opp (the last matching entry).
    void SelectOpp(OpPoint *opp);

    // The foil object store. The lists own what is added to them; names are compared exactly.
    // Stores the foil in name order, first deleting (silently) a foil of the same name with its
    // polars and operating points; the foil becomes the shared current foil.
    void AddFoil(Foil *foil) override;
    // Stores the polar in foil-name, type and Reynolds (or angle) order, suffixing " (n)" to a
    // name its foil already uses. Returns the polar, null for null.
    Polar *AddPolar(Polar *polar) override;
    // Deletes the foil with its polars and operating points, asking first when ask is set.
    // Returns the foil to select next, or null (also when declined). No foil is current after
    // it: the caller makes the next one current, and the boxes follow when its batch ends or,
    // without one, once control is back in the event loop.
    Foil *DeleteFoil(Foil *foil, bool ask = true) override;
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
    QColor GetUnusedColor(int kind) override;
    void SetSaveState(bool saved) override;
    // The name as a record stores and reads it back: at most 127 Latin-1 characters, others
    // as '?'. Names are put in this form when they enter the project, so that two names never
    // become one only in the file.
    static QString RecordName(const QString &name);

    // Foil naming: stores a new foil under a free name (asking for one, or for leave to
    // overwrite); null when the user cancels (the foil is then freed).
    Foil *StoreNewFoil(Foil *foil) override;
    void RenameFoil(Foil *foil) override;

    // Project files. Streams are set up with ProjectFile::SetUpStream.
    bool SerializeProject(QDataStream &ar, bool storing, int archiveFormat);
    // The module's current plane, else its current wing, as a project of its own.
    bool SaveUFOAsProject(QDataStream &ar, int archiveFormat);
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
    // Opens a file with the desktop's viewer; where none takes it, says where the file is (or
    // that it is missing), so that the user can open it another way: in a message box, or in
    // the status bar when the file is only a convenience (the log).
    bool OpenDocument(const QString &path, const QString &what, bool box = true);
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
    // A focused selection box would open its list on F4, which is the module's 3-D view key:
    // the window takes that key first.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // True when an analysis was running: it is cancelled and command runs once it has returned.
    bool DeferWhileAnalysing(const std::function<void()> &command);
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
    // The 3-D scales and stability panels the wing and plane module shows and hides.
    QDockWidget *scalesDock = nullptr;
    QDockWidget *stabDock = nullptr;
    bool PanelShown(Panel panel) const override;
    void ShowPanel(Panel panel, bool shown) override;

    // The selection boxes: the window fills them from the project and shows the selection's
    // current objects in them; the modules read them through ListedEntry.
    QComboBox *foilCombo = nullptr, *polarCombo = nullptr, *oppCombo = nullptr;
    QComboBox *ufoCombo = nullptr, *wpolarCombo = nullptr, *woppCombo = nullptr;
    bool ListedEntry(ListBox box, int index, QString &text, double &key) const override;

    QToolBar *xdToolBar = nullptr;
    QToolBar *xiToolBar = nullptr;
    QToolBar *wToolBar = nullptr;
    QToolBar *afToolBar = nullptr;

    QStringList recentFiles;

    // The project's objects and their store rules; the lists are the project's own.
    Project project;

    int appId = NoApp;
    bool applyStyleSheets = true;
    bool saved = true;
    bool storeOpps = false;
    // A project read with operating points keeps saving them while the save option is off, until
    // the user confirms the save options again.
    bool keepReadOpps = false;
    // The file a project was read from in part: a plain save never writes over it.
    QString partialSourcePath;
    bool SavesOpps() const { return storeOpps || keepReadOpps; }
    bool storeWOpps = true;
    bool saveSettingsFlag = true;
    bool reverseZoom = false;
    bool ReverseZoom() const override { return reverseZoom; }
    bool Transparency() const override { return transparency; }
    // Opens a file's URL; empty, the desktop's opener. Tests put their own.
    std::function<bool(const QUrl &)> openUrl;
    QString projectName;
    QString projectFilePath;
    QString languageFilePath;
    QString exportDirectory;
    QString imageDirectory;
    QGraph refGraph;             // the style the display settings give every graph
    QWidget *Window() override { return this; }
    Project *GetProject() override { return &project; }
    QGraph *RefGraph() override { return &refGraph; }
    int imageFormat = 2;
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


    QLabel *projectNameLabel = nullptr;

private:
    void CreateDockWindows();
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    // The window's commands the modules' menus and tool bars carry too.
    WindowActions windowActions() const;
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
    // The units and default wing-polar definition as a project file stores them.
    ProjectFile::Header currentHeader() const;
    ProjectFile::Header m_readHeader;
    void refreshAfterLoad(int id, bool byExtension, const QString &path);
    void showSavedMessage();

    // The boxes a project change touches, as bits, refreshed at once or when the batch ends.
    enum Box { FoilBox = 1, PolarBox = 2, OppBox = 4, UFOBox = 8, WPolarBox = 16, WOppBox = 32 };
    void onProjectChanged(const ProjectChange &change);
    // A box shows the new current object when it lists it; otherwise it is refilled later.
    void onSelectionChanged(Selection::Item item);
    // What the boxes were filled for: the owner (foil, wing or plane) and polar of their entries,
    // whether the points are listed by Reynolds number, and the wing polar's type.
    struct BoxList { QString owner, polar; };
    BoxList m_polarBox, m_oppBox, m_wpolarBox, m_woppBox;
    bool m_oppBoxByRe = false;
    WPolarType m_woppBoxType = WPolarType::FixedSpeed;
    void refreshStaleBoxes();
    void refreshBoxes(int stale);
    // The current objects a store operation deleted are let go, by address only.
    void dropDeletedCurrents();
    int m_boxBatch = 0;
    int m_staleBoxes = 0;

    DisplaySettingsDlg *m_displayDlg = nullptr;
    static QPointer<MainFrame> s_instance;
};
