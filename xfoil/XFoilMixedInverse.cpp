// Mixed inverse design: a marked segment of the analysis foil is moved along its normals until
// its inviscid surface speed matches the target, the rest of the contour keeping its shape.
#include "xfoil/XFoil.h"

#include "core/TaskFeedback.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

bool XFoil::InitMixedInverse()
{
    const int n = nodeCount;
    if (n < 3 || n > MaxNodes)
        return false;

    // The messages of this set-up are of no use to anyone: they go to memory, never over
    // the user's analysis log.
    QBuffer scratchLog;
    // logFile points at a local object from here on, so any return added below must first reset it
    // to null.
    scratchLog.open(QIODevice::WriteOnly | QIODevice::Text);
    logFile = &scratchLog;

    Specal();

    // This comparison has to precede rememberDesignFoil at the end, which would make the present
    // foil the remembered one.
    if (designFoilChanged()) {
        // Another foil since the last design step: its mapping and targets are not this one's.
        circleMappingSet = false;
        targetSpeedsValid = false;
    }
    // Segment limits are node indices and mean nothing for a different node count.
    if (targetPointCount != n) {
        targetSpeedsValid = false;
        targetSegmentSet = false;
    }
    foilAlpha = alpha;
    foilCl = cl;
    foilCm = cm;
    targetPointCount = n;

    // Coordinates in the chord frame: the leading edge maps to (0, 0) and the trailing edge to (1,
    // 0). With the leading edge at the origin and the trailing edge at (2, 0), node (1, 0.1)
    // becomes (0.5, 0.05). A zero chord gives zeros instead of a division by zero.
    const double cx = xTE - xLE, cy = yTE - yLE;
    const double c2 = cx * cx + cy * cy;
    for (int i = 1; i <= n; ++i) {
        foilSpeed[i] = surfaceVorticity[i];
        targetArcLength[i] = sNode[i] / sNode[n];
        targetX[i] = c2 > 0.0 ? ((xNode[i] - xLE) * cx + (yNode[i] - yLE) * cy) / c2 : 0.0;
        targetY[i] = c2 > 0.0 ? ((yNode[i] - yLE) * cx - (xNode[i] - xLE) * cy) / c2 : 0.0;
    }
    leArcFraction = sLE / sNode[n];

    // Targets that are still valid are kept, so repeating the set-up does not discard an edited
    // target.
    if (!targetSpeedsValid) {
        targetSetCount = 1;
        StoreTargetSpeed(1);
        targetSpeedsValid = true;
    }
    rememberDesignFoil();

    logFile = nullptr;
    return true;
}

// Copies the present foil speed and coefficients into target set k. Sets are numbered from 1, and
// an index out of range is ignored.
void XFoil::StoreTargetSpeed(int k)
{
    if (k < 1 || k >= ITSETS)
        return;
    targetAlpha[k] = foilAlpha;
    targetCl[k] = foilCl;
    targetCm[k] = foilCm;
    for (int i = 1; i <= targetPointCount && i < ITX; ++i)
        targetSpeed[k][i] = foilSpeed[i];
    // The corrections were solved against the previous target, so they start again from zero.
    for (double &a : segmentDof)
        a = 0.0;
    SplineTargetSpeed(k);
    if (!targetSegmentSet) {
        targetSegmentStart = 1;
        targetSegmentEnd = targetPointCount;
    }
}

