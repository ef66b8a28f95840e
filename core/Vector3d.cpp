/*
 * Turns vectors in place by an angle in degrees. The fixed-axis methods apply sine and cosine to
 * two components and leave the third alone, while Rotate goes through a unit quaternion for a free
 * axis. RotateAround reuses Rotate by moving the centre to the origin and back.
 */
#include "core/Vector3d.h"
#include "core/MathConstants.h"

#include "core/Quaternion.h"

namespace {
constexpr double kDegToRad = PI / 180.0;
} // namespace

void Vector3d::RotateY(double angle)
{
    const double c = std::cos(angle * kDegToRad);
    const double s = std::sin(angle * kDegToRad);
    // Both results need the old x, so it is saved before being overwritten. At 90 degrees (1, 0,
    // 0) becomes (0, 0, -1).
    const double xo = x;
    x = c * xo + s * z;
    z = c * z - s * xo;
}

void Vector3d::RotateXAround(const Vector3d &centre, double angle)
{
    const double c = std::cos(angle * kDegToRad);
    const double s = std::sin(angle * kDegToRad);
    const double dy = y - centre.y;
    const double dz = z - centre.z;
    y = centre.y + c * dy - s * dz;
    z = centre.z + s * dy + c * dz;
}

void Vector3d::RotateYAround(const Vector3d &centre, double angle)
{
    const double c = std::cos(angle * kDegToRad);
    const double s = std::sin(angle * kDegToRad);
    const double dx = x - centre.x;
    const double dz = z - centre.z;
    x = centre.x + c * dx + s * dz;
    z = centre.z - s * dx + c * dz;
}

void Vector3d::RotateZAround(const Vector3d &centre, double angle)
{
    const double c = std::cos(angle * kDegToRad);
    const double s = std::sin(angle * kDegToRad);
    const double dx = x - centre.x;
    const double dy = y - centre.y;
    // The sine signs are the reverse of a right-handed turn: at 90 degrees the offset (1, 0)
    // becomes (0, -1).
    x = centre.x + c * dx + s * dy;
    y = centre.y - s * dx + c * dy;
}

void Vector3d::Rotate(const Vector3d &axis, double angle)
{
    // A quaternion carries half the angle: a turn of 90 degrees uses the cosine and sine of 45.
    const double half = angle * PI / 180.0 * 0.5;
    Vector3d u = axis;
    u.Normalize(); // left unscaled below 1e-10: a zero axis gives the identity
    const double s = std::sin(half);
    const Quaternion q(std::cos(half), s * u.x, s * u.y, s * u.z);
    q.Rotate(*this);
}

void Vector3d::RotateAround(const Vector3d &centre, const Vector3d &axis, double angle)
{
    Vector3d d = *this - centre;
    d.Rotate(axis, angle);
    *this = d + centre;
}
