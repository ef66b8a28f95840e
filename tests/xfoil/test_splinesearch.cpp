// The shortcuts of the spline code must give the very bits of the plain routines, or repaneled
// nodes would move by a rounding: the interval search that starts from a previous interval
// against bisection, the paired x/y fit against two single fits, normals from a fresh fit
// against XFoil::Normals.
#include "xfoil/XFoil.h"
#include "xfoil/XFoilSplineSearch.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace xfoilspline;

namespace {

using Knots = std::vector<double>; // slot 0 unused

// Abscissae that probe every knot exactly, just beside it, between knots, beyond both ends,
// the infinities and NaN.
std::vector<double> probes(const Knots &s)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v{-inf, inf, std::numeric_limits<double>::quiet_NaN(), -1.0e300, 1.0e300};
    for (std::size_t k = 1; k < s.size(); ++k) {
        const double sk = s[k];
        v.push_back(sk);
        v.push_back(std::nextafter(sk, -inf));
        v.push_back(std::nextafter(sk, inf));
        if (k + 1 < s.size())
            v.push_back(0.5 * (sk + s[k + 1]));
    }
    v.push_back(s[1] - 1.0);
    v.push_back(s.back() + 1.0);
    return v;
}

// Index of the first slot whose bits differ, -1 if none.
int firstDifference(const std::vector<double> &a, const std::vector<double> &b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
            return int(i);
    return -1;
}

// An ellipse of n points from the trailing edge round and back; point k repeated `repeat` extra
// times.
void contour(int n, int k, int repeat, std::vector<double> &x, std::vector<double> &y)
{
    x.assign(1, 0.0);
    y.assign(1, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double a = 6.283185307179586 * (i - 1) / (n - 1);
        for (int r = 0; r <= (i == k ? repeat : 0); ++r) {
            x.push_back(0.5 + 0.5 * std::cos(a));
            y.push_back(0.06 * std::sin(a));
        }
    }
}

} // namespace

class TestSplineSearch : public QObject
{
    Q_OBJECT

private slots:
    void orderedKnotsAreRecognised_data();
    void orderedKnotsAreRecognised();
    void searchFromAnyHintMatchesBisection_data();
    void searchFromAnyHintMatchesBisection();
    void cursorMatchesBisectionInAnyOrder_data();
    void cursorMatchesBisectionInAnyOrder();
    void pairedFitMatchesSingleFits_data();
    void pairedFitMatchesSingleFits();
};

void TestSplineSearch::orderedKnotsAreRecognised_data()
{
    QTest::addColumn<Knots>("s");
    QTest::addColumn<bool>("ordered");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("increasing") << Knots{0, 0, 1, 2, 3} << true;
    QTest::newRow("equal knots") << Knots{0, 0, 1, 1, 2} << true;
    QTest::newRow("all equal") << Knots{0, 5, 5, 5} << true;
    QTest::newRow("one step back") << Knots{0, 0, 2, 1, 3} << false;
    QTest::newRow("NaN inside") << Knots{0, 0, 1, nan, 3} << false;
    QTest::newRow("NaN first") << Knots{0, nan, 1, 2} << false;
    QTest::newRow("NaN last") << Knots{0, 0, 1, nan} << false;
}

void TestSplineSearch::orderedKnotsAreRecognised()
{
    QFETCH(Knots, s);
    QFETCH(bool, ordered);
    QCOMPARE(nonDecreasing(s.data(), int(s.size()) - 1), ordered);
}

void TestSplineSearch::searchFromAnyHintMatchesBisection_data()
{
    QTest::addColumn<Knots>("s");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("two knots") << Knots{0, 0, 1};
    QTest::newRow("three knots") << Knots{0, -1, 0, 1};
    QTest::newRow("uneven") << Knots{0, 0, 0.01, 0.3, 0.31, 0.9, 2, 2.5, 7, 7.001, 10};
    QTest::newRow("segmented") << Knots{0, 0, 1, 2, 2, 3, 4, 4, 5};
    QTest::newRow("equal knot run") << Knots{0, 0, 1, 1, 1, 1, 2, 3};
    QTest::newRow("equal first and last pairs") << Knots{0, 0, 0, 1, 2, 2};
    QTest::newRow("all equal") << Knots{0, 1, 1, 1, 1};
    QTest::newRow("infinite end") << Knots{0, 0, 1, 2, inf};
    QTest::newRow("negative") << Knots{0, -5, -4, -4, -1, 0};
}

// Every hint, in range or not, lands on the bisection's interval.
void TestSplineSearch::searchFromAnyHintMatchesBisection()
{
    QFETCH(Knots, s);
    const int n = int(s.size()) - 1;
    QVERIFY(nonDecreasing(s.data(), n));
    for (double ss : probes(s)) {
        const int expected = findInterval(ss, s.data(), n);
        for (int hint = -1; hint <= n + 2; ++hint) {
            const int got = findIntervalFrom(ss, s.data(), n, hint);
            if (got != expected)
                QFAIL(qPrintable(QString("ss %1, hint %2: interval %3, bisection %4")
                                     .arg(ss, 0, 'g', 17).arg(hint).arg(got).arg(expected)));
        }
    }
}

