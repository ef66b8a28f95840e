// The foil object store of the main window: orders, polar name clashes, deletion with
// dependants, lookups, unused colours and the unsaved mark.

#include "AppTestHelpers.h"

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "project/ProjectFixture.h"
#include "widgets/RenameDlg.h"

#include <QLineEdit>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns a heap object that the tests hand over to the frame. The name is assigned after the
// built-in shape is loaded, so the caller's name is the one that stands.
Foil *makeFoil(const QString &name)
{
    auto *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = name;
    return foil;
}

// The defaults give a type 0 polar at Reynolds number 100000. Type 3 polars are told apart by
// alpha instead, so tests that use them pass the last argument too. The polar belongs to its foil
// by name alone, and the foil need not exist.
Polar *makePolar(const QString &foil, const QString &name, int type = 0, double re = 100000.0, double alpha = 0.0)
{
    auto *polar = new Polar;
    polar->foilName = foil;
    polar->polarName = name;
    polar->polarType = type;
    polar->reynolds = re;
    polar->alphaSpec = alpha;
    return polar;
}

// An operating point finds its foil and polar through the two names, so both must match the stored
// ones letter for letter. The tests append these directly to the project's list through
// ProjectFixture.
OpPoint *makeOpp(const QString &foil, const QString &polar, double alpha, double re = 100000.0)
{
    auto *opp = new OpPoint;
    opp->foilName = foil;
    opp->polarName = polar;
    opp->alpha = alpha;
    opp->reynolds = re;
    return opp;
}

// Names come out in stored order, so one comparison checks both the content of the list and its
// sorting.
QStringList foilNames(const MainFrame *frame)
{
    QStringList names;
    for (const Foil *f : frame->project.foils()) names << f->name;
    return names;
}

// Joins foil and polar name, as in "B/T1", because polars of different foils may share a name.
QStringList polarKeys(const MainFrame *frame)
{
    QStringList keys;
    for (const Polar *p : frame->project.polars()) keys << p->foilName + "/" + p->polarName;
    return keys;
}
} // namespace

// The slots share one MainFrame, so each must leave the project empty and nothing selected for the
// next. Qt Test calls initTestCase once, cleanup after each test function or data row, and a slot
// ending in _data to fill the table of its namesake.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void foilsInCharacterOrder();
    void sameNamedFoilReplacesOldWithDependants();
    void polarOrder();
    void polarNameClashes();
    void deleteFoilReturnsNeighbour_data();
    void deleteFoilReturnsNeighbour();
    void deleteFoilAsks();
    void lookups();
    void unusedColor();
    void saveStateMark();
    void namesFitARecord();
    void storeNewFoil_data();
    void storeNewFoil();
    void renameWithOverwrite();
    void duplicateFoil();

private:
    void clearProject();
    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;
};

void TestStore::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // This has to come before the first call of MainFrame::self(): the path applies only to
    // QSettings objects created afterwards, and the user's own settings must stay out of the
    // tests.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_frame = MainFrame::self();
}

// The current foil, polar and operating point are kept apart from the project's lists. Without the
// three resets a test could start with the previous one's selection, which lookups() and
// deleteFoilReturnsNeighbour() would notice.
void TestStore::clearProject()
{
    m_frame->project.Clear();
    MainFrame::self()->SetCurFoil(nullptr);
    m_frame->pXDirect->SetCurPolar(nullptr);
    m_frame->pXDirect->SetCurOpp(nullptr);
}

void TestStore::cleanup() { clearProject(); }

void TestStore::foilsInCharacterOrder()
{
    // Sorting goes by character code, so capitals precede small letters: A is 65, B 66, a 97 and b
    // 98. "Ab" is added last and still lands at index 0, which lets the check below tell the
    // newest foil from the last in the list.
    for (const char *name : {"b", "B", "a", "Ab"}) m_frame->AddFoil(makeFoil(name));
    QCOMPARE(foilNames(m_frame), QStringList({"Ab", "B", "a", "b"}));
    QCOMPARE(MainFrame::self()->CurFoil(), m_frame->project.foils()[0]); // the last one added
}

