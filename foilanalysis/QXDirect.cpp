/*
 * Drives the foil analysis page: builds its side panel, keeps the controls in step with the
 * analysis settings, and tracks the current foil, polar and operating point. Selection runs
 * downwards: SelectFoil calls SelectPolar, which calls SelectOpPoint, which rebuilds the curves
 * the view needs. curPolar and curOpp are plain pointers that become null when nothing fits the
 * selection above them. Settings flow both ways: slots read the controls into members, while
 * UpdateAnalysisBox and SetOpPointSequence write the members back. AddOpPoint turns the solver's
 * current result into a point of a polar and, on request, of the project.
 */
#include "foilanalysis/QXDirect.h"
#include "project/ProjectEdit.h"

#include "widgets/ModuleHost.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include "core/WarningSink.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "graph/CCurve.h"
#include "graph/QGraph.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"
#include "widgets/LineCbBox.h"
#include "widgets/LineDelegate.h"
#include "xfoil/SolverPoint.h"
#include "xfoil/XFoil.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Looks texts up in the "QXDirect" translation context, so free functions and members share the
// same translations.
QString tr5(const char *text)
{
    return QCoreApplication::translate("QXDirect", text);
}

void setupPolarGraph(QGraph *graph, const char *name, int xVariable, int yVariable)
{
    graph->SetGraphName(QCoreApplication::translate("QXDirect", name));
    graph->SetXVariable(xVariable);
    graph->SetYVariable(yVariable);
    graph->SetXMin(0.0);
    graph->SetXMax(0.1);
    graph->SetYMin(-0.1);
    graph->SetYMax(0.1);
    graph->SetType(2);
    graph->SetBorderColor(QColor(200, 200, 200));
    graph->SetBorder(true);
    graph->SetBorderStyle(0);
    graph->SetBorderWidth(3);
    graph->SetMargin(50);
}

} // namespace

// The order of the steps matters. ConnectSignals needs the controls made by SetupLayout and the
// animation timer, since connecting a null sender only prints a warning and leaves the control
// dead. The solver is created before any slot that uses it can run.
QXDirect::QXDirect(ModuleHost *host, QWidget *parent)
    : QWidget(parent)
    , mainFrame(host)
{
    clientRect = QRect();
    pointDown = QPoint(0, 0);
    foilOffset = QPoint(0, 0);
    legendOffset = QPoint(0, 0);

    SetupLayout();
    xfoil = new XFoil;
    curveStyle = 0;
    curveWidth = 1;
    curveColor = QColor(0, 0, 0);
    animationTimer = new QTimer(this);
    animationTimer->setObjectName(QStringLiteral("animationTimer"));
    ConnectSignals();
    SetCurveParams(false);

    foilOffset = QPoint(0, 400);

    cpGraph = new QGraph;
    cpGraph->SetGraphName(tr5("Cp Graph"));
    cpGraph->SetXVariable(0);
    cpGraph->SetYVariable(0);
    cpGraph->SetXTitle(tr5("X"));
    cpGraph->SetYTitle(tr5("Cp"));
    // Pressure coefficients are by custom plotted upside down, with suction (negative Cp) at the
    // top.
    cpGraph->SetInverted(true);
    cpGraph->SetXMin(0.0);
    cpGraph->SetXMax(1.0);
    cpGraph->SetYMin(-0.1);
    cpGraph->SetYMax(0.1);
    cpGraph->SetMargin(50);
    cpGraph->SetBorderColor(QColor(200, 200, 200));
    cpGraph->SetBorder(true);
    cpGraph->SetBorderStyle(0);

    polarGraph = new QGraph;
    cmGraph = new QGraph;
    czGraph = new QGraph;
    trGraph = new QGraph;
    userPolarGraph = new QGraph;
    setupPolarGraph(polarGraph, "Polar Graph", 2, 1);
    setupPolarGraph(cmGraph, "Cm Graph", 0, 5);
    setupPolarGraph(czGraph, "Cz Graph", 0, 1);
    setupPolarGraph(trGraph, "Tr Graph", 6, 1);
    setupPolarGraph(userPolarGraph, "User Graph", 0, 10);
    for (QGraph *graph : {polarGraph, cmGraph, czGraph, trGraph, userPolarGraph}) SetGraphTitles(graph);

    SetDefaultLists();
}

// The graphs and the solver are created without a parent, so they are deleted here. The panel's
// widgets, the timer and the delegates belong to this widget and go with it.
QXDirect::~QXDirect()
{
    delete cpGraph;
    delete polarGraph;
    delete cmGraph;
    delete czGraph;
    delete trGraph;
    delete userPolarGraph;
    delete xfoil;
}

// Fills the first 12 rows with Reynolds numbers from 40000 to 3000000, Mach 0 and NCrit 9, and
// sets further rows to zero. nReynolds counts the filled rows, so it has to change together with
// the table of defaults.
void QXDirect::SetDefaultLists()
{
    static const double defaults[12] = {40000,  60000,  80000,  100000, 130000,  160000,
                                        200000, 250000, 300000, 500000, 1000000, 3000000};
    for (int i = 0; i < ReListSize; ++i) {
        reList[i] = i < 12 ? defaults[i] : 0.0;
        maList[i] = 0.0;
        ncList[i] = i < 12 ? 9.0 : 0.0;
    }
    nReynolds = 12;
}

