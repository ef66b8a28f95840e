// The foil analysis module inside the real main window: current objects, the operating-point
// store, an analysis driven from the side panel on a NACA 0012, the polar-view layouts painted
// into an image, the object commands' questions and the module settings.

#include "app/MainFrame.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/FoilPolarDlg.h"
#include "foilanalysis/QXDirect.h"
#include "foilanalysis/XFoilAnalysisDlg.h"
#include "core/WarningSink.h"
#include "graph/CCurve.h"
#include "graph/QGraph.h"
#include "project/ProjectFixture.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModalHelper.h"
#include "app/ModalDriver.h"
#include "widgets/RenameDlg.h"
#include "xfoil/XFoil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A NACA 4-digit foil as the .dat reader would give it: the solver's generator output.
Foil *nacaFoil(int digits, const QString &name)
{
    // Everything taken from the solver is copied into the Foil before this unique_ptr goes out of
    // scope, so the foil returned does not depend on it.
    auto solver = std::make_unique<XFoil>(); // far too large for the stack
    XFoil &xf = *solver;
    xf.NACA4(digits, 100);
    auto *foil = new Foil;
    foil->name = name;
    // The point count is read back from the solver instead of being worked out from the 100 passed
    // to NACA4, so the loop below copies exactly what the generator wrote.
    foil->n = xf.bufferCount;
    for (int i = 0; i < foil->n; ++i) {
        // The solver's buffers start at index 1 and the Foil's arrays at 0, hence the i + 1: foil
        // point 0 comes from xBuffer[1]. Both coordinate pairs, x/y and xb/yb, get the same
        // points.
        foil->x[i] = foil->xb[i] = xf.xBuffer[i + 1];
        foil->y[i] = foil->yb[i] = xf.yBuffer[i + 1];
    }
    foil->nb = foil->n;
    // InitGeometry comes last, once the coordinates and both counts, n and nb, are in place. The
    // caller receives a raw pointer; addFoil hands it on to the project's list.
    foil->InitGeometry();
    return foil;
}

// The point is tied to its foil and polar by name, not by pointer, so a test can make one for a
// polar that does not exist. Only these four fields are set; tests that show lift, drag or a Cp
// curve fill in the rest themselves.
OpPoint *opp(const QString &foil, const QString &polar, double re, double alpha)
{
    auto *o = new OpPoint;
    o->foilName = foil;
    o->polarName = polar;
    o->reynolds = re;
    o->alpha = alpha;
    return o;
}

// The defaults give a fixed-speed polar at Re 1 000 000. Red at width 3 is what the pixel checks
// look for, so changing the colour here also affects tests that read painted images. The polar
// holds no points until InsertResult or a run adds them.
Polar *polar(const QString &foil, const QString &name, int type = Polar::FixedSpeed, double re = 1e6)
{
    auto *p = new Polar;
    p->foilName = foil;
    p->polarName = name;
    p->polarType = type;
    p->reynolds = re;
    p->color = QColor(255, 0, 0);
    p->width = 3;
    return p;
}

} // namespace

// All tests share one main window and its module. QTest runs the private slots in the order of
// their declaration and calls cleanup after each function and each data row. The project is
// emptied between tests, but the module's inputs, display options and current view are not, so a
// test that changes them for its own needs puts them back where later tests would notice.
class TestXDirect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void insertOrder_data();
    void insertOrder();
    void insertWithoutPolarDeletes();
    void defaultsAndControls();
    void refusedFoilIsKept();
    void selectionKeepsPolarName();
    void fixedAnglePolarControls();
    void analysisFromSidePanel();
    void inviscidRunStoresPoints();
    void unconvergedPointsAreCounted();
    void unusableRangeIsRefused_data();
    void unusableRangeIsRefused();
    void otherPolarTypes_data();
    void otherPolarTypes();
    void commandsWaitForTheRun();
    void polarLayouts_data();
    void polarLayouts();
    void polarCurvesFollowTheData();
    void curveVariables_data();
    void curveVariables();
    void longPolarIsDrawnToItsLastPoint();
    void highlightCurrentPoint();
    void oppViewAndBLPlots();
    void smallClientShowsBackground();
    void foilClearOfGraphAndText_data();
    void foilClearOfGraphAndText();
    void opPointViewFollows();
    void openedFileShowsTheViewDrawn();
    void commandsWaitForARun();
    void analysisDialogKeepsItsPlace_data();
    void analysisDialogKeepsItsPlace();
    void deleteOppQuestion_data();
    void deleteOppQuestion();
    void renameOverwriteWithoutTarget();
    void deleteAndResetPolar();
    void styleDialog();
    void settingsRoundTrip();
    void zeroIterationLimitSurvivesARestart();
    void damagedSettingsKeepDefaults_data();
    void damagedSettingsKeepDefaults();
    void settingsAcrossRestart(); // last: replaces the main window

private:
    // Empties the project and the current objects; it leaves the module's inputs and display
    // options as they are.
    void clearProject();
    Foil *addFoil(int digits, const QString &name);
    // Holds the settings and the project and .ini files the tests write. QTemporaryDir removes the
    // directory when the test object is destroyed.
    QTemporaryDir m_settingsDir;
    // Comes from MainFrame::self(). settingsAcrossRestart deletes this window and fetches a new
    // one, so it must not be cached elsewhere.
    MainFrame *m_frame = nullptr;
    // The module of m_frame, which has to be fetched again whenever m_frame is replaced.
    QXDirect *m_x = nullptr;
    // Texts of the warnings sent through WarningSink since the last clearProject, or since a test
    // cleared the list itself.
    QStringList m_warnings;
};

// The order matters: QSettings::setPath has no effect on QSettings objects that already exist, so
// the path is redirected to the temporary directory before MainFrame::self() is first called.
// Otherwise the tests could read and overwrite the settings of the user running them.
void TestXDirect::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_frame = MainFrame::self();
    m_frame->resize(1200, 900);
    m_frame->show();
    m_frame->OnXDirect();
    m_x = m_frame->pXDirect;
    // The handler captures this and keeps only the text, dropping the other two arguments. It is
    // set after the window is shown, so warnings raised during start-up are not collected.
    WarningSink::setHandler([this](const QString &, const QString &text, bool) { m_warnings << text; });
}

void TestXDirect::clearProject()
{
    m_frame->project.Clear();
    // The current foil, polar and point are held apart from the project's lists, so each is set to
    // null here instead of being left to name an object the project no longer has.
    MainFrame::self()->SetCurFoil(nullptr);
    m_x->SetCurPolar(nullptr);
    m_x->SetCurOpp(nullptr);
    // The lists were emptied behind the project's back: the boxes, which the module reads the
    // shown entry from, must not list the points of the last test.
    m_frame->UpdateFoilCombo();
    // Cleared last, so that a warning raised by the clearing itself does not reach the next test.
    m_warnings.clear();
}

void TestXDirect::cleanup() { clearProject(); }

// Appends straight to the project's list, past the commands a user would go through. The foil is
// therefore not current until a test calls SelectFoil. The pointer returned stays valid until the
// project is cleared.
Foil *TestXDirect::addFoil(int digits, const QString &name)
{
    Foil *foil = nacaFoil(digits, name);
    ProjectFixture::foils(m_frame->project).append(foil);
    return foil;
}

// ---- operating-point store ----

void TestXDirect::insertOrder_data()
{
    // Points given as "foil/polar/Re/alpha"; expected list order, and whether each insert
    // replaced a listed point.
    QTest::addColumn<QStringList>("points");
    // The order in this column is that of the project's list after the last insert; a replaced
    // point simply does not appear in it.
    QTest::addColumn<QStringList>("expected");

    // Character codes put B (66) before Z (90) before a (97). An order that ignores case would
    // give a, B, Z instead, so this row tells the two apart.
    QTest::newRow("foil names by character codes") << QStringList{"a/P/1e5/0", "Z/P/1e5/0", "B/P/1e5/0"}
                                                   << QStringList{"B/P/1e5/0", "Z/P/1e5/0", "a/P/1e5/0"};
    // Reynolds number is compared first, rising, then alpha, falling: within Re 1e5 the order is
    // 3, 1, -2, and the point at Re 2e5 comes last although it was inserted first.
    QTest::newRow("Re up, alpha down") << QStringList{"A/P/2e5/1", "A/P/1e5/1", "A/P/1e5/3", "A/P/1e5/-2"}
                                       << QStringList{"A/P/1e5/3", "A/P/1e5/1", "A/P/1e5/-2", "A/P/2e5/1"};
    // The angles differ by 0.004 degrees, close enough to count as the same point. The later one
    // takes the place of the earlier, so one point with alpha 2.004 remains.
    QTest::newRow("same point of the same polar is replaced")
        << QStringList{"A/P/1e5/2", "A/P/1e5/2.004"} << QStringList{"A/P/1e5/2.004"};
    // Foil, Reynolds number and alpha are equal here and only the polar's name differs, which is
    // enough to keep both points.
    QTest::newRow("same conditions of another polar stay")
        << QStringList{"A/P/1e5/2", "A/Q/1e5/2"} << QStringList{"A/P/1e5/2", "A/Q/1e5/2"};
    // The tolerance on Re is tighter than 0.5: 99999.5 is a point of its own and, being lower,
    // goes in front of the 100000 already listed.
    QTest::newRow("half a unit lower Re goes before")
        << QStringList{"A/P/100000/2", "A/P/99999.5/2"} << QStringList{"A/P/99999.5/2", "A/P/100000/2"};
}

void TestXDirect::insertOrder()
{
    QFETCH(QStringList, points);
    QFETCH(QStringList, expected);
    // Each point needs a listed polar of its foil and name, or InsertOpPoint drops it (see
    // insertWithoutPolarDeletes). Four foil names times two polar names cover each combination the
    // rows use; no Foil objects are needed.
    for (const char *foil : {"A", "B", "Z", "a"})
        for (const char *name : {"P", "Q"}) ProjectFixture::polars(m_frame->project).append(polar(foil, name));

    for (const QString &p : points) {
        const QStringList f = p.split('/');
        // "A/P/1e5/2.004" splits into foil A, polar P, Re 100000 and alpha 2.004. The new point is
        // handed over to the module, and the test keeps no pointer to it.
        m_x->InsertOpPoint(opp(f[0], f[1], f[2].toDouble(), f[3].toDouble()));
    }
    QStringList got;
    for (const OpPoint *o : m_frame->project.opps())
        got << QString("%1/%2/%3/%4").arg(o->foilName, o->polarName).arg(o->reynolds).arg(o->alpha);
    // The expected entries are parsed and printed again in the same way as the stored points, so
    // that "1e5" in the table and 100000 in the project give the same text.
    QStringList want;
    for (const QString &p : expected) {
        const QStringList f = p.split('/');
        want << QString("%1/%2/%3/%4").arg(f[0], f[1]).arg(f[2].toDouble()).arg(f[3].toDouble());
    }
    QCOMPARE(got, want);
}

// The project holds no polar at all at this point. The point handed over must not end up in the
// list, and since the test keeps no pointer to it, InsertOpPoint has to dispose of it.
void TestXDirect::insertWithoutPolarDeletes()
{
    m_x->InsertOpPoint(opp("A", "none", 1e5, 0));
    QVERIFY(m_frame->project.opps().isEmpty());
}

// ---- current objects ----

