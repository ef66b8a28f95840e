// A run as the window, the driver and the benches ask for it: refused once for what its kind or
// the engine cannot answer, the range placed where the polar's type sweeps it, and a plane's
// runs, stability included, started by the one call.

#include "StabilityPlaneFixture.h"
#include "analysis3d/LLTSweep.h"
#include "analysis3d/RunRequest.h"
#include "analysis3d/StabilityRun.h"
#include "core/TaskFeedback.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

RunObject objectOf(StabilityPlaneFixture &fx, bool withMesh = true)
{
    RunObject o;
    o.wing = &fx.plane->MainWing;
    o.plane = fx.isPlane ? fx.plane.get() : nullptr;
    std::copy(std::begin(fx.wingSlots), std::end(fx.wingSlots), o.wingSlots);
    if (withMesh) o.mesh = fx.mesh.get();
    return o;
}

// A fixed-speed run at 12 m/s of the test plane by the method's word, on the tilted geometry or
// not; each point the sweep hands over reaches sink with the engine that holds it.
void runPlane(const QString &method, bool tilted, RunRange range,
              const std::function<void(const PanelAnalysis &, int slot, double alpha)> &sink)
{
    StabilityPlaneFixture fx(method == "panel");
    RunKinds::ByWord(method)->SelectIn(fx.polar);
    fx.polar.polarType = WPolarType::FixedSpeed;
    fx.polar.tiltedGeometry = tilted;
    fx.polar.QInf = 12.0;
    RunRequest request(fx.polar, objectOf(fx), range);
    PanelAnalysis engine;
    PanelSweep sweep(engine);
    sweep.pointSink = [&](int i, double alpha, double) { sink(engine, i, alpha); };
    QString refusal;
    request.Start(engine, sweep, nullptr, &refusal);
}

void latticeAndThickRows()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("vlm2") << "vlm2";
    QTest::newRow("thick") << "panel";
}

} // namespace

