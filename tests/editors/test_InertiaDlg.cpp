// The inertia dialog: what it shows and reads back, Cancel and OK, the point-mass table's rows,
// a plane's component dialogs and the export, on the offscreen platform.
#include "plane/BodySupport.h"
#include "plane/MassFileReader.h"
#include "plane/WingTestFoils.h"
#include "widgets/ModalHelper.h"

#include "editors/InertiaDlg.h"
#include "widgets/TableChecks.h"
#include "plane/Plane.h"
#include "widgets/FloatEdit.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

void MakeWing(Wing &w, const QString &name, const TestFoils &foils)
{
    w.name = name;
    for (int i = 0; i < 2; ++i) {
        WingSection &s = *w.sections[i];
        s.chord = i ? 0.15 : 0.25;
        s.offset = i ? 0.1 : 0.0;
        s.dihedral = 3.0;
        s.yPosition = i * 0.8;
        s.rightFoilName = s.leftFoilName = QStringLiteral("NACA 0009");
    }
    w.ComputeGeometry();
    w.CreateSurfaces(Vector3d(), 0.0, 0.0, foils.lookup());
}

// The rows of the table as "mass|x|y|z|description" in the display units.
QStringList Rows(const QStandardItemModel *model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        // data() without a role reads the model's display value, not text formatted by the view's
        // delegate, so expected rows read "0.1" and not a padded "0.100".
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Writes the cells from column 0 on, as text, the way typing would. The row must already exist,
// since setData() on an invalid index changes nothing; tests therefore type into the blank row
// that ends the table. They call OnCellChanged() afterwards to have the dialog read the cells.
void SetRow(QStandardItemModel *model, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c) model->setData(model->index(row, c), cells[c]);
}

} // namespace

// The tests share one order: fill an object, point the dialog's m_pWing, m_pBody or m_pPlane at
// it, give wings and planes their surface build, then call InitDialog(), which loads the fields
// and table. After that they edit and call the slots directly.
class TestInertiaDlg : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The units are static, so the grams and millimetres
    // chosen by displayUnits() and exportReadsBack() would otherwise carry over into later tests.
    // With factors of 1, typed values are kg and m.
    void init() { InertiaDlg::SetUnits(3, 1.0, 1, 1.0); }
    void showsTheObjectAndTotals();
    void displayUnits();
    void cancelLeavesTheWing();
    void keys();
    void tableRows_data();
    void tableRows();
    void badCells_data();
    void badCells();
    void manyPointMasses();
    void planeComponents();
    void exportReadsBack();
    void columnsShowTheirText();

private:
    QStandardItemModel *Model(InertiaDlg &dlg) { return dlg.m_pMassModel; }
    QTableView *Table(InertiaDlg &dlg) { return dlg.m_pMassTable; }
    FloatEdit *VolumeMassField(InertiaDlg &dlg) { return dlg.m_pVolumeMass; }
    FloatEdit *TotalMassField(InertiaDlg &dlg) { return dlg.m_pTotalMass; }
    // k runs from 0 to 3, with the product Ixz last.
    FloatEdit *TotalInertia(InertiaDlg &dlg, int k) { return dlg.m_pTotalInertia[k]; }
};