void TestXDirect::defaultsAndControls()
{
    // A second module, apart from the one in the main window, because earlier edits of m_x's
    // options would hide the built-in defaults.
    QXDirect fresh;
    fresh.UpdateControls();
    QVERIFY(fresh.IsPolarView());
    // Page 1 of the side panel belongs to the polar view; page 0 belongs to the operating-point
    // view, as oppViewAndBLPlots checks.
    QCOMPARE(fresh.findChild<QStackedWidget *>(QStringLiteral("panelStack"))->currentIndex(), 1);
    QCOMPARE(fresh.display().plrView, 0);
    QVERIFY(fresh.display().userGraph);
    QCOMPARE(fresh.display().foilOffset, QPoint(0, 400));
    QCOMPARE(fresh.inputs().reList[11], 3000000.0);
    QCOMPARE(fresh.inputs().ncList[12], 0.0);

    // No foil: nothing current, the analysis controls are off.
    m_x->SelectFoil(nullptr);
    m_x->UpdateControls();
    // Here SelectFoil(nullptr) finds an empty project and leaves nothing current. The same call
    // further down finds one foil and falls back to it.
    QVERIFY(!MainFrame::self()->CurFoil() && !m_x->CurPolar() && !m_x->CurOpp());
    QVERIFY(!m_x->findChild<QRadioButton *>(QStringLiteral("alphaRadio"))->isEnabled()
        && !m_x->findChild<QCheckBox *>(QStringLiteral("sequenceCheck"))->isEnabled());
    QVERIFY(!m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdDefinePolarAct"))->isEnabled());
    QVERIFY(!m_frame->findChild<QMenu *>(QStringLiteral("xdCurPolarMenu"))->isEnabled());

    Foil *foil = addFoil(12, "A");
    Polar *p = polar("A", "P");
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(nullptr); // the first foil
    // Selecting the foil also makes its polar current, without a call of SelectPolar.
    QCOMPARE(MainFrame::self()->CurFoil(), foil);
    QCOMPARE(m_x->CurPolar(), p);
    m_x->UpdateControls();
    QVERIFY(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdDefinePolarAct"))->isEnabled());
    QVERIFY(m_frame->findChild<QMenu *>(QStringLiteral("xdCurPolarMenu"))->isEnabled());
    // The foil and the polar are there but no operating point is, so this menu stays off while the
    // polar's menu is on.
    QVERIFY(!m_frame->findChild<QMenu *>(QStringLiteral("xdCurOppMenu"))->isEnabled());
    // An empty operating-point box leaves no current point.
    m_frame->oppCombo->clear();
    // OppFromCombo takes the point from the entry shown in the box instead of from an angle. With
    // no entry the result is null, not the first point of the polar.
    QVERIFY(m_x->SelectOpPoint(QXDirect::OppFromCombo) == nullptr);

    // "Init BL": unchecked continues from the solver's layers, checked starts them anew.
    m_x->findChild<QCheckBox *>(QStringLiteral("initBLCheck"))->setChecked(false);
    // setChecked does not emit clicked, so the slot is called directly, here and below, instead of
    // relying on how the box is connected.
    m_x->OnInitBL();
    QVERIFY(m_x->Solver()->blInitialized);
    // Set by hand so that the last check sees OnInitBL clear the flag, and not a flag that was
    // false already.
    m_x->Solver()->stationsMapped = true;
    m_x->findChild<QCheckBox *>(QStringLiteral("initBLCheck"))->setChecked(true);
    m_x->OnInitBL();
    QVERIFY(!m_x->Solver()->blInitialized && !m_x->Solver()->stationsMapped);
}

void TestXDirect::refusedFoilIsKept()
{
    // The foil is built by hand with two points, one short of the three SelectFoil asks for, and
    // InitGeometry is not run on it.
    auto *tiny = new Foil;
    tiny->name = "two points";
    tiny->n = 2;
    tiny->x[0] = 1;
    tiny->x[1] = 0;
    ProjectFixture::foils(m_frame->project).append(tiny);
    ProjectFixture::polars(m_frame->project).append(polar("two points", "P"));

    // QCOMPARE needs the same type on both sides, hence the cast of nullptr.
    QCOMPARE(m_x->SelectFoil(tiny), static_cast<Foil *>(nullptr));
    QCOMPARE(MainFrame::self()->CurFoil(), static_cast<Foil *>(nullptr));
    // Refusing to show the foil must not cost the user any data: the foil and its polar both stay
    // in the project, they just do not become current.
    QCOMPARE(m_frame->project.foils().size(), 1);
    QCOMPARE(m_frame->project.polars().size(), 1);
    QVERIFY(m_x->CurPolar() == nullptr);
    QVERIFY(!m_x->findChild<QPushButton *>(QStringLiteral("analyzeButton"))->isEnabled());
    // The message has to name the foil as well as the reason, so that the user can tell which one
    // was refused. On failure the collected warnings are printed, separated by bars.
    QVERIFY2(std::any_of(m_warnings.begin(), m_warnings.end(),
                         [](const QString &w) { return w.contains("two points") && w.contains("fewer than 3"); }),
             qPrintable(m_warnings.join('|')));
}

// Moving to another foil looks for a polar with the name of the one just shown. Both foils have a
// "first" and a "second", so taking simply the first polar of B would be noticed.
void TestXDirect::selectionKeepsPolarName()
{
    Foil *a = addFoil(12, "A");
    Foil *b = addFoil(2412, "B");
    ProjectFixture::polars(m_frame->project).append(polar("A", "first"));
    ProjectFixture::polars(m_frame->project).append(polar("A", "second"));
    ProjectFixture::polars(m_frame->project).append(polar("B", "first"));
    ProjectFixture::polars(m_frame->project).append(polar("B", "second"));
    m_x->SelectFoil(a);
    // Index 1 is foil A's "second", as the polars were appended in the order first, second for A
    // and then for B.
    m_x->SelectPolar(m_frame->project.polars().at(1));
    QCOMPARE(m_x->CurPolar()->polarName, QString("second"));

    m_x->SelectFoil(b);
    QVERIFY(m_x->CurPolar());
    // The name alone would also match A's polar, so the foil's name is checked to make sure the
    // current polar really changed.
    QCOMPARE(m_x->CurPolar()->foilName, QString("B"));
    QCOMPARE(m_x->CurPolar()->polarName, QString("second"));
}

// The type of the current polar decides which quantity a run may step through. The two selections
// go from fixed angle to fixed speed, so the controls have to be switched back as well as set.
void TestXDirect::fixedAnglePolarControls()
{
    Foil *a = addFoil(12, "A");
    Polar *fixedAngle = polar("A", "T4", Polar::FixedAngle);
    Polar *speed = polar("A", "T1");
    ProjectFixture::polars(m_frame->project).append(fixedAngle);
    ProjectFixture::polars(m_frame->project).append(speed);
    m_x->SelectFoil(a);
    m_x->SelectPolar(fixedAngle);
    // With the angle fixed by the polar, the Reynolds number is the only quantity left to step, so
    // its button is checked and the other two are off. The range fields then hold Reynolds
    // numbers, shown without decimals.
    QVERIFY(m_x->findChild<QRadioButton *>(QStringLiteral("reRadio"))->isChecked());
    QVERIFY(!m_x->findChild<QRadioButton *>(QStringLiteral("alphaRadio"))->isEnabled());
    QVERIFY(!m_x->findChild<QRadioButton *>(QStringLiteral("clRadio"))->isEnabled());
    QCOMPARE(m_x->findChild<FloatEdit *>(QStringLiteral("startEdit"))->Precision(), 0);

    m_x->SelectPolar(speed);
    // A fixed-speed polar turns this round: alpha is chosen, the Reynolds number cannot be
    // stepped, and the range fields go back to two decimals.
    QVERIFY(m_x->findChild<QRadioButton *>(QStringLiteral("alphaRadio"))->isChecked());
    QVERIFY(!m_x->findChild<QRadioButton *>(QStringLiteral("reRadio"))->isEnabled());
    QCOMPARE(m_x->findChild<FloatEdit *>(QStringLiteral("startEdit"))->Precision(), 2);
}

// ---- a run driven from the side panel ----

void TestXDirect::analysisFromSidePanel()
{
    Foil *foil = addFoil(12, "NACA 0012");
    m_x->SelectFoil(foil);
    m_x->OnPolars();
    m_x->UpdateControls();
    QVERIFY(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdDefinePolarAct"))->isEnabled());
    // F6: the polar definition dialog, Re 1 000 000.
    QString title;
    // The answer is arranged before the action is triggered, because the modal dialog keeps
    // control until it is closed. For a dialog of another kind the lambda returns at once and
    // title stays empty, which the comparison after the trigger reports.
    onNextModal([&title](QWidget *w) {
        auto *dlg = qobject_cast<FoilPolarDlg *>(w);
        if (!dlg) return;
        title = dlg->windowTitle();
        dlg->Reynolds = 1.0e6;
        dlg->Type = 0;
        dlg->InitDialog();
        dlg->OnOK();
    });
    m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdDefinePolarAct"))->trigger(); // "Define an Analysis" (F6)
    QCOMPARE(title, QString("Analysis parameters for NACA 0012"));
    QCOMPARE(m_frame->project.polars().size(), 1);
    // This pointer belongs to the project and is good until DeleteProject further down; after that
    // the test works with the reloaded polar.
    Polar *p = m_frame->project.polars().first();
    QCOMPARE(m_x->CurPolar(), p);
    QCOMPARE(p->reynolds, 1.0e6);
    QCOMPARE(p->foilName, QString("NACA 0012"));

    m_x->findChild<QRadioButton *>(QStringLiteral("alphaRadio"))->click();
    for (const char *name : {"sequenceCheck", "viscousCheck", "storeOppCheck"}) {
        auto *box = m_x->findChild<QCheckBox *>(QLatin1String(name));
        // A click toggles the box, so one that is checked already is left alone. Clicking, unlike
        // EditInputs, goes through the widget as a user does.
        if (!box->isChecked()) box->click();
    }
    // Types into a field as a user would: selectAll makes the keys replace the old value instead
    // of adding to it, and Return commits the new one.
    auto setEdit = [](FloatEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    setEdit(m_x->findChild<FloatEdit *>(QStringLiteral("startEdit")), "0");
    setEdit(m_x->findChild<FloatEdit *>(QStringLiteral("endEdit")), "10");
    setEdit(m_x->findChild<FloatEdit *>(QStringLiteral("deltaEdit")), "1");
    // The typed numbers must have reached the module's inputs, not just the fields, before the run
    // starts.
    QCOMPARE(m_x->inputs().alphaMax, 10.0);
    QCOMPARE(m_x->inputs().alphaDelta, 1.0);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(m_x->findChild<QPushButton *>(QStringLiteral("analyzeButton")), Qt::LeftButton);
    // The time is logged for information only; no limit is set on it, as it depends on the
    // machine.
    qInfo("NACA 0012, Re 1e6, alpha 0..10: %lld ms from Analyze to the last point", clock.elapsed());

    // From 0 to 10 in steps of 1, both ends included, makes 11 points. mouseClick returns only
    // when the run is over, so the results can be read straight away.
    QCOMPARE(p->alpha.size(), 11);
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(p->alpha.at(i), double(i));
        QVERIFY2(p->cd.at(i) > 0.004 && p->cd.at(i) < 0.02, qPrintable(QString::number(p->cd.at(i))));
    }
    // A symmetric foil has no lift at zero angle.
    QVERIFY(std::fabs(p->cl.at(0)) < 0.01);
    // Thin-aerofoil theory gives 2 pi times the angle in radians: 2 pi x 0.0873 = 0.548 at 5
    // degrees. At 10 degrees it gives 1.10, in the middle of the range allowed on the next line.
    QVERIFY2(std::fabs(p->cl.at(5) - 0.55) < 0.05, qPrintable(QString::number(p->cl.at(5))));
    QVERIFY(p->cl.at(10) > 0.95 && p->cl.at(10) < 1.25);

    // With storing switched on, each point of the polar has its operating point in the project and
    // an entry in the box.
    QCOMPARE(m_frame->project.opps().size(), 11);
    QCOMPARE(m_frame->oppCombo->count(), 11);
    QVERIFY(m_frame->oppCombo->itemText(0).trimmed().toDouble() >= 0.0);
    QVERIFY(m_x->CurOpp() != nullptr);
    // The two pictures go to the temporary folder for looking at; no check depends on them or on
    // whether they could be written.
    m_x->grab().save(QDir::temp().filePath("plumo_xdirect_panel.png"));
    m_frame->grab().save(QDir::temp().filePath("plumo_xdirect_window.png"));

    // The project keeps the polar through a save and a reload.
    QString path = QDir(m_settingsDir.path()).filePath("naca0012.wpa");
    // Copied, not referenced, because the polar it comes from goes with DeleteProject.
    const QString polarName = p->polarName;
    // The name is made by the definition dialog from the type, the Reynolds number in millions (1
    // 000 000 gives 1.00), the Mach number and NCrit.
    QCOMPARE(polarName, QString("T1_Re 1.00_M0.00_N9.0"));
    QVERIFY(m_frame->SaveProject(path));
    m_frame->DeleteProject();
    QVERIFY(m_frame->project.polars().isEmpty());
    m_frame->LoadFile(path);
    QCOMPARE(m_frame->project.polars().size(), 1);
    const Polar *reloaded = m_frame->project.polars().first();
    QCOMPARE(reloaded->polarName, polarName);
    QCOMPARE(reloaded->alpha.size(), 11);
    QVERIFY(std::fabs(reloaded->cl.at(5) - 0.55) < 0.05);
    m_x->SetCurPolar(nullptr);
    m_x->SetCurOpp(nullptr);
}

void TestXDirect::inviscidRunStoresPoints()
{
    Foil *foil = addFoil(12, "NACA 0012");
    Polar *p = polar("NACA 0012", "inviscid");
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    // From 0 to 4 in steps of 2 gives the three points counted below. EditInputs changes the
    // module's values without going through the side panel's widgets.
    m_x->EditInputs([&](XDirectInputs &v) {
        v.viscousAnalysis = false;
        v.storeOpp = true;
        v.sequence = true;
        v.alphaSpec = true;
        v.alphaMin = 0;
        v.alphaMax = 4;
        v.alphaDelta = 2;
    });
    m_x->OnAnalyze();
    // Inputs outlive the test, so the viscous setting is put back at once. A failing QCOMPARE or
    // QVERIFY leaves the function, and a later reset would then be skipped.
    m_x->EditInputs([&](XDirectInputs &v) { v.viscousAnalysis = true; });
    m_x->UpdateAnalysisBox();

    QCOMPARE(m_frame->project.opps().size(), 3);
    // The list is sorted with alpha falling, so the first entry is the last angle computed, 4
    // degrees.
    const OpPoint *at4 = m_frame->project.opps().first();
    QCOMPARE(at4->alpha, 4.0);
    QVERIFY(!at4->viscous);
    // Thin-aerofoil theory gives 2 pi x 0.0698 = 0.44 at 4 degrees; without a boundary layer the
    // 12 % thickness raises it a little, to about 0.48.
    QVERIFY2(std::fabs(at4->cl - 0.48) < 0.04, qPrintable(QString::number(at4->cl)));
    // For incompressible flow Cp = 1 - q², with q the speed relative to the free stream. A speed
    // of 1 gives Cp 0 and a stagnation point gives 1. The stored speeds and pressures must agree
    // at each point of the foil.
    for (int i = 0; i < at4->n; ++i) QVERIFY(std::fabs(at4->cpi[i] - (1.0 - at4->qi[i] * at4->qi[i])) < 1e-9);
}

void TestXDirect::unconvergedPointsAreCounted()
{
    // Two viscous iterations converge no point: nothing is stored, and the status bar says so.
    Foil *foil = addFoil(12, "NACA 0012");
    Polar *p = polar("NACA 0012", "short");
    p->reynolds = 200000;
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    // The range gives two points, alpha 0 and 2, which is the total the status bar message has to
    // name.
    m_x->EditInputs([&](XDirectInputs &v) {
        v.viscousAnalysis = true;
        v.storeOpp = true;
        v.sequence = true;
        v.alphaSpec = true;
        v.alphaMin = 0;
        v.alphaMax = 2;
        v.alphaDelta = 2;
    });
    // The limit in force is kept, since the value of 2 used here would stop the runs of later
    // tests from converging.
    const int limit = m_x->inputs().iterLim;
    m_x->EditInputs([&](XDirectInputs &v) { v.iterLim = 2; });
    m_x->UpdateAnalysisBox();
    // Cleared first, so that the text compared below can only come from this run.
    m_frame->statusBar()->clearMessage();
    m_x->OnAnalyze();
    // Put back before the checks, because a failing check leaves the function at once.
    m_x->EditInputs([&](XDirectInputs &v) { v.iterLim = limit; });
    QCOMPARE(m_frame->project.opps().size(), 0);
    QCOMPARE(m_frame->statusBar()->currentMessage(), QString("0 of 2 points converged"));
}

void TestXDirect::unusableRangeIsRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("sequence");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    // The degree sign is outside ASCII, so the text is built from UTF-8 explicitly to match the
    // message shown.
    const QString angle = QString::fromUtf8("the angle of attack must be from -90° to 90°.");
    QTest::newRow("alpha 1000") << int(Polar::FixedSpeed) << false << "1000" << "0" << "Start: " + angle;
    // One degree beyond the limit; the row above is far beyond it.
    QTest::newRow("alpha -91") << int(Polar::FixedSpeed) << false << "-91" << "0" << "Start: " + angle;
    // The start is valid here, so the message has to name the end field instead. The end counts
    // only when a sequence is run.
    QTest::newRow("sequence ending at 1000") << int(Polar::FixedSpeed) << true << "0" << "1000" << "End: " + angle;
    // "1e" is the beginning of a number such as 1e5: the field accepts it while it is being typed,
    // but it has no value.
    QTest::newRow("text") << int(Polar::FixedSpeed) << false << "1e" << "0"
                          << "Start: \"1e\" is not a number the analysis can use.";
    // For a fixed-angle polar the same start field holds a Reynolds number, so 10, which would be
    // a valid angle, is refused against the limits for Re.
    QTest::newRow("fixed angle, Re 10") << int(Polar::FixedAngle) << true << "10" << "200000"
                                        << "Start: the Reynolds number must be from 5000 to 1e+10.";
}

void TestXDirect::unusableRangeIsRefused()
{
    QFETCH(int, type);
    QFETCH(bool, sequence);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    Foil *foil = addFoil(12, "NACA 0012");
    Polar *p = polar("NACA 0012", "P", type, 200000);
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    m_x->EditInputs([&](XDirectInputs &v) {
        v.storeOpp = true;
        v.sequence = sequence;
        v.alphaSpec = true;
    });
    // Typed, as the fields take keys.
    for (const auto &[edit, text] : {std::pair<FloatEdit *,
        QString>{m_x->findChild<FloatEdit *>(QStringLiteral("startEdit")),
            start}, {m_x->findChild<FloatEdit *>(QStringLiteral("endEdit")), end}}) {
        // A field that the current mode has switched off takes no keys, so it is left as it is.
        if (!edit->isEnabled())
            continue;
        edit->clear();
        QTest::keyClicks(edit, text);
        // The field must hold the text exactly as typed. That shows the refusal comes from
        // OnAnalyze and not from a field that altered or rejected the keys. No Return is sent, so
        // OnAnalyze has to read the text itself.
        QCOMPARE(edit->text(), text);
    }
    // Arranged before OnAnalyze, which does not return until the message box is closed. The object
    // returned records whether a box came up, along with its title and text.
    auto answer = answerNextMessageBox(QMessageBox::Ok);
    m_x->OnAnalyze();
    QVERIFY(answer->seen);
    QCOMPARE(answer->title, QString("Warning"));
    QCOMPARE(answer->text, message);
    // The range is refused before anything is computed, so neither the project nor the polar gains
    // a point.
    QCOMPARE(m_frame->project.opps().size(), 0);
    QCOMPARE(int(p->alpha.size()), 0);
}

void TestXDirect::otherPolarTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("aspec");
    QTest::addColumn<QList<double>>("range"); // start, end, step
    QTest::addColumn<int>("points");
    // Lift coefficients 0.2, 0.4 and 0.6: three points.
    QTest::newRow("fixed lift, Cl 0.2..0.6") << int(Polar::FixedLift) << 0.0 << QList<double>{0.2, 0.6, 0.2} << 3;
    // Reynolds numbers 200 000, 300 000 and 400 000 at a constant 3 degrees: three points.
    QTest::newRow("fixed angle 3 deg, Re 2e5..4e5") << int(Polar::FixedAngle) << 3.0
                                                   << QList<double>{200000, 400000, 100000} << 3;
}

void TestXDirect::otherPolarTypes()
{
    QFETCH(int, type);
    QFETCH(double, aspec);
    QFETCH(QList<double>, range);
    QFETCH(int, points);
    Foil *foil = addFoil(12, "NACA 0012");
    // For the fixed-lift polar 300 000 is the Reynolds number at Cl 1; at other lift values the
    // run scales it. For the fixed-angle polar the start, end and step fields decide, not this
    // value.
    Polar *p = polar("NACA 0012", "P", type, type == Polar::FixedLift ? 300000 : 200000);
    p->alphaSpec = aspec;
    if (type == Polar::FixedLift) p->reType = p->machType = 2;
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    m_x->EditInputs([&](XDirectInputs &v) { v.viscousAnalysis = v.storeOpp = v.sequence = true; });
    // The lift button is clicked after SelectPolar, since the polar's type decides which of the
    // three buttons can be used.
    if (type == Polar::FixedLift) m_x->findChild<QRadioButton *>(QStringLiteral("clRadio"))->click();
    m_x->UpdateAnalysisBox();
    // The fields are filled last, once the polar and the button have settled which quantity they
    // stand for: lift in one row, Reynolds number in the other.
    m_x->findChild<FloatEdit *>(QStringLiteral("startEdit"))->SetValue(range[0]);
    m_x->findChild<FloatEdit *>(QStringLiteral("endEdit"))->SetValue(range[1]);
    m_x->findChild<FloatEdit *>(QStringLiteral("deltaEdit"))->SetValue(range[2]);
    m_x->OnAnalyze();
    // The module is shared with the later tests, so it goes back to stepping alpha. Where the
    // fixed-angle polar has the button switched off, click does nothing.
    m_x->findChild<QRadioButton *>(QStringLiteral("alphaRadio"))->click();

    QCOMPARE(p->alpha.size(), points);
    QCOMPARE(m_frame->project.opps().size(), points);
    if (type == Polar::FixedAngle) {
        for (int i = 0; i < points; ++i) {
            // The angle is the polar's own alphaSpec at each point, while the Reynolds number
            // takes the values of the range in order.
            QVERIFY(std::fabs(p->alpha.at(i) - 3.0) < 1e-9);
            QCOMPARE(p->re.at(i), range[0] + i * range[2]);
        }
        QCOMPARE(m_frame->oppCombo->count(), points);
    } else {
        for (int i = 0; i < points; ++i) {
            // The solver finds the angle that gives the requested lift, so the result is compared
            // with a tolerance. At Cl 0.4 the Reynolds number should be 300 000 / 0.632, about 474
            // 000.
            QVERIFY(std::fabs(p->cl.at(i) - (range[0] + i * range[2])) < 0.01);
            // Re varies as 1/sqrt(Cl).
            QVERIFY(std::fabs(p->re.at(i) - 300000 / std::sqrt(p->cl.at(i))) < 1000);
        }
    }
    // Also set in the inputs themselves, since the alpha button may have been off when it was
    // clicked above.
    m_x->EditInputs([&](XDirectInputs &v) { v.alphaSpec = true; });
}

void TestXDirect::commandsWaitForTheRun()
{
    Foil *foil = addFoil(12, "NACA 0012");
    Polar *p = polar("NACA 0012", "P");
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    m_x->EditInputs([&](XDirectInputs &v) {
        v.viscousAnalysis = v.storeOpp = v.sequence = v.alphaSpec = true;
        v.alphaMin = 0;
        v.alphaMax = 3;
        v.alphaDelta = 1;
    });
    // Mid-run, the commands that would delete what the run works on do nothing.
    bool tried = false;
    // With an interval of 0 the timer fires whenever events are processed. OnAnalyze does not
    // return before the run ends, so the lambda is called from inside it.
    auto timer = new QTimer;
    connect(timer, &QTimer::timeout, [&, timer]() {
        // A stored operating point shows that the run is really under way; before that the
        // commands would be tried too early.
        if (m_frame->project.opps().isEmpty()) return;
        // Stopped first, so the commands are tried once. The timer is removed with deleteLater
        // because this code runs inside its own signal.
        timer->stop();
        timer->deleteLater();
        tried = true;
        // No answer to a question is arranged here: each command has to return before it would
        // open its message box.
        m_x->OnDeleteCurPolar();
        m_x->OnResetCurPolar();
        m_x->OnDeleteFoilPolars();
        m_x->OnDeleteCurFoil();
    });
    timer->start(0);
    m_x->OnAnalyze();
    // Without this check the test would also pass if the run ended before the timer had its turn.
    QVERIFY(tried);
    QCOMPARE(m_frame->project.polars().size(), 1);
    QCOMPARE(m_frame->project.foils().size(), 1);
    // Alpha 0 to 3 in steps of 1 gives 4 points: the run went to its end and the reset did not
    // empty the polar.
    QCOMPARE(p->alpha.size(), 4);
}

// ---- polar view ----

void TestXDirect::polarLayouts_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QList<QRect>>("rects"); // polar, cz, cm, tr, user graph
    QTest::addColumn<QPoint>("legend");
    // The rectangles are written as corner points, and QRect counts both corners in: 0 to 599 is a
    // width of 600, half the window. The legend then starts 30 pixels below mid-height, at 430.
    const int w = 1200, h = 800;
    QTest::newRow("all graphs") << 0
                                << QList<QRect>{QRect(QPoint(0, 0), QPoint(599, 399)), QRect(QPoint(600, 0), QPoint(899, 399)),
                                                QRect(QPoint(600, 400), QPoint(899, 799)), QRect(QPoint(900, 0), QPoint(1199, 399)),
                                                QRect(QPoint(900, 400), QPoint(1199, 799))}
                                << QPoint(10, h / 2 + 30);
    // One graph takes two thirds of the width, 1200 / 3 x 2 = 800 pixels, or 0 to 799, and the
    // legend goes to its right at x = 810.
    QTest::newRow("one graph") << 1 << QList<QRect>{QRect(QPoint(0, 0), QPoint(799, 799))} << QPoint((w / 3) * 2 + 10, 10);
    // Two graphs take two thirds of the height: 1600 / 3 = 533 in whole numbers, so rows 0 to 532,
    // with the legend at y = 543. The empty rectangles stand for graphs this layout does not show.
    QTest::newRow("two graphs") << 2
                                << QList<QRect>{QRect(QPoint(0, 0), QPoint(599, 532)), QRect(), QRect(), QRect(),
                                                QRect(QPoint(600, 0), QPoint(1199, 532))}
                                << QPoint(10, (2 * h) / 3 + 10);
}

