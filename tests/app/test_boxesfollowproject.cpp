// The window's selection boxes follow store operations made on the project directly, without
// any window command: insertions, renamings and deletions, the current object among them.

#include "ModalDriver.h"
#include "VentrixBoxes.h"

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// The caller gets a new heap object and passes it on to the project; no test deletes it. The name
// is assigned after the built-in symmetric shape is loaded, so the name given here is the one that
// stands.
Foil *makeFoil(const QString &name)
{
    auto *foil = new Foil;
    foil->SetBuiltInSymmetricFoil();
    foil->name = name;
    return foil;
}

// A polar is tied to its foil by name only, so the text given here has to match the name of a
// stored foil exactly.
Polar *makePolar(const QString &foil, const QString &name)
{
    auto *polar = new Polar;
    polar->foilName = foil;
    polar->polarName = name;
    polar->reynolds = 100000.0;
    return polar;
}

// The point carries the names of its foil and polar instead of pointers to them. Its Reynolds
// number is the same 100000 that makePolar writes, so a point and the polar it names agree.
OpPoint *makeOpp(const QString &foil, const QString &polar, double alpha)
{
    auto *opp = new OpPoint;
    opp->foilName = foil;
    opp->polarName = polar;
    opp->alpha = alpha;
    opp->reynolds = 100000.0;
    return opp;
}

Wing *makeWing(const QString &name)
{
    auto *wing = new Wing;
    wing->name = name;
    while (wing->SectionCount() > 0) wing->RemoveSection(wing->SectionCount() - 1);
    // The loop above has stripped whatever sections a new Wing starts with, so the wing ends up
    // with exactly the two appended here, whatever the constructor does.
    wing->AppendSectionValues(0.2, 0.0, 0.0, 0.0, 0.0, 5, 5, CosineSpacing, UniformSpacing, "", "");
    wing->AppendSectionValues(0.1, 0.0, 1.0, 0.0, 0.0, 5, 5, CosineSpacing, UniformSpacing, "", "");
    // Computed last, once both sections are in place, because the result depends on them.
    wing->ComputeGeometry();
    return wing;
}
// A fixed-speed point of a wing at 10 m/s.
WOpp *makeWOpp(const QString &wing, const QString &polar, double alpha)
{
    auto *opp = new WOpp;
    opp->WingName = wing;
    opp->PolarName = polar;
    // The same type as the wing polars the tests store, so a point and the polar it names agree on
    // it.
    opp->PolarType = WPolar::FixedSpeed;
    opp->Alpha = alpha;
    opp->QInf = 10.0;
    return opp;
}

using Command = std::function<void(MainFrame *)>;

// One answer to each window the command opens: "Yes", "No" or "Cancel" to a question, "name=X"
// to type X into the name dialog and press OK, "name-cancel" to close it.
QList<ModalDriver::Step> stepsOf(const QStringList &answers)
{
    // The steps keep the order of the answers, so a test has to list them in the order in which
    // the command opens its windows.
    QList<ModalDriver::Step> steps;
    for (const QString &a : answers) {
        // The first five characters are the "name=" marker, so "name=A2" types "A2". "name-cancel"
        // lacks the equals sign, fails this test and is caught by the next branch; any other text
        // is taken as the label of the button to press.
        if (a.startsWith("name=")) steps << ModalDriver::rename(a.mid(5), "OK");
        else if (a == "name-cancel") steps << ModalDriver::press("Cancel");
        else steps << ModalDriver::press(a);
    }
    return steps;
}
} // namespace

// Lets the data tables hold a Command in a column and QFETCH read it back. The macro specialises a
// Qt template, so it has to stand outside the unnamed namespace, at global scope.
Q_DECLARE_METATYPE(Command)

class TestBoxesFollowProject : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    // One window serves all the tests, so what one test leaves in its project is there when the
    // next one starts. Qt Test runs the slots in the order of their declaration.
    MainFrame *m_frame = nullptr;