void TestStore::sameNamedFoilReplacesOldWithDependants()
{
    m_frame->AddFoil(makeFoil("A"));
    m_frame->AddFoil(makeFoil("B"));
    m_frame->AddPolar(makePolar("A", "T1"));
    m_frame->AddPolar(makePolar("B", "T1"));
    // Each foil gets one polar and one operating point with equal polar names, so the deletion
    // must go by foil name: a match on "T1" alone would take B's data too.
    ProjectFixture::opps(m_frame->project).append(makeOpp("A", "T1", 1.0));
    ProjectFixture::opps(m_frame->project).append(makeOpp("B", "T1", 1.0));

    Foil *replacement = makeFoil("A");
    m_frame->AddFoil(replacement);
    QCOMPARE(foilNames(m_frame), QStringList({"A", "B"}));
    // Compares pointers, since the name "A" would look the same whether the old object or the new
    // one held the place.
    QCOMPARE(m_frame->project.foils()[0], replacement);
    QCOMPARE(MainFrame::self()->CurFoil(), replacement);
    QCOMPARE(polarKeys(m_frame), QStringList({"B/T1"}));
    QCOMPARE(m_frame->project.opps().size(), 1);
    QCOMPARE(m_frame->project.opps()[0]->foilName, QString("B"));
}

void TestStore::polarOrder()
{
    // Case-insensitive foil order, then type, then Reynolds number (angle for type 3); ties go
    // after the polars already there.
    m_frame->AddPolar(makePolar("b", "re200", 0, 200000));
    // The lower Reynolds number arrives after 200000 and must move ahead of it. The next polar,
    // also at 100000, goes behind this one but still before 200000.
    m_frame->AddPolar(makePolar("b", "re100", 0, 100000));
    m_frame->AddPolar(makePolar("b", "re100 second", 0, 100000));
    m_frame->AddPolar(makePolar("b", "t1", 1, 50000));
    // Both type 3 polars have the same Reynolds number, so only the angle can order them: 2.0 goes
    // before 5.0 although it is added later.
    m_frame->AddPolar(makePolar("b", "a5", 3, 1e6, 5.0));
    m_frame->AddPolar(makePolar("b", "a2", 3, 1e6, 2.0));
    // The foil name outranks the type: this type 2 polar comes before the type 0 polars of "b".
    m_frame->AddPolar(makePolar("A", "first", 2, 1e6));
    m_frame->AddPolar(makePolar("C", "last", 0, 1));
    QCOMPARE(polarKeys(m_frame), QStringList({"A/first", "b/re100", "b/re100 second", "b/re200", "b/t1", "b/a2",
                                              "b/a5", "C/last"}));

    // A foil name differing only in case never stops the walk: the polar lands before the
    // first greater foil name.
    m_frame->AddPolar(makePolar("B", "upper", 0, 1));
    // By Reynolds number 1 it would lead the polars of "b" if the two names counted as equal.
    // Instead it passes all six of them and takes index 7, just before "C/last" at 8.
    QCOMPARE(polarKeys(m_frame).indexOf("B/upper"), polarKeys(m_frame).indexOf("C/last") - 1);
}

// AddPolar may change the name of the polar it is given, so the checks read the name from the
// returned pointer. A clash needs the same foil name, case included: "B" and "a" both keep a plain
// "T1".
void TestStore::polarNameClashes()
{
    Polar *second = m_frame->AddPolar(makePolar("A", "T1"));
    QCOMPARE(second->polarName, QString("T1"));
    QCOMPARE(m_frame->AddPolar(makePolar("A", "T1"))->polarName, QString("T1 (2)"));
    QCOMPARE(m_frame->AddPolar(makePolar("A", "T1"))->polarName, QString("T1 (3)"));
    // The suffix is not parsed or counted up. "T1 (2)" is taken by the earlier clash, so the whole
    // name serves as the base and gets its own " (2)".
    QCOMPARE(m_frame->AddPolar(makePolar("A", "T1 (2)"))->polarName, QString("T1 (2) (2)"));
    QCOMPARE(m_frame->AddPolar(makePolar("B", "T1"))->polarName, QString("T1"));
    QCOMPARE(m_frame->AddPolar(makePolar("a", "T1"))->polarName, QString("T1"));
    QCOMPARE(m_frame->AddPolar(nullptr), static_cast<Polar *>(nullptr));
}

