// The graph model without painting: curves, ranges, zoom, picking and the scaling that fits a
// graph to its rectangle.

#include "graph/CCurve.h"
#include "graph/QGraph.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A graph with fixed ranges on the 200 x 300 rectangle of a new QGraph (usable 180 x 280).
void fixRanges(QGraph &g, double x0, double x1, double y0, double y1)
{
    // SetWindow leaves both axes fixed, so SetScales maps exactly this range instead of one fitted
    // to the curves. SetScales comes last because it computes the mapping from the values set
    // before it.
    g.SetWindow(x0, x1, y0, y1);
    g.SetXUnit((x1 - x0) / 5);
    g.SetYUnit((y1 - y0) / 5);
    g.SetScales();
}

CCurve *addCurve(QGraph &g, const QList<QPointF> &points)
{
    // The graph keeps the curve and GetCurve returns the same pointer. AppendPoint refuses points
    // beyond CCurve::MaxPoints and its result is dropped here, so this helper is meant for short
    // lists.
    CCurve *c = g.AddCurve();
    for (const QPointF &p : points) c->AppendPoint(p.x(), p.y());
    return c;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows with which
// the slot of the same name is repeated. The cases build their own graphs and share no state, so
// they can run in any order or alone.
class TestGraphModel : public QObject
{
    Q_OBJECT

private slots:
    void newCurveAndPalette();
    void appendStopsAtCapacity();
    void emptyCurveSentinels();
    void nearestPoint();
    void copyKeepsSelectionAndParent();
    void curveLookupAndDeletion();
    void deleteCurvesResetsRangesOnlyForType0();
    void zoom_data();
    void zoom();
    void autoFlagsResetRanges();
    void copySettings();
    void picking_data();
    void picking();

    void autoUnit_data();
    void autoUnit();
    void autoRange_data();
    void autoRange();
    void type1RangesOnlyWiden();
    void degenerateAutoRange_data();
    void degenerateAutoRange();
    void fixedRangeMapping();
    void fixedUnitExponent_data();
    void fixedUnitExponent();
    void newGraphKeepsDefaultRanges();
    void tinyRectangleKeepsMapping();

    void degenerateFixedRangeKeepsMappingFinite_data();
    void degenerateFixedRangeKeepsMappingFinite();
    void farAwayValuesAreClamped();
    void narrowRangeFarFromZero();
};

// A curve built on its own starts half-transparent red with style 1, while one made by AddCurve
// gets an opaque palette colour, style 0 and a pointer back to its graph.
void TestGraphModel::newCurveAndPalette()
{
    CCurve bare;
    QCOMPARE(bare.GetCount(), 0);
    QVERIFY(bare.IsVisible());
    QVERIFY(!bare.PointsVisible());
    QCOMPARE(bare.GetStyle(), 1);
    QCOMPARE(bare.GetWidth(), 1);
    QCOMPARE(bare.GetColor(), QColor(255, 0, 0, 127));
    QCOMPARE(bare.GetSelected(), -1);

    const QList<QColor> palette = {
        QColor(255, 0, 0),    QColor(0, 0, 255),    QColor(0, 255, 0),    QColor(255, 255, 0),
        QColor(0, 255, 255),  QColor(255, 0, 255),  QColor(255, 125, 70), QColor(70, 125, 255),
        QColor(125, 255, 70), QColor(255, 70, 200),
    };
    QGraph g;
    // Fourteen curves run past the ten palette entries, so the one at i = 10 has to be red again.
    for (int i = 0; i < 14; ++i) {
        CCurve *c = g.AddCurve();
        QCOMPARE(c->GetColor(), palette[i % 10]);
        QCOMPARE(c->GetColor().alpha(), 255);
        QCOMPARE(c->GetStyle(), 0);
        QCOMPARE(c->m_pParentGraph, static_cast<Graph *>(&g));
        QCOMPARE(g.GetCurve(i), c);
    }
    // 12 curves before the call give entry 2, 13 give entry 3.
    QCOMPARE(g.GetCurve(12)->GetColor(), QColor(0, 255, 0));
    QCOMPARE(g.GetCurve(13)->GetColor(), QColor(255, 255, 0));
}

void TestGraphModel::appendStopsAtCapacity()
{
    QGraph g;
    CCurve *c = g.AddCurve();
    // y falls while x rises, so the largest x and the smallest y both sit in the last slot. The
    // checks below therefore fail if that slot is left out or if a refused point leaks into the
    // extent.
    for (int i = 0; i < CCurve::MaxPoints; ++i) QVERIFY(c->AppendPoint(i, -i));
    QVERIFY(!c->AppendPoint(50000, 50000));
    QVERIFY(!c->AppendPoint(6000, 6000));
    const int last = CCurve::MaxPoints - 1;
    QCOMPARE(c->GetCount(), CCurve::MaxPoints);
    QCOMPARE(c->x[last], double(last));
    QCOMPARE(c->GetxMax(), double(last));
    QCOMPARE(c->GetyMin(), -double(last));

    // Owners write the count directly; a count beyond the stored points is never read past them.
    c->n = 5 * CCurve::MaxPoints;
    QCOMPARE(c->GetxMax(), double(last));
    double x, y, z;
    // This index lies below the forged count but beyond the storage, so a test against n alone
    // would let it through. Such an index has to read as zero.
    c->GetPoint(CCurve::MaxPoints + 500, x, y, z);
    QCOMPARE(x, 0.0);
    QVERIFY(!c->AppendPoint(1, 1));
    // Scaling walks the points of the curves as well, so it has to respect the same bound and
    // still end with a finite scale.
    g.SetScales();
    QVERIFY(std::isfinite(g.GetXScale()));
}

// An empty curve reports a minimum above its maximum. Merging extents by smallest and largest then
// leaves the other curves' values unchanged as long as they lie within 99999999 of zero.
void TestGraphModel::emptyCurveSentinels()
{
    QGraph g;
    CCurve *c = g.AddCurve();
    QCOMPARE(c->GetxMin(), 99999999.0);
    QCOMPARE(c->GetyMin(), 99999999.0);
    QCOMPARE(c->GetxMax(), -99999999.0);
    QCOMPARE(c->GetyMax(), -99999999.0);

    double dist = 0;
    QCOMPARE(c->GetClosestPointIndex(1, 1, dist), -1);
    double xs = 7, ys = 8;
    int idx = 9;
    // With no point to choose, only the distance is written. Position and index keep what the
    // caller passed in, so a caller has to look at the distance, or set the index beforehand, to
    // notice an empty curve.
    c->GetClosestPoint(1, 1, xs, ys, dist, idx);
    QCOMPARE(dist, 1e40);
    QCOMPARE(xs, 7.0);
    QCOMPARE(ys, 8.0);
    QCOMPARE(idx, 9);

    // Old values beyond the count carry no meaning once the curve is emptied.
    for (int i = 0; i < 5; ++i) c->AppendPoint(100 + i, 100 + i);
    // Five points are replaced by two, so index 2 held 102 before the reset. It now has to read as
    // 0 and must not raise the maximum above 3.
    c->ResetCurve();
    c->AppendPoint(1, 2);
    c->AppendPoint(3, 4);
    QCOMPARE(c->GetCount(), 2);
    QCOMPARE(c->GetxMax(), 3.0);
    QCOMPARE(c->GetyMax(), 4.0);
    double x, y, z;
    c->GetPoint(2, x, y, z);
    QCOMPARE(x, 0.0);
    QCOMPARE(y, 0.0);
    QCOMPARE(z, 0.0);
    c->GetPoint(-1, x, y, z);
    QCOMPARE(x, 0.0);
}

void TestGraphModel::nearestPoint()
{
    QGraph g;
    CCurve *c = addCurve(g, {{0, 0}, {2, 0}, {5, 5}});
    double xs = 0, ys = 0, dist = 0;
    int idx = -1;
    c->GetClosestPoint(1, 0, xs, ys, dist, idx); // a tie keeps the earlier point
    QCOMPARE(idx, 0);
    QCOMPARE(dist, 1.0);
    // GetClosestPoint measures in graph units: from (4, 6) to (5, 5) is 1 + 1 = 2.
    c->GetClosestPoint(4, 6, xs, ys, dist, idx);
    QCOMPARE(idx, 2);
    QCOMPARE(dist, 2.0); // squared, not its root
    QCOMPARE(xs, 5.0);

    // In pixels the scales weigh the axes: with X 0..180 on 180 pixels and Y 0..2.8 on 280
    // pixels, a y difference of 0.1 is 10 pixels while an x difference of 3 is 3 pixels.
    // (A margin that holds the tick labels keeps the plotted area at that size.)
    g.SetDrawRect(QRect(0, 0, 280, 380));
    g.SetMargin(50);
    fixRanges(g, 0, 180, 0, 2.8);
    CCurve *p = addCurve(g, {{10, 1.1}, {13, 1.0}});
    // GetClosestPointIndex measures in pixels, so the second point wins with 3 * 3 = 9 against 10
    // * 10 = 100. In graph units the first would win with 0.01 against 9.
    QCOMPARE(p->GetClosestPointIndex(10, 1.0, dist), 1);
    QCOMPARE(dist, 9.0);
}

// Copy takes points, name and drawing settings, but the selection and the parent graph stay those
// of the target.
void TestGraphModel::copyKeepsSelectionAndParent()
{
    QGraph g;
    CCurve *src = addCurve(g, {{1, 1}, {2, 4}, {3, 9}});
    src->SetCurveName("squares");
    src->SetStyle(3);
    src->SetWidth(2);
    src->SetVisible(false);
    src->ShowPoints(true);
    src->SetSelected(1);

    CCurve target;
    // The target starts with more points than the source, so the copy has to lower the count to 3
    // and not just overwrite the first values.
    for (int i = 0; i < 10; ++i) target.AppendPoint(-i, -i);
    target.Copy(src);
    QCOMPARE(target.GetCount(), 3);
    QCOMPARE(target.y[2], 9.0);
    QCOMPARE(target.GetStyle(), 3);
    QCOMPARE(target.GetWidth(), 2);
    QCOMPARE(target.GetColor(), src->GetColor());
    QCOMPARE(target.CurveName(), QString("squares"));
    QVERIFY(!target.IsVisible());
    QVERIFY(target.PointsVisible());
    QCOMPARE(target.GetSelected(), -1);
    QCOMPARE(target.m_pParentGraph, nullptr);

    target.Copy(nullptr);
    QCOMPARE(target.GetCount(), 3);
}

void TestGraphModel::curveLookupAndDeletion()
{
    QGraph g;
    CCurve *a = g.AddCurve();
    CCurve *b = g.AddCurve();
    CCurve *c = g.AddCurve();
    a->SetCurveName("a");
    b->SetCurveName("b");
    c->SetCurveName("b");
    QCOMPARE(g.GetCurve(-1), nullptr);
    QCOMPARE(g.GetCurve(3), nullptr);
    QCOMPARE(g.GetCurveByName("b"), b);
    QCOMPARE(g.GetCurveByName("B"), nullptr);

    // Two curves are called b. Lookup and deletion both take the first match, so one call removes
    // b and the next lookup finds c.
    g.DeleteCurveByName("b");
    QCOMPARE(g.GetCurveCount(), 2);
    QCOMPARE(g.GetCurveByName("b"), c);
    g.DeleteCurveAt(5);
    g.DeleteCurveByName("none");
    CCurve stranger;
    // A curve that is not in the graph has to be left alone. This one lives on the stack, so
    // deleting it through the graph would destroy it twice.
    g.DeleteCurve(&stranger);
    QCOMPARE(g.GetCurveCount(), 2);
    g.DeleteCurve(a);
    QCOMPARE(g.GetCurve(0), c);

    c->AppendPoint(1, 1);
    c->SetSelected(0);
    // ResetCurves drops the points but keeps the curve objects, so c remains valid, unlike after
    // the deletions above.
    g.ResetCurves();
    g.DeselectPoint();
    QCOMPARE(g.GetCurveCount(), 1);
    QCOMPARE(c->GetCount(), 0);
    QCOMPARE(c->GetSelected(), -1);
}

// Type 0 falls back to 0..0.1 on both axes when its curves go, while types 1 and 2 keep the range
// they had. Y ends at 0.1 here, not at the 0.001 that ResetLimits gives an automatic Y axis.
void TestGraphModel::deleteCurvesResetsRangesOnlyForType0()
{
    for (int type : {0, 1, 2}) {
        QGraph g;
        g.SetType(type);
        g.SetXMin(-3);
        g.SetXMax(7);
        g.SetYMin(-2);
        g.SetYMax(9);
        g.AddCurve();
        g.DeleteCurves();
        QCOMPARE(g.GetCurveCount(), 0);
        QCOMPARE(g.GetXMin(), type == 0 ? 0.0 : -3.0);
        QCOMPARE(g.GetXMax(), type == 0 ? 0.1 : 7.0);
        QCOMPARE(g.GetYMin(), type == 0 ? 0.0 : -2.0);
        QCOMPARE(g.GetYMax(), type == 0 ? 0.1 : 9.0);
    }
}

void TestGraphModel::zoom_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // The range 0..10 is scaled about its centre 5 with half width 5, so a factor of 2 gives 5 -
    // 10 and 5 + 10.
    QTest::newRow("out by 2") << 2.0 << -5.0 << 15.0;
    QTest::newRow("in by half") << 0.5 << 2.5 << 7.5;
    // Factors below 0.01 are raised to it, which gives 5 - 0.05 and 5 + 0.05. Without the floor,
    // -3 would turn the range over to 20..-10.
    QTest::newRow("floored at 0.01") << 0.001 << 4.95 << 5.05;
    QTest::newRow("negative floored") << -3.0 << 4.95 << 5.05;
}

