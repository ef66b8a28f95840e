#pragma once
// The 2-D foil solver: paneling, inviscid linear-vorticity panel solution, integral boundary
// layer with e^n transition, viscous Newton coupling, forces, foil modifications and inverse
// design, all on fixed-size arrays (indices from 1; slot 0 holds nothing).
//
// The object is large (several MB): create it with new, never on the stack.
// Callers read results and write settings directly in the public members.

#include "xfoil/BLStation.h"
#include "core/MathConstants.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QIODevice;
class Foil;
class Polar;
class TaskFeedback;

class XFoil
{
public:
    // Capacities. An array of N slots holds indices 1..N-1, except where noted.
    static constexpr int IQX = 302;    // panel nodes (at most 301) and panel-system unknowns (n + 1 <= 302)
    static constexpr int IWX = 50;     // wake nodes
    static constexpr int IZX = 350;    // foil plus wake nodes
    static constexpr int IBX = 604;    // buffer-foil points
    static constexpr int IVX = 302;    // boundary-layer stations per side
    static constexpr int ISX = 604;    // boundary-layer Newton system lines
    static constexpr int ICX = 257;    // circle-plane points
    static constexpr int ITX = 605;    // points of a target-speed set
    static constexpr int ITSETS = 7;   // target-speed sets (1..6)
    static constexpr int IWORK = 1812; // each of the eight work arrays
    static constexpr int IPANGEN = 2416; // PanGen's temporary node arc lengths
    static constexpr int MaxSplinePoints = 600; // splind refuses longer contours
    static constexpr int MaxCopyPoints = 300;   // abcopy refuses longer buffers
    static constexpr int MaxNodes = IQX - 1;    // largest analysis foil (301 nodes)
    static constexpr int MinPanels = 10;        // smallest panel count that PanGen accepts

    static constexpr double pi = PI;

    XFoil();
    virtual ~XFoil();

    XFoil(const XFoil &) = delete;
    XFoil &operator=(const XFoil &) = delete;

    // ---- solver object --------------------------------------------------------------------
    bool Initialize();
    void WriteLog(const QString &text, bool force);

    // ---- contour splines and geometry (arrays 1-based) -------------------------------------
    bool ArcLength(const double x[], const double y[], double s[], int n);
    bool splind(const double x[], double xs[], const double s[], int n, double xs1, double xs2);
    bool SegmentedSpline(const double x[], double xs[], const double s[], int n);
    bool SegmentedSplineWithEnds(const double x[], double xs[], const double s[], int n, double xs1, double xs2);
    double SplineEval(double ss, const double x[], const double xs[], const double s[], int n) const;
    double SplineDeriv(double ss, const double x[], const double xs[], const double s[], int n) const;
    double SplineDeriv2(double ss, const double x[], const double xs[], const double s[], int n) const;
    double Curvature(double ss, const double x[], const double xs[], const double y[], const double ys[],
                     const double s[], int n) const;
    bool Sinvrt(double &si, double xi, const double x[], const double xs[], const double s[], int n);
    void ThicknessFractionY(const double x[], const double xs[], const double y[], const double ys[],
                            const double s[], int n, double &s1, double &s2, double xc, double &f);
    bool FindLE(double &sle, const double x[], const double xs[], const double y[], const double ys[],
                const double s[], int n);
    void FindMinX(double &sle, const double x[], const double xs[], const double y[], const double ys[],
                  const double s[], int n) const;
    void OppositePoint(double &sopp, double si, const double x[], const double xs[], const double y[],
                       const double ys[], const double s[], int n, double sle);
    bool GeometryParameters(const double x[], const double xs[], const double y[], const double ys[],
                            const double s[], int n, double work[], double &sle, double &chordOut,
                            double &area, double &radius, double &teAngle, double &ei11a, double &ei22a,
                            double &apx1a, double &apx2a, double &ei11t, double &ei22t, double &apx1t,
                            double &apx2t);
    void ThicknessCamberLines(double xcam[], double ycam[], int &ncam, double xthk[], double ythk[], int &nthk,
                              const double x[], const double xs[], const double y[], const double ys[],
                              const double s[], int n);
    void CurveMaximum(const double x[], const double y[], double work[], int n, double &xmax, double &ymax);
    void SortByX(double tol, int &n, double x[], double y[]) const;
    void Normals(const double x[], const double y[], const double s[], int n, double nx[], double ny[]);
    bool TEGeometry();
    bool MaxCornerAngle(const double x[], const double y[], int n, int &node, double &angle) const;
    bool CheckCornerAngles();
    void SegmentSlopes(const double x[], double xp[], const double s[], int n) const;
    void LERadiusScaling(const double x[], const double xs[], const double y[], const double ys[],
                         const double s[], int n, double blend, double factor, double xnew[], double ynew[]);
    void InterpolateContours(const double x1[], const double xs1[], const double y1[], const double ys1[],
                             const double s1[], int n1, double sle1, const double x2[], const double xs2[],
                             const double y2[], const double ys2[], const double s2[], int n2, double sle2,
                             double xout[], double yout[], double fraction) const;
    bool IsInside(const double x[], const double y[], int n, double xf, double yf) const;
    static bool SolveTridiagonal(double a[], const double b[], double c[], double d[], int n);
    static double ContinuousAtan2(double y, double x, double theta0);
    static bool AreaInertia(int n, const double x[], const double y[], const double t[], int type, double &area,
                            double &xc, double &yc, double &ei11, double &ei22, double &apx1, double &apx2);

