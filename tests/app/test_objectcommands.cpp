// The wing and plane module's object commands on the real window: edits that ask before they
// erase results, "Save as new", deletion of the current object, duplication, and the menus'
// check and enabled states, with objects made here.

#include "AppTestHelpers.h"
#include "project/ProjectFixture.h"
#include "widgets/ModalHelper.h"

#include "app/MainFrame.h"
#include "app/TwoDWidget.h"
#include "editors/GL3dWingDlg.h"
#include "editors/PlaneDlg.h"
#include "editors/WingScaleDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "view3d/GLLightDlg.h"
#include "widgets/ModDlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

#include "../planemodule/VentrixEdits.h"

namespace {

// Runs the wing and plane module's commands on one real window and checks the project, the
// selection, the menus and the settings afterwards. A modal dialog holds up the command that opens
// it, so a test arms a callback with onNextModal first and triggers the command second; a callback
// that expects a further dialog arms the next one before it closes its own. init() clears the
// module's selection and rebuilds the project before each test, and select() then makes one object
// current. Several tests return to the 3-D view at their end, since window and module are shared.
Wing *makeWing(const QString &name, double span, double chord)
{
    auto *w = new Wing;
    w->name = name;
    w->sections[0]->chord = chord;
    w->sections[1]->chord = 0.6 * chord;
    // The span is the full one, so the tip section sits at half of it. makeWing("Glider", 2.0,
    // 0.2) gives a root chord of 0.2, a tip chord of 0.12 and a tip at y = 1.0.
    w->sections[1]->yPosition = span / 2;
    // The sections were written directly, so the values derived from them have to be brought up to
    // date here, the geometry before the inertia.
    w->ComputeGeometry();
    w->ComputeInertia({});
    return w;
}

// Returns a polar the caller has to store in a project or delete.
WPolar *makePolar(const QString &ufo, const QString &name, int points)
{
    auto *p = new WPolar;
    p->ufoName = ufo;
    p->polarName = name;
    // Each variable's list gets the same length, as one point is one entry in all of them. Point i
    // holds the value i throughout: with three points each list reads 0, 1, 2.
    for (int i = 0; i < points; ++i)
        for (int v = 0; v < WPolar::VariableCount; ++v) p->GetVariable(v).append(double(i));
    return p;
}

// What the modification question did, if it came.
struct Question
{
    // Stays false if no modification question appears, which is what editWithoutResultsAsksNothing
    // checks.
    bool asked = false;
    QString text;
};

// The wing editor's answer: the working copy's root chord changes, then the editor is left with
// OK; answer then meets the modification question (0 Cancel, 1 OK, 20 Save as new), and newName
// the name dialog that Save as new opens.
std::shared_ptr<Question> editWing(MainFrame *frame, double rootChord, int answer, const QString &newName = QString())
{
    // The callbacks run after this function has returned, so they share ownership of the answer
    // and capture everything else by value; a reference to a parameter would dangle by then.
    auto question = std::make_shared<Question>();
    onNextModal(
        [=](QWidget *modal) {
            auto *dlg = qobject_cast<GL3dWingDlg *>(modal);
            if (!dlg) return;
            dlg->m_pWing->sections[0]->chord = rootChord;
            dlg->m_pWing->ComputeGeometry();
            // The chord was written past the editor's controls, so the change flag is set by hand.
            dlg->m_bChanged = true;
            // Must be armed before accept() below: the question comes up before OnEditUFO returns
            // to the test, which leaves no later moment to prepare for it.
            onNextModal(
                [=](QWidget *inner) {
                    auto *mod = qobject_cast<ModDlg *>(inner);
                    if (!mod) return;
                    question->asked = true;
                    question->text = mod->question;
                    // Three ways out: 0 rejects, SaveAsNew goes on to the name dialog, and other
                    // values such as 1 accept. The name dialog's callback is again armed before
                    // the call that opens the dialog.
                    if (answer == 0) mod->reject();
                    else if (answer == ModDlg::SaveAsNew) {
                        onNextModal(
                            [=](QWidget *rename) {
                                if (auto *edit = rename->findChild<QLineEdit *>()) edit->setText(newName);
                                // The button is found by its caption, so the callback does not
                                // depend on the class of the name dialog.
                                for (QPushButton *b : rename->findChildren<QPushButton *>())
                                    if (b->text() == "OK") b->click();
                            },
                            inner, 2000);
                        mod->OnSaveAsNew();
                    } else mod->accept();
                },
                dlg, 600);
            dlg->accept();
        },
        frame);
    // Still blank at this point. The fields are worth reading only after the command that opens
    // the editor has returned.
    return question;
}

} // namespace

class TestObjectCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void editWithoutResultsAsksNothing();
    void editSaveAsNewKeepsTheWing();
    void editOkErasesResults();
    void editCancelChangesNothing();
    void planeEditWithResultsAsks();
    void deletePlaneKeepsBody_data();
    void deletePlaneKeepsBody();
    void deleteLastObjects();
    void duplicateOpensTheEditor();
    void scalePlaneMakesACopy();
    void windowKeys_data();
    void windowKeys();
    void f4FromAFocusedBox();
    void escapeAndReturn();
    void viewStates_data();
    void viewStates();
    void settingsAfterRestart();

private:
    // Takes the settings file too: initTestCase points the INI settings here, and
    // settingsAfterRestart looks for the file here.
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QVentrix *m_module = nullptr;
    // The selection changes first, because the combo box and the controps are brought into line
    // with it afterwards. An empty name leaves the choice of object to the module, as
    // deleteLastObjects does.
    void select(const QString &name)
    {
        m_module->SelectUFO(name);
        m_frame->UpdateUFOCombo();
        m_module->UpdateControls();
    }
    // Gives the first polar stored under that name, or null. One is enough because init() makes at
    // most one per object, and the deletion and scaling tests use the null to show that there is
    // none.
    WPolar *polarOf(const QString &ufo)
    {
        for (WPolar *p : m_frame->project.wpolars())
            if (p->ufoName == ufo) return p;
        return nullptr;
    }
};

void TestObjectCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Comes before MainFrame::self(), so the window's settings go to the temporary directory from
    // the start.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    m_frame = MainFrame::self();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_frame->OnVentrix();
    m_module = m_frame->pVentrix;
}

// Every test starts from the same project: a wing with results, a wing without, and a plane
// with a body and results.
void TestObjectCommands::init()
{
    // The module's selection is emptied before Clear() removes the objects it refers to; the other
    // way round, it would still hold pointers to objects of the previous test.
    m_module->selection().set<Plane>(nullptr);
    m_module->selection().set<Wing>(nullptr);
    m_module->ForgetCurrentObject();
    m_module->selection().set<WPolar>(nullptr);
    m_module->selection().set<WOpp>(nullptr);
    m_module->selection().set<PlaneOpp>(nullptr);
    m_frame->project.Clear();
    ProjectFixture::wings(m_frame->project).append(makeWing("Glider", 2.0, 0.2));
    ProjectFixture::wings(m_frame->project).append(makeWing("Plain", 1.0, 0.1));
    // Glider gets an operating point and a polar of three points, Trainer a plane point and a
    // polar of two. Plain gets neither, so it is the wing that can be edited without a question.
    // Results are tied to their object by name alone.
    auto *opp = new WOpp;
    opp->WingName = "Glider";
    opp->PolarName = "T1";
    ProjectFixture::wopps(m_frame->project).append(opp);
    ProjectFixture::wpolars(m_frame->project).append(makePolar("Glider", "T1", 3));
    ProjectFixture::wpolars(m_frame->project).append(makePolar("Trainer", "T2", 2));
    auto *body = new Body;
    body->name = "Pod";
    ProjectFixture::bodies(m_frame->project).append(body);
    auto *plane = new Plane;
    plane->PlaneName = "Trainer";
    // The temporary unique_ptr lives until the end of the statement, so CopyFrom reads a live wing
    // and the helper's allocation is freed right afterwards.
    plane->MainWing.CopyFrom(*std::unique_ptr<Wing>(makeWing("Main", 1.6, 0.2)));
    plane->SetBody(body);
    plane->HasBody = true;
    plane->ComputeInertia(m_frame->project.FoilFinder());
    ProjectFixture::planes(m_frame->project).append(plane);
    auto *popp = new PlaneOpp;
    popp->PlaneName = "Trainer";
    popp->PolarName = "T2";
    ProjectFixture::popps(m_frame->project).append(popp);
}

