// The polar definition dialog driven through its controls: automatic names for each type,
// the plane-data Reynolds number, large Reynolds numbers, imperial air data and the keys.

#include "foilanalysis/FoilPolarDlg.h"

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModalHelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Compares the complete button text, so callers must pass it exactly as the dialog shows it. The
// result is null when no button matches.
QRadioButton *radio(QWidget *dlg, const QString &text)
{
    for (QRadioButton *r : dlg->findChildren<QRadioButton *>())
        if (r->text() == text)
            return r;
    return nullptr;
}

// The polar name field: the one line edit that is not a number field.
QLineEdit *nameEdit(QWidget *dlg)
{
    // The cast to FloatEdit sorts out the number fields, and the first plain line edit left over
    // is returned. The helper therefore relies on the dialog having exactly one of those.
    for (QLineEdit *e : dlg->findChildren<QLineEdit *>())
        if (!qobject_cast<FloatEdit *>(e))
            return e;
    return nullptr;
}

// The field on the right of the label with the given text.
FloatEdit *fieldBeside(QWidget *dlg, const QString &label)
{
    // If several labels carry the same text, the last one found is used.
    QLabel *found = nullptr;
    for (QLabel *l : dlg->findChildren<QLabel *>())
        if (l->text() == label)
            found = l;
    if (!found)
        return nullptr;
    // The probe point lies 8 pixels right of the label at half its height, in dialog coordinates.
    // Positions mean something only after layout, so the tests call this on a shown dialog or from
    // inside execWith().
    const QPoint right = found->mapTo(dlg, QPoint(found->width() + 8, found->height() / 2));
    FloatEdit *best = nullptr;
    // Starts larger than any pixel distance, so the first field that qualifies replaces it.
    int bestDx = 1 << 30;
    for (FloatEdit *e : dlg->findChildren<FloatEdit *>()) {
        // Mapping to the dialog lets a label and a field that sit in different containers be
        // compared in one coordinate system.
        const QRect r(e->mapTo(dlg, QPoint(0, 0)), e->size());
        // A field qualifies when the probe's height falls within it and it starts no more than 10
        // pixels left of the probe. With a label ending at x = 100 the probe is at 108, so fields
        // starting from 98 count.
        if (right.y() < r.top() || right.y() > r.bottom() || r.left() < right.x() - 10)
            continue;
        if (r.left() - right.x() < bestDx) {
            bestDx = r.left() - right.x();
            best = e;
        }
    }
    return best;
}

// Selecting everything first makes the keys replace the old text instead of adding to it. The
// closing Return makes the dialog read the field, which is what updates its members and the name.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the rows for the slot of the same name, which then runs once per row.
class TestFoilPolarDlg : public QObject
{
    Q_OBJECT

private slots:
    void automaticNames_data();
    void automaticNames();
    void batchNames_data();
    void batchNames();
    void typeSwitchRebuildsNameAndFields();
    void typedNameNoLongerFollows();
    void largeReynoldsKeepsItsValue_data();
    void largeReynoldsKeepsItsValue();
    void planeDataGiveReSqrtCl_data();
    void planeDataGiveReSqrtCl();
    void imperialAirData();
    void projectUnitsForPlaneData();
    void titleNamesTheCurrentFoil();
    void returnAndEscape();
    void unusableValuesAreRefused_data();
    void unusableValuesAreRefused();

private:
    // Declared outside the slots section so that Qt Test does not run it as a test.
    void show(FoilPolarDlg &dlg);
};

