// The inviscid panel solution against exact and classical results.
#include "KarmanTrefftz.h"
#include "inviscid_support.h"

#include <QBuffer>
#include <QtTest>

using namespace invtest;

namespace {

struct KtCase
{
    double muX, muY, tau;
};

bool panelKarmanTrefftz(XFoil &xf, const kt::Foil &f, int panels)
{
    setBuffer(xf, f.contour(241));
    if (!xf.PrepareBufferFoil())
        return false;
    xf.panelCount = panels;
    return xf.PanGen();
}

// Largest Cp error over the nodes ahead of 98 % chord.
double maxCpError(const XFoil &xf, const kt::CpTable &table)
{
    double err = 0.0;
    for (int i = 1; i <= xf.nodeCount; ++i) {
        if (xf.xNode[i] > 0.98)
            continue;
        err = std::max(err, std::fabs(xf.cpInviscid[i] - table.at(xf.xNode[i], xf.yNode[i])));
    }
    return err;
}

} // namespace

Q_DECLARE_METATYPE(KtCase)

class TestInviscid : public QObject
{
    Q_OBJECT

private slots:
    void karmanTrefftzExactFlow_data();
    void karmanTrefftzExactFlow();
    void panelSystemConditionsHold();
    void influenceDerivativesMatchFiniteDifferences();
    void geometricSensitivityMatchesNodeDisplacement();
    void symmetricFoilIsOddInAlpha();
    void rotatedContourGivesSameLift();
    void specifiedLiftReturnsAngle();
    void thinAirfoilTheory_data();
    void thinAirfoilTheory();
    void naca0012LiftSlope();
    void karmanTsienLiftCorrection_data();
    void karmanTsienLiftCorrection();
    void machIterationAndCpLimits();
    void speedLawsInvert();
    void hingeMomentOfTheFlapPressures();
    void unreachableLiftFailsWithCause();
    void solutionIsReproduced_data();
    void solutionIsReproduced();
    void sourceRowsOnDemand_data();
    void sourceRowsOnDemand();
    void inviscidRowsMatchViscousRows_data();
    void inviscidRowsMatchViscousRows();
};

void TestInviscid::karmanTrefftzExactFlow_data()
{
    QTest::addColumn<KtCase>("foil");
    QTest::addColumn<double>("alphaDeg");
    QTest::newRow("symmetric 15 %, 4 deg") << KtCase{-0.1, 0.0, 10.0} << 4.0;
    QTest::newRow("cambered, 0 deg") << KtCase{-0.1, 0.1, 10.0} << 0.0;
    QTest::newRow("cambered, 5 deg") << KtCase{-0.08, 0.08, 10.0} << 5.0;
}

void TestInviscid::karmanTrefftzExactFlow()
{
    QFETCH(KtCase, foil);
    QFETCH(double, alphaDeg);
    kt::Foil f;
    f.muX = foil.muX;
    f.muY = foil.muY;
    f.tauDeg = foil.tau;
    f.computeExtent();
    const double alpha = alphaDeg * M_PI / 180.0;
    const double clExact = f.cl(alpha);
    kt::CpTable table(f, alpha);

    double clErr[2], cpErr[2];
    const int panels[2] = {80, 160};
    for (int k = 0; k < 2; ++k) {
        auto xf = makeSolver();
        QVERIFY(panelKarmanTrefftz(*xf, f, panels[k]));
        QVERIFY(xf->sharpTE);
        QVERIFY(runAlpha(*xf, alphaDeg));
        clErr[k] = std::fabs(xf->cl - clExact) / clExact;
        cpErr[k] = maxCpError(*xf, table);
    }
    QCOMPARE_LE(clErr[1], 0.005);
    QCOMPARE_LE(cpErr[1], 0.02);
    QVERIFY2(clErr[1] < clErr[0], qPrintable(QString("%1 %2").arg(clErr[0]).arg(clErr[1])));
    QVERIFY2(cpErr[1] < cpErr[0], qPrintable(QString("%1 %2").arg(cpErr[0]).arg(cpErr[1])));
}

