/*
 * Builds the main window and switches it between the foil analysis, direct design, inverse design
 * and wing/plane modules. The constructor makes the dialogs and defaults first, then the module
 * widgets and views, reads stored settings into them, and only then adds actions, menus and bars
 * and connects the project's signals. From then on appId decides nearly everything: menus, central
 * page, redraws, keys and property commands go to the module it names. The slot that enters a
 * module stops animations left running elsewhere, sets appId, swaps tool bars and docks, and then
 * refreshes page, menus and module. The modules share one project and one foil solver, so entering
 * or leaving one can affect what another shows.
 */
#include "app/MainFrame.h"
#include "widgets/DialogPlacement.h"

#include "app/Platform.h"
#include "app/TwoDWidget.h"
#include "core/ExportTypes.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "design/QAFoil.h"
#include "foil/OpPoint.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foil/SplineFoil.h"
#include "plane/Body.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "foilanalysis/QXDirect.h"
#include "graphwidget/GraphDlg.h"
#include "inverse/QXInverse.h"
#include "planemodule/QVentrix.h"
#include "planemodule/StabViewDlg.h"
#include "resources/Resources.h"
#include "view3d/GL3DScales.h"
#include "widgets/AboutPlumo.h"
#include "widgets/RenameDlg.h"
#include "widgets/UnitsDlg.h"
#include "view3d/ThreeDWidget.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

// A QPointer goes back to null when the window is destroyed, so self() can test it without meeting
// a dangling address.
QPointer<MainFrame> MainFrame::s_instance;

namespace {
// The caller owns the returned object and has to delete it. Naming the INI format keeps the
// settings in a per-user file on every platform, instead of the native store such as the Windows
// registry.
QSettings *openSettings()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Plumo"), QString());
}
} // namespace

// The pointer is assigned only once the constructor has returned, so nothing that runs during
// construction may call self(): it would still find null and start another window. A window
// constructed directly is not recorded here either.
MainFrame *MainFrame::self()
{
    if (!s_instance) s_instance = new MainFrame(nullptr, Qt::WindowFlags());
    return s_instance;
}

