// Trim, forces and wake relaxation of the stability layer on solved vortex lattices.

#include "PlaneLatticeFixture.h"
#include "SphereFixture.h"
#include "StabilityPlaneFixture.h"
#include "ThickWingFixture.h"
#include "analysis3d/PanelStability.h"
#include "analysis3d/StabilityRun.h"
#include "core/LinearSolvers.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kDeg = kPi / 180.0;

// The strengths and the uniform free stream of the air velocity V (geometry axes).
struct Flow
{
    std::vector<double> mu, sigma, field;
    Flow(const PanelAnalysis &engine, const Vector3d &V)
    {
        const int n = engine.panelCount;
        mu.resize(size_t(n));
        sigma.assign(size_t(n), 0.0);
        field.resize(size_t(3 * n));
        for (int p = 0; p < n; ++p) {
            mu[size_t(p)] = V.x * engine.uRHS[size_t(p)] + V.z * engine.wRHS[size_t(p)];
            field[size_t(p)] = V.x;
            field[size_t(p + n)] = V.y;
            field[size_t(p + 2 * n)] = V.z;
        }
    }
};

Vector3d freeStream(double alphaDeg, double speed = 1.0)
{
    return Vector3d(std::cos(alphaDeg * kDeg), 0.0, std::sin(alphaDeg * kDeg)) * speed;
}

// A thick wing's point at 5° and 10 m/s, with its wake.
bool solveAtFiveDegrees(ThickWingFixture &thick, PanelAnalysis &engine)
{
    thick.polar.polarType = WPolar::FixedSpeed;
    thick.polar.QInf = 10.0;
    thick.attach(engine, false);
    engine.qInf = 10.0;
    engine.alpha = engine.alphaMax = 5.0;
    engine.alphaDelta = 1.0;
    return engine.AlphaLoop([](int, double) {});
}

} // namespace

class TestStabilityForces : public QObject
{
    Q_OBJECT

private slots:
    void wingAndTailTrim_data();
    void wingAndTailTrim();
    void forcesMatchFarField_data();
    void forcesMatchFarField();
    void momentsMatchFixedSpeedInSideslip_data();
    void momentsMatchFixedSpeedInSideslip();
    void cachedFarFieldUnchanged();
    void influenceCachesFollowMovedPanels();
    void thickWingForcesMatchFarField();
    void neutralPointOfFlatWing();
    void viscousDragOfStrips();
    void pressureForcesOfSphere_data();
    void pressureForcesOfSphere();

    void relaxNodeSteps_data();
    void relaxNodeSteps();
    void relaxZeroSolution();
    void relaxSymmetricWake();
    void relaxEverySheetEdge();
    void relaxedWakeDoesNotDependOnThreads();
    void relaxedWakeFollowsInducedVelocity_data();
    void relaxedWakeFollowsInducedVelocity();
    void wakeIterations_data();
    void wakeIterations();
};

void TestStabilityForces::wingAndTailTrim_data()
{
    QTest::addColumn<bool>("vlm1");
    QTest::newRow("horseshoes") << true;
    QTest::newRow("rings") << false;
}

void TestStabilityForces::wingAndTailTrim()
{
    QFETCH(bool, vlm1);
    LatticeFixture wing(1.2, 0.15, 4, 16), tail(0.4, 0.08, 3, 8);
    place(tail, 0.6, -4.0);
    PlaneLattice model;
    model.add(wing, 0);
    model.add(tail, 2);
    model.refArea = 1.2 * 0.15, model.refChord = 0.15, model.refSpan = 1.2;
    PanelAnalysis engine;
    engine.polar.cog = Vector3d(0.03, 0, 0);
    QVERIFY(model.solve(engine, vlm1));

    PanelStability stab(engine);
    QVERIFY(stab.FindZeroMomentAlpha());
    QVERIFY(std::fabs(stab.ComputeCm(stab.alphaEq)) <= 1e-7);
    // A tail set at −4° behind a CoG ahead of the wing's quarter chord: a positive trim angle,
    // statically stable.
    QVERIFY2(stab.alphaEq > 0.5 && stab.alphaEq < 12.0, qPrintable(QString::number(stab.alphaEq)));
    QVERIFY(stab.ComputeCm(stab.alphaEq + 1.0) < 0.0);
    QVERIFY(stab.ComputeCm(stab.alphaEq - 1.0) > 0.0);

    // The trim from the moment of ComputeForces, independently: zero there as well.
    Flow flow(engine, freeStream(stab.alphaEq));
    Vector3d F, M;
    stab.ComputeForces(flow.mu.data(), flow.sigma.data(), stab.alphaEq, flow.field.data(), F, M);
    const double qS = 0.5 * engine.polar.density * model.refArea;
    QVERIFY2(std::fabs(M.y / qS / model.refChord) < 1e-6, qPrintable(QString::number(M.y / qS / model.refChord)));
    QVERIFY(F.z > 0.0);
}

