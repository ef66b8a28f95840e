/*
 * Lets the user define the conditions of a foil polar and gives the polar a name. The members hold
 * SI values and the fields show them in the chosen units: InitDialog and OnUnit convert on the way
 * out, ReadParams on the way back. Nearly every handler ends in SetPolarName, which first reads
 * all fields into the members and then rebuilds the name if it is automatic. A field must
 * therefore be filled from its member before any handler runs, or its old content overwrites the
 * member. OnOK checks the entries before it takes them and closes the dialog.
 */
#include "foilanalysis/FoilPolarDlg.h"

#include "foilanalysis/QXDirect.h"
#include "widgets/ModuleHost.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include "core/Units.h"
#include "foil/Foil.h"
#include "foil/Polar.h"
#include "foil/PolarConditions.h"
#include "widgets/DialogButtons.h"
#include "widgets/FloatEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <initializer_list>


namespace {

// A Reynolds number below this shows in fixed notation without decimals; from here up the
// field switches to general notation, which needs enough significant digits to show the
// number as typed.
constexpr double LargeReynolds = 1.0e7;
constexpr int LargeReynoldsDigits = 9; // general notation with 10 significant digits

} // namespace

FoilPolarDlg::FoilPolarDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Foil Polar Definition"));
    // Creates the widgets, so it has to come before the connections below.
    SetupLayout();

    // The name and type radios are connected by clicked, which Qt emits for the user's clicks but
    // not for setChecked. InitDialog and OnNameChanged can thus set them without starting a
    // handler.
    connect(m_pctrlAuto1, &QRadioButton::clicked, this, &FoilPolarDlg::OnAutoName);
    connect(m_pctrlAuto2, &QRadioButton::clicked, this, &FoilPolarDlg::OnAutoName);
    connect(m_pctrlAnalysisName, &QLineEdit::textEdited, this, &FoilPolarDlg::OnNameChanged);
    for (QRadioButton *radio : {m_pctrlType1, m_pctrlType2, m_pctrlType3, m_pctrlType4})
        connect(radio, &QRadioButton::clicked, this, &FoilPolarDlg::OnPolarType);
    // These fields only refresh the name, while those of the next loop also recompute Re.sqrt(Cl).
    // With the Reynolds field in the second group, a number typed there for Type 2 would be
    // replaced at once by the one from the plane data.
    for (FloatEdit *edit : {m_pctrlReynolds, m_pctrlMach, m_pctrlNCrit, m_pctrlXTopTr, m_pctrlXBotTr})
        connect(edit, &FloatEdit::editingFinished, this, &FoilPolarDlg::EditingFinished);
    for (FloatEdit *edit : {m_pctrlChord, m_pctrlSpan, m_pctrlMass, m_pctrlDensity, m_pctrlViscosity})
        connect(edit, &FloatEdit::editingFinished, this, &FoilPolarDlg::OnEditingFinished);
    // toggled also fires when the code changes a radio, and one switch fires it for both of them.
    // OnUnit then runs twice, which does no harm: it writes the fields from the SI members, so no
    // conversion is applied on top of another.
    connect(m_pctrlUnit1, &QRadioButton::toggled, this, &FoilPolarDlg::OnUnit);
    connect(m_pctrlUnit2, &QRadioButton::toggled, this, &FoilPolarDlg::OnUnit);
    connect(OKButton, &QPushButton::clicked, this, &FoilPolarDlg::OnOK);
    connect(CancelButton, &QPushButton::clicked, this, &FoilPolarDlg::reject);
}

