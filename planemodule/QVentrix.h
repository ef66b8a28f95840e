#pragma once
// The wing and plane module: the widget of the "Ventrix" dock and the owner of the main window's
// 3-D view. It owns its actions, menus and tool-bar buttons, which the window shows; the window
// routes the views' events to it.

#include "widgets/ModuleHost.h"
#include "widgets/ModuleUi.h"
#include "view3d/ArcBall.h"
#include "view3d/DisplayLists.h"
#include "view3d/gl/GLRecorder.h"
#include "view3d/ThreeDWidget.h"

#include "analysis3d/PanelMesh.h"
#include "core/OutputSettings.h"
#include "core/TaskFeedback.h"
#include "graph/QGraph.h"
#include "plane/AnalysisSettings3d.h"
#include "plane/FoilLookup.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class ModuleHost;
class ThreeDWidget;
class Foil;
class Polar;
class Wing;
class Plane;
class Body;
class WPolar;
class WOpp;
class PlaneOpp;
class PointIntake;
class BuiltObject;
struct ProjectChange;
class Project;
class QGraph;
class LLTAnalysisDlg;
class QPainter;
class QSettings;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class FloatEdit;
class LineButton;
class LineCbBox;
class LineDelegate;
class GraphDlg;
class RenameDlg;
class ModDlg;
class GL3dBodyDlg;
class InertiaDlg;
class PolarFilterDlg;
class GLLightDlg;
class W3dPrefsDlg;
class PanelAnalysis;
class PanelAnalysisDlg;
class PanelMesh;
class GL3dWingDlg;
class WingScaleDlg;
class PlaneDlg;
class ManageUFOsDlg;
class GL3DScales;
struct FlowResult;

class QAction;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
struct WindowActions;

// What the views show and in which styles, as the settings keep it: the 3-D view's elements,
// the polar types shown, the Cp curve, the 3-D scales and the Cp legend's range.
struct VentrixDisplay
{
    bool b3DCp = false, bDownwash = true, bShowMasses = false;
    bool bVortices = false, bSurfaces = true, bOutline = true, bAxes = true, bVLMPanels = false;
    bool bXTop = false, bXBot = false, bXCP = true, HighlightOpp = false, bPanelForce = false;
    bool bICd = true, bVCd = true, bStream = false, bSpeeds = false;
    bool bShowElliptic = false, CurWOppOnly = true, ShowWing = true;
    bool bXCmRef = true, bShowCp = true;
    bool bMoments = false, bFoilNames = false;
    bool bWakePanels = false, bShowCpScale = true;
    bool ShowWing2 = true, ShowStab = true;
    bool ShowFin = true, bShowCpPoints = false;
    // The polar types shown in the polar views.
    bool bType1 = true, bType2 = true, bType4 = true, bType5 = true, bType6 = true, bType7 = true;

    // Styles of the 3-D elements: line style, width, colour.
    struct LineStyle { int style; int width; QColor color; };
    LineStyle VLM{0, 1, {180, 180, 180}}, Outline{0, 1, {120, 120, 120}}, XCP{0, 1, {50, 150, 50}};
    LineStyle XTop{0, 1, {200, 0, 255}}, Wake{0, 1, {0, 150, 200}}, StreamLines{0, 1, {200, 150, 255}};
    LineStyle Axis3D{3, 1, {150, 150, 150}}, Moment{0, 1, {200, 100, 100}}, IDrag{0, 1, {255, 200, 0}};
    LineStyle VDrag{0, 1, {255, 0, 200}}, XBot{1, 1, {200, 0, 255}}, Downwash{0, 1, {255, 100, 100}};
    LineStyle Cp{0, 1, {255, 0, 0}};
    QColor MassColor{150, 150, 200};

    // The Cp curve of the Cp view.
    QColor CpColor{255, 0, 0};
    int CpStyle = 0, CpWidth = 1;
    bool bShowCpCurve = true;

    // Scales of the 3-D forces and speeds, and the Cp legend's range (its own or the point's).
    double LiftScale = 0.7, DragScale = 0.7, VelocityScale = 0.7;
    double LegendMin = -1.0, LegendMax = 1.0;
    bool bAutoCpScale = false;
};

// How the module's 3-D runs are made and what becomes of their points, as the settings keep it.
struct VentrixRunSettings
{
    // The advanced settings every 3-D run gets from here: the engines and the mesh hold their
    // own copy for the run.
    AnalysisSettings3d Settings3d;
    // The panel engine's vortex core size ("CoreSize"), which the engine reads.
    double CoreSize = 1.0e-6;
    bool LogFile = true, ResetWake = true;
    bool Dirichlet = true, Trefftz = true, bVLM1 = true;
    int NStation = 20, MaxWakeIter = 5, WakeInterNodes = 6, InducedDragPoint = 0;
    // The lifting line's iteration limit ("Iter") and what becomes of computed points
    // ("KeepOutOpps", "StoreWOpp").
    int iterLimit = 100;
    bool keepOutOpps = false, storeWOpp = true;

    // The side panel's ranges, one per kind of polar, and the sequence and LLT start boxes.
    bool Sequence = false, bInitLLT = false;
    double AlphaMin = 0.0, AlphaMax = 1.0, AlphaDelta = 0.5;
    double QInfMin = 10.0, QInfMax = 50.0, QInfDelta = 10.0;
    double ControlMin = 0.0, ControlMax = 1.0, ControlDelta = 0.1;
};

// The stability view's time responses and mode animation, as the settings keep them: the
// direction shown, the response kind (0 initial conditions, 1 forced, 2 modal), the initial state,
// the time range and step, the forced ramp and the animation's time step.
struct VentrixResponse
{
    bool DynamicsMode = true; // longitudinal, else lateral
    int StabCurveType = 0;
    double TimeIn0 = 0.0, TimeIn1 = 0.0, TimeIn2 = 0.0, TimeIn3 = 0.0;
    double TotalTime = 10.0, Delta_t = 0.1;
    double RampTime = 0.1, RampAmplitude = 1.0;
    double Modedt = 0.01;
};

