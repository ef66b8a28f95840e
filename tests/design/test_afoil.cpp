// The foil design module with a small host: the view's mapping, zooms and painting, picking
// and dragging, the undo history, storing and exporting the splines, and its settings.
#include "DesignHost.h"
#include "widgets/ModalHelper.h"

#include "design/DesignLimits.h"
#include "design/QAFoil.h"
#include "project/ProjectFile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

// Each test builds its own fixture, so spline foil, undo stack and table start fresh. Events are
// passed straight to the module's handlers with no widget or event loop between, so their effect
// can be checked on the next line.
struct Fixture
{
    // The host must stay declared before the module: members are built in this order and destroyed
    // in reverse, so the module's host pointer stays valid for the module's whole life.
    DesignHost host;
    QAFoil module{&host};
    Fixture()
    {
        // A view 950 wide gives a scale of 800 pixels per chord with 75 pixels left on either
        // side, and 600 high puts the chord line at pixel row 300. The pixel numbers in the tests
        // depend on this size.
        module.SetRect(QRect(0, 0, 950, 600));
        module.FillFoilTable();
    }
    // The same point serves as local and global position, since no window stands behind the event.
    // The modifiers choose between picking, inserting with Shift and removing with Ctrl.
    void press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(p), Qt::LeftButton, Qt::LeftButton, mods);
        module.mousePressEvent(&e);
    }
    // A move carries no button of its own; what tells a drag from a hover is the set of held
    // buttons. The default is a drag, and hover tests pass Qt::NoButton.
    void move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, buttons, Qt::NoModifier);
        module.mouseMoveEvent(&e);
    }
    void release(QPoint p)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), QPointF(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        module.mouseReleaseEvent(&e);
    }
    // Drags upper control point i to chord position (x, y).
    void drag(int i, double x, double y)
    {
        // The press goes to where the point is now, so the call works from whatever position
        // earlier drags left. Positions pass through whole pixels, and one pixel is 1/800 =
        // 0.00125 of the chord at the reference scale, so callers compare results with a tolerance
        // of a few thousandths.
        const Vector3d &c = host.project.splineFoil()->upper.controlPoints[i];
        press(module.FoilToClient(c.x, c.y));
        move(module.FoilToClient(x, y));
        release(module.FoilToClient(x, y));
    }
    // Renders the view off screen at the fixture's size, so pixel coordinates in the image equal
    // the client coordinates of FoilToClient.
    QImage paint()
    {
        QImage image(950, 600, QImage::Format_RGB32);
        QPainter painter(&image);
        module.PaintView(painter);
        return image;
    }
    double upperY(int i) const { return host.project.splineFoil()->upper.controlPoints[i].y; }
};

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, whose rows it runs one by one. A renamed test needs its _data slot renamed with it.
class TestAFoil : public QObject
{
    Q_OBJECT
private slots:
    void mapping();
    void minorGridSkipsMajorLines();
    void zoom_data();
    void zoom();
    void zoomClickCentres();
    void wheelStaysBounded();
    void narrowViewHasPositiveScale();
    void pickPrefersUpperAndSkipsFirstForHover();
    void dragFollowsAndMirrors();
    void symmetricUnequalCountsDrag();
    void insertAndRemove();
    void currentFoilPerWindow();
    void undo_data();
    void undo();
    void undoKeepsFifty();
    void storeSplines_data();
    void storeSplines();
    void storeCancelledName();
    void symmetricStoresSymmetricContour();
    void exportSplinesReadsBack();
    void exportFailureWarns();
    void settingsOrderAndIni();
    void badSettings_data();
    void badSettings();
    void backgroundImage_data();
    void backgroundImage();
    void tableRows();
};

void TestAFoil::mapping()
{
    Fixture f;
    QCOMPARE(f.module.Scale(), 800.0);
    QCOMPARE(f.module.FoilToClient(0.0, 0.0), QPoint(75, 300));
    QCOMPARE(f.module.FoilToClient(1.0, 0.0), QPoint(875, 300));
    // Pixel 475 is 400 pixels right of the leading edge, 400 / 800 = 0.5. Pixel row 220 is 80
    // above the chord line, and as y grows upwards that is +0.1.
    const Vector3d back = f.module.ClientToFoil(QPoint(475, 220));
    QCOMPARE(back.x, 0.5);
    QCOMPARE(back.y, 0.1);

    // The painted trailing edge of the spline foil lies at pixel 875.
    AFoilDisplay display = f.module.display();
    // The scale, neutral line and legend could colour the sampled pixels on row 300, so they are
    // switched off and what remains there comes from the foil.
    display.showScale = display.neutralLine = display.showLegend = false;
    f.module.SetDisplay(display);
    const QImage image = f.paint();
    // Pixel 900 lies 25 pixels behind the trailing edge and serves as the background colour. The
    // edge itself may fall on either of two neighbouring pixels, while 5 pixels further out must
    // be plain background.
    const QRgb back0 = image.pixel(900, 300);
    QVERIFY(image.pixel(875, 300) != back0 || image.pixel(874, 300) != back0);
    QCOMPARE(image.pixel(880, 300), back0);
    QVERIFY(image.pixel(75, 300) != back0 || image.pixel(76, 300) != back0);
    QCOMPARE(image.pixel(70, 300), back0);
}