void TestInviscid::panelSystemConditionsHold()
{
    // Every node on the one streamline psi0, and the Kutta condition, at a blunt and at a sharp TE.
    kt::Foil f;
    f.computeExtent();
    for (int sharp = 0; sharp < 2; ++sharp) {
        auto xf = makeSolver();
        if (sharp)
            QVERIFY(panelKarmanTrefftz(*xf, f, 120));
        else
            QVERIFY(panelNaca(*xf, 4412, 120));
        QCOMPARE(xf->sharpTE, bool(sharp));
        QVERIFY(runAlpha(*xf, 3.0));
        const int n = xf->nodeCount;
        QCOMPARE_LE(std::fabs(xf->surfaceVorticity[1] + xf->surfaceVorticity[n]), 1e-10);
        const int last = sharp ? n - 1 : n; // the sharp TE replaces row n
        for (int i = 1; i <= last; ++i) {
            double psi, psiN;
            xf->PanelInfluence(i, xf->xNode[i], xf->yNode[i], xf->nxNode[i], xf->nyNode[i], psi, psiN, false, false);
            QCOMPARE_LE(std::fabs(psi - xf->psi0), 1e-9);
        }
        // Inviscid speeds follow the vorticity and Cp follows Bernoulli at M = 0.
        for (int i = 1; i <= n; ++i) {
            QCOMPARE_LE(std::fabs(xf->qInviscid[i] - xf->surfaceVorticity[i]), 1e-12);
            QCOMPARE_LE(std::fabs(xf->cpInviscid[i] - (1.0 - xf->qInviscid[i] * xf->qInviscid[i])), 1e-12);
        }
    }
}

void TestInviscid::influenceDerivativesMatchFiniteDifferences()
{
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 2412, 100));
    QVERIFY(runAlpha(*xf, 2.0));
    const int n = xf->nodeCount;

    // Field points off the surface, above and below, with oblique directions.
    const double pts[][4] = {{0.3, 0.12, 0.6, 0.8}, {0.7, -0.05, -0.28, 0.96}, {1.2, 0.01, 1.0, 0.0}};
    for (const auto &p : pts) {
        const double h = 1e-5;
        double psi, psiN, psiP, psiNP, psiM, psiNM;
        xf->PanelInfluence(0, p[0], p[1], p[2], p[3], psi, psiN, false, true);
        double dPsiDSource[XFoil::IZX], dQDSource[XFoil::IZX], dQDGamma[XFoil::IQX], dPsiDGamma[XFoil::IQX];
        std::copy(xf->dPsiDSource, xf->dPsiDSource + XFoil::IZX, dPsiDSource);
        std::copy(xf->dQDSource, xf->dQDSource + XFoil::IZX, dQDSource);
        std::copy(xf->dQDGamma, xf->dQDGamma + XFoil::IQX, dQDGamma);
        std::copy(xf->dPsiDGamma, xf->dPsiDGamma + XFoil::IQX, dPsiDGamma);
        const double qTan0 = xf->qTan0;

        xf->PanelInfluence(0, p[0] + h * p[2], p[1] + h * p[3], p[2], p[3], psiP, psiNP, false, true);
        double srcP[XFoil::IZX], gamP[XFoil::IQX];
        std::copy(xf->dPsiDSource, xf->dPsiDSource + XFoil::IZX, srcP);
        std::copy(xf->dPsiDGamma, xf->dPsiDGamma + XFoil::IQX, gamP);
        xf->PanelInfluence(0, p[0] - h * p[2], p[1] - h * p[3], p[2], p[3], psiM, psiNM, false, true);

        // psi_n is the derivative of psi along the direction
        QCOMPARE_LE(std::fabs((psiP - psiM) / (2 * h) - psiN), 1e-6);
        for (int j = 1; j <= n; ++j) {
            QCOMPARE_LE(std::fabs((srcP[j] - xf->dPsiDSource[j]) / (2 * h) - dQDSource[j]),
                        1e-6 + 1e-5 * std::fabs(dQDSource[j]));
            QCOMPARE_LE(std::fabs((gamP[j] - xf->dPsiDGamma[j]) / (2 * h) - dQDGamma[j]),
                        1e-6 + 1e-5 * std::fabs(dQDGamma[j]));
        }
        // psi is linear in the vortex strengths
        double sum = 0.0;
        for (int j = 1; j <= n; ++j)
            sum += dPsiDGamma[j] * xf->surfaceVorticity[j];
        sum += xf->qInf * (std::cos(xf->alpha) * p[1] - std::sin(xf->alpha) * p[0]);
        QCOMPARE_LE(std::fabs(sum - psi), 1e-10);
        Q_UNUSED(qTan0);
    }
}