void TestInertiaDlg::showsTheObjectAndTotals()
{
    TestFoils foils;
    foils.Add(QStringLiteral("NACA 0009"));
    Wing w;
    MakeWing(w, QStringLiteral("Kite"), foils);
    w.volumeMass = 0.2;
    InertiaDlg dlg;
    dlg.m_pWing = &w;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Inertia properties for Kite"));
    QCOMPARE(VolumeMassField(dlg)->Value(), 0.2);
    QVERIFY(VolumeMassField(dlg)->isEnabled());
    // With no point masses the table still has one blank row for typing.
    QCOMPARE(Model(dlg)->rowCount(), 1);
    QCOMPARE(TotalMassField(dlg)->Value(), 0.2);
    // Without point masses the total inertia is the volume part alone, with no transfer terms
    // added.
    QCOMPARE(dlg.Results().Iyy, dlg.Results().volumeIyy);

    // Two point masses typed in: 1 kg at (1, 0, 1) and (-1, 0, -1) about a mass-less wing.
    VolumeMassField(dlg)->SetValue(0.0);
    SetRow(Model(dlg), 0, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                           QStringLiteral("front")});
    dlg.OnCellChanged();
    // Reading a filled last row adds a new blank one below it, and the second mass is typed there.
    QCOMPARE(Model(dlg)->rowCount(), 2);
    SetRow(Model(dlg), 1, {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("-1"),
                           QStringLiteral("back")});
    dlg.OnCellChanged();
    QCOMPARE(TotalMassField(dlg)->Value(), 2.0);
    // G falls at the origin, so the sums are direct: Ixx = 1·1² + 1·1² = 2, Iyy = 2·(1² + 1²) = 4,
    // Izz = 2. The last is Ixz = -Σ m·x·z = -(1·1 + 1·1) = -2, which fixes the sign the dialog
    // uses for the product.
    const double expected[4] = {2, 4, 2, -2};
    for (int k = 0; k < 4; ++k) QCOMPARE(TotalInertia(dlg, k)->Value(), expected[k]);
    QVERIFY(dlg.m_bChanged);
}

