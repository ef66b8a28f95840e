/*
 * Checks a flight-stability analysis from its input numbers to its printed log, against published
 * figures, values worked out by hand and invariants such as the trace of a tensor. One group of
 * tests writes state matrices straight into the analysis and asks for the modes. A second fills in
 * mass, inertia and derivatives and looks at the matrices built from them, and others cover the
 * turn into stability axes, the search for the trim angle and the dimensionless coefficients. Each
 * test makes its own analysis object, so the tests share nothing but constants and helpers and may
 * run in any order. Log tests compare whole texts, so a change of one space in the output fails
 * them.
 */
#include "analysis3d/StabilityAnalysis.h"
#include "core/TaskFeedback.h"

#include <QTest>

#include <array>
#include <cmath>
#include <vector>

using Mat4 = std::array<double, 16>;
using Roots = std::vector<Complex>;
using Values = std::vector<double>;
// Qt needs these declarations before the types can be columns of a test table. The aliases are
// needed too: the comma in std::array<double, 16> would split the macro's argument in two.
Q_DECLARE_METATYPE(Mat4)
Q_DECLARE_METATYPE(Roots)
Q_DECLARE_METATYPE(Values)

namespace {

// Etkin & Reid, Boeing 747 in cruise, English units: states (u, w, q, θ) and (v, p, r, φ).
const Mat4 k747Long = {-0.006868, 0.01395, 0, -32.2, -0.09055, -0.3151, 773.98, 0,
                       0.0001187, -0.001026, -0.4285, 0, 0, 0, 1, 0};
// Both matrices are stored row by row. Gravity enters the first row with opposite signs, −32.2 in
// the longitudinal matrix and +32.2 here, and the last row holds only the kinematic relation, here
// the rate of φ being p.
const Mat4 k747Lat = {-0.0558, 0, -774, 32.2, -0.003865, -0.4342, 0.4136, 0,
                      0.001086, -0.006112, -0.1458, 0, 0, 1, 0, 0};

// The modes block of the 747 as the log shows it; @BAR@ stands for the 121-character rule.
const char *const kGolden747Log =
    "\n"
    "\n"
    "      ___Longitudinal modes____\n"
    "\n"
    "      Eigenvalue:    -0.3719+  -0.8875i   |     -0.3719+   0.8875i   |   -0.003289+ -0.06723i   |   -0.003289+  0.06723i\n"
    "@BAR@\n"
    "      Eigenvector:         1+        0i   |           1+        0i   |           1+        0i   |           1+        0i\n"
    "                        29.3+    23.04i   |        29.3+   -23.04i   |     0.05735+ 0.009683i   |     0.05735+-0.009683i\n"
    "                     0.02438+ -0.03529i   |     0.02438+  0.03529i   |   0.0001409+-1.081e-06i   |   0.0001409+1.081e-06i\n"
    "                     0.02403+  0.03754i   |     0.02403+ -0.03754i   |   -8.629e-05+ 0.002092i   |   -8.629e-05+-0.002092i\n"
    "\n"
    "\n"
    "\n"
    "      ___Lateral modes____\n"
    "\n"
    "      Eigenvalue:    -0.5625+        0i   |    -0.03301+  -0.9465i   |    -0.03301+   0.9465i   |   -0.007297+        0i\n"
    "@BAR@\n"
    "      Eigenvector:         1+        0i   |           1+        0i   |           1+        0i   |           1+        0i\n"
    "                     0.03679+        0i   |   -0.001873+-0.003239i   |   -0.001873+ 0.003239i   |   -0.001397+        0i\n"
    "                   -0.002067+        0i   |   0.0001156+ 0.001146i   |   0.0001156+-0.001146i   |    0.007903+        0i\n"
    "                    -0.06541+        0i   |    0.003486+-0.001858i   |    0.003486+ 0.001858i   |      0.1915+        0i\n"
    "\n";

// Gathers what an analysis logs, in order, into one string that a test can compare as a whole.
struct Recorder
{
    QString text;
    void attach(StabilityAnalysis &s)
    {
        // The lambda holds a pointer to this recorder, so the recorder must neither move nor be
        // destroyed while the analysis can still log.
        s.logOutput = [this](const QString &t) { text += t; };
    }
};

// Copies a row-major table into a state matrix: entry [i][j] comes from 4·i + j, so [2][1] is
// element 9. The reference to a 4 x 4 array makes the compiler refuse other sizes.
void setMatrix(double (&A)[4][4], const Mat4 &m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) A[i][j] = m[size_t(4 * i + j)];
}

