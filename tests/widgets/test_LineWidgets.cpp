/*
 * Checks a dialog for choosing the style, width and colour of a line, the boxes, sample button and
 * row delegate it uses, and a separate colour button. The picker tests change a part of the triple
 * through a signal, a key or the colour chooser, then check that the dialog's getters and its
 * child widgets agree. The painting tests leave the dialog out: they draw a widget or a delegate
 * row into an image and measure its pixels. Steps that need the open dialog run in a lambda given
 * to execWith, and most of what they collect is checked after it returns.
 */
#include "widgets/ColorButton.h"
#include "widgets/LineButton.h"
#include "widgets/LineCbBox.h"
#include "widgets/LineDelegate.h"
#include "widgets/LinePickerDlg.h"

#include "ModalHelper.h"

#include <QColorDialog>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Leaving out DrawWindowBackground keeps the white fill wherever the widget paints nothing, so a
// test can tell untouched pixels from painted ones. The resize makes the widget match the image.
QImage render(QWidget &w, QSize size)
{
    w.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Fraction of the pixels of row y, from x0 to x1, that have the colour.
double coverage(const QImage &image, int y, int x0, int x1, QColor color)
{
    // Both ends count, so x1 must not be below x0: 6 to 89 are 84 pixels. rgb() ignores the alpha,
    // so only red, green and blue are compared.
    int hits = 0;
    for (int x = x0; x <= x1; ++x)
        hits += image.pixelColor(x, y).rgb() == color.rgb();
    return double(hits) / (x1 - x0 + 1);
}

QList<LineCbBox *> boxes(LinePickerDlg &dlg) { return dlg.findChildren<LineCbBox *>(); }
// The style box names its rows after the styles, the width box after numbers.
LineCbBox *styleBox(LinePickerDlg &dlg)
{
    for (LineCbBox *b : boxes(dlg))
        if (b->itemText(0) == "solid")
            return b;
    return nullptr;
}
// The texts are row numbers, one less than the width they stand for: the row that reads "3" gives
// width 4.
LineCbBox *widthBox(LinePickerDlg &dlg)
{
    for (LineCbBox *b : boxes(dlg))
        if (b->itemText(0) == "0")
            return b;
    return nullptr;
}

} // namespace

class TestLineWidgets : public QObject
{
    Q_OBJECT

private slots:
    void pickerRows_data();
    void pickerRows();
    void pickerReturnsStyle();
    void pickerColorChooser_data();
    void pickerColorChooser();
    void pickerKeys();
    void pickerOutOfRange();
    void samplePainting_data();
    void samplePainting();
    void delegateRows();
    void colorSwatch_data();
    void colorSwatch();
};

void TestLineWidgets::pickerRows_data()
{
    QTest::addColumn<bool>("styleRow");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    // Each row starts from style 1 and width 3, and the part that is not picked must keep that
    // value. Width row 3 gives 3 + 1 = 4, while a style row is the style itself.
    QTest::newRow("fourth width row") << false << 3 << 1 << 4;
    QTest::newRow("first width row") << false << 0 << 1 << 1;
    QTest::newRow("third style row is dot") << true << 2 << 2 << 3;
    QTest::newRow("last style row") << true << 4 << 4 << 3;
}

