/*
 * Measures fast versions of log, atan2 and tanh against the standard library. For log and atan2 a
 * list of inputs goes through both the array form and the one-value form; each result must lie
 * within maxUlp of the library's, and the two forms must agree bit for bit. The lists hold
 * hand-picked edge values, dense sweeps and random bit patterns from fixed seeds. tanh is held to
 * an absolute error instead, and short arrays check that nothing is written past the end.
 */
#include "xfoil/XFoilFastMath.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Distance in units in the last place of the reference; NaN matches NaN, infinities and zeros
// must match exactly, sign included.
double ulpError(double got, double want)
{
    if (std::isnan(want))
        return std::isnan(got) ? 0.0 : 1e300;
    // == treats 0.0 and -0.0 as equal, so the sign bit is compared as well. 1e300 stands for a
    // mismatch, far above any tolerance.
    if (std::isinf(want) || want == 0.0)
        return got == want && std::signbit(got) == std::signbit(want) ? 0.0 : 1e300;
    // Without this a NaN result would pass: its distance would be NaN, and NaN > maxUlp is false.
    if (std::isnan(got) || std::isinf(got))
        return 1e300;
    const double a = std::fabs(want);
    // The unit is the gap to the next larger magnitude. For a reference of 1 it is 2.2e-16, so a
    // result of 1 + 4.4e-16 has an error of 2.
    const double ulp = std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
    return std::fabs(got - want) / ulp;
}

// Copies the bits, since a numeric conversion would change them and a pointer cast would break the
// aliasing rules.
double fromBits(std::uint64_t b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

constexpr double maxUlp = 4.0;
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();
const double tiny = std::numeric_limits<double>::denorm_min();
const double big = std::numeric_limits<double>::max();

} // namespace

class TestFastMath : public QObject
{
    Q_OBJECT

private:
    // Stricter than ==, which cannot tell 0.0 from -0.0. The callers leave out NaN results, whose
    // bits may differ between two correct kernels.
    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    // Checks the array form (the dispatched kernel) and the one-value portable kernel, which
    // must agree bit for bit.
    static void checkLog(const std::vector<double> &in)
    {
        std::vector<double> out(in.size());
        FastMath::logArray(in.data(), out.data(), int(in.size()));
        // QFAIL records the failure and returns from this helper only, not from the test that
        // called it. The callers therefore make the check their last statement.
        for (std::size_t k = 0; k < in.size(); ++k) {
            const double want = std::log(in[k]);
            if (ulpError(out[k], want) > maxUlp || ulpError(FastMath::log(in[k]), want) > maxUlp ||
                (!std::isnan(want) && !sameBits(out[k], FastMath::log(in[k]))))
                QFAIL(qPrintable(QString("log(%1) = %2 / %3, want %4")
                                     .arg(in[k], 0, 'g', 17).arg(out[k], 0, 'g', 17)
                                     .arg(FastMath::log(in[k]), 0, 'g', 17).arg(want, 0, 'g', 17)));
        }
    }

