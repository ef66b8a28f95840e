// The wing and plane module's 2-D views on the real window, with a project file made here: a
// wing with a fixed-speed polar and a lifting-line and a panel point, a plane with body and
// elevator. Span view in one, two and four graphs and for half the wing, polar view, Cp view with
// its slider and "Keep", the curve style boxes; the view saved as an image is what the widget
// shows. Set PLUMO_VIEW2D_SHOTS to a folder to keep pictures of the views.

#include "AppTestHelpers.h"
#include "widgets/ModalHelper.h"

#include "app/MainFrame.h"
#include "app/TwoDWidget.h"
#include "graph/CCurve.h"
#include "plane/Body.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/QVentrix.h"
#include "project/ProjectFile.h"
#include "graphwidget/GraphDlg.h"
#include "widgets/LineCbBox.h"
#include "widgets/PolarFilterDlg.h"

#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "../planemodule/VentrixEdits.h"

namespace {

// Builds a tapered, swept wing from two sections, root and tip, giving one half only. A span of
// 2.0 and a chord of 0.2 put the tip at y = 1.0 with a chord of 0.12 and an offset of 0.06.
// ComputeGeometry comes last because it works from the sections.
Wing *makeWing(const QString &name, double span, double chord)
{
    auto *w = new Wing;
    w->name = name;
    w->sections[0]->chord = chord;
    w->sections[1]->chord = 0.6 * chord;
    w->sections[1]->yPosition = span / 2;
    w->sections[1]->offset = 0.3 * chord;
    w->ComputeGeometry();
    return w;
}

// Fills a point with smooth made-up results, so that no analysis has to run. CL grows with alpha:
// 2 degrees gives 0.4 and 4 degrees gives 0.6, which keeps the curves of the two points apart.
void fillPoint(WOpp &o, const QString &wing, const QString &polar, AnalysisMethod method, double alpha, double span)
{
    o.WingName = wing;
    o.PolarName = polar;
    o.Method = method;
    o.QInf = 12.0;
    o.Alpha = alpha;
    o.Span = span;
    o.MAC = 0.17;
    o.CL = 0.1 * alpha + 0.2;
    o.ICD = 0.005;
    o.VCD = 0.012;
    o.XCP = 0.06;
    const int n = 21;
    o.StationCount = n;
    for (int j = 0; j < n; ++j) {
        // The cosine sets the stations closer together towards the tips. With a span of 2.0 the
        // first lies near y = -0.997, the middle one, j = 10, at the root, and none exactly on a
        // tip.
        const double y = -span / 2.0 * std::cos(M_PI * (j + 0.5) / n);
        // Elliptic factor, 1 at the root and falling towards 0 at the tips. The max keeps a
        // rounding error from passing a negative number to the square root.
        const double e = std::sqrt(std::max(0.0, 1.0 - 4.0 * y * y / (span * span)));
        o.SpanPos[j] = float(y);
        // Runs from 0.2 at the root to 0.12 at the tip, the same taper that makeWing gives the
        // wing.
        o.Chord[j] = float(0.2 - 0.08 * std::fabs(2.0 * y / span));
        o.Cl[j] = float(o.CL * (0.4 + 0.6 * e));
        o.Ai[j] = float(-1.5 * e);
        o.LocalXCP[j] = 0.27f;
        o.XTrTop[j] = 0.45f;
        o.XTrBot[j] = 0.85f;
        // Scales with the chord: 150000 at 0.2 and 90000 at 0.12.
        o.Re[j] = float(150000.0 * o.Chord[j] / 0.2);
    }
}

// Pictures are brought to one format without alpha, so that comparing two of them compares only
// the colours.
QImage widgetImage(QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

// The tests share the window, its project and its display settings. Each one calls show() for the
// view it needs, and those that change a filter or a curve style put it back at the end, because
// the next test relies on the polar being visible.
class TestWingViews2D : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void spanViewLayouts_data();
    void spanViewLayouts();
    void polarViewAndFilter();
    void cpViewSliderAndKeep();
    void curveStyleBoxes();
    void polarFilterDialog();
    void graphSettingsCancelled();
    void savedImageIsThePaintedView();

private:
    QTemporaryDir m_dir;
    MainFrame *m_frame = nullptr;
    // Borrowed from the window, which must outlive its use here; set at the end of initTestCase.
    QVentrix *m_module = nullptr;

    // What the view switches of the window do for the views here.
    void show(int view)
    {
        // The view is switched first and the layout redone for it, then axes and curves are built,
        // and only then is the view refreshed. Handling the pending events at the end lets the
        // repaint happen before a caller looks at pixels.
        showView(*m_module, view);
        m_frame->SelectCentralPage();
        m_module->InvalidateLayout();
        m_module->LayoutGraphs();
        m_module->SetSpanAxes();
        m_module->BuildWOppCurves();
        m_module->BuildWPolarCurves();
        m_module->BuildCpCurves();
        m_module->ShowCurveStyle();
        m_module->UpdateControls();
        m_module->RefreshView();
        QCoreApplication::processEvents();
    }
    void keep(const QString &name)
    {
        // Without the variable this does nothing. The result of saving is not checked, so a
        // picture that cannot be written does not fail a test.
        const QByteArray dir = qgetenv("PLUMO_VIEW2D_SHOTS");
        if (!dir.isEmpty())
            m_frame->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
    }
    QImage painted()
    {
        // The image has the widget's size so that the two can be compared pixel by pixel. It
        // starts out magenta, so a spot that painting leaves untouched stands out and breaks the
        // comparison.
        QImage img(m_frame->twoDWidget->size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter painter(&img);
        m_module->Paint2DView(painter);
        return img;
    }
};

void TestWingViews2D::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before the window is created, so that user settings in INI format go to the
    // temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());

    // The project file.
    ProjectFile::PlaneSide side;
    side.wings << makeWing("Glider wing", 2.0, 0.2);
    auto *polar = new WPolar;
    polar->ufoName = "Glider wing";
    // The name serves as the key by which the points and the later selection find this polar; the
    // method used is the one set below, whatever the name says.
    polar->polarName = "T1-12.0 m/s-LLT";
    polar->polarType = WPolar::FixedSpeed;
    // Thin-surface panels: the mesh the Cp section walks needs no foils.
    polar->analysisMethod = WPolar::Panels;
    polar->thinSurfaces = true;
    polar->color = QColor(255, 170, 0);
    for (int i = 0; i < 12; ++i) {
        // The angles run from -2 to 9 degrees. At 2 degrees the lift is 0.4 and the induced drag
        // 0.004 + 0.0005 * 4 = 0.006.
        const double a = -2.0 + i;
        polar->AddPoint(a, 0.1 * a + 0.2, 0.004 + 0.0005 * a * a, 0.011, 0.0, -0.03, 0.0, 0.0, 0.0, 0.0, 0.0, 12.0,
                        0.05);
    }
    side.wpolars << polar;
    // The lifting-line point is at 2 degrees and red, the panel point at 4 degrees and blue. The
    // colours are looked for on the view later, and the panel point has to be the last one, since
    // the Cp test takes the last in the list.
    for (AnalysisMethod method : {AnalysisMethod::LLT, AnalysisMethod::Panels}) {
        auto *o = new WOpp;
        const bool llt = method == AnalysisMethod::LLT;
        fillPoint(*o, "Glider wing", polar->polarName, method, llt ? 2.0 : 4.0, 2.0);
        o->Color = llt ? QColor(255, 80, 80) : QColor(80, 200, 255);
        side.wopps << o;
    }
    auto *body = new Body;
    body->name = "Pod";
    side.bodies << body;
    auto *plane = new Plane;
    plane->PlaneName = "Trainer";
    // The plane's wings are members of it, so these two only serve as sources for CopyFrom and are
    // freed when the function ends.
    std::unique_ptr<Wing> main(makeWing("Main", 1.6, 0.2)), elevator(makeWing("Elevator", 0.4, 0.1));
    plane->MainWing.CopyFrom(*main);
    plane->Elevator.CopyFrom(*elevator);
    plane->HasElevator = true;
    plane->HasFin = false;
    plane->SetBody(body);
    plane->HasBody = true;
    side.planes << plane;
    const QString path = m_dir.filePath("views.wpa");
    {
        // The block closes the file, and so writes out what is buffered, before the window opens
        // the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QDataStream ar(&file);
        ProjectFile::SetUpStream(ar);
        ProjectFile::WriteProject(ar, ProjectFile::Header(), {}, {}, {}, false, nullptr, 6, &side, true);
    }
    // The objects were needed only for writing. The pointers made above, such as polar and plane,
    // are not to be used from here on; the window loads its own objects.
    side.deleteAll();

    m_frame = MainFrame::self();
    m_frame->resize(1000, 760);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    {
        // Loading must not bring up a box; if one comes, its text is given as the reason for the
        // failure.
        PopupCatcher catcher;
        m_frame->LoadFile(path);
        QVERIFY2(!catcher.caught, qPrintable(catcher.text));
    }
    QCOMPARE(m_frame->project.wings().size(), 1);
    QCOMPARE(m_frame->project.wopps().size(), 2);
    QCOMPARE(m_frame->project.planes().size(), 1);
    m_frame->OnVentrix();
    m_module = m_frame->pVentrix;
    // Object, polar and point are selected in that order, since each is looked for within the one
    // before. The angle 2.0 picks the lifting-line point. The boxes are updated afterwards to show
    // the selection.
    m_module->SelectUFO("Glider wing");
    m_frame->UpdateUFOCombo();
    m_module->SelectWPolar(false, "T1-12.0 m/s-LLT");
    m_module->SelectWOpp(false, 2.0);
    m_frame->UpdateWPolarCombo();
    m_frame->UpdateWOppCombo();
    QVERIFY(m_module->selection().wing());
    QVERIFY(m_module->selection().wpolar());
    QVERIFY(m_module->selection().wopp());
    // With only the current point drawn, the panel point's colour would be missing from the span
    // view.
    changeDisplay(*m_module, [&](VentrixDisplay &d) { d.CurWOppOnly = false; });
}

// A row that failed half way leaves no half-wing view to the next.
void TestWingViews2D::cleanup()
{
    // The action is a toggle, so it is triggered only while the half view is on; otherwise it
    // would switch it on.
    if (m_module->HalfWing()) m_frame->pVentrix->findChild<QAction *>("wHalfWingAct")->trigger();
}

void TestWingViews2D::spanViewLayouts_data()
{
    QTest::addColumn<int>("graphs");
    QTest::addColumn<bool>("half");
    QTest::newRow("one graph") << 1 << false;
    QTest::newRow("one graph, half wing") << 1 << true;
    QTest::newRow("two graphs") << 2 << false;
    QTest::newRow("four graphs") << 4 << false;
}

void TestWingViews2D::spanViewLayouts()
{
    QFETCH(int, graphs);
    QFETCH(bool, half);
    show(QVentrix::OppView);
    if (graphs == 1)
        m_frame->pVentrix->findChild<QAction *>("wSingleGraphAct0")->trigger();
    else if (graphs == 2)
        m_frame->pVentrix->findChild<QAction *>("wTwoGraphsAct")->trigger();
    else
        m_frame->pVentrix->findChild<QAction *>("wFourGraphsAct")->trigger();
    // Works as "switch on" because cleanup() leaves the full wing after every row.
    if (half)
        m_frame->pVentrix->findChild<QAction *>("wHalfWingAct")->trigger();
    QCOMPARE(m_module->WingGraphCount(), graphs);
    QCOMPARE(m_module->HalfWing(), half);
    QCoreApplication::processEvents();
    keep(QString("span-%1%2").arg(graphs).arg(half ? "-half" : ""));

    const QImage shown = widgetImage(m_frame->twoDWidget);
    // The widget's own picture and one painted directly by the module have to agree in every
    // pixel.
    QCOMPARE(shown, painted().convertToFormat(QImage::Format_RGB32));
    const QRect client = m_module->ClientRect();
    QCOMPARE(client.size(), m_frame->twoDWidget->size());
    // Each point's curve and legend sample in its own colour somewhere on the view.
    for (const QColor &c : {QColor(255, 80, 80), QColor(80, 200, 255)}) {
        // The colour has to match exactly; both loops stop at the first hit, and a failure names
        // the colour that is missing.
        bool found = false;
        for (int y = 0; y < shown.height() && !found; ++y)
            for (int x = 0; x < shown.width() && !found; ++x)
                found = shown.pixelColor(x, y) == c;
        QVERIFY2(found, qPrintable(c.name()));
    }
    if (graphs == 1) {
        // The root marker under the graph: its line from 20 pixels above the outline's origin
        // to 75 below, wherever text of the view's font crosses it.
        const QPoint o = m_module->WingOutlineOrigin();
        int marked = 0;
        // The range covers 96 pixels. More than 20 in the marker's colour are enough, because text
        // may cover part of the line.
        for (int y = o.y() - 20; y <= o.y() + 75; ++y) marked += shown.pixelColor(o.x(), y) == QColor(155, 128, 190);
        QVERIFY2(marked > 20, qPrintable(QString::number(marked)));
        // The half wing starts at a fixed 50 pixels from the left, the full wing is centred: a
        // view 800 wide has its origin at 400.
        QCOMPARE(o.x(), half ? 50 : client.width() / 2);
    }
}

void TestWingViews2D::polarViewAndFilter()
{
    show(QVentrix::PolarView);
    m_frame->pVentrix->findChild<QAction *>("wFourGraphsAct")->trigger();
    QCoreApplication::processEvents();
    keep("polar-4");
    const QPoint legend = m_module->PolarLegendPos();
    // The legend's rows depend on the font, so the row's position is worked out from the height of
    // the window's text font instead of a fixed number.
    const int f = QFontMetrics(m_frame->textFont).height();
    QImage shown = widgetImage(m_frame->twoDWidget);
    QCOMPARE(shown.pixelColor(legend.x() + 30, legend.y() + f), QColor(255, 170, 0));

    // Hidden by the type filter: no curve and no legend row.
    changeDisplay(*m_module, [&](VentrixDisplay &d) { d.bType1 = false; });
    m_module->BuildWPolarCurves();
    m_module->RefreshView();
    QCoreApplication::processEvents();
    shown = widgetImage(m_frame->twoDWidget);
    QCOMPARE(m_module->WPlrGraph[0].GetCurveCount(), 0);
    // The spot that held the line sample has to be plain background now, so the whole row is gone
    // and not just the curve.
    QCOMPARE(shown.pixelColor(legend.x() + 30, legend.y() + f), m_frame->backgroundColor);
    // The display settings outlast this test, and the next ones need the polar visible.
    changeDisplay(*m_module, [&](VentrixDisplay &d) { d.bType1 = true; });
    m_module->BuildWPolarCurves();
}

void TestWingViews2D::cpViewSliderAndKeep()
{
    // The panel point carries the Cp of the wing's panels as the mesh numbers them.
    WOpp *panelPoint = m_frame->project.wopps().last();
    // The point is selected before the view is shown, because showing builds the curves for the
    // current point.
    m_module->selection().set<WOpp>(panelPoint);
    show(QVentrix::CpView);
    const PanelMesh *mesh = m_module->panelMesh();
    QVERIFY(mesh && mesh->wingParts[0].panelCount > 0);
    const Panel *panels = mesh->panels.data() + mesh->wingParts[0].firstPanel;
    // Limited to the size of the point's Cp array, as a fine mesh may have more panels than it can
    // hold.
    panelPoint->PanelCount = std::min(mesh->wingParts[0].panelCount, int(WOpp::MaxPanels));
    for (int j = 0; j < panelPoint->PanelCount; ++j)
        panelPoint->Cp[j] = float(-1.0 + 1.5 * (panels[j].collPoint.x - panels[0].collPoint.x));

    m_module->findChild<QSlider *>("cpSectionSlider")->setValue(30);
    // setValue does not emit sliderMoved unless the slider is held down, so the signal is sent by
    // hand. The slider counts in hundredths: 30 stands for 0.3.
    emit m_module->findChild<QSlider *>("cpSectionSlider")->sliderMoved(30);
    QCOMPARE(m_module->CpSectionPosition(), 0.3);
    const int live = m_module->CpGraph.GetCurve(0)->GetCount();
    QVERIFY(live > 0);
    m_module->findChild<QPushButton *>("keepCpButton")->click();
    // The graph has four curves of its own, 0 to 3, so the kept one becomes number 4. It has to
    // have as many points as the live curve had when the button was clicked.
    QCOMPARE(m_module->CpGraph.GetCurveCount(), 5);
    QCOMPARE(m_module->CpGraph.GetCurve(4)->GetCount(), live);
    // Moves the live section to the other side, away from the kept one.
    emit m_module->findChild<QSlider *>("cpSectionSlider")->sliderMoved(-60);
    QCoreApplication::processEvents();
    keep("cp-kept");
    const QImage shown = widgetImage(m_frame->twoDWidget);
    QCOMPARE(shown, painted().convertToFormat(QImage::Format_RGB32));
    // The two legend rows: live section, then the kept one.
    const int h = m_module->ClientRect().height();
    // The rows are read at a fixed x, starting 20 pixels below three quarters of the height and 14
    // apart: a view 600 high has them at 470 and 484.
    QCOMPARE(shown.pixelColor(110, 3 * h / 4 + 20), m_module->display().CpColor);
    QCOMPARE(shown.pixelColor(110, 3 * h / 4 + 20 + 14), m_module->CpGraph.GetCurve(4)->GetColor());
    m_module->findChild<QPushButton *>("resetCpButton")->click();
    // Reset removes the kept curve and leaves the four of the graph.
    QCOMPARE(m_module->CpGraph.GetCurveCount(), 4);
}

void TestWingViews2D::curveStyleBoxes()
{
    show(QVentrix::PolarView);
    WPolar *polar = m_module->selection().wpolar();
    QVERIFY(m_module->findChild<LineCbBox *>("curveWidthBox")->isEnabled());
    // The width is the row plus one, so row 2 gives 3, while the style is the row itself. The
    // signal is sent by hand because Qt emits activated only for a user's choice.
    emit m_module->findChild<LineCbBox *>("curveWidthBox")->activated(2);
    emit m_module->findChild<LineCbBox *>("curveStyleBox")->activated(1);
    QCOMPARE(polar->width, 3);
    QCOMPARE(polar->style, 1);
    // The polar's new width must also have reached the curve already drawn from it.
    QCOMPARE(m_module->WPlrGraph[1].GetCurve(0)->GetWidth(), 3);
    m_module->findChild<QCheckBox *>("showPointsCheck")->click();
    QVERIFY(polar->showPoints);
    keep("polar-styled");
    // The second click undoes the first, and row 0 in both boxes restores width 1 and style 0, so
    // later tests see the plain curve.
    m_module->findChild<QCheckBox *>("showPointsCheck")->click();
    emit m_module->findChild<LineCbBox *>("curveWidthBox")->activated(0);
    emit m_module->findChild<LineCbBox *>("curveStyleBox")->activated(0);
}

// Finds a button by its exact text, or gives null. The callers click the result directly, so the
// dialog has to contain that button.
QPushButton *button(QWidget *dlg, const QString &text)
{
    for (QPushButton *b : dlg->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void TestWingViews2D::polarFilterDialog()
{
    show(QVentrix::PolarView);
    bool seen = false;
    // Has to be set up before the action is triggered, because triggering returns only after the
    // dialog has closed.
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<PolarFilterDlg *>(modal);
            // The pointer turns null if the dialog is deleted by the click. A window that is still
            // open, whether of the wrong kind or not closed by its button, is rejected so that the
            // test cannot hang.
            QPointer<QWidget> guard(modal);
            if (dlg) {
                for (QCheckBox *box : dlg->findChildren<QCheckBox *>()) {
                    if (box->text() == "Type 3")
                        seen = !box->isEnabled() && !box->isChecked(); // no such wing polar type
                    if (box->text() == "Type 1")
                        box->setChecked(false);
                }
                button(dlg, "OK")->click();
            }
            if (guard && guard->isVisible())
                static_cast<QDialog *>(guard.data())->reject();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wPolarFilterAct")->trigger();
    QVERIFY(seen);
    QVERIFY(!m_module->display().bType1);
    // Clearing one box must leave the other types as they were.
    QVERIFY(m_module->display().bType2 && m_module->display().bType4 && m_module->display().bType7);
    QCOMPARE(m_module->WPlrGraph[0].GetCurveCount(), 0);
    changeDisplay(*m_module, [&](VentrixDisplay &d) { d.bType1 = true; });
    m_module->BuildWPolarCurves();
}

// Cancel puts back the style the dialog changed as the user clicked.
void TestWingViews2D::graphSettingsCancelled()
{
    show(QVentrix::PolarView);
    m_frame->pVentrix->findChild<QAction *>("wSingleGraphAct0")->trigger();
    QGraph *graph = m_module->CurrentGraph();
    QVERIFY(graph);
    // Remembered before the dialog opens; inside it the opposite value is set, so the final
    // comparison holds only if Cancel really puts the old one back.
    const bool border = graph->GetBorder();
    int type = 0;
    onNextModal(
        [&](QWidget *modal) {
            auto *dlg = qobject_cast<GraphDlg *>(modal);
            QPointer<QWidget> guard(modal);
            if (dlg) {
                type = dlg->m_iGraphType;
                // Changes the graph through the dialog's own pointer, in place of a click on one
                // of its controls.
                dlg->m_pGraph->SetBorder(!border);
                dlg->CancelButton->click();
            }
            if (guard && guard->isVisible())
                static_cast<QDialog *>(guard.data())->reject();
        },
        m_frame);
    m_frame->pVentrix->findChild<QAction *>("wGraphSettingsAct")->trigger();
    QCOMPARE(type, 62);
    QCOMPARE(graph->GetBorder(), border);
}

void TestWingViews2D::savedImageIsThePaintedView()
{
    show(QVentrix::OppView);
    m_frame->pVentrix->findChild<QAction *>("wSingleGraphAct1")->trigger();
    QCoreApplication::processEvents();
    const QString path = m_dir.filePath("view.png");
    // Stands in for the file dialog, which would block the test: it gives the path and picks the
    // PNG filter if the caller asks for one.
    m_frame->fileNameAsker = [&](bool, const QString &, const QString &, const QString &, QString *filter) {
        if (filter)
            *filter = "Portable Network Graphics (*.png)";
        return path;
    };
    m_frame->OnSaveViewToImageFile();
    // The function refers to the local path, so it has to be removed before this test returns.
    m_frame->fileNameAsker = nullptr;
    QImage saved(path);
    QVERIFY(!saved.isNull());
    // PNG loses nothing, so the saved picture can be expected to match the widget in every pixel.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), widgetImage(m_frame->twoDWidget));
}

QTEST_MAIN(TestWingViews2D)
#include "test_wingviews2d.moc"
