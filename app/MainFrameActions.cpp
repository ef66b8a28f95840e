// The main window's own actions, menus and tool bars, and where the modules' own go among them.

#include "app/MainFrame.h"

#include "design/QAFoil.h"
#include "foilanalysis/QXDirect.h"
#include "inverse/QXInverse.h"
#include "planemodule/QVentrix.h"

#include "widgets/ModuleActions.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// Sets only what the caller supplies: a null icon, an empty key or an empty tip leaves that
// property of the action untouched. The action is a child of the window, which deletes it. Mind
// the argument order: this form takes icon, key, tip, while the calls in CreateActions lead with
// receiver and slot and put the tip before the icon and the key.
QAction *MainFrame::makeAction(const QString &text, const char *icon, const QKeySequence &key,
                               const QString &tip, bool checkable)
{
    QAction *action = new QAction(text, this);
    // "new.png" becomes ":/images/new.png", a path into the Qt resources. A name that is not
    // registered there gives an empty icon without raising an error.
    if (icon) action->setIcon(QIcon(QStringLiteral(":/images/") + QLatin1String(icon)));
    if (!key.isEmpty()) action->setShortcut(key);
    if (!tip.isEmpty()) action->setStatusTip(tip);
    if (checkable) action->setCheckable(true);
    return action;
}

// Order counts here. The window's own actions come first because windowActions() copies their
// pointers and the modules receive that copy. The four modules are used without a null test, so
// they must exist beforehand; CreateMenus and CreateToolbars rely on the action members set here
// and must run later.
void MainFrame::CreateActions()
{
    using K = QKeySequence;
    newProjectAct = makeAction(this, &MainFrame::OnNewProject, tr("New Project"),
                               tr("Save and close the current project, create a new project"), "new.png", K(Qt::CTRL | Qt::Key_N));
    // Runs the same slot as New Project, so a change to OnNewProject alters both commands.
    closeProjectAct = makeAction(this, &MainFrame::OnNewProject, tr("Close the Project"),
                                 tr("Save and close the current project"), "new.png", K(Qt::CTRL | Qt::Key_W));
    openAct = makeAction(this, &MainFrame::OnLoadFile, tr("&Open..."), tr("Open an existing file"), "open.png",
                         K(Qt::CTRL | Qt::Key_O));
    insertAct = makeAction(this, &MainFrame::OnInsertProject, tr("&Insert Project..."),
                           tr("Insert an existing project in the current project"));
    AFoilAct = makeAction(this, &MainFrame::OnAFoil, tr("&Direct Foil Design"), tr("Open Foil Design application"),
                          nullptr, K(Qt::CTRL | Qt::Key_1));
    XInverseAct = makeAction(this, &MainFrame::OnXInverse, tr("&XFoil Inverse Design"),
                             tr("Open XFoil inverse analysis application"), nullptr, K(Qt::CTRL | Qt::Key_3));
    XDirectAct = makeAction(this, &MainFrame::OnXDirect, tr("&XFoil Direct Analysis"),
                            tr("Open XFoil direct analysis application"), nullptr, K(Qt::CTRL | Qt::Key_5));
    VentrixAct = makeAction(this, &MainFrame::OnVentrix, tr("&Wing and Plane Design"),
                            tr("Open Wing/plane design and analysis application"), nullptr, K(Qt::CTRL | Qt::Key_6));
    saveAct = makeAction(this, &MainFrame::OnSaveProject, tr("Save"), tr("Save the project to disk"), "save.png",
                         K(Qt::CTRL | Qt::Key_S));
    saveProjectAsAct = makeAction(this, &MainFrame::OnSaveProjectAs, tr("Save Project As..."),
                                  tr("Save the current project under a new name"));
    saveOptionsAct = makeAction(this, &MainFrame::OnSaveOptions, tr("Save Options"),
                                tr("Define the save options for operating points"));
    unitsAct = makeAction(this, &MainFrame::OnUnits, tr("Units..."), tr("Define the units for this project"));
    languageAct = makeAction(this, &MainFrame::OnLanguage, tr("Language..."),
                             tr("Define the default language for the application"));
    restoreToolbarsAct = makeAction(this, &MainFrame::OnRestoreToolbars, tr("Restore toolbars"),
                                    tr("Restores the toolbars to their original state"));
    saveViewToImageFileAct = makeAction(this, &MainFrame::OnSaveViewToImageFile, tr("Save View to Image File"),
                                        tr("Saves the current view to a file on disk"), nullptr,
                                        K(Qt::CTRL | Qt::Key_I));
    resetSettingsAct = makeAction(this, &MainFrame::OnResetSettings, tr("Reset Default Settings"),
                                  tr("will revert to default settings at the next session"));
    styleAct = makeAction(this, &MainFrame::OnStyle, tr("General Display Settings"),
                          tr("Define the color and font options for all views and graphs"));
    exportCurGraphAct = makeAction(this, &MainFrame::OnExportCurGraph, tr("Export Graph"),
                                   tr("Export the current graph data to a text file"));
    // Text after the tab is drawn in the menu's shortcut column. No key sequence is passed, so the
    // R is only a label and not a shortcut of this action; the L of the log file entry works the
    // same way.
    resetCurGraphScalesAct = makeAction(this, &MainFrame::OnResetCurGraphScales, tr("Reset Graph Scales") + "\t(R)",
                                        tr("Restores the graph's x and y scales"), "OnResetGraphScale.png");
    viewLogFileAct = makeAction(this, &MainFrame::OnLogFile, tr("View Log File") + "\t(L)");
    // Closing the widget, rather than quitting the application, sends this command through the
    // same close event as the window's own close button.
    exitAct = makeAction(this, &QWidget::close, tr("E&xit"), tr("Exit the application"), nullptr,
                         K(Qt::CTRL | Qt::Key_Q));
    guidelinesAct = makeAction(this, &MainFrame::OnGuidelines, tr("&Guidelines"), tr("Show the guidelines for some help"));
    aboutAct = makeAction(this, &MainFrame::AboutPlumo, tr("&About"), tr("More information about Plumo"));
    aboutQtAct = makeAction(this, &MainFrame::AboutQt, tr("About Qt"));
    polarPropsAct = makeAction(this, &MainFrame::OnPolarProps, tr("Properties"),
                               tr("Show the properties of the currently selected polar"), nullptr,
                               K(Qt::ALT | Qt::Key_Return));
    woppPropsAct = makeAction(this, &MainFrame::OnWOppProps, tr("Properties"),
                              tr("Show the properties of the currently selected operating point"), nullptr,
                              K(Qt::SHIFT | Qt::ALT | Qt::Key_Return));

    // The loop variable is a reference to the array element: with a plain pointer the new actions
    // would be lost to the array and CreateMenus would add unset pointers.
    for (QAction *&action : recentFileActs) {
        action = new QAction(this);
        // A hidden action takes no room in the File menu, so a slot without a file does not show.
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &MainFrame::openRecentFile);
    }

    // The modules build theirs; the window supplies the commands that act on its current foil or plane.
    WindowActions shared = windowActions();
    // The accessors below hand out actions that this call builds, so the connections must follow
    // it.
    pXDirect->SetupActions(shared);
    connect(pXDirect->RenameFoilAction(), &QAction::triggered, this, &MainFrame::OnRenameCurFoil);
    connect(pXDirect->FoilStyleAction(), &QAction::triggered, this, &MainFrame::OnCurFoilStyle);
    connect(pXDirect->DuplicateFoilAction(), &QAction::triggered, this, &MainFrame::OnDuplicateFoil);
    pXInverse->SetupActions(shared);
    pVentrix->SetupActions(shared);
    connect(pVentrix->SaveUFOAsProjectAction(), &QAction::triggered, this, &MainFrame::OnSaveUFOAsProject);
    // Takes a fresh set instead of reusing shared, which was filled before pXDirect built its
    // actions. Only now can the duplicate and manage foil actions be passed on as built.
    pAFoil->SetupActions(windowActions());
}