// Widgets are created without a parent and get one when their layout is set on a box. That also
// separates the radio groups: Qt makes radios exclusive among siblings, so name, type and unit
// each need a box of their own.
void FoilPolarDlg::SetupLayout()
{
    auto makeEdit = [](int decimals, double min, double max) {
        auto *edit = new FloatEdit(0.0, decimals);
        edit->SetMin(min);
        edit->SetMax(max);
        return edit;
    };
    // Fields whose range OnOK checks, naming the field: a bounded field would drop a minus sign
    // or a number beyond its top without a word.
    auto checkedEdit = [](int decimals) {
        auto *edit = new FloatEdit(0.0, decimals);
        edit->SetMin(std::numeric_limits<double>::lowest());
        edit->SetMax(std::numeric_limits<double>::max());
        return edit;
    };

    // Name
    auto *nameBox = new QGroupBox(tr("Analysis Name"));
    {
        m_pctrlAuto1 = new QRadioButton(tr("Automatic"));
        m_pctrlAuto2 = new QRadioButton(tr("User Defined"));
        m_pctrlAnalysisName = new QLineEdit(tr("Analysis Name"));
        auto *radios = new QHBoxLayout;
        radios->addWidget(m_pctrlAuto1);
        radios->addWidget(m_pctrlAuto2);
        auto *layout = new QVBoxLayout;
        layout->addLayout(radios);
        layout->addWidget(m_pctrlAnalysisName);
        nameBox->setLayout(layout);
    }

    // Type
    auto *typeBox = new QGroupBox(tr("Analysis Type"));
    {
        m_pctrlType1 = new QRadioButton(tr("Type 1"));
        m_pctrlType2 = new QRadioButton(tr("Type 2"));
        m_pctrlType3 = new QRadioButton(tr("Type 3"));
        m_pctrlType4 = new QRadioButton(tr("Type 4"));
        auto *layout = new QHBoxLayout;
        for (QRadioButton *radio : {m_pctrlType1, m_pctrlType2, m_pctrlType3, m_pctrlType4})
            layout->addWidget(radio);
        typeBox->setLayout(layout);
    }

    // Reynolds and Mach numbers, with the plane and air data that can give Re.sqrt(Cl)
    auto *reBox = new QGroupBox(tr("Reynolds and Mach Numbers"));
    {
        auto *planeBox = new QGroupBox(tr("Plane Data"));
        m_pctrlChord = makeEdit(3, -1e10, 1e10);
        m_pctrlSpan = makeEdit(3, -1e10, 1e10);
        m_pctrlMass = makeEdit(3, -1e10, 1e10);
        // The unit texts set here are placeholders; InitDialog puts in the labels of the user's
        // length and mass units.
        m_pctrlLengthUnit1 = new QLabel("m");
        m_pctrlLengthUnit2 = new QLabel("m");
        m_pctrlMassUnit = new QLabel("kg");
        auto *planeGrid = new QGridLayout;
        const QString names[3] = {tr("Chord"), tr("Span"), tr("Mass")};
        FloatEdit *edits[3] = {m_pctrlChord, m_pctrlSpan, m_pctrlMass};
        QLabel *units[3] = {m_pctrlLengthUnit1, m_pctrlLengthUnit2, m_pctrlMassUnit};
        for (int i = 0; i < 3; ++i) {
            auto *label = new QLabel(names[i]);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            planeGrid->addWidget(label, i, 0);
            planeGrid->addWidget(edits[i], i, 1);
            planeGrid->addWidget(units[i], i, 2);
        }
        planeBox->setLayout(planeGrid);

        auto *airBox = new QGroupBox(tr("Aerodynamic Data"));
        m_pctrlUnit1 = new QRadioButton(tr("International"));
        m_pctrlUnit2 = new QRadioButton(tr("Imperial"));
        m_pctrlDensity = checkedEdit(5);
        m_pctrlViscosity = checkedEdit(3);
        m_pctrlDensityUnit = new QLabel("kg/m3");
        m_pctrlViscosityUnit = new QLabel(QString::fromUtf8("m²/s"));
        // Greek letters as characters: a "Symbol" font is not found on every system.
        auto *rho = new QLabel(QString::fromUtf8("ρ ="));
        auto *nu = new QLabel(QString::fromUtf8("ν ="));
        rho->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        nu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *unitRow = new QHBoxLayout;
        unitRow->addWidget(new QLabel(tr("Unit")));
        unitRow->addWidget(m_pctrlUnit1);
        unitRow->addWidget(m_pctrlUnit2);
        auto *airGrid = new QGridLayout;
        airGrid->addWidget(rho, 0, 0);
        airGrid->addWidget(m_pctrlDensity, 0, 1);
        airGrid->addWidget(m_pctrlDensityUnit, 0, 2);
        airGrid->addWidget(nu, 1, 0);
        airGrid->addWidget(m_pctrlViscosity, 1, 1);
        airGrid->addWidget(m_pctrlViscosityUnit, 1, 2);
        auto *airLayout = new QVBoxLayout;
        airLayout->addLayout(unitRow);
        airLayout->addLayout(airGrid);
        airBox->setLayout(airLayout);

        auto *boxes = new QHBoxLayout;
        boxes->addWidget(planeBox);
        boxes->addWidget(airBox);

        m_pctrlReLabel = new QLabel(tr("Reynolds ="));
        m_pctrlMachLabel = new QLabel(tr("Mach ="));
        m_pctrlReLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_pctrlMachLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_pctrlReynolds = checkedEdit(0);
        m_pctrlMach = checkedEdit(3);
        auto *reRow = new QHBoxLayout;
        reRow->addWidget(m_pctrlReLabel);
        reRow->addWidget(m_pctrlReynolds);
        reRow->addWidget(m_pctrlMachLabel);
        reRow->addWidget(m_pctrlMach);

        auto *layout = new QVBoxLayout;
        layout->addLayout(boxes);
        layout->addLayout(reRow);
        reBox->setLayout(layout);
    }

    // Transition
    auto *trBox = new QGroupBox(tr("Transition settings"));
    {
        m_pctrlNCrit = checkedEdit(3);
        m_pctrlXTopTr = checkedEdit(2);
        m_pctrlXBotTr = checkedEdit(2);
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(tr("Free transitions (e^n) method")), 0, 0, 1, 2);
        auto *ncritLabel = new QLabel(tr("NCrit="));
        ncritLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(ncritLabel, 1, 0);
        grid->addWidget(m_pctrlNCrit, 1, 1);
        grid->addWidget(new QLabel(tr("Forced transition:")), 2, 0, 1, 2);
        auto *topLabel = new QLabel(tr("TripLocation (top)"));
        auto *botLabel = new QLabel(tr("TripLocation (bot)"));
        topLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        botLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(topLabel, 3, 0);
        grid->addWidget(m_pctrlXTopTr, 3, 1);
        grid->addWidget(botLabel, 4, 0);
        grid->addWidget(m_pctrlXBotTr, 4, 1);
        trBox->setLayout(grid);
    }

    OKButton = new QPushButton(tr("OK"));
    CancelButton = new QPushButton(tr("Cancel"));
    auto *buttons = DialogButtons::okCancelRow(OKButton, CancelButton);

    auto *main = new QVBoxLayout;
    main->addWidget(nameBox);
    main->addWidget(typeBox);
    main->addWidget(reBox);
    main->addWidget(trBox);
    main->addLayout(buttons);
    setLayout(main);
}

