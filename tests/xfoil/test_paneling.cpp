// Copy of the buffer foil into the analysis foil, curvature-based repaneling, and the
// capacity guards that keep bad contours from being analysed.
#include "inviscid_support.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

using namespace invtest;

namespace {

// Arrays in the solver count from 1, so panel i joins nodes i and i + 1 and i must stay below
// nodeCount. The result is the straight distance, not the arc length held in sNode.
double panelLength(const XFoil &xf, int i)
{
    return std::hypot(xf.xNode[i + 1] - xf.xNode[i], xf.yNode[i + 1] - xf.yNode[i]);
}

// With 100 points per side and the nose point shared, the buffer ends up with 199 points and the
// nose at index 100. The indices passed to doublePoint and the expected counts below rest on this.
void naca0012Buffer(XFoil &xf)
{
    xf.NACA4(12, 100);
}

// Inserts a copy of buffer point k right after it.
void doublePoint(XFoil &xf, int k)
{
    // Runs from the end downwards so that each point is moved before its slot is overwritten;
    // going upwards would smear point k over the rest of the contour. The last pass, i == k, makes
    // the copy.
    for (int i = xf.bufferCount; i >= k; --i) {
        xf.xBuffer[i + 1] = xf.xBuffer[i];
        xf.yBuffer[i + 1] = xf.yBuffer[i];
    }
    ++xf.bufferCount;
}

} // namespace

// Each test makes its own solver, so flags, counts and settings changed by one do not reach the
// next. The slots ending in _data only fill the table for the test of the same name.
class TestPaneling : public QObject
{
    Q_OBJECT

private slots:
    void defaultPaneling();
    void trailingEdgePanelRatioWithoutCurvature();
    void cornerGetsItsOwnNode();
    void sharpLeadingEdgeGetsANode();
    void refinedAreaOnTopOnly();
    void copyRefusesMissingOrOversizedBuffer();
    void copyStripsDoubledPoints();
    void geometryChangesClearCachedSolutions();
    void panelCapacityIsGuarded_data();
    void panelCapacityIsGuarded();
    void malformedContoursNeverCrash_data();
    void malformedContoursNeverCrash();
    void randomContoursNeverCrash();
};

void TestPaneling::defaultPaneling()
{
    auto xf = makeSolver();
    naca0012Buffer(*xf);
    QVERIFY(xf->PrepareBufferFoil());
    QVERIFY(xf->PanGen());
    const int n = xf->nodeCount;
    // panelCount has not been set here, so 140 is the solver's default.
    QCOMPARE(n, 140);

    // Nodes on the buffer contour, ends kept, symmetric about the chord.
    QCOMPARE(xf->xNode[1], xf->xBuffer[1]);
    QCOMPARE(xf->yNode[n], xf->yBuffer[xf->bufferCount]);
    // Node i is paired with its mirror n + 1 - i: 1 with 140, and finally 70 with 71. Mirrored
    // nodes share x and have opposite y, hence the difference in one check and the sum in the
    // other.
    for (int i = 1; i <= n / 2; ++i) {
        QCOMPARE_LE(std::fabs(xf->xNode[i] - xf->xNode[n + 1 - i]), 1e-9);
        QCOMPARE_LE(std::fabs(xf->yNode[i] + xf->yNode[n + 1 - i]), 1e-9);
    }
    // Dense at the leading edge, moderately dense at the trailing edge.
    const double le = panelLength(*xf, n / 2);
    // With 140 nodes, n / 2 = 70 is the middle panel, which spans the nose between nodes 70 and
    // 71, and n / 4 = 35 lies about halfway along the upper side.
    const double mid = panelLength(*xf, n / 4);
    const double te = panelLength(*xf, 1);
    QVERIFY2(le < 0.25 * mid, qPrintable(QString("%1 %2").arg(le).arg(mid)));
    QVERIFY(te < mid);
    // Curvature shifts the end ratio a little, so only a band around two thirds is asked for; the
    // next test pins the number with the curvature term switched off.
    const double ratio = panelLength(*xf, 1) / panelLength(*xf, 2);
    QVERIFY2(ratio > 0.5 && ratio < 0.75, qPrintable(QString::number(ratio)));
    QCOMPARE_LE(std::fabs(xf->xLE), 1e-6);
    QCOMPARE_LE(std::fabs(xf->chord - 1.0), 1e-6);

    // Repaneling starts again from the untouched buffer.
    xf->panelCount = 100;
    // The buffer must still hold its 199 points afterwards. If PanGen wrote its nodes back, each
    // repaneling would start from an already thinned contour.
    QVERIFY(xf->PanGen());
    QCOMPARE(xf->nodeCount, 100);
    QCOMPARE(xf->bufferCount, 199);
}

