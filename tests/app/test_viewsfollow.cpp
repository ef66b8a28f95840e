// The wing and plane views follow what is opened and chosen, on the real window: a project opened
// from the command line, the recent-file list or "Open" over another one rebuilds the span graphs,
// the polar graphs and the root locus of the view on screen; choosing another polar or an object
// without polars leaves no curve and no point of the previous choice; a polar whose plane a file
// lacks is listed in the legend it is drawn with; the properties box describes wing polars and
// points. Set PLUMO_VIEWS_SHOTS to a folder to keep pictures of the views.

#include "AppTestHelpers.h"
#include "ModalDriver.h"

#include "app/MainFrame.h"
#include "app/PlumoApplication.h"
#include "app/TwoDWidget.h"
#include "graph/CCurve.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "planemodule/StabViewDlg.h"
#include "planemodule/WingViewData.h"
#include "project/ProjectFile.h"

#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <memory>

#include "../planemodule/VentrixEdits.h"

namespace {

// No other polar in these projects has this colour, which lets orphanPolarIsInTheLegend search the
// picture for it.
const QColor kGhostColor(20, 240, 20);

// Shapes the first two sections: a span of 2.0 and a chord of 0.2 put the second one at 1.0 with a
// chord of 0.12. The geometry is computed last, from these values. The caller owns the wing.
Wing *makeWing(const QString &name, double span, double chord)
{
    auto *w = new Wing;
    w->name = name;
    w->sections[0]->chord = chord;
    w->sections[1]->chord = 0.6 * chord;
    w->sections[1]->yPosition = span / 2;
    w->ComputeGeometry();
    return w;
}

// Fills a point with made-up but smooth results that depend on the angle: 4 gives a CL of 0.6. The
// span and MAC are the same for whatever wing is named.
void fillPoint(WOpp &o, const QString &wing, const QString &polar, WPolarType type, double qInf, double alpha)
{
    o.WingName = wing;
    o.PolarName = polar;
    o.PolarType = type;
    o.QInf = qInf;
    o.Alpha = alpha;
    o.Span = 2.0;
    o.MAC = 0.17;
    o.CL = 0.1 * alpha + 0.2;
    o.ICD = 0.005;
    const int n = 11;
    o.StationCount = n;
    for (int j = 0; j < n; ++j) {
        // Cosine spacing with half a step of offset: the stations run from about -0.99 through 0
        // to 0.99. They stay inside -1 and 1, so the square root below has a positive argument.
        const double y = -std::cos(M_PI * (j + 0.5) / n);
        o.SpanPos[j] = float(y);
        o.Chord[j] = 0.2f;
        o.Cl[j] = float(o.CL * std::sqrt(1.0 - y * y));
    }
}

// Builds a polar from five points at angles 0 to 4. The points are locals that just feed AddWOpp;
// operating points for the project are made separately in initTestCase. The caller owns the polar.
WPolar *makePolar(const QString &object, const QString &name, WPolarType type, const QColor &color)
{
    auto *p = new WPolar;
    p->ufoName = object;
    p->polarName = name;
    p->polarType = type;
    p->analysisMethod = type == WPolar::Stability ? WPolar::Panels : WPolar::LLT;
    p->color = color;
    for (int i = 0; i < 5; ++i) {
        WOpp o;
        fillPoint(o, object, name, type, 11.0, i);
        o.Ctrl = 0.1 * i;
        // The values shift with the point as well as with the mode, so a root locus has a path to
        // draw: mode 0 goes from (-0.5, 1.0) at the first point to (-0.7, 1.0) at the last.
        for (int m = 0; m < 8; ++m) o.EigenValue[m] = {-0.5 - 0.1 * m - 0.05 * i, 1.0 + m};
        p->AddWOpp(o);
    }
    return p;
}

// Writes the file and then deletes the objects in side, so the caller must not use its pointers
// afterwards. If the file can't be opened it returns false before writing or deleting.
bool writeProject(const QString &path, ProjectFile::PlaneSide &side)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream ar(&file);
    ProjectFile::SetUpStream(ar);
    ProjectFile::WriteProject(ar, ProjectFile::Header(), {}, {}, {}, false, nullptr, 6, &side, true);
    side.deleteAll();
    return true;
}

