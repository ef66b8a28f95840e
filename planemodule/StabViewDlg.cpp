/*
 * Runs the tool window that steers the stability view: direction, type of time response, mode,
 * curves and animation. The settings, graphs and selection belong to QVentrix; RefreshControls
 * copies its state into the widgets, and handlers such as OnReadData and OnResponseType send
 * changes back through SetResponse. A choice of mode passes through SelectMode, which derives the
 * norms and phases that OnAnimateRestart then uses. Time curves sit at the same index in each
 * graph of TimeRespGraph and in the combo box, while pCurve points into the first graph, so curves
 * must be added and removed in all of them together.
 */
#include "planemodule/StabViewDlg.h"
#include "widgets/DialogPlacement.h"

#include "core/Units.h"
#include "graph/CCurve.h"
#include "graph/QGraph.h"
#include "plane/StabilityResponse.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "widgets/FloatEdit.h"
#include "widgets/FloatEditDelegate.h"
#include "widgets/ModuleHost.h"
#include "widgets/NewNameDlg.h"

#include <QComboBox>
#include <QDial>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString Degree = QString::fromUtf8("°");
}

StabViewDlg::StabViewDlg(ModuleHost *host, QWidget *parent, QVentrix *module)
    : QWidget(parent)
    , mainFrame(host)
    , ventrix(module)
{
    setWindowTitle(tr("Stability View Params"));
    // Qt::Tool makes this a window of its own although it has a parent, which still owns it.
    setWindowFlags(Qt::Tool);
    // The default times are one second apart, starting at 0, so the table begins with an
    // increasing time column.
    for (int i = 0; i < ForcedRows; ++i) ForcedTime[i] = i;
    // OnRenameCurve asks for a name through this function. It fills name and returns true only on
    // acceptance; after a cancel name is untouched and the dialog's position is not stored.
    askCurveName = [this](const QString &start, QString &name) {
        NewNameDlg dlg(this);
        if (mainFrame) DialogPlacement::Restore(&dlg, mainFrame->dlgPos);
        dlg.startName = start;
        dlg.InitDialog();
        const bool ok = dlg.exec() == QDialog::Accepted;
        if (ok) {
            if (mainFrame) mainFrame->dlgPos = DialogPlacement::Position(&dlg);
            name = dlg.newName;
        }
        return ok;
    };
    // The order matters: ConnectSignals uses the widgets that BuildLayout creates, and creates the
    // table's model itself.
    BuildLayout();
    ConnectSignals();
}

