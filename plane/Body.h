#pragma once
// A fuselage: cross-section frames from the nose to the tail, each the right half of a section
// symmetric about y = 0, skinned by flat panels between neighbouring frames or by the NURBS
// surface the frames span; with its appearance, masses and panel counts.

#include "core/Vector3d.h"
#include "plane/Frame.h"
#include "plane/NURBSSurface.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class Panel;
class QDataStream;
class QTextStream;

class Body
{
    Q_DECLARE_TR_FUNCTIONS(Body)

public:
    enum BodyType { FlatPanels = 1, NURBS = 2 };

    // The per-interval panel arrays, the record and the definition file hold at most this many
    // frames and points per frame.
    static constexpr int MaxFrames = 60;
    static constexpr int MaxSideLines = Frame::MaxPoints;
    // Point masses a record may announce.
    static constexpr int MaxPointMasses = 1000;
    // Rows of NURBS panels SetPanelPositions fills at most: more than the whole panel mesh holds.
    static constexpr int MaxXPanels = 5000;
    // The panels of a body the editor and the record accept: 2 × nx × nh at most MaxPanels on the
    // NURBS grid, at most half of it in one frame interval or one side-line interval (the most a
    // mesh of MaxPanels panels could take from it).
    static constexpr int MaxPanels = 5000;
    static constexpr int MaxIntervalPanels = MaxPanels / 2;
    // nx, nh >= 1, then nx within MaxPanels / 2 and nh within what nx leaves.
    static void ClampNurbsPanels(int &nx, int &nh);

    // Asks for the name of a file to write (caption, start directory, filter); empty when the
    // user cancels. The program passes its save dialog, tests pass their own.
    using SaveFileAsker = std::function<QString(const QString &caption, const QString &directory,
                                                const QString &filter)>;

    Body();
    Body(const Body &) = delete;
    Body &operator=(const Body &) = delete;

    Frame *GetFrame(int i) const;
    Frame *ActiveFrame() const { return GetFrame(activeFrame); }
    void SetActiveFrame(Frame *frame);
    int FrameCount() const { return splineSurface.FrameCount(); }
    int SideLineCount() const { return splineSurface.FramePointCount(); }
    double FramePosition(int i) const;
    // The first frame that is not ahead of the one before it (the surface would fold back
    // there), or -1 when the frames stand from nose to tail.
    int FrameOutOfOrder() const;
    double Length() const;
    Vector3d NosePoint() const;
    // The frame picked in the side view at p (x along the body, y vertical); Frame::NoPoint if none.
    int FrameAtPosition(const Vector3d &p, double scale) const;

    void SetKnots() { splineSurface.SetKnots(); }
    void SetEdgeWeight(double uWeight, double vWeight);
    double GetU(double x) const { return splineSurface.GetU(x, 0.0); }
    // The right half's point, or its mirror image when right is false.
    void GetPoint(double u, double v, bool right, Vector3d &out) const;
    double SectionArcLength(double x) const;
    // Fills XPanelPos with nxPanels + 1 row parameters from 0 to 1, bunched by bunchFactor.
    void SetPanelPositions();

    // Edits. Insertions refuse to go beyond MaxFrames frames or MaxSideLines points: InsertFrame
    // and InsertPoint then return -1, InsertSideLine does nothing.
    int InsertFrame(const Vector3d &p);
    int RemoveFrame(int n);
    void RemoveActiveFrame();
    int InsertPoint(const Vector3d &p);
    void InsertSideLine(int n);
    void RemoveSideLine(int n);
    // dy is never applied: the body stays on its symmetry plane.
    void Translate(double dx, double dy, double dz, bool frameOnly, int frameIndex);
    void TranslateVector(const Vector3d &t, bool frameOnly, int frameIndex);
    void Scale(double xFactor, double yFactor, double zFactor, bool frameOnly, int frameIndex);
    // Geometry and appearance; masses, degrees, weights and display style stay.
    void CopyFrom(const Body *other);

