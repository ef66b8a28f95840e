// The wing and plane module's actions, menus and tool-bar buttons. The window inserts the menus
// into its menu bar and the buttons into the module's tool bar; the module keeps their states
// in step with its own.

#include "planemodule/QVentrix.h"

#include "widgets/ModuleActions.h"

#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include <utility>

// Builds the module's actions once, then arranges them into six menu-bar menus, six context menus
// and six view buttons. SetupActions has to run first: it stores each action, menu and button in a
// member, and NameActions, menus and FillToolBar just read those members. Control goes strictly
// downwards, since a menu can list only actions that already exist and a context menu borrows
// submenus built earlier for the bar. One action or submenu is often shared by several menus, so a
// change to its text, state or contents shows in each of them. The window's own actions arrive in
// WindowActions and must exist before the call.
void QVentrix::SetupActions(const WindowActions &window)
{
    using namespace ModuleActions;
    using K = QKeySequence;
    // The arguments after the slot are positional: text, hint, icon file, key sequence and a final
    // flag. The flag is passed as true for actions that stand for a state, such as the current
    // view or a shown curve, and left out for one-shot commands. The "\tF5" is part of the text:
    // Qt menus draw what follows a tab in the shortcut column, while the empty K() registers no
    // key. Changing the key therefore means changing the module's key handling as well as this
    // label.
    wOppViewAct = make(this, &QVentrix::OnWOpps, tr("OpPoint View") + "\tF5", tr("Switch to the Operating point view"),
                       "OnWOppView.png", K(), true);
    wPolarViewAct = make(this, &QVentrix::OnWPolars, tr("Polar View") + "\tF8", tr("Switch to the Polar view"),
                         "OnPolarView.png", K(), true);
    // The hints name the keys the module acts on: Ctrl+F8 the time responses, Shift+F8 the root locus.
    wTimeViewAct = make(this, &QVentrix::OnTimeView, tr("Time Response Vew") + "\tCtrl+F8",
                        tr("Switch to stability analysis post-processing"), "OnStabView.png", K(), true);
    wRootLocusAct = make(this, &QVentrix::OnRootLocusView, tr("Root Locus View") + "\tShift+F8",
                         tr("Switch to root locus view"), "OnRootLocus.png", K(), true);
    w3DViewAct = make(this, &QVentrix::On3DView, tr("3D View") + "\tF4", tr("Switch to the 3D view"),
                      "On3DView.png", K(), true);
    wCpViewAct = make(this, &QVentrix::OnCpView, tr("Cp View") + "\tF9", tr("Switch to the Cp view"),
                      "OnCpView.png", K(), true);
    w3DPrefsAct = make(this, &QVentrix::On3DPrefs, tr("3D Color Preferences"),
                       tr("Define the style and color preferences for the 3D view"));
    wPolarFilterAct = make(this, &QVentrix::OnPolarFilter, tr("Polar Filter"),
                           tr("Define which type of polars should be shown or hidden"));
    // There is no icon, but nullptr still has to be given because the key and the flag come after
    // it in the argument order.
    w3DScalesAct = make(this, &QVentrix::OnGL3DScale, tr("3D Scales"),
                        tr("Define the scales for the 3D display of lift, moment, drag, and downwash"), nullptr,
                        K(), true);
    w3DLightAct = make(this, &QVentrix::OnSetupLight, tr("3D Light Options"), tr("Define the light options in 3D view"));
    wNewWingAct = make(this, &QVentrix::OnNewWing, tr("Define a New Wing") + "\tF3",
                       tr("Shows a dialogbox for editing a new wing definition"));
    // The empty QString() and the nullptr hold the places of the hint and the icon so that the
    // final true reaches the flag.
    wHalfWingAct = make(this, &QVentrix::OnHalfWing, tr("Half Wing"), QString(), nullptr, K(), true);
    wNewPlaneAct = make(this, &QVentrix::OnNewPlane, tr("Define a New Plane") + "\tCtrl+F3",
                        tr("Shows a dialogbox to create a new plane definition"));
    // Short texts such as "Edit...", "Rename..." and "Delete..." are used for several kinds of
    // object and get their meaning from the submenu title above them, here "Current UFO". Moving
    // such an action to another menu calls for a fuller text.
    wEditUFOAct = make(this, &QVentrix::OnEditUFO, tr("Edit...") + "\tShift+F3",
                       tr("Shows a dialogbox to edit the currently selected wing or plane"));
    wRenameCurUFOAct = make(this, &QVentrix::OnRenameCurUFO, tr("Rename...") + "\tF2",
                            tr("Rename the currently selected object"));
    // Here the key is a real QKeySequence, so Qt itself triggers the action and draws the key in
    // the menu; the text carries no tab. Four actions work this way: F10, Shift+F10, F11 and F7.
    // Qt matches shortcuts before it delivers an ordinary key press, so giving a sequence to an
    // action whose key the module already handles would take that key away from the module's
    // handling.
    wNewBodyAct = make(this, &QVentrix::OnNewBody, tr("Define a New Body"),
                       tr("Shows a dialogbox for editing a new body definition"), nullptr, K(Qt::Key_F10));
    wEditCurBodyAct = make(this, &QVentrix::OnEditCurBody, tr("Edit Current"),
                           tr("Edit the body of the currently selected plane"), nullptr,
                           K(Qt::SHIFT | Qt::Key_F10));
    wExportBodyDefAct = make(this, &QVentrix::OnExportBodyDef, tr("Export Body Definition"),
                             tr("Export a body definition to a text file"));
    wExportBodyGeomAct = make(this, &QVentrix::OnExportBodyGeom, tr("Export Body Geometry"),
                              tr("Export a body geometry at different cross sections to a text file"));
    wExportBodyX3DAct = make(this, &QVentrix::OnExportBodyX3D, tr("Export Body to X3D"),
                             tr("Export the body's NURBS surface to an X3D file"));
    wImportBodyAct = make(this, &QVentrix::OnImportBody, tr("Import Body"),
                          tr("Import a body definition from a text file"));
    wManageBodiesAct = make(this, &QVentrix::OnManageBodies, tr("Manage Bodies"),
                            tr("Manage the body list : Rename, Duplicate, Delete"), nullptr, K(Qt::Key_F11));
    wExportAVLAct = make(this, &QVentrix::OnExporttoAVL, tr("Export to AVL..."),
                         tr("Export the current plane or wing to a text file in the format required by AVL"));
    wExportCurWOppAct = make(this, &QVentrix::OnExportCurWOpp, tr("Export..."),
                             tr("Export the current operating point to a text or csv file"));
    // This action and the next share text and hint but call different slots. This one goes into
    // the operating point graphs menu, the next into the polar graphs menu, so swapping them would
    // compile and look right while resetting the other legend.
    wResetWOppLegendAct = make(this, &QVentrix::OnResetWOppLegend, tr("Reset Legend Position"),
                               tr("Reset the legend position to its default value"));
    wResetWPlrLegendAct = make(this, &QVentrix::OnResetWPlrLegend, tr("Reset Legend Position"),
                               tr("Reset the legend position to its default value"));
    wResetWingScaleAct = make(this, &QVentrix::OnResetWingScale, tr("Reset Wing Scale"),
                              tr("Reset the wing scale to its default value"));
    wScaleWingAct = make(this, &QVentrix::OnScaleWing, tr("Scale Wing"),
                         tr("Scale the dimensions of the currently selected wing"));
    wManageUFOsAct = make(this, &QVentrix::OnManageUFOs, tr("Manage objects"),
                          tr("Rename or delete the planes and wings stored in the database"), nullptr,
                          K(Qt::Key_F7));
    wImportWPolarAct = make(this, &QVentrix::OnImportWPolar, tr("Import Polar"), tr("Import a polar from a text file"));
    wInertiaAct = make(this, &QVentrix::OnUFOInertia, tr("Define Inertia") + "\tF12",
                       tr("Define the inertia for the current plane or wing"));
    wCurWOppOnlyAct = make(this, &QVentrix::OnCurWOppOnly, tr("Show Current OpPoint Only"),
                           tr("Hide all the curves except for the one corresponding to the currently selected operating point"),
                           nullptr, K(), true);
    wShowAllWOppsAct = make(this, &QVentrix::OnShowAllWOpps, tr("Show All OpPoints"),
                            tr("Show the graph curves of all operating points"));
    wHideAllWOppsAct = make(this, &QVentrix::OnHideAllWOpps, tr("Hide All OpPoints"),
                            tr("Hide the graph curves of all operating points"));
    wDeleteAllWOppsAct = make(this, &QVentrix::OnDeleteAllWOpps, tr("Delete All OpPoints"),
                              tr("Delete all the operating points of all planes and polars"));
    // The Show, Hide and Delete Associated OpPoints texts each appear twice. These three concern
    // the selected polar and go into the Current Polar submenu; the three with UFO in their names
    // concern the selected wing or plane and go into the Current UFO submenu.
    wShowAllWPlrOppsAct = make(this, &QVentrix::OnShowAllWPlrOpps, tr("Show Associated OpPoints"),
                               tr("Show the curves of all the operating points of the currently selected polar"));
    wHideAllWPlrOppsAct = make(this, &QVentrix::OnHideAllWPlrOpps, tr("Hide Associated OpPoints"),
                               tr("Hide the curves of all the operating points of the currently selected polar"));
    wDeleteAllWPlrOppsAct = make(this, &QVentrix::OnDeleteAllWPlrOpps, tr("Delete Associated OpPoints"),
                                 tr("Delete all the operating points of the currently selected polar"));
    wShowEllipticAct = make(this, &QVentrix::OnShowEllipticCurve, tr("Show Elliptic Curve"),
                            tr("Show the theoretical optimal elliptic lift curve on all graphs for which the selected variable is the local lift"),
                            nullptr, K(), true);
    wShowXCmRefAct = make(this, &QVentrix::OnShowXCmRef, tr("Show XCG location"),
                          tr("Show the position of the center of gravity defined in the analysis"), nullptr, K(),
                          true);
    // The elevator, fin and second wing toggles are listed together in the OpPoint menu and in the
    // operating point and Cp context menus. Being the same three actions everywhere, they hold one
    // state per curve, not one per view.
    wStabCurveAct = make(this, &QVentrix::OnStabCurve, tr("Show Elevator Curve"),
                         tr("Show the graph curves for the elevator"), nullptr, K(), true);
    wFinCurveAct = make(this, &QVentrix::OnFinCurve, tr("Show Fin Curve"), tr("Show the graph curves for the fin"),
                        nullptr, K(), true);
    wWing2CurveAct = make(this, &QVentrix::OnWing2Curve, tr("Show Second Wing Curve"),
                          tr("Show the graph curves for the second wing"), nullptr, K(), true);
    // The key hint is in brackets here, but it works like the plain ones: it is text after a tab,
    // and no key sequence is registered.
    wDefineWPolarAct = make(this, &QVentrix::OnDefineWPolar, tr("Define an Analysis") + " \t(F6)",
                            tr("Define an analysis for the current wing or plane"));
    wEditCurWPolarAct = make(this, &QVentrix::OnEditCurWPolar, tr("Edit...") + " \t(Ctrl+F6)",
                             tr("Modify the analysis parameters of this polar"));
    wDefineStabPolarAct = make(this, &QVentrix::OnDefineStabPolar, tr("Define a Stability Analysis") + "\t(Shift+F6)",
                               tr("Define a stability analysis for the current wing or plane"));
    // One action serves the Current Graph submenus of both the operating point and the polar
    // context menus. Neither menu tells it which graph was clicked, so the slot has to find the
    // selected graph from the module's own state.
    wGraphSettingsAct = make(this, &QVentrix::OnGraphSettings, tr("Define Graph Settings") + "\t(G)",
                             tr("Define the settings for the selected graph"));
    // The two-graph, all-graph and single-graph actions are listed in both the polar and the
    // operating point Graphs submenus. Since the action objects are shared, their check marks must
    // be brought up to date when the view changes, or one view's layout would be shown as the
    // other's.
    wTwoGraphsAct = make(this, &QVentrix::OnTwoGraphs, tr("Two Graphs") + "\t(T)", tr("Display the first two graphs"),
                         nullptr, K(), true);
    wFourGraphsAct = make(this, &QVentrix::OnFourGraphs, tr("All Graphs") + "\t(A)", tr("Display all four graphs"),
                          nullptr, K(), true);
    // The array index is one less than the number the user sees: wSingleGraphAct[0] is "Graph 1"
    // with key 1 and calls OnSingleGraph1, and wSingleGraphAct[3] is "Graph 4". Each has its own
    // slot, so the index is not passed on, and index, text and slot must be kept in step by hand.
    wSingleGraphAct[0] = make(this, &QVentrix::OnSingleGraph1, tr("Graph 1") + "\t(1)",
                              tr("Display only the first graph"), nullptr, K(), true);
    wSingleGraphAct[1] = make(this, &QVentrix::OnSingleGraph2, tr("Graph 2") + "\t(2)",
                              tr("Display only the second graph"), nullptr, K(), true);
    wSingleGraphAct[2] = make(this, &QVentrix::OnSingleGraph3, tr("Graph 3") + "\t(3)",
                              tr("Display only the third graph"), nullptr, K(), true);
    wSingleGraphAct[3] = make(this, &QVentrix::OnSingleGraph4, tr("Graph 4") + "\t(4)",
                              tr("Display only the fourth graph"), nullptr, K(), true);
    wHighlightWOppAct = make(this, &QVentrix::OnHighlightWOpp, tr("Highlight Current OpPoint") + "\t(Ctrl+H)",
                             tr("Highlights on the polar curve the currently selected operating point"), nullptr,
                             K(), true);
    // Used in the operating point and Cp context menus. The polar context menu takes the window's
    // resetCurGraphScales in its place.
    wResetWingGraphScaleAct = make(this, &QVentrix::OnResetWingGraphScale, tr("Reset Graph Scales") + "\t(R)",
                                   tr("Reset the scale of the current operating point graph"),
                                   "OnResetGraphScale.png");
    // Two pairs of actions follow with equal texts, "Reset All Graph Scales" and "All Graph
    // Settings". In each pair the Wing action belongs to the operating point graphs and the WPolar
    // action to the polar graphs; in the menus only their place tells them apart.
    wAllWingGraphScalesAct = make(this, &QVentrix::OnAllWingGraphScales, tr("Reset All Graph Scales"),
                                  tr("Reset the scales of all four operating point graphs"));
    wAllWPolarGraphScalesAct = make(this, &QVentrix::OnAllWPolarGraphScales, tr("Reset All Graph Scales"),
                                    tr("Reset the scales of all four polar graphs"));
    wAllWingGraphSettingsAct = make(this, &QVentrix::OnAllWingGraphSettings, tr("All Graph Settings"),
                                    tr("Define the settings of all four operating point graphs"));
    wAllWPolarGraphSettingsAct = make(this, &QVentrix::OnAllWPolarGraphSettings, tr("All Graph Settings"),
                                      tr("Define the settings of all four polar graphs"));
    wHideUFOWPolarsAct = make(this, &QVentrix::OnHideUFOWPolars, tr("Hide Associated Polars"),
                              tr("Hide all the polar curves associated to the currently selected wing or plane"));
    // No hint is given, unlike its neighbours, so the call stops after the text and the remaining
    // arguments take their defaults.
    wShowUFOWPolarsOnlyAct = make(this, &QVentrix::OnShowUFOWPolarsOnly, tr("Show Only Associated Polars"));
    wShowUFOWPolarsAct = make(this, &QVentrix::OnShowUFOWPolars, tr("Show Associated Polars"),
                              tr("Show all the polar curves associated to the currently selected wing or plane"));
    wDeleteUFOWPolarsAct = make(this, &QVentrix::OnDeleteUFOWPolars, tr("Delete Associated Polars"),
                                tr("Delete all the polars associated to the currently selected wing or plane"));
    wHideAllWPolarsAct = make(this, &QVentrix::OnHideAllWPolars, tr("Hide All Polars"),
                              tr("Hide all the polar curves of all wings and planes"));
    wShowAllWPolarsAct = make(this, &QVentrix::OnShowAllWPolars, tr("Show All Polars"),
                              tr("Show all the polar curves of all wings and planes"));
    wHideUFOWOppsAct = make(this, &QVentrix::OnHideUFOWOpps, tr("Hide Associated OpPoints"),
                            tr("Hide all the operating point curves of the currently selected wing or plane"));
    wShowUFOWOppsAct = make(this, &QVentrix::OnShowUFOWOpps, tr("Show Associated OpPoints"),
                            tr("Show all the operating point curves of the currently selected wing or plane"));
    wDeleteUFOWOppsAct = make(this, &QVentrix::OnDeleteUFOWOpps, tr("Delete Associated OpPoints"),
                              tr("Delete all the operating points of the currently selected wing or plane"));
    wDeleteCurUFOAct = make(this, &QVentrix::OnDeleteCurUFO, tr("Delete..."),
                            tr("Delete the currently selected wing or plane"));
    wDuplicateCurUFOAct = make(this, &QVentrix::OnDuplicateCurUFO, tr("Duplicate..."),
                               tr("Duplicate the currently selected wing or plane"));
    // The window writes the project file: it connects this one.
    wSaveUFOAsProjectAct = make(this, tr("Save as Project..."), nullptr, K(),
                                tr("Save the currently selected wing or plane as a new separate project"));
    wRenameCurWPolarAct = make(this, &QVentrix::OnRenameCurWPolar, tr("Rename..."),
                               tr("Rename the currently selected polar"));
    wExportCurWPolarAct = make(this, &QVentrix::OnExportCurWPolar, tr("Export ..."),
                               tr("Export the currently selected polar to a text or csv file"));
    wResetCurWPolarAct = make(this, &QVentrix::OnResetCurWPolar, tr("Reset ..."),
                              tr("Delete all the points of the currently selected polar, but keep the analysis settings"));
    wDeleteCurWPolarAct = make(this, &QVentrix::OnDeleteCurWPolar, tr("Delete ..."),
                               tr("Delete the currently selected polar"));
    wDeleteCurWOppAct = make(this, &QVentrix::OnDeleteCurWOpp, tr("Delete..."),
                             tr("Delete the currently selected operating point"));
    wAdvancedSettingsAct = make(this, &QVentrix::OnAdvancedSettings, tr("Advanced Settings..."),
                                tr("Define the settings for LLT, VLM and Panel analysis"));

    // The menus are children of window.menuParent, not of the module, so Qt deletes them together
    // with that widget and the members here are plain, non-owning pointers. The letters after & in
    // the six bar menus, V, W, B, P, O and A, all differ; a repeated letter would make Alt plus
    // that letter ambiguous in the menu bar.
    wViewMenu = new QMenu(tr("&View"), window.menuParent);
    // A nullptr in these lists stands for a separator. The last entry is the window's own action,
    // shown here but not owned or handled by the module.
    fill(wViewMenu, {wOppViewAct, wPolarViewAct, w3DViewAct, wCpViewAct, wTimeViewAct, wRootLocusAct, nullptr,
                     w3DPrefsAct, w3DLightAct, w3DScalesAct, nullptr, window.saveViewToImageFile});

    wWingPlaneMenu = new QMenu(tr("&Wing-Plane"), window.menuParent);
    fill(wWingPlaneMenu, {wNewWingAct, wNewPlaneAct, wManageUFOsAct});
    // Created inside the Wing-Plane menu, which owns it, and later added to each context menu as
    // well. Adding an entry here therefore adds it to the bar and to all six context menus at
    // once.
    wCurUFOMenu = wWingPlaneMenu->addMenu(tr("Current UFO"));
    fill(wCurUFOMenu, {wEditUFOAct, wRenameCurUFOAct, wDuplicateCurUFOAct, wDeleteCurUFOAct,
                       wSaveUFOAsProjectAct, nullptr, wScaleWingAct, nullptr, wInertiaAct, nullptr,
                       wExportAVLAct, nullptr, wShowUFOWPolarsOnlyAct, wShowUFOWPolarsAct, wHideUFOWPolarsAct,
                       wDeleteUFOWPolarsAct, nullptr, wHideUFOWOppsAct, wShowUFOWOppsAct, wDeleteUFOWOppsAct});

    wBodyMenu = new QMenu(tr("&Body"), window.menuParent);
    fill(wBodyMenu, {wNewBodyAct, wImportBodyAct});
    wCurBodyMenu = wBodyMenu->addMenu(tr("Current Body"));
    fill(wCurBodyMenu, {wEditCurBodyAct, wExportBodyDefAct, wExportBodyGeomAct, wExportBodyX3DAct});
    // A second fill, because QMenu appends in call order: the Current Body submenu has to be added
    // between the two calls to land between Import Body and Manage Bodies. The Polars and OpPoint
    // menus are built in steps for the same reason.
    fill(wBodyMenu, {nullptr, wManageBodiesAct});

    wPolarMenu = new QMenu(tr("&Polars"), window.menuParent);
    fill(wPolarMenu, {wDefineWPolarAct, wDefineStabPolarAct});
    wCurPolarMenu = wPolarMenu->addMenu(tr("Current Polar"));
    // The window's polarProps must already be set when SetupActions runs: the list takes the
    // pointer as it is now, and a later assignment in WindowActions would not reach the menu.
    fill(wCurPolarMenu, {window.polarProps, wEditCurWPolarAct, wRenameCurWPolarAct, wDeleteCurWPolarAct,
                         wExportCurWPolarAct, wResetCurWPolarAct, nullptr, wShowAllWPlrOppsAct,
                         wHideAllWPlrOppsAct, wDeleteAllWPlrOppsAct});
    // The closing separator divides these entries from the Graphs submenu, which is appended by
    // the next call.
    fill(wPolarMenu, {nullptr, wImportWPolarAct, nullptr, wPolarFilterAct, nullptr, wHideAllWPolarsAct,
                      wShowAllWPolarsAct, nullptr});
    // Also borrowed by the polar context menu, so it must be created before that menu is put
    // together.
    wPolarGraphsMenu = wPolarMenu->addMenu(tr("Graphs"));
    // Highlight Current OpPoint is listed in this submenu and not in its operating point
    // counterpart, as it marks a point on the polar curves.
    fill(wPolarGraphsMenu, {wSingleGraphAct[0], wSingleGraphAct[1], wSingleGraphAct[2], wSingleGraphAct[3],
                            nullptr, wTwoGraphsAct, wFourGraphsAct, nullptr, wAllWPolarGraphSettingsAct,
                            wAllWPolarGraphScalesAct, wResetWPlrLegendAct, nullptr, wHighlightWOppAct});

    wOppMenu = new QMenu(tr("&OpPoint"), window.menuParent);
    wCurOppMenu = wOppMenu->addMenu(tr("Current OpPoint"));
    fill(wCurOppMenu, {window.woppProps, wExportCurWOppAct, wDeleteCurWOppAct});
    fill(wOppMenu, {nullptr, wCurWOppOnlyAct, wShowAllWOppsAct, wHideAllWOppsAct, wDeleteAllWOppsAct, nullptr,
                    wHalfWingAct, wShowEllipticAct, wShowXCmRefAct, wWing2CurveAct, wStabCurveAct, wFinCurveAct,
                    nullptr});
    // Owned by the OpPoint menu and borrowed by the operating point and time response context
    // menus. It differs from the polar Graphs submenu in its settings, scales and legend actions;
    // the layout actions are the same objects.
    wOppGraphsMenu = wOppMenu->addMenu(tr("Graphs"));
    fill(wOppGraphsMenu, {wSingleGraphAct[0], wSingleGraphAct[1], wSingleGraphAct[2], wSingleGraphAct[3],
                          nullptr, wTwoGraphsAct, wFourGraphsAct, nullptr, wAllWingGraphSettingsAct,
                          wAllWingGraphScalesAct, wResetWOppLegendAct});

    // Holds the log and the solver settings. The actions that define an analysis are in the Polars
    // menu, next to the polars they create.
    wAnalysisMenu = new QMenu(tr("&Analysis"), window.menuParent);
    fill(wAnalysisMenu, {window.viewLogFile, wAdvancedSettingsAct});

    // Every context menu starts with the current object, body and polar submenus.
    auto beginContextMenu = [this, &window]() {
        // Adds the three shared submenus by pointer. QMenu::addMenu(QMenu *) does not take
        // ownership, so each stays with the bar menu that created it. No separator follows the
        // last one, so each caller adds its own before its first entry. The lambda holds window by
        // reference and must not be kept beyond this call.
        QMenu *menu = new QMenu(tr("Context Menu"), window.menuParent);
        menu->addMenu(wCurUFOMenu);
        menu->addSeparator();
        menu->addMenu(wCurBodyMenu);
        menu->addSeparator();
        menu->addMenu(wCurPolarMenu);
        return menu;
    };
    // Appends the log and image actions that close each context menu. It adds no separator itself,
    // so each caller ends its own entries with one.
    auto endContextMenu = [&window](QMenu *menu) {
        menu->addAction(window.viewLogFile);
        menu->addAction(window.saveViewToImageFile);
    };

    // This context menu has to be built before the Cp and time response ones, as it creates the
    // Current Graph submenu that both of them borrow.
    wOppCtxMenu = beginContextMenu();
    wOppCtxMenu->addSeparator();
    wOppCtxMenu->addMenu(wCurOppMenu);
    fill(wOppCtxMenu, {nullptr, wCurWOppOnlyAct, wShowAllWOppsAct, wHideAllWOppsAct, wDeleteAllWOppsAct, nullptr});
    // A child of wOppCtxMenu, although the Cp and time response menus show it too. Deleting or
    // rebuilding wOppCtxMenu alone would remove it from those two menus and leave this member
    // dangling.
    wOppCtxCurGraphMenu = wOppCtxMenu->addMenu(tr("Current Graph"));
    fill(wOppCtxCurGraphMenu, {wGraphSettingsAct, window.exportCurGraph});
    wOppCtxMenu->addMenu(wOppGraphsMenu);
    fill(wOppCtxMenu, {wResetWingGraphScaleAct, nullptr, wHalfWingAct, wShowEllipticAct, wShowXCmRefAct,
                       wWing2CurveAct, wStabCurveAct, wFinCurveAct, nullptr, wResetWingScaleAct, nullptr});
    endContextMenu(wOppCtxMenu);

    wCpCtxMenu = beginContextMenu();
    wCpCtxMenu->addSeparator();
    wCpCtxMenu->addMenu(wCurOppMenu);
    wCpCtxMenu->addSeparator();
    wCpCtxMenu->addMenu(wOppCtxCurGraphMenu);
    // A shorter list than in the operating point menu: the Cp view keeps the scale reset and the
    // surface toggles, but not the half wing, elliptic curve and XCG entries.
    fill(wCpCtxMenu, {wResetWingGraphScaleAct, nullptr, wWing2CurveAct, wStabCurveAct, wFinCurveAct, nullptr});
    endContextMenu(wCpCtxMenu);

    wTimeCtxMenu = beginContextMenu();
    wTimeCtxMenu->addSeparator();
    wTimeCtxMenu->addMenu(wCurOppMenu);
    // The same five operating point entries as in wOppCtxMenu, in a separate list: an entry added
    // to one is not added to the other.
    fill(wTimeCtxMenu, {nullptr, wCurWOppOnlyAct, wShowAllWOppsAct, wHideAllWOppsAct, wDeleteAllWOppsAct, nullptr});
    wTimeCtxMenu->addMenu(wOppCtxCurGraphMenu);
    wTimeCtxMenu->addMenu(wOppGraphsMenu);
    wTimeCtxMenu->addSeparator();
    endContextMenu(wTimeCtxMenu);

    wPolarCtxMenu = beginContextMenu();
    wPolarCtxMenu->addSeparator();
    // The polar context menu has no Current OpPoint submenu; the polar Graphs submenu takes its
    // place after the shared start.
    wPolarCtxMenu->addMenu(wPolarGraphsMenu);
    // A separate submenu with the same two actions as wOppCtxCurGraphMenu. The actions are shared
    // but the lists are not, so a new entry for the current graph has to be added to both.
    wPolarCtxCurGraphMenu = wPolarCtxMenu->addMenu(tr("Current Graph"));
    fill(wPolarCtxCurGraphMenu, {wGraphSettingsAct, window.exportCurGraph});
    fill(wPolarCtxMenu, {window.resetCurGraphScales, nullptr, wHideAllWPolarsAct, wShowAllWPolarsAct, nullptr});
    endContextMenu(wPolarCtxMenu);

    w3DCtxMenu = beginContextMenu();
    w3DCtxMenu->addSeparator();
    w3DCtxMenu->addMenu(wCurOppMenu);
    // Of the operating point commands for all objects, this menu offers only the deletion; the
    // show and hide actions, which concern graph curves, are left out.
    fill(w3DCtxMenu, {nullptr, wDeleteAllWOppsAct, nullptr, w3DScalesAct, w3DLightAct, nullptr});
    endContextMenu(w3DCtxMenu);

    wStab3DCtxMenu = beginContextMenu();
    wStab3DCtxMenu->addSeparator();
    wStab3DCtxMenu->addMenu(wCurOppMenu);
    // Compared with the 3D menu, the stability one drops the deletion of all points and the 3D
    // scales and keeps the light options.
    fill(wStab3DCtxMenu, {nullptr, w3DLightAct, nullptr});
    endContextMenu(wStab3DCtxMenu);

    // The buttons are made from the same view actions as the View menu entries, so they can be
    // created only after those actions. They stay out of any tool bar until FillToolBar places
    // them.
    w3DViewBtn = toolButton(w3DViewAct);
    wPolarViewBtn = toolButton(wPolarViewAct);
    wOppViewBtn = toolButton(wOppViewAct);
    wCpViewBtn = toolButton(wCpViewAct);
    wTimeViewBtn = toolButton(wTimeViewAct);
    wRootLocusBtn = toolButton(wRootLocusAct);
    // Kept last, because NameActions copies the pointers as they stand and calls each of them; run
    // earlier, it would meet menus and buttons not yet created.
    NameActions();
}

