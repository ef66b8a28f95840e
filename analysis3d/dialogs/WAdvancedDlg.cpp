/*
 * Shows a set of inherited numerical settings in a dialog and writes the edited values back into
 * the same fields. FillControls copies fields to controls and ReadControls copies them back;
 * lengths are held in metres and percentages as fractions, so both convert, in opposite
 * directions. The owner sets the fields and the unit source before InitDialog, which fills the
 * controls and labels the units. OnOK reads, has the values bounded, and closes only if nothing
 * had to be changed.
 */
#include "analysis3d/dialogs/WAdvancedDlg.h"

#include "core/Units.h"
#include "core/OutputSettings.h"
#include "widgets/FloatEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The edit starts at zero and is filled later by FillControls. The object name lets the edit be
// found with findChild.
FloatEdit *numberEdit(int decimals, const char *objectName)
{
    auto *edit = new FloatEdit(0.0, decimals);
    edit->setObjectName(QLatin1String(objectName));
    edit->setAlignment(Qt::AlignRight);
    edit->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    return edit;
}

QLabel *rightLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Counts are shown with no decimals but kept as typed; the stored count drops the fraction.
int truncated(double value)
{
    // NaN and infinity become 0, because converting them to int is undefined behaviour.
    if (!std::isfinite(value)) return 0;
    // The clamp comes before the conversion because a double outside the range of int is undefined
    // to convert; 1e9 fits a 32-bit int. The fraction is dropped towards zero, so 12.9 gives 12
    // and -3.7 gives -3.
    return int(std::trunc(std::clamp(value, -1e9, 1e9)));
}

} // namespace

// Builds the controls only; their values and unit labels come with InitDialog, so the owner must
// call it before the dialog is shown.
WAdvancedDlg::WAdvancedDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Wing Analysis Advanced Settings"));
    SetupLayout();
}

// Number of display units in one metre. ReadControls divides by it, so a zero, negative or
// non-finite factor is replaced by 1, which shows plain metres.
double WAdvancedDlg::lengthFactor() const
{
    const double f = mainFrame ? mainFrame->mtoUnit : 1.0;
    return std::isfinite(f) && f > 0.0 ? f : 1.0;
}

