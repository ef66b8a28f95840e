// The main window: construction, the 2-D and 3-D views, module switching, key and context-menu
// routing, and the texts and keys of every menu and tool bar.

#include "AppTestHelpers.h"
#include "widgets/ModalHelper.h"

#include "app/MainFrame.h"
#include "app/TwoDWidget.h"
#include "design/QAFoil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "graphwidget/GraphDlg.h"
#include "inverse/QXInverse.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "planemodule/QVentrix.h"
#include "../planemodule/VentrixEdits.h"
#include "planemodule/StabViewDlg.h"
#include "view3d/GL3DScales.h"
#include "view3d/ThreeDWidget.h"

#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMessageBox>
#include <QLabel>
#include <QMenuBar>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TestMainFrame : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the desktop's viewer. It is a public slot because QDesktopServices finds it by
    // its name, given as a string in initTestCase.
    void recordUrl(const QUrl &url) { openedUrls << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Has to stay the first test: it checks the window as construction leaves it, and the later
    // tests move docks, change views and activate modules on the same window.
    void startsWithNoModule();
    void classWidePointers();
    void emptyViewShowsBackground_data();
    void emptyViewShowsBackground();
    void threeDViewRunsDisplayLists();
    void resizeReachesEveryModule();
    void inputGoesToActiveModuleOnly();

    void switchModule_data();
    void switchModule();
    void centralPage_data();
    void centralPage();
    void dockRulesAcrossSwitches();
    void restoreToolbars();
    void inverseModeSurvivesSwitch();

    void menus_data();
    void menus();
    void contextMenusShareSubmenus();
    void toolBars_data();
    void toolBars();
    void shortcuts_data();
    void shortcuts();
    void singlePolarGraphFamily();

    void keysWithoutModule();
    void keysGoToActiveModule();
    void contextMenuRouting_data();
    void contextMenuRouting();

private:
    // Takes a MainFrame module number. The data tables partly write it as a plain figure: 0 no
    // module, 1 foil analysis, 2 foil design, 3 inverse design, 4 wing and plane.
    void activate(int app);
    QMenu *findMenu(const QString &path);
    QAction *actionByName(const QString &name);

    QTemporaryDir m_settingsDir;
    // Shared by all tests, which is why many of them end by putting the size or the wing module's
    // view back. Deleted in cleanupTestCase.
    MainFrame *m_frame = nullptr;
    // File addresses the program asked the desktop to open. It grows over the whole run, so a test
    // clears it before counting.
    QList<QUrl> openedUrls;
};

void TestMainFrame::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Set before the first MainFrame::self(), since only QSettings objects created later follow
    // the path. The window thus starts from default settings, which startsWithNoModule relies on.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    // Catches every file address here, so the log and the guidelines are recorded and no outside
    // viewer starts.
    QDesktopServices::setUrlHandler("file", this, "recordUrl");

    m_frame = MainFrame::self();
    QCOMPARE(MainFrame::self(), m_frame);
    m_frame->resize(800, 700);
    m_frame->move(150, 50);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_frame->activateWindow();
    // Shortcuts work only in the active window, so the key tests depend on this having succeeded.
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
}

void TestMainFrame::cleanupTestCase()
{
    // The handler refers to this object and must be gone before the object is.
    QDesktopServices::unsetUrlHandler("file");
    delete m_frame;
    QVERIFY(MainFrame::self() != nullptr); // a new one is built on demand once the first is gone
    // The check above has just built a second window, which is removed again so that none outlives
    // the test.
    delete MainFrame::self();
}

void TestMainFrame::activate(int app)
{
    switch (app) {
    case MainFrame::XFoilAnalysis: m_frame->OnXDirect(); break;
    case MainFrame::DirectDesign: m_frame->OnAFoil(); break;
    case MainFrame::InverseDesign: m_frame->OnXInverse(); break;
    case MainFrame::WingAndPlane: m_frame->OnVentrix(); break;
    // Also taken for the 0 of the data tables. appId is set before SetMenus, which takes no
    // argument and has to find the new state there. The 3D Scales dock is left out of the list and
    // stays as it was.
    default:
        // No command leads back to "no module"; the state after construction is rebuilt here.
        m_frame->appId = MainFrame::NoApp;
        for (QToolBar *bar : {m_frame->xdToolBar, m_frame->afToolBar, m_frame->xiToolBar, m_frame->wToolBar})
            bar->hide();
        for (QDockWidget *dock : {m_frame->xdDock, m_frame->afoilDock, m_frame->xinverseDock, m_frame->ventrixDock,
                                  m_frame->stabDock})
            dock->hide();
        m_frame->SetMenus();
        break;
    }
    // Lets the pending show, hide and layout events through, so callers can check visibility and
    // geometry at once.
    QCoreApplication::processEvents();
}

// "app:Title/Sub/Sub" for menu-bar menus of a module, "ctx:member/Sub" for context menus.
QMenu *TestMainFrame::findMenu(const QString &path)
{
    // Splits at the slashes: "ctx:wOppCtxMenu/Current Graph" gives the head "ctx:wOppCtxMenu",
    // whose name starts after four characters, and one submenu title to step into. Titles are
    // compared with their ampersands, so "&Foil" and "F&oil" are different menus.
    QStringList parts = path.split('/');
    QMenu *menu = nullptr;
    const QString head = parts.takeFirst();
    if (head.startsWith("ctx:")) {
        const QString name = head.mid(4);
        const QHash<QString, QMenu *> menus = {
            {"xdOppCtxMenu", m_frame->findChild<QMenu *>(QStringLiteral("xdOppCtxMenu"))}, {"xdPolarCtxMenu",
                m_frame->findChild<QMenu *>(QStringLiteral("xdPolarCtxMenu"))},
            {"wOppCtxMenu", m_frame->findChild<QMenu *>("wOppCtxMenu")},   {"wCpCtxMenu", m_frame->findChild<QMenu *>("wCpCtxMenu")},
            {"wTimeCtxMenu", m_frame->findChild<QMenu *>("wTimeCtxMenu")}, {"wPolarCtxMenu", m_frame->findChild<QMenu *>("wPolarCtxMenu")},
            {"w3DCtxMenu", m_frame->findChild<QMenu *>("w3DCtxMenu")},     {"wStab3DCtxMenu", m_frame->findChild<QMenu *>("wStab3DCtxMenu")},
            {"afCtxMenu", m_frame->pAFoil->ui().afCtxMenu},       {"afFoilActionsMenu", m_frame->pAFoil->ui().afFoilActionsMenu},
            {"xiCtxMenu", m_frame->pXInverse->ui().xiCtxMenu}};
        // An unknown name yields a null pointer, as does a title missing further down the path.
        // The caller turns that into a failure that names the path.
        menu = menus.value(name);
    } else {
        // Only the menus now in the bar are searched, so the module owning the title must be
        // active before the call.
        for (QAction *action : m_frame->menuBar()->actions())
            if (action->menu() && action->menu()->title() == head) menu = action->menu();
    }
    for (const QString &title : parts) {
        if (!menu) break;
        menu = subMenu(menu, title);
    }
    return menu;
}

