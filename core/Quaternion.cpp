/*
 * Quaternion arithmetic and the rotation of vectors. Each changing operation ends in updateCache,
 * directly or through Set, because Rotate reads only the cached products; a component assigned
 * directly has no effect on Rotate until Set runs.
 */
#include "core/Quaternion.h"

#include "core/Vector3d.h"

#include <cmath>

Quaternion::Quaternion(double a0, double x, double y, double z) : a(a0), qx(x), qy(y), qz(z)
{
    updateCache();
}

void Quaternion::Set(double a0, double x, double y, double z)
{
    a = a0;
    qx = x;
    qy = y;
    qz = z;
    updateCache();
}

void Quaternion::Set(const Quaternion &q)
{
    Set(q.a, q.qx, q.qy, q.qz);
}

Quaternion Quaternion::operator*(const Quaternion &q) const
{
    return Quaternion(a * q.a - qx * q.qx - qy * q.qy - qz * q.qz,
                      a * q.qx + q.a * qx + qy * q.qz - qz * q.qy,
                      a * q.qy + q.a * qy + qz * q.qx - qx * q.qz,
                      a * q.qz + q.a * qz + qx * q.qy - qy * q.qx);
}

void Quaternion::Multiply(const Quaternion &q)
{
    // The product is a finished temporary before Set writes a component, so q may be this very
    // object.
    Set(*this * q);
}

Quaternion &Quaternion::Conjugate()
{
    Set(a, -qx, -qy, -qz);
    return *this;
}

void Quaternion::Normalize()
{
    const double norm = std::sqrt(a * a + qx * qx + qy * qy + qz * qz);
    if (norm < 1.0e-10)
        Set(1.0, 0.0, 0.0, 0.0);
    else
        Set(a / norm, qx / norm, qy / norm, qz / norm);
}

// A quarter turn about z has a = qz = √½, hence aQz = 0.5 and negQz2 = -0.5, and takes (1, 0, 0)
// to (0, 1, 0).
void Quaternion::Rotate(Vector3d &v) const
{
    const double x = v.x, y = v.y, z = v.z;
    v.x = x + 2.0 * ((negQy2 + negQz2) * x + (qxQy - aQz) * y + (qxQz + aQy) * z);
    v.y = y + 2.0 * ((qxQy + aQz) * x + (negQx2 + negQz2) * y + (qyQz - aQx) * z);
    v.z = z + 2.0 * ((qxQz - aQy) * x + (qyQz + aQx) * y + (negQx2 + negQy2) * z);
}

void Quaternion::updateCache()
{
    aQx = a * qx;
    aQy = a * qy;
    aQz = a * qz;
    negQx2 = -qx * qx;
    qxQy = qx * qy;
    qxQz = qx * qz;
    negQy2 = -qy * qy;
    qyQz = qy * qz;
    negQz2 = -qz * qz;
}
