// The 2-D views' geometry, polar curves and data texts, built from fixtures without a window.

#include "core/Units.h"
#include "core/OutputSettings.h"
#include "graph/CCurve.h"
#include "graph/QGraph.h"
#include "plane/Panel.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/WingViewData.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

using namespace WingView;

// Results and planes are large: the tests keep them on the heap, not on the test thread's stack.

// The current row's value of a column, as an expression.
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace {

// The unit indices are only half of the settings: SetUnits takes the six factors from mtoUnit to
// NmtoUnit along with them. A test that changes an index on the returned struct therefore calls
// SetUnits again before using it.
OutputSettings siUnits()
{
    OutputSettings u;
    u.lengthUnit = 3; // m
    u.areaUnit = 3;   // m²
    u.speedUnit = 0;  // m/s
    u.weightUnit = 1; // kg
    u.forceUnit = 0;
    u.momentUnit = 0;
    SetUnits(u.lengthUnit, u.areaUnit, u.speedUnit, u.weightUnit, u.forceUnit, u.momentUnit, u.mtoUnit, u.m2toUnit,
             u.mstoUnit, u.kgtoUnit, u.NtoUnit, u.NmtoUnit);
    return u;
}

// A polar whose point i has angle alphas[i] and every other column the value of column(var, i).
std::unique_ptr<WPolar> makePolar(const QString &ufo, const QString &name, WPolarType type, const QList<double> &alphas)
{
    // Starts from a default polar, so whatever is not set here, such as visibility, colour or
    // mass, keeps the default of WPolar. An empty angle list gives a polar without points.
    auto p = std::make_unique<WPolar>();
    p->ufoName = ufo;
    p->polarName = name;
    p->polarType = type;
    // Column var gets the values var, var + 1, var + 2 and so on, so a value tells which column
    // and row it came from. Column 14 of a three-point polar reads 14, 15, 16, and with a single
    // point column v holds exactly v, which unitsByVariable counts on.
    for (int var = 0; var < WPolar::VariableCount; ++var) {
        QList<double> &col = p->GetVariable(var);
        if (var == 0)
            continue;
        // Clearing first makes the column exactly as long as the angle list, which matters because
        // FillWPolarCurve ends a curve at the end of a short column.
        col.clear();
        for (int i = 0; i < alphas.size(); ++i)
            col.append(double(var) + i);
    }
    // The loop leaves column 0 out because the angles go in here. Reading variable 0 as x gives
    // them back: unitsByVariable expects 3.0 from the list {3.0}.
    p->Alpha = alphas;
    return p;
}

// Scans rows upwards from the bottom edge, so the first pixel that is not pure white marks the
// lowest painted row. The image must have been filled with white before painting. A blank image
// gives -1, which fails the lower bounds its callers check, so a text that was not painted at all
// is noticed too.
int inkBottom(const QImage &img)
{
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != Qt::white)
                return y;
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner ending in _data, the
// partner fills a table first and the test then runs once for each row. Values are looked up by
// column name, so the name and type in QFETCH or FETCHED must match addColumn, and the << values
// of a row must follow the order of the columns.
class TestWingViewData : public QObject
{
    Q_OBJECT

private slots:
    // QRect built from two points includes both corners, so (0, 0) to (799, 449) is 800 by 450
    // pixels. It is the same area that the four wing cells of 400 by 225 cover together.
    void layout_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<bool>("half");
        QTest::addColumn<double>("span");
        QTest::addColumn<QRect>("cell3");
        QTest::addColumn<QRect>("cp");
        QTest::addColumn<QRect>("single");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<double>("scale");
        // The scale is in pixels per metre. The single graph spans x from 40 to 758, which is 719
        // pixels; less the margin of 50 on both sides that leaves 619, and 619 / 2 m of span gives
        // 309.5.
        QTest::newRow("800x600") << QRect(0, 0, 800, 600) << false << 2.0 << QRect(400, 225, 400, 225)
                                 << QRect(QPoint(0, 0), QPoint(799, 449)) << QRect(QPoint(40, 10), QPoint(758, 378))
                                 << QPoint(400, 414) << 309.5;
        // Odd sizes pin down the rounding. The cells keep their 400 by 225 pixels, while the Cp
        // rectangle takes the extra column and the single graph grows by one pixel each way: 720 -
        // 100 = 620, and 620 / 2 gives 310.
        QTest::newRow("801x601") << QRect(0, 0, 801, 601) << false << 2.0 << QRect(400, 225, 400, 225)
                                 << QRect(QPoint(0, 0), QPoint(800, 449)) << QRect(QPoint(40, 10), QPoint(759, 379))
                                 << QPoint(400, 415) << 310.0;
        // A half wing starts at the left margin, x = 50, instead of the middle, and the same 619
        // pixels now show one half-span of 1 m, so the scale doubles to 619.
        QTest::newRow("half wing") << QRect(0, 0, 800, 600) << true << 2.0 << QRect(400, 225, 400, 225)
                                   << QRect(QPoint(0, 0), QPoint(799, 449)) << QRect(QPoint(40, 10), QPoint(758, 378))
                                   << QPoint(50, 414) << 619.0;
        // With no span to divide by, the scale must come out as 0 rather than infinite; the
        // rectangles and the origin stay those of the normal wing. The NaN row asks for the same.
        QTest::newRow("zero span") << QRect(0, 0, 800, 600) << false << 0.0 << QRect(400, 225, 400, 225)
                                   << QRect(QPoint(0, 0), QPoint(799, 449)) << QRect(QPoint(40, 10), QPoint(758, 378))
                                   << QPoint(400, 414) << 0.0;
        QTest::newRow("nan span") << QRect(0, 0, 800, 600) << false << std::nan("") << QRect(400, 225, 400, 225)
                                  << QRect(QPoint(0, 0), QPoint(799, 449)) << QRect(QPoint(40, 10), QPoint(758, 378))
                                  << QPoint(400, 414) << 0.0;
    }
    void layout()
    {
        QFETCH(QRect, client);
        QFETCH(bool, half);
        QFETCH(double, span);
        const Layout lay = ComputeLayout(client, 50, half, true, span);
        // Cells 0 and 3 are opposite corners of the two by two grid, so checking these two fixes
        // its position and its cell size.
        QCOMPARE(lay.wingCells[3], FETCHED(QRect, cell3));
        QCOMPARE(lay.wingCells[0], QRect(0, 0, 400, 225));
        QCOMPARE(lay.cpRect, FETCHED(QRect, cp));
        QCOMPARE(lay.singleGraphRect, FETCHED(QRect, single));
        QCOMPARE(lay.wingOffset, FETCHED(QPoint, origin));
        QCOMPARE(lay.wingScale, FETCHED(double, scale));
        QVERIFY(std::isfinite(lay.wingScale));
    }

    // Views are 0 for the wing, 1 for the polars and 2 for 3-D, and the layout value is the number
    // of graphs shown. The result is the index of the graph under the point, or -1 where there is
    // none.
    void graphAt_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("current");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("expected");
        // A single polar graph answers with the current index wherever the point lies, here even
        // close to the corner of the client area. The single wing graph does so only inside its
        // own rectangle.
        QTest::newRow("polar single anywhere") << 1 << 1 << 2 << QPoint(790, 590) << 2;
        QTest::newRow("polar two right") << 1 << 2 << 0 << QPoint(500, 100) << 1;
        QTest::newRow("polar two below") << 1 << 2 << 0 << QPoint(500, 450) << -1;
        // The polar grid is narrower than the wing grid: x = 300 already falls in its right
        // column, whereas the right cells of the wing view start at x = 400. The width left over
        // belongs to the legend, as the next row checks.
        QTest::newRow("polar four last cell") << 1 << 4 << 0 << QPoint(300, 310) << 3;
        QTest::newRow("polar four legend side") << 1 << 4 << 0 << QPoint(600, 10) << -1;
        QTest::newRow("wing single inside") << 0 << 1 << 1 << QPoint(100, 100) << 1;
        // The single wing graph covers (40, 10) to (758, 378). The point (20, 5) lies left of it
        // and above it, and (400, 400) in the next row lies below it.
        QTest::newRow("wing single outside") << 0 << 1 << 1 << QPoint(20, 5) << -1;
        QTest::newRow("wing single under graph") << 0 << 1 << 1 << QPoint(400, 400) << -1;
        QTest::newRow("wing two left") << 0 << 2 << 0 << QPoint(10, 399) << 0;
        // The last wing cell covers (400, 225) to (799, 449), so (450, 300) is inside it and (450,
        // 500) in the next row is under the whole grid.
        QTest::newRow("wing four last cell") << 0 << 4 << 0 << QPoint(450, 300) << 3;
        QTest::newRow("wing four below cells") << 0 << 4 << 0 << QPoint(450, 500) << -1;
        QTest::newRow("3-D view") << 2 << 1 << 0 << QPoint(100, 100) << -1;
    }
    void graphAt()
    {
        QFETCH(int, view);
        QFETCH(int, layout);
        QFETCH(int, current);
        QFETCH(QPoint, point);
        // Same client, margin and span as the first row of layout_data, so the rectangles listed
        // there are the ones these points are tested against.
        const Layout lay = ComputeLayout(QRect(0, 0, 800, 600), 50, false, true, 2.0);
        QCOMPARE(GraphIndexAt(view, layout, current, point, lay), FETCHED(int, expected));
    }

    // A span of 2 m gives a half-span of 1 m, and the factor 1000 turns it into 1000 mm. Rows with
    // autoX true have no usable span; their xmin and xmax are placeholders that the test does not
    // compare.
    void spanAxes_data()
    {
        QTest::addColumn<bool>("withWing");
        QTest::addColumn<double>("span");
        QTest::addColumn<bool>("half");
        QTest::addColumn<bool>("autoX");
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::newRow("full wing in mm") << true << 2.0 << false << false << -1000.0 << 1000.0;
        QTest::newRow("half wing in mm") << true << 2.0 << true << false << 0.0 << 1000.0;
        QTest::newRow("no wing") << false << 0.0 << false << true << 0.0 << 0.0;
        QTest::newRow("zero span") << true << 0.0 << false << true << 0.0 << 0.0;
    }
    void spanAxes()
    {
        auto wing = std::make_unique<Wing>();
        wing->planformSpan = FETCHED(double, span);
        QGraph graph;
        graph.SetAutoX(false);
        // Bounds from 5 to 7 with automatic scaling off match none of the rows, so a graph that
        // ResetWingGraphScale left untouched would fail in each of them.
        graph.SetXMin(5.0);
        graph.SetXMax(7.0);
        // Without a wing, or with a zero span, the x axis has to fall back to automatic scaling.
        // The bounds are therefore compared only when the axis stayed fixed.
        ResetWingGraphScale(graph, FETCHED(bool, withWing) ? wing.get() : nullptr, FETCHED(bool, half), 1000.0);
        QCOMPARE(graph.GetAutoX(), FETCHED(bool, autoX));
        QVERIFY(graph.GetAutoY());
        if (!graph.GetAutoX()) {
            QCOMPARE(graph.GetXMin(), FETCHED(double, xmin));
            QCOMPARE(graph.GetXMax(), FETCHED(double, xmax));
        }

        QGraph set[4];
        Graph *graphs[4] = {&set[0], &set[1], &set[2], &set[3]};
        // SetSpanAxes falls back differently from ResetWingGraphScale: its axes stay fixed even
        // without a usable span, and then end at 100. In the other rows both functions must agree
        // on the right end of the axis.
        SetSpanAxes(graphs, FETCHED(bool, withWing) ? wing.get() : nullptr, FETCHED(bool, half), 1000.0);
        for (const QGraph &g : set) {
            QVERIFY(!g.GetAutoX());
            QCOMPARE(g.GetXMax(), FETCHED(bool, autoX) ? 100.0 : FETCHED(double, xmax));
        }
    }

    // Polar types and filter flags are numbered differently: type 0 follows type1, type 1 follows
    // type2, type 3 follows type4 and type 4 follows type7. Each of these has a row that clears
    // its own flag and hides the polar, and a row that must leave it shown.
    void typeFilter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("cleared"); // 1, 2, 4, 5, 6, 7 or 0 for none
        QTest::addColumn<bool>("shown");
        QTest::newRow("speed, all on") << 0 << 0 << true;
        QTest::newRow("speed, type 1 off") << 0 << 1 << false;
        QTest::newRow("lift, type 1 off") << 1 << 1 << true;
        QTest::newRow("lift, type 2 off") << 1 << 2 << false;
        QTest::newRow("angle, type 4 off") << 3 << 4 << false;
        QTest::newRow("angle, type 5 off") << 3 << 5 << true;
        QTest::newRow("stability, type 7 off") << 4 << 7 << false;
        QTest::newRow("stability, type 6 off") << 4 << 6 << true;
        // Value 2 belongs to none of the filter flags, so such a polar gets no curve even with all
        // of them on.
        QTest::newRow("unknown type") << 2 << 0 << false;
    }
    void typeFilter()
    {
        QFETCH(int, type);
        QFETCH(int, cleared);
        TypeFilter f;
        // The position in this array is the number used in the cleared column. Positions 0 and 3
        // have no flag behind them: 0 means nothing is cleared and is skipped below, and a row
        // with 3 would write through a null pointer.
        bool *flags[] = {nullptr, &f.type1, &f.type2, nullptr, &f.type4, &f.type5, &f.type6, &f.type7};
        if (cleared)
            *flags[cleared] = false;
        auto polar = makePolar("W", "P", WPolarType(type), {1.0, 2.0});
        QGraph g[4];
        Graph *graphs[4] = {&g[0], &g[1], &g[2], &g[3]};
        // One polar goes to four graphs at once, so a shown polar must give each graph exactly one
        // curve and a filtered one must leave all four empty.
        BuildWPolarCurves(graphs, {polar.get()}, f, siUnits(), Highlight());
        for (const QGraph &graph : g)
            QCOMPARE(graph.GetCurveCount(), FETCHED(bool, shown) ? 1 : 0);
    }

    void hiddenOrEmptyPolarsGetNoCurve()
    {
        auto hidden = makePolar("W", "hidden", WPolar::FixedSpeed, {1.0});
        hidden->visible = false;
        auto empty = makePolar("W", "empty", WPolar::FixedSpeed, {});
        auto shown = makePolar("W", "shown", WPolar::FixedSpeed, {1.0});
        shown->color = QColor(1, 2, 3);
        shown->style = 2;
        shown->width = 3;
        shown->showPoints = true;
        QGraph g[4];
        Graph *graphs[4] = {&g[0], &g[1], &g[2], &g[3]};
        // Emptying the graph before adding one curve gives it a known content, exactly one curve
        // that the build has to remove.
        g[0].DeleteCurves();
        g[0].AddCurve(); // stale curve of a previous build
        // The visible polar comes last on purpose: it can only be curve 0, and the only one, if
        // the old curve is gone and neither the hidden nor the empty polar left a curve behind.
        BuildWPolarCurves(graphs, {hidden.get(), empty.get(), shown.get()}, TypeFilter(), siUnits(), Highlight());
        QCOMPARE(g[0].GetCurveCount(), 1);
        const CCurve *c = g[0].GetCurve(0);
        QCOMPARE(c->CurveName(), QString("shown"));
        QCOMPARE(c->GetColor(), QColor(1, 2, 3));
        QCOMPARE(c->GetStyle(), 2);
        QCOMPARE(c->GetWidth(), 3);
        QVERIFY(c->PointsVisible());
    }

    // The factor is what a value in SI units is multiplied by. A moment combines force and length,
    // so it is divided by both: 22 N.m / (4.4482 x 0.3048) gives about 16.23 lbf.ft. Coefficients
    // have no unit and keep the factor 1.
    void unitsByVariable_data()
    {
        QTest::addColumn<int>("yVar");
        QTest::addColumn<double>("factor");
        // foot, ft/s, lbf and lbf.ft, worked out by hand
        QTest::newRow("Fx lbf") << 15 << 1.0 / 4.4482216152605;
        QTest::newRow("V ft/s") << 20 << 1.0 / 0.3048;
        QTest::newRow("pitching lbf.ft") << 22 << 1.0 / (4.4482216152605 * 0.3048);
        QTest::newRow("bending lbf.ft") << 28 << 1.0 / (4.4482216152605 * 0.3048);
        QTest::newRow("XCP ft") << 25 << 1.0 / 0.3048;
        QTest::newRow("XNP ft") << 34 << 1.0 / 0.3048;
        QTest::newRow("CL unchanged") << 1 << 1.0;
        QTest::newRow("Efficiency unchanged") << 30 << 1.0;
    }
    void unitsByVariable()
    {
        QFETCH(int, yVar);
        QFETCH(double, factor);
        OutputSettings u;
        u.lengthUnit = 5;
        u.areaUnit = 5;
        u.speedUnit = 2;
        u.weightUnit = 3;
        u.forceUnit = 1;
        u.momentUnit = 2;
        SetUnits(u.lengthUnit, u.areaUnit, u.speedUnit, u.weightUnit, u.forceUnit, u.momentUnit, u.mtoUnit,
                 u.m2toUnit, u.mstoUnit, u.kgtoUnit, u.NtoUnit, u.NmtoUnit);
        // A single point at 3 degrees makes column yVar hold exactly yVar, so the expected y is
        // simply yVar times the factor. For the speed in column 20 that is 20 / 0.3048, about
        // 65.62 ft/s.
        auto polar = makePolar("W", "P", WPolar::FixedSpeed, {3.0});
        CCurve curve;
        FillWPolarCurve(&curve, *polar, 0, yVar, u, Highlight());
        QCOMPARE(curve.GetCount(), 1);
        double x, y, z;
        curve.GetPoint(0, x, y, z);
        QCOMPARE(x, 3.0);
        // The tolerance is relative to the expected value and the comparison is strict, so this
        // only works for positive columns: with yVar 0 the tolerance would be 0 and the check
        // could not pass.
        QVERIFY(std::fabs(y - yVar * factor) < 1e-6 * yVar * factor); // the stored lbf differs in the 7th digit
    }

    // The polar has three points and the middle one is negative in the tested columns. A count of
    // 2 means that point was dropped, 3 means it was kept.
    void negativeRootsAndForcesSkipped_data()
    {
        QTest::addColumn<int>("xVar");
        QTest::addColumn<int>("yVar");
        QTest::addColumn<int>("count");
        QTest::newRow("x 1/Rt(CL)") << 14 << 1 << 2;
        QTest::newRow("y Fz") << 0 << 17 << 2;
        QTest::newRow("y Vx") << 0 << 18 << 2;
        QTest::newRow("y Fy keeps negatives") << 0 << 16 << 3;
        QTest::newRow("x CL keeps negatives") << 1 << 0 << 3;
    }
    void negativeRootsAndForcesSkipped()
    {
        QFETCH(int, xVar);
        QFETCH(int, yVar);
        auto polar = makePolar("W", "P", WPolar::FixedSpeed, {-1.0, 0.0, 1.0});
        // The replaced columns keep three values, as many as the angles, so a lower count can only
        // come from skipping and not from a column that ends early. The angles include -1 and 0,
        // which must not cost a point either.
        for (int var : {1, 14, 16, 17, 18})
            polar->GetVariable(var) = {1.0, -0.5, 2.0};
        CCurve curve;
        FillWPolarCurve(&curve, *polar, xVar, yVar, siUnits(), Highlight());
        QCOMPARE(curve.GetCount(), FETCHED(int, count));
    }

    // The selected index counts the points of the curve, not those of the polar. The polar's first
    // point is skipped, so angle 1.0 is index 0, 2.0 is 1, 2.00005 is 2 and 3.0 is 3. The angle
    // 2.00002 is within 0.00003 of two neighbours, and the later one must win.
    void highlight_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<QString>("ufo");
        QTest::addColumn<QString>("polar");
        QTest::addColumn<int>("selected");
        // angles 1, 2, 2.00005, 3 and a skipped point (negative 1/Rt(CL)) before them
        QTest::newRow("last match wins") << 2.00002 << "W" << "P" << 2;
        QTest::newRow("single match past skipped point") << 1.0 << "W" << "P" << 0;
        // 3.0001 is 0.0001 away from the last point, which is already too far, while the 0.00003
        // of the first row still counts as a match.
        QTest::newRow("just outside") << 3.0001 << "W" << "P" << -1;
        // The angle alone would match here; the names of the object and of the polar must both
        // agree as well.
        QTest::newRow("other polar") << 1.0 << "W" << "Q" << -1;
        QTest::newRow("other object") << 1.0 << "V" << "P" << -1;
    }
    void highlight()
    {
        QFETCH(double, alpha);
        auto polar = makePolar("W", "P", WPolar::FixedSpeed, {0.5, 1.0, 2.0, 2.00005, 3.0});
        // The negative 1/Rt(CL) of the first point makes the fill drop it when column 14 is the x
        // axis, which shifts the indices of the curve against those of the polar.
        polar->GetVariable(14) = {-1.0, 1.0, 1.0, 1.0, 1.0};
        Highlight h;
        h.on = true;
        h.alpha = alpha;
        h.ufoName = FETCHED(QString, ufo);
        h.polarName = FETCHED(QString, polar);
        CCurve curve;
        // Index 4 is left over from an earlier selection and lies outside the four points that
        // follow. The rows without a match expect -1, so the fill has to reset the selection and
        // not merely leave it alone.
        curve.SetSelected(4);
        FillWPolarCurve(&curve, *polar, 14, 1, siUnits(), h);
        QCOMPARE(curve.GetCount(), 4);
        QCOMPARE(curve.GetSelected(), FETCHED(int, selected));
    }

    void highlightFollowsPlaneOrWing()
    {
        auto wingOwner = std::make_unique<Wing>();
        Wing &wing = *wingOwner;
        wing.name = "W";
        auto planeOwner = std::make_unique<Plane>();
        Plane &plane = *planeOwner;
        plane.PlaneName = "Plane";
        auto woppOwner = std::make_unique<WOpp>();
        WOpp &wopp = *woppOwner;
        wopp.Alpha = 4.0;
        wopp.PolarName = "wing polar";
        auto poppOwner = std::make_unique<PlaneOpp>();
        PlaneOpp &popp = *poppOwner;
        popp.PolarName = "plane polar";
        // With a plane and its operating point given, both names come from them, although the wing
        // and its polar name are passed too. The angle still comes from the wing's point, the only
        // one on which 4.0 was set.
        Highlight h = MakeHighlight(true, &wopp, &popp, &plane, &wing);
        QVERIFY(h.on);
        QCOMPARE(h.ufoName, QString("Plane"));
        QCOMPARE(h.polarName, QString("plane polar"));
        QCOMPARE(h.alpha, 4.0);
        // Without a plane the names fall back to the wing and to the polar name of its own
        // operating point.
        h = MakeHighlight(true, &wopp, nullptr, nullptr, &wing);
        QCOMPARE(h.ufoName, QString("W"));
        QCOMPARE(h.polarName, QString("wing polar"));
        QVERIFY(!MakeHighlight(false, &wopp, nullptr, nullptr, &wing).on);
        // No operating point means there is no angle to mark, so the highlight is off even when it
        // was asked for.
        QVERIFY(!MakeHighlight(true, nullptr, nullptr, nullptr, &wing).on);
    }

    void longPolarFillsToCurveSize()
    {
        QList<double> alphas;
        // The angles run from 0.00 to 10.00, so the last one has index 1000. A curve that stopped
        // at 1000 points would lose exactly this one.
        for (int i = 0; i < 1001; ++i)
            alphas.append(i * 0.01);
        auto polar = makePolar("W", "P", WPolar::FixedSpeed, alphas);
        CCurve curve;
        FillWPolarCurve(&curve, *polar, 0, 1, siUnits(), Highlight());
        // A curve holds every point of the polar it shows.
        QCOMPARE(curve.GetCount(), 1001);
        QCOMPARE(curve.x[1000], 10.0);
    }

    void shortColumnEndsCurve()
    {
        auto polar = makePolar("W", "P", WPolar::FixedSpeed, {1.0, 2.0, 3.0});
        // Column 5 now has two values for three angles. The curve must end with the shorter of the
        // two instead of reading past the end of the column.
        polar->GetVariable(5).removeLast();
        CCurve curve;
        FillWPolarCurve(&curve, *polar, 0, 5, siUnits(), Highlight());
        QCOMPARE(curve.GetCount(), 2);
    }

    // The steps build on each other: each command starts from the flags the previous one left, so
    // their order is part of the expected values.
    void polarVisibility()
    {
        auto own = makePolar("W", "own", WPolar::FixedSpeed, {1.0});
        auto ownStab = makePolar("W", "stab", WPolar::Stability, {1.0});
        ownStab->showPoints = true;
        auto other = makePolar("V", "other", WPolar::FixedSpeed, {1.0});
        other->visible = false;
        const QList<WPolar *> polars{own.get(), ownStab.get(), other.get()};
        // Reads the three flags anew at each call, in the order own, ownStab, other.
        auto visible = [&] { return QList<bool>{own->visible, ownStab->visible, other->visible}; };

        // Without an object name the command reports false and changes nothing; the third polar
        // stays hidden as it was set up.
        QVERIFY(!ApplyPolarVisibility(PolarShow::ShowObject, polars, QString()));
        QCOMPARE(visible(), (QList<bool>{true, true, false}));
        // Hides both polars of W whatever their type. Hiding also switches off the points of
        // ownStab, which had been turned on above.
        ApplyPolarVisibility(PolarShow::HideObject, polars, "W");
        QCOMPARE(visible(), (QList<bool>{false, false, false}));
        QVERIFY(!ownStab->showPoints);
        ApplyPolarVisibility(PolarShow::ShowAll, polars, QString());
        QCOMPARE(visible(), (QList<bool>{true, true, true}));
        QVERIFY(!ownStab->showPoints); // showing never brings the points back
        // Besides showing the polar of V, this hides those of the other objects, which the step
        // before had just made visible.
        ApplyPolarVisibility(PolarShow::ShowObjectOnly, polars, "V");
        QCOMPARE(visible(), (QList<bool>{false, false, true}));
    }

    // The onlyAfter column is the last argument of ApplyOppVisibility after the call. The test
    // passes it in as true, so false means that the command cleared it. Commands that need a polar
    // and get none must report false and leave both the points and this flag alone.
    void oppVisibility_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("withPolar");
        QTest::addColumn<bool>("planeCurrent");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QList<bool>>("visible"); // own polar, same object other polar, other object, plane point
        QTest::addColumn<bool>("onlyAfter");
        QTest::newRow("hide all") << int(OppShow::HideAll) << false << false << true
                                  << QList<bool>{false, false, false, false} << false;
        // Both points of W go, whichever polar they belong to. The point of V stays although its
        // polar is also called P, and this command keeps the flag.
        QTest::newRow("hide object") << int(OppShow::HideObject) << true << false << true
                                     << QList<bool>{false, false, true, true} << true;
        QTest::newRow("hide polar, wing") << int(OppShow::HidePolar) << true << false << true
                                          << QList<bool>{false, true, true, true} << false;
        // With the plane current the wing points are left alone. The plane's point has the polar
        // name P too, but the polar belongs to W and not to Plane, so nothing is hidden; the
        // command still counts as done and clears the flag.
        QTest::newRow("hide polar, plane current") << int(OppShow::HidePolar) << true << true << true
                                                   << QList<bool>{true, true, true, true} << false;
        QTest::newRow("hide object without polar") << int(OppShow::HideObject) << false << false << false
                                                   << QList<bool>{true, true, true, true} << true;
        QTest::newRow("hide polar without polar") << int(OppShow::HidePolar) << false << false << false
                                                  << QList<bool>{true, true, true, true} << true;
    }
    void oppVisibility()
    {
        std::vector<std::unique_ptr<WOpp>> w;
        // The order of these pairs is the order of the first three entries in the visible column:
        // the polar itself, another polar of the same wing, and a polar of the same name on
        // another wing.
        const char *names[][2] = {{"W", "P"}, {"W", "Q"}, {"V", "P"}};
        for (auto &n : names) {
            w.push_back(std::make_unique<WOpp>());
            w.back()->WingName = n[0];
            w.back()->PolarName = n[1];
        }
        auto popp = std::make_unique<PlaneOpp>();
        popp->PlaneName = "Plane";
        popp->PolarName = "P";
        auto polar = makePolar("W", "P", WPolar::FixedSpeed, {1.0});
        bool only = true;
        const bool done = ApplyOppVisibility(OppShow(FETCHED(int, command)), {w[0].get(), w[1].get(), w[2].get()},
                                             {popp.get()}, FETCHED(bool, withPolar) ? polar.get() : nullptr,
                                             FETCHED(bool, planeCurrent), true, only);
        QCOMPARE(done, FETCHED(bool, done));
        QCOMPARE((QList<bool>{w[0]->IsVisible, w[1]->IsVisible, w[2]->IsVisible, popp->IsVisible}),
                 FETCHED(QList<bool>, visible));
        QCOMPARE(only, FETCHED(bool, onlyAfter));
    }

    void curveName()
    {
        // Both numbers have two decimals and are padded to five characters, so 2.00 gets one
        // leading blank. The second case shows that a longer number such as -12.35 widens the text
        // and is not cut.
        QCOMPARE(WOppCurveName(10.0, 2.0), QString("Q=10.00 - Alpha= 2.00"));
        QCOMPARE(WOppCurveName(8.5, -12.345), QString("Q= 8.50 - Alpha=-12.35"));
    }

    // The lifting line method yields one point less than its station count, the panel method as
    // many as there are stations. Counts from bad data are limited: too large a value gives as
    // many points as the arrays hold, a negative one gives none.
    void spanCurveStations_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("stations");
        QTest::addColumn<int>("points");
        QTest::newRow("lifting line") << 0 << 20 << 19;
        QTest::newRow("panels") << 2 << 20 << 20;
        QTest::newRow("count beyond the arrays") << 2 << 100000 << WOpp::MaxStations + 1;
        QTest::newRow("negative count") << 2 << -3 << 0;
    }
    void spanCurveStations()
    {
        auto opp = std::make_unique<WOpp>();
        opp->Method = AnalysisMethod(FETCHED(int, method));
        opp->StationCount = FETCHED(int, stations);
        opp->MAC = 0.2;
        // The upper bound is inclusive because the station arrays hold MaxStations + 1 values.
        // Filling them completely gives the row with 100000 stations defined data to read.
        for (int j = 0; j <= WOpp::MaxStations; ++j) {
            opp->SpanPos[j] = -1.0f + j * 0.01f;
            opp->Cl[j] = 0.5f;
            opp->Chord[j] = 0.1f;
        }
        CCurve curve;
        FillWOppCurve(&curve, *opp, 3, siUnits());
        QCOMPARE(curve.GetCount(), FETCHED(int, points));
        if (curve.GetCount()) {
            double x, y, z;
            curve.GetPoint(0, x, y, z);
            // The curve starts at FirstStation(), not necessarily at index 0. The lift check below
            // is the same for each station: 0.5 x 0.1 / 0.2 = 0.25.
            QCOMPARE(x, double(opp->SpanPos[opp->FirstStation()]));
            QVERIFY(std::fabs(y - 0.25) < 1e-6); // Cl x chord / MAC
        }
        // No mean chord: the local lift has no value and no point.
        opp->MAC = 0.0;
        // Without this reset, points of the first fill could still be counted and hide that the
        // second fill adds none.
        curve.ResetCurve();
        FillWOppCurve(&curve, *opp, 3, siUnits());
        QCOMPARE(curve.GetCount(), 0);
    }

    // The half-span is 1 m, so the first station lies slightly outside the tip: 1 - 1.0001² is
    // about -0.0002, and its root would be NaN without clamping. The middle station reaches the
    // full 0.8. The local lift of 0.1 at the tips differs from the 0 expected there, so copying
    // the lift distribution would fail.
    void ellipticCurve()
    {
        auto opp = std::make_unique<WOpp>();
        opp->Method = AnalysisMethod::Panels;
        opp->StationCount = 3;
        opp->Span = 2.0;
        opp->MAC = 1.0;
        const float ys[] = {-1.0001f, 0.0f, 1.0f};
        for (int j = 0; j < 3; ++j) {
            opp->SpanPos[j] = ys[j];
            opp->Cl[j] = j == 1 ? 0.8f : 0.1f;
            opp->Chord[j] = 1.0f;
        }
        CCurve curve;
        QVERIFY(FillEllipticCurve(&curve, *opp, siUnits()));
        QCOMPARE(curve.GetCount(), 3);
        double x, y, z;
        curve.GetPoint(0, x, y, z);
        QCOMPARE(y, 0.0); // just outside the tip: clamped, not NaN
        curve.GetPoint(1, x, y, z);
        QVERIFY(std::fabs(y - 0.8) < 1e-6);

        // The ellipse needs a half-span to divide by. With zero or NaN the function must return
        // false and leave the curve without points.
        for (double span : {0.0, std::nan("")}) {
            opp->Span = span;
            CCurve none;
            QVERIFY(!FillEllipticCurve(&none, *opp, siUnits()));
            QCOMPARE(none.GetCount(), 0);
        }
    }

    // The section is a fraction of the half-span from -1 to 1, and start is the index of the first
    // panel of the strip it falls in. With two panels per strip, 0.3 lies in the strip from 0 to
    // 0.5 m, the third one, which starts at panel 4.
    void cpSection_data()
    {
        QTest::addColumn<double>("section");
        QTest::addColumn<int>("start");
        // four strips of 0.5 m over a 2 m span, two chordwise panels each
        QTest::newRow("left tip") << -1.0 << 0;
        // The root lies exactly on the node shared by the second and third strips. The expected 2
        // is the first panel of the second, so a section on a boundary belongs to the strip on its
        // left.
        QTest::newRow("root") << 0.0 << 2;
        QTest::newRow("inside third strip") << 0.3 << 4;
        QTest::newRow("right tip") << 1.0 << 6;
    }
    void cpSection()
    {
        static Vector3d nodes[5];
        for (int k = 0; k < 5; ++k)
            nodes[k] = Vector3d(0.0, -1.0 + 0.5 * k, 0.0);
        std::vector<Panel> panels(8);
        for (int i = 0; i < 8; ++i) {
            // Even panels are trailing edge panels and so begin each strip. Panels 2k and 2k + 1
            // share the nodes k and k + 1, which lie at y = -1 + 0.5k and the next 0.5 m to the
            // right.
            panels[i].isTrailing = i % 2 == 0;
            panels[i].position = PanelMeanSurface;
            panels[i].nodeLA = i / 2;
            panels[i].nodeLB = i / 2 + 1;
            panels[i].collPoint = Vector3d(0.1 * i, 0.0, 0.0);
        }
        auto wing = std::make_unique<Wing>();
        wing->planformSpan = 2.0;
        wing->surfaceCount = 1;
        wing->surfaces[0].NX = 2;
        auto opp = std::make_unique<WOpp>();
        opp->Span = 2.0;
        opp->PanelCount = 8;
        for (int i = 0; i < 8; ++i)
            opp->Cp[i] = float(i);

        const int start = FETCHED(int, start);
        const double section = FETCHED(double, section);
        const Panel *p = panels.data();
        // Dividing by slightly more than 2 turns the fraction into a position just inside the tip:
        // section 1.0 becomes 0.9999995 m instead of lying on the last node.
        QCOMPARE(CpStripStart(*wing, p, 8, nodes, section * 2.0 / 2.000001), start);
        CCurve curve;
        QVERIFY(FillCpCurve(&curve, *wing, p, 8, nodes, *opp, section, true));
        QCOMPARE(curve.GetCount(), 2);
        double x, y, z;
        // Each Cp value equals its panel index, so the second point of the curve must read start +
        // 1. This proves that the curve came from the right strip and in the right order.
        curve.GetPoint(1, x, y, z);
        QCOMPARE(y, double(start + 1));

        // Thick surfaces read both skins, but never past the point's stored panels.
        opp->PanelCount = start + 1;
        // Only the panels up to start are stored now, so a single point is left even though the
        // strip has two panels on this skin.
        QVERIFY(FillCpCurve(&curve, *wing, p, 8, nodes, *opp, section, false));
        QCOMPARE(curve.GetCount(), 1);
        // Placed on a main wing twice as wide, the right tip section lies beyond this wing's tip
        // (the walk from the left tip takes any place left of it as the first strip).
        opp->PanelCount = 8;
        // The extra argument 4.0 is the span of the main wing, so the section is a fraction of 2
        // m: 0.3 lies at 0.6 m, inside this wing's 1 m half-span, while 1.0 lies at 2 m. Hence the
        // limit of 0.5.
        QCOMPARE(FillCpCurve(&curve, *wing, p, 8, nodes, *opp, section, 4.0, true), section <= 0.5);
        // Without panels the call must also empty the curve it was given, not only return false,
        // or the points of the previous section would stay in the graph.
        QVERIFY(!FillCpCurve(&curve, *wing, nullptr, 8, nodes, *opp, section, true));
        QCOMPARE(curve.GetCount(), 0);
    }

    // One column holds the title of A in row 0, its two polars in rows 1 and 2, a gap, the title
    // of B in row 4 and its polar in row 5. When B does not fit, it moves 280 pixels to the right
    // and starts again at the top, so its polar is in row 1.
    void polarLegend_data()
    {
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("secondX");
        QTest::addColumn<int>("secondRow"); // in font heights below y
        QTest::newRow("one column") << 590 << 100 << 5;
        QTest::newRow("second column") << -1 << 380 << 1; // room for the first block only
    }
    void polarLegend()
    {
        QFont font("DejaVu Sans", 10);
        const int f = QFontMetrics(font).height();
        // The bottom depends on the height of the installed font, so the table only marks this
        // case with -1. Four rows and one pixel below y = 10 hold the block of A but not that of
        // B.
        const int bottom = FETCHED(int, bottom) < 0 ? 10 + 4 * f + 1 : FETCHED(int, bottom);
        auto a1 = makePolar("A", "a1", WPolar::FixedSpeed, {1.0});
        a1->color = QColor(200, 0, 0);
        // The legend must apply the same type filter as the curves: FixedAngle follows type4,
        // which is switched off below. Its blue is used by no other polar, so one pixel of it
        // anywhere shows that the entry was painted.
        auto filtered = makePolar("A", "filtered", WPolar::FixedAngle, {1.0});
        filtered->color = QColor(0, 0, 200);
        auto a2 = makePolar("A", "a2", WPolar::FixedLift, {1.0});
        a2->color = QColor(0, 150, 0);
        a2->width = 2;
        auto b1 = makePolar("B", "b1", WPolar::FixedSpeed, {1.0});
        b1->color = QColor(150, 0, 150);
        auto noPoints = makePolar("C", "c1", WPolar::FixedSpeed, {});
        TypeFilter filter;
        filter.type4 = false;

        QImage img(800, 600, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter p(&img);
            p.setFont(font);
            PaintWPolarLegend(p, 100, 10, bottom, {"A", "B", "C"},
                              {a1.get(), filtered.get(), a2.get(), b1.get(), noPoints.get()}, filter, false,
                              Qt::black, Qt::white);
        }
        // Checks 31 neighbouring pixels of the line sample in one row. The colours must match
        // exactly, so a gap, a dash or a blended pixel counts as a failure.
        auto sampleIs = [&img](int x0, int y, const QColor &c) {
            for (int x = x0 + 15; x <= x0 + 45; ++x)
                if (img.pixelColor(x, y) != c)
                    return false;
            return true;
        };
        QVERIFY(sampleIs(100, 10 + f, a1->color));
        QVERIFY(sampleIs(100, 10 + 2 * f, a2->color)); // the filtered polar takes no row
        QVERIFY(sampleIs(FETCHED(int, secondX), 10 + FETCHED(int, secondRow) * f, b1->color));
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                QVERIFY(img.pixelColor(x, y) != filtered->color);
        // Setting the variable to a directory keeps the painted image for inspection. The row name
        // is part of the file name, so the two rows do not overwrite each other.
        if (qEnvironmentVariableIsSet("PLUMO_TEST_IMAGES"))
            img.save(qEnvironmentVariable("PLUMO_TEST_IMAGES") + "/polarlegend_" + QTest::currentDataTag() + ".png");
    }

    void curveLegend_data()
    {
        QTest::addColumn<bool>("time");
        QTest::addColumn<int>("firstY");
        QTest::newRow("Cp") << false << 100;
        QTest::newRow("time response") << true << 114;
    }
    void curveLegend()
    {
        const bool time = FETCHED(bool, time);
        QGraph graph;
        // The curves must get the indices 0 to 3, which the code below uses to pick the empty and
        // the hidden one, so the graph is emptied first.
        graph.DeleteCurves();
        const QColor colours[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0)};
        for (int i = 0; i < 4; ++i) {
            CCurve *c = graph.AddCurve();
            c->SetColor(colours[i]);
            c->SetCurveName(QString("curve %1").arg(i));
            if (i != 1)
                c->AppendPoint(0.0, 1.0); // curve 1 stays empty
        }
        // Curve 2 has a point but is hidden, unlike curve 1, which is visible but empty. The
        // legend treats the two cases differently.
        graph.GetCurve(2)->SetVisible(false);
        QImage img(800, 600, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setFont(QFont("DejaVu Sans", 10));
            PaintCurveLegend(p, 50, 100, 600, graph, time, Qt::black);
        }
        // Rows are 14 pixels apart. The Cp legend shows curves 0, 2 and 3 at y = 100, 114 and 128.
        // The time response legend starts one row lower and leaves out the hidden curve: 0 and 3
        // at 114 and 128, then nothing at 142.
        const int y0 = FETCHED(int, firstY);
        for (int x = 95; x <= 125; ++x)
            QCOMPARE(img.pixelColor(x, y0), colours[0]);
        // No gap for the empty curve; the hidden one has a row only in the Cp legend.
        QCOMPARE(img.pixelColor(110, y0 + 14), time ? colours[3] : colours[2]);
        QCOMPARE(img.pixelColor(110, y0 + 28), time ? QColor(Qt::white) : colours[3]);
    }

    // The counts add up from the 11 lines of a wing alone: a polar adds two, for mass and wing
    // load, and a plane adds one for the tail volume, but only if it has an elevator.
    void objectData_data()
    {
        QTest::addColumn<bool>("withPlane");
        QTest::addColumn<bool>("elevator");
        QTest::addColumn<bool>("withPolar");
        QTest::addColumn<int>("lines");
        QTest::newRow("lone wing") << false << false << false << 11;
        QTest::newRow("wing and polar") << false << false << true << 13;
        QTest::newRow("plane without elevator") << true << false << true << 13;
        QTest::newRow("plane with elevator and polar") << true << true << true << 14;
    }
    void objectData()
    {
        QFETCH(bool, withPlane);
        QFETCH(bool, elevator);
        QFETCH(bool, withPolar);
        auto planeOwner = std::make_unique<Plane>();
        Plane &plane = *planeOwner;
        plane.HasElevator = elevator;
        Wing &wing = plane.MainWing;
        // The lengths and angles expected below are those of a default Wing after its geometry is
        // computed, so changing those defaults changes these texts as well.
        wing.ComputeGeometry();
        wing.name = "Main";
        auto polarOwner = std::make_unique<WPolar>();
        WPolar &polar = *polarOwner;
        // The wing is the main wing of the plane in all rows; whether it counts as part of a plane
        // depends only on the pointer passed here.
        const QStringList lines = ObjectDataLines(&wing, withPlane ? &plane : nullptr, withPolar ? &polar : nullptr,
                                                  siUnits());
        QCOMPARE(lines.size(), FETCHED(int, lines));
        QCOMPARE(lines.first(), QString("Main"));
        QCOMPARE(lines[1], QString("Wing Span =          2.000 m"));
        QVERIFY(lines.contains("Aspect Ratio =      13.793"));
        QCOMPARE(lines.filter("Tail Volume =").size(), withPlane && elevator ? 1 : 0);
        QVERIFY(lines.last().startsWith("Root-Tip Sweep =     3.005 deg"));
    }

    void objectDataMassAndLoad()
    {
        auto wingOwner = std::make_unique<Wing>();
        Wing &wing = *wingOwner;
        wing.ComputeGeometry();
        auto polarOwner = std::make_unique<WPolar>();
        WPolar &polar = *polarOwner;
        // Makes the polar's own mass count, which is why the 0.5 kg set next must appear in the
        // text although no plane is given.
        polar.usePlaneInertia = false;
        polar.mass = 0.5;
        polar.refArea = 0.25;
        OutputSettings u = siUnits();
        u.weightUnit = 0; // g
        u.areaUnit = 2;   // dm²
        SetUnits(u.lengthUnit, u.areaUnit, u.speedUnit, u.weightUnit, u.forceUnit, u.momentUnit, u.mtoUnit,
                 u.m2toUnit, u.mstoUnit, u.kgtoUnit, u.NtoUnit, u.NmtoUnit);
        QStringList lines = ObjectDataLines(&wing, nullptr, &polar, u);
        QString dm2;
        GetAreaUnitLabel(dm2, 2);
        // 0.5 kg is 500 g, and 0.25 m² is 25 dm², so the load is 500 / 25 = 20 g/dm². The area
        // label comes from GetAreaUnitLabel, so the test does not depend on how it is spelled.
        QCOMPARE(lines[5], QString("Plane Mass =       500.000 g"));
        QCOMPARE(lines[6], QString("Wing Load =           20.0 g/") + dm2);

        // No reference area: the load is left blank, never inf or nan.
        polar.refArea = 0.0;
        lines = ObjectDataLines(&wing, nullptr, &polar, u);
        // Thirteen blanks stand in for the number, which keeps the unit in the same place as in a
        // line that has a value.
        QCOMPARE(lines[6], QString("Wing Load =  ") + QString(13, ' ') + " g/" + dm2);

        // 1.2 kg on 0.4 m² in kg/cm²: three significant digits, not 0.000.
        polar.mass = 1.2;
        polar.refArea = 0.4;
        u.weightUnit = 1;
        u.areaUnit = 1;
        SetUnits(u.lengthUnit, u.areaUnit, u.speedUnit, u.weightUnit, u.forceUnit, u.momentUnit, u.mtoUnit,
                 u.m2toUnit, u.mstoUnit, u.kgtoUnit, u.NtoUnit, u.NmtoUnit);
        QString cm2;
        GetAreaUnitLabel(cm2, 1);
        // 0.4 m² is 4000 cm², and 1.2 / 4000 = 0.0003. A fixed number of three decimals would show
        // that as zero.
        QCOMPARE(ObjectDataLines(&wing, nullptr, &polar, u)[6], QString("Wing Load =       0.000300 kg/") + cm2);
    }

    void objectDataOfBadWing()
    {
        auto wingOwner = std::make_unique<Wing>();
        Wing &wing = *wingOwner;
        // The bad values are set directly and the geometry is not computed afterwards, since that
        // could replace them. The search covers whole lines and ignores case, so it catches NaN
        // and INF as well.
        wing.planformSpan = std::nan("");
        wing.aspectRatio = std::numeric_limits<double>::infinity();
        auto polarOwner = std::make_unique<WPolar>();
        WPolar &polar = *polarOwner;
        polar.usePlaneInertia = false;
        polar.mass = std::nan("");
        for (const QString &line : ObjectDataLines(&wing, nullptr, &polar, siUnits())) {
            QVERIFY2(!line.contains("nan", Qt::CaseInsensitive), qPrintable(line));
            QVERIFY2(!line.contains("inf", Qt::CaseInsensitive), qPrintable(line));
        }
        // Without a wing there is nothing to describe, so the list is empty even though a polar is
        // given.
        QVERIFY(ObjectDataLines(nullptr, nullptr, &polar, siUnits()).isEmpty());
    }

    // The point flies at 10 m/s: 10 x 3.6 = 36.0 km/h, and 10 / 0.5144 = 19.44 kt. Only the row in
    // knots has two decimals. An index without a unit gives a message in place of the number.
    void oppSpeedRow_data()
    {
        QTest::addColumn<int>("speedUnit");
        QTest::addColumn<QString>("row");
        QTest::newRow("m/s") << 0 << "V =   10.0 m/s";
        QTest::newRow("kt") << 3 << "V =   19.44 kt";
        QTest::newRow("km/h") << 1 << "V =  36.0 km/h";
        QTest::newRow("unknown unit") << 9 << "No unit defined for speed... ";
    }
    void oppSpeedRow()
    {
        OutputSettings u = siUnits();
        u.speedUnit = FETCHED(int, speedUnit);
        SetUnits(u.lengthUnit, u.areaUnit, u.speedUnit, u.weightUnit, u.forceUnit, u.momentUnit, u.mtoUnit,
                 u.m2toUnit, u.mstoUnit, u.kgtoUnit, u.NtoUnit, u.NmtoUnit);
        auto oppOwner = std::make_unique<WOpp>();
        WOpp &opp = *oppOwner;
        opp.QInf = 10.0;
        auto polarOwner = std::make_unique<WPolar>();
        WPolar &polar = *polarOwner;
        QCOMPARE(OppDataRows(&opp, nullptr, &polar, u).rows.first(), FETCHED(QString, row));
    }

    // Eleven rows need no polar. A polar adds the centre of gravity, a stability polar also the
    // neutral point, a point outside the envelope one warning, and each flap one moment. The flap
    // count is limited to the range from 0 to MaxFlaps, so a bad number cannot read beyond the
    // flap data.
    void oppRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<int>("flaps");
        QTest::addColumn<bool>("withPolar");
        QTest::addColumn<int>("rows");
        QTest::newRow("fixed speed") << 0 << false << 0 << true << 12;
        QTest::newRow("stability") << 4 << false << 0 << true << 13;
        QTest::newRow("out of envelope") << 0 << true << 0 << true << 13;
        QTest::newRow("three flaps") << 0 << false << 3 << true << 15;
        QTest::newRow("flap count from a bad file") << 0 << false << 100000 << true << 12 + WOpp::MaxFlaps;
        QTest::newRow("negative flap count") << 0 << false << -5 << true << 12;
        QTest::newRow("no polar") << 0 << false << 0 << false << 11;
    }
    void oppRows()
    {
        auto oppOwner = std::make_unique<WOpp>();
        WOpp &opp = *oppOwner;
        opp.PolarType = WPolarType(FETCHED(int, type));
        opp.OutOfEnvelope = FETCHED(bool, outside);
        opp.FlapCount = FETCHED(int, flaps);
        auto polarOwner = std::make_unique<WPolar>();
        WPolar &polar = *polarOwner;
        const OppRows r = OppDataRows(&opp, nullptr, FETCHED(bool, withPolar) ? &polar : nullptr, siUnits());
        QCOMPARE(r.rows.size(), FETCHED(int, rows));
        // envelopeRow tells the caller where the warning stands among the rows, and -1 that there
        // is none.
        QCOMPARE(r.envelopeRow, opp.OutOfEnvelope ? 2 : -1);
        if (opp.OutOfEnvelope)
            QCOMPARE(r.rows[2], QString("Point is out of the flight envelope"));
        QCOMPARE(r.rows.filter("X_NP").size(), opp.PolarType == WPolarType::Stability ? 1 : 0);
        QCOMPARE(r.rows.filter("X_CG").size(), FETCHED(bool, withPolar) ? 1 : 0);
        if (opp.FlapCount == 3)
            QCOMPARE(r.rows.last(), QString("Flap 3 Moment =   0.0000N.m"));
    }

    // The numbers can be followed by hand: the drag is 0.01 + 0.015 = 0.025, so Cl/Cd is 0.5 /
    // 0.025 = 20. The efficiency uses the induced drag only.
    void oppValues()
    {
        auto wingOwner = std::make_unique<Wing>();
        Wing &wing = *wingOwner;
        wing.aspectRatio = 10.0;
        auto oppOwner = std::make_unique<WOpp>();
        WOpp &opp = *oppOwner;
        opp.CL = 0.5;
        opp.ICD = 0.01;
        opp.VCD = 0.015;
        opp.XCP = 0.05;
        auto polarOwner = std::make_unique<WPolar>();
        WPolar &polar = *polarOwner;
        polar.CoG.x = 0.1;
        OppRows r = OppDataRows(&opp, &wing, &polar, siUnits());
        QCOMPARE(r.rows[3], QString("Drag Coef. =    0.0250 "));
        QCOMPARE(r.rows[4], QString("Efficiency =    0.7958 ")); // 0.25 / pi / 10 / 0.01
        QCOMPARE(r.rows[5], QString("Cl/Cd =   20.0000 "));
        QCOMPARE(r.rows[10], QString("X_CP =    0.050 m"));
        QCOMPARE(r.rows[11], QString("X_CG =    0.100 m"));

        // No induced drag, no aspect ratio, no drag at all: blanks, not inf or nan.
        opp.ICD = 0.0;
        opp.VCD = 0.0;
        wing.aspectRatio = 0.0;
        r = OppDataRows(&opp, &wing, &polar, siUnits());
        QCOMPARE(r.rows[4], QString("Efficiency = ") + QString(9, ' ') + " ");
        QCOMPARE(r.rows[5], QString("Cl/Cd = ") + QString(9, ' ') + " ");
        // A lift that is not a number spreads into each value computed from it, so all rows are
        // searched and not just the two ratios.
        opp.CL = std::nan("");
        for (const QString &row : OppDataRows(&opp, &wing, &polar, siUnits()).rows)
            QVERIFY2(!row.contains("nan") && !row.contains("inf"), qPrintable(row));

        // This comes last because a hidden point gives no rows at all, just like a missing one.
        opp.IsVisible = false;
        QVERIFY(OppDataRows(&opp, &wing, &polar, siUnits()).rows.isEmpty());
        QVERIFY(OppDataRows(nullptr, &wing, &polar, siUnits()).rows.isEmpty());
    }

    void paintedTextsEndAtTheirBottomLines()
    {
        QImage img(800, 600, QImage::Format_RGB32);
        const QRect client(0, 0, 800, 600);
        QFont font("DejaVu Sans", 10);
        auto oppOwner = std::make_unique<WOpp>();
        WOpp &opp = *oppOwner;
        // Adds the warning row, so that this long text is measured against the column width as
        // well.
        opp.OutOfEnvelope = true;
        auto polarOwner = std::make_unique<WPolar>();
        WPolar &polar = *polarOwner;
        auto wingOwner = std::make_unique<Wing>();
        Wing &wing = *wingOwner;
        wing.ComputeGeometry();

        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setFont(font);
            p.setPen(Qt::black);
            PaintOppData(p, client, OppDataRows(&opp, &wing, &polar, siUnits()));
        }
        const QFontMetrics fm(font);
        const int D = fm.height();
        const int bottom = inkBottom(img);
        // D is the height of one text line. The lowest ink must lie in the last but one line
        // height above the bottom edge, so the text neither stops too early nor runs into the free
        // line below it.
        QVERIFY(bottom > 600 - 2 * D);
        QVERIFY(bottom <= 600 - D - 1);
        // Nothing left of the column's box or right of its edge.
        const int xl = 800 - 10 - fm.horizontalAdvance("abcdefghijklmnopqrstuvwxyz01234567");
        // The right edge is measured with a string one digit longer than the one that places the
        // left edge, so the box ends one digit beyond 790, ten pixels from the border plus that
        // digit.
        const int xr = xl + fm.horizontalAdvance("abcdefghijklmnopqrstuvwxyz012345678");
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < xl; ++x)
                QVERIFY(img.pixelColor(x, y) == Qt::white);
            for (int x = xr; x < 800; ++x)
                QVERIFY(img.pixelColor(x, y) == Qt::white);
        }
        if (qEnvironmentVariableIsSet("PLUMO_TEST_IMAGES"))
            img.save(qEnvironmentVariable("PLUMO_TEST_IMAGES") + "/oppdata.png");

        // The same image is used again, so the ink of the first text has to go before the lowest
        // row is measured a second time.
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setFont(font);
            p.setPen(Qt::black);
            PaintObjectData(p, client, ObjectDataLines(&wing, nullptr, &polar, siUnits()));
        }
        // The last baseline is at 600 - D: only descenders go below it.
        const int objBottom = inkBottom(img);
        QVERIFY(objBottom > 600 - 2 * D);
        QVERIFY(objBottom <= 600 - D + fm.descent());
        if (qEnvironmentVariableIsSet("PLUMO_TEST_IMAGES"))
            img.save(qEnvironmentVariable("PLUMO_TEST_IMAGES") + "/objectdata.png");
    }
};

// QTEST_MAIN creates the application object that fonts and text painting need. The moc file has to
// be included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestWingViewData)
#include "test_wingviewdata.moc"
