/*
 * Checks the units dialog by reading the widgets straight out of its grid, through cell() and the
 * three small accessors built on it. Rows 0 to 5 stand for length, area, speed, mass, force and
 * moment in all tests. The expected label texts come from left() and right(), so the tables hold
 * plain numbers instead of padded strings. The tests cover the default units, one other choice per
 * row, the mode that leaves only the length open, and reading the chosen unit back after the
 * dialog closes.
 */
#include "widgets/UnitsDlg.h"

#include "ModalHelper.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QtTest>

namespace {

// Row 0 is the length, found in grid row 1, hence row + 1. Column 1 holds the name, 2 and 4 the
// labels, 3 the combo box. The result is null if there is no grid, no item at that place, or an
// item without a widget.
QWidget *cell(UnitsDlg &dlg, int row, int column)
{
    auto *grid = dlg.findChild<QGridLayout *>();
    QLayoutItem *item = grid ? grid->itemAtPosition(row + 1, column) : nullptr;
    return item ? item->widget() : nullptr;
}
// The casts in these accessors are unchecked: they rely on the column layout, so a moved column
// means changing the numbers here.
QString leftLabel(UnitsDlg &dlg, int row) { return static_cast<QLabel *>(cell(dlg, row, 2))->text(); }
QString rightLabel(UnitsDlg &dlg, int row) { return static_cast<QLabel *>(cell(dlg, row, 4))->text(); }
QComboBox *unitBox(UnitsDlg &dlg, int row) { return static_cast<QComboBox *>(cell(dlg, row, 3)); }

// The labels as printf writes them: numbers right-aligned in 15 characters with 5 decimals.
QString left(const char *si, double f) { return QString::asprintf("     1 %s = %15.5f", si, f); }
// The inverse 0.001 becomes eight spaces and 0.00100, and the blank at the end of the format
// separates it from the unit. The units are joined as QStrings, while left() passes its unit
// through %s, which asprintf reads as UTF-8.
QString right(const QString &unit, double inverse, const QString &si)
{
    return "1 " + unit + " = " + QString::asprintf("%15.5f ", inverse) + si;
}

const QString sq = QString::fromUtf8("²");

} // namespace

class TestUnitsDlg : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void choice_data();
    void choice();
    void lengthOnly();
    void readBack();
};

void TestUnitsDlg::defaults_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<QString>("rightText");
    // The left text carries the factor, 1000 mm in 1 m, and the right text its inverse, 0.001 m in
    // 1 mm.
    QTest::newRow("length") << 0 << "Length" << "mm" << left("m", 1000) << right("mm", 0.001, "m");
    QTest::newRow("area") << 1 << "Area" << "cm" + sq << left("m²", 10000) << right("cm" + sq, 0.0001, "m" + sq);
    QTest::newRow("speed") << 2 << "Speed" << "m/s" << left("m/s", 1) << right("m/s", 1, "m/s");
    QTest::newRow("mass") << 3 << "Mass" << "kg" << left("kg", 1) << right("kg", 1, "kg");
    QTest::newRow("force") << 4 << "Force" << "N" << left("N", 1) << right("N", 1, "N");
    QTest::newRow("moment") << 5 << "Moment" << "N.m" << left("N.m", 1) << right("N.m", 1, "N.m");
}

void TestUnitsDlg::defaults()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, leftText);
    QFETCH(QString, rightText);
    UnitsDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Units Dialog"));
    dlg.InitDialog();
    QCOMPARE(static_cast<QLabel *>(cell(dlg, row, 1))->text(), name);
    QCOMPARE(unitBox(dlg, row)->currentText(), unit);
    QCOMPARE(leftLabel(dlg, row), leftText);
    QCOMPARE(rightLabel(dlg, row), rightText);
    QVERIFY(unitBox(dlg, row)->isEnabled());
}

void TestUnitsDlg::choice_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<QString>("rightText");
    QTest::addColumn<double>("factor");
    // The factor is the number of units in one SI unit: 1 / 0.0254 = 39.37007874015748. The labels
    // round to five decimals, but the last column is compared as a double and needs the full
    // digits.
    QTest::newRow("inch") << 0 << "in" << left("m", 39.37007874015748) << right("in", 0.0254, "m")
                          << 39.37007874015748;
    QTest::newRow("square foot") << 1 << "ft" + sq << left("m²", 10.763910416709722)
                                 << right("ft" + sq, 0.09290304, "m" + sq) << 10.763910416709722;
    // The box says "kt (int.)", the label "kt".
    QTest::newRow("knot") << 2 << "kt (int.)" << left("m/s", 1.9438461717893492)
                          << right("kt", 1.0 / 1.9438461717893492, "m/s") << 1.9438461717893492;
    QTest::newRow("pound") << 3 << "lb" << left("kg", 2.2046226218487757)
                           << right("lb", 0.45359237, "kg") << 2.2046226218487757;
    QTest::newRow("pound-force") << 4 << "lbf" << left("N", 0.2248090247334889)
                                 << right("lbf", 1.0 / 0.2248090247334889, "N") << 0.2248090247334889;
    QTest::newRow("pound-force foot") << 5 << "lbf.ft" << left("N.m", 0.7375624171046224)
                                      << right("lbf.ft", 1.0 / 0.7375624171046224, "N.m") << 0.7375624171046224;
}