void TestAFoil::minorGridSkipsMajorLines()
{
    Fixture f;
    QAFoil &m = f.module;
    AFoilDisplay display = m.display();
    display.showScale = display.neutralLine = display.showLegend = false;
    // The hidden spline foil cannot paint over the grid lines that are sampled below.
    f.host.project.splineFoil()->visible = false;
    // The grid entries are ordered X major, Y major, X minor, Y minor, as the settings keys show,
    // so index 2 holds the vertical minor lines.
    display.grid[2].shown = true;
    display.grid[2].style = 0;
    display.grid[2].color = QColor(200, 10, 10);
    m.SetDisplay(display);
    const QImage image = f.paint();
    // This colour belongs to the minor grid alone, so a major line at the same place does not
    // count as a minor one.
    const QRgb line = QColor(200, 10, 10).rgb();
    int skipped = 0, drawn = 0;
    for (int k = 1; k <= 100; ++k) {
        // Positions are accumulated, so a line may fall a pixel either side of k / 100.
        const int px = 75 + int(k * 0.01 * 800);
        // Row 250 is y = 50 / 800 = 0.0625. Lines are 8 pixels apart, so accepting one pixel
        // either side cannot mistake a neighbouring line for the expected one.
        const bool on = image.pixel(px, 250) == line || image.pixel(px - 1, 250) == line
                        || image.pixel(px + 1, 250) == line;
        // With a minor unit of 0.01, every fifth position is a multiple of 0.05 and belongs to the
        // major grid. Over 100 positions that leaves 20 skipped and 80 drawn.
        if (k % 5 == 0) {
            QVERIFY2(!on, qPrintable(QString("minor line drawn at x = %1").arg(k * 0.01)));
            ++skipped;
        } else {
            QVERIFY2(on, qPrintable(QString("minor line missing at x = %1").arg(k * 0.01)));
            ++drawn;
        }
    }
    QCOMPARE(skipped, 20);
    QCOMPARE(drawn, 80);
    // The band ends at y = ±0.2.
    QVERIFY(image.pixel(83, 300 - 150) == line);
    // At 800 pixels per chord, 150 pixels above the chord line is y = 0.1875, inside the band, and
    // 170 pixels is 0.2125, outside it. Column 83 is the first minor line, 75 + 8.
    QVERIFY(image.pixel(83, 300 - 170) != line);
}

void TestAFoil::zoom_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    // A step takes the zoom to 0.8 of its value but stops at the reference: 2.0 becomes 1.6, while
    // 1.1 would give 0.88 and ends at 1.0. A zoom already below the reference is brought back up
    // to it.
    QTest::newRow("1.1 back to reference") << 1.1 << 1.0;
    QTest::newRow("2 to 1.6") << 2.0 << 1.6;
    QTest::newRow("below reference comes back") << 0.5 << 1.0;
    QTest::newRow("reference stays") << 1.0 << 1.0;
}

void TestAFoil::zoom()
{
    QFETCH(double, from);
    QFETCH(double, to);
    Fixture f;
    f.module.ZoomBy(from);
    f.module.OnZoomLess();
    // Dividing by the reference scale makes the expected values independent of the view size.
    QVERIFY(std::fabs(f.module.Scale() / f.module.RefScale() - to) < 1e-12);
}

void TestAFoil::zoomClickCentres()
{
    Fixture f;
    QAFoil &m = f.module;
    m.OnZoomIn();
    QVERIFY(m.ZoomMode());
    const QPoint p(300, 250);
    // The chord position under the click is taken before the zoom, because afterwards the same
    // pixel stands for another position.
    const Vector3d target = m.ClientToFoil(p);
    f.press(p);
    // Press and release on the same pixel make a click and not a rectangle, which zooms to 32
    // times and centres the clicked position. Zoom mode stays on after it until ReleaseZoom ends
    // it.
    f.release(p);
    QCOMPARE(m.Scale() / m.RefScale(), 32.0);
    QVERIFY(m.ZoomMode());
    const QPoint centre = m.FoilToClient(target.x, target.y);
    // The centre of a QRect 950 by 600 is (474, 299), because its right and bottom edges are 949
    // and 599. Two pixels of slack absorb rounding in the offset.
    QVERIFY(std::abs(centre.x() - 474) <= 2);
    QVERIFY(std::abs(centre.y() - 299) <= 2);
    // At 32 times the reference scale, Zoom in does not start another rectangle.
    m.ReleaseZoom();
    m.OnZoomIn();
    QVERIFY(!m.ZoomMode());
}