// Curves without points are left out, so an empty list means that nothing is drawn. The names keep
// the graph's order, and callers that compare sets sort them first.
QStringList curveNames(QGraph &g)
{
    QStringList names;
    for (int i = 0; i < g.GetCurveCount(); ++i)
        if (g.GetCurve(i)->GetCount() > 0) names << g.GetCurve(i)->CurveName();
    return names;
}

} // namespace

// Writes two project files once, then lets each test open one of them in the same window and
// compare the graphs, boxes and dialogs with what that project holds. Opening a project at the
// start of each test replaces the objects of the one before. View and display choices belong to
// the window and carry over, so tests set those they depend on.
class TestViewsFollow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { delete m_frame; }
    void openRebuildsViews_data();
    void openRebuildsViews();
    void polarChoiceRebuildsSpanView();
    void objectWithoutPointsClearsPoints();
    void orphanPolarIsInTheLegend();
    void propertiesOfWingPolarAndPoint();
    void dialogsStartInTheProjectFolder();

private:
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    QVentrix *m_module = nullptr;
    // Paths and not objects, because the projects are read afresh from disk at each opening.
    QString m_wingProject, m_planeProject;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The first project on screen in the given view, as a user leaves it.
    void showFirst(int view, int stabView)
    {
        // The wing's project goes on screen first, so that there are old curves a later opening
        // could leave behind.
        PlumoApplication::openFile(m_frame, m_wingProject);
        QCOMPARE(m_module->CurrentUFOName(), QString("Alpha wing"));
        if (view == QVentrix::OppView) m_module->OnWOpps();
        else if (view == QVentrix::PolarView) m_module->OnWPolars();
        else if (stabView == QVentrix::RootLocus) m_module->OnRootLocusView();
        // Lets the pending paint events run, so the view has really been shown before the next
        // step.
        QCoreApplication::processEvents();
    }
    void keep(const QString &name)
    {
        // Without the variable nothing is saved and the tests run the same.
        const QByteArray dir = qgetenv("PLUMO_VIEWS_SHOTS");
        if (!dir.isEmpty()) m_frame->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
    }
};

void TestViewsFollow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the window is created, as it affects just the QSettings objects made later.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());

    // A wing with a fixed-speed polar and points at 12 m/s.
    {
        ProjectFile::PlaneSide side;
        side.wings << makeWing("Alpha wing", 2.0, 0.2);
        side.wpolars << makePolar("Alpha wing", "A-T1", WPolar::FixedSpeed, QColor(255, 80, 80));
        side.wpolars << makePolar("Alpha wing", "A-T7", WPolar::Stability, QColor(255, 120, 80));
        // Angles 0, 2 and 4. Curve names are made from speed and angle, so at 12 m/s these can't
        // be mistaken for the plane's curves at 11 m/s.
        for (int i = 0; i < 3; ++i) {
            auto *o = new WOpp;
            fillPoint(*o, "Alpha wing", "A-T1", WPolar::FixedSpeed, 12.0, 2.0 * i);
            side.wopps << o;
        }
        m_wingProject = path("wing.wpa");
        QVERIFY(writeProject(m_wingProject, side));
    }
    // A plane with a fixed-speed and a stability polar and points at 11 m/s, a wing without
    // polars, and a polar whose plane the file lacks.
    {
        ProjectFile::PlaneSide side;
        auto *plane = new Plane;
        plane->PlaneName = "Walk plane";
        // CopyFrom fills the wing inside the plane, so the wing made here is a temporary that the
        // smart pointer frees.
        std::unique_ptr<Wing> main(makeWing("Main", 1.6, 0.2));
        plane->MainWing.CopyFrom(*main);
        plane->HasElevator = false;
        plane->HasFin = false;
        side.planes << plane;
        side.wings << makeWing("Zulu wing", 1.0, 0.1);
        side.wpolars << makePolar("Walk plane", "P-T1", WPolar::FixedSpeed, QColor(80, 120, 255));
        side.wpolars << makePolar("Walk plane", "P-T1 bis", WPolar::FixedSpeed, QColor(80, 200, 255));
        side.wpolars << makePolar("Walk plane", "P-T7", WPolar::Stability, QColor(120, 80, 255));
        side.wpolars << makePolar("Ghost plane", "G-T1", WPolar::FixedSpeed, kGhostColor);
        for (const char *polar : {"P-T1", "P-T1 bis"})
            for (int i = 0; i < 2; ++i) {
                auto *o = new PlaneOpp;
                o->PlaneName = "Walk plane";
                o->PolarName = polar;
                o->PolarType = WPolar::FixedSpeed;
                // The first polar gets the angles 1.0 and 2.0, the second 1.5 and 2.5. Curve names
                // carry no polar name, so the half step is what tells the two polars' points
                // apart.
                o->Alpha = 1.0 + i + (QByteArray(polar) == "P-T1" ? 0.0 : 0.5);
                o->QInf = 11.0;
                fillPoint(o->WingOpp[0], "Main", polar, WPolar::FixedSpeed, o->QInf, o->Alpha);
                side.popps << o;
            }
        m_planeProject = path("plane.wpa");
        QVERIFY(writeProject(m_planeProject, side));
    }

    m_frame = MainFrame::self();
    m_frame->resize(1100, 800);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    m_module = m_frame->pVentrix;
}