QAction *TestMainFrame::actionByName(const QString &name)
{
    // Each action is fetched from the object that owns it: the window or one of the modules. A
    // name missing here comes back as null, so a new name in shortcuts_data needs its entry in
    // this table.
    const QHash<QString, QAction *> actions = {
        {"xdManageFoilsAct", m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdManageFoilsAct"))},
        {"wManageUFOsAct", m_frame->pVentrix->findChild<QAction *>("wManageUFOsAct")},
        {"afUndoAct", m_frame->pAFoil->ui().afUndoAct},               {"afRedoAct", m_frame->pAFoil->ui().afRedoAct},
        {"afRenameAct", m_frame->pAFoil->ui().afRenameAct},
        {"xdRenameCurFoilAct", m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdRenameCurFoilAct"))},
        {"polarPropsAct", m_frame->polarPropsAct},       {"woppPropsAct", m_frame->woppPropsAct},
        {"wNewBodyAct", m_frame->pVentrix->findChild<QAction *>("wNewBodyAct")},           {"wEditCurBodyAct", m_frame->pVentrix->findChild<QAction *>("wEditCurBodyAct")},
        {"wManageBodiesAct", m_frame->pVentrix->findChild<QAction *>("wManageBodiesAct")}, {"saveAct", m_frame->saveAct},
        {"resetCurGraphScalesAct", m_frame->resetCurGraphScalesAct},
        {"saveViewToImageFileAct", m_frame->saveViewToImageFileAct}};
    return actions.value(name);
}

void TestMainFrame::startsWithNoModule()
{
    QCOMPARE(m_frame->windowTitle(), QString("Plumo v6.09.06"));
    QCOMPARE(m_frame->appId, int(MainFrame::NoApp));
    // Fixes the numbering other tests use for the central stack: page 0 is the 2-D view, page 1
    // the 3-D view.
    QCOMPARE(m_frame->centralStack->currentIndex(), 0);
    QCOMPARE(m_frame->centralStack->widget(0), static_cast<QWidget *>(m_frame->twoDWidget));
    QCOMPARE(m_frame->centralStack->widget(1), static_cast<QWidget *>(m_frame->threeDWidget));

    QStringList bar;
    // The texts keep their ampersands, so the keyboard mnemonics are checked along with the words
    // and the order.
    for (QAction *action : m_frame->menuBar()->actions()) bar << action->text();
    QCOMPARE(bar, QStringList({"&File", "Options", "&?"}));

    for (QToolBar *toolBar : {m_frame->xdToolBar, m_frame->afToolBar, m_frame->xiToolBar, m_frame->wToolBar})
        QVERIFY(!toolBar->isVisible());

    // Title, floating state and place of each dock: the module panels start docked, so that none
    // covers the graphs or the tool bar on a fresh start.
    struct DockCase { QDockWidget *dock; const char *title; bool floating; QPoint pos; Qt::DockWidgetArea area; };
    // A docked panel is checked by its area and a floating one by its position, so pos is filled
    // for 3D Scales alone and the area in its row is not compared.
    const DockCase docks[] = {{m_frame->xdDock, "XDirect", false, {}, Qt::RightDockWidgetArea},
                              {m_frame->ventrixDock, "Ventrix", false, {}, Qt::RightDockWidgetArea},
                              {m_frame->afoilDock, "AFoil", false, {}, Qt::BottomDockWidgetArea},
                              {m_frame->xinverseDock, "XInverse", false, {}, Qt::RightDockWidgetArea},
                              {m_frame->scalesDock, "3D Scales", true, {60, 60}, Qt::LeftDockWidgetArea},
                              {m_frame->stabDock, "Stability", false, {}, Qt::LeftDockWidgetArea}};
    for (const DockCase &c : docks) {
        QCOMPARE(c.dock->windowTitle(), QString(c.title));
        QVERIFY2(!c.dock->isVisible(), c.title);
        QCOMPARE(c.dock->isFloating(), c.floating);
        if (c.floating) QCOMPARE(c.dock->pos(), c.pos);
        else QCOMPARE(m_frame->dockWidgetArea(c.dock), c.area);
    }
    QCOMPARE(m_frame->dockWidgetArea(m_frame->afoilDock), Qt::BottomDockWidgetArea);
    QCOMPARE(m_frame->afoilDock->allowedAreas(), Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    QCOMPARE(m_frame->scalesDock->allowedAreas(), Qt::LeftDockWidgetArea);

    QCOMPARE(m_frame->statusBar()->currentMessage(), QString("Ready"));
    QCOMPARE(m_frame->projectNameLabel->text(), QString(" "));
    QCOMPARE(m_frame->projectNameLabel->minimumWidth(), 200);

    QVERIFY(m_frame->project.foils().isEmpty() && m_frame->project.polars().isEmpty() && m_frame->project.planes().isEmpty());
    QCOMPARE(MainFrame::self()->CurFoil(), static_cast<Foil *>(nullptr));
    QVERIFY(m_frame->saved);

    QCOMPARE(m_frame->colorList.size(), 30);
    QCOMPARE(m_frame->colorList.first(), QColor(255, 0, 0));
    QCOMPARE(m_frame->colorList.at(14), QColor(64, 200, 255));
    QCOMPARE(m_frame->colorList.last(), QColor(255, 255, 255));
    QCOMPARE(m_frame->backgroundColor, QColor(0, 5, 10));
    QCOMPARE(m_frame->textColor, QColor(220, 220, 220));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // New dialogs start a third of the way in from the top left; a screen of 1920 by 1080 gives
    // (640, 360).
    QCOMPARE(m_frame->dlgPos, QPoint(screen.width() / 3, screen.height() / 3));

    // mm, cm², kg, m/s, N, N.m
    QCOMPARE(m_frame->mtoUnit, 1000.0);
    QCOMPARE(m_frame->m2toUnit, 10000.0);
    QCOMPARE(m_frame->kgtoUnit, 1.0);
    QCOMPARE(m_frame->mstoUnit, 1.0);
    QCOMPARE(m_frame->graphExportFilter, QString("Comma Separated Values (*.csv)"));
    QCOMPARE(m_frame->lastDirectory, QDir::homePath());
}

void TestMainFrame::classWidePointers()
{
    MainFrame *f = m_frame;

    QCOMPARE(f->pVentrix->host(), static_cast<ModuleHost *>(f));
    QCOMPARE(f->pVentrix->TwoDView(), f->twoDWidget);
    QCOMPARE(f->pVentrix->ThreeDView(), f->threeDWidget);
    // Addresses are compared, here and below: the module must work on the window's own project, as
    // a copy would drift apart from it at the first change.
    QCOMPARE(f->pVentrix->GetProject(), &f->project);
    QCOMPARE(f->threeDWidget->owner(), static_cast<ThreeDOwner *>(f->pVentrix));
    QCOMPARE(f->pStabView->mainFrame, f);
    QCOMPARE(f->pStabView->ventrix, f->pVentrix);
    QCOMPARE(f->pVentrix->StabilityPanel(), f->pStabView);
    QCOMPARE(f->gl3dScales->ventrix, f->pVentrix);
    QCOMPARE(f->gl3dScales->mainFrame, f);
    QCOMPARE(GraphDlg::s_ActivePage, 0);

    QCOMPARE(f->pXDirect->Host(), f);
    QCOMPARE(f->pXDirect->project(), &f->project);
    // The design modules read the foils of the window's project.
    QCOMPARE(&ProjectFoils(f), &f->project.foils());

    // One solver, owned by the foil analysis module, shared by the two design modules.
    QVERIFY(f->pXDirect->Solver() != nullptr);
    QCOMPARE(f->pAFoil->Solver(), f->pXDirect->Solver());
    QCOMPARE(f->pXInverse->Solver(), f->pXDirect->Solver());

    TwoDWidget *view = f->twoDWidget;
    QCOMPARE(view->mainFrame, f);
    QCOMPARE(view->pXDirect, f->pXDirect);
    QCOMPARE(view->pVentrix, f->pVentrix);
    QCOMPARE(view->pAFoil, f->pAFoil);
    QCOMPARE(view->pXInverse, f->pXInverse);
    QCOMPARE(view->cursor().shape(), Qt::CrossCursor);
    // Without mouse tracking Qt sends move events only while a button is held, and the plain
    // hovering that the modules react to would be lost.
    QVERIFY(view->hasMouseTracking());

    // The wing and plane module lives in its dock; the others have the main window as parent.
    QCOMPARE(f->pVentrix->parentWidget(), static_cast<QWidget *>(f->ventrixDock));
    QCOMPARE(f->xdDock->widget(), static_cast<QWidget *>(f->pXDirect));
}

void TestMainFrame::emptyViewShowsBackground_data()
{
    // Three window shapes, so the fill is checked for a flat and a small view as well as for the
    // usual one.
    QTest::addColumn<QSize>("frameSize");
    QTest::newRow("default") << QSize(800, 700);
    QTest::newRow("small") << QSize(420, 300);
    QTest::newRow("wide") << QSize(1200, 500);
}

void TestMainFrame::emptyViewShowsBackground()
{
    QFETCH(QSize, frameSize);
    activate(MainFrame::NoApp);
    m_frame->resize(frameSize);
    // The window system may carry out the resize later, so the size is polled instead of read
    // once.
    QTRY_COMPARE(m_frame->size(), frameSize);
    QCoreApplication::processEvents();

    const QImage image = m_frame->twoDWidget->grab().toImage();
    QVERIFY(!image.isNull());
    // The grabbed image counts device pixels: a view of 400 by 300 at a ratio of 2 gives 800 by
    // 600. The probe points below are therefore taken from the image's size, not the widget's.
    QCOMPARE(image.size(), m_frame->twoDWidget->size() * image.devicePixelRatio());
    const QColor background(0, 5, 10);
    const int w = image.width(), h = image.height();
    // The four corners and the centre. The last column and row are w - 1 and h - 1, so a fill that
    // stops one pixel short is noticed.
    for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, h / 2)})
        QCOMPARE(image.pixelColor(p), background);
    m_frame->resize(800, 700);
}