// InitDialog comes first because it fills the controls from the members that the test has set. A
// failed QVERIFY here returns from this helper only, not from the test that called it.
void TestFoilPolarDlg::show(FoilPolarDlg &dlg)
{
    dlg.InitDialog();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

// The type column counts from 0 while the name counts from 1, so type 3 gives "T4". Reynolds
// numbers appear in millions with two decimals, padded to five characters: 250000 becomes " 0.25",
// while 12000000 becomes "12.00" and leaves no room for a blank. Type 3 names show the angle in
// place of the Reynolds number.
void TestFoilPolarDlg::automaticNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("mach");
    QTest::addColumn<double>("aspec");
    QTest::addColumn<double>("ncrit");
    QTest::addColumn<QString>("name");
    QTest::newRow("defaults") << 0 << 100000.0 << 0.0 << 0.0 << 9.0 << "T1_Re 0.10_M0.00_N9.0";
    QTest::newRow("fixed lift") << 1 << 250000.0 << 0.05 << 0.0 << 9.0 << "T2_Re 0.25_M0.05_N9.0";
    QTest::newRow("fixed Re.Cl") << 2 << 1500000.0 << 0.0 << 0.0 << 5.0 << "T3_Re 1.50_M0.00_N5.0";
    QTest::newRow("fixed angle") << 3 << 100000.0 << 0.1 << 2.0 << 9.0 << "T4_Al 2.00_M0.10_N9.0";
    QTest::newRow("negative angle") << 3 << 100000.0 << 0.0 << -12.5 << 9.0 << "T4_Al-12.50_M0.00_N9.0";
    QTest::newRow("no blank from 1e7") << 0 << 12000000.0 << 0.0 << 0.0 << 9.0 << "T1_Re12.00_M0.00_N9.0";
    QTest::newRow("two-digit NCrit") << 0 << 100000.0 << 0.0 << 0.0 << 12.0 << "T1_Re 0.10_M0.00_N12.0";
}

void TestFoilPolarDlg::automaticNames()
{
    QFETCH(int, type);
    QFETCH(double, re);
    QFETCH(double, mach);
    QFETCH(double, aspec);
    QFETCH(double, ncrit);
    QFETCH(QString, name);
    FoilPolarDlg dlg;
    // The members must be set before InitDialog, which builds the automatic name from them.
    dlg.Type = type;
    dlg.Reynolds = re;
    dlg.Mach = mach;
    dlg.ASpec = aspec;
    dlg.NCrit = ncrit;
    dlg.InitDialog();
    QCOMPARE(nameEdit(&dlg)->text(), name);
    // OK takes the shown name and the values it was built from.
    const int result = execWith(dlg, [&dlg]() { buttonNamed(&dlg, "OK")->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dlg.PolarName, name);
    QCOMPARE(dlg.Type, type);
    QCOMPARE(dlg.Reynolds, re);
    QCOMPARE(dlg.ASpec, aspec);
    QCOMPARE(dlg.Mach, mach);
    QCOMPARE(dlg.NCrit, ncrit);
}

// Batch names give the Reynolds number in millions with three decimals, so 2345678 becomes
// "2.346". The fixed-angle name keeps two decimals, as in the dialog.
void TestFoilPolarDlg::batchNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("aspec");
    QTest::addColumn<QString>("name");
    QTest::newRow("fixed speed") << 0 << 100000.0 << 0.0 << "T1_Re0.100_M0.00_N9.0";
    QTest::newRow("fixed lift") << 1 << 2345678.0 << 0.0 << "T2_Re2.346_M0.00_N9.0";
    QTest::newRow("fixed angle") << 3 << 100000.0 << 2.0 << "T4_Al 2.00_M0.00_N9.0";
}

void TestFoilPolarDlg::batchNames()
{
    QFETCH(int, type);
    QFETCH(double, re);
    QFETCH(double, aspec);
    QFETCH(QString, name);
    // A static call that needs no dialog. Mach 0 and NCrit 9 are the same for every row.
    QCOMPARE(FoilPolarDlg::BatchPolarName(type, re, 0.0, aspec, 9.0), name);
}

