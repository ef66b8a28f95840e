/*
 * Assembles an aircraft from four wings and an optional body, and derives its tail volume, total
 * mass, centre of gravity and inertia. The presence flags decide which components count, and one
 * wing index selects the wing, its leading-edge position, its tilt and its built slot alike.
 * ComputeInertia first gets the volume part from ComputeVolumeInertia, which works on built
 * surfaces, then adds the point masses and refers the sum to the common centre of gravity.
 * ComputeTailVolume reads the wings' stored areas and mean chord, so these must be up to date
 * before it runs.
 */
#include "plane/Plane.h"

#include "plane/Body.h"
#include "plane/BuiltObject.h"
#include "plane/Inertia.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegToRad = 3.14159265358979 / 180.0;

// A two-section tail surface: root at y 0, tip at the given span, 3 x 3 uniform panels.
void MakeTail(Wing &w, bool fin, double rootChord, double tipChord, double span, double tipOffset)
{
    // The wing must already hold at least two sections, as both are accessed unchecked. A fin is
    // laid out along y like any other wing; CreateSurfaces turns it.
    w.isFin = fin;
    WingSection &root = *w.sections[0];
    WingSection &tip = *w.sections[1];
    root.chord = rootChord;
    tip.chord = tipChord;
    root.yPosition = 0.0;
    tip.yPosition = span;
    root.length = 0.0;
    tip.length = span;
    root.offset = 0.0;
    tip.offset = tipOffset;
    root.nxPanels = 3;
    root.nyPanels = 3;
    root.yPanelDist = UniformSpacing;
    w.ComputeGeometry();
}

} // namespace

Plane::Plane()
{
    PlaneName = tr("Plane Name");
    MainWing.name = tr("Wing");
    MainWing.ComputeGeometry();
    SecondWing.name = tr("2nd Wing");
    SecondWing.ComputeGeometry();
    Elevator.name = tr("Elevator");
    MakeTail(Elevator, false, 0.1, 0.08, 0.15, 0.02);
    Fin.name = tr("Fin");
    MakeTail(Fin, true, 0.1, 0.06, 0.12, 0.04);
}

void Plane::SetBody(Body *body)
{
    // Passing null also clears HasBody, but passing a body does not set it: the flag has to be
    // switched on separately before the body counts.
    PlaneBody = body;
    if (!body) HasBody = false;
}

Wing *Plane::GetWing(int i)
{
    switch (i) {
    case MainWingIndex: return &MainWing;
    case SecondWingIndex: return &SecondWing;
    case ElevatorIndex: return &Elevator;
    case FinIndex: return &Fin;
    default: return nullptr;
    }
}

QList<QPair<int, Wing *>> Plane::PresentWings()
{
    QList<QPair<int, Wing *>> wings{{MainWingIndex, &MainWing}};
    if (Biplane) wings.append({SecondWingIndex, &SecondWing});
    if (HasElevator) wings.append({ElevatorIndex, &Elevator});
    if (HasFin) wings.append({FinIndex, &Fin});
    return wings;
}

void Plane::CreateSurfaces(const FoilLookup &foils, double minPanelSize)
{
    // All four wings get surfaces, present or not. Only the fin receives the extra -90 degrees.
    for (int i = 0; i < 4; ++i)
        GetWing(i)->CreateSurfaces(WingLEPos[i], i == FinIndex ? -90.0 : 0.0, WingTilt[i], foils, minPanelSize);
}

