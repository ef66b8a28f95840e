/*
 * Computes the time behaviour of a plane's small motions about a steady state: free response from
 * eigenmodes, forced response by step-by-step integration, and the texts and movement of a single
 * mode. A caller gets a step and count from TimeSteps and factors from DisplayFactors, then hands
 * both to a response function, which fills the Response it is given. The functions keep no state
 * between calls; the animation walk lives in the caller's variables. Values that are not finite
 * are caught along the way, so that they end a curve or fall back to a neutral value.
 */
#include "plane/StabilityResponse.h"

#include "core/Eigen4x4.h"
#include "core/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace Stability {

namespace {

bool finite(const Complex &z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

QString number(double v, int width, int decimals)
{
    // -0 would print as "-0.000"; a finite value only reaches here.
    return QString("%1").arg(v + 0.0, width, 'f', decimals);
}

} // namespace

void Response::clear()
{
    t.clear();
    for (auto &column : y) column.clear();
}

bool TimeSteps(double deltaT, double totalTime, double &dt, int &n)
{
    dt = 0.0;
    n = 0;
    if (!std::isfinite(deltaT) || !std::isfinite(totalTime) || deltaT <= 0.0 || totalTime <= 0.0) return false;
    // The lower bound on the step limits the count: 0.25 s over 10 s gives max(0.25, 0.01) = 0.25
    // and 40 steps. A step longer than the total time, such as 0.5 s over 0.2 s, truncates to n =
    // 0 and returns false with dt already set.
    dt = std::max(deltaT, totalTime / 1000.0);
    const double steps = totalTime / dt; // at most 1000
    n = int(steps);
    return n > 0;
}

void DisplayFactors(bool longitudinal, double speedFactor, double factors[4])
{
    const double toDeg = 180.0 / PI;
    factors[0] = speedFactor;
    factors[1] = longitudinal ? speedFactor : toDeg;
    factors[2] = toDeg;
    factors[3] = toDeg;
}

void InitialState(bool longitudinal, double speedFactor, double in0, double in1, double in2, Complex x0[4])
{
    const double toRad = PI / 180.0;
    const double toSpeed = (std::isfinite(speedFactor) && speedFactor > 0.0) ? 1.0 / speedFactor : 1.0;
    const double in[3] = {in0, in1, in2};
    for (int k = 0; k < 3; ++k) {
        // The second state is a speed only in the longitudinal case; in the lateral one it is a
        // rate. With a speedFactor of 3.6, a typed 36 becomes 10 m/s, while a rate of 90 becomes
        // about 1.571 rad/s.
        const bool speed = k == 0 || (k == 1 && longitudinal);
        const double v = std::isfinite(in[k]) ? in[k] : 0.0;
        x0[k] = Complex(v * (speed ? toSpeed : toRad), 0.0);
    }
    x0[3] = Complex(0.0, 0.0);
}

bool FreeResponse(const Complex eigenvalues[4], const Complex vectors[4][4], const Complex x0[4], double dt,
                  int count, const double factors[4], Response &out)
{
    out.clear();
    if (!std::isfinite(dt) || dt <= 0.0 || count <= 0) return false;
    count = std::min(count, MaxResponsePoints);

    Complex V[16], Vinv[16];
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) {
            // Turns the list of eigenvectors into a row-major matrix with one eigenvector per
            // column: component 2 of mode 1 goes to V[9].
            V[4 * j + k] = vectors[k][j];
            if (!finite(V[4 * j + k])) return false;
        }
    if (!InvertComplex4x4(V, Vinv)) return false;
    Complex c[4];
    for (int k = 0; k < 4; ++k) {
        c[k] = 0.0;
        // The share of each mode in the initial state. It does not depend on time, so the loop
        // below only has to scale it by the exponential.
        for (int j = 0; j < 4; ++j) c[k] += Vinv[4 * k + j] * x0[j];
        if (!finite(c[k])) return false;
    }