// Gives the actions, menus and buttons object names equal to their member names, so that they can
// be looked up with findChild and told apart even where their texts are the same. Each entry must
// already point to an object, as the loop has no null check.
void QVentrix::NameActions()
{
    // Actions, menus and buttons fit in one table because all derive from QObject. The name is a
    // string typed by hand, so renaming a member means changing both halves of its pair, and a new
    // member gets a name only if it is added here.
    const std::pair<QObject *, const char *> named[] = {
        {wOppViewAct, "wOppViewAct"}, {wPolarViewAct, "wPolarViewAct"}, {wTimeViewAct, "wTimeViewAct"},
        {wRootLocusAct, "wRootLocusAct"}, {w3DViewAct, "w3DViewAct"}, {wCpViewAct, "wCpViewAct"},
        {w3DPrefsAct, "w3DPrefsAct"}, {wPolarFilterAct, "wPolarFilterAct"}, {w3DScalesAct, "w3DScalesAct"},
        {wNewWingAct, "wNewWingAct"}, {wHalfWingAct, "wHalfWingAct"}, {wNewPlaneAct, "wNewPlaneAct"},
        {wEditUFOAct, "wEditUFOAct"}, {wRenameCurUFOAct, "wRenameCurUFOAct"}, {wNewBodyAct, "wNewBodyAct"},
        {wEditCurBodyAct, "wEditCurBodyAct"}, {wExportBodyDefAct, "wExportBodyDefAct"},
        {wExportBodyGeomAct, "wExportBodyGeomAct"}, {wImportBodyAct, "wImportBodyAct"},
        {wExportBodyX3DAct, "wExportBodyX3DAct"}, {wManageBodiesAct, "wManageBodiesAct"},
        {wExportAVLAct, "wExportAVLAct"}, {wExportCurWOppAct, "wExportCurWOppAct"},
        {wResetWOppLegendAct, "wResetWOppLegendAct"}, {wResetWPlrLegendAct, "wResetWPlrLegendAct"},
        {wScaleWingAct, "wScaleWingAct"}, {wManageUFOsAct, "wManageUFOsAct"},
        {wImportWPolarAct, "wImportWPolarAct"}, {wInertiaAct, "wInertiaAct"},
        {wCurWOppOnlyAct, "wCurWOppOnlyAct"}, {wDeleteAllWOppsAct, "wDeleteAllWOppsAct"},
        {wDeleteAllWPlrOppsAct, "wDeleteAllWPlrOppsAct"}, {wShowEllipticAct, "wShowEllipticAct"},
        {wDefineWPolarAct, "wDefineWPolarAct"}, {wEditCurWPolarAct, "wEditCurWPolarAct"},
        {wDefineStabPolarAct, "wDefineStabPolarAct"}, {wGraphSettingsAct, "wGraphSettingsAct"},
        {wTwoGraphsAct, "wTwoGraphsAct"}, {wFourGraphsAct, "wFourGraphsAct"},
        {wResetWingGraphScaleAct, "wResetWingGraphScaleAct"},
        {wAllWingGraphScalesAct, "wAllWingGraphScalesAct"},
        {wAllWPolarGraphScalesAct, "wAllWPolarGraphScalesAct"}, {wDeleteUFOWPolarsAct, "wDeleteUFOWPolarsAct"},
        {wHideAllWPolarsAct, "wHideAllWPolarsAct"}, {wDeleteUFOWOppsAct, "wDeleteUFOWOppsAct"},
        {wDeleteCurUFOAct, "wDeleteCurUFOAct"}, {wDuplicateCurUFOAct, "wDuplicateCurUFOAct"},
        {wRenameCurWPolarAct, "wRenameCurWPolarAct"}, {wExportCurWPolarAct, "wExportCurWPolarAct"},
        {wResetCurWPolarAct, "wResetCurWPolarAct"}, {wDeleteCurWPolarAct, "wDeleteCurWPolarAct"},
        {wDeleteCurWOppAct, "wDeleteCurWOppAct"}, {wAdvancedSettingsAct, "wAdvancedSettingsAct"},
        {w3DLightAct, "w3DLightAct"}, {wResetWingScaleAct, "wResetWingScaleAct"},
        {wShowAllWOppsAct, "wShowAllWOppsAct"}, {wHideAllWOppsAct, "wHideAllWOppsAct"},
        {wShowAllWPlrOppsAct, "wShowAllWPlrOppsAct"}, {wHideAllWPlrOppsAct, "wHideAllWPlrOppsAct"},
        {wShowXCmRefAct, "wShowXCmRefAct"}, {wStabCurveAct, "wStabCurveAct"}, {wFinCurveAct, "wFinCurveAct"},
        {wWing2CurveAct, "wWing2CurveAct"}, {wHighlightWOppAct, "wHighlightWOppAct"},
        {wAllWingGraphSettingsAct, "wAllWingGraphSettingsAct"},
        {wAllWPolarGraphSettingsAct, "wAllWPolarGraphSettingsAct"}, {wHideUFOWPolarsAct, "wHideUFOWPolarsAct"},
        {wShowUFOWPolarsOnlyAct, "wShowUFOWPolarsOnlyAct"}, {wShowUFOWPolarsAct, "wShowUFOWPolarsAct"},
        {wShowAllWPolarsAct, "wShowAllWPolarsAct"}, {wHideUFOWOppsAct, "wHideUFOWOppsAct"},
        {wShowUFOWOppsAct, "wShowUFOWOppsAct"}, {wSaveUFOAsProjectAct, "wSaveUFOAsProjectAct"},
        {wCurUFOMenu, "wCurUFOMenu"}, {wCurBodyMenu, "wCurBodyMenu"}, {wCurPolarMenu, "wCurPolarMenu"},
        {wPolarGraphsMenu, "wPolarGraphsMenu"}, {wCurOppMenu, "wCurOppMenu"},
        {wOppGraphsMenu, "wOppGraphsMenu"}, {wOppCtxMenu, "wOppCtxMenu"},
        {wOppCtxCurGraphMenu, "wOppCtxCurGraphMenu"}, {wCpCtxMenu, "wCpCtxMenu"},
        {wTimeCtxMenu, "wTimeCtxMenu"}, {wPolarCtxMenu, "wPolarCtxMenu"}, {w3DCtxMenu, "w3DCtxMenu"},
        {wStab3DCtxMenu, "wStab3DCtxMenu"}, {w3DViewBtn, "w3DViewBtn"}, {wPolarViewBtn, "wPolarViewBtn"},
        {wOppViewBtn, "wOppViewBtn"}, {wCpViewBtn, "wCpViewBtn"}, {wViewMenu, "wViewMenu"},
        {wWingPlaneMenu, "wWingPlaneMenu"}, {wBodyMenu, "wBodyMenu"}, {wPolarMenu, "wPolarMenu"},
        {wOppMenu, "wOppMenu"}, {wAnalysisMenu, "wAnalysisMenu"},
        {wPolarCtxCurGraphMenu, "wPolarCtxCurGraphMenu"}, {wTimeViewBtn, "wTimeViewBtn"},
        {wRootLocusBtn, "wRootLocusBtn"},
    };
    for (const auto &[object, name] : named) object->setObjectName(QLatin1String(name));
    // The names count from zero like the array, so the action shown as "Graph 1" is called
    // wSingleGraphAct0 and "Graph 4" is wSingleGraphAct3. The bound of 4 must match the number of
    // entries SetupActions fills.
    for (int i = 0; i < 4; ++i) wSingleGraphAct[i]->setObjectName(QStringLiteral("wSingleGraphAct%1").arg(i));
}

QList<QMenu *> QVentrix::menus() const
{
    // The order is the one in which the window receives the menus for its bar. Context menus are
    // not listed, and submenus need no entry because they come with their parent menu. Before
    // SetupActions has run, there are no menus to return.
    return {wViewMenu, wWingPlaneMenu, wBodyMenu, wPolarMenu, wOppMenu, wAnalysisMenu};
}

// Places the six view buttons in the module's tool bar; the WindowActions parameter is left
// unnamed because no window action goes into it. QToolBar::addWidget reparents each button, so the
// bar owns them from here on and deletes them with itself, while the members keep plain pointers.
// A second call with another bar would move the buttons there instead of copying them.
void QVentrix::FillToolBar(QToolBar *bar, const WindowActions &) const
{
    // This list alone sets the order from left to right. It is not the order of creation, nor that
    // of the View menu, where the time response comes before the root locus.
    for (QToolButton *button : {wOppViewBtn, wPolarViewBtn, w3DViewBtn, wCpViewBtn, wRootLocusBtn, wTimeViewBtn})
        bar->addWidget(button);
}
