// Thick panels against the ring-vortex lattice on the same wings (twist, taper, sweep, dihedral,
// kinks, camber), the same wing at three scales, and the lateral coefficients in sideslip.

#include "SectionWingFixture.h"
#include "StabilityPlaneFixture.h"

#include "core/TaskFeedback.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using Sections = std::vector<SectionSpec>;

// y, chord, offset, dihedral, twist, foil; half spans in metres.
const std::vector<std::pair<const char *, Sections>> &wingTable()
{
    static const std::vector<std::pair<const char *, Sections>> table = {
        {"straight washout", {{0, 0.125, 0, 0, 0, 12}, {0.5, 0.125, 0, 0, -2, 12}}},
        {"tapered swept washout", {{0, 0.3333333, 0, 0, 0, 2412}, {1, 0.1666667, 0.176327, 0, -2, 2412}}},
        {"kink, twisted inner panel", {{0, 0.26, 0, 0, 0, 10}, {0.6, 0.22, 0.03, 0, -1, 10}, {1.1, 0.12, 0.1, 0, -2, 10}}},
        {"kink, dihedral at root", {{0, 0.26, 0, 2, 0, 10}, {0.6, 0.22, 0.03, 6, 0, 10}, {1.1, 0.12, 0.1, 0, 0, 10}}},
        {"thin symmetric", {{0, 0.2, 0, 0, 0, 6}, {0.8, 0.2, 0, 0, 0, 6}}},
        {"taper 0.3 swept 35", {{0, 0.3, 0, 0, 0, 2410}, {0.7, 0.09, 0.49, 0, 0, 2410}}},
        {"wash-in tip", {{0, 0.2, 0, 0, 0, 4412}, {0.6, 0.16, 0.02, 0, 2, 4412}}},
        {"five sections", {{0, 0.25, 0, 0, 0, 2412}, {0.3, 0.24, 0.01, 0, -1, 2412}, {0.6, 0.21, 0.03, 3, -2, 2412},
                            {0.85, 0.16, 0.06, 6, -3, 2410}, {1.0, 0.1, 0.1, 10, -4, 2410}}},
        {"polyhedral four", {{0, 0.22, 0, 0, 0, 4415}, {0.4, 0.21, 0.01, 5, 0, 4415}, {0.8, 0.18, 0.03, 10, -1, 4412},
                             {1.0, 0.12, 0.06, 0, -2, 4412}}},
        {"dihedral 10 at root", {{0, 0.2, 0, 10, 0, 12}, {0.7, 0.14, 0.05, 0, -3, 12}}},
        {"twist on root only", {{0, 0.24, 0, 0, 2, 2415}, {0.5, 0.2, 0.02, 0, 0, 2415}, {0.9, 0.14, 0.06, 0, 0, 2412}}},
        {"swept 20 taper 0.6", {{0, 0.25, 0, 4, 0, 12}, {0.9, 0.15, 0.33, 4, -4, 6}}},
        {"mixed foils", {{0, 0.3, 0, 0, 1, 4415}, {0.45, 0.25, 0.02, 2, 0, 2412}, {0.9, 0.15, 0.1, 7, -2, 6}}},
    };
    return table;
}

// Zero-lift angle from the two points that bracket it (or the two nearest it).
double zeroLiftAngle(const std::vector<WingPoint> &p)
{
    size_t k = 0;
    while (k + 2 < p.size() && p[k + 1].CL < 0.0) ++k;
    return p[k].alpha - p[k].CL * (p[k + 1].alpha - p[k].alpha) / (p[k + 1].CL - p[k].CL);
}

QString pointText(const WingPoint &t, const WingPoint &v)
{
    return QString("alpha %1: CL %2 / %3, CDi %4 / %5, Cm %6 / %7")
        .arg(t.alpha)
        .arg(t.CL)
        .arg(v.CL)
        .arg(t.CDi)
        .arg(v.CDi)
        .arg(t.Cm)
        .arg(v.Cm);
}

} // namespace

class TestThickLattice : public QObject
{
    Q_OBJECT

private slots:
    void againstRingLattice_data()
    {
        QTest::addColumn<int>("wing");
        for (int k = 0; k < int(wingTable().size()); ++k) QTest::newRow(wingTable()[size_t(k)].first) << k;
    }