    // Where the segment AB crosses the skin; the side is taken from the points themselves.
    bool Intersect(const Vector3d &A, const Vector3d &B, Vector3d &I, bool right) const;
    bool IntersectFlatPanels(const Vector3d &A, const Vector3d &B, Vector3d &I) const;
    bool IntersectNURBS(const Vector3d &A, const Vector3d &B, Vector3d &I) const;
    bool IsInNURBSBody(const Vector3d &p) const;
    double GetSectionParameter(double u, const Vector3d &r, bool right) const;

    // Adds the pressure forces of the body's panelCount panels, from panels on (its range in
    // the mesh they belong to), to the six sums: the lift-weighted centre of pressure (x, y, z),
    // pitch about ref, roll and yaw in stability axes at alpha (degrees). Cp holds one value per
    // body panel. beta: the turn of the panels about z for a sideslip (degrees); the moments are
    // taken in the body's own axes, about ref turned with the panels.
    static void ComputeAero(const Panel *panels, int panelCount, const double *Cp, double &xSum, double &ySum,
                            double &zSum, double &pitchSum, double &rollSum, double &yawSum, double alpha,
                            const Vector3d &ref, double beta = 0.0);

    double TotalMass() const;
    // Centre of gravity and inertia of the skin mass alone; the body is not changed.
    void ComputeVolumeInertia(Vector3d &CoGv, double &Ixx, double &Iyy, double &Izz, double &Ixz) const;
    // Sets totalMass, CoG and the inertia about CoG, point masses included.
    void ComputeInertia();

    // Reading accepts versions 1000 to 1100; a refused record leaves the body as it was. Panel
    // counts beyond the limits above, a bunch factor outside 0..1 and a coordinate or mass that is
    // not finite are refused.
    bool Serialize(QDataStream &ar, bool storing, int archiveFormat);

    // Replaces name, type and frames by those of a definition file; lengthFactor is the number
    // of file units per metre. False, the body unchanged, when the frames differ in their point
    // counts, a point lies beyond MaxCoordinate or no frame is found; message then says why. On success message tells of frames or
    // points beyond the limits that were left out, and is empty otherwise.
    bool ImportDefinition(QTextStream &in, double lengthFactor, QString *message = nullptr);
    // Reads one frame block into frame; returns the number of points read.
    static int ReadFrame(QTextStream &in, int &lineCount, Frame *frame, double lengthFactor);
    // Asks for a file through askFile, starting in lastDirectory, which takes the chosen file's
    // folder, and writes the definition. False when no file is chosen or it cannot be written
    // (the latter is reported through the warning sink).
    bool ExportDefinition(const SaveFileAsker &askFile, QString &lastDirectory, double lengthFactor) const;
    void WriteDefinition(QTextStream &out, double lengthFactor) const;
    // Right-side surface points on an nx by nh grid; fileType 1 text, otherwise CSV.
    void ExportGeometry(QTextStream &out, int fileType, double lengthFactor, int nx, int nh,
                        const QString &lengthUnitLabel) const;

    NURBSSurface splineSurface{0};
    int activeFrame = 1;
    int highlightedFrame = -1;
    int bodyType = NURBS;
    int reservedCount = 31;
    int nxPanels = 19;
    int nhPanels = 11;
    int lineStyle = 0;
    int lineWidth = 1;
    double bunchFactor = 0.0;
    Vector3d CoG;
    double volumeMass = 0.0;
    double totalMass = 0.0;
    QList<double> pointMasses;
    QList<Vector3d> pointMassPositions;
    QList<QString> pointMassTags;
    double CoGIxx = 0.0, CoGIyy = 0.0, CoGIzz = 0.0, CoGIxz = 0.0;
    QString name;
    QString description;
    QColor color = QColor(200, 228, 216, 255);
    int xPanels[MaxFrames];
    int hPanels[MaxSideLines];
    Vector3d reservedVector;

    // Row parameters of the last SetPanelPositions, the body's own so that two meshes can be built at once.
    std::vector<double> XPanelPos;
};

// Everything the editor can change, so that an undo (or a run's copy) has degrees, weights,
// style and masses as well as the frames (Body::CopyFrom keeps those of the target).
void CopyBodyState(Body &to, const Body &from);

