// Tolerant comparisons of points for the wing and panel tests.
#pragma once

#include "core/Vector3d.h"

#include <QByteArray>
#include <QMetaType>

#include <cmath>

// Registers Vector3d so test data columns can carry it, then gives those tests a per-axis
// comparison and a failure message with both points at 15 digits.
Q_DECLARE_METATYPE(Vector3d)

inline bool Near(const Vector3d &a, const Vector3d &b, double tol = 1e-12)
{
    // A NaN coordinate fails here, since no comparison with NaN holds.
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

inline QByteArray Text(const Vector3d &v)
{
    return "(" + QByteArray::number(v.x, 'g', 15) + ", " + QByteArray::number(v.y, 'g', 15) + ", "
           + QByteArray::number(v.z, 'g', 15) + ")";
}

#define QVERIFY_NEAR(a, b, tol) QVERIFY2(Near((a), (b), (tol)), Text(a) + " vs " + Text(b))
