#include "analysis3d/StabilityAnalysis.h"

#include "core/TaskFeedback.h"

#include "core/Units.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kG = 9.81;

QString matrixRow(const double *row)
{
    return QString("        %1      %2      %3      %4\n")
        .arg(row[0], 14, 'g', 6)
        .arg(row[1], 14, 'g', 6)
        .arg(row[2], 14, 'g', 6)
        .arg(row[3], 14, 'g', 6);
}

QString controlColumn(const double *b)
{
    return QString("        %1\n      %2\n      %3\n      %4\n\n")
        .arg(b[0], 13, 'g', 7)
        .arg(b[1], 13, 'g', 7)
        .arg(b[2], 13, 'g', 7)
        .arg(b[3], 13, 'g', 7);
}

QString complexRow(const char *head, const Complex *z, int stride)
{
    QString text(head);
    text += "%1+%2i   |   %3+%4i   |   %5+%6i   |   %7+%8i\n";
    for (int k = 0; k < 4; ++k) {
        const Complex &c = z[k * stride];
        text = text.arg(c.real(), 9, 'g', 4).arg(c.imag(), 9, 'g', 4);
    }
    return text;
}

bool isPositive(double v) { return std::isfinite(v) && v > 0.0; }

// The partner of the complex root z among the four: the root with the same real part and the
// opposite imaginary part. Bairstow's quadratic factors give exact conjugates; the tolerance only
// guards against a caller's rounded input.
int conjugateOf(const Complex *z, int k)
{
    const double tol = 1e-12 * std::max(1.0, std::abs(z[k]));
    for (int j = 0; j < 4; ++j)
        if (j != k && std::abs(z[j] - std::conj(z[k])) <= tol) return j;
    return -1;
}

// Splits the four sorted roots into conjugate pairs (lower imaginary part first) and real roots.
// False when the roots do not come in conjugate pairs.
bool splitRoots(const Complex *z, Complex pairs[2][2], int &pairCount, Complex *reals, int &realCount)
{
    pairCount = realCount = 0;
    for (int k = 0; k < 4; ++k) {
        if (z[k].imag() == 0.0) {
            reals[realCount++] = z[k];
        } else if (z[k].imag() < 0.0) {
            const int j = conjugateOf(z, k);
            if (j < 0 || pairCount == 2) return false;
            pairs[pairCount][0] = z[k];
            pairs[pairCount][1] = z[j];
            ++pairCount;
        }
    }
    return 2 * pairCount + realCount == 4;
}

// Real roots by decreasing modulus; equal moduli keep their sort order.
void byDecreasingModulus(Complex *r, int n)
{
    std::stable_sort(r, r + n, [](const Complex &a, const Complex &b) { return std::fabs(a.real()) > std::fabs(b.real()); });
}

void ascending(Complex &a, Complex &b)
{
    if (CompareComplex(a, b) > 0) std::swap(a, b);
}