// Widgets are created without a parent and get one when their layout is set on a box, so Qt's
// object tree frees them. The order of pages in the three stacks is a contract with
// RefreshControls, which picks them by number.
void StabViewDlg::BuildLayout()
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto *mainLayout = new QVBoxLayout;

    auto *directionBox = new QGroupBox(tr("Stability direction"));
    auto *directionLayout = new QHBoxLayout;
    pLongitudinalRadio = new QRadioButton(tr("Longitudinal"));
    pLateralRadio = new QRadioButton(tr("Lateral"));
    directionLayout->addStretch();
    directionLayout->addWidget(pLongitudinalRadio);
    directionLayout->addStretch();
    directionLayout->addWidget(pLateralRadio);
    directionLayout->addStretch();
    directionBox->setLayout(directionLayout);
    mainLayout->addWidget(directionBox);

    pViewStack = new QStackedWidget;

    // Page 0: time responses.
    auto *timeBox = new QGroupBox(tr("Time Graph Params"));
    auto *timeLayout = new QVBoxLayout;
    // Radio buttons exclude each other among children of one parent. These three end up in timeBox
    // and the four mode buttons in modalBox, so choosing a mode does not clear the type of
    // response.
    pInitCondRadio = new QRadioButton(tr("Initial Conditions Response"));
    pForcedRadio = new QRadioButton(tr("Forced Response"));
    pModalRadio = new QRadioButton(tr("Modal Response"));
    pInitCondRadio->setToolTip(tr("Display the time response for specific initial conditions"));
    pForcedRadio->setToolTip(tr("Display the time response for a given control actuation in the form of a "
                                "user-specified function of time"));
    pModalRadio->setToolTip(tr("Display the time response on a specific mode with normalized amplitude and "
                               "random initial phase"));
    timeLayout->addWidget(pInitCondRadio);
    timeLayout->addWidget(pForcedRadio);
    timeLayout->addWidget(pModalRadio);

    pResponseStack = new QStackedWidget;
    auto *initBox = new QGroupBox(tr("Initial conditions"));
    auto *initLayout = new QVBoxLayout;
    auto *initGrid = new QGridLayout;
    // These texts last only until RefreshControls writes the labels and units that suit the
    // direction and the user's speed unit.
    const char *labels[3] = {"u0__", "w0__", "q0__"}, *units[3] = {"m/s", "m/s", "rad/s"};
    const double values[3] = {0.0, 0.0, 1.0};
    for (int i = 0; i < 3; ++i) {
        pInitLabel[i] = new QLabel(labels[i]);
        pInitLabel[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pInitEdit[i] = new FloatEdit(values[i], 3);
        pInitEdit[i]->SetValue(values[i]);
        pInitUnitLabel[i] = new QLabel(units[i]);
        pInitUnitLabel[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        initGrid->addWidget(pInitLabel[i], i, 0);
        initGrid->addWidget(pInitEdit[i], i, 1);
        initGrid->addWidget(pInitUnitLabel[i], i, 2);
    }
    initLayout->addLayout(initGrid);
    initLayout->addStretch();
    initBox->setLayout(initLayout);

    auto *forcedBox = new QGroupBox(tr("Forced Response"));
    auto *forcedLayout = new QVBoxLayout;
    pForcedTable = new QTableView;
    pForcedTable->setToolTip(tr("Enter the function of the control vs. time"));
    pForcedTable->setMinimumHeight(150);
    pForcedTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pForcedTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    forcedLayout->addWidget(new QLabel(tr("Control function")));
    forcedLayout->addWidget(pForcedTable);
    forcedLayout->addStretch();
    forcedBox->setLayout(forcedLayout);

    auto *modalBox = new QGroupBox(tr("Modal response"));
    auto *modalLayout = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        pTimeModeRadio[i] = new QRadioButton(tr("Mode %1").arg(i + 1));
        modalLayout->addWidget(pTimeModeRadio[i]);
    }
    modalLayout->addStretch();
    pModePropsLabel = new QLabel(tr("Mode Properties"));
    pModePropsLabel->setTextFormat(Qt::RichText);
    modalLayout->addWidget(pModePropsLabel);
    modalBox->setLayout(modalLayout);

    // The page numbers follow StabCurveType: 0 for initial conditions, 1 for the forced response,
    // 2 for the modal one.
    pResponseStack->addWidget(initBox);
    pResponseStack->addWidget(forcedBox);
    pResponseStack->addWidget(modalBox);
    timeLayout->addWidget(pResponseStack);

    auto *curveBox = new QGroupBox(tr("Curve Settings"));
    auto *curveLayout = new QVBoxLayout;
    auto *rangeGrid = new QGridLayout;
    pDeltatEdit = new FloatEdit(0.01, 3);
    pDeltatEdit->SetValue(0.01);
    pDeltatEdit->setToolTip(tr("Define the time step for the resolution of the differential equations"));
    pTotalTimeEdit = new FloatEdit(5.0, 3);
    pTotalTimeEdit->SetValue(5.0);
    pTotalTimeEdit->setToolTip(tr("Define the total time range for the graphs"));
    rangeGrid->addWidget(new QLabel("dt="), 0, 0, Qt::AlignRight);
    rangeGrid->addWidget(pDeltatEdit, 0, 1);
    rangeGrid->addWidget(new QLabel("s"), 0, 2);
    rangeGrid->addWidget(new QLabel(tr("Total Time") + "="), 1, 0, Qt::AlignRight);
    rangeGrid->addWidget(pTotalTimeEdit, 1, 1);
    rangeGrid->addWidget(new QLabel("s"), 1, 2);
    curveLayout->addLayout(rangeGrid);
    pCurveCombo = new QComboBox;
    curveLayout->addWidget(pCurveCombo);
    pAddCurveButton = new QPushButton(tr("Add"));
    pAddCurveButton->setToolTip(tr("Add a new curve to the graphs, using the current user-specified input"));
    pRecalcButton = new QPushButton(tr("Recalc."));
    pRecalcButton->setToolTip(tr("Re-calculate the currently selected curve with the user-specified input data"));
    pRenameCurveButton = new QPushButton(tr("Rename"));
    pRenameCurveButton->setToolTip(tr("Rename the currently selected curve"));
    pDeleteCurveButton = new QPushButton(tr("Delete"));
    pDeleteCurveButton->setToolTip(tr("Delete the currently selected curve"));
    auto *buttonGrid = new QGridLayout;
    buttonGrid->addWidget(pAddCurveButton, 0, 0);
    buttonGrid->addWidget(pRecalcButton, 0, 1);
    buttonGrid->addWidget(pRenameCurveButton, 1, 0);
    buttonGrid->addWidget(pDeleteCurveButton, 1, 1);
    curveLayout->addLayout(buttonGrid);
    curveBox->setLayout(curveLayout);
    timeLayout->addWidget(curveBox);
    timeLayout->addStretch(5);
    timeBox->setLayout(timeLayout);

    // Page 1: the operating point's modes.
    auto *modesBox = new QGroupBox(tr("Operating point modes"));
    auto *modesLayout = new QVBoxLayout;
    auto *selectionBox = new QGroupBox(tr("Mode Selection"));
    auto *selectionLayout = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        pOppModeRadio[i] = new QRadioButton(QString::number(i + 1));
        pOppModeRadio[i]->setToolTip(tr("Press Ctrl+H to highlight the mode on the root locus plot"));
        selectionLayout->addWidget(pOppModeRadio[i]);
    }
    selectionBox->setLayout(selectionLayout);
    modesLayout->addWidget(selectionBox);

    auto *propsBox = new QGroupBox(tr("Mode properties"));
    auto *propsGrid = new QGridLayout;
    pFreqEdit = new FloatEdit(0.0, 3);
    pFreq1Edit = new FloatEdit(0.0, 3);
    pDampingEdit = new FloatEdit(0.0, 3);
    const QString zeta = QString(QChar(0x03B6)) + " =";
    const QString rows[3][2] = {{"F =", "Hz"}, {"F1 =", "Hz"}, {zeta, ""}};
    FloatEdit *edits[3] = {pFreqEdit, pFreq1Edit, pDampingEdit};
    for (int i = 0; i < 3; ++i) {
        edits[i]->SetValue(0.0);
        // Display only: ShowModeProperties fills these fields from the selected mode.
        edits[i]->setEnabled(false);
        propsGrid->addWidget(new QLabel(rows[i][0]), i, 0, Qt::AlignRight);
        propsGrid->addWidget(edits[i], i, 1);
        // The damping ratio has no unit, so its row gets no third label.
        if (!rows[i][1].isEmpty()) propsGrid->addWidget(new QLabel(rows[i][1]), i, 2);
    }
    propsBox->setLayout(propsGrid);
    modesLayout->addWidget(propsBox);

    pModeStack = new QStackedWidget;
    auto *eigenBox = new QGroupBox(tr("Eigenvalues"));
    auto *eigenGrid = new QGridLayout;
    // The sample numbers here and in the eigenvector fields are replaced as soon as
    // ShowModeProperties runs.
    pEigenvalueEdit = new QLineEdit("2+4i");
    const char *vectorTexts[4] = {"3-7i", "4-6i", "2.76-1.8782i", "3.4567+9.2746i"};
    eigenGrid->addWidget(new QLabel(QString(QChar(0x03BB)) + "="), 0, 1, Qt::AlignRight);
    eigenGrid->addWidget(pEigenvalueEdit, 0, 2);
    for (int i = 0; i < 4; ++i) {
        pEigenvectorEdit[i] = new QLineEdit(vectorTexts[i]);
        eigenGrid->addWidget(new QLabel(QString("v%1=").arg(i + 1)), i + 1, 1, Qt::AlignRight);
        eigenGrid->addWidget(pEigenvectorEdit[i], i + 1, 2);
    }
    // The text needs 10 + 1 + 10 + 1 = 22 characters, so a width of 24 zeros leaves two to spare.
    for (QLineEdit *edit : {pEigenvalueEdit, pEigenvectorEdit[0], pEigenvectorEdit[1], pEigenvectorEdit[2],
                            pEigenvectorEdit[3]}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setEnabled(false);
        // Room for "%1+%2i" with two 10-wide parts.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(24, QChar('0'))));
    }
    eigenBox->setLayout(eigenGrid);

    auto *animationBox = new QGroupBox(tr("Animation"));
    auto *animationLayout = new QVBoxLayout;
    auto *stepLayout = new QHBoxLayout;
    pModeDtEdit = new FloatEdit(0.01, 3);
    pModeDtEdit->SetValue(0.01);
    stepLayout->addWidget(new QLabel(tr("Time Step =")));
    stepLayout->addWidget(pModeDtEdit);
    stepLayout->addWidget(new QLabel("s"));
    animationLayout->addLayout(stepLayout);
    auto *dialGrid = new QGridLayout;
    pSpeedDial = new QDial;
    // The upper limit is tied to the 400 in OnAnimate and OnAnimationSpeed, which pass 400 minus
    // the dial's value as the interval. A larger range would make that interval negative.
    pSpeedDial->setRange(0, 400);
    pSpeedDial->setValue(AnimationSpeed);
    pSpeedDial->setNotchesVisible(true);
    pSpeedDial->setSingleStep(20);
    pAmplitudeDial = new QDial;
    pAmplitudeDial->setRange(0, 1000);
    // The inverse of OnAnimationAmplitude: an amplitude of 1.0 sits at 500, and the end of the
    // dial at 1000 stands for 2.0. It is set before the signals are connected, so the handler does
    // not run during construction.
    pAmplitudeDial->setValue(int(500.0 * AnimationAmplitude));
    pAmplitudeDial->setNotchesVisible(true);
    pAmplitudeDial->setSingleStep(20);
    dialGrid->addWidget(pSpeedDial, 0, 0);
    dialGrid->addWidget(new QLabel(tr("Speed")), 1, 0, Qt::AlignCenter);
    dialGrid->addWidget(pAmplitudeDial, 0, 1);
    dialGrid->addWidget(new QLabel(tr("Amplitude")), 1, 1, Qt::AlignCenter);
    animationLayout->addLayout(dialGrid);
    pRestartButton = new QPushButton(tr("Restart"));
    pAnimateButton = new QPushButton(tr("Animate"));
    pAnimateButton->setCheckable(true);
    animationLayout->addWidget(pRestartButton);
    animationLayout->addWidget(pAnimateButton);
    animationBox->setLayout(animationLayout);

    // Page 0 serves the root locus view and page 1 the animated mode, as RefreshControls expects.
    pModeStack->addWidget(eigenBox);
    pModeStack->addWidget(animationBox);
    modesLayout->addWidget(pModeStack);
    modesLayout->addStretch();
    modesBox->setLayout(modesLayout);

    pViewStack->addWidget(timeBox);
    pViewStack->addWidget(modesBox);
    mainLayout->addWidget(pViewStack);
    setLayout(mainLayout);
}

