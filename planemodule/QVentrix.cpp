/*
 * Sets up and tears down the wing and plane module, and turns display settings, side-panel boxes
 * and view events into redraws. A change first writes its field, then marks the affected 3-D lists
 * in the shared stale flags, and only then asks for a repaint. GLDraw has the lists brought up to
 * date before it renders the scene. The project's lists are reached through accessors that also
 * work without a project, and the large panel tables are allocated only when PanelStorage is
 * called.
 */
#include "planemodule/QVentrix.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/PanelMesh.h"
#include "analysis3d/PanelSweep.h"
#include "analysis3d/dialogs/PanelAnalysisDlg.h"
#include "core/WarningSink.h"
#include "editors/GL3dBodyDlg.h"
#include "editors/GL3dWingDlg.h"
#include "editors/InertiaDlg.h"
#include "editors/WingScaleDlg.h"
#include "graphwidget/GraphDlg.h"
#include "plane/Panel.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "project/Project.h"
#include "view3d/GLLightDlg.h"
#include "view3d/W3dPrefsDlg.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModDlg.h"
#include "widgets/ModuleHost.h"
#include "widgets/PolarFilterDlg.h"
#include "widgets/RenameDlg.h"
#include "planemodule/StabViewDlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include <utility>

#include <cmath>
#include <new>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSettings>
#include <QToolButton>

// The host may be null: the dialogs then have no parent window and the graph dialog gets no
// updateView callback. The engine must exist before the panel dialog, which is given its raw
// pointer.
QVentrix::QVentrix(ModuleHost *host, QWidget *parent)
    : QWidget(parent)
    , mainFrame(host)
{
    // The owned dialogs belong to the main window's widget tree, but the module deletes them.
    QWidget *owner = mainFrame ? mainFrame->Window() : nullptr;
    pGraphDlg = new GraphDlg(owner);
    // The host pointer is captured by value, so the callback does not reach through the module to
    // find it.
    if (mainFrame) pGraphDlg->updateView = [host = mainFrame] { host->UpdateView(); };
    pRenameDlg = new RenameDlg(owner);
    pGLLightDlg = new GLLightDlg(owner);
    pPolarFilterDlg = new PolarFilterDlg(owner);
    pW3dPrefsDlg = new W3dPrefsDlg(owner);
    pModDlg = new ModDlg(owner);
    // Each has its member's name as object name.
    const std::pair<QObject *, const char *> named[] = {
        {pGraphDlg, "pGraphDlg"},           {pRenameDlg, "pRenameDlg"},     {pGLLightDlg, "pGLLightDlg"},
        {pPolarFilterDlg, "pPolarFilterDlg"}, {pW3dPrefsDlg, "pW3dPrefsDlg"}, {pModDlg, "pModDlg"}};
    for (const auto &[dialog, name] : named) dialog->setObjectName(QLatin1String(name));

    // Another current object is built afresh when the views next read it.
    connect(&selection(), &Selection::changed, this, [this](Selection::Item item) {
        // Only a flag is set here, so several selection changes in a row cost one rebuild of the
        // shown copy. Polar and point changes leave the copy as it is.
        if (item == Selection::PlaneItem || item == Selection::WingItem) m_shownDirty = true;
    });

    pTimerWOpp = new QTimer(this);
    pTimerWOpp->setObjectName(QStringLiteral("pTimerWOpp"));
    pTimerMode = new QTimer(this);
    pTimerMode->setObjectName(QStringLiteral("pTimerMode"));

    SetupGraphs();
    // These pointers refer to graphs held as members of the module, so they stay valid for its
    // whole life and are never deleted.
    curGraph = &WingGraph[0];
    pCurWingGraph = &WingGraph[0];
    pCurWPlrGraph = &WPlrGraph[0];
    pCurTimeGraph = &TimeRespGraph[0];
    pCurRLStabGraph = &LongRLGraph;
    // Width and height of -1 make the rectangles invalid in Qt's sense until real sizes are stored
    // in them.
    rCltRect = r3DCltRect = rSingleRect = QRect(0, 0, -1, -1);
    // Every list starts out stale except the body's, whose flag is cleared again. GLInit,
    // SetDisplay or InvalidateSkins sets that one later.
    stale.setAll();
    stale.bResetglBody = false;

    // The engine is light until a run sizes its arrays; the mesh tables come with PanelStorage.
    m_engine = std::make_unique<PanelAnalysis>();
    // The engine gets the address of the module's own setting, not a copy, so a value assigned by
    // SetRunSettings is visible to it without another call. The field lives in a base class and
    // therefore outlives m_engine.
    m_engine->coreSize = &CoreSize;
    pPanelDlg = new PanelAnalysisDlg(m_engine.get(), this);
    CreateLLTDialog();

    SetupLayout();
    Connect();
    SetupStabilityHooks();
}