void TestPaneling::trailingEdgePanelRatioWithoutCurvature()
{
    // Without curvature attraction all temporary intervals are equal except the short one at
    // each end, which makes the last panel two thirds of its neighbour.
    auto xf = makeSolver();
    naca0012Buffer(*xf);
    QVERIFY(xf->PrepareBufferFoil());
    // Zero bunching has to be in place before PanGen, which reads it while spreading the nodes.
    xf->panelBunching = 0.0;
    QVERIFY(xf->PanGen());
    const int n = xf->nodeCount;
    const double ds1 = xf->sNode[2] - xf->sNode[1];
    const double ds2 = xf->sNode[3] - xf->sNode[2];
    const double dsn = xf->sNode[n] - xf->sNode[n - 1];
    // 2.001 / 3 is 0.667, so ratios from 0.665 to 0.669 pass. Both end panels can be compared with
    // the second one because all inner panels are equally long here.
    QCOMPARE_LE(std::fabs(ds1 / ds2 - 2.001 / 3.0), 2e-3);
    QCOMPARE_LE(std::fabs(dsn / ds2 - 2.001 / 3.0), 2e-3);
}

void TestPaneling::cornerGetsItsOwnNode()
{
    auto xf = makeSolver();
    naca0012Buffer(*xf);
    doublePoint(*xf, 40); // a corner on the top side
    // Points 40 and 41 are now identical; the position is kept to look for it among the new nodes.
    const double xc = xf->xBuffer[40], yc = xf->yBuffer[40];
    QVERIFY(xf->PrepareBufferFoil());
    // 200 buffer points give 199 nodes. Only the node set loses the double; the buffer keeps it,
    // and that is how PanGen still learns of the corner.
    QCOMPARE(xf->nodeCount, xf->bufferCount - 1); // the copy strips the doubled point
    xf->panelCount = 140;
    QVERIFY(xf->PanGen());
    // The corner node comes on top of the requested number: 140 + 1.
    QCOMPARE(xf->nodeCount, 141);
    // Compared exactly, since the corner must be hit and not merely approached. A count of 2 would
    // mean that a doubled node, and with it a panel of zero length, had got into the analysis
    // foil.
    int found = 0;
    for (int i = 1; i <= xf->nodeCount; ++i)
        if (xf->xNode[i] == xc && xf->yNode[i] == yc)
            ++found;
    QCOMPARE(found, 1);
}

void TestPaneling::sharpLeadingEdgeGetsANode()
{
    auto xf = makeSolver();
    naca0012Buffer(*xf);
    // Doubling point 100 marks the nose as a corner, which tests the case where the corner and the
    // leading edge fall on the same spot.
    doublePoint(*xf, 100); // the nose point
    QVERIFY(xf->PrepareBufferFoil());
    xf->panelCount = 120;
    QVERIFY(xf->PanGen());
    bool atNose = false;
    for (int i = 1; i <= xf->nodeCount; ++i)
        if (std::fabs(xf->xNode[i]) < 1e-12 && std::fabs(xf->yNode[i]) < 1e-12)
            atNose = true;
    QVERIFY(atNose);
    // Arc length must not run backwards around the forced node. Equal neighbours are accepted
    // here, as the check is >= and not >.
    for (int i = 1; i < xf->nodeCount; ++i)
        QVERIFY(xf->sNode[i + 1] >= xf->sNode[i]);
}

