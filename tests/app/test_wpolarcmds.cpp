// The analysis definitions and their results in the real window: a polar defined, given a
// free name or overwriting another through the name dialog, edited (never in place), reset and
// deleted, and the operating-point deletions, each leaving the lists and the three boxes in step.
// Awkward polars from a file load quietly and can be chosen and edited.

#include "ModalDriver.h"
#include "VentrixBoxes.h"

#include "analysis3d/dialogs/StabPolarDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "app/MainFrame.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/RecordCodes.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "../planemodule/VentrixEdits.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/ProjectFixture.h"
#include "tests/plane/WingTestFoils.h"
#include "widgets/FloatEdit.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// The polar is allocated on the heap and owned by nobody yet: each caller puts it in a project's
// list through ProjectFixture. Only these four fields are set, the rest keep what the constructor
// gives.
WPolar *makePolar(const QString &ufo, const QString &name, WPolarType type)
{
    auto *p = new WPolar;
    p->ufoName = ufo;
    p->polarName = name;
    p->polarType = type;
    p->analysisMethod = WPolar::VLM;
    return p;
}

// Saves a project into memory just as it would go to a file. The stream needs SetUpStream before
// the first write; awkwardPolars prepares its hand-made block the same way, so that the two byte
// sequences can be matched.
QByteArray projectBytes(Project &source)
{
    QByteArray bytes;
    QDataStream ar(&bytes, QIODevice::WriteOnly);
    ProjectFile::SetUpStream(ar);
    source.WriteProject(ar, ProjectFile::Header(), false, nullptr, 6);
    return bytes;
}