void TestXDirect::polarLayouts()
{
    QFETCH(int, view);
    QFETCH(QList<QRect>, rects);
    QFETCH(QPoint, legend);
    m_x->SetPolarView(true);
    m_x->EditDisplay([&](XDirectDisplay &v) {
        v.plrView = view;
        v.plrGraph = 1;
        v.userGraph = true;
    });
    // The legend's place is worked out from the client rectangle, so the rectangle has to be set
    // before PlaceLegend is called.
    m_x->SetClientRect(QRect(0, 0, 1200, 800));
    m_x->PlaceLegend();
    QCOMPARE(m_x->display().legendOffset, legend);

    QImage image(1200, 800, QImage::Format_RGB32);
    // Magenta marks pixels that PaintView has not touched. The final loops sample the image at 22
    // rows by 30 columns, with steps that follow no graph edge.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    m_x->PaintView(painter);
    painter.end();

    // The order is that of the table's columns, not of the graph numbers: Cm is graph 4 and the
    // transition graph is number 3.
    QGraph *graphs[5] = {m_x->PolarGraph(1), m_x->PolarGraph(2), m_x->PolarGraph(4), m_x->PolarGraph(3),
        m_x->PolarGraph(5)};
    // The loop runs over the rectangles of the row, so the layout with one graph checks that graph
    // alone.
    for (int i = 0; i < rects.size(); ++i) {
        if (rects.at(i).isNull()) continue;
        QCOMPARE(graphs[i]->GetDrawRect(), rects.at(i));
    }
    // Nothing of the image is left unpainted.
    for (int y = 0; y < 800; y += 37)
        for (int x = 0; x < 1200; x += 41) QVERIFY(image.pixelColor(x, y) != QColor(Qt::magenta));
}

