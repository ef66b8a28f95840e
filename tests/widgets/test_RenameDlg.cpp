/*
 * Checks a dialog that asks for a new name and guards against replacing an existing one by
 * mistake. The caller sets the list of names, the proposed name and a message as public members,
 * then calls InitDialog to carry them into the widgets; the chosen name comes back in the same
 * member. OK accepts a new name, asks before replacing a listed one and refuses an empty one,
 * while Overwrite skips the question. Steps on the open dialog run in a lambda given to execWith,
 * and the answer to a message box is arranged before the action that raises it.
 */
#include "widgets/RenameDlg.h"

#include "ModalHelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

// Lets the enum serve as the type of a test data column. It has to stand at global scope, ahead of
// its use in addColumn and QFETCH.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// findChild returns the first match, so this relies on the dialog having a single line edit.
QLineEdit *nameField(RenameDlg &dlg) { return dlg.findChild<QLineEdit *>(); }
QListWidget *nameList(RenameDlg &dlg) { return dlg.findChild<QListWidget *>(); }

// Takes the place of the result code when the dialog was left open. It cannot be mistaken for
// Rejected (0) or Accepted (1).
const int StaysOpen = -1;

} // namespace

class TestRenameDlg : public QObject
{
    Q_OBJECT

private slots:
    void okButton_data();
    void okButton();
    void overwriteButton_data();
    void overwriteButton();
    void initDialog();
    void listEntries();
    void keys_data();
    void keys();
};

void TestRenameDlg::okButton_data()
{
    // Existing names: "NACA 0012", "Foil B", "Foil B" (a clash is asked about once).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("boxTitle");
    QTest::addColumn<QString>("boxText");
    const auto none = QMessageBox::NoButton;
    QTest::newRow("new name") << "Foil C" << none << int(QDialog::Accepted) << "" << "";
    // Names are compared exactly: another case or a trailing blank makes a new name, which is
    // accepted without a question and kept untrimmed.
    QTest::newRow("differs in case only") << "naca 0012" << none << int(QDialog::Accepted) << "" << "";
    QTest::newRow("differs by a blank") << "NACA 0012 " << none << int(QDialog::Accepted) << "" << "";
    QTest::newRow("clash, yes") << "Foil B" << QMessageBox::Yes << int(RenameDlg::Overwrite)
                                << "Question" << "Do you wish to overwrite Foil B ?";
    // No and Cancel dismiss just the question; the rename dialog stays open for another name.
    QTest::newRow("clash, no") << "Foil B" << QMessageBox::No << StaysOpen
                               << "Question" << "Do you wish to overwrite Foil B ?";
    QTest::newRow("clash, cancel") << "NACA 0012" << QMessageBox::Cancel << StaysOpen
                                   << "Question" << "Do you wish to overwrite NACA 0012 ?";
    QTest::newRow("empty") << "" << QMessageBox::Ok << StaysOpen << "Warning" << "Must enter a name";
}

void TestRenameDlg::okButton()
{
    QFETCH(QString, typed);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, result);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxText);

    // The dialog is given a pointer to this list, so the list is declared first and outlives it.
    QStringList names{"NACA 0012", "Foil B", "Foil B"};
    RenameDlg dlg;
    dlg.existingNames = &names;
    dlg.name = "NACA 0012";
    dlg.message = "A foil of that name already exists\nPlease enter a new name";
    dlg.InitDialog();

    std::shared_ptr<MessageBoxAnswer> box;
    bool leftOpen = false;
    const int code = execWith(dlg, [&]() {
        nameField(dlg)->setText(typed);
        // Rows that expect no box still arrange an answer, so an unexpected one would be recorded
        // in seen and fail the check below. This must precede click(), which does not return while
        // a box is open.
        box = answerNextMessageBox(answer == QMessageBox::NoButton ? QMessageBox::Ok : answer, &dlg);
        buttonNamed(&dlg, "OK")->click();
        // After the warning the focus must be back in the field, ready for a name.
        if (dlg.isVisible() && typed.isEmpty())
            QCOMPARE(dlg.focusWidget(), static_cast<QWidget *>(nameField(dlg)));
    }, &leftOpen);

    // The code of a dialog that was left open says nothing about the button, so StaysOpen replaces
    // it and one column covers both outcomes.
    QCOMPARE(leftOpen ? StaysOpen : code, result);
    QCOMPARE(box->seen, !boxText.isEmpty());
    QCOMPARE(box->title, boxTitle);
    QCOMPARE(box->text, boxText);
    // The typed text reaches the member even when the dialog stays open, so after a refusal name
    // no longer holds the proposal.
    QCOMPARE(dlg.name, typed);
}

void TestRenameDlg::overwriteButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("warned");
    // This button asks no question about a listed name and does not object to an unlisted one;
    // only the empty name holds it back.
    QTest::newRow("existing name") << "Foil B" << int(RenameDlg::Overwrite) << false;
    QTest::newRow("name found nowhere") << "Elsewhere" << int(RenameDlg::Overwrite) << false;
    // Overwriting under an empty name would store an object that no lookup can find again.
    QTest::newRow("empty") << "" << StaysOpen << true;
}

void TestRenameDlg::overwriteButton()
{
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(bool, warned);
    QStringList names{"Foil B"};
    RenameDlg dlg;
    dlg.existingNames = &names;
    dlg.name = "Foil B";
    dlg.InitDialog();
    std::shared_ptr<MessageBoxAnswer> box;
    bool leftOpen = false;
    const int code = execWith(dlg, [&]() {
        nameField(dlg)->setText(typed);
        box = answerNextMessageBox(QMessageBox::Ok, &dlg);
        buttonNamed(&dlg, "Overwrite")->click();
    }, &leftOpen);
    QCOMPARE(leftOpen ? StaysOpen : code, result);
    QCOMPARE(box->seen, warned);
    if (warned)
        QCOMPARE(box->text, QString("Must enter a name"));
    QCOMPARE(dlg.name, typed);
}