void TestInertiaDlg::displayUnits()
{
    // Factors go from SI to display units, so a typed value is divided by them: 25 g becomes 25 /
    // 1000 = 0.025 kg and 100 mm becomes 0.1 m.
    InertiaDlg::SetUnits(0, 1000.0, 0, 1000.0);
    TestFoils foils;
    Wing w;
    MakeWing(w, QStringLiteral("Kite"), foils);
    InertiaDlg dlg;
    dlg.m_pWing = &w;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    QCOMPARE(Model(dlg)->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Mass (g)"));
    QCOMPARE(Model(dlg)->headerData(1, Qt::Horizontal).toString(), QStringLiteral("x (mm)"));
    bool inertiaLabel = false;
    // The unit label has no accessor here, so it is found by its text among the dialog's labels.
    for (QLabel *l : dlg.findChildren<QLabel *>()) inertiaLabel |= l->text() == QStringLiteral("g.mm²");
    QVERIFY(inertiaLabel);
    SetRow(Model(dlg), 0, {QStringLiteral("25"), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("0"),
                           QString()});
    dlg.OnCellChanged();
    QCOMPARE(dlg.PointMasses().size(), 1);
    QCOMPARE(dlg.PointMasses().mass[0], 0.025);
    QCOMPARE(dlg.PointMasses().position[0].x, 0.1);
    dlg.OnOK();
    // The wing receives SI values whatever the display units. Its volume mass is zero, so its
    // total is the 0.025 kg point mass.
    QCOMPARE(w.pointMasses, QList<double>{0.025});
    QCOMPARE(w.totalMass, 0.025);
}

void TestInertiaDlg::cancelLeavesTheWing()
{
    TestFoils foils;
    foils.Add(QStringLiteral("NACA 0009"));
    Wing w;
    MakeWing(w, QStringLiteral("Kite"), foils);
    w.volumeMass = 0.3;
    w.pointMasses = {0.05};
    w.pointMassPositions = {Vector3d(0.1, 0, 0)};
    w.pointMassTags = {QStringLiteral("servo")};
    // Computes the wing's own inertia beforehand, so that the Iyy compared after Cancel is a real
    // figure and a recomputation with the edited masses would show.
    w.ComputeInertia(foils.lookup());
    const double Iyy = w.CoGIyy;

    InertiaDlg dlg;
    dlg.m_pWing = &w;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    bool open = false;
    // The edits run inside the modal loop, so Cancel is pressed on a dialog that is really
    // executing and its return code can be checked.
    const int result = execWith(
        dlg,
        [&] {
            VolumeMassField(dlg)->SetValue(0.9);
            dlg.OnCellChanged();
            // Row 0 holds the servo, so row 1 is the blank row.
            SetRow(Model(dlg), 1, {QStringLiteral("0.2"), QStringLiteral("0.3"), QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("ballast")});
            dlg.OnCellChanged();
            // 0.9 volume + 0.05 servo + 0.2 ballast = 1.15. The dialog's own results have moved,
            // which makes the unchanged wing below meaningful.
            QCOMPARE(dlg.Results().totalMass, 1.15);
            buttonNamed(&dlg, QStringLiteral("Cancel"))->click();
        },
        &open);
    QVERIFY(!open);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(w.volumeMass, 0.3);
    QCOMPARE(w.pointMasses, QList<double>{0.05});
    QCOMPARE(w.CoGIyy, Iyy);

    // OK stores what the table holds and the wing's own totals follow.
    dlg.InitDialog();
    // InitDialog() has reloaded the table from the untouched wing, so the ballast is gone. The
    // stored total is then 0.9 + 0.05 = 0.95; a leftover ballast row would make it 1.15.
    VolumeMassField(dlg)->SetValue(0.9);
    dlg.OnCellChanged();
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(w.volumeMass, 0.9);
    QCOMPARE(w.totalMass, 0.95);
}

void TestInertiaDlg::keys()
{
    TestFoils foils;
    Wing w;
    MakeWing(w, QStringLiteral("Kite"), foils);
    InertiaDlg dlg;
    dlg.m_pWing = &w;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    dlg.show();
    // The window has to be on screen before focus and key events can be relied on.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // OnCellChanged() is not called here, so the test also requires that OK picks up a field value
    // that was just set.
    VolumeMassField(dlg)->SetValue(0.4);
    // Return away from OK only moves there; on OK it stores the edits, as the button would.
    QTest::keyClick(&dlg, Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    // Still the wing's initial value: the first Return has stored nothing.
    QCOMPARE(w.volumeMass, 0.0);
    buttonNamed(&dlg, QStringLiteral("OK"))->setFocus();
    QTest::keyClick(&dlg, Qt::Key_Return);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(w.volumeMass, 0.4);

    // Opens the same dialog again, now loaded with the accepted 0.4. Escape must drop the 0.7 even
    // though OnCellChanged() has already read it into the dialog.
    dlg.InitDialog();
    dlg.show();
    VolumeMassField(dlg)->SetValue(0.7);
    dlg.OnCellChanged();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(w.volumeMass, 0.4);
}

// Each case gives the rows expected after its action, ending with the blank row, and the
// descriptions left after OK. The actions "delete-first" and "massless" also choose which masses
// the body starts with.
void TestInertiaDlg::tableRows_data()
{
    QTest::addColumn<QString>("action"); // "delete" or "clear" on row 1, "insert" with no current row
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("stored"); // descriptions stored by OK
    const QStringList three = {QStringLiteral("0.1|0.1|0|0|A"), QStringLiteral("0.2|0.2|0|0|B"),
                               QStringLiteral("0.3|0.3|0|0|C")};
    QTest::newRow("delete a middle row")
        << QStringLiteral("delete") << QStringList{three[0], three[2], QStringLiteral("0|0|0|0|")}
        << QStringList{QStringLiteral("A"), QStringLiteral("C")};
    QTest::newRow("clear a middle row")
        << QStringLiteral("clear") << QStringList{three[0], three[2], QStringLiteral("0|0|0|0|")}
        << QStringList{QStringLiteral("A"), QStringLiteral("C")};
    // The inserted row's description is a single space. That sets it apart from an empty row,
    // which the next reading would drop as in the clear case, so it stays in the table until OK
    // leaves it out for having no mass.
    QTest::newRow("insert at the front")
        << QStringLiteral("insert") << QStringList{QStringLiteral("0|0|0|0| "), three[0], three[1], three[2],
                                                   QStringLiteral("0|0|0|0|")}
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // A row of no mass and no description after the deleted one shows its own cells, not the
    // deleted mass's, and that mass does not come back.
    QTest::newRow("delete before a mass-less row")
        << QStringLiteral("delete-first") << QStringList{QStringLiteral("0|0.5|0|0|"), QStringLiteral("0|0|0|0|")}
        << QStringList{};
    // A position or a description alone is enough to keep a row through a reading, but OK stores
    // neither because both masses are zero.
    QTest::newRow("mass-less rows kept until OK")
        << QStringLiteral("massless") << QStringList{QStringLiteral("0|0.5|0|0|"), QStringLiteral("0|0|0|0|tag"),
                                                     QStringLiteral("0|0|0|0|")}
        << QStringList{};
}

// Loads a body, performs one action, then compares the rows twice: right after the action and
// after another reading. The second comparison catches a table whose cells have drifted from the
// data behind it.
void TestInertiaDlg::tableRows()
{
    QFETCH(QString, action);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, stored);
    TestFoils foils;
    Body body;
    body.name = QStringLiteral("Pod");
    // Mass A at x = 0.1 is followed by a row with no mass at x = 0.5. Once A is deleted, the first
    // row must show 0.5 and not A's values.
    if (action == QLatin1String("delete-first")) {
        body.pointMasses = {0.1, 0.0};
        body.pointMassPositions = {Vector3d(0.1, 0, 0), Vector3d(0.5, 0, 0)};
        body.pointMassTags = {QStringLiteral("A"), QString()};
    } else if (action == QLatin1String("massless")) {
        body.pointMasses = {0.0, 0.0};
        body.pointMassPositions = {Vector3d(0.5, 0, 0), Vector3d()};
        body.pointMassTags = {QString(), QStringLiteral("tag")};
    } else {
        body.pointMasses = {0.1, 0.2, 0.3};
        body.pointMassPositions = {Vector3d(0.1, 0, 0), Vector3d(0.2, 0, 0), Vector3d(0.3, 0, 0)};
        body.pointMassTags = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    }
    InertiaDlg dlg;
    dlg.m_pBody = &body;
    dlg.InitDialog();
    QStandardItemModel *model = Model(dlg);
    if (action == QLatin1String("delete")) {
        // Deletion acts on the table's current row, so it has to be set first.
        Table(dlg)->setCurrentIndex(model->index(1, 0));
        dlg.OnDeleteMassRow();
    } else if (action == QLatin1String("delete-first")) {
        Table(dlg)->setCurrentIndex(model->index(0, 0));
        dlg.OnDeleteMassRow();
    } else if (action == QLatin1String("clear")) {
        // Emptying every cell by hand must have the same result as deleting the row, once the
        // cells are read.
        SetRow(model, 1, {QString(), QString(), QString(), QString(), QString()});
        dlg.OnCellChanged();
    } else if (action == QLatin1String("insert")) {
        // With no current index there is no row to insert beside, and the new one goes to the
        // front.
        Table(dlg)->setCurrentIndex(QModelIndex());
        dlg.OnInsertMassRow();
    }
    QCOMPARE(Rows(model), rows);
    // What the table shows is what the next reading takes.
    dlg.OnCellChanged();
    QCOMPARE(Rows(model), rows);
    dlg.OnOK();
    // Rows without mass are left out at OK, and the others keep their order.
    QCOMPARE(body.pointMassTags, stored);
}

// Covers text that is no number, an empty cell, values that parse but are not finite, and finite
// values far beyond a sensible mass or length.
void TestInertiaDlg::badCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QStringLiteral("abc");
    QTest::newRow("empty") << QString();
    QTest::newRow("nan") << QStringLiteral("nan");
    QTest::newRow("inf") << QStringLiteral("-inf");
    QTest::newRow("huge") << QStringLiteral("1e10");
    QTest::newRow("huge negative") << QStringLiteral("-1e10");
}