void TestXDirect::polarCurvesFollowTheData()
{
    Foil *foil = addFoil(12, "A");
    Polar *p = polar("A", "P");
    p->color = QColor(255, 0, 0);
    // Cd and Cl both rise evenly: point 5 has Cd 0.01 + 5 x 0.0005 = 0.0125 and Cl 0.5, which is
    // the place looked for in the image below.
    for (int i = 0; i <= 10; ++i) p->InsertResult(i, 0.01 + 0.0005 * i, 0.005, 0.1 * i, 0, 1, 1, 0, -1, 1e6, 0.25);
    // This polar belongs to the same foil and has a point; the type3 option is what keeps it out
    // of the graphs.
    Polar *hidden = polar("A", "hidden", Polar::FixedReCl);
    hidden->InsertResult(0, 0.01, 0.005, 0.3, 0, 1, 1, 0, -1, 1e6, 0.25);
    ProjectFixture::polars(m_frame->project).append(p);
    ProjectFixture::polars(m_frame->project).append(hidden);
    m_x->SelectFoil(foil);
    m_x->EditDisplay([&](XDirectDisplay &v) { v.type3 = false; });
    m_x->SetPolarView(true);
    m_x->EditDisplay([&](XDirectDisplay &v) { v.plrView = 0; });
    m_x->BuildPolarCurves();
    // Switched on again right after the curves are built, so that a failing check below cannot
    // leave it off for the other tests.
    m_x->EditDisplay([&](XDirectDisplay &v) { v.type3 = true; });

    // One visible polar gives one curve on graph 1 but two on graph 3, one for the transition on
    // each side; the second carries the suffix checked below.
    QCOMPARE(m_x->PolarGraph(1)->GetCurveCount(), 1);
    QCOMPARE(m_x->PolarGraph(3)->GetCurveCount(), 2);
    QString name;
    m_x->PolarGraph(3)->GetCurve(1)->GetCurveName(name);
    QCOMPARE(name, QString("P / Xtr2"));

    // Automatic scaling is switched off and the window fixed, so that a point's pixel follows from
    // the numbers given here and not from the data.
    m_x->PolarGraph(1)->SetAuto(false);
    m_x->PolarGraph(1)->SetWindow(0.0, 0.02, -0.2, 1.2);
    m_x->SetClientRect(QRect(0, 0, 1200, 800));
    m_x->PlaceLegend();
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    m_x->PaintView(painter);
    painter.end();
    image.save(QDir::temp().filePath("plumo_xdirect_polars.png"));

    // Cl 0.5 at Cd 0.0125: the red curve passes through that pixel's neighbourhood.
    const int px = m_x->PolarGraph(1)->xToClient(0.0125), py = m_x->PolarGraph(1)->yToClient(0.5);
    // A square of 5 by 5 pixels and a loose idea of red allow for rounding to whole pixels and for
    // smoothed edges.
    bool red = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(px + dx, py + dy);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) red = true;
        }
    QVERIFY2(red, qPrintable(QString("%1,%2").arg(px).arg(py)));
    // The legend's line of the shown polar is drawn, in its colour.
    const int ly = m_x->display().legendOffset.y() + QFontMetrics(m_frame->textFont).height() * 2 + 2;
    // The exact colour is required here, unlike in the search above: the sample is taken 45 pixels
    // to the right of the legend's left edge.
    QCOMPARE(image.pixelColor(m_x->display().legendOffset.x() + 45, ly), QColor(255, 0, 0));
}

void TestXDirect::curveVariables_data()
{
    QTest::addColumn<int>("xVariable");
    QTest::addColumn<int>("yVariable");
    QTest::addColumn<QList<QPointF>>("points");
    // Polar points: alpha -2, 0, 2, 4 with Cl -0.2, 0, 0.25, 0.64 and Cd 0.01, 0.008, 0.009, 0.012.
    QTest::newRow("Cd x 10000") << 3 << 1
                                << QList<QPointF>{{100, -0.2}, {80, 0}, {90, 0.25}, {120, 0.64}};
    // At Cl 0.25 the value is 1 / 0.5 = 2 and at 0.64 it is 1 / 0.8 = 1.25. The points with Cl
    // -0.2 and 0 have no such value and are left out, so two of the four remain.
    QTest::newRow("1/Rt(Cl) leaves out Cl <= 0") << 0 << 12 << QList<QPointF>{{2, 2.0}, {4, 1.25}};
    // An index outside the list of variables falls back to alpha instead of failing, so x and y
    // are equal at each point.
    QTest::newRow("any other index reads alpha") << 42 << 0
                                                 << QList<QPointF>{{-2, -2}, {0, 0}, {2, 2}, {4, 4}};
}

void TestXDirect::curveVariables()
{
    QFETCH(int, xVariable);
    QFETCH(int, yVariable);
    QFETCH(QList<QPointF>, points);
    // A polar on the stack, never listed in the project: FillPolarCurve works on the polar it is
    // given and needs neither a foil nor a selection.
    Polar p;
    const double alpha[4] = {-2, 0, 2, 4}, cl[4] = {-0.2, 0, 0.25, 0.64}, cd[4] = {0.01, 0.008, 0.009, 0.012};
    // Of InsertResult's arguments, the first is alpha, the second Cd and the fourth Cl; the others
    // are the same at each point because no row reads them.
    for (int i = 0; i < 4; ++i) p.InsertResult(alpha[i], cd[i], 0.005, cl[i], 0, 1, 1, 0, -1, 1e6, 0.25);
    CCurve curve;
    m_x->FillPolarCurve(&curve, &p, xVariable, yVariable);
    QCOMPARE(curve.GetCount(), int(points.size()));
    for (int i = 0; i < curve.GetCount(); ++i) {
        QVERIFY(std::fabs(curve.x[i] - points.at(i).x()) < 1e-9);
        QVERIFY(std::fabs(curve.y[i] - points.at(i).y()) < 1e-9);
    }
}

void TestXDirect::longPolarIsDrawnToItsLastPoint()
{
    // 10 000 points, the most a polar holds, from 0 to 15 degrees: the curve keeps them all and the
    // graph draws the last one, where a fixed-size curve stopped near 10 degrees.
    const int n = 10000;
    Polar p;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes the last point exactly 15 degrees. The spacing is about 0.0015
        // degrees.
        const double a = 15.0 * i / (n - 1);
        p.InsertResult(a, 0.01, 0.005, 0.1 * a, 0, 1, 1, 0, -1, 1e6, 0.25);
    }
    // Points this close together must not be merged, or the polar would come out shorter than what
    // was put in.
    QCOMPARE(int(p.alpha.size()), n);

    QGraph g;
    g.SetDrawRect(QRect(0, 0, 600, 400));
    g.SetMargin(40);
    // Without grid lines nothing but the curve is expected at the pixels read below.
    g.SetXMajGridShow(false);
    g.SetYMajGridShow(false);
    // The window reaches beyond the data, to 20 degrees and Cl 2, so that the end of the curve
    // lies inside the graph.
    g.SetWindow(0, 20, 0, 2);
    CCurve *c = g.AddCurve();
    m_x->FillPolarCurve(c, &p, 0, 1);
    QCOMPARE(c->GetCount(), n);
    QCOMPARE(c->x[n - 1], 15.0);
    c->SetColor(QColor(255, 0, 0));
    c->SetWidth(1);
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        g.DrawGraph(painter);
    }
    const int px = g.xToClient(15.0), py = g.yToClient(1.5);
    QCOMPARE(image.pixelColor(px, py), QColor(255, 0, 0));
    // Cl is 0.1 x alpha, so (17, 1.7) lies on the same straight line: a curve drawn on past its
    // last point would pass through it.
    QVERIFY(image.pixelColor(g.xToClient(17.0), g.yToClient(1.7)) != QColor(255, 0, 0)); // beyond the data
}

