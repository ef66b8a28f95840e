// Circle-plane mapping, full inverse design and mixed inverse design of the solver.
#include "xfoil/XFoil.h"
#include "core/WarningSink.h"
#include "TextRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A NACA foil paneled into the analysis foil, with an inviscid point at alphaDeg.
std::unique_ptr<XFoil> analysed(int digits, int panels, double alphaDeg)
{
    // The steps build on each other: NACA4 fills the buffer foil, PrepareBufferFoil readies it,
    // PanGen spreads panelCount nodes over it, and Specal solves the flow at alpha, held in
    // radians. A failed step gives a null pointer, so the tests check the result first.
    auto xf = std::make_unique<XFoil>();
    xf->NACA4(digits, 100);
    if (!xf->PrepareBufferFoil())
        return nullptr;
    xf->panelCount = panels;
    if (!xf->PanGen())
        return nullptr;
    xf->alpha = alphaDeg * xf->degToRad;
    xf->alphaSpecified = true;
    xf->qInf = 1.0;
    if (!xf->Specal())
        return nullptr;
    return xf;
}

// Distance from (x, y) to the analysis foil's node spline, sampled finely.
double distanceToNodes(const XFoil &xf, double x, double y)
{
    const int n = xf.nodeCount;
    const int sub = 16;
    double best = 1e300;
    double px = xf.xNode[1], py = xf.yNode[1];
    for (int i = 1; i < n; ++i) {
        for (int k = 1; k <= sub; ++k) {
            // Each node interval is cut into 16 chords. At k = 16 the sample is the next node
            // itself, so the chords join without gaps. Multiplying by k before dividing by sub
            // keeps this in floating point.
            const double s = xf.sNode[i] + (xf.sNode[i + 1] - xf.sNode[i]) * k / sub;
            const double qx = xf.SplineEval(s, xf.xNode, xf.xNodeDeriv, xf.sNode, n);
            const double qy = xf.SplineEval(s, xf.yNode, xf.yNodeDeriv, xf.sNode, n);
            const double dx = qx - px, dy = qy - py;
            const double l2 = dx * dx + dy * dy;
            // t is where the point projects onto the chord, held to 0..1 so that beyond an end the
            // distance is taken to that end. For a chord from (0,0) to (2,0) and the point (3,1),
            // t is 1.5, becomes 1, and the distance is 1.414. Coinciding samples give l2 = 0,
            // where t = 0 avoids the division.
            double t = l2 > 0 ? ((x - px) * dx + (y - py) * dy) / l2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(x - px - t * dx, y - py - t * dy));
            px = qx;
            py = qy;
        }
    }
    return best;
}

// Marks nodes first..last as the target segment of the mixed inverse.
void markSegment(XFoil &xf, int first, int last)
{
    // The flag belongs with the limits: while it is set and the node count is unchanged,
    // InitMixedInverse keeps this segment instead of going back to the whole foil.
    xf.targetSegmentStart = first;
    xf.targetSegmentEnd = last;
    xf.targetSegmentSet = true;
}

} // namespace

// Each test builds its own solver; the temporary folder is the one thing they share. Qt Test runs
// initTestCase before the other slots, so the folder is in place for them.
class TestInverse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void circleArrays();
    void circleArraysRefuseOverflow();
    void coefficientTransformsInvert();
    void fullInverseReproducesFoil_data();
    void fullInverseReproducesFoil();
    void fullInverseKeepsEditedTargets();
    void filterOfZeroStrengthKeepsCoefficients();
    void liftSpecificationMeetsCl();
    void failedCoefficientEditKeepsTargets();
    void symmetricOptionMakesSymmetricFoil();
    void mixedInverseWithCurrentSpeedStaysPut_data();
    void mixedInverseWithCurrentSpeedStaysPut();
    void mixedInverseBumpMovesSurfaceOutward_data();
    void mixedInverseBumpMovesSurfaceOutward();
    void mixedInverseRefusesStagnationPoint();
    void mixedInverseRestartKeepsTargetAndSegment();
    void mixedInverseRefusesTooManyNodes();
    void mixedInverseLeavesAnalysisLog();
    void smoothingKeepsEndsAndFlattens();

private:
    QTemporaryDir tempDir;
};

