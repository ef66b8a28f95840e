#pragma once
// Exact potential flow about a Karman-Trefftz foil, from the conformal map of a circle:
//   (z - k) / (z + k) = ((zeta - 1) / (zeta + 1))^k,   k = 2 - tau / pi,
// with the circle through zeta = 1 (the trailing edge) centred at mu. The map tends to the
// identity far away, so the freestream speed and direction are the same in both planes.
// Coordinates are scaled by 1/c (c = the foil's x extent) and shifted so the leading edge is at x = 0.

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace kt {

using cplx = std::complex<double>;

struct Foil
{
    double muX = -0.1, muY = 0.0, tauDeg = 10.0;

    double k() const { return 2.0 - tauDeg * M_PI / 180.0 / M_PI; }
    cplx mu() const { return {muX, muY}; }
    double radius() const { return std::abs(cplx(1.0, 0.0) - mu()); }
    double thetaTE() const { return std::arg(cplx(1.0, 0.0) - mu()); }

    cplx mapRaw(cplx zeta) const
    {
        const cplx b = std::pow((zeta - 1.0) / (zeta + 1.0), k());
        return k() * (1.0 + b) / (1.0 - b);
    }
    cplx dmapRaw(cplx zeta) const
    {
        const cplx a = (zeta - 1.0) / (zeta + 1.0);
        const cplx b = std::pow(a, k());
        const cplx dbdz = k() * b / a * 2.0 / ((zeta + 1.0) * (zeta + 1.0));
        return k() * 2.0 / ((1.0 - b) * (1.0 - b)) * dbdz;
    }
    cplx onCircle(double theta) const { return mu() + radius() * std::exp(cplx(0.0, theta)); }

    // scale and shift: LE at x = 0 and unit x extent
    double xMin = 0.0, xMax = 1.0;
    void computeExtent()
    {
        xMin = 1e9;
        xMax = -1e9;
        for (int i = 0; i <= 20000; ++i) {
            const double th = thetaTE() + 2.0 * M_PI * i / 20000.0;
            const double x = mapRaw(onCircle(th)).real();
            if (!std::isfinite(x))
                continue;
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
        }
        xMax = std::max(xMax, k()); // the trailing edge itself
    }
    double scale() const { return 1.0 / (xMax - xMin); }
    cplx point(double theta) const
    {
        if (std::abs(std::remainder(theta - thetaTE(), 2.0 * M_PI)) < 1e-12)
            return {(k() - xMin) * scale(), 0.0};
        const cplx z = mapRaw(onCircle(theta));
        return {(z.real() - xMin) * scale(), z.imag() * scale()};
    }

    // Circulation for the Kutta condition at zeta = 1; lift per unit span is rho V Gamma.
    double gamma(double alphaRad) const { return 4.0 * M_PI * radius() * std::sin(alphaRad - thetaTE()); }
    double cl(double alphaRad) const { return 2.0 * gamma(alphaRad) * scale(); }

    double cp(double theta, double alphaRad) const
    {
        const cplx zc = onCircle(theta) - mu();
        const cplx ea = std::exp(cplx(0.0, alphaRad));
        const cplx dw = std::conj(ea) - radius() * radius() * ea / (zc * zc) +
                        cplx(0.0, gamma(alphaRad) / (2.0 * M_PI)) / zc;
        const double q = std::abs(dw) / std::abs(dmapRaw(onCircle(theta)));
        return 1.0 - q * q;
    }

    // Contour from the trailing edge over the upper side to the leading edge and back,
    // first and last points both at the trailing edge.
    std::vector<cplx> contour(int count) const
    {
        std::vector<cplx> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back(point(thetaTE() + 2.0 * M_PI * i / (count - 1)));
        return pts;
    }
};

// Exact Cp at the contour point nearest to (x, y), from a fine table.
struct CpTable
{
    std::vector<double> x, y, cp, theta;
    CpTable(const Foil &f, double alphaRad, int samples = 40000)
    {
        for (int i = 1; i < samples; ++i) {
            const double th = f.thetaTE() + 2.0 * M_PI * i / samples;
            const cplx p = f.point(th);
            x.push_back(p.real());
            y.push_back(p.imag());
            cp.push_back(f.cp(th, alphaRad));
            theta.push_back(th);
        }
    }
    double at(double px, double py) const
    {
        size_t best = 0;
        double dbest = 1e30;
        for (size_t i = 0; i < x.size(); ++i) {
            const double d = (x[i] - px) * (x[i] - px) + (y[i] - py) * (y[i] - py);
            if (d < dbest) {
                dbest = d;
                best = i;
            }
        }
        return cp[best];
    }
};

} // namespace kt
