// The wing and plane tool bar's three boxes: objects of both kinds in one box, the current
// object's polars, its points with their keys, and the choices handed to the module.

#include "app/MainFrame.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "../planemodule/VentrixEdits.h"
#include "project/ProjectFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Empties the wing from its last section down, so no index shifts under the loop, then builds a
// two-section half wing whose outer chord is 60 % of the inner one: 0.25 gives 0.15. Whatever
// sections the wing had before, it ends with these two.
void setSections(Wing &w, double chord, double halfSpan)
{
    while (w.SectionCount() > 0) w.RemoveSection(w.SectionCount() - 1);
    w.AppendSectionValues(chord, 0.0, 0.0, 0.0, 0.0, 5, 5, CosineSpacing, UniformSpacing, "", "");
    w.AppendSectionValues(chord * 0.6, 0.0, halfSpan, 10.0, 0.05, 5, 5, CosineSpacing, UniformSpacing, "", "");
    // The areas, spans and mean chord that deletePlaneResults compares are read straight from the
    // wing, so they have to be recomputed once the sections are in.
    w.ComputeGeometry();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one frame and one
// project. Each slot starts from the selection and lists the former one left, so moving, adding or
// skipping a slot can break those after it.
class TestWingCombos : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;

    // Appends straight to the project's own list, so the boxes do not know the polar until
    // something fills them again. The polar starts without points. The returned pointer lets a
    // test go on changing the object the project holds.
    WPolar *addPolar(const QString &ufo, const QString &name, WPolarType type)
    {
        auto *p = new WPolar;
        p->ufoName = ufo;
        p->polarName = name;
        p->polarType = type;
        p->analysisMethod = WPolar::VLM;
        ProjectFixture::wpolars(m_frame->project).append(p);
        return p;
    }
    // Both possible keys are stored. Which one the box shows depends on the polar: the angle for a
    // fixed-speed polar, the speed for a fixed-angle one.
    WOpp *addWOpp(const QString &wing, const QString &polar, double alpha, double qInf)
    {
        auto *o = new WOpp;
        o->WingName = wing;
        o->PolarName = polar;
        o->Alpha = alpha;
        o->QInf = qInf;
        ProjectFixture::wopps(m_frame->project).append(o);
        return o;
    }
    // Texts are taken in box order with their leading spaces, so a comparison checks order and
    // number format as well as content.
    QStringList entries(const QComboBox *box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        // Has to come before the frame is created, so that INI settings of the user scope are
        // looked up in the empty temporary folder and not in the real one.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));

        auto *wing = new Wing;
        wing->name = "alpha";
        ProjectFixture::wings(m_frame->project).append(wing);
        auto *plane = new Plane;
        plane->PlaneName = "Beta";
        ProjectFixture::planes(m_frame->project).append(plane);
        // The order matters later: B1 is appended third, and deletePlaneResults finds it as
        // wpolars()[2].
        addPolar("alpha", "T1", WPolar::FixedSpeed);
        addPolar("alpha", "T3", WPolar::FixedAngle);
        addPolar("Beta", "B1", WPolar::FixedSpeed);
        addWOpp("alpha", "T1", 3.0, 10.0);
        // 2.125 is exact in binary but shows as 2.13, so its entry's text cannot be turned back
        // into the key.
        addWOpp("alpha", "T1", 2.125, 10.0);
        addWOpp("alpha", "T1", 2.5, 10.0);
        // One angle, three speeds: only QInf tells these points apart.
        for (double v : {11.0, 10.5, 10.0}) addWOpp("alpha", "T3", 4.0, v);
    }
    // The frame is a widget, so it goes here, while the application object still exists.
    void cleanupTestCase() { delete m_frame; }

    void firstSwitch()
    {
        m_frame->OnVentrix();
        QVentrix *v = m_frame->pVentrix;
        QCOMPARE(entries(m_frame->ufoCombo), QStringList({"Beta", "alpha"}));
        // The wing becomes current although the plane stands first in the box, so the current
        // object is not simply entry 0.
        QCOMPARE(v->CurrentUFOName(), QString("alpha"));
        QCOMPARE(m_frame->ufoCombo->currentText(), QString("alpha"));
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"T1", "T3"}));
        QCOMPARE(v->selection().wpolar()->polarName, QString("T1"));
        // Keys are padded to eight characters with two decimals and stay in the order they were
        // appended, unsorted.
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"    3.00", "    2.13", "    2.50"}));
    }

    // An entry whose key rounds at the second decimal still selects its own point.
    void roundedEntrySelectsItsPoint()
    {
        QVentrix *v = m_frame->pVentrix;
        m_frame->woppCombo->setCurrentIndex(1);
        // Setting a box's index from code does not emit its activated signal, so the handler is
        // called by hand with the same index, as after a user's choice.
        m_frame->OnSelChangeWOpp(1);
        QVERIFY(v->selection().wopp());
        // A lookup by the shown text would search for 2.13 and miss this value.
        QCOMPARE(v->selection().wopp()->Alpha, 2.125);
        // Filling the box again must find the current point's entry by its key; falling back to
        // the first entry would give 0.
        m_frame->UpdateWOppCombo();
        QCOMPARE(m_frame->woppCombo->currentIndex(), 1);
    }

    // T3 is a fixed-angle polar, so its points are listed by speed. 10.5 matches an entry exactly;
    // 10.1 matches none and lies 0.1 from 10.00 but 0.4 from 10.50, so 10.00 is taken.
    void nearestSpeedEntry()
    {
        QVentrix *v = m_frame->pVentrix;
        m_frame->OnSelChangeWPolar(1);
        QCOMPARE(v->selection().wpolar()->polarName, QString("T3"));
        QCOMPARE(entries(m_frame->woppCombo), QStringList({"   11.00", "   10.50", "   10.00"}));
        m_frame->SelectWOpp(10.5);
        QCOMPARE(m_frame->woppCombo->currentText(), QString("   10.50"));
        m_frame->SelectWOpp(10.1);
        QCOMPARE(m_frame->woppCombo->currentText(), QString("   10.00"));
    }

    void choosingThePlane()
    {
        QVentrix *v = m_frame->pVentrix;
        m_frame->ufoCombo->setCurrentIndex(0);
        m_frame->OnSelChangeUFO(0);
        QVERIFY(v->selection().plane());
        // Compares addresses: the current wing is the plane's own main wing, not a copy of it.
        QCOMPARE(v->selection().wing(), &v->selection().plane()->MainWing);
        QCOMPARE(entries(m_frame->wpolarCombo), QStringList({"B1"}));
        QCOMPARE(v->selection().wpolar()->polarName, QString("B1"));
        // The stored points all belong to the wing, so B1 has nothing to list and the box is
        // disabled.
        QVERIFY(!m_frame->woppCombo->isEnabled());
    }

    // Results only: the plane and its polars stay, emptied, with reference values from its own
    // wings; objects whose names differ only in case keep everything.
    void deletePlaneResults()
    {
        QVentrix *v = m_frame->pVentrix;
        Plane *beta = m_frame->project.planes()[0];
        // The plane is still current from choosingThePlane, so the deletion also has to deal with
        // a live selection.
        QCOMPARE(v->selection().plane(), beta);
        // With these sections the planform areas are 1.2 x (0.25 + 0.15) = 0.48 and 1.0 x (0.2 +
        // 0.12) = 0.32, so the planform reference area below comes to 0.80.
        setSections(beta->MainWing, 0.25, 1.2);
        setSections(beta->SecondWing, 0.2, 1.0);
        beta->Biplane = true;
        WPolar *projected = addPolar("Beta", "B2", WPolar::FixedSpeed);
        // This polar takes projected reference values, while B1 keeps its default and takes
        // planform ones.
        projected->refDimensions = 2;
        WPolar *other = addPolar("beta", "B1", WPolar::FixedSpeed);
        // Two angles are enough to make PointCount() return 2, so emptied polars can be told from
        // kept ones.
        for (WPolar *p : {m_frame->project.wpolars()[2], projected, other}) p->Alpha = {1.0, 2.0};
        // Two points of the plane and one of its lower-case namesake: a deletion that stops at the
        // first match leaves two, one that ignores case leaves none.
        for (const char *name : {"Beta", "Beta", "beta"}) {
            auto *o = new PlaneOpp;
            o->PlaneName = name;
            o->PolarName = "B1";
            ProjectFixture::popps(m_frame->project).append(o);
        }
        // Set by hand so that the deletion's own marking of the project can be seen.
        m_frame->saved = true;
        m_frame->DeletePlane(beta, true);
        QVERIFY(!m_frame->saved);
        QCOMPARE(v->selection().plane(), beta);
        QCOMPARE(m_frame->project.popps().size(), 1);
        QCOMPARE(m_frame->project.popps()[0]->PlaneName, QString("beta"));
        // Read from the list again, which also shows that the polar kept its place there.
        WPolar *planform = m_frame->project.wpolars()[2];
        QCOMPARE(planform->polarName, QString("B1"));
        QCOMPARE(planform->PointCount(), 0);
        QCOMPARE(projected->PointCount(), 0);
        QCOMPARE(other->PointCount(), 2);
        QCOMPARE(planform->refArea, beta->MainWing.planformArea + beta->SecondWing.planformArea);
        // Only the areas add up over both wings; span and chord come from the main wing alone.
        QCOMPARE(planform->refSpan, beta->MainWing.planformSpan);
        QCOMPARE(projected->refArea, beta->MainWing.projectedArea + beta->SecondWing.projectedArea);
        QCOMPARE(projected->refChord, beta->MainWing.MAC);

        // A plane without a name is left alone, the project not even marked modified.
        Plane nameless;
        nameless.PlaneName.clear();
        m_frame->saved = true;
        // The plane lives on the stack and is not in the project, so a deletion that went ahead
        // would free memory that was never allocated.
        m_frame->DeletePlane(&nameless, false);
        QVERIFY(m_frame->saved);

        // The current plane, whole: nothing of it stays current.
        m_frame->DeletePlane(beta, false);
        QVERIFY(!v->selection().plane() && !v->selection().wing() && !v->ShownObject() && !v->CurrentBody() && !v->selection().wpolar() && !v->selection().wopp() && !v->selection().popp());
        // The plane is looked up by name because beta no longer points to a live object.
        QVERIFY(!m_frame->pVentrix->FindPlane("Beta"));
        for (const WPolar *p : m_frame->project.wpolars()) QVERIFY(p->ufoName != "Beta");
        QCOMPARE(other->PointCount(), 2);
    }

    // In the 3-D view a stability polar brings the "Stability" dock; the polar view hides it.
    void stabilityDock()
    {
        QVentrix *v = m_frame->pVentrix;
        addPolar("alpha", "T7", WPolar::Stability);
        // The deletion left nothing current, so the wing is chosen anew; this also fills the polar
        // box with T7, added just before.
        m_frame->ufoCombo->setCurrentIndex(m_frame->ufoCombo->findText("alpha"));
        m_frame->OnSelChangeUFO(m_frame->ufoCombo->currentIndex());
        QCOMPARE(v->CurrentUFOName(), QString("alpha"));
        showView(*v, QVentrix::View3D);
        const int index = m_frame->wpolarCombo->findText("T7");
        QVERIFY(index >= 0);
        m_frame->wpolarCombo->setCurrentIndex(index);
        m_frame->OnSelChangeWPolar(index);
        QCOMPARE(v->selection().wpolar()->polarName, QString("T7"));
        // isVisible() is true only if the parents are shown too, which is why initTestCase shows
        // the frame.
        QVERIFY(m_frame->stabDock->isVisible());
        showView(*v, QVentrix::PolarView);
        v->UpdateControls();
        QVERIFY(!m_frame->stabDock->isVisible());
    }

    // Opening a file whose wings repeat a name asks nothing and keeps them all.
    void openingAsksNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("names.wpa");
        {
            // A separate project, filled without any check of names, puts the repeated names into
            // the file. The block's end closes the file, so everything is written before it is
            // loaded.
            Project source;
            for (const char *name : {"W", "W", "W"}) {
                auto *w = new Wing;
                w->name = name;
                ProjectFixture::wings(source).append(w);
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QDataStream ar(&file);
            ProjectFile::SetUpStream(ar);
            QVERIFY(source.WriteProject(ar, ProjectFile::Header(), false, nullptr, 6));
        }
        QStringList asked;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&asked] {
            // A modal dialog would block LoadFile, but its event loop still runs this timer. Each
            // dialog is noted and closed, so the test fails with its text instead of hanging.
            if (QWidget *w = QApplication::activeModalWidget()) {
                asked << QString(w->metaObject()->className()) + ":" + w->windowTitle() + ":" + (qobject_cast<QMessageBox *>(w) ? qobject_cast<QMessageBox *>(w)->text() : QString());
                w->close();
            }
        });
        closer.start(5);
        const QList<Wing *> before = m_frame->project.wings();
        // Marked as saved so that a question about unsaved changes cannot be mistaken for one
        // about names.
        m_frame->saved = true;
        m_frame->LoadFile(path);
        closer.stop();
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join("|")));
        QStringList names;
        for (const Wing *w : m_frame->project.wings()) names << w->name;
        // The count is three, so the loaded wings replaced the former one. The first W keeps its
        // name and the others get a number from 2 up.
        QCOMPARE(names.size(), 3);
        QVERIFY(names.contains("W"));
        QVERIFY(names.contains("W (2)"));
        QVERIFY(names.contains("W (3)"));
    }
};

QTEST_MAIN(TestWingCombos)
#include "test_wingcombos.moc"
