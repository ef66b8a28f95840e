/*
 * Exercises the three dialogs that define a wing polar, a stability polar and the advanced solver
 * settings, by clicking their buttons, typing into their fields and calling OnOK directly. The two
 * polar dialogs work on a static TemplatePolar that outlives them, so the tests prepare it before
 * InitDialog and read the outcome from it afterwards; init() resets both templates between cases.
 * The advanced dialog keeps its values in its own members. Refusals appear as modal message boxes,
 * which a timer armed before OnOK has to answer, or the test would hang.
 */
#include "analysis3d/dialogs/StabPolarDlg.h"
#include "analysis3d/RunKinds.h"
#include "analysis3d/dialogs/WAdvancedDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "core/Units.h"
#include "core/OutputSettings.h"
#include "plane/Plane.h"
#include "tests/plane/WingTestFoils.h"
#include "widgets/FloatEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Answers the next warning box and keeps its text.
void answerWarning(QString *text)
{
    // The timer fires inside the message box's own event loop, so it must be armed before the call
    // that opens the box. If no box opens, it fires at the next processEvents(), finds no modal
    // widget and leaves the text empty. The target string must live until then.
    QTimer::singleShot(0, [text] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *text = box->text();
            // Closing the box lets the blocked OnOK() return.
            box->accept();
        }
    });
}

// Replaces the field's content key by key, then emits editingFinished by hand, since no Return or
// loss of focus is there to end the edit and make the dialog take the value.
void typeInto(FloatEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    emit edit->editingFinished();
}

// The foils the wings' sections name: "flapped" carries a trailing-edge flap.
const TestFoils &flapFoils()
{
    static TestFoils foils;
    // The set is static and shared by the tests, so it is filled on the first call and found
    // complete on later ones.
    if (!foils.lookup()("flapped")) {
        foils.Add("flapped", true);
        foils.Add("plain");
    }
    return foils;
}

// A plane whose main wing and elevator get that many flaps from flapFoils().
std::unique_ptr<Plane> makePlane(int wingFlaps, int elevatorFlaps)
{
    // A flap count of 0 leaves that surface's default sections alone. The fin is switched off, so
    // the control rows come from the wing and the elevator.
    auto plane = std::make_unique<Plane>();
    plane->PlaneName = QStringLiteral("Glider");
    if (wingFlaps > 0) GiveFlaps(plane->MainWing, wingFlaps, "flapped", "plain");
    if (elevatorFlaps > 0) GiveFlaps(plane->Elevator, elevatorFlaps, "flapped", "plain");
    plane->HasFin = false;
    return plane;
}

} // namespace

class TestDefinitionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void freshPlaneDefinition();
    void controlStates_data();
    void controlStates();
    void densityDecimalsShown_data();
    void densityDecimalsShown();
    void refusals_data();
    void refusals();
    void cancelKeepsTemplate();
    void wingLoadingDigits_data();
    void wingLoadingDigits();
    void wingLoadingFollowsPlaneInertia();
    void returnKeys_data();
    void returnKeys();
    void badTypedText_data();
    void badTypedText();
    void stabilityRows();
    void stabilityMethodShown_data();
    void stabilityMethodShown();
    void methodButtonsOnePerKind_data();
    void methodButtonsOnePerKind();
    void stabilityViscousAfterFlapGain_data();
    void stabilityViscousAfterFlapGain();
    void stabilityRefusals_data();
    void stabilityRefusals();
    void stabilityFileWithTooManyControls();
    void advancedMillimetres();
    void advancedResetDefaults();
    void advancedBoundsOnOK();
};

// Qt Test calls this before each test function and again before each data row. Without it, the
// type, speed or gains left in the static templates by one case would become the starting values
// of the next.
void TestDefinitionDialogs::init()
{
    WPolarDlg::TemplatePolar = WPolar();
    StabPolarDlg::TemplatePolar = WPolar();
}

// Defines a polar from untouched defaults. The null third argument means there is no existing
// polar to edit, so the template supplies the values.
void TestDefinitionDialogs::freshPlaneDefinition()
{
    auto plane = makePlane(0, 0);
    WPolarDlg dlg;
    dlg.InitDialog(plane.get(), &plane->MainWing, nullptr);
    QCOMPARE(dlg.WPolarName->text(), QStringLiteral("T1-10.0 m/s-VLM1"));
    // The lattice is stored here as the panel method with thin surfaces. The name therefore says
    // VLM1 although the method field says Panels, and a reader of the field alone would mistake
    // the kind.
    QCOMPARE(WPolarDlg::TemplatePolar.analysisMethod, WPolar::Panels);
    QVERIFY(WPolarDlg::TemplatePolar.thinSurfaces);
    QCOMPARE(dlg.UFOName->text(), QStringLiteral("Glider"));
    QVERIFY(!dlg.WeightEdit->isEnabled()); // plane inertia
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The name composed in the dialog reaches the template on OK.
    QCOMPARE(WPolarDlg::TemplatePolar.polarName, QStringLiteral("T1-10.0 m/s-VLM1"));
}