void TestPaneling::refinedAreaOnTopOnly()
{
    // The sign of y tells the sides apart only because the foil is symmetric about y = 0. A node
    // exactly on the axis counts as lower side.
    auto count = [](const XFoil &xf, bool top) {
        int c = 0;
        for (int i = 1; i <= xf.nodeCount; ++i)
            if (xf.xNode[i] > 0.6 && xf.xNode[i] < 0.9 && (xf.yNode[i] > 0) == top)
                ++c;
        return c;
    };
    auto plain = makeSolver();
    naca0012Buffer(*plain);
    QVERIFY(plain->PrepareBufferFoil());
    QVERIFY(plain->PanGen());

    auto refined = makeSolver();
    naca0012Buffer(*refined);
    QVERIFY(refined->PrepareBufferFoil());
    // Only the limits for the top are set, after the copy and before PanGen; those for the bottom
    // keep their initial values.
    refined->xRefinedTop1 = 0.6;
    refined->xRefinedTop2 = 0.9;
    QVERIFY(refined->PanGen());
    // The total stays at 140, so the extra nodes on top are taken from elsewhere. That is why the
    // lower side may have fewer nodes than the plain foil but not more.
    QCOMPARE(refined->nodeCount, 140);
    QVERIFY(count(*refined, true) > 2 * count(*plain, true));
    QVERIFY(count(*refined, false) <= count(*plain, false));
}

void TestPaneling::copyRefusesMissingOrOversizedBuffer()
{
    auto xf = makeSolver();
    WarningRecorder warnings;
    // The count is set by hand to reach the refusal without building a contour. One point is not
    // enough for abcopy, and zero must also make PanGen leave nodeCount at 0.
    xf->bufferCount = 1;
    QVERIFY(!xf->abcopy());
    QCOMPARE(warnings.texts.last(), QString("Warning|abcopy: buffer airfoil not available"));

    xf->bufferCount = 0;
    QVERIFY(!xf->PanGen());
    QCOMPARE(warnings.texts.last(), QString("Warning|PanGen: buffer airfoil not available."));
    QCOMPARE(xf->nodeCount, 0);

    // 300 points are the most the copy takes.
    std::vector<double> x, y;
    // An ellipse 0.12 thick. Since i / 301 never reaches a full turn, no two points coincide, so
    // nothing is stripped and the count alone decides.
    for (int i = 0; i < 301; ++i) {
        const double t = 2.0 * M_PI * i / 301.0;
        x.push_back(0.5 + 0.5 * std::cos(t));
        y.push_back(0.06 * std::sin(t));
    }
    setBuffer(*xf, x, y);
    // Cleared so that the size check below counts only the boxes raised by this one copy.
    warnings.texts.clear();
    QVERIFY(!xf->PrepareBufferFoil());
    QCOMPARE(warnings.texts.size(), 1);
    QCOMPARE(warnings.texts.first(), QString("Warning|Maximum number of panel nodes  : 300\n"
                                             "Number of buffer airfoil points: 301\n"
                                             "Current airfoil cannot be set\n"
                                             "Try executing PANE at top level instead"));
    QCOMPARE(xf->nodeCount, 0);

    // Taking away one point brings the same contour to exactly 300, the last size accepted, so
    // both sides of the limit are covered.
    x.pop_back();
    y.pop_back();
    setBuffer(*xf, x, y);
    QVERIFY(xf->PrepareBufferFoil());
    QCOMPARE(xf->nodeCount, 300);
}