void TestXDirect::highlightCurrentPoint()
{
    Foil *foil = addFoil(12, "A");
    Polar *p = polar("A", "P");
    for (int i = 0; i <= 5; ++i) p->InsertResult(i, 0.01, 0.005, 0.1 * i, 0, 1, 1, 0, -1, 1e6, 0.25);
    ProjectFixture::polars(m_frame->project).append(p);
    // The point has the Reynolds number of the polar and alpha 3, which ties it to the polar's
    // fourth entry.
    ProjectFixture::opps(m_frame->project).append(opp("A", "P", 1e6, 3));
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    m_x->SetPolarView(true);
    QVERIFY(m_x->SelectOpPoint(3.0));
    // OnHighlightOpp toggles the option, so it starts from a known state: the first call switches
    // it on, the second off.
    m_x->EditDisplay([&](XDirectDisplay &v) { v.highlightOpp = false; });
    m_x->OnHighlightOpp();
    QVERIFY(m_x->display().highlightOpp);
    QVERIFY(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdHighlightOppAct"))->isChecked());
    // The polar's points are at alpha 0, 1, 2, 3, so alpha 3 has index 3. When the highlight is
    // off, the curve's selected index goes back to -1.
    QCOMPARE(m_x->PolarGraph(1)->GetCurve(0)->GetSelected(), 3);
    m_x->OnHighlightOpp();
    QCOMPARE(m_x->PolarGraph(1)->GetCurve(0)->GetSelected(), -1);
}

// ---- operating-point view and boundary-layer plots, after a NACA 2412 polar at Re 200 000 ----

namespace {
// Paints the view as it is laid out at the time; the client rectangle is not set here, so a caller
// that needs another layout sets it first. A non-empty shot also saves the picture to the
// temporary folder, and no check depends on that file.
QImage paintModule(QXDirect *x, const QString &shot)
{
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    x->PaintView(painter);
    painter.end();
    if (!shot.isEmpty()) image.save(QDir::temp().filePath("plumo_xdirect_" + shot + ".png"));
    return image;
}

// Both edges of the rectangle are included and the colour has to match exactly. The rectangle
// should lie inside the image: QImage returns an invalid colour outside it, which would count as a
// difference.
bool anyPixelNot(const QImage &image, const QRect &rect, const QColor &color)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) != color) return true;
    return false;
}
} // namespace

// One long scenario whose steps build on each other. The run leaves the solver at its last angle,
// 12 degrees, and the boundary-layer plots further down draw that state while the view shows
// stored points of other angles.
void TestXDirect::oppViewAndBLPlots()
{
    Foil *foil = addFoil(2412, "NACA 2412");
    Polar *p = polar("NACA 2412", "T1_Re0.20_M0.00_N9.0", Polar::FixedSpeed, 200000);
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    m_x->EditInputs([&](XDirectInputs &v) {
        v.viscousAnalysis = v.storeOpp = v.sequence = v.alphaSpec = true;
        v.alphaMin = -4;
        v.alphaMax = 12;
        v.alphaDelta = 2;
    });
    m_x->OnAnalyze();
    // From -4 to 12 in steps of 2 asks for 9 points; one of them may fail to converge.
    QVERIFY2(p->alpha.size() >= 8, qPrintable(QString::number(p->alpha.size())));
    m_x->OnResetAllPolarGraphsScales();
    m_x->SetClientRect(QRect(0, 0, 1200, 800));
    // The three polar layouts are painted for their pictures; their geometry is checked in
    // polarLayouts.
    for (int view : {0, 1, 2}) {
        m_x->EditDisplay([&](XDirectDisplay &v) { v.plrView = view; });
        m_x->PlaceLegend();
        paintModule(m_x, QString("polars%1").arg(view));
    }

    m_x->OnOpPoints();
    QVERIFY(!m_x->IsPolarView());
    QCOMPARE(m_x->findChild<QStackedWidget *>(QStringLiteral("panelStack"))->currentIndex(), 0);
    QVERIFY(m_x->SelectOpPoint(4.0));
    QCOMPARE(m_x->CurOpp()->alpha, 4.0);
    m_x->OnCpGraph();
    // Set again now that the operating-point view is shown, since the Cp graph and the foil below
    // it are laid out from this rectangle.
    m_x->SetClientRect(QRect(0, 0, 1200, 800));
    const QColor back = m_frame->backgroundColor;
    QImage cp = paintModule(m_x, "cp");
    // The Cp graph's rectangle and the foil band below it.
    // Its width follows the foil where the foil is made smaller.
    QCOMPARE(m_x->CpGraph()->GetDrawRect().top(), 10);
    QCOMPARE(m_x->CpGraph()->GetDrawRect().bottom(), 509);
    QVERIFY(m_x->CpGraph()->GetDrawRect().left() >= 10 && m_x->CpGraph()->GetDrawRect().right() <= 1189);
    // At this size the polar block reaches above the chord line of the full-width foil: the foil
    // is made smaller (the layout itself is checked by foilClearOfGraphAndText).
    QVERIFY(m_x->display().foilScale < 1080.0 && m_x->display().foilScale > 500.0);
    // One curve for the one point chosen, although the polar has several stored.
    QCOMPARE(m_x->CpGraph()->GetCurveCount(), 1);
    QCOMPARE(m_x->CpGraph()->GetYTitle(), QString("Cp"));
    // The foil's leading edge, turned by 4 degrees about mid-chord.
    const double a = -4.0 * 3.14159265358979 / 180.0;
    const double sc = m_x->display().foilScale;
    // The nose lies half a chord in front of mid-chord. Turned by 4 degrees it moves right by
    // 0.0012 and up by 0.035 of the chord: with a scale of 1000, about 1 pixel and 34 pixels.
    // Image rows count downwards, hence the minus sign.
    const int lx = m_x->display().foilOffset.x() + int(sc * (-0.5 * std::cos(a) + 0.5)),
              ly = m_x->display().foilOffset.y() + int(-sc * (-0.5 * std::sin(a)));
    // The square of 5 by 5 pixels allows for the coordinates being cut to whole pixels.
    QVERIFY(anyPixelNot(cp, QRect(lx - 2, ly - 2, 5, 5), back));
    // The text blocks: foil geometry bottom left, polar and point bottom right; the middle of
    // the band between them stays empty.
    QVERIFY(anyPixelNot(cp, QRect(10, 700, 200, 90), back));
    QVERIFY(anyPixelNot(cp, QRect(900, 560, 280, 230), back));
    QVERIFY(!anyPixelNot(cp, QRect(400, 760, 300, 30), back));
    // The foil lines up with the graph's axis as painted: x/c = 0 and 1 over its edges.
    const auto checkAligned = [this](const char *where) {
        const int x0 = m_x->CpGraph()->xToClient(0.0), x1 = m_x->CpGraph()->xToClient(1.0);
        // One pixel of difference is allowed, as positions are whole numbers while the scale is
        // not. Inside a lambda a failing QVERIFY2 leaves only the lambda: the failure is recorded
        // and the test goes on.
        QVERIFY2(std::abs(m_x->display().foilOffset.x() - x0) <= 1 && std::abs(int(m_x->display().foilScale) - (x1 - x0)) <= 1,
                 qPrintable(QString("%1: chord %2..%3, axis %4..%5").arg(where).arg(m_x->display().foilOffset.x())
                                .arg(m_x->display().foilOffset.x() + m_x->display().foilScale).arg(x0).arg(x1)));
    };
    checkAligned("first visit");
    // Leaving the view and coming back must give the same scale again; a foil made smaller on each
    // visit would show up here.
    const double firstScale = m_x->display().foilScale;
    m_x->OnPolars();
    m_x->OnOpPoints();
    paintModule(m_x, "cp_again");
    checkAligned("second visit");
    QCOMPARE(m_x->display().foilScale, firstScale);

    m_x->OnQGraph();
    paintModule(m_x, "q");
    // Only the Cp axis is drawn upside down, with suction at the top; the speed axis runs upwards.
    QCOMPARE(m_x->CpGraph()->GetYTitle(), QString("Q"));
    QVERIFY(!m_x->CpGraph()->GetInverted());

    // The boundary-layer plots of the last converged point.
    struct Plot { void (QXDirect::*slot)(); int var; const char *title; int curves; };
    // Each entry gives the slot, the variable number it has to set, the axis title and the number
    // of curves. The shear plot has four curves, the others two.
    const Plot plots[] = {{&QXDirect::OnCtPlot, 1, "Max Shear", 4}, {&QXDirect::OnDbPlot, 2, " ", 2},
                          {&QXDirect::OnDtPlot, 3, " ", 2},         {&QXDirect::OnRtLPlot, 4, "Re_Theta", 2},
                          {&QXDirect::OnRtPlot, 5, "Re_Theta", 2},  {&QXDirect::OnNPlot, 6, "A/A0", 2},
                          {&QXDirect::OnCdPlot, 7, "Cd'", 2},       {&QXDirect::OnCfPlot, 8, "Cf", 2},
                          {&QXDirect::OnUePlot, 9, "Ue/Vinf", 2},   {&QXDirect::OnHPlot, 10, "Hk", 2}};
    // The plots read the solver's own layers, not stored points, so they need a converged last
    // run.
    QVERIFY(m_frame->pXDirect->Solver()->viscousConverged);
    for (const Plot &plot : plots) {
        (m_x->*plot.slot)();
        QCOMPARE(m_x->display().xfoilVar, plot.var);
        // Y variable 2 stands for a boundary-layer plot, whichever one it is; 0 is Cp and 1 is Q.
        // The plots themselves are told apart by xfoilVar.
        QCOMPARE(m_x->CpGraph()->GetYVariable(), 2);
        QCOMPARE(m_x->CpGraph()->GetYTitle(), QString(plot.title));
        QCOMPARE(m_x->CpGraph()->GetCurveCount(), plot.curves);
        for (int i = 0; i < plot.curves; ++i) QVERIFY(m_x->CpGraph()->GetCurve(i)->GetCount() > 10);
        // The Cf entry is looked at after each plot, so it has to be checked when that plot is
        // chosen and unchecked again when the next one is.
        QCOMPARE(m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdCfPlotAct"))->isChecked(), plot.var == 8);
        // The chord follows the graph's x axis.
        QCOMPARE(int(m_x->display().foilScale), m_x->CpGraph()->xToClient(1.0) - m_x->CpGraph()->xToClient(0.0));
        paintModule(m_x, QString("bl%1").arg(plot.var));
    }
    QString name;
    m_x->OnCfPlot();
    m_x->CpGraph()->GetCurve(0)->GetCurveName(name);
    QCOMPARE(name, QString("Top"));

    // The plot names the run it draws: the last of the sequence, not the point on screen.
    m_x->OnHPlot();
    QVERIFY2(m_x->BLRunLabel().startsWith(QString::fromUtf8("Boundary layer of the last analysis: Alpha = 12.00\u00b0, Re = 200000"))
                 && m_x->BLRunLabel().contains("NCrit = 9.00") && m_x->BLRunLabel().endsWith("(not the operating point shown)"),
             qPrintable(m_x->BLRunLabel()));
    const QImage hk = paintModule(m_x, "bl_hk_label");
    // The label is expected in the strip directly below the graph, 18 pixels high and starting at
    // the graph's left margin.
    const QRect g = m_x->CpGraph()->GetDrawRect();
    QVERIFY(anyPixelNot(hk, QRect(g.left() + m_x->CpGraph()->GetMargin(), g.bottom() + 2, 300, 18),
        m_frame->backgroundColor));

    // Back to Cp by choosing a point: the Cp graph's own axes, inverted, fitted to Cp, and the
    // foil on them again; R keeps the inversion.
    m_x->OnQGraph();
    m_x->OnCpGraph();
    m_x->OnHPlot();
    // Choosing a point is enough to leave the boundary-layer plot. Q, Cp and Hk were shown one
    // after the other before it, so an axis direction or range left over from any of them would be
    // seen.
    m_x->SelectOpPoint(2.0);
    QCOMPARE(m_x->CpGraph()->GetYTitle(), QString("Cp"));
    QCOMPARE(m_x->CpGraph()->GetYVariable(), 0);
    QVERIFY(m_x->CpGraph()->GetInverted());
    paintModule(m_x, "cp_after_bl");
    // The axis must fit this point's pressures: the stagnation point has Cp 1 and the suction side
    // goes below -0.5, while a range kept from another plot would miss one of the limits.
    QVERIFY2(m_x->CpGraph()->GetYMax() < 5.0 && m_x->CpGraph()->GetYMin() < -0.5,
             qPrintable(QString("y %1..%2").arg(m_x->CpGraph()->GetYMin()).arg(m_x->CpGraph()->GetYMax())));
    checkAligned("after a boundary-layer plot");
    m_frame->OnResetCurGraphScales();
    paintModule(m_x, "cp_after_r");
    QVERIFY(m_x->CpGraph()->GetInverted());
    QVERIFY(m_x->CpGraph()->GetYMax() < 5.0);
    // Back to the polar view, which the shared module showed before this test.
    m_x->OnPolars();
}

void TestXDirect::foilClearOfGraphAndText_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("withPolar");
    QTest::addColumn<bool>("cpGraph");
    QTest::addColumn<bool>("partLayout"); // the layout of the unobstructed view is kept

    // The first six rows vary the window's size and shape with both the graph and the polar text
    // shown; the others take one of the two away.
    QTest::newRow("800x600") << QSize(800, 600) << true << true << false;
    QTest::newRow("1200x800") << QSize(1200, 800) << true << true << false;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << true << true << false;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << true << true << false;
    QTest::newRow("narrow 500x900") << QSize(500, 900) << true << true << false;
    QTest::newRow("low 1400x420") << QSize(1400, 420) << true << true << false;
    QTest::newRow("1920x1080, no Cp graph") << QSize(1920, 1080) << true << false << false;
    QTest::newRow("800x600, no polar") << QSize(800, 600) << false << true << false;
    // A foil small enough to clear the foil block of any text font: its layout stays.
    QTest::newRow("400x600, no polar") << QSize(400, 600) << false << true << true;
}