// The four flags are the expected enabled states. The speed is an input for type 1 only, the angle
// for type 4 only; sideslip and viscosity are open to the lattice and panel rows but closed for
// the lifting line.
void TestDefinitionDialogs::controlStates_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("speed");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<bool>("beta");
    QTest::addColumn<bool>("viscous");
    QTest::newRow("T1 LLT") << "Type1" << "LLTMethod" << true << false << false << false;
    QTest::newRow("T1 VLM") << "Type1" << "VLMMethod" << true << false << true << true;
    QTest::newRow("T2 panels") << "Type2" << "PanelMethod" << false << false << true << true;
    QTest::newRow("T4 VLM") << "Type4" << "VLMMethod" << false << true << true << true;
}

// The data rows name the radio buttons by object name. Clicking them, instead of setting them
// checked, runs the same handlers as a user's choice.
void TestDefinitionDialogs::controlStates()
{
    QFETCH(QString, type);
    QFETCH(QString, method);
    QFETCH(bool, speed);
    QFETCH(bool, alpha);
    QFETCH(bool, beta);
    QFETCH(bool, viscous);
    auto wing = std::make_unique<Wing>();
    WPolarDlg dlg;
    dlg.InitDialog(nullptr, wing.get(), nullptr);
    dlg.findChild<QRadioButton *>(type)->click();
    dlg.findChild<QRadioButton *>(method)->click();
    QCOMPARE(dlg.QInfEdit->isEnabled(), speed);
    QCOMPARE(dlg.AlphaEdit->isEnabled(), alpha);
    QCOMPARE(dlg.BetaEdit->isEnabled(), beta);
    QCOMPARE(dlg.Viscous->isEnabled(), viscous);
    // A bare wing has no body whose panels could be ignored.
    QVERIFY(!dlg.IgnoreBodyPanels->isEnabled());
}

void TestDefinitionDialogs::densityDecimalsShown_data()
{
    QTest::addColumn<double>("density");
    QTest::addColumn<bool>("imperial");
    QTest::addColumn<QString>("shown");
    QTest::newRow("sea level") << 1.225 << false << "1.225";
    // 1.225 kg/m³ is about 0.00238 slug/ft³, which reads 0.0024 at four decimals.
    QTest::newRow("imperial") << 1.225 << true << "0.0024";
    // Zero has no leading digit from which to choose the decimals, so it gets its own case.
    QTest::newRow("zero") << 0.0 << false << "0.0000";
}

void TestDefinitionDialogs::densityDecimalsShown()
{
    QFETCH(double, density);
    QFETCH(bool, imperial);
    QFETCH(QString, shown);
    // The density must be in the template before InitDialog, which fills the field from it.
    WPolarDlg::TemplatePolar.density = density;
    auto wing = std::make_unique<Wing>();
    WPolarDlg dlg;
    dlg.InitDialog(nullptr, wing.get(), nullptr);
    if (imperial) dlg.UnitImperial->click();
    QCOMPARE(dlg.DensityEdit->text(), shown);
    QCOMPARE(WPolarDlg::TemplatePolar.density, density); // showing never converts the template
}

// The type is the raw WPolarType value, one less than the number in the type's name: 0 is type 1,
// 1 is type 2 and 3 is type 4. An empty message means that OK must accept.
void TestDefinitionDialogs::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("density");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("groundHeight"); // below 0: no ground effect
    // The name is empty and the mass is zero as well, so this row fixes the order of the checks:
    // the name is reported first.
    QTest::newRow("empty name first") << "" << 1 << 0.0 << 1.225 << 10.0 << "Must enter a name for the polar" << -1.0;
    QTest::newRow("zero mass type 2") << "p" << 1 << 0.0 << 1.225 << 10.0 << "Mass must be non-zero for type 2 polars" << -1.0;
    QTest::newRow("zero mass type 1 accepted") << "p" << 0 << 0.0 << 1.225 << 10.0 << "" << -1.0;
    QTest::newRow("zero density") << "p" << 0 << 1.0 << 0.0 << 10.0 << "The air density must be above zero" << -1.0;
    // A height of exactly 0 switches the ground effect on and must be refused; the negative value
    // in other rows leaves it off.
    QTest::newRow("on the ground") << "p" << 0 << 1.0 << 1.225 << 10.0 << "The height above the ground must be above zero" << 0.0;
    QTest::newRow("above the ground") << "p" << 0 << 1.0 << 1.225 << 10.0 << "" << 0.2;
    const QString noSpeed = "The free-stream speed must be above zero";
    QTest::newRow("zero speed type 1") << "p" << 0 << 1.0 << 1.225 << 0.0 << noSpeed << -1.0;
    // The speed of fixed-lift and fixed-angle polars comes from the lift or from the run's range.
    QTest::newRow("zero speed type 2 accepted") << "p" << 1 << 1.0 << 1.225 << 0.0 << "" << -1.0;
    QTest::newRow("zero speed type 4 accepted") << "p" << 3 << 1.0 << 1.225 << 0.0 << "" << -1.0;
}

