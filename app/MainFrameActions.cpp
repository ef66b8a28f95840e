// The actions, menus and tool bars of the main window and of its four modules.

#include "app/MainFrame.h"

#include "design/QAFoil.h"
#include "foilanalysis/QXDirect.h"
#include "inverse/QXInverse.h"
#include "planemodule/QVentrix.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

QAction *MainFrame::makeAction(const QString &text, const char *icon, const QKeySequence &key,
                               const QString &tip, bool checkable)
{
    QAction *action = new QAction(text, this);
    if (icon) action->setIcon(QIcon(QStringLiteral(":/images/") + QLatin1String(icon)));
    if (!key.isEmpty()) action->setShortcut(key);
    if (!tip.isEmpty()) action->setStatusTip(tip);
    if (checkable) action->setCheckable(true);
    return action;
}

void MainFrame::CreateActions()
{
    using K = QKeySequence;
    newProjectAct = makeAction(this, &MainFrame::OnNewProject, tr("New Project"),
                               tr("Save and close the current project, create a new project"), "new.png", K(Qt::CTRL | Qt::Key_N));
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
    resetCurGraphScalesAct = makeAction(this, &MainFrame::OnResetCurGraphScales, tr("Reset Graph Scales") + "\t(R)",
                                        tr("Restores the graph's x and y scales"), "OnResetGraphScale.png");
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

    for (QAction *&action : recentFileActs) {
        action = new QAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &MainFrame::openRecentFile);
    }

    CreateAFoilActions();
    CreateXDirectActions();
    CreateXInverseActions();
    CreateVentrixActions();
}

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
    separatorAct = fileMenu->addSeparator();
    for (QAction *action : recentFileActs) fileMenu->addAction(action);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAct);
    UpdateRecentFileActions();

    optionsMenu = menuBar()->addMenu(tr("Options"));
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

    CreateXDirectMenus();
    CreateXInverseMenus();
    CreateVentrixMenus();
    CreateAFoilMenus();
}

void MainFrame::CreateToolbars()
{
    CreateXDirectToolbar();
    CreateXInverseToolbar();
    CreateVentrixToolbar();
    CreateAFoilToolbar();
}

namespace {
// A tool bar begins with the project commands.
void addProjectActions(QToolBar *bar, QAction *newProject, QAction *open, QAction *save)
{
    bar->addAction(newProject);
    bar->addAction(open);
    bar->addAction(save);
    bar->addSeparator();
}

QToolButton *makeToolButton(QAction *action)
{
    QToolButton *button = new QToolButton;
    button->setDefaultAction(action);
    button->setCheckable(true);
    return button;
}

QComboBox *makeComboBox(int minimumWidth)
{
    QComboBox *box = new QComboBox;
    box->setMaxVisibleItems(23);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(minimumWidth);
    return box;
}

void fillMenu(QMenu *menu, std::initializer_list<QAction *> actions)
{
    for (QAction *action : actions) {
        if (action) menu->addAction(action);
        else menu->addSeparator();
    }
}
} // namespace

// ---------------------------------------------------------------- foil analysis