void TestFoilPolarDlg::typeSwitchRebuildsNameAndFields()
{
    FoilPolarDlg dlg;
    dlg.Reynolds = 200000.0;
    dlg.ASpec = 3.5;
    show(dlg);
    // Looked up once and kept, because the same field is checked again after each change of type:
    // it is enabled for type 2 and disabled for types 1 and 4.
    FloatEdit *chord = fieldBeside(&dlg, "Chord");
    QVERIFY(chord);
    QVERIFY(!chord->isEnabled());

    radio(&dlg, "Type 4")->click();
    QCOMPARE(dlg.Type, 3);
    QCOMPARE(nameEdit(&dlg)->text(), QString("T4_Al 3.50_M0.00_N9.0"));
    // The label beside the field depends on the type, so the field has to be looked up again by
    // its new label after each switch.
    FloatEdit *re = fieldBeside(&dlg, "Alpha =");
    QVERIFY(re);
    QCOMPARE(re->text(), QString("3.50"));
    QVERIFY(!chord->isEnabled());

    radio(&dlg, "Type 2")->click();
    QCOMPARE(dlg.Type, 1);
    // 200000 is 0.20 million. The Reynolds number set at the start comes back after the detour
    // through the fixed-angle type, which showed 3.50 instead.
    QCOMPARE(nameEdit(&dlg)->text(), QString("T2_Re 0.20_M0.00_N9.0"));
    QVERIFY(fieldBeside(&dlg, "Re.sqrt(Cl) ="));
    QVERIFY(fieldBeside(&dlg, "Ma.sqrt(Cl) ="));
    QCOMPARE(fieldBeside(&dlg, "Re.sqrt(Cl) =")->text(), QString("200000"));
    QVERIFY(chord->isEnabled());
    // The angle typed for the other type is kept, not overwritten by the Reynolds number.
    QCOMPARE(dlg.ASpec, 3.5);
}

void TestFoilPolarDlg::typedNameNoLongerFollows()
{
    FoilPolarDlg dlg;
    show(dlg);
    QLineEdit *name = nameEdit(&dlg);
    name->setFocus();
    name->selectAll();
    // No Return follows: the keystrokes alone must switch off the automatic name and check "User
    // Defined".
    QTest::keyClicks(name, "my polar");
    QVERIFY(!dlg.AutoName);
    QVERIFY(radio(&dlg, "User Defined")->isChecked());

    // Reading a new Reynolds number updates the member but must leave a typed name alone.
    typeInto(fieldBeside(&dlg, "Reynolds ="), "300000");
    QCOMPARE(dlg.Reynolds, 300000.0);
    QCOMPARE(name->text(), QString("my polar"));

    // Going back to automatic rebuilds the name at once from the current values, so 300000 typed
    // in the meantime shows up as 0.30.
    radio(&dlg, "Automatic")->click();
    QVERIFY(dlg.AutoName);
    QCOMPARE(name->text(), QString("T1_Re 0.30_M0.00_N9.0"));
}

// The name rounds but the value must not: 9999999 is 9.999999 million and prints as "10.00". The
// nine-digit row would also expose single precision, which cannot hold 250000001 exactly.
void TestFoilPolarDlg::largeReynoldsKeepsItsValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("below 1e7") << "9999999" << 9999999.0 << "T1_Re10.00_M0.00_N9.0";
    QTest::newRow("1e7") << "10000000" << 1.0e7 << "T1_Re10.00_M0.00_N9.0";
    QTest::newRow("eight digits") << "12345678" << 12345678.0 << "T1_Re12.35_M0.00_N9.0";
    QTest::newRow("nine digits") << "250000001" << 250000001.0 << "T1_Re250.00_M0.00_N9.0";
}

void TestFoilPolarDlg::largeReynoldsKeepsItsValue()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, name);
    FoilPolarDlg dlg;
    show(dlg);
    FloatEdit *re = fieldBeside(&dlg, "Reynolds =");
    typeInto(re, typed);
    QCOMPARE(dlg.Reynolds, value);
    // The field shows every digit, so reading it again keeps the number.
    QCOMPARE(re->text().toDouble(), value);
    QCOMPARE(nameEdit(&dlg)->text(), name);
    // ReadParams takes the value from the field's text again. Had the field shown a rounded number
    // such as 1.23457e+07, this second reading would change the member.
    dlg.ReadParams();
    QCOMPARE(dlg.Reynolds, value);
}

// The expected 68888 agrees with chord / viscosity * sqrt(2 * mass * g / (density * chord *
// span)). With g = 9.81 the root is sqrt(9.81 / (1.225 * 0.3)) = 5.1666 m/s, and 0.2 / 1.5e-5 *
// 5.1666 gives 68888, which the name shows as 0.07 million.
void TestFoilPolarDlg::planeDataGiveReSqrtCl_data()
{
    QTest::addColumn<QString>("span");
    QTest::addColumn<QString>("re");
    QTest::addColumn<QString>("name");
    QTest::newRow("flying wing") << "1.5" << "68888" << "T2_Re 0.07_M0.00_N9.0";
    // No span gives no finite number: the field keeps what it showed.
    QTest::newRow("no span") << "0" << "100000" << "T2_Re 0.10_M0.00_N9.0";
}