void TestDefinitionDialogs::refusals()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(double, mass);
    QFETCH(double, density);
    QFETCH(double, speed);
    QFETCH(QString, message);
    QFETCH(double, groundHeight);
    WPolar &t = WPolarDlg::TemplatePolar;
    t.polarType = WPolarType(type);
    // With plane inertia off, the mass from the data row counts and not that of the wing.
    t.usePlaneInertia = false;
    t.mass = mass;
    t.density = density;
    // The template starts with a valid speed; the one under test is typed in below, so it takes
    // the way a user's input takes.
    t.QInf = 10.0;
    auto wing = std::make_unique<Wing>();
    WPolarDlg dlg;
    dlg.InitDialog(nullptr, wing.get(), nullptr);
    typeInto(dlg.QInfEdit, QString::number(speed));
    // Set after the speed is typed, so that an automatic renaming on that edit could not replace
    // the name under test.
    dlg.WPolarName->setText(name);
    if (groundHeight >= 0.0) {
        dlg.VLMMethod->click();
        // A click toggles, so it is made only when the box is still off.
        if (!dlg.GroundEffect->isChecked()) dlg.GroundEffect->click();
        typeInto(dlg.HeightEdit, QString::number(groundHeight));
    }
    QString shown;
    answerWarning(&shown);
    dlg.OnOK();
    // When OK was accepted no box has consumed the timer. Running it here keeps it from firing
    // later, when the string it writes to is gone.
    QCoreApplication::processEvents();
    QCOMPARE(shown, message);
    // A refused dialog was never closed, and Rejected is also the result a dialog starts with.
    QCOMPARE(dlg.result(), int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
}

// The factors convert from square metres and kilograms to the display unit; the unit numbers
// select the matching labels.
void TestDefinitionDialogs::wingLoadingDigits_data()
{
    QTest::addColumn<int>("areaUnit");
    QTest::addColumn<double>("areaFactor");
    QTest::addColumn<int>("massUnit");
    QTest::addColumn<double>("massFactor");
    QTest::addColumn<QString>("shown");
    // 1.33 kg on 0.3 m²: 4.43 kg/m².
    QTest::newRow("kg/m2") << 3 << 1.0 << 1 << 1.0 << "4.43";
    // 0.3 m² is 3000 cm², and 1.33 / 3000 gives 0.000443: the decimals grow so that three digits
    // remain.
    QTest::newRow("kg/cm2") << 1 << 1e4 << 1 << 1.0 << "0.000443";
    // 1330 g on 30 dm² gives 44.3.
    QTest::newRow("g/dm2") << 2 << 100.0 << 0 << 1000.0 << "44.3";
    // 1330 / 0.3 is 4433. Digits before the decimal point are kept in full, even beyond three.
    QTest::newRow("g/m2") << 3 << 1.0 << 0 << 1000.0 << "4433";
}

// The wing loading keeps three significant digits whatever the units.
void TestDefinitionDialogs::wingLoadingDigits()
{
    QFETCH(int, areaUnit);
    QFETCH(double, areaFactor);
    QFETCH(int, massUnit);
    QFETCH(double, massFactor);
    QFETCH(QString, shown);
    OutputSettings info;
    info.areaUnit = areaUnit;
    info.m2toUnit = areaFactor;
    info.weightUnit = massUnit;
    info.kgtoUnit = massFactor;
    WPolar &t = WPolarDlg::TemplatePolar;
    t.polarType = WPolar::FixedSpeed;
    t.usePlaneInertia = false;
    t.refDimensions = 1;
    t.mass = 1.33;
    auto wing = std::make_unique<Wing>();
    // Both areas get the same value, so the result does not hinge on which of them the reference
    // setting picks.
    wing->planformArea = wing->projectedArea = 0.3;
    WPolarDlg dlg;
    // The dialog needs its settings before InitDialog, because the label is already written there
    // with their units.
    dlg.settings = &info;
    dlg.InitDialog(nullptr, wing.get(), nullptr);
    QString mass, area;
    GetMassUnitLabel(mass, massUnit);
    GetAreaUnitLabel(area, areaUnit);
    // The unit labels may carry padding; simplified() reduces runs of spaces so that the texts
    // compare.
    QCOMPARE(dlg.WingLoadLabel->text().simplified(), "Wing Loading = " + shown + mass + "/" + area);
}

