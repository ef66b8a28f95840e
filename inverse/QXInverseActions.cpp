// The inverse design module's actions, menus and tool-bar buttons. The window inserts the menus
// into its menu bar and the buttons into the module's tool bar; the module keeps their states
// in step with its own.

#include "inverse/QXInverse.h"

#include "widgets/ModuleActions.h"

#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

// Creates the module's commands as actions wired to its slots, groups them into menus and tool-bar
// widgets, and hands these to the window. SetupActions has to run first: menus and FillToolBar
// just pass on the pointers it stores, which are null until then. Within it the actions come
// before the menus and buttons built from them. One action can serve several places, so Store Foil
// in the menu and in the tool bar lead to the same slot. The window lends some of its own actions
// and the parent of the menus.
void QXInverse::SetupActions(const WindowActions &window)
{
    using namespace ModuleActions;
    xiStoreFoilAct = make(this, &QXInverse::OnStoreFoil, tr("Store Foil"), tr("Store Foil in database"),
                          "OnStoreFoil.png");
    xiExtractFoilAct = make(this, &QXInverse::OnExtractFoil, tr("Extract Foil"),
                            tr("Extract a Foil from the database for modification"), "OnExtractFoil.png");
    xiStylesAct = make(this, &QXInverse::OnInverseStyles, tr("Define Styles"), tr("Define the styles for this view"));
    // The text after the tab fills the menu's shortcut column and registers no key. R and G are
    // handled in keyPressEvent, the Shift and Ctrl clicks in mousePressEvent, so a change there
    // needs the same change here.
    xiResetFoilScaleAct = make(this, &QXInverse::OnResetFoilScale, tr("Reset foil scale") + "\t(R)",
                               tr("Resets the scale to fit the screen size"), "OnResetFoilScale.png");
    xiInsertCtrlPtAct = make(this, &QXInverse::OnInsertCtrlPt, tr("Insert Control Point") + "\tShift+Click");
    xiRemoveCtrlPtAct = make(this, &QXInverse::OnRemoveCtrlPt, tr("Remove Control Point") + "\tCtrl+Click");
    xiQInitialAct = make(this, &QXInverse::OnQInitial, tr("Show Q-Initial"), QString(), nullptr, QKeySequence(), true);
    xiQSpecAct = make(this, &QXInverse::OnQSpec, tr("Show Q-Spec"), QString(), nullptr, QKeySequence(), true);
    xiQViscAct = make(this, &QXInverse::OnQViscous, tr("Show Q-Viscous"), QString(), nullptr, QKeySequence(), true);
    xiQPointsAct = make(this, &QXInverse::OnQPoints, tr("Show Points"), QString(), nullptr, QKeySequence(), true);
    xiQReflectedAct = make(this, &QXInverse::OnQReflected, tr("Show Reflected"), QString(), nullptr, QKeySequence(),
                           true);
    xiGraphSettingsAct = make(this, &QXInverse::OnGraphSettings, tr("Define Graph Settings") + "\t(G)");
    xiZoomInAct = make(this, &QXInverse::OnZoomIn, tr("Zoom in"),
                       tr("Zoom the view by drawing a rectangle in the client area"), "OnZoomIn.png");
    xiZoomXAct = make(this, &QXInverse::OnZoomX, tr("Zoom X Scale"), tr("Zoom X Scale Only"), "OnZoomGraphX.png");
    xiZoomYAct = make(this, &QXInverse::OnZoomY, tr("Zoom Y Scale"), tr("Zoom Y Scale Only"), "OnZoomGraphY.png");

    xiViewMenu = new QMenu(tr("&View"), window.menuParent);
    fill(xiViewMenu, {xiStylesAct, xiGraphSettingsAct, nullptr, window.saveViewToImageFile});

    xiFoilMenu = new QMenu(tr("&Foil"), window.menuParent);
    fill(xiFoilMenu, {xiStoreFoilAct, xiExtractFoilAct, xiResetFoilScaleAct, nullptr, xiQInitialAct, xiQSpecAct,
                      xiQViscAct, xiQPointsAct, xiQReflectedAct});

    xiCtxMenu = new QMenu(tr("Context Menu"), window.menuParent);
    // Opened by ShowViewMenu. It repeats entries of the two menus above and adds the control point
    // commands, which those menus lack.
    fill(xiCtxMenu, {xiStylesAct, xiResetFoilScaleAct, window.resetCurGraphScales, xiGraphSettingsAct, nullptr,
                     xiInsertCtrlPtAct, xiRemoveCtrlPtAct, nullptr, xiQInitialAct, xiQSpecAct, xiQViscAct,
                     xiQPointsAct, xiQReflectedAct});

    xiFullInverseBtn = new QRadioButton(tr("Full Inverse"));
    xiMixedInverseBtn = new QRadioButton(tr("Mixed Inverse"));
    // The clicked signal comes from a user's click and not from setChecked, so setting a button
    // from code does not call OnInverseApp.
    connect(xiFullInverseBtn, &QRadioButton::clicked, this, &QXInverse::OnInverseApp);
    connect(xiMixedInverseBtn, &QRadioButton::clicked, this, &QXInverse::OnInverseApp);
    xiZoomXBtn = toolButton(xiZoomXAct);
    xiZoomYBtn = toolButton(xiZoomYAct);
    xiZoomInBtn = toolButton(xiZoomInAct);
}

QList<QMenu *> QXInverse::menus() const
{
    // The context menu is not returned, so the window receives just these two for its menu bar.
    return {xiViewMenu, xiFoilMenu};
}

// Adding a widget makes the bar its owner, so one set of buttons serves one bar.
void QXInverse::FillToolBar(QToolBar *bar, const WindowActions &window) const
{
    // Both buttons sit in the one tool bar; as siblings they exclude each other.
    bar->addWidget(xiFullInverseBtn);
    bar->addWidget(xiMixedInverseBtn);
    bar->addSeparator();
    bar->addAction(xiExtractFoilAct);
    bar->addAction(xiStoreFoilAct);
    bar->addSeparator();
    bar->addWidget(xiZoomInBtn);
    bar->addWidget(xiZoomXBtn);
    bar->addWidget(xiZoomYBtn);
    bar->addAction(window.resetCurGraphScales);
    bar->addAction(xiResetFoilScaleAct);
}
