// The README's "First steps: a wing and a plane" on the real window, step by step, checking
// what the text tells the user to expect: a foil made first, a new wing's empty foil cells, the
// VLM1 default of the advanced settings, End= and Δ= greyed until Sequence is ticked, a plane's
// one method, the plane editor's Body box greyed until a body exists, the menu named after the
// current object, a stability polar's gains at 0 and time-response graphs empty until Add.

#include "ModalDriver.h"
#include "WalkHelpers.h"
#include "WalkSteps.h"

#include "analysis3d/dialogs/StabPolarDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "app/MainFrame.h"
#include "editors/GL3dWingDlg.h"
#include "graph/CCurve.h"
#include "plane/Plane.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"
#include "planemodule/QVentrix.h"
#include "planemodule/StabViewDlg.h"
#include "project/Project.h"
#include "widgets/FloatEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class TestReadmeWalk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QVentrix *module() const { return m_frame->pVentrix; }
    Project &project() const { return *m_frame->GetProject(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }
    void cleanupTestCase() { delete m_frame; }

    // Steps 1 to 4: a foil first, a wing on it, an analysis, a sequence.
    void wingSteps()
    {
        // Step 1: the project has no foil until one is made.
        QCOMPARE(project().foils().size(), 0);
        const QString path = m_dir.filePath("naca2412.dat");
        writeNacaFile(path, "2412");
        QVERIFY(m_frame->LoadFile(path) != 0);
        QCOMPARE(project().foils().size(), 1);

        // Step 2: the new wing's foil cells are empty until the user picks a foil in each.
        m_frame->OnVentrix();
        bool emptyCells = true;
        const ModalDriver::Step editor = WalkSteps::wingOnFoil("NACA 2412", std::nan(""), &emptyCells);
        {
            ModalDriver driver({editor});
            module()->findChild<QAction *>("wNewWingAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        QVERIFY(emptyCells);
        QVERIFY(module()->selection().wing());
        QCOMPARE(module()->selection().wing()->sections.first()->rightFoilName, QString("NACA 2412"));
        // The menu of the current object says which kind it is.
        module()->UpdateControls();
        QCOMPARE(m_frame->findChild<QMenu *>("wCurUFOMenu")->title(), QString("Current Wing"));

        // Step 3: VLM is VLM1 unless the advanced settings say otherwise.
        QVERIFY(module()->runSettings().bVLM1);
        const auto vlm = [](QWidget *w) -> QString {
            auto *dlg = qobject_cast<WPolarDlg *>(w);
            if (!dlg) {
                w->close();
                return "not the analysis dialog";
            }
            if (dlg->VLMMethod) dlg->VLMMethod->click();
            if (dlg->Viscous && dlg->Viscous->isChecked()) dlg->Viscous->click();
            return ModalDriver::press("OK")(w);
        };
        {
            ModalDriver driver({vlm});
            module()->findChild<QAction *>("wDefineWPolarAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        QVERIFY(module()->selection().wpolar());
        QVERIFY(module()->selection().wpolar()->vlm1);

        // Step 4: End= and Δ= wait for Sequence.
        if (module()->findChild<QCheckBox *>("sequenceCheck")->isChecked()) module()->findChild<QCheckBox *>("sequenceCheck")->click();
        QVERIFY(!module()->findChild<FloatEdit *>("alphaMaxEdit")->isEnabled());
        QVERIFY(!module()->findChild<FloatEdit *>("alphaDeltaEdit")->isEnabled());
        module()->findChild<QCheckBox *>("sequenceCheck")->click();
        QVERIFY(module()->findChild<FloatEdit *>("alphaMaxEdit")->isEnabled());
        QVERIFY(module()->findChild<FloatEdit *>("alphaDeltaEdit")->isEnabled());
        module()->findChild<FloatEdit *>("alphaMinEdit")->SetValue(0.0);
        module()->findChild<FloatEdit *>("alphaMaxEdit")->SetValue(2.0);
        module()->findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(1.0);
        QTest::mouseClick(module()->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        QCOMPARE(module()->selection().wpolar()->PointCount(), 3);
    }

    // Step 5: the plane, its body, its masses and its stability analysis.
    void planeSteps()
    {
        // The Body box is greyed while the project has no body.
        bool bodyBoxEnabled = true;
        const auto look = [&bodyBoxEnabled](QWidget *w) {
            for (QCheckBox *c : w->findChildren<QCheckBox *>())
                if (c->text() == "Body") bodyBoxEnabled = c->isEnabled();
        };
        {
            ModalDriver driver({ModalDriver::inspect(look, "Cancel")});
            module()->findChild<QAction *>("wNewPlaneAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        QCOMPARE(project().bodies().size(), 0);
        QVERIFY(!bodyBoxEnabled);

        // Body > Define a New Body (F10), then the box can be ticked.
        {
            ModalDriver driver({ModalDriver::press("Save and Close")});
            module()->findChild<QAction *>("wNewBodyAct")->trigger();
            QCOMPARE(driver.unanswered(), 0);
        }
        QCOMPARE(project().bodies().size(), 1);
        {
            ModalDriver driver({ModalDriver::inspect(look, "Cancel")});
            module()->findChild<QAction *>("wNewPlaneAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        QVERIFY(bodyBoxEnabled);

        // A plane on the wing's foil: its only method is the mixed one.
        const auto name = [](QWidget *w) { w->findChild<QLineEdit *>()->setText("Readme plane"); };
        const ModalDriver::Step wing = WalkSteps::wingOnFoil("NACA 2412");
        {
            // The main wing, the elevator and the fin, each on the foil.
            ModalDriver driver({ModalDriver::inspect(name, "Define"), wing, WalkSteps::pressNth("Define", 2), wing,
                                WalkSteps::pressNth("Define", 3), wing, ModalDriver::press("OK")});
            module()->findChild<QAction *>("wNewPlaneAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        QVERIFY(module()->selection().plane());
        module()->UpdateControls();
        QCOMPARE(m_frame->findChild<QMenu *>("wCurUFOMenu")->title(), QString("Current Plane"));
        QStringList inCurrent;
        for (QAction *a : m_frame->findChild<QMenu *>("wCurUFOMenu")->actions()) inCurrent << a->text();
        QVERIFY(inCurrent.contains("Define Inertia\tF12"));

        bool planeOnly = false;
        const auto method = [&planeOnly](QWidget *w) -> QString {
            auto *dlg = qobject_cast<WPolarDlg *>(w);
            if (!dlg) {
                w->close();
                return "not the analysis dialog";
            }
            // The wing methods are not on the page a plane's dialog shows.
            planeOnly = dlg->PlaneMethod && dlg->PlaneMethod->isChecked() && dlg->PlaneMethod->isVisibleTo(dlg)
                        && !dlg->LLTMethod->isVisibleTo(dlg) && !dlg->VLMMethod->isVisibleTo(dlg)
                        && !dlg->PanelMethod->isVisibleTo(dlg);
            return ModalDriver::press("Cancel")(w);
        };
        {
            ModalDriver driver({method});
            module()->findChild<QAction *>("wDefineWPolarAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        QVERIFY(planeOnly);

        // A stability analysis: both control gains start at 0.
        QList<double> gains;
        const auto stab = [&gains](QWidget *w) -> QString {
            auto *dlg = qobject_cast<StabPolarDlg *>(w);
            if (!dlg) {
                w->close();
                return "not the stability dialog";
            }
            for (int r = 0; r < dlg->pCtrlModel->rowCount(); ++r)
                gains << dlg->pCtrlModel->index(r, 1).data().toDouble();
            return ModalDriver::press("Cancel")(w);
        };
        {
            ModalDriver driver({stab});
            module()->findChild<QAction *>("wDefineStabPolarAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        QVERIFY(!gains.isEmpty());
        for (double g : gains) QCOMPARE(g, 0.0);

        // The time-response graphs hold no curve until Add makes one.
        module()->findChild<QAction *>("wTimeViewAct")->trigger();
        QCOMPARE(module()->CurrentStabView(), int(QVentrix::TimeResponse));
        for (int i = 0; i < 4; ++i) QCOMPARE(module()->TimeRespGraph[i].GetCurveCount(), 0);
    }
};

QTEST_MAIN(TestReadmeWalk)
#include "test_readmewalk.moc"
