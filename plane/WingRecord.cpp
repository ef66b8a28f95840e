// The wing record of the project file.
#include "plane/Wing.h"

#include "core/Streams.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Version 1010 adds the colour's alpha and forty spare values at the end; 1009, written for
// archive formats up to 5, stops after the point-mass tags.
constexpr int CurrentVersion = 1010;
constexpr int PreviousVersion = 1009;
// A half wing holds at most this many strips: the station arrays hold both halves.
constexpr qint64 MaxHalfStrips = Wing::MaxStrips / 2;
// The least a point mass takes in a record: mass, three coordinates and an empty tag.
constexpr qint64 PointMassBytes = 4 + 3 * 4 + 1;

// A failed read shows only in the stream's status, so callers check ar.status() before using the
// values. The bytes taken follow the stream's floating-point precision, and PointMassBytes counts
// on four a float.
float readFloat(QDataStream &ar)
{
    float f = 0.0f;
    ar >> f;
    return f;
}

qint32 readInt(QDataStream &ar)
{
    qint32 k = 0;
    ar >> k;
    return k;
}

// Brings the spanwise counts within the station arrays: halves them, as stored files have always
// been read, when a half wing holds 126 to 250 strips; shares 125 strips out in proportion when it
// holds more, or when halving would still leave too many; keeps at least one strip per segment.
void fitSpanwiseCounts(std::vector<qint64> &ny)
{
    for (qint64 &n : ny)
        n = std::max<qint64>(n, 1);
    // The last count belongs to the tip, where no segment starts: it is kept at 1 or more but
    // stays out of the sum.
    const int segments = int(ny.size()) - 1;
    auto halfWingStrips = [&](const std::vector<qint64> &counts) {
        qint64 sum = 0;
        for (int i = 0; i < segments; ++i)
            sum += counts[size_t(i)];
        return sum;
    };
    const qint64 sum = halfWingStrips(ny);
    if (2 * sum <= 249)
        return;
    if (sum <= 2 * MaxHalfStrips) {
        const qint64 factor = 250 / sum; // 1 here, or 2 at 125 exactly
        // Counts of 100 and 60 sum to 160 and become 50 and 30. At exactly 125 the factor 2
        // cancels the halving and the counts stay as they are.
        std::vector<qint64> halved = ny;
        for (qint64 &n : halved)
            n = std::max<qint64>(qint64(double(n) * 0.5 * double(factor)), 1);
        // The floor of one strip can spoil the halving: 248, 1 and 1 sum to 250 but halve to 124 +
        // 1 + 1 = 126, one too many.
        if (halfWingStrips(halved) <= MaxHalfStrips) {
            ny = halved;
            return;
        }
    }
    // One strip per segment is set aside and only the rest is shared in proportion, rounded down,
    // so the sum cannot exceed the limit. The counts 248, 1 and 1 become 1 + 247 × 122 / 247 =
    // 123, 1 and 1, together 125.
    for (qint64 &n : ny)
        n = 1 + (n - 1) * (MaxHalfStrips - segments) / (sum - segments);
}

} // namespace