    // ---- foil loading and paneling ---------------------------------------------------------
    bool LoadFoil(Foil *foil);
    bool PrepareBufferFoil();
    bool abcopy();
    // Repanels the buffer into panelCount nodes. False (and nodeCount = 0) when the buffer is
    // missing, panelCount is out of range or the corners would exceed the node capacity.
    bool PanGen();
    QString panelingError; // why the last PanGen refused (empty after a success)
    bool PanelAngles();

    // ---- NACA generators (buffer foil) -----------------------------------------------------
    void NACA4(int designation, int pointsPerSide);
    bool NACA5(int designation, int pointsPerSide);

    // ---- inviscid panel system -------------------------------------------------------------
    void PanelInfluence(int io, double xi, double yi, double nxi, double nyi, double &psi, double &psiN,
                        bool geometric, bool sources);
    bool ludcmp(int m, double a[][IQX + 1], int pivot[]);
    bool LUBackSubstitution(int m, const double a[][IQX + 1], const int pivot[], double b[]);
    // Both right sides at once, each exactly as LUBackSubstitution gives it.
    bool LUBackSubstitutionPair(int m, const double a[][IQX + 1], const int pivot[], double b1[], double b2[]);
    // count right sides stored side by side, entry i of side c at b[i * stride + c] (rows
    // 1..m), each exactly as LUBackSubstitution gives it.
    bool LUBackSubstitutionMany(int m, const double a[][IQX + 1], const int pivot[], double *b, int stride,
                                int count);
    // Builds and factors the panel system with the raw surface source rows of sourceMatrix.
    bool UnitVorticity();
    // Builds the raw surface source rows of the current panel system unless sourceRowsBuilt
    // says they are there (they are also cleared then: surfaceSourceInfluenceValid = false).
    bool BuildSourceRows();
    bool InviscidSpeeds();

    // ---- inviscid operating point ----------------------------------------------------------
    bool Specal();
    bool Speccl();
    bool CpCalc(int count, const double q[], double qinf, double mach, double cp[]);
    bool ComputeCl(double xRef, double yRef);
    bool HingeMoment();
    bool ComputeCpAndHinge();
    bool FindMinCp();

    // ---- Reynolds and Mach laws, compressibility -------------------------------------------
    bool mrcl(double cls, double &mDCl, double &reDCl);
    bool CompressibilitySet();
    double CompressibleSpeed(double q) const;
    double IncompressibleSpeed(double q, double qinfinity, double lambda) const;

    // ---- analysis set-up -------------------------------------------------------------------
    bool SetupFromPolar(const Polar *polar);
    bool InviscidInit();

    // ================= data =================================================================

    // Buffer foil
    QString foilName;
    int bufferCount = 0;
    double xBuffer[IBX] = {}, yBuffer[IBX] = {};
    double sBuffer[IBX] = {}, xBufferDeriv[IBX] = {}, yBufferDeriv[IBX] = {};
    // The buffer's 13 geometric parameters, in the order GeometryParameters returns them.
    double sBufferLE = 0, bufferChord = 0, bufferArea = 0, bufferLERadius = 0, bufferTEAngle = 0;
    double bufferEI11Area = 0, bufferEI22Area = 0, bufferAxis1Area = 0, bufferAxis2Area = 0;
    double bufferEI11Skin = 0, bufferEI22Skin = 0, bufferAxis1Skin = 0, bufferAxis2Skin = 0;
    bool bufferFlap = false;
    double xHingeBuffer = 0, yHingeBuffer = 0;
    double flapAngle = 0; // degrees

