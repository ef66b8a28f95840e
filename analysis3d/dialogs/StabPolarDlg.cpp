/*
 * Edits the settings of a stability polar in one shared template, which the caller reads after the
 * dialog is accepted. InitDialog loads the template and the plane or wing into the widgets; from
 * then on each handler writes its change straight back to the template and rebuilds the automatic
 * name. The template keeps its own units, and the edits show values multiplied by the display
 * factors, so reading and filling must stay exact inverses. The control gains, the method and the
 * viscous option depend on each other, and CheckViscous settles them after each change to the
 * gains or the method.
 */
#include "analysis3d/dialogs/StabPolarDlg.h"

#include "analysis3d/dialogs/AirUnits.h"

#include "analysis3d/dialogs/CtrlTableDelegate.h"
#include "analysis3d/RunKinds.h"
#include "core/OutputSettings.h"
#include "plane/Plane.h"
#include "plane/Wing.h"
#include "widgets/DialogButtons.h"
#include "widgets/FloatEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace PolarDefinition;

// Static, so the settings last used are still there the next time the dialog opens, and two
// dialogs would edit the same polar. Handlers write to it as the user works, before OK is pressed.
WPolar StabPolarDlg::TemplatePolar;

namespace {

QLabel *rightLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

FloatEdit *edit(int decimals, const char *name)
{
    auto *e = new FloatEdit(0.0, decimals);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Turns a displayed value back into the template's unit. With a mass factor of 1000, 1500 becomes
// 1.5; a factor that is zero, infinite or NaN leaves the value as it is instead of spoiling the
// template.
double safeDiv(double v, double f)
{
    return f != 0.0 && std::isfinite(f) ? v / f : v;
}

} // namespace

StabPolarDlg::StabPolarDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Stability Polar Definition"));
    TemplatePolar.polarType = WPolar::Stability;
    SetupLayout();
}

// Built from the settings at each call, so a changed display unit is picked up without being
// stored here.
Units StabPolarDlg::units() const
{
    return Units::Of(settings);
}