MainFrame::MainFrame(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    PlumoResources::init();
    versionName = QStringLiteral("Plumo v6.09.06");

    // The JPEG writer ships with the toolkit on the platforms we build for: no plug-in to load.

    setWindowTitle(versionName);
    setWindowIcon(QIcon(QStringLiteral(":/images/plumo_64.png")));

    unitsDlg = new UnitsDlg(this);
    renameDlg = new RenameDlg(this);
    // A wing or body entering the project under a name already used is named anew by the user;
    // cancelling leaves it out.
    project.askNewName = [this](QString &name) {
        // Wings and bodies go into one list, so a new name has to differ from both kinds: a body
        // cannot take the name of a wing.
        QStringList names;
        for (const Wing *w : project.wings()) names << w->name;
        for (const Body *b : project.bodies()) names << b->name;
        DialogPlacement::Restore(renameDlg, dlgPos);
        renameDlg->existingNames = &names;
        renameDlg->message = tr("An object of that name already exists\nPlease enter a new name");
        renameDlg->name = name;
        renameDlg->InitDialog();
        // The dialog is one long-lived object reused for each question. Its position is remembered
        // even after a cancel, and existingNames is reset before returning because it points to a
        // list on this call's stack.
        const int result = renameDlg->exec();
        dlgPos = DialogPlacement::Position(renameDlg);
        renameDlg->existingNames = nullptr;
        if (result != QDialog::Accepted) return false;
        // The caller's name is written only on acceptance, without leading or trailing blanks;
        // after a cancel it is unchanged.
        name = renameDlg->name.trimmed();
        return true;
    };

    // This only warns. Construction goes on afterwards and still creates the 3-D view.
    if (!Platform::hasOpenGL()) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("Your system does not provide support for OpenGL.\n"
                                "Plumo will not operate correctly."));
    }

    // These and the values below are starting values, set before LoadSettings so that stored ones
    // can take their place.
    lengthUnit = 0;
    areaUnit = 1;
    weightUnit = 1;
    speedUnit = 0;
    forceUnit = 0;
    momentUnit = 0;

    // Has to come before the settings are read: pAFoil, pXDirect, pVentrix, pXInverse and
    // gl3dScales are null until this call creates them.
    CreateDockWindows();

    projectName.clear();
    backgroundColor = QColor(0, 5, 10);
    textColor = QColor(220, 220, 220);

    // The hint goes first because defaultFamily() answers for the style hint in force; asked
    // earlier, it would not name a typewriter family.
    textFont.setStyleHint(QFont::TypeWriter);
    textFont.setFamily(textFont.defaultFamily());
    textFont.setPointSize(10);

    refGraph.SetGraphName(QStringLiteral("Reference Graph"));

    imageFormat = 2;
    exportFileType = 1;
    applyStyleSheets = true;
    reverseZoom = false;
    transparency = true;
    storeOpps = false;
    storeWOpps = true;
    saveSettingsFlag = true;

    styleName.clear();
    graphExportFilter = ExportTypeOf(ExportKind::Graph).Filter(1);
    lastDirectory = QDir::homePath();

    // Dialogs first open a third of the way across and down the primary screen: on 1920 by 1080
    // that is (640, 360).
    const QRect screen = Platform::primaryScreenGeometry();
    dlgPos = QPoint(screen.width() / 3, screen.height() / 3);

    // When this returns false, the reference graph and the modules are not asked to read anything
    // and keep the values they were built with.
    if (LoadSettings()) {
        QSettings *settings = openSettings();
        refGraph.LoadSettings(*settings);
        pAFoil->LoadSettings(*settings);
        pXDirect->LoadSettings(*settings);
        pVentrix->LoadSettings(*settings);
        pXInverse->LoadSettings(*settings);
        gl3dScales->LoadSettings(*settings);
        delete settings;
    }

    SetUnits(lengthUnit, areaUnit, speedUnit, weightUnit, forceUnit, momentUnit, mtoUnit, m2toUnit, mstoUnit,
             kgtoUnit, NtoUnit, NmtoUnit);

    // Comes after the settings, which may change the flag, and after the module widgets the sheet
    // is set on.
    if (applyStyleSheets) ApplyStyleSheet();

    pXDirect->UpdateAnalysisBox();

    CreateActions();
    CreateMenus();
    CreateToolbars();
    CreateStatusBar();

    static const int colors[30][3] = {
        {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {255, 0, 255},
        {0, 255, 255},   {200, 60, 60},   {0, 160, 0},     {100, 100, 240}, {170, 170, 0},
        {130, 0, 130},   {0, 130, 130},   {255, 128, 128}, {0, 255, 128},   {64, 200, 255},
        {170, 170, 100}, {190, 100, 190}, {100, 170, 170}, {228, 150, 70},  {170, 255, 170},
        {120, 120, 255}, {228, 228, 128}, {255, 170, 255}, {170, 255, 255}, {50, 50, 50},
        {90, 90, 90},    {130, 130, 130}, {170, 170, 170}, {210, 210, 210}, {255, 255, 255}};
    for (const auto &c : colors) colorList.append(QColor(c[0], c[1], c[2]));

    curFoil = nullptr;
    saved = true;
    appId = NoApp;

    // No module is active yet, so the module tool bars start hidden; the slot that enters a module
    // shows its own. The bars must already exist here.
    afToolBar->hide();
    xdToolBar->hide();
    xiToolBar->hide();
    wToolBar->hide();
    stabDock->hide();

    // Direct: the boxes show a change as soon as the operation that made it returns.
    connect(&project, &Project::Changed, this, &MainFrame::onProjectChanged);
    // Connected late on purpose to the order: whatever the steps above do to the selection does
    // not reach onSelectionChanged while the window is half built.
    connect(&m_selection, &Selection::changed, this, &MainFrame::onSelectionChanged);

    SetMenus();
}

// The remaining child widgets are deleted by the base class destructor, after this class's own
// members, project included, are gone. Whatever needs both sides alive therefore has to be undone
// in this body.
MainFrame::~MainFrame()
{
    // Without this, clearing the project could call onProjectChanged on a window that is being
    // taken down.
    disconnect(&project, nullptr, this, nullptr);
    delete unitsDlg;
    delete renameDlg;
    // The objects go before the spline foil and the modules' views that show them; nobody
    // hears of it.
    project.blockSignals(true);
    // Deletes the project's objects while the module widgets still exist. curFoil is reset below
    // because it may point to one of the foils deleted here.
    project.Clear();

    // The module may outlive the views it was handed while the children go.
    pVentrix->AttachViews(nullptr, nullptr, nullptr);
    curFoil = nullptr;
}

