#pragma once
// The foil analysis module: the widget of the "XDirect" dock. It owns the one shared foil solver,
// keeps the current polar and operating point (the current foil is the host's), turns
// converged solver states into operating points and polar points, and paints its polar and
// operating-point views into the main window's 2-D view. It owns its actions, menus and tool-bar
// buttons, which the window shows; the window routes the 2-D view's events to it.
//
// Its widgets, actions and wiring are its own: the window and the dialogs reach it through the
// methods below, the shared selection and the project (the state block marked below is still
// open).

#include "widgets/ModuleHost.h"
#include "widgets/ModuleUi.h"
#include "foil/Foil.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class ModuleHost;
class XFoil;
class XFoilAnalysisDlg;
class Polar;
class Project;
class OpPoint;
class QPainter;
class QGraph;
class CCurve;
class QSettings;
class QStackedWidget;
class QTimer;
class QLabel;
class QRadioButton;
class QCheckBox;
class QPushButton;
class QSlider;
class FloatEdit;
class LineCbBox;
class LineButton;
class LineDelegate;

class BatchDlgBase;
class FoilModDlg;
class QAction;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
struct WindowActions;

// What the operating-point and polar views show and how, as the settings keep it.
struct XDirectDisplay
{
    bool boundaryLayer = false;   // the operating-point view shows the boundary layer
    bool pressure = false;        // the operating-point view shows pressure arrows
    bool userGraph = true;        // the all-graphs layout shows the fifth graph
    bool showPanels = false;
    bool neutralLine = true;
    bool curOppOnly = true;
    bool showCpGraph = true;
    bool highlightOpp = false;
    bool showInviscid = false;
    bool type1 = true, type2 = true, type3 = true, type4 = true; // the polar filter's types
    int xfoilVar = 0;             // boundary-layer variable of the Cp graph (1..10)
    int oppYVariable = 0;         // what the Cp graph shows outside the boundary-layer plots: 0 Cp, 1 Q
    int plrGraph = 1;             // graph of the one-graph layout (1..5)
    int plrView = 0;              // 0 all graphs, 1 one graph, 2 two graphs
    int foilBand = 150;           // pixels from the client bottom to the foil's chord line
    double foilScale = 1.0;
    QPoint foilOffset{0, 400};    // pixel position of the foil's leading edge
    QPoint legendOffset{0, 0};    // top-left of the polar legend
    QColor blColor{200, 70, 70}, pressureColor{0, 255, 0}, neutralColor{200, 200, 255};
    int blStyle = 1, blWidth = 1, neutralStyle = 2;
    int pressureStyle = 0, pressureWidth = 1, neutralWidth = 1;
};

// The analysis inputs the side panel, the polar definition and the batch dialogs start from, as
// the settings keep them.
struct XDirectInputs
{
    static constexpr int ReListSize = 30;

    bool alphaSpec = true;        // sequences specify alpha (true) or Cl
    bool storeOpp = true;         // converged points are stored as operating points
    bool viscousAnalysis = true;
    bool sequence = false;
    bool initBL = true;           // the solver's boundary layers are started anew
    int iterLim = 100;            // viscous iteration limit per point
    double alphaMin = 0.0, alphaMax = 1.0, alphaDelta = 0.5;
    double clMin = 0.0, clMax = 1.0, clDelta = 0.1;
    double reynoldsMin = 100000.0, reynoldsMax = 150000.0, reynolsDelta = 10000.0;
    // New-polar defaults.
    int type = 0;
    double mach = 0.0, aSpec = 0.0, nCrit = 9.0, xTopTr = 1.0, xBotTr = 1.0;
    // The batches' Reynolds list and their last choices, handed to the next dialog opened.
    double reList[ReListSize] = {};
    double maList[ReListSize] = {};
    double ncList[ReListSize] = {};
    int nReynolds = 12;
    bool batchCurrentFoilOnly = true, batchStoreOpps = false;
    bool threadedCurrentFoilOnly = true, threadedUpdatePolarView = false;
    bool fromList = false;        // batch Reynolds numbers come from the list
    bool fromZero = false;        // batch sweeps start at zero
    bool textOutput = true;       // batch dialogs show text output
};