void TestInertiaDlg::badCells()
{
    QFETCH(QString, text);
    TestFoils foils;
    Wing w;
    MakeWing(w, QStringLiteral("Kite"), foils);
    w.pointMasses = {0.1, 0.2};
    w.pointMassPositions = {Vector3d(0.1, 0, 0), Vector3d(0, 0.3, 0.1)};
    // The slash, backslash and tab make sure that unusual characters in a description do not
    // disturb the reading.
    w.pointMassTags = {QStringLiteral("a/b"), QStringLiteral("c\\d\te")};
    InertiaDlg dlg;
    dlg.m_pWing = &w;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    // Each pass spoils one more cell, alternating rows: mass of row 0, x of row 1, y of row 0, z
    // of row 1. Earlier bad cells stay in place, so the last pass has four at once.
    for (int c = 0; c < 4; ++c) {
        Model(dlg)->setData(Model(dlg)->index(c % 2, c), text);
        dlg.OnCellChanged();
        const MassResults &r = dlg.Results();
        // One sum covers every figure, since a NaN or an infinity in any term makes the whole sum
        // non-finite.
        QVERIFY(std::isfinite(r.totalMass + r.CoG.x + r.CoG.y + r.CoG.z + r.Ixx + r.Iyy + r.Izz + r.Ixz));
        // Written as a negated comparison so that a NaN mass would enter the branch too. With
        // practically no mass, G must be the origin and not the result of a division by nearly
        // zero.
        if (!(r.totalMass > 1e-11)) QCOMPARE(r.CoG.VAbs(), 0.0);
    }
    // Every row cleared leaves nothing, and G at the origin.
    for (int row = 0; row < Model(dlg)->rowCount(); ++row)
        SetRow(Model(dlg), row, {QString(), QString(), QString(), QString(), QString()});
    dlg.OnCellChanged();
    QCOMPARE(dlg.PointMasses().size(), 0);
    QCOMPARE(dlg.Results().CoG.VAbs(), 0.0);
    // What remains is the blank row for typing.
    QCOMPARE(Model(dlg)->rowCount(), 1);
}

