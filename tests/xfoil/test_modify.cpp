// Reshaping the solver's buffer foil: thickness and camber, trailing-edge gap, leading-edge
// radius, blending, corner refinement and the contour clean-up helpers.
#include "xfoil/XFoil.h"
#include "core/WarningSink.h"
#include "TextRecorder.h"

#include <QBuffer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The digits come as an integer, so 0012 is passed as 12, and a value from 10000 up goes to the
// five-digit generator. A foil has 2 * perSide - 1 points: the default 100 gives 199, running from
// the trailing edge over the upper side to the nose at index perSide and back along the lower
// side. Several tests rely on index 100 being the leading edge.
std::unique_ptr<XFoil> nacaBuffer(int digits, int perSide = 100)
{
    auto xf = std::make_unique<XFoil>();
    if (digits >= 10000)
        xf->NACA5(digits, perSide);
    else
        xf->NACA4(digits, perSide);
    return xf;
}

// The solver's buffer is 1-based and this copy is 0-based, so element i - 1 here belongs to
// xBuffer[i]. Being a copy, it can serve as a snapshot taken before a modification.
std::vector<double> xs(const XFoil &xf)
{
    return std::vector<double>(xf.xBuffer + 1, xf.xBuffer + xf.bufferCount + 1);
}

std::vector<double> ys(const XFoil &xf)
{
    return std::vector<double>(xf.yBuffer + 1, xf.yBuffer + xf.bufferCount + 1);
}

// Looks at the points in use, 1 to bufferCount, so an empty buffer passes; tests that need points
// check the count separately.
bool allFinite(const XFoil &xf)
{
    for (int i = 1; i <= xf.bufferCount; ++i)
        if (!std::isfinite(xf.xBuffer[i]) || !std::isfinite(xf.yBuffer[i]))
            return false;
    return true;
}

// Linear interpolation of one side (points given from the leading edge backwards).
double sideY(const std::vector<double> &x, const std::vector<double> &y, double xc)
{
    // The first segment that spans xc decides the result. Both orders of the end points are tested
    // because x can run backwards locally, for instance around the nose of a cambered section.
    for (size_t i = 1; i < x.size(); ++i) {
        const double a = x[i - 1], b = x[i];
        if ((xc >= a && xc <= b) || (xc >= b && xc <= a)) {
            // A vertical segment has no unique height at xc, so its first point is used, which
            // also avoids dividing by zero.
            const double t = b == a ? 0.0 : (xc - a) / (b - a);
            return y[i - 1] + t * (y[i] - y[i - 1]);
        }
    }
    // An xc beyond the last point gets the height of that last point. The side must hold at least
    // one point.
    return y.back();
}

// Thickness and camber measured vertically from the buffer points, split at the smallest x.
struct Measure
{
    // Camber keeps its sign, so a section cambered downwards reports a negative value.
    double thickness = 0, xThickness = 0, camber = 0, xCamber = 0;
};

// Works from the raw points without the solver's splines, which makes it an independent check on
// geomThickness and geomCamber. It expects the upper side first in the buffer and a trailing edge
// near x = 1, since the stations are spread from the smallest x to 1.
Measure measure(const XFoil &xf)
{
    const int n = xf.bufferCount;
    int ile = 1;
    for (int i = 1; i <= n; ++i)
        if (xf.xBuffer[i] < xf.xBuffer[ile])
            ile = i;
    std::vector<double> xu, yu, xl, yl;
    // Walks back from the nose to point 1 so that the upper side, like the lower one below, starts
    // at the leading edge. The nose point goes into both lists.
    for (int i = ile; i >= 1; --i) {
        xu.push_back(xf.xBuffer[i]);
        yu.push_back(xf.yBuffer[i]);
    }
    for (int i = ile; i <= n; ++i) {
        xl.push_back(xf.xBuffer[i]);
        yl.push_back(xf.yBuffer[i]);
    }
    Measure m;
    const double x0 = xf.xBuffer[ile];
    // Both end stations are left out. On a unit chord the step is 0.00025, which limits how finely
    // the positions of the maxima are resolved; k = 1200 stands for x = 0.3.
    for (int k = 1; k < 4000; ++k) {
        const double xc = x0 + (1.0 - x0) * k / 4000.0;
        const double up = sideY(xu, yu, xc), lo = sideY(xl, yl, xc);
        if (up - lo > m.thickness) {
            m.thickness = up - lo;
            m.xThickness = xc;
        }
        // Magnitudes are compared but the signed value is stored, so the largest deviation counts
        // on either side of the chord. With no camber at all, xCamber stays 0.
        if (std::fabs(0.5 * (up + lo)) > std::fabs(m.camber)) {
            m.camber = 0.5 * (up + lo);
            m.xCamber = xc;
        }
    }
    return m;
}

