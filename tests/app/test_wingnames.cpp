// Names of wings, planes, bodies and wing polars in the real window: a project opened from a
// file, the boxes, the renames through the menus with their dependants following across save
// and reopen, the Overwrite rules and the body question.

#include "app/MainFrame.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "../planemodule/VentrixEdits.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectFixture.h"
#include "widgets/RenameDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The texts come in the order the box shows them, so comparing the result with an expected list
// checks order, count and repeats at once.
QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

// Answers the modal boxes as they come, one answer each, and records what each showed: the
// rename dialog's message, or the message box's text with its default button.
class Answers
{
public:
    // A message box reads only the button, so its steps leave the name empty, as in {"", "Yes"}.
    // The rename dialog uses both fields, and its button must equal the visible text of a push
    // button.
    struct Step {
        QString name;   // rename dialog: the name to type
        QString button; // "OK", "Overwrite", "Cancel"; a message box: "Yes", "No", "Cancel"
    };

    // A modal box blocks the call that opened it, so the answers have to come from a timer that
    // fires inside the box's own event loop. Create the object before the action that opens a box
    // and keep it alive until that action has returned. The connection ends with the timer, which
    // is a member, so the captured pointer does not outlive the object.
    explicit Answers(QList<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    // One entry for each box handled, in order of appearance. Boxes without a step left are
    // recorded too, so an empty list after a call means that no box was met.
    QStringList seen;
    QList<QPoint> positions;
    // Zero once every step has been used; a larger number means that fewer boxes came up than the
    // test expected.
    int unanswered() const { return int(m_steps.size()); }

private:
    // Handles at most one box per tick and returns at once when none is visible, so idle ticks use
    // up no steps.
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        // With no steps left the box is still closed, since the call that opened it would
        // otherwise never return; the entry in the list is what makes the test fail.
        if (m_steps.isEmpty()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            seen << "unexpected:" + w->windowTitle() + (box ? ":" + box->text() : QString());
            w->close();
            return;
        }
        // The step is removed before any button is clicked, so the next box to come up meets the
        // next step.
        const Step step = m_steps.takeFirst();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            // Button texts may carry a mnemonic mark, so "&Cancel" is recorded as "Cancel". A box
            // without a default button leaves nothing after the "default:" part.
            seen << box->text() + "|default:" + (box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString());
            const QMessageBox::StandardButton which = step.button == "Yes" ? QMessageBox::Yes
                                                      : step.button == "No" ? QMessageBox::No
                                                                            : QMessageBox::Cancel;
            // A box that lacks the wanted button, such as one with only OK, is rejected so that it
            // cannot stay open.
            if (QAbstractButton *b = box->button(which)) b->click();
            else box->reject();
            return;
        }
        // The message is the label whose text starts with "Enter"; without such a label an empty
        // string is recorded.
        if (qobject_cast<RenameDlg *>(w)) {
            QString message;
            for (const QLabel *label : w->findChildren<QLabel *>())
                if (label->text().startsWith("Enter")) message = label->text();
            seen << message;
            positions << w->pos();
            // The name has to be typed before the button is clicked, because the click ends the
            // dialog.
            if (auto *edit = w->findChild<QLineEdit *>()) edit->setText(step.name);
            // If no button has the wanted text the loop falls through: the dialog then adds a
            // second, "unknown:" entry and is closed, which shows up in the comparison of the
            // list.
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == step.button) {
                    b->click();
                    return;
                }
        }
        seen << "unknown:" + QString(w->metaObject()->className());
        w->close();
    }

    QList<Step> m_steps;
    QTimer m_timer;
};

// The polar starts without operating points, and its only tie to a wing or plane is the name given
// as ufo. The callers append it to a project's list and do not delete it themselves.
WPolar *makePolar(const QString &ufo, const QString &name, WPolarType type)
{
    auto *p = new WPolar;
    p->ufoName = ufo;
    p->polarName = name;
    p->polarType = type;
    p->analysisMethod = WPolar::VLM;
    return p;
}

