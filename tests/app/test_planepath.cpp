// The first plane made in the window, as a new user would, from an empty project and two NACA
// foils: F10 makes a body; "Define a New Plane" opens the plane editor, whose wing, elevator and
// fin go through the wing editor, "Body" is ticked with that body, a position typed with the
// labels following and "Plane Inertia" visited; then a wing exported from the editor survives its
// Cancel, a plane of too many panels is refused, and the plane survives save, restart and open.

#include "ModalDriver.h"
#include "WalkSteps.h"
#include "WalkHelpers.h"

#include "app/MainFrame.h"
#include "editors/GL3dWingDlg.h"
#include "editors/PlaneDlg.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"
#include "planemodule/QVentrix.h"
#include "project/Project.h"
#include "widgets/FloatEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every label's text: the figures the editor shows.
QString labels(QWidget *w)
{
    QStringList texts;
    for (const QLabel *l : w->findChildren<QLabel *>()) texts << l->text();
    return texts.join('|');
}

} // namespace

class TestPlanePath : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;

    Project &project() const { return *m_frame->GetProject(); }

    void key(int k)
    {
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, Qt::Key(k));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        for (const char *digits : {"0009", "2412"}) {
            const QString path = m_dir.filePath(QString("naca%1.dat").arg(digits));
            writeNacaFile(path, digits);
            m_frame->LoadFile(path);
        }
        QCOMPARE(m_frame->project.foils().size(), 2);
        m_frame->OnVentrix();
    }
    void cleanupTestCase() { delete m_frame; }

    void firstPlane()
    {
        {
            ModalDriver driver({ModalDriver::press("Save and Close")});
            key(Qt::Key_F10);
            QCOMPARE(driver.unanswered(), 0);
        }
        QCOMPARE(project().bodies().size(), 1);
        const QString bodyName = project().bodies().first()->name;

        QString leverBefore, leverAfter;
        const auto bodyAndName = [&](QWidget *w) {
            w->findChild<QLineEdit *>()->setText("Glider");
            for (QCheckBox *c : w->findChildren<QCheckBox *>())
                if (c->text() == "Body" && !c->isChecked()) c->click();
            auto *bodies = w->findChild<QComboBox *>();
            QVERIFY(bodies && bodies->findText(bodyName) >= 0);
            bodies->setCurrentIndex(bodies->findText(bodyName));
        };
        const auto typeElevatorX = [&](QWidget *w) {
            leverBefore = labels(w);
            // The elevator's x: the one field that shows the default plane's 0.6 m.
            const double f = m_frame->mtoUnit;
            FloatEdit *x = nullptr;
            for (FloatEdit *e : w->findChildren<FloatEdit *>())
                if (std::fabs(e->Value() - 0.6 * f) < 1e-9) x = e;
            QVERIFY(x);
            x->setFocus();
            x->selectAll();
            QTest::keyClicks(x, QString::number(0.9 * f));
            // Leaving the field ends the entry; the offscreen focus does not move on a Tab.
            emit x->editingFinished();
            leverAfter = labels(w);
        };
        {
            ModalDriver driver({ModalDriver::inspect(bodyAndName, "Define"), WalkSteps::wingOnFoil("NACA 2412"),
                                WalkSteps::pressNth("Define", 2), WalkSteps::wingOnFoil("NACA 0009"), WalkSteps::pressNth("Define", 3),
                                WalkSteps::wingOnFoil("NACA 0009"), ModalDriver::inspect(typeElevatorX, "Plane Inertia"),
                                ModalDriver::press("OK"), ModalDriver::press("OK")});
            m_frame->pVentrix->findChild<QAction *>("wNewPlaneAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
            QCOMPARE(driver.seen.value(0).section('|', 0, 0), QString("Plane Editor"));
        }
        QVERIFY(!leverBefore.isEmpty());
        QVERIFY(leverAfter != leverBefore);
        const Plane *plane = project().FindPlane("Glider");
        QVERIFY(plane);
        QVERIFY(plane->HasBody && plane->PlaneBody == project().bodies().first());
        QCOMPARE(plane->MainWing.sections.first()->rightFoilName, QString("NACA 2412"));
        QCOMPARE(plane->Fin.sections.first()->rightFoilName, QString("NACA 0009"));
        QVERIFY(std::fabs(plane->WingLEPos[Plane::ElevatorIndex].x - 0.9) < 1e-9);
        QCOMPARE(m_frame->ufoCombo->currentText(), QString("Glider"));
        // The editor's surfaces stay with the editor: the project's plane is its geometry.
        for (const Wing *w : {&plane->MainWing, &plane->SecondWing, &plane->Elevator, &plane->Fin}) QCOMPARE(w->surfaceCount, 0);
    }

    // "Export" in the plane editor stores a project wing at once; the editor's Cancel keeps it.
    void exportSurvivesCancel()
    {
        const qsizetype wings = project().wings().size();
        ModalDriver driver({WalkSteps::pressNth("Export", 0), ModalDriver::rename("Glider main", "OK"), ModalDriver::press("Cancel")});
        m_frame->pVentrix->findChild<QAction *>("wEditUFOAct")->trigger();
        QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        QCOMPARE(project().wings().size(), wings + 1);
        const Wing *exported = project().FindWing("Glider main");
        QVERIFY(exported);
        QCOMPARE(exported->sections.first()->rightFoilName, QString("NACA 2412"));
        QCOMPARE(exported->surfaceCount, 0);
    }

    // OK counts the VLM panels first and refuses a plane above the limit with the two figures.
    void tooManyPanels()
    {
        const auto densify = [](QWidget *w) {
            auto *dlg = qobject_cast<PlaneDlg *>(w);
            QVERIFY(dlg && dlg->m_pPlane);
            for (WingSection *s : dlg->m_pPlane->MainWing.sections) {
                s->nxPanels = 50;
                s->nyPanels = 60;
            }
        };
        QString message;
        {
            ModalDriver driver({ModalDriver::inspect(densify, "OK"), ModalDriver::press("OK"), ModalDriver::press("Cancel")});
            m_frame->pVentrix->findChild<QAction *>("wEditUFOAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
            message = driver.seen.value(1);
        }
        QVERIFY2(message.startsWith("Warning|Total number of VLM panels ="), qPrintable(message));
        QVERIFY(message.contains("\n Max Number =5000\n"));
        QVERIFY(project().FindPlane("Glider")->MainWing.sections.first()->nxPanels < 50);
    }

    // Saved, the program restarted and the file opened: the same plane on the same body.
    void survivesRestart()
    {
        const Plane *before = project().FindPlane("Glider");
        const double lever = before->WingLEPos[Plane::ElevatorIndex].x;
        const double span = before->MainWing.planformSpan;
        QString path = m_dir.filePath("glider.wpa");
        QVERIFY(m_frame->SaveProject(path));
        delete m_frame;
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        {
            ModalDriver none;
            m_frame->LoadFile(path);
            m_frame->OnVentrix();
            QCOMPARE(none.seen, QStringList());
        }
        const Plane *after = project().FindPlane("Glider");
        QVERIFY(after);
        QVERIFY(after->HasBody && after->PlaneBody);
        QCOMPARE(after->WingLEPos[Plane::ElevatorIndex].x, lever);
        QVERIFY(std::fabs(after->MainWing.planformSpan - span) < 1e-9);
        QVERIFY(project().FindWing("Glider main"));
        QCOMPARE(project().foils().size(), 2);
    }
};

QTEST_MAIN(TestPlanePath)
#include "test_planepath.moc"
