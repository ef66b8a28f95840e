#pragma once
// The non-linear lifting line: one operating point of a wing. The span is cut into N intervals
// by cosine spacing (station 0 at the right tip +b/2, station N at the left tip -b/2); each
// interior station takes its lift from the polars of the foils that bracket it, at its own
// Reynolds number and effective angle, and the induced angles are corrected by Newton steps on the
// stations' residuals (a relaxed fixed-point step where a Newton step would not lower them) until
// the largest residual falls below the precision; the pass that finds it below still applies its
// correction, so that a point's answer does not depend on where it started. Angles in degrees,
// SI otherwise.
//
// The station arrays keep their values between points: the induced angles of one converged
// point start the next unless the linear solution replaces them. Nothing here allocates once
// the object exists, but the core's factorisation of the Jacobian beyond 128 stations, which
// takes its own work space; one run at a time, from one thread.

#include "core/OutputSettings.h"
#include "plane/FoilLookup.h"
#include "plane/AnalysisSettings3d.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class Polar;
class Wing;
class WPolar;
class WOpp;

class LLTAnalysis
{
public:
    static constexpr int MaxStations = 250; // largest N; the arrays hold stations 0..N
    static constexpr double PI = 3.14159265358979;

    static constexpr int MinStationCount = 2;
    static constexpr double MinRelax = 1.0, MaxRelax = 1000.0;
    static constexpr double MinPrecision = 1e-9, MaxPrecision = 10.0;
    // A point's iterations are plotted on a curve of at most 1000 points.
    static constexpr int MaxIterLimit = 1000;
    // The run's settings ("NLLTStations", "RelaxMax", "CvPrec"), clamped to the limits above as a
    // settings file may hold anything.
    void SetSettings(int stations, double relax, double precision);
    static int ClampStationCount(int n);
    static double ClampRelax(double relax);
    static double ClampPrecision(double precision);
    static int ClampIterLimit(int limit);

    LLTAnalysis();

    // Called once per unconverged pass with the pass number and the largest induced-angle change.
    std::function<void(int, double)> convergenceSink;

    Wing *AnalysedWing = nullptr;
    WPolar *AnalysedPolar = nullptr;
    const QList<Polar *> *FoilPolars = nullptr;
    // Where the wing's sections find their foils.
    FoilLookup Foils;
    // Length unit of the station reports; metres unless the caller gives its own.
    OutputSettings units;
    bool PointOut = false;
    int MaxIter = 0;
    // Set by the owner of the run through SetSettings, always within the limits.
    int NStation = AnalysisSettings3d().NStation;
    double RelaxMax = AnalysisSettings3d().RelaxMax;
    double CvPrec = AnalysisSettings3d().CvPrec;
    // The panel-size rule of the panel count each point records ("MinPanelSize").
    double MinPanelSize = Wing::DefaultMinPanelSize;

    double Chord[MaxStations + 1] = {};
    double Offset[MaxStations + 1] = {};
    double Twist[MaxStations + 1] = {};
    double SpanPos[MaxStations + 1] = {};
    double StripArea[MaxStations + 1] = {};
    double Re[MaxStations + 1] = {};
    double Cl[MaxStations + 1] = {};
    double Ai[MaxStations + 1] = {};
    double ICd[MaxStations + 1] = {};
    double PCd[MaxStations + 1] = {};
    double CmGeom[MaxStations + 1] = {};
    double CmAirf[MaxStations + 1] = {};
    double LocalXCP[MaxStations + 1] = {};
    double BendingMoment[MaxStations + 1] = {};
    double XTrTop[MaxStations + 1] = {};
    double XTrBot[MaxStations + 1] = {};

    double QInf0 = 0.0;
    double MaxResidual = 0.0;
    double CL = 0.0, InducedDrag = 0.0, ViscousDrag = 0.0;
    double VYm = 0.0, IYm = 0.0, GYm = 0.0;
    double VCm = 0.0, ICm = 0.0, GCm = 0.0;
    double GRm = 0.0;
    double XCP = 0.0, YCP = 0.0, ZCP = 0.0;

    // The station count of the current run (the setting, taken by Initialize).
    int StationCount() const { return N; }

    void Initialize(double V);
    void SetStationData(double &V, double alpha);
    bool SetLinearSolution(double alpha);
    int Iterate(double &V, double alpha);
    void ComputeWing(double V, double alpha, QString &message);
    void ComputeBendingMoment(double V);

    double Eta(int m) const;
    double Sigma(int m) const;
    double Beta(int m, int k) const;
    double AlphaInduced(int k) const;

    // The lifting-line share of a wing operating point: the flight condition, the coefficients
    // and the span distributions of the last computed point (stations 1..N-1, left to right).
    void FillWOpp(WOpp &opp, double V, double alpha) const;

private:
    double SectionCl(int i, double alphaEff, bool &outOfRange, bool &error) const;
    // The induced angle at station k of the lifts cl (stations 1..N-1).
    double InducedAngle(int k, const double *cl) const;
    void TabulateBeta();
    bool IsFixedLift() const;

    int N = 0;
    // Beta(m, k) at index m*(N+1)+k, tabulated once per run: the coefficients do not change.
    std::vector<double> betaTable;
    // The linear solution's matrix, MaxStations² doubles, and its right-hand side; then the
    // Jacobian of the Newton corrections and theirs.
    std::vector<double> work;
    std::vector<double> rhs;
    // Per station, the least divisor of the relaxed induced-angle correction that keeps it stable.
    std::vector<double> stiffness;
    // Per station, the induced angle plus the angle its loading induces: zero when converged.
    std::vector<double> residual;
    // The Newton correction of stations 1..N-1 at 0..N-2.
    std::vector<double> step;
    // A trial correction's induced angles and lifts (the second half of trialCl holds the local
    // lift slopes).
    std::vector<double> trialAi, trialCl;
    // The row exchanges of the Jacobian's factors.
    std::vector<int> pivots;
    // The largest residual of the given induced angles and lifts, each into out and the sum of
    // their squares into squares when given.
    double Residuals(const double *ai, const double *cl, double *out, double *squares = nullptr) const;
    // One correction of the induced angles from the residuals of this pass (squares the sum of
    // their squares), leaving the lifts at the corrected angles.
    void Correct(double alpha, double squares, double precision);
};
