#pragma once
// The 3-D analysis methods and wing polar types, in the one encoding the whole program uses
// (records map their own codes where they are read and written), and what follows from the
// polar type alone: the value its points are keyed by and how near two keys must be to name
// the same point.

#include <QObject>
#include <QString>

#include <cmath>

enum class AnalysisMethod : int { LLT = 0, VLM = 1, Panels = 2 };

enum class WPolarType : int { FixedSpeed = 0, FixedLift = 1, FixedAngle = 3, Stability = 4 };

namespace AnalysisKinds {

// One of the four types; any other value (a control polar of older files, type 5 or 6 in the
// polar's numbering) has no point key and runs nothing.
constexpr bool IsKnownType(WPolarType type)
{
    return type == WPolarType::FixedSpeed || type == WPolarType::FixedLift || type == WPolarType::FixedAngle
           || type == WPolarType::Stability;
}

// Fixed speed and fixed lift sweep the angle of attack; fixed angle sweeps the speed; stability
// polars sweep the control value.
constexpr bool SweepsAngle(WPolarType type)
{
    return type == WPolarType::FixedSpeed || type == WPolarType::FixedLift;
}

// The value a point of the polar type is ordered and matched by.
constexpr double PointKey(WPolarType type, double alpha, double qInf, double ctrl)
{
    return type == WPolarType::FixedAngle ? qInf : type == WPolarType::Stability ? ctrl : alpha;
}

// Where two keys are compared. A polar's own rows are matched closely; a computed speed
// loosely; read from a file, wing points keep every speed and stability points 0.001 apart,
// plane points are matched as computed ones; a selection by a shown key to its two decimals; a
// value typed to pick a point to within the spacing of the sweep's usual steps.
enum class KeyMatch { PolarRow, ComputedWing, Plane, LoadedWing, Selection, TypedValue };

constexpr double PointTolerance(WPolarType type, KeyMatch match)
{
    switch (match) {
    case KeyMatch::PolarRow: return type == WPolarType::Stability ? 0.0001 : 0.001;
    case KeyMatch::ComputedWing:
    case KeyMatch::Plane:
    case KeyMatch::LoadedWing:
        if (type == WPolarType::FixedAngle) return match == KeyMatch::LoadedWing ? 0.005 : 0.1;
        if (type == WPolarType::Stability) return match == KeyMatch::Plane ? 0.005 : 0.001;
        return 0.005;
    case KeyMatch::Selection: return 0.005;
    case KeyMatch::TypedValue: return type == WPolarType::FixedAngle ? 1.0 : 0.001;
    }
    return 0.0;
}

// Never under a type that has no key.
inline bool KeysMatch(WPolarType type, KeyMatch match, double a, double b)
{
    return IsKnownType(type) && std::fabs(a - b) < PointTolerance(type, match);
}

// The analysis a polar or point runs, as its properties texts name it: the method, and for the
// panel method whether its surfaces are thin (a vortex lattice of horseshoes or rings) or thick.
inline QString MethodText(AnalysisMethod method, bool thinSurfaces, bool vlm1)
{
    if (method == AnalysisMethod::LLT) return QObject::tr("LLT");
    if (method != AnalysisMethod::Panels) return QString();
    if (!thinSurfaces) return QObject::tr("3D-Panels");
    return vlm1 ? QObject::tr("3D-Panels/VLM1") : QObject::tr("3D-Panels/VLM2");
}

inline QString TypeName(WPolarType type)
{
    switch (type) {
    case WPolarType::FixedSpeed: return QObject::tr("Fixed speed");
    case WPolarType::FixedLift: return QObject::tr("Fixed lift");
    case WPolarType::FixedAngle: return QObject::tr("Fixed angle of attack");
    case WPolarType::Stability: return QObject::tr("Stability analysis");
    }
    return QString();
}

// The thick 3-D panel method: two skins, sources and doublets.
constexpr bool IsThickPanels(AnalysisMethod method, bool thinSurfaces)
{
    return method == AnalysisMethod::Panels && !thinSurfaces;
}

} // namespace AnalysisKinds
