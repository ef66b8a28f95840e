/*
 * Defines the settings of a wing or plane analysis by editing one class-wide template polar.
 * InitDialog loads the template into the controls, from a given polar if there is one, and each
 * slot then writes its change back at once, converted to SI. Most slots finish by refreshing the
 * derived figures, the enabled states and the automatic name, in that order, since all are
 * computed from the template. OnOK checks the template rather than the controls, and the caller
 * takes the result from it after acceptance.
 */
#include "analysis3d/dialogs/WPolarDlg.h"

#include "analysis3d/dialogs/AirUnits.h"

#include "core/Streams.h"
#include "analysis3d/RunKinds.h"
#include "core/OutputSettings.h"
#include "plane/Plane.h"
#include "plane/RecordCodes.h"
#include "plane/Wing.h"
#include "widgets/DialogButtons.h"
#include "widgets/FloatEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace PolarDefinition;

// Shared by all instances and kept between dialogs, so the next one starts from the last settings.
// The slots write to it directly and rejecting the dialog does not restore it.
WPolar WPolarDlg::TemplatePolar;

namespace {

QLabel *rightLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// With positive set, the minimum is 0, which still admits zero itself; OnOK therefore has its own
// checks for values that must be above zero.
FloatEdit *edit(int decimals, const char *name, bool positive = false)
{
    auto *e = new FloatEdit(0.0, decimals);
    e->setObjectName(QLatin1String(name));
    if (positive) e->SetMin(0.0);
    return e;
}

QRadioButton *radio(const QString &text, const char *name)
{
    auto *r = new QRadioButton(text);
    r->setObjectName(QLatin1String(name));
    return r;
}

QCheckBox *check(const QString &text, const char *name)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

// Leaves the controls empty; InitDialog fills them once the settings, plane and wing are known.
WPolarDlg::WPolarDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Analysis Definition"));
    SetupLayout();
}

// Built afresh at each call, so a change of settings needs no cached copy to be refreshed. Reading
// and showing must use the same factors, or values would drift at each edit.
Units WPolarDlg::units() const
{
    return Units::Of(settings);
}

// Needs both the flag and the body pointer, so a plane that carries only one of them counts as
// having no body.
bool WPolarDlg::planeWithBody() const
{
    return pPlane && pPlane->HasBody && pPlane->PlaneBody;
}

