// Boundary-layer distributions for the plots and exports of the analysis module.

#include "xfoil/XFoil.h"

#include <algorithm>
#include <cmath>

// Converts the solver's station arrays into distributions indexed [station][side], filled from
// station 2 onward. One routine gives x positions and the last station index of each side; the
// other two take such limits and rebuild the compressible edge speed from blUe themselves, so they
// need no march to be in progress and change no solver state.
void XFoil::GetBLStationX(double x[][3], int &n1, int &n2) const
{
    for (int is = 1; is <= 2; ++is)
        for (int ibl = 2; ibl <= blStationCount[is]; ++ibl)
            x[ibl][is] = xNode[blStationPanel[ibl][is]];

    // side 1 is extended by the wake of side 2
    const int te1 = blTEStation[1], te2 = blTEStation[2];
    const int nw = std::max(0, blStationCount[2] - te2);
    // The bound keeps the copy inside slot 301: with te1 = 290 and nw = 20 it ends at iw = 11, and
    // n1 is cut to 301 to match.
    for (int iw = 1; iw <= nw && te1 + iw <= BLStationSlots - 1; ++iw)
        x[te1 + iw][1] = x[te2 + iw][2];
    n1 = std::min(te1 + nw, BLStationSlots - 1);
    n2 = blStationCount[2];
}

void XFoil::GetHk(double hk[][3], int n1, int n2) const
{
    const double m2 = machCurrent * machCurrent;
    const double hstinv = gammaMinus1 * (machCurrent / qInf) * (machCurrent / qInf)
                          / (1.0 + 0.5 * gammaMinus1 * m2);
    const double tk = karmanTsien;
    const int count[3] = {0, std::min(n1, BLStationSlots - 1), std::min(n2, BLStationSlots - 1)};
    for (int is = 1; is <= 2; ++is) {
        for (int ibl = 2; ibl < count[is]; ++ibl) {
            const double ue = blUe[ibl][is];
            const double uec = ue * (1.0 - tk) / (1.0 - tk * (ue / qInf) * (ue / qInf));
            const double herat = 1.0 - 0.5 * uec * uec * hstinv;
            // Local Mach number squared from the energy equation. For ue = qInf the correction
            // leaves uec = qInf, and msq becomes machCurrent squared.
            const double msq = uec * uec * hstinv / (gammaMinus1 * herat);
            double h, h_h, h_m;
            KinematicShapeParameter(blDstar[ibl][is] / blTheta[ibl][is], msq, h, h_h, h_m);
            hk[ibl][is] = h;
        }
    }
}

void XFoil::GetRTheta(double rt[][3], int n1, int n2) const
{
    const double m2 = machCurrent * machCurrent;
    const double hstinv = gammaMinus1 * (machCurrent / qInf) * (machCurrent / qInf)
                          / (1.0 + 0.5 * gammaMinus1 * m2);
    const double tk = karmanTsien;
    const int count[3] = {0, std::min(n1, BLStationSlots - 1), std::min(n2, BLStationSlots - 1)};
    for (int is = 1; is <= 2; ++is) {
        for (int ibl = 2; ibl < count[is]; ++ibl) {
            const double ue = blUe[ibl][is];
            const double uec = ue * (1.0 - tk) / (1.0 - tk * (ue / qInf) * (ue / qInf));
            // Static temperature relative to the free stream; density follows isentropically and
            // viscosity by Sutherland's law. At uec = qInf all three ratios are 1, so the result
            // is reCurrent * qInf * theta.
            const double herat = (1.0 - 0.5 * hstinv * uec * uec) / (1.0 - 0.5 * hstinv * qInf * qInf);
            const double rhrat = std::pow(herat, 1.0 / gammaMinus1);
            const double mu = std::sqrt(herat * herat * herat) * (1.0 + 0.35) / (herat + 0.35);
            rt[ibl][is] = rhrat * reCurrent * uec * blTheta[ibl][is] / mu;
        }
    }
}