// Creation order matters: the 2-D and 3-D views come first, then the modules, and the links
// between them last, when both ends exist. The scales and stability panels take pVentrix, so they
// follow it.
void MainFrame::CreateDockWindows()
{
    // The first four titles are the modules' own names and are not translated.
    // The module panels start docked beside the view, never floating over its graphs or tool bar;
    // the stored settings may float them later.
    xdDock = new QDockWidget(QStringLiteral("XDirect"), this);
    xdDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, xdDock);

    xinverseDock = new QDockWidget(QStringLiteral("XInverse"), this);
    xinverseDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, xinverseDock);

    ventrixDock = new QDockWidget(QStringLiteral("Ventrix"), this);
    ventrixDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, ventrixDock);

    afoilDock = new QDockWidget(QStringLiteral("AFoil"), this);
    afoilDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, afoilDock);

    twoDWidget = new TwoDWidget(this);
    threeDWidget = new ThreeDWidget(this);

    pXDirect = new QXDirect(this, this);
    // Closing the panel must only hide it. The window, the 2-D view and other modules keep plain
    // pointers to these widgets, which would dangle if a close deleted them; the same holds for
    // the other panels below.
    pXDirect->setAttribute(Qt::WA_DeleteOnClose, false);
    xdDock->setWidget(pXDirect);
    xdDock->hide();

    pXInverse = new QXInverse(this, this);
    pXInverse->setAttribute(Qt::WA_DeleteOnClose, false);
    xinverseDock->setWidget(pXInverse);
    xinverseDock->hide();

    pVentrix = new QVentrix(this);
    pVentrix->setAttribute(Qt::WA_DeleteOnClose, false);
    ventrixDock->setWidget(pVentrix);
    ventrixDock->hide();

    gl3dScales = new GL3DScales(this);
    gl3dScales->ventrix = pVentrix;
    gl3dScales->mainFrame = this;
    pVentrix->ConnectScales(gl3dScales);
    gl3dScales->setAttribute(Qt::WA_DeleteOnClose, false);
    scalesDock = new QDockWidget(tr("3D Scales"), this);
    scalesDock->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, scalesDock);
    scalesDock->setWidget(gl3dScales);
    scalesDock->hide();
    // Unlike the module panels, the scales float from the start. The move places them as a
    // separate window, so it follows setFloating.
    scalesDock->setFloating(true);
    scalesDock->move(60, 60);

    pStabView = new StabViewDlg(this, this, pVentrix);
    pStabView->setAttribute(Qt::WA_DeleteOnClose, false);
    stabDock = new QDockWidget(tr("Stability"), this);
    stabDock->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, stabDock);
    stabDock->setWidget(pStabView);
    stabDock->hide();

    centralStack = new QStackedWidget;
    // The order fixes the page numbers: the 2-D view is 0 and the 3-D view is 1. SelectCentralPage
    // and contextMenuEvent rely on these numbers.
    centralStack->addWidget(twoDWidget);
    centralStack->addWidget(threeDWidget);
    setCentralWidget(centralStack);
    centralStack->setCurrentIndex(0);

    pAFoil = new QAFoil(this, this);
    pAFoil->setAttribute(Qt::WA_DeleteOnClose, false);
    afoilDock->setWidget(pAFoil);
    afoilDock->hide();

    twoDWidget->pXDirect = pXDirect;
    twoDWidget->pVentrix = pVentrix;
    twoDWidget->pAFoil = pAFoil;
    twoDWidget->pXInverse = pXInverse;
    twoDWidget->mainFrame = this;
    twoDWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The views, lists and solver, now that every module exists.
    pVentrix->AttachViews(twoDWidget, threeDWidget, pStabView);
    threeDWidget->setOwner(pVentrix);
    pVentrix->SetProject(&project);

    pXDirect->SetViewWidget(twoDWidget);

    pAFoil->SetViewWidget(twoDWidget);
    // Direct and inverse design use the solver owned by foil analysis instead of one of their own,
    // so pXDirect has to exist before this line and stay alive as long as they do.
    pAFoil->SetSolver(pXDirect->Solver());

    pXInverse->SetSolver(pXDirect->Solver());
    pXInverse->SetViewWidget(twoDWidget);

    GraphDlg::s_ActivePage = 0;
}

