/*
 * Checks the arithmetic behind the 3D views without drawing anything. The first half covers the
 * square viewport laid over a window, the part of it that is visible, and the conversion between
 * pixels and view coordinates that rests on both. The second half covers free functions for sphere
 * facets, triangle normals and the projection of a point. Tests with a _data partner run once per
 * row of their table.
 */
#include "view3d/ThreeDWidget.h"
#include "view3d/gl/GLGeometry.h"

#include <QtTest>

#include <cmath>

class TestViewGeometry : public QObject
{
    Q_OBJECT
private slots:
    void squareViewport_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QRect>("viewport");
        QTest::addColumn<QRectF>("view"); // left, top, right, bottom as x, y, width, height
        // The square has the longer side, 400, and is centred on the window: (200 - 400) / 2 =
        // -100. The visible part of the height is 200 / 400, so y runs from 0.5 down to -0.5.
        QTest::newRow("wide") << 400 << 200 << QRect(0, -100, 400, 400) << QRectF(-1, 0.5, 1, -0.5);
        QTest::newRow("tall") << 200 << 400 << QRect(-100, 0, 400, 400) << QRectF(-0.5, 1, 0.5, -1);
        QTest::newRow("square") << 300 << 300 << QRect(0, 0, 300, 300) << QRectF(-1, 1, 1, -1);
        // Odd differences truncate toward zero.
        QTest::newRow("odd") << 401 << 200 << QRect(0, -100, 401, 401) << QRectF(-1, 200.0 / 401, 1, -200.0 / 401);
    }
    void squareViewport()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QRect, viewport);
        QFETCH(QRectF, view);
        QCOMPARE(ThreeDWidget::squareViewport(w, h), viewport);
        const ThreeDWidget::ViewRect r = ThreeDWidget::viewRect(w, h);
        QCOMPARE(r.left, view.x());
        QCOMPARE(r.top, view.y());
        // The QRectF only carries four numbers, so width() is the right edge here and height()
        // below is the bottom edge.
        QCOMPARE(r.right, view.width());
        QCOMPARE(r.bottom, view.height());
    }

    void clientRoundTrip_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("wide") << 1280 << 800;
        QTest::newRow("tall") << 600 << 1100;
        QTest::newRow("square") << 512 << 512;
        QTest::newRow("odd") << 333 << 777;
    }
    void clientRoundTrip()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        ThreeDWidget view;
        // The conversions read both the client rectangle and the view rectangle. The widget is
        // never shown, so the test fills them in itself, for the same w and h.
        view.rCltRect = QRect(0, 0, w, h);
        view.GLViewRect = ThreeDWidget::viewRect(w, h);
        Vector3d centre(0, 0, 7);
        view.ClientToGL(QPoint(w / 2, h / 2), centre);
        // Halving an odd size lands half a pixel off the middle. For 333 x 777 a pixel is 2 / 777
        // units wide, so the error may reach 1 / 777.
        QVERIFY(std::fabs(centre.x) <= 1.0 / std::max(w, h) && std::fabs(centre.y) <= 1.0 / std::max(w, h));
        QCOMPARE(centre.z, 7.0); // z is left alone
        for (int x = 0; x < w; x += 37)
            for (int y = 0; y < h; y += 41) {
                Vector3d p;
                view.ClientToGL(QPoint(x, y), p);
                const QPoint back = view.GLToClient(p.x, p.y);
                // The way back ends in whole pixels, so a difference of one pixel in either
                // direction is accepted.
                QVERIFY2(std::abs(back.x() - x) <= 1 && std::abs(back.y() - y) <= 1,
                         qPrintable(QString("(%1, %2) came back as (%3, %4)").arg(x).arg(y).arg(back.x()).arg(back.y())));
            }
        // In a wide window the left edge is x = -1.
        if (w > h) {
            // In a tall window the left edge lies at -w / h instead, for example -0.5 for 200 x
            // 400, so the check is limited to wide ones.
            Vector3d edge;
            view.ClientToGL(QPoint(0, h / 2), edge);
            QCOMPARE(edge.x, -1.0);
        }
    }

    void sphereFacets_data()
    {
        QTest::addColumn<int>("nLong");
        QTest::addColumn<int>("nLat");
        QTest::addColumn<double>("radius");
        QTest::newRow("18 x 18") << 18 << 18 << 0.03;
        QTest::newRow("7 x 5") << 7 << 5 << 2.5;
    }
    void sphereFacets()
    {
        QFETCH(int, nLong);
        QFETCH(int, nLat);
        QFETCH(double, radius);
        const std::vector<SphereFacet> facets = SphereFacets(radius, nLong, nLat);
        // Two triangles per grid cell, including the cells at the poles: 7 x 5 gives 70.
        QCOMPARE(int(facets.size()), 2 * nLong * nLat);
        for (const SphereFacet &f : facets) {
            for (const Vector3d &p : f.corners) QVERIFY(std::fabs(p.VAbs() - radius) < 1e-12);
            // Facets that are not degenerate at the poles face outwards.
            const Vector3d centre = (f.corners[0] + f.corners[1] + f.corners[2]) / 3.0;
            // The sphere is centred on the origin, so a normal faces outwards when its dot product
            // with the facet's centre is positive. Facets without a unit normal are passed over.
            if (std::fabs(f.normal.VAbs() - 1.0) < 1e-9) QVERIFY(f.normal.dot(centre) > 0.0);
        }
    }

    void normalVector()
    {
        // The corner order sets the sign: these run counterclockwise seen from +z, and swapping
        // two of them would turn the normal to -z.
        const Vector3d n = NormalVector(Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(1, 1, 0));
        QVERIFY((n - Vector3d(0, 0, 1)).VAbs() < 1e-15);
        // A vanishing cross product comes back times 1e8, not as a unit vector.
        const Vector3d t = NormalVector(Vector3d(0, 0, 0), Vector3d(1e-5, 0, 0), Vector3d(0, 1e-5, 0));
        // The two edges of 1e-5 have a cross product of 1e-10, which becomes 0.01. Code that uses
        // the result cannot count on unit length for tiny triangles.
        QVERIFY(std::fabs(t.z - 1e-10 * 1e8) < 1e-15);
    }

    void projectPoint()
    {
        // Identity model-view, the views' orthographic projection, a square 400 px viewport at -100.
        const double mv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const double pr[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.01, 0, 0, 0, 0, 1};
        const int vp[4] = {0, -100, 400, 400};
        double x, y, z;
        QVERIFY(ProjectPoint(Vector3d(0.5, 0.25, 0), mv, pr, vp, x, y, z));
        // Each coordinate goes from -1..1 to the viewport: x = (0.5 + 1) / 2 * 400 = 300, y =
        // (0.25 + 1) / 2 * 400 - 100 = 150, and depth 0 becomes 0.5.
        QCOMPARE(x, 300.0);
        QCOMPARE(y, 150.0);
        QCOMPARE(z, 0.5);
        const double flat[16] = {0};
        // An all-zero projection gives a w of 0, which cannot be divided by, so the function
        // reports failure instead of a position.
        QVERIFY(!ProjectPoint(Vector3d(1, 1, 1), mv, flat, vp, x, y, z));
    }
};

QTEST_MAIN(TestViewGeometry)
#include "test_viewgeometry.moc"