// Factor from metres to the displayed unit, 1 without an owner frame. ReadParams divides by it, so
// a zero, negative or non-finite factor is replaced by 1. With a factor of 1000 a chord of 0.2 m
// shows as 200 and is read back as 0.2.
double FoilPolarDlg::LengthFactor() const
{
    const double f = OwnerFrame ? OwnerFrame->mtoUnit : 1.0;
    return (f > 0.0 && std::isfinite(f)) ? f : 1.0;
}

// The same rule for mass, from kilograms to the displayed unit.
double FoilPolarDlg::MassFactor() const
{
    const double f = OwnerFrame ? OwnerFrame->kgtoUnit : 1.0;
    return (f > 0.0 && std::isfinite(f)) ? f : 1.0;
}

// Loads the members into the fields. OnPolarType has to stay last: through SetPolarName it reads
// every field back, so a field not yet filled by then would replace its member with whatever it
// held before.
void FoilPolarDlg::InitDialog()
{
    FoilName.clear();
    if (XDirect && XDirect->CurFoil())
        FoilName = XDirect->CurFoil()->name;
    setWindowTitle(tr("Analysis parameters for ") + FoilName);

    m_pctrlReynolds->SetValue(Reynolds);
    m_pctrlMach->SetValue(Mach);
    m_pctrlNCrit->SetValue(NCrit);
    m_pctrlXTopTr->SetValue(XTop);
    m_pctrlXBotTr->SetValue(XBot);

    AutoName = true;
    m_pctrlAuto1->setChecked(true);

    // Type counts from 0 and the radios from 1: Type 1 checks "Type 2". A value outside 1 to 3
    // falls back to "Type 1".
    switch (Type) {
    case 1: m_pctrlType2->setChecked(true); break;
    case 2: m_pctrlType3->setChecked(true); break;
    case 3: m_pctrlType4->setChecked(true); break;
    default: m_pctrlType1->setChecked(true); break;
    }

    QString length, mass;
    GetLengthUnitLabel(length, OwnerFrame ? OwnerFrame->lengthUnit : 3);
    GetMassUnitLabel(mass, OwnerFrame ? OwnerFrame->weightUnit : 1);
    m_pctrlLengthUnit1->setText(length);
    m_pctrlLengthUnit2->setText(length);
    m_pctrlMassUnit->setText(mass);

    {
        // OnUnit runs once below; the radios must not run it with half-set fields.
        const QSignalBlocker b1(m_pctrlUnit1), b2(m_pctrlUnit2);
        if (UnitSystem == 1)
            m_pctrlUnit1->setChecked(true);
        else
            m_pctrlUnit2->setChecked(true);
    }
    OnUnit();

    // These three depend on the frame's units, not on the International or Imperial choice, so
    // OnUnit leaves them alone.
    m_pctrlMass->SetValue(Mass * MassFactor());
    m_pctrlSpan->SetValue(Span * LengthFactor());
    m_pctrlChord->SetValue(Chord * LengthFactor());
    OnPolarType();
}

