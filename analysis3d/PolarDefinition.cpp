/*
 * Builds the automatic names of polars from their settings, lists the controls of a stability
 * polar, and brings reference dimensions and numerical settings into usable form. A name grows
 * part by part in a fixed order, and settings at their plain value, such as zero sideslip, leave
 * no trace in it. The method part comes from RunKinds, so names and runs share one rule for the
 * kind. The list from StabControls goes on to StabPolarAutoName, where a row's index also picks
 * its gain, so its order must match the one the gains were stored in. Nothing is kept between
 * calls.
 */
#include "analysis3d/PolarDefinition.h"

#include "analysis3d/LLTAnalysis.h"
#include "analysis3d/RunKinds.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "core/OutputSettings.h"
#include "plane/Plane.h"
#include "plane/WPolar.h"
#include "plane/Wing.h"

#include <algorithm>
#include <cmath>

namespace PolarDefinition {

// The cast drops the fraction toward zero, so 0.6 and 1.225 both give e = 0 and 3 decimals.
// Between the two limits the count runs from 2 at e = 1 to 7 at e = -4.
int DensityDecimals(double shown)
{
    if (!std::isfinite(shown) || shown <= 0.0) return 4;
    const int e = int(std::log(shown)); // truncated toward zero
    if (e >= 2) return 1;
    if (e < -4) return 4;
    return 3 - e;
}

QString WingLoadingText(double shown)
{
    if (!std::isfinite(shown) || shown <= 0.0) return QString::number(0.0, 'f', 3);
    // Floor rather than truncation keeps three digits below 1: 0.000443 has log10 of about -3.35,
    // so e = -4 and 6 decimals, where truncation would give 5. From 1000 up the clamp stops at no
    // decimals and the whole part is written out; below 1e-7 it stops at 9, and fewer digits
    // remain.
    const int e = int(std::floor(std::log10(shown)));
    return QString::number(shown, 'f', std::clamp(2 - e, 0, 9));
}

Units Units::Of(const OutputSettings *frame)
{
    Units u;
    // Without a frame the defaults stand, factors of 1 with SI labels, so callers need no check of
    // their own.
    if (!frame) return u;
    u.length = frame->mtoUnit;
    u.area = frame->m2toUnit;
    u.speed = frame->mstoUnit;
    u.mass = frame->kgtoUnit;
    GetLengthUnitLabel(u.lengthLabel, frame->lengthUnit);
    GetAreaUnitLabel(u.areaLabel, frame->areaUnit);
    GetSpeedUnitLabel(u.speedLabel, frame->speedUnit);
    GetMassUnitLabel(u.massLabel, frame->weightUnit);
    return u;
}

namespace {

// QString::number writes a decimal point in any locale, so a name doesn't depend on the user's
// language settings.
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void appendInertia(QString &name, const WPolar &polar, const Units &u, bool withMass)
{
    if (withMass) name += QStringLiteral("-") + fixed(polar.mass * u.mass, 3) + u.massLabel;
    name += QStringLiteral("-x") + fixed(polar.CoG.x * u.length, 3) + u.lengthLabel;
    // The limit is tested on the stored height, before the unit factor, so the choice of display
    // unit can't make this part come or go.
    if (std::abs(polar.CoG.z) >= 1e-6) name += QStringLiteral("-z") + fixed(polar.CoG.z * u.length, 3) + u.lengthLabel;
}

} // namespace

// The value held comes before the method here: a lone wing's fixed-speed polar at 10 m/s on the
// lifting line starts "T1-10.0 m/s-LLT". ArgumentsPolarName puts the method first, so the two
// forms don't match.
QString WPolarAutoName(const WPolar &polar, const NameContext &context)
{
    const Units &u = context.units;
    QString name;
    // By its type's code and what it holds; stability polars are named by their own window.
    const AnalysisKinds::PolarTypeTraits *type = AnalysisKinds::TypeTraits(polar.polarType);
    // An unknown type or a control sweep gets no type prefix, and the name then starts with the
    // method part, if there is one.
    if (type && type->swept != AnalysisKinds::Swept::Control) {
        name = QStringLiteral("T%1").arg(type->code);
        if (type->holdsSpeed) name += QStringLiteral("-%1 ").arg(fixed(polar.QInf * u.speed, 1)) + u.speedLabel;
        if (type->holdsAngle) name += QStringLiteral("-%1°").arg(fixed(polar.alpha, 3));
    }

    // The lattice is named by the context's choice of vortices, not by the polar's own vlm1.
    name += RunKinds::Of(polar).NamePart(context.ventrixVLM1, context.isPlane);

    // The mass is written just for fixed lift; the other types with their own inertia show the
    // centre of gravity alone.
    if (!polar.usePlaneInertia) appendInertia(name, polar, u, polar.polarType == WPolar::FixedLift);
    if (std::abs(polar.beta) > 0.001) name += QStringLiteral("-b%1°").arg(fixed(polar.beta, 2));
    if (polar.tiltedGeometry) name += QStringLiteral("-TG");
    if (!polar.viscous) name += QStringLiteral("-Inviscid");
    if (polar.ignoreBodyPanels && context.planeWithBody) name += QStringLiteral("-NoBodyPanels");
    if (polar.groundEffect) name += QStringLiteral("-G%1").arg(fixed(polar.groundHeight, 2));
    if (polar.analysisMethod != WPolar::VLM && polar.refDimensions == 2) name += QStringLiteral("-proj_area");
    return name;
}

// Always in SI units, with the polar's own vlm1, and never as a plane, so thick panels do read
// "-Panel". At most one value is added: a held speed goes before a held angle, and the mass is
// used when the run finds its speed.
QString ArgumentsPolarName(const WPolar &polar)
{
    const AnalysisKinds::PolarTypeTraits *type = AnalysisKinds::TypeTraits(polar.polarType);
    if (!type) return QString();
    QString name = QStringLiteral("T%1").arg(type->code) + RunKinds::Of(polar).NamePart(polar.vlm1, false);
    if (type->holdsSpeed) return name + QStringLiteral("-%1 m/s").arg(fixed(polar.QInf, 1));
    if (type->holdsAngle) return name + QStringLiteral("-%1°").arg(fixed(polar.alpha, 2));
    if (AnalysisKinds::FindsSpeed(polar.polarType)) return name + QStringLiteral("-%1 kg").arg(fixed(polar.mass, 3));
    return name;
}

QString StabControl::Label() const
{
    switch (kind) {
    case WingTilt: return QStringLiteral("Wing Tilt (°)");
    case ElevatorTilt: return QStringLiteral("Elevator Tilt (°)");
    case WingFlap: return QStringLiteral("Wing Flap angle %1 (°)").arg(flap);
    case ElevatorFlap: return QStringLiteral("Elevator Flap %1 (°)").arg(flap);
    case FinFlap: return QStringLiteral("Fin Flap %1 (°)").arg(flap);
    }
    // Reached by a kind outside the enumeration; the switch has no default, so a compiler can warn
    // when a new kind lacks its label.
    return QString();
}

QList<StabControl> StabControls(const Plane *plane, const Wing *wing, const FoilLookup &foils)
{
    QList<StabControl> list;
    const auto add = [&list](StabControl::Kind kind, int flap, int wingIndex) {
        // Rows past the limit are dropped silently, which keeps each row index within MaxControls.
        if (list.size() < WPolar::MaxControls) list.append(StabControl{kind, flap, wingIndex});
    };
    const auto addFlaps = [&add, &foils](const Wing &w, StabControl::Kind kind, int wingIndex) {
        const int count = w.FlapCount(foils);
        for (int i = 0; i < count; ++i) add(kind, i + 1, wingIndex);
    };
    if (plane) {
        // Tilts come before all flaps. With an elevator, two wing flaps and one elevator flap, the
        // rows are wing tilt 0, elevator tilt 1, wing flaps 2 and 3, elevator flap 4, as far as
        // the limit allows. Changing this order would attach stored gains to other controls.
        add(StabControl::WingTilt, 0, Plane::MainWingIndex);
        if (plane->HasElevator) add(StabControl::ElevatorTilt, 0, Plane::ElevatorIndex);
        addFlaps(plane->MainWing, StabControl::WingFlap, Plane::MainWingIndex);
        if (plane->HasElevator) addFlaps(plane->Elevator, StabControl::ElevatorFlap, Plane::ElevatorIndex);
        if (plane->HasFin) addFlaps(plane->Fin, StabControl::FinFlap, Plane::FinIndex);
    } else if (wing) {
        // A lone wing has no tilt row, so its first flap takes gain 0.
        addFlaps(*wing, StabControl::WingFlap, Plane::MainWingIndex);
    }
    return list;
}

QString StabPolarAutoName(const WPolar &polar, const NameContext &context, const QList<StabControl> &controls)
{
    QString name = QStringLiteral("T7");
    // The method is in every name, a plane's too: thin and thick surfaces give other results.
    const RunKindDescriptor &kind = polar.thinSurfaces ? RunKinds::Lattice(context.ventrixVLM1)
                                                       : RunKinds::Describe(RunKind::ThickPanels);
    name += kind.NamePart(context.ventrixVLM1, false);

    const bool thin = polar.thinSurfaces;
    const int count = std::min(int(controls.size()), WPolar::MaxControls);
    for (int r = 0; r < count; ++r) {
        const double g = polar.controlGains[r];
        // A control without gain is left out of the name, but r still advances, so later rows keep
        // their own gains.
        if (std::abs(g) <= 1e-11) continue;
        const StabControl &c = controls.at(r);
        const bool general = !thin && (c.kind == StabControl::ElevatorFlap || c.kind == StabControl::FinFlap);
        // A gain of 1.234 reads 1.23 on thin surfaces; on thick ones it reads 1.234 for an
        // elevator or fin flap and 1.2 for the tilts and wing flaps.
        const QString gain = thin ? fixed(g, 2) : general ? QString::number(g, 'g', 6) : fixed(g, 1);
        switch (c.kind) {
        case StabControl::WingTilt: name += QStringLiteral("-Wing(g%1)").arg(gain); break;
        case StabControl::ElevatorTilt: name += QStringLiteral("-Elev(g%1)").arg(gain); break;
        case StabControl::WingFlap: name += QStringLiteral("-WF%1(g%2)").arg(c.flap).arg(gain); break;
        case StabControl::ElevatorFlap: name += QStringLiteral("-EF%1(g%2)").arg(c.flap).arg(gain); break;
        case StabControl::FinFlap: name += QStringLiteral("-FF%1(g%2)").arg(c.flap).arg(gain); break;
        }
    }

    if (std::abs(polar.beta) > 0.001) name += QStringLiteral("-b%1°").arg(fixed(polar.beta, 1));
    if (std::abs(polar.bankAngle) > 0.001) name += QStringLiteral("-B%1°").arg(fixed(polar.bankAngle, 1));
    // Unlike in WPolarAutoName, the mass is written whatever the type.
    if (!polar.usePlaneInertia) appendInertia(name, polar, context.units, true);
    if (!polar.viscous) name += QStringLiteral("-Inviscid");
    if (polar.ignoreBodyPanels) name += QStringLiteral("-NoBodyPanels");
    if (polar.refDimensions == 2) name += QStringLiteral("-proj_area");
    return name;
}

QString ShortenStabName(const QString &name, int polarCount)
{
    if (name.size() <= 60) return name;
    // With a count of 12 the result has 60 + 3 + 4 = 67 characters.
    return name.left(60) + QStringLiteral("...") + QStringLiteral("(%1)").arg(polarCount);
}

QString FitStoredName(const QString &name)
{
    return StoredAsciiString(name);
}

// The polar's refDimensions must be set before the call. Areas of 0.5 and 0.3 give a refArea of
// 0.8, while refSpan stays the main wing's.
void SetReferenceDimensions(WPolar &polar, const Wing &mainWing, const Wing *secondWing)
{
    const bool planform = polar.refDimensions == 1;
    polar.refArea = planform ? mainWing.planformArea : mainWing.projectedArea;
    polar.refSpan = planform ? mainWing.planformSpan : mainWing.projectedSpan;
    if (secondWing) polar.refArea += planform ? secondWing->planformArea : secondWing->projectedArea;
}

bool AdvancedSettings::Bound()
{
    // The copy is what the result is judged by: each bounded field is compared with it at the end,
    // and one changed value makes the answer false. A NaN that was replaced counts as a change
    // too, since it equals nothing.
    const AdvancedSettings before = *this;
    const AdvancedSettings defaults;
    const auto positive = [](double &v, double fallback) {
        // The finite test comes first because a NaN would pass v <= 0.0 as false and be kept. A
        // CoreSize of 0 becomes the default 0.0001.
        if (!std::isfinite(v) || v <= 0.0) v = fallback;
    };
    RelaxMax = LLTAnalysis::ClampRelax(RelaxMax);
    CvPrec = LLTAnalysis::ClampPrecision(CvPrec);
    Iter = LLTAnalysis::ClampIterLimit(Iter);
    NLLTStations = LLTAnalysis::ClampStationCount(NLLTStations);
    MaxWakeIter = std::max(MaxWakeIter, 1);
    WakeInterNodes = std::max(WakeInterNodes, 1);
    positive(CoreSize, defaults.CoreSize);
    positive(MinPanelSize, defaults.MinPanelSize);
    return RelaxMax == before.RelaxMax && CvPrec == before.CvPrec && Iter == before.Iter
        && NLLTStations == before.NLLTStations && MaxWakeIter == before.MaxWakeIter
        && WakeInterNodes == before.WakeInterNodes && CoreSize == before.CoreSize
        && MinPanelSize == before.MinPanelSize;
}

} // namespace PolarDefinition