void TestLineWidgets::pickerRows()
{
    QFETCH(bool, styleRow);
    QFETCH(int, row);
    QFETCH(int, style);
    QFETCH(int, width);
    LinePickerDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Line Picker"));
    const QColor blue(0, 0, 255);
    dlg.InitDialog(1, 3, blue);
    LineCbBox *box = styleRow ? styleBox(dlg) : widthBox(dlg);
    QCOMPARE(styleBox(dlg)->count(), 5);
    QCOMPARE(widthBox(dlg)->count(), 5);
    QCOMPARE(styleBox(dlg)->itemText(2), QString("dot"));
    QCOMPARE(widthBox(dlg)->itemText(4), QString("4"));

    // Emitting the signal by hand does not move the box's own current index, so the index checks
    // below show that the dialog did it.
    emit box->activated(row);
    QCOMPARE(dlg.GetStyle(), style);
    QCOMPARE(dlg.GetWidth(), width);
    QCOMPARE(dlg.GetColor(), blue);

    // Every view of the triple follows it.
    QCOMPARE(styleBox(dlg)->currentIndex(), style);
    QCOMPARE(widthBox(dlg)->currentIndex(), width - 1);
    for (LineCbBox *b : boxes(dlg)) {
        QCOMPARE(b->GetStyle(), style);
        QCOMPARE(b->GetWidth(), width);
    }
    auto *sample = dlg.findChild<LineButton *>();
    QCOMPARE(sample->GetStyle(), style);
    QCOMPARE(sample->GetWidth(), width);
    QCOMPARE(sample->GetColor(), blue);
    // A pick in one box must also refresh the rows of the other: the style rows are drawn at the
    // current width, the width rows in the current style.
    auto *styleRows = qobject_cast<LineDelegate *>(styleBox(dlg)->itemDelegate());
    auto *widthRows = qobject_cast<LineDelegate *>(widthBox(dlg)->itemDelegate());
    QVERIFY(styleRows && widthRows);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(styleRows->LineStyles()[i], i);     // each style row its own style
        QCOMPARE(styleRows->LineWidths()[i], width); // ... at the current width
        QCOMPARE(widthRows->LineWidths()[i], i + 1); // each width row its own width
        QCOMPARE(widthRows->LineStyles()[i], style); // ... in the current style
    }
    QCOMPARE(styleRows->LineColor(), blue);
    QCOMPARE(widthRows->LineColor(), blue);
}

void TestLineWidgets::pickerReturnsStyle()
{
    LinePickerDlg dlg;
    dlg.SetStyle(1);
    dlg.SetWidth(2);
    dlg.SetColor(QColor(255, 0, 0));
    // The setters come first; this call then brings the boxes in line with them, width 2 selecting
    // row 1.
    dlg.InitDialogCurrent();
    QCOMPARE(styleBox(dlg)->currentIndex(), 1);
    QCOMPARE(widthBox(dlg)->currentIndex(), 1);
    bool okFocused = false;
    const int code = execWith(dlg, [&]() {
        LineCbBox *box = styleBox(dlg);
        box->setFocus();
        // Focus arrives only once the window is active, so the check has to retry.
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Down); // the keyboard's choice of the next row
        // Two steps down from style 1 end at style 3. keyClick addresses the box itself, so the
        // second key reaches it wherever the focus went after the first.
        QTest::keyClick(box, Qt::Key_Down);
        emit widthBox(dlg)->activated(4);
        // Stored here and verified later, because a failing check macro returns only from the
        // lambda and would skip the click that closes the dialog.
        okFocused = buttonNamed(&dlg, "OK")->hasFocus();
        buttonNamed(&dlg, "OK")->click();
    });
    QVERIFY(okFocused);
    QCOMPARE(code, int(QDialog::Accepted));
    QCOMPARE(dlg.GetStyle(), 3);
    QCOMPARE(dlg.GetWidth(), 5);
    QCOMPARE(dlg.GetColor(), QColor(255, 0, 0));
}

void TestLineWidgets::pickerColorChooser_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QColor>("color");
    // Cancelling must leave the starting colour, so the expected value is the one given to
    // InitDialog, with its full alpha of 255.
    QTest::newRow("cancelled") << false << QColor(10, 20, 30, 255);
    QTest::newRow("chosen with alpha") << true << QColor(200, 100, 50, 128);
}