void TestStabilityForces::forcesMatchFarField_data()
{
    QTest::addColumn<bool>("vlm1");
    QTest::addColumn<double>("alpha");
    QTest::newRow("horseshoes, 4 deg") << true << 4.0;
    QTest::newRow("rings, 4 deg") << false << 4.0;
    QTest::newRow("horseshoes, -3 deg") << true << -3.0;
}

void TestStabilityForces::forcesMatchFarField()
{
    QFETCH(bool, vlm1);
    QFETCH(double, alpha);
    const double AR = 6.0, chord = 0.2;
    LatticeFixture wing(AR * chord, chord, 4, 20);
    PlaneLattice model;
    model.add(wing, 0);
    model.refArea = wing.area(), model.refChord = chord, model.refSpan = wing.span;
    PanelAnalysis engine;
    QVERIFY(model.solve(engine, vlm1));
    engine.CombineUnitSolutions(alpha, 1.0, 1);
    engine.ComputeFarField(1.0, alpha, 1.0, 1);
    const double farCL = engine.wings[0].farFieldCL / wing.area();
    const double farCD = engine.wings[0].farFieldICd / wing.area();

    PanelStability stab(engine);
    Flow flow(engine, freeStream(alpha));
    Vector3d F, M;
    stab.ComputeForces(flow.mu.data(), flow.sigma.data(), alpha, flow.field.data(), F, M);
    const double qS = 0.5 * engine.polar.density * wing.area();
    const double a = alpha * kDeg;
    const double CL = (F.z * std::cos(a) - F.x * std::sin(a)) / qS;
    const double CD = (F.x * std::cos(a) + F.z * std::sin(a)) / qS;
    QVERIFY2(std::fabs(CL - farCL) <= 1e-3 * std::fabs(farCL), qPrintable(QString("%1 %2").arg(CL).arg(farCL)));
    QVERIFY2(std::fabs(CD - farCD) <= 1e-3 * std::fabs(farCD), qPrintable(QString("%1 %2").arg(CD).arg(farCD)));
    // A symmetric wing in a symmetric stream: no side force, no rolling or yawing moment.
    QVERIFY(std::fabs(F.y) < 1e-9 * F.VAbs());
    QVERIFY(std::fabs(M.x) < 1e-9 * F.VAbs() && std::fabs(M.z) < 1e-9 * F.VAbs());
    // And the induced drag is that of a near-elliptic loading counted once (the lattice's far
    // field puts e a little above 1 at this mesh); twice would give e near 0.5.
    const double e = CL * CL / (kPi * AR * CD);
    QVERIFY2(e > 0.85 && e < 1.1, qPrintable(QString::number(e)));
}

void TestStabilityForces::momentsMatchFixedSpeedInSideslip_data()
{
    QTest::addColumn<bool>("vlm1");
    QTest::addColumn<double>("beta");
    QTest::newRow("rings, 6 deg") << false << 6.0;
    QTest::newRow("rings, -3 deg") << false << -3.0;
    QTest::newRow("horseshoes, 6 deg") << true << 6.0;
}

// A swept wing turned in the stream, as a fixed-speed run in sideslip turns it: the derivative
// runs' moments of the solved strengths are those of the fixed-speed point, rings' chordwise
// legs included (they carry most of a swept wing's rolling moment in sideslip).
void TestStabilityForces::momentsMatchFixedSpeedInSideslip()
{
    QFETCH(bool, vlm1);
    QFETCH(double, beta);
    const double chord = 0.2, span = 1.2, alpha = 4.0;
    LatticeFixture wing(span, chord, 4, 16, 25.0);
    for (Vector3d &n : wing.nodes) n.RotateZAround(Vector3d(), beta);
    PlaneLattice model;
    model.add(wing, 0);
    model.refArea = wing.area(), model.refChord = chord, model.refSpan = span;
    PanelAnalysis engine;
    engine.polar.cog = Vector3d(0.08, 0.0, 0.0);
    QVERIFY(model.solve(engine, vlm1));
    engine.qInf = 1.0;
    engine.pointQInf[0] = 1.0;
    engine.CombineUnitSolutions(alpha, 1.0, 1);
    engine.ComputeFarField(1.0, alpha, 1.0, 1);
    engine.ComputeAeroCoefs(alpha, 1.0, 0);

    PanelStability stab(engine);
    Flow flow(engine, freeStream(alpha));
    Vector3d F, M;
    stab.ComputeForces(flow.mu.data(), flow.sigma.data(), alpha, flow.field.data(), F, M);
    // The fixed-speed moments are over 1/2 rho V^2 S (b or c), the roll and yaw in wind axes.
    const double a = alpha * kDeg;
    const double qS = 0.5 * engine.polar.density * wing.area();
    const double Cl = -(std::cos(a) * M.x + std::sin(a) * M.z) / (qS * span);
    const double Cn = -(-std::sin(a) * M.x + std::cos(a) * M.z) / (qS * span);
    const double Cm = M.y / (qS * chord);
    QVERIFY(std::fabs(engine.Cl) > 1e-4);
    const auto near = [](double x, double ref) { return std::fabs(x - ref) <= 1e-6 * std::max(1e-3, std::fabs(ref)); };
    QVERIFY2(near(Cl, engine.Cl), qPrintable(QString("Cl %1 fixed speed %2").arg(Cl).arg(engine.Cl)));
    QVERIFY2(near(Cn, engine.Cn), qPrintable(QString("Cn %1 fixed speed %2").arg(Cn).arg(engine.Cn)));
    QVERIFY2(near(Cm, engine.Cm), qPrintable(QString("Cm %1 fixed speed %2").arg(Cm).arg(engine.Cm)));
}