void TestAFoil::wheelStaysBounded()
{
    Fixture f;
    QAFoil &m = f.module;
    // A negative step enlarges the view and a positive one shrinks it, so the run goes to the
    // upper limit first and then all the way down to the lower one.
    for (int sign : {-1, 1}) {
        // Unbounded, 3000 steps of 1.06 would multiply the scale by about 1e75, far past what
        // integer pixel offsets can hold.
        for (int k = 0; k < 3000; ++k) {
            QWheelEvent e(QPointF(470, 300), QPointF(470, 300), QPoint(), QPoint(0, 120 * sign), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            m.wheelEvent(&e);
        }
        const double zoom = m.Scale() / m.RefScale();
        // The factor 1.07 allows one wheel step of 1.06 beyond each limit, so a limit tested
        // before the step is applied still passes.
        QVERIFY(zoom >= DesignLimits::MinZoom / 1.07 && zoom <= 4 * DesignLimits::MaxZoom * 1.07);
        QVERIFY(std::abs(m.Offset().x()) < 100000000);
        // Painting at each extreme checks that the view can still be drawn there and finishes.
        f.paint();
    }
    // One step forward divides the scale by 1.06.
    m.OnResetScales();
    QWheelEvent e(QPointF(470, 300), QPointF(470, 300), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    m.wheelEvent(&e);
    QVERIFY(std::fabs(m.Scale() - 800.0 / 1.06) < 1e-9);
}

void TestAFoil::narrowViewHasPositiveScale()
{
    Fixture f;
    // The margins take 75 pixels on each side, so a plain width minus margins would be 0 at 150
    // and negative below it. The scale has to stay positive, because mapping pixels back to the
    // chord divides by it.
    for (int w : {150, 100, 1, 0}) {
        f.module.SetRect(QRect(0, 0, w, 100));
        QVERIFY(f.module.Scale() > 0.0);
        // A QImage of width 0 is null and cannot be painted on, so the image is at least one pixel
        // wide even when the view has none.
        QImage image(std::max(w, 1), 100, QImage::Format_RGB32);
        QPainter painter(&image);
        f.module.PaintView(painter);
    }
}

void TestAFoil::pickPrefersUpperAndSkipsFirstForHover()
{
    Fixture f;
    SplineFoil &sf = *f.host.project.splineFoil();
    // Hovering the first point highlights nothing; pressing selects it.
    f.move(f.module.FoilToClient(0.0, 0.0), Qt::NoButton);
    QCOMPARE(sf.upper.highlighted, int(Spline::NoPoint));
    QCOMPARE(sf.lower.highlighted, int(Spline::NoPoint));
    f.press(f.module.FoilToClient(0.0, 0.0));
    QCOMPARE(sf.upper.selected, 0);
    // The release ends the drag begun by the press, so the following move is taken as a hover.
    f.release(f.module.FoilToClient(0.0, 0.0));
    // Hovering an interior point highlights it.
    f.move(f.module.FoilToClient(0.289036, 0.0504014), Qt::NoButton);
    QCOMPARE(sf.upper.highlighted, 3);
    // Just outside 0.006 chord units nothing is picked and panning starts.
    f.press(f.module.FoilToClient(0.289036 + 0.0075, 0.0504014));
    // The press is 0.0075 chord off, 6 pixels, while the picking distance of 0.006 is 4.8 pixels.
    // The miss also clears the selection left by the earlier press.
    QCOMPARE(sf.upper.selected, int(Spline::NoPoint));
    QVERIFY(f.module.Panning());
}

void TestAFoil::dragFollowsAndMirrors()
{
    Fixture f;
    QAFoil &m = f.module;
    SplineFoil &sf = *f.host.project.splineFoil();
    // The thickness before the drag is kept as a number, since the drag updates the spline foil in
    // place.
    const double t0 = sf.maxThickness;
    f.drag(3, 0.289036, 0.08);
    // The tolerance of 2e-3 covers the 0.00125 chord width of one pixel.
    QVERIFY(std::fabs(f.upperY(3) - 0.08) < 2e-3);
    QVERIFY(sf.maxThickness > t0 + 0.01);
    // The project reports the dragged point, which leaves it unsaved.
    QVERIFY(!f.host.saved);
    QVERIFY(sf.modified);
    // Row 0's thickness followed.
    QVERIFY(std::fabs(m.FoilModel()->index(0, 1).data().toDouble() - sf.maxThickness) < 1e-12);

    // The flag is set directly on the foil, so it is the drag itself that has to bring the lower
    // point to the mirrored place: same x, opposite y.
    sf.symmetric = true;
    f.drag(3, 0.3, 0.06);
    QVERIFY(std::fabs(sf.lower.controlPoints[3].y + f.upperY(3)) < 1e-12);
    QVERIFY(std::fabs(sf.lower.controlPoints[3].x - sf.upper.controlPoints[3].x) < 1e-12);

    // A new spline foil is reported too.
    f.host.saved = true;
    // Both marks left by the drags are reset, so an unsaved state seen below can come from
    // OnNewSplines alone.
    sf.modified = false;
    m.OnNewSplines();
    QVERIFY(!f.host.saved);
    // The point was last dragged to about 0.06; a new spline foil must not keep that height.
    QVERIFY(std::fabs(sf.upper.controlPoints[3].y - 0.06) > 1e-3);
}

void TestAFoil::symmetricUnequalCountsDrag()
{
    Fixture f;
    SplineFoil &sf = *f.host.project.splineFoil();
    sf.symmetric = true;
    sf.upper.InsertPoint(0.9, 0.01);
    sf.upper.InsertPoint(0.95, 0.005); // upper 9, lower 7, as a project file may hold them
    // With 9 upper points this is index 7, the last interior one. The lower side has indices 0 to
    // 6, so mirroring this drag by index would reach past its end.
    const int last = int(sf.upper.controlPoints.size()) - 2;
    f.drag(last, 0.95, 0.02);
    // The drag leaves the number of lower points alone; evening out the two sides is left to the
    // refresh.
    QCOMPARE(sf.lower.controlPoints.size(), qsizetype(7));
    // The module brings such a foil back to mirrored sides when it is refreshed.
    f.module.RefreshModule();
    QCOMPARE(sf.lower.controlPoints.size(), sf.upper.controlPoints.size());
}

void TestAFoil::insertAndRemove()
{
    Fixture f;
    QAFoil &m = f.module;
    SplineFoil &sf = *f.host.project.splineFoil();
    // The sign of y chooses the side: a Shift press above the chord line adds a point to the upper
    // spline, one below it to the lower.
    f.press(m.FoilToClient(0.5, 0.03), Qt::ShiftModifier);
    QCOMPARE(sf.upper.controlPoints.size(), qsizetype(8));
    f.press(m.FoilToClient(0.5, -0.03), Qt::ShiftModifier);
    QCOMPARE(sf.lower.controlPoints.size(), qsizetype(8));
    const int before = m.UndoStack().top;
    // The position is that of the point just inserted, so the press finds it. The removal adds one
    // entry to the undo stack.
    f.press(m.FoilToClient(0.5, 0.03), Qt::ControlModifier);
    QCOMPARE(sf.upper.controlPoints.size(), qsizetype(7));
    QCOMPARE(m.UndoStack().top, before + 1);

    // Down to degree + 1 points the removal is refused with a warning, yet recorded.
    while (sf.upper.controlPoints.size() > 4) sf.upper.RemovePoint(1);
    sf.upper.ComputeKnots();
    sf.upper.ComputeCurve();
    // A copy, because the press may change the vector that holds the point.
    const Vector3d p = sf.upper.controlPoints[2];
    // The answer must be armed before the press: the message box is modal, so the press returns
    // after it has been closed.
    auto answer = answerNextMessageBox(QMessageBox::Ok);
    const int top = m.UndoStack().top;
    f.press(m.FoilToClient(p.x, p.y), Qt::ControlModifier);
    QVERIFY(answer->seen);
    QCOMPARE(answer->text, QString("The minimum number of control points has been reached for this spline degree"));
    QCOMPARE(sf.upper.controlPoints.size(), qsizetype(4));
    QCOMPARE(m.UndoStack().top, top + 1);

    // With a current foil, Shift and Ctrl clicks change nothing.
    Foil foil;
    f.host.SetCurFoil(&foil);
    f.press(m.FoilToClient(0.5, 0.03), Qt::ShiftModifier);
    QCOMPARE(sf.upper.controlPoints.size(), qsizetype(4));
    // The foil is declared after the fixture and destroyed before it, so the host must let go of
    // the pointer here.
    f.host.SetCurFoil(nullptr);
}

// Two windows at once: the foil stored in one is current there only; the other still edits its
// splines with Shift and Ctrl clicks, as it does without a current foil.
void TestAFoil::currentFoilPerWindow()
{
    // Each fixture has its own host, project and module; a current foil shared between them would
    // show up in the second one.
    Fixture a, b;
    a.module.OnStoreSplines();
    QVERIFY(a.host.CurFoil());
    QCOMPARE(a.module.CurFoil(), a.host.CurFoil());
    QVERIFY(!b.host.CurFoil() && !b.module.CurFoil());
    // The counts are taken just before each press: the window without a current foil gains a
    // point, and the one that stored a foil keeps its number.
    const qsizetype points = b.host.project.splineFoil()->upper.controlPoints.size();
    b.press(b.module.FoilToClient(0.5, 0.03), Qt::ShiftModifier);
    QCOMPARE(b.host.project.splineFoil()->upper.controlPoints.size(), points + 1);
    const qsizetype kept = a.host.project.splineFoil()->upper.controlPoints.size();
    a.press(a.module.FoilToClient(0.5, 0.03), Qt::ShiftModifier);
    QCOMPARE(a.host.project.splineFoil()->upper.controlPoints.size(), kept);
}

void TestAFoil::undo_data()
{
    // Each step: 'd' drag point 3 up by 0.01, 'u' undo, 'r' redo. expected: the y of upper
    // point 3, in hundredths above its start, after the steps.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("expected");
    // The adjacent literals join to \"ddduuu\", three steps up and three back to the start.
    QTest::newRow("three drags, three undos") << "dddu" "uu" << 0;
    QTest::newRow("three undos, three redos") << "ddduuurrr" << 3;
    QTest::newRow("a fourth redo does nothing") << "ddduuurrrr" << 3;
    QTest::newRow("undo at the bottom does nothing") << "duuuu" << 0;
    // Three drags reach 3, two undos return to 1 and the new drag gives 2. The two undone states
    // are dropped, so both redos find nothing.
    QTest::newRow("a drag after two undos drops them") << "ddduudrr" << 2;
    // The height runs 1, 2, then 1 after the undo, 2 after the redo, and 1 and 2 again.
    QTest::newRow("undo, redo, undo") << "ddurur" << 2;
}

void TestAFoil::undo()
{
    QFETCH(QString, steps);
    QFETCH(int, expected);
    Fixture f;
    QAFoil &m = f.module;
    // OnSplines puts the starting state at the bottom of the undo stack, which gives the first
    // undo a state to return to.
    m.OnSplines();
    const double y0 = f.upperY(3);
    for (QChar c : steps) {
        // The target is taken from the present height, so drags add up and also continue correctly
        // after undos.
        if (c == 'd') f.drag(3, f.host.project.splineFoil()->upper.controlPoints[3].x, f.upperY(3) + 0.01);
        else if (c == 'u') m.OnUndo();
        else m.OnRedo();
    }
    // A step of 0.01 is 8 pixels. The tolerance of 3e-3 absorbs pixel rounding over several drags
    // and still tells one step from the next.
    QVERIFY2(std::fabs(f.upperY(3) - (y0 + 0.01 * expected)) < 3e-3,
             qPrintable(QString("y = %1, expected %2").arg(f.upperY(3)).arg(y0 + 0.01 * expected)));
}

void TestAFoil::undoKeepsFifty()
{
    Fixture f;
    QAFoil &m = f.module;
    m.OnSplines();
    // After OnSplines one undo restores the same state and a second does nothing.
    const double y0 = f.upperY(3);
    m.OnUndo();
    QCOMPARE(m.UndoStack().position, 0);
    QVERIFY(std::fabs(f.upperY(3) - y0) < 1e-6);
    m.OnUndo();
    QCOMPARE(m.UndoStack().position, 0);

    // A second fixture starts with an empty history, so the count below is not affected by the
    // undos above.
    Fixture g;
    g.module.OnSplines();
    // The heights run from 0.051 to 0.110. That is more drags than the stack holds, so the oldest
    // states must give way.
    for (int k = 0; k < 60; ++k) g.drag(3, 0.289036, 0.05 + 0.001 * (k + 1));
    QCOMPARE(g.module.UndoStack().top, SplineUndoStack::Capacity);
    int steps = 0;
    while (g.module.UndoStack().position > 0) {
        g.module.OnUndo();
        ++steps;
    }
    // Going from the last of fifty entries down to position 0 takes 49 undos, one fewer than there
    // are entries.
    QCOMPARE(steps, 49);
    // The oldest entry left is the state before drag 11: y = 0.05 + 0.010.
    QVERIFY(std::fabs(g.upperY(3) - 0.060) < 2e-3);
}

void TestAFoil::storeSplines_data()
{
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("warning");
    // The two sides share the leading edge point, so the contour has 79 + 79 - 1 = 157 points.
    QTest::newRow("79 + 79") << 79 << 79 << 157 << QString();
    // 151 is the largest count accepted on one side, giving 151 + 79 - 1 = 229 points; 152 is
    // refused. The warning rows put 0 for the points, which the test does not read.
    QTest::newRow("151 upper") << 151 << 79 << 229 << QString();
    QTest::newRow("152 upper") << 152 << 79 << 0 << "Too many output points on upper surface\n Max =151";
    QTest::newRow("152 lower") << 79 << 152 << 0 << "Too many output points on lower surface\n Max =151";
}

void TestAFoil::storeSplines()
{
    QFETCH(int, upper);
    QFETCH(int, lower);
    QFETCH(int, points);
    QFETCH(QString, warning);
    Fixture f;
    SplineFoil &sf = *f.host.project.splineFoil();
    sf.upper.outputCount = upper;
    sf.lower.outputCount = lower;
    // The counts are set directly on the splines, so the output points have to be recomputed
    // before storing.
    sf.upper.ComputeCurve();
    sf.lower.ComputeCurve();
    std::shared_ptr<MessageBoxAnswer> answer;
    // Armed before the store and just for the rows that expect a box, so an unexpected warning is
    // not answered here.
    if (!warning.isEmpty()) answer = answerNextMessageBox(QMessageBox::Ok);
    f.module.OnStoreSplines();
    if (!warning.isEmpty()) {
        QTRY_VERIFY(answer->seen);
        QCOMPARE(answer->title, QString("Warning"));
        QCOMPARE(answer->text, warning);
        // A refusal leaves the project without a new foil.
        QCOMPARE(f.host.project.foils().size(), qsizetype(0));
        return;
    }
    QCOMPARE(f.host.project.foils().size(), qsizetype(1));
    const Foil *foil = f.host.project.foils().first();
    QCOMPARE(foil->n, points);
    QCOMPARE(foil->nb, points);
    // The host replaces an empty or taken name. The project held no foils before, so this result
    // shows that the module hands over the foil unnamed.
    QCOMPARE(foil->name, QString("Stored"));
    QCOMPARE(foil->style, 0);
    QVERIFY(!foil->showPoints);
    QCOMPARE(f.host.CurFoil(), foil);
    // Row 0 is the spline foil and row 1 the stored one. The test does not refill the table, so
    // storing has to do it.
    QCOMPARE(f.module.FoilModel()->rowCount(), 2);
    QCOMPARE(f.module.FoilModel()->index(1, 5).data().toInt(), points);
    f.host.SetCurFoil(nullptr);
}

void TestAFoil::storeCancelledName()
{
    Fixture f;
    f.host.cancelName = true;
    // On a cancelled name the host deletes the foil and returns null, so the module must not touch
    // the foil after the call.
    f.module.OnStoreSplines();
    QCOMPARE(f.host.project.foils().size(), qsizetype(0));
    QCOMPARE(f.host.CurFoil(), static_cast<Foil *>(nullptr));
}

void TestAFoil::symmetricStoresSymmetricContour()
{
    Fixture f;
    SplineFoil &sf = *f.host.project.splineFoil();
    sf.symmetric = true;
    // The flag alone does not change the lower points, so the sides are mirrored before the drag.
    sf.lower.CopySymmetric(sf.upper);
    f.drag(3, 0.3, 0.07);
    f.module.OnStoreSplines();
    const Foil *foil = f.host.project.foils().first();
    const int n = foil->n;
    // The contour runs from the upper trailing edge round the nose to the lower one, so point i
    // faces point n - 1 - i. With 157 points, 0 pairs with 156 and 77 with 79; the leading edge at
    // 78 has no partner and is left out.
    for (int i = 0; i < n / 2; ++i) {
        QVERIFY(std::fabs(foil->x[i] - foil->x[n - 1 - i]) < 1e-12);
        QVERIFY(std::fabs(foil->y[i] + foil->y[n - 1 - i]) < 1e-12);
    }
    f.host.SetCurFoil(nullptr);
}

void TestAFoil::exportSplinesReadsBack()
{
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("splines.dat");
    // The path is returned just when the module asks with the expected caption and filter. Any
    // other request gets an empty name, and opening the file below then fails.
    f.module.SetFileNameAsker([&](bool save, const QString &caption, const QString &, const QString &filter) {
        return save && caption == "Export Splines" && filter == "Text File (*.dat)" ? path : QString();
    });
    f.module.OnExportSplinesToFile();
    QCOMPARE(f.host.lastDirectory, dir.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // One name line, 79 upper points and 78 lower ones, because the shared leading edge is written
    // once.
    QCOMPARE(lines.size(), 1 + 79 + 78);
    QCOMPARE(lines.first(), QString("Spline Foil"));
    // Each number has a place for the sign, filled with a space or a minus, one digit and four
    // decimals, so the columns line up.
    const QRegularExpression form("^ [ -]\\d\\.\\d{4}  [ -]\\d\\.\\d{4}$");
    for (int i = 1; i < lines.size(); ++i) QVERIFY2(form.match(lines[i]).hasMatch(), qPrintable(lines[i]));

    // The file was read to its end above, so it is rewound before the project's own reader parses
    // it.
    file.seek(0);
    QTextStream in(&file);
    QString error;
    std::unique_ptr<Foil> read(ProjectFile::ReadFoilFile(in, error));
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->n, 157);
    const SplineFoil &sf = *f.host.project.splineFoil();
    for (int k = 0; k < 79; ++k) {
        // Output points start at the leading edge, while the file starts at the upper trailing
        // edge: read point 0 is output point 78, and read point 78 is output point 0. Four
        // decimals round by at most 5e-5, inside the tolerance.
        const Vector3d &p = sf.upper.outputPoints[78 - k];
        QVERIFY(std::fabs(read->x[k] - p.x) < 1e-4 && std::fabs(read->y[k] - p.y) < 1e-4);
    }
    // Starts at 1 because the leading edge came with the upper side. Lower point 1 is read point
    // 79 and lower point 78 is read point 156.
    for (int k = 1; k < 79; ++k) {
        const Vector3d &p = sf.lower.outputPoints[k];
        QVERIFY(std::fabs(read->x[78 + k] - p.x) < 1e-4 && std::fabs(read->y[78 + k] - p.y) < 1e-4);
    }
}

void TestAFoil::exportFailureWarns()
{
    Fixture f;
    Foil foil;
    foil.SetBuiltInSymmetricFoil();
    // The slash, the backslash and the control character cannot stay in a proposed file name; each
    // becomes a space, which gives \"A B C .dat\".
    foil.name = "A/B\\C\x01";
    f.host.SetCurFoil(&foil);
    QString proposed;
    // The missing directory makes opening the file fail, and it also shows that the proposal
    // starts in the last directory used.
    f.host.lastDirectory = "/nonexistent-dir-for-tests";
    f.module.SetFileNameAsker([&](bool, const QString &, const QString &start, const QString &) {
        proposed = start;
        return start;
    });
    auto answer = answerNextMessageBox(QMessageBox::Ok);
    f.module.OnExportCurFoil();
    QCOMPARE(proposed, QString("/nonexistent-dir-for-tests/A B C .dat"));
    QTRY_VERIFY(answer->seen);
    QCOMPARE(answer->title, QString("Warning"));

    f.host.SetCurFoil(nullptr);
    auto second = answerNextMessageBox(QMessageBox::Ok);
    f.module.SetFileNameAsker([](bool, const QString &, const QString &, const QString &) {
        return QString("/nonexistent-dir-for-tests/s.dat");
    });
    f.module.OnExportSplinesToFile();
    QTRY_VERIFY(second->seen);
    QCOMPARE(second->title, QString("Warning"));
}

void TestAFoil::settingsOrderAndIni()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plumo.ini");
    {
        Fixture f;
        AFoilDisplay display = f.module.display();
        display.grid[0].unit = 0.1;
        display.grid[3].color = QColor(1, 2, 3);
        f.module.SetDisplay(display);
        f.host.project.splineFoil()->upper.outputCount = 101;
        QSettings settings(path, QSettings::IniFormat);
        f.module.SaveSettings(settings);
    }
    // Read by an independent INI reader. The toolkit's INI writer sorts the keys of a group, so
    // the file holds them in that order whatever order they were written in.
    const QString script = "import configparser,sys\n"
                           "c=configparser.ConfigParser();c.optionxform=str;c.read(sys.argv[1])\n"
                           "s=c['DirectDesign'];print(','.join(s.keys()));"
                           "print(s['XMajUnit'],s['UpperRes'],s['YMinColorBlue'],s['Column_9_hidden'])\n";
    QProcess python;
    // Needs python3 on the search path. The script prints the keys on one line and four chosen
    // values on the next; setting optionxform to str keeps the case of the keys.
    python.start("python3", {"-c", script, path});
    QVERIFY(python.waitForFinished(20000));
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
    QVERIFY2(out.size() >= 2, qPrintable(python.readAllStandardError()));
    QStringList expected = {"XMajGrid", "YMajGrid", "XMinGrid", "YMinGrid", "XMajStyle", "YMajStyle",
                            "XMajWidth", "YMajWidth", "XMinStyle", "YMinStyle", "XMinWidth", "YMinWidth",
                            "XMajUnit", "YMajUnit", "XMinUnit", "YMinUnit"};
    for (QString g : {"XMaj", "YMaj", "XMin", "YMin"})
        for (QString c : {"Red", "Green", "Blue"}) expected << g + "Color" + c;
    expected << "NeutralLine" << "NeutralStyle" << "NeutralWidth" << "NeutralColorRed" << "NeutralColorGreen"
             << "NeutralColorBlue" << "SFStyle" << "SFWidth" << "SFColorRed" << "SFColorGreen" << "SFColorBlue"
             << "SFVisible" << "SFOutPoints" << "SFCenterLine" << "LowerRes" << "UpperRes" << "LECircle" << "Scale"
             << "Legend";
    // Each of the 16 table columns stores a width and a hidden flag.
    for (int c = 0; c < 16; ++c) expected << QString("Column_%1").arg(c);
    for (int c = 0; c < 16; ++c) expected << QString("Column_%1_hidden").arg(c);
    QStringList keys = out[0].split(',');
    keys.sort();
    // Both lists are sorted, so the comparison finds missing or extra keys whatever their order in
    // the file.
    expected.sort();
    QCOMPARE(keys, expected);
    // The values are the unit of grid 0, the upper output count, the blue part of grid 3's colour
    // and the hidden flag of column 9.
    QCOMPARE(out[1], QString("0.1 101 3 true"));

    // A new fixture starts from the defaults, so the changed values can reach it just through the
    // file.
    Fixture g;
    QSettings settings(path, QSettings::IniFormat);
    g.module.LoadSettings(settings);
    QCOMPARE(g.module.display().grid[0].unit, 0.1);
    QCOMPARE(g.module.display().grid[3].color, QColor(1, 2, 3));
    QCOMPARE(g.host.project.splineFoil()->upper.outputCount, 101);
    QVERIFY(g.module.FoilTable()->isColumnHidden(9));
}

void TestAFoil::badSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // With no key written, the group holds the switches alone, and the units have to fall back to
    // usable values.
    QTest::newRow("missing units") << QString() << QVariant();
    QTest::newRow("zero major") << "XMajUnit" << QVariant(0.0);
    QTest::newRow("negative minor") << "YMinUnit" << QVariant(-0.01);
    QTest::newRow("minor above major") << "XMinUnit" << QVariant(0.5);
    QTest::newRow("NaN unit") << "YMajUnit" << QVariant("nan");
    QTest::newRow("UpperRes 0") << "UpperRes" << QVariant(0);
    QTest::newRow("UpperRes 1") << "UpperRes" << QVariant(1);
    QTest::newRow("UpperRes 1000") << "UpperRes" << QVariant(1000);
    QTest::newRow("negative width") << "XMajWidth" << QVariant(-5);
    QTest::newRow("style out of range") << "NeutralStyle" << QVariant(42);
    QTest::newRow("invalid colour") << "SFColorRed" << QVariant(999);
    QTest::newRow("negative column width") << "Column_3" << QVariant(-40);
}