void TestViewsFollow::openRebuildsViews_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("stabView");
    // Three ways of opening times three views gives nine rows.
    for (const char *how : {"command line", "recent file", "open"}) {
        QTest::addRow("%s, span graphs", how) << how << int(QVentrix::OppView) << 0;
        QTest::addRow("%s, polar graphs", how) << how << int(QVentrix::PolarView) << 0;
        QTest::addRow("%s, root locus", how) << how << int(QVentrix::StabilityView) << int(QVentrix::RootLocus);
    }
}

void TestViewsFollow::openRebuildsViews()
{
    QFETCH(QString, how);
    QFETCH(int, view);
    QFETCH(int, stabView);
    showFirst(view, stabView);
    // Shows all points and not just the current one, so the span graph can be compared with the
    // whole list below.
    changeDisplay(*m_module, [&](VentrixDisplay &d) { d.CurWOppOnly = false; });
    // Proves that the wing's curves were there; otherwise their absence later would mean nothing.
    if (view == QVentrix::OppView) QVERIFY(!curveNames(m_module->WingGraph[0]).isEmpty());

    if (how == "command line") {
        PlumoApplication::openFile(m_frame, m_planeProject);
    } else if (how == "recent file") {
        // The file added last comes first in the list, so its action is number 0.
        m_frame->AddRecentFile(m_planeProject);
        m_frame->recentFileActs[0]->trigger();
    } else {
        ModalDriver driver({ModalDriver::file(m_planeProject)});
        m_frame->OnLoadFile();
        QCOMPARE(driver.unanswered(), 0);
    }
    QCoreApplication::processEvents();
    QCOMPARE(m_module->CurrentUFOName(), QString("Walk plane"));
    // Opening another project must leave the user in the view he was in.
    QCOMPARE(m_module->CurrentView(), view);
    keep(QString("open-%1-%2").arg(how).arg(view));

    if (view == QVentrix::OppView) {
        // The plane's two points of its current polar, none of the wing's.
        QStringList expected;
        // Builds the names with the function the view uses, from the plane points in the project:
        // the four written, at angles 1.0, 2.0, 1.5 and 2.5.
        for (const PlaneOpp *o : m_frame->project.popps()) expected << WingView::WOppCurveName(o->QInf, o->Alpha);
        QStringList shown = curveNames(m_module->WingGraph[0]);
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        QVERIFY(!m_module->WingGraph[0].GetYTitle().isEmpty());
    } else if (view == QVentrix::PolarView) {
        QStringList shown = curveNames(m_module->WPlrGraph[0]);
        shown.sort();
        // The polar without a plane is drawn too, so it belongs in the list.
        QCOMPARE(shown, (QStringList{"G-T1", "P-T1", "P-T1 bis", "P-T7"}));
    } else {
        // There are two root locus graphs, and the mode setting tells which one is in use.
        QGraph &locus = m_module->response().DynamicsMode ? m_module->LongRLGraph : m_module->LatRLGraph;
        QStringList shown = curveNames(locus);
        QVERIFY2(!shown.isEmpty(), "root locus empty");
        // P-T7 is the plane's one stability polar, so a curve left over from A-T7 would fail here.
        for (const QString &name : shown) QVERIFY2(name.startsWith("P-T7"), qPrintable(name));
        // The stability panel follows the point selected on opening: its modes can be chosen.
        QVERIFY(m_module->selection().wopp());
        QVERIFY(m_frame->pStabView->pOppModeRadio[0]->isEnabled());
    }
}

