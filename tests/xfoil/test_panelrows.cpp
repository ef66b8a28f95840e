// The vortex rows of the inviscid panel system: every kernel width against the panel-frame
// formulas evaluated one panel at a time, and all widths bit for bit alike.
#include "KarmanTrefftz.h"
#include "inviscid_support.h"

#include "xfoil/PanelRows.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

using namespace invtest;

namespace {

// A contour with its own node storage, padded for the kernels' reads past the last node.
struct TestContour
{
    // Slot 0 is unused and node i sits at index i, as in the solver. The pointers in c refer to
    // these vectors, so a copied TestContour would still point into the storage of its source.
    std::vector<double> x, y;
    PanelRows::Contour c;

    // Sets everything in c except n, which the caller fills in. Call it after the last node is
    // added: the pointers are taken after the resize, because growing a vector may move its
    // storage.
    void finish(double teAngle, double scs, double sds, double seps, double qopi, double hopi)
    {
        x.resize(x.size() + 16, 0.0);
        y.resize(y.size() + 16, 0.0);
        c.x = x.data();
        c.y = y.data();
        c.teAngle = teAngle;
        c.scs = scs;
        c.sds = sds;
        c.seps = seps;
        c.qopi = qopi;
        c.hopi = hopi;
    }
};

TestContour fromSolver(const XFoil &xf)
{
    TestContour t;
    const int n = xf.nodeCount;
    // Copies n + 1 values, slot 0 included, so that the indices stay the same as in the solver.
    t.x.assign(xf.xNode, xf.xNode + n + 1);
    t.y.assign(xf.yNode, xf.yNode + n + 1);
    t.c.n = n;
    // A sharp edge has no gap to divide by, so the direction factors are given directly as 1 and
    // 0. The closing panel counts as absent below 0.00001 of the arc length.
    t.finish(xf.panelAngle[n], xf.sharpTE ? 1.0 : xf.teGapNormal / xf.teGapLength,
             xf.sharpTE ? 0.0 : xf.teGapStreamwise / xf.teGapLength, (xf.sNode[n] - xf.sNode[1]) * 0.00001,
             xf.quarterOverPi, xf.halfOverPi);
    return t;
}

// Nodes given directly: no paneling, so doubled nodes and sharp notches stay in.
TestContour fromPoints(const std::vector<double> &x, const std::vector<double> &y)
{
    TestContour t;
    t.x.push_back(0.0);
    t.y.push_back(0.0);
    t.x.insert(t.x.end(), x.begin(), x.end());
    t.y.insert(t.y.end(), y.begin(), y.end());
    const int n = int(x.size());
    t.c.n = n;
    double perimeter = 0.0;
    for (int i = 1; i <= n; ++i) {
        // The last node joins back to node 1, so the perimeter includes the closing panel.
        const int ip = i == n ? 1 : i + 1;
        perimeter += std::hypot(t.x[ip] - t.x[i], t.y[ip] - t.y[i]);
    }
    // For end nodes (1, 0.05) and (1, -0.05) the differences are 0 and 0.1, so atan2 gives zero
    // and the angle is pi.
    const double teAngle = std::atan2(-(t.x[1] - t.x[n]), t.y[1] - t.y[n]) + XFoil::pi;
    // 0.6 and 0.8 are not derived from the nodes. They form a unit pair with both parts nonzero,
    // so both terms of the closing panel take part; kernel and reference read the same values.
    t.finish(teAngle, 0.6, 0.8, perimeter * 0.00001, 1.0 / (4.0 * XFoil::pi), 1.0 / (2.0 * XFoil::pi));
    return t;
}

// Row i of the stream-function influence of linear-vorticity panels, in each panel's own frame.
std::vector<double> referenceRow(const PanelRows::Contour &c, int i)
{
    const int n = c.n;
    std::vector<double> row(n + 1, 0.0);
    for (int jo = 1; jo <= n; ++jo) {
        const int jp = jo == n ? 1 : jo + 1;
        const double dx = c.x[jp] - c.x[jo], dy = c.y[jp] - c.y[jo];
        // A closing panel shorter than seps contributes nothing. Being the last panel, it can end
        // the loop.
        if (jo == n && dx * dx + dy * dy < c.seps * c.seps)
            break;
        const double length = std::sqrt(dx * dx + dy * dy);
        // Doubled nodes make a panel of no length; skipping it avoids the division by zero below.
        if (length == 0.0)
            continue;
        const double sx = dx / length, sy = dy / length;
        const double rx1 = c.x[i] - c.x[jo], ry1 = c.y[i] - c.y[jo];
        const double rx2 = c.x[i] - c.x[jp], ry2 = c.y[i] - c.y[jp];
        // Distances along the panel from its two ends, and the distance normal to it. For a panel
        // from (0, 0) to (1, 0) and the point (0.25, 0.5): x1 = 0.25, x2 = -0.75, yy = 0.5.
        const double x1 = sx * rx1 + sy * ry1, x2 = sx * rx2 + sy * ry2, yy = sx * ry1 - sy * rx1;
        const double rs1 = rx1 * rx1 + ry1 * ry1, rs2 = rx2 * rx2 + ry2 * ry2;
        // The terms stay zero when the point lies on that end of the panel, where the logarithm
        // would be infinite. Comparing indices is not enough, since a doubled node has another
        // index but the same place, hence the test of rs1 and rs2.
        double g1 = 0, t1 = 0, g2 = 0, t2 = 0;
        if (i != jo && rs1 > 0) {
            g1 = std::log(rs1);
            t1 = std::atan2(x1, yy);
        }
        if (i != jp && rs2 > 0) {
            g2 = std::log(rs2);
            t2 = std::atan2(x2, yy);
        }
        // The closing panel carries constant source and vortex strengths set by the difference
        // between the two end nodes, so nodes n and 1 receive equal and opposite shares.
        if (jo == n) {
            const double apan = c.teAngle;
            const double psig = 0.5 * yy * (g1 - g2) + x2 * (t2 - apan) - x1 * (t1 - apan);
            const double pgam = 0.5 * x1 * g1 - 0.5 * x2 * g2 + x2 - x1 + yy * (t1 - t2);
            row[jo] += c.hopi * 0.5 * (pgam * c.sds - psig * c.scs);
            row[jp] += c.hopi * 0.5 * (psig * c.scs - pgam * c.sds);
            break;
        }
        const double psis = 0.5 * x1 * g1 - 0.5 * x2 * g2 + x2 - x1 + yy * (t1 - t2);
        // psis belongs to the sum of the two end strengths and psid to their difference; regrouped
        // by node, the first end gets psis - psid and the second psis + psid.
        const double psid = ((x1 + x2) * psis + 0.5 * (rs2 * g2 - rs1 * g1 + x1 * x1 - x2 * x2)) / length;
        row[jo] += c.qopi * (psis - psid);
        row[jp] += c.qopi * (psis + psid);
    }
    return row;
}

// Width 2 comes first and is always tested, so it supplies the rows the wider kernels are compared
// with. The others are added only where widestLanes allows them.
std::vector<int> laneWidths()
{
    std::vector<int> widths{2};
    if (PanelRows::widestLanes() >= 4)
        widths.push_back(4);
    if (PanelRows::widestLanes() >= 8)
        widths.push_back(8);
    return widths;
}

} // namespace