// The roots of the monic quartic p (p[4] = 1) by simultaneous Weierstrass iteration, polished
// by Newton steps and returned as exact conjugate pairs. Bairstow's method from its fixed start
// misses many ordinary spectra (an overdamped short period beside a phugoid often takes more
// than its 30 iterations); this path serves when it fails. False when the iteration does not
// settle or the roots do not pair up.
bool quarticRoots(const double *p, Complex *roots)
{
    const auto value = [p](const Complex &z) { return (((z + p[3]) * z + p[2]) * z + p[1]) * z + p[0]; };
    const auto slope = [p](const Complex &z) { return ((4.0 * z + 3.0 * p[3]) * z + 2.0 * p[2]) * z + p[1]; };
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(p[k])) return false;
    double radius = 0.0;
    for (int k = 0; k < 4; ++k) radius = std::max(radius, std::pow(std::fabs(p[k]), 1.0 / (4 - k)));
    if (!std::isfinite(radius)) return false;
    radius = std::max(2.0 * radius, 1e-3);
    Complex z[4];
    const Complex seed(0.4, 0.9);
    for (int k = 0; k < 4; ++k) z[k] = radius * std::pow(seed, k + 1);

    bool settled = false;
    for (int it = 0; it < 500 && !settled; ++it) {
        double change = 0.0, size = 0.0;
        for (int i = 0; i < 4; ++i) {
            Complex den = 1.0;
            for (int j = 0; j < 4; ++j)
                if (j != i) den *= z[i] - z[j];
            if (std::abs(den) == 0.0) den = 1e-300;
            const Complex step = value(z[i]) / den;
            z[i] -= step;
            change = std::max(change, std::abs(step));
            size = std::max(size, std::abs(z[i]));
        }
        settled = change <= 1e-14 * std::max(size, 1e-3);
    }
    if (!settled || !std::isfinite(std::abs(z[0]) + std::abs(z[1]) + std::abs(z[2]) + std::abs(z[3]))) return false;
    for (Complex &r : z)
        for (int n = 0; n < 2; ++n) {
            const Complex d = slope(r);
            if (std::abs(d) > 0.0) r -= value(r) / d;
        }

    // Conjugate pairs made exact, real roots made real.
    bool used[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (used[i]) continue;
        if (std::fabs(z[i].imag()) <= 1e-9 * std::max(std::abs(z[i]), 1e-3)) {
            roots[i] = Complex(z[i].real(), 0.0);
            used[i] = true;
            continue;
        }
        int best = -1;
        for (int j = 0; j < 4; ++j)
            if (j != i && !used[j] && (best < 0 || std::abs(z[j] - std::conj(z[i])) < std::abs(z[best] - std::conj(z[i]))))
                best = j;
        if (best < 0 || std::abs(z[best] - std::conj(z[i])) > 1e-6 * std::max(std::abs(z[i]), 1e-3)) return false;
        const double re = 0.5 * (z[i].real() + z[best].real());
        const double im = 0.5 * (std::fabs(z[i].imag()) + std::fabs(z[best].imag()));
        roots[i] = Complex(re, -im);
        roots[best] = Complex(re, im);
        used[i] = used[best] = true;
    }
    return true;
}

} // namespace

void StabilityAnalysis::PlaceLongitudinalModes(Complex *roots)
{
    Complex pairs[2][2], reals[4];
    int pairCount = 0, realCount = 0;
    if (!splitRoots(roots, pairs, pairCount, reals, realCount)) return;

    // Each mode is two roots and the square of its natural frequency: |λ|² for an oscillation,
    // |λ1·λ2| for an overdamped one (the product of the roots of its quadratic factor).
    struct Mode { Complex a, b; double speed; };
    Mode modes[2];
    int m = 0;
    for (int k = 0; k < pairCount; ++k) modes[m++] = {pairs[k][0], pairs[k][1], std::norm(pairs[k][0])};
    if (realCount == 4) {
        byDecreasingModulus(reals, 4);
        modes[0] = {reals[0], reals[1], std::fabs(reals[0].real() * reals[1].real())};
        modes[1] = {reals[2], reals[3], std::fabs(reals[2].real() * reals[3].real())};
        m = 2;
    } else if (realCount == 2) {
        modes[m++] = {reals[0], reals[1], std::fabs(reals[0].real() * reals[1].real())};
    }
    if (modes[1].speed > modes[0].speed) std::swap(modes[0], modes[1]);
    for (Mode &mode : modes) ascending(mode.a, mode.b);
    roots[0] = modes[0].a;
    roots[1] = modes[0].b;
    roots[2] = modes[1].a;
    roots[3] = modes[1].b;
}

void StabilityAnalysis::PlaceLateralModes(Complex *roots)
{
    Complex pairs[2][2], reals[4];
    int pairCount = 0, realCount = 0;
    if (!splitRoots(roots, pairs, pairCount, reals, realCount)) return;

    if (pairCount == 1) {
        byDecreasingModulus(reals, 2);
        roots[0] = reals[0];
        roots[1] = pairs[0][0];
        roots[2] = pairs[0][1];
        roots[3] = reals[1];
    } else if (pairCount == 0) {
        // An overdamped Dutch roll: its two roots lie between the roll and the spiral.
        byDecreasingModulus(reals, 4);
        ascending(reals[1], reals[2]);
        for (int k = 0; k < 4; ++k) roots[k] = reals[k];
    } else {
        // Roll and spiral coupled into a slow oscillation: the faster pair is the Dutch roll.
        const int dr = std::norm(pairs[1][0]) > std::norm(pairs[0][0]) ? 1 : 0;
        roots[0] = pairs[1 - dr][0];
        roots[1] = pairs[dr][0];
        roots[2] = pairs[dr][1];
        roots[3] = pairs[1 - dr][1];
    }
}