// Smooths the target between i1 and i2 by solving q - L^2 q'' = old q, with L equal to 0.2 % of
// the arc length. The end values stay fixed. A stretch without interior nodes is left alone. The
// work arrays w1 to w5 are overwritten.
void XFoil::SmoothTargetSpeed(int i1, int i2, int k)
{
    const int np = targetPointCount;
    if (k < 1 || k >= ITSETS || np < 2 || np >= ITX)
        return;
    i1 = std::max(i1, 1);
    i2 = std::min(i2, np);
    if (i2 - i1 < 2)
        return;

    double *w = w1;
    for (int i = 1; i <= np; ++i)
        w[i] = targetArcLength[i];
    double *q = targetSpeed[k];

    const double len = 0.002 * (w[np] - w[1]);
    const double l2 = len * len;

    // Tridiagonal rows of the nodes i1..i2, stored from index 1.
    double *sub = w2, *diag = w3, *sup = w4, *rhs = w5;
    for (int i = i1 + 1; i <= i2 - 1; ++i) {
        const double dm = w[i] - w[i - 1];
        const double dp = w[i + 1] - w[i];
        const double dso = 0.5 * (w[i + 1] - w[i - 1]);
        const int r = i - i1 + 1;
        // The three coefficients add up to 1, so a constant speed passes unchanged. With a total
        // length of 1 and even spacing of 0.01 the row is -0.04, 1.08, -0.04.
        sub[r] = -l2 / (dm * dso);
        diag[r] = l2 / (dp * dso) + l2 / (dm * dso) + 1.0;
        sup[r] = -l2 / (dp * dso);
        rhs[r] = q[i];
    }
    const int nr = i2 - i1 + 1;
    diag[1] = 1.0;
    sup[1] = 0.0;
    sub[1] = 0.0;
    rhs[1] = q[i1];
    diag[nr] = 1.0;
    sub[nr] = 0.0;
    sup[nr] = 0.0;
    rhs[nr] = q[i2];

    // The smoothed stretch meets its ends with the slopes the unsmoothed values had there.
    {
        const int i = i1 + 1;
        const double dm = w[i] - w[i - 1];
        const double dp = w[i + 1] - w[i];
        const double d = w[i + 1] - w[i - 1];
        // Second-order one-sided slope at i1, replacing the smoothing equation of its neighbour.
        // For even spacing h the weights are -1.5/h, 2/h, -0.5/h; the block for i2 mirrors them.
        const double cm = -1.0 / dm - (dm / d) / dm;
        const double c0 = 1.0 / dm + (dm / d) / dm + (dm / d) / dp;
        const double cp = -(dm / d) / dp;
        const int r = i - i1 + 1;
        sub[r] = cm;
        diag[r] = c0;
        sup[r] = cp;
        rhs[r] = cm * q[i - 1] + c0 * q[i] + cp * q[i + 1];
    }
    {
        const int i = i2 - 1;
        const double dm = w[i] - w[i - 1];
        const double dp = w[i + 1] - w[i];
        const double d = w[i + 1] - w[i - 1];
        const double cm = (dp / d) / dm;
        const double c0 = -1.0 / dp - (dp / d) / dp - (dp / d) / dm;
        const double cp = 1.0 / dp + (dp / d) / dp;
        const int r = i - i1 + 1;
        sub[r] = cm;
        diag[r] = c0;
        sup[r] = cp;
        rhs[r] = cm * q[i - 1] + c0 * q[i] + cp * q[i + 1];
    }

    // Coincident nodes make the divisions non-finite. This test and the one after the solve come
    // before the copy, so the target changes completely or not at all.
    for (int r = 1; r <= nr; ++r)
        if (!std::isfinite(sub[r]) || !std::isfinite(diag[r]) || !std::isfinite(sup[r]) || !std::isfinite(rhs[r]))
            return;
    SolveTridiagonal(diag, sub, sup, rhs, nr);
    for (int r = 1; r <= nr; ++r)
        if (!std::isfinite(rhs[r]))
            return;
    for (int r = 1; r <= nr; ++r)
        q[i1 + r - 1] = rhs[r];
}

// Adds the effect of a speed change at node j to an equation. Outside the segment that speed is an
// unknown with its own column; inside it follows from the four shape functions, so the coefficient
// is spread over columns n + 2 to n + 5. With n = 100, value 2 and a node a quarter along the
// segment, the linear shapes put 1.5 in column 102 and 0.5 in column 103. segmentBasis must be
// filled first.
void XFoil::AddVorticityCoefficient(int row, int j, double value)
{
    const int n = nodeCount;
    if (j < targetSegmentStart || j > targetSegmentEnd) {
        mixedInverseMatrix[row][j] += value;
    } else {
        for (int m = 0; m < 4; ++m)
            mixedInverseMatrix[row][n + 2 + m] += value * segmentBasis[m][j];
    }
}