// Dialogs that are created on first use may still be null here, and deleting a null pointer does
// nothing. Deleting a dialog also takes it out of its Qt parent's child list, so the parent does
// not delete it again.
QVentrix::~QVentrix()
{
    // The run windows are children and go with the module; the others belong to the main window.
    delete pGL3dWingDlg;
    delete pGL3dBodyDlg;
    delete pInertiaDlg;
    delete pGraphDlg;
    delete pRenameDlg;
    // This dialog is a child of the module, but it holds the engine's raw pointer. Left to the
    // QWidget destructor, it would go only after the m_engine member had been destroyed.
    delete pPanelDlg;
    pPanelDlg = nullptr;
    delete pWingScaleDlg;
    delete pGLLightDlg;
    delete pModDlg;
    delete pPolarFilterDlg;
    delete pW3dPrefsDlg;
}

// The pointers are stored without taking ownership. Null is allowed and detaches a view, which is
// why the repaint code tests each pointer before using it.
void QVentrix::AttachViews(QWidget *twoD, ThreeDWidget *threeD, StabViewDlg *stability)
{
    twoDWidget = twoD;
    threeDWidget = threeD;
    stabPanel = stability;
}

namespace {
template <class T> const QList<T *> &noObjects()
{
    // The accessors return references, so the empty list has to outlive the call. There is one
    // static list for each object type.
    static const QList<T *> none;
    return none;
}
} // namespace

// Without a project each accessor yields the shared empty list, so loops over these lists need no
// project test of their own.
const QList<Foil *> &QVentrix::foils() const { return project ? project->foils() : noObjects<Foil>(); }
const QList<Polar *> &QVentrix::polars() const { return project ? project->polars() : noObjects<Polar>(); }
const QList<Wing *> &QVentrix::wings() const { return project ? project->wings() : noObjects<Wing>(); }
const QList<Plane *> &QVentrix::planes() const { return project ? project->planes() : noObjects<Plane>(); }
const QList<WPolar *> &QVentrix::wpolars() const { return project ? project->wpolars() : noObjects<WPolar>(); }
const QList<WOpp *> &QVentrix::wopps() const { return project ? project->wopps() : noObjects<WOpp>(); }
const QList<PlaneOpp *> &QVentrix::popps() const { return project ? project->popps() : noObjects<PlaneOpp>(); }
const QList<Body *> &QVentrix::bodies() const { return project ? project->bodies() : noObjects<Body>(); }

// Returns true at once when the tables exist. After a failed allocation m_mesh is still null, so a
// later call tries again from the start.
bool QVentrix::PanelStorage()
{
    if (m_mesh) return true;
    try {
        auto mesh = std::make_unique<PanelMesh>();
        // Reserving sets capacity aside and leaves the mesh empty. The wake tables get the same
        // limits as the surface tables.
        mesh->panels.reserve(PanelMesh::MaxPanels);
        mesh->nodes.reserve(PanelMesh::MaxNodes);
        mesh->wakePanels.reserve(PanelMesh::MaxPanels);
        mesh->wakeNodes.reserve(PanelMesh::MaxNodes);
        // The member is set only after all four reservations succeed. If one throws, the local
        // pointer frees the partly built mesh.
        m_mesh = std::move(mesh);
    } catch (const std::bad_alloc &) {
        WarningSink::warn(tr("Warning"), tr("Not enough memory for the panel method's tables.\n"
                                            "Close other programs or reduce the number of panels, then try again."));
        return false;
    }
    return true;
}

