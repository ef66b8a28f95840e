// The controls of a thick stability run move the nodes of a wing or flap: its wake columns must
// stay on the turned trailing edge (and along x), as they were before the turn, and come back
// with the mesh. Over an elevator sweep of a conventional plane, thin or thick, the trim angle
// then moves one way, the neutral point stays put and a CoG ahead of it gives no diverging
// longitudinal mode.

#include "StabilityPlaneFixture.h"

#include "analysis3d/StabilityRun.h"

#include <QTest>

#include <cmath>

namespace {

// The largest distance from a wake column's head node to the trailing edge it starts from: the
// nearest trailing-edge node of the thick trailing panels whose columns share that head node
// (where a flap's edge parts from its neighbour's, the shared node stays on one of them).
double largestWakeGap(const PanelAnalysis &e)
{
    std::vector<double> nearest(size_t(e.wakeNodeCount), 1e300);
    std::vector<char> head(size_t(e.wakeNodeCount), 0);
    for (int p = 0; p < e.panelCount; ++p) {
        const Panel &P = e.panels[p];
        if (!P.isTrailing || P.position == PanelMeanSurface || P.wakePanel < 0 || P.wakePanel >= e.wakeSize) continue;
        const Panel &W = e.wakePanels[P.wakePanel];
        for (const int w : {W.nodeLA, W.nodeLB}) {
            head[size_t(w)] = 1;
            for (const int k : {P.nodeTA, P.nodeTB, P.nodeLA, P.nodeLB})
                nearest[size_t(w)] = std::min(nearest[size_t(w)], (e.wakeNodes[w] - e.nodes[k]).VAbs());
        }
    }
    double gap = 0.0;
    for (size_t w = 0; w < head.size(); ++w)
        if (head[w]) gap = std::max(gap, nearest[w]);
    return gap;
}

// The columns run along x: the wake nodes of each column's side keep their y and z.
double largestColumnKink(const PanelAnalysis &e, int perColumn)
{
    double kink = 0.0;
    for (int c = 0; c + perColumn <= e.wakeSize; c += perColumn)
        for (int k = c; k < c + perColumn; ++k) {
            const Panel &w = e.wakePanels[k];
            for (const auto &[a, b] : {std::pair{w.nodeLA, w.nodeTA}, std::pair{w.nodeLB, w.nodeTB}}) {
                const Vector3d d = e.wakeNodes[b] - e.wakeNodes[a];
                kink = std::max(kink, std::hypot(d.y, d.z));
            }
        }
    return kink;
}

} // namespace

class TestControlWake : public QObject
{
    Q_OBJECT

private slots:
    void wakeFollowsTheTurnedEdge_data()
    {
        QTest::addColumn<int>("control"); // 0 wing tilt, 1 elevator tilt, 2 and 3 the main wing's flaps
        QTest::addColumn<double>("ctrl");
        QTest::newRow("elevator +3") << 1 << 3.0;
        QTest::newRow("elevator -2") << 1 << -2.0;
        QTest::newRow("wing tilt +2") << 0 << 2.0;
        QTest::newRow("flaps +5") << 2 << 5.0;
    }
    void wakeFollowsTheTurnedEdge()
    {
        QFETCH(int, control);
        QFETCH(double, ctrl);
        StabilityPlaneFixture fx(true);
        PanelAnalysis engine;
        fx.attach(engine);
        engine.CountPanels();
        fx.polar.controlGains[control] = 1.0;
        if (control == 2) fx.polar.controlGains[3] = 1.0;
        QVERIFY(largestWakeGap(engine) < 1e-9);
        const ControlTarget t = ControlTarget::Of(engine);
        int n = 0;
        QString log;
        QVERIFY(ApplyControlSettings(t, ctrl, n, log, false));
        // The edge moved by millimetres; the wake went with it.
        double moved = 0.0;
        for (int k = 0; k < engine.nodeCount; ++k) moved = std::max(moved, (engine.nodes[k] - engine.savedNodes[k]).VAbs());
        QVERIFY(moved > 1e-3);
        QVERIFY2(largestWakeGap(engine) < 1e-9, qPrintable(QString::number(largestWakeGap(engine))));
        QVERIFY(largestColumnKink(engine, fx.polar.wakePanelCount) < 1e-9);
        for (int k = 0; k < engine.wakeSize; ++k)
            QVERIFY(std::fabs(engine.wakePanels[k].normal.VAbs() - 1.0) < 1e-9);
        // At 0 the wake is the mesh's own again.
        QVERIFY(ApplyControlSettings(t, 0.0, n, log, false));
        for (int k = 0; k < engine.wakeNodeCount; ++k)
            QVERIFY((engine.wakeNodes[k] - engine.savedWakeNodes[k]).VAbs() < 1e-15);
    }

    void elevatorSweep_data()
    {
        QTest::addColumn<bool>("thick");
        QTest::newRow("thin") << false;
        QTest::newRow("thick") << true;
    }
    void elevatorSweep()
    {
        QFETCH(bool, thick);
        StabilityPlaneFixture fx(thick);
        fx.polar.controlGains[1] = 1.0; // elevator tilt, degrees per unit
        PanelAnalysis engine;
        StabilityRun run(engine);
        fx.setUp(engine, run, {-3.0, 1.0, 1.0, true});
        struct Trim
        {
            double ctrl, alpha, xnp;
            bool diverging;
        };
        QList<Trim> trims;
        run.onPoint = [&](double ctrl) {
            bool diverging = false;
            for (const auto &z : run.eigenLong) diverging = diverging || (std::fabs(z.imag()) < 1e-9 && z.real() > 0.0);
            trims.append({ctrl, run.alphaEq, run.XNP, diverging});
        };
        QVERIFY(run.StabilityLoop());
        QCOMPARE(trims.size(), 5);
        const double mac = fx.plane->MainWing.MAC;
        for (int k = 0; k < trims.size(); ++k) {
            const Trim &t = trims[k];
            const QString where = QString("control %1: alpha %2, neutral point %3").arg(t.ctrl).arg(t.alpha).arg(t.xnp);
            // Trailing edge up (negative tilt) trims at a higher angle.
            if (k > 0) QVERIFY2(t.alpha < trims[k - 1].alpha, qPrintable(where));
            QVERIFY2(std::fabs(t.xnp - trims.front().xnp) < 0.02 * mac, qPrintable(where));
            QVERIFY2(t.xnp > fx.polar.CoG.x, qPrintable(where));
            QVERIFY2(!t.diverging, qPrintable(where));
        }
    }
};

QTEST_GUILESS_MAIN(TestControlWake)
#include "test_controlwake.moc"
