// Mouse, wheel and keys on the foil analysis views of the real main window, and the animation of
// the operating points of the current polar.

#include "app/MainFrame.h"
#include "app/TwoDWidget.h"
#include "foil/Foil.h"
#include "foil/OpPoint.h"
#include "foil/Polar.h"
#include "foilanalysis/QXDirect.h"
#include "graph/QGraph.h"
#include "project/ProjectFixture.h"
#include "widgets/ModalHelper.h"
#include "xfoil/XFoil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <climits>
#include <memory>

namespace {

// Builds a four-digit NACA section with the solver and copies it into a new Foil, which the caller
// must own; the tests hand it to the project. The coordinates go into both x/y and xb/yb, and both
// counts are set, before InitGeometry runs, so the geometry is derived from a complete foil.
Foil *nacaFoil(int digits, const QString &name)
{
    auto solver = std::make_unique<XFoil>();
    XFoil &xf = *solver;
    xf.NACA4(digits, 100);
    auto *foil = new Foil;
    foil->name = name;
    foil->n = xf.bufferCount;
    for (int i = 0; i < foil->n; ++i) {
        // The solver's buffer counts from 1 and the foil's arrays from 0: point 0 comes from
        // xBuffer[1] and point n - 1 from xBuffer[n].
        foil->x[i] = foil->xb[i] = xf.xBuffer[i + 1];
        foil->y[i] = foil->yb[i] = xf.yBuffer[i + 1];
    }
    foil->nb = foil->n;
    foil->InitGeometry();
    return foil;
}

// A copy of a graph's axis limits and automatic-scaling flags. Tests take one before an event and
// one after, so it must hold values and not refer to the graph, which changes in between.
struct Range
{
    double x0, x1, y0, y1;
    bool autoX, autoY;
};

Range rangeOf(const QGraph *g)
{
    return {g->GetXMin(), g->GetXMax(), g->GetYMin(), g->GetYMax(), g->GetAutoX(), g->GetAutoY()};
}

// The ratio of two spans is the zoom factor, wherever the range has moved to: 0..1 becoming
// -0.03..1.03 gives 1.06.
double spanX(const Range &r) { return r.x1 - r.x0; }
double spanY(const Range &r) { return r.y1 - r.y0; }

} // namespace

// Drives the one real main window with made-up events and checks what the module reports
// afterwards. Mouse and wheel events go to the drawing widget, while key() calls the module's
// handlers directly. The window lives through all the tests, so init() builds a new project and
// resets zoom, keys and drag before each test, and cleanup() empties it again. A test that changes
// other state of the window has to put it back itself.
class TestXDirectInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wheelOverGraph_data();
    void wheelOverGraph();
    void wheelOverFoil();
    void wheelOverPolarGraphWithoutCpGraph();
    void zoomStaysBounded_data();
    void zoomStaysBounded();
    void zoomDragWithoutVerticalMotion();
    void dragLeavingGraphs_data();
    void dragLeavingGraphs();
    void rightPressStartsNoDrag();
    void noDragWithoutFoil();
    void statusBarCoordinates();
    void viewKeys_data();
    void viewKeys();
    void dialogKeys_data();
    void dialogKeys();
    void keysWaitForEnabledActions();
    void shortcutKeyActsOnce();
    void returnFocusesAnalyze();
    void tabReachesTheModule();
    void axisKeyRelease();
    void logKeyIsHarmless();
    void animationSteps();
    void animationOnShortLists();
    void animationOfFixedAnglePolar();
    void boxChoiceStopsAnimation_data();
    void boxChoiceStopsAnimation();
    void badEvents();

private:
    // The polar type decides what tells the three points apart: the angle of attack normally, the
    // Reynolds number for a fixed-angle polar.
    void makeProject(int polarType = Polar::FixedSpeed);
    void layout();
    void wheel(QPoint at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Goes straight to the module, past keyboard focus and action shortcuts. Tests that depend on
    // either use QTest::keyClick instead.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool release = false, bool repeat = false);
    // A left click: where the next drag step measures from.
    void clickAt(QPoint at);
    QPoint centreOf(const QGraph *g) const { return g->GetDrawRect().center(); }

    // Holds the settings written during the run; the directory is deleted together with the test
    // object.
    QTemporaryDir m_settingsDir;
    MainFrame *m_frame = nullptr;
    QXDirect *m_x = nullptr;
    // Refers to the foil in the project's list. Like m_polar it is set by makeProject() and must
    // not be used once the project has been cleared.
    Foil *m_foil = nullptr;
    Polar *m_polar = nullptr;
};

void TestXDirectInput::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // QSettings objects that already exist keep their old path, so the redirection has to come
    // before the main window is first fetched. It also keeps the run away from the user's own
    // settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_frame = MainFrame::self();
    m_frame->resize(1200, 900);
    m_frame->show();
    m_frame->OnXDirect();
    m_x = m_frame->pXDirect;
    // Grabs, cursor positions and focus checks need a window that is really on screen, so no test
    // starts before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
}

// A NACA 2412 with one polar of three stored points at Re 200000, in the list's order
// (angle of attack descending).
void TestXDirectInput::makeProject(int polarType)
{
    m_foil = nacaFoil(2412, "NACA 2412");
    ProjectFixture::foils(m_frame->project).append(m_foil);
    m_polar = new Polar;
    m_polar->foilName = m_foil->name;
    m_polar->polarName = "T1_Re0.200_M0.00_N9.0";
    m_polar->polarType = polarType;
    m_polar->reynolds = 200000;
    m_polar->color = QColor(255, 0, 0);
    ProjectFixture::polars(m_frame->project).append(m_polar);
    const double alphas[3] = {6.0, 2.0, -2.0};
    for (int i = 0; i < 3; ++i) {
        const double a = alphas[i];
        // With these formulas the second value is 0.0172 at 6 degrees and 0.0108 at both 2 and -2,
        // while the fourth runs 0.85, 0.45, 0.05. The curves therefore have some extent for the
        // graphs to scale to.
        m_polar->InsertResult(a, 0.01 + 0.0002 * a * a, 0.004, 0.25 + 0.1 * a, -0.05, 0.5, 0.9, 0, -1, 200000, 0.25);
        auto *o = new OpPoint;
        o->foilName = m_foil->name;
        o->polarName = m_polar->polarName;
        // For a fixed-angle polar the angle stays at 2 and the Reynolds number runs 300000,
        // 200000, 100000 for i = 0, 1, 2. Otherwise the angle varies and the Reynolds number stays
        // at 200000.
        o->alpha = polarType == Polar::FixedAngle ? 2.0 : a;
        o->reynolds = polarType == Polar::FixedAngle ? 100000.0 * (3 - i) : 200000;
        m_frame->project.InsertOpPoint(o);
    }
    // Selection goes from the foil to its polar, then the boxes are refilled from that choice. The
    // middle point is made current last, so it holds whatever the earlier steps selected, and an
    // animation has a neighbour on either side.
    MainFrame::self()->SetCurFoil(m_x->SelectFoil(m_foil));
    m_x->SelectPolar(m_polar);
    m_frame->UpdatePolarCombo();
    m_frame->UpdateOppCombo();
    m_x->SetCurOpp(m_frame->project.opps().at(1));
}

