/*
 * Drives the 3D style dialog through its buttons and checks the class-wide styles it edits. Each
 * test sets those statics first, then builds a dialog and calls InitDialog, which brings them into
 * the buttons and the check box. Clicks that open a picker or a colour dialog block until it
 * closes, so the code that answers is registered beforehand with onNextModal or execWith. The
 * statics keep their values after a dialog is gone, so the tests set the ones they depend on.
 */
#include "view3d/W3dPrefsDlg.h"
#include "widgets/ColorButton.h"
#include "widgets/LineButton.h"
#include "widgets/LinePickerDlg.h"

#include "widgets/ModalHelper.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QtTest>

namespace {

// The line button in the grid cell to the right of a label.
template <class T> T *buttonOf(QDialog &dlg, const QString &labelText)
{
    // Takes the first grid layout found under the dialog, so the labelled rows must be in that
    // one.
    auto *grid = dlg.findChild<QGridLayout *>();
    for (int i = 0; i < grid->count(); ++i) {
        // Spacers and nested layouts have no widget, and the cast turns that null, like any widget
        // that is not a label, into a null that is skipped.
        auto *label = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
        if (!label || label->text() != labelText) continue;
        int row, col, rs, cs;
        grid->getItemPosition(i, &row, &col, &rs, &cs);
        // The neighbouring cell must be occupied, since its item is used directly. A widget of
        // another type than T gives null.
        return qobject_cast<T *>(grid->itemAtPosition(row, col + 1)->widget());
    }
    return nullptr;
}

} // namespace

class TestW3dPrefsDlg : public QObject
{
    Q_OBJECT
private slots:
    void showsCurrentValues()
    {
        W3dPrefsDlg dlg;
        W3dPrefsDlg::VLM = {2, 3, QColor(1, 2, 3)};
        W3dPrefsDlg::Wake = {4, 5, QColor(9, 8, 7, 100)};
        W3dPrefsDlg::MassColor = QColor(10, 20, 30);
        W3dPrefsDlg::bWakePanels = true;
        dlg.InitDialog();
        LineButton *vlm = buttonOf<LineButton>(dlg, "VLM Mesh");
        QVERIFY(vlm);
        QCOMPARE(vlm->GetStyle(), 2);
        QCOMPARE(vlm->GetWidth(), 3);
        QCOMPARE(vlm->GetColor(), QColor(1, 2, 3));
        // Colours compare with their alpha, so the transparency of 100 has to reach the button as
        // well.
        QCOMPARE(buttonOf<LineButton>(dlg, "WakePanels")->GetColor(), QColor(9, 8, 7, 100));
        QCOMPARE(buttonOf<ColorButton>(dlg, "Masses")->GetColor(), QColor(10, 20, 30));
        QVERIFY(dlg.findChild<QCheckBox *>()->isChecked());
        QCOMPARE(dlg.windowTitle(), QString("3D Styles"));
    }

    void linePicker_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("accept");
        QTest::newRow("outline accepted") << "Outline" << true;
        QTest::newRow("outline cancelled") << "Outline" << false;
        QTest::newRow("streamlines accepted") << "Streamlines" << true;
    }
    void linePicker()
    {
        QFETCH(QString, row);
        QFETCH(bool, accept);
        // Both styles are set again for each row, because an accepted row leaves its choice in the
        // statics.
        W3dPrefsDlg::Outline = {0, 1, QColor(120, 120, 120)};
        W3dPrefsDlg::StreamLines = {0, 1, QColor(200, 150, 255)};
        W3dPrefsDlg dlg;
        dlg.InitDialog();
        LineButton *b = buttonOf<LineButton>(dlg, row);
        // Has to come before the click: a timer looks for the modal widget and runs this answer
        // inside the picker's own event loop.
        onNextModal([accept](QWidget *w) {
            auto *picker = qobject_cast<LinePickerDlg *>(w);
            if (!picker) return;
            picker->SetStyle(3);
            picker->SetWidth(4);
            picker->SetColor(QColor(5, 6, 7));
            accept ? picker->accept() : picker->reject();
        });
        // Returns only after the picker has closed, so the checks below see the final state.
        b->click();
        // Bound by reference to the static that the row's button edits, so the checks read the
        // dialog's result directly.
        const LineStyle3D &v = row == "Outline" ? W3dPrefsDlg::Outline : W3dPrefsDlg::StreamLines;
        if (accept) {
            QCOMPARE(v.style, 3);
            QCOMPARE(v.width, 4);
            QCOMPARE(v.color, QColor(5, 6, 7));
            QCOMPARE(b->GetStyle(), 3);
            QCOMPARE(b->GetColor(), QColor(5, 6, 7));
        } else {
            QCOMPARE(v.style, 0);
            QCOMPARE(v.width, 1);
            QCOMPARE(b->GetStyle(), 0);
            // Outline is the only row that is cancelled, hence its starting colour of 120, 120,
            // 120.
            QCOMPARE(b->GetColor(), QColor(120, 120, 120));
        }
    }

    void wakeBoxAndCancel()
    {
        // The box writes the class-wide value at once; the caller decides on OK whether to take it.
        W3dPrefsDlg::bWakePanels = false;
        W3dPrefsDlg dlg;
        dlg.InitDialog();
        bool moduleWake = false;
        const int result = execWith(dlg, [&dlg]() {
            // The box starts unchecked from the false set above, so one click makes the static
            // true before Cancel is pressed.
            dlg.findChild<QCheckBox *>()->click();
            buttonNamed(&dlg, "Cancel")->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        // Plays the part of a caller, which copies the static only after OK.
        if (result == QDialog::Accepted) moduleWake = W3dPrefsDlg::bWakePanels;
        QVERIFY(!moduleWake);
        // Cancel does not undo the click: the static stays true, and only the caller's copy is
        // unaffected.
        QVERIFY(W3dPrefsDlg::bWakePanels);
    }

    void massesColour_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void massesColour()
    {
        QFETCH(bool, accept);
        W3dPrefsDlg::MassColor = QColor(150, 150, 200);
        W3dPrefsDlg dlg;
        dlg.InitDialog();
        QString title;
        // The title is captured by reference and filled in while click() below is still running.
        onNextModal([accept, &title](QWidget *w) {
            auto *c = qobject_cast<QColorDialog *>(w);
            if (!c) return;
            title = c->windowTitle();
            c->setCurrentColor(QColor(1, 200, 3, 128));
            accept ? c->accept() : c->reject();
        });
        buttonOf<ColorButton>(dlg, "Masses")->click();
        // The title stays empty if no colour dialog opened, so this also proves that one appeared.
        QCOMPARE(title, QString("Select the color"));
        // The alpha of 128 is part of the chosen colour and must reach both the static and the
        // button. After a cancel both keep the old colour.
        const QColor expected = accept ? QColor(1, 200, 3, 128) : QColor(150, 150, 200);
        QCOMPARE(W3dPrefsDlg::MassColor, expected);
        QCOMPARE(buttonOf<ColorButton>(dlg, "Masses")->GetColor(), expected);
    }
};

QTEST_MAIN(TestW3dPrefsDlg)
#include "test_w3dprefsdlg.moc"
