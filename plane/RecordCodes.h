#pragma once
// File codes of the analysis method and the wing polar type, shared by the polar and
// operating-point records, and the single-precision field helpers of those records.

#include <QDataStream>

namespace RecordCodes {

// Method 0 lifting line, 1 vortex lattice, 2 3-D panels are stored as 1, 2, 3; anything else as 0.
inline qint32 MethodCode(int method)
{
    return (method >= 0 && method <= 2) ? method + 1 : 0;
}

// Types 0 fixed speed, 1 fixed lift, 3 fixed angle, 4 stability are stored as 1, 2, 4, 7.
inline qint32 PolarTypeCode(int type)
{
    switch (type) {
    case 0: return 1;
    case 1: return 2;
    case 3: return 4;
    case 4: return 7;
    default: return 0;
    }
}

// Reads a polar type code; code 6, an older form of the stability type, only where accepted.
inline bool PolarTypeFromCode(qint32 code, bool acceptSix, int &type)
{
    switch (code) {
    case 1: type = 0; return true;
    case 2: type = 1; return true;
    case 4: type = 3; return true;
    case 6:
        if (!acceptSix)
            return false;
        type = 4;
        return true;
    case 7: type = 4; return true;
    default: return false;
    }
}

inline double ReadFloat(QDataStream &ar)
{
    float f = 0.0f;
    ar >> f;
    return double(f);
}

inline qint32 ReadInt(QDataStream &ar)
{
    qint32 k = 0;
    ar >> k;
    return k;
}

inline void WriteFloat(QDataStream &ar, double v)
{
    ar << float(v);
}

} // namespace RecordCodes
