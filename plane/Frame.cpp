/*
 * Edits, measures and stores one body cross-section held as an ordered list of points. The order
 * carries meaning: the height runs from the first point to the last, and insertion and
 * interpolation work from neighbouring indices. The insert methods also select the new point, so
 * the selection follows the edit.
 */
#include "plane/Frame.h"

#include "core/Streams.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>

Frame::Frame(int n)
{
    points.fill(Vector3d(), std::max(0, n));
}

void Frame::CopyPoints(const QList<Vector3d> &source)
{
    points = source;
}

void Frame::CopyFrame(const Frame *other)
{
    if (!other) return;
    position = other->position;
    CopyPoints(other->points);
}

double Frame::Height() const
{
    if (points.isEmpty()) return 0.0;
    return (points.first() - points.last()).VAbs();
}

bool Frame::RemovePoint(int n)
{
    if (n < 0 || n >= points.size()) return false;
    points.removeAt(n);
    return true;
}

void Frame::RotateY(double angle)
{
    for (Vector3d &p : points)
        p.RotateYAround(position, angle);
}

double Frame::CenterZ() const
{
    if (points.isEmpty()) return 0.0;
    double zmin = 10.0, zmax = -10.0;
    for (const Vector3d &p : points) {
        zmin = std::min(zmin, p.z);
        zmax = std::max(zmax, p.z);
    }
    return (zmin + zmax) / 2.0;
}

int Frame::PointHitTest(const Vector3d &p, double scale) const
{
    // The reach shrinks as the scale grows: a height of 0.4 at scale 2 gives 0.4·0.05/2 = 0.01. A
    // single point has no height, hence no reach, and is not hit.
    const double reach = Height() * 0.05 / scale;
    for (int i = 0; i < points.size(); ++i)
        if (reach > (p - points[i]).VAbs()) return i;
    return NoPoint;
}

int Frame::InsertPoint(const Vector3d &p, int axis)
{
    const int k = int(points.size());
    int index = 1;
    if (axis == 1 || axis == 2) {
        // Along x or y the points are taken as ascending, and a point equal to an inner one goes
        // after it: 0, 1, 2 with a new 1 gives index 2.
        auto c = [axis](const Vector3d &v) { return axis == 1 ? v.x : v.y; };
        if (k == 0 || c(p) <= c(points[0])) {
            index = 0;
        } else {
            index = k;
            for (int i = 1; i < k; ++i)
                if (c(points[i - 1]) <= c(p) && c(p) < c(points[i])) {
                    index = i;
                    break;
                }
        }
    } else if (axis == 3) {
        // Outside the frame's z range the point goes next to the top or the bottom point, never
        // before or after them: those stay on the symmetry plane, and every other frame gets an
        // interpolated point at the same index.
        if (k < 2) {
            index = k;
        } else {
            // With points at z 3, 1, -2, a new 5 goes to index 1, a new -4 to index 2, and a new 1
            // to index 2, after its equal.
            index = p.z > points[0].z ? 1 : k - 1;
            for (int i = 1; i < k; ++i)
                if (points[i - 1].z >= p.z && p.z > points[i].z) {
                    index = i;
                    break;
                }
        }
    }
    // Needed for any other axis, whose preset index 1 lies past the end of an empty frame.
    index = std::clamp(index, 0, k);
    points.insert(index, p);
    selectedPoint = index;
    return index;
}

void Frame::InsertPointAt(int n, const Vector3d &p)
{
    n = std::clamp(n, 0, int(points.size()));
    points.insert(n, p);
    selectedPoint = n;
}

void Frame::InsertInterpolatedPoint(int n)
{
    n = std::clamp(n, 0, int(points.size()));
    points.insert(n, Vector3d());
    const int k = int(points.size());
    // k already counts the blank point, so its neighbours are at n - 1 and n + 1. At the end the
    // new point goes a fifth of the first-to-last distance further: z from 1 to -1 gives -1 - 2/5
    // = -1.4. At index 0 neither case applies and the point stays blank.
    if (n >= 1 && n < k - 1)
        points[n] = (points[n - 1] + points[n + 1]) / 2.0;
    else if (n == k - 1 && n >= 1)
        points[n] = points[n - 1] + (points[n - 1] - points[0]) / 5.0;
    selectedPoint = n;
}

bool Frame::Serialize(QDataStream &ar, bool storing)
{
    if (storing) {
        ar << qint32(1000) << qint32(points.size());
        for (const Vector3d &p : std::as_const(points))
            ar << float(p.x) << float(p.y) << float(p.z);
        return ar.status() == QDataStream::Ok;
    }

    qint32 version = 0, n = 0;
    ar >> version;
    if (ar.status() != QDataStream::Ok || version < 1000 || version > 1100) return false;
    ar >> n;
    // The count is bounded before it sizes the list.
    if (ar.status() != QDataStream::Ok || n < 0 || n > MaxPoints) return false;
    QList<Vector3d> read;
    read.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double x = ReadCoordinate(ar), y = ReadCoordinate(ar), z = ReadCoordinate(ar);
        read.append(Vector3d(x, y, z));
    }
    if (ar.status() != QDataStream::Ok) return false;
    points = read;
    return true;
}
