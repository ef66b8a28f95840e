/*
 * Checks the dialogs for save options, progress, modification, polar filter, curve name and
 * program information. Most tests take the same path: construct the dialog, give it its input,
 * press a button or key inside the callback passed to execWith(), then compare the returned code
 * and the dialog's fields. Each run builds its own dialog, so nothing carries over between rows.
 * The progress test instead shows the dialog with show() and watches the feedback object it shares
 * with it.
 */
#include "core/TaskFeedback.h"
#include "widgets/AboutPlumo.h"
#include "widgets/ModDlg.h"
#include "widgets/NewNameDlg.h"
#include "widgets/PolarFilterDlg.h"
#include "widgets/ProgressDlg.h"
#include "widgets/SaveOptionsDlg.h"

#include "ModalHelper.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>

class TestSmallDialogs : public QObject
{
    Q_OBJECT

private slots:
    void saveOptions_data();
    void saveOptions();
    void progress();
    void modResult_data();
    void modResult();
    void polarFilter_data();
    void polarFilter();
    void polarFilterKeys();
    void newName_data();
    void newName();
    void about();
};

void TestSmallDialogs::saveOptions_data()
{
    QTest::addColumn<bool>("opps");
    QTest::addColumn<bool>("wopps");
    QTest::addColumn<QString>("toggle"); // check box text clicked before the button
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("oppsOut");
    QTest::addColumn<bool>("woppsOut");
    QTest::newRow("ok unchanged") << true << false << "" << "OK" << true << false;
    QTest::newRow("ok after toggling") << false << true << "Foil Operating Points" << "OK" << true << true;
    // The click clears the second box, but only in the widget: after Cancel the flag must still be
    // true, as it was passed in.
    QTest::newRow("cancel keeps the flags")
        << false << true << "Wing and Plane Operating Points" << "Cancel" << false << true;
}

void TestSmallDialogs::saveOptions()
{
    QFETCH(bool, opps);
    QFETCH(bool, wopps);
    QFETCH(QString, toggle);
    QFETCH(QString, button);
    QFETCH(bool, oppsOut);
    QFETCH(bool, woppsOut);
    SaveOptionsDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Save Options"));
    // These are the values before InitDialog() replaces them with its arguments.
    QVERIFY(!dlg.saveOpps && dlg.saveWOpps);
    dlg.InitDialog(opps, wopps);
    const int code = execWith(dlg, [&]() {
        for (QCheckBox *box : dlg.findChildren<QCheckBox *>())
            if (box->text() == toggle)
                box->click();
        buttonNamed(&dlg, button)->click();
    });
    // The code follows from the button alone; a toggled box does not affect it.
    QCOMPARE(code, button == "OK" ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dlg.saveOpps, oppsOut);
    QCOMPARE(dlg.saveWOpps, woppsOut);
}

void TestSmallDialogs::progress()
{
    // Declared before the dialog, and so destroyed after it, because the dialog is given a
    // reference to it.
    TaskFeedback feedback;
    ProgressDlg dlg(feedback);
    auto *bar = dlg.findChild<QProgressBar *>();
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    dlg.SetRange(0, 10);
    dlg.SetValue(7);
    QCOMPARE(bar->value(), 7);
    dlg.SetRange(0, 20); // a new range starts the bar again
    QCOMPARE(bar->maximum(), 20);
    QCOMPARE(bar->value(), 0);
    // 15 also lies inside the next range, 5 to 20, so reading 5 afterwards proves a reset and not
    // a mere clamp to the new limits.
    dlg.SetValue(15);
    dlg.SetRange(5, 20); // the bar cannot show 0 here: it starts at the minimum
    QCOMPARE(bar->minimum(), 5);
    QCOMPARE(bar->value(), 5);

    // Shown without an event loop of its own; Cancel cancels the computation's feedback, Escape
    // only hides the window.
    QPushButton *cancel = buttonNamed(&dlg, "Cancel");
    QVERIFY(cancel->isDefault());
    dlg.setWindowModality(Qt::WindowModal);
    dlg.show();
    // Escape has to be tried before Cancel: once the feedback is cancelled, the check that Escape
    // leaves it alone could no longer succeed.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QVERIFY(!feedback.isCanceled());
    dlg.show();
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(feedback.isCanceled());
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TestSmallDialogs::modResult_data()
{
    QTest::addColumn<QString>("button"); // empty: the window's close button
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << "OK" << 1;
    QTest::newRow("cancel") << "Cancel" << 0;
    // 1 and 0 are QDialog's Accepted and Rejected. 20 is a third outcome, so the result has to be
    // compared by value and not just tested for nonzero.
    QTest::newRow("save as new") << "Save as new" << 20;
    QTest::newRow("closed") << "" << 0;
}

void TestSmallDialogs::modResult()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ModDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Modification"));
    dlg.question = "The plane has results.\nModify it anyway ?";
    dlg.InitDialog();
    QCOMPARE(dlg.findChild<QLabel *>()->text(), dlg.question);
    const int code = execWith(dlg, [&]() {
        // Closing a running QDialog rejects it, which is why the empty row expects the same 0 as
        // Cancel.
        if (button.isEmpty())
            dlg.close();
        else
            buttonNamed(&dlg, button)->click();
    });
    QCOMPARE(code, result);
}