void TestInertiaDlg::manyPointMasses()
{
    TestFoils foils;
    Plane plane;
    plane.CreateSurfaces(foils.lookup());
    for (int i = 0; i < 200; ++i) {
        // Masses run from 0.001 to 0.200 kg, so the total is 0.001 · 200 · 201 / 2 = 20.1 kg. The
        // positions vary along all three axes, with y between -0.015 and 0.015.
        plane.MassValues.append(0.001 * (i + 1));
        plane.MassPositions.append(Vector3d(0.01 * i, 0.005 * (i % 7) - 0.015, 0.002 * (i % 3)));
        plane.MassTags.append(QStringLiteral("m%1").arg(i));
    }
    InertiaDlg dlg;
    dlg.m_pPlane = &plane;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    // 200 masses and the blank row.
    QCOMPARE(Model(dlg)->rowCount(), 201);
    // A small tolerance allows for rounding in 200 additions.
    QVERIFY(std::fabs(dlg.Results().totalMass - 0.001 * 200 * 201 / 2) < 1e-12);
    dlg.OnCellChanged();
    QCOMPARE(dlg.PointMasses().size(), 200);
    dlg.OnOK();
    // Reading and storing must keep the full count: none lost, and the blank row not stored as a
    // mass.
    QCOMPARE(plane.MassValues.size(), 200);
}