void StabilityAnalysis::LogDerivatives()
{
    const StabilityReference &r = reference;
    const double rho = r.density, S = r.refArea, b = r.refSpan, c = r.mac;
    const double q = 0.5 * rho * u0 * u0;
    const double CL0 = kG * r.mass / (q * S);
    const double D1 = 0.5 * rho * u0 * S;
    const double D2 = D1 * c;
    const double D3 = 0.25 * rho * u0 * S * c;
    const double D4 = q * S;
    const double D5 = q * S * b;
    const double D6 = q * S * c;

    Cxu = Xu / D1;
    Czu = (Zu + CL0 * rho * u0 * S) / D1;
    Cmu = Mu / D2;
    Cxa = Xw / D1;
    CLa = Zw / D1;
    Cma = Mw / D2;
    CXq = Xq / D3;
    CLq = Zq / D3;
    Cmq = Mq / (D3 * c);
    XNP = r.cogX + c * Cma / CLa;

    CYb = Yv * u0 / D4;
    CYp = 2.0 * Yp * u0 / D5;
    CYr = 2.0 * Yr * u0 / D5;
    Clb = Lv * u0 / D5;
    Clp = Lp * (2.0 * u0 / b) / D5;
    Clr = Lr * (2.0 * u0 / b) / D5;
    Cnb = Nv * u0 / D5;
    Cnp = Np * (2.0 * u0 / b) / D5;
    Cnr = Nr * (2.0 * u0 / b) / D5;

    CXde = Xde / D4;
    CYde = Yde / D4;
    CZde = Zde / D4;
    CLde = Lde / D5;
    CMde = Mde / D6;
    CNde = Nde / D5;

    // One line per derivative: the dimensional value and its coefficient; the z-force slopes
    // are shown as lift slopes.
    struct Line
    {
        const char *format;
        double StabilityAnalysis::*dimensional;
        double StabilityAnalysis::*coefficient;
        double sign;
    };
    using SA = StabilityAnalysis;
    static const Line longitudinal[] = {
        {"      Xu=%1         Cxu=%2\n", &SA::Xu, &SA::Cxu, 1}, {"      Xw=%1         Cxa=%2\n", &SA::Xw, &SA::Cxa, 1},
        {"      Zu=%1         Czu=%2\n", &SA::Zu, &SA::Czu, 1}, {"      Zw=%1         CLa=%2\n", &SA::Zw, &SA::CLa, -1},
        {"      Zq=%1         CLq=%2\n", &SA::Zq, &SA::CLq, -1}, {"      Mu=%1         Cmu=%2\n", &SA::Mu, &SA::Cmu, 1},
        {"      Mw=%1         Cma=%2\n", &SA::Mw, &SA::Cma, 1}, {"      Mq=%1         Cmq=%2\n", &SA::Mq, &SA::Cmq, 1}};
    static const Line lateral[] = {
        {"      Yv=%1         CYb=%2\n", &SA::Yv, &SA::CYb, 1}, {"      Yp=%1         CYp=%2\n", &SA::Yp, &SA::CYp, 1},
        {"      Yr=%1         CYr=%2\n", &SA::Yr, &SA::CYr, 1}, {"      Lv=%1         Clb=%2\n", &SA::Lv, &SA::Clb, 1},
        {"      Lp=%1         Clp=%2\n", &SA::Lp, &SA::Clp, 1}, {"      Lr=%1         Clr=%2\n", &SA::Lr, &SA::Clr, 1},
        {"      Nv=%1         Cnb=%2\n", &SA::Nv, &SA::Cnb, 1}, {"      Np=%1         Cnp=%2\n", &SA::Np, &SA::Cnp, 1},
        {"      Nr=%1         Cnr=%2\n\n", &SA::Nr, &SA::Cnr, 1}};
    static const Line control[] = {
        {"      Xde=%1        CXde=%2\n", &SA::Xde, &SA::CXde, 1}, {"      Yde=%1        CYde=%2\n", &SA::Yde, &SA::CYde, 1},
        {"      Zde=%1        CZde=%2\n", &SA::Zde, &SA::CZde, 1}, {"      Lde=%1        CLde=%2\n", &SA::Lde, &SA::CLde, 1},
        {"      Mde=%1        CMde=%2\n", &SA::Mde, &SA::CMde, 1}, {"      Nde=%1        CNde=%2\n\n", &SA::Nde, &SA::CNde, 1}};
    const auto write = [this](const Line &l) {
        log(QString(l.format).arg(this->*l.dimensional, 12, 'g', 5).arg(l.sign * (this->*l.coefficient), 12, 'g', 5));
    };

    log("      Longitudinal derivatives\n");
    for (const Line &l : longitudinal) write(l);
    QString unit;
    GetLengthUnitLabel(unit, r.lengthUnit);
    log(QString("      Neutral Point position=%1").arg(XNP * r.lengthFactor, 10, 'f', 5) + unit + "\n\n");
    log("\n      Lateral derivatives\n");
    for (const Line &l : lateral) write(l);
    log("      Control derivatives \n");
    for (const Line &l : control) write(l);
    log("\n");
}

