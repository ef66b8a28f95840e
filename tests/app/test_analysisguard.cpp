// While a lifting-line run goes on, nothing may delete what it points to: a second run is
// refused, and a new project or quitting cancel the run and act only once it has returned.

#include "AppTestHelpers.h"

#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "../planemodule/VentrixEdits.h"

// Starts a lifting-line sweep of 101 points on a small two-section wing and acts from inside it,
// through a callback that the event loop delivers after the first point. Each guarded action must
// be turned down or put off while Analyze is still on the stack, and the sweep must end short of
// its full count. The test functions share one main window and run in declaration order, so the
// window hidden by the quit test must still exist for the one after it.
class TestAnalysisGuard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    Wing m_wing;
    WPolar m_polar;

    // A long sweep in the module's window; onFirstPoint runs from the event loop after the
    // first point. Returns the number of points computed.
    int runWith(const std::function<void()> &onFirstPoint)
    {
        LLTAnalysisDlg &dlg = *m_frame->pVentrix->LLTDialog();
        dlg.sweep.AnalysedWing = &m_wing;
        dlg.sweep.AnalysedPolar = &m_polar;
        dlg.sweep.Sequence = true;
        dlg.sweep.IterLimit = 100;
        // From 0 to 10 in steps of 0.1 makes 10 / 0.1 + 1 = 101 points, so a count below 101 shows
        // that the run was cut short.
        dlg.SetRange(0.0, 10.0, 0.1);
        int points = 0;
        dlg.addWOpp = [&](double, double, bool) {
            // Posted rather than called directly, so the action arrives as a user's click would,
            // from events handled during the run.
            if (++points == 1) QTimer::singleShot(0, m_frame, onFirstPoint);
        };
        dlg.pointStored = nullptr;
        dlg.InitDialog();
        dlg.Analyze();
        // The callback holds references to this function's locals, while the dialog outlives the
        // call.
        dlg.addWOpp = nullptr;
        return points;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath("settings");
        // Must precede the creation of the main window: a new path has no effect on QSettings
        // objects that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/settings");
        qputenv("XDG_CACHE_HOME", m_dir.path().toLocal8Bit());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_wing.name = "Guarded";
        while (m_wing.SectionCount() > 0) m_wing.RemoveSection(m_wing.SectionCount() - 1);
        m_wing.AppendSectionValues(1.0, 0.0, 0.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
        m_wing.AppendSectionValues(1.0, 0.0, 3.0, 0.0, 0.0, 1, 10, 0, 0, QString(), QString());
        m_wing.ComputeGeometry();
    }

    void secondRunRefused()
    {
        // Starts as true so that the check also fails if the callback never ran.
        bool second = true;
        const int points = runWith([&] {
            second = m_frame->pVentrix->LLTDialog()->Analyze();
            m_frame->pVentrix->LLTDialog()->OnCancelAnalysis();
        });
        QVERIFY(!second);
        QVERIFY(points < 101);
    }

    void newProjectWaitsForTheRun()
    {
        auto *foil = new Foil;
        foil->SetBuiltInSymmetricFoil();
        foil->name = "Kept during the run";
        m_frame->AddFoil(foil);
        m_frame->SetSaveState(true);
        int duringRun = -1;
        const int points = runWith([&] {
            m_frame->OnNewProject();
            duringRun = int(m_frame->project.foils().size());
        });
        QCOMPARE(duringRun, 1);
        QVERIFY(points < 101);
        // Still 1 here, because Analyze has returned but the event loop has not run since; the
        // retrying check below lets it run and waits for the foils to go.
        QCOMPARE(int(m_frame->project.foils().size()), 1);
        QTRY_COMPARE(int(m_frame->project.foils().size()), 0);
    }

    void quitWaitsForTheRun()
    {
        bool closedDuringRun = true;
        const int points = runWith([&] { closedDuringRun = m_frame->close(); });
        QVERIFY(!closedDuringRun);
        QVERIFY(points < 101);
        QVERIFY(m_frame->isVisible());
        QTRY_VERIFY(!m_frame->isVisible());
    }

    // A run with unconverged points leaves its window on its log; the rest of the program is
    // usable again.
    void windowLeftOnItsLogBlocksNothing()
    {
        QVentrix *module = m_frame->pVentrix;
        module->selection().set<Wing>(&m_wing);
        module->selection().set<WPolar>(&m_polar);
        changeRunSettings(*module, [&](VentrixRunSettings &s) { s.LogFile = true; });
        const int limit = module->runSettings().iterLimit;
        // One iteration leaves points unconverged; the previous limit is put back after the
        // launch.
        changeRunSettings(*module, [&](VentrixRunSettings &s) { s.iterLimit = 1; });
        module->LaunchLLTAnalysis(2.0, 4.0, 2.0, true, true);
        changeRunSettings(*module, [&](VentrixRunSettings &s) { s.iterLimit = limit; });
        LLTAnalysisDlg *dlg = module->LLTDialog();
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->windowModality() != Qt::ApplicationModal);
        QVERIFY(QApplication::activeModalWidget() != dlg);
        dlg->hide();
        // The selection points to members of this test, so it is emptied before the function ends.
        module->selection().set<Wing>(nullptr);
        module->selection().set<WPolar>(nullptr);
    }

    void cleanupTestCase() { delete m_frame; }
};

QTEST_MAIN(TestAnalysisGuard)
#include "test_analysisguard.moc"