// A matrix with the given spectrum: real roots on the diagonal, a ± ib as a 2 x 2 block, mixed
// by a fixed similarity so that no component of an eigenvector vanishes by construction.
Mat4 withSpectrum(const Roots &spectrum)
{
    // The spectrum must fill exactly four places, with each complex root accompanied by its
    // conjugate. B is built block by block, with k as the next free diagonal place.
    double B[4][4] = {};
    int k = 0;
    for (const Complex &z : spectrum) {
        if (z.imag() == 0.0) {
            B[k][k] = z.real();
            ++k;
        } else if (z.imag() > 0.0) {
            // The block with a on its diagonal and −b, b off it has the eigenvalues a ± ib. One
            // block serves both roots of a pair, so the root with the negative imaginary part is
            // passed over; giving it a block too would overrun B.
            B[k][k] = B[k + 1][k + 1] = z.real();
            B[k][k + 1] = -z.imag();
            B[k + 1][k] = z.imag();
            k += 2;
        }
    }
    // S is unit lower triangular, so its inverse is exact in a few lines.
    const double S[4][4] = {{1, 0, 0, 0}, {0.5, 1, 0, 0}, {-0.25, 0.75, 1, 0}, {0.125, -0.5, 0.3, 1}};
    double Si[4][4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double v = (r == c) ? 1.0 : 0.0;
            // Forward substitution for one column of the identity. Row r uses only the rows above
            // it, so r must ascend, and the unit diagonal of S saves the division.
            for (int l = 0; l < r; ++l) v -= S[r][l] * Si[l][c];
            Si[r][c] = v;
        }
    }
    Mat4 A{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // A = S·B·S⁻¹ has the eigenvalues of B but fuller eigenvectors, so the order in which
            // the roots were listed is no longer visible on its diagonal.
            double v = 0.0;
            for (int l = 0; l < 4; ++l)
                for (int n = 0; n < 4; ++n) v += S[i][l] * B[l][n] * Si[n][j];
            A[size_t(4 * i + j)] = v;
        }
    return A;
}

// How far v is from satisfying A·v = λ·v: the largest component of the difference over the largest
// component of A·v. Being relative, it does not depend on how v was scaled.
double residual(const double (&A)[4][4], const Complex &lambda, const Complex (&v)[4])
{
    double r = 0.0, scale = 0.0;
    for (int i = 0; i < 4; ++i) {
        Complex Av = 0.0;
        for (int j = 0; j < 4; ++j) Av += A[i][j] * v[j];
        r = std::max(r, std::abs(Av - lambda * v[i]));
        scale = std::max(scale, std::abs(Av));
    }
    // The floor keeps the division defined when A·v vanishes, as it does for a zero vector.
    return r / std::max(scale, 1e-300);
}

// The comparison with 1 is exact on purpose: a component divided by itself gives 1 with no
// rounding, so a near miss means that the vector was not normalised by one of its own components.
bool hasUnitComponent(const Complex (&v)[4])
{
    for (const Complex &c : v)
        if (c.real() == 1.0 && c.imag() == 0.0) return true;
    return false;
}

