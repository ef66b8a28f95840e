/*
 * Supplies small independent calculations for drawing: stipple patterns, facet normals, projection
 * to window coordinates and a faceted sphere. They share no state and can be called in any order;
 * only the sphere builder relies on another of them, taking its facet normals from NormalVector.
 */
#include "view3d/gl/GLGeometry.h"

#include "core/MathConstants.h"

#include <cmath>

unsigned short StipplePattern(int style)
{
    switch (style) {
    case 1: return 0xCFCF;
    case 2: return 0x6666;
    case 3: return 0xFF18;
    case 4: return 0x7E66;
    default: return 0xFFFF;
    }
}

Vector3d NormalVector(const Vector3d &A, const Vector3d &B, const Vector3d &C)
{
    // Equal to (B - A) × (C - A), so the normal follows the right-hand rule around A, B, C.
    // Collinear corners give a zero vector instead of a division by zero.
    const Vector3d N = (C - A).cross(C - B);
    const double n2 = N.VSquare();
    if (n2 < 1.0e-8) return N * 1.0e8;
    return N / std::sqrt(n2);
}

bool ProjectPoint(const Vector3d &p, const double m[16], const double pr[16], const int vp[4],
                  double &winX, double &winY, double &winZ)
{
    double eye[4];
    for (int i = 0; i < 4; ++i)
        eye[i] = m[i] * p.x + m[4 + i] * p.y + m[8 + i] * p.z + m[12 + i];
    double clip[4];
    for (int i = 0; i < 4; ++i)
        clip[i] = pr[i] * eye[0] + pr[4 + i] * eye[1] + pr[8 + i] * eye[2] + pr[12 + i] * eye[3];
    // On this early exit the three outputs are left unwritten.
    if (clip[3] == 0.0 || !std::isfinite(clip[3])) return false;
    const double nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
    // Maps -1..1 onto the viewport: nx = 0 with an origin of 0 and a width of 800 gives 400.
    winX = vp[0] + (nx + 1.0) * 0.5 * vp[2];
    winY = vp[1] + (ny + 1.0) * 0.5 * vp[3];
    winZ = (nz + 1.0) * 0.5;
    return std::isfinite(winX) && std::isfinite(winY);
}

std::vector<SphereFacet> SphereFacets(double r, int nLong, int nLat)
{
    std::vector<SphereFacet> facets;
    if (nLong <= 0 || nLat <= 0) return facets;
    facets.reserve(size_t(2) * nLong * nLat);
    const double toRad = PI / 180.0;
    auto point = [r, toRad](double phi, double theta) {
        const double ct = std::cos(theta * toRad);
        return Vector3d(r * ct * std::cos(phi * toRad), r * std::sin(theta * toRad),
                        r * ct * std::sin(phi * toRad));
    };
    const double dPhi = 360.0 / nLong, dTheta = 180.0 / nLat;
    for (int i = 0; i < nLong; ++i) {
        const double phi1 = i * dPhi, phi2 = phi1 + dPhi;
        for (int j = 0; j < nLat; ++j) {
            const double theta1 = -90.0 + j * dTheta, theta2 = theta1 + dTheta;
            // The poles lie on the y axis. This corner order makes the normals point outwards for
            // a positive r. In the rows touching a pole, one triangle of each pair collapses but
            // is still stored, keeping the count at 2 · nLong · nLat.
            const Vector3d P1 = point(phi1, theta1), P2 = point(phi1, theta2);
            const Vector3d P3 = point(phi2, theta2), P4 = point(phi2, theta1);
            facets.push_back({{P1, P2, P3}, NormalVector(P1, P2, P3)});
            facets.push_back({{P1, P3, P4}, NormalVector(P1, P3, P4)});
        }
    }
    return facets;
}
