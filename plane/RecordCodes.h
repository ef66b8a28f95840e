#pragma once
// File codes of the analysis method and the wing polar type, shared by the polar and
// operating-point records, and the single-precision field helpers of those records.

#include "plane/AnalysisKinds.h"

#include <QDataStream>

namespace RecordCodes {

// The lifting line, the vortex lattice and the 3-D panels are stored as 1, 2, 3.
inline qint32 MethodCode(AnalysisMethod method)
{
    return int(method) + 1;
}

// An unknown code gives false and leaves the method.
inline bool MethodFromCode(qint32 code, AnalysisMethod &method)
{
    if (code < 1 || code > 3) return false;
    method = AnalysisMethod(code - 1);
    return true;
}

// Fixed speed, fixed lift, fixed angle and stability are stored as 1, 2, 4, 7 (the numbers the
// polar names its type by).
inline qint32 PolarTypeCode(WPolarType type)
{
    const AnalysisKinds::PolarTypeTraits *t = AnalysisKinds::TypeTraits(type);
    return t ? t->code : 0;
}

// Reads a polar type code; code 6, an older form of the stability type, only where accepted.
// An unknown code gives false and leaves the type.
inline bool PolarTypeFromCode(qint32 code, bool acceptSix, WPolarType &type)
{
    if (code == 6 && acceptSix) code = PolarTypeCode(WPolarType::Stability);
    for (const AnalysisKinds::PolarTypeTraits &t : AnalysisKinds::PolarTypes) {
        if (t.code != code) continue;
        type = t.type;
        return true;
    }
    return false;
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