void TestPaneling::copyStripsDoubledPoints()
{
    auto xf = makeSolver();
    xf->NACA4(12, 30);
    doublePoint(*xf, 10);
    doublePoint(*xf, 40);
    doublePoint(*xf, 40); // three equal points in a row: two remain
    // 30 points per side give 59, plus the three inserted ones. Points 10 and 11 are then equal,
    // as are 40, 41 and 42.
    QCOMPARE(xf->bufferCount, 62);
    QVERIFY(xf->PrepareBufferFoil());
    // One point goes from the pair and one from the triple: 62 - 2 = 60.
    QCOMPARE(xf->nodeCount, 60);
    // every buffer point maps to the node at its place
    for (int b = 1; b <= xf->bufferCount; ++b) {
        const int k = xf->bufferToNode[b];
        QVERIFY(k >= 1 && k <= xf->nodeCount);
        QCOMPARE(xf->xNode[k], xf->xBuffer[b]);
        QCOMPARE(xf->yNode[k], xf->yBuffer[b]);
    }
    // Worked through, buffer points 10 and 11 both map to node 10. From there the numbering lags
    // by one, so 40 and 41 map to node 39, and 42, the second survivor of the triple, to node 40.
    QCOMPARE(xf->bufferToNode[10], xf->bufferToNode[11]);
    QCOMPARE(xf->bufferToNode[40], xf->bufferToNode[41]);
    QCOMPARE(xf->bufferToNode[40] + 1, xf->bufferToNode[42]);
}

void TestPaneling::geometryChangesClearCachedSolutions()
{
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 2412, 120));
    QVERIFY(runAlpha(*xf, 2.0));
    QVERIFY(xf->unitVorticityValid && xf->vortexMatrixFactored);
    const double cl120 = xf->cl;

    // No viscous run has set these flags, so they are raised by hand; otherwise a PanGen that
    // forgot to clear one would go unnoticed.
    xf->wakeComputed = xf->blInitialized = xf->stationsMapped = xf->viscousConverged = true;
    xf->surfaceSourceInfluenceValid = xf->wakeSourceInfluenceValid = true;
    xf->panelCount = 60;
    QVERIFY(xf->PanGen());
    QVERIFY(!xf->unitVorticityValid && !xf->vortexMatrixFactored && !xf->wakeComputed && !xf->blInitialized &&
            !xf->stationsMapped && !xf->viscousConverged && !xf->surfaceSourceInfluenceValid &&
            !xf->wakeSourceInfluenceValid);
    QVERIFY(runAlpha(*xf, 2.0));
    QVERIFY(xf->cl != cl120); // a fresh solution on the new nodes

    // the copy keeps the boundary layer only when the node count stays
    xf->blInitialized = true;
    // 59 points replace 60 nodes, so the count changes and the boundary layer flag must fall.
    // Copying the same buffer again gives 59 once more, and the flag must survive.
    xf->NACA4(2412, 30);
    QVERIFY(xf->PrepareBufferFoil());
    QVERIFY(!xf->blInitialized && !xf->unitVorticityValid);
    xf->blInitialized = true;
    QVERIFY(xf->abcopy());
    QVERIFY(xf->blInitialized);
}

// The limit applies to panels plus corners, at most 301: 301 + 0 and 300 + 1 pass, 301 + 1 does
// not. The last two rows test the lower end.
void TestPaneling::panelCapacityIsGuarded_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<int>("corners");
    QTest::addColumn<bool>("ok");
    QTest::newRow("301 panels") << 301 << 0 << true;
    QTest::newRow("302 panels") << 302 << 0 << false;
    QTest::newRow("300 panels and one corner") << 300 << 1 << true;
    QTest::newRow("301 panels and one corner") << 301 << 1 << false;
    QTest::newRow("negative") << -5 << 0 << false;
    QTest::newRow("too few") << 3 << 0 << false;
}