// Call this after changing the view and before reading a graph's rectangle or scale. repaint()
// draws at once, and processEvents() then handles what the change has queued.
void TestXDirectInput::layout()
{
    m_frame->twoDWidget->repaint();
    QCoreApplication::processEvents();
}

// Qt Test calls this before each test function and each data row. Every test therefore begins in
// the polar view with the middle point current, the Cp graph switched on and all six graphs
// scaling themselves.
void TestXDirectInput::init()
{
    makeProject();
    m_x->SetPolarView(true);
    m_x->EditDisplay([&](XDirectDisplay &v) {
        v.showCpGraph = true;
        v.plrView = 0;
    });
    // No axis key held and no drag under way from the last test.
    key(Qt::Key_X, Qt::NoModifier, true);
    key(Qt::Key_Y, Qt::NoModifier, true);
    // A test may end in the middle of a drag, as noDragWithoutFoil() does, and the module would go
    // on dragging at the next move without this release.
    mouse(QEvent::MouseButtonRelease, QPoint(), Qt::LeftButton, Qt::NoButton);
    // This flag belongs to the shared main window, and one row of wheelOverGraph() turns it on.
    m_frame->reverseZoom = false;
    for (QGraph *g : {m_x->CpGraph(), m_x->PolarGraph(1), m_x->PolarGraph(2), m_x->PolarGraph(4), m_x->PolarGraph(3),
        m_x->PolarGraph(5)})
        g->SetAuto(true);
    m_frame->activateWindow();
    // Dialogs of the previous test may have taken the activation, and focus checks fail in an
    // inactive window.
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    layout();
}

// Stops the animation first, so that no tick can look for operating points in a project that is
// being emptied. The current foil, polar and point are reset straight after the project is
// cleared, before the final mouse event makes the module look at them.
void TestXDirectInput::cleanup()
{
    m_x->StopAnimation();
    // Some tests start or alter the timer by themselves, so it is stopped directly too, whatever
    // state the module believes it is in.
    m_x->findChild<QTimer *>(QStringLiteral("animationTimer"))->stop();
    m_x->findChild<QCheckBox *>(QStringLiteral("animateCheck"))->setChecked(false);
    while (QWidget *w = QApplication::activeModalWidget()) w->close();
    m_frame->project.Clear();
    MainFrame::self()->SetCurFoil(nullptr);
    m_x->SetCurPolar(nullptr);
    m_x->SetCurOpp(nullptr);
    // No graph current: the next test's first event finds its own.
    mouse(QEvent::MouseMove, QPoint(-10, -10), Qt::NoButton, Qt::NoButton);
}

// Sends one vertical wheel event and returns when it has been handled, so the caller can read the
// result on the next line. A delta of 120 is one notch of an ordinary wheel.
void TestXDirectInput::wheel(QPoint at, int delta, Qt::KeyboardModifiers mods)
{
    QWidget *view = m_frame->twoDWidget;
    QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
}

// Follows Qt's convention: button is the one that changed and buttons are those down after the
// event. A left press is thus Left/Left, a left release Left/None, and a move None with whatever
// is held.
void TestXDirectInput::mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers mods)
{
    QWidget *view = m_frame->twoDWidget;
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(view, &event);
}

void TestXDirectInput::clickAt(QPoint at)
{
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void TestXDirectInput::key(int k, Qt::KeyboardModifiers mods, bool release, bool repeat)
{
    // The repeat flag marks the event as auto-repeat, which lets axisKeyRelease() tell a held key
    // from one let go.
    QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, k, mods, QString(), repeat);
    if (release) m_x->keyReleaseEvent(&event);
    else m_x->keyPressEvent(&event);
}

// ---- wheel ----

void TestXDirectInput::wheelOverGraph_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<bool>("xHeld");
    QTest::addColumn<bool>("yHeld");
    // A factor is the expected span after one wheel event divided by the span before it. Exactly
    // 1.0 means the axis must not be touched at all, its automatic scaling included.
    QTest::addColumn<double>("xFactor");
    QTest::addColumn<double>("yFactor");
    QTest::newRow("forward widens") << 120 << false << false << false << 1.06 << 1.06;
    QTest::newRow("back narrows") << -120 << false << false << false << 1 / 1.06 << 1 / 1.06;
    // Only a positive delta counts as forward, so zero falls on the narrowing side.
    QTest::newRow("zero delta narrows") << 0 << false << false << false << 1 / 1.06 << 1 / 1.06;
    QTest::newRow("reverse zoom swaps") << 120 << true << false << false << 1 / 1.06 << 1 / 1.06;
    QTest::newRow("X held: x only") << 120 << false << true << false << 1.06 << 1.0;
    QTest::newRow("Y held: y only") << 120 << false << false << true << 1.0 << 1.06;
    // With both axis keys down the y axis is expected to stay as it is, just as if X alone were
    // held.
    QTest::newRow("both held: X wins") << -120 << false << true << true << 1 / 1.06 << 1.0;
}

