// The wake behind the trailing edge (a streamline of the inviscid flow, geometrically spaced)
// and the source-influence matrix through which the boundary layer's mass defect displaces
// the inviscid flow.

#include "xfoil/BLRowKernels.h"
#include "xfoil/XFoil.h"
#include "xfoil/XFoilFastMath.h"
#include "xfoil/SourcePanel.h"

#include <cmath>

XFoil::WakePanelGeometry XFoil::measureWakePanel(int jo) const
{
    const int n = nodeCount;
    const int nw = wakeCount;
    const int jp = jo + 1;
    const int jm = jo == n + 1 ? jo : jo - 1;
    const int jq = jo == n + nw - 1 ? jp : jp + 1;
    WakePanelGeometry g;
    const double dso = std::sqrt((xNode[jo] - xNode[jp]) * (xNode[jo] - xNode[jp])
                                 + (yNode[jo] - yNode[jp]) * (yNode[jo] - yNode[jp]));
    g.dsio = 1.0 / dso;
    g.sx = (xNode[jp] - xNode[jo]) * g.dsio;
    g.sy = (yNode[jp] - yNode[jo]) * g.dsio;
    const double dsm = std::sqrt((xNode[jp] - xNode[jm]) * (xNode[jp] - xNode[jm])
                                 + (yNode[jp] - yNode[jm]) * (yNode[jp] - yNode[jm]));
    const double dsp = std::sqrt((xNode[jq] - xNode[jo]) * (xNode[jq] - xNode[jo])
                                 + (yNode[jq] - yNode[jo]) * (yNode[jq] - yNode[jo]));
    g.dsim = 1.0 / dsm;
    g.dsip = 1.0 / dsp;
    return g;
}

void XFoil::WakePanelInfluence(int io, double xi, double yi, double nxi, double nyi, double &psi,
                               double &psiN)
{
    const int n = nodeCount;
    const int nw = wakeCount;
    const double qopi = quarterOverPi;
    cosAlpha = std::cos(alpha);
    sinAlpha = std::sin(alpha);
    for (int j = n + 1; j <= n + nw; ++j) {
        dPsiDSource[j] = 0.0;
        dQDSource[j] = 0.0;
    }
    psi = 0.0;
    psiN = 0.0;

    const bool onWake = io > n && io <= n + nw;
    const int np = nw - 1; // panels
    if (np < 1)
        return;

    // The wake sources act only in the viscous coupling, so their logarithms and angles come
    // from the vector kernels, all of one field point at once: ln |r|^2 to each wake node, and
    // per panel the angles from both ends and the midpoint plus ln |r|^2 from the midpoint.
    double rsNode[IWX + 2], logR2[IWX + 2];
    double ang[3 * IWX], angY[3 * IWX], angX[3 * IWX]; // [3k] end 1, [3k+1] end 2, [3k+2] midpoint
    double rsMid[IWX], logMid[IWX];
    for (int j = n + 1; j <= n + nw; ++j) {
        const double rx = xi - xNode[j], ry = yi - yNode[j];
        const double rs = rx * rx + ry * ry;
        rsNode[j - n] = io != j && rs > 0.0 ? rs : 1.0;
    }
    for (int jo = n + 1; jo <= n + nw - 1; ++jo) {
        const int k = jo - n - 1;
        const int jp = jo + 1;
        if (!wakePanelsActive)
            wakePanels[jo - n] = measureWakePanel(jo);
        const WakePanelGeometry &geo = wakePanels[jo - n];
        const double sx = geo.sx, sy = geo.sy;
        const double rx1 = xi - xNode[jo], ry1 = yi - yNode[jo];
        const double rx2 = xi - xNode[jp], ry2 = yi - yNode[jp];
        const double x1 = sx * rx1 + sy * ry1;
        const double x2 = sx * rx2 + sy * ry2;
        const double yy = sx * ry1 - sy * rx1;
        const double sgn = onWake ? 1.0 : (yy >= 0.0 ? 1.0 : -1.0);
        const double x0 = 0.5 * (x1 + x2);
        const double rs0 = x0 * x0 + yy * yy;
        angY[3 * k] = sgn * x1;
        angY[3 * k + 1] = sgn * x2;
        angY[3 * k + 2] = sgn * x0;
        angX[3 * k] = angX[3 * k + 1] = angX[3 * k + 2] = sgn * yy;
        rsMid[k] = rs0 > 0.0 ? rs0 : 1.0;
    }
    FastMath::logArray(rsNode + 1, logR2 + 1, nw);
    FastMath::logArray(rsMid, logMid, np);
    FastMath::atan2Array(angY, angX, ang, 3 * np);

    for (int jo = n + 1; jo <= n + nw - 1; ++jo) {
        const int k = jo - n - 1;
        const int jp = jo + 1;
        const int jm = jo == n + 1 ? jo : jo - 1;
        const int jq = jo == n + nw - 1 ? jp : jp + 1;

        const WakePanelGeometry &geo = wakePanels[jo - n];
        const double dsio = geo.dsio, sx = geo.sx, sy = geo.sy;
        const double rx1 = xi - xNode[jo], ry1 = yi - yNode[jo];
        const double rx2 = xi - xNode[jp], ry2 = yi - yNode[jp];
        const double x1 = sx * rx1 + sy * ry1;
        const double x2 = sx * rx2 + sy * ry2;
        const double yy = sx * ry1 - sy * rx1;
        const double rs1 = rx1 * rx1 + ry1 * ry1;
        const double rs2 = rx2 * rx2 + ry2 * ry2;

        const double sgn = onWake ? 1.0 : (yy >= 0.0 ? 1.0 : -1.0);
        const double branch = -(0.5 - 0.5 * sgn) * pi;

        double g1 = 0.0, t1 = 0.0, g2 = 0.0, t2 = 0.0;
        if (io != jo && rs1 > 0.0) {
            g1 = logR2[jo - n];
            t1 = ang[3 * k] + branch;
        }
        if (io != jp && rs2 > 0.0) {
            g2 = logR2[jp - n];
            t2 = ang[3 * k + 1] + branch;
        }
        const double x0 = 0.5 * (x1 + x2);
        const double rs0 = x0 * x0 + yy * yy;
        double g0 = 0.0, t0 = 0.0;
        if (rs0 > 0.0) {
            g0 = logMid[k];
            t0 = ang[3 * k + 2] + branch;
        }
        const double x1i = sx * nxi + sy * nyi;
        const double x2i = x1i;
        const double yyi = sx * nyi - sy * nxi;

        const double dsim = geo.dsim, dsip = geo.dsip;
        const double apan = panelAngle[jo];

        AddSourcePanelInfluence(SourcePanelWithMidpoint(x1, x2, yy, rs1, rs2, g1, g2, t1, t2, g0, t0, apan, x1i,
                                                        x2i, yyi, dsim, dsio, dsip),
                                jm, jo, jp, jq, qopi, dPsiDSource, dQDSource);
    }
}

