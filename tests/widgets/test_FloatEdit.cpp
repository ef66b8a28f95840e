/*
 * Checks a line edit that holds a double apart from the text it shows, and the item delegate that
 * puts this edit into the numeric columns of a table. Rows from a _data slot feed the slot of the
 * same name, and text and value are compared separately because they may differ. The delegate
 * tests start from an array with one precision per column, where -1 marks a text column, and
 * follow a cell through painting, editor creation and writing back. Only the last test shows a
 * window; the others send keys or a focus event straight to the widget.
 */
#include "widgets/FloatEdit.h"
#include "widgets/FloatEditDelegate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// Delivers the event directly and returns once it is handled, so the widget needs neither a window
// nor real focus. sendEvent takes no ownership, hence the event can live on the stack.
void loseFocus(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Records what the delegate hands to the item delegate's text drawing.
class RecordingDelegate : public FloatEditDelegate
{
public:
    // Mutable because drawDisplay is const. The override draws nothing, so the tests judge these
    // values from the latest call and not the image.
    mutable QString text;
    mutable Qt::Alignment alignment;

protected:
    void drawDisplay(QPainter *, const QStyleOptionViewItem &option, const QRect &,
                     const QString &t) const override
    {
        text = t;
        alignment = option.displayAlignment;
    }
};

} // namespace

class TestFloatEdit : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void valueConstructorShowsNothing();
    void typing_data();
    void typing();
    void focusOut_data();
    void focusOut();
    void delegateColumns_data();
    void delegateColumns();
    void delegateRoundTrip();
    void delegateInTable();
};

void TestFloatEdit::format_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 2 << 0.0 << "0.00";
    QTest::newRow("plain") << 2 << 123.4 << "123.40";
    // With 2 decimals the lower limit is 10^-2: 0.004 keeps its digits instead of collapsing to
    // 0.00, while 0.01 and an exact zero stay in fixed notation.
    QTest::newRow("below 10^-p") << 2 << 0.004 << "0.004";
    QTest::newRow("negative below 10^-p") << 2 << -0.004 << "-0.004";
    QTest::newRow("at 10^-p") << 2 << 0.01 << "0.01";
    QTest::newRow("just below 1e7") << 2 << 9999999.5 << "9999999.50";
    // The upper limit is inclusive: 9999999.5 is still fixed, 1e7 is not.
    QTest::newRow("1e7") << 2 << 1.e7 << "1e+07";
    QTest::newRow("large") << 2 << 2.5e7 << "2.5e+07";
    // The upper limit looks at the signed value, so -2.5e7 is not shortened, whereas the lower
    // limit goes by magnitude, as -0.004 shows.
    QTest::newRow("large negative stays fixed") << 2 << -2.5e7 << "-25000000.00";
    QTest::newRow("no decimals rounds") << 0 << 3.7 << "4";
    // With 0 decimals the lower limit is 10^0 = 1, so 0.75 counts as small and comes out with one
    // significant digit, 0.8, instead of 1.
    QTest::newRow("no decimals small") << 0 << 0.75 << "0.8";
    QTest::newRow("three decimals tiny") << 3 << 0.00001 << "1e-05";
}

void TestFloatEdit::format()
{
    QFETCH(int, precision);
    QFETCH(double, value);
    QFETCH(QString, text);
    // No row uses 1.0, so a SetValue without effect would fail the value check.
    FloatEdit edit(1.0, precision);
    QString s;
    edit.FormatValue(value, s);
    QCOMPARE(s, text);
    edit.SetValue(value);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.Value(), value); // the display rounds, the value does not
}

void TestFloatEdit::valueConstructorShowsNothing()
{
    FloatEdit edit(12.5, 2);
    // The constructor keeps its value but does not display it; text appears only with SetValue, as
    // the second edit shows.
    QVERIFY(edit.text().isEmpty());
    QCOMPARE(edit.Value(), 12.5);
    QVERIFY(edit.alignment() & Qt::AlignRight);

    // A pointer argument selects the parent constructor: the value starts at 0 and 2 decimals
    // apply without being given. Declared after its parent, this edit is destroyed first and
    // detaches itself, so the parent never deletes a stack object.
    FloatEdit parented(&edit);
    QCOMPARE(parented.parent(), &edit);
    QCOMPARE(parented.Value(), 0.0);
    parented.SetValue(1.0);
    QCOMPARE(parented.text(), QString("1.00"));
}

