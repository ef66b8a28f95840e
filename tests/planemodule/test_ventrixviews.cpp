// The module's 2-D views as the window shows them: the layout for the widget's size, the graph
// under the mouse, the layout and scale commands, the curves built from the project's lists, the
// Cp sections, the curve style controls, and the pixels Paint2DView leaves on an image.
// PLUMO_VIEW_PNG_DIR=<folder> writes each painted view there as a PNG.

#include "planemodule/QVentrix.h"

#include "core/Units.h"
#include "graph/CCurve.h"
#include "plane/Plane.h"
#include "plane/PlaneOpp.h"
#include "plane/WOpp.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"
#include "planemodule/WingViewMarks.h"
#include "resources/Resources.h"
#include "widgets/FloatEdit.h"
#include "widgets/ModuleHost.h"
#include "ModuleLists.h"

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

#include "VentrixEdits.h"

namespace {

class Host : public ModuleHost
{
public:
    Host()
    {
        // The assignments inside the argument list store each unit index in the host as well as
        // passing it, so the call both selects the units and sets up the conversions.
        SetUnits(lengthUnit = 3, areaUnit = 3, speedUnit = 0, weightUnit = 1, forceUnit = 0, momentUnit = 0, mtoUnit,
                 m2toUnit, mstoUnit, kgtoUnit, NtoUnit, NmtoUnit);
        // Hues 15 degrees apart, from 0 to 345, are all different, so a check against an entry of
        // the list also tells which entry was used.
        for (int i = 0; i < 24; ++i)
            colorList << QColor::fromHsv(i * 15, 255, 255);
        textColor = QColor(220, 220, 220);
        // Differs from the magenta that paint() fills with, so a pixel painted as background can
        // be told from one never painted.
        backgroundColor = QColor(0, 5, 10);
    }
    QWidget *Window() override { return nullptr; }
    Project *GetProject() override { return nullptr; }
    QGraph *RefGraph() override { return nullptr; }
    // The flag latches: one report of an unsaved project sets it, and a later report of a saved
    // one does not clear it. init() clears it before each case.
    void SetSaveState(bool saved) override { unsaved = unsaved || !saved; }
    void UpdateView() override {}
    void UpdateFoilCombo() override {}
    void UpdatePolarCombo() override {}
    void UpdateOppCombo() override {}
    Polar *AddPolar(Polar *polar) override { return polar; }
    Foil *DeleteFoil(Foil *, bool) override { return nullptr; }
    QColor GetUnusedColor(int) override { return {}; }
    bool unsaved = false;
};

// The host is built on the first call, which comes from initTestCase() when the application object
// already exists, and it lives until the program ends, so it outlasts the module that keeps a
// pointer to it.
Host &host()
{
    static Host h;
    return h;
}

// A wing point of n stations over the span, lifting-line or panel.
std::unique_ptr<WOpp> makeWOpp(const QString &wing, const QString &polar, int method, int n, double span)
{
    auto o = std::make_unique<WOpp>();
    o->WingName = wing;
    o->PolarName = polar;
    // The cases use 0 for the lifting line and 2 for panels. The choice matters for the number of
    // points on a curve, as spanCurves() checks.
    o->Method = AnalysisMethod(method);
    o->StationCount = n;
    o->Span = span;
    o->MAC = 0.15;
    // The speed and the angle of attack return in the curve name that spanCurves() expects,
    // "Q=10.00 - Alpha= 2.00".
    o->QInf = 10.0;
    o->Alpha = 2.0;
    o->CL = 0.3;
    o->ICD = 0.004;
    o->VCD = 0.01;
    // The arrays have a fixed size and n is not checked, so it must not exceed WOpp::MaxStations.
    // A case that needs a larger count sets StationCount afterwards, once the arrays are filled.
    for (int j = 0; j < n; ++j) {
        // Cosine spacing at the middle of each step: the stations run from left to right, crowd
        // towards the tips and never lie on them. With n = 20 and a span of 2 the first is at
        // -cos(pi / 40), about -0.997.
        o->SpanPos[j] = float(-span / 2.0 * std::cos(M_PI * (j + 0.5) / n));
        o->Chord[j] = 0.15f;
        o->Cl[j] = 0.3f;
        o->LocalXCP[j] = 0.25f;
        o->XTrTop[j] = 0.5f;
        o->XTrBot[j] = 0.9f;
    }
    o->XCP = 0.05;
    return o;
}

QColor at(const QImage &img, int x, int y) { return img.pixelColor(x, y); }

} // namespace

// A single module serves all cases, so its view, sub-view, display options and graph layouts carry
// over from one to the next. init() resets just the project, the half wing toggle and the unsaved
// flag, so a case that changes anything else has to restore it. QObject must stay the first base
// for moc.
class TestVentrixViews : public QObject, ModuleLists
{
    Q_OBJECT

    // The window's 2-D view the module lays out in (declared first: it outlives the module).
    QWidget m_client;
    // Built in initTestCase() and destroyed in cleanupTestCase(), so it exists only between the
    // two and v() must not be called outside them.
    std::unique_ptr<QVentrix> m;

    QVentrix &v() { return *m; }
    // The "Half Wing" toggle, pressed when its state is not the one wanted.
    void halfWing(bool half)
    {
        if (v().HalfWing() != half) v().OnHalfWing();
    }

    // Deselects everything before deleting, since the module's selection holds plain pointers into
    // the project's lists and would otherwise be left pointing at deleted objects.
    void clearProject()
    {
        v().selection().set<Wing>(nullptr);
        v().selection().set<Plane>(nullptr);
        v().selection().set<WPolar>(nullptr);
        v().selection().set<WOpp>(nullptr);
        v().selection().set<PlaneOpp>(nullptr);
        deleteObjects();
    }

    // Without the flag the wing keeps its default shape, with a span of 2 m. The rectangular form
    // gives the tip the root's chord and no sweep, so that both edges are straight horizontal
    // pixel rows in the outline.
    Wing *addWing(const QString &name, bool rectangular = false)
    {
        auto *w = new Wing;
        w->name = name;
        if (rectangular) {
            w->sections[1]->chord = w->sections[0]->chord;
            w->sections[1]->offset = 0.0;
            // The section values were changed directly, so the quantities derived from them have
            // to be computed again.
            w->ComputeGeometry();
        }
        m_wings << w;
        return w;
    }