// Gaussian elimination with row pivoting on 1-based arrays; the solution replaces r and a is
// destroyed. A zero pivot is not reported: the division yields infinite or NaN values, which
// MixedInverseSolve looks for afterwards.
void XFoil::SolveDense(int m, double a[][IQX], double r[])
{
    for (int p = 1; p <= m - 1; ++p) {
        int piv = p;
        for (int row = p + 1; row <= m; ++row)
            if (std::fabs(a[row][p]) > std::fabs(a[piv][p]))
                piv = row;
        if (piv != p) {
            for (int c = p; c <= m; ++c)
                std::swap(a[p][c], a[piv][c]);
            std::swap(r[p], r[piv]);
        }
        const double inv = 1.0 / a[p][p];
        for (int c = p + 1; c <= m; ++c)
            a[p][c] *= inv;
        r[p] *= inv;
        for (int row = p + 1; row <= m; ++row) {
            const double f = a[row][p];
            if (f == 0.0)
                continue;
            for (int c = p + 1; c <= m; ++c)
                a[row][c] -= f * a[p][c];
            r[row] -= f * r[p];
        }
    }
    r[m] /= a[m][m];
    for (int row = m - 1; row >= 1; --row) {
        double sum = r[row];
        for (int c = row + 1; c <= m; ++c)
            sum -= a[row][c] * r[c];
        r[row] = sum;
    }
}