// Straight distance between the first and last contour points, so it includes any offset in x. It
// has no sign: a crossed trailing edge would give the same number as an open one.
double gap(const XFoil &xf)
{
    const int n = xf.bufferCount;
    return std::hypot(xf.xBuffer[1] - xf.xBuffer[n], xf.yBuffer[1] - xf.yBuffer[n]);
}

// Distance from (x, y) to the polyline of the contour.
double distanceToPolyline(const std::vector<double> &px, const std::vector<double> &py, double x, double y)
{
    // This start value is also what comes back when there are fewer than two points and so no
    // segment to measure against.
    double best = 1e300;
    for (size_t i = 1; i < px.size(); ++i) {
        const double dx = px[i] - px[i - 1], dy = py[i] - py[i - 1];
        const double l2 = dx * dx + dy * dy;
        // t is the position of the perpendicular foot along the segment, 0 at its start and 1 at
        // its end. A doubled point has zero length and is treated as a single point.
        double t = l2 > 0 ? ((x - px[i - 1]) * dx + (y - py[i - 1]) * dy) / l2 : 0.0;
        // Without the clamp the distance would be to the infinite line, and a point past the end
        // of a segment could look closer than it is.
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - px[i - 1] - t * dx, y - py[i - 1] - t * dy));
    }
    return best;
}

} // namespace

// QtTest runs each private slot as a test and calls a slot once per row when a function of the
// same name ending in _data exists. The tests build their own solver objects, so no state passes
// from one to the next and their order does not matter.
class TestModify : public QObject
{
    Q_OBJECT

private slots:
    void thicknessAndCamberMeetTargets_data();
    void thicknessAndCamberMeetTargets();
    void movesMaximaAlongTheChord();
    void trailingEdgeGapMeetsTarget_data();
    void trailingEdgeGapMeetsTarget();
    void zeroBlendMovesOnlyTheEndPoints();
    void leadingEdgeRadiusScales();
    void interpolationEndsReturnBothFoils();
    void cornerRefinement();
    void cornerRefinementRefusesOverflow();
    void scheckMergesShortSegments_data();
    void scheckMergesShortSegments();
    void badBufferIsRefusedAndKept_data();
    void badBufferIsRefusedAndKept();
    void analysisFoilIsNotTouched();
    void deRotateLevelsTheChord();
    void writesCoordinateText();
    void modificationsByName_data();
    void modificationsByName();
};

// The requested and the expected camber are separate columns because they differ for a symmetric
// section, where a scale factor has nothing to act on.
void TestModify::thicknessAndCamberMeetTargets_data()
{
    QTest::addColumn<int>("naca");
    QTest::addColumn<double>("camber");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<double>("expectedCamber");
    QTest::newRow("0012 to 15 %") << 12 << 0.0 << 0.15 << 0.0;
    QTest::newRow("0012 thinned to 8 %") << 12 << 0.0 << 0.08 << 0.0;
    // A symmetric foil has no camber to scale: it must stay finite and symmetric.
    QTest::newRow("0012 asked for camber") << 12 << 0.03 << 0.12 << 0.0;
    QTest::newRow("2412 to 3 % camber, 10 %") << 2412 << 0.03 << 0.10 << 0.03;
    QTest::newRow("4412 camber removed") << 4412 << 0.0 << 0.12 << 0.0;
}