void TestViewsFollow::polarChoiceRebuildsSpanView()
{
    PlumoApplication::openFile(m_frame, m_planeProject);
    m_module->OnWOpps();
    // With just the current point shown, the graph must hold exactly one curve, and a leftover
    // would make it two.
    changeDisplay(*m_module, [&](VentrixDisplay &d) { d.CurWOppOnly = true; });
    const int first = m_frame->wpolarCombo->findText("P-T1");
    m_frame->wpolarCombo->setCurrentIndex(first);
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so the signal is
    // emitted by hand.
    emit m_frame->wpolarCombo->activated(first);
    QCOMPARE(m_module->selection().wpolar()->polarName, QString("P-T1"));
    QCOMPARE(curveNames(m_module->WingGraph[0]),
             QStringList{WingView::WOppCurveName(m_module->selection().popp()->QInf, m_module->selection().popp()->Alpha)});

    const int second = m_frame->wpolarCombo->findText("P-T1 bis");
    m_frame->wpolarCombo->setCurrentIndex(second);
    emit m_frame->wpolarCombo->activated(second);
    QCOMPARE(m_module->selection().wpolar()->polarName, QString("P-T1 bis"));
    QVERIFY(m_module->selection().popp());
    QCOMPARE(m_module->selection().popp()->PolarName, QString("P-T1 bis"));
    // Only the new polar's current point: the old one's span curve is gone.
    QCOMPARE(curveNames(m_module->WingGraph[0]),
             QStringList{WingView::WOppCurveName(m_module->selection().popp()->QInf, m_module->selection().popp()->Alpha)});
    keep("polar-choice");
    // Display settings outlast the test, so this one is put back.
    changeDisplay(*m_module, [&](VentrixDisplay &d) { d.CurWOppOnly = false; });
}

void TestViewsFollow::objectWithoutPointsClearsPoints()
{
    PlumoApplication::openFile(m_frame, m_planeProject);
    m_module->OnWOpps();
    // The box must hold points now, or finding it empty later would prove nothing.
    QVERIFY(m_frame->woppCombo->count() > 0);
    // A spike of this object (a fin root's) has widened the span graphs to -5..25.
    m_frame->twoDWidget->repaint();
    int widened = 0;
    for (QGraph &g : m_module->WingGraph) {
        // Graphs with a fixed Y range are meant to keep it, so they are passed over here and in
        // the check below.
        if (!g.GetAutoY()) continue;
        g.SetYMin(-5.0);
        g.SetYMax(25.0);
        ++widened;
    }
    QVERIFY(widened > 0);
    const int bare = m_frame->ufoCombo->findText("Zulu wing");
    m_frame->ufoCombo->setCurrentIndex(bare);
    emit m_frame->ufoCombo->activated(bare);
    QCOMPARE(m_module->CurrentUFOName(), QString("Zulu wing"));
    // The span graphs do not keep the previous object's ranges: they fit the new one's curves.
    m_frame->twoDWidget->repaint();
    // The repaint just above draws at once and does not wait for the event loop, so these ranges
    // already belong to the new object.
    for (const QGraph &g : m_module->WingGraph) {
        if (!g.GetAutoY()) continue;
        QVERIFY2(g.GetYMax() < 25.0 && g.GetYMin() > -5.0, qPrintable(QString("%1..%2").arg(g.GetYMin()).arg(g.GetYMax())));
    }
    QVERIFY(!m_module->selection().wpolar());
    QCOMPARE(m_frame->woppCombo->count(), 0);
    QVERIFY(!m_frame->woppCombo->isEnabled());

    // The Cp view of an object without points draws nothing.
    const int plane = m_frame->ufoCombo->findText("Walk plane");
    // Back to the plane first, so that the change to the bare wing happens while the Cp view is on
    // screen.
    m_frame->ufoCombo->setCurrentIndex(plane);
    emit m_frame->ufoCombo->activated(plane);
    m_frame->pVentrix->findChild<QAction *>("wCpViewAct")->trigger();
    QCOMPARE(m_module->CurrentView(), int(QVentrix::CpView));
    m_frame->ufoCombo->setCurrentIndex(bare);
    emit m_frame->ufoCombo->activated(bare);
    QCOMPARE(m_frame->woppCombo->count(), 0);
    QVERIFY(curveNames(m_module->CpGraph).isEmpty());
    keep("bare-wing-cp");
    // Leaves the Cp view again, so the following tests start from the span graphs.
    m_module->OnWOpps();
}