void TestGraphModel::zoom()
{
    QFETCH(double, factor);
    QFETCH(double, min);
    QFETCH(double, max);
    QGraph g;
    g.SetXMin(0);
    g.SetXMax(10);
    g.SetYMin(0);
    g.SetYMax(10);
    g.SetXUnit(2);
    // Zooming makes the axes fixed, since automatic ones would be fitted to the curves again at
    // the next scaling. The major unit is not scaled along with the range.
    g.Scale(factor);
    QCOMPARE(g.GetXMin(), min);
    QCOMPARE(g.GetXMax(), max);
    QCOMPARE(g.GetYMin(), min);
    QCOMPARE(g.GetYMax(), max);
    QVERIFY(!g.GetAutoX());
    QVERIFY(!g.GetAutoY());
    QCOMPARE(g.GetXUnit(), 2.0);

    QGraph h;
    h.SetYMin(0);
    h.SetYMax(10);
    // Each single-axis zoom fixes only its own axis, so Y has to stay automatic until Scaley is
    // called.
    h.Scalex(factor);
    QVERIFY(!h.GetAutoX());
    QVERIFY(h.GetAutoY());
    h.Scaley(factor);
    QCOMPARE(h.GetYMin(), min);
    QVERIFY(!h.GetAutoY());
}

