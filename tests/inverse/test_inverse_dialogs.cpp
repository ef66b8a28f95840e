// The mapping coefficient dialog and the inverse design style dialog.
#include "inverse/InverseOptionsDlg.h"
#include "inverse/PertDlg.h"
#include "inverse/QXInverse.h"

#include "foil/Foil.h"
#include "ModalHelpers.h"
#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {


// Gives each coefficient its own value, so that a mix-up of rows or of the two columns shows: row
// 4 gets 0.41 and -0.8. The arrays are filled up to MaxCoefficients although the table lists m
// rows, which lets a test look past the last row. InitDialog comes last because it builds the rows
// from the values and the count set before it.
void fill(PertDlg &dlg, int m)
{
    for (int i = 0; i < PertDlg::MaxCoefficients; ++i) {
        dlg.cnr[i] = 0.1 * i + 0.01;
        dlg.cni[i] = -0.2 * i;
    }
    dlg.coefficientCount = m;
    dlg.InitDialog();
}

} // namespace

class TestInverseDialogs : public QObject
{
    Q_OBJECT

private slots:
    void pertCellEdits_data();
    void pertCellEdits();
    void pertRestoreAfterEdits();
    void pertEmptyTable();
    void pertReturnAndEscape_data();
    void pertReturnAndEscape();
    void styleChoices_data();
    void styleChoices();
};

void TestInverseDialogs::pertCellEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("number") << "0.12345" << 0.12345;
    QTest::newRow("negative") << "-3.5" << -3.5;
    // Text that is no number and an empty cell both read as 0.0. Row 4 holds 0.41 and -0.8 before
    // the edit, so a cell that was skipped would fail the test.
    QTest::newRow("text") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestInverseDialogs::pertCellEdits()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    PertDlg dlg;
    fill(dlg, 10);
    QCOMPARE(dlg.model->rowCount(), 10);
    dlg.model->setData(dlg.model->index(4, 1), text);
    dlg.model->setData(dlg.model->index(4, 2), text);
    dlg.ReadData();
    QCOMPARE(dlg.cnr[4], value);
    QCOMPARE(dlg.cni[4], value);
    QCOMPARE(dlg.cnr[3], 0.31);
    // Coefficient m is carried but not listed, and comes back unchanged.
    QCOMPARE(dlg.cnr[10], 1.01);
}

void TestInverseDialogs::pertRestoreAfterEdits()
{
    PertDlg dlg;
    fill(dlg, 8);
    for (int r = 0; r < 8; ++r) dlg.model->setData(dlg.model->index(r, 1), 9.0 + r);
    // The edits are read back first, 9.0 + 5 = 14.0 for row 5. Without this the checks after
    // OnRestore would also pass if the edits had not reached the arrays.
    dlg.ReadData();
    QCOMPARE(dlg.cnr[5], 14.0);
    dlg.OnRestore();
    for (int r = 0; r < 8; ++r) {
        QCOMPARE(dlg.cnr[r], 0.1 * r + 0.01);
        QCOMPARE(dlg.model->index(r, 1).data().toDouble(), 0.1 * r + 0.01);
    }
}

void TestInverseDialogs::pertEmptyTable()
{
    PertDlg dlg;
    fill(dlg, 0);
    QCOMPARE(dlg.model->rowCount(), 0);
    dlg.OnOK();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // With no rows to read, OK must leave the arrays as fill set them. The second value is -0.2 *
    // 0, a negative zero, which compares equal to 0.0.
    QCOMPARE(dlg.cnr[0], 0.01);
    QCOMPARE(dlg.cni[0], 0.0);
}

void TestInverseDialogs::pertReturnAndEscape_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("visible");
    QTest::newRow("Return on OK") << int(Qt::Key_Return) << "ok" << int(QDialog::Accepted) << false;
    QTest::newRow("Return on Cancel") << int(Qt::Key_Return) << "cancel" << int(QDialog::Rejected) << false;
    // The result -1 marks the row in which the dialog stays open: Return away from both buttons
    // moves the focus to OK instead of closing.
    QTest::newRow("Return elsewhere") << int(Qt::Key_Return) << "table" << -1 << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "table" << int(QDialog::Rejected) << false;
}

void TestInverseDialogs::pertReturnAndEscape()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(int, result);
    QFETCH(bool, visible);
    PertDlg dlg;
    fill(dlg, 5);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QWidget *target = focus == "ok" ? static_cast<QWidget *>(dlg.okButton)
                                    : focus == "cancel" ? static_cast<QWidget *>(dlg.cancelButton) : static_cast<QWidget *>(dlg.table);
    target->setFocus();
    // Rejected is 0, also the result a new dialog starts with, so -1 is set to tell a real reject
    // from no answer. The key then goes straight to the dialog, past the focused widget, so the
    // table cannot take it first.
    dlg.setResult(-1);
    QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &ev);
    QCOMPARE(dlg.isVisible(), visible);
    if (result >= 0) QCOMPARE(dlg.result(), result);
    else QVERIFY(dlg.okButton->hasFocus());
}

void TestInverseDialogs::styleChoices_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("pickerAccepted");
    for (int b = 0; b < 4; ++b) {
        QTest::addRow("element %d, picker accepted", b) << b << true;
        QTest::addRow("element %d, picker cancelled", b) << b << false;
    }
}

void TestInverseDialogs::styleChoices()
{
    QFETCH(int, button);
    QFETCH(bool, pickerAccepted);
    QXInverse module;
    InverseOptionsDlg dlg;
    dlg.module = &module;
    dlg.InitDialog();
    // The order must match the cases of the lambda below: 0 reference foil, 1 modified foil, 2
    // spline, 3 reflected curve. The lambda reads the module anew at each call, so before and
    // after are separate snapshots.
    LineButton *buttons[] = {dlg.refFoilButton, dlg.modFoilButton, dlg.splineButton, dlg.reflectedButton};
    auto style = [&]() -> std::tuple<int, int, QColor> {
        switch (button) {
        case 0: return {module.ReferenceFoil()->style, module.ReferenceFoil()->width, module.ReferenceFoil()->color};
        case 1: return {module.ModifiedFoil()->style, module.ModifiedFoil()->width, module.ModifiedFoil()->color};
        case 2: return {module.TargetSpline().style, module.TargetSpline().width, module.TargetSpline().color};
        default: {
            const QXInverse::LineStyle look = module.StyleOf(QXInverse::Line::Reflected);
            return {look.style, look.width, look.color};
        }
        }
    };
    const auto before = style();
    const QColor picked(12, 34, 56);
    // Armed before the click, because the click opens the picker and returns once it has closed.
    // The new look is set on the cancelled path too, so an unchanged module shows that the cancel
    // dropped it.
    onModal<LinePickerDlg>([&](LinePickerDlg *picker) {
        picker->SetStyle(3);
        picker->SetWidth(4);
        picker->SetColor(picked);
        if (pickerAccepted) picker->accept();
        else picker->reject();
    });
    QMetaObject::invokeMethod(buttons[button], "clicked");
    const auto after = style();
    if (pickerAccepted) {
        QCOMPARE(after, std::make_tuple(3, 4, picked));
        QCOMPARE(buttons[button]->GetStyle(), 3);
        QCOMPARE(buttons[button]->GetColor(), picked);
    } else {
        QCOMPARE(after, before);
        QCOMPARE(buttons[button]->GetStyle(), std::get<0>(before));
    }
    // Cancelling the style dialog takes nothing back.
    dlg.reject();
    QCOMPARE(style(), after);
}

QTEST_MAIN(TestInverseDialogs)
#include "test_inverse_dialogs.moc"