class QXDirect : public QWidget, public ModuleUi, private XDirectDisplay, private XDirectInputs
{
    Q_OBJECT
public:
    explicit QXDirect(ModuleHost *host = nullptr, QWidget *parent = nullptr);
    ~QXDirect() override;

    // ---- actions, menus and tool-bar buttons: none until the window calls SetupActions ----
    void SetupActions(const WindowActions &window) override;
    QList<QMenu *> menus() const override;
    void FillToolBar(QToolBar *bar, const WindowActions &window) const override;
    // The actions the window connects to its own foil commands, and shares with the design module.
    QAction *RenameFoilAction() const { return xdRenameCurFoilAct; }
    QAction *FoilStyleAction() const { return xdCurFoilStyleAct; }
    QAction *DuplicateFoilAction() const { return xdDuplicateFoilAct; }
    QAction *ManageFoilsAction() const { return xdManageFoilsAct; }
    void ShowViewMenu(const QPoint &pos, const QPoint &globalPos, bool keyboard) override;

    // Value of SelectOpPoint that takes the operating point from the main window's combo box;
    // any value below OppFromComboLimit is read so.
    static constexpr double OppFromCombo = -123456789.0;
    static constexpr double OppFromComboLimit = -1234567.0;
    using XDirectInputs::ReListSize;

    // The project the module reads and changes: its host's; without one (benchmarks, tests) the
    // one given to SetProject, if any. Its lists read as empty while there is none.
    Project *project() const;
    void SetProject(Project *project) { m_ownProject = project; }
    const QList<Foil *> &foils() const;
    const QList<Polar *> &polars() const;
    const QList<OpPoint *> &opps() const;

    // The current foil, shared by the three foil modules: the host's; a module without a host
    // (tests, benchmarks) keeps its own. SetCurFoil only records it.
    Foil *CurFoil() const { return m_selection->foil(); }
    void SetCurFoil(Foil *foil) { m_selection->set(foil); }
    // The current polar and operating point, the shared selection's; the setters only record them
    // (SelectPolar and SelectOpPoint also load and show them).
    Polar *CurPolar() const { return curPolar; }
    OpPoint *CurOpp() const { return curOpp; }
    void SetCurPolar(Polar *polar) { curPolar = polar; }
    void SetCurOpp(OpPoint *opp) { curOpp = opp; }
    // What the views show and how; the view is repainted after a change.
    const XDirectDisplay &display() const { return *this; }
    void EditDisplay(const std::function<void(XDirectDisplay &)> &change);
    // The analysis inputs; the side panel shows them at once after a change.
    const XDirectInputs &inputs() const { return *this; }
    void EditInputs(const std::function<void(XDirectInputs &)> &change);
    // The working copy of the current foil that the geometry dialogs preview on.
    const Foil &BufferFoil() const { return bufferFoil; }
    // The point animation: whether it runs, which way and the list position it shows; SetAnimation
    // places the position the next tick steps from.
    bool IsAnimating() const { return animating; }
    bool AnimatesForward() const { return animateForward; }
    int AnimationPosition() const { return animatePos; }
    void SetAnimation(int position, bool forward);
    // Whether a drag moves the foil or a graph (with draggingGraph), and the axis keys held.
    bool IsTranslating() const { return translating; }
    bool IsDraggingGraph() const { return draggingGraph; }
    bool XKeyHeld() const { return xKeyDown; }
    bool YKeyHeld() const { return yKeyDown; }
    // The client rectangle the window gave last (SetClientRect).
    QRect ClientRect() const { return clientRect; }
    // The index of the last single-graph action.
    int SinglePolarGraphIndex() const { return singlePolarGraph; }
    // What the boundary-layer plot says it shows.
    QString BLRunLabel() const { return blRunLabel; }
    // The window the module works in, given at construction (none in tests and benchmarks).
    ModuleHost *Host() const { return mainFrame; }
    // The window the module's dialogs belong to (none without a window).
    QWidget *dialogParent() const;
    // The 2-D view the module paints into and moves the cursor and focus in; set by the window.
    void SetViewWidget(QWidget *view) { twoDWidget = view; }
    // The shared solver, owned by the module and lent to the design modules.
    XFoil *Solver() const { return xfoil; }
    // Whether a sweep starts the boundary layers anew after a point that did not converge.
    bool RestartsBoundaryLayers() const { return autoInitBL; }
    // Which view the module shows: the polar graphs (true) or the operating point; the caller
    // builds its curves (BuildCurves).
    bool IsPolarView() const { return polarView; }
    void SetPolarView(bool polar) { polarView = polar; }
    // The curves of the view shown.
    void BuildCurves();
    // The module's graphs: the Cp graph, the five polar graphs, and the one under the last mouse
    // press (may be none).
    QGraph *CpGraph() const { return cpGraph; }
    QList<QGraph *> PolarGraphs() const { return {polarGraph, cmGraph, czGraph, trGraph, userPolarGraph}; }
    QGraph *CurGraph() const { return curGraph; }
    // The graph the one-graph layout shows for its number: 1 Cl-Cd, 2 Cl-alpha, 3 Cl-Xtr,
    // 4 Cm-alpha, 5 the user's graph; none for another number.
    QGraph *PolarGraph(int number) const;
    // True while a single analysis runs: commands that would use the solver or change what the
    // run works on are refused.
    bool IsAnalysing() const;

