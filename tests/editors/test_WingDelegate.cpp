// The section table's delegate: what each cell shows and which editor it gets, on the offscreen
// platform.
#include "plane/WingTestFoils.h"

#include "editors/WingDelegate.h"
#include "plane/WingEdit.h"
#include "widgets/FloatEdit.h"
#include "core/WarningSink.h"

#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>

using namespace WingEdit;

// The model, wing, delegate and foils are members and live through all tests, so cells keep what
// an earlier test wrote; each test sets the cells it depends on. Qt Test calls init() before each
// test function and each data row, which puts the delegate's pointers back on the shared wing and
// foils.
class TestWingDelegate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void display_data();
    void display();
    void distributionEditors();
    void foilEditor_data();
    void foilEditor();
    void panelEditorsLimits_data();
    void panelEditorsLimits();
    void numberEditorWritesTyped();

private:
    // Row is the section and column one of the Col constants. The model has four rows for three
    // sections, so a valid index may still have no section behind it.
    QModelIndex Cell(int row, int col) { return m_Model.index(row, col); }

    // Decimals per column, indexed like the model's columns: chord has 3, twist 2, the panel
    // counts 0.
    int m_Precision[10] = {3, 3, 3, 1, 2, 1, 0, 0, 0, 0};
    QStandardItemModel m_Model{4, 10};
    Wing m_Wing; // three sections, so that row 2 is the tip and row 3 lies beyond it
    WingDelegate m_Delegate;
    QList<Foil *> m_Foils;
    TestFoils m_Registry;
};

// Sections are added only up to three because the wing survives from one run to the next; a plain
// append would shift the tip away from row 2.
void TestWingDelegate::init()
{
    while (m_Wing.SectionCount() < 3) m_Wing.AppendSection();
    m_Delegate.SetPrecision(m_Precision);
    m_Delegate.sectionList = &m_Wing.sections;
    // The order matters to the foil tests: an empty cell gets the first foil, NACA 0009.
    m_Foils = {m_Registry.Add("NACA 0009"), m_Registry.Add("NACA 2412")};
    m_Delegate.foilList = &m_Foils;
}

// Dihedral, panel counts and distributions describe the segment outboard of a section. The tip has
// none, so those cells show a space, while its chord, twist and foil are still shown.
void TestWingDelegate::display_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("y, 3 decimals") << 0 << int(ColY) << QVariant(0.5) << "0.500";
    QTest::newRow("dihedral, 1 decimal") << 0 << int(ColDihedral) << QVariant(2.26) << "2.3";
    QTest::newRow("twist, 2 decimals") << 1 << int(ColTwist) << QVariant(1.5) << "1.50";
    QTest::newRow("X-panels") << 0 << int(ColNX) << QVariant(19) << "19";
    QTest::newRow("foil text") << 0 << int(ColFoil) << QVariant("NACA 2412") << "NACA 2412";
    QTest::newRow("tip chord shown") << 2 << int(ColChord) << QVariant(0.11) << "0.110";
    QTest::newRow("tip twist shown") << 2 << int(ColTwist) << QVariant(-2.0) << "-2.00";
    QTest::newRow("tip foil shown") << 2 << int(ColFoil) << QVariant("NACA 0009") << "NACA 0009";
    // The cell is given the value 5, so the blank must come from the delegate and not from an
    // empty model.
    for (int col : {int(ColDihedral), int(ColNX), int(ColXDist), int(ColNY), int(ColYDist)})
        QTest::addRow("tip column %d blank", col) << 2 << col << QVariant(5) << " ";
    // Row 3 exists in the model and holds a value, but the section list ends at row 2; the
    // delegate has to check the row before it looks up a section.
    QTest::newRow("beyond the sections") << 3 << int(ColY) << QVariant(1.0) << " ";
}

void TestWingDelegate::display()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    m_Model.setData(Cell(row, column), value, Qt::EditRole);
    QTEST(m_Delegate.displayText(Cell(row, column)), "shown");
}

void TestWingDelegate::distributionEditors()
{
    QWidget parent;
    QStyleOptionViewItem option;
    auto texts = [](QWidget *w) {
        QStringList list;
        auto *box = qobject_cast<QComboBox *>(w);
        // The box test in the condition turns an editor that is no combo box into an empty list,
        // so the comparison fails cleanly instead of reading a null pointer.
        for (int i = 0; box && i < box->count(); ++i) list << box->itemText(i);
        return list;
    };
    QCOMPARE(texts(m_Delegate.createEditor(&parent, option, Cell(0, ColXDist))), QStringList({"Uniform", "Cosine"}));
    QCOMPARE(texts(m_Delegate.createEditor(&parent, option, Cell(0, ColYDist))),
             QStringList({"Uniform", "Cosine", "Sine", "-Sine"}));

    // An edit of a blank tip cell still reaches the model.
    QWidget *editor = m_Delegate.createEditor(&parent, option, Cell(2, ColYDist));
    // Index 3 is the last of the four spanwise choices, -Sine, which the chordwise list does not
    // offer.
    static_cast<QComboBox *>(editor)->setCurrentIndex(3);
    m_Delegate.setModelData(editor, &m_Model, Cell(2, ColYDist));
    QCOMPARE(m_Model.data(Cell(2, ColYDist)).toString(), QString("-Sine"));
}