// Measured on painted pixels: the foil's are those that change when it is painted in the
// background colour, the text's those painted with neither Cp graph nor foil.
void TestXDirect::foilClearOfGraphAndText()
{
    QFETCH(QSize, size);
    QFETCH(bool, withPolar);
    QFETCH(bool, cpGraph);
    QFETCH(bool, partLayout);

    Foil *foil = addFoil(2412, "NACA 2412");
    m_x->SelectFoil(foil);
    Polar *p = nullptr;
    // Nose-down, level and nose-up positions: a turned foil reaches further up or down and so
    // comes closer to the graph and the text.
    const double angles[] = {-4.0, 0.0, 4.0, 10.0};
    if (withPolar) {
        p = polar("NACA 2412", "T1_Re0.20_M0.00_N9.0", Polar::FixedSpeed, 200000);
        ProjectFixture::polars(m_frame->project).append(p);
        for (double a : angles) {
            // The points are made by hand, without a solver run: what matters here is the text
            // they show and the angle they give the foil.
            OpPoint *o = opp(foil->name, p->polarName, 200000, a);
            o->viscous = true;
            o->cl = 0.25 + 0.1 * a;
            o->cd = 0.01;
            o->cm = -0.05;
            ProjectFixture::opps(m_frame->project).append(o);
        }
        m_x->SelectPolar(p);
    }
    m_x->SetPolarView(false);
    // The neutral line, pressure arrows, boundary layer and panels are switched off because the
    // foil's colour does not hide them: they would stay visible when the foil is painted in the
    // background colour and be taken for text.
    m_x->EditDisplay([&](XDirectDisplay &v) {
        v.showCpGraph = cpGraph;
        v.neutralLine = false;
        v.pressure = v.boundaryLayer = false;
        v.showPanels = false;
    });
    m_x->CpGraph()->SetYVariable(0);
    m_x->SetCurOpp(withPolar ? m_frame->project.opps().first() : nullptr);
    const QRect client(QPoint(0, 0), size);
    m_x->SetClientRect(client); // as the 2-D view gives it
    if (partLayout) {
        // With nothing in the way the chord spans the graph's axis. It starts 10 pixels plus the
        // graph's margin from the left and is the client width less twice that: for a width of
        // 400, 380 less two margins. The chord line lies foilBand above the bottom row.
        QCOMPARE(m_x->display().foilOffset, QPoint(10 + m_x->CpGraph()->GetMargin(), size.height() - 1 - m_x->display().foilBand));
        QCOMPARE(m_x->display().foilScale, double(size.width() - 20 - 2 * m_x->CpGraph()->GetMargin()));
    }
    const QRect cpRect = m_x->CpGraph()->GetDrawRect();
    const QColor back = m_frame->backgroundColor;

    auto paint = [&]() {
        QImage image(size, QImage::Format_RGB32);
        image.fill(back);
        QPainter painter(&image);
        m_x->PaintView(painter);
        return image;
    };
    // The foil is drawn in its own colour, which the module's working copy takes.
    const auto drawFoilIn = [this](const QColor &color) {
        MainFrame::self()->CurFoil()->color = color;
        m_x->CopyToBufferFoil();
    };
    // The text blocks' boxes: the foil block is what is painted without a polar, the polar
    // block what a polar and its points add (with a wide font the two may reach past the middle).
    QRect blocks[2];
    {
        // Kept so that the foil can be given its colour again once the text has been measured.
        const QColor foilColor = m_x->BufferFoil().color;
        drawFoilIn(back);
        m_x->EditDisplay([&](XDirectDisplay &v) { v.showCpGraph = false; });
        Polar *const shownPolar = m_x->CurPolar();
        OpPoint *const shownOpp = m_x->CurOpp();
        // Without a polar and a point, and with graph and foil out of sight, what is left in the
        // picture is the foil's own text block.
        m_x->SetCurPolar(nullptr);
        m_x->SetCurOpp(nullptr);
        const QImage foilText = paint();
        // Joining one-pixel rectangles gives the smallest box around the painted pixels. An empty
        // QRect adds nothing, so the first pixel found starts the box.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (foilText.pixelColor(x, y) != back) blocks[0] |= QRect(x, y, 1, 1);
        m_x->SetCurPolar(shownPolar);
        m_x->SetCurOpp(shownOpp);
        // The numbers differ from point to point and so may the width of their text, so the box
        // covers all four points. Pixels of the foil's block are left out by comparing with the
        // first picture.
        for (int k = 0; withPolar && k < 4; ++k) {
            m_x->SetCurOpp(m_frame->project.opps().at(k));
            const QImage text = paint();
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (text.pixelColor(x, y) != back && foilText.pixelColor(x, y) == back) blocks[1] |= QRect(x, y, 1, 1);
        }
        m_x->EditDisplay([&](XDirectDisplay &v) { v.showCpGraph = cpGraph; });
        drawFoilIn(foilColor);
    }
    // An empty box would contain no pixel and let the checks below pass without testing anything.
    // The second box must exist exactly when there is a polar.
    QVERIFY(!blocks[0].isNull());
    QCOMPARE(!blocks[1].isNull(), withPolar);

    for (int k = 0; k < (withPolar ? 4 : 1); ++k) {
        if (withPolar) m_x->SetCurOpp(m_frame->project.opps().at(k));
        // Two pictures that differ only in the foil's colour: the pixels that change are the
        // foil's, and anything else painted is the same in both.
        const QImage with = paint();
        const QColor foilColor = m_x->BufferFoil().color;
        drawFoilIn(back);
        const QImage without = paint();
        drawFoilIn(foilColor);
        int count = 0;
        QRect box;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    ++count;
                    box |= QRect(x, y, 1, 1);
                    const QPoint at(x, y);
                    // The test is against the whole box of a text block, gaps between the lines
                    // included, so the foil may not pass between two lines either.
                    QVERIFY2(!blocks[0].contains(at) && !blocks[1].contains(at),
                             qPrintable(QString("foil pixel (%1, %2) in the text").arg(x).arg(y)));
                    if (cpGraph)
                        QVERIFY2(!cpRect.contains(at), qPrintable(QString("foil pixel (%1, %2) in the Cp graph").arg(x).arg(y)));
                }
        // Shows that a foil was really drawn, as the checks in the loop pass when no pixel
        // differs. The width asked for below is the smaller of 300 pixels and a third of the
        // window: 266 for a window of 800, 300 for one of 2560.
        QVERIFY(count > 100);
        QVERIFY(client.contains(box));
        // Shrunk no more than the room asks: the foil keeps a useful size.
        QVERIFY2(box.width() >= std::min(300, size.width() / 3), qPrintable(QString::number(box.width())));
    }
}

// The foil's layout is the one its axis and text blocks give after every change of what the
// view shows, not only after a view switch; a boundary-layer plot without a run to plot says so.
void TestXDirect::opPointViewFollows()
{
    Foil *foil = addFoil(2412, "NACA 2412");
    // This foil gets no polar, so selecting it later takes the polar's text block out of the view.
    Foil *other = addFoil(9, "NACA 0009");
    Polar *p = polar("NACA 2412", "T1_Re0.20_M0.00_N9.0", Polar::FixedSpeed, 200000);
    ProjectFixture::polars(m_frame->project).append(p);
    for (double a : {0.0, 4.0, 8.0}) {
        OpPoint *o = opp(foil->name, p->polarName, 200000, a);
        o->viscous = true;
        o->cl = 0.25 + 0.1 * a;
        o->cd = 0.01;
        // A Cp curve that reaches beyond the chord, so that the axis range is its own.
        o->n = 40;
        for (int i = 0; i < o->n; ++i) {
            // The 40 points run evenly from -0.2 to 1.2, past both ends of the chord.
            o->x[i] = -0.2 + 1.4 * i / (o->n - 1);
            // A parabola with its top, Cp 1, at x = 0.3. At x = 1.2 it falls to -2.24 for alpha 0
            // and to -3.54 for alpha 4, so each point needs a different axis range.
            o->cpv[i] = 1.0 - (1.0 + a / 10.0) * 4.0 * (o->x[i] - 0.3) * (o->x[i] - 0.3);
        }
        ProjectFixture::opps(m_frame->project).append(o);
    }
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    m_x->OnOpPoints();
    m_x->OnCpGraph();
    m_x->SetClientRect(QRect(0, 0, 1200, 800));
    // Notes the layout, has SetFoilScale work it out again and compares. An empty text means
    // nothing moved, so the command before it had already left the layout up to date; otherwise
    // the text gives both positions. As the layout is fresh afterwards, a failure in one step does
    // not carry over to the next.
    const auto settled = [this](const QString &where) {
        const QPoint offset = m_x->display().foilOffset;
        const double scale = m_x->display().foilScale;
        const QRect rect = m_x->CpGraph()->GetDrawRect();
        m_x->SetFoilScale();
        return offset == m_x->display().foilOffset && scale == m_x->display().foilScale && rect == m_x->CpGraph()->GetDrawRect()
                   ? QString()
                   : QString("%1: foil at (%2, %3) x %4, laid out at (%5, %6) x %7")
                         .arg(where).arg(offset.x()).arg(offset.y()).arg(scale)
                         .arg(m_x->display().foilOffset.x()).arg(m_x->display().foilOffset.y()).arg(m_x->display().foilScale);
    };
    QString fault;
    QVERIFY(m_x->SelectOpPoint(4.0));
    // The result is stored inside the condition so that the same text can serve as the failure
    // message without a second call, which would find the layout already corrected.
    QVERIFY2((fault = settled("a point chosen")).isEmpty(), qPrintable(fault));
    // Hiding and showing the points changes the curves of the Cp graph and with them its axis,
    // which the foil has to follow.
    m_x->OnHideAllOpps();
    QVERIFY2((fault = settled("points hidden")).isEmpty(), qPrintable(fault));
    m_x->OnShowAllOpps();
    QVERIFY2((fault = settled("points shown")).isEmpty(), qPrintable(fault));
    m_x->SelectFoil(other);
    QVERIFY2((fault = settled("another foil, without a polar")).isEmpty(), qPrintable(fault));

    // The solver holds no converged run of this foil: the plot stays, and its menu entry too.
    QVERIFY(!m_x->Solver()->viscousConverged);
    // Emptied so that the single warning counted below comes from the plot command.
    m_warnings.clear();
    m_x->findChild<QAction *>(QStringLiteral("xdCfPlotAct"))->trigger();
    // Triggering a checkable entry checks it at once, so the refusal has to take the mark off
    // again.
    QVERIFY(!m_x->findChild<QAction *>(QStringLiteral("xdCfPlotAct"))->isChecked());
    QCOMPARE(m_x->CpGraph()->GetYVariable(), 0);
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY2(m_warnings.first().contains("Run a viscous analysis of the foil first"), qPrintable(m_warnings.first()));
}

