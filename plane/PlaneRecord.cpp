/*
 * Stores a plane in a versioned binary record and restores it, with the records of its wings
 * nested inside. Writing uses a single layout, while reading tests the version before the groups
 * of fields that came in later, so the reads have to follow the order of the writes. Small helpers
 * wrap the stream; failures collect in its status, which is examined before a count is used and
 * again at the end. The tail volume is not stored but computed once everything has been read.
 */
#include "plane/Plane.h"

#include "core/Streams.h"
#include "plane/Body.h"

#include <QDataStream>

#include <algorithm>

namespace {

bool Ok(const QDataStream &in)
{
    return in.status() == QDataStream::Ok;
}

qint32 ReadInt(QDataStream &in)
{
    qint32 k = 0;
    in >> k;
    return k;
}

// Any value other than 0 is true.
bool ReadFlag(QDataStream &in)
{
    return ReadInt(in) != 0;
}

// Positions, tilts and masses: a value that is not finite, or a position beyond the coordinate
// limit, fails the record's status check.
double ReadDouble(QDataStream &in)
{
    return ReadFiniteDouble(in);
}

double ReadFloat(QDataStream &in)
{
    return ReadFiniteFloat(in);
}

void ReadVector(QDataStream &in, Vector3d &v)
{
    v.x = ReadCoordinateDouble(in);
    v.y = ReadCoordinateDouble(in);
    v.z = ReadCoordinateDouble(in);
}

void WriteVector(QDataStream &out, const Vector3d &v)
{
    out << v.x << v.y << v.z;
}

} // namespace