void TestInviscid::geometricSensitivityMatchesNodeDisplacement()
{
    // dpsi/dn_j: psi at a fixed point when node j moves along its normal, vortex strengths kept.
    for (int digits : {2412, 12}) {
        auto xf = makeSolver();
        QVERIFY(panelNaca(*xf, digits, 100));
        QVERIFY(runAlpha(*xf, 3.0));
        const int n = xf->nodeCount;
        const double px = 0.35, py = 0.09, nxi = 0.3, nyi = 0.95;
        double psi, psiN;
        xf->PanelInfluence(0, px, py, nxi, nyi, psi, psiN, true, false);
        std::vector<double> analytic(xf->dPsiDNormal, xf->dPsiDNormal + n + 1);
        for (int j : {1, 2, 30, n / 2, n / 2 + 1, 80, n - 1, n}) {
            const double h = 1e-6, x0 = xf->xNode[j], y0 = xf->yNode[j];
            double psiP, psiM;
            xf->xNode[j] = x0 + h * xf->nxNode[j];
            xf->yNode[j] = y0 + h * xf->nyNode[j];
            xf->PanelInfluence(0, px, py, nxi, nyi, psiP, psiN, false, false);
            xf->xNode[j] = x0 - h * xf->nxNode[j];
            xf->yNode[j] = y0 - h * xf->nyNode[j];
            xf->PanelInfluence(0, px, py, nxi, nyi, psiM, psiN, false, false);
            xf->xNode[j] = x0;
            xf->yNode[j] = y0;
            QCOMPARE_LE(std::fabs((psiP - psiM) / (2 * h) - analytic[j]), 1e-7);
        }

        // dpsi/dDof_k is psi's response to adding basis distribution k to the vortex strengths.
        for (int k = 0; k < 4; ++k)
            for (int j = 1; j <= n; ++j)
                xf->segmentBasis[k][j] = std::sin((k + 1) * M_PI * j / n) + 0.1 * k;
        xf->PanelInfluence(0, px, py, nxi, nyi, psi, psiN, true, false);
        double dof[5];
        std::copy(xf->dPsiDQDof, xf->dPsiDQDof + 5, dof);
        for (int k = 0; k < 4; ++k) {
            double expected = 0.0;
            for (int j = 1; j <= n; ++j)
                expected += xf->dPsiDGamma[j] * xf->segmentBasis[k][j];
            QCOMPARE_LE(std::fabs(dof[k + 1] - expected), 1e-12);
        }
    }
}

