#pragma once
// Geometry of the fixed-pipeline helpers that needs no GL context: the line-stipple patterns,
// the projection of a point to window coordinates, the facet normal and the sphere facets.

#include "core/Vector3d.h"

#include <array>
#include <vector>

// The stipple pattern (factor 1) of a line-style index; any unknown index is solid.
unsigned short StipplePattern(int style);

// (C − A) × (C − B), unit length; a cross product with |N|² < 1e-8 is returned times 1e8.
Vector3d NormalVector(const Vector3d &A, const Vector3d &B, const Vector3d &C);

// Window coordinates (x, y from the viewport's lower-left corner, z in 0..1) of an object point
// under column-major model-view and projection matrices; false when w is 0 or not finite.
bool ProjectPoint(const Vector3d &p, const double modelView[16], const double projection[16],
                  const int viewport[4], double &winX, double &winY, double &winZ);

struct SphereFacet
{
    std::array<Vector3d, 3> corners;
    Vector3d normal;
};

// Flat facets of a sphere of radius r at the origin: per longitude and latitude step the two
// triangles P1 P2 P3 and P1 P3 P4, each with its own normal.
std::vector<SphereFacet> SphereFacets(double radius, int nLong, int nLat);