void TestStabilityForces::cachedFarFieldUnchanged()
{
    LatticeFixture wing(1.0, 0.2, 3, 12), tail(0.36, 0.1, 2, 6);
    place(tail, 0.5, -2.0);
    PlaneLattice model;
    model.add(wing, 0);
    model.add(tail, 2);
    for (bool vlm1 : {true, false}) {
        PanelAnalysis engine;
        engine.polar.cog = Vector3d(0.04, 0, 0.01);
        QVERIFY(model.solve(engine, vlm1));
        // A pitching and rolling free stream: every panel has its own.
        Flow flow(engine, freeStream(3.0, 12.0));
        const int n = engine.panelCount;
        for (int p = 0; p < n; ++p) {
            const Vector3d &c = engine.panels[p].ctrlPoint;
            flow.field[size_t(p)] += 0.3 * c.z;
            flow.field[size_t(p + n)] += 0.2 * c.z;
            flow.field[size_t(p + 2 * n)] += -0.3 * c.x - 0.2 * c.y;
            flow.mu[size_t(p)] *= 1.0 + 0.1 * c.y;
        }
        PanelStability direct(engine), cached(engine);
        direct.useFarFieldCache = false;
        Vector3d F0, M0, F1, M1, F2, M2;
        direct.ComputeForces(flow.mu.data(), flow.sigma.data(), 3.0, flow.field.data(), F0, M0);
        cached.ComputeForces(flow.mu.data(), flow.sigma.data(), 3.0, flow.field.data(), F1, M1);
        cached.ComputeForces(flow.mu.data(), flow.sigma.data(), 3.0, flow.field.data(), F2, M2); // from the cache
        for (const Vector3d *v : {&F1, &F2}) QVERIFY((*v - F0).VAbs() <= 1e-10 * F0.VAbs());
        for (const Vector3d *v : {&M1, &M2}) QVERIFY((*v - M0).VAbs() <= 1e-10 * M0.VAbs());

        // A moved mesh is noticed: the cache does not serve the old geometry.
        for (Vector3d &node : model.nodes) node.z += 0.02 * node.y * node.y;
        QVERIFY(model.solve(engine, vlm1));
        Flow bent(engine, freeStream(3.0, 12.0));
        direct.ComputeForces(bent.mu.data(), bent.sigma.data(), 3.0, bent.field.data(), F0, M0);
        cached.ComputeForces(bent.mu.data(), bent.sigma.data(), 3.0, bent.field.data(), F1, M1);
        QVERIFY((F1 - F0).VAbs() <= 1e-10 * F0.VAbs());
        for (Vector3d &node : model.nodes) node.z -= 0.02 * node.y * node.y;
    }
}

