// Boundary-layer members of XFoil: included inside the class body of XFoil (xfoil/XFoil.h), so
// that the viscous part of the solver lives in its own files.
// Do not include this file anywhere else.
#pragma once

public:
    // ---- capacities of the boundary-layer arrays (1-based; slot 0 is never used) ----
    static constexpr int BLStationSlots = 302; // stations 1..301 on each side
    static constexpr int BLSystemSlots = 350;  // Newton-system lines 1..349

    // ---- closure relations: values with analytic partial derivatives ----
    static void KinematicShapeParameter(double h, double msq, double &hk, double &hk_h,
                                        double &hk_msq);
    static void DensityShapeParameter(double hk, double msq, double &hc, double &hc_hk,
                                      double &hc_msq);
    static void LaminarHstar(double hk, double &hs, double &hs_hk, double &hs_rt, double &hs_msq);
    static void TurbulentHstar(double hk, double rt, double msq, double &hs, double &hs_hk,
                               double &hs_rt, double &hs_msq);
    static void LaminarCf(double hk, double rt, double &cf, double &cf_hk, double &cf_rt,
                          double &cf_msq);
    static void TurbulentCf(double hk, double rt, double msq, double &cf, double &cf_hk,
                            double &cf_rt, double &cf_msq);
    static void LaminarDissipation(double hk, double rt, double &di, double &di_hk, double &di_rt);
    static void WakeLaminarDissipation(double hk, double rt, double &di, double &di_hk,
                                       double &di_rt);
    static void AmplificationRate(double hk, double theta, double rt, double &ax, double &ax_hk,
                                  double &ax_theta, double &ax_rt);
    static void AverageAmplificationRate(double hk1, double theta1, double rt1, double a1,
                                         double hk2, double theta2, double rt2, double a2,
                                         double acrit, double &ax, double &ax_hk1,
                                         double &ax_theta1, double &ax_rt1, double &ax_a1,
                                         double &ax_hk2, double &ax_theta2, double &ax_rt2,
                                         double &ax_a2);

    // ---- station routines (work on blStation2, read blStation1) ----
    void BLKinematics();
    void BLVariables(int kind); // 1 laminar, 2 turbulent, 3 wake
    void BLMidpointCf(int kind);

    // ---- interval equations and transition ----
    void SetStationPrimary(double xi, double ampl, double ctau, double theta, double dstar,
                           double dwake, double uei);
    void SaveStation(int k);
    void RestoreStation(int k);
    void ShiftStation();
    void BLDifferences(int kind); // 0 similarity, 1 laminar, 2 turbulent, 3 wake
    void TransitionInterval();
    void BLSystem();
    void TESystem(double ctauTE, double thetaTE, double dstarTE);
    bool trchek2();

    // ---- station records ----
    BLStation blStation1;        // upstream end of the interval
    BLStation blStation2;        // downstream end of the interval
    BLStation blStationSaved[3]; // slots 1 and 2

    // ---- boundary-layer parameters, set before each march ----
    double blRhoStag = 1.0, blRhoStag_msq = 0.0;
    double blHStagInv = 0.0, blHStagInv_msq = 0.0;
    double blReynolds = 0.0, blReynolds_msq = 0.0, blReynolds_re = 0.0;
    double blGammaMinus1 = 0.4;
    double blViscosityRatio = 0.35;
    double blNCrit = 9.0;
    double blQInf = 1.0;
    double blKarmanTsien = 0.0, blKarmanTsien_msq = 0.0;
    double blPressureGradExp = 1.0;
    double blForcedXi = 0.0;
    double blTEGap = 0.0; // dead-air thickness at the trailing edge (wake node 1)

    // ---- closure constants ----
    double shearLagConstant = 5.6;
    double gbConstantA = 6.7;
    double gbConstantB = 0.75;
    double cteqRthetaShift = 18.0;
    double wakeLagFactor = 0.9;
    double cteqConstant = 0.01485111754659538; // 0.5/(6.7^2 * 0.75)

    // ---- midpoint skin friction of the current interval ----
    double cfMid = 0.0, cfMid_msq = 0.0, cfMid_re = 0.0;
    double cfMid_ue1 = 0.0, cfMid_theta1 = 0.0, cfMid_dstar1 = 0.0;
    double cfMid_ue2 = 0.0, cfMid_theta2 = 0.0, cfMid_dstar2 = 0.0;

    // ---- local Newton system of one interval: rows 1-4, columns 1-5 ----
    double blJac1[5][6] = {};
    double blJac2[5][6] = {};
    double blRhs[5] = {};
    double blJacRe[5] = {};
    double blJacMsq[5] = {};
    double blJacXf[5] = {};

    // ---- interval flags ----
    bool blSimilarity = false;
    bool blTurbulent = false;
    bool blWake = false;
    bool blTransitionInterval = false;
    bool trFree = false;
    bool trForced = false;

    // ---- transition point of the current interval and its sensitivities ----
    double trXi = 0.0;
    double trXi_ampl1 = 0.0, trXi_msq = 0.0, trXi_re = 0.0, trXi_xf = 0.0;
    double trXi_xi1 = 0.0, trXi_theta1 = 0.0, trXi_dstar1 = 0.0, trXi_ue1 = 0.0;
    double trXi_xi2 = 0.0, trXi_theta2 = 0.0, trXi_dstar2 = 0.0, trXi_ue2 = 0.0;

    // ---- stations, station map and marches ----
    void stfind();
    bool iblpan();
    bool iblsys();
    void BLArcLength();
    void InviscidEdgeSpeed();
    void ForcedTransition(int side);
    static void SolveLocalSystem(int n, double a[][6], double b[]);
    static void LimitDisplacementThickness(double &dstar, double theta, double msq, double hkLimit);
    void mrchue();
    void mrchdu();
    // Zeroes the station map, the station state and the Newton system (a solver reset).
    void ResetBoundaryLayer();

    int stagnationIndex = 0;
    double stagnationArcLength = 0.0;
    double stagnationDsDq1 = 0.0, stagnationDsDq2 = 0.0;
    int blTEStation[3] = {};
    int blStationCount[3] = {};
    int blStationPanel[BLStationSlots][3] = {};
    double blPanelSign[BLStationSlots][3] = {};
    int blSystemLine[BLStationSlots][3] = {};
    int blSystemSize = 0;
    double blXi[BLStationSlots][3] = {};
    double wakeGap[IWX + 1] = {}; // wake nodes 1..wakeCount
    double blUeInviscid[BLStationSlots][3] = {}, blUeInviscidDAlpha[BLStationSlots][3] = {};

    double blUe[BLStationSlots][3] = {};
    double blTheta[BLStationSlots][3] = {};
    double blDstar[BLStationSlots][3] = {};
    double blCtau[BLStationSlots][3] = {};
    double blMass[BLStationSlots][3] = {};
    double blTau[BLStationSlots][3] = {};
    double blDissipation[BLStationSlots][3] = {};
    double blCtauEq[BLStationSlots][3] = {};
    int blTransitionStation[3] = {};
    double blTransitionXi[3] = {};
    bool blTransitionForced[3] = {};

    // ---- wake and source influence ----
    void WakePanelInfluence(int io, double xi, double yi, double nxi, double nyi, double &psi,
                            double &psiN);
    // The flow's stream-function gradient (x, y) at a field point, for the wake's direction.
    void FlowDirectionAt(int io, double xi, double yi, double &psiX, double &psiY);
    bool XYWake();
    bool setexp(double s[], double ds1, double smax, int nn);
    bool WakeSpeeds();
    bool SourceInfluence();

    double wakeLengthChords = 1.0;
    double massInfluence[IZX][IZX] = {};   // D(i, j) = dq_i/dsigma_j, nodes 1..n+nw
    double wakeVortexInfluence[IWX + 1][IQX] = {}; // C(iw, j) = dq_(n+iw)/dgamma_j
    double wakeSpacing[IZX] = {};
    std::vector<double> wakeRowSums; // work rows of SourceInfluence

    // ---- viscous Newton coupling and drag ----
    // One viscous point, after Specal or Speccl: clear wakeComputed and viscousConverged,
    // call StartViscousSolution (false: the point cannot be run), then ViscousIteration until
    // viscousConverged, the iteration limit, or a false result (the point failed; its results
    // stay finite). After an unconverged point a fresh start needs blInitialized and
    // stationsMapped cleared.
    bool StartViscousSolution();
    bool ViscousIteration();
    // Why the solution that the last iteration reached cannot be a flow (empty when it can):
    // drag not positive, pressure drag clearly negative, skin friction above the momentum the
    // layers carry off the trailing edge, or a wake that still looks separated where the drag
    // is read. ViscousIteration refuses such a state: false, viscousConverged cleared, the
    // reason in viscousRejection and the layers left for a fresh start.
    QString PhysicalInconsistency() const;
    QString viscousRejection;
    static constexpr double CdpTolerance = 1.0e-4;
    static constexpr double WakeEndShapeLimit = 2.0;
    bool setbl();
    void BLSolve();
    void BLUpdate();
    void EdgeSpeedFromMassDefect();
    void MoveStagnationPoint();
    void ComputeCd();
    void ResetViscousSystem();

    // Global Newton system, one block per line iv = 1..blSystemSize: rows 1..3, columns 1..2
    // (A, B, Z blocks and the two right-hand sides) and the dense mass-defect block.
    double blSysA[BLSystemSlots][4][3] = {};
    double blSysB[BLSystemSlots][4][3] = {};
    double blSysRhs[BLSystemSlots][4][3] = {};
    // [line][row][mass column]; the rows padded to whole cache lines, so that a column has the
    // same place within its vector in every row and the row kernels' vectors line up
    static constexpr int BLMassStride = (BLSystemSlots + 7) / 8 * 8;
    alignas(64) double blSysMass[BLSystemSlots][4][BLMassStride] = {};
    double blSysZ[4][3] = {};
    int maxChangeStation = 0, maxChangeSide = 0;
    double blUeFromMass[BLSystemSlots][3] = {}; // edge speed implied by the mass defects
    double blUeNew[BLSystemSlots][3] = {}, blUeNew_ac[BLSystemSlots][3] = {};
    double blMassSens1[BLSystemSlots] = {}, blMassSens2[BLSystemSlots] = {}; // work rows
    double blDstarSens1[BLSystemSlots] = {}, blDstarSens2[BLSystemSlots] = {};
    double blLESens1[BLSystemSlots] = {}, blLESens2[BLSystemSlots] = {};
    double blTESens1[BLSystemSlots] = {}, blTESens2[BLSystemSlots] = {};

    // ---- distributions for plots (caller's arrays indexed [station][side]) ----
    void GetBLStationX(double x[][3], int &n1, int &n2) const;
    void GetHk(double hk[][3], int n1, int n2) const;
    void GetRTheta(double rt[][3], int n1, int n2) const;