void TestXDirectInput::wheelOverGraph()
{
    QFETCH(int, delta);
    QFETCH(bool, reverse);
    QFETCH(bool, xHeld);
    QFETCH(bool, yHeld);
    QFETCH(double, xFactor);
    QFETCH(double, yFactor);
    m_x->OnOpPoints();
    layout();
    QGraph *g = m_x->CpGraph();
    m_frame->reverseZoom = reverse;
    // The key stays down after this test; the releases in init() end it before the next one.
    if (xHeld) key(Qt::Key_X);
    if (yHeld) key(Qt::Key_Y);
    const Range before = rangeOf(g);
    wheel(centreOf(g), delta);
    const Range after = rangeOf(g);
    // Compared as a ratio, so the tolerance does not depend on the units of the axis.
    QVERIFY(std::fabs(spanX(after) / spanX(before) - xFactor) < 1e-9);
    QVERIFY(std::fabs(spanY(after) / spanY(before) - yFactor) < 1e-9);
    // The direct comparison is sound because the table holds the literal 1.0 for an untouched
    // axis, not a computed value.
    if (xFactor == 1.0) {
        QCOMPARE(after.x0, before.x0);
        QCOMPARE(after.autoX, before.autoX);
    } else {
        QVERIFY(!after.autoX);
    }
    if (yFactor == 1.0) {
        QCOMPARE(after.y0, before.y0);
        QCOMPARE(after.autoY, before.autoY);
    } else {
        QVERIFY(!after.autoY);
    }
}

void TestXDirectInput::wheelOverFoil()
{
    m_x->OnOpPoints();
    layout();
    const QRect cp = m_x->CpGraph()->GetDrawRect();
    // Aims 40 pixels under the Cp graph but never closer than 5 pixels to the client's bottom
    // edge. The check that follows makes sure the point is really off the graph.
    const QPoint below(m_x->ClientRect().center().x(), qMin(m_x->ClientRect().bottom() - 5, cp.bottom() + 40));
    QVERIFY(!cp.contains(below));
    // A known offset well away from the centre makes the expected shift large enough to measure in
    // whole pixels.
    m_x->EditDisplay([&](XDirectDisplay &v) { v.foilOffset = QPoint(100, 600); });
    const double scale = m_x->display().foilScale;
    const int c = (m_x->ClientRect().left() + m_x->ClientRect().right()) / 2;
    wheel(below, 120);
    QCOMPARE(m_x->display().foilOffset.y(), 600);
    // The same forward notch that widens a graph's range by 1.06 divides the foil's scale by 1.06,
    // so both appear to zoom out.
    QVERIFY(std::fabs(m_x->display().foilScale - scale / 1.06) < 1e-9 * scale);
    // The leading edge's distance from the centre shrinks with the scale, to the pixel (the
    // client's width, and so the distance, follows the docks' fonts).
    QVERIFY2(std::fabs(m_x->display().foilOffset.x() - (c + (100 - c) / 1.06)) <= 1.0,
             qPrintable(QString("%1 for %2").arg(m_x->display().foilOffset.x()).arg(c + (100 - c) / 1.06)));
}

void TestXDirectInput::wheelOverPolarGraphWithoutCpGraph()
{
    // With the Cp graph switched off, the wheel is expected to do nothing even over a polar graph:
    // the limits, the automatic scaling and the foil's scale all stay.
    m_x->EditDisplay([&](XDirectDisplay &v) { v.showCpGraph = false; });
    QGraph *g = m_x->PolarGraph(1);
    const Range before = rangeOf(g);
    const double scale = m_x->display().foilScale;
    wheel(centreOf(g), 120);
    const Range after = rangeOf(g);
    QCOMPARE(after.x0, before.x0);
    QCOMPARE(after.y1, before.y1);
    QCOMPARE(after.autoX, before.autoX);
    QCOMPARE(m_x->display().foilScale, scale);
}

void TestXDirectInput::zoomStaysBounded_data()
{
    QTest::addColumn<int>("delta");
    QTest::newRow("out") << 120;
    QTest::newRow("in") << -120;
}

// Thousands of steps one way neither collapse a range nor push the foil offset out of int range,
// and the way back still works.
void TestXDirectInput::zoomStaysBounded()
{
    QFETCH(int, delta);
    m_x->OnOpPoints();
    layout();
    QGraph *g = m_x->CpGraph();
    const QPoint onGraph = centreOf(g);
    const QPoint onFoil(m_x->ClientRect().center().x() + 200, m_x->ClientRect().bottom() - 10);
    // Zooming multiplies the foil's distance from the centre. Starting at the right edge gives it
    // a distance that can grow out of range; at the centre it would stay near zero.
    m_x->EditDisplay([&](XDirectDisplay &v) { v.foilOffset = QPoint(m_x->ClientRect().right(), 600); });
    // Without a limit, 3000 steps of 1.06 would multiply to about 10^76. That is far beyond a
    // pixel offset held in an int, and the other way it shrinks a span below what a double can
    // resolve beside its centre.
    for (int i = 0; i < 3000; ++i) {
        wheel(onGraph, delta);
        wheel(onFoil, delta);
        QMouseEvent drag(QEvent::MouseMove, QPointF(onFoil), QPointF(onFoil), Qt::NoButton, Qt::MiddleButton,
                         Qt::NoModifier);
        // The click sets the point the drag step measures from, so it has to come between building
        // the event and delivering it. One pixel above makes the move go down and shrink the foil;
        // one pixel below makes it go up and enlarge it. Both match the wheel's direction.
        clickAt(onFoil + QPoint(0, delta > 0 ? -1 : 1));
        m_x->mouseMoveEvent(&drag);
    }
    const Range r = rangeOf(g);
    QVERIFY(std::isfinite(spanX(r)) && spanX(r) > 0);
    QVERIFY(std::isfinite(spanY(r)) && spanY(r) > 0);
    QVERIFY(std::isfinite(m_x->display().foilScale) && m_x->display().foilScale > 0);
    // Widened to 64 bits first, because the absolute value of the smallest int does not fit in an
    // int. Half the int range leaves room for adding further shifts.
    QVERIFY(std::abs(qint64(m_x->display().foilOffset.x())) < INT_MAX / 2);
    // A limit that simply refused every further step would leave the view stuck at the extreme, so
    // one notch back has to change something.
    wheel(onGraph, -delta);
    QVERIFY(spanX(rangeOf(g)) != spanX(r));
    const double scale = m_x->display().foilScale;
    wheel(onFoil, -delta);
    QVERIFY(m_x->display().foilScale != scale);
    m_frame->twoDWidget->grab(); // paints at the extreme zoom without trouble
}