class TestPanelRows : public QObject
{
    Q_OBJECT
private slots:
    void rowsMatchPanelFrame_data();
    void rowsMatchPanelFrame();
    void refusesWhatItCannotHold();
};

void TestPanelRows::rowsMatchPanelFrame_data()
{
    // Foils as paneled (node counts that are and are not multiples of the lane widths, a concave
    // side, the largest contour, a sharp edge with coincident end nodes) and raw node sets with
    // a doubled node, a notch whose nodes sit behind their neighbours' panels, and the smallest
    // contours.
    QTest::addColumn<int>("digits"); // 0: Karman-Trefftz; < 0: raw nodes, case -digits
    QTest::addColumn<int>("panels");
    QTest::newRow("0012, 160") << 12 << 160;
    QTest::newRow("4412, 163") << 4412 << 163;
    QTest::newRow("6409, 201 (concave lower side)") << 6409 << 201;
    QTest::newRow("0003, 301") << 3 << 301;
    QTest::newRow("Karman-Trefftz, 121") << 0 << 121;
    QTest::newRow("doubled node and notch") << -1 << 0;
    QTest::newRow("two nodes") << -2 << 0;
    QTest::newRow("three nodes") << -3 << 0;
}

void TestPanelRows::rowsMatchPanelFrame()
{
    QFETCH(int, digits);
    QFETCH(int, panels);
    TestContour contour;
    if (digits > 0) {
        auto xf = makeSolver();
        QVERIFY(panelNaca(*xf, digits, panels));
        contour = fromSolver(*xf);
    } else if (digits == 0) {
        auto xf = makeSolver();
        kt::Foil f;
        f.muX = -0.08;
        f.muY = 0.08;
        // The extent is computed once the shape parameters are set and before the contour is
        // taken.
        f.computeExtent();
        setBuffer(*xf, f.contour(241));
        QVERIFY(xf->PrepareBufferFoil());
        xf->panelCount = panels;
        QVERIFY(xf->PanGen());
        // Makes sure that this row really tests a sharp edge and not a small open gap.
        QVERIFY(xf->sharpTE);
        contour = fromSolver(*xf);
    } else if (digits == -1) {
        // Nodes 2 and 3 are both (0.6, 0.1), giving a panel of zero length; nodes 4 and 5 drop
        // from 0.12 to 0.02 and form the notch.
        contour = fromPoints({1.0, 0.6, 0.6, 0.3, 0.32, 0.0, 0.3, 0.7, 1.0, 1.0},
                             {0.05, 0.1, 0.1, 0.12, 0.02, 0.0, -0.1, -0.08, -0.04, -0.01});
    } else if (digits == -2) {
        contour = fromPoints({1.0, 0.0}, {0.01, 0.0});
    } else {
        contour = fromPoints({1.0, 0.0, 1.0}, {0.05, 0.0, -0.05});
    }
    // Points c at this object's own vectors after the assignment.
    contour.c.x = contour.x.data();
    contour.c.y = contour.y.data();
    const PanelRows::Contour &c = contour.c;
    const int n = c.n;
    // Leaves columns 0, n + 1 and n + 2 around the n values of each row, so that writes outside
    // them can be seen.
    const int stride = n + 3;

    std::vector<double> first;
    for (int lanes : laneWidths()) {
        // 7.0 marks cells that no kernel has touched; the vector is filled afresh for each width.
        std::vector<double> rows(std::size_t(n + 1) * stride, 7.0);
        QVERIFY(PanelRows::build(c, rows.data(), stride, lanes));
        for (int i = 1; i <= n; ++i) {
            const std::vector<double> ref = referenceRow(c, i);
            double scale = 0.0, worst = 0.0;
            for (int j = 1; j <= n; ++j) {
                scale = std::max(scale, std::fabs(ref[j]));
                worst = std::max(worst, std::fabs(rows[std::size_t(i) * stride + j] - ref[j]));
            }
            // The bound is relative to the row's largest entry but never below 1e-13, so rows of
            // small values are not held to an unreachable accuracy.
            QVERIFY2(worst <= 1e-13 * std::max(scale, 1.0),
                     qPrintable(QString("lanes %1, row %2: %3 of %4").arg(lanes).arg(i).arg(worst).arg(scale)));
            // nothing outside columns 1..n of rows 1..n is written
            QCOMPARE(rows[std::size_t(i) * stride], 7.0);
            QCOMPARE(rows[std::size_t(i) * stride + n + 1], 7.0);
        }
        QCOMPARE(rows[0], 7.0);
        // The whole block is compared by bytes, marker cells included, so a rounding difference in
        // the last bit fails.
        if (first.empty())
            first = rows;
        else
            QVERIFY2(std::memcmp(first.data(), rows.data(), rows.size() * sizeof(double)) == 0,
                     qPrintable(QString("%1 lanes differ from 2").arg(lanes)));
    }
}