void TestStabilityForces::influenceCachesFollowMovedPanels()
{
    // A thick plane whose elevator turns: the matrix, right-hand sides and far-field forces made
    // from the kept influences, before and after, are those of an engine that kept nothing.
    StabilityPlaneFixture fx(true);
    fx.polar.controlGains[1] = 1.0;
    const auto prepared = [&fx](PanelAnalysis &e) {
        fx.attach(e);
        e.keepInfluences = true;
        e.CountPanels();
        return e.PrepareStorage(1);
    };
    const auto rightHandSides = [](PanelAnalysis &e) {
        const int n = e.panelCount;
        std::vector<double> out(static_cast<size_t>(4 * n)), field(static_cast<size_t>(3 * n));
        for (int p = 0; p < n; ++p) {
            const Vector3d &c = e.panels[p].collPoint;
            field[size_t(p)] = 10.0 + c.z;
            field[size_t(p + n)] = 0.3 * c.x;
            field[size_t(p + 2 * n)] = 0.7 - c.x;
        }
        double *rhs[3] = {out.data(), out.data() + n, out.data() + 2 * n};
        const Vector3d V[3] = {Vector3d(10.0, 0.0, 0.5), Vector3d(9.0, 1.0, -0.2), Vector3d()};
        const double *fields[3] = {nullptr, nullptr, field.data()};
        e.BuildRHSSet(3, rhs, V, fields);
        e.BuildWakeRHS(out.data() + 3 * n, Vector3d(0.99, 0.0, 0.1));
        return out;
    };
    const auto forces = [](PanelStability &stab, Vector3d &F, Vector3d &M) {
        const PanelAnalysis &e = stab.engine;
        const int n = e.panelCount;
        std::vector<double> mu(static_cast<size_t>(n)), sigma(static_cast<size_t>(n)), field(static_cast<size_t>(3 * n), 0.0);
        for (int p = 0; p < n; ++p) {
            mu[size_t(p)] = 0.01 * std::sin(0.1 * p);
            sigma[size_t(p)] = 0.01 * std::cos(0.2 * p);
            field[size_t(p)] = 10.0;
            field[size_t(p + 2 * n)] = 0.5;
        }
        stab.ComputeForces(mu.data(), sigma.data(), 3.0, field.data(), F, M);
    };

    PanelAnalysis engine;
    QVERIFY(prepared(engine));
    engine.BuildInfluenceMatrix();
    engine.CreateUnitRHS();
    engine.AddWakeContribution(); // all three keep their influences
    PanelStability cached(engine);
    std::vector<double> previous;
    for (double ctrl : {0.0, 3.0, 5.0}) {
        int nCtrls = 0;
        QString log;
        QVERIFY(ApplyControlSettings(ControlTarget::Of(engine), ctrl, nCtrls, log, false));
        // The matrix, unit right-hand sides and wake terms of the moved mesh, from what the last
        // ones kept.
        const auto unitTerms = [](PanelAnalysis &e) {
            e.BuildInfluenceMatrix();
            e.CreateUnitRHS();
            e.AddWakeContribution();
            const size_t n = size_t(e.panelCount);
            std::vector<double> out(e.aij, e.aij + n * n);
            out.insert(out.end(), e.uRHS.begin(), e.uRHS.begin() + ptrdiff_t(n));
            out.insert(out.end(), e.wRHS.begin(), e.wRHS.begin() + ptrdiff_t(n));
            out.insert(out.end(), e.uWake.begin(), e.uWake.begin() + ptrdiff_t(n));
            out.insert(out.end(), e.aijWake, e.aijWake + n * n);
            return out;
        };
        const std::vector<double> unitKept = unitTerms(engine);
        PanelAnalysis fresh;
        QVERIFY(prepared(fresh));
        QCOMPARE(unitKept, unitTerms(fresh));
        const std::vector<double> kept = rightHandSides(engine);
        PanelAnalysis fresh2;
        QVERIFY(prepared(fresh2));
        QCOMPARE(kept, rightHandSides(fresh2)); // to the bit
        if (!previous.empty()) QVERIFY(kept != previous); // the elevator moved them
        previous = kept;

        // The cache brought up to the moved mesh is the one made anew for it.
        PanelStability made(fresh), direct(fresh);
        direct.useFarFieldCache = false;
        Vector3d F0, M0, F1, M1, F2, M2;
        forces(made, F0, M0);
        forces(cached, F1, M1);
        forces(direct, F2, M2);
        QVERIFY(F1.x == F0.x && F1.y == F0.y && F1.z == F0.z);
        QVERIFY(M1.x == M0.x && M1.y == M0.y && M1.z == M0.z);
        QVERIFY((F2 - F1).VAbs() <= 1e-12 * F2.VAbs() && (M2 - M1).VAbs() <= 1e-12 * M2.VAbs());
    }
}

