// The strips' induced angle, induced velocity and induced drag of the lattices and the thick
// panels tell one story: a strip's induced drag is its lift times the angle its bound vortex
// feels (ICd = -Cl tan Ai), and the induced velocity is that angle at the point's speed; on a lone
// wing and on a plane whose tail flies in the wing's wake.

#include "StabilityPlaneFixture.h"

#include "analysis3d/RunRequest.h"
#include "analysis3d/PanelSweep.h"
#include "plane/WOpp.h"

#include <QTest>

#include <cmath>

class TestStripInducedAngle : public QObject
{
    Q_OBJECT

private slots:
    void dragMatchesAngle_data()
    {
        QTest::addColumn<int>("method"); // 1 VLM1, 2 VLM2, 3 thick panels
        QTest::addColumn<bool>("withPlane");
        for (bool plane : {false, true}) {
            const char *object = plane ? "plane" : "wing";
            QTest::newRow(qPrintable(QString("VLM1 %1").arg(object))) << 1 << plane;
            QTest::newRow(qPrintable(QString("VLM2 %1").arg(object))) << 2 << plane;
            QTest::newRow(qPrintable(QString("thick %1").arg(object))) << 3 << plane;
        }
    }

    void dragMatchesAngle()
    {
        QFETCH(int, method);
        QFETCH(bool, withPlane);
        StabilityPlaneFixture fx(method == 3, withPlane);
        QVERIFY(fx.built);
        fx.polar.polarType = WPolar::FixedSpeed;
        fx.polar.vlm1 = method == 1;
        const double speed = 12.0, alpha = 4.0;
        fx.polar.QInf = speed;
        auto engine = std::make_unique<PanelAnalysis>();
        RunObject object;
        object.wing = &fx.plane->MainWing;
        object.plane = withPlane ? fx.plane.get() : nullptr;
        std::copy(std::begin(fx.wingSlots), std::end(fx.wingSlots), object.wingSlots);
        object.mesh = fx.mesh.get();
        RunRequest request(fx.polar, object, {alpha, alpha, 1.0, true});
        PanelSweep sweep(*engine);
        WOpp opps[4];
        bool got = false;
        sweep.pointSink = [&](int i, double a, double V) {
            const size_t N = size_t(engine->panelCount);
            for (int k = 0; k < 4; ++k)
                if (fx.wingSlots[k])
                    FillWingOpp(opps[k], *engine, k, *fx.wingSlots[k], fx.polar, V, a, false,
                                engine->mu.data() + i * N, engine->sigma.data() + i * N, engine->cp.data() + i * N);
            got = true;
        };
        QVERIFY(request.Start(*engine, sweep));
        QVERIFY(got);

        const double ar = alpha * PI / 180.0;
        const Vector3d lift(-std::sin(ar), 0.0, std::cos(ar));
        int checked = 0;
        for (int w = 0; w < 3; ++w) { // the fin's lift lies across the plane's lift direction
            if (!fx.wingSlots[w]) continue;
            const WOpp &o = opps[w];
            double clMax = 0.0;
            for (int k = 0; k < o.StationCount; ++k) clMax = std::max(clMax, std::fabs(double(o.Cl[k])));
            if (w == 0) QVERIFY(clMax > 0.1);
            for (int k = 0; k < o.StationCount; ++k) {
                const double cl = o.Cl[k], ai = o.Ai[k] * PI / 180.0, icd = o.ICd[k];
                const QString where = QString("wing %1 strip %2 at %3: Cl %4 Ai %5° ICd %6")
                                          .arg(w).arg(k).arg(o.SpanPos[k]).arg(cl).arg(o.Ai[k]).arg(icd);
                QVERIFY2(std::isfinite(cl) && std::isfinite(ai) && std::isfinite(icd), qPrintable(where));
                if (std::fabs(cl) < std::max(0.2 * clMax, 0.02)) continue;
                // The strips with dihedral tilt their lift by 2°: a few per mille.
                QVERIFY2(std::fabs(icd + cl * std::tan(ai)) < 0.03 * std::fabs(icd) + 2e-5, qPrintable(where));
                const double w0 = o.InducedVelocity[k].dot(lift);
                QVERIFY2(std::fabs(w0 - speed * std::tan(ai)) < 1e-3 * speed * std::fabs(std::tan(ai)) + 1e-9,
                         qPrintable(where + QString(": induced velocity %1 across the flow").arg(w0)));
                ++checked;
            }
        }
        QVERIFY(checked > 10);
    }
};

QTEST_GUILESS_MAIN(TestStripInducedAngle)
#include "test_stripinducedangle.moc"