void TestInviscid::symmetricFoilIsOddInAlpha()
{
    auto xf = makeSolver();
    xf->NACA4(12, 80);
    QVERIFY(xf->PrepareBufferFoil()); // symmetric points copied as they are
    QVERIFY(runAlpha(*xf, 0.0));
    QCOMPARE_LE(std::fabs(xf->cl), 1e-9);
    QCOMPARE_LE(std::fabs(xf->cm), 1e-9);

    xf->panelCount = 160;
    QVERIFY(xf->PanGen());
    QVERIFY(runAlpha(*xf, 0.0));
    QCOMPARE_LE(std::fabs(xf->cl), 1e-4);
    QCOMPARE_LE(std::fabs(xf->cm), 1e-4);
    double cpMax = -10.0;
    for (int i = 1; i <= xf->nodeCount; ++i)
        cpMax = std::max(cpMax, xf->cpInviscid[i]);
    QCOMPARE_LE(std::fabs(cpMax - 1.0), 0.01); // stagnation

    for (double a : {2.0, 5.0, 9.0}) {
        QVERIFY(runAlpha(*xf, a));
        const double clp = xf->cl, cmp = xf->cm;
        QVERIFY(runAlpha(*xf, -a));
        QCOMPARE_LE(std::fabs(clp + xf->cl), 1e-4);
        QCOMPARE_LE(std::fabs(cmp + xf->cm), 1e-4);
    }
}

void TestInviscid::rotatedContourGivesSameLift()
{
    auto base = makeSolver();
    QVERIFY(panelNaca(*base, 4412, 140));
    QVERIFY(runAlpha(*base, 3.0));

    // Rotating the nodes nose-up by d and running at 3 - d sees the same flow.
    const double d = 5.0;
    auto rot = makeSolver();
    rot->bufferCount = base->nodeCount;
    const double c = std::cos(-d * M_PI / 180.0), s = std::sin(-d * M_PI / 180.0);
    for (int i = 1; i <= base->nodeCount; ++i) {
        rot->xBuffer[i] = c * base->xNode[i] - s * base->yNode[i];
        rot->yBuffer[i] = s * base->xNode[i] + c * base->yNode[i];
    }
    QVERIFY(rot->PrepareBufferFoil());
    QCOMPARE(rot->nodeCount, base->nodeCount);
    QVERIFY(runAlpha(*rot, 3.0 - d));
    QCOMPARE_LE(std::fabs(rot->cl - base->cl), 1e-6);
}

void TestInviscid::specifiedLiftReturnsAngle()
{
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 2412, 160));
    for (double a : {-3.0, 1.5, 7.0}) {
        QVERIFY(runAlpha(*xf, a));
        const double target = xf->cl;
        xf->clSpecified = target;
        xf->alpha = 0.0;
        xf->alphaSpecified = false;
        QVERIFY(xf->Speccl());
        QCOMPARE_LE(std::fabs(xf->alpha / xf->degToRad - a), 1e-6);
        QCOMPARE_LE(std::fabs(xf->cl - target), 1e-8);
    }
}

void TestInviscid::thinAirfoilTheory_data()
{
    // Zero-lift angle and quarter-chord moment of the mean line by thin-airfoil theory.
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("alphaL0");
    QTest::addColumn<double>("cm");
    QTest::newRow("2412") << 2412 << -2.077 << -0.0531;
    QTest::newRow("4412") << 4412 << -4.154 << -0.1062;
    QTest::newRow("23012") << 23012 << -1.09 << -0.013;
}

void TestInviscid::thinAirfoilTheory()
{
    QFETCH(int, digits);
    QFETCH(double, alphaL0);
    QFETCH(double, cm);
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, digits, 160));
    xf->clSpecified = 0.0;
    xf->alpha = 0.0;
    xf->alphaSpecified = false;
    QVERIFY(xf->Speccl());
    QCOMPARE_LE(std::fabs(xf->cl), 1e-8);
    const double zeroLift = xf->alpha / xf->degToRad;
    QCOMPARE_LE(std::fabs(zeroLift - alphaL0), 0.2);
    QCOMPARE_LE(std::fabs(xf->cm - cm), 0.15 * std::fabs(cm) + 0.002);
}