    // y and x are taken in pairs and must have the same length; only the size of y is read.
    static void checkAtan2(const std::vector<double> &y, const std::vector<double> &x)
    {
        std::vector<double> out(y.size());
        FastMath::atan2Array(y.data(), x.data(), out.data(), int(y.size()));
        for (std::size_t k = 0; k < y.size(); ++k) {
            const double want = std::atan2(y[k], x[k]);
            const double one = FastMath::atan2(y[k], x[k]);
            if (ulpError(out[k], want) > maxUlp || ulpError(one, want) > maxUlp ||
                (!std::isnan(want) && !sameBits(out[k], one)))
                QFAIL(qPrintable(QString("atan2(%1, %2) = %3 / %4, want %5")
                                     .arg(y[k], 0, 'g', 17).arg(x[k], 0, 'g', 17)
                                     .arg(out[k], 0, 'g', 17).arg(one, 0, 'g', 17)
                                     .arg(want, 0, 'g', 17)));
        }
    }

private slots:
    void logEdgeValues()
    {
        // Beside zeros, subnormals and negative values, the list takes the neighbours of 1 and of
        // the square root of 0.5, where an error in splitting off the exponent would show.
        checkLog({0.0, -0.0, tiny, 2.0 * tiny, 1e-310, std::numeric_limits<double>::min(), 1e-300,
                  0.5, std::sqrt(0.5), std::nextafter(std::sqrt(0.5), 0.0), 1.0,
                  std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0), 1.0 + 1e-9, 2.0, M_E,
                  std::sqrt(2.0), 1e300, big, inf, -1.0, -tiny, -inf, qnan});
    }

    void logSweep()
    {
        // dense over [1/8, 8], where the reduction boundaries lie, plus every binade by its bits
        std::vector<double> in;
        // Even steps in the exponent: k = 0 gives 0.125, k = 100000 gives 1 and k = 200000 gives
        // 8.
        for (int k = 0; k <= 200000; ++k)
            in.push_back(0.125 * std::pow(64.0, k / 200000.0));
        std::mt19937_64 rng(7);
        // The mask clears the sign and one exponent bit. The exponent can then never be all ones,
        // so no negative value, infinity or NaN comes up.
        for (int k = 0; k < 200000; ++k)
            in.push_back(fromBits(rng() & 0x7fefffffffffffffULL));
        checkLog(in);
    }

    void atan2EdgeValues()
    {
        std::vector<double> y, x;
        const double v[] = {0.0, -0.0, tiny, -tiny, 1e-300, -1e-300, 1.0, -1.0, 0.3, -2.5,
                            1e300, -1e300, big, -big, inf, -inf, qnan};
        for (double a : v)
            for (double b : v) {
                y.push_back(a);
                x.push_back(b);
            }
        // the branch at +-pi: x negative, y just either side of zero
        for (double a : {1e-17, -1e-17, 1e-200, -1e-200}) {
            // With x = -1 the sign of y alone decides between +pi and -pi, however small y is.
            y.push_back(a);
            x.push_back(-1.0);
        }
        checkAtan2(y, x);
    }

    void atan2Sweep()
    {
        std::vector<double> y, x;
        // a dense circle crosses every sector boundary of the reduction
        for (int k = 0; k < 200000; ++k) {
            // The radius of 3.7 leaves the angle as it is but gives arguments beyond 1.
            const double a = -M_PI + 2.0 * M_PI * k / 200000.0;
            y.push_back(std::sin(a) * 3.7);
            x.push_back(std::cos(a) * 3.7);
        }
        // arbitrary bit patterns cover wildly different magnitudes of the two arguments
        std::mt19937_64 rng(11);
        for (int k = 0; k < 200000; ++k) {
            // This mask keeps the sign bit, so all four quadrants occur, and still excludes
            // infinities and NaN.
            y.push_back(fromBits(rng() & 0xffefffffffffffffULL));
            x.push_back(fromBits(rng() & 0xffefffffffffffffULL));
        }
        checkAtan2(y, x);
    }

    // Absolute error against libm over the whole line, odd symmetry (signed zeros), the
    // saturation at +-1 and NaN passing through.
    void tanhAbsolute()
    {
        std::vector<double> in = {0.0, -0.0, tiny, -tiny, 1e-300, -1e-300, 1e-9, -1e-9, 0.5, -0.5,
                                  0.5493, 1.0, -1.0, 19.0, 19.1, -19.1, 40.0, 1e300, -1e300, big, -big,
                                  inf, -inf};
        for (int k = -200000; k <= 200000; ++k)
            in.push_back(k * 1e-4); // +-20, past the point where tanh rounds to 1
        double worst = 0.0;
        for (double x : in) {
            const double got = FastMath::tanhAbs(x), want = std::tanh(x);
            QVERIFY2(std::signbit(got) == std::signbit(want), qPrintable(QString::number(x)));
            // Also catches a NaN result, which std::max in the next statement would drop without a
            // trace.
            QVERIFY(std::fabs(got) <= 1.0);
            worst = std::max(worst, std::fabs(got - want));
        }
        QVERIFY2(worst <= 4e-16, qPrintable(QString("largest error %1").arg(worst)));
        QCOMPARE(FastMath::tanhAbs(inf), 1.0);
        QCOMPARE(FastMath::tanhAbs(-big), -1.0);
        QVERIFY(std::isnan(FastMath::tanhAbs(qnan)));
    }

    void arrayTails_data()
    {
        QTest::addColumn<int>("count");
        for (int n : {0, 1, 2, 3, 4, 5, 7, 9})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }

    // Counts that are no multiple of the lane width: every value written, nothing past the end.
    void arrayTails()
    {
        QFETCH(int, count);
        // One element more than asked for, filled with -7. Neither the logarithms of these inputs
        // nor an angle between -pi and pi can be -7, so a changed last element means a write past
        // the end.
        std::vector<double> in(count + 1), x(count + 1), out(count + 1, -7.0);
        for (int k = 0; k < count; ++k) {
            in[k] = 0.5 + k;
            // Gives 1, 0, -1 and so on, so that x passes through zero into the left half plane.
            x[k] = 1.0 - k;
        }
        FastMath::logArray(in.data(), out.data(), count);
        for (int k = 0; k < count; ++k)
            QVERIFY(ulpError(out[k], std::log(in[k])) <= maxUlp);
        QCOMPARE(out[count], -7.0);
        FastMath::atan2Array(in.data(), x.data(), out.data(), count);
        for (int k = 0; k < count; ++k)
            QVERIFY(ulpError(out[k], std::atan2(in[k], x[k])) <= maxUlp);
        QCOMPARE(out[count], -7.0);
    }
};

QTEST_APPLESS_MAIN(TestFastMath)
#include "test_fastmath.moc"
