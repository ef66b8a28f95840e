#pragma once
// One 3-D analysis of a wing or a plane: the definition of the run and its results, one point
// per computed operating point held as 43 parallel columns and a table of stability
// eigenvalues. A polar refers to its object by name only.

#include "core/OutputSettings.h"
#include "plane/AnalysisKinds.h"
#include "plane/FoilLookup.h"
#include "core/Vector3d.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <complex>

class QDataStream;
class QTextStream;
class WOpp;
class PlaneOpp;
class Wing;
class Plane;

// What the properties text needs of the plane or wing a polar belongs to: the kind of object
// and, in surface order, which surfaces of its wings carry a trailing-edge flap.
struct ControlLayout
{
    bool isPlane = false;
    bool hasElevator = false;
    QList<bool> wingFlaps;
    QList<bool> elevatorFlaps;
    QList<bool> finFlaps;

    // The flaps are those of the surfaces the wings get from these foils.
    static ControlLayout OfWing(const Wing &wing, const FoilLookup &foils);
    // The main wing's flaps, then the elevator's and the fin's when the plane has them.
    static ControlLayout OfPlane(const Plane &plane, const FoilLookup &foils);
};

// Answered by the project from its planes and wings.
class UfoLookup
{
public:
    virtual ~UfoLookup() = default;
    // False when no plane and no wing has that name.
    virtual bool FindControlLayout(const QString &ufoName, ControlLayout &layout) const = 0;
};

class WPolar
{
public:
    using WPolarType = ::WPolarType;
    using AnalysisMethod = ::AnalysisMethod;
    // The polar's own names for the types and methods.
    static constexpr WPolarType FixedSpeed = WPolarType::FixedSpeed;
    static constexpr WPolarType FixedLift = WPolarType::FixedLift;
    static constexpr WPolarType FixedAngle = WPolarType::FixedAngle;
    static constexpr WPolarType Stability = WPolarType::Stability;
    static constexpr AnalysisMethod LLT = AnalysisMethod::LLT;
    static constexpr AnalysisMethod VLM = AnalysisMethod::VLM;
    static constexpr AnalysisMethod Panels = AnalysisMethod::Panels;

    static constexpr int VariableCount = 43;
    static constexpr int MaxEigenPoints = 1000;
    static constexpr int MaxControls = 160;
    static constexpr int RecordVersion = 1024;
    // Written instead of RecordVersion, in the same layout, by a record that says what 1024 cannot:
    // a stability polar on rings (earlier records ran every stability polar on horseshoes,
    // whatever their VLM1 flag said) or a wake that rolls up (its flag takes the first spare
    // integer). Every other record keeps the bytes it always had.
    static constexpr int ExtendedRecordVersion = 1025;
    static constexpr int OldRecordVersion = 1018; // written for archive formats 5 and below

    WPolar();

    // Column of variable index (graph order, not declaration order); any other index gives Alpha.
    QList<double> &GetVariable(int index);
    const QList<double> &GetVariable(int index) const;
    // Titles carry the output's unit labels.
    static void VariableName(int index, QString &name, const OutputSettings &output = OutputSettings::Defaults());
    int PointCount() const { return int(Alpha.size()); }
    bool IsThickPanels() const { return AnalysisKinds::IsThickPanels(analysisMethod, thinSurfaces); }

    void CopySettings(const WPolar &other);
    void CopyFrom(const WPolar &other);
    void ClearData();
    // Takes mass, centre of gravity and inertia from the object and drops the results, which no
    // longer match; the settings stay.
    void TakeInertia(const Wing &wing);
    void TakeInertia(const Plane &plane);

    // Point intake. A point replaces the one with the same key or goes in key order: the angle of
    // attack for fixed speed and fixed lift, the speed for fixed angle, the control value for
    // stability polars.
    void AddWOpp(const WOpp &opp);
    // Refuses, with a warning, a point that would be appended to a polar of 1000 points.
    bool AddPlaneOpp(const PlaneOpp &popp);
    void AddPoint(double alpha, double CL, double ICd, double PCd, double CY, double GCm, double VCm, double ICm,
                  double GRm, double GYm, double IYm, double QInf, double XCP);
    void ComputeDerived(int i);
    void RemovePoint(int i);
    void RemoveAlpha(double alpha);
    // Removes the point a deleted operating point had added: found by the key of the polar's
    // type (angle, speed or control value), so fixed-angle and stability polars lose the right
    // row. False when the polar holds no point of that key.
    bool RemovePointOf(double alpha, double speed, double ctrl);