void TestInviscid::naca0012LiftSlope()
{
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 12, 160));
    QVERIFY(runAlpha(*xf, 2.0));
    const double slope = xf->cl / 2.0;
    const double expected = 2.0 * M_PI * (1.0 + 0.77 * 0.12) * M_PI / 180.0; // per degree
    QCOMPARE_LE(std::fabs(slope - expected) / expected, 0.015);
    // attached inviscid flow carries almost no pressure drag, and the centre of pressure is at c/4
    QCOMPARE_LE(std::fabs(xf->xcp - 0.25), 0.01);
}

void TestInviscid::karmanTsienLiftCorrection_data()
{
    // Near the Prandtl-Glauert factor at small lift; thickness raises the Karman-Tsien factor.
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("0006") << 6 << 0.01;
    QTest::newRow("0012") << 12 << 0.02;
}

void TestInviscid::karmanTsienLiftCorrection()
{
    QFETCH(int, digits);
    QFETCH(double, tolerance);
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, digits, 160));
    QVERIFY(runAlpha(*xf, 1.0));
    const double cl0 = xf->cl;
    const double cpMin0 = *std::min_element(xf->cpInviscid + 1, xf->cpInviscid + xf->nodeCount + 1);

    xf->machRef = 0.3;
    xf->machType = 1;
    QVERIFY(runAlpha(*xf, 1.0));
    QCOMPARE(xf->machCurrent, 0.3);
    QCOMPARE_LE(std::fabs(xf->cl / cl0 - 1.0 / std::sqrt(1.0 - 0.09)), tolerance);
    // The Karman-Tsien form of one pressure: Cp = Cp0 / (beta + M^2/(1+beta) Cp0/2)
    const double beta = std::sqrt(0.91);
    const double cpKt = cpMin0 / (beta + 0.09 / (1.0 + beta) * 0.5 * cpMin0);
    const double cpMin = *std::min_element(xf->cpInviscid + 1, xf->cpInviscid + xf->nodeCount + 1);
    QCOMPARE_LE(std::fabs(cpMin - cpKt), 0.002);
}

void TestInviscid::machIterationAndCpLimits()
{
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 2412, 120));
    // Mach proportional to 1/sqrt(Cl): the Mach number of the point follows its own lift.
    xf->machRef = 0.2;
    xf->machType = 2;
    QVERIFY(runAlpha(*xf, 4.0));
    QCOMPARE_LE(std::fabs(xf->machCurrent - 0.2 / std::sqrt(xf->cl)), 1e-6);
    QCOMPARE_LE(std::fabs(xf->dMachDCl + 0.5 * xf->machCurrent / xf->cl), 1e-9);

    // A local speed beyond the reach of the correction is reported, but the point still runs.
    xf->machRef = 0.8;
    xf->machType = 1;
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    xf->logFile = &log;
    WarningRecorder warnings;
    QVERIFY(runAlpha(*xf, 8.0));
    QCOMPARE(warnings.texts.size(), 1);
    QCOMPARE(warnings.texts.first(),
             QString("Warning|CpCalc: local speed too larger\n Compressibility corrections invalid\n"));
    QVERIFY(log.data().contains("CpCalc: local speed too larger\n Compressibility corrections invalid\n"));
    QVERIFY(std::isfinite(xf->cl));
}

void TestInviscid::speedLawsInvert()
{
    auto xf = makeSolver();
    for (double m : {0.0, 0.3, 0.6}) {
        xf->machCurrent = m;
        xf->CompressibilitySet();
        if (m == 0.0) {
            QCOMPARE(xf->karmanTsien, 0.0);
            QCOMPARE(xf->CompressibleSpeed(1.3), 1.3);
        }
        for (double q : {0.2, 0.9, 1.4}) {
            const double qc = xf->CompressibleSpeed(q);
            QCOMPARE_LE(std::fabs(xf->IncompressibleSpeed(qc, xf->qInf, xf->karmanTsien) - q), 1e-12);
        }
        // the derivative of lambda with respect to M^2, by central differences
        const double l0 = xf->karmanTsien, d0 = xf->karmanTsienDMach2;
        if (m > 0.0) {
            const double h = 1e-6;
            xf->machCurrent = std::sqrt(m * m + h);
            xf->CompressibilitySet();
            const double lp = xf->karmanTsien;
            xf->machCurrent = std::sqrt(m * m - h);
            xf->CompressibilitySet();
            QCOMPARE_LE(std::fabs((lp - xf->karmanTsien) / (2 * h) - d0), 1e-6);
        }
        Q_UNUSED(l0);
    }
}