void TestStabilityForces::thickWingForcesMatchFarField()
{
    // A rectangular NACA 0012 wing of aspect ratio 6 on two skins with its wake.
    ThickWingFixture thick(12, 0.6, 0.2, 8, 8);
    WPolar &polar = thick.polar;
    polar.polarType = WPolar::FixedSpeed;
    polar.QInf = 10.0;
    polar.CoG = Vector3d(0.04, 0, 0);
    const Wing *wing = thick.wing.get();
    PanelAnalysis engine;
    thick.attach(engine, true);
    const double alpha = 4.0;
    engine.qInf = polar.QInf;
    engine.alpha = engine.alphaMax = alpha;
    engine.alphaDelta = 1.0;
    double farCL = 0.0;
    double farCm = 0.0;
    QVERIFY(engine.AlphaLoop([&](int, double) { farCL = engine.CL; farCm = engine.Cm; }));
    QVERIFY2(farCL > 0.28 && farCL < 0.33, qPrintable(QString::number(farCL)));

    const double speed = engine.pointQInf[0];
    const int n = engine.panelCount;
    std::vector<double> field(size_t(3 * n), 0.0);
    for (int p = 0; p < n; ++p) {
        field[size_t(p)] = speed * std::cos(alpha * kDeg);
        field[size_t(p + 2 * n)] = speed * std::sin(alpha * kDeg);
    }
    PanelStability stab(engine);
    Vector3d F, M;
    stab.ComputeForces(engine.mu.data(), engine.sigma.data(), alpha, field.data(), F, M);
    const double qS = 0.5 * engine.polar.density * speed * speed * polar.refArea;
    const double CL = (F.z * std::cos(alpha * kDeg) - F.x * std::sin(alpha * kDeg)) / qS;
    QVERIFY2(std::fabs(CL - farCL) <= 1e-3 * farCL, qPrintable(QString("%1 %2").arg(CL).arg(farCL)));
    // The moment from the pressures, as the engine's coefficients have it: nose down about a
    // CoG ahead of the centre of pressure.
    const double cm = M.y / qS / wing->MAC;
    QVERIFY2(cm < 0.0 && std::fabs(cm - farCm) <= 1e-6 * std::fabs(farCm), qPrintable(QString("%1 %2").arg(cm).arg(farCm)));
}

void TestStabilityForces::neutralPointOfFlatWing()
{
    const double chord = 0.25, span = 1.5, u0 = 12.0;
    LatticeFixture wing(span, chord, 6, 24);
    PlaneLattice model;
    model.add(wing, 0);
    model.refArea = wing.area(), model.refChord = chord, model.refSpan = span;
    PanelAnalysis engine;
    engine.polar.cog = Vector3d(0.3 * chord, 0, 0);
    engine.polar.mass = 1.0;
    QVERIFY(model.solve(engine, true));

    // Zw and Mw by central differences of a w perturbation at 2°, in stability axes.
    const double a0 = 2.0, dw = 0.05;
    const Vector3d lift(-std::sin(a0 * kDeg), 0, std::cos(a0 * kDeg));
    const Vector3d zAxis = -lift;
    PanelStability stab(engine);
    double Z[2], M[2];
    for (int k = 0; k < 2; ++k) {
        const double w = k == 0 ? dw : -dw;
        const Vector3d V = freeStream(a0, u0) + lift * w;
        const double alpha = std::atan2(V.z, V.x) / kDeg;
        Flow flow(engine, V);
        Vector3d F, Mo;
        stab.ComputeForces(flow.mu.data(), flow.sigma.data(), alpha, flow.field.data(), F, Mo);
        Z[k] = F.dot(zAxis);
        M[k] = Mo.y;
    }
    stab.Zw = (Z[0] - Z[1]) / (2 * dw);
    stab.Mw = (M[0] - M[1]) / (2 * dw);
    stab.u0 = u0;
    stab.TakeReference(chord);
    stab.LogDerivatives();
    QVERIFY(stab.CLa < 0.0);
    QVERIFY2(std::fabs(stab.XNP - 0.25 * chord) <= 0.02 * chord, qPrintable(QString::number(stab.XNP / chord)));
}

void TestStabilityForces::viscousDragOfStrips()
{
    const double chord = 0.2, speed = 10.0, alpha = 3.0, cd = 0.012;
    LatticeFixture wing(1.2, chord, 4, 12);
    PlaneLattice model;
    model.add(wing, 0);
    PanelAnalysis engine;
    engine.polar.cog = Vector3d(-0.1, 0, 0.02);
    QVERIFY(model.solve(engine, true));
    Flow flow(engine, freeStream(alpha, speed));
    PanelStability stab(engine);
    Vector3d F0, M0, F1, M1;
    stab.ComputeForces(flow.mu.data(), flow.sigma.data(), alpha, flow.field.data(), F0, M0);

    engine.polar.viscous = true;
    std::vector<double> res, cls;
    stab.sectionDrag = [&](int w, int, double re, double cl) {
        if (w != 0) return 1.0;
        res.push_back(re);
        cls.push_back(cl);
        return cd;
    };
    stab.ComputeForces(flow.mu.data(), flow.sigma.data(), alpha, flow.field.data(), F1, M1);
    QCOMPARE(int(res.size()), 12);
    for (double re : res) QVERIFY(std::fabs(re - chord * speed / engine.polar.viscosity) < 1e-6 * re);
    // The strips' lift coefficients: their area-weighted mean is the wing's CL.
    double sumCl = 0.0;
    for (double cl : cls) sumCl += cl / 12.0;
    const Vector3d lift(-std::sin(alpha * kDeg), 0, std::cos(alpha * kDeg));
    const double qS = 0.5 * engine.polar.density * speed * speed * wing.area();
    QVERIFY(std::fabs(sumCl - F0.dot(lift) / qS) < 1e-9);

    // Each strip adds q·A·Cd along the stream, acting at its quarter chord.
    const Vector3d W = freeStream(alpha);
    const Vector3d dF = F1 - F0, dM = M1 - M0;
    QVERIFY(std::fabs(dF.dot(W) - qS * cd) < 1e-9 * qS * cd);
    QVERIFY((dF - W * dF.dot(W)).VAbs() < 1e-12);
    const Vector3d r = Vector3d(0.25 * chord, 0, 0) - engine.polar.cog;
    QVERIFY((dM - W.cross(r) * (qS * cd)).VAbs() < 1e-9 * qS * cd);
}

