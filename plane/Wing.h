#pragma once
// A lifting surface of the model (main wing, second wing, elevator or fin): its sections from the
// root to the tip, the geometry measured from them, the panel strips built from them and the
// per-station results that the 3-D analyses leave in it.

#include "core/Vector3d.h"
#include "plane/FoilLookup.h"
#include "plane/Surface.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class Foil;
class Panel;
class QDataStream;
class QTextStream;

// Spacing codes of a segment: 0 uniform, 1 cosine, 2 sine, -2 minus sine.
enum PanelDistribution : int { UniformSpacing = 0, CosineSpacing = 1, SineSpacing = 2, MinusSineSpacing = -2 };

// One section of a wing; its counts and spacings describe the segment that starts at it.
class WingSection
{
public:
    int nxPanels = 0;
    int nyPanels = 0;
    int xPanelDist = 0;
    int yPanelDist = 0;
    double chord = 0.0;      // m
    double length = 0.0;     // span length of the segment that ends here, m (computed)
    double yPosition = 0.0;  // span position along the span, m
    double yProjected = 0.0; // span position through the inboard dihedrals, m (computed)
    double offset = 0.0;     // leading-edge x relative to the root's, m
    double dihedral = 0.0;   // of the segment that starts here, degrees
    double zPosition = 0.0;  // height, m; read only by ComputeDihedrals, not stored
    double twist = 0.0;      // degrees
    QString rightFoilName;
    QString leftFoilName;
};

class Wing
{
public:
    static constexpr int MaxSections = 31;
    static constexpr int MaxSurfaces = 60;
    static constexpr int MaxStations = 251;
    // The panel-size rule's threshold when the caller gives none, m ("MinPanelSize").
    static constexpr double DefaultMinPanelSize = 0.0001;
    static constexpr int MaxStrips = 250;
    // The mesh of a new wing's segments: chordwise and spanwise panels and their spacings.
    static constexpr int DefaultChordPanels = 19;
    static constexpr int DefaultSpanPanels = 13;
    static constexpr int DefaultChordSpacing = CosineSpacing;
    static constexpr int DefaultSpanSpacing = UniformSpacing;

    Wing();
    ~Wing();
    Wing(const Wing &) = delete;
    Wing &operator=(const Wing &) = delete;

    // Copies the definition and the measured geometry; surfaces and results are not copied.
    void CopyFrom(const Wing &other);
    double TotalMass() const;

    // At most MaxSections sections: false, nothing changed, beyond.
    bool AppendSection();
    bool AppendSectionValues(double chord, double twist, double yPosition, double dihedral, double offset, int nx,
                             int ny, int xDist, int yDist, const QString &rightFoil, const QString &leftFoil);
    // No limit here: the editor keeps the count within MaxSections.
    void InsertSection(int i);
    void RemoveSection(int i);
    int SectionCount() const { return int(sections.size()); }

    QString &RightFoilName(int i) { return sections[i]->rightFoilName; }
    QString &LeftFoilName(int i) { return sections[i]->leftFoilName; }
    int &SectionXPanels(int i) { return sections[i]->nxPanels; }
    int &SectionYPanels(int i) { return sections[i]->nyPanels; }
    int &SectionXDistribution(int i) { return sections[i]->xPanelDist; }
    int &SectionYDistribution(int i) { return sections[i]->yPanelDist; }
    double &SectionChord(int i) { return sections[i]->chord; }
    double &SectionLength(int i) { return sections[i]->length; }
    double &SectionPosition(int i) { return sections[i]->yPosition; }
    double &SectionYProjected(int i) { return sections[i]->yProjected; }
    double &SectionOffset(int i) { return sections[i]->offset; }
    double &SectionDihedral(int i) { return sections[i]->dihedral; }
    double &SectionZPosition(int i) { return sections[i]->zPosition; }
    double &SectionTwist(int i) { return sections[i]->twist; }

    void ScaleSpan(double newSpan);
    void ScaleChord(double newRootChord);
    void ScaleSweep(double newSweepDeg);
    void ScaleTwist(double newTipTwistDeg);

    // Planform geometry and span interpolation. r is a relative position in [-1, 1] (left tip,
    // root, right tip); y an absolute signed position, m.
    void ComputeGeometry();
    // The flapped surfaces the wing gets from these foils: one per side of each segment longer
    // than minPanelSize whose two sections' foils both carry a trailing-edge flap (a single fin
    // has its left side only). Counted when asked, so that no edit leaves a stale count.
    int FlapCount(const FoilLookup &foils, double minPanelSize = DefaultMinPanelSize) const;
    // Per surface the wing gets from these foils, in the order CreateSurfaces builds them (left
    // tip to root, then root to right tip): whether it carries a trailing-edge flap.
    QList<bool> SurfaceFlaps(const FoilLookup &foils, double minPanelSize = DefaultMinPanelSize) const;
    void ComputeDihedrals();
    // True when a segment is longer than minPanelSize, so that the wing gets a surface: one whose
    // sections all lie at (nearly) the same span position has no span to analyse or draw.
    bool HasSpan(double minPanelSize = DefaultMinPanelSize) const;
    double ChordAt(double r) const;
    double OffsetAt(double r) const;
    double QuarterChordXAt(double r, double xRef) const;
    double DihedralAt(double r) const;
    double TwistAt(double y) const;
    double SegmentFractionAt(double y) const;
    double ZPositionAt(double y) const;
    void FoilsAt(const Foil *&foilA, const Foil *&foilB, double y, double &ratio, const FoilLookup &foils = {}) const;
    // side 1 upper skin, -1 lower skin, 0 chord plane.
    void SurfaceYZAt(double x, double y, double &yOut, double &zOut, int side, const FoilLookup &foils = {}) const;
    double AverageSweep() const;
    int VLMPanelCount(double minPanelSize = DefaultMinPanelSize) const;
    void GetStationGeometry(int N, double *chord, double *offset, double *twist);
    void ComputeStationGeometry(int N);
    // Span position of strip `strip` of built surface `surface`: its distance along the span
    // from the centre plane (sections' y), negative on the left half; a single fin's from its
    // root, positive. 0 for a surface that is not built.
    double StripSpanPosition(int surface, int strip) const;

