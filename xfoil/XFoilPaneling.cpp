// Buffer foil preparation, point-for-point copy to the analysis foil and curvature-based
// repaneling.
#include "xfoil/XFoil.h"
#include "xfoil/XFoilSplineSearch.h"

#include "core/WarningSink.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Smallest panel count PanGen accepts: fewer leaves no room for the trailing-edge and
// leading-edge rows of its spacing system.
constexpr int kMinPanels = 10;

void warnBox(const QString &text)
{
    WarningSink::warn(QCoreApplication::translate("QXDirect", "Warning"), text);
}

// Arc length and splines of the analysis foil's nodes 1..n, its leading and trailing edge and
// its chord.
void fitNodes(XFoil &xf, int n)
{
    xf.ArcLength(xf.xNode, xf.yNode, xf.sNode, n);
    xf.SegmentedSpline(xf.xNode, xf.xNodeDeriv, xf.sNode, n);
    xf.SegmentedSpline(xf.yNode, xf.yNodeDeriv, xf.sNode, n);
    xf.FindLE(xf.sLE, xf.xNode, xf.xNodeDeriv, xf.yNode, xf.yNodeDeriv, xf.sNode, n);
    xf.xLE = xf.SplineEval(xf.sLE, xf.xNode, xf.xNodeDeriv, xf.sNode, n);
    xf.yLE = xf.SplineEval(xf.sLE, xf.yNode, xf.yNodeDeriv, xf.sNode, n);
    xf.xTE = 0.5 * (xf.xNode[1] + xf.xNode[n]);
    xf.yTE = 0.5 * (xf.yNode[1] + xf.yNode[n]);
    xf.chord = std::sqrt((xf.xTE - xf.xLE) * (xf.xTE - xf.xLE) + (xf.yTE - xf.yLE) * (xf.yTE - xf.yLE));
}

} // namespace

bool XFoil::PrepareBufferFoil()
{
    if (bufferCount < 3 || bufferCount > IBX - 1)
        return false;
    for (int i = 1; i <= bufferCount; ++i)
        if (!std::isfinite(xBuffer[i]) || !std::isfinite(yBuffer[i]))
            return false;

    ArcLength(xBuffer, yBuffer, sBuffer, bufferCount);
    SegmentedSpline(xBuffer, xBufferDeriv, sBuffer, bufferCount);
    SegmentedSpline(yBuffer, yBufferDeriv, sBuffer, bufferCount);
    GeometryParameters(xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sBuffer, bufferCount, w1, sBufferLE,
                       bufferChord, bufferArea, bufferLERadius, bufferTEAngle, bufferEI11Area, bufferEI22Area,
                       bufferAxis1Area, bufferAxis2Area, bufferEI11Skin, bufferEI22Skin, bufferAxis1Skin,
                       bufferAxis2Skin);
    xHingeBuffer = 0.0;
    yHingeBuffer = 0.0;
    bufferFlap = false;
    return abcopy();
}

bool XFoil::abcopy()
{
    if (bufferCount <= 1) {
        warnBox(QCoreApplication::translate("QXDirect", "abcopy: buffer airfoil not available"));
        return false;
    }
    if (bufferCount > MaxCopyPoints) {
        QString text = QCoreApplication::translate("QXDirect", "Maximum number of panel nodes  : %1\n").arg(MaxCopyPoints);
        text += QCoreApplication::translate("QXDirect", "Number of buffer airfoil points: %1\n").arg(bufferCount);
        text += QCoreApplication::translate("QXDirect", "Current airfoil cannot be set\n");
        text += QCoreApplication::translate("QXDirect", "Try executing PANE at top level instead");
        warnBox(text);
        return false;
    }

    if (bufferCount != nodeCount)
        blInitialized = false;

    int n = bufferCount;
    int origin[IBX];   // buffer point of each node while doubled points are stripped
    int duplicate[IBX]; // for a stripped buffer point, the kept point it repeats
    for (int i = 1; i <= n; ++i) {
        xNode[i] = xBuffer[i];
        yNode[i] = yBuffer[i];
        origin[i] = i;
        duplicate[i] = 0;
    }

    if (bufferFlap) {
        xHinge = xHingeBuffer;
        yHinge = yHingeBuffer;
        hingeSet = true;
    }

    // Of a run of equal nodes every second one is removed; the scan goes on after a removal.
    for (int i = 2; i <= n; ++i) {
        if (xNode[i] == xNode[i - 1] && yNode[i] == yNode[i - 1]) {
            duplicate[origin[i]] = origin[i - 1];
            for (int k = i; k < n; ++k) {
                xNode[k] = xNode[k + 1];
                yNode[k] = yNode[k + 1];
                origin[k] = origin[k + 1];
            }
            --n;
        }
    }
    nodeCount = n;
    for (int k = 1; k <= n; ++k)
        bufferToNode[origin[k]] = k;
    for (int b = 1; b <= bufferCount; ++b)
        if (duplicate[b] > 0)
            bufferToNode[b] = bufferToNode[duplicate[b]];

    unitVorticityValid = false;
    vortexMatrixFactored = false;
    surfaceSourceInfluenceValid = false;
    wakeSourceInfluenceValid = false;
    wakeComputed = false;
    stationsMapped = false;
    viscousConverged = false;

    if (n < 3) {
        // Nothing left to analyse once the repeated points are gone.
        nodeCount = 0;
        blInitialized = false;
        return false;
    }

    fitNodes(*this, n);
    Normals(xNode, yNode, sNode, n, nxNode, nyNode);
    TEGeometry();
    PanelAngles();
    return true;
}