void Plane::ComputeTailVolume()
{
    if (!HasElevator) {
        TailVolumeCoeff = 0.0;
    } else {
        // Example: S = 0.3, MAC = 0.15, an elevator area of 0.027 and a lever of 0.58 between the
        // root quarter-chord points give 0.027 * 0.58 / 0.3 / 0.15 = 0.348.
        double S = MainWing.projectedArea;
        if (Biplane) S += SecondWing.projectedArea;
        double Se = 0.0;
        for (int j = 0; j + 1 < Elevator.SectionCount(); ++j) {
            const WingSection &a = *Elevator.sections[j];
            const WingSection &b = *Elevator.sections[j + 1];
            // A strip takes its dihedral from the inner section and its length from the outer one.
            // The squared cosine makes a strip at 45 degrees count half.
            const double c = std::cos(a.dihedral * kDegToRad);
            Se += (a.chord + b.chord) / 2.0 * b.length * c * c;
        }
        // The sections describe one side only.
        Se *= 2.0;
        const double rootChord = Elevator.SectionCount() ? Elevator.sections[0]->chord : 0.0;
        const double mainRoot = MainWing.SectionCount() ? MainWing.sections[0]->chord : 0.0;
        const double lever = (WingLEPos[ElevatorIndex].x + rootChord / 4.0) - (WingLEPos[MainWingIndex].x + mainRoot / 4.0);
        // A wing without area or chord has no tail volume rather than an infinite one.
        TailVolumeCoeff = (S > 0.0 && MainWing.MAC > 0.0) ? Se * lever / S / MainWing.MAC : 0.0;
    }
    // The fin learns its layout only here, with or without an elevator, so this method must also
    // run after DoubleFin or SymFin changes.
    Fin.doubleFin = DoubleFin;
    Fin.symFin = SymFin;
}

void Plane::ComputeVolumeInertia(const FoilLookup &foils, double minPanelSize, double &mass, Vector3d &cog,
                                 double &Ixx, double &Iyy, double &Izz, double &Ixz)
{
    AnalysisSettings3d settings;
    settings.MinPanelSize = minPanelSize;
    // The built object has to live until the call below returns, since that call reads its wing
    // slots and body.
    const BuiltObject built(this, nullptr, foils, settings, false);
    ComputeVolumeInertia(built.wingSlots, built.body, mass, cog, Ixx, Iyy, Izz, Ixz);
}

void Plane::ComputeVolumeInertia(Wing *const builtWings[4], const Body *builtBody, double &mass, Vector3d &cog,
                                 double &Ixx, double &Iyy, double &Izz, double &Ixz)
{
    mass = 0.0;
    cog = Vector3d();
    Ixx = Iyy = Izz = Ixz = 0.0;

    struct Part
    {
        double m;
        Vector3d G;
    };
    // The parts are kept because their offsets can be taken only once the common centre of gravity
    // is known, after the last one is summed.
    QList<Part> parts;
    Vector3d Q;
    for (const auto &[index, wing] : PresentWings()) {
        // The negated test also skips a NaN mass. A wing without a built slot is left out of the
        // mass as well as the tensor.
        if (!(wing->volumeMass > 1e-11) || !builtWings[index]) continue;
        Vector3d G;
        double xx, yy, zz, xz;
        wing->ComputeVolumeInertia(*builtWings[index], G, xx, yy, zz, xz);
        parts.append({wing->volumeMass, G});
        mass += wing->volumeMass;
        Q += G * wing->volumeMass;
        Ixx += xx;
        Iyy += yy;
        Izz += zz;
        Ixz += xz;
    }
    // The built body, its knots and panels set as every build sets them.
    if (builtBody && builtBody->volumeMass > 1e-11) {
        Vector3d G;
        double xx, yy, zz, xz;
        builtBody->ComputeVolumeInertia(G, xx, yy, zz, xz);
        // The body's centre is moved into plane axes before it enters the sum; the wings' centres
        // are used as returned.
        G += BodyPosition;
        parts.append({builtBody->volumeMass, G});
        mass += builtBody->volumeMass;
        Q += G * builtBody->volumeMass;
        Ixx += xx;
        Iyy += yy;
        Izz += zz;
        Ixz += xz;
    }
    // With no part above the threshold the centre stays at the origin and the loop below has
    // nothing to add.
    cog = mass > 0.0 ? Q / mass : Vector3d();
    for (const Part &p : parts) AddPointInertia(p.m, p.G - cog, Ixx, Iyy, Izz, Ixz);
}

// Adds up the stored masses without building surfaces. Every entry of MassValues counts, even one
// without a position, whereas ComputeInertia takes only complete pairs.
double Plane::TotalMass() const
{
    double m = MainWing.TotalMass();
    if (Biplane) m += SecondWing.TotalMass();
    if (HasElevator) m += Elevator.TotalMass();
    if (HasFin) m += Fin.TotalMass();
    if (HasBody && PlaneBody) m += PlaneBody->TotalMass();
    for (double v : MassValues) m += v;
    return m;
}