void TestObjectCommands::editWithoutResultsAsksNothing()
{
    select("Plain");
    Wing *wing = m_module->selection().wing();
    // Starts from a saved project, so the unsaved mark checked at the end must come from this
    // edit.
    m_frame->SetSaveState(true);
    QList<ProjectChange> changes;
    // Bounds the life of the connection. It is declared after the list and so destroyed before it,
    // which disconnects the lambda before its reference to the list goes stale.
    QObject context;
    connect(&m_frame->project, &Project::Changed, &context, [&changes](const ProjectChange &c) { changes << c; });
    auto question = editWing(m_frame, 0.15, 1);
    m_module->OnEditUFO();
    QTest::qWait(700); // the watcher for a question gives up
    QVERIFY(!question->asked);
    // The same object as before the edit: the new shape was put into the wing already in the
    // project, not into a replacement.
    QCOMPARE(m_module->selection().wing(), wing);
    QCOMPARE(m_module->selection().wing()->name, QString("Plain"));
    QCOMPARE(m_module->selection().wing()->sections[0]->chord, 0.15);
    // The new shape reaches the wing through the project, which names it; the window marks the
    // project unsaved from that report alone.
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.first(), (ProjectChange{ProjectChange::Wings, ProjectChange::Edited}));
    // The report carries the address of the project's wing, not that of the editor's working copy.
    QCOMPARE(changes.first().object, static_cast<const void *>(wing));
    QVERIFY(!m_frame->saved);
}

void TestObjectCommands::editSaveAsNewKeepsTheWing()
{
    select("Glider");
    Wing *old = m_module->selection().wing();
    auto question = editWing(m_frame, 0.3, ModDlg::SaveAsNew, "Glider B");
    m_module->OnEditUFO();
    QVERIFY(question->asked);
    QCOMPARE(question->text, QString("The modification will erase all results associated to this Wing.\nContinue ?"));
    // The two wings from init() plus the new one.
    QCOMPARE(m_frame->project.wings().size(), 3);
    QVERIFY(m_frame->project.wings().contains(old));
    // The old wing still has the 0.2 it was made with; the 0.3 went only to the new wing.
    QCOMPARE(old->sections[0]->chord, 0.2);
    QCOMPARE(polarOf("Glider")->PointCount(), 3);
    QCOMPARE(m_frame->project.wopps().size(), 1);
    QCOMPARE(m_module->selection().wing()->name, QString("Glider B"));
    QCOMPARE(m_module->selection().wing()->sections[0]->chord, 0.3);
}

void TestObjectCommands::editOkErasesResults()
{
    select("Glider");
    auto question = editWing(m_frame, 0.3, 1);
    m_module->OnEditUFO();
    QVERIFY(question->asked);
    QCOMPARE(m_frame->project.wings().size(), 2);
    QCOMPARE(m_module->selection().wing()->sections[0]->chord, 0.3);
    // The polar stays, empty, its reference values those of the edited wing.
    WPolar *polar = polarOf("Glider");
    QVERIFY(polar);
    QCOMPARE(polar->PointCount(), 0);
    // The reference chord follows the edit. A value kept from before would belong to the root
    // chord of 0.2.
    QCOMPARE(polar->refChord, m_module->selection().wing()->MAC);
    // The polar may refer to the planform or to the projected area, so either one passes, within
    // rounding.
    QVERIFY(std::fabs(polar->refArea - m_module->selection().wing()->planformArea) < 1e-12
            || std::fabs(polar->refArea - m_module->selection().wing()->projectedArea) < 1e-12);
    QVERIFY(m_frame->project.wopps().isEmpty());
}

void TestObjectCommands::editCancelChangesNothing()
{
    select("Glider");
    // Answer 0 rejects the question after the editor itself was left with OK, so the changed
    // working copy must not reach the project.
    auto question = editWing(m_frame, 0.3, 0);
    m_module->OnEditUFO();
    QVERIFY(question->asked);
    QCOMPARE(m_module->selection().wing()->sections[0]->chord, 0.2);
    QCOMPARE(polarOf("Glider")->PointCount(), 3);
    QCOMPARE(m_frame->project.wopps().size(), 1);
}

void TestObjectCommands::planeEditWithResultsAsks()
{
    select("Trainer");
    QVERIFY(m_module->selection().plane());
    auto question = std::make_shared<Question>();
    // The same two-stage pattern as editWing, on the plane editor: its working copy gets a new
    // root chord for the main wing, and the watcher for the question is armed before accept().
    onNextModal(
        [=](QWidget *modal) {
            auto *dlg = qobject_cast<PlaneDlg *>(modal);
            if (!dlg) return;
            dlg->m_pPlane->MainWing.sections[0]->chord = 0.25;
            dlg->m_pPlane->MainWing.ComputeGeometry();
            dlg->m_bChanged = true;
            onNextModal(
                [=](QWidget *inner) {
                    if (auto *mod = qobject_cast<ModDlg *>(inner)) {
                        question->asked = true;
                        question->text = mod->question;
                        mod->accept();
                    }
                },
                dlg, 600);
            dlg->accept();
        },
        m_frame);
    m_module->OnEditUFO();
    QVERIFY(question->asked);
    QCOMPARE(question->text, QString("The modification will erase all results associated to this Plane.\nContinue ?"));
    QCOMPARE(m_module->selection().plane()->MainWing.sections[0]->chord, 0.25);
    QCOMPARE(polarOf("Trainer")->PointCount(), 0);
    // For a plane the reference chord comes from its main wing.
    QCOMPARE(polarOf("Trainer")->refChord, m_module->selection().plane()->MainWing.MAC);
    QVERIFY(m_frame->project.popps().isEmpty());
}

void TestObjectCommands::deletePlaneKeepsBody_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
}
// No and Cancel have to behave alike: plane, polar and point all stay. The body outlives the plane
// whichever button is pressed.
void TestObjectCommands::deletePlaneKeepsBody()
{
    QFETCH(int, button);
    QFETCH(bool, deleted);
    select("Trainer");
    // Taken before the deletion, since afterwards another object is current.
    Body *body = m_module->CurrentBody();
    QVERIFY(body);
    bool noDefault = false;
    auto answer = std::make_shared<MessageBoxAnswer>();
    // References to locals are fine here, because trigger() below returns only once the box has
    // been answered, while these locals still exist.
    onNextModal(
        [&, answer](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) return;
            answer->seen = true;
            answer->title = box->windowTitle();
            answer->text = box->text();
            // True if the box names no default button, or one that is none of Yes, No and Cancel.
            noDefault = box->defaultButton() == nullptr
                        || (box->defaultButton() != box->button(QMessageBox::Yes)
                            && box->defaultButton() != box->button(QMessageBox::No)
                            && box->defaultButton() != box->button(QMessageBox::Cancel));
            box->button(QMessageBox::StandardButton(button))->click();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wDeleteCurUFOAct")->trigger();
    QVERIFY(answer->seen);
    QCOMPARE(answer->title, QString("Question"));
    QCOMPARE(answer->text, QString("Are you sure you want to delete the plane :\nTrainer?\n"));
    QVERIFY(noDefault);
    QCOMPARE(m_frame->project.planes().isEmpty(), deleted);
    QVERIFY(m_frame->project.bodies().contains(body));
    QCOMPARE(polarOf("Trainer") == nullptr, deleted);
    QCOMPARE(m_frame->project.popps().isEmpty(), deleted);
    // Only the Yes row has a next object to check; after No or Cancel the plane is still there.
    if (deleted) {
        // The next object by the selection rule: the first wing.
        QCOMPARE(m_module->CurrentUFOName(), QString("Glider"));
        QCOMPARE(m_frame->findChild<QMenu *>("wCurUFOMenu")->title(), QString("Current Wing"));
    }
}

void TestObjectCommands::deleteLastObjects()
{
    // Three rounds for two wings and one plane. wing() has to be set in each of them, so also in
    // the round where the plane is the current object.
    for (int i = 0; i < 3; ++i) {
        select(QString());
        QVERIFY(m_module->selection().wing());
        // Armed anew in each round, as every deletion asks its own question.
        answerNextMessageBox(QMessageBox::Yes, m_frame);
        m_module->OnDeleteCurUFO();
    }
    QVERIFY(m_frame->project.wings().isEmpty() && m_frame->project.planes().isEmpty());
    QVERIFY(!m_module->selection().wing() && !m_module->selection().plane());
    QCOMPARE(m_frame->ufoCombo->count(), 0);
    QCOMPARE(m_frame->findChild<QMenu *>("wCurUFOMenu")->title(), QString("Current Object"));
    QVERIFY(!m_frame->findChild<QMenu *>("wCurUFOMenu")->isEnabled());
}

void TestObjectCommands::duplicateOpensTheEditor()
{
    select("Plain");
    Wing *original = m_module->selection().wing();
    QString editorTitle;
    // The copy's name clashes: named here; then the editor opens on the copy, and is cancelled.
    onNextModal(
        [&](QWidget *rename) {
            if (auto *edit = rename->findChild<QLineEdit *>()) edit->setText("Plain copy");
            // Set up before OK is clicked, because the editor follows the name dialog within the
            // same command.
            onNextModal(
                [&](QWidget *editor) {
                    editorTitle = editor->windowTitle();
                    if (auto *dlg = qobject_cast<QDialog *>(editor)) dlg->reject();
                },
                rename);
            for (QPushButton *b : rename->findChildren<QPushButton *>())
                if (b->text() == "OK") b->click();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wDuplicateCurUFOAct")->trigger();
    QCOMPARE(editorTitle, QString("Wing Edition"));
    // Cancelling the editor does not take the copy back: it was stored under its new name, and two
    // wings have become three.
    QCOMPARE(m_frame->project.wings().size(), 3);
    QVERIFY(m_frame->project.wings().contains(original));
    QCOMPARE(m_module->selection().wing()->name, QString("Plain copy"));
    QCOMPARE(m_module->selection().wing()->sections[0]->chord, original->sections[0]->chord);
}

// Scaling a plane's main wing stores a scaled copy of the plane under a new name.
void TestObjectCommands::scalePlaneMakesACopy()
{
    select("Trainer");
    Plane *original = m_module->selection().plane();
    // Kept as a number, because the check below must show that the original was not scaled.
    const double span = original->MainWing.planformSpan;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<WingScaleDlg *>(modal);
            if (!dlg) return;
            // Switches span scaling on and gives the target. The main wing was made with a span of
            // 1.6, so 3.0 asks for a factor of 1.875.
            dlg->bSpan = true;
            dlg->NewSpan = 3.0;
            onNextModal(
                [](QWidget *rename) {
                    if (auto *edit = rename->findChild<QLineEdit *>()) edit->setText("Trainer 3 m");
                    for (QPushButton *b : rename->findChildren<QPushButton *>())
                        if (b->text() == "OK") b->click();
                },
                modal);
            dlg->accept();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wScaleWingAct")->trigger();
    QCOMPARE(m_frame->project.planes().size(), 2);
    QVERIFY(m_frame->project.planes().contains(original));
    QCOMPARE(original->MainWing.planformSpan, span);
    QVERIFY(m_module->selection().plane() && m_module->selection().plane() != original);
    QCOMPARE(m_module->selection().plane()->PlaneName, QString("Trainer 3 m"));
    // Compared with a tolerance, as the span is the outcome of floating-point scaling.
    QVERIFY(std::fabs(m_module->selection().plane()->MainWing.planformSpan - 3.0) < 1e-9);
    // The copy starts without results; the original keeps its own.
    QCOMPARE(polarOf("Trainer")->PointCount(), 2);
    // Polars are looked up by object name, so null means that none was copied along under the new
    // name.
    QVERIFY(!polarOf("Trainer 3 m"));
}

// Keys on the window's view: the dialogs they open, the views they show.
void TestObjectCommands::windowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("dialog"); // the title of the dialog the key opens, or empty
    QTest::addColumn<int>("view");       // the view after the key, -1 unchanged
    QTest::addColumn<int>("page");       // the window's central page after it, -1 unchecked
    const int none = 0, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("F2 renames") << int(Qt::Key_F2) << none << "Rename" << -1 << -1;
    QTest::newRow("F3 new wing") << int(Qt::Key_F3) << none << "Wing Edition" << -1 << -1;
    QTest::newRow("Shift+F3 edit") << int(Qt::Key_F3) << shift << "Wing Edition" << -1 << -1;
    QTest::newRow("F6 analysis") << int(Qt::Key_F6) << none << "Analysis Definition" << -1 << -1;
    QTest::newRow("Shift+F6 stability analysis") << int(Qt::Key_F6) << shift << "Stability Polar Definition" << -1 << -1;
    // The 3-D view is on central page 1, the graph and Cp views on page 0.
    QTest::newRow("F4 3-D view") << int(Qt::Key_F4) << none << "" << int(QVentrix::View3D) << 1;
    QTest::newRow("F5 span graphs") << int(Qt::Key_F5) << none << "" << int(QVentrix::OppView) << 0;
    QTest::newRow("F8 polars") << int(Qt::Key_F8) << none << "" << int(QVentrix::PolarView) << 0;
    // This row and the next reach the same view; the test tells them apart by the stability view,
    // root locus here and time response there.
    QTest::newRow("Shift+F8 root locus") << int(Qt::Key_F8) << shift << "" << int(QVentrix::StabilityView) << 0;
    QTest::newRow("Ctrl+F8 time response") << int(Qt::Key_F8) << ctrl << "" << int(QVentrix::StabilityView) << 0;
    QTest::newRow("F9 Cp view") << int(Qt::Key_F9) << none << "" << int(QVentrix::CpView) << 0;
}
void TestObjectCommands::windowKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, dialog);
    QFETCH(int, view);
    QFETCH(int, page);
    select("Plain");
    // A common start for all rows, from which the other views show as a change. The F4 row starts
    // where it should end, so the real switch to 3-D is left to f4FromAFocusedBox.
    showView(*m_module, QVentrix::View3D);
    m_frame->SelectCentralPage();
    const int before = m_module->CurrentView();
    QString title;
    // When no dialog is expected the watcher gets a limit of 300, and the wait of 350 after the
    // key outlasts it. A stray dialog is thus still caught by its title, and no callback with
    // references to these locals stays armed after the test.
    onNextModal(
        [&](QWidget *modal) {
            title = modal->windowTitle();
            if (auto *dlg = qobject_cast<QDialog *>(modal)) dlg->reject();
        },
        m_frame, dialog.isEmpty() ? 300 : 5000);
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    QTest::keyClick(m_frame, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (dialog.isEmpty()) QTest::qWait(350);
    QCOMPARE(title, dialog);
    QCOMPARE(m_module->CurrentView(), view < 0 ? before : view);
    if (key == Qt::Key_F8 && modifiers == Qt::ShiftModifier) QCOMPARE(m_module->CurrentStabView(), int(QVentrix::RootLocus));
    if (key == Qt::Key_F8 && modifiers == Qt::ControlModifier) QCOMPARE(m_module->CurrentStabView(), int(QVentrix::TimeResponse));
    if (page >= 0) QCOMPARE(m_frame->centralStack->currentIndex(), page);
    if (view >= 0) {
        // The View menu's entry of the view the key opened names that key.
        QStringList hints;
        // Collects the key hint, the part of the menu text after the tab, of each checked view
        // action. Exactly one may be checked: after Shift+F8 the list has to be the single entry
        // "Shift+F8".
        for (QAction *a : {m_frame->pVentrix->findChild<QAction *>("wOppViewAct"), m_frame->pVentrix->findChild<QAction *>("wPolarViewAct"), m_frame->pVentrix->findChild<QAction *>("w3DViewAct"), m_frame->pVentrix->findChild<QAction *>("wCpViewAct"),
                           m_frame->pVentrix->findChild<QAction *>("wTimeViewAct"), m_frame->pVentrix->findChild<QAction *>("wRootLocusAct")})
            if (a->isChecked()) hints << a->text().section('\t', 1);
        QCOMPARE(hints, QStringList{QKeySequence(key | modifiers).toString()});
    }
    showView(*m_module, QVentrix::View3D);
    m_frame->SelectCentralPage();
}

// F4 is the 3-D view's key even while a selection box of the tool bar has the focus: the box
// does not open its list.
void TestObjectCommands::f4FromAFocusedBox()
{
    select("Plain");
    showView(*m_module, QVentrix::OppView);
    m_frame->SelectCentralPage();
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    for (QComboBox *box : {m_frame->woppCombo, m_frame->wpolarCombo, m_frame->ufoCombo}) {
        // Set again for each box, since the F4 of the previous round left the 3-D view showing.
        showView(*m_module, QVentrix::OppView);
        box->setFocus();
        // Sent to the box itself, where Qt's combo box would by default open its list on F4. The
        // short wait that follows gives such a list time to appear.
        QTest::keyClick(box, Qt::Key_F4);
        QTest::qWait(50);
        QCOMPARE(m_module->CurrentView(), int(QVentrix::View3D));
        QVERIFY(!box->view()->isVisible());
    }
    m_frame->SelectCentralPage();
}

// Escape closes one window at a time, the light dialog first; Return first gives the Analyze
// button the focus.
void TestObjectCommands::escapeAndReturn()
{
    select("Plain");
    showView(*m_module, QVentrix::View3D);
    m_frame->SelectCentralPage();
    m_frame->scalesDock->show();
    m_frame->findChild<GLLightDlg *>("pGLLightDlg")->show();
    // The event goes straight to the module's handler, so the outcome does not depend on which
    // widget has the focus. The same event serves for both presses.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    m_module->keyPressEvent(&escape);
    QVERIFY(!m_frame->findChild<GLLightDlg *>("pGLLightDlg")->isVisible());
    QVERIFY(m_frame->scalesDock->isVisible());
    m_module->keyPressEvent(&escape);
    QVERIFY(!m_frame->scalesDock->isVisible());
    // The menu entry has to follow the dock when Escape hides it, not just when the entry itself
    // is clicked.
    QVERIFY(!m_frame->pVentrix->findChild<QAction *>("w3DScalesAct")->isChecked());

    // The button takes the focus only while a polar is current, enabled.
    select("Glider");
    // If selecting the wing did not bring a polar with it, Glider's T1 is made current by hand;
    // the controls are then updated so that the button is enabled.
    if (!m_module->selection().wpolar()) m_module->selection().set<WPolar>(polarOf("Glider"));
    m_module->UpdateControls();
    QVERIFY(m_module->findChild<QPushButton *>("analyzeButton")->isEnabled());
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    // Moves the focus away from the button first, so that finding it there later is due to Return.
    m_frame->twoDWidget->setFocus();
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    m_module->keyPressEvent(&ret);
    QVERIFY(ret.isAccepted());
    // Retries for a while, as the focus change may need the event loop to run.
    QTRY_VERIFY(m_module->findChild<QPushButton *>("analyzeButton")->hasFocus());
}

// The view items' check states and the view-dependent enabled states.
void TestObjectCommands::viewStates_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("stabView");
    QTest::addColumn<QString>("checked"); // of the view actions and buttons listed in the test
    QTest::addColumn<QString>("enabled"); // of the view-dependent items listed in the test
    // The second number is the stability view and matters only in the StabilityView rows: 0 time
    // response, 1 root locus, 2 mode.
    QTest::newRow("span graphs") << int(QVentrix::OppView) << 0 << "opp oppBtn"
                                 << "curOppOnly elliptic oppGraphs curGraph";
    QTest::newRow("polar graphs") << int(QVentrix::PolarView) << 0 << "polar polarBtn" << "polarGraphs hideAll";
    QTest::newRow("3-D view") << int(QVentrix::View3D) << 0 << "3d 3dBtn" << "";
    QTest::newRow("Cp view") << int(QVentrix::CpView) << 0 << "cp cpBtn" << "curGraph";
    QTest::newRow("time response") << int(QVentrix::StabilityView) << 0 << "time"
                                   << "polarGraphs hideAll oppGraphs curGraph";
    QTest::newRow("root locus") << int(QVentrix::StabilityView) << 1 << "rootLocus"
                                << "polarGraphs hideAll oppGraphs curGraph";
    // A mode is drawn in 3-D, so the 3-D action and button are the checked ones although the view
    // is StabilityView. The enabled items stay those of the other stability rows.
    QTest::newRow("mode in 3-D") << int(QVentrix::StabilityView) << 2 << "3d 3dBtn"
                                 << "polarGraphs hideAll oppGraphs curGraph";
}
void TestObjectCommands::viewStates()
{
    QFETCH(int, view);
    QFETCH(int, stabView);
    QFETCH(QString, checked);
    QFETCH(QString, enabled);
    select("Glider");
    showView(*m_module, view, stabView);
    m_module->UpdateControls();
    MainFrame *f = m_frame;
    const QList<QPair<QString, bool>> checks = {
        {"opp", f->pVentrix->findChild<QAction *>("wOppViewAct")->isChecked()},       {"polar", f->pVentrix->findChild<QAction *>("wPolarViewAct")->isChecked()},
        {"3d", f->pVentrix->findChild<QAction *>("w3DViewAct")->isChecked()},         {"cp", f->pVentrix->findChild<QAction *>("wCpViewAct")->isChecked()},
        {"time", f->pVentrix->findChild<QAction *>("wTimeViewAct")->isChecked()},     {"rootLocus", f->pVentrix->findChild<QAction *>("wRootLocusAct")->isChecked()},
        {"oppBtn", f->findChild<QToolButton *>("wOppViewBtn")->isChecked()},    {"polarBtn", f->findChild<QToolButton *>("wPolarViewBtn")->isChecked()},
        {"3dBtn", f->findChild<QToolButton *>("w3DViewBtn")->isChecked()},      {"cpBtn", f->findChild<QToolButton *>("wCpViewBtn")->isChecked()}};
    const QStringList on = checked.split(' ', Qt::SkipEmptyParts);
    // Works in both directions: a name in the row's list must be checked, and one missing from it
    // must not be. For "time" that means seven of the eight states are off.
    for (const auto &[name, state] : checks) QVERIFY2(state == on.contains(name), qPrintable(name));
    const QList<QPair<QString, bool>> enables = {
        {"curOppOnly", f->pVentrix->findChild<QAction *>("wCurWOppOnlyAct")->isEnabled()}, {"elliptic", f->pVentrix->findChild<QAction *>("wShowEllipticAct")->isEnabled()},
        {"oppGraphs", f->findChild<QMenu *>("wOppGraphsMenu")->isEnabled()},   {"polarGraphs", f->findChild<QMenu *>("wPolarGraphsMenu")->isEnabled()},
        {"hideAll", f->pVentrix->findChild<QAction *>("wHideAllWPolarsAct")->isEnabled()}, {"curGraph", f->findChild<QMenu *>("wOppCtxCurGraphMenu")->isEnabled()}};
    // Empty parts are skipped, so the empty string of the 3-D row gives an empty list and all six
    // items must be disabled.
    const QStringList en = enabled.split(' ', Qt::SkipEmptyParts);
    for (const auto &[name, state] : enables) QVERIFY2(state == en.contains(name), qPrintable(name));
    // The stability dock goes with StabilityView alone, mode view in 3-D included.
    QCOMPARE(f->stabDock->isVisible(), view == QVentrix::StabilityView);
    // Without a body its commands are off; a wing current, its polars can be defined.
    QVERIFY(!f->pVentrix->findChild<QAction *>("wEditCurBodyAct")->isEnabled() && !f->findChild<QMenu *>("wCurBodyMenu")->isEnabled());
    QVERIFY(f->pVentrix->findChild<QAction *>("wDefineWPolarAct")->isEnabled() && f->findChild<QMenu *>("wCurUFOMenu")->isEnabled());
    showView(*m_module, QVentrix::View3D, 0);
    m_module->UpdateControls();
}

