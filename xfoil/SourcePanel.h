#pragma once
// Influence of one source panel of quadratically varying strength, split at its midpoint, on a
// field point: the stream function and its normal derivative per unit source at the panel's four
// neighbouring nodes. Shared by the surface and the wake influence rows.

#include <cmath>

struct SourcePanelPoint
{
    // panel-frame coordinates of the field point from nodes jo (1), jp (2) and the midpoint (0)
    double x0, x1, x2, yy;
    double rs0, rs1, rs2; // squared distances
    double g0, g1, g2;    // their logarithms
    double t0, t1, t2;    // angles
    double apan;          // panel angle
    double x0i, x1i, x2i, yyi; // sensitivities to the field point's normal direction
    double dsim, dsio, dsip;   // inverse lengths of the neighbouring panels and of this one
};

inline void AddSourcePanelInfluence(const SourcePanelPoint &p, int jm, int jo, int jp, int jq,
                                    double qopi, double dPsiDSource[], double dQDSource[])
{
    const double x0 = p.x0, x1 = p.x1, x2 = p.x2, yy = p.yy;
    const double rs0 = p.rs0, rs1 = p.rs1, rs2 = p.rs2;
    const double g0 = p.g0, g1 = p.g1, g2 = p.g2;
    const double t0 = p.t0, t1 = p.t1, t2 = p.t2, apan = p.apan;
    const double x0i = p.x0i, x1i = p.x1i, x2i = p.x2i, yyi = p.yyi;
    const double dsim = p.dsim, dsio = p.dsio, dsip = p.dsip;

    // first half: node jo to the midpoint
    {
        const double dxinv = 1.0 / (x1 - x0);
        const double psum = x0 * (t0 - apan) - x1 * (t1 - apan) + 0.5 * yy * (g1 - g0);
        const double pdif =
            ((x1 + x0) * psum + rs1 * (t1 - apan) - rs0 * (t0 - apan) + (x0 - x1) * yy) * dxinv;
        const double psx1 = -(t1 - apan);
        const double psx0 = t0 - apan;
        const double psyy = 0.5 * (g1 - g0);
        const double pdx1 = ((x1 + x0) * psx1 + psum + 2.0 * x1 * (t1 - apan) - pdif) * dxinv;
        const double pdx0 = ((x1 + x0) * psx0 + psum - 2.0 * x0 * (t0 - apan) + pdif) * dxinv;
        const double pdyy = ((x1 + x0) * psyy + 2.0 * (x0 - x1 + yy * (t1 - t0))) * dxinv;

        dPsiDSource[jm] += qopi * (pdif - psum) * dsim;
        dPsiDSource[jo] += -qopi * (psum + pdif) * dsio;
        dPsiDSource[jp] += qopi * (psum * (dsio + dsim) + pdif * (dsio - dsim));

        const double psni = psx1 * x1i + psx0 * x0i + psyy * yyi;
        const double pdni = pdx1 * x1i + pdx0 * x0i + pdyy * yyi;
        dQDSource[jm] += qopi * (pdni - psni) * dsim;
        dQDSource[jo] += -qopi * (psni + pdni) * dsio;
        dQDSource[jp] += qopi * (psni * (dsio + dsim) + pdni * (dsio - dsim));
    }
    // second half: midpoint to node jp
    {
        const double dxinv = 1.0 / (x0 - x2);
        const double psum = x2 * (t2 - apan) - x0 * (t0 - apan) + 0.5 * yy * (g0 - g2);
        const double pdif =
            ((x0 + x2) * psum + rs0 * (t0 - apan) - rs2 * (t2 - apan) + (x2 - x0) * yy) * dxinv;
        const double psx0 = -(t0 - apan);
        const double psx2 = t2 - apan;
        const double psyy = 0.5 * (g0 - g2);
        const double pdx0 = ((x0 + x2) * psx0 + psum + 2.0 * x0 * (t0 - apan) - pdif) * dxinv;
        const double pdx2 = ((x0 + x2) * psx2 + psum - 2.0 * x2 * (t2 - apan) + pdif) * dxinv;
        const double pdyy = ((x0 + x2) * psyy + 2.0 * (x2 - x0 + yy * (t0 - t2))) * dxinv;

        dPsiDSource[jo] += -qopi * (psum * (dsip + dsio) + pdif * (dsip - dsio));
        dPsiDSource[jp] += qopi * (psum - pdif) * dsio;
        dPsiDSource[jq] += qopi * (psum + pdif) * dsip;

        const double psni = psx0 * x0i + psx2 * x2i + psyy * yyi;
        const double pdni = pdx0 * x0i + pdx2 * x2i + pdyy * yyi;
        dQDSource[jo] += -qopi * (psni * (dsip + dsio) + pdni * (dsip - dsio));
        dQDSource[jp] += qopi * (psni - pdni) * dsio;
        dQDSource[jq] += qopi * (psni + pdni) * dsip;
    }
}

// ln r^2 and the angle of the point from the panel's midpoint, the angle on the branch
// (sgn, branch) of the end angles; both zero at the midpoint itself.
inline void SourcePanelMidpoint(double x1, double x2, double yy, double sgn, double branch, double &g0, double &t0)
{
    const double x0 = 0.5 * (x1 + x2);
    const double rs0 = x0 * x0 + yy * yy;
    g0 = 0.0;
    t0 = 0.0;
    if (rs0 > 0.0) {
        g0 = std::log(rs0);
        t0 = std::atan2(sgn * x0, sgn * yy) + branch;
    }
}

// The point as seen from the ends of a panel, completed with the panel's midpoint terms g0, t0.
inline SourcePanelPoint SourcePanelWithMidpoint(double x1, double x2, double yy, double rs1, double rs2, double g1,
                                                double g2, double t1, double t2, double g0, double t0, double apan,
                                                double x1i, double x2i, double yyi, double dsim, double dsio,
                                                double dsip)
{
    const double x0 = 0.5 * (x1 + x2);
    const double rs0 = x0 * x0 + yy * yy;
    const double x0i = 0.5 * (x1i + x2i);
    return {x0, x1, x2, yy, rs0, rs1, rs2, g0, g1, g2, t0, t1, t2, apan, x0i, x1i, x2i, yyi, dsim, dsio, dsip};
}

// The same with the midpoint terms computed here.
inline SourcePanelPoint SourcePanelFromEnds(double x1, double x2, double yy, double rs1, double rs2, double g1,
                                            double g2, double t1, double t2, double sgn, double branch,
                                            double apan, double x1i, double x2i, double yyi, double dsim,
                                            double dsio, double dsip)
{
    double g0, t0;
    SourcePanelMidpoint(x1, x2, yy, sgn, branch, g0, t0);
    return SourcePanelWithMidpoint(x1, x2, yy, rs1, rs2, g1, g2, t1, t2, g0, t0, apan, x1i, x2i, yyi, dsim, dsio,
                                   dsip);
}