// Ticking "Use plane inertia" takes the wing's own mass: the loading shown follows it at once.
void TestDefinitionDialogs::wingLoadingFollowsPlaneInertia()
{
    OutputSettings info;
    info.areaUnit = 3;
    info.m2toUnit = 1.0;
    info.weightUnit = 1;
    info.kgtoUnit = 1.0;
    WPolar &t = WPolarDlg::TemplatePolar;
    t.polarType = WPolar::FixedSpeed;
    t.usePlaneInertia = false;
    t.refDimensions = 1;
    t.mass = 1.33;
    auto wing = std::make_unique<Wing>();
    wing->planformArea = wing->projectedArea = 0.3;
    // 0.6 kg on 0.3 m² gives the 2.00 expected after the click, against 4.43 from the template's
    // 1.33 kg.
    wing->volumeMass = 0.6;
    WPolarDlg dlg;
    dlg.settings = &info;
    dlg.InitDialog(nullptr, wing.get(), nullptr);
    QVERIFY(dlg.WingLoadLabel->text().contains("4.43"));
    dlg.PlaneInertia->click();
    // The leading space keeps a value such as 12.00 from matching.
    QVERIFY2(dlg.WingLoadLabel->text().contains(" 2.00"), qPrintable(dlg.WingLoadLabel->text()));
    wing->volumeMass = 0.0;
    // Two clicks turn the option off and on again, so the changed wing mass is read afresh. A
    // weightless wing must show a plain zero.
    dlg.PlaneInertia->click();
    dlg.PlaneInertia->click();
    QVERIFY2(dlg.WingLoadLabel->text().contains("0.000"), qPrintable(dlg.WingLoadLabel->text()));
}

// Edits go into the static template as they are made, not on OK. Rejecting the dialog therefore
// discards no input: the next dialog opens with type 4 and the sideslip of 3 still set. The inner
// block destroys the first dialog before the second one is made.
void TestDefinitionDialogs::cancelKeepsTemplate()
{
    auto wing = std::make_unique<Wing>();
    {
        WPolarDlg dlg;
        dlg.InitDialog(nullptr, wing.get(), nullptr);
        dlg.Type4->click();
        dlg.VLMMethod->click(); // beta is a panel-method input
        typeInto(dlg.BetaEdit, QStringLiteral("3"));
        dlg.reject();
    }
    QCOMPARE(WPolarDlg::TemplatePolar.polarType, WPolar::FixedAngle);
    WPolarDlg again;
    again.InitDialog(nullptr, wing.get(), nullptr);
    QVERIFY(again.Type4->isChecked());
    QCOMPARE(again.BetaEdit->Value(), 3.0);
}

// Rejected is also the result of a dialog that is still open, so visibility is what tells "moved
// to OK" from "cancelled".
void TestDefinitionDialogs::returnKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("visible");
    QTest::newRow("edit moves to OK") << "QInfEdit" << int(QDialog::Rejected) << true;
    QTest::newRow("OK accepts") << "OKButton" << int(QDialog::Accepted) << false;
    QTest::newRow("Cancel cancels") << "CancelButton" << int(QDialog::Rejected) << false;
}

// Runs the same key press through both polar dialogs, since they must agree on what Return does.
void TestDefinitionDialogs::returnKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, result);
    QFETCH(bool, visible);
    auto wing = std::make_unique<Wing>();
    StabPolarDlg::TemplatePolar.usePlaneInertia = false; // a bare wing weighs nothing
    for (int which = 0; which < 2; ++which) {
        std::unique_ptr<QDialog> dlg;
        if (which == 0) {
            auto *d = new WPolarDlg;
            d->InitDialog(nullptr, wing.get(), nullptr);
            dlg.reset(d);
        } else {
            auto *d = new StabPolarDlg;
            d->InitDialog(nullptr, wing.get(), nullptr);
            dlg.reset(d);
        }
        dlg->show();
        // Keyboard focus needs a window that is really on screen, so this test shows the dialog,
        // unlike those that only call its slots.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QWidget *target = dlg->findChild<QWidget *>(focus);
        // A dialog without the named field uses its sideslip field instead; any edit will do for
        // this case.
        if (!target) target = dlg->findChild<QWidget *>(QStringLiteral("BetaEdit"));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(dlg->result(), result);
        QCOMPARE(dlg->isVisible(), visible);
        // Return in an edit confirms the value and puts the focus on OK, so a second Return would
        // accept the dialog.
        if (visible) QVERIFY(dlg->findChild<QPushButton *>(QStringLiteral("OKButton"))->hasFocus());
    }
}