void TestInverse::initTestCase()
{
    // The system temporary folder of this process is a private one, so that the log test can
    // plant a file there.
    QVERIFY(tempDir.isValid());
    // On Unix QDir::tempPath reads TMPDIR. Where the variable has no effect, the comparison below
    // fails and Qt Test skips the tests. Canonical paths are compared because either one may hold
    // symbolic links.
    qputenv("TMPDIR", tempDir.path().toLocal8Bit());
    QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(tempDir.path()).canonicalPath());
}

void TestInverse::circleArrays()
{
    auto xf = std::make_unique<XFoil>();
    QCOMPARE(xf->circlePointCount, 257);
    QVERIFY(xf->eiwset(257));
    QCOMPARE(xf->circleCount, 257);
    // 257 points make 256 intervals, and 256 / 4 = 64 coefficients. Points 1 and 257 are the same
    // place on the circle, one full turn apart.
    QCOMPARE(xf->coefficientCount, 64);
    QCOMPARE(xf->sensitivityCount, 16);
    QCOMPARE(xf->circleStep, 6.28318530717958 / 256.0);
    // Folded exponentials equal the directly computed ones.
    for (int i : {1, 2, 77, 129, 257})
        for (int m : {0, 1, 5, 64}) {
            // The exponentials repeat every 256 steps: for point 77 and m = 5 the angle is 5 * 76
            // = 380 steps, which equals 124. The chosen points include both ends and 129, at half
            // a turn.
            const double w = xf->circleAngle[i];
            QCOMPARE_LE(std::fabs(xf->circleExponentials[i][m][0] - std::cos(m * w)), 1e-12);
            QCOMPARE_LE(std::fabs(xf->circleExponentials[i][m][1] - std::sin(m * w)), 1e-12);
        }
}

void TestInverse::circleArraysRefuseOverflow()
{
    Recorder rec;
    auto xf = std::make_unique<XFoil>();
    // A valid size comes first so that there is a state to keep: after the refused 258 the counts
    // must still be those of 129 points.
    QVERIFY(xf->eiwset(129));
    QVERIFY(!xf->eiwset(258));
    QCOMPARE(rec.texts, QStringList{"eiwset: Array overflow. Increase ICX."});
    QCOMPARE(xf->circleCount, 129);
    QCOMPARE(xf->coefficientCount, 32);
}

void TestInverse::coefficientTransformsInvert()
{
    auto xf = std::make_unique<XFoil>();
    QVERIFY(xf->eiwset(257));
    for (int m = 0; m <= 64; ++m) {
        xf->mappingCoefficients[m][0] = m <= 20 ? 0.1 / (1 + m) : 0.0;
        xf->mappingCoefficients[m][1] = m <= 20 ? -0.05 * std::sin(m) : 0.0;
    }
    // The pairs are copied flat, the real part of m at 2 m and the imaginary part at 2 m + 1, so m
    // = 3 sits at 6 and 7. The 65 pairs cover m = 0 to 64.
    std::vector<double> c0(&xf->mappingCoefficients[0][0], &xf->mappingCoefficients[0][0] + 2 * 65);
    // The transform takes the real part of a speed function (its harmonic conjugate follows
    // from it) back to the coefficients.
    xf->SpeedFunctionFromCoefficients();
    for (int i = 1; i <= 257; ++i)
        xf->speedFunction[i][1] = 0.0;
    xf->CoefficientsFromSpeedFunction();
    for (int m = 1; m <= 64; ++m) {
        QCOMPARE_LE(std::fabs(xf->mappingCoefficients[m][0] - c0[2 * m]), 1e-12);
        QCOMPARE_LE(std::fabs(xf->mappingCoefficients[m][1] - c0[2 * m + 1]), 1e-12);
    }
    // A constant has no harmonic conjugate, so the imaginary part of coefficient 0 cannot be
    // recovered from the real part alone and is not compared.
    QCOMPARE_LE(std::fabs(xf->mappingCoefficients[0][0] - c0[0]), 1e-12);

    // All coefficients zero: the contour starts at (4, 0) and each step has modulus g(w).
    for (auto &c : xf->mappingCoefficients)
        c[0] = c[1] = 0.0;
    xf->teAngleParam = 0.1;
    xf->SpeedFunctionFromCoefficients();
    xf->ComputeMappedContour(1);
    QCOMPARE(xf->mappedContour[1][0], 4.0);
    QCOMPARE(xf->mappedContour[1][1], 0.0);
    // The arc length is a fraction of the whole contour, so it ends at 1 whatever the size of the
    // mapped shape.
    QCOMPARE(xf->mappedArcLength[257], 1.0);
}

void TestInverse::fullInverseReproducesFoil_data()
{
    QTest::addColumn<int>("naca");
    QTest::addColumn<double>("alphaDeg");
    QTest::newRow("0012 at 0") << 12 << 0.0;
    QTest::newRow("2412 at 3") << 2412 << 3.0;
    QTest::newRow("4415 at -2") << 4415 << -2.0;
}

void TestInverse::fullInverseReproducesFoil()
{
    QFETCH(int, naca);
    QFETCH(double, alphaDeg);
    Recorder rec;
    auto xf = analysed(naca, 160, alphaDeg);
    QVERIFY(xf);
    // This builds the circle mapping and target set 1 at the angle of the analysis, on 257 circle
    // points instead of the 160 nodes.
    xf->InitFullInverse();
    QVERIFY(xf->circleMappingSet);
    QVERIFY(xf->targetSpeedsValid);
    QCOMPARE(xf->targetPointCount, 257);
    QCOMPARE(xf->targetAlpha[1], alphaDeg * xf->degToRad);

    // The mapped foil lies on the analysis foil.
    for (int i = 1; i <= 257; ++i)
        QCOMPARE_LE(distanceToNodes(*xf, xf->mappedX[i], xf->mappedY[i]), 1e-4);

    QVERIFY(xf->ExecuteFullInverse());
    // The result goes to the buffer foil. The nodes still hold the analysed foil, which is why
    // distanceToNodes can serve as the reference after the run.
    QCOMPARE(xf->bufferCount, 257);
    double worst = 0.0;
    for (int i = 1; i <= 257; ++i)
        worst = std::max(worst, distanceToNodes(*xf, xf->xBuffer[i], xf->yBuffer[i]));
    QCOMPARE_LE(worst, 1e-4);
    // The trailing-edge gap of the foil is reproduced.
    QCOMPARE_LE(std::fabs(xf->xBuffer[1] - xf->xBuffer[257] - xf->teGapVector[0]), 5e-5);
    QCOMPARE_LE(std::fabs(xf->yBuffer[1] - xf->yBuffer[257] - xf->teGapVector[1]), 5e-5);
    // The contour is placed on the present chord: trailing-edge midpoint at LE + chord.
    QCOMPARE_LE(std::fabs(0.5 * (xf->xBuffer[1] + xf->xBuffer[257]) - xf->lePosition[0] - xf->chordVector[0]), 1e-9);
    QCOMPARE_LE(std::fabs(0.5 * (xf->yBuffer[1] + xf->yBuffer[257]) - xf->lePosition[1] - xf->chordVector[1]), 1e-9);
    // Lift of the target set equals the panel solution's.
    QCOMPARE_LE(std::fabs(xf->targetCl[1] - xf->cl), 0.01 * std::max(1.0, std::fabs(xf->cl)));
    QVERIFY2(rec.texts.isEmpty(), qPrintable(rec.texts.join("; ")));
}

void TestInverse::fullInverseKeepsEditedTargets()
{
    auto xf = analysed(2412, 140, 2.0);
    QVERIFY(xf);
    xf->InitFullInverse();
    xf->targetSpeed[1][100] += 0.01;
    const double edited = xf->targetSpeed[1][100];
    // A second start with the same foil must keep the edited target, so the comparison is exact.
    xf->InitFullInverse();
    QCOMPARE(xf->targetSpeed[1][100], edited);

    // Another foil in the solver makes a new mapping and new targets.
    xf->NACA4(12, 100);
    QVERIFY(xf->PrepareBufferFoil());
    QVERIFY(xf->PanGen());
    // The angle of 2 degrees stays set in the solver, so the new foil is solved at the same one.
    QVERIFY(xf->Specal());
    QVERIFY(xf->InitMixedInverse()); // a mixed-mode start in between must not keep the old mapping
    xf->InitFullInverse();
    for (int i = 1; i <= 257; i += 8)
        QCOMPARE_LE(distanceToNodes(*xf, xf->mappedX[i], xf->mappedY[i]), 1e-4);
    QVERIFY(xf->targetSpeed[1][100] != edited);
    // Target set 1 starts from the speeds of the analysed foil. The 0.01 added above is ten times
    // this margin.
    QCOMPARE_LE(std::fabs(xf->targetSpeed[1][100] - xf->foilSpeed[100]), 1e-3);
}

