// The interval search that starts from a previous interval must pick the very interval of the
// plain bisection for every abscissa, or repaneled nodes would move by a rounding.
#include "xfoil/XFoilSplineSearch.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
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

QTEST_GUILESS_MAIN(TestSplineSearch)
#include "test_splinesearch.moc"