void TestInviscid::hingeMomentOfTheFlapPressures()
{
    // The moment about the hinge of the pressures aft of it, integrated here panel by panel
    // on a fine paneling, with the base of the open trailing edge. The solver also closes the
    // flap along the cut through the hinge, which this sum leaves out: a few per cent.
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 2412, 300));
    const double xh = 0.75, yh = 0.01;
    xf->hingeSet = true;
    xf->xHinge = xh;
    xf->yHinge = yh;
    QVERIFY(runAlpha(*xf, 4.0));
    const int n = xf->nodeCount;
    const double *cp = xf->cpInviscid;
    double expected = 0.0;
    auto add = [&](double xa, double ya, double xb, double yb, double p) {
        expected += p * ((0.5 * (xa + xb) - xh) * (xb - xa) + (0.5 * (ya + yb) - yh) * (yb - ya));
    };
    for (int i = 2; i <= n; ++i)
        if (xf->xNode[i - 1] >= xh && xf->xNode[i] >= xh)
            add(xf->xNode[i - 1], xf->yNode[i - 1], xf->xNode[i], xf->yNode[i], 0.5 * (cp[i - 1] + cp[i]));
    add(xf->xNode[n], xf->yNode[n], xf->xNode[1], xf->yNode[1], 0.5 * (cp[1] + cp[n]));
    QVERIFY(std::fabs(expected) > 1e-3);
    QCOMPARE_LE(std::fabs(xf->hingeMoment - expected), 0.08 * std::fabs(expected));

    // the same from ComputeCpAndHinge
    xf->hingeMoment = 0.0;
    QVERIFY(xf->ComputeCpAndHinge());
    QCOMPARE_LE(std::fabs(xf->hingeMoment - expected), 0.08 * std::fabs(expected));
}

void TestInviscid::unreachableLiftFailsWithCause()
{
    auto xf = makeSolver();
    QVERIFY(panelNaca(*xf, 12, 100));
    xf->clSpecified = 50.0;
    xf->alpha = 0.0;
    xf->alphaSpecified = false;
    QVERIFY(!xf->Speccl());
    QCOMPARE(xf->inviscidError, QString("Speccl:  cl convergence failed"));

    // No analysis on an empty analysis foil
    auto empty = makeSolver();
    QVERIFY(!runAlpha(*empty, 2.0));
    QVERIFY(!empty->inviscidError.isEmpty());
}

// Fingerprint of the raw source rows of the panel system: a weighted sum, and the sum of
// magnitudes that sets its scale.
std::pair<double, double> sourceFingerprint(const XFoil &xf)
{
    double weighted = 0.0, scale = 0.0;
    const int n = xf.nodeCount;
    for (int i = 1; i <= n + 1; ++i)
        for (int j = 1; j <= n; ++j) {
            weighted += xf.sourceMatrix[i][j] * (1.0 + 0.01 * i + 0.003 * j);
            scale += std::fabs(xf.sourceMatrix[i][j]);
        }
    return {weighted, scale};
}