bool StabilityAnalysis::BuildStateMatrices()
{
    const double m = reference.mass;
    const double Ixx = Is[0][0], Iyy = Is[1][1], Izz = Is[2][2];
    // Is holds the tensor's element, −∫x·z dm; the roll–yaw coupling below takes the product of
    // inertia +∫x·z dm, so that ṗ and ṙ are the inverse of the tensor's x–z block times (L, N).
    const double Izx = -Is[0][2];
    const double det = Ixx * Izz - Izx * Izx;
    const double d = m - Zwdot;

    // A real mass distribution has Ixx·Izz > Ixz²; anything else would fill the matrices with
    // infinities and hand meaningless roots to the modes.
    if (!isPositive(m) || !isPositive(Ixx) || !isPositive(Iyy) || !isPositive(Izz) || !std::isfinite(Izx)
        || !(det > 1e-12 * Ixx * Izz) || !(std::fabs(d) > 1e-12 * m)) {
        log(QObject::tr("\n       The mass or the inertia is zero or inconsistent: no state matrices for this position\n"));
        return false;
    }

    const double th = Theta0 * kPi / 180.0;
    const double Ixp = det / Izz;
    const double Izp = det / Ixx;
    const double Izxp = Izx / det;
    const double Zq_ = Zq + m * u0;
    const double gz = -m * kG * std::sin(th) / d;

    ALong[0][0] = Xu / m;
    ALong[0][1] = Xw / m;
    ALong[0][2] = 0.0;
    ALong[0][3] = -kG * std::cos(th);
    ALong[1][0] = Zu / d;
    ALong[1][1] = Zw / d;
    ALong[1][2] = Zq_ / d;
    ALong[1][3] = gz;
    ALong[2][0] = (Mwdot * Zu / d + Mu) / Iyy;
    ALong[2][1] = (Mwdot * Zw / d + Mw) / Iyy;
    ALong[2][2] = (Mwdot * Zq_ / d + Mq) / Iyy;
    ALong[2][3] = Mwdot * gz / Iyy;
    ALong[3][0] = 0.0;
    ALong[3][1] = 0.0;
    ALong[3][2] = 1.0;
    ALong[3][3] = 0.0;

    ALat[0][0] = Yv / m;
    ALat[0][1] = Yp / m;
    ALat[0][2] = Yr / m - u0;
    ALat[0][3] = kG * std::cos(th);
    ALat[1][0] = Lv / Ixp + Izxp * Nv;
    ALat[1][1] = Lp / Ixp + Izxp * Np;
    ALat[1][2] = Lr / Ixp + Izxp * Nr;
    ALat[1][3] = 0.0;
    ALat[2][0] = Izxp * Lv + Nv / Izp;
    ALat[2][1] = Izxp * Lp + Np / Izp;
    ALat[2][2] = Izxp * Lr + Nr / Izp;
    ALat[2][3] = 0.0;
    ALat[3][0] = 0.0;
    ALat[3][1] = 1.0;
    ALat[3][2] = std::tan(th);
    ALat[3][3] = 0.0;

    BLong[0] = Xde / m;
    BLong[1] = Zde / m;
    BLong[2] = Mde / Iyy;
    BLong[3] = 0.0;
    BLat[0] = Yde / m;
    BLat[1] = Lde / Ixp + Izxp * Nde;
    BLat[2] = Izxp * Lde + Nde / Izp;
    BLat[3] = 0.0;

    log("      _____State matrices__________\n");
    log("       Longitudinal state matrix\n");
    for (const auto &row : ALong) log(matrixRow(row));
    log("       Lateral state matrix\n");
    for (const auto &row : ALat) log(matrixRow(row));
    log("\n");
    log("      _____Control Matrices__________\n");
    log("       Longitudinal control matrix\n");
    log(controlColumn(BLong));
    log("       Lateral control matrix\n");
    log(controlColumn(BLat));
    return true;
}

