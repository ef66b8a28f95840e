// Thick panels: a sphere in a uniform stream against the potential-flow solution.

#include "SphereFixture.h"

#include <QTest>

#include <cmath>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979;

} // namespace

class TestThickPanels : public QObject
{
    Q_OBJECT

private slots:
    void sphereOutwardNormals()
    {
        const Sphere s(1.0, 20, 40);
        for (const Panel &p : s.panels) QVERIFY(p.normal.dot(p.collPoint) > 0.0);
    }

    void spherePressure_data()
    {
        QTest::addColumn<bool>("dirichlet");
        QTest::addColumn<double>("alpha");
        QTest::newRow("Dirichlet, along x") << true << 0.0;
        QTest::newRow("Dirichlet, 30 deg") << true << 30.0;
    }
    void spherePressure()
    {
        QFETCH(bool, dirichlet);
        QFETCH(double, alpha);
        Sphere s(0.5, 20, 40);
        PanelAnalysis e;
        s.attach(e);
        e.polar.dirichlet = dirichlet;
        e.alpha = e.alphaMax = alpha;
        e.alphaDelta = 1.0;
        QVERIFY(e.AlphaLoop(nullptr));
        const Vector3d U(std::cos(alpha * PI / 180), 0, std::sin(alpha * PI / 180));
        double worst = 0.0;
        for (int p = 0; p < e.panelCount; ++p) {
            const Panel &P = s.panels[size_t(p)];
            const Vector3d r = P.collPoint / P.collPoint.VAbs();
            const double cosT = r.dot(U);
            const double exact = 1.0 - 9.0 / 4.0 * (1.0 - cosT * cosT);
            // The poles of the grid are triangles with a one-sided chordwise derivative.
            if (P.prevPanel < 0 || P.nextPanel < 0) continue;
            worst = std::max(worst, std::fabs(e.cp[size_t(p)] - exact));
        }
        QVERIFY2(worst < 0.05, qPrintable(QString::number(worst)));

        // Outside the sphere the panels' velocity plus the stream is the doublet flow of
        // potential theory; the single-precision strengths give the same to float accuracy.
        const Vector3d P(0.3, 0.6, -0.4);
        Vector3d Vi, ViF;
        const std::vector<float> muF(e.mu.begin(), e.mu.begin() + e.panelCount),
            sigmaF(e.sigma.begin(), e.sigma.begin() + e.panelCount);
        e.InducedVelocityAt(P, e.mu.data(), e.sigma.data(), Vi, true);
        e.InducedVelocityAtF(P, muF.data(), sigmaF.data(), ViF, true);
        const double q = e.pointQInf[0], R = 0.5, r = P.VAbs();
        const Vector3d Uq = U * q;
        // φ = U·x (1 + R³ / 2r³): the perturbation is R³/(2r³) (U − 3 (U·r̂) r̂).
        const Vector3d exact = Uq + (Uq - P * (3.0 * Uq.dot(P) / (r * r))) * (R * R * R / (2.0 * r * r * r));
        QVERIFY2(((Vi + Uq) - exact).VAbs() < 0.02 * q, qPrintable(QString::number(((Vi + Uq) - exact).VAbs())));
        QVERIFY((ViF - Vi).VAbs() < 1e-5 * q);
    }
};

QTEST_GUILESS_MAIN(TestThickPanels)
#include "test_thickpanels.moc"