// These inputs fail in different ways: "1e400" exceeds the largest double, "nan" can parse as a
// number that is not finite, and "-5" is finite but out of range.
void TestDefinitionDialogs::badTypedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("overflow") << "1e400";
    QTest::newRow("nan") << "nan";
    QTest::newRow("negative") << "-5";
}

// Puts the same text into speed, density and viscosity. Whatever the field makes of it, the value
// must stay finite, and the speed and density in the template must not fall below zero.
void TestDefinitionDialogs::badTypedText()
{
    QFETCH(QString, text);
    auto wing = std::make_unique<Wing>();
    WPolarDlg dlg;
    dlg.InitDialog(nullptr, wing.get(), nullptr);
    for (FloatEdit *e : {dlg.QInfEdit, dlg.DensityEdit, dlg.ViscosityEdit}) {
        typeInto(e, text);
        QVERIFY(std::isfinite(e->Value()));
    }
    const WPolar &t = WPolarDlg::TemplatePolar;
    QVERIFY(std::isfinite(t.QInf) && t.QInf >= 0.0);
    QVERIFY(std::isfinite(t.density) && t.density >= 0.0);
    // The labels are calculated from these inputs, so a bad value that slipped through would
    // surface here as text.
    QVERIFY(!dlg.WingLoadLabel->text().contains(QStringLiteral("nan")));
    QVERIFY(!dlg.RootReLabel->text().contains(QStringLiteral("inf")));
}