void TestFoilPolarDlg::planeDataGiveReSqrtCl()
{
    QFETCH(QString, span);
    QFETCH(QString, re);
    QFETCH(QString, name);
    FoilPolarDlg dlg;
    dlg.Type = 1;
    show(dlg);
    QCOMPARE(fieldBeside(&dlg, "Chord")->isEnabled(), true);
    typeInto(fieldBeside(&dlg, "Chord"), "0.2");
    typeInto(fieldBeside(&dlg, "Mass"), "0.5");
    typeInto(fieldBeside(&dlg, "Span"), span);
    QCOMPARE(fieldBeside(&dlg, "Re.sqrt(Cl) =")->text(), re);
    QCOMPARE(nameEdit(&dlg)->text(), name);
    // The field shows whole numbers while the member may carry decimals, hence a tolerance of 1.
    QVERIFY(std::fabs(dlg.Reynolds - re.toDouble()) < 1.0);
    // Calls the formula directly with chord, span, mass, density and viscosity in SI units. The
    // values are fixed, so the check is the same for both rows.
    QVERIFY(std::fabs(FoilPolarDlg::PlaneReSqrtCl(0.2, 1.5, 0.5, 1.225, 1.5e-5) - 68888.0) < 1.0);
}

// Checks the conversion factors first, then that switching units back and forth loses nothing,
// then that a typed imperial value reaches the SI member.
void TestFoilPolarDlg::imperialAirData()
{
    // One foot is 0.3048 m; one slug is 14.5939029 kg (NIST).
    QVERIFY(std::fabs(FoilPolarDlg::ViscosityToImperial - 10.7639104) < 1e-7);
    QVERIFY(std::fabs(FoilPolarDlg::DensityToImperial - 0.3048 * 0.3048 * 0.3048 / 14.5939029) < 1e-11);

    FoilPolarDlg dlg;
    dlg.Type = 1;
    show(dlg);
    FloatEdit *density = fieldBeside(&dlg, QString::fromUtf8("ρ ="));
    FloatEdit *viscosity = fieldBeside(&dlg, QString::fromUtf8("ν ="));
    QVERIFY(density && viscosity);
    QCOMPARE(density->text(), QString("1.225"));

    // Density is shown as 0.0024 in imperial units although it is 0.002377. Converting back from
    // the shown text would give about 1.237, so the expected 1.225 proves that the exact value is
    // kept behind the text. The second round shows that no error builds up.
    for (int round = 0; round < 2; ++round) {
        radio(&dlg, "Imperial")->click();
        QCOMPARE(dlg.UnitSystem, 2);
        QCOMPARE(density->text(), QString("0.0024"));
        QVERIFY(std::fabs(viscosity->Value() - 1.5e-5 * 10.7639104) < 1e-11);
        radio(&dlg, "International")->click();
        QCOMPARE(dlg.UnitSystem, 1);
        QCOMPARE(density->text(), QString("1.225"));
    }
    // Reading fields that nobody edited must not replace the exact members with their rounded
    // texts.
    dlg.ReadParams();
    QVERIFY(std::fabs(dlg.Density - 1.225) < 1e-12);
    QVERIFY(std::fabs(dlg.Viscosity - 1.5e-5) < 1e-18);

    // A density typed in slug/ft³ is kept in kg/m³.
    radio(&dlg, "Imperial")->click();
    // 0.002 slug/ft³ divided by 0.00194032 is about 1.0308 kg/m³.
    typeInto(density, "0.002");
    QVERIFY(std::fabs(dlg.Density - 0.002 * 14.5939029 / (0.3048 * 0.3048 * 0.3048)) < 1e-6);
}