// With PLUMO_VIEW3D_SHOTS naming a folder, the dialogs are kept there as pictures to look at.
void shoot(QWidget *w, const QString &name)
{
    // An unset variable and an empty one both give an empty array, so a normal run grabs no
    // picture.
    const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
    if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

// False when the file can't be opened or is written short. WriteOnly truncates, so a test may
// reuse a file name, and the QFile closes on return, before the window reads the path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() again before each
// data row. The helpers above that section are ordinary members and are not run as tests. All the
// tests drive one window, so init() gives each a fresh project.
class TestWPolarCmds : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    QTemporaryDir m_dir;
    // Made in initTestCase and deleted in cleanupTestCase. It lives through all the tests, so
    // whatever a test changes in it beyond the project is seen by the next one.
    MainFrame *m_frame = nullptr;

    QVentrix *module() const { return m_frame->pVentrix; }
    Project &project() const { return *m_frame->GetProject(); }

    void choose(QComboBox *box, const QString &text) { chooseEntry(m_frame, box, text); }

    // The boxes show what the lists hold and the module's current objects agree with them.
    void checkConsistent()
    {
        // A failing QCOMPARE or QVERIFY in here returns from this helper only: the test is marked
        // as failed, but its caller goes on. The same holds for open().
        QVentrix *v = module();
        const QString ufo = v->CurrentUFOName();
        QStringList polars;
        for (const WPolar *p : project().wpolars())
            if (p->ufoName == ufo) polars << p->polarName;
        // The lists are compared in order, so the box must follow the project's order and not
        // merely hold the same names.
        QCOMPARE(entries(m_frame->wpolarCombo), polars);
        // Having no current polar is allowed. The count of points then stays 0 and the point box
        // has to be empty.
        if (v->selection().wpolar()) {
            QVERIFY(project().wpolars().contains(v->selection().wpolar()));
            QCOMPARE(v->selection().wpolar()->ufoName, ufo);
            QCOMPARE(m_frame->wpolarCombo->currentText(), v->selection().wpolar()->polarName);
        }
        int points = 0;
        if (v->selection().wpolar()) {
            // Each comparison adds 0 or 1. With the project from init(), B1 of Beta counts 2 plane
            // points and T3 of alpha counts 3 wing points. Both the object's and the polar's name
            // must match, as polar names are only told apart within one object.
            for (const PlaneOpp *o : project().popps())
                points += o->PlaneName == ufo && o->PolarName == v->selection().wpolar()->polarName;
            for (const WOpp *o : project().wopps()) points += o->WingName == ufo && o->PolarName == v->selection().wpolar()->polarName;
        }
        QCOMPARE(m_frame->woppCombo->count(), points);
        if (v->selection().popp()) QVERIFY(project().popps().contains(v->selection().popp()));
        // A wing point that is current beside a plane point is not looked for in the project's
        // wing points; it has to be there only when it stands alone.
        if (v->selection().wopp() && !v->selection().popp()) QVERIFY(project().wopps().contains(v->selection().wopp()));
    }

    // The names come in project order, so the tests can also tell where a new polar was put.
    QStringList polarsOf(const QString &ufo) const
    {
        QStringList names;
        for (const WPolar *p : project().wpolars())
            if (p->ufoName == ufo) names << p->polarName;
        return names;
    }

    // Takes the project through a real file: the window reads its own objects from the bytes, and
    // pointers into the source project say nothing about what the window holds.
    void open(Project &source, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QVERIFY(writeFile(path, projectBytes(source)));
        // Emptied and marked as saved first, so the load starts with nothing left from the test
        // before.
        m_frame->project.Clear();
        m_frame->saved = true;
        // The driver has to exist before the load, since it records the dialogs that come up while
        // it lives. The last check demands that there were none.
        ModalDriver none;
        m_frame->LoadFile(path);
        m_frame->OnVentrix();
        QCOMPARE(none.seen, QStringList());
    }

private slots:
    void initTestCase()
    {
        // The settings path must be set before the window is made: QSettings::setPath does not
        // affect QSettings objects that already exist. The other way round, the run could read and
        // change the user's own settings.
        QVERIFY(m_settingsDir.isValid() && m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }
    void cleanupTestCase() { delete m_frame; }

    void init()
    {
        // The starting point of each test: wing alpha with the empty polar T1 and with T3 of three
        // points, plane Beta with B1 of two points.
        Project source;
        auto *wing = new Wing;
        wing->name = "alpha";
        ProjectFixture::wings(source).append(wing);
        auto *plane = new Plane;
        plane->PlaneName = "Beta";
        plane->RenameWings();
        ProjectFixture::planes(source).append(plane);
        WPolar *t1 = makePolar("alpha", "T1", WPolar::FixedSpeed);
        WPolar *b1 = makePolar("Beta", "B1", WPolar::FixedSpeed);
        // The project's order becomes T1, B1, T3. Alpha's two polars are not neighbours, so code
        // that picks the next polar without looking at its object lands on B1.
        ProjectFixture::wpolars(source) << t1 << b1;
        // Each point is stored twice, as an operating point in the project and as a row in its
        // polar. The deletion tests can so tell whether the points, the rows or both went.
        for (double a : {1.0, 3.0}) {
            auto *o = new PlaneOpp;
            o->PlaneName = "Beta";
            o->PolarName = "B1";
            o->Alpha = a;
            o->QInf = 10.0;
            o->WingOpp[0].Alpha = a;
            o->WingOpp[0].QInf = 10.0;
            ProjectFixture::popps(source) << o;
            b1->AddPoint(a, 0.1 * a, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, 10.0, 0.1);
        }
        // Fixed-angle points are told apart by speed.
        WPolar *t3 = makePolar("alpha", "T3", WPolar::FixedAngle);
        ProjectFixture::wpolars(source) << t3;
        // All three points share the angle 2.0. A search by angle would match each of them, and
        // only the speed singles one out.
        for (double q : {8.0, 12.0, 16.0}) {
            auto *o = new WOpp;
            o->WingName = "alpha";
            o->PolarName = "T3";
            o->Alpha = 2.0;
            o->QInf = q;
            o->PolarType = WPolar::FixedAngle;
            ProjectFixture::wopps(source) << o;
            t3->AddPoint(2.0, 0.3, 0.01, 0.01, 0, 0, 0, 0, 0, 0, 0, q, 0.1);
        }
        open(source, "polars.wpa");
        // The templates are static and outlive a test. Put back to defaults, they keep one test's
        // definition from showing up in the next, where defineOnPlane expects a fixed automatic
        // name.
        WPolarDlg::TemplatePolar = WPolar();
        StabPolarDlg::TemplatePolar = WPolar();
    }

    // "Define an Analysis" on the plane: the automatic name lands in the polar box and the
    // polar's text in the side panel.
    void defineOnPlane()
    {
        choose(m_frame->ufoCombo, "Beta");
        {
            // The driver is set up before the trigger, because the trigger comes back only when
            // the modal dialog has closed. The callback sees the dialog while it is open, then the
            // named button is pressed.
            ModalDriver driver({ModalDriver::inspect([](QWidget *w) { shoot(w, "analysis_definition"); }, "OK")});
            m_frame->pVentrix->findChild<QAction *>("wDefineWPolarAct")->trigger();
            // What is seen is kept as title, bar, text, and section() takes the title. value(0)
            // gives an empty string when no dialog came, so the check fails cleanly instead of
            // reading past the list. unanswered() must be 0: each planned answer was used.
            QCOMPARE(driver.seen.value(0).section('|', 0, 0), QString("Analysis Definition"));
            QCOMPARE(driver.unanswered(), 0);
        }
        QCOMPARE(m_frame->wpolarCombo->currentText(), QString("T1-10.0 m/s-VLM1"));
        QCOMPARE(polarsOf("Beta"), QStringList({"B1", "T1-10.0 m/s-VLM1"}));
        QString props;
        // The expected text is made afresh from the current polar. The check that it isn't empty
        // keeps two empty texts from passing as equal.
        module()->selection().wpolar()->PropertiesText(props, false, *m_frame, &m_frame->project);
        QVERIFY(!props.isEmpty());
        QCOMPARE(module()->findChild<QTextEdit *>("polarPropsText")->toPlainText(), props);
        QVERIFY(!m_frame->saved);
        checkConsistent();
    }

    // A name the object already has goes to the name dialog: a free name keeps both, Overwrite
    // replaces the holder in its place with its points gone, Cancel stores nothing.
    void defineClash_data()
    {
        // "typed" and "button" answer the name dialog, "polars" are Beta's names afterwards, and
        // "points" counts the plane points left in the whole project, 2 at the start.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("polars");
        QTest::addColumn<int>("points");
        // The project is modified by what is stored; a polar given up leaves it as it was.
        QTest::addColumn<bool>("saved");
        QTest::newRow("free name") << "B2" << "OK" << QStringList({"B1", "B2"}) << 2 << false;
        QTest::newRow("overwrite") << "B1" << "Overwrite" << QStringList({"B1"}) << 0 << false;
        QTest::newRow("cancel") << "B9" << "Cancel" << QStringList({"B1"}) << 2 << true;
    }
    void defineClash()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QStringList, polars);
        QFETCH(int, points);
        QFETCH(bool, saved);
        choose(m_frame->ufoCombo, "Beta");
        WPolar *old = module()->selection().wpolar();
        QCOMPARE(old->polarName, QString("B1"));
        // In the order init() gives the polars, B1 sits at index 1. After Overwrite the new polar
        // must be found there too and not at the end of the list.
        const qsizetype at = project().wpolars().indexOf(old);
        const auto named = [](QWidget *w) {
            // Gives the new polar a name that is already taken, which is what brings up the second
            // dialog.
            if (auto *edit = w->findChild<QLineEdit *>("WPolarName")) edit->setText("B1");
        };
        // Set after the choices in the boxes, so that the flag at the end tells only what the
        // definition did.
        m_frame->saved = true;
        {
            ModalDriver driver({ModalDriver::inspect(named, "OK"), ModalDriver::rename(typed, button)});
            m_frame->pVentrix->findChild<QAction *>("wDefineWPolarAct")->trigger();
            QCOMPARE(driver.unanswered(), 0);
            QCOMPARE(driver.seen.value(1), QString("Rename|Enter the new name for the Polar:"));
        }
        QCOMPARE(polarsOf("Beta"), polars);
        QCOMPARE(int(project().popps().size()), points);
        QCOMPARE(m_frame->saved, saved);
        if (button == "Overwrite") {
            // After Overwrite the old pointer is only compared, never followed, as the polar it
            // pointed to may be gone. The other outcomes keep the polar, and there its rows can be
            // read.
            QVERIFY(!project().wpolars().contains(old));
            QCOMPARE(project().wpolars().indexOf(module()->selection().wpolar()), at);
            QCOMPARE(module()->selection().wpolar()->PointCount(), 0);
        } else if (button == "OK") {
            QCOMPARE(module()->selection().wpolar()->polarName, typed);
            QCOMPARE(old->PointCount(), 2);
        } else {
            QCOMPARE(module()->selection().wpolar(), old);
        }
        checkConsistent();
    }

    // A wing of three flaps and an elevator of two give seven control rows.
    void stabilityRows()
    {
        choose(m_frame->ufoCombo, "Beta");
        Plane *plane = module()->selection().plane();
        QVERIFY(plane);
        // Set on the window's own plane and not in the file, so it is in place before the dialog
        // opens and counts the elevator's flaps.
        plane->HasElevator = true;
        // The rows come from the project's foils, as the sections name them.
        for (const bool flap : {true, false}) {
            auto *foil = new Foil;
            foil->SetBuiltInSymmetricFoil();
            foil->name = flap ? "flapped" : "plain";
            foil->teFlap = flap;
            foil->teXHinge = 75.0;
            m_frame->AddFoil(foil);
        }
        GiveFlaps(plane->MainWing, 3, "flapped", "plain");
        GiveFlaps(plane->Elevator, 2, "flapped", "plain");
        // Stays -1 if the dialog or its table never appears, which can't be mistaken for a table
        // without rows.
        int rows = -1;
        {
            ModalDriver driver({ModalDriver::inspect(
                [&rows](QWidget *w) {
                    shoot(w, "stability_polar_definition");
                    if (auto *table = w->findChild<QTableView *>("CtrlTable")) rows = table->model()->rowCount();
                },
                "Cancel")});
            m_frame->pVentrix->findChild<QAction *>("wDefineStabPolarAct")->trigger();
            QCOMPARE(driver.seen.value(0).section('|', 0, 0), QString("Stability Polar Definition"));
        }
        // The 3 flaps of the wing and the 2 of the elevator make five rows; the other two belong
        // to no flap.
        QCOMPARE(rows, 7);
        QCOMPARE(polarsOf("Beta"), QStringList({"B1"}));
        checkConsistent();
    }

    // The advanced settings open over the window and Cancel changes nothing.
    void advancedSettingsCancelled()
    {
        const bool trefftz = module()->runSettings().Trefftz;
        // The dialog reads the window's units through the data classes' view of it: one set.
        QCOMPARE(static_cast<OutputSettings *>(m_frame)->mtoUnit, m_frame->mtoUnit);
        // Negative until the edit field is found, so a missing field fails the comparison below.
        double shown = -1.0;
        const auto look = [&shown](QWidget *w) {
            shoot(w, "advanced_settings");
            if (auto *e = w->findChild<FloatEdit *>("CoreSizeEdit")) shown = e->Value();
        };
        ModalDriver driver({ModalDriver::inspect(look, "Cancel")});
        m_frame->pVentrix->findChild<QAction *>("wAdvancedSettingsAct")->trigger();
        // The field shows the stored length in the window's unit. With a factor of 1000, a stored
        // 0.005 has to read 5. The small tolerance only allows for rounding.
        QVERIFY(std::fabs(shown - m_frame->pVentrix->runSettings().CoreSize * m_frame->mtoUnit) < 1e-12);
        QCOMPARE(driver.seen.value(0).section('|', 0, 0), QString("Wing Analysis Advanced Settings"));
        QCOMPARE(module()->runSettings().Trefftz, trefftz);
    }

    // An edit keeping its name asks for another: a new name keeps the old polar with its
    // results, Overwrite leaves one empty polar of that name.
    void editNeverInPlace_data()
    {
        // The columns work as in defineClash: the name typed, the button pressed, and Beta's
        // polars afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("polars");
        QTest::newRow("new name") << "B1 edited" << "OK" << QStringList({"B1", "B1 edited"});
        QTest::newRow("overwrite") << "B1" << "Overwrite" << QStringList({"B1"});
        QTest::newRow("cancel") << "" << "Cancel" << QStringList({"B1"});
    }
    void editNeverInPlace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QStringList, polars);
        choose(m_frame->ufoCombo, "Beta");
        WPolar *old = module()->selection().wpolar();
        QCOMPARE(old->PointCount(), 2);
        {
            // The answers are used in the order the dialogs come: first the definition, accepted
            // unchanged, then the question for a name.
            ModalDriver driver({ModalDriver::press("OK"), ModalDriver::rename(typed, button)});
            m_frame->pVentrix->findChild<QAction *>("wEditCurWPolarAct")->trigger();
            QCOMPARE(driver.unanswered(), 0);
            QCOMPARE(driver.seen.value(0).section('|', 0, 0), QString("Analysis Definition"));
        }
        QCOMPARE(polarsOf("Beta"), polars);
        if (button == "Overwrite") {
            // Read through the selection, because the old pointer may no longer be valid after
            // Overwrite.
            QCOMPARE(module()->selection().wpolar()->PointCount(), 0);
            QCOMPARE(project().popps().size(), 0);
        } else {
            // This comes before the old polar is read: QVERIFY leaves the test if the polar is no
            // longer in the list, so the pointer is not followed then.
            QVERIFY(project().wpolars().contains(old));
            QCOMPARE(old->PointCount(), 2);
            // The project's only plane points are those of B1, so the size of the whole list is
            // enough.
            QCOMPARE(project().popps().size(), 2);
        }
        checkConsistent();
    }

    // Reset keeps the polar current and empty; delete makes the object's next polar current.
    void resetThenDelete()
    {
        choose(m_frame->ufoCombo, "alpha");
        choose(m_frame->wpolarCombo, "T3");
        QCOMPARE(m_frame->woppCombo->count(), 3);
        {
            ModalDriver driver({ModalDriver::press("Yes")});
            // Reset takes both halves of the results, the polar's rows and the operating points,
            // which is why the row count and the box are both checked below.
            m_frame->pVentrix->findChild<QAction *>("wResetCurWPolarAct")->trigger();
            QCOMPARE(driver.unanswered(), 0);
        }
        QCOMPARE(module()->selection().wpolar()->polarName, QString("T3"));
        QCOMPARE(module()->selection().wpolar()->PointCount(), 0);
        QCOMPARE(m_frame->woppCombo->count(), 0);
        checkConsistent();
        {
            ModalDriver driver({ModalDriver::press("Yes")});
            m_frame->pVentrix->findChild<QAction *>("wDeleteCurWPolarAct")->trigger();
        }
        QCOMPARE(polarsOf("alpha"), QStringList({"T1"}));
        // B1 follows neither by name nor by object: the polar that becomes current must be alpha's
        // own, although B1 stood next to T3 in the project.
        QCOMPARE(module()->selection().wpolar()->polarName, QString("T1"));
        checkConsistent();
    }

    // Deleting the current point of a fixed-angle polar removes its own row, found by speed.
    void deleteCurrentPoint()
    {
        choose(m_frame->ufoCombo, "alpha");
        choose(m_frame->wpolarCombo, "T3");
        // The entries are padded to eight characters with two decimals, so 12 has three leading
        // spaces and 8 has four. The text has to match exactly to be found.
        choose(m_frame->woppCombo, "   12.00");
        QCOMPARE(module()->selection().wopp()->QInf, 12.0);
        WPolar *polar = module()->selection().wpolar();
        // No driver is set up here, as this deletion is expected to ask nothing.
        m_frame->pVentrix->findChild<QAction *>("wDeleteCurWOppAct")->trigger();
        // The rows are left at 8 and 16. Had the row been sought by angle, the first one, 8, would
        // have matched as well.
        QCOMPARE(polar->V, QList<double>({8.0, 16.0}));
        // The box lists the points in decreasing key order; its first entry becomes current.
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"   16.00", "    8.00"}));
        QVERIFY(module()->selection().wopp());
        QCOMPARE(module()->selection().wopp()->QInf, 16.0);
        checkConsistent();
    }

    // The bulk deletions: which points go, and the polars' rows stay.
    void bulkDeletions_data()
    {
        // "wopps" and "popps" are the numbers left in the whole project, out of 3 wing points and
        // 2 plane points.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("polar");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("wopps");
        QTest::addColumn<int>("popps");
        QTest::newRow("object's points, wing") << "alpha" << "T3" << "ufoOpps" << 0 << 2;
        QTest::newRow("object's points, plane") << "Beta" << "B1" << "ufoOpps" << 3 << 0;
        QTest::newRow("polar's points") << "Beta" << "B1" << "polarOpps" << 3 << 0;
        // T1 has no points of its own, so this row shows that the action doesn't depend on the
        // current polar.
        QTest::newRow("all points") << "alpha" << "T1" << "allOpps" << 0 << 0;
    }
    void bulkDeletions()
    {
        QFETCH(QString, object);
        QFETCH(QString, polar);
        QFETCH(QString, action);
        QFETCH(int, wopps);
        QFETCH(int, popps);
        choose(m_frame->ufoCombo, object);
        choose(m_frame->wpolarCombo, polar);
        // Row counts per polar in project order, 0, 2 and 3 here, taken before the deletion and
        // compared as a whole afterwards.
        QList<int> rows;
        for (const WPolar *p : project().wpolars()) rows << p->PointCount();
        ModalDriver none;
        if (action == "ufoOpps") m_frame->pVentrix->findChild<QAction *>("wDeleteUFOWOppsAct")->trigger();
        else if (action == "polarOpps") m_frame->pVentrix->findChild<QAction *>("wDeleteAllWPlrOppsAct")->trigger();
        else m_frame->pVentrix->findChild<QAction *>("wDeleteAllWOppsAct")->trigger();
        QCOMPARE(none.seen, QStringList());
        QCOMPARE(int(project().wopps().size()), wopps);
        QCOMPARE(int(project().popps().size()), popps);
        QList<int> after;
        for (const WPolar *p : project().wpolars()) after << p->PointCount();
        QCOMPARE(after, rows);
        // No point may stay current, even where the other object still has some.
        QVERIFY(!module()->selection().wopp() && !module()->selection().popp());
        checkConsistent();
    }

    // Every polar of the object goes after Yes, with its points; nothing after No.
    void deleteObjectPolars_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "Yes";
        QTest::newRow("no") << "No";
    }
    void deleteObjectPolars()
    {
        QFETCH(QString, answer);
        choose(m_frame->ufoCombo, "alpha");
        // In the polar view the curves follow the deletion at once.
        const int was = module()->CurrentView();
        showView(*module(), QVentrix::PolarView);
        // Built now, so that the count taken before the deletion matches the polars just loaded.
        module()->BuildWPolarCurves();
        // Adds up the curves of all the polar graphs anew at each call, so the same lambda serves
        // before and after the deletion.
        const auto curves = [this] {
            int n = 0;
            for (const QGraph &g : module()->WPlrGraph) n += g.GetCurveCount();
            return n;
        };
        const int before = curves();
        {
            ModalDriver driver({ModalDriver::press(answer)});
            m_frame->pVentrix->findChild<QAction *>("wDeleteUFOWPolarsAct")->trigger();
            QCOMPARE(driver.seen.value(0), QString("Question|Are you sure you want to delete the polars associated to :\nalpha?\n"));
        }
        const bool yes = answer == "Yes";
        QCOMPARE(polarsOf("alpha"), yes ? QStringList() : QStringList({"T1", "T3"}));
        QCOMPARE(polarsOf("Beta"), QStringList({"B1"}));
        QCOMPARE(int(project().wopps().size()), yes ? 0 : 3);
        if (yes) QVERIFY(!module()->selection().wpolar() && !module()->selection().wopp());
        // With no polar left for the object the box is disabled. After No it stays enabled.
        QCOMPARE(m_frame->wpolarCombo->isEnabled(), !yes);
        // With no curves to begin with, the comparison below could never be true, and the No row
        // would pass without showing anything.
        QVERIFY(before > 0);
        // One check for both answers: Yes must lower the number of curves, No must not.
        QCOMPARE(curves() < before, yes);
        showView(*module(), was);
        checkConsistent();
    }

    // Polars a file holds that the program would not make itself: unknown types, more controls
    // than the rows hold, the longest wake. Each loads without a question or is refused with one
    // message; each that loads can be chosen and opened for editing.
    void awkwardPolars_data()
    {
        // "type" is cast to the enum unchecked, "controls" is the count the file is to claim, and
        // "wake" goes into wakePanelCount.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("controls");
        QTest::addColumn<int>("wake");
        QTest::newRow("type 2") << 2 << 0 << 1;
        QTest::newRow("type 5") << 5 << 0 << 1;
        QTest::newRow("type -1") << -1 << 0 << 1;
        QTest::newRow("200 controls") << int(WPolar::Stability) << 200 << 1;
        QTest::newRow("wake 1000") << int(WPolar::FixedSpeed) << 0 << 1000;
    }
    void awkwardPolars()
    {
        QFETCH(int, type);
        QFETCH(int, controls);
        QFETCH(int, wake);
        Project source;
        auto *wing = new Wing;
        wing->name = "W";
        ProjectFixture::wings(source).append(wing);
        WPolar *polar = makePolar("W", "odd", WPolarType(type));
        polar->wakePanelCount = wake;
        // Even for 200 controls the polar is first filled to its limit only. That gives a full
        // block in the written bytes, which is then found and exchanged for the longer one.
        polar->controlCount = controls ? WPolar::MaxControls : 0;
        for (int i = 0; i < WPolar::MaxControls; ++i) polar->controlGains[i] = 0.5;
        ProjectFixture::wpolars(source) << polar;
        QByteArray bytes = projectBytes(source);
        if (controls > WPolar::MaxControls) {
            // The writer never stores more than the rows hold: make the file by hand.
            const auto block = [](int n) {
                // Rebuilds the control block as the writer lays it out: the count, then for each
                // control a 0.0 and a 0.5 gain, then a 1 for each control. The 0.5 must agree with
                // the gains set above.
                QByteArray b;
                QDataStream ar(&b, QIODevice::WriteOnly);
                ProjectFile::SetUpStream(ar);
                ar << qint32(n);
                for (int i = 0; i < n; ++i) {
                    ar << 0.0f;
                    RecordCodes::WriteFloat(ar, 0.5);
                }
                for (int i = 0; i < n; ++i) ar << qint32(1);
                return b;
            };
            // The block must match the written bytes exactly, or indexOf gives -1 and the test
            // stops here. A change in the way polars are written therefore needs the same change
            // in the lambda above.
            const qsizetype at = bytes.indexOf(block(WPolar::MaxControls));
            QVERIFY(at >= 0);
            // The old block's length is what gets removed, so the longer one pushes the rest of
            // the file back without overwriting it.
            bytes.replace(at, block(WPolar::MaxControls).size(), block(controls));
        }
        const QString path = m_dir.filePath("odd.wpa");
        QVERIFY(writeFile(path, bytes));
        // The same steps as open(), which can't be used because it allows no message at all, while
        // here one is a valid outcome.
        m_frame->project.Clear();
        m_frame->saved = true;
        QStringList seen;
        {
            ModalDriver driver;
            m_frame->LoadFile(path);
            m_frame->OnVentrix();
            // Copied out before the driver goes at the end of the block, so that it doesn't meet
            // the dialogs opened later.
            seen = driver.seen;
        }
        QVERIFY2(seen.size() <= 1, qPrintable(seen.join("; ")));
        if (!seen.isEmpty()) return; // refused with its message
        choose(m_frame->ufoCombo, "W");
        // The file may also load with the polar left out; nothing is then left to choose or edit.
        if (project().wpolars().isEmpty()) return;
        const WPolar *read = project().wpolars().first();
        // A count above the limit must have been cut down while reading, since later code would
        // use it to walk rows of fixed size.
        QVERIFY(read->controlCount <= WPolar::MaxControls);
        QCOMPARE(m_frame->wpolarCombo->count(), 1);
        choose(m_frame->wpolarCombo, "odd");
        checkConsistent();
        // Opened for editing and cancelled: nothing changes.
        ModalDriver cancel({ModalDriver::press("Cancel")});
        m_frame->pVentrix->findChild<QAction *>("wEditCurWPolarAct")->trigger();
        // The one planned press was used, so the edit dialog really opened for this polar.
        QCOMPARE(cancel.unanswered(), 0);
        QCOMPARE(project().wpolars().size(), 1);
        checkConsistent();
    }
};

// Supplies main(). The moc include after it is needed because a class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(TestWPolarCmds)
#include "test_wpolarcmds.moc"