private:
    // Speed at station (ibl, is) per unit mass defect at station (jbl, js).
    double MassCoupling(int ibl, int is, int jbl, int js) const
    {
        return -blPanelSign[ibl][is] * blPanelSign[jbl][js]
               * massInfluence[blStationPanel[ibl][is]][blStationPanel[jbl][js]];
    }
    // MassCoupling between every two lines of the Newton system, row iv at
    // lineCoupling[iv * (blSystemSize + 1)], columns 1..blSystemSize; built by setbl for the
    // iteration (the station map and the mass influence stay as they are until its update).
    void BuildLineCoupling();
    const double *LineCouplingRow(int iv) const { return lineCoupling.data() + std::size_t(iv) * (blSystemSize + 1); }
    std::vector<double> lineCoupling, lineWork1, lineWork2;
    bool lineCouplingValid = false;
    // what lineCoupling was built from: the panel and sign of every line, the mass influence
    std::vector<int> lineCouplingPanel;
    std::vector<double> lineCouplingSign;
    unsigned lineCouplingGeneration = 0;
public:
    unsigned massInfluenceGeneration = 1; // counts the changes of massInfluence
private:
    void SetBLParameters(double &msq_cl, double &re_cl);
    void ClearLocalSystem();
    double EdgeMach2(double ue) const;
    void LimitStationDstar(double &dstar, double theta, double ue, double dwake, double hkLimit) const;
    void MarchTarget(bool laminar, bool transition, bool wake, double hmax, double &htarg);
    void MarchExtrapolate(int ibl, int side, bool fromNeighbours, double cte, double tte, double dte,
                          double &cti, double &thi, double &dsi, double &uei);
    void StoreStation(int ibl, int side, double ami, double cti, double thi, double dsi,
                      double uei);
    // Station 2 from its primary variables; upstream of transition the interval is checked for
    // transition. Returns whether transition falls in the interval.
    bool MarchStation(int ibl, int side, double xsi, double &ami, double cti, double thi,
                      double dsi, double dswaki, double uei, bool turb);
    // Stores the marched station, makes it station 1 of the next interval and latches
    // turbulence after transition or at the trailing edge.
    void AdvanceMarch(int ibl, int side, int te, double xsi, double ami, double cti, double thi,
                      double dsi, double dswaki, double uei, bool &turb, bool &tran);

public:
