// The module's keys, wheel and root-locus clicks, its legend place and its side panel's states,
// on the module alone (no main window: its views lay out in the module's client rectangle).

#include "planemodule/QVentrix.h"
#include "VentrixEdits.h"

#include "graph/CCurve.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/StabViewDlg.h"
#include "resources/Resources.h"
#include "widgets/ModuleHost.h"
#include "project/ProjectFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <complex>
#include <memory>

namespace {

// The least of a main window: the reverse-zoom preference.
class Host : public ModuleHost
{
public:
    // The pointer-returning calls give null or hand back their argument, and the void ones do
    // nothing. The reverse-zoom answer is the one thing a test can vary here.
    QWidget *Window() override { return nullptr; }
    Project *GetProject() override { return nullptr; }
    QGraph *RefGraph() override { return nullptr; }
    void SetSaveState(bool) override {}
    void UpdateView() override {}
    void UpdateFoilCombo() override {}
    void UpdatePolarCombo() override {}
    void UpdateOppCombo() override {}
    Polar *AddPolar(Polar *polar) override { return polar; }
    Foil *DeleteFoil(Foil *, bool) override { return nullptr; }
    QColor GetUnusedColor(int) override { return Qt::red; }
    bool ReverseZoom() const override { return reverse; }
    // Public so that wheel() can set it for each row before it builds the module that asks for it.
    bool reverse = false;
};

// The values index the arrays counts, current and family in keys(), so their order must match
// those initialisers. NoLayout is 0 and stands for the unused first slot.
enum Layout { NoLayout, SpanLayout, PolarLayout, TimeLayout };

} // namespace

// One module serves nearly all the tests, so the state left by one is seen by the next. Tests
// therefore begin with reset() and select just what they need; wheel() builds a module of its own
// because it needs a host.
class TestVentrixInput : public QObject
{
    Q_OBJECT

    QWidget m_client; // the window's 2-D view; outlives the module
    std::unique_ptr<QVentrix> m_module;
    std::unique_ptr<StabViewDlg> m_panel;
    Host m_host;
    // Never put in the project's lists: tests select it by address where a wing must be present
    // and deselect it when done.
    Wing m_wing;
    WPolar m_polar;
    // The module's lists are a project's, which owns what they hold.
    Project m_project;
    // A reference into m_project, so it must be declared after it: members are initialised in the
    // order of their declaration.
    QList<WPolar *> &m_polars = ProjectFixture::wpolars(m_project);

    QVentrix &v() { return *m_module; }
    // Brings the shared module to a known state: four graphs in each family with the first
    // current, the wanted view and stability sub-view, no axis key held and nothing selected.
    // Expected counts of 4 in keys_data() rest on this start.
    void reset(int view, int stabView)
    {
        QVentrix &m = v();
        // All four graphs of each family, the first current.
        for (int family : {QVentrix::OppView, QVentrix::PolarView, QVentrix::StabilityView}) {
            // The graph layout is set for the family on show, so each family is shown before its
            // layout changes. The one-graph layout on index 0 picks the current graph, and the
            // four-graph layout then follows.
            showView(m, family, QVentrix::TimeResponse);
            graphLayout(m, 1, 0);
            graphLayout(m, 4);
        }
        // The sub-view shown last, then the view (the 3-D view shows the 3-D mode next).
        showView(m, QVentrix::StabilityView, stabView);
        // When the stability view itself is wanted it is already showing with the right sub-view,
        // and this call, which names no sub-view, is skipped.
        if (view != QVentrix::StabilityView) showView(m, view);
        // X and Y let go.
        for (Qt::Key key : {Qt::Key_X, Qt::Key_Y}) {
            // Built without the auto-repeat flag, so it counts as a real release; keyFlags() shows
            // that a repeated one would leave the key held.
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            m.keyReleaseEvent(&release);
        }
        // The selection holds plain pointers to objects the tests own. Starting from none also
        // gives wheelOutsideGraphs() its case without a wing.
        m.selection().set<Wing>(nullptr);
        m.selection().set<WPolar>(nullptr);
        m.selection().set<WOpp>(nullptr);
    }

private slots:
    void initTestCase()
    {
        PlumoResources::init();
        m_module = std::make_unique<QVentrix>();
        // The panel is given the module's address, so it is made after the module and let go
        // before it in cleanupTestCase().
        m_panel = std::make_unique<StabViewDlg>(nullptr, nullptr, m_module.get());
        // The window's 2-D view, 800 by 600.
        m_client.resize(800, 600);
        // No 3-D view is attached, which is why drag3D() expects offsets for a width of one pixel.
        // The client is resized beforehand because the layout that follows works from its
        // rectangle.
        m_module->AttachViews(&m_client, nullptr, m_panel.get());
        m_module->LayoutGraphs();
        m_wing.name = "W";
        m_polar.ufoName = "W";
        m_polar.polarName = "S";
        m_polar.polarType = WPolar::Stability;
        // The list holds the address of a member here, not of an object made with new.
        // cleanupTestCase() must take it out again.
        m_polars << &m_polar;
        m_module->SetProject(&m_project);
    }
    void cleanupTestCase()
    {
        m_panel.reset();
        // Emptied without deleting. The project owns what its lists hold, so a polar left here
        // would be deleted by the project although it is a member of this class.
        m_polars.clear(); // the polar is the fixture's
    }