    // Analysis foil: nodes 1..nodeCount, then wake nodes nodeCount+1..nodeCount+wakeCount
    int nodeCount = 0;
    int wakeCount = 0;
    double xNode[IZX] = {}, yNode[IZX] = {}, sNode[IZX] = {};
    double xNodeDeriv[IZX] = {}, yNodeDeriv[IZX] = {};
    double nxNode[IZX] = {}, nyNode[IZX] = {};
    double panelAngle[IZX] = {};
    // For each buffer point, the analysis node it became in abcopy (doubled points share one).
    int bufferToNode[IBX] = {};
    double sLE = 0, xLE = 0, yLE = 0, xTE = 0, yTE = 0, chord = 0;
    double geomThickness = 0, geomCamber = 0;
    double teGapNormal = 0, teGapStreamwise = 0, teGapLength = 0;
    bool sharpTE = false;
    double teSourceStrength = 0, teVortexStrength = 0;
    bool hingeSet = false;
    double xHinge = 0, yHinge = 0;

    // Paneling parameters
    int panelCount = 140;
    double panelBunching = 1.0;
    double teLeDensityRatio = 0.15;
    double refinedLeDensityRatio = 0.2;
    double xRefinedTop1 = 1.0, xRefinedTop2 = 1.0;
    double xRefinedBottom1 = 1.0, xRefinedBottom2 = 1.0;
    double cornerAngleMax = 0;
    int cornerAngleNode = 0;
    double cornerAngleTolerance = 40.0;

    // Inviscid panel system
    double cosAlpha = 1, sinAlpha = 0;
    double surfaceVorticity[IQX] = {}, surfaceVorticityAlpha[IQX] = {};
    double vorticityUnit[IQX + 1][3] = {}; // rows 1..n+1, columns 1 (alpha 0) and 2 (alpha 90 deg)
    double psi0 = 0;
    double qInviscid[IZX] = {}, qInviscidAlpha[IZX] = {};
    double qInviscidUnit[IZX][3] = {};
    double vortexMatrix[IQX + 1][IQX + 1] = {}; // rows and columns 1..302, LU factors in place
    int vortexPivot[IQX + 1] = {};
    double sourceMatrix[IQX + 1][IZX] = {};     // rows 1..302, columns 1..349
    bool unitVorticityValid = false, vortexMatrixFactored = false;
    // sourceMatrix holds the raw surface source rows of the current panel system.
    bool sourceRowsBuilt = false;
    // Cleared by every change of the analysis foil; the wake code sets them.
    bool surfaceSourceInfluenceValid = false, wakeSourceInfluenceValid = false;
    // Outputs of the last PanelInfluence call
    double dPsiDGamma[IQX] = {}, dPsiDNormal[IQX] = {}, dQDGamma[IQX] = {};
    double dPsiDSource[IZX] = {}, dQDSource[IZX] = {};
    double qTan0 = 0, qTan90 = 0, dPsiDQInf = 0, dPsiDAlpha = 0;
    double dPsiDQDof[5] = {}; // entries 1..4

    // Inviscid operating point and results
    bool alphaSpecified = false;
    double alpha = 0;       // radians
    double clSpecified = 0;
    double qInf = 1.0;
    double cl = 0, cm = 0, cd = 0, cdp = 0, cdf = 0, xcp = 0;
    double clAlpha = 0, clMach2 = 0;
    double cpMin = 0;
    double hingeMoment = 0;
    double relaxation = 1.0;
    double xMomentRef = 0.25, yMomentRef = 0;
    double cpInviscid[IZX] = {}, cpViscous[IZX] = {};
    double qViscous[IZX] = {}; // written by the viscous solution
    double foilSpeed[ITX] = {};
    // Why the last Specal or Speccl returned false (empty after a success).
    QString inviscidError;

    // Reynolds and Mach numbers
    int reType = 1, machType = 1;
    double reRef = 0, machRef = 0;
    double reCurrent = 0, machCurrent = 0;
    double dMachDCl = 0, dReDCl = 0;
    double karmanTsien = 0, karmanTsienDMach2 = 0;
    double gamma = 1.4, gammaMinus1 = 0.4;

    // Viscous settings and state flags shared with the boundary layer
    double nCrit = 9.0;
    double xtrForcedTop = 1.0, xtrForcedBottom = 1.0;
    bool viscous = false;
    bool viscousConverged = false;
    double viscousAlpha = 0, viscousMach = 0;
    bool wakeComputed = false;
    double wakeAlpha = 0;
    bool blInitialized = false;
    bool stationsMapped = false;
    double vAccel = 0.01;
    double rmsResidual = 0, maxResidual = 0;
    double xtrTop = 1.0, xtrBottom = 1.0;

