// The whole plane path as a new user walks it on the real window, from an empty project and two
// NACA foils: F10 makes a body; "Define a New Plane" with its main wing, elevator and fin through
// the wing editor, "Body" ticked with that body and point masses typed in "Plane Inertia" so that
// it trims; "Define a Stability Analysis" with the elevator's gain 1 and "Analyze"; the root locus
// shows both sets of modes and a time response is added; then save, a restart of the program and
// open: the plane, its body and its point masses are back with the polar's points.

#include "ModalDriver.h"
#include "WalkSteps.h"
#include "WalkHelpers.h"

#include "analysis3d/dialogs/PanelAnalysisDlg.h"
#include "analysis3d/dialogs/StabPolarDlg.h"
#include "app/MainFrame.h"
#include "editors/GL3dWingDlg.h"
#include "graph/CCurve.h"
#include "graph/QGraph.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "plane/WingEdit.h"
#include "planemodule/QVentrix.h"
#include "planemodule/StabViewDlg.h"
#include "project/Project.h"
#include "widgets/FloatEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cmath>

#include "../planemodule/VentrixEdits.h"

namespace {

const char *const kChildEnv = "PLUMO_PLANE_WALK_DIR";
const char *const kPlaneName = "Glider";
// The nose mass that puts the centre of gravity ahead of the neutral point.
const double kNoseMass = 0.6, kNoseX = -0.15, kTipMass = 0.1;

QList<const PlaneOpp *> pointsOf(const QList<PlaneOpp *> &list, const QString &polar)
{
    QList<const PlaneOpp *> points;
    for (const PlaneOpp *p : list)
        if (p->PlaneName == kPlaneName && p->PolarName == polar) points << p;
    return points;
}

} // namespace

class TestPlaneWalk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QString m_bodyName, m_polarName;

    bool child() const { return qEnvironmentVariableIsSet(kChildEnv); }
    QString dir() const { return child() ? qEnvironmentVariable(kChildEnv) : m_dir.path(); }
    QString projectPath() const { return QDir(dir()).filePath("planewalk.wpa"); }
    Project &project() const { return *m_frame->GetProject(); }
    QVentrix *module() const { return m_frame->pVentrix; }

    void key(int k)
    {
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_frame, Qt::Key(k));
    }

    // What the second process must find: the plane on its body with the typed masses.
    static void checkPlane(const Plane *plane)
    {
        QVERIFY(plane);
        QVERIFY(plane->HasBody && plane->PlaneBody);
        QVERIFY(plane->HasElevator && plane->HasFin);
        QCOMPARE(plane->MainWing.sections.first()->rightFoilName, QString("NACA 2412"));
        QCOMPARE(plane->Elevator.sections.first()->rightFoilName, QString("NACA 0009"));
        QVERIFY(std::fabs(plane->Elevator.sections.first()->twist + 4.0) < 1e-6);
        QCOMPARE(plane->MassValues.size(), qsizetype(3));
        QVERIFY(std::fabs(plane->MassPositions[2].y - 0.9) < 1e-6);
        QVERIFY(std::fabs(plane->MassValues[0] - kNoseMass) < 1e-6);
        QVERIFY2(std::fabs(plane->MassPositions[0].x - kNoseX) < 1e-6, qPrintable(QString::number(plane->MassPositions[0].x)));
        QCOMPARE(plane->MassTags[0], QString("Nose"));
    }

