// The body editor's grid, scale and translation dialogs and its table delegate, offscreen.
#include "editors/BodyDialogs.h"
#include "widgets/FloatEdit.h"
#include "widgets/LineButton.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

// Opens the dialogs offscreen, works their widgets with simulated clicks and keys, and compares
// the public fields with what the widgets showed. Most tests follow one path: set the fields, let
// InitDialog copy them into the widgets, edit, then let OnOK or reject decide what is written
// back. Fields hold metres and zero-based frame indices, while the widgets show display units and
// frame numbers counted from 1. The unit settings are static and shared by the dialogs, so init
// puts them back before each test. The delegate test needs no dialog: it calls the delegate
// directly on a small model.
class TestBodyDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init before each test and each data row. translationInDisplayUnits leaves
        // the factor at 0, which would otherwise carry over into whatever runs next.
        BodyEditorUnits::lengthUnit = 0;
        // Display units per metre: a stored 0.2 shows as 200.000, and a typed 50 is stored as
        // 0.05.
        BodyEditorUnits::lengthFactor = 1000.0;
    }
    void gridShowsAndReadsDisplayUnits();
    void gridCancelKeepsUntickedGrid();
    void gridSpacingThatCannotStep_data();
    void gridSpacingThatCannotStep();
    void scaleFromFrameView();
    void scaleReadsFactorsAndFrame_data();
    void scaleReadsFactorsAndFrame();
    void translationInDisplayUnits();
    void delegateDecimals_data();
    void delegateDecimals();
};

void TestBodyDialogs::gridShowsAndReadsDisplayUnits()
{
    BodyGridDlg dlg;
    dlg.grids[0].shown = true;
    dlg.InitDialog();
    QCOMPARE(dlg.m_pUnit[0]->text(), QStringLiteral("200.000"));
    QCOMPARE(dlg.m_pUnitLabel[0]->text(), QStringLiteral("mm"));
    QVERIFY(dlg.m_pUnit[0]->isEnabled());
    QVERIFY(!dlg.m_pUnit[1]->isEnabled());
    // Typed keys are inserted into the existing text, so the edit is emptied first; otherwise 50
    // would be added to 200.000.
    dlg.m_pUnit[0]->clear();
    QTest::keyClicks(dlg.m_pUnit[0], QStringLiteral("50"));
    dlg.m_pShowScales->setChecked(true);
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.grids[0].unit, 0.05);
    // Grid 2 was neither ticked nor edited, and its spacing must still come out of OK as 0.01 m.
    QCOMPARE(dlg.grids[2].unit, 0.01);
    QVERIFY(dlg.showScales);
}

void TestBodyDialogs::gridCancelKeepsUntickedGrid()
{
    BodyGridDlg dlg;
    dlg.grids[0].shown = true;
    dlg.grids[0].unit = 0.3;
    dlg.InitDialog();
    dlg.m_pShown[0]->click();
    QVERIFY(!dlg.m_pStyle[0]->isEnabled());
    QVERIFY(!dlg.m_pUnit[0]->isEnabled());
    // SetValue works on a disabled edit too, so a pending 10 mm is waiting when the dialog is
    // rejected. Taking it over would turn 0.3 into 0.01.
    dlg.m_pUnit[0]->SetValue(10.0);
    dlg.reject();
    // The tick box writes to the grid at the click, so cancelling does not bring the grid back.
    QVERIFY(!dlg.grids[0].shown);
    // Spacings change only through OK.
    QCOMPARE(dlg.grids[0].unit, 0.3);
}

void TestBodyDialogs::gridSpacingThatCannotStep_data()
{
    QTest::addColumn<double>("unit");
    QTest::addColumn<double>("used");
    // Adding a step of zero, a negative step or NaN never reaches the far end of a grid, and an
    // infinite one draws no lines in between, so these fall back to 0.2.
    QTest::newRow("zero") << 0.0 << 0.2;
    QTest::newRow("negative") << -0.1 << 0.2;
    QTest::newRow("nan") << std::nan("") << 0.2;
    QTest::newRow("inf") << HUGE_VAL << 0.2;
    QTest::newRow("valid") << 0.5 << 0.5;
}

void TestBodyDialogs::gridSpacingThatCannotStep()
{
    QFETCH(double, unit);
    BodyGridDlg dlg;
    // Spacing is asked without InitDialog, so it has to cope with whatever the field holds.
    dlg.grids[0].unit = unit;
    QTEST(dlg.Spacing(0), "used");
}

void TestBodyDialogs::scaleFromFrameView()
{
    BodyScaleDlg dlg;
    dlg.frameOnly = true;
    dlg.frameIndex = 3;
    dlg.InitDialog();
    QVERIFY(dlg.m_pFrameOnly->isChecked());
    QVERIFY(!dlg.m_pWholeBody->isChecked());
    QVERIFY(!dlg.m_pFactor[0]->isEnabled());
    QVERIFY(!dlg.m_pFrameNumber->isEnabled());
    // Index 3 is the fourth frame, hence 4 in the edit.
    QCOMPARE(dlg.m_pFrameNumber->Value(), 4.0);
    // The button is already checked, but this click is what unlocks the frame number that
    // InitDialog left locked.
    dlg.m_pFrameOnly->click();
    QVERIFY(dlg.m_pFrameNumber->isEnabled());
    dlg.m_pWholeBody->click();
    QVERIFY(!dlg.frameOnly);
    QVERIFY(dlg.m_pFactor[0]->isEnabled());
    QVERIFY(!dlg.m_pFrameNumber->isEnabled());
}