void TestInertiaDlg::planeComponents()
{
    TestFoils foils;
    foils.Add(QStringLiteral("NACA 0009"));
    auto plane = std::make_unique<Plane>();
    Plane &p = *plane;
    p.PlaneName = QStringLiteral("Glider");
    // Names the component wings after the plane; the elevator's dialog title depends on it. The
    // main wing's name is then handed back to MakeWing() so that it is kept.
    p.RenameWings();
    MakeWing(p.MainWing, p.MainWing.name, foils);
    p.MainWing.volumeMass = 0.3;
    p.Elevator.volumeMass = 0.04;
    // The flag claims a body while there is none. The Body button must therefore be disabled, and
    // its slot must return without using the missing body.
    p.HasBody = true; // with no body to point at
    p.CreateSurfaces(foils.lookup());

    InertiaDlg dlg;
    dlg.m_pPlane = &p;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    // The plane's volume mass is the sum of its parts, 0.3 + 0.04 = 0.34. It is changed through
    // the component dialogs, so the field itself is disabled.
    QCOMPARE(VolumeMassField(dlg)->Value(), 0.34);
    QVERIFY(!VolumeMassField(dlg)->isEnabled());
    QVERIFY(buttonNamed(&dlg, QStringLiteral("Main Wing"))->isEnabled());
    QVERIFY(!buttonNamed(&dlg, QStringLiteral("Second Wing"))->isEnabled());
    QVERIFY(buttonNamed(&dlg, QStringLiteral("Elevator"))->isEnabled());
    QVERIFY(buttonNamed(&dlg, QStringLiteral("Fin"))->isEnabled());
    QVERIFY(!buttonNamed(&dlg, QStringLiteral("Body"))->isEnabled());
    dlg.OnBodyInertia(); // no body: nothing opens
    // The slots are called directly because a click on a disabled button does nothing. No handler
    // is armed, so a dialog opened here would sit waiting for input.
    dlg.OnWing2Inertia();

    dlg.move(140, 90);
    // A cancelled component dialog, at +(25, 25), changes nothing.
    QPoint nestedPos;
    QString nestedTitle;
    // The handler has to be armed before the slot is called, because the slot does not return
    // until the nested dialog closes.
    onNextModal([&](QWidget *w) {
        auto *nested = qobject_cast<InertiaDlg *>(w);
        QVERIFY(nested);
        nestedPos = nested->pos();
        nestedTitle = nested->windowTitle();
        nested->m_pVolumeMass->SetValue(1.0);
        nested->OnCellChanged();
        nested->reject();
    });
    dlg.OnStabInertia();
    // (140, 90) + (25, 25).
    QCOMPARE(nestedPos, QPoint(165, 115));
    QCOMPARE(nestedTitle, QStringLiteral("Inertia properties for Glider_Elev"));
    QVERIFY(!dlg.m_bChanged);
    QCOMPARE(p.Elevator.volumeMass, 0.04);
    QCOMPARE(dlg.Results().volumeMass, 0.34);

    // Accepted, the elevator keeps its new mass and the plane's results follow at once.
    onNextModal([&](QWidget *w) {
        auto *nested = qobject_cast<InertiaDlg *>(w);
        QVERIFY(nested);
        nested->m_pVolumeMass->SetValue(0.06);
        nested->OnCellChanged();
        // OK on the nested dialog writes to the elevator inside the plane at once. The outer
        // dialog then has to recompute: 0.3 + 0.06 = 0.36.
        nested->OnOK();
    });
    dlg.OnStabInertia();
    QVERIFY(dlg.m_bChanged);
    QCOMPARE(p.Elevator.volumeMass, 0.06);
    QVERIFY(std::fabs(dlg.Results().volumeMass - 0.36) < 1e-15);
    QVERIFY(std::fabs(VolumeMassField(dlg)->Value() - 0.36) < 1e-15);
}