void TestMainFrame::threeDViewRunsDisplayLists()
{
    activate(MainFrame::WingAndPlane);
    // The view is chosen first, because SelectCentralPage decides from it which page to show.
    showView(*m_frame->pVentrix, QVentrix::View3D);
    m_frame->SelectCentralPage();
    QCOMPARE(m_frame->centralStack->currentIndex(), 1);
    ThreeDWidget *view = m_frame->threeDWidget;
    // The context exists only once the widget has really been shown, which can take a few turns of
    // the event loop.
    QTRY_VERIFY(view->isValid());

    // The view asked for a compatibility profile: fixed-function display lists must work.
    view->makeCurrent();
    // Returns null where the context does not offer the fixed-function interface, for instance in
    // a core profile.
    auto *gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(view->context());
    QVERIFY(gl != nullptr);
    // A result of 0 means that no list could be made, so it is checked before the number is used.
    const GLuint list = gl->glGenLists(1);
    QVERIFY(list != 0);
    // GL_COMPILE records the line into the list without drawing it. glIsList then confirms that
    // the list exists, and glGetError that none of the calls was refused.
    gl->glNewList(list, GL_COMPILE);
    gl->glBegin(GL_LINES);
    gl->glVertex3d(0, 0, 0);
    gl->glVertex3d(1, 1, 1);
    gl->glEnd();
    gl->glEndList();
    QVERIFY(gl->glIsList(list));
    gl->glDeleteLists(list, 1);
    QCOMPARE(gl->glGetError(), GLenum(GL_NO_ERROR));
    view->doneCurrent();

    // The owner clears it to the background colour; the axes cross at the centre, so the probe
    // sits in a corner.
    const QImage image = view->grabFramebuffer();
    QCOMPARE(image.pixelColor(20, 20), QColor(0, 5, 10));

    // Returns the stack to the 2-D page, which later tests such as switchModule expect.
    showView(*m_frame->pVentrix, QVentrix::PolarView);
    m_frame->SelectCentralPage();
}

void TestMainFrame::resizeReachesEveryModule()
{
    activate(MainFrame::DirectDesign);
    // Marks the wing module's layout as due, so that the size change meets it in that state.
    m_frame->pVentrix->InvalidateLayout();
    m_frame->resize(900, 640);
    QTRY_COMPARE(m_frame->size(), QSize(900, 640));
    QCoreApplication::processEvents();

    // The rectangle comes from the view, not the window, since the menu bar, tool bar and docks
    // take their share of the 900 by 640.
    const QRect rect(QPoint(0, 0), m_frame->twoDWidget->size());
    // Only foil design is active, yet all four modules must have taken the size, so that switching
    // to any of them needs no further resize.
    QCOMPARE(m_frame->pAFoil->ViewRect(), rect);
    QCOMPARE(m_frame->pXDirect->ClientRect(), rect);
    QCOMPARE(m_frame->pXInverse->ViewRect(), rect);
    // Without a wing the layout is kept for redoing, but it took the new size.
    QCOMPARE(m_frame->pVentrix->ClientRect(), rect);
    m_frame->resize(800, 700);
}

void TestMainFrame::inputGoesToActiveModuleOnly()
{
    QVentrix *v = m_frame->pVentrix;
    TwoDWidget *view = m_frame->twoDWidget;
    int step = 0;
    // The wing module stands between two others, so both sides are covered: it ignores (33, 44),
    // takes (43, 44) and still holds that when (53, 44) arrives with no module active.
    for (int app : {int(MainFrame::XFoilAnalysis), int(MainFrame::WingAndPlane), int(MainFrame::NoApp)}) {
        activate(app);
        const QPoint before = v->LastMousePoint();
        const QPointF local(33 + 10 * step++, 44);
        // The new point must differ from the old one, or a move wrongly let through could not be
        // told from one held back.
        QVERIFY(before != local.toPoint());
        QMouseEvent move(QEvent::MouseMove, local, view->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        // The wing module keeps the last mouse position: it sees the move only while active.
        QCOMPARE(v->LastMousePoint(), app == MainFrame::WingAndPlane ? local.toPoint() : before);
    }
}

void TestMainFrame::switchModule_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<bool>("byShortcut");
    QTest::addColumn<QString>("dock");
    QTest::addColumn<QString>("menus");

    // The expected menu bars, joined by '|' in their order. File, Options and the help menu frame
    // every one of them; what stands between belongs to the module.
    const QString xdirect = "&File|&View|&Foil|&Design|Analysis|&Polars|Operating Points|Options|&?";
    const QString afoil = "&File|&View|F&oil|&Splines|Options|&?";
    const QString xinverse = "&File|&View|&Foil|Options|&?";
    const QString ventrix = "&File|&View|&Wing-Plane|&Body|&Polars|&OpPoint|&Analysis|Options|&?";
    // Every module is entered once by its key and once by its File menu entry, which gives eight
    // rows named after the module and the way in.
    for (bool shortcut : {true, false}) {
        const char *how = shortcut ? "key" : "menu";
        QTest::addRow("foil analysis by %s", how) << int(MainFrame::XFoilAnalysis) << shortcut << "XDirect" << xdirect;
        QTest::addRow("foil design by %s", how) << int(MainFrame::DirectDesign) << shortcut << "AFoil" << afoil;
        QTest::addRow("inverse design by %s", how) << int(MainFrame::InverseDesign) << shortcut << "XInverse" << xinverse;
        QTest::addRow("wing and plane by %s", how) << int(MainFrame::WingAndPlane) << shortcut << "Ventrix" << ventrix;
    }
}

void TestMainFrame::switchModule()
{
    QFETCH(int, app);
    QFETCH(bool, byShortcut);
    QFETCH(QString, dock);
    QFETCH(QString, menus);

    // Leave from a different module each time, so that hiding the previous one is checked too.
    activate(app == MainFrame::WingAndPlane ? MainFrame::XFoilAnalysis : MainFrame::WingAndPlane);

    // Ctrl with 1, 3, 5 or 6. These keys and the entry texts below are the two ways in that the
    // byShortcut column chooses between.
    const QHash<int, Qt::Key> keys = {{MainFrame::DirectDesign, Qt::Key_1}, {MainFrame::InverseDesign, Qt::Key_3},
                                      {MainFrame::XFoilAnalysis, Qt::Key_5}, {MainFrame::WingAndPlane, Qt::Key_6}};
    const QHash<int, QString> entries = {{MainFrame::DirectDesign, "&Direct Foil Design"},
                                         {MainFrame::InverseDesign, "&XFoil Inverse Design"},
                                         {MainFrame::XFoilAnalysis, "&XFoil Direct Analysis"},
                                         {MainFrame::WingAndPlane, "&Wing and Plane Design"}};
    if (byShortcut) {
        // An earlier test or popup may have taken the focus, and the shortcut would then go
        // nowhere.
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, keys.value(app), Qt::ControlModifier);
    } else {
        QAction *entry = nullptr;
        for (QAction *action : m_frame->fileMenu->actions())
            if (action->text() == entries.value(app)) entry = action;
        // Stops here when no entry bears the text, since the next line uses the pointer.
        QVERIFY(entry);
        entry->trigger();
    }
    QCoreApplication::processEvents();

    QCOMPARE(m_frame->appId, app);
    const QHash<int, QToolBar *> bars = {{MainFrame::XFoilAnalysis, m_frame->xdToolBar},
                                         {MainFrame::DirectDesign, m_frame->afToolBar},
                                         {MainFrame::InverseDesign, m_frame->xiToolBar},
                                         {MainFrame::WingAndPlane, m_frame->wToolBar}};
    // One comparison covers both directions: the module's own bar must be visible and each of the
    // other three hidden. The docks below are matched the same way, by window title.
    for (auto it = bars.cbegin(); it != bars.cend(); ++it) QCOMPARE(it.value()->isVisible(), it.key() == app);
    for (QDockWidget *d : {m_frame->xdDock, m_frame->afoilDock, m_frame->xinverseDock, m_frame->ventrixDock})
        QCOMPARE(d->isVisible(), d->windowTitle() == dock);

    QStringList bar;
    for (QAction *action : m_frame->menuBar()->actions()) bar << action->text();
    QCOMPARE(bar.join('|'), menus);
    // Holds for the wing module too, because the tests before this one leave it in a 2-D view.
    QCOMPARE(m_frame->centralStack->currentIndex(), 0);
}

void TestMainFrame::centralPage_data()
{
    // The stabView column matters only beside StabilityView. Page 1 is expected in two cases: the
    // 3-D view, and the 3-D mode within the stability view.
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("stabView");
    QTest::addColumn<int>("page");
    QTest::newRow("operating points") << int(QVentrix::OppView) << 0 << 0;
    QTest::newRow("polars") << int(QVentrix::PolarView) << 0 << 0;
    QTest::newRow("3-D") << int(QVentrix::View3D) << 0 << 1;
    QTest::newRow("Cp") << int(QVentrix::CpView) << 0 << 0;
    QTest::newRow("time response") << int(QVentrix::StabilityView) << int(QVentrix::TimeResponse) << 0;
    QTest::newRow("root locus") << int(QVentrix::StabilityView) << int(QVentrix::RootLocus) << 0;
    QTest::newRow("3-D mode") << int(QVentrix::StabilityView) << int(QVentrix::Mode3D) << 1;
}

void TestMainFrame::centralPage()
{
    QFETCH(int, view);
    QFETCH(int, stabView);
    QFETCH(int, page);
    activate(MainFrame::WingAndPlane);
    showView(*m_frame->pVentrix, view, stabView);
    m_frame->SelectCentralPage();
    QCOMPARE(m_frame->centralStack->currentIndex(), page);

    // The foil modules always show the 2-D view, whatever the wing module's view.
    activate(MainFrame::DirectDesign);
    QCOMPARE(m_frame->centralStack->currentIndex(), 0);
    showView(*m_frame->pVentrix, QVentrix::PolarView, QVentrix::TimeResponse);
}