void MainFrame::CreateXDirectActions()
{
    QXDirect *x = pXDirect;
    using K = QKeySequence;
    xdOpPointsAct = makeAction(x, &QXDirect::OnOpPoints, tr("OpPoint view") + "\tF5", tr("Show Operating point view"),
                               "OnCpView.png", K(), true);
    xdPolarsAct = makeAction(x, &QXDirect::OnPolars, tr("Polar view") + "\tF8", tr("Show Polar view"),
                             "OnPolarView.png", K(), true);
    xdCpGraphSettingsAct = makeAction(x, &QXDirect::OnCpGraphSettings, tr("Define Cp Graph Settings") + "\t(G)");
    xdPolarFilterAct = makeAction(x, &QXDirect::OnPolarFilter, tr("Polar Filter"));
    xdAllPolarGraphsSettingAct = makeAction(x, &QXDirect::OnAllPolarGraphsSetting, tr("All Polar Graph Settings"),
                                            QStringLiteral("Modifies the setting for all polar graphs simultaneously"));
    xdResetAllPolarGraphsScalesAct = makeAction(x, &QXDirect::OnResetAllPolarGraphsScales,
                                                tr("Reset All Polar Graph Scales"));
    xdGraphSettingsAct = makeAction(x, &QXDirect::OnGraphSettings, tr("Define Graph Settings") + "\t(G)");
    xdResetGraphLegendAct = makeAction(x, &QXDirect::OnResetGraphLegend, tr("Reset Legend Position"));
    xdTwoPolarGraphsAct = makeAction(x, &QXDirect::OnCouplePolarGraphs, tr("Two Polar Graphs") + "\t(T)", QString(),
                                     nullptr, K(), true);
    xdAllPolarGraphsAct = makeAction(x, &QXDirect::OnAllPolarGraphs, tr("All Polar Graphs") + "\t(A)", QString(),
                                     nullptr, K(), true);

    for (int i = 0; i < 5; ++i) {
        QAction *action = new QAction(this);
        action->setData(i);
        action->setCheckable(true);
        connect(action, &QAction::triggered, x, &QXDirect::OnSinglePolarGraph);
        xdSinglePolarGraphAct[i] = action;
    }
    xdSinglePolarGraphAct[0]->setText(tr("Cl vs. Cd") + "\t(1)");
    xdSinglePolarGraphAct[1]->setText(tr("Cl vs.Alpha") + "\t(2)");
    xdSinglePolarGraphAct[2]->setText(tr("Cl vs. Xtr.") + "\t(3)");
    xdSinglePolarGraphAct[3]->setText(tr("Cm vs.Alpha") + "\t(4)");
    xdSinglePolarGraphAct[4]->setText(tr("Glide ratio vs. alpha") + "\t(5)");

    xdHighlightOppAct = makeAction(x, &QXDirect::OnHighlightOpp, tr("Highlight Current OpPoint") + "\t(Ctrl+H)",
                                   tr("Highlights on the polar curve the currently selected operating point"),
                                   nullptr, K(), true);
    xdDeleteCurFoilAct = makeAction(x, &QXDirect::OnDeleteCurFoil, tr("Delete..."));
    xdRenameCurFoilAct = makeAction(this, &MainFrame::OnRenameCurFoil, tr("Rename...") + "\tF2");
    xdExportCurFoilAct = makeAction(x, &QXDirect::OnExportCurFoil, tr("Export..."));
    xdCurFoilStyleAct = makeAction(this, &MainFrame::OnCurFoilStyle, tr("Set Style..."));
    xdDeleteFoilPolarsAct = makeAction(x, &QXDirect::OnDeleteFoilPolars, tr("Delete associated polars"),
                                       tr("Delete all the polars associated to this foil"));
    xdShowFoilPolarsOnlyAct = makeAction(x, &QXDirect::OnShowFoilPolarsOnly, tr("Show only associated polars"));
    xdShowFoilPolarsAct = makeAction(x, &QXDirect::OnShowFoilPolars, tr("Show associated polars"));
    xdHideFoilPolarsAct = makeAction(x, &QXDirect::OnHideFoilPolars, tr("Hide associated polars"));
    xdSavePolarsAct = makeAction(x, &QXDirect::OnSavePolars, tr("Save associated polars"));
    xdHidePolarOppsAct = makeAction(x, &QXDirect::OnHidePolarOpps, tr("Hide associated OpPoints"));
    xdShowPolarOppsAct = makeAction(x, &QXDirect::OnShowPolarOpps, tr("Show associated OpPoints"));
    xdDeletePolarOppsAct = makeAction(x, &QXDirect::OnDeletePolarOpps, tr("Delete associated OpPoints"));
    xdExportPolarOppsAct = makeAction(x, &QXDirect::OnExportPolarOpps, tr("Export associated OpPoints"));
    xdHideFoilOppsAct = makeAction(x, &QXDirect::OnHideFoilOpps, tr("Hide associated OpPoints"));
    xdShowFoilOppsAct = makeAction(x, &QXDirect::OnShowFoilOpps, tr("Show associated OpPoints"));
    xdDeleteFoilOppsAct = makeAction(x, &QXDirect::OnDeleteFoilOpps, tr("Delete associated OpPoints"));
    xdDefinePolarAct = makeAction(x, &QXDirect::OnDefinePolar, tr("Define an Analysis") + "\tF6",
                                  tr("Defines a single analysis/polar"));
    xdBatchAct = makeAction(x, &QXDirect::OnBatchAnalysis, tr("Batch Analysis") + "\tShift+F6",
                            tr("Launches a batch of analysis calculation for a specified range or list of Reynolds numbers"));
    xdMultiThreadedBatchAct = makeAction(x, &QXDirect::OnMultiThreadedBatchAnalysis,
                                         tr("Multi-threaded Batch Analysis") + "\tCtrl+F6",
                                         tr("Launches a batch of analysis calculation using all available computer CPU cores"));
    xdDeleteCurPolarAct = makeAction(x, &QXDirect::OnDeleteCurPolar, tr("Delete"),
                                     tr("Deletes the currently selected polar"));
    xdResetCurPolarAct = makeAction(x, &QXDirect::OnResetCurPolar, tr("Reset"),
                                    tr("Deletes the contents of the currently selected polar"));
    xdEditCurPolarAct = makeAction(x, &QXDirect::OnEditCurPolar, tr("Edit"),
                                   tr("Remove the unconverged or erroneaous points of the currently selected polar"));
    xdExportCurPolarAct = makeAction(x, &QXDirect::OnExportCurPolar, tr("Export"));
    xdExportAllPolarsAct = makeAction(x, &QXDirect::OnExportAllPolars, tr("Export all polars"));
    xdStyleAct = makeAction(x, &QXDirect::OnXDirectStyle, tr("Define Styles"),
                            tr("Define the style for the boundary layer and the pressure arrows"));
    xdManageFoilsAct = makeAction(x, &QXDirect::OnManageFoils, tr("Manage Foils"), QString(), nullptr, K(Qt::Key_F7));
    xdRenamePolarAct = makeAction(x, &QXDirect::OnRenamePolar, tr("Rename"));
    xdShowPanelsAct = makeAction(x, &QXDirect::OnShowPanels, tr("Show Panels"), tr("Show the foil's panels"),
                                 nullptr, K(), true);
    xdResetFoilScaleAct = makeAction(x, &QXDirect::OnResetFoilScale, tr("Reset Foil Scale"),
                                     tr("Resets the foil's scale to original size"));
    xdShowInviscidAct = makeAction(x, &QXDirect::OnCpi, tr("Show Inviscid Curve"), tr("Display the Opp's inviscid curve"),
                                   nullptr, K(), true);
    xdShowNeutralLineAct = makeAction(x, &QXDirect::OnShowNeutralLine, tr("Neutral Line"), QString(), nullptr, K(), true);
    xdShowAllPolarsAct = makeAction(x, &QXDirect::OnShowAllPolars, tr("Show All Polars"));
    xdHideAllPolarsAct = makeAction(x, &QXDirect::OnHideAllPolars, tr("Hide All Polars"));
    xdCurOppOnlyAct = makeAction(x, &QXDirect::OnCurOppOnly, tr("Show Current Opp Only"), QString(), nullptr, K(), true);
    xdShowAllOppsAct = makeAction(x, &QXDirect::OnShowAllOpps, tr("Show All Opps"));
    xdHideAllOppsAct = makeAction(x, &QXDirect::OnHideAllOpps, tr("Hide All Opps"));
    xdExportCurOppAct = makeAction(x, &QXDirect::OnExportCurOpp, tr("Export"));
    xdDeleteCurOppAct = makeAction(x, &QXDirect::OnDelCurOpp, tr("Delete"));
    xdResetXFoilAct = makeAction(x, &QXDirect::OnResetXFoil, tr("Reset XFoil"));
    xdXFoilAdvancedAct = makeAction(x, &QXDirect::OnXFoilAdvanced, tr("XFoil Advanced Settings"),
                                    tr("Tip : you don't want to use that option..."));
    viewLogFileAct = makeAction(this, &MainFrame::OnLogFile, tr("View Log File") + "\t(L)");
    xdDerotateAct = makeAction(x, &QXDirect::OnDerotateFoil, tr("De-rotate the Foil"));
    xdNormalizeAct = makeAction(x, &QXDirect::OnNormalizeFoil, tr("Normalize the Foil"));
    xdRefineLocalAct = makeAction(x, &QXDirect::OnCadd, tr("Refine Locally") + "\t(Shift+F3)");
    xdRefineGlobalAct = makeAction(x, &QXDirect::OnPanels, tr("Refine Globally") + "\t(F3)");
    xdEditCoordsAct = makeAction(x, &QXDirect::OnFoilCoordinates, tr("Edit Foil Coordinates"));
    xdScaleFoilAct = makeAction(x, &QXDirect::OnFoilGeom, tr("Scale camber and thickness") + "\t(F9)");
    xdSetTEGapAct = makeAction(x, &QXDirect::OnSetTEGap, tr("Set T.E. Gap"));
    xdSetLERadiusAct = makeAction(x, &QXDirect::OnSetLERadius, tr("Set L.E. Radius"));
    xdSetFlapAct = makeAction(x, &QXDirect::OnSetFlap, tr("Set Flap") + "\t(F10)");
    xdInterpolateAct = makeAction(x, &QXDirect::OnInterpolateFoils, tr("Interpolate Foils") + "\t(F11)");
    xdNacaAct = makeAction(x, &QXDirect::OnNacaFoils, tr("Naca Foils"));
    xdDuplicateFoilAct = makeAction(this, &MainFrame::OnDuplicateFoil, tr("Duplicate"));
    xdCpVarAct = makeAction(x, &QXDirect::OnCpGraph, tr("Cp Variable"), tr("Sets Cp vs. chord graph"), nullptr, K(), true);
    xdQVarAct = makeAction(x, &QXDirect::OnQGraph, tr("Q Variable"), tr("Sets Speed vs. chord graph"), nullptr, K(), true);
    xdExportCurXFoilResAct = makeAction(x, &QXDirect::OnExportCurXFoilResults, tr("Export Cur. XFoil Results"),
                                        tr("Sets Speed vs. chord graph"));
    xdCtPlotAct = makeAction(x, &QXDirect::OnCtPlot, tr("Max. Shear Coefficient"), QString(), nullptr, K(), true);
    xdDbPlotAct = makeAction(x, &QXDirect::OnDbPlot, tr("Bottom Side D* and Theta"), QString(), nullptr, K(), true);
    xdDtPlotAct = makeAction(x, &QXDirect::OnDtPlot, tr("Top Side D* and Theta"), QString(), nullptr, K(), true);
    xdRtLPlotAct = makeAction(x, &QXDirect::OnRtLPlot, tr("Log(Re_Theta)"), QString(), nullptr, K(), true);
    xdRtPlotAct = makeAction(x, &QXDirect::OnRtPlot, tr("Re_Theta"), QString(), nullptr, K(), true);
    xdNPlotAct = makeAction(x, &QXDirect::OnNPlot, tr("Amplification Ratio"), QString(), nullptr, K(), true);
    xdCdPlotAct = makeAction(x, &QXDirect::OnCdPlot, tr("Dissipation Coefficient"), QString(), nullptr, K(), true);
    xdCfPlotAct = makeAction(x, &QXDirect::OnCfPlot, tr("Skin Friction Coefficient"), QString(), nullptr, K(), true);
    xdUePlotAct = makeAction(x, &QXDirect::OnUePlot, tr("Edge Velocity"), QString(), nullptr, K(), true);
    xdHPlotAct = makeAction(x, &QXDirect::OnHPlot, tr("Kinematic Shape Parameter"), QString(), nullptr, K(), true);
    xdImportXFoilPolarAct = makeAction(x, &QXDirect::OnImportXFoilPolar, tr("Import XFoil Polar"));
}