// Newton iteration for a contour that carries the target speed on its segment. Unknowns 1 to n are
// speed changes outside the segment and normal displacements inside it, n + 1 is the change of
// psi0, and n + 2 to n + 5 change the four segmentDof values. Nodes and speeds are updated in
// place, so a false return after the loop leaves the last iterate.
bool XFoil::MixedInverseSolve(int k)
{
    const int n = nodeCount;
    const int i1 = targetSegmentStart, i2 = targetSegmentEnd;
    if (k < 1 || k >= ITSETS || n < 3 || n > MaxMixedInverseNodes || i1 < 1 || i2 > n || i2 - i1 < 1)
        return false;
    const double *qt = targetSpeed[k];
    double *gam = surfaceVorticity;
    auto &M = mixedInverseMatrix;
    double *r = mixedInverseRhs;
    const int last = n + 5;
    const int iterLimit = std::clamp(mixedInverseIterLimit, 1, MaxMixedInverseIter);

    ArcLength(xNode, yNode, sNode, n);
    for (int m = 0; m < 4; ++m)
        for (int i = 1; i <= n; ++i)
            segmentBasis[m][i] = 0.0;
    const double segLength = sNode[i2] - sNode[i1];
    if (!(segLength > 0.0))
        return false;
    for (int i = i1; i <= i2; ++i) {
        const double t = (sNode[i] - sNode[i1]) / segLength;
        // Two linear ramps let the solver tilt the target speed. The exponentials act near one end
        // each, falling to about 0.37 a fifth of the way in, and are used only with the end-point
        // constraint.
        segmentBasis[0][i] = 1.0 - t;
        segmentBasis[1][i] = t;
        segmentBasis[2][i] = endPointConstraint ? std::exp(-5.0 * t) : 0.0;
        segmentBasis[3][i] = endPointConstraint ? std::exp(-5.0 * (1.0 - t)) : 0.0;
    }
    // Rebuilds the segment speeds from target plus corrections rather than incrementing them, so
    // they stay consistent with segmentDof.
    auto segmentSpeeds = [&]() {
        for (int i = i1; i <= i2; ++i) {
            gam[i] = qt[i];
            for (int m = 0; m < 4; ++m)
                gam[i] += segmentDof[m] * segmentBasis[m][i];
        }
    };
    segmentSpeeds();

    // Trailing-edge bisector of the contour as it was before the segment moves.
    const double ag1 = std::atan2(-yNodeDeriv[1], -xNodeDeriv[1]);
    // Passing ag1 as the reference keeps both angles on one branch; averaging 179 and -179 degrees
    // directly would point the bisector the wrong way.
    const double ag2 = ContinuousAtan2(yNodeDeriv[n], xNodeDeriv[n], ag1);
    const double abis = 0.5 * (ag1 + ag2);
    const double cbis = std::cos(abis), sbis = std::sin(abis);

    for (int it = 1; it <= iterLimit; ++it) {
        // The rows are built by addition and SolveDense destroys the matrix, so each pass starts
        // from zero.
        for (int i = 1; i <= last; ++i) {
            r[i] = 0.0;
            for (int j = 1; j <= last; ++j)
                M[i][j] = 0.0;
        }
        Normals(xNode, yNode, sNode, n, nxNode, nyNode);

        double psi = 0.0, psiN = 0.0;
        for (int i = 1; i <= n; ++i) {
            PanelInfluence(i, xNode[i], yNode[i], nxNode[i], nyNode[i], psi, psiN, true, false);
            // Moving node i shifts the point where psi is evaluated as well as the panels, which
            // adds the normal derivative of psi itself.
            dPsiDNormal[i] += psiN;
            double dofDeriv[4] = {};
            for (int j = 1; j <= n; ++j) {
                if (j < i1 || j > i2) {
                    M[i][j] += dPsiDGamma[j];
                } else {
                    M[i][j] += dPsiDNormal[j];
                    for (int m = 0; m < 4; ++m)
                        dofDeriv[m] += dPsiDGamma[j] * segmentBasis[m][j];
                }
            }
            // Each node equation demands psi = psi0, hence the -1 in the psi0 column and the
            // residual psi0 - psi.
            M[i][n + 1] = -1.0;
            for (int m = 0; m < 4; ++m)
                M[i][n + 2 + m] += dofDeriv[m];
            r[i] = psi0 - psi;
        }

        // Kutta condition: the speeds at the two trailing-edge nodes must cancel.
        r[n + 1] = -(gam[1] + gam[n]);
        AddVorticityCoefficient(n + 1, 1, 1.0);
        AddVorticityCoefficient(n + 1, n, 1.0);

        // With a sharp trailing edge, nodes 1 and n coincide and their psi equations would be the
        // same, leaving the system singular. Row n instead requires zero velocity along the
        // bisector at a point just inside the foil, a tenth of the shorter end panel ahead of the
        // edge.
        if (sharpTE) {
            const double ds1 = std::hypot(xNode[1] - xNode[2], yNode[1] - yNode[2]);
            const double ds2 = std::hypot(xNode[n] - xNode[n - 1], yNode[n] - yNode[n - 1]);
            const double dsmin = std::min(ds1, ds2);
            const double xte = 0.5 * (xNode[1] + xNode[n]);
            const double yte = 0.5 * (yNode[1] + yNode[n]);
            const double xbis = xte - 0.1 * dsmin * cbis;
            const double ybis = yte - 0.1 * dsmin * sbis;
            double qbis = 0.0;
            PanelInfluence(0, xbis, ybis, -sbis, cbis, psi, qbis, false, true);
            for (int j = 1; j <= last; ++j)
                M[n][j] = 0.0;
            for (int j = 1; j <= n; ++j) {
                AddVorticityCoefficient(n, j, dQDGamma[j]);
                M[n][j] = dQDGamma[j];
            }
            M[n][n + 1] = 0.0;
            r[n] = -qbis;
        }

        // The segment ends do not move, so the new shape stays joined to the rest of the contour.
        M[n + 2][i1] = 1.0;
        r[n + 2] = 0.0;
        M[n + 3][i2] = 1.0;
        r[n + 3] = 0.0;

        // Makes the second difference of the speed across the segment start equal to that of the
        // target, which needs a node before i1. Otherwise the shape's coefficient is driven to
        // zero; without that row its column could be empty and the matrix singular.
        if (endPointConstraint && i1 > 1) {
            AddVorticityCoefficient(n + 4, i1 - 1, 1.0);
            AddVorticityCoefficient(n + 4, i1, -2.0);
            AddVorticityCoefficient(n + 4, i1 + 1, 1.0);
            r[n + 4] = -((gam[i1 - 1] - 2.0 * gam[i1] + gam[i1 + 1]) - (qt[i1 - 1] - 2.0 * qt[i1] + qt[i1 + 1]));
        } else {
            M[n + 4][n + 4] = 1.0;
            r[n + 4] = -segmentDof[2];
        }
        if (endPointConstraint && i2 < n) {
            AddVorticityCoefficient(n + 5, i2 - 1, 1.0);
            AddVorticityCoefficient(n + 5, i2, -2.0);
            AddVorticityCoefficient(n + 5, i2 + 1, 1.0);
            r[n + 5] = -((gam[i2 - 1] - 2.0 * gam[i2] + gam[i2 + 1]) - (qt[i2 - 1] - 2.0 * qt[i2] + qt[i2 + 1]));
        } else {
            M[n + 5][n + 5] = 1.0;
            r[n + 5] = -segmentDof[3];
        }

        SolveDense(last, M, r);
        // Checked before anything is applied, so a failed solve leaves the contour of the previous
        // pass.
        for (int i = 1; i <= last; ++i)
            if (!std::isfinite(r[i])) {
                mixedInverseDnMax[it] = mixedInverseDgMax[it] = std::numeric_limits<double>::infinity();
                mixedInverseIterations = it;
                return false;
            }

        double dn = 0.0, dg = 0.0;
        for (int i = 1; i <= n; ++i) {
            if (i < i1 || i > i2) {
                gam[i] += r[i];
                dg = std::max(dg, std::fabs(r[i]));
            } else {
                xNode[i] += nxNode[i] * r[i];
                yNode[i] += nyNode[i] * r[i];
                if (std::fabs(r[i]) > std::fabs(dn))
                    dn = r[i];
            }
        }
        psi0 += r[n + 1];
        for (int m = 0; m < 4; ++m)
            segmentDof[m] += r[n + 2 + m];

        // Arc length comes first, as the nodes have just moved, and the segment speeds follow the
        // new segmentDof before the lift is computed. The shape functions keep their values from
        // the start of the solve.
        ArcLength(xNode, yNode, sNode, n);
        segmentSpeeds();
        TEGeometry();
        ComputeCl(xMomentRef, yMomentRef);

        mixedInverseDnMax[it] = std::fabs(dn);
        mixedInverseDgMax[it] = dg;
        // Both limits must hold: the largest displacement, in coordinate units, and the largest
        // speed change outside the segment.
        if (std::fabs(dn) < 0.00005 && dg < 0.0005) {
            mixedInverseIterations = it;
            return true;
        }
    }
    mixedInverseIterations = iterLimit;
    return false;
}