void TestInverse::filterOfZeroStrengthKeepsCoefficients()
{
    auto xf = analysed(2412, 140, 0.0);
    QVERIFY(xf);
    xf->InitFullInverse();
    const std::vector<double> c0(&xf->mappingCoefficients[0][0], &xf->mappingCoefficients[0][0] + 2 * 65);
    for (double strength : {0.0, 0.00001}) {
        // The flag is cleared so that finding it set proves that the targets were made again, even
        // with nothing to filter.
        xf->targetSpeedsValid = false;
        xf->ApplyHanningFilter(strength);
        QVERIFY(xf->targetSpeedsValid);
        QCOMPARE(std::vector<double>(&xf->mappingCoefficients[0][0], &xf->mappingCoefficients[0][0] + 2 * 65), c0);
    }
    xf->ApplyHanningFilter(1.0);
    // The Hanning weight 0.5 (1 + cos(pi m / 64)) is 0 at m = 64 and 1 at m = 0, so the last
    // coefficient vanishes and the first is untouched.
    QCOMPARE(xf->mappingCoefficients[64][0], 0.0);
    QCOMPARE(xf->mappingCoefficients[64][1], 0.0);
    QCOMPARE(xf->mappingCoefficients[0][1], c0[1]);
}

void TestInverse::liftSpecificationMeetsCl()
{
    Recorder rec;
    auto xf = analysed(2412, 140, 0.0);
    QVERIFY(xf);
    xf->InitFullInverse();
    // With type 2 the lift is given and the angle follows: TargetSpeedFromMapping finds
    // targetAlpha for the wanted targetCl, and TargetClCm then works out the lift of those speeds
    // as a check.
    xf->targetSpecType = 2;
    xf->targetCl[1] = 0.8;
    xf->TargetSpeedFromMapping();
    double clv = 0.0;
    xf->TargetClCm(1, clv);
    QCOMPARE_LE(std::fabs(clv - 0.8), 2e-3);
    // Thin-aerofoil lift slope: about 0.11 per degree from the zero-lift angle near -2 deg.
    const double alphaDeg = xf->targetAlpha[1] / xf->degToRad;
    // 0.8 / 0.11 is 7.3 degrees above the zero-lift angle of -2, so about 5.3.
    QVERIFY2(alphaDeg > 4.0 && alphaDeg < 6.0, qPrintable(QString::number(alphaDeg)));
    QVERIFY(rec.texts.isEmpty());

    // This lift is out of reach, so the iteration must give up with one message. A number follows
    // the compared text, hence the test of its beginning only.
    xf->targetCl[1] = 1.0e6;
    xf->TargetSpeedFromMapping();
    QCOMPARE(rec.texts.size(), 1);
    QVERIFY(rec.texts[0].startsWith("qccalc: cl convergence failed.  dalpha ="));
}

void TestInverse::failedCoefficientEditKeepsTargets()
{
    Recorder rec;
    auto xf = analysed(2412, 140, 2.0);
    QVERIFY(xf);
    xf->InitFullInverse();
    xf->InitCnPerturbation(1);
    // A small edit regenerates the mapping and the targets.
    xf->mappingCoefficients[3][0] += 0.002;
    QVERIFY(xf->GenerateMapping());
    QVERIFY(rec.texts.isEmpty());
    // The reference is taken after the small edit, so the failed run below must keep those targets
    // and not fall back to the first ones. The end pointer is one past point 257.
    const std::vector<double> q0(xf->targetSpeed[1] + 1, xf->targetSpeed[1] + 258);

    // A wild one leaves the gap Newton unconverged and the targets as they were.
    xf->mappingCoefficients[2][0] += 40.0;
    QVERIFY(!xf->GenerateMapping());
    QVERIFY(rec.texts.contains("TE gap,chord did not converge"));
    QCOMPARE(std::vector<double>(xf->targetSpeed[1] + 1, xf->targetSpeed[1] + 258), q0);
}

