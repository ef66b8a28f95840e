// The 3-D view in a real OpenGL context (Xvfb, Mesa): viewport, dispatch, and probe pixels of
// grabFramebuffer() for scenes drawn from the lists.
#include "view3d/ThreeDWidget.h"

#include "Fixtures.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QtTest>

#include <cmath>

namespace {

// The float colour times 255: 0.1 gives 25.5, rounded to 26, then 0.0784 gives 20 and 0.1569 gives
// 40.
const QColor Clear(26, 20, 40); // (0.1, 0.0784, 0.1569)

bool isBackground(QRgb p)
{
    return std::abs(qRed(p) - Clear.red()) <= 2 && std::abs(qGreen(p) - Clear.green()) <= 2
           && std::abs(qBlue(p) - Clear.blue()) <= 2;
}

// First and last pixels of a row (or column) that are not background; -1 when none.
QPair<int, int> extent(const QImage &img, int index, bool row)
{
    // Scans the whole line without stopping at gaps, so background pixels between the two ends do
    // not shorten the result.
    const int n = row ? img.width() : img.height();
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        const QRgb p = row ? img.pixel(i, index) : img.pixel(index, i);
        if (!isBackground(p)) {
            if (first < 0) first = i;
            last = i;
        }
    }
    return {first, last};
}