// Connects the widgets to their handlers and sets up the forced response table. The buttons use
// clicked and the combo box uses activated, which Qt emits for user actions only, so
// RefreshControls and SelectMode can set states without calling the handlers back.
void StabViewDlg::ConnectSignals()
{
    for (int i = 0; i < 4; ++i) {
        connect(pOppModeRadio[i], &QRadioButton::clicked, this, &StabViewDlg::OnModeSelection);
        connect(pTimeModeRadio[i], &QRadioButton::clicked, this, &StabViewDlg::OnModeSelection);
    }
    connect(pDeltatEdit, &QLineEdit::editingFinished, this, &StabViewDlg::OnReadData);
    connect(pModeDtEdit, &QLineEdit::editingFinished, this, &StabViewDlg::OnReadData);
    for (QRadioButton *radio : {pInitCondRadio, pForcedRadio, pModalRadio})
        connect(radio, &QRadioButton::clicked, this, &StabViewDlg::OnResponseType);
    connect(pAddCurveButton, &QPushButton::clicked, this, &StabViewDlg::OnAddCurve);
    connect(pDeleteCurveButton, &QPushButton::clicked, this, &StabViewDlg::OnDeleteCurve);
    connect(pRenameCurveButton, &QPushButton::clicked, this, &StabViewDlg::OnRenameCurve);
    connect(pCurveCombo, QOverload<int>::of(&QComboBox::activated), this, &StabViewDlg::OnSelChangeCurve);
    connect(pRecalcButton, &QPushButton::clicked, this, &StabViewDlg::OnPlotStabilityGraph);
    // The direction buttons report straight to the module, which owns DynamicsMode; this window
    // only shows the outcome in RefreshControls.
    if (ventrix) {
        connect(pLongitudinalRadio, &QRadioButton::clicked, ventrix, &QVentrix::OnStabilityDirection);
        connect(pLateralRadio, &QRadioButton::clicked, ventrix, &QVentrix::OnStabilityDirection);
    }
    connect(pAnimateButton, &QPushButton::clicked, this, &StabViewDlg::OnAnimate);
    // Unlike clicked, valueChanged also fires when code moves the dial, so a later setValue on
    // either dial would run its handler.
    connect(pSpeedDial, &QDial::valueChanged, this, &StabViewDlg::OnAnimationSpeed);
    connect(pAmplitudeDial, &QDial::valueChanged, this, &StabViewDlg::OnAnimationAmplitude);
    connect(pRestartButton, &QPushButton::clicked, this, &StabViewDlg::OnAnimateRestart);

    // Model and delegate have this window as parent, since a view does not take ownership of
    // either.
    pForcedModel = new QStandardItemModel(ForcedRows, 2, this);
    pForcedModel->setHeaderData(0, Qt::Horizontal, tr("Time (s)"));
    pForcedModel->setHeaderData(1, Qt::Horizontal, tr("Angle ") + "(" + Degree + ")");
    pForcedTable->setWindowTitle(tr("Controls"));
    pForcedTable->setModel(pForcedModel);
    pForcedTable->setColumnWidth(0, 50);
    pForcedTable->setColumnWidth(1, 40);
    pForcedTable->horizontalHeader()->setStretchLastSection(true);
    pForcedDelegate = new FloatEditDelegate(this);
    pForcedDelegate->SetPrecision(precision, 2);
    pForcedTable->setItemDelegate(pForcedDelegate);
    // The table shows the arrays' defaults until the settings bring the user's rows.
    WriteForcedResponseTable();
}