void TestModify::thicknessAndCamberMeetTargets()
{
    QFETCH(int, naca);
    QFETCH(double, camber);
    QFETCH(double, thickness);
    QFETCH(double, expectedCamber);
    auto xf = nacaBuffer(naca);
    const int n = xf->bufferCount;
    // Camber comes first and thickness second, both as fractions of the chord. The points are
    // moved in place, hence the unchanged count checked next.
    QVERIFY(xf->ScaleThicknessCamber(camber, thickness));
    QCOMPARE(xf->bufferCount, n);
    QVERIFY(allFinite(*xf));

    const Measure m = measure(*xf);
    QCOMPARE_LE(std::fabs(m.thickness - thickness), 2e-4);
    QCOMPARE_LE(std::fabs(m.camber - expectedCamber), 2e-4);
    // The solver's own measures agree.
    QCOMPARE_LE(std::fabs(xf->geomThickness - thickness), 2e-4);
    QCOMPARE_LE(std::fabs(xf->geomCamber - expectedCamber), 2e-4);
}

void TestModify::movesMaximaAlongTheChord()
{
    auto xf = nacaBuffer(2412);
    const Measure before = measure(*xf);
    // These are the nominal positions of a 2412: camber peaks at 40 % of the chord and thickness
    // at 30 %. The thickness curve is flat around its peak, so its position gets the wider band.
    QCOMPARE_LE(std::fabs(before.xCamber - 0.4), 0.01);
    QCOMPARE_LE(std::fabs(before.xThickness - 0.3), 0.02);

    // The first argument is the new camber position and the second the new thickness position, so
    // the two peaks move in opposite directions here: camber from 0.4 to 0.25, thickness from 0.3
    // to 0.40.
    QVERIFY(xf->MoveThicknessCamberMax(0.25, 0.40));
    QVERIFY(allFinite(*xf));
    const Measure after = measure(*xf);
    QCOMPARE_LE(std::fabs(after.xCamber - 0.25), 0.015);
    QCOMPARE_LE(std::fabs(after.xThickness - 0.40), 0.015);
    // Moving the maxima keeps their values.
    QCOMPARE_LE(std::fabs(after.camber - before.camber), 5e-4);
    QCOMPARE_LE(std::fabs(after.thickness - before.thickness), 1e-3);

    // Targets of zero leave both positions; the contour is only rebuilt from the lines.
    auto same = nacaBuffer(2412);
    QVERIFY(same->MoveThicknessCamberMax(0.0, -1.0));
    const Measure kept = measure(*same);
    QCOMPARE_LE(std::fabs(kept.xCamber - before.xCamber), 0.005);
    QCOMPARE_LE(std::fabs(kept.thickness - before.thickness), 5e-4);
}

void TestModify::trailingEdgeGapMeetsTarget_data()
{
    QTest::addColumn<int>("naca");
    QTest::addColumn<double>("newGap");
    QTest::addColumn<double>("blend");
    QTest::newRow("0012 opened to 1 %") << 12 << 0.01 << 0.8;
    QTest::newRow("2412 opened to 1 %, linear") << 2412 << 0.01 << 1.0;
    QTest::newRow("2412 closed") << 2412 << 0.0 << 0.5;
}

void TestModify::trailingEdgeGapMeetsTarget()
{
    QFETCH(int, naca);
    QFETCH(double, newGap);
    QFETCH(double, blend);
    auto xf = nacaBuffer(naca);
    // An untouched twin of the same section supplies the original leading-edge height that the
    // modified foil is compared with.
    auto ref = nacaBuffer(naca);
    QVERIFY(xf->SetTEGap(newGap, blend));
    QVERIFY(allFinite(*xf));
    QCOMPARE_LE(std::fabs(gap(*xf) - newGap), 1e-5);
    // The leading edge does not move.
    QCOMPARE_LE(std::fabs(xf->xBuffer[100]) + std::fabs(xf->yBuffer[100] - ref->yBuffer[100]), 1e-7);
}

