#pragma once
// What the stability view computes from a stability operating point, without a window: the time
// responses (free and modal from the eigenmodes, forced by integrating the state equations), the
// control table of the forced response, the texts of one eigenmode, the rigid displacement of the
// mode animation and the walk of the operating-point animation.
//
// States are (u, w, q, theta) for the longitudinal direction and (v, p, r, phi) for the lateral
// one, SI units and radians; responses are returned already multiplied by the display factors.

#include "core/Vector3d.h"

#include <QObject>
#include <QString>

#include <complex>
#include <functional>
#include <vector>

namespace Stability {

using Complex = std::complex<double>;

// Response values beyond this end a curve: the response diverges.
constexpr double DivergenceLimit = 1.0e10;
// Most points of a free or modal response, and most steps of a forced one.
constexpr int MaxResponsePoints = 1000;
// Rows of the forced-response control table.
constexpr int ForcedRows = 20;

// Step dt = max(deltaT, totalTime / 1000) and step count n = int(totalTime / dt). False, with
// n = 0, when either value is not a positive finite number.
bool TimeSteps(double deltaT, double totalTime, double &dt, int &n);

// Display factors of the four states: speeds times speedFactor, angles and rates in degrees.
void DisplayFactors(bool longitudinal, double speedFactor, double factors[4]);

struct Response
{
    std::vector<double> t;
    std::vector<double> y[4];
    int size() const { return int(t.size()); }
    void clear();
};

// Initial state of the free response from the three values typed in the panel, in display units:
// speeds divided by speedFactor, rates from °/s to rad/s; the angle starts at 0.
void InitialState(bool longitudinal, double speedFactor, double in0, double in1, double in2, Complex x0[4]);

// x(t) = V exp(Λ t) V⁻¹ x0 at t = i·dt, i = 0 .. count - 1 (count capped at 1000). vectors[k] is
// the eigenvector of eigenvalues[k]. Ends early, keeping the points before, when a modal term
// passes the divergence limit or stops being finite. False, response empty, when the
// eigenvectors are singular or not finite.
bool FreeResponse(const Complex eigenvalues[4], const Complex vectors[4][4], const Complex x0[4], double dt,
                  int count, const double factors[4], Response &out);

// Forced response of dx/dt = A x + B u(t) from rest by fourth-order Runge-Kutta: (0, 0) then
// every stride-th step, at t = (m + 1)·dt. More than 1000 steps are cut to 1000 with stride 5,
// else the stride is max(1, n / 200). Ends, keeping the points before, when a state passes the
// divergence limit or stops being finite. A is row-major.
void ForcedResponse(const double A[16], const double B[4], const std::function<double(double)> &control, double dt,
                    int n, const double factors[4], Response &out);

// Control value (radians) at time t from a table of times (s) and angles (degrees): linear
// between consecutive rows, the first interval holding t winning, so rows need not be sorted; 0
// where no interval holds t. Every pair of consecutive rows makes an interval, the last one
// included.
double ForcedControlValue(const double *times, const double *angles, int rows, double t);

// "%1+%2i" or "%1-%2i" with both parts in width, fixed, decimals; -0 counts as positive.
QString ComplexText(const Complex &z, int width, int decimals);

// The texts of one eigenmode.
struct ModeProperties
{
    bool valid = false;       // the eigenvalue is finite; else every field is empty
    QString eigenvalue;       // "%1+%2i"
    double FN = 0.0;          // frequency of the imaginary part (Hz)
    double F1 = 0.0;          // frequency of the modulus (Hz)
    double zeta = 0.0;        // damping ratio
    QString vector[4];        // non-dimensional eigenvector components; empty where undefined
    QString richText;         // the panel's small rich-text block
};
// speed U (m/s), mac and span (m) make the eigenvector non-dimensional; a component whose divisor
// is zero or not finite is left empty; the fourth, an angle in radians, is shown as it is.
ModeProperties MakeModeProperties(const Complex &lambda, const Complex vector[4], double speed, double mac,
                                  double span, bool longitudinal);

// One eigenmode as the animation moves the model: its eigenvalue and the moduli and phases of its
// eigenvector's components.
struct ModeShape
{
    Complex lambda;
    double norm[4] = {0.0, 0.0, 0.0, 0.0};
    double phase[4] = {0.0, 0.0, 0.0, 0.0};
    double speed = 0.0; // U, m/s
    bool longitudinal = true;
};
// Translation (m) and rotation angles about x, y, z (rad) at time t with amplitude factor a. A
// zero or non-finite eigenvalue keeps the model at rest; false, outputs untouched, when the
// result would not be finite.
bool ModeDisplacement(const ModeShape &mode, double t, double a, Vector3d &translation, Vector3d &rotation);
// The factor that makes the largest translation at t = 0 a tenth of the span, or the largest
// angle 10°, whichever is smaller; 1 when the mode does not move.
double ModeAmplitudeFactor(const ModeShape &mode, double span);

// One tick of the operating-point animation over a list whose entries are 1 (a point of the
// current object and polar) or 0 (another object's or polar's, or no point). Returns the index
// of the point to show, -1 for none; pos and plus carry the walk to the next tick. The walk ends
// at the first matching entry, and after one pass each way when nothing matches; a position
// outside the list (it shrank) restarts from its nearest end.
int AnimationTick(const std::vector<int> &entries, int &pos, bool &plus);

} // namespace Stability