// Copies the arrays into the table, and has to be called after ForcedTime or ForcedAmplitude
// change for the user to see them. The double bound keeps the loop inside both the model and the
// arrays.
void StabViewDlg::WriteForcedResponseTable()
{
    for (int i = 0; i < pForcedModel->rowCount() && i < ForcedRows; ++i) {
        pForcedModel->setData(pForcedModel->index(i, 0), ForcedTime[i], Qt::EditRole);
        pForcedModel->setData(pForcedModel->index(i, 1), ForcedAmplitude[i], Qt::EditRole);
    }
}

// The reverse of WriteForcedResponseTable: brings the user's cells back into the arrays. Until it
// is called the arrays keep their former values, whereas ForcedTable reads the cells directly.
void StabViewDlg::ReadForcedResponseTable()
{
    for (int i = 0; i < pForcedModel->rowCount() && i < ForcedRows; ++i) {
        ForcedTime[i] = pForcedModel->data(pForcedModel->index(i, 0), Qt::EditRole).toDouble();
        ForcedAmplitude[i] = pForcedModel->data(pForcedModel->index(i, 1), Qt::EditRole).toDouble();
    }
}

// Resizes both vectors to the model's row count, so they have equal length and whatever they held
// before is lost.
void StabViewDlg::ForcedTable(std::vector<double> &times, std::vector<double> &angles) const
{
    const int rows = pForcedModel->rowCount();
    times.assign(rows, 0.0);
    angles.assign(rows, 0.0);
    for (int i = 0; i < rows; ++i) {
        // Empty cells read as 0; so does text that is not a number.
        times[i] = pForcedModel->data(pForcedModel->index(i, 0), Qt::EditRole).toDouble();
        angles[i] = pForcedModel->data(pForcedModel->index(i, 1), Qt::EditRole).toDouble();
    }
}