void QVentrix::SetupGraphs()
{
    const QColor major(120, 120, 120), minor(80, 80, 80);
    // Settings common to all the graphs: type, margin and major grids. Ranges, titles and
    // variables are set for each family afterwards.
    auto common = [&](QGraph &g, int type) {
        g.SetType(type);
        g.SetMargin(50);
        g.SetXMajGrid(true, major, 2, 1);
        g.SetYMajGrid(true, major, 2, 1);
    };
    for (int i = 0; i < 4; ++i) {
        QGraph &g = WingGraph[i];
        common(g, 1);
        g.SetGraphName(QString("Wing Graph %1").arg(i + 1));
        g.SetAutoX(true);
        g.SetXUnit(2.0);
        g.SetWindow(-1.0, 1.0, 0.0, 0.001);
        // The x variable is kept and the y variable is the graph's index, so the four graphs start
        // on variables 0, 1, 2 and 3.
        g.SetVariables(g.GetXVariable(), i);
        g.SetXMinGrid(false, true, minor, 2, 1, 100.0);
        g.SetYMinGrid(false, true, minor, 2, 1, 0.1);
    }
    // Each pair holds the x and y variable indices of one polar graph. The third graph, {0, 5},
    // plots variable 5 against variable 0. The same indices select the axis titles below, so plot
    // and title agree.
    const int polarVariables[4][2] = {{4, 1}, {0, 1}, {0, 5}, {0, 12}};
    for (int i = 0; i < 4; ++i) {
        QGraph &g = WPlrGraph[i];
        common(g, 0);
        g.SetGraphName(tr("Wing Polar Graph %1").arg(i + 1));
        g.SetWindow(0.0, 0.1, -0.01, 0.01);
        g.SetVariables(polarVariables[i][0], polarVariables[i][1]);
        QString x, y;
        WPolar::VariableName(polarVariables[i][0], x, Units());
        WPolar::VariableName(polarVariables[i][1], y, Units());
        g.SetXTitle(x);
        g.SetYTitle(y);
    }
    common(CpGraph, 0);
    CpGraph.SetGraphName(tr("Cp Graph"));
    CpGraph.SetXTitle("x");
    CpGraph.SetYTitle("Cp");
    CpGraph.SetWindow(0.0, 0.1, -0.01, 0.01);
    // Inverting the axis follows the usual way of drawing pressure curves, with negative Cp
    // upwards.
    CpGraph.SetInverted(true);
    for (int i = 0; i < 4; ++i) CpGraph.AddCurve();

    const char *longTitles[4] = {"u (m/s)", "w (m/s)", "q (°/s)", "theta (°)"};
    const char *latTitles[4] = {"v (m/s)", "p (°/s)", "r (°/s)", "phi (°)"};
    for (int i = 0; i < 4; ++i) {
        QGraph &g = TimeRespGraph[i];
        common(g, 0);
        g.SetGraphName("Time Response");
        g.SetXTitle("s");
        // The titles contain a degree sign, which takes more than one byte in UTF-8, hence the
        // explicit conversion. When the constructor calls this, DynamicsMode still has its
        // default, true, and the longitudinal titles are used.
        g.SetYTitle(QString::fromUtf8(DynamicsMode ? longTitles[i] : latTitles[i]));
        g.SetWindow(0.0, 0.1, -0.01, 0.01);
    }
    for (QGraph *g : {&LongRLGraph, &LatRLGraph}) {
        common(*g, 0);
        g->SetXTitle("Real");
        // An imaginary part in rad/s divided by 2π is a frequency in Hz: 6.28 rad/s reads as about
        // 1.
        g->SetYTitle("Imag/2.pi");
        g->SetWindow(0.0, 0.1, -0.01, 0.01);
        g->m_bHighlightPoint = true;
    }
    LongRLGraph.SetGraphName("Longitudinal Modes");
    LatRLGraph.SetGraphName("Lateral Modes");
    // SetWindow fixes the ranges; every graph fits its curves until the user fixes them.
    for (QGraph *g : {&WingGraph[0], &WingGraph[1], &WingGraph[2], &WingGraph[3], &WPlrGraph[0], &WPlrGraph[1],
                      &WPlrGraph[2], &WPlrGraph[3], &CpGraph, &TimeRespGraph[0], &TimeRespGraph[1],
                      &TimeRespGraph[2], &TimeRespGraph[3], &LongRLGraph, &LatRLGraph})
        g->SetAuto(true);
}