void TestBodyDialogs::scaleReadsFactorsAndFrame_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("index");
    QTest::newRow("frame 3") << "3" << 2;
    // Number 0 becomes index -1 and is not pulled up to the first frame, so code using frameIndex
    // must expect a value that names no frame.
    QTest::newRow("frame 0 names none") << "0" << -1;
    QTest::newRow("frame 1000") << "1000" << 999;
}

void TestBodyDialogs::scaleReadsFactorsAndFrame()
{
    QFETCH(QString, frame);
    BodyScaleDlg dlg;
    dlg.InitDialog();
    // A disabled widget ignores key events, and the frame number starts out disabled.
    dlg.m_pFrameNumber->setEnabled(true);
    dlg.m_pFrameNumber->clear();
    QTest::keyClicks(dlg.m_pFrameNumber, frame);
    dlg.m_pFactor[1]->clear();
    QTest::keyClicks(dlg.m_pFactor[1], QStringLiteral("2"));
    dlg.m_pFactor[2]->clear();
    QTest::keyClicks(dlg.m_pFactor[2], QStringLiteral("0"));
    dlg.OnOK();
    QTEST(dlg.frameIndex, "index");
    QCOMPARE(dlg.xFactor, 1.0);
    QCOMPARE(dlg.yFactor, 2.0);
    // A factor of zero is passed on as typed; only the untouched x factor keeps its 1.0.
    QCOMPARE(dlg.zFactor, 0.0);
}

void TestBodyDialogs::translationInDisplayUnits()
{
    BodyTransDlg dlg;
    dlg.frameIndex = 4;
    dlg.InitDialog();
    QVERIFY(!dlg.m_pShift[1]->isEnabled());
    QVERIFY(!dlg.m_pFrameNumber->isEnabled());
    QCOMPARE(dlg.m_pUnitLabel[0]->text(), QStringLiteral("mm"));
    dlg.m_pShift[0]->clear();
    QTest::keyClicks(dlg.m_pShift[0], QStringLiteral("10"));
    dlg.m_pFrameOnly->click();
    QVERIFY(dlg.m_pFrameNumber->isEnabled());
    dlg.OnOK();
    // 10 mm / 1000 = 0.01 m.
    QCOMPARE(dlg.dx, 0.01);
    QCOMPARE(dlg.dy, 0.0);
    QVERIFY(dlg.frameOnly);
    QCOMPARE(dlg.frameIndex, 4);
    // A unit factor that cannot divide reads as metres.
    BodyEditorUnits::lengthFactor = 0.0;
    // Built after the factor changed, so both filling and reading back run with a factor of 0. The
    // typed 2 comes back as 2.0.
    BodyTransDlg zero;
    zero.InitDialog();
    zero.m_pShift[2]->clear();
    QTest::keyClicks(zero.m_pShift[2], QStringLiteral("2"));
    zero.OnOK();
    QCOMPARE(zero.dz, 2.0);
}

void TestBodyDialogs::delegateDecimals_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("edited");
    QTest::newRow("3 decimals") << 0 << "0.100" << 0.1;
    // The cell shows 0 for a stored 0.1, yet opening and closing the editor must leave 0.1.
    // Writing the displayed text back would lose the value.
    QTest::newRow("0 decimals") << 2 << "0" << 0.1;
}

void TestBodyDialogs::delegateDecimals()
{
    QFETCH(int, column);
    static const int precision[3] = {3, 3, 0};
    BodyTableDelegate delegate;
    delegate.SetPrecision(precision, 3);
    QStandardItemModel model(1, 3);
    model.setData(model.index(0, column), 0.1);
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 80, 20);
    // The editor is declared after its parent, so it is destroyed first and takes itself off the
    // parent's child list. The other order would delete it twice.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, model.index(0, column)));
    QTEST(delegate.DisplayText(model.index(0, column)), "shown");
    auto *edit = static_cast<FloatEdit *>(editor.get());
    QCOMPARE(edit->Precision(), column == 2 ? 0 : 3);
    delegate.setEditorData(edit, model.index(0, column));
    // Return ends the edit with nothing typed, which is the case where rounding could slip into
    // the model.
    QTest::keyClick(edit, Qt::Key_Return);
    delegate.setModelData(edit, &model, model.index(0, column));
    QTEST(model.index(0, column).data().toDouble(), "edited");
    // Painting draws without touching the value.
    QImage image(80, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, column));
    QCOMPARE(model.index(0, column).data().toDouble(), 0.1);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestBodyDialogs)
#include "test_BodyDialogs.moc"