    // Thickness adds a little lift to the lattice's thin sheet and moves nothing else much. The
    // thick panels have settled at 12 chordwise panels; the lattice's camber term has not (its
    // lift at a cambered wing's small angles rises as 1/nx, by some 8 % from 12 to 48 panels),
    // so the lattice's lift is its limit from 24 and 48 panels. Thickness raises the slope; the
    // lift of a cambered wing at a small angle rises by more than the slope as thickness also
    // shifts the zero-lift angle, and the induced drag with the lift.
    void againstRingLattice()
    {
        QFETCH(int, wing);
        const Sections &sections = wingTable()[size_t(wing)].second;
        SectionWingFixture fx(sections, 12, 5), medium(sections, 24, 5), fine(sections, 48, 5);
        const std::vector<double> alphas{-2, 1, 4, 7, 10};
        const std::vector<WingPoint> thick = fx.run("panel", alphas);
        const std::vector<WingPoint> half = medium.run("vlm2", alphas);
        const std::vector<WingPoint> lattice = fine.run("vlm2", alphas);
        std::vector<WingPoint> thin = lattice;
        QCOMPARE(thick.size(), alphas.size());
        QCOMPARE(half.size(), alphas.size());
        QCOMPARE(lattice.size(), alphas.size());
        for (size_t i = 0; i < alphas.size(); ++i) thin[i].CL = 2.0 * lattice[i].CL - half[i].CL;
        for (size_t i = 0; i < alphas.size(); ++i) {
            const WingPoint &t = thick[i], &v = thin[i];
            const QByteArray what = pointText(t, v).toUtf8();
            QVERIFY2(std::isfinite(t.CL) && std::isfinite(t.CDi) && std::isfinite(t.Cm), what);
            QVERIFY2(std::fabs(t.Cm - v.Cm) <= 0.02, what);
            if (std::fabs(v.CL) < 0.2) continue;
            const double ratio = t.CL / v.CL;
            QVERIFY2(ratio >= 1.0 && ratio <= 1.2, what);
            // The induced drag goes with the lift squared: its factor is the lattice's.
            const double factor = lattice[i].CDi / (lattice[i].CL * lattice[i].CL);
            QVERIFY2(t.CDi > 0.0 && std::fabs(t.CDi / (t.CL * t.CL) / factor - 1.0) <= 0.25, what);
        }
        const double slope = (thick[3].CL - thick[1].CL) / (thin[3].CL - thin[1].CL);
        QVERIFY2(slope >= 1.0 && slope <= 1.12, QString("slope ratio %1").arg(slope).toUtf8());
        const double a0 = zeroLiftAngle(thick), a0v = zeroLiftAngle(thin);
        QVERIFY2(std::fabs(a0 - a0v) <= 0.3, QString("zero-lift angles %1 / %2").arg(a0).arg(a0v).toUtf8());
    }

