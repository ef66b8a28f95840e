#pragma once
// The stability layer of the 3-D panel engine: the trimmed state in stability axes, the
// non-dimensional derivatives and the neutral point, the longitudinal and lateral state matrices
// and their eight eigenmodes, each step written to the analysis log.
//
// The panel engine derives from this class, so that its stability run reads and writes these
// members under the same names; the engine fills the dimensional derivatives, `Ib`, `u0` and the
// reference data before it calls LogDerivatives, BuildStateMatrices and ComputeEigenModes for a
// control position. Nothing here touches panels: tests and tools drive the class on its own.
//
// Axes: `Ib` is the inertia tensor about the centre of gravity in the geometry axes (x downstream,
// y right, z up), its off-diagonal elements being the tensor's own (Ixz = −Σ m·Δx·Δz); `Is` is the
// same tensor in stability axes (x forward, y right, z down). Complex values are (re, im).

#include "core/Eigen4x4.h"

#include <QObject>
#include <QString>

#include <functional>

// What the stability layer reads of the polar and of the analysed wing.
struct StabilityReference
{
    double mass = 0.0;     // kg
    double density = 0.0;  // kg/m³
    double refArea = 0.0;  // m²
    double refSpan = 0.0;  // m
    double mac = 0.0;      // mean aerodynamic chord of the main wing, m
    double cogX = 0.0;     // x of the centre of gravity, m
    double lengthFactor = 1.0; // display units per metre, for the neutral point line
    int lengthUnit = 3;        // index of the length unit label (3 is the metre)
};

class TaskFeedback;

class StabilityAnalysis
{
public:
    // Receives every log text unchanged (no line end added); the engine routes it to its view
    // and its log file. Without one the texts are dropped.
    std::function<void(const QString &)> logOutput;

    StabilityReference reference;

    // Non-dimensional coefficients and neutral point (m). `CLa` and `CLq` are the z-force
    // coefficients of the w and q perturbations (z down): the negatives of the lift slopes.
    double XNP = 0.0;
    double Cxu = 0.0, Czu = 0.0, Cmu = 0.0, CXq = 0.0, CLq = 0.0, Cmq = 0.0, Cxa = 0.0, CLa = 0.0,
           Cma = 0.0, CYb = 0.0, CYp = 0.0, CYr = 0.0, Clb = 0.0, Clp = 0.0, Clr = 0.0, Cnb = 0.0,
           Cnp = 0.0, Cnr = 0.0, CXde = 0.0, CYde = 0.0, CZde = 0.0, CLde = 0.0, CMde = 0.0, CNde = 0.0;

    // Dimensional stability and control derivatives, SI units, per m/s, per rad/s and per unit
    // of the control variable.
    double Xu = 0.0, Xw = 0.0, Zu = 0.0, Zw = 0.0, Xq = 0.0, Zq = 0.0, Mu = 0.0, Mw = 0.0, Mq = 0.0,
           Zwdot = 0.0, Mwdot = 0.0, Yv = 0.0, Yp = 0.0, Yr = 0.0, Lv = 0.0, Lp = 0.0, Lr = 0.0,
           Nv = 0.0, Np = 0.0, Nr = 0.0, Xde = 0.0, Yde = 0.0, Zde = 0.0, Lde = 0.0, Mde = 0.0,
           Nde = 0.0;

    double u0 = 0.0;     // trimmed speed, m/s
    double Theta0 = 0.0; // pitch attitude of the stability axes, degrees

    double ALong[4][4] = {}; // state (u, w, q, θ)
    double ALat[4][4] = {};  // state (v, p, r, φ)
    double BLong[4] = {};
    double BLat[4] = {};

    double stabAxes[3][3] = {}; // geometry frame to stability axes
    double Ib[3][3] = {};
    double Is[3][3] = {};

    // Modes by their nature, whatever their damping: longitudinal 0/1 short period, 2/3
    // phugoid; lateral 0 roll, 1/2 Dutch roll, 3 spiral (see PlaceLongitudinalModes). Row k of
    // a vector array is the eigenvector of mode k, with one component exactly 1 + 0i.
    Complex eigenLong[4] = {};
    Complex eigenLat[4] = {};
    Complex eigenVecLong[4][4] = {};
    Complex eigenVecLat[4][4] = {};

    double alphaEq = 0.0; // zero-moment angle, degrees

    // Fills the coefficients and the neutral point from the dimensional derivatives, `u0` and
    // the reference data, and logs the derivative table.
    void LogDerivatives();

    // Builds and logs `ALong`, `ALat`, `BLong`, `BLat` from the derivatives, `u0`, `Theta0`,
    // `Is` and the mass. False, with a log line and the matrices untouched, when the mass or a
    // moment of inertia is not positive or Ixx·Izz − Ixz² vanishes: the position is skipped.
    bool BuildStateMatrices();

    // The eigenvalues and eigenvectors of `ALong` and `ALat`, placed by mode and logged.
    // False, with the group's message, when the roots or an eigenvector cannot be found.
    bool ComputeEigenModes();

    // `stabAxes` from `alphaEq` (its rows are the stability axes in the geometry frame), and
    // `Is` = R·`Ib`·Rᵀ with R = `stabAxes`.
    void BuildStabilityAxes();
    void ComputeStabilityInertia();

    // The trim search: the angle (degrees) where cm(alpha) vanishes, bracketed from ±45° shrunk
    // by 0.9 at most 21 times, then false position to |cm| ≤ 1e-7 within 50 steps. The cancel
    // flag is read after each evaluation of the search and ends it with false. On true `alphaEq`
    // holds the angle.
    bool FindZeroMomentAlpha(const std::function<double(double alpha)> &cm, const TaskFeedback *feedback);

    // Orders the four roots of a group, already sorted by SortComplex, by the mode each belongs
    // to. Longitudinal: the faster second-order mode (larger |λ|² for a pair, larger |λ1·λ2| for
    // two real roots) first. Lateral: the real root of largest modulus (roll), the oscillation
    // (Dutch roll), the real root of smallest modulus (spiral). Within a mode the sort order holds.
    static void PlaceLongitudinalModes(Complex *roots);
    static void PlaceLateralModes(Complex *roots);

protected:
    void log(const QString &text) const
    {
        if (logOutput) logOutput(text);
    }

private:
    bool computeGroup(const double *A, Complex *eigen, Complex (*vectors)[4], bool longitudinal);
};