// The old and new settings must be compared before the assignment, because afterwards both are the
// same. The lists other than the two flows are marked stale without a comparison.
void QVentrix::SetDisplay(const VentrixDisplay &display)
{
    const auto sameStyle = [](const LineStyle &a, const LineStyle &b) {
        return a.style == b.style && a.width == b.width && a.color == b.color;
    };
    // The flows are computed again only when they are turned on or drawn in another style.
    if (display.bStream != bStream || !sameStyle(display.StreamLines, StreamLines)) stale.bResetglStream = true;
    // A change of VelocityScale alone, say from 0.7 to 1.0, is enough to mark the surface speeds,
    // and so is switching them on or off.
    if (display.bSpeeds != bSpeeds || display.VelocityScale != VelocityScale) stale.bResetglSurfSpeeds = true;
    // The cast assigns only the display base of the module; its run settings and response settings
    // are untouched.
    static_cast<VentrixDisplay &>(*this) = display;
    stale.bResetglGeom = stale.bResetglBody = stale.bResetglMesh = stale.bResetglWake = true;
    stale.bResetglOpp = stale.bResetglLift = stale.bResetglDrag = stale.bResetglDownwash = true;
    stale.bResetglPanelForce = stale.bResetglPanelCp = stale.bResetglLegend = true;
    UpdatePanelControls();
    if (twoDWidget) twoDWidget->update();
    if (threeDWidget) threeDWidget->update();
}

void QVentrix::SetRunSettings(const VentrixRunSettings &settings)
{
    // The fields are assigned first so that the two control updates work from the new values.
    static_cast<VentrixRunSettings &>(*this) = settings;
    UpdateAnalysisControls();
    UpdatePanelControls();
}

void QVentrix::RefreshView()
{
    // The stability view counts as 3-D only in its mode sub-view; its time responses and root
    // locus are drawn in the 2-D widget.
    const bool in3D = view == View3D || (view == StabilityView && stabView == Mode3D);
    if (in3D) {
        // Runs repaint between points: the 3-D view is drawn at once.
        if (threeDWidget) threeDWidget->repaint();
    } else if (twoDWidget) {
        // Unlike repaint, update only queues a paint event, and Qt merges several requests into
        // one.
        twoDWidget->update();
    }
}


void QVentrix::GLDraw(ThreeDWidget *view3d)
{
    const QColor back = mainFrame ? mainFrame->backgroundColor : QColor(0, 5, 10);
    QOpenGLFunctions *gl = view3d->context()->functions();
    gl->glClearColor(back.redF(), back.greenF(), back.blueF(), 1.f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A view other than the attached one is just cleared to the background, since the display
    // lists are built for the attached view.
    if (view3d != threeDWidget) return;
    // Stale lists are rebuilt before rendering, and this happens whichever view is current. In the
    // span, polar and Cp views nothing is then rendered over the cleared background.
    Build3DLists(view3d);
    if (view == View3D || view == StabilityView) Render3DView(view3d);
}

void QVentrix::GLInput(ThreeDWidget *, QEvent *event)
{
    // Keys stop here whatever the module does with them: passed on to the main window, they
    // would come back to this module a second time.
    switch (event->type()) {
    case QEvent::KeyPress:
        keyPressEvent(static_cast<QKeyEvent *>(event));
        // Accepting comes after the handler so that it overrides an ignore made inside it. Mouse
        // and wheel events keep whatever state their handlers leave.
        event->accept();
        break;
    case QEvent::KeyRelease:
        keyReleaseEvent(static_cast<QKeyEvent *>(event));
        event->accept();
        break;
    case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonRelease: mouseReleaseEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseButtonDblClick: mouseDoubleClickEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent *>(event)); break;
    case QEvent::Wheel: wheelEvent(static_cast<QWheelEvent *>(event)); break;
    default: event->ignore(); break;
    }
}