void TestFloatEdit::typing_data()
{
    // The field starts at 3 with 2 decimals; 'typed' replaces its text key by key, then 'key' ends.
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    const double lo = -1.e10, hi = 1.e10;
    // Escape does not revert: 12.5 entered the value while it was typed, and the key only
    // reformats the text. Unlike Return, it must not emit editingFinished.
    QTest::newRow("escape keeps what was typed") << lo << hi << "12.5" << int(Qt::Key_Escape) << "12.50" << 12.5;
    QTest::newRow("return") << lo << hi << "12.5" << int(Qt::Key_Return) << "12.50" << 12.5;
    QTest::newRow("exponent") << lo << hi << "1e3" << int(Qt::Key_Return) << "1000.00" << 1000.0;
    QTest::newRow("many decimals") << lo << hi << "0.123456789" << int(Qt::Key_Return) << "0.12" << 0.123456789;
    // A lone minus is no number yet, so the value stays at 3 and the final key restores its text.
    QTest::newRow("lone minus") << lo << hi << "-" << int(Qt::Key_Return) << "3.00" << 3.0;
    QTest::newRow("letters refused") << lo << hi << "abc" << int(Qt::Key_Return) << "3.00" << 3.0;
    // "2e1" was valid on its way to the out-of-range "2e11": the value followed it.
    QTest::newRow("beyond range keeps last valid") << lo << hi << "2e11" << int(Qt::Key_Return) << "20.00" << 20.0;
    QTest::newRow("percentage in range") << 0.0 << 100.0 << "55" << int(Qt::Key_Return) << "55.00" << 55.0;
    // "15" was valid before the third digit took it out of 0..100.
    QTest::newRow("percentage above") << 0.0 << 100.0 << "150" << int(Qt::Key_Return) << "15.00" << 15.0;
    // With a minimum of 0 the minus is refused as it is typed, so only the 5 gets in.
    QTest::newRow("percentage negative") << 0.0 << 100.0 << "-5" << int(Qt::Key_Return) << "5.00" << 5.0;
}

void TestFloatEdit::typing()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(double, value);
    FloatEdit edit(nullptr);
    edit.SetMin(min);
    edit.SetMax(max);
    edit.SetValue(3.0);
    // Emptying the text this way leaves the value alone, which is why rows without a usable number
    // end at 3.00.
    edit.clear();
    QTest::keyClicks(&edit, typed);
    // Attached after the typing, so the spy counts only what the closing key emits.
    QSignalSpy finished(&edit, &QLineEdit::editingFinished);
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.Value(), value);
    if (key == Qt::Key_Escape)
        QCOMPARE(finished.count(), 0);
}

void TestFloatEdit::focusOut_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("emitted");
    // 7.125 lies halfway between two displays and is shown as 7.13, while the value keeps all
    // three decimals.
    QTest::newRow("valid") << "7.125" << "7.13" << 7.125 << 1;
    QTest::newRow("blanks removed") << " 1 000.5 " << "1000.50" << 1000.5 << 1;
    // The signal reports that a valid entry was finished, not that it changed. The three rows
    // below hold nothing acceptable, so the old text comes back and no signal is emitted.
    QTest::newRow("unchanged") << "3.00" << "3.00" << 3.0 << 1;
    QTest::newRow("lone minus") << "-" << "3.00" << 3.0 << 0;
    QTest::newRow("empty") << "" << "3.00" << 3.0 << 0;
    // The test sets no limits; 5e12 falls outside the range the edit starts with.
    QTest::newRow("out of range") << "5e12" << "3.00" << 3.0 << 0;
}

void TestFloatEdit::focusOut()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, emitted);
    FloatEdit edit(3.0, 2);
    edit.setText(entry); // as it stands, without the keystroke updates
    QSignalSpy finished(&edit, &QLineEdit::editingFinished);
    loseFocus(&edit);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.Value(), value);
    QCOMPARE(finished.count(), emitted);
}

void TestFloatEdit::delegateColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("knownColumns");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("painted");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("editorText");
    // A knownColumns of -1 puts no limit on the lookup, so columns 0 and 1 find their precisions 0
    // and 3.
    QTest::newRow("integer column") << 0 << -1 << QVariant(123456.4) << "123456" << true << "123456";
    // Cells are painted in fixed notation even where the editor switches to an exponent, so the
    // two expected texts differ here and in the next row.
    QTest::newRow("tiny value") << 1 << -1 << QVariant(0.00001) << "0.000" << true << "1e-05";
    QTest::newRow("large value fixed") << 1 << -1 << QVariant(2.5e7) << "25000000.000" << true << "2.5e+07";
    QTest::newRow("text column") << 2 << -1 << QVariant("NACA 0012") << "NACA 0012" << false << "NACA 0012";
    // Column 2 lies past a count of 2, so even the number 1.5 becomes a text cell with a plain
    // editor.
    QTest::newRow("beyond the known array") << 2 << 2 << QVariant(1.5) << "1.5" << false << "1.5";
}

void TestFloatEdit::delegateColumns()
{
    QFETCH(int, column);
    QFETCH(int, knownColumns);
    QFETCH(QVariant, data);
    QFETCH(QString, painted);
    QFETCH(bool, right);
    QFETCH(QString, editorText);

    int precision[] = {0, 3, -1};
    QStandardItemModel model(1, 3);
    model.setData(model.index(0, column), data);
    RecordingDelegate delegate;
    delegate.SetPrecision(precision, knownColumns);
    const QModelIndex index = model.index(0, column);

    QImage image(100, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 20);
    delegate.paint(&painter, option, index);
    QCOMPARE(delegate.text, painted);
    QCOMPARE(bool(delegate.alignment & Qt::AlignRight), right);
    QVERIFY(delegate.alignment & Qt::AlignVCenter);

    // The editor belongs to this parent and is deleted with it at the end of the test.
    QWidget parent;
    QWidget *editor = delegate.createEditor(&parent, option, index);
    QCOMPARE(editor->parent(), &parent);
    auto *edit = qobject_cast<QLineEdit *>(editor);
    QVERIFY(edit);
    // One flag covers both expectations: a right-aligned cell gets a FloatEdit, a text cell some
    // other QLineEdit.
    QCOMPARE(qobject_cast<FloatEdit *>(editor) != nullptr, right);
    delegate.setEditorData(editor, index);
    QCOMPARE(edit->text(), editorText);
    QCOMPARE(bool(edit->alignment() & Qt::AlignRight), right);
    delegate.updateEditorGeometry(editor, option, index);
    QCOMPARE(editor->geometry(), option.rect);
}

void TestFloatEdit::delegateRoundTrip()
{
    int precision[] = {2, -1};
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), 1.25);
    model.setData(model.index(0, 1), QString("old"));
    FloatEditDelegate delegate;
    delegate.SetPrecision(precision);
    QWidget parent;
    QStyleOptionViewItem option;

    QWidget *numEditor = delegate.createEditor(&parent, option, model.index(0, 0));
    auto *num = qobject_cast<FloatEdit *>(numEditor);
    QVERIFY(num);
    // The text is there before any setEditorData call, so createEditor itself loads the cell's
    // value.
    QCOMPARE(num->text(), QString("1.25"));
    num->clear();
    // No closing key follows: the keystrokes alone update the value that setModelData stores.
    // Storing the display would give -0.06.
    QTest::keyClicks(num, "-0.0625");
    delegate.setModelData(numEditor, &model, model.index(0, 0));
    const QVariant stored = model.data(model.index(0, 0), Qt::EditRole);
    QCOMPARE(stored.typeId(), QMetaType::Double);
    QCOMPARE(stored.toDouble(), -0.0625); // the value, not its 2-decimal display

    QWidget *textEditor = delegate.createEditor(&parent, option, model.index(0, 1));
    delegate.setEditorData(textEditor, model.index(0, 1));
    static_cast<QLineEdit *>(textEditor)->setText("12.5");
    delegate.setModelData(textEditor, &model, model.index(0, 1));
    const QVariant text = model.data(model.index(0, 1), Qt::EditRole);
    // Text that looks like a number must stay a string, because the entry of this column is -1.
    QCOMPARE(text.typeId(), QMetaType::QString);
    QCOMPARE(text.toString(), QString("12.5"));

    // An array that is not set yet gives text cells instead of a read through a null pointer.
    FloatEditDelegate unset;
    QWidget *plain = unset.createEditor(&parent, option, model.index(0, 0));
    QVERIFY(!qobject_cast<FloatEdit *>(plain));
}

void TestFloatEdit::delegateInTable()
{
    // The whole path of a table: open the editor, type, Return commits the typed number.
    int precision[] = {0, 2};
    QStandardItemModel model(2, 2);
    for (int r = 0; r < 2; ++r) {
        model.setData(model.index(r, 0), 100000.0 * (r + 1));
        model.setData(model.index(r, 1), 0.1 * (r + 1));
    }
    QTableView view;
    FloatEditDelegate delegate;
    delegate.SetPrecision(precision);
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.show();
    // show() only requests the window, so wait until it is on screen before opening an editor in
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex cell = model.index(1, 1);
    view.setCurrentIndex(cell);
    view.edit(cell);
    // The view creates its editors below its viewport; findChild searches the whole tree under the
    // view and so reaches them.
    auto *editor = view.findChild<FloatEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("0.20"));
    editor->selectAll();
    QTest::keyClicks(editor, "9.875");
    QTest::keyClick(editor, Qt::Key_Return);
    // The commit may be queued behind the key event, so the check retries while events are
    // processed.
    QTRY_COMPARE(model.data(cell).toDouble(), 9.875);
    // The neighbour keeps 100000 * 2, so the edit did not spill into the other column.
    QCOMPARE(model.data(model.index(1, 0)).toDouble(), 200000.0);
}

// Supplies a main with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFloatEdit)
#include "test_FloatEdit.moc"
