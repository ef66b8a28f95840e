// Linear-vorticity stream-function panel method: influence coefficients, the factored panel
// system and its two unit solutions (alpha = 0 and 90 degrees).
#include "xfoil/XFoil.h"
#include "xfoil/SourcePanel.h"
#include "xfoil/VortexPanel.h"
#include "xfoil/PanelRows.h"
#include "xfoil/XFoilFastMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Computes the stream function and velocity that a closed panelled contour plus freestream induce
// at a point, with derivatives by nodal vorticity, source and geometry. UnitVorticity assembles
// one equation per node and a Kutta row, factors the matrix in place and solves it for two angles;
// InviscidSpeeds then blends those solutions for the current alpha. BuildSourceRows supplies the
// source side and needs a successful UnitVorticity first. PanelInfluence and FlowDirectionAt
// evaluate single points, sharing stored logarithms and angles per wake node. Panels run 1..n,
// panel n closing the trailing edge, and panelCache must match the nodes while panelCacheActive is
// set.
void XFoil::fieldPointLogs(double xi, double yi, FieldPointTerms *terms, bool known, double logR2[]) const
{
    const int n = nodeCount;
    if (known) {
        std::copy(terms->logR2 + 1, terms->logR2 + n + 1, logR2 + 1);
        return;
    }
    for (int j = 1; j <= n; ++j) {
        const double rx = xi - xNode[j];
        const double ry = yi - yNode[j];
        const double rs = rx * rx + ry * ry;
        logR2[j] = rs > 0.0 ? std::log(rs) : 0.0;
    }
    if (terms)
        std::copy(logR2 + 1, logR2 + n + 1, terms->logR2 + 1);
}

// Turns the field point into panel coordinates: x1 and x2 are its distances along the panel
// direction from the two ends, yy its distance across, so x1 - x2 equals the panel length. With
// known set, terms must be non-null and already hold this point's angles; otherwise the angles are
// computed, and stored when terms is given.
inline XFoil::PanelFieldTerms XFoil::panelFieldTerms(int io, int jo, int jp, double xi, double yi, double sx,
                                                     double sy, bool onSurface, const double logR2[],
                                                     FieldPointTerms *terms, bool known) const
{
    PanelFieldTerms f;
    f.rx1 = xi - xNode[jo];
    f.ry1 = yi - yNode[jo];
    f.rx2 = xi - xNode[jp];
    f.ry2 = yi - yNode[jp];
    f.x1 = sx * f.rx1 + sy * f.ry1;
    f.x2 = sx * f.rx2 + sy * f.ry2;
    f.yy = sx * f.ry1 - sy * f.rx1;
    f.rs1 = f.rx1 * f.rx1 + f.ry1 * f.ry1;
    f.rs2 = f.rx2 * f.rx2 + f.ry2 * f.ry2;
    // The sign flip and branch keep t1 and t2 continuous for a point behind the panel. With x1 =
    // 1, x2 = -1, yy = -1 the angles are 3pi/4 and 5pi/4, so t1 - t2 is -pi/2; a plain atan2 would
    // give 3pi/4 and -3pi/4, off by a full turn. On the surface sgn stays 1, so rounding noise in
    // yy cannot choose the side.
    f.sgn = onSurface ? 1.0 : (f.yy >= 0.0 ? 1.0 : -1.0);
    f.branch = (0.5 - 0.5 * f.sgn) * pi;
    f.g1 = f.t1 = f.g2 = f.t2 = 0.0;
    // At the panel's own end the logarithm is singular but is multiplied by a zero distance, so g
    // and t stay 0. The index test catches this for surface nodes, the distance test for a point
    // that merely coincides with a node.
    if (io != jo && f.rs1 > 0.0) {
        f.g1 = logR2[jo];
        if (known) {
            f.t1 = terms->t1[jo];
        } else {
            f.t1 = std::atan2(f.sgn * f.x1, f.sgn * f.yy) + f.branch;
            if (terms)
                terms->t1[jo] = f.t1;
        }
    }
    if (io != jp && f.rs2 > 0.0) {
        f.g2 = logR2[jp];
        if (known) {
            f.t2 = terms->t2[jo];
        } else {
            f.t2 = std::atan2(f.sgn * f.x2, f.sgn * f.yy) + f.branch;
            if (terms)
                terms->t2[jo] = f.t2;
        }
    }
    return f;
}