    // Inverse design settings
    int mixedInverseIterLimit = 6;
    bool endPointConstraint = false, symmetricFoil = false;
    int circlePointCount = 257;

    // Work storage
    double w1[IWORK] = {}, w2[IWORK] = {}, w3[IWORK] = {}, w4[IWORK] = {};
    double w5[IWORK] = {}, w6[IWORK] = {}, w7[IWORK] = {}, w8[IWORK] = {};
    double sNewNodes[IPANGEN] = {};

    // Constants formed from pi
    double halfOverPi = 0, quarterOverPi = 0, degToRad = 0;

    // Logging
    QIODevice *logFile = nullptr; // not owned
    bool fullReport = false;
    // The run's feedback: its cancel flag is polled between the stations of a march, and the
    // solver's warnings go to it (none: not cancellable, warnings to the program's outlet).
    const TaskFeedback *feedback = nullptr;

private:
    void zeroRealArrays();
    void setVorticityAtAlpha();

    // Lengths and directions of the panels, valid only while UnitVorticity builds its rows or
    // while held by holdPanelCache.
    struct PanelGeometry
    {
        double length, invLength, sx, sy, invLengthM, invLengthP;
    };
    PanelGeometry panelCache[IQX] = {};
    bool panelCacheActive = false;
    void holdPanelCache(bool on);

    // ln r^2 between every two nodes (symmetric, so one log per pair) for the panel system rows.
    void buildNodeTables();
    void surfaceInfluenceRow(int i);
    double nodeLogR2[IQX][IQX] = {};

    // The logarithms and angles PanelInfluence computes for a wake node, kept while the
    // surface stays as it is (one viscous start) and the node has not moved: the wake
    // trajectory, the wake speeds and the source influence all evaluate the same nodes.
    struct FieldPointTerms
    {
        bool valid = false, withSources = false;
        double x = 0, y = 0;
        double logR2[IQX], t1[IQX], t2[IQX], g0[IQX], t0[IQX];
    };
    std::unique_ptr<FieldPointTerms[]> wakePointTerms; // wake nodes 1..IWX
    bool wakePointTermsActive = false;
    // Wake rows whose surface columns (vortex and source) WakeSpeeds already wrote into
    // wakeVortexInfluence and massInfluence, for SourceInfluence to keep; cleared with the
    // wake-node terms, at every viscous start.
    struct PreparedWakeRow
    {
        bool valid = false;
        double x = 0, y = 0, nx = 0, ny = 0;
    };
    PreparedWakeRow preparedWakeRows[IWX + 1];
    void clearWakePointTerms();
    // Fills the end terms (logR2, t1, t2) and, with midpoints, g0 and t0 of a wake node at once.
    void fillWakePointTerms(FieldPointTerms &t, double xi, double yi, bool ends, bool midpoints);
    // Length, inverse length and direction of surface panel jo..jp, as the influence rows use them.
    bool panelEndNode(int jo, double seps, int &jp) const;
    void surfacePanelFrame(int jo, int jp, double &dso, double &dsio, double &sx, double &sy) const;
    // ln r^2 from a field point to every node, from a wake node's kept terms when known.
    void fieldPointLogs(double xi, double yi, FieldPointTerms *terms, bool known, double logR2[]) const;
    // A field point in the frame of panel jo..jp, with the logarithms and angles to its ends
    // (zero at an end the point is on); the angles are taken from, or kept in, a wake node's terms.
    struct PanelFieldTerms
    {
        double rx1, ry1, rx2, ry2, x1, x2, yy, rs1, rs2, sgn, branch, g1, g2, t1, t2;
    };
    PanelFieldTerms panelFieldTerms(int io, int jo, int jp, double xi, double yi, double sx, double sy,
                                    bool onSurface, const double logR2[], FieldPointTerms *terms, bool known) const;

    // Lengths and directions of the wake panels, which do not depend on the field point:
    // measured once while the source influence evaluates every node against the wake.
    struct WakePanelGeometry
    {
        double dsio = 0, sx = 0, sy = 0, dsim = 0, dsip = 0;
    };
    WakePanelGeometry measureWakePanel(int jo) const;
    WakePanelGeometry wakePanels[IWX + 1];
    bool wakePanelsActive = false;

public:
#include "xfoil/XFoilBLMembers.h"
#include "xfoil/XFoilDesignMembers.h"
};