class QVentrix : public QWidget, public ThreeDOwner, public ModuleUi, private VentrixDisplay,
                private VentrixRunSettings, private VentrixResponse
{
    Q_OBJECT
public:
    explicit QVentrix(ModuleHost *host = nullptr, QWidget *parent = nullptr);
    ~QVentrix() override;

    // ---- actions, menus and tool-bar buttons: none until the window calls SetupActions ----
    void SetupActions(const WindowActions &window) override;
    QList<QMenu *> menus() const override;
    void FillToolBar(QToolBar *bar, const WindowActions &window) const override;
    void ShowViewMenu(const QPoint &pos, const QPoint &globalPos, bool keyboard) override;

private:
    // Each has its member's name as object name: the actions are the module's children, the
    // menus the window's and the buttons the tool bar's.
    void NameActions();
    QAction *wOppViewAct = nullptr, *wPolarViewAct = nullptr, *wTimeViewAct = nullptr;
    QAction *wRootLocusAct = nullptr, *w3DViewAct = nullptr, *wCpViewAct = nullptr, *w3DPrefsAct = nullptr;
    QAction *wPolarFilterAct = nullptr, *w3DScalesAct = nullptr;
    QAction *wNewWingAct = nullptr, *wHalfWingAct = nullptr, *wNewPlaneAct = nullptr, *wEditUFOAct = nullptr;
    QAction *wRenameCurUFOAct = nullptr, *wNewBodyAct = nullptr, *wEditCurBodyAct = nullptr;
    QAction *wExportBodyDefAct = nullptr, *wExportBodyGeomAct = nullptr, *wImportBodyAct = nullptr;
    QAction *wExportBodyX3DAct = nullptr;
    QAction *wManageBodiesAct = nullptr, *wExportAVLAct = nullptr, *wExportCurWOppAct = nullptr;
    QAction *wResetWOppLegendAct = nullptr, *wResetWPlrLegendAct = nullptr;
    QAction *wScaleWingAct = nullptr, *wManageUFOsAct = nullptr, *wImportWPolarAct = nullptr;
    QAction *wInertiaAct = nullptr, *wCurWOppOnlyAct = nullptr;
    QAction *wDeleteAllWOppsAct = nullptr;
    QAction *wDeleteAllWPlrOppsAct = nullptr, *wShowEllipticAct = nullptr;
    QAction *wDefineWPolarAct = nullptr, *wEditCurWPolarAct = nullptr;
    QAction *wDefineStabPolarAct = nullptr, *wGraphSettingsAct = nullptr, *wTwoGraphsAct = nullptr;
    QAction *wFourGraphsAct = nullptr;
    QAction *wSingleGraphAct[4] = {};
    QAction *wResetWingGraphScaleAct = nullptr;
    QAction *wAllWingGraphScalesAct = nullptr, *wAllWPolarGraphScalesAct = nullptr;
    QAction *wDeleteUFOWPolarsAct = nullptr, *wHideAllWPolarsAct = nullptr;
    QAction *wDeleteUFOWOppsAct = nullptr;
    QAction *wDeleteCurUFOAct = nullptr, *wDuplicateCurUFOAct = nullptr;
    QAction *wRenameCurWPolarAct = nullptr, *wExportCurWPolarAct = nullptr, *wResetCurWPolarAct = nullptr;
    QAction *wDeleteCurWPolarAct = nullptr, *wDeleteCurWOppAct = nullptr, *wAdvancedSettingsAct = nullptr;
    QAction *w3DLightAct = nullptr;
    QAction *wResetWingScaleAct = nullptr;
    QAction *wShowAllWOppsAct = nullptr;
    QAction *wHideAllWOppsAct = nullptr, *wShowAllWPlrOppsAct = nullptr;
    QAction *wHideAllWPlrOppsAct = nullptr;
    QAction *wShowXCmRefAct = nullptr, *wStabCurveAct = nullptr, *wFinCurveAct = nullptr;
    QAction *wWing2CurveAct = nullptr;
    QAction *wHighlightWOppAct = nullptr;
    QAction *wAllWingGraphSettingsAct = nullptr, *wAllWPolarGraphSettingsAct = nullptr;
    QAction *wHideUFOWPolarsAct = nullptr, *wShowUFOWPolarsOnlyAct = nullptr, *wShowUFOWPolarsAct = nullptr;
    QAction *wShowAllWPolarsAct = nullptr;
    QAction *wHideUFOWOppsAct = nullptr, *wShowUFOWOppsAct = nullptr;
    QAction *wSaveUFOAsProjectAct = nullptr;
    QMenu *wCurUFOMenu = nullptr;
    QMenu *wCurBodyMenu = nullptr, *wCurPolarMenu = nullptr;
    QMenu *wPolarGraphsMenu = nullptr, *wCurOppMenu = nullptr;
    QMenu *wOppGraphsMenu = nullptr;
    QMenu *wOppCtxMenu = nullptr, *wOppCtxCurGraphMenu = nullptr, *wCpCtxMenu = nullptr;
    QMenu *wTimeCtxMenu = nullptr, *wPolarCtxMenu = nullptr;
    QMenu *w3DCtxMenu = nullptr, *wStab3DCtxMenu = nullptr;
    QToolButton *w3DViewBtn = nullptr, *wPolarViewBtn = nullptr, *wOppViewBtn = nullptr;
    QToolButton *wCpViewBtn = nullptr;
    QMenu *wViewMenu = nullptr, *wWingPlaneMenu = nullptr, *wBodyMenu = nullptr;
    QMenu *wPolarMenu = nullptr;
    QMenu *wOppMenu = nullptr;
    QMenu *wAnalysisMenu = nullptr;
    QMenu *wPolarCtxCurGraphMenu = nullptr;
    QToolButton *wTimeViewBtn = nullptr, *wRootLocusBtn = nullptr;

    // The window the module works in; none in tests that run the module alone.
    ModuleHost *mainFrame = nullptr;

public:
    ModuleHost *host() const { return mainFrame; }

    // What the views show and in which styles; a new one marks stale the 3-D lists drawn in it,
    // the side panel's boxes follow it and the views repaint.
    const VentrixDisplay &display() const { return *this; }
    void SetDisplay(const VentrixDisplay &display);

    // The window's views and the stability dock's panel the module draws in and drives, given
    // once they all exist; none while the window takes them down.
    void AttachViews(QWidget *twoD, ThreeDWidget *threeD, class StabViewDlg *stability);
    // The project the module shows and edits: every insertion, deletion and rename goes through
    // it. Without one every list is empty and nothing is stored.
    void SetProject(Project *given);
    Project *GetProject() const { return project; }

private:
    Project *project = nullptr;
    // The project's lists; empty without a project.
    const QList<Foil *> &foils() const;
    const QList<Polar *> &polars() const;
    const QList<Wing *> &wings() const;
    const QList<Plane *> &planes() const;
    const QList<WPolar *> &wpolars() const;
    const QList<WOpp *> &wopps() const;
    const QList<PlaneOpp *> &popps() const;
    const QList<Body *> &bodies() const;

    QWidget *twoDWidget = nullptr;
    ThreeDWidget *threeDWidget = nullptr;
    class StabViewDlg *stabPanel = nullptr; // the "Stability" dock's panel

public:
    // The views given by AttachViews.
    QWidget *TwoDView() const { return twoDWidget; }
    ThreeDWidget *ThreeDView() const { return threeDWidget; }
    class StabViewDlg *StabilityPanel() const { return stabPanel; }

    enum View { OppView = 0, PolarView = 1, View3D = 2, CpView = 3, StabilityView = 4 };
    enum StabView { TimeResponse = 0, RootLocus = 1, Mode3D = 2 };

private:
    int view = View3D;          // iView
    int stabView = TimeResponse; // iWStabView
    bool arcball = false;

    bool layoutDone = false;

public:
    // The window's share of the view state: the arc-ball drawn while the 3-D view is dragged,
    // and the graphs laid out anew at the next paint.
    void ShowArcball(bool shown) { arcball = shown; }
    bool ArcballShown() const { return arcball; }
    void InvalidateLayout() { layoutDone = false; }
    bool LayoutDone() const { return layoutDone; }
    // The skins of wings and body compiled anew at the next paint (their colours' alpha changed).
    void InvalidateSkins()
    {
        stale.bResetglGeom = true;
        stale.bResetglBody = true;
    }
    // The last mouse position in the 2-D view: where a context menu asked from the keyboard opens.
    QPoint LastMousePoint() const { return lastPoint; }
private:
    QPoint lastPoint;
    QGraph *curGraph = nullptr;
    bool streamlines = false;

    SelectionLink m_selection{mainFrame};
    // The current object (a plane, with curWing its main wing; or a lone wing), its polar and
    // point: the shared selection's.
    Current<Plane> curPlane{m_selection};
    Current<Wing> curWing{m_selection};
    Current<WPolar> curWPolar{m_selection};
    Current<WOpp> curWOpp{m_selection};
    Current<PlaneOpp> curPOpp{m_selection};

public:
    // The current objects the module shows and works on: its window's, or its own without one.
    Selection &selection() const { return m_selection.selection(); }
    // The current plane or wing as the views, the mesh and the exports read it: a copy with its
    // surfaces built from the project's foils, made again when the selection moves to another
    // object or the project reports an edit of it or of a foil it uses. Null without an object.
    const BuiltObject *ShownObject() const { return Shown(); }
    // The project's body the body commands (edit, exports) act on: the current plane's, or one
    // just imported or renamed.
    Body *CurrentBody() const { return curBody; }
private:
    GLStaleFlags stale;

public:
    // The display lists of the 3-D view that the next paint rebuilds; the legend's marked by the
    // stability panel when it selects another mode.
    const GLStaleFlags &Stale() const { return stale; }
    void InvalidateLegend() { stale.bResetglLegend = true; }

    // The panel method's mesh and engine with its matrices (about 420 MB at the largest mesh):
    // made on first use, never at start-up. False, after a message, when the memory is not there.
    bool PanelStorage();
    PanelMesh *panelMesh() const { return m_mesh.get(); }
    PanelAnalysis *panelEngine() const { return m_engine.get(); }

    // How the runs are made and what becomes of their points; a new one shows in the side
    // panel (the range of the current polar's kind, the check boxes).
    const VentrixRunSettings &runSettings() const { return *this; }
    void SetRunSettings(const VentrixRunSettings &settings);
private:
    // The body's NURBS points drawn and exported, as the settings keep them.
    int NHoopPoints = 37, NXPoints = 47;
    class WAdvancedDlg *pWAdvancedDlg = nullptr; // made on first use, a child of the module
public:
    // Deletes the wing and plane operating points of one polar of one object (each list from
    // its end, current points cleared when they go).
    void DeletePolarOpps(const QString &ufoName, const QString &polarName);
    // Stores a newly defined polar in the project's list and makes it current; a name the
    // object already uses gets a number.
    void StoreNewWPolar(WPolar *polar);

    // The 2-D views' graphs: span, polar, Cp, time response and the two root loci.
    QGraph WingGraph[4], WPlrGraph[4], CpGraph, TimeRespGraph[4], LongRLGraph, LatRLGraph;
    // The graphs each family's layout shows (1, 2 or 4; the layout commands set them), the graph
    // of the one-graph layout of each, and the root locus of the direction shown.
    int WingGraphCount() const { return iWingView; }
    int PolarGraphCount() const { return iWPlrView; }
    int TimeGraphCount() const { return StabTimeView; }
    QGraph *CurrentWingGraph() const { return pCurWingGraph; }
    QGraph *CurrentPolarGraph() const { return pCurWPlrGraph; }
    QGraph *CurrentTimeGraph() const { return pCurTimeGraph; }
    QGraph *CurrentRootLocusGraph() const { return pCurRLStabGraph; }
private:
    int iWingView = 1, iWPlrView = 4, StabTimeView = 4;
    QGraph *pCurWingGraph = nullptr, *pCurWPlrGraph = nullptr, *pCurTimeGraph = nullptr, *pCurRLStabGraph = nullptr;
public:
    // The 2-D layout: the client rectangle of the last layout, the one-graph rectangle, the span
    // view's wing outline (origin and scale, the half wing or the whole) and its Cp section
    // (span fraction), and where the two legends sit.
    QRect ClientRect() const { return rCltRect; }
    QRect SingleGraphRect() const { return rSingleRect; }
    QPoint WingOutlineOrigin() const { return WingOutlinePos; }
    double WingOutlineScale() const { return WingScale; }
    bool HalfWing() const { return bHalfWing; }
    double CpSectionPosition() const { return CpSection; }
    QPoint SpanLegendPos() const { return WOppLegendPos; }
    QPoint PolarLegendPos() const { return WPlrLegendPos; }
    // The style the curve style controls show and give.
    QColor CurveStyleColor() const { return CurveColor; }
    int CurveStyleWidth() const { return CurveWidth; }
    bool CurveStylePoints() const { return bCurvePoints; }
private:
    int CurveWidth = 1;
    QColor CurveColor{127, 255, 70};
    bool bCurvePoints = false;
    bool bHalfWing = false;
    double CpSection = 0.0, WingScale = 1.0;
    QRect rCltRect, rSingleRect;
    QPoint WingOutlinePos, WPlrLegendPos, WOppLegendPos;
    int CurveStyle = 0;
    bool bCurveVisible = true;
    bool bIs2DScaleSet = false, bIs3DScaleSet = false;
    QRect r3DCltRect;

    // 3-D view state.
    double ClipPlanePos = 5.0;
    QPoint ptLastPoint, ptPressPoint;
    double glOffsetX = 0.0, glOffsetY = 0.0, glTransX = 0.0, glTransY = 0.0, glTransZ = 0.0;
    double glRotCenter[3] = {0.0, 0.0, 0.0};
    double MatIn[16] = {}, MatOut[16] = {};
    double RefSize3D = 1.0;
    int GLListCount = 0;

    // Interaction and animation state.
    bool bXKey = false, bYKey = false, bPickCenter = false, bTrans = false;
    bool bTransGraph = true;
    bool bAnimateWOpp = false, bAnimateMode = false, bAnimateWOppPlus = true;
    int PosAnimate = 0;
    double ModeTime = 0.0;
    bool bControlKey = false;
    double ModeNorm = 1.0;
    double ModeState[6] = {};
public:
    // The keys held (X, Y: a 2-D drag or zoom along that axis only), the next 3-D click picking
    // the rotation centre, and a drag going on: the 2-D view or a graph (DragsGraph), or the
    // 3-D model (RotatesModel: a rotation, else a translation).
    bool XKeyHeld() const { return bXKey; }
    bool YKeyHeld() const { return bYKey; }
    bool PicksCentre() const { return bPickCenter; }
    bool IsDragging() const { return bTrans; }
    bool DragsGraph() const { return bTransGraph; }
    bool RotatesModel() const { return bArcball; }
    // The operating-point animation (its list position and direction) and the mode animation
    // (its time, s).
    bool AnimatesPoints() const { return bAnimateWOpp; }
    int AnimationPosition() const { return PosAnimate; }
    bool AnimatesForward() const { return bAnimateWOppPlus; }
    bool AnimatesMode() const { return bAnimateMode; }
    double ModeAnimationTime() const { return ModeTime; }
    // For tests only: the direction the next operating-point animation starts in (a user gets
    // it only from where the last animation turned).
    void SetAnimationDirection(bool forward) { bAnimateWOppPlus = forward; }
    // The 3-D view: the model's rotation, scale and offset from the rotation centre (Rotated: in
    // the rotated frame, y negated), its client rectangle, whether a fit has set the scale, and
    // where the clip plane is.
    const ArcBall &ArcBallState() const { return arcBall; }
    double ModelScale() const { return Scale3D; }
    Vector3d ModelOffset() const { return ObjectOffset; }
    Vector3d RotatedModelOffset() const { return ViewOffset; }
    QRect ViewRect3D() const { return ClientRect3D; }
    bool ModelScaleSet() const { return bIs3DScaleSet; }
    double ClipPlane() const { return ClipPlanePos; }

    // The stability view's time responses and mode animation; the stability panel gives a
    // new one as its controls change.
    const VentrixResponse &response() const { return *this; }
    void SetResponse(const VentrixResponse &response) { static_cast<VentrixResponse &>(*this) = response; }

    using LineStyle = VentrixDisplay::LineStyle;

private:
    // Owned dialogs, children of the main window; deleted by the module.
    GraphDlg *pGraphDlg = nullptr;
    RenameDlg *pRenameDlg = nullptr;
    GLLightDlg *pGLLightDlg = nullptr;
    PolarFilterDlg *pPolarFilterDlg = nullptr;
    W3dPrefsDlg *pW3dPrefsDlg = nullptr;
    ModDlg *pModDlg = nullptr;
    // The operating-point and mode animations; children of the module by their members' names.
    QTimer *pTimerWOpp = nullptr, *pTimerMode = nullptr;
    PanelAnalysisDlg *pPanelDlg = nullptr; // child of the module
public:

    // Side panel.
    void SetupLayout();
private:
    QLabel *unitLabel[3] = {nullptr, nullptr, nullptr};
    QCheckBox *sequenceCheck = nullptr;
    QCheckBox *storeWOppCheck = nullptr, *initLLTCheck = nullptr;
    FloatEdit *alphaMinEdit = nullptr, *alphaMaxEdit = nullptr, *alphaDeltaEdit = nullptr;
    QPushButton *analyzeButton = nullptr;
    QCheckBox *cpCheck = nullptr, *panelForceCheck = nullptr, *liftCheck = nullptr, *momentCheck = nullptr;
    QCheckBox *iDragCheck = nullptr, *vDragCheck = nullptr, *transCheck = nullptr, *downwashCheck = nullptr;
    QCheckBox *surfSpeedCheck = nullptr, *streamCheck = nullptr, *animateCheck = nullptr;
    QSlider *animateSpeedSlider = nullptr;
    QTextEdit *polarPropsText = nullptr;
    QCheckBox *showCurveCheck = nullptr, *showPointsCheck = nullptr;
    LineCbBox *curveStyleBox = nullptr, *curveWidthBox = nullptr;
    LineDelegate *curveStyleDelegate = nullptr, *curveWidthDelegate = nullptr;
    LineButton *curveColorButton = nullptr;
    QSlider *cpSectionSlider = nullptr;
    FloatEdit *spanPosEdit = nullptr;
    QPushButton *keepCpButton = nullptr, *resetCpButton = nullptr;
    QCheckBox *surfacesCheck = nullptr;
    QCheckBox *axesCheck = nullptr, *panelsCheck = nullptr, *outlineCheck = nullptr;
    QCheckBox *massesCheck = nullptr, *lightCheck = nullptr, *vorticesCheck = nullptr;
    QCheckBox *foilNamesCheck = nullptr;
    QToolButton *xViewButton = nullptr, *yViewButton = nullptr, *zViewButton = nullptr, *isoViewButton = nullptr;
    QAction *xViewAct = nullptr, *yViewAct = nullptr, *zViewAct = nullptr, *isoViewAct = nullptr;
    QPushButton *reset3DButton = nullptr, *pickCenterButton = nullptr;
    QSlider *clipSlider = nullptr;
    QStackedWidget *upperStack = nullptr, *lowerStack = nullptr;

    // The lifting-line run's window, created with the module and kept for its life.
    LLTAnalysisDlg *lltDlg = nullptr;
public:
    // A computed point of the current wing into the current polar (and, with storeWOpp, the
    // operating point list). The lifting line passes no per-panel arrays.
    void AddWOpp(double qInf, double alpha, bool pointOut, const double *doublets, const double *sources,
                 const double *cp);
    void BuildWPolarCurves();

private:
    // The wing editor and the wing scale dialog, kept for the module's whole life; created at
    // first use, children of the main window.
    GL3dWingDlg *pGL3dWingDlg = nullptr;
    WingScaleDlg *pWingScaleDlg = nullptr;
    PlaneDlg *pPlaneDlg = nullptr;
    ManageUFOsDlg *pManageUFOsDlg = nullptr;
public:
    // The plane editor on a copy of the current plane; "Edit..." for a plane.
    void EditCurrentPlane();
private:
    // The plane editor's lists and editors, and the class-wide values it reads, brought up to
    // date before each use.
    void SharePlaneEditorSettings();
public:
    // Stores the wing in the wing list in name order, asking for another name while its name is
    // empty or taken; deletes it and returns null when the user gives the name up.
    Wing *InsertWing(Wing *wing);
    // The name dialogs: false when the user gives the name up. Overwrite deletes the holder of
    // the name with its points; its polars stay, emptied, for the object taking the name.
    bool ResolveWingName(Wing *wing = nullptr);
    bool ResolvePlaneName(Plane *plane = nullptr);
    bool ResolveBodyName(Body *body = nullptr);
    // Renames the plane, else the wing, of that name with its polars and points; its name after.
    QString RenameUFO(const QString &name);
    Wing *FindWing(const QString &name) const;

private:
    // The body editor and the mass and inertia dialog, created at first use; the body editor
    // is also made to hold its "GL3dBody" settings.
    GL3dBodyDlg *pGL3dBodyDlg = nullptr;
    InertiaDlg *pInertiaDlg = nullptr;
public:
    GL3dBodyDlg *BodyEditor();

    bool LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings);
    void UpdateControls();
    // The side panel's share of UpdateControls: pages, texts, enabled and check states.
    void UpdatePanelControls();
    // Current objects: lookups by name (exact) and by the polar type's key (within 0.005), and
    // the selections, which build the object's surfaces and the polar's panel mesh.
    QString CurrentUFOName() const;
    Plane *FindPlane(const QString &name) const;
    Body *FindBody(const QString &name) const;
    WPolar *FindWPolar(const QString &polarName) const;
    WOpp *FindWOpp(double value) const;
    PlaneOpp *FindPOpp(double value) const;
    void SelectUFO(const QString &name = QString(), bool keepPolar = false);
    // What the module keeps of the current object (its body and built copy), dropped when the
    // object goes.
    void ForgetCurrentObject();
    // The current wing or plane, polar and points the project no longer holds become none.
    void DropDeletedCurrents();
    void SelectWPolar(bool keepCurrent, QString polarName);
    bool SelectWOpp(bool keepCurrent, double value);
    bool SelectPOpp(bool keepCurrent, double value);
    // The curves of the view on screen, from the current lists and selections; the 3-D view has
    // none. Every selection ends with it, so that no view keeps another object's curves.
    void RebuildCurrentView();
    void RebuildPointViews(bool planePoint);
    // The key of the point box's first entry (which becomes its current one); NaN without one.
    double FirstListedKey() const;
    // The current object's mesh for the current polar as every run prepares it (or, without one, the
    // thick mesh); lent to the engine.
    bool BuildPanelMesh();
    // Why the mesh of that polar of the current object cannot be built (too many panels), or empty.
    QString MeshRefusal(const WPolar *polar) const;
    void RestoreMesh();
    void RefreshView();
    void Paint2DView(QPainter &painter);
    void LayoutGraphs();
    QGraph *GraphAt(const QPoint &point);
    void PlaceWOppLegend();
    void PlaceWPolarLegend();
    void StopAnimations();