void TestModify::zeroBlendMovesOnlyTheEndPoints()
{
    auto xf = nacaBuffer(12);
    const auto x0 = xs(*xf), y0 = ys(*xf);
    QVERIFY(xf->SetTEGap(0.0, 0.0));
    QCOMPARE_LE(gap(*xf), 1e-9);
    // The two end points, 1 and bufferCount, are skipped because closing the gap has to move them.
    // Everything between must keep its place, since a zero blend distance gives the change no
    // reach along the chord.
    for (int i = 2; i < xf->bufferCount; ++i) {
        QCOMPARE(xf->xBuffer[i], x0[i - 1]);
        QCOMPARE(xf->yBuffer[i], y0[i - 1]);
    }

    // A closed edge opens again across the end tangents.
    QVERIFY(xf->SetTEGap(0.01, 0.5));
    QCOMPARE_LE(std::fabs(gap(*xf) - 0.01), 1e-6);
    // The gap helper cannot tell up from down, so this confirms that the upper end lies above the
    // lower one and the edge has not opened inside out.
    QVERIFY(xf->yBuffer[1] > xf->yBuffer[xf->bufferCount]);
}

void TestModify::leadingEdgeRadiusScales()
{
    auto xf = nacaBuffer(12);
    const double r0 = xf->bufferLERadius;
    // A 12 % four-digit section has a nose radius of about 1.1019 * 0.12 * 0.12 = 0.0159. The
    // check also keeps the division by r0 below meaningful.
    QVERIFY(r0 > 0.01);
    QVERIFY(xf->ScaleLERadius(2.0, 0.1));
    QVERIFY(allFinite(*xf));
    // The solver's stored radius has to follow the new shape: a factor of 2 may come out anywhere
    // between 1.9 and 2.1 times the original.
    QCOMPARE_LE(std::fabs(xf->bufferLERadius / r0 - 2.0), 0.1);
    // Far from the nose the blend leaves the contour alone.
    auto ref = nacaBuffer(12);
    QCOMPARE_LE(std::fabs(xf->yBuffer[10] - ref->yBuffer[10]), 1e-4);
}

void TestModify::interpolationEndsReturnBothFoils()
{
    auto a = nacaBuffer(12);
    // With 80 points per side this foil has 159 points against 199 for the other one. The
    // different counts show which foil sets the point count of the result.
    auto b = nacaBuffer(4415, 80);
    const auto xa = xs(*a), ya = ys(*a), xb = xs(*b), yb = ys(*b);

    auto xf = std::make_unique<XFoil>();
    QVERIFY(xf->InterpolateFoils(xa.data(), ya.data(), int(xa.size()), xb.data(), yb.data(), int(xb.size()), 0.0));
    QCOMPARE(xf->bufferCount, int(xa.size()));
    for (int i = 0; i < int(xa.size()); ++i) {
        QCOMPARE_LE(std::fabs(xf->xBuffer[i + 1] - xa[i]), 1e-12);
        QCOMPARE_LE(std::fabs(xf->yBuffer[i + 1] - ya[i]), 1e-12);
    }

    // A fraction of 1 gives the second foil's shape but still the first foil's number of points.
    QVERIFY(xf->InterpolateFoils(xa.data(), ya.data(), int(xa.size()), xb.data(), yb.data(), int(xb.size()), 1.0));
    QCOMPARE(xf->bufferCount, int(xa.size()));
    QCOMPARE_LE(std::fabs(xf->xBuffer[1] - xb.front()) + std::fabs(xf->yBuffer[1] - yb.front()), 1e-12);
    const int n = xf->bufferCount;
    QCOMPARE_LE(std::fabs(xf->xBuffer[n] - xb.back()) + std::fabs(xf->yBuffer[n] - yb.back()), 1e-12);
    // The interior points need not coincide with points of the second foil, so they are measured
    // against its outline. That outline is made of straight segments while the result follows a
    // curve, hence a looser limit than at the end points.
    for (int i = 1; i <= n; ++i)
        QCOMPARE_LE(distanceToPolyline(xb, yb, xf->xBuffer[i], xf->yBuffer[i]), 1e-4);

    // Halfway between a 12 % and an 18 % section: 15 %.
    auto c = nacaBuffer(18);
    const auto xc = xs(*c), yc = ys(*c);
    QVERIFY(xf->InterpolateFoils(xa.data(), ya.data(), int(xa.size()), xc.data(), yc.data(), int(xc.size()), 0.5));
    QCOMPARE_LE(std::fabs(measure(*xf).thickness - 0.15), 5e-4);

    // Too few points is refused and leaves the buffer.
    const int kept = xf->bufferCount;
    QVERIFY(!xf->InterpolateFoils(xa.data(), ya.data(), 2, xb.data(), yb.data(), int(xb.size()), 0.5));
    QCOMPARE(xf->bufferCount, kept);
}