void TestGraphModel::autoFlagsResetRanges()
{
    QGraph g;
    QCOMPARE(g.GetXMax(), 0.1);
    QCOMPARE(g.GetYMax(), 0.1);
    g.ResetLimits();
    QCOMPARE(g.GetYMax(), 0.001);

    g.SetWindow(-4, 4, -8, 8);
    g.SetXOrigin(1);
    g.SetYOrigin(2);
    g.ResetLimits(); // both axes fixed: nothing changes
    QCOMPARE(g.GetXMin(), -4.0);
    QCOMPARE(g.GetYMax(), 8.0);

    // Switching an axis to automatic resets its range and origin at once, without a call to
    // SetScales, and leaves the other axis as it was.
    g.SetAutoX(true);
    QCOMPARE(g.GetXMin(), 0.0);
    QCOMPARE(g.GetXMax(), 0.1);
    QCOMPARE(g.GetXOrigin(), 0.0);
    QCOMPARE(g.GetYMin(), -8.0);
    g.SetAutoY(true);
    QCOMPARE(g.GetYMax(), 0.001);
    QCOMPARE(g.GetYOrigin(), 0.0);

    g.SetAuto(false);
    g.SetXMax(3);
    // X is fixed at this point, so the reset has to leave the 3 set just before.
    g.ResetXLimits();
    QCOMPARE(g.GetXMax(), 3.0);

    g.SetXUnit(0.5);
    g.SetAutoXMinUnit(true);
    QCOMPARE(g.GetXMinorUnit(), 0.1);
}