void TestWingDelegate::foilEditor_data()
{
    QTest::addColumn<bool>("withFoils");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("written");
    QTest::newRow("known foil") << true << "NACA 2412" << "NACA 2412" << "NACA 2412";
    // Visiting the cell of a foil the project lacks keeps the section's foil.
    QTest::newRow("unknown foil kept") << true << "Clark Y" << "Clark Y" << "Clark Y";
    QTest::newRow("empty cell") << true << "" << "NACA 0009" << "NACA 0009";
    QTest::newRow("no project foils, empty cell") << false << "" << "" << "";
    QTest::newRow("no project foils, named cell") << false << "Clark Y" << "Clark Y" << "Clark Y";
}

// Opens the editor and commits it without a choice, as when a user only passes through the cell. A
// named foil must survive that even if the project lacks it; only an empty cell takes the first
// foil, and stays empty if there is none.
void TestWingDelegate::foilEditor()
{
    QFETCH(bool, withFoils);
    QFETCH(QString, cell);
    const QList<Foil *> none;
    if (!withFoils) m_Delegate.foilList = &none;
    m_Model.setData(Cell(1, ColFoil), cell, Qt::EditRole);
    QWidget parent;
    QWidget *editor = m_Delegate.createEditor(&parent, QStyleOptionViewItem(), Cell(1, ColFoil));
    m_Delegate.setEditorData(editor, Cell(1, ColFoil));
    QTEST(static_cast<QComboBox *>(editor)->currentText(), "current");
    m_Delegate.setModelData(editor, &m_Model, Cell(1, ColFoil));
    QTEST(m_Model.data(Cell(1, ColFoil)).toString(), "written");
    // The empty list is local to this function, so the delegate must not keep pointing at it after
    // the return.
    m_Delegate.foilList = &m_Foils;
}

void TestWingDelegate::panelEditorsLimits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("X-panels 49") << int(ColNX) << "49" << true;
    QTest::newRow("X-panels 50") << int(ColNX) << "50" << false;
    QTest::newRow("Y-panels 249") << int(ColNY) << "249" << true;
    QTest::newRow("Y-panels 250") << int(ColNY) << "250" << false;
    QTest::newRow("X-panels 500") << int(ColNX) << "500" << false;
}

// Checks the limits twice: in the editor's own validity, then in what a commit writes. The bounds
// belong to the column: 249 is fine for Y-panels, while 50 is already too many for X-panels.
void TestWingDelegate::panelEditorsLimits()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QWidget parent;
    auto *edit = qobject_cast<FloatEdit *>(m_Delegate.createEditor(&parent, QStyleOptionViewItem(), Cell(0, column)));
    QVERIFY(edit);
    QCOMPARE(edit->Precision(), 0);
    edit->setText(typed);
    QTEST(edit->IsValid(), "accepted");

    // Committed: an out-of-range count is not taken, and the user hears why once the editor
    // has closed.
    QStringList warnings;
    const auto previous = WarningSink::setHandler([&](const QString &, const QString &text, bool) { warnings << text; });
    m_Model.setData(Cell(0, column), 10, Qt::EditRole);
    // Gives the editor the old count to fall back on while the typed text stays as it is. A
    // refused 50 thus leaves 10 in the cell, and the warning can still quote the 50.
    edit->StoreValue(10);
    m_Delegate.setModelData(edit, &m_Model, Cell(0, column));
    QVERIFY(warnings.isEmpty());
    // The warning is queued rather than raised inside setModelData, so none has arrived before
    // this call and it takes one pass of the event loop to deliver it.
    QCoreApplication::processEvents();
    // Put back before the remaining checks, since a failing one returns at once and the handler
    // refers to the local list.
    WarningSink::setHandler(previous);
    QFETCH(bool, accepted);
    QCOMPARE(m_Model.data(Cell(0, column), Qt::EditRole).toInt(), accepted ? typed.toInt() : 10);
    QCOMPARE(warnings.size(), accepted ? 0 : 1);
    if (!accepted) {
        QVERIFY2(warnings.first().contains(typed + " is not taken"), qPrintable(warnings.first()));
        QVERIFY(warnings.first().startsWith(column == ColNX ? "X-panels must lie between 1 and 49"
                                                            : "Y-panels must lie between 1 and 249"));
    }
}

void TestWingDelegate::numberEditorWritesTyped()
{
    QWidget parent;
    m_Model.setData(Cell(0, ColChord), 0.2, Qt::EditRole);
    auto *edit = qobject_cast<FloatEdit *>(m_Delegate.createEditor(&parent, QStyleOptionViewItem(), Cell(0, ColChord)));
    m_Delegate.setEditorData(edit, Cell(0, ColChord));
    QCOMPARE(edit->Value(), 0.2);
    // Typed without Return, so the commit has to read the text itself and cannot rely on
    // editingFinished having updated the value.
    edit->setText("0.25");
    m_Delegate.setModelData(edit, &m_Model, Cell(0, ColChord));
    QCOMPARE(m_Model.data(Cell(0, ColChord), Qt::EditRole).toDouble(), 0.25);
    // Text that is no number leaves the old value.
    edit->SetValue(0.3);
    // The editor holds 0.3 while the cell still has 0.25, so finding 0.3 afterwards shows that
    // unreadable text falls back on the editor's value and that the commit does write it.
    edit->setText("abc");
    m_Delegate.setModelData(edit, &m_Model, Cell(0, ColChord));
    QCOMPARE(m_Model.data(Cell(0, ColChord), Qt::EditRole).toDouble(), 0.3);
}

QTEST_MAIN(TestWingDelegate)
#include "test_WingDelegate.moc"