void TestRenameDlg::initDialog()
{
    RenameDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Rename"));
    QLabel *message = nullptr;
    for (QLabel *l : dlg.findChildren<QLabel *>())
        if (l->text().isEmpty())
            message = l; // the message label is the only one without a text before InitDialog
    QVERIFY(message);
    QPushButton *overwrite = buttonNamed(&dlg, "Overwrite");
    // With no default button, Return is not claimed by a button of Qt's choosing, and the dialog
    // can settle what the key does.
    for (QPushButton *b : dlg.findChildren<QPushButton *>())
        QVERIFY(!b->autoDefault() && !b->isDefault());

    // No proposed name: the prompt asks for one whatever the caller's message.
    QStringList first{"a", "b"};
    dlg.existingNames = &first;
    dlg.message = "Caller's message";
    // name is still empty here. The prompt replaces the caller's text in the label but not in the
    // member, which is why the next InitDialog shows the message without its being set again.
    dlg.InitDialog();
    QCOMPARE(message->text(), QString("Enter a name"));
    QCOMPARE(nameList(dlg)->count(), 2);
    QVERIFY(overwrite->isEnabled());

    // Reused with other names: only the new ones are listed; overwriting can be barred.
    QStringList second{"c"};
    dlg.existingNames = &second;
    dlg.name = "c";
    dlg.overwriteAllowed = false;
    dlg.InitDialog();
    QCOMPARE(message->text(), QString("Caller's message"));
    // One entry and not three, so InitDialog has to empty the list before filling it.
    QCOMPARE(nameList(dlg)->count(), 1);
    QCOMPARE(nameList(dlg)->item(0)->text(), QString("c"));
    QCOMPARE(nameField(dlg)->text(), QString("c"));
    // The proposal is fully selected, so the first key typed replaces it.
    QCOMPARE(nameField(dlg)->selectedText(), QString("c"));
    QVERIFY(!overwrite->isEnabled());

    // Without a name list, any non-empty name is accepted and nothing can be overwritten.
    dlg.existingNames = nullptr;
    // Allowed again, so that the disabled button below can only be due to the missing list.
    dlg.overwriteAllowed = true;
    dlg.InitDialog();
    QVERIFY(!nameList(dlg)->isEnabled());
    QVERIFY(!overwrite->isEnabled());
    const int code = execWith(dlg, [&]() {
        // "c" was in the previous list; accepting it without a question shows that earlier names
        // are not remembered.
        nameField(dlg)->setText("c");
        buttonNamed(&dlg, "OK")->click();
    });
    QCOMPARE(code, int(QDialog::Accepted));
}

void TestRenameDlg::listEntries()
{
    QStringList names{"Foil A", "Foil B"};
    RenameDlg dlg;
    dlg.existingNames = &names;
    dlg.name = "x";
    dlg.InitDialog();

    // Changing the current row is enough to copy the name, and no click is needed. The copy
    // arrives selected, so it can be typed over.
    nameList(dlg)->setCurrentRow(1);
    QCOMPARE(nameField(dlg)->text(), QString("Foil B"));
    QCOMPARE(nameField(dlg)->selectedText(), QString("Foil B"));

    // A double click copies the name and asks the overwrite question at once.
    std::shared_ptr<MessageBoxAnswer> box;
    const int code = execWith(dlg, [&]() {
        // Arranged first, because the call below returns only after the question has been
        // answered.
        box = answerNextMessageBox(QMessageBox::Yes, &dlg);
        dlg.OnDoubleClickList(nameList(dlg)->item(0));
    });
    QVERIFY(box->seen);
    QCOMPARE(box->text, QString("Do you wish to overwrite Foil A ?"));
    QCOMPARE(code, int(RenameDlg::Overwrite));
    QCOMPARE(dlg.name, QString("Foil A"));
    dlg.OnDoubleClickList(nullptr); // no entry: nothing happens
}

void TestRenameDlg::keys_data()
{
    QTest::addColumn<QString>("start"); // the widget that has the focus: "field", "OK", "Cancel"
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("return in the field accepts") << "field" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("enter in the field accepts") << "field" << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("return on OK") << "OK" << int(Qt::Key_Return) << int(QDialog::Accepted);
    // Return does not press the focused Cancel button: it runs the same check as OK, which a new
    // name passes.
    QTest::newRow("return on Cancel validates") << "Cancel" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("escape") << "field" << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestRenameDlg::keys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, result);
    QStringList names{"Foil A"};
    RenameDlg dlg;
    dlg.existingNames = &names;
    // Not among the existing names, so accepting it raises no question that would block the key
    // tests.
    dlg.name = "Foil C";
    dlg.InitDialog();
    bool leftOpen = false;
    bool okFocused = false;
    const int code = execWith(dlg, [&]() {
        // start doubles as the button's caption. The cast gives the conditional a common type,
        // since QLineEdit and QPushButton pointers do not convert to each other.
        QWidget *target = start == "field" ? static_cast<QWidget *>(nameField(dlg)) : buttonNamed(&dlg, start);
        target->setFocus();
        // The outcome depends on which widget holds the focus, so the key must wait until the
        // focus has arrived.
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key(key));
        okFocused = buttonNamed(&dlg, "OK")->hasFocus();
    }, &leftOpen);
    QCOMPARE(leftOpen ? StaysOpen : code, result);
    if (result == StaysOpen)
        QVERIFY(okFocused);
}

QTEST_MAIN(TestRenameDlg)
#include "test_RenameDlg.moc"