void TestAFoil::badSettings()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    QSettings settings(dir.filePath("bad.ini"), QSettings::IniFormat);
    settings.beginGroup("DirectDesign");
    // The grids are switched on so that painting really walks through them with the loaded units;
    // a hidden grid would not put a bad unit to use.
    for (QString k : {"XMajGrid", "YMajGrid", "XMinGrid", "YMinGrid", "NeutralLine", "Scale", "Legend", "SFVisible",
                      "SFOutPoints"})
        settings.setValue(k, true);
    if (!key.isEmpty()) settings.setValue(key, value);
    settings.endGroup();

    Fixture f;
    f.module.LoadSettings(settings);
    const SplineFoil &sf = *f.host.project.splineFoil();
    QVERIFY(sf.upper.outputCount >= 2 && sf.upper.outputCount <= 151);
    QVERIFY(sf.lower.outputCount >= 2 && sf.lower.outputCount <= 151);
    QVERIFY(sf.color.isValid());
    for (const auto &g : f.module.display().grid) QVERIFY(g.unit > 0.0 && g.width >= 1);
    // Grids 0 and 2 are the X major and minor, 1 and 3 the Y ones; units are judged in pairs
    // because a minor unit depends on its major.
    QVERIFY(DesignLimits::GridUnitsUsable(f.module.display().grid[0].unit, f.module.display().grid[2].unit));
    QVERIFY(DesignLimits::GridUnitsUsable(f.module.display().grid[1].unit, f.module.display().grid[3].unit));
    QElapsedTimer clock;
    clock.start();
    f.paint();
    // A unit that is far too small would show as a very large number of lines and a slow paint,
    // hence the time limit.
    QVERIFY(clock.elapsed() < 5000);
    // Out-of-range counts go to the nearest limit: 0 and 1 become 2, and 1000 becomes 151.
    if (key == "UpperRes") QCOMPARE(sf.upper.outputCount, value.toInt() < 2 ? 2 : 151);
}

