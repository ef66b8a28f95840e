/*
 * Stores a body as one binary record and restores it, with a flag choosing the direction. Both
 * directions go through the fields in the same order. The frames write their own records, and
 * their x positions follow in a separate block. Reading checks the counts before looping over
 * them, skips the fields an older version lacks, and hands over the collected values only after
 * the last read has succeeded.
 */
#include "plane/Body.h"

#include "core/Streams.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

void SkipFloat(QDataStream &in)
{
    float f = 0.0f;
    in >> f;
}

// Gives 0 once the stream has failed, so callers have to test Ok before they rely on a count.
qint32 ReadInt(QDataStream &in)
{
    qint32 k = 0;
    in >> k;
    return k;
}

// QDataStream keeps its first error until it is reset, so one test covers the whole run of reads
// before it.
bool Ok(const QDataStream &in)
{
    return in.status() == QDataStream::Ok;
}

} // namespace

// Returns false on a stream error in either direction, and when reading also for a record that it
// refuses; the stream is then left part-way through the record.
bool Body::Serialize(QDataStream &ar, bool storing, int /*archiveFormat*/)
{
    if (storing) {
        const int k = FrameCount();
        const int m = SideLineCount();
        // 1006 passes every version test of the reading half (the last is > 1005), so each
        // optional field has to be written below.
        ar << qint32(1006);
        WriteAsciiString(ar, name);
        WriteAsciiString(ar, description);
        WriteColor(ar, color);
        ar << qint32(bodyType) << qint32(m) << qint32(k) << qint32(reservedCount);
        ar << qint32(3) << qint32(3) << qint32(nxPanels) << qint32(nhPanels) << float(bunchFactor);
        // Past the end of the array a 1 is written, so the number of entries still matches the
        // announced count.
        for (int i = 0; i < k; ++i) ar << qint32(i < MaxFrames ? xPanels[i] : 1);
        for (int j = 0; j < m; ++j) ar << qint32(j < MaxSideLines ? hPanels[j] : 1);
        ar << qint32(0);
        for (Frame *f : std::as_const(splineSurface.frames)) f->Serialize(ar, true);
        ar << qint32(0);
        for (const Frame *f : std::as_const(splineSurface.frames)) ar << float(f->position.x) << 0.0f;
        ar << float(volumeMass);
        // Only entries present in all three lists are stored: 3 masses with 2 tags give n = 2.
        const int n = int(std::min({pointMasses.size(), pointMassPositions.size(), pointMassTags.size()}));
        ar << qint32(n);
        for (int i = 0; i < n; ++i) ar << float(pointMasses[i]);
        for (int i = 0; i < n; ++i) {
            const Vector3d &p = pointMassPositions[i];
            ar << float(p.x) << float(p.y) << float(p.z);
        }
        for (int i = 0; i < n; ++i) WriteAsciiString(ar, pointMassTags[i]);
        ar << float(color.alphaF());
        ar << reservedVector.x << reservedVector.y << reservedVector.z;
        ar << 0.0f;
        return Ok(ar);
    }

    // Everything is read aside first: a refused record leaves this body as it was.
    const qint32 version = ReadInt(ar);
    // A version above 1006 but not above 1100 is read with the 1006 layout.
    if (!Ok(ar) || version < 1000 || version > 1100) return false;

    QString newName, newDescription = description;
    ReadAsciiString(ar, newName);
    if (version > 1002) ReadAsciiString(ar, newDescription);
    QColor newColor;
    ReadColor(ar, newColor);
    const qint32 newType = ReadInt(ar);
    const qint32 m = ReadInt(ar);
    const qint32 k = ReadInt(ar);
    const qint32 newReserved = ReadInt(ar);
    ReadInt(ar); // degrees: the body's own stay
    ReadInt(ar);
    const qint32 newNx = ReadInt(ar);
    const qint32 newNh = ReadInt(ar);
    // The per-interval arrays and the frames must fit before anything is filled; the panel counts
    // must be ones the editor could have set, or every loop over them runs away. A flat body keeps
    // in nx and nh what its last mesh took from the intervals, below 1 for fewer than two frames.
    if (!Ok(ar) || k < 0 || k > MaxFrames || m < 0 || m > MaxSideLines) return false;
    // The product is taken in 64 bits because two large counts would overflow 32. Raising each
    // factor to at least 1 stops two negative counts from multiplying to a positive one: nx = -1
    // and nh = 50 count as 2·1·50 = 100.
    if (newNx < -1 || newNh < -1 || 2 * qint64(std::max(newNx, 1)) * std::max(newNh, 1) > MaxPanels) return false;
    auto intervalCount = [](qint32 n) { return n >= 0 && n <= MaxIntervalPanels; };

    double newBunch = bunchFactor;
    if (version > 1000) newBunch = ReadFiniteFloat(ar);
    // The negated form refuses a NaN too, which fails both comparisons.
    if (!(newBunch >= 0.0 && newBunch <= 1.0)) return false;
    // Starting from the body's own arrays keeps the entries beyond k and m, and for versions up to
    // 1001 all of them.
    int newX[MaxFrames], newH[MaxSideLines];
    std::copy(std::begin(xPanels), std::end(xPanels), newX);
    std::copy(std::begin(hPanels), std::end(hPanels), newH);
    if (version > 1001) {
        for (int i = 0; i < k; ++i) newX[i] = ReadInt(ar);
        for (int j = 0; j < m; ++j) newH[j] = ReadInt(ar);
        // Numbers missing from a cut-off record arrive as 0 and pass this range test; the status
        // test after the marker refuses them.
        if (!std::all_of(newX, newX + k, intervalCount) || !std::all_of(newH, newH + m, intervalCount)) return false;
    }
    const qint32 marker = ReadInt(ar);
    if (!Ok(ar) || (marker != 0 && marker != 1)) return false;

    // The frames are owned here until the record is accepted, so each early return frees them.
    std::vector<std::unique_ptr<Frame>> frames;
    for (int i = 0; i < k; ++i) {
        auto f = std::make_unique<Frame>(0);
        // Every frame has the first frame's point count, which the record announced.
        if (!f->Serialize(ar, false) || f->points.size() != m) return false;
        frames.push_back(std::move(f));
    }
    ReadInt(ar); // second marker, any value
    // The separate x block overrides the x read with the points, which puts a whole frame at one
    // station.
    for (auto &f : frames) {
        const double x = ReadCoordinate(ar);
        SkipFloat(ar);
        f->position.x = x;
        for (Vector3d &p : f->points) p.x = x;
    }

    // Records up to version 1003 carry no masses and leave the body's own in place.
    double newVolumeMass = volumeMass;
    QList<double> masses = pointMasses;
    QList<Vector3d> positions = pointMassPositions;
    QList<QString> tags = pointMassTags;
    if (version > 1003) {
        newVolumeMass = ReadFiniteFloat(ar);
        masses.clear();
        positions.clear();
        tags.clear();
        const qint32 n = ReadInt(ar);
        if (!Ok(ar) || n < 0 || n > MaxPointMasses) return false;
        for (int i = 0; i < n; ++i) masses.append(ReadFiniteFloat(ar));
        for (int i = 0; i < n; ++i) {
            // The initializers of one declaration run left to right, which keeps the stored x, y,
            // z order; as arguments of one call their order would be unspecified.
            const double x = ReadCoordinate(ar), y = ReadCoordinate(ar), z = ReadCoordinate(ar);
            positions.append(Vector3d(x, y, z));
        }
        for (int i = 0; i < n; ++i) {
            QString tag;
            ReadAsciiString(ar, tag);
            tags.append(tag);
        }
    }
    // The float is consumed for every version to keep the stream in step, but is used only above
    // 1004.
    float alpha = 0.0f;
    ar >> alpha;
    if (version > 1004 && std::isfinite(alpha)) newColor.setAlphaF(std::clamp(alpha, 0.0f, 1.0f));
    Vector3d newReservedVector;
    if (version > 1005) ar >> newReservedVector.x >> newReservedVector.y >> newReservedVector.z;
    SkipFloat(ar);
    if (!Ok(ar)) return false;

    name = newName;
    description = newDescription;
    color = newColor;
    bodyType = newType;
    reservedCount = newReserved;
    nxPanels = newNx;
    nhPanels = newNh;
    bunchFactor = newBunch;
    std::copy(newX, newX + MaxFrames, xPanels);
    std::copy(newH, newH + MaxSideLines, hPanels);
    splineSurface.ClearFrames();
    // release() passes ownership to the surface's list of plain pointers.
    for (auto &f : frames) splineSurface.frames.append(f.release());
    volumeMass = newVolumeMass;
    pointMasses = masses;
    pointMassPositions = positions;
    pointMassTags = tags;
    reservedVector = newReservedVector;
    SetKnots();
    return true;
}