void MainFrame::CreateXDirectMenus()
{
    xdViewMenu = menuBar()->addMenu(tr("&View"));
    fillMenu(xdViewMenu, {xdOpPointsAct, xdPolarsAct, nullptr, saveViewToImageFileAct});

    xdFoilMenu = menuBar()->addMenu(tr("&Foil"));
    xdFoilMenu->addAction(xdManageFoilsAct);
    xdFoilMenu->addSeparator();
    xdCurFoilMenu = xdFoilMenu->addMenu(tr("Current Foil"));
    fillMenu(xdCurFoilMenu, {xdCurFoilStyleAct, nullptr, xdExportCurFoilAct, xdRenameCurFoilAct, xdDeleteCurFoilAct,
                               xdDuplicateFoilAct, nullptr, xdShowFoilPolarsOnlyAct, xdShowFoilPolarsAct,
                               xdHideFoilPolarsAct, xdDeleteFoilPolarsAct, xdSavePolarsAct, nullptr,
                               xdShowFoilOppsAct, xdHideFoilOppsAct, xdDeleteFoilOppsAct});
    fillMenu(xdFoilMenu, {nullptr, xdResetFoilScaleAct, xdShowPanelsAct, xdShowNeutralLineAct, xdStyleAct});

    xdDesignMenu = menuBar()->addMenu(tr("&Design"));
    fillMenu(xdDesignMenu, {xdNormalizeAct, xdDerotateAct, xdRefineGlobalAct, xdRefineLocalAct, xdEditCoordsAct,
                              xdScaleFoilAct, xdSetTEGapAct, xdSetLERadiusAct, xdSetFlapAct, nullptr,
                              xdInterpolateAct, xdNacaAct});

    xdAnalysisMenu = menuBar()->addMenu(tr("Analysis"));
    fillMenu(xdAnalysisMenu, {xdDefinePolarAct, xdBatchAct, xdMultiThreadedBatchAct, nullptr, xdResetXFoilAct,
                                xdXFoilAdvancedAct, viewLogFileAct});

    xdPolarMenu = menuBar()->addMenu(tr("&Polars"));
    xdCurPolarMenu = xdPolarMenu->addMenu(tr("Current Polar"));
    fillMenu(xdCurPolarMenu, {polarPropsAct, xdEditCurPolarAct, xdResetCurPolarAct, xdDeleteCurPolarAct,
                                xdRenamePolarAct, xdExportCurPolarAct, nullptr, xdShowPolarOppsAct,
                                xdHidePolarOppsAct, xdDeletePolarOppsAct, xdExportPolarOppsAct});
    fillMenu(xdPolarMenu, {nullptr, xdImportXFoilPolarAct, nullptr, xdExportAllPolarsAct, nullptr, xdPolarFilterAct,
                             nullptr, xdShowAllPolarsAct, xdHideAllPolarsAct, nullptr});
    xdPolarGraphsMenu = xdPolarMenu->addMenu(tr("Polar Graphs"));
    fillMenu(xdPolarGraphsMenu, {xdAllPolarGraphsSettingAct, xdResetAllPolarGraphsScalesAct, xdResetGraphLegendAct,
                                   nullptr, xdAllPolarGraphsAct, xdTwoPolarGraphsAct, nullptr});
    for (QAction *action : xdSinglePolarGraphAct) xdPolarGraphsMenu->addAction(action);
    fillMenu(xdPolarGraphsMenu, {nullptr, xdHighlightOppAct});

    xdOppMenu = menuBar()->addMenu(tr("Operating Points"));
    xdCurOppMenu = xdOppMenu->addMenu(tr("Current OpPoint"));
    fillMenu(xdCurOppMenu, {woppPropsAct, xdExportCurOppAct, xdDeleteCurOppAct});
    xdCpGraphMenu = xdOppMenu->addMenu(tr("Cp Graph"));
    fillMenu(xdCpGraphMenu, {xdCpVarAct, xdQVarAct, nullptr, xdShowInviscidAct, nullptr});
    xdCurXFoilResMenu = xdCpGraphMenu->addMenu(tr("Current XFoil Results"));
    fillMenu(xdCurXFoilResMenu, {xdExportCurXFoilResAct, nullptr, xdCtPlotAct, xdDbPlotAct, xdDtPlotAct,
                                   xdRtLPlotAct, xdRtPlotAct, xdNPlotAct, xdCdPlotAct, xdCfPlotAct, xdUePlotAct,
                                   xdHPlotAct});
    fillMenu(xdCpGraphMenu, {nullptr, resetCurGraphScalesAct, xdCpGraphSettingsAct, exportCurGraphAct});
    fillMenu(xdOppMenu, {nullptr, xdCurOppOnlyAct, xdHideAllOppsAct, xdShowAllOppsAct});

    xdOppCtxMenu = new QMenu(tr("Context Menu"), this);
    xdOppCtxMenu->addMenu(xdCurFoilMenu);
    xdOppCtxMenu->addSeparator();
    xdOppCtxMenu->addMenu(xdCurPolarMenu);
    xdOppCtxMenu->addSeparator();
    xdOppCtxMenu->addMenu(xdDesignMenu);
    xdOppCtxMenu->addSeparator();
    xdOppCtxCurOppMenu = xdOppCtxMenu->addMenu(tr("Current OpPoint"));
    fillMenu(xdOppCtxCurOppMenu, {woppPropsAct, xdExportCurOppAct, xdDeleteCurOppAct});
    xdOppCtxMenu->addSeparator();
    xdOppCtxMenu->addMenu(xdCpGraphMenu);
    fillMenu(xdOppCtxMenu, {nullptr, xdDefinePolarAct, xdBatchAct, xdMultiThreadedBatchAct, nullptr,
                              xdShowAllPolarsAct, xdHideAllPolarsAct, nullptr, xdCurOppOnlyAct, xdShowAllOppsAct,
                              xdHideAllOppsAct, nullptr, xdResetFoilScaleAct, xdShowPanelsAct, xdShowNeutralLineAct,
                              xdStyleAct, nullptr, saveViewToImageFileAct});

    xdPolarCtxMenu = new QMenu(tr("Context Menu"), this);
    xdPolarCtxMenu->addMenu(xdCurFoilMenu);
    xdPolarCtxMenu->addMenu(xdCurPolarMenu);
    xdPolarCtxMenu->addSeparator();
    xdPolarCtxCurGraphMenu = xdPolarCtxMenu->addMenu(tr("Current Graph"));
    fillMenu(xdPolarCtxCurGraphMenu, {resetCurGraphScalesAct, xdGraphSettingsAct, exportCurGraphAct});
    xdPolarCtxMenu->addSeparator();
    xdPolarCtxMenu->addMenu(xdPolarGraphsMenu);
    fillMenu(xdPolarCtxMenu, {nullptr, xdDefinePolarAct, xdBatchAct, xdMultiThreadedBatchAct, nullptr,
                                xdShowAllPolarsAct, xdHideAllPolarsAct, xdShowAllOppsAct, xdHideAllOppsAct, nullptr,
                                saveViewToImageFileAct});
}

void MainFrame::CreateXDirectToolbar()
{
    xdPolarViewBtn = makeToolButton(xdPolarsAct);
    xdOppViewBtn = makeToolButton(xdOpPointsAct);

    foilCombo = makeComboBox(150);
    polarCombo = makeComboBox(150);
    oppCombo = makeComboBox(80);

    xdToolBar = addToolBar(tr("Foil"));
    addProjectActions(xdToolBar, newProjectAct, openAct, saveAct);
    xdToolBar->addWidget(xdOppViewBtn);
    xdToolBar->addWidget(xdPolarViewBtn);
    xdToolBar->addSeparator();
    xdToolBar->addWidget(foilCombo);
    xdToolBar->addWidget(polarCombo);
    xdToolBar->addWidget(oppCombo);

    connect(foilCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeFoil);
    connect(polarCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangePolar);
    connect(oppCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeOpp);
}

// ---------------------------------------------------------------- wing and plane