// ---------------------------------------------------------------------------------------------
// Side panel

void QXDirect::SetupLayout()
{
    // The controls are created without a parent. They get one when their layouts are set, and from
    // then on Qt deletes them with the panel.
    auto *analysisBox = new QGroupBox(tr5("Analysis settings"));
    {
        auto *specLayout = new QHBoxLayout;
        alphaRadio = new QRadioButton(QString(QChar(0x03B1)));
        clRadio = new QRadioButton(tr5("Cl"));
        reRadio = new QRadioButton(tr5("Re"));
        specLayout->addWidget(alphaRadio);
        specLayout->addWidget(clRadio);
        specLayout->addWidget(reRadio);
        specLayout->addStretch(1);
        sequenceCheck = new QCheckBox(tr5("Sequence"));
        specLayout->addWidget(sequenceCheck);

        auto *rangeLayout = new QGridLayout;
        auto *startLabel = new QLabel(tr5("Start="));
        auto *endLabel = new QLabel(tr5("End="));
        auto *deltaLabel = new QLabel(QString(QChar(0x0394)) + "=");
        for (QLabel *label : {startLabel, endLabel, deltaLabel}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        startEdit = new FloatEdit;
        endEdit = new FloatEdit;
        deltaEdit = new FloatEdit;
        for (FloatEdit *edit : {startEdit, endEdit, deltaEdit}) {
            edit->setMinimumHeight(20);
            edit->setAlignment(Qt::AlignRight);
        }
        startUnitLabel = new QLabel(QString(QChar(0x00B0)));
        endUnitLabel = new QLabel(QString(QChar(0x00B0)));
        deltaUnitLabel = new QLabel(QString(QChar(0x00B0)));
        rangeLayout->addWidget(startLabel, 1, 1);
        rangeLayout->addWidget(endLabel, 2, 1);
        rangeLayout->addWidget(deltaLabel, 3, 1);
        rangeLayout->addWidget(startEdit, 1, 2);
        rangeLayout->addWidget(endEdit, 2, 2);
        rangeLayout->addWidget(deltaEdit, 3, 2);
        rangeLayout->addWidget(startUnitLabel, 1, 3);
        rangeLayout->addWidget(endUnitLabel, 2, 3);
        rangeLayout->addWidget(deltaUnitLabel, 3, 3);

        auto *checkLayout = new QHBoxLayout;
        viscousCheck = new QCheckBox(tr5("Viscous"));
        initBLCheck = new QCheckBox(tr5("Init BL"));
        checkLayout->addWidget(viscousCheck);
        checkLayout->addWidget(initBLCheck);

        storeOppCheck = new QCheckBox(tr5("Store Opp"));
        analyzeButton = new QPushButton(tr5("Analyze"));

        auto *layout = new QVBoxLayout;
        layout->addLayout(specLayout);
        layout->addLayout(rangeLayout);
        layout->addStretch(1);
        layout->addLayout(checkLayout);
        layout->addWidget(storeOppCheck);
        layout->addWidget(analyzeButton);
        analysisBox->setLayout(layout);
    }

    panelStack = new QStackedWidget;
    {
        auto *displayBox = new QGroupBox(tr5("Display"));
        showBLCheck = new QCheckBox(tr5("Show BL"));
        showPressureCheck = new QCheckBox(tr5("Show Pressure"));
        animateCheck = new QCheckBox(tr5("Animate"));
        animateSpeedSlider = new QSlider(Qt::Horizontal);
        animateSpeedSlider->setRange(0, 500);
        animateSpeedSlider->setSliderPosition(250);
        animateSpeedSlider->setTickInterval(25);
        animateSpeedSlider->setTickPosition(QSlider::TicksBelow);
        auto *displayLayout = new QVBoxLayout;
        displayLayout->addWidget(showBLCheck);
        displayLayout->addWidget(showPressureCheck);
        displayLayout->addWidget(animateCheck);
        displayLayout->addWidget(animateSpeedSlider);
        displayBox->setLayout(displayLayout);

        auto *propsBox = new QGroupBox(tr5("Polar properties"));
        polarPropsLabel = new QLabel;
        auto *propsLayout = new QVBoxLayout;
        propsLayout->addWidget(polarPropsLabel);
        propsBox->setLayout(propsLayout);

        // The order of the pages is fixed by UpdateControls, which selects them by index: 0 for
        // the display settings, 1 for the polar properties.
        panelStack->addWidget(displayBox);
        panelStack->addWidget(propsBox);
    }

    auto *curveBox = new QGroupBox(tr5("Graph Curve Settings"));
    {
        auto *showLayout = new QHBoxLayout;
        showCurveCheck = new QCheckBox(tr5("Curve"));
        showPointsCheck = new QCheckBox(tr5("Points"));
        showLayout->addWidget(showCurveCheck);
        showLayout->addWidget(showPointsCheck);

        curveStyleBox = new LineCbBox;
        curveWidthBox = new LineCbBox;
        // The item text is only a filler. What counts is the number of rows, as OnCurveStyle and
        // OnCurveWidth receive the index of the chosen row, 0 to 4.
        for (int i = 0; i < 5; ++i) {
            curveStyleBox->addItem(tr5("item"));
            curveWidthBox->addItem(tr5("item"));
        }
        curveStyleDelegate = new LineDelegate(this);
        curveWidthDelegate = new LineDelegate(this);
        curveStyleBox->setItemDelegate(curveStyleDelegate);
        curveWidthBox->setItemDelegate(curveWidthDelegate);
        curveColorButton = new LineButton;

        auto *grid = new QGridLayout;
        auto *styleLabel = new QLabel(tr5("Style"));
        auto *widthLabel = new QLabel(tr5("Width"));
        auto *colorLabel = new QLabel(tr5("Color"));
        for (QLabel *label : {styleLabel, widthLabel, colorLabel}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(styleLabel, 1, 1);
        grid->addWidget(widthLabel, 2, 1);
        grid->addWidget(colorLabel, 3, 1);
        grid->addWidget(curveStyleBox, 1, 2);
        grid->addWidget(curveWidthBox, 2, 2);
        grid->addWidget(curveColorButton, 3, 2);
        grid->setColumnStretch(2, 5);

        auto *layout = new QVBoxLayout;
        layout->addLayout(showLayout);
        layout->addLayout(grid);
        curveBox->setLayout(layout);
    }

    auto *main = new QVBoxLayout;
    main->addStretch(1);
    main->addWidget(analysisBox);
    main->addStretch(1);
    main->addWidget(panelStack);
    main->addStretch(1);
    main->addWidget(curveBox);
    main->addStretch(1);
    setLayout(main);

    // The panel's controls are reached by name, as the user finds them by their labels.
    const std::pair<QWidget *, const char *> named[] = {
        {alphaRadio, "alphaRadio"},       {clRadio, "clRadio"},
        {reRadio, "reRadio"},             {sequenceCheck, "sequenceCheck"},
        {startEdit, "startEdit"},         {endEdit, "endEdit"},
        {deltaEdit, "deltaEdit"},         {viscousCheck, "viscousCheck"},
        {initBLCheck, "initBLCheck"},     {storeOppCheck, "storeOppCheck"},
        {analyzeButton, "analyzeButton"}, {panelStack, "panelStack"},
        {showBLCheck, "showBLCheck"},     {showPressureCheck, "showPressureCheck"},
        {animateCheck, "animateCheck"},   {animateSpeedSlider, "animateSpeedSlider"},
        {polarPropsLabel, "polarPropsLabel"}, {showCurveCheck, "showCurveCheck"},
        {showPointsCheck, "showPointsCheck"}, {curveStyleBox, "curveStyleBox"},
        {curveWidthBox, "curveWidthBox"}, {curveColorButton, "curveColorButton"},
        {startUnitLabel, "startUnitLabel"}, {endUnitLabel, "endUnitLabel"},
        {deltaUnitLabel, "deltaUnitLabel"}};
    // These names work as identifiers for lookups such as findChild. Changing one still compiles,
    // but a lookup by the old name then returns null.
    for (const auto &[widget, name] : named) widget->setObjectName(QLatin1String(name));
}

// The check boxes and radio buttons are connected by clicked, the combo boxes by activated and the
// slider by sliderMoved. These signals report user actions and are not sent by setChecked or
// setCurrentIndex, so UpdateAnalysisBox and UpdateControls can refresh the controls without
// running the slots. Switching to toggled or currentIndexChanged would lose that.
void QXDirect::ConnectSignals()
{
    connect(alphaRadio, &QRadioButton::clicked, this, &QXDirect::OnSpec);
    connect(clRadio, &QRadioButton::clicked, this, &QXDirect::OnSpec);
    connect(reRadio, &QRadioButton::clicked, this, &QXDirect::OnSpec);
    connect(analyzeButton, &QPushButton::clicked, this, &QXDirect::OnAnalyze);
    connect(startEdit, &FloatEdit::editingFinished, this, &QXDirect::OnInputChanged);
    connect(endEdit, &FloatEdit::editingFinished, this, &QXDirect::OnInputChanged);
    connect(deltaEdit, &FloatEdit::editingFinished, this, &QXDirect::OnInputChanged);
    connect(curveStyleBox, QOverload<int>::of(&QComboBox::activated), this, &QXDirect::OnCurveStyle);
    connect(curveWidthBox, QOverload<int>::of(&QComboBox::activated), this, &QXDirect::OnCurveWidth);
    connect(curveColorButton, &QPushButton::clicked, this, &QXDirect::OnCurveColor);
    connect(sequenceCheck, &QCheckBox::clicked, this, &QXDirect::OnSequence);
    connect(viscousCheck, &QCheckBox::clicked, this, &QXDirect::OnViscous);
    connect(initBLCheck, &QCheckBox::clicked, this, &QXDirect::OnInitBL);
    connect(showBLCheck, &QCheckBox::clicked, this, &QXDirect::OnShowBL);
    connect(showPressureCheck, &QCheckBox::clicked, this, &QXDirect::OnShowPressure);
    connect(storeOppCheck, &QCheckBox::clicked, this, &QXDirect::OnStoreOpp);
    connect(showPointsCheck, &QCheckBox::clicked, this, &QXDirect::OnShowPoints);
    connect(showCurveCheck, &QCheckBox::clicked, this, &QXDirect::OnShowCurve);
    connect(animateCheck, &QCheckBox::clicked, this, &QXDirect::OnAnimate);
    connect(animateSpeedSlider, &QSlider::sliderMoved, this, &QXDirect::OnAnimateSpeed);
    connect(animationTimer, &QTimer::timeout, this, &QXDirect::OnAnimateSingle);
}

// update() only schedules a repaint, and Qt merges several requests into one, so calling this
// repeatedly costs little. Without a drawing widget it does nothing.
void QXDirect::UpdateView()
{
    if (twoDWidget) twoDWidget->update();
}

// Lets a caller change several display settings through the base-class part of this object,
// followed by a single repaint. The function must not be empty, as calling an empty std::function
// throws.
void QXDirect::EditDisplay(const std::function<void(XDirectDisplay &)> &change)
{
    change(*this);
    UpdateView();
}

// The counterpart of EditDisplay for the analysis inputs. The controls are refreshed afterwards;
// otherwise the next ReadAnalysisInputs would overwrite the change with the old contents of the
// fields.
void QXDirect::EditInputs(const std::function<void(XDirectInputs &)> &change)
{
    change(*this);
    UpdateAnalysisBox();
}

void QXDirect::SetAnimation(int position, bool forward)
{
    animatePos = position;
    animateForward = forward;
}

void QXDirect::OnResetGraphLegend()
{
    PlaceLegend();
    UpdateView();
}

void QXDirect::OnSpec()
{
    if (alphaRadio->isChecked()) alphaSpec = true;
    else if (clRadio->isChecked() || reRadio->isChecked()) alphaSpec = false;
}

// The member is set first, because SetOpPointSequence writes the check box back from it and
// enables the end and step fields accordingly.
void QXDirect::OnSequence()
{
    sequence = sequenceCheck->isChecked();
    SetOpPointSequence();
}

void QXDirect::OnViscous() { viscousAnalysis = viscousCheck->isChecked(); }
void QXDirect::OnStoreOpp() { storeOpp = storeOppCheck->isChecked(); }

// Checking the box clears both solver flags, so the next run sets up its boundary layer and
// station mapping afresh. Clearing it marks the boundary layer as initialized, so the run goes on
// from the one the solver holds.
void QXDirect::OnInitBL()
{
    if (!xfoil) return;
    if (initBLCheck->isChecked()) {
        xfoil->blInitialized = false;
        xfoil->stationsMapped = false;
    } else {
        xfoil->blInitialized = true;
    }
}

void QXDirect::OnInputChanged() { ReadAnalysisInputs(); }

// The same three fields serve three ranges, and the polar's type comes before the radio buttons in
// choosing the target. A start of 50000 goes to reynoldsMin for a FixedAngle polar; for other
// types a start of 2 goes to alphaMin or clMin, depending on alphaSpec. The other ranges keep
// their values. Without a current polar nothing is read.
void QXDirect::ReadAnalysisInputs()
{
    if (!curPolar) return;
    if (alphaRadio->isChecked()) alphaSpec = true;
    else if (clRadio->isChecked() || reRadio->isChecked()) alphaSpec = false;

    const double start = startEdit->Value(), end = endEdit->Value(), delta = deltaEdit->Value();
    if (curPolar->polarType == Polar::FixedAngle) {
        reynoldsMin = start;
        reynoldsMax = end;
        reynolsDelta = delta;
    } else if (alphaSpec) {
        alphaMin = start;
        alphaMax = end;
        alphaDelta = delta;
    } else {
        clMin = start;
        clMax = end;
        clDelta = delta;
    }
    sequence = sequenceCheck->isChecked();
    initBL = initBLCheck->isChecked();
    viscousAnalysis = viscousCheck->isChecked();
    storeOpp = storeOppCheck->isChecked();
}

// Enables the inputs that make sense for the current polar and loads the matching range into the
// three fields. Without a polar everything is disabled and the method returns before it reads the
// polar's type; the fields then keep their old text. A single point needs only the start value, so
// the end and step fields are open only in a sequence.
void QXDirect::SetOpPointSequence()
{
    const bool hasPolar = curPolar != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{sequenceCheck, startEdit, analyzeButton, viscousCheck,
                                                        initBLCheck, storeOppCheck})
        w->setEnabled(hasPolar);

    if (sequence && hasPolar) {
        sequenceCheck->setChecked(true);
        endEdit->setEnabled(true);
        deltaEdit->setEnabled(true);
    } else {
        if (hasPolar) sequenceCheck->setChecked(false);
        endEdit->setEnabled(false);
        deltaEdit->setEnabled(false);
    }

    if (!hasPolar) {
        alphaRadio->setEnabled(false);
        clRadio->setEnabled(false);
        reRadio->setEnabled(false);
        return;
    }

    if (curPolar->polarType == Polar::FixedAngle) {
        reRadio->setChecked(true);
        reRadio->setEnabled(true);
        alphaSpec = true;
        startEdit->SetValue(reynoldsMin);
        endEdit->SetValue(reynoldsMax);
        deltaEdit->SetValue(reynolsDelta);
        alphaRadio->setEnabled(false);
        clRadio->setEnabled(false);
    } else {
        // The Re button can still be checked from a FixedAngle polar selected before. It has no
        // meaning for the other types, so the choice falls back to alpha.
        if (reRadio->isChecked()) {
            alphaRadio->setChecked(true);
            alphaSpec = true;
        }
        if (alphaSpec) {
            startEdit->SetValue(alphaMin);
            endEdit->SetValue(alphaMax);
            deltaEdit->SetValue(alphaDelta);
        } else {
            startEdit->SetValue(clMin);
            endEdit->SetValue(clMax);
            deltaEdit->SetValue(clDelta);
        }
        alphaRadio->setEnabled(true);
        clRadio->setEnabled(true);
        reRadio->setEnabled(false);
    }
}

// Writes the settings into the controls and is the method to call after changing them in code. The
// radio buttons are set before SetOpPointSequence, which looks at the Re button and then loads the
// fields.
void QXDirect::UpdateAnalysisBox()
{
    viscousCheck->setChecked(viscousAnalysis);
    initBLCheck->setChecked(initBL);
    storeOppCheck->setChecked(storeOpp);
    showPressureCheck->setChecked(pressure);
    showBLCheck->setChecked(boundaryLayer);

    if (curPolar && curPolar->polarType == Polar::FixedAngle) {
        reRadio->setChecked(true);
        reRadio->setEnabled(true);
        // Reynolds numbers are shown without decimals, alpha and Cl with two. The precision is set
        // before SetOpPointSequence writes the values.
        for (FloatEdit *edit : {startEdit, endEdit, deltaEdit}) edit->SetPrecision(0);
    } else {
        if (curPolar)
            for (FloatEdit *edit : {startEdit, endEdit, deltaEdit}) edit->SetPrecision(2);
        if (alphaSpec) alphaRadio->setChecked(true);
        else clRadio->setChecked(true);
        reRadio->setEnabled(false);
    }
    SetOpPointSequence();
    UpdateCurveBox();
}

// Brings the side panel, menus, actions and toolbar buttons in line with the view and the current
// foil, polar and point. It only reads the state, so it can be called after any change.
void QXDirect::UpdateControls()
{
    panelStack->setCurrentIndex(polarView ? 1 : 0);
    if (curPolar) {
        QString text;
        curPolar->PropertiesText(text, false);
        polarPropsLabel->setText(text);
    } else {
        polarPropsLabel->clear();
    }

    const bool oppView = !polarView;
    // The display controls need both the operating-point view and a current point; in the polar
    // view their page is hidden as well.
    const bool oppShown = oppView && curOpp;
    showPressureCheck->setEnabled(oppShown);
    showBLCheck->setEnabled(oppShown);
    animateCheck->setEnabled(oppShown);
    animateSpeedSlider->setEnabled(oppShown);

    if (!xdOpPointsAct) return; // no actions without a window

    // Single actions may be null even when the window has set up the others, so the helpers skip
    // those.
    auto check = [](QAction *a, bool on) {
        if (a) a->setChecked(on);
    };
    auto enable = [](QAction *a, bool on) {
        if (a) a->setEnabled(on);
    };
    check(xdOpPointsAct, oppView);
    check(xdPolarsAct, polarView);
    if (xdOppViewBtn) xdOppViewBtn->setChecked(oppView);
    if (xdPolarViewBtn) xdPolarViewBtn->setChecked(polarView);
    check(xdShowPanelsAct, showPanels);
    check(xdShowNeutralLineAct, neutralLine);
    check(xdShowInviscidAct, showInviscid);
    check(xdCurOppOnlyAct, curOppOnly);
    check(xdCpVarAct, cpGraph->GetYVariable() == 0);
    check(xdQVarAct, cpGraph->GetYVariable() == 1);
    // plrGraph counts from 1 and the actions from 0: with plrView 1 and plrGraph 3, only
    // xdSinglePolarGraphAct[2] is checked.
    for (int i = 0; i < 5; ++i) check(xdSinglePolarGraphAct[i], plrView == 1 && plrGraph == i + 1);
    check(xdTwoPolarGraphsAct, plrView == 2);
    check(xdAllPolarGraphsAct, plrView == 0);
    // The position in this array is the meaning of xfoilVar, counted from 1: xfoilVar 4 checks
    // xdRtLPlotAct. Reordering the entries would tick the wrong menu item. None is checked unless
    // the Cp graph's Y variable is 2.
    QAction *blActs[10] = {xdCtPlotAct, xdDbPlotAct, xdDtPlotAct, xdRtLPlotAct, xdRtPlotAct,
                           xdNPlotAct,  xdCdPlotAct, xdCfPlotAct, xdUePlotAct,  xdHPlotAct};
    for (int i = 0; i < 10; ++i)
        check(blActs[i], oppView && cpGraph->GetYVariable() == 2 && xfoilVar == i + 1);

    const bool hasFoil = CurFoil() != nullptr;
    if (xdCurFoilMenu) xdCurFoilMenu->setEnabled(hasFoil);
    for (QAction *a : {xdRenameCurFoilAct, xdDuplicateFoilAct, xdDeleteCurFoilAct, xdExportCurFoilAct,
                       xdCurFoilStyleAct, xdDefinePolarAct, xdBatchAct, xdDeleteFoilOppsAct,
                       xdDeleteFoilPolarsAct, xdDerotateAct, xdNormalizeAct, xdRefineLocalAct,
                       xdRefineGlobalAct, xdEditCoordsAct, xdScaleFoilAct, xdSetLERadiusAct,
                       xdSetTEGapAct, xdSetFlapAct, xdInterpolateAct})
        enable(a, hasFoil);

    const bool hasPolar = curPolar != nullptr;
    if (xdCurPolarMenu) xdCurPolarMenu->setEnabled(hasPolar);
    for (QAction *a : {xdEditCurPolarAct, xdDeleteCurPolarAct, xdExportCurPolarAct, xdHidePolarOppsAct,
                       xdShowPolarOppsAct, xdDeletePolarOppsAct})
        enable(a, hasPolar);

    const bool hasOpp = curOpp != nullptr;
    if (xdCurOppMenu) xdCurOppMenu->setEnabled(hasOpp);
    if (xdOppCtxCurOppMenu) xdOppCtxCurOppMenu->setEnabled(hasOpp);
    enable(xdDeleteCurOppAct, hasOpp);
    enable(xdExportCurOppAct, hasOpp);
}

// ---------------------------------------------------------------------------------------------
// Current objects

void QXDirect::CopyToBufferFoil()
{
    // Without a current foil, or with an unnamed one, the buffer foil keeps its former contents.
    Foil *foil = CurFoil();
    if (foil && !foil->name.isEmpty()) bufferFoil.CopyFrom(*foil);
}

// A polar is identified by foil name and polar name together, since polars of different foils may
// share a name. The comparison is case-sensitive.
Polar *QXDirect::findPolar(const QString &foilName, const QString &polarName) const
{
    for (Polar *polar : polars())
        if (polar->foilName == foilName && polar->polarName == polarName) return polar;
    return nullptr;
}

// Searches the points of the current foil and polar by Reynolds number for a FixedAngle polar and
// by alpha otherwise. The tolerances absorb rounding: 2.0005 finds a point at alpha 2, 2.002 does
// not. The first match wins, and a NaN or infinite value finds nothing.
OpPoint *QXDirect::findOpp(double value) const
{
    const Foil *foil = CurFoil();
    if (!foil || !curPolar || !std::isfinite(value)) return nullptr;
    const bool byRe = curPolar->polarType == Polar::FixedAngle;
    for (OpPoint *opp : opps()) {
        if (opp->foilName != foil->name || opp->polarName != curPolar->polarName) continue;
        if (byRe ? std::fabs(opp->reynolds - value) < 0.1 : std::fabs(opp->alpha - value) < 0.001) return opp;
    }
    return nullptr;
}

// The host's project comes first; m_ownProject serves only when the host has none. The result can
// still be null, so callers have to check it.
Project *QXDirect::project() const
{
    Project *hosts = ProjectOf(mainFrame);
    return hosts ? hosts : m_ownProject;
}

namespace {
// The accessors below return references, so the empty list they give without a project has to
// outlive the call. One static list per type does that.
template <class T> const QList<T *> &noObjects()
{
    static const QList<T *> none;
    return none;
}
} // namespace

void QXDirect::BuildCurves()
{
    if (polarView) BuildPolarCurves();
    else BuildOppCurves();
}

// Like polars() and opps(), this returns the project's live list, not a copy. Code that adds or
// deletes objects while looping over it would invalidate the loop's iterators.
const QList<Foil *> &QXDirect::foils() const
{
    const Project *p = project();
    return p ? p->foils() : noObjects<Foil>();
}

const QList<Polar *> &QXDirect::polars() const
{
    const Project *p = project();
    return p ? p->polars() : noObjects<Polar>();
}

const QList<OpPoint *> &QXDirect::opps() const
{
    const Project *p = project();
    return p ? p->opps() : noObjects<OpPoint>();
}

// Makes the foil current, or the first of the project when given null, and loads it into the
// solver. The return value can differ from the argument: it is null when the project is empty or
// the solver refuses the foil.
Foil *QXDirect::SelectFoil(Foil *foil)
{
    // The animation stops first, so its final refresh still works on the old foil and its points.
    StopAnimation();
    if (!foil && !foils().isEmpty()) foil = foils().first();
    SetCurFoil(foil);

    if (!foil) {
        curPolar = nullptr;
        curOpp = nullptr;
    } else if (!xfoil->LoadFoil(foil)) {
        // The foil stays in the project: the user may repanel or delete it. Only its analysis is
        // impossible, and the user learns why.
        QString reason;
        if (foil->n < 3) reason = tr5("it has fewer than 3 points");
        else if (foil->n > XFoil::MaxCopyPoints) reason = tr5("it has %1 points, and the solver accepts at most %2").arg(foil->n).arg(XFoil::MaxCopyPoints);
        else reason = tr5("its contour could not be prepared");
        WarningSink::warn(tr5("Warning"), tr5("The foil %1 cannot be analysed: %2.\nIt has been kept in the project.")
                                                .arg(foil->name, reason));
        // A foil the solver refused must not stay current, or later steps would analyse the
        // contour of another foil. Polar and point are dropped with it.
        SetCurFoil(nullptr);
        curPolar = nullptr;
        curOpp = nullptr;
    }

    CopyToBufferFoil();
    SelectPolar(nullptr);
    // A foil without a polar builds no curves: it is laid out here, under the axis as it is.
    if (!polarView) SetFoilScale();
    return CurFoil();
}

// Given a polar, selects it; given null, keeps the current one or takes the foil's first. Returns
// null when there is no usable foil or no matching polar; the panel is refreshed in those cases
// too, which disables its inputs.
Polar *QXDirect::SelectPolar(Polar *polar)
{
    StopAnimation();
    Foil *foil = CurFoil();
    if (!foil || foil->name.isEmpty()) {
        curPolar = nullptr;
        curOpp = nullptr;
        UpdateAnalysisBox();
        return nullptr;
    }

    bool found = true;
    if (polar) {
        curPolar = polar;
    } else if (!curPolar) {
        for (Polar *p : polars())
            if (p->foilName == foil->name) {
                curPolar = p;
                break;
            }
        if (!curPolar) {
            curOpp = nullptr;
            found = false;
        }
    }

    if (found) {
        // After a change of foil, curPolar still belongs to the previous one. The new foil's polar
        // of the same name replaces it, so a user comparing foils stays on the same conditions; if
        // there is none, no polar is current.
        if (curPolar->foilName != foil->name) {
            curPolar = findPolar(foil->name, curPolar->polarName);
            if (!curPolar) curOpp = nullptr;
        }
        initBL = true;
        initBLCheck->setChecked(true);
    }

    // The solver takes over the polar's settings before anything can start an analysis for it.
    // initBL was set above, so a boundary layer from another polar is not carried on.
    if (curPolar) xfoil->SetupFromPolar(curPolar);
    if (polarView) BuildPolarCurves();
    UpdateAnalysisBox();
    SelectOpPoint(OppFromCombo);
    return curPolar;
}

// An empty name takes the polar from the window's polar box. If the box gives no entry or the foil
// has no such polar, polar and point are both cleared and the panel is not refreshed here.
Polar *QXDirect::SelectPolarByName(const QString &name)
{
    Foil *foil = CurFoil();
    if (!foil) return nullptr;
    QString polarName = name;
    if (polarName.isEmpty()) {
        double key = 0.0;
        if (!mainFrame || !mainFrame->ListedEntry(ModuleHost::ListBox::Polars, -1, polarName, key)) {
            curPolar = nullptr;
            curOpp = nullptr;
            return nullptr;
        }
    }
    curPolar = findPolar(foil->name, polarName);
    if (!curPolar) {
        curOpp = nullptr;
        return nullptr;
    }
    xfoil->SetupFromPolar(curPolar);
    initBL = true;
    initBLCheck->setChecked(true);

    if (curOpp && (curOpp->foilName != foil->name || curOpp->polarName != curPolar->polarName)) {
        // Alpha is saved before curOpp is cleared, so the new polar can show the same angle: a
        // point at 3 degrees leads to the new polar's point within 0.0001 of 3. Without such a
        // point, curOpp stays null and SelectOpPoint turns to the window's box.
        const double oldAlpha = curOpp->alpha;
        curOpp = nullptr;
        for (OpPoint *opp : opps())
            if (opp->foilName == foil->name && opp->polarName == curPolar->polarName &&
                std::fabs(opp->alpha - oldAlpha) < 0.0001) {
                curOpp = opp;
                break;
            }
    }
    UpdateAnalysisBox();
    SelectOpPoint(OppFromCombo);
    return curPolar;
}

// Makes an operating point current and rebuilds what depends on it. The value is an alpha, or a
// Reynolds number for a FixedAngle polar. Without a foil or polar it returns null before building
// curves, which is why SelectFoil scales the foil itself.
OpPoint *QXDirect::SelectOpPoint(double value)
{
    Foil *foil = CurFoil();
    if (!foil || !curPolar) return nullptr;

    // Values below OppFromComboLimit stand for no angle or Reynolds number but ask for the default
    // choice: a current point of this foil is kept, otherwise the text in the window's point box
    // is converted and looked up. Text that is not a number selects nothing.
    if (value < OppFromComboLimit) {
        if (!(curOpp && curOpp->foilName == foil->name)) {
            QString text;
            double key = 0.0;
            if (!mainFrame || !mainFrame->ListedEntry(ModuleHost::ListBox::OpPoints, -1, text, key)) {
                curOpp = nullptr;
            } else {
                bool ok = false;
                const double x = text.trimmed().toDouble(&ok);
                curOpp = ok ? findOpp(x) : nullptr;
            }
        }
    } else {
        // The point box follows the selection.
        curOpp = findOpp(value);
    }

    // Polar curves depend on the current point only while it is highlighted, so otherwise they are
    // not rebuilt.
    if (!polarView) BuildOppCurves();
    else if (highlightOpp) BuildPolarCurves();
    UpdateCurveBox();
    return curOpp;
}

// Returns at once when no animation runs, so the selection methods can call it every time.
// Unchecking the box in code does not send clicked, so OnAnimate is not run by it.
void QXDirect::StopAnimation()
{
    if (!animating) return;
    animationTimer->stop();
    animating = false;
    animateCheck->setChecked(false);
    SelectOpPoint(OppFromCombo);
}

// ---------------------------------------------------------------------------------------------
// Operating-point storage

OpPoint *QXDirect::AddOpPoint(Polar *polar, bool store)
{
    // Null stands for the current polar. The method builds a point from the solver's state, adds
    // its values to the polar if SolverPoint::EntersPolar agrees, and keeps the point itself only
    // when store is true. A null result therefore does not mean that the polar is unchanged.
    if (!polar) polar = curPolar;
    if (!polar || !xfoil) return nullptr;
    OpPoint *opp = SolverPoint::Make(*xfoil, *polar, foilNamed(polar->foilName));
    if (!opp) return nullptr;
    opp->color = mainFrame ? mainFrame->GetUnusedColor(2) : unusedOppColor();
    // The polar gets its values before the point is inserted or deleted, because opp may no longer
    // exist after that.
    if (SolverPoint::EntersPolar(*opp, *polar)) EditIn(project(), polar, [opp](Polar &p) { p.AddOpPoint(*opp); });

    OpPoint *result = nullptr;
    if (store) {
        // The polar is the caller's, so it is normally in the list; a point that cannot be
        // inserted is deleted there and must not be used afterwards.
        result = InsertOpPoint(opp) ? opp : nullptr;
    } else {
        delete opp;
    }

    // Set before the refresh, as SelectOpPoint can keep a current point of this foil. Without
    // storing it becomes null, so no pointer to the deleted point remains.
    curOpp = result;
    if (polarView) BuildPolarCurves();
    else SelectOpPoint(-10000000000.0);
    return result;
}

// Takes ownership of the point whatever the outcome: on true it belongs to the project, on false
// it has been deleted and the caller must not touch it. The colour and names have to be set
// beforehand.
bool QXDirect::InsertOpPoint(OpPoint *opp)
{
    if (!opp) return false;
    Project *project = this->project();
    if (!project) {
        delete opp;
        return false;
    }
    // The point box is filled once the current point has moved to the replacing one.
    ModuleHost::BoxBatch boxBatch(mainFrame);
    const OpPoint *replaced = nullptr;
    if (!project->InsertOpPoint(opp, &replaced)) return false;
    // The new point may take the place of an equivalent one. If that was the current point, curOpp
    // moves on to the new one; replaced is only compared here, not read, since its object may be
    // gone.
    if (replaced && replaced == curOpp) curOpp = opp;
    return true;
}

// Tries the current foil before the list and returns null for an unknown name.
const Foil *QXDirect::foilNamed(const QString &name) const
{
    const Foil *current = CurFoil();
    if (current && current->name == name) return current;
    for (const Foil *f : foils())
        if (f->name == name) return f;
    return nullptr;
}

// Returns the first colour of the window's list that no operating point uses. With no window, or
// with every colour taken, it picks a random one, which may by chance equal a used colour.
QColor QXDirect::unusedOppColor() const
{
    const QList<QColor> colors = mainFrame ? mainFrame->colorList : QList<QColor>();
    for (const QColor &c : colors) {
        bool used = false;
        for (const OpPoint *opp : opps())
            if (opp->color == c) {
                used = true;
                break;
            }
        if (!used) return c;
    }
    return QColor::fromRgb(QRandomGenerator::global()->bounded(256), QRandomGenerator::global()->bounded(256),
                           QRandomGenerator::global()->bounded(256));
}

QWidget *QXDirect::dialogParent() const { return mainFrame ? mainFrame->Window() : nullptr; }
