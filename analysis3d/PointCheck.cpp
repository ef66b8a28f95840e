#include "analysis3d/PointCheck.h"

#include <QObject>

#include <cmath>

QString PointCheck::Fault(double CL, double ICd, std::initializer_list<double> others, double refArea, double span)
{
    bool finite = std::isfinite(CL) && std::isfinite(ICd);
    for (const double v : others) finite = finite && std::isfinite(v);
    if (!finite) return QObject::tr("undefined coefficients");
    // What a converged sum or iteration leaves near zero lift, and its round-off, which grows
    // with the square of the circulation.
    if (ICd < -(1.0e-6 + 1.0e-5 * CL * CL))
        return QObject::tr("negative induced drag %1").arg(ICd, 0, 'g', 4);
    if (std::fabs(CL) > MaxLiftCoefficient || std::fabs(ICd) > MaxCoefficient)
        return QObject::tr("lift or drag coefficient out of reach");
    if (refArea > 0.0 && span > 0.0) {
        // Lift L and drag D over the dynamic pressure: D >= L^2 / (pi e b^2).
        const double lift = CL * refArea, least = lift * lift / (3.14159265358979 * MaxSpanEfficiency * span * span);
        // The same round-off as for negative drag: near zero lift the bound is zero too.
        if (ICd < least / refArea - (1.0e-6 + 1.0e-5 * CL * CL))
            return QObject::tr("induced drag %1 below the least of any loading over the span").arg(ICd, 0, 'g', 4);
    }
    return QString();
}

QString PointCheck::RefusalLine(double alpha, const QString &fault)
{
    return QObject::tr("      The point at %1 is not sound (%2): not stored").arg(alpha, 7, 'f', 2).arg(fault) + "\n";
}