void TestAFoil::backgroundImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shown");
    QImage good(40, 20, QImage::Format_RGB32);
    good.fill(QColor(250, 0, 250));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    good.save(&buffer, "PNG");
    QTest::newRow("png") << png << true;
    QTest::newRow("empty") << QByteArray() << false;
    // The first 60 bytes keep the PNG signature and image header, 33 bytes together, so the data
    // is recognised as PNG and fails later, in what follows.
    QTest::newRow("corrupt") << png.left(60) + QByteArray(200, 'x') << false;
    // A PNG header announcing 20000 x 20000 pixels: above the reader's allocation limit.
    QByteArray huge = png;
    // Width and height as big-endian 32-bit numbers: 0x4e20 is 20000.
    const char dims[8] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20};
    // The width begins at byte 16, after the 8-byte signature and the length and type of the first
    // chunk, 4 bytes each; the height follows it.
    huge.replace(16, 8, QByteArray(dims, 8));
    QTest::newRow("20000 x 20000") << huge << false;
}

void TestAFoil::backgroundImage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath("image.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Fixture f;
    f.module.SetFileNameAsker([&](bool save, const QString &caption, const QString &, const QString &filter) {
        return !save && caption == "Open Image File" && filter == "Image files (*.png *.jpg *.bmp)" ? path
                                                                                                   : QString();
    });
    f.module.OnLoadBackImage();
    QCOMPARE(f.module.BackImageShown(), shown);
    // Painted for the rejected files too, since a failed load must leave a view that can still be
    // drawn.
    const QImage image = f.paint();
    if (shown) {
        // Centred on the view, at the image's own size at the reference scale.
        QCOMPARE(image.pixel(474, 299), QColor(250, 0, 250).rgb());
        // The image is 40 pixels wide, so it reaches about 20 from the centre and 25 is outside
        // it.
        QVERIFY(image.pixel(474 + 25, 299) != QColor(250, 0, 250).rgb());
    }
    // Runs also when no image was loaded, so clearing must accept an empty background.
    f.module.OnClearBackImage();
    QVERIFY(!f.module.BackImageShown());
}