// Adds up the panels' contributions and leaves the coefficients in member arrays that the next
// call overwrites, so callers copy out what they need first. io is the node number of the field
// point: 1..n on the surface, above n in the wake, and 0 for a free point. Vorticity enters psi
// and psiN directly, while sources yield only the dPsiDSource and dQDSource coefficients.
void XFoil::PanelInfluence(int io, double xi, double yi, double nxi, double nyi, double &psi, double &psiN,
                           bool geometric, bool sources)
{
    const int n = nodeCount;
    const double qopi = quarterOverPi;
    const double hopi = halfOverPi;

    cosAlpha = std::cos(alpha);
    sinAlpha = std::sin(alpha);

    psi = 0.0;
    psiN = 0.0;
    // This exit comes before the arrays are cleared, so only psi and psiN are zero after it; the
    // coefficients keep their earlier contents.
    if (n < 2 || n > MaxNodes)
        return; // no analysis foil, or one the coefficient arrays cannot hold

    for (int j = 1; j <= n; ++j) {
        dPsiDGamma[j] = 0.0;
        dPsiDNormal[j] = 0.0;
        dQDGamma[j] = 0.0;
        dPsiDSource[j] = 0.0;
        dQDSource[j] = 0.0;
    }
    for (int k = 0; k < 5; ++k)
        dPsiDQDof[k] = 0.0;
    dPsiDQInf = 0.0;
    dPsiDAlpha = 0.0;
    psi = 0.0;
    psiN = 0.0;
    qTan0 = 0.0;
    qTan90 = 0.0;

    // The trailing-edge gap is split into a part across and a part along the stream direction,
    // which scale the closing panel's source and vortex strengths. A sharp edge has no gap length
    // to divide by, so the ratios are fixed at 1 and 0.
    const double scs = sharpTE ? 1.0 : teGapNormal / teGapLength;
    const double sds = sharpTE ? 0.0 : teGapStreamwise / teGapLength;

    // The shortest closing panel that still counts, as a fraction of the contour's arc length: an
    // arc length of 2 gives 0.00002.
    const double seps = (sNode[n] - sNode[1]) * 0.00001;
    const bool onSurface = io >= 1 && io <= n;

    // a wake node met before in this viscous start: its logarithms and angles are known
    FieldPointTerms *terms = nullptr;
    bool known = false, knownMid = false;
    if (wakePointTermsActive && wakePointTerms && io > n && io - n <= IWX) {
        terms = &wakePointTerms[io - n];
        // The match is exact and looks at the field point alone, not at the surface nodes, so
        // stored terms are good only while the surface stays unchanged. A wake node that has moved
        // at all is evaluated afresh.
        known = terms->valid && terms->x == xi && terms->y == yi;
        knownMid = known && terms->withSources;
        if (!known) {
            terms->valid = terms->withSources = false;
            terms->x = xi;
            terms->y = yi;
        }
    }
    // Two cases need filling: a new point needs its end terms, and a point first met without
    // sources still needs its midpoint terms. In the second case the end terms are kept and only
    // the midpoints are added.
    if (terms && (!known || (sources && !knownMid))) {
        fillWakePointTerms(*terms, xi, yi, !known, sources && !knownMid);
        terms->valid = true;
        terms->withSources = terms->withSources || sources;
        known = true;
        knownMid = terms->withSources;
    }
    const bool storeMid = terms && sources && !knownMid;

    // ln |r|^2 from the field point to each node, shared by the two panels meeting there.
    double logR2[IQX];
    fieldPointLogs(xi, yi, terms, known, logR2);

    for (int jo = 1; jo <= n; ++jo) {
        int jp = jo + 1;
        // The source strength on a panel also depends on the nodes either side of it. The stencil
        // collapses at the contour's ends: with n = 5, panel 1 has jm = 1 and panel 4 has jq = 5.
        // At jo = n neither index is used, because the closing panel leaves the loop first.
        const int jm = jo == 1 ? jo : jo - 1;
        const int jq = jo == n - 1 ? jp : jp + 1;
        if (!panelEndNode(jo, seps, jp))
            break; // TE panel of no length: freestream terms follow at once

        double dso, dsio, sx, sy;
        surfacePanelFrame(jo, jp, dso, dsio, sx, sy);
        // Coincident neighbouring nodes make a panel of no length, which induces nothing and would
        // put a zero in the divisor x1 - x2 below.
        if (dso == 0.0)
            continue;

        const PanelFieldTerms f = panelFieldTerms(io, jo, jp, xi, yi, sx, sy, onSurface, logR2, terms, known);
        const double rx1 = f.rx1, ry1 = f.ry1, rx2 = f.rx2, ry2 = f.ry2;
        const double x1 = f.x1, x2 = f.x2, yy = f.yy, rs1 = f.rs1, rs2 = f.rs2;
        const double sgn = f.sgn, branch = f.branch;
        const double g1 = f.g1, g2 = f.g2, t1 = f.t1, t2 = f.t2;

        // Derivatives of x1, x2 and yy as the field point moves along (nxi, nyi). Both ends see
        // the same motion, so x1 and x2 share one value; every normal derivative below is a
        // chain-rule sum over these three.
        const double x1i = sx * nxi + sy * nyi;
        const double x2i = x1i;
        const double yyi = sx * nyi - sy * nxi;

        // Sensitivities of the local coordinates to a displacement of the panel ends along their
        // normals. The turning of the panel direction changes yy in proportion to yy itself.
        double x1o = 0, x1p = 0, x2o = 0, x2p = 0, yyo = 0, yyp = 0;
        if (geometric) {
            const double nxo = nxNode[jo], nyo = nyNode[jo];
            const double nxp = nxNode[jp], nyp = nyNode[jp];
            // The terms scaled by dsio come from the panel turning as one end moves. The unscaled
            // bracket is the shift of the end itself, so it appears in x1 for node jo and in x2
            // for node jp. yy is measured from node jo, hence yyo has such a term and yyp has
            // none.
            x1o = -((rx1 - x1 * sx) * nxo + (ry1 - x1 * sy) * nyo) * dsio - (sx * nxo + sy * nyo);
            x1p = ((rx1 - x1 * sx) * nxp + (ry1 - x1 * sy) * nyp) * dsio;
            x2o = -((rx2 - x2 * sx) * nxo + (ry2 - x2 * sy) * nyo) * dsio;
            x2p = ((rx2 - x2 * sx) * nxp + (ry2 - x2 * sy) * nyp) * dsio - (sx * nxp + sy * nyp);
            yyo = (nyo * rx1 - nxo * ry1 + yy * (sx * nxo + sy * nyo)) * dsio - (sx * nyo - sy * nxo);
            yyp = -(nyp * rx1 - nxp * ry1 + yy * (sx * nxp + sy * nyp)) * dsio;
        }

        if (jo == n) {
            // Trailing-edge panel: uniform source and vortex strengths from the TE gap.
            const double apan = panelAngle[jo];
            const double psig = TEPanelSource(x1, x2, yy, g1, g2, t1, t2, apan);
            double pgam;
            VortexPanelSum(pgam, x1, x2, yy, g1, g2, t1, t2);

            // Both strengths follow from the jump in vorticity between the first and last nodes.
            // With surfaceVorticity 1 at node 1 and -1 at node n, dgam is 2; scs = 0.8 and sds =
            // 0.6 then give a source strength of 0.8 and a vortex strength of -0.6.
            const double dgam = surfaceVorticity[1] - surfaceVorticity[n];
            const double sigte = 0.5 * scs * dgam;
            const double gamte = -0.5 * sds * dgam;
            teSourceStrength = sigte;
            teVortexStrength = gamte;

            psi += hopi * (psig * sigte + pgam * gamte);

            AddTEPanelVorticity(dPsiDGamma, jo, jp, hopi, psig, pgam, scs, sds);

            // Partial derivatives of psig and pgam with respect to x1, x2 and yy, used for the
            // field point's motion here and for the motion of the panel ends further down.
            const double psigx1 = -(t1 - apan);
            const double psigx2 = t2 - apan;
            const double psigyy = 0.5 * (g1 - g2);
            const double pgamx1 = 0.5 * g1;
            const double pgamx2 = -0.5 * g2;
            const double pgamyy = t1 - t2;

            const double psigni = psigx1 * x1i + psigx2 * x2i + psigyy * yyi;
            const double pgamni = pgamx1 * x1i + pgamx2 * x2i + pgamyy * yyi;

            psiN += hopi * (psigni * sigte + pgamni * gamte);

            // The same normal derivative is formed for each unit solution, so a caller can later
            // blend qTan0 and qTan90 for a given alpha. They carry meaning only once vorticityUnit
            // has been solved; during UnitVorticity itself its columns are still zero and just the
            // freestream part remains.
            const double dgam0 = vorticityUnit[1][1] - vorticityUnit[n][1];
            const double dgam90 = vorticityUnit[1][2] - vorticityUnit[n][2];
            qTan0 += hopi * (psigni * 0.5 * scs * dgam0 - pgamni * 0.5 * sds * dgam0);
            qTan90 += hopi * (psigni * 0.5 * scs * dgam90 - pgamni * 0.5 * sds * dgam90);

            // The strengths depend on node 1 minus node n, and here jo is n and jp is 1, so the
            // two nodes receive equal and opposite amounts.
            dQDGamma[jo] -= hopi * (psigni * 0.5 * scs - pgamni * 0.5 * sds);
            dQDGamma[jp] += hopi * (psigni * 0.5 * scs - pgamni * 0.5 * sds);

            if (geometric) {
                dPsiDNormal[jo] += hopi * ((psigx1 * x1o + psigx2 * x2o + psigyy * yyo) * sigte +
                                           (pgamx1 * x1o + pgamx2 * x2o + pgamyy * yyo) * gamte);
                dPsiDNormal[jp] += hopi * ((psigx1 * x1p + psigx2 * x2p + psigyy * yyp) * sigte +
                                           (pgamx1 * x1p + pgamx2 * x2p + pgamyy * yyp) * gamte);
                // degrees of freedom of the mixed inverse: basis distributions of the segment
                for (int k = 0; k < 4; ++k)
                    dPsiDQDof[k + 1] += hopi * 0.5 * (segmentBasis[k][1] - segmentBasis[k][n]) *
                                        (psig * scs - pgam * sds);
            }
            break;
        }

        if (sources) {
            double dsim, dsip;
            // Both branches give the same numbers. These are inverse distances across two panels,
            // from jm to jp and from jo to jq, and they shrink to the panel's own length where the
            // stencil collapses.
            if (panelCacheActive) {
                dsim = panelCache[jo].invLengthM;
                dsip = panelCache[jo].invLengthP;
            } else {
                const double dsm = std::sqrt((xNode[jp] - xNode[jm]) * (xNode[jp] - xNode[jm]) +
                                             (yNode[jp] - yNode[jm]) * (yNode[jp] - yNode[jm]));
                const double dsp = std::sqrt((xNode[jq] - xNode[jo]) * (xNode[jq] - xNode[jo]) +
                                             (yNode[jq] - yNode[jo]) * (yNode[jq] - yNode[jo]));
                dsim = 1.0 / dsm;
                dsip = 1.0 / dsp;
            }
            const double apan = panelAngle[jo];

            double g0, t0;
            if (knownMid) {
                g0 = terms->g0[jo];
                t0 = terms->t0[jo];
            } else {
                SourcePanelMidpoint(x1, x2, yy, sgn, branch, g0, t0);
                if (storeMid) {
                    terms->g0[jo] = g0;
                    terms->t0[jo] = t0;
                }
            }
            AddSourcePanelInfluence(SourcePanelWithMidpoint(x1, x2, yy, rs1, rs2, g1, g2, t1, t2, g0, t0, apan,
                                                            x1i, x2i, yyi, dsim, dsio, dsip),
                                    jm, jo, jp, jq, qopi, dPsiDSource, dQDSource);
        }

        // vortex sheet of linearly varying strength
        {
            const double dxinv = 1.0 / (x1 - x2);
            double psis, psid;
            VortexPanelSum(psis, x1, x2, yy, g1, g2, t1, t2);
            VortexPanelDifference(psid, psis, x1, x2, rs1, rs2, g1, g2, dxinv);

            const double psx1 = 0.5 * g1;
            const double psx2 = -0.5 * g2;
            const double psyy = t1 - t2;
            // Quotient-rule derivatives of psid, whose divisor is x1 - x2. The closing -psid and
            // +psid come from differentiating that divisor, so these lines must change together
            // with VortexPanelDifference.
            const double pdx1 = ((x1 + x2) * psx1 + psis - x1 * g1 - psid) * dxinv;
            const double pdx2 = ((x1 + x2) * psx2 + psis + x2 * g2 + psid) * dxinv;
            const double pdyy = ((x1 + x2) * psyy - yy * (g1 - g2)) * dxinv;

            // A linear sheet is written as the sum and difference of its end values, so node jo
            // gets psis - psid and node jp gets psis + psid. With psis = 0.8, psid = 0.2 and end
            // values 1 and 2, 0.8 * 3 + 0.2 * 1 is 2.6, the same as 0.6 * 1 + 1.0 * 2.
            const double gsum = surfaceVorticity[jp] + surfaceVorticity[jo];
            const double gdif = surfaceVorticity[jp] - surfaceVorticity[jo];

            psi += qopi * (psis * gsum + psid * gdif);
            dPsiDGamma[jo] += qopi * (psis - psid);
            dPsiDGamma[jp] += qopi * (psis + psid);

            const double psni = psx1 * x1i + psx2 * x2i + psyy * yyi;
            const double pdni = pdx1 * x1i + pdx2 * x2i + pdyy * yyi;
            psiN += qopi * (gsum * psni + gdif * pdni);

            const double gsum0 = vorticityUnit[jp][1] + vorticityUnit[jo][1];
            const double gdif0 = vorticityUnit[jp][1] - vorticityUnit[jo][1];
            const double gsum90 = vorticityUnit[jp][2] + vorticityUnit[jo][2];
            const double gdif90 = vorticityUnit[jp][2] - vorticityUnit[jo][2];
            qTan0 += qopi * (gsum0 * psni + gdif0 * pdni);
            qTan90 += qopi * (gsum90 * psni + gdif90 * pdni);

            dQDGamma[jo] += qopi * (psni - pdni);
            dQDGamma[jp] += qopi * (psni + pdni);

            if (geometric) {
                // Moving a node shifts both panels that meet there, so dPsiDNormal builds up over
                // two passes of the loop, once with the node as jp and once as jo.
                dPsiDNormal[jo] += qopi * (gsum * (psx1 * x1o + psx2 * x2o + psyy * yyo) +
                                           gdif * (pdx1 * x1o + pdx2 * x2o + pdyy * yyo));
                dPsiDNormal[jp] += qopi * (gsum * (psx1 * x1p + psx2 * x2p + psyy * yyp) +
                                           gdif * (pdx1 * x1p + pdx2 * x2p + pdyy * yyp));
                for (int k = 0; k < 4; ++k)
                    dPsiDQDof[k + 1] +=
                        qopi * ((psis - psid) * segmentBasis[k][jo] + (psis + psid) * segmentBasis[k][jp]);
            }
        }
    }

    if (terms) {
        terms->valid = true;
        terms->withSources = terms->withSources || sources;
    }

    // freestream
    psi += qInf * (cosAlpha * yi - sinAlpha * xi);
    // The freestream is added once, after the loop, so it is present even when the closing panel
    // was too short and ended the loop early. qTan0 and qTan90 take its values at alpha 0 and 90
    // degrees: the factor on nyi is then qInf and the factor on nxi is -qInf.
    psiN += qInf * (cosAlpha * nyi - sinAlpha * nxi);
    qTan0 += qInf * nyi;
    qTan90 -= qInf * nxi;
    dPsiDQInf += cosAlpha * yi - sinAlpha * xi;
    dPsiDAlpha -= qInf * (sinAlpha * yi + cosAlpha * xi);
}

