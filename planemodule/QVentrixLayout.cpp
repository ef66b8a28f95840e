// The module's side panel, shown in the "Ventrix" dock: the analysis settings on top, then the
// results or polar properties or Cp sections, then the curve settings or the 3-D display.

#include "planemodule/QVentrix.h"

#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"
#include "widgets/LineCbBox.h"
#include "widgets/LineDelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The owner is the parent from the start, so the box is deleted with it even if no layout takes
// it. The object name lets style sheets and findChild reach the control.
QCheckBox *checkBox(QWidget *owner, const QString &text, const char *name)
{
    auto *box = new QCheckBox(text, owner);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton *pushButton(QWidget *owner, const QString &text, const char *name)
{
    auto *button = new QPushButton(text, owner);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The slider has no parent yet; it gets one when the layout holding it is set on a widget.
QSlider *slider(const char *name, int min, int max, int value, int tick)
{
    auto *s = new QSlider(Qt::Horizontal);
    s->setObjectName(QString::fromLatin1(name));
    // The range has to come before the value. A new QSlider runs from 0 to 99 and cuts any value
    // to its range, so the animation speed's 250 would be stored as 99.
    s->setRange(min, max);
    s->setValue(value);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

FloatEdit *numberEdit(const char *name, double value)
{
    auto *edit = new FloatEdit(value, 3);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    edit->SetValue(value);
    return edit;
}

// Setting the layout makes the box the parent of the widgets in it, also of those created with the
// module as their parent. The box itself has no parent until a stack or the main layout takes it.
QGroupBox *group(const QString &title, const char *name, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(QString::fromLatin1(name));
    box->setLayout(layout);
    return box;
}

} // namespace

// Builds the panel from the inside out: controls, then group boxes, then the two stacks, then the
// main column. It fills the member pointers that Connect uses, so it has to run first.
void QVentrix::SetupLayout()
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);

    // Analysis settings.
    sequenceCheck = checkBox(this, tr("Sequence"), "sequenceCheck");
    auto *rangeGrid = new QGridLayout;
    // A "Symbol" font is not found on every system: the delta is a character of its own.
    const QString rangeNames[3] = {tr("Start="), tr("End="), QString::fromUtf8("\u0394=")};
    const char *labelNames[3] = {"startLabel", "endLabel", "deltaLabel"};
    const char *unitNames[3] = {"startUnitLabel", "endUnitLabel", "deltaUnitLabel"};
    // The starting range runs from 0 to 1 in steps of 0.5. The order of the edits array below has
    // to match the names and units, since one row index reads them all.
    alphaMinEdit = numberEdit("alphaMinEdit", 0.0);
    alphaMaxEdit = numberEdit("alphaMaxEdit", 1.0);
    alphaDeltaEdit = numberEdit("alphaDeltaEdit", 0.5);
    FloatEdit *edits[3] = {alphaMinEdit, alphaMaxEdit, alphaDeltaEdit};
    for (int row = 0; row < 3; ++row) {
        auto *label = new QLabel(rangeNames[row]);
        label->setObjectName(QString::fromLatin1(labelNames[row]));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The unit labels are kept in members, unlike the name labels beside them, so that the
        // text can be changed later; they start with the degree sign.
        unitLabel[row] = new QLabel(QString::fromUtf8("°"));
        unitLabel[row]->setObjectName(QString::fromLatin1(unitNames[row]));
        // Cells are numbered from 1 in this and the other grids. Row 0 and column 0 stay empty and
        // take no room.
        rangeGrid->addWidget(label, row + 1, 1);
        rangeGrid->addWidget(edits[row], row + 1, 2);
        rangeGrid->addWidget(unitLabel[row], row + 1, 3);
    }
    initLLTCheck = checkBox(this, tr("Init LLT"), "initLLTCheck");
    storeWOppCheck = checkBox(this, tr("Store OpPoint"), "storeWOppCheck");
    analyzeButton = pushButton(this, tr("Analyze"), "analyzeButton");
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(initLLTCheck);
    checkRow->addWidget(storeWOppCheck);
    auto *analysisLayout = new QVBoxLayout;
    analysisLayout->addWidget(sequenceCheck);
    analysisLayout->addLayout(rangeGrid);
    analysisLayout->addStretch(1);
    analysisLayout->addLayout(checkRow);
    analysisLayout->addWidget(analyzeButton);
    QGroupBox *analysisGroup = group(tr("Analysis settings"), "analysisSettingsGroup", analysisLayout);

    // Results.
    cpCheck = checkBox(this, tr("Cp"), "cpCheck");
    panelForceCheck = checkBox(this, tr("Panel Forces"), "panelForceCheck");
    panelForceCheck->setToolTip(tr("Display the force 1/2.rho.V2.S.Cp acting on the panel"));
    liftCheck = checkBox(this, tr("Lift"), "liftCheck");
    momentCheck = checkBox(this, tr("Moment"), "momentCheck");
    iDragCheck = checkBox(this, tr("Ind. Drag"), "iDragCheck");
    vDragCheck = checkBox(this, tr("Visc. Drag"), "vDragCheck");
    transCheck = checkBox(this, tr("Trans."), "transCheck");
    downwashCheck = checkBox(this, tr("Downw."), "downwashCheck");
    surfSpeedCheck = checkBox(this, tr("Surf. Vel."), "surfSpeedCheck");
    streamCheck = checkBox(this, tr("Stream"), "streamCheck");
    animateCheck = checkBox(this, tr("Animate"), "animateCheck");
    // The speed slider starts in the middle of its range, with a tick at each tenth of it.
    animateSpeedSlider = slider("animateSpeedSlider", 0, 500, 250, 50);
    auto *resultsGrid = new QGridLayout;
    // A control's place in this table is its place in the panel: the speed slider at [5][1] lands
    // in row 6, column 2, beside the Animate box.
    QWidget *results[6][2] = {{cpCheck, panelForceCheck},     {liftCheck, momentCheck},
                              {iDragCheck, vDragCheck},       {transCheck, downwashCheck},
                              {surfSpeedCheck, streamCheck},  {animateCheck, animateSpeedSlider}};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 2; ++col) resultsGrid->addWidget(results[row][col], row + 1, col + 1);
    QGroupBox *resultsGroup = group(tr("Results"), "resultsGroup", resultsGrid);

    // Polar properties.
    polarPropsText = new QTextEdit;
    polarPropsText->setObjectName("polarPropsText");
    polarPropsText->setReadOnly(true);
    auto *propsLayout = new QVBoxLayout;
    propsLayout->addWidget(polarPropsText);
    propsLayout->addStretch(1);
    QGroupBox *propsGroup = group(tr("Polar properties"), "polarPropertiesGroup", propsLayout);

    // Cp sections.
    cpSectionSlider = slider("cpSectionSlider", -100, 100, 0, 10);
    spanPosEdit = numberEdit("spanPosEdit", 0.0);
    auto *spanLabel = new QLabel(tr("Span Position"));
    spanLabel->setObjectName("spanPosLabel");
    auto *spanRow = new QHBoxLayout;
    spanRow->addWidget(spanLabel);
    spanRow->addWidget(spanPosEdit);
    keepCpButton = pushButton(this, tr("Keep"), "keepCpButton");
    resetCpButton = pushButton(this, tr("Reset"), "resetCpButton");
    auto *cpButtons = new QHBoxLayout;
    cpButtons->addWidget(keepCpButton);
    cpButtons->addWidget(resetCpButton);
    auto *cpLayout = new QVBoxLayout;
    cpLayout->addWidget(cpSectionSlider);
    cpLayout->addLayout(spanRow);
    cpLayout->addLayout(cpButtons);
    cpLayout->addStretch(1);
    QGroupBox *cpGroup = group(tr("Cp Sections"), "cpSectionsGroup", cpLayout);

    upperStack = new QStackedWidget;
    upperStack->setObjectName("upperStack");
    // The order of adding sets the page numbers: 0 for the results, 1 for the polar properties, 2
    // for the Cp sections. Code that selects a page by number depends on it.
    upperStack->addWidget(resultsGroup);
    upperStack->addWidget(propsGroup);
    upperStack->addWidget(cpGroup);

    // Curve settings.
    showCurveCheck = checkBox(this, tr("Curve"), "showCurveCheck");
    showPointsCheck = checkBox(this, tr("Points"), "showPointsCheck");
    auto *curveRow = new QHBoxLayout;
    curveRow->addWidget(showCurveCheck);
    curveRow->addWidget(showPointsCheck);
    curveStyleBox = new LineCbBox;
    curveStyleBox->setObjectName("curveStyleBox");
    curveWidthBox = new LineCbBox;
    curveWidthBox->setObjectName("curveWidthBox");
    curveColorButton = new LineButton;
    curveColorButton->setObjectName("curveColorButton");
    // The five rows of each box have the same text and differ only by their index, which the
    // activated signal hands to OnCurveStyle and OnCurveWidth.
    for (int i = 0; i < 5; ++i) {
        curveStyleBox->addItem("item");
        curveWidthBox->addItem("item");
    }
    // A view does not take ownership of its delegate, so the module is the parent that deletes
    // both. Each box has its own, as Qt advises against sharing one delegate between views.
    curveStyleDelegate = new LineDelegate(this);
    curveWidthDelegate = new LineDelegate(this);
    curveStyleBox->setItemDelegate(curveStyleDelegate);
    curveWidthBox->setItemDelegate(curveWidthDelegate);
    auto *styleGrid = new QGridLayout;
    const QString styleNames[3] = {tr("Style"), tr("Width"), tr("Color")};
    const char *styleLabelNames[3] = {"curveStyleLabel", "curveWidthLabel", "curveColorLabel"};
    QWidget *styleControls[3] = {curveStyleBox, curveWidthBox, curveColorButton};
    for (int row = 0; row < 3; ++row) {
        auto *label = new QLabel(styleNames[row]);
        label->setObjectName(QString::fromLatin1(styleLabelNames[row]));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        styleGrid->addWidget(label, row + 1, 1);
        styleGrid->addWidget(styleControls[row], row + 1, 2);
    }
    // Only the control column has a stretch factor, so it takes the extra width while the labels
    // keep their natural size.
    styleGrid->setColumnStretch(2, 5);
    auto *curveLayout = new QVBoxLayout;
    curveLayout->addLayout(curveRow);
    curveLayout->addLayout(styleGrid);
    curveLayout->addStretch(1);
    QGroupBox *curveGroup = group(tr("Curve settings"), "curveSettingsGroup", curveLayout);

    // Display.
    axesCheck = checkBox(this, tr("Axes"), "axesCheck");
    panelsCheck = checkBox(this, tr("Panels"), "panelsCheck");
    surfacesCheck = checkBox(this, tr("Surfaces"), "surfacesCheck");
    outlineCheck = checkBox(this, tr("Outline"), "outlineCheck");
    foilNamesCheck = checkBox(this, tr("Foil Names"), "foilNamesCheck");
    massesCheck = checkBox(this, tr("Masses"), "massesCheck");
    auto *displayGrid = new QGridLayout;
    QCheckBox *display[3][2] = {{axesCheck, panelsCheck}, {surfacesCheck, outlineCheck}, {foilNamesCheck, massesCheck}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) displayGrid->addWidget(display[row][col], row + 1, col + 1);

    // The first two members are references to the module's pointers, so the loop below stores each
    // new action and button straight into the class members.
    struct ViewButton { QAction *&act; QToolButton *&button; const char *text, *icon, *name; };
    ViewButton views[4] = {{xViewAct, xViewButton, "X View", ":/images/OnXView.png", "xView"},
                           {yViewAct, yViewButton, "Y View", ":/images/OnYView.png", "yView"},
                           {zViewAct, zViewButton, "Z View", ":/images/OnZView.png", "zView"},
                           {isoViewAct, isoViewButton, "Iso View", ":/images/OnIsoView.png", "isoView"}};
    auto *viewRow = new QHBoxLayout;
    for (ViewButton &v : views) {
        v.act = new QAction(QIcon(QString::fromLatin1(v.icon)), tr(v.text), this);
        v.act->setObjectName(QString::fromLatin1(v.name) + "Act");
        v.act->setCheckable(true);
        v.button = new QToolButton;
        v.button->setObjectName(QString::fromLatin1(v.name) + "Button");
        // The button takes its icon, text and checkable state from the action, and a click toggles
        // the action. The two therefore show the same state, whichever of them is set.
        v.button->setDefaultAction(v.act);
        viewRow->addWidget(v.button);
    }
    // The X view's icon stands for all four. If it has no fixed size, or its first size is at most
    // 48 pixels high, the buttons use 24 by 24; a larger icon keeps the default of the style.
    const QList<QSize> sizes = xViewAct->icon().availableSizes();
    if (sizes.isEmpty() || sizes.first().height() <= 48)
        for (QToolButton *b : {xViewButton, yViewButton, zViewButton, isoViewButton}) b->setIconSize(QSize(24, 24));

    reset3DButton = pushButton(this, tr("Reset"), "reset3DButton");
    pickCenterButton = pushButton(this, tr("Pick Center"), "pickCenterButton");
    // Being checkable, the button stays down while the module waits for the click; mousePressEvent
    // and mouseDoubleClickEvent release it once the centre is set.
    pickCenterButton->setCheckable(true);
    pickCenterButton->setToolTip(tr("Activate the button, then click on the object to center it in the viewport; "
                                    "alternatively, double click on the object"));
    auto *resetRow = new QHBoxLayout;
    resetRow->addWidget(reset3DButton);
    resetRow->addWidget(pickCenterButton);

    auto *clipLabel = new QLabel(tr("Clip:"));
    clipLabel->setObjectName("clipLabel");
    // The range is symmetric and starts at 0, the middle, with a tick every 30 steps.
    clipSlider = slider("clipSlider", -300, 300, 0, 30);
    auto *clipRow = new QHBoxLayout;
    clipRow->addWidget(clipLabel);
    clipRow->addWidget(clipSlider, 1);

    auto *displayLayout = new QVBoxLayout;
    displayLayout->addLayout(displayGrid);
    displayLayout->addStretch(1);
    displayLayout->addLayout(viewRow);
    displayLayout->addLayout(resetRow);
    displayLayout->addLayout(clipRow);
    displayLayout->addStretch(1);
    QGroupBox *displayGroup = group(tr("Display"), "displayGroup", displayLayout);

    lowerStack = new QStackedWidget;
    lowerStack->setObjectName("lowerStack");
    // As in the upper stack, the order fixes the page numbers: 0 for the curve settings, 1 for the
    // 3-D display.
    lowerStack->addWidget(curveGroup);
    lowerStack->addWidget(displayGroup);

    // Made and connected, never shown: the light has its own dialog, the vortices a key.
    lightCheck = checkBox(this, tr("Light"), "lightCheck");
    vorticesCheck = checkBox(this, tr("Vortices"), "vorticesCheck");
    // Both boxes are children of the module but in no layout. Without hide they would appear with
    // the panel, on top of its upper left corner.
    lightCheck->hide();
    vorticesCheck->hide();

    auto *main = new QVBoxLayout;
    main->addWidget(analysisGroup);
    main->addWidget(upperStack);
    main->addWidget(lowerStack);
    setLayout(main);
}