void TestLineWidgets::pickerColorChooser()
{
    QFETCH(bool, accept);
    QFETCH(QColor, color);
    LinePickerDlg dlg;
    dlg.InitDialog(2, 2, QColor(10, 20, 30));
    QString chooserTitle;
    bool alphaShown = false, okFocused = false;
    const int code = execWith(dlg, [&]() {
        // The handler must be in place before the click: the chooser is modal, and click() does
        // not return until it is closed.
        onNextModal([&](QWidget *w) {
            auto *chooser = qobject_cast<QColorDialog *>(w);
            if (!chooser)
                return;
            chooserTitle = chooser->windowTitle();
            alphaShown = chooser->testOption(QColorDialog::ShowAlphaChannel);
            QCOMPARE(chooser->currentColor(), QColor(10, 20, 30));
            if (accept) {
                chooser->setCurrentColor(color);
                chooser->accept();
            } else {
                chooser->reject();
            }
        }, &dlg);
        dlg.findChild<LineButton *>()->click();
        // focusWidget() gives the dialog's own focus child even if the window is not active again
        // right after the chooser closes; hasFocus() would depend on that.
        okFocused = dlg.focusWidget() == buttonNamed(&dlg, "OK");
        buttonNamed(&dlg, "OK")->click();
    });
    QCOMPARE(code, int(QDialog::Accepted));
    QCOMPARE(chooserTitle, QString("Color Selection"));
    QVERIFY(alphaShown);
    QVERIFY(okFocused);
    // The alpha of 128 has to survive the way into the dialog, the sample button and the style
    // box.
    QCOMPARE(dlg.GetColor(), color);
    QCOMPARE(dlg.findChild<LineButton *>()->GetColor(), color);
    QCOMPARE(styleBox(dlg)->GetColor(), color);
}

