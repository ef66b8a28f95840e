#pragma once
// The inverse design module: the widget of the "XInverse" dock. It owns its actions, menus and
// tool-bar buttons (with the full/mixed radio buttons), which the window shows; the window
// routes the 2-D view's events to it. The module solves nothing itself: it drives the inverse routines of the foil
// analysis module's solver and keeps a reference foil (as loaded) and a modified foil (as
// computed), a speed graph and a spline with which the target speed is reshaped.

#include "widgets/ModuleHost.h"
#include "widgets/ModuleUi.h"
#include "core/Spline.h"
#include "graph/QGraph.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CCurve;
class FloatEdit;
class Foil;
class GraphDlg;
class ModuleHost;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class QSettings;
class QStackedWidget;
class QTextEdit;
class XFoil;

class QAction;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
struct WindowActions;

// The module's actions, menus, tool buttons and the widgets of its two panels (full and mixed
// inverse): the window shows them, tests press them; only the module creates them.
struct XInverseUi
{
    QAction *xiStoreFoilAct = nullptr, *xiExtractFoilAct = nullptr, *xiStylesAct = nullptr;
    QAction *xiResetFoilScaleAct = nullptr, *xiInsertCtrlPtAct = nullptr, *xiRemoveCtrlPtAct = nullptr;
    QAction *xiQInitialAct = nullptr, *xiQSpecAct = nullptr, *xiQViscAct = nullptr;
    QAction *xiQPointsAct = nullptr, *xiQReflectedAct = nullptr, *xiGraphSettingsAct = nullptr;
    QAction *xiZoomInAct = nullptr, *xiZoomXAct = nullptr, *xiZoomYAct = nullptr;

    QMenu *xiViewMenu = nullptr, *xiFoilMenu = nullptr, *xiCtxMenu = nullptr;
    QRadioButton *xiFullInverseBtn = nullptr, *xiMixedInverseBtn = nullptr;
    QToolButton *xiZoomInBtn = nullptr, *xiZoomXBtn = nullptr, *xiZoomYBtn = nullptr;

    QStackedWidget *stack = nullptr;
    QRadioButton *specAlphaBtn = nullptr, *specClBtn = nullptr;
    QLabel *specLabel = nullptr;
    FloatEdit *specValue = nullptr, *filterValue = nullptr;
    FloatEdit *teAngle = nullptr, *teGapDx = nullptr, *teGapDy = nullptr;
    QCheckBox *fShowSpline = nullptr, *fTangent = nullptr, *symmetric = nullptr;
    QPushButton *fNewSpline = nullptr, *fApplySpline = nullptr, *fReset = nullptr, *pertBtn = nullptr;
    QPushButton *smoothBtn = nullptr, *filterBtn = nullptr, *fExecute = nullptr;
    QTextEdit *fMessage = nullptr;
    QLineEdit *targetAlphaLine = nullptr, *targetClLine = nullptr;
    QCheckBox *mShowSpline = nullptr, *mTangent = nullptr, *endPointConstraint = nullptr;
    QPushButton *mNewSpline = nullptr, *mApplySpline = nullptr, *markBtn = nullptr, *mSmooth = nullptr;
    QPushButton *mReset = nullptr, *mExecute = nullptr;
    FloatEdit *maxIter = nullptr;
    QTextEdit *mMessage = nullptr;
};

class QXInverse : public QWidget, public ModuleUi, private XInverseUi
{
    Q_OBJECT
public:
    explicit QXInverse(ModuleHost *host = nullptr, QWidget *parent = nullptr);
    ~QXInverse() override;

    // ---- actions, menus and tool-bar buttons: none until the window calls SetupActions ----
    void SetupActions(const WindowActions &window) override;
    QList<QMenu *> menus() const override;
    void FillToolBar(QToolBar *bar, const WindowActions &window) const override;
    void ShowViewMenu(const QPoint &pos, const QPoint &globalPos, bool keyboard) override;
    const XInverseUi &ui() const { return *this; }