bool XFoil::setexp(double s[], double ds1, double smax, int nn)
{
    const double sigma = smax / ds1;
    const int nex = nn - 1;
    if (nex <= 1) {
        WriteLog("setexp: cannot fill array.  n too small\n", true);
        return false;
    }
    const double rnex = double(nex);
    const double rni = 1.0 / rnex;
    const double aaa = rnex * (rnex - 1.0) * (rnex - 2.0) / 6.0;
    const double bbb = rnex * (rnex - 1.0) / 2.0;
    const double ccc = rnex - sigma;
    const double disc = std::max(0.0, bbb * bbb - 4.0 * aaa * ccc);

    double ratio;
    if (nex == 2)
        ratio = 1.0 - ccc / bbb;
    else
        ratio = 1.0 + (std::sqrt(disc) - bbb) / (2.0 * aaa);

    if (ratio != 1.0) {
        bool converged = false;
        for (int iter = 0; iter < 100; ++iter) {
            const double sigman = (std::pow(ratio, rnex) - 1.0) / (ratio - 1.0);
            const double res = std::pow(sigman, rni) - std::pow(sigma, rni);
            const double dresdr = rni * std::pow(sigman, rni)
                                  * (rnex * std::pow(ratio, nex - 1) - sigman)
                                  / (std::pow(ratio, rnex) - 1.0);
            const double dratio = -res / dresdr;
            ratio += dratio;
            if (std::fabs(dratio) < 1.0e-5) {
                converged = true;
                break;
            }
        }
        if (!converged)
            WriteLog("Setexp: Convergence failed.  Continuing anyway ...\n", true);
    }

    s[1] = 0.0;
    double ds = ds1;
    for (int i = 2; i <= nn; ++i) {
        s[i] = s[i - 1] + ds;
        ds *= ratio;
    }
    return true;
}