void MainFrame::CreateVentrixActions()
{
    QVentrix *v = pVentrix;
    using K = QKeySequence;
    wOppViewAct = makeAction(v, &QVentrix::OnWOpps, tr("OpPoint View") + "\tF5", tr("Switch to the Operating point view"),
                             "OnWOppView.png", K(), true);
    wPolarViewAct = makeAction(v, &QVentrix::OnWPolars, tr("Polar View") + "\tF8", tr("Switch to the Polar view"),
                               "OnPolarView.png", K(), true);
    // The hints name the keys the module acts on: Ctrl+F8 the time responses, Shift+F8 the root locus.
    wTimeViewAct = makeAction(v, &QVentrix::OnTimeView, tr("Time Response Vew") + "\tCtrl+F8",
                              tr("Switch to stability analysis post-processing"), "OnStabView.png", K(), true);
    wRootLocusAct = makeAction(v, &QVentrix::OnRootLocusView, tr("Root Locus View") + "\tShift+F8",
                               tr("Switch to root locus view"), "OnRootLocus.png", K(), true);
    w3DViewAct = makeAction(v, &QVentrix::On3DView, tr("3D View") + "\tF4", tr("Switch to the 3D view"),
                            "On3DView.png", K(), true);
    wCpViewAct = makeAction(v, &QVentrix::OnCpView, tr("Cp View") + "\tF9", tr("Switch to the Cp view"),
                            "OnCpView.png", K(), true);
    w3DPrefsAct = makeAction(v, &QVentrix::On3DPrefs, tr("3D Color Preferences"),
                             tr("Define the style and color preferences for the 3D view"));
    wPolarFilterAct = makeAction(v, &QVentrix::OnPolarFilter, tr("Polar Filter"),
                                 tr("Define which type of polars should be shown or hidden"));
    w3DScalesAct = makeAction(v, &QVentrix::OnGL3DScale, tr("3D Scales"),
                              tr("Define the scales for the 3D display of lift, moment, drag, and downwash"), nullptr,
                              K(), true);
    w3DLightAct = makeAction(v, &QVentrix::OnSetupLight, tr("3D Light Options"), tr("Define the light options in 3D view"));
    wNewWingAct = makeAction(v, &QVentrix::OnNewWing, tr("Define a New Wing") + "\tF3",
                             tr("Shows a dialogbox for editing a new wing definition"));
    wHalfWingAct = makeAction(v, &QVentrix::OnHalfWing, tr("Half Wing"), QString(), nullptr, K(), true);
    wNewPlaneAct = makeAction(v, &QVentrix::OnNewPlane, tr("Define a New Plane") + "\tCtrl+F3",
                              tr("Shows a dialogbox to create a new plane definition"));
    wEditUFOAct = makeAction(v, &QVentrix::OnEditUFO, tr("Edit...") + "\tShift+F3",
                             tr("Shows a dialogbox to edit the currently selected wing or plane"));
    wRenameCurUFOAct = makeAction(v, &QVentrix::OnRenameCurUFO, tr("Rename...") + "\tF2",
                                  tr("Rename the currently selected object"));
    wNewBodyAct = makeAction(v, &QVentrix::OnNewBody, tr("Define a New Body"),
                             tr("Shows a dialogbox for editing a new body definition"), nullptr, K(Qt::Key_F10));
    wEditCurBodyAct = makeAction(v, &QVentrix::OnEditCurBody, tr("Edit Current"),
                                 tr("Edit the body of the currently selected plane"), nullptr,
                                 K(Qt::SHIFT | Qt::Key_F10));
    wExportBodyDefAct = makeAction(v, &QVentrix::OnExportBodyDef, tr("Export Body Definition"),
                                   tr("Export a body definition to a text file"));
    wExportBodyGeomAct = makeAction(v, &QVentrix::OnExportBodyGeom, tr("Export Body Geometry"),
                                    tr("Export a body geometry at different cross sections to a text file"));
    wImportBodyAct = makeAction(v, &QVentrix::OnImportBody, tr("Import Body"),
                                tr("Import a body definition from a text file"));
    wManageBodiesAct = makeAction(v, &QVentrix::OnManageBodies, tr("Manage Bodies"),
                                  tr("Manage the body list : Rename, Duplicate, Delete"), nullptr, K(Qt::Key_F11));
    wExportAVLAct = makeAction(v, &QVentrix::OnExporttoAVL, tr("Export to AVL..."),
                               tr("Export the current plane or wing to a text file in the format required by AVL"));
    wExportCurWOppAct = makeAction(v, &QVentrix::OnExportCurWOpp, tr("Export..."),
                                   tr("Export the current operating point to a text or csv file"));
    wResetWOppLegendAct = makeAction(v, &QVentrix::OnResetWOppLegend, tr("Reset Legend Position"),
                                     tr("Reset the legend position to its default value"));
    wResetWPlrLegendAct = makeAction(v, &QVentrix::OnResetWPlrLegend, tr("Reset Legend Position"),
                                     tr("Reset the legend position to its default value"));
    wResetWingScaleAct = makeAction(v, &QVentrix::OnResetWingScale, tr("Reset Wing Scale"),
                                    tr("Reset the wing scale to its default value"));
    wScaleWingAct = makeAction(v, &QVentrix::OnScaleWing, tr("Scale Wing"),
                               tr("Scale the dimensions of the currently selected wing"));
    wManageUFOsAct = makeAction(v, &QVentrix::OnManageUFOs, tr("Manage objects"),
                                tr("Rename or delete the planes and wings stored in the database"), nullptr,
                                K(Qt::Key_F7));
    wImportWPolarAct = makeAction(v, &QVentrix::OnImportWPolar, tr("Import Polar"), tr("Import a polar from a text file"));
    wInertiaAct = makeAction(v, &QVentrix::OnUFOInertia, tr("Define Inertia") + "\tF12",
                             tr("Define the inertia for the current plane or wing"));
    wCurWOppOnlyAct = makeAction(v, &QVentrix::OnCurWOppOnly, tr("Show Current OpPoint Only"),
                                 tr("Hide all the curves except for the one corresponding to the currently selected operating point"),
                                 nullptr, K(), true);
    wShowAllWOppsAct = makeAction(v, &QVentrix::OnShowAllWOpps, tr("Show All OpPoints"),
                                  tr("Show the graph curves of all operating points"));
    wHideAllWOppsAct = makeAction(v, &QVentrix::OnHideAllWOpps, tr("Hide All OpPoints"),
                                  tr("Hide the graph curves of all operating points"));
    wDeleteAllWOppsAct = makeAction(v, &QVentrix::OnDeleteAllWOpps, tr("Delete All OpPoints"),
                                    tr("Delete all the operating points of all planes and polars"));
    wShowAllWPlrOppsAct = makeAction(v, &QVentrix::OnShowAllWPlrOpps, tr("Show Associated OpPoints"),
                                     tr("Show the curves of all the operating points of the currently selected polar"));
    wHideAllWPlrOppsAct = makeAction(v, &QVentrix::OnHideAllWPlrOpps, tr("Hide Associated OpPoints"),
                                     tr("Hide the curves of all the operating points of the currently selected polar"));
    wDeleteAllWPlrOppsAct = makeAction(v, &QVentrix::OnDeleteAllWPlrOpps, tr("Delete Associated OpPoints"),
                                       tr("Delete all the operating points of the currently selected polar"));
    wShowEllipticAct = makeAction(v, &QVentrix::OnShowEllipticCurve, tr("Show Elliptic Curve"),
                                  tr("Show the theoretical optimal elliptic lift curve on all graphs for which the selected variable is the local lift"),
                                  nullptr, K(), true);
    wShowXCmRefAct = makeAction(v, &QVentrix::OnShowXCmRef, tr("Show XCG location"),
                                tr("Show the position of the center of gravity defined in the analysis"), nullptr, K(),
                                true);
    wStabCurveAct = makeAction(v, &QVentrix::OnStabCurve, tr("Show Elevator Curve"),
                               tr("Show the graph curves for the elevator"), nullptr, K(), true);
    wFinCurveAct = makeAction(v, &QVentrix::OnFinCurve, tr("Show Fin Curve"), tr("Show the graph curves for the fin"),
                              nullptr, K(), true);
    wWing2CurveAct = makeAction(v, &QVentrix::OnWing2Curve, tr("Show Second Wing Curve"),
                                tr("Show the graph curves for the second wing"), nullptr, K(), true);
    wDefineWPolarAct = makeAction(v, &QVentrix::OnDefineWPolar, tr("Define an Analysis") + " \t(F6)",
                                  tr("Define an analysis for the current wing or plane"));
    wEditCurWPolarAct = makeAction(v, &QVentrix::OnEditCurWPolar, tr("Edit...") + " \t(Ctrl+F6)",
                                   tr("Modify the analysis parameters of this polar"));
    wDefineStabPolarAct = makeAction(v, &QVentrix::OnDefineStabPolar, tr("Define a Stability Analysis") + "\t(Shift+F6)",
                                     tr("Define a stability analysis for the current wing or plane"));
    wGraphSettingsAct = makeAction(v, &QVentrix::OnGraphSettings, tr("Define Graph Settings") + "\t(G)",
                                   tr("Define the settings for the selected graph"));
    wTwoGraphsAct = makeAction(v, &QVentrix::OnTwoGraphs, tr("Two Graphs") + "\t(T)", tr("Display the first two graphs"),
                               nullptr, K(), true);
    wFourGraphsAct = makeAction(v, &QVentrix::OnFourGraphs, tr("All Graphs") + "\t(A)", tr("Display all four graphs"),
                                nullptr, K(), true);
    wSingleGraphAct[0] = makeAction(v, &QVentrix::OnSingleGraph1, tr("Graph 1") + "\t(1)",
                                    tr("Display only the first graph"), nullptr, K(), true);
    wSingleGraphAct[1] = makeAction(v, &QVentrix::OnSingleGraph2, tr("Graph 2") + "\t(2)",
                                    tr("Display only the second graph"), nullptr, K(), true);
    wSingleGraphAct[2] = makeAction(v, &QVentrix::OnSingleGraph3, tr("Graph 3") + "\t(3)",
                                    tr("Display only the third graph"), nullptr, K(), true);
    wSingleGraphAct[3] = makeAction(v, &QVentrix::OnSingleGraph4, tr("Graph 4") + "\t(4)",
                                    tr("Display only the fourth graph"), nullptr, K(), true);
    wHighlightWOppAct = makeAction(v, &QVentrix::OnHighlightWOpp, tr("Highlight Current OpPoint") + "\t(Ctrl+H)",
                                   tr("Highlights on the polar curve the currently selected operating point"), nullptr,
                                   K(), true);
    wResetWingGraphScaleAct = makeAction(v, &QVentrix::OnResetWingGraphScale, tr("Reset Graph Scales") + "\t(R)",
                                         tr("Reset the scale of the current operating point graph"),
                                         "OnResetGraphScale.png");
    wAllWingGraphScalesAct = makeAction(v, &QVentrix::OnAllWingGraphScales, tr("Reset All Graph Scales"),
                                        tr("Reset the scales of all four operating point graphs"));
    wAllWPolarGraphScalesAct = makeAction(v, &QVentrix::OnAllWPolarGraphScales, tr("Reset All Graph Scales"),
                                          tr("Reset the scales of all four polar graphs"));
    wAllWingGraphSettingsAct = makeAction(v, &QVentrix::OnAllWingGraphSettings, tr("All Graph Settings"),
                                          tr("Define the settings of all four operating point graphs"));
    wAllWPolarGraphSettingsAct = makeAction(v, &QVentrix::OnAllWPolarGraphSettings, tr("All Graph Settings"),
                                            tr("Define the settings of all four polar graphs"));
    wHideUFOWPolarsAct = makeAction(v, &QVentrix::OnHideUFOWPolars, tr("Hide Associated Polars"),
                                    tr("Hide all the polar curves associated to the currently selected wing or plane"));
    wShowUFOWPolarsOnlyAct = makeAction(v, &QVentrix::OnShowUFOWPolarsOnly, tr("Show Only Associated Polars"));
    wShowUFOWPolarsAct = makeAction(v, &QVentrix::OnShowUFOWPolars, tr("Show Associated Polars"),
                                    tr("Show all the polar curves associated to the currently selected wing or plane"));
    wDeleteUFOWPolarsAct = makeAction(v, &QVentrix::OnDeleteUFOWPolars, tr("Delete Associated Polars"),
                                      tr("Delete all the polars associated to the currently selected wing or plane"));
    wHideAllWPolarsAct = makeAction(v, &QVentrix::OnHideAllWPolars, tr("Hide All Polars"),
                                    tr("Hide all the polar curves of all wings and planes"));
    wShowAllWPolarsAct = makeAction(v, &QVentrix::OnShowAllWPolars, tr("Show All Polars"),
                                    tr("Show all the polar curves of all wings and planes"));
    wHideUFOWOppsAct = makeAction(v, &QVentrix::OnHideUFOWOpps, tr("Hide Associated OpPoints"),
                                  tr("Hide all the operating point curves of the currently selected wing or plane"));
    wShowUFOWOppsAct = makeAction(v, &QVentrix::OnShowUFOWOpps, tr("Show Associated OpPoints"),
                                  tr("Show all the operating point curves of the currently selected wing or plane"));
    wDeleteUFOWOppsAct = makeAction(v, &QVentrix::OnDeleteUFOWOpps, tr("Delete Associated OpPoints"),
                                    tr("Delete all the operating points of the currently selected wing or plane"));
    wDeleteCurUFOAct = makeAction(v, &QVentrix::OnDeleteCurUFO, tr("Delete..."),
                                  tr("Delete the currently selected wing or plane"));
    wDuplicateCurUFOAct = makeAction(v, &QVentrix::OnDuplicateCurUFO, tr("Duplicate..."),
                                     tr("Duplicate the currently selected wing or plane"));
    wSaveUFOAsProjectAct = makeAction(this, &MainFrame::OnSaveUFOAsProject, tr("Save as Project..."),
                                      tr("Save the currently selected wing or plane as a new separate project"));
    wRenameCurWPolarAct = makeAction(v, &QVentrix::OnRenameCurWPolar, tr("Rename..."),
                                     tr("Rename the currently selected polar"));
    wExportCurWPolarAct = makeAction(v, &QVentrix::OnExportCurWPolar, tr("Export ..."),
                                     tr("Export the currently selected polar to a text or csv file"));
    wResetCurWPolarAct = makeAction(v, &QVentrix::OnResetCurWPolar, tr("Reset ..."),
                                    tr("Delete all the points of the currently selected polar, but keep the analysis settings"));
    wDeleteCurWPolarAct = makeAction(v, &QVentrix::OnDeleteCurWPolar, tr("Delete ..."),
                                     tr("Delete the currently selected polar"));
    wDeleteCurWOppAct = makeAction(v, &QVentrix::OnDeleteCurWOpp, tr("Delete..."),
                                   tr("Delete the currently selected operating point"));
    wAdvancedSettingsAct = makeAction(v, &QVentrix::OnAdvancedSettings, tr("Advanced Settings..."),
                                      tr("Define the settings for LLT, VLM and Panel analysis"));
}