// Gives the gradient of the stream function at a point, from which the local flow direction
// follows. Unlike PanelInfluence it leaves the coefficient arrays, qTan0 and qTan90 untouched, but
// it does reset cosAlpha, sinAlpha and the trailing-edge strengths.
void XFoil::FlowDirectionAt(int io, double xi, double yi, double &psiX, double &psiY)
{
    // PanelInfluence's normal derivative for the normals (1,0) and (0,1) in one pass, summed in
    // the same order so that each component carries the same bits.
    const int n = nodeCount;
    const double qopi = quarterOverPi;
    const double hopi = halfOverPi;
    const double nxa = 1.0, nya = 0.0, nxb = 0.0, nyb = 1.0;

    cosAlpha = std::cos(alpha);
    sinAlpha = std::sin(alpha);

    psiX = 0.0;
    psiY = 0.0;
    if (n < 2 || n > MaxNodes)
        return;

    const double scs = sharpTE ? 1.0 : teGapNormal / teGapLength;
    const double sds = sharpTE ? 0.0 : teGapStreamwise / teGapLength;

    const double seps = (sNode[n] - sNode[1]) * 0.00001;
    const bool onSurface = io >= 1 && io <= n;

    FieldPointTerms *terms = nullptr;
    bool known = false;
    if (wakePointTermsActive && wakePointTerms && io > n && io - n <= IWX) {
        terms = &wakePointTerms[io - n];
        known = terms->valid && terms->x == xi && terms->y == yi;
        if (!known) {
            terms->valid = terms->withSources = false;
            terms->x = xi;
            terms->y = yi;
            // Only the end terms are filled, since no source influence is summed here. withSources
            // stays false, so a later PanelInfluence call for the same point with sources knows
            // that it must add the midpoints.
            fillWakePointTerms(*terms, xi, yi, true, false);
            terms->valid = known = true;
        }
    }

    double logR2[IQX];
    fieldPointLogs(xi, yi, terms, known, logR2);

    for (int jo = 1; jo <= n; ++jo) {
        int jp;
        if (!panelEndNode(jo, seps, jp))
            break;

        double dso, dsio, sx, sy;
        surfacePanelFrame(jo, jp, dso, dsio, sx, sy);
        if (dso == 0.0)
            continue;

        const PanelFieldTerms f = panelFieldTerms(io, jo, jp, xi, yi, sx, sy, onSurface, logR2, terms, known);
        const double x1 = f.x1, x2 = f.x2, yy = f.yy, rs1 = f.rs1, rs2 = f.rs2;
        const double g1 = f.g1, g2 = f.g2, t1 = f.t1, t2 = f.t2;

        // These reduce to x1a = sx, yya = -sy, x1b = sy and yyb = sx, but are spelled out as the
        // same operations PanelInfluence performs. x2 changes exactly as x1 does, which is why x1a
        // and x1b also multiply the x2 derivatives below.
        const double x1a = sx * nxa + sy * nya;
        const double yya = sx * nya - sy * nxa;
        const double x1b = sx * nxb + sy * nyb;
        const double yyb = sx * nyb - sy * nxb;

        if (jo == n) {
            const double apan = panelAngle[jo];
            const double dgam = surfaceVorticity[1] - surfaceVorticity[n];
            const double sigte = 0.5 * scs * dgam;
            const double gamte = -0.5 * sds * dgam;
            teSourceStrength = sigte;
            teVortexStrength = gamte;

            const double psigx1 = -(t1 - apan);
            const double psigx2 = t2 - apan;
            const double psigyy = 0.5 * (g1 - g2);
            const double pgamx1 = 0.5 * g1;
            const double pgamx2 = -0.5 * g2;
            const double pgamyy = t1 - t2;

            const double psigA = psigx1 * x1a + psigx2 * x1a + psigyy * yya;
            const double pgamA = pgamx1 * x1a + pgamx2 * x1a + pgamyy * yya;
            const double psigB = psigx1 * x1b + psigx2 * x1b + psigyy * yyb;
            const double pgamB = pgamx1 * x1b + pgamx2 * x1b + pgamyy * yyb;
            psiX += hopi * (psigA * sigte + pgamA * gamte);
            psiY += hopi * (psigB * sigte + pgamB * gamte);
            break;
        }

        // From here the arithmetic mirrors the linear vortex part of PanelInfluence term by term;
        // a change to one has to be made in the other or the two will disagree.
        const double dxinv = 1.0 / (x1 - x2);
        double psis, psid;
        VortexPanelSum(psis, x1, x2, yy, g1, g2, t1, t2);
        VortexPanelDifference(psid, psis, x1, x2, rs1, rs2, g1, g2, dxinv);

        const double psx1 = 0.5 * g1;
        const double psx2 = -0.5 * g2;
        const double psyy = t1 - t2;
        const double pdx1 = ((x1 + x2) * psx1 + psis - x1 * g1 - psid) * dxinv;
        const double pdx2 = ((x1 + x2) * psx2 + psis + x2 * g2 + psid) * dxinv;
        const double pdyy = ((x1 + x2) * psyy - yy * (g1 - g2)) * dxinv;

        const double gsum = surfaceVorticity[jp] + surfaceVorticity[jo];
        const double gdif = surfaceVorticity[jp] - surfaceVorticity[jo];

        const double psA = psx1 * x1a + psx2 * x1a + psyy * yya;
        const double pdA = pdx1 * x1a + pdx2 * x1a + pdyy * yya;
        const double psB = psx1 * x1b + psx2 * x1b + psyy * yyb;
        const double pdB = pdx1 * x1b + pdx2 * x1b + pdyy * yyb;
        psiX += qopi * (gsum * psA + gdif * pdA);
        psiY += qopi * (gsum * psB + gdif * pdB);
    }

    if (terms)
        terms->valid = true;

    psiX += qInf * (cosAlpha * nya - sinAlpha * nxa);
    psiY += qInf * (cosAlpha * nyb - sinAlpha * nxb);
}