void TestLineWidgets::pickerKeys()
{
    LinePickerDlg dlg;
    dlg.InitDialog(0, 1, Qt::black);
    bool stayedOpen = false;
    const int code = execWith(dlg, [&]() {
        LineCbBox *box = widthBox(dlg);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // The first Return only finishes the work in the box: it moves the focus to OK and leaves
        // the dialog open. The second one, on OK, accepts.
        QTest::keyClick(box, Qt::Key_Return);
        stayedOpen = dlg.isVisible() && buttonNamed(&dlg, "OK")->hasFocus();
        QTest::keyClick(buttonNamed(&dlg, "OK"), Qt::Key_Return);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(code, int(QDialog::Accepted));
    // The same dialog runs a second time, and its result must not be left over from the accepted
    // run.
    const int escaped = execWith(dlg, [&]() { QTest::keyClick(&dlg, Qt::Key_Escape); });
    QCOMPARE(escaped, int(QDialog::Rejected));
}

void TestLineWidgets::pickerOutOfRange()
{
    // Values outside the rows stay in force until the user picks a row.
    LinePickerDlg dlg;
    dlg.InitDialog(9, 7, Qt::blue);
    QCOMPARE(dlg.GetStyle(), 9);
    QCOMPARE(dlg.GetWidth(), 7);
    // The boxes have rows 0 to 4 only, so style 9 and width 7 select none, while the getters still
    // report them.
    QCOMPARE(styleBox(dlg)->currentIndex(), -1);
    QCOMPARE(widthBox(dlg)->currentIndex(), -1);
    QCOMPARE(dlg.findChild<LineButton *>()->GetWidth(), 7);
    // Picking a style replaces the style alone; width 7 is not pulled into range along the way.
    emit styleBox(dlg)->activated(0);
    QCOMPARE(dlg.GetStyle(), 0);
    QCOMPARE(dlg.GetWidth(), 7);
}

void TestLineWidgets::samplePainting_data()
{
    QTest::addColumn<bool>("button"); // LineButton, else LineCbBox
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("solid");
    QTest::newRow("button solid") << true << 0 << true;
    QTest::newRow("button dash") << true << 1 << false;
    // 9 and -1 lie on either side of the known styles 0 to 4, and the box row with 5 tests the
    // first value past them. Each falls back to a solid line.
    QTest::newRow("button unknown style is solid") << true << 9 << true;
    QTest::newRow("button negative style is solid") << true << -1 << true;
    QTest::newRow("box dot") << false << 2 << false;
    QTest::newRow("box unknown style is solid") << false << 5 << true;
}

void TestLineWidgets::samplePainting()
{
    QFETCH(bool, button);
    QFETCH(int, style);
    QFETCH(bool, solid);
    const QColor blue(0, 0, 255);
    const QSize size(100, 20);
    QImage image;
    int x0, x1;
    if (button) {
        LineButton b;
        b.SetLine(style, 1, blue);
        image = render(b, size);
        x0 = 5;
        x1 = 90; // w - 10
    } else {
        LineCbBox box;
        box.SetLine(style, 1, blue);
        image = render(box, size);
        x0 = 5;
        x1 = 90; // right - left - 9 with right = 99
    }
    // Measures x from 6 to 89 at half the height. The end pixels are left out so that the result
    // does not depend on how the pen caps the line.
    const double covered = coverage(image, 10, x0 + 1, x1 - 1, blue);
    // A solid line covers everything. A pattern must leave gaps but still draw something, so its
    // bounds exclude both 1.0 and 0.0 without fixing the dash lengths.
    if (solid)
        QCOMPARE(covered, 1.0);
    else
        QVERIFY2(covered > 0.2 && covered < 0.9, qPrintable(QString::number(covered)));
    // Nothing of the push button's or combo box's own look inside the frame.
    QCOMPARE(image.pixelColor(50, 6), QColor(Qt::white));
}

void TestLineWidgets::delegateRows()
{
    LineDelegate delegate;
    QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(50, 15));
    delegate.SetSize(QSize(80, 20));
    QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(80, 20));
    const QColor red(255, 0, 0);
    delegate.SetLineColor(red);
    // Five solid rows, so full coverage can be expected. No widths are set: the checks below rely
    // on the starting ones, 1 for row 0 and 3 for row 2.
    const int styles[5] = {0, 0, 0, 0, 0};
    delegate.SetLineStyle(styles);

    // Eight model rows against five styles: index(7, 0) must be valid, so that it is the delegate
    // that decides to draw no line.
    QStandardItemModel model(8, 1);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 80, 20);
    option.palette.setBrush(QPalette::Highlight, QColor(0, 0, 128));

    // Each call starts on a fresh white image and sets the state in the shared option again, so no
    // row inherits the selection of the one before.
    auto paintRow = [&](int row, bool selected) {
        QImage image(80, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        delegate.paint(&painter, option, model.index(row, 0));
        return image;
    };

    // Row 2 at its width 3: a band of three pixel rows around y = 10, from x = 3 to 75.
    QImage row2 = paintRow(2, false);
    QCOMPARE(coverage(row2, 10, 4, 74, red), 1.0);
    QCOMPARE(row2.pixelColor(40, 2), QColor(Qt::white));
    QImage row0 = paintRow(0, false);
    QCOMPARE(coverage(row0, 10, 4, 74, red), 1.0);
    QCOMPARE(row0.pixelColor(40, 12), QColor(Qt::white)); // width 1 only

    QImage selected = paintRow(1, true);
    // The highlight shows above the line and red at the line itself, so the selection must be
    // filled before the line is drawn.
    QCOMPARE(selected.pixelColor(40, 2), QColor(0, 0, 128));
    QCOMPARE(selected.pixelColor(40, 10), red);

    // A sixth row has no entry: nothing but the selection is drawn.
    QImage beyond = paintRow(7, false);
    QCOMPARE(coverage(beyond, 10, 0, 79, Qt::white), 1.0);
}

void TestLineWidgets::colorSwatch_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QColor>("fill");
    const QColor c(40, 80, 120);
    QTest::newRow("normal") << true << false << c;
    // lighter(150) raises the brightest channel from 120 to 180 and the others in proportion, to
    // about (60, 120, 180).
    QTest::newRow("pressed") << true << true << c.lighter(150);
    QTest::newRow("disabled") << false << false << QColor(Qt::lightGray);
}

void TestLineWidgets::colorSwatch()
{
    QFETCH(bool, enabled);
    QFETCH(bool, down);
    QFETCH(QColor, fill);
    ColorButton button;
    button.SetColor(QColor(40, 80, 120));
    QCOMPARE(button.GetColor(), QColor(40, 80, 120));
    button.setEnabled(enabled);
    // Sets the pressed state directly, without a mouse event or a click signal.
    button.setDown(down);
    const QImage image = render(button, QSize(60, 24));
    // The centre and a point near the upper left must both match, so a patch in the middle would
    // not pass.
    QCOMPARE(image.pixelColor(30, 12), fill);
    QCOMPARE(image.pixelColor(10, 4), fill);
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white)); // outside the outline
}

QTEST_MAIN(TestLineWidgets)
#include "test_LineWidgets.moc"
