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

// What a polar's points differ by: the angle of attack (at the polar's speed, or at the speed
// that carries its mass), the speed at the polar's angle, or the control value at the trimmed
// angle and speed.
enum class Swept { Angle, Speed, Control };

// What the polar type is, once: its code in files (and the driver's --type), what it sweeps,
// what it holds for all its points, and how it is named.
struct PolarTypeTraits
{
    WPolarType type;
    int code;
    Swept swept;
    bool holdsSpeed; // one speed for all its points, the polar's
    bool holdsAngle; // one angle for all its points, the polar's
    const char *name;    // its properties text
    const char *runLine; // the run log's title
    const char *button;  // in the polar definition window (a stability polar has its own window)
};

inline constexpr PolarTypeTraits PolarTypes[] = {
    {WPolarType::FixedSpeed, 1, Swept::Angle, true, false, QT_TRANSLATE_NOOP("QObject", "Fixed speed"),
     "Type 1 - Fixed speed polar", QT_TRANSLATE_NOOP("WPolarDlg", "Type 1 (Fixed Speed)")},
    {WPolarType::FixedLift, 2, Swept::Angle, false, false, QT_TRANSLATE_NOOP("QObject", "Fixed lift"),
     "Type 2 - Fixed lift polar", QT_TRANSLATE_NOOP("WPolarDlg", "Type 2 (Fixed Lift)")},
    {WPolarType::FixedAngle, 4, Swept::Speed, false, true, QT_TRANSLATE_NOOP("QObject", "Fixed angle of attack"),
     "Type 4 - Fixed angle of attack polar", QT_TRANSLATE_NOOP("WPolarDlg", "Type 4 (Fixed aoa)")},
    {WPolarType::Stability, 7, Swept::Control, false, false, QT_TRANSLATE_NOOP("QObject", "Stability analysis"),
     "Type 7 - Stability polar", nullptr},
};

// Null for a value none of the types has (a control polar of older files, type 5 or 6 in the
// polar's numbering), which has no point key and runs nothing.
constexpr const PolarTypeTraits *TypeTraits(WPolarType type)
{
    for (const PolarTypeTraits &t : PolarTypes)
        if (t.type == type) return &t;
    return nullptr;
}

constexpr bool IsKnownType(WPolarType type)
{
    return TypeTraits(type) != nullptr;
}

constexpr bool Sweeps(WPolarType type, Swept swept)
{
    return IsKnownType(type) && TypeTraits(type)->swept == swept;
}

// Fixed speed and fixed lift sweep the angle of attack; fixed angle sweeps the speed; stability
// polars sweep the control value.
constexpr bool SweepsAngle(WPolarType type)
{
    return Sweeps(type, Swept::Angle);
}

constexpr bool HoldsSpeed(WPolarType type)
{
    return IsKnownType(type) && TypeTraits(type)->holdsSpeed;
}

constexpr bool HoldsAngle(WPolarType type)
{
    return IsKnownType(type) && TypeTraits(type)->holdsAngle;
}

// Holding no speed and sweeping none, the polar finds the speed that carries its mass.
constexpr bool FindsSpeed(WPolarType type)
{
    return IsKnownType(type) && !TypeTraits(type)->holdsSpeed && TypeTraits(type)->swept != Swept::Speed;
}

// The type that sweeps the given value and holds the given one (a file's header names them).
constexpr WPolarType TypeOf(Swept swept, bool holdsSpeed, bool holdsAngle)
{
    for (const PolarTypeTraits &t : PolarTypes)
        if (t.swept == swept && t.holdsSpeed == holdsSpeed && t.holdsAngle == holdsAngle) return t.type;
    return WPolarType::FixedSpeed;
}

// The value a point of the polar type is ordered and matched by.
constexpr double PointKey(WPolarType type, double alpha, double qInf, double ctrl)
{
    return Sweeps(type, Swept::Speed) ? qInf : Sweeps(type, Swept::Control) ? ctrl : alpha;
}

// Where two keys are compared. A polar's own rows are matched closely; a computed speed
// loosely; read from a file, wing points keep every speed and stability points 0.001 apart,
// plane points are matched as computed ones; a selection by a shown key to its two decimals; a
// value typed to pick a point to within the spacing of the sweep's usual steps.
enum class KeyMatch { PolarRow, ComputedWing, Plane, LoadedWing, Selection, TypedValue };

constexpr double PointTolerance(WPolarType type, KeyMatch match)
{
    switch (match) {
    case KeyMatch::PolarRow: return Sweeps(type, Swept::Control) ? 0.0001 : 0.001;
    case KeyMatch::ComputedWing:
    case KeyMatch::Plane:
    case KeyMatch::LoadedWing:
        if (Sweeps(type, Swept::Speed)) return match == KeyMatch::LoadedWing ? 0.005 : 0.1;
        if (Sweeps(type, Swept::Control)) return match == KeyMatch::Plane ? 0.005 : 0.001;
        return 0.005;
    case KeyMatch::Selection: return 0.005;
    case KeyMatch::TypedValue: return Sweeps(type, Swept::Speed) ? 1.0 : 0.001;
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
    const PolarTypeTraits *t = TypeTraits(type);
    return t ? QObject::tr(t->name) : QString();
}

// Where a point's legend entry comes from: a wing point names the method it was stored with, a
// plane point the same but never the lifting line, the current point (whose polar is at hand)
// names a lattice polar's points by their vortices.
enum class LegendSource { WingPoint, PlanePoint, CurrentPoint };

// The method's suffix of a point's legend: the older lattice method and a lattice seen through
// its polar by their vortices, the panel method by its surfaces ("_Panel_Thin" for a lattice).
inline QString LegendPart(AnalysisMethod method, bool thin, bool vlm1, LegendSource source, bool polarThin)
{
    const QString vortices = vlm1 ? QStringLiteral("_VLM1") : QStringLiteral("_VLM2");
    const QString surfaces = thin ? QStringLiteral("_Panel_Thin") : QStringLiteral("_Panel");
    if (method == AnalysisMethod::LLT) return source == LegendSource::PlanePoint ? QString() : QStringLiteral("_LLT");
    if (source == LegendSource::CurrentPoint && polarThin) return vortices;
    if (method == AnalysisMethod::Panels) return surfaces;
    return source == LegendSource::CurrentPoint ? QString() : vortices;
}

// The thick 3-D panel method: two skins, sources and doublets.
constexpr bool IsThickPanels(AnalysisMethod method, bool thinSurfaces)
{
    return method == AnalysisMethod::Panels && !thinSurfaces;
}

} // namespace AnalysisKinds