bool XFoil::XYWake()
{
    const int n = nodeCount;
    if (n < 2)
        return false;
    WriteLog("   Calculating wake trajectory ...\n", true);

    int nw = n / 8 + 2;
    if (nw > IWX) {
        WriteLog(" XYWake: array size (IWX) too small.\n  Last wake point index reduced.", true);
        nw = IWX;
    }
    if (n + nw > IZX - 1)
        nw = IZX - 1 - n;
    wakeCount = nw;

    const double ds1 = 0.5 * (sNode[2] - sNode[1] + sNode[n] - sNode[n - 1]);
    const double wakeLength = wakeLengthChords * chord;
    if (!setexp(wakeSpacing + n, ds1, wakeLength, nw)) {
        // too few wake nodes for a stretched spacing: one interval over the whole length
        wakeSpacing[n + 1] = 0.0;
        for (int i = n + 2; i <= n + nw; ++i)
            wakeSpacing[i] = wakeLength * double(i - n - 1) / double(nw - 1);
    }

    xTE = 0.5 * (xNode[1] + xNode[n]);
    yTE = 0.5 * (yNode[1] + yNode[n]);

    // first wake node just behind the trailing-edge midpoint, on the bisector
    double sx = 0.5 * (yNodeDeriv[n] - yNodeDeriv[1]);
    double sy = 0.5 * (xNodeDeriv[1] - xNodeDeriv[n]);
    double smod = std::sqrt(sx * sx + sy * sy);
    nxNode[n + 1] = sx / smod;
    nyNode[n + 1] = sy / smod;
    xNode[n + 1] = xTE - 0.0001 * nyNode[n + 1];
    yNode[n + 1] = yTE + 0.0001 * nxNode[n + 1];
    sNode[n + 1] = sNode[n];

    // the next node's direction follows the local flow
    auto followFlow = [&](int i) {
        double psiX, psiY;
        FlowDirectionAt(i, xNode[i], yNode[i], psiX, psiY);
        const double mod = std::sqrt(psiX * psiX + psiY * psiY);
        nxNode[i + 1] = -psiX / mod;
        nyNode[i + 1] = -psiY / mod;
        panelAngle[i] = std::atan2(psiY, psiX);
    };
    followFlow(n + 1);

    for (int i = n + 2; i <= n + nw; ++i) {
        const double ds = wakeSpacing[i] - wakeSpacing[i - 1];
        xNode[i] = xNode[i - 1] - ds * nyNode[i];
        yNode[i] = yNode[i - 1] + ds * nxNode[i];
        sNode[i] = sNode[i - 1] + ds;
        if (i < n + nw)
            followFlow(i);
    }

    wakeComputed = true;
    wakeAlpha = alpha;
    wakeSourceInfluenceValid = false;
    return true;
}

bool XFoil::WakeSpeeds()
{
    const int n = nodeCount;
    const int nw = wakeCount;
    if (nw < 1)
        return false;
    qInviscidUnit[n + 1][1] = qInviscidUnit[n][1];
    qInviscidUnit[n + 1][2] = qInviscidUnit[n][2];
    // In a viscous start whose source influence is about to be rebuilt, the same evaluation
    // with the sources gives that influence's wake rows too (the speeds come out the same to
    // the bit: the source terms only add to their own coefficients).
    const bool prepare = wakePointTermsActive && !wakeSourceInfluenceValid && nw <= IWX;
    for (int i = n + 2; i <= n + nw; ++i) {
        double psi, psiN;
        PanelInfluence(i, xNode[i], yNode[i], nxNode[i], nyNode[i], psi, psiN, false, prepare);
        qInviscidUnit[i][1] = qTan0;
        qInviscidUnit[i][2] = qTan90;
        if (prepare) {
            const int iw = i - n;
            for (int j = 1; j <= n; ++j) {
                wakeVortexInfluence[iw][j] = dQDGamma[j];
                massInfluence[i][j] = dQDSource[j];
            }
            preparedWakeRows[iw] = {true, xNode[i], yNode[i], nxNode[i], nyNode[i]};
        }
    }
    return true;
}

void XFoil::clearWakePointTerms()
{
    if (wakePointTerms)
        for (int k = 0; k <= IWX; ++k)
            wakePointTerms[k].valid = false;
    for (PreparedWakeRow &r : preparedWakeRows)
        r.valid = false;
}

