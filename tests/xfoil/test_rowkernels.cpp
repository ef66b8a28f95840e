#include "xfoil/BLRowKernels.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

// The reference below must round each operation on its own, as the kernels do.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {

// Guard cells around each row: a kernel must write exactly count elements.
constexpr int Guard = 9;
constexpr double GuardValue = -12345.678;

struct Rows
{
    std::vector<std::vector<double>> row;
    int start = Guard;
    // offset: elements by which the rows start after the guard, to vary their alignment
    Rows(int nrows, int count, std::mt19937_64 &rng, int offset = 0) : start(Guard + offset)
    {
        // magnitudes spread over many binades, so that any change of rounding order shows
        std::uniform_real_distribution<double> mant(-1.0, 1.0);
        std::uniform_int_distribution<int> expo(-20, 20);
        for (int r = 0; r < nrows; ++r) {
            std::vector<double> v(count + 2 * Guard + offset, GuardValue);
            for (int l = 0; l < count; ++l)
                v[start + l] = std::ldexp(mant(rng), expo(rng));
            row.push_back(v);
        }
    }
    double *at(int r) { return row[r].data() + start; }
};

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first element where the two row sets differ, guards included; empty if none.
QString firstDifference(const Rows &got, const Rows &want)
{
    for (std::size_t r = 0; r < want.row.size(); ++r)
        for (std::size_t i = 0; i < want.row[r].size(); ++i)
            if (!sameBits(got.row[r][i], want.row[r][i]))
                return QString("row %1, element %2: %3 instead of %4")
                    .arg(r)
                    .arg(int(i) - want.start)
                    .arg(got.row[r][i], 0, 'g', 17)
                    .arg(want.row[r][i], 0, 'g', 17);
    return QString();
}

using Kernel = std::function<void(const BLRowKernels::Set &, Rows &, const double *, int)>;
using Reference = std::function<void(Rows &, const double *, int)>;

struct Case
{
    int rows; // the kernel's rows, outputs first
    Kernel run;
    Reference reference;
};

// Each kernel's meaning, one element at a time.
Case kernelCase(const QString &name)
{
    if (name == "rowUpdate")
        return {2,
                [](const BLRowKernels::Set &k, Rows &r, const double *a, int n) {
                    k.rowUpdate(r.at(0), r.at(1), a[0], n);
                },
                [](Rows &r, const double *a, int n) {
                    for (int l = 0; l < n; ++l)
                        r.at(0)[l] -= a[0] * r.at(1)[l];
                }};
    if (name == "rowUpdate2")
        return {3,
                [](const BLRowKernels::Set &k, Rows &r, const double *a, int n) {
                    k.rowUpdate2(r.at(0), r.at(1), r.at(2), a[0], a[1], n);
                },
                [](Rows &r, const double *a, int n) {
                    for (int l = 0; l < n; ++l) {
                        r.at(0)[l] -= a[0] * r.at(2)[l];
                        r.at(1)[l] -= a[1] * r.at(2)[l];
                    }
                }};
    if (name == "rowUpdate3")
        return {4,
                [](const BLRowKernels::Set &k, Rows &r, const double *a, int n) {
                    k.rowUpdate3(r.at(0), r.at(1), r.at(2), r.at(3), a[0], a[1], a[2], n);
                },
                [](Rows &r, const double *a, int n) {
                    for (int l = 0; l < n; ++l)
                        for (int k = 0; k < 3; ++k)
                            r.at(k)[l] -= a[k] * r.at(3)[l];
                }};
    if (name == "rowUpdateSum2")
        return {3,
                [](const BLRowKernels::Set &k, Rows &r, const double *a, int n) {
                    k.rowUpdateSum2(r.at(0), r.at(1), r.at(2), a[0], a[1], n);
                },
                [](Rows &r, const double *a, int n) {
                    for (int l = 0; l < n; ++l)
                        r.at(0)[l] -= a[0] * r.at(1)[l] + a[1] * r.at(2)[l];
                }};
    if (name == "rowUpdateSum3")
        return {4,
                [](const BLRowKernels::Set &k, Rows &r, const double *a, int n) {
                    k.rowUpdateSum3(r.at(0), r.at(1), r.at(2), r.at(3), a[0], a[1], a[2], n);
                },
                [](Rows &r, const double *a, int n) {
                    for (int l = 0; l < n; ++l)
                        r.at(0)[l] -= a[0] * r.at(1)[l] + a[1] * r.at(2)[l] + a[2] * r.at(3)[l];
                }};
    if (name == "rowScale")
        return {1,
                [](const BLRowKernels::Set &k, Rows &r, const double *a, int n) {
                    k.rowScale(r.at(0), a[0], n);
                },
                [](Rows &r, const double *a, int n) {
                    for (int l = 0; l < n; ++l)
                        r.at(0)[l] *= a[0];
                }};
    // massRows: rows 0..2 written from d1, u1, d2, u2, le1, le2 (rows 3..8)
    return {9,
            [](const BLRowKernels::Set &k, Rows &r, const double *a, int n) {
                const double c[3][5] = {{a[0], a[1], a[2], a[3], a[4]},
                                        {a[5], a[6], a[7], a[8], a[9]},
                                        {a[10], a[11], a[12], a[13], a[14]}};
                double *const out[3] = {r.at(0), r.at(1), r.at(2)};
                k.massRows(out, c, r.at(3), r.at(4), r.at(5), r.at(6), r.at(7), r.at(8), a[15], a[16], n);
            },
            [](Rows &r, const double *a, int n) {
                for (int j = 0; j < n; ++j) {
                    const double le = a[15] * r.at(7)[j] + a[16] * r.at(8)[j];
                    for (int k = 0; k < 3; ++k) {
                        const double *c = a + 5 * k;
                        r.at(k)[j] = c[0] * r.at(3)[j] + c[1] * r.at(4)[j] + c[2] * r.at(5)[j]
                                     + c[3] * r.at(6)[j] + c[4] * le;
                    }
                }
            }};
}

} // namespace

