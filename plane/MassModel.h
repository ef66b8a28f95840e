#pragma once
// The mass model that the inertia dialog edits: a wing's, body's or plane's volume mass and a
// list of point masses, their totals, and the AVL mass file written from them. Values are SI
// (kg, m, kg·m²); the file is written in display units given by their factors.
//
// The product of inertia is the tensor element Ixz = -sum m dx dz here, as in the objects; the
// AVL mass file holds the integral of x z dm instead, so its rows carry the opposite sign.

#include "core/Vector3d.h"
#include "plane/Wing.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>

class Body;
class Plane;
class QTextStream;

// Below this a mass counts as absent: it adds to the totals but not to the tensor.
constexpr double MinimumMass = 1e-11;

struct PointMassList
{
    QList<double> mass;
    QList<Vector3d> position;
    QList<QString> tag;

    qsizetype size() const { return std::min({mass.size(), position.size(), tag.size()}); }
    void clear();
    void append(double m, const Vector3d &p, const QString &t);
    void insert(qsizetype i, double m, const Vector3d &p, const QString &t);
    void removeAt(qsizetype i);
};

struct MassResults
{
    double volumeMass = 0.0;
    Vector3d volumeCoG;
    double volumeIxx = 0.0, volumeIyy = 0.0, volumeIzz = 0.0, volumeIxz = 0.0;
    double totalMass = 0.0;
    Vector3d CoG;
    double Ixx = 0.0, Iyy = 0.0, Izz = 0.0, Ixz = 0.0;
};

// The object under edit: exactly one pointer is set; with none, the model is the point masses.
// A wing's or plane's volume is integrated over surfaces built, on a copy, from these foils with
// this panel-size rule.
struct MassObject
{
    Wing *wing = nullptr;
    Body *body = nullptr;
    Plane *plane = nullptr;
    FoilLookup foils = {};
    double minPanelSize = Wing::DefaultMinPanelSize;

    bool isSet() const { return wing || body || plane; }
    QString name() const;
};

// The point masses of an object, copied.
PointMassList ObjectPointMasses(const MassObject &object);
// The volume mass of a lone wing or body, or the sum of a plane's present components'.
double ObjectVolumeMass(const MassObject &object);
// Stores the volume mass (a wing or body only) and the point masses above MinimumMass, then
// recomputes the object's own totals.
void StoreMassModel(const MassObject &object, double volumeMass, const PointMassList &points);

// Totals of the object with the given volume mass (used for a wing or body; a plane sums its
// components) and point masses. The object is left exactly as it was. Point masses not above
// MinimumMass count in the mass and centre of gravity but not in the tensor; a plane's
// components' own point masses all count, at their places in the plane.
MassResults ComputeMassModel(const MassObject &object, double volumeMass, const PointMassList &points);

// The name proposed for the object's mass file: path separators and control characters become
// spaces, ".mass" is appended.
QString DefaultMassFileName(const QString &objectName);

// The AVL mass file of the object: the dialog's volume results and point masses for a lone wing
// or body; for a plane each component as it is stored, then the given point masses (the plane's
// own), then the components' point masses. lengthFactor and massFactor turn SI values into
// display units.
void WriteAVLMassFile(QTextStream &out, const MassObject &object, const MassResults &volume,
                      const PointMassList &points, double lengthFactor, double massFactor);

// Asks for a file (caption, start path, filter; empty to cancel), keeps its folder as the last
// directory, adds ".mass" to a path without any ".", and writes the file. A file that cannot be
// written raises a warning naming it. True when a file was written.
using MassFileAsker = std::function<QString(const QString &caption, const QString &path, const QString &filter)>;
bool ExportAVLMassFile(const MassFileAsker &askFile, QString &lastDirectory, const MassObject &object,
                       const MassResults &volume, const PointMassList &points, double lengthFactor,
                       double massFactor);