// Checks that the gains in the template, the table rows and the composed name stay in step, first
// on opening and then after an edit.
void TestDefinitionDialogs::stabilityRows()
{
    auto plane = makePlane(3, 2);
    StabPolarDlg dlg;
    QCOMPARE(StabPolarDlg::TemplatePolar.polarType, WPolar::Stability);
    // Gains are indexed by table row: 0 is the wing's tilt and 6 the elevator's second flap.
    StabPolarDlg::TemplatePolar.controlGains[0] = -0.5;
    StabPolarDlg::TemplatePolar.controlGains[6] = 1.5;
    // The lookup must be set before InitDialog, which needs the foils to find out which sections
    // carry flaps.
    dlg.foils = flapFoils().lookup();
    dlg.InitDialog(plane.get(), &plane->MainWing, nullptr);
    // Three wing flaps, two elevator flaps and two further rows, the wing's tilt among them, make
    // seven.
    QCOMPARE(dlg.pCtrlModel->rowCount(), 7);
    QCOMPARE(StabPolarDlg::TemplatePolar.controlCount, 7);
    QCOMPARE(dlg.pCtrlModel->index(0, 0).data().toString(), QStringLiteral("Wing Tilt (°)"));
    QCOMPARE(dlg.pCtrlModel->index(6, 0).data().toString(), QStringLiteral("Elevator Flap 2 (°)"));
    QCOMPARE(dlg.pCtrlModel->index(6, 1).data().toDouble(), 1.5);
    QCOMPARE(dlg.pCtrlModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Gain(°/unit)"));
    // Only controls with a gain other than 0 enter the name, so five of the seven rows leave no
    // trace in it.
    QCOMPARE(dlg.WPolarName->text(), QStringLiteral("T7-VLM1-Wing(g-0.50)-EF2(g1.50)-Inviscid"));
    // An empty or non-numeric cell reads as 0.
    dlg.pCtrlModel->setData(dlg.pCtrlModel->index(0, 1), QString());
    dlg.pCtrlModel->setData(dlg.pCtrlModel->index(6, 1), QStringLiteral("abc"));
    // Called directly to carry the table's content into the template and the name.
    dlg.OnCellChanged();
    QCOMPARE(StabPolarDlg::TemplatePolar.controlGains[0], 0.0);
    QCOMPARE(StabPolarDlg::TemplatePolar.controlGains[6], 0.0);
    QCOMPARE(dlg.WPolarName->text(), QStringLiteral("T7-VLM1-Inviscid"));
    QVERIFY(dlg.ViscousCheck->isEnabled()); // no flap moves any more
}

// The expected button follows from the thin flag alone; the method column varies to show that it
// has no say.
void TestDefinitionDialogs::stabilityMethodShown_data()
{
    QTest::addColumn<bool>("plane");
    QTest::addColumn<bool>("thin");
    QTest::addColumn<int>("method");
    const int vlm = int(WPolar::VLM), panels = int(WPolar::Panels);
    QTest::newRow("plane, thin") << true << true << vlm;
    QTest::newRow("plane, thick") << true << false << panels;
    QTest::newRow("wing, thin") << false << true << vlm;
    QTest::newRow("wing, thick") << false << false << panels;
    // As the module stores a lattice stability polar: it stays a lattice when edited.
    QTest::newRow("wing, thin panels") << false << true << panels;
    QTest::newRow("plane, thin panels") << true << true << panels;
}

// The stability dialog shows the surfaces it will mesh, for a plane as for a wing, lets the
// user change them, and names the polar after them.
void TestDefinitionDialogs::stabilityMethodShown()
{
    QFETCH(bool, plane);
    QFETCH(bool, thin);
    QFETCH(int, method);
    auto owner = makePlane(0, 0);
    WPolar &t = StabPolarDlg::TemplatePolar;
    // Set on the template before InitDialog, as if an earlier polar had left them there.
    t.thinSurfaces = thin;
    t.analysisMethod = AnalysisMethod(method);
    StabPolarDlg dlg;
    dlg.foils = flapFoils().lookup();
    dlg.InitDialog(plane ? owner.get() : nullptr, &owner->MainWing, nullptr);
    // The dialog is never shown, so isVisible() would be false for both buttons; isVisibleTo()
    // asks whether they would appear with it.
    QVERIFY(dlg.VLMMethod->isVisibleTo(&dlg) && dlg.PanelMethod->isVisibleTo(&dlg));
    QCOMPARE(dlg.VLMMethod->isChecked(), thin);
    QCOMPARE(dlg.PanelMethod->isChecked(), !thin);
    QCOMPARE(t.thinSurfaces, thin);
    QVERIFY2(dlg.WPolarName->text().startsWith(thin ? "T7-VLM1" : "T7-Panel"), qPrintable(dlg.WPolarName->text()));

    (thin ? dlg.PanelMethod : dlg.VLMMethod)->click();
    // The click goes to the button not yet chosen, so the flag must flip.
    QCOMPARE(t.thinSurfaces, !thin);
    // A plane's polar as a wing's runs by the button's kind.
    QCOMPARE(&RunKinds::Of(t), thin ? &RunKinds::Describe(RunKind::ThickPanels) : &RunKinds::Lattice(t.vlm1));
    QVERIFY2(dlg.WPolarName->text().startsWith(thin ? "T7-Panel" : "T7-VLM1"), qPrintable(dlg.WPolarName->text()));
}

// For a lone wing row 0 is already a flap, whereas a plane's table starts with the wing's tilt.
void TestDefinitionDialogs::stabilityViscousAfterFlapGain_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("viscousAvailable");
    QTest::newRow("vlm flap") << "VLMMethod" << 0 << false;
    QTest::newRow("panels flap") << "PanelMethod" << 0 << true;
}

// A moving flap rules out the viscous option for the lattice but not for 3D panels.
void TestDefinitionDialogs::stabilityViscousAfterFlapGain()
{
    QFETCH(QString, method);
    QFETCH(int, row);
    QFETCH(bool, viscousAvailable);
    auto wing = std::make_unique<Wing>();
    GiveFlaps(*wing, 2, "flapped", "plain");
    StabPolarDlg dlg;
    dlg.foils = flapFoils().lookup();
    dlg.InitDialog(nullptr, wing.get(), nullptr);
    dlg.findChild<QRadioButton *>(method)->click();
    // Viscosity must be available before the gain is set, so that a change below can be put down
    // to the gain.
    QVERIFY(dlg.ViscousCheck->isEnabled());
    dlg.pCtrlModel->setData(dlg.pCtrlModel->index(row, 1), 2.0);
    dlg.OnCellChanged();
    QCOMPARE(dlg.ViscousCheck->isEnabled(), viscousAvailable);
    // Disabling the box is not enough: it must also be cleared and the template must follow, or
    // the run would still be viscous.
    QCOMPARE(dlg.ViscousCheck->isChecked(), viscousAvailable);
    QCOMPARE(StabPolarDlg::TemplatePolar.viscous, viscousAvailable);
}

void TestDefinitionDialogs::stabilityRefusals_data()
{
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("density");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Mass and name are both wrong here. This dialog reports the mass first, whereas the polar
    // dialog starts with the name.
    QTest::newRow("mass before name") << 0.0 << 1.225 << "" << "Mass must be non-zero for type 7 polars";
    QTest::newRow("name") << 1.0 << 1.225 << "" << "Must enter a name";
    QTest::newRow("negative density") << 1.0 << -1.0 << "s" << "The air density must be above zero";
    QTest::newRow("accepted") << 1.0 << 1.225 << "s" << "";
}