private:
    int AskName(const QStringList &names, const QString &message, QString &name, bool storePos);
    void DeleteUFOHolder(Wing *wing, Plane *plane);
    void CreateLLTDialog();

public:

    // 3-D view owner
    // A new context of the 3-D view holds none of the module's lists.
    void GLInit(ThreeDWidget *) override { stale.setAll(); }
    void GLDraw(ThreeDWidget *view) override;
    void GLInput(ThreeDWidget *view, QEvent *event) override;
    bool GLContextMenu(ThreeDWidget *view, QContextMenuEvent *event) override;

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

public slots:
    // Side panel.
    void OnSequence();
    void OnStoreWOpp();
    void OnInitLLTCalc();
    void OnAnalyze();
    void OnReadAnalysisData();
    void OnCurveStyle(int);
    void OnCurveWidth(int);
    void OnCurveColor();
    void OnShowCurve();
    void OnPanelForce();
    void OnShowLift();
    void OnShowIDrag();
    void OnShowVDrag();
    void OnShowTransitions();
    void On3DCp();
    void OnMoment();
    void OnDownwash();
    void OnStreamlines();
    void OnSurfaceSpeeds();
    void OnAnimateWOpp();
    void OnAnimateWOppSpeed(int value);
    void OnAnimateWOppSingle();
    void OnAnimateModeSingle();
    void OnSurfaces();
    void OnOutline();
    void OnPanels();
    void OnVortices();
    void OnFoilNames();
    void OnMasses();
    void OnAxes();
    void OnLight();
    void OnClipPlane(int value);
    void OnKeepCpSection();
    void OnResetCpSection();
    void OnCpSection(int);
    void OnCpPosition();
    void On3DFront();
    void On3DLeft();
    void On3DTop();
    void On3DIso();
    void On3DReset();
    void On3DPickCenter();
    void OnWPolarProps();
    void OnWOppProps();
    void OnWOpps();
    void OnWPolars();
    void OnTimeView();
    void OnRootLocusView();
    void On3DView();
    void OnCpView();
    void On3DPrefs();
    void OnPolarFilter();
    void OnGL3DScale();
    void OnSetupLight();
    void OnNewWing();
    void OnHalfWing();
    void OnNewPlane();
    void OnEditUFO();
    void OnRenameCurUFO();
    void OnNewBody();
    void OnEditCurBody();
    void OnExportBodyDef();
    void OnExportBodyGeom();
    // The current body's NURBS surface as an X3D document, to a file the user picks; the path
    // written, empty when there is no body or the user cancelled.
    QString OnExportBodyX3D();
    void OnImportBody();
    void OnManageBodies();
    void OnExporttoAVL();
    void OnExportCurWOpp();
    void OnResetWOppLegend();
    void OnResetWPlrLegend();
    void OnResetWingScale();
    void OnScaleWing();
    void OnManageUFOs();
    void OnImportWPolar();
    void OnUFOInertia();
    void OnCurWOppOnly();
    void OnShowAllWOpps();
    void OnHideAllWOpps();
    void OnDeleteAllWOpps();
    void OnShowAllWPlrOpps();
    void OnHideAllWPlrOpps();
    void OnDeleteAllWPlrOpps();
    void OnShowEllipticCurve();
    void OnShowXCmRef();
    void OnStabCurve();
    void OnFinCurve();
    void OnWing2Curve();
    void OnDefineWPolar();
    void OnEditCurWPolar();
    void OnDefineStabPolar();
    void OnGraphSettings();
    void OnTwoGraphs();
    void OnFourGraphs();
    void OnSingleGraph1();
    void OnSingleGraph2();
    void OnSingleGraph3();
    void OnSingleGraph4();
    void OnHighlightWOpp();
    void OnResetWingGraphScale();
    void OnAllWingGraphScales();
    void OnAllWPolarGraphScales();
    void OnAllWingGraphSettings();
    void OnAllWPolarGraphSettings();
    void OnHideUFOWPolars();
    void OnShowUFOWPolarsOnly();
    void OnShowUFOWPolars();
    void OnDeleteUFOWPolars();
    void OnHideAllWPolars();
    void OnShowAllWPolars();
    void OnHideUFOWOpps();
    void OnShowUFOWOpps();
    void OnDeleteUFOWOpps();
    void OnDeleteCurUFO();
    void OnDuplicateCurUFO();
    void OnRenameCurWPolar();
    void OnExportCurWPolar();
    void OnResetCurWPolar();
    void OnDeleteCurWPolar();
    void OnDeleteCurWOpp();
    // Runs the shared 3-D settings dialog; OK writes them back where the runs read them.
    void OnAdvancedSettings();

    // Stability points: the controls of the current stability polar turned on the module's mesh.
    // Turns the controls by their gains × ctrl (see ApplyControlSettings of the 3-D analysis).
    bool ApplyControlSettings(double ctrl, int &nCtrls, QString &log, bool bcOnly);
    // The working mesh deflected for the current point of a stability polar (nodes moved).
    void DeflectMeshForStabilityPoint();
    // 2-D views: layout, curves, legends, data texts and the curve style controls