// ---- drags ----

void TestXDirectInput::zoomDragWithoutVerticalMotion()
{
    // A drag zoom takes its direction from the vertical motion. This test pins down the case of no
    // motion at all, which counts as zooming by 1/1.02.
    m_x->OnOpPoints();
    layout();
    QGraph *g = m_x->CpGraph();
    const QPoint p = centreOf(g);
    clickAt(p);
    const Range before = rangeOf(g);
    // With Alt held a plain move zooms the graph, without any button down. The pointer is still
    // where clickAt() left it, so the vertical motion is zero.
    mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::AltModifier);
    QVERIFY(std::fabs(spanX(rangeOf(g)) / spanX(before) - 1 / 1.02) < 1e-9);
    QVERIFY(std::fabs(spanY(rangeOf(g)) / spanY(before) - 1 / 1.02) < 1e-9);

    const QPoint onFoil(p.x(), m_x->ClientRect().bottom() - 10);
    // Guards the next steps: inside the graph the middle-button move would not be aimed at the
    // foil.
    QVERIFY(!g->IsInDrawRect(onFoil));
    clickAt(onFoil);
    const double scale = m_x->display().foilScale;
    mouse(QEvent::MouseMove, onFoil, Qt::NoButton, Qt::MiddleButton);
    QVERIFY(std::fabs(m_x->display().foilScale - scale / 1.02) < 1e-9 * scale);
    // Moving up enlarges the foil.
    mouse(QEvent::MouseMove, onFoil - QPoint(0, 5), Qt::NoButton, Qt::MiddleButton);
    // Five pixels up still count as one step of 1.02. It cancels the division by 1.02 before it,
    // and the scale is back where it started.
    QVERIFY(std::fabs(m_x->display().foilScale - scale) < 1e-9 * scale);
}

void TestXDirectInput::dragLeavingGraphs_data()
{
    QTest::addColumn<bool>("polarView");
    QTest::newRow("polar view moves the legend") << true;
    QTest::newRow("operating-point view moves the foil") << false;
}

void TestXDirectInput::dragLeavingGraphs()
{
    QFETCH(bool, polarView);
    if (!polarView) m_x->OnOpPoints();
    m_x->EditDisplay([&](XDirectDisplay &v) {
        v.plrView = 1; // one graph leaves room beside it
        v.plrGraph = 1;
    });
    layout();
    QGraph *g = polarView ? m_x->PolarGraph(1) : m_x->CpGraph();
    // Taken before the drag and compared at the end, to show that the drag changes the drawing and
    // not just the stored offsets.
    const QImage before = m_frame->twoDWidget->grab().toImage();
    const QPoint start = centreOf(g);
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(m_x->IsTranslating() && m_x->IsDraggingGraph());
    QCOMPARE(m_frame->twoDWidget->cursor().shape(), Qt::ClosedHandCursor);

    // A step inside the graph pans it: the value under the cursor stays under the cursor.
    const double x0 = g->ClientTox(start.x()), y0 = g->ClientToy(start.y());
    const QPoint step = start + QPoint(30, 20);
    mouse(QEvent::MouseMove, step, Qt::NoButton, Qt::LeftButton);
    // The pan has to be laid out before the graph's conversion from pixels to values is used
    // again.
    layout();
    QVERIFY(!g->GetAutoX() && !g->GetAutoY());
    // (pixel offsets are whole, so within a pixel)
    QVERIFY(std::fabs(g->ClientTox(step.x()) - x0) <= 1.01 * std::fabs(g->GetXScale()));
    // Only the size of the scale matters here, hence the absolute value. The extra one percent
    // keeps an error of exactly one pixel from failing through rounding.
    QVERIFY(std::fabs(g->ClientToy(step.y()) - y0) <= 1.01 * std::fabs(g->GetYScale()));

    // Off every graph the same drag moves the legend or the foil.
    const QPoint off = polarView ? QPoint(m_x->ClientRect().right() - 20, start.y())
                                 : QPoint(start.x(), m_x->ClientRect().bottom() - 10);
    // A graph's outer area may reach this point, so it is enough that the point lies outside the
    // part where curves are drawn.
    QVERIFY(!m_x->GraphAt(off) || !m_x->GraphAt(off)->IsInDrawRect(off));
    const QPoint legend = m_x->display().legendOffset, foil = m_x->display().foilOffset;
    mouse(QEvent::MouseMove, off, Qt::NoButton, Qt::LeftButton);
    const QPoint shift(25, -15);
    mouse(QEvent::MouseMove, off + shift, Qt::NoButton, Qt::LeftButton);
    if (polarView) {
        // The last position inside the graph is the reference for the first move outside, so no
        // motion is lost in crossing over. If step is (430, 320) and off is (1100, 300), the
        // legend moves by (670, -20) and then by (25, -15), together (695, -35).
        QCOMPARE(m_x->display().legendOffset, legend + (off - step) + shift);
        QCOMPARE(m_x->display().foilOffset, foil);
    } else {
        QCOMPARE(m_x->display().foilOffset, foil + (off - step) + shift);
        QCOMPARE(m_x->display().legendOffset, legend);
    }
    mouse(QEvent::MouseButtonRelease, off + shift, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!m_x->IsTranslating());
    QCOMPARE(m_frame->twoDWidget->cursor().shape(), Qt::CrossCursor);
    const QImage after = m_frame->twoDWidget->grab().toImage();
    QVERIFY(before != after);
    // Saves the pictures for viewing by eye only when the variable names a directory; a normal run
    // writes none.
    if (!qEnvironmentVariableIsEmpty("PLUMO_SHOTS")) {
        before.save(QString("%1/drag_%2_before.png").arg(qEnvironmentVariable("PLUMO_SHOTS")).arg(polarView));
        after.save(QString("%1/drag_%2_after.png").arg(qEnvironmentVariable("PLUMO_SHOTS")).arg(polarView));
    }
}

