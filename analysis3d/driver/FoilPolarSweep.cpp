/*
 * Turns NACA digits into a Foil and computes viscous polars for a foil, each through an XFoil
 * object local to the call. AddFoilPolars keeps one engine for all its Reynolds numbers and
 * reloads the foil for each. Within a sweep the engine carries its boundary layers from angle to
 * angle, so the flag resets decide which points start afresh.
 */
#include "analysis3d/driver/FoilPolarSweep.h"

#include "foil/Foil.h"
#include "foil/Polar.h"
#include "xfoil/XFoil.h"

#include <algorithm>

std::unique_ptr<Foil> MakeNacaFoil(const QString &digits, QString &error)
{
    bool ok = false;
    const int d = digits.toInt(&ok);
    // The length is taken from the text because leading zeros vanish in the number: "0012" gives d
    // = 12.
    if (!ok || (digits.size() != 4 && digits.size() != 5)) {
        error = QString("FOIL '%1': expected 4 or 5 NACA digits or a .dat file").arg(digits);
        return nullptr;
    }
    auto xf = std::make_unique<XFoil>();
    if (digits.size() == 4)
        xf->NACA4(d, 100);
    else if (!xf->NACA5(d, 100)) {
        error = QString("FOIL '%1': not a known 5-digit series").arg(digits);
        return nullptr;
    }
    auto foil = std::make_unique<Foil>();
    foil->name = "NACA " + digits;
    foil->n = foil->nb = std::min(xf->bufferCount, Foil::MaxPoints);
    // The engine's buffers count from 1, the foil's arrays from 0.
    for (int i = 0; i < foil->n; ++i) {
        foil->x[i] = foil->xb[i] = xf->xBuffer[i + 1];
        foil->y[i] = foil->yb[i] = xf->yBuffer[i + 1];
    }
    if (!foil->InitGeometry()) {
        error = QString("FOIL '%1': the contour cannot be used").arg(digits);
        return nullptr;
    }
    return foil;
}

// Each sweep runs up from 0° and down from 0°, every point starting from the boundary layers of
// the one before.
bool AddFoilPolars(Foil &foil, double reMin, double reMax, QList<Polar *> &polars,
                   std::vector<std::unique_ptr<Polar>> &owned, QString &error)
{
    auto xf = std::make_unique<XFoil>();
    std::vector<double> res;
    // reMin must be above zero, or the product never grows. For 100000 to 200000 this gives about
    // 66667, 100000, 150000, 225000 and 337500.
    for (double re = reMin / 1.5; re < reMax * 1.5 * 1.5; re *= 1.5) res.push_back(re);
    for (const double re : res) {
        xf->reRef = re;
        xf->machRef = 0.0;
        xf->reType = xf->machType = 1;
        xf->nCrit = 9.0;
        if (!xf->LoadFoil(&foil) || !xf->PanGen()) {
            error = QString("the foil engine cannot panel '%1'").arg(foil.name);
            return false;
        }
        xf->viscous = true;
        auto polar = std::make_unique<Polar>();
        polar->foilName = foil.name;
        polar->reynolds = re;
        polar->polarType = Polar::FixedSpeed;
        polar->nCrit = 9.0;
        for (const double direction : {1.0, -1.0}) {
            xf->blInitialized = xf->stationsMapped = false;
            // The downward pass begins at -0.5, so 0° is not entered twice.
            for (double a = direction > 0 ? 0.0 : -0.5; a <= 15.0 + 1e-9 && a >= -10.0 - 1e-9; a += 0.5 * direction) {
                xf->alpha = a * xf->degToRad;
                xf->alphaSpecified = true;
                xf->qInf = 1.0;
                if (!xf->Specal()) {
                    xf->blInitialized = xf->stationsMapped = false;
                    continue;
                }
                xf->wakeComputed = false;
                xf->viscousConverged = false;
                const bool started = xf->StartViscousSolution();
                for (int it = 0; started && it < 100 && !xf->viscousConverged; ++it)
                    if (!xf->ViscousIteration()) break;
                // Only converged points enter the polar; after a failure the next angle must not
                // start from the spoilt boundary layers.
                if (xf->viscousConverged)
                    polar->AddXFoilResult(*xf);
                else
                    xf->blInitialized = xf->stationsMapped = false;
            }
        }
        if (!polar->alpha.isEmpty()) {
            // The raw pointer stays valid after the move, for as long as owned keeps the polar.
            polars.append(polar.get());
            owned.push_back(std::move(polar));
        }
    }
    return true;
}