// As in refusals(), the warning is armed before OK and the event loop is run once afterwards, for
// the accepted row too.
void TestDefinitionDialogs::stabilityRefusals()
{
    QFETCH(double, mass);
    QFETCH(double, density);
    QFETCH(QString, name);
    QFETCH(QString, message);
    WPolar &t = StabPolarDlg::TemplatePolar;
    t.usePlaneInertia = false;
    t.mass = mass;
    t.density = density;
    auto wing = std::make_unique<Wing>();
    StabPolarDlg dlg;
    dlg.InitDialog(nullptr, wing.get(), nullptr);
    // Overrides the name that InitDialog composes, which is never empty and would hide the
    // refusal.
    dlg.WPolarName->setText(name);
    QString shown;
    answerWarning(&shown);
    dlg.OnOK();
    QCoreApplication::processEvents();
    QCOMPARE(shown, message);
    QCOMPARE(dlg.result(), int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
}

// Opens an existing polar whose control count does not fit the plane. The count must come from the
// plane and not from the record, or the table would read past the gains.
void TestDefinitionDialogs::stabilityFileWithTooManyControls()
{
    auto plane = makePlane(1, 0);
    WPolar polar;
    polar.polarType = WPolar::Stability;
    polar.polarName = QString(255, QLatin1Char('n'));
    polar.usePlaneInertia = false;
    polar.controlCount = 500; // as a damaged record could claim
    // Each stored gain is non-zero, so one that is not cleared will show.
    for (double &g : polar.controlGains) g = 1.0;
    StabPolarDlg dlg;
    dlg.foils = flapFoils().lookup();
    dlg.InitDialog(plane.get(), &plane->MainWing, &polar);
    // One wing flap and the two further rows a plane has make three.
    QCOMPARE(StabPolarDlg::TemplatePolar.controlCount, 3);
    QCOMPARE(dlg.pCtrlModel->rowCount(), 3);
    // The first gain beyond the plane's controls is reset, so nothing from the record lingers
    // behind the count.
    QCOMPARE(StabPolarDlg::TemplatePolar.controlGains[3], 0.0);
    dlg.OnOK();
    // The name of 255 characters is cut to 127 by the time OK has run.
    QCOMPARE(StabPolarDlg::TemplatePolar.polarName.size(), 127);
}

// Lengths are kept in metres and shown in the user's unit, here with a factor of 1000.
void TestDefinitionDialogs::advancedMillimetres()
{
    OutputSettings frame;
    frame.lengthUnit = 0;
    frame.mtoUnit = 1000.0;
    WAdvancedDlg dlg;
    dlg.mainFrame = &frame;
    dlg.InitDialog();
    // 0.1 mm on display stands for 0.0001 m in the member.
    QCOMPARE(dlg.CoreSizeEdit->text(), QStringLiteral("0.1000"));
    QCOMPARE(dlg.MinPanelEdit->text(), QStringLiteral("1.00"));
    QCOMPARE(dlg.VortexPosEdit->text(), QStringLiteral("25.00"));
    // Both positions are shown for information and cannot be edited.
    QVERIFY(!dlg.VortexPosEdit->isEnabled() && !dlg.CtrlPosEdit->isEnabled());
    QCOMPARE(dlg.CoreSizeUnit->text(), QStringLiteral("mm"));
    typeInto(dlg.MinPanelEdit, QStringLiteral("2"));
    // An iteration count is whole: 99.9 is cut to 99, not rounded up to 100.
    typeInto(dlg.IterEdit, QStringLiteral("99.9"));
    // Cleared behind the dialog's back; OK must write it back as true.
    dlg.Trefftz = false;
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // 2 mm divided by 1000 gives 0.002 m.
    QCOMPARE(dlg.MinPanelSize, 0.002);
    QCOMPARE(dlg.Iter, 99);
    QVERIFY(dlg.Trefftz);
}

// Moves four settings off their defaults before InitDialog, so that the reset has something to
// undo. The members are compared after OK, when the controls have been read back.
void TestDefinitionDialogs::advancedResetDefaults()
{
    WAdvancedDlg dlg;
    dlg.Dirichlet = false;
    dlg.KeepOutOpps = true;
    dlg.MaxWakeIter = 12;
    dlg.RelaxMax = 40.0;
    dlg.InitDialog();
    QVERIFY(dlg.NeumannButton->isChecked());
    dlg.ResetButton->click();
    QVERIFY(dlg.DirichletButton->isChecked());
    dlg.OnOK();
    QVERIFY(dlg.Dirichlet);
    QVERIFY(!dlg.KeepOutOpps);
    // 12 returns to 5, and the relaxation limit below from 40 to 20.
    QCOMPARE(dlg.MaxWakeIter, 5);
    QCOMPARE(dlg.RelaxMax, 20.0);
}

// OK works in two steps when a value is out of bounds: the first press corrects the fields and
// leaves the dialog open, the second accepts what is now on display. Here 0 stations become 2, and
// the core size is raised above zero.
void TestDefinitionDialogs::advancedBoundsOnOK()
{
    WAdvancedDlg dlg;
    dlg.InitDialog();
    typeInto(dlg.StationsEdit, QStringLiteral("0"));
    typeInto(dlg.CoreSizeEdit, QStringLiteral("0"));
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Rejected)); // the bounded values are shown first
    QCOMPARE(dlg.StationsEdit->Value(), 2.0);
    QVERIFY(dlg.CoreSizeEdit->Value() > 0.0);
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.NLLTStations, 2);
}