// The node after jo on the contour; false for a closing panel too short to count.
bool XFoil::panelEndNode(int jo, double seps, int &jp) const
{
    jp = jo + 1;
    if (jo != nodeCount)
        return true;
    // Panel n runs from the last node back to node 1. Only this panel is tested for length; an
    // inner panel of no length is reported as present and left to the caller's own zero-length
    // test.
    jp = 1;
    const double dx = xNode[jo] - xNode[jp];
    const double dy = yNode[jo] - yNode[jp];
    return dx * dx + dy * dy >= seps * seps;
}

// Yields the panel's length, its inverse and its unit direction. For coincident nodes the inverse
// and the direction come out as zero rather than infinite, so callers must test dso before
// dividing. The cached values are a snapshot and follow the nodes only when measurePanels is run
// again.
void XFoil::surfacePanelFrame(int jo, int jp, double &dso, double &dsio, double &sx, double &sy) const
{
    if (panelCacheActive) {
        dso = panelCache[jo].length;
        dsio = panelCache[jo].invLength;
        sx = panelCache[jo].sx;
        sy = panelCache[jo].sy;
    } else {
        dso = std::sqrt((xNode[jo] - xNode[jp]) * (xNode[jo] - xNode[jp]) +
                        (yNode[jo] - yNode[jp]) * (yNode[jo] - yNode[jp]));
        dsio = dso != 0.0 ? 1.0 / dso : 0.0;
        sx = (xNode[jp] - xNode[jo]) * dsio;
        sy = (yNode[jp] - yNode[jo]) * dsio;
    }
}