private slots:
    // The settings path is redirected before the first call to MainFrame::self(), because
    // QSettings::setPath has no effect on QSettings objects that already exist. A failure in here
    // makes Qt Test skip all the test functions.
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }
    // If the setup fails before the window is fetched, the pointer is still null and the delete
    // does nothing.
    void cleanupTestCase() { delete m_frame; }

    // Works on the project as the window starts with it, without emptying it first, so it has to
    // run before tests that leave foils behind. It ends with every foil deleted again.
    void foilBoxes()
    {
        Project &project = m_frame->project;
        QXDirect *xd = m_frame->pXDirect;

        // The first foil stored becomes the current one; the next ones join the box.
        project.AddFoil(makeFoil("A"));
        project.AddFoil(makeFoil("B"));
        QCOMPARE(entries(m_frame->foilCombo), QStringList({"A", "B"}));
        QCOMPARE(m_frame->foilCombo->currentText(), QString("A"));
        QVERIFY(MainFrame::self()->CurFoil() && MainFrame::self()->CurFoil()->name == "A");

        project.AddPolar(makePolar("A", "P1"));
        // Q1 belongs to B while A is current, so it is stored but must not show up in the polar
        // box.
        project.AddPolar(makePolar("B", "Q1"));
        QCOMPARE(entries(m_frame->polarCombo), QStringList({"P1"}));
        // Makes the first row current explicitly; the point checks below need P1 to be the current
        // polar.
        m_frame->OnSelChangePolar(0);
        QVERIFY(xd->CurPolar() && xd->CurPolar()->polarName == "P1");

        QVERIFY(project.InsertOpPoint(makeOpp("A", "P1", 2.0)));
        QVERIFY(project.InsertOpPoint(makeOpp("A", "P1", 1.0)));
        // The texts are padded to eight characters, four spaces before "2.00", and the comparison
        // includes the padding.
        QCOMPARE(entries(m_frame->oppCombo), QStringList({"    2.00", "    1.00"}));
        QVERIFY(m_frame->oppCombo->isEnabled());

        // Renamed objects keep their place as the current ones.
        project.RenamePolar(xd->CurPolar(), "P2", false);
        QCOMPARE(entries(m_frame->polarCombo), QStringList({"P2"}));
        // Points name their polar by text, so both would drop out of the box if the renaming did
        // not carry over to them.
        QCOMPARE(m_frame->oppCombo->count(), 2);
        project.RenameFoil(MainFrame::self()->CurFoil(), "C", false);
        // The foil box is in name order: A stood before B, and as C it comes after it. The current
        // foil therefore changes its row, which is why the next check goes by text and not by
        // index.
        QCOMPARE(entries(m_frame->foilCombo), QStringList({"B", "C"}));
        QCOMPARE(m_frame->foilCombo->currentText(), QString("C"));
        QCOMPARE(entries(m_frame->polarCombo), QStringList({"P2"}));

        // Deleting the current point, polar and foil leaves no current object behind.
        OpPoint *opp = project.opps().first();
        // The first stored point is the one at 2 degrees, so after the deletion only the entry for
        // 1 degree may remain.
        xd->SetCurOpp(opp);
        project.DeleteOpp(opp);
        QCOMPARE(entries(m_frame->oppCombo), QStringList({"    1.00"}));
        // Either outcome is accepted, another stored point or none. What must not happen is that
        // the selection still holds the deleted point; contains() only compares pointers, so a
        // stale one is detected without being read.
        QVERIFY(project.opps().contains(xd->CurOpp()) || !xd->CurOpp());

        // The point at 1 degree is still stored under this polar, so the empty point box below
        // shows that the points disappear along with their polar.
        project.DeletePolar(xd->CurPolar());
        QVERIFY(!xd->CurPolar());
        QCOMPARE(m_frame->polarCombo->count(), 0);
        QVERIFY(!m_frame->polarCombo->isEnabled());
        QCOMPARE(m_frame->oppCombo->count(), 0);

        // With another foil left, the deletion moves on to it: B becomes current and its own polar
        // Q1, hidden until now, fills the polar box.
        project.DeleteFoil(MainFrame::self()->CurFoil());
        QCOMPARE(entries(m_frame->foilCombo), QStringList({"B"}));
        QVERIFY(MainFrame::self()->CurFoil() && MainFrame::self()->CurFoil()->name == "B");
        QCOMPARE(entries(m_frame->polarCombo), QStringList({"Q1"}));

        // This was the last foil, so there is nothing to move on to: the box is empty and
        // disabled, and the current foil is null.
        project.DeleteFoil(MainFrame::self()->CurFoil());
        QCOMPARE(m_frame->foilCombo->count(), 0);
        QVERIFY(!m_frame->foilCombo->isEnabled());
        QVERIFY(!MainFrame::self()->CurFoil());
    }

    void wingBoxes()
    {
        Project &project = m_frame->project;
        QVentrix *v = m_frame->pVentrix;
        m_frame->OnVentrix();

        project.InsertWing(makeWing("alpha"));
        project.InsertWing(makeWing("beta"));
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"alpha", "beta"}));
        chooseEntry(m_frame, m_frame->ufoCombo, "alpha");
        QCOMPARE(v->CurrentUFOName(), QString("alpha"));

        auto *polar = new WPolar;
        polar->ufoName = "alpha";
        polar->polarName = "T1";
        polar->polarType = WPolar::FixedSpeed;
        project.InsertWPolar(polar);
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"T1"}));
        chooseEntry(m_frame, m_frame->wpolarCombo, "T1");
        // Compares pointers, so it holds only if the project keeps the very object that was
        // inserted and not a copy of it.
        QCOMPARE(v->selection().wpolar(), polar);

        for (double alpha : {3.0, 1.5}) project.InsertWOpp(makeWOpp("alpha", "T1", alpha));
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"    3.00", "    1.50"}));

        // The renamed wing stays current with its polar and points.
        project.RenameWing(v->selection().wing(), "gamma");
        // In name order gamma comes after beta, whereas alpha came before it, so the current wing
        // moves from the first row to the second.
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"beta", "gamma"}));
        QCOMPARE(m_frame->ufoCombo->currentText(), QString("gamma"));
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"T1"}));
        QCOMPARE(m_frame->woppCombo->count(), 2);

        chooseEntry(m_frame, m_frame->woppCombo, "    3.00");
        QVERIFY(v->selection().wopp());
        project.DeleteWOpp(v->selection().wopp());
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"    1.50"}));
        QVERIFY(!v->selection().wopp() || project.wopps().contains(v->selection().wopp()));

        // The point at 1.5 degrees still belongs to this polar, so both boxes have to become
        // empty.
        project.DeleteWPolar(v->selection().wpolar());
        QVERIFY(!v->selection().wpolar());
        QCOMPARE(m_frame->wpolarCombo->count(), 0);
        QCOMPARE(m_frame->woppCombo->count(), 0);

        // Unlike the foils, the remaining wing is not made current: beta is listed, but the
        // selection holds no wing.
        project.DeleteWing(v->selection().wing());
        QVERIFY(!v->selection().wing());
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"beta"}));
        QCOMPARE(m_frame->wpolarCombo->count(), 0);
    }

    // A module that makes another object current (a command, an animation step) only writes the
    // shared selection: each box shows the entry of its object without being refilled, and an
    // object the box does not list leaves it as it is.
    void boxesFollowTheSelection()
    {
        // Starts from an empty project, so the positions used below, such as polars().at(1), count
        // only what this test inserts.
        m_frame->DeleteProject();
        m_frame->OnXDirect();
        Project &project = m_frame->project;
        QXDirect *xd = m_frame->pXDirect;
        QVentrix *v = m_frame->pVentrix;
        project.AddFoil(makeFoil("A"));
        project.AddFoil(makeFoil("B"));
        project.AddPolar(makePolar("A", "P1"));
        project.AddPolar(makePolar("A", "P2"));
        m_frame->OnSelChangePolar(0);
        QVERIFY(xd->CurPolar() && xd->CurPolar()->polarName == "P1");
        OpPoint *points[3];
        int i = 0;
        for (double alpha : {2.0, 2.125, 2.5}) {
            points[i] = makeOpp("A", "P1", alpha);
            // The increment sits inside the macro, which evaluates its argument once, so each
            // point gets its own slot: 2.0 in points[0], 2.125 in points[1], 2.5 in points[2].
            QVERIFY(project.InsertOpPoint(points[i++]));
        }
        QCOMPARE(m_frame->oppCombo->count(), 3);

        xd->SetCurOpp(points[1]); // found by its exact key, not by the text it rounds to
        QCOMPARE(m_frame->oppCombo->currentText(), QString("    2.13"));
        xd->SetCurOpp(points[2]);
        QCOMPARE(m_frame->oppCombo->currentText(), QString("    2.50"));
        // P2 is the second polar stored. It has no points, yet the point box is not refilled and
        // goes on showing 2.50 of P1, which the checks further down rely on.
        xd->SetCurPolar(project.polars().at(1));
        QCOMPARE(m_frame->polarCombo->currentText(), QString("P2"));
        m_frame->SetCurFoil(project.foils().at(1));
        QCOMPARE(m_frame->foilCombo->currentText(), QString("B"));
        // A point the box does not list (another foil's) leaves it where it was.
        OpPoint other;
        // This point lives on the stack and is never stored. Its angle equals that of a listed
        // entry, so matching by angle alone would wrongly move the box to 2.00.
        other.foilName = "B";
        other.polarName = "Q";
        other.alpha = 2.0;
        xd->SetCurOpp(&other);
        QCOMPARE(m_frame->oppCombo->currentText(), QString("    2.50"));
        // A null selection leaves the box alone too. It also keeps the window from holding the
        // address of the local point after this function returns.
        xd->SetCurOpp(nullptr);
        QCOMPARE(m_frame->oppCombo->currentText(), QString("    2.50"));

        m_frame->OnVentrix();
        project.InsertWing(makeWing("alpha"));
        project.InsertWing(makeWing("beta"));
        chooseEntry(m_frame, m_frame->ufoCombo, "alpha");
        for (const char *name : {"T1", "T2"}) {
            auto *polar = new WPolar;
            polar->ufoName = "alpha";
            polar->polarName = name;
            polar->polarType = WPolar::FixedSpeed;
            project.InsertWPolar(polar);
        }
        chooseEntry(m_frame, m_frame->wpolarCombo, "T1");
        WOpp *wopps[2];
        i = 0;
        for (double alpha : {3.0, 1.5}) {
            wopps[i] = makeWOpp("alpha", "T1", alpha);
            project.InsertWOpp(wopps[i++]);
        }
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"    3.00", "    1.50"}));
        // The second point is selected first and then the first one, so the box has to move at
        // least once whichever entry it showed before.
        v->selection().set<WOpp>(wopps[1]);
        QCOMPARE(m_frame->woppCombo->currentText(), QString("    1.50"));
        v->selection().set<WOpp>(wopps[0]);
        QCOMPARE(m_frame->woppCombo->currentText(), QString("    3.00"));
        // Once T2 is current the listed T1 points no longer belong to it, but only the polar box
        // is expected to react.
        v->selection().set<WPolar>(project.wpolars().at(1));
        QCOMPARE(m_frame->wpolarCombo->currentText(), QString("T2"));
        v->selection().set<Wing>(project.wings().at(1));
        QCOMPARE(m_frame->ufoCombo->currentText(), QString("beta"));
    }