    // ---- module state and current objects ----
    void SetupLayout();
    void ConnectSignals();
    void UpdateControls();
    void UpdateAnalysisBox();
    void SetOpPointSequence();
    void ReadAnalysisInputs();
    void CopyToBufferFoil();
    Foil *SelectFoil(Foil *foil = nullptr);
    Polar *SelectPolar(Polar *polar = nullptr);
    Polar *SelectPolarByName(const QString &name = QString());
    OpPoint *SelectOpPoint(double value = OppFromCombo);
    void StopAnimation();

    // ---- operating-point storage ----
    OpPoint *AddOpPoint(Polar *polar = nullptr, bool store = true);
    // Stores the point in the project (false when it was refused and deleted).
    bool InsertOpPoint(OpPoint *opp);

    // ---- polar view and curve settings ----
    static const QList<double> *PolarVariableArray(const Polar *polar, int index);
    void FillPolarCurve(CCurve *curve, const Polar *polar, int xVariable, int yVariable);
    void BuildPolarCurves();
    void SetGraphTitles(QGraph *graph);
    void PaintAllGraphs(QPainter &painter);
    void PaintSingleGraph(QPainter &painter);
    void PaintCoupleGraphs(QPainter &painter);
    void PlaceLegend();
    void PaintPolarLegend(QPoint place, int height, QPainter &painter);
    QGraph *GraphAt(const QPoint &point);
    void UpdateCurveBox();
    void SetCurveParams(bool enabled);
    void ApplyCurveParams();

    // ---- operating-point view ----
    void PaintView(QPainter &painter);
    void PaintOpPointView(QPainter &painter);
    void PaintBL(QPainter &painter, const OpPoint *opp, double scale);
    void PaintPressure(QPainter &painter, const OpPoint *opp, double scale);
    void SetFoilScale();
    // Shrinks and moves the foil where the layout above runs it into the Cp graph or the text.
    void FitFoil();
    void AlignCpAxisWithFoil();
    void SetClientRect(const QRect &rect);
    void BuildOppCurves(OpPoint *opp = nullptr);
    void SetBLPlot(int variable);