    // Each row gives the view and sub-view before the key, the key, and both after it. The last
    // three columns name one graph family, its expected graph count and its current graph; rows
    // with NoLayout check the views alone.
    void keys_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("stabView");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expectedView");
        QTest::addColumn<int>("expectedStabView");
        QTest::addColumn<int>("layout");     // which layout field the key sets
        QTest::addColumn<int>("count");      // its value after the key
        QTest::addColumn<int>("graph");      // the current graph of that family, -1 unchecked
        const int none = 0, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        const int span = QVentrix::OppView, polars = QVentrix::PolarView, v3d = QVentrix::View3D,
                  cp = QVentrix::CpView, stab = QVentrix::StabilityView;
        const int tr = QVentrix::TimeResponse, rl = QVentrix::RootLocus, m3 = QVentrix::Mode3D;
        // With these keys, key n shows the single graph n - 1: key 2 gives a count of 1 and index
        // 1, and keys 3 and 4 in the next rows give indices 2 and 3.
        QTest::newRow("2 in the span view") << span << tr << int(Qt::Key_2) << none << span << tr << int(SpanLayout) << 1 << 1;
        QTest::newRow("3 in the polar view") << polars << tr << int(Qt::Key_3) << none << polars << tr << int(PolarLayout) << 1 << 2;
        QTest::newRow("4 in the time view") << stab << tr << int(Qt::Key_4) << none << stab << tr << int(TimeLayout) << 1 << 3;
        // In the root locus, key 1 leaves the time graphs as reset() set them, four with the first
        // current. The Cp row below expects the same of the span graphs.
        QTest::newRow("1 in the root locus") << stab << rl << int(Qt::Key_1) << none << stab << rl << int(TimeLayout) << 4 << 0;
        QTest::newRow("1 in the Cp view") << cp << tr << int(Qt::Key_1) << none << cp << tr << int(SpanLayout) << 4 << 0;
        // T gives a layout of two graphs. The current graph is left unchecked, hence -1.
        QTest::newRow("T in the span view") << span << tr << int(Qt::Key_T) << none << span << tr << int(SpanLayout) << 2 << -1;
        QTest::newRow("T in the root locus") << stab << rl << int(Qt::Key_T) << none << stab << rl << int(TimeLayout) << 2 << -1;
        // The Cp view has no effect on the polar family: its count is still the 4 from reset().
        QTest::newRow("T in the Cp view") << cp << tr << int(Qt::Key_T) << none << cp << tr << int(PolarLayout) << 4 << -1;
        // In the stability view 0 goes from the 3-D mode to the time response. The next row
        // presses it in the polar view, where the remembered sub-view must stay the 3-D mode.
        QTest::newRow("0 in the stability view") << stab << m3 << int(Qt::Key_0) << none << stab << tr << int(NoLayout) << 0 << -1;
        QTest::newRow("0 elsewhere") << polars << m3 << int(Qt::Key_0) << none << polars << m3 << int(NoLayout) << 0 << -1;
        // F4 changes two things: the view becomes the 3-D one, and the remembered sub-view goes
        // from root locus to 3-D mode. F5 in the next row changes the view and leaves the sub-view
        // alone.
        QTest::newRow("F4") << span << rl << int(Qt::Key_F4) << none << v3d << m3 << int(NoLayout) << 0 << -1;
        QTest::newRow("F5") << v3d << m3 << int(Qt::Key_F5) << none << span << m3 << int(NoLayout) << 0 << -1;
        QTest::newRow("F8") << span << tr << int(Qt::Key_F8) << none << polars << tr << int(NoLayout) << 0 << -1;
        QTest::newRow("Shift+F8 root locus") << span << tr << int(Qt::Key_F8) << shift << stab << rl << int(NoLayout) << 0 << -1;
        QTest::newRow("Ctrl+F8 time response") << span << rl << int(Qt::Key_F8) << ctrl << stab << tr << int(NoLayout) << 0 << -1;
        // The modifiers are combined as plain integers to fit the column and turned back into Qt
        // flags in keys().
        QTest::newRow("Shift+Ctrl+F8, Shift wins") << span << tr << int(Qt::Key_F8) << (shift | ctrl) << stab << rl << int(NoLayout) << 0 << -1;
        QTest::newRow("F9") << polars << tr << int(Qt::Key_F9) << none << cp << tr << int(NoLayout) << 0 << -1;
    }
    void keys()
    {
        QFETCH(int, view);
        QFETCH(int, stabView);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        reset(view, stabView);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        v().keyPressEvent(&press);
        QFETCH(int, expectedView);
        QFETCH(int, expectedStabView);
        QFETCH(int, layout);
        QFETCH(int, count);
        QFETCH(int, graph);
        QCOMPARE(v().CurrentView(), expectedView);
        QCOMPARE(v().CurrentStabView(), expectedStabView);
        // A Qt event starts out accepted, so this holds as long as the handler does not ignore the
        // key.
        QVERIFY(press.isAccepted());
        if (layout == NoLayout) return;
        // Indexed by Layout: the span, polar and time counts in slots 1 to 3.
        const int counts[4] = {0, v().WingGraphCount(), v().PolarGraphCount(), v().TimeGraphCount()};
        QCOMPARE(counts[layout], count);
        if (graph < 0) return;
        QGraph *const current[4] = {nullptr, v().CurrentWingGraph(), v().CurrentPolarGraph(), v().CurrentTimeGraph()};
        QGraph *const family[4] = {nullptr, v().WingGraph, v().WPlrGraph, v().TimeRespGraph};
        // Compares addresses, so it proves which element of the family's array is current and not
        // merely that two graphs look alike.
        QCOMPARE(current[layout], &family[layout][graph]);
        // With one graph on show, the module's overall current graph must be that one. Rows with a
        // count of 4 are left out: in the root locus, for example, the current graph is a
        // root-locus graph and not one of the time graphs.
        if (count == 1) QCOMPARE(v().CurrentGraph(), current[layout]);
    }

    void keyFlags()
    {
        reset(QVentrix::PolarView, 0);
        QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
        v().keyPressEvent(&x);
        QVERIFY(v().XKeyHeld());
        // The last argument marks the event as an auto-repeat, such as a held key sends.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QString(), true);
        v().keyReleaseEvent(&repeat);
        QVERIFY(v().XKeyHeld()); // an automatic repeat is no release
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier);
        v().keyReleaseEvent(&release);
        QVERIFY(!v().XKeyHeld());
        // A key of no use passes on.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
        v().keyPressEvent(&other);
        // The event was accepted when built, so the handler must have ignored it explicitly for
        // this to hold.
        QVERIFY(!other.isAccepted());
        // Shift+Control+V switches the vortices (the mesh list drawn again: test_gl_scene).
        QKeyEvent vortices(QEvent::KeyPress, Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
        v().keyPressEvent(&vortices);
        QVERIFY(v().display().bVortices);
        v().keyPressEvent(&vortices);
        // The second press undoes the first, so the shared module's display is left as it was
        // found.
        QVERIFY(!v().display().bVortices);
    }

    // One wheel step over a polar graph of range x 0..10, y -1..1.
    void wheel_data()
    {
        // The factors are the new axis range over the old one. With 1.06 the x range 0..10 becomes
        // -0.3..10.3 and the y range -1..1 becomes -1.06..1.06. A delta of 120 is one notch of an
        // ordinary wheel.
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("xKey");
        QTest::addColumn<bool>("yKey");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("xFactor");
        QTest::addColumn<double>("yFactor");
        QTest::newRow("forward zooms out") << 120 << false << false << false << 1.06 << 1.06;
        QTest::newRow("back zooms in") << -120 << false << false << false << 1.0 / 1.06 << 1.0 / 1.06;
        // A held axis key limits the zoom to its own axis, so the other factor is exactly 1.
        QTest::newRow("X held") << 120 << true << false << false << 1.06 << 1.0;
        QTest::newRow("Y held") << -120 << false << true << false << 1.0 << 1.0 / 1.06;
        QTest::newRow("reverse zoom") << 120 << false << false << true << 1.0 / 1.06 << 1.0 / 1.06;
        QTest::newRow("reverse zoom, back") << -120 << false << false << true << 1.06 << 1.06;
    }
    void wheel()
    {
        QFETCH(int, delta);
        QFETCH(bool, xKey);
        QFETCH(bool, yKey);
        QFETCH(bool, reverse);
        QFETCH(double, xFactor);
        QFETCH(double, yFactor);
        // A module in a window that has the preference.
        m_host.reverse = reverse;
        // Declared before the module so that it is destroyed after it, as m_client is for the
        // shared module.
        QWidget client;
        client.resize(800, 600);
        QVentrix hosted(&m_host);
        hosted.AttachViews(&client, nullptr, nullptr);
        showView(hosted, QVentrix::PolarView);
        graphLayout(hosted, 1, 0);
        // The axis keys held as the user holds them.
        for (const auto &[held, key] : {std::pair{xKey, Qt::Key_X}, std::pair{yKey, Qt::Key_Y}}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // Sent just for the keys the row wants held. A new module has neither held, which the
            // two comparisons below also confirm.
            if (held) hosted.keyPressEvent(&press);
        }
        QCOMPARE(hosted.XKeyHeld(), xKey);
        QCOMPARE(hosted.YKeyHeld(), yKey);
        hosted.LayoutGraphs();
        QGraph &g = hosted.WPlrGraph[0];
        // Set after LayoutGraphs() so that the test's own rectangle stands. The pointer at (400,
        // 300) falls inside it, which makes this graph the target of the wheel.
        g.SetDrawRect(QRect(50, 50, 700, 500));
        // Automatic scaling is turned off so that the window set next is the one the wheel step
        // starts from.
        g.SetAuto(false);
        g.SetWindow(0.0, 10.0, -1.0, 1.0);
        const QPointF at(400, 300);
        QWheelEvent event(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        hosted.wheelEvent(&event);
        QCOMPARE(hosted.CurrentGraph(), &g);
        QVERIFY(std::abs((g.GetXMax() - g.GetXMin()) / 10.0 - xFactor) < 1e-9);
        QVERIFY(std::abs((g.GetYMax() - g.GetYMin()) / 2.0 - yFactor) < 1e-9);
        // About the centre.
        QVERIFY(std::abs(g.GetXMax() + g.GetXMin() - 10.0) < 1e-9);
        // The sum of an axis's ends is twice its centre, so 10 for x and 0 for y mean that the
        // centre did not move.
        QVERIFY(std::abs(g.GetYMax() + g.GetYMin()) < 1e-9);
    }

    void wheelOutsideGraphs()
    {
        // The 3-D scale without a wing stays; with one, a forward step makes the view smaller.
        reset(QVentrix::View3D, 0);
        const double scale = v().ModelScale();
        const QPointF at(10, 10);
        QWheelEvent forward(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        v().wheelEvent(&forward);
        // An exact comparison: without a wing the scale must not be touched at all, not even by
        // rounding.
        QCOMPARE(v().ModelScale(), scale);
        v().selection().set<Wing>(&m_wing);
        v().wheelEvent(&forward);
        // The same event as before now divides the scale by 1.06, since a forward step zooms out
        // as it does over a graph.
        QCOMPARE(v().ModelScale(), scale / 1.06);
        // Below the span graph, the wing outline.
        showView(v(), QVentrix::OppView);
        // In the one-graph layout the space below the graph belongs to the wing outline, which the
        // point at y = 595 of the 600-pixel client is meant to hit. The scale is read after this
        // layout.
        graphLayout(v(), 1, 0);
        const double outline = v().WingOutlineScale();
        QVERIFY(outline > 0.0);
        const QPointF below(400, 595);
        QWheelEvent back(below, below, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        v().wheelEvent(&back);
        QCOMPARE(v().WingOutlineScale(), outline * 1.06);
        v().selection().set<Wing>(nullptr);
    }

    // Drags in the 2-D views: the left button pans a graph or moves the outline or the legend, the
    // middle one zooms by 1.02 a move.
    void drags()
    {
        reset(QVentrix::PolarView, 0);
        graphLayout(v(), 1, 0);
        QGraph &g = v().WPlrGraph[0];
        g.SetDrawRect(QRect(50, 50, 700, 500));
        g.SetAuto(false);
        g.SetWindow(0.0, 10.0, -1.0, 1.0);
        g.SetScales();
        // Calls the handler that fits the event type. As in Qt, a move carries no button of its
        // own, just those held, and a release no longer counts the released button as held.
        const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent e(type, at, at, button, held, Qt::NoModifier);
            if (type == QEvent::MouseButtonPress) v().mousePressEvent(&e);
            else if (type == QEvent::MouseMove) v().mouseMoveEvent(&e);
            else v().mouseReleaseEvent(&e);
        };
        // Converted before the press because panning shifts the window, and the same pixels would
        // then give other values. The differences x1 - x0 and y1 - y0 are the pan expected below.
        const double x0 = g.ClientTox(400), x1 = g.ClientTox(440), y0 = g.ClientToy(300), y1 = g.ClientToy(280);
        send(QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(v().IsDragging() && v().DragsGraph());
        send(QEvent::MouseMove, {440, 280}, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {440, 280}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!v().IsDragging());
        // Both ends of x fall by x1 - x0, so the range keeps its width and the point under the
        // pointer follows it.
        QVERIFY(std::abs(g.GetXMin() + (x1 - x0)) < 1e-9 && std::abs(g.GetXMax() - 10.0 + (x1 - x0)) < 1e-9);
        QVERIFY(std::abs(g.GetYMin() + 1.0 + (y1 - y0)) < 1e-9);

        g.SetWindow(0.0, 10.0, -1.0, 1.0);
        send(QEvent::MouseButtonPress, {400, 300}, Qt::MiddleButton, Qt::MiddleButton);
        send(QEvent::MouseMove, {400, 290}, Qt::NoButton, Qt::MiddleButton);
        QVERIFY(std::abs(g.GetXMax() - g.GetXMin() - 10.0 * 1.02) < 1e-9); // upwards zooms out
        send(QEvent::MouseMove, {400, 295}, Qt::NoButton, Qt::MiddleButton);
        // The factor depends on the direction of a move and not on its length: 10 pixels up took
        // the range from 10 to 10.2, and 5 pixels down bring it back to 10.
        QVERIFY(std::abs(g.GetXMax() - g.GetXMin() - 10.0) < 1e-9);
        send(QEvent::MouseButtonRelease, {400, 295}, Qt::MiddleButton, Qt::NoButton);

        // Outside the graphs of the span view: the outline with one graph, the legend with four.
        for (int layout : {1, 4}) {
            reset(QVentrix::OppView, 0);
            v().selection().set<Wing>(&m_wing);
            graphLayout(v(), layout, 0);
            const QPoint outline = v().WingOutlineOrigin(), legend = v().SpanLegendPos();
            // Shrunk to a corner so that the press at (400, 598) falls outside this graph.
            v().WingGraph[0].SetDrawRect(QRect(0, 0, 10, 10));
            send(QEvent::MouseButtonPress, {400, 598}, Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseMove, {410, 593}, Qt::NoButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, {410, 593}, Qt::LeftButton, Qt::NoButton);
            // The pointer goes from (400, 598) to (410, 593), so the dragged item must move by
            // (10, -5) while the other one, checked last, stays in place.
            const QPoint moved = layout == 1 ? v().WingOutlineOrigin() - outline : v().SpanLegendPos() - legend;
            QCOMPARE(moved, QPoint(10, -5));
            QCOMPARE(layout == 1 ? v().SpanLegendPos() : v().WingOutlineOrigin(), layout == 1 ? legend : outline);
        }
        v().selection().set<Wing>(nullptr);
    }

    // A left drag in the 3-D view moves the model with the pointer; the rotation centre follows.
    void drag3D()
    {
        reset(QVentrix::View3D, 0);
        v().On3DReset(); // the "Reset" button: no offset
        QCOMPARE(v().RotatedModelOffset().VAbs(), 0.0);
        // A scale of zero counts as 1, which keeps the expected offsets below finite.
        const double scale = v().ModelScale() > 0.0 ? v().ModelScale() : 1.0;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        v().mousePressEvent(&press);
        QVERIFY(v().IsDragging() && v().RotatesModel());
        QMouseEvent move(QEvent::MouseMove, QPointF(13, 11), QPointF(13, 11), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        v().mouseMoveEvent(&move);
        // Without a view the width counts as one pixel.
        QCOMPARE(v().RotatedModelOffset().x, 2.0 * 3 / scale);
        // The pointer moved 3 pixels right and 1 down, so at a scale of 1 the offset is 6 in x and
        // 2 in y.
        QCOMPARE(v().RotatedModelOffset().y, 2.0 * 1 / scale);
        // Turns the model's own offset back into the rotated frame. The two offsets must describe
        // the same shift, within the relative error the orientation allows.
        const Vector3d back = v().RotatedOffset(v().ModelOffset());
        // The starting orientation is orthogonal to about 1e-3.
        QVERIFY((back - v().RotatedModelOffset()).VAbs() < 2e-3 * v().RotatedModelOffset().VAbs());
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(13, 11), QPointF(13, 11), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        v().mouseReleaseEvent(&release);
        QVERIFY(!v().IsDragging() && !v().RotatesModel());
    }

    // A click 5 pixels right and 1 up of an eigenvalue selects nothing (26); 3 and 2 (13) do.
    void rootLocusPick_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<bool>("picked");
        // The squared distances are 5 * 5 + 1 * 1 and 3 * 3 + 2 * 2. Client y grows downwards, so
        // -1 is one pixel up.
        QTest::newRow("26 square pixels") << 5 << -1 << false;
        QTest::newRow("13 square pixels") << 3 << 2 << true;
        QTest::newRow("on the point") << 0 << 0 << true;
    }
    void rootLocusPick()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(bool, picked);
        reset(QVentrix::StabilityView, QVentrix::RootLocus);
        // Checking the radio button is followed by a direct call of the module's handler, so that
        // it takes up the longitudinal direction and LongRLGraph becomes the current graph.
        m_panel->pLongitudinalRadio->setChecked(true); // the panel's direction
        v().OnStabilityDirection();
        v().selection().set<WPolar>(&m_polar);
        // Two control values, so each mode has two points, i = 0 and i = 1.
        m_polar.Ctrl = {0.0, 1.0};
        for (int m = 0; m < 8; ++m)
            for (int i = 0; i < 2; ++i) m_polar.eigenvalues[m][i] = std::complex<double>(-3.0 + m + 0.1 * i, 2.0 + m);
        QGraph &g = v().LongRLGraph;
        g.DeleteCurves();
        // The names join the polar's name S to the mode number counted from 1, so curve index 2,
        // checked below, is S_Mode_3.
        for (int m = 0; m < 4; ++m) g.AddCurve()->SetCurveName(QString("S_Mode_%1").arg(m + 1));
        g.SetDrawRect(QRect(50, 50, 700, 500));
        g.SetAuto(false);
        g.SetWindow(-5.0, 5.0, -2.0, 2.0);
        // Must follow the rectangle and the window: the pixel conversions below depend on both.
        g.SetScales();
        // The third longitudinal mode's second point, as drawn.
        const std::complex<double> l = m_polar.eigenvalues[2][1];
        // The graph shows the imaginary part divided by 2 pi. The point here is -0.9 + 4i, drawn
        // at x = -0.9 and y of about 0.637, and the click is then moved by dx and dy pixels.
        const QPoint p(g.xToClient(l.real()) + dx, g.yToClient(l.imag() / (2 * M_PI)) + dy);
        m_panel->iCurrentMode = 0;
        QCOMPARE(v().CurrentGraph(), &g); // the root locus shown
        QCOMPARE(v().PickRootLocusMode(p), picked);
        // The selection is the index of the point on its curve, here the second one, or -1 for
        // none.
        QCOMPARE(g.GetCurve(2)->GetSelected(), picked ? 1 : -1);
        // The panel's mode was set to 0 beforehand, so 2 shows that the pick changed it and 0 that
        // a miss left it alone.
        QCOMPARE(m_panel->iCurrentMode, picked ? 2 : 0);
        v().selection().set<WPolar>(nullptr);
        m_polar.Ctrl.clear();
    }

    // The span view's legend in the single-graph layout sits 290 pixels left of the right edge.
    void legendPlace()
    {
        reset(QVentrix::OppView, 0);
        graphLayout(v(), 1, 0);
        // Called directly because drags() may have moved the legend from its place on this shared
        // module.
        v().PlaceWOppLegend();
        // The right edge of an 800-pixel QRect that starts at 0 is 799, and 799 - 290 is 509.
        QCOMPARE(v().SpanLegendPos(), QPoint(509, 0));
    }

    // The side panel's enabled states.
    void panelStates_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("polarType");  // -1 no polar
        QTest::addColumn<int>("oppMethod");  // -1 no point
        QTest::addColumn<QString>("enabled"); // the boxes that must be enabled, the others not
        // The names are split at spaces and compared whole, so a box's label must not contain a
        // space.
        const QString all3D = "Lift Trans. Animate Ind.Drag Visc.Drag Downw. Moment";
        QTest::newRow("3-D, lifting-line point") << int(QVentrix::View3D) << 0 << 0 << all3D;
        QTest::newRow("3-D, panel point") << int(QVentrix::View3D) << 0 << 2 << all3D + " Cp PanelForces Stream SurfVel";
        // A stability point loses Animate but keeps the rest, including the boxes that need a
        // panel solution.
        QTest::newRow("3-D, stability point") << int(QVentrix::View3D) << 4 << 2
                                              << "Lift Trans. Ind.Drag Visc.Drag Downw. Moment Cp PanelForces Stream SurfVel";
        QTest::newRow("span view, point") << int(QVentrix::OppView) << 0 << 2 << "Lift Trans. Animate";
        QTest::newRow("polar view, point") << int(QVentrix::PolarView) << 0 << 2 << "";
        QTest::newRow("3-D, no point") << int(QVentrix::View3D) << 0 << -1 << "";
    }
    void panelStates()
    {
        QFETCH(int, view);
        QFETCH(int, polarType);
        QFETCH(int, oppMethod);
        QFETCH(QString, enabled);
        reset(view, 0);
        WPolar polar;
        polar.polarType = WPolarType(polarType < 0 ? 0 : polarType);
        WOpp opp;
        // In the row without a point this object is still made, but it is not selected, so its
        // method is not used.
        opp.Method = AnalysisMethod(oppMethod);
        v().selection().set<WPolar>(polarType < 0 ? nullptr : &polar);
        v().selection().set<WOpp>(oppMethod < 0 ? nullptr : &opp);
        v().UpdateControls();
        const QList<QPair<QString, QWidget *>> boxes = {
            {"Lift", v().findChild<QCheckBox *>("liftCheck")},          {"Trans.", v().findChild<QCheckBox *>("transCheck")},       {"Animate", v().findChild<QCheckBox *>("animateCheck")},
            {"Ind.Drag", v().findChild<QCheckBox *>("iDragCheck")},     {"Visc.Drag", v().findChild<QCheckBox *>("vDragCheck")},    {"Downw.", v().findChild<QCheckBox *>("downwashCheck")},
            {"Moment", v().findChild<QCheckBox *>("momentCheck")},      {"Cp", v().findChild<QCheckBox *>("cpCheck")},              {"PanelForces", v().findChild<QCheckBox *>("panelForceCheck")},
            {"Stream", v().findChild<QCheckBox *>("streamCheck")},      {"SurfVel", v().findChild<QCheckBox *>("surfSpeedCheck")}};
        // Skipping empty parts turns an empty text into an empty list, which then requires that no
        // box be enabled.
        const QStringList on = enabled.split(' ', Qt::SkipEmptyParts);
        // Checks both ways: a listed box must be enabled and an unlisted one disabled. The message
        // names the box that differs.
        for (const auto &[name, box] : boxes) QVERIFY2(box->isEnabled() == on.contains(name), qPrintable(name));
        // The slider is tied to Lift and not to Animate: in the stability row Animate is disabled
        // and the slider must still be enabled.
        QCOMPARE(v().findChild<QSlider *>("animateSpeedSlider")->isEnabled(), on.contains("Lift"));
        // The polar and the point are local to this test, so the module must let go of them before
        // they are destroyed.
        v().selection().set<WPolar>(nullptr);
        v().selection().set<WOpp>(nullptr);
        showView(v(), QVentrix::View3D);
        v().UpdateControls();
    }
};

QTEST_MAIN(TestVentrixInput)
#include "test_ventrixinput.moc"