void TestFoilPolarDlg::projectUnitsForPlaneData()
{
    QTemporaryDir settings;
    // setPath affects only QSettings objects created afterwards, so it stands before the call that
    // gets the main window.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    MainFrame *frame = MainFrame::self();
    frame->lengthUnit = 1; // cm
    // The factors are display units per SI unit: 20 cm / 100 gives 0.2 m, and 500 g / 1000 gives
    // 0.5 kg.
    frame->mtoUnit = 100.0;
    frame->weightUnit = 0; // g
    frame->kgtoUnit = 1000.0;
    FoilPolarDlg dlg;
    dlg.OwnerFrame = frame;
    dlg.Type = 1;
    show(dlg);
    typeInto(fieldBeside(&dlg, "Chord"), "20");
    typeInto(fieldBeside(&dlg, "Span"), "150");
    typeInto(fieldBeside(&dlg, "Mass"), "500");

    // The same plane as in SI units, so the same Re.sqrt(Cl); the members are in SI units.
    QCOMPARE(fieldBeside(&dlg, "Re.sqrt(Cl) =")->text(), QString("68888"));
    QVERIFY(std::fabs(dlg.Chord - 0.2) < 1e-12);
    QVERIFY(std::fabs(dlg.Span - 1.5) < 1e-12);
    QVERIFY(std::fabs(dlg.Mass - 0.5) < 1e-12);
    // Two lengths and one mass give two "cm" and one "g". Sorting makes the comparison independent
    // of the order in which the labels are found.
    QStringList units;
    for (QLabel *label : dlg.findChildren<QLabel *>())
        if (label->text() == "cm" || label->text() == "g")
            units << label->text();
    units.sort();
    QCOMPARE(units, QStringList({"cm", "cm", "g"}));
}

void TestFoilPolarDlg::titleNamesTheCurrentFoil()
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Foil foil;
    foil.name = "NACA 0012";
    MainFrame::self()->SetCurFoil(&foil);
    FoilPolarDlg dlg;
    dlg.XDirect = MainFrame::self()->pXDirect;
    dlg.InitDialog();
    QCOMPARE(dlg.FoilName, QString("NACA 0012"));
    QCOMPARE(dlg.windowTitle(), QString("Analysis parameters for NACA 0012"));
    // Without the module there is no current foil to name.
    dlg.XDirect = nullptr;
    dlg.InitDialog();
    QCOMPARE(dlg.windowTitle(), QString("Analysis parameters for "));
    // The foil lives on this function's stack while the main window outlives it, so the window
    // must let go of the pointer before the function ends.
    MainFrame::self()->SetCurFoil(nullptr);
}