    // Puts the polar straight into the list, which announces no change, so editsNameTheirObjects()
    // can add objects while it counts changes. The object's name alone ties the polar to a wing or
    // plane, which need not exist.
    WPolar *addPolar(const QString &ufo, const QString &name, WPolarType type, const QColor &color, int points = 3)
    {
        auto *p = new WPolar;
        p->ufoName = ufo;
        p->polarName = name;
        p->polarType = type;
        p->color = color;
        // Every variable gets a column of the same length, whichever pair a graph plots. Variable
        // 0 counts 0, 1, 2 and variable 2, for instance, holds 0.2, 0.3, 0.4. With points = 0 all
        // columns are empty, which is how a polar without results is made.
        for (int var = 0; var < WPolar::VariableCount; ++var) {
            QList<double> &col = p->GetVariable(var);
            col.clear();
            for (int i = 0; i < points; ++i)
                col.append(var == 0 ? double(i) : 0.1 * (var + i));
        }
        m_polars << p;
        return p;
    }

    WOpp *addWOpp(const QString &wing, const QString &polar, int method, int n, double span, const QColor &color)
    {
        // release() passes the ownership on to the list, so the point lives until clearProject()
        // deletes the project's objects.
        m_wopps << makeWOpp(wing, polar, method, n, span).release();
        m_wopps.last()->Color = color;
        return m_wopps.last();
    }

    // A null argument clears that selection, so a case can have a current wing without a current
    // polar or point.
    void makeCurrent(Wing *w, WPolar *p, WOpp *o)
    {
        v().selection().set<Wing>(w);
        v().selection().set<WPolar>(p);
        v().selection().set<WOpp>(o);
    }

    // The window's view at w by h, each family of graphs in that many by its layout command (one
    // graph: the current one, else the current-th), then the view and sub-view shown.
    void layout(int w, int h, int view, int graphs = 1, int stabView = QVentrix::TimeResponse, int current = -1)
    {
        m_client.resize(w, h);
        // The layout commands act on the family in view, so each family has to be shown before its
        // number of graphs can be set. This also overrides whatever layout an earlier case left
        // behind.
        for (int family : {QVentrix::OppView, QVentrix::PolarView, QVentrix::StabilityView}) {
            showView(v(), family, QVentrix::TimeResponse);
            // Read after the family is shown. The distance from the first graph of its array gives
            // the index, so without an explicit current the single layout keeps the graph that was
            // current, for example index 2 for WPlrGraph + 2.
            const QGraph *shown = family == QVentrix::OppView     ? v().CurrentWingGraph()
                                  : family == QVentrix::PolarView ? v().CurrentPolarGraph()
                                                                  : v().CurrentTimeGraph();
            const QGraph *first = family == QVentrix::OppView     ? v().WingGraph
                                  : family == QVentrix::PolarView ? v().WPlrGraph
                                                                  : v().TimeRespGraph;
            graphLayout(v(), graphs, current >= 0 ? current : int(shown - first));
        }
        showView(v(), view, stabView);
        // The layout is computed once and then kept, so resizing the widget is not enough: without
        // clearing the flag LayoutGraphs() would leave the rectangles of the previous size.
        v().InvalidateLayout();
        v().LayoutGraphs();
    }

    QImage paint(const char *name)
    {
        // The image has the size of the module's own client rectangle, so the pixel coordinates in
        // the cases are widget coordinates.
        QImage img(v().ClientRect().size(), QImage::Format_RGB32);
        // Magenta marks what Paint2DView leaves untouched; tooSmallShowsTheBackgroundOnly() relies
        // on it to prove that the whole area was filled.
        img.fill(Qt::magenta);
        {
            // The inner block ends the painter before the image is saved or returned, as a QImage
            // should not be used elsewhere while a painter is active on it.
            QPainter painter(&img);
            v().Paint2DView(painter);
        }
        const QString dir = qEnvironmentVariable("PLUMO_VIEW_PNG_DIR");
        if (!dir.isEmpty())
            img.save(QDir(dir).filePath(QString::fromLatin1(name) + ".png"));
        return img;
    }

    // The height of a legend row depends on the platform's fonts, so the expected rows are
    // computed from the host's text font instead of being written as fixed pixels.
    int fontHeight() const { return QFontMetrics(host().textFont).height(); }

private slots:
    void initTestCase()
    {
        // The resources are registered before the module is constructed, so they are there for
        // anything it loads while being built.
        PlumoResources::init();
        m = std::make_unique<QVentrix>(&host());
        // Only the 2-D view is supplied; the other two are null, so the cases stay with layout,
        // curves and Paint2DView even where they select the 3-D view.
        v().AttachViews(&m_client, nullptr, nullptr);
        v().SetProject(&m_project);
        // The window marks its project unsaved on every change it hears.
        connect(&m_project, &Project::Changed, this, [] { host().SetSaveState(false); });
    }
    // The project is cleared first because that goes through the module's selection; the module is
    // then destroyed while the widget and the application still exist.
    void cleanupTestCase()
    {
        clearProject();
        m.reset();
    }
    // The flag is cleared last, so that nothing the two calls before it may report is counted for
    // the case about to run.
    void init()
    {
        clearProject();
        halfWing(false);
        host().unsaved = false;
    }