// Gives a snapshot of pointers, not a live view: an action member assigned after the call is not
// in the returned set. Hence CreateToolbars asks for its own set once all actions are built.
WindowActions MainFrame::windowActions() const
{
    WindowActions shared;
    // In a const method this points to a const window, but a menu parent has to be modifiable.
    shared.menuParent = const_cast<MainFrame *>(this);
    shared.saveViewToImageFile = saveViewToImageFileAct;
    shared.resetCurGraphScales = resetCurGraphScalesAct;
    shared.exportCurGraph = exportCurGraphAct;
    shared.polarProps = polarPropsAct;
    shared.woppProps = woppPropsAct;
    shared.viewLogFile = viewLogFileAct;
    // Without pXDirect the two foil actions keep whatever WindowActions initialises them to.
    if (pXDirect) {
        shared.duplicateFoil = pXDirect->DuplicateFoilAction();
        shared.manageFoils = pXDirect->ManageFoilsAction();
    }
    return shared;
}

// Needs the actions of CreateActions. The order of the calls is the order on screen, both for the
// menus in the bar and for the entries in each menu.
void MainFrame::CreateMenus()
{
    fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(newProjectAct);
    fileMenu->addAction(openAct);
    fileMenu->addAction(insertAct);
    fileMenu->addAction(closeProjectAct);
    fileMenu->addSeparator();
    fileMenu->addAction(saveAct);
    fileMenu->addAction(saveProjectAsAct);
    fileMenu->addSeparator();
    fileMenu->addAction(AFoilAct);
    fileMenu->addAction(XInverseAct);
    fileMenu->addAction(XDirectAct);
    fileMenu->addAction(VentrixAct);
    // Kept in a member, unlike the other separators, so that the line above the recent files can
    // be reached later.
    separatorAct = fileMenu->addSeparator();
    for (QAction *action : recentFileActs) fileMenu->addAction(action);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAct);
    // Comes after the recent file actions and their separator are in place, since it brings
    // exactly these up to date.
    UpdateRecentFileActions();

    optionsMenu = menuBar()->addMenu(tr("Options"));
    // A leading separator is not drawn, as QMenu collapses separators by default.
    optionsMenu->addSeparator();
    optionsMenu->addAction(languageAct);
    optionsMenu->addSeparator();
    optionsMenu->addAction(unitsAct);
    optionsMenu->addSeparator();
    optionsMenu->addAction(styleAct);
    optionsMenu->addSeparator();
    optionsMenu->addAction(saveOptionsAct);
    optionsMenu->addSeparator();
    optionsMenu->addAction(restoreToolbarsAct);
    optionsMenu->addSeparator();
    optionsMenu->addAction(resetSettingsAct);

    helpMenu = menuBar()->addMenu(tr("&?"));
    helpMenu->addAction(guidelinesAct);
    helpMenu->addAction(aboutQtAct);
    helpMenu->addAction(aboutAct);
}