void TestGraphModel::copySettings()
{
    QGraph src;
    src.SetAxisData(3, 2, QColor(1, 2, 3));
    src.SetBackColor(QColor(4, 5, 6));
    src.SetBorder(false);
    src.SetBorderColor(QColor(7, 8, 9));
    src.SetBorderWidth(5);
    src.SetLabelColor(QColor(10, 11, 12));
    src.SetXMajGrid(false, QColor(13, 14, 15), 4, 3);
    src.SetYMinGrid(true, false, QColor(16, 17, 18), 2, 2, 0.5);
    src.SetInverted(true);
    src.SetWindow(-1, 1, -2, 2);
    src.SetXTitle("alpha");
    src.SetMargin(33);
    src.SetGraphName("source");
    src.SetVariables(4, 5);

    QGraph dst;
    // The range 10..20 differs from both the source and the defaults, so a range copied or reset
    // by mistake would show.
    dst.SetXMin(10);
    dst.SetXMax(20);
    dst.CopySettings(&src, false);
    QCOMPARE(dst.GetAxisColor(), QColor(1, 2, 3));
    QCOMPARE(dst.GetAxisStyle(), 3);
    QCOMPARE(dst.GetBackColor(), QColor(4, 5, 6));
    QVERIFY(!dst.GetBorder());
    QCOMPARE(dst.GetBorderWidth(), 5);
    QCOMPARE(dst.GetLabelColor(), QColor(10, 11, 12));
    QVERIFY(!dst.GetXMajGridShow());
    QCOMPARE(dst.m_XMajStyle, 4);
    QVERIFY(dst.GetYMinGridShow());
    QVERIFY(!dst.GetAutoYMinUnit());
    QVERIFY(dst.GetInverted());
    // The automatic flag is copied even when the ranges are not, so the target's own 10..20 is now
    // a fixed range.
    QVERIFY(!dst.GetAutoX());
    // Never copied: ranges (without the flag), minor units, titles, margin, name, variables.
    QCOMPARE(dst.GetXMin(), 10.0);
    QCOMPARE(dst.GetXMax(), 20.0);
    QCOMPARE(dst.GetYMinorUnit(), 0.1);
    QCOMPARE(dst.GetXTitle(), QString());
    QCOMPARE(dst.GetMargin(), 10);
    QCOMPARE(dst.GetGraphName(), QString());
    QCOMPARE(dst.GetXVariable(), 0);

    dst.CopySettings(&src, true);
    QCOMPARE(dst.GetXMin(), -1.0);
    QCOMPARE(dst.GetYMax(), 2.0);
}

