// The foil analysis module's actions, menus and tool-bar buttons. The window inserts the menus
// into its menu bar and the buttons into the module's tool bar; the module keeps their states
// in step with its own.

#include "foilanalysis/QXDirect.h"

#include "widgets/ModuleActions.h"

#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include <utility>

// Builds the module's user interface in a fixed order: first the actions, then the menus that hold
// their pointers, then the two view buttons, and last the object names, which need every listed
// object to exist. The window's own actions arrive through WindowActions and are mixed in among
// the module's. Several submenus are built once and shown both under a bar menu and in the context
// menus, so a change to one shows in each place. menus() and FillToolBar only hand out what was
// built here, so SetupActions has to run before them.
void QXDirect::SetupActions(const WindowActions &window)
{
    using namespace ModuleActions;
    using K = QKeySequence;
    // The part after the tab is label text, which Qt menus show in the shortcut column. The key
    // sequence passed here is empty, so editing the label does not bind another key. The same
    // holds for the labels with a key in brackets further down.
    xdOpPointsAct = make(this, &QXDirect::OnOpPoints, tr("OpPoint view") + "\tF5", tr("Show Operating point view"),
                         "OnCpView.png", K(), true);
    xdPolarsAct = make(this, &QXDirect::OnPolars, tr("Polar view") + "\tF8", tr("Show Polar view"),
                       "OnPolarView.png", K(), true);
    // This action and xdGraphSettingsAct both show (G): this one sits in the Cp graph menu, the
    // other in the polar context menu. Both keep an empty key sequence, since Qt treats a real
    // shortcut shared by two active actions as ambiguous and triggers neither.
    xdCpGraphSettingsAct = make(this, &QXDirect::OnCpGraphSettings, tr("Define Cp Graph Settings") + "\t(G)");
    // OnPolarFilter edits the four flags type1 to type4, which SaveSettings stores, so a filter
    // chosen once is still there at the next start.
    xdPolarFilterAct = make(this, &QXDirect::OnPolarFilter, tr("Polar Filter"));
    xdAllPolarGraphsSettingAct = make(this, &QXDirect::OnAllPolarGraphsSetting, tr("All Polar Graph Settings"),
                                      QStringLiteral("Modifies the setting for all polar graphs simultaneously"));
    xdResetAllPolarGraphsScalesAct = make(this, &QXDirect::OnResetAllPolarGraphsScales,
                                          tr("Reset All Polar Graph Scales"));
    xdGraphSettingsAct = make(this, &QXDirect::OnGraphSettings, tr("Define Graph Settings") + "\t(G)");
    xdResetGraphLegendAct = make(this, &QXDirect::OnResetGraphLegend, tr("Reset Legend Position"));
    // QString() and nullptr hold the places of the tip and the icon, so that the arguments behind
    // them can be given.
    xdTwoPolarGraphsAct = make(this, &QXDirect::OnCouplePolarGraphs, tr("Two Polar Graphs") + "\t(T)", QString(),
                               nullptr, K(), true);
    xdAllPolarGraphsAct = make(this, &QXDirect::OnAllPolarGraphs, tr("All Polar Graphs") + "\t(A)", QString(),
                               nullptr, K(), true);

    // The five single-graph actions share one slot, so the index stored as data is what tells them
    // apart. It runs from 0 to 4 and equals the position in the array.
    for (int i = 0; i < 5; ++i) {
        QAction *action = new QAction(this);
        action->setData(i);
        action->setCheckable(true);
        // Connects triggered rather than toggled: triggered comes from the user's choice and not
        // from setChecked, so the module can bring the check marks in step without running the
        // slot again.
        connect(action, &QAction::triggered, this, &QXDirect::OnSinglePolarGraph);
        xdSinglePolarGraphAct[i] = action;
    }
    // The labels count from 1 while the data counts from 0: the action shown as (1) carries 0, and
    // the one shown as (5) carries 4. Reordering the texts without the indices would attach a
    // label to another graph.
    xdSinglePolarGraphAct[0]->setText(tr("Cl vs. Cd") + "\t(1)");
    xdSinglePolarGraphAct[1]->setText(tr("Cl vs.Alpha") + "\t(2)");
    xdSinglePolarGraphAct[2]->setText(tr("Cl vs. Xtr.") + "\t(3)");
    xdSinglePolarGraphAct[3]->setText(tr("Cm vs.Alpha") + "\t(4)");
    xdSinglePolarGraphAct[4]->setText(tr("Glide ratio vs. alpha") + "\t(5)");

    // Highlighting is switched off by LoadSettings whatever was stored, and OnAnalyze suspends it
    // during a run and then puts it back.
    xdHighlightOppAct = make(this, &QXDirect::OnHighlightOpp, tr("Highlight Current OpPoint") + "\t(Ctrl+H)",
                             tr("Highlights on the polar curve the currently selected operating point"),
                             nullptr, K(), true);
    // Goes through the window's DeleteFoil, which also supplies the foil to show next.
    xdDeleteCurFoilAct = make(this, &QXDirect::OnDeleteCurFoil, tr("Delete..."));
    // Renaming, styling and duplicating the current foil are the window's: it connects these three.
    xdRenameCurFoilAct = make(this, tr("Rename...") + "\tF2");
    xdExportCurFoilAct = make(this, &QXDirect::OnExportCurFoil, tr("Export..."));
    xdCurFoilStyleAct = make(this, tr("Set Style..."));
    // Removes the operating points of the foil as well as its polars, after one question that
    // covers both.
    xdDeleteFoilPolarsAct = make(this, &QXDirect::OnDeleteFoilPolars, tr("Delete associated polars"),
                                 tr("Delete all the polars associated to this foil"));
    xdShowFoilPolarsOnlyAct = make(this, &QXDirect::OnShowFoilPolarsOnly, tr("Show only associated polars"));
    xdShowFoilPolarsAct = make(this, &QXDirect::OnShowFoilPolars, tr("Show associated polars"));
    xdHideFoilPolarsAct = make(this, &QXDirect::OnHideFoilPolars, tr("Hide associated polars"));
    xdSavePolarsAct = make(this, &QXDirect::OnSavePolars, tr("Save associated polars"));
    xdHidePolarOppsAct = make(this, &QXDirect::OnHidePolarOpps, tr("Hide associated OpPoints"));
    xdShowPolarOppsAct = make(this, &QXDirect::OnShowPolarOpps, tr("Show associated OpPoints"));
    // Has the same label as xdDeleteFoilOppsAct, and only the submenu tells the user which is
    // meant. This one calls deleteOpps(true) and is limited to the current polar.
    xdDeletePolarOppsAct = make(this, &QXDirect::OnDeletePolarOpps, tr("Delete associated OpPoints"));
    xdExportPolarOppsAct = make(this, &QXDirect::OnExportPolarOpps, tr("Export associated OpPoints"));
    xdHideFoilOppsAct = make(this, &QXDirect::OnHideFoilOpps, tr("Hide associated OpPoints"));
    xdShowFoilOppsAct = make(this, &QXDirect::OnShowFoilOpps, tr("Show associated OpPoints"));
    // Calls deleteOpps(false), which covers the points of all the current foil's polars. It
    // belongs in the Current Foil submenu, and swapping it with its polar twin would widen or
    // narrow what is deleted.
    xdDeleteFoilOppsAct = make(this, &QXDirect::OnDeleteFoilOpps, tr("Delete associated OpPoints"));
    // Creates a polar and makes it current but computes nothing; OnAnalyze then works on that
    // current polar.
    xdDefinePolarAct = make(this, &QXDirect::OnDefinePolar, tr("Define an Analysis") + "\tF6",
                            tr("Defines a single analysis/polar"));
    xdBatchAct = make(this, &QXDirect::OnBatchAnalysis, tr("Batch Analysis") + "\tShift+F6",
                      tr("Launches a batch of analysis calculation for a specified range or list of Reynolds numbers"));
    // The slot opens its dialog only when at least two threads are available or a task count has
    // been forced; otherwise it shows a warning and returns.
    xdMultiThreadedBatchAct = make(this, &QXDirect::OnMultiThreadedBatchAnalysis,
                                   tr("Multi-threaded Batch Analysis") + "\tCtrl+F6",
                                   tr("Launches a batch of analysis calculation using all available computer CPU cores"));
    // Asks first, then deletes the polar together with its operating points.
    xdDeleteCurPolarAct = make(this, &QXDirect::OnDeleteCurPolar, tr("Delete"),
                               tr("Deletes the currently selected polar"));
    // Keeps the polar and its definition but empties its data. The slot acts at once, without the
    // question that the Delete action asks.
    xdResetCurPolarAct = make(this, &QXDirect::OnResetCurPolar, tr("Reset"),
                              tr("Deletes the contents of the currently selected polar"));
    xdEditCurPolarAct = make(this, &QXDirect::OnEditCurPolar, tr("Edit"),
                             tr("Remove the unconverged or erroneaous points of the currently selected polar"));
    xdExportCurPolarAct = make(this, &QXDirect::OnExportCurPolar, tr("Export"));
    xdExportAllPolarsAct = make(this, &QXDirect::OnExportAllPolars, tr("Export all polars"));
    xdStyleAct = make(this, &QXDirect::OnXDirectStyle, tr("Define Styles"),
                      tr("Define the style for the boundary layer and the pressure arrows"));
    // This is the one action here with a real key sequence. Its label needs no tab part, because
    // Qt adds the shortcut text to the menu entry itself.
    xdManageFoilsAct = make(this, &QXDirect::OnManageFoils, tr("Manage Foils"), QString(), nullptr, K(Qt::Key_F7));
    // The slot accepts a name already used by another polar of the same foil only when the user
    // chooses to overwrite.
    xdRenamePolarAct = make(this, &QXDirect::OnRenamePolar, tr("Rename"));
    // OnShowPanels flips its flag and then calls setChecked on this action, so the action must
    // stay checkable: QAction ignores setChecked otherwise. The neutral line action works in the
    // same way.
    xdShowPanelsAct = make(this, &QXDirect::OnShowPanels, tr("Show Panels"), tr("Show the foil's panels"),
                           nullptr, K(), true);
    xdResetFoilScaleAct = make(this, &QXDirect::OnResetFoilScale, tr("Reset Foil Scale"),
                               tr("Resets the foil's scale to original size"));
    xdShowInviscidAct = make(this, &QXDirect::OnCpi, tr("Show Inviscid Curve"), tr("Display the Opp's inviscid curve"),
                             nullptr, K(), true);
    xdShowNeutralLineAct = make(this, &QXDirect::OnShowNeutralLine, tr("Neutral Line"), QString(), nullptr, K(), true);
    xdShowAllPolarsAct = make(this, &QXDirect::OnShowAllPolars, tr("Show All Polars"));
    xdHideAllPolarsAct = make(this, &QXDirect::OnHideAllPolars, tr("Hide All Polars"));
    xdCurOppOnlyAct = make(this, &QXDirect::OnCurOppOnly, tr("Show Current Opp Only"), QString(), nullptr, K(), true);
    xdShowAllOppsAct = make(this, &QXDirect::OnShowAllOpps, tr("Show All Opps"));
    xdHideAllOppsAct = make(this, &QXDirect::OnHideAllOpps, tr("Hide All Opps"));
    xdExportCurOppAct = make(this, &QXDirect::OnExportCurOpp, tr("Export"));
    xdDeleteCurOppAct = make(this, &QXDirect::OnDelCurOpp, tr("Delete"));
    // Refused while an analysis runs, because the slot initializes again the solver object that
    // the run is using.
    xdResetXFoilAct = make(this, &QXDirect::OnResetXFoil, tr("Reset XFoil"));
    // Two of the values edited by this slot live in the solver object and two in the module, yet
    // all four are saved with the module's settings.
    xdXFoilAdvancedAct = make(this, &QXDirect::OnXFoilAdvanced, tr("XFoil Advanced Settings"),
                              tr("Tip : you don't want to use that option..."));
    xdDerotateAct = make(this, &QXDirect::OnDerotateFoil, tr("De-rotate the Foil"));
    xdNormalizeAct = make(this, &QXDirect::OnNormalizeFoil, tr("Normalize the Foil"));
    // The slot names do not follow the labels here: OnCadd refines locally and OnPanels refines
    // globally. OnPanels is not the display toggle, which is OnShowPanels.
    xdRefineLocalAct = make(this, &QXDirect::OnCadd, tr("Refine Locally") + "\t(Shift+F3)");
    xdRefineGlobalAct = make(this, &QXDirect::OnPanels, tr("Refine Globally") + "\t(F3)");
    xdEditCoordsAct = make(this, &QXDirect::OnFoilCoordinates, tr("Edit Foil Coordinates"));
    xdScaleFoilAct = make(this, &QXDirect::OnFoilGeom, tr("Scale camber and thickness") + "\t(F9)");
    xdSetTEGapAct = make(this, &QXDirect::OnSetTEGap, tr("Set T.E. Gap"));
    xdSetLERadiusAct = make(this, &QXDirect::OnSetLERadius, tr("Set L.E. Radius"));
    xdSetFlapAct = make(this, &QXDirect::OnSetFlap, tr("Set Flap") + "\t(F10)");
    xdInterpolateAct = make(this, &QXDirect::OnInterpolateFoils, tr("Interpolate Foils") + "\t(F11)");
    xdNacaAct = make(this, &QXDirect::OnNacaFoils, tr("Naca Foils"));
    xdDuplicateFoilAct = make(this, tr("Duplicate"));
    // Cp and Q are the two variables that the Cp graph may keep over a restart: LoadSettings takes
    // Y variable 1 as Q and turns any other value into 0, which is Cp.
    xdCpVarAct = make(this, &QXDirect::OnCpGraph, tr("Cp Variable"), tr("Sets Cp vs. chord graph"), nullptr, K(), true);
    xdQVarAct = make(this, &QXDirect::OnQGraph, tr("Q Variable"), tr("Sets Speed vs. chord graph"), nullptr, K(), true);
    xdExportCurXFoilResAct = make(this, &QXDirect::OnExportCurXFoilResults, tr("Export Cur. XFoil Results"),
                                  tr("Sets Speed vs. chord graph"));
    // This action and the nine after it choose plots of the current XFoil results. They share the
    // Cp graph, so LoadSettings drops such a choice and goes back to Cp.
    xdCtPlotAct = make(this, &QXDirect::OnCtPlot, tr("Max. Shear Coefficient"), QString(), nullptr, K(), true);
    xdDbPlotAct = make(this, &QXDirect::OnDbPlot, tr("Bottom Side D* and Theta"), QString(), nullptr, K(), true);
    xdDtPlotAct = make(this, &QXDirect::OnDtPlot, tr("Top Side D* and Theta"), QString(), nullptr, K(), true);
    xdRtLPlotAct = make(this, &QXDirect::OnRtLPlot, tr("Log(Re_Theta)"), QString(), nullptr, K(), true);
    xdRtPlotAct = make(this, &QXDirect::OnRtPlot, tr("Re_Theta"), QString(), nullptr, K(), true);
    xdNPlotAct = make(this, &QXDirect::OnNPlot, tr("Amplification Ratio"), QString(), nullptr, K(), true);
    xdCdPlotAct = make(this, &QXDirect::OnCdPlot, tr("Dissipation Coefficient"), QString(), nullptr, K(), true);
    xdCfPlotAct = make(this, &QXDirect::OnCfPlot, tr("Skin Friction Coefficient"), QString(), nullptr, K(), true);
    xdUePlotAct = make(this, &QXDirect::OnUePlot, tr("Edge Velocity"), QString(), nullptr, K(), true);
    xdHPlotAct = make(this, &QXDirect::OnHPlot, tr("Kinematic Shape Parameter"), QString(), nullptr, K(), true);
    xdImportXFoilPolarAct = make(this, &QXDirect::OnImportXFoilPolar, tr("Import XFoil Polar"));

    // Each top-level menu gets the window's menuParent as its parent, so Qt deletes it with that
    // widget and the module must not delete it.
    xdViewMenu = new QMenu(tr("&View"), window.menuParent);
    // The nullptr entries mark the breaks between groups, here and in the lists below.
    fill(xdViewMenu, {xdOpPointsAct, xdPolarsAct, nullptr, window.saveViewToImageFile});

    // A menu shows its entries in the order they are added. The first entry and the submenu are
    // therefore added by hand, and the rest is filled in once the submenu has its place.
    xdFoilMenu = new QMenu(tr("&Foil"), window.menuParent);
    xdFoilMenu->addAction(xdManageFoilsAct);
    xdFoilMenu->addSeparator();
    // addMenu with a title creates a submenu owned by the menu it is added to. Both context menus
    // show this same object later, so it must live as long as they do.
    xdCurFoilMenu = xdFoilMenu->addMenu(tr("Current Foil"));
    fill(xdCurFoilMenu, {xdCurFoilStyleAct, nullptr, xdExportCurFoilAct, xdRenameCurFoilAct, xdDeleteCurFoilAct,
                         xdDuplicateFoilAct, nullptr, xdShowFoilPolarsOnlyAct, xdShowFoilPolarsAct,
                         xdHideFoilPolarsAct, xdDeleteFoilPolarsAct, xdSavePolarsAct, nullptr,
                         xdShowFoilOppsAct, xdHideFoilOppsAct, xdDeleteFoilOppsAct});
    // Runs after the submenu is added, so these display entries stand below Current Foil.
    fill(xdFoilMenu, {nullptr, xdResetFoilScaleAct, xdShowPanelsAct, xdShowNeutralLineAct, xdStyleAct});

    xdDesignMenu = new QMenu(tr("&Design"), window.menuParent);
    fill(xdDesignMenu, {xdNormalizeAct, xdDerotateAct, xdRefineGlobalAct, xdRefineLocalAct, xdEditCoordsAct,
                        xdScaleFoilAct, xdSetTEGapAct, xdSetLERadiusAct, xdSetFlapAct, nullptr,
                        xdInterpolateAct, xdNacaAct});

    xdAnalysisMenu = new QMenu(tr("Analysis"), window.menuParent);
    fill(xdAnalysisMenu, {xdDefinePolarAct, xdBatchAct, xdMultiThreadedBatchAct, nullptr, xdResetXFoilAct,
                          xdXFoilAdvancedAct, window.viewLogFile});

    // The submenu for the current polar is added first and so opens the menu; the entries for all
    // polars follow it.
    xdPolarMenu = new QMenu(tr("&Polars"), window.menuParent);
    xdCurPolarMenu = xdPolarMenu->addMenu(tr("Current Polar"));
    // The first entry is the window's properties action, while the others belong to the module.
    fill(xdCurPolarMenu, {window.polarProps, xdEditCurPolarAct, xdResetCurPolarAct, xdDeleteCurPolarAct,
                          xdRenamePolarAct, xdExportCurPolarAct, nullptr, xdShowPolarOppsAct,
                          xdHidePolarOppsAct, xdDeletePolarOppsAct, xdExportPolarOppsAct});
    fill(xdPolarMenu, {nullptr, xdImportXFoilPolarAct, nullptr, xdExportAllPolarsAct, nullptr, xdPolarFilterAct,
                       nullptr, xdShowAllPolarsAct, xdHideAllPolarsAct, nullptr});
    // Added between two fills so that it comes last in the Polars menu, behind the break that ends
    // the list above.
    xdPolarGraphsMenu = xdPolarMenu->addMenu(tr("Polar Graphs"));
    fill(xdPolarGraphsMenu, {xdAllPolarGraphsSettingAct, xdResetAllPolarGraphsScalesAct, xdResetGraphLegendAct,
                             nullptr, xdAllPolarGraphsAct, xdTwoPolarGraphsAct, nullptr});
    // Walks the array by index, so the menu shows the graphs in the order of their labels, (1) to
    // (5).
    for (QAction *action : xdSinglePolarGraphAct) xdPolarGraphsMenu->addAction(action);
    // Added after the loop so that the highlighting toggle closes the list, apart from the choice
    // of graph.
    fill(xdPolarGraphsMenu, {nullptr, xdHighlightOppAct});

    xdOppMenu = new QMenu(tr("Operating Points"), window.menuParent);
    xdCurOppMenu = xdOppMenu->addMenu(tr("Current OpPoint"));
    fill(xdCurOppMenu, {window.woppProps, xdExportCurOppAct, xdDeleteCurOppAct});
    // Three levels deep: Operating Points holds Cp Graph, which holds Current XFoil Results. The
    // inner submenu is added between two fills of its parent, which puts the scale and export
    // entries below it.
    xdCpGraphMenu = xdOppMenu->addMenu(tr("Cp Graph"));
    fill(xdCpGraphMenu, {xdCpVarAct, xdQVarAct, nullptr, xdShowInviscidAct, nullptr});
    xdCurXFoilResMenu = xdCpGraphMenu->addMenu(tr("Current XFoil Results"));
    fill(xdCurXFoilResMenu, {xdExportCurXFoilResAct, nullptr, xdCtPlotAct, xdDbPlotAct, xdDtPlotAct,
                             xdRtLPlotAct, xdRtPlotAct, xdNPlotAct, xdCdPlotAct, xdCfPlotAct, xdUePlotAct,
                             xdHPlotAct});
    // resetCurGraphScales and exportCurGraph belong to the window and are used again in the polar
    // context menu, so they must work for whichever graph is current.
    fill(xdCpGraphMenu, {nullptr, window.resetCurGraphScales, xdCpGraphSettingsAct, window.exportCurGraph});
    fill(xdOppMenu, {nullptr, xdCurOppOnlyAct, xdHideAllOppsAct, xdShowAllOppsAct});

    // Context menus are not in the list that menus() returns, so the window's menu bar does not
    // receive them.
    xdOppCtxMenu = new QMenu(tr("Context Menu"), window.menuParent);
    // Adding an existing QMenu inserts its menu action and does not transfer ownership. The
    // submenu stays with the Foil menu, and its entries need not be listed a second time.
    xdOppCtxMenu->addMenu(xdCurFoilMenu);
    xdOppCtxMenu->addSeparator();
    xdOppCtxMenu->addMenu(xdCurPolarMenu);
    xdOppCtxMenu->addSeparator();
    xdOppCtxMenu->addMenu(xdDesignMenu);
    xdOppCtxMenu->addSeparator();
    // Unlike the submenus around it, this is a separate menu with the same three actions as
    // xdCurOppMenu. An entry added to one of them has to be added to the other too.
    xdOppCtxCurOppMenu = xdOppCtxMenu->addMenu(tr("Current OpPoint"));
    fill(xdOppCtxCurOppMenu, {window.woppProps, xdExportCurOppAct, xdDeleteCurOppAct});
    xdOppCtxMenu->addSeparator();
    xdOppCtxMenu->addMenu(xdCpGraphMenu);
    // These actions also stand in the bar menus. One QAction in several menus keeps one state, so
    // a check mark or a disabled entry shows alike in all of them.
    fill(xdOppCtxMenu, {nullptr, xdDefinePolarAct, xdBatchAct, xdMultiThreadedBatchAct, nullptr,
                        xdShowAllPolarsAct, xdHideAllPolarsAct, nullptr, xdCurOppOnlyAct, xdShowAllOppsAct,
                        xdHideAllOppsAct, nullptr, xdResetFoilScaleAct, xdShowPanelsAct, xdShowNeutralLineAct,
                        xdStyleAct, nullptr, window.saveViewToImageFile});

    // The polar view's counterpart leaves out the design menu and the foil display entries, and
    // offers the polar graphs instead of the Cp graph.
    xdPolarCtxMenu = new QMenu(tr("Context Menu"), window.menuParent);
    xdPolarCtxMenu->addMenu(xdCurFoilMenu);
    xdPolarCtxMenu->addMenu(xdCurPolarMenu);
    xdPolarCtxMenu->addSeparator();
    xdPolarCtxCurGraphMenu = xdPolarCtxMenu->addMenu(tr("Current Graph"));
    // Uses xdGraphSettingsAct, the general graph settings, where the Cp graph menu has
    // xdCpGraphSettingsAct.
    fill(xdPolarCtxCurGraphMenu, {window.resetCurGraphScales, xdGraphSettingsAct, window.exportCurGraph});
    xdPolarCtxMenu->addSeparator();
    xdPolarCtxMenu->addMenu(xdPolarGraphsMenu);
    fill(xdPolarCtxMenu, {nullptr, xdDefinePolarAct, xdBatchAct, xdMultiThreadedBatchAct, nullptr,
                          xdShowAllPolarsAct, xdHideAllPolarsAct, xdShowAllOppsAct, xdHideAllOppsAct, nullptr,
                          window.saveViewToImageFile});

    // The buttons are made from the same actions as the two View menu entries, so button and menu
    // entry lead to the same slot.
    xdPolarViewBtn = toolButton(xdPolarsAct);
    xdOppViewBtn = toolButton(xdOpPointsAct);

    // Every action and menu is reached by its name as well (the menus are the window's children).
    const std::pair<QObject *, const char *> named[] = {
        {xdOpPointsAct, "xdOpPointsAct"}, {xdPolarsAct, "xdPolarsAct"},
        {xdCpGraphSettingsAct, "xdCpGraphSettingsAct"}, {xdPolarFilterAct, "xdPolarFilterAct"},
        {xdAllPolarGraphsSettingAct, "xdAllPolarGraphsSettingAct"},
        {xdResetAllPolarGraphsScalesAct, "xdResetAllPolarGraphsScalesAct"},
        {xdGraphSettingsAct, "xdGraphSettingsAct"}, {xdResetGraphLegendAct, "xdResetGraphLegendAct"},
        {xdTwoPolarGraphsAct, "xdTwoPolarGraphsAct"}, {xdAllPolarGraphsAct, "xdAllPolarGraphsAct"},
        {xdHighlightOppAct, "xdHighlightOppAct"}, {xdDeleteCurFoilAct, "xdDeleteCurFoilAct"},
        {xdRenameCurFoilAct, "xdRenameCurFoilAct"}, {xdExportCurFoilAct, "xdExportCurFoilAct"},
        {xdCurFoilStyleAct, "xdCurFoilStyleAct"}, {xdDeleteFoilPolarsAct, "xdDeleteFoilPolarsAct"},
        {xdShowFoilPolarsOnlyAct, "xdShowFoilPolarsOnlyAct"}, {xdShowFoilPolarsAct, "xdShowFoilPolarsAct"},
        {xdHideFoilPolarsAct, "xdHideFoilPolarsAct"}, {xdSavePolarsAct, "xdSavePolarsAct"},
        {xdHidePolarOppsAct, "xdHidePolarOppsAct"}, {xdShowPolarOppsAct, "xdShowPolarOppsAct"},
        {xdDeletePolarOppsAct, "xdDeletePolarOppsAct"}, {xdExportPolarOppsAct, "xdExportPolarOppsAct"},
        {xdHideFoilOppsAct, "xdHideFoilOppsAct"}, {xdShowFoilOppsAct, "xdShowFoilOppsAct"},
        {xdDeleteFoilOppsAct, "xdDeleteFoilOppsAct"}, {xdDefinePolarAct, "xdDefinePolarAct"},
        {xdBatchAct, "xdBatchAct"}, {xdMultiThreadedBatchAct, "xdMultiThreadedBatchAct"},
        {xdDeleteCurPolarAct, "xdDeleteCurPolarAct"}, {xdResetCurPolarAct, "xdResetCurPolarAct"},
        {xdEditCurPolarAct, "xdEditCurPolarAct"}, {xdExportCurPolarAct, "xdExportCurPolarAct"},
        {xdExportAllPolarsAct, "xdExportAllPolarsAct"}, {xdStyleAct, "xdStyleAct"},
        {xdManageFoilsAct, "xdManageFoilsAct"}, {xdRenamePolarAct, "xdRenamePolarAct"},
        {xdShowPanelsAct, "xdShowPanelsAct"}, {xdResetFoilScaleAct, "xdResetFoilScaleAct"},
        {xdShowInviscidAct, "xdShowInviscidAct"}, {xdShowNeutralLineAct, "xdShowNeutralLineAct"},
        {xdShowAllPolarsAct, "xdShowAllPolarsAct"}, {xdHideAllPolarsAct, "xdHideAllPolarsAct"},
        {xdCurOppOnlyAct, "xdCurOppOnlyAct"}, {xdShowAllOppsAct, "xdShowAllOppsAct"},
        {xdHideAllOppsAct, "xdHideAllOppsAct"}, {xdExportCurOppAct, "xdExportCurOppAct"},
        {xdDeleteCurOppAct, "xdDeleteCurOppAct"}, {xdResetXFoilAct, "xdResetXFoilAct"},
        {xdXFoilAdvancedAct, "xdXFoilAdvancedAct"}, {xdDerotateAct, "xdDerotateAct"},
        {xdNormalizeAct, "xdNormalizeAct"}, {xdRefineLocalAct, "xdRefineLocalAct"},
        {xdRefineGlobalAct, "xdRefineGlobalAct"}, {xdEditCoordsAct, "xdEditCoordsAct"},
        {xdScaleFoilAct, "xdScaleFoilAct"}, {xdSetTEGapAct, "xdSetTEGapAct"},
        {xdSetLERadiusAct, "xdSetLERadiusAct"}, {xdSetFlapAct, "xdSetFlapAct"},
        {xdInterpolateAct, "xdInterpolateAct"}, {xdNacaAct, "xdNacaAct"},
        {xdDuplicateFoilAct, "xdDuplicateFoilAct"}, {xdCpVarAct, "xdCpVarAct"},
        {xdQVarAct, "xdQVarAct"}, {xdExportCurXFoilResAct, "xdExportCurXFoilResAct"},
        {xdCtPlotAct, "xdCtPlotAct"}, {xdDbPlotAct, "xdDbPlotAct"},
        {xdDtPlotAct, "xdDtPlotAct"}, {xdRtLPlotAct, "xdRtLPlotAct"},
        {xdRtPlotAct, "xdRtPlotAct"}, {xdNPlotAct, "xdNPlotAct"},
        {xdCdPlotAct, "xdCdPlotAct"}, {xdCfPlotAct, "xdCfPlotAct"},
        {xdUePlotAct, "xdUePlotAct"}, {xdHPlotAct, "xdHPlotAct"},
        {xdImportXFoilPolarAct, "xdImportXFoilPolarAct"}, {xdViewMenu, "xdViewMenu"},
        {xdFoilMenu, "xdFoilMenu"}, {xdCurFoilMenu, "xdCurFoilMenu"},
        {xdDesignMenu, "xdDesignMenu"}, {xdAnalysisMenu, "xdAnalysisMenu"},
        {xdPolarMenu, "xdPolarMenu"}, {xdCurPolarMenu, "xdCurPolarMenu"},
        {xdPolarGraphsMenu, "xdPolarGraphsMenu"}, {xdOppMenu, "xdOppMenu"},
        {xdCurOppMenu, "xdCurOppMenu"}, {xdCpGraphMenu, "xdCpGraphMenu"},
        {xdCurXFoilResMenu, "xdCurXFoilResMenu"}, {xdOppCtxMenu, "xdOppCtxMenu"},
        {xdOppCtxCurOppMenu, "xdOppCtxCurOppMenu"}, {xdPolarCtxMenu, "xdPolarCtxMenu"},
        {xdPolarCtxCurGraphMenu, "xdPolarCtxCurGraphMenu"}, {xdPolarViewBtn, "xdPolarViewBtn"},
        {xdOppViewBtn, "xdOppViewBtn"},
    };
    // Each pointer in the table is dereferenced here, so all of them must have been assigned
    // above. An action, menu or button added to the class needs its own row, or a lookup by object
    // name will not find it.
    for (const auto &[object, name] : named) object->setObjectName(QLatin1String(name));
    // The array actions are named by index and not by label: xdSinglePolarGraphAct0 is the entry
    // shown as (1), and xdSinglePolarGraphAct4 the one shown as (5).
    for (int i = 0; i < 5; ++i)
        xdSinglePolarGraphAct[i]->setObjectName(QStringLiteral("xdSinglePolarGraphAct%1").arg(i));
}

// Returns the six bar menus only; submenus come along inside their parents, and the context menus
// are left out. The pointers are null until SetupActions has run, and the caller does not become
// their owner.
QList<QMenu *> QXDirect::menus() const
{
    // The order of this list is the order in which a caller walking it meets the menus.
    return {xdViewMenu, xdFoilMenu, xdDesignMenu, xdAnalysisMenu, xdPolarMenu, xdOppMenu};
}

// QToolBar::addWidget takes ownership of the widget, so after this call the buttons live and die
// with the bar. Filling a second bar would move the same two buttons there, not copy them.
void QXDirect::FillToolBar(QToolBar *bar, const WindowActions &) const
{
    // The operating point button goes in first and so stands before the polar button.
    bar->addWidget(xdOppViewBtn);
    bar->addWidget(xdPolarViewBtn);
}