void TestPaneling::panelCapacityIsGuarded()
{
    QFETCH(int, panels);
    QFETCH(int, corners);
    QFETCH(bool, ok);
    auto xf = makeSolver();
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    xf->logFile = &log;
    naca0012Buffer(*xf);
    if (corners)
        doublePoint(*xf, 60);
    QVERIFY(xf->PrepareBufferFoil());
    // The solver must hold a usable foil and solution before PanGen refuses, or the checks after
    // the refusal would pass trivially.
    QVERIFY(runAlpha(*xf, 1.0)); // a valid solution on the copied foil
    xf->panelCount = panels;
    QCOMPARE(xf->PanGen(), ok);
    QVERIFY(xf->nodeCount <= XFoil::MaxNodes);
    if (ok) {
        QCOMPARE(xf->nodeCount, panels + corners);
        QVERIFY(runAlpha(*xf, 1.0));
    } else {
        // Nothing stale is analysed after a refusal.
        QCOMPARE(xf->nodeCount, 0);
        // With nodeCount at 0 the earlier solution must not be served again; the analysis has to
        // fail and leave a reason in inviscidError.
        QVERIFY(!runAlpha(*xf, 1.0));
        QVERIFY(!xf->inviscidError.isEmpty());
        // Only the rows that exceed the capacity are held to this log text; -5 and 3 panels are
        // refused without a check of the message.
        if (panels > 300)
            QVERIFY(log.data().contains("Panel: Too many panels. Increase IQX"));
    }
}

void TestPaneling::malformedContoursNeverCrash_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("every point doubled") << "doubled";
    QTest::newRow("reversed order") << "reversed";
    QTest::newRow("spike") << "spike";
    QTest::newRow("two points") << "two";
    QTest::newRow("three points") << "three";
    QTest::newRow("301 points") << "301";
    QTest::newRow("NaN coordinate") << "nan";
    QTest::newRow("infinite coordinate") << "inf";
    QTest::newRow("all points equal") << "equal";
    QTest::newRow("flat line") << "flat";
    QTest::newRow("zigzag") << "zigzag";
}

void TestPaneling::malformedContoursNeverCrash()
{
    QFETCH(QString, kind);
    auto xf = makeSolver();
    WarningRecorder warnings; // boxes recorded, not shown
    xf->NACA4(2412, 60);
    // Skips the unused slot 0, so the vectors count from 0: y[30] below is buffer point 31. The
    // starting contour has 119 points.
    std::vector<double> x(xf->xBuffer + 1, xf->xBuffer + 1 + xf->bufferCount);
    std::vector<double> y(xf->yBuffer + 1, xf->yBuffer + 1 + xf->bufferCount);
    if (kind == "doubled") {
        std::vector<double> x2, y2;
        for (size_t i = 0; i < x.size(); ++i) {
            // 238 points result, still below the 300 the copy takes, so the doubling itself is
            // tested and not the size.
            x2.insert(x2.end(), {x[i], x[i]});
            y2.insert(y2.end(), {y[i], y[i]});
        }
        x = x2;
        y = y2;
    } else if (kind == "reversed") {
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
    } else if (kind == "spike") {
        y[30] = 3.0;
    } else if (kind == "two") {
        x = {1.0, 0.0};
        y = {0.0, 0.0};
    } else if (kind == "three") {
        x = {1.0, 0.0, 1.0};
        y = {0.01, 0.0, -0.01};
    } else if (kind == "301") {
        // Repeats the point (1, 0) until the contour is one point over the copy's limit.
        x.resize(301, 1.0);
        y.resize(301, 0.0);
    } else if (kind == "nan") {
        y[20] = std::nan("");
    } else if (kind == "inf") {
        x[20] = HUGE_VAL;
    } else if (kind == "equal") {
        std::fill(x.begin(), x.end(), 0.5);
        std::fill(y.begin(), y.end(), 0.5);
    } else if (kind == "flat") {
        std::fill(y.begin(), y.end(), 0.0);
    } else if (kind == "zigzag") {
        for (size_t i = 0; i < y.size(); ++i)
            y[i] += (i % 2 ? 0.05 : -0.05);
    }
    setBuffer(*xf, x, y);

    // Both ways to an analysis foil: the point-for-point copy and the repaneling.
    bool copied = false, paneled = false;
    // Repaneling is tried only after a successful copy, but whether or not the copied foil could
    // be analysed.
    if (xf->PrepareBufferFoil()) {
        if (runAlpha(*xf, 3.0)) {
            copied = true;
            // A result that is reported must at least be a number.
            QVERIFY(std::isfinite(xf->cl) && std::isfinite(xf->cm) && std::isfinite(xf->cdp));
        }
        xf->panelCount = 120;
        if (xf->PanGen() && runAlpha(*xf, 3.0)) {
            paneled = true;
            QVERIFY(std::isfinite(xf->cl) && std::isfinite(xf->cm) && std::isfinite(xf->cdp));
        }
    }
    // These five must never give a result by either path, and the reversed and doubled contours
    // must give one. Spike, three points, flat line and zigzag may go either way, provided that
    // reported numbers are finite.
    if (kind == "two" || kind == "301" || kind == "nan" || kind == "inf" || kind == "equal")
        QVERIFY(!copied && !paneled);
    if (kind == "reversed" || kind == "doubled")
        QVERIFY(copied);
    if (kind == "reversed")
        QVERIFY(paneled);
}