void TestDefinitionDialogs::methodButtonsOnePerKind_data()
{
    QTest::addColumn<bool>("stability");
    QTest::addColumn<QStringList>("texts");
    // Texts are listed in the order of the kinds; the stability window lacks the lifting line.
    QTest::newRow("polar") << false << QStringList{"LLT", "VLM", "3D Panels"};
    QTest::newRow("stability polar") << true << QStringList{"VLM", "3D Panels"};
}

// Each definition window has one method button per kind it offers (the two lattices share one),
// in the kinds' order, and each button selects its kind; the stability window offers the kinds
// that run stability polars. The polar window has one button per type it defines.
void TestDefinitionDialogs::methodButtonsOnePerKind()
{
    QFETCH(bool, stability);
    QFETCH(QStringList, texts);
    auto wing = std::make_unique<Wing>();
    std::unique_ptr<QDialog> dlg;
    WPolar *t = nullptr;
    if (stability) {
        auto *d = new StabPolarDlg;
        d->foils = flapFoils().lookup();
        d->InitDialog(nullptr, wing.get(), nullptr);
        dlg.reset(d);
        // From here on the test works through this pointer and does not care which dialog it has.
        t = &StabPolarDlg::TemplatePolar;
    } else {
        auto *d = new WPolarDlg;
        d->InitDialog(nullptr, wing.get(), nullptr);
        dlg.reset(d);
        t = &WPolarDlg::TemplatePolar;
    }
    QStringList names, shown;
    for (const RunKindDescriptor &kind : RunKinds::All()) {
        const QString name = QLatin1String(kind.button.objectName);
        // Skips kinds the stability window cannot run, and the second lattice, whose button is
        // already listed.
        if ((stability && !kind.runsStability) || names.contains(name)) continue;
        names << name;
    }
    for (const QString &name : names) {
        auto *button = dlg->findChild<QRadioButton *>(name);
        QVERIFY2(button, qPrintable(name));
        shown << button->text();
        // The flag decides which of the two lattices the shared button selects. For other kinds it
        // must simply survive the click, as checked below.
        for (const bool vlm1 : {true, false}) {
            t->vlm1 = vlm1;
            // Away and back, so that the button's toggle runs.
            dlg->findChild<QRadioButton *>(names.at(name == names.front() ? 1 : 0))->click();
            // Clicking a radio button that is already on emits no toggle, hence the detour by
            // another button just before.
            button->click();
            QCOMPARE(&RunKinds::Of(*t), RunKinds::OfButton(name, vlm1));
            QCOMPARE(t->vlm1, vlm1);
        }
    }
    QCOMPARE(shown, texts);
    if (stability) {
        QVERIFY(!dlg->findChild<QRadioButton *>("LLTMethod"));
        return;
    }
    // The types, one button each but stability, which has its own window.
    QStringList typeTexts;
    for (const AnalysisKinds::PolarTypeTraits &type : AnalysisKinds::PolarTypes) {
        auto *button = dlg->findChild<QRadioButton *>(QStringLiteral("Type%1").arg(type.code));
        // A type without a button entry must have no button in the window, so both must be present
        // or both absent.
        QCOMPARE(button != nullptr, type.button != nullptr);
        if (!button) continue;
        typeTexts << button->text();
        button->click();
        // The click must reach the template at once, without OK.
        QCOMPARE(t->polarType, type.type);
    }
    QCOMPARE(typeTexts, QStringList({"Type 1 (Fixed Speed)", "Type 2 (Fixed Lift)", "Type 4 (Fixed aoa)"}));
}

QTEST_MAIN(TestDefinitionDialogs)
#include "test_definitiondialogs.moc"