void TestMainFrame::dockRulesAcrossSwitches()
{
    QVentrix *v = m_frame->pVentrix;
    activate(MainFrame::WingAndPlane);
    showView(*v, QVentrix::StabilityView, QVentrix::Mode3D);
    // Setting the view alone does not bring up the stability panel; the control refresh does.
    v->UpdateControls();
    m_frame->SelectCentralPage();
    QVERIFY(m_frame->stabDock->isVisible());
    // This action toggles: triggered here it shows the scales, and triggered again near the end of
    // the test it hides them.
    m_frame->pVentrix->findChild<QAction *>("w3DScalesAct")->trigger();
    QVERIFY(m_frame->scalesDock->isVisible());

    // A foil module hides the stability panel and never touches the 3-D scales.
    activate(MainFrame::XFoilAnalysis);
    QVERIFY(!m_frame->stabDock->isVisible());
    QVERIFY(m_frame->scalesDock->isVisible());
    QCOMPARE(m_frame->centralStack->currentIndex(), 0);

    // Back in the wing module its control refresh shows the panel again, on the 3-D page.
    activate(MainFrame::WingAndPlane);
    QVERIFY(m_frame->stabDock->isVisible());
    QCOMPARE(m_frame->centralStack->currentIndex(), 1);

    // Switching in leaves the arcball off.
    v->ShowArcball(true);
    activate(MainFrame::WingAndPlane);
    QVERIFY(!v->ArcballShown());

    m_frame->pVentrix->findChild<QAction *>("w3DScalesAct")->trigger();
    QVERIFY(!m_frame->scalesDock->isVisible());
    // Leaves the wing module in its polar view and, through the refresh, the stability panel
    // hidden, as the following tests assume.
    showView(*v, QVentrix::PolarView, QVentrix::TimeResponse);
    v->UpdateControls();
    QVERIFY(!m_frame->stabDock->isVisible());
}

void TestMainFrame::restoreToolbars()
{
    // Without a module the command changes nothing.
    activate(MainFrame::NoApp);
    // Both are shown on purpose although they belong to no active module, so a command that did
    // anything would be seen to hide them. They are hidden by hand afterwards.
    m_frame->xdToolBar->show();
    m_frame->scalesDock->show();
    m_frame->restoreToolbarsAct->trigger();
    QVERIFY(m_frame->xdToolBar->isVisible());
    QVERIFY(m_frame->scalesDock->isVisible());
    m_frame->xdToolBar->hide();
    m_frame->scalesDock->hide();

    // In a module: its own tool bar and dock come back, every other one goes, 3D Scales too.
    activate(MainFrame::DirectDesign);
    // Sets up the reverse of the wanted state: what belongs to foil design is hidden and some
    // things that do not are shown. The single command has to correct both.
    m_frame->afToolBar->hide();
    m_frame->afoilDock->hide();
    m_frame->wToolBar->show();
    m_frame->xdDock->show();
    m_frame->scalesDock->show();
    m_frame->restoreToolbarsAct->trigger();
    QVERIFY(m_frame->afToolBar->isVisible());
    QVERIFY(m_frame->afoilDock->isVisible());
    QVERIFY(!m_frame->wToolBar->isVisible());
    QVERIFY(!m_frame->xdDock->isVisible());
    QVERIFY(!m_frame->scalesDock->isVisible());

    // The stability panel follows the wing module's view.
    activate(MainFrame::WingAndPlane);
    // The stability view comes first, so the second pass also proves that a panel already on show
    // is taken away again.
    for (int view : {int(QVentrix::StabilityView), int(QVentrix::PolarView)}) {
        showView(*m_frame->pVentrix, view);
        m_frame->restoreToolbarsAct->trigger();
        QCOMPARE(m_frame->stabDock->isVisible(), view == QVentrix::StabilityView);
        QVERIFY(m_frame->ventrixDock->isVisible());
    }
}

void TestMainFrame::inverseModeSurvivesSwitch()
{
    QXInverse *inverse = m_frame->pXInverse;
    for (bool full : {true, false}) {
        // The mode is set in the module before it is entered, and the two buttons must take their
        // state from it on entry.
        inverse->SetFullInverse(full);
        activate(MainFrame::InverseDesign);
        QCOMPARE(m_frame->pXInverse->ui().xiFullInverseBtn->isChecked(), full);
        QCOMPARE(m_frame->pXInverse->ui().xiMixedInverseBtn->isChecked(), !full);
    }

    // A click on the other button unchecks the first and reaches the module's mode command.
    QTest::mouseClick(m_frame->pXInverse->ui().xiFullInverseBtn, Qt::LeftButton);
    QVERIFY(m_frame->pXInverse->ui().xiFullInverseBtn->isChecked());
    QVERIFY(!m_frame->pXInverse->ui().xiMixedInverseBtn->isChecked());
    QVERIFY(inverse->FullInverse());
    QTest::mouseClick(m_frame->pXInverse->ui().xiMixedInverseBtn, Qt::LeftButton);
    QVERIFY(!m_frame->pXInverse->ui().xiFullInverseBtn->isChecked());
    QVERIFY(!inverse->FullInverse());

    // A detour through another module: the mixed mode just chosen by click must come back as it
    // was, without being set again.
    activate(MainFrame::DirectDesign);
    activate(MainFrame::InverseDesign);
    QVERIFY(m_frame->pXInverse->ui().xiMixedInverseBtn->isChecked());
    QVERIFY(!inverse->FullInverse());
}