public:
    // The stability views' share of the 2-D view's commands, set by the stability views. Unset,
    // view 4 paints its graphs as they are in the frame of the other views.
    struct StabilityHooks
    {
        std::function<void()> rebuildCurves;                  // filter, highlight, graph settings
        std::function<void(QPainter &, const QRect &)> paint; // view 4 in the client rectangle
        std::function<void()> applyCurveStyle;                // the curve style controls in view 4
        std::function<bool()> showCurveStyle;                 // false: no styled object in view 4
    };
    // The one seam for tests: the stability views' hooks and the generator that draws the AVL
    // export's component index (null: the program's global one) put in place of the module's, the
    // flow computations' feedback observed and cancelled at a chosen step, and the 3-D lists'
    // stale flags cleared as a paint clears them (for tests without a 3-D view).
    struct TestSeam
    {
        StabilityHooks &stabilityHooks;
        class QRandomGenerator *&avlRandom;
        TaskFeedback &flowFeedback;
        GLStaleFlags &stale;
    };
    TestSeam testSeam() { return {stabilityHooks, avlRandom, flowFeedback, stale}; }
private:
    StabilityHooks stabilityHooks;
    class QRandomGenerator *avlRandom = nullptr;
public:
    // The client rectangle the 2-D views lay out in; the 2-D widget's when there is one.
    QRect TwoDClientRect() const;
    // The main window's display units; the defaults without a main window.
    OutputSettings Units() const;
    void SetSpanAxes();
    void BuildWOppCurves();
    void BuildCpCurves();
    void ShowCurveStyle();
    void FillCurveStyleBoxes(bool enabled);
    void ApplyCurveStyle();
    void PaintWOppLegend(QPainter &painter, int x, int y, int bottom);
    void PaintWPolarLegend(QPainter &painter, int x, int y, int bottom);
    void PaintStabilityLegend(QPainter &painter, int x, int y, int bottom);
    void PaintCpLegend(QPainter &painter, int x, int y, int bottom);
    void PaintObjectData(QPainter &painter);
    void PaintOppData(QPainter &painter);
    void PaintWingOutline(QPainter &painter, const QPoint &origin, double scale);
    void PaintXCP(QPainter &painter, const QPoint &origin, double scale);
    void PaintTransitions(QPainter &painter, const QPoint &origin, double scale);
    void PaintXCmRef(QPainter &painter, const QPoint &origin, double scale);
