// Trailing-edge flap of the solver's buffer foil.
#include "xfoil/XFoil.h"
#include "foil/Foil.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Returns null when the generated buffer foil cannot be prepared, so callers check the pointer
// before using it.
std::unique_ptr<XFoil> preparedNaca(int digits)
{
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(digits, 100);
    if (!xf->PrepareBufferFoil())
        return nullptr;
    return xf;
}

// Each product is negative when the two ends of one segment lie on opposite sides of the other's
// line, and both must hold. For (0,0)-(2,2) against (0,2)-(2,0), o1 = 4 and o2 = -4, then o3 = -4
// and o4 = 4, so they cross. Segments that merely touch give a product of 0 and do not count.
bool segmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
    const double o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
    return o1 * o2 < 0.0 && o3 * o4 < 0.0;
}

// Number of crossings between non-adjacent segments of the open contour.
int selfCrossings(const XFoil &xf)
{
    int crossings = 0;
    // The inner loop starts two segments on, because neighbours share a point. The gap between the
    // last and first points is not treated as a segment.
    const int n = xf.bufferCount;
    for (int i = 1; i < n; ++i)
        for (int j = i + 2; j < n; ++j)
            if (segmentsCross(xf.xBuffer[i], xf.yBuffer[i], xf.xBuffer[i + 1], xf.yBuffer[i + 1], xf.xBuffer[j],
                              xf.yBuffer[j], xf.xBuffer[j + 1], xf.yBuffer[j + 1]))
                ++crossings;
    return crossings;
}

// Shifts the 1-based buffer to the 0-based arrays of Foil and fills the base contour (xb, yb) and
// the current one (x, y) with the same points. The counts and coordinates must be in place before
// InitGeometry runs.
void fillFoil(Foil &foil, const XFoil &src)
{
    foil.nb = foil.n = src.bufferCount;
    for (int i = 0; i < src.bufferCount; ++i) {
        foil.xb[i] = foil.x[i] = src.xBuffer[i + 1];
        foil.yb[i] = foil.y[i] = src.yBuffer[i + 1];
    }
    foil.InitGeometry();
}

} // namespace

// The first tests drive Flap directly on a solver buffer, setting the hinge and angle as members
// beforehand; the last one goes through FlapDriver, which takes them from a Foil.
class TestModifyFlap : public QObject
{
    Q_OBJECT

private slots:
    void tinyAngleChangesNothing();
    void flapTurnsOnlyTheAftPart_data();
    void flapTurnsOnlyTheAftPart();
    void hingeOffTheContourIsRefused_data();
    void hingeOffTheContourIsRefused();
    void driverStartsFromTheBaseContour();
};

void TestModifyFlap::tinyAngleChangesNothing()
{
    auto xf = preparedNaca(12);
    QVERIFY(xf);
    // Copies the full array including unused slots, so a write beyond the current points is caught
    // as well.
    const std::vector<double> y0(xf->yBuffer, xf->yBuffer + XFoil::IBX);
    xf->xHingeBuffer = 0.75;
    xf->yHingeBuffer = 0.5;
    xf->flapAngle = 0.05; // below 0.001 rad
    xf->Flap();
    QCOMPARE(std::vector<double>(xf->yBuffer, xf->yBuffer + XFoil::IBX), y0);
    QVERIFY(!xf->bufferFlap);
}

void TestModifyFlap::flapTurnsOnlyTheAftPart_data()
{
    QTest::addColumn<int>("naca");
    QTest::addColumn<double>("angle");
    // The hinge height is relative to the local section: 0.5 is halfway between the surfaces, 1.2
    // lies above the upper one and -0.3 below the lower one. A hinge outside the section makes one
    // side open up and the other fold together.
    QTest::addColumn<double>("hingeY");
    QTest::newRow("0012 down 10") << 12 << 10.0 << 0.5;
    QTest::newRow("2412 up 10") << 2412 << -10.0 << 0.5;
    QTest::newRow("2412 down 25, low hinge") << 2412 << 25.0 << 0.1;
    QTest::newRow("2412 down 10, hinge above") << 2412 << 10.0 << 1.2;
    QTest::newRow("2412 up 8, hinge below") << 2412 << -8.0 << -0.3;
}