// Stores or loads one record as a fixed sequence without field tags, so a change to the writing
// half needs the same change in the reading half and a new version number. archiveFormat matters
// only when storing; loading goes by the version in the record.
bool Wing::Serialize(QDataStream &ar, bool isStoring, int archiveFormat)
{
    const int n = int(sections.size());
    if (isStoring) {
        const bool current = archiveFormat > 5;
        ar << qint32(current ? CurrentVersion : PreviousVersion);
        WriteAsciiString(ar, name);
        WriteAsciiString(ar, description);
        // The last section index is stored, not the count: three sections give 2. Loading refuses
        // an index below 1, so a record needs at least two sections.
        ar << qint32(0) << qint32(symmetric ? 1 : 0) << qint32(n - 1);
        for (const WingSection *s : sections)
            WriteAsciiString(ar, s->rightFoilName);
        for (const WingSection *s : sections)
            WriteAsciiString(ar, s->leftFoilName);
        for (const WingSection *s : sections)
            ar << float(s->chord);
        for (const WingSection *s : sections)
            ar << float(s->yPosition);
        for (const WingSection *s : sections)
            ar << float(s->offset);
        for (const WingSection *s : sections)
            ar << float(s->dihedral);
        for (const WingSection *s : sections)
            ar << float(s->twist);
        // Two placeholders, which loading skips at the same place.
        ar << 0.0f << qint32(0);
        for (const WingSection *s : sections)
            ar << qint32(s->nxPanels);
        for (const WingSection *s : sections)
            ar << qint32(s->nyPanels);
        for (const WingSection *s : sections)
            ar << qint32(s->xPanelDist);
        for (const WingSection *s : sections)
            ar << qint32(s->yPanelDist);
        WriteColor(ar, color);
        // One count serves masses, positions and tags, so the three lists must have equal lengths
        // for the record to load back.
        ar << float(volumeMass) << qint32(pointMasses.size());
        for (double m : pointMasses)
            ar << float(m);
        for (const Vector3d &p : pointMassPositions)
            ar << float(p.x) << float(p.y) << float(p.z);
        for (const QString &tag : pointMassTags)
            WriteAsciiString(ar, tag);
        if (current) {
            ar << qint32(color.alpha());
            for (int i = 0; i < 20; ++i)
                ar << 0.0f;
            for (int i = 0; i < 20; ++i)
                ar << qint32(0);
        }
        return ar.status() == QDataStream::Ok;
    }

    // Everything is read aside first: a refused record changes nothing but the name.
    auto refuse = [this]() {
        name.clear();
        return false;
    };
    // Versions above 1010 are accepted up to 1100 and read with the 1010 layout.
    const qint32 version = readInt(ar);
    if (ar.status() != QDataStream::Ok || version < 1001 || version > 1100)
        return refuse();
    QString readName, readDescription;
    ReadAsciiString(ar, readName);
    if (readName.isEmpty())
        return refuse();
    if (version > 1007)
        ReadAsciiString(ar, readDescription);
    const qint32 reserved = readInt(ar);
    const qint32 sym = readInt(ar);
    const qint32 last = readInt(ar);
    if (ar.status() != QDataStream::Ok || reserved != 0 || (sym != 0 && sym != 1) || last < 1
        || last >= MaxSections)
        return refuse();
    const int count = last + 1;

    std::vector<WingSection> read(static_cast<size_t>(count));
    for (WingSection &s : read)
        ReadAsciiString(ar, s.rightFoilName);
    for (WingSection &s : read)
        ReadAsciiString(ar, s.leftFoilName);
    const double unit = version <= 1006 ? 1000.0 : 1.0; // millimetres in the oldest records
    bool finite = true;
    // Lengths within the coordinate limit, angles finite.
    auto readValue = [&](double &value, double scale, double limit) {
        // The limit applies after scaling, so 1500 in a millimetre record is tested as 1.5.
        // Failures gather in finite and are acted on once the columns are read.
        const float f = readFloat(ar);
        value = double(f) / scale;
        finite = finite && std::isfinite(f) && std::fabs(value) <= limit;
    };
    constexpr double anyAngle = std::numeric_limits<double>::max();
    for (WingSection &s : read)
        readValue(s.chord, unit, MaxCoordinate);
    for (WingSection &s : read)
        readValue(s.yPosition, unit, MaxCoordinate);
    for (WingSection &s : read)
        readValue(s.offset, unit, MaxCoordinate);
    for (WingSection &s : read)
        readValue(s.dihedral, 1.0, anyAngle);
    for (WingSection &s : read)
        readValue(s.twist, 1.0, anyAngle);
    readFloat(ar);
    readInt(ar);
    if (ar.status() != QDataStream::Ok || !finite)
        return refuse();

    // Counts were floats in the oldest records; a value that is no count is refused.
    auto readCount = [&](qint64 &value) {
        if (version <= 1003) {
            const float f = readFloat(ar);
            if (!std::isfinite(f)) {
                finite = false;
                return;
            }
            // Converting a float beyond the integer's range is undefined, so it is clamped first;
            // two billion also still fits the int the count ends up in.
            value = qint64(std::clamp(f, -2.0e9f, 2.0e9f));
        } else {
            value = readInt(ar);
        }
    };
    std::vector<qint64> nx(static_cast<size_t>(count)), ny(static_cast<size_t>(count));
    for (qint64 &v : nx)
        readCount(v);
    for (qint64 &v : ny)
        readCount(v);
    if (ar.status() != QDataStream::Ok || !finite)
        return refuse();
    fitSpanwiseCounts(ny);
    for (int i = 0; i < count; ++i) {
        // Chordwise counts must fit the strips' point arrays.
        read[size_t(i)].nxPanels = int(std::clamp<qint64>(nx[size_t(i)], 1, Surface::MaxChordPanels));
        read[size_t(i)].nyPanels = int(ny[size_t(i)]);
    }
    if (version > 1004)
        for (WingSection &s : read)
            s.xPanelDist = readInt(ar);
    for (WingSection &s : read)
        s.yPanelDist = readInt(ar);

    // Starts from the wing's own colour, which is what stays when the record is older than 1006.
    // The volume mass below does the same for records before 1009.
    QColor readColor = color;
    if (version > 1005)
        ReadColor(ar, readColor);

    double readVolumeMass = volumeMass;
    QList<double> masses;
    QList<Vector3d> positions;
    QList<QString> tags;
    if (version > 1008) {
        readVolumeMass = readFloat(ar);
        const qint32 massCount = readInt(ar);
        if (ar.status() != QDataStream::Ok || !std::isfinite(readVolumeMass) || massCount < 0)
            return refuse();
        // A count the rest of the record cannot hold is refused before anything is allocated.
        if (const QIODevice *device = ar.device(); device && qint64(massCount) > device->bytesAvailable() / PointMassBytes)
            return refuse();
        // The test above allows 17 bytes a mass, so 170 bytes left admit at most 10 masses.
        masses.reserve(massCount);
        positions.reserve(massCount);
        tags.reserve(massCount);
        for (int i = 0; i < massCount; ++i) {
            const float m = readFloat(ar);
            finite = finite && std::isfinite(m);
            masses.append(m);
        }
        for (int i = 0; i < massCount; ++i) {
            const float x = readFloat(ar);
            const float y = readFloat(ar);
            const float z = readFloat(ar);
            // A NaN coordinate fails these comparisons, so no separate finite test is needed.
            finite = finite && std::fabs(x) <= MaxCoordinate && std::fabs(y) <= MaxCoordinate
                     && std::fabs(z) <= MaxCoordinate;
            positions.append(Vector3d(x, y, z));
        }
        for (int i = 0; i < massCount; ++i) {
            QString tag;
            ReadAsciiString(ar, tag);
            tags.append(tag);
        }
        if (version > 1009) {
            readColor.setAlpha(std::clamp(readInt(ar), 0, 255));
            // The spare values are read and dropped so that the stream ends up right after the
            // record.
            for (int i = 0; i < 20; ++i)
                readFloat(ar);
            for (int i = 0; i < 20; ++i)
                readInt(ar);
        }
    }
    // Last test before the wing itself changes; everything read so far sits in locals.
    if (ar.status() != QDataStream::Ok || !finite)
        return refuse();

    name = readName;
    if (version > 1007)
        description = readDescription;
    symmetric = sym == 1;
    clearSections();
    for (const WingSection &s : read)
        sections.append(new WingSection(s));
    color = readColor;
    if (version > 1008) {
        volumeMass = readVolumeMass;
        pointMasses = masses;
        pointMassPositions = positions;
        pointMassTags = tags;
    }
    // Called once the new sections are in place, so that the geometry does not lag behind them.
    ComputeGeometry();
    return true;
}