// A wake node's terms are needed only by the viscous coupling (wake trajectory, wake speeds,
// source rows), never by the surface solution, so they come from the vector kernels: all
// logarithms and angles of the node in a few array calls rather than one libm call each.
// They are stored exactly where, and as, the influence loops would store them.
void XFoil::fillWakePointTerms(FieldPointTerms &t, double xi, double yi, bool ends, bool midpoints)
{
    const int n = nodeCount;
    if (n < 2 || n > MaxNodes || (!ends && !midpoints))
        return;
    const double seps = (sNode[n] - sNode[1]) * 0.00001;

    if (ends) {
        double rs[IQX];
        bool zero[IQX];
        for (int j = 1; j <= n; ++j) {
            const double rx = xi - xNode[j];
            const double ry = yi - yNode[j];
            const double r = rx * rx + ry * ry;
            // Written as a negated test so that a NaN distance also counts as zero. The
            // placeholder 1.0 keeps the array logarithm away from zero, and the entry is set to 0
            // afterwards, matching fieldPointLogs.
            zero[j] = !(r > 0.0);
            rs[j] = zero[j] ? 1.0 : r;
        }
        FastMath::logArray(rs + 1, t.logR2 + 1, n);
        for (int j = 1; j <= n; ++j)
            if (zero[j])
                t.logR2[j] = 0.0;
    }

    // atan2(sgn x, sgn yy) from the panel ends ([2k], [2k+1]) and from the midpoint ([k])
    double endY[2 * IQX], endX[2 * IQX], endA[2 * IQX];
    double midY[IQX], midX[IQX], midA[IQX], rsMid[IQX], logMid[IQX];
    double branch[IQX];
    bool use[IQX], mid[IQX];
    // Stays one short of n when the closing panel is too short, so that the array calls below
    // cover only entries that were written.
    int last = 0; // panels 1..last are measured
    for (int jo = 1; jo <= n; ++jo) {
        int jp;
        if (!panelEndNode(jo, seps, jp))
            break;
        last = jo;
        const int k = jo - 1;
        double dso, dsio, sx, sy;
        surfacePanelFrame(jo, jp, dso, dsio, sx, sy);
        use[jo] = dso != 0.0;
        // A skipped panel still occupies its slot in the packed arrays, so it gets harmless
        // arguments: atan2(0, 1) is 0, and the result is discarded through use[].
        double x1 = 0.0, x2 = 0.0, yy = 1.0, sgn = 1.0;
        if (use[jo]) {
            const double rx1 = xi - xNode[jo];
            const double ry1 = yi - yNode[jo];
            const double rx2 = xi - xNode[jp];
            const double ry2 = yi - yNode[jp];
            x1 = sx * rx1 + sy * ry1;
            x2 = sx * rx2 + sy * ry2;
            yy = sx * ry1 - sy * rx1;
            // Same side rule as panelFieldTerms for a point off the surface, which holds because
            // the callers pass wake nodes only.
            sgn = yy >= 0.0 ? 1.0 : -1.0;
        }
        branch[jo] = (0.5 - 0.5 * sgn) * pi;
        endY[2 * k] = sgn * x1;
        endY[2 * k + 1] = sgn * x2;
        endX[2 * k] = endX[2 * k + 1] = sgn * yy;
        const double x0 = 0.5 * (x1 + x2);
        const double rs0 = x0 * x0 + yy * yy;
        midY[k] = sgn * x0;
        midX[k] = sgn * yy;
        mid[jo] = rs0 > 0.0;
        rsMid[k] = mid[jo] ? rs0 : 1.0;
    }
    if (last == 0)
        return;
    if (ends)
        FastMath::atan2Array(endY, endX, endA, 2 * last);
    if (midpoints) {
        FastMath::atan2Array(midY, midX, midA, last);
        FastMath::logArray(rsMid, logMid, last);
    }
    for (int jo = 1; jo <= last; ++jo) {
        if (!use[jo])
            continue;
        const int k = jo - 1;
        if (ends) {
            // No check for a coincident node is needed here, since panelFieldTerms reads t1 and t2
            // only where the distance is positive.
            t.t1[jo] = endA[2 * k] + branch[jo];
            t.t2[jo] = endA[2 * k + 1] + branch[jo];
        }
        if (midpoints) {
            // PanelInfluence reads the midpoint terms without testing the distance, so a point
            // lying on the midpoint must have zeros stored.
            t.g0[jo] = mid[jo] ? logMid[k] : 0.0;
            t.t0[jo] = mid[jo] ? midA[k] + branch[jo] : 0.0;
        }
    }
}