void TestModify::cornerRefinement()
{
    // A coarse foil has corner angles of several degrees.
    auto xf = nacaBuffer(12, 20);
    const int n = xf->bufferCount;
    // The second argument is the corner angle in degrees that a point must exceed, and the last
    // two bound x. No corner here comes near 170 degrees, so nothing is added although the range
    // covers the whole foil.
    QCOMPARE(xf->AddCornerPoints(2, 170.0, -1.0, 2.0), 0);
    QCOMPARE(xf->bufferCount, n);
    // A range that excludes every point adds nothing either.
    QCOMPARE(xf->AddCornerPoints(2, 1.0, 5.0, 6.0), 0);
    QCOMPARE(xf->bufferCount, n);

    const auto x0 = xs(*xf), y0 = ys(*xf);
    const int added = xf->AddCornerPoints(1, 1.0, 0.0, 0.3);
    QVERIFY(added > 0);
    QCOMPARE(xf->bufferCount, n + added);
    QVERIFY(allFinite(*xf));
    // Every original point is kept, in order, and the new ones lie in the range.
    int j = 0;
    // j points at the next original still to be found. A point equal to it in both coordinates
    // moves j on, and any other point counts as new and must lie inside the requested range.
    for (int i = 1; i <= xf->bufferCount; ++i) {
        if (j < n && xf->xBuffer[i] == x0[j] && xf->yBuffer[i] == y0[j])
            ++j;
        else
            QVERIFY(xf->xBuffer[i] >= 0.0 && xf->xBuffer[i] <= 0.3);
    }
    // Reaching n proves that the originals all turned up in their old order. Had one been moved or
    // dropped, j would have stopped there.
    QCOMPARE(j, n);
}

void TestModify::cornerRefinementRefusesOverflow()
{
    // A 399-point polygon with sharp corners everywhere would triple past the buffer.
    auto xf = std::make_unique<XFoil>();
    const int n = 399;
    for (int i = 1; i <= n; ++i) {
        // The 399 points make 398 steps around the full circle, so the first and last coincide.
        // Both have odd indices and get the same radius, which closes the polygon.
        const double t = 2.0 * M_PI * (i - 1) / (n - 1);
        const double r = (i % 2) ? 1.0 : 0.9;
        xf->xBuffer[i] = 0.5 + 0.5 * r * std::cos(t);
        xf->yBuffer[i] = 0.1 * r * std::sin(t);
    }
    // The points were written straight into the arrays, so the count has to be set by hand before
    // the solver can see them.
    xf->bufferCount = n;
    // The return value 0 would also mean that no corner qualified. The logged message is what
    // shows that the overflow check stopped the refinement.
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    xf->logFile = &log;
    const auto x0 = xs(*xf);
    QCOMPARE(xf->AddCornerPoints(2, 1.0, -10.0, 10.0), 0);
    QCOMPARE(xf->bufferCount, n);
    // Comparing whole vectors is exact, so even a rounding-sized change in x would fail.
    QCOMPARE(xs(*xf), x0);
    QVERIFY(log.data().contains("sdouble:  Arrays will overflow.  No action taken."));
    // Because the arrays start at index 1, IBX - 1 is the last index a point can occupy.
    QCOMPARE_LE(xf->bufferCount, XFoil::IBX - 1);
}