void TestGraphModel::picking_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("found");
    QTest::newRow("on the point") << 0 << 0 << true;
    // The number in a row name is the squared pixel distance. The limit lies between 13 and 16,
    // and no whole-pixel offset gives a value between those two.
    QTest::newRow("3 right 2 below: 13") << 3 << 2 << true;
    QTest::newRow("3 left 2 above: 13") << -3 << -2 << true;
    QTest::newRow("4 right: 16") << 4 << 0 << false;
    QTest::newRow("3 right 3 below: 18") << 3 << 3 << false;
}

void TestGraphModel::picking()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, found);
    QGraph g;
    // Scales of one pixel per unit on both axes let the rows give their offsets directly in
    // pixels.
    fixRanges(g, -90, 90, -140, 140); // one unit per pixel
    CCurve *far = addCurve(g, {{-80, -120}});
    // The target is the middle point of the second curve, so the search has to go past the first
    // curve and return index 1, neither the first nor the last.
    CCurve *c = addCurve(g, {{-50, 50}, {20, 30}, {40, -60}});
    c->SetVisible(false); // hidden curves can still be picked
    Q_UNUSED(far);

    const int px = g.xToClient(20), py = g.yToClient(30);
    // A start value that no case expects shows that a miss really writes -1.
    int idx = 99;
    CCurve *hit = g.GetCurvePoint(px + dx, py + dy, idx);
    QCOMPARE(hit, found ? c : nullptr);
    QCOMPARE(idx, found ? 1 : -1);
}

void TestGraphModel::autoUnit_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("xUnit");
    QTest::addColumn<int>("xExp");
    QTest::addColumn<double>("yUnit");
    QTest::addColumn<int>("yExp");
    // Units are 1, 2 or 5 times a power of ten, and the exponent is that power: 0.2 is 2e-1, hence
    // -1. X may get a coarser step than Y for the same range, as the next two rows show.
    QTest::newRow("0..1") << 0.0 << 1.0 << 0.2 << -1 << 0.2 << -1;
    QTest::newRow("0..7") << 0.0 << 7.0 << 2.0 << 0 << 1.0 << 0;
    QTest::newRow("0..30") << 0.0 << 30.0 << 10.0 << 1 << 5.0 << 0;
    QTest::newRow("-2000..8000") << -2000.0 << 8000.0 << 2000.0 << 3 << 2000.0 << 3;
    // The X exponent stops at -4, which makes the unit 1e-4 even where that is wider than the
    // whole range. Y follows the range down to 5e-6 and 2e-7.
    QTest::newRow("0..3e-5: X floored") << 0.0 << 3e-5 << 1e-4 << -4 << 5e-6 << -6;
    QTest::newRow("0..1e-6: X floored") << 0.0 << 1e-6 << 1e-4 << -4 << 2e-7 << -7;
}

void TestGraphModel::autoUnit()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QGraph g;
    g.SetXMin(min);
    g.SetXMax(max);
    g.SetYMin(min);
    g.SetYMax(max);
    g.SetAutoXUnit();
    g.SetAutoYUnit();
    QTEST(g.GetXTickExponent(), "xExp");
    QTEST(g.GetYTickExponent(), "yExp");
    QFETCH(double, xUnit);
    QFETCH(double, yUnit);
    QVERIFY2(std::fabs(g.GetXUnit() - xUnit) <= 1e-12 * xUnit, qPrintable(QString::number(g.GetXUnit())));
    QVERIFY2(std::fabs(g.GetYUnit() - yUnit) <= 1e-12 * yUnit, qPrintable(QString::number(g.GetYUnit())));

    // The same through a full scaling of automatic axes.
    QGraph h;
    // Type 2 lets the range shrink to the data. The rows ending at 3e-5 and 1e-6 need this,
    // because a new graph starts at 0..0.1.
    h.SetType(2);
    CCurve *c = addCurve(h, {{min, min}, {max, max}});
    Q_UNUSED(c);
    h.SetScales();
    QCOMPARE(h.GetXMin(), min);
    QCOMPARE(h.GetXMax(), max);
    QTEST(h.GetXTickExponent(), "xExp");
    QVERIFY(std::fabs(h.GetYUnit() - yUnit) <= 1e-12 * yUnit);
    QVERIFY(std::fabs(h.GetXMinorUnit() - xUnit / 5) <= 1e-12 * xUnit);
}

