// Singularity kernels against closed forms of potential flow (Katz & Plotkin, ch. 10).

#include "analysis3d/PanelAnalysis.h"
#include "analysis3d/SingularityKernels.h"

#include <QTest>

#include <array>
#include <cmath>
#include <vector>

using namespace SingularityKernels;

namespace {

// A quadrilateral with its own corner storage, set up as the mesh sets up a mean-surface panel.
struct TestQuad
{
    std::array<Vector3d, 4> walk; // LA, TA, TB, LB
    Quad q;

    TestQuad(const Vector3d &LA, const Vector3d &LB, const Vector3d &TA, const Vector3d &TB)
    {
        walk = {LA, TA, TB, LB};
        for (int i = 0; i < 4; ++i) q.corner[i] = &walk[size_t(i)];
        q.normal = (TB - LA).cross(LB - TA);
        q.area = q.normal.VAbs() / 2.0;
        q.normal.Normalize();
        q.centre = (LA + LB + TA + TB) / 4.0;
        q.e1 = (LB + TB) / 2.0 - q.centre;
        const double halfSpan = q.e1.VAbs();
        q.e1.Normalize();
        q.e2 = q.e1.cross(q.normal);
        q.size = ((TA + TB) / 2.0 - q.centre).VAbs() + halfSpan;
    }
    TestQuad(const TestQuad &o) : TestQuad(o.walk[0], o.walk[3], o.walk[1], o.walk[2]) {}
};

// Face of a box around c spanned by u and v, normal along u × v.
TestQuad face(const Vector3d &c, const Vector3d &u, const Vector3d &v)
{
    return TestQuad(c - u - v, c - u + v, c + u - v, c + u + v);
}

std::vector<TestQuad> box(const Vector3d &half)
{
    const Vector3d X(half.x, 0, 0), Y(0, half.y, 0), Z(0, 0, half.z);
    std::vector<TestQuad> faces;
    faces.push_back(face(X, Y, Z));
    faces.push_back(face(-X, Z, Y));
    faces.push_back(face(Y, Z, X));
    faces.push_back(face(-Y, X, Z));
    faces.push_back(face(Z, X, Y));
    faces.push_back(face(-Z, Y, X));
    return faces;
}

PanelTolerances nearOnly()
{
    PanelTolerances t;
    t.farFieldFactor = 1.0e30;
    return t;
}

double relDiff(const Vector3d &a, const Vector3d &b)
{
    return (a - b).VAbs() / std::max(1e-300, b.VAbs());
}

} // namespace

class TestKernels : public QObject
{
    Q_OBJECT

private slots:
    void straightLines_data()
    {
        QTest::addColumn<double>("distance");
        QTest::newRow("d 0.1") << 0.1;
        QTest::newRow("d 1") << 1.0;
        QTest::newRow("d 7.5") << 7.5;
    }
    void straightLines()
    {
        QFETCH(double, distance);
        const double core = VortexCore(0.0);
        // A segment a million times longer than the distance acts as an infinite line.
        Vector3d V;
        AddVortexSegment(Vector3d(0, -1e6, 0), Vector3d(0, 1e6, 0), Vector3d(0, 0, distance), core, V);
        QVERIFY(std::fabs(V.VAbs() - 1.0 / (2 * PI * distance)) < 1e-9 / distance);

        // A horseshoe whose other leg and bound segment are far away: the semi-infinite leg
        // through A, seen from abeam its end.
        HorseshoeVortexVelocity(Vector3d(0, 0, 0), Vector3d(0, 1e8, 0), Vector3d(0, 0, distance), core, V, false);
        QVERIFY(std::fabs(V.VAbs() - 1.0 / (4 * PI * distance)) < 1e-6 / distance);
        // The leg runs from downstream into A, along −x: above it the flow goes to +y.
        QVERIFY(V.y > 0.0);
    }

    void coreCutsSegmentsOff()
    {
        Vector3d V;
        AddVortexSegment(Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(0.5, 0, 0.5e-4), VortexCore(0.0), V);
        QCOMPARE(V.VAbs(), 0.0);
        // Core settings that are zero, negative or not finite all mean the default core.
        for (double setting : {0.0, -1.0, std::nan(""), 1e-12}) QCOMPARE(VortexCore(setting), 0.0001);
        for (double setting : {0.0, -1.0, std::nan(""), 1e-12}) QCOMPARE(PanelCore(setting), 0.0);
        QCOMPARE(VortexCore(0.01), 0.01);
    }

