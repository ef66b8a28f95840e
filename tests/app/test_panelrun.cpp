// A panel run as a new user makes it on the real window: a project of two NACA .dat files and a
// symmetric thick wing, a fixed-speed 3-D panel polar defined in its dialog, the range 0 to 10
// by 1 with "Sequence", then "Analyze": the run window's log, the polar's rows, the point box,
// and the points after save and reopen. Likewise a lifting-line and a fixed-angle polar, and
// the refusals before a run.

#include "analysis3d/dialogs/LLTAnalysisDlg.h"
#include "analysis3d/dialogs/PanelAnalysisDlg.h"
#include "analysis3d/dialogs/WPolarDlg.h"
#include "app/MainFrame.h"
#include "core/Units.h"
#include "core/WarningSink.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "project/ProjectFixture.h"
#include "widgets/FloatEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include <cmath>

#include "../planemodule/VentrixEdits.h"

namespace {

// A NACA four-digit section from its published thickness formula, as a .dat file.
void writeNaca(const QString &path, const QString &digits)
{
    // Takes only the third and fourth digits, as a percentage of the chord: "0012" gives t = 0.12,
    // and so does "2412". The first two digits do not enter the points, so both test foils share
    // one symmetric contour and differ in name only.
    const double t = digits.mid(2, 2).toDouble() / 100.0;
    QFile file(path);
    // QVERIFY returns from this helper alone when it fails. The failure is recorded, but the
    // caller carries on to load the path.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    out << "NACA " << digits << "\n";
    const int n = 40;
    auto point = [&](double beta, bool upper) {
        // Cosine spacing: beta 0, pi/2 and pi give x = 0, 0.5 and 1, with the points crowded
        // towards both edges, where the contour needs them most.
        const double x = 0.5 * (1.0 - std::cos(beta));
        // At x = 1 the five coefficients sum to zero (0.2969 - 0.1260 - 0.3516 + 0.2843 - 0.1036),
        // so the upper and lower sides meet in a closed trailing edge.
        const double yt = 5 * t * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                                   - 0.1036 * x * x * x * x);
        out << QString("%1 %2\n").arg(x, 0, 'f', 6).arg(upper ? yt : -yt, 0, 'f', 6);
    };
    // One continuous contour: the upper side runs from the trailing edge to the nose, then the
    // lower side runs back. The second loop starts at 1 so that the nose point is not written
    // twice, which gives 41 + 40 = 81 points.
    for (int i = n; i >= 0; --i) point(M_PI * i / n, true);
    for (int i = 1; i <= n; ++i) point(M_PI * i / n, false);
}

// Texts in display order, so that comparing the list checks the sorting and the number formatting
// as well as the contents.
QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