    // The current foil, shared by the three foil modules: the host's; a module without a host
    // (tests, benchmarks) keeps its own. SetCurFoil only records it.
    Foil *CurFoil() const { return m_selection->foil(); }
    void SetCurFoil(Foil *foil) { m_selection->set(foil); }
    // Given by the main window once all modules exist: the foil analysis module's solver, whose
    // inverse routines the module drives, and the 2-D view it draws in.
    void SetSolver(XFoil *solver) { xfoil = solver; }
    XFoil *Solver() const { return xfoil; }
    void SetViewWidget(QWidget *widget) { twoDWidget = widget; }

    void LoadSettings(QSettings &settings);
    void SaveSettings(QSettings &settings);
    // Starts the module in the mode fullInverse holds; false when there is no foil to work on.
    bool SetFoil();
    void UpdateView();
    void PaintView(QPainter &painter);
    void SetRect(const QRect &rect);
    void Clear();
    void ReleaseZoom();
    void UpdateCurveActions();

    void InitInverse();
    bool LoadFoilIntoSolver(Foil *foil);
    void BuildReferenceCurve();
    void BuildSpecCurve();
    void SmoothSpec(int first, int second);
    void ResetSpec();
    void ExecFullInverse();
    bool ExecMixedInverse();
    // The speed without the Karman-Tsien correction that gives the corrected speed qc.
    double CompressibleToIncompressible(double qc, double qinf, double lambda) const;
    void CancelSpline();
    void CancelSmoothing();
    void CancelMarking();
    void ResetFoilScale();
    // Writes the target curve back as the solver's target speed.
    void WriteSpecToSolver();

    void PaintGraph(QPainter &painter);
    void PaintFoilProperties(QPainter &painter);
    void PaintScale(QPainter &painter, double scale);

    // The direction (dx, dy) of the tangent at (x2, y2) of the parabola through three points,
    // normalised; (1, 0) when the points do not define one.
    static void ParabolaTangent(double x1, double y1, double x2, double y2, double x3, double y3, double &tx,
                                double &ty);
    // The speed graph's abscissa of the leading edge (1 - s/S at the foil's nose), where the
    // lower side's points end and the upper side's begin; NaN in the full inverse, whose target
    // points lie on the mapping circle.
    double LeadingEdgeAbscissa() const;
    // The check boxes show the flags they stand for: the module's spline flags and the shared
    // solver's end-point constraint, which the solver's resets clear.
    void SyncBoxes();
    // The message box text of a mixed run: the header, one line per iteration and the verdict.
    static QString MixedLog(const double dnMax[], const double dgMax[], int count, bool converged);

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // The mode SetFoil starts in: full inverse, else mixed.
    bool FullInverse() const { return fullInverse; }
    void SetFullInverse(bool full) { fullInverse = full; }
    QRect ViewRect() const { return viewRect; }
    QRect GraphRect() const { return graphRect; }
    bool ZoomMode() const { return zoomMode; }
    // The graph the window's graph commands (reset scales) act on: the speed graph.
    QGraph *CurrentGraph() { return &qGraph; }