// Joins the controls to the module's slots. It needs the widgets from SetupLayout and the two
// timers, which are created elsewhere, and should run once, since a second call would make each
// slot run twice per signal.
void QVentrix::Connect()
{
    // clicked is sent when the user acts, not when code calls setChecked. The module can therefore
    // bring its check boxes up to date without starting the slots behind them.
    connect(sequenceCheck, &QCheckBox::clicked, this, &QVentrix::OnSequence);
    connect(storeWOppCheck, &QCheckBox::clicked, this, &QVentrix::OnStoreWOpp);
    connect(initLLTCheck, &QCheckBox::clicked, this, &QVentrix::OnInitLLTCalc);
    connect(analyzeButton, &QPushButton::clicked, this, &QVentrix::OnAnalyze);
    // The signal comes with Enter or the loss of focus, not with each character. All three fields
    // share one slot, so it does not depend on which was edited.
    for (FloatEdit *e : {alphaMinEdit, alphaMaxEdit, alphaDeltaEdit})
        connect(e, &QLineEdit::editingFinished, this, &QVentrix::OnReadAnalysisData);
    // activated reports a choice made by the user and not a change of index by code, so showing
    // another curve's style does not write it back. qOverload picks the version that carries the
    // index.
    connect(curveStyleBox, qOverload<int>(&QComboBox::activated), this, &QVentrix::OnCurveStyle);
    connect(curveWidthBox, qOverload<int>(&QComboBox::activated), this, &QVentrix::OnCurveWidth);
    connect(curveColorButton, &QAbstractButton::clicked, this, &QVentrix::OnCurveColor);
    connect(showCurveCheck, &QCheckBox::clicked, this, &QVentrix::OnShowCurve);
    connect(showPointsCheck, &QCheckBox::clicked, this, &QVentrix::OnShowCurve);

    // The table pairs buttons with slots that take no argument; the checked state sent by clicked
    // is dropped, so a slot that needs it has to read the box itself. A slot with a parameter does
    // not fit this table.
    const std::pair<QAbstractButton *, void (QVentrix::*)()> clicks[] = {
        {panelForceCheck, &QVentrix::OnPanelForce}, {liftCheck, &QVentrix::OnShowLift},
        {iDragCheck, &QVentrix::OnShowIDrag},       {vDragCheck, &QVentrix::OnShowVDrag},
        {transCheck, &QVentrix::OnShowTransitions}, {cpCheck, &QVentrix::On3DCp},
        {momentCheck, &QVentrix::OnMoment},         {downwashCheck, &QVentrix::OnDownwash},
        {streamCheck, &QVentrix::OnStreamlines},    {surfSpeedCheck, &QVentrix::OnSurfaceSpeeds},
        {animateCheck, &QVentrix::OnAnimateWOpp},   {surfacesCheck, &QVentrix::OnSurfaces},
        {outlineCheck, &QVentrix::OnOutline},       {panelsCheck, &QVentrix::OnPanels},
        {vorticesCheck, &QVentrix::OnVortices},     {foilNamesCheck, &QVentrix::OnFoilNames},
        {massesCheck, &QVentrix::OnMasses},         {axesCheck, &QVentrix::OnAxes},
        {lightCheck, &QVentrix::OnLight},           {keepCpButton, &QVentrix::OnKeepCpSection},
        {resetCpButton, &QVentrix::OnResetCpSection}, {xViewButton, &QVentrix::On3DFront},
        {yViewButton, &QVentrix::On3DLeft},         {zViewButton, &QVentrix::On3DTop},
        {isoViewButton, &QVentrix::On3DIso},        {reset3DButton, &QVentrix::On3DReset},
        {pickCenterButton, &QVentrix::On3DPickCenter}};
    // The connection is to the button, also for the four view buttons that have an action.
    // Triggering such an action from elsewhere changes the check mark but does not call the slot.
    for (const auto &[button, slot] : clicks) connect(button, &QAbstractButton::clicked, this, slot);

    // sliderMoved is sent while the handle is dragged and not by setValue. The Cp slider can thus
    // be set from the span position field without calling OnCpSection in return.
    connect(animateSpeedSlider, &QSlider::sliderMoved, this, &QVentrix::OnAnimateWOppSpeed);
    connect(clipSlider, &QSlider::sliderMoved, this, &QVentrix::OnClipPlane);
    connect(cpSectionSlider, &QSlider::sliderMoved, this, &QVentrix::OnCpSection);
    connect(spanPosEdit, &QLineEdit::editingFinished, this, &QVentrix::OnCpPosition);
    // The timers drive the two animations, one for the operating points and one for the modes;
    // each timeout calls the matching single-step slot.
    connect(pTimerWOpp, &QTimer::timeout, this, &QVentrix::OnAnimateWOppSingle);
    connect(pTimerMode, &QTimer::timeout, this, &QVentrix::OnAnimateModeSingle);
}