// Accepts the open definition dialog after the given changes to its template's widgets.
void acceptDefinitionLater()
{
    // The zero timer fires when an event loop next turns, which here is the one inside the modal
    // dialog. It must therefore be armed before the call that opens the dialog, since that call
    // does not return until the dialog closes.
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg) return;
        dlg->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    });
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one main frame, one module
// and one project. The order matters: the refusal without a polar must come before any polar is
// defined, the stopped runs reuse the polar left by the thick sweep, and the missing foil case
// needs the "Thick" wing selected again. A new test should leave behind the selection and settings
// that the next one expects.
class TestPanelRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QVentrix *m_module = nullptr;
    // Collects the text of each warning sent to the sink. Tests clear it just before the action
    // they check, so that earlier messages do not count.
    QStringList m_warnings;

    // Types a range into the module's edits. The same three fields hold angles for a fixed-speed
    // polar and speeds for a fixed-angle one.
    void setRange(double start, double end, double step)
    {
        m_module->findChild<QCheckBox *>("sequenceCheck")->setChecked(true);
        // setChecked() does not emit clicked(), so the handler is called directly to make sure the
        // module has taken in the new state before the edits are filled.
        m_module->OnSequence();
        m_module->findChild<FloatEdit *>("alphaMinEdit")->SetValue(start);
        m_module->findChild<FloatEdit *>("alphaMaxEdit")->SetValue(end);
        m_module->findChild<FloatEdit *>("alphaDeltaEdit")->SetValue(step);
    }
    // Defines a polar through the real dialog: the settings become the dialog's template, the OK
    // click is queued, and only then is the dialog opened. The result is read back from the
    // module's selection, so callers check it for null.
    WPolar *definePolar(const WPolar &settings)
    {
        WPolarDlg::TemplatePolar = settings;
        acceptDefinitionLater();
        m_module->OnDefineWPolar();
        m_frame->UpdateWPolarCombo();
        return m_module->selection().wpolar();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Must come before the main frame is created, because setPath() does not affect QSettings
        // objects that already exist. It keeps the test away from the user's own settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        qputenv("XDG_CACHE_HOME", m_dir.path().toLocal8Bit());
        m_frame = MainFrame::self();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        for (const char *digits : {"0012", "2412"}) {
            const QString path = m_dir.filePath(QString("naca%1.dat").arg(digits));
            writeNaca(path, digits);
            m_frame->LoadFile(path);
        }
        QCOMPARE(m_frame->project.foils().size(), 2);
        m_frame->OnVentrix();
        m_module = m_frame->pVentrix;
        // The handler captures this, so cleanupTestCase() has to remove it before the test object
        // goes away.
        WarningSink::setHandler([this](const QString &, const QString &text, bool) { m_warnings << text; });

        // A symmetric wing of two 10 x 5 thick surfaces: 200 skin panels and two tips of 10.
        auto *w = new Wing;
        w->name = "Thick";
        while (w->SectionCount() > 0) w->RemoveSection(w->SectionCount() - 1);
        w->AppendSectionValues(0.25, 0.0, 0.0, 0.0, 0.0, 10, 5, CosineSpacing, UniformSpacing, "NACA 0012",
                               "NACA 0012");
        w->AppendSectionValues(0.2, 0.0, 0.75, 0.0, 0.02, 10, 5, CosineSpacing, UniformSpacing, "NACA 0012",
                               "NACA 0012");
        w->ComputeGeometry();
        ProjectFixture::wings(m_frame->project).append(w);
        m_module->SelectUFO("Thick");
        m_frame->UpdateUFOCombo();
    }
    void cleanupTestCase() { WarningSink::setHandler({}); }

    void refusedWithoutPolar()
    {
        m_warnings.clear();
        QVERIFY(!m_module->selection().wpolar());
        // The expected list holds exactly one warning, so the check below also proves that this
        // click on the disabled button did not reach the command.
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        // The button is disabled without a polar; the command itself refuses.
        m_module->OnAnalyze();
        QCOMPARE(m_warnings, QStringList{"Please define an analysis/polar before running a calculation"});
        QVERIFY(!m_module->display().HighlightOpp);
    }

    void thickFixedSpeedSweep()
    {
        WPolar settings;
        settings.polarType = WPolar::FixedSpeed;
        settings.analysisMethod = WPolar::Panels;
        settings.thinSurfaces = false;
        settings.QInf = 12.0;
        settings.viscous = false;
        WPolar *polar = definePolar(settings);
        QVERIFY(polar);
        QVERIFY(!polar->thinSurfaces);
        // 2 surfaces x 10 x 5 x 2 skins = 200, plus 2 tips x 10 = 20. The mesh is already built as
        // a thick one once the polar is defined, before any run.
        QCOMPARE(m_module->panelMesh()->matSize, 220);

        setRange(0.0, 10.0, 1.0);
        m_warnings.clear();
        QVERIFY(m_module->findChild<QPushButton *>("analyzeButton")->isEnabled());
        // Something tries to change the objects while the run turns the event loop: the run
        // window is application-modal, and the command itself refuses a second run.
        bool modal = false, secondRefused = false;
        // Queued before the click, because the click does not return until the run is over. The
        // callback fires while the run turns the event loop; were it never to turn, both flags
        // would stay false and the checks would fail.
        QTimer::singleShot(0, [&] {
            modal = m_module->PanelDialog()->isModal() || m_module->PanelDialog()->windowModality() == Qt::ApplicationModal;
            const int rows = polar->PointCount();
            m_module->OnAnalyze();
            // A second run that got through would have added rows to the polar before returning
            // here.
            secondRefused = polar->PointCount() == rows;
        });
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        QVERIFY(modal);
        QVERIFY(secondRefused);
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));

        const PanelAnalysisDlg *dlg = m_module->PanelDialog();
        const QString log = dlg->logView->toPlainText();
        const QStringList lines = log.split('\n');
        // Whole lines are compared, so leading and doubled spaces are part of the expected text.
        for (const char *line : {"Performing symmetric calculation", "Counted  220 panel elements",
                                 "Launching 3D Panel Analysis....", "Using Dirichlet boundary conditions",
                                 "   Solving the problem... ", "      Adding the wake's contribution...",
                                 "Panel Analysis completed successfully"})
            QVERIFY2(lines.contains(QString::fromLatin1(line)), qPrintable(QString(line) + "\n" + log));
        QVERIFY(log.contains("Type 1 - Fixed speed polar"));
        for (int a = 0; a <= 10; ++a)
            QVERIFY(lines.contains(QString("      Computing Plane for alpha=%1").arg(double(a), 7, 'f', 2)
                                   + QString::fromUtf8("°")));
        QCOMPARE(dlg->cancelButton->text(), QString("Close"));
        QVERIFY(!dlg->isVisible());

        QCOMPARE(polar->PointCount(), 11);
        QStringList expected;
        // Width 8 with two decimals gives "   10.00" first and "    0.00" last: the combo lists
        // the points from the highest angle down.
        for (int a = 10; a >= 0; --a) expected << QString("%1").arg(double(a), 8, 'f', 2);
        QCOMPARE(entries(m_frame->woppCombo), expected);
        // The current point is the start of the range, even though it stands last in the list.
        QCOMPARE(m_frame->woppCombo->currentText(), QString("    0.00"));
        QVERIFY(m_module->selection().wopp());
        QCOMPARE(m_module->selection().wopp()->Alpha, 0.0);
        // Each point keeps its own angle; a symmetric section at zero incidence lifts nothing.
        QVERIFY(std::fabs(m_module->selection().wopp()->CL) < 1e-6);
        // Index 10 is the last of the 11 rows. Lift above 0.3 there rules out the zero-angle
        // point, so the rows do not follow the combo's decreasing order.
        QVERIFY(polar->CL[10] > 0.3);

        QString path = m_dir.filePath("panelrun.wpa");
        QVERIFY(m_frame->SaveProject(path));
        // The local polar pointer must not be used from here on, as its project is gone. The
        // checks below go through the new selection instead.
        m_frame->DeleteProject();
        QVERIFY(m_frame->LoadFile(path) != 0);
        m_frame->OnVentrix();
        m_module->SelectUFO("Thick");
        m_frame->UpdateUFOCombo();
        QVERIFY(m_module->selection().wpolar());
        QCOMPARE(m_module->selection().wpolar()->PointCount(), 11);
        QCOMPARE(entries(m_frame->woppCombo), expected);
    }

    // However the user stops a run, Cancel, Escape or the title bar's close, the run stops and
    // says so in its log, and its window stays up until it has.
    void stoppedRunSaysSo_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window closed") << 2;
    }
    void stoppedRunSaysSo()
    {
        QFETCH(int, how);
        QVERIFY(m_module->selection().wpolar());
        setRange(0.0, 10.0, 1.0);
        PanelAnalysisDlg *dlg = m_module->PanelDialog();
        bool shownAfter = false, cancelled = false;
        // The stop has to arrive from inside the run, so it is queued before OnAnalyze() blocks.
        // Visibility is read straight after the request, while the run is still unwinding, which
        // shows that closing the window does not hide it early.
        QTimer::singleShot(0, [&] {
            if (how == 0) dlg->cancelButton->click();
            else if (how == 1) QTest::keyClick(dlg, Qt::Key_Escape);
            else dlg->close();
            shownAfter = dlg->isVisible();
            cancelled = dlg->feedback.isCanceled();
        });
        m_module->OnAnalyze();
        QVERIFY(cancelled);
        QVERIFY(shownAfter);
        QVERIFY(!m_module->AnalysisRunning());
        const QStringList lines = dlg->logView->toPlainText().split('\n');
        QVERIFY2(lines.contains("Analysis cancelled on user request...."), qPrintable(lines.join('\n')));
        QVERIFY(!lines.contains("Panel Analysis completed successfully"));
        // The window must give up its modality after a stopped run too, or the main window would
        // stay blocked.
        QVERIFY(dlg->windowModality() != Qt::ApplicationModal);
    }

    void fixedAngleAndLiftingLine()
    {
        WPolar settings;
        settings.polarType = WPolar::FixedAngle;
        settings.analysisMethod = WPolar::Panels;
        settings.thinSurfaces = true;
        settings.alpha = 4.0;
        settings.viscous = false;
        WPolar *polar = definePolar(settings);
        QVERIFY(polar);
        // Here the range means speeds: 10, 15 and 20 m/s, three points at the polar's fixed 4
        // degrees.
        setRange(10.0, 20.0, 5.0);
        m_warnings.clear();
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
        QVERIFY2(polar->PointCount() == 3, qPrintable(m_module->PanelDialog()->logView->toPlainText()));
        QCOMPARE(entries(m_frame->woppCombo), (QStringList{"   20.00", "   15.00", "   10.00"}));
        QVERIFY(m_module->selection().wopp());
        QCOMPARE(m_module->selection().wopp()->QInf, 10.0);
        QVERIFY(m_module->PanelDialog()->logView->toPlainText().contains("      Computing Plane for QInf=  15.00m/s"));

        // Starts again from default settings so that nothing of the fixed-angle polar carries
        // over.
        settings = WPolar();
        settings.polarType = WPolar::FixedSpeed;
        settings.analysisMethod = WPolar::LLT;
        settings.QInf = 12.0;
        settings.viscous = false;
        polar = definePolar(settings);
        QVERIFY(polar);
        // Without foil polars every station lies outside them: keep such points.
        changeRunSettings(*m_module, [&](VentrixRunSettings &s) { s.keepOutOpps = true; });
        setRange(0.0, 4.0, 2.0);
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        QCOMPARE(polar->PointCount(), 3);
        QCOMPARE(entries(m_frame->woppCombo), (QStringList{"    4.00", "    2.00", "    0.00"}));
        QVERIFY(m_module->selection().wopp());
        QCOMPARE(m_module->selection().wopp()->Alpha, 0.0);
        // The run settings are shared with the tests that follow, so the option is put back.
        changeRunSettings(*m_module, [&](VentrixRunSettings &s) { s.keepOutOpps = false; });
    }

    // A plane (wing, elevator, fin) on the vortex lattice: plane points in decreasing order,
    // each with its wings' points, the polar's rows, the range start current.
    void planeLattice()
    {
        auto *plane = new Plane;
        plane->PlaneName = "Glider";
        // Every section needs a foil that the project holds, since a run is refused when one
        // cannot be found.
        for (Wing *w : {&plane->MainWing, &plane->Elevator, &plane->Fin})
            for (WingSection *section : w->sections) section->rightFoilName = section->leftFoilName = "NACA 2412";
        ProjectFixture::planes(m_frame->project).append(plane);
        m_module->SelectUFO("Glider");
        m_frame->UpdateUFOCombo();
        QCOMPARE(m_module->selection().plane(), plane);
        WPolar settings;
        settings.polarType = WPolar::FixedSpeed;
        settings.analysisMethod = WPolar::Panels;
        settings.thinSurfaces = true;
        settings.viscous = false;
        settings.QInf = 15.0;
        WPolar *polar = definePolar(settings);
        QVERIFY(polar);
        setRange(0.0, 4.0, 2.0);
        m_warnings.clear();
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join('\n')));
        const QString log = m_module->PanelDialog()->logView->toPlainText();
        QVERIFY(log.contains("Panel Analysis completed successfully"));
        QVERIFY(log.contains("         Calculating wing...Elevator"));
        // The default elevator lies in the wing's plane.
        QString unit;
        // The warning prints its height in the frame's current length unit, so the label is looked
        // up rather than written into the expected text.
        GetLengthUnitLabel(unit, m_frame->lengthUnit);
        QVERIFY2(log.split('\n').contains("Warning: The wing and elevator lie in the same plane z=      0 " + unit),
                 qPrintable(log.left(600)));
        QCOMPARE(polar->PointCount(), 3);
        QList<const PlaneOpp *> points;
        // The project keeps the points of all planes and polars in one list, so they are filtered
        // by both names. What remains is in stored order: 4, 2, 0.
        for (const PlaneOpp *p : m_frame->project.popps())
            if (p->PlaneName == "Glider" && p->PolarName == polar->polarName) points << p;
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0]->Alpha, 4.0);
        QCOMPARE(points[2]->Alpha, 0.0);
        QVERIFY(points[0]->HasWing[2]);
        QCOMPARE(points[0]->WingOpp[2].WingName, plane->Elevator.name);
        QVERIFY(points[0]->WingOpp[0].CL > points[1]->WingOpp[0].CL);
        QCOMPARE(entries(m_frame->woppCombo), (QStringList{"    4.00", "    2.00", "    0.00"}));
        QCOMPARE(m_module->selection().popp(), points[2]);
        // Goes back to the wing, which the next test reads from the selection.
        m_module->SelectUFO("Thick");
        m_frame->UpdateUFOCombo();
    }

    void missingFoilRefused()
    {
        Wing *w = m_module->selection().wing();
        QVERIFY(w);
        // Only one side of one section is changed, which is enough to refuse the whole run. The
        // row count is taken first to show that the refusal leaves the polar as it was.
        w->sections[1]->leftFoilName = "NACA 9999";
        const int rows = m_module->selection().wpolar()->PointCount();
        m_warnings.clear();
        QTest::mouseClick(m_module->findChild<QPushButton *>("analyzeButton"), Qt::LeftButton);
        QCOMPARE(m_warnings, QStringList{"Thick: Could not find the wing's foil NACA 9999...\nAborting Calculation"});
        QCOMPARE(m_module->selection().wpolar()->PointCount(), rows);
        w->sections[1]->leftFoilName = "NACA 0012";
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPanelRun)
#include "test_panelrun.moc"
