/*
 * Drives the foil selection and object properties dialogs through their public fields and child
 * widgets. init() builds four foils before each test run, one run per data row, and cleanup()
 * deletes them, so no run sees what another did to the list. A selection test fills the dialog's
 * fields, calls InitDialog() and only then looks at the list widget; the outcome is read back from
 * the same fields after the dialog accepts. The properties test compares the displayed text with
 * what the polar or operating point writes itself.
 */
#include "widgets/FoilSelectionDlg.h"
#include "widgets/ObjectPropsDlg.h"

#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"

#include "ModalHelper.h"

#include <QListWidget>
#include <QTextEdit>
#include <QtTest>

// The dialog only tests which module pointer is set; it never calls the module.
class QXDirect
{
};
class QVentrix
{
};

class TestSelectionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void preselection_data();
    void preselection();
    void clickToggles();
    void doubleClickAccepts();
    void noFoilList();
    void properties_data();
    void properties();

private:
    QList<Foil *> m_Foils;
};

void TestSelectionDialogs::init()
{
    // The first and last names differ only in case, so a lookup that ignored case would select
    // both rows where the tables expect one.
    for (const char *name : {"NACA 0009", "NACA 2412", "SD7003", "naca 0009"}) {
        auto *foil = new Foil;
        foil->name = name;
        m_Foils.append(foil);
    }
}

void TestSelectionDialogs::cleanup()
{
    qDeleteAll(m_Foils);
    // qDeleteAll() deletes the foils but leaves their pointers in the list; without clear() the
    // next init() would append behind dangling entries.
    m_Foils.clear();
}

void TestSelectionDialogs::preselection_data()
{
    QTest::addColumn<QStringList>("preselect");
    QTest::addColumn<int>("currentRow"); // -1: no current item
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("names match exactly") << QStringList{"NACA 0009", "SD7003"} << 2
                                         << QStringList{"NACA 0009", "SD7003"} << "SD7003";
    // The result follows the rows, not the order of the request: rows 1, 2 and 3 come back as NACA
    // 2412, SD7003, naca 0009. Without a current item no foil is chosen, although three rows are
    // selected.
    QTest::newRow("in list order") << QStringList{"SD7003", "naca 0009", "NACA 2412"} << -1
                                   << QStringList{"NACA 2412", "SD7003", "naca 0009"} << "";
    QTest::newRow("no match") << QStringList{"Clark Y", "NACA 0012"} << -1 << QStringList{} << "";
}

void TestSelectionDialogs::preselection()
{
    QFETCH(QStringList, preselect);
    QFETCH(int, currentRow);
    QFETCH(QStringList, selected);
    QFETCH(QString, chosen);
    FoilSelectionDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Foil Selection"));
    dlg.foilList = &m_Foils;
    dlg.selectedNames = preselect;
    dlg.InitDialog();
    auto *list = dlg.findChild<QListWidget *>();
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(3)->text(), QString("naca 0009"));
    // NoUpdate moves the current item alone, so the selection stays exactly as InitDialog() made
    // it from the names.
    if (currentRow >= 0)
        list->setCurrentRow(currentRow, QItemSelectionModel::NoUpdate);
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.selectedNames, selected);
    QCOMPARE(dlg.foilName, chosen);
}

void TestSelectionDialogs::clickToggles()
{
    // Two foils selected and the current item on a third that was clicked twice.
    FoilSelectionDlg dlg;
    dlg.foilList = &m_Foils;
    dlg.InitDialog();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *list = dlg.findChild<QListWidget *>();
    // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    auto click = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    };
    // Three clicks select rows 0, 3 and 2. The second click on row 2 deselects it but leaves it
    // current, so foilName ends as SD7003 while selectedNames holds only rows 0 and 3.
    click(0);
    click(3);
    click(2);
    QCOMPARE(dlg.foilName, QString("SD7003"));
    click(2);
    QVERIFY(!list->item(2)->isSelected());
    QVERIFY(list->item(0)->isSelected() && list->item(3)->isSelected());
    buttonNamed(&dlg, "OK")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.foilName, QString("SD7003"));
    QCOMPARE(dlg.selectedNames, (QStringList{"NACA 0009", "naca 0009"}));
}

void TestSelectionDialogs::doubleClickAccepts()
{
    FoilSelectionDlg dlg;
    dlg.foilList = &m_Foils;
    dlg.InitDialog();
    auto *list = dlg.findChild<QListWidget *>();
    const int code = execWith(dlg, [&]() {
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
    QCOMPARE(code, int(QDialog::Accepted));
    QCOMPARE(dlg.foilName, QString("NACA 2412"));
}

// selectedNames is both input and output: a name that matches no row must be gone after OnOK(),
// not handed back unchanged.
void TestSelectionDialogs::noFoilList()
{
    FoilSelectionDlg dlg;
    dlg.selectedNames = {"NACA 0009"};
    dlg.InitDialog();
    QCOMPARE(dlg.findChild<QListWidget *>()->count(), 0);
    dlg.OnOK();
    QVERIFY(dlg.selectedNames.isEmpty());
    QVERIFY(dlg.foilName.isEmpty());
}

void TestSelectionDialogs::properties_data()
{
    QTest::addColumn<bool>("foilMode");
    QTest::addColumn<bool>("withPolar");
    QTest::addColumn<bool>("withOpp");
    QTest::addColumn<QString>("title");
    QTest::newRow("polar wins over the point") << true << true << true << "Polar Properties";
    QTest::newRow("operating point") << true << false << true << "Operating Point Properties";
    QTest::newRow("nothing to show") << true << false << false << "";
    QTest::newRow("no module") << false << true << true << "";
}

void TestSelectionDialogs::properties()
{
    QFETCH(bool, foilMode);
    QFETCH(bool, withPolar);
    QFETCH(bool, withOpp);
    QFETCH(QString, title);
    Polar polar;
    polar.foilName = "NACA 2412";
    polar.polarName = "T1_Re0.100_M0.00_N9.0";
    polar.InsertResult(2.0, 0.012, 0.006, 0.45, -0.05, 0.6, 0.9, 0.0, -1.2, 100000.0, 0.27);
    OpPoint opp;
    opp.foilName = "NACA 2412";
    opp.polarName = polar.polarName;
    QXDirect module;

    ObjectPropsDlg dlg;
    QVERIFY(dlg.minimumWidth() >= 700 && dlg.minimumHeight() >= 400);
    if (foilMode)
        dlg.xDirect = &module;
    if (withPolar)
        dlg.polar = &polar;
    if (withOpp)
        dlg.opp = &opp;
    dlg.InitDialog();

    // The module is tested first, then the polar, then the operating point. If none applies,
    // expected stays empty, and the box must be empty too.
    QString expected;
    if (foilMode && withPolar)
        polar.PropertiesText(expected, true);
    else if (foilMode && withOpp)
        opp.PropertiesText(expected, true);
    auto *box = dlg.findChild<QTextEdit *>();
    QCOMPARE(box->toPlainText(), expected);
    QCOMPARE(dlg.windowTitle(), title);
    // A title and a text go together: a row that expects one without the other fails here.
    QCOMPARE(expected.isEmpty(), title.isEmpty());
    QVERIFY(box->isReadOnly());
    QCOMPARE(box->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(box->font().family(), QString("Courier"));
}

QTEST_MAIN(TestSelectionDialogs)
#include "test_SelectionDialogs.moc"