    void settingsAreClamped_data()
    {
        QTest::addColumn<double>("core");
        QTest::addColumn<double>("coreKept");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("fractionKept");
        QTest::newRow("ordinary") << 1e-5 << 1e-5 << 0.25 << 0.25;
        QTest::newRow("negative") << -3.0 << 0.0 << -0.5 << 0.0;
        QTest::newRow("huge") << 1e300 << 1e300 << 7.0 << 1.0;
        QTest::newRow("not a number") << std::nan("") << 0.0 << std::nan("") << 0.75;
        QTest::newRow("infinite") << HUGE_VAL << 0.0 << HUGE_VAL << 0.75;
    }
    void settingsAreClamped()
    {
        QFETCH(double, core);
        QFETCH(double, coreKept);
        QFETCH(double, fraction);
        QFETCH(double, fractionKept);
        QCOMPARE(PanelAnalysis::ClampCoreSize(core), coreKept);
        QCOMPARE(PanelAnalysis::ClampChordFraction(fraction, 0.75), fractionKept);
    }

    void doubletEqualsRing_data()
    {
        QTest::addColumn<Vector3d>("point");
        QTest::newRow("above") << Vector3d(0.3, 0.4, 0.2);
        QTest::newRow("below") << Vector3d(0.7, 0.1, -0.05);
        QTest::newRow("outside in plane") << Vector3d(2.0, 0.5, 0.0);
        QTest::newRow("far-ish") << Vector3d(-3.0, 4.0, 2.0);
    }
    void doubletEqualsRing()
    {
        QFETCH(Vector3d, point);
        // A skewed quadrilateral, not planar by a little: both forms see the same edges.
        const Vector3d LA(0, 0, 0), LB(0.1, 1, 0.02), TA(1, 0.05, 0), TB(1.2, 1.1, 0.01);
        const TestQuad t(LA, LB, TA, TB);
        Vector3d Vd, Vr;
        double phi;
        QuadDoubletInfluence(point, t.q, nearOnly(), Vd, phi);
        VortexRingVelocity(LA, LB, TA, TB, point, 1e-12, Vr);
        // The ring walks the edges against the doublet's sense, and the doublet leaves out 1/(4π).
        QVERIFY2(relDiff(Vd, Vr * (-FourPI)) < 1e-9, qPrintable(QString::number(relDiff(Vd, Vr * -FourPI))));
    }

    void closedSurfaceSolidAngle_data()
    {
        QTest::addColumn<Vector3d>("point");
        QTest::addColumn<double>("expected");
        QTest::newRow("centre") << Vector3d(0, 0, 0) << -4 * PI;
        QTest::newRow("inside off centre") << Vector3d(0.9, -0.5, 0.3) << -4 * PI;
        QTest::newRow("outside") << Vector3d(2.5, 0.3, -0.4) << 0.0;
        QTest::newRow("outside, in a face's plane") << Vector3d(3.0, 0.0, 1.0) << 0.0;
    }
    void closedSurfaceSolidAngle()
    {
        QFETCH(Vector3d, point);
        QFETCH(double, expected);
        double sum = 0.0;
        for (const TestQuad &f : box(Vector3d(1.0, 1.5, 2.0))) {
            Vector3d V;
            double phi;
            QuadDoubletInfluence(point, f.q, PanelTolerances(), V, phi);
            sum += phi;
        }
        QVERIFY2(std::fabs(sum - expected) < 1e-10, qPrintable(QString::number(sum)));
    }

    void ownCentroid()
    {
        const TestQuad t(Vector3d(0, 0, 0), Vector3d(0, 1, 0), Vector3d(1, 0, 0), Vector3d(1, 1, 0));
        Vector3d V;
        double phi;
        QuadDoubletInfluence(t.q.centre, t.q, PanelTolerances(), V, phi);
        QCOMPARE(phi, -6.28318530717958);
        // A point in the plane outside the panel sees no solid angle.
        QuadDoubletInfluence(Vector3d(3, 0.5, 0), t.q, PanelTolerances(), V, phi);
        QCOMPARE(phi, 0.0);
    }