void TestViewsFollow::orphanPolarIsInTheLegend()
{
    PlumoApplication::openFile(m_frame, m_planeProject);
    m_module->OnWPolars();
    // A single graph is shown because the search below leaves out the rectangle of graph 0 alone;
    // the ghost's curve in a second graph would pass for a legend entry.
    m_frame->pVentrix->findChild<QAction *>("wSingleGraphAct0")->trigger();
    QCoreApplication::processEvents();
    keep("polar-legend");
    QImage shown = m_frame->twoDWidget->grab().toImage();
    const QRect graph = m_module->WPlrGraph[0].GetDrawRect();
    // The ghost polar's colour outside the graph: its legend sample.
    bool inLegend = false;
    // One pixel of exactly the ghost's colour is enough, and both loops stop at the first hit.
    for (int y = 0; y < shown.height() && !inLegend; ++y)
        for (int x = 0; x < shown.width() && !inLegend; ++x)
            inLegend = !graph.contains(x, y) && shown.pixelColor(x, y) == kGhostColor;
    QVERIFY(inLegend);
}

void TestViewsFollow::propertiesOfWingPolarAndPoint()
{
    PlumoApplication::openFile(m_frame, m_wingProject);
    m_module->OnWOpps();
    QVERIFY(m_module->selection().wpolar() && m_module->selection().wopp());
    QString polarText, pointText;
    // The expected texts come from the selected objects themselves, so the test checks which polar
    // and point the box describes and not how the text is worded.
    m_module->selection().wpolar()->PropertiesText(polarText, true, *m_frame, &m_frame->project);
    m_module->selection().wopp()->PropertiesText(pointText, *m_frame);
    QVERIFY(!polarText.isEmpty() && !pointText.isEmpty());
    // Makes an answer for the driver that copies the title and text of the box and then presses
    // OK. It holds pointers, so the strings must outlive the driver.
    const auto read = [](QString *title, QString *text) {
        return ModalDriver::inspect(
            [title, text](QWidget *w) {
                *title = w->windowTitle();
                if (auto *box = w->findChild<QTextEdit *>()) *text = box->toPlainText();
            },
            "OK");
    };
    QString title, text;
    {
        ModalDriver driver({read(&title, &text)});
        m_frame->polarPropsAct->trigger();
        QCOMPARE(driver.unanswered(), 0);
    }
    QCOMPARE(title, QString("Polar Properties"));
    QCOMPARE(text, polarText);
    {
        ModalDriver driver({read(&title, &text)});
        m_frame->woppPropsAct->trigger();
        QCOMPARE(driver.unanswered(), 0);
    }
    // The same strings are used again; a box that did not fill them would leave the polar's title
    // and text here and fail.
    QCOMPARE(title, QString("Operating Point Properties"));
    QCOMPARE(text, pointText);
}

// A project named relative to the working folder, as on the command line, gives the file
// dialogs its folder.
void TestViewsFollow::dialogsStartInTheProjectFolder()
{
    QVERIFY(QFileInfo(m_frame->lastDirectory).isDir());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // Just the bare file name, which is found because the working folder is now the project's.
    PlumoApplication::openFile(m_frame, QFileInfo(m_planeProject).fileName());
    // The working folder belongs to the whole process, so it is restored before the checks. This
    // also means that a relative folder kept by the window would no longer point to the project.
    QDir::setCurrent(before);
    QCOMPARE(m_module->CurrentUFOName(), QString("Walk plane"));
    // Canonical paths resolve symbolic links, as the temporary folder may be reached through one.
    QCOMPARE(QDir(m_frame->lastDirectory).canonicalPath(), QDir(m_dir.path()).canonicalPath());
}

QTEST_MAIN(TestViewsFollow)
#include "test_viewsfollow.moc"