void TestPanelRows::refusesWhatItCannotHold()
{
    TestContour contour = fromPoints({1.0, 0.0, 1.0}, {0.05, 0.0, -0.05});
    // The copy still points into contour, which must therefore outlive it. Each call below breaks
    // one condition, so a refusal can have only that cause.
    PanelRows::Contour c = contour.c;
    // Room for 4 rows of 4 values, just what three nodes with the shortest valid stride need.
    std::vector<double> rows(16, 0.0);
    QVERIFY(!PanelRows::build(c, rows.data(), 3)); // stride too short for n + 1 columns
    QVERIFY(!PanelRows::build(c, rows.data(), 4, 3)); // no such kernel
    QVERIFY(!PanelRows::build(c, rows.data(), 4, 16));
    c.n = 1;
    QVERIFY(!PanelRows::build(c, rows.data(), 4));
    // One more than the 301 nodes of the largest contour tested above. Neither the nodes nor the
    // rows have storage for 302, so the refusal must come before any access.
    c.n = 302;
    QVERIFY(!PanelRows::build(c, rows.data(), 400));
    // Back to a valid count, leaving the null pointer as the only reason to refuse.
    c.n = 3;
    c.x = nullptr;
    QVERIFY(!PanelRows::build(c, rows.data(), 4));
}

QTEST_GUILESS_MAIN(TestPanelRows)
#include "test_panelrows.moc"