    // Writes (storing) or reads one record; a failed read leaves the fields read so far.
    bool Serialize(QDataStream &ar, bool isStoring, int archiveFormat);

    // layout 1 fixed-width text, 2 a plain CSV with the text layout's column titles, unpadded
    // numbers and the speed, or the range of speeds of the points, in the header.
    void Export(QTextStream &out, int layout, bool dataOnly = false,
                const OutputSettings &output = OutputSettings::Defaults()) const;
    // The control gains are named after the flaps of the polar's object, found through ufos
    // (none: a stability polar lists no flaps).
    void PropertiesText(QString &text, bool withData = false, const OutputSettings &output = OutputSettings::Defaults(),
                        const UfoLookup *ufos = nullptr) const;

    int polarFormat = RecordVersion; // version of the record last written or read
    int refDimensions = 1; // 1 planform area and span, 2 projected
    double QInf = 10.0;
    double alpha = 0.0;
    double lastSelectedAlpha = 0.0;
    int style = 0;
    int width = 1;
    QColor color{0, 0, 255};
    QString ufoName;
    QString polarName;
    double viscosity = 1.5e-5;
    double groundHeight = 0.0;
    double bankAngle = 0.0;
    bool visible = true;
    bool showPoints = false;
    bool groundEffect = false;
    bool wakeRollUp = false;
    bool dirichlet = true;
    bool tiltedGeometry = false;
    bool viscous = true;
    bool ignoreBodyPanels = false;
    int wakePanelCount = 1;
    double wakeLengthFactor = 100.0;
    double wakePanelFactor = 1.1;

    QList<double> Alpha, CL, CY, ICd, PCd, TCd, GCm, VCm, ICm, GRm, GYm, VYm, IYm;
    QList<double> ClCd, Cl32Cd, V, Fx, Fy, Fz, InvSqrtCL, Vx, Vz, Gamma;
    QList<double> RollingMoment, YawingMoment, PitchingMoment, XCP, YCP, ZCP, BM, Power, Efficiency, XCpCG;
    QList<double> Ctrl, XNP, PhugoidFreq, PhugoidDamping, ShortPeriodFreq, ShortPeriodDamping;
    QList<double> DutchRollFreq, DutchRollDamping, RollDamping, SpiralDamping;

    // Row r: mode r (0-3 longitudinal, 4-7 lateral) of each point below 1000.
    std::complex<double> eigenvalues[8][MaxEigenPoints];

    int controlCount = 0;
    double controlGains[MaxControls] = {};
    AnalysisMethod analysisMethod = LLT;
    WPolarType polarType = FixedSpeed;
    double beta = 0.0;
    double density = 1.225;
    double refArea = 0.0;
    double refChord = 0.0;
    double refSpan = 0.0;
    double mass = 1.0;
    bool usePlaneInertia = true;
    bool thinSurfaces = true;
    double Ixx = 0.0, Iyy = 0.0, Izz = 0.0, Ixz = 0.0;
    Vector3d CoG;
    bool vlm1 = true;

private:
    void ExportCsv(QTextStream &out, bool dataOnly, const OutputSettings &output) const;
    // The values a point brings with it; the other columns are derived.
    struct PointValues
    {
        double alpha, CL, CY, ICd, PCd, GCm, VCm, ICm, GRm, GYm, VYm, IYm, V, XCP, YCP, ZCP, BM, Ctrl, XNP;
    };
    std::array<QList<double> *, VariableCount> Columns();
    void WriteStored(int i, const PointValues &p);
    void InsertPoint(int i, const PointValues &p);
    // Finds the point's place by the key rule of the polar type; same is set when the point at the
    // returned index is to be replaced.
    int FindPlace(double alpha, double speed, double ctrl, bool &same) const;
    int Store(const PointValues &p, const std::complex<double> *eigen, double keyAlpha, double keySpeed,
              double keyCtrl, bool refuseAppendAtCapacity);
};