bool StabilityAnalysis::computeGroup(const double *A, Complex *eigen, Complex (*vectors)[4], bool longitudinal)
{
    double p[5], work[5];
    CharacteristicPolynomial4x4(A, p);
    for (int k = 0; k < 5; ++k) work[k] = p[k];
    Complex roots[4];
    if (!FindPolynomialRoots(work, roots, 4) && !quarticRoots(p, roots)) {
        log(longitudinal ? QObject::tr("\n       Error extracting longitudinal eigenvalues\n")
                         : QObject::tr("\n       Error extracting lateral eigenvalues\n"));
        return false;
    }
    SortComplex(roots, 4);
    if (longitudinal)
        PlaceLongitudinalModes(roots);
    else
        PlaceLateralModes(roots);
    for (int k = 0; k < 4; ++k) eigen[k] = roots[k];

    for (int k = 0; k < 4; ++k) {
        if (!ComputeEigenvector(A, eigen[k].real(), eigen[k].imag(), vectors[k])) {
            log((longitudinal ? QObject::tr("Error extracting longitudinal eigenvector for mode %1\n")
                              : QObject::tr("Error extracting lateral eigenvector for mode %1\n"))
                    .arg(k));
            return false;
        }
    }

    log(longitudinal ? "\n\n      ___Longitudinal modes____\n\n" : "\n\n      ___Lateral modes____\n\n");
    log(complexRow("      Eigenvalue:  ", eigen, 1));
    log(QString(20, ' ') + QString(101, '_') + "\n");
    log(complexRow("      Eigenvector: ", &vectors[0][0], 4));
    for (int i = 1; i < 4; ++i) log(complexRow("                   ", &vectors[0][i], 4));
    log("\n");
    return true;
}

bool StabilityAnalysis::ComputeEigenModes()
{
    return computeGroup(&ALong[0][0], eigenLong, eigenVecLong, true)
        && computeGroup(&ALat[0][0], eigenLat, eigenVecLat, false);
}

void StabilityAnalysis::BuildStabilityAxes()
{
    const double a = alphaEq * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double R[3][3] = {{-c, 0.0, -s}, {0.0, 1.0, 0.0}, {s, 0.0, -c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) stabAxes[i][j] = R[i][j];
}

void StabilityAnalysis::ComputeStabilityInertia()
{
    // The rows of stabAxes are the stability axes written in the geometry frame (the first is
    // the flight direction −(cos a, 0, sin a)), so a vector turns as v_s = R·v and the tensor as
    // R·Ib·Rᵀ. The transposed product Rᵀ·Ib·R would turn the axes by −a instead and flip the
    // part of Ixz that the trim angle brings in.
    double T[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) T[i][j] += Ib[i][k] * stabAxes[j][k];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0.0;
            for (int k = 0; k < 3; ++k) v += stabAxes[i][k] * T[k][j];
            Is[i][j] = v;
        }
}

bool StabilityAnalysis::FindZeroMomentAlpha(const std::function<double(double)> &cm, const TaskFeedback *feedback)
{
    const double toDeg = 180.0 / kPi;
    const auto stopped = [&]() { return TaskFeedback::Canceled(feedback); };

    double a0 = -kPi / 4.0, a1 = kPi / 4.0;
    double Cm0 = cm(-45.0), Cm1 = cm(a1 * toDeg);
    double Cm = 1.0;
    for (int k = 0; Cm0 * Cm1 > 0.0 && k <= 20; ++k) {
        a0 *= 0.9;
        a1 *= 0.9;
        Cm0 = cm(a0 * toDeg);
        Cm1 = cm(a1 * toDeg);
        if (stopped()) return false;
    }
    // Without a sign change the false-position steps below extrapolate; they may still meet a
    // zero outside the bracket, or fail after their step budget.
    if (Cm0 > Cm1) {
        std::swap(a0, a1);
        std::swap(Cm0, Cm1);
    }

    double a = 0.0;
    int j = 0;
    while (std::fabs(Cm) > 1e-7) {
        if (j > 50) return false;
        a = a0 - Cm0 * (a1 - a0) / (Cm1 - Cm0);
        Cm = cm(a * toDeg);
        // A flat moment curve (equal ends) or a failed evaluation gives no angle; without this
        // a NaN would end the loop and pass for a converged trim.
        if (!std::isfinite(a) || !std::isfinite(Cm)) return false;
        if (Cm > 0.0) {
            a1 = a;
            Cm1 = Cm;
        } else {
            a0 = a;
            Cm0 = Cm;
        }
        ++j;
        if (stopped()) return false;
    }
    if (j > 49 || stopped()) return false;
    alphaEq = a * toDeg;
    return true;
}