void TestInverse::symmetricOptionMakesSymmetricFoil()
{
    // A cambered foil makes the option visible: the mean line of 2412 rises to 0.02, so y at point
    // i and at its mirror 258 - i add up to about 0.04 there. The symmetric result must bring this
    // under 0.002.
    auto xf = analysed(2412, 160, 0.0);
    QVERIFY(xf);
    xf->InitFullInverse();
    xf->symmetricFoil = true;
    xf->targetSpeedsValid = false;
    QVERIFY(xf->ExecuteFullInverse());
    // Only C1 takes an imaginary part again, from the trailing-edge gap correction.
    for (int m = 2; m <= 64; ++m)
        QCOMPARE(xf->mappingCoefficients[m][1], 0.0);
    QCOMPARE_LE(std::fabs(xf->mappingCoefficients[1][1]), 1e-6);
    // Upper and lower points mirror each other about the chord.
    for (int i = 1; i <= 128; ++i)
        QCOMPARE_LE(std::fabs(xf->yBuffer[i] + xf->yBuffer[258 - i]), 2e-3);
}

void TestInverse::mixedInverseWithCurrentSpeedStaysPut_data()
{
    QTest::addColumn<int>("naca");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("endConstraint");
    QTest::newRow("2412 upper") << 2412 << 20 << 50 << false;
    // Nodes run from the trailing edge over the upper side to the nose and back below, so of 140
    // nodes 20 to 50 lie on top and 90 to 120 underneath.
    QTest::newRow("2412 lower, end constraint") << 2412 << 90 << 120 << true;
    QTest::newRow("0012 from the trailing edge") << 12 << 1 << 40 << true;
}

void TestInverse::mixedInverseWithCurrentSpeedStaysPut()
{
    QFETCH(int, naca);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, endConstraint);
    auto xf = analysed(naca, 140, 2.0);
    QVERIFY(xf);
    QVERIFY(xf->InitMixedInverse());
    // Mixed inverse targets sit on the nodes, not on the 257 circle points. They start as the
    // present speeds, so one iteration is enough below.
    QCOMPARE(xf->targetPointCount, xf->nodeCount);
    markSegment(*xf, first, last);
    xf->endPointConstraint = endConstraint;

    const int n = xf->nodeCount;
    // The vectors count from 0, so node i is element i - 1. They must be filled before the run,
    // which overwrites the nodes.
    const std::vector<double> x0(xf->xNode + 1, xf->xNode + n + 1), y0(xf->yNode + 1, xf->yNode + n + 1);
    QVERIFY(xf->ExecuteMixedInverse());
    QCOMPARE(xf->mixedInverseIterations, 1);
    QCOMPARE_LE(xf->mixedInverseDnMax[1], 5e-5);
    double moved = 0.0;
    for (int i = 1; i <= n; ++i)
        moved = std::max(moved, std::hypot(xf->xNode[i] - x0[i - 1], xf->yNode[i] - y0[i - 1]));
    QCOMPARE_LE(moved, 5e-5);
    // The previous foil stays in the buffer; the caches of the old geometry are gone.
    QCOMPARE(xf->bufferCount, n);
    QCOMPARE(xf->xBuffer[first + 3], x0[first + 2]);
    QVERIFY(!xf->unitVorticityValid && !xf->wakeComputed && !xf->circleMappingSet);
}

void TestInverse::mixedInverseBumpMovesSurfaceOutward_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<double>("bump");
    QTest::newRow("faster upper surface bulges up") << 15 << 55 << 0.03;
    QTest::newRow("slower upper surface flattens") << 15 << 55 << -0.03;
    QTest::newRow("faster lower surface bulges down") << 85 << 125 << 0.03;
}