// The point is tied to its plane and polar by name alone, which is why a rename has to reach it.
// Speed is the same for all points made here, so the tests tell them apart by alpha.
PlaneOpp *makePOpp(const QString &plane, const QString &polar, double alpha)
{
    auto *o = new PlaneOpp;
    o->PlaneName = plane;
    o->PolarName = polar;
    o->Alpha = alpha;
    o->QInf = 10.0;
    return o;
}

// The counterpart for a single wing: these points go into the project's wopps list, those of
// planes into popps.
WOpp *makeWOpp(const QString &wing, const QString &polar, double alpha)
{
    auto *o = new WOpp;
    o->WingName = wing;
    o->PolarName = polar;
    o->Alpha = alpha;
    o->QInf = 10.0;
    return o;
}

// The stream is set up before anything is written to it. The result is false both when the file
// cannot be opened and when the project reports a failed write; the file is closed on return, so
// the path can be loaded straight away.
bool writeProject(Project &source, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream ar(&file);
    ProjectFile::SetUpStream(ar);
    return source.WriteProject(ar, ProjectFile::Header(), false, nullptr, 6);
}

} // namespace

// The slots run in the order they are declared and share one window and one project, so each
// builds on the state left before it. openedProject loads Beta and alpha,
// renamePlaneSurvivesReopen turns Beta into Gamma, and the polar and body tests need that Gamma.
// The awkward files come last because they replace the project. Moving a slot or running it alone
// changes what it finds.
class TestWingNames : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;

    QVentrix *module() const { return m_frame->pVentrix; }

    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // window's handler is called directly with the same index. A missing text is a failure, but
    // QVERIFY2 returns only from this helper and the calling test goes on.
    void choose(QComboBox *box, const QString &text, const std::function<void(int)> &slot)
    {
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        slot(index);
    }

    // Every polar names an object that exists, every point a polar of its object.
    void checkLinks()
    {
        // A polar's owner may be a plane or a wing, so finding the name in either list is enough.
        const Project &p = *m_frame->GetProject();
        for (const WPolar *polar : p.wpolars())
            QVERIFY2(p.FindPlane(polar->ufoName) || p.FindWing(polar->ufoName), qPrintable(polar->ufoName));
        // Both names have to match: a polar of the same name under another object does not count
        // as the point's polar.
        const auto hasPolar = [&p](const QString &ufo, const QString &name) {
            for (const WPolar *polar : p.wpolars())
                if (polar->ufoName == ufo && polar->polarName == name) return true;
            return false;
        };
        for (const PlaneOpp *o : p.popps()) QVERIFY(hasPolar(o->PlaneName, o->PolarName));
        for (const WOpp *o : p.wopps()) QVERIFY(hasPolar(o->WingName, o->PolarName));
    }

    // The current objects agree with one another after a selection.
    void checkCurrent()
    {
        // With a plane selected, the current wing has to be the plane's own MainWing, compared by
        // address, so a copy of the same name would fail. Each check is skipped when nothing of
        // that kind is selected.
        QVentrix *v = module();
        if (v->selection().plane()) QCOMPARE(v->selection().wing(), &v->selection().plane()->MainWing);
        if (v->selection().wpolar()) QCOMPARE(v->selection().wpolar()->ufoName, v->CurrentUFOName());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid() && m_dir.isValid());
        // The path has to be set before the window is created, so that user settings in INI format
        // are read from and written to the temporary folder instead of the user's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }
    // The window goes while the temporary folders, members of this object, still exist.
    void cleanupTestCase() { delete m_frame; }

    void openedProject()
    {
        // A separate project is filled and written out, so the window gets its objects only by way
        // of the file.
        Project source;
        auto *wing = new Wing;
        wing->name = "alpha";
        ProjectFixture::wings(source).append(wing);
        auto *body = new Body;
        body->name = "Fuse";
        ProjectFixture::bodies(source).append(body);
        auto *plane = new Plane;
        plane->PlaneName = "Beta";
        // The wing names are built from the plane's name, so this has to follow the assignment of
        // PlaneName.
        plane->RenameWings();
        plane->SetBody(body);
        plane->HasBody = true;
        ProjectFixture::planes(source).append(plane);
        // Beta gets two polars so that one can later overwrite the other; B1 has two points, S1
        // none. The wing's T1 checks that polars are listed by owner.
        ProjectFixture::wpolars(source) << makePolar("Beta", "B1", WPolar::FixedSpeed) << makePolar("Beta", "S1", WPolar::Stability)
                       << makePolar("alpha", "T1", WPolar::FixedSpeed);
        ProjectFixture::wopps(source) << makeWOpp("alpha", "T1", 2.0) << makeWOpp("alpha", "T1", 4.0);
        ProjectFixture::popps(source) << makePOpp("Beta", "B1", 1.0) << makePOpp("Beta", "B1", 3.0);
        const QString path = m_dir.filePath("start.wpa");
        QVERIFY(writeProject(source, path));

        // No steps are given, so a box that appears at all is closed and recorded, and the empty
        // list expected below fails.
        Answers none(QList<Answers::Step>{});
        // Marked as saved, so that no unsaved work stands in the way of loading.
        m_frame->saved = true;
        m_frame->LoadFile(path);
        m_frame->OnVentrix();
        QCOMPARE(none.seen, QStringList());
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"Beta", "alpha"}));
        // The wing is current after loading although the plane stands first in the box.
        QCOMPARE(module()->CurrentUFOName(), QString("alpha"));
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"T1"}));
        // The two points of T1, at 2 and 4 degrees.
        QCOMPARE(m_frame->woppCombo->count(), 2);
        checkCurrent();

        choose(m_frame->ufoCombo, "Beta", [this](int i) { m_frame->OnSelChangeUFO(i); });
        QCOMPARE(module()->CurrentUFOName(), QString("Beta"));
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"B1", "S1"}));
        checkCurrent();
        showView(*module(), QVentrix::View3D);
        choose(m_frame->wpolarCombo, "S1", [this](int i) { m_frame->OnSelChangeWPolar(i); });
        QCOMPARE(module()->selection().wpolar()->polarName, QString("S1"));
        // The dock is checked with the 3-D view showing and a stability polar chosen.
        QVERIFY(m_frame->stabDock->isVisible());
        checkCurrent();
        // Looked at again because the choices made since the load must not raise a box either.
        QCOMPARE(none.seen, QStringList());
    }

    // The plane renamed through its menu takes its polars, its points and its wings along, and
    // the dialog comes back where the user left the last one.
    void renamePlaneSurvivesReopen()
    {
        m_frame->dlgPos = QPoint(40, 50);
        {
            // Beta is still the current object from openedProject, so the action renames the plane
            // and not the wing.
            Answers answers(QList<Answers::Step>{{"Gamma", "OK"}});
            // The call returns only when the dialog has been closed, so the recorded answers are
            // complete on the next line.
            m_frame->pVentrix->findChild<QAction *>("wRenameCurUFOAct")->trigger();
            QCOMPARE(answers.seen, QStringList({"Enter the new name for the Plane :"}));
            QCOMPARE(answers.unanswered(), 0);
        }
        const Project &p = *m_frame->GetProject();
        const Plane *plane = p.FindPlane("Gamma");
        QVERIFY(plane);
        QCOMPARE(plane->MainWing.name, QString("Gamma_Wing"));
        QCOMPARE(plane->SecondWing.name, QString("Gamma_Wing2"));
        QCOMPARE(plane->Elevator.name, QString("Gamma_Elev"));
        QCOMPARE(plane->Fin.name, QString("Gamma_Fin"));
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"Gamma", "alpha"}));
        QCOMPARE(m_frame->ufoCombo->currentText(), QString("Gamma"));
        int polars = 0;
        // Each match adds one; B1 and S1 make the two expected, while T1 belongs to alpha and is
        // not counted.
        for (const WPolar *w : p.wpolars()) polars += w->ufoName == "Gamma";
        QCOMPARE(polars, 2);
        for (const PlaneOpp *o : p.popps()) QCOMPARE(o->PlaneName, QString("Gamma"));
        checkLinks();
        // A rename counts as a change that still has to be saved.
        QVERIFY(!m_frame->saved);

        QString path = m_dir.filePath("renamed.wpa");
        QVERIFY(m_frame->SaveProject(path));
        // The project is emptied first, so whatever is found after loading can only have come from
        // the file.
        m_frame->project.Clear();
        m_frame->saved = true;
        Answers none(QList<Answers::Step>{});
        m_frame->LoadFile(path);
        m_frame->OnVentrix();
        QCOMPARE(none.seen, QStringList());
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"Gamma", "alpha"}));
        QCOMPARE(m_frame->GetProject()->popps().size(), 2);
        checkLinks();
        const Plane *back = m_frame->GetProject()->FindPlane("Gamma");
        // The plane holds its body by pointer, so the load has to join the two again, not just
        // bring back both objects.
        QVERIFY(back && back->HasBody && back->PlaneBody && back->PlaneBody->name == "Fuse");
    }

    // Overwriting another polar of the object leaves one polar of that name: the holder goes
    // with its points, the renamed polar's points follow it.
    void renamePolarOverwrite()
    {
        choose(m_frame->ufoCombo, "Gamma", [this](int i) { m_frame->OnSelChangeUFO(i); });
        choose(m_frame->wpolarCombo, "B1", [this](int i) { m_frame->OnSelChangeWPolar(i); });
        Project &p = *m_frame->GetProject();
        // S1 gets a point at 7 degrees, while B1 has those at 1 and 3. When B1 takes the name S1,
        // the old S1 goes with its 7, which leaves two points, both below 5. A count alone would
        // not show which ones were kept.
        ProjectFixture::popps(p) << makePOpp("Gamma", "S1", 7.0);
        {
            Answers answers(QList<Answers::Step>{{"S1", "Overwrite"}});
            m_frame->pVentrix->findChild<QAction *>("wRenameCurWPolarAct")->trigger();
            QCOMPARE(answers.seen, QStringList({"Enter the new name for the wing polar :"}));
        }
        QStringList names;
        for (const WPolar *w : p.wpolars())
            if (w->ufoName == "Gamma") names << w->polarName;
        // The list keeps repeats, so two polars both called S1 would fail here.
        QCOMPARE(names, QStringList({"S1"}));
        QCOMPARE(p.popps().size(), 2);
        for (const PlaneOpp *o : p.popps()) QVERIFY(o->Alpha < 5.0);
        QCOMPARE(module()->selection().wpolar()->polarName, QString("S1"));
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"S1"}));
        checkLinks();
    }

    // A cancelled dialog or the unchanged name leaves every name where it was.
    void renameGivenUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        // A name is typed although the dialog is cancelled, to show that the typed text has no
        // effect.
        QTest::newRow("cancel") << "Other" << "Cancel";
        // The holder of the typed name is the wing itself; overwriting must not delete it or its
        // results.
        QTest::newRow("own name, overwrite") << "alpha" << "Overwrite";
    }
    void renameGivenUp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        choose(m_frame->ufoCombo, "alpha", [this](int i) { m_frame->OnSelChangeUFO(i); });
        Project &p = *m_frame->GetProject();
        // Counted at the start of each row, so the test does not depend on how many objects the
        // earlier slots left.
        const int polars = int(p.wpolars().size()), points = int(p.wopps().size());
        {
            Answers answers(QList<Answers::Step>{{typed, button}});
            m_frame->pVentrix->findChild<QAction *>("wRenameCurUFOAct")->trigger();
            QCOMPARE(answers.seen, QStringList({"Enter the new name for the wing :"}));
        }
        QVERIFY(p.FindWing("alpha"));
        QCOMPARE(int(p.wpolars().size()), polars);
        QCOMPARE(int(p.wopps().size()), points);
        checkLinks();
    }

    // A wing given a plane's name by Overwrite: the plane and its points go, its polars stay
    // empty and now belong to the wing.
    void wingOverwritesPlane()
    {
        Project &p = *m_frame->GetProject();
        auto *plane = new Plane;
        plane->PlaneName = "Delta";
        ProjectFixture::planes(p).append(plane);
        auto *polar = makePolar("Delta", "D1", WPolar::FixedSpeed);
        // The polar is given two values so that emptying it can be seen: the size has to fall from
        // 2 to 0.
        polar->Alpha << 1.0 << 2.0;
        ProjectFixture::wpolars(p).append(polar);
        ProjectFixture::popps(p) << makePOpp("Delta", "D1", 1.0);
        auto *wing = new Wing;
        // The project already has a wing called alpha, so inserting this one brings up the rename
        // dialog.
        wing->name = "alpha";
        Wing *stored = nullptr;
        {
            Answers answers(QList<Answers::Step>{{"Delta", "Overwrite"}});
            stored = module()->InsertWing(wing);
            QCOMPARE(answers.seen, QStringList({"Enter the new name for the wing :"}));
        }
        // On success the very wing passed in is stored, not a copy, and it now belongs to the
        // project.
        QCOMPARE(stored, wing);
        QCOMPARE(wing->name, QString("Delta"));
        QVERIFY(!p.FindPlane("Delta"));
        // Membership is tested by address before the polar is read in the next line; had it been
        // deleted, the test would stop here.
        QVERIFY(p.wpolars().contains(polar));
        QCOMPARE(polar->Alpha.size(), 0);
        for (const PlaneOpp *o : p.popps()) QVERIFY(o->PlaneName != "Delta");
        QStringList wings;
        for (const Wing *w : p.wings()) wings << w->name;
        // The first alpha keeps its name and place, and the inserted wing follows under its new
        // one.
        QCOMPARE(wings, QStringList({"alpha", "Delta"}));
        checkLinks();

        // Given up: the new wing is deleted, nothing changes.
        auto *another = new Wing;
        another->name = "alpha";
        Answers cancel(QList<Answers::Step>{{"", "Cancel"}});
        // A null result means that the wing passed in is gone, so the pointer must not be used
        // after this call.
        QCOMPARE(module()->InsertWing(another), nullptr);
        QCOMPARE(p.wings().size(), 2);
    }

    // The body that planes use is overwritten only after a Yes; otherwise the named body never
    // takes the holder's name.
    void bodyQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("overwritten");
        QTest::newRow("yes") << "Yes" << true;
        QTest::newRow("no") << "No" << false;
        QTest::newRow("cancel") << "Cancel" << false;
    }
    void bodyQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, overwritten);
        Project &p = *m_frame->GetProject();
        Plane *plane = p.FindPlane("Gamma");
        QVERIFY(plane && plane->PlaneBody);
        // Each row takes the body the plane uses now. After the "yes" row that is the body put in
        // there, also called Fuse, so the later rows start from the same situation.
        Body *old = plane->PlaneBody;
        // A result of the plane, so that the "yes" row has something to lose; the check on popps
        // would otherwise pass for an empty list.
        ProjectFixture::popps(p) << makePOpp("Gamma", "S1", 4.0);
        auto *body = new Body;
        body->name = "Fuse";
        const int bodies = int(p.bodies().size());
        // The first step answers the rename dialog, the second the question whether to overwrite a
        // body in use.
        QList<Answers::Step> steps{{"Fuse", "Overwrite"}, {"", answer}};
        // After No or Cancel the rename dialog comes back, so a third answer is needed to leave
        // it. The check for no unanswered steps proves that it did come back.
        if (!overwritten) steps << Answers::Step{"", "Cancel"};
        bool accepted = false;
        {
            Answers answers(steps);
            accepted = module()->ResolveBodyName(body);
            QCOMPARE(answers.unanswered(), 0);
            QCOMPARE(answers.seen.value(0), QString("Enter the new name for the Body :"));
            QCOMPARE(answers.seen.value(1), QString("The body Fuse is used by one or more planes.\n Overwrite anyway ? "
                                                    "(Results will be lost)|default:Cancel"));
        }
        QCOMPARE(accepted, overwritten);
        if (overwritten) {
            QCOMPARE(plane->PlaneBody, body);
            QCOMPARE(module()->CurrentBody(), body);
            // One body came in and one went out, so the count stays the same.
            QCOMPARE(int(p.bodies().size()), bodies);
            // The old body is only compared by address, never read, since it may no longer exist.
            QVERIFY(!p.bodies().contains(old));
            for (const PlaneOpp *o : p.popps()) QVERIFY(o->PlaneName != "Gamma");
        } else {
            QCOMPARE(plane->PlaneBody, old);
            QVERIFY(!p.bodies().contains(body));
            // A refused body is not taken over by the project, so it is still the test's to
            // delete.
            delete body;
        }
    }

    // Empty and repeated names and near-equal keys from a file load without a question, every
    // object can then be chosen; a NaN key loads likewise or is refused with one message, the
    // project as it was.
    void awkwardFileLoadsQuietly_data()
    {
        QTest::addColumn<QStringList>("planes");
        QTest::addColumn<double>("key");
        QTest::addColumn<bool>("refused");
        // The second key differs from the first, 1.0, by only 0.0049.
        QTest::newRow("repeated names, near-equal keys") << QStringList({"P", "P", "P"}) << 1.0049 << false;
        QTest::newRow("NaN key") << QStringList({"P", "P"}) << qQNaN() << false;
        QTest::newRow("empty plane name") << QStringList({"P", ""}) << 1.0 << true;
    }
    void awkwardFileLoadsQuietly()
    {
        QFETCH(QStringList, planes);
        QFETCH(double, key);
        QFETCH(bool, refused);
        Project source;
        for (const QString &name : planes) {
            auto *plane = new Plane;
            plane->PlaneName = name;
            plane->RenameWings();
            ProjectFixture::planes(source).append(plane);
        }
        auto *wing = new Wing;
        wing->name = "W";
        ProjectFixture::wings(source).append(wing);
        // Two polars with the same owner and name, so a lookup by name alone cannot tell them
        // apart.
        ProjectFixture::wpolars(source) << makePolar("P", "K", WPolar::FixedSpeed) << makePolar("P", "K", WPolar::FixedSpeed);
        ProjectFixture::popps(source) << makePOpp("P", "K", 1.0) << makePOpp("P", "K", key);
        const QString path = m_dir.filePath("awkward.wpa");
        QVERIFY(writeProject(source, path));
        m_frame->project.Clear();
        m_frame->saved = true;
        Answers none(QList<Answers::Step>{});
        m_frame->LoadFile(path);
        m_frame->OnVentrix();
        // A record the reader refuses is told once; what could be read stays.
        QCOMPARE(none.seen.size(), refused ? 1 : 0);
        // Repeated names must not cost objects: three planes called P in the file have to give
        // three planes in the project.
        if (!refused) QCOMPARE(m_frame->GetProject()->planes().size(), planes.size());
        QStringList names = entries(m_frame->ufoCombo);
        // The set drops repeats, so equal sizes mean that no text is listed twice. Choosing by
        // text finds only the first match, and a repeated entry would hide an object from the
        // user.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QVERIFY(!names.contains(QString()));
        // The names were copied beforehand, so the loop is not disturbed if a choice refills the
        // box. The inner loops read the count anew on each pass for the same reason.
        for (const QString &name : names) {
            choose(m_frame->ufoCombo, name, [this](int i) { m_frame->OnSelChangeUFO(i); });
            for (int i = 0; i < m_frame->wpolarCombo->count(); ++i) {
                m_frame->wpolarCombo->setCurrentIndex(i);
                m_frame->OnSelChangeWPolar(i);
                for (int j = 0; j < m_frame->woppCombo->count(); ++j) {
                    m_frame->woppCombo->setCurrentIndex(j);
                    m_frame->OnSelChangeWOpp(j);
                }
                checkCurrent();
            }
        }
        // The count has to be the same as after loading: choosing any object, polar or point adds
        // no message.
        QCOMPARE(none.seen.size(), refused ? 1 : 0);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestWingNames)
#include "test_wingnames.moc"