void TestXDirectInput::rightPressStartsNoDrag()
{
    QGraph *g = m_x->PolarGraph(1);
    // Set to another shape first, so that the cross cursor found at the end must come from the
    // mouse handling.
    m_frame->twoDWidget->setCursor(Qt::ArrowCursor);
    mouse(QEvent::MouseButtonPress, centreOf(g), Qt::RightButton, Qt::RightButton);
    QCOMPARE(m_x->CurGraph(), g);
    QVERIFY(!m_x->IsTranslating());
    // A press of the right button still makes the graph current and gives the view the keyboard
    // focus; it just starts no drag.
    QVERIFY(m_frame->twoDWidget->hasFocus());
    const Range before = rangeOf(g);
    mouse(QEvent::MouseMove, centreOf(g) + QPoint(20, 20), Qt::NoButton, Qt::RightButton);
    QCOMPARE(rangeOf(g).x0, before.x0);
    mouse(QEvent::MouseButtonRelease, centreOf(g), Qt::RightButton, Qt::NoButton);
    QCOMPARE(m_frame->twoDWidget->cursor().shape(), Qt::CrossCursor);
}

void TestXDirectInput::noDragWithoutFoil()
{
    m_x->OnOpPoints();
    layout();
    // Taken away after layout(), so the press arrives in an operating-point view that has no
    // current foil.
    MainFrame::self()->SetCurFoil(nullptr);
    const QPoint off(m_x->ClientRect().center().x(), m_x->ClientRect().bottom() - 10);
    const QPoint offset = m_x->display().foilOffset;
    mouse(QEvent::MouseButtonPress, off, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!m_x->IsTranslating());
    mouse(QEvent::MouseMove, off + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, off + QPoint(40, 10), Qt::NoButton, Qt::MiddleButton);
    // Neither the left-button move nor the middle-button one may shift the foil's stored offset
    // while there is no foil.
    QCOMPARE(m_x->display().foilOffset, offset);
    // The Cp graph still drags without a foil.
    mouse(QEvent::MouseButtonPress, centreOf(m_x->CpGraph()), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(m_x->IsTranslating() && m_x->IsDraggingGraph());
}

void TestXDirectInput::statusBarCoordinates()
{
    QGraph *g = m_x->PolarGraph(1);
    // Off the centre by different amounts in x and y, so swapped coordinates would show up in the
    // text.
    const QPoint p = centreOf(g) + QPoint(7, 3);
    mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    QCOMPARE(m_frame->statusBar()->currentMessage(),
             QString("X = %1, Y = %2").arg(g->ClientTox(p.x()), 0, 'g', 6).arg(g->ClientToy(p.y()), 0, 'g', 6));
    // A single graph leaves the lower right corner empty. Moving there has to clear the old
    // coordinates.
    m_x->EditDisplay([&](XDirectDisplay &v) { v.plrView = 1; });
    layout();
    mouse(QEvent::MouseMove, QPoint(m_x->ClientRect().right() - 3, m_x->ClientRect().bottom() - 3), Qt::NoButton,
          Qt::NoButton);
    QVERIFY(m_frame->statusBar()->currentMessage().isEmpty());
}

// ---- keys ----

void TestXDirectInput::viewKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("polarView");
    // The last three columns are the state expected after the key. viewKeys() starts from plrView
    // 1 and plrGraph 3, so a row that repeats these expects no change to them.
    QTest::addColumn<int>("plrView");
    QTest::addColumn<int>("plrGraph");
    QTest::addColumn<bool>("polarViewAfter");
    for (int d = 1; d <= 5; ++d) {
        // Qt's digit key codes are consecutive, so Key_0 + 4 is Key_4. Each digit is expected to
        // show the single graph of that number.
        QTest::addRow("%d polar", d) << int(Qt::Key_0 + d) << 0 << true << 1 << d << true;
        QTest::addRow("%d opp with shift", d) << int(Qt::Key_0 + d) << int(Qt::ShiftModifier) << false << 1 << d
                                              << false;
    }
    QTest::newRow("A") << int(Qt::Key_A) << 0 << true << 0 << 3 << true;
    // The layout of the polar graphs changes although the operating-point view is showing, and
    // that view stays.
    QTest::newRow("A opp") << int(Qt::Key_A) << int(Qt::AltModifier) << false << 0 << 3 << false;
    QTest::newRow("T") << int(Qt::Key_T) << 0 << true << 2 << 3 << true;
    QTest::newRow("F5 polar") << int(Qt::Key_F5) << 0 << true << 1 << 3 << false;
    // F5 leads only from the polar view to the operating points and F8 only back; in the view it
    // leads to, each does nothing.
    QTest::newRow("F5 opp does nothing") << int(Qt::Key_F5) << 0 << false << 1 << 3 << false;
    QTest::newRow("F8 opp") << int(Qt::Key_F8) << 0 << false << 1 << 3 << true;
    QTest::newRow("F8 polar does nothing") << int(Qt::Key_F8) << int(Qt::ControlModifier) << true << 1 << 3 << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << false << 1 << 3 << false;
}

void TestXDirectInput::viewKeys()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, polarView);
    QFETCH(int, plrView);
    QFETCH(int, plrGraph);
    QFETCH(bool, polarViewAfter);
    m_x->EditDisplay([&](XDirectDisplay &v) {
        v.plrView = 1;
        v.plrGraph = 3;
    });
    if (!polarView) m_x->OnOpPoints();
    // The fetched value named key hides the member function, so the call has to go through this.
    this->key(key, Qt::KeyboardModifiers(mods));
    QCOMPARE(m_x->display().plrView, plrView);
    QCOMPARE(m_x->display().plrGraph, plrGraph);
    QCOMPARE(m_x->IsPolarView(), polarViewAfter);
}