void TestPaneling::randomContoursNeverCrash()
{
    // Random point clouds, repeated points and wild panel counts: every run either refuses or
    // gives numbers, and never touches memory it should not (run under the sanitizers too).
    QRandomGenerator rng(20261221);
    WarningRecorder warnings;
    // One solver serves all 40 rounds, so whatever a refused or odd contour leaves behind is
    // carried into the next round.
    auto xf = makeSolver();
    for (int round = 0; round < 40; ++round) {
        // Gives 3 to 332 points, so some contours exceed the copy's limit of 300.
        const int count = 3 + int(rng.bounded(330));
        std::vector<double> x(count), y(count);
        for (int i = 0; i < count; ++i) {
            const double t = 2.0 * M_PI * i / count;
            // The round number scales the noise: x is shifted by up to 0, 0.1 or 0.2 in turn, y by
            // up to 0 or 0.1. Every sixth round is therefore a plain ellipse apart from repeated
            // points.
            x[i] = 0.5 + 0.5 * std::cos(t) + 0.2 * (rng.generateDouble() - 0.5) * (round % 3);
            y[i] = 0.08 * std::sin(t) + 0.2 * (rng.generateDouble() - 0.5) * (round % 2);
            // About one point in ten repeats its predecessor, which may itself be a repeat, so
            // longer runs of equal points occur too.
            if (i > 0 && rng.bounded(10) == 0) {
                x[i] = x[i - 1];
                y[i] = y[i - 1];
            }
        }
        setBuffer(*xf, x, y);
        if (xf->PrepareBufferFoil() && runAlpha(*xf, 2.0))
            QVERIFY(!std::isnan(xf->cl));
        // Gives 5 to 324 panels, on both sides of the capacity. PanGen is called even when the
        // copy was refused.
        xf->panelCount = 5 + int(rng.bounded(320));
        if (xf->PanGen()) {
            QVERIFY(xf->nodeCount >= 1 && xf->nodeCount <= XFoil::MaxNodes);
            if (runAlpha(*xf, -3.0))
                QVERIFY(!std::isnan(xf->cm));
            // Solves for a given lift starting from zero incidence. No result is checked; the call
            // only has to return.
            xf->clSpecified = 0.4;
            xf->alpha = 0.0;
            xf->Speccl();
        } else {
            QCOMPARE(xf->nodeCount, 0);
        }
    }
}

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestPaneling)
#include "test_paneling.moc"