void TestStabilityForces::pressureForcesOfSphere_data()
{
    QTest::addColumn<double>("alpha");
    QTest::newRow("0 deg") << 0.0;
    QTest::newRow("30 deg") << 30.0;
}

void TestStabilityForces::pressureForcesOfSphere()
{
    // d'Alembert: potential flow exerts no force on a closed body.
    QFETCH(double, alpha);
    const double R = 0.5;
    Sphere sphere(R, 20, 40);
    PanelAnalysis engine;
    sphere.attach(engine);
    engine.alpha = engine.alphaMax = alpha;
    engine.alphaDelta = 1.0;
    QVERIFY(engine.AlphaLoop(nullptr));
    PanelStability stab(engine);
    double lift = 1.0, drag = 1.0;
    stab.IntegratePressureForces(engine.cp.data(), alpha, lift, drag);
    const double reference = kPi * R * R;
    QVERIFY2(std::fabs(lift) < 1e-3 * reference, qPrintable(QString::number(lift / reference)));
    QVERIFY2(std::fabs(drag) < 1e-3 * reference, qPrintable(QString::number(drag / reference)));
    // No moment either about a point off the centre, from the pressures of the solution (the
    // one-sided speeds of the pole triangles leave a few thousandths across the grid's axis).
    engine.polar.cog = Vector3d(0.1, 0.05, 0.2);
    const double speed = engine.pointQInf[0];
    const int n = engine.panelCount;
    std::vector<double> field(size_t(3 * n));
    for (int p = 0; p < n; ++p) {
        field[size_t(p)] = speed * std::cos(alpha * kDeg);
        field[size_t(p + 2 * n)] = speed * std::sin(alpha * kDeg);
    }
    Vector3d F, M;
    stab.ComputeForces(engine.mu.data(), engine.sigma.data(), alpha, field.data(), F, M);
    const double q = 0.5 * engine.polar.density * speed * speed;
    QVERIFY2(M.VAbs() < 5e-3 * q * reference * R, qPrintable(QString::number(M.VAbs() / (q * reference * R))));

    // While a half sphere does carry a force: the sum is not zero by accident.
    std::vector<double> front(engine.cp.begin(), engine.cp.begin() + engine.panelCount);
    for (int p = 0; p < engine.panelCount; ++p)
        if (engine.panels[p].collPoint.x > 0.0) front[size_t(p)] = 0.0;
    stab.IntegratePressureForces(front.data(), 0.0, lift, drag);
    QVERIFY(std::fabs(drag) > 0.05 * reference);
}

void TestStabilityForces::relaxNodeSteps_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("steps");
    QTest::newRow("0.12: two steps of 0.06") << 0.12 << 2;
    QTest::newRow("0.26: five steps of 0.052") << 0.26 << 5;
    QTest::newRow("0.05: one step") << 0.05 << 1;
    QTest::newRow("0.03: shorter than a step") << 0.03 << 0;
    QTest::newRow("zero length") << 0.0 << 0;
}

void TestStabilityForces::relaxNodeSteps()
{
    QFETCH(double, length);
    QFETCH(int, steps);
    const Vector3d LA(1.0, 0.3, -0.1), TA(1.0 + length, 0.35, 0.2);
    std::vector<double> at;
    // A uniform stream rising and drifting to the right.
    const Vector3d moved = PanelStability::RelaxNode(LA, TA, [&](const Vector3d &P) {
        at.push_back(P.x);
        return Vector3d(10.0, 1.0, -2.0);
    });
    QCOMPARE(int(at.size()), steps);
    for (int i = 0; i < steps; ++i) QVERIFY(std::fabs(at[size_t(i)] - (LA.x + i * length / steps)) < 1e-12);
    QCOMPARE(moved.x, TA.x);
    if (steps == 0) {
        QCOMPARE(moved.y, TA.y);
        QCOMPARE(moved.z, TA.z);
    } else {
        QVERIFY(std::fabs(moved.y - (LA.y + 0.1 * length)) < 1e-12);
        QVERIFY(std::fabs(moved.z - (LA.z - 0.2 * length)) < 1e-12);
    }
}