// A project opened in the operating-point view shows its polars: the view buttons say so.
void TestXDirect::openedFileShowsTheViewDrawn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Foil *foil = addFoil(2412, "NACA 2412");
    Polar *p = polar("NACA 2412", "T1_Re0.20_M0.00_N9.0", Polar::FixedSpeed, 200000);
    // The polar gets one point, so the file holds data to plot when it is opened again.
    p->InsertResult(2.0, 0.01, 0.005, 0.45, -0.05, 0.5, 0.5, 0.0, -0.8, 200000, 0.25);
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    QString path = dir.filePath("two.wpa");
    QVERIFY(m_frame->SaveProject(path));
    // The view is changed after saving, so that opening the file has to bring the polar view back
    // and the buttons with it.
    m_x->OnOpPoints();
    QVERIFY(m_frame->findChild<QToolButton *>(QStringLiteral("xdOppViewBtn"))->isChecked());
    // Marked as saved, so that opening another file has no reason to ask about unsaved changes;
    // the driver has an answer for the file dialog and for nothing else.
    m_frame->SetSaveState(true);
    ModalDriver driver({ModalDriver::file(path)});
    m_frame->OnLoadFile();
    // No answer left over means that the file dialog did come up.
    QCOMPARE(driver.unanswered(), 0);
    QVERIFY(!m_frame->project.polars().isEmpty());
    QVERIFY(m_x->IsPolarView());
    QVERIFY(m_frame->findChild<QToolButton *>(QStringLiteral("xdPolarViewBtn"))->isChecked());
    QVERIFY(!m_frame->findChild<QToolButton *>(QStringLiteral("xdOppViewBtn"))->isChecked());
}

void TestXDirect::analysisDialogKeepsItsPlace_data()
{
    // Where the user leaves the dialog during the first run, as a fraction of the screen (or of
    // its size beyond the screen's edge), and the main window's size.
    QTest::addColumn<QPointF>("leftAt");
    // The main window is resized for each row to show that the dialog's place depends on where it
    // was left and not on the window's size.
    QTest::addColumn<QSize>("window");
    QTest::newRow("inside, 800 x 700") << QPointF(0.2, 0.3) << QSize(800, 700);
    QTest::newRow("inside, 1920 x 1080") << QPointF(0.05, 0.1) << QSize(1920, 1080);
    QTest::newRow("over the right edge") << QPointF(0.9, 0.2) << QSize(800, 700);
    QTest::newRow("over the bottom") << QPointF(0.3, 0.95) << QSize(1200, 900);
    QTest::newRow("above the top") << QPointF(0.3, -0.1) << QSize(800, 700);
}

// While a single analysis runs on its worker, the module refuses what would use its solver or
// change what the run works on: a second run, a reset of the polar being filled.
void TestXDirect::commandsWaitForARun()
{
    Foil *foil = addFoil(12, "NACA 0012");
    Polar *p = polar("NACA 0012", "T1_Re1.00_M0.00_N9.0", Polar::FixedSpeed, 1e6);
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    m_x->EditInputs([&](XDirectInputs &v) {
        v.viscousAnalysis = v.storeOpp = v.sequence = v.alphaSpec = true;
        v.alphaMin = 0;
        v.alphaMax = 4;
        v.alphaDelta = 2;
    });
    bool tried = false, running = false;
    int dialogs = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        // Fires repeatedly during the run but acts once, as soon as the module says that it is
        // analysing.
        if (tried || !m_x->IsAnalysing())
            return;
        tried = running = true;
        // Called from inside the first OnAnalyze. It has to return without opening a dialog of its
        // own, which is why one analysis dialog is counted below.
        m_x->OnAnalyze();
        m_x->OnResetCurPolar();
        for (QWidget *w : QApplication::topLevelWidgets())
            dialogs += qobject_cast<XFoilAnalysisDlg *>(w) != nullptr;
    });
    watch.start();
    m_x->OnAnalyze();
    watch.stop();
    QVERIFY(tried);
    QVERIFY(running);
    QCOMPARE(dialogs, 1);
    // The flag must drop with the run, or each later analysis would be refused as a second one.
    QVERIFY(!m_x->IsAnalysing());
    // The dialog has to be gone, not just closed: findChildren would also find a hidden one.
    QVERIFY(m_frame->findChildren<XFoilAnalysisDlg *>().isEmpty());
    // Alpha 0, 2 and 4: the reset tried during the run took no point away.
    QCOMPARE(int(p->alpha.size()), 3);
    QVERIFY(std::fabs(p->alpha.last() - 4.0) < 1e-9);
}

// Three runs: the first one's dialog is moved by the user; the next ones open where it was
// left, or as near as keeps them whole on the screen, and stay there run after run.
void TestXDirect::analysisDialogKeepsItsPlace()
{
    QFETCH(QPointF, leftAt);
    QFETCH(QSize, window);
    m_frame->resize(window);
    Foil *foil = addFoil(12, "NACA 0012");
    Polar *p = polar("NACA 0012", "T1_Re1.00_M0.00_N9.0", Polar::FixedSpeed, 1e6);
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    m_x->EditInputs([&](XDirectInputs &v) {
        v.viscousAnalysis = v.storeOpp = v.sequence = v.alphaSpec = true;
        v.alphaMin = 0;
        v.alphaMax = 4;
        v.alphaDelta = 2;
    });
    // The available area leaves out task bars and docks, so it need not start at (0, 0); the
    // positions below are counted from its corner.
    const QRect area = m_frame->screen()->availableGeometry();

    // The position is shared by all dialogs of this class, so one left by an earlier test is
    // cleared to let the first run start without it.
    XFoilAnalysisDlg::WindowPos = QPoint();
    QList<QPoint> opened;
    QPoint target;
    QSize frame;
    for (int run = 0; run < 3; ++run) {
        bool seen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&]() {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dlg = qobject_cast<XFoilAnalysisDlg *>(w);
                // Once a dialog has been noted, later ticks of the same run are ignored. That
                // gives one entry per run, so opened.at(1) is the second run.
                if (!dlg || !dlg->isVisible() || seen) continue;
                seen = true;
                opened << dlg->pos();
                // The frame's size includes the title bar and borders, since the whole window has
                // to fit on the screen.
                frame = dlg->frameGeometry().size();
                // Only the first run moves the dialog, standing in for the user; the other two
                // show where it opens by itself.
                if (run == 0) {
                    target = QPoint(area.left() + int(leftAt.x() * area.width()),
                                    area.top() + int(leftAt.y() * area.height()));
                    dlg->move(target);
                }
            }
        });
        watch.start(1);
        m_x->OnAnalyze();
        // Without this a run too short to show its dialog would leave the list with fewer than
        // three entries, and the indices below would be out of range.
        QVERIFY2(seen, "the dialog showed during the run");
    }
    QCOMPARE(XFoilAnalysisDlg::WindowPos, opened.at(2));
    // On a screen from 0 to 1919 with a dialog 600 wide, a left edge at 0.9, or 1728, is pulled
    // back to 1920 - 600 = 1320. QRect::right() is the last pixel inside the area, hence the + 1.
    const QPoint expected(std::clamp(target.x(), area.left(), area.right() + 1 - frame.width()),
                          std::clamp(target.y(), area.top(), area.bottom() + 1 - frame.height()));
    QCOMPARE(opened.at(1), expected);
    // The third run must open exactly where the second did: a shift by the height of the title
    // bar, for example, would add up from run to run.
    QCOMPARE(opened.at(2), opened.at(1));
    QVERIFY(area.contains(QRect(opened.at(1), frame)));
    m_frame->resize(1200, 900);
}

// In a client this narrow the operating-point view paints the background and nothing else,
// although a foil is current.
void TestXDirect::smallClientShowsBackground()
{
    Foil *foil = addFoil(12, "A");
    m_x->SelectFoil(foil);
    m_x->SetPolarView(false);
    m_x->SetClientRect(QRect(0, 0, 149, 300));
    // The image is not filled beforehand and its contents are undefined, so PaintView itself has
    // to cover each pixel for the comparison to hold.
    QImage image(149, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    m_x->PaintView(painter);
    painter.end();
    QVERIFY(!anyPixelNot(image, image.rect(), m_frame->backgroundColor));
    m_x->SetPolarView(true);
}

// ---- object commands ----

void TestXDirect::deleteOppQuestion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<QString>("line");
    // The points of a fixed-angle polar share one angle, so only the Reynolds number tells the
    // user which point is meant.
    QTest::newRow("fixed angle names the Reynolds number") << int(Polar::FixedAngle) << 200000.0 << 3.0
                                                          << "Reynolds = 200000  ?";
    // The angle is written with two decimals: 2.5 becomes 2.50.
    QTest::newRow("other types name the angle") << int(Polar::FixedSpeed) << 1e6 << 2.5 << "Alpha = 2.50  ?";
}

void TestXDirect::deleteOppQuestion()
{
    QFETCH(int, type);
    QFETCH(double, re);
    QFETCH(double, alpha);
    QFETCH(QString, line);
    Foil *foil = addFoil(12, "A");
    Polar *p = polar("A", "P", type, re);
    ProjectFixture::polars(m_frame->project).append(p);
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);
    OpPoint *o = opp("A", "P", re, alpha);
    // With no other point in the list nothing is replaced, and the polar exists, so the pointer
    // can still be used for SetCurOpp.
    m_x->InsertOpPoint(o);
    m_x->SetCurOpp(o);

    // Each arranged answer serves one message box, so a second one is set up for the second
    // attempt.
    auto no = answerNextMessageBox(QMessageBox::No);
    m_x->OnDelCurOpp();
    QVERIFY(no->seen);
    QCOMPARE(no->title, QString("Question"));
    QCOMPARE(no->text, "Are you sure you want to delete the Operating Point\n" + line);
    QCOMPARE(m_frame->project.opps().size(), 1);

    auto yes = answerNextMessageBox(QMessageBox::Yes);
    m_x->OnDelCurOpp();
    QVERIFY(yes->seen);
    QVERIFY(m_frame->project.opps().isEmpty());
    // The current point has to be cleared along with the delete, or it would name an object that
    // no longer exists.
    QVERIFY(m_x->CurOpp() == nullptr);
}

// "Overwrite" is chosen for a name that no other polar of this foil has. Foil B has a polar of
// that name, which must not be taken for the one to overwrite.
void TestXDirect::renameOverwriteWithoutTarget()
{
    Foil *a = addFoil(12, "A");
    addFoil(2412, "B");
    Polar *mine = polar("A", "old");
    Polar *other = polar("B", "new");
    ProjectFixture::polars(m_frame->project).append(mine);
    ProjectFixture::polars(m_frame->project).append(other);
    ProjectFixture::opps(m_frame->project).append(opp("A", "old", 1e6, 1));
    ProjectFixture::opps(m_frame->project).append(opp("B", "new", 1e6, 1));
    m_x->SelectFoil(a);
    m_x->SelectPolar(mine);

    onNextModal([](QWidget *w) {
        auto *dlg = qobject_cast<RenameDlg *>(w);
        if (!dlg) return;
        auto *edit = dlg->findChild<QLineEdit *>();
        edit->setText("new");
        // The button is found by part of its label, so changing that text in the dialog means
        // changing it here too.
        for (QPushButton *b : dlg->findChildren<QPushButton *>())
            if (b->text().contains("Overwrite")) b->click();
    });
    m_x->OnRenamePolar();

    // Both polars are still there: the rename touched foil A's polar and removed nothing.
    QCOMPARE(m_frame->project.polars().size(), 2);
    QCOMPARE(mine->polarName, QString("new"));
    QCOMPARE(other->polarName, QString("new"));
    QCOMPARE(other->foilName, QString("B"));
    QCOMPARE(m_frame->project.opps().size(), 2);
    // Points refer to their polar by name, so A's point has to be renamed with it; otherwise it
    // would no longer belong to any polar.
    for (const OpPoint *o : m_frame->project.opps()) QCOMPARE(o->polarName, QString("new"));
}