void TestInviscid::solutionIsReproduced_data()
{
    // Lift, moment, Cp at five nodes and the source-row fingerprint of the panel solution as
    // computed before the influence evaluation was restructured (viscous set, so the source
    // rows are built with the system). Foil 0 is a Karman-Trefftz foil (sharp trailing edge).
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("panels");
    QTest::addColumn<double>("alphaDeg");
    QTest::addColumn<QList<double>>("reference"); // cl, cm, 5 Cp, weighted, scale
    QTest::newRow("0012, 160") << 12 << 160 << 4.0
        << QList<double>{0.4829478499472325, -0.0055970074663938959, 0.41774451051446249, -0.51594560042840576, -0.030881693222758688, -0.078321838035603664, 0.41774451051446249, 6.4531713306337224e-15, 314.97938666420009};
    QTest::newRow("4412, 160") << 4412 << 160 << -2.0
        << QList<double>{0.26811177437242162, -0.10815749728494367, 0.41362626512735523, -0.58148703915612265, 0.99389745423311981, -0.044214683619689943, 0.41362626512735523, 0.30075953335794064, 315.34952746727527};
    QTest::newRow("23012, 300") << 23012 << 300 << 8.0
        << QList<double>{1.1005988170748846, -0.02415438860894149, 0.43628150504116403, -0.83686717796143895, -2.2259720417908873, 0.20147018585824361, 0.43628150504116403, 0.42336922473258304, 594.34913415147753};
    QTest::newRow("Karman-Trefftz, 160") << 0 << 160 << 3.0
        << QList<double>{0.8746838992581476, -0.12476305478365642, 0.38768600158663913, -0.90781158545720886, -0.13340852554740978, 0.1063107401236677, 0.38768600158663913, -0.50636789676357807, 497.8220255455102};
}

void TestInviscid::solutionIsReproduced()
{
    QFETCH(int, digits);
    QFETCH(int, panels);
    QFETCH(double, alphaDeg);
    QFETCH(QList<double>, reference);
    auto xf = makeSolver();
    if (digits == 0) {
        kt::Foil f;
        f.muX = -0.08;
        f.muY = 0.08;
        f.computeExtent();
        QVERIFY(panelKarmanTrefftz(*xf, f, panels));
        QVERIFY(xf->sharpTE);
    } else {
        QVERIFY(panelNaca(*xf, digits, panels));
        QVERIFY(!xf->sharpTE);
    }
    xf->viscous = true;
    QVERIFY(runAlpha(*xf, alphaDeg));
    const int n = xf->nodeCount;
    const auto [weighted, scale] = sourceFingerprint(*xf);
    const QList<double> values{xf->cl, xf->cm, xf->cpInviscid[1], xf->cpInviscid[n / 4], xf->cpInviscid[n / 2],
                               xf->cpInviscid[3 * n / 4], xf->cpInviscid[n], weighted, scale};
    QCOMPARE(reference.size(), values.size());
    for (int k = 0; k < reference.size(); ++k) {
        const double tolerance = 1e-12 * (k == 7 ? reference[8] : std::max(std::fabs(reference[k]), 1e-3));
        QVERIFY2(std::fabs(values[k] - reference[k]) <= tolerance,
                 qPrintable(QString("value %1: %2, reference %3").arg(k).arg(values[k], 0, 'g', 17).arg(reference[k], 0, 'g', 17)));
    }
}

void TestInviscid::sourceRowsOnDemand_data()
{
    QTest::addColumn<bool>("sharp");
    QTest::newRow("blunt trailing edge") << false;
    QTest::newRow("sharp trailing edge") << true;
}