void TestMainFrame::menus_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("entries");

    const int none = MainFrame::NoApp, xd = MainFrame::XFoilAnalysis, af = MainFrame::DirectDesign,
              xi = MainFrame::InverseDesign, w = MainFrame::WingAndPlane;
    // Names the row after the module number and the path, such as "1 &View". In the entries '|'
    // separates, '-' is a separator line and '>' marks a submenu, whose own content has a row with
    // a longer path.
    auto row = [](int app, const char *path, const QString &entries) {
        QTest::addRow("%d %s", app, path) << app << QString(path) << entries;
    };

    row(none, "&File",
        "New Project|&Open...|&Insert Project...|Close the Project|-|Save|Save Project As...|-|"
        "&Direct Foil Design|&XFoil Inverse Design|&XFoil Direct Analysis|&Wing and Plane Design|-|E&xit");
    row(none, "Options",
        "-|Language...|-|Units...|-|General Display Settings|-|Save Options|-|Restore toolbars|-|"
        "Reset Default Settings");
    row(none, "&?", "&Guidelines|About Qt|&About");

    // Text after a tab is shown as the key of the entry. It is only a label and binds nothing by
    // itself; the shortcuts test checks which keys really work.
    row(xd, "&View", "OpPoint view\tF5|Polar view\tF8|-|Save View to Image File");
    row(xd, "&Foil", "Manage Foils|-|>Current Foil|-|Reset Foil Scale|Show Panels|Neutral Line|Define Styles");
    row(xd, "&Foil/Current Foil",
        "Set Style...|-|Export...|Rename...\tF2|Delete...|Duplicate|-|Show only associated polars|"
        "Show associated polars|Hide associated polars|Delete associated polars|Save associated polars|-|"
        "Show associated OpPoints|Hide associated OpPoints|Delete associated OpPoints");
    row(xd, "&Design",
        "Normalize the Foil|De-rotate the Foil|Refine Globally\t(F3)|Refine Locally\t(Shift+F3)|"
        "Edit Foil Coordinates|Scale camber and thickness\t(F9)|Set T.E. Gap|Set L.E. Radius|Set Flap\t(F10)|-|"
        "Interpolate Foils\t(F11)|Naca Foils");
    row(xd, "Analysis",
        "Define an Analysis\tF6|Batch Analysis\tShift+F6|Multi-threaded Batch Analysis\tCtrl+F6|-|Reset XFoil|"
        "XFoil Advanced Settings|View Log File\t(L)");
    row(xd, "&Polars",
        ">Current Polar|-|Import XFoil Polar|-|Export all polars|-|Polar Filter|-|Show All Polars|"
        "Hide All Polars|-|>Polar Graphs");
    row(xd, "&Polars/Current Polar",
        "Properties|Edit|Reset|Delete|Rename|Export|-|Show associated OpPoints|Hide associated OpPoints|"
        "Delete associated OpPoints|Export associated OpPoints");
    row(xd, "&Polars/Polar Graphs",
        "All Polar Graph Settings|Reset All Polar Graph Scales|Reset Legend Position|-|All Polar Graphs\t(A)|"
        "Two Polar Graphs\t(T)|-|Cl vs. Cd\t(1)|Cl vs.Alpha\t(2)|Cl vs. Xtr.\t(3)|Cm vs.Alpha\t(4)|"
        "Glide ratio vs. alpha\t(5)|-|Highlight Current OpPoint\t(Ctrl+H)");
    row(xd, "Operating Points",
        ">Current OpPoint|>Cp Graph|-|Show Current Opp Only|Hide All Opps|Show All Opps");
    row(xd, "Operating Points/Current OpPoint", "Properties|Export|Delete");
    row(xd, "Operating Points/Cp Graph",
        "Cp Variable|Q Variable|-|Show Inviscid Curve|-|>Current XFoil Results|-|Reset Graph Scales\t(R)|"
        "Define Cp Graph Settings\t(G)|Export Graph");
    row(xd, "Operating Points/Cp Graph/Current XFoil Results",
        "Export Cur. XFoil Results|-|Max. Shear Coefficient|Bottom Side D* and Theta|Top Side D* and Theta|"
        "Log(Re_Theta)|Re_Theta|Amplification Ratio|Dissipation Coefficient|Skin Friction Coefficient|"
        "Edge Velocity|Kinematic Shape Parameter");
    // The ctx: rows read context menus, which exist apart from the menu bar and are reached by
    // name.
    row(xd, "ctx:xdOppCtxMenu",
        ">Current Foil|-|>Current Polar|-|>&Design|-|>Current OpPoint|-|>Cp Graph|-|Define an Analysis\tF6|"
        "Batch Analysis\tShift+F6|Multi-threaded Batch Analysis\tCtrl+F6|-|Show All Polars|Hide All Polars|-|"
        "Show Current Opp Only|Show All Opps|Hide All Opps|-|Reset Foil Scale|Show Panels|Neutral Line|"
        "Define Styles|-|Save View to Image File");
    row(xd, "ctx:xdOppCtxMenu/Current OpPoint", "Properties|Export|Delete");
    row(xd, "ctx:xdPolarCtxMenu",
        ">Current Foil|>Current Polar|-|>Current Graph|-|>Polar Graphs|-|Define an Analysis\tF6|"
        "Batch Analysis\tShift+F6|Multi-threaded Batch Analysis\tCtrl+F6|-|Show All Polars|Hide All Polars|"
        "Show All Opps|Hide All Opps|-|Save View to Image File");
    row(xd, "ctx:xdPolarCtxMenu/Current Graph", "Reset Graph Scales\t(R)|Define Graph Settings\t(G)|Export Graph");

    row(af, "&View",
        "Show Current Foil|Hide Current Foil|Show All Foils|Hide All Foils|-|Zoom in|Zoom Less|Reset X Scale|"
        "Reset Y Scale|Reset Scales\t(R)|-|Show Legend|Show LE Circle|Grid Options|-|"
        "Load background image\tCtrl+Shift+I|Clear background image\tCtrl+Shift+I|-|Save View to Image File");
    row(af, "F&oil",
        "Rename...|Delete...|Export...|Duplicate|-|Hide All Foils|Show All Foils|-|Normalize the Foil|"
        "De-rotate the Foil|Refine Locally\t(Shift+F3)|Refine Globally\t(F3)|Edit Foil Coordinates|"
        "Scale camber and thickness\t(F9)|Set T.E. Gap|Set L.E. Radius|Set Flap\t(F10)|-|"
        "Interpolate Foils\t(F11)|Naca Foils|Manage Foils");
    row(af, "&Splines",
        "Insert Control Point\tShift+Click|Remove Control Point\tCtrl+Click|-|Undo|Redo|-|New Splines|"
        "Splines Params|Store Splines as Foil|Export Splines To File");
    row(af, "ctx:afCtxMenu",
        ">F&oil|-|>&Splines|-|Show All Foils|Hide All Foils|-|Reset X Scale|Reset Y Scale|Reset Scales\t(R)|-|"
        "Show Legend|Show LE Circle|Grid Options|-|Load background image\tCtrl+Shift+I|"
        "Clear background image\tCtrl+Shift+I|-|Save View to Image File|-|Set Table Columns|Reset column widths");
    row(af, "ctx:afFoilActionsMenu",
        "Rename...|Delete...|Export...|Duplicate|-|Normalize the Foil|De-rotate the Foil|"
        "Refine Locally\t(Shift+F3)|Refine Globally\t(F3)|Edit Foil Coordinates|Scale camber and thickness\t(F9)|"
        "Set T.E. Gap|Set L.E. Radius|Set Flap\t(F10)|-|Set Table Columns|Reset column widths");

    row(xi, "&View", "Define Styles|Define Graph Settings\t(G)|-|Save View to Image File");
    row(xi, "&Foil",
        "Store Foil|Extract Foil|Reset foil scale\t(R)|-|Show Q-Initial|Show Q-Spec|Show Q-Viscous|Show Points|"
        "Show Reflected");
    row(xi, "ctx:xiCtxMenu",
        "Define Styles|Reset foil scale\t(R)|Reset Graph Scales\t(R)|Define Graph Settings\t(G)|-|"
        "Insert Control Point\tShift+Click|Remove Control Point\tCtrl+Click|-|Show Q-Initial|Show Q-Spec|"
        "Show Q-Viscous|Show Points|Show Reflected");

    row(w, "&View",
        "OpPoint View\tF5|Polar View\tF8|3D View\tF4|Cp View\tF9|Time Response Vew\tCtrl+F8|"
        "Root Locus View\tShift+F8|-|3D Color Preferences|3D Light Options|3D Scales|-|Save View to Image File");
    // With no plane or wing the module names its submenu "Current Object".
    row(w, "&Wing-Plane", "Define a New Wing\tF3|Define a New Plane\tCtrl+F3|Manage objects|>Current Object");
    row(w, "&Wing-Plane/Current Object",
        "Edit...\tShift+F3|Rename...\tF2|Duplicate...|Delete...|Save as Project...|-|Scale Wing|-|"
        "Define Inertia\tF12|-|Export to AVL...|-|Show Only Associated Polars|Show Associated Polars|"
        "Hide Associated Polars|Delete Associated Polars|-|Hide Associated OpPoints|Show Associated OpPoints|"
        "Delete Associated OpPoints");
    row(w, "&Body", "Define a New Body|Import Body|>Current Body|-|Manage Bodies");
    row(w, "&Body/Current Body", "Edit Current|Export Body Definition|Export Body Geometry|Export Body to X3D");
    row(w, "&Polars",
        "Define an Analysis \t(F6)|Define a Stability Analysis\t(Shift+F6)|>Current Polar|-|Import Polar|-|"
        "Polar Filter|-|Hide All Polars|Show All Polars|-|>Graphs");
    row(w, "&Polars/Current Polar",
        "Properties|Edit... \t(Ctrl+F6)|Rename...|Delete ...|Export ...|Reset ...|-|Show Associated OpPoints|"
        "Hide Associated OpPoints|Delete Associated OpPoints");
    row(w, "&Polars/Graphs",
        "Graph 1\t(1)|Graph 2\t(2)|Graph 3\t(3)|Graph 4\t(4)|-|Two Graphs\t(T)|All Graphs\t(A)|-|"
        "All Graph Settings|Reset All Graph Scales|Reset Legend Position|-|Highlight Current OpPoint\t(Ctrl+H)");
    row(w, "&OpPoint",
        ">Current OpPoint|-|Show Current OpPoint Only|Show All OpPoints|Hide All OpPoints|Delete All OpPoints|-|"
        "Half Wing|Show Elliptic Curve|Show XCG location|Show Second Wing Curve|Show Elevator Curve|"
        "Show Fin Curve|-|>Graphs");
    row(w, "&OpPoint/Current OpPoint", "Properties|Export...|Delete...");
    row(w, "&OpPoint/Graphs",
        "Graph 1\t(1)|Graph 2\t(2)|Graph 3\t(3)|Graph 4\t(4)|-|Two Graphs\t(T)|All Graphs\t(A)|-|"
        "All Graph Settings|Reset All Graph Scales|Reset Legend Position");
    row(w, "&Analysis", "View Log File\t(L)|Advanced Settings...");

    // The beginning and end shared by the six context menus of the wing module. The head closes
    // with '|', so each row goes on directly with its next item, mostly the separator "-".
    const QString head = ">Current Object|-|>Current Body|-|>Current Polar|";
    const QString tail = "View Log File\t(L)|Save View to Image File";
    row(w, "ctx:wOppCtxMenu",
        head + "-|>Current OpPoint|-|Show Current OpPoint Only|Show All OpPoints|Hide All OpPoints|"
               "Delete All OpPoints|-|>Current Graph|>Graphs|Reset Graph Scales\t(R)|-|Half Wing|"
               "Show Elliptic Curve|Show XCG location|Show Second Wing Curve|Show Elevator Curve|Show Fin Curve|-|"
               "Reset Wing Scale|-|" + tail);
    row(w, "ctx:wOppCtxMenu/Current Graph", "Define Graph Settings\t(G)|Export Graph");
    row(w, "ctx:wCpCtxMenu",
        head + "-|>Current OpPoint|-|>Current Graph|Reset Graph Scales\t(R)|-|Show Second Wing Curve|"
               "Show Elevator Curve|Show Fin Curve|-|" + tail);
    row(w, "ctx:wTimeCtxMenu",
        head + "-|>Current OpPoint|-|Show Current OpPoint Only|Show All OpPoints|Hide All OpPoints|"
               "Delete All OpPoints|-|>Current Graph|>Graphs|-|" + tail);
    row(w, "ctx:wPolarCtxMenu",
        head + "-|>Graphs|>Current Graph|Reset Graph Scales\t(R)|-|Hide All Polars|Show All Polars|-|" + tail);
    row(w, "ctx:wPolarCtxMenu/Current Graph", "Define Graph Settings\t(G)|Export Graph");
    row(w, "ctx:w3DCtxMenu",
        head + "-|>Current OpPoint|-|Delete All OpPoints|-|3D Scales|3D Light Options|-|" + tail);
    row(w, "ctx:wStab3DCtxMenu", head + "-|>Current OpPoint|-|3D Light Options|-|" + tail);
}