    out.t.reserve(count);
    for (auto &column : out.y) column.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double t = i * dt;
        Complex z[4];
        for (int k = 0; k < 4; ++k) {
            z[k] = c[k] * std::exp(eigenvalues[k] * t);
            // Tested for all four modes before anything is appended, so t and the four columns
            // keep equal lengths when the curve is cut short.
            if (!finite(z[k]) || std::abs(z[k]) > DivergenceLimit) return true;
        }
        out.t.push_back(t);
        for (int j = 0; j < 4; ++j) {
            Complex y = 0.0;
            for (int k = 0; k < 4; ++k) y += V[4 * j + k] * z[k];
            // Complex modes of a real system come in conjugate pairs whose imaginary parts cancel
            // in the sum, which leaves the real part as the response.
            out.y[j].push_back(y.real() * factors[j]);
        }
    }
    return true;
}

void ForcedResponse(const double A[16], const double B[4], const std::function<double(double)> &control, double dt,
                    int n, const double factors[4], Response &out)
{
    out.clear();
    if (!std::isfinite(dt) || dt <= 0.0 || n <= 0) return;
    // Thins long curves: n = 600 gives stride 3 and 200 points after the origin. With n = 1500
    // only the first 1000 steps are run, so the curve stops at 1000 * dt.
    int steps = n, stride = std::max(1, n / 200);
    if (n > MaxResponsePoints) {
        steps = MaxResponsePoints;
        stride = 5;
    }

    // The state derivative A x + B u; a missing control function counts as zero input. It writes
    // dx while still reading x, so the two must be different arrays.
    auto f = [&](const double *x, double t, double *dx) {
        const double u = control ? control(t) : 0.0;
        for (int i = 0; i < 4; ++i) {
            dx[i] = B[i] * u;
            for (int j = 0; j < 4; ++j) dx[i] += A[4 * i + j] * x[j];
        }
    };

    out.t.push_back(0.0);
    for (auto &column : out.y) column.push_back(0.0);
    double x[4] = {0.0, 0.0, 0.0, 0.0}, t = 0.0;
    double k1[4], k2[4], k3[4], k4[4], tmp[4];
    for (int m = 0; m < steps; ++m) {
        f(x, t, k1);
        for (int i = 0; i < 4; ++i) tmp[i] = x[i] + k1[i] * dt / 2.0;
        // The second and third slopes are both taken at the middle of the step, each from the
        // slope before it; x itself stays unchanged until all four are known.
        f(tmp, t + dt / 2.0, k2);
        for (int i = 0; i < 4; ++i) tmp[i] = x[i] + k2[i] * dt / 2.0;
        f(tmp, t + dt / 2.0, k3);
        for (int i = 0; i < 4; ++i) tmp[i] = x[i] + k3[i] * dt;
        f(tmp, t + dt, k4);
        for (int i = 0; i < 4; ++i) x[i] += (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]) * dt / 6.0;
        t += dt;
        // The limit applies to the raw states, before the display factors, and is tested at each
        // step, including those the stride leaves out.
        for (double v : x)
            if (!std::isfinite(v) || std::abs(v) > DivergenceLimit) return;
        if (m % stride == 0) {
            out.t.push_back(t);
            for (int j = 0; j < 4; ++j) out.y[j].push_back(x[j] * factors[j]);
        }
    }
}

double ForcedControlValue(const double *times, const double *angles, int rows, double t)
{
    if (rows < 2 || !std::isfinite(t)) return 0.0;
    double t0 = times[0];
    for (int i = 1; i < rows; ++i) {
        const double t1 = times[i];
        // The interval is half open, so a time shared by two rows belongs to the later interval
        // and the last row's own time gives 0. Rows with equal or falling times match nothing,
        // which also rules out a division by zero. Between (1 s, 0°) and (2 s, 5°), t = 1.5 gives
        // 2.5°, about 0.0436 rad.
        if (t0 <= t && t < t1) {
            const double a = angles[i - 1], b = angles[i];
            const double v = (a + (t - t0) * (b - a) / (t1 - t0)) * PI / 180.0;
            return std::isfinite(v) ? v : 0.0;
        }
        t0 = t1;
    }
    return 0.0;
}