// One field serves two members: the angle for Type 3, the Reynolds number otherwise. Each member
// keeps its own number, so switching the type back and forth loses neither. The precision is set
// before the value so that the value is displayed with it.
void FoilPolarDlg::ShowReynoldsField()
{
    if (Type == 3) {
        m_pctrlReynolds->SetPrecision(2);
        m_pctrlReynolds->SetValue(ASpec);
    } else {
        // Large numbers keep every digit: the value read back is the one shown.
        m_pctrlReynolds->SetPrecision(std::fabs(Reynolds) < LargeReynolds ? 0 : LargeReynoldsDigits);
        m_pctrlReynolds->SetValue(Reynolds);
    }
}

// Takes the type from the radios and relabels the shared fields to match the quantity that this
// type holds fixed.
void FoilPolarDlg::OnPolarType()
{
    if (m_pctrlType2->isChecked()) {
        Type = 1;
        m_pctrlReLabel->setText(tr("Re.sqrt(Cl) ="));
        m_pctrlMachLabel->setText(tr("Ma.sqrt(Cl) ="));
    } else if (m_pctrlType3->isChecked()) {
        Type = 2;
        m_pctrlReLabel->setText(tr("Re.Cl ="));
        m_pctrlMachLabel->setText(tr("Mach ="));
    } else if (m_pctrlType4->isChecked()) {
        Type = 3;
        m_pctrlReLabel->setText(tr("Alpha ="));
        m_pctrlMachLabel->setText(tr("Mach ="));
    } else {
        Type = 0;
        m_pctrlReLabel->setText(tr("Reynolds ="));
        m_pctrlMachLabel->setText(tr("Mach ="));
    }
    // Must come after Type is set and before SetPolarName. Going from Type 1 to Type 4 with 100000
    // in the field, SetPolarName would otherwise read 100000 as the angle.
    ShowReynoldsField();

    // Plane and air data serve only to compute Re.sqrt(Cl), which belongs to Type 1 here, so their
    // fields are disabled for the other types.
    const bool plane = Type == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{m_pctrlChord, m_pctrlSpan, m_pctrlMass, m_pctrlDensity,
                                                       m_pctrlViscosity, m_pctrlUnit1, m_pctrlUnit2})
        w->setEnabled(plane);
    SetPolarName();
}