namespace {

// Lengths and directions of panels 1..n of a closed contour, as the influence routine
// computes them. (Panel is the solver's private cache record.)
template <class Panel>
void measurePanels(Panel cache[], const double x[], const double y[], int n)
{
    for (int jo = 1; jo <= n; ++jo) {
        const int jp = jo == n ? 1 : jo + 1;
        // The neighbour indices collapse at the contour's ends as in the influence loops. On the
        // closing panel jq falls back to node 1, though its two neighbour lengths go unread there.
        const int jm = jo == 1 ? jo : jo - 1;
        const int jq = jo >= n - 1 ? jp : jp + 1;
        Panel &g = cache[jo];
        g.length = std::sqrt((x[jo] - x[jp]) * (x[jo] - x[jp]) +
                             (y[jo] - y[jp]) * (y[jo] - y[jp]));
        g.invLength = g.length != 0.0 ? 1.0 / g.length : 0.0;
        g.sx = (x[jp] - x[jo]) * g.invLength;
        g.sy = (y[jp] - y[jo]) * g.invLength;
        const double dsm = std::sqrt((x[jp] - x[jm]) * (x[jp] - x[jm]) +
                                     (y[jp] - y[jm]) * (y[jp] - y[jm]));
        const double dsp = std::sqrt((x[jq] - x[jo]) * (x[jq] - x[jo]) +
                                     (y[jq] - y[jo]) * (y[jq] - y[jo]));
        g.invLengthM = 1.0 / dsm;
        g.invLengthP = 1.0 / dsp;
    }
}

// A point on the bisector of a sharp trailing edge just ahead of it, and the bisector's
// direction: no flow through the corner is imposed there.
struct Bisector
{
    double x, y, cbis, sbis;
};

// Finds the evaluation point for the extra condition at a sharp edge. UnitVorticity and
// BuildSourceRows both take it from here, so that the vortex and source parts of that row refer to
// the same point.
Bisector teBisector(const XFoil &xf)
{
    const int n = xf.nodeCount;
    const double *xNode = xf.xNode, *yNode = xf.yNode;
    // The contour leaves the edge at node 1 and returns to it at node n, so the first tangent is
    // reversed to make both point towards the edge. The mean is the bisector only if both angles
    // lie on one branch, hence ag1 as the reference: 3.1 and -3.1 would average to 0 instead of
    // about pi.
    const double ag1 = std::atan2(-xf.yNodeDeriv[1], -xf.xNodeDeriv[1]);
    const double ag2 = XFoil::ContinuousAtan2(xf.yNodeDeriv[n], xf.xNodeDeriv[n], ag1);
    const double abis = 0.5 * (ag1 + ag2);
    const double cbis = std::cos(abis);
    const double sbis = std::sin(abis);

    const double ds1 = std::sqrt((xNode[1] - xNode[2]) * (xNode[1] - xNode[2]) +
                                 (yNode[1] - yNode[2]) * (yNode[1] - yNode[2]));
    const double ds2 = std::sqrt((xNode[n] - xNode[n - 1]) * (xNode[n] - xNode[n - 1]) +
                                 (yNode[n] - yNode[n - 1]) * (yNode[n] - yNode[n - 1]));
    const double dsmin = std::min(ds1, ds2);
    // The point sits a tenth of the shorter adjoining panel ahead of the edge: panels of 0.01 and
    // 0.02 place it 0.001 away. Scaling with the panels keeps it close to the corner without
    // landing on a node.
    return {xf.xTE - 0.1 * dsmin * cbis, xf.yTE - 0.1 * dsmin * sbis, cbis, sbis};
}

} // namespace

// Fills nodeLogR2 for every pair of nodes. surfaceInfluenceRow reads the table without any check,
// so it must be rebuilt before the rows whenever the nodes have moved.
void XFoil::buildNodeTables()
{
    const int n = nodeCount;
    for (int i = 1; i <= n; ++i) {
        nodeLogR2[i][i] = 0.0;
        for (int j = i + 1; j <= n; ++j) {
            // the same squared distance both ways round, so one log serves both rows
            const double rx = xNode[i] - xNode[j];
            const double ry = yNode[i] - yNode[j];
            const double rs = rx * rx + ry * ry;
            const double g = rs > 0.0 ? std::log(rs) : 0.0;
            nodeLogR2[i][j] = g;
            nodeLogR2[j][i] = g;
        }
    }
}