void TestStore::deleteFoilReturnsNeighbour_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("next");
    QTest::newRow("only") << 1 << 0 << QString();
    // The result is the previous foil, or the new first one when index 0 goes: without F0 the list
    // is F1, F2 and F1 is returned, while deleting F1 gives F0. An emptied list gives null, which
    // the test turns into an empty name.
    QTest::newRow("first of three") << 3 << 0 << "F1";
    QTest::newRow("middle") << 3 << 1 << "F0";
    QTest::newRow("last of three") << 3 << 2 << "F1";
}

void TestStore::deleteFoilReturnsNeighbour()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, next);
    // F0, F1 and F2 sort in the order they are added, so the index column can be used directly on
    // the list.
    for (int i = 0; i < count; ++i) m_frame->AddFoil(makeFoil(QString("F%1").arg(i)));
    m_frame->AddPolar(makePolar(QString("F%1").arg(index), "P"));
    // The polar of the doomed foil is made current, so the deletion has to drop the selection as
    // well as the list entry.
    m_frame->pXDirect->SetCurPolar(m_frame->project.polars()[0]);
    // Adding foils and polars may already have marked the project. Setting it to saved here ties
    // the later false to the deletion.
    m_frame->SetSaveState(true);

    Foil *result = m_frame->DeleteFoil(m_frame->project.foils()[index], false);
    QCOMPARE(result ? result->name : QString(), next);
    QCOMPARE(m_frame->project.foils().size(), count - 1);
    QVERIFY(m_frame->project.polars().isEmpty());
    QVERIFY(!m_frame->pXDirect->CurPolar());
    // The neighbour is only returned, not selected: making it current is left to the caller.
    QVERIFY(!MainFrame::self()->CurFoil());
    QVERIFY(!m_frame->saved);

    // A foil that is not in the list is neither removed nor freed.
    Foil stray;
    // This foil lives on the stack, so a delete on it would be undefined behaviour, not just a
    // wrong count.
    stray.name = "stray";
    QVERIFY(!m_frame->DeleteFoil(&stray, false));
    QCOMPARE(m_frame->project.foils().size(), count - 1);
}