void TestMainFrame::menus()
{
    QFETCH(int, app);
    QFETCH(QString, path);
    QFETCH(QString, entries);
    // The module comes first, because findMenu looks for a title among the menus now in the bar.
    activate(app);
    QMenu *menu = findMenu(path);
    QVERIFY2(menu, qPrintable(path));
    // The whole menu is compared as one text, so an entry added, lost, renamed or moved fails its
    // row and the texts on both sides show where.
    QCOMPARE(dumpMenu(menu), entries);
}

void TestMainFrame::contextMenusShareSubmenus()
{
    MainFrame *f = m_frame;
    // One object, two places: enabling an entry shows in the menu bar and the context menu.
    QCOMPARE(subMenu(f->findChild<QMenu *>(QStringLiteral("xdOppCtxMenu")), "Current Foil"), f->findChild<QMenu *>(QStringLiteral("xdCurFoilMenu")));
    QCOMPARE(subMenu(f->findChild<QMenu *>(QStringLiteral("xdOppCtxMenu")), "&Design"), f->findChild<QMenu *>(QStringLiteral("xdDesignMenu")));
    QCOMPARE(subMenu(f->findChild<QMenu *>(QStringLiteral("xdOppCtxMenu")), "Cp Graph"), f->findChild<QMenu *>(QStringLiteral("xdCpGraphMenu")));
    QVERIFY(subMenu(f->findChild<QMenu *>(QStringLiteral("xdOppCtxMenu")), "Current OpPoint") != f->findChild<QMenu *>(QStringLiteral("xdCurOppMenu"))); // its own copy
    QCOMPARE(subMenu(f->findChild<QMenu *>(QStringLiteral("xdPolarCtxMenu")), "Polar Graphs"), f->findChild<QMenu *>(QStringLiteral("xdPolarGraphsMenu")));
    // The foil design submenu belongs to the operating point menu only.
    QVERIFY(!subMenu(f->findChild<QMenu *>(QStringLiteral("xdPolarCtxMenu")), "&Design"));
    QCOMPARE(subMenu(f->pAFoil->ui().afCtxMenu, "F&oil"), f->pAFoil->ui().afFoilMenu);
    QCOMPARE(subMenu(f->pAFoil->ui().afCtxMenu, "&Splines"), f->pAFoil->ui().afSplinesMenu);
    for (QMenu *menu : {f->findChild<QMenu *>("wOppCtxMenu"), f->findChild<QMenu *>("wCpCtxMenu"), f->findChild<QMenu *>("wTimeCtxMenu"), f->findChild<QMenu *>("wPolarCtxMenu"), f->findChild<QMenu *>("w3DCtxMenu"),
                        f->findChild<QMenu *>("wStab3DCtxMenu")}) {
        QCOMPARE(menu->title(), QString("Context Menu"));
        // Positions 0, 2 and 4, since the separators between the submenus count as actions too.
        // This is the order that the shared head in menus_data spells out.
        QCOMPARE(menu->actions().at(0)->menu(), f->findChild<QMenu *>("wCurUFOMenu"));
        QCOMPARE(menu->actions().at(2)->menu(), f->findChild<QMenu *>("wCurBodyMenu"));
        QCOMPARE(menu->actions().at(4)->menu(), f->findChild<QMenu *>("wCurPolarMenu"));
    }
    QCOMPARE(f->pAFoil->ui().afFoilActionsMenu->title(), QString("Foil Actions"));

    // The same graph actions in both "Graphs" submenus; the other entries differ.
    QVERIFY(f->findChild<QMenu *>("wOppGraphsMenu") != f->findChild<QMenu *>("wPolarGraphsMenu"));
    // The first entry is the same action object in both, so a check mark set from one submenu
    // shows in the other.
    QCOMPARE(f->findChild<QMenu *>("wOppGraphsMenu")->actions().at(0), f->findChild<QMenu *>("wPolarGraphsMenu")->actions().at(0));
    QVERIFY(f->findChild<QMenu *>("wOppGraphsMenu")->actions().contains(f->pVentrix->findChild<QAction *>("wResetWOppLegendAct")));
    QVERIFY(f->findChild<QMenu *>("wPolarGraphsMenu")->actions().contains(f->pVentrix->findChild<QAction *>("wResetWPlrLegendAct")));
    // The scale entries carry the same text in both submenus, but each leads to an action of its
    // own, for the wing graphs here and the polar graphs in the next line.
    QVERIFY(f->findChild<QMenu *>("wOppGraphsMenu")->actions().contains(f->pVentrix->findChild<QAction *>("wAllWingGraphScalesAct")));
    QVERIFY(f->findChild<QMenu *>("wPolarGraphsMenu")->actions().contains(f->pVentrix->findChild<QAction *>("wAllWPolarGraphScalesAct")));

    // "Reset Graph Scales" of the polar menu is the main window's; of the others, the module's.
    QVERIFY(f->findChild<QMenu *>("wPolarCtxMenu")->actions().contains(f->resetCurGraphScalesAct));
    QVERIFY(f->findChild<QMenu *>("wOppCtxMenu")->actions().contains(f->pVentrix->findChild<QAction *>("wResetWingGraphScaleAct")));
    QVERIFY(f->findChild<QMenu *>("wCpCtxMenu")->actions().contains(f->pVentrix->findChild<QAction *>("wResetWingGraphScaleAct")));
    QCOMPARE(subMenu(f->findChild<QMenu *>("wCpCtxMenu"), "Current Graph"), f->findChild<QMenu *>("wOppCtxCurGraphMenu"));

    // Foil design borrows two foil analysis actions.
    QVERIFY(f->pAFoil->ui().afFoilMenu->actions().contains(f->pXDirect->findChild<QAction *>(QStringLiteral("xdDuplicateFoilAct"))));
    QVERIFY(f->pAFoil->ui().afFoilMenu->actions().contains(f->pXDirect->findChild<QAction *>(QStringLiteral("xdManageFoilsAct"))));

    // The properties entries are the common actions in both modules.
    QVERIFY(f->findChild<QMenu *>(QStringLiteral("xdCurPolarMenu"))->actions().contains(f->polarPropsAct));
    QVERIFY(f->findChild<QMenu *>("wCurPolarMenu")->actions().contains(f->polarPropsAct));
    QVERIFY(f->findChild<QMenu *>(QStringLiteral("xdCurOppMenu"))->actions().contains(f->woppPropsAct));
    QVERIFY(f->findChild<QMenu *>("wCurOppMenu")->actions().contains(f->woppPropsAct));
}

void TestMainFrame::toolBars_data()
{
    // An index into the bars array of toolBars, not a module number: 0 foil analysis, 1 inverse
    // design, 2 wing and plane, 3 foil design.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("items");
    // The project buttons and the separator that every bar begins with. Brackets and <combo> are
    // the notation of dumpToolBar and not part of the texts.
    const QString head = "New Project|&Open...|Save|-|";
    QTest::newRow("foil analysis") << 0 << "Foil"
                                   << head + "[OpPoint view\tF5]|[Polar view\tF8]|-|<combo>|<combo>|<combo>";
    QTest::newRow("inverse design") << 1 << "XInverse"
                                    << head + "(Full Inverse)|(Mixed Inverse)|-|Extract Foil|Store Foil|-|[Zoom in]|"
                                              "[Zoom X Scale]|[Zoom Y Scale]|Reset Graph Scales\t(R)|"
                                              "Reset foil scale\t(R)";
    QTest::newRow("wing and plane") << 2 << "UFO"
                                    << head + "[OpPoint View\tF5]|[Polar View\tF8]|[3D View\tF4]|[Cp View\tF9]|"
                                              "[Root Locus View\tShift+F8]|[Time Response Vew\tCtrl+F8]|-|"
                                              "<combo>|<combo>|<combo>";
    QTest::newRow("foil design") << 3 << "Foil"
                                 << head + "[Zoom in]|Zoom Less|Reset Scales\t(R)|Reset X Scale|"
                                           "[Zoom Y Scale Only]|-|Undo|Redo|-|Store Splines as Foil";
}