public slots:
    void OnAdjustToWing();
private:
    void ResetWingGraph(QGraph &graph);
    void SetLayout(int count, int graph);
    void RunAllGraphsSettings(QGraph *graphs, int graphType);
    void SetPolarVisibility(int command);
    void SetOppVisibility(int command);
    void AfterPolarVisibility();
    void AfterOppVisibility();

public:
    // Object commands, module settings, control states and input.
    // A left click in the root locus: the mode of the eigenvalue drawn within about four pixels
    // is selected; false when none is that near.
    bool PickRootLocusMode(const QPoint &point);
    // The 3-D view: an arc-ball click at a view point; the model's translation seen in the
    // rotated frame (y negated) from the rotation centre, and back.
    void ArcBallClick(const QPoint &point);
    Vector3d RotatedOffset(const Vector3d &centre) const;
    Vector3d CentreFromOffset(const Vector3d &offset) const;
    // Bounds of what a settings store may give.
    static constexpr int MinBodyPoints = 2, MaxBodyPoints = 1000;
    static constexpr double MaxDisplayScale = 1.0e4, MaxResponseTime = 1.0e4, MaxResponseSteps = 1.0e5;
    // Brings the counts, sizes, scales and time step into what the analyses and views can use.
    void BoundSettings();
    // The 3-D elements' line styles by their settings prefix.
    QList<std::pair<QString, LineStyle *>> styleFamilies();
    // A lifting-line or panel run is in progress: nothing may change the objects it works on.
    bool AnalysisRunning() const;
    // The has-results rules of the editing commands.
    bool WingHasResults(const QString &wingName) const;
    bool PlaneHasResults(const QString &planeName) const;
    bool BodyHasResults(const Body *body) const;
    bool InertiaHasResults(const QString &ufoName) const;
    // ModDlg on the question: 0 give up, ModDlg::SaveAsNew, or any other value to go on.
    int AskModification(const QString &question);
    void DuplicatePlane();
    // The curves of the current view built again after a change of geometry or a deletion.
    void RebuildByView();
    bool In3DView() const { return view == View3D || (view == StabilityView && stabView == Mode3D); }
    // The view on screen (View) and, in the stability view, its sub-view (StabView).
    int CurrentView() const { return view; }
    int CurrentStabView() const { return stabView; }
    // The graph the last click or menu was on; the graph commands act on it.
    QGraph *CurrentGraph() const { return curGraph; }
    // The legend of the span-wise or polar view placed anew for the client rectangle.
    void PlaceLegends();
    // The lifting-line run's window, and the command the window connects to its project saving.
    LLTAnalysisDlg *LLTDialog() const { return lltDlg; }
    PanelAnalysisDlg *PanelDialog() const { return pPanelDlg; }
    QAction *SaveUFOAsProjectAction() const { return wSaveUFOAsProjectAct; }
    void ApplyUnits();
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Polar storage, result deletions, exports and imports, and the body manager.
    // A new polar of the current object into the list, asking for another name only when the
    // object already has one of its name; false (the polar not stored) when the user gives up.
    bool ResolveWPolarName(WPolar *polar);
    // The module's forms of the project's inserts: a plane is never replaced and a polar's taken
    // name numbered without a question; a body's empty or taken name goes to the name dialog.
    Plane *InsertPlane(Plane *plane);
    Body *InsertBody(Body *body);
    WPolar *InsertWPolar(WPolar *polar);
    // Removes and deletes the body; the current body cleared and the object selected again.
    void DeleteBody(Body *body);
    // The body editor on a body in place, its name fixed; false, the body as it was, on Cancel.
    bool EditBodyInPlace(Body *body);
    // The curves of the current view after its results changed (the polar curves only when
    // asked); the 3-D view rebuilds its lists from the stale flags instead.
    void RebuildViewCurves(bool withPolars);
    // Renames that wing or that plane (not the other of the same name) with its dependants.
    void RenameObject(Wing *wing, Plane *plane);