// The sheet is set on the four module widgets, not on the window itself. If the file cannot be
// opened, they silently keep their present look. The bytes are read as Latin-1, so a character
// stored as several bytes would arrive as several characters.
void MainFrame::ApplyStyleSheet()
{
    // Beside the program, never the current directory: a style sheet planted in the folder the
    // program is started from must not restyle it.
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/qss/appwidget.css"));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString styleSheet = QString::fromLatin1(file.readAll());
    pAFoil->setStyleSheet(styleSheet);
    pXDirect->setStyleSheet(styleSheet);
    pVentrix->setStyleSheet(styleSheet);
    pXInverse->setStyleSheet(styleSheet);
    ensurePolished();
}

void MainFrame::CreateStatusBar()
{
    statusBar()->showMessage(tr("Ready"));
    projectNameLabel = new QLabel(QStringLiteral(" "));
    projectNameLabel->setMinimumWidth(200);
    // A permanent widget sits at the right end of the bar and is not covered by the passing
    // messages of showMessage.
    statusBar()->addPermanentWidget(projectNameLabel, 0);
}

void MainFrame::ShowStatusMessage(const QString &message)
{
    statusBar()->showMessage(message);
}

bool MainFrame::PanelShown(Panel panel) const
{
    // A value other than Scales3d selects the stability dock, here and in ShowPanel. Before
    // CreateDockWindows has made the dock the answer is false, and ShowPanel does nothing. A dock
    // also counts as not shown while the window itself is hidden.
    const QDockWidget *dock = panel == Panel::Scales3d ? scalesDock : stabDock;
    return dock && dock->isVisible();
}

void MainFrame::ShowPanel(Panel panel, bool shown)
{
    if (QDockWidget *dock = panel == Panel::Scales3d ? scalesDock : stabDock) dock->setVisible(shown);
}

void MainFrame::SetMenus()
{
    // The File menu, the active module's menus, then Options and the help menu.
    QList<QMenu *> menus = {fileMenu};
    const ModuleUi *module = nullptr;
    switch (appId) {
    case NoApp: break;
    case XFoilAnalysis: module = pXDirect; break;
    case DirectDesign: module = pAFoil; break;
    case InverseDesign: module = pXInverse; break;
    case WingAndPlane: module = pVentrix; break;
    // An unknown id leaves the menu bar as it was, since the bar is cleared only further down.
    default: return;
    }
    if (module) menus += module->menus();
    menus += {optionsMenu, helpMenu};
    // Clearing takes the menus off the bar without deleting them, and addMenu does not take
    // ownership, so the same menu objects can be put back at the next module switch.
    menuBar()->clear();
    for (QMenu *menu : menus) menuBar()->addMenu(menu);
}

void MainFrame::OnXDirect()
{
    // The inverse design module leaves its own foil in the shared solver.
    if (appId == InverseDesign && curFoil) pXDirect->SelectFoil(curFoil);
    UpdateFoilCombo();
    pVentrix->StopAnimations();
    pXDirect->SetFoilScale();
    // Set only now because the test at the top needs the module being left. SelectCentralPage and
    // SetMenus below already need the new one.
    appId = XFoilAnalysis;

    wToolBar->hide();
    stabDock->hide();
    afToolBar->hide();
    xiToolBar->hide();
    xdToolBar->show();

    afoilDock->hide();
    ventrixDock->hide();
    xinverseDock->hide();
    xdDock->show();

    SelectCentralPage();
    SetMenus();
    pXDirect->PlaceLegend();
    pXDirect->UpdateControls();
    pXDirect->UpdateView();
}

void MainFrame::OnAFoil()
{
    pVentrix->StopAnimations();
    pXDirect->StopAnimation();
    appId = DirectDesign;

    wToolBar->hide();
    stabDock->hide();
    xdToolBar->hide();
    xiToolBar->hide();
    afToolBar->show();

    ventrixDock->hide();
    xdDock->hide();
    xinverseDock->hide();
    afoilDock->show();

    SelectCentralPage();
    SetMenus();
    // Runs last, when appId, the docks and the central page already belong to this module.
    pAFoil->RefreshModule();
}