// Reads the whole table again on each call, so the value reflects the latest edits. A loop over
// many time steps is better served by one call to ForcedTable.
double StabViewDlg::ForcedControlValue(double t) const
{
    std::vector<double> times, angles;
    ForcedTable(times, angles);
    return Stability::ForcedControlValue(times.data(), angles.data(), int(times.size()), t);
}

// Brings the widgets in line with the module's view, direction, response settings and selection.
// It must run after a change to any of these; through SelectMode it also restarts the mode
// animation.
void StabViewDlg::RefreshControls()
{
    QVentrix *v = ventrix;
    if (!v) return;
    QString speed = "m/s";
    if (mainFrame) GetSpeedUnitLabel(speed, mainFrame->speedUnit);
    pLongitudinalRadio->setChecked(v->response().DynamicsMode);
    pLateralRadio->setChecked(!v->response().DynamicsMode);

    if (v->CurrentStabView() == QVentrix::TimeResponse) {
        pViewStack->setCurrentIndex(0);
        // A stored type outside the range still gives a valid page: -1 shows page 0 and 5 shows
        // page 2.
        const int type = std::clamp(v->response().StabCurveType, 0, 2);
        pResponseStack->setCurrentIndex(type);
        pInitCondRadio->setChecked(type == 0);
        pForcedRadio->setChecked(type == 1);
        pModalRadio->setChecked(type == 2);
    } else {
        pViewStack->setCurrentIndex(1);
        pModeStack->setCurrentIndex(v->CurrentStabView() == QVentrix::RootLocus ? 0 : 1);
    }

    // Comes before the mode buttons are set, because it moves iCurrentMode into the half that
    // belongs to the direction: mode 1 becomes 5 when DynamicsMode is false.
    SelectMode(iCurrentMode);

    const QString rate = Degree + "/s";
    // The same three inputs serve both directions. Only the first is a speed in the lateral case,
    // while the longitudinal case has two speeds and one rate.
    const QString longLabels[3] = {"u0=", "w0=", "q0="}, latLabels[3] = {"v0=", "p0=", "r0="};
    const QString longUnits[3] = {speed, speed, rate}, latUnits[3] = {speed, rate, rate};
    const double initValues[3] = {v->response().TimeIn0, v->response().TimeIn1, v->response().TimeIn2};
    for (int i = 0; i < 3; ++i) {
        pInitLabel[i]->setText(v->response().DynamicsMode ? longLabels[i] : latLabels[i]);
        pInitUnitLabel[i]->setText(v->response().DynamicsMode ? longUnits[i] : latUnits[i]);
        pInitEdit[i]->SetValue(initValues[i]);
    }
    pTotalTimeEdit->SetValue(v->response().TotalTime);
    pDeltatEdit->SetValue(v->response().Delta_t);

    for (int k = 0; k < 4; ++k) {
        // Modes 0 to 3 and 4 to 7 share four buttons, so mode 5 checks the button at index 1.
        pTimeModeRadio[k]->setChecked(k == iCurrentMode % 4);
        pOppModeRadio[k]->setChecked(k == iCurrentMode % 4);
    }

    const bool opp = v->selection().wopp() != nullptr;
    const bool stabilityOpp = opp && v->selection().wopp()->PolarType == WPolar::Stability;
    for (QRadioButton *radio : pOppModeRadio) radio->setEnabled(v->CurrentStabView() > 0 && opp);
    // Inputs for time responses need a point computed on a stability polar as well as the time
    // view; a point of another type leaves them disabled.
    const bool timeInputs = stabilityOpp && v->CurrentStabView() == QVentrix::TimeResponse;
    pAddCurveButton->setEnabled(timeInputs);
    for (QRadioButton *radio : pTimeModeRadio) radio->setEnabled(timeInputs);
    for (FloatEdit *edit : pInitEdit) edit->setEnabled(timeInputs);
    pDeltatEdit->setEnabled(timeInputs);
    pTotalTimeEdit->setEnabled(timeInputs);
    const bool curves = pCurveCombo->count() > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{pRenameCurveButton, pRecalcButton, pDeleteCurveButton, pCurveCombo})
        w->setEnabled(curves);
    // The animation controls need the 3D mode view and a stability point together.
    const bool animation = v->CurrentStabView() == QVentrix::Mode3D && stabilityOpp;
    for (QWidget *w : std::initializer_list<QWidget *>{pAnimateButton, pRestartButton, pAmplitudeDial, pSpeedDial})
        w->setEnabled(animation);

    pModeDtEdit->SetValue(v->response().Modedt);
}