void Plane::ComputeInertia(const FoilLookup &foils, double minPanelSize)
{
    double Mv = 0.0;
    Vector3d Gv;
    double Ixx, Iyy, Izz, Ixz;
    ComputeVolumeInertia(foils, minPanelSize, Mv, Gv, Ixx, Iyy, Izz, Ixz);

    // Every point mass at its place in plane axes.
    QList<QPair<double, Vector3d>> points;
    for (int i = 0; i < std::min(MassValues.size(), MassPositions.size()); ++i)
        points.append({MassValues[i], MassPositions[i]});
    for (const auto &[index, wing] : PresentWings())
        for (int i = 0; i < std::min(wing->pointMasses.size(), wing->pointMassPositions.size()); ++i)
            points.append({wing->pointMasses[i], wing->pointMassPositions[i] + WingLEPos[index]});
    if (HasBody && PlaneBody)
        for (int i = 0; i < std::min(PlaneBody->pointMasses.size(), PlaneBody->pointMassPositions.size()); ++i)
            points.append({PlaneBody->pointMasses[i], PlaneBody->pointMassPositions[i] + BodyPosition});

    // The volume mass acts as one more point at Gv. Example: 2 kg at x = 0 and a 1 kg point at x =
    // 0.3 put CoG at x = 0.1.
    double M = Mv;
    Vector3d Q = Gv * Mv;
    for (const auto &[m, p] : points) {
        M += m;
        Q += p * m;
    }
    InertiaMass = M;
    CoG = M > 1e-11 ? Q / M : Vector3d();

    CoGIxx = Ixx;
    CoGIyy = Iyy;
    CoGIzz = Izz;
    CoGIxz = Ixz;
    // The volume tensor refers to the volume's own centre Gv, so its mass is added at the offset
    // from CoG to move it there, the parallel-axis rule. This must follow the final CoG.
    AddPointInertia(Mv, Gv - CoG, CoGIxx, CoGIyy, CoGIzz, CoGIxz);
    for (const auto &[m, p] : points) AddPointInertia(m, p - CoG, CoGIxx, CoGIyy, CoGIzz, CoGIxz);
}

void Plane::RenameWings()
{
    // The wing names do not follow PlaneName by themselves, so this has to run after each change
    // of it: "Glider" gives "Glider_Wing".
    MainWing.name = PlaneName + QStringLiteral("_Wing");
    SecondWing.name = PlaneName + QStringLiteral("_Wing2");
    Elevator.name = PlaneName + QStringLiteral("_Elev");
    Fin.name = PlaneName + QStringLiteral("_Fin");
}

void Plane::CopyFrom(const Plane &other)
{
    if (&other == this) return;
    PlaneName = other.PlaneName;
    PlaneDescription = other.PlaneDescription;
    HasFin = other.HasFin;
    SymFin = other.SymFin;
    DoubleFin = other.DoubleFin;
    DoubleSymFin = other.DoubleSymFin;
    HasElevator = other.HasElevator;
    Biplane = other.Biplane;
    TailVolumeCoeff = other.TailVolumeCoeff;
    for (int i = 0; i < 4; ++i) {
        WingLEPos[i] = other.WingLEPos[i];
        WingTilt[i] = other.WingTilt[i];
    }
    BodyPosition = other.BodyPosition;
    MainWing.CopyFrom(other.MainWing);
    SecondWing.CopyFrom(other.SecondWing);
    Elevator.CopyFrom(other.Elevator);
    Fin.CopyFrom(other.Fin);
    InertiaMass = other.InertiaMass;
    CoG = other.CoG;
    CoGIxx = other.CoGIxx;
    CoGIyy = other.CoGIyy;
    CoGIzz = other.CoGIzz;
    CoGIxz = other.CoGIxz;
    MassValues = other.MassValues;
    MassPositions = other.MassPositions;
    MassTags = other.MassTags;
    HasBody = other.HasBody;
    // Only the pointer is copied, unlike the wings: both planes then refer to the same body, and a
    // change to it shows in both.
    PlaneBody = other.PlaneBody;
}