void TestModify::scheckMergesShortSegments_data()
{
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<bool>("expectedChange");
    // The segment from 2.0 to 2.05 is 0.05 long between neighbours of 1.0 and 0.95, well under 0.2
    // of either. Merging its two ends takes the count from 7 to 6.
    const std::vector<double> shortOne{0.0, 1.0, 2.0, 2.05, 3.0, 4.0, 5.0};
    QTest::newRow("short segment merged") << shortOne << 0.2 << 6 << true;
    QTest::newRow("tolerance 0.3 accepted") << shortOne << 0.3 << 6 << true;
    QTest::newRow("tolerance above 0.3 refused") << shortOne << 0.31 << 7 << false;
    // The zero-length segment is shorter than any tolerance, yet it must survive, because a
    // doubled point marks an intended corner.
    QTest::newRow("doubled point is a slope break") << std::vector<double>{0.0, 1.0, 2.0, 2.0, 3.0, 4.0} << 0.2 << 6
                                                    << false;
    QTest::newRow("even spacing unchanged") << std::vector<double>{0.0, 1.0, 2.0, 3.0, 4.0} << 0.2 << 5 << false;
}

void TestModify::scheckMergesShortSegments()
{
    QFETCH(std::vector<double>, x);
    QFETCH(double, tolerance);
    QFETCH(int, expectedCount);
    QFETCH(bool, expectedChange);
    auto xf = std::make_unique<XFoil>();
    // Index 0 stays unused as in the solver's own arrays. All y are zero, so segment lengths are
    // plain differences in x.
    double px[20] = {}, py[20] = {};
    int n = int(x.size());
    for (int i = 0; i < n; ++i)
        px[i + 1] = x[i];
    // Starts as the opposite of the expected result, so the test fails if scheck leaves the flag
    // unset.
    bool changed = !expectedChange;
    xf->scheck(px, py, n, tolerance, changed);
    QCOMPARE(n, expectedCount);
    QCOMPARE(changed, expectedChange);
    if (expectedChange) {
        // In 1-based terms the merged row reads 0.0, 1.0, 2.025, 3.0 and so on. Index 4 holding
        // 3.0 shows that the points behind the merged pair moved down by one.
        QCOMPARE(px[3], 2.025); // the short segment became its midpoint
        QCOMPARE(px[4], 3.0);
    }
}

void TestModify::badBufferIsRefusedAndKept_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withNaN");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("two points") << 2 << false;
    QTest::newRow("beyond the splinable length") << 601 << false;
    // Here 199 is the true count of the foil, which leaves the NaN as the sole reason for refusal.
    QTest::newRow("not a number") << 199 << true;
}

void TestModify::badBufferIsRefusedAndKept()
{
    QFETCH(int, count);
    QFETCH(bool, withNaN);
    auto xf = nacaBuffer(12);
    if (withNaN)
        xf->yBuffer[50] = std::nan("");
    // Only the count is changed; the 199 generated points stay in the arrays, so each refusal must
    // come from checking the count or the values.
    xf->bufferCount = count;
    // The snapshot spans the whole array, so writes outside the counted points would show up too.
    // It takes x rather than y because one row puts a NaN into y, and NaN never compares equal to
    // itself.
    const std::vector<double> x0(xf->xBuffer, xf->xBuffer + XFoil::IBX);

    QVERIFY(!xf->ScaleThicknessCamber(0.02, 0.1));
    QVERIFY(!xf->ApplyThicknessCamberFactors(1.2, 1.0));
    QVERIFY(!xf->MoveThicknessCamberMax(0.3, 0.3));
    QVERIFY(!xf->SetTEGap(0.01, 0.5));
    QVERIFY(!xf->ScaleLERadius(1.5, 0.1));
    // This method reports how many points it added, so a refusal appears as 0 instead of false.
    QCOMPARE(xf->AddCornerPoints(1, 1.0, 0.0, 1.0), 0);
    QCOMPARE(xf->bufferCount, count);
    QCOMPARE(std::vector<double>(xf->xBuffer, xf->xBuffer + XFoil::IBX), x0);
}

