#pragma once
// A whole model: main wing, optional second wing, elevator and fin held by value, a body of the
// project referred to by pointer (and stored by name), the placement of each part and the
// plane's own point masses; with its total mass, centre of gravity, inertia and tail volume.

#include "core/Vector3d.h"
#include "plane/Wing.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

class Body;
class QDataStream;

class Plane
{
    Q_DECLARE_TR_FUNCTIONS(Plane)

public:
    // Index of each wing in WingLEPos and WingTilt.
    enum WingIndex { MainWingIndex = 0, SecondWingIndex = 1, ElevatorIndex = 2, FinIndex = 3 };
    // Point masses a record may announce.
    static constexpr int MaxPointMasses = 1000;

    // The project's body of a name, null when none; the record reader resolves the body with it.
    using BodyLookup = std::function<Body *(const QString &name)>;

    Plane();
    Plane(const Plane &) = delete;
    Plane &operator=(const Plane &) = delete;

    double TailVolume() const { return HasElevator ? TailVolumeCoeff : 0.0; }
    // A null body also clears HasBody.
    void SetBody(Body *body);
    Vector3d WingLE(int i) const { return WingLEPos[i]; }
    double WingTiltAngle(int i) const { return WingTilt[i]; }
    Vector3d BodyPos() const { return BodyPosition; }
    Wing *GetWing(int i);
    // The present wings with their index: the main wing, then the second wing, elevator and fin
    // when the plane has them.
    QList<QPair<int, Wing *>> PresentWings();

    // The strips of all four wings, present or not, at their places; the fin turned -90° about x.
    void CreateSurfaces(const FoilLookup &foils = {}, double minPanelSize = Wing::DefaultMinPanelSize);
    // Also hands the fin options on to the fin.
    void ComputeTailVolume();
    // Structure only, in plane axes; no point masses. The wings' volumes are integrated over
    // their surfaces built from these foils on a copy of the plane.
    void ComputeVolumeInertia(const FoilLookup &foils, double minPanelSize, double &mass, Vector3d &cog, double &Ixx,
                              double &Iyy, double &Izz, double &Ixz);
    // The same over the surfaces of builtWings (by wing index) and over builtBody: this plane's
    // parts as a build placed them (a BuiltObject's slots and body).
    void ComputeVolumeInertia(Wing *const builtWings[4], const Body *builtBody, double &mass, Vector3d &cog,
                              double &Ixx, double &Iyy, double &Izz, double &Ixz);
    double TotalMass() const;
    // Sets InertiaMass, CoG and the inertia about CoG, every present part's point masses included.
    void ComputeInertia(const FoilLookup &foils, double minPanelSize = Wing::DefaultMinPanelSize);
    void RenameWings();
    // The body is shared, not copied.
    void CopyFrom(const Plane &other);

    // Writes version 1012 with its four wing records in the given archive format; reading takes
    // 1001 to 1100 and resolves the body's name through findBody. A refused record, its wings'
    // included, gives false.
    bool Serialize(QDataStream &ar, bool storing, int archiveFormat, const BodyLookup &findBody = {});

    Wing MainWing;
    Wing SecondWing;
    Wing Elevator;
    Wing Fin;
    Body *PlaneBody = nullptr;
    bool HasBody = false;
    bool Biplane = false;
    double InertiaMass = 0.0;
    QString PlaneDescription;
    bool HasFin = true;
    bool HasElevator = true;
    double TailVolumeCoeff = 0.0;
    Vector3d CoG;
    QString PlaneName;
    Vector3d WingLEPos[4] = {Vector3d(), Vector3d(), Vector3d(0.6, 0, 0), Vector3d(0.65, 0, 0)};
    double WingTilt[4] = {0.0, 0.0, 0.0, 0.0};
    Vector3d BodyPosition;
    double CoGIxx = 0.0, CoGIyy = 0.0, CoGIzz = 0.0, CoGIxz = 0.0;
    QList<double> MassValues;
    QList<Vector3d> MassPositions;
    QList<QString> MassTags;
    bool DoubleFin = false;
    bool SymFin = false;
    bool DoubleSymFin = true;
};