// A reference state of a small model with every derivative non-zero.
void setModel(StabilityAnalysis &s)
{
    s.reference.mass = 2.0;
    s.u0 = 10.0;
    s.Is[0][0] = 0.5;
    s.Is[1][1] = 0.8;
    s.Is[2][2] = 1.0;
    // The stored element has the opposite sign to the integral. With Ixx = 0.5 and Izz = 1.0 the
    // determinant of the roll–yaw block is 0.5·1.0 − 0.1² = 0.49, the divisor behind the lateral
    // figures expected further down.
    s.Is[0][2] = s.Is[2][0] = -0.1; // the tensor's element: ∫x·z dm = +0.1
    s.Xu = -0.2, s.Xw = 0.4, s.Zu = -3, s.Zw = -20, s.Zq = -1.5, s.Mu = 0.05, s.Mw = -2, s.Mq = -0.6;
    s.Yv = -1, s.Yp = 0.1, s.Yr = 0.3, s.Lv = -0.5, s.Lp = -2, s.Lr = 0.4, s.Nv = 0.3, s.Np = -0.1, s.Nr = -0.2;
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot that bears its name, and once if it has
// none. A new slot with a table therefore needs both names to match.
class TestStability : public QObject
{
    Q_OBJECT

private slots:
    void boeing747_data();
    void boeing747();
    void boeing747Log();
    void failures_data();
    void failures();

    void stateMatrixEntries_data();
    void stateMatrixEntries();
    void dampingOnlyModel();
    void productOfInertiaSign();
    void refusesDegenerateInertia_data();
    void refusesDegenerateInertia();
    void matrixLog();

    void modesPlacedByNature_data();
    void modesPlacedByNature();

    void stabilityAxes_data();
    void stabilityAxes();

    void trimSearch_data();
    void trimSearch();
    void trimSearchCancel();

    void derivativeCoefficients();
    void derivativeLog();
};

void TestStability::boeing747_data()
{
    QTest::addColumn<Mat4>("A");
    QTest::addColumn<bool>("longitudinal");
    QTest::addColumn<Values>("polynomial"); // c0 .. c3, c4 = 1
    QTest::addColumn<Roots>("roots");       // in the stored order
    // The coefficient c3 is minus the trace, which gives a quick check of a row: 0.006868 + 0.3151
    // + 0.4285 = 0.750468. In each pair of roots the one with the negative imaginary part is
    // stored first.
    QTest::newRow("longitudinal") << k747Long << true
        << Values{0.0041959, 0.0094630, 0.935494, 0.750468}
        << Roots{{-0.3719, -0.8875}, {-0.3719, 0.8875}, {-0.003289, -0.06723}, {-0.003289, 0.06723}};
    QTest::newRow("lateral") << k747Lat << false
        << Values{0.003682, 0.5114, 0.9388, 0.6358}
        << Roots{{-0.56248, 0}, {-0.033011, -0.94655}, {-0.033011, 0.94655}, {-0.0072973, 0}};
}

void TestStability::boeing747()
{
    QFETCH(Mat4, A);
    QFETCH(bool, longitudinal);
    QFETCH(Values, polynomial);
    QFETCH(Roots, roots);

    double p[5];
    // The polynomial is tested by itself first, so that a wrong coefficient shows up as such and
    // not only as a shifted root. Its leading coefficient is exactly 1.
    CharacteristicPolynomial4x4(A.data(), p);
    QCOMPARE(p[4], 1.0);
    for (int k = 0; k < 4; ++k)
        QVERIFY2(std::fabs(p[k] - polynomial[size_t(k)]) <= 5e-5 * std::fabs(polynomial[size_t(k)]) + 1e-7,
                 qPrintable(QString("c%1 = %2").arg(k).arg(p[k], 0, 'g', 10)));

    StabilityAnalysis s;
    // Both groups are filled in whichever one the row examines, because ComputeEigenModes solves
    // both and reports failure if either fails.
    setMatrix(s.ALong, k747Long);
    setMatrix(s.ALat, k747Lat);
    QVERIFY(s.ComputeEigenModes());

    const Complex *eigen = longitudinal ? s.eigenLong : s.eigenLat;
    const auto &vectors = longitudinal ? s.eigenVecLong : s.eigenVecLat;
    const auto &M = longitudinal ? s.ALong : s.ALat;
    for (int k = 0; k < 4; ++k) {
        QVERIFY2(std::abs(eigen[k] - roots[size_t(k)]) < 1e-4,
                 qPrintable(QString("mode %1: %2 %3i").arg(k).arg(eigen[k].real()).arg(eigen[k].imag())));
        // Closeness of the roots says nothing about the vectors, so each vector is put back into
        // the matrix with the computed root, not the rounded one from the table.
        QVERIFY(residual(M, eigen[k], vectors[k]) < 1e-7);
        QVERIFY(hasUnitComponent(vectors[k]));
    }
}

void TestStability::boeing747Log()
{
    StabilityAnalysis s;
    Recorder log;
    log.attach(s);
    setMatrix(s.ALong, k747Long);
    setMatrix(s.ALat, k747Lat);
    QVERIFY(s.ComputeEigenModes());

    // The rule is 20 blanks and 101 underscores, 121 characters. The marker is replaced together
    // with its line break because the rule brings its own.
    const QString bar = QString(20, ' ') + QString(101, '_') + "\n";
    const QString expected = QString(kGolden747Log).replace("@BAR@\n", bar);
    QCOMPARE(log.text, expected);
}

void TestStability::failures_data()
{
    QTest::addColumn<Mat4>("along");
    QTest::addColumn<Mat4>("alat");
    QTest::addColumn<QString>("message"); // the log's last text
    QTest::addColumn<bool>("longitudinalBlock");
    Mat4 nanLat = k747Lat;
    // Element 5 is row 1, column 1, the roll damping. One NaN there spoils the lateral group
    // alone, so the longitudinal modes have already been logged when the failure comes.
    nanLat[5] = std::nan("");
    // A double root whose A − λI vanishes in every reduced system: no component can be fixed.
    const Mat4 doubleRoot = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -2, 0, 0, 0, 0, -3};
    // Minus the identity has four equal roots and is refused already while the roots are being
    // extracted, one stage before the double root, which fails only at an eigenvector.
    const Mat4 quadrupleRoot = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1};
    QTest::newRow("lateral roots") << k747Long << nanLat << "\n       Error extracting lateral eigenvalues\n" << true;
    QTest::newRow("longitudinal vector") << doubleRoot << k747Lat
        << "Error extracting longitudinal eigenvector for mode 2\n" << false;
    QTest::newRow("longitudinal roots") << quadrupleRoot << k747Lat
        << "\n       Error extracting longitudinal eigenvalues\n" << false;
}

void TestStability::failures()
{
    QFETCH(Mat4, along);
    QFETCH(Mat4, alat);
    QFETCH(QString, message);
    QFETCH(bool, longitudinalBlock);
    StabilityAnalysis s;
    Recorder log;
    log.attach(s);
    setMatrix(s.ALong, along);
    setMatrix(s.ALat, alat);
    QVERIFY(!s.ComputeEigenModes());
    // The message must be the last thing logged: the calculation stops at the first failure and
    // writes nothing after it.
    QVERIFY(log.text.endsWith(message));
    QCOMPARE(log.text.contains("___Longitudinal modes____"), longitudinalBlock);
    // No row gets as far as the lateral block, since a failed longitudinal group ends the run
    // before the lateral one is reported.
    QVERIFY(!log.text.contains("___Lateral modes____"));
}