    // ---- settings ----
    void LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings);
    void SetDefaultLists();

    // Input from the main window and the 2-D view arrives here unchanged.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

public slots:
    void UpdateView();
    void OnResetGraphLegend();

    // analysis box
    void OnSpec();
    void OnSequence();
    void OnViscous();
    void OnStoreOpp();
    void OnInitBL();
    void OnInputChanged();
    void OnAnalyze();

    // display box and curve settings
    void OnShowBL();
    void OnShowPressure();
    void OnShowCurve();
    void OnShowPoints();
    void OnCurveStyle(int index);
    void OnCurveWidth(int index);
    void OnCurveColor();
    void OnAnimate(bool on);
    void OnAnimateSpeed(int value);
    void OnAnimateSingle();

    void OnPolarProps();
    void OnOpPointProps();
    void OnSinglePolarGraph();
    void OnOpPoints();
    void OnPolars();
    void OnCpGraphSettings();
    void OnPolarFilter();
    void OnAllPolarGraphsSetting();
    void OnResetAllPolarGraphsScales();
    void OnGraphSettings();
    void OnCouplePolarGraphs();
    void OnAllPolarGraphs();
    void OnHighlightOpp();
    void OnDeleteCurFoil();
    void OnExportCurFoil();
    void OnDeleteFoilPolars();
    void OnShowFoilPolarsOnly();
    void OnShowFoilPolars();
    void OnHideFoilPolars();
    void OnSavePolars();
    void OnHidePolarOpps();
    void OnShowPolarOpps();
    void OnDeletePolarOpps();
    void OnExportPolarOpps();
    void OnHideFoilOpps();
    void OnShowFoilOpps();
    void OnDeleteFoilOpps();
    void OnDefinePolar();
    void OnBatchAnalysis();
    void OnMultiThreadedBatchAnalysis();
    void OnDeleteCurPolar();
    void OnResetCurPolar();
    void OnEditCurPolar();
    void OnExportCurPolar();
    void OnExportAllPolars();
    void OnXDirectStyle();
    void OnManageFoils();
    void OnRenamePolar();
    void OnShowPanels();
    void OnResetFoilScale();
    void OnCpi();
    void OnShowNeutralLine();
    void OnShowAllPolars();
    void OnHideAllPolars();
    void OnCurOppOnly();
    void OnShowAllOpps();
    void OnHideAllOpps();
    void OnExportCurOpp();
    void OnDelCurOpp();
    void OnResetXFoil();
    void OnXFoilAdvanced();
    void OnDerotateFoil();
    void OnNormalizeFoil();
    void OnCadd();
    void OnPanels();
    void OnFoilCoordinates();
    void OnFoilGeom();
    void OnSetTEGap();
    void OnSetLERadius();
    void OnSetFlap();
    void OnInterpolateFoils();
    void OnNacaFoils();
    void OnCpGraph();
    void OnQGraph();
    void OnExportCurXFoilResults();
    void OnCtPlot();
    void OnDbPlot();
    void OnDtPlot();
    void OnRtLPlot();
    void OnRtPlot();
    void OnNPlot();
    void OnCdPlot();
    void OnCfPlot();
    void OnUePlot();
    void OnHPlot();
    void OnImportXFoilPolar();
    void OnImportJavaFoilPolar();