void TestGraphModel::autoRange_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("extentMin");
    QTest::addColumn<double>("extentMax");
    // Data on one side of zero has its range stretched to reach 0, while data on both sides keeps
    // its exact ends. The extent columns hold the values before that stretch.
    QTest::newRow("positive: from 0") << QList<double>{2, 5, 3} << 0.0 << 5.0 << 2.0 << 5.0;
    QTest::newRow("negative: to 0") << QList<double>{-2, -5} << -5.0 << 0.0 << -5.0 << -2.0;
    QTest::newRow("mixed: extent") << QList<double>{-1.5, 4} << -1.5 << 4.0 << -1.5 << 4.0;
    // Equal values have no width, so the upper end is moved from 2 to 6, and the range then starts
    // at 0.
    QTest::newRow("all 2") << QList<double>{2, 2, 2} << 0.0 << 6.0 << 2.0 << 6.0;
    QTest::newRow("all -3") << QList<double>{-3, -3} << -3.0 << 0.0 << -3.0 << -4.0;
}

void TestGraphModel::autoRange()
{
    QFETCH(QList<double>, values);
    QGraph g;
    g.SetType(2);
    CCurve *c = g.AddCurve();
    for (double v : values) c->AppendPoint(v, v);
    // A hidden curve takes no part, however wide its values.
    CCurve *hidden = addCurve(g, {{-1000, -1000}, {1000, 1000}});
    hidden->SetVisible(false);
    g.SetXOrigin(3);
    g.SetScales();
    QTEST(g.GetXMin(), "min");
    QTEST(g.GetXMax(), "max");
    QTEST(g.GetYMin(), "min");
    QTEST(g.GetYMax(), "max");
    QTEST(g.Cxmin, "extentMin");
    QTEST(g.Cxmax, "extentMax");
    QCOMPARE(g.GetXOrigin(), 0.0);

    // Only the points shown make a curve take part too.
    hidden->ShowPoints(true);
    // The extent of the second curve, -1000..1000, already contains zero and is taken over
    // unchanged.
    g.SetScales();
    QCOMPARE(g.GetXMin(), -1000.0);
    QCOMPARE(g.GetYMax(), 1000.0);
}

void TestGraphModel::type1RangesOnlyWiden()
{
    for (int type : {1, 2}) {
        QGraph g;
        g.SetType(type);
        CCurve *c = addCurve(g, {{0, 0}, {10, 10}});
        g.SetScales();
        QCOMPARE(g.GetXMax(), 10.0);
        // The new data is narrower than the old. Type 1 keeps the upper end at 10, type 2 follows
        // the data down to 5.
        c->ResetCurve();
        c->AppendPoint(1, 1);
        c->AppendPoint(5, 5);
        g.SetScales();
        QCOMPARE(g.GetXMax(), type == 1 ? 10.0 : 5.0);
        // The zero rule follows the data: a lower end left below 0 goes back to 0.
        g.SetXMin(-4);
        g.SetScales();
        QCOMPARE(g.GetXMin(), 0.0);
    }

    // Curves of one point only widen the current range to hold their first point.
    QGraph one;
    addCurve(one, {{3, 7}});
    one.SetScales();
    QCOMPARE(one.GetXMin(), 0.0);
    QCOMPARE(one.GetXMax(), 3.0);
    QCOMPARE(one.GetYMax(), 7.0);
}

void TestGraphModel::degenerateAutoRange_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("newMin");
    QTest::addColumn<double>("newMax");
    // A range that is too narrow is rebuilt from its lower end: 4 gives 4..8 and -4 gives -8..-4.
    // Close to zero, doubling would not help, so 1e-6 gets 1 as its upper end.
    QTest::newRow("4..4.002") << 4.0 << 4.002 << 4.0 << 8.0;
    QTest::newRow("-4..-3.998") << -4.0 << -3.998 << -8.0 << -4.0;
    QTest::newRow("1e-6..1e-6") << 1e-6 << 1e-6 << 1e-6 << 1.0;
    // Without a curve the range is not stretched to zero, so a sound range stays at 4..5.
    QTest::newRow("4..5 is sound") << 4.0 << 5.0 << 4.0 << 5.0;
}

void TestGraphModel::degenerateAutoRange()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QGraph g;
    // Setting single limits leaves the axis automatic, unlike SetWindow, so SetScales may still
    // correct the range and reset the origin.
    g.SetXMin(min);
    g.SetXMax(max);
    g.SetXOrigin(2);
    g.SetScales();
    QTEST(g.GetXMin(), "newMin");
    QTEST(g.GetXMax(), "newMax");
    QCOMPARE(g.GetXOrigin(), 0.0);
}