void TestStability::stateMatrixEntries_data()
{
    // Expected values worked out from the equations of motion: the longitudinal rows with the
    // added mass of ẇ, the lateral rows as the inverse of the x–z block of the inertia tensor
    // applied to (L, N).
    QTest::addColumn<double>("Zwdot");
    QTest::addColumn<double>("Mwdot");
    QTest::addColumn<double>("Theta0");
    QTest::addColumn<Mat4>("along");
    QTest::addColumn<Mat4>("alat");
    // Level flight can be checked by eye with m = 2, u0 = 10 and Iyy = 0.8: (Zq + m·u0)/m = 18.5/2
    // = 9.25, Mq/Iyy = −0.75 and Yr/m − u0 = 0.15 − 10 = −9.85. The first roll entry is (Izz·Lv +
    // 0.1·Nv)/0.49 = −0.47/0.49 = −0.959.
    QTest::newRow("level") << 0.0 << 0.0 << 0.0
        << Mat4{-0.1, 0.2, 0, -9.81, -1.5, -10, 9.25, 0, 0.0625, -2.5, -0.75, 0, 0, 0, 1, 0}
        << Mat4{-0.5, 0.05, -9.85, 9.81, -0.9591836734693878, -4.1020408163265305, 0.7755102040816326, 0,
                0.20408163265306123, -0.5102040816326531, -0.12244897959183673, 0, 0, 1, 0, 0};
    // Zwdot changes the divisor of the second row to m − Zwdot = 2.5, so Zw gives −20/2.5 = −8.
    // Mwdot then feeds that row into pitch: (Mw + Mwdot·(−8))/Iyy = (−2 + 0.8)/0.8 = −1.5. The
    // climb angle is in degrees and brings in g·cos 10° = 9.661 and tan 10° = 0.1763.
    QTest::newRow("climbing, w-dot terms") << -0.5 << -0.1 << 10.0
        << Mat4{-0.1, 0.2, 0, -9.66096405704976, -1.2, -8.0, 7.4, -1.3627908983300694,
                0.2125, -1.5, -1.675, 0.17034886229125865, 0, 0, 1, 0}
        << Mat4{-0.5, 0.05, -9.85, 9.66096405704976, -0.9591836734693878, -4.1020408163265305,
                0.7755102040816326, 0, 0.20408163265306123, -0.5102040816326531, -0.12244897959183673, 0,
                0, 1, 0.17632698070846498, 0};
}

void TestStability::stateMatrixEntries()
{
    QFETCH(double, Zwdot);
    QFETCH(double, Mwdot);
    QFETCH(double, Theta0);
    QFETCH(Mat4, along);
    QFETCH(Mat4, alat);

    StabilityAnalysis s;
    setModel(s);
    s.Zwdot = Zwdot;
    s.Mwdot = Mwdot;
    s.Theta0 = Theta0;
    QVERIFY(s.BuildStateMatrices());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double eL = along[size_t(4 * i + j)], eT = alat[size_t(4 * i + j)];
            // The tolerance is relative for large entries and absolute below 1, so that expected
            // zeros can be compared as well.
            QVERIFY2(std::fabs(s.ALong[i][j] - eL) <= 1e-12 * std::max(1.0, std::fabs(eL)),
                     qPrintable(QString("ALong[%1][%2] = %3").arg(i).arg(j).arg(s.ALong[i][j], 0, 'g', 16)));
            QVERIFY2(std::fabs(s.ALat[i][j] - eT) <= 1e-12 * std::max(1.0, std::fabs(eT)),
                     qPrintable(QString("ALat[%1][%2] = %3").arg(i).arg(j).arg(s.ALat[i][j], 0, 'g', 16)));
        }
}