// Brings all fields into the members, in SI units, and rewrites the Reynolds and Mach fields in
// their display format. It checks no ranges; InputProblem does that before OnOK calls this.
void FoilPolarDlg::ReadParams()
{
    // The field's value follows every valid text typed, so a large number is taken as typed,
    // not as its shortened display.
    const double re = m_pctrlReynolds->Value();
    // The field's meaning follows Type, so Type has to match what the field shows at this moment.
    if (Type == 3)
        ASpec = re;
    else
        Reynolds = re;
    ShowReynoldsField();

    Mach = m_pctrlMach->Value();
    m_pctrlMach->setText(QString::number(Mach, 'f', 3));

    NCrit = m_pctrlNCrit->Value();
    XTop = m_pctrlXTopTr->Value();
    XBot = m_pctrlXBotTr->Value();

    Mass = m_pctrlMass->Value() / MassFactor();
    Chord = m_pctrlChord->Value() / LengthFactor();
    Span = m_pctrlSpan->Value() / LengthFactor();

    Viscosity = m_pctrlViscosity->Value();
    Density = m_pctrlDensity->Value();
    // Multiplied by the same factors in OnUnit and SetDensity, so the members stay in SI whichever
    // unit is shown.
    if (m_pctrlUnit2->isChecked()) {
        Viscosity /= ViscosityToImperial;
        Density /= DensityToImperial;
    }
}

// In level flight the weight m.g equals the lift, 0.5.density.V².span.chord.Cl. Solved for
// V.sqrt(Cl) and multiplied by chord/viscosity, this gives the formula below. A chord of 0.2 m,
// span 2 m, mass 1 kg, density 1.225 and viscosity 1.5e-5 give about 84370. Inputs are not
// checked: a zero divisor or a negative root gives infinity or NaN, which the caller tests for.
double FoilPolarDlg::PlaneReSqrtCl(double chord, double span, double mass, double density, double viscosity)
{
    const double g = 9.81;
    return std::sqrt(2.0 * mass * g * chord / (density * span * viscosity * viscosity));
}

void FoilPolarDlg::OnEditingFinished()
{
    // The plane data must be in the members, in SI units, before the formula uses them.
    ReadParams();
    if (Type == 1) {
        const double re = PlaneReSqrtCl(Chord, Span, Mass, Density, Viscosity);
        // Until the plane data describe a wing that can fly, the field keeps its number.
        if (std::isfinite(re)) {
            m_pctrlReynolds->SetPrecision(std::fabs(re) < LargeReynolds ? 0 : LargeReynoldsDigits);
            m_pctrlReynolds->SetValue(re);
        }
    }
    // Reads the fields once more, which is how the number just written gets into Reynolds and from
    // there into the name.
    SetPolarName();
}

// Shows the stored viscosity and density in the chosen system. UnitSystem is set first because
// SetDensity picks its conversion by it.
void FoilPolarDlg::OnUnit()
{
    if (m_pctrlUnit1->isChecked()) {
        UnitSystem = 1;
        m_pctrlViscosity->SetValue(Viscosity);
        m_pctrlViscosityUnit->setText(QString::fromUtf8("m²/s"));
        m_pctrlDensityUnit->setText("kg/m3");
    } else {
        UnitSystem = 2;
        m_pctrlViscosity->SetValue(Viscosity * ViscosityToImperial);
        m_pctrlViscosityUnit->setText(QString::fromUtf8("ft²/s"));
        m_pctrlDensityUnit->setText("slugs/ft3");
    }
    SetDensity();
}

// Fewer decimals for larger densities, chosen by the natural logarithm cut to a whole number. For
// 1.225 it is 0.2, cut to 0, giving 3 decimals; for 5 it is 1.6, cut to 1, giving 2; for 10 it is
// 2.3, cut to 2, giving 1.
void FoilPolarDlg::SetDensity()
{
    const double d = UnitSystem == 1 ? Density : Density * DensityToImperial;
    int decimals = 3; // also for a density of 0, whose logarithm is not a number
    if (d > 0.0 && std::isfinite(d)) {
        const double e = std::trunc(std::log(d));
        if (e > 1.0)
            decimals = 1;
        else if (e >= -4.0)
            decimals = 3 - int(e);
        else
            decimals = 4;
    }
    m_pctrlDensity->SetPrecision(decimals);
    m_pctrlDensity->SetValue(d);
}

// Typing in the name field makes the name the user's own. It hangs on textEdited, which setText
// does not emit, so the names written by SetPolarName do not end the automatic mode.
void FoilPolarDlg::OnNameChanged()
{
    AutoName = false;
    m_pctrlAuto1->setChecked(false);
    m_pctrlAuto2->setChecked(true);
}