void TestGraphModel::fixedRangeMapping()
{
    QGraph g;
    g.SetWindow(-90, 90, -140, 140);
    g.SetScales();
    QCOMPARE(g.m_w, 180.0);
    QCOMPARE(g.m_h, 280.0);
    QCOMPARE(g.GetXScale(), 1.0);
    // The centre of pixels 0..199 and 0..299 in whole numbers is (99, 149). Both ranges are
    // symmetric, so value 0 falls there, and y = 140 at scale -1 lands on 149 - 140 = 9.
    QCOMPARE(g.GetOffset(), QPoint(99, 149));
    QCOMPARE(g.GetYScale(), -1.0);
    QCOMPARE(g.yToClient(140), 9);
    QCOMPARE(g.yToClient(-140), 289);
    QCOMPARE(g.xToClient(-90), 9);
    QCOMPARE(g.ClientTox(9), -90.0);
    QCOMPARE(g.ClientToy(9), 140.0);
    // Sum truncated against truncated quotient: one pixel apart for negative quotients.
    QCOMPARE(g.xToClient(-0.5), 98);
    QCOMPARE(g.px(-0.5), 99);

    g.SetInverted(true);
    g.SetScales();
    QCOMPARE(g.GetYScale(), 1.0);
    QCOMPARE(g.yToClient(140), 289);

    g.SetWindow(0, 180, -140, 140);
    g.SetScales();
    // The middle of 0..180 is 90 and has to fall on pixel 99, which puts value 0 on pixel 9.
    QCOMPARE(g.GetOffset().x(), 9);

    QVERIFY(g.IsInDrawRectAt(0, 0));
    QVERIFY(g.IsInDrawRectAt(199, 299));
    QVERIFY(!g.IsInDrawRect(QPoint(200, 10)));
}

void TestGraphModel::fixedUnitExponent_data()
{
    QTest::addColumn<double>("unit");
    QTest::addColumn<int>("exponent");
    // With a fixed unit the floor of -4 holds for Y as well as X, and only the exponent is
    // limited: the unit stays 0.00001 as it was given.
    QTest::newRow("0.00001 floored") << 0.00001 << -4;
    QTest::newRow("0.001") << 0.001 << -3;
    QTest::newRow("0.2") << 0.2 << -1;
    QTest::newRow("2") << 2.0 << 0;
    QTest::newRow("20") << 20.0 << 1;
    QTest::newRow("5000") << 5000.0 << 3;
}

void TestGraphModel::fixedUnitExponent()
{
    QFETCH(double, unit);
    QGraph g;
    g.SetWindow(0, 1, 0, 1);
    g.SetXUnit(unit);
    g.SetYUnit(unit);
    g.SetScales();
    QTEST(g.GetXTickExponent(), "exponent");
    QTEST(g.GetYTickExponent(), "exponent");
    QCOMPARE(g.GetXUnit(), unit);
}

void TestGraphModel::newGraphKeepsDefaultRanges()
{
    QGraph g;
    g.SetXOrigin(1);
    g.SetScales();
    QCOMPARE(g.GetXMin(), 0.0);
    QCOMPARE(g.GetXMax(), 0.1);
    QCOMPARE(g.GetYMax(), 0.1);
    QCOMPARE(g.GetXOrigin(), 0.0);
    g.ResetLimits();
    g.SetScales();
    // A range of 0..0.001 survives scaling although it is narrower than the 4..4.002 that gets
    // rebuilt in degenerateAutoRange.
    QCOMPARE(g.GetYMax(), 0.001);

    // A bare graph has the larger margin and no rectangle.
    Graph bare;
    QCOMPARE(bare.GetMargin(), 44);
    QVERIFY(bare.GetDrawRect().isNull());
    QCOMPARE(bare.GetXMinorUnit(), 0.1);
    QVERIFY(bare.SetScales());
    // SetXScale fails because a null rectangle leaves no width to map to, while SetScales still
    // returns true.
    QVERIFY(!bare.SetXScale());

    QGraph m;
    m.SetMarginFromDouble(12.9);
    QCOMPARE(m.GetMargin(), 12);
    // Values that do not fit an int are ignored and the margin stays at 12, since converting them
    // would be undefined.
    m.SetMarginFromDouble(std::numeric_limits<double>::quiet_NaN());
    m.SetMarginFromDouble(1e30);
    QCOMPARE(m.GetMargin(), 12);
    m.SetMargin(std::numeric_limits<int>::max()); // no room left: the mapping stays as it was
    m.SetScales();
    // Twice this margin does not fit an int, so the width has to be worked out in double to come
    // out negative.
    QVERIFY(m.m_w < 0);
    QCOMPARE(m.GetXScale(), 0.1);
}

