// Thick wings by the 3-D panel method: no lift without camber or incidence, the mid-span
// pressures of a long wing against the foil engine, and the strips' profile drag.

#include "ThickWingFixture.h"
#include "core/TaskFeedback.h"
#include "foil/Polar.h"
#include "plane/Body.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The foil engine's inviscid Cp of the same section, upper and lower side, by x.
struct FoilCp
{
    std::vector<std::pair<double, double>> upper, lower;

    FoilCp(int digits, double alphaDeg)
    {
        auto xf = std::make_unique<XFoil>();
        xf->NACA4(digits, 100);
        xf->PrepareBufferFoil();
        xf->PanGen();
        xf->alpha = alphaDeg * xf->degToRad;
        xf->alphaSpecified = true;
        xf->qInf = 1.0;
        xf->Specal();
        xf->ComputeCpAndHinge();
        for (int i = 1; i <= xf->nodeCount; ++i)
            (xf->yNode[i] >= 0.0 ? upper : lower).emplace_back(xf->xNode[i], xf->cpInviscid[i]);
        std::sort(upper.begin(), upper.end());
        std::sort(lower.begin(), lower.end());
    }

    static double at(const std::vector<std::pair<double, double>> &t, double x)
    {
        auto it = std::lower_bound(t.begin(), t.end(), std::make_pair(x, -1e300));
        if (it == t.begin()) ++it;
        if (it == t.end()) --it;
        const auto &b = *it, &a = *(it - 1);
        return a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first);
    }
};

} // namespace

class TestThickWing : public QObject
{
    Q_OBJECT

private slots:
    void symmetricSectionLiftsNothingAtZero()
    {
        ThickWingFixture fixture(12, 1.5, 0.5, 10, 8);
        for (const bool symmetric : {true, false}) {
            PanelAnalysis engine;
            fixture.attach(engine, symmetric);
            engine.alpha = engine.alphaMax = 0.0;
            double cl = 1.0, cy = 1.0, cm = 1.0;
            QVERIFY(engine.AlphaLoop([&](int, double) {
                cl = engine.CL;
                cy = engine.CY;
                cm = engine.Cm;
            }));
            QVERIFY2(std::fabs(cl) < 1e-10 && std::fabs(cy) < 1e-10 && std::fabs(cm) < 1e-10,
                     qPrintable(QString("%1 %2 %3").arg(cl).arg(cy).arg(cm)));
        }
    }

    void halvesAndWholeAgree()
    {
        ThickWingFixture fixture(2412, 1.0, 0.25, 8, 6);
        double cl[2] = {}, cm[2] = {}, cd[2] = {};
        for (int run = 0; run < 2; ++run) {
            PanelAnalysis engine;
            fixture.attach(engine, run == 0);
            engine.alpha = engine.alphaMax = 4.0;
            QVERIFY(engine.AlphaLoop([&](int, double) {
                cl[run] = engine.CL;
                cm[run] = engine.Cm;
                cd[run] = engine.ICd;
            }));
        }
        QVERIFY2(std::fabs(cl[0] - cl[1]) < 1e-6 * std::fabs(cl[1]), qPrintable(QString("%1 %2").arg(cl[0]).arg(cl[1])));
        QVERIFY(std::fabs(cm[0] - cm[1]) < 1e-6 * std::fabs(cm[1]));
        QVERIFY(std::fabs(cd[0] - cd[1]) < 1e-6 * std::fabs(cd[1]));
        QVERIFY(cl[0] > 0.3);
    }

    void wingWithBodyHalvesAndWholeAgree()
    {
        // The body's panels take part in the solve; a symmetric run solves its left half.
        Body body;
        body.nxPanels = 12;
        body.nhPanels = 6;
        ThickWingFixture fixture(12, 0.5, 0.12, 6, 5, true, &body, Vector3d(-0.05, 0.0, 0.0));
        QVERIFY(fixture.mesh->bodyPanelCount == 2 * 12 * 6);
        double mu[2] = {}, cl[2] = {}, cm[2] = {};
        for (int run = 0; run < 2; ++run) {
            PanelAnalysis engine;
            fixture.attach(engine, run == 0);
            engine.body = &body;
            engine.alpha = engine.alphaMax = 3.0;
            QVERIFY(engine.AlphaLoop([&](int, double) {
                cl[run] = engine.CL;
                cm[run] = engine.Cm;
                // Without sideslip the body adds no lateral moment either: exactly by halves,
                // to the rounding of the whole system otherwise.
                const double tol = run == 0 ? 1e-9 : 1e-5;
                QVERIFY2(std::fabs(engine.Cl) < tol && std::fabs(engine.Cn) < tol,
                         qPrintable(QString("%1 %2").arg(engine.Cl).arg(engine.Cn)));
            }));
            // A right-half body panel's strength.
            mu[run] = engine.mu[size_t(fixture.mesh->bodyFirstPanel + 2 * 12 * 6 - 5)];
        }
        // The wing's root runs into the uncut body, which leaves the system less well conditioned
        // than a wing alone: the two solves agree to rounding amplified by it.
        QVERIFY2(std::fabs(mu[0] - mu[1]) < 1e-4 * std::fabs(mu[1]), qPrintable(QString("%1 %2").arg(mu[0]).arg(mu[1])));
        QVERIFY(std::fabs(cl[0] - cl[1]) < 1e-4 * std::fabs(cl[1]));
        QVERIFY(std::fabs(cm[0] - cm[1]) < 1e-4 * std::fabs(cm[1]));
    }

