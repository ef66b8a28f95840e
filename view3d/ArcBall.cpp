/*
 * Keeps the scene's orientation as a matrix and updates it from mouse positions. Click freezes the
 * current orientation and stores a start vector; each Drag maps the cursor to a second vector,
 * builds the quaternion between the two and multiplies it onto the frozen matrix. ApplyRotation
 * hands the result to OpenGL, while SetQuat replaces it directly.
 */
#include "view3d/ArcBall.h"

#include "core/MathConstants.h"
#include "view3d/ThreeDWidget.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

#include <cmath>
#include <cstring>

namespace {

void copy3x3(float to[16], const float from[16])
{
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) to[4 * j + i] = from[4 * j + i];
}

} // namespace

void ArcBall::SetDefaultOrientation(float m[16])
{
    static const float iso[16] = {-0.659877f, 0.385265f, -0.645084f, 0.f,
                                  -0.751373f, -0.337204f, 0.567215f, 0.f,
                                  0.f,        0.858990f,  0.511990f, 0.f,
                                  0.f,        0.f,        0.f,       1.f};
    std::memcpy(m, iso, sizeof(iso));
}

// All three matrices need a full 4 × 4 start value, because copy3x3, QuatToMatrix and Drag leave
// the fourth row and column untouched.
ArcBall::ArcBall()
{
    SetDefaultOrientation(Rotation);
    SetDefaultOrientation(LastRotation);
    SetDefaultOrientation(DragRotation);
}

// Radius2 must follow Radius, since MapToSphere tests only the square.
void ArcBall::SetSphere(double radius, const Vector3d &, const Vector3d &)
{
    Radius = radius;
    Radius2 = radius * radius;
}

void ArcBall::MapToSphere(int x, int y, Vector3d &out) const
{
    double hw = 0.0, hh = 0.0;
    if (pView) {
        const QRect &r = pView->rCltRect;
        hw = (r.right() - r.left() + 1) / 2.0;
        hh = (r.bottom() - r.top() + 1) / 2.0;
    }
    // One scale for both axes keeps the sphere round. In an 800 × 600 view m is 400, so without
    // translation the pixel (600, 300) gives u = 0.5, v = 0.
    const double m = std::max(hw, hh);
    const double tx = pTransX ? *pTransX : 0.0, ty = pTransY ? *pTransY : 0.0;
    // A view without size has no scale: every position is its centre.
    const double u = m > 0.0 ? (x - hw) / m - tx : -tx;
    const double v = m > 0.0 ? (y - hh) / m - ty : -ty;
    const double d2 = u * u + v * v;
    // Positions outside the sphere fall on its rim plane, z = 0, so a drag can go on past the
    // edge.
    if (Radius2 > d2) out.Set(u, v, std::sqrt(Radius2 - d2));
    else out.Set(u, v, 0.0);
    const double n = out.VAbs();
    if (n >= 1.0e-10) out /= n;
}

void ArcBall::Click(int x, int y)
{
    copy3x3(LastRotation, Rotation);
    MapToSphere(x, y, StartVector);
    CurrentVector = StartVector;
}

void ArcBall::Drag(int x, int y)
{
    MapToSphere(x, y, CurrentVector);
    // With nearly equal vectors the cross product gives no usable axis, so the orientation returns
    // to the one held at the click.
    if ((StartVector - CurrentVector).VSquare() < 1.0e-9) {
        copy3x3(Rotation, LastRotation);
        return;
    }
    const double d = StartVector.dot(CurrentVector);
    // Rounding can push d a hair outside [-1, 1].
    const double s = std::sqrt(std::max(0.0, (1.0 - d) / 2.0));
    // Half-angle formulas on d = cos(angle): perpendicular vectors have d = 0, so s = c = 0.7071,
    // a 90 degree turn.
    const double c = std::sqrt(std::max(0.0, (1.0 + d) / 2.0));
    Vector3d n = StartVector.cross(CurrentVector);
    n.Normalize();
    n *= s;
    Quat.Set(c, n.x, n.y, n.z);
    QuatToMatrix(DragRotation, Quat);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            double sum = 0.0;
            // DragRotation × LastRotation, column-major. Starting from LastRotation keeps
            // successive moves from accumulating.
            for (int k = 0; k < 3; ++k)
                sum += double(DragRotation[4 * k + i]) * double(LastRotation[4 * j + k]);
            Rotation[4 * j + i] = float(sum);
        }
}

// Expects a unit quaternion; other lengths would scale or skew the result.
void ArcBall::QuatToMatrix(float out[16], const Quaternion &q)
{
    const double a = q.a, x = q.qx, y = q.qy, z = q.qz;
    out[0] = float(1 - 2 * y * y - 2 * z * z);
    out[1] = float(2 * x * y + 2 * z * a);
    out[2] = float(2 * x * z - 2 * y * a);
    out[4] = float(2 * x * y - 2 * z * a);
    out[5] = float(1 - 2 * x * x - 2 * z * z);
    out[6] = float(2 * y * z + 2 * x * a);
    out[8] = float(2 * x * z + 2 * y * a);
    out[9] = float(2 * y * z - 2 * x * a);
    out[10] = float(1 - 2 * x * x - 2 * y * y);
}

void ArcBall::SetQuat(double a, double qx, double qy, double qz)
{
    // Outside [-1, 1] acos has no value, so Angle then keeps its previous one.
    if (std::fabs(a) <= 1.0) Angle = 2.0 * std::acos(a) * 180.0 / PI;
    Quat.Set(a, qx, qy, qz);
    QuatToMatrix(Rotation, Quat);
}

void ArcBall::ApplyRotation()
{
    QOpenGLContext *ctx = QOpenGLContext::currentContext();
    if (!ctx) return;
    if (auto *gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(ctx))
        gl->glMultMatrixf(Rotation);
}

// Angle in degrees and axis of the turn from the x axis to CurrentVector, which must be a unit
// vector. The axis is their cross product: (0, 0, 1) gives 90 degrees about (0, -1, 0).
void ArcBall::XAxisToSphereRotation()
{
    const double d = CurrentVector.x;
    Angle = 2.0 * std::acos(std::sqrt(std::max(0.0, (1.0 + d) / 2.0))) * 180.0 / PI;
    Axis.Set(0.0, -CurrentVector.z, CurrentVector.y);
    Axis.Normalize();
}