void TestGraphModel::tinyRectangleKeepsMapping()
{
    QGraph g;
    g.SetWindow(-90, 90, -140, 140);
    g.SetScales();
    // 15 - 2 * 10 is negative, so the graph keeps its earlier mapping even though the window also
    // changes afterwards.
    g.SetDrawRect(QRect(0, 0, 15, 15)); // smaller than twice the margin
    g.SetWindow(0, 1000, 0, 1000);
    g.SetScales();
    QCOMPARE(g.GetXScale(), 1.0);
    QCOMPARE(g.GetYScale(), -1.0);
    QCOMPARE(g.GetOffset(), QPoint(99, 149));
}

void TestGraphModel::degenerateFixedRangeKeepsMappingFinite_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // A zero width would make the scale infinite, and an infinite one would make it 0. NaN fails
    // every ordering comparison, so a check that max is above min has to be written so that NaN
    // counts as a failure.
    QTest::newRow("zero width") << 5.0 << 5.0;
    QTest::newRow("zero at 0") << 0.0 << 0.0;
    QTest::newRow("infinite") << 0.0 << inf;
    QTest::newRow("NaN") << nan << 1.0;
    QTest::newRow("both infinite") << -inf << inf;
}

void TestGraphModel::degenerateFixedRangeKeepsMappingFinite()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QGraph g;
    g.SetWindow(-90, 90, -140, 140);
    g.SetScales();

    g.SetWindow(min, max, min, max);
    // The single-axis calls report the refusal. The full scaling after them then has to leave the
    // scales and offset of the first window in place.
    QVERIFY(!g.SetXScale());
    QVERIFY(!g.SetYScale());
    g.SetScales();
    QCOMPARE(g.GetXScale(), 1.0);
    QCOMPARE(g.GetYScale(), -1.0);
    QCOMPARE(g.GetOffset(), QPoint(99, 149));
    QVERIFY(std::abs(g.xToClient(min)) <= Graph::PixelLimit);
    QVERIFY(std::abs(g.yToClient(max)) <= Graph::PixelLimit);

    // An automatic axis of zero width at 0 (no curve to widen it) keeps its mapping too.
    QGraph a;
    a.SetXMin(0);
    a.SetXMax(0);
    a.SetScales();
    QVERIFY(std::isfinite(a.GetXScale()) && a.GetXScale() != 0.0);
}

void TestGraphModel::farAwayValuesAreClamped()
{
    QGraph g;
    g.SetWindow(0, 1, 0, 1);
    g.SetScales();
    // Clamping has to come before the conversion to int, which is undefined for values out of
    // range. Y goes to the negative limit because it grows upwards, and NaN is given a defined
    // result there too.
    QCOMPARE(g.xToClient(1e300), int(Graph::PixelLimit));
    QCOMPARE(g.yToClient(1e300), -int(Graph::PixelLimit));
    QCOMPARE(g.xToClient(-std::numeric_limits<double>::infinity()), -int(Graph::PixelLimit));
    QCOMPARE(g.xToClient(std::numeric_limits<double>::quiet_NaN()), -int(Graph::PixelLimit));

    // Picking next to a far point computes its distance without overflow; a curve whose
    // points are too far for any distance is passed over.
    addCurve(g, {{1e300, 1e300}});
    CCurve *c = addCurve(g, {{1e15, 1e15}});
    Q_UNUSED(c);
    int idx = 0;
    // The point at 1e15 maps to the clamped corner, one pixel from this position, so it is found
    // although the curve before it was passed over.
    QCOMPARE(g.GetCurvePoint(int(Graph::PixelLimit) - 1, -int(Graph::PixelLimit), idx), c);
    QCOMPARE(idx, 0);
    QCOMPARE(g.GetCurvePoint(g.xToClient(0), g.yToClient(0), idx), nullptr);
    QCOMPARE(idx, -1);
}

void TestGraphModel::narrowRangeFarFromZero()
{
    // The origin of this mapping lies about 1.8e14 pixels away: beyond an int, so it is kept
    // in a double and only the pixels that are drawn are clamped.
    QGraph g;
    g.SetWindow(1e12, 1e12 + 180, 0, 280);
    g.SetScales();
    // 180 units on 180 pixels give a scale of 1, so the middle, 1e12 + 90, falls on pixel 99 and
    // the right end on 99 + 90 = 189.
    QCOMPARE(g.GetXScale(), 1.0);
    QCOMPARE(g.xToClient(1e12), 9);
    QCOMPARE(g.xToClient(1e12 + 90), 99);
    // The quotient that px truncates is about 1e12 here, so it has to stay a double until the
    // offset has brought the sum back into range.
    QCOMPARE(g.px(1e12 + 180), 189);
}

// Supplies the main function that runs the slots. The moc include below is needed because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestGraphModel)
#include "test_model.moc"