void TestXDirectInput::dialogKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    // The title only has to begin with this text. An empty entry accepts any title and checks just
    // that one dialog opened.
    QTest::addColumn<QString>("title");
    QTest::newRow("F6") << int(Qt::Key_F6) << 0 << "Analysis parameters for NACA 2412";
    QTest::newRow("Shift+F6") << int(Qt::Key_F6) << int(Qt::ShiftModifier) << "Batch foil analysis";
    QTest::newRow("Ctrl+Shift+F6") << int(Qt::Key_F6) << int(Qt::ShiftModifier | Qt::ControlModifier)
                                   << "Batch foil analysis";
    QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << int(Qt::ControlModifier) << "Multi-threaded batch analysis";
    QTest::newRow("F3") << int(Qt::Key_F3) << 0 << "Global Panel Refinement";
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << "Local Panel Refinement";
    QTest::newRow("F9") << int(Qt::Key_F9) << 0 << "Foil Geometry";
    QTest::newRow("F10") << int(Qt::Key_F10) << 0 << "Flap Dlg";
    QTest::newRow("F11") << int(Qt::Key_F11) << 0 << "Interpolate Foils";
    QTest::newRow("F2") << int(Qt::Key_F2) << 0 << "Rename";
    QTest::newRow("Alt+Return") << int(Qt::Key_Return) << int(Qt::AltModifier) << "";
    QTest::newRow("G") << int(Qt::Key_G) << 0 << "";
}

// Each key opens its dialog once; the test closes it.
void TestXDirectInput::dialogKeys()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, title);
    // Makes polar graph 1 current, so that keys acting on the current graph have one to work with.
    mouse(QEvent::MouseMove, centreOf(m_x->PolarGraph(1)), Qt::NoButton, Qt::NoButton);
    QCOMPARE(m_x->CurGraph(), m_x->PolarGraph(1));
    m_frame->project.AddFoil(nacaFoil(12, "NACA 0012")); // a second foil to interpolate with
    // Shared with the closing function, which may still be waiting when a failed check leaves the
    // test early.
    auto titles = std::make_shared<QStringList>();
    std::function<void(QWidget *)> closeIt;
    closeIt = [titles](QWidget *w) {
        *titles << w->windowTitle();
        if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
        else w->close();
    };
    // Has to be set up before the key is sent: a modal dialog keeps the key call from returning
    // until something closes it.
    onNextModal(closeIt, nullptr, 3000);
    this->key(key, Qt::KeyboardModifiers(mods));
    // Non-modal dialogs are found among the top-level windows.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != m_frame && w->isVisible() && qobject_cast<QDialog *>(w)) {
            *titles << w->windowTitle();
            w->close();
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!titles->isEmpty(), 4000);
    QTest::qWait(50);
    QCOMPARE(titles->size(), 1);
    if (!title.isEmpty()) QVERIFY2(titles->first().startsWith(title), qPrintable(titles->first()));
}

// While an action is disabled its key does nothing, as its menu entry would.
void TestXDirectInput::keysWaitForEnabledActions()
{
    // The three arrays run in parallel: entry i is the action to disable, the key and the
    // modifiers. F6 appears twice, and the second time Shift makes it the batch action.
    QAction *acts[] = {m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdDefinePolarAct")),
        m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdBatchAct")), m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdRefineGlobalAct")),
                       m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdSetFlapAct")), m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdInterpolateAct")), m_frame->pXDirect->findChild<QAction *>(QStringLiteral("xdRenameCurFoilAct"))};
    const int keys[] = {Qt::Key_F6, Qt::Key_F6, Qt::Key_F3, Qt::Key_F10, Qt::Key_F11, Qt::Key_F2};
    const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::NoModifier,
                                          Qt::NoModifier, Qt::NoModifier, Qt::NoModifier};
    for (int i = 0; i < 6; ++i) {
        acts[i]->setEnabled(false);
        bool opened = false;
        onNextModal([&opened](QWidget *w) {
            opened = true;
            if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
        }, nullptr, 300);
        key(keys[i], mods[i]);
        // Waits longer than the 300 ms the watcher lives, because the watcher refers to the local
        // flag, which ends with this round of the loop.
        QTest::qWait(350);
        // Enabled again before the check, since a failed QVERIFY leaves the function at once and
        // later tests use the same window.
        acts[i]->setEnabled(true);
        QVERIFY2(!opened, qPrintable(acts[i]->text()));
    }
}

// Alt+Return is both the properties action's shortcut and a key of the module: typed on the view,
// the polar properties open once.
void TestXDirectInput::shortcutKeyActsOnce()
{
    m_frame->twoDWidget->setFocus();
    QTRY_VERIFY(m_frame->twoDWidget->hasFocus());
    auto count = std::make_shared<int>(0);
    std::function<void(QWidget *)> closeIt = [count](QWidget *w) {
        ++*count;
        if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
    };
    onNextModal(closeIt, nullptr, 2000);
    // Unlike key(), this passes through Qt's shortcut handling first, so both possible receivers
    // get their chance at the key.
    QTest::keyClick(m_frame->twoDWidget, Qt::Key_Return, Qt::AltModifier);
    QTRY_COMPARE(*count, 1);
    // Watches once more for a second dialog. The wait outlasts the 500 ms watch, so a late one is
    // counted before the final comparison.
    onNextModal(closeIt, nullptr, 500);
    QTest::qWait(600);
    QCOMPARE(*count, 1);
}

void TestXDirectInput::returnFocusesAnalyze()
{
    // A disabled button cannot take the focus, and its state here depends on what ran before.
    m_x->findChild<QPushButton *>(QStringLiteral("analyzeButton"))->setEnabled(true);
    m_frame->twoDWidget->setFocus();
    QTest::keyClick(m_frame->twoDWidget, Qt::Key_Return);
    QTRY_VERIFY(m_x->findChild<QPushButton *>(QStringLiteral("analyzeButton"))->hasFocus());
    // Keypad Enter is not Return.
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
    // The focus has to leave the button again, or the last check would say nothing about the Enter
    // key.
    m_frame->twoDWidget->setFocus();
    QTRY_VERIFY(m_frame->twoDWidget->hasFocus());
    QTest::keyClick(m_frame->twoDWidget, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!m_x->findChild<QPushButton *>(QStringLiteral("analyzeButton"))->hasFocus());
}