void MainFrame::CreateVentrixMenus()
{
    wViewMenu = menuBar()->addMenu(tr("&View"));
    fillMenu(wViewMenu, {wOppViewAct, wPolarViewAct, w3DViewAct, wCpViewAct, wTimeViewAct, wRootLocusAct, nullptr,
                           w3DPrefsAct, w3DLightAct, w3DScalesAct, nullptr, saveViewToImageFileAct});

    wWingPlaneMenu = menuBar()->addMenu(tr("&Wing-Plane"));
    fillMenu(wWingPlaneMenu, {wNewWingAct, wNewPlaneAct, wManageUFOsAct});
    wCurUFOMenu = wWingPlaneMenu->addMenu(tr("Current UFO"));
    fillMenu(wCurUFOMenu, {wEditUFOAct, wRenameCurUFOAct, wDuplicateCurUFOAct, wDeleteCurUFOAct,
                             wSaveUFOAsProjectAct, nullptr, wScaleWingAct, nullptr, wInertiaAct, nullptr,
                             wExportAVLAct, nullptr, wShowUFOWPolarsOnlyAct, wShowUFOWPolarsAct, wHideUFOWPolarsAct,
                             wDeleteUFOWPolarsAct, nullptr, wHideUFOWOppsAct, wShowUFOWOppsAct, wDeleteUFOWOppsAct});

    wBodyMenu = menuBar()->addMenu(tr("&Body"));
    fillMenu(wBodyMenu, {wNewBodyAct, wImportBodyAct});
    wCurBodyMenu = wBodyMenu->addMenu(tr("Current Body"));
    fillMenu(wCurBodyMenu, {wEditCurBodyAct, wExportBodyDefAct, wExportBodyGeomAct});
    fillMenu(wBodyMenu, {nullptr, wManageBodiesAct});

    wPolarMenu = menuBar()->addMenu(tr("&Polars"));
    fillMenu(wPolarMenu, {wDefineWPolarAct, wDefineStabPolarAct});
    wCurPolarMenu = wPolarMenu->addMenu(tr("Current Polar"));
    fillMenu(wCurPolarMenu, {polarPropsAct, wEditCurWPolarAct, wRenameCurWPolarAct, wDeleteCurWPolarAct,
                               wExportCurWPolarAct, wResetCurWPolarAct, nullptr, wShowAllWPlrOppsAct,
                               wHideAllWPlrOppsAct, wDeleteAllWPlrOppsAct});
    fillMenu(wPolarMenu, {nullptr, wImportWPolarAct, nullptr, wPolarFilterAct, nullptr, wHideAllWPolarsAct,
                            wShowAllWPolarsAct, nullptr});
    wPolarGraphsMenu = wPolarMenu->addMenu(tr("Graphs"));
    fillMenu(wPolarGraphsMenu, {wSingleGraphAct[0], wSingleGraphAct[1], wSingleGraphAct[2], wSingleGraphAct[3],
                                  nullptr, wTwoGraphsAct, wFourGraphsAct, nullptr, wAllWPolarGraphSettingsAct,
                                  wAllWPolarGraphScalesAct, wResetWPlrLegendAct, nullptr, wHighlightWOppAct});

    wOppMenu = menuBar()->addMenu(tr("&OpPoint"));
    wCurOppMenu = wOppMenu->addMenu(tr("Current OpPoint"));
    fillMenu(wCurOppMenu, {woppPropsAct, wExportCurWOppAct, wDeleteCurWOppAct});
    fillMenu(wOppMenu, {nullptr, wCurWOppOnlyAct, wShowAllWOppsAct, wHideAllWOppsAct, wDeleteAllWOppsAct, nullptr,
                          wHalfWingAct, wShowEllipticAct, wShowXCmRefAct, wWing2CurveAct, wStabCurveAct, wFinCurveAct,
                          nullptr});
    wOppGraphsMenu = wOppMenu->addMenu(tr("Graphs"));
    fillMenu(wOppGraphsMenu, {wSingleGraphAct[0], wSingleGraphAct[1], wSingleGraphAct[2], wSingleGraphAct[3],
                                nullptr, wTwoGraphsAct, wFourGraphsAct, nullptr, wAllWingGraphSettingsAct,
                                wAllWingGraphScalesAct, wResetWOppLegendAct});

    wAnalysisMenu = menuBar()->addMenu(tr("&Analysis"));
    fillMenu(wAnalysisMenu, {viewLogFileAct, wAdvancedSettingsAct});

    // Every context menu starts with the current object, body and polar submenus.
    auto beginContextMenu = [this]() {
        QMenu *menu = new QMenu(tr("Context Menu"), this);
        menu->addMenu(wCurUFOMenu);
        menu->addSeparator();
        menu->addMenu(wCurBodyMenu);
        menu->addSeparator();
        menu->addMenu(wCurPolarMenu);
        return menu;
    };
    auto endContextMenu = [this](QMenu *menu) {
        menu->addAction(viewLogFileAct);
        menu->addAction(saveViewToImageFileAct);
    };

    wOppCtxMenu = beginContextMenu();
    wOppCtxMenu->addSeparator();
    wOppCtxMenu->addMenu(wCurOppMenu);
    fillMenu(wOppCtxMenu, {nullptr, wCurWOppOnlyAct, wShowAllWOppsAct, wHideAllWOppsAct, wDeleteAllWOppsAct, nullptr});
    wOppCtxCurGraphMenu = wOppCtxMenu->addMenu(tr("Current Graph"));
    fillMenu(wOppCtxCurGraphMenu, {wGraphSettingsAct, exportCurGraphAct});
    wOppCtxMenu->addMenu(wOppGraphsMenu);
    fillMenu(wOppCtxMenu, {wResetWingGraphScaleAct, nullptr, wHalfWingAct, wShowEllipticAct, wShowXCmRefAct,
                             wWing2CurveAct, wStabCurveAct, wFinCurveAct, nullptr, wResetWingScaleAct, nullptr});
    endContextMenu(wOppCtxMenu);

    wCpCtxMenu = beginContextMenu();
    wCpCtxMenu->addSeparator();
    wCpCtxMenu->addMenu(wCurOppMenu);
    wCpCtxMenu->addSeparator();
    wCpCtxMenu->addMenu(wOppCtxCurGraphMenu);
    fillMenu(wCpCtxMenu, {wResetWingGraphScaleAct, nullptr, wWing2CurveAct, wStabCurveAct, wFinCurveAct, nullptr});
    endContextMenu(wCpCtxMenu);

    wTimeCtxMenu = beginContextMenu();
    wTimeCtxMenu->addSeparator();
    wTimeCtxMenu->addMenu(wCurOppMenu);
    fillMenu(wTimeCtxMenu, {nullptr, wCurWOppOnlyAct, wShowAllWOppsAct, wHideAllWOppsAct, wDeleteAllWOppsAct, nullptr});
    wTimeCtxMenu->addMenu(wOppCtxCurGraphMenu);
    wTimeCtxMenu->addMenu(wOppGraphsMenu);
    wTimeCtxMenu->addSeparator();
    endContextMenu(wTimeCtxMenu);

    wPolarCtxMenu = beginContextMenu();
    wPolarCtxMenu->addSeparator();
    wPolarCtxMenu->addMenu(wPolarGraphsMenu);
    wPolarCtxCurGraphMenu = wPolarCtxMenu->addMenu(tr("Current Graph"));
    fillMenu(wPolarCtxCurGraphMenu, {wGraphSettingsAct, exportCurGraphAct});
    fillMenu(wPolarCtxMenu, {resetCurGraphScalesAct, nullptr, wHideAllWPolarsAct, wShowAllWPolarsAct, nullptr});
    endContextMenu(wPolarCtxMenu);

    w3DCtxMenu = beginContextMenu();
    w3DCtxMenu->addSeparator();
    w3DCtxMenu->addMenu(wCurOppMenu);
    fillMenu(w3DCtxMenu, {nullptr, wDeleteAllWOppsAct, nullptr, w3DScalesAct, w3DLightAct, nullptr});
    endContextMenu(w3DCtxMenu);

    wStab3DCtxMenu = beginContextMenu();
    wStab3DCtxMenu->addSeparator();
    wStab3DCtxMenu->addMenu(wCurOppMenu);
    fillMenu(wStab3DCtxMenu, {nullptr, w3DLightAct, nullptr});
    endContextMenu(wStab3DCtxMenu);
}