// Reads the button the user clicked and turns it into a mode number from 0 to 7.
void StabViewDlg::OnModeSelection()
{
    QVentrix *v = ventrix;
    if (!v) return;
    QRadioButton *const *radios = nullptr;
    // Both sets of buttons exist at the same time with states of their own, so only the set on the
    // visible page may be read.
    if (v->CurrentStabView() == QVentrix::TimeResponse) radios = pTimeModeRadio;
    else radios = pOppModeRadio;
    for (int k = 0; k < 4; ++k)
        if (radios[k]->isChecked()) {
            // The third button, k = 2, gives mode 2 in the longitudinal direction and mode 6 in
            // the lateral one.
            iCurrentMode = k + (v->response().DynamicsMode ? 0 : 4);
            break;
        }
    SelectMode(iCurrentMode);
    // The root locus depends on the chosen mode only while the current point is highlighted, so
    // otherwise no rebuild is needed.
    if (v->CurrentStabView() == QVentrix::RootLocus && v->display().HighlightOpp) {
        v->BuildRootLocusCurves();
        v->RefreshView();
    }
}

// Makes a mode current and refreshes what depends on it: buttons, norms and phases, legend,
// property fields and animation. A negative mode keeps the current one, or takes 0 if there is
// none yet.
void StabViewDlg::SelectMode(int mode)
{
    QVentrix *v = ventrix;
    if (!v) return;
    // Only the position within the group of four is kept, and the direction decides the group: 6
    // becomes 2 when DynamicsMode is true, and 1 becomes 5 when it is false.
    if (mode >= 0) iCurrentMode = mode % 4 + (v->response().DynamicsMode ? 0 : 4);
    else if (iCurrentMode < 0) iCurrentMode = 0;
    // iCurrentMode indexes the point's eigenvalues and eigenvectors, so it must stay within 0 to
    // 7.
    iCurrentMode = std::clamp(iCurrentMode, 0, 7);
    for (int k = 0; k < 4; ++k) pOppModeRadio[k]->setChecked(k == iCurrentMode % 4);
    for (int j = 0; j < 4; ++j) {
        // Zeroed first, so a missing point or a rejected component leaves no values of the
        // previous mode behind.
        ModeNorm[j] = ModePhase[j] = 0.0;
        if (!v->selection().wopp()) continue;
        const std::complex<double> c = v->selection().wopp()->EigenVector[iCurrentMode][j];
        // A component of 3+4i gives a norm of 5 and a phase of about 0.927 rad; atan2 keeps the
        // quadrant when the real part is negative.
        const double norm = std::abs(c), phase = std::atan2(c.imag(), c.real());
        // A damaged point's vector keeps the model at rest rather than spreading NaN.
        if (std::isfinite(norm) && std::isfinite(phase)) {
            ModeNorm[j] = norm;
            ModePhase[j] = phase;
        }
    }
    v->InvalidateLegend();
    // These two calls come last: both read iCurrentMode, and OnAnimateRestart also copies the
    // norms and phases filled in above.
    ShowModeProperties();
    OnAnimateRestart();
}

// Shows the current mode's figures, which need a wing, a point and a stability polar. If one of
// them is missing, or there is no module, the texts come from a default ModeProperties and the
// label under the time modes is emptied.
void StabViewDlg::ShowModeProperties()
{
    QVentrix *v = ventrix;
    const Wing *wing = v ? v->selection().wing() : nullptr;
    const WOpp *opp = v ? v->selection().wopp() : nullptr;
    const WPolar *polar = v ? v->selection().wpolar() : nullptr;
    const bool ok = wing && opp && polar && polar->polarType == WPolar::Stability;
    Stability::ModeProperties p;
    if (ok) {
        const int m = std::clamp(iCurrentMode, 0, 7);
        p = Stability::MakeModeProperties(opp->EigenValue[m], opp->EigenVector[m], opp->QInf, wing->MAC,
                                          wing->planformSpan, v->response().DynamicsMode);
    }
    pEigenvalueEdit->setText(p.eigenvalue);
    for (int k = 0; k < 4; ++k) pEigenvectorEdit[k]->setText(p.vector[k]);
    FloatEdit *edits[3] = {pFreqEdit, pFreq1Edit, pDampingEdit};
    const double values[3] = {p.FN, p.F1, p.zeta};
    for (int i = 0; i < 3; ++i) {
        // A result without valid figures empties the fields, so the numbers of the mode shown
        // before do not remain.
        if (p.valid) edits[i]->SetValue(values[i]);
        else edits[i]->clear();
    }
    pModePropsLabel->setText(ok ? p.richText : QString());
}