void TestStore::deleteFoilAsks()
{
    m_frame->AddFoil(makeFoil("Asked"));
    {
        PopupCatcher catcher; // closing the box is not a Yes
        QVERIFY(!m_frame->DeleteFoil(m_frame->project.foils()[0], true));
        QCOMPARE(catcher.text, QString("Are you sure you want to delete\nAsked\nand all associated OpPoints and Polars ?"));
    }
    QCOMPARE(m_frame->project.foils().size(), 1);

    // DeleteFoil blocks in the event loop of its modal box, so the answer must be queued
    // beforehand. The zero timer fires inside that loop, when the box is the active modal widget.
    QTimer::singleShot(0, [] {
        if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    m_frame->DeleteFoil(m_frame->project.foils()[0], true);
    QVERIFY(m_frame->project.foils().isEmpty());
}

void TestStore::lookups()
{
    m_frame->AddFoil(makeFoil("A"));
    // Lookups match the exact name: a null name and one that differs only in case both find
    // nothing.
    QVERIFY(!m_frame->GetFoil(QString()));
    QVERIFY(!m_frame->GetFoil("a"));
    QCOMPARE(m_frame->GetFoil("A"), m_frame->project.foils()[0]);

    Polar *speed = m_frame->AddPolar(makePolar("A", "T1"));
    Polar *angle = m_frame->AddPolar(makePolar("A", "T4", 3, 1e5, 2.0));
    QCOMPARE(m_frame->GetPolar("A", QString("T4")), angle);
    QVERIFY(!m_frame->GetPolar("a", QString("T4")));

    ProjectFixture::opps(m_frame->project).append(makeOpp("A", "T1", 2.5));
    // For a type 3 polar the Reynolds number identifies the point, since the angle is the same
    // along the whole polar.
    ProjectFixture::opps(m_frame->project).append(makeOpp("A", "T4", 2.0, 300000));
    MainFrame::self()->SetCurFoil(m_frame->project.foils()[0]);
    QVERIFY(!m_frame->GetOpp(2.5)); // no current polar
    m_frame->pXDirect->SetCurPolar(speed);
    // GetOpp searches within the current foil and polar and allows a small difference: 0.0005
    // degrees off still matches, 0.002 does not.
    QCOMPARE(m_frame->GetOpp(2.5005), m_frame->project.opps()[0]);
    QVERIFY(!m_frame->GetOpp(2.502));
    m_frame->pXDirect->SetCurPolar(angle);
    // With the type 3 polar current, the argument is read as a Reynolds number and the tolerance
    // is wider: 0.05 off is accepted, 0.2 is not.
    QCOMPARE(m_frame->GetOpp(300000.05), m_frame->project.opps()[1]);
    QVERIFY(!m_frame->GetOpp(300000.2));
}

void TestStore::unusedColor()
{
    // With no foil stored the answer is opaque red, even for an argument of 3.
    QCOMPARE(m_frame->GetUnusedColor(3), QColor(255, 0, 0, 255));
    Foil *foil = makeFoil("A"); // red with alpha 127 is not the list's opaque red
    m_frame->AddFoil(foil);
    QCOMPARE(m_frame->GetUnusedColor(0), m_frame->colorList[0]);
    foil->color = m_frame->colorList[0];
    // Once the only foil wears entry 0, argument 0 moves on to entry 1, while argument 1 still
    // yields entry 0.
    QCOMPARE(m_frame->GetUnusedColor(0), m_frame->colorList[1]);
    QCOMPARE(m_frame->GetUnusedColor(1), m_frame->colorList[0]);

    // Together with foil "A", which wears entry 0, these take entries 1 to 29. With those thirty
    // in use no fixed colour can be expected, so only opacity and validity are checked.
    for (int i = 1; i < 30; ++i) {
        Foil *f = makeFoil(QString("C%1").arg(i));
        f->color = m_frame->colorList[i];
        m_frame->AddFoil(f);
    }
    const QColor random = m_frame->GetUnusedColor(0);
    QCOMPARE(random.alpha(), 255);
    QVERIFY(random.isValid());
}

void TestStore::saveStateMark()
{
    // Without a project name the mark stands alone.
    m_frame->projectName.clear();
    m_frame->SetSaveState(false);
    QCOMPARE(m_frame->projectNameLabel->text(), QString("*"));
    m_frame->projectName = "wing";
    m_frame->SetSaveState(false);
    // The repeated call shows that the label is not simply extended: it stays "wing*" and does not
    // become "wing**".
    m_frame->SetSaveState(false);
    QCOMPARE(m_frame->projectNameLabel->text(), QString("wing*"));
    m_frame->SetSaveState(true);
    QCOMPARE(m_frame->projectNameLabel->text(), QString("wing"));
    QVERIFY(m_frame->saved);
}

void TestStore::namesFitARecord()
{
    // Two names that differ only past what a record keeps would become one on reading.
    const QString longName = QString(130, 'x');
    // Both names have 131 characters and are cut to the same 127, so the second foil replaces the
    // first as any foil of equal name would.
    m_frame->AddFoil(makeFoil(longName + "1"));
    m_frame->AddFoil(makeFoil(longName + "2"));
    QCOMPARE(m_frame->project.foils().size(), 1);
    QCOMPARE(m_frame->project.foils()[0]->name.size(), 127);

    // The two bytes form one UTF-8 character that is not kept, and it becomes a single "?", not
    // two.
    m_frame->AddFoil(makeFoil(QString::fromUtf8("\xce\xb1-foil")));
    QVERIFY(m_frame->GetFoil("?-foil"));
    m_frame->AddFoil(makeFoil(QString()));
    QVERIFY(!m_frame->project.foils().last()->name.isEmpty());

    const QString longPolar = QString(127, 'p');
    m_frame->AddPolar(makePolar("A", longPolar));
    // The suffix must fit into the limit too: the base is cut to 123 characters so that the four
    // of " (2)" bring the name back to 127. Cutting after the suffix was added would lose it and
    // leave the clash.
    Polar *renamed = m_frame->AddPolar(makePolar("A", longPolar));
    QCOMPARE(renamed->polarName.size(), 127);
    QVERIFY(renamed->polarName.endsWith(" (2)"));
}

namespace {
// Types the next name into the rename dialog and presses OK or Overwrite (a null name: Cancel);
// answers No when the dialog asks about overwriting. Counts the answers given.
struct RenameAnswers
{
    // The answers are played back by a repeating timer, because the call under test blocks in the
    // event loops of its dialogs. Create the object before that call and let it go out of scope
    // afterwards: the timer dies with it, so no later dialog gets a stray answer.
    explicit RenameAnswers(QList<QPair<QString, bool>> answers) : queue(std::move(answers))
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // "Do you wish to overwrite": no; "Must enter a name": OK.
                if (QAbstractButton *no = box->button(QMessageBox::No)) no->click();
                else box->accept();
                // A message box uses up no answer. The rename dialog beneath it becomes active
                // again and gets the next entry on a later tick.
                return;
            }
            auto *dlg = qobject_cast<RenameDlg *>(QApplication::activeModalWidget());
            // With the queue empty an open dialog is left alone and the blocked call does not
            // return, so a test must supply an answer for each dialog it expects.
            if (!dlg || queue.isEmpty()) return;
            ++shown;
            const auto [name, overwrite] = queue.takeFirst();
            // Null and empty differ here: a null name cancels, while an empty one is typed in and
            // confirmed.
            if (name.isNull()) {
                dlg->reject();
                return;
            }
            dlg->findChild<QLineEdit *>()->setText(name);
            // Queued, so that the slot runs after this handler has returned. Called directly, it
            // could open a message box and block inside the handler, and the timer would not be
            // free to answer that box.
            QMetaObject::invokeMethod(dlg, overwrite ? "OnOverwrite" : "OnOK", Qt::QueuedConnection);
        });
        timer.start();
    }
    QList<QPair<QString, bool>> queue;
    int shown = 0;
    QTimer timer;
};
} // namespace