void MainFrame::OnXInverse()
{
    pXDirect->StopAnimation();
    pVentrix->StopAnimations();
    appId = InverseDesign;

    wToolBar->hide();
    stabDock->hide();
    afToolBar->hide();
    xdToolBar->hide();
    xiToolBar->show();

    afoilDock->hide();
    ventrixDock->hide();
    xdDock->hide();
    xinverseDock->show();

    SelectCentralPage();
    SetMenus();
    // The foil is set before the redraw. The module works in the solver it shares with foil
    // analysis, which is why OnXDirect selects curFoil again when entered from here.
    pXInverse->SetFoil();
    pXInverse->UpdateView();
}

void MainFrame::OnVentrix()
{
    pXDirect->StopAnimation();
    appId = WingAndPlane;

    xdToolBar->hide();
    xiToolBar->hide();
    afToolBar->hide();
    wToolBar->show();

    xdDock->hide();
    afoilDock->hide();
    xinverseDock->hide();
    ventrixDock->show();

    pVentrix->UpdateControls();
    pVentrix->SelectUFO(QString(), false);
    pVentrix->ShowArcball(false);
    UpdateUFOCombo();
    UpdateWOppCombo();

    SetMenus();
    SelectCentralPage();
    // Called a second time because the selection and two of the boxes have been refreshed since
    // the first call.
    pVentrix->UpdateControls();
    UpdateView();
}

// Needs appId to be up to date, and for the wing and plane module its current view as well. A view
// not listed in the switch leaves the page as it is.
void MainFrame::SelectCentralPage()
{
    if (appId != WingAndPlane) {
        centralStack->setCurrentIndex(0);
        return;
    }
    switch (pVentrix->CurrentView()) {
    case QVentrix::OppView:
    case QVentrix::PolarView:
    case QVentrix::CpView: centralStack->setCurrentIndex(0); break;
    case QVentrix::View3D: centralStack->setCurrentIndex(1); break;
    case QVentrix::StabilityView:
        // Time response and root locus are shown on the 2-D page; another stability view goes to
        // the 3-D page. With RootLocus the index is 0.
        centralStack->setCurrentIndex(pVentrix->CurrentStabView() == QVentrix::TimeResponse ||
                                              pVentrix->CurrentStabView() == QVentrix::RootLocus
                                          ? 0
                                          : 1);
        break;
    default: break;
    }
}

void MainFrame::UpdateView()
{
    // With no module active nothing is redrawn.
    switch (appId) {
    case XFoilAnalysis: pXDirect->UpdateView(); break;
    case DirectDesign: pAFoil->UpdateView(); break;
    case InverseDesign: pXInverse->UpdateView(); break;
    case WingAndPlane: pVentrix->RefreshView(); break;
    default: break;
    }
}

void MainFrame::keyPressEvent(QKeyEvent *event)
{
    // An active module gets the key whole and decides whether to accept it. The keys in the second
    // switch therefore work only while no module is active.
    switch (appId) {
    case XFoilAnalysis: pXDirect->keyPressEvent(event); return;
    case DirectDesign: pAFoil->keyPressEvent(event); return;
    case InverseDesign: pXInverse->keyPressEvent(event); return;
    case WingAndPlane: pVentrix->keyPressEvent(event); return;
    default: break;
    }
    switch (event->key()) {
    case Qt::Key_Control:
        pVentrix->ShowArcball(true);
        UpdateView();
        break;
    case Qt::Key_L: OnLogFile(); break;
    case Qt::Key_F1:
        // Entering the module first makes its panel, menus and page current before the new body is
        // asked for.
        OnVentrix();
        pVentrix->OnNewBody();
        break;
    // The current body to an X3D file, as the module's Body menu does.
    case Qt::Key_F12: pVentrix->OnExportBodyX3D(); break;
    // Key events arrive marked as accepted, so an unused key has to be ignored explicitly for Qt
    // to pass it on.
    default: event->ignore(); break;
    }
}