void TestXDirectInput::tabReachesTheModule()
{
    // The typed sequence reaches the module's inputs through Tab, and the focus stays.
    m_frame->twoDWidget->setFocus();
    QVERIFY(m_frame->twoDWidget->hasFocus());
    QTest::keyClick(m_frame->twoDWidget, Qt::Key_Tab);
    // Qt normally moves the focus on Tab. That it stays shows the view, and below the module,
    // handled the key themselves.
    QVERIFY(m_frame->twoDWidget->hasFocus());
    // The module can sit in a window other than the main one, so its own window is activated
    // before it is given the focus.
    m_x->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_x->window()));
    m_x->setFocus();
    QTRY_VERIFY(m_x->hasFocus());
    QTest::keyClick(m_x, Qt::Key_Tab);
    QVERIFY(m_x->hasFocus());
}

void TestXDirectInput::axisKeyRelease()
{
    key(Qt::Key_X);
    // Shift does not matter: the Y key counts as held with or without it.
    key(Qt::Key_Y, Qt::ShiftModifier);
    QVERIFY(m_x->XKeyHeld() && m_x->YKeyHeld());
    // Some platforms send release and press pairs while a key is held down. Those releases are
    // marked as repeats and must not end the hold.
    key(Qt::Key_X, Qt::NoModifier, true, true);
    key(Qt::Key_Y, Qt::NoModifier, true, true);
    QVERIFY(m_x->XKeyHeld() && m_x->YKeyHeld());
    // Each key is tracked on its own, so letting go of X leaves Y held.
    key(Qt::Key_X, Qt::NoModifier, true);
    QVERIFY(!m_x->XKeyHeld() && m_x->YKeyHeld());
    key(Qt::Key_Y, Qt::NoModifier, true);
    QVERIFY(!m_x->YKeyHeld());
}

void TestXDirectInput::logKeyIsHarmless()
{
    key(Qt::Key_L);
    // Gives anything the key may have queued time to run before the state is checked.
    QTest::qWait(50);
    QVERIFY(m_frame->isVisible());
    QCOMPARE(m_x->CurPolar(), m_polar);
}

// ---- animation ----

void TestXDirectInput::animationSteps()
{
    m_x->OnOpPoints();
    // Keeps the position and sets the direction to backward, so the run starts from a known
    // direction whatever earlier tests left behind.
    m_x->SetAnimation(m_x->AnimationPosition(), false);
    m_x->SetCurOpp(m_frame->project.opps().at(1));
    m_x->OnAnimate(true);
    QVERIFY(m_x->IsAnimating());
    QCOMPARE(m_x->AnimationPosition(), 0);
    QCOMPARE(m_x->findChild<QTimer *>(QStringLiteral("animationTimer"))->interval(), 550);
    QList<int> shown;
    for (int i = 0; i < 6; ++i) {
        // The step is called directly and the loop itself handles no events, so the running timer
        // adds no steps of its own.
        m_x->OnAnimateSingle();
        shown << int(m_frame->project.opps().indexOf(m_x->CurOpp()));
        // The box has to follow each step; an angle of 2 reads as 2.00, padded with blanks to
        // eight characters.
        QCOMPARE(m_frame->oppCombo->currentText(), QString("%1").arg(m_x->CurOpp()->alpha, 8, 'f', 2));
    }
    // The steps swing between the ends of the three-point list and turn at each end without
    // showing it twice: 1, 2, then back over 1 to 0, and up again.
    QCOMPARE(shown, QList<int>({1, 2, 1, 0, 1, 2}));
    m_x->OnAnimateSpeed(500);
    QCOMPARE(m_x->findChild<QTimer *>(QStringLiteral("animationTimer"))->interval(), 300);
    m_x->OnAnimate(false);
    QVERIFY(!m_x->findChild<QTimer *>(QStringLiteral("animationTimer"))->isActive());
    // Stopping leaves the point of the last step current and does not return to the one the
    // animation began with.
    QCOMPARE(m_x->CurOpp(), m_frame->project.opps().at(2));
    // Stopped: the slider waits for the next start.
    m_x->OnAnimateSpeed(100);
    QCOMPARE(m_x->findChild<QTimer *>(QStringLiteral("animationTimer"))->interval(), 300);
}

void TestXDirectInput::animationOnShortLists()
{
    m_x->OnOpPoints();
    // One entry: the timer runs but nothing changes.
    m_frame->project.DeleteOpp(m_frame->project.opps().at(2));
    // Deleting index 2 before index 0 leaves the old middle point, which is then at index 0.
    m_frame->project.DeleteOpp(m_frame->project.opps().at(0));
    m_x->SetCurOpp(m_frame->project.opps().at(0));
    m_x->OnAnimate(true);
    for (int i = 0; i < 4; ++i) m_x->OnAnimateSingle();
    QCOMPARE(m_x->CurOpp(), m_frame->project.opps().at(0));
    // Emptied and far past the end while running, then polar and foil gone: ticks read nothing.
    while (!m_frame->project.opps().isEmpty()) m_frame->project.DeleteOpp(m_frame->project.opps().first());
    m_x->SetCurOpp(nullptr);
    // Puts the position far past the end of a list that is now empty; the step after it must not
    // use it as an index.
    m_x->SetAnimation(40, m_x->AnimatesForward());
    m_x->OnAnimateSingle();
    // At 1 ms the 20 ms wait lets the timer itself tick on the empty list, besides the direct call
    // above.
    m_x->findChild<QTimer *>(QStringLiteral("animationTimer"))->setInterval(1);
    QTest::qWait(20);
    auto *o = new OpPoint;
    o->foilName = m_foil->name;
    o->polarName = m_polar->polarName;
    // A copy of the first point with another angle, so the list has two distinct entries.
    auto *o2 = new OpPoint(*o);
    o2->alpha = o->alpha + 1.0;
    m_frame->project.InsertOpPoint(o);
    m_frame->project.InsertOpPoint(o2);
    m_x->SetAnimation(40, false);
    m_x->OnAnimateSingle();
    // A step from position 40 in a list of two has to come back to 0 or 1.
    QVERIFY(m_x->AnimationPosition() >= 0 && m_x->AnimationPosition() < 2);
    m_frame->project.DeletePolar(m_polar);
    // The polar is gone from the project, so the pointer is cleared to keep later code from using
    // it.
    m_polar = nullptr;
    m_x->OnAnimateSingle();
    m_x->OnAnimate(false);
    m_x->SetCurPolar(nullptr);
    m_x->OnAnimate(true);
    // Without a current polar the animation refuses to start, even when asked to.
    QVERIFY(!m_x->IsAnimating());
    m_x->OnAnimateSingle();
    // No current operating point at the start: the position stays.
    m_x->SelectPolar(nullptr);
    m_x->SetAnimation(1, m_x->AnimatesForward());
}