void TestInverse::mixedInverseBumpMovesSurfaceOutward()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(double, bump);
    auto xf = analysed(2412, 140, 2.0);
    QVERIFY(xf);
    QVERIFY(xf->InitMixedInverse());
    markSegment(*xf, first, last);
    // A smooth bump of speed magnitude: the speed is positive on top, negative below.
    for (int i = first; i <= last; ++i) {
        // sin^2 is 0 with zero slope at both ends and 1 halfway, so the edited speeds join the
        // others without a jump or kink. For 15 to 55 the full 0.03 falls on node 35.
        const double t = double(i - first) / (last - first);
        const double sign = xf->foilSpeed[i] >= 0.0 ? 1.0 : -1.0;
        xf->targetSpeed[1][i] += sign * bump * std::pow(std::sin(M_PI * t), 2);
    }
    const int n = xf->nodeCount;
    const std::vector<double> x0(xf->xNode + 1, xf->xNode + n + 1), y0(xf->yNode + 1, xf->yNode + n + 1);
    const std::vector<double> nx(xf->nxNode + 1, xf->nxNode + n + 1), ny(xf->nyNode + 1, xf->nyNode + n + 1);
    xf->mixedInverseIterLimit = 20;
    QVERIFY(xf->ExecuteMixedInverse());

    const int mid = (first + last) / 2;
    // The dot product of the node's movement and the old normal is positive outwards on either
    // side of the foil, so one formula serves all rows. A negative bump flips the expected sign.
    const double outward = (xf->xNode[mid] - x0[mid - 1]) * nx[mid - 1] + (xf->yNode[mid] - y0[mid - 1]) * ny[mid - 1];
    QVERIFY2(outward * (bump > 0 ? 1.0 : -1.0) > 1e-3, qPrintable(QString::number(outward)));
    // Outside the segment nothing moves.
    for (int i : {1, first - 1, last + 1, n})
        QCOMPARE(xf->yNode[i], y0[i - 1]);
    // A fresh panel solution of the new foil has the speed the inverse solved for: the target
    // plus the linear correction of the two free parameters.
    const std::vector<double> solved(xf->surfaceVorticity + 1, xf->surfaceVorticity + n + 1);
    for (int i = first; i <= last; ++i) {
        // The run need not meet the target exactly, so the four weighted basis functions are added
        // before comparing.
        double q = xf->targetSpeed[1][i];
        for (int m = 0; m < 4; ++m)
            q += xf->segmentDof[m] * xf->segmentBasis[m][i];
        QCOMPARE_LE(std::fabs(solved[i - 1] - q), 1e-12);
    }
    // Specal overwrites surfaceVorticity, so solved has to be copied before. The comparison leaves
    // out two nodes at each end of the segment, where moved and fixed surface meet.
    QVERIFY(xf->Specal());
    for (int i = first + 2; i <= last - 2; ++i)
        QCOMPARE_LE(std::fabs(xf->surfaceVorticity[i] - solved[i - 1]), 5e-3);
}

void TestInverse::mixedInverseRefusesStagnationPoint()
{
    Recorder rec;
    auto xf = analysed(2412, 140, 2.0);
    QVERIFY(xf);
    QVERIFY(xf->InitMixedInverse());
    markSegment(*xf, 50, 90); // around the nose
    const int stagnation = xf->stagnationIndex;
    const std::vector<double> y0(xf->yNode + 1, xf->yNode + xf->nodeCount + 1);
    // The segment spans both sides of the nose and so holds the stagnation point. The refusal must
    // come before anything is moved, which is why nodes and stagnationIndex are compared exactly.
    QVERIFY(!xf->ExecuteMixedInverse());
    QCOMPARE(rec.texts, QStringList{"Target segment cannot include\nstagnation point in mixed-inverse"});
    QCOMPARE(std::vector<double>(xf->yNode + 1, xf->yNode + xf->nodeCount + 1), y0);
    QCOMPARE(xf->stagnationIndex, stagnation);
}