private:
    class ManageBodiesDlg *pManageBodiesDlg = nullptr;

    // Analysis launch and result intake
    bool analysisRunning = false; // a run is going on (its worker reads the objects and the mesh)
    double storedAlpha = 0.0;     // the angle of the panel point being stored
public:
    double SpeedFactor() const;
    bool HasFoil(const QString &name) const;
    void UpdateAnalysisControls();
    void LaunchLLTAnalysis(double min, double max, double delta, bool sequence, bool initLLT);
    void LaunchPanelAnalysis(double min, double max, double delta, bool sequence);
    // A computed plane point (planeOpp null), or one read from a project, into the polar and list.
    void AddPOpp(bool pointOut, const double *cp, const double *doublets, const double *sources,
                 PlaneOpp *planeOpp);
    // Where the computed points go, by the "KeepOutOpps" and "StoreWOpp" settings.
    PointIntake Intake() const;
    void StorePanelPoint(int i, double alpha, double V);
    QColor NewPointColor(bool planePoint) const;
    // The project's foils by name, for the wings: a thick mesh needs their contours and the
    // flap count their flaps.
    FoilLookup FoilFinder() const;

private:
    void SetupGraphs();
    void Connect();
    std::unique_ptr<PanelMesh> m_mesh;
    std::unique_ptr<PanelAnalysis> m_engine;
    // The copy of the object the last run was made on: its engine, mesh and window keep
    // referring to it after the run.
    std::unique_ptr<struct RunCopy> m_runCopy, m_lltRunCopy;
    // The wings the working mesh was built on (the last run's copies, or the shown copy's).
    Wing *const *MeshWings() const;
    Body *curBody = nullptr;
    mutable std::shared_ptr<BuiltObject> m_shown;
    mutable const void *m_shownFor = nullptr; // the plane, else the lone wing, it was built for
    mutable bool m_shownDirty = true;
    bool m_refreshAfterRun = false;
    // The copy the working mesh and the engine were last lent: kept while they refer to it.
    std::shared_ptr<BuiltObject> m_meshObject;
    BuiltObject *Shown() const;
    // The current plane or wing is one the project holds (or there is no project): a deleted
    // one is not read while its currents wait to be dropped.
    bool CurrentObjectHeld() const;
    Wing *const *ShownWings() const;
    Body *ShownBody() const;
    // The current point's share on each of the object's wings (a plane point's wing points).
    const WOpp *ShownPoint(int k) const;
    // The project's own wings of the current object: the plane's present ones, or the lone wing.
    QList<Wing *> ObjectWings() const;
    void FollowProjectChange(const ProjectChange &change);
    bool ShowsChangeOf(const ProjectChange &change) const;
    // The copy made again with the mesh and the curves read from it.
    void RefreshShownObject();

    // Stability view: root locus, time responses, the mode and operating-point animations.