void MainFrame::CreateVentrixToolbar()
{
    w3DViewBtn = makeToolButton(w3DViewAct);
    wPolarViewBtn = makeToolButton(wPolarViewAct);
    wOppViewBtn = makeToolButton(wOppViewAct);
    wCpViewBtn = makeToolButton(wCpViewAct);
    wTimeViewBtn = makeToolButton(wTimeViewAct);
    wRootLocusBtn = makeToolButton(wRootLocusAct);

    ufoCombo = makeComboBox(150);
    wpolarCombo = makeComboBox(150);
    woppCombo = makeComboBox(80);

    wToolBar = addToolBar(tr("UFO"));
    addProjectActions(wToolBar, newProjectAct, openAct, saveAct);
    for (QToolButton *button : {wOppViewBtn, wPolarViewBtn, w3DViewBtn, wCpViewBtn, wRootLocusBtn, wTimeViewBtn})
        wToolBar->addWidget(button);
    wToolBar->addSeparator();
    wToolBar->addWidget(ufoCombo);
    wToolBar->addWidget(wpolarCombo);
    wToolBar->addWidget(woppCombo);

    connect(ufoCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeUFO);
    connect(wpolarCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeWPolar);
    connect(woppCombo, QOverload<int>::of(&QComboBox::activated), this, &MainFrame::OnSelChangeWOpp);
}