void TestMainFrame::toolBars()
{
    QFETCH(int, which);
    QFETCH(QString, title);
    QFETCH(QString, items);
    // The order must agree with the which column of toolBars_data.
    QToolBar *bars[] = {m_frame->xdToolBar, m_frame->xiToolBar, m_frame->wToolBar, m_frame->afToolBar};
    QToolBar *bar = bars[which];
    QCOMPARE(bar->windowTitle(), title);
    QCOMPARE(m_frame->toolBarArea(bar), Qt::TopToolBarArea);
    QCOMPARE(dumpToolBar(bar), items);

    // Every view or zoom button is checkable; the combo boxes keep 23 lines and their widths.
    for (QAction *action : bar->actions()) {
        QWidget *widget = bar->widgetForAction(action);
        // A plain action such as Save gets a tool button from the bar as well, but its action is
        // no QWidgetAction, so the condition passes over it. Only the buttons built through a
        // widget action have to be checkable.
        if (auto button = qobject_cast<QToolButton *>(widget); button && button->defaultAction() &&
                                                                qobject_cast<QWidgetAction *>(action))
            QVERIFY(button->isCheckable());
        if (auto box = qobject_cast<QComboBox *>(widget)) QCOMPARE(box->maxVisibleItems(), 23);
    }
    // The minimum widths are checked for the foil analysis bar alone, whose three boxes are
    // members of the window.
    if (which == 0) {
        QCOMPARE(m_frame->foilCombo->minimumWidth(), 150);
        QCOMPARE(m_frame->polarCombo->minimumWidth(), 150);
        QCOMPARE(m_frame->oppCombo->minimumWidth(), 80);
    }
}

void TestMainFrame::shortcuts_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("triggers");  // action expected to fire, empty for none
    QTest::addColumn<QString>("notTriggers");
    QTest::addColumn<bool>("withObjects"); // the current-object submenus enabled

    const int none = 0, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    // The first three rows send one key to different modules: F7 is bound to two actions, and the
    // active module decides which of them fires. The other action is watched to see that it stays
    // quiet.
    QTest::newRow("F7 manages foils in foil analysis") << 1 << Qt::Key_F7 << none << "xdManageFoilsAct" << "wManageUFOsAct" << false;
    QTest::newRow("F7 manages foils in foil design") << 2 << Qt::Key_F7 << none << "xdManageFoilsAct" << "wManageUFOsAct" << false;
    QTest::newRow("F7 manages objects in wings") << 4 << Qt::Key_F7 << none << "wManageUFOsAct" << "xdManageFoilsAct" << false;
    QTest::newRow("Ctrl+Z undoes in foil design") << 2 << Qt::Key_Z << ctrl << "afUndoAct" << "" << false;
    QTest::newRow("Ctrl+Y redoes in foil design") << 2 << Qt::Key_Y << ctrl << "afRedoAct" << "" << false;
    QTest::newRow("Ctrl+Z is nothing in foil analysis") << 1 << Qt::Key_Z << ctrl << "" << "afUndoAct" << false;
    QTest::newRow("F2 renames in foil design") << 2 << Qt::Key_F2 << none << "afRenameAct" << "xdRenameCurFoilAct" << false;
    // The menu shows F2 after a tab in this module, but no shortcut is bound to it, so the action
    // must not fire.
    QTest::newRow("F2 is only a hint in foil analysis") << 1 << Qt::Key_F2 << none << "" << "xdRenameCurFoilAct" << false;
    QTest::newRow("Alt+Return polar properties") << 1 << Qt::Key_Return << alt << "polarPropsAct" << "woppPropsAct" << true;
    QTest::newRow("Shift+Alt+Return point properties") << 4 << Qt::Key_Return << (shift | alt) << "woppPropsAct"
                                                       << "polarPropsAct" << true;
    // The objects are enabled here, so only the module can be the reason that nothing fires. The
    // next row turns this round: the right module, but a disabled submenu.
    QTest::newRow("Alt+Return is nothing in inverse design") << 3 << Qt::Key_Return << alt << "" << "polarPropsAct" << true;
    QTest::newRow("Alt+Return needs a polar") << 1 << Qt::Key_Return << alt << "" << "polarPropsAct" << false;
    QTest::newRow("F10 new body") << 4 << Qt::Key_F10 << none << "wNewBodyAct" << "" << false;
    QTest::newRow("Shift+F10 edit body") << 4 << Qt::Key_F10 << shift << "wEditCurBodyAct" << "" << true;
    QTest::newRow("F11 manage bodies") << 4 << Qt::Key_F11 << none << "wManageBodiesAct" << "" << false;
    QTest::newRow("F10 is no body command in foil analysis") << 1 << Qt::Key_F10 << none << "" << "wNewBodyAct" << false;
    QTest::newRow("Ctrl+S saves without a module") << 0 << Qt::Key_S << ctrl << "saveAct" << "" << false;
    QTest::newRow("Ctrl+I saves the view") << 3 << Qt::Key_I << ctrl << "saveViewToImageFileAct" << "" << false;
    QTest::newRow("R is only a hint") << 1 << Qt::Key_R << none << "" << "resetCurGraphScalesAct" << false;
}

void TestMainFrame::shortcuts()
{
    QFETCH(int, app);
    QFETCH(Qt::Key, key);
    QFETCH(int, modifiers);
    QFETCH(QString, triggers);
    QFETCH(QString, notTriggers);
    QFETCH(bool, withObjects);

    activate(app);
    // A command in a disabled submenu has no working key; the modules disable the current-object
    // submenus while there is no such object.
    for (QMenu *menu : {m_frame->findChild<QMenu *>(QStringLiteral("xdCurPolarMenu")),
        m_frame->findChild<QMenu *>(QStringLiteral("xdCurOppMenu")), m_frame->findChild<QMenu *>("wCurPolarMenu"),
                        m_frame->findChild<QMenu *>("wCurOppMenu"), m_frame->findChild<QMenu *>("wCurBodyMenu")})
        menu->setEnabled(withObjects);
    // The body commands follow a current body, as their submenu does.
    m_frame->pVentrix->findChild<QAction *>("wEditCurBodyAct")->setEnabled(withObjects);
    // The foil design module enables its current-foil commands only while a foil is selected.
    if (app == 2) m_frame->pAFoil->ui().afRenameAct->setEnabled(true);
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    // The key goes to the view, where the focus is during normal work, so the shortcut has to be
    // found from there.
    m_frame->twoDWidget->setFocus();

    // A spy is made only for a name that is given; the pointer stays null for an empty column and
    // its check is skipped.
    std::unique_ptr<QSignalSpy> fired, quiet;
    if (!triggers.isEmpty()) fired.reset(new QSignalSpy(actionByName(triggers), &QAction::triggered));
    if (!notTriggers.isEmpty()) quiet.reset(new QSignalSpy(actionByName(notTriggers), &QAction::triggered));
    // Made before the key is sent, because a command that opens a dialog does not return from
    // keyClick until the dialog is answered.
    PopupCatcher catcher(300); // a command that asks for a file is answered with Cancel
    QTest::keyClick(m_frame->twoDWidget, key, Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    // Exactly one signal: two would mean that the key reached the action by two routes.
    if (fired) QCOMPARE(fired->count(), 1);
    if (quiet) QCOMPARE(quiet->count(), 0);
}

void TestMainFrame::singlePolarGraphFamily()
{
    for (int i = 0; i < 5; ++i) {
        QAction *action = m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSinglePolarGraphAct%1").arg(i));
        // The stored number counts from 0 while the key in the label counts from 1, so action 1 is
        // the one labelled (2).
        QCOMPARE(action->data().toInt(), i);
        QVERIFY(action->isCheckable());
        action->trigger();
        QCOMPARE(m_frame->pXDirect->SinglePolarGraphIndex(), i);
    }
    QCOMPARE(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSinglePolarGraphAct1"))->text(),
        QString("Cl vs.Alpha\t(2)"));
}

void TestMainFrame::keysWithoutModule()
{
    QVentrix *v = m_frame->pVentrix;
    activate(MainFrame::NoApp);

    // L shows the log, from this user's private folder rather than the shared temporary one.
    openedUrls.clear();
    // Only the address is checked; the recording handler opens nothing.
    QTest::keyClick(m_frame, Qt::Key_L);
    QCOMPARE(openedUrls.size(), 1);
    const QString log = openedUrls.first().toLocalFile();
    QVERIFY2(log.endsWith("/Plumo.log"), qPrintable(log));
    QVERIFY(QFileInfo(log).absolutePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());

    // The guidelines document is the one beside the program.
    openedUrls.clear();
    m_frame->guidelinesAct->trigger();
    QCOMPARE(openedUrls.size(), 1);
    // The expected path is the canonical one, with links resolved, since the program may have been
    // started through a link.
    QCOMPARE(openedUrls.first().toLocalFile(),
             QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() + "/Guidelines.pdf");

    // Where nothing opens the guide, the window says where it is.
    for (const bool present : {false, true}) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("Guidelines.pdf");
        if (present) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Replaces the opener by one that reports failure, so the fallback message appears
        // whatever the machine could open.
        m_frame->openUrl = [](const QUrl &) { return false; };
        QString said;
        // Armed before OpenDocument, which waits in its message box. The text is copied first and
        // the box closed after, which lets the call return.
        onNextModal(
            [&](QWidget *modal) {
                if (auto *box = qobject_cast<QMessageBox *>(modal)) said = box->text();
                modal->close();
            },
            m_frame);
        QVERIFY(!m_frame->OpenDocument(pdf, "the guidelines"));
        // Put back before the text is checked, because a failing check returns from the test and
        // would leave the replacement in place.
        m_frame->openUrl = nullptr;
        QVERIFY2(said.contains(pdf), qPrintable(said));
        QCOMPARE(said.contains("not found"), !present);
    }

    // Control sets the arcball; releasing it does nothing while no module is active.
    v->ShowArcball(false);
    QTest::keyPress(m_frame, Qt::Key_Control);
    QVERIFY(v->ArcballShown());
    QTest::keyRelease(m_frame, Qt::Key_Control);
    QVERIFY(v->ArcballShown());

    // Other keys travel on.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    // The event starts out accepted, so finding it ignored afterwards shows that the window itself
    // passed it on.
    other.accept();
    QCoreApplication::sendEvent(m_frame, &other);
    QVERIFY(!other.isAccepted());

    // F1 opens the wing and plane module and a new body in the body editor; switching in
    // clears the arcball.
    bool bodyEditor = false;
    // F1 waits in the body editor until it is closed, so the title is noted and the dialog
    // rejected from within. The flag is read only after the key call has returned.
    onNextModal(
        [&](QWidget *modal) {
            bodyEditor = modal->windowTitle() == "Body Edition";
            if (auto *dlg = qobject_cast<QDialog *>(modal)) dlg->reject();
        },
        m_frame);
    QTest::keyClick(m_frame, Qt::Key_F1);
    QVERIFY(bodyEditor);
    QCOMPARE(m_frame->appId, int(MainFrame::WingAndPlane));
    QVERIFY(m_frame->ventrixDock->isVisible());
    QVERIFY(!v->ArcballShown());

    // Now Control belongs to the module: release clears the flag.
    v->ShowArcball(true);
    QTest::keyRelease(m_frame, Qt::Key_Control);
    QVERIFY(!v->ArcballShown());
}