void TestSplineSearch::cursorMatchesBisectionInAnyOrder_data()
{
    QTest::addColumn<Knots>("s");
    QTest::addColumn<bool>("ordered");
    Knots arc{0, 0};
    QRandomGenerator rng(7);
    for (int k = 2; k <= 200; ++k)
        arc.push_back(arc.back() + (k % 37 == 0 ? 0.0 : rng.bounded(1.0)));
    QTest::newRow("arc lengths with corners") << arc << true;
    QTest::newRow("segmented") << Knots{0, 0, 1, 2, 2, 3, 4, 4, 5} << true;
    // Unordered knots: the cursor must not assume anything and bisect.
    QTest::newRow("unordered") << Knots{0, 0, 3, 1, 4, 1, 5, 9, 2, 6} << false;
    QTest::newRow("NaN knot") << Knots{0, 0, 1, std::numeric_limits<double>::quiet_NaN(), 3, 4} << false;
}

// Sweeps up, down and in random order through one cursor, as the Newton iterations do.
void TestSplineSearch::cursorMatchesBisectionInAnyOrder()
{
    QFETCH(Knots, s);
    QFETCH(bool, ordered);
    const int n = int(s.size()) - 1;
    QCOMPARE(nonDecreasing(s.data(), n), ordered);

    std::vector<double> sweep;
    for (double ss : probes(s))
        if (!std::isnan(ss))
            sweep.push_back(ss);
    std::sort(sweep.begin(), sweep.end());
    // A NaN in the middle of each sweep too.
    sweep.insert(sweep.begin() + sweep.size() / 2, std::numeric_limits<double>::quiet_NaN());
    std::vector<double> order = sweep;
    order.insert(order.end(), sweep.rbegin(), sweep.rend());
    QRandomGenerator rng(11);
    for (std::size_t k = 0; k < 2 * sweep.size(); ++k)
        order.push_back(sweep[rng.bounded(quint32(sweep.size()))]);

    IntervalCursor cursor(s.data(), n, ordered);
    for (double ss : order) {
        const int expected = findInterval(ss, s.data(), n);
        const int got = cursor.find(ss);
        if (got != expected)
            QFAIL(qPrintable(QString("ss %1: interval %2, bisection %3").arg(ss, 0, 'g', 17).arg(got).arg(expected)));
    }
}

void TestSplineSearch::pairedFitMatchesSingleFits_data()
{
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<std::vector<double>>("y");
    std::vector<double> x, y;
    contour(41, 0, 0, x, y);
    QTest::newRow("smooth") << x << y;
    contour(41, 12, 1, x, y);
    QTest::newRow("corner") << x << y;
    contour(41, 12, 2, x, y); // a segment of one point the fits leave alone
    QTest::newRow("triple point") << x << y;
    contour(41, 1, 1, x, y); // refused: no first interval
    QTest::newRow("doubled first point") << x << y;
    contour(41, 41, 1, x, y);
    QTest::newRow("doubled last point") << x << y;
    contour(2, 0, 0, x, y);
    QTest::newRow("two points") << x << y;
    contour(3, 0, 0, x, y);
    QTest::newRow("three points") << x << y;
    contour(XFoil::MaxSplinePoints + 3, 0, 0, x, y); // refused with a message
    QTest::newRow("too many points") << x << y;
}

// Slots a fit leaves alone keep what they held (the same sentinel for both), so every slot is
// compared.
void TestSplineSearch::pairedFitMatchesSingleFits()
{
    QFETCH(std::vector<double>, x);
    QFETCH(std::vector<double>, y);
    const int n = int(x.size()) - 1;
    auto xf = std::make_unique<XFoil>();
    std::vector<double> s(n + 2, 0.0);
    xf->ArcLength(x.data(), y.data(), s.data(), n);

    std::vector<double> xs1(n + 2, 7.0), ys1(n + 2, 2.0), xs2(n + 2, 7.0), ys2(n + 2, 2.0);
    const bool single = xf->SegmentedSpline(x.data(), xs1.data(), s.data(), n)
                        && xf->SegmentedSpline(y.data(), ys1.data(), s.data(), n);
    const bool paired = xfoilspline::fitContour(*xf, x.data(), xs2.data(), y.data(), ys2.data(), s.data(), n);
    QCOMPARE(paired, single);
    QCOMPARE(firstDifference(xs2, xs1), -1);
    QCOMPARE(firstDifference(ys2, ys1), -1);

    // Normals from the fit just made, against normals that fit again. The sentinels point
    // elsewhere than those of the fit, so a slot taken from the wrong place shows.
    std::vector<double> nx1(n + 2, 3.0), ny1(n + 2, 5.0), nx2(n + 2, 3.0), ny2(n + 2, 5.0);
    xf->Normals(x.data(), y.data(), s.data(), n, nx1.data(), ny1.data());
    xfoilspline::normalsFromFit(*xf, x.data(), xs1.data(), y.data(), ys1.data(), s.data(), n, nx2.data(), ny2.data());
    QCOMPARE(firstDifference(nx2, nx1), -1);
    QCOMPARE(firstDifference(ny2, ny1), -1);
}

QTEST_GUILESS_MAIN(TestSplineSearch)
#include "test_splinesearch.moc"