private:
    // ---- actions, menus and tool-bar buttons: none until the window calls SetupActions ----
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

    // ---- side panel (children of the module) ----
    QStackedWidget *panelStack = nullptr; // page 0 "Display", page 1 "Polar properties"
    QTimer *animationTimer = nullptr;
    QLabel *startUnitLabel = nullptr, *endUnitLabel = nullptr, *deltaUnitLabel = nullptr;
    QRadioButton *alphaRadio = nullptr, *clRadio = nullptr, *reRadio = nullptr;
    QCheckBox *sequenceCheck = nullptr;
    FloatEdit *startEdit = nullptr, *endEdit = nullptr, *deltaEdit = nullptr;
    QCheckBox *viscousCheck = nullptr, *initBLCheck = nullptr, *storeOppCheck = nullptr;
    QPushButton *analyzeButton = nullptr;
    QCheckBox *showBLCheck = nullptr, *showPressureCheck = nullptr, *animateCheck = nullptr;
    QSlider *animateSpeedSlider = nullptr;
    QLabel *polarPropsLabel = nullptr;
    QCheckBox *showCurveCheck = nullptr, *showPointsCheck = nullptr;
    LineCbBox *curveStyleBox = nullptr, *curveWidthBox = nullptr;
    LineButton *curveColorButton = nullptr;
    LineDelegate *curveStyleDelegate = nullptr, *curveWidthDelegate = nullptr;

    // ---- state ----
    // The single analysis while it runs, else none; the run's worker then holds the solver.
    QPointer<XFoilAnalysisDlg> analysisDlg;
    bool autoInitBL = true;       // boundary layers restart after an unconverged point
    int curveStyle = 0, curveWidth = 1;
    QColor curveColor{0, 0, 0};
    bool polarView = true;        // polar view (true) or operating-point view
    // The point animation: on, its direction and the list position it shows.
    bool animating = false;
    bool animateForward = false;
    int animatePos = 0;
    // Gestures in the view: a drag that moves the foil or a graph, the axis keys held, and where
    // the last press or move was.
    bool translating = false;
    bool draggingGraph = false;
    bool xKeyDown = false, yKeyDown = false;
    QPoint pointDown{0, 0};
    int singlePolarGraph = -1;    // index carried by the last single-graph action
    // Which run a boundary-layer plot shows: the solver's last one, which need not be the
    // operating point on screen.
    QString blRunLabel;
    Foil bufferFoil;              // working copy of the current foil for the geometry dialogs
    QGraph *curGraph = nullptr;   // graph under the last mouse press, may be null
    QRect clientRect;

    QGraph *cpGraph = nullptr, *polarGraph = nullptr, *cmGraph = nullptr;
    QGraph *czGraph = nullptr, *trGraph = nullptr, *userPolarGraph = nullptr;
    QWidget *twoDWidget = nullptr;
    XFoil *xfoil = nullptr;       // the shared solver, owned
    ModuleHost *mainFrame = nullptr; // the window the module works in, given at construction
    SelectionLink m_selection{mainFrame};
    // The current polar and operating point: the shared selection's.
    Current<Polar> curPolar{m_selection};
    Current<OpPoint> curOpp{m_selection};
    Project *m_ownProject = nullptr;

    // The commands that reshape the working foil in a dialog: how the operating-point view is
    // prepared while the dialog runs, and the style the stored result takes.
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
    // Sets the current point aside, prepares the view, runs the dialog on the working foil and
    // stores or discards its result. Nothing of the foil the dialog was opened on is used after
    // the result has been stored: the name prompt may overwrite, and so delete, that foil.
    void runFoilDialog(FoilModDlg &dlg, DialogView view, StoredStyle look, const std::function<void()> &init);
    // A new foil made from the working foil, in the style the command gives its results.
    Foil *newFoilFrom(StoredStyle look) const;
    // What the batch dialogs are handed and give back.
    void handIn(BatchDlgBase &dlg);
    void takeBack(const BatchDlgBase &dlg);
    // Why the side panel's range cannot be run, or nothing.
    QString analysisInputProblem() const;
    void deleteOpps(bool polarOnly);
    bool typeShown(int polarType) const;
    // Scales the foil drawing about the horizontal centre of the client rectangle, keeping its height.
    void scaleFoil(double factor);
    Polar *findPolar(const QString &foilName, const QString &polarName) const;
    OpPoint *findOpp(double value) const;
    QColor unusedOppColor() const;
    // The current foil when it has the name, else the project's foil of that name, else none.
    const Foil *foilNamed(const QString &name) const;
};