void TestStore::storeNewFoil_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("typed");      // one name per dialog; "!" prefix: Overwrite
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("stored");         // empty: nothing stored
    QTest::newRow("free name, no dialog") << "C" << QStringList() << 0 << "C";
    QTest::newRow("clash, new name") << "A" << QStringList({"A2"}) << 1 << "A2";
    // "B" is taken as well, and the overwrite question is answered No, so the dialog needs a
    // second name.
    QTest::newRow("clash, taken again, then free") << "A" << QStringList({"B", "A3"}) << 2 << "A3";
    QTest::newRow("empty name asks") << "" << QStringList({"Named"}) << 1 << "Named";
    // A lone "!" means Overwrite with an empty name. Cutting off the prefix leaves an empty string
    // that is not null, so it does not count as Cancel.
    QTest::newRow("empty typed name asks again") << "A" << QStringList({"!", "A4"}) << 2 << "A4";
    QTest::newRow("cancel") << "A" << QStringList({QString()}) << 1 << QString();
    QTest::newRow("overwrite") << "A" << QStringList({"!A"}) << 1 << "A";
}

void TestStore::storeNewFoil()
{
    QFETCH(QString, name);
    QFETCH(QStringList, typed);
    QFETCH(int, dialogs);
    QFETCH(QString, stored);
    m_frame->AddFoil(makeFoil("A"));
    m_frame->AddFoil(makeFoil("B"));
    // Index 0 is "A". Its colour and style get recognisable values so that the overwrite row can
    // tell inherited looks from a new foil's own.
    m_frame->project.foils()[0]->color = QColor(1, 2, 3);
    m_frame->project.foils()[0]->style = 3;
    Polar *polar = m_frame->AddPolar(makePolar("A", "T1"));
    // One stored result makes the later size of 0 meaningful: the polar has to be emptied, not
    // merely kept.
    polar->InsertResult(1, 0.01, 0.005, 0.2, 0, 0.5, 0.5, 0, -1, 1e5, 0.25);
    ProjectFixture::opps(m_frame->project).append(makeOpp("A", "T1", 1.0));

    QList<QPair<QString, bool>> answers;
    for (const QString &t : typed) {
        if (t.isNull()) answers << qMakePair(QString(), false);
        else if (t.startsWith('!')) answers << qMakePair(t.mid(1), true);
        else answers << qMakePair(t, false);
    }
    RenameAnswers rename(answers);
    m_frame->SetSaveState(true);
    Foil *result = m_frame->StoreNewFoil(makeFoil(name));
    QCOMPARE(rename.shown, dialogs);
    if (stored.isEmpty()) {
        QVERIFY(!result);
        // AddFoil had made "B" current, so cancelling also drops the selection while both foils
        // stay in the list.
        QVERIFY(!MainFrame::self()->CurFoil());
        QCOMPARE(foilNames(m_frame), QStringList({"A", "B"}));
        return;
    }
    QVERIFY(result);
    QCOMPARE(result->name, stored);
    QCOMPARE(MainFrame::self()->CurFoil(), result);
    QVERIFY(!m_frame->saved);
    // value(0) yields a null string for an empty list, so the row without dialogs needs no check
    // of its own.
    if (typed.value(0) == "!A") {
        // The overwriting foil takes the old one's looks and its polar definitions, emptied;
        // its operating points are gone.
        QCOMPARE(m_frame->project.foils().size(), 2);
        QCOMPARE(result->color, QColor(1, 2, 3));
        QCOMPARE(result->style, 3);
        QCOMPARE(polarKeys(m_frame), QStringList({"A/T1"}));
        QCOMPARE(m_frame->project.polars()[0]->alpha.size(), 0);
        QVERIFY(m_frame->project.opps().isEmpty());
    }
}