void FoilPolarDlg::OnAutoName()
{
    // The current name stays as a starting point, selected so that typing replaces it. Going back
    // to automatic overwrites a typed name at once.
    if (m_pctrlAuto2->isChecked()) {
        AutoName = false;
        m_pctrlAnalysisName->setFocus();
        m_pctrlAnalysisName->selectAll();
    } else {
        AutoName = true;
        SetPolarName();
    }
}

void FoilPolarDlg::EditingFinished()
{
    SetPolarName();
}

// Re is given in millions and types are numbered from 1: type 0 at Re 100000, Mach 0 and NCrit 9
// gives "T1_Re 0.10_M0.00_N9.0". The blank comes from the field width of 5, which pads numbers
// below 10. Two decimals mean that Re values less than 10000 apart can get the same name.
QString FoilPolarDlg::AutoPolarName(int type, double reynolds, double mach, double aSpec, double nCrit)
{
    const QString m = QString("%1").arg(mach, 4, 'f', 2);
    QString name;
    if (type == 3) {
        name = QString("T4_Al%1_M%2").arg(aSpec, 5, 'f', 2).arg(m);
    } else {
        const int shown = (type == 1 || type == 2) ? type + 1 : 1;
        name = QString("T%1_Re%2_M%3").arg(shown).arg(reynolds / 1.0e6, 5, 'f', 2).arg(m);
    }
    return name + QString("_N%1").arg(nCrit, 3, 'f', 1);
}

// The shared function takes a single number for the quantity held fixed, so the angle is passed
// for a fixed-angle polar and Re for the others.
QString FoilPolarDlg::BatchPolarName(int type, double reynolds, double mach, double aSpec, double nCrit)
{
    return PolarConditions::BatchPolarName(type, type == Polar::FixedAngle ? aSpec : reynolds, mach, nCrit);
}

void FoilPolarDlg::SetPolarName()
{
    // Runs even when the name is the user's own, because callers such as EditingFinished rely on
    // it to update the members.
    ReadParams();
    if (!AutoName)
        return;
    m_pctrlAnalysisName->setText(AutoPolarName(Type, Reynolds, Mach, ASpec, NCrit));
}

// Returns the text of a warning, or an empty string if the entries can be taken. It only reads the
// fields, so after a refusal the user finds the entries as typed.
QString FoilPolarDlg::InputProblem() const
{
    // The value as typed: a text set without a key press is not yet the field's value.
    const auto entry = [](const FloatEdit *edit) {
        return PolarConditions::RangeEntry{edit->IsValid(), edit->ReadValue(), edit->text()};
    };
    PolarConditions::DefinitionEntries e;
    e.type = Type;
    // The label on screen goes along with the value, since the first field is a Reynolds number, a
    // product with Cl or an angle depending on the type.
    e.firstLabel = m_pctrlReLabel->text();
    e.first = entry(m_pctrlReynolds);
    e.nCrit = entry(m_pctrlNCrit);
    e.mach = entry(m_pctrlMach);
    e.xTop = entry(m_pctrlXTopTr);
    e.xBot = entry(m_pctrlXBotTr);
    e.density = entry(m_pctrlDensity);
    e.viscosity = entry(m_pctrlViscosity);
    return PolarConditions::DefinitionProblem(e);
}

void FoilPolarDlg::OnOK()
{
    // Checked before ReadParams, which would reformat the entries. On a problem the dialog stays
    // open and PolarName keeps its earlier value.
    const QString problem = InputProblem();
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, tr("Warning"), problem);
        return;
    }
    ReadParams();
    // Taken from the field in both modes, so a typed name and an automatic one reach the caller
    // the same way.
    PolarName = m_pctrlAnalysisName->text();
    accept();
}

// A key that the helper does not handle is ignored, so Qt offers it to the parent widget.
void FoilPolarDlg::keyPressEvent(QKeyEvent *event)
{
    // Return does not cancel; leaving a field takes its value into the automatic name.
    if (!DialogButtons::handleKey(this, event, OKButton, [this] { OnOK(); }, CancelButton,
                                  DialogButtons::ReturnOnCancel::Nothing, [this] {
                                      ReadParams();
                                      SetPolarName();
                                  }))
        event->ignore();
}
