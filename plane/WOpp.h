#pragma once
// The complete result of one analysed point of one wing: flight condition, global coefficients,
// span distributions at the analysis stations, per-panel results, flap hinge moments and, for
// stability polars, the derivatives, state matrices and eigenmodes. Values are SI, angles in
// degrees; station and panel arrays are single precision.

#include "core/OutputSettings.h"
#include "core/Vector3d.h"
#include "plane/AnalysisKinds.h"

#include <QColor>
#include <QString>

#include <complex>

class QDataStream;
class QTextStream;

class Wing;

class WOpp
{
public:
    static constexpr int MaxStations = 250;
    static constexpr int MaxPanels = 5000;
    // As many as a wing has surfaces, each of which may carry a flap.
    static constexpr int MaxFlaps = 60;
    static constexpr int RecordVersion = 1022;
    static constexpr int OldRecordVersion = 1015; // written for archive formats 5 and below

    WOpp();

    // Largest local lift per unit mean aerodynamic chord over the stations in use; 0 when none
    // is positive.
    double GetMaxLift() const;
    void GetStyle(QColor &color, int &style, int &width) const;
    // First station holding results: the lifting line leaves station 0 empty.
    int FirstStation() const { return Method == AnalysisMethod::LLT ? 1 : 0; }

    // A lattice or panel point stored before its strips carried their places along the whole
    // span has them restarting at 0 on every surface: they are set again from the wing's built
    // surfaces (Wing::StripSpanPosition), when the strip count is the wing's. True when changed.
    bool RestoreStripSpanPositions(const Wing &builtWing);

    // Writes (storing) or reads one record. A failed read leaves the fields read so far; the caller
    // drops the point. Counts beyond the arrays fail the read before any array entry is written.
    bool Serialize(QDataStream &ar, bool storing, int archiveFormat);

    // Span distribution table; fileType 1 fixed-width text, any other value comma-separated.
    void ExportDistribution(QTextStream &out, int fileType) const;
    // Values in the output's display units.
    void PropertiesText(QString &text, const OutputSettings &output = OutputSettings::Defaults()) const;

    QString WingName;
    QString PolarName;
    bool IsVisible = true;
    bool ShowPoints = false;
    bool VLM1 = true;
    bool ThinSurfaces = true;
    bool TiltedGeometry = false;
    int Style = 0;
    int Width = 1;
    QColor Color{255, 0, 0};
    int ReservedInt = 0;
    int WakeNodeCount = 0;
    int WakePanelCount = 0;
    int ControlSetCount = 0;
    double WakeLength = 0.0;
    double WakeFactor = 1.0;
    double Mass = 0.0;

    float Twist[MaxStations + 1] = {};
    float Re[MaxStations + 1] = {};
    float CmGeom[MaxStations + 1] = {};
    float CmAirf[MaxStations + 1] = {};
    float BendingMoment[MaxStations + 1] = {};

    double CY = 0.0;
    double CX = 0.0;
    float MaxBending = 0.0f;

    double CXu = 0.0, CZu = 0.0, Cmu = 0.0;
    double CXa = 0.0, CLa = 0.0, Cma = 0.0;
    double CXq = 0.0, CLq = 0.0, Cmq = 0.0;
    double CYb = 0.0, CYp = 0.0, CYr = 0.0;
    double Clb = 0.0, Clp = 0.0, Clr = 0.0;
    double Cnb = 0.0, Cnp = 0.0, Cnr = 0.0;
    double CXd = 0.0, CYd = 0.0, CZd = 0.0, Cld = 0.0, Cmd = 0.0, Cnd = 0.0;

    double ALong[4][4] = {};
    double ALat[4][4] = {};
    double BLong[4] = {};
    double BLat[4] = {};

    bool OutOfEnvelope = false;
    int PanelCount = 0;
    AnalysisMethod Method = AnalysisMethod::LLT; // the vortex lattice only in older files
    WPolarType PolarType = WPolarType::FixedSpeed;
    int StationCount = 0;
    int FlapCount = 0;
    double Span = 0.0;
    double MAC = 0.0;
    double QInf = 0.0;

    float Cp[MaxPanels] = {};
    float DoubletStrength[MaxPanels] = {};
    float SourceStrength[MaxPanels] = {};

    double Alpha = 0.0;
    double Beta = 0.0;
    double Phi = 0.0;

    float SpanPos[MaxStations + 1] = {};
    float Ai[MaxStations + 1] = {};
    float Chord[MaxStations + 1] = {};
    float ICd[MaxStations + 1] = {};
    float PCd[MaxStations + 1] = {};
    float Cl[MaxStations + 1] = {};
    float LocalXCP[MaxStations + 1] = {};
    float LocalXCPAbs[MaxStations + 1] = {};
    float StripArea[MaxStations + 1] = {};
    float XTrTop[MaxStations + 1] = {};
    float XTrBot[MaxStations + 1] = {};
    Vector3d InducedVelocity[MaxStations];
    Vector3d StripForce[MaxStations];
    double FlapMoment[MaxFlaps] = {};

    double CL = 0.0;
    double VCD = 0.0;
    double ICD = 0.0;
    double XCP = 0.0, YCP = 0.0, ZCP = 0.0;
    double GCm = 0.0;
    double GRm = 0.0;
    double VCm = 0.0;
    double ICm = 0.0;
    double GYm = 0.0;
    double VYm = 0.0;
    double IYm = 0.0;
    double Ctrl = 0.0;
    double XNP = 0.0;

    std::complex<double> EigenValue[8];
    std::complex<double> EigenVector[8][4];
};