void TestInertiaDlg::exportReadsBack()
{
    InertiaDlg::SetUnits(0, 1000.0, 0, 1000.0);
    TestFoils foils;
    foils.Add(QStringLiteral("NACA 0009"));
    Wing w;
    // The slash cannot stand in a file name, so the proposed name has a space there.
    MakeWing(w, QStringLiteral("Kite/2"), foils);
    w.volumeMass = 0.25;
    w.pointMasses = {0.05, 0.01};
    w.pointMassPositions = {Vector3d(0.05, 0.2, 0.01), Vector3d(-0.1, 0, 0)};
    w.pointMassTags = {QStringLiteral("servo"), QString()};
    QTemporaryDir dir;
    InertiaDlg::lastDirectory = dir.path();
    QString proposed;
    // Stands in for the file dialog. It records the proposed path and answers with a name without
    // extension; the file is read back below as kite.mass, so the export has to add the suffix.
    InertiaDlg::askSaveFile = [&](const QString &, const QString &path, const QString &) {
        proposed = path;
        return dir.path() + QStringLiteral("/kite");
    };
    InertiaDlg dlg;
    dlg.m_pWing = &w;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    dlg.OnExportToAVL();
    QCOMPARE(proposed, dir.path() + QStringLiteral("/Kite 2.mass"));
    // No folder used yet: the dialog starts in the user's home, not at the root.
    InertiaDlg::lastDirectory.clear();
    // An empty path is what a cancelled file dialog gives. This second export only checks the
    // proposed path, and the file read below comes from the first.
    InertiaDlg::askSaveFile = [&](const QString &, const QString &path, const QString &) {
        proposed = path;
        return QString();
    };
    dlg.OnExportToAVL();
    // The hook is static, while the lambda refers to this function's local variables, so it must
    // be removed before they go out of scope.
    InertiaDlg::askSaveFile = nullptr;
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/Kite 2.mass"));

    QFile file(dir.path() + QStringLiteral("/kite.mass"));
    const MassFile f = ReadMassFile(file);
    QVERIFY2(f.ok, qPrintable(f.error));
    // Lengths are written in mm, and one of them is 0.001 m.
    QCOMPARE(f.keys.value(QStringLiteral("Lunit")), 0.001);
    // The wing's volume and its two point masses.
    QCOMPARE(f.items.size(), 3);
    const MassResults &r = dlg.Results();
    // The file holds formatted text, so the figures are compared with a relative tolerance: 0.5 %
    // for mass and Iyy, 1 % for the small product of inertia.
    QVERIFY(std::fabs(f.M - r.totalMass) < 0.005 * r.totalMass);
    QVERIFY(std::fabs(f.Iyy - r.Iyy) < 0.005 * r.Iyy);
    QVERIFY(std::fabs(f.tensorIxz - r.Ixz) < 0.01 * std::fabs(r.Ixz));
    // The file's product has the opposite sign to the dialog's. Sweep and dihedral make Σ m·x·z
    // positive for this wing: the dialog keeps its negative, while the item's ninth value is
    // positive.
    QVERIFY(r.volumeIxz < 0 && f.items[0].v[8] > 0);
}

// At the dialog's first size no header ("Mass (kg)", "x (m)") or mass is cut.
void TestInertiaDlg::columnsShowTheirText()
{
    TestFoils foils;
    Wing w;
    MakeWing(w, QStringLiteral("Kite"), foils);
    InertiaDlg dlg;
    dlg.m_pWing = &w;
    dlg.SetSurfaceBuild(foils.lookup(), Wing::DefaultMinPanelSize);
    dlg.InitDialog();
    // A long mass, a negative coordinate and a description, to test the column widths with more
    // than the default zeros.
    SetRow(Model(dlg), 0, {"1234.567", "-0.250", "0.125", "0.010", "Nose ballast"});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Lets pending layout events run, so the widths measured are those the user sees first.
    QCoreApplication::processEvents();
    QCOMPARE(firstCutColumn(dlg.m_pMassTable), -1);
    dlg.reject();
}

QTEST_MAIN(TestInertiaDlg)
#include "test_InertiaDlg.moc"