QString ComplexText(const Complex &z, int width, int decimals)
{
    if (z.imag() >= 0.0 || z.imag() == 0.0)
        return QString("%1+%2i").arg(number(z.real(), width, decimals), number(z.imag(), width, decimals));
    return QString("%1-%2i").arg(number(z.real(), width, decimals), number(-z.imag(), width, decimals));
}

ModeProperties MakeModeProperties(const Complex &lambda, const Complex vector[4], double speed, double mac,
                                  double span, bool longitudinal)
{
    ModeProperties p;
    QString text = QObject::tr("<small>Mode Properties:") + "<br/>";
    p.valid = finite(lambda);
    if (p.valid) {
        p.eigenvalue = ComplexText(lambda, 9, 4);
        const double sigma = lambda.real(), omega = lambda.imag();
        double w = 0.0;
        // For lambda = -3+4i the modulus is 5, so zeta is 0.6, FN about 0.637 Hz and F1 about
        // 0.796 Hz. A mode that does not oscillate skips this and shows 0 for zeta and F1.
        if (std::abs(omega) > 1.0e-11) {
            w = std::sqrt(sigma * sigma + omega * omega);
            p.zeta = w > 1.0e-11 ? -sigma / w : 0.0;
        }
        p.FN = std::abs(omega) / (2.0 * PI);
        p.F1 = w / (2.0 * PI);
    }
    text += "Lambda=" + p.eigenvalue + "<br/>";
    if (p.valid) {
        text += QString("FN=%1 Hz").arg(number(p.FN, 6, 3)) + "<br/>";
        text += QString("F1=%1 Hz").arg(number(p.F1, 6, 3)) + "<br/>";
        text += QString("Xi=%1").arg(number(p.zeta, 6, 3)) + "<br/>";
    } else {
        text += "FN= Hz<br/>F1= Hz<br/>Xi=<br/>";
    }

    // Divisors of the speed and rate components: U, U, 2U/MAC for the longitudinal rate, 2U/b for
    // the lateral ones.
    const double twoU = 2.0 * speed;
    // A 0 here marks a component as undefined, and its text stays empty. With U = 20, a span of 2
    // makes the lateral rate divisor 40 / 2 = 20.
    const double divisor[3] = {speed, longitudinal ? speed : (span != 0.0 ? twoU / span : 0.0),
                               longitudinal ? (mac != 0.0 ? twoU / mac : 0.0) : (span != 0.0 ? twoU / span : 0.0)};
    for (int k = 0; k < 3; ++k) {
        const Complex r = vector[k] / divisor[k];
        if (std::isfinite(divisor[k]) && divisor[k] != 0.0 && finite(r)) p.vector[k] = ComplexText(r, 10, 5);
    }
    // The attitude angle (theta or phi, rad) has no dimension: shown as it is, so that its
    // size against the other components tells how much the mode pitches or rolls.
    if (finite(vector[3])) p.vector[3] = ComplexText(vector[3], 10, 5);
    for (int k = 0; k < 4; ++k) text += QString("v%1=").arg(k + 1) + p.vector[k] + (k < 3 ? "<br/>" : "");
    text += "</small>";
    p.richText = text;
    return p;
}

namespace {

// C, S and D of one component at t: the component, its time integral and its double integral.
struct Terms
{
    double C[4], S[4], D[4];
};

bool ModeTerms(const ModeShape &mode, double t, Terms &terms)
{
    const double sigma = mode.lambda.real(), omega = mode.lambda.imag();
    // The squared modulus of the eigenvalue divides the integrals below, so a zero eigenvalue has
    // to be refused.
    const double m2 = sigma * sigma + omega * omega;
    if (!finite(mode.lambda) || !(m2 > 0.0) || !std::isfinite(t)) return false;
    const double e = std::exp(sigma * t);
    for (int k = 0; k < 4; ++k) {
        const double a = omega * t + mode.phase[k];
        const double c = std::cos(a), s = std::sin(a);
        const double ne = mode.norm[k] * e;
        terms.C[k] = ne * c;
        // Integrating a complex exponential divides it by lambda, that is, multiplies by the
        // conjugate over m2; this is the real part. D applies the same division twice. No
        // integration constant is added, so the terms need not be 0 at t = 0.
        terms.S[k] = ne * (sigma * c + omega * s) / m2;
        terms.D[k] = ne * ((sigma * sigma - omega * omega) * c + 2.0 * sigma * omega * s) / (m2 * m2);
    }
    return true;
}

} // namespace