bool XFoil::SourceInfluence()
{
    const int n = nodeCount;
    const int nw = wakeCount;
    if (n < 2 || !vortexMatrixFactored || !BuildSourceRows())
        return false;
    WriteLog("   Calculating source influence matrix ...\n", false);
    ++massInfluenceGeneration;

    struct WakePanelsScope
    {
        XFoil &xf;
        explicit WakePanelsScope(XFoil &x) : xf(x)
        {
            for (int jo = xf.nodeCount + 1; jo <= xf.nodeCount + xf.wakeCount - 1; ++jo)
                xf.wakePanels[jo - xf.nodeCount] = xf.measureWakePanel(jo);
            xf.wakePanelsActive = true;
        }
        ~WakePanelsScope() { xf.wakePanelsActive = false; }
    } wakePanelsScope(*this);

    // Back-substitutes columns from..to of sourceMatrix in place, all at once, and copies the
    // surface rows into the mass-influence matrix.
    auto backSubstitute = [&](int from, int to) {
        LUBackSubstitutionMany(n + 1, vortexMatrix, vortexPivot, &sourceMatrix[0][0] + from, IZX, to - from + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = from; j <= to; ++j)
                massInfluence[i][j] = sourceMatrix[i][j];
    };

    if (!surfaceSourceInfluenceValid) {
        backSubstitute(1, n);
        surfaceSourceInfluenceValid = true;
    }

    // wake-source columns of the panel system
    for (int i = 1; i <= n; ++i) {
        double psi, psiN;
        WakePanelInfluence(i, xNode[i], yNode[i], nxNode[i], nyNode[i], psi, psiN);
        for (int j = n + 1; j <= n + nw; ++j)
            sourceMatrix[i][j] = -dPsiDSource[j];
    }
    for (int j = n + 1; j <= n + nw; ++j) {
        sourceMatrix[n + 1][j] = 0.0; // Kutta condition
        if (sharpTE)
            sourceMatrix[n][j] = 0.0;
    }
    backSubstitute(n + 1, n + nw);

    // wake rows: direct influence of every source and of every surface vortex
    for (int i = n + 1; i <= n + nw; ++i) {
        const int iw = i - n;
        double psi, psiN;
        const PreparedWakeRow &pr = preparedWakeRows[iw];
        if (!(pr.valid && pr.x == xNode[i] && pr.y == yNode[i] && pr.nx == nxNode[i] && pr.ny == nyNode[i])) {
            PanelInfluence(i, xNode[i], yNode[i], nxNode[i], nyNode[i], psi, psiN, false, true);
            for (int j = 1; j <= n; ++j) {
                wakeVortexInfluence[iw][j] = dQDGamma[j];
                massInfluence[i][j] = dQDSource[j];
            }
        }
        WakePanelInfluence(i, xNode[i], yNode[i], nxNode[i], nyNode[i], psi, psiN);
        for (int j = n + 1; j <= n + nw; ++j)
            massInfluence[i][j] = dQDSource[j];
    }

    // plus the change of surface vorticity caused by each source. Every sum runs over k in
    // ascending order as a column-wise loop would; all wake rows at once, so that each row k
    // is read once. (Rows 1..n of massInfluence equal those of sourceMatrix by now.)
    const int width = n + nw;
    wakeRowSums.assign(std::size_t(nw) * (width + 1), 0.0);
    // (sum += w * x is done as sum -= (-w) * x, which is the same to the bit, by the block
    // solver's row kernels, three sums at a time)
    const BLRowKernels::Set &kernels = BLRowKernels::active();
    auto sumRow = [&](int iw) { return wakeRowSums.data() + std::size_t(iw - 1) * (width + 1); };
    for (int k = 1; k <= n; ++k) {
        const double *mk = massInfluence[k] + 1;
        int iw = 1;
        for (; iw + 2 <= nw; iw += 3)
            kernels.rowUpdate3(sumRow(iw), sumRow(iw + 1), sumRow(iw + 2), mk, -wakeVortexInfluence[iw][k],
                               -wakeVortexInfluence[iw + 1][k], -wakeVortexInfluence[iw + 2][k], width);
        if (iw + 1 == nw)
            kernels.rowUpdate2(sumRow(iw), sumRow(iw + 1), mk, -wakeVortexInfluence[iw][k],
                               -wakeVortexInfluence[iw + 1][k], width);
        else if (iw == nw)
            kernels.rowUpdate(sumRow(iw), mk, -wakeVortexInfluence[iw][k], width);
    }
    for (int i = n + 1; i <= n + nw; ++i) {
        const double *sum = wakeRowSums.data() + std::size_t(i - n - 1) * (width + 1);
        for (int j = 1; j <= width; ++j)
            massInfluence[i][j] += sum[j - 1];
    }

    // the first wake node moves with the trailing edge
    for (int j = 1; j <= n + nw; ++j)
        massInfluence[n + 1][j] = massInfluence[n][j];

    wakeSourceInfluenceValid = true;
    return true;
}