    // ---- what the module designs and shows ----------------------------------------------------
    const Foil *ReferenceFoil() const { return refFoil.get(); }
    const Foil *ModifiedFoil() const { return modFoil.get(); }
    const Spline &TargetSpline() const { return spline; }
    const QGraph &Graph() const { return qGraph; }
    const CCurve *ReferenceCurve() const { return refCurve; }
    const CCurve *SpecCurve() const { return specCurve; }
    const CCurve *ViscousCurve() const { return viscCurve; }
    const CCurve *ReflectedCurve() const { return reflectedCurve; }
    // The four lines the styles dialog sets (the foils', the spline's, the reflected curve's).
    enum class Line { ReferenceFoil, ModifiedFoil, Spline, Reflected };
    struct LineStyle
    {
        int style = 0, width = 1;
        QColor color;
    };
    LineStyle StyleOf(Line line) const;
    void SetStyleOf(Line line, const LineStyle &look);
    // Reshapes the target spline as a drag of its control points does: it waits to be applied.
    void EditSpline(const std::function<void(Spline &)> &change);
    // Changes the target speed in place, as smoothing does; a marked segment (mixed inverse,
    // its ends already given to the solver) is what the next Execute works on.
    void EditTarget(const std::function<void(CCurve &)> &change, bool segmentIsMarked);
    bool FoilLoaded() const { return foilLoaded; }
    bool ModifiedFoilShown() const { return showModFoil; }
    bool SplineShown() const { return showSpline; }
    bool SplineApplied() const { return splineApplied; }
    bool TangentSplineOn() const { return tangentSpline; }
    bool CurvePointsShown() const { return showCurvePoints; }
    // Target points are being marked (spline ends, segment ends), smoothed, a segment is marked.
    bool Marking() const { return marking; }
    bool Smoothing() const { return smoothing; }
    bool SegmentMarked() const { return segmentMarked; }

public slots:
    void OnInverseApp();
    void OnCpxx();
    void OnMarkSegment();
    void OnInverseStyles();
    void OnTangentSpline();
    void OnShowSpline();
    void OnNewSpline();
    void OnApplySpline();
    void OnSpecal();
    void OnQReset();
    void OnFilter();
    void OnSmooth();
    void OnSymm();
    void OnExecute();
    void OnStoreFoil();
    void OnExtractFoil();
    void OnResetFoilScale();
    void OnInsertCtrlPt();
    void OnRemoveCtrlPt();
    void OnQInitial();
    void OnQSpec();
    void OnQViscous();
    void OnQPoints();
    void OnQReflected();
    void OnPertubate();
    void OnGraphSettings();
    void OnSpecInv();
    void OnZoomIn();
    void OnZoomX();
    void OnZoomY();

private:
    // The window the module works in, given at construction; none when the module runs alone.
    ModuleHost *mainFrame = nullptr;
    SelectionLink m_selection{mainFrame};
    XFoil *xfoil = nullptr;
    QWidget *twoDWidget = nullptr;
    // The project's foils; none without a project.
    const QList<Foil *> &foils() const { return ProjectFoils(mainFrame); }

    std::unique_ptr<Foil> refFoil, modFoil;
    Spline spline;
    QGraph qGraph;
    CCurve *refCurve = nullptr, *specCurve = nullptr, *viscCurve = nullptr, *reflectedCurve = nullptr;
    int reflectedStyle = 1, reflectedWidth = 1;
    QColor reflectedColor{170, 120, 0};

    bool showRefFoil = true, showModFoil = false;
    bool showSpline = false, splineApplied = true;
    bool showReflected = false, showCurvePoints = false;
    bool tangentSpline = false;
    bool foilLoaded = false;
    bool modFoilComputed = false; // an Execute has made the modified foil since it was loaded
    bool marking = false, smoothing = false, segmentMarking = false, segmentMarked = false;


    bool fullInverse = false;
    // What the mouse is doing in the view: marks, the spline's and the segment's ends, zoom and pan.
    int markCount = 0;
    int hoverIndex = -1, mark1 = -1, mark2 = -1;
    int splineEnd1 = -1, splineEnd2 = -1;
    int segmentStart = -1, segmentEnd = -1;

    QRect viewRect{0, 0, 0, 0}, graphRect{0, 0, 0, 0}, zoomRect{0, 0, 0, 0};
    QPoint lastPoint, rightPoint;
    double pressGraphX = 0, pressGraphY = 0, releaseGraphX = 0, releaseGraphY = 0;
    double foilScale = 0, refFoilScale = 0;
    QPoint foilOffset;
    bool zoomMode = false, zoomXOnly = false, zoomYOnly = false;
    bool xHeld = false, yHeld = false;
    bool panning = false, pressedInGraph = false;
    QGraph *graphUnderMouse = nullptr;

    void SetupLayout();
    void Connect();
    QTextEdit *activeMessage() const;
    QPushButton *activeNewSpline() const;
    QCheckBox *activeShowSpline() const;
    QCheckBox *activeTangent() const;
    void takeMark(const QPoint &pos);
    void newSplineFromMarks();
    void markSegmentFromMarks();
    void dragControlPoint(const QPoint &pos);
    void tangentDrag(int anchorIndex, int curveIndex, int moved, const QPoint &pos);
    void copyNodesTo(Foil *foil, bool base);
};