void TestModifyFlap::flapTurnsOnlyTheAftPart()
{
    QFETCH(int, naca);
    QFETCH(double, angle);
    QFETCH(double, hingeY);
    auto xf = preparedNaca(naca);
    QVERIFY(xf);
    const int n0 = xf->bufferCount;
    const std::vector<double> x0(xf->xBuffer + 1, xf->xBuffer + n0 + 1), y0(xf->yBuffer + 1, xf->yBuffer + n0 + 1);
    const double teY = 0.5 * (y0.front() + y0.back());

    xf->xHingeBuffer = 0.75;
    xf->yHingeBuffer = hingeY;
    xf->flapAngle = angle;
    xf->Flap();
    QVERIFY(xf->bufferFlap);
    // Must be read after Flap: the height went in as a relative value and is used from here on as
    // a y coordinate.
    const double yh = xf->yHingeBuffer;
    QVERIFY(std::isfinite(yh));

    // The fixed part keeps its points, in order.
    int kept = 0;
    for (int i = 1; i <= xf->bufferCount; ++i)
        for (int k = 0; k < n0; ++k)
            if (x0[k] < 0.7 && xf->xBuffer[i] == x0[k] && xf->yBuffer[i] == y0[k])
                ++kept;
    // The limit of 0.7 stays clear of the hinge at 0.75, around which points may be removed or
    // inserted to join the surfaces.
    int fixed = 0;
    for (double x : x0)
        fixed += x < 0.7 ? 1 : 0;
    QCOMPARE(kept, fixed);

    // The trailing edge turned about the hinge by the flap angle.
    const int n = xf->bufferCount;
    const double newTeY = 0.5 * (xf->yBuffer[1] + xf->yBuffer[n]);
    const double a = angle * M_PI / 180.0;
    // A positive angle turns the trailing edge down. With a lever of 1.0 - 0.75 = 0.25, 10 degrees
    // lowers it by about 0.1736 * 0.25 = 0.043; the cosine term carries its original height above
    // the hinge.
    const double expected = yh - std::sin(a) * (1.0 - 0.75) + std::cos(a) * (teY - yh);
    QCOMPARE_LE(std::fabs(newTeY - expected), 1e-9);

    // The surface is joined without crossing itself and without tiny panels.
    QCOMPARE(selfCrossings(*xf), 0);
    for (int i = 1; i < n; ++i)
        QVERIFY(std::hypot(xf->xBuffer[i + 1] - xf->xBuffer[i], xf->yBuffer[i + 1] - xf->yBuffer[i]) > 1e-5);

    // The hinge goes to the analysis foil with the copy.
    QVERIFY(xf->abcopy());
    // These members belong to the analysis foil and are checked after abcopy, which transfers them
    // from the buffer.
    QVERIFY(xf->hingeSet);
    QCOMPARE(xf->xHinge, 0.75);
    QCOMPARE(xf->yHinge, yh);
}

void TestModifyFlap::hingeOffTheContourIsRefused_data()
{
    QTest::addColumn<double>("hingeX");
    QTest::newRow("at the trailing edge") << 1.0;
    QTest::newRow("aft of the trailing edge") << 1.3;
    QTest::newRow("at the leading edge") << 0.0;
    QTest::newRow("ahead of the foil") << -0.2;
    // Every ordered comparison with NaN is false, so a range check has to be written in a way that
    // still rejects it.
    QTest::newRow("not a number") << std::nan("");
}

void TestModifyFlap::hingeOffTheContourIsRefused()
{
    QFETCH(double, hingeX);
    auto xf = preparedNaca(2412);
    QVERIFY(xf);
    const int n0 = xf->bufferCount;
    const std::vector<double> y0(xf->yBuffer, xf->yBuffer + XFoil::IBX);
    xf->xHingeBuffer = hingeX;
    xf->yHingeBuffer = 0.5;
    xf->flapAngle = 10.0;
    xf->Flap();
    // Flap returns no status, so a refusal is recognised by the unchanged count and heights and by
    // bufferFlap staying false.
    QCOMPARE(xf->bufferCount, n0);
    QCOMPARE(std::vector<double>(xf->yBuffer, xf->yBuffer + XFoil::IBX), y0);
    QVERIFY(!xf->bufferFlap);
}

void TestModifyFlap::driverStartsFromTheBaseContour()
{
    auto src = std::make_unique<XFoil>();
    src->NACA4(2412, 80);
    auto foil = std::make_unique<Foil>();
    fillFoil(*foil, *src);

    auto xf = std::make_unique<XFoil>();
    // Without a flap the current contour is the base contour.
    QVERIFY(xf->FlapDriver(foil.get()));
    QCOMPARE(foil->n, foil->nb);
    for (int i = 0; i < foil->n; ++i)
        QCOMPARE(foil->y[i], foil->yb[i]);

    foil->teFlap = true;
    // Foil gives the hinge position in percent of the chord and of the local thickness, unlike the
    // solver members above, which take fractions such as 0.75.
    foil->teXHinge = 70.0;
    foil->teYHinge = 40.0;
    foil->teFlapAngle = 12.0;
    QVERIFY(xf->FlapDriver(foil.get()));
    const std::vector<double> once(foil->y, foil->y + foil->n);
    QVERIFY(foil->n != foil->nb || once != std::vector<double>(foil->yb, foil->yb + foil->nb));
    // A second run with the same settings must repeat the first. If it started from the already
    // deflected contour, the 12 degrees would add up to 24.
    QVERIFY(xf->FlapDriver(foil.get()));
    QCOMPARE(std::vector<double>(foil->y, foil->y + foil->n), once);
    QVERIFY(xf->hingeSet);

    // Two base points cannot form a contour, so the driver has to refuse even though the current
    // contour is still complete.
    foil->nb = 2;
    QVERIFY(!xf->FlapDriver(foil.get()));
    QVERIFY(!xf->FlapDriver(nullptr));
}

QTEST_GUILESS_MAIN(TestModifyFlap)
#include "test_modify_flap.moc"