    // A window runs the sweep on a worker thread: the points are those of a run on the calling
    // thread, to the bit, for the thick panels and the lattice alike.
    void workerThreadGivesTheSamePoints_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("panel") << "panel";
        QTest::newRow("vlm2") << "vlm2";
    }
    void workerThreadGivesTheSamePoints()
    {
        QFETCH(QString, method);
        SectionWingFixture fx(wingTable()[1].second, 12, 5);
        const std::vector<double> alphas{-2, 3, 8};
        const std::vector<WingPoint> here = fx.run(method, alphas, 2.0);
        std::vector<WingPoint> there;
        std::thread worker([&] { there = fx.run(method, alphas, 2.0); });
        worker.join();
        QCOMPARE(here.size(), alphas.size());
        QCOMPARE(there.size(), here.size());
        QVERIFY(std::memcmp(here.data(), there.data(), here.size() * sizeof(WingPoint)) == 0);
    }

    // Cancel from another thread, as a window's button: the run stops before its points are done.
    void cancelFromAnotherThreadStopsTheRun()
    {
        SectionWingFixture fx(wingTable()[7].second, 16, 8);
        TaskFeedback feedback;
        std::vector<double> alphas;
        for (int a = -4; a <= 12; ++a) alphas.push_back(a);
        std::vector<WingPoint> points{WingPoint{}};
        std::thread worker([&] { points = fx.run("panel", alphas, 0.0, &feedback); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (feedback.progress() <= 0.0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        feedback.cancel();
        worker.join();
        QVERIFY(feedback.isCanceled());
        QVERIFY(points.empty());
    }

    void symmetricSectionAtZero()
    {
        SectionWingFixture fx({{0, 0.2, 0, 0, 0, 10}, {0.5, 0.18, 0.04, 0, 0, 10}, {0.9, 0.1, 0.12, 0, 0, 6}}, 8, 5);
        const std::vector<WingPoint> p = fx.run("panel", {0.0});
        QCOMPARE(p.size(), size_t(1));
        QVERIFY2(std::fabs(p[0].CL) < 1e-9, QByteArray::number(p[0].CL));
        QVERIFY2(std::fabs(p[0].CDi) < 1e-9, QByteArray::number(p[0].CDi));
    }

    void scaleInvariance_data()
    {
        QTest::addColumn<int>("wing");
        QTest::addColumn<double>("scale");
        for (const int k : {0, 2, 4, 7})
            for (const double scale : {0.01, 100.0})
                QTest::newRow(QString("%1 x%2").arg(wingTable()[size_t(k)].first).arg(scale).toUtf8()) << k << scale;
    }

    // Only ratios of lengths enter the coefficients.
    void scaleInvariance()
    {
        QFETCH(int, wing);
        QFETCH(double, scale);
        const std::vector<double> alphas{-1, 4};
        SectionWingFixture unit(wingTable()[size_t(wing)].second, 8, 5);
        const std::vector<WingPoint> a = unit.run("panel", alphas, 3.0);
        SectionWingFixture scaled(wingTable()[size_t(wing)].second, 8, 5, scale);
        const std::vector<WingPoint> b = scaled.run("panel", alphas, 3.0);
        QCOMPARE(a.size(), alphas.size());
        QCOMPARE(b.size(), alphas.size());
        const auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x)); };
        for (size_t i = 0; i < alphas.size(); ++i) {
            const QByteArray what = QString("alpha %1: CL %2 / %3, CDi %4 / %5, Cm %6 / %7, Cl %8 / %9")
                                        .arg(alphas[i])
                                        .arg(a[i].CL, 0, 'g', 12)
                                        .arg(b[i].CL, 0, 'g', 12)
                                        .arg(a[i].CDi, 0, 'g', 12)
                                        .arg(b[i].CDi, 0, 'g', 12)
                                        .arg(a[i].Cm, 0, 'g', 12)
                                        .arg(b[i].Cm, 0, 'g', 12)
                                        .arg(a[i].Cl, 0, 'g', 12)
                                        .arg(b[i].Cl, 0, 'g', 12)
                                        .toUtf8();
            QVERIFY2(same(a[i].CL, b[i].CL) && same(a[i].CDi, b[i].CDi) && same(a[i].CY, b[i].CY), what);
            QVERIFY2(same(a[i].Cm, b[i].Cm) && same(a[i].Cl, b[i].Cl) && same(a[i].Cn, b[i].Cn), what);
        }
    }

    void sideslip_data()
    {
        QTest::addColumn<int>("wing");
        QTest::addColumn<int>("strips");
        QTest::addColumn<int>("spanSpacing");
        QTest::addColumn<double>("tolerance");
        // The straight wing's rolling moment in sideslip is a small difference: its chordwise
        // vorticity, met by the side wind, rolls it one way (settled on ten strips), the spanwise
        // load turned uneven the other. The panels resolve that uneven load near the tips slowly:
        // their Cl at beta 10 is 0.0014 on ten even strips, 0.0020 on thirty packed at the tips,
        // 0.0019 on 80, where the lattice's goes from 0.0029 to 0.0027 and settles at 0.0026.
        // Chordwise the panels have settled on ten: at beta 3 their Cl is 0.000515 on 10,
        // 0.000513 on 20 and 0.000529 on 40 chordwise panels, two thirds of the lattice's.
        // The wings with dihedral or sweep roll far more, and agree on ten even strips.
        QTest::newRow(wingTable()[0].first) << 0 << 30 << int(CosineSpacing) << 0.4;
        for (const int k : {3, 5, 7, 9, 11})
            QTest::newRow(wingTable()[size_t(k)].first) << k << 10 << int(UniformSpacing) << 0.35;
    }

    // Turning the wing keeps its lift but for the cos² of the normal stream, the drag positive,
    // and the lateral coefficients odd in the sideslip and where the lattice puts them.
    void sideslip()
    {
        QFETCH(int, wing);
        QFETCH(int, strips);
        QFETCH(int, spanSpacing);
        QFETCH(double, tolerance);
        SectionWingFixture fx(wingTable()[size_t(wing)].second, 10, strips, 1.0, spanSpacing);
        const double alpha = 4.0;
        const std::vector<WingPoint> level = fx.run("panel", {alpha});
        QCOMPARE(level.size(), size_t(1));
        const double CL0 = level[0].CL;
        QByteArray disagreements;
        for (const double beta : {3.0, 10.0}) {
            const std::vector<WingPoint> plus = fx.run("panel", {alpha}, beta), minus = fx.run("panel", {alpha}, -beta);
            const std::vector<WingPoint> lattice = fx.run("vlm2", {alpha}, beta);
            QCOMPARE(plus.size(), size_t(1));
            QCOMPARE(minus.size(), size_t(1));
            QCOMPARE(lattice.size(), size_t(1));
            const WingPoint &p = plus[0], &m = minus[0], &v = lattice[0];
            const QByteArray what = QString("beta %1: CL %2 / %3 (%4), CDi %5, CY %6 / %7 / %8, Cl %9 / %10 / %11, "
                                            "Cn %12 / %13 / %14")
                                        .arg(beta)
                                        .arg(p.CL)
                                        .arg(m.CL)
                                        .arg(CL0)
                                        .arg(p.CDi)
                                        .arg(p.CY)
                                        .arg(m.CY)
                                        .arg(v.CY)
                                        .arg(p.Cl)
                                        .arg(m.Cl)
                                        .arg(v.Cl)
                                        .arg(p.Cn)
                                        .arg(m.Cn)
                                        .arg(v.Cn)
                                        .toUtf8();
            const double c2 = std::pow(std::cos(beta * M_PI / 180.0), 2);
            for (const WingPoint *q : {&p, &m}) {
                QVERIFY2(q->CL >= 0.98 * c2 * CL0 && q->CL <= 1.01 * CL0, what);
                QVERIFY2(q->CDi > 0.0, what);
            }
            const auto odd = [](double x, double y) { return std::fabs(x + y) <= 1e-9 + 1e-6 * std::fabs(x); };
            QVERIFY2(odd(p.CY, m.CY) && odd(p.Cl, m.Cl) && odd(p.Cn, m.Cn), what);
            // The lattice's forces feel the free stream alone, so its yawing moment lacks the share
            // of the induced drag (on the straight wing the panels' Cn is 1.7 to 2.8 times it as
            // the strips are refined); on these wings it stays under the threshold, and only the
            // side force and the roll are compared.
            for (const auto &[t, l] : {std::pair{p.CY, v.CY}, std::pair{p.Cl, v.Cl}, std::pair{p.Cn, v.Cn}}) {
                if (std::fabs(l) <= 2e-4 * beta) continue;
                if (!(t * l > 0.0 && std::fabs(t / l - 1.0) <= tolerance)) disagreements += what + "\n";
            }
        }
        QVERIFY2(disagreements.isEmpty(), disagreements.constData());
    }

    void planeInducedDrag_data()
    {
        QTest::addColumn<bool>("withPlane");
        QTest::addColumn<bool>("elevator");
        QTest::newRow("wing, elevator and fin") << true << true;
        QTest::newRow("wing and fin") << true << false;
        QTest::newRow("wing alone") << false << false;
    }

    // Several lifting surfaces shed drag wherever they lift, within what a span can do.
    void planeInducedDrag()
    {
        QFETCH(bool, withPlane);
        QFETCH(bool, elevator);
        StabilityPlaneFixture fx(true, withPlane, elevator, 6, 4);
        QVERIFY(fx.built);
        fx.polar.polarType = WPolar::FixedSpeed;
        fx.polar.QInf = 10.0;
        PanelAnalysis engine;
        fx.attach(engine);
        engine.qInf = 10.0;
        engine.alpha = -4.0;
        engine.alphaMax = 10.0;
        engine.alphaDelta = 2.0;
        std::vector<WingPoint> points;
        QVERIFY(engine.AlphaLoop([&](int, double a) { points.push_back({a, engine.CL, engine.ICd, 0, 0, 0, 0}); }));
        QCOMPARE(points.size(), size_t(8));
        const double a0 = zeroLiftAngle(points);
        const double AR = fx.plane->MainWing.planformSpan * fx.plane->MainWing.planformSpan / fx.polar.refArea;
        for (const WingPoint &p : points) {
            if (std::fabs(p.alpha - a0) < 1.0) continue;
            const double e = p.CL * p.CL / (M_PI * AR * p.CDi);
            const QByteArray what = QString("alpha %1 (zero lift %2): CL %3, CDi %4, e %5")
                                        .arg(p.alpha)
                                        .arg(a0)
                                        .arg(p.CL)
                                        .arg(p.CDi)
                                        .arg(e)
                                        .toUtf8();
            QVERIFY2(p.CDi > 0.0 && e >= 0.5 && e <= 1.1, what);
        }
    }

    void thicknessOnLongWing_data()
    {
        QTest::addColumn<int>("digits");
        QTest::newRow("NACA 0006") << 6;
        QTest::newRow("NACA 0012") << 12;
        QTest::newRow("NACA 0018") << 18;
    }

    // On a wing of aspect ratio 100 thickness raises the lift slope as much as it raises the
    // section's own inviscid slope (the lifting line scales both alike to within 0.2 %). The
    // wake's strength is taken to the trailing edge past the corner's singular mode, so the
    // panels' lift is the section's already at 16 chordwise panels; a coarse mesh, whose
    // trailing panels reach far from the edge, keeps the plain centre values and stays sound.
    void thicknessOnLongWing()
    {
        QFETCH(int, digits);
        auto xf = std::make_unique<XFoil>();
        xf->NACA4(digits, 100);
        xf->PrepareBufferFoil();
        xf->PanGen();
        xf->alpha = 4.0 * xf->degToRad;
        xf->alphaSpecified = true;
        xf->qInf = 1.0;
        xf->Specal();
        const double sectionRatio = xf->cl / (2.0 * M_PI * 4.0 * M_PI / 180.0);
        QString what = QString("section %1, nx/ratio:").arg(sectionRatio);
        const auto ratio = [&](int nx, int spacing) {
            SectionWingFixture fx({{0, 1, 0, 0, 0, digits}, {50, 1, 0, 0, 0, digits}}, nx, 4, 1.0, UniformSpacing, spacing);
            const std::vector<WingPoint> thick = fx.run("panel", {4.0}), thin = fx.run("vlm2", {4.0});
            const double r = thick.size() == 1 && thin.size() == 1 ? thick[0].CL / thin[0].CL : 0.0;
            what += QString(" %1%2/%3").arg(nx).arg(spacing == UniformSpacing ? " even" : "").arg(r);
            return r;
        };
        std::vector<double> ratios, even;
        for (const int nx : {4, 8, 16, 32, 48}) ratios.push_back(ratio(nx, CosineSpacing));
        // An even mesh: the trailing panels are as long as the others, and the lift rises
        // steadily towards the section's, never past it.
        for (const int nx : {4, 16, 32}) even.push_back(ratio(nx, UniformSpacing));
        const QByteArray text = what.toUtf8();
        // Coarse: neither far below nor above what the mesh can resolve.
        QVERIFY2(ratios[0] > 0.95 && ratios[0] < sectionRatio, text);
        QVERIFY2(ratios[1] > ratios[0] && ratios[1] < 1.01 * sectionRatio, text);
        for (size_t k = 2; k < ratios.size(); ++k) QVERIFY2(std::fabs(ratios[k] / sectionRatio - 1.0) <= 0.01, text);
        QVERIFY2(even[0] > 0.95 && even[0] < even[1] && even[1] < even[2] && even[2] < 1.005 * sectionRatio, text);
        QVERIFY2(even[2] > 0.97 * sectionRatio, text);
    }
};

QTEST_GUILESS_MAIN(TestThickLattice)
#include "test_thicklattice.moc"
