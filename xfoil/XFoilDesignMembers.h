// Foil-modification and inverse-design members of XFoil: included inside the class body of
// XFoil (xfoil/XFoil.h), so that these routines live in their own files.
// Do not include this file anywhere else.
//
// Complex values are stored as double[2] (real, imaginary), layout-compatible with
// std::complex<double>, which the implementation files use to compute with them.

    // ---- foil modifications of the buffer foil (XFoilModify.cpp) -------------------------
    bool ScaleLERadius(double ratio, double blend);
    bool SetTEGap(double gap, double blend);
    // x1/y1 and x2/y2 are indexed from 0; the buffer gets n1 points.
    bool InterpolateFoils(const double x1[], const double y1[], int n1, const double x2[], const double y2[],
                          int n2, double fraction);
    bool ScaleThicknessCamber(double camber, double thickness);
    bool ApplyThicknessCamberFactors(double thicknessFactor, double camberFactor);
    bool MoveThicknessCamberMax(double xCamber, double xThickness);
    int AddCornerPoints(int splineType, double angle, double xFrom, double xTo);
    int sdouble(const double x[], const double y[], const double s[], const double xs[], const double ys[], int n,
                double angle, int capacity, double xOut[], double yOut[], double xFrom, double xTo);
    void scheck(double x[], double y[], int &n, double stol, bool &changed);
    double DeRotateBuffer();
    bool UpdateNodeGeometry();
    // Writes the buffer foil as coordinate text (name line, then "x y" lines).
    bool WriteBufferDat(QIODevice *device, const QString &name) const;
    // One buffer modification by name, for command-line tools: "thickness-camber" (camber,
    // thickness), "factors" (thickness factor, camber factor), "move-max" (x camber,
    // x thickness), "te-gap" (gap, blend), "le-radius" (ratio, blend), "refine" (angle, x from,
    // x to [, 1 for uniform]), "flap" (hinge x %, hinge y %, angle degrees), "derotate".
    // Lengths are fractions of the chord. False with a reason in error when refused; values
    // beyond the bounds below are refused before the buffer is touched.
    bool ApplyBufferModification(const QString &name, const QList<double> &values, QString &error);
    // Bounds of the modifications, as the foil dialogs take them: beyond them a foil comes out
    // folded, turned inside out or of no thickness (fractions of the chord, degrees).
    static constexpr double MaxTEGap = 1.0;        // the T.E. gap dialog's 100 % of the chord
    static constexpr double MaxLERadiusRatio = 100.0;
    static constexpr double MinLERadiusBlend = 1.0e-5; // the L.E. dialog's 0.001 %
    static constexpr double MaxThickness = 0.5;
    static constexpr double MaxCamber = 0.25;
    static constexpr double MaxThicknessFactor = 10.0;
    static constexpr double MaxCamberFactor = 10.0;
    static constexpr double MaxFlapAngle = 90.0;
    static constexpr double MaxRefineAngle = 180.0;
    // Largest buffer the modifications accept: every point must still be splinable.
    static constexpr int MaxModifiedPoints = MaxSplinePoints;

    // ---- flap deflection of the buffer foil (XFoilFlap.cpp) ------------------------------
    // Turns the buffer aft of (xHingeBuffer, yHingeBuffer as a thickness fraction) by flapAngle.
    void Flap();
    // angle: the flap's turn in radians (positive trailing edge down), 0 for a side that opens.
    void FlapBreakPoints(double ss, double &s1, double &s2, double angle, double xh, double yh, const double x[],
                         const double xs[], const double y[], const double ys[], const double s[], int n, int side);
    // The foil's base contour with its trailing-edge flap applied, written to its current contour.
    bool FlapDriver(Foil *foil);

    // ---- circle-plane mapping (XFoilMapping.cpp) -----------------------------------------
    static constexpr int ICX1 = ICX + 1;        // circle arrays, indices 1..257
    static constexpr int IMX = ICX / 4 + 1;     // coefficients 0..64
    static constexpr int IMSX = ICX / 16 + 1;   // sensitivities 1..16
    bool eiwset(int n);
    void SpeedFunctionFromCoefficients();
    void CoefficientsFromSpeedFunction();
    bool CNCALC(const double q[], bool symmetric);
    bool InitCircleMapping(int n, const double x[], const double xs[], const double y[], const double ys[],
                           const double s[], double sle);
    void ComputeMappedContour(int k);
    void zlefind(double zle[2], const double z[][2], const double w[], int n, const double f[][2], double e);
    void NormalizeMappedContour(int k);
    void GenerateInverseFoil(double x[], double y[]);
    // a: n x n complex matrix, row-major as (re, im) pairs; b: n complex values.
    static bool ComplexGauss(int n, double a[], double b[]);
    bool TEGapNewton();

    int circleCount = 0;
    int coefficientCount = 0;
    int sensitivityCount = 0;
    double circleStep = 0;
    double circleAngle[ICX1] = {};
    double circleExponentials[ICX1][IMX][2] = {};
    double speedFunction[ICX1][2] = {};
    double mappingCoefficients[IMX][2] = {};
    double mappingCoefficientsOld[IMX][2] = {};
    double mappedContour[ICX1][2] = {};
    double mappedContourSens[ICX1][IMSX][2] = {};
    double mappedArcLength[ICX1] = {};
    double mappedArcLengthOld[ICX1] = {};
    double mappedX[ICX1] = {}, mappedY[ICX1] = {};
    double teAngleParam = 0;
    double firstSurfaceAngle = 0;
    double speedFunctionOffset = 0;
    double speedFunctionOffsetOld = 0;
    double teGapVector[2] = {};
    double chordVector[2] = {};
    double lePosition[2] = {};
    bool circleArraysSet = false;
    bool circleMappingSet = false;

    // ---- full inverse design (XFoilFullInverse.cpp) --------------------------------------
    void InitFullInverse();
    bool qccalc(int type, double &alphaInOut, double &clInOut, double &cmOut, double mach, double qinf, int &count,
                double x[], double y[], double s[], double q[]);
    void MapFoilSpeed(int type, double &alphaInOut, double &clInOut, double &cmOut);
    void TargetSpeedFromMapping();
    void SplineTargetSpeed(int k);
    void TargetClCm(int k, double &clOut);
    void FilterCoefficients(double strength);
    void ApplyHanningFilter(double strength);
    void InitCnPerturbation(int k);
    bool GenerateMapping();
    bool ExecuteFullInverse();

    bool targetSpeedsValid = false;
    int targetPointCount = 0;
    int targetSetCount = 0;
    int targetSpecType = 1;
    double targetArcLength[ITX] = {};
    double targetSpeed[ITSETS][ITX] = {};
    double targetSpeedDeriv[ITSETS][ITX] = {};
    double targetAlpha[ITSETS] = {}, targetCl[ITSETS] = {}, targetCm[ITSETS] = {};
    double foilAlpha = 0, foilCl = 0, foilCm = 0;
    double targetX[ITX] = {}, targetY[ITX] = {};
    double leArcFraction = 0;

    // ---- mixed inverse design (XFoilMixedInverse.cpp) ------------------------------------
    // The Newton system has n + 5 equations in rows 1..IQX-1.
    static constexpr int MaxMixedInverseNodes = IQX - 1 - 5;
    static constexpr int MaxMixedInverseIter = 99;
    bool InitMixedInverse();
    void StoreTargetSpeed(int k);
    void SmoothTargetSpeed(int i1, int i2, int k);
    bool ExecuteMixedInverse();
    bool MixedInverseSolve(int k);
    void AddVorticityCoefficient(int row, int j, double value);
    static void SolveDense(int m, double a[][IQX], double r[]);

    int targetSegmentStart = 0, targetSegmentEnd = 0;
    bool targetSegmentSet = false;
    double segmentBasis[4][IQX + 1] = {};
    double segmentDof[4] = {};
    double mixedInverseMatrix[IQX][IQX] = {};
    double mixedInverseRhs[IQX] = {};
    double mixedInverseDnMax[MaxMixedInverseIter + 1] = {};
    double mixedInverseDgMax[MaxMixedInverseIter + 1] = {};
    int mixedInverseIterations = 0;

private:
    // Arc length, splines and geometry parameters of the buffer after a modification.
    bool bufferEpilogue();
    bool bufferModifiable() const;
    // Fingerprint of the analysis foil the inverse-design data belong to, so that a foil
    // loaded or re-initialised since then is noticed.
    double designFoilKey() const;
    void rememberDesignFoil();
    bool designFoilChanged() const;
    double designFoilKeyValue = 0;
    int designFoilNodes = -1;

public:
