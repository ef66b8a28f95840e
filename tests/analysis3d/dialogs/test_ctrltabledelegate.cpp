/*
 * Drives CtrlTableDelegate through its painting, editing and check toggling for the cells of a
 * six-column control table. The tests call the delegate directly with a hand-made style option
 * and, where data is needed, a one-row model of their own, so no view takes part. Drawn text is
 * caught by a subclass that overrides the drawing hook, while the check mark is judged by the
 * pixels it leaves in an image. Two tests take their cases from _data slots, and the application
 * object from QTEST_MAIN must exist first, since palette, font and editors depend on it.
 */
#include "analysis3d/dialogs/CtrlTableDelegate.h"
#include "widgets/FloatEdit.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// Decimals by column, passed on with the count 6. In column 0 the value 1.25 would read the same
// as plain text or with 2 decimals, so there the alignment is what tells text from number.
int kPrecision[] = {2, 0, 3, 3, 3, 3};

// Records what the delegate hands to the item delegate's text drawing.
class RecordingDelegate : public CtrlTableDelegate
{
public:
    // Mutable because the drawing hook that fills them is const.
    mutable QString text;
    mutable Qt::Alignment alignment;
    using CtrlTableDelegate::drawCheck;

protected:
    // Takes the place of the base drawing, so no text reaches the image. The alignment is read
    // from the option as the delegate passes it on, after paint has adjusted it for the cell.
    void drawDisplay(QPainter *, const QStyleOptionViewItem &option, const QRect &, const QString &t) const override
    {
        text = t;
        alignment = option.displayAlignment;
    }
};

// Fills in what a view would normally supply. The enabled state matters to painting and toggling,
// and the rectangle is the cell from which the check area and editor geometry follow.
QStyleOptionViewItem cellOption(const QRect &rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    option.palette = QApplication::palette();
    option.fontMetrics = QFontMetrics(QApplication::font());
    return option;
}

} // namespace

class TestCtrlTableDelegate : public QObject
{
    Q_OBJECT

private slots:
    void display_data();
    void display();
    void editors();
    void toggling_data();
    void toggling();
    void paintsCheckInItsArea();
};

// The last column tells whether the cell is right-aligned, as numbers are; the name column stays
// left-aligned even when it holds a number.
void TestCtrlTableDelegate::display_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("right");
    QTest::newRow("gain, 3 decimals") << 2 << QVariant(1.25) << "1.250" << true;
    // Zero decimals round 1.25 to "1", without a decimal point.
    QTest::newRow("whole number column") << 1 << QVariant(1.25) << "1" << true;
    QTest::newRow("last column") << 5 << QVariant(-2.71828) << "-2.718" << true;
    QTest::newRow("name") << 0 << QVariant("Elevator") << "Elevator" << false;
    QTest::newRow("number in the name column stays text") << 0 << QVariant(1.25) << "1.25" << false;
}

// Paints one cell into an off-screen image and compares what the recording subclass received.
// Vertical centring is required for text and numbers alike.
void TestCtrlTableDelegate::display()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(bool, right);

    QStandardItemModel model(1, 6);
    model.setData(model.index(0, column), value);
    RecordingDelegate delegate;
    delegate.SetPrecision(kPrecision, 6);
    QImage image(120, 24, QImage::Format_ARGB32);
    QPainter painter(&image);
    delegate.paint(&painter, cellOption(image.rect()), model.index(0, column));
    QCOMPARE(delegate.text, shown);
    QCOMPARE(bool(delegate.alignment & Qt::AlignRight), right);
    QCOMPARE(bool(delegate.alignment & Qt::AlignVCenter), true);
}

// Follows both editor kinds through their life as a view would: create, load or place, change,
// write back to the model.
void TestCtrlTableDelegate::editors()
{
    QStandardItemModel model(1, 6);
    model.setData(model.index(0, 0), QString("Rudder"));
    model.setData(model.index(0, 2), 0.5);
    CtrlTableDelegate delegate;
    delegate.SetPrecision(kPrecision, 6);
    QWidget parent;
    const QStyleOptionViewItem option = cellOption(QRect(3, 4, 90, 20));

    QWidget *nameEditor = delegate.createEditor(&parent, option, model.index(0, 0));
    // Ruling out the number editor first makes sure the name column gets a plain line edit that
    // accepts words.
    QVERIFY(!qobject_cast<FloatEdit *>(nameEditor));
    auto *name = qobject_cast<QLineEdit *>(nameEditor);
    QVERIFY(name);
    QCOMPARE(name->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    delegate.setEditorData(nameEditor, model.index(0, 0));
    QCOMPARE(name->text(), QString("Rudder"));
    name->setText("Aileron");
    delegate.setModelData(nameEditor, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("Aileron"));

    QWidget *gainEditor = delegate.createEditor(&parent, option, model.index(0, 2));
    auto *gain = qobject_cast<FloatEdit *>(gainEditor);
    QVERIFY(gain);
    // The precision comes from kPrecision[2].
    QCOMPARE(gain->Precision(), 3);
    QCOMPARE(gain->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    delegate.updateEditorGeometry(gainEditor, option, model.index(0, 2));
    QCOMPARE(gainEditor->geometry(), option.rect);
    // The value has exactly three decimals, so the editor's precision loses nothing, and it is
    // exact in binary, so the comparison below can be strict.
    gain->SetValue(-2.125);
    delegate.setModelData(gainEditor, &model, model.index(0, 2));
    const QVariant stored = model.data(model.index(0, 2), Qt::EditRole);
    // The model must get a number back, not the editor's text, or later readers of the cell would
    // see a string.
    QCOMPARE(stored.typeId(), QMetaType::Double);
    QCOMPARE(stored.toDouble(), -2.125);
}

// Mouse rows leave the key at 0 and key rows leave the place empty, as toggling() reads just the
// one its event needs.
void TestCtrlTableDelegate::toggling_data()
{
    QTest::addColumn<int>("event"); // 0 release, 1 press, 2 key
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("where"); // centre, corner, edge of the area
    QTest::addColumn<int>("flags");     // 0 checkable and enabled, 1 not checkable, 2 disabled, 3 no state
    QTest::addColumn<bool>("toggles");
    QTest::newRow("release at the centre") << 0 << 0 << "centre" << 0 << true;
    QTest::newRow("release just inside the area") << 0 << 0 << "inside" << 0 << true;
    QTest::newRow("release just outside the area") << 0 << 0 << "outside" << 0 << false;
    QTest::newRow("release in the corner") << 0 << 0 << "corner" << 0 << false;
    QTest::newRow("press at the centre") << 1 << 0 << "centre" << 0 << false;
    QTest::newRow("space") << 2 << int(Qt::Key_Space) << "" << 0 << true;
    QTest::newRow("select") << 2 << int(Qt::Key_Select) << "" << 0 << true;
    QTest::newRow("other key") << 2 << int(Qt::Key_A) << "" << 0 << false;
    QTest::newRow("not checkable, release") << 0 << 0 << "centre" << 1 << false;
    QTest::newRow("not checkable, space") << 2 << int(Qt::Key_Space) << "" << 1 << false;
    QTest::newRow("disabled, release") << 0 << 0 << "centre" << 2 << false;
    QTest::newRow("no check state, space") << 2 << int(Qt::Key_Space) << "" << 3 << false;
}

// Sends one event to a check cell and expects the return value and the stored state to agree: a
// true answer means the state has changed, a false one that it is untouched.
void TestCtrlTableDelegate::toggling()
{
    QFETCH(int, event);
    QFETCH(int, key);
    QFETCH(QString, where);
    QFETCH(int, flags);
    QFETCH(bool, toggles);

    QStandardItemModel model(1, 6);
    auto *item = new QStandardItem;
    item->setData(1.0, Qt::DisplayRole);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (flags == 1) f &= ~Qt::ItemIsUserCheckable;
    if (flags == 2) f &= ~Qt::ItemIsEnabled;
    item->setFlags(f);
    // An item without this call has no check state at all, even when its flags say it is
    // checkable.
    if (flags != 3) item->setCheckState(Qt::Unchecked);
    model.setItem(0, 3, item);
    const QModelIndex index = model.index(0, 3);

    CtrlTableDelegate delegate;
    delegate.SetPrecision(kPrecision, 6);
    const QStyleOptionViewItem option = cellOption(QRect(40, 10, 100, 30));
    const QRect area = delegate.checkArea(option);
    QVERIFY(option.rect.contains(area));
    // The check sits in the middle of the cell, which is why a click near the cell's corner must
    // miss it.
    QCOMPARE(area.center(), option.rect.center());

    QPoint at = area.center();
    if (where == "inside") at = area.topLeft();
    // One pixel left of the area's first column, so this row and the "inside" one pin the edge
    // exactly.
    if (where == "outside") at = area.topLeft() - QPoint(1, 0);
    if (where == "corner") at = option.rect.topLeft() + QPoint(2, 2);

    bool answer = false;
    if (event == 2) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        answer = delegate.editorEvent(&press, &model, option, index);
    } else {
        // On release the list of held buttons is already empty, while the button that caused the
        // event is still the left one.
        QMouseEvent mouse(event == 0 ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress, QPointF(at), QPointF(at),
                          Qt::LeftButton, event == 0 ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        answer = delegate.editorEvent(&mouse, &model, option, index);
    }
    QCOMPARE(answer, toggles);
    const QVariant state = model.data(index, Qt::CheckStateRole);
    // A cell with no state must not gain one from a key press.
    if (flags == 3)
        QVERIFY(!state.isValid());
    else
        QCOMPARE(state.toInt(), int(toggles ? Qt::Checked : Qt::Unchecked));

    // A second toggle turns it back.
    if (toggles) {
        // The way back goes by the space key, also where the first toggle came from the mouse, so
        // both paths must work on the same stored state.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QVERIFY(delegate.editorEvent(&space, &model, option, index));
        QCOMPARE(model.data(index, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }
}

// The small rectangle passed to drawCheck lies in the corner on purpose: the mark must land in the
// area computed from the option, where clicks are tested, and not in the rectangle given.
void TestCtrlTableDelegate::paintsCheckInItsArea()
{
    RecordingDelegate delegate;
    delegate.SetPrecision(kPrecision, 6);
    QImage image(100, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QStyleOptionViewItem option = cellOption(image.rect());
    const QRect area = delegate.checkArea(option);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        delegate.drawCheck(&painter, option, QRect(0, 0, 5, 5), Qt::Checked);
    }
    int inside = 0, outside = 0;
    // On a white ground, any other colour counts as part of the mark. Some must fall inside the
    // area and none outside it.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++(area.contains(x, y) ? inside : outside);
    QVERIFY(inside > 0);
    QCOMPARE(outside, 0);
}

QTEST_MAIN(TestCtrlTableDelegate)
#include "test_ctrltabledelegate.moc"