    void midSpanMatchesFoilEngine_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::newRow("0 deg") << 0.0;
        QTest::newRow("4 deg") << 4.0;
    }
    void midSpanMatchesFoilEngine()
    {
        QFETCH(double, alpha);
        // Aspect ratio 20: away from the tips the sections see the 2-D flow, at the angle less
        // the wake's downwash.
        const double chord = 0.25;
        ThickWingFixture fixture(12, 2.5, chord, 24, 10);
        PanelAnalysis engine;
        fixture.attach(engine, true);
        engine.alpha = engine.alphaMax = alpha;
        QVERIFY(engine.AlphaLoop(nullptr));
        // The strip next to the root, on the right half.
        const PanelWing &w = engine.wings[0];
        const int k = w.stationCount / 2;
        // The induced angle is negative in a downwash.
        const double alphaEffective = alpha + engine.stationA[engine.StationSlot(0, 0) + size_t(k)];
        const FoilCp ref(12, alphaEffective);
        double worst = 0.0;
        for (int j = 0; j < w.stripPanelCount[size_t(k)]; ++j) {
            const int p = w.stripFirstPanel[size_t(k)] + j;
            const Panel &P = engine.panels[p];
            const double x = P.collPoint.x / chord;
            if (x < 0.05 || x > 0.95) continue;
            const double cp2d = FoilCp::at(P.position == PanelUpperSkin ? ref.upper : ref.lower, x);
            worst = std::max(worst, std::fabs(engine.cp[size_t(p)] - cp2d));
        }
        QVERIFY2(worst < 0.03, qPrintable(QString("%1 ai %2").arg(worst).arg(engine.stationA[engine.StationSlot(0, 0) + size_t(k)])));
    }

    void profileDragFromFoilPolars()
    {
        ThickWingFixture fixture(12, 0.6, 0.2, 4, 6, false);
        // Two polars of the section, Cd 0.012 at Re 100 000 and 0.008 at 200 000, for
        // |Cl| ≤ 0.6 only.
        Polar low, high;
        for (Polar *p : {&low, &high}) {
            p->foilName = fixture.foil->name;
            p->polarType = Polar::FixedSpeed;
            p->reynolds = p == &low ? 1.0e5 : 2.0e5;
            for (int a = -6; a <= 6; ++a)
                p->InsertResult(a, p == &low ? 0.012 : 0.008, 0.0, 0.1 * a, 0.0, 0.5, 0.6, 0.0, -1.0,
                                p->reynolds, 0.25);
        }
        QList<Polar *> polars{&low, &high};

        PanelAnalysis engine;
        fixture.attach(engine, true);
        engine.foilPolars = &polars;
        engine.polar.viscous = true;
        engine.polar.viscosity = 1.5e-5;
        // 0.2 m at 11.25 m/s: Re 150 000, half way between the polars.
        engine.polar.QInf = 11.25;
        engine.alpha = 2.0;
        engine.alphaMax = 8.0;
        engine.alphaDelta = 6.0;
        QString log;
        TaskFeedback feedback;
        feedback.logObserver = [&](const QString &t) { log += t; };
        engine.feedback = &feedback;
        std::vector<double> cdv;
        std::vector<bool> out;
        QVERIFY(engine.AlphaLoop([&](int, double) {
            cdv.push_back(engine.VCd);
            out.push_back(engine.pointOut);
        }));
        QCOMPARE(int(cdv.size()), 2);
        QVERIFY2(std::fabs(cdv[0] - 0.010) < 1e-9, qPrintable(QString::number(cdv[0])));
        QVERIFY(!out[0]);
        // At 8° the strips lift more than the polars reach: reported, the point marked.
        QVERIFY(out[1]);
        QVERIFY(engine.warning);
        QVERIFY(log.contains("could not be interpolated") || log.contains("is outside the flight envelope"));
        QVERIFY(log.contains("           Span pos = "));

        // Without the viscous option nothing is interpolated.
        PanelWing &w = engine.wings[0];
        double drag = 1.0;
        QString report;
        engine.ComputeWingViscousDrag(w, 11.25, drag, false, report);
        QCOMPARE(drag, 0.0);
        QVERIFY(report.isEmpty());
        for (double cd : w.profileCd) QCOMPARE(cd, 0.0);
        QVERIFY(std::fabs(w.stripRe[0] - 1.5e5) < 1e-6);
    }
};

QTEST_GUILESS_MAIN(TestThickWing)
#include "test_thickwing.moc"