void TestFoilPolarDlg::returnAndEscape()
{
    {
        FoilPolarDlg dlg;
        dlg.InitDialog();
        // The lambda runs while the dialog is open. A check that fails inside it leaves only the
        // lambda, and the comparisons after execWith still run.
        const int result = execWith(dlg, [&dlg]() {
            // Focus moves only within the active window.
            dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            // Return in a field reads it and moves to OK; Return on OK accepts.
            FloatEdit *ncrit = fieldBeside(&dlg, "NCrit=");
            ncrit->setFocus();
            ncrit->selectAll();
            QTest::keyClicks(ncrit, "7");
            QTest::keyClick(ncrit, Qt::Key_Return);
            QVERIFY(buttonNamed(&dlg, "OK")->hasFocus());
            QTest::keyClick(buttonNamed(&dlg, "OK"), Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dlg.NCrit, 7.0);
        QCOMPARE(dlg.PolarName, QString("T1_Re 0.10_M0.00_N7.0"));
    }
    {
        FoilPolarDlg dlg;
        dlg.InitDialog();
        // Return on Cancel must not close the dialog. leftOpen records that it was still open when
        // the lambda ended, and the Rejected result then comes from the helper closing it.
        bool leftOpen = false;
        const int result = execWith(
            dlg,
            [&dlg]() {
                QPushButton *cancel = buttonNamed(&dlg, "Cancel");
                cancel->setFocus();
                QTest::keyClick(cancel, Qt::Key_Return); // does nothing
            },
            &leftOpen);
        QVERIFY(leftOpen);
        QCOMPARE(result, int(QDialog::Rejected));
    }
    {
        FoilPolarDlg dlg;
        dlg.InitDialog();
        const int result = execWith(dlg, [&dlg]() { QTest::keyClick(&dlg, Qt::Key_Escape); });
        QCOMPARE(result, int(QDialog::Rejected));
        // A dialog left with Escape hands over no name, unlike one accepted with OK.
        QVERIFY(dlg.PolarName.isEmpty());
    }
}

QTEST_MAIN(TestFoilPolarDlg)
void TestFoilPolarDlg::unusableValuesAreRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keys"); // typed key by key, else pasted
    QTest::addColumn<QString>("message");
    // Both limits belong to the accepted range. Values such as 10 and 1e12 can be typed in full
    // and are refused only when OK is pressed.
    const QString reRange = "must be from 5000 to 1e+10.";
    QTest::newRow("Re -1") << 0 << "Reynolds =" << "-1" << false << "Reynolds " + reRange;
    QTest::newRow("Re 0") << 0 << "Reynolds =" << "0" << false << "Reynolds " + reRange;
    QTest::newRow("Re 10") << 0 << "Reynolds =" << "10" << true << "Reynolds " + reRange;
    QTest::newRow("Re 1e12") << 0 << "Reynolds =" << "1e12" << true << "Reynolds " + reRange;
    QTest::newRow("Re text") << 0 << "Reynolds =" << "abc" << false << "Reynolds: \"abc\" is not a number";
    QTest::newRow("Re.sqrt(Cl) 0") << 1 << "Re.sqrt(Cl) =" << "0" << false << "Re.sqrt(Cl) " + reRange;
    QTest::newRow("Alpha 1000") << 3 << "Alpha =" << "1000" << true << QString::fromUtf8("Alpha must be from -90° to 90°.");
    // NCrit excludes 0 but includes 20, while Mach includes 0 and excludes 1, so the rows probe
    // the excluded limits themselves as well as values beyond them.
    QTest::newRow("NCrit 0") << 0 << "NCrit=" << "0" << false << "NCrit must be greater than 0 and at most 20.";
    QTest::newRow("NCrit 50") << 0 << "NCrit=" << "50" << false << "NCrit must be greater than 0 and at most 20.";
    QTest::newRow("NCrit -1") << 0 << "NCrit=" << "-1" << true << "NCrit must be greater than 0 and at most 20.";
    QTest::newRow("Mach 1") << 0 << "Mach =" << "1" << false << "Mach must be at least 0 and below 1.";
    QTest::newRow("Mach -0.1") << 0 << "Mach =" << "-0.1" << true << "Mach must be at least 0 and below 1.";
    QTest::newRow("top trip -0.1") << 0 << "TripLocation (top)" << "-0.1" << true
                                   << "TripLocation (top) must be from 0 to 1.";
    QTest::newRow("bottom trip 1.5") << 0 << "TripLocation (bot)" << "1.5" << true
                                     << "TripLocation (bot) must be from 0 to 1.";
}

void TestFoilPolarDlg::unusableValuesAreRefused()
{
    QFETCH(int, type);
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(bool, keys);
    QFETCH(QString, message);
    FoilPolarDlg dlg;
    dlg.Type = type;
    // A usable Reynolds number to start from, so that the value under test is the one that
    // triggers the message.
    dlg.Reynolds = 200000.0;
    dlg.InitDialog();
    std::shared_ptr<MessageBoxAnswer> answer;
    bool leftOpen = false;
    const int result = execWith(
        dlg,
        [&]() {
            FloatEdit *field = fieldBeside(&dlg, label);
            QVERIFY(field);
            if (keys) {
                // As typed: every key, the minus sign too, must reach the field.
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, typed);
                QCOMPARE(field->text(), typed);
            } else {
                field->setText(typed); // as pasted: the text bypasses the field's own filter
            }
            // The answer must be arranged before the click, because a modal message box holds up
            // click() until something closes it.
            answer = answerNextMessageBox(QMessageBox::Ok, &dlg);
            buttonNamed(&dlg, "OK")->click();
            QTRY_VERIFY(answer->seen);
        },
        &leftOpen);
    QVERIFY(leftOpen); // OK left the dialog open; the test then cancelled it
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(answer->title, QString("Warning"));
    // Only the beginning is compared, since the box may add more text after the message.
    QVERIFY2(answer->text.startsWith(message), qPrintable(answer->text));
}

#include "test_foilpolardlg.moc"