// Unlike an overwrite in StoreNewFoil, which keeps the old foil's polar definitions, a rename
// brings along the foil's own polars and operating points and discards those of the foil it
// replaces.
void TestStore::renameWithOverwrite()
{
    m_frame->AddFoil(makeFoil("old"));
    m_frame->AddFoil(makeFoil("other"));
    m_frame->AddPolar(makePolar("old", "mine"));
    m_frame->AddPolar(makePolar("other", "theirs"));
    ProjectFixture::opps(m_frame->project).append(makeOpp("old", "mine", 1.0));
    ProjectFixture::opps(m_frame->project).append(makeOpp("other", "theirs", 1.0));
    Foil *renamed = m_frame->GetFoil("old");
    {
        RenameAnswers rename({qMakePair(QString("other"), true)});
        m_frame->RenameFoil(renamed);
        QCOMPARE(rename.shown, 1);
    }
    QCOMPARE(foilNames(m_frame), QStringList({"other"}));
    // The renamed object itself survives and "other" is removed, so the pointer obtained before
    // the call stays usable below.
    QCOMPARE(m_frame->project.foils()[0], renamed);
    QCOMPARE(polarKeys(m_frame), QStringList({"other/mine"}));
    QCOMPARE(m_frame->project.opps().size(), 1);
    QCOMPARE(m_frame->project.opps()[0]->polarName, QString("mine"));

    // The same name again changes nothing, the saved state included.
    m_frame->SetSaveState(true);
    {
        RenameAnswers rename({qMakePair(QString("other"), true)});
        m_frame->RenameFoil(renamed);
    }
    QVERIFY(m_frame->saved);
    QCOMPARE(foilNames(m_frame), QStringList({"other"}));

    // Renaming re-sorts without regard to case.
    m_frame->AddFoil(makeFoil("B"));
    {
        // AddFoil would sort "B" before "a" by character code; after the rename "a" comes first.
        RenameAnswers rename({qMakePair(QString("a"), false)});
        m_frame->RenameFoil(renamed);
    }
    QCOMPARE(foilNames(m_frame), QStringList({"a", "B"}));
}

void TestStore::duplicateFoil()
{
    m_frame->AddFoil(makeFoil("A"));
    MainFrame::self()->SetCurFoil(m_frame->project.foils()[0]);
    {
        // OnDuplicateFoil asks for a name through the same dialog, so the answer must be waiting
        // before the call.
        RenameAnswers rename({qMakePair(QString("A copy"), false)});
        m_frame->OnDuplicateFoil();
    }
    QCOMPARE(foilNames(m_frame), QStringList({"A", "A copy"}));
    QCOMPARE(MainFrame::self()->CurFoil()->name, QString("A copy"));
    QCOMPARE(MainFrame::self()->CurFoil()->nb, m_frame->project.foils()[0]->nb);

    // Cancelled: nothing stored, and no current foil.
    {
        RenameAnswers rename({qMakePair(QString(), false)});
        m_frame->OnDuplicateFoil();
    }
    QCOMPARE(m_frame->project.foils().size(), 2);
    // The copy stored above was current until now, so the null comes from the cancelled call.
    QVERIFY(!MainFrame::self()->CurFoil());
}

// Supplies main() with the application object that the frame and its dialogs need before
// initTestCase() runs.
QTEST_MAIN(TestStore)
#include "test_store.moc"