bool Plane::Serialize(QDataStream &ar, bool storing, int archiveFormat, const BodyLookup &findBody)
{
    if (storing) {
        ar << qint32(1012);
        WriteAsciiString(ar, PlaneName);
        WriteAsciiString(ar, PlaneDescription);
        MainWing.Serialize(ar, true, archiveFormat);
        SecondWing.Serialize(ar, true, archiveFormat);
        Elevator.Serialize(ar, true, archiveFormat);
        Fin.Serialize(ar, true, archiveFormat);
        ar << qint32(HasElevator) << qint32(HasFin) << qint32(DoubleFin) << qint32(SymFin) << qint32(DoubleSymFin);
        ar << qint32(0) << qint32(Biplane);
        WriteVector(ar, WingLEPos[SecondWingIndex]);
        ar << WingTilt[SecondWingIndex];
        WriteVector(ar, WingLEPos[ElevatorIndex]);
        // The tilts are not in wing index order: the second wing's went out with its position
        // above, and the main wing's comes here, after the elevator's position.
        ar << WingTilt[MainWingIndex] << WingTilt[ElevatorIndex] << WingTilt[FinIndex];
        WriteVector(ar, WingLEPos[FinIndex]);
        ar << BodyPosition.x << BodyPosition.z;
        ar << WingLEPos[MainWingIndex].x << WingLEPos[MainWingIndex].z;
        // The flag goes out as 1 only when there is a body to name, so HasBody set beside a null
        // pointer does not lead to a dereference.
        const bool body = HasBody && PlaneBody;
        ar << qint32(body);
        WriteAsciiString(ar, body ? PlaneBody->name : QStringLiteral("Nobody"));
        // Taking the shortest of the three parallel lists keeps each index valid in all of them:
        // sizes 3, 3 and 2 write two masses.
        const int n = int(std::min({MassValues.size(), MassPositions.size(), MassTags.size()}));
        ar << qint32(n);
        for (int i = 0; i < n; ++i) ar << float(MassValues[i]);
        for (int i = 0; i < n; ++i) ar << float(MassPositions[i].x) << float(MassPositions[i].y) << float(MassPositions[i].z);
        for (int i = 0; i < n; ++i) WriteAsciiString(ar, MassTags[i]);
        return Ok(ar);
    }

    const qint32 version = ReadInt(ar);
    if (!Ok(ar) || version < 1001 || version > 1100) {
        PlaneName.clear();
        return false;
    }
    ReadAsciiString(ar, PlaneName);
    if (PlaneName.isEmpty()) return false;
    if (version >= 1011) ReadAsciiString(ar, PlaneDescription);

    // A wing that fails leaves the stream somewhere inside its record: nothing after it can be
    // trusted.
    if (!MainWing.Serialize(ar, false, archiveFormat)) return false;
    if (version >= 1007 && !SecondWing.Serialize(ar, false, archiveFormat)) return false;
    if (!Elevator.Serialize(ar, false, archiveFormat)) return false;
    if (!Fin.Serialize(ar, false, archiveFormat)) return false;

    HasElevator = ReadFlag(ar);
    HasFin = ReadFlag(ar);
    if (version >= 1002) {
        DoubleFin = ReadFlag(ar);
        SymFin = ReadFlag(ar);
        // The fin has its own copies of these options; its record was read before them, so they
        // are set here once known.
        Fin.doubleFin = DoubleFin;
        Fin.symFin = SymFin;
    }
    if (version >= 1005) {
        DoubleSymFin = ReadFlag(ar);
        Fin.planeFinOption = DoubleSymFin;
    }
    if (version >= 1007) {
        // Takes the place of the 0 written before Biplane; without this read the later fields
        // would be shifted by one.
        ReadInt(ar);
        Biplane = ReadFlag(ar);
        ReadVector(ar, WingLEPos[SecondWingIndex]);
        WingTilt[SecondWingIndex] = ReadDouble(ar);
    }
    ReadVector(ar, WingLEPos[ElevatorIndex]);
    WingTilt[MainWingIndex] = ReadDouble(ar);
    WingTilt[ElevatorIndex] = ReadDouble(ar);
    if (version >= 1003) WingTilt[FinIndex] = ReadDouble(ar);
    ReadVector(ar, WingLEPos[FinIndex]);
    if (version >= 1010) {
        BodyPosition.x = ReadCoordinateDouble(ar);
        BodyPosition.z = ReadCoordinateDouble(ar);
    }
    if (version >= 1009) {
        WingLEPos[MainWingIndex].x = ReadCoordinateDouble(ar);
        WingLEPos[MainWingIndex].z = ReadCoordinateDouble(ar);
    }
    if (version <= 1003) {
        QColor discarded;
        for (int i = 0; i < 3; ++i) ReadColor(ar, discarded);
    }
    if (version <= 1005) { // those files held millimetres
        // A stored 600 becomes 0.6. The second wing, main wing and body positions need no scaling,
        // as they are read only from versions 1007, 1009 and 1010 on.
        WingLEPos[ElevatorIndex] /= 1000.0;
        WingLEPos[FinIndex] /= 1000.0;
    }
    if (version >= 1008) {
        const bool hasBody = ReadFlag(ar);
        QString bodyName;
        ReadAsciiString(ar, bodyName);
        // The record holds only a name: without a lookup, or when it finds nothing, the plane ends
        // up with no body and HasBody false.
        PlaneBody = hasBody && findBody ? findBody(bodyName) : nullptr;
        HasBody = PlaneBody != nullptr;
    } else {
        PlaneBody = nullptr;
    }
    if (version >= 1012) {
        const qint32 n = ReadInt(ar);
        // A refused count leaves the present point masses as they were, since the lists are
        // cleared only after this test.
        if (!Ok(ar) || n < 0 || n > MaxPointMasses) return false;
        MassValues.clear();
        MassPositions.clear();
        MassTags.clear();
        for (int i = 0; i < n; ++i) MassValues.append(ReadFloat(ar));
        for (int i = 0; i < n; ++i) {
            // Separate initialisers run left to right; reads placed directly in the constructor's
            // arguments would have no fixed order and could swap coordinates.
            const double x = ReadCoordinate(ar), y = ReadCoordinate(ar), z = ReadCoordinate(ar);
            MassPositions.append(Vector3d(x, y, z));
        }
        for (int i = 0; i < n; ++i) {
            QString tag;
            ReadAsciiString(ar, tag);
            MassTags.append(tag);
        }
    }
    if (!Ok(ar)) return false;
    ComputeTailVolume();
    return true;
}