class TestRunRequest : public QObject
{
    Q_OBJECT
private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("plane");
        QTest::addColumn<bool>("mesh");
        QTest::addColumn<double>("area");
        QTest::addColumn<QString>("refusal"); // a part of it; empty: the run may start
        const int speed = int(WPolarType::FixedSpeed), stability = int(WPolarType::Stability);
        QTest::newRow("lattice plane") << "vlm1" << speed << true << true << 0.1 << "";
        QTest::newRow("lattice stability plane") << "vlm2" << stability << true << true << 0.1 << "";
        QTest::newRow("lifting line wing") << "llt" << speed << false << false << 0.1 << "";
        QTest::newRow("lifting line plane") << "llt" << speed << true << false << 0.1 << "lone wings";
        QTest::newRow("lifting line stability") << "llt" << stability << false << false << 0.1 << "stability";
        QTest::newRow("control polar") << "vlm1" << 5 << true << true << 0.1 << "Control polars";
        QTest::newRow("no mesh") << "vlm2" << speed << true << false << 0.1 << "mesh";
        // The engine's own refusal comes through the same call.
        QTest::newRow("no reference area") << "vlm1" << speed << true << true << 0.0 << "reference area";
    }
    void refusals()
    {
        QFETCH(QString, method);
        QFETCH(int, type);
        QFETCH(bool, plane);
        QFETCH(bool, mesh);
        QFETCH(double, area);
        QFETCH(QString, refusal);
        StabilityPlaneFixture fx(false, plane);
        QVERIFY(fx.built);
        RunKinds::ByWord(method)->SelectIn(fx.polar);
        fx.polar.polarType = WPolarType(type);
        fx.polar.refArea = area;
        RunRequest request(fx.polar, objectOf(fx, mesh), {0.0, 4.0, 2.0, true});
        QString why;
        if (request.Kind().kind == RunKind::LiftingLine) {
            LLTSweep sweep;
            why = request.SetUp(sweep);
            // A refused run leaves the sweep without an object.
            QCOMPARE(sweep.AnalysedWing == nullptr, !why.isEmpty());
        } else {
            PanelAnalysis engine;
            PanelSweep sweep(engine);
            why = request.SetUp(engine, sweep);
        }
        if (refusal.isEmpty()) QVERIFY2(why.isEmpty(), qPrintable(why));
        else QVERIFY2(why.contains(refusal), qPrintable(why));
    }

    // The range is the polar type's: angles at the polar's speed, speeds at its angle, control
    // values at both; only a model that is its own mirror, without sideslip and outside a
    // stability run, is solved on its half.
    void rangeAndSymmetry_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("beta");
        QTest::addColumn<bool>("symmetric");
        QTest::newRow("fixed speed") << int(WPolarType::FixedSpeed) << 0.0 << true;
        QTest::newRow("fixed lift in sideslip") << int(WPolarType::FixedLift) << 3.0 << false;
        QTest::newRow("fixed angle") << int(WPolarType::FixedAngle) << 0.0 << true;
        QTest::newRow("stability") << int(WPolarType::Stability) << 0.0 << false;
    }
    void rangeAndSymmetry()
    {
        QFETCH(int, type);
        QFETCH(double, beta);
        QFETCH(bool, symmetric);
        StabilityPlaneFixture fx(false, false);
        fx.polar.polarType = WPolarType(type);
        fx.polar.beta = beta;
        fx.polar.alpha = 3.0;
        fx.polar.QInf = 12.0;
        RunRequest request(fx.polar, objectOf(fx), {2.0, 8.0, 0.5, false});
        PanelAnalysis engine;
        engine.symmetric = !symmetric;
        PanelSweep sweep(engine);
        StabilityRun run(engine);
        QCOMPARE(request.SetUp(engine, sweep, &run), QString());
        QCOMPARE(engine.symmetric, symmetric);
        QCOMPARE(engine.sequence, false);
        QCOMPARE(engine.panelCount, fx.mesh->matSize);
        const WPolarType t = WPolarType(type);
        if (t == WPolarType::FixedAngle) {
            QCOMPARE(engine.alpha, 3.0);
            QCOMPARE(engine.qInf, 2.0);
            QCOMPARE(engine.qInfMax, 8.0);
            QCOMPARE(engine.qInfDelta, 0.5);
        } else if (t == WPolarType::Stability) {
            QCOMPARE(engine.alpha, 3.0);
            QCOMPARE(engine.qInf, 12.0);
            QCOMPARE(run.ctrlMin, 2.0);
            QCOMPARE(run.ctrlMax, 8.0);
            QCOMPARE(run.ctrlDelta, 0.5);
            QVERIFY(bool(sweep.stabilityLoop));
        } else {
            QCOMPARE(engine.qInf, 12.0);
            QCOMPARE(engine.alpha, 2.0);
            QCOMPARE(engine.alphaMax, 8.0);
            QCOMPARE(engine.alphaDelta, 0.5);
            QVERIFY(!sweep.stabilityLoop);
        }
    }

    // The plane's runs by one call: an angle sweep of each lattice and a stability polar over two
    // control values, which the sweep hands to the attached run, with the sweep's own lines.
    void startsAPlane_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("stability");
        QTest::newRow("vlm1") << "vlm1" << false;
        QTest::newRow("vlm2") << "vlm2" << false;
        QTest::newRow("vlm2 stability") << "vlm2" << true;
    }
    void startsAPlane()
    {
        QFETCH(QString, method);
        QFETCH(bool, stability);
        StabilityPlaneFixture fx(false);
        fx.polar.controlGains[1] = 1.0;
        RunKinds::ByWord(method)->SelectIn(fx.polar);
        fx.polar.polarType = stability ? WPolarType::Stability : WPolarType::FixedSpeed;
        fx.polar.QInf = 12.0;
        RunRequest request(fx.polar, objectOf(fx), stability ? RunRange{0.0, 1.0, 1.0, true} : RunRange{0.0, 4.0, 2.0, true});
        QString log;
        TaskFeedback feedback;
        feedback.logObserver = [&log](const QString &t) { log += t; };
        request.feedback = &feedback;
        PanelAnalysis engine;
        PanelSweep sweep(engine);
        StabilityRun run(engine);
        QList<double> keys;
        sweep.pointSink = [&](int, double alpha, double) {
            QVERIFY(std::isfinite(engine.CL));
            keys.append(alpha);
        };
        run.onPoint = [&](double ctrl) {
            QVERIFY(run.u0 > 0.0);
            keys.append(ctrl);
        };
        QString refusal;
        QVERIFY(request.Start(engine, sweep, &run, &refusal));
        QCOMPARE(refusal, QString());
        QCOMPARE(keys, stability ? (QList<double>{0.0, 1.0}) : (QList<double>{0.0, 2.0, 4.0}));
        QVERIFY(log.contains(stability ? "Type 7 - Stability polar" : "Type 1 - Fixed speed polar"));
        QVERIFY(log.contains("Panel Analysis completed successfully"));
        QVERIFY(!engine.symmetric || !stability);
    }

    // A sweep on the tilted geometry solves each angle alone: what it hands over for each point
    // (coefficients and the panels' Cp) is that angle's own run, not another slot's leftovers.
    void tiltedSweepHandsEachPointItsOwnResults_data() { latticeAndThickRows(); }
    void tiltedSweepHandsEachPointItsOwnResults()
    {
        QFETCH(QString, method);
        struct Handed
        {
            double alpha, cl;
            std::vector<double> cp;
        };
        const auto run = [&](RunRange range) {
            std::vector<Handed> handed;
            runPlane(method, true, range, [&](const PanelAnalysis &engine, int i, double alpha) {
                const size_t n = size_t(engine.panelCount);
                QVERIFY(size_t(i + 1) * n <= engine.cp.size());
                const double *cp = engine.cp.data() + size_t(i) * n;
                handed.push_back({alpha, engine.CL, std::vector<double>(cp, cp + n)});
            });
            return handed;
        };
        const std::vector<Handed> sweep = run({0.0, 2.0, 1.0, true});
        QCOMPARE(int(sweep.size()), 3);
        for (const Handed &p : sweep) {
            const std::vector<Handed> alone = run({p.alpha, p.alpha, 1.0, false});
            QCOMPARE(int(alone.size()), 1);
            QCOMPARE(p.cl, alone[0].cl);
            QCOMPARE(p.cp.size(), alone[0].cp.size());
            double gap = 0.0;
            for (size_t k = 0; k < p.cp.size(); ++k) gap = std::max(gap, std::fabs(p.cp[k] - alone[0].cp[k]));
            QVERIFY2(gap < 1e-12, qPrintable(QString("alpha %1: Cp off by %2").arg(p.alpha).arg(gap)));
        }
    }

    // Untilted, the tilted geometry is the fixed one: its run restores the mesh it was given,
    // the joins' links included, and gives the fixed run's point.
    void tiltedAtZeroIsTheFixedRun_data() { latticeAndThickRows(); }
    void tiltedAtZeroIsTheFixedRun()
    {
        QFETCH(QString, method);
        const auto run = [&](bool tilted) {
            std::vector<double> point;
            runPlane(method, tilted, {0.0, 0.0, 1.0, false}, [&](const PanelAnalysis &engine, int, double) {
                point = {engine.CL, engine.ICd, engine.Cm, engine.Cl, engine.CP.x};
            });
            return point;
        };
        const std::vector<double> fixed = run(false), tilted = run(true);
        QCOMPARE(int(fixed.size()), 5);
        QCOMPARE(int(tilted.size()), 5);
        for (size_t k = 0; k < fixed.size(); ++k)
            QVERIFY2(std::fabs(tilted[k] - fixed[k]) <= 1e-9 * std::max(1.0, std::fabs(fixed[k])),
                     qPrintable(QString("value %1: %2 tilted, %3 fixed").arg(k).arg(tilted[k], 0, 'g', 12).arg(fixed[k], 0, 'g', 12)));
    }
};

QTEST_GUILESS_MAIN(TestRunRequest)
#include "test_runrequest.moc"
