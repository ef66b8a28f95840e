#pragma once
// A rotation (a, qx, qy, qz) that keeps the nine products of its rotation matrix cached: every
// operation that changes a component refreshes them before it returns, so readers may use the
// cached members at any time. A unit quaternion turns a vector v into v + 2·M·v with
//   M = | negQy2+negQz2  qxQy-aQz       qxQz+aQy      |
//       | qxQy+aQz       negQx2+negQz2  qyQz-aQx      |
//       | qxQz-aQy       qyQz+aQx       negQx2+negQy2 |

class Vector3d;

class Quaternion
{
public:
    // Cached products, in this order.
    double aQx = 0.0, aQy = 0.0, aQz = 0.0;
    double negQx2 = 0.0;
    double qxQy = 0.0, qxQz = 0.0;
    double negQy2 = 0.0;
    double qyQz = 0.0;
    double negQz2 = 0.0;
    // Scalar and vector parts.
    double a = 0.0;
    double qx = 0.0, qy = 0.0, qz = 0.0;

    Quaternion() = default;
    Quaternion(double a0, double x, double y, double z);

    void Set(double a0, double x, double y, double z);
    void Set(const Quaternion &q);

    // Hamilton product this ⊗ q.
    Quaternion operator*(const Quaternion &q) const;
    // this = this ⊗ q.
    void Multiply(const Quaternion &q);
    Quaternion &Conjugate();
    // Unit norm; a quaternion of norm below 1e-10 becomes (1, 0, 0, 0).
    void Normalize();

    // v + 2·M·v from the cached products (a rotation when the quaternion has unit norm).
    void Rotate(Vector3d &v) const;

private:
    void updateCache();
};