// Runs once, from the constructor. The signals are connected last, when all the controls the slots
// touch exist, and the values are set later by InitDialog.
void WPolarDlg::SetupLayout()
{
    UFOName = new QLabel;
    UFOName->setObjectName(QStringLiteral("UFOName"));
    AutoNameCheck = check(tr("Auto Analysis Name"), "AutoNameCheck");
    WPolarName = new QLineEdit;
    WPolarName->setObjectName(QStringLiteral("WPolarName"));
    WPolarName->setMinimumWidth(320);
    auto *nameBox = new QGroupBox(tr("Polar Name"));
    auto *nameLayout = new QVBoxLayout(nameBox);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(UFOName);
    nameRow->addStretch(1);
    nameRow->addWidget(AutoNameCheck);
    nameLayout->addLayout(nameRow);
    nameLayout->addWidget(WPolarName);

    // One button per type this window defines, named by its code.
    for (const AnalysisKinds::PolarTypeTraits &type : AnalysisKinds::PolarTypes) {
        // A type without button text belongs to no choice in this window, and is left out here as
        // it is in SetReynolds and UpdateControlStates.
        if (!type.button) continue;
        // The label comes from a table at run time, so it is translated by explicit context
        // instead of tr. The temporary name lives until the end of the statement, and radio copies
        // it into the object name before that.
        QRadioButton *r = radio(QCoreApplication::translate("WPolarDlg", type.button),
                                QByteArray("Type" + QByteArray::number(type.code)).constData());
        // The code travels with the button, so OnPolarType and InitDialog can map between button
        // and type without depending on the order of the list.
        r->setProperty("typeCode", type.code);
        typeButtons.append(r);
    }
    // Finds a button by the name made from its code, as code 2 makes Type2. It gives null if the
    // table has no such button, so the named pointers may be null while typeButtons holds only
    // real ones.
    const auto typeButton = [this](const char *name) {
        for (QRadioButton *r : typeButtons)
            if (r->objectName() == QLatin1String(name)) return r;
        return static_cast<QRadioButton *>(nullptr);
    };
    Type1 = typeButton("Type1");
    Type2 = typeButton("Type2");
    Type4 = typeButton("Type4");
    auto *typeBox = new QGroupBox(tr("Polar Type"));
    auto *typeLayout = new QVBoxLayout(typeBox);
    for (QRadioButton *r : typeButtons) typeLayout->addWidget(r);

    QInfEdit = edit(2, "QInfEdit", true);
    AlphaEdit = edit(2, "AlphaEdit");
    BetaEdit = edit(2, "BetaEdit");
    SpeedUnit = new QLabel;
    auto *flightBox = new QGroupBox(tr("Plane and Flight Data"));
    auto *flightGrid = new QGridLayout(flightBox);
    flightGrid->addWidget(rightLabel(tr("Free Stream Speed =")), 0, 0);
    flightGrid->addWidget(QInfEdit, 0, 1);
    flightGrid->addWidget(SpeedUnit, 0, 2);
    flightGrid->addWidget(rightLabel(QStringLiteral("α =")), 1, 0);
    flightGrid->addWidget(AlphaEdit, 1, 1);
    flightGrid->addWidget(new QLabel(QStringLiteral("°")), 1, 2);
    flightGrid->addWidget(rightLabel(QStringLiteral("β =")), 2, 0);
    flightGrid->addWidget(BetaEdit, 2, 1);
    flightGrid->addWidget(new QLabel(QStringLiteral("°")), 2, 2);

    PlaneInertia = check(tr("Use plane inertia"), "PlaneInertia");
    PlaneInertia->setToolTip(tr("Activate this checbox for the polar to use dynamically the plane's inertia "
                                "properties for each analysis"));
    WeightEdit = edit(3, "WeightEdit", true);
    XCmRefEdit = edit(3, "XCmRefEdit");
    ZCmRefEdit = edit(3, "ZCmRefEdit");
    WeightUnit = new QLabel;
    LengthUnit1 = new QLabel;
    LengthUnit2 = new QLabel;
    // Created with the other length labels but placed in the ground effect box, next to the
    // height.
    LengthUnit3 = new QLabel;
    auto *inertiaBox = new QGroupBox(tr("Inertia properties"));
    auto *inertiaGrid = new QGridLayout(inertiaBox);
    inertiaGrid->addWidget(PlaneInertia, 0, 0, 1, 3);
    inertiaGrid->addWidget(rightLabel(tr("Plane Mass =")), 1, 0);
    inertiaGrid->addWidget(WeightEdit, 1, 1);
    inertiaGrid->addWidget(WeightUnit, 1, 2);
    inertiaGrid->addWidget(rightLabel(tr("X_CoG =")), 2, 0);
    inertiaGrid->addWidget(XCmRefEdit, 2, 1);
    inertiaGrid->addWidget(LengthUnit1, 2, 2);
    inertiaGrid->addWidget(rightLabel(tr("Z_CoG =")), 3, 0);
    inertiaGrid->addWidget(ZCmRefEdit, 3, 1);
    inertiaGrid->addWidget(LengthUnit2, 3, 2);

    WingLoadLabel = new QLabel;
    WingLoadLabel->setObjectName(QStringLiteral("WingLoadLabel"));
    TipReLabel = new QLabel;
    TipReLabel->setObjectName(QStringLiteral("TipReLabel"));
    RootReLabel = new QLabel;
    RootReLabel->setObjectName(QStringLiteral("RootReLabel"));
    QInfCl = new QLabel;
    QInfCl->setObjectName(QStringLiteral("QInfCl"));
    auto *charBox = new QGroupBox(tr("Flight Characteristics"));
    auto *charLayout = new QVBoxLayout(charBox);
    for (QLabel *l : {WingLoadLabel, TipReLabel, RootReLabel, QInfCl}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        charLayout->addWidget(l);
    }

    // These buttons belong to the shared method set, which also translates between a checked
    // button and a run kind; the dialog only keeps pointers to them.
    LLTMethod = methods.button("LLTMethod");
    VLMMethod = methods.button("VLMMethod");
    PanelMethod = methods.button("PanelMethod");
    PlaneMethod = radio(tr("Mix 3D Panels/VLM"), "PlaneMethod");
    auto *wingMethods = new QGroupBox(tr("Wing analysis methods"));
    auto *wingMethodLayout = new QHBoxLayout(wingMethods);
    for (QRadioButton *r : methods.buttons()) wingMethodLayout->addWidget(r);
    auto *planeMethods = new QGroupBox(tr("Plane analysis methods"));
    auto *planeMethodLayout = new QHBoxLayout(planeMethods);
    planeMethodLayout->addWidget(PlaneMethod);
    MethodStack = new QStackedWidget;
    // The order of the pages matters: InitDialog picks page 0 for a wing and page 1 for a plane.
    MethodStack->addWidget(wingMethods);
    MethodStack->addWidget(planeMethods);

    UnitSI = radio(tr("International"), "UnitSI");
    UnitImperial = radio(tr("Imperial"), "UnitImperial");
    DensityEdit = edit(3, "DensityEdit", true);
    ViscosityEdit = edit(3, "ViscosityEdit", true);
    DensityUnit = new QLabel;
    ViscosityUnit = new QLabel;
    auto *aeroBox = new QGroupBox(tr("Aerodynamic Data"));
    auto *aeroGrid = new QGridLayout(aeroBox);
    aeroGrid->addWidget(rightLabel(tr("Unit")), 0, 0);
    aeroGrid->addWidget(UnitSI, 0, 1);
    aeroGrid->addWidget(UnitImperial, 0, 2);
    aeroGrid->addWidget(rightLabel(QStringLiteral("ρ =")), 1, 0);
    aeroGrid->addWidget(DensityEdit, 1, 1);
    aeroGrid->addWidget(DensityUnit, 1, 2);
    aeroGrid->addWidget(rightLabel(QStringLiteral("ν =")), 2, 0);
    aeroGrid->addWidget(ViscosityEdit, 2, 1);
    aeroGrid->addWidget(ViscosityUnit, 2, 2);

    Viscous = check(tr("Viscous"), "Viscous");
    TiltedGeom = check(tr("Tilt. Geom."), "TiltedGeom");
    IgnoreBodyPanels = check(tr("Ignore Body Panels"), "IgnoreBodyPanels");
    auto *optionsBox = new QGroupBox(tr("Options"));
    auto *optionsLayout = new QHBoxLayout(optionsBox);
    for (QCheckBox *c : {Viscous, TiltedGeom, IgnoreBodyPanels}) optionsLayout->addWidget(c);

    GroundEffect = check(tr("Ground Effect"), "GroundEffect");
    HeightEdit = edit(2, "HeightEdit");
    auto *groundBox = new QGroupBox(tr("Ground Effect"));
    auto *groundLayout = new QHBoxLayout(groundBox);
    groundLayout->addWidget(GroundEffect);
    groundLayout->addStretch(1);
    groundLayout->addWidget(rightLabel(tr("Height =")));
    groundLayout->addWidget(HeightEdit);
    groundLayout->addWidget(LengthUnit3);

    Area1 = radio(tr("Wing Planform"), "Area1");
    Area2 = radio(tr("Wing Planform projected on xy plane"), "Area2");
    auto *areaBox = new QGroupBox(tr("Reference Area and Span for Aero Coefficients"));
    auto *areaLayout = new QVBoxLayout(areaBox);
    areaLayout->addWidget(Area1);
    areaLayout->addWidget(Area2);

    // Exclusive within each box only.
    for (const auto &group : {typeButtons, methods.buttons(),
                              {UnitSI, UnitImperial}, {Area1, Area2}}) {
        // Grouping is explicit, so exclusivity does not depend on which box a button sits in. Each
        // group is owned by the dialog.
        auto *g = new QButtonGroup(this);
        for (QRadioButton *r : group) g->addButton(r);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(nameBox, 0, 0);
    grid->addWidget(flightBox, 1, 0);
    grid->addWidget(inertiaBox, 2, 0);
    grid->addWidget(MethodStack, 3, 0);
    grid->addWidget(optionsBox, 4, 0);
    grid->addWidget(typeBox, 0, 1);
    grid->addWidget(charBox, 1, 1);
    grid->addWidget(aeroBox, 2, 1);
    grid->addWidget(groundBox, 3, 1);
    grid->addWidget(areaBox, 4, 1);

    OKButton = new QPushButton(tr("OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(tr("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(DialogButtons::okCancelRow(OKButton, CancelButton));

    connect(OKButton, &QPushButton::clicked, this, &WPolarDlg::OnOK);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(AutoNameCheck, &QCheckBox::clicked, this, &WPolarDlg::OnAutoName);
    // textEdited fires for typing only, not for setText, so the automatic name can be written
    // without being taken for a name of the user's.
    connect(WPolarName, &QLineEdit::textEdited, this, &WPolarDlg::OnWPolarName);
    // clicked is not emitted by setChecked, so InitDialog can set these buttons without running
    // their slots, and calls the slots it needs itself.
    for (QRadioButton *r : typeButtons) connect(r, &QRadioButton::clicked, this, &WPolarDlg::OnPolarType);
    for (QRadioButton *r : {UnitSI, UnitImperial}) connect(r, &QRadioButton::clicked, this, &WPolarDlg::OnUnit);
    // The method buttons use toggled, which fires for changes made by code too, and for the button
    // going off as well as the one going on. OnMethod must therefore give the same result when run
    // twice.
    for (QRadioButton *r : methods.buttons()) connect(r, &QRadioButton::toggled, this, &WPolarDlg::OnMethod);
    for (QRadioButton *r : {Area1, Area2}) connect(r, &QRadioButton::clicked, this, &WPolarDlg::OnArea);
    connect(PlaneInertia, &QCheckBox::clicked, this, &WPolarDlg::OnPlaneInertia);
    connect(Viscous, &QCheckBox::clicked, this, &WPolarDlg::OnViscous);
    connect(TiltedGeom, &QCheckBox::clicked, this, &WPolarDlg::OnTiltedGeom);
    connect(IgnoreBodyPanels, &QCheckBox::clicked, this, &WPolarDlg::OnIgnoreBodyPanels);
    connect(GroundEffect, &QCheckBox::clicked, this, &WPolarDlg::OnGroundEffect);
    // editingFinished comes with Return or loss of focus, so the template is not updated at each
    // keystroke.
    for (FloatEdit *e : {QInfEdit, AlphaEdit, BetaEdit, WeightEdit, XCmRefEdit, ZCmRefEdit, DensityEdit, ViscosityEdit,
                         HeightEdit})
        connect(e, &QLineEdit::editingFinished, this, &WPolarDlg::OnEditingFinished);
}

// Loads the template into the controls. The order matters: the slots called on the way read
// controls, so those must already show the template's values, or the slots would write old
// contents back into it. With a polar given, its settings replace the template's first; without
// one, the last used settings stay.
void WPolarDlg::InitDialog(Plane *plane, Wing *wing, WPolar *polar)
{
    WPolar &t = TemplatePolar;
    pPlane = plane;
    pWing = wing;
    if (polar) {
        // An existing polar keeps its own name: with the flag off, the MakeAutoName calls below
        // return without touching it.
        bAutoName = false;
        AutoNameCheck->setChecked(false);
        WPolarName->setText(polar->polarName);
        t.CopySettings(*polar);
    } else {
        AutoNameCheck->setChecked(true);
    }
    if (plane) {
        UFOName->setText(plane->PlaneName);
        // A plane starts on this method whatever the template or the given polar held, because the
        // plane page has a single button and offers no choice.
        t.analysisMethod = WPolar::VLM;
        MethodStack->setCurrentIndex(1);
        t.ufoName = plane->PlaneName;
    } else if (wing) {
        UFOName->setText(wing->name);
        MethodStack->setCurrentIndex(0);
        t.ufoName = wing->name;
    } else {
        // With neither plane nor wing there is nothing to analyse, and the remaining controls are
        // left as they were.
        return;
    }
    UFOName->setText(t.ufoName);
    (UnitType == 1 ? UnitSI : UnitImperial)->setChecked(true);
    // Types are matched by code; if no button has the template's code, the previous selection
    // stays.
    for (QRadioButton *r : typeButtons)
        if (r->property("typeCode").toInt() == RecordCodes::PolarTypeCode(t.polarType)) r->setChecked(true);
    // Takes the unit from the radio button set just above and shows the density and viscosity in
    // it, so it has to follow that line.
    OnUnit();

    const Units u = units();
    // From here on stored SI values are multiplied by the unit factors; ReadControls divides by
    // the same ones. A height of 0.5 m is shown as 500 when the length factor is 1000.
    HeightEdit->SetValue(t.groundHeight * u.length);
    GroundEffect->setChecked(t.groundEffect);
    HeightEdit->setEnabled(t.groundEffect);
    SpeedUnit->setText(u.speedLabel);
    for (QLabel *l : {LengthUnit1, LengthUnit2, LengthUnit3}) l->setText(u.lengthLabel);
    WeightUnit->setText(u.massLabel);
    XCmRefEdit->SetValue(t.CoG.x * u.length);
    ZCmRefEdit->SetValue(t.CoG.z * u.length);
    QInfEdit->SetValue(t.QInf * u.speed);
    WeightEdit->SetValue(t.mass * u.mass);
    BetaEdit->SetValue(t.beta);
    AlphaEdit->SetValue(t.alpha);
    // Uses the template and the wing, not the edits, so it needs only the template to be complete.
    SetWingLoading();
    SetReynolds();

    Viscous->setChecked(t.viscous);
    TiltedGeom->setChecked(t.tiltedGeometry);
    // The box is ticked only for a plane that has a body; otherwise it is cleared, so it does not
    // show a choice that has no effect.
    if (planeWithBody()) IgnoreBodyPanels->setChecked(t.ignoreBodyPanels);
    else IgnoreBodyPanels->setChecked(false);
    // A bare wing has no body panels, so a setting left by an earlier plane is dropped from the
    // shared template.
    if (!plane) t.ignoreBodyPanels = false;
    OnTiltedGeom();

    {
        // The radios' toggled signal must not run the method change before the plane rule below.
        const RunKindDescriptor &kind = RunKinds::Of(t);
        methods.Check(kind, true);
        if (kind.alwaysViscous) Viscous->setChecked(true);
        Viscous->setEnabled(!kind.alwaysViscous);
    }
    if (plane) t.thinSurfaces = true;
    PlaneMethod->setChecked(plane != nullptr);
    if (t.refDimensions == 1) Area1->setChecked(true);
    else if (t.refDimensions == 2) Area2->setChecked(true);
    t.wakeRollUp = false;

    MakeAutoName();
    UpdateControlStates();
    // Run by hand once the plane rule is in place, so that the template, the enabled states and
    // the name agree with the checked method.
    OnMethod();
    // The box is set first because the slot reads it. If it is off, the slot takes mass and centre
    // of gravity from the edits, which is why they were filled earlier.
    PlaneInertia->setChecked(t.usePlaneInertia);
    OnPlaneInertia();
    QInfEdit->selectAll();
    QInfEdit->setFocus();
}

// Changes only how the air data is shown. The template keeps SI values, so switching back and
// forth loses nothing.
void WPolarDlg::OnUnit()
{
    UnitType = UnitSI->isChecked() ? 1 : 2;
    AirUnits::Show(UnitType, TemplatePolar.density, TemplatePolar.viscosity, DensityEdit, DensityUnit, ViscosityEdit,
                   ViscosityUnit);
}

void WPolarDlg::SetDensity()
{
    AirUnits::ShowDensity(UnitType, TemplatePolar.density, DensityEdit);
}

// Keeps the loading in kg/m² in WingLoad and converts only the text. For 2 kg on 0.5 m² it is 4;
// shown in g/dm², with factors 1000 and 100, that is 4 * 1000 / 100 = 40. Without a wing, or with
// no area, it is 0.
void WPolarDlg::SetWingLoading()
{
    WingLoad = 0.0;
    const Units u = units();
    if (pWing) {
        // Must choose the area as SetReynolds does, so the loading and the fixed-lift speed refer
        // to the same surface.
        const double area = TemplatePolar.refDimensions == 1 ? pWing->planformArea : pWing->projectedArea;
        if (area > 0.0) WingLoad = TemplatePolar.mass / area;
    }
    const double shown = u.area > 0.0 ? WingLoad * u.mass / u.area : 0.0;
    WingLoadLabel->setText(tr("Wing Loading = ") + QStringLiteral("%1").arg(WingLoadingText(shown), 7) + u.massLabel
                           + QStringLiteral("/") + u.areaLabel);
}

// Computes the figures from the template, so it must follow any change of speed, mass, area, air
// or type. The first section supplies the root chord and the last one the tip chord.
void WPolarDlg::SetReynolds()
{
    // Without sections there are no chords to take, and the labels keep their text.
    if (!pWing || pWing->sections.isEmpty()) return;
    const WPolar &t = TemplatePolar;
    const double root = pWing->sections.first()->chord;
    const double tip = pWing->sections.last()->chord;
    // A zero viscosity or density has no Reynolds number; OK refuses them.
    const bool air = t.viscosity > 0.0 && t.density > 0.0;
    QString text;
    // Only the types this window defines; a polar that holds its angle has no Reynolds numbers.
    const AnalysisKinds::PolarTypeTraits *type = AnalysisKinds::TypeTraits(t.polarType);
    // A type without a button leaves the labels alone too; the null test must come first, as the
    // table may not know the type.
    if (!type || !type->button) return;
    if (type->holdsSpeed) {
        // Chord times speed over kinematic viscosity: 0.2 m at 10 m/s with 1.5e-5 m²/s gives about
        // 133,000. Without usable air the value is 0, which avoids a division by zero.
        FormatReynolds(text, air ? root * t.QInf / t.viscosity : 0.0);
        RootReLabel->setText(tr("Root Re =") + text);
        FormatReynolds(text, air ? tip * t.QInf / t.viscosity : 0.0);
        TipReLabel->setText(tr("Tip Re =") + text);
        QInfCl->setText(QStringLiteral(" "));
    } else if (AnalysisKinds::FindsSpeed(t.polarType)) {
        const Units u = units();
        const double area = t.refDimensions == 1 ? pWing->planformArea : pWing->projectedArea;
        // Lift equal to weight gives V·sqrt(Cl) = sqrt(2·g·m / (ρ·S)), which is independent of the
        // angle. With 1 kg, 0.2 m² and 1.225 kg/m³ this is sqrt(80.1), about 8.95 m/s. The max
        // keeps a negative mass from reaching the square root.
        const double v = air && area > 0.0 ? std::sqrt(std::max(0.0, 19.62 / t.density * t.mass / area)) : 0.0;
        QInfCl->setText(tr("Vinf.sqrt(Cl) =") + QStringLiteral("%1").arg(v * u.speed, 5, 'f', 2) + u.speedLabel);
        FormatReynolds(text, air ? v * root / t.viscosity : 0.0);
        RootReLabel->setText(tr("Root Re.sqrt(Cl) =") + text);
        FormatReynolds(text, air ? v * tip / t.viscosity : 0.0);
        TipReLabel->setText(tr("Tip Re.sqrt(Cl) =") + text);
    } else {
        // This type fixes no speed and derives none, so figures left by another type are cleared.
        for (QLabel *l : {QInfCl, RootReLabel, TipReLabel}) l->setText(QStringLiteral(" "));
    }
}

// Sets which controls accept input, from the template and the ground effect box. It changes no
// setting, so it can be called after any change.
void WPolarDlg::UpdateControlStates()
{
    const WPolar &t = TemplatePolar;
    // The speed and angle a type holds are typed in; the others are swept or found.
    const AnalysisKinds::PolarTypeTraits *type = AnalysisKinds::TypeTraits(t.polarType);
    if (type && type->button) {
        QInfEdit->setEnabled(type->holdsSpeed);
        AlphaEdit->setEnabled(type->holdsAngle);
        if (!type->holdsSpeed) {
            RootReLabel->setText(QStringLiteral(" "));
            TipReLabel->setText(QStringLiteral(" "));
        }
    } else {
        QInfEdit->setEnabled(true);
    }
    const bool panels = t.analysisMethod == WPolar::Panels;
    // These options are open only while the template's method is Panels; for another method their
    // values stay as they are but cannot be changed.
    for (QWidget *w : std::initializer_list<QWidget *>{Viscous, TiltedGeom, BetaEdit, GroundEffect}) w->setEnabled(panels);
    IgnoreBodyPanels->setEnabled(planeWithBody());
    // The height needs both the option and a method that allows it, so it closes when either goes.
    HeightEdit->setEnabled(GroundEffect->isChecked() && panels);
    // While the plane's own inertia is in use these edits only display it, and typing would be
    // overwritten.
    for (FloatEdit *e : {WeightEdit, XCmRefEdit, ZCmRefEdit}) e->setEnabled(!t.usePlaneInertia);
}

// Rebuilds the name from the template, so it must be called after the template has changed. Once
// the user has typed a name it does nothing until the automatic name is ticked again.
void WPolarDlg::MakeAutoName()
{
    if (!bAutoName) return;
    NameContext context;
    context.isPlane = pPlane != nullptr;
    context.planeWithBody = planeWithBody();
    // The vortex model shown in the name is the one set by the owner, which may differ from the
    // vlm1 held in the template.
    context.ventrixVLM1 = vlm1;
    context.units = units();
    WPolarName->setText(WPolarAutoName(TemplatePolar, context));
}

// Copies the number edits and the reference area to the template in SI. Type, method and check
// boxes are left out, because their own slots have stored them already.
void WPolarDlg::ReadControls()
{
    WPolar &t = TemplatePolar;
    const Units u = units();
    // A zero unit factor returns the number undivided instead of infinity. With a length factor of
    // 1000, 250 becomes 0.25 m.
    const auto safeDiv = [](double v, double f) { return f != 0.0 ? v / f : v; };
    t.alpha = AlphaEdit->Value();
    t.beta = BetaEdit->Value();
    t.mass = safeDiv(WeightEdit->Value(), u.mass);
    t.CoG.x = safeDiv(XCmRefEdit->Value(), u.length);
    t.CoG.z = safeDiv(ZCmRefEdit->Value(), u.length);
    t.QInf = safeDiv(QInfEdit->Value(), u.speed);
    t.groundHeight = safeDiv(HeightEdit->Value(), u.length);
    // The stored air data is SI in both cases; imperial entries are divided by the factors that
    // turn SI into imperial.
    if (UnitSI->isChecked()) {
        t.density = DensityEdit->Value();
        t.viscosity = ViscosityEdit->Value();
    } else {
        t.density = DensityEdit->Value() / ImperialDensityFactor;
        t.viscosity = ViscosityEdit->Value() / ImperialViscosityFactor;
    }
    if (Area1->isChecked()) t.refDimensions = 1;
    else if (Area2->isChecked()) t.refDimensions = 2;
    // Density and mass may just have changed, so the density is shown again from the template and
    // the loading recomputed.
    SetDensity();
    SetWingLoading();
}

// Checks what the slots have stored, relying on each edit having been read when it lost the focus.
// The first failed check warns, puts the focus on the control to correct and keeps the dialog
// open.
void WPolarDlg::OnOK()
{
    WPolar &t = TemplatePolar;
    const auto refuse = [this](const QString &text, QWidget *focus) {
        QMessageBox::warning(this, tr("Warning"), text);
        focus->setFocus();
    };
    if (WPolarName->text().isEmpty()) {
        refuse(tr("Must enter a name for the polar"), WPolarName);
        return;
    }
    t.polarName = FitStoredName(WPolarName->text());
    // Tests against a tiny limit instead of exact zero, so rounding left by unit conversion still
    // counts as no mass. Only this type is tested, since its speed comes from the mass: no mass
    // would mean no speed.
    if (std::abs(t.mass) < 1e-11 && t.polarType == WPolar::FixedLift) {
        refuse(tr("Mass must be non-zero for type 2 polars"), WeightEdit);
        return;
    }
    // No analysis runs in air without density or viscosity: both divide the Reynolds numbers
    // and the fixed-lift speed.
    if (!(t.density > 0.0) || !std::isfinite(t.density)) {
        refuse(tr("The air density must be above zero"), DensityEdit);
        return;
    }
    if (!(t.viscosity > 0.0) || !std::isfinite(t.viscosity)) {
        refuse(tr("The air viscosity must be above zero"), ViscosityEdit);
        return;
    }
    // The images of a wing on the ground would meet it.
    if (t.groundEffect && t.analysisMethod != WPolar::LLT && !(t.groundHeight > 0.0 && std::isfinite(t.groundHeight))) {
        refuse(tr("The height above the ground must be above zero"), HeightEdit);
        return;
    }
    // A fixed-speed polar flies at the speed typed: at none, no coefficient exists.
    if (t.polarType == WPolar::FixedSpeed && !(t.QInf > 0.0 && std::isfinite(t.QInf))) {
        refuse(tr("The free-stream speed must be above zero"), QInfEdit);
        return;
    }
    // The surfaces of a plane are treated as thin with this method, so the flag is set again in
    // case a later choice changed it.
    if (pPlane && t.analysisMethod == WPolar::Panels) t.thinSurfaces = true;
    accept();
}

// Ticking the box replaces the text at once; clearing it keeps the current text as a starting
// point.
void WPolarDlg::OnAutoName()
{
    bAutoName = AutoNameCheck->isChecked();
    MakeAutoName();
}

// Typing a name ends automatic naming, so a later change of settings cannot overwrite it.
// setChecked emits no clicked signal, so OnAutoName does not run.
void WPolarDlg::OnWPolarName()
{
    bAutoName = false;
    AutoNameCheck->setChecked(false);
}

// The type goes into the template first, because the three refreshes that follow all depend on it.
void WPolarDlg::OnPolarType()
{
    WPolar &t = TemplatePolar;
    for (QRadioButton *r : typeButtons)
        if (r->isChecked()) RecordCodes::PolarTypeFromCode(r->property("typeCode").toInt(), false, t.polarType);
    SetReynolds();
    UpdateControlStates();
    MakeAutoName();
}

void WPolarDlg::OnMethod()
{
    WPolar &t = TemplatePolar;
    // The lattice's vortices are the module's choice, not this window's.
    const RunKindDescriptor::Vortices kept = RunKindDescriptor::Vortices::Kept;
    // With no method button checked there is no run kind, and the template keeps its method.
    if (const RunKindDescriptor *kind = methods.Checked(t.vlm1)) {
        if (kind->alwaysViscous) t.viscous = true;
        // A run kind with fixed geometry allows neither a rolled-up wake nor tilted geometry, so
        // both are cleared to keep the template consistent.
        if (kind->fixedGeometry) {
            t.wakeRollUp = false;
            t.tiltedGeometry = false;
        }
        kind->SelectIn(t, kept);
        // Only clears the display: OnTiltedGeom listens to clicked and does not run, which is why
        // the template flag is cleared separately above.
        if (kind->fixedGeometry) TiltedGeom->setChecked(false);
    }
    UpdateControlStates();
    MakeAutoName();
}

void WPolarDlg::OnArea()
{
    // The area is part of the loading and of the fixed-lift speed, so both are recomputed after
    // it.
    TemplatePolar.refDimensions = Area1->isChecked() ? 1 : 2;
    SetWingLoading();
    SetReynolds();
    UpdateControlStates();
    MakeAutoName();
}

// When ticked, mass and centre of gravity come from the plane, or from the wing if there is no
// plane. When cleared, the numbers in the edits become the polar's own, which at first are those
// last shown for the plane.
void WPolarDlg::OnPlaneInertia()
{
    WPolar &t = TemplatePolar;
    const Units u = units();
    if (PlaneInertia->isChecked()) {
        double mass = 0.0;
        Vector3d cog;
        bool found = true;
        if (pPlane) {
            mass = pPlane->TotalMass();
            cog = pPlane->CoG;
        } else if (pWing) {
            mass = pWing->TotalMass();
            cog = pWing->CoG;
        } else {
            found = false;
        }
        if (found) {
            // The edits get converted values and the template the SI ones directly, so no rounding
            // of the display can reach the template. Only x and z are taken; the template's y
            // stays.
            WeightEdit->SetValue(mass * u.mass);
            XCmRefEdit->SetValue(cog.x * u.length);
            ZCmRefEdit->SetValue(cog.z * u.length);
            t.mass = mass;
            t.CoG.x = cog.x;
            t.CoG.z = cog.z;
        }
    } else {
        const auto safeDiv = [](double v, double f) { return f != 0.0 ? v / f : v; };
        t.mass = safeDiv(WeightEdit->Value(), u.mass);
        t.CoG.x = safeDiv(XCmRefEdit->Value(), u.length);
        t.CoG.z = safeDiv(ZCmRefEdit->Value(), u.length);
    }
    // Stored before UpdateControlStates, which uses it to open or lock the three edits.
    t.usePlaneInertia = PlaneInertia->isChecked();
    // The mass may have changed: the loading and the fixed-lift speed follow it.
    SetWingLoading();
    SetReynolds();
    MakeAutoName();
    UpdateControlStates();
}

void WPolarDlg::OnViscous()
{
    TemplatePolar.viscous = Viscous->isChecked();
    MakeAutoName();
}

void WPolarDlg::OnTiltedGeom()
{
    TemplatePolar.tiltedGeometry = TiltedGeom->isChecked();
    MakeAutoName();
}

void WPolarDlg::OnIgnoreBodyPanels()
{
    TemplatePolar.ignoreBodyPanels = IgnoreBodyPanels->isChecked();
    MakeAutoName();
}

// The states are refreshed after the change because the height edit follows this box.
void WPolarDlg::OnGroundEffect()
{
    TemplatePolar.groundEffect = GroundEffect->isChecked();
    UpdateControlStates();
    MakeAutoName();
}

// One slot serves all the number edits: it rereads them all instead of finding the sender, then
// refreshes what depends on them.
void WPolarDlg::OnEditingFinished()
{
    ReadControls();
    SetReynolds();
    UpdateControlStates();
    MakeAutoName();
}

// Return may arrive while an edit still holds unread input, so the shared key handler is given the
// OK action and a callback that reads the edits and renews the name.
void WPolarDlg::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return on a focused Cancel rejects right here, before the shared handler can treat the key
    // otherwise.
    if (enter && CancelButton->hasFocus()) {
        reject();
        return;
    }
    if (!DialogButtons::handleKey(this, event, OKButton, [this] { OnOK(); }, nullptr,
                                  DialogButtons::ReturnOnCancel::FocusOk, [this] {
                                      ReadControls();
                                      MakeAutoName();
                                  }))
        event->ignore();
}