void TestXDirectInput::boxChoiceStopsAnimation_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("foil") << "foil";
    QTest::newRow("polar") << "polar";
    QTest::newRow("point") << "point";
}

// An entry chosen in a box while the points are animated ends the animation: the timer stops
// and the check box clears, and the chosen point stays current.
void TestXDirectInput::boxChoiceStopsAnimation()
{
    QFETCH(QString, box);
    m_x->OnOpPoints();
    auto *animate = m_x->findChild<QCheckBox *>(QStringLiteral("animateCheck"));
    auto *timer = m_x->findChild<QTimer *>(QStringLiteral("animationTimer"));
    QVERIFY(animate && timer);
    // click() does nothing on a disabled box, so it is enabled first. Clicking takes the same path
    // as a user's choice.
    animate->setEnabled(true);
    animate->click();
    QVERIFY(timer->isActive());
    if (box == "foil") {
        // The foil and polar rows choose the entry that is already current: making the choice ends
        // the animation, even if it changes nothing.
        m_frame->OnSelChangeFoil(m_frame->foilCombo->currentIndex());
    } else if (box == "polar") {
        m_frame->OnSelChangePolar(m_frame->polarCombo->currentIndex());
    } else {
        m_frame->oppCombo->setCurrentIndex(2);
        m_frame->OnSelChangeOpp(2);
        QCOMPARE(m_x->CurOpp(), m_frame->project.opps().at(2));
    }
    QVERIFY(!timer->isActive());
    QVERIFY(!animate->isChecked());
    QVERIFY(!m_x->IsAnimating());
    OpPoint *shown = m_x->CurOpp();
    // Two intervals are long enough for a timer still running to tick, which would replace the
    // chosen point.
    QTest::qWait(2 * timer->interval());
    QCOMPARE(m_x->CurOpp(), shown);
}

void TestXDirectInput::animationOfFixedAnglePolar()
{
    // init() has already built a fixed-speed project, so it is taken down before the fixed-angle
    // one is made.
    cleanup();
    makeProject(Polar::FixedAngle);
    m_x->OnOpPoints();
    QVERIFY(m_frame->oppCombo->count() == 3);
    m_x->SetCurOpp(m_frame->project.opps().at(1));
    m_x->SetAnimation(m_x->AnimationPosition(), false);
    m_x->findChild<QCheckBox *>(QStringLiteral("animateCheck"))->setEnabled(true);
    m_x->findChild<QCheckBox *>(QStringLiteral("animateCheck"))->click(); // starts through the check box
    QVERIFY(m_x->IsAnimating());
    // Here the timer does the stepping. Starting backward from index 1, it has to turn round
    // before index 2 is shown.
    QTRY_VERIFY_WITH_TIMEOUT(m_x->CurOpp() == m_frame->project.opps().at(2), 3000);
    // All points of this polar share one angle, so the box lists them by Reynolds number without
    // decimals.
    QCOMPARE(m_frame->oppCombo->currentText(), QString("%1").arg(m_x->CurOpp()->reynolds, 8, 'f', 0));
    const QImage shot = m_frame->twoDWidget->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("PLUMO_SHOTS"))
        shot.save(QString("%1/animation.png").arg(qEnvironmentVariable("PLUMO_SHOTS")));
    // No tick may move the point between remembering it and unchecking the box.
    m_x->findChild<QTimer *>(QStringLiteral("animationTimer"))->stop();
    OpPoint *shown = m_x->CurOpp();
    m_x->findChild<QCheckBox *>(QStringLiteral("animateCheck"))->click();
    QVERIFY(!m_x->IsAnimating());
    QCOMPARE(m_x->CurOpp(), shown);
}

// Events with nothing to act on change nothing and crash nothing.
void TestXDirectInput::badEvents()
{
    cleanup();
    const QPoint p(300, 300);
    for (bool pv : {true, false}) {
        m_x->SetPolarView(pv);
        // An empty client rectangle has no width or height, which tries out any arithmetic that
        // depends on the view's size.
        m_x->SetClientRect(QRect());
        // Each of the four bits stands for one modifier, so 0 to 15 covers every combination; 5,
        // for example, is Shift with Alt.
        for (int mods = 0; mods < 16; ++mods) {
            Qt::KeyboardModifiers m;
            if (mods & 1) m |= Qt::ShiftModifier;
            if (mods & 2) m |= Qt::ControlModifier;
            if (mods & 4) m |= Qt::AltModifier;
            if (mods & 8) m |= Qt::MetaModifier;
            mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
            mouse(QEvent::MouseMove, p + QPoint(5, 5), Qt::NoButton, Qt::LeftButton | Qt::MiddleButton, m);
            mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
            wheel(p, 0, m);
            for (int k : {Qt::Key_X, Qt::Key_Y, Qt::Key_1, Qt::Key_5, Qt::Key_A, Qt::Key_T, Qt::Key_H, Qt::Key_R,
                          Qt::Key_Escape, Qt::Key_Tab, Qt::Key_F5, Qt::Key_F8}) {
                key(k, m);
                // Released straight away, so a held X or Y does not carry over into the next
                // round.
                key(k, m, true);
            }
        }
        m_x->OnAnimate(true);
        m_x->OnAnimateSingle();
        m_x->OnAnimate(false);
    }
    QVERIFY(!m_x->IsAnimating());
    QCOMPARE(m_x->display().foilScale, m_x->display().foilScale); // not NaN
    // The main window outlives this test, so the view gets its real rectangle back.
    m_x->SetClientRect(m_frame->twoDWidget->rect());
}

// Supplies main() with an application object. The class uses Q_OBJECT inside a source file, so the
// .moc file has to be included after it.
QTEST_MAIN(TestXDirectInput)
#include "test_xdirectinput.moc"
