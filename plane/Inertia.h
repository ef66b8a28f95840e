#pragma once
// Mass sums shared by wings, bodies and planes. The product of inertia is Ixz = -sum m dx dz
// throughout.

#include "core/Vector3d.h"

#include <QList>

#include <algorithm>

// The inertia a mass m adds at the offset d from the reference point.
inline void AddPointInertia(double m, const Vector3d &d, double &Ixx, double &Iyy, double &Izz, double &Ixz)
{
    Ixx += m * (d.y * d.y + d.z * d.z);
    Iyy += m * (d.x * d.x + d.z * d.z);
    Izz += m * (d.x * d.x + d.y * d.y);
    Ixz -= m * d.x * d.z;
}

// The totals of a volume mass M centred at G, with its own inertia about G, and point masses:
// total mass, centre of gravity (the origin when there is no mass) and inertia about it.
inline void CombinePointMasses(double M, const Vector3d &G, double Ixx, double Iyy, double Izz, double Ixz,
                               const QList<double> &masses, const QList<Vector3d> &positions, double &total,
                               Vector3d &cog, double &cIxx, double &cIyy, double &cIzz, double &cIxz)
{
    const qsizetype n = std::min(masses.size(), positions.size());
    total = M;
    cog = G * M;
    for (qsizetype k = 0; k < n; ++k) {
        total += masses[k];
        cog += positions[k] * masses[k];
    }
    cog = total > 0.0 ? cog / total : Vector3d();
    cIxx = Ixx;
    cIyy = Iyy;
    cIzz = Izz;
    cIxz = Ixz;
    AddPointInertia(M, G - cog, cIxx, cIyy, cIzz, cIxz);
    for (qsizetype k = 0; k < n; ++k) AddPointInertia(masses[k], positions[k] - cog, cIxx, cIyy, cIzz, cIxz);
}