bool MainFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Without a module there is nobody to take the key, so the box keeps its usual behaviour.
        if (key->key() == Qt::Key_F4 && appId != NoApp) {
            keyPressEvent(key);
            // Returning true stops the event before the box sees it. If the module ignored the
            // key, it falls through and the box opens its list as usual.
            if (key->isAccepted()) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::keyReleaseEvent(QKeyEvent *event)
{
    switch (appId) {
    case XFoilAnalysis: pXDirect->keyReleaseEvent(event); break;
    case DirectDesign: pAFoil->keyReleaseEvent(event); break;
    case InverseDesign: pXInverse->keyReleaseEvent(event); break;
    case WingAndPlane:
        // Releasing Control is dealt with here and not passed on to the module; other releases
        // are.
        if (event->key() == Qt::Key_Control) {
            pVentrix->ShowArcball(false);
            UpdateView();
        } else {
            pVentrix->keyReleaseEvent(event);
        }
        break;
    default: break;
    }
}

void MainFrame::contextMenuEvent(QContextMenuEvent *event)
{
    // Passes the request to the view on the visible page, also when it came up from a child widget
    // that ignored it.
    if (centralStack->currentIndex() == 0) twoDWidget->contextMenuEvent(event);
    else threeDWidget->contextMenuEvent(event);
}

void MainFrame::OnRestoreToolbars()
{
    if (appId == NoApp) return;
    const bool stability = appId == WingAndPlane && pVentrix->CurrentView() == QVentrix::StabilityView;
    // Each bar and dock is compared with appId, so the active module's pair is shown and the
    // others are hidden, whatever the user had closed. For InverseDesign that is xiToolBar with
    // xinverseDock. The stability panel returns only in the stability view, and the scales are put
    // away in any case.
    xdToolBar->setVisible(appId == XFoilAnalysis);
    afToolBar->setVisible(appId == DirectDesign);
    xiToolBar->setVisible(appId == InverseDesign);
    wToolBar->setVisible(appId == WingAndPlane);
    xdDock->setVisible(appId == XFoilAnalysis);
    afoilDock->setVisible(appId == DirectDesign);
    xinverseDock->setVisible(appId == InverseDesign);
    ventrixDock->setVisible(appId == WingAndPlane);
    scalesDock->hide();
    stabDock->setVisible(stability);
}

void MainFrame::OnGuidelines()
{
    // The canonical path resolves symbolic links, so a message about the file names the real
    // folder.
    const QString path = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() +
                         QStringLiteral("/Guidelines.pdf");
    OpenDocument(path, tr("the guidelines"));
}

bool MainFrame::OpenDocument(const QString &path, const QString &what, bool box)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // True means only that the opener took the request, not that the document is on screen. When
    // openUrl is set, it replaces the desktop's opener entirely.
    if (openUrl ? openUrl(url) : QDesktopServices::openUrl(url)) return true;
    // Both values go into one arg call, so a path that itself contains "%1" is not substituted
    // again.
    const QString text = QFileInfo::exists(path)
                             ? tr("No program to open %1 was found on this machine.\nThe file is:\n%2").arg(what, path)
                             : tr("The file of %1 was not found. It should be:\n%2").arg(what, path);
    // The status bar has a single line, so there the line breaks of the text become spaces.
    if (box) QMessageBox::information(this, tr("Plumo"), text);
    else statusBar()->showMessage(QString(text).replace('\n', ' '));
    return false;
}

void MainFrame::OnLogFile()
{
    // The log lives in this user's private folder; when that folder cannot be made safe there
    // is no log to show.
    const QString path = LogFilePath(QStringLiteral("Plumo.log"));
    if (path.isEmpty()) return;
    OpenDocument(path, tr("the log"), false);
}

void MainFrame::AboutQt()
{
    QMessageBox::aboutQt(this, QString());
}

// Within this class the plain name means this slot, so the dialog class of the same name has to be
// written with a leading "::".
void MainFrame::AboutPlumo()
{
    ::AboutPlumo dlg(this);
    dlg.exec();
}

void MainFrame::OnPolarProps()
{
    // One action serves two kinds of polar, chosen by the active module; in the design modules or
    // with no module it does nothing.
    if (appId == XFoilAnalysis) pXDirect->OnPolarProps();
    else if (appId == WingAndPlane) pVentrix->OnWPolarProps();
}

void MainFrame::OnWOppProps()
{
    // Despite the slot's name, foil analysis shows the properties of its own operating point here.
    if (appId == XFoilAnalysis) pXDirect->OnOpPointProps();
    else if (appId == WingAndPlane) pVentrix->OnWOppProps();
}