bool XFoil::PanelAngles()
{
    const int n = nodeCount;
    for (int i = 1; i <= n - 1; ++i) {
        const double sx = xNode[i + 1] - xNode[i];
        const double sy = yNode[i + 1] - yNode[i];
        if (sx == 0.0 && sy == 0.0)
            panelAngle[i] = std::atan2(-nyNode[i], -nxNode[i]);
        else
            panelAngle[i] = std::atan2(sx, -sy);
    }
    if (n >= 1) {
        if (sharpTE)
            panelAngle[n] = pi;
        else
            panelAngle[n] = std::atan2(-(xNode[1] - xNode[n]), yNode[1] - yNode[n]) + pi;
    }
    return true;
}

bool XFoil::PanGen()
{
    const int nb = bufferCount;
    if (nb < 2) {
        warnBox(QCoreApplication::translate("QXDirect", "PanGen: buffer airfoil not available."));
        nodeCount = 0;
        return false;
    }

    // Invalidate everything derived from the analysis foil before it is rewritten.
    unitVorticityValid = false;
    wakeComputed = false;
    vortexMatrixFactored = false;
    surfaceSourceInfluenceValid = false;
    wakeSourceInfluenceValid = false;
    stationsMapped = false;
    blInitialized = false;
    viscousConverged = false;

    if (panelCount > MaxNodes) {
        WriteLog("Panel: Too many panels. Increase IQX", true);
        nodeCount = 0;
        return false;
    }
    if (panelCount < kMinPanels || nb > MaxSplinePoints) {
        WriteLog(QString("PanGen: cannot panel %1 buffer points into %2 panels\n").arg(nb).arg(panelCount), true);
        nodeCount = 0;
        return false;
    }

    int n = panelCount;
    double *sB = sBuffer;
    const double *xB = xBuffer;
    const double *yB = yBuffer;

    ArcLength(xBuffer, yBuffer, sBuffer, nb);
    SegmentedSpline(xBuffer, xBufferDeriv, sBuffer, nb);
    SegmentedSpline(yBuffer, yBufferDeriv, sBuffer, nb);

    const double sbref = 0.5 * (sB[nb] - sB[1]);

    // Arc lengths of a finite contour never decrease: the many evaluations below at ordered
    // abscissae then start their interval search from the last one.
    const bool ordered = xfoilspline::nonDecreasing(sB, nb);
    using xfoilspline::Span;
    {
        xfoilspline::IntervalCursor cursor(sB, nb, ordered);
        for (int i = 1; i <= nb; ++i) {
            const Span p = xfoilspline::span(sB[i], sB, cursor.find(sB[i]));
            w5[i] = std::fabs(xfoilspline::curvature(p, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv)) * sbref;
        }
    }

    FindLE(sBufferLE, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sB, nb);
    const double sble = sBufferLE;
    const double cvle = std::fabs(Curvature(sble, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sB, nb)) * sbref;

    int ible = 0;
    for (int i = 1; i <= nb - 1; ++i) {
        if (sB[i] == sble && sB[i + 1] == sble) {
            ible = i;
            break;
        }
    }

    const double xble = SplineEval(sble, xBuffer, xBufferDeriv, sB, nb);
    const double yble = SplineEval(sble, yBuffer, yBufferDeriv, sB, nb);
    const double xbte = 0.5 * (xB[1] + xB[nb]);
    const double ybte = 0.5 * (yB[1] + yB[nb]);
    const double chbsq = (xbte - xble) * (xbte - xble) + (ybte - yble) * (ybte - yble);

    double cvavg;
    if (ible != 0) {
        cvavg = 10.0;
    } else {
        double cvsum = 0.0;
        for (int k = -3; k <= 3; ++k) {
            const double frac = k / 3.0;
            const double sbk = sble + frac * sbref / std::max(cvle, 20.0);
            cvsum += std::fabs(Curvature(sbk, xBuffer, xBufferDeriv, yBuffer, yBufferDeriv, sB, nb)) * sbref;
        }
        cvavg = cvsum / 7.0;
    }

    const double cc = 6.0 * panelBunching;
    w5[1] = cvavg * teLeDensityRatio;
    w5[nb] = cvavg * teLeDensityRatio;

    const double smool = std::max(1.0 / std::max(cvavg, 20.0), 0.25 / (panelCount / 2));
    const double smoosq = (smool * sbref) * (smool * sbref);

    // Smoothing of the curvature: w1 sub-diagonal, w2 diagonal, w3 super-diagonal, w5 right side.
    w2[1] = 1.0;
    w3[1] = 0.0;
    w1[1] = 0.0;
    for (int i = 2; i <= nb - 1; ++i) {
        const double dsm = sB[i] - sB[i - 1];
        const double dsp = sB[i + 1] - sB[i];
        const double dso = 0.5 * (sB[i + 1] - sB[i - 1]);
        if (dsm == 0.0 || dsp == 0.0) {
            w1[i] = 0.0;
            w2[i] = 1.0;
            w3[i] = 0.0;
        } else {
            w1[i] = -smoosq / (dsm * dso);
            w2[i] = smoosq * (1.0 / dsp + 1.0 / dsm) / dso + 1.0;
            w3[i] = -smoosq / (dsp * dso);
        }
    }
    w1[nb] = 0.0;
    w2[nb] = 1.0;
    w3[nb] = 0.0;

    // The leading edge keeps its own curvature.
    for (int i = 2; i <= nb - 1; ++i) {
        if (sB[i] == sble || i == ible || i == ible + 1) {
            w1[i] = 0.0;
            w2[i] = 1.0;
            w3[i] = 0.0;
            w5[i] = cvle;
        } else if (sB[i - 1] < sble && sB[i] > sble) {
            if (i >= 3) {
                const double dsm = sB[i - 1] - sB[i - 2];
                const double dsp = sble - sB[i - 1];
                const double dso = 0.5 * (sble - sB[i - 2]);
                w1[i - 1] = -smoosq / (dsm * dso);
                w2[i - 1] = smoosq * (1.0 / dsp + 1.0 / dsm) / dso + 1.0;
                w3[i - 1] = 0.0;
                w5[i - 1] += smoosq * cvle / (dsp * dso);
            }
            {
                const double dsm = sB[i] - sble;
                const double dsp = sB[i + 1] - sB[i];
                const double dso = 0.5 * (sB[i + 1] - sble);
                w1[i] = 0.0;
                w2[i] = smoosq * (1.0 / dsp + 1.0 / dsm) / dso + 1.0;
                w3[i] = -smoosq / (dsp * dso);
                w5[i] += smoosq * cvle / (dsm * dso);
            }
            break;
        }
    }

    // Refined areas
    for (int i = 2; i <= nb - 1; ++i) {
        const double xoc = ((xB[i] - xble) * (xbte - xble) + (yB[i] - yble) * (ybte - yble)) / chbsq;
        const bool top = sB[i] < sble && xoc > xRefinedTop1 && xoc < xRefinedTop2;
        const bool bottom = sB[i] > sble && xoc > xRefinedBottom1 && xoc < xRefinedBottom2;
        if (top || bottom) {
            w1[i] = 0.0;
            w2[i] = 1.0;
            w3[i] = 0.0;
            w5[i] = cvle * refinedLeDensityRatio;
        }
    }

    if (ible == 0) {
        SolveTridiagonal(w2, w1, w3, w5, nb);
    } else {
        SolveTridiagonal(w2, w1, w3, w5, ible);
        SolveTridiagonal(w2 + ible, w1 + ible, w3 + ible, w5 + ible, nb - ible);
    }

    double cvmax = 0.0;
    for (int i = 1; i <= nb; ++i)
        cvmax = std::max(cvmax, std::fabs(w5[i]));
    if (cvmax > 0.0)
        for (int i = 1; i <= nb; ++i)
            w5[i] /= cvmax;
    SegmentedSpline(w5, w6, sB, nb);

    // Temporary nodes, three per final panel.
    const int nn = 3 * (n - 1) + 1;
    const double rtf = (0.667 - 1.0) * 3.0 + 1.0;
    double *snew = sNewNodes;
    int nn1 = 0;

    if (ible == 0) {
        const double dsavg = (sB[nb] - sB[1]) / (double(nn - 3) + 2.0 * rtf);
        snew[1] = sB[1];
        for (int i = 2; i <= nn - 1; ++i)
            snew[i] = sB[1] + dsavg * (double(i - 2) + rtf);
        snew[nn] = sB[nb];
    } else {
        const int nfrac1 = (n * ible) / nb;
        nn1 = 3 * (nfrac1 - 1) + 1;
        const int nn2 = nn - nn1 + 1;
        if (nn1 < 4 || nn2 < 4) {
            WriteLog(QString("PanGen: cannot panel %1 buffer points into %2 panels\n").arg(nb).arg(panelCount), true);
            nodeCount = 0;
            return false;
        }
        const double dsavg1 = (sble - sB[1]) / (double(nn1 - 2) + rtf);
        snew[1] = sB[1];
        for (int i = 2; i <= nn1; ++i)
            snew[i] = sB[1] + dsavg1 * (double(i - 2) + rtf);
        const double dsavg2 = (sB[nb] - sble) / (double(nn2 - 2) + rtf);
        for (int i = 2; i <= nn2 - 1; ++i)
            snew[i - 1 + nn1] = sble + dsavg2 * (double(i - 2) + rtf);
        snew[nn] = sB[nb];
    }

    // Newton iteration: (1 + cc * curvature) * spacing equal on both sides of every node.
    bool converged = false;
    for (int iter = 1; iter <= 20; ++iter) {
        // The temporary nodes stay in order: one interval search per node, walking forward.
        xfoilspline::IntervalCursor cursor(sB, nb, ordered);
        const auto curvatureAt = [&](double ss, double &cv, double &cvs) {
            const Span p = xfoilspline::span(ss, sB, cursor.find(ss));
            cv = xfoilspline::value(p, w5, w6);
            cvs = xfoilspline::deriv(p, w5, w6);
        };
        double cv1, cvs1, cv2, cvs2;
        curvatureAt(snew[1], cv1, cvs1);
        curvatureAt(snew[2], cv2, cvs2);

        double cavm = std::sqrt(cv1 * cv1 + cv2 * cv2);
        double cavmS1 = 0.0, cavmS2 = 0.0;
        if (cavm != 0.0) {
            cavmS1 = cvs1 * cv1 / cavm;
            cavmS2 = cvs2 * cv2 / cavm;
        }

        for (int i = 2; i <= nn - 1; ++i) {
            const double dsm = snew[i] - snew[i - 1];
            const double dsp = snew[i] - snew[i + 1];
            double cv3, cvs3;
            curvatureAt(snew[i + 1], cv3, cvs3);

            const double cavp = std::sqrt(cv3 * cv3 + cv2 * cv2);
            double cavpS2 = 0.0, cavpS3 = 0.0;
            if (cavp != 0.0) {
                cavpS2 = cvs2 * cv2 / cavp;
                cavpS3 = cvs3 * cv3 / cavp;
            }

            const double fm = cc * cavm + 1.0;
            const double fp = cc * cavp + 1.0;
            const double rez = dsp * fp + dsm * fm;

            w1[i] = -fm + cc * dsm * cavmS1;
            w2[i] = fp + fm + cc * (dsp * cavpS2 + dsm * cavmS2);
            w3[i] = -fp + cc * dsp * cavpS3;
            w4[i] = -rez;

            cv2 = cv3;
            cvs2 = cvs3;
            cavm = cavp;
            cavmS1 = cavpS2;
            cavmS2 = cavpS3;
        }

        w1[1] = 0.0;
        w2[1] = 1.0;
        w3[1] = 0.0;
        w4[1] = 0.0;
        w1[nn] = 0.0;
        w2[nn] = 1.0;
        w3[nn] = 0.0;
        w4[nn] = 0.0;

        // Trailing-edge panel ratio
        w1[2] = -1.0;
        w2[2] = 1.0 + rtf;
        w3[2] = -rtf;
        w4[2] = -((snew[2] - snew[1]) + rtf * (snew[2] - snew[3]));

        w3[nn - 1] = -1.0;
        w2[nn - 1] = 1.0 + rtf;
        w1[nn - 1] = -rtf;
        w4[nn - 1] = -((snew[nn - 1] - snew[nn]) + rtf * (snew[nn - 1] - snew[nn - 2]));

        if (ible != 0) {
            w1[nn1] = 0.0;
            w2[nn1] = 1.0;
            w3[nn1] = 0.0;
            w4[nn1] = sble - snew[nn1];
        }

        SolveTridiagonal(w2, w1, w3, w4, nn);

        double rlx = 1.0;
        double dmax = 0.0;
        for (int i = 1; i <= nn - 1; ++i) {
            const double ds = snew[i + 1] - snew[i];
            const double dds = w4[i + 1] - w4[i];
            const double dsrat = 1.0 + rlx * dds / ds;
            if (dsrat > 4.0)
                rlx = (4.0 - 1.0) * ds / dds;
            if (dsrat < 0.2)
                rlx = (0.2 - 1.0) * ds / dds;
            dmax = std::max(std::fabs(w4[i]), dmax);
        }
        relaxation = rlx;
        for (int i = 2; i <= nn - 1; ++i)
            snew[i] += rlx * w4[i];

        if (std::fabs(dmax) < 0.001) {
            converged = true;
            break;
        }
    }
    if (!converged)
        WriteLog("Paneling convergence failed.  Continuing anyway...\n", true);

    {
        xfoilspline::IntervalCursor cursor(sB, nb, ordered);
        for (int i = 1; i <= n; ++i) {
            const int ind = 3 * (i - 1) + 1;
            const Span p = xfoilspline::span(snew[ind], sB, cursor.find(snew[ind]));
            sNode[i] = snew[ind];
            xNode[i] = xfoilspline::value(p, xBuffer, xBufferDeriv);
            yNode[i] = xfoilspline::value(p, yBuffer, yBufferDeriv);
        }
    }

    // A node at every corner of the buffer.
    for (int ib = 1; ib <= nb - 1; ++ib) {
        if (sB[ib] != sB[ib + 1])
            continue;
        int i = 0;
        for (int k = 1; k <= n; ++k) {
            if (sNode[k] > sB[ib]) {
                i = k;
                break;
            }
        }
        if (i == 0)
            continue;
        if (n + 1 > MaxNodes) {
            WriteLog("Panel: Too many panels. Increase IQX", true);
            nodeCount = 0;
            return false;
        }
        for (int k = n; k >= i; --k) {
            xNode[k + 1] = xNode[k];
            yNode[k + 1] = yNode[k];
            sNode[k + 1] = sNode[k];
        }
        ++n;
        xNode[i] = xB[ib];
        yNode[i] = yB[ib];
        sNode[i] = sB[ib];

        if (i >= 3) {
            sNode[i - 1] = 0.5 * (sNode[i] + sNode[i - 2]);
            xNode[i - 1] = SplineEval(sNode[i - 1], xBuffer, xBufferDeriv, sB, nb);
            yNode[i - 1] = SplineEval(sNode[i - 1], yBuffer, yBufferDeriv, sB, nb);
        }
        if (i + 2 <= n) {
            sNode[i + 1] = 0.5 * (sNode[i] + sNode[i + 2]);
            xNode[i + 1] = SplineEval(sNode[i + 1], xBuffer, xBufferDeriv, sB, nb);
            yNode[i + 1] = SplineEval(sNode[i + 1], yBuffer, yBufferDeriv, sB, nb);
        }
    }
    nodeCount = n;

    fitNodes(*this, n);

    if (bufferFlap) {
        xHinge = xHingeBuffer;
        yHinge = yHingeBuffer;
        hingeSet = true;
    }

    TEGeometry();
    Normals(xNode, yNode, sNode, n, nxNode, nyNode);
    PanelAngles();

    // A contour that produced no usable numbers (NaN coordinates) cannot be analysed.
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(xNode[i]) || !std::isfinite(yNode[i])) {
            WriteLog("PanGen: the buffer contour gives no valid nodes\n", true);
            nodeCount = 0;
            return false;
        }
    }
    return true;
}