void TestInviscid::sourceRowsOnDemand()
{
    QFETCH(bool, sharp);
    auto xf = makeSolver();
    QVERIFY(!xf->BuildSourceRows()); // no panel system yet
    if (sharp) {
        kt::Foil f;
        f.computeExtent();
        QVERIFY(panelKarmanTrefftz(*xf, f, 120));
    } else {
        QVERIFY(panelNaca(*xf, 4412, 120));
    }
    QCOMPARE(xf->sharpTE, sharp);
    // an inviscid point leaves the source rows to whoever reads them
    QVERIFY(runAlpha(*xf, 2.0));
    QVERIFY(!xf->sourceRowsBuilt);
    QVERIFY(xf->BuildSourceRows());
    const auto onDemand = sourceFingerprint(*xf);

    // a viscous set-up builds them with the vortex rows: the same rows
    xf->unitVorticityValid = false;
    xf->viscous = true;
    QVERIFY(runAlpha(*xf, 2.0));
    QVERIFY(xf->sourceRowsBuilt);
    const auto built = sourceFingerprint(*xf);
    QVERIFY(built.second > 0.0);
    QCOMPARE(onDemand.first, built.first);
    QCOMPARE(onDemand.second, built.second);

    // rows asked for later are the rows built with the system, and raw again
    const int n = xf->nodeCount;
    for (int i = 1; i <= n + 1; ++i)
        for (int j = 1; j <= n; ++j)
            xf->sourceMatrix[i][j] = 1.0;
    xf->surfaceSourceInfluenceValid = true;
    QVERIFY(xf->BuildSourceRows()); // still marked built: nothing is redone
    QCOMPARE(xf->sourceMatrix[1][1], 1.0);
    xf->sourceRowsBuilt = false;
    QVERIFY(xf->BuildSourceRows());
    QVERIFY(xf->sourceRowsBuilt);
    QVERIFY(!xf->surfaceSourceInfluenceValid);
    const auto rebuilt = sourceFingerprint(*xf);
    QCOMPARE(rebuilt.first, built.first);
    QCOMPARE(rebuilt.second, built.second);
}

QTEST_GUILESS_MAIN(TestInviscid)
#include "test_inviscid.moc"

void TestInviscid::inviscidRowsMatchViscousRows_data()
{
    // The inviscid set-up derives the node angles from node-pair directions, the viscous one
    // takes them in each panel's frame. Thin foils put nodes of the other side close to the
    // inward normal, and a concave side puts nodes outside the panel lines, where the angle
    // approaches its branch cut; the Karman-Trefftz foil has coincident trailing-edge nodes.
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("panels");
    QTest::newRow("0012, 160") << 12 << 160;
    QTest::newRow("4412, 160") << 4412 << 160;
    QTest::newRow("0003, 300") << 3 << 300;
    QTest::newRow("6409, 200 (concave lower side)") << 6409 << 200;
    QTest::newRow("Karman-Trefftz, 200") << 0 << 200;
}

void TestInviscid::inviscidRowsMatchViscousRows()
{
    QFETCH(int, digits);
    QFETCH(int, panels);
    std::unique_ptr<XFoil> solvers[2] = {makeSolver(), makeSolver()};
    for (int k = 0; k < 2; ++k) {
        XFoil &xf = *solvers[k];
        if (digits == 0) {
            kt::Foil f;
            f.muX = -0.08;
            f.muY = 0.08;
            f.computeExtent();
            QVERIFY(panelKarmanTrefftz(xf, f, panels));
            QVERIFY(xf.sharpTE);
        } else {
            QVERIFY(panelNaca(xf, digits, panels));
        }
        xf.viscous = k == 1;
        QVERIFY(runAlpha(xf, 3.0));
    }
    const XFoil &a = *solvers[0], &b = *solvers[1];
    const int n = a.nodeCount;
    QCOMPARE(b.nodeCount, n);
    double scale = 0.0, worst = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= 2; ++c) {
            scale = std::max(scale, std::fabs(b.vorticityUnit[i][c]));
            worst = std::max(worst, std::fabs(a.vorticityUnit[i][c] - b.vorticityUnit[i][c]));
        }
    // both are the same solution up to the rounding noise of the system (~1e-11)
    QVERIFY2(worst <= 1e-10 * scale, qPrintable(QString("%1 of %2").arg(worst).arg(scale)));
    QCOMPARE_LE(std::fabs(a.cl - b.cl), 1e-10 * std::fabs(b.cl) + 1e-13);
}