void TestModify::analysisFoilIsNotTouched()
{
    auto xf = nacaBuffer(2412);
    // The analysis foil has to be set up from the buffer before its node count, chord and leading
    // edge can be recorded below.
    QVERIFY(xf->PrepareBufferFoil());
    const int n = xf->nodeCount;
    const double xle = xf->xLE, yle = xf->yLE, c = xf->chord, sle = xf->sLE;
    const std::vector<double> y0(xf->yNode + 1, xf->yNode + n + 1);

    QVERIFY(xf->SetTEGap(0.02, 0.5));
    QVERIFY(xf->ScaleThicknessCamber(0.04, 0.15));
    QCOMPARE_LE(std::fabs(xf->DeRotateBuffer()), 1e-3);
    const auto bx = xs(*xf), by = ys(*xf);
    // Blending a foil with itself keeps the shape at any fraction; what matters is that the call
    // writes to the buffer while the analysis foil is being watched.
    QVERIFY(xf->InterpolateFoils(bx.data(), by.data(), int(bx.size()), bx.data(), by.data(), int(bx.size()), 0.3));
    QVERIFY(xf->AddCornerPoints(2, 0.5, 0.0, 1.0) >= 0);
    QCOMPARE(xf->nodeCount, n);
    QCOMPARE(std::vector<double>(xf->yNode + 1, xf->yNode + n + 1), y0);
    QCOMPARE(xf->xLE, xle);
    QCOMPARE(xf->yLE, yle);
    QCOMPARE(xf->chord, c);
    QCOMPARE(xf->sLE, sle);
}

void TestModify::deRotateLevelsTheChord()
{
    auto xf = nacaBuffer(2412);
    const double a = 5.0 * M_PI / 180.0;
    for (int i = 1; i <= xf->bufferCount; ++i) {
        // Both coordinates are read first, because the next line overwrites x while the new y
        // still needs the old one.
        const double x = xf->xBuffer[i], y = xf->yBuffer[i];
        xf->xBuffer[i] = std::cos(a) * x - std::sin(a) * y;
        xf->yBuffer[i] = std::sin(a) * x + std::cos(a) * y;
    }
    // The returned angle is in degrees and positive for a trailing edge turned upwards, here by
    // about sin(5 deg) = 0.087 of the chord.
    QCOMPARE_LE(std::fabs(xf->DeRotateBuffer() - 5.0), 1e-3);
    const int n = xf->bufferCount;
    // A level chord puts the middle of the trailing edge at the same height as the nose, point
    // 100.
    QCOMPARE_LE(std::fabs(0.5 * (xf->yBuffer[1] + xf->yBuffer[n]) - xf->yBuffer[100]), 1e-5);
}

void TestModify::writesCoordinateText()
{
    auto xf = nacaBuffer(12, 50);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(xf->WriteBufferDat(&out, "NACA 0012"));
    // The name takes element 0, so element i is point i of the buffer. With 50 points per side
    // that is 99 points and 101 elements, and element 50 is the nose.
    const QList<QByteArray> lines = out.data().split('\n');
    QCOMPARE(lines.size(), xf->bufferCount + 2); // name, points, empty tail after the last line end
    QCOMPARE(lines[0], QByteArray("NACA 0012"));
    QCOMPARE(lines[1], QByteArray(" 1.00000     0.00126"));
    QCOMPARE(lines[50], QByteArray(" 0.00000     0.00000"));
    QVERIFY(!xf->WriteBufferDat(nullptr, "x"));
}