    void layoutOfTheWidget_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("half");
        QTest::addColumn<QRect>("cell3");
        QTest::addColumn<QRect>("cp");
        QTest::addColumn<QRect>("single");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<double>("scale");
        // Scale: (single width - 2 margins + 1) / span of the 2 m default wing, doubled for a half.
        QTest::newRow("800x600") << QSize(800, 600) << false << QRect(QPoint(400, 225), QPoint(799, 449))
                                 << QRect(QPoint(0, 0), QPoint(799, 449)) << QRect(QPoint(40, 10), QPoint(758, 378))
                                 << QPoint(400, 414) << 619.0 / 2.0;
        // For a half wing the origin moves from the middle to x = 50 near the left edge, and the
        // same width covers 1 m instead of 2 m, which doubles the scale from 309.5 to 619 pixels
        // per metre.
        QTest::newRow("800x600 half") << QSize(800, 600) << true << QRect(QPoint(400, 225), QPoint(799, 449))
                                      << QRect(QPoint(0, 0), QPoint(799, 449))
                                      << QRect(QPoint(40, 10), QPoint(758, 378)) << QPoint(50, 414) << 619.0;
        // Odd sizes show the integer division: the graph cells remain 400 by 225, while the
        // full-width rectangle and the single graph gain a pixel and the scale goes from 309.5 to
        // 310.
        QTest::newRow("801x601") << QSize(801, 601) << false << QRect(QPoint(400, 225), QPoint(799, 449))
                                 << QRect(QPoint(0, 0), QPoint(800, 449)) << QRect(QPoint(40, 10), QPoint(759, 379))
                                 << QPoint(400, 415) << 620.0 / 2.0;
    }
    void layoutOfTheWidget()
    {
        QFETCH(QSize, size);
        QFETCH(bool, half);
        v().selection().set<Wing>(addWing("W"));
        halfWing(half);
        layout(size.width(), size.height(), QVentrix::OppView);
        // These cells are the quarter-size ones although a single graph is laid out. The rectangle
        // for a single graph is separate, and the layout does not write it into the graph.
        QTEST(v().WingGraph[3].GetDrawRect(), "cell3");
        QCOMPARE(v().WingGraph[0].GetDrawRect().size(), QSize(400, 225));
        QTEST(v().CpGraph.GetDrawRect(), "cp");
        QTEST(v().LongRLGraph.GetDrawRect(), "cp");
        QTEST(v().SingleGraphRect(), "single");
        QTEST(v().WingOutlineOrigin(), "origin");
        QTEST(v().WingOutlineScale(), "scale");
        QVERIFY(v().LayoutDone());

        // Laid out once: a new size changes nothing until the flag is cleared.
        m_client.resize(300, 300);
        v().LayoutGraphs();
        QTEST(v().SingleGraphRect(), "single");
    }

    // The outline's scale needs a span. Without a wing it keeps its old value and the layout stays
    // marked as not done, so the next LayoutGraphs() runs again without InvalidateLayout() and
    // finds 620 / 2 = 310 for the new size.
    void layoutWithoutWingIsRedone()
    {
        const double scale = v().WingOutlineScale();
        layout(800, 600, QVentrix::OppView);
        QCOMPARE(v().WingOutlineScale(), scale);
        QVERIFY(!v().LayoutDone());
        v().selection().set<Wing>(addWing("W"));
        m_client.resize(801, 601);
        v().LayoutGraphs();
        QCOMPARE(v().WingOutlineScale(), 310.0);
    }

    void graphAt_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("sub"); // layout, or stability sub-view
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("graph");
        using V = QVentrix;
        // The rows count on the second graph being current, which graphAt() requests through the
        // last argument of layout(), so a single layout answers with graph 2.
        QTest::newRow("span single inside") << int(V::OppView) << 1 << QPoint(100, 100) << "Wing Graph 2";
        // A single span graph covers just (40, 10) to (758, 378), with the wing outline below it,
        // so a point at y = 500 belongs to no graph.
        QTest::newRow("span single outside") << int(V::OppView) << 1 << QPoint(20, 500) << "";
        QTest::newRow("span two, right") << int(V::OppView) << 2 << QPoint(500, 100) << "Wing Graph 2";
        QTest::newRow("span two, below") << int(V::OppView) << 2 << QPoint(500, 450) << "";
        QTest::newRow("span four, lower right") << int(V::OppView) << 4 << QPoint(500, 300) << "Wing Graph 4";
        QTest::newRow("span four, below") << int(V::OppView) << 4 << QPoint(100, 500) << "";
        // A single polar graph answers for the whole widget, down to the last pixel of the corner,
        // unlike the single span graph.
        QTest::newRow("polar single anywhere") << int(V::PolarView) << 1 << QPoint(799, 599) << "Wing Polar Graph 2";
        QTest::newRow("polar two, right") << int(V::PolarView) << 2 << QPoint(410, 100) << "Wing Polar Graph 2";
        QTest::newRow("polar four, 2nd") << int(V::PolarView) << 4 << QPoint(300, 100) << "Wing Polar Graph 2";
        QTest::newRow("polar four, 3rd") << int(V::PolarView) << 4 << QPoint(100, 350) << "Wing Polar Graph 3";
        // The polar graphs share the left 70 % of the width, 560 of 800 pixels, and the legend
        // takes the rest, so x = 600 is beyond them.
        QTest::newRow("polar four, legend") << int(V::PolarView) << 4 << QPoint(600, 100) << "";
        QTest::newRow("Cp anywhere") << int(V::CpView) << 1 << QPoint(790, 590) << "Cp Graph";
        QTest::newRow("3-D") << int(V::View3D) << 1 << QPoint(100, 100) << "";
        QTest::newRow("root locus") << int(V::StabilityView) << int(V::RootLocus) << QPoint(100, 100)
                                    << "Longitudinal Modes";
        QTest::newRow("root locus, legend") << int(V::StabilityView) << int(V::RootLocus) << QPoint(700, 100) << "";
        QTest::newRow("time four") << int(V::StabilityView) << int(V::TimeResponse) << QPoint(500, 300)
                                   << "Time Response";
        QTest::newRow("mode") << int(V::StabilityView) << int(V::Mode3D) << QPoint(100, 100) << "";
    }
    void graphAt()
    {
        QFETCH(int, view);
        QFETCH(int, sub);
        QFETCH(QPoint, point);
        QFETCH(QString, graph);
        // This must not behave as a toggle: every row calls it again and still expects the
        // longitudinal graph below.
        v().OnStabilityDirection(); // the longitudinal root locus
        const bool stability = view == QVentrix::StabilityView;
        // The sub column has two meanings. For the stability view it is the sub-view and the
        // layout is fixed at four graphs; for the others it is the number of graphs and the
        // sub-view stays at the time response.
        layout(800, 600, view, stability ? 4 : sub, stability ? sub : int(QVentrix::TimeResponse), 1);
        QCOMPARE(v().CurrentRootLocusGraph(), &v().LongRLGraph);
        const QGraph *g = v().GraphAt(point);
        // A null pointer becomes a null QString, which compares equal to the empty name of the
        // rows that expect no graph.
        QCOMPARE(g ? g->GetGraphName() : QString(), graph);
        if (view == QVentrix::CpView)
            QCOMPARE(v().CurrentGraph(), &v().CpGraph);
        // The sub-view is kept by the shared module, so it is put back for the rows and cases that
        // follow.
        if (stability) showView(v(), QVentrix::StabilityView, QVentrix::TimeResponse);
    }

    void layoutCommands_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("command"); // 0 four, 1 two, 2 third single
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QPoint>("legend");
        using V = QVentrix;
        // 600 high: 2h/3 + 10 = 410, 3h/4 + 10 = 460; 800 wide: int(0.7 w) + 10 = 570.
        QTest::newRow("span four") << int(V::OppView) << 0 << 4 << "Wing Graph 1" << QPoint(10, 460);
        QTest::newRow("span two") << int(V::OppView) << 1 << 2 << "Wing Graph 1" << QPoint(10, 410);
        QTest::newRow("span single 3") << int(V::OppView) << 2 << 1 << "Wing Graph 3" << QPoint(509, 0);
        QTest::newRow("polar two") << int(V::PolarView) << 1 << 2 << "Wing Polar Graph 1" << QPoint(10, 410);
        QTest::newRow("polar single 3") << int(V::PolarView) << 2 << 1 << "Wing Polar Graph 3" << QPoint(570, 10);
    }
    void layoutCommands()
    {
        QFETCH(int, view);
        QFETCH(int, command);
        QFETCH(QString, graph);
        QFETCH(QPoint, legend);
        // Starting from a single graph makes the two and four graph commands a real change. Those
        // two must make the first graph of the family current whichever was shown before, while
        // the single command must pick the third.
        layout(800, 600, view, 1);
        if (command == 0)
            v().OnFourGraphs();
        else if (command == 1)
            v().OnTwoGraphs();
        else
            v().OnSingleGraph3();
        const bool span = view == QVentrix::OppView;
        QTEST(span ? v().WingGraphCount() : v().PolarGraphCount(), "layout");
        // The graph the other commands work on has to follow the family in view, not only the
        // family's own current graph.
        QCOMPARE(v().CurrentGraph(), span ? v().CurrentWingGraph() : v().CurrentPolarGraph());
        QCOMPARE(v().CurrentGraph()->GetGraphName(), graph);
        QCOMPARE(span ? v().SpanLegendPos() : v().PolarLegendPos(), legend);
    }

    // The Cp view has just one graph. The layout command must then neither touch the family shown
    // before, which stays at four graphs, nor take the current graph away from the Cp graph.
    void layoutCommandsIdleInCpView()
    {
        layout(800, 600, QVentrix::CpView, 4);
        QCOMPARE(v().CurrentGraph(), &v().CpGraph);
        v().OnTwoGraphs();
        QCOMPARE(v().WingGraphCount(), 4);
        QCOMPARE(v().CurrentGraph(), &v().CpGraph);
    }

    void scaleResetWithAndWithoutWing()
    {
        layout(800, 600, QVentrix::OppView, 1, QVentrix::TimeResponse, 0);
        QGraph &g = v().WingGraph[0];
        // The point lies inside the single graph's rectangle, (40, 10) to (758, 378), so the press
        // makes that graph the target of the reset command.
        pressRight(v(), QPoint(400, 200)); // on the graph
        QCOMPARE(v().CurrentGraph(), &g);
        // Turned off first, so that the reset has something to undo and the next check cannot pass
        // by default.
        g.SetAutoX(false);
        v().OnResetWingGraphScale();
        QVERIFY(g.GetAutoX()); // no wing: x stays automatic

        v().selection().set<Wing>(addWing("W"));
        halfWing(true);
        v().OnResetWingGraphScale();
        QVERIFY(!g.GetAutoX());
        QVERIFY(g.GetAutoY());
        // With a wing the x axis is fixed to the span: a half wing of the 2 m default runs from 0
        // at the root to 1 at the tip. The y axis stays automatic.
        QCOMPARE(g.GetXMin(), 0.0);
        QCOMPARE(g.GetXMax(), 1.0);

        halfWing(false);
        showView(v(), QVentrix::OppView);
        // Switching in the span view has to reset the x range of all four graphs, not just the
        // current one, and redo the layout by itself: the origin below is the half wing's, though
        // InvalidateLayout() is not called.
        v().OnHalfWing(); // on again, in the span view
        for (const QGraph &w : v().WingGraph) {
            QCOMPARE(w.GetXMin(), 0.0);
            QCOMPARE(w.GetXMax(), 1.0);
        }
        QCOMPARE(v().WingOutlineOrigin(), QPoint(50, 414));
    }

    void polarCurvesFollowTheFilter()
    {
        addPolar("W", "fixed speed", WPolar::FixedSpeed, Qt::red);
        addPolar("W", "fixed angle", WPolar::FixedAngle, Qt::green);
        // Has no points, so it must not give a curve under either setting of the filter.
        addPolar("W", "empty", WPolar::FixedSpeed, Qt::blue, 0);
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bType4 = false; });
        v().BuildWPolarCurves();
        // Restored before the checks, because a failed QCOMPARE returns from the function and
        // would leave the option off for later cases. The curves stay as built until
        // BuildWPolarCurves() is called again, so the checks still see the filtered set.
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bType4 = true; });
        for (const QGraph &g : v().WPlrGraph) {
            QCOMPARE(g.GetCurveCount(), 1);
            QCOMPARE(g.GetCurve(0)->CurveName(), QString("fixed speed"));
        }
        v().BuildWPolarCurves();
        QCOMPARE(v().WPlrGraph[2].GetCurveCount(), 2);
    }

    // The command hides the polars of the current wing or plane. With neither selected it must
    // leave even a polar in view alone and not mark the project unsaved.
    void polarVisibilityNeedsAnObject()
    {
        WPolar *p = addPolar("W", "P", WPolar::FixedSpeed, Qt::red);
        showView(v(), QVentrix::PolarView);
        v().OnHideUFOWPolars();
        QVERIFY(p->visible);
        QVERIFY(!host().unsaved);
        v().selection().set<Wing>(addWing("W"));
        v().OnHideUFOWPolars();
        QVERIFY(!p->visible);
        QVERIFY(host().unsaved);
        // The command rebuilds the graphs itself, and a hidden polar gives no curve.
        QCOMPARE(v().WPlrGraph[0].GetCurveCount(), 0);
    }

    // The visibility and curve style commands edit through the project: each object they
    // reached is reported as edited, and only those.
    void editsNameTheirObjects()
    {
        QList<ProjectChange> changes;
        const auto watch = connect(&m_project, &Project::Changed, this, [&](const ProjectChange &c) { changes << c; });
        // Gathers the edited objects of one kind in the order they were reported. It ignores other
        // kinds and actions, so each use is paired with a check of the total number of changes.
        const auto edited = [&changes](ProjectChange::Kind kind) {
            QList<const void *> objects;
            for (const ProjectChange &c : std::as_const(changes))
                if (c.kind == kind && c.action == ProjectChange::Edited) objects << c.object;
            return objects;
        };
        WPolar *first = addPolar("W", "P1", WPolar::FixedSpeed, Qt::red);
        WPolar *second = addPolar("W", "P2", WPolar::FixedSpeed, Qt::blue);
        // Belongs to another object, so hiding the polars of W must not report it.
        addPolar("X", "Q", WPolar::FixedSpeed, Qt::green);
        v().selection().set<Wing>(addWing("W"));
        showView(v(), QVentrix::PolarView);
        v().OnHideUFOWPolars();
        QCOMPARE(edited(ProjectChange::WPolars), (QList<const void *>{first, second}));
        QCOMPARE(changes.size(), 2);

        changes.clear();
        v().selection().set<WPolar>(second);
        v().OnCurveStyle(2);
        QCOMPARE(second->style, 2);
        QCOMPARE(edited(ProjectChange::WPolars), QList<const void *>{second});
        QCOMPARE(changes.size(), 1);

        // A plane's point is the object its main wing's point belongs to.
        auto *po = new PlaneOpp;
        po->PlaneName = "W";
        po->PolarName = "P2";
        m_popps << po;
        // Carries the same wing and polar names as the plane's point but is not selected: the
        // width command must leave it out, while hiding all points must reach it.
        WOpp *lone = addWOpp("W", "P2", 0, 10, 2.0, Qt::red);
        v().selection().set<PlaneOpp>(po);
        // This point is a member of the PlaneOpp and is not in the list of wing points, so an edit
        // of it has to be reported under the plane's point.
        v().selection().set<WOpp>(&po->WingOpp[0]);
        showView(v(), QVentrix::OppView);
        changes.clear();
        v().OnCurveWidth(2);
        // The command takes an index that starts at 0 and the pen width is one more, so index 2
        // gives width 3.
        QCOMPARE(po->WingOpp[0].Width, 3);
        QCOMPARE(edited(ProjectChange::POpps), QList<const void *>{po});
        QCOMPARE(changes.size(), 1);

        changes.clear();
        v().OnHideAllWOpps();
        QVERIFY(!lone->IsVisible && !po->IsVisible);
        QCOMPARE(edited(ProjectChange::WOpps), QList<const void *>{lone});
        QCOMPARE(edited(ProjectChange::POpps), QList<const void *>{po});
        QCOMPARE(changes.size(), 2);
        // The connected lambda refers to the list declared in this function, so the connection has
        // to end before the function returns.
        disconnect(watch);
        v().selection().set<PlaneOpp>(nullptr);
        v().selection().set<WOpp>(nullptr);
    }

    // A wing alone is not enough to hide points: they belong to a wing and a polar together, so
    // the command works only once both are selected.
    void oppVisibilityNeedsAPolar()
    {
        WOpp *o = addWOpp("W", "P", 0, 10, 2.0, Qt::red);
        v().selection().set<Wing>(addWing("W"));
        v().OnHideUFOWOpps();
        QVERIFY(o->IsVisible);
        QVERIFY(!host().unsaved);
        v().selection().set<WPolar>(addPolar("W", "P", WPolar::FixedSpeed, Qt::red));
        v().OnHideUFOWOpps();
        QVERIFY(!o->IsVisible);
        QVERIFY(host().unsaved);
    }

    void spanCurves_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("currentOnly");
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("points");
        // With 20 stations the lifting line gives 19 points and the panel method 20. A count of -1
        // stands for no curve at all.
        QTest::newRow("lifting line") << 0 << false << false << 19;
        QTest::newRow("panels") << 2 << false << false << 20;
        QTest::newRow("current only, none current") << 2 << true << false << -1;
        QTest::newRow("current only") << 2 << true << true << 20;
    }
    void spanCurves()
    {
        QFETCH(int, method);
        QFETCH(bool, currentOnly);
        QFETCH(bool, current);
        QFETCH(int, points);
        Wing *w = addWing("W");
        WOpp *o = addWOpp("W", "P", method, 20, 2.0, Qt::red);
        if (current)
            makeCurrent(w, nullptr, o);
        // The options are read when the curves are built, so they are set just before and put back
        // right after, ahead of checks that could leave the function early.
        changeDisplay(v(), [&](VentrixDisplay &d) { d.CurWOppOnly = currentOnly; d.bShowElliptic = true; });
        v().BuildWOppCurves();
        changeDisplay(v(), [&](VentrixDisplay &d) { d.CurWOppOnly = false; d.bShowElliptic = false; });
        for (int g = 0; g < 4; ++g) {
            const QGraph &graph = v().WingGraph[g];
            if (points < 0) {
                QCOMPARE(graph.GetCurveCount(), 0);
                continue;
            }
            // The elliptic reference only where the graph plots the local lift.
            const bool elliptic = current && graph.GetYVariable() == 3;
            QCOMPARE(graph.GetCurveCount(), elliptic ? 2 : 1);
            QCOMPARE(graph.GetCurve(0)->GetCount(), points);
            QCOMPARE(graph.GetCurve(0)->CurveName(), QString("Q=10.00 - Alpha= 2.00"));
        }
    }

    void cpSectionClampedAndKept()
    {
        Wing *w = addWing("W");
        makeCurrent(w, addPolar("W", "P", WPolar::FixedSpeed, Qt::red), addWOpp("W", "P", 2, 20, 2.0, Qt::red));
        // A section beyond the tip typed in the span position box.
        v().findChild<FloatEdit *>("spanPosEdit")->SetValue(1.5);
        v().OnCpPosition();
        // Positions are limited to 1.0, the tip, so the 1.5 that was typed is pulled back.
        QCOMPARE(v().CpSectionPosition(), 1.0);

        for (int i = 0; i < 3; ++i)
            v().OnKeepCpSection();
        // Four live curves and three kept ones make seven. The live curve moves on to colour 7,
        // the next one free, while the last kept curve, at index 6, holds colour 6, so the two can
        // be told apart.
        QCOMPARE(v().CpGraph.GetCurveCount(), 7);
        QCOMPARE(v().display().CpColor, host().colorList[7]);
        QCOMPARE(v().CpGraph.GetCurve(0)->GetColor(), host().colorList[7]);
        QCOMPARE(v().CpGraph.GetCurve(6)->GetColor(), host().colorList[6]);
        v().OnResetCpSection();
        QCOMPARE(v().CpGraph.GetCurveCount(), 4);

        // The slider counts in hundredths, so -40 is -0.4 on the other half of the wing. The move
        // must be written back to the edit box too.
        v().OnCpSection(-40);
        QCOMPARE(v().CpSectionPosition(), -0.4);
        QCOMPARE(v().findChild<FloatEdit *>("spanPosEdit")->Value(), -0.4);
        // The position belongs to the shared module, so it goes back to the root for later cases.
        v().OnCpSection(0);
    }

    void curveStyleByView()
    {
        Wing *w = addWing("W");
        WPolar *p = addPolar("W", "P", WPolar::FixedSpeed, Qt::red);
        WOpp *o = addWOpp("W", "P", 2, 20, 2.0, Qt::red);
        makeCurrent(w, p, o);

        showView(v(), QVentrix::PolarView);
        // Loads the style controls from what is current in this view; without it they would still
        // show an earlier selection.
        v().ShowCurveStyle();
        QVERIFY(v().findChild<QCheckBox *>("showCurveCheck")->isEnabled());
        v().OnCurveWidth(2);
        QCOMPARE(v().CurveStyleWidth(), 3);
        QCOMPARE(p->width, 3);
        // The new width must reach the curve already drawn as well as the polar.
        QCOMPARE(v().WPlrGraph[0].GetCurve(0)->GetWidth(), 3);

        // In the Cp view the "Curve" box switches the live Cp curves.
        showView(v(), QVentrix::CpView);
        v().ShowCurveStyle();
        v().findChild<QCheckBox *>("showCurveCheck")->setChecked(false);
        v().OnShowCurve();
        QVERIFY(!v().display().bShowCpCurve);
        // A switched-off live curve stays in the graph and only loses its points, so the indices
        // of the live curves do not shift.
        QCOMPARE(v().CpGraph.GetCurve(0)->GetCount(), 0);
        v().findChild<QCheckBox *>("showCurveCheck")->setChecked(true);
        v().OnShowCurve();
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bShowCpCurve = true; });

        // A plane's point restyles the point of its main wing too.
        auto *po = new PlaneOpp;
        m_popps << po;
        v().selection().set<PlaneOpp>(po);
        v().selection().set<WOpp>(&po->WingOpp[0]);
        showView(v(), QVentrix::OppView);
        v().OnCurveStyle(3);
        QCOMPARE(po->Style, 3);
        QCOMPARE(po->WingOpp[0].Style, 3);
        QCOMPARE(po->WingOpp[0].Color, po->Color);

        host().unsaved = false;
        showView(v(), QVentrix::View3D);
        // In the 3-D view the style command must not reach the selected point, though it still
        // marks the project unsaved. The point's style is 3 by now, so a wrongly applied 1 would
        // show.
        const int style = po->Style;
        v().OnCurveStyle(1);
        QCOMPARE(po->Style, style);
        QVERIFY(host().unsaved);
    }

    void tooSmallShowsTheBackgroundOnly_data()
    {
        QTest::addColumn<QSize>("size");
        // One pixel under 200 in either direction is already too small, however large the other
        // side is.
        QTest::newRow("199 wide") << QSize(199, 600);
        QTest::newRow("199 high") << QSize(800, 199);
    }
    void tooSmallShowsTheBackgroundOnly()
    {
        QFETCH(QSize, size);
        addPolar("W", "P", WPolar::FixedSpeed, Qt::red);
        v().selection().set<Wing>(addWing("W"));
        // A polar, a wing and four graphs are in place, so anything drawn in spite of the size
        // limit would show up among the pixels.
        layout(size.width(), size.height(), QVentrix::PolarView, 4);
        v().BuildWPolarCurves();
        const QImage img = paint("small");
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(at(img, x, y), host().backgroundColor);
    }

    // The legend lists polars under the name of their object. A has one and B twenty, too many for
    // the 190 pixels below y = 410, so B's whole block has to move instead of being split.
    void polarLegendColumns()
    {
        addWing("A");
        addWing("B");
        addPolar("A", "a polar", WPolar::FixedSpeed, Qt::red);
        for (int i = 0; i < 20; ++i)
            addPolar("B", QString("b%1").arg(i), WPolar::FixedSpeed, Qt::green);
        layout(800, 600, QVentrix::PolarView, 2);
        v().BuildWPolarCurves();
        const QImage img = paint("polar-two-graphs");
        const int f = fontHeight();
        const QPoint o = v().PolarLegendPos();
        QCOMPARE(o, QPoint(10, 410));
        // The colour sample of a row spans 15 to 45 pixels from the legend's left edge, one font
        // height below its top. Checking each pixel also proves that the line is solid.
        for (int x = o.x() + 15; x <= o.x() + 45; ++x)
            QCOMPARE(at(img, x, o.y() + f), QColor(Qt::red));
        // B's block does not fit under A's: a new column, 280 pixels on, from the top row.
        for (int x = o.x() + 295; x <= o.x() + 325; ++x)
            QCOMPARE(at(img, x, o.y() + f), QColor(Qt::green));
        // The pixel just before the sample is background, which pins its left end.
        QCOMPARE(at(img, o.x() + 14, o.y() + f), host().backgroundColor);
    }

    void spanViewWithOutlineAndKeys()
    {
        Wing *w = addWing("W", true);
        WPolar *p = addPolar("W", "P", WPolar::FixedSpeed, Qt::red);
        WOpp *o = addWOpp("W", "P", 0, 20, 2.0, QColor(255, 128, 0));
        makeCurrent(w, p, o);
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bXCP = d.bXTop = d.bXBot = true; d.bXCmRef = false; });
        // The first graph is made the single one, which leaves the lower part of the view to the
        // wing outline.
        layout(800, 600, QVentrix::OppView, 1, QVentrix::TimeResponse, 0);
        v().BuildWOppCurves();
        const QImage img = paint("span-single");
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bXTop = d.bXBot = false; });

        const QColor outline = v().display().Outline.color;
        // Origin (400, 414), 309.5 px/m: the tips at 400 ± 309, the trailing edge 0.18 m aft.
        const int te = 414 + int(309.5 * 0.18);
        QCOMPARE(at(img, 709, 440), outline);
        QCOMPARE(at(img, 91, 440), outline);
        QCOMPARE(at(img, 600, te), outline);
        QCOMPARE(at(img, 200, 414), outline);
        // The root marker, over the root chord, from 20 above to 75 below the origin.
        const QColor marker(155, 128, 190);
        // Both ends belong to the marker: 414 - 20 = 394 and 414 + 75 = 489. The rows just
        // outside, 393 and 490, must have another colour.
        QCOMPARE(at(img, 400, 394), marker);
        QCOMPARE(at(img, 400, 489), marker);
        QVERIFY(at(img, 400, 393) != marker);
        QVERIFY(at(img, 400, 490) != marker);
        // Keys at the bottom centre: top transition 50, centre of pressure 20 above the bottom.
        for (int x = 340; x <= 360; ++x) {
            QCOMPARE(at(img, x, 599 - 50), v().display().XTop.color);
            QCOMPARE(at(img, x, 599 - 20), v().display().XCP.color);
        }
        // The legend's first entry, the graph above the outline.
        const int D = fontHeight();
        QCOMPARE(at(img, 10 + 60, 30 + D), QColor(255, 128, 0));
    }

    // B's twenty points do not fit below A's in the 140 pixels under y = 460. A column is 300
    // pixels wide here, so the samples go from x + 45 to x + 345.
    void spanLegendColumns()
    {
        Wing *a = addWing("A");
        addWing("B");
        addWOpp("A", "P", 0, 20, 2.0, Qt::red);
        for (int i = 0; i < 20; ++i)
            addWOpp("B", "P", 0, 20, 2.0, Qt::green);
        makeCurrent(a, nullptr, nullptr);
        layout(800, 600, QVentrix::OppView, 4);
        v().BuildWOppCurves();
        const QImage img = paint("span-four-graphs");
        const int D = fontHeight();
        const QPoint o = v().SpanLegendPos();
        QCOMPARE(o, QPoint(10, 460));
        for (int x = o.x() + 45; x <= o.x() + 75; ++x)
            QCOMPARE(at(img, x, o.y() + D), QColor(Qt::red));
        for (int x = o.x() + 345; x <= o.x() + 375; ++x)
            QCOMPARE(at(img, x, o.y() + D), QColor(Qt::green));
    }

    void cpLegendColumns()
    {
        layout(800, 600, QVentrix::CpView, 1);
        QGraph &g = v().CpGraph;
        for (int i = 0; i < 10; ++i) {
            // The first four curves are the live ones that the graph always holds; the other six
            // are added after them.
            CCurve *c = i < 4 ? g.GetCurve(i) : g.AddCurve();
            if (i == 1)
                continue; // an empty live curve leaves no gap
            c->AppendPoint(0.0, 0.1 * i);
            c->AppendPoint(1.0, -0.1 * i);
            c->SetColor(QColor::fromHsv(i * 40, 255, 255));
            c->SetStyle(0);
            c->SetWidth(1);
        }
        const QImage img = paint("cp");
        // Emptied before the checks, so that a failed one does not leave these curves in the
        // shared Cp graph.
        OnResetCurves();
        // Rows of 14 from (50, 3h/4 + 20); the ninth filled curve starts a column 350 on.
        const int y = 470;
        for (int x = 95; x <= 125; ++x) {
            // Curve 1 is empty, so the second row shows curve 2 with hue 80. Eight filled curves
            // make up a column, and curve 9, the ninth filled one, opens the next.
            QCOMPARE(at(img, x, y).rgb(), QColor::fromHsv(0, 255, 255).rgb());
            QCOMPARE(at(img, x, y + 14).rgb(), QColor::fromHsv(2 * 40, 255, 255).rgb());
            QCOMPARE(at(img, x + 350, y).rgb(), QColor::fromHsv(9 * 40, 255, 255).rgb());
        }
    }

    // Without the stability views' painter, view 4 shows its graphs in the frame of the others.
    void stabilityFrame()
    {
        addWing("W");
        addPolar("W", "stability", WPolar::Stability, Qt::cyan);
        addPolar("W", "fixed speed", WPolar::FixedSpeed, Qt::red);
        layout(800, 600, QVentrix::StabilityView, 4, QVentrix::TimeResponse);
        // The time response view uses the span legend's position, which is set here for four
        // graphs: 3 * 600 / 4 + 10 = 460.
        v().PlaceWOppLegend();
        CCurve *c = v().TimeRespGraph[0].AddCurve();
        c->AppendPoint(0.0, 0.0);
        c->AppendPoint(1.0, 1.0);
        c->SetColor(Qt::yellow);
        c->SetWidth(1);
        QImage img = paint("stability-time");
        QCOMPARE(v().SpanLegendPos(), QPoint(10, 460));
        // The time legend's first row is one row of 14 below its top.
        for (int x = 10 + 45; x <= 10 + 75; ++x)
            QCOMPARE(at(img, x, 460 + 14), QColor(Qt::yellow));
        // These curves were added by hand, so they are removed by hand to leave the graph empty
        // for later cases.
        v().TimeRespGraph[0].DeleteCurves();

        showView(v(), QVentrix::StabilityView, QVentrix::RootLocus);
        v().OnStabilityDirection(); // the longitudinal root locus
        // The root locus view uses the polar legend's position instead, to the right of the graph
        // at x = 570.
        v().PlaceWPolarLegend();
        img = paint("stability-root-locus");
        const QPoint o = v().PolarLegendPos();
        QCOMPARE(o, QPoint(570, 10));
        const int f = fontHeight();
        // Only the stability polar has a row.
        for (int x = o.x() + 15; x <= o.x() + 45; ++x)
            QCOMPARE(at(img, x, o.y() + f), QColor(Qt::cyan));
        // The second row is empty: the fixed speed polar is visible and belongs to the same wing,
        // but must not be listed here.
        QCOMPARE(at(img, o.x() + 30, o.y() + 2 * f), host().backgroundColor);
        showView(v(), QVentrix::StabilityView, QVentrix::TimeResponse);
    }

    void stabilityViewThroughItsHooks()
    {
        layout(800, 600, QVentrix::StabilityView, 4, QVentrix::RootLocus);
        int rebuilds = 0;
        QRect painted;
        // The hooks refer to locals of this function, so they have to be cleared before it
        // returns.
        v().testSeam().stabilityHooks.rebuildCurves = [&] { ++rebuilds; };
        v().testSeam().stabilityHooks.paint = [&](QPainter &p, const QRect &client) {
            painted = client;
            p.fillRect(QRect(0, 0, 10, 10), Qt::yellow);
        };
        const bool highlight = v().display().HighlightOpp;
        v().OnHighlightWOpp();
        // In the root locus view one command has to flip the option, pass it on to the polar
        // graphs and ask for exactly one rebuild.
        QCOMPARE(v().display().HighlightOpp, !highlight);
        QCOMPARE(v().WPlrGraph[0].m_bHighlightPoint, !highlight);
        QCOMPARE(rebuilds, 1);
        const QImage img = paint("stability-hook");
        // The hook receives the full client rectangle, and its yellow patch on the image proves
        // that it drew with the painter given to Paint2DView.
        QCOMPARE(painted, QRect(0, 0, 800, 600));
        QCOMPARE(at(img, 5, 5), QColor(Qt::yellow));
        // The second call flips the option back; the hooks are still in place at that point.
        v().OnHighlightWOpp();
        v().testSeam().stabilityHooks = {};
        showView(v(), QVentrix::StabilityView, QVentrix::TimeResponse);

        // Elsewhere than the polar and root-locus views the command changes nothing.
        showView(v(), QVentrix::OppView);
        v().OnHighlightWOpp();
        QCOMPARE(v().display().HighlightOpp, highlight);
    }

    // Feeds results that a failed analysis could leave: no span, no area, counts past the arrays,
    // NaN and huge values. Building and painting have to get through them.
    void badResultsPaintWithoutNumbersGoingWild()
    {
        Wing *w = addWing("W");
        w->sections[1]->yPosition = 0.0; // zero span
        w->ComputeGeometry();
        WPolar *p = addPolar("W", "P", WPolar::FixedSpeed, Qt::red);
        p->refArea = 0.0;
        WOpp *o = addWOpp("W", "P", 2, 20, 0.0, Qt::red);
        // Set after addWOpp() filled 20 stations. The arrays end long before 5000, so whoever
        // loops over the stations has to limit the count first.
        o->StationCount = 5000; // beyond the arrays
        o->FlapCount = 1000;
        o->CL = std::nan("");
        o->XCP = std::nan("");
        // Far too large for an int pixel coordinate, and converting such a value is undefined in
        // C++. NaN has the same problem and also makes every ordinary comparison false, so a plain
        // range check can miss it.
        o->YCP = 1e300;
        for (float &s : o->SpanPos)
            s = std::nanf("");
        makeCurrent(w, p, o);
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bXCP = d.bXTop = d.bXCmRef = true; d.bShowElliptic = true; });
        layout(800, 600, QVentrix::OppView, 1, QVentrix::TimeResponse, 3);
        v().BuildWOppCurves();
        v().BuildCpCurves();
        const QImage img = paint("bad-results");
        changeDisplay(v(), [&](VentrixDisplay &d) { d.bXTop = false; d.bShowElliptic = false; });
        QVERIFY(!img.isNull());
        // With no span the scale has to be 0, not the infinity that dividing by it would give.
        QCOMPARE(v().WingOutlineScale(), 0.0);
        for (const QGraph &g : v().WingGraph)
            for (int c = 0; c < g.GetCurveCount(); ++c)
                QVERIFY(g.GetCurve(c)->GetCount() <= WOpp::MaxStations + 1);
    }

private:
    // The reset removes the added curves but keeps the four live ones, so those are emptied one by
    // one.
    void OnResetCurves()
    {
        v().OnResetCpSection();
        for (int i = 0; i < 4; ++i)
            v().CpGraph.GetCurve(i)->ResetCurve();
    }
};

// Creates the application that the widgets and fonts need and runs the private slots. The moc
// output is included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestVentrixViews)
#include "test_ventrixviews.moc"