void StabPolarDlg::SetupLayout()
{
    UFOName = new QLabel;
    UFOName->setObjectName(QStringLiteral("UFOName"));
    AutoNameCheck = new QCheckBox(tr("Auto Analysis Name"));
    AutoNameCheck->setObjectName(QStringLiteral("AutoNameCheck"));
    WPolarName = new QLineEdit;
    WPolarName->setObjectName(QStringLiteral("WPolarName"));
    auto *nameBox = new QGroupBox(tr("Polar Name"));
    auto *nameLayout = new QVBoxLayout(nameBox);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(UFOName);
    row1->addStretch(1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(AutoNameCheck);
    row2->addWidget(WPolarName, 1);
    nameLayout->addLayout(row1);
    nameLayout->addLayout(row2);

    BetaEdit = edit(2, "BetaEdit");
    PhiEdit = edit(2, "PhiEdit");
    ViscousCheck = new QCheckBox(tr("Viscous Analysis"));
    ViscousCheck->setObjectName(QStringLiteral("ViscousCheck"));
    auto *flightBox = new QGroupBox(tr("Plane and Flight Data"));
    auto *flightGrid = new QGridLayout(flightBox);
    flightGrid->addWidget(rightLabel(QStringLiteral("β =")), 0, 0);
    flightGrid->addWidget(BetaEdit, 0, 1);
    flightGrid->addWidget(new QLabel(QStringLiteral("°")), 0, 2);
    flightGrid->addWidget(rightLabel(QStringLiteral("φ =")), 1, 0);
    flightGrid->addWidget(PhiEdit, 1, 1);
    flightGrid->addWidget(new QLabel(QStringLiteral("°")), 1, 2);
    flightGrid->addWidget(ViscousCheck, 2, 0, 1, 3);
    flightGrid->addWidget(new QLabel(tr("Note : the analysis may be of the viscous type\nonly if all the flap controls are inactive")), 3, 0, 1, 3);

    UnitSI = new QRadioButton(tr("International"));
    UnitSI->setObjectName(QStringLiteral("UnitSI"));
    UnitImperial = new QRadioButton(tr("Imperial"));
    UnitImperial->setObjectName(QStringLiteral("UnitImperial"));
    DensityEdit = edit(5, "DensityEdit");
    ViscosityEdit = edit(3, "ViscosityEdit");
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

    Area1 = new QRadioButton(tr("Wing Planform Area"));
    Area1->setObjectName(QStringLiteral("Area1"));
    Area2 = new QRadioButton(tr("Wing Planform Area projected on xy plane"));
    Area2->setObjectName(QStringLiteral("Area2"));
    auto *areaBox = new QGroupBox(tr("Reference Area for Aero Coefficients"));
    auto *areaLayout = new QVBoxLayout(areaBox);
    areaLayout->addWidget(Area1);
    areaLayout->addWidget(Area2);

    AutoInertia = new QCheckBox(tr("Use plane inertia"));
    AutoInertia->setObjectName(QStringLiteral("AutoInertia"));
    AutoInertia->setToolTip(tr("Activate this checbox for the polar to use dynamically the plane's inertia "
                               "properties for each analysis"));
    MassEdit = edit(3, "MassEdit");
    CoGxEdit = edit(3, "CoGxEdit");
    CoGzEdit = edit(3, "CoGzEdit");
    IxxEdit = edit(2, "IxxEdit");
    IyyEdit = edit(2, "IyyEdit");
    IzzEdit = edit(2, "IzzEdit");
    IxzEdit = edit(2, "IxzEdit");
    IxzEdit->setToolTip(tr("Product of inertia about the CoG, the tensor's own element: "
                           "Ixz = -Σ m·Δx·Δz (x downstream, z up), as the inertia dialog computes it"));
    MassUnit = new QLabel;
    LengthUnit1 = new QLabel;
    LengthUnit2 = new QLabel;
    auto *inertiaBox = new QGroupBox(tr("Inertia"));
    auto *inertiaGrid = new QGridLayout(inertiaBox);
    inertiaGrid->addWidget(AutoInertia, 0, 0, 1, 3);
    const QList<QPair<QString, FloatEdit *>> rows = {{tr("Mass="), MassEdit}, {tr("CoG.x="), CoGxEdit},
                                                     {tr("CoG.z="), CoGzEdit}, {tr("Ixx="), IxxEdit},
                                                     {tr("Iyy="), IyyEdit},    {tr("Izz="), IzzEdit},
                                                     {tr("Ixz="), IxzEdit}};
    // Runs parallel to `rows`: entry 0 is the mass, 1 and 2 the lengths, and 3 to 6 the inertias
    // filled in below. A new row needs its label at the same index.
    QLabel *unitLabels[7] = {MassUnit, LengthUnit1, LengthUnit2};
    for (int i = 0; i < 4; ++i) unitLabels[3 + i] = InertiaUnit[i] = new QLabel;
    for (int i = 0; i < rows.size(); ++i) {
        // Grid row 0 holds the check box, hence i + 1: Ixx, at index 3, lands in grid row 4.
        inertiaGrid->addWidget(rightLabel(rows[i].first), i + 1, 0);
        inertiaGrid->addWidget(rows[i].second, i + 1, 1);
        inertiaGrid->addWidget(unitLabels[i], i + 1, 2);
    }

    VLMMethod = methods.button("VLMMethod");
    PanelMethod = methods.button("PanelMethod");
    PlaneMethod = new QRadioButton(tr("Mix 3D Panels/VLM"));
    PlaneMethod->setObjectName(QStringLiteral("PlaneMethod"));
    IgnoreBodyPanels = new QCheckBox(tr("Ignore Body Panels"));
    IgnoreBodyPanels->setObjectName(QStringLiteral("IgnoreBodyPanels"));
    auto *wingMethods = new QGroupBox(tr("Wing analysis methods"));
    wingMethodLayout = new QVBoxLayout(wingMethods);
    for (QRadioButton *r : methods.buttons()) wingMethodLayout->addWidget(r);
    auto *planeMethods = new QGroupBox(tr("Plane analysis methods"));
    planeMethodLayout = new QVBoxLayout(planeMethods);
    planeMethodLayout->addWidget(PlaneMethod);
    planeMethodLayout->addWidget(IgnoreBodyPanels);
    // The two method buttons say what "Mix 3D Panels/VLM" leaves open.
    PlaneMethod->setAutoExclusive(false);
    PlaneMethod->hide();
    MethodStack = new QStackedWidget;
    MethodStack->addWidget(wingMethods);
    MethodStack->addWidget(planeMethods);

    // Each choice gets its own exclusive group, so picking an area does not touch the method. The
    // group also keeps the method buttons exclusive wherever InitDialog places them.
    for (const auto &group : {QList<QRadioButton *>{UnitSI, UnitImperial}, {Area1, Area2}, methods.buttons()}) {
        auto *g = new QButtonGroup(this);
        for (QRadioButton *r : group) g->addButton(r);
    }

    pCtrlTable = new QTableView;
    pCtrlTable->setObjectName(QStringLiteral("CtrlTable"));
    pCtrlTable->setWindowTitle(tr("Controls"));
    pCtrlTable->setMinimumSize(400, 150);
    pCtrlTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pCtrlTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pCtrlTable->horizontalHeader()->setStretchLastSection(true);
    // The size is provisional: InitDialog cuts the columns to two and FillControlTable sets one
    // row per control.
    pCtrlModel = new QStandardItemModel(10, 4, this);
    pCtrlTable->setModel(pCtrlModel);
    pCtrlDelegate = new CtrlTableDelegate(this);
    pCtrlDelegate->SetPrecision(m_Precision, 6);
    pCtrlTable->setItemDelegate(pCtrlDelegate);
    // Fires when a cell's editor closes without saying which cell changed, so OnCellChanged reads
    // the whole gain column again.
    connect(pCtrlDelegate, &QAbstractItemDelegate::closeEditor, this, &StabPolarDlg::OnCellChanged);

    auto *left = new QVBoxLayout;
    left->addWidget(flightBox);
    left->addWidget(aeroBox);
    left->addWidget(areaBox);
    auto *right = new QVBoxLayout;
    right->addWidget(inertiaBox);
    right->addWidget(MethodStack);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    OKButton = new QPushButton(tr("OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(tr("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto *main = new QVBoxLayout(this);
    main->addWidget(nameBox);
    main->addLayout(columns);
    main->addWidget(pCtrlTable);
    main->addStretch(1);
    main->addWidget(new QLabel(tr("Note: + sign means trailing edge down")));
    main->addStretch(1);
    main->addLayout(DialogButtons::okCancelRow(OKButton, CancelButton));
    main->addStretch(1);

    connect(OKButton, &QPushButton::clicked, this, &StabPolarDlg::OnOK);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(AutoNameCheck, &QCheckBox::clicked, this, &StabPolarDlg::OnAutoName);
    // editingFinished is not emitted by setText, so a name written by MakeAutoName does not switch
    // automatic naming off.
    connect(WPolarName, &QLineEdit::editingFinished, this, &StabPolarDlg::OnWPolarName);
    for (QRadioButton *r : {Area1, Area2}) connect(r, &QRadioButton::clicked, this, &StabPolarDlg::OnArea);
    for (FloatEdit *e : {DensityEdit, ViscosityEdit, BetaEdit, PhiEdit, MassEdit, CoGxEdit, CoGzEdit, IxxEdit, IyyEdit,
                         IzzEdit, IxzEdit})
        connect(e, &QLineEdit::editingFinished, this, &StabPolarDlg::OnEditingFinished);
    connect(ViscousCheck, &QCheckBox::clicked, this, &StabPolarDlg::OnViscous);
    connect(IgnoreBodyPanels, &QCheckBox::clicked, this, &StabPolarDlg::OnIgnoreBodyPanels);
    // clicked comes only from the user, not from setChecked. InitDialog can therefore set these
    // buttons freely, but has to call OnUnit itself.
    for (QRadioButton *r : {UnitSI, UnitImperial}) connect(r, &QRadioButton::clicked, this, &StabPolarDlg::OnUnit);
    // toggled also comes from setChecked, and from the button losing its check as well as the one
    // gaining it. OnMethod therefore asks which button is checked and may run twice for one
    // switch.
    for (QRadioButton *r : methods.buttons()) connect(r, &QRadioButton::toggled, this, &StabPolarDlg::OnMethod);
    connect(AutoInertia, &QCheckBox::clicked, this, &StabPolarDlg::OnAutoInertia);
}

// Counts the wing and elevator tilt rows. CheckViscous uses the count as the index of the first
// flap row, which relies on the tilts standing before the flaps in `Controls`: two tilts followed
// by three flaps give 2, so the flaps are rows 2 to 4.
int StabPolarDlg::tiltRows() const
{
    int n = 0;
    for (const StabControl &c : Controls)
        if (c.kind == StabControl::WingTilt || c.kind == StabControl::ElevatorTilt) ++n;
    return n;
}

// Loads the dialog for a plane or, with no plane, for a single wing. The order matters: the
// control list and gains come before the method, whose handler checks the flap gains, and the
// automatic name comes last, when the settings it describes are settled.
void StabPolarDlg::InitDialog(Plane *plane, Wing *wing, WPolar *polar)
{
    WPolar &t = TemplatePolar;
    pPlane = plane;
    // Cleared first so that no pointer to a previous plane's surfaces survives. A surface the
    // plane lacks leaves its slot null, and a lone wing uses slot 0 only.
    for (Wing *&w : pWingList) w = nullptr;
    if (plane) {
        pWingList[0] = &plane->MainWing;
        if (plane->Biplane) pWingList[1] = &plane->SecondWing;
        if (plane->HasElevator) pWingList[2] = &plane->Elevator;
        if (plane->HasFin) pWingList[3] = &plane->Fin;
    } else {
        pWingList[0] = wing;
    }

    // Only a stability polar is taken as a starting point. For a polar of another type, or none,
    // the template keeps its previous settings and the name is generated.
    if (polar && polar->polarType == WPolar::Stability) {
        bAutoName = false;
        AutoNameCheck->setChecked(false);
        WPolarName->setText(polar->polarName);
        t.CopySettings(*polar);
    } else {
        bAutoName = true;
        AutoNameCheck->setChecked(true);
    }

    const Units u = units();
    MassUnit->setText(u.massLabel);
    LengthUnit1->setText(u.lengthLabel);
    LengthUnit2->setText(u.lengthLabel);
    for (QLabel *l : InertiaUnit) l->setText(u.massLabel + QStringLiteral(".") + u.lengthLabel + QStringLiteral("²"));
    DensityEdit->SetPrecision(5);
    ViscosityEdit->SetPrecision(3);

    (UnitType == 1 ? UnitSI : UnitImperial)->setChecked(true);
    // Called directly because setChecked emits no clicked signal; it fills the density and
    // viscosity edits and their unit labels.
    OnUnit();
    (t.refDimensions == 1 ? Area1 : Area2)->setChecked(true);

    if (plane) {
        t.ufoName = plane->PlaneName;
        MethodStack->setCurrentIndex(1);
    } else if (wing) {
        t.ufoName = wing->name;
        MethodStack->setCurrentIndex(0);
    } else {
        // With neither plane nor wing there are no controls to list, so the method buttons,
        // inertia edits and table stay as they were.
        return;
    }
    UFOName->setText(t.ufoName);
    WPolarName->setText(t.polarName);

    // The row list is the one the stability run deflects by; a file's count beyond it is dropped.
    Controls = StabControls(plane, wing, foils);
    t.controlCount = int(Controls.size());
    // Clears gains left from an object with more controls: going from five to three zeroes entries
    // 3 and 4.
    for (int i = t.controlCount; i < WPolar::MaxControls; ++i) t.controlGains[i] = 0.0;

    BetaEdit->SetValue(t.beta);
    PhiEdit->SetValue(t.bankAngle);
    // The stability run is a lattice or thick panels: a lifting-line template starts as a lattice.
    if (!RunKinds::Of(t).runsStability) t.thinSurfaces = true;
    // The method buttons go to the page shown; the surfaces are thin or thick as the template's
    // kind says, and the user sees which.
    QVBoxLayout *methodLayout = plane ? planeMethodLayout : wingMethodLayout;
    // Inserting a widget into a layout takes it out of the one it was in, so the same buttons
    // serve both pages. Positions from 0 upwards put them above the plane page's own widgets.
    for (int i = 0; i < methods.buttons().size(); ++i) methodLayout->insertWidget(i, methods.buttons()[i]);
    PlaneMethod->setChecked(plane != nullptr);
    methods.Check(RunKinds::Of(AnalysisMethod::Panels, t.thinSurfaces, t.vlm1), false);
    // If the right button was already checked, Check emits nothing, so the handler is called here
    // to make sure that the method and the viscous option agree.
    OnMethod();
    AutoInertia->setChecked(t.usePlaneInertia);
    ViscousCheck->setChecked(t.viscous);
    // The box can be used only for a plane that is flagged as having a body and actually points to
    // one.
    const bool withBody = plane && plane->HasBody && plane->PlaneBody;
    IgnoreBodyPanels->setEnabled(withBody);
    IgnoreBodyPanels->setChecked(withBody && t.ignoreBodyPanels);
    if (!plane) t.ignoreBodyPanels = false;
    // Also fills the inertia edits when the plane's inertia is not used, since they are still
    // empty or hold the previous object's values.
    OnAutoInertia();

    pCtrlModel->setColumnCount(2);
    pCtrlModel->setHeaderData(0, Qt::Horizontal, tr("Control Name"));
    pCtrlModel->setHeaderData(1, Qt::Horizontal, tr("Gain") + QStringLiteral("(°/unit)"));
    m_Precision[1] = 2;
    // The delegate reads the array when it is set, so a changed entry takes effect only after this
    // call.
    pCtrlDelegate->SetPrecision(m_Precision, 6);
    FillControlTable();
    CheckViscous();
    MakeAutoName();
    pCtrlTable->setFocus();
}

void StabPolarDlg::FillControlTable()
{
    const WPolar &t = TemplatePolar;
    pCtrlModel->setRowCount(t.controlCount);
    // Bounded by both counts, because the row's label comes from `Controls` and its gain from the
    // template.
    for (int r = 0; r < t.controlCount && r < Controls.size(); ++r) {
        pCtrlModel->setData(pCtrlModel->index(r, 0), Controls[r].Label(), Qt::EditRole);
        pCtrlModel->setData(pCtrlModel->index(r, 1), t.controlGains[r], Qt::EditRole);
    }
}

// Copies the gain column into the template. Text that is not a finite number counts as 0, so "2.5"
// is stored as 2.5 while an empty cell or "abc" gives 0. Entries past the last row are zeroed, and
// the viscous option is checked again because a flap may have become active or inactive.
void StabPolarDlg::ReadControlTable()
{
    WPolar &t = TemplatePolar;
    // Keeps the loop inside the fixed gain array, whatever count the template holds.
    const int count = std::clamp(t.controlCount, 0, WPolar::MaxControls);
    for (int r = 0; r < count; ++r) {
        bool ok = false;
        const double g = pCtrlModel->index(r, 1).data(Qt::DisplayRole).toString().toDouble(&ok);
        t.controlGains[r] = ok && std::isfinite(g) ? g : 0.0;
    }
    for (int r = count; r < WPolar::MaxControls; ++r) t.controlGains[r] = 0.0;
    CheckViscous();
}

// Rules out a viscous analysis while a flap gain is active, which matters only for thin surfaces;
// tilting a whole wing or elevator does not count. With one tilt row and gains 1.0, 0 and 0.5, row
// 2 is an active flap, so the box is unticked and disabled.
void StabPolarDlg::CheckViscous()
{
    WPolar &t = TemplatePolar;
    bool flapActive = false;
    if (t.thinSurfaces) {
        const int count = std::clamp(t.controlCount, 0, WPolar::MaxControls);
        for (int r = tiltRows(); r < count; ++r)
            if (std::abs(t.controlGains[r]) > 1e-11) flapActive = true;
    }
    if (flapActive) {
        ViscousCheck->setChecked(false);
        ViscousCheck->setEnabled(false);
        // The template forgets the choice too, so setting the flap gain back to zero enables the
        // box but leaves it unticked.
        t.viscous = false;
    } else {
        if (t.viscous) ViscousCheck->setChecked(true);
        ViscousCheck->setEnabled(true);
    }
}

void StabPolarDlg::OnUnit()
{
    // 1 stands for International and 2 for Imperial. The template's density and viscosity do not
    // change with the choice, only the way they are shown.
    UnitType = UnitSI->isChecked() ? 1 : 2;
    AirUnits::Show(UnitType, TemplatePolar.density, TemplatePolar.viscosity, DensityEdit, DensityUnit, ViscosityEdit,
                   ViscosityUnit);
}

void StabPolarDlg::SetDensity()
{
    AirUnits::ShowDensity(UnitType, TemplatePolar.density, DensityEdit);
}

// Reads the number edits, the viscous box and the body box into the template, reversing the
// display factors. The checked unit button must match the unit the density and viscosity edits
// currently show, because it decides whether they are divided.
void StabPolarDlg::ReadControls()
{
    WPolar &t = TemplatePolar;
    const Units u = units();
    if (UnitSI->isChecked()) {
        t.density = DensityEdit->Value();
        t.viscosity = ViscosityEdit->Value();
    } else {
        t.density = DensityEdit->Value() / ImperialDensityFactor;
        t.viscosity = ViscosityEdit->Value() / ImperialViscosityFactor;
    }
    t.beta = BetaEdit->Value();
    t.bankAngle = PhiEdit->Value();
    // Shows the stored density again, so it has to follow the reading above; the other way round,
    // the old value would overwrite what was typed.
    SetDensity();
    t.mass = safeDiv(MassEdit->Value(), u.mass);
    t.CoG.x = safeDiv(CoGxEdit->Value(), u.length);
    t.CoG.z = safeDiv(CoGzEdit->Value(), u.length);
    // An inertia is mass times length squared, so the length factor enters twice: factors of 1000
    // for mass and 100 for length give 10,000,000, and a displayed 20,000,000 is stored as 2.
    const double inertiaFactor = u.mass * u.length * u.length;
    t.Ixx = safeDiv(IxxEdit->Value(), inertiaFactor);
    t.Iyy = safeDiv(IyyEdit->Value(), inertiaFactor);
    t.Izz = safeDiv(IzzEdit->Value(), inertiaFactor);
    t.Ixz = safeDiv(IxzEdit->Value(), inertiaFactor);
    t.viscous = ViscousCheck->isChecked();
    t.ignoreBodyPanels = IgnoreBodyPanels->isChecked();
}

// Rebuilds the name from the template, so callers must store their change there first. With
// automatic naming off it does nothing, and a typed name survives later edits.
void StabPolarDlg::MakeAutoName()
{
    if (!bAutoName) return;
    NameContext context;
    context.isPlane = pPlane != nullptr;
    context.planeWithBody = pPlane && pPlane->HasBody && pPlane->PlaneBody;
    context.ventrixVLM1 = vlm1;
    context.units = units();
    WPolarName->setText(StabPolarAutoName(TemplatePolar, context, Controls));
}

// Reads the table first: an active flap gain unticks the viscous box, and ReadControls then stores
// the box's final state. The checks follow one by one, and the first that fails keeps the window
// open.
void StabPolarDlg::OnOK()
{
    ReadControlTable();
    ReadControls();
    const WPolar &t = TemplatePolar;
    // The focus is moved after the message box has been closed, so the user lands in the field to
    // correct.
    const auto refuse = [this](const QString &text, QWidget *focus) {
        QMessageBox::warning(this, tr("Warning"), text);
        focus->setFocus();
    };
    if (std::abs(t.mass) < 1e-11) {
        refuse(tr("Mass must be non-zero for type 7 polars"), MassEdit);
        return;
    }
    // These edits have no minimum: a density or viscosity that is not above zero leaves no
    // dynamic pressure or Reynolds number to trim with.
    if (!(t.density > 0.0) || !std::isfinite(t.density)) {
        refuse(tr("The air density must be above zero"), DensityEdit);
        return;
    }
    // Written as a negated comparison because NaN compares false with everything and is refused
    // this way; infinity passes the comparison and is caught by isfinite.
    if (!(t.viscosity > 0.0) || !std::isfinite(t.viscosity)) {
        refuse(tr("The air viscosity must be above zero"), ViscosityEdit);
        return;
    }
    if (WPolarName->text().isEmpty()) {
        refuse(tr("Must enter a name"), WPolarName);
        return;
    }
    // The name goes into the template only once all checks have passed.
    TemplatePolar.polarName = FitStoredName(WPolarName->text());
    accept();
}

// Ticking the box replaces the current name at once; unticking it leaves the text as a starting
// point for a name of one's own.
void StabPolarDlg::OnAutoName()
{
    bAutoName = AutoNameCheck->isChecked();
    MakeAutoName();
}

// A name entered by hand ends automatic naming, otherwise the next change of a setting would
// overwrite it.
void StabPolarDlg::OnWPolarName()
{
    AutoNameCheck->setChecked(false);
    bAutoName = false;
}

void StabPolarDlg::OnArea()
{
    TemplatePolar.refDimensions = Area1->isChecked() ? 1 : 2;
    MakeAutoName();
}

void StabPolarDlg::OnEditingFinished()
{
    // Reads all the edits rather than the one that changed, so a single handler serves them all.
    ReadControls();
    MakeAutoName();
}

void StabPolarDlg::OnViscous()
{
    TemplatePolar.viscous = ViscousCheck->isChecked();
    MakeAutoName();
}

void StabPolarDlg::OnIgnoreBodyPanels()
{
    TemplatePolar.ignoreBodyPanels = IgnoreBodyPanels->isChecked();
    MakeAutoName();
}

void StabPolarDlg::OnCellChanged()
{
    ReadControlTable();
    MakeAutoName();
}

// The method is stored before CheckViscous runs, because that check depends on whether the
// surfaces are thin. If no button is checked, the template keeps its method.
void StabPolarDlg::OnMethod()
{
    WPolar &t = TemplatePolar;
    // The lattice's vortices are the module's choice, not this window's.
    const RunKindDescriptor::Vortices kept = RunKindDescriptor::Vortices::Kept;
    if (const RunKindDescriptor *kind = methods.Checked(t.vlm1)) kind->SelectIn(t, kept);
    CheckViscous();
    MakeAutoName();
}

// The inverse of the division in ReadControls: a stored mass of 1.5 with a factor of 1000 shows as
// 1500. A change to a factor here must be made there too.
void StabPolarDlg::FillInertiaEdits()
{
    const WPolar &t = TemplatePolar;
    const Units u = units();
    const double inertiaFactor = u.mass * u.length * u.length;
    MassEdit->SetValue(t.mass * u.mass);
    CoGxEdit->SetValue(t.CoG.x * u.length);
    CoGzEdit->SetValue(t.CoG.z * u.length);
    IxxEdit->SetValue(t.Ixx * inertiaFactor);
    IyyEdit->SetValue(t.Iyy * inertiaFactor);
    IzzEdit->SetValue(t.Izz * inertiaFactor);
    IxzEdit->SetValue(t.Ixz * inertiaFactor);
}

// With the box ticked, copies mass, centre of gravity and inertias from the plane, or from the
// lone wing without one, and locks the edits. Unticking copies nothing, so the last values stay as
// the start for manual input.
void StabPolarDlg::OnAutoInertia()
{
    WPolar &t = TemplatePolar;
    t.usePlaneInertia = AutoInertia->isChecked();
    if (t.usePlaneInertia) {
        if (pPlane) {
            t.mass = pPlane->TotalMass();
            t.CoG = pPlane->CoG;
            t.Ixx = pPlane->CoGIxx;
            t.Iyy = pPlane->CoGIyy;
            t.Izz = pPlane->CoGIzz;
            t.Ixz = pPlane->CoGIxz;
        } else if (pWingList[0]) {
            const Wing *w = pWingList[0];
            t.mass = w->TotalMass();
            t.CoG = w->CoG;
            t.Ixx = w->CoGIxx;
            t.Iyy = w->CoGIyy;
            t.Izz = w->CoGIzz;
            t.Ixz = w->CoGIxz;
        }
    }
    FillInertiaEdits();
    for (FloatEdit *e : {MassEdit, CoGxEdit, CoGzEdit, IxxEdit, IyyEdit, IzzEdit, IxzEdit}) e->setEnabled(!t.usePlaneInertia);
    MakeAutoName();
}

void StabPolarDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The widths are set on showing because they are fractions of the table's actual width, which
    // the layout has not settled while the dialog is being built.
    const int w = pCtrlTable->width();
    if (TemplatePolar.thinSurfaces) {
        pCtrlTable->setColumnWidth(0, w / 2);
        // Dividing before doubling rounds down: a width of 400 gives 2 * 66 = 132. The stretched
        // last section then takes up the space left over.
        pCtrlTable->setColumnWidth(1, 2 * (w / 6));
    } else {
        pCtrlTable->setColumnWidth(0, w / 3);
        for (int c = 1; c < 4; ++c) pCtrlTable->setColumnWidth(c, w / 6);
    }
}

void StabPolarDlg::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Handled ahead of the shared key handling, so Enter on a focused Cancel button closes the
    // dialog instead of being treated like Enter elsewhere.
    if (enter && CancelButton->hasFocus()) {
        reject();
        return;
    }
    if (!DialogButtons::handleKey(this, event, OKButton, [this] { OnOK(); }, nullptr,
                                  DialogButtons::ReturnOnCancel::FocusOk, [this] {
                                      ReadControlTable();
                                      MakeAutoName();
                                  }))
        event->ignore();
}
