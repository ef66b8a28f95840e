#pragma once
// A point or vector of three doubles, with the rotations that place sections, frames and view
// centres. Angles are in degrees; rotations change the vector in place.

#include <cmath>

class Vector3d
{
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3d() = default;
    constexpr Vector3d(double xi, double yi, double zi) : x(xi), y(yi), z(zi) {}

    void Set(double xi, double yi, double zi)
    {
        x = xi;
        y = yi;
        z = zi;
    }
    void Set(const Vector3d &v) { *this = v; }

    Vector3d operator+(const Vector3d &v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vector3d operator-(const Vector3d &v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vector3d operator-() const { return {-x, -y, -z}; }
    Vector3d operator*(double d) const { return {x * d, y * d, z * d}; }
    Vector3d operator/(double d) const { return {x / d, y / d, z / d}; }
    friend Vector3d operator*(double d, const Vector3d &v) { return v * d; }

    Vector3d &operator+=(const Vector3d &v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3d &operator-=(const Vector3d &v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3d &operator*=(double d)
    {
        x *= d;
        y *= d;
        z *= d;
        return *this;
    }
    Vector3d &operator/=(double d)
    {
        x /= d;
        y /= d;
        z /= d;
        return *this;
    }

    double dot(const Vector3d &v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3d cross(const Vector3d &v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }

    double VAbs() const { return std::sqrt(x * x + y * y + z * z); }
    double VSquare() const { return x * x + y * y + z * z; }

    // Scales to unit length; a vector shorter than 1e-10 is left as it is.
    void Normalize()
    {
        const double length = VAbs();
        if (length >= 1.0e-10) {
            x /= length;
            y /= length;
            z /= length;
        }
    }

    // About the y axis through the origin, right-handed.
    void RotateY(double angle);
    // About the line through centre parallel to x (y), right-handed.
    void RotateXAround(const Vector3d &centre, double angle);
    void RotateYAround(const Vector3d &centre, double angle);
    // About the line through centre parallel to z, clockwise seen from +z.
    void RotateZAround(const Vector3d &centre, double angle);
    // About axis through the origin (or through centre), right-handed; the axis is normalised
    // first unless it is shorter than 1e-10, and a zero axis leaves the vector unchanged.
    void Rotate(const Vector3d &axis, double angle);
    void RotateAround(const Vector3d &centre, const Vector3d &axis, double angle);
};