// The window's settings file: the module's group as another program reads it, and the module's
// views and values as the next start reads them back.
void TestObjectCommands::settingsAfterRestart()
{
    QVentrix &v = *m_module;
    showView(v, QVentrix::PolarView);
    graphLayout(v, 1, 3); // the fourth graph current, then two graphs
    graphLayout(v, 2);
    // Both values differ from the ones set before loading, false and 1.0, so a load that did
    // nothing would show.
    changeDisplay(v, [&](VentrixDisplay &d) { d.bVLMPanels = true; d.LiftScale = 2.5; });
    changeRunSettings(v, [&](VentrixRunSettings &s) { s.AlphaMax = 7.5; });
    m_frame->SaveSettings();
    const QString file = QDir(m_dir.path()).filePath("Plumo.ini");
    QVERIFY(QFile::exists(file));
    // This part runs only where python3 is installed; the rest of the test does without it.
    if (!QStandardPaths::findExecutable("python3").isEmpty()) {
        QProcess python;
        // With strict=True the parser fails on a repeated section or key, and optionxform=str
        // keeps the case of the keys, which it would otherwise turn to lower case. The %20 in the
        // section name is how QSettings writes a space.
        python.start("python3", {"-c",
                                 "import configparser,sys\n"
                                 "c=configparser.RawConfigParser(strict=True)\n"
                                 "c.optionxform=str\n"
                                 "c.read(sys.argv[1],encoding='utf-8')\n"
                                 "print(len(c['Ventrix']), int('Wing%20Polar%20Graph%204' in c.sections()))",
                                 file});
        QVERIFY(python.waitForFinished(20000));
        // The first number counts the keys in the module's group, so adding or dropping a saved
        // setting changes it. The 1 says that the fourth polar graph has its own section.
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QString("191 1"));
    }
    // Moves layout, view, display and run settings away from what was saved, so that the checks
    // below can pass only through LoadSettings.
    graphLayout(v, 1, 0);
    graphLayout(v, 4);
    showView(v, QVentrix::View3D);
    changeDisplay(v, [&](VentrixDisplay &d) { d.bVLMPanels = false; d.LiftScale = 1.0; });
    changeRunSettings(v, [&](VentrixRunSettings &s) { s.AlphaMax = 1.0; });
    QSettings settings(file, QSettings::IniFormat);
    QVERIFY(v.LoadSettings(settings));
    QCOMPARE(v.CurrentView(), int(QVentrix::PolarView));
    QCOMPARE(v.PolarGraphCount(), 2);
    // Index 3 is the fourth graph, chosen before the layout went to two graphs; it has to come
    // back as the current one along with the count of 2.
    QCOMPARE(v.CurrentPolarGraph(), &v.WPlrGraph[3]);
    QCOMPARE(v.CurrentGraph(), &v.WPlrGraph[3]);
    QVERIFY(v.display().bVLMPanels);
    QCOMPARE(v.display().LiftScale, 2.5);
    QCOMPARE(v.runSettings().AlphaMax, 7.5);
    showView(v, QVentrix::View3D);
}

QTEST_MAIN(TestObjectCommands)
#include "test_objectcommands.moc"
