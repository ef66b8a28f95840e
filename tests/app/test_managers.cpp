// The body manager and the wing and plane manager in the real window, opened by their keys:
// deleting a body two planes use, editing one with results, renaming and deleting the right one
// of a wing and a plane of one name, and the body editor reached from the plane editor.

#include "ModalDriver.h"

#include "app/MainFrame.h"
#include "editors/ManageBodiesDlg.h"
#include "editors/ManageUFOsDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the body manager and the wing and plane manager through the keys that open them, with
// scripted answers for the modal dialogs. init() builds a project in memory, writes it to a file
// and has the window load it, so each test starts from the same three wings, two planes and two
// bodies. A test queues its dialog steps in a ModalDriver, sends the key or triggers an action,
// then checks that no step is left over, what the dialogs said and what the project now holds. The
// window is created once in initTestCase and shared by the tests.
PlaneOpp *makePOpp(const QString &plane, const QString &polar, double alpha)
{
    auto *o = new PlaneOpp;
    o->PlaneName = plane;
    o->PolarName = polar;
    o->Alpha = alpha;
    o->QInf = 10.0;
    return o;
}

// The frames' positions and points, to tell whether a body came back exactly.
QList<double> shape(const Body &body)
{
    // Each frame gives its position followed by y and z of its side line points, so a frame with n
    // side lines adds 1 + 2n numbers. Nothing is rounded, so even a small leftover shift makes two
    // lists differ.
    QList<double> values;
    for (int i = 0; i < body.FrameCount(); ++i) {
        values << body.FramePosition(i);
        const Frame *f = body.GetFrame(i);
        for (int j = 0; j < body.SideLineCount(); ++j) values << f->points[j].y << f->points[j].z;
    }
    return values;
}

} // namespace