void TestInverse::mixedInverseRestartKeepsTargetAndSegment()
{
    auto xf = analysed(2412, 140, 2.0);
    QVERIFY(xf);
    QVERIFY(xf->InitMixedInverse());
    QCOMPARE(xf->targetSegmentStart, 1);
    QCOMPARE(xf->targetSegmentEnd, 140);
    markSegment(*xf, 25, 45);
    xf->targetSpeed[1][30] += 0.01;
    const double edited = xf->targetSpeed[1][30];
    QVERIFY(xf->InitMixedInverse());
    QCOMPARE(xf->targetSpeed[1][30], edited);
    QCOMPARE(xf->targetSegmentStart, 25);
    QVERIFY(xf->targetSegmentSet);

    // A new node count drops both.
    xf->panelCount = 120;
    // PanGen now makes 120 nodes, so node 30 lies elsewhere and the old target and segment would
    // no longer fit.
    QVERIFY(xf->PanGen());
    QVERIFY(xf->InitMixedInverse());
    QVERIFY(!xf->targetSegmentSet);
    QCOMPARE(xf->targetSegmentEnd, 120);
    QCOMPARE(xf->targetSpeed[1][30], xf->foilSpeed[30]);
}

void TestInverse::mixedInverseRefusesTooManyNodes()
{
    auto xf = analysed(2412, 300, 2.0);
    QVERIFY(xf);
    QCOMPARE(xf->nodeCount, 300);
    QVERIFY(xf->InitMixedInverse());
    markSegment(*xf, 20, 60);
    const std::vector<double> y0(xf->yNode + 1, xf->yNode + 301);
    QVERIFY(!xf->ExecuteMixedInverse());
    QCOMPARE(std::vector<double>(xf->yNode + 1, xf->yNode + 301), y0);
    // A finished run clears this flag; finding it set shows that the refusal came before the
    // solver dropped its results.
    QVERIFY(xf->unitVorticityValid);

    // The limit itself still has to work, so the largest allowed count is run in full.
    auto ok = analysed(2412, XFoil::MaxMixedInverseNodes, 2.0);
    QVERIFY(ok);
    QVERIFY(ok->InitMixedInverse());
    markSegment(*ok, 20, 60);
    QVERIFY(ok->ExecuteMixedInverse());
}

void TestInverse::mixedInverseLeavesAnalysisLog()
{
    const QString path = QDir::temp().filePath("Plumo.log");
    {
        // The inner block closes the file, so its text is written out before the solver starts.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("last analysis\n");
    }
    auto xf = analysed(2412, 140, 2.0);
    QVERIFY(xf);
    xf->fullReport = true;
    QVERIFY(xf->InitMixedInverse());
    // Even with the full report asked for, a mixed inverse start must open no log, so the planted
    // text has to survive.
    QCOMPARE(xf->logFile, nullptr);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("last analysis\n"));
}

void TestInverse::smoothingKeepsEndsAndFlattens()
{
    auto xf = analysed(2412, 140, 2.0);
    QVERIFY(xf);
    QVERIFY(xf->InitMixedInverse());
    double *q = xf->targetSpeed[1];
    // The zigzag of +0.02 on odd and -0.02 on even nodes changes each inner second difference by
    // 0.08, which is what roughness picks up.
    for (int i = 20; i <= 60; ++i)
        q[i] += (i % 2 ? 0.02 : -0.02);
    auto roughness = [&] {
        double r = 0.0;
        for (int i = 21; i <= 59; ++i)
            r += std::pow(q[i + 1] - 2.0 * q[i] + q[i - 1], 2);
        return r;
    };
    const std::vector<double> before(q, q + XFoil::ITX);

    // One interval, then none: there is no inner point to smooth, so nothing in the whole row may
    // change.
    xf->SmoothTargetSpeed(30, 31, 1); // fewer than two intervals
    xf->SmoothTargetSpeed(30, 30, 1);
    QCOMPARE(std::vector<double>(q, q + XFoil::ITX), before);

    const double r0 = roughness();
    xf->SmoothTargetSpeed(20, 60, 1);
    const double r1 = roughness();
    QVERIFY2(r1 < 0.7 * r0, qPrintable(QString::number(r1 / r0)));
    // The segment ends are held and the nodes just outside are untouched, so the smoothed part
    // still joins its neighbours.
    QCOMPARE(q[20], before[20]);
    QCOMPARE(q[60], before[60]);
    QCOMPARE(q[19], before[19]);
    QCOMPARE(q[61], before[61]);
}

QTEST_GUILESS_MAIN(TestInverse)
#include "test_inverse.moc"