private slots:
    void initTestCase()
    {
        if (!child()) QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        if (child()) return;
        for (const char *digits : {"0009", "2412"}) {
            const QString path = m_dir.filePath(QString("naca%1.dat").arg(digits));
            writeNacaFile(path, digits);
            m_frame->LoadFile(path);
        }
        QCOMPARE(m_frame->project.foils().size(), 2);
        m_frame->OnVentrix();
    }
    void cleanupTestCase() { delete m_frame; }

    void planeWithBodyAndMasses()
    {
        if (child()) QSKIP("first process only");
        {
            ModalDriver driver({ModalDriver::press("Save and Close")});
            key(Qt::Key_F10);
            QCOMPARE(driver.unanswered(), 0);
        }
        QCOMPARE(project().bodies().size(), 1);
        m_bodyName = project().bodies().first()->name;

        const QString bodyName = m_bodyName;
        const auto bodyAndName = [bodyName](QWidget *w) {
            w->findChild<QLineEdit *>()->setText(kPlaneName);
            for (QCheckBox *c : w->findChildren<QCheckBox *>())
                if (c->text() == "Body" && !c->isChecked()) c->click();
            auto *bodies = w->findChild<QComboBox *>();
            QVERIFY(bodies && bodies->findText(bodyName) >= 0);
            bodies->setCurrentIndex(bodies->findText(bodyName));
        };
        const double lf = m_frame->mtoUnit, mf = m_frame->kgtoUnit;
        const auto noseMass = [lf, mf](QWidget *w) {
            auto *table = w->findChild<QTableView *>();
            QVERIFY(table);
            QAbstractItemModel *model = table->model();
            QVERIFY(model);
            // A nose mass to trim, and one at each tip: masses on the axis alone roll freely.
            const struct { double m, x, y; const char *tag; } rows[] = {
                {kNoseMass, kNoseX, 0.0, "Nose"}, {kTipMass, 0.08, -0.9, "Left tip"}, {kTipMass, 0.08, 0.9, "Right tip"}};
            for (int r = 0; r < 3; ++r) {
                QVERIFY(model->rowCount() > r);
                model->setData(model->index(r, 0), rows[r].m * mf);
                model->setData(model->index(r, 1), rows[r].x * lf);
                model->setData(model->index(r, 2), rows[r].y * lf);
                model->setData(model->index(r, 3), 0.0);
                model->setData(model->index(r, 4), QString(rows[r].tag));
                // The end of an entry: the table takes the row and offers an empty one below.
                QVERIFY(QMetaObject::invokeMethod(w, "OnCellChanged"));
            }
        };
        {
            ModalDriver driver({ModalDriver::inspect(bodyAndName, "Define"), WalkSteps::wingOnFoil("NACA 2412", 0.0),
                                WalkSteps::pressNth("Define", 2), WalkSteps::wingOnFoil("NACA 0009", -4.0), WalkSteps::pressNth("Define", 3),
                                WalkSteps::wingOnFoil("NACA 0009", 0.0), ModalDriver::press("Plane Inertia"),
                                ModalDriver::inspect(noseMass, "OK"), ModalDriver::press("OK")});
            m_frame->pVentrix->findChild<QAction *>("wNewPlaneAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
            QCOMPARE(driver.seen.value(0).section('|', 0, 0), QString("Plane Editor"));
        }
        const Plane *plane = project().FindPlane(kPlaneName);
        checkPlane(plane);
        QCOMPARE(plane->PlaneBody, project().bodies().first());
        QCOMPARE(m_frame->ufoCombo->currentText(), QString(kPlaneName));
    }

    void stabilityRun()
    {
        if (child()) QSKIP("first process only");
        QVERIFY(module()->selection().plane());
        bool gainTyped = false;
        const auto elevatorGain = [&gainTyped](QWidget *w) -> QString {
            auto *dlg = qobject_cast<StabPolarDlg *>(w);
            if (!dlg) {
                w->close();
                return "not the stability dialog";
            }
            // Row 1 is the elevator's tilt; the user types its gain.
            QStandardItemModel *model = dlg->pCtrlModel;
            if (model->rowCount() > 1 && model->index(1, 0).data().toString().contains("Elevator")) {
                model->setData(model->index(1, 1), QString("1"));
                gainTyped = true;
            }
            if (dlg->VLMMethod) dlg->VLMMethod->click();
            // No foil polars in this project: an inviscid run.
            if (dlg->ViscousCheck && dlg->ViscousCheck->isChecked()) dlg->ViscousCheck->click();
            if (dlg->AutoInertia && !dlg->AutoInertia->isChecked()) dlg->AutoInertia->click();
            QTimer::singleShot(0, dlg->OKButton, &QAbstractButton::click);
            return QString();
        };
        {
            ModalDriver driver({elevatorGain});
            // Ring vortices, as set in the advanced settings: the elevator's root strips are cut
            // by the body's tail, and the straight trailing legs of single horseshoes would then
            // cross the panels behind them.
            changeRunSettings(*module(), [&](VentrixRunSettings &s) { s.bVLM1 = false; });
            m_frame->pVentrix->findChild<QAction *>("wDefineStabPolarAct")->trigger();
            QVERIFY2(driver.unanswered() == 0, qPrintable(driver.seen.join(";")));
        }
        QVERIFY(gainTyped);
        WPolar *polar = module()->selection().wpolar();
        QVERIFY(polar);
        QCOMPARE(polar->polarType, WPolar::Stability);
        QCOMPARE(polar->controlGains[1], 1.0);
        QVERIFY(!polar->viscous && polar->usePlaneInertia);
        QVERIFY(!polar->vlm1);
        // The polar takes the plane's mass: the wings' own are nil by default, the point masses are all.
        QVERIFY2(std::fabs(polar->mass - kNoseMass - 2 * kTipMass) < 1e-9, qPrintable(QString::number(polar->mass)));
        m_polarName = polar->polarName;

        module()->findChild<QCheckBox *>("sequenceCheck")->setChecked(true);
        module()->OnSequence();
        module()->findChild<FloatEdit *>("alphaMinEdit")->SetValue(0.0);
        module()->findChild<FloatEdit *>("alphaMaxEdit")->SetValue(2.0);
        module()->findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(1.0);
        QVERIFY(module()->findChild<QPushButton *>("analyzeButton")->isEnabled());
        // The run window shows the log and closes when done.
        QTest::mouseClick(module()->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        const QString log = module()->PanelDialog()->logView->toPlainText();
        // On failure, the log's lines that say which control position went wrong.
        QStringList said;
        for (const QString &line : log.split('\n'))
            if (line.contains("control position") || line.contains("Unsuccessful") || line.contains("Alpha=")
                || line.contains("inconsistent") || line.contains("not") || line.contains("Rotating") || line.contains("Cm="))
                said << line.trimmed();
        QVERIFY2(polar->PointCount() == 3, qPrintable(said.join('\n')));
        const QList<const PlaneOpp *> points = pointsOf(m_frame->project.popps(), m_polarName);
        QCOMPARE(points.size(), 3);
        double trim[3] = {};
        for (const PlaneOpp *p : points) {
            QVERIFY(p->QInf > 1.0 && std::isfinite(p->QInf));
            QVERIFY(p->WingOpp[0].Cma < 0.0);
            QVERIFY(p->Ctrl == 0.0 || p->Ctrl == 1.0 || p->Ctrl == 2.0);
            trim[int(p->Ctrl)] = p->Alpha;
        }
        // A linear model trims linearly in the elevator's angle: the trims must be in order.
        QVERIFY2(trim[0] > trim[1] && trim[1] > trim[2],
                 qPrintable(QString("%1 %2 %3").arg(trim[0]).arg(trim[1]).arg(trim[2])));

        // The root locus: the four longitudinal and four lateral modes, one mark per point.
        m_frame->pVentrix->findChild<QAction *>("wRootLocusAct")->trigger();
        QCOMPARE(module()->CurrentStabView(), int(QVentrix::RootLocus));
        module()->BuildStabilityCurves();
        QCOMPARE(module()->LongRLGraph.GetCurveCount(), 4);
        QCOMPARE(module()->LatRLGraph.GetCurveCount(), 4);
        for (int m = 0; m < 4; ++m) {
            QCOMPARE(module()->LongRLGraph.GetCurve(m)->GetCount(), 3);
            QCOMPARE(module()->LatRLGraph.GetCurve(m)->GetCount(), 3);
        }

        // The time response to a pitch rate, added from the dock.
        m_frame->pVentrix->findChild<QAction *>("wTimeViewAct")->trigger();
        QCOMPARE(module()->CurrentStabView(), int(QVentrix::TimeResponse));
        StabViewDlg *panel = m_frame->pStabView;
        QVERIFY(panel);
        panel->pInitCondRadio->click();
        panel->pInitEdit[0]->SetValue(0.0);
        panel->pInitEdit[1]->SetValue(0.0);
        panel->pInitEdit[2]->SetValue(10.0);
        panel->pDeltatEdit->SetValue(0.01);
        panel->pTotalTimeEdit->SetValue(5.0);
        QVERIFY(panel->pAddCurveButton->isEnabled());
        panel->pAddCurveButton->click();
        const CCurve *q = module()->TimeRespGraph[2].GetCurve(0);
        QVERIFY(q);
        QVERIFY(q->GetCount() > 100);
    }

    void restartKeepsPlane()
    {
        if (child()) QSKIP("first process only");
        QVERIFY(!m_polarName.isEmpty());
        QString path = projectPath();
        QVERIFY(m_frame->SaveProject(path));
        QProcessEnvironment env;
        env.insert(kChildEnv, m_dir.path());
        env.insert("PLUMO_PLANE_WALK_POLAR", m_polarName);
        env.insert("PLUMO_PLANE_WALK_BODY", m_bodyName);
        QString output;
        QVERIFY2(runInSecondProcess("afterRestart", env, &output), qPrintable(output));
    }

    void afterRestart()
    {
        if (!child()) QSKIP("run by restartKeepsPlane in a second process");
        {
            ModalDriver none;
            QVERIFY(m_frame->LoadFile(projectPath()) != 0);
            m_frame->OnVentrix();
            QCOMPARE(none.seen, QStringList());
        }
        QCOMPARE(project().foils().size(), 2);
        QCOMPARE(project().bodies().size(), 1);
        QCOMPARE(project().bodies().first()->name, qEnvironmentVariable("PLUMO_PLANE_WALK_BODY"));
        const Plane *plane = project().FindPlane(kPlaneName);
        checkPlane(plane);
        QCOMPARE(plane->PlaneBody, project().bodies().first());
        const QString polar = qEnvironmentVariable("PLUMO_PLANE_WALK_POLAR");
        QCOMPARE(pointsOf(m_frame->project.popps(), polar).size(), 3);
    }
};

QTEST_MAIN(TestPlaneWalk)
#include "test_planewalk.moc"