// Finds pCurve by address, because titles may repeat. The index is what links the curve to its
// counterparts in the other graphs; -1 means that there is no current curve or that it is no
// longer in the first graph.
int StabViewDlg::CurveIndex() const
{
    if (!pCurve || !ventrix) return -1;
    const QGraph &g = ventrix->TimeRespGraph[0];
    for (int k = 0; k < g.GetCurveCount(); ++k)
        if (g.GetCurve(k) == pCurve) return k;
    return -1;
}

void StabViewDlg::EnableCurveButtons()
{
    const bool on = ventrix && ventrix->selection().wopp() && pCurveCombo->count() > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{pRecalcButton, pRenameCurveButton, pDeleteCurveButton, pCurveCombo})
        w->setEnabled(on);
}

// Adds an empty curve with one title to each graph, which keeps their indexes parallel, and makes
// it current. The data are computed later, by OnPlotStabilityGraph.
void StabViewDlg::AddCurve()
{
    QVentrix *v = ventrix;
    if (!v) return;
    // The number is the count before the addition, so the third curve is "New curve 2". Deleting
    // the first of three and adding one produces "New curve 2" a second time.
    const QString title = tr("New curve") + QString(" %1").arg(v->TimeRespGraph[0].GetCurveCount());
    for (QGraph &g : v->TimeRespGraph) {
        CCurve *c = g.AddCurve();
        if (c) c->SetCurveName(title);
    }
    pCurve = v->TimeRespGraph[0].GetCurveByName(title);
    // Titles may repeat: the new curve is the last one.
    const int n = v->TimeRespGraph[0].GetCurveCount();
    if (n > 0) pCurve = v->TimeRespGraph[0].GetCurve(n - 1);
    pCurveCombo->addItem(title);
    EnableCurveButtons();
}

void StabViewDlg::OnAddCurve()
{
    AddCurve();
    // Setting the index from code does not trigger OnSelChangeCurve, but AddCurve has already set
    // pCurve to the matching curve.
    if (pCurve) pCurveCombo->setCurrentIndex(CurveIndex());
    OnPlotStabilityGraph();
    if (ventrix) ventrix->ShowStabilityCurveStyle();
}

// Removes the current curve from all the graphs and makes the first remaining one current.
void StabViewDlg::OnDeleteCurve()
{
    QVentrix *v = ventrix;
    if (!pCurve || !v) return;
    // Must be found before the deletion, since the search compares pCurve with the curves still in
    // the graph.
    const int k = CurveIndex();
    if (k >= 0)
        for (QGraph &g : v->TimeRespGraph)
            if (k < g.GetCurveCount()) g.DeleteCurveAt(k);
    // Cleared at once because the curve is gone; RefillCurveCombo searches for pCurve and must not
    // use the old pointer.
    pCurve = nullptr;
    RefillCurveCombo();
    pCurveCombo->setCurrentIndex(0);
    EnableCurveButtons();
    // Matches the combo's entry 0 selected above; with no curves left pCurve stays null and the
    // handlers that need it return early.
    pCurve = pCurveCombo->count() ? v->TimeRespGraph[0].GetCurve(0) : nullptr;
    v->BuildStabilityCurves();
    v->ShowStabilityCurveStyle();
    v->RefreshView();
    v->setFocus();
}

void StabViewDlg::OnRenameCurve()
{
    QVentrix *v = ventrix;
    if (!pCurve || !v) return;
    QString name;
    if (!askCurveName || !askCurveName(pCurve->CurveName(), name)) return;
    // One index serves all the graphs, so the counterparts of the curve receive the same new name.
    const int k = CurveIndex();
    if (k >= 0)
        for (QGraph &g : v->TimeRespGraph)
            if (CCurve *c = g.GetCurve(k)) c->SetCurveName(name);
    // pCurve still points to the renamed curve, so the refill selects its entry again.
    RefillCurveCombo();
    OnPlotStabilityGraph();
}

// Turns the combo's entry into the current curve, or into none when the index is negative.
void StabViewDlg::OnSelChangeCurve(int index)
{
    pCurve = nullptr;
    if (!ventrix || index < 0) return;
    // Curves are parallel to the combo's entries, which keeps repeated titles apart.
    const QGraph &g = ventrix->TimeRespGraph[0];
    // The index is used only if the title there agrees with the entry; if the two lists differ,
    // the search falls back to the title.
    if (index < g.GetCurveCount() && g.GetCurve(index)->CurveName() == pCurveCombo->itemText(index))
        pCurve = g.GetCurve(index);
    else
        pCurve = g.GetCurveByName(pCurveCombo->itemText(index));
    ventrix->ShowStabilityCurveStyle();
    ventrix->RefreshView();
}

// Rebuilds the entries from the first graph, in its order, which restores the match between combo
// index and curve index.
void StabViewDlg::RefillCurveCombo()
{
    pCurveCombo->clear();
    if (!ventrix) return;
    const QGraph &g = ventrix->TimeRespGraph[0];
    for (int k = 0; k < g.GetCurveCount(); ++k) pCurveCombo->addItem(g.GetCurve(k)->CurveName());
    // With pCurve null this gives -1, and the combo shows its first entry by itself, as Qt selects
    // the first item added. The caller then has to set pCurve to match.
    const int k = CurveIndex();
    if (k >= 0) pCurveCombo->setCurrentIndex(k);
}

// Applies one style to the current curve in each graph. It does not redraw; that is left to the
// caller.
void StabViewDlg::ApplyCurveStyle(const QColor &color, int style, int width, bool visible, bool showPoints)
{
    const int k = CurveIndex();
    // A valid index also proves that ventrix is set, as CurveIndex returns -1 without it, so the
    // loop needs no check of its own.
    if (k < 0) return;
    for (QGraph &g : ventrix->TimeRespGraph)
        if (CCurve *c = g.GetCurve(k)) {
            c->SetColor(color);
            c->SetStyle(style);
            c->SetWidth(width);
            c->SetVisible(visible);
            c->ShowPoints(showPoints);
        }
}

// Has the module recompute its stability curves; with no curve in the first graph there is nothing
// to fill and it returns. Focus then goes to the module, so the next keys reach the view.
void StabViewDlg::OnPlotStabilityGraph()
{
    QVentrix *v = ventrix;
    if (!v || v->TimeRespGraph[0].GetCurveCount() == 0) return;
    v->BuildStabilityCurves();
    v->RefreshView();
    v->setFocus();
}

void StabViewDlg::OnReadData()
{
    if (!ventrix) return;
    // The whole response is copied, two time steps are changed and it is handed back, so the other
    // settings survive.
    VentrixResponse response = ventrix->response();
    response.Modedt = pModeDtEdit->Value();
    response.Delta_t = pDeltatEdit->Value();
    ventrix->SetResponse(response);
}

// Stores the chosen type of response in the module. Clicking the type already in use changes
// nothing and returns early.
void StabViewDlg::OnResponseType()
{
    QVentrix *v = ventrix;
    if (!v) return;
    const int type = pInitCondRadio->isChecked() ? 0 : pForcedRadio->isChecked() ? 1 : pModalRadio->isChecked() ? 2 : 0;
    if (type == v->response().StabCurveType) return;
    VentrixResponse response = v->response();
    response.StabCurveType = type;
    v->SetResponse(response);
    // Follows SetResponse because it reads the type back from the module to choose the page.
    RefreshControls();
    v->RefreshView();
}

void StabViewDlg::OnAnimate()
{
    QVentrix *v = ventrix;
    if (!v) return;
    // The button is checkable and has already switched when clicked arrives, so its state is the
    // one the user wants. A speed dial at 300 gives an interval of 100.
    if (pAnimateButton->isChecked()) {
        v->StartModeAnimation(pModeDtEdit->Value(), 400 - pSpeedDial->value());
    } else {
        v->StopAnimations();
    }
}

// Passes the module a fresh amplitude factor for the current mode, computed from its eigenvalue,
// norms and phases, the point's speed and the wing's span.
void StabViewDlg::OnAnimateRestart()
{
    QVentrix *v = ventrix;
    if (!v) return;
    if (!v->selection().wopp() || !v->selection().wing()) {
        // Without a point or a wing there is no mode to scale, and a factor of 0 is passed
        // instead.
        v->RestartModeAnimation(0.0);
        return;
    }
    Stability::ModeShape mode;
    const int m = std::clamp(iCurrentMode, 0, 7);
    mode.lambda = v->selection().wopp()->EigenValue[m];
    std::copy(ModeNorm, ModeNorm + 4, mode.norm);
    std::copy(ModePhase, ModePhase + 4, mode.phase);
    mode.speed = v->selection().wopp()->QInf;
    mode.longitudinal = v->response().DynamicsMode;
    v->RestartModeAnimation(Stability::ModeAmplitudeFactor(mode, v->selection().wing()->planformSpan));
}

// Keeps the dial's raw value and passes on its complement, so turning the dial up shortens the
// interval: 100 gives 300 and 350 gives 50.
void StabViewDlg::OnAnimationSpeed(int value)
{
    AnimationSpeed = value;
    if (ventrix) ventrix->SetModeAnimationInterval(400 - value);
}

void StabViewDlg::OnAnimationAmplitude(int value)
{
    // The middle of the dial, 500, is an amplitude of 1.0, and 750 is 1.5.
    AnimationAmplitude = double(value) / 500.0;
    if (ventrix) ventrix->AnimateModeFrame(false);
}

// Handles Escape and Enter here and sends other keys to the module, so its shortcuts also work
// while this window has the focus.
void StabViewDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // setChecked does not emit clicked, so OnAnimate is called by hand; it finds the button
        // unchecked and stops the animations.
        if (pAnimateButton->isChecked()) pAnimateButton->setChecked(false);
        OnAnimate();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter works in two steps: the first press moves the focus to the Recalc. button, which
        // ends the editing of a field, and the next one plots.
        if (pRecalcButton->hasFocus()) OnPlotStabilityGraph();
        else pRecalcButton->setFocus();
        return;
    default:
        if (ventrix) ventrix->keyPressEvent(event);
        else event->ignore();
    }
}