void TestUnitsDlg::choice()
{
    QFETCH(int, row);
    QFETCH(QString, unit);
    QFETCH(QString, leftText);
    QFETCH(QString, rightText);
    QFETCH(double, factor);
    UnitsDlg dlg;
    dlg.InitDialog();
    QComboBox *box = unitBox(dlg, row);
    const int index = box->findText(unit);
    // findText() returns -1 for an unknown text, and selecting index -1 would empty the box.
    QVERIFY(index >= 0);
    // Setting the index from code does not send textActivated, so the signal is emitted by hand.
    // The index changes first, so that a slot reading the box sees the new unit.
    box->setCurrentIndex(index);
    emit box->textActivated(unit); // what a user's choice in the list sends
    QCOMPARE(leftLabel(dlg, row), leftText);
    QCOMPARE(rightLabel(dlg, row), rightText);
    // The order has to match the row numbers, because row picks the factor to compare.
    const double factors[6] = {dlg.lengthFactor, dlg.areaFactor, dlg.speedFactor,
                               dlg.massFactor, dlg.forceFactor, dlg.momentFactor};
    QCOMPARE(factors[row], factor);
    // The other rows keep the defaults.
    QCOMPARE(leftLabel(dlg, row == 0 ? 3 : 0), row == 0 ? left("kg", 1) : left("m", 1000));
}

void TestUnitsDlg::lengthOnly()
{
    UnitsDlg dlg;
    QCOMPARE(dlg.question, QString("Select units for this project :"));
    dlg.lengthOnly = true;
    // The unit fields are positions in the boxes: length 4 shows "in", area 5 "ft²", mass 2 "oz".
    // They must be set before InitDialog() to be shown.
    dlg.lengthUnit = 4;
    dlg.areaUnit = 5;
    dlg.speedUnit = 1;
    dlg.massUnit = 2;
    dlg.forceUnit = 1;
    dlg.momentUnit = 1;
    dlg.question = "Choose the length unit to read this file :";
    dlg.InitDialog();
    QVERIFY(unitBox(dlg, 0)->isEnabled());
    const QStringList shown{"in", "ft" + sq, "km/h", "oz", "lbf", "lbf.in"};
    // Starts at 1 because row 0 is the one that stays open. The disabled rows must still show
    // their stored units, not the defaults.
    for (int row = 1; row < 6; ++row) {
        QVERIFY(!unitBox(dlg, row)->isEnabled());
        QCOMPARE(unitBox(dlg, row)->currentText(), shown[row]);
    }
    QCOMPARE(unitBox(dlg, 0)->currentText(), shown[0]);
    bool questionShown = false;
    for (QLabel *l : dlg.findChildren<QLabel *>())
        questionShown |= l->text() == dlg.question;
    QVERIFY(questionShown);
    QCOMPARE(rightLabel(dlg, 0), right("in", 0.0254, "m"));
}

void TestUnitsDlg::readBack()
{
    UnitsDlg dlg;
    dlg.lengthUnit = 3;
    dlg.InitDialog();
    // The factor is already valid after InitDialog(), before any choice: position 3 is the metre,
    // so it is 1.
    QCOMPARE(dlg.lengthFactor, 1.0);
    const int code = execWith(dlg, [&]() {
        QComboBox *mass = unitBox(dlg, 3);
        mass->setFocus();
        QTRY_VERIFY(mass->hasFocus());
        QTest::keyClick(mass, Qt::Key_Up); // kg -> g, as a user's keyboard choice
        buttonNamed(&dlg, "OK")->click();
    });
    QCOMPARE(code, int(QDialog::Accepted));
    // One step up from kg lands on position 0, the gram, with 1000 g in 1 kg. The length keeps the
    // 3 it was given and the area its default 1.
    QCOMPARE(dlg.massUnit, 0);
    QCOMPARE(dlg.massFactor, 1000.0);
    QCOMPARE(dlg.lengthUnit, 3);
    QCOMPARE(dlg.areaUnit, 1);
    QCOMPARE(leftLabel(dlg, 3), left("kg", 1000));
    QCOMPARE(rightLabel(dlg, 3), right("g", 0.001, "kg"));
}

QTEST_MAIN(TestUnitsDlg)
#include "test_UnitsDlg.moc"