// ---------------------------------------------------------------- foil design

void MainFrame::CreateAFoilActions()
{
    QAFoil *a = pAFoil;
    using K = QKeySequence;
    afGridAct = makeAction(a, &QAFoil::OnGrid, tr("Grid Options"), tr("Define the grid settings for the view"));
    afStoreSplinesAct = makeAction(a, &QAFoil::OnStoreSplines, tr("Store Splines as Foil"),
                                   tr("Store the current splines in the foil database"), "OnStoreFoil.png");
    afSplineParamsAct = makeAction(a, &QAFoil::OnSplineControls, tr("Splines Params"),
                                   tr("Define parameters for the splines : degree, number of out points"));
    afExportSplinesAct = makeAction(a, &QAFoil::OnExportSplinesToFile, tr("Export Splines To File"),
                                    tr("Define parameters for the splines : degree, number of out points"));
    afNewSplinesAct = makeAction(a, &QAFoil::OnNewSplines, tr("New Splines"), tr("Reset the splines"));
    afInsertCtrlPtAct = makeAction(a, &QAFoil::OnInsertCtrlPt, tr("Insert Control Point") + "\tShift+Click");
    afRemoveCtrlPtAct = makeAction(a, &QAFoil::OnRemoveCtrlPt, tr("Remove Control Point") + "\tCtrl+Click");
    afResetXScaleAct = makeAction(a, &QAFoil::OnResetXScale, tr("Reset X Scale"),
                                  tr("Resets the scale to fit the current screen width"), "OnResetXScale.png");
    afResetScalesAct = makeAction(a, &QAFoil::OnResetScales, tr("Reset Scales") + "\t(R)",
                                  tr("Resets the x and y scales to screen size"), "OnResetFoilScale.png");
    afUndoAct = makeAction(a, &QAFoil::OnUndo, tr("Undo"), tr("Cancels the last modifiction made to the splines"),
                           "OnUndo.png", K(Qt::CTRL | Qt::Key_Z));
    afRedoAct = makeAction(a, &QAFoil::OnRedo, tr("Redo"),
                           tr("Restores the last cancelled modifiction made to the splines"), "OnRedo.png",
                           K(Qt::CTRL | Qt::Key_Y));
    afShowAllFoilsAct = makeAction(a, &QAFoil::OnShowAllFoils, tr("Show All Foils"));
    afHideAllFoilsAct = makeAction(a, &QAFoil::OnHideAllFoils, tr("Hide All Foils"));
    afDeleteAct = makeAction(a, &QAFoil::OnDelete, tr("Delete..."));
    afRenameAct = makeAction(a, &QAFoil::OnRenameFoil, tr("Rename..."), QString(), nullptr, K(Qt::Key_F2));
    afExportCurFoilAct = makeAction(a, &QAFoil::OnExportCurFoil, tr("Export..."));
    afShowCurFoilAct = makeAction(a, &QAFoil::OnShowCurrentFoil, tr("Show Current Foil"));
    afHideCurFoilAct = makeAction(a, &QAFoil::OnHideCurrentFoil, tr("Hide Current Foil"));
    afResetYScaleAct = makeAction(a, &QAFoil::OnResetYScale, tr("Reset Y Scale"));
    afZoomInAct = makeAction(a, &QAFoil::OnZoomIn, tr("Zoom in"),
                             tr("Zoom the view by drawing a rectangle in the client area"), "OnZoomIn.png");
    afZoomLessAct = makeAction(a, &QAFoil::OnZoomLess, tr("Zoom Less"), tr("Zoom Less"), "OnZoomLess.png");
    afZoomYOnlyAct = makeAction(a, &QAFoil::OnZoomYOnly, tr("Zoom Y Scale Only"), tr("Zoom Y scale Only"),
                                "OnZoomYScale.png");
    afDerotateAct = makeAction(a, &QAFoil::OnAFoilDerotateFoil, tr("De-rotate the Foil"));
    afNormalizeAct = makeAction(a, &QAFoil::OnAFoilNormalizeFoil, tr("Normalize the Foil"));
    afRefineGlobalAct = makeAction(a, &QAFoil::OnAFoilPanels, tr("Refine Globally") + "\t(F3)");
    afRefineLocalAct = makeAction(a, &QAFoil::OnAFoilCadd, tr("Refine Locally") + "\t(Shift+F3)");
    afEditCoordsAct = makeAction(a, &QAFoil::OnAFoilFoilCoordinates, tr("Edit Foil Coordinates"));
    afScaleFoilAct = makeAction(a, &QAFoil::OnAFoilFoilGeom, tr("Scale camber and thickness") + "\t(F9)");
    afSetTEGapAct = makeAction(a, &QAFoil::OnAFoilSetTEGap, tr("Set T.E. Gap"));
    afSetLERadiusAct = makeAction(a, &QAFoil::OnAFoilSetLERadius, tr("Set L.E. Radius"));
    afLECircleAct = makeAction(a, &QAFoil::OnAFoilLECircle, tr("Show LE Circle"));
    afShowLegendAct = makeAction(a, &QAFoil::OnShowLegend, tr("Show Legend"), QString(), nullptr, K(), true);
    afSetFlapAct = makeAction(a, &QAFoil::OnAFoilSetFlap, tr("Set Flap") + "\t(F10)");
    afInterpolateAct = makeAction(a, &QAFoil::OnAFoilInterpolateFoils, tr("Interpolate Foils") + "\t(F11)");
    afNacaAct = makeAction(a, &QAFoil::OnAFoilNacaFoils, tr("Naca Foils"));
    afTableColumnsAct = makeAction(a, &QAFoil::OnAFoilTableColumns, tr("Set Table Columns"));
    afColumnWidthsAct = makeAction(a, &QAFoil::OnColumnWidths, tr("Reset column widths"));
    afLoadImageAct = makeAction(a, &QAFoil::OnLoadBackImage, tr("Load background image") + "\tCtrl+Shift+I");
    afClearImageAct = makeAction(a, &QAFoil::OnClearBackImage, tr("Clear background image") + "\tCtrl+Shift+I");
}