// One row of the panel system with its source columns for the field point at node i:
// dPsiDGamma and dPsiDSource exactly as PanelInfluence gives them for a surface node without
// geometric sensitivities, but without the normal-derivative terms that the rows do not use.
void XFoil::surfaceInfluenceRow(int i)
{
    const int n = nodeCount;
    const double qopi = quarterOverPi;
    const double hopi = halfOverPi;
    const double xi = xNode[i], yi = yNode[i];
    // Both this table and panelCache have to be current on entry; panelCache is read directly,
    // whatever panelCacheActive says.
    const double *logRow = nodeLogR2[i];
    for (int j = 1; j <= n; ++j) {
        dPsiDGamma[j] = 0.0;
        dPsiDSource[j] = 0.0;
    }
    teSourceStrength = 0.0;
    teVortexStrength = 0.0;

    const double seps = (sNode[n] - sNode[1]) * 0.00001;

    for (int jo = 1; jo <= n; ++jo) {
        int jp = jo + 1;
        const int jm = jo == 1 ? jo : jo - 1;
        const int jq = jo == n - 1 ? jp : jp + 1;
        if (!panelEndNode(jo, seps, jp))
            break;
        const PanelGeometry &pg = panelCache[jo];
        if (pg.length == 0.0)
            continue;
        const double sx = pg.sx, sy = pg.sy, dsio = pg.invLength;

        const double rx1 = xi - xNode[jo];
        const double ry1 = yi - yNode[jo];
        const double rx2 = xi - xNode[jp];
        const double ry2 = yi - yNode[jp];
        const double x1 = sx * rx1 + sy * ry1;
        const double x2 = sx * rx2 + sy * ry2;
        const double yy = sx * ry1 - sy * rx1;
        const double rs1 = rx1 * rx1 + ry1 * ry1;
        const double rs2 = rx2 * rx2 + ry2 * ry2;

        double g1 = 0.0, t1 = 0.0, g2 = 0.0, t2 = 0.0;
        if (i != jo && rs1 > 0.0) {
            g1 = logRow[jo];
            // The field point is a surface node, so the sign is 1 and the branch 0, and the plain
            // atan2 equals what panelFieldTerms would return.
            t1 = std::atan2(x1, yy);
        }
        if (i != jp && rs2 > 0.0) {
            g2 = logRow[jp];
            t2 = std::atan2(x2, yy);
        }

        if (jo == n) {
            const double apan = panelAngle[jo];
            const double psig = TEPanelSource(x1, x2, yy, g1, g2, t1, t2, apan);
            double pgam;
            VortexPanelSum(pgam, x1, x2, yy, g1, g2, t1, t2);
            const double scs = sharpTE ? 1.0 : teGapNormal / teGapLength;
            const double sds = sharpTE ? 0.0 : teGapStreamwise / teGapLength;
            AddTEPanelVorticity(dPsiDGamma, jo, jp, hopi, psig, pgam, scs, sds);
            break;
        }

        // source panel of quadratic strength, split at its midpoint
        {
            const double dsim = pg.invLengthM, dsip = pg.invLengthP;
            const double apan = panelAngle[jo];
            const double x0 = 0.5 * (x1 + x2);
            const double rs0 = x0 * x0 + yy * yy;
            double g0 = 0.0, t0 = 0.0;
            if (rs0 > 0.0) {
                g0 = std::log(rs0);
                t0 = std::atan2(x0, yy);
            }
            {
                // First half, from node jo to the midpoint. Its three weights add up to zero, so
                // equal values at all nodes induce nothing; only differences along the contour
                // act. With psum = 0.4, pdif = 0.1, dsim = 5 and dsio = 10 they are -1.5, -5 and
                // 6.5 before scaling by qopi. On panel 1 jm equals jo and both weights land on
                // that node.
                const double dxinv = 1.0 / (x1 - x0);
                const double psum = x0 * (t0 - apan) - x1 * (t1 - apan) + 0.5 * yy * (g1 - g0);
                const double pdif = ((x1 + x0) * psum + rs1 * (t1 - apan) - rs0 * (t0 - apan) + (x0 - x1) * yy) * dxinv;
                dPsiDSource[jm] += qopi * (pdif - psum) * dsim;
                dPsiDSource[jo] += -qopi * (psum + pdif) * dsio;
                dPsiDSource[jp] += qopi * (psum * (dsio + dsim) + pdif * (dsio - dsim));
            }
            {
                // Second half, from the midpoint to node jp, with the stencil moved on to jo, jp
                // and jq. Its weights add up to zero as well.
                const double dxinv = 1.0 / (x0 - x2);
                const double psum = x2 * (t2 - apan) - x0 * (t0 - apan) + 0.5 * yy * (g0 - g2);
                const double pdif = ((x0 + x2) * psum + rs0 * (t0 - apan) - rs2 * (t2 - apan) + (x2 - x0) * yy) * dxinv;
                dPsiDSource[jo] += -qopi * (psum * (dsip + dsio) + pdif * (dsip - dsio));
                dPsiDSource[jp] += qopi * (psum - pdif) * dsio;
                dPsiDSource[jq] += qopi * (psum + pdif) * dsip;
            }
        }

        // x1 - x2 is the panel length
        const double dxinv = 1.0 / (x1 - x2);
        double psis, psid;
        VortexPanelSum(psis, x1, x2, yy, g1, g2, t1, t2);
        VortexPanelDifference(psid, psis, x1, x2, rs1, rs2, g1, g2, dxinv);
        dPsiDGamma[jo] += qopi * (psis - psid);
        dPsiDGamma[jp] += qopi * (psis + psid);
    }
}

// Keeps the panel lengths and directions for every influence evaluation while the surface
// stays as it is (a viscous start evaluates thousands of wake points against it).
void XFoil::holdPanelCache(bool on)
{
    // This takes a snapshot, so it must be called again after the nodes move. Asking for it with
    // an unusable node count switches the cache off instead of leaving old lengths in force.
    if (on && nodeCount >= 2 && nodeCount <= MaxNodes) {
        measurePanels(panelCache, xNode, yNode, nodeCount);
        panelCacheActive = true;
    } else {
        panelCacheActive = false;
    }
}

// Fills in the source rows that an inviscid UnitVorticity skipped. It returns at once if they
// exist, and fails if there is no valid unit solution, since the rows must belong to the same
// panels as the factored matrix.
bool XFoil::BuildSourceRows()
{
    if (!unitVorticityValid)
        return false;
    if (sourceRowsBuilt)
        return true;
    const int n = nodeCount;
    if (n < 2 || n > MaxNodes)
        return false;

    // panel lengths and directions as UnitVorticity had them
    const bool cacheWasActive = panelCacheActive;
    measurePanels(panelCache, xNode, yNode, n);
    panelCacheActive = true;
    buildNodeTables();
    for (int i = 1; i <= n; ++i) {
        surfaceInfluenceRow(i);
        for (int j = 1; j <= n; ++j)
            sourceMatrix[i][j] = -dPsiDSource[j];
    }
    for (int j = 1; j <= n; ++j)
        sourceMatrix[n + 1][j] = 0.0;
    // Runs after the loop because it replaces row n, just as UnitVorticity replaces that row of
    // the vortex matrix. The source influence used is on the speed along the bisector, not on the
    // stream function.
    if (sharpTE) {
        // the same bisector point as the Kutta row of UnitVorticity
        const Bisector b = teBisector(*this);
        double psi, psiN;
        PanelInfluence(0, b.x, b.y, -b.sbis, b.cbis, psi, psiN, false, true);
        for (int j = 1; j <= n; ++j)
            sourceMatrix[n][j] = -dQDSource[j];
    }
    panelCacheActive = cacheWasActive;
    sourceRowsBuilt = true;
    // Anything derived from earlier rows is out of date now that they hold plain influence
    // coefficients.
    surfaceSourceInfluenceValid = false;
    return true;
}