void TestMainFrame::keysGoToActiveModule()
{
    for (int app : {1, 2, 3, 4}) {
        activate(app);
        openedUrls.clear();
        QTest::keyClick(m_frame, Qt::Key_L);
        // F1 opens the wing and plane module only while no module is active; here it must leave
        // the current one in place, which the appId check at the end confirms.
        QTest::keyClick(m_frame, Qt::Key_F1);
        // The foil analysis and the wing and plane modules have an L key of their own, which
        // shows the log once; the main window's L must not show it a second time.
        const bool ownKey = app == MainFrame::XFoilAnalysis || app == MainFrame::WingAndPlane;
        QCOMPARE(openedUrls.size(), ownKey ? 1 : 0);
        QCOMPARE(m_frame->appId, app);
    }
}

void TestMainFrame::contextMenuRouting_data()
{
    // polarView serves foil analysis only, view and stabView the wing module only; the rows of
    // other modules carry fillers there. In stabView 0 is the time response, 1 the root locus and
    // 2 the 3-D mode.
    QTest::addColumn<int>("app");
    QTest::addColumn<bool>("polarView");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("stabView");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<QString>("menu");

    QTest::newRow("no module") << 0 << false << 1 << 0 << false << "";
    QTest::newRow("foil analysis, points") << 1 << false << 1 << 0 << false << "xdOppCtxMenu";
    QTest::newRow("foil analysis, polars") << 1 << true << 1 << 0 << false << "xdPolarCtxMenu";
    QTest::newRow("foil design") << 2 << false << 1 << 0 << false << "afCtxMenu";
    QTest::newRow("inverse design") << 3 << false << 1 << 0 << false << "xiCtxMenu";
    QTest::newRow("wings, points") << 4 << false << int(QVentrix::OppView) << 0 << false << "wOppCtxMenu";
    QTest::newRow("wings, polars") << 4 << false << int(QVentrix::PolarView) << 0 << false << "wPolarCtxMenu";
    QTest::newRow("wings, Cp") << 4 << false << int(QVentrix::CpView) << 0 << false << "wCpCtxMenu";
    QTest::newRow("wings, time response") << 4 << false << int(QVentrix::StabilityView) << 0 << false << "wTimeCtxMenu";
    // The root locus shares the polar menu, while the time response in the row above has one of
    // its own.
    QTest::newRow("wings, root locus") << 4 << false << int(QVentrix::StabilityView) << 1 << false << "wPolarCtxMenu";
    QTest::newRow("wings, 3-D mode") << 4 << false << int(QVentrix::StabilityView) << 2 << false << "wStab3DCtxMenu";
    QTest::newRow("wings, 3-D") << 4 << false << int(QVentrix::View3D) << 0 << false << "w3DCtxMenu";
    QTest::newRow("wings, keyboard") << 4 << false << int(QVentrix::OppView) << 0 << true << "wOppCtxMenu";
}

void TestMainFrame::contextMenuRouting()
{
    QFETCH(int, app);
    QFETCH(bool, polarView);
    QFETCH(int, view);
    QFETCH(int, stabView);
    QFETCH(bool, keyboard);
    QFETCH(QString, menu);

    QVentrix *v = m_frame->pVentrix;
    // The views are set before the module is entered, and SelectCentralPage then brings up the
    // page that goes with them, since that page is the one to receive the event.
    m_frame->pXDirect->SetPolarView(polarView);
    showView(*v, view, stabView);
    activate(app);
    m_frame->SelectCentralPage();
    if (keyboard) {
        // The mouse last seen at (40, 30).
        const QPointF at(40, 30);
        // Gives the wing module a known last mouse position. It differs from the (100, 80) of the
        // event below, so the check on the menu's place can tell the two apart.
        QMouseEvent move(QEvent::MouseMove, at, m_frame->twoDWidget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame->twoDWidget, &move);
        QCOMPARE(v->LastMousePoint(), QPoint(40, 30));
    }

    // The event reaches the main window, which hands it to the page on show.
    const QPoint local(100, 80);
    const QPoint global = m_frame->twoDWidget->mapToGlobal(local);
    QContextMenuEvent event(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, local, global);
    // Has to exist before the event is sent, since the popup may open and hold the call while the
    // event is being handled.
    PopupCatcher catcher;
    QCoreApplication::sendEvent(m_frame, &event);
    QCoreApplication::processEvents();

    const QHash<QString, QMenu *> menus = {
        {"xdOppCtxMenu", m_frame->findChild<QMenu *>(QStringLiteral("xdOppCtxMenu"))}, {"xdPolarCtxMenu", m_frame->findChild<QMenu *>(QStringLiteral("xdPolarCtxMenu"))},
        {"afCtxMenu", m_frame->pAFoil->ui().afCtxMenu},       {"xiCtxMenu", m_frame->pXInverse->ui().xiCtxMenu},
        {"wOppCtxMenu", m_frame->findChild<QMenu *>("wOppCtxMenu")},   {"wPolarCtxMenu", m_frame->findChild<QMenu *>("wPolarCtxMenu")},
        {"wCpCtxMenu", m_frame->findChild<QMenu *>("wCpCtxMenu")},     {"wTimeCtxMenu", m_frame->findChild<QMenu *>("wTimeCtxMenu")},
        {"w3DCtxMenu", m_frame->findChild<QMenu *>("w3DCtxMenu")},     {"wStab3DCtxMenu", m_frame->findChild<QMenu *>("wStab3DCtxMenu")}};
    if (menu.isEmpty()) {
        // Nothing signals that no menu will come, so a late one is given 50 ms to appear before
        // its absence counts.
        QTest::qWait(50);
        QVERIFY(catcher.caught.isNull());
    } else {
        QTRY_VERIFY(!catcher.caught.isNull());
        // The same menu object is required, not just one with equal entries.
        QCOMPARE(catcher.caught.data(), static_cast<QWidget *>(menus.value(menu)));
        // From the keyboard the menu opens near the last mouse position, not at the text cursor.
        const QPoint expected = keyboard ? m_frame->twoDWidget->mapToGlobal(v->LastMousePoint()) : global;
        QCOMPARE(catcher.geometry.topLeft(), expected);
    }

    // Puts both modules back to the views in which the next row expects to find them.
    m_frame->pXDirect->SetPolarView(false);
    showView(*v, QVentrix::PolarView, QVentrix::TimeResponse);
    m_frame->SelectCentralPage();
}

QTEST_MAIN(TestMainFrame)
#include "test_mainframe.moc"
