#include "analysis3d/PointCheck.h"

#include <QObject>

#include <cmath>

QString PointCheck::Fault(double CL, double ICd, std::initializer_list<double> others)
{
    bool finite = std::isfinite(CL) && std::isfinite(ICd);
    for (const double v : others) finite = finite && std::isfinite(v);
    if (!finite) return QObject::tr("undefined coefficients");
    // Round-off of the far-field sum grows with the square of the circulation.
    if (ICd < -(1.0e-9 + 1.0e-5 * CL * CL))
        return QObject::tr("negative induced drag %1").arg(ICd, 0, 'g', 4);
    if (std::fabs(CL) > MaxCoefficient || std::fabs(ICd) > MaxCoefficient)
        return QObject::tr("lift or drag coefficient out of reach");
    return QString();
}

QString PointCheck::RefusalLine(double alpha, const QString &fault)
{
    return QObject::tr("      The point at %1 is not sound (%2): not stored").arg(alpha, 7, 'f', 2).arg(fault) + "\n";
}