// Checks the segment, keeps a copy of the contour, runs the solver on target set 1 and brings the
// dependent data into line. The nodes may have moved even when it returns false.
bool XFoil::ExecuteMixedInverse()
{
    const int n = nodeCount;
    const int i1 = targetSegmentStart, i2 = targetSegmentEnd;
    if (n < 3 || targetPointCount != n || i1 < 1 || i2 > n || i2 - i1 < 1)
        return false;
    // The Newton system of n + 5 equations must fit its matrix.
    if (n > MaxMixedInverseNodes) {
        WriteLog(QString("Mixed inverse: %1 nodes exceed the limit of %2\n").arg(n).arg(MaxMixedInverseNodes), true);
        return false;
    }

    int stagnation = 0;
    // Looks for a change from non-negative to negative speed between neighbours that both lie in
    // the segment. For a segment of 40 to 60, a change between nodes 60 and 61 is accepted.
    for (int i = i1; i <= i2 - 1; ++i)
        if (foilSpeed[i] >= 0.0 && foilSpeed[i + 1] < 0.0)
            stagnation = i;
    if (stagnation > 0) {
        TaskFeedback::Warn(feedback, QCoreApplication::translate("QXDirect", "Warning"),
                           QCoreApplication::translate("QXDirect",
                                                       "Target segment cannot include\nstagnation point in mixed-inverse"));
        return false;
    }

    clSpecified = targetCl[1];

    // The buffer foil keeps the contour as it was, because the solver moves the analysis nodes in
    // place.
    for (int i = 1; i <= n; ++i) {
        xBuffer[i] = xNode[i];
        yBuffer[i] = yNode[i];
        sBuffer[i] = sNode[i];
        xBufferDeriv[i] = xNodeDeriv[i];
        yBufferDeriv[i] = yNodeDeriv[i];
    }
    bufferCount = n;

    const bool result = MixedInverseSolve(1);
    UpdateNodeGeometry(); // n is within its limits, checked above

    foilAlpha = alpha;
    targetPointCount = n;
    for (int i = 1; i <= n; ++i) {
        foilSpeed[i] = surfaceVorticity[i];
        targetArcLength[i] = sNode[i] / sNode[n];
        qInviscid[i] = surfaceVorticity[i];
    }
    leArcFraction = sLE / sNode[n];
    CpCalc(n, qInviscid, qInf, machCurrent, cpInviscid);

    // These results belong to the old contour. They are dropped whether or not the solver
    // converged, since it may have moved nodes in either case.
    unitVorticityValid = false;
    vortexMatrixFactored = false;
    surfaceSourceInfluenceValid = false;
    wakeSourceInfluenceValid = false;
    wakeComputed = false;
    stationsMapped = false;
    viscousConverged = false;
    circleMappingSet = false;
    // Records the redesigned contour, so the next InitMixedInverse does not take it for another
    // foil and throw away the targets.
    rememberDesignFoil();
    return result;
}