// Creates each control once and stores the pointers that FillControls and ReadControls use without
// a null check, so it must run in the constructor. Widgets created without a parent get one when
// their layout is installed, and are then deleted with the dialog.
void WAdvancedDlg::SetupLayout()
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);

    RelaxEdit = numberEdit(1, "RelaxEdit");
    PrecisionEdit = numberEdit(4, "PrecisionEdit");
    IterEdit = numberEdit(0, "IterEdit");
    StationsEdit = numberEdit(0, "StationsEdit");
    auto *lltBox = new QGroupBox(tr("Lifting Line Method"));
    auto *lltGrid = new QGridLayout(lltBox);
    lltGrid->addWidget(rightLabel(tr("Relax. factor")), 1, 1);
    lltGrid->addWidget(rightLabel(tr("Alpha Precision")), 2, 1);
    lltGrid->addWidget(rightLabel(tr("Max. Iterations")), 3, 1);
    lltGrid->addWidget(rightLabel(tr("Number of spanwise stations")), 4, 1);
    lltGrid->addWidget(RelaxEdit, 1, 2);
    lltGrid->addWidget(PrecisionEdit, 2, 2);
    lltGrid->addWidget(IterEdit, 3, 2);
    lltGrid->addWidget(StationsEdit, 4, 2);

    const auto radio = [](const QString &text, const char *objectName) {
        auto *button = new QRadioButton(text);
        button->setObjectName(QLatin1String(objectName));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        return button;
    };
    DirichletButton = radio(tr("Dirichlet"), "DirichletButton");
    NeumannButton = radio(tr("Neumann"), "NeumannButton");
    auto *bcBox = new QGroupBox(tr("3D Panel boundary conditions"));
    auto *bcLayout = new QVBoxLayout(bcBox);
    bcLayout->addWidget(DirichletButton);
    bcLayout->addWidget(NeumannButton);
    // Each pair of radio buttons has its own group, owned by the dialog, so a choice in one pair
    // does not clear the other wherever the buttons are placed.
    auto *bcGroup = new QButtonGroup(this);
    bcGroup->addButton(DirichletButton);
    bcGroup->addButton(NeumannButton);

    VortexPosEdit = numberEdit(2, "VortexPosEdit");
    CtrlPosEdit = numberEdit(2, "CtrlPosEdit");
    HorseshoeButton = radio(tr("Horseshoe vortex") + QStringLiteral(" (VLM1)"), "HorseshoeButton");
    RingButton = radio(tr("Ring vortex") + QStringLiteral(" (VLM2)"), "RingButton");
    auto *vortexGroup = new QButtonGroup(this);
    vortexGroup->addButton(HorseshoeButton);
    vortexGroup->addButton(RingButton);
    auto *vlmBox = new QGroupBox(tr("VLM Method"));
    auto *vlmGrid = new QGridLayout(vlmBox);
    vlmGrid->addWidget(rightLabel(tr("Vortex Position")), 1, 1);
    vlmGrid->addWidget(VortexPosEdit, 1, 2);
    vlmGrid->addWidget(new QLabel(QStringLiteral("%")), 1, 3);
    vlmGrid->addWidget(rightLabel(tr("Control Point Position")), 2, 1);
    vlmGrid->addWidget(CtrlPosEdit, 2, 2);
    vlmGrid->addWidget(new QLabel(QStringLiteral("%")), 2, 3);
    vlmGrid->addWidget(HorseshoeButton, 3, 1, 1, 2, Qt::AlignLeft);
    vlmGrid->addWidget(RingButton, 4, 1, 1, 2, Qt::AlignLeft);

    MinPanelEdit = numberEdit(2, "MinPanelEdit");
    CoreSizeEdit = numberEdit(4, "CoreSizeEdit");
    MinPanelUnit = new QLabel(QStringLiteral("m"));
    CoreSizeUnit = new QLabel(QStringLiteral("m"));
    auto *sizeBox = new QGroupBox(tr("VLM and Panel Methods"));
    auto *sizeLayout = new QVBoxLayout(sizeBox);
    auto *minRow = new QHBoxLayout;
    minRow->addStretch(1);
    minRow->addWidget(rightLabel(tr("Ignore wing panels with span <")));
    minRow->addWidget(MinPanelEdit);
    minRow->addWidget(MinPanelUnit);
    auto *coreRow = new QHBoxLayout;
    coreRow->addStretch(1);
    coreRow->addWidget(rightLabel(tr("Core Size")));
    coreRow->addWidget(CoreSizeEdit);
    coreRow->addWidget(CoreSizeUnit);
    sizeLayout->addLayout(minRow);
    sizeLayout->addLayout(coreRow);

    LogFileCheck = new QCheckBox(tr("View Log File after errors"));
    LogFileCheck->setObjectName(QStringLiteral("LogFileCheck"));
    KeepOutOppsCheck = new QCheckBox(tr("Store points outside the polar mesh"));
    KeepOutOppsCheck->setObjectName(QStringLiteral("KeepOutOppsCheck"));
    for (QCheckBox *box : {LogFileCheck, KeepOutOppsCheck}) box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto *allBox = new QGroupBox(tr("All Analysis"));
    auto *allLayout = new QHBoxLayout(allBox);
    allLayout->addWidget(LogFileCheck);
    allLayout->addWidget(KeepOutOppsCheck);

    OKButton = new QPushButton(tr("OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(tr("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    ResetButton = new QPushButton(tr("Reset Defaults"));
    ResetButton->setObjectName(QStringLiteral("ResetButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    buttons->addWidget(ResetButton);
    buttons->addStretch(1);
    // Only OK and Reset run code of this class; Cancel goes straight to QDialog::reject, so the
    // controls are not read.
    connect(OKButton, &QPushButton::clicked, this, &WAdvancedDlg::OnOK);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ResetButton, &QPushButton::clicked, this, &WAdvancedDlg::OnResetDefaults);

    auto *left = new QVBoxLayout;
    left->addWidget(lltBox);
    left->addStretch(1);
    left->addWidget(bcBox);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(vlmBox);
    right->addStretch(1);
    right->addWidget(sizeBox);
    right->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto *main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addStretch(1);
    main->addWidget(allBox);
    main->addStretch(1);
    main->addSpacing(30);
    main->addLayout(buttons);
}

// Must run after the owner has written the settings and mainFrame, and again if either changes,
// since nothing here watches them.
void WAdvancedDlg::InitDialog()
{
    FillControls();
    QString label;
    // The fallback index 3 goes with the factor of 1 that lengthFactor gives without a main frame,
    // so label and number agree.
    GetLengthUnitLabel(label, mainFrame ? mainFrame->lengthUnit : 3);
    MinPanelUnit->setText(label);
    CoreSizeUnit->setText(label);
    // Both positions are shown but cannot be typed over. ReadControls still reads them, so they
    // make the round trip through percent unchanged by the user.
    VortexPosEdit->setEnabled(false);
    CtrlPosEdit->setEnabled(false);
}

// Also serves to show corrected or reset values, so it must cover each setting ReadControls takes;
// one left out here would be overwritten by a stale control at the next read.
void WAdvancedDlg::FillControls()
{
    const double f = lengthFactor();
    RelaxEdit->SetValue(RelaxMax);
    PrecisionEdit->SetValue(CvPrec);
    IterEdit->SetValue(Iter);
    StationsEdit->SetValue(NLLTStations);
    // Lengths go from metres to the display unit: with a factor of 1000, 0.001 m is shown as 1.00.
    MinPanelEdit->SetValue(MinPanelSize * f);
    CoreSizeEdit->SetValue(CoreSize * f);
    // The fields hold fractions and the edits percent, so 0.25 is shown as 25.00.
    VortexPosEdit->SetValue(VortexPos * 100.0);
    CtrlPosEdit->SetValue(CtrlPos * 100.0);
    LogFileCheck->setChecked(LogFile);
    KeepOutOppsCheck->setChecked(KeepOutOpps);
    (Dirichlet ? DirichletButton : NeumannButton)->setChecked(true);
    (bVLM1 ? HorseshoeButton : RingButton)->setChecked(true);
}

// The inverse of FillControls, with no range check: the caller has to run Bound before the values
// are used.
void WAdvancedDlg::ReadControls()
{
    const double f = lengthFactor();
    RelaxMax = RelaxEdit->Value();
    CvPrec = PrecisionEdit->Value();
    Iter = truncated(IterEdit->Value());
    NLLTStations = truncated(StationsEdit->Value());
    // The same factor that FillControls multiplied by, so 1.00 shown at 1000 units per metre
    // returns as 0.001 m. lengthFactor is above zero, which keeps the division defined.
    MinPanelSize = MinPanelEdit->Value() / f;
    CoreSize = CoreSizeEdit->Value() / f;
    VortexPos = VortexPosEdit->Value() / 100.0;
    CtrlPos = CtrlPosEdit->Value() / 100.0;
    LogFile = LogFileCheck->isChecked();
    KeepOutOpps = KeepOutOppsCheck->isChecked();
    Dirichlet = DirichletButton->isChecked();
    bVLM1 = HorseshoeButton->isChecked();
    // No control edits this setting; it is switched on at each read, whatever the owner had set.
    Trefftz = true;
}

void WAdvancedDlg::OnOK()
{
    ReadControls();
    // A value the engines cannot take is replaced and shown; the next OK accepts it.
    if (!Bound()) {
        // The fields now hold the bounded values while the edits still show the typed ones, so the
        // edits are refilled and the dialog stays open for the user to see the change.
        FillControls();
        QApplication::beep();
        return;
    }
    accept();
}

// Changes the fields at once and shows them, but does not close the dialog.
void WAdvancedDlg::OnResetDefaults()
{
    // The unit source is kept across the reset, so that FillControls converts the default lengths
    // to the unit the labels already show.
    const OutputSettings *frame = mainFrame;
    ResetDefaults();
    mainFrame = frame;
    FillControls();
}

void WAdvancedDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The first Return only moves the focus to OK, so that ending an entry with Return does
        // not close the dialog; a second one confirms.
        if (!OKButton->hasFocus()) {
            OKButton->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
        OnOK();
        return;
    default:
        // An ignored event goes on to the parent widget instead of being swallowed here.
        event->ignore();
    }
}