// The meaning of the values depends on the name. Halving the thickness with a factor of 0.5 turns
// 0.12 into 0.06, and te-gap is accepted with its blend left out.
void TestModify::modificationsByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("thickness"); // expected afterwards, or -1 when not checked
    QTest::newRow("thickness and camber") << "thickness-camber" << QList<double>{0.0, 0.15} << true << 0.15;
    QTest::newRow("factors") << "factors" << QList<double>{0.5, 1.0} << true << 0.06;
    QTest::newRow("gap with default blend") << "te-gap" << QList<double>{0.01} << true << -1.0;
    QTest::newRow("radius") << "le-radius" << QList<double>{1.5, 0.1} << true << -1.0;
    QTest::newRow("refine, uniform") << "refine" << QList<double>{2.0, 0.0, 1.0, 1.0} << true << -1.0;
    QTest::newRow("flap") << "flap" << QList<double>{70.0, 50.0, 10.0} << true << -1.0;
    QTest::newRow("flap hinge off the foil") << "flap" << QList<double>{100.0, 50.0, 10.0} << false << -1.0;
    QTest::newRow("derotate") << "derotate" << QList<double>{} << true << 0.12;
    QTest::newRow("unknown") << "bend" << QList<double>{1.0} << false << -1.0;
    QTest::newRow("too few values") << "move-max" << QList<double>{0.3} << false << -1.0;
    QTest::newRow("not finite") << "te-gap" << QList<double>{qInf()} << false << -1.0;
    // Beyond the foil dialogs' bounds the result is folded, inside out or unchanged.
    QTest::newRow("negative gap") << "te-gap" << QList<double>{-0.5} << false << -1.0;
    QTest::newRow("gap of two chords") << "te-gap" << QList<double>{2.0} << false << -1.0;
    QTest::newRow("flap folded under") << "flap" << QList<double>{70.0, 0.0, 180.0} << false << -1.0;
    QTest::newRow("flap at the bound") << "flap" << QList<double>{70.0, 50.0, 90.0} << true << -1.0;
    QTest::newRow("refine, angle beyond") << "refine" << QList<double>{1e9, 1.0, 1.0} << false << -1.0;
    QTest::newRow("refine, no angle") << "refine" << QList<double>{0.0, 0.0, 0.0} << false << -1.0;
    QTest::newRow("maxima off the chord") << "move-max" << QList<double>{2.0, 2.0} << false << -1.0;
    QTest::newRow("no thickness") << "thickness-camber" << QList<double>{0.0, 0.0} << false << -1.0;
    QTest::newRow("camber beyond") << "thickness-camber" << QList<double>{0.5, 0.12} << false << -1.0;
}

void TestModify::modificationsByName()
{
    QFETCH(QString, name);
    QFETCH(QList<double>, values);
    QFETCH(bool, accepted);
    QFETCH(double, thickness);
    auto xf = nacaBuffer(12);
    const std::vector<double> before(xf->yBuffer + 1, xf->yBuffer + 1 + xf->bufferCount);
    QString error;
    // The name is matched and the values are checked inside the call, so one test covers both
    // outcomes. The error text must be filled exactly when the call refuses.
    QCOMPARE(xf->ApplyBufferModification(name, values, error), accepted);
    QCOMPARE(error.isEmpty(), accepted);
    // A refusal leaves the foil as it was.
    if (!accepted)
        QVERIFY(std::vector<double>(xf->yBuffer + 1, xf->yBuffer + 1 + xf->bufferCount) == before);
    QVERIFY(allFinite(*xf));
    // The expected thickness of -1 in the data marks rows without a thickness check, so 0 and
    // above means compare.
    if (thickness >= 0.0)
        QCOMPARE_LE(std::fabs(measure(*xf).thickness - thickness), 2e-4);
    if (name == "te-gap" && accepted)
        QCOMPARE_LE(std::fabs(gap(*xf) - values[0]), 1e-5);
    if (name == "flap" && accepted)
        QVERIFY(xf->bufferFlap);
}

QTEST_GUILESS_MAIN(TestModify)
#include "test_modify.moc"