    // The far point of a thick strip is the middle of its wake column's end, on a side of the
    // column's last panel. Rounding puts it a hair's breadth off that side one way or the other:
    // the side itself must add nothing, or the speed there (and the trimmed plane's CXu and CLa)
    // jumps with the last bits of the wake's coordinates.
    void pointOnOwnSide_data()
    {
        QTest::addColumn<double>("nudge");
        QTest::newRow("as computed") << 0.0;
        QTest::newRow("1e-16 up") << 1e-16;
        QTest::newRow("1e-15 down") << -1e-15;
        QTest::newRow("1e-14 up") << 1e-14;
        QTest::newRow("1e-13 down") << -1e-13;
        QTest::newRow("1e-12 up") << 1e-12;
    }
    void pointOnOwnSide()
    {
        QFETCH(double, nudge);
        // An elevator's wake column, 17 m long, whose end is tilted in z.
        const Vector3d LA(0.699574, -0.0299954, 0.0392372), LB(0.699619, 0.0, 0.0387156);
        const Vector3d TA(17.09, -0.0299954, 0.0392372), TB(17.09, 0.0, 0.0387156);
        const TestQuad t(LA, LB, TA, TB);
        Vector3d C = (TA + TB) / 2.0;
        C.z += nudge * C.VAbs();
        Vector3d V;
        double phi;
        QuadDoubletInfluence(C, t.q, PanelTolerances(), V, phi);
        // What the three other sides induce there: a few times 1 / (column width).
        QVERIFY2(std::isfinite(V.VAbs()) && V.VAbs() < 1e3, qPrintable(QString::number(V.VAbs())));
        Vector3d V0;
        QuadDoubletInfluence((TA + TB) / 2.0, t.q, PanelTolerances(), V0, phi);
        QVERIFY((V - V0).VAbs() < 1e-6 * V0.VAbs());
    }

    void nearMeetsFar_data()
    {
        QTest::addColumn<Vector3d>("direction");
        QTest::newRow("normal") << Vector3d(0, 0, 1);
        QTest::newRow("oblique") << Vector3d(1, 1, 1);
        QTest::newRow("in plane") << Vector3d(1, 0.3, 0);
        QTest::newRow("below") << Vector3d(-0.2, 0.5, -1);
    }
    void nearMeetsFar()
    {
        QFETCH(Vector3d, direction);
        direction.Normalize();
        const TestQuad t(Vector3d(0, 0, 0), Vector3d(0, 1, 0), Vector3d(0.8, 0, 0), Vector3d(0.8, 1, 0));
        PanelTolerances farOnly;
        farOnly.farFieldFactor = 0.0;
        // Largest relative gap between the four-side and the point forms at k panel sizes.
        auto gap = [&](double k) {
            const Vector3d P = t.q.centre + direction * (k * t.q.size);
            Vector3d Vn, Vf;
            double pn, pf, worst = 0.0;
            QuadSourceInfluence(P, t.q, nearOnly(), Vn, pn);
            QuadSourceInfluence(P, t.q, farOnly, Vf, pf);
            worst = std::max({worst, std::fabs(pn - pf) / std::fabs(pf), relDiff(Vn, Vf)});
            QuadDoubletInfluence(P, t.q, nearOnly(), Vn, pn);
            QuadDoubletInfluence(P, t.q, farOnly, Vf, pf);
            // The in-plane doublet potential is zero in both forms.
            if (std::fabs(pf) > 1e-300) worst = std::max(worst, std::fabs(pn - pf) / std::fabs(pf));
            return std::max(worst, relDiff(Vn, Vf));
        };
        // The point forms are exact to first order in size/distance: a few 1e-3 at the switch,
        // a hundred times less ten times farther.
        const double at10 = gap(10.0), at100 = gap(100.0);
        QVERIFY2(at10 < 6e-3, qPrintable(QString::number(at10)));
        QVERIFY2(at100 < at10 / 50.0, qPrintable(QString("%1 %2").arg(at10).arg(at100)));

        // The switch itself: just inside 10 sizes the four sides, just beyond the point form.
        const Vector3d edge = t.q.centre + direction * (10.0 * t.q.size);
        Vector3d V;
        double phi, phiPoint;
        QuadSourceInfluence(edge + direction * 1e-9, t.q, PanelTolerances(), V, phi);
        QuadSourceInfluence(edge + direction * 1e-9, t.q, farOnly, V, phiPoint);
        QCOMPARE(phi, phiPoint);
        QuadSourceInfluence(edge - direction * 1e-9, t.q, PanelTolerances(), V, phi);
        QVERIFY(phi != phiPoint);
    }

    void sourceFluxThroughClosedSurface()
    {
        // Unit sources on every face of a box: the velocity they induce just outside points
        // outward and, at the centre, cancels by symmetry.
        const auto faces = box(Vector3d(1, 1, 1));
        Vector3d centre;
        for (const TestQuad &f : faces) {
            Vector3d V;
            double phi;
            QuadSourceInfluence(Vector3d(0, 0, 0), f.q, PanelTolerances(), V, phi);
            centre += V;
            // Just outside the face's centroid the normal velocity is +2π (half the source's flux).
            QuadSourceInfluence(f.q.centre + f.q.normal * 1e-6, f.q, PanelTolerances(), V, phi);
            QVERIFY(std::fabs(V.dot(f.q.normal) - 2 * PI) < 1e-4);
        }
        QVERIFY(centre.VAbs() < 1e-12);
    }
};

QTEST_GUILESS_MAIN(TestKernels)
#include "test_kernels.moc"