bool ModeDisplacement(const ModeShape &mode, double t, double a, Vector3d &translation, Vector3d &rotation)
{
    Terms m;
    if (!ModeTerms(mode, t, m)) {
        translation.Set(0.0, 0.0, 0.0);
        rotation.Set(0.0, 0.0, 0.0);
        return true;
    }
    const double U = mode.speed;
    Vector3d tr, rot;
    if (mode.longitudinal) {
        // Speeds are integrated into positions, and the pitch angle adds a vertical path of U
        // times its integral. The pitch rotation comes from integrating the rate.
        tr.Set(a * m.S[0], 0.0, a * m.S[1] - U * a * m.S[3]);
        rot.Set(0.0, a * m.S[2], 0.0);
    } else {
        // The yaw rate integrated once is a heading and, times U, a sideways speed, hence its
        // double integral here. Roll uses the angle component itself, without integration.
        tr.Set(0.0, a * m.S[0] + U * a * m.D[2], 0.0);
        rot.Set(a * m.C[3], 0.0, a * m.S[2]);
    }
    for (double v : {tr.x, tr.y, tr.z, rot.x, rot.y, rot.z})
        if (!std::isfinite(v)) return false;
    // Assigned only after the finite test, so a failed call leaves the caller's last placement in
    // place.
    translation = tr;
    rotation = rot;
    return true;
}

double ModeAmplitudeFactor(const ModeShape &mode, double span)
{
    Terms m;
    if (!ModeTerms(mode, 0.0, m)) return 1.0;
    const double U = mode.speed;
    double T, R;
    if (mode.longitudinal) {
        // Displacements grow in proportion to the amplitude, so the sizes at amplitude 1 are
        // enough to find the factor. With a span of 2 and T = 0.5 the translation allows 0.4; R =
        // 0.35 allows about 0.499, and 0.4 is returned.
        T = std::max(std::abs(m.S[0]), std::abs(m.S[1] - U * m.S[3]));
        R = std::abs(m.S[2]);
    } else {
        T = std::abs(m.S[0] + U * m.D[2]);
        R = std::max(std::abs(m.C[3]), std::abs(m.S[2]));
    }
    const double factorT = (std::isfinite(T) && T > 0.0 && std::isfinite(span)) ? 0.1 * span / T : 1.0;
    const double factorR = (std::isfinite(R) && R > 0.0) ? 0.17453292519943278 / R : 1.0;
    const double factor = std::min(factorT, factorR);
    return std::isfinite(factor) ? factor : 1.0;
}

int AnimationTick(const std::vector<int> &entries, int &pos, bool &plus)
{
    const int n = int(entries.size());
    if (n < 2) return -1;
    bool skip = false;
    // A list without a point of the current object and polar would be walked for ever.
    for (int guard = 0; guard <= 2 * n + 1; ++guard) {
        pos = std::clamp(pos, 0, n - 1); // the list may have shrunk since the last tick
        const bool match = entries[pos] > 0;
        int shown = -1;
        if (match) {
            // After a turn within this tick, the first match is taken as the entry the walk has
            // just come from and is not shown again. With entries 1, 1, 0, pos 2 and plus true,
            // index 2 turns the walk, index 1 then matches, and the tick returns -1 with pos at 0.
            if (skip) skip = false;
            else shown = pos;
        }
        // The position moves on before the match is returned, so the next tick starts from the
        // neighbour; shown has already kept the index to report.
        if (plus) {
            if (++pos >= n) {
                pos = n - 1;
                plus = false;
                skip = true;
            }
        } else if (--pos < 0) {
            pos = 0;
            plus = true;
            skip = true;
        }
        if (match) return shown;
    }
    return -1;
}

} // namespace Stability