private:
    // Foils A and B, polars P and Q of A, points at 2 and 1 degrees in P; A, P and the first
    // point current; the project saved.
    void fillFoils()
    {
        // Empties the project first, so each row of the data table starts from the same state,
        // whatever the row before it did.
        m_frame->DeleteProject();
        m_frame->OnXDirect();
        Project &project = m_frame->project;
        project.AddFoil(makeFoil("A"));
        project.AddFoil(makeFoil("B"));
        project.AddPolar(makePolar("A", "P"));
        project.AddPolar(makePolar("A", "Q"));
        QVERIFY(project.InsertOpPoint(makeOpp("A", "P", 2.0)));
        QVERIFY(project.InsertOpPoint(makeOpp("A", "P", 1.0)));
        m_frame->foilCombo->setCurrentIndex(0);
        // QComboBox::setCurrentIndex does not emit activated(), the signal of a user's choice, so
        // the handler is called directly. The foil comes before the polar because the polar box
        // lists the polars of the current foil.
        m_frame->OnSelChangeFoil(0);
        m_frame->polarCombo->setCurrentIndex(0);
        m_frame->OnSelChangePolar(0);
        // Choosing the polar is expected to make its first point current, which the point commands
        // then act on. A failed check in this helper returns only from the helper; the calling
        // test goes on.
        QCOMPARE(m_frame->pXDirect->CurOpp(), project.opps().first());
        // Done last, because the insertions above are changes themselves. From here on, an unsaved
        // state can only come from the command under test.
        m_frame->SetSaveState(true);
    }