void save(const QImage &img, const QString &name)
{
    // Pictures are written only when this variable names a directory. Otherwise the call does
    // nothing, and no check depends on the files.
    const QByteArray dir = qgetenv("PLUMO_VIEW3D_SHOTS");
    if (!dir.isEmpty()) img.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

// Shows a view and waits until it is exposed, so that the test can grab it at once. The view keeps
// a pointer to the owner, so the tests declare the owner first and it is destroyed last.
struct Window
{
    ThreeDWidget view;
    explicit Window(ThreeDOwner *owner, int kind, int w, int h)
    {
        // The owner is set before the first show, so it also receives the first initialisation and
        // resize, which some cases count.
        view.setOwner(owner, kind);
        view.resize(w, h);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
};

} // namespace

class TestGLView : public QObject
{
    Q_OBJECT
private slots:
    void viewportAndViewRect_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QRect>("viewport");
        // The viewport is a square with the longer side of the window, centred on it: (200 - 400)
        // / 2 = -100. This keeps the scene undistorted and cuts it at the shorter side.
        QTest::newRow("400 x 200") << 400 << 200 << QRect(0, -100, 400, 400);
        QTest::newRow("200 x 400") << 200 << 400 << QRect(-100, 0, 400, 400);
    }
    void viewportAndViewRect()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QRect, viewport);
        RecordingOwner owner;
        QRect seen;
        // The viewport is read inside the draw callback, while the view is painting and its
        // context is current.
        owner.draw = [&seen](ThreeDWidget *v) {
            GLint vp[4];
            v->gl()->glGetIntegerv(GL_VIEWPORT, vp);
            seen = QRect(vp[0], vp[1], vp[2], vp[3]);
        };
        Window win(&owner, ThreeDOwner::Module, w, h);
        win.view.grabFramebuffer();
        QCOMPARE(seen, viewport);
        QCOMPARE(win.view.rCltRect.size(), QSize(w, h));
        QVERIFY(owner.inits >= 1 && owner.resizes >= 1);
        const ThreeDWidget::ViewRect r = win.view.GLViewRect;
        // One view unit is half the longer side, so the visible width is 2.0 for 400 x 200 and 2.0
        // * 0.5 = 1.0 for 200 x 400.
        QCOMPARE(r.right - r.left, 2.0 * std::min(1.0, double(w) / h));
    }

    void clearColour()
    {
        RecordingOwner owner;
        Window win(&owner, ThreeDOwner::WingEditor, 120, 80);
        const QImage img = win.view.grabFramebuffer();
        const QColor c = img.pixelColor(5, 5);
        QVERIFY2(std::abs(c.red() - 26) <= 1 && std::abs(c.green() - 20) <= 1 && std::abs(c.blue() - 40) <= 1,
                 qPrintable(QString("%1 %2 %3").arg(c.red()).arg(c.green()).arg(c.blue())));
    }

    void dispatch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("reaches");
        QTest::addColumn<bool>("menu");
        QTest::newRow("module") << 0 << true << true;
        QTest::newRow("body editor") << 1 << true << true;
        // The wing editor receives mouse, key and wheel input but no context menu.
        QTest::newRow("wing editor") << 2 << true << false;
        // A kind outside 0 to 2 must reach no owner function for input, menus or drawing.
        QTest::newRow("unknown 3") << 3 << false << false;
        QTest::newRow("unknown -1") << -1 << false << false;
    }
    void dispatch()
    {
        QFETCH(int, kind);
        QFETCH(bool, reaches);
        QFETCH(bool, menu);
        RecordingOwner owner;
        Window win(&owner, kind, 200, 150);
        QWidget &w = win.view;
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseMove(&w, QPoint(60, 55));
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(60, 55));
        QTest::keyClick(&w, Qt::Key_R);
        // An angle delta of 120 is one notch of an ordinary wheel.
        QWheelEvent wheel(QPointF(20, 20), w.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the counters can be read without
        // running the event loop.
        QApplication::sendEvent(&w, &wheel);
        QContextMenuEvent ctx(QContextMenuEvent::Mouse, QPoint(10, 10), w.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&w, &ctx);
        // Showing the window may already have painted, so the grab is judged by the increase and
        // not by the total.
        const int draws = owner.draws;
        win.view.grabFramebuffer();
        if (reaches) {
            QVERIFY(owner.inputs >= 6); // press, move, release, key press and release, wheel
            // The context menu event came after the wheel, yet the wheel is still the last input:
            // menus are counted apart.
            QCOMPARE(owner.lastInput, QEvent::Wheel);
            QVERIFY(owner.draws > draws);
        } else {
            QCOMPARE(owner.inputs, 0);
            QCOMPARE(owner.draws, 0);
        }
        QCOMPARE(owner.menus, menu ? 1 : 0);
    }

    void topViewOfRectangularWing_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("1280 x 800") << 1280 << 800;
        QTest::newRow("800 x 1280") << 800 << 1280;
        QTest::newRow("1000 x 1000") << 1000 << 1000;
    }
    // Measures a wing of known size in pixels, seen from above, to tie model scale, view units and
    // viewport together. The tall window is too narrow for the span and takes the other branch.
    void topViewOfRectangularWing()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        const double span = 2.0, chord = 0.4;
        auto wing = RectangularWing(span, chord);
        wing->color = QColor(220, 140, 60);
        SceneOwner owner;
        owner.wings = {wing.get()};
        // Makes the span 1.5 view units wide whatever its model length, which is 0.75 of the
        // longer window side.
        owner.scale = 1.5 / span;
        // Brings the middle of the chord to the centre of the window, since the probe row and
        // column run near it.
        owner.centre.Set(chord / 2.0, 0.0, 0.0);
        const double h2 = std::sqrt(2.0) / 2.0;
        // A quarter turn about z: the span runs across the window and the chord runs down it.
        owner.arcBall.SetQuat(h2, 0, 0, -h2);
        Window win(&owner, ThreeDOwner::Module, w, h);
        const QImage img = win.view.grabFramebuffer();
        save(img, QString("top_%1x%2").arg(w).arg(h));
        QCOMPARE(img.size(), QSize(w, h));
        QCOMPARE(owner.glErrors, 0);

        const int m = std::max(w, h);
        const auto across = extent(img, h / 2, true);
        const auto down = extent(img, w / 2 + 7, false);
        // For 1280 x 800 this gives a span of 960 px and a chord of 0.75 * 1280 * 0.4 / 2 = 192
        // px. Both depend on the longer side only.
        const double spanPx = 0.75 * m, chordPx = 0.75 * m * chord / span;
        const int chordSeen = down.second - down.first + 1;
        QVERIFY2(std::fabs(chordSeen - chordPx) <= 2.0, qPrintable(QString("chord %1 px, expected %2").arg(chordSeen).arg(chordPx)));
        // At 800 x 1280 the span would be 960 px in an 800 px window, so only its cut ends can be
        // checked.
        if (spanPx < w - 4) {
            const int spanSeen = across.second - across.first + 1;
            QVERIFY2(std::fabs(spanSeen - spanPx) <= 2.0, qPrintable(QString("span %1 px, expected %2").arg(spanSeen).arg(spanPx)));
            // The chord may be off by 2 px, and span / chord = 5 multiplies that error, so 10 px
            // are allowed here.
            QVERIFY(std::fabs(spanSeen - chordSeen * span / chord) <= 2.0 * span / chord);
            // Mirror-symmetric about the window's centre line.
            const double left = w / 2.0 - across.first, right = across.second + 1 - w / 2.0;
            QVERIFY2(std::fabs(left - right) <= 1.0, qPrintable(QString("%1 | %2").arg(left).arg(right)));
        } else {
            QCOMPARE(across.first, 0); // wider than the window: cut at both sides
            QCOMPARE(across.second, w - 1);
        }
        // Lit skins: the centre of the wing is neither background nor the outline colour.
        const QColor skin = img.pixelColor(w / 2 + 37, h / 2);
        QVERIFY(!isBackground(skin.rgb()) && skin != W3dPrefsDlg::Outline.color);
    }

    void outlineStipple()
    {
        auto wing = RectangularWing(2.0, 0.4);
        SceneOwner owner;
        owner.wings = {wing.get()};
        owner.scale = 0.75;
        owner.centre.Set(0.2, 0.0, 0.0);
        // Without the skins only lines remain, so the red pixels can be counted as outline.
        owner.showSurfaces = false;
        owner.wingStyle.outline = {2, 1, QColor(255, 0, 0)};
        const double h2 = std::sqrt(2.0) / 2.0;
        owner.arcBall.SetQuat(h2, 0, 0, -h2);
        Window win(&owner, ThreeDOwner::Module, 800, 600);
        const QImage img = win.view.grabFramebuffer();
        save(img, "outline_style2");
        auto red = [&](int x, int y) { return qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 60; };
        // The leading edge is the row with the most red pixels in the left half's middle.
        const int x0 = 400 - 250, x1 = 400 - 40;
        int bestRow = -1, bestCount = 0;
        for (int y = 0; y < 600; ++y) {
            int n = 0;
            for (int x = x0; x < x1; ++x) n += red(x, y);
            // The strict comparison keeps the topmost row when several have the same count.
            if (n > bestCount) bestCount = n, bestRow = y;
        }
        QVERIFY(bestRow >= 0);
        // Equal on and off lengths light half of the 210 columns, so about 105.
        QVERIFY2(std::abs(bestCount - (x1 - x0) / 2) <= 2, qPrintable(QString("%1 of %2 on").arg(bestCount).arg(x1 - x0)));
        // 2 on, 2 off, away from where the run starts.
        QVector<int> runs;
        bool on = red(x0, bestRow);
        int length = 0;
        for (int x = x0; x < x1; ++x) {
            if (red(x, bestRow) == on) {
                ++length;
            } else {
                // A run is stored only when the colour changes, so the last one, cut off at x1, is
                // never stored.
                runs << length;
                on = !on;
                length = 1;
            }
        }
        QVERIFY(runs.size() > 20);
        // Starts at 1 because the first run may have begun left of x0 and look too short.
        for (int i = 1; i < runs.size(); ++i) QVERIFY2(runs[i] == 2, qPrintable(QString("run %1 is %2").arg(i).arg(runs[i])));
    }

    void isoPlaneWithBodyAndMesh()
    {
        auto wing = RectangularWing(1.6, 0.22);
        wing->color = QColor(90, 150, 230);
        // Flapped sections: the outline draws the hinge lines.
        Foil *foil = &FixtureFoil();
        foil->teFlap = true;
        foil->teXHinge = 75.0;
        // Clears the flap flag when the function is left, also when a failed check returns early.
        struct Restore
        {
            Foil *f;
            ~Restore() { f->teFlap = false; }
        } restore{foil};
        auto fin = RectangularWing(0.5, 0.15);
        fin->color = QColor(230, 160, 70);
        // The fixture fin: rotate the wing's surfaces into the vertical plane behind the wing.
        fin->isFin = true;
        for (int s = 0; s < fin->surfaceCount; ++s) {
            // Turns each surface about the x axis so that its span stands upright. The move that
            // follows shifts it 0.75 along x, behind the wing.
            fin->surfaces[s].RotateX(Vector3d(), -90.0);
            fin->surfaces[s].Translate(0.75, 0.0, 0.0);
            // The side points are computed again because the surfaces have just been turned and
            // moved.
            fin->surfaces[s].ComputeSidePoints(nullptr, 0, 0);
        }
        Body body;
        MakeEllipseBody(body, 9, 11, 1.0);
        body.splineSurface.frames.first()->SetXPosition(0.0);
        body.Scale(1.0, 3.0, 2.0, false, 0);
        body.TranslateVector(Vector3d(-0.25, 0, 0), false, 0);
        body.bodyType = Body::NURBS;
        body.color = QColor(200, 228, 216);
        WingMesh mesh(*wing);
        SceneOwner owner;
        owner.wings = {wing.get(), fin.get()};
        owner.body = &body;
        owner.mesh = &mesh;
        owner.showMesh = false;
        // Fits the span of 1.6 to 1.5 view units, so 750 px before the turn. No quaternion is set,
        // so the default isometric view applies.
        owner.scale = 1.5 / 1.6;
        owner.centre.Set(0.25, 0.0, 0.0);
        Window win(&owner, ThreeDOwner::Module, 1000, 700);
        QImage img = win.view.grabFramebuffer();
        save(img, "iso_plane");
        QCOMPARE(owner.glErrors, 0);
        // Something is drawn round the centre, and the corners stay clear.
        QVERIFY(!isBackground(img.pixel(500, 350)) || !isBackground(img.pixel(520, 360)));
        QVERIFY(isBackground(img.pixel(3, 3)) && isBackground(img.pixel(996, 696)));

        // Close on the right root, with flap hinges.
        owner.scale *= 3.0;
        owner.centre.Set(0.3, 0.25, 0.0);
        // Marks the lists for rebuilding, so the close-up does not reuse those made at the old
        // scale.
        owner.stale.setAll();
        win.view.update();
        img = win.view.grabFramebuffer();
        save(img, "iso_root");
        owner.scale /= 3.0;
        owner.centre.Set(0.25, 0.0, 0.0);

        // The third picture swaps skins and body for the mesh and its vortices. It is checked only
        // for GL errors, like the close-up, whose errors are covered by the same final count.
        owner.showSurfaces = false;
        owner.showBody = false;
        owner.showMesh = true;
        owner.showVortices = true;
        win.view.update();
        img = win.view.grabFramebuffer();
        save(img, "iso_mesh");
        QCOMPARE(owner.glErrors, 0);
    }

    void textsFollowTheProjection()
    {
        // A label at a model point lands where the point projects, in the current GL colour,
        // over the scene; the axes write theirs the same way.
        RecordingOwner owner;
        owner.draw = [](ThreeDWidget *v) {
            // The colour is set before the text because the label takes the current GL colour and
            // gets none of its own.
            v->gl()->glColor3d(1.0, 0.0, 0.0);
            QFont font;
            font.setPixelSize(24);
            v->renderText(0.5, 0.0, 0.0, "M", font);
            v->GLDrawAxes(1.0, QColor(0, 255, 0), 0, 1);
        };
        Window win(&owner, ThreeDOwner::Module, 400, 200);
        const QImage img = win.view.grabFramebuffer();
        save(img, "texts");
        // (0.5, 0) is 100 px right of the centre: the viewport is 400 px square.
        int red = 0;
        // The text starts at x = 200 + 0.5 * 200 = 300 with its baseline near the centre row 100,
        // so a 24 px letter falls in this box.
        for (int x = 300; x < 330; ++x)
            for (int y = 70; y < 105; ++y) red += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80;
        QVERIFY2(red > 20, qPrintable(QString("%1 red pixels").arg(red)));
        int leftOfCentre = 0;
        // The same rows left of the centre must hold no red, which rules out a label drawn in the
        // wrong place or mirrored.
        for (int x = 150; x < 190; ++x)
            for (int y = 70; y < 105; ++y) leftOfCentre += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80;
        QCOMPARE(leftOfCentre, 0);
        // The X axis, green, along the centre row; its label in green at x = 0.6.
        QVERIFY(qGreen(img.pixel(250, 100)) > 200 || qGreen(img.pixel(250, 99)) > 200);
    }

    void badInputLeavesNoGLError()
    {
        // NaN nodes, no panels, bodies of two frames or one point: lists build without a GL error.
        auto wing = RectangularWing(1.0, 0.2);
        WingMesh mesh(*wing);
        mesh.nodes[3] = Vector3d(std::nan(""), 0, 0);
        Body thin;
        MakeEllipseBody(thin, 2, 1, 1.0);
        SceneOwner owner;
        owner.wings = {wing.get()};
        owner.body = &thin;
        owner.mesh = &mesh;
        // Turns on the mesh, vortices and normals together, so the NaN node passes through all
        // three.
        owner.showMesh = owner.showVortices = owner.showNormals = true;
        Window win(&owner, ThreeDOwner::Module, 300, 200);
        win.view.grabFramebuffer();
        QCOMPARE(owner.glErrors, 0);
        // Zero panels are tried in the same view. The lists must be marked stale, or the ones
        // already built would be drawn again.
        owner.meshPanels = 0;
        owner.stale.setAll();
        win.view.update();
        win.view.grabFramebuffer();
        QCOMPARE(owner.glErrors, 0);
    }

    void newContextMarksListsStale()
    {
        auto wing = RectangularWing(1.0, 0.2);
        SceneOwner owner;
        owner.wings = {wing.get()};
        // Two separate top-level windows are needed, because moving the view within one window
        // would not force a new context.
        QWidget first, second;
        first.resize(200, 200);
        second.resize(200, 200);
        auto *view = new ThreeDWidget(&first);
        view->setOwner(&owner);
        view->resize(200, 200);
        first.show();
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        view->grabFramebuffer();
        // The baseline after the first grab. A view that kept its old lists would not raise it
        // after the move.
        const int builds = owner.builds;
        QVERIFY(builds >= 1);
        // Moved into another window, the view gets a new context without the lists.
        view->setParent(&second);
        // Changing the parent hides a widget, so it has to be shown again before it can be
        // grabbed.
        view->show();
        QTRY_VERIFY(view->isVisible());
        view->grabFramebuffer();
        QVERIFY(owner.builds > builds);
        QCOMPARE(owner.glErrors, 0);
    }
};

QTEST_MAIN(TestGLView)
#include "test_gl_view.moc"