public:
    void BuildStabilityCurves();
    void BuildRootLocusCurves();
    void FillModeCurve(class CCurve *curve, const WPolar *polar, int mode);
    void SetStabilityGraphTitles();
    void BuildTimeResponseCurves();
    void BuildResponseCurve();
    // View 4's share of Paint2DView, in the client rectangle.
    void PaintStabilityView(QPainter &painter, const QRect &client);
    // View 4's share of ApplyCurveStyle and ShowCurveStyle: the time view styles the panel's
    // selected curve, the root locus the current polar. ShowStabilityCurveStyle returns false
    // when the view has no styled object (the controls keep their state).
    void ApplyStabilityCurveStyle();
    bool ShowStabilityCurveStyle();
    // A click near a root-locus point selects its mode in the panel; false when none is near.
    bool SelectRootLocusMode(const QPoint &point);
    // One frame of the mode animation; step advances ModeTime by Modedt.
    void AnimateModeFrame(bool step);
    // The stability panel's commands of the mode animation: started in the 3-D mode view with
    // its time step and frame interval (ms); the interval changed; restarted from time zero with
    // the amplitude factor of the panel's mode (the model put back when there is no point).
    void StartModeAnimation(double dt, int interval);
    void SetModeAnimationInterval(int interval);
    void RestartModeAnimation(double norm);
    // Where the mode animation has moved the model: translation (m), then rotation angles about
    // x, y and z (rad), applied in that order about the model's origin. ModeNorm is the factor
    // that normalises the mode's amplitude at its restart.
    void GetModeDisplacement(double translation[3], double rotation[3]) const;