    // Centre of gravity of the volume mass and its inertia about it (Ixz = -sum m dx dz), over
    // the wing's surfaces built from these foils, on a copy, in the wing's own axes; volume,
    // when asked for, gets the wing's volume, or 0 when no cell has thickness and the mass is
    // spread by planform area.
    void ComputeVolumeInertia(const FoilLookup &foils, double minPanelSize, Vector3d &CoG, double &Ixx, double &Iyy,
                              double &Izz, double &Ixz, double *volume = nullptr);
    // The same over the surfaces of `built`, this wing's copy as a BuiltObject placed it (in a
    // plane: in the plane's axes).
    void ComputeVolumeInertia(const Wing &built, Vector3d &CoG, double &Ixx, double &Iyy, double &Izz, double &Ixz,
                              double *volume = nullptr);
    // totalMass, CoG and the inertias about CoG, point masses included, in the wing's own axes.
    void ComputeInertia(const FoilLookup &foils, double minPanelSize = DefaultMinPanelSize);

    // Builds the strips: left tip ... left root, then right root ... right tip (a single fin has
    // its left half only). position is the root leading edge in the plane; its y places the two
    // fins of a double fin. Tilts in degrees. Segments no longer than minPanelSize get none.
    // Forgets the built strips: a wing the project holds is its geometry only.
    void DropSurfaces();
    void CreateSurfaces(const Vector3d &position, double xTilt, double yTilt, const FoilLookup &foils = {},
                        double minPanelSize = DefaultMinPanelSize);

    // archiveFormat 6 writes version 1010, 5 the previous 1009. Reading takes 1001 to 1100 and
    // returns false, with an empty name, for a record it refuses.
    bool Serialize(QDataStream &ar, bool isStoring, int archiveFormat = 6);

    // The SURFACE block of an AVL input file; lengths times lengthFactor (the user's length unit).
    bool ExportToAVL(QTextStream &out, int index, double yDuplicate, double angle, double lengthFactor = 1.0) const;

    // The foil of a name, null when none; empty names never match.
    static const Foil *GetFoil(const FoilLookup &foils, const QString &name);

    bool outsideEnvelope = false;
    bool symmetric = true;
    bool isFin = false;
    bool doubleFin = false;
    bool symFin = false;
    bool planeFinOption = false;

    int stationCount = 0;
    double flapMoments[MaxSurfaces] = {};

    double volumeMass = 0.0;
    double totalMass = 0.0;
    QList<double> pointMasses;
    QList<Vector3d> pointMassPositions;
    QList<QString> pointMassTags;

    double geometricChord = 0.0;
    double yMAC = 0.0;
    double farFieldCL = 0.0;
    double farFieldICd = 0.0;
    double VCd = 0.0;
    Vector3d CP;
    double GCm = 0.0, VCm = 0.0, ICm = 0.0;
    double GYm = 0.0, VYm = 0.0, IYm = 0.0;
    double GRm = 0.0;

    double inducedAngle[MaxStations] = {};
    double stripCl[MaxStations] = {};
    double inducedCd[MaxStations] = {};
    double profileCd[MaxStations] = {};
    double stripRe[MaxStations] = {};
    double xTrTop[MaxStations] = {};
    double xTrBottom[MaxStations] = {};
    double cmGeom[MaxStations] = {};
    double cmAirfoil[MaxStations] = {};
    double xCP[MaxStations] = {};
    double xCPAbs[MaxStations] = {};
    double stationChord[MaxStations] = {};
    double stationOffset[MaxStations] = {};
    double stationTwist[MaxStations] = {};
    double stripArea[MaxStations] = {};
    double bendingMoment[MaxStations] = {};
    double stationPos[MaxStations] = {};

    QString description;
    Vector3d inducedVelocity[MaxStrips];
    Vector3d stripForce[MaxStrips];

    QString name;
    QColor color;

    int surfaceCount = 0;
    Surface surfaces[MaxSurfaces];
    QList<WingSection *> sections;

    double MAC = 0.0;
    double planformSpan = 0.0;
    double projectedSpan = 0.0;
    double planformArea = 0.0;
    double projectedArea = 0.0;
    double aspectRatio = 0.0;
    double taperRatio = 0.0;

    double CoGIxx = 0.0, CoGIyy = 0.0, CoGIzz = 0.0, CoGIxz = 0.0;
    Vector3d CoG;


private:
    bool isSingleFin() const { return isFin && !doubleFin && !symFin; }
    void clearSections();
    void ComputePlanform();
    // The chordwise count a segment's surfaces are built with.
    static int builtChordPanels(int nx);
};