private slots:
    void foilCommands_data()
    {
        // The values of each row below must follow the order and the exact types of these columns.
        QTest::addColumn<Command>("command");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("foils");
        QTest::addColumn<QString>("foil");
        QTest::addColumn<QStringList>("polars");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<bool>("saved");

        // Declared as Command and not auto, since a bare lambda has a type of its own that would
        // not match the column.
        const Command duplicate = [](MainFrame *f) { f->OnDuplicateFoil(); };
        const Command deletePoint = [](MainFrame *f) { f->pXDirect->OnDelCurOpp(); };
        const Command deletePolar = [](MainFrame *f) { f->pXDirect->OnDeleteCurPolar(); };
        const Command renamePolar = [](MainFrame *f) { f->pXDirect->OnRenamePolar(); };
        const QStringList both{"A", "B"}, polars{"P", "Q"}, points{"    2.00", "    1.00"};

        // The copy takes A's name: the name question comes first.
        QTest::newRow("duplicate foil, named") << duplicate << QStringList{"name=A2"} << QStringList{"A", "A2", "B"}
                                               << "A2" << QStringList{} << QStringList{} << false;
        QTest::newRow("duplicate foil, name refused") << duplicate << QStringList{"name-cancel"} << both << "A"
                                                      << polars << points << true;
        QTest::newRow("delete point") << deletePoint << QStringList{"Yes"} << both << "A" << polars
                                      << QStringList{"    1.00"} << false;
        QTest::newRow("delete point, declined") << deletePoint << QStringList{"No"} << both << "A" << polars << points
                                                << true;
        QTest::newRow("delete polar") << deletePolar << QStringList{"Yes"} << both << "A" << QStringList{"Q"}
                                      << QStringList{} << false;
        // Declining still counts as a change.
        QTest::newRow("delete polar, declined") << deletePolar << QStringList{"No"} << both << "A" << polars << points
                                                << false;
        // R takes P's place before Q: polars keep their position when renamed, while renamed foils
        // are sorted in again.
        QTest::newRow("rename polar") << renamePolar << QStringList{"name=R"} << both << "A" << QStringList{"R", "Q"}
                                      << points << false;
        QTest::newRow("rename polar, cancelled") << renamePolar << QStringList{"name-cancel"} << both << "A" << polars
                                                 << points << true;
    }

    // After each command, its cancel and a refused store, the boxes show what the project holds
    // and the current objects, and the save state says whether anything changed.
    void foilCommands()
    {
        QFETCH(Command, command);
        QFETCH(QStringList, answers);
        fillFoils();
        {
            // The driver has to exist before the command runs, because a modal window blocks
            // inside the command until it is answered. The braces end its life before the boxes
            // are examined.
            ModalDriver driver(stepsOf(answers));
            command(m_frame);
            // Catches a command that opened fewer windows than the row foresees; the loop after it
            // catches a window that was not foreseen and prints its text.
            QCOMPARE(driver.unanswered(), 0);
            for (const QString &seen : driver.seen) QVERIFY2(!seen.startsWith("unexpected:"), qPrintable(seen));
        }
        QTEST(entries(m_frame->foilCombo), "foils");
        QTEST(m_frame->foilCombo->currentText(), "foil");
        QTEST(entries(m_frame->polarCombo), "polars");
        QTEST(entries(m_frame->oppCombo), "points");
        QTEST(m_frame->saved, "saved");
        // The project name carries a trailing asterisk exactly while there are unsaved changes.
        QCOMPARE(m_frame->projectName.endsWith('*'), !m_frame->saved);
        QVERIFY(!m_frame->CurFoil() || m_frame->foilCombo->currentText() == m_frame->CurFoil()->name);
    }

    void wingCommands_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("ufos");
        QTest::addColumn<QString>("ufo");
        QTest::addColumn<QStringList>("polars");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<bool>("saved");

        const Command rename = [](MainFrame *f) { f->pVentrix->OnRenameCurUFO(); };
        const Command deletePolar = [](MainFrame *f) { f->pVentrix->OnDeleteCurWPolar(); };
        const Command deletePoint = [](MainFrame *f) { f->pVentrix->OnDeleteCurWOpp(); };
        const QStringList both{"alpha", "beta"}, polars{"T1"}, points{"    3.00", "    1.50"};

        // The renamed wing moves behind beta and stays current, with its polar and both points
        // still listed.
        QTest::newRow("rename wing") << rename << QStringList{"name=gamma"} << QStringList{"beta", "gamma"} << "gamma"
                                     << polars << points << false;
        QTest::newRow("rename wing, cancelled") << rename << QStringList{"name-cancel"} << both << "alpha" << polars
                                                << points << true;
        QTest::newRow("delete wing polar") << deletePolar << QStringList{"Yes"} << both << "alpha" << QStringList{}
                                           << QStringList{} << false;
        // Here declining leaves the project saved, unlike the same answer for a foil polar in
        // foilCommands_data.
        QTest::newRow("delete wing polar, declined") << deletePolar << QStringList{"No"} << both << "alpha" << polars
                                                     << points << true;
        // The empty list of answers states that this command opens no window at all, whereas
        // deleting a foil's point asks first.
        QTest::newRow("delete wing point") << deletePoint << QStringList{} << both << "alpha" << polars
                                           << QStringList{"    1.50"} << false;
    }

    void wingCommands()
    {
        QFETCH(Command, command);
        QFETCH(QStringList, answers);
        m_frame->DeleteProject();
        m_frame->OnVentrix();
        Project &project = m_frame->project;
        QVentrix *v = m_frame->pVentrix;
        project.InsertWing(makeWing("alpha"));
        project.InsertWing(makeWing("beta"));
        auto *polar = new WPolar;
        polar->ufoName = "alpha";
        polar->polarName = "T1";
        polar->polarType = WPolar::FixedSpeed;
        project.InsertWPolar(polar);
        for (double alpha : {3.0, 1.5}) project.InsertWOpp(makeWOpp("alpha", "T1", alpha));
        // Chosen from the outside in, since the polar box depends on the current wing and the
        // point box on the current polar.
        chooseEntry(m_frame, m_frame->ufoCombo, "alpha");
        chooseEntry(m_frame, m_frame->wpolarCombo, "T1");
        chooseEntry(m_frame, m_frame->woppCombo, "    3.00");
        // The pointer is tested first, so a missing point fails the check instead of being
        // dereferenced.
        QVERIFY(v->selection().wopp() && v->selection().wopp()->Alpha == 3.0);
        // As in fillFoils, set after the whole setup so that only the command can change it.
        m_frame->SetSaveState(true);
        {
            ModalDriver driver(stepsOf(answers));
            command(m_frame);
            QCOMPARE(driver.unanswered(), 0);
            for (const QString &seen : driver.seen) QVERIFY2(!seen.startsWith("unexpected:"), qPrintable(seen));
        }
        QTEST(entries(m_frame->ufoCombo), "ufos");
        QTEST(m_frame->ufoCombo->currentText(), "ufo");
        // The box alone could show the right text while the module still holds another wing, so
        // the two are compared with each other.
        QCOMPARE(v->CurrentUFOName(), m_frame->ufoCombo->currentText());
        QTEST(entries(m_frame->wpolarCombo), "polars");
        QTEST(entries(m_frame->woppCombo), "points");
        QTEST(m_frame->saved, "saved");
    }

    // The window's deletion leaves the choice of the next foil to its caller; without a command
    // around it the boxes still drop the deleted foil once control is back in the event loop.
    void foilDeletionOutsideACommand()
    {
        fillFoils();
        Foil *next = m_frame->DeleteFoil(m_frame->CurFoil(), false);
        // A null result is turned into an empty name, so the comparison fails with a readable
        // message instead of crashing.
        QCOMPARE(next ? next->name : QString(), QString("B"));
        QVERIFY(!m_frame->saved);
        m_frame->SetCurFoil(next);
        // Repeats the comparison while running the event loop, until it holds or the timeout ends.
        // The refill arrives through that loop, so a plain comparison here could come too early;
        // the checks after it can then be immediate.
        QTRY_COMPARE(entries(m_frame->foilCombo), QStringList({"B"}));
        QCOMPARE(m_frame->foilCombo->currentText(), QString("B"));
        // B has neither polars nor points, so anything left in these boxes would belong to the
        // deleted foil A.
        QCOMPARE(m_frame->polarCombo->count(), 0);
        QCOMPARE(m_frame->oppCombo->count(), 0);
    }
};

// Supplies a main() that creates the application object the widgets need. The include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBoxesFollowProject)
#include "test_boxesfollowproject.moc"