void MainFrame::CreateAFoilMenus()
{
    afViewMenu = menuBar()->addMenu(tr("&View"));
    fillMenu(afViewMenu, {afShowCurFoilAct, afHideCurFoilAct, afShowAllFoilsAct, afHideAllFoilsAct, nullptr,
                            afZoomInAct, afZoomLessAct, afResetXScaleAct, afResetYScaleAct, afResetScalesAct, nullptr,
                            afShowLegendAct, afLECircleAct, afGridAct, nullptr, afLoadImageAct, afClearImageAct,
                            nullptr, saveViewToImageFileAct});

    afFoilMenu = menuBar()->addMenu(tr("F&oil"));
    fillMenu(afFoilMenu, {afRenameAct, afDeleteAct, afExportCurFoilAct, xdDuplicateFoilAct, nullptr,
                            afHideAllFoilsAct, afShowAllFoilsAct, nullptr, afNormalizeAct, afDerotateAct,
                            afRefineLocalAct, afRefineGlobalAct, afEditCoordsAct, afScaleFoilAct, afSetTEGapAct,
                            afSetLERadiusAct, afSetFlapAct, nullptr, afInterpolateAct, afNacaAct, xdManageFoilsAct});

    afSplinesMenu = menuBar()->addMenu(tr("&Splines"));
    fillMenu(afSplinesMenu, {afInsertCtrlPtAct, afRemoveCtrlPtAct, nullptr, afUndoAct, afRedoAct, nullptr,
                               afNewSplinesAct, afSplineParamsAct, afStoreSplinesAct, afExportSplinesAct});

    afCtxMenu = new QMenu(tr("Context Menu"), this);
    afCtxMenu->addMenu(afFoilMenu);
    afCtxMenu->addSeparator();
    afCtxMenu->addMenu(afSplinesMenu);
    fillMenu(afCtxMenu, {nullptr, afShowAllFoilsAct, afHideAllFoilsAct, nullptr, afResetXScaleAct, afResetYScaleAct,
                           afResetScalesAct, nullptr, afShowLegendAct, afLECircleAct, afGridAct, nullptr,
                           afLoadImageAct, afClearImageAct, nullptr, saveViewToImageFileAct, nullptr,
                           afTableColumnsAct, afColumnWidthsAct});

    afFoilActionsMenu = new QMenu(tr("Foil Actions"), this);
    fillMenu(afFoilActionsMenu, {afRenameAct, afDeleteAct, afExportCurFoilAct, xdDuplicateFoilAct, nullptr,
                                   afNormalizeAct, afDerotateAct, afRefineLocalAct, afRefineGlobalAct, afEditCoordsAct,
                                   afScaleFoilAct, afSetTEGapAct, afSetLERadiusAct, afSetFlapAct, nullptr,
                                   afTableColumnsAct, afColumnWidthsAct});
}

void MainFrame::CreateAFoilToolbar()
{
    afZoomYBtn = makeToolButton(afZoomYOnlyAct);
    afZoomInBtn = makeToolButton(afZoomInAct);

    afToolBar = addToolBar(tr("Foil"));
    addProjectActions(afToolBar, newProjectAct, openAct, saveAct);
    afToolBar->addWidget(afZoomInBtn);
    afToolBar->addAction(afZoomLessAct);
    afToolBar->addAction(afResetScalesAct);
    afToolBar->addAction(afResetXScaleAct);
    afToolBar->addWidget(afZoomYBtn);
    afToolBar->addSeparator();
    afToolBar->addAction(afUndoAct);
    afToolBar->addAction(afRedoAct);
    afToolBar->addSeparator();
    afToolBar->addAction(afStoreSplinesAct);
}

// ---------------------------------------------------------------- inverse design

void MainFrame::CreateXInverseActions()
{
    QXInverse *i = pXInverse;
    xiStoreFoilAct = makeAction(i, &QXInverse::OnStoreFoil, tr("Store Foil"), tr("Store Foil in database"),
                                "OnStoreFoil.png");
    xiExtractFoilAct = makeAction(i, &QXInverse::OnExtractFoil, tr("Extract Foil"),
                                  tr("Extract a Foil from the database for modification"), "OnExtractFoil.png");
    xiStylesAct = makeAction(i, &QXInverse::OnInverseStyles, tr("Define Styles"), tr("Define the styles for this view"));
    xiResetFoilScaleAct = makeAction(i, &QXInverse::OnResetFoilScale, tr("Reset foil scale") + "\t(R)",
                                     tr("Resets the scale to fit the screen size"), "OnResetFoilScale.png");
    xiInsertCtrlPtAct = makeAction(i, &QXInverse::OnInsertCtrlPt, tr("Insert Control Point") + "\tShift+Click");
    xiRemoveCtrlPtAct = makeAction(i, &QXInverse::OnRemoveCtrlPt, tr("Remove Control Point") + "\tCtrl+Click");
    xiQInitialAct = makeAction(i, &QXInverse::OnQInitial, tr("Show Q-Initial"), QString(), nullptr, QKeySequence(), true);
    xiQSpecAct = makeAction(i, &QXInverse::OnQSpec, tr("Show Q-Spec"), QString(), nullptr, QKeySequence(), true);
    xiQViscAct = makeAction(i, &QXInverse::OnQViscous, tr("Show Q-Viscous"), QString(), nullptr, QKeySequence(), true);
    xiQPointsAct = makeAction(i, &QXInverse::OnQPoints, tr("Show Points"), QString(), nullptr, QKeySequence(), true);
    xiQReflectedAct = makeAction(i, &QXInverse::OnQReflected, tr("Show Reflected"), QString(), nullptr, QKeySequence(),
                                 true);
    xiGraphSettingsAct = makeAction(i, &QXInverse::OnGraphSettings, tr("Define Graph Settings") + "\t(G)");
    xiZoomInAct = makeAction(i, &QXInverse::OnZoomIn, tr("Zoom in"),
                             tr("Zoom the view by drawing a rectangle in the client area"), "OnZoomIn.png");
    xiZoomXAct = makeAction(i, &QXInverse::OnZoomX, tr("Zoom X Scale"), tr("Zoom X Scale Only"), "OnZoomGraphX.png");
    xiZoomYAct = makeAction(i, &QXInverse::OnZoomY, tr("Zoom Y Scale"), tr("Zoom Y Scale Only"), "OnZoomGraphY.png");
}

void MainFrame::CreateXInverseMenus()
{
    xiViewMenu = menuBar()->addMenu(tr("&View"));
    fillMenu(xiViewMenu, {xiStylesAct, xiGraphSettingsAct, nullptr, saveViewToImageFileAct});

    xiFoilMenu = menuBar()->addMenu(tr("&Foil"));
    fillMenu(xiFoilMenu, {xiStoreFoilAct, xiExtractFoilAct, xiResetFoilScaleAct, nullptr, xiQInitialAct, xiQSpecAct,
                            xiQViscAct, xiQPointsAct, xiQReflectedAct});

    xiCtxMenu = new QMenu(tr("Context Menu"), this);
    fillMenu(xiCtxMenu, {xiStylesAct, xiResetFoilScaleAct, resetCurGraphScalesAct, xiGraphSettingsAct, nullptr,
                           xiInsertCtrlPtAct, xiRemoveCtrlPtAct, nullptr, xiQInitialAct, xiQSpecAct, xiQViscAct,
                           xiQPointsAct, xiQReflectedAct});
}

void MainFrame::CreateXInverseToolbar()
{
    xiFullInverseBtn = new QRadioButton(tr("Full Inverse"));
    xiMixedInverseBtn = new QRadioButton(tr("Mixed Inverse"));
    connect(xiFullInverseBtn, &QRadioButton::clicked, pXInverse, &QXInverse::OnInverseApp);
    connect(xiMixedInverseBtn, &QRadioButton::clicked, pXInverse, &QXInverse::OnInverseApp);

    xiZoomXBtn = makeToolButton(xiZoomXAct);
    xiZoomYBtn = makeToolButton(xiZoomYAct);
    xiZoomInBtn = makeToolButton(xiZoomInAct);

    xiToolBar = addToolBar(tr("XInverse"));
    addProjectActions(xiToolBar, newProjectAct, openAct, saveAct);
    // Both buttons sit in the one tool bar; as siblings they exclude each other.
    xiToolBar->addWidget(xiFullInverseBtn);
    xiToolBar->addWidget(xiMixedInverseBtn);
    xiToolBar->addSeparator();
    xiToolBar->addAction(xiExtractFoilAct);
    xiToolBar->addAction(xiStoreFoilAct);
    xiToolBar->addSeparator();
    xiToolBar->addWidget(xiZoomInBtn);
    xiToolBar->addWidget(xiZoomXBtn);
    xiToolBar->addWidget(xiZoomYBtn);
    xiToolBar->addAction(resetCurGraphScalesAct);
    xiToolBar->addAction(xiResetFoilScaleAct);
}