void TestStabilityForces::relaxZeroSolution()
{
    LatticeFixture wing(1.0, 0.2, 3, 8);
    PlaneLattice model;
    model.add(wing, 0);
    PanelAnalysis engine;
    QVERIFY(model.solvePoint(engine, true, 5.0, 15.0));
    WakeSheet wake(wing, {0.0, 0.03, 0.15, 0.41}, false);
    wake.attach(engine);
    std::fill(engine.mu.begin(), engine.mu.end(), 0.0);
    const std::vector<Vector3d> before = wake.nodes;
    PanelStability stab(engine);
    int refreshed = 0;
    stab.refreshView = [&] { ++refreshed; };
    stab.RelaxWake();
    for (size_t i = 0; i < before.size(); ++i) QVERIFY((wake.nodes[i] - before[i]).VAbs() == 0.0);
    QCOMPARE(refreshed, 1);
}

void TestStabilityForces::relaxSymmetricWake()
{
    LatticeFixture wing(1.0, 0.2, 3, 8);
    PlaneLattice model;
    model.add(wing, 0);
    PanelAnalysis engine;
    const double core = 0.005;
    engine.coreSize = &core;
    QVERIFY(model.solvePoint(engine, true, 6.0, 10.0));
    // A first row shorter than one step, then rows of 0.12 and 0.26.
    WakeSheet wake(wing, {0.0, 0.03, 0.15, 0.41}, false);
    wake.attach(engine);
    engine.tempWakeNodes = nullptr; // as a mesh lent without a work copy
    const std::vector<Vector3d> before = wake.nodes;
    PanelStability stab(engine);
    stab.RelaxWake();

    bool moved = false;
    for (size_t i = 0; i < before.size(); ++i) {
        const Vector3d &n = wake.nodes[i];
        QVERIFY(std::isfinite(n.y) && std::isfinite(n.z));
        QCOMPARE(n.x, before[i].x);
        moved = moved || std::fabs(n.z - before[i].z) > 1e-4;
    }
    QVERIFY(moved);
    // Mirror pairs: same x, opposite y, same z.
    for (size_t i = 0; i < before.size(); ++i)
        for (size_t j = 0; j < before.size(); ++j)
            if (before[i].x == before[j].x && std::fabs(before[i].y + before[j].y) < 1e-12) {
                QVERIFY(std::fabs(wake.nodes[i].y + wake.nodes[j].y) < 1e-9);
                QVERIFY(std::fabs(wake.nodes[i].z - wake.nodes[j].z) < 1e-9);
            }
    // The wake panels follow their nodes.
    const Panel &last = wake.panels.back();
    const Vector3d N = (wake.nodes[size_t(last.nodeTB)] - wake.nodes[size_t(last.nodeLA)])
                           .cross(wake.nodes[size_t(last.nodeLB)] - wake.nodes[size_t(last.nodeTA)]);
    QVERIFY(std::fabs(last.area - 0.5 * N.VAbs()) < 1e-12);
}

void TestStabilityForces::relaxedWakeDoesNotDependOnThreads()
{
    // The nodes of a row move side by side: on one thread or many they land on the same bits.
    ThickWingFixture thick(12, 0.6, 0.2, 6, 6);
    PanelAnalysis engine;
    QVERIFY(solveAtFiveDegrees(thick, engine));
    const std::vector<Vector3d> nodes(engine.wakeNodes, engine.wakeNodes + engine.wakeNodeCount);
    const std::vector<Panel> panels(engine.wakePanels, engine.wakePanels + engine.wakeSize);
    std::vector<Vector3d> relaxed[2];
    for (int threads : {1, 0}) {
        std::copy(nodes.begin(), nodes.end(), engine.wakeNodes);
        std::copy(panels.begin(), panels.end(), engine.wakePanels);
        SetSolverThreads(threads);
        PanelStability(engine).RelaxWake();
        relaxed[threads == 1 ? 0 : 1].assign(engine.wakeNodes, engine.wakeNodes + engine.wakeNodeCount);
    }
    SetSolverThreads(0);
    int moved = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        moved += relaxed[0][i].z != nodes[i].z;
        QVERIFY(relaxed[1][i].x == relaxed[0][i].x && relaxed[1][i].y == relaxed[0][i].y
                && relaxed[1][i].z == relaxed[0][i].z);
    }
    QVERIFY(moved > 0);
}