void TestSmallDialogs::polarFilter_data()
{
    // In the three lists, index k stands for the box with the text "Type k+1".
    QTest::addColumn<bool>("wingMode");
    QTest::addColumn<QList<bool>>("in");
    QTest::addColumn<QList<bool>>("out");
    QTest::addColumn<QList<bool>>("enabled");
    const QList<bool> all{true, true, true, true, true, true, true};
    // All seven flags go in as true, but types 5 to 7 are disabled for foils and come back false:
    // a disabled type does not keep its flag.
    QTest::newRow("foil polars")
        << false << all << QList<bool>{true, true, true, true, false, false, false}
        << QList<bool>{true, true, true, true, false, false, false};
    // For wings only type 3 is disabled: its flag goes in as true and comes back false. Types 2
    // and 5 are enabled and stay off because they were off before.
    QTest::newRow("wing polars")
        << true << QList<bool>{true, false, true, true, false, true, true}
        << QList<bool>{true, false, false, true, false, true, true}
        << QList<bool>{true, true, false, true, true, true, true};
}

void TestSmallDialogs::polarFilter()
{
    QFETCH(bool, wingMode);
    QFETCH(QList<bool>, in);
    QFETCH(QList<bool>, out);
    QFETCH(QList<bool>, enabled);
    PolarFilterDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Polar Filter"));
    for (int k = 0; k < 7; ++k)
        dlg.showType[k] = in[k];
    // The mode and the flags have to be in place before InitDialog(), since the enabled state of
    // the boxes is checked right after it.
    dlg.wingMode = wingMode;
    dlg.InitDialog();
    const QList<QCheckBox *> boxes = dlg.findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 7);
    for (int k = 0; k < 7; ++k) {
        // Checking the text first proves that the order of findChildren() matches the type
        // numbers, on which the indexing of enabled relies.
        QCOMPARE(boxes[k]->text(), QString("Type %1").arg(k + 1));
        QCOMPARE(boxes[k]->isEnabled(), enabled[k]);
    }
    const int code = execWith(dlg, [&]() { buttonNamed(&dlg, "OK")->click(); });
    QCOMPARE(code, int(QDialog::Accepted));
    for (int k = 0; k < 7; ++k)
        QCOMPARE(dlg.showType[k], out[k]);
}

void TestSmallDialogs::polarFilterKeys()
{
    PolarFilterDlg dlg;
    dlg.InitDialog();
    // Recorded inside the callback and verified after it: a failing QVERIFY returns only from the
    // lambda, which would leave the dialog without the key press that ends it.
    bool stayedOpen = false, okFocused = false;
    const int code = execWith(dlg, [&]() {
        QCheckBox *box = dlg.findChildren<QCheckBox *>().at(1);
        box->setFocus();
        // Focus can depend on window activation, which arrives through events, so it is polled
        // instead of being read once.
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A); // consumed, nothing changes
        // The first Return must only move the focus from the box to OK; it takes a second one, on
        // OK, to accept.
        QTest::keyClick(box, Qt::Key_Return);
        stayedOpen = dlg.isVisible();
        QPushButton *ok = buttonNamed(&dlg, "OK");
        okFocused = ok->hasFocus();
        QTest::keyClick(ok, Qt::Key_Return);
    });
    QVERIFY(stayedOpen);
    QVERIFY(okFocused);
    QCOMPARE(code, int(QDialog::Accepted));

    // The same dialog object is run again, so it has to work after having been accepted once.
    const int escaped = execWith(dlg, [&]() { QTest::keyClick(&dlg, Qt::Key_Escape); });
    QCOMPARE(escaped, int(QDialog::Rejected));
}

void TestSmallDialogs::newName_data()
{
    QTest::addColumn<QString>("typed"); // "-" leaves the start name untouched
    QTest::addColumn<bool>("byKeys");   // Return in the field instead of a click on OK
    QTest::addColumn<QString>("result");
    QTest::newRow("unchanged") << "-" << false << "Curve 1";
    QTest::newRow("edited") << "Lift" << false << "Lift";
    QTest::newRow("edited, return") << "Drag" << true << "Drag";
}

void TestSmallDialogs::newName()
{
    QFETCH(QString, typed);
    QFETCH(bool, byKeys);
    QFETCH(QString, result);
    NewNameDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Curve Name Dialog"));
    dlg.startName = "Curve 1";
    dlg.InitDialog();
    auto *field = dlg.findChild<QLineEdit *>();
    // The whole start name has to be selected, or typing "Lift" would add to "Curve 1" instead of
    // replacing it.
    QCOMPARE(field->selectedText(), QString("Curve 1"));
    bool leftOpen = false;
    const int code = execWith(dlg, [&]() {
        if (typed != "-")
            QTest::keyClicks(field, typed); // replaces the selected start name
        if (byKeys) {
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            buttonNamed(&dlg, "OK")->click();
        }
    }, &leftOpen);
    QVERIFY(!leftOpen);
    QCOMPARE(code, int(QDialog::Accepted));
    QCOMPARE(dlg.newName, result);
}

void TestSmallDialogs::about()
{
    QWidget mainWindow;
    // The version label is expected to repeat this title, so it is set before the dialog is
    // constructed with the window as parent.
    mainWindow.setWindowTitle("Plumo v6.09.06");
    AboutPlumo dlg(&mainWindow);
    QCOMPARE(dlg.windowTitle(), QString("About Plumo"));
    QVERIFY(dlg.minimumHeight() >= 400);
    QLabel *version = nullptr, *link = nullptr;
    // The labels are told apart by their text. Both pointers start as null and are verified before
    // link is used.
    for (QLabel *l : dlg.findChildren<QLabel *>()) {
        if (l->text() == "Plumo v6.09.06")
            version = l;
        if (l->text().startsWith("<a href="))
            link = l;
    }
    QVERIFY(version);
    QVERIFY(link);
    QVERIFY(link->openExternalLinks());
    QVERIFY(link->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    const int code = execWith(dlg, [&]() { buttonNamed(&dlg, "OK")->click(); });
    QCOMPARE(code, int(QDialog::Accepted));
}

QTEST_MAIN(TestSmallDialogs)
#include "test_SmallDialogs.moc"