void TestAFoil::tableRows()
{
    Fixture f;
    auto *flapped = new Foil;
    flapped->SetBuiltInSymmetricFoil();
    flapped->name = "Flapped";
    flapped->SetTEFlapData(true, 80.0, 50.0, 5.0);
    auto *plain = new Foil;
    plain->SetBuiltInSymmetricFoil();
    plain->name = "Plain";
    f.host.project.AddFoil(flapped);
    f.host.project.AddFoil(plain);
    // The foils went straight into the project, so the table is refilled by hand before its rows
    // are read.
    f.module.FillFoilTable();
    QStandardItemModel &m = *f.module.FoilModel();
    QCOMPARE(m.index(0, 0).data().toString(), QString("Spline foil"));
    // Foils are listed by name below the spline foil, so \"Flapped\" is row 1 and \"Plain\" row 2.
    // Column 6 shows the flap angle, and column 7 the hinge position as a fraction of the chord,
    // 80 percent being 0.8.
    QCOMPARE(m.index(1, 6).data().toDouble(), 5.0);
    QCOMPARE(m.index(1, 7).data().toDouble(), 0.8);
    // Refilled for other foils, a row shows only its own foil's flap cells.
    f.host.project.RenameFoil(flapped, "Zeta", false);
    f.module.FillFoilTable();
    QVERIFY(!m.index(1, 6).data().isValid());
    QCOMPARE(m.index(2, 6).data().toDouble(), 5.0);

    // Toggling "Show" of a foil row makes it current and marks the project unsaved; row 0
    // hides the spline foil and clears the current foil.
    m.setData(m.index(2, 12), Qt::Unchecked, Qt::CheckStateRole);
    f.module.ToggleFoilDisplayFlag(m.index(2, 12));
    QCOMPARE(f.host.CurFoil(), flapped);
    QVERIFY(!flapped->visible);
    QVERIFY(!f.host.saved);
    // Set back to saved, so the check after toggling row 0 shows that hiding the spline foil does
    // not mark the project unsaved.
    f.host.saved = true;
    f.module.ToggleFoilDisplayFlag(m.index(0, 12));
    QCOMPARE(f.host.CurFoil(), static_cast<Foil *>(nullptr));
    QVERIFY(!f.host.project.splineFoil()->visible);
    QVERIFY(f.host.saved);

    // Normalising marks the project unsaved and refills the table.
    for (int i = 0; i < plain->n; ++i) plain->x[i] *= 2.0, plain->y[i] *= 2.0;
    plain->InitGeometry();
    f.host.SetCurFoil(plain);
    f.module.OnAFoilNormalizeFoil();
    QVERIFY(!f.host.saved);
    // \"Plain\" is in row 1 since the rename, and its thickness cell must show the value after
    // normalising.
    QVERIFY(std::fabs(m.index(1, 1).data().toDouble() - plain->maxThickness) < 1e-12);
    f.host.SetCurFoil(nullptr);
}

// Supplies a main function with a QApplication, which the widgets need. The class is declared in a
// source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestAFoil)
#include "test_afoil.moc"
