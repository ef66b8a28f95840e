#pragma once
// Turns mouse drags into a rotation of the 3-D scene: the positions under the button-down and
// under the cursor are projected onto a sphere centred on the view's translation, and the
// rotation between them is applied on top of the orientation held at the button-down.
// Matrices are column-major (OpenGL order); only their 3 × 3 part ever changes.

#include "core/Quaternion.h"
#include "core/Vector3d.h"

class ThreeDWidget;

class ArcBall
{
public:
    ArcBall();

    void SetSphere(double radius, const Vector3d &eye, const Vector3d &up);
    // Pixel positions with y counted upwards from the view's bottom edge.
    void Click(int x, int y);
    void Drag(int x, int y);
    void SetQuat(double a, double qx, double qy, double qz);
    void SetQuaternion(const Quaternion &q) { SetQuat(q.a, q.qx, q.qy, q.qz); }
    static void QuatToMatrix(float out[16], const Quaternion &q);
    // glMultMatrixf(Rotation); the owner's context must be current.
    void ApplyRotation();
    void XAxisToSphereRotation();
    void MapToSphere(int x, int y, Vector3d &out) const;

    float Rotation[16];
    float LastRotation[16];
    float DragRotation[16];
    double Radius = 3.0;
    double Radius2 = 9.0;
    ThreeDWidget *pView = nullptr;
    Vector3d StartVector{0, 0, 1};
    Vector3d CurrentVector{0, 0, 1};
    double *pTransX = nullptr;
    double *pTransY = nullptr;
    Quaternion Quat;
    double Angle = 0.0;
    Vector3d Axis{0, 0, 0};

    // The isometric orientation every view starts with.
    static void SetDefaultOrientation(float m[16]);
};
