#pragma once
// The inertia a mass m adds at the offset d from the reference point, with the product of inertia
// taken as Ixz = -sum m dx dz throughout the wing, body and plane masses.

#include "core/Vector3d.h"

inline void AddPointInertia(double m, const Vector3d &d, double &Ixx, double &Iyy, double &Izz, double &Ixz)
{
    Ixx += m * (d.y * d.y + d.z * d.z);
    Iyy += m * (d.x * d.x + d.z * d.z);
    Izz += m * (d.x * d.x + d.y * d.y);
    Ixz -= m * d.x * d.z;
}