class TestRowKernels : public QObject
{
    Q_OBJECT

private slots:
    void everySetMatchesTheElementwiseForm_data()
    {
        QTest::addColumn<QString>("kernel");
        for (const char *name :
             {"rowUpdate", "rowUpdate2", "rowUpdate3", "rowUpdateSum2", "rowUpdateSum3", "rowScale", "massRows"})
            QTest::newRow(name) << QString(name);
    }

    // Every length up to a few widest vectors past the largest width and every start within a
    // cache line, so that each head and remainder path runs, and one long row; the result must
    // equal the element-by-element form to the bit and leave the cells around the row alone.
    void everySetMatchesTheElementwiseForm()
    {
        QFETCH(QString, kernel);
        const Case c = kernelCase(kernel);
        QVERIFY(BLRowKernels::count() >= 1);
        std::mt19937_64 rng(17);
        std::uniform_real_distribution<double> coef(-3.0, 3.0);
        std::vector<int> lengths;
        for (int n = 0; n <= 40; ++n)
            lengths.push_back(n);
        lengths.push_back(349);
        for (int n : lengths) {
            for (int offset = 0; offset < 8; ++offset) {
                double a[17];
                for (double &v : a)
                    v = coef(rng);
                const Rows original(c.rows, n, rng, offset);
                Rows want = original;
                c.reference(want, a, n);
                for (int p = 0; p < BLRowKernels::count(); ++p) {
                    Rows got = original;
                    c.run(BLRowKernels::path(p), got, a, n);
                    const QString diff = firstDifference(got, want);
                    QVERIFY2(diff.isEmpty(), qPrintable(QString("set %1, %2 elements from offset %3: %4")
                                                            .arg(p)
                                                            .arg(n)
                                                            .arg(offset)
                                                            .arg(diff)));
                }
            }
        }
        // the active set is one of them: the widest
        QCOMPARE(&BLRowKernels::active(), &BLRowKernels::path(0));
    }

    // The dot products sum in partial sums: every set must give the same bits (so that a
    // result does not depend on the processor), close to the exact sum.
    void dotProductsAreTheSameInEverySet()
    {
        std::mt19937_64 rng(23);
        std::vector<int> lengths;
        for (int n = 0; n <= 40; ++n)
            lengths.push_back(n);
        lengths.push_back(349);
        for (int n : lengths) {
            Rows v(3, n, rng);
            const double *a = v.at(0), *b = v.at(1), *c = v.at(2);
            long double exactB = 0.0L, exactC = 0.0L, scaleB = 0.0L, scaleC = 0.0L;
            for (int j = 0; j < n; ++j) {
                exactB += (long double)a[j] * b[j];
                exactC += (long double)a[j] * c[j];
                scaleB += std::fabs((long double)a[j] * b[j]);
                scaleC += std::fabs((long double)a[j] * c[j]);
            }
            const BLRowKernels::Set &first = BLRowKernels::path(0);
            const double ab0 = first.dot(a, b, n);
            double ab20, ac20;
            first.dot2(a, b, c, n, ab20, ac20);
            QVERIFY2(sameBits(ab0, ab20), qPrintable(QString("%1 elements").arg(n)));
            QVERIFY2(std::fabs(ab0 - exactB) <= 1e-14 * scaleB, qPrintable(QString("%1 elements").arg(n)));
            QVERIFY2(std::fabs(ac20 - exactC) <= 1e-14 * scaleC, qPrintable(QString("%1 elements").arg(n)));
            for (int p = 1; p < BLRowKernels::count(); ++p) {
                const BLRowKernels::Set &k = BLRowKernels::path(p);
                double ab2, ac2;
                k.dot2(a, b, c, n, ab2, ac2);
                QVERIFY2(sameBits(k.dot(a, b, n), ab0) && sameBits(ab2, ab20) && sameBits(ac2, ac20),
                         qPrintable(QString("set %1, %2 elements").arg(p).arg(n)));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestRowKernels)
#include "test_rowkernels.moc"