public slots:
    void OnStabilityDirection();
    void OnModalView();

private:
    void SetStabilityView(int sub);
    // Gives the 2-D views' commands the stability view's rebuild, painting and curve style.
    void SetupStabilityHooks();
    // The start both time-response builders share: the panel's selected curves emptied, then,
    // when the builder is ready, the panel's time range read and turned into steps.
    bool StartTimeResponse(bool ready, class CCurve *curves[4], double &dt, int &n);

private:
    // 3-D scene and view controls
    ArcBall arcBall;
    double Scale3D = 1.0;          // model-to-view scale
    Vector3d ObjectOffset;         // model point shifted to the rotation centre, m
    Vector3d ViewOffset;           // the same in the rotated frame, y negated
    QRect ClientRect3D;
    bool bArcball = false;
    double ViewMatrix[16] = {};    // double copy of the arcball rotation for the mouse handlers
    bool bCrossPoint = false;
    GL3DScales *pScales = nullptr; // the "3D Scales" panel; its streamline settings are read here
    // Filled by the stability animation: the mode's displacement and rotation (radians) of the
    // drawn plane at ModeTime.
    Vector3d ModeTranslation, ModeRotation;
public:

    void GLResize(ThreeDWidget *view, int width, int height) override;
    void Build3DLists(ThreeDWidget *view);
    void Render3DView(ThreeDWidget *view);
    void CallDisplayLists(ThreeDWidget *view);
    void DrawFoilNames(ThreeDWidget *view);
    void Draw3DMasses(ThreeDWidget *view);
    void DrawWingLegend(ThreeDWidget *view);
    void DrawWOppLegend(ThreeDWidget *view);
    void DrawCpLegendText(ThreeDWidget *view);
    void DrawPanelForceLegend(ThreeDWidget *view);
    void Fit3DView();
    void FitCurrentView();
    void Set3DRotationCenter(const QPoint &point);
    // Saves the 3-D view's frame buffer; false, after a message, when the file cannot be written.
    bool Grab3DImage(const QString &fileName, const char *format = nullptr);
    void UpdateViewMatrix();
    // The panel's values edited in place, its stale flags and repaints.
    void ConnectScales(GL3DScales *scales);
    // The Cp source of the current point (plane point first) and its count.
    const float *CurrentCp(int &count) const;
    // Streamlines and surface velocities are computed outside the paint, on a worker thread
    // while the progress dialog is served; the next paint compiles them.
    void BuildStreamlineList();
    void BuildSurfaceVelocityList();
    // The lines computed and not yet compiled by a paint.
    const GLRecorder *FlowRecord(bool streamlines) const
    {
        return (streamlines ? m_streamRecord : m_speedsRecord).get();
    }
    // Frames the 3-D view has drawn: a change that repaints at once has rebuilt its lists when
    // this has moved on.
    int PaintCount() const { return m_paintCount; }

private:
    void setViewButtons(QAction *checked);
    void scheduleFlow(bool streamlines);
    // Runs a flow computation with the progress dialog; false when cancelled.
    bool runFlow(bool streamlines, FlowResult &result);
    void computeFlow(bool streamlines);
    bool m_flowBusy = false, m_streamQueued = false, m_speedsQueued = false;
    // The flow computations' progress (panels done) and cancel flag; Cancel in the progress
    // dialog sets the flag.
    TaskFeedback flowFeedback;
    int m_paintCount = 0;
    std::unique_ptr<GLRecorder> m_streamRecord, m_speedsRecord; // computed, not yet compiled

    // Stability runs from Analyze
    class StabilityRun *m_stabilityRun = nullptr; // the run whose points are being stored
};