void TestStabilityForces::relaxedWakeFollowsInducedVelocity_data()
{
    QTest::addColumn<double>("groundHeight");
    QTest::addColumn<double>("farFieldFactor");
    QTest::newRow("free flight") << 0.0 << 10.0;
    QTest::newRow("over the ground") << 0.15 << 10.0;
    // Most panels seen from afar, down to the wake node next to them.
    QTest::newRow("short near field") << 0.0 << 0.5;
}

void TestStabilityForces::relaxedWakeFollowsInducedVelocity()
{
    // Each node moves along the flow InducedVelocityAt gives, whatever shortcuts the relaxation
    // takes to evaluate it.
    QFETCH(double, groundHeight);
    QFETCH(double, farFieldFactor);
    ThickWingFixture thick(12, 0.6, 0.2, 6, 6);
    PanelAnalysis engine;
    QVERIFY(solveAtFiveDegrees(thick, engine));
    engine.polar.groundEffect = groundHeight > 0.0;
    engine.polar.groundHeight = groundHeight;
    engine.farFieldFactor = farFieldFactor;
    QCOMPARE(engine.polar.wakePanelCount, 1); // one row: every move starts from the trailing edge

    const std::vector<Vector3d> before(engine.wakeNodes, engine.wakeNodes + engine.wakeNodeCount);
    std::vector<Vector3d> expected = before;
    const auto velocity = [&](const Vector3d &P) {
        Vector3d V;
        engine.InducedVelocityAt(P, engine.mu.data(), engine.sigma.data(), V, true);
        return V + Vector3d(engine.qInf, 0.0, 0.0);
    };
    const auto move = [&](int from, int to) {
        expected[size_t(to)] = PanelStability::RelaxNode(engine.wakeNodes[from], engine.wakeNodes[to], velocity);
    };
    for (int j = 0; j < engine.wakeColumnCount; ++j) move(engine.wakePanels[j].nodeLA, engine.wakePanels[j].nodeTA);
    const Panel &last = engine.wakePanels[engine.wakeColumnCount - 1];
    move(last.nodeLB, last.nodeTB);

    PanelStability(engine).RelaxWake();
    int moved = 0;
    for (int i = 0; i < engine.wakeNodeCount; ++i) {
        const Vector3d &n = engine.wakeNodes[i], &e = expected[size_t(i)];
        QVERIFY2((n - e).VAbs() <= 1e-12 * e.VAbs(), qPrintable(QString("node %1").arg(i)));
        moved += std::fabs(n.z - before[size_t(i)].z) > 1e-6;
    }
    QVERIFY(moved > 0);
}

void TestStabilityForces::relaxEverySheetEdge()
{
    // Two sheets that meet at the root without sharing nodes: the right edge of the left one is
    // a node of its own and must move as well.
    LatticeFixture wing(1.0, 0.2, 3, 8);
    PlaneLattice model;
    model.add(wing, 0);
    PanelAnalysis engine;
    QVERIFY(model.solvePoint(engine, true, 6.0, 10.0));
    WakeSheet joined(wing, {0.0, 0.2, 0.4}, false), split(wing, {0.0, 0.2, 0.4}, true);
    PanelStability stab(engine);
    joined.attach(engine);
    stab.RelaxWake();
    split.attach(engine);
    stab.RelaxWake();
    // Every node of the split sheets lands where the same node of the joined sheet did.
    const int half = split.columns / 2;
    const Panel &leftEdge = split.panels[size_t((half - 1) * split.rows + split.rows - 1)];
    const Panel &rightEdge = split.panels[size_t(half * split.rows + split.rows - 1)];
    QVERIFY(leftEdge.nodeTB != rightEdge.nodeTA);
    const Panel &same = joined.panels[size_t((half - 1) * joined.rows + joined.rows - 1)];
    const Vector3d expected = joined.nodes[size_t(same.nodeTB)];
    QVERIFY(std::fabs(split.nodes[size_t(leftEdge.nodeTB)].z - expected.z) < 1e-12);
    QVERIFY(std::fabs(split.nodes[size_t(rightEdge.nodeTA)].z - expected.z) < 1e-12);
    QVERIFY(std::fabs(expected.z) > 1e-4);
}

void TestStabilityForces::wakeIterations_data()
{
    QTest::addColumn<bool>("rollUp");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("count");
    QTest::newRow("default") << true << 5 << 5;
    QTest::newRow("zero") << true << 0 << 1;
    QTest::newRow("negative") << true << -7 << 1;
    QTest::newRow("huge") << true << 2000000000 << 50;
    QTest::newRow("no roll-up") << false << 5 << 1;
}

void TestStabilityForces::wakeIterations()
{
    QFETCH(bool, rollUp);
    QFETCH(int, setting);
    QFETCH(int, count);
    QCOMPARE(PanelStability::WakeIterationCount(rollUp, setting), count);
}

QTEST_GUILESS_MAIN(TestStabilityForces)
#include "test_stabilityforces.moc"