class TestManagers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    // Holds managers.wpa, which every init() truncates and writes again.
    QTemporaryDir m_dir;
    // Set in initTestCase and deleted in cleanupTestCase, while the temporary directories still
    // exist; they go only with the test object.
    MainFrame *m_frame = nullptr;

    QVentrix *module() const { return m_frame->pVentrix; }
    Project &project() const { return *m_frame->GetProject(); }

    // The shortcut reaches the window only while it is the active one.
    void key(int k)
    {
        m_frame->activateWindow();
        // A failed QVERIFY leaves key() but not the test that called it; the key is then never
        // sent, and the caller notices it by its unanswered steps.
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, Qt::Key(k));
    }

    // Selects the manager's row showing that text in column 0, the n-th such row.
    static ModalDriver::Step pickRow(const QString &name, int nth, const QString &button)
    {
        // Serves a dialog with a table or, failing that, one with a list. nth counts from 0 among
        // the rows of that name: with Kite, Tern, Twin, Glider, Twin, the name Twin and nth 1
        // select row 4. For a list nth has no effect and the first match is taken.
        return [name, nth, button](QWidget *w) -> QString {
            if (auto *table = w->findChild<QTableView *>()) {
                // Advances only on rows whose name matches, because the && skips the increment for
                // the others.
                int seen = 0;
                for (int r = 0; r < table->model()->rowCount(); ++r)
                    if (table->model()->index(r, 0).data().toString() == name && seen++ == nth)
                        table->setCurrentIndex(table->model()->index(r, 0));
            } else if (auto *list = w->findChild<QListWidget *>()) {
                const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
                if (!items.isEmpty()) {
                    list->setCurrentItem(items.first());
                    // Setting the current item in code does not emit itemClicked, as a mouse click
                    // would, so the signal is sent by hand for whatever the dialog has connected
                    // to it.
                    emit list->itemClicked(items.first());
                }
            }
            // Comes last, since the command has to find the row already selected. Its result is
            // passed on as the result of this step.
            return ModalDriver::press(button)(w);
        };
    }

    // The list is captured by reference and must outlive the driver. It is cleared on each run, so
    // when two steps share one list it ends up with what the later step saw.
    static ModalDriver::Step rows(QStringList &out, const QString &button)
    {
        return ModalDriver::inspect(
            [&out](QWidget *w) {
                out.clear();
                if (auto *table = w->findChild<QTableView *>())
                    for (int r = 0; r < table->model()->rowCount(); ++r) out << table->model()->index(r, 0).data().toString();
                if (auto *list = w->findChild<QListWidget *>())
                    for (int r = 0; r < list->count(); ++r) out << list->item(r)->text();
            },
            button);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid() && m_dir.isValid());
        // Has to come before the window is created: setPath only affects QSettings objects made
        // afterwards, and the user's own settings must stay out of the test.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
    }
    void cleanupTestCase() { delete m_frame; }

    void init()
    {
        // A scratch project. Its objects reach the window only through the file written below, so
        // the tests look theirs up again in project() instead of keeping pointers from here.
        Project source;
        for (const char *name : {"Tern", "Kite", "Twin"}) {
            auto *w = new Wing;
            w->name = name;
            ProjectFixture::wings(source).append(w);
        }
        auto *fuse = new Body;
        fuse->name = "Fuse";
        auto *spare = new Body;
        spare->name = "Spare";
        ProjectFixture::bodies(source) << fuse << spare;
        for (const char *name : {"Glider", "Twin"}) {
            auto *p = new Plane;
            p->PlaneName = name;
            p->RenameWings();
            // Both planes share the one Fuse while Spare stays unused, so deleting Fuse has to
            // reach two planes.
            p->SetBody(fuse);
            p->HasBody = true;
            ProjectFixture::planes(source).append(p);
            auto *polar = new WPolar;
            polar->ufoName = name;
            polar->polarName = "P";
            polar->analysisMethod = WPolar::Panels;
            // One point for each plane polar: the count of 1 that bodyManagerDeletesUsedBody
            // expects to find again when the deletion is refused.
            polar->AddPoint(1.0, 0.1, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10.0, 0.1);
            ProjectFixture::wpolars(source) << polar;
            ProjectFixture::popps(source) << makePOpp(name, "P", 1.0);
        }
        // The wing Twin gets polar W and the plane Twin polar P under the same ufoName, so a
        // command that went by the object's name alone would hit the wrong results and be noticed.
        auto *wopp = new WOpp;
        wopp->WingName = "Twin";
        wopp->PolarName = "W";
        ProjectFixture::wopps(source) << wopp;
        auto *wpolar = new WPolar;
        wpolar->ufoName = "Twin";
        wpolar->polarName = "W";
        ProjectFixture::wpolars(source) << wpolar;

        QByteArray bytes;
        QDataStream ar(&bytes, QIODevice::WriteOnly);
        ProjectFile::SetUpStream(ar);
        QVERIFY(source.WriteProject(ar, ProjectFile::Header(), false, nullptr, 6));
        QFile file(m_dir.filePath("managers.wpa"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Whatever the previous test left goes first, and the project counts as saved. The driver
        // without steps below then confirms that loading raised no dialog.
        m_frame->project.Clear();
        m_frame->saved = true;
        {
            ModalDriver none;
            m_frame->LoadFile(file.fileName());
            m_frame->OnVentrix();
            QCOMPARE(none.seen, QStringList());
        }
        QCOMPARE(project().planes().size(), 2);
        QCOMPARE(project().popps().size(), 2);
    }

    // F7: wings, then planes; the plane row of "Twin" deletes the plane, not the wing.
    void objectManagerDeletesItsRow()
    {
        QStringList listed;
        {
            // The inner scope ends this driver before the next one is set up for the second
            // opening.
            ModalDriver driver({rows(listed, "Close")});
            key(Qt::Key_F7);
            QCOMPARE(driver.unanswered(), 0);
        }
        // Wings come first and planes after them, each group sorted by name: the wings were stored
        // as Tern, Kite, Twin.
        QCOMPARE(listed, QStringList({"Kite", "Tern", "Twin", "Glider", "Twin"}));

        // With nth 1 the second Twin row is taken, the plane's; 0 would be the wing's.
        ModalDriver del({pickRow("Twin", 1, "Delete"), ModalDriver::press("Yes"), ModalDriver::press("Close")});
        key(Qt::Key_F7);
        QCOMPARE(del.unanswered(), 0);
        QCOMPARE(del.seen.value(1), QString("Question|Are you sure you want to delete the plane :\nTwin?\n"));
        QVERIFY(!project().FindPlane("Twin"));
        QVERIFY(project().FindWing("Twin"));
        // The wing's point stays although its WingName is also Twin, and of the two plane points
        // only Glider's is left.
        QCOMPARE(project().wopps().size(), 1);
        QCOMPARE(project().popps().size(), 1);
        // The plane's polar went with its points; the wing's stayed.
        QStringList twin;
        for (const WPolar *w : project().wpolars())
            if (w->ufoName == "Twin") twin << w->polarName;
        QCOMPARE(twin, QStringList({"W"}));
    }

    // Rename from the manager acts on the row's own object and carries its points along.
    void objectManagerRenamesItsRow()
    {
        // With nth 0 the wing's row is taken, as the wings are listed before the planes.
        ModalDriver driver({pickRow("Twin", 0, "Rename"), ModalDriver::rename("Twin2", "OK"), ModalDriver::press("Close")});
        key(Qt::Key_F7);
        QCOMPARE(driver.unanswered(), 0);
        QCOMPARE(driver.seen.value(1), QString("Rename|Enter the new name for the wing :"));
        QVERIFY(project().FindWing("Twin2"));
        QVERIFY(project().FindPlane("Twin"));
        QCOMPARE(project().wopps().first()->WingName, QString("Twin2"));
        QCOMPARE(project().popps().size(), 2);
        // The plane Twin has a point under the old name too, which must not follow the wing to
        // Twin2.
        for (const PlaneOpp *o : project().popps()) QVERIFY(o->PlaneName != "Twin2");
        QVERIFY(m_frame->ufoCombo->findText("Twin2") >= 0);
    }

    // F11: a body two planes use goes after Yes, both planes lose it and their results.
    void bodyManagerDeletesUsedBody_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "Yes";
        QTest::newRow("no") << "No";
        QTest::newRow("cancel") << "Cancel";
    }
    void bodyManagerDeletesUsedBody()
    {
        QFETCH(QString, answer);
        QStringList listed;
        // Delete is pressed without picking a row, so it acts on the row the manager has selected
        // by itself; the question's text shows that this is Fuse. The last step reads the list
        // again after the answer.
        ModalDriver driver({rows(listed, "Delete"), ModalDriver::press(answer), rows(listed, "Close")});
        key(Qt::Key_F11);
        QCOMPARE(driver.unanswered(), 0);
        QCOMPARE(driver.seen.value(0).section('|', 0, 0), QString("Body Management"));
        QCOMPARE(driver.seen.value(1), QString("Question|The body Fuse is in use by a plane.\n Delete Anyhow?\n"));
        const bool yes = answer == "Yes";
        QCOMPARE(listed, yes ? QStringList({"Spare"}) : QStringList({"Fuse", "Spare"}));
        QCOMPARE(project().bodies().size(), yes ? 1 : 2);
        for (const Plane *p : project().planes()) {
            QCOMPARE(p->HasBody, !yes);
            QCOMPARE(p->PlaneBody != nullptr, !yes);
        }
        QCOMPARE(project().popps().size(), yes ? 0 : 2);
        // The polars of the planes stay in the project but lose their point. The wing's polar W
        // had none from the start and is left out.
        for (const WPolar *w : project().wpolars())
            if (w->ufoName != "Twin" || w->polarName != "W") QCOMPARE(w->PointCount(), yes ? 0 : 1);
        if (yes) QVERIFY(!m_frame->saved);
    }

    // An edit of a body with results asks first: Save as new keeps the old body and its
    // results and adds the edited one; Cancel in the editor gives the body back exactly.
    void bodyManagerEdit_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("question");
        QTest::newRow("save as new") << "Save and Close" << "Save as new";
        QTest::newRow("erase results") << "Save and Close" << "OK";
        QTest::newRow("editor cancelled") << "Cancel" << "";
    }
    void bodyManagerEdit()
    {
        QFETCH(QString, editor);
        QFETCH(QString, question);
        Body *fuse = project().FindBody("Fuse");
        const QList<double> before = shape(*fuse);
        // Moves the project's own body while the editor is open, in place of a user's edit. The x
        // and z shifts show up in the frame positions and points that shape() reads.
        const auto change = [fuse](QWidget *) { fuse->Translate(0.05, 0.0, 0.01, false, 0); };
        QList<ModalDriver::Step> steps{pickRow("Fuse", 0, "Edit"), ModalDriver::inspect(change, editor)};
        // The rows need different numbers of steps: five for Save as new (manager, editor,
        // question, name, manager), four for OK and three for Cancel, where no question may come.
        if (!question.isEmpty()) steps << ModalDriver::press(question);
        if (question == "Save as new") steps << ModalDriver::rename("Fuse edited", "OK");
        steps << ModalDriver::press("Close");
        // Reset here, so that an unsaved mark afterwards can only come from this edit.
        m_frame->saved = true;
        ModalDriver driver(steps);
        key(Qt::Key_F11);
        QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        if (question.isEmpty()) {
            QCOMPARE(shape(*fuse), before);
            QCOMPARE(project().popps().size(), 2);
            return;
        }
        QVERIFY(!m_frame->saved);
        if (question == "Save as new") {
            QCOMPARE(shape(*fuse), before);
            QCOMPARE(project().popps().size(), 2);
            const Body *edited = project().FindBody("Fuse edited");
            QVERIFY(edited);
            QVERIFY(shape(*edited) != before);
            // The planes keep the old body; the edited one is added without being put into use.
            for (const Plane *p : project().planes()) QCOMPARE(p->PlaneBody, fuse);
        } else {
            QVERIFY(shape(*fuse) != before);
            QCOMPARE(project().popps().size(), 0);
        }
    }

    // A project without bodies: an empty list, every command but New inert.
    void bodyManagerEmpty()
    {
        // The planes let go of their body first, so none is left pointing at one that DeleteBody
        // removes.
        for (Plane *p : project().planes()) p->SetBody(nullptr);
        while (!project().bodies().isEmpty()) project().DeleteBody(project().bodies().last());
        module()->SelectUFO();
        // Starts with an entry, so the empty list at the end proves that the steps ran and cleared
        // it.
        QStringList listed{"x"};
        // An inert command leaves the manager open and raises no dialog of its own, so five steps
        // meet the manager itself and seen ends with exactly five entries.
        ModalDriver driver({rows(listed, "Delete"), rows(listed, "Edit"), rows(listed, "Rename"),
                            rows(listed, "Export Geometry"), ModalDriver::press("Close")});
        key(Qt::Key_F11);
        QCOMPARE(driver.unanswered(), 0);
        QCOMPARE(listed, QStringList());
        QCOMPARE(driver.seen.size(), 5);
    }

    // "Edit..." of the body in the plane editor opens the body editor on it; Cancel there
    // gives it back as it was.
    void bodyFromPlaneEditor()
    {
        const int index = m_frame->ufoCombo->findText("Glider");
        m_frame->ufoCombo->setCurrentIndex(index);
        // Setting the index in code does not emit the combo box's activated signal, which stands
        // for a user's choice, so the slot is called directly.
        m_frame->OnSelChangeUFO(index);
        QVERIFY(module()->selection().plane());
        Body *fuse = project().FindBody("Fuse");
        const QList<double> before = shape(*fuse);
        const auto change = [fuse](QWidget *) { fuse->Translate(0.05, 0.0, 0.01, false, 0); };
        // The dialogs nest: the plane editor, the body editor on top of it, then the plane editor
        // again once the inner one has closed.
        ModalDriver driver({ModalDriver::press("Edit..."), ModalDriver::inspect(change, "Cancel"),
                            ModalDriver::press("Cancel")});
        m_frame->pVentrix->findChild<QAction *>("wEditUFOAct")->trigger();
        QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        QCOMPARE(driver.seen.value(0).section('|', 0, 0), QString("Plane Editor"));
        QCOMPARE(shape(*fuse), before);
        QCOMPARE(project().popps().size(), 2);
    }
};

QTEST_MAIN(TestManagers)
#include "test_managers.moc"