// Returns true only when a menu was shown. The menus are null until SetupActions has run, and the
// 2-D views have none here, so both cases return false.
bool QVentrix::GLContextMenu(ThreeDWidget *view3d, QContextMenuEvent *event)
{
    ModuleHost *pFrame = mainFrame;
    if (!pFrame || view3d != threeDWidget) return false;
    QMenu *menu = nullptr;
    if (view == View3D) menu = w3DCtxMenu;
    else if (view == StabilityView && stabView == Mode3D) menu = wStab3DCtxMenu;
    if (!menu) return false;
    // exec blocks until the menu closes, so a chosen command has already been triggered when this
    // returns.
    menu->exec(event->globalPos());
    return true;
}

void QVentrix::OnGL3DScale()
{
    if (!mainFrame) return;
    mainFrame->ShowPanel(ModuleHost::Panel::Scales3d, !mainFrame->PanelShown(ModuleHost::Panel::Scales3d));
    // The tick is read back from the host after the request, so it shows the panel's actual state.
    if (w3DScalesAct) w3DScalesAct->setChecked(mainFrame->PanelShown(ModuleHost::Panel::Scales3d));
}

// Side panel toggles: the field follows its box and the 3-D view repaints.
void QVentrix::OnSequence()
{
    Sequence = sequenceCheck->isChecked();
    // End= and the step take part only in a sequence: they follow the box at once.
    UpdateControls();
}
void QVentrix::OnStoreWOpp()
{
    storeWOpp = storeWOppCheck->isChecked();
}
void QVentrix::OnInitLLTCalc() { bInitLLT = initLLTCheck->isChecked(); }

// Generates one slot per box. The order matters: RefreshView may paint at once, so the field and
// the stale flag must be set before it. OnShowLift, for example, copies liftCheck into bXCP, sets
// bResetglLift and then refreshes.
#define PLUMO_TOGGLE(slot, box, field, flag)                                                                 \
    void QVentrix::slot()                                                                                    \
    {                                                                                                        \
        field = box->isChecked();                                                                            \
        flag;                                                                                                \
        RefreshView();                                                                                       \
    }
// Some boxes share a flag: lift and moment both mark the lift list, and the two drag boxes both
// mark the drag list. Toggles given (void)0 mark no list and just repaint.
PLUMO_TOGGLE(OnShowLift, liftCheck, bXCP, stale.bResetglLift = true)
PLUMO_TOGGLE(OnShowIDrag, iDragCheck, bICd, stale.bResetglDrag = true)
PLUMO_TOGGLE(OnShowVDrag, vDragCheck, bVCd, stale.bResetglDrag = true)
PLUMO_TOGGLE(OnMoment, momentCheck, bMoments, stale.bResetglLift = true)
PLUMO_TOGGLE(OnDownwash, downwashCheck, bDownwash, stale.bResetglDownwash = true)
PLUMO_TOGGLE(OnStreamlines, streamCheck, bStream, stale.bResetglStream = true)
PLUMO_TOGGLE(OnSurfaceSpeeds, surfSpeedCheck, bSpeeds, stale.bResetglSurfSpeeds = true)
PLUMO_TOGGLE(OnOutline, outlineCheck, bOutline, stale.bResetglGeom = true)
PLUMO_TOGGLE(OnPanels, panelsCheck, bVLMPanels, stale.bResetglMesh = true)
PLUMO_TOGGLE(OnVortices, vorticesCheck, bVortices, stale.bResetglMesh = true)
PLUMO_TOGGLE(OnFoilNames, foilNamesCheck, bFoilNames, (void)0)
PLUMO_TOGGLE(OnMasses, massesCheck, bShowMasses, (void)0)
PLUMO_TOGGLE(OnAxes, axesCheck, bAxes, (void)0)
#undef PLUMO_TOGGLE

void QVentrix::OnShowTransitions()
{
    // One box drives both the top and bottom transition fields, so this slot is written out by
    // hand. It marks the same list as the lift and moment boxes.
    bXTop = bXBot = transCheck->isChecked();
    stale.bResetglLift = true;
    RefreshView();
}