void TestStability::dampingOnlyModel()
{
    StabilityAnalysis s;
    s.reference.mass = 1.5;
    s.u0 = 12.0;
    s.Is[0][0] = 0.2, s.Is[1][1] = 0.3, s.Is[2][2] = 0.4;
    // With one damping term per axis the roots can be read off: Mq/Iyy = −0.9/0.3 = −3, Lp/Ixx =
    // −0.6/0.2 = −3 and Nr/Izz = −0.2/0.4 = −0.5.
    s.Mq = -0.9, s.Lp = -0.6, s.Nr = -0.2;
    QVERIFY(s.BuildStateMatrices());
    const double along[4][4] = {{0, 0, 0, -9.81}, {0, 0, 12.0, 0}, {0, 0, -3.0, 0}, {0, 0, 1, 0}};
    const double alat[4][4] = {{0, 0, -12.0, 9.81}, {0, -3.0, 0, 0}, {0, 0, -0.5, 0}, {0, 1, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // QCOMPARE on doubles works with a relative tolerance, which is useless against zero.
            // Adding 1 to both sides turns it into an absolute one for these entries.
            QCOMPARE(s.ALong[i][j] + 1.0, along[i][j] + 1.0);
            QCOMPARE(s.ALat[i][j] + 1.0, alat[i][j] + 1.0);
        }
    // Pitch damping is the only non-zero root of the longitudinal group and comes first; the
    // lateral group holds roll damping (−3, first), yaw damping (−0.5) and two zero roots.
    QVERIFY(s.ComputeEigenModes());
    QVERIFY(std::abs(s.eigenLong[0] - Complex(-3.0, 0.0)) < 1e-9);
    // The zero roots are repeated, and repeated roots of a polynomial move much more under
    // rounding than single ones, hence 1e-6 here against 1e-9 for the others.
    for (int k = 1; k < 4; ++k) QVERIFY(std::abs(s.eigenLong[k]) < 1e-6);
    QVERIFY(std::abs(s.eigenLat[0] - Complex(-3.0, 0.0)) < 1e-9);
    QVERIFY(std::abs(s.eigenLat[1] - Complex(-0.5, 0.0)) < 1e-9);
    QVERIFY(std::abs(s.eigenLat[2]) < 1e-6 && std::abs(s.eigenLat[3]) < 1e-6);
}

void TestStability::productOfInertiaSign()
{
    // Four unit masses about the centre of gravity in the geometry axes (x downstream, z up);
    // the tensor is stored with its own off-diagonal elements, Ixz = −Σ m·x·z.
    const double masses[4][3] = {{0.3, 0, 0.2}, {-0.3, 0, -0.2}, {0, 0.5, 0}, {0, -0.5, 0.05}};
    StabilityAnalysis s;
    for (const auto &p : masses) {
        const double x = p[0], y = p[1], z = p[2];
        s.Ib[0][0] += y * y + z * z;
        s.Ib[1][1] += x * x + z * z;
        s.Ib[2][2] += x * x + y * y;
        // Products are subtracted to follow the stored sign convention. The first two masses each
        // have x·z = 0.06, so Ib[0][2] becomes −0.12.
        s.Ib[0][1] -= x * y, s.Ib[0][2] -= x * z, s.Ib[1][2] -= y * z;
    }
    s.Ib[1][0] = s.Ib[0][1], s.Ib[2][0] = s.Ib[0][2], s.Ib[2][1] = s.Ib[1][2];
    s.alphaEq = 4.0;
    // The order matters: the trim angle is set first, the axes are built from it, and only then is
    // the tensor expressed in them.
    s.BuildStabilityAxes();
    s.ComputeStabilityInertia();

    // The same masses placed in stability axes (x forward, z down, turned by the trim angle):
    // ∫x·z dm there, and the rates that a rolling and a yawing moment start, ω̇ = I⁻¹·M.
    const double a = 4.0 * 3.14159265358979 / 180.0;
    double Ix = 0, Iz = 0, Pxz = 0;
    for (const auto &p : masses) {
        // The expected integrals are summed from the turned positions of the masses, not from the
        // tensor, so a sign error in the tensor's transformation cannot cancel out here.
        const double xs = -std::cos(a) * p[0] - std::sin(a) * p[2];
        const double zs = std::sin(a) * p[0] - std::cos(a) * p[2];
        Ix += p[1] * p[1] + zs * zs;
        Iz += xs * xs + p[1] * p[1];
        Pxz += xs * zs;
    }
    QVERIFY(Pxz > 0.1); // a clear, known sign
    // With the integral P = ∫x·z dm, inverting the roll–yaw block gives Iz/det and Ix/det on the
    // diagonal and +P/det off it. The plus sign is the point of the test: the stored element is
    // −P, and inverting changes its sign.
    const double det = Ix * Iz - Pxz * Pxz;

    s.reference.mass = 4.0;
    s.u0 = 10.0;
    // Lv and Nr are the only derivatives set, so column v shows the response to a pure rolling
    // moment and column r to a pure yawing moment.
    s.Lv = 1.0; // L per unit v
    s.Nr = 1.0; // N per unit r
    QVERIFY(s.BuildStateMatrices());
    // Roll and yaw accelerations of a unit L (column v) and a unit N (column r).
    QVERIFY(std::fabs(s.ALat[1][0] - Iz / det) < 1e-12);
    QVERIFY(std::fabs(s.ALat[2][0] - Pxz / det) < 1e-12);
    QVERIFY(std::fabs(s.ALat[1][2] - Pxz / det) < 1e-12);
    QVERIFY(std::fabs(s.ALat[2][2] - Ix / det) < 1e-12);
}

void TestStability::refusesDegenerateInertia_data()
{
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("Ixx");
    QTest::addColumn<double>("Iyy");
    QTest::addColumn<double>("Izz");
    QTest::addColumn<double>("Ixz");
    QTest::newRow("zero mass") << 0.0 << 0.5 << 0.8 << 1.0 << 0.0;
    QTest::newRow("negative mass") << -1.0 << 0.5 << 0.8 << 1.0 << 0.0;
    QTest::newRow("zero Ixx") << 2.0 << 0.0 << 0.8 << 1.0 << 0.0;
    QTest::newRow("zero Iyy") << 2.0 << 0.5 << 0.0 << 1.0 << 0.0;
    QTest::newRow("zero Izz") << 2.0 << 0.5 << 0.8 << 0.0 << 0.0;
    // Ixx and Izz are both positive here, yet 0.25·1.0 − (−0.5)² = 0 leaves the roll–yaw block
    // without an inverse. The numbers are exact in binary, so the determinant is exactly zero.
    QTest::newRow("Ixx.Izz = Ixz^2") << 2.0 << 0.25 << 0.8 << 1.0 << -0.5;
    // A NaN makes every ordered comparison false, so a guard that asks only whether a value is
    // zero or less would let it through.
    QTest::newRow("NaN inertia") << 2.0 << std::nan("") << 0.8 << 1.0 << 0.0;
}

void TestStability::refusesDegenerateInertia()
{
    QFETCH(double, mass);
    QFETCH(double, Ixx);
    QFETCH(double, Iyy);
    QFETCH(double, Izz);
    QFETCH(double, Ixz);

    StabilityAnalysis s;
    Recorder log;
    log.attach(s);
    setModel(s);
    s.reference.mass = mass;
    s.Is[0][0] = Ixx, s.Is[1][1] = Iyy, s.Is[2][2] = Izz;
    s.Is[0][2] = s.Is[2][0] = Ixz;
    // One marker in each of the four results shows that a refusal comes before anything is
    // written, so results from an earlier successful call are kept.
    s.ALong[0][0] = s.ALat[0][0] = s.BLong[0] = s.BLat[0] = 7.0; // must survive
    QVERIFY(!s.BuildStateMatrices());
    QCOMPARE(s.ALong[0][0], 7.0);
    QCOMPARE(s.ALat[0][0], 7.0);
    QCOMPARE(s.BLong[0], 7.0);
    QCOMPARE(s.BLat[0], 7.0);
    QVERIFY(log.text.contains("mass or the inertia"));
    // A refused model must not print matrices either, as they would be the old ones under a new
    // heading.
    QVERIFY(!log.text.contains("State matrices"));
}

void TestStability::matrixLog()
{
    StabilityAnalysis s;
    Recorder log;
    log.attach(s);
    setModel(s);
    // The control columns follow from the same divisors: Xde/m = 0.25, Mde/Iyy = −0.5, and Lde
    // alone gives both roll, 1.0·0.2/0.49 = 0.408, and yaw, 0.1·0.2/0.49 = 0.0408, through the
    // product of inertia. The log shows six significant digits for the state matrices and seven
    // for these.
    s.Xde = 0.5, s.Mde = -0.4, s.Lde = 0.2;
    QVERIFY(s.BuildStateMatrices());
    const QString expected =
        "      _____State matrices__________\n"
        "       Longitudinal state matrix\n"
        "                  -0.1                 0.2                   0               -9.81\n"
        "                  -1.5                 -10                9.25                   0\n"
        "                0.0625                -2.5               -0.75                   0\n"
        "                     0                   0                   1                   0\n"
        "       Lateral state matrix\n"
        "                  -0.5                0.05               -9.85                9.81\n"
        "             -0.959184            -4.10204             0.77551                   0\n"
        "              0.204082           -0.510204           -0.122449                   0\n"
        "                     0                   1                   0                   0\n"
        "\n"
        "      _____Control Matrices__________\n"
        "       Longitudinal control matrix\n"
        "                 0.25\n"
        "                  0\n"
        "               -0.5\n"
        "                  0\n"
        "\n"
        "       Lateral control matrix\n"
        "                    0\n"
        "          0.4081633\n"
        "         0.04081633\n"
        "                  0\n"
        "\n";
    QCOMPARE(log.text, expected);
}

void TestStability::modesPlacedByNature_data()
{
    QTest::addColumn<bool>("longitudinal");
    QTest::addColumn<Roots>("expected"); // stored order
    QTest::newRow("conventional longitudinal") << true
        << Roots{{-2, -3}, {-2, 3}, {-0.01, -0.2}, {-0.01, 0.2}};
    QTest::newRow("overdamped short period") << true
        << Roots{{-6, 0}, {-2.5, 0}, {-0.01, -0.2}, {-0.01, 0.2}};
    QTest::newRow("short period split by static instability") << true
        << Roots{{-4, 0}, {0.7, 0}, {-0.02, -0.15}, {-0.02, 0.15}};
    // Damping alone would put the pair at −0.5 first. The expected order follows the size of the
    // root instead: |−0.3 ± 4i| is about 4.0 and |−0.5 ± 0.3i| about 0.58.
    QTest::newRow("phugoid more damped than the short period") << true
        << Roots{{-0.3, -4}, {-0.3, 4}, {-0.5, -0.3}, {-0.5, 0.3}};
    QTest::newRow("conventional lateral") << false
        << Roots{{-8, 0}, {-0.5, -3}, {-0.5, 3}, {-0.05, 0}};
    // An oscillating pair keeps the two middle places even when it is damped more than the roll,
    // −0.8 against −0.5; the real roots go on either side, the larger one first.
    QTest::newRow("Dutch roll more damped than the roll") << false
        << Roots{{-0.5, 0}, {-0.8, -1}, {-0.8, 1}, {-0.01, 0}};
    QTest::newRow("divergent spiral") << false
        << Roots{{-6, 0}, {-0.4, -2}, {-0.4, 2}, {0.03, 0}};
    // With no pair left, the four real roots stand by falling magnitude, 9, 2, 1 and 0.02.
    QTest::newRow("overdamped Dutch roll") << false
        << Roots{{-9, 0}, {-2, 0}, {-1, 0}, {-0.02, 0}};
}

void TestStability::modesPlacedByNature()
{
    QFETCH(bool, longitudinal);
    QFETCH(Roots, expected);

    StabilityAnalysis s;
    // The expected order also serves as the input spectrum, which is fair because the similarity
    // hides it: the analysis sees only the mixed matrix.
    const Mat4 A = withSpectrum(expected);
    if (longitudinal) {
        setMatrix(s.ALong, A);
        // The group not under test gets a matrix known to solve, since a failure there would fail
        // the whole call.
        setMatrix(s.ALat, k747Lat);
    } else {
        setMatrix(s.ALong, k747Long);
        setMatrix(s.ALat, A);
    }
    QVERIFY(s.ComputeEigenModes());
    const Complex *eigen = longitudinal ? s.eigenLong : s.eigenLat;
    const auto &vectors = longitudinal ? s.eigenVecLong : s.eigenVecLat;
    const auto &M = longitudinal ? s.ALong : s.ALat;
    for (int k = 0; k < 4; ++k) {
        QVERIFY2(std::abs(eigen[k] - expected[size_t(k)]) < 1e-7,
                 qPrintable(QString("mode %1: %2 %3i").arg(k).arg(eigen[k].real()).arg(eigen[k].imag())));
        QVERIFY(residual(M, eigen[k], vectors[k]) < 1e-7);
    }
}

void TestStability::stabilityAxes_data()
{
    QTest::addColumn<double>("alpha");
    QTest::newRow("0") << 0.0;
    QTest::newRow("3.7") << 3.7;
    QTest::newRow("-12") << -12.0;
    QTest::newRow("40") << 40.0;
}

void TestStability::stabilityAxes()
{
    QFETCH(double, alpha);
    StabilityAnalysis s;
    const double Ib[3][3] = {{0.9, 0.05, -0.12}, {0.05, 1.4, 0.03}, {-0.12, 0.03, 2.1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s.Ib[i][j] = Ib[i][j];
    s.alphaEq = alpha;
    s.BuildStabilityAxes();
    s.ComputeStabilityInertia();

    const auto det3 = [](const double (&m)[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
             + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    // A rotation keeps the trace, 0.9 + 1.4 + 2.1 = 4.4, and the determinant, whatever the angle,
    // so these checks need no expected tensor for each row.
    QVERIFY(std::fabs(s.Is[0][0] + s.Is[1][1] + s.Is[2][2] - 4.4) < 1e-12);
    QVERIFY(std::fabs(det3(s.Is) - det3(Ib)) < 1e-12);
    QVERIFY(std::fabs(det3(s.stabAxes) - 1.0) < 1e-12); // a rotation, not a reflection
    QCOMPARE(s.Is[1][1], 1.4);                          // the turn is about y
    // At zero angle the axes are a half turn about y: x and z change sign and y stays. Products
    // with one changed axis flip, 0.05 to −0.05 and 0.03 to −0.03, while the x–z product has both
    // changed and keeps −0.12.
    if (alpha == 0.0) {
        QCOMPARE(s.stabAxes[0][0], -1.0);
        QCOMPARE(s.stabAxes[2][2], -1.0);
        QCOMPARE(s.Is[0][1], -0.05);
        QCOMPARE(s.Is[1][2], -0.03);
        QCOMPARE(s.Is[0][2], -0.12);
    }
}

void TestStability::trimSearch_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("alphaEq");
    QTest::newRow("linear, stable") << 0 << true << 3.5;
    QTest::newRow("curved moment") << 1 << true << -7.25;
    QTest::newRow("zero near zero") << 2 << true << 0.4;
    // This parabola has the discriminant 0.001² − 4·1e-4·0.1 < 0, so it stays positive at all
    // angles. Unlike the constant of the next row it has a slope to follow, but one that leads to
    // no zero.
    QTest::newRow("one sign over +-45") << 3 << false << 0.0;
    QTest::newRow("flat moment") << 4 << false << 0.0;
}

void TestStability::trimSearch()
{
    QFETCH(int, shape);
    QFETCH(bool, found);
    QFETCH(double, alphaEq);

    const auto cm = [shape](double a) {
        switch (shape) {
        case 0: return -0.02 * (a - 3.5);
        case 1: return -0.015 * (a + 7.25) - 1e-4 * (a + 7.25) * (a + 7.25);
        case 2: return -0.05 * (a - 0.4);
        case 3: return 0.1 + 0.001 * a + 1e-4 * a * a;
        default: return 0.3;
        }
    };
    StabilityAnalysis s;
    // A value outside the searched range, so that an untouched result can be told from a found
    // one.
    s.alphaEq = 99.0;
    int evaluations = 0;
    const bool ok = s.FindZeroMomentAlpha([&](double a) { ++evaluations; return cm(a); }, nullptr);
    QCOMPARE(ok, found);
    if (found) {
        QVERIFY(std::fabs(cm(s.alphaEq)) <= 1e-7);
        // The angle's tolerance is looser than the moment's needs: at the gentlest slope, 0.015
        // per degree, a moment of 1e-7 is only about 7e-6 degrees off.
        QVERIFY(std::fabs(s.alphaEq - alphaEq) < 1e-4);
    } else {
        QCOMPARE(s.alphaEq, 99.0);
        // A search without a solution must give up after a bounded number of evaluations, 95 at
        // most; in real use each may be a costly calculation.
        QVERIFY(evaluations <= 2 + 2 * 21 + 51);
    }
}

void TestStability::trimSearchCancel()
{
    StabilityAnalysis s;
    TaskFeedback feedback;
    int evaluations = 0;
    // Cancelled during the second bracket step: the search stops after it, before another.
    const bool ok = s.FindZeroMomentAlpha(
        [&](double a) {
            // Two evaluations open the search and each bracket step takes two more, so the fifth
            // is the first half of the second step. The sixth completes that step, and the
            // cancellation is noticed then. The function 1 + a² has no zero, so nothing else can
            // end the search this early.
            if (++evaluations == 5) feedback.cancel();
            return 1.0 + a * a;
        },
        &feedback);
    QVERIFY(!ok);
    QCOMPARE(evaluations, 6);
}

void TestStability::derivativeCoefficients()
{
    StabilityAnalysis s;
    StabilityReference &r = s.reference;
    r.density = 1.2, r.refArea = 0.5, r.refSpan = 2.0, r.mac = 0.25, r.mass = 1.0, r.cogX = 0.08;
    // The inputs are chosen to give round coefficients. The static ones divide by D1 = q·S/u0, as
    // Xw = 0.6 over 3 gives 0.2; pitch rates take a further c/2, Zq = −0.75 over 0.375 giving −2;
    // roll and yaw rates take b/2, which is 1 here.
    s.u0 = 10.0;
    // q = 60, q·S = 30, D1 = 3, D2 = 0.75, D3 = 0.375, q·S·b = 60, q·S·c = 7.5, CL0 = 0.327.
    s.Xu = -0.3, s.Zu = -6.0, s.Mu = 0.15, s.Xw = 0.6, s.Zw = -15.0, s.Mw = -1.5;
    s.Xq = 0.075, s.Zq = -0.75, s.Mq = -0.0375;
    s.Yv = -1.5, s.Yp = 0.3, s.Yr = 1.2, s.Lv = -0.6, s.Lp = -1.2, s.Lr = 0.6, s.Nv = 0.3, s.Np = -0.3, s.Nr = -0.6;
    s.Xde = 3.0, s.Yde = 1.5, s.Zde = -6.0, s.Lde = 1.2, s.Mde = -0.75, s.Nde = 0.6;
    // The call fills in the coefficients as well as logging them, and here it has to do so with no
    // recorder attached.
    s.LogDerivatives();

    const std::vector<std::pair<double, double>> pairs = {
        {s.Cxu, -0.1}, {s.Czu, -2.0 + 2 * 0.327}, {s.Cmu, 0.2}, {s.Cxa, 0.2}, {s.CLa, -5.0}, {s.Cma, -2.0},
        {s.CXq, 0.2}, {s.CLq, -2.0}, {s.Cmq, -0.4}, {s.CYb, -0.5}, {s.CYp, 0.1}, {s.CYr, 0.4},
        {s.Clb, -0.1}, {s.Clp, -0.2}, {s.Clr, 0.1}, {s.Cnb, 0.05}, {s.Cnp, -0.05}, {s.Cnr, -0.1},
        {s.CXde, 0.1}, {s.CYde, 0.05}, {s.CZde, -0.2}, {s.CLde, 0.02}, {s.CMde, -0.1}, {s.CNde, 0.01},
        // The lift slope is −CLa = 5: the neutral point lies c·2/5 = 0.1 behind the CoG.
        {s.XNP, 0.18}};
    for (size_t k = 0; k < pairs.size(); ++k)
        QVERIFY2(std::fabs(pairs[k].first - pairs[k].second) < 1e-12,
                 qPrintable(QString("entry %1: %2").arg(k).arg(pairs[k].first, 0, 'g', 16)));
}

void TestStability::derivativeLog()
{
    StabilityAnalysis s;
    Recorder log;
    log.attach(s);
    StabilityReference &r = s.reference;
    r.density = 1.225, r.refArea = 0.6, r.refSpan = 2.5, r.mac = 0.24, r.mass = 1.1, r.cogX = 0.07;
    r.lengthFactor = 1000.0, r.lengthUnit = 0; // millimetres
    s.u0 = 11.0;
    // The figures can be redone by hand: q·S = 0.5·1.225·11²·0.6 = 44.47, so D1 = 4.0425 and Zw
    // gives 8.5/4.0425 = 2.1027. With Zu at zero, Czu is left with twice the weight's lift
    // coefficient, 2·1.1·9.81/44.47 = 0.48534.
    s.Zw = -8.5, s.Mw = 0.0, s.Zq = -1.0; // no pitching moment slope: the NP is at the CoG
    s.LogDerivatives();

    // The z-force slope is kept negative and shown as a positive lift slope; Czu holds 2·CL0;
    // the neutral point sits on the CoG (no moment slope), in millimetres.
    QVERIFY(s.CLa < 0.0);
    const QString expected =
        "      Longitudinal derivatives\n"
        "      Xu=           0         Cxu=           0\n"
        "      Xw=           0         Cxa=           0\n"
        "      Zu=           0         Czu=     0.48534\n"
        "      Zw=        -8.5         CLa=      2.1027\n"
        "      Zq=          -1         CLq=      2.0614\n"
        "      Mu=           0         Cmu=           0\n"
        "      Mw=           0         Cma=           0\n"
        "      Mq=           0         Cmq=           0\n"
        "      Neutral Point position=  70.00000mm\n"
        "\n"
        "\n"
        "      Lateral derivatives\n"
        "      Yv=           0         CYb=           0\n"
        "      Yp=           0         CYp=           0\n"
        "      Yr=           0         CYr=           0\n"
        "      Lv=           0         Clb=           0\n"
        "      Lp=           0         Clp=           0\n"
        "      Lr=           0         Clr=           0\n"
        "      Nv=           0         Cnb=           0\n"
        "      Np=           0         Cnp=           0\n"
        "      Nr=           0         Cnr=           0\n"
        "\n"
        "      Control derivatives \n"
        "      Xde=           0        CXde=           0\n"
        "      Yde=           0        CYde=           0\n"
        "      Zde=           0        CZde=           0\n"
        "      Lde=           0        CLde=           0\n"
        "      Mde=           0        CMde=           0\n"
        "      Nde=           0        CNde=           0\n"
        "\n"
        "\n";
    QCOMPARE(log.text, expected);
}

// Supplies a main function without a GUI application. The moc file is included because the test
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStability)
#include "test_stability.moc"