namespace {
// A tool bar begins with the project commands.
void addProjectActions(QToolBar *bar, QAction *newProject, QAction *open, QAction *save)
{
    // The same QAction objects go into all four tool bars and the File menu, so disabling or
    // renaming one shows everywhere at once.
    bar->addAction(newProject);
    bar->addAction(open);
    bar->addAction(save);
    bar->addSeparator();
}

// The box has no parent yet; QToolBar::addWidget takes it over, so each box made here must be
// added to a bar.
QComboBox *makeComboBox(int minimumWidth)
{
    QComboBox *box = new QComboBox;
    box->setMaxVisibleItems(23);
    // The box grows with its widest entry, and the minimum width keeps it usable while it is empty
    // or holds short names.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(minimumWidth);
    return box;
}
} // namespace

// Must follow CreateActions, as the bars take both the window's and the modules' actions. Until
// the boxes exist, refreshStaleBoxes returns early and keeps its marks.
void MainFrame::CreateToolbars()
{
    const WindowActions shared = windowActions();

    // The foil analysis and plane tool bars end with the window's selection boxes.
    xdToolBar = addToolBar(tr("Foil"));
    addProjectActions(xdToolBar, newProjectAct, openAct, saveAct);
    pXDirect->FillToolBar(xdToolBar, shared);
    xdToolBar->addSeparator();
    foilCombo = makeComboBox(150);
    polarCombo = makeComboBox(150);
    oppCombo = makeComboBox(80);
    xdToolBar->addWidget(foilCombo);
    xdToolBar->addWidget(polarCombo);
    xdToolBar->addWidget(oppCombo);
    // activated is emitted when the user picks an entry, not on setCurrentIndex. The code that
    // fills the boxes can therefore set the shown entry without running these slots. QOverload
    // selects the signal variant that carries the index.
    connect(foilCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeFoil);
    connect(polarCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangePolar);
    connect(oppCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeOpp);

    xiToolBar = addToolBar(tr("XInverse"));
    addProjectActions(xiToolBar, newProjectAct, openAct, saveAct);
    pXInverse->FillToolBar(xiToolBar, shared);

    wToolBar = addToolBar(tr("UFO"));
    addProjectActions(wToolBar, newProjectAct, openAct, saveAct);
    pVentrix->FillToolBar(wToolBar, shared);
    wToolBar->addSeparator();
    ufoCombo = makeComboBox(150);
    wpolarCombo = makeComboBox(150);
    woppCombo = makeComboBox(80);
    wToolBar->addWidget(ufoCombo);
    wToolBar->addWidget(wpolarCombo);
    wToolBar->addWidget(woppCombo);
    connect(ufoCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeUFO);
    connect(wpolarCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeWPolar);
    connect(woppCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeWOpp);
    // The window sees the events of all six boxes before they do. The loop stands after the last
    // box is created, because it dereferences each one.
    for (QComboBox *box : {foilCombo, polarCombo, oppCombo, ufoCombo, wpolarCombo, woppCombo})
        box->installEventFilter(this);

    afToolBar = addToolBar(tr("Foil"));
    addProjectActions(afToolBar, newProjectAct, openAct, saveAct);
    pAFoil->FillToolBar(afToolBar, shared);
}