void TestXDirect::deleteAndResetPolar()
{
    Foil *foil = addFoil(12, "A");
    Polar *p = polar("A", "P"), *q = polar("A", "Q");
    for (Polar *x : {p, q}) x->InsertResult(1, 0.01, 0.005, 0.1, 0, 1, 1, 0, -1, 1e6, 0.25);
    ProjectFixture::polars(m_frame->project).append(p);
    ProjectFixture::polars(m_frame->project).append(q);
    ProjectFixture::opps(m_frame->project).append(opp("A", "P", 1e6, 1));
    ProjectFixture::opps(m_frame->project).append(opp("A", "Q", 1e6, 1));
    m_x->SelectFoil(foil);
    m_x->SelectPolar(p);

    // Reset: no question, the polar stays empty, only its own points go.
    m_x->OnResetCurPolar();
    // Both polars are still listed; the reset empties P but does not remove it.
    QCOMPARE(m_frame->project.polars().size(), 2);
    QVERIFY(p->alpha.isEmpty());
    QCOMPARE(q->alpha.size(), 1);
    QCOMPARE(m_frame->project.opps().size(), 1);
    QCOMPARE(m_frame->project.opps().first()->polarName, QString("Q"));
    // A polar without points emptied again: its data went all the same, the project is unsaved.
    p->alpha = {1.0};
    // Marked as saved, so that the flag read after the reset shows what the reset did.
    m_frame->SetSaveState(true);
    m_x->OnResetCurPolar();
    QVERIFY(p->alpha.isEmpty());
    QVERIFY(!m_frame->saved);

    // Delete, answered No: nothing goes, the project is marked unsaved all the same.
    m_frame->SetSaveState(true);
    auto no = answerNextMessageBox(QMessageBox::No);
    m_x->OnDeleteCurPolar();
    // The text is compared in full, spaces before the punctuation included.
    QCOMPARE(no->text, QString("Are you sure you want to delete the polar :\n  P\n and all the associated OpPoints ?"));
    QCOMPARE(m_frame->project.polars().size(), 2);
    QVERIFY(!m_frame->saved);

    m_x->SelectPolar(q);
    auto yes = answerNextMessageBox(QMessageBox::Yes);
    m_x->OnDeleteCurPolar();
    QVERIFY(yes->seen);
    QCOMPARE(m_frame->project.polars().size(), 1);
    // Only Q's point was left after the reset of P, and it goes with its polar.
    QVERIFY(m_frame->project.opps().isEmpty());
    QCOMPARE(m_x->CurPolar(), p); // the foil's remaining polar becomes current
}

void TestXDirect::styleDialog()
{
    // Values that differ from the defaults, so that both a cancelled and an accepted dialog can be
    // told by what is left.
    m_x->EditDisplay([&](XDirectDisplay &v) {
        v.blStyle = 3;
        v.blWidth = 4;
        v.blColor = QColor(1, 2, 3);
    });
    // Two passes over the buttons: "Defaults" has to be clicked before the dialog is closed, and
    // findChildren gives no promise that it comes first.
    onNextModal([](QWidget *w) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == "Defaults") b->click();
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == "Cancel") b->click();
    });
    m_x->OnXDirectStyle();
    // Cancel drops the defaults chosen in the dialog and the values set above stay.
    QCOMPARE(m_x->display().blStyle, 3);
    QCOMPARE(m_x->display().blColor, QColor(1, 2, 3));

    onNextModal([](QWidget *w) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == "Defaults") b->click();
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == "OK") b->click();
    });
    m_x->OnXDirectStyle();
    // OK takes the defaults over, also for the neutral line and the pressure arrows, which this
    // test never set.
    QCOMPARE(m_x->display().blStyle, 1);
    QCOMPARE(m_x->display().blWidth, 1);
    QCOMPARE(m_x->display().blColor, QColor(200, 70, 70));
    QCOMPARE(m_x->display().neutralStyle, 2);
    QCOMPARE(m_x->display().pressureColor, QColor(0, 255, 0));
}

// ---- settings ----

void TestXDirect::settingsRoundTrip()
{
    const QString path = QDir(m_settingsDir.path()).filePath("roundtrip.ini");
    {
        // The first module lives in its own scope, so it and its QSettings object are gone before
        // the second module reads the file.
        QXDirect x;
        x.EditInputs([&](XDirectInputs &v) {
            v.iterLim = 250;
            v.type = 1;
        });
        x.EditDisplay([&](XDirectDisplay &v) {
            v.plrView = 2;
            v.plrGraph = 4;
            v.blColor = QColor(1, 2, 3);
            v.highlightOpp = true;
        });
        x.EditInputs([&](XDirectInputs &v) {
            v.reynolsDelta = 12345;
            // A count of 3 means that entries 0 to 2 are in use; the last of them is changed,
            // which would show a list saved one entry short.
            v.nReynolds = 3;
            v.reList[2] = 777;
        });
        x.CpGraph()->SetYVariable(1);
        x.PolarGraph(1)->SetXVariable(3);
        QSettings s(path, QSettings::IniFormat);
        x.SaveSettings(s);
        s.sync();
        // The type is stored one higher than it is held in memory: 1 becomes 2 in the file, and
        // loading takes it back to 1.
        QCOMPARE(s.value("XDirect/Type").toInt(), 2);
        // The key is spelled this way in the settings file; changing the spelling would lose the
        // value saved by users.
        QVERIFY(s.contains("XDirect/ReynolsDelta"));
        // Only as many list entries are written as the count says, so with a count of 3 there is
        // no entry 3.
        QVERIFY(!s.contains("XDirect/ReList3"));
    }
    QXDirect y;
    QSettings s(path, QSettings::IniFormat);
    y.LoadSettings(s);
    QCOMPARE(y.inputs().iterLim, 250);
    QCOMPARE(y.inputs().type, 1);
    QCOMPARE(y.display().plrView, 2);
    QCOMPARE(y.display().plrGraph, 4);
    QCOMPARE(y.display().blColor, QColor(1, 2, 3));
    // The highlight was on when the settings were saved; it does not come back with them.
    QVERIFY(!y.display().highlightOpp);
    QCOMPARE(y.inputs().reynolsDelta, 12345.0);
    QCOMPARE(y.inputs().nReynolds, 3);
    QCOMPARE(y.inputs().reList[2], 777.0);
    // The choice of variable is stored, and the title and the direction of the axis have to be set
    // from it again on loading.
    QCOMPARE(y.CpGraph()->GetYTitle(), QString("Q"));
    QVERIFY(!y.CpGraph()->GetInverted());
    QCOMPARE(y.PolarGraph(1)->GetXTitle(), QString("Cd x 10000"));
}

// Zero is a valid limit and must not be mistaken on loading for a value that is absent or damaged.
void TestXDirect::zeroIterationLimitSurvivesARestart()
{
    // The settings dialog accepts a limit of 0 (the solver then stops after its set-up).
    const QString path = QDir(m_settingsDir.path()).filePath("zero_limit.ini");
    {
        QXDirect x;
        x.EditInputs([&](XDirectInputs &v) {
            v.iterLim = 0;
        });
        QSettings s(path, QSettings::IniFormat);
        x.SaveSettings(s);
    }
    QXDirect y;
    // If the default were 0 as well, the check after loading would prove nothing.
    QVERIFY(y.inputs().iterLim != 0);
    QSettings s(path, QSettings::IniFormat);
    y.LoadSettings(s);
    QCOMPARE(y.inputs().iterLim, 0);
}

void TestXDirect::damagedSettingsKeepDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // From here on each row stores one value that is outside its range or not a number; loading
    // has to ignore it and keep the default.
    QTest::newRow("negative iteration limit") << "IterLim" << QVariant(-1);
    QTest::newRow("list count above capacity") << "NReynolds" << QVariant(31);
    QTest::newRow("negative list count") << "NReynolds" << QVariant(-4);
    QTest::newRow("unknown layout") << "PlrView" << QVariant(7);
    QTest::newRow("unknown graph") << "PlrGraph" << QVariant(0);
    QTest::newRow("unknown type") << "Type" << QVariant(7);
    QTest::newRow("boundary-layer variable") << "XFoilVar" << QVariant(11);
    QTest::newRow("colour component") << "BLColorRed" << QVariant(300);
    QTest::newRow("zero width") << "BLWidth" << QVariant(0);
    QTest::newRow("not a number") << "AlphaMax" << QVariant("abc");
}

void TestXDirect::damagedSettingsKeepDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const QString path = QDir(m_settingsDir.path()).filePath("damaged.ini");
    // Removed so that a damaged value of the row before does not remain in the file.
    QFile::remove(path);
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue("XDirect/" + key, value);
        s.setValue("XDirect/ReList0", 5.0); // read only with a valid count
    }
    // One module never loads anything and gives the defaults; the other loads the damaged file.
    QXDirect fresh, loaded;
    QSettings s(path, QSettings::IniFormat);
    loaded.LoadSettings(s);
    // All these values are compared in each row, not just the damaged one: the file holds two
    // keys, so the values it does not name must keep their defaults too.
    QCOMPARE(loaded.inputs().iterLim, fresh.inputs().iterLim);
    QCOMPARE(loaded.inputs().nReynolds, fresh.inputs().nReynolds);
    QCOMPARE(loaded.inputs().reList[0], fresh.inputs().reList[0]);
    QCOMPARE(loaded.display().plrView, fresh.display().plrView);
    QCOMPARE(loaded.display().plrGraph, fresh.display().plrGraph);
    QCOMPARE(loaded.inputs().type, fresh.inputs().type);
    QCOMPARE(loaded.display().xfoilVar, fresh.display().xfoilVar);
    QCOMPARE(loaded.display().blColor, fresh.display().blColor);
    QCOMPARE(loaded.display().blWidth, fresh.display().blWidth);
    QCOMPARE(loaded.inputs().alphaMax, fresh.inputs().alphaMax);
    QCOMPARE(loaded.IsPolarView(), fresh.IsPolarView());
}

void TestXDirect::settingsAcrossRestart()
{
    m_x->EditInputs([&](XDirectInputs &v) { v.iterLim = 321; });
    m_x->EditDisplay([&](XDirectDisplay &v) {
        v.plrView = 1;
        v.plrGraph = 3;
        v.curOppOnly = false;
        v.neutralColor = QColor(10, 20, 30);
    });
    m_x->EditInputs([&](XDirectInputs &v) { v.type = 3; });
    // This belongs to the solver and not to the module's inputs, but it is saved and restored with
    // them.
    m_x->Solver()->vAccel = 0.02;
    m_x->PolarGraph(3)->SetXVariable(7);
    // Goes to the temporary directory set in initTestCase.
    m_frame->SaveSettings();

    // Deleting the window and asking for it again stands in for a restart: self() builds a new
    // one, which loads the saved settings. m_x points into the deleted window until it is fetched
    // again two lines further down.
    delete m_frame;
    m_frame = MainFrame::self();
    m_x = m_frame->pXDirect;
    QCOMPARE(m_x->inputs().iterLim, 321);
    QCOMPARE(m_x->display().plrView, 1);
    QCOMPARE(m_x->display().plrGraph, 3);
    QVERIFY(!m_x->display().curOppOnly);
    QCOMPARE(m_x->display().neutralColor, QColor(10, 20, 30));
    QCOMPARE(m_x->inputs().type, 3);
    QCOMPARE(m_x->Solver()->vAccel, 0.02);
    QCOMPARE(m_x->PolarGraph(3)->GetXVariable(), 7);
    // The title has to be worked out from the restored variable 7.
    QCOMPARE(m_x->PolarGraph(3)->GetXTitle(), QString("Xtr2"));
}

// QTEST_MAIN supplies main() with an application object, which the widgets need. The .moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestXDirect)
#include "test_xdirect.moc"