// Solves for the nodal vorticities and the unknown surface stream function, n + 1 unknowns in all.
// Each row says that the stream function at a node equals one common constant, and the last row is
// the Kutta condition. Returns false for an unusable node count, a failed row build or a failed
// factorisation.
bool XFoil::UnitVorticity()
{
    const int n = nodeCount;
    if (n < 2 || n > MaxNodes)
        return false;

    WriteLog("   Calculating unit vorticity distributions ...\n", false);
    cosAlpha = std::cos(alpha);
    sinAlpha = std::sin(alpha);

    for (int i = 1; i <= n; ++i) {
        surfaceVorticity[i] = 0.0;
        vorticityUnit[i][1] = 0.0;
        vorticityUnit[i][2] = 0.0;
    }
    psi0 = 0.0;

    double rhs0[IQX + 1], rhs90[IQX + 1];
    double psi, psiN;

    // The panel lengths and directions serve every row: computed once, exactly as the
    // influence routine would compute them.
    const bool cacheWasActive = panelCacheActive;
    measurePanels(panelCache, xNode, yNode, n);
    panelCacheActive = true;

    // The source rows cost about as much again as the vortex rows and only the viscous coupling
    // reads them: inviscid set-ups leave them to BuildSourceRows, which their readers call, and
    // build the vortex rows alone from node-pair tables, several panels at a time.
    const bool sources = viscous;
    if (sources) {
        buildNodeTables();
        for (int i = 1; i <= n; ++i) {
            surfaceInfluenceRow(i);
            for (int j = 1; j <= n; ++j)
                vortexMatrix[i][j] = dPsiDGamma[j];
            for (int j = 1; j <= n; ++j)
                sourceMatrix[i][j] = -dPsiDSource[j];
        }
    } else {
        PanelRows::Contour contour;
        contour.x = xNode;
        contour.y = yNode;
        contour.n = n;
        contour.teAngle = panelAngle[n];
        contour.scs = sharpTE ? 1.0 : teGapNormal / teGapLength;
        contour.sds = sharpTE ? 0.0 : teGapStreamwise / teGapLength;
        contour.seps = (sNode[n] - sNode[1]) * 0.00001;
        contour.qopi = quarterOverPi;
        contour.hopi = halfOverPi;
        if (!PanelRows::build(contour, &vortexMatrix[0][0], IQX + 1)) {
            panelCacheActive = cacheWasActive;
            return false;
        }
        teSourceStrength = 0.0;
        teVortexStrength = 0.0;
    }
    for (int i = 1; i <= n; ++i) {
        // The last column carries the unknown constant, subtracted on the left. The freestream
        // stream function is qInf * y at alpha 0 and -qInf * x at 90 degrees, so moving it to the
        // right gives -qInf * y and +qInf * x.
        vortexMatrix[i][n + 1] = -1.0;
        rhs0[i] = -qInf * yNode[i];
        rhs90[i] = qInf * xNode[i];
    }

    // Kutta condition
    for (int j = 1; j <= n + 1; ++j)
        vortexMatrix[n + 1][j] = 0.0;
    // The vorticities at the first and last nodes must cancel, which makes the flow leave both
    // sides of the edge at equal speed.
    vortexMatrix[n + 1][1] = 1.0;
    vortexMatrix[n + 1][n] = 1.0;
    rhs0[n + 1] = 0.0;
    rhs90[n + 1] = 0.0;
    for (int j = 1; j <= n; ++j)
        sourceMatrix[n + 1][j] = 0.0;
    sourceRowsBuilt = sources;
    surfaceSourceInfluenceValid = false; // the rows are raw again

    if (sharpTE) {
        // No flow through the TE corner: zero speed along the bisector just ahead of the edge.
        const Bisector b = teBisector(*this);
        // At a sharp edge nodes 1 and n meet, so their two rows would state the same thing and
        // leave the matrix singular; this condition takes the place of row n. The normal passed is
        // the bisector turned by 90 degrees, which makes the normal derivative the speed along the
        // bisector.
        PanelInfluence(0, b.x, b.y, -b.sbis, b.cbis, psi, psiN, false, sources);
        for (int j = 1; j <= n; ++j)
            vortexMatrix[n][j] = dQDGamma[j];
        if (sources)
            for (int j = 1; j <= n; ++j)
                sourceMatrix[n][j] = -dQDSource[j];
        // A speed does not depend on the stream-function constant, so that unknown drops out of
        // this row.
        vortexMatrix[n][n + 1] = 0.0;
        rhs0[n] = -b.cbis;
        rhs90[n] = -b.sbis;
    }

    // Restored before the factorisation so that its failure exit also leaves the caller's setting
    // in place.
    panelCacheActive = cacheWasActive;

    // The factors overwrite vortexMatrix, so the raw coefficients are gone afterwards. Further
    // right-hand sides can be solved with the factors and vortexPivot without building the rows
    // again.
    if (!ludcmp(n + 1, vortexMatrix, vortexPivot))
        return false;
    vortexMatrixFactored = true;

    LUBackSubstitutionPair(n + 1, vortexMatrix, vortexPivot, rhs0, rhs90);
    // Entry n + 1 is the surface stream-function constant of each unit solution, not a vorticity.
    for (int i = 1; i <= n + 1; ++i) {
        vorticityUnit[i][1] = rhs0[i];
        vorticityUnit[i][2] = rhs90[i];
    }

    // With no flow inside the contour, the surface speed at a node equals its vorticity, so the
    // unit speeds are plain copies.
    for (int i = 1; i <= n; ++i) {
        qInviscidUnit[i][1] = vorticityUnit[i][1];
        qInviscidUnit[i][2] = vorticityUnit[i][2];
    }
    unitVorticityValid = true;
    return true;
}

bool XFoil::InviscidSpeeds()
{
    cosAlpha = std::cos(alpha);
    sinAlpha = std::sin(alpha);
    const int last = std::min(nodeCount + wakeCount, IZX - 1);
    for (int i = 1; i <= last; ++i) {
        qInviscid[i] = cosAlpha * qInviscidUnit[i][1] + sinAlpha * qInviscidUnit[i][2];
        qInviscidAlpha[i] = -sinAlpha * qInviscidUnit[i][1] + cosAlpha * qInviscidUnit[i][2];
    }
    return true;
}
